// The grid's column-width modes: fitting the columns to the grid, to their data
// or to their titles, with the record scan measuring the data.
#include "vDBGrid.h"

#include "vdbtool.h"

#include <QFontMetrics>

// Clamps to the scaled minimum and/or maximum column width, as the flags choose.
int TvDBGrid::LimitColumnWidth(int W, bool ApplyMin, bool ApplyMax) const {
  const TOptionsAppearance* A = FOptionsEx2->Appearance();
  if (ApplyMin && W < ScaleValue(A->ColumnMinWidth())) W = ScaleValue(A->ColumnMinWidth());
  if (ApplyMax && W > ScaleValue(A->ColumnMaxWidth())) W = ScaleValue(A->ColumnMaxWidth());
  return W;
}

void TvDBGrid::ApplyColumnWidth(TColumn* Column, int W) {
  // An unchanged width raises no event.
  if (W == Column->Width()) return;
  // The event can refuse the change or replace the width through FGeneralEventRec.ParamValue.
  if (!FireGeneralEvent(vdbgrid::geSetColumnWidth, Column, nullptr, W, Column->Field())) return;
  W = FGeneralEventRec.ParamValue.AsInteger();
  // The raw column index is recorded before SetWidth runs.
  FColumnWidthSetIdx = DataToRawColumn(Column->Index());
  Column->SetWidth(W);
}


int TvDBGrid::GetTitleWidth(TColumn* Column) {
  TFont* Font = Column->Title()->Font();
  const String Caption = GetTitleText(Column);
  // Multi-line titles are estimated from the pieces at forced cut points. Example: W 120, 2 title
  // lines, 3 pieces and a widest piece of 50 give ((3 - 2) * 0.2 + 1) * 120 / 2 = 72, and max(72,
  // 54) = 72.
  int W = CellTextWidth(Caption, Font) + 4;
  if (W > ScaleValue(FOptionsEx2->Appearance()->ColumnMinWidth()) && FTitleLines >= 2) {
    String Rest = Caption, Piece;
    int Pieces = 0, Widest = 0;
    while (!Rest.isEmpty()) {
      // ForceOnly with width 0 cuts only at separators and case breaks; a rest with none becomes
      // one piece and ends the loop.
      SplitTitleLine(Rest, 0, true, Piece);
      ++Pieces;
      Widest = std::max(Widest, CellTextWidth(Piece, Font));
    }
    W = std::max(int(std::lround(((Pieces - FTitleLines) * 0.2 + 1) * W / FTitleLines)), Widest + 4);
  }
  TField* F = Column->Field();
  W += TitleButtonsWidth(F, true) + TitleImageWidth(F, true);
  // Room is added for the funnel and for the sort mark, each plus 6 px. The sort mark counts only
  // when some sorter or sort handler exists.
  if (CanShowFunnel(Column->Index()))
    W += GlobalGlyphs().FilterWidth(FScaleRatio) + 6;
  if (F && IsFilterableField(F) && (FSorter || OnChangeSort || OnChangeSortEx))
    W += GlobalGlyphs().SortWidth(FScaleRatio) + 6;
  return LimitColumnWidth(W, true, true);
}

int TvDBGrid::CellTextWidth(TColumn* Column) {
  TField* F = Column->Field();
  if (!F) return 0;
  String Text;
  // Only the current record is measured, plus 8 px. Memo content counts when memos show their
  // content; other fields give 0.
  if (IsFilterableField(F)) Text = F->DisplayText();
  else if (IsMemoField(F) && FOptionsEx2->Editors()->Memo() == obtContent) Text = F->AsString();
  return Text.isEmpty() ? 0 : QFontMetrics(Column->Font()->ToQFont()).horizontalAdvance(Text) + 8;
}

