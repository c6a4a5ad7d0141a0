// Two commands users run every day, on the workloads they meet, at a large size
// and at a small one:
//
// - Add to dictionary: a dictionary of N texts in two languages (original and
//   translation) and a project of 2,000 rows in 50 forms, all found in the
//   dictionary but 1 (and 500) texts; N = 100,000 and 1,000.
// - The translation dialog's Next, row after row of that project's list, with
//   nothing written between the rows, and with a translation saved to the
//   dictionary at every tenth row; N = 1,000, 10,000 and 100,000.
// - The import wizard's run (automatic, the source a dataset): 5 and 1,000 rows
//   added to a table of N rows; and the dictionary's import (its page's Import):
//   3 records into a dictionary of N texts in two languages. N = 100,000 and
//   1,000.
//
// Each iteration starts from copies of files made once, outside the timing; the
// command alone is timed.
#include "ADODB.h"
#include "BenchHost.h"
#include "TreeNodes.h"
#include "dm_data.h"
#include "dm_dicimport.h"
#include "dm_schema.h"
#include "f_dicedit.h"
#include "f_onlinesetting.h"
#include "f_trans.h"
#include "u_procdfm.h"
#include "vDBImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kForms = 50;
constexpr int kTextsPerForm = 40;  // 2,000 rows

QTemporaryDir& WorkDir() {
  static QTemporaryDir Dir;
  return Dir;
}

String Fresh(const String& Master, const String& Name) {
  const String Copy = WorkDir().filePath(Name);
  QFile::remove(Copy);
  QFile::copy(Master, Copy);
  return Copy;
}

// A dictionary of Texts texts "Text number i" (en) and "Text číslo i" (cs),
// filed under the project Bench.dpr in 50 forms.
String DictionaryMaster(int Texts) {
  const String File = WorkDir().filePath(QStringLiteral("dic%1.master").arg(Texts));
  if (QFile::exists(File)) return File;
  CreateDatabaseFromScript(File, DictionaryScript());
  TADOConnection Con(nullptr);
  Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), File));
  Con.Open();
  Con.BeginTrans();
  Con.Execute(QStringLiteral("INSERT INTO Projects (ProjectName) VALUES ('Bench.dpr')"));
  Con.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO Forms (ProjectID, FormName) SELECT 1, 'Form' || (i - 1) FROM n"),
              {Variant(kForms)});
  for (const auto& [Lang, Prefix] : {std::pair{"en", "Text number "}, std::pair{"cs", "Text číslo "}})
    Con.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, "
                               "AlwaysUse, NotUse) SELECT 1 + i % ?, i, ?, ? || i, 'Button' || (i % 40), 'Caption', 0, 0 "
                               "FROM n"),
                {Variant(Texts), Variant(kForms), Variant(QString::fromUtf8(Lang)), Variant(QString::fromUtf8(Prefix))});
  Con.CommitTrans();
  return File;
}

// The form lines of form F: 40 buttons whose captions are dictionary texts,
// but the project's first Missing texts, which no dictionary holds.
QStringList FormLines(int F, int DicTexts, int Missing) {
  QStringList L;
  L << QStringLiteral("object Form%1: TForm%1").arg(F);
  for (int I = 0; I < kTextsPerForm; ++I) {
    const int Row = F * kTextsPerForm + I;
    const String Text = Row < Missing ? QStringLiteral("Fresh text %1").arg(Row)
                                      : QStringLiteral("Text number %1").arg(1 + (Row * 7919) % DicTexts);
    L << QStringLiteral("  object Button%1: TButton").arg(I) << QStringLiteral("    Caption = '%1'").arg(Text)
      << QStringLiteral("  end");
  }
  L << QStringLiteral("end");
  return L;
}

// The project database of 2,000 rows, Missing of them not in the dictionary.
String ProjectMaster(int DicTexts, int Missing) {
  const String File = WorkDir().filePath(QStringLiteral("prj%1_%2.master").arg(DicTexts).arg(Missing));
  if (QFile::exists(File)) return File;
  const String Dic = Fresh(DictionaryMaster(DicTexts), QStringLiteral("dicformaster.mdb"));
  TBenchModule M(Dic, File, true);
  for (int F = 0; F < kForms; ++F) {
    TTreeNodes Tree;
    ProcessDFM(QStringLiteral("Form%1").arg(F), &Tree, FormLines(F, DicTexts, Missing), nullptr);
    M.DM->AddToData(QStringLiteral("Form%1").arg(F), F, &Tree);
  }
  return File;
}

