// The cell editor's drop-down lists: the lookup list of a lookup column (its
// source, key, rows, item height, keys and the key it stores), the colour pick
// list (item height, width, the custom entry and its colour dialog), a drop-down
// the application draws, the width rule of plain lists and the placing above
// the editor at the bottom of the work area.
#include "GridFixture.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Keyboard.h"
#include "vDBComponents.h"
#include "vDBGridOptions.h"
#include "vpictool.h"

#include <QApplication>
#include <QListWidget>
#include <QToolButton>
#include <QTest>

namespace {

// Fixture that enables editing and counts the grid's drop-down showing and closed events, which
// the tests compare after opening and closing lists.
class InplaceLists : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Grid->SetOptions(Grid->Options() + dgEditing);
    Grid->OnGeneralEvent = [this](TObject*, vdbgrid::TGeneralEventType T, vdbgrid::TGeneralEventRec&, bool&) {
      if (T == vdbgrid::geDropDownShowing) ++Showing;
      if (T == vdbgrid::geDropDownClosed) ++Closed;
    };
  }
  // The form is activated and the grid focused so the F2 key click reaches the grid.
  void Show() {
    Form->Show();
    QApplication::setActiveWindow(Form->Widget());
    Grid->SetFocus();
  }
  void AddLookup() { Forms = AddFormTitleLookup(); }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromLatin1(Name)); }
  TColumn* ColumnOf(const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromLatin1(Field)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // The editor over Field's cell of the first record.
  TvDBGridInplaceEditEx* Editor(const char* Field) {
    Q->First();
    Grid->SetSelectedField(Fld(Field));
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    return dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor());
  }
  TDataSet* Forms = nullptr;
  int Showing = 0, Closed = 0;
};

}  // namespace

TEST_F(InplaceLists, LookupColumnOpensTheDataListAndStoresTheChosenKey) {
  AddLookup();
  Open();
  Show();
  int AskedHeight = 0;
  // The event receives the height set on the grid (17) and replaces it with 22, which the list
  // then uses.
  Grid->OnGetLookupListItemHeight = [&](TObject*, TCanvas* C, TField* Key, const String& ListFields, int& H) {
    EXPECT_NE(C, nullptr);
    EXPECT_EQ(Key ? Key->FieldName() : String(), QStringLiteral("Code"));
    EXPECT_EQ(ListFields, QStringLiteral("Title"));
    AskedHeight = H;
    H = 22;
  };
  Grid->SetLookupListItemHeight(17);
  TvDBGridInplaceEditEx* E = Editor("FormTitle");
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->UseDataList());
  EXPECT_EQ(E->EditStyle(), esPickList);
  E->DropDown();
  TvPopupDataList* L = E->DataList();
  ASSERT_NE(L, nullptr);
  EXPECT_TRUE(E->ListVisible());
  EXPECT_EQ(E->ListControl(), L);
  EXPECT_EQ(Showing, 1);
  EXPECT_EQ(AskedHeight, 17);
  EXPECT_EQ(L->ItemHeight, 22);
  EXPECT_EQ(L->KeyValue().AsString(), QStringLiteral("Main"));
  // The lookup dataset has three records, so the list shows three rows instead of the column's
  // drop-down rows.
  EXPECT_EQ(L->RowCount(), 3);  // fewer records than the column's drop-down rows
  EXPECT_EQ(L->ListSource()->DataSet(), Forms);
  // The editor keeps the focus and hands the list its moving keys.
  Forms->First();
  Word K = VK_DOWN;
  // The editor consumes Down (K becomes 0) and moves the list.
  E->KeyDown(K, TShiftState());
  EXPECT_EQ(K, 0);
  EXPECT_EQ(L->KeyValue().AsString(), QStringLiteral("About"));
  K = VK_RETURN;
  // Return closes the list, detaches its source and fires one closed event. It stores the key
  // About, and the lookup field follows.
  E->KeyDown(K, TShiftState());
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(L->ListSource(), nullptr);
  EXPECT_EQ(Closed, 1);
  EXPECT_EQ(Fld("Form Name")->AsString(), QStringLiteral("About"));
  EXPECT_EQ(Fld("FormTitle")->AsString(), QStringLiteral("About box"));
  // Esc closes without storing.
  E->DropDown();
  K = VK_DOWN;
  E->KeyDown(K, TShiftState());
  K = VK_ESCAPE;
  E->KeyDown(K, TShiftState());
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(Fld("Form Name")->AsString(), QStringLiteral("About"));
  // Delete in the closed lookup cell goes to the grid, which clears the key.
  K = VK_DELETE;
  E->KeyDown(K, TShiftState());
  EXPECT_EQ(K, 0);
  EXPECT_TRUE(Fld("Form Name")->IsNull());
  Q->Cancel();
}

