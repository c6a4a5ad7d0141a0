// The grid's state queries, option groups and its routines for columns and text.
#include "GridFixture.h"

#include "DBGrids.h"

#include <QImage>
#include <functional>

TEST_F(GridTest, StateQueriesFollowTheDataset) {
  struct Answers {
    bool Linked, Active, Filtered, Empty, NotEmpty;
  };
  // Checks all five answers together at each step, with Where naming the step in a failure.
  auto Check = [&](const char* Where, Answers A) {
    SCOPED_TRACE(Where);
    EXPECT_EQ(Grid->IsDatasetLinked(), A.Linked);
    EXPECT_EQ(Grid->IsActive(), A.Active);
    EXPECT_EQ(Grid->IsFiltered(), A.Filtered);
    EXPECT_EQ(Grid->IsEmpty(), A.Empty);
    EXPECT_EQ(Grid->IsNotEmpty(), A.NotEmpty);
  };
  // Without a data source the grid is neither linked nor active, and it reads as empty.
  Check("no data source", {false, false, false, true, false});
  Grid->SetDataSource(Src);
  // Linked to a closed dataset, the grid is still inactive and empty.
  Check("closed", {true, false, false, true, false});
  Q->Open();
  Check("open", {true, true, false, false, true});
  // A filter of spaces does not count as filtered, even with Filtered on.
  Q->SetFilter(QStringLiteral("   "));
  Q->SetFiltered(true);
  Check("filtered with a blank filter", {true, true, false, false, true});
  // A filter that matches no record makes the grid filtered and empty at once.
  Q->SetFilter(QStringLiteral("Name = 'nobody'"));
  Check("filtered to nothing", {true, true, true, true, false});
}

TEST_F(GridTest, OptionSettersStoreClampedValues) {
  TOptionsEx2* O = Grid->OptionsEx2();
  struct Case {
    const char* Name;
    std::function<void()> Set;
    std::function<int()> Get;
    int Expected;
  };
  // Each case sets a value, then reads it back. The ranges shown: TitleImageSpace 0 to 100,
  // TitleTextMinWidth at most 200, TextMarginX at most 20, TextMarginY and MergeCellHeightPixels
  // at least 0, CollapseBtnSize at most 20, GroupLineWidth 1 to 10, GroupHeightPixels at most 100,
  // TitleLines and RowLines at least 1. A RowFixHeight below 5 is stored as 0.
  const Case Cases[] = {
      {"TitleImageSpace 150", [&] { O->FixedCell()->SetTitleImageSpace(150); }, [&] { return O->FixedCell()->TitleImageSpace(); }, 100},
      {"TitleImageSpace -5", [&] { O->FixedCell()->SetTitleImageSpace(-5); }, [&] { return O->FixedCell()->TitleImageSpace(); }, 0},
      {"TitleTextMinWidth 500", [&] { O->FixedCell()->SetTitleTextMinWidth(500); }, [&] { return O->FixedCell()->TitleTextMinWidth(); }, 200},
      {"TextMarginX 25", [&] { O->Filters()->SetTextMarginX(25); }, [&] { return O->Filters()->TextMarginX(); }, 20},
      {"TextMarginY -1", [&] { O->Filters()->SetTextMarginY(-1); }, [&] { return O->Filters()->TextMarginY(); }, 0},
      {"CollapseBtnSize 30", [&] { O->Groups()->SetCollapseBtnSize(30); }, [&] { return O->Groups()->CollapseBtnSize(); }, 20},
      {"GroupLineWidth 0", [&] { O->Groups()->SetGroupLineWidth(0); }, [&] { return int(O->Groups()->GroupLineWidth()); }, 1},
      {"GroupLineWidth 12", [&] { O->Groups()->SetGroupLineWidth(12); }, [&] { return int(O->Groups()->GroupLineWidth()); }, 10},
      {"GroupHeightPixels 101", [&] { O->Groups()->SetGroupHeightPixels(101); }, [&] { return O->Groups()->GroupHeightPixels(); }, 100},
      {"MergeCellHeightPixels -3", [&] { O->Groups()->SetMergeCellHeightPixels(-3); }, [&] { return O->Groups()->MergeCellHeightPixels(); }, 0},
      {"FilterPanelPaddingHeight 5: panel height", [&] { O->Filters()->SetFilterPanelPaddingHeight(5); O->Filters()->SetFilterPanel(true); }, [&] { return O->Filters()->FilterPanelHeight(); }, 31},
      {"FilterPanel off: no panel", [&] { O->Filters()->SetFilterPanel(false); }, [&] { return O->Filters()->FilterPanelHeight(); }, 0},
      {"TitleLines 0 keeps 1", [&] { Grid->SetTitleLines(0); }, [&] { return Grid->TitleLines(); }, 1},
      {"TitleLines 2", [&] { Grid->SetTitleLines(2); }, [&] { return Grid->TitleLines(); }, 2},
      {"RowLines -3 keeps 1", [&] { Grid->SetRowLines(-3); }, [&] { return Grid->RowLines(); }, 1},
      {"RowFixHeight 4 stores 0", [&] { Grid->SetRowFixHeight(4); }, [&] { return Grid->RowFixHeight(); }, 0},
      {"RowFixHeight 5", [&] { Grid->SetRowFixHeight(5); }, [&] { return Grid->RowFixHeight(); }, 5},
  };
  // The cases run in order on one grid, so the "FilterPanel off" case turns off the panel that the
  // case before it turned on.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set();
    EXPECT_EQ(C.Get(), C.Expected);
  }
  // Worked: "2, x ,-1, 0" yields indexes 2 and 0, skipping the entry that is not a number and the
  // negative one, while the list text is kept exactly as given.
  O->Filters()->SetFilterPanelButtonList(QStringLiteral("2, x ,-1, 0"));
  EXPECT_EQ(O->Filters()->FilterPanelButtonIndexes(), (std::vector<int>{2, 0}));
  EXPECT_EQ(O->Filters()->FilterPanelButtonList(), QStringLiteral("2, x ,-1, 0"));
}

