// The look of the grid's data cells: font and background from the rules, the
// application's events and the row colours (odd, active, hot-tracked rows,
// read-only, required and link fields, a filtered dataset), the fill, the
// focus frame and the cell lines; and the grid's small paint overrides.
#include "vDBGrid.h"

#include "GraphUtil.h"
#include "VelmCompGlobalCfg.h"
#include "vpictool.h"
#include "vtool.h"

// Builds the cell's look in order: the font and background, then the base call, the fill, the
// content, the focus frame and the end event. Rect is used for all painting. R is a copy of Rect
// that is adjusted for the lines and passed only to OnDrawColumnCellEnd.
void TvDBGrid::DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
  TCanvas* C = Canvas();
  TOptionsAppearance* A = FOptionsEx2->Appearance();
  TOptionsFixedCell* FC = FOptionsEx2->FixedCell();
  const TvDBGridCfg& Cfg = VelmCompConfig().vDBGridCfg;
  const bool ColLines = Options().Contains(dgColLines), RowLines = Options().Contains(dgRowLines);
  TField* Field = Column->Field();

  // 1. Without column lines, each hidden column that follows takes one pixel.
  TRect R = Rect;
  // The loop stops at the first showing column. For example, with DataCol 2, columns 3 and 4
  // hidden and column 5 showing, R.Right moves in by 2.
  if (!ColLines)
    for (int I = DataCol + 1; I < Columns()->Count() && !Columns()->Items(I)->Showing(); ++I) --R.Right;
  // 2.-4. Column colour and font; frozen columns their own.
  TColor Bg = Column->Color();
  // The column's own font colour is taken only when ColumnFontStyleColor is off and the column has
  // a font assigned.
  if (!A->ColumnFontStyleColor() && Column->AssignedValues().Contains(cvFont)) C->Font()->SetColor(Column->Font()->Color());
  // DataCol counts data columns without the indicator. With FixedCols 2, data columns 0 and 1 are
  // frozen.
  const bool Frozen = DataCol < FC->FixedCols();
  if (Frozen) {
    // This grows R by one pixel on each side, so the end event covers the grid lines around a
    // fixed frozen cell. Rect itself is unchanged.
    if (State.Contains(gdFixed) && ColLines && RowLines) R = TRect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
    if (FC->FixedColParentFont()) {
      C->Font()->Assign(Column->Font());
      // The column font's colour is passed through StyledGridItemTextColor together with the
      // hot-track and pressed states.
      C->Font()->SetColor(StyledGridItemTextColor(Column->Font()->Color(), true, State.Contains(gdHotTrack),
                                                  State.Contains(gdPressed)));
    } else {
      C->Font()->Assign(FC->FixedColFont());
    }
    // A FixedColColor of clNone keeps the column's own colour.
    if (FC->FixedColColor() != clNone) Bg = FC->FixedColColor();
  }
  // 5.-8. The rules and events; a cell coloured clHighlight is highlighted.
  const TColor F0 = C->Font()->Color();
  bool Hl = HighlightCell(DataCol, 0, String(), State);
  vdbgrid::TDataImageDef DataImageDef;
  // The code after this call reads Bg and DataImageDef as GetCellParams leaves them. The image
  // definition is only used by DrawColumnCellContent.
  GetCellParams(Field, C->Font(), Bg, DataImageDef, isActiveRow, Hl);
  if (Bg == clHighlight) Hl = true;
  // SkipCellHighlight wins over every other source of Hl, including a clHighlight background.
  if (A->SkipCellHighlight()) Hl = false;
  // 9.-10. Row colours.
  C->Brush()->SetColor(Bg);
  TColor Gradient = clNone;
  if (IsActive()) {
    TDataSet* DS = DataSource()->DataSet();
    const bool Link = IsLink(Field);
    const bool Editing = DataLink()->Editing();
    // The odd-row colour applies only on even RecNo values (2, 4, ...), when the brush still has
    // the column colour (no rule changed it), and not when PreferColumnColor keeps a column colour
    // that differs from the grid's Color.
    if (A->DrawColoredRow() && !Hl && DS->RecNo() % 2 == 0 && C->Brush()->Color() == Column->Color() &&
        !(A->PreferColumnColor() && Column->Color() != Color()))
      C->Brush()->SetColor(FColorOddRow);
    // The read-only font colour is never used on link fields and only on the active row. With
    // FontColorReadOnly_EditingOnly set, it also needs the dataset to be editing.
    if (!Link && isActiveRow && (!Cfg.FontColorReadOnly_EditingOnly || Editing) && FFontColorReadOnly != clNone &&
        (Column->ReadOnly() || (Field && Field->ReadOnly())))
      C->Font()->SetColor(FFontColorReadOnly);
    if (Link) {
      C->Font()->SetStyle(C->Font()->Style() + fsUnderline);
      if (!Hl && FFontColorLink != clNone) C->Font()->SetColor(FFontColorLink);
    }
    // A solid active-row brush is used only when Bg is still the column colour and no gradient is
    // asked for. Otherwise the colour becomes the gradient's end colour, painted at step 12, and
    // the brush keeps Bg.
    if (isActiveRow && !Hl && FColorActiveRow != clNone) {
      if (Column->Color() == Bg && !A->ActiveRowGradient()) C->Brush()->SetColor(FColorActiveRow);
      else Gradient = FColorActiveRow;
    }
    // This runs after the active-row colour, so on the active row a required field's colour
    // replaces it.
    if (isActiveRow && !Hl && (!Cfg.ColorRequiredField_EditingOnly || Editing) && FColorRequiredField != clNone &&
        Column->Color() == Bg && Field && Field->Required())
      C->Brush()->SetColor(FColorRequiredField);
    // Hot-track is the last brush colour set, so it wins over the odd, active and required
    // colours. A highlighted cell still takes its background from DrawCellHighlight.
    if (isHotTrackRow && FColorHotTrackRow != clNone) C->Brush()->SetColor(FColorHotTrackRow);
    if (IsFiltered()) {
      // When the dataset is not filtered but filtered field names remain, those names are cleared
      // here.
      if (C->Font()->Color() == F0 && !Hl && FFontColorFiltered != clNone) C->Font()->SetColor(FFontColorFiltered);
    } else if (!FFilteredFieldNames.isEmpty()) {
      SetFilteredFieldNames(String());
    }
  }
  // 11. The platform's event sees the final font and brush.
  TDBGrid::DrawColumnCell(Rect, DataCol, Column, State);
  // 12. Background.
  if (Hl) {
    DrawCellHighlight(Rect, State, Col(), this->Row());
  } else if (OnDrawCellBackground) {
    OnDrawCellBackground(this, Col(), this->Row(), Rect, State);
  } else if (Gradient == clNone) {
    C->Brush()->SetStyle(bsSolid);
    C->FillRect(Rect);
  } else {
    // The vertical gradient runs from a shadow of the brush colour, darkened by
    // ActiveRowOriginalColorShadowLuminance, to the active-row colour.
    C->GradientFill(Rect, GetShadowColor(C->Brush()->Color(), A->ActiveRowOriginalColorShadowLuminance), Gradient,
                    gdVertical);
  }
  // 13. Content.
  C->Brush()->SetStyle(bsClear);
  if (IsActive()) DrawColumnCellContent(Rect, Column, State, DataImageDef);
  C->Brush()->SetStyle(bsSolid);
  // 14. Focus.
  if (isActiveRow && A->DrawRowFocus()) {
    if (OnDrawActiveRowFocus) OnDrawActiveRowFocus(this, Rect, DataCol, Column, State);
    else DrawFocusFrame(C, Rect);
  } else if (State.Contains(gdSelected) && !Options().Contains(dgRowSelect) && !IsDesigning() &&
             !A->SkipCellHighlight() && (Options().Contains(dgAlwaysShowSelection) || Focused())) {
    TCustomForm* Form = GetParentForm(this);
    if (Form && Form->ActiveControl() == this) DrawFocusFrame(C, Rect);
  }
  // 15.-16. The data lines follow in Paint, over the platform's grid lines
  // (each cell is clipped to its rectangle); the end event.
  if (!ColLines) --R.Right;
  if (!RowLines) --R.Bottom;
  if (OnDrawColumnCellEnd) OnDrawColumnCellEnd(this, R, DataCol, Column, State);
}