TEST_F(InplaceLists, TypingInTheOpenLookupListFindsTheEntryAndEnterEndsTheSearch) {
  AddLookup();
  Open();
  Show();
  TvDBGridInplaceEditEx* E = Editor("FormTitle");
  ASSERT_NE(E, nullptr);
  E->DropDown();
  ASSERT_TRUE(E->ListVisible());
  QChar C(u's');
  // A typed key goes to the grid's search text and moves the list to the first matching entry.
  // Return later empties the search and stores Setup.
  E->KeyPress(C);
  EXPECT_EQ(Grid->SearchText(), QStringLiteral("s"));
  EXPECT_EQ(E->DataList()->KeyValue().AsString(), QStringLiteral("Setup"));
  EXPECT_TRUE(E->ListVisible());
  Word K = VK_RETURN;
  E->KeyDown(K, TShiftState());
  EXPECT_FALSE(E->ListVisible());
  EXPECT_TRUE(Grid->SearchText().isEmpty());
  EXPECT_EQ(Fld("Form Name")->AsString(), QStringLiteral("Setup"));
  Q->Cancel();
}

TEST_F(InplaceLists, AClickInTheLookupListStoresTheClickedEntry) {
  AddLookup();
  Open();
  Show();
  TvDBGridInplaceEditEx* E = Editor("FormTitle");
  ASSERT_NE(E, nullptr);
  E->DropDown();
  TvPopupDataList* L = E->DataList();
  ASSERT_TRUE(L && L->Visible());
  // The third row of the list (in the list's order: Main, About, Setup).
  const int H = L->GetTextHeight();
  Forms->First();
  QTest::mouseClick(L->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 2 * H + H / 2));
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(Fld("Form Name")->AsString(), QStringLiteral("Setup"));
  Q->Cancel();
}

TEST_F(InplaceLists, ReadOnlyLookupColumnKeepsThePickList) {
  AddLookup();
  Open();
  Show();
  ColumnOf("FormTitle")->SetReadOnly(true);
  TvDBGridInplaceEditEx* E = Editor("FormTitle");
  // Skips when the grid opens no editor over the read-only column.
  if (!E) GTEST_SKIP() << "no editor over a read-only column";
  EXPECT_FALSE(E->UseDataList());
  EXPECT_EQ(E->ListControl(), nullptr);
}

TEST_F(InplaceLists, ColourPickListDrawsSwatchesAndSizesToItsNames) {
  Grid->FieldsAsColor()->Add(QStringLiteral("Form Name"));
  Open();
  Show();
  TvDBGridInplaceEditEx* E = Editor("Form Name");
  ASSERT_NE(E, nullptr);
  ASSERT_EQ(E->EditStyle(), esPickList);
  E->DropDown();
  TGridPopupList* L = E->ActiveList();
  ASSERT_TRUE(L->Visible());
  EXPECT_TRUE(L->OwnerDraw());
  TCanvas* C = L->Canvas();
  C->Font()->Assign(E->Font());
  // Item height is the text height of "Wg" plus 2.
  EXPECT_EQ(L->ItemHeight(0), C->TextHeight(QStringLiteral("Wg")) + 2);
  int Widest = 0;
  for (int I = 0; I < E->PickList()->Count(); ++I) Widest = std::max(Widest, C->TextWidth(E->PickList()->Strings(I)));
  // The width is the widest colour name plus the scroll bar, the editor's height and 12, but never
  // less than the editor. For a widest name of 80, a scroll bar of 17 and an editor height of 20,
  // that gives 129.
  const int Want = Widest + VScrollBarWidth() + E->Height() + 12;
  EXPECT_EQ(L->BoundsRect().Width(), std::max(Want, E->Width()));
  // Painting goes through the swatch drawing.
  const QPixmap P = L->Widget()->grab();
  EXPECT_FALSE(P.isNull());
  E->CloseUp(false);
  EXPECT_EQ(Closed, 1);
}

