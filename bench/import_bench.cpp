// Speed of an unattended import (mode 2, the source a dataset, a log
// callback): 100,000 rows added to an empty table, and 100,000 rows of which
// half are found in a 100,000-row target, matched on one field and on two;
// and 100,000 rows whose numbers come as texts (as a text file gives them),
// read in the one notation of their column.
// Compare with BM_AppendPost of ado_bench (posting rows one by one).
//
// What a check or a run costs to read the target again before it starts
// (PrepareTargetPass): a wizard on a target of 100,000 rows, its re-read alone.
//
// The dictionary import: N new texts (en and cs, one record each) appended
// into an empty dictionary and into one of N other texts, N up to 20,000; each
// record is looked up in the dictionary by its texts, so the second should
// cost a small factor of the first.
#include "ADODB.h"
#include "dm_dicimport.h"
#include "dm_schema.h"
#include "vDBImport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir& TempDir() {
  static QTemporaryDir Dir;
  return Dir;
}

TADOConnection* NewConnection(const String& File) {
  auto* Con = new TADOConnection(nullptr);
  Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
  Con->SetCreateIfMissing(true);
  Con->Open();
  return Con;
}

// Rows TextID From..From+Count-1 in language 'en'.
void FillTexts(TADOConnection* Con, const char* Table, int From, int Count) {
  Con->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT :From UNION ALL SELECT i + 1 FROM n WHERE i < :Last) "
                              "INSERT INTO %1(TextID, Lang, TextValue) SELECT i, 'en', 'Text number ' || i FROM n")
                   .arg(QLatin1String(Table)),
               {From, From + Count - 1});
}

void RunImport(benchmark::State& State, int TargetRows, const char* Setting, const char* SourceKeyType = "LONG") {
  const int Rows = int(State.range(0));
  int Run = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const String File = TempDir().filePath(QStringLiteral("import%1.mdb").arg(++Run));
    TADOConnection* Con = NewConnection(File);
    Con->Execute(QStringLiteral("CREATE TABLE Texts(ID INTEGER PRIMARY KEY AUTOINCREMENT, TextID LONG, "
                                "Lang TEXT(10) COLLATE NOCASE, TextValue LONGTEXT COLLATE NOCASE);"
                                "CREATE TABLE Src(TextID %1, Lang TEXT(10), TextValue LONGTEXT);")
                     .arg(QLatin1String(SourceKeyType)));
    if (TargetRows) FillTexts(Con, "Texts", 1, TargetRows);
    FillTexts(Con, "Src", TargetRows / 2 + 1, Rows);  // half of them found when the target is full
    auto* Target = new TADOQuery(Con);
    Target->SetConnection(Con);
    Target->SQL()->SetText(QStringLiteral("SELECT * FROM Texts"));
    Target->Open();
    auto* Src = new TADOQuery(Con);
    Src->SetConnection(Con);
    Src->SQL()->SetText(QStringLiteral("SELECT * FROM Src"));
    Src->Open();
    TStringList Auto;
    Auto.SetText(QString::fromLatin1(Setting));
    int Lines = 0;
    State.ResumeTiming();
    ImportDataEx(2, Target, Src, nullptr, Setting[0] ? &Auto : nullptr, TempDir().path(), nullptr, nullptr,
                 [&Lines](const String&, int, bool&) { ++Lines; });
    State.PauseTiming();
    benchmark::DoNotOptimize(Lines);
    Con->Free();
    QFile::remove(File);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_ImportAddAll(benchmark::State& State) { RunImport(State, 0, ""); }
void BM_ImportUpdateOneField(benchmark::State& State) {
  RunImport(State, 100000,
            "[vDBImportForm.rgTyp]\nItemIndex=2\n[vDBImportForm.sb2cb1_nostore]\nText=TextID\n");
}
void BM_ImportNumberTexts(benchmark::State& State) { RunImport(State, 0, "", "TEXT(20)"); }
void BM_ImportUpdateTwoFields(benchmark::State& State) {
  RunImport(State, 100000,
            "[vDBImportForm.rgTyp]\nItemIndex=2\n[vDBImportForm.sb2cb1_nostore]\nText=TextID\n"
            "[vDBImportForm.sb2cb2_nostore]\nText=Lang\n");
}

void BM_ImportTargetPass(benchmark::State& State) {
  const int Rows = int(State.range(0));
  const String File = TempDir().filePath(QStringLiteral("pass.mdb"));
  TADOConnection* Con = NewConnection(File);
  Con->Execute(QStringLiteral("CREATE TABLE Texts(ID INTEGER PRIMARY KEY AUTOINCREMENT, TextID LONG, "
                              "Lang TEXT(10) COLLATE NOCASE, TextValue LONGTEXT COLLATE NOCASE);"));
  FillTexts(Con, "Texts", 1, Rows);
  auto* Target = new TADOQuery(Con);
  Target->SetConnection(Con);
  Target->SQL()->SetText(QStringLiteral("SELECT * FROM Texts"));
  Target->Open();
  auto* Wiz = new TvDBImportForm(nullptr);
  Wiz->dsData->SetDataSet(Target);
  for (auto _ : State) Wiz->PrepareTargetPass();
  benchmark::DoNotOptimize(Target->RecordCount());
  State.SetItemsProcessed(State.iterations() * Rows);
  Wiz->Free();
  Con->Free();
  QFile::remove(File);
}

// N texts "<Prefix> i" in en, with "<Prefix> i cs" in cs, TextIDs from First,
// in the dictionary's form 1 (Table Texts) or as a source table (en, cs).
void FillDictionaryTexts(TADOConnection* Con, bool Source, const char* Prefix, int First, int Count) {
  const String Numbers =
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT :First UNION ALL SELECT i + 1 FROM n WHERE i < :Last) ");
  if (Source) {
    Con->Execute(Numbers + QStringLiteral("INSERT INTO Src(en, cs) SELECT :P || ' ' || i, :P || ' ' || i || ' cs' FROM n"),
                 {First, First + Count - 1, QString::fromLatin1(Prefix)});
    return;
  }
  for (const char* Lang : {"en", "cs"})
    Con->Execute(Numbers + QStringLiteral("INSERT INTO Texts(FormID, TextID, Lang, TextValue) SELECT 1, i, :L, :P || ' ' || i || "
                                          "CASE WHEN :L = 'cs' THEN ' cs' ELSE '' END FROM n"),
                 {First, First + Count - 1, QString::fromLatin1(Lang), QString::fromLatin1(Prefix)});
}

