// Painting a data grid touches only the rows on screen: the cost of one paint
// is the same for a 100-row and a 1,000,000-row dataset, for the platform's grid
// and for the library's; likewise for the typed string grid at 1,000 and 100,000
// rows, coloured changed cells from a 100,000-cell log and automatic row heights.
#include "DBGrids.h"
#include "vDBGrid.h"
#include "vStringGridEd.h"
#include "Forms.h"
#include "MemDataSet.h"

#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "Encoding.h"
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

class TLoadedDataSet : public TMemDataSet {
public:
  explicit TLoadedDataSet(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
    FieldDefs()->Add("Day", ftDateTime);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[4];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I + 1;
      Row[1] = QStringLiteral("Name %1").arg(I % 1000);
      Row[2] = I * 1.5;
      Row[3] = Variant::FromDateTime(45000.0 + I % 3650);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

// Paints the grid over a dataset of State.range(0) rows, Setup having set it up
// (or, given Step, runs Step on it in place of painting).
template <class TGrid>
void PaintGrid(benchmark::State& State, const std::function<void(TGrid*)>& Setup,
               const std::function<void(TGrid*)>& Step = {}, bool Repaint = false) {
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
  if (Setup) Setup(Grid);
  Grid->SetDataSource(Src);
  Form.Show();
  QImage Target(Grid->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    if (Step) {
      Step(Grid);
      continue;
    }
    if (Repaint) Grid->Invalidate();
    Grid->Widget()->render(&Target);
    benchmark::DoNotOptimize(Target.bits());
  }
  State.counters["rows_on_screen"] = Grid->DataLink()->RecordCount();
  Form.Hide();
  Grid->SetDataSource(nullptr);
  delete DS;
}
template <class TGrid> void BM_PaintVisibleWindow(benchmark::State& State) { PaintGrid<TGrid>(State, {}); }
BENCHMARK(BM_PaintVisibleWindow<TDBGrid>)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintVisibleWindow<TvDBGrid>)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The library's grid with a visible footer, an indicator text of the record
// number and a data-image rule: still only the rows on screen are read.
void BM_PaintGridWithBands(benchmark::State& State) {
  PaintGrid<TvDBGrid>(State, [](TvDBGrid* Grid) {
    Grid->FooterRow()->SetFooterVisible(true);
    Grid->FooterRow()->FieldFooterDefs()->SetText(QStringLiteral("Amount=Sum: %SUM;B"));
    Grid->FixedColText()->SetFixedColWidth(60);
    Grid->FixedColText()->SetTextMask(QStringLiteral("<<#>>"));
    Grid->DataImages()->SetText(QStringLiteral("[Amount]\n<100=0\n>~100=1\n"));
  });
}
BENCHMARK(BM_PaintGridWithBands)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// One screen of 30 rows x 8 cells repainted anew (the rules' cached answers
// dropped each time) without rules and with 20 rules over several fields,
// chained, one for the whole row; range(0) rows, range(1) rules.
void BM_PaintWithCellRules(benchmark::State& State) {
  const int Rules = int(State.range(1));
  PaintGrid<TvDBGrid>(
      State,
      [Rules](TvDBGrid* Grid) {
        Grid->SetBounds(0, 0, 620, 30 * 18 + 40);
        static const char* const Fields[] = {"ID", "Name", "Amount", "Day"};
        for (int I = 0; I < 8; ++I) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Fields[I % 4]));
        TCellParamsCondList* L = Grid->CellParamsCondList();
        for (int I = 0; I < Rules; ++I) {
          auto* R = new TCellParamsCond;
          R->FieldName = QString::fromLatin1(Fields[I % 4]);
          R->CondOperator = I % 4 == 1 ? cpoContain : TCellParamsCondOperators(cpoLess + I % 4);
          R->Value = I % 4 == 1 ? QStringLiteral("%1").arg(I) : I % 4 == 3 ? QStringLiteral("=$Date")
                                                                            : QString::number(I * 1000);
          R->Action = I % 5 == 0 ? cpaAND : I % 7 == 0 ? cpaOR : cpaSet;
          R->BkColor = TColor(0x10000 * I + 0x80);
          R->WholeRow = I == 19;
          L->Add(R);
        }
        Grid->OptionsEx2()->CellCondition()->SetActive(Rules > 0);
      },
      {}, true);
}
BENCHMARK(BM_PaintWithCellRules)
    ->Args({1000, 0})
    ->Args({1000, 20})
    ->Args({1000000, 0})
    ->Args({1000000, 20})
    ->Unit(benchmark::kMicrosecond);

