#include "ADODB.h"

#include "ADOSupport.h"
#include "DBImpl.h"
#include "Encoding.h"
#include "EventGuard.h"
#include "SourceReaders.h"
#include "SysUtilsDecimal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsKnownProvider(const String& Provider) {
  return Provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
         Provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB."), Qt::CaseInsensitive);
}

// Refuses files that are not SQLite databases, naming what they are; the
// header read (empty for an empty file).
QByteArray CheckDatabaseHeader(const String& Path) {
  String Cause;
  const QByteArray Head = ReadFileHead(Path, 100, &Cause);
  if (!Cause.isEmpty()) throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, Cause));
  if (Head.isEmpty()) return Head;  // an empty file becomes a new database
  const QByteArray Kind = Head.mid(4, 16);
  if (Kind == QByteArray("Standard Jet DB\0", 16) || Kind == QByteArray("Standard ACE DB\0", 16))
    throw EDatabaseError(QStringLiteral("\"%1\" is a Microsoft Access database file. This program works with "
                                        "its own SQLite databases only; create the database anew from the "
                                        "program's database scripts.")
                             .arg(Path));
  if (!Head.startsWith(QByteArray("SQLite format 3\0", 16)))
    throw EDatabaseError(QStringLiteral("\"%1\" is not a database file.").arg(Path));
  return Head;
}

// Whether the header of a database file says it is in write-ahead (WAL) mode.
bool IsWalHeader(const QByteArray& Head) { return Head.size() >= 20 && Head[18] == 2 && Head[19] == 2; }

bool MayWrite(const String& Path) { return ::access(QFile::encodeName(Path).constData(), W_OK) == 0; }

// Whether a write to the existing database file Path could succeed: the user
// may write the file and its folder, where the engine makes its journal (a
// rollback journal, or the WAL and shared-memory files) beside it.
bool WritableInPlace(const String& Path) { return MayWrite(Path) && MayWrite(QFileInfo(Path).absolutePath()); }

// What tells a file read as unchanging (immutable) from the same file changed
// by another program: the database file's and its WAL file's identity, size
// and times. A WAL file counts only while it holds frames (changes not yet in
// the file): another program that opens the file in WAL mode makes an empty
// one, though it may only read; missing or empty, it stands as zeros.
QByteArray FileStamp(const String& Path) {
  QByteArray Stamp;
  for (const String& F : {Path, Path + QStringLiteral("-wal")}) {
    struct stat St {};
    if (::stat(QFile::encodeName(F).constData(), &St) != 0 || (F != Path && St.st_size == 0)) St = {};
    const qint64 Parts[] = {qint64(St.st_dev),         qint64(St.st_ino),         qint64(St.st_size),
                            qint64(St.st_mtim.tv_sec), qint64(St.st_mtim.tv_nsec), qint64(St.st_ctim.tv_sec),
                            qint64(St.st_ctim.tv_nsec)};
    Stamp.append(reinterpret_cast<const char*>(Parts), sizeof Parts);
  }
  return Stamp;
}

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

namespace {

// The engine turns a lone surrogate and the unit after it into one character, so
// the character after it would be lost: such a unit is stored as U+FFFD.
QStringView WithoutLoneSurrogates(QStringView V, QString& Copy) {
  const qsizetype N = V.size();
  for (qsizetype I = 0; I < N; ++I) {
    const char16_t U = V[I].unicode();
    if (!QChar::isSurrogate(U)) continue;
    if (QChar::isHighSurrogate(U) && I + 1 < N && QChar::isLowSurrogate(V[I + 1].unicode())) {
      ++I;
      continue;
    }
    if (Copy.isNull()) Copy = V.toString();
    Copy[I] = QChar(QChar::ReplacementCharacter);
  }
  return Copy.isNull() ? V : QStringView(Copy);
}

}  // namespace

void BindSqliteValue(sqlite3_stmt* Stmt, int Index, const Variant& Value) {
  switch (Value.Type()) {
    case varEmpty:
    case varNull:
      sqlite3_bind_null(Stmt, Index);
      return;
    case varBoolean:
      sqlite3_bind_int(Stmt, Index, Value.AsBoolean() ? 1 : 0);
      return;
    case varDouble:
    case varSingle:
    case varCurrency:
      sqlite3_bind_double(Stmt, Index, Value.AsDouble());
      return;
    case varDate: {
      const QByteArray T = IsoFromDateTime(Value.AsDateTime()).toUtf8();
      sqlite3_bind_text(Stmt, Index, T.constData(), int(T.size()), SQLITE_TRANSIENT);
      return;
    }
    case varUString: {
      // As UTF-8: a text bound as UTF-16 loses a U+FEFF or U+FFFE at its start,
      // which the engine takes for a byte-order mark.
      QString Copy;
      const QByteArray T = WithoutLoneSurrogates(Value.StringView(), Copy).toUtf8();
      sqlite3_bind_text64(Stmt, Index, T.constData(), sqlite3_uint64(T.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    }
    case varByteArray: {
      const QByteArray B = Value.AsBytes();
      sqlite3_bind_blob64(Stmt, Index, B.constData(), sqlite3_uint64(B.size()), SQLITE_TRANSIENT);
      return;
    }
    default:
      if (Value.IsOrdinal()) {
        sqlite3_bind_int64(Stmt, Index, Value.AsInt64());
        return;
      }
      throw EDatabaseError(
          QStringLiteral("A value of type %1 cannot be stored in the database.").arg(VarTypeAsText(Value.Type())));
  }
}

namespace {

// Binds the values of a statement parsed by ParseSQLParameters ("?N" markers).
void BindParsed(sqlite3_stmt* Stmt, const std::vector<Variant>& Values) {
  const int Count = sqlite3_bind_parameter_count(Stmt);
  for (int I = 1; I <= Count; ++I) {
    const char* PName = sqlite3_bind_parameter_name(Stmt, I);
    const int Which = PName ? atoi(PName + 1) : I;
    if (Which >= 1 && Which <= int(Values.size())) BindSqliteValue(Stmt, I, Values[size_t(Which - 1)]);
  }
}

String QuoteName(const String& Name) {
  String Q = Name;
  Q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + Q + QLatin1Char('"');
}

// A text value as stored (UTF-8), a U+FEFF at its start kept.
String CellText(sqlite3_value* Cell) {
  const char* T = reinterpret_cast<const char*>(sqlite3_value_text(Cell));
  return T ? TextOfUtf8(T, sqlite3_value_bytes(Cell)) : String();
}

String ColumnText(sqlite3_stmt* Stmt, int Col) { return CellText(sqlite3_column_value(Stmt, Col)); }

// A currency column holds a REAL: the currency it stands for, rounded to four
// decimals. Beyond the currency's range, the real an end of the range is
// stored as (the one nearest to it) stands for that end; any other number
// beyond it stays the double it is.
Variant CurrencyColumnValue(double X) {
  Int64 Units = 0;
  if (DecimalUnits(X, CurrencyScale, Units)) return Variant::FromCurrencyUnits(Units);
  for (const Int64 End : {INT64_MAX, INT64_MIN})
    if (const Variant E = Variant::FromCurrencyUnits(End); X == E.AsDouble()) return E;
  return Variant(X);
}

}  // namespace

// ---- TADOConnection ----------------------------------------------------------

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  *FAlive = false;
  Destroying();
  // Posts not committed yet are committed here, where no caller hears a
  // failure: it goes to the application's exception handler. A failed commit
  // has ended its group, so closing again lets the file go.
  RunGuardedEvent([this] { Close(); });
  if (Connected()) RunGuardedEvent([this] { Close(); });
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

String TADOConnection::Provider() const {
  bool Found = false;
  String V;
  try {
    V = ConnectionStringValue(ParseConnectionString(FConnectionString), QStringLiteral("Provider"), &Found);
  } catch (const EDatabaseError&) {
    // a malformed string is reported when connecting
  }
  return Found && !V.isEmpty() ? V : FProvider;
}

void TADOConnection::SetProvider(const String& Value) {
  if (Value == FProvider) return;
  CheckInactive("provider");
  FProvider = Value;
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

bool TADOConnection::CanWrite() const { return FDb && !FReadOnlyDb && sqlite3_db_readonly(FDb, "main") == 0; }

void TADOConnection::Close() { SetConnected(false); }

void TADOConnection::Loaded() {
  TComponent::Loaded();
  if (FStreamedConnected && !IsDesigning()) SetConnected(true);
}

void TADOConnection::DoConnect() {
  const std::vector<TConnectionStringItem> Items = ParseConnectionString(FConnectionString);
  bool HasProvider = false;
  String Provider = ConnectionStringValue(Items, QStringLiteral("Provider"), &HasProvider);
  if (!HasProvider || Provider.isEmpty()) Provider = FProvider;
  if (Provider.isEmpty())
    throw EDatabaseError(QStringLiteral("The connection string names no provider."));
  if (std::unique_ptr<TDataSourceReader> Source = CreateDataSourceReader(Items, Provider)) {
    OpenOutsideSource(std::move(Source));
    return;
  }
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
  const QByteArray Head = Exists ? CheckDatabaseHeader(Path) : QByteArray();
  // Where no write could succeed the file opens for reading: opened for
  // writing, the engine would take it as writable and fail at the first write.
  if (Exists && !ReadOnly && !WritableInPlace(Path)) ReadOnly = true;

  // A WAL file is read through its shared-memory file (-shm), which the
  // engine makes beside it. In a folder that cannot be written, without one,
  // the file is read as unchanging (immutable): that reads what the file
  // itself holds, so a WAL file with changes not yet in it cannot be read so.
  bool Immutable = false;
  if (Exists && ReadOnly && IsWalHeader(Head) && !QFileInfo::exists(Path + QStringLiteral("-shm")) &&
      !MayWrite(QFileInfo(Path).absolutePath())) {
    const QFileInfo Wal(Path + QStringLiteral("-wal"));
    if (Wal.exists() && Wal.size() > 0)
      throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\" for reading: its write-ahead journal "
                                          "\"%2\" holds changes that can only be read with its shared-memory file "
                                          "\"%3\", which cannot be made in a folder that cannot be written.")
                               .arg(Path, Wal.filePath(), Path + QStringLiteral("-shm")));
    Immutable = true;
  }

  int Flags = (ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
  if (!Exists) Flags |= SQLITE_OPEN_CREATE;
  QByteArray NativePath = QFile::encodeName(Path);
  if (Immutable) {
    Flags |= SQLITE_OPEN_URI;
    NativePath = QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()).toEncoded() + "?immutable=1";
  }
  const QByteArray Stamp = Immutable ? FileStamp(Path) : QByteArray();
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(NativePath.constData(), &Db, Flags, nullptr) != SQLITE_OK) {
    const String Msg = String::fromUtf8(Db ? sqlite3_errmsg(Db) : "out of memory");
    sqlite3_close(Db);
    throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, Msg));
  }
  try {
    sqlite3_extended_result_codes(Db, 1);
    RegisterAccessTextRules(Db);
    ExecSimple(Db, "PRAGMA foreign_keys=ON");
    // A file the engine opened for reading only (the user may not write it)
    // keeps its journal mode: changing it would be a write. The switch waits
    // for no other program: where one holds the file, or the switch fails,
    // the file keeps its mode.
    if (!ReadOnly && !sqlite3_db_readonly(Db, "main")) {
      sqlite3_busy_timeout(Db, 0);
      String Mode;
      const int Rc = sqlite3_exec(
          Db, "PRAGMA journal_mode=WAL",
          [](void* Out, int N, char** Values, char**) {
            if (N > 0 && Values[0]) *static_cast<String*>(Out) = String::fromUtf8(Values[0]);
            return 0;
          },
          &Mode, nullptr);
      // In WAL mode NORMAL keeps the database consistent after a crash; only
      // the very last commits may be lost on a power cut.
      if (Rc == SQLITE_OK && Mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        ExecSimple(Db, "PRAGMA synchronous=NORMAL");
      // The engine found it cannot write the file after all.
      if ((Rc & 0xff) == SQLITE_READONLY) ReadOnly = true;
    }
    sqlite3_busy_timeout(Db, BusyTimeoutMs());
    // Reads the header: a damaged file fails here, not at the first query.
    ExecSimple(Db, "SELECT count(*) FROM sqlite_master");
  } catch (const EDatabaseError& E) {
    sqlite3_close(Db);
    throw EDatabaseError(QStringLiteral("Cannot open database file \"%1\": %2").arg(Path, E.Message()));
  }
  FUnchangingStamp = Stamp;
  FDb = Db;
  FReadOnlyDb = ReadOnly;
  FHasColumnTypes = -1;
  FFileName = Path;
  FLevelStamps.clear();
}

