// Speed of the client-side row store: loading rows, equality Locate and
// equality filters through the hash index, and posting rows one by one.
#include "bench_rows.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

void BM_OpenRows(benchmark::State& State) {
  const int Rows = int(State.range(0));
  for (auto _ : State) {
    const size_t Before = mallinfo2().uordblks;
    TLoadedDataSet DS(Rows, 1000);
    DS.Open();
    const size_t After = mallinfo2().uordblks;
    // raw data: 4 + 2 x 2 bytes per character + 8 + the city text
    const double Raw = double(Rows) * (4 + 2 * 13 + 8 + 2 * 8);
    State.counters["bytes_per_row"] = double(After - Before) / Rows;
    State.counters["x_raw"] = double(After - Before) / Raw;
    DS.Close();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_OpenRows)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LocateEquality(benchmark::State& State) {
  TLoadedDataSet DS(200000, 1000);
  DS.Open();
  int I = 0;
  for (auto _ : State) {
    const int Key = int((I++ * 7919LL) % 200000);
    benchmark::DoNotOptimize(DS.Locate("ID", Key, {}));
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_LocateEquality)->Iterations(100000);

void BM_EqualityFilter(benchmark::State& State) {
  TLoadedDataSet DS(200000, 200000);
  DS.Open();
  DS.SetFiltered(true);
  int I = 0;
  for (auto _ : State) {
    DS.SetFilter(QStringLiteral("City = 'city %1'").arg((I++ * 7919LL) % 200000));
    benchmark::DoNotOptimize(DS.RecordCount());
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_EqualityFilter)->Iterations(100000);

void BM_AppendPost(benchmark::State& State) {
  TLoadedDataSet DS(0, 1);
  DS.Open();
  int I = 0;
  for (auto _ : State) {
    DS.Append();
    DS.Fields()->Fields(0)->SetAsInteger(I++);
    DS.Fields()->Fields(1)->SetAsString(QStringLiteral("row"));
    DS.Post();
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_AppendPost)->Iterations(100000);

// An update import: Locate on two fields, then edit and post the row found;
// every other round appends a new row. The time per round stays flat as the
// table grows (the indexes follow the posts instead of being rebuilt).
void BM_LocateAfterPosts(benchmark::State& State) {
  const int Rows = int(State.range(0));
  TLoadedDataSet DS(Rows, 1000);
  DS.Open();
  int I = 0, Next = Rows;
  for (auto _ : State) {
    const int Key = int((I * 7919LL) % Rows);
    if (DS.Locate(QStringLiteral("ID;City"), VarArrayOf({Key, QStringLiteral("City %1").arg(Key % 1000)}), {})) {
      DS.Edit();
      DS.Fields()->Fields(2)->SetAsFloat(I);
      DS.Post();
    }
    if (I++ % 2 == 0) {
      DS.Append();
      DS.Fields()->Fields(0)->SetAsInteger(Next++);
      DS.Fields()->Fields(3)->SetAsString(QStringLiteral("City 1"));
      DS.Post();
    }
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_LocateAfterPosts)->Arg(10000)->Arg(100000)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
