// The column filter of the data grid: listing the distinct values of a column
// of 100,000 records with 20,000 values, and filtering 100,000 rows by 1,000
// checked values (each found by a hash, the rows kept by the filter language).
#include "bench_rows.h"
#include "vDBGridFilter.h"

#include <benchmark/benchmark.h>

using namespace vdbgridfilter;

namespace {

void BM_ColumnValuesScan(benchmark::State& State) {
  TLoadedDataSet DS(int(State.range(0)), 20000);
  DS.Open();
  TField* F = DS.FieldByName(QStringLiteral("City"));
  for (auto _ : State) {
    TFilterValueList V;
    V.Scan(&DS, F, F);
    benchmark::DoNotOptimize(V.SortedOrder(false, false));
  }
}
BENCHMARK(BM_ColumnValuesScan)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckedValuesFilter(benchmark::State& State) {
  TLoadedDataSet DS(100000, 20000);
  DS.Open();
  TField* F = DS.FieldByName(QStringLiteral("City"));
  TFilterValueList V;
  V.Scan(&DS, F, F);
  std::vector<int> Checked;
  for (int I = 0; I < int(State.range(0)); ++I) Checked.push_back(V.IndexOfValue(QStringLiteral("City %1").arg(I * 7)));
  for (auto _ : State) {
    DS.SetFilter(BuildCheckedFilter(F, V, Checked));
    DS.SetFiltered(true);
    benchmark::DoNotOptimize(DS.RecordCount());
    DS.SetFiltered(false);
  }
}
BENCHMARK(BM_CheckedValuesFilter)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
