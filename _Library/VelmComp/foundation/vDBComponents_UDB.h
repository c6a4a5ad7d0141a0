// The connection and query components every database component of the
// application is made of: TConnectionUDB on the ADO connection and TQueryUDB on
// the ADO query. The query adds replaceable WHERE lines, a requery that keeps
// the current record, record duplication, a read-only mode, default display
// formats for persistent fields, the last edit action, numbered dataset-event
// notifications to any number of listeners, state-driven updates of ordinary
// controls, and an optional timing log of opens and requeries.
#pragma once

#include "ADODB.h"
#include "Graphics.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

// ---- connection ---------------------------------------------------------------

class TCustomConnectionUDB : public TADOConnection {
public:
  explicit TCustomConnectionUDB(TComponent* AOwner);

  // Used instead of ConnectionString when connecting while designing.
  const String& ConnectionStringDesign() const { return FConnectionStringDesign; }
  void SetConnectionStringDesign(const String& Value) { FConnectionStringDesign = Value; }
  // True opens the data source read-only (Mode cmRead); False read-write.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The connection string in force at the last connect.
  const String& ConnectionStringOrig() const { return FConnectionStringOrig; }

  // The value of "Data Source=" in the connection string, else of "SERVER=";
  // empty when neither key occurs.
  String HostName() const;
  // The value of "Initial Catalog=", else of "DATABASE=".
  String GetDatabaseName() const;
  // Calls Proc for every dataset registered on the connection, in order; an
  // exception raised by one call is swallowed and the next dataset follows.
  void CallProcForRegisteredDataset(const std::function<void(TDataSet* DataSet)>& Proc);

protected:
  void DoConnect() override;

private:
  String FConnectionStringOrig;
  String FConnectionStringDesign;
  bool FReadOnly = false;
};

class TConnectionUDB : public TCustomConnectionUDB {
public:
  explicit TConnectionUDB(TComponent* AOwner) : TCustomConnectionUDB(AOwner) {}
};

// ---- query --------------------------------------------------------------------

enum TDatasetLastEditAction { leNone, leEdit, leInsert, leDuplic, leCancel, leDelete };

enum TDatasetEventType {
  deNone, deBeforeOpen, deAfterOpen, deBeforeClose, deAfterClose, deBeforePost, deAfterPost, deBeforeScroll,
  deAfterScroll, deBeforeCancel, deAfterCancel, deBeforeInsert, deAfterInsert, deBeforeEdit, deAfterEdit,
  deBeforeDelete, deAfterDelete, deBeforeApplyUpdates, deAfterApplyUpdates, deAfterPostOrApplyUpdates
};

using TDataSetEvent = std::function<void(TDataSet* DataSet, TDatasetEventType EventType)>;

// Names one registered listener of a query; 0 names none.
using TEventNotifyHandle = int;

class TCustomQueryUDB : public TADOQuery {
public:
  explicit TCustomQueryUDB(TComponent* AOwner);
  ~TCustomQueryUDB() override;

