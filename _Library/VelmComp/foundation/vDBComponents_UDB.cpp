#include "vDBComponents_UDB.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

// The start of the timing the SQL log reports: one for all queries.
QElapsedTimer& LogTimer() {
  static QElapsedTimer Timer;
  return Timer;
}
void StartLogTime() { LogTimer().start(); }
double LogSeconds() { return LogTimer().isValid() ? double(LogTimer().nsecsElapsed()) / 1e9 : 0.0; }

// The value after Key (letter case ignored) up to the next ";" or the end;
// Found tells whether the key occurs.
String ConnectionValue(const String& ConnectionString, const String& Key, bool& Found) {
  const int P = PosCaseOpt(Key, ConnectionString);
  Found = P > 0;
  if (!Found) return String();
  return GetToken(ConnectionString.mid(P - 1 + Key.size()), QStringLiteral(";"), 1);
}

String ConnectionValue(const String& ConnectionString, const String& Key1, const String& Key2) {
  bool Found = false;
  const String V = ConnectionValue(ConnectionString, Key1, Found);
  if (Found) return V;
  return ConnectionValue(ConnectionString, Key2, Found);
}

// Restores the screen cursor when it goes.
class TCursorKeeper {
public:
  explicit TCursorKeeper(bool Change, TCursor Cursor) : FChanged(Change) {
    if (FChanged) FOld = SetScreenCursor(Cursor);
  }
  ~TCursorKeeper() {
    if (FChanged) SetScreenCursor(FOld);
  }
  TCursorKeeper(const TCursorKeeper&) = delete;
  TCursorKeeper& operator=(const TCursorKeeper&) = delete;

private:
  bool FChanged;
  TCursor FOld = crDefault;
};

}  // namespace

// ---- TCustomConnectionUDB ---------------------------------------------------------

TCustomConnectionUDB::TCustomConnectionUDB(TComponent* AOwner) : TADOConnection(AOwner) {}

void TCustomConnectionUDB::SetReadOnly(bool Value) {
  SetMode(Value ? cmRead : cmReadWrite);
  FReadOnly = Value;
}

String TCustomConnectionUDB::HostName() const {
  return ConnectionValue(ConnectionString(), QStringLiteral("Data Source="), QStringLiteral("SERVER="));
}

String TCustomConnectionUDB::GetDatabaseName() const {
  return ConnectionValue(ConnectionString(), QStringLiteral("Initial Catalog="), QStringLiteral("DATABASE="));
}

void TCustomConnectionUDB::CallProcForRegisteredDataset(const std::function<void(TDataSet* DataSet)>& Proc) {
  if (!Proc) return;
  for (int I = 0; I < DataSetCount(); ++I) {
    try {
      Proc(DataSets(I));
    } catch (const Exception&) {
      // the next dataset follows
    }
  }
}

void TCustomConnectionUDB::DoConnect() {
  if (IsDesigning() && !FConnectionStringDesign.isEmpty()) SetConnectionString(FConnectionStringDesign);
  FConnectionStringOrig = ConnectionString();
  TADOConnection::DoConnect();
}

// ---- TCustomQueryUDB: construction and properties --------------------------------------

TCustomQueryUDB::TCustomQueryUDB(TComponent* AOwner)
    : TADOQuery(AOwner), FFieldImgIdx(std::make_unique<TStringList>()),
      FControlsToUpdate(std::make_unique<TStringList>()) {}

TCustomQueryUDB::~TCustomQueryUDB() = default;

void TCustomQueryUDB::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateDatasetState();
}

bool TCustomQueryUDB::IsEditing() const { return State() == dsEdit || State() == dsInsert; }

bool TCustomQueryUDB::IsNewRec() const { return State() == dsInsert; }

bool TCustomQueryUDB::HasFieldToDuplic() const {
  if (FFieldTagToDuplic == 0) return false;
  for (TField* F : *Fields())
    if (F->Tag() & FFieldTagToDuplic) return true;
  return false;
}

