// Speed of the XML report engine, from template to written package: a DOCX
// table-row scan (one table row per record with six field tags and an "iif" block),
// "inserttable" over six fields, and a scan of RTF memos with inline formats.
#include "bench_rows.h"
#include "vXMLReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

namespace {

void AddEntry(zip_t* Z, const char* Name, const QByteArray& Data) {
  // libzip reads the buffer at close: keep it alive until then.
  static std::vector<QByteArray> Kept;
  Kept.push_back(Data);
  zip_source_t* S = zip_source_buffer(Z, Kept.back().constData(), zip_uint64_t(Kept.back().size()), 0);
  zip_file_add(Z, Name, S, ZIP_FL_OVERWRITE);
}

// Rows of six fields, or of an ID and an RTF memo with fonts, sizes, bold and italic.
class TBenchRows : public TMemDataSet {
public:
  TBenchRows(int Rows, bool Memos) : TMemDataSet(nullptr), FRows(Rows), FMemos(Memos) {
    FieldDefs()->Add("ID", ftInteger);
    if (Memos) {
      FieldDefs()->Add("Memo", ftMemo);
      return;
    }
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
    FieldDefs()->Add("City", ftWideString, 20);
    FieldDefs()->Add("Code", ftWideString, 10);
    FieldDefs()->Add("Qty", ftInteger);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[6];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I;
      if (FMemos) {
        Row[1] = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Item %1 \\b bold\\b0  and "
                                "\\i italic\\i0  end\\par second line}")
                     .arg(I);
      } else {
        Row[1] = QStringLiteral("Name %1").arg(I, 8, 10, QLatin1Char('0'));
        Row[2] = I * 0.5;
        Row[3] = QStringLiteral("City %1").arg(I % 50);
        Row[4] = QStringLiteral("C%1").arg(I % 997);
        Row[5] = I % 13;
      }
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
  bool FMemos;
};

QString MakeTemplate(const QString& Folder, const QByteArray& Body = QByteArray()) {
  const QString Path = Folder + "/scan.docx";
  int Err = 0;
  zip_t* Z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
  AddEntry(Z, "[Content_Types].xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
           "PartName=\"/word/document.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
  AddEntry(Z, "_rels/.rels",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"word/document.xml\"/></Relationships>");
  QByteArray Cells;
  for (const char* Tag : {"&lt;&lt;A.#&gt;&gt;", "&lt;&lt;A.ID&gt;&gt;", "&lt;&lt;A.Name&gt;&gt;",
                          "&lt;&lt;A.Amount:0.00&gt;&gt;", "&lt;&lt;A.City&gt;&gt;", "&lt;&lt;A.Name:&lt;6&gt;&gt;",
                          "&lt;&lt;iif(A.Amount&gt;100)&gt;&gt;big&lt;&lt;elseiif&gt;&gt;small&lt;&lt;endiif&gt;&gt;"})
    Cells += QByteArray("<w:tc><w:tcPr><w:tcW w:w=\"1200\" w:type=\"dxa\"/></w:tcPr><w:p w:rsidR=\"00A1B2C3\"><w:r>"
                        "<w:t>") + Tag + "</w:t></w:r></w:p></w:tc>";
  if (!Body.isEmpty()) {
    AddEntry(Z, "word/document.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                 Body + "<w:sectPr/></w:body></w:document>");
    zip_close(Z);
    return Path;
  }
  AddEntry(Z, "word/document.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>"
           "&lt;&lt;scan(A); tblrow1(h)&gt;&gt;</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>"
           "</w:tblPr><w:tr w:rsidR=\"00AA0001\"><w:tc><w:p><w:r><w:t>Title</w:t></w:r></w:p></w:tc></w:tr>"
           "<w:tr w:rsidR=\"00AA0002\"><w:trPr><w:trHeight w:val=\"300\"/></w:trPr>" +
               Cells +
               "</w:tr></w:tbl><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p><w:sectPr/></w:body>"
               "</w:document>");
  zip_close(Z);
  return Path;
}

// Runs the engine over DS into a package made from Body (the table-row scan's
// template when empty), as often as the benchmark asks.
void RunReport(benchmark::State& State, TDataSet* DS, const QByteArray& Body,
               vXMLReport::TRtfSupportedFormats Formats = {}) {
  QTemporaryDir Dir;
  DS->Open();
  TvXMLReport R(nullptr);
  R.ActionAfter = aaNone;
  R.RtfSupportedFormats = Formats;
  R.ReportFile = MakeTemplate(Dir.path(), Body);
  R.OutputFile = Dir.path() + "/out.docx";
  for (auto _ : State) R.Execute({DS});
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.counters["output_MB"] = double(QFile(R.OutputFile).size()) / 1e6;
}

void BM_DocxTableRowScan(benchmark::State& State) {
  TLoadedDataSet DS(int(State.range(0)), 50);
  RunReport(State, &DS, QByteArray());
}
BENCHMARK(BM_DocxTableRowScan)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocxInsertTable(benchmark::State& State) {
  TBenchRows DS(int(State.range(0)), false);
  RunReport(State, &DS,
            "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>"
            "&lt;&lt;inserttable(A); datawidth&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
}
BENCHMARK(BM_DocxInsertTable)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocxRtfMemoScan(benchmark::State& State) {
  TBenchRows DS(int(State.range(0)), true);
  RunReport(State, &DS,
            "<w:p><w:r><w:t>&lt;&lt;scan(A)&gt;&gt;</w:t></w:r></w:p><w:p><w:r><w:t>&lt;&lt;A.ID&gt;&gt;: "
            "&lt;&lt;A.Memo&gt;&gt;</w:t></w:r></w:p><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>",
            {vXMLReport::rtfFontName, vXMLReport::rtfFontSize, vXMLReport::rtfBold, vXMLReport::rtfItalic});
}
BENCHMARK(BM_DocxRtfMemoScan)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
