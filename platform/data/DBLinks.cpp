// Data sources, data links and field data links.
#include "DB.h"

#include "DBImpl.h"

// ---- TDataSource ------------------------------------------------------------------

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  Destroying();
  while (!FDataLinks.empty()) FDataLinks.back()->SetDataSource(nullptr);
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* V) {
  if (V == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet->RemoveFreeNotification(this);
  }
  FDataSet = V;
  if (V) {
    V->AddDataSource(this);
    V->FreeNotification(this);
  }
  UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    UpdateState();
  }
}

void TDataSource::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  UpdateState();
}

void TDataSource::Edit() {
  if (FAutoEdit && FDataSet && FState == dsBrowse) FDataSet->Edit();
}

bool TDataSource::IsLinkedTo(TDataSet* ADataSet) const { return ADataSet && ADataSet == FDataSet; }

void TDataSource::UpdateState() {
  const TDataSetState New = (FEnabled && FDataSet) ? FDataSet->State() : dsInactive;
  if (New == FState) return;
  const TDataSetState Prior = FState;
  FState = New;
  NotifyDataLinks(deUpdateState, 0);
  if (!IsDestroying()) {
    if (OnStateChange) OnStateChange(this);
    if (Prior == dsInactive && OnDataChange) OnDataChange(this, nullptr);
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, NativeInt Info) {
  const std::vector<TDataLink*> Links = FDataLinks;
  for (TDataLink* L : Links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), L) != FDataLinks.end()) L->DataEvent(Event, Info);
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (OnDataChange) OnDataChange(this, reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
      if (OnDataChange) OnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (OnUpdateData) OnUpdateData(this);
      break;
    default:
      break;
  }
}

void TDataSource::AddDataLink(TDataLink* L) {
  FDataLinks.push_back(L);
  L->FDataSource = this;
  L->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* L) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), L), FDataLinks.end());
  L->FDataSource = nullptr;
  L->UpdateState();
}

// ---- TDataLink ------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  if (FDataSource) {
    FDataSource->FDataLinks.erase(
        std::remove(FDataSource->FDataLinks.begin(), FDataSource->FDataLinks.end(), this),
        FDataSource->FDataLinks.end());
    FDataSource = nullptr;
  }
}

void TDataLink::SetDataSource(TDataSource* V) {
  if (V == FDataSource) return;
  if (FDataSourceFixed) DatabaseError(QStringLiteral("Operation not allowed in a DBCtrlGrid"));
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (V) V->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool V) {
  if (V == FReadOnly) return;
  FReadOnly = V;
  UpdateState();
}

void TDataLink::UpdateState() {
  const bool NowActive = FDataSource && FDataSource->State() != dsInactive;
  SetActive(NowActive);
  const TDataSetState S = FDataSource ? FDataSource->State() : dsInactive;
  SetEditing((S == dsEdit || S == dsInsert) && !FReadOnly);
}

void TDataLink::SetActive(bool V) {
  if (V == FActive) return;
  FActive = V;
  if (V) {
    FFirstRecord = 0;
    UpdateRange();
  }
  ActiveChanged();
}

void TDataLink::SetEditing(bool V) {
  if (V == FEditing) return;
  FEditing = V;
  EditingChanged();
}

int TDataLink::UpdateRange() {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return 0;
  const auto& D = *DS->FImpl;
  const int N = int(D.View.size());
  const int Cur = D.Cur;
  const int Old = FFirstRecord;
  if (Cur >= 0) {
    if (Cur < FFirstRecord) FFirstRecord = Cur;
    if (Cur >= FFirstRecord + FBufferCount) FFirstRecord = Cur - FBufferCount + 1;
  }
  if (FFirstRecord + FBufferCount > N) FFirstRecord = std::max(0, N - FBufferCount);
  if (FFirstRecord < 0) FFirstRecord = 0;
  return FFirstRecord - Old;
}

int TDataLink::FirstRecordClamped() const {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return 0;
  const int N = int(DS->FImpl->View.size());
  return std::max(0, std::min(FFirstRecord, N - 1));
}

int TDataLink::ActiveRecord() const {
  TDataSet* DS = DataSet();
  if (!FActive || !DS) return 0;
  const auto& D = *DS->FImpl;
  const int Idx = D.ActiveOverride >= 0 ? D.ActiveOverride : D.Cur;
  return std::max(0, Idx - FFirstRecord);
}

void TDataLink::SetActiveRecord(int V) {
  TDataSet* DS = DataSet();
  if (!FActive || !DS) return;
  DS->SetActiveOverride(FFirstRecord + V);
}

void TDataLink::SetBufferCount(int V) {
  if (V < 1) V = 1;
  if (V == FBufferCount) return;
  FBufferCount = V;
  if (FActive) {
    UpdateRange();
    DataSetChanged();
  }
}

int TDataLink::RecordCount() const {
  TDataSet* DS = DataSet();
  if (!FActive || !DS) return 0;
  const int N = int(DS->FImpl->View.size());
  return std::max(0, std::min(FBufferCount, N - FFirstRecord));
}

bool TDataLink::Bof() const { return DataSet() ? DataSet()->Bof() : true; }

bool TDataLink::Eof() const { return DataSet() ? DataSet()->Eof() : true; }

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdating = true;
  try {
    UpdateData();
  } catch (...) {
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

int TDataLink::MoveBy(int Distance) {
  TDataSet* DS = DataSet();
  return DS ? DS->MoveBy(Distance) : 0;
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(reinterpret_cast<TField*>(Info));
      break;
    case deDataSetChange:
      UpdateRange();
      DataSetChanged();
      break;
    case deLayoutChange:
      UpdateRange();
      LayoutChanged();
      break;
    case deDataSetScroll:
      DataSetScrolled(UpdateRange());
      break;
    case deUpdateRecord:
      UpdateRecord();
      break;
    case deCheckBrowseMode:
      CheckBrowseMode();
      break;
    case deFocusControl:
      FocusControl(reinterpret_cast<TField**>(Info));
      break;
    default:
      break;
  }
}

// ---- TFieldDataLink ------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const String& V) {
  if (V == FFieldName) return;
  FFieldName = V;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  TField* New = nullptr;
  if (Active() && !FFieldName.isEmpty()) New = DataSet()->FieldByName(FFieldName);
  if (New == FField) return;
  FField = New;
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const { return !ReadOnly() && FField && FField->CanModify(); }

bool TFieldDataLink::Edit() {
  if (CanModify()) TDataLink::Edit();
  return Editing() && CanModify();
}

void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLink::FocusControl(TField** Field) {
  if (Field && *Field && *Field == FField && FControl) *Field = nullptr;
}

void TFieldDataLink::LayoutChanged() { UpdateField(); }

void TFieldDataLink::RecordChanged(TField* Field) {
  if (!Field || Field == FField) {
    if (OnDataChange) OnDataChange(this);
    FModified = false;
  }
}

void TFieldDataLink::UpdateData() {
  if (FModified) {
    if (FField && OnUpdateData) OnUpdateData(this);
    FModified = false;
  }
}
