// The typed string grid's answers to keys on its cells: edit permission,
// copy, cut, paste and delete of the current cell, check-box toggling, and the
// automatic empty row at the end.
#include "vStringGridEd.h"

#include "../ShownForm.h"
#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "SysUtils.h"

#include <QApplication>
#include <QTest>

namespace {

// Makes the grid's protected CanEditModify, FocusCell and SetEditText callable from the tests; it
// adds no behaviour of its own.
class TKeyGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::CanEditModify;
  using TvStringGridEd::FocusCell;
  using TvStringGridEd::SetEditText;
};

class StringGridEdKeys : public ShownFormTest {
protected:
  StringGridEdKeys() : ShownFormTest(420, 240) {}
  // The default TFormatSettings replaces the machine's own for each test, and TearDown puts the
  // saved ones back. That keeps the "#,##0" result "1,234" the same on every machine. The grid has
  // 3 columns and 4 rows, with row 0 and column 0 as the fixed cells the tests skip. It is shown,
  // activated and focused before any key is sent.
  void SetUp() override {
    ShownFormTest::SetUp();
    SavedFS = FormatSettings;
    FormatSettings = TFormatSettings();
    G = Add<TKeyGrid>(F, 0, 0, 400, 200);
    G->SetColCount(3);
    G->SetRowCount(4);
    G->SetOptions(G->Options() + goEditing);
    G->CheckColumns();
    F->Show();
    QApplication::setActiveWindow(F->Widget());
    G->SetFocus();
  }
  void TearDown() override {
    ShownFormTest::TearDown();
    FormatSettings = SavedFS;
  }
  // Sends a press and a release of K to the grid widget itself.
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(G->Widget(), K, M); }
  TvStringGridEdColumn* Column(int I) { return G->Columns()->GetColumn(I); }

  TFormatSettings SavedFS;
  TKeyGrid* G = nullptr;
};

// Each case names the results the asserts expect. CanEditModify holds only for sgbNone,
// sgbDropDown and sgbCheckbox on a writable column. CanEditCurrentCell(true) follows ReadOnly
// alone. CanEditCell also refuses the check box.
TEST_F(StringGridEdKeys, EditPermissionByColumnStyleAndEvent) {
  struct Case {
    TvStringGridEdEditStyle Style;
    bool ReadOnly;
    bool Modify;
  } Cases[] = {{sgbNone, false, true},          {sgbNone, true, false},         {sgbDropDown, false, true},
               {sgbDropDownList, false, false}, {sgbDropDownColor, false, false}, {sgbEllipsisOnly, false, false},
               {sgbButton, false, false},       {sgbCheckbox, false, true}};
  for (const Case& C : Cases) {
    Column(1)->SetButtonStyle(C.Style);
    Column(1)->SetReadOnly(C.ReadOnly);
    // The cell is focused again after each style change, so every check reads the column as just
    // set.
    G->FocusCell(1, 1, true);
    EXPECT_EQ(G->CanEditModify(), C.Modify) << int(C.Style) << " " << C.ReadOnly;
    EXPECT_EQ(G->CanEditCurrentCell(true), !C.ReadOnly) << "the list-only styles skipped";
    EXPECT_EQ(G->CanEditCell(1, 1), !C.ReadOnly && C.Style != sgbCheckbox);
  }
  Column(1)->SetButtonStyle(sgbNone);
  Column(1)->SetReadOnly(false);
  // The handler refuses row 2 only. Both the focused-cell check and CanEditCell(1, 2) obey it,
  // while row 1 stays editable.
  G->OnCanEdit = [](TObject*, int, int Row, bool& CanEdit) { CanEdit = Row != 2; };
  G->FocusCell(1, 2, true);
  EXPECT_FALSE(G->CanEditModify());
  EXPECT_FALSE(G->CanEditCell(1, 2));
  EXPECT_TRUE(G->CanEditCell(1, 1));
}

