// Speed of print to RTF: measuring the widths of a dataset of 8 columns and
// making the report (lines, template, output file), linear in records.
#include "bench_rows.h"
#include "VelmCompGlobalCfg.h"
#include "vDBPrint.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Rows of 8 columns: numbers, texts and a date.
TRowsDataSet PrintRows(int Rows) {
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 30},
                       {"Amount", ftFloat},
                       {"City", ftWideString, 20},
                       {"Qty", ftInteger},
                       {"Code", ftWideString, 10},
                       {"Price", ftFloat},
                       {"Day", ftDate}},
                      [](int I, Variant* Row) {
                        Row[0] = I;
                        Row[1] = QStringLiteral("Name {%1}").arg(I, 8, 10, QLatin1Char('0'));
                        Row[2] = I * 0.5;
                        Row[3] = QStringLiteral("City %1").arg(I % 50);
                        Row[4] = I % 1000;
                        Row[5] = QStringLiteral("C\\%1").arg(I % 97);
                        Row[6] = (I % 300) * 1.25;
                        Row[7] = Variant::FromDateTime(40000.0 + I % 3000);
                      });
}

void BM_PrintToRtf(benchmark::State& State) {
  TRowsDataSet DS = PrintRows(int(State.range(0)));
  DS.Open();
  QTemporaryDir Dir;
  VelmCompConfig().vDBPrintCfg.PrintData_Dir = Dir.path();
  TvDBPrintForm F(nullptr);
  F.Source.Resolve(stDataset, &DS);
  F.chAutoformat->SetChecked(false);
  F.cbPaperOrient_nostore->SetItemIndex(1);
  F.cbFont_nostore->SetItemIndex(0);
  double Seconds = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    F.MeasureWidths();
    const String Out = F.MakeReport(aaNone);
    benchmark::DoNotOptimize(Out);
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    DeletePrintOutputs();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
  // A4 landscape at 6 points: the page estimate's lines per page.
  const double Pages = double(State.range(0)) / PrintLinesPerPage[1][0] + 1;
  const double PerRun = Seconds / double(State.iterations());
  State.counters["pages"] = Pages;
  State.counters["ms_per_page"] = PerRun * 1e3 / Pages;
  State.counters["us_per_row"] = PerRun * 1e6 / double(State.range(0));
  VelmCompConfig().vDBPrintCfg.PrintData_Dir = String();
}
BENCHMARK(BM_PrintToRtf)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
