// Speed of the RTF report engine: a template with a scan over many records (ten
// field tags, a memo and a calculated sum per record), run to an output file.
#include "MemDataSet.h"
#include "RTFReport2.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Rows of (ID, Name, Amount, City, Note memo), loaded at open.
class TMemoRows : public TMemDataSet {
public:
  explicit TMemoRows(int Rows) : TMemDataSet(nullptr), FRows(Rows) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
    FieldDefs()->Add("City", ftWideString, 20);
    FieldDefs()->Add("Note", ftMemo);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[5];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I;
      Row[1] = QStringLiteral("Name {%1}").arg(I, 8, 10, QLatin1Char('0'));
      Row[2] = I * 0.5;
      Row[3] = QStringLiteral("City %1").arg(I % 50);
      Row[4] = QStringLiteral("First line of %1\r\nsecond line").arg(I);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
};

void BM_RtfReportExecute(benchmark::State& State) {
  TMemoRows DS(int(State.range(0)));
  DS.Open();
  QTemporaryDir Dir;
  QFile F(Dir.filePath("t.rtf"));
  F.open(QIODevice::WriteOnly);
  F.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 "
          "\\\\scan(A); calc(Amount)\\\\\\par \\\\A.ID\\\\;\\\\A.Name\\\\;\\\\A.Amount:0.00\\\\;\\\\A.City\\\\;"
          "\\\\A.ID:>8\\\\;\\\\A.\\b Name\\b0 :<20\\\\;\\\\A.Amount\\\\;\\\\A.City:<10\\\\;\\\\A.#\\\\;\\\\A.#1\\\\;"
          "\\\\A.Note\\\\\\par \\\\endscan(A)\\\\\\par Total \\\\=Sum[A.AMOUNT]:0.00\\\\\\par }");
  F.close();
  TRTFReport2 R(nullptr);
  R.ActionAfter = aaNone;
  R.ReportFile = Dir.filePath("t.rtf");
  R.OutputFile = Dir.filePath("out.rtf");
  for (auto _ : State) R.Execute({&DS});
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.counters["bytes"] = double(QFile(R.OutputFile).size());
}
BENCHMARK(BM_RtfReportExecute)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
