// Speed of the RTF report engine: a template with a scan over many records (ten
// field tags, a memo and a calculated sum per record), run to an output file; and
// one paragraph a record of 12 mixed columns beside a bare loop writing the same RTF.
#include "MemDataSet.h"
#include "RTFReport2.h"
#include "report_rows.h"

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

// The RTF text of the mixed rows: the font table, then one paragraph a record.
const char* const MixedHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 ";

QByteArray MixedRtfTemplate() {
  QByteArray T = QByteArray(MixedHead) + "\\\\scan(A)\\\\";
  const QStringList Tags = MixedTags();
  for (int I = 0; I < Tags.size(); ++I) T += (I ? "; \\\\" : "\\\\") + Tags[I].toLatin1() + "\\\\";
  return T + "\\par \\\\endscan(A)\\\\}";
}

// The same RTF written by a bare loop over the dataset, a record at a time into a
// buffered file, as a script's loop writes lines.
void WriteMixedRtf(TDataSet* DS, const QString& File) {
  QFile F(File);
  F.open(QIODevice::WriteOnly);
  std::string Out = MixedHead;
  DS->First();
  while (!DS->Eof()) {
    const QStringList V = MixedValues(DS);
    for (int I = 0; I < V.size(); ++I) {
      if (I) Out += "; ";
      AppendRtfText(Out, V[I]);
    }
    Out += "\\par ";
    F.write(Out.data(), qint64(Out.size()));
    Out.clear();
    DS->Next();
  }
  F.write("}");
}

void BM_RtfReportVsBareLoop(benchmark::State& State) {
  TRowsDataSet DS = MixedRows(int(State.range(0)));
  DS.Open();
  QTemporaryDir Dir;
  QFile F(Dir.filePath("mixed.rtf"));
  F.open(QIODevice::WriteOnly);
  F.write(MixedRtfTemplate());
  F.close();
  TRTFReport2 R(nullptr);
  R.ActionAfter = aaNone;
  R.ReportFile = Dir.filePath("mixed.rtf");
  R.OutputFile = Dir.filePath("ours.rtf");
  const QString Ref = Dir.filePath("ref.rtf");
  SideBySide(
      State, 3, [&] { R.Execute({&DS}); }, [&] { WriteMixedRtf(&DS, Ref); },
      [&] { return FirstDifference(FileBytes(R.OutputFile), FileBytes(Ref)); });
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.counters["output_MB"] = double(QFile(R.OutputFile).size()) / 1e6;
}
BENCHMARK(BM_RtfReportVsBareLoop)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
