// The typed string grid under the mouse and the cursor keys: the range of
// cells they select, clicks on fixed cells (ranges and title sorting), right
// clicks, button cells, title auto-fit, moving rows and columns (by code and by
// dragging) with the change log, and Enter in the editor.
#include "vStringGridEd.h"

#include "../ShownForm.h"
#include "Clipbrd.h"
#include "SysUtils.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>

namespace {

// Only makes the protected FocusCell callable from the tests.
class TMouseGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::FocusCell;
};

class StringGridEdMouse : public ShownFormTest {
protected:
  StringGridEdMouse() : ShownFormTest(460, 260) {}
  // The grid has 3 data columns and 4 data rows at 80 px each, with goEditing and dgSelectRange
  // on.
  void SetUp() override {
    ShownFormTest::SetUp();
    G = Add<TMouseGrid>(F, 0, 0, 440, 240);
    G->SetColCount(4);
    G->SetRowCount(5);
    G->SetDefaultColWidth(80);
    G->SetOptions(G->Options() + goEditing);
    G->SetOptionsEx(G->OptionsEx() + dgSelectRange);
    G->CheckColumns();
    for (int R = 1; R < 5; ++R)
      for (int C = 1; C < 4; ++C) G->SetCells(C, R, QStringLiteral("%1%2").arg(QChar(u'a' + C - 1)).arg(R));
    F->Show();
    QApplication::setActiveWindow(F->Widget());
    G->SetFocus();
  }
  // The middle of a cell, in the grid widget's coordinates.
  QPoint At(int C, int R) const {
    // The cell rectangle is shifted by EdgeWidth on both axes so QTest gets a point inside the
    // widget.
    const TRect Rc = G->CellRect(C, R);
    return QPoint(Rc.Left + Rc.Width() / 2 + G->EdgeWidth(), Rc.Top + Rc.Height() / 2 + G->EdgeWidth());
  }
  void Click(int C, int R, Qt::KeyboardModifiers M = Qt::NoModifier, Qt::MouseButton B = Qt::LeftButton) {
    QTest::mouseClick(G->Widget(), B, M, At(C, R));
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(G->Widget(), K, M); }
  // Formats the range as "Left,Top-Right,Bottom", e.g. "1,1-2,2".
  static std::string RangeText(const TGridRect& R) {
    return QStringLiteral("%1,%2-%3,%4").arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).toStdString();
  }
  std::string Range() const { return RangeText(G->SelectedRange()); }

  TMouseGrid* G = nullptr;
};

// ---- range selection ---------------------------------------------------------------------------

TEST_F(StringGridEdMouse, ShiftArrowsStretchTheRangeAndEscCollapsesIt) {
  // The click sets the anchor (1,1). Shift+Right and then Shift+Down stretch the range to (2,2)
  // while the current cell moves with them.
  Click(1, 1);
  EXPECT_EQ(Range(), "1,1-1,1");
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(Range(), "1,1-2,1") << "Shift+Right after a click selects the two cells";
  EXPECT_TRUE(G->CellInSelectedRange(2, 1));
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Range(), "1,1-2,2");
  // The copy joins cells with a tab and rows with "\r\n", with no line break after the last row.
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("a1\tb1\r\na2\tb2")) << "Ctrl+C copies the range";
  // The current cell is (2,2), so Down moves it to (2,3) while the range keeps its size.
  Key(Qt::Key_Down);
  EXPECT_EQ(Range(), "1,1-2,2") << "a larger range stays when the cell moves without Shift";
  EXPECT_EQ(G->Row(), 3);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Range(), "2,3-2,3") << "Esc collapses it to the current cell";
  EXPECT_FALSE(G->CellInSelectedRange(2, 3)) << "one cell is no range";
  Key(Qt::Key_Up);
  EXPECT_EQ(Range(), "2,2-2,2") << "a one-cell range follows the current cell";
  // Shift+End stretches from (2,2) to the last data column, 3.
  Key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(Range(), "2,2-3,2");

  // Without the option, the current cell (3,2) is not read as part of a range, and Ctrl+C copies
  // only that cell.
  G->SetOptionsEx(G->OptionsEx() - dgSelectRange);
  EXPECT_FALSE(G->CellInSelectedRange(3, 2)) << "no range without dgSelectRange";
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("c2")) << "Ctrl+C without the option copies the current cell";
}

