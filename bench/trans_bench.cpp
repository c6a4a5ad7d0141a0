// Speed of the localizer's row work on a large project and dictionary: storing
// the parsed forms, marking exceptions, translating every row and adding the
// untranslated texts to the dictionary; and one dictionary lookup against
// dictionaries of different sizes (it must not grow with them).
//
// The dictionaries are made once into a cache folder (reused by later runs)
// and copied before use, so every run starts from the same files.
#include "BenchHost.h"
#include "TreeNodes.h"
#include "dm_data.h"
#include "dm_schema.h"
#include "u_procdfm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kForms = 300;
constexpr int kObjectsPerForm = 100;  // two texts each: 60,000 rows
constexpr int kProjectTexts = 50000;  // the project uses dictionary texts 1..kProjectTexts

QTemporaryDir& WorkDir() {
  static QTemporaryDir Dir;
  return Dir;
}

String CacheDir() {
  const String D = QDir::temp().filePath(QStringLiteral("poly_trans_bench"));
  QDir().mkpath(D);
  return D;
}

// A dictionary of Texts texts, each in English and Czech; every tenth text
// stands a second time under another TextID in another project, so the lookup
// has to pick one. Made once, cached; the result is a fresh copy.
String DictionaryOf(int Texts) {
  const String Cached = QDir(CacheDir()).filePath(QStringLiteral("dic%1.mdb").arg(Texts));
  if (!QFile::exists(Cached)) {
    const String Tmp = Cached + QStringLiteral(".part");
    QFile::remove(Tmp);
    CreateDatabaseFromScript(Tmp, DictionaryScript());
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Tmp));
    Con.Open();
    Con.BeginTrans();
    Con.Execute(QStringLiteral("INSERT INTO Projects (ProjectName) VALUES (?)"), {Variant(QStringLiteral("Bench.dpr"))});
    Con.Execute(QStringLiteral("INSERT INTO Projects (ProjectName) VALUES (?)"), {Variant(QStringLiteral("Other.dpr"))});
    Con.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO Forms (ProjectID, FormName) SELECT 1 + i % 2, 'Form' || i FROM n"),
                {Variant(2 * kForms)});
    const String Texts_ =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, AlwaysUse, "
                       "NotUse) SELECT 1 + i % ?, i + ?, ?, ? || i, 'Button' || (i % 100), 'Caption', 0, 0 FROM n "
                       "WHERE i % ? = 0");
    for (const auto& [Lang, Prefix] : {std::pair{"en", "Text number "}, std::pair{"cs", "Text číslo "}}) {
      Con.Execute(Texts_, {Variant(Texts), Variant(2 * kForms), Variant(0), Variant(QString::fromUtf8(Lang)),
                           Variant(QString::fromUtf8(Prefix)), Variant(1)});
      Con.Execute(Texts_, {Variant(Texts), Variant(2 * kForms), Variant(Texts), Variant(QString::fromUtf8(Lang)),
                           Variant(QString::fromUtf8(Prefix)), Variant(10)});
    }
    Con.CommitTrans();
    Con.Close();
    QFile::rename(Tmp, Cached);
  }
  const String Copy = WorkDir().filePath(QStringLiteral("dictionary%1.mdb").arg(Texts));
  QFile::remove(Copy);
  QFile::copy(Cached, Copy);
  return Copy;
}

// The lines of form file F: objects with a caption and a hint each, mostly
// dictionary texts, some with blanks and punctuation around them, some missing
// from the dictionary, numbers and font names.
QStringList FormLines(int F, int Limit = kProjectTexts) {
  QStringList L;
  L << QStringLiteral("object Form%1: TForm%1").arg(F);
  unsigned Seed = 12345u + unsigned(F) * 7919u;
  auto Next = [&Seed] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 8) % 100000u; };
  auto Text = [&](int I) -> String {
    const unsigned R = Next() % 100, K = 1 + Next() % unsigned(Limit);
    if (R < 80) return QStringLiteral("Text number %1").arg(K);
    if (R < 88) return QStringLiteral(" Text number %1:").arg(K);
    if (R < 92) return QStringLiteral("Text number %1...").arg(K);
    if (R < 96) return QStringLiteral("Fresh text %1''s %2").arg(F).arg(I);
    return QString::number(K);
  };
  for (int I = 0; I < kObjectsPerForm; ++I) {
    L << QStringLiteral("  object Button%1: TButton").arg(I);
    L << QStringLiteral("    Caption = '%1'").arg(Text(I));
    if (I % 10 == 0)
      L << QStringLiteral("    Font.Name = 'Arial'");
    else
      L << QStringLiteral("    Hint = '%1'").arg(Text(I + 1000));
    L << QStringLiteral("  end");
  }
  L << QStringLiteral("end");
  return L;
}

