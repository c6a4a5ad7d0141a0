// Mouse input of the data grid: what lies under the mouse, hot tracking of the
// fixed cells' buttons, link cells, one-click booleans, title buttons and
// sorting by title clicks, double-click actions, the wheel, the footer row and
// the filter panel.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "Forms.h"
#include "ShellSvc.h"
#include "vtool.h"

#include <QWidget>

namespace {

// The address a link cell opens: a value that already names its scheme
// (trimmed, any case) stays as it is, any other gets the line's prefix.
// Only http(s) and mailto addresses are handed on; empty means none.
String LinkAddress(const String& Value, TvLinkType Type) {
  const String Text = Value.trimmed();
  if (Text.isEmpty()) return String();
  auto Starts = [&](const char* P) { return Text.startsWith(QLatin1String(P), Qt::CaseInsensitive); };
  const bool Web = Starts("http://") || Starts("https://");
  String Address = Text;
  if (Type == ltHTTP && !Web) Address = QStringLiteral("http://") + Text;
  else if (Type == ltMailTo && !Starts("mailto:")) Address = QStringLiteral("mailto:") + Text;
  // The check is made on the built address, so any type other than ltHTTP is passed on only as a
  // mailto address.
  const bool Allowed = Type == ltHTTP ? (Address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                                         Address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                                      : Address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
  return Allowed ? Address : String();
}

}  // namespace

// ---- where the mouse is --------------------------------------------------------------------

TGridCoord TvDBGrid::MouseCoordEx(int X, int Y) {
  // The result's Y is -2 for the footer and -3 for the filter panel. Below the client area the
  // result is (-1, -1), and any other point gets the plain grid cell.
  const TPoint P(X, Y);
  if (FFooterRow && FFooterRow->FooterVisible()) {
    TRect R;
    FFooterRow->FooterRect(R);
    // The column is looked up one pixel inside the first visible row, because the footer's Y lies
    // in no grid row.
    if (R.Contains(P)) return TGridCoord{MouseCoord(X, CellRect(LeftCol(), TopRow()).Top + 1).X, -2};
  }
  TRect Panel;
  if (FOptionsEx2->Filters()->FilterPanel()) FOptionsEx2->Filters()->FilterPanelRect(Panel);
  if (!Panel.IsEmpty() && Panel.Contains(P)) {
    // X is 0 over the part of the panel under the indicator column and -1 elsewhere on the panel.
    const bool Fixed = IndicatorOffset() > 0 && X < Panel.Left + ColWidths(0);
    return TGridCoord{Fixed ? 0 : -1, -3};
  }
  if (Y >= GetClientRect().Bottom) return TGridCoord{-1, -1};
  return MouseCoord(X, Y);
}

// Tests run in a fixed order, so where areas overlap the first match wins. The order is: the line
// band above the title text, the filter text strip with its clear square, the funnel, the group
// collapse button, a merged cell, and last the title buttons.
TvDBGrid::TTitleArea TvDBGrid::TitleAreaAt(int ACol, const TPoint& P, int& BtnIndex, TField*& MergeField) {
  BtnIndex = -1;
  MergeField = nullptr;
  const int TitleRow = TitleRowIndex();
  if (TitleRow < 0 || ACol < IndicatorOffset()) return thaNone;
  const TRect Cell = CellRect(ACol, TitleRow);
  if (!Cell.Contains(P)) return thaNone;
  if (P.Y < Cell.Top + FTitleLineText->SumHeight) return thaLineBand;
  TColumn* Column = Columns()->Items(RawToDataColumn(ACol));
  if (IsInTextBar(Cell, P, true, Column)) {
    // The "x" square at the strip's right clears a typed text.
    const TRect R = GetTextBarRect(Cell, true);
    // Example: a strip 20 px high gives a 16 px square, so the clear area starts at R.Right - 18.
    // It counts only when a filter text is typed for the column's field.
    const int Square = std::max(0, R.Height() - 4);
    TField* F = Column->Field();
    const bool HasText = F && !FOptionsEx2->Filters()->EditValues()->Values(F->FieldName()).isEmpty();
    return HasText && P.X >= R.Right - 2 - Square ? thaTextStripClear : thaTextStrip;
  }
  if (IsInFunnelButton(Cell, P, Column)) return thaFunnel;
  if (IsInCollapseButton(Cell, P, ACol)) return thaGroupCollapse;
  if (IsInMergedCell(Cell, P, ACol)) {
    MergeField = Column->Field();
    return thaMergedCell;
  }
  if (TitleButtonAtPos(ACol, Cell, BtnIndex, P)) return thaButton;
  return thaNone;
}

bool TvDBGrid::IsInCornerFilterBtn(const TPoint& P) {
  // Needs the filter text bar, a title row and an indicator column.
  if (!FOptionsEx2->Filters()->TextBar() || TitleRowIndex() < 0 || IndicatorOffset() == 0) return false;
  return GetTextBarRect(CellRect(0, TitleRowIndex()), false).Contains(P);
}

// ---- mouse down ------------------------------------------------------------------------------

void TvDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // ShiftState is kept for the click handlers that run later from MouseUp.
  ShiftState = Shift;
  isPushing = false;
  MDownCoord = MouseCoordEx(X, Y);
  const TGridCoord Cell = MDownCoord;
  const bool Double = Shift.Contains(ssDouble);
  const TOptionsFixedCell* FC = FOptionsEx2->FixedCell();
  const bool Corner = Cell.X >= 0 && Cell.X < IndicatorOffset() && Cell.Y == TitleRowIndex() && Cell.Y >= 0;
  const bool Title = Cell.X >= IndicatorOffset() && Cell.Y >= 0 && Cell.Y < TitleOffset();
  const bool Indicator = Cell.X >= 0 && Cell.X < IndicatorOffset() && Cell.Y >= TitleOffset();

