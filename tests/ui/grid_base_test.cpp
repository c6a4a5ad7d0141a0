// The grid base and the string grid: geometry, selection, scrolling, the
// in-place editor, moving columns and rows, and painting.
#include "Forms.h"
#include "Grids.h"
#include "GridClient.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Arithmetic of one axis, without any widget.
TGridAxisDrawInfo Axis(std::vector<int> Extents, int Fixed, int First, int Line, int Client) {
  TGridAxisDrawInfo A;
  A.EffectiveLineWidth = Line;
  A.FixedCellCount = Fixed;
  A.FirstGridCell = First;
  A.GridCellCount = int(Extents.size());
  A.GetExtent = [Extents](int I) { return Extents[I]; };
  A.GridExtent = Client;
  A.Calc();
  return A;
}

TEST(GridAxis, PositionsSkipHiddenCellsAndScrolledCells) {
  // Widths 30 (fixed), 40, hidden, 50, 60, 70; line 1; first scrolled cell 1; client 200.
  const auto A = Axis({30, 40, -1, 50, 60, 70}, 1, 1, 1, 200);
  EXPECT_EQ(A.FixedBoundary, 31);
  EXPECT_EQ(A.LinePos(0), 0);
  EXPECT_EQ(A.LinePos(1), 31);
  EXPECT_EQ(A.LinePos(2), -1);  // hidden
  EXPECT_EQ(A.LinePos(3), 72);  // the hidden cell takes no room and no line
  EXPECT_EQ(A.LinePos(4), 123);
  EXPECT_EQ(A.LinePos(5), 184);  // partly shown
  EXPECT_EQ(A.LastFullVisibleCell, 4);
  struct { int Pos, Cell; } Cases[] = {{0, 0}, {29, 0}, {30, 0}, {31, 1}, {71, 1}, {72, 3}, {183, 4}, {190, 5}, {200, -1}, {-1, -1}};
  for (auto C : Cases) EXPECT_EQ(A.CellAt(C.Pos), C.Cell) << C.Pos;

  const auto Scrolled = Axis({30, 40, -1, 50, 60, 70}, 1, 3, 1, 200);
  EXPECT_EQ(Scrolled.LinePos(1), -1);  // scrolled away
  EXPECT_EQ(Scrolled.LinePos(3), 31);
  EXPECT_EQ(Scrolled.CellAt(40), 3);
}

TEST(GridAxis, LargestFirstCellFillsTheClient) {
  // 10 rows of 20 + 1 line, one fixed; client 100: the fixed row takes 21, 79 left
  // (+1 for the last line that may fall off): rows 7, 8, 9 fit (63), 6 does not (84).
  const auto A = Axis(std::vector<int>(10, 20), 1, 1, 1, 100);
  EXPECT_EQ(A.MaxFirstCell(), 7);
  const auto Few = Axis(std::vector<int>(3, 20), 1, 1, 1, 100);
  EXPECT_EQ(Few.MaxFirstCell(), 1);  // everything fits
}