  // ---- stored properties ----
  // The table the query works on; when empty, GetTableName reads it from the SQL.
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& Value) { FTableName = Value; }
  const String& IdFieldName() const { return FIdFieldName; }
  void SetIdFieldName(const String& Value) { FIdFieldName = Value; }
  TStrings* FieldImgIdx() const { return FFieldImgIdx.get(); }
  void SetFieldImgIdx(TStrings* Value) { FFieldImgIdx->Assign(Value); }
  bool FieldPropsAutoLoad() const { return FFieldPropsAutoLoad; }
  void SetFieldPropsAutoLoad(bool Value) { FFieldPropsAutoLoad = Value; }
  bool FieldDefFormatAutoSet() const { return FFieldDefFormatAutoSet; }
  void SetFieldDefFormatAutoSet(bool Value) { FFieldDefFormatAutoSet = Value; }
  // Bit mask of the field Tags DuplicateRecord copies; 0 disables duplication.
  Byte FieldTagToDuplic() const { return FFieldTagToDuplic; }
  void SetFieldTagToDuplic(Byte Value) { FFieldTagToDuplic = Value; }
  // With True, DuplicateRecord holds the dataset's after-insert handler back
  // during its insert and calls it once the copied values are in place.
  bool DuplicBeforeAfterInsert() const { return FDuplicBeforeAfterInsert; }
  void SetDuplicBeforeAfterInsert(bool Value) { FDuplicBeforeAfterInsert = Value; }
  // Bit mask of the field Tags SetFieldsReadOnly makes read-only.
  Byte FieldTagToReadOnly() const { return FFieldTagToReadOnly; }
  void SetFieldTagToReadOnly(Byte Value) { FFieldTagToReadOnly = Value; }
  // Asks "Delete selected record?" before a delete; No cancels it silently.
  bool ConfirmDelete() const { return FConfirmDelete; }
  void SetConfirmDelete(bool Value) { FConfirmDelete = Value; }
  // Before a post, texts longer than their field's declared size
  // (TField::TextLimit) are cut to it; a field of no declared size keeps them.
  bool CheckFieldSizeBeforePost() const { return FCheckFieldSizeBeforePost; }
  void SetCheckFieldSizeBeforePost(bool Value) { FCheckFieldSizeBeforePost = Value; }
  // Controls of the owner that follow the query's state: one line per control,
  // "Name=Flags" with the flags EN, RO, COL, EDIT, RESET (any case, combined).
  TStrings* ControlsToUpdate() const { return FControlsToUpdate.get(); }
  void SetControlsToUpdate(TStrings* Value) { FControlsToUpdate->Assign(Value); }
  TColor ControlsReadOnlyColor() const { return FControlsReadOnlyColor; }
  void SetControlsReadOnlyColor(TColor Value) { FControlsReadOnlyColor = Value; }
  const String& CustomFlags() const { return FCustomFlags; }
  void SetCustomFlags(const String& Value) { FCustomFlags = Value; }
  bool ReadOnly() const { return FReadOnly; }
  // Stores the flag and tells the linked data controls to re-read whether they may edit.
  void SetReadOnly(bool Value);

  TDatasetLastEditAction LastEditAction() const { return FLastEditAction; }
  // The client-side sort kept across close and open.
  const String& LastSort() const { return FLastSort; }

  // ---- state and records ----
  bool IsEditing() const;
  bool IsNewRec() const;
  // Inserts a copy of the current record (fields whose Tag shares a bit with
  // FieldTagToDuplic get the copied values); False when FieldTagToDuplic is 0.
  bool DuplicateRecord();
  bool HasFieldToDuplic() const;
  // Makes exactly the fields whose Tag shares a bit with FieldTagToReadOnly
  // read-only; returns their number (0 and no change when the mask is 0).
  int SetFieldsReadOnly();
  // Sort becomes the kept sort; when open, the rows are sorted and the record
  // that was current stays current.
  void SetSortEx(const String& Sort);
  // TableName, or the table named after FROM in the SQL text.
  String GetTableName() const;
  // Close, SQL := Command, execute, Close; the rows affected.
  int SetExecSQL(const String& Command);
  // Sends a data-set change to the linked data controls.
  void UpdateDatasetState();

  // ---- listeners ----
  // Each registered listener is called, in registration order, with this query
  // and the event type for every step of the dataset, before OnDataSetEvent.
  // A listener is removed by the handle AddEventNotify returned, or, when it was
  // added as (object, method), by the same pair; nothing else is removed.
  TEventNotifyHandle AddEventNotify(TDataSetEvent Event);
  template <class T> TEventNotifyHandle AddEventNotify(T* Object, void (T::*Method)(TDataSet*, TDatasetEventType)) {
    return AddListener([Object, Method](TDataSet* DS, TDatasetEventType E) { (Object->*Method)(DS, E); }, Object,
                       MethodKey(Method));
  }
  // True when a listener was removed.
  bool RemoveEventNotify(TEventNotifyHandle Handle);
  template <class T> bool RemoveEventNotify(T* Object, void (T::*Method)(TDataSet*, TDatasetEventType)) {
    return RemoveListener(Object, MethodKey(Method));
  }
  // Registered listeners.
  int EventNotifyCount() const;
  // Calls the listeners, then OnDataSetEvent; after an open, post, cancel,
  // insert, edit or delete also updates the linked controls.
  void NotifyDataSetEvent(TDatasetEventType EventType);

  // ---- SQL ----
  // The WHERE line of the SQL text becomes "WHERE (" + Condition + ")"; False
  // (nothing changed) when the text has no WHERE line.
  bool SetSQLWhere(const String& Condition);
  // The condition is FormatCondition formatted with Value (an integer for %d).
  bool SetSQLWhere(const String& FormatCondition, const Variant& Value);
  // The condition is "FieldName=" and the field's value, resp. Value, as a literal.
  bool SetSQLWhere(TField* Field);
  bool SetSQLWhere(TField* Field, const Variant& Value);
  // The condition in the WHERE line joined with Condition by OR, resp. AND.
  bool AddSQLWhereOR(const String& Condition);
  bool AddSQLWhereAND(const String& Condition);
  // Opens a closed query; requeries an open one and returns to the record
  // that was current (by bookmark, else by the first field's value). With
  // ChangeCursor the configured requery cursor shows meanwhile. A failure is
  // logged with the SQL text and raised again.
  void RequeryEx(bool ChangeCursor = true);

  // ---- field formats, linked controls, log ----
  // Default display and edit formats of the fields (configuration's field defaults).
  void SetFieldDefaultFormat();
  // Hands the query to the configuration's LoadFieldsPropsProc when it is assigned.
  void LoadFieldsProps();
  // Brings the controls listed in ControlsToUpdate in line with the state.
  void UpdateLinkedControls();
  // The change or click handler that "EDIT" gives a linked control: puts the
  // query in edit mode.
  void ControlAutoEdit(TObject* Sender);
  // Adds a line to the configuration's SQL log when it has one.
  void AddSQLLog(const String& Text, bool WithCounts);

  void Loaded() override;

  TDataSetEvent OnDataSetEvent;