// The current cell starts away from the drag, at (3,4). The press at (1,1) fixes the anchor and
// the moves with the button held stretch the range to (3,3).
TEST_F(StringGridEdMouse, TheMouseSelectsARangeByDraggingAndShiftClicks) {
  G->FocusCell(3, 4, true);
  QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(1, 1));
  QTest::mouseMove(G->Widget(), At(2, 2));
  QTest::mouseMove(G->Widget(), At(3, 3));
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(3, 3));
  EXPECT_EQ(Range(), "1,1-3,3");
  QTest::mouseMove(G->Widget(), At(1, 4));
  EXPECT_EQ(Range(), "1,1-3,3") << "a move without the button changes nothing";
  Click(2, 4, Qt::ShiftModifier);
  EXPECT_EQ(Range(), "1,1-2,4") << "Shift+click keeps the first corner";
  Click(3, 2);
  EXPECT_EQ(Range(), "3,2-3,2") << "a plain click starts anew";
  // Delete clears the editable cells of a range.
  G->Columns()->GetColumn(1)->SetReadOnly(true);
  Click(1, 2);
  Click(2, 3, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  EXPECT_EQ(G->Cells(2, 2) + G->Cells(2, 3), String());
  EXPECT_EQ(G->Cells(1, 2) + G->Cells(1, 3), QStringLiteral("a2a3")) << "a read-only column keeps its cells";
}

TEST_F(StringGridEdMouse, WithDgDragCellAPressedCellIsDraggedNotStretched) {
  int Drags = 0;
  G->OnStartDrag = [&](TObject*, TObject*&) { ++Drags; };
  // The real cursor is put on the press point as well, before a press, a one-cell move and a
  // release.
  auto DragFrom = [&](int C, int R) {
    QCursor::setPos(G->Widget()->mapToGlobal(At(C, R)));
    QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(C, R));
    QTest::mouseMove(G->Widget(), At(C + 1, R + 1));
    QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(C + 1, R + 1));
  };
  G->FocusCell(3, 4, true);
  DragFrom(1, 1);
  EXPECT_EQ(Drags, 0);
  EXPECT_EQ(Range(), "1,1-2,2") << "without the option the drag selects";
  // With dgDragCell, the same gesture from (1,2) starts one drag through OnStartDrag instead of
  // stretching the range.
  G->SetOptionsEx(G->OptionsEx() + dgDragCell);
  DragFrom(1, 2);
  EXPECT_EQ(Drags, 1);
  EXPECT_EQ(Range(), "1,2-1,2") << "the cell is dragged, the range stays on it";
}

TEST_F(StringGridEdMouse, SettingTheRangeClampsItToTheDataCells) {
  // The range is cut to data columns 1–3 and data rows 1–4. Reversed corners (3,4)-(2,2) read back
  // as (2,2)-(3,4).
  G->SetSelectedRange(TGridRect{0, 0, 9, 9});
  EXPECT_EQ(Range(), "1,1-3,4");
  G->SetSelectedRange(TGridRect{3, 4, 2, 2});
  EXPECT_EQ(Range(), "2,2-3,4") << "read with its corners ordered";
}

// ---- fixed cells --------------------------------------------------------------------------------

