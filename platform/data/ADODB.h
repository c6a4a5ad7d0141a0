// The ADO-like connection, command and query components. The Jet and ACE
// providers open their data source as a SQLite database file; text compares
// as the Access engine does (letter case ignored for `=`, LIKE and ORDER BY on
// columns declared COLLATE NOCASE), foreign keys are enforced, and the file is
// shared with other programs through WAL and a busy timeout.
//
// Writing schemas for these databases:
// - text columns: TEXT(n) COLLATE NOCASE; long texts: LONGTEXT COLLATE NOCASE.
//   Not MEMO: SQLite gives that name numeric affinity and would store the
//   text "007" as the number 7.
// - yes/no: YESNO NOT NULL DEFAULT 0 (stored 1/0; true and false work in SQL);
//   long: LONG; double: DOUBLE; currency: CURRENCY; date-time: DATETIME
//   (ISO-8601 text); OLE object: OLEOBJECT.
// - autonumber: INTEGER PRIMARY KEY AUTOINCREMENT.
// - a view column computed by an expression declares its kind in the table
//   _ColumnTypes(ObjectName, ColumnName, TypeName), e.g. ('qData',
//   'ValueOriginal', 'TEXT(255)'); without it, the values the statement
//   gives in it decide (nulls deciding nothing): numbers alone the widest
//   number kind among them (a real anywhere makes it a real column), texts
//   alone a long text, blobs alone a blob; a text or a blob among other
//   values a text column showing each value as the engine writes it.
#pragma once

#include "ADOSupport.h"
#include "Classes.h"
#include "DB.h"
#include "SysExcept.h"
#include "Variants.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

// Another program holds the write lock of a database file: a write could not
// begin within the busy timeout. The message names the file and says to try
// again once the other program is done.
POLY_DECLARE_EXCEPTION(EDatabaseBusy, EDatabaseError)

class TCustomADODataSet;
class TDataSourceReader;

// How the connection opens its data source. Only cmRead makes it read-only;
// the sharing modes all let other programs read and write (WAL).
enum TConnectMode {
  cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyRead, cmShareDenyWrite, cmShareExclusive, cmShareDenyNone
};

// A prepared statement owned for one use; finalized when it goes.
class TSqliteStatement {
public:
  TSqliteStatement() = default;
  explicit TSqliteStatement(sqlite3_stmt* S) : FStmt(S) {}
  TSqliteStatement(TSqliteStatement&& O) noexcept : FStmt(O.FStmt) { O.FStmt = nullptr; }
  TSqliteStatement& operator=(TSqliteStatement&& O) noexcept;
  ~TSqliteStatement();
  sqlite3_stmt* Get() const { return FStmt; }
  explicit operator bool() const { return FStmt != nullptr; }

private:
  sqlite3_stmt* FStmt = nullptr;
};

class TADOConnection : public TComponent {
public:
  explicit TADOConnection(TComponent* AOwner);
  ~TADOConnection() override;

  // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=path" (or the ACE provider).
  // With Extended Properties naming "Excel 8.0", "Excel 12.0 Xml", "Text" or
  // "dBase", or with Provider=MSDASQL (ODBC), the source is read-only outside
  // data: its sheets ("Name$"), files or tables are the tables of a private
  // in-memory database, each read whole when a statement first names it; no
  // statement may write, attach databases or create files.
  // Changing it or the mode while connected raises EDatabaseError.
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  TConnectMode Mode() const { return FMode; }
  void SetMode(TConnectMode Value);
  // The provider used when the connection string names none; reading gives
  // the connection string's provider when it names one.
  String Provider() const;
  void SetProvider(const String& Value);
  // Kept for the stored forms; a SQLite file asks for no login.
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
  // When set, a missing data source file is created empty; otherwise opening
  // a missing file fails (default).
  bool CreateIfMissing() const { return FCreateIfMissing; }
  void SetCreateIfMissing(bool Value) { FCreateIfMissing = Value; }

  bool Connected() const { return FDb != nullptr; }
  void SetConnected(bool Value);
  // Whether statements may write the open database: it was not opened for
  // reading (the mode, or Mode=Read in the connection string), and a write
  // could succeed where it lies: the user may write the file and its folder,
  // where the engine makes its journal (a file or folder the user may only
  // read opens for reading). False when closed and for outside data. A
  // database another program holds locked can still be written: a write
  // waits for it.
  bool CanWrite() const;
  // What the user can do to read the file as it is now once another program
  // changed a file read as unchanging, added to that refusal (CheckUnchanged):
  // "Start the program again to read it as it is now."
  void SetReopenHint(const String& Value) { FReopenHint = Value; }
  void Open();
  // Closes every dataset of the connection first.
  void Close();

