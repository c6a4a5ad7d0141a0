// Speed of the main window's work on a large project, through the window's own
// handlers: opening a project of 300 form files, "Load and Translate all"
// (reading, storing, marking exceptions, translating 60,000 rows against a
// dictionary of 50,000 texts) and saving the localized form files.
#include "Dialogs.h"
#include "dm_data.h"
#include "dm_schema.h"
#include "f_main.h"
#include "vDBAction.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kForms = 300;
constexpr int kObjectsPerForm = 100;  // a caption and a hint each: 60,000 rows
constexpr int kDicTexts = 50000;

// The project (its .dpr and form files) and the program's folder, made once.
struct TProject {
  QTemporaryDir Dir;
  String Dpr;

  TProject() {
    SetAppFilesDir(Dir.path());
    QDir().mkpath(Dir.filePath("prj"));
    String Uses = "program Bench;\r\nuses\r\n  Forms";
    for (int F = 0; F < kForms; ++F) {
      Uses += QStringLiteral(",\r\n  Unit%1 in 'Unit%1.pas' {Form%1}").arg(F);
      QStringList L{QStringLiteral("object Form%1: TForm%1").arg(F), QStringLiteral("  Caption = 'Form %1'").arg(F)};
      for (int O = 0; O < kObjectsPerForm; ++O) {
        const int K = 1 + (F * kObjectsPerForm + O) * 7 % kDicTexts;
        L << QStringLiteral("  object Button%1: TButton").arg(O) << QStringLiteral("    Left = %1").arg(O)
          << QStringLiteral("    Caption = 'Text number %1'").arg(K)
          << QStringLiteral("    Hint = 'Hint %1 of form %2'").arg(O).arg(F) << QStringLiteral("  end");
      }
      L << QStringLiteral("end");
      QFile File(Dir.filePath(QStringLiteral("prj/Unit%1.dfm").arg(F)));
      File.open(QIODevice::WriteOnly);
      File.write(L.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
    Uses += ";\r\nbegin\r\nend.\r\n";
    Dpr = Dir.filePath("prj/Bench.dpr");
    QFile P(Dpr);
    P.open(QIODevice::WriteOnly);
    P.write(Uses.toUtf8());
    // The dictionary: every text in English and Czech.
    const String Dic = Dir.filePath("Dic/dictionary.mdb");
    CreateDatabaseFromScript(Dic, DictionaryScript());
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
    Con.Open();
    Con.BeginTrans();
    for (const auto& [Lang, Prefix] : {std::pair{"en", "Text number "}, std::pair{"cs", "Text číslo "}})
      Con.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                 "SELECT i, ?, ? || i, 0, 0 FROM n"),
                  {Variant(kDicTexts), Variant(QString::fromUtf8(Lang)), Variant(QString::fromUtf8(Prefix))});
    Con.CommitTrans();
  }
};

TProject& Project() {
  static TProject P;
  return P;
}

// The data module and the window, started as the program starts them.
struct TWindow {
  TWindow() {
    Project();
    // The shared grid actions first: the window's grids and toolbars take them.
    vDBAction = new TvDBAction(nullptr);
    DMData = new TDMData(nullptr);
    Main = new TMain(nullptr);
    Main->FormActivate(Main);
    Main->cbLangOrig_nostore->SetText("en");
    Main->cbLangDest_nostore->SetText("cs");
  }
  ~TWindow() {
    Main->Free();
    DMData->Free();
    vDBAction->Free();
  }
};

// Freed by the last benchmark, while the application still exists.
std::unique_ptr<TWindow>& TheWindow() {
  static std::unique_ptr<TWindow> W;
  return W;
}

TWindow& Window() {
  if (!TheWindow()) TheWindow() = std::make_unique<TWindow>();
  return *TheWindow();
}

void BM_OpenProject(benchmark::State& State) {
  Window();
  for (auto _ : State) Main->OpenProject(Project().Dpr);
  State.counters["forms"] = Main->lbDFMFiles->Count();
}
BENCHMARK(BM_OpenProject)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadAndTranslateAll(benchmark::State& State) {
  Window();
  // A project with rows asks before reloading.
  DialogRunner().Answer(mrOk);
  for (auto _ : State) Main->btLoadTransClick(Main->btLoadTrans);
  DialogRunner().EndScript();
  State.counters["rows"] = DMData->eqPrjData->RecordCount();
  State.SetLabel(Main->mRes->Lines()->Strings(Main->mRes->Lines()->Count() - 1).toStdString());
}
BENCHMARK(BM_LoadAndTranslateAll)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SaveLocalized(benchmark::State& State) {
  Window();
  for (auto _ : State) Main->btSaveDFMClick(Main->btSaveDFM);
  State.counters["folders"] = Main->mSaveInfo->Lines()->Count() - 1;
  TheWindow().reset();
}
BENCHMARK(BM_SaveLocalized)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