// One data module on a dictionary of DicTexts texts and a new project.
struct TSetup : TBenchModule {
  explicit TSetup(int DicTexts) : TBenchModule(DictionaryOf(DicTexts), WorkDir().filePath(QStringLiteral("Bench.mdb")), true) {
    const char* Rules[][3] = {{"PropertyName", "Font.Name", "0"}, {"ComponentType", "TDataSource", "0"},
                              {"ValueOriginal", "http", "1"},     {"PropertyName", "DataField", "0"},
                              {"ComponentName", "Image", "1"},    {"PropertyName", "Filter", "0"}};
    for (const auto& R : Rules)
      DM->ConDic->Execute(QStringLiteral("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES (?, ?, ?)"),
                          {Variant(QString::fromUtf8(R[0])), Variant(QString::fromUtf8(R[1])), Variant(R[2][0] == '1')});
  }
};

std::unique_ptr<TSetup>& Big() {
  static std::unique_ptr<TSetup> S;
  return S;
}

// ---- The project's run, in order --------------------------------------------------

void BM_AddToData(benchmark::State& State) {
  std::vector<std::unique_ptr<TTreeNodes>> Trees;
  for (int F = 0; F < kForms; ++F) {
    Trees.push_back(std::make_unique<TTreeNodes>());
    ProcessDFM(QStringLiteral("Form%1").arg(F), Trees.back().get(), FormLines(F), nullptr);
  }
  Big() = std::make_unique<TSetup>(int(State.range(0)));
  TDMData* DM = Big()->DM;
  for (auto _ : State)
    for (int F = 0; F < kForms; ++F) DM->AddToData(QStringLiteral("Form%1").arg(F), F, Trees[size_t(F)].get());
  State.counters["rows"] = DM->eqPrjData->RecordCount();
}
BENCHMARK(BM_AddToData)->Arg(500000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProcExceptions(benchmark::State& State) {
  TDMData* DM = Big()->DM;
  for (auto _ : State) DM->ProcExceptions(true);
  benchmark::DoNotOptimize(Big()->Host.Last);
  State.SetLabel(Big()->Host.Last.toStdString());
}
BENCHMARK(BM_ProcExceptions)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Translate(benchmark::State& State) {
  TDMData* DM = Big()->DM;
  for (auto _ : State) DM->Translate(true);
  State.SetLabel(Big()->Host.Last.toStdString());
}
BENCHMARK(BM_Translate)->Iterations(1)->Unit(benchmark::kMillisecond);

// Again over all rows: every row is already translated as the dictionary says.
void BM_Retranslate(benchmark::State& State) {
  TDMData* DM = Big()->DM;
  for (auto _ : State) DM->Translate(true);
}
BENCHMARK(BM_Retranslate)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AddToDic(benchmark::State& State) {
  TDMData* DM = Big()->DM;
  for (auto _ : State) DM->AddToDic();
  State.SetLabel(Big()->Host.Last.toStdString());
  Big().reset();
}
BENCHMARK(BM_AddToDic)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- One lookup against dictionaries of different sizes --------------------------

void BM_PrepareTrans(benchmark::State& State) {
  TSetup S(int(State.range(0)));
  for (auto _ : State) {
    // Closed, so that the rows are read (PrepareTrans reads open ones again
    // only when the file was written since).
    State.PauseTiming();
    S.DM->qDicOrig->Close();
    S.DM->qDicTrans->Close();
    State.ResumeTiming();
    S.DM->PrepareTrans();
    // with the first lookup, which indexes the loaded rows
    String Prefix, Core, Suffix;
    S.DM->FilterOrigText(QStringLiteral("Text number 1"), Prefix, Core, Suffix);
    S.DM->qDicTrans->SetFilter(QStringLiteral("TextID=1"));
  }
}
BENCHMARK(BM_PrepareTrans)->Arg(50000)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& State) {
  TSetup S(int(State.range(0)));
  TDMData* DM = S.DM;
  TTreeNodes Tree;
  ProcessDFM(QStringLiteral("Form0"), &Tree, FormLines(0, std::min(kProjectTexts, int(State.range(0)))), nullptr);
  DM->AddToData(QStringLiteral("Form0"), 0, &Tree);
  DM->PrepareTrans();
  // The first filters after loading build the indexes (part of PrepareTrans below).
  String Prefix, Core, Suffix;
  DM->FilterOrigText(QStringLiteral("Text number 1"), Prefix, Core, Suffix);
  DM->qDicTrans->SetFilter(QStringLiteral("TextID=1"));
  DM->eqPrjData->First();
  int Found = 0;
  for (auto _ : State) {
    if (DM->eqPrjData->Eof()) DM->eqPrjData->First();
    DM->FilterOrigText(DM->eqPrjDataValueOriginal->AsString(), Prefix, Core, Suffix);
    if (!DM->qDicOrig->IsEmpty()) {
      DM->FilterDetail(DM->qDicOrig);
      DM->qDicTrans->SetFilter(QStringLiteral("TextID=%1").arg(DM->qDicOrigTextID->AsInteger()));
      if (!DM->qDicTrans->IsEmpty()) {
        DM->FilterDetail(DM->qDicTrans);
        ++Found;
      }
    }
    DM->eqPrjData->Next();
  }
  State.counters["found"] = double(Found) / double(State.iterations());
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_Lookup)->Arg(5000)->Arg(50000)->Arg(150000)->Arg(500000)->Unit(benchmark::kMicrosecond);

}  // namespace
