// Speed of the direct print: 1,000 and 10,000 rows of eight columns laid out
// into a PDF at 300 dpi (A4) and into preview page bitmaps (at most 60 pages:
// 10,000 rows stop there). Reports the time per page and the peak memory.
#include "Dialogs.h"
#include "bench_rows.h"
#include "Printers.h"
#include "VelmCompGlobalCfg.h"
#include "vDBPrintDirect.h"

#include <QPageSize>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace {

// Rows of 8 columns: numbers, texts and a date.
TRowsDataSet PrintRows(int Rows) {
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 20},
                       {"City", ftWideString, 12},
                       {"Qty", ftInteger},
                       {"Price", ftFloat},
                       {"Day", ftDate},
                       {"Code", ftWideString, 6},
                       {"Rate", ftFloat}},
                      [](int I, Variant* Row) {
                        Row[0] = I;
                        Row[1] = QStringLiteral("Name %1").arg(I, 8, 10, QLatin1Char('0'));
                        Row[2] = QStringLiteral("City %1").arg(I % 97);
                        Row[3] = I % 1000;
                        Row[4] = I * 0.25;
                        Row[5] = Variant::FromDateTime(40000 + I % 5000);
                        Row[6] = QStringLiteral("C%1").arg(I % 13);
                        Row[7] = 1.0 / (I + 1);
                      });
}

void RunPrint(benchmark::State& State, bool Preview) {
  QTemporaryDir Dir;
  auto* P = new TPrinter();
  P->SetResolution(300);
  P->SetPageSize(QPageSize(QPageSize::A4));
  P->SetOutputFileName(Dir.filePath(QStringLiteral("bench.pdf")));
  SetPrinter(P);
  TRowsDataSet DS = PrintRows(int(State.range(0)));
  DS.Open();
  auto* F = new TvDBPrintDirectForm(nullptr);
  F->SourceType = stDataset;
  F->Dataset = &DS;
  F->FontDlg->Font()->SetName(QStringLiteral("DejaVu Sans"));
  F->FontDlg->Font()->SetSize(8);
  F->chSum->SetChecked(true);
  F->chPrintRecCount->SetChecked(true);
  F->FormShow(F);
  F->FormActivate(F);
  F->IsPreview = Preview;
  int Pages = 0;
  double Seconds = 0;
  for (auto _ : State) {
    const auto T0 = std::chrono::steady_clock::now();
    // The preview's page limit warns once the 60 pages are full.
    DialogRunner().BeginScript();
    DialogRunner().Answer(mrOk);
    F->ClearPreviewBitmaps();
    F->ColW.clear();
    F->BeginPrintPages(true);
    F->PrintSourceRows();
    Pages = F->PgProps.CurPage + 1;
    F->EndPrintPages(false);
    Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
    DialogRunner().EndScript();
  }
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  State.counters["pages"] = Pages;
  const double PerRun = Seconds / double(State.iterations());
  State.counters["ms_per_page"] = PerRun * 1e3 / std::max(Pages, 1);
  State.counters["us_per_row"] = PerRun * 1e6 / double(State.range(0));
  State.counters["peak_MB"] = double(U.ru_maxrss) / 1024.0;
  F->Free();
  SetPrinter(nullptr);
}

void BM_PrintToPdf(benchmark::State& State) { RunPrint(State, false); }
void BM_PrintToPreview(benchmark::State& State) { RunPrint(State, true); }

}  // namespace

BENCHMARK(BM_PrintToPdf)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PrintToPreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