// A resize in an automatic width mode fits the columns without reading records.
void BM_ResizeAutoWidth(benchmark::State& State) {
  PaintGrid<TvDBGrid>(State, [](TvDBGrid* Grid) { Grid->SetColumnWidth(cwAutoWidth); },
                      [](TvDBGrid* Grid) { Grid->SetWidth(Grid->Width() == 620 ? 500 : 620); });
}
BENCHMARK(BM_ResizeAutoWidth)->Arg(100)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The summaries of every column (integer, text, float, date) of 1,000,000 records
// in one scan, or with the argument 1 the distinct texts of the text column;
// against a bare walk reading the same values (or the text column's display texts).
void BM_SummaryResults(benchmark::State& State) {
  TForm Form(nullptr);
  auto* DS = new TLoadedDataSet(1000000);
  DS->Open();
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(DS);
  auto* Grid = new TvDBGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetDataSource(Src);
  if (State.range(0)) {
    // The distinct values of the text column.
    Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
    Grid->OptionsEx2()->FixedCell()->SetTitlePopupDistinctValues(true);
    Grid->TitlePopupItems()->SetText(QStringLiteral("Distinct = %DISTINCTVALUES"));
  }
  for (auto _ : State) Grid->RecalculateSummaryResults(false);
  Grid->SetDataSource(nullptr);
  delete DS;
}
BENCHMARK(BM_SummaryResults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareWalk(benchmark::State& State) {
  auto* DS = new TLoadedDataSet(1000000);
  DS->Open();
  DS->DisableControls();
  std::vector<TField*> Fields;
  for (int I = 0; I < DS->FieldCount(); ++I) Fields.push_back(DS->Fields()->Fields(I));
  TField* Name = DS->FieldByName(QStringLiteral("Name"));
  for (auto _ : State) {
    double Sum = 0;
    for (DS->First(); !DS->Eof(); DS->Next()) {
      if (State.range(0)) {
        benchmark::DoNotOptimize(Name->DisplayText());
        continue;
      }
      for (TField* F : Fields)
        if (!F->IsNull() && F != Name) Sum += F->AsFloat();
    }
    benchmark::DoNotOptimize(Sum);
  }
  DS->EnableControls();
  delete DS;
}
BENCHMARK(BM_BareWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintTypedGrid(benchmark::State& State) {
  const int Rows = int(State.range(0));
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  auto* Grid = new TvStringGridEd(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 640, 480);
  Grid->SetColCount(5);
  Grid->SetRowCount(Rows);
  Grid->Columns()->GetColumn(2)->SetDataType(sgdNumber);
  Grid->Columns()->GetColumn(3)->SetDataType(sgdDataBar);
  Grid->Columns()->GetColumn(4)->SetButtonStyle(sgbCheckbox);
  for (int R = 1; R < Rows; ++R) {
    Grid->SetCells(1, R, QStringLiteral("Name %1").arg(R));
    Grid->SetCells(2, R, QString::number(R * 1.5));
    Grid->SetCells(3, R, QString::number(R % 100));
    Grid->SetCells(4, R, QString::number(R % 2));
  }
  for (int I = 0; I < 100000; ++I) Grid->ChangedCells()->AddUnique(QStringLiteral("%1;%2").arg(I % 5).arg(I / 5));
  Grid->SetOptionsEx(TOptionsEx{dgColorChangedCells});
  Grid->SetAutoRowHeight(true);
  Grid->SetRow(Rows / 2);
  Form.Show();
  QImage Target(Grid->Widget()->size(), QImage::Format_ARGB32_Premultiplied);
  Grid->Widget()->render(&Target);  // the first paint sets the row heights
  for (auto _ : State) {
    Grid->Widget()->render(&Target);
    benchmark::DoNotOptimize(Target.bits());
  }
  State.counters["rows_on_screen"] = Grid->VisibleRowCount();
  Form.Hide();
}
BENCHMARK(BM_PaintTypedGrid)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The typed grid's table operations on 100,000 rows x 10 columns: sorting a
// text and a number column, writing the table, saving and loading it (with
// and without checks) and pasting it.
TvStringGridEd* TableGrid(TComponent* Owner) {
  auto* G = new TvStringGridEd(Owner);
  G->SetColCount(10);
  G->SetRowCount(100001);
  G->SetOptions(G->Options() + goEditing);
  G->CheckColumns();
  G->Columns()->GetColumn(2)->SetDataType(sgdNumber);
  for (int R = 1; R <= 100000; ++R) {
    const int K = int((R * 7919LL) % 100000);
    G->SetCells(1, R, QStringLiteral("Name %1").arg(K));
    G->SetCells(2, R, QString::number(K * 1.5));
    for (int C = 3; C < 10; ++C) G->SetCells(C, R, QStringLiteral("c%1").arg(C));
  }
  return G;
}

void BM_TypedGridTable(benchmark::State& State) {
  const int What = int(State.range(0));
  TComponent Owner(nullptr);
  TvStringGridEd* G = TableGrid(&Owner);
  const String File = QDir::temp().filePath(QStringLiteral("grid_bench_%1.txt").arg(QCoreApplication::applicationPid()));
  const String Text = G->CopyEntireTable(true, true, QStringLiteral("\t"));
  if (What >= 4) G->SaveToFile(File, TEncoding::UTF8(), QStringLiteral("\t"));
  for (auto _ : State) {
    switch (What) {
      case 0: G->SortData(1, false, false); G->SortData(1, true, false); break;
      case 1: G->SortData(2, false, false); G->SortData(2, true, false); break;
      case 2: benchmark::DoNotOptimize(G->CopyEntireTable(true, true, QStringLiteral("\t"))); break;
      case 3: G->SaveToFile(File, TEncoding::UTF8(), QStringLiteral("\t")); break;
      case 4: G->LoadFromFile(File, true, TEncoding::UTF8(), QStringLiteral("\t")); break;
      case 5: G->LoadFromFile(File, false, TEncoding::UTF8(), QStringLiteral("\t")); break;
      case 6: G->PasteEntireTable(false, Text); break;
    }
  }
  if (What == 0 || What == 1) State.SetLabel("two sorts per iteration");
  QFile::remove(File);
}
// 0 sort text, 1 sort number, 2 copy, 3 save, 4 load unchecked, 5 load checked, 6 paste checked
BENCHMARK(BM_TypedGridTable)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(1);

// Distinct values of a text field for the filter text bar's list (Arg 0) and the
// automatic pick lists (Arg 1): 200,000 records holding 100,000 distinct texts.
class TDistinctDataSet : public TMemDataSet {
public:
  TDistinctDataSet() : TMemDataSet(nullptr) { FieldDefs()->Add("Name", ftWideString, 30); }

protected:
  void InternalOpenRows() override {
    ReserveRows(200000);
    Variant Row[1];
    for (int I = 0; I < 200000; ++I) {
      Row[0] = QStringLiteral("Text %1").arg((I * 7919) % 100000);
      AddLoadedRow(Row);
    }
  }
};

void BM_DistinctValueLists(benchmark::State& State) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 640, 480);
  TDistinctDataSet DS;
  DS.Open();
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(&DS);
  auto* Grid = new TvDBGrid(&Form);
  Grid->SetParent(&Form);
  Grid->SetBounds(0, 0, 620, 460);
  Grid->OptionsEx2()->Filters()->SetTextBar(true);
  Grid->OptionsEx2()->Filters()->SetTextListAutoLoad(true);
  Grid->SetDataSource(Src);
  Grid->FieldsAutoPickList()->Add(QStringLiteral("Name"));
  Form.Show();
  for (auto _ : State) {
    if (State.range(0) == 0) {
      Grid->ShowTextFilter(Grid->Columns()->Items(0));
      Grid->HideTextBar(false, false);
    } else {
      Grid->LoadAutoPickList();
    }
  }
  State.counters["distinct"] = State.range(0) == 0 ? Grid->FilterCombo()->Items()->Count()
                                                    : Grid->Columns()->Items(0)->PickList()->Count();
  Form.Hide();
  Grid->SetDataSource(nullptr);
}
BENCHMARK(BM_DistinctValueLists)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
