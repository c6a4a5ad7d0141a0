// The data grid's clipboard: copying a whole table of 100,000 rows x 10
// columns as text, and pasting 10,000 lines over existing records.
#include "Clipbrd.h"
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBGrid.h"

#include <benchmark/benchmark.h>

namespace {

class TTenColumns : public TMemDataSet {
public:
  explicit TTenColumns(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    for (int C = 1; C <= 4; ++C) FieldDefs()->Add(QStringLiteral("Text%1").arg(C), ftWideString, 40);
    for (int C = 1; C <= 4; ++C) FieldDefs()->Add(QStringLiteral("Num%1").arg(C), ftFloat);
    FieldDefs()->Add("Day", ftDateTime);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[10];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I + 1;
      for (int C = 1; C <= 4; ++C) Row[C] = QStringLiteral("Value %1 of column %2").arg(I).arg(C);
      for (int C = 5; C <= 8; ++C) Row[C] = I * 0.25 + C;
      Row[9] = Variant::FromDateTime(45000.0 + I % 3650);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

// A grid over Rows rows on a shown form; Run is timed.
void WithGrid(benchmark::State& State, int Rows, const std::function<void(TvDBGrid*, TDataSet*)>& Run) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  auto* DS = new TTenColumns(Rows);
  DS->Open();
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(DS);
  auto* Grid = new TvDBGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 620, 460);
  Grid->SetOptions(Grid->Options() + dgEditing);
  Grid->SetDataSource(Src);
  Form.Show();
  for (auto _ : State) Run(Grid, DS);
  Form.Hide();
  Grid->SetDataSource(nullptr);
  delete DS;
}

void BM_CopyAllData(benchmark::State& State) {
  WithGrid(State, int(State.range(0)), [](TvDBGrid* Grid, TDataSet*) {
    Grid->CopyAllData(true, false);
    benchmark::DoNotOptimize(Clipboard()->AsText().size());
  });
}
BENCHMARK(BM_CopyAllData)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PasteOverRecords(benchmark::State& State) {
  const int Lines = int(State.range(0));
  String Text;
  for (int I = 0; I < Lines; ++I) Text += QStringLiteral("pasted %1\tx\t\ty\t1 234,5\r\n").arg(I);
  WithGrid(State, Lines, [&](TvDBGrid* Grid, TDataSet* DS) {
    Clipboard()->SetAsText(Text);
    DS->First();
    Grid->SetSelectedIndex(1);
    Grid->PasteData(false);
  });
}
BENCHMARK(BM_PasteOverRecords)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
