#include "ADODB.h"

#include "ADOSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace {

const int BusyTimeoutMs = 5000;

bool IsKnownProvider(const String& Provider) {
  return Provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
         Provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB."), Qt::CaseInsensitive);
}

// Refuses files that are not SQLite databases, naming what they are.
void CheckDatabaseHeader(const String& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, F.errorString()));
  const QByteArray Head = F.read(100);
  if (Head.isEmpty()) return;  // an empty file becomes a new database
  const QByteArray Kind = Head.mid(4, 16);
  if (Kind == QByteArray("Standard Jet DB\0", 16) || Kind == QByteArray("Standard ACE DB\0", 16))
    throw EDatabaseError(QStringLiteral("\"%1\" is a Microsoft Access database file. This program works with "
                                        "its own SQLite databases only; create the database anew from the "
                                        "program's database scripts.")
                             .arg(Path));
  if (!Head.startsWith(QByteArray("SQLite format 3\0", 16)))
    throw EDatabaseError(QStringLiteral("\"%1\" is not a database file.").arg(Path));
}

// Until the datasets of this unit exist, nothing to close.
void CloseDataSet(TCustomADODataSet*) {}

void ExecSimple(sqlite3* Db, const char* Sql) {
  char* Err = nullptr;
  if (sqlite3_exec(Db, Sql, nullptr, nullptr, &Err) != SQLITE_OK) {
    const String Msg = String::fromUtf8(Err ? Err : sqlite3_errmsg(Db));
    sqlite3_free(Err);
    throw EDatabaseError(Msg);
  }
}

}  // namespace

// ---- TSqliteStatement --------------------------------------------------------

TSqliteStatement& TSqliteStatement::operator=(TSqliteStatement&& O) noexcept {
  if (this != &O) {
    sqlite3_finalize(FStmt);
    FStmt = O.FStmt;
    O.FStmt = nullptr;
  }
  return *this;
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(FStmt); }

// ---- Binding -------------------------------------------------------------------