struct GridFixture : ::testing::Test {
  TForm* F = nullptr;
  TStringGrid* G = nullptr;
  void SetUp() override {
    F = new TForm(Application);
    F->SetBounds(10, 10, 500, 400);
    G = new TStringGrid(F);
    G->SetParent(F);
    G->SetScrollBars(ssNone);
    G->SetDefaultColWidth(50);
    G->SetDefaultRowHeight(20);
    G->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { F->Free(); }
};

TEST_F(GridFixture, CellRectsWithHiddenColumnsFixedRowsAndScrolling) {
  G->SetBorderStyle(bsNone);  // the client is the whole 300 x 200
  G->SetColCount(10);
  G->SetRowCount(100);
  G->SetFixedRows(2);
  G->SetColWidths(2, -1);
  G->SetColWidths(3, 70);
  EXPECT_EQ(G->CellRect(0, 0), TRect(0, 0, 50, 20));
  EXPECT_EQ(G->CellRect(1, 1), TRect(51, 21, 101, 41));
  EXPECT_EQ(G->CellRect(2, 2), TRect());            // hidden column
  EXPECT_EQ(G->CellRect(3, 2), TRect(102, 42, 172, 62));
  EXPECT_EQ(G->CellRect(5, 2), TRect(224, 42, 274, 62));
  EXPECT_EQ(G->CellRect(6, 2), TRect(275, 42, 300, 62));  // cut at the client edge
  EXPECT_EQ(G->CellRect(7, 2), TRect());             // beyond the client
  // 200 - 42 = 158 for data rows of 21: 7 whole rows.
  EXPECT_EQ(G->VisibleRowCount(), 7);
  EXPECT_EQ(G->VisibleColCount(), 5);  // 1, 2 (hidden), 3, 4, 5

  G->SetTopRow(50);
  EXPECT_EQ(G->TopRow(), 50);
  EXPECT_EQ(G->CellRect(1, 1), TRect(51, 21, 101, 41));  // fixed rows stay
  EXPECT_EQ(G->CellRect(1, 10), TRect());                 // scrolled away
  EXPECT_EQ(G->CellRect(1, 50), TRect(51, 42, 101, 62));
  int C, R;
  G->MouseToCell(60, 45, C, R);
  EXPECT_EQ(C, 1);
  EXPECT_EQ(R, 50);
  G->MouseToCell(110, 10, C, R);
  EXPECT_EQ(C, 3);
  EXPECT_EQ(R, 0);
  G->MouseToCell(299, 199, C, R);
  EXPECT_EQ(C, 6);
  EXPECT_EQ(R, 57);

  // Scrolling bounds: the last row ends at the bottom, never beyond.
  G->SetTopRow(1000);
  EXPECT_EQ(G->TopRow(), 100 - 8 + 1);  // 158 + 1 line room: 7 rows of 21 = 147, 8 = 168 > 159
  G->SetTopRow(0);
  EXPECT_EQ(G->TopRow(), 2);  // not into the fixed rows
  G->SetLeftCol(100);
  EXPECT_EQ(G->LeftCol(), 6);  // columns 6..9 fill the 250 pixels after the fixed one
}

TEST_F(GridFixture, MovingTheCurrentCellScrollsItIntoView) {
  G->SetColCount(4);
  G->SetRowCount(50);
  G->SetRow(30);
  EXPECT_EQ(G->Row(), 30);
  EXPECT_LE(G->TopRow(), 30);
  EXPECT_GE(G->TopRow() + G->VisibleRowCount() - 1, 30);
  G->SetRow(2);
  EXPECT_EQ(G->TopRow(), 2);
}

TEST_F(GridFixture, SelectCellVetoKeepsTheCurrentCell) {
  G->SetColCount(5);
  G->SetRowCount(5);
  G->SetOptions(G->Options() + goRangeSelect);
  std::vector<std::pair<int, int>> Asked;
  G->OnSelectCell = [&](TObject*, int C, int R, bool& Can) {
    Asked.push_back({C, R});
    Can = R != 3;
  };
  G->SetRow(3);
  EXPECT_EQ(G->Row(), 1);
  G->SetRow(4);
  EXPECT_EQ(G->Row(), 4);
  ASSERT_EQ(Asked.size(), 2u);
  EXPECT_EQ(Asked[0], std::make_pair(1, 3));

  // A range by shift and keys; rows are never extended into the vetoed row.
  F->Show();
  G->SetFocus();
  Word Key = VK_RIGHT;
  G->KeyDown(Key, TShiftState{ssShift});
  Key = VK_RIGHT;
  G->KeyDown(Key, TShiftState{ssShift});
  EXPECT_EQ(G->Selection(), (TGridRect{1, 4, 3, 4}));
  Key = VK_UP;
  G->KeyDown(Key, TShiftState{});
  EXPECT_EQ(G->Row(), 4);  // row 3 refused: nothing moves
  EXPECT_EQ(G->Selection(), (TGridRect{1, 4, 3, 4}));
  Key = VK_LEFT;
  G->KeyDown(Key, TShiftState{});
  EXPECT_EQ(G->Selection(), (TGridRect{2, 4, 2, 4}));  // a move without shift drops the range

  // Row select: the selection spans every scrolling column.
  G->SetOptions(G->Options() + goRowSelect);
  EXPECT_EQ(G->Selection(), (TGridRect{1, 4, 4, 4}));
}

TEST_F(GridFixture, EditorTextRoundTripsThroughCellsAndEvents) {
  G->SetColCount(4);
  G->SetRowCount(4);
  G->SetOptions(G->Options() + goEditing);
  G->SetCells(2, 2, QStringLiteral("old"));
  std::vector<String> Set;
  G->OnSetEditText = [&](TObject*, int C, int R, const String& V) {
    Set.push_back(QStringLiteral("%1,%2:%3").arg(C).arg(R).arg(V));
  };
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  G->SetCol(2);
  G->SetRow(2);
  G->SetEditorMode(true);
  TInplaceEdit* E = G->InplaceEditor();
  ASSERT_NE(E, nullptr);
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(E->Text(), QStringLiteral("old"));
  EXPECT_EQ(TRect(E->Left(), E->Top(), E->Left() + E->Width(), E->Top() + E->Height()), G->CellRect(2, 2));
  auto* LE = qobject_cast<QLineEdit*>(E->Widget());
  LE->selectAll();
  QTest::keyClicks(LE, "new");
  EXPECT_EQ(G->Cells(2, 2), QStringLiteral("new"));
  ASSERT_FALSE(Set.empty());
  EXPECT_EQ(Set.back(), QStringLiteral("2,2:new"));
  // Down leaves the cell: the editor hides and the next cell is current.
  QTest::keyClick(LE, Qt::Key_Down);
  EXPECT_EQ(G->Row(), 3);
  EXPECT_FALSE(G->EditorMode());
  EXPECT_FALSE(E->Visible());
  // Typing on the grid starts the editor with that key.
  QTest::keyClicks(G->Widget(), "x");
  EXPECT_TRUE(E->Visible());
  EXPECT_EQ(G->Cells(2, 3), QStringLiteral("x"));
  // Return closes it again.
  QTest::keyClick(E->Widget(), Qt::Key_Return);
  EXPECT_FALSE(G->EditorMode());
}

// A cell set by code while the editor is over it: the editor shows the new text,
// and leaving the cell keeps it (the editor's older text is not written back).
TEST_F(GridFixture, TextSetUnderTheEditorSurvivesLeavingTheCell) {
  G->SetColCount(3);
  G->SetRowCount(4);
  G->SetOptions(G->Options() + goEditing);
  G->SetCells(1, 1, QStringLiteral("old"));
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  G->SetCol(1);
  G->SetRow(1);
  G->SetEditorMode(true);
  ASSERT_NE(G->InplaceEditor(), nullptr);
  ASSERT_EQ(G->InplaceEditor()->Text(), QStringLiteral("old"));
  G->SetCells(1, 1, QStringLiteral("set by code"));
  EXPECT_EQ(G->InplaceEditor()->Text(), QStringLiteral("set by code"));
  G->SetRow(2);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("set by code"));
}