int TCustomQueryUDB::SetFieldsReadOnly() {
  if (FFieldTagToReadOnly == 0) return 0;
  int Count = 0;
  for (TField* F : *Fields()) {
    const bool RO = (F->Tag() & FFieldTagToReadOnly) != 0;
    F->SetReadOnly(RO);
    if (RO) ++Count;
  }
  return Count;
}

bool TCustomQueryUDB::DuplicateRecord() {
  if (FFieldTagToDuplic == 0) return false;
  const TDatasetLastEditAction Previous = FLastEditAction;
  FLastEditAction = leDuplic;
  FDuplicating = true;
  try {
    ::DuplicateRecord(this, FFieldTagToDuplic, FDuplicBeforeAfterInsert);
  } catch (...) {
    FDuplicating = false;
    if (State() != dsInsert) FLastEditAction = Previous;
    throw;
  }
  FDuplicating = false;
  return true;
}

void TCustomQueryUDB::SetSortEx(const String& Sort) {
  FLastSort = Sort;
  if (!Active()) return;
  const TBookmark B = GetBookmark();
  SetSort(Sort);
  if (!B.IsEmpty() && BookmarkValid(B)) GotoBookmark(B);
}

String TCustomQueryUDB::GetTableName() const {
  if (!FTableName.isEmpty()) return FTableName;
  return GetSQLTableName(SQL());
}

int TCustomQueryUDB::SetExecSQL(const String& Command) {
  Close();
  SQL()->SetText(Command);
  const int Rows = ExecSQL();
  Close();
  return Rows;
}

void TCustomQueryUDB::UpdateDatasetState() { DataEvent(deDataSetChange, 0); }

// ---- listeners -------------------------------------------------------------------------

TEventNotifyHandle TCustomQueryUDB::AddListener(TDataSetEvent Event, const void* Object, std::string Method) {
  if (!Event) return 0;
  TListener L;
  L.Code = std::move(Event);
  L.Handle = ++FLastHandle;
  L.Object = Object;
  L.Method = std::move(Method);
  for (TListener& Slot : FEventNotifyArr)
    if (!Slot.Code) {
      Slot = std::move(L);
      return FLastHandle;
    }
  FEventNotifyArr.push_back(std::move(L));
  return FLastHandle;
}

TEventNotifyHandle TCustomQueryUDB::AddEventNotify(TDataSetEvent Event) {
  return AddListener(std::move(Event), nullptr, std::string());
}

bool TCustomQueryUDB::RemoveEventNotify(TEventNotifyHandle Handle) {
  if (Handle == 0) return false;
  for (TListener& Slot : FEventNotifyArr)
    if (Slot.Code && Slot.Handle == Handle) {
      Slot = TListener();
      return true;
    }
  return false;
}

bool TCustomQueryUDB::RemoveListener(const void* Object, const std::string& Method) {
  bool Removed = false;
  for (TListener& Slot : FEventNotifyArr)
    if (Slot.Code && Slot.Object == Object && Slot.Method == Method) {
      Slot = TListener();
      Removed = true;
    }
  return Removed;
}

int TCustomQueryUDB::EventNotifyCount() const {
  return int(std::count_if(FEventNotifyArr.begin(), FEventNotifyArr.end(),
                           [](const TListener& L) { return bool(L.Code); }));
}

void TCustomQueryUDB::NotifyDataSetEvent(TDatasetEventType EventType) {
  // By index, on a copy of each listener: a listener may add or remove listeners.
  for (size_t I = 0; I < FEventNotifyArr.size(); ++I) {
    if (!FEventNotifyArr[I].Code) continue;
    const TDataSetEvent Listener = FEventNotifyArr[I].Code;
    Listener(this, EventType);
  }
  if (OnDataSetEvent) OnDataSetEvent(this, EventType);
  switch (EventType) {
    case deAfterOpen:
    case deAfterPost:
    case deAfterCancel:
    case deAfterInsert:
    case deAfterEdit:
    case deAfterDelete:
    case deAfterPostOrApplyUpdates: UpdateLinkedControls(); break;
    default: break;
  }
}

