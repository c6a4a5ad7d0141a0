// Column filters of the data grid: the filter texts per field, joined into the
// dataset's filter, the names of the filtered fields for the funnel glyphs, and
// the drop-down of a column's values.
#include "vDBGrid.h"
#include "vDBGridFilterForms.h"
#include "vDBGridOptions.h"

#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <algorithm>

namespace {

// The text-bar value and status remembered for a field go.
void ClearTextBarState(TOptionsFilters* F, TStrings* Statuses, TField* Field) {
  // A null field leaves both lists untouched.
  if (!Field) return;
  const String Name = Field->FieldName();
  // The field's entry is removed from the remembered text-bar values and from the statuses. Only
  // the first entry with that name is removed from each list.
  for (TStrings* L : {F->EditValues(), Statuses}) {
    const int I = L->IndexOfName(Name);
    if (I >= 0) L->Delete(I);
  }
}

}  // namespace

bool TvDBGrid::IsFilterColumn(int Col, bool ForFunnel) {
  // Column -999 counts as a filter column before any other check.
  if (Col == -999) return true;
  if (Col < 0 || Col >= Columns()->Count()) return false;
  TColumn* C = Columns()->Items(Col);
  TField* F = C->Field();
  if (!F) return false;
  bool R = false;
  // Calculated fields never qualify, and lookup fields qualify only for the funnel. An empty
  // FFieldsFilterButton admits every filterable or memo field; otherwise the column's field must
  // be listed there.
  if (F->FieldKind() != fkCalculated && (F->FieldKind() != fkLookup || ForFunnel) &&
      (IsFilterableField(F) || IsMemoField(F)))
    R = FFieldsFilterButton->Count() == 0 || FFieldsFilterButton->IndexOf(C->FieldName()) >= 0;
  // A mapping entry makes the column filterable even where the tests above failed. The event may
  // still change the answer.
  if (!R && FFieldsFilterMapping->IndexOfName(C->FieldName()) >= 0) R = true;
  FireGeneralEventBool(vdbgrid::geIsFilter, F, R);
  return R;
}

bool TvDBGrid::CanShowFunnel(int Col) { return FOptionsEx2->Filters()->FunnelBtn() && IsFilterColumn(Col, true); }
bool TvDBGrid::CanShowTextBar(int Col) { return FOptionsEx2->Filters()->TextBar() && IsFilterColumn(Col, false); }

bool TvDBGrid::IsFieldFiltered(const String& FieldName) const {
  if (FieldName.isEmpty()) return false;
  // FFilteredFieldNames has the form "A;B;". Prepending ";" matches whole names only: ";Name;" is
  // not found in ";FirstName;".
  return (u';' + FFilteredFieldNames).contains(u';' + FieldName + u';', Qt::CaseInsensitive);
}

TField* TvDBGrid::GetFilterMappedField(TField* Field) const {
  if (!Field || !IsDatasetLinked()) return Field;
  const int I = FFieldsFilterMapping->IndexOfName(Field->FieldName());
  if (I < 0) return Field;
  // This returns null when the mapped name is not a field of the dataset.
  return DataSource()->DataSet()->FindField(FFieldsFilterMapping->ValueFromIndex(I));
}

bool TvDBGrid::SetFilterForField(TField* Fld, const String& Filter, bool MultiFieldFilter, bool SetFilter,
                                 bool ShowError) {
  return DoSetFilterForField(Fld, Fld, Filter, MultiFieldFilter, SetFilter, ShowError);
}