TEST_F(GridFixture, MovingColumnsAndRowsCarriesTextObjectsAndWidths) {
  G->SetColCount(4);
  G->SetRowCount(4);
  TObject Tag;
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R) G->SetCells(C, R, QStringLiteral("%1,%2").arg(C).arg(R));
  G->SetObjects(1, 2, &Tag);
  G->SetColWidths(1, 77);
  std::vector<std::pair<int, int>> Moved;
  G->OnColumnMoved = [&](TObject*, int From, int To) { Moved.push_back({From, To}); };
  G->SetCol(1);
  G->MoveColumn(1, 3);
  EXPECT_EQ(Moved, (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(G->Cells(3, 2), QStringLiteral("1,2"));
  EXPECT_EQ(G->Cells(1, 2), QStringLiteral("2,2"));
  EXPECT_EQ(G->Objects(3, 2), &Tag);
  EXPECT_EQ(G->Objects(1, 2), nullptr);
  EXPECT_EQ(G->ColWidths(3), 77);
  EXPECT_EQ(G->Col(), 3);  // the current cell goes with its column
  G->MoveRow(2, 0);
  EXPECT_EQ(G->Cells(3, 0), QStringLiteral("1,2"));
  EXPECT_EQ(G->Objects(3, 0), &Tag);
  EXPECT_EQ(G->Cells(0, 1), QStringLiteral("0,0"));
  // Rows and columns as lists.
  EXPECT_EQ(G->Rows(0)->CommaText(), QStringLiteral("\"0,2\",\"2,2\",\"3,2\",\"1,2\""));
  G->Cols(0)->SetStrings(3, QStringLiteral("z"));
  EXPECT_EQ(G->Cells(0, 3), QStringLiteral("z"));
  TStringList L;
  L.Add(QStringLiteral("a"));
  G->SetCols(0, &L);
  EXPECT_EQ(G->Cells(0, 0), QStringLiteral("a"));
  EXPECT_EQ(G->Cells(0, 3), QString());
  G->DeleteColumn(0);
  EXPECT_EQ(G->ColCount(), 3);
  EXPECT_EQ(G->Cells(0, 0), QStringLiteral("2,2"));
  EXPECT_THROW(G->SetCells(5, 0, QStringLiteral("x")), EInvalidGridOperation);
}

TEST_F(GridFixture, MouseSizesAndMovesColumnsAndClicksFixedCells) {
  G->SetColCount(5);
  G->SetRowCount(5);
  G->SetOptions(G->Options() + goColSizing + goColMoving + goFixedColClick);
  G->SetCells(1, 1, QStringLiteral("one"));
  std::vector<std::pair<int, int>> Clicks;
  G->OnFixedCellClick = [&](TObject*, int C, int R) { Clicks.push_back({C, R}); };
  F->Show();
  QWidget* W = G->Widget();
  // Drag the line after column 1 (at x = 101) to x = 131.
  QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At(G, 101, 5));
  QTest::mouseMove(W, At(G, 131, 5));
  QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At(G, 131, 5));
  EXPECT_EQ(G->ColWidths(1), 80);
  // Click on the title of column 2 (starts at 132): a fixed-cell click, no move.
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, At(G, 150, 10));
  EXPECT_EQ(Clicks, (std::vector<std::pair<int, int>>{{2, 0}}));
  // Drag column 1's title onto column 3: the column moves with its text.
  QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At(G, 70, 10));
  QTest::mouseMove(W, At(G, 120, 10));
  QTest::mouseMove(W, At(G, 200, 10));
  QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At(G, 200, 10));
  EXPECT_EQ(G->Cells(3, 1), QStringLiteral("one"));
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(GridFixture, PaintingShowsFixedCellsSelectionAndText) {
  G->SetColCount(4);
  G->SetRowCount(6);
  G->SetColWidths(2, -1);
  G->SetCells(1, 1, QStringLiteral("WWWW"));
  int Drawn = 0;
  std::vector<TGridDrawState> States;
  G->OnDrawCell = [&](TObject*, int C, int R, TRect, TGridDrawState S) {
    ++Drawn;
    if (C == 1 && R == 1) States.push_back(S);
    if (C == 0 && R == 0) States.push_back(S);
  };
  G->SetOptions(G->Options() + goDrawFocusSelected);
  F->Show();
  Drawn = 0;
  States.clear();
  const QImage Img = ClientImage(G);
  // 3 shown columns (one hidden) x 6 rows.
  EXPECT_EQ(Drawn, 18);
  ASSERT_EQ(States.size(), 2u);
  EXPECT_TRUE(States[0].Contains(gdFixed));
  EXPECT_TRUE(States[1].Contains(gdSelected));
  const QColor Fixed = ColorToQColor(clBtnFace);
  const QColor Highlight = ColorToQColor(clHighlight);
  EXPECT_EQ(QColor(Img.pixel(25, 10)).rgb(), Fixed.rgb());       // fixed corner
  EXPECT_EQ(QColor(Img.pixel(98, 25)).rgb(), Highlight.rgb());   // selected cell background
  EXPECT_EQ(QColor(Img.pixel(125, 25)).rgb(), ColorToQColor(clWindow).rgb());  // column 3 right after 1
  // The text of the selected cell is drawn in the highlight text colour.
  int TextPixels = 0;
  for (int X = 52; X < 100; ++X)
    for (int Y = 22; Y < 40; ++Y)
      if (QColor(Img.pixel(X, Y)).rgb() != Highlight.rgb()) ++TextPixels;
  EXPECT_GT(TextPixels, 20);
}