void TADOConnection::DoDisconnect() {
  // Datasets close first; they may still post.
  for (size_t I = FDataSets.size(); I-- > 0;) {
    if (I < FDataSets.size()) FDataSets[I]->Close();
  }
  CommitPostGroup();
  ClearStatementCache();
  if (InTransaction()) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  FLevelStamps.clear();
  sqlite3_close_v2(FDb);
  FDb = nullptr;
  FFileName.clear();
  FUnchangingStamp.clear();
  FSource.reset();
  FSourceTables.clear();
  FLoadedTables.clear();
  FSourceNotes.clear();
  FSourceMarks.clear();
}

// ---- outside data ----------------------------------------------------------------

namespace {

String DeclaredTypeOf(const TSourceColumn& C) {
  using K = TAccessColumnKind;
  switch (C.Kind) {
    case K::WideString: return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(std::max(C.Size, 1));
    case K::Boolean: return QStringLiteral("YESNO");
    case K::AutoInc:
    case K::Integer: return QStringLiteral("LONG");
    case K::Smallint: return QStringLiteral("SHORT");
    case K::Largeint: return QStringLiteral("BIGINT");
    // Every value a real, a whole one among fractions too: 3 / 2 is 1.5.
    case K::Float: return QStringLiteral("DOUBLE");
    case K::Currency: return QStringLiteral("CURRENCY");
    case K::BCD: return QStringLiteral("DECIMAL");
    case K::DateTime: return QStringLiteral("DATETIME");
    case K::Blob: return QStringLiteral("OLEOBJECT");
    default: return QStringLiteral("LONGTEXT COLLATE NOCASE");
  }
}

}  // namespace

