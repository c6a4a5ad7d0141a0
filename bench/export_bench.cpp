// Speed of the exporters: 100,000 rows of ten columns (texts, integers,
// floats, dates, a memo) to a text file, a SYLK file and an .xlsx workbook
// (with the main window's options), with the wait window shown and updated
// every 100 rows as a user sees it.
#include "bench_rows.h"
#include "SLKExport.h"
#include "TXTExport.h"
#include "vXLSExport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Rows of ten columns: texts, integers, floats, dates and a memo.
TRowsDataSet ExportRows(int Rows) {
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 30},
                       {"City", ftWideString, 20},
                       {"Qty", ftInteger},
                       {"Price", ftFloat},
                       {"Rate", ftFloat},
                       {"Day", ftDate},
                       {"Stamp", ftDateTime},
                       {"Code", ftWideString, 10},
                       {"Note", ftWideMemo}},
                      [](int I, Variant* Row) {
                        Row[0] = I;
                        Row[1] = QStringLiteral("Name %1; \"x\"").arg(I, 8, 10, QLatin1Char('0'));
                        Row[2] = QStringLiteral("City %1").arg(I % 97);
                        Row[3] = I % 1000;
                        Row[4] = I * 0.25;
                        Row[5] = 1.0 / (I + 1);
                        Row[6] = Variant::FromDateTime(40000 + I % 5000);
                        Row[7] = Variant::FromDateTime(40000.5 + I % 5000);
                        Row[8] = QStringLiteral("C%1").arg(I % 13);
                        Row[9] = QStringLiteral("first line\r\nsecond line of note %1").arg(I);
                      });
}

template <class T>
void RunExport(benchmark::State& State, const char* FileName, const std::function<void(T*)>& Setup) {
  QTemporaryDir Dir;
  TRowsDataSet DS = ExportRows(int(State.range(0)));
  DS.Open();
  T E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetShowProgressBar(true);
  E.SetExportFile(Dir.filePath(QString::fromLatin1(FileName)));
  if (Setup) Setup(&E);
  for (auto _ : State) {
    const bool Ok = E.Execute(&DS);
    benchmark::DoNotOptimize(Ok);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_TextExport(benchmark::State& State) {
  RunExport<TTXTExport>(State, "out.txt", [](TTXTExport* E) {
    E->SetFillChar(QChar());
    E->SetFieldSeparator(QStringLiteral(";"));
    E->SetTextApostrophe(QStringLiteral("\""));
    E->SetExportMemoFields(true);
  });
}
BENCHMARK(BM_TextExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextExportFixedWidth(benchmark::State& State) { RunExport<TTXTExport>(State, "fixed.txt", nullptr); }
BENCHMARK(BM_TextExportFixedWidth)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SylkExport(benchmark::State& State) {
  RunExport<TSLKExport>(State, "out.slk", [](TSLKExport* E) { E->SetMakeSumRow(true); });
}
BENCHMARK(BM_SylkExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XlsxExport(benchmark::State& State) {
  QTemporaryDir Dir;
  TRowsDataSet DS = ExportRows(int(State.range(0)));
  DS.Open();
  TvXLSExport E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetShowProgressBar(true);
  E.SetOptions({xleExportTitles, xleBoldTitles, xleSetCellFormat, xleSetColumnWidth});
  int N = 0;
  for (auto _ : State) {
    E.SetExportFile(Dir.filePath(QStringLiteral("out%1.xlsx").arg(++N)));
    const bool Ok = E.ExportDBTable(&DS, true);
    benchmark::DoNotOptimize(Ok);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_XlsxExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