  // Clicks on the buttons and strips of the fixed cells only take the focus.
  bool Consumed = Corner && IsInCornerFilterBtn(TPoint(X, Y));
  // The column check keeps RawToDataColumn from reaching past the last column.
  if (!Consumed && Title && RawToDataColumn(Cell.X) < Columns()->Count()) {
    int Btn;
    TField* Merge;
    Consumed = TitleAreaAt(Cell.X, TPoint(X, Y), Btn, Merge) != thaNone;
  }
  // A press on such a button or strip only focuses the grid; the base MouseDown is skipped, so no
  // selection or sizing begins.
  if (Consumed) {
    if (CanFocus() && !IsActiveControl() && Widget()) Widget()->setFocus(Qt::MouseFocusReason);
    return;
  }

  TGridDrawInfo Fixed;
  TGridState S;
  int I, P, O;
  // S tells whether this press would start a column or row sizing, and the branches below act
  // differently only for gsNormal.
  CalcSizingState(X, Y, S, I, P, O, Fixed);
  if (IsActiveControl() && !Double && S == gsNormal && (Cell.X < 0 || Cell.Y < 0)) {
    // Outside every cell: the in-place text is posted, nothing else.
    if (EditorMode()) DataLink()->UpdateData();
  } else if (Double && Button == mbLeft && S == gsNormal && Cell.X >= IndicatorOffset() && Cell.Y >= TitleOffset()) {
    // The second press of a double click on a data cell: the first one moved
    // there and DblClick has acted (an editor it opened stays open).
    TCustomControl::MouseDown(Button, Shift, X, Y);
  } else {
    // All other presses, sizing ones included, get the grid's normal handling.
    TDBGrid::MouseDown(Button, Shift, X, Y);
  }

  if (Button == mbLeft && !Double) {
    // The press is remembered as a push on a button; MouseUp acts on it only when the release is
    // in the same cell.
    if ((Corner && FC->TitleExBtn()) || (Title && FC->TitleBtn())) isPushing = true;
    else if (Indicator && FC->FixedColBtn() && IsActive() && Cell.Y - TitleOffset() < DataLink()->RecordCount()) {
      isPushing = true;
      const TGridCoord Now = MouseCoord(X, Y);
      InvalidateHotTrackCell();
      // The pressed state keeps MouseMove from moving the hot-track cell until the release.
      HotTrackCell() = {Now, true, Button};
      InvalidateCell(Now.X, Now.Y);
    }
    // With DragToScrollData, a press that did not hit a button starts drag scrolling, which
    // MouseMove carries out.
    if (FOptionsEx2->Appearance()->DragToScrollData()) isDataScrolling = !isPushing;
  }