  // The database file of the open connection (empty when closed); for
  // outside data the file or folder read.
  const String& FileName() const { return FFileName; }
  // Whether the open connection reads outside data (spreadsheet, text,
  // dBase or ODBC) rather than a database of its own.
  bool IsOutsideSource() const { return FSource != nullptr; }
  // What the outside tables read so far hold and show as empty (a workbook's
  // error cells), of the tables Sql names.
  std::vector<TSourceNote> SourceNotes(const String& Sql) const;
  // What an outside table's column holds beside its kind (TSourceColumn):
  // CNotation, a text column holding values its source held as numbers or
  // dates, written in the C notation ("1.125"; a sheet's column of numbers
  // and texts), which its texts are to be read in; WrittenNumbers, a text
  // file's numbers each written as its own text. Table and Column as a
  // query's field names them (TCustomADODataSet::FieldOrigin).
  enum class TSourceMark { CNotation, WrittenNumbers };
  bool SourceColumnHas(const String& Table, const String& Column, TSourceMark Mark) const;
  // The values of an outside table's row (from 0) by column name, as loaded;
  // empty when the table or row is not there.
  std::vector<std::pair<String, Variant>> SourceRow(const String& Table, int Row);

  // Runs the statements of Sql in turn; Params are bound, in order, to its
  // parameters (`:Name` each name once, or `?`). Returns the rows changed.
  int Execute(const String& Sql, const std::vector<Variant>& Params = {});
  // The key (rowid) of the last row an INSERT on this connection added, by a
  // statement or a dataset's post; 0 before the first one and when closed.
  qint64 LastInsertID() const;

  // Transactions nest (savepoints inside); BeginTrans returns the new level.
  // RollbackTrans of an inner level undoes only what was done since its
  // BeginTrans. A commit of the outer level that fails (a full disk) ends the
  // transaction, as the engine does: nothing of it is saved, none is open
  // afterwards, and the error names the cause and the file. Whatever undoes
  // changes (a rollback of a level or of the transaction, of one the engine
  // gave up, a commit that fails) leaves every dataset of the connection
  // showing what the file holds: the rows it posted in what was undone get
  // back their stored values, and rows it read in it are read again. A
  // dataset whose rows cannot be read again is closed, and the error of the
  // rollback, or of the commit after its own, says so.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return !FLevelStamps.empty(); }
  int TransactionLevel() const { return int(FLevelStamps.size()); }
  // A transaction is open but the engine gave it up (a trigger's ROLLBACK, a
  // full disk): nothing done in it stays, and RollbackTrans ends it at every
  // level at once.
  bool TransactionLost() const;

  // Fills List (cleared first) with the names of the tables and views, sorted
  // ignoring letter case; with SystemTables also the engine's own and ours
  // (names starting "sqlite_" or "_").
  void GetTableNames(TStrings* List, bool SystemTables = false);
  // Fills List (cleared first) with the column names of a table or view, in
  // their order; raises EDatabaseError when there is no such table.
  void GetFieldNames(const String& TableName, TStrings* List);
  QStringList TableNames(bool SystemTables = false);
  QStringList FieldNames(const String& TableName);

  int DataSetCount() const { return int(FDataSets.size()); }
  TCustomADODataSet* DataSets(int Index) const { return FDataSets.at(size_t(Index)); }

  TNotifyEvent BeforeConnect;
  TNotifyEvent AfterConnect;
  TNotifyEvent BeforeDisconnect;
  TNotifyEvent AfterDisconnect;

