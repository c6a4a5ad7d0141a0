// The data grid's clipboard: copying a whole table of 100,000 rows x 10
// columns as text, and pasting 10,000 lines over existing records: texts and
// numbers, date-times, and times of day as the keypad writes them.
#include "Clipbrd.h"
#include "DateUtils.h"
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBGrid.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

// One text a line into the date-time column "Day": a date with its time as
// the user's locale writes it, or (AsTime: the column shown as a time) a time
// with seconds written with points, as the keypad writes it. Every line is
// checked stored.
void PasteDayColumn(benchmark::State& State, bool AsTime) {
  const int Lines = int(State.range(0));
  std::vector<TDateTime> Values;
  String Text;
  for (int I = 0; I < Lines; ++I) {
    const int H = I % 24, M = I % 60, S = I % 59;
    if (AsTime) {
      Values.push_back(EncodeTime(H, M, S, 0));
      Text += QStringLiteral("%1.%2.%3\r\n").arg(H).arg(M, 2, 10, QLatin1Char('0')).arg(S, 2, 10, QLatin1Char('0'));
    } else {
      Values.push_back(EncodeDate(2025, I % 12 + 1, I % 28 + 1) + EncodeTime(H, M, S, 0));
      Text += FormatDateTime(FormatSettings.ShortDateFormat + QStringLiteral(" hh:nn:ss"), Values.back()) +
              QStringLiteral("\r\n");
    }
  }
  WithGrid(State, Lines, [&](TvDBGrid* Grid, TDataSet* DS) {
    if (AsTime) {
      Grid->OptionsEx2()->Editors()->SetDateTimePicker(false);
      Grid->FieldsAsTime()->SetText(QStringLiteral("Day"));
    }
    Clipboard()->SetAsText(Text);
    DS->First();
    Grid->SetSelectedField(DS->FieldByName(QStringLiteral("Day")));
    Grid->PasteData(false);
    State.PauseTiming();
    int Row = 0;
    for (DS->First(); !DS->Eof(); DS->Next(), ++Row)
      if (std::llround(DS->FieldByName(QStringLiteral("Day"))->AsDateTime() * MSecsPerDay) !=
          std::llround(Values[size_t(Row)] * MSecsPerDay)) {
        State.SkipWithError("a pasted line was not stored as written");
        break;
      }
    State.ResumeTiming();
  });
}
void BM_PasteDateTimesOverRecords(benchmark::State& State) { PasteDayColumn(State, false); }
BENCHMARK(BM_PasteDateTimesOverRecords)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
void BM_PasteKeypadTimesOverRecords(benchmark::State& State) { PasteDayColumn(State, true); }
BENCHMARK(BM_PasteKeypadTimesOverRecords)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
