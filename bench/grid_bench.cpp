// Painting a data grid touches only the rows on screen: the cost of one paint
// is the same for a 100-row and a 1,000,000-row dataset, for the platform's grid
// and for the library's.
#include "DBGrids.h"
#include "vDBGrid.h"
#include "Forms.h"
#include "MemDataSet.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

class TLoadedDataSet : public TMemDataSet {
public:
  explicit TLoadedDataSet(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[3];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I + 1;
      Row[1] = QStringLiteral("Name %1").arg(I);
      Row[2] = I * 1.5;
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

template <class TGrid> void BM_PaintVisibleWindow(benchmark::State& State) {
  const int Rows = int(State.range(0));
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  auto* DS = new TLoadedDataSet(Rows);
  DS->Open();
  DS->SetRecNo(Rows / 2);
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(DS);
  auto* Grid = new TGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 620, 460);
  Grid->SetDataSource(Src);
  Form.Show();
  QImage Target(Grid->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    Grid->Widget()->render(&Target);
    benchmark::DoNotOptimize(Target.bits());
  }
  State.counters["rows_on_screen"] = Grid->DataLink()->RecordCount();
  Form.Hide();
  Grid->SetDataSource(nullptr);
  delete DS;
}
BENCHMARK(BM_PaintVisibleWindow<TDBGrid>)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintVisibleWindow<TvDBGrid>)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