  // ---- for the datasets and commands of this unit ----
  sqlite3* Handle() const { return FDb; }
  // Prepares one statement (raises EDatabaseError with the engine's message).
  TSqliteStatement Prepare(const QByteArray& Sql);
  // sqlite3_prepare_v3 on the connection; for outside data a table the text
  // names is read in first. Returns the engine's result code. The one door of
  // every statement: on a file read as unchanging, CheckUnchanged first.
  int PrepareSql(const char* Sql, int Bytes, unsigned Flags, sqlite3_stmt** Stmt, const char** Tail);
  // A statement kept prepared for repeated use (reset before it is handed
  // out); checked as PrepareSql checks each time it is handed out.
  sqlite3_stmt* CachedStatement(const QByteArray& Sql);
  // On a file read as unchanging (a WAL file opened in a folder that cannot
  // be written, which the engine reads without noticing other programs'
  // changes): raises EDatabaseError naming the file when another program has
  // changed it since it was opened. Every statement is checked before it runs
  // (PrepareSql); a read of rows (a dataset's open, refresh, requery or row
  // read again, Execute) again once it has read them, before any is shown.
  void CheckUnchanged() const;
  // Raises EDatabaseError with the engine's last message.
  [[noreturn]] void RaiseEngineError(const String& Context = String()) const;
  void RegisterDataSet(TCustomADODataSet* DataSet);
  void UnregisterDataSet(TCustomADODataSet* DataSet);

  // Posts of datasets made one after another, outside an explicit transaction,
  // are grouped into one implicit transaction so that they run at the engine's
  // bulk speed. The group is committed at the next turn of the event loop,
  // after PostGroupMs, before any other use of the connection (Execute,
  // opening a query, a transaction, Close) and when the connection goes. A
  // commit that fails at the turn of the loop or when the connection goes has
  // no caller to hear it: its error goes to the application's exception
  // handler (RunGuardedEvent).
  static constexpr int PostGroupMs = 100;
  // How long a statement of a connection opened from now on waits for a lock
  // another connection holds before it fails with "database is locked" (ms).
  static int& BusyTimeoutMs();
  // A commit that fails, wherever it runs, gives every dataset that posted
  // into the group back what the file holds: a row posted anew is gone, a
  // deleted one is back, a changed one holds its stored values, so that
  // posting the same values again saves them.
  // Inside an explicit transaction that the engine gave up (a trigger's
  // ROLLBACK, a full disk) both raise EDatabaseError: the post would be saved
  // outside the transaction, and the earlier ones are gone.
  void BeginPost();
  void EndPost(bool Succeeded);
  void CommitPostGroup();

protected:
  virtual void DoConnect();
  virtual void DoDisconnect();
  void Loaded() override;
  void CheckInactive(const char* What) const;

private:
  void ClearStatementCache();
  // Runs a statement without parameters or rows, kept prepared (CachedStatement).
  void ExecCached(const QByteArray& Sql);
  void CheckTransactionKept() const;
  // Keeps the engine's error as the cause of the transaction it gave up.
  void NoteLostCause() const;
  // "The engine gave up the transaction on <file> (<cause>)".
  String LostTransaction() const;
  // COMMIT of the engine's transaction; when it fails, the transaction ends
  // (rolled back unless the engine gave it up already) and EDatabaseError
  // names What, the file and the cause.
  void CommitEngineTransaction(const String& What);
  // Whether a group of posts or a transaction holds changes not committed yet:
  // the datasets journal the changes of their rows meanwhile.
  bool ChangesPending() const;
  // The stamp the datasets journal their changes and reads under
  // (TDataSet::JournalStamp): that of the innermost transaction level, 0 in a
  // group of posts, -1 when no change is pending.
  qint64 ChangeStamp() const;
  // What tells whether the file may hold other rows than at an earlier look:
  // the engine's count of changes to the file, by this and other connections,
  // and the count of rows this connection changed. Equal stamps: nothing was
  // written in between. Empty while the connection is closed. ReadStamp: as of
  // the connection's last read, costing no look at the file (taken once a
  // dataset's rows are read); DataStamp: as the file is now.
  QByteArray ReadStamp() const;
  QByteArray DataStamp();
  // The one answer to what the datasets show once changes end. Saved (a
  // commit): they stay as they are. Lost (a rollback, a commit that failed,
  // a group or transaction the engine gave up) of the changes made under
  // stamps from Since on (0: all of them): every dataset gives them back and
  // shows what the file holds (TDataSet::UndoJournal). Called once the
  // engine's transaction and the levels are where the end leaves them. A
  // dataset that cannot read its rows again is closed; the result names each
  // such dataset with the cause (empty when none).
  enum class TChangesEnd { Saved, Lost };
  String DataSetChangesEnded(TChangesEnd How, qint64 Since = 0);
  void OpenOutsideSource(std::unique_ptr<TDataSourceReader> Source);
  // Reads the outside table that the engine's last error says is missing;
  // false when it names none (or one already read).
  bool LoadMissingSourceTable();
  void LoadSourceTable(const String& Name);
  static int AuthorizeOutside(void* Self, int Action, const char* A1, const char* A2, const char* Db,
                              const char* Trigger);
  std::unique_ptr<TDataSourceReader> FSource;
  QStringList FSourceTables;
  QStringList FLoadedTables;
  std::vector<std::pair<String, TSourceNote>> FSourceNotes;  // by table
  struct TSourceColumnMarks {
    String Table, Column;
    bool CNotation, WrittenNumbers;
  };
  std::vector<TSourceColumnMarks> FSourceMarks;
  bool FLoadingSource = false;
  friend class TCustomADODataSet;
  // Whether the database has the side table that declares the kinds of view
  // columns computed by expressions (checked once per connection).
  bool HasColumnTypesTable();
  int FHasColumnTypes = -1;