// ---- dataset steps ----------------------------------------------------------------------

void TCustomQueryUDB::DoBeforeOpen() {
  if (!IsDesigning() && !FReadOnly)
    if (auto* Con = dynamic_cast<TCustomConnectionUDB*>(Connection()); Con && Con->ReadOnly()) SetReadOnly(true);
  TADOQuery::DoBeforeOpen();
  NotifyDataSetEvent(deBeforeOpen);
}

void TCustomQueryUDB::DoAfterOpen() {
  if (!FLastSort.isEmpty()) {
    try {
      SetSort(FLastSort);
    } catch (const Exception&) {
      // a field of the kept sort may be gone
    }
  }
  TADOQuery::DoAfterOpen();
  FLastEditAction = leNone;
  NotifyDataSetEvent(deAfterOpen);
}

void TCustomQueryUDB::DoBeforeClose() {
  if (Active()) FLastSort = Sort();
  TADOQuery::DoBeforeClose();
  NotifyDataSetEvent(deBeforeClose);
}

void TCustomQueryUDB::DoAfterClose() {
  // The kept sort is put back after the next open, where a sort that no longer
  // fits the fields is dropped instead of failing the open.
  SetSort(String());
  TADOQuery::DoAfterClose();
  FLastEditAction = leNone;
  NotifyDataSetEvent(deAfterClose);
}

void TCustomQueryUDB::DoBeforeInsert() {
  TADOQuery::DoBeforeInsert();
  NotifyDataSetEvent(deBeforeInsert);
}

void TCustomQueryUDB::DoAfterInsert() {
  TADOQuery::DoAfterInsert();
  FLastEditAction = FDuplicating ? leDuplic : leInsert;
  NotifyDataSetEvent(deAfterInsert);
}

void TCustomQueryUDB::DoBeforeEdit() {
  TADOQuery::DoBeforeEdit();
  NotifyDataSetEvent(deBeforeEdit);
}

void TCustomQueryUDB::DoAfterEdit() {
  TADOQuery::DoAfterEdit();
  FLastEditAction = leEdit;
  NotifyDataSetEvent(deAfterEdit);
}

void TCustomQueryUDB::DoBeforePost() {
  if (FCheckFieldSizeBeforePost)
    for (TField* F : *Fields()) {
      const int Limit = F->TextLimit();
      if (Limit <= 0 || F->IsNull()) continue;
      const String Text = F->AsString();
      if (Text.size() > Limit) F->SetAsString(Text.left(Limit));
    }
  TADOQuery::DoBeforePost();
  NotifyDataSetEvent(deBeforePost);
}

void TCustomQueryUDB::DoAfterPost() {
  TADOQuery::DoAfterPost();
  NotifyDataSetEvent(deAfterPost);
  NotifyDataSetEvent(deAfterPostOrApplyUpdates);
}

void TCustomQueryUDB::DoBeforeCancel() {
  TADOQuery::DoBeforeCancel();
  NotifyDataSetEvent(deBeforeCancel);
}

void TCustomQueryUDB::DoAfterCancel() {
  TADOQuery::DoAfterCancel();
  FLastEditAction = leCancel;
  NotifyDataSetEvent(deAfterCancel);
}

void TCustomQueryUDB::DoBeforeDelete() {
  TADOQuery::DoBeforeDelete();
  if (FConfirmDelete && DlgYesNo(QStringLiteral("Delete selected record?")) != mrYes) Abort();
  NotifyDataSetEvent(deBeforeDelete);
}

void TCustomQueryUDB::DoAfterDelete() {
  TADOQuery::DoAfterDelete();
  FLastEditAction = leDelete;
  NotifyDataSetEvent(deAfterDelete);
  NotifyDataSetEvent(deAfterPostOrApplyUpdates);
}