bool TvDBGrid::DoSetFilterForField(TField* Field, TField* ColumnField, const String& FilterString, bool KeepOthers,
                                   bool Apply, bool ShowErrors) {
  TOptionsFilters* Opt = FOptionsEx2->Filters();
  TDataSet* DS = IsDatasetLinked() ? DataSource()->DataSet() : (Field ? Field->DataSet() : nullptr);
  bool Result = true;
  // A null field removes every column filter and, when Apply is set, the dataset's filter.
  if (!Field) {
    if (Apply && DS) ClearDataSetFilter(DS);
    FColumnFilters.clear();
  } else {
    // What a rejected condition gives back: the entries and the text-bar state
    // as they were, so that the list keeps matching the dataset's filter.
    const TColumnStoredProps Saved = FColumnFilters;
    const String SavedValues = Opt->EditValues()->Text(), SavedStatuses = Opt->FEditStatuses->Text();
    const String Text = FilterString.trimmed();
    if (Text.isEmpty()) ClearTextBarState(Opt, Opt->FEditStatuses, ColumnField);
    TColumnStoredProp* Entry = nullptr;
    // Names are matched without regard to case. If several entries match, the last one is used.
    for (TColumnStoredProp& P : FColumnFilters)
      if (P.FieldName.compare(Field->FieldName(), Qt::CaseInsensitive) == 0) Entry = &P;
    if (!Entry) {
      TColumnStoredProp P;
      P.FieldName = Field->FieldName();
      FColumnFilters.push_back(P);
      Entry = &FColumnFilters.back();
    }
    Entry->FilterString = Text;
    // Without KeepOthers, the new condition replaces all others, and their text-bar states go with
    // them.
    if (!KeepOthers)
      for (TColumnStoredProp& P : FColumnFilters) {
        if (&P == Entry) continue;
        P.FilterString.clear();
        if (DS) ClearTextBarState(Opt, Opt->FEditStatuses, DS->FindField(P.FieldName));
      }
    if (Apply && DS) {
      const String Joined = GetColumnFilterString();
      if (Joined.isEmpty()) {
        ClearDataSetFilter(DS);
      } else {
        // The first attempt is silent, so that a failure can be handled before any message
        // appears.
        Result = ApplyFilterText(DS, Joined, false);
        if (!Result) {
          // An ADO dataset that rejects the joined filter is retried with this field's condition
          // alone, and the AND box is unchecked. Without ShowErrors there is no retry, and the
          // state is restored below.
          if (KeepOthers && DS->ClassName().contains(QLatin1String("ADO"))) {
            if (ShowErrors) {
              FColumnFilters = Saved;
              DlgWarning(QStringLiteral("ADO dataset does not support multi-field filter. Simple field filter is used."));
              if (auto* F = dynamic_cast<TvDBGridFilterForm*>(FFilterDlg)) F->chAnd->SetChecked(false);
              return DoSetFilterForField(Field, ColumnField, FilterString, false, Apply, ShowErrors);
            }
          } else {
            Result = ApplyFilterText(DS, Joined, ShowErrors);
          }
        }
        // The earlier entries and text-bar state are restored. GetColumnFilterString rebuilds the
        // filtered names from them.
        if (!Result) {
          FColumnFilters = Saved;
          Opt->EditValues()->SetText(SavedValues);
          Opt->FEditStatuses->SetText(SavedStatuses);
          GetColumnFilterString();
        }
      }
    }
  }
  FFilterDlgLastColIdx = -1;
  Invalidate();
  // DoFilterChanged runs only when a filter was applied, even if applying it failed.
  if (Apply) DoFilterChanged();
  return Result;
}

String TvDBGrid::GetColumnFilterString() {
  // As a side effect, this rebuilds FFilteredFieldNames in entry order. Blank conditions are
  // skipped, so a field with an empty filter gets no funnel mark.
  FFilteredFieldNames.clear();
  QStringList Conds;
  for (const TColumnStoredProp& P : FColumnFilters) {
    const String C = P.FilterString.trimmed();
    if (C.isEmpty()) continue;
    Conds << C;
    FFilteredFieldNames += P.FieldName + u';';
  }
  return JoinConditionsAnd(Conds);
}

bool TvDBGrid::ApplyFilterText(TDataSet* DataSet, const String& FilterText, bool ShowError) {
  if (!DataSet) return false;
  const TOptionFilterCaseSensitivityType Cs = FOptionsEx2->Filters()->FilterCaseSensitivity();
  // Every value of a condition is one literal: "= 'ab*'" is no prefix match.
  TFilterOptions Options = DataSet->FilterOptions() + foNoPartialCompare;
  if (FSorter && FSorter->SetFilterCaseSensitivity(DataSet, Cs)) Options = DataSet->FilterOptions() + foNoPartialCompare;
  else if (Cs == fcsCaseInsensitive) Options.Include(foCaseInsensitive);
  else if (Cs == fcsCaseSensitive) Options.Exclude(foCaseInsensitive);
  return ApplyDataSetFilter(DataSet, FilterText, Options, ShowError);
}

bool TvDBGrid::DefineColumnFilter(const String& FieldName, const String& FilterCondition,
                                  const String& TextFilterValue, bool ActivateFilter) {
  if (!IsDatasetLinked()) return false;
  TDataSet* DS = DataSource()->DataSet();
  // An unlinked grid or an unknown field returns false with nothing changed.
  if (!DS->FindField(FieldName)) return false;
  TColumnStoredProp* Entry = nullptr;
  for (TColumnStoredProp& P : FColumnFilters)
    if (P.FieldName.compare(FieldName, Qt::CaseInsensitive) == 0) Entry = &P;
  if (!Entry) {
    FColumnFilters.emplace_back();
    Entry = &FColumnFilters.back();
  }
  Entry->FieldName = FieldName;
  Entry->FilterString = FilterCondition;
  // The condition and the text-bar value are stored even without ActivateFilter. The filtered
  // names are recomputed only when the filter is applied.
  FOptionsEx2->Filters()->EditValues()->SetValues(FieldName, TextFilterValue);
  bool Result = true;
  if (ActivateFilter) {
    Result = ApplyFilterText(DS, GetColumnFilterString(), false);
    DoFilterChanged();
  }
  FFilterDlgLastColIdx = -1;
  Invalidate();
  return Result;
}