TEST_F(StringGridEdMouse, AClickOnAFixedCellSelectsItsColumnRowOrAllCells) {
  // Every case starts at (3,4). A column title selects rows 1–4 of its column, a row's fixed cell
  // selects columns 1–3 of its row, and the corner selects all. The first cell of the selection
  // becomes current, and a right click on a title acts like a left one.
  G->SetOptions(G->Options() + goFixedColClick + goFixedRowClick);
  struct Case {
    const char* Name;
    int C, R;
    Qt::MouseButton Button;
    const char* Range;
    int CurCol, CurRow;
  } Cases[] = {
      {"title of column 2", 2, 0, Qt::LeftButton, "2,1-2,4", 2, 1},
      {"fixed cell of row 3", 0, 3, Qt::LeftButton, "1,3-3,3", 1, 3},
      {"corner", 0, 0, Qt::LeftButton, "1,1-3,4", 1, 1},
      {"right click on title 3", 3, 0, Qt::RightButton, "3,1-3,4", 3, 1},
  };
  for (const Case& C : Cases) {
    G->FocusCell(3, 4, true);
    Click(C.C, C.R, Qt::NoModifier, C.Button);
    EXPECT_EQ(Range(), C.Range) << C.Name;
    EXPECT_EQ(G->Col(), C.CurCol) << C.Name;
    EXPECT_EQ(G->Row(), C.CurRow) << C.Name;
  }
  G->SetOptions(G->Options() - goFixedColClick - goFixedRowClick);
  // Esc first collapses any range to (3,4), so an ignored title click leaves "3,4-3,4".
  G->FocusCell(3, 4, true);
  Key(Qt::Key_Escape);
  Click(2, 0);
  EXPECT_EQ(Range(), "3,4-3,4") << "fixed cells take no clicks without the options";
}

// Column 1 holds numbers as sgdNumber. The ascending order is 2, 7, 10, which is not the text
// order "10" before "2". The empty cell stays last in both directions.
TEST_F(StringGridEdMouse, TitleClicksSortUpThenDown) {
  G->SetOptionsEx(G->OptionsEx() + dgSortAfterTitleClick);
  G->SetOptions(G->Options() + goFixedColClick + goColMoving);
  G->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  const char* Numbers[] = {"10", "2", "", "7"};
  const char* Texts[] = {"b", "c", "d", "a"};
  for (int R = 1; R < 5; ++R) {
    G->SetCells(1, R, QString::fromLatin1(Numbers[R - 1]));
    G->SetCells(2, R, QString::fromLatin1(Texts[R - 1]));
  }
  auto Column = [&](int C) {
    QStringList L;
    for (int R = 1; R < 5; ++R) L << G->Cells(C, R);
    return L.join(u',').toStdString();
  };
  Click(1, 0);
  EXPECT_EQ(Column(1), "2,7,10,") << "ascending, the empty cell last";
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 1);
  Click(1, 0);
  EXPECT_EQ(Column(1), "10,7,2,") << "the same title again: descending";
  // The descending sort left column 2 as b, a, c, d, and sorting it ascending gives a, b, c, d.
  Click(2, 0);
  EXPECT_EQ(Column(2), "a,b,c,d") << "another title: ascending again";
  EXPECT_EQ(Range(), "2,1-2,4") << "the clicked column is selected";

  G->SetOptionsEx(G->OptionsEx() - dgSortAfterTitleClick);
  // Another sort would now go descending (d, c, b, a), so an unchanged "a,b,c,d" shows that no
  // sort ran.
  Click(2, 0);
  EXPECT_EQ(Column(2), "a,b,c,d") << "no sorting without the option";
}

// The point lies on the right edge of column 1's title. A press, a release and a double click
// there fit column 1 to the long text in row 2. The column object's Width follows ColWidths,
// sorting stays off and the grid ends in gsNormal.
TEST_F(StringGridEdMouse, ADoubleClickOnATitleBorderFitsTheColumnLeftOfIt) {
  G->SetOptions(G->Options() + goColSizing + goFixedColClick);
  G->SetOptionsEx(G->OptionsEx() + dgSortAfterTitleClick);
  G->SetCells(1, 2, QStringLiteral("a rather long text that does not fit"));
  G->Columns()->GetColumn(1)->SetWidth(40);
  const TRect Title = G->CellRect(1, 0);
  const QPoint Border(Title.Right + G->EdgeWidth(), Title.Top + Title.Height() / 2 + G->EdgeWidth());
  QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseDClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border);
  EXPECT_GT(G->ColWidths(1), 150) << "fitted to the long text";
  EXPECT_EQ(G->Columns()->GetColumn(1)->Width(), G->ColWidths(1));
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("a1")) << "no sorting: the presses were on the border";
  EXPECT_EQ(G->GridState(), gsNormal);
}