void BindSqliteValue(sqlite3_stmt* Stmt, int Index, const QVariant& Value) {
  if (!Value.isValid() || Value.isNull()) {
    sqlite3_bind_null(Stmt, Index);
    return;
  }
  switch (Value.typeId()) {
    case QMetaType::Bool:
      sqlite3_bind_int(Stmt, Index, Value.toBool() ? 1 : 0);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
      sqlite3_bind_int64(Stmt, Index, Value.toLongLong());
      break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      sqlite3_bind_int64(Stmt, Index, qint64(Value.toULongLong()));
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(Stmt, Index, Value.toDouble());
      break;
    case QMetaType::QByteArray: {
      const QByteArray B = Value.toByteArray();
      sqlite3_bind_blob64(Stmt, Index, B.constData(), sqlite3_uint64(B.size()), SQLITE_TRANSIENT);
      break;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
      const QDateTime D = Value.toDateTime();
      const QByteArray T = D.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
      sqlite3_bind_text(Stmt, Index, T.constData(), int(T.size()), SQLITE_TRANSIENT);
      break;
    }
    default: {
      const QByteArray T = Value.toString().toUtf8();
      sqlite3_bind_text(Stmt, Index, T.constData(), int(T.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// ---- TADOConnection ----------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  *FAlive = false;
  Destroying();
  try {
    Close();
  } catch (...) {
  }
}

void TADOConnection::CheckInactive(const char* What) const {
  if (Connected())
    throw EDatabaseError(QStringLiteral("%1: cannot change the %2 while the connection is open.")
                             .arg(Name().isEmpty() ? QStringLiteral("Connection") : Name(), QLatin1String(What)));
}

void TADOConnection::SetConnectionString(const String& Value) {
  if (Value == FConnectionString) return;
  CheckInactive("connection string");
  FConnectionString = Value;
}

void TADOConnection::SetMode(TConnectMode Value) {
  if (Value == FMode) return;
  CheckInactive("mode");
  FMode = Value;
}

void TADOConnection::SetConnected(bool Value) {
  if (IsLoading()) {
    FStreamedConnected = Value;
    return;
  }
  if (Value == Connected()) return;
  if (Value) {
    if (BeforeConnect) BeforeConnect(this);
    DoConnect();
    if (AfterConnect) AfterConnect(this);
  } else {
    if (BeforeDisconnect) BeforeDisconnect(this);
    DoDisconnect();
    if (AfterDisconnect) AfterDisconnect(this);
  }
}

void TADOConnection::Open() { SetConnected(true); }

void TADOConnection::Close() { SetConnected(false); }

void TADOConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected && !IsDesigning()) SetConnected(true);
}

void TADOConnection::DoConnect() {
  const std::vector<TConnectionStringItem> Items = ParseConnectionString(FConnectionString);
  bool HasProvider = false;
  const String Provider = ConnectionStringValue(Items, QStringLiteral("Provider"), &HasProvider);
  if (!HasProvider || Provider.isEmpty())
    throw EDatabaseError(QStringLiteral("The connection string names no provider."));
  if (!IsKnownProvider(Provider))
    throw EDatabaseError(QStringLiteral("Provider \"%1\" is not supported; use Microsoft.Jet.OLEDB.4.0 or "
                                        "Microsoft.ACE.OLEDB.12.0.")
                             .arg(Provider));
  String Path = ConnectionStringValue(Items, QStringLiteral("Data Source"));
  if (Path.isEmpty()) throw EDatabaseError(QStringLiteral("The connection string names no Data Source."));
  Path.replace(QLatin1Char('\\'), QLatin1Char('/'));

  bool ReadOnly = FMode == cmRead;
  const String ModeItem = ConnectionStringValue(Items, QStringLiteral("Mode"));
  if (ModeItem.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0) ReadOnly = true;

  const bool Exists = QFileInfo::exists(Path);
  if (!Exists && (ReadOnly || !FCreateIfMissing))
    throw EDatabaseError(QStringLiteral("Database file \"%1\" does not exist.").arg(Path));
  if (Exists) CheckDatabaseHeader(Path);

  int Flags = (ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (!Exists) Flags |= SQLITE_OPEN_CREATE;
  sqlite3* Db = nullptr;
  const QByteArray NativePath = QFile::encodeName(Path);
  if (sqlite3_open_v2(NativePath.constData(), &Db, Flags, nullptr) != SQLITE_OK) {
    const String Msg = String::fromUtf8(Db ? sqlite3_errmsg(Db) : "out of memory");
    sqlite3_close(Db);
    throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, Msg));
  }
  try {
    sqlite3_extended_result_codes(Db, 1);
    sqlite3_busy_timeout(Db, BusyTimeoutMs);
    RegisterAccessTextRules(Db);
    ExecSimple(Db, "PRAGMA foreign_keys=ON");
    if (!ReadOnly) {
      ExecSimple(Db, "PRAGMA journal_mode=WAL");
      // In WAL mode NORMAL keeps the database consistent after a crash; only
      // the very last commits may be lost on a power cut.
      ExecSimple(Db, "PRAGMA synchronous=NORMAL");
    }
    // Reads the header: a damaged file fails here, not at the first query.
    ExecSimple(Db, "SELECT count(*) FROM sqlite_master");
  } catch (const EDatabaseError& E) {
    sqlite3_close(Db);
    throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, E.Message()));
  }
  FDb = Db;
  FReadOnlyDb = ReadOnly;
  FFileName = Path;
  FTransLevel = 0;
}

void TADOConnection::DoDisconnect() {
  // Datasets close first; they may still post.
  for (size_t I = FDataSets.size(); I-- > 0;) {
    if (I < FDataSets.size()) CloseDataSet(FDataSets[I]);
  }
  CommitPostGroup();
  ClearStatementCache();
  if (FTransLevel > 0) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  FTransLevel = 0;
  sqlite3_close_v2(FDb);
  FDb = nullptr;
  FFileName.clear();
}

void TADOConnection::ClearStatementCache() {
  for (auto& [Sql, Stmt] : FStatements) sqlite3_finalize(Stmt);
  FStatements.clear();
}