TEST_F(GridFixture, FrameSurroundsTheClientAndMouseAndEditorUseClientPositions) {
  G->SetColCount(5);
  G->SetRowCount(5);
  G->SetOptions(G->Options() + goEditing);
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  struct Case { TBorderStyle Style; bool Ctl3D; int Edge; TColor Outer, Inner, BottomRight, FirstInside; };
  const Case Cases[] = {
      // Without a frame the corner cell's raised edge is outermost.
      {bsNone, true, 0, clBtnHighlight, clBtnFace, clWindow, clBtnHighlight},
      {bsSingle, true, 2, clBtnShadow, cl3DDkShadow, clBtnHighlight, clBtnHighlight},
      // Flat: a plain line, and fixed cells without a raised edge.
      {bsSingle, false, 1, clWindowFrame, clBtnFace, clWindowFrame, clBtnFace},
      {bsNone, false, 0, clBtnFace, clBtnFace, clWindow, clBtnFace},
  };
  for (const Case& C : Cases) {
    const String Name = QStringLiteral("style %1 ctl3d %2").arg(int(C.Style)).arg(C.Ctl3D);
    G->SetBorderStyle(C.Style);
    G->SetCtl3D(C.Ctl3D);
    G->SetCol(1);
    G->SetRow(1);
    EXPECT_EQ(G->EdgeWidth(), C.Edge) << Name.toStdString();
    EXPECT_EQ(G->ClientWidth(), 300 - 2 * C.Edge) << Name.toStdString();
    EXPECT_EQ(G->ClientHeight(), 200 - 2 * C.Edge) << Name.toStdString();
    EXPECT_EQ(G->CellRect(1, 1), TRect(51, 21, 101, 41)) << Name.toStdString();  // client positions
    const QPoint Origin = G->Widget()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(G->ClientOrigin(), TPoint(Origin.x() + C.Edge, Origin.y() + C.Edge)) << Name.toStdString();
    const QImage Img = G->Widget()->grab().toImage();
    EXPECT_EQ(QColor(Img.pixel(0, 0)).rgb(), ColorToQColor(C.Outer).rgb()) << Name.toStdString();
    EXPECT_EQ(QColor(Img.pixel(1, 5)).rgb(), ColorToQColor(C.Inner).rgb()) << Name.toStdString();
    EXPECT_EQ(QColor(Img.pixel(299, 199)).rgb(), ColorToQColor(C.BottomRight).rgb()) << Name.toStdString();
    // The first pixel inside the frame: the fixed corner cell (its raised edge with Ctl3D).
    EXPECT_EQ(QColor(Img.pixel(C.Edge, C.Edge + 5)).rgb(), ColorToQColor(C.FirstInside).rgb()) << Name.toStdString();
    // The line after cell (2, 2) still belongs to it: the mouse is in client positions.
    QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(G, 152, 62));
    EXPECT_EQ(G->Col(), 2) << Name.toStdString();
    EXPECT_EQ(G->Row(), 2) << Name.toStdString();
    // The editor covers its cell inside the frame.
    G->SetEditorMode(true);
    TInplaceEdit* E = G->InplaceEditor();
    ASSERT_NE(E, nullptr);
    const TRect Cell = G->CellRect(2, 2);
    EXPECT_EQ(E->Left(), Cell.Left) << Name.toStdString();
    EXPECT_EQ(E->Widget()->geometry(), QRect(Cell.Left + C.Edge, Cell.Top + C.Edge, Cell.Width(), Cell.Height()))
        << Name.toStdString();
    G->SetEditorMode(false);
  }
  // Scroll bars sit inside the frame, and the client gives them room.
  G->SetBorderStyle(bsSingle);
  G->SetCtl3D(true);
  G->SetRowCount(100);
  G->SetScrollBars(ssVertical);
  ASSERT_TRUE(G->ScrollBarVisible(false));
  const QRect Bar = G->Widget()->findChildren<QScrollBar*>().at(1)->geometry();
  EXPECT_EQ(Bar.right(), 300 - 2 - 1);
  EXPECT_EQ(Bar.top(), 2);
  EXPECT_EQ(G->ClientWidth(), 300 - 4 - Bar.width());
}