void TCustomQueryUDB::DoBeforeScroll() {
  TADOQuery::DoBeforeScroll();
  NotifyDataSetEvent(deBeforeScroll);
}

void TCustomQueryUDB::DoAfterScroll() {
  TADOQuery::DoAfterScroll();
  NotifyDataSetEvent(deAfterScroll);
}

bool TCustomQueryUDB::GetCanModify() {
  if (FReadOnly) return false;
  return TADOQuery::GetCanModify();
}

// ---- SQL ------------------------------------------------------------------------------------

bool TCustomQueryUDB::SetSQLWhere(const String& Condition) { return ::SetSQLWhere(SQL(), Condition); }

bool TCustomQueryUDB::SetSQLWhere(const String& FormatCondition, const Variant& Value) {
  return ::SetSQLWhere(SQL(), FormatCondition, Value);
}

bool TCustomQueryUDB::SetSQLWhere(TField* Field) { return ::SetSQLWhere(SQL(), Field); }

bool TCustomQueryUDB::SetSQLWhere(TField* Field, const Variant& Value) { return ::SetSQLWhere(SQL(), Field, Value); }

bool TCustomQueryUDB::AddSQLWhereOR(const String& Condition) { return ::AddSQLWhereOR(SQL(), Condition); }

bool TCustomQueryUDB::AddSQLWhereAND(const String& Condition) { return ::AddSQLWhereAND(SQL(), Condition); }

void TCustomQueryUDB::RequeryEx(bool ChangeCursor) {
  TCursorKeeper Cursor(ChangeCursor, VelmCompConfig().vDBComponentsCfg.RequeryCursorType);
  try {
    StartLogTime();
    if (Active()) {
      TField* First = FieldCount() > 0 ? Fields()->Fields(0) : nullptr;
      const Variant KeyValue = First ? First->Value() : Variant::Null();
      const TBookmark B = GetBookmark();
      DisableControls();
      try {
        Requery();
        bool Back = false;
        if (!B.IsEmpty() && BookmarkValid(B)) {
          try {
            GotoBookmark(B);
            Back = true;
          } catch (const Exception&) {
          }
        }
        if (!Back && First && !KeyValue.IsNull() && !KeyValue.IsEmpty()) {
          try {
            Locate(First->FieldName(), KeyValue);
          } catch (const Exception&) {
            // stays where the requery put it
          }
        }
      } catch (...) {
        EnableControls();
        throw;
      }
      EnableControls();
    } else {
      Open();
    }
    AddSQLLog(ChangeCursor ? QStringLiteral("opening (W)") : QStringLiteral("opening"), true);
  } catch (...) {
    String Text = SQL()->Text();
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    AddSQLLog(QStringLiteral(" ERROR opening ") + Text, false);
    throw;
  }
}

// ---- formats, linked controls, log ----------------------------------------------------------