  String FConnectionString;
  String FProvider;
  TConnectMode FMode = cmUnknown;
  bool FLoginPrompt = true;
  bool FCreateIfMissing = false;
  bool FStreamedConnected = false;
  bool FReadOnlyDb = false;
  // For a file read as unchanging (a WAL file in a folder that cannot be
  // written): what it was when opened (empty otherwise). The engine would not
  // notice another program's changes: CheckUnchanged compares with it.
  QByteArray FUnchangingStamp;
  String FReopenHint;
  // Begins the engine's write transaction, the one way every write begins
  // (a transaction, a group of posts). Where another program is writing the
  // file (the busy timeout ran out) the error says so, naming the file.
  void BeginWriting();
  sqlite3* FDb = nullptr;
  String FFileName;
  // The stamp of each open transaction level, outermost first; a level
  // begun gets a stamp greater than every one given before (FLastStamp).
  std::vector<qint64> FLevelStamps;
  qint64 FLastStamp = 0;
  // The engine's error with which it gave up the open transaction.
  mutable String FLostCause;
  bool FPostGroup = false;
  qint64 FPostGroupStart = 0;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::vector<TCustomADODataSet*> FDataSets;
  std::unordered_map<QByteArray, sqlite3_stmt*> FStatements;
};

// Binds Value to parameter Index (1-based) of Stmt: null, integers, booleans
// (1/0), floats, date-times (ISO-8601 text), text (UTF-8) and bytes (blob).
void BindSqliteValue(sqlite3_stmt* Stmt, int Index, const Variant& Value);

// ---- Parameters --------------------------------------------------------------

// One parameter of a command or query, named as in its SQL text (`:Name`).
class TParameter : public TCollectionItem {
public:
  explicit TParameter(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  String DisplayName() const override { return FName; }
  // Unassigned (Empty) binds as NULL.
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& V) { FValue = V; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType V) { FDataType = V; }
  void Assign(TPersistent* Source) override;

private:
  String FName;
  Variant FValue;
  TFieldType FDataType = ftUnknown;
};

class TParameters : public TCollection {
public:
  explicit TParameters(TPersistent* AOwner);
  TParameter* Items(int Index) const { return ItemsAs<TParameter>(Index); }
  TParameter* AddParameter() { return static_cast<TParameter*>(Add()); }
  // Letter case ignored; FindParam gives nullptr, ParamByName raises EDatabaseError.
  TParameter* FindParam(const String& Name) const;
  TParameter* ParamByName(const String& Name) const;
  Variant ParamValues(const String& Name) const { return ParamByName(Name)->Value(); }
  void SetParamValues(const String& Name, const Variant& V) { ParamByName(Name)->SetValue(V); }
  // Makes the list the parameters of Sql, in order, keeping the values of
  // parameters that keep their names. Returns the parsed text.
  void ParseSQL(const String& Sql);
  // Binds every parameter of a statement parsed by ParseSQLParameters.
  void Bind(sqlite3_stmt* Stmt) const;

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

// ---- Datasets ------------------------------------------------------------------

enum TCursorType { ctUnspecified, ctOpenForwardOnly, ctKeyset, ctDynamic, ctStatic };
enum TCursorLocation { clUseServer, clUseClient };
enum TADOLockType { ltUnspecified, ltReadOnly, ltPessimistic, ltOptimistic, ltBatchOptimistic };

// Base of the ADO datasets: runs its SQL on the connection and keeps a static
// client-side copy of the rows (the TDataSet row store), whatever cursor type
// is asked for. A query that reads one table whose primary key it includes is
// editable: each post runs one parameterized INSERT, UPDATE or DELETE keyed by
// that key, and what the engine fills in is read back (after an INSERT the
// autoincrement, defaults and generated columns; after an UPDATE the
// generated columns). Queries
// over views, joins and expressions are read-only. Engine errors are raised as
// EDatabaseError carrying the engine's message and go through the dataset's
// error events.
class TCustomADODataSet : public TDataSet {
public:
  explicit TCustomADODataSet(TComponent* AOwner);
  ~TCustomADODataSet() override;

  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  TParameters* Parameters() const { return FParameters.get(); }