void TvDBGrid::ReadFilteredFields() {
  FFilteredFieldNames.clear();
  FFilterDlgLastColIdx = -1;
  if (IsFiltered()) {
    TDataSet* DS = DataSource()->DataSet();
    // The literals go first: a text that names a field is no filter on it.
    const String& Filter = DS->Filter();
    String S;
    bool InLiteral = false;
    for (QChar C : Filter) {
      // Quoted text is dropped: "City = 'Name'" leaves "City = ", so only City is marked. A
      // doubled quote toggles twice and stays inside the literal.
      if (C == u'\'') InLiteral = !InLiteral;
      else if (!InLiteral) S += C;
    }
    static const TCharSet8 Delims = CharSet8("\t\n\v\f\r ()*+-/<=>[]");
    for (int I = 0; I < DS->FieldCount(); ++I) {
      const String Name = DS->Fields()->Fields(I)->FieldName();
      // A field counts only as a whole word between these delimiters, so "Price>10" marks Price
      // but not PriceOld.
      if (ContainsWholeWord(Name, S, Delims)) FFilteredFieldNames += Name + u';';
    }
  }
  Invalidate();
}

void TvDBGrid::RefreshFilteredFieldNames() { FilterChangedNotification(); }

void TvDBGrid::ReapplyFilter() {
  if (!IsDatasetLinked()) return;
  TDataSet* DS = DataSource()->DataSet();
  if (DS->Filter().trimmed().isEmpty()) return;
  // The dataset's current filter text is applied again, with errors shown. If that fails, nothing
  // else changes.
  if (!ApplyFilterText(DS, DS->Filter(), true)) return;
  FFilterDlgLastColIdx = -1;
  Invalidate();
  DoFilterChanged();
}

void TvDBGrid::ShowFunnelFilter(TColumn* Column) {
  // Without a column, the grid's current raw column is converted to a data index. The dialog
  // itself takes the raw index again.
  int Col = Column ? Column->Index() : RawToDataColumn(this->Col());
  if (Col < 0 || Col >= Columns()->Count()) return;
  if (CanShowFunnel(Col)) DoShowFunnelFilter(DataToRawColumn(Col));
}

void TvDBGrid::DoShowFunnelFilter(int Col) {
  if (!IsActive()) return;
  const int DataCol = RawToDataColumn(Col);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return;
  TColumn* C = Columns()->Items(DataCol);
  FFilterDlgLastColIdx = Col;
  // The dialog is created once and reused.
  if (!FFilterDlg) FFilterDlg = new TvDBGridFilterForm(this);
  auto* F = static_cast<TvDBGridFilterForm*>(FFilterDlg);
  F->SetBiDiMode(BiDiMode());
  // The dialog opens at the top-left of the column's first data row: row 1 when titles are shown,
  // otherwise row 0.
  const TRect Cell = CellRect(Col, Options().Contains(dgTitles) ? 1 : 0);
  const TPoint P = ClientToScreen(TPoint(Cell.Left, Cell.Top));
  const int MinW = F->Constraints()->MinWidth(), MinH = F->Constraints()->MinHeight();
  const int H = std::max(ClientHeight() - Cell.Top - 8, MinH);
  const int W = std::max(Cell.Right - Cell.Left, MinW);
  TRect R(P.X, P.Y, P.X + W, P.Y + H);
  // The grid's right edge on the screen.
  const int Right = Parent() ? Parent()->ClientToScreen(TPoint(Left() + Width(), 0)).X : ClientToScreen(TPoint(Width(), 0)).X;
  const int Limit = Right - 16;
  // If the dialog would pass 16 pixels short of the grid's right edge, it is set to its minimum
  // width, ending at that limit.
  if (Limit < R.Right) R = TRect(Limit - MinW, P.Y, Limit, P.Y + H);
  F->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  F->LoadList(this, C);
  F->chAnd->SetVisible(FOptionsEx2->Filters()->MultiFieldFilter());
  // The height needed for the list is computed. For example, 10 items of 16 pixels, a list top of
  // 30, a 40-pixel button panel and 18 give 248, plus the AND box when it is shown. The dialog
  // only shrinks to this.
  const int ItemsH = F->CheckBoxList->Items()->Count() * F->CheckBoxList->ItemHeight() + F->CheckBoxList->Top() +
                     F->pBtn->Height() + 18 + (F->chAnd->Visible() ? F->chAnd->Height() : 0);
  if (ItemsH < F->Height()) F->SetHeight(ItemsH);
  F->Show();
}
