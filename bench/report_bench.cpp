// Speed of the template language: a scan over many records with ten field tags, a
// calculated variable and an "iif" block per record.
#include "MemDataSet.h"
#include "vReportLang.h"

#include <benchmark/benchmark.h>

namespace {

class TRows : public TMemDataSet {
public:
  explicit TRows(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
    FieldDefs()->Add("City", ftWideString, 20);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[4];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I;
      Row[1] = QStringLiteral("Name %1").arg(I);
      Row[2] = I * 0.5;
      Row[3] = QStringLiteral("City %1").arg(I % 50);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

void BM_ScanRecords(benchmark::State& State) {
  TRows DS(int(State.range(0)));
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