void TvDBGrid::SetOneColumnWidth(TColumnWidth Mode, TColumn* Column, int AdditionalSpace) {
  if (!Column) return;
  // W stays -1 for data modes on a closed dataset, so nothing is applied.
  int W = -1;
  switch (Mode) {
    case cwNone: W = Column->Width(); break;
    case cwDefaultWidth: W = Column->DefaultWidth(); break;
    case cwLabelWidth: W = GetTitleWidth(Column); break;
    case cwDataWidth:
    case cwDataLabelWidth: {
      if (!IsActive()) break;
      const int Title = Mode == cwDataLabelWidth ? GetTitleWidth(Column) : 0;
      CBScan_Int = 0;
      // The callback keeps the widest text over the scanned records, up to the configured record
      // limit.
      ScanAllRecords(nullptr, 1, [&](TObject*, TDataSet*, int) { CBScan_Int = std::max(CBScan_Int, CellTextWidth(Column)); },
                     false, true, FOptionsEx2->Appearance()->ColumnWidthMaxRecordsSearch());
      // Date columns are widened by one row height.
      if (Column->Field() && IsDate(Column->Field())) CBScan_Int += DefaultRowHeight();
      W = std::max(Title, CBScan_Int);
      break;
    }
    default: break;
  }
  if (W > 0) ApplyColumnWidth(Column, LimitColumnWidth(W, true, true) + AdditionalSpace);
}

void TvDBGrid::SetColumnWidth(TColumnWidth Mode, int AdditionalSpace) {
  // A guard against re-entry; the flag is cleared on the exception path too.
  if (isSettingColumnWidth || Mode == cwNone || Columns()->Count() == 0) return;
  isSettingColumnWidth = true;
  try {
    FitColumns(Mode, AdditionalSpace);
  } catch (...) {
    isSettingColumnWidth = false;
    throw;
  }
  isSettingColumnWidth = false;
}

