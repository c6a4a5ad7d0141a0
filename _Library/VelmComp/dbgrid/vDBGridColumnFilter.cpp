// Column filters of the data grid: the filter texts per field, joined into the
// dataset's filter, and the drop-down of a column's values.
#include "vDBGrid.h"
#include "vDBGridFilterForms.h"
#include "vDBGridOptions.h"

#include "vdbtool.h"
#include "vdlg.h"

#include <algorithm>

bool TvDBGrid::SetFilterForField(TField* Fld, const String& Filter, bool MultiFieldFilter, bool SetFilter,
                                 bool ShowError) {
  return DoSetFilterForField(Fld, Filter, MultiFieldFilter, SetFilter, ShowError);
}

bool TvDBGrid::DoSetFilterForField(TField* Fld, const String& Filter, bool MultiFieldFilter, bool SetFilter,
                                   bool ShowError) {
  if (!Fld) return false;
  const TColumnStoredProps Saved = FColumnFilters;
  const String Text = Filter.trimmed();
  const String Name = Fld->FieldName();
  auto It = std::find_if(FColumnFilters.begin(), FColumnFilters.end(),
                         [&](const TColumnStoredProp& P) { return P.FieldName.compare(Name, Qt::CaseInsensitive) == 0; });
  if (Text.isEmpty()) {
    if (It != FColumnFilters.end()) FColumnFilters.erase(It);
  } else if (It != FColumnFilters.end()) {
    It->FilterString = Text;
  } else {
    TColumnStoredProp P;
    P.FieldName = Name;
    P.FilterString = Text;
    FColumnFilters.push_back(P);
  }
  if (!MultiFieldFilter)
    FColumnFilters.erase(std::remove_if(FColumnFilters.begin(), FColumnFilters.end(),
                                        [&](const TColumnStoredProp& P) {
                                          return P.FieldName.compare(Name, Qt::CaseInsensitive) != 0;
                                        }),
                         FColumnFilters.end());
  bool Result = true;
  TDataSet* DS = Fld->DataSet();
  if (SetFilter && DS) {
    QStringList Parts;
    for (const TColumnStoredProp& P : FColumnFilters) Parts << u'(' + P.FilterString + u')';
    const bool Ado = DS->ClassName().contains(QLatin1String("ADO"));
    Result = ApplyDataSetFilter(DS, Parts.join(QStringLiteral(" AND ")), ShowError && !(Ado && MultiFieldFilter));
    if (!Result && Ado && MultiFieldFilter) {
      FColumnFilters = Saved;
      if (!ShowError) return false;
      DlgWarning(QStringLiteral("ADO dataset does not support multi-field filter. Simple field filter is used."));
      if (auto* F = dynamic_cast<TvDBGridFilterForm*>(FFilterDlg)) F->chAnd->SetChecked(false);
      return DoSetFilterForField(Fld, Filter, false, SetFilter, ShowError);
    }
    if (!Result) FColumnFilters = Saved;
  }
  FFilterDlgLastColIdx = -1;
  Invalidate();
  if (SetFilter) DoFilterChanged();
  return Result;
}

void TvDBGrid::DoShowFunnelFilter(int Col) {
  if (!IsActive()) return;
  const int DataCol = RawToDataColumn(Col);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return;
  TColumn* C = Columns()->Items(DataCol);
  FFilterDlgLastColIdx = Col;
  if (!FFilterDlg) FFilterDlg = new TvDBGridFilterForm(this);
  auto* F = static_cast<TvDBGridFilterForm*>(FFilterDlg);
  F->SetBiDiMode(BiDiMode());
  TRect Cell = CellRect(Col, 0);
  const TPoint TopLeft = ClientToScreen(TPoint(Cell.Left, Cell.Bottom));
  const TPoint GridRight = ClientToScreen(TPoint(ClientWidth(), 0));
  const int W = std::max(Cell.Right - Cell.Left, F->Constraints()->MinWidth());
  const int H = std::max(ClientHeight() - Cell.Bottom - 8, F->Constraints()->MinHeight());
  int Left = TopLeft.X;
  if (Left + W > GridRight.X - 16) Left = GridRight.X - 16 - W;
  F->SetBounds(Left, TopLeft.Y, W, H);
  F->LoadList(this, C);
  F->chAnd->SetVisible(FOptionsEx2->Filters()->MultiFieldFilter());
  const int ItemsH = F->CheckBoxList->Items()->Count() * F->CheckBoxList->ItemHeight() + F->CheckBoxList->Top() +
                     F->pBtn->Height() + 18 + (F->chAnd->Visible() ? F->chAnd->Height() : 0);
  if (ItemsH < F->Height()) F->SetHeight(std::max(ItemsH, F->Constraints()->MinHeight()));
  F->Show();
}