void TADOConnection::OpenOutsideSource(std::unique_ptr<TDataSourceReader> Source) {
  const QStringList Tables = Source->TableNames();
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(":memory:", &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(Db);
    throw EDatabaseError(QStringLiteral("Cannot open a working database for \"%1\".").arg(Source->SourceName()));
  }
  sqlite3_extended_result_codes(Db, 1);
  RegisterAccessTextRules(Db, true);
  sqlite3_exec(Db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);  // large sorts make no files either
  // Statements only read: no other database can be attached (VACUUM INTO
  // attaches its target too), and the authorizer refuses every change.
  sqlite3_limit(Db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_set_authorizer(Db, &TADOConnection::AuthorizeOutside, this);
  FDb = Db;
  FSource = std::move(Source);
  FSourceTables = Tables;
  FLoadedTables.clear();
  FSourceNotes.clear();
  FSourceMarks.clear();
  FReadOnlyDb = true;
  FHasColumnTypes = 0;
  FFileName = FSource->SourceName();
  FLevelStamps.clear();
}

int TADOConnection::AuthorizeOutside(void* Self, int Action, const char* A1, const char* A2, const char*,
                                     const char*) {
  const auto* Con = static_cast<const TADOConnection*>(Self);
  if (Con->FLoadingSource) return SQLITE_OK;
  switch (Action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      return SQLITE_OK;
    case SQLITE_PRAGMA: {
      // Questions only: table_info(x) and pragmas read without a value.
      static const char* const Reading[] = {"table_info", "table_xinfo", "index_list", "index_info",
                                            "index_xinfo", "foreign_key_list"};
      for (const char* R : Reading)
        if (A1 && sqlite3_stricmp(A1, R) == 0) return SQLITE_OK;
      return A2 ? SQLITE_DENY : SQLITE_OK;
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
      // The engine's own entries when a table-valued function (pragma_...)
      // is first used; statements cannot write the schema table themselves.
      return A1 && (sqlite3_stricmp(A1, "sqlite_master") == 0 || sqlite3_stricmp(A1, "sqlite_temp_master") == 0)
                 ? SQLITE_OK
                 : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

bool TADOConnection::LoadMissingSourceTable() {
  static const char Prefix[] = "no such table: ";
  const char* Msg = sqlite3_errmsg(FDb);
  if (std::strncmp(Msg, Prefix, sizeof Prefix - 1) != 0) return false;
  String Name = String::fromUtf8(Msg + sizeof Prefix - 1);
  auto Find = [this](const String& N) {
    for (const String& T : FSourceTables)
      if (T.compare(N, Qt::CaseInsensitive) == 0) return T;
    return String();
  };
  String Table = Find(Name);
  if (Table.isEmpty() && Name.startsWith(QLatin1String("main."), Qt::CaseInsensitive)) Table = Find(Name.mid(5));
  if (Table.isEmpty() && FSource->NamesTable(Name)) Table = Name;
  if (Table.isEmpty() || FLoadedTables.contains(Table, Qt::CaseInsensitive)) return false;
  LoadSourceTable(Table);
  return true;
}

void TADOConnection::LoadSourceTable(const String& Name) {
  TSourceTable T = FSource->ReadTable(Name);
  FLoadingSource = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FLoadingSource};
  QStringList Cols, Marks;
  QStringList Used;
  std::vector<TSourceColumnMarks> Marked;
  for (size_t I = 0; I < T.Columns.size(); ++I) {
    String N = T.Columns[I].Name.isEmpty() ? QStringLiteral("F%1").arg(I + 1) : T.Columns[I].Name;
    while (Used.contains(N, Qt::CaseInsensitive)) N += QLatin1Char('_');
    Used << N;
    if (T.Columns[I].CNotation || T.Columns[I].WrittenNumbers)
      Marked.push_back({Name, N, T.Columns[I].CNotation, T.Columns[I].WrittenNumbers});
    Cols << QuoteName(N) + QLatin1Char(' ') + DeclaredTypeOf(T.Columns[I]);
    Marks << QStringLiteral("?");
  }
  if (Cols.isEmpty()) Cols << QStringLiteral("\"F1\" TEXT(255) COLLATE NOCASE");
  ExecSimple(FDb, "SAVEPOINT source_load");
  try {
    ExecSimple(FDb, (QStringLiteral("CREATE TABLE ") + QuoteName(Name) + QStringLiteral(" (") +
                     Cols.join(QStringLiteral(", ")) + QLatin1Char(')'))
                        .toUtf8()
                        .constData());
    if (!Marks.isEmpty()) {
      const QByteArray Sql = (QStringLiteral("INSERT INTO ") + QuoteName(Name) + QStringLiteral(" VALUES (") +
                              Marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                                 .toUtf8();
      TSqliteStatement Ins = Prepare(Sql);
      for (auto& Row : T.Rows) {
        for (size_t C = 0; C < Row.size(); ++C) BindSqliteValue(Ins.Get(), int(C + 1), Row[C]);
        if (sqlite3_step(Ins.Get()) != SQLITE_DONE) RaiseEngineError(QStringLiteral("Reading \"%1\"").arg(Name));
        sqlite3_reset(Ins.Get());
        Row = std::vector<Variant>();
      }
    }
    ExecSimple(FDb, "RELEASE source_load");
  } catch (...) {
    sqlite3_exec(FDb, "ROLLBACK TO source_load", nullptr, nullptr, nullptr);
    sqlite3_exec(FDb, "RELEASE source_load", nullptr, nullptr, nullptr);
    throw;
  }
  FLoadedTables << Name;
  for (TSourceNote& N : T.Notes) {
    N.Table = Name;
    FSourceNotes.emplace_back(Name, std::move(N));
  }
  FSourceMarks.insert(FSourceMarks.end(), Marked.begin(), Marked.end());
}

namespace {

// Whether Sql names Table as a word of its own: bare, or in brackets or quotes.
bool SqlNamesTable(const String& Sql, const String& Table) {
  auto Edge = [](QChar C) { return !C.isLetterOrNumber() && C != QLatin1Char('_') && C != QLatin1Char('$'); };
  for (qsizetype At = Sql.indexOf(Table, 0, Qt::CaseInsensitive); At >= 0;
       At = Sql.indexOf(Table, At + 1, Qt::CaseInsensitive)) {
    const qsizetype End = At + Table.size();
    if ((At == 0 || Edge(Sql[At - 1])) && (End == Sql.size() || Edge(Sql[End]))) return true;
  }
  return false;
}

}  // namespace

std::vector<TSourceNote> TADOConnection::SourceNotes(const String& Sql) const {
  std::vector<TSourceNote> Notes;
  for (const auto& [Table, Note] : FSourceNotes)
    if (SqlNamesTable(Sql, Table)) Notes.push_back(Note);
  return Notes;
}

bool TADOConnection::SourceColumnHas(const String& Table, const String& Column, TSourceMark Mark) const {
  return std::any_of(FSourceMarks.begin(), FSourceMarks.end(), [&](const TSourceColumnMarks& M) {
    return M.Table.compare(Table, Qt::CaseInsensitive) == 0 && M.Column.compare(Column, Qt::CaseInsensitive) == 0 &&
           (Mark == TSourceMark::CNotation ? M.CNotation : M.WrittenNumbers);
  });
}

std::vector<std::pair<String, Variant>> TADOConnection::SourceRow(const String& Table, int Row) {
  std::vector<std::pair<String, Variant>> Values;
  if (!FSource || Row < 0 || !FLoadedTables.contains(Table, Qt::CaseInsensitive)) return Values;
  // The rows were loaded in order into a new table: row R has the row number
  // R + 1, read through the first of the engine's names for it that no column
  // of the sheet is titled with (a sheet may have a column "rowid"). Where
  // each is a column, row R is the table's (R + 1)th row: a table without an
  // index is read in the order of its row numbers.
  QStringList Columns;
  {
    const TSqliteStatement Probe = Prepare((QStringLiteral("SELECT * FROM ") + QuoteName(Table)).toUtf8());
    for (int I = 0; I < sqlite3_column_count(Probe.Get()); ++I)
      Columns << QString::fromUtf8(sqlite3_column_name(Probe.Get(), I));
  }
  String Where = QStringLiteral(" LIMIT 1 OFFSET :R - 1");
  for (const char* Name : {"rowid", "_rowid_", "oid"})
    if (!Columns.contains(QLatin1String(Name), Qt::CaseInsensitive)) {
      Where = QStringLiteral(" WHERE %1 = :R").arg(QLatin1String(Name));
      break;
    }
  // Read through a query, each value is of the kind a query of the table gives.
  TADOQuery Q(nullptr);
  Q.SetConnection(this);
  Q.SQL()->SetText(QStringLiteral("SELECT * FROM %1").arg(QuoteName(Table)) + Where);
  Q.Parameters()->ParamByName(QStringLiteral("R"))->SetValue(Variant(static_cast<long long>(Row) + 1));
  Q.Open();
  if (!Q.Eof())
    for (TField* F : *Q.Fields()) Values.emplace_back(F->FieldName(), F->Value());
  return Values;
}

int TADOConnection::PrepareSql(const char* Sql, int Bytes, unsigned Flags, sqlite3_stmt** Stmt, const char** Tail) {
  CheckUnchanged();
  int Rc;
  for (int Tries = 0;; ++Tries) {
    Rc = sqlite3_prepare_v3(FDb, Sql, Bytes, Flags, Stmt, Tail);
    if (Rc == SQLITE_OK || !FSource || Tries > FSourceTables.size() || !LoadMissingSourceTable()) break;
  }
  return Rc;
}

void TADOConnection::ClearStatementCache() {
  for (auto& [Sql, Stmt] : FStatements) sqlite3_finalize(Stmt);
  FStatements.clear();
}

[[noreturn]] void TADOConnection::RaiseEngineError(const String& Context) const {
  String Msg = FDb ? String::fromUtf8(sqlite3_errmsg(FDb)) : QStringLiteral("The connection is closed.");
  NoteLostCause();
  if (FSource && sqlite3_errcode(FDb) == SQLITE_AUTH)
    Msg = QStringLiteral("\"%1\" is read here as a read-only source: a statement may only read it (%2).")
              .arg(FFileName, Msg);
  if (!Context.isEmpty()) Msg = Context + QStringLiteral(": ") + Msg;
  throw EDatabaseError(Msg);
}

void TADOConnection::CheckUnchanged() const {
  if (!FUnchangingStamp.isEmpty() && FileStamp(FFileName) != FUnchangingStamp)
    throw EDatabaseError(QStringLiteral("\"%1\" was changed by another program since it was opened for reading; "
                                        "nothing more is read from it until it is opened again.%2")
                             .arg(FFileName, FReopenHint.isEmpty() ? String() : u' ' + FReopenHint));
}

TSqliteStatement TADOConnection::Prepare(const QByteArray& Sql) {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  sqlite3_stmt* Stmt = nullptr;
  if (PrepareSql(Sql.constData(), int(Sql.size()), 0, &Stmt, nullptr) != SQLITE_OK) RaiseEngineError();
  return TSqliteStatement(Stmt);
}

sqlite3_stmt* TADOConnection::CachedStatement(const QByteArray& Sql) {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  auto It = FStatements.find(Sql);
  if (It != FStatements.end()) {
    CheckUnchanged();
    sqlite3_reset(It->second);
    sqlite3_clear_bindings(It->second);
    return It->second;
  }
  sqlite3_stmt* Stmt = nullptr;
  if (PrepareSql(Sql.constData(), int(Sql.size()), SQLITE_PREPARE_PERSISTENT, &Stmt, nullptr) != SQLITE_OK)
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

// The error Msg, followed by what DataSetChangesEnded said of the datasets it
// could not read again.
String WithUnread(const String& Msg, const String& Unread) {
  return Unread.isEmpty() ? Msg : Msg + u' ' + Unread;
}
}  // namespace

int& TADOConnection::BusyTimeoutMs() {
  static int Ms = 5000;
  return Ms;
}

bool TADOConnection::TransactionLost() const { return InTransaction() && FDb && sqlite3_get_autocommit(FDb); }

void TADOConnection::NoteLostCause() const {
  // The engine's error when it gave up the transaction is the cause; a later
  // call that succeeded leaves no error to tell ("not an error").
  if (TransactionLost() && FLostCause.isEmpty() && sqlite3_errcode(FDb) != SQLITE_OK)
    FLostCause = String::fromUtf8(sqlite3_errmsg(FDb));
}

String TADOConnection::LostTransaction() const {
  NoteLostCause();
  return QStringLiteral("The engine gave up the transaction on \"%1\"%2")
      .arg(FFileName, FLostCause.isEmpty() ? String() : QStringLiteral(" (%1)").arg(FLostCause));
}

void TADOConnection::CheckTransactionKept() const {
  if (TransactionLost())
    throw EDatabaseError(LostTransaction() + QStringLiteral(": the changes made since it began were not saved, "
                                                            "and nothing more is posted until it is ended."));
}

void TADOConnection::BeginWriting() {
  char* Err = nullptr;
  const int Rc = sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, &Err);
  if (Rc == SQLITE_OK) return;
  const String Msg = String::fromUtf8(Err ? Err : sqlite3_errmsg(FDb));
  sqlite3_free(Err);
  if ((Rc & 0xff) == SQLITE_BUSY)
    throw EDatabaseBusy(
        QStringLiteral("Another program is writing \"%1\"; try again once it is done (%2).").arg(FFileName, Msg));
  throw EDatabaseError(Msg);
}

void TADOConnection::BeginPost() {
  if (!FDb) throw EDatabaseError(QStringLiteral("%1: the connection is closed.").arg(Name()));
  // A post inside a transaction the engine rolled back would otherwise be
  // saved on its own, outside it.
  CheckTransactionKept();
  if (InTransaction() || FPostGroup) return;
  BeginWriting();
  FPostGroup = true;
  FPostGroupStart = MonotonicMs();
  if (QCoreApplication::instance()) {
    std::weak_ptr<bool> Alive = FAlive;
    // No caller hears this commit fail: the application's exception handler does.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, Alive] {
      if (Alive.lock()) RunGuardedEvent([this] { CommitPostGroup(); });
    });
  }
}

void TADOConnection::EndPost(bool Succeeded) {
  CheckTransactionKept();
  if (!FPostGroup) return;
  if (sqlite3_get_autocommit(FDb)) {
    // The engine gave the whole group up (disk full, I/O error): earlier posts
    // of the group are gone with it, which must not pass unnoticed.
    FPostGroup = false;
    const String Cause = String::fromUtf8(sqlite3_errmsg(FDb));
    throw EDatabaseError(WithUnread(QStringLiteral("%1 The changes posted since %2 ms ago were not saved.")
                                        .arg(Cause)
                                        .arg(MonotonicMs() - FPostGroupStart),
                                    DataSetChangesEnded(TChangesEnd::Lost)));
  }
  if (Succeeded && MonotonicMs() - FPostGroupStart >= PostGroupMs) CommitPostGroup();
}

void TADOConnection::CommitPostGroup() {
  if (!FPostGroup) return;
  FPostGroup = false;
  if (sqlite3_get_autocommit(FDb)) {
    const String Unread = DataSetChangesEnded(TChangesEnd::Lost);
    if (!Unread.isEmpty()) throw EDatabaseError(Unread);
    return;
  }
  CommitEngineTransaction(QStringLiteral("The posted changes"));
}

void TADOConnection::CommitEngineTransaction(const String& What) {
  if (sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
    DataSetChangesEnded(TChangesEnd::Saved);
    return;
  }
  // A commit that fails ends the transaction: the engine has given it up
  // already (a full disk, an input or output error), or it is rolled back
  // here, so that the connection and the engine agree that none is open.
  const String Cause = String::fromUtf8(sqlite3_errmsg(FDb));
  if (!sqlite3_get_autocommit(FDb)) sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
  FLevelStamps.clear();
  throw EDatabaseError(
      WithUnread(QStringLiteral("%1 could not be saved in \"%2\": %3. Nothing of them was saved.").arg(What, FFileName, Cause),
                 DataSetChangesEnded(TChangesEnd::Lost)));
}

bool TADOConnection::ChangesPending() const { return FDb && (FPostGroup || InTransaction()); }

qint64 TADOConnection::ChangeStamp() const {
  if (!ChangesPending()) return -1;
  return FLevelStamps.empty() ? 0 : FLevelStamps.back();
}

QByteArray TADOConnection::ReadStamp() const {
  unsigned int Version = 0;
  if (!FDb || sqlite3_file_control(FDb, "main", SQLITE_FCNTL_DATA_VERSION, &Version) != SQLITE_OK) return QByteArray();
  const qint64 Parts[] = {qint64(Version), qint64(sqlite3_total_changes64(FDb))};
  return QByteArray(reinterpret_cast<const char*>(Parts), sizeof Parts);
}

QByteArray TADOConnection::DataStamp() {
  if (!FDb) return QByteArray();
  // A look at the file brings the engine's count up to it (kept prepared).
  sqlite3_stmt* Stmt = CachedStatement(QByteArrayLiteral("PRAGMA data_version"));
  const int Rc = sqlite3_step(Stmt);
  sqlite3_reset(Stmt);
  // Without the engine's count every look counts as a change.
  return Rc == SQLITE_ROW ? ReadStamp() : QByteArray();
}

String TADOConnection::DataSetChangesEnded(TChangesEnd How, qint64 Since) {
  QStringList Unread;
  // Copy: a dataset's controls may close or free datasets while they repaint.
  const std::vector<TCustomADODataSet*> DataSets = FDataSets;
  for (TCustomADODataSet* D : DataSets) {
    if (std::find(FDataSets.begin(), FDataSets.end(), D) == FDataSets.end()) continue;
    if (How == TChangesEnd::Saved) {
      D->ClearJournal();
      continue;
    }
    try {
      D->UndoJournal(Since, D->FKeyColumns);
    } catch (const Exception& E) {
      // Its rows are not what the file holds, and cannot be read: none shown.
      const String Name = D->Name().isEmpty() ? QStringLiteral("the query \"%1\"").arg(D->CommandSQL().simplified())
                                              : D->Name();
      Unread << QStringLiteral("The rows of %1 could not be read again (%2); it was closed.").arg(Name, E.Message());
      try {
        D->Close();
      } catch (const Exception&) {
      }
    }
  }
  return Unread.join(u' ');
}

int TADOConnection::Execute(const String& Sql, const std::vector<Variant>& Params) {
  if (!FDb) Open();
  CommitPostGroup();
  const TParsedSQL Parsed = ParseSQLParameters(Sql);
  if (Parsed.Names.size() != qsizetype(Params.size()))
    throw EDatabaseError(QStringLiteral("The command has %1 parameters but %2 values were given.")
                             .arg(Parsed.Names.size())
                             .arg(Params.size()));
  // Rows of the statements themselves, not those changed by cascades or triggers.
  sqlite3_int64 RowsAffected = 0;
  const char* Tail = Parsed.Sql.constData();
  const char* End = Tail + Parsed.Sql.size();
  while (Tail < End) {
    sqlite3_stmt* Raw = nullptr;
    if (PrepareSql(Tail, int(End - Tail), 0, &Raw, &Tail) != SQLITE_OK) RaiseEngineError();
    if (!Raw) continue;  // blanks or a comment
    TSqliteStatement Stmt(Raw);
    BindParsed(Raw, Params);
    const sqlite3_int64 Before = sqlite3_total_changes64(FDb);
    int Rc;
    while ((Rc = sqlite3_step(Raw)) == SQLITE_ROW) {
    }
    if (Rc != SQLITE_DONE) RaiseEngineError();
    if (sqlite3_total_changes64(FDb) != Before) RowsAffected += sqlite3_changes64(FDb);
  }
  CheckUnchanged();
  return int(RowsAffected);
}

qint64 TADOConnection::LastInsertID() const { return FDb ? qint64(sqlite3_last_insert_rowid(FDb)) : 0; }

void TADOConnection::ExecCached(const QByteArray& Sql) {
  // Kept prepared: a savepoint per record of a long run is parsed once.
  sqlite3_stmt* Stmt = CachedStatement(Sql);
  const int Rc = sqlite3_step(Stmt);
  if (Rc != SQLITE_DONE) {
    const String Msg = String::fromUtf8(sqlite3_errmsg(FDb));
    sqlite3_reset(Stmt);
    throw EDatabaseError(Msg);
  }
  sqlite3_reset(Stmt);
}

int TADOConnection::BeginTrans() {
  if (!FDb) Open();
  CommitPostGroup();
  if (!InTransaction()) {
    BeginWriting();
    FLostCause.clear();
  } else
    ExecCached("SAVEPOINT trans" + QByteArray::number(TransactionLevel() + 1));
  FLevelStamps.push_back(++FLastStamp);
  return TransactionLevel();
}

void TADOConnection::CommitTrans() {
  if (!InTransaction()) throw EDatabaseError(QStringLiteral("No transaction is active."));
  if (sqlite3_get_autocommit(FDb)) {
    const String Msg = LostTransaction() + QStringLiteral("; nothing of it was saved.");
    FLevelStamps.clear();
    throw EDatabaseError(WithUnread(Msg, DataSetChangesEnded(TChangesEnd::Lost)));
  }
  if (TransactionLevel() == 1)
    CommitEngineTransaction(QStringLiteral("The changes of the transaction"));
  else
    ExecCached("RELEASE trans" + QByteArray::number(TransactionLevel()));
  // A level released: its changes are the outer level's, still to be committed.
  FLevelStamps.pop_back();
}

void TADOConnection::RollbackTrans() {
  if (!InTransaction()) throw EDatabaseError(QStringLiteral("No transaction is active."));
  qint64 Since = 0;
  if (sqlite3_get_autocommit(FDb)) {  // the engine rolled it back already, every level
    FLevelStamps.clear();
  } else if (TransactionLevel() == 1) {
    ExecSimple(FDb, "ROLLBACK");
    FLevelStamps.clear();
  } else {
    const QByteArray Name = "trans" + QByteArray::number(TransactionLevel());
    ExecCached("ROLLBACK TO " + Name);
    ExecCached("RELEASE " + Name);
    Since = FLevelStamps.back();
    FLevelStamps.pop_back();
  }
  const String Unread = DataSetChangesEnded(TChangesEnd::Lost, Since);
  if (!Unread.isEmpty()) throw EDatabaseError(Unread);
}

QStringList TADOConnection::TableNames(bool SystemTables) {
  if (!FDb) Open();
  if (FSource) {
    QStringList Names = FSourceTables;
    Names.sort(Qt::CaseInsensitive);
    return Names;
  }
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
  if (FSource && !FLoadedTables.contains(TableName, Qt::CaseInsensitive)) {
    for (const String& T : FSourceTables)
      if (T.compare(TableName, Qt::CaseInsensitive) == 0) LoadSourceTable(T);
  }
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

bool TADOConnection::HasColumnTypesTable() {
  if (FHasColumnTypes < 0) {
    TSqliteStatement S =
        Prepare("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = '_ColumnTypes' COLLATE NOCASE");
    FHasColumnTypes = sqlite3_step(S.Get()) == SQLITE_ROW ? 1 : 0;
  }
  return FHasColumnTypes == 1;
}

// ---- Parameters ------------------------------------------------------------------

void TParameter::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TParameter*>(Source)) {
    FName = P->FName;
    FValue = P->FValue;
    FDataType = P->FDataType;
    return;
  }
  TCollectionItem::Assign(Source);
}

