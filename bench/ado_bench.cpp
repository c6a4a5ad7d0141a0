// Speed of the ADO-like query over SQLite: posting rows one by one, opening a
// large query against a bare sqlite3_step loop, equality Locate/filter, and
// the rollback of many rows appended or deleted.
#include "ADODB.h"
#include "FailingFileCalls.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <sqlite3.h>

namespace {

const char* const kSchema =
    "CREATE TABLE Forms(FormID LONG PRIMARY KEY, FormName TEXT(100) COLLATE NOCASE);"
    "INSERT INTO Forms VALUES (0, 'Main');"
    "CREATE TABLE Data(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " FormID LONG NOT NULL REFERENCES Forms(FormID) ON DELETE CASCADE,"
    " ComponentName TEXT(100) COLLATE NOCASE, ValueOriginal LONGTEXT COLLATE NOCASE,"
    " Translated YESNO NOT NULL DEFAULT 0)";

QTemporaryDir& TempDir() {
  static QTemporaryDir Dir;
  return Dir;
}

TADOConnection* NewConnection(const String& File, bool Create) {
  auto* Con = new TADOConnection(nullptr);
  Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
  Con->SetCreateIfMissing(Create);
  Con->Open();
  return Con;
}

// A database of Rows rows in Data (made once per size).
String DatabaseOf(int Rows) {
  const String File = TempDir().filePath(QStringLiteral("rows%1.mdb").arg(Rows));
  if (QFile::exists(File)) return File;
  TADOConnection* Con = NewConnection(File, true);
  Con->Execute(QString::fromUtf8(kSchema));
  Con->Execute(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :Rows) "
                   "INSERT INTO Data(FormID, ComponentName, ValueOriginal, Translated) "
                   "SELECT 0, 'Component' || i, 'The text of row ' || i || ' to translate', i % 2 FROM n"),
               {Rows});
  Con->Free();
  return File;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// The process's resident memory: now (VmRSS) or its peak since the last
