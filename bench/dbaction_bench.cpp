// The shared grid actions' state refresh, which runs on every idle pass: one
// grid on a table of 1,000 rows, four toolbar frames and the grid popup bound
// to the actions. The "changes" counter counts the property changes the
// actions told their clients of while nothing changed (each one repaints a
// button or rebuilds a menu item); it must stay 0.
#include "bench_rows.h"

#include "ActnList.h"
#include "DB.h"
#include "Forms.h"
#include "vDBAction.h"
#include "vDBGrid.h"
#include "vDBtbTool.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

static void BM_RefreshActionIdle(benchmark::State& State) {
  vDBAction = new TvDBAction(nullptr);
  auto* Form = new TForm(nullptr);
  TLoadedDataSet DS(1000, 20);
  DS.Open();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(&DS);
  auto* Grid = new TvDBGrid(Form);
  Grid->SetParent(Form);
  Grid->SetDataSource(Src);
  Grid->SetPopupMenu(vDBAction->pmDBAction);
  Grid->OnRefreshData = [](TObject*) {};
  for (int I = 0; I < 4; ++I) {
    auto* Bar = new TvDBToolBar(Form);
    Bar->SetName(QStringLiteral("Bar%1").arg(I));
    Bar->SetParent(Form);
  }
  vDBAction->SetActiveGrid(Grid);
  // Every client-side change of every action is counted.
  long Changes = 0;
  std::vector<std::unique_ptr<TActionLink>> Links;
  for (int I = 0; I < vDBAction->ActList->ActionCount(); ++I) {
    Links.push_back(std::make_unique<TActionLink>());
    Links.back()->SetAction(vDBAction->ActList->Actions(I));
    Links.back()->OnChange = [&Changes](TBasicAction*) { ++Changes; };
  }
  for (auto _ : State) vDBAction->RefreshAction();
  State.counters["changes"] = double(Changes);
  Links.clear();
  Form->Free();
  vDBAction->Free();
}
BENCHMARK(BM_RefreshActionIdle)->Unit(benchmark::kMicrosecond);
