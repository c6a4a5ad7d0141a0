// The ADO-like connection, command and query components. The Jet and ACE
// providers open their data source as a SQLite database file; text compares
// as the Access engine does (letter case ignored for `=`, LIKE and ORDER BY on
// columns declared COLLATE NOCASE), foreign keys are enforced, and the file is
// shared with other programs through WAL and a busy timeout.
#pragma once

#include "Classes.h"
#include "SysExcept.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TCustomADODataSet;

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
  // Changing it or the mode while connected raises EDatabaseError.
  const String& ConnectionString() const { return FConnectionString; }
  void SetConnectionString(const String& Value);
  TConnectMode Mode() const { return FMode; }
  void SetMode(TConnectMode Value);
  // Kept for the stored forms; a SQLite file asks for no login.
  bool LoginPrompt() const { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
  // When set, a missing data source file is created empty; otherwise opening
  // a missing file fails (default).
  bool CreateIfMissing() const { return FCreateIfMissing; }
  void SetCreateIfMissing(bool Value) { FCreateIfMissing = Value; }

  bool Connected() const { return FDb != nullptr; }
  void SetConnected(bool Value);
  void Open();
  // Closes every dataset of the connection first.
  void Close();

  // The database file of the open connection (empty when closed).
  const String& FileName() const { return FFileName; }

  // Runs the statements of Sql in turn; Params are bound, in order, to its
  // parameters (`:Name` each name once, or `?`). Returns the rows changed.
  int Execute(const String& Sql, const QVariantList& Params = {});

  // Transactions nest (savepoints inside); BeginTrans returns the new level.
  int BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  bool InTransaction() const { return FTransLevel > 0; }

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
  // A statement kept prepared for repeated use (reset before it is handed out).
  sqlite3_stmt* CachedStatement(const QByteArray& Sql);
  // Raises EDatabaseError with the engine's last message.
  [[noreturn]] void RaiseEngineError(const String& Context = String()) const;
  void RegisterDataSet(TCustomADODataSet* DataSet);
  void UnregisterDataSet(TCustomADODataSet* DataSet);
  bool ReadOnly() const { return FReadOnlyDb; }

  // Posts of datasets made one after another, outside an explicit transaction,
  // are grouped into one implicit transaction so that they run at the engine's
  // bulk speed. The group is committed at the next turn of the event loop,
  // after PostGroupMs, before any other use of the connection (Execute,
  // opening a query, a transaction, Close) and when the connection goes.
  static constexpr int PostGroupMs = 100;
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

  String FConnectionString;
  TConnectMode FMode = cmUnknown;
  bool FLoginPrompt = true;
  bool FCreateIfMissing = false;
  bool FStreamedConnected = false;
  bool FReadOnlyDb = false;
  sqlite3* FDb = nullptr;
  String FFileName;
  int FTransLevel = 0;
  bool FPostGroup = false;
  qint64 FPostGroupStart = 0;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::vector<TCustomADODataSet*> FDataSets;
  std::unordered_map<QByteArray, sqlite3_stmt*> FStatements;
};

// Binds Value to parameter Index (1-based) of Stmt: null, integers, booleans
// (1/0), floats, date-times (ISO-8601 text), text (UTF-8) and bytes (blob).
void BindSqliteValue(sqlite3_stmt* Stmt, int Index, const QVariant& Value);