TEST_F(GridFixture, DraggingAColumnOrRowShowsWhereItLands) {
  G->SetColCount(5);
  G->SetRowCount(6);
  for (int I = 0; I < 6; ++I) G->SetCells(1, I, QStringLiteral("c1r%1").arg(I));
  G->SetOptions(G->Options() + goColMoving + goRowMoving);
  F->Show();
  QWidget* W = G->Widget();
  const QRgb Highlight = ColorToQColor(clHighlight).rgb();
  // Columns are 50 wide and rows 20 high, each with a line of 1.
  struct Case { const char* Name; QPoint Press, Over; QPoint LineAt, Beside; bool Cols; };
  const Case Cases[] = {
      // Column 1 over column 3: the line is after column 3 (x = 203), down the data rows.
      {"column forward", {70, 10}, {180, 10}, {203, 60}, {195, 60}, true},
      // Column 3 over column 1: before column 1 (x = 50).
      {"column back", {170, 10}, {70, 10}, {50, 60}, {60, 60}, true},
      // Row 1 over row 4: after row 4 (y = 104).
      {"row forward", {10, 30}, {10, 90}, {120, 104}, {120, 96}, false},
  };
  for (const Case& C : Cases) {
    QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At(G, C.Press.x(), C.Press.y()));
    QTest::mouseMove(W, At(G, (C.Press.x() + C.Over.x()) / 2, (C.Press.y() + C.Over.y()) / 2));
    QTest::mouseMove(W, At(G, C.Over.x(), C.Over.y()));
    EXPECT_EQ(G->GridState(), C.Cols ? gsColMoving : gsRowMoving) << C.Name;
    QImage Img = ClientImage(G);
    EXPECT_EQ(Img.pixel(C.LineAt), Highlight) << C.Name;
    EXPECT_NE(Img.pixel(C.Beside), Highlight) << C.Name;
    // The dragged fixed cell's image is under the mouse, tinted by the highlight.
    const QColor Ghost(Img.pixel(C.Over));
    const QColor Fixed = ColorToQColor(clBtnFace);
    EXPECT_NE(Ghost.rgb(), Fixed.rgb()) << C.Name;
    EXPECT_GT(Ghost.blue(), Ghost.red()) << C.Name;
    QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At(G, C.Over.x(), C.Over.y()));
    EXPECT_EQ(G->GridState(), gsNormal) << C.Name;
    Img = ClientImage(G);
    EXPECT_NE(Img.pixel(C.LineAt), Highlight) << C.Name;  // gone after the drop
  }
  // The moves happened: column 1 went to 3 and back from 3 to 1, row 1 went to 4.
  EXPECT_EQ(G->Cells(1, 4), QStringLiteral("c1r1"));
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("c1r2"));
}