// Column 1 holds numbers shown as "#,##0", and column 2 holds plain text, so copy and cut are
// checked on text first.
TEST_F(StringGridEdKeys, CopyCutPasteAndDeleteOfTheCurrentCell) {
  Column(1)->SetDataType(sgdNumber);
  Column(1)->SetNumFormat("#,##0");
  G->SetCells(1, 1, "12");
  G->SetCells(2, 1, "text");
  G->FocusCell(2, 1, true);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("text"));
  // Cut leaves the cell empty and the clipboard still holds "text".
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(G->Cells(2, 1), String());
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("text"));
  // Pasting into a number cell cleans the text and finishes the cell.
  G->FocusCell(1, 1, true);
  // The trailing "\r\n" and the group blank are dropped, so 1234 is stored as "1,234". The change
  // log records the cell under the key "column;row", here "1;1".
  Clipboard()->SetAsText("1 234\r\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("1,234"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;1"));
  // a blank that groups nothing stays: the cell holds no number, never 1250
  Clipboard()->SetAsText("12 50\r\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("12 50"));
  EXPECT_EQ(G->IsValidData(1, 1), sdsInvalid);
  // This puts "1,234" back, so the Delete checks start from a valid number.
  Clipboard()->SetAsText("1 234\r\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  // Delete: not on a list-only cell unless the column allows it.
  Column(1)->SetButtonStyle(sgbDropDownList);
  Key(Qt::Key_Delete);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("1,234"));
  Column(1)->SetDropDownListCanDelete(true);
  Key(Qt::Key_Delete);
  EXPECT_EQ(G->Cells(1, 1), String());
}

// The check box stores "yes"/"no" instead of its defaults. The handler counts only clicks in
// column 2, so a click from column 1 would show up as a wrong count.
TEST_F(StringGridEdKeys, SpaceTogglesACheckBoxAndClicksAButton) {
  Column(1)->SetButtonStyle(sgbCheckbox);
  Column(1)->SetCheckBoxTrueValue("yes");
  Column(1)->SetCheckBoxFalseValue("no");
  Column(2)->SetButtonStyle(sgbButton);
  int Clicks = 0;
  G->OnEllipsisClicked = [&](TObject*, int C, int) { Clicks += C == 2; };
  G->FocusCell(1, 1, true);
  // The cell starts empty, so the first Space gives the true value and the second gives the false
  // one.
  Key(Qt::Key_Space);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("yes"));
  Key(Qt::Key_Space);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("no"));
  EXPECT_FALSE(G->InplaceEditor() && G->InplaceEditor()->Visible()) << "no editor on a check box";
  G->FocusCell(2, 1, true);
  Key(Qt::Key_Space);
  EXPECT_EQ(Clicks, 1);
}

// Rows 1 and 2 hold text and row 3 is empty, so turning on the automatic row adds nothing: 4 rows
// stay.
TEST_F(StringGridEdKeys, OneEmptyRowStaysAtTheEnd) {
  G->SetCells(1, 1, "a");
  G->SetCells(1, 2, "b");
  G->SetAutoAddNewRow(true);
  EXPECT_EQ(G->RowCount(), 4) << "the last row is empty already";
  // Text in the last row (3) adds row 4, making 5 rows. Emptying row 3 again leaves rows 3 and 4
  // both empty, and one is removed.
  G->SetEditText(1, 3, "typed");
  EXPECT_EQ(G->RowCount(), 5) << "typing into the last row adds one";
  G->SetEditText(1, 3, String());
  EXPECT_EQ(G->RowCount(), 4) << "two empty rows at the end: one goes";
  EXPECT_TRUE(G->IsRowEmpty(3, true, 0));
  // With true as the second argument, text in column 0 is not counted; with false it is.
  G->SetCells(0, 3, "fixed");
  EXPECT_TRUE(G->IsRowEmpty(3, true, 0));
  EXPECT_FALSE(G->IsRowEmpty(3, false, 0));
  EXPECT_FALSE(G->IsRowEmpty(2, true, 0));
}

}  // namespace