TEST_F(GridTest, TitleButtonsGovernTheTitleClickOption) {
  TOptionsFixedCell* F = Grid->OptionsEx2()->FixedCell();
  // dgTitleHotTrack is on before any title option is changed.
  EXPECT_TRUE(Grid->Options().Contains(dgTitleHotTrack));
  F->SetTitleExBtn(false);
  // dgTitleClick stays while either title button option is on and goes only when both are off; the
  // base grid's goFixedColClick follows it.
  EXPECT_TRUE(Grid->Options().Contains(dgTitleClick)) << "TitleBtn still on";
  F->SetTitleBtn(false);
  EXPECT_FALSE(Grid->Options().Contains(dgTitleClick));
  EXPECT_FALSE(Grid->TCustomGrid::Options().Contains(goFixedColClick));
  F->SetTitleExBtn(true);
  EXPECT_TRUE(Grid->Options().Contains(dgTitleClick));
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goFixedColClick));
}

TEST_F(GridTest, IndicatorCellsPressWithFixedColBtnAlsoAfterOptionsChange) {
  Open();
  Form->Show();
  // Presses the indicator cell of row 2 and reports whether the hot-track cell was pressed there,
  // then releases the mouse so the next press starts clean.
  auto PressIndicator = [&] {
    const TRect R = Grid->CellRect(0, 2);
    Grid->MouseDown(mbLeft, TShiftState(), R.Left + 2, R.Top + 2);
    const bool Pressed = Grid->HotTrackCell().Pressed && Grid->HotTrackCell().Coord == TGridCoord{0, 2};
    Grid->MouseUp(mbLeft, TShiftState(), R.Left + 2, R.Top + 2);
    return Pressed;
  };
  EXPECT_TRUE(PressIndicator());
  Grid->SetOptions(Grid->Options() - dgRowLines);  // the data grid sets the grid's options again
  // Setting the data grid's options again must not drop goFixedRowClick from the base grid.
  EXPECT_TRUE(Grid->TCustomGrid::Options().Contains(goFixedRowClick));
  EXPECT_TRUE(PressIndicator());
  // With FixedColBtn off, the indicator no longer takes a press.
  Grid->OptionsEx2()->FixedCell()->SetFixedColBtn(false);
  EXPECT_FALSE(PressIndicator());
}

TEST_F(GridTest, FixedColsOnAClosedAndAnOpenGrid) {
  TOptionsFixedCell* F = Grid->OptionsEx2()->FixedCell();
  F->SetFixedCols(3);
  // A closed grid has no columns to check against, so 3 is kept as given.
  EXPECT_EQ(F->FixedCols(), 3) << "closed: stored as given";
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("TextID"));
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Amount"));
  Open();
  F->SetFixedCols(3);
  // On the open grid with three data columns, a request for 3 fixes 2 of them, and the base grid
  // counts the indicator as one more fixed column.
  EXPECT_EQ(Grid->TCustomGrid::FixedCols(), 3) << "indicator + 2 data columns";
  EXPECT_EQ(F->StoredFixedCols(), 2);
  EXPECT_EQ(F->FixedCols(), 2);
  // A negative count is stored as 0, while the base grid keeps the indicator fixed.
  F->SetFixedCols(-4);
  EXPECT_EQ(F->FixedCols(), 0);
  EXPECT_EQ(Grid->TCustomGrid::FixedCols(), 1);
}

