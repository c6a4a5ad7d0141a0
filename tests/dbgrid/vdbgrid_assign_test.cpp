// Copying a grid, free notification of the components it refers to, and scaling.
#include "GridFixture.h"

#include "ImgList.h"
#include "Menus.h"

// The referenced components are owned by Form; the test frees them itself to check that both grids
// clear their references.
TEST_F(GridTest, AssignCopiesTheGridsSettingsButNotSortingNorRequiredColourNorEvents) {
  auto* Sorter = new TvDBGridCustomSorter(Form);
  auto* Images = new TCustomImageList(Form);
  auto* Menu = new TPopupMenu(Form);
  auto* Store = new TPropSaveFile(Form);
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Grid->SetDataSource(Src);
  Grid->SetColorOddRow(clRed);
  Grid->SetColorActiveRow(clLime);
  Grid->SetColorRequiredField(clYellow);
  Grid->SetSortFieldName(QStringLiteral("Name"));
  Grid->SetSortDesc(true);
  Grid->SetTitleLines(2);
  Grid->SetRowFixHeight(30);
  Grid->SetPasswordChar(QChar('#'));
  Grid->SetSorter(Sorter);
  Grid->SetTitleImageList(Images);
  Grid->SetDataImageList(Images);
  Grid->SetTitleExPopupMenu(Menu);
  Grid->SetPropSaveFile(Store);
  Grid->FieldsAsLink()->Add(QStringLiteral("Name"));
  Grid->FieldsFixedColumnWidth()->Add(QStringLiteral("TextID"));
  Grid->TitleHints()->Add(QStringLiteral("Name=the name"));
  Grid->FooterRow()->SetVisible(true);
  // The list takes the rule allocated here; the copy must hold its own instance with the same
  // FieldName, as checked below.
  auto* Rule = new TCellParamsCond;
  Rule->FieldName = QStringLiteral("Name");
  Grid->CellParamsCondList()->Add(Rule);
  Grid->OptionsEx2()->Filters()->SetTextComboStyle(csDropDownList);
  Grid->OptionsEx2()->Filters()->SetFilterCaseSensitivity(fcsCaseSensitive);
  Grid->OptionsEx2()->Appearance()->SetPreferColumnColor(false);
  Grid->OptionsEx2()->Groups()->SetCollapseBtnSize(7);
  Grid->OptionsEx2()->HighlightText()->HighlightInFields()->Add(QStringLiteral("Note"));
  Grid->OptionsEx2()->Editors()->DateTimePickerMinWidth = 99;
  // An event is set here only to show that Assign does not copy events.
  Grid->OnRefreshData = [](TObject*) {};

  auto* Copy = new TvDBGrid(Form);
  Copy->Assign(Grid);
  EXPECT_EQ(Copy->Columns()->Count(), 1);
  EXPECT_EQ(Copy->DataSource(), Src);
  EXPECT_EQ(Copy->ColorOddRow(), clRed);
  EXPECT_EQ(Copy->ColorActiveRow(), clLime);
  EXPECT_EQ(Copy->TitleLines(), 2);
  EXPECT_EQ(Copy->RowFixHeight(), 30);
  EXPECT_EQ(Copy->PasswordChar(), QChar('#'));
  EXPECT_EQ(Copy->Sorter(), Sorter);
  EXPECT_EQ(Copy->TitleImageList(), Images);
  EXPECT_EQ(Copy->TitleExPopupMenu(), Menu);
  EXPECT_EQ(Copy->PropSaveFile(), Store);
  EXPECT_EQ(Copy->FieldsAsLink()->Count(), 1);
  EXPECT_EQ(Copy->FieldsFixedColumnWidth()->Count(), 1);
  EXPECT_EQ(Copy->TitleHints()->Count(), 1);
  EXPECT_TRUE(Copy->FooterRow()->Visible());
  ASSERT_EQ(Copy->CellParamsCondList()->Count(), 1);
  EXPECT_EQ(Copy->CellParamsCondList()->Items(0)->FieldName, QStringLiteral("Name"));
  EXPECT_NE(Copy->CellParamsCondList()->Items(0), Rule) << "a copy of the rule";
  TOptionsEx2* O = Copy->OptionsEx2();
  EXPECT_EQ(O->Filters()->TextComboStyle(), csDropDownList);
  // These two options keep their defaults in the copy (fcsDoNotChange and true), although the
  // source changed them.
  EXPECT_EQ(O->Filters()->FilterCaseSensitivity(), fcsDoNotChange) << "not copied";
  EXPECT_TRUE(O->Appearance()->PreferColumnColor()) << "not copied";
  EXPECT_EQ(O->Groups()->CollapseBtnSize(), 7);
  EXPECT_EQ(O->HighlightText()->HighlightInFields()->Count(), 1);
  EXPECT_EQ(O->Editors()->DateTimePickerMinWidth, 99);
  // Not copied: the sorting state, the required-field colour and the events.
  EXPECT_EQ(Copy->SortFieldName(), QString());
  EXPECT_FALSE(Copy->SortDesc());
  EXPECT_EQ(Copy->ColorRequiredField(), clNone);
  EXPECT_FALSE(bool(Copy->OnRefreshData));

  // Freeing each referenced component clears it in the grid and in the copy.
  Sorter->Free();
  Images->Free();
  Menu->Free();
  Store->Free();
  for (TvDBGrid* G : {Grid, Copy}) {
    EXPECT_EQ(G->Sorter(), nullptr);
    EXPECT_EQ(G->TitleImageList(), nullptr);
    EXPECT_EQ(G->DataImageList(), nullptr);
    EXPECT_EQ(G->TitleExPopupMenu(), nullptr);
    EXPECT_EQ(G->PropSaveFile(), nullptr);
  }
}