[[noreturn]] void TADOConnection::RaiseEngineError(const String& Context) const {
  String Msg = FDb ? String::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("The connection is closed.");
  if (!Context.isEmpty()) Msg = Context + QStringLiteral(": ") + Msg;
  throw EDatabaseError(Msg);
}

TSqliteStatement TADOConnection::Prepare(const QByteArray& Sql) {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  sqlite3_stmt* Stmt = nullptr;
  if (sqlite3_prepare_v2(FDb, Sql.constData(), int(Sql.size()), &Stmt, nullptr) != SQLITE_OK) RaiseEngineError();
  return TSqliteStatement(Stmt);
}

sqlite3_stmt* TADOConnection::CachedStatement(const QByteArray& Sql) {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  auto It = FStatements.find(Sql);
  if (It != FStatements.end()) {
    sqlite3_reset(It->second);
    sqlite3_clear_bindings(It->second);
    return It->second;
  }
  sqlite3_stmt* Stmt = nullptr;
  if (sqlite3_prepare_v3(FDb, Sql.constData(), int(Sql.size()), SQLITE_PREPARE_PERSISTENT, &Stmt, nullptr) !=
      SQLITE_OK)
    RaiseEngineError();
  FStatements.emplace(Sql, Stmt);
  return Stmt;
}

namespace {
qint64 MonotonicMs() {
  static QElapsedTimer Clock = [] {
    QElapsedTimer T;
    T.start();
    return T;
  }();
  return Clock.elapsed();
}
}  // namespace

void TADOConnection::BeginPost() {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  if (FTransLevel > 0 || FPostGroup) return;
  ExecSimple(FDb, "BEGIN IMMEDIATE");
  FPostGroup = true;
  FPostGroupStart = MonotonicMs();
  if (QCoreApplication::instance()) {
    std::weak_ptr<bool> Alive = FAlive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, Alive] {
      if (Alive.lock()) {
        try {
          CommitPostGroup();
        } catch (...) {
        }
      }
    });
  }
}

void TADOConnection::EndPost(bool Succeeded) {
  if (!FPostGroup) return;
  if (sqlite3_get_autocommit(FDb)) {
    // The engine gave the whole group up (disk full, I/O error): earlier posts
    // of the group are gone with it, which must not pass unnoticed.
    FPostGroup = false;
    throw EDatabaseError(QStringLiteral("%1 The changes posted since %2 ms ago were not saved.")
                             .arg(String::fromUtf8(sqlite3_errmsg(FDb)))
                             .arg(MonotonicMs() - FPostGroupStart));
  }
  if (Succeeded && MonotonicMs() - FPostGroupStart >= PostGroupMs) CommitPostGroup();
}

void TADOConnection::CommitPostGroup() {
  if (!FPostGroup) return;
  FPostGroup = false;
  if (sqlite3_get_autocommit(FDb)) return;
  if (sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const String Msg = String::fromUtf8(sqlite3_errmsg(FDb));
    sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    throw EDatabaseError(QStringLiteral("The posted changes could not be saved: %1").arg(Msg));
  }
}

int TADOConnection::Execute(const String& Sql, const QVariantList& Params) {
  if (!FDb) Open();
  CommitPostGroup();
  const TParsedSQL Parsed = ParseSQLParameters(Sql);
  if (Parsed.Names.size() != Params.size())
    throw EDatabaseError(QStringLiteral("The command has %1 parameters but %2 values were given.")
                             .arg(Parsed.Names.size())
                             .arg(Params.size()));
  // Rows of the statements themselves, not those changed by cascades or triggers.
  sqlite3_int64 RowsAffected = 0;
  const char* Tail = Parsed.Sql.constData();
  const char* End = Tail + Parsed.Sql.size();
  while (Tail < End) {
    sqlite3_stmt* Raw = nullptr;
    if (sqlite3_prepare_v2(FDb, Tail, int(End - Tail), &Raw, &Tail) != SQLITE_OK) RaiseEngineError();
    if (!Raw) continue;  // blanks or a comment
    TSqliteStatement Stmt(Raw);
    const int Count = sqlite3_bind_parameter_count(Raw);
    for (int I = 1; I <= Count; ++I) {
      const char* PName = sqlite3_bind_parameter_name(Raw, I);
      const int Which = PName ? atoi(PName + 1) : I;  // "?N"
      if (Which >= 1 && Which <= Params.size()) BindSqliteValue(Raw, I, Params[Which - 1]);
    }
    const sqlite3_int64 Before = sqlite3_total_changes64(FDb);
    int Rc;
    while ((Rc = sqlite3_step(Raw)) == SQLITE_ROW) {
    }
    if (Rc != SQLITE_DONE) RaiseEngineError();
    if (sqlite3_total_changes64(FDb) != Before) RowsAffected += sqlite3_changes64(FDb);
  }
  return int(RowsAffected);
}