protected:
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  void DoBeforeClose() override;
  void DoAfterClose() override;
  void DoBeforeInsert() override;
  void DoAfterInsert() override;
  void DoBeforeEdit() override;
  void DoAfterEdit() override;
  void DoBeforePost() override;
  void DoAfterPost() override;
  void DoBeforeCancel() override;
  void DoAfterCancel() override;
  void DoBeforeDelete() override;
  void DoAfterDelete() override;
  void DoBeforeScroll() override;
  void DoAfterScroll() override;
  bool GetCanModify() override;

private:
  struct TListener {
    TDataSetEvent Code;  // empty: a free slot
    TEventNotifyHandle Handle = 0;
    const void* Object = nullptr;
    std::string Method;
  };
  template <class M> static std::string MethodKey(M Method) {
    std::string Key(sizeof(M), '\0');
    std::memcpy(Key.data(), &Method, sizeof(M));
    return Key + typeid(M).name();
  }
  TEventNotifyHandle AddListener(TDataSetEvent Event, const void* Object, std::string Method);
  bool RemoveListener(const void* Object, const std::string& Method);

  String FTableName;
  String FIdFieldName;
  std::unique_ptr<TStringList> FFieldImgIdx;
  bool FFieldPropsAutoLoad = true;
  bool FFieldDefFormatAutoSet = true;
  Byte FFieldTagToDuplic = 1;
  bool FDuplicBeforeAfterInsert = false;
  Byte FFieldTagToReadOnly = 2;
  bool FConfirmDelete = false;
  bool FCheckFieldSizeBeforePost = false;
  String FLastSort;
  std::vector<TListener> FEventNotifyArr;
  TEventNotifyHandle FLastHandle = 0;
  std::unique_ptr<TStringList> FControlsToUpdate;
  TColor FControlsReadOnlyColor = clBtnFace;
  bool FControlsUpdating = false;
  bool FDuplicating = false;
  TDatasetLastEditAction FLastEditAction = leNone;
  String FCustomFlags;
  bool FReadOnly = false;
};

class TQueryUDB : public TCustomQueryUDB {
public:
  explicit TQueryUDB(TComponent* AOwner) : TCustomQueryUDB(AOwner) {}
};
