// Speed of the XML report engine, from template to written package: a DOCX
// table-row scan (one table row per record with six field tags and an "iif" block),
// "inserttable" over six fields, and a scan of RTF memos with inline formats; and
// DOCX and ODT table-row scans over 12 mixed columns beside the RTF report of the
// same rows, with the peak memory against the size of the unpacked document.
#include "RTFReport2.h"
#include "bench_rows.h"
#include "report_rows.h"
#include "vXMLReport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

namespace {

// Every entry's bytes stay in Kept for the whole process. Growing the vector moves the QByteArray
// handles but not their heap buffers, so pointers handed to earlier zip sources stay valid. The
// source is made with freep 0, so libzip never frees them.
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
  // With Memos, only ID and Memo are defined. Otherwise there are six fields: ID, Name, Amount,
  // City, Code and Qty, in the order InternalOpenRows fills Row.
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
    // One Variant array is refilled for each record and handed to AddLoadedRow; in memo mode only
    // its first two slots are set.
    ReserveRows(FRows);
    Variant Row[6];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I;
      if (FMemos) {
        // Each memo is a full RTF document with a font table, a size, bold and italic runs and a
        // \par, so the memo scan has formats to carry over.
        Row[1] = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 Item %1 \\b bold\\b0  and "
                                "\\i italic\\i0  end\\par second line}")
                     .arg(I);
      } else {
        // The number is zero-padded to eight digits, so record 42 gets "Name 00000042". City
        // repeats every 50 records, Code every 997 and Qty every 13.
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

// Writes a three-part DOCX package: the content types, the root relationship to word/document.xml,
// and the document. A non-empty Body becomes the whole body before sectPr; an empty one gives the
// table-row scan template built from Cells.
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
  // Tags are stored XML-escaped, as text in w:t must be, so the engine sees << >> only after
  // reading the XML. The seven cells are the record number, ID, Name, Amount with two decimals,
  // City, Name with a :<6 format, and an iif block that yields big or small on Amount > 100.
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
  // The scan tag sits in a paragraph before the table and endscan in one after it; the table holds
  // a Title row and then the row of tag cells.
  AddEntry(Z, "word/document.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>"
           "&lt;&lt;scan(A); tblrow1(h)&gt;&gt;</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>"
           "</w:tblPr><w:tr w:rsidR=\"00AA0001\"><w:tc><w:p><w:r><w:t>Title</w:t></w:r></w:p></w:tc></w:tr>"
           "<w:tr w:rsidR=\"00AA0002\"><w:trPr><w:trHeight w:val=\"300\"/></w:trPr>" +
               Cells +
               "</w:tr></w:tbl><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p><w:sectPr/></w:body>"
               "</w:document>");
  // zip_close is where libzip reads the buffers kept by AddEntry and writes the package.
  zip_close(Z);
  return Path;
}