void TvDBGrid::FitColumns(TColumnWidth Mode, int AdditionalSpace) {
  const int GridWidth = Width();
  // A grid not laid out yet (on a page never shown) has no width: no column is
  // cut to it and nothing is shared out of it.
  const bool HasWidth = GridWidth > 0;
  const bool ColLines = Options().Contains(dgColLines);
  int FixedSum = 0, VarSum = 0;
  std::vector<TColumn*> Var;
  for (int I = 0; I < Columns()->Count(); ++I) {
    TColumn* C = Columns()->Items(I);
    if (!C->Visible()) continue;
    // Columns wider than the grid are first cut to its width. Fixed columns count with their line;
    // the rest are shared out.
    if (HasWidth && C->Width() > GridWidth) C->SetWidth(GridWidth);
    if (IsFixedColumn(C->Field(), C->FieldName())) FixedSum += C->Width() + (ColLines ? 1 : 0);
    else {
      Var.push_back(C);
      VarSum += C->Width();
    }
  }
  const int VarCount = int(Var.size());
  if (VarCount == 0 || VarSum == 0) return;
  // Avail is the grid width less the scroll bar, 2 px, the indicator (its set width or 11), the
  // border (4 in 3D, else 2) and one line per variable column.
  int Avail = GridWidth - VScrollBarWidth() - 2;
  if (Options().Contains(dgIndicator)) Avail -= FFixedColText->FixedColWidth() ? FFixedColText->FixedColWidth() : 11;
  if (BorderStyle() == bsSingle) Avail -= Ctl3D() ? 4 : 2;
  if (ColLines) Avail -= VarCount;
  const int Min = ScaleValue(FOptionsEx2->Appearance()->ColumnMinWidth());
  switch (Mode) {
    case cwDefaultWidth:
    case cwLabelWidth:
      for (TColumn* C : Var) SetOneColumnWidth(Mode, C, AdditionalSpace);
      break;
    case cwSameWidth:
      if (!HasWidth) break;
      // Equal shares, limited only below, so the minimum width can push past Avail.
      for (TColumn* C : Var) ApplyColumnWidth(C, LimitColumnWidth((Avail - FixedSum) / VarCount, true, false));
      break;
    case cwAutoWidth: {
      if (!HasWidth) break;
      // Widths scale by Ratio. When shrinking would put any column under Min, only the part above
      // Min is scaled. Example: widths 380 and 20, space 200 and Min 20: 20 * 0.5 < 20 gives Base
      // 20 and Ratio 160 / 360. The results are 180 and 20. If Base covers everything, Ratio is 0
      // and every column gets Base.
      double Ratio = double(Avail - FixedSum) / VarSum;
      int Base = 0;
      if (Ratio < 1)
        for (TColumn* C : Var)
          if (int(C->Width() * Ratio) < Min) Base = Min;
      if (Base > 0)
        Ratio = VarCount * Base < VarSum ? double(Avail - VarCount * Base - FixedSum) / (VarSum - VarCount * Base) : 0;
      for (TColumn* C : Var) ApplyColumnWidth(C, LimitColumnWidth(int((C->Width() - Base) * Ratio) + Base, true, false));
      break;
    }
    case cwDataWidth:
    case cwDataLabelWidth:
    case cwHideEmptyCol: {
      if (!IsActive()) break;
      const int Count = Columns()->Count();
      // There is one slot per column, hidden ones included, indexed as in Columns().
      CBScan_IntArr.assign(size_t(Count), 0);
      if (Mode == cwDataLabelWidth)
        for (int I = 0; I < Count; ++I) CBScan_IntArr[size_t(I)] = GetTitleWidth(Columns()->Items(I));
      ScanAllRecords(nullptr, 1, [&](TObject*, TDataSet*, int) {
        for (int I = 0; I < Count; ++I)
          CBScan_IntArr[size_t(I)] = std::max(CBScan_IntArr[size_t(I)], CellTextWidth(Columns()->Items(I)));
      }, false, true, FOptionsEx2->Appearance()->ColumnWidthMaxRecordsSearch());
      for (int I = 0; I < Count; ++I) {
        TColumn* C = Columns()->Items(I);
        int W = CBScan_IntArr[size_t(I)];
        // This mode only hides columns whose text was empty in every scanned record.
        if (Mode == cwHideEmptyCol) {
          if (W == 0) C->SetVisible(false);
          continue;
        }
        // With more than 4 columns, each is capped at a quarter of the grid; an empty column still
        // gets 8 px.
        if (Count > 4 && HasWidth) W = std::min(W, GridWidth / 4);
        if (W == 0) W = 8;
        if (C->Field() && IsDate(C->Field())) W += DefaultRowHeight();
        if (!IsFixedColumn(C->Field(), C->FieldName())) ApplyColumnWidth(C, LimitColumnWidth(W, true, true) + AdditionalSpace);
      }
      break;
    }
    default: break;
  }
}

void TvDBGrid::SetColumnWidth(TColumnWidth Value) {
  SetColumnWidth(Value, 0);
  // One-off modes are not remembered: FColumnWidth becomes cwNone after the default, data and
  // data-and-label fits, and other modes stay set.
  FColumnWidth = Value == cwDefaultWidth || Value == cwDataWidth || Value == cwDataLabelWidth ? cwNone : Value;
}

void TvDBGrid::RestoreColumnsWidth(bool RestoreVisibility, bool RestorePosition) {
  // Stored entries are matched to columns by field name, ignoring case, first match only. The
  // entry's place in the stored list becomes the column index.
  for (size_t I = 0; I < FColumnStoredProps.size(); ++I) {
    const TColumnStoredProp& P = FColumnStoredProps[I];
    for (int K = 0; K < Columns()->Count(); ++K) {
      TColumn* C = Columns()->Items(K);
      if (C->FieldName().compare(P.FieldName, Qt::CaseInsensitive) != 0) continue;
      C->SetWidth(P.Width);
      if (RestoreVisibility) C->SetVisible(P.Visible);
      if (RestorePosition) C->SetIndex(int(I));
      break;
    }
  }
}