TEST_F(GridFixture, WheelMovesTheCurrentRowUnlessAHandlerTakesIt) {
  G->SetColCount(3);
  G->SetRowCount(30);
  struct Case { int Start, Delta, Want; };
  const Case Cases[] = {{5, -120, 6}, {5, 120, 4}, {5, -360, 8}, {1, 120, 1}, {29, -120, 29}, {5, -30, 6}};
  for (const Case& C : Cases) {
    G->SetRow(C.Start);
    G->DoMouseWheel(TShiftState{}, C.Delta, TPoint());
    EXPECT_EQ(G->Row(), C.Want) << C.Start << " " << C.Delta;
  }
  int Asked = 0;
  G->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& Handled) {
    ++Asked;
    Handled = true;
  };
  G->SetRow(5);
  EXPECT_TRUE(G->DoMouseWheel(TShiftState{}, -240, TPoint()));
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(G->Row(), 5);
}

TEST_F(GridFixture, SizingAColumnShowsTheBorderUnderTheMouse) {
  G->SetColCount(5);
  G->SetRowCount(5);
  G->SetOptions(G->Options() + goColSizing);
  F->Show();
  QWidget* W = G->Widget();
  const QRgb Dark = ColorToQColor(clWindowText).rgb();
  QTest::mousePress(W, Qt::LeftButton, Qt::NoModifier, At(G, 101, 5));
  QTest::mouseMove(W, At(G, 140, 5));
  EXPECT_EQ(G->GridState(), gsColSizing);
  QImage Img = ClientImage(G);
  EXPECT_EQ(Img.pixel(140, 60), Dark);
  EXPECT_NE(Img.pixel(101, 60), Dark);
  QTest::mouseRelease(W, Qt::LeftButton, Qt::NoModifier, At(G, 140, 5));
  Img = ClientImage(G);
  EXPECT_NE(Img.pixel(140, 60), Dark);
  EXPECT_EQ(G->ColWidths(1), 89);
}