TEST_F(InplaceLists, CustomColourEntryRunsTheColourDialog) {
  Grid->FieldsAsColor()->Add(QStringLiteral("Form Name"));
  Open();
  Show();
  DialogRunner().BeginScript();
  struct Case {
    const char* Name;
    bool Accept;
    const char* Stored;
  };
  const Case Cases[] = {{"cancel keeps the earlier text", false, "Main"}, {"ok stores the colour", true, "$000000FF"}};
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.Name);
    TvDBGridInplaceEditEx* E = Editor("Form Name");
    ASSERT_NE(E, nullptr);
    E->DropDown();
    // The custom entry is the pick-list item whose object holds 20.
    const int Custom = E->PickList()->IndexOfObject(reinterpret_cast<TObject*>(intptr_t(20)));
    ASSERT_GE(Custom, 0);
    TColor Started = clNone;
    // The dialog's starting colour is recorded, then the answer sets red and accepts or cancels.
    // Cancel keeps Main, and Ok stores the text given in the case.
    DialogRunner().Answer([&](TComponent* D) {
      auto* Dlg = dynamic_cast<TColorDialog*>(D);
      EXPECT_NE(Dlg, nullptr);
      if (!Dlg) return int(mrCancel);
      Started = Dlg->Color();
      Dlg->SetColor(clRed);
      return int(Cs.Accept ? mrOk : mrCancel);
    });
    E->ActiveList()->SetItemIndex(Custom);
    E->CloseUp(true);
    // No answer is left pending, so the colour dialog really ran.
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
    EXPECT_EQ(Started, TextToColor(QStringLiteral("Main")));
    EXPECT_EQ(Fld("Form Name")->AsString(), QString::fromLatin1(Cs.Stored));
    // Discards the edit so the next case starts from the stored value.
    Q->Cancel();
  }
  DialogRunner().EndScript();
}

TEST_F(InplaceLists, DrawnDropDownAndPlainListWidths) {
  Grid->FieldsDrawDropDown()->Add(QStringLiteral("Name"));
  Open();
  Show();
  ColumnOf("Name")->PickList()->Add(QStringLiteral("one"));
  ColumnOf("Name")->PickList()->Add(QStringLiteral("two"));
  ColumnOf("Form Name")->PickList()->Add(QStringLiteral("Main"));
  int Drawn = 0;
  // Measuring sets each item to 25, and every drawn rectangle must have that height.
  Grid->OnPickListMeasureItem = [](TWinControl*, int, int& H) { H = 25; };
  Grid->OnPickListDrawItem = [&](TWinControl*, int, const TRect& R, TOwnerDrawState) {
    ++Drawn;
    EXPECT_EQ(R.Height(), 25);
  };
  TvDBGridInplaceEditEx* E = Editor("Name");
  ASSERT_NE(E, nullptr);
  E->DropDown();
  EXPECT_TRUE(E->ActiveList()->OwnerDraw());
  EXPECT_EQ(E->ActiveList()->ItemHeight(1), 25);
  E->ActiveList()->Widget()->grab();
  EXPECT_GT(Drawn, 0);
  E->CloseUp(false);
  // A plain list as wide as the editor keeps its width; the application may size it.
  bool Asked = false;
  // Changed arrives false. Setting a height of 40 and Changed makes the list take that height,
  // while the width stays equal to the 120-wide editor.
  Grid->OnPickListSetSize = [&](TObject*, int& W, int& H, bool& Changed) {
    Asked = true;
    EXPECT_FALSE(Changed);
    H = 40;
    Changed = true;
  };
  ColumnOf("Form Name")->SetWidth(120);
  E = Editor("Form Name");
  ASSERT_NE(E, nullptr);
  E->DropDown();
  EXPECT_FALSE(E->ActiveList()->OwnerDraw());
  EXPECT_TRUE(Asked);
  EXPECT_EQ(E->ActiveList()->BoundsRect().Width(), E->Width());
  EXPECT_EQ(E->ActiveList()->BoundsRect().Height(), 40);
  E->CloseUp(false);
}