  // A double click on a title near a column edge fits the column left of it.
  if (Double && Title) {
    const TRect R = CellRect(Cell.X, Cell.Y);
    int Edge = -1;
    const bool RTL = BiDiMode() == bdRightToLeft;
    // Within 3 px of an edge counts as a hit. Example, left to right: a double click 2 px right of
    // column 4's left edge fits column 3. The loop moves left past hidden columns and stops before
    // the indicator column.
    if (std::abs(X - R.Left) <= 3) Edge = RTL ? Cell.X : Cell.X - 1;
    else if (std::abs(X - R.Right) <= 3) Edge = RTL ? Cell.X - 1 : Cell.X;
    for (; Edge >= IndicatorOffset(); --Edge) {
      TColumn* C = Columns()->Items(RawToDataColumn(Edge));
      if (!C->Showing()) continue;
      SetOneColumnWidth(FColumnWidthAfterDblClick, C, 0);
      // The press began a sizing; the width just set stays.
      FGridState = gsNormal;
      break;
    }
  }
}

// ---- mouse move ------------------------------------------------------------------------------

void TvDBGrid::MouseMove(TShiftState Shift, int X, int Y) {
  const TGridCoord New = MouseCoordEx(X, Y);
  const int OldRow = MMoveCoord.Y;
  const bool OldLink = isLink;
  const bool CellChanged = New != MMoveCoord;
  // Hover fields belong to one cell, so they are reset whenever the mouse enters another cell.
  if (CellChanged) {
    MMoveTitleBtnIndex = -1;
    MMoveTitleMergeCellField = nullptr;
    MMoveTitleExFilterBtn = MMoveFilterPanelFixBtn = false;
    MMoveFilterPanelBtnIndex = -1;
    isLink = false;
  }
  MMoveCoord = New;
  // While sizing or moving, only the base reacts and the hover state is not updated.
  if (GridState() != gsNormal && GridState() != gsSelecting) {
    TDBGrid::MouseMove(Shift, X, Y);
    return;
  }
  TDBGrid::MouseMove(Shift, X, Y);
  if (IsDesigning()) return;
  const TOptionsFixedCell* FC = FOptionsEx2->FixedCell();
  const TPoint Pt(X, Y);
  const bool Corner = New.X >= 0 && New.X < IndicatorOffset() && New.Y >= 0 && New.Y == TitleRowIndex();
  const bool Title = New.X >= IndicatorOffset() && New.Y >= 0 && New.Y < TitleOffset() &&
                     RawToDataColumn(New.X) < Columns()->Count();
  const bool Indicator = New.X >= 0 && New.X < IndicatorOffset() && New.Y >= TitleOffset() && IsActive() &&
                         New.Y - TitleOffset() < DataLink()->RecordCount();
  TTitleArea Area = thaNone;
  if (Corner) MMoveTitleExFilterBtn = IsInCornerFilterBtn(Pt);
  else if (Title && FC->TitleBtn()) {
    Area = TitleAreaAt(New.X, Pt, MMoveTitleBtnIndex, MMoveTitleMergeCellField);
    if (Area == thaLineBand) MMoveTitleBtnIndex = -1;
  }

  // Hot tracking of the fixed cells' buttons.
  TGridCoord Hot{-1, -1};
  if ((Title && FC->TitleBtn() && Area != thaLineBand && Area != thaMergedCell) || (Indicator && FC->FixedColBtn()) ||
      (Corner && FC->TitleExBtn()))
    Hot = TGridCoord{New.X, New.Y};
  // The hot-track cell does not follow the mouse while a button is held down, so the pressed
  // button keeps its look.
  if (!HotTrackCell().Pressed && Hot != HotTrackCell().Coord) {
    InvalidateHotTrackCell();
    HotTrackCell().Coord = Hot;
    HotTrackCell().Pressed = false;
    InvalidateHotTrackCell();
  }

  if (New.Y == -3) {
    MMoveFilterPanelFixBtn = New.X == 0;
    MMoveFilterPanelBtnIndex = -1;
    if (!MMoveFilterPanelFixBtn) {
      const int N = int(FOptionsEx2->Filters()->FilterPanelButtonIndexes().size());
      // Where button rectangles overlap, the last index containing the point wins.
      for (int I = 0; I < N; ++I)
        if (GetFilterPanelButtonRect(I).Contains(Pt)) MMoveFilterPanelBtnIndex = I;
    }
  }

  // Dragging moves the data by whole rows. Example: the mouse going down one row (New.Y = OldRow +
  // 1) calls MoveBy(-1).
  if (isDataScrolling && New.Y >= TitleOffset() && OldRow >= TitleOffset() && OldRow != New.Y && IsActive())
    DataSource()->DataSet()->MoveBy(OldRow - New.Y);

  // FMouseOverRow is the row under the mouse, or -1 for none. The old and new rows are repainted
  // only when it changes.
  if (FColorHotTrackRow != clNone) {
    const int R = New.Y >= TitleOffset() ? New.Y : -1;
    if (R != FMouseOverRow) {
      if (FMouseOverRow >= 0) RepaintRow(FMouseOverRow);
      FMouseOverRow = R;
      if (R >= 0) RepaintRow(R);
    }
  }

  // Links: the drawn link text (or the data image) of a link field's cell.
  isLink = false;
  // A link counts only over its drawn content, not the whole cell. The width is that of the data
  // image, or of the row's display text in the column font.
  if (New.X >= IndicatorOffset() && New.Y >= TitleOffset() && IsActive() && RawToDataColumn(New.X) < Columns()->Count() &&
      New.Y - TitleOffset() < DataLink()->RecordCount()) {
    TColumn* C = Columns()->Items(RawToDataColumn(New.X));
    TField* F = C->Field();
    if (F && Fields_GetLinkType(F->FieldName()) != ltNone) {
      const TRect R = CellRect(New.X, New.Y);
      int W;
      if (FDataImageList && IsDataImage(F)) W = FDataImageList->Width();
      else {
        const int Old = DataLink()->ActiveRecord();
        // The active record is switched to the row under the mouse only to read its text, then
        // switched back.
        DataLink()->SetActiveRecord(New.Y - TitleOffset());
        const String Text = F->DisplayText();
        DataLink()->SetActiveRecord(Old);
        Canvas()->Font()->Assign(C->Font());
        W = Canvas()->TextWidth(Text);
      }
      // Example: a right-aligned cell whose right edge is at 200, with text 40 px wide, gives Left
      // 158, so the link spans 158 to 197.
      int Left = R.Left + 2;
      if (FDataImageList && IsDataImage(F)) Left = R.Left + (R.Width() - W) / 2;
      else if (C->Alignment() == taRightJustify) Left = R.Right - 2 - W;
      else if (C->Alignment() == taCenter) Left = R.Left + (R.Width() - W) / 2;
      isLink = W > 0 && X >= Left && X < Left + W;
    }
  }
  // The cursor is changed only in gsNormal, and is reset only when the previous move was over a
  // link, so other cursors such as the sizing one are left alone.
  if (Widget() && GridState() == gsNormal) {
    if (isLink) Widget()->setCursor(Qt::PointingHandCursor);
    else if (OldLink) Widget()->unsetCursor();
  }
}