// A grid that keeps a strip at the bottom of its client for a footer of its own.
class TFooterGrid : public TDrawGrid {
public:
  using TDrawGrid::TDrawGrid;
  TRect GetClientRect() const override {
    TRect R = TDrawGrid::GetClientRect();
    R.Bottom -= 30;
    return R;
  }
  void Paint() override {
    TDrawGrid::Paint();
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect(0, ClientHeight() - 30, ClientWidth(), ClientHeight()));
  }
};

TEST_F(GridFixture, ADescendantsClientRectLeavesItAStripToPaint) {
  auto* FG = new TFooterGrid(F);
  FG->SetParent(F);
  FG->SetScrollBars(ssNone);
  FG->SetBorderStyle(bsNone);
  FG->SetDefaultRowHeight(20);
  FG->SetBounds(0, 0, 300, 200);
  FG->SetRowCount(50);
  // 170 - 21 (fixed row) + 1 = 150 for rows of 21: 7 whole rows (8 with the full 200).
  EXPECT_EQ(FG->VisibleRowCount(), 7);
  FG->SetRow(20);
  EXPECT_EQ(FG->TopRow(), 20 - 7 + 1);
  F->Show();
  const QImage Img = FG->Widget()->grab().toImage();
  EXPECT_EQ(QColor(Img.pixel(100, 185)).rgb(), ColorToQColor(clRed).rgb());
  EXPECT_NE(QColor(Img.pixel(100, 165)).rgb(), ColorToQColor(clRed).rgb());
}

TEST_F(GridFixture, ScalingScalesWidthsAndHeights) {
  G->SetColCount(4);
  G->SetRowCount(4);
  G->SetColWidths(2, 70);
  G->SetColWidths(3, -1);
  G->SetRowHeights(1, 30);
  G->ChangeScale(144, 96);
  EXPECT_EQ(G->DefaultColWidth(), 75);
  EXPECT_EQ(G->DefaultRowHeight(), 30);
  struct Case { int Col, Width; };
  for (Case C : {Case{0, 75}, Case{2, 105}, Case{3, -1}}) EXPECT_EQ(G->ColWidths(C.Col), C.Width) << C.Col;
  EXPECT_EQ(G->RowHeights(1), 45);
  EXPECT_EQ(G->RowHeights(2), 30);
  EXPECT_EQ(G->Width(), 450);
}

}  // namespace