// Draws the cell's bottom and right edges. Frozen cells use the title column-line look. The bottom
// edge of a frozen cell uses the title row-line look only with DataRowInFixedColsAsTitle. The data
// colours gate each line, and the lambda skips clNone. The pen is restored at the end.
void TvDBGrid::DrawDataCellLines(const TRect& Rect, bool Frozen) {
  TCanvas* C = Canvas();
  TOptionsAppearance* A = FOptionsEx2->Appearance();
  const bool AsTitle = Frozen && A->DataRowInFixedColsAsTitle();
  const TColor OldColor = C->Pen()->Color();
  const TPenStyle OldStyle = C->Pen()->Style();
  auto Line = [C](TColor Color, TPenStyle Style, int X1, int Y1, int X2, int Y2) {
    if (Color == clNone) return;
    C->Pen()->SetColor(Color);
    C->Pen()->SetStyle(Style);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  if (Options().Contains(dgRowLines) && A->DataRowLineColor() != clNone)
    Line(AsTitle ? A->TitleRowLineColor() : A->DataRowLineColor(),
         AsTitle ? A->TitleRowLineStyle() : A->DataRowLineStyle(), Rect.Left, Rect.Bottom, Rect.Right, Rect.Bottom);
  if (Options().Contains(dgColLines) && A->DataColLineColor() != clNone)
    Line(Frozen ? A->TitleColLineColor() : A->DataColLineColor(),
         Frozen ? A->TitleColLineStyle() : A->DataColLineStyle(), Rect.Right, Rect.Top, Rect.Right, Rect.Bottom);
  C->Pen()->SetColor(OldColor);
  C->Pen()->SetStyle(OldStyle);
}

// With HighlightMultiselect, a cell is highlighted when the base grid says so or the current
// record is selected. IsRecordSelected with Current true ignores DataRow.
bool TvDBGrid::HighlightCell(int DataCol, int DataRow, const String& Value, TGridDrawState AState) {
  if (FOptionsEx2->Appearance()->HighlightMultiselect())
    return TDBGrid::HighlightCell(DataCol, DataRow, Value, AState) || IsRecordSelected(true, DataRow);
  // Otherwise the cell must be selected and shown (always, or while focused). During an update
  // lock only row-select mode highlights.
  return AState.Contains(gdSelected) && (Options().Contains(dgAlwaysShowSelection) || Focused()) &&
         (UpdateLock() == 0 || Options().Contains(dgRowSelect));
}

bool TvDBGrid::SelectCell(int ACol, int ARow) {
  const bool Result = TDBGrid::SelectCell(ACol, ARow);
  // The base call still runs first, but frozen columns can't be selected. With indicator offset 1
  // and FixedCols 2, raw columns 1 and 2 are refused and raw column 3 is allowed.
  if (ACol - IndicatorOffset() < FOptionsEx2->FixedCell()->FixedCols()) return false;
  return Result;
}

void TvDBGrid::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow) {
  TDBGrid::DrawCellBackground(ARect, AColor, AState, ACol, ARow);
  // Here the event runs after the base fill. In DrawColumnCell it replaces the fill.
  if (OnDrawCellBackground) OnDrawCellBackground(this, ACol, ARow, ARect, AState);
}