void RunDictionaryAppend(benchmark::State& State, bool Stored) {
  const int Rows = int(State.range(0));
  int Run = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const String File = TempDir().filePath(QStringLiteral("dictionary%1.mdb").arg(++Run));
    CreateDatabaseFromScript(File, DictionaryScript());
    TADOConnection* Con = NewConnection(File);
    Con->Execute(QStringLiteral("CREATE TABLE Src(en LONGTEXT, cs LONGTEXT)"));
    if (Stored) FillDictionaryTexts(Con, false, "Stored text", 1, Rows);
    FillDictionaryTexts(Con, true, "Imported text", 1, Rows);
    auto* Target = new TDicImportQuery(Con);
    Target->SetConnection(Con);
    Target->SetLanguages({QStringLiteral("en"), QStringLiteral("cs")});
    Target->Open();
    auto* Src = new TADOQuery(Con);
    Src->SetConnection(Con);
    Src->SQL()->SetText(QStringLiteral("SELECT * FROM Src"));
    Src->Open();
    int Added = -1;
    State.ResumeTiming();
    ImportDataEx(2, Target, Src, nullptr, nullptr, TempDir().path(), nullptr, nullptr,
                 [&Added](const String& Line, int Level, bool&) {
                   if (Level == 6) Added = Line.section(QStringLiteral("Add="), 1).section(u';', 0, 0).toInt();
                 });
    State.PauseTiming();
    if (Added != Rows) State.SkipWithError("not every text was added");
    Con->Free();
    QFile::remove(File);
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_DictionaryAppendIntoEmpty(benchmark::State& State) { RunDictionaryAppend(State, false); }
void BM_DictionaryAppendIntoAsMany(benchmark::State& State) { RunDictionaryAppend(State, true); }

}  // namespace

BENCHMARK(BM_DictionaryAppendIntoEmpty)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DictionaryAppendIntoAsMany)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportAddAll)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportUpdateOneField)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportTargetPass)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportUpdateTwoFields)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportNumberTexts)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