// ---- data cells -----------------------------------------------------------------------------

TEST_F(StringGridEdMouse, ARightClickMakesTheCellCurrentFirst) {
  // The handler reads Col and Row while handling the right button. The values (2,3) show that the
  // clicked cell was current before OnMouseDown ran.
  TvStringGridEd* Grid = G;
  int PopupCol = -1, PopupRow = -1;
  G->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState, int, int) {
    if (B == mbRight) PopupCol = Grid->Col(), PopupRow = Grid->Row();
  };
  Click(2, 3, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(PopupCol, 2);
  EXPECT_EQ(PopupRow, 3);
  EXPECT_FALSE(G->EditorMode()) << "no editor from a right click";
  EXPECT_EQ(G->GridState(), gsNormal);
}

// The handler counts only (3,2). The press and release must be over the same cell, and afterwards
// MouseDownCoord.X is -1.
TEST_F(StringGridEdMouse, AButtonCellIsClickedOnReleaseOverThePressedCell) {
  G->Columns()->GetColumn(3)->SetButtonStyle(sgbButton);
  int Clicks = 0;
  G->OnEllipsisClicked = [&](TObject*, int C, int R) { Clicks += C == 3 && R == 2; };
  Click(3, 2);
  EXPECT_EQ(Clicks, 1);
  QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(3, 2));
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(2, 2));
  EXPECT_EQ(Clicks, 1) << "released over another cell";
  EXPECT_EQ(G->MouseDownCoord().X, -1);
  // Once OnCanEdit refuses, a full click on the button cell no longer fires it.
  G->OnCanEdit = [](TObject*, int, int, bool& CanEdit) { CanEdit = false; };
  Click(3, 2);
  EXPECT_EQ(Clicks, 1) << "OnCanEdit refuses";
}