void RunAddToDic(benchmark::State& State, int Missing) {
  const int DicTexts = int(State.range(0));
  const String DicMaster = DictionaryMaster(DicTexts), PrjMaster = ProjectMaster(DicTexts, Missing);
  for (auto _ : State) {
    State.PauseTiming();
    auto M = std::make_unique<TBenchModule>(Fresh(DicMaster, QStringLiteral("dic.mdb")),
                                       Fresh(PrjMaster, QStringLiteral("Bench.mdb")), false);
    State.ResumeTiming();
    M->DM->AddToDic();
    State.PauseTiming();
    const String Result = M->Host.Last;
    M.reset();
    if (!Result.contains(QStringLiteral(": %1 ").arg(Missing))) {
      State.SkipWithError(("unexpected result: " + Result).toStdString().c_str());
      break;
    }
    State.ResumeTiming();
  }
}

void BM_AddToDicOneMissing(benchmark::State& State) { RunAddToDic(State, 1); }
void BM_AddToDic500Missing(benchmark::State& State) { RunAddToDic(State, 500); }

// The translation dialog as the main window shows it, on the first row of the
// list of all the project's rows (2,000; 1 of them not in the dictionary).
struct TDialogBench {
  explicit TDialogBench(int DicTexts)
      : M(std::make_unique<TBenchModule>(Fresh(DictionaryMaster(DicTexts), QStringLiteral("dic.mdb")),
                                         Fresh(ProjectMaster(DicTexts, 1), QStringLiteral("Bench.mdb")), false)) {
    DMData = M->DM;
    OnlineSetting = new TOnlineSetting(nullptr);
    DicEdit = new TDicEdit(nullptr);
    Translation = new TTranslation(nullptr);
    DMData->qList->SetSQLWhere(QStringLiteral("1=1"));
    DMData->qList->RequeryEx(false);
    DMData->qList->First();
    Translation->FormShow(Translation);
  }
  ~TDialogBench() {
    Translation->Free();
    DicEdit->Free();
    OnlineSetting->Free();
    M.reset();
    DMData = nullptr;
  }
  TDialogBench(const TDialogBench&) = delete;
  TDialogBench& operator=(const TDialogBench&) = delete;
  std::unique_ptr<TBenchModule> M;
};

// Next in the translation dialog: arg 0 the dictionary's texts; arg 1: 0
// nothing written between the rows, 1 a translation typed and saved to the
// dictionary ("Save to dictionary") before every tenth Next. The time per
// Next, the saves included.
void BM_TranslationDialogNext(benchmark::State& State) {
  const bool Saves = State.range(1) != 0;
  TDialogBench B(int(State.range(0)));
  int Row = 0, Saved = 0;
  for (auto _ : State) {
    if (Saves && ++Row % 10 == 0) {
      Translation->mTrans->SetText(QStringLiteral("Překlad %1").arg(Row));
      Translation->actSaveAllExecute(nullptr);
      ++Saved;
    }
    Translation->actNextExecute(nullptr);
  }
  const int RowAt = DMData->qList->RecNo();
  if (RowAt != int(State.iterations()) + 1)
    State.SkipWithError(
        QStringLiteral("on row %1 after %2 steps").arg(RowAt).arg(State.iterations()).toStdString().c_str());
  const int Stored =
      FirstValue(DMData->ConDic, QStringLiteral("SELECT COUNT(*) FROM Texts WHERE TextValue LIKE 'Překlad %'")).AsInteger();
  if (Stored != Saved)
    State.SkipWithError(
        QStringLiteral("%1 translations in the dictionary, not %2").arg(Stored).arg(Saved).toStdString().c_str());
}

TADOConnection* NewConnection(const String& File) {
  auto* Con = new TADOConnection(nullptr);
  Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
  Con->Open();
  return Con;
}

// A table Texts of Rows rows and a source table Src of Added new rows.
String TableMaster(int Rows, int Added) {
  const String File = WorkDir().filePath(QStringLiteral("table%1_%2.master").arg(Rows).arg(Added));
  if (QFile::exists(File)) return File;
  CreateDatabaseFromScript(File, QStringLiteral("CREATE TABLE Texts(ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                                "TextID LONG, Lang TEXT(10) COLLATE NOCASE, TextValue LONGTEXT COLLATE "
                                                "NOCASE);\nCREATE TABLE Src(TextID LONG, Lang TEXT(10), TextValue "
                                                "LONGTEXT);\n"));
  std::unique_ptr<TADOConnection> Con(NewConnection(File));
  const String Fill = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT :From UNION ALL SELECT i + 1 FROM n WHERE i < :Last) "
                                     "INSERT INTO %1(TextID, Lang, TextValue) SELECT i, 'en', 'Text number ' || i FROM n");
  Con->Execute(Fill.arg(QStringLiteral("Texts")), {1, Rows});
  Con->Execute(Fill.arg(QStringLiteral("Src")), {Rows + 1, Rows + Added});
  return File;
}