  TCursorType CursorType() const { return FCursorType; }
  void SetCursorType(TCursorType Value) { FCursorType = Value; }
  TCursorLocation CursorLocation() const { return FCursorLocation; }
  void SetCursorLocation(TCursorLocation Value) { FCursorLocation = Value; }
  // ltReadOnly locks the dataset against changes.
  TADOLockType LockType() const { return FLockType; }
  void SetLockType(TADOLockType Value);
  // Parameters are taken from the SQL text when it changes (default).
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  // For a dataset a person edits and saves row by row: each row it posts or
  // deletes outside an explicit transaction is committed before Post (Delete)
  // returns, with what the connection's group of posts held before it, rather
  // than at the group's later commit, which no caller hears. A commit that
  // fails is the post's own failure (OnPostError, OnDeleteError): nothing of
  // the row is stored, and the row stays in edit or insert with the values
  // given (a deleted one stays), so that posting again stores them. Off by
  // default.
  bool CommitEachPost() const { return FCommitEachPost; }
  void SetCommitEachPost(bool Value) { FCommitEachPost = Value; }

  // The client-side sort: "F1 ASC, [F 2] DESC"; empty text restores the rows'
  // natural order. Stable; text ignores letter case.
  using TDataSet::Sort;
  using TDataSet::SetSort;
  // Runs the SQL again (with the parameters' current values), keeping fields,
  // sort and filter; the cursor goes to the first row. The rows are new:
  // bookmarks taken before turn invalid (locate the row by its key instead).
  void Requery();
  // Reads the current row again from the database, for a row that was
  // changed there by other means: what the command gives now for the row
  // whose KeyFields (separated by ";"; empty: the update table's primary key)
  // hold the current row's values, every column as the command gives it. The
  // row keeps its place in the view, also when it no longer meets the
  // command's condition: a command over one table or view then gives its
  // columns for that row of the source. When the command gives no such row
  // (the row is gone; the condition of a command over a join or of one that
  // groups rows no longer holds), the row stays as it was and the result is
  // false. Raises EDatabaseError when there is no key, and when the command
  // gives more than one row with the key (a join repeating a row of one
  // table, a UNION ALL, a view over a join): the row then stays as it was.
  // Inside a transaction the read is no change to give back: a rollback
  // reads the rows again.
  bool RefreshRecord(const String& KeyFields = String());
  // Whether the file may hold other rows than the last read of the rows gave
  // (Open, Requery, Refresh): another program or connection committed a change
  // to it, or this connection changed rows, since. False only when nothing was
  // written in between: the same command read again gives the same rows.
  bool FileChangedSinceRead() const;
  // The table and column of the open command that Field's values come from
  // ("SELECT Weight AS W FROM [Weights$]": W from Weights$, Weight); false
  // for a value computed by the command, and for a column of a compound
  // SELECT whose SELECTs take it from different places.
  bool FieldOrigin(const TField* Field, String& Table, String& Column) const;
  // A column of an outside text file marked WrittenNumbers, whatever name the
  // command gave it; of a compound SELECT, a number column each of whose
  // SELECTs takes such a column.
  bool FieldHoldsWrittenNumbers(const TField* Field) const override;
  // The table that posts go to; empty for a read-only query.
  const String& UpdateTable() const { return FUpdateTable; }
  // The fields of the update table's primary key, separated by ";" (as
  // Locate takes them); empty for a read-only query.
  String KeyFieldNames() const;
  int RowsAffected() const { return FRowsAffected; }

protected:
  int FRowsAffected = 0;

protected:
  // The SELECT text the dataset runs.
  virtual String CommandSQL() const = 0;
  // Call when the command text changed: closes the dataset, forgets its
  // columns and takes the parameters from the new text.
  void CommandChanged();
  // Opens the connection when needed; raises without one.
  void CheckConnection();

