// The find dialog's search: "Any part of field" in two text columns of
// 500,000 rows, matching only the last row.
#include "bench_rows.h"

#include "vDBFind.h"

#include <benchmark/benchmark.h>

static void BM_FindAnyPartLastRow(benchmark::State& State) {
  const int Rows = int(State.range(0));
  TLoadedDataSet DS(Rows, 50);
  DS.Open();
  auto* F = new TvDBFindForm(nullptr);
  F->GDS = &DS;
  F->FormShow(F);
  for (int I = 0; I < F->FN->Count(); ++I)
    F->lbLabels->SetSelected(I, F->FN->Strings(I) == QLatin1String("Name") || F->FN->Strings(I) == QLatin1String("City"));
  F->rgOpt->SetItemIndex(2);
  F->eText->SetText(QStringLiteral("me %1").arg(Rows - 1, 8, 10, QLatin1Char('0')));
  for (auto _ : State) {
    DS.First();
    if (!F->Search(false)) State.SkipWithError("not found");
  }
  F->Free();
}
BENCHMARK(BM_FindAnyPartLastRow)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