TEST_F(GridTest, FreeingTheGlyphSetClearsIt) {
  auto* Glyphs = new TvCustomGlyphs(Form);
  Grid->SetCustomGlyphs(Glyphs);
  EXPECT_EQ(Grid->CustomGlyphs(), Glyphs);
  Glyphs->Free();
  EXPECT_EQ(Grid->CustomGlyphs(), nullptr);
}

// After the switch to B, freeing A must leave B in place, and B's notification must still clear
// the reference once B is freed.
TEST_F(GridTest, ReassigningAReferenceDropsTheOldOnesNotification) {
  auto* A = new TPopupMenu(Form);
  auto* B = new TPopupMenu(Form);
  Grid->SetTitleMergedCellPopupMenu(A);
  Grid->SetTitleMergedCellPopupMenu(B);
  A->Free();
  EXPECT_EQ(Grid->TitleMergedCellPopupMenu(), B);
  B->Free();
  EXPECT_EQ(Grid->TitleMergedCellPopupMenu(), nullptr);
}

// ChangeScale(144, 96) gives a ratio of 1.5: widths 40 to 60 and 100 to 150, font height -12 to
// -18, and ScaleValue(10) gives 15.
TEST_F(GridTest, ChangeScaleScalesEveryColumnAndOwnFonts) {
  for (const char* N : {"TextID", "Name", "Note"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(N));
  Grid->Columns()->Items(0)->SetWidth(40);
  Grid->Columns()->Items(1)->SetWidth(100);
  Grid->Columns()->Items(2)->SetWidth(60);
  Grid->Columns()->Items(2)->SetVisible(false);
  Grid->Columns()->Items(1)->Font()->SetHeight(-12);
  Open();
  std::vector<vdbgrid::TGeneralEventType> Fired;
  // The events are recorded in firing order; exactly the before and after scale events are
  // expected.
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType T, vdbgrid::TGeneralEventRec&, bool&) { Fired.push_back(T); };
  Grid->ChangeScale(144, 96);
  EXPECT_EQ(Fired, (std::vector<vdbgrid::TGeneralEventType>{vdbgrid::geChangeScaleBefore, vdbgrid::geChangeScaleAfter}));
  EXPECT_DOUBLE_EQ(Grid->ScaleRatio(), 1.5);
  EXPECT_EQ(Grid->ScaleValue(10), 15);
  EXPECT_EQ(Grid->Columns()->Items(0)->Width(), 60);
  EXPECT_EQ(Grid->Columns()->Items(1)->Width(), 150);
  EXPECT_EQ(Grid->Columns()->Items(1)->Font()->Height(), -18);
  // A hidden column is scaled too, so it has its scaled width once shown.
  Grid->Columns()->Items(2)->SetVisible(true);
  EXPECT_EQ(Grid->Columns()->Items(2)->Width(), 90);
}