// ---- mouse up --------------------------------------------------------------------------------

void TvDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Drag scrolling and column moving end with any release.
  isDataScrolling = false;
  isColMoved = false;
  const TGridState State = GridState();
  MUpCoord = MouseCoordEx(X, Y);
  const TGridCoord Cell = MUpCoord;
  const TPoint Pt(X, Y);
  // Click actions happen only when the release is in the cell where the press was.
  const bool SameCell = Cell == MDownCoord;
  bool OpenFunnel = false;
  // The corner's filter-bar button and the panel's fixed button: a filtered
  // dataset loses all filters, an unfiltered one gets its filter text back.
  auto ToggleAllFilters = [this] {
    // Example: with a filter active, every filter is reset. With none active but a non-blank
    // Filter text on the dataset, that text is switched on.
    if (IsFiltered()) ResetFilter();
    else if (IsActive() && !DataSource()->DataSet()->Filter().trimmed().isEmpty()) {
      DataSource()->DataSet()->SetFiltered(true);
      FilterChangedNotification();
    }
  };

  // No click action follows a double click or the end of a sizing, and only the left button
  // counts.
  if (!isDblClick && State != gsColSizing && State != gsRowSizing && SameCell && Button == mbLeft) {
    const bool Corner = Cell.X >= 0 && Cell.X < IndicatorOffset() && Cell.Y >= 0 && Cell.Y == TitleRowIndex();
    const bool Title = Cell.X >= IndicatorOffset() && Cell.Y >= 0 && Cell.Y < TitleOffset() &&
                       RawToDataColumn(Cell.X) < Columns()->Count();
    if (Corner && IsInCornerFilterBtn(Pt)) {
      ToggleAllFilters();
    } else if (Title) {
      TColumn* C = Columns()->Items(RawToDataColumn(Cell.X));
      int Btn;
      TField* Merge;
      switch (TitleAreaAt(Cell.X, Pt, Btn, Merge)) {
        case thaTextStripClear: DoSetTextFilter(C->Field(), String()); break;
        case thaTextStrip: ShowTextFilter(C); break;
        case thaFunnel:
          // A second click on the same column's funnel while its dialog shows hides the dialog.
          // Otherwise the dialog opens after the base MouseUp.
          if (FFilterDlg && FFilterDlg->Visible() && FFilterDlgLastColIdx == Cell.X) FFilterDlg->Hide();
          else OpenFunnel = true;
          break;
        case thaGroupCollapse:
          if (IsFieldGroupMasterExpanded(C->Field())) CollapseGroup(C->Field());
          else ExpandGroup(C->Field());
          break;
        case thaMergedCell:
          if (OnTitleMergedCellClick) OnTitleMergedCellClick(this, Cell.X, C);
          break;
        case thaButton:
          if (Btn >= 0 && OnTitleButtonClick)
            OnTitleButtonClick(this, IsDatasetLinked() ? DataSource()->DataSet() : nullptr, C, C->Field(), Btn);
          break;
        default: break;
      }
    } else if (Cell.Y == -2) {
      const int DataCol = RawToDataColumn(Cell.X);
      // Outside the columns the footer handler gets a null column.
      TColumn* C = Cell.X >= 0 && DataCol >= 0 && DataCol < Columns()->Count() ? Columns()->Items(DataCol) : nullptr;
      if (OnFooterCellClick) OnFooterCellClick(this, Cell.X, C);
    } else if (Cell.Y == -3) {
      if (Cell.X == 0) {
        ToggleAllFilters();
      } else if (GetFilterPanelComboRect().Contains(Pt)) {
        ShowFilterPanelCombo(GetFilterPanelComboRect());
      } else {
        const int N = int(FOptionsEx2->Filters()->FilterPanelButtonIndexes().size());
        for (int I = 0; I < N; ++I)
          if (GetFilterPanelButtonRect(I).Contains(Pt)) DoFilterPanelButtonClick(I);
      }
    }
  }

  // After sizing a column: a first column wider than the client area follows
  // the mouse (X is a client coordinate, the grid's own place plays no part).
  const int Ind = IndicatorOffset() > 0 ? ColWidths(0) : 0;
  TColumn* First = Columns()->Count() > 0 ? Columns()->Items(0) : nullptr;
  const bool FirstTooWide = State == gsColSizing && First && First->Showing() && First->Width() + Ind > ClientWidth();

  TDBGrid::MouseUp(Button, Shift, X, Y);

  // Example: a release at X 300 with a 12 px indicator makes the first column 288 px wide; it
  // never gets narrower than 16 px.
  if (FirstTooWide) First->SetWidth(std::max(16, X - Ind));

  // A release that did not open the funnel forgets the column, so the hide toggle above works only
  // on the very next click.
  if (OpenFunnel) DoShowFunnelFilter(Cell.X);
  else FFilterDlgLastColIdx = -1;

  // The push from MouseDown becomes a click only when the release is in the same indicator cell.
  // The corner cell calls TitleExClick, and a data row calls FixColClick.
  if (isPushing) {
    isPushing = false;
    if (SameCell && Cell.X >= 0 && Cell.X < IndicatorOffset()) {
      if (Cell.Y >= 0 && Cell.Y == TitleRowIndex()) TitleExClick();
      else if (Cell.Y >= TitleOffset() && IsActive()) FixColClick();
    }
  }
  // Cleared only here, so DblClick's flag blocks exactly the click actions of the release that
  // follows it.
  isDblClick = false;
}

