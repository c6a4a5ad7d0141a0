// The column filter of the data grid: listing the distinct values of a column
// of 100,000 records with 20,000 values (texts, and date-times whose filter
// texts are read back to find the decimals each needs), and filtering 100,000
// rows by 1,000 checked values (each found by a hash, the rows kept by the
// filter language), also when some values end in "*".
#include "bench_rows.h"
#include "vDBGridFilter.h"

#include <benchmark/benchmark.h>

#include <functional>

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

// Date-times of one year: a third at whole seconds, a third with milliseconds,
// a third between milliseconds.
void BM_DateTimeColumnValuesScan(benchmark::State& State) {
  TRowsDataSet DS(int(State.range(0)), {{"Stamp", ftDateTime}}, [](int I, Variant* Row) {
    const int V = I % 20000;
    const double Day = 45292 + V % 366, Secs = (V * 7919) % 86400;
    const double Time = V % 3 == 0 ? Secs / 86400 : V % 3 == 1 ? (Secs + 0.125) / 86400 : (Secs + 1e-5) / 86400;
    Row[0] = Variant::FromDateTime(Day + Time);
  });
  DS.Open();
  TField* F = DS.FieldByName(QStringLiteral("Stamp"));
  for (auto _ : State) {
    TFilterValueList V;
    V.Scan(&DS, F, F);
    benchmark::DoNotOptimize(V.Count());
  }
}
BENCHMARK(BM_DateTimeColumnValuesScan)->Arg(100000)->Unit(benchmark::kMillisecond);

// Filters DS, of 100,000 rows, by State.range(0) checked values of its column
// City: City(0), City(7), City(14)...
void FilterByCheckedValues(benchmark::State& State, TDataSet& DS, const std::function<String(int)>& City) {
  DS.Open();
  TField* F = DS.FieldByName(QStringLiteral("City"));
  TFilterValueList V;
  V.Scan(&DS, F, F);
  std::vector<int> Checked;
  for (int I = 0; I < int(State.range(0)); ++I) Checked.push_back(V.IndexOfValue(City(I * 7)));
  for (auto _ : State) {
    DS.SetFilter(BuildCheckedFilter(F, V, Checked));
    DS.SetFiltered(true);
    benchmark::DoNotOptimize(DS.RecordCount());
    DS.SetFiltered(false);
  }
}

void BM_CheckedValuesFilter(benchmark::State& State) {
  TLoadedDataSet DS(100000, 20000);
  FilterByCheckedValues(State, DS, [](int I) { return QStringLiteral("City %1").arg(I); });
}
BENCHMARK(BM_CheckedValuesFilter)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same with one city in ten ending in "*", whose condition is written as
// its two bounds: still found by a hash.
void BM_CheckedValuesWithStarsFilter(benchmark::State& State) {
  auto City = [](int I) { return QStringLiteral("City %1").arg(I) + (I % 10 == 3 ? QStringLiteral("*") : String()); };
  TRowsDataSet DS(100000, {{"ID", ftInteger}, {"City", ftWideString, 20}}, [&](int I, Variant* Row) {
    Row[0] = I;
    Row[1] = City(I % 20000);
  });
  FilterByCheckedValues(State, DS, City);
}
BENCHMARK(BM_CheckedValuesWithStarsFilter)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
