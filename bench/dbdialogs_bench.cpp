// The find dialog's search: "Any part of field" in two text columns of
// 500,000 rows, matching only the last row; the cell-condition value
// dialog's distinct values of a text column.
#include "bench_rows.h"

#include "vDBFind.h"
#include "vDBGridCellParamsValues.h"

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

// The value dialog's fixed values: the distinct texts of a text column of
// 500,000 rows, all of them different, sorted.
static void BM_CondValueDistinctTexts(benchmark::State& State) {
  TLoadedDataSet DS(int(State.range(0)), 50);
  DS.Open();
  TStringList L;
  for (auto _ : State) {
    CondFieldValues(DS.FieldByName(QStringLiteral("Name")), &L);
    if (L.Count() != State.range(0)) State.SkipWithError("values lost");
  }
}
BENCHMARK(BM_CondValueDistinctTexts)->Arg(500000)->Iterations(3)->Unit(benchmark::kMillisecond);