TEST_F(GridTest, StoppingTheScaleBeforeEventChangesNothing) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Grid->Columns()->Items(0)->SetWidth(100);
  Open();
  const int Height = Grid->Height();
  // Setting Continue to false in the before event cancels the whole scaling: the ratio, the column
  // width and the grid height stay unchanged.
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType T, vdbgrid::TGeneralEventRec&, bool& Continue) {
    if (T == vdbgrid::geChangeScaleBefore) Continue = false;
  };
  Grid->ChangeScale(144, 96);
  EXPECT_DOUBLE_EQ(Grid->ScaleRatio(), 1.0);
  EXPECT_EQ(Grid->Columns()->Items(0)->Width(), 100);
  EXPECT_EQ(Grid->Height(), Height);
}

TEST_F(GridTest, AssignFromThePlatformGridTakesItsLookAndOptions) {
  auto* Plain = new TDBGrid(Form);
  Plain->SetDrawingStyle(gdsGradient);
  Plain->SetGradientStartColor(clRed);
  Plain->SetGradientEndColor(clBlue);
  Plain->SetFixedColor(clLime);
  Plain->SetOptions(TDBGridOptions{dgTitles, dgRowSelect});
  Plain->SetDataSource(Src);
  // ColorOddRow is set on the target before Assign and must survive it, because the platform grid
  // has no such setting to copy.
  Grid->SetColorOddRow(clYellow);
  Grid->Assign(Plain);
  EXPECT_EQ(Grid->DrawingStyle(), gdsGradient);
  EXPECT_EQ(Grid->GradientStartColor(), clRed);
  EXPECT_EQ(Grid->GradientEndColor(), clBlue);
  EXPECT_EQ(Grid->FixedColor(), clLime);
  EXPECT_EQ(Grid->Options(), (TDBGridOptions{dgTitles, dgRowSelect}));
  EXPECT_EQ(Grid->DataSource(), Src);
  EXPECT_EQ(Grid->ColorOddRow(), clYellow) << "the library's own settings stay";
}

TEST_F(GridTest, HotTrackRowRepaintsOnlyWithAHotTrackColour) {
  Open();
  // With the hot-track colour at its default clNone, HotTrackRow leaves MouseOverRow at -1; once a
  // colour is set, it follows the given row.
  Grid->HotTrackRow(2);
  EXPECT_EQ(Grid->MouseOverRow(), -1) << "hot tracking is off with clNone";
  Grid->SetColorHotTrackRow(clAqua);
  Grid->HotTrackRow(2);
  EXPECT_EQ(Grid->MouseOverRow(), 2);
  Grid->HotTrackRow(3);
  EXPECT_EQ(Grid->MouseOverRow(), 3);
}

TEST_F(GridTest, RepaintingDropsTheCachedConditionResults) {
  auto* Rule = new TCellParamsCond;
  // LastRecNo holds a cached record number; a setter that repaints the grid resets it to -1.
  Rule->LastRecNo = 3;
  Grid->CellParamsCondList()->Add(Rule);
  Grid->OptionsEx2()->CellCondition()->SetActive(true);  // a repaint setter
  EXPECT_EQ(Rule->LastRecNo, -1);
}