TParameters::TParameters(TPersistent* AOwner)
    : TCollection(ItemClassOf<TParameter>()), FOwner(AOwner) {
  SetPropName(QStringLiteral("Parameters"));
}

TParameter* TParameters::FindParam(const String& Name) const {
  for (int I = 0; I < Count(); ++I)
    if (Items(I)->Name().compare(Name, Qt::CaseInsensitive) == 0) return Items(I);
  return nullptr;
}

TParameter* TParameters::ParamByName(const String& Name) const {
  if (TParameter* P = FindParam(Name)) return P;
  throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(Name));
}

void TParameters::ParseSQL(const String& Sql) {
  const QStringList Names = ParseSQLParameters(Sql).Names;
  struct TKept {
    String Name;
    Variant Value;
    TFieldType DataType;
  };
  std::vector<TKept> Kept;
  for (int I = 0; I < Names.size(); ++I) {
    TKept K{Names[I], Variant(), ftUnknown};
    if (TParameter* Old = Names[I].isEmpty() ? nullptr : FindParam(Names[I])) {
      K.Value = Old->Value();
      K.DataType = Old->DataType();
    }
    Kept.push_back(K);
  }
  BeginUpdate();
  Clear();
  for (const TKept& K : Kept) {
    TParameter* P = AddParameter();
    P->SetName(K.Name);
    P->SetValue(K.Value);
    P->SetDataType(K.DataType);
  }
  EndUpdate();
}

namespace {

// The values for the parameters Names of a parsed text: by name, and by
// position for the unnamed ("?") ones.
std::vector<Variant> ParameterValues(const TParameters* Params, const QStringList& Names) {
  std::vector<Variant> Values;
  Values.reserve(size_t(Names.size()));
  for (int I = 0; I < Names.size(); ++I) {
    if (!Names[I].isEmpty()) {
      Values.push_back(Params->ParamByName(Names[I])->Value());
    } else {
      if (I >= Params->Count()) throw EDatabaseError(QStringLiteral("Parameter %1 has no value").arg(I + 1));
      Values.push_back(Params->Items(I)->Value());
    }
  }
  return Values;
}

// Prepares the one statement of a parsed text and binds its values.
TSqliteStatement PrepareSingle(TADOConnection* Con, const TParsedSQL& Parsed, const std::vector<Variant>& Values) {
  sqlite3_stmt* Raw = nullptr;
  const char* Tail = nullptr;
  if (Con->PrepareSql(Parsed.Sql.constData(), int(Parsed.Sql.size()), 0, &Raw, &Tail) != SQLITE_OK)
    Con->RaiseEngineError();
  TSqliteStatement Stmt(Raw);
  if (!Raw) throw EDatabaseError(QStringLiteral("The command text is empty."));
  const char* End = Parsed.Sql.constData() + Parsed.Sql.size();
  for (; Tail && Tail < End; ++Tail)
    if (!QChar(QLatin1Char(*Tail)).isSpace() && *Tail != ';')
      throw EDatabaseError(QStringLiteral("A query runs one statement; the text holds more."));
  BindParsed(Raw, Values);
  return Stmt;
}

TFieldType FieldTypeOf(TAccessColumnKind Kind) {
  switch (Kind) {
    case TAccessColumnKind::WideString: return ftWideString;
    case TAccessColumnKind::WideMemo: return ftWideMemo;
    case TAccessColumnKind::Boolean: return ftBoolean;
    case TAccessColumnKind::AutoInc: return ftAutoInc;
    case TAccessColumnKind::Integer: return ftInteger;
    case TAccessColumnKind::Smallint: return ftSmallint;
    case TAccessColumnKind::Largeint: return ftLargeint;
    case TAccessColumnKind::Float: return ftFloat;
    case TAccessColumnKind::Currency: return ftCurrency;
    case TAccessColumnKind::BCD: return ftBCD;
    case TAccessColumnKind::DateTime: return ftDateTime;
    case TAccessColumnKind::Blob: return ftBlob;
    case TAccessColumnKind::Unknown: break;
  }
  return ftWideMemo;
}

// A stored yes/no text reads the same for every user: a word of another
// locale ("ja", "oui") is no yes for anyone.
bool TextIsTrue(const String& T) {
  bool B = false;
  return TryStoredYesNoText(T, B) && B;
}

}  // namespace

// ---- TCustomADODataSet -------------------------------------------------------------

struct TCustomADODataSet::TColumn {
  String Name;
  TAccessColumnKind Kind = TAccessColumnKind::Unknown;
  int Size = 0;
  String OriginTable;   // the table the value comes from (through views too)
  String OriginColumn;  // its column there
  // Of a compound SELECT whose SELECTs take the column from different places:
  // each one's table and column (an empty column for an expression);
  // OriginTable and OriginColumn are then empty.
  std::vector<std::pair<String, String>> ArmOrigins;
  bool HasDefault = false;
  bool Generated = false;  // a generated column of the update table: the engine computes it
  bool NotNull = false;
};

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner), FParameters(std::make_unique<TParameters>(this)) {}

TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  try {
    Close();
  } catch (...) {
  }
  SetConnection(nullptr);
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (Active() && !IsDestroying()) Close();
  if (FConnection) {
    FConnection->UnregisterDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  FColumns.clear();
  if (!IsDestroying()) FieldDefs()->Clear();
  if (FConnection) {
    FConnection->RegisterDataSet(this);
    FConnection->FreeNotification(this);
  }
}

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    FConnection = nullptr;
    FPending = TSqliteStatement();
    FReadAhead.reset();
  }
}

void TCustomADODataSet::SetLockType(TADOLockType Value) {
  if (Value == FLockType) return;
  FLockType = Value;
  if (Active()) DataEvent(deDataSetChange);
}

void TCustomADODataSet::CommandChanged() {
  if (Active()) Close();
  FColumns.clear();
  FPending = TSqliteStatement();
  FReadAhead.reset();
  FieldDefs()->Clear();
  if (FParamCheck) FParameters->ParseSQL(CommandSQL());
}

void TCustomADODataSet::CheckConnection() {
  if (!FConnection) DatabaseError(QStringLiteral("Missing Connection or ConnectionString"), this);
  if (!FConnection->Connected()) FConnection->Open();
}