  // Not locked read-only, with a table to write, and its connection can write
  // (TADOConnection::CanWrite).
  bool GetCanModify() override;
  // An ADO filter compares "=" literally: a trailing "*" is no prefix match.
  bool FilterPartialCompare() const override { return false; }
  void InternalInitFieldDefs() override;
  void InternalOpenRows() override;
  void InternalCloseRows() override;
  void InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) override;
  void InternalDeleteRow(const Variant* Values) override;
  void InternalEdit() override;
  void InternalRefresh() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // While the connection's changes are not committed (ChangeStamp).
  qint64 JournalStamp() const override;

private:
  friend class TADOConnection;
  struct TColumn;
  // Commits the row just posted or deleted when CommitEachPost says so.
  void CommitPostedRow();
  TSqliteStatement PrepareCommand();
  void DescribeColumns(sqlite3_stmt* Stmt);
  void DescribeCompoundColumns(const QStringList& Arms);
  struct TReadAhead;
  void ReadAheadForKinds(const std::vector<int>& Open);
  Variant ReadValue(sqlite3_value* Cell, int Column) const;
  Variant TextOfReal(QByteArrayView EngineText) const;
  void SettleValue(Variant& Value, int Column) const;
  void ReadRow(sqlite3_stmt* Stmt, Variant* Values) const;
  void BindColumnValue(sqlite3_stmt* Stmt, int Index, int Column, const Variant& Value) const;
  void CheckKey(const char* Action) const;
  void ReadBackAfterInsert(Variant* Values, const std::vector<int>& Omitted);
  bool ReadRowAgain(const std::vector<int>& Keys, const std::vector<Variant>& KeyValues, Variant* Row);
  std::vector<Variant> KeyOf(const Variant* Values) const;

  TADOConnection* FConnection = nullptr;
  std::unique_ptr<TParameters> FParameters;
  TCursorType FCursorType = ctStatic;
  TCursorLocation FCursorLocation = clUseClient;
  TADOLockType FLockType = ltOptimistic;
  bool FCommitEachPost = false;
  bool FParamCheck = true;
  std::vector<TColumn> FColumns;
  String FUpdateTable;
  std::vector<int> FKeyColumns;  // columns of the update table's primary key
  int FRowIdColumn = -1;         // the column that is the table's rowid, or -1
  bool FHasRowId = false;        // the update table has a rowid (not WITHOUT ROWID)
  TSqliteStatement FPending;     // prepared by InternalInitFieldDefs for InternalOpenRows
  std::unique_ptr<TReadAhead> FReadAhead;  // or its rows, when they decided kinds
  QByteArray FReadStamp;                   // the connection's ReadStamp once the rows were last read
};

// A query: SQL text with `:Name` parameters.
class TADOQuery : public TCustomADODataSet {
public:
  explicit TADOQuery(TComponent* AOwner);
  ~TADOQuery() override;
  TStrings* SQL() const { return FSQL.get(); }
  void SetSQL(TStrings* Value) { FSQL->Assign(Value); }
  // Runs a statement that returns no rows; returns the rows it changed.
  int ExecSQL();

protected:
  String CommandSQL() const override;

private:
  std::unique_ptr<TStringList> FSQL;
};

// A whole table.
class TADOTable : public TCustomADODataSet {
public:
  explicit TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
  const String& TableName() const { return FTableName; }
  void SetTableName(const String& Value);

protected:
  String CommandSQL() const override;

private:
  String FTableName;
};

// A dataset over a command text.
class TADODataSet : public TCustomADODataSet {
public:
  explicit TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}
  const String& CommandText() const { return FCommandText; }
  void SetCommandText(const String& Value);

protected:
  String CommandSQL() const override { return FCommandText; }

private:
  String FCommandText;
};

// A command that returns no rows.
class TADOCommand : public TComponent {
public:
  explicit TADOCommand(TComponent* AOwner);
  ~TADOCommand() override;
  TADOConnection* Connection() const { return FConnection; }
  void SetConnection(TADOConnection* Value);
  const String& CommandText() const { return FCommandText; }
  void SetCommandText(const String& Value);
  TParameters* Parameters() const { return FParameters.get(); }
  bool ParamCheck() const { return FParamCheck; }
  void SetParamCheck(bool Value) { FParamCheck = Value; }
  // Runs the command with the parameters' values; returns the rows changed.
  int Execute();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TADOConnection* FConnection = nullptr;
  String FCommandText;
  std::unique_ptr<TParameters> FParameters;
  bool FParamCheck = true;
};