// ---- clicks ----------------------------------------------------------------------------------

void TvDBGrid::TitleExClick() {
  // An assigned OnTitleExClick replaces the record-count hint.
  if (OnTitleExClick) {
    OnTitleExClick(this);
    return;
  }
  // The corner's hint with the record count shows at once.
  ShowHintRecCount = true;
  if (Application) {
    // The old pause is kept in oldHintPause and the pause is set to 0. A MouseMove at the current
    // cursor position then brings the hint up.
    oldHintPause = Application->HintPause();
    Application->SetHintPause(0);
  }
  const TPoint P = ScreenToClient(GetMouseCursorPos());
  MouseMove(ShiftState, P.X, P.Y);
}

void TvDBGrid::CellClick(TColumn* Column) {
  TDBGrid::CellClick(Column);
  TField* F = Column ? Column->Field() : nullptr;
  if (!F || !IsActive()) return;
  // isLink comes from the last MouseMove, so a link opens only when the click was on the drawn
  // link text.
  if (isLink) {
    const TvLinkType Type = Fields_GetLinkType(F->FieldName());
    if (Type == ltUserDefined) {
      if (OnLinkClick) OnLinkClick(this, F->DataSet(), Column, F, F->Value());
    } else if (Type == ltHTTP || Type == ltMailTo) {
      // Only http(s) and mailto addresses are opened. A failing open is shown, not passed on.
      const String Address = LinkAddress(F->AsString(), Type);
      if (!Address.isEmpty()) {
        try {
          ShellOpen(Address);
        } catch (const Exception& E) {
          if (Application) Application->ShowException(E);
        }
      }
    }
  }
  // One-click booleans toggle only in data rows.
  if (FOptionsEx2->Editors()->BoolOneClickChange() && MUpCoord.Y >= TitleOffset() && IsBool(F))
    ToggleBoolCell(false, false);
}