// F2 opens the editor on "a2" and typing appends "x". Return stores "a2x", logs "1;2" and moves to
// row 3; on the last row, 4, it stays.
TEST_F(StringGridEdMouse, EnterStoresTheCellAndMovesToTheNextRow) {
  G->SetOptionsEx(G->OptionsEx() + dgNextRowAfterReturn);
  G->FocusCell(1, 2, true);
  Key(Qt::Key_F2);
  ASSERT_TRUE(G->EditorMode());
  QTest::keyClicks(G->InplaceEditor()->Widget(), QStringLiteral("x"));
  QTest::keyClick(G->InplaceEditor()->Widget(), Qt::Key_Return);
  EXPECT_EQ(G->Cells(1, 2), QStringLiteral("a2x"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;2")) << "finished";
  EXPECT_EQ(G->Row(), 3);
  G->FocusCell(1, 4, true);
  Key(Qt::Key_F2);
  QTest::keyClick(G->InplaceEditor()->Widget(), Qt::Key_Return);
  EXPECT_EQ(G->Row(), 4) << "the last row stays";
}

TEST_F(StringGridEdMouse, TheWheelWaitsWhileTheEditorsListIsOpen) {
  G->Columns()->GetColumn(1)->SetButtonStyle(sgbDropDown);
  G->Columns()->GetColumn(1)->PickList()->SetText(QStringLiteral("x\r\ny"));
  G->FocusCell(1, 2, true);
  // The wheel event is one notch down (delta -120), sent over cell (2,2).
  auto Wheel = [&] {
    QWheelEvent E(QPointF(At(2, 2)), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(G->Widget(), &E);
  };
  // F4 opens the pick list. While it is open, the wheel leaves the row at 2; once it is closed,
  // the wheel moves the row to 3.
  Key(Qt::Key_F4);
  ASSERT_TRUE(G->InplaceEditorEx() && G->InplaceEditorEx()->ListVisible());
  Wheel();
  EXPECT_EQ(G->Row(), 2);
  G->InplaceEditorEx()->CloseUp(false, true);
  Wheel();
  EXPECT_EQ(G->Row(), 3);
}

TEST_F(StringGridEdMouse, SizingAColumnClosesTheEditorKeepingItsText) {
  G->SetOptions(G->Options() + goColSizing);
  G->FocusCell(1, 2, true);
  Key(Qt::Key_F2);
  QTest::keyClicks(G->InplaceEditor()->Widget(), QStringLiteral("z"));
  const TRect Title = G->CellRect(2, 0);
  // The press is on the right border of column 2's title, 3 px below its top. Dragging 20 px
  // closes the editor on (1,2) and keeps "a2z", and the release leaves 80 + 20 = 100.
  const QPoint Border(Title.Right + G->EdgeWidth(), Title.Top + 3 + G->EdgeWidth());
  QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseMove(G->Widget(), Border + QPoint(20, 0));
  EXPECT_FALSE(G->EditorMode());
  EXPECT_EQ(G->Cells(1, 2), QStringLiteral("a2z"));
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, Border + QPoint(20, 0));
  EXPECT_EQ(G->ColWidths(2), 100);
}

// ---- moving rows and columns ----------------------------------------------------------------

TEST_F(StringGridEdMouse, MovedRowsAndColumnsTakeTheirChangeLogAlong) {
  // Logs hold cells "1;1", "2;3", "3;4" and rows 1, 3, 4. Click(2,2) and Shift+Right leave the
  // current cell at (3,2) with the range (2,2)-(3,2).
  for (const char* K : {"1;1", "2;3", "3;4"}) G->ChangedCells()->Add(K);
  for (const char* K : {"1", "3", "4"}) G->ChangedRows()->Add(K);
  G->Columns()->GetColumn(1)->SetTitleCaption("First");
  Click(2, 2);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  // Row 1 moves to 3 and rows 2–3 move up. The row log becomes 1→3, 3→2, 4 kept, giving "3,2,4".
  // The cells become "1;3", "2;2", "3;4", and current row 2 becomes 1.
  G->MoveRowEx(1, 3);
  EXPECT_EQ(G->Cells(1, 3), QStringLiteral("a1"));
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("a2"));
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("3,2,4"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;3"));
  EXPECT_TRUE(G->ChangedCells()->Contains("2;2"));
  EXPECT_TRUE(G->ChangedCells()->Contains("3;4"));
  EXPECT_EQ(G->Row(), 1) << "the current row moved with its row";
  EXPECT_EQ(Range(), "3,1-3,1") << "the range collapsed to the current cell";

  // Column 1 moves to 3 and columns 2–3 move left: "1;3"→"3;3", "2;2"→"1;2", "3;4"→"2;4".
  G->MoveColumnEx(1, 3);
  EXPECT_EQ(G->Cells(3, 3), QStringLiteral("a1"));
  EXPECT_EQ(G->Columns()->GetColumn(3)->TitleCaption(), QStringLiteral("First")) << "the column object moved along";
  EXPECT_TRUE(G->ChangedCells()->Contains("3;3"));
  EXPECT_TRUE(G->ChangedCells()->Contains("1;2"));
  EXPECT_TRUE(G->ChangedCells()->Contains("2;4"));
}

TEST_F(StringGridEdMouse, DraggingARowHeaderMovesTheRowWithItsLog) {
  // Row 1 is logged and Shift+Down selects rows 1–2 before row 1's fixed cell is dragged to row 4.
  // Row 1 lands at 4, so its log entry "1" becomes "4" and the range collapses to one row.
  G->SetOptions(G->Options() + goRowMoving);
  G->ChangedRows()->Add("1");
  Click(1, 1);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  QTest::mousePress(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(0, 1));
  QTest::mouseMove(G->Widget(), At(0, 2));
  QTest::mouseMove(G->Widget(), At(0, 4));
  QTest::mouseRelease(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(0, 4));
  EXPECT_EQ(G->Cells(1, 4), QStringLiteral("a1"));
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("a2"));
  EXPECT_EQ(G->ChangedRows()->CommaText(), QStringLiteral("4"));
  EXPECT_EQ(G->SelectedRange().Top, G->SelectedRange().Bottom) << "the range collapsed";
}

}  // namespace
