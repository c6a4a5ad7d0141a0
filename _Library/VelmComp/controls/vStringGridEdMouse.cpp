// The typed string grid's mouse: presses, moves and releases over its cells,
// the range the mouse selects, right clicks, title auto-fit and the wheel.
#include "vStringGridEd.h"

#include "Hints.h"
#include "vImprovedComps_Edits.h"

#include <cstdlib>

bool TvStringGridEd::FixedCellClickable(const TGridCoord& Cell) const {
  if (Cell.X < 0 || Cell.Y < 0 || Cell.X >= ColCount() || Cell.Y >= RowCount()) return false;
  const bool InFixedCol = Cell.X < FixedCols(), InFixedRow = Cell.Y < FixedRows();
  const bool ColClick = Options().Contains(goFixedColClick), RowClick = Options().Contains(goFixedRowClick);
  if (InFixedCol && InFixedRow) return ColClick || RowClick;
  return (InFixedRow && ColClick) || (InFixedCol && RowClick);
}

bool TvStringGridEd::TitleBorderAutoFit(const TGridCoord& Cell, int X) {
  if (Cell.X < 0 || Cell.Y < 0 || Cell.Y >= FixedRows()) return false;
  const TRect R = CellRect(Cell.X, Cell.Y);
  int Edge = -1;
  if (std::abs(X - R.Left) <= 3) Edge = Cell.X - 1;
  else if (std::abs(X - R.Right) <= 3) Edge = Cell.X;
  // A hidden column has no border of its own: the one left of it is meant.
  while (Edge >= FixedCols() && ColWidths(Edge) < 0) --Edge;
  if (Edge < FixedCols()) return false;
  SetColumnAutoFit(Edge);
  return true;
}

void TvStringGridEd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FSorting) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  const TGridCoord Before{Col(), Row()};
  MDownCoord = Cell;
  MDownCellPoint = TPoint(X, Y);
  if (SelRangeStart.X < 0) SelRangeStart = SelRangeStop = Before;
  // Another cell: the editor closes (committing the editors over the cell).
  if (Cell != Before && EditorMode()) {
    CommitOwnEditors();
    FinishEditing();
  }
  const bool Data = IsDataCell(Cell.X, Cell.Y);
  const bool RangeOn = FOptionsEx.Contains(dgSelectRange);
  // The range follows a press on another data cell (Shift keeps its first corner).
  auto PressRange = [&] {
    if (!RangeOn || !Data || Cell == Before || FBlockClick) return;
    InvalidateRect(SelectedRange());
    if (!Shift.Contains(ssShift)) SelRangeStart = Cell;
    SelRangeStop = Cell;
    InvalidateRect(SelectedRange());
  };

  if (Button == mbRight) {
    // A data cell becomes current before any popup menu opens; a fixed cell
    // that takes clicks is clicked.
    if (Data && Cell != Before) {
      TStringGrid::MouseDown(mbLeft, Shift - ssDouble, X, Y);
      FGridState = gsNormal;
      PressRange();
    } else if (!Data && FixedCellClickable(Cell)) {
      FixedCellClick(Cell.X, Cell.Y);
    }
    TStringGrid::MouseDown(Button, Shift, X, Y);
    return;
  }

  TStringGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (Shift.Contains(ssDouble) && TitleBorderAutoFit(Cell, X)) {
    // The press began a sizing or a title click: the fitted width stays and
    // the click is blocked.
    FBlockClick = true;
    FGridState = gsNormal;
    return;
  }
  if (Data) {
    PressRange();
    if (FOptionsEx.Contains(dgDragCell)) BeginDrag(false);
    InvalidateCell(Cell.X, Cell.Y);  // a button cell shows pressed
    CellMouseAction(Button, Shift, X, Y);
  } else if (Cell.X < FixedCols() && Cell.Y < FixedRows() && FixedCellClickable(Cell)) {
    // The corner is clicked as the titles are (on release over it).
    InvalidateHotTrackCell();
    HotTrackCell() = {Cell, true, Button};
  }
}

void TvStringGridEd::MouseMove(TShiftState Shift, int X, int Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell != MMoveCoord) {
    if (MMoveCoord.X >= 0 && MMoveCoord.Y >= 0) InvalidateCell(MMoveCoord.X, MMoveCoord.Y);
    MMoveCoord = Cell;
    if (Cell.X >= 0 && Cell.Y >= 0) InvalidateCell(Cell.X, Cell.Y);
    // The hint follows the cell under the mouse.
    if (HintWindow()->Visible()) {
      HintWindow()->ReleaseHint();
      ShowControlHint(this, TPoint(X, Y));
    }
  }
  const TGridState S = GridState();
  if (S != gsNormal && S != gsSelecting && EditorMode()) {
    CommitOwnEditors();
    FinishEditing();
  }
  TStringGrid::MouseMove(Shift, X, Y);
  if (FOptionsEx.Contains(dgSelectRange) && Shift.Contains(ssLeft) && IsDataCell(MDownCoord.X, MDownCoord.Y) &&
      IsDataCell(Cell.X, Cell.Y) && Cell != SelRangeStop && !EditorMode()) {
    if (TvStringGridEdInplaceEdit* E = InplaceEditorEx(); E && E->PopupCalendar() && E->PopupCalendar()->IsShown()) return;
    InvalidateRect(SelectedRange());
    SelRangeStop = Cell;
    InvalidateRect(SelectedRange());
  }
}

void TvStringGridEd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FSorting) return;
  // (A row or column dragged to a new place collapsed the range as it moved.)
  TStringGrid::MouseUp(Button, Shift, X, Y);
  EndDrag(false);
  if (FBlockClick) CollapseRange();
  FBlockClick = false;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Button == mbLeft && Cell == MDownCoord && IsDataCell(Cell.X, Cell.Y)) {
    const bool Button_ = GetEditStyleEx(Cell.X, Cell.Y) == sgbButton;
    MDownCoord = TGridCoord{-1, -1};
    InvalidateCell(Cell.X, Cell.Y);
    if (Button_) ButtonCellClick();
  }
  MDownCoord = TGridCoord{-1, -1};
}

bool TvStringGridEd::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TvStringGridEdInplaceEdit* E = InplaceEditorEx();
      E && (E->ListVisible() || E->RichEditorVisible() || E->CustomEditorVisible()))
    return true;
  return TStringGrid::DoMouseWheel(Shift, WheelDelta, MousePos);
}
