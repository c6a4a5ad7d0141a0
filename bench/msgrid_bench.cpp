// The multi-select grid: selecting all and reversing the selection over
// 100,000 records (no confirmation), and painting a page with every record
// selected against none.
#include "Forms.h"
#include "bench_rows.h"
#include "vDBGrid.h"

#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

struct TMsGrid {
  explicit TMsGrid(int Rows) : Form(nullptr), DS(Rows, 50) {
    Form.SetBounds(0, 0, 640, 480);
    DS.Open();
    Src = new TDataSource(&Form);
    Src->SetDataSet(&DS);
    Grid = new TvDBGrid_MS(&Form);
    Grid->SetParent(&Form);
    Grid->SetBounds(0, 0, 620, 460);
    Grid->SetUseMultiSelect(true);
    Grid->SetSelectingConfirmRecCount(0);
    Grid->SetDataSource(Src);
    Form.Show();
  }
  ~TMsGrid() {
    Form.Hide();
    Grid->SetDataSource(nullptr);
  }
  TForm Form;
  TLoadedDataSet DS;
  TDataSource* Src = nullptr;
  TvDBGrid_MS* Grid = nullptr;
};

// 0: select all, 1: reverse the selection (of every other record).
void BM_SelectionRun(benchmark::State& State) {
  TMsGrid G(100000);
  for (auto _ : State) {
    State.PauseTiming();
    G.Grid->DeSelectAll();
    if (State.range(0) == 1)
      for (G.DS.First(); !G.DS.Eof(); G.DS.MoveBy(2)) G.Grid->SelectActive();
    State.ResumeTiming();
    if (State.range(0) == 0) G.Grid->SelectAll();
    else G.Grid->ReverseSelection();
  }
  State.counters["selected"] = G.Grid->GetSelectedRecCount();
}
BENCHMARK(BM_SelectionRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// 0: nothing selected, 1: every record selected.
void BM_PaintSelectedPage(benchmark::State& State) {
  TMsGrid G(100000);
  if (State.range(0) == 1) G.Grid->SelectAll();
  QImage Target(G.Grid->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    G.Grid->Widget()->render(&Target);
    benchmark::DoNotOptimize(Target.bits());
  }
}
BENCHMARK(BM_PaintSelectedPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