// Runs the wizard automatically (adding every source record) from Src into the
// dataset Target of Con.
void RunWizard(benchmark::State& State, TADOConnection* Con, TADOQuery* Target) {
  auto* Src = new TADOQuery(Con);
  Src->SetConnection(Con);
  Src->SQL()->SetText(QStringLiteral("SELECT * FROM Src"));
  Src->Open();
  Target->Open();
  int Lines = 0;
  State.ResumeTiming();
  ImportDataEx(2, Target, Src, nullptr, nullptr, WorkDir().path(), nullptr, nullptr,
               [&Lines](const String&, int, bool&) { ++Lines; });
  State.PauseTiming();
  benchmark::DoNotOptimize(Lines);
}

void BM_ImportWizardRun(benchmark::State& State) {
  const int Rows = int(State.range(0)), Added = int(State.range(1));
  const String Master = TableMaster(Rows, Added);
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TADOConnection> Con(NewConnection(Fresh(Master, QStringLiteral("table.mdb"))));
    auto* Target = new TADOQuery(Con.get());
    Target->SetConnection(Con.get());
    Target->SQL()->SetText(QStringLiteral("SELECT * FROM Texts"));
    RunWizard(State, Con.get(), Target);
    const int Records = Target->RecordCount();
    Con.reset();
    if (Records != Rows + Added) {
      State.SkipWithError(QStringLiteral("%1 rows, not %2").arg(Records).arg(Rows + Added).toStdString().c_str());
      break;
    }
    State.ResumeTiming();
  }
}

// The dictionary's import: Added new records (en and cs) into a dictionary of
// Texts texts.
void BM_DictionaryImport(benchmark::State& State) {
  const int Texts = int(State.range(0)), Added = int(State.range(1));
  const String Master = WorkDir().filePath(QStringLiteral("dicimport%1_%2.master").arg(Texts).arg(Added));
  if (!QFile::exists(Master)) {
    QFile::copy(DictionaryMaster(Texts), Master);
    std::unique_ptr<TADOConnection> Con(NewConnection(Master));
    Con->Execute(QStringLiteral("CREATE TABLE Src(en LONGTEXT, cs LONGTEXT)"));
    Con->Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                "INSERT INTO Src(en, cs) SELECT 'Imported text ' || i, 'Dovezený text ' || i FROM n"),
                 {Variant(Added)});
  }
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TADOConnection> Con(NewConnection(Fresh(Master, QStringLiteral("dicimport.mdb"))));
    auto* Target = new TDicImportQuery(Con.get());
    Target->SetConnection(Con.get());
    Target->SetLanguages({QStringLiteral("en"), QStringLiteral("cs")});
    RunWizard(State, Con.get(), Target);
    TADOQuery Count(nullptr);
    Count.SetConnection(Con.get());
    Count.SQL()->SetText(QStringLiteral("SELECT COUNT(*) FROM Texts"));
    Count.Open();
    const int Records = Count.Fields()->Fields(0)->AsInteger();
    Count.Close();
    Con.reset();
    if (Records != 2 * (Texts + Added)) {  // a row per language
      State.SkipWithError(QStringLiteral("%1 records, not %2").arg(Records).arg(2 * (Texts + Added)).toStdString().c_str());
      break;
    }
    State.ResumeTiming();
  }
}

}  // namespace

// The small workloads take more iterations: their times are short beside the
// machine's own hiccups.
BENCHMARK(BM_AddToDicOneMissing)->Arg(1000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToDicOneMissing)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToDic500Missing)->Arg(1000)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToDic500Missing)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
// Nothing written between the rows (a Next), and a save at every tenth row.
BENCHMARK(BM_TranslationDialogNext)->Args({1000, 0})->Args({1000, 1})->Iterations(199)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslationDialogNext)->Args({10000, 0})->Args({10000, 1})->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslationDialogNext)->Args({100000, 0})->Args({100000, 1})->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWizardRun)->Args({1000, 5})->Args({1000, 1000})->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWizardRun)->Args({100000, 5})->Args({100000, 1000})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryImport)->Args({1000, 3})->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryImport)->Args({100000, 3})->Iterations(3)->Unit(benchmark::kMillisecond);