// Runs the engine over DS into a package made from Body (the table-row scan's
// template when empty), as often as the benchmark asks.
void RunReport(benchmark::State& State, TDataSet* DS, const QByteArray& Body,
               vXMLReport::TRtfSupportedFormats Formats = {}) {
  // The temporary folder lives until the function returns, so the template and output exist for
  // every iteration. Each Execute writes the same out.docx again, and output_MB reads the last
  // one; items per second assume DS holds State.range(0) records.
  QTemporaryDir Dir;
  DS->Open();
  TvXMLReport R(nullptr);
  R.ActionAfter = aaNone;
  // Empty by default; only the memo scan passes font name, size, bold and italic.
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

// The inserttable tag stands in the single cell of a one-column table 9000 wide.
void BM_DocxInsertTable(benchmark::State& State) {
  TBenchRows DS(int(State.range(0)), false);
  RunReport(State, &DS,
            "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w=\"9000\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>"
            "&lt;&lt;inserttable(A); datawidth&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
}
BENCHMARK(BM_DocxInsertTable)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DocxRtfMemoScan(benchmark::State& State) {
  TBenchRows DS(int(State.range(0)), true);
  // Three paragraphs: the middle one, with ID and memo, is repeated for each record between scan
  // and endscan.
  RunReport(State, &DS,
            "<w:p><w:r><w:t>&lt;&lt;scan(A)&gt;&gt;</w:t></w:r></w:p><w:p><w:r><w:t>&lt;&lt;A.ID&gt;&gt;: "
            "&lt;&lt;A.Memo&gt;&gt;</w:t></w:r></w:p><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>",
            {vXMLReport::rtfFontName, vXMLReport::rtfFontSize, vXMLReport::rtfBold, vXMLReport::rtfItalic});
}
BENCHMARK(BM_DocxRtfMemoScan)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- 12 mixed columns: DOCX and ODT against RTF ------------------------------------------

// The escaped tags of a record, one cell each, in the markup of a format.
QByteArray MixedCells(bool Docx, bool Titles) {
  QByteArray Cells;
  for (const QString& Tag : MixedTags()) {
    // With Titles, the text before the first colon is kept minus its first two characters, so a
    // tag A.Amount:0.00 would head its column as Amount. Otherwise the whole tag is wrapped in
    // escaped << >>.
    const QByteArray Text = Titles ? Tag.section(':', 0, 0).mid(2).toLatin1() : "&lt;&lt;" + Tag.toLatin1() + "&gt;&gt;";
    // DOCX cells are 800 twips wide; ODT cells are plain string cells whose width comes from the
    // single column declaration in MixedOdtTemplate.
    Cells += Docx ? "<w:tc><w:tcPr><w:tcW w:w=\"800\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>" + Text +
                        "</w:t></w:r></w:p></w:tc>"
                  : "<table:table-cell office:value-type=\"string\"><text:p>" + Text + "</text:p></table:table-cell>";
  }
  return Cells;
}

QString MixedDocxTemplate(const QString& Folder) {
  // A title row then a tag row, inside a scan over table rows, in the same three-part package that
  // MakeTemplate writes.
  return MakeTemplate(Folder,
                      "<w:p><w:r><w:t>&lt;&lt;scan(A); tblrow1(h)&gt;&gt;</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW "
                      "w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tr>" +
                          MixedCells(true, true) + "</w:tr><w:tr>" + MixedCells(true, false) +
                          "</w:tr></w:tbl><w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>");
}

QString MixedOdtTemplate(const QString& Folder) {
  const QString Path = Folder + "/scan.odt";
  int Err = 0;
  zip_t* Z = zip_open(QFile::encodeName(Path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
  // The mimetype entry is added first, then the manifest listing the root and content.xml, then
  // content.xml itself.
  AddEntry(Z, "mimetype", "application/vnd.oasis.opendocument.text");
  AddEntry(Z, "META-INF/manifest.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
           "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
           "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/"
           "vnd.oasis.opendocument.text\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
           "manifest:media-type=\"text/xml\"/></manifest:manifest>");
  // One repeated column declaration covers the 12 mixed columns; the first table row holds the
  // titles and the second the tags.
  AddEntry(Z, "content.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" office:version=\"1.2\"><office:body>"
           "<office:text><text:p>&lt;&lt;scan(A); tblrow1(h)&gt;&gt;</text:p><table:table table:name=\"T\">"
           "<table:table-column table:number-columns-repeated=\"12\"/><table:table-row>" +
               MixedCells(false, true) + "</table:table-row><table:table-row>" + MixedCells(false, false) +
               "</table:table-row></table:table><text:p>&lt;&lt;endscan(A)&gt;&gt;</text:p></office:text>"
               "</office:body></office:document-content>");
  zip_close(Z);
  return Path;
}

// The size of every entry of a package, unpacked.
long long UnpackedSize(const QString& Package) {
  int Err = 0;
  zip_t* Z = zip_open(QFile::encodeName(Package).constData(), ZIP_RDONLY, &Err);
  // A package that cannot be opened counts as 0 bytes, and entries whose stat fails are left out
  // of the sum; St.size is each entry's uncompressed size.
  if (!Z) return 0;
  long long Sum = 0;
  for (zip_int64_t I = 0; I < zip_get_num_entries(Z, 0); ++I) {
    zip_stat_t St;
    if (zip_stat_index(Z, zip_uint64_t(I), 0, &St) == 0) Sum += (long long)St.size;
  }
  // The package was opened read-only, so it is discarded rather than closed and nothing is written
  // back.
  zip_discard(Z);
  return Sum;
}

// The XML report of the mixed rows beside the RTF report of the same rows (one
// paragraph a record): the best of two runs each, the ratio, and the peak memory
// of the XML report against its unpacked output.
void RunMixedPackage(benchmark::State& State, bool Docx) {
  TRowsDataSet DS = MixedRows(int(State.range(0)));
  DS.Open();
  QTemporaryDir Dir;
  TvXMLReport X(nullptr);
  X.ActionAfter = aaNone;
  X.ReportFile = Docx ? MixedDocxTemplate(Dir.path()) : MixedOdtTemplate(Dir.path());
  X.OutputFile = Dir.path() + (Docx ? "/out.docx" : "/out.odt");
  QFile T(Dir.filePath("mixed.rtf"));
  T.open(QIODevice::WriteOnly);
  // The RTF template puts every tag, each followed by "; ", into one paragraph per record, so the
  // RTF report renders the same values.
  QByteArray Rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\fs20 \\\\scan(A)\\\\";
  for (const QString& Tag : MixedTags()) Rtf += "\\\\" + Tag.toLatin1() + "\\\\; ";
  T.write(Rtf + "\\par \\\\endscan(A)\\\\}");
  T.close();
  TRTFReport2 R(nullptr);
  R.ActionAfter = aaNone;
  R.ReportFile = T.fileName();
  R.OutputFile = Dir.filePath("out.rtf");
  // Peak memory comes from a separate run of the XML report before the timed pairs. SideBySide
  // gets a comparison that always returns an empty string, since a package and an RTF file cannot
  // be compared byte for byte.
  const long long Peak = PeakBytesOf([&] { X.Execute({&DS}); });
  SideBySide(State, 2, [&] { X.Execute({&DS}); }, [&] { R.Execute({&DS}); }, [] { return std::string(); });
  const double Unpacked = double(UnpackedSize(X.OutputFile));
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.counters["unpacked_MB"] = Unpacked / 1e6;
  State.counters["peak_MB"] = double(Peak) / 1e6;
  // The divisor is at least 1, so an unreadable output (UnpackedSize 0) gives the peak in bytes
  // instead of a division by zero; a 300 MB peak over 100 MB unpacked gives 3.0.
  State.counters["peak_per_unpacked"] = double(Peak) / std::max(1.0, Unpacked);
  // The XML report's seconds per record, in microseconds: 2.5 s over 100000 records gives 25.
  State.counters["us_per_record"] = State.counters["ours_s"] * 1e6 / double(State.range(0));
}

// "ours_s" is the XML report, "ref_s" the RTF report of the same rows.
void BM_DocxMixedScanVsRtf(benchmark::State& State) { RunMixedPackage(State, true); }
void BM_OdtMixedScanVsRtf(benchmark::State& State) { RunMixedPackage(State, false); }
BENCHMARK(BM_DocxMixedScanVsRtf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OdtMixedScanVsRtf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