void TvDBGrid::TitleClick(TColumn* Column) {
  TDBGrid::TitleClick(Column);
  // Sorting needs all of these: the press began on the title as a push, the column was not moved,
  // and the press and release were in the same cell.
  if (!isPushing || isColMoved || MUpCoord != MDownCoord) return;
  isColMoved = false;
  if (!IsActive() || !Column) return;
  const String Name = Column->FieldName().toUpper();
  if (Name.isEmpty()) return;
  const bool InSort = PosInSortField(Name) > 0;
  const bool Shift = ShiftState.Contains(ssShift);
  String Names = Name;
  if (Shift) {
    // Example: with the sort "A", a Shift click on B gives "A,B", while a plain click gives just
    // "B". A field already in the sort is not added twice.
    Names = SortFieldName();
    if (!InSort) Names = Names.isEmpty() ? Name : Names + u',' + Name;
  }
  if (!FSorter && !OnChangeSortEx) {
    // Without a sorter or OnChangeSortEx, one direction serves all fields. Clicking a sorted field
    // flips it, and clicking any other field keeps it.
    ChangeSort(Names, InSort ? !SortDesc() : SortDesc());
    return;
  }
  const QStringList Dirs = (InSort ? ToggledSortDirections(Name) : SortDirections()).split(u',');
  // Ctrl removes the clicked field when it is already in the sort; without Shift that empties the
  // sort.
  const String Remove = InSort && ShiftState.Contains(ssCtrl) ? Name : String();
  // The names and directions again, pair by pair: the n-th name with the n-th direction.
  QStringList NewNames, NewDirs;
  const QStringList Parts = Names.split(u',');
  // Example: names "A,B" with directions "D" give A descending and B ascending, since any
  // direction other than "D" counts as ascending. An empty name ends the list.
  for (int I = 0; I < Parts.size(); ++I) {
    const String N = Parts[I].trimmed();
    if (N.isEmpty()) break;
    if (!Remove.isEmpty() && N.compare(Remove, Qt::CaseInsensitive) == 0) continue;
    NewNames << N;
    NewDirs << (I < Dirs.size() && Dirs[I].trimmed() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A"));
  }
  ChangeSortEx(NewNames.join(u','), NewDirs.join(u','));
}

void TvDBGrid::DblClick() {
  if (!IsActive() || FOptionsEx2->Editors()->NotProcDblClick()) {
    TDBGrid::DblClick();
    return;
  }
  // The flag makes the next MouseUp skip its click actions. The double click then acts by field
  // kind: a boolean toggles unless one-click toggling is on, a graphic or memo opens its viewer,
  // and anything else opens the editor or its drop-down.
  isDblClick = true;
  const TGridCoord Cell = MDownCoord;
  // A double click on the title rows does nothing here, not even the base handler.
  if (Cell.Y >= 0 && Cell.Y < TitleOffset()) return;
  const bool DataCell = Cell.X >= IndicatorOffset() && Cell.Y >= TitleOffset();
  TOptionsEditors* Ed = FOptionsEx2->Editors();
  TColumn* Column = nullptr;
  if (DataCell && SelectedIndex() >= 0 && SelectedIndex() < Columns()->Count()) Column = Columns()->Items(SelectedIndex());
  TField* F = Column ? Column->Field() : nullptr;
  if (F) {
    if (!Ed->BoolOneClickChange() && IsBool(F) && ToggleBoolCell(false, false)) return;
    if (IsGraphic(F)) {
      if (!Ed->NotProcGraphicDblClick()) {
        ShowGraphic(F);
        return;
      }
    } else if (IsMemoGlyph(F) || (TextAsMemoSize() > 0 && F->AsString().size() > TextAsMemoSize())) {
      if (!Ed->NotProcMemoDblClick()) {
        ShowMemo(F);
        return;
      }
    }
  }
  TDBGrid::DblClick();
  // Ellipsis and drop-down columns get their button or list, and other editable columns get the
  // plain editor.
  if (Column && !IsReadOnlyColumn(Column) && !DoDropDownOrEllipsis()) ShowEditor();
}

bool TvDBGrid::DoDropDownOrEllipsis() {
  if (!IsActive() || SelectedIndex() < 0 || SelectedIndex() >= Columns()->Count()) return false;
  TColumn* C = Columns()->Items(SelectedIndex());
  TField* F = C->Field();
  // An ellipsis column opens the editor and then presses its button.
  if (C->ButtonStyle() == cbsEllipsis) {
    ShowEditor();
    EditButtonClick();
    return true;
  }
  const bool Lookup = F && F->FieldKind() == fkLookup;
  // Auto buttons drop down only for a pick list or a lookup field, and only when the cell can be
  // edited.
  if (C->ButtonStyle() != cbsAuto || !(C->HasPickList() || Lookup)) return false;
  if (!CanEditCurrentCell()) return false;
  ShowEditor();
  if (auto* Ed = dynamic_cast<TInplaceEditList*>(InplaceEditor())) Ed->DropDown();
  return true;
}

// ---- wheel and leaving -----------------------------------------------------------------------

bool TvDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomForm* Form = GetParentForm(this)) {
    // The wheel is swallowed (true) while the form is not active.
    if (!Form->Active()) return true;
  }
  if (auto* Ed = dynamic_cast<TInplaceEditList*>(InplaceEditor()); Ed && Ed->ListVisible()) {
    Word Key = 0;
    int Delta = WheelDelta;
    // With an open drop-down list, the wheel moves in the list and the grid does not scroll. Each
    // arrow key that WheelDeltaToArrowKey yields from the delta goes to the editor.
    while (WheelDeltaToArrowKey(Delta, Key)) {
      // A copy, since KeyDown may change its key.
      Word K = Key;
      Ed->KeyDown(K, TShiftState());
    }
    return true;
  }
  return TDBGrid::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// Leaving the grid resets the cursor, the link and the hot row. The hot-track cell stays while a
// button is pressed.
void TvDBGrid::CMMouseLeave() {
  if (Widget()) Widget()->unsetCursor();
  isLink = false;
  if (FMouseOverRow >= 0) {
    const int R = FMouseOverRow;
    FMouseOverRow = -1;
    RepaintRow(R);
  }
  if (!HotTrackCell().Pressed) {
    InvalidateHotTrackCell();
    HotTrackCell().Coord = TGridCoord{-1, -1};
  }
  // (-1, -1) makes the next MouseMove count as entering a new cell.
  MMoveCoord = TGridCoord{-1, -1};
  TDBGrid::CMMouseLeave();
}