// ResetPeakRss (VmHWM), in megabytes.
double RssMB(const char* Key) {
  QFile F(QStringLiteral("/proc/self/status"));
  if (!F.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray Line; !(Line = F.readLine()).isEmpty();)
    if (Line.startsWith(Key))
      return Line.mid(qsizetype(strlen(Key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}
void ResetPeakRss() {
  QFile F(QStringLiteral("/proc/self/clear_refs"));
  if (F.open(QIODevice::WriteOnly)) F.write("5");
}

// ---- Posting ----------------------------------------------------------------------

void BM_AppendPost(benchmark::State& State) {
  const int Rows = int(State.range(0));
  int Run = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const String File = TempDir().filePath(QStringLiteral("post%1.mdb").arg(++Run));
    TADOConnection* Con = NewConnection(File, true);
    Con->Execute(QString::fromUtf8(kSchema));
    auto* Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data\nWHERE 1=0\nORDER BY ID"));
    Q->Open();
    State.ResumeTiming();
    for (int I = 0; I < Rows; ++I) {
      Q->Append();
      Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
      Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("Button%1").arg(I));
      Q->FieldByName(QStringLiteral("ValueOriginal"))->SetAsString(QStringLiteral("Caption of button %1").arg(I));
      Q->FieldByName(QStringLiteral("Translated"))->SetAsBoolean(false);
      Q->Post();
    }
    Con->Close();  // the last group is committed here
    State.PauseTiming();
    Con->Free();
    QFile::remove(File);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_AppendPost)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Opening ----------------------------------------------------------------------

struct TRawRow {
  qint64 ID;
  qint64 FormID;
  String ComponentName;
  String ValueOriginal;
  bool Translated;
};

// The bare loop: the same rows read with sqlite3_step into plain structs.
void BM_BareStepLoop(benchmark::State& State) {
  const String File = DatabaseOf(int(State.range(0)));
  sqlite3* Db = nullptr;
  sqlite3_open_v2(QFile::encodeName(File).constData(), &Db, SQLITE_OPEN_READONLY, nullptr);
  size_t Memory = 0, Payload = 0;
  for (auto _ : State) {
    const size_t Before = HeapInUse();
    std::vector<TRawRow> Rows;
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(Db, "SELECT * FROM Data ORDER BY ID", -1, &S, nullptr);
    Payload = 0;
    while (sqlite3_step(S) == SQLITE_ROW) {
      const int L2 = sqlite3_column_bytes(S, 2), L3 = sqlite3_column_bytes(S, 3);
      Rows.push_back({sqlite3_column_int64(S, 0), sqlite3_column_int64(S, 1),
                      String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S, 2)), L2),
                      String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S, 3)), L3),
                      sqlite3_column_int(S, 4) != 0});
      Payload += 8 + 8 + size_t(L2) + size_t(L3) + 1;
    }
    sqlite3_finalize(S);
    Memory = HeapInUse() - Before;
    benchmark::DoNotOptimize(Rows.data());
  }
  sqlite3_close(Db);
  State.counters["heap_MB"] = double(Memory) / 1e6;
  State.counters["payload_MB"] = double(Payload) / 1e6;
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_BareStepLoop)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the rows, with the heap the open dataset holds (heap_MB), the
// process's peak resident memory during the open (peak_MB) and its resident
// memory once the dataset is open (rss_MB).
void OpenQueryOf(benchmark::State& State, const char* Sql) {
  const String File = DatabaseOf(int(State.range(0)));
  TADOConnection* Con = NewConnection(File, false);
  size_t Memory = 0;
  double Peak = 0, Held = 0;
  for (auto _ : State) {
    State.PauseTiming();
    malloc_trim(0);
    ResetPeakRss();
    State.ResumeTiming();
    const size_t Before = HeapInUse();
    auto* Q = new TADOQuery(nullptr);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QString::fromUtf8(Sql));
    Q->Open();
    Memory = HeapInUse() - Before;
    benchmark::DoNotOptimize(Q->RecordCount());
    State.PauseTiming();
    Peak = RssMB("VmHWM:");
    Held = RssMB("VmRSS:");
    Q->Free();
    State.ResumeTiming();
  }
  Con->Free();
  State.counters["heap_MB"] = double(Memory) / 1e6;
  State.counters["peak_MB"] = Peak;
  State.counters["rss_MB"] = Held;
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_OpenQuery(benchmark::State& State) { OpenQueryOf(State, "SELECT * FROM Data ORDER BY ID"); }
BENCHMARK(BM_OpenQuery)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows with a computed column, whose kind the rows' values decide:
// the rows read to learn it are the rows the dataset keeps, held once, so
// the open takes the memory of BM_OpenQuery and the column's values. One run
// (peak_MB, rss_MB the same): 1M rows 280 MB against BM_OpenQuery's 261 MB
// (357 MB when the rows read ahead were held a second time, until the
// dataset had copied them); 5M rows 1,332 MB against 1,250 MB (1,731 MB).
void BM_OpenQueryWithExpression(benchmark::State& State) {
  OpenQueryOf(State, "SELECT *, ID % 7 AS Seventh FROM Data ORDER BY ID");
}
BENCHMARK(BM_OpenQueryWithExpression)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A computed column of numbers and texts, read as texts.
void BM_OpenQueryWithMixedColumn(benchmark::State& State) {
  OpenQueryOf(State, "SELECT *, CASE WHEN ID % 2 THEN ID ELSE 'x' || ID END AS Mixed FROM Data ORDER BY ID");
}
BENCHMARK(BM_OpenQueryWithMixedColumn)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- A file read as unchanging ----------------------------------------------------