namespace {

bool IsNumberKind(TAccessColumnKind K) {
  using enum TAccessColumnKind;
  return K == Smallint || K == Integer || K == AutoInc || K == Largeint || K == Float || K == Currency || K == BCD;
}

bool IsWholeNumberKind(TAccessColumnKind K) {
  using enum TAccessColumnKind;
  return K == Smallint || K == Integer || K == AutoInc || K == Largeint;
}

// The kind of a compound SELECT's column whose SELECTs declare the kinds
// Kinds (Unknown for an expression): the one kind they share; a number kind
// that holds the numbers of each; else a text, which holds every value as its
// text (a long one where a SELECT gives an expression or a long text). Its
// size is declared only where every SELECT declares a text of a size (the
// largest); a text of no declared size holds its texts whole.
TAccessColumnType CompoundColumnType(const std::vector<TAccessColumnType>& Kinds) {
  using enum TAccessColumnKind;
  bool Same = true, Numbers = true, Whole = true, Texts = true, AnyUnknown = false, AnyMemo = false, AnyLarge = false;
  int Size = 0;
  bool AnyUnsized = false;
  for (const TAccessColumnType& T : Kinds) {
    Same = Same && T.Kind == Kinds.front().Kind;
    Numbers = Numbers && IsNumberKind(T.Kind);
    Whole = Whole && IsWholeNumberKind(T.Kind);
    AnyLarge = AnyLarge || T.Kind == Largeint;
    Texts = Texts && (T.Kind == WideString || T.Kind == WideMemo);
    AnyUnknown = AnyUnknown || T.Kind == Unknown;
    AnyMemo = AnyMemo || T.Kind == WideMemo;
    if (T.Kind == WideString) Size = std::max(Size, T.Size);
    AnyUnsized = AnyUnsized || (T.Kind == WideString && T.Size <= 0);
  }
  if (Same && Kinds.front().Kind != WideString) return {Kinds.front().Kind, 0};
  if (Texts && !AnyMemo) return {WideString, AnyUnsized ? 0 : Size};
  if (Numbers) return {Whole ? (AnyLarge ? Largeint : Integer) : Float, 0};
  if (AnyUnknown || AnyMemo) return {WideMemo, 0};
  return {WideString, 0};
}

}  // namespace

// A compound SELECT's columns as every one of its SELECTs gives them, not as
// the first one alone does: the kind that holds the values of each
// (CompoundColumnType), and the origin only where each SELECT takes the
// column from the same table column.
void TCustomADODataSet::DescribeCompoundColumns(const QStringList& Arms) {
  if (Arms.size() < 2) return;
  const size_t N = FColumns.size();
  std::vector<std::vector<TAccessColumnType>> Kinds(N);
  std::vector<std::vector<std::pair<String, String>>> Origins(N);
  for (const String& Arm : Arms) {
    TSqliteStatement Stmt;
    try {
      Stmt = FConnection->Prepare(ParseSQLParameters(Arm).Sql);
    } catch (const Exception&) {
      // not read alone: its kinds are unknown
    }
    const bool Read = Stmt && size_t(sqlite3_column_count(Stmt.Get())) == N;
    for (size_t I = 0; I < N; ++I) {
      TAccessColumnType T{TAccessColumnKind::Unknown, 0};
      std::pair<String, String> Origin;
      if (Read) {
        if (const char* Decl = sqlite3_column_decltype(Stmt.Get(), int(I))) T = AccessColumnType(String::fromUtf8(Decl));
        const char* Table = sqlite3_column_table_name(Stmt.Get(), int(I));
        const char* Column = sqlite3_column_origin_name(Stmt.Get(), int(I));
        if (Table && Column) Origin = {String::fromUtf8(Table), String::fromUtf8(Column)};
      }
      Kinds[I].push_back(T);
      Origins[I].push_back(Origin);
    }
  }
  for (size_t I = 0; I < N; ++I) {
    TColumn& C = FColumns[I];
    const TAccessColumnType T = CompoundColumnType(Kinds[I]);
    C.Kind = T.Kind;
    C.Size = T.Size;
    const auto& O = Origins[I];
    const bool SameOrigin = std::all_of(O.begin(), O.end(), [&](const std::pair<String, String>& P) {
      return !P.second.isEmpty() && P.first.compare(O.front().first, Qt::CaseInsensitive) == 0 &&
             P.second.compare(O.front().second, Qt::CaseInsensitive) == 0;
    });
    if (!SameOrigin) {
      C.OriginTable.clear();
      C.OriginColumn.clear();
      C.NotNull = false;
      C.ArmOrigins = O;
    }
  }
}

TSqliteStatement TCustomADODataSet::PrepareCommand() {
  CheckConnection();
  FConnection->CommitPostGroup();
  const String Sql = CommandSQL();
  if (Sql.trimmed().isEmpty()) DatabaseError(QStringLiteral("No SQL statement available"), this);
  const TParsedSQL Parsed = ParseSQLParameters(Sql);
  return PrepareSingle(FConnection, Parsed, ParameterValues(FParameters.get(), Parsed.Names));
}

bool TCustomADODataSet::GetCanModify() {
  // As the connection can write: also not when its file opens for reading only.
  return FLockType != ltReadOnly && !FUpdateTable.isEmpty() && FConnection && FConnection->CanWrite();
}