void TCustomQueryUDB::SetFieldDefaultFormat() {
  const TvDBFieldDefaultsCfg& Cfg = VelmCompConfig().vDBFieldDefaultsCfg;
  for (TField* F : *Fields()) {
    if (auto* Float = dynamic_cast<TFloatField*>(F)) {
      if (Float->DisplayFormat().isEmpty()) Float->SetDisplayFormat(Cfg.DefaultFloatDisplayFormat);
      if (Float->EditFormat().isEmpty()) Float->SetEditFormat(Cfg.DefaultFloatEditFormat);
    } else if (auto* Bool = dynamic_cast<TBooleanField*>(F)) {
      if (Bool->DisplayValues().isEmpty()) Bool->SetDisplayValues(Cfg.DefaultBoolDisplayFormat);
    } else if (auto* DT = dynamic_cast<TDateTimeField*>(F)) {
      if (DT->DisplayFormat().isEmpty()) {
        DT->SetDisplayFormat(Cfg.DefaultDateTimeDisplayFormat);
        if (F->FieldName().left(4).compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
          DT->SetDisplayFormat(Cfg.DefaultTimeDisplayFormat);
      }
    }
  }
}

void TCustomQueryUDB::LoadFieldsProps() {
  const TLoadFieldsPropsProc& Proc = VelmCompConfig().vDBFieldDefaultsCfg.LoadFieldsPropsProc;
  if (Proc) Proc(this);
}

void TCustomQueryUDB::ControlAutoEdit(TObject*) {
  if (FControlsUpdating || !Active() || IsEditing() || !CanModify()) return;
  Edit();
}

void TCustomQueryUDB::UpdateLinkedControls() {
  TComponent* Own = Owner();
  if (!Own || FControlsToUpdate->Count() == 0) return;
  const bool Editing = IsEditing();
  auto Has = [](const String& Flags, const char* Flag) {
    return Flags.contains(QLatin1String(Flag), Qt::CaseInsensitive);
  };
  for (int I = 0; I < Own->ComponentCount(); ++I) {
    auto* C = dynamic_cast<TWinControl*>(Own->Components(I));
    if (!C || C->Name().isEmpty()) continue;
    const String Flags = FControlsToUpdate->Values(C->Name());
    if (Flags.isEmpty()) continue;
    if (Has(Flags, "EN")) C->SetEnabled(Editing);
    if (Has(Flags, "RO"))
      if (auto* E = dynamic_cast<TCustomEdit*>(C)) E->SetReadOnly(!Editing);
    if (Has(Flags, "COL")) C->SetColor(Editing ? clWindow : FControlsReadOnlyColor);
    if (Has(Flags, "EDIT")) {
      const TNotifyEvent Handler = [this](TObject* Sender) { ControlAutoEdit(Sender); };
      if (auto* E = dynamic_cast<TCustomEdit*>(C)) E->OnChange = Handler;
      else if (auto* CB = dynamic_cast<TCustomComboBox*>(C)) CB->OnChange = Handler;
      else if (dynamic_cast<TCustomListBox*>(C) || dynamic_cast<TCustomCheckBox*>(C) ||
               dynamic_cast<TCustomRadioGroup*>(C))
        C->OnClick = Handler;
    }
    if (Has(Flags, "RESET") && !Editing)
      if (auto* E = dynamic_cast<TCustomEdit*>(C)) {
        FControlsUpdating = true;
        try {
          E->SetText(String());
        } catch (...) {
          FControlsUpdating = false;
          throw;
        }
        FControlsUpdating = false;
      }
  }
}

void TCustomQueryUDB::AddSQLLog(const String& Text, bool WithCounts) {
  const TvDBFieldDefaultsCfg& Cfg = VelmCompConfig().vDBFieldDefaultsCfg;
  if (!Cfg.InternalSQLLog) return;
  const String& Sep = Cfg.InternalLogSeparator;
  String Path = Name();
  for (TComponent* O = Owner(); O; O = O->Owner()) {
    Path = O->Name() + QLatin1Char('.') + Path;
    if (dynamic_cast<TCustomForm*>(O) || dynamic_cast<TDataModule*>(O)) break;
  }
  String Line = FormatDateTime(FormatSettings.LongTimeFormat, Now()) + Sep + Path + Sep + Text + Sep +
                FormatFloat(QStringLiteral("0.0000"), LogSeconds()) + Sep;
  if (WithCounts) {
    const bool Open = Active();
    Line += IntToStr(Open ? RecordCount() : 0) + Sep + IntToStr(Open ? RecordSize() : 0) + Sep;
  }
  Cfg.InternalSQLLog->Add(Line);
}

void TCustomQueryUDB::Loaded() {
  TADOQuery::Loaded();
  if (IsDesigning()) return;
  StartLogTime();
  if (FFieldDefFormatAutoSet) SetFieldDefaultFormat();
  if (FFieldPropsAutoLoad) LoadFieldsProps();
  AddSQLLog(QStringLiteral("init (loading field props)"), false);
}
