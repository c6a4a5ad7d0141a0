// The grid and its dataset as a whole: opening fills pick lists and widths,
// scrolling the visible rows without moving the record, the update lock, and
// the size message.
#include "vDBGrid.h"

#include "vpictool.h"
#include "vtool.h"

#include <QSet>

#include "vdbtool.h"

void TvDBGrid::StopUpdate(bool Stop) {
  if (Stop) BeginUpdate();
  else if (UpdateLock() > 0) EndUpdate();
}

int TvDBGrid::ScrollData(int ScrollBy) {
  if (ScrollBy == 0 || !IsActive()) return 0;
  TDataSet* DS = DataSource()->DataSet();
  TGridDataLink* L = DataLink();
  const int Off = ScrollBy >= 0 ? L->ActiveRecord() - L->BufferCount() + 1 : L->ActiveRecord();
  int R = 0;
  BeginUpdate();
  DS->DisableControls();
  try {
    R = DS->MoveBy(ScrollBy - Off);
    if (R != 0) DS->MoveBy(-R);
  } catch (...) {
    DS->EnableControls();
    EndUpdate();
    throw;
  }
  DS->EnableControls();
  EndUpdate();
  return R;
}

TRect TvDBGrid::GetActiveCellRect() { return CellRect(Col(), Row()); }

void TvDBGrid::SortValueList(TStringList* List, TField* Field) {
  if (IsDateTimeField(Field)) List->CustomSort(CompareItemsAsDates);
  else if (dynamic_cast<TNumericField*>(Field)) List->CustomSort(CompareItemsAsNumbers);
  else List->Sort();
}

void TvDBGrid::LoadAutoPickList() {
  if (IsDesigning() || !IsActive() || FFieldsAutoPickList->Count() == 0) return;
  TDataSet* DS = DataSource()->DataSet();
  std::vector<TColumn*> Listed;
  for (int I = 0; I < Columns()->Count(); ++I) {
    TColumn* C = Columns()->Items(I);
    if (FFieldsAutoPickList->IndexOf(C->FieldName()) >= 0) Listed.push_back(C);
  }
  if (Listed.empty()) return;
  if (OnLoadPickList) {
    for (TColumn* C : Listed) OnLoadPickList(this, DS, C->FieldName(), C->PickList());
    return;
  }
  // One scan for all listed columns; each value is looked up in a hash, not in the list.
  struct Target {
    TColumn* Column;
    TField* Field;
    TStringList Values;
    QSet<String> Seen;
  };
  std::vector<std::unique_ptr<Target>> Targets;
  for (TColumn* C : Listed) {
    C->PickList()->Clear();
    if (TField* F = C->Field()) Targets.push_back(std::unique_ptr<Target>(new Target{C, F, TStringList(), {}}));
  }
  ScanAllRecords(nullptr, 4, [&](TObject*, TDataSet*, int) {
    for (auto& T : Targets) {
      const String V = T->Field->AsString();
      if (T->Seen.contains(V)) continue;
      T->Seen.insert(V);
      T->Values.Add(V);
    }
  }, false, true, 0);
  for (auto& T : Targets) {
    SortValueList(&T->Values, T->Field);
    T->Column->PickList()->Assign(&T->Values);
  }
}

// Opening the dataset fills the pick lists and applies a lasting width mode
// again; a visible footer recalculates its summaries when asked to.
void TvDBGrid::LinkActive(bool Value) {
  HideEditor();
  // Cached per-field answers go with the fields, which the dataset may re-create.
  FTitleButtonLastField = nullptr;
  FSummaryResultsArr.clear();
  TDBGrid::LinkActive(Value);
  if (!Value || IsLoading()) return;
  LoadAutoPickList();
  for (int I = 0; I < Columns()->Count(); ++I) {
    TColumn* C = Columns()->Items(I);
    if (FFieldsAsColor->IndexOf(C->FieldName()) >= 0) GetColorNames(C->PickList(), true, true);
  }
  if (FColumnWidth != cwNone && Parent()) SetColumnWidth(FColumnWidth, 0);
  if (FFooterRow && FFooterRow->FooterVisible() && FFooterRow->RecalculateAfterOpen()) RecalculateSummaryResults(true);
}

// A new width applies a lasting width mode again and moves the open text bar.
void TvDBGrid::Resize() {
  TDBGrid::Resize();
  if (!FOptionsEx2 || IsLoading()) return;
  if (Width() != oldWidth && FColumnWidth != cwNone && Parent()) SetColumnWidth(FColumnWidth, 0);
  oldWidth = Width();
  UpdateTextBarPos();
  if (IsDesigning()) Invalidate();
}