void TvDBGrid::Paint() {
  // The summaries of the rules' formulas before any row is painted.
  FCellParamsCondList->PrepareSummaries();
  // The painting flag stays true only during the base paint. It is cleared again on an exception
  // before rethrowing.
  FCellParamsCondList->SetPainting(true);
  try {
    TDBGrid::Paint();
  } catch (...) {
    FCellParamsCondList->SetPainting(false);
    throw;
  }
  FCellParamsCondList->SetPainting(false);
  // The footer and the panel lie below the cells, in the strip GetClientRect keeps.
  PaintFooterRow();
  PaintFilterPanel();
  const int FixedData = FOptionsEx2->FixedCell()->FixedCols();
  TOptionsAppearance* A = FOptionsEx2->Appearance();
  if (IsActive() && ((Options().Contains(dgRowLines) && A->DataRowLineColor() != clNone) ||
                     (Options().Contains(dgColLines) && A->DataColLineColor() != clNone))) {
    // Only rows that hold records get lines. With RowCount 20, TitleOffset 1 and 5 records, rows 1
    // to 5 are drawn.
    const int Rows = std::min(RowCount(), TitleOffset() + DataLink()->RecordCount());
    for (int R = TitleOffset(); R < Rows; ++R)
      for (int C = IndicatorOffset(); C < ColCount(); ++C) {
        const TRect Cell = CellRect(C, R);
        // Cells with an empty rectangle are skipped.
        if (Cell.Width() > 0 && Cell.Height() > 0) DrawDataCellLines(Cell, C - IndicatorOffset() < FixedData);
      }
  }
  // When the editor can show, the current cell is repainted in the grid's Color, shrunk by one
  // pixel per line kind, and its lines are drawn again.
  if (CanEditShow()) {
    TRect R = CellRect(Col(), this->Row());
    if (Options().Contains(dgColLines)) --R.Right;
    if (Options().Contains(dgRowLines)) --R.Bottom;
    Canvas()->Brush()->SetColor(Color());
    DrawCellBackground(R, Color(), TGridDrawState(), Col(), this->Row());
    DrawDataCellLines(R, Col() - IndicatorOffset() < FixedData);
  }
}

void TvDBGrid::DrawBMPInCell(const TRect& Rect, TBitmap* Bmp) { DrawBitmapCentered(Canvas(), Rect, Bmp); }

