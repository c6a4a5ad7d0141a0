// Speed of the template language: a scan over many records with ten field tags, a
// calculated variable and an "iif" block per record.
#include "bench_rows.h"
#include "vReportLang.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ScanRecords(benchmark::State& State) {
  TLoadedDataSet DS(int(State.range(0)), 50);
  DS.Open();
  TvReportLang L(nullptr);
  L.SetDataSets({&DS});
  const String Template =
      "<<scan(A); calc(Amount)>><<A.ID>>;<<A.Name>>;<<A.Amount:0.00>>;<<A.City>>;<<A.ID:>8>>;<<A.Name:<20>>;"
      "<<A.Amount>>;<<A.City:<10>>;<<A.#>>;<<A.#1>>;<<iif(A.Amount>100)>>big<<elseiif>>small<<endiif>>\r\n"
      "<<endscan(A)>><<=Sum[A.AMOUNT]:0.00>>";
  for (auto _ : State) {
    const String Out = L.ProcessPart(Template);
    benchmark::DoNotOptimize(Out.size());
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ScanRecords)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
