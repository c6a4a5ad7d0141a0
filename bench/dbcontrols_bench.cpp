// The data-aware memo with highlights: one repaint of a memo of 20,000 lines
// with 30 highlighted words and 5 ranges (the aim: within 30 ms), and the
// lookup list measuring its column widths over 50,000 rows.
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBComponents.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

// Generates its FRows rows when opened: ID counts from 1, Name differs on every row, and Code
// repeats every 997 rows (row I = 1000 gets "C3"). The lookup list therefore measures two columns
// of very different text lengths.
class TLookupRows : public TMemDataSet {
public:
  explicit TLookupRows(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Code", ftWideString, 10);
  }

protected:
  // Runs on Open. The row count is reserved before the loop, and the same three-value array is
  // refilled and handed to AddLoadedRow for each row.
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[3];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I + 1;
      Row[1] = QStringLiteral("Lookup value number %1").arg(I);
      Row[2] = QStringLiteral("C%1").arg(I % 997);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

// Text, highlights and scroll position are all set up before the loop, so only the viewport's
// paint into an off-screen image is timed.
void BM_RepaintHighlightedMemo20000Lines(benchmark::State& State) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 900, 700);
  auto* Memo = new TvDBMemoEx(&Form);
  Memo->SetParent(&Form);
  Memo->SetBounds(0, 20, 880, 660);
  Memo->SetWordWrap(false);
  QStringList Lines;
  for (int I = 0; I < 20000; ++I)
    Lines << QStringLiteral("line %1 { alpha beta gamma } delta <tag> epsilon word%2 \"quoted\" end").arg(I).arg(I % 40);
  Memo->SetText(Lines.join(QLatin1String("\r\n")));
  TStringList Words, Ranges;
  // Each word entry is the word and two colour names, separated by tabs.
  for (int W = 0; W < 30; ++W) Words.Add(QStringLiteral("word%1\tRed\tYellow").arg(W));
  // Each range entry is a start string and an end string separated by a tab, followed by a colour
  // and "-".
  for (const char* R : {"<\t>", "\"\t\"", "(\t)", "[\t]", "delta\tepsilon"})
    Ranges.Add(QString::fromLatin1(R) + QStringLiteral("\tBlue\t-"));
  Memo->SetHighlightWords(&Words);
  Memo->SetHighlightFromToEx(&Ranges);
  Memo->SetHighlightFromStr(QStringLiteral("{"));
  Memo->SetHighlightToStr(QStringLiteral("}"));
  Memo->SetPageBreaksCharNumber(QStringLiteral("80;120"));
  Form.Show();
  // Lets the shown form lay out, so the viewport has its real size when Target is sized from it.
  QApplication::processEvents();
  QWidget* Viewport = Memo->Editor()->viewport();
  QImage Target(Viewport->size(), QImage::Format_ARGB32);
  // Scrolled into the middle of the text.
  Memo->SetSelStart(Memo->LineIndex(10000));
  Memo->ScrollCaret();
  QApplication::processEvents();
  for (auto _ : State) {
    Viewport->render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
  // Read after the loop. These values show whether the run really painted the middle of the text
  // and how many highlight pieces were visible.
  State.counters["pieces"] = double(Memo->VisibleHighlights().size());
  State.counters["first_line"] = Memo->FirstVisibleLine();
  State.counters["viewport_h"] = Viewport->height();
}
BENCHMARK(BM_RepaintHighlightedMemo20000Lines)->Unit(benchmark::kMillisecond);

// The list takes its rows from the 50,000-row dataset and shows two fields, Name and Code. The
// whole width computation runs on every iteration.
void BM_LookupListMaxItemWidth50000Rows(benchmark::State& State) {
  TForm Form(nullptr);
  TLookupRows Rows(50000);
  Rows.Open();
  TDataSource Src(nullptr);
  Src.SetDataSet(&Rows);
  auto* List = new TvPopupDataList(&Form);
  List->SetParent(&Form);
  List->SetListSource(&Src);
  List->SetKeyField(QStringLiteral("ID"));
  List->SetListField(QStringLiteral("Name;Code"));
  // Declared outside the loop, so the last computed width is reported.
  int Width = 0;
  for (auto _ : State) {
    Width = List->GetMaxItemWidth();
    benchmark::DoNotOptimize(Width);
  }
  State.counters["width"] = Width;
}
BENCHMARK(BM_LookupListMaxItemWidth50000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