int TADOConnection::BeginTrans() {
  if (!FDb) Open();
  CommitPostGroup();
  if (FTransLevel == 0)
    ExecSimple(FDb, "BEGIN IMMEDIATE");
  else
    ExecSimple(FDb, QStringLiteral("SAVEPOINT trans%1").arg(FTransLevel + 1).toUtf8().constData());
  return ++FTransLevel;
}

void TADOConnection::CommitTrans() {
  if (FTransLevel <= 0) throw EDatabaseError(QStringLiteral("No transaction is active."));
  if (FTransLevel == 1)
    ExecSimple(FDb, "COMMIT");
  else
    ExecSimple(FDb, QStringLiteral("RELEASE trans%1").arg(FTransLevel).toUtf8().constData());
  --FTransLevel;
}

void TADOConnection::RollbackTrans() {
  if (FTransLevel <= 0) throw EDatabaseError(QStringLiteral("No transaction is active."));
  if (FTransLevel == 1) {
    ExecSimple(FDb, "ROLLBACK");
  } else {
    const QByteArray Name = QStringLiteral("trans%1").arg(FTransLevel).toUtf8();
    ExecSimple(FDb, ("ROLLBACK TO " + Name).constData());
    ExecSimple(FDb, ("RELEASE " + Name).constData());
  }
  --FTransLevel;
}

QStringList TADOConnection::TableNames(bool SystemTables) {
  if (!FDb) Open();
  CommitPostGroup();
  TSqliteStatement Stmt = Prepare(
      "SELECT name FROM sqlite_master WHERE type IN ('table','view') ORDER BY name COLLATE NOCASE");
  QStringList Names;
  while (sqlite3_step(Stmt.Get()) == SQLITE_ROW) {
    const String Name = String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt.Get(), 0)));
    const bool System = Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
                        Name.startsWith(QLatin1Char('_'));
    if (System && !SystemTables) continue;
    Names << Name;
  }
  return Names;
}

QStringList TADOConnection::FieldNames(const String& TableName) {
  if (!FDb) Open();
  TSqliteStatement Stmt = Prepare("SELECT name FROM pragma_table_info(?1)");
  const QByteArray T = TableName.toUtf8();
  sqlite3_bind_text(Stmt.Get(), 1, T.constData(), int(T.size()), SQLITE_TRANSIENT);
  QStringList Names;
  int Rc;
  while ((Rc = sqlite3_step(Stmt.Get())) == SQLITE_ROW)
    Names << String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Stmt.Get(), 0)));
  if (Rc != SQLITE_DONE) RaiseEngineError();
  if (Names.isEmpty()) throw EDatabaseError(QStringLiteral("Table \"%1\" does not exist.").arg(TableName));
  return Names;
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables) {
  const QStringList Names = TableNames(SystemTables);
  List->BeginUpdate();
  List->Clear();
  List->AddStrings(Names);
  List->EndUpdate();
}

void TADOConnection::GetFieldNames(const String& TableName, TStrings* List) {
  const QStringList Names = FieldNames(TableName);
  List->BeginUpdate();
  List->Clear();
  List->AddStrings(Names);
  List->EndUpdate();
}

void TADOConnection::RegisterDataSet(TCustomADODataSet* DataSet) {
  if (std::find(FDataSets.begin(), FDataSets.end(), DataSet) == FDataSets.end()) FDataSets.push_back(DataSet);
}

void TADOConnection::UnregisterDataSet(TCustomADODataSet* DataSet) {
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), DataSet), FDataSets.end());
}