void TCustomADODataSet::DescribeColumns(sqlite3_stmt* Stmt) {
  sqlite3* Db = FConnection->Handle();
  const String Source = SingleSourceOfSelect(CommandSQL());
  const int N = sqlite3_column_count(Stmt);
  FColumns.assign(size_t(N), TColumn());
  for (int I = 0; I < N; ++I) {
    TColumn& C = FColumns[size_t(I)];
    C.Name = String::fromUtf8(sqlite3_column_name(Stmt, I));
    const char* Decl = sqlite3_column_decltype(Stmt, I);
    if (Decl) {
      const TAccessColumnType T = AccessColumnType(String::fromUtf8(Decl));
      C.Kind = T.Kind;
      C.Size = T.Size;
    }
    const char* Table = sqlite3_column_table_name(Stmt, I);
    const char* Origin = sqlite3_column_origin_name(Stmt, I);
    if (Table && Origin) {
      C.OriginTable = String::fromUtf8(Table);
      C.OriginColumn = String::fromUtf8(Origin);
      const char *MDecl = nullptr, *MColl = nullptr;
      int NotNull = 0, PrimaryKey = 0, AutoInc = 0;
      if (sqlite3_table_column_metadata(Db, sqlite3_column_database_name(Stmt, I), Table, Origin, &MDecl, &MColl,
                                        &NotNull, &PrimaryKey, &AutoInc) == SQLITE_OK) {
        if (AutoInc) C.Kind = TAccessColumnKind::AutoInc;
        C.NotNull = NotNull != 0;
      }
    }
    if (C.Kind == TAccessColumnKind::Unknown && !Source.isEmpty() && FConnection->HasColumnTypesTable()) {
      TSqliteStatement S = FConnection->Prepare(
          "SELECT TypeName FROM _ColumnTypes WHERE ObjectName = ?1 COLLATE NOCASE AND ColumnName = ?2 COLLATE NOCASE");
      BindSqliteValue(S.Get(), 1, Variant(Source));
      BindSqliteValue(S.Get(), 2, Variant(C.Name));
      if (sqlite3_step(S.Get()) == SQLITE_ROW) {
        const TAccessColumnType T = AccessColumnType(ColumnText(S.Get(), 0));
        C.Kind = T.Kind;
        C.Size = T.Size;
      }
    }
  }

  DescribeCompoundColumns(CompoundSelectArms(CommandSQL()));

  // Editable: every column straight from the one table named after FROM.
  FUpdateTable.clear();
  FKeyColumns.clear();
  FRowIdColumn = -1;
  FHasRowId = false;
  if (Source.isEmpty() || N == 0) return;
  TSqliteStatement S = FConnection->Prepare(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
  BindSqliteValue(S.Get(), 1, Variant(Source));
  if (sqlite3_step(S.Get()) != SQLITE_ROW) return;  // a view or nothing known
  const String Table = ColumnText(S.Get(), 0);
  QStringList Seen;
  for (const TColumn& C : FColumns) {
    if (C.OriginColumn.isEmpty() || C.OriginTable.compare(Table, Qt::CaseInsensitive) != 0) return;
    if (Seen.contains(C.OriginColumn, Qt::CaseInsensitive)) return;  // one column shown twice
    Seen << C.OriginColumn;
  }
  FUpdateTable = Table;

  // The primary key, its columns among ours, the rowid alias, the defaults
  // and the generated columns.
  TSqliteStatement Info =
      FConnection->Prepare("SELECT name, type, dflt_value, pk, hidden FROM pragma_table_xinfo(?1)");
  BindSqliteValue(Info.Get(), 1, Variant(Table));
  struct TKeyCol {
    String Name;
    String Type;
  };
  std::vector<TKeyCol> Key;
  while (sqlite3_step(Info.Get()) == SQLITE_ROW) {
    const String Name = ColumnText(Info.Get(), 0);
    const bool HasDefault = sqlite3_column_type(Info.Get(), 2) != SQLITE_NULL;
    const int Hidden = sqlite3_column_int(Info.Get(), 4);
    if (sqlite3_column_int(Info.Get(), 3) > 0) Key.push_back({Name, ColumnText(Info.Get(), 1)});
    for (TColumn& C : FColumns)
      if (C.OriginColumn.compare(Name, Qt::CaseInsensitive) == 0) {
        C.HasDefault = HasDefault;
        C.Generated = Hidden == 2 || Hidden == 3;
      }
  }
  for (const TKeyCol& K : Key) {
    int Found = -1;
    for (int I = 0; I < N; ++I)
      if (FColumns[size_t(I)].OriginColumn.compare(K.Name, Qt::CaseInsensitive) == 0) Found = I;
    if (Found < 0) {
      FKeyColumns.clear();
      break;
    }
    FKeyColumns.push_back(Found);
  }
  // "INTEGER PRIMARY KEY" makes the column the rowid (unless WITHOUT ROWID).
  sqlite3_stmt* Probe = nullptr;
  const QByteArray ProbeSql = ("SELECT rowid FROM " + QuoteName(Table) + " LIMIT 0").toUtf8();
  FHasRowId = sqlite3_prepare_v2(Db, ProbeSql.constData(), int(ProbeSql.size()), &Probe, nullptr) == SQLITE_OK;
  sqlite3_finalize(Probe);
  if (FHasRowId && Key.size() == 1 && FKeyColumns.size() == 1 &&
      Key[0].Type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
    FRowIdColumn = FKeyColumns[0];
}

bool TCustomADODataSet::FieldOrigin(const TField* Field, String& Table, String& Column) const {
  const int I = Field && Field->DataSet() == this ? Field->FieldNo() - 1 : -1;
  if (I < 0 || size_t(I) >= FColumns.size() || FColumns[size_t(I)].OriginColumn.isEmpty()) return false;
  Table = FColumns[size_t(I)].OriginTable;
  Column = FColumns[size_t(I)].OriginColumn;
  return true;
}

bool TCustomADODataSet::FieldHoldsWrittenNumbers(const TField* Field) const {
  if (!FConnection || !FConnection->IsOutsideSource()) return false;
  auto Written = [this](const String& Table, const String& Column) {
    return !Column.isEmpty() &&
           FConnection->SourceColumnHas(Table, Column, TADOConnection::TSourceMark::WrittenNumbers);
  };
  if (String Table, Column; FieldOrigin(Field, Table, Column)) return Written(Table, Column);
  // A compound SELECT's column: every value from a column of written numbers.
  const int I = Field && Field->DataSet() == this ? Field->FieldNo() - 1 : -1;
  if (I < 0 || size_t(I) >= FColumns.size() || FColumns[size_t(I)].ArmOrigins.empty()) return false;
  const auto& O = FColumns[size_t(I)].ArmOrigins;
  return IsNumberKind(FColumns[size_t(I)].Kind) &&
         std::all_of(O.begin(), O.end(), [&](const auto& P) { return Written(P.first, P.second); });
}

namespace {

Variant WholeValue(sqlite3_int64 X) {
  return X == sqlite3_int64(int(X)) ? Variant(int(X)) : Variant(static_cast<long long>(X));
}

// The kind of a column of no declared kind, from every value the statement
// gives in it, a null deciding nothing. Numbers alone make the widest number
// kind among them: whole numbers an integer column (a large one when one is
// beyond 32 bits), a real among them a real column. Texts alone make a long
// text, blobs alone a blob column. A text or a blob among values of another
// kind makes a text column, which reads each value as the engine writes it
// (a blob as its bytes): no value is converted into another kind. Without a
// value the kind stays unknown (a long text).
class TKindOfValues {
public:
  void See(sqlite3_value* Cell) {
    switch (sqlite3_value_type(Cell)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 X = sqlite3_value_int64(Cell);
        FWhole = true;
        FLarge = FLarge || X != sqlite3_int64(int(X));
        break;
      }
      case SQLITE_FLOAT: FReal = true; break;
      case SQLITE_TEXT: FText = true; break;
      case SQLITE_BLOB: FBlob = true; break;
      default: break;
    }
  }
  TAccessColumnType Type() const {
    using enum TAccessColumnKind;
    const bool Numbers = FWhole || FReal;
    if (int(Numbers) + int(FText) + int(FBlob) > 1) return {WideString, 0};
    if (FBlob) return {Blob, 0};
    if (FReal) return {Float, 0};
    if (FWhole) return {FLarge ? Largeint : Integer, 0};
    return {Unknown, 0};
  }

private:
  bool FWhole = false, FLarge = false, FReal = false, FText = false, FBlob = false;
};

}  // namespace

// The rows of a statement read whole to learn the kinds of its columns of no
// declared kind, each as the dataset keeps its rows, for InternalOpenRows to
// take over.
struct TCustomADODataSet::TReadAhead {
  std::vector<std::unique_ptr<Variant[]>> Rows;
  QByteArray Stamp;  // the connection's ReadStamp once they were read
};

void TCustomADODataSet::InternalInitFieldDefs() {
  FReadAhead.reset();
  FPending = PrepareCommand();
  DescribeColumns(FPending.Get());
  std::vector<int> Open;
  for (int I = 0; I < int(FColumns.size()); ++I)
    if (FColumns[size_t(I)].Kind == TAccessColumnKind::Unknown) Open.push_back(I);
  if (!Open.empty()) ReadAheadForKinds(Open);
  TFieldDefs* Defs = FieldDefs();
  Defs->Clear();
  QStringList Names;
  for (const TColumn& C : FColumns) {
    String Name = C.Name;
    for (int K = 1; Names.contains(Name, Qt::CaseInsensitive); ++K) Name = C.Name + QStringLiteral("_%1").arg(K);
    Names << Name;
    // An expression without a declared kind is a long text (numbers stay numbers).
    const TFieldType Type = FieldTypeOf(C.Kind);
    const bool Required = C.NotNull && !C.HasDefault && !C.Generated && C.Kind != TAccessColumnKind::AutoInc &&
                          int(&C - FColumns.data()) != FRowIdColumn;
    // A text whose column declares no size (TEXT, a column of no declared
    // kind holding texts) is shown as wide as a text of 255 and held whole.
    const bool Text = C.Kind == TAccessColumnKind::WideString;
    Defs->Add(Name, Type, Text ? (C.Size > 0 ? C.Size : 255) : 0, Required)->SetTextLimit(Text ? C.Size : 0);
  }
}

// Runs the pending statement to its end, so that each column of no declared
// kind (Open) takes the kind that holds all its values (TKindOfValues). The
// rows are read once, as the dataset keeps them: the open columns as a column
// of no kind reads a value (as the engine gives it), settled in place once
// their kinds are known. They wait in FReadAhead for InternalOpenRows, which
// does not run the statement again.
void TCustomADODataSet::ReadAheadForKinds(const std::vector<int>& Open) {
  sqlite3_stmt* Stmt = FPending.Get();
  const size_t N = FColumns.size();
  auto Ahead = std::make_unique<TReadAhead>();
  std::vector<TKindOfValues> Kinds(Open.size());
  int Rc;
  while ((Rc = sqlite3_step(Stmt)) == SQLITE_ROW) {
    std::unique_ptr<Variant[]> Row(new Variant[N]);
    for (size_t K = 0; K < Open.size(); ++K) Kinds[K].See(sqlite3_column_value(Stmt, Open[K]));
    ReadRow(Stmt, Row.get());
    Ahead->Rows.push_back(std::move(Row));
  }
  if (Rc != SQLITE_DONE) FConnection->RaiseEngineError();
  FConnection->CheckUnchanged();
  Ahead->Stamp = FConnection->ReadStamp();
  for (size_t K = 0; K < Open.size(); ++K) {
    TColumn& C = FColumns[size_t(Open[K])];
    const TAccessColumnType T = Kinds[K].Type();
    C.Kind = T.Kind;
    C.Size = T.Size;
    for (const std::unique_ptr<Variant[]>& Row : Ahead->Rows) SettleValue(Row[size_t(Open[K])], Open[K]);
  }
  FPending = TSqliteStatement();
  FReadAhead = std::move(Ahead);
}

// A value the engine gives in column I, read as the column's kind reads it. A
// value that kind cannot hold stays what it is: a text or a blob in a number
// column its text or bytes, a text or bytes in a date column its text or
// bytes (x'3132' is no 12th day), a fraction in a whole-number column its
// real. A whole number in a real column stays the whole number the engine
// holds (a NUMBER column keeps 9007199254740993, which a double would make
// 9007199254740992). A text column reads a number as the engine
// writes it (TextOfReal for a real).
Variant TCustomADODataSet::ReadValue(sqlite3_value* Cell, int I) const {
  using K = TAccessColumnKind;
  const int Type = sqlite3_value_type(Cell);
  if (Type == SQLITE_NULL) return Variant::Null();
  auto Bytes = [Cell] {
    const void* B = sqlite3_value_blob(Cell);
    return QByteArray(static_cast<const char*>(B), sqlite3_value_bytes(Cell));
  };
  const K Kind = FColumns[size_t(I)].Kind;
  const bool Number = Kind == K::AutoInc || Kind == K::Integer || Kind == K::Smallint || Kind == K::Largeint ||
                      Kind == K::Float || Kind == K::BCD || Kind == K::Currency;
  if (Number && Type == SQLITE_TEXT) return Variant(CellText(Cell));
  if (Number && Type == SQLITE_BLOB) return Variant(Bytes());
  switch (Kind) {
    case K::Boolean:
      return Variant(Type == SQLITE_TEXT ? TextIsTrue(CellText(Cell)) : sqlite3_value_double(Cell) != 0);
    case K::AutoInc:
    case K::Integer:
    case K::Smallint:
    case K::Largeint: {
      if (Type == SQLITE_FLOAT) return Variant(sqlite3_value_double(Cell));
      const sqlite3_int64 X = sqlite3_value_int64(Cell);
      return Kind == K::Largeint ? Variant(static_cast<long long>(X)) : WholeValue(X);
    }
    case K::Float:
    case K::BCD:
      if (Type == SQLITE_INTEGER) return WholeValue(sqlite3_value_int64(Cell));
      return Variant(sqlite3_value_double(Cell));
    case K::Currency:
      // A whole number is the amount it counts, read without a double; beyond
      // the amounts it stays the number it is (as a double 2^53 + 1 would
      // read as 2^53).
      if (Type == SQLITE_INTEGER) {
        const sqlite3_int64 X = sqlite3_value_int64(Cell);
        return X <= INT64_MAX / 10000 && X >= INT64_MIN / 10000 ? Variant::FromCurrencyUnits(X * 10000)
                                                                : WholeValue(X);
      }
      return CurrencyColumnValue(sqlite3_value_double(Cell));
    case K::DateTime:
      if (Type == SQLITE_BLOB) return Variant(Bytes());
      if (Type == SQLITE_TEXT) {
        bool Ok = false;
        const String T = CellText(Cell);
        const TDateTime D = DateTimeFromIso(T, &Ok);
        return Ok ? Variant::FromDateTime(D) : Variant(T);
      }
      // A number no date-time can be (a count of days beyond the calendar's
      // years 1 to 9999) is the number the engine holds, every digit kept.
      if (const double D = sqlite3_value_double(Cell); !ValidDateTime(D))
        return Type == SQLITE_INTEGER ? WholeValue(sqlite3_value_int64(Cell)) : Variant(D);
      else return Variant::FromDateTime(D);
    case K::Blob: return Variant(Bytes());
    case K::Unknown:
      if (Type == SQLITE_INTEGER) return WholeValue(sqlite3_value_int64(Cell));
      if (Type == SQLITE_FLOAT) return Variant(sqlite3_value_double(Cell));
      break;
    default: break;
  }
  if (Type == SQLITE_BLOB) return Variant(Bytes());
  if (Type == SQLITE_FLOAT) {
    const char* T = reinterpret_cast<const char*>(sqlite3_value_text(Cell));
    return TextOfReal(QByteArrayView(T, sqlite3_value_bytes(Cell)));
  }
  return Variant(CellText(Cell));
}

// A real in a text column as the engine writes it (EngineText); an outside
// source's as its source wrote it.
Variant TCustomADODataSet::TextOfReal(QByteArrayView EngineText) const {
  if (FConnection && FConnection->IsOutsideSource())
    return Variant(String::fromLatin1(SourceTextOfEngineReal(EngineText)));
  return Variant(String::fromUtf8(EngineText));
}

// Makes V, which a column of no kind read (ReadValue with the kind unknown:
// the engine's whole number, real, text or bytes), the value ReadValue gives
// for the kind column I has now.
void TCustomADODataSet::SettleValue(Variant& V, int I) const {
  using K = TAccessColumnKind;
  const bool Whole = V.IsOrdinal() && V.Type() != varBoolean;
  switch (FColumns[size_t(I)].Kind) {
    case K::Largeint:
      if (Whole) V = Variant(static_cast<long long>(V.AsInt64()));
      break;
    case K::WideString:
    case K::WideMemo:
      if (Whole) V = Variant(QString::number(V.AsInt64()));
      else if (V.IsFloat()) V = TextOfReal(EngineTextOfReal(V.AsDouble()).toUtf8());
      break;
    default: break;
  }
}

void TCustomADODataSet::ReadRow(sqlite3_stmt* Stmt, Variant* Values) const {
  for (int I = 0; I < int(FColumns.size()); ++I) Values[I] = ReadValue(sqlite3_column_value(Stmt, I), I);
}

void TCustomADODataSet::InternalOpenRows() {
  FReadStamp.clear();
  if (FReadAhead) {
    // the rows read while the kinds were decided, taken over as they are
    const std::unique_ptr<TReadAhead> Ahead = std::move(FReadAhead);
    if (FColumns.size() != size_t(FieldDefs()->Count()))
      DatabaseError(QStringLiteral("The query's columns changed; close and open it again"), this);
    ReserveRows(int(Ahead->Rows.size()));
    for (std::unique_ptr<Variant[]>& Row : Ahead->Rows) AddLoadedRow(std::move(Row));
    FReadStamp = Ahead->Stamp;
    return;
  }
  TSqliteStatement Stmt = FPending ? std::move(FPending) : PrepareCommand();
  FPending = TSqliteStatement();
  if (int(FColumns.size()) != sqlite3_column_count(Stmt.Get()) || FColumns.size() != size_t(FieldDefs()->Count()))
    DatabaseError(QStringLiteral("The query's columns changed; close and open it again"), this);
  // The rows are taken once the read has ended well: none of a read that
  // fails, also at the check of a file read as unchanging, is shown.
  std::vector<std::unique_ptr<Variant[]>> Rows;
  int Rc;
  while ((Rc = sqlite3_step(Stmt.Get())) == SQLITE_ROW) {
    std::unique_ptr<Variant[]> Row(new Variant[FColumns.size()]);
    ReadRow(Stmt.Get(), Row.get());
    Rows.push_back(std::move(Row));
  }
  if (Rc != SQLITE_DONE) FConnection->RaiseEngineError();
  FConnection->CheckUnchanged();
  const QByteArray Stamp = FConnection->ReadStamp();
  ReserveRows(int(Rows.size()));
  for (std::unique_ptr<Variant[]>& Row : Rows) AddLoadedRow(std::move(Row));
  FReadStamp = Stamp;
}

void TCustomADODataSet::InternalCloseRows() {
  FPending = TSqliteStatement();
  FReadAhead.reset();
  FReadStamp.clear();
}

bool TCustomADODataSet::FileChangedSinceRead() const {
  return !Active() || FReadStamp.isEmpty() || !FConnection || FConnection->DataStamp() != FReadStamp;
}

void TCustomADODataSet::CheckKey(const char* Action) const {
  if (FKeyColumns.empty())
    DatabaseError(QStringLiteral("Cannot %1 rows of table %2: the query does not include the table's primary key")
                      .arg(QLatin1String(Action), FUpdateTable),
                  const_cast<TCustomADODataSet*>(this));
}

namespace {

// Whether the column Table.Column of Db stores every number as a real (SQLite's
// REAL affinity, from its declared type).
bool ColumnHoldsReals(sqlite3* Db, const String& Table, const String& Column) {
  const char* Decl = nullptr;
  return sqlite3_table_column_metadata(Db, nullptr, Table.toUtf8().constData(), Column.toUtf8().constData(), &Decl,
                                       nullptr, nullptr, nullptr, nullptr) == SQLITE_OK &&
         Decl && SqliteAffinity(String::fromUtf8(Decl)) == TSqliteAffinity::Real;
}

}  // namespace

void TCustomADODataSet::BindColumnValue(sqlite3_stmt* Stmt, int Index, int Column, const Variant& Value) const {
  const TColumn& C = FColumns[size_t(Column)];
  const TAccessColumnKind Kind = C.Kind;
  // A column of reals would store the nearest real of a whole number a double
  // cannot hold, and the row would show a number the file does not hold.
  if (VarIsWholeBeyondDouble(Value) && ColumnHoldsReals(FConnection->Handle(), C.OriginTable, C.OriginColumn))
    DatabaseError(QStringLiteral("The number %1 cannot be stored exactly in column '%2', which holds reals: the file "
                                 "would hold %3")
                      .arg(QString::number(Value.AsInt64()), C.Name, QString::number(double(Value.AsInt64()), 'f', 0)),
                  const_cast<TCustomADODataSet*>(this));
  if (Kind == TAccessColumnKind::DateTime && (Value.IsDate() || Value.IsNumeric())) {
    BindSqliteValue(Stmt, Index, Variant::FromDateTime(Value.AsDateTime()));
  } else if (Kind == TAccessColumnKind::Boolean && !Value.IsClear()) {
    sqlite3_bind_int(Stmt, Index, Value.AsBoolean() ? 1 : 0);
  } else if (Kind == TAccessColumnKind::Currency && Value.Type() == varCurrency) {
    // The column holds a real: an amount goes in only as a real that reads
    // back as the amount itself.
    const Variant Back = CurrencyColumnValue(Value.AsDouble());
    if (Back.Type() != varCurrency || Back.AsCurrencyUnits() != Value.AsCurrencyUnits())
      DatabaseError(QStringLiteral("The amount %1 cannot be stored exactly in column '%2': the file would hold %3")
                        .arg(UnitsDecimalText(Value.AsCurrencyUnits(), CurrencyScale), FColumns[size_t(Column)].Name,
                             Back.Type() == varCurrency ? UnitsDecimalText(Back.AsCurrencyUnits(), CurrencyScale)
                                                        : FloatToShortestStr(Back.AsDouble())),
                    const_cast<TCustomADODataSet*>(this));
    BindSqliteValue(Stmt, Index, Value);
  } else {
    BindSqliteValue(Stmt, Index, Value);
  }
}

namespace {

// Runs one posting statement inside the connection's post group.
void RunPost(TADOConnection* Con, sqlite3_stmt* Stmt, bool MustChangeRow, const char* RowMissing) {
  Con->BeginPost();
  const int Rc = sqlite3_step(Stmt);
  if (Rc != SQLITE_DONE) {
    const String Msg = String::fromUtf8(sqlite3_errmsg(Con->Handle()));
    sqlite3_reset(Stmt);
    Con->EndPost(false);
    throw EDatabaseError(Msg);
  }
  sqlite3_reset(Stmt);
  const bool Changed = sqlite3_changes(Con->Handle()) > 0;
  Con->EndPost(true);
  if (MustChangeRow && !Changed) throw EDatabaseError(QString::fromUtf8(RowMissing));
}

}  // namespace

void TCustomADODataSet::InternalEdit() {
  if (FUpdateTable.isEmpty()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
  CheckKey("change");
}

void TCustomADODataSet::InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) {
  if (FUpdateTable.isEmpty()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
  CheckConnection();
  const int N = int(FColumns.size());
  String Sql;
  std::vector<int> Cols;  // columns bound, in order
  if (Inserting) {
    std::vector<int> Omitted;
    for (int I = 0; I < N; ++I) (Values[I].IsClear() ? Omitted : Cols).push_back(I);
    Sql = QStringLiteral("INSERT INTO ") + QuoteName(FUpdateTable);
    if (Cols.empty()) {
      Sql += QStringLiteral(" DEFAULT VALUES");
    } else {
      String Names, Marks;
      for (size_t K = 0; K < Cols.size(); ++K) {
        if (K) {
          Names += QLatin1Char(',');
          Marks += QLatin1Char(',');
        }
        Names += QuoteName(FColumns[size_t(Cols[K])].OriginColumn);
        Marks += QLatin1Char('?') + String::number(K + 1);
      }
      Sql += QStringLiteral(" (") + Names + QStringLiteral(") VALUES (") + Marks + QLatin1Char(')');
    }
    sqlite3_stmt* Stmt = FConnection->CachedStatement(Sql.toUtf8());
    for (size_t K = 0; K < Cols.size(); ++K) BindColumnValue(Stmt, int(K + 1), Cols[K], Values[Cols[K]]);
    RunPost(FConnection, Stmt, false, "");
    ReadBackAfterInsert(Values, Omitted);
    CommitPostedRow();
    return;
  }

  for (int I = 0; I < N; ++I)
    if (Values[I] != OldValues[I]) Cols.push_back(I);
  if (Cols.empty()) return;
  CheckKey("change");
  Sql = QStringLiteral("UPDATE ") + QuoteName(FUpdateTable) + QStringLiteral(" SET ");
  int Mark = 0;
  for (size_t K = 0; K < Cols.size(); ++K) {
    if (K) Sql += QLatin1Char(',');
    Sql += QuoteName(FColumns[size_t(Cols[K])].OriginColumn) + QStringLiteral("=?") + String::number(++Mark);
  }
  Sql += QStringLiteral(" WHERE ");
  for (size_t K = 0; K < FKeyColumns.size(); ++K) {
    if (K) Sql += QStringLiteral(" AND ");
    Sql += QuoteName(FColumns[size_t(FKeyColumns[K])].OriginColumn) + QStringLiteral("=?") + String::number(++Mark);
  }
  sqlite3_stmt* Stmt = FConnection->CachedStatement(Sql.toUtf8());
  Mark = 0;
  for (int C : Cols) BindColumnValue(Stmt, ++Mark, C, Values[C]);
  for (int C : FKeyColumns) BindColumnValue(Stmt, ++Mark, C, OldValues[C]);
  RunPost(FConnection, Stmt, true,
          "Row cannot be located for updating. Some values may have been changed since it was last read.");
  // What the engine computes from the values changed.
  if (std::any_of(FColumns.begin(), FColumns.end(), [](const TColumn& C) { return C.Generated; })) {
    std::vector<Variant> Row(FColumns.size());
    if (ReadRowAgain(FKeyColumns, KeyOf(Values), Row.data()))
      for (int I = 0; I < N; ++I)
        if (FColumns[size_t(I)].Generated) Values[I] = Row[size_t(I)];
  }
  CommitPostedRow();
}

void TCustomADODataSet::CommitPostedRow() {
  // Raised here, the commit's failure is the post's: the row has not taken the
  // values yet (TDataSet::Post stores them once this returns), and the rows
  // given back what the file holds keep an edit in progress (UndoJournal).
  if (FCommitEachPost) FConnection->CommitPostGroup();
}

void TCustomADODataSet::ReadBackAfterInsert(Variant* Values, const std::vector<int>& Omitted) {
  if (!FHasRowId) return;  // a WITHOUT ROWID table: no way to find the new row but its key
  const qint64 RowId = FConnection->LastInsertID();
  // The engine's values for what the row left out (the rowid, the defaults)
  // and for what it computes.
  std::vector<int> Cols;
  for (int I : Omitted) {
    const TColumn& C = FColumns[size_t(I)];
    if (I == FRowIdColumn || C.HasDefault || C.Generated || C.Kind == TAccessColumnKind::AutoInc) Cols.push_back(I);
  }
  if (Cols.empty()) return;
  if (Cols.size() == 1 && Cols[0] == FRowIdColumn) {
    Values[FRowIdColumn] = WholeValue(RowId);
    return;
  }
  String Names;
  for (size_t K = 0; K < Cols.size(); ++K) {
    if (K) Names += QLatin1Char(',');
    Names += QuoteName(FColumns[size_t(Cols[K])].OriginColumn);
  }
  sqlite3_stmt* Stmt = FConnection->CachedStatement(
      (QStringLiteral("SELECT ") + Names + QStringLiteral(" FROM ") + QuoteName(FUpdateTable) +
       QStringLiteral(" WHERE rowid=?1"))
          .toUtf8());
  sqlite3_bind_int64(Stmt, 1, RowId);
  if (sqlite3_step(Stmt) == SQLITE_ROW) {
    for (size_t K = 0; K < Cols.size(); ++K) {
      sqlite3_value* Cell = sqlite3_column_value(Stmt, int(K));
      if (sqlite3_value_type(Cell) != SQLITE_NULL) Values[Cols[K]] = ReadValue(Cell, Cols[K]);
    }
  }
  sqlite3_reset(Stmt);
}

void TCustomADODataSet::InternalDeleteRow(const Variant* Values) {
  if (FUpdateTable.isEmpty()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
  CheckConnection();
  CheckKey("delete");
  String Sql = QStringLiteral("DELETE FROM ") + QuoteName(FUpdateTable) + QStringLiteral(" WHERE ");
  for (size_t K = 0; K < FKeyColumns.size(); ++K) {
    if (K) Sql += QStringLiteral(" AND ");
    Sql += QuoteName(FColumns[size_t(FKeyColumns[K])].OriginColumn) + QStringLiteral("=?") + String::number(K + 1);
  }
  sqlite3_stmt* Stmt = FConnection->CachedStatement(Sql.toUtf8());
  int Mark = 0;
  for (int C : FKeyColumns) BindColumnValue(Stmt, ++Mark, C, Values[C]);
  RunPost(FConnection, Stmt, true,
          "Row cannot be located for deleting. Some values may have been changed since it was last read.");
  CommitPostedRow();
}

std::vector<Variant> TCustomADODataSet::KeyOf(const Variant* Values) const {
  std::vector<Variant> Key;
  for (int C : FKeyColumns) Key.push_back(Values[C]);
  return Key;
}

qint64 TCustomADODataSet::JournalStamp() const { return FConnection ? FConnection->ChangeStamp() : -1; }

void TCustomADODataSet::Requery() {
  CheckBrowseMode();
  // Posts not committed yet are committed first: when that fails, the rows
  // are given back what the file holds, not dropped.
  if (FConnection && FConnection->Connected()) FConnection->CommitPostGroup();
  RefetchRows();
  InvalidateBookmarks();
}

void TCustomADODataSet::InternalRefresh() {
  if (FConnection && FConnection->Connected()) FConnection->CommitPostGroup();
  // Reads the rows again and stays on the current row when it still exists.
  std::vector<Variant> Key;
  if (const Variant* Cur = CurrentRowValues(); Cur && !FKeyColumns.empty()) Key = KeyOf(Cur);
  RefetchRows();
  InvalidateBookmarks();
  if (Key.empty()) return;
  String Names;
  for (size_t K = 0; K < FKeyColumns.size(); ++K) {
    if (K) Names += QLatin1Char(';');
    Names += FieldDefs()->Items(FKeyColumns[K])->Name();
  }
  Locate(Names, Key.size() == 1 ? Key[0] : VarArrayOf(Key));
}

bool TCustomADODataSet::RefreshRecord(const String& KeyFields) {
  CheckActive();
  CheckBrowseMode();
  const Variant* Cur = CurrentRowValues();
  if (!Cur) return false;
  std::vector<int> Keys;
  if (KeyFields.isEmpty()) {
    Keys = FKeyColumns;
  } else {
    for (const String& Name : KeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const int I = FieldDefs()->IndexOf(Name.trimmed());
      if (I < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name.trimmed()), this);
      Keys.push_back(I);
    }
  }
  if (Keys.empty()) DatabaseError(QStringLiteral("Cannot read the row again: the dataset has no key"), this);
  std::vector<Variant> KeyValues;
  for (int K : Keys) KeyValues.push_back(Cur[K]);
  CheckConnection();
  FConnection->CommitPostGroup();
  std::vector<Variant> Row(FColumns.size());
  if (!ReadRowAgain(Keys, KeyValues, Row.data())) return false;
  ReplaceCurrentRow(Row.data());
  return true;
}

// The statement's row whose columns Keys hold KeyValues, read into Row as
// the open reads rows: the statement itself narrowed to that key, so that
// every column is what the statement gives (a computed one, an alias, a
// column of a join). A row the statement no longer gives, its condition no
// longer holding for it, is read with the statement's own columns from its
// one table or view (SelectWithoutCondition). False when neither gives it.
// The key must name one row: where the statement (or its columns over its
// source) gives more than one row with it (a join repeating a row of one
// table, a UNION ALL, a view over a join), none of them is taken for the row
// and EDatabaseError says so.
bool TCustomADODataSet::ReadRowAgain(const std::vector<int>& Keys, const std::vector<Variant>& KeyValues,
                                     Variant* Row) {
  const String Sql = CommandSQL();
  const String Unconditioned = SelectWithoutCondition(Sql);
  for (const String* Select : {&Sql, &Unconditioned}) {
    if (Select->isEmpty() || (Select == &Unconditioned && Unconditioned == Sql)) continue;
    const TParsedSQL Parsed = ParseSQLParameters(*Select);
    std::vector<Variant> Values = ParameterValues(FParameters.get(), Parsed.Names);
    // The statement's columns named by their places, whatever names it gives them.
    QByteArray Body = Parsed.Sql;
    while (!Body.isEmpty() && (QChar(QLatin1Char(Body.back())).isSpace() || Body.back() == ';')) Body.chop(1);
    QByteArray Narrowed = "WITH \"row read again\"(";
    for (size_t C = 0; C < FColumns.size(); ++C) Narrowed += (C ? ",c" : "c") + QByteArray::number(qulonglong(C));
    Narrowed += ") AS (\n" + Body + "\n) SELECT * FROM \"row read again\" WHERE ";
    for (size_t K = 0; K < Keys.size(); ++K) {
      Values.push_back(KeyValues[K]);
      Narrowed += (K ? " AND c" : "c") + QByteArray::number(Keys[K]) + "=?" +
                  QByteArray::number(qulonglong(Values.size()));
    }
    TSqliteStatement Stmt;
    try {
      Stmt = PrepareSingle(FConnection, TParsedSQL{Narrowed, {}}, Values);
    } catch (const EDatabaseError&) {
      // The statement's own error, or columns it no longer gives as at the open.
      const TSqliteStatement Alone = PrepareSingle(FConnection, Parsed, Values);
      if (size_t(sqlite3_column_count(Alone.Get())) != FColumns.size())
        DatabaseError(QStringLiteral("The query's columns changed; close and open it again"), this);
      throw;
    }
    int Rc = sqlite3_step(Stmt.Get());
    if (Rc == SQLITE_ROW) {
      ReadRow(Stmt.Get(), Row);
      Rc = sqlite3_step(Stmt.Get());
      if (Rc == SQLITE_ROW) {
        QStringList Key;
        for (size_t K = 0; K < Keys.size(); ++K)
          Key << QStringLiteral("%1 = %2").arg(FieldDefs()->Items(Keys[K])->Name(), VarToStr(KeyValues[K]));
        DatabaseError(QStringLiteral("Cannot read the row again: other rows of the query hold its key too (%1); "
                                     "name key fields that tell them apart")
                          .arg(Key.join(QStringLiteral(", "))),
                      this);
      }
      if (Rc != SQLITE_DONE) FConnection->RaiseEngineError();
      FConnection->CheckUnchanged();
      return true;
    }
    if (Rc != SQLITE_DONE) FConnection->RaiseEngineError();
    FConnection->CheckUnchanged();
  }
  return false;
}

String TCustomADODataSet::KeyFieldNames() const {
  String Names;
  for (size_t K = 0; K < FKeyColumns.size(); ++K) {
    if (K) Names += QLatin1Char(';');
    Names += FieldDefs()->Items(FKeyColumns[K])->Name();
  }
  return Names;
}

void TDataSet::InvalidateBookmarks() { ++FImpl->Serial; }

// ---- TADOQuery -----------------------------------------------------------------------

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  FSQL->OnChange = [this](TObject*) { CommandChanged(); };
}

TADOQuery::~TADOQuery() { FSQL->OnChange = nullptr; }

String TADOQuery::CommandSQL() const { return FSQL->Text(); }

int TADOQuery::ExecSQL() {
  CheckConnection();
  const TParsedSQL Parsed = ParseSQLParameters(CommandSQL());
  const std::vector<Variant> Values = ParameterValues(Parameters(), Parsed.Names);
  Connection()->CommitPostGroup();
  TSqliteStatement Stmt = PrepareSingle(Connection(), Parsed, Values);
  int Rc;
  while ((Rc = sqlite3_step(Stmt.Get())) == SQLITE_ROW) {
  }
  if (Rc != SQLITE_DONE) Connection()->RaiseEngineError();
  Connection()->CheckUnchanged();
  FRowsAffected = sqlite3_stmt_readonly(Stmt.Get()) ? 0 : sqlite3_changes(Connection()->Handle());
  return FRowsAffected;
}

// ---- TADOTable, TADODataSet --------------------------------------------------------------

void TADOTable::SetTableName(const String& Value) {
  if (Value == FTableName) return;
  FTableName = Value;
  CommandChanged();
}

String TADOTable::CommandSQL() const { return QStringLiteral("SELECT * FROM ") + QuoteName(FTableName); }

void TADODataSet::SetCommandText(const String& Value) {
  if (Value == FCommandText) return;
  FCommandText = Value;
  CommandChanged();
}

// ---- TADOCommand -------------------------------------------------------------------------

TADOCommand::TADOCommand(TComponent* AOwner)
    : TComponent(AOwner), FParameters(std::make_unique<TParameters>(this)) {}

TADOCommand::~TADOCommand() { SetConnection(nullptr); }

void TADOCommand::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  if (FConnection) FConnection->RemoveFreeNotification(this);
  FConnection = Value;
  if (FConnection) FConnection->FreeNotification(this);
}

void TADOCommand::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

void TADOCommand::SetCommandText(const String& Value) {
  FCommandText = Value;
  if (FParamCheck) FParameters->ParseSQL(Value);
}

int TADOCommand::Execute() {
  if (!FConnection) throw EDatabaseError(QStringLiteral("%1: Missing Connection").arg(Name()));
  const TParsedSQL Parsed = ParseSQLParameters(FCommandText);
  std::vector<Variant> Values = ParameterValues(FParameters.get(), Parsed.Names);
  return FConnection->Execute(FCommandText, Values);
}