namespace {

// Cell (1,R) holds R, so moved rows can be told apart. The logs use "column;row" for cells and
// plain row numbers for rows.
TEST_F(StringGridEdKeys, InsertedAndDeletedRowsAndColumnsMoveTheChangeLog) {
  G->SetRowCount(7);
  for (int R = 1; R < 7; ++R) G->SetCells(1, R, QString::number(R));
  for (const char* K : {"1;2", "1;3", "1;5", "2;5"}) G->ChangedCells()->Add(K);
  for (const char* K : {"2", "3", "5"}) G->ChangedRows()->Add(K);
  // Row 3 goes: its log entry is dropped and "5" becomes "4", giving "2,4". The text "4" now sits
  // in row 3.
  G->DeleteRowEx(3, 1);
  EXPECT_EQ(G->RowCount(), 6);
  EXPECT_EQ(G->Cells(1, 3), QStringLiteral("4"));
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("2,4"));
  // Two blank rows go in at 2 and 3 and old row 2 moves to 4. The row log becomes 2→4 and 4→6, and
  // true makes row 2 current.
  G->InsertRowEx(2, 2, true);
  EXPECT_EQ(G->RowCount(), 8);
  EXPECT_EQ(G->Cells(1, 2), String());
  EXPECT_EQ(G->Cells(1, 3), String());
  EXPECT_EQ(G->Cells(1, 4), QStringLiteral("2"));
  EXPECT_EQ(G->Row(), 2) << "activated";
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("4,6"));

  // Two columns go in at 1, so column 1 becomes 3. Cell "1;2" became "1;4" after the row insert
  // and is now "3;4". Cell "2;5" went to "2;4", then "2;6", and is now "4;6". Deleting the same
  // two columns brings "3;4" back to "1;4".
  G->InsertColumnEx(1, 2, false);
  EXPECT_EQ(G->ColCount(), 5);
  EXPECT_EQ(G->Cells(3, 4), QStringLiteral("2"));
  EXPECT_TRUE(G->ChangedCells()->Contains("3;4"));
  EXPECT_TRUE(G->ChangedCells()->Contains("4;6"));
  G->DeleteColumnEx(1, 2);
  EXPECT_EQ(G->ColCount(), 3);
  EXPECT_EQ(G->Cells(1, 4), QStringLiteral("2"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;4"));
}

// Rows 1–5 hold d, b, e, a, c. The logged row 1 and logged cell (1,3) mark "d" and "e" so they can
// be followed through the sorts.
TEST_F(StringGridEdKeys, SortingKeepsTheChangeLogOnItsRows) {
  G->SetRowCount(6);
  const char* Values[] = {"", "d", "b", "e", "a", "c"};
  for (int R = 1; R < 6; ++R) G->SetCells(1, R, Values[R]);
  G->ChangedRows()->Add("1");   // "d"
  G->ChangedCells()->Add("1;3");  // "e"
  // Ascending order a..e puts "d" in row 4 and "e" in row 5, and both logs follow. Sorting with
  // true reverses this to e, d, c, b, a: "d" is in row 2 and "e" in row 1.
  G->SortData(1, false, true);
  ASSERT_EQ(G->Cells(1, 2), QStringLiteral("b"));
  ASSERT_EQ(G->Cells(1, 5), QStringLiteral("e"));
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("4"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;5"));
  G->SortData(1, true, true);
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("2"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;1"));
}

}  // namespace

namespace {

TEST_F(StringGridEdKeys, CheckBoxClicksAndTheDeferredEllipsisAction) {
  Column(1)->SetButtonStyle(sgbCheckbox);
  G->Widget()->repaint();  // the check box's size is known once drawn
  QApplication::processEvents();
  G->FocusCell(1, 1, true);
  // Middle is the centre of the cell and Edge is 2 px inside its left side, both shifted by
  // EdgeWidth into widget coordinates. With no true/false values set, the box toggles between "1"
  // and "0".
  const TRect R = G->CellRect(1, 1);
  const int E = G->EdgeWidth();
  const QPoint Middle(R.Left + R.Width() / 2 + E, R.Top + R.Height() / 2 + E);
  const QPoint Edge(R.Left + 2 + E, R.Top + R.Height() / 2 + E);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, Middle);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("1")) << "a click in the box toggles";
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, Edge);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("1")) << "a click beside it does not";
  Column(1)->SetCheckBoxDblClick(true);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, Middle);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("1")) << "a single click no longer toggles";
  QTest::mouseDClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, Middle);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("0"));

  // The clock is replaced, so the deferred ellipsis call can be timed. It fires at 120 ms and not
  // at 119, and it does not fire again 1000 ms later.
  int Clicks = 0;
  G->OnEllipsisClicked = [&](TObject*, int, int) { ++Clicks; };
  InstallTestClock();
  G->DoEllipsisClick();
  AdvanceTestClock(119);
  EXPECT_EQ(Clicks, 0);
  AdvanceTestClock(1);
  EXPECT_EQ(Clicks, 1) << "120 ms later";
  AdvanceTestClock(1000);
  EXPECT_EQ(Clicks, 1) << "once";
  RemoveTestClock();
}

}  // namespace