TEST_F(InplaceLists, ADropDownThatWouldPassTheWorkAreaOpensAboveTheEditor) {
  Open();
  const TRect Work = Screen->WorkAreaRect();
  // Places the form near the bottom of the work area, so a list of 20 rows cannot fit below the
  // editor.
  Form->SetBounds(Work.Left + 10, Work.Bottom - 120, 500, 100);
  Show();
  for (int I = 0; I < 30; ++I) ColumnOf("Name")->PickList()->Add(QStringLiteral("entry %1").arg(I));
  ColumnOf("Name")->SetDropDownRows(20);
  // Changed is set without altering the size, so the grid's own size and placement are kept.
  Grid->OnPickListSetSize = [](TObject*, int&, int&, bool& Changed) { Changed = true; };
  TvDBGridInplaceEditEx* E = Editor("Name");
  ASSERT_NE(E, nullptr);
  E->DropDown();
  const TRect R = E->ActiveList()->BoundsRect();
  const TPoint Top = E->ClientToScreen(TPoint(0, 0));
  // The list ends exactly at the top of the editor on screen.
  EXPECT_EQ(R.Bottom, Top.Y);
  E->CloseUp(false);
}

TEST_F(InplaceLists, EllipsisButtonTakesTheFormatTheApplicationGives) {
  Open();
  Show();
  TBitmap Small;
  Small.SetSize(10, 8);
  struct Case {
    const char* Name;
    bool Event;
    int Width;       // set by the event
    bool Glyph;      // the event gives the small glyph (else none)
    int WantWidth;   // -1: the original width
    bool WantFrame;
  };
  const Case Cases[] = {
      {"no event: the original width, framed", false, 0, false, -1, true},
      {"width 0, no glyph: original width, three dots, no frame", true, 0, false, -1, false},
      {"width 0 with a glyph: glyph + 4, no frame", true, 0, true, 14, false},
      {"a width of 30: framed", true, 30, true, 30, true},
  };
  // The width from the first case, which has no event, becomes the original for the later cases.
  int Original = -1;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case clears the event, and leaving editor mode makes F2 build a new editor that asks
    // for the format again.
    Grid->OnGetEllipsisButtonFormat = nullptr;
    if (C.Event)
      Grid->OnGetEllipsisButtonFormat = [&](TObject*, int, TField* F, int& W, TBitmap*& G) {
        EXPECT_EQ(F, Fld("Created"));
        W = C.Width;
        G = C.Glyph ? &Small : nullptr;
      };
    Grid->SetEditorMode(false);
    TvDBGridInplaceEditEx* E = Editor("Created");
    ASSERT_NE(E, nullptr);
    ASSERT_EQ(E->EditStyle(), esEllipsis);
    if (Original < 0) Original = E->ButtonWidth();
    // A width of 0 with the 10-pixel glyph gives 14; a width of 0 without a glyph keeps the
    // original.
    EXPECT_EQ(E->ButtonWidth(), C.WantWidth < 0 ? Original : C.WantWidth);
    auto* B = E->Widget()->findChild<QToolButton*>();
    ASSERT_NE(B, nullptr);
    // autoRaise stands for a button drawn without a frame.
    EXPECT_EQ(B->autoRaise(), !C.WantFrame);
    if (C.Event && !C.Glyph) {
      EXPECT_TRUE(B->icon().isNull());
      EXPECT_EQ(B->text(), QStringLiteral("..."));
    }
  }
}
