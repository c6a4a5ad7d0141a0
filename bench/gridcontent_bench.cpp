// A screen of memo cells drawn by the data grid's content routine: 20,000-
// character texts cost about what short ones do, with one line per row and with
// two, as a cell lays out only the text it can show.
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// range(0): characters per memo; range(1): RowLines.
void BM_PaintMemoScreen(benchmark::State& State) {
  const int Chars = int(State.range(0));
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  auto* DS = new TMemDataSet(&Form);
  for (int I = 0; I < 4; ++I) DS->FieldDefs()->Add(QStringLiteral("M%1").arg(I), ftMemo);
  DS->CreateDataSet();
  String Text;
  while (Text.size() < Chars) Text += QStringLiteral("word wrapped memo text\r\n");
  Text.truncate(Chars);
  for (int R = 0; R < 30; ++R) {
    DS->Append();
    for (int I = 0; I < 4; ++I) DS->Fields()->Fields(I)->SetAsString(Text);
    DS->Post();
  }
  DS->First();
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(DS);
  auto* Grid = new TvDBGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 620, 460);
  Grid->SetDataSource(Src);
  Grid->OptionsEx2()->Editors()->SetMemo(obtContent);
  Grid->SetRowLines(int(State.range(1)));
  QImage Target(620, 460, QImage::Format_ARGB32_Premultiplied);
  const int RowH = 17 * int(State.range(1));
  for (auto _ : State) {
    Target.fill(Qt::white);
    TCanvas* C = Grid->Canvas();
    C->BeginPaint(&Target);
    DS->First();
    for (int R = 0; R < 25 && !DS->Eof(); ++R, DS->Next())
      for (int I = 0; I < 4; ++I) {
        vdbgrid::TDataImageDef Def;
        Grid->DrawColumnCellContent(TRect(I * 150, R * RowH, I * 150 + 148, R * RowH + RowH), Grid->Columns()->Items(I),
                                    TGridDrawState(), Def);
      }
    C->EndPaint();
    benchmark::DoNotOptimize(Target.bits());
  }
}
BENCHMARK(BM_PaintMemoScreen)
    ->Args({30, 1})
    ->Args({20000, 1})
    ->Args({30, 2})
    ->Args({20000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