TEST_F(GridTest, DateTimePickerSetsTheButtonOfDateColumnsOnly) {
  for (const char* N : {"Name", "TimeFrom", "Created", "Amount"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(N));
  // The fourth column's cbsNone is set by hand and must survive both switches.
  Grid->Columns()->Items(3)->SetButtonStyle(cbsNone);
  Open();
  // Listing Name among the fields shown as dates gives it the picker's button as well.
  Grid->FieldsAsDate()->Add(QStringLiteral("Name"));
  Grid->OptionsEx2()->Editors()->SetDateTimePicker(true);
  // TimeFrom and Created also get the ellipsis. Turning the picker off sets all three to cbsAuto,
  // not back to what they had.
  for (int I : {0, 1, 2}) EXPECT_EQ(Grid->Columns()->Items(I)->ButtonStyle(), cbsEllipsis) << I;
  EXPECT_EQ(Grid->Columns()->Items(3)->ButtonStyle(), cbsNone);
  Grid->OptionsEx2()->Editors()->SetDateTimePicker(false);
  for (int I : {0, 1, 2}) EXPECT_EQ(Grid->Columns()->Items(I)->ButtonStyle(), cbsAuto) << I;
  EXPECT_EQ(Grid->Columns()->Items(3)->ButtonStyle(), cbsNone);
}

TEST_F(GridTest, ListGridColumnsFlags) {
  for (const char* N : {"TextID", "Name", "Note", "Amount"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(N));
  Grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Text name"));
  Grid->Columns()->Items(3)->SetVisible(false);
  Open();
  struct Case {
    Byte Flags;
    QStringList Expected;
  };
  // The flags choose what is listed. 64 alone lists all four field names, the hidden Amount
  // included; adding 4 drops Amount; adding 1 lists captions; adding 2 with 4 lists indexes. 16
  // lists only Note, and 0 lists nothing.
  const Case Cases[] = {
      {64, {"TextID", "Name", "Note", "Amount"}},
      {64 | 4, {"TextID", "Name", "Note"}},
      {64 | 1, {"TextID", "Text name", "Note", "Amount"}},
      {64 | 2 | 4, {"0", "1", "2"}},
      {16, {"Note"}},
      {8 | 4, {"TextID", "Name"}},
      {0, {}},
  };
  TStringList L;
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Flags));
    // The stale line shows the list is cleared before each call, and the count returned equals the
    // number of lines listed.
    L.Add(QStringLiteral("stale"));
    EXPECT_EQ(ListGridColumns(Grid, &L, C.Flags), C.Expected.size());
    QStringList Got;
    for (int I = 0; I < L.Count(); ++I) Got << L[I];
    EXPECT_EQ(Got, C.Expected);
  }
}

TEST(GridDrawTextFlagsTest, FlagsOfEachAlignment) {
  struct Case {
    TAlignment H;
    TVerticalAlignment V;
    bool Single;
    Cardinal Expected;
  };
  // Every result has tab expansion and no prefix handling; single-line text adds DT_SINGLELINE,
  // and other text adds DT_WORDBREAK.
  const Cardinal Base = DT_EXPANDTABS | DT_NOPREFIX;
  const Case Cases[] = {
      {taLeftJustify, taAlignTop, true, Base | DT_LEFT | DT_TOP | DT_SINGLELINE},
      {taRightJustify, taAlignBottom, false, Base | DT_RIGHT | DT_BOTTOM | DT_WORDBREAK},
      {taCenter, taVerticalCenter, true, Base | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {taCenter, taAlignTop, false, Base | DT_CENTER | DT_WORDBREAK},
  };
  for (const Case& C : Cases) EXPECT_EQ(GridDrawTextFlags(C.H, C.V, C.Single), C.Expected);
}

TEST_F(GridTest, GradientLookFillsTheFixedCellsFromStartToEndColour) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Open();
  Form->Show();
  Grid->SetDrawingStyle(gdsGradient);
  Grid->SetGradientStartColor(clRed);
  Grid->SetGradientEndColor(clBlue);
  QImage Image(Grid->Widget()->size(), QImage::Format_ARGB32);
  Grid->Widget()->render(&Image);
  const TRect Title = Grid->CellRect(1, 0);
  // CellRect is relative to the cells, while the rendered image includes the frame, so sample
  // points are shifted by EdgeWidth.
  const QPoint Origin(Grid->EdgeWidth(), Grid->EdgeWidth());  // cells start inside the frame
  // Sampled near the right edge of the first data title cell, one pixel in from its top and two
  // from its bottom.
  const QColor Top = Image.pixelColor(Origin + QPoint(Title.Right - 4, Title.Top + 1));
  const QColor Bottom = Image.pixelColor(Origin + QPoint(Title.Right - 4, Title.Bottom - 2));
  // The gradient runs from red at the top to blue at the bottom.
  EXPECT_GT(Top.red(), Top.blue());
  EXPECT_GT(Bottom.blue(), Bottom.red());
  Grid->SetDrawingStyle(gdsClassic);
  Grid->Widget()->render(&Image);
  const QColor Plain = Image.pixelColor(Origin + QPoint(Title.Right - 4, Title.Top + 1));
  // The classic look fills the title cell evenly, so top and bottom have the same colour.
  EXPECT_EQ(Plain, Image.pixelColor(Origin + QPoint(Title.Right - 4, Title.Bottom - 2)));
}