// Reading a file read as unchanging (a WAL file opened in a folder that
// cannot be written) against reading the same file opened for writing: the
// check that another program has not changed it (two stat calls before the
// statement runs, two once its rows are read) is all that differs. Arg 0:
// the rows read (1: a query of one row by its key); arg 1: 1 read as
// unchanging, 0 writable.
void BM_ReadUnchangingFile(benchmark::State& State) {
  const int Rows = int(State.range(0));
  const bool Unchanging = State.range(1) != 0;
  static QTemporaryDir Folder;
  const String File = Folder.filePath(QStringLiteral("unchanging.mdb"));
  if (!QFile::exists(File)) QFile::copy(DatabaseOf(100000), File);
  TADOConnection* Con;
  {
    std::optional<TFailingFileCalls> ReadOnly;
    if (Unchanging) ReadOnly.emplace(Folder.path(), fcFolderWrite);
    Con = NewConnection(File, false);
  }
  if (Con->CanWrite() == Unchanging) State.SkipWithError("the file did not open as asked");
  auto* Q = new TADOQuery(nullptr);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data WHERE ID <= %1 ORDER BY ID").arg(Rows));
  for (auto _ : State) {
    Q->Open();
    benchmark::DoNotOptimize(Q->RecordCount());
    Q->Close();
  }
  Q->Free();
  Con->Free();
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_ReadUnchangingFile)->ArgsProduct({{1, 1000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// ---- Locate and filter ------------------------------------------------------------

// Calls of Locate by equality on one column, on datasets of different sizes:
// the time per call should not grow with the rows.
void BM_Locate(benchmark::State& State) {
  const int Rows = int(State.range(0));
  const String File = DatabaseOf(Rows);
  TADOConnection* Con = NewConnection(File, false);
  auto* Q = new TADOQuery(Con);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data ORDER BY ID"));
  Q->Open();
  std::vector<Variant> Keys;
  for (int I = 0; I < 1000; ++I) Keys.push_back(QStringLiteral("component%1").arg(1 + (I * 7919) % Rows));
  // The first call builds the hash index (once per dataset, dropped when rows change).
  Q->Locate(QStringLiteral("ComponentName"), Keys[0], {loCaseInsensitive});
  size_t K = 0, Found = 0;
  for (auto _ : State) {
    Found += Q->Locate(QStringLiteral("ComponentName"), Keys[K++ % Keys.size()], {loCaseInsensitive});
  }
  if (Found != size_t(State.iterations())) State.SkipWithError("a key was not found");
  Con->Free();
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_Locate)->Arg(20000)->Arg(200000)->Iterations(100000);

void BM_FilterEquality(benchmark::State& State) {
  const int Rows = int(State.range(0));
  const String File = DatabaseOf(Rows);
  TADOConnection* Con = NewConnection(File, false);
  auto* Q = new TADOQuery(Con);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data ORDER BY ID"));
  Q->Open();
  Q->SetFiltered(true);
  Q->SetFilter(QStringLiteral("ComponentName = 'Component1'"));  // builds the hash index
  size_t K = 0, Found = 0;
  for (auto _ : State) {
    Q->SetFilter(QStringLiteral("ComponentName = 'Component%1'").arg(1 + (K++ * 7919) % Rows));
    Found += Q->RecordCount();
  }
  if (Found != size_t(State.iterations())) State.SkipWithError("a filter missed its row");
  Con->Free();
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FilterEquality)->Arg(20000)->Arg(200000)->Iterations(100000);

// ---- Rollback --------------------------------------------------------------------

// A rollback gives the dataset back what the file holds: the rows appended
// (or deleted) in the transaction go (come back). Only the rollback is timed;
// its time should grow with the rows, not with their square. One run (CPU
// time, a loaded machine): 10k / 30k / 100k / 200k / 1M rows appended 8 / 19 /
// 68 / 121 / 495 ms (15 / 116 / 968 / 3,526 ms while the undo searched the
// natural order for each row); 10k / 30k / 100k rows deleted 0.2 / 0.5 /
// 1.8 ms (1.6 / 23 / 217 ms).
void BM_RollbackAppendedRows(benchmark::State& State) {
  const int Rows = int(State.range(0));
  int Run = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const String File = TempDir().filePath(QStringLiteral("rollback%1.mdb").arg(++Run));
    TADOConnection* Con = NewConnection(File, true);
    Con->Execute(QString::fromUtf8(kSchema));
    auto* Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data ORDER BY ID"));
    Q->Open();
    Con->BeginTrans();
    for (int I = 0; I < Rows; ++I) {
      Q->Append();
      Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
      Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("Button%1").arg(I));
      Q->Post();
    }
    State.ResumeTiming();
    Con->RollbackTrans();
    State.PauseTiming();
    if (Q->RecordCount() != 0) State.SkipWithError("rows appended are still shown");
    Con->Free();
    QFile::remove(File);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_RollbackAppendedRows)
    ->Arg(10000)->Arg(30000)->Arg(100000)->Arg(200000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond)->Iterations(1);

// Every row deleted from the first on (each comes back before the next one).
// Deleting them costs the square of their number itself, so the sizes stay
// below those of the rows appended.
void BM_RollbackDeletedRows(benchmark::State& State) {
  const int Rows = int(State.range(0));
  const String File = DatabaseOf(Rows);
  for (auto _ : State) {
    State.PauseTiming();
    TADOConnection* Con = NewConnection(File, false);
    auto* Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Data ORDER BY ID"));
    Q->Open();
    Con->BeginTrans();
    while (!Q->IsEmpty()) Q->Delete();
    State.ResumeTiming();
    Con->RollbackTrans();
    State.PauseTiming();
    if (Q->RecordCount() != Rows) State.SkipWithError("rows deleted are not all back");
    Con->Free();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_RollbackDeletedRows)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory in the process, so that every run (the bare loop's as
  // well as ours) measures the work and not the kernel handing out fresh pages.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  QCoreApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
