/*
 * Drives the TvXMLReport engine end to end over DOCX packages, ODT packages and flat XML, filling
 * fixture templates from in-memory datasets and checking the documents written. Helpers read
 * packages through TvZipArchive, rewrite single parts, check that XML parses, and run Python
 * reader scripts whose printed lines the tests compare. XmlReportTest's SetUp builds dataset A
 * with three awkward records and report R with three variables. Part pushes one part's text
 * through the whole pipeline by way of the engine's events and returns what would be saved.
 * Derived fixtures add the RTF engine, picture files, and extra datasets; failures come back as
 * message text through Failure.
 */
#include "vXMLReport.h"
#include "RTFReport2.h"

#include "Controls.h"
#include "Dialogs.h"
#include "MemDataSet.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "vHTMLLabel.h"
#include "vdlg.h"
#include "vtool.h"
#include "vzip_interface.h"
#include "ReportTestImages.h"
#include "reports_fuzz_targets.h"
#include "../RandomInput.h"
#include "../FileBytes.h"
#include "../FailingFileCalls.h"
#include "../UserLocale.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <sys/stat.h>
#include <zip.h>
#include <gtest/gtest.h>

#include <map>

namespace xmlreport_test {
using namespace vXMLReport;

namespace {

// Fixture folder from POLY_FIXTURES; when that variable is unset, the path begins with
// "/reports/".
String Fixture(const char* Name) { return qEnvironmentVariable("POLY_FIXTURES") + "/reports/" + Name; }

// Every entry of a package: name -> bytes, in the package's order.
std::vector<std::pair<String, QByteArray>> Entries(const QString& Package) {
  std::vector<std::pair<String, QByteArray>> Out;
  TvZipArchive Zip;
  // A package that cannot be opened gives an empty list, so callers that compare sizes or contents
  // see the failure as a mismatch.
  if (Zip.OpenArchive(Package) != 0) return Out;
  String List;
  // Return codes are not checked here; the comparisons against expected bytes catch a failed read.
  Zip.GetFileList(List);
  // SkipEmptyParts drops the empty piece after the list's final newline.
  for (const String& Name : List.split('\n', Qt::SkipEmptyParts)) {
    TBytes B;
    Zip.ExtractToBuffer(Name, B);
    Out.emplace_back(Name, B);
  }
  Zip.CloseArchive(false);
  return Out;
}

// One entry of a package (empty when absent).
QByteArray EntryOf(const QString& Package, const String& Name) {
  // Reads the whole package to find one entry; the first entry with that name wins.
  for (const auto& [N, Bytes] : Entries(Package))
    if (N == Name) return Bytes;
  return QByteArray();
}

// Replaces one entry of a package by Text (hand-edited parts).
void PatchEntry(const QString& Package, const String& Name, const QByteArray& Text) {
  TvZipArchive Zip;
  ASSERT_EQ(Zip.OpenArchive(Package), 0);
  // fromLatin1 turns each byte into one character, the one-byte-per-character form AddContent
  // accepts, so UTF-8 bytes go in unchanged.
  ASSERT_EQ(Zip.AddContent(Name, QString::fromLatin1(Text)), 0);
  ASSERT_EQ(Zip.CloseArchive(true), 0) << Zip.LastError().toStdString();
}

// The XML parses with namespaces; empty when it does, else the reader's error.
String XmlError(const QByteArray& Xml) {
  QXmlStreamReader R(Xml);
  // With namespace processing, an undeclared prefix is an error, so parts must also be
  // namespace-correct.
  R.setNamespaceProcessing(true);
  while (!R.atEnd()) R.readNext();
  return R.hasError() ? QStringLiteral("%1 at line %2").arg(R.errorString()).arg(R.lineNumber()) : String();
}

// What a real reader (python3-docx, python3-odf) sees of a document.
QStringList ReaderLines(const QString& Document, bool Runs = false) {
  // Runs the read_document.py fixture under python3 and returns its non-empty output lines, which
  // the expectations compare one for one.
  QProcess P;
  QStringList Args = {Fixture("read_document.py"), Document};
  // The --runs flag is placed before the document argument.
  if (Runs) Args.insert(1, QStringLiteral("--runs"));
  P.start(QStringLiteral("/usr/bin/python3"), Args);
  // A timeout after a minute or a nonzero exit becomes a single "reader failed:" line, so the
  // comparison fails and shows the script's stderr.
  if (!P.waitForFinished(60000) || P.exitCode() != 0)
    return {QStringLiteral("reader failed: ") + QString::fromUtf8(P.readAllStandardError())};
  return QString::fromUtf8(P.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Keeps a produced document for looking at it (POLY_REPORT_OUT names a folder).
void Keep(const QString& Document) {
  const QString Folder = qEnvironmentVariable("POLY_REPORT_OUT");
  if (Folder.isEmpty()) return;
  const QString Target = Folder + "/" + QFileInfo(Document).fileName();
  // QFile::copy will not replace an existing file, so the old copy is removed first.
  QFile::remove(Target);
  QFile::copy(Document, Target);
}

// Every entry under Folder, hidden ones included, as one sorted space-separated string. Tests
// compare it before and after a run to show that no temporary file stayed.
String FilesIn(const QString& Folder) {
  QStringList Out;
  QDirIterator It(Folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (It.hasNext()) Out << QDir(Folder).relativeFilePath(It.next());
  Out.sort();
  return Out.join(' ');
}

// The message of a run's failure ("" when it succeeded).
template <class F>
String Failure(F&& Run) {
  // EAbort is checked first and reported as "silent abort". Any other Exception gives its message,
  // and other exception types propagate to the test.
  try {
    Run();
  } catch (const EAbort&) {
    return "silent abort";
  } catch (const Exception& E) {
    return E.Message();
  }
  return String();
}

class XmlReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    A = new TMemDataSet(&Owner);
    A->FieldDefs()->Add("Name", ftWideString, 60);
    A->FieldDefs()->Add("Qty", ftInteger);
    A->FieldDefs()->Add("Price", ftFloat);
    A->FieldDefs()->Add("Note", ftMemo);
    A->CreateDataSet();
    // The first record carries an ampersand, angle brackets, CR LF and a tab. Over the three
    // records Qty is 2, 1, 3 and Price is 10.5, 0.25, 7, the values the expected totals add up.
    A->AppendRecord({"Anna & <Co>", 2, 10.5, "line1\r\nline2\tend"});
    A->AppendRecord({QString::fromUtf8("P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd"), 1, 0.25,
                     QString::fromUtf8("\"q\" 'a' \u0416\u0443\u043a")});
    // The literal is split because a hex escape runs on through hex digits, and "c" is one. The
    // control bytes are not allowed in XML 1.0, and the readers later see "Ctlchar" without them.
    // The memo looks like DOCX markup and must come out as text.
    A->AppendRecord({QString::fromUtf8("Ctl\x01\x0b" "char"), 3, 7, "<w:r><w:drawing><wp:inline>x"});
    // Runs start at the first record.
    A->First();
    R = new TvXMLReport(&Owner);
    R->ActionAfter = aaNone;
    R->Variables()->Add("Title=Quarterly");
    R->Variables()->Add("Total=42");
    R->Variables()->Add("Empty=");
    // Fixing the decimal point keeps formatted numbers such as 10.50 independent of the machine's
    // locale.
    FormatSettings.DecimalSeparator = '.';
  }

  String Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }

  // Copies a fixture template into the test folder.
  String Template(const char* Fixture_, const char* Name) {
    const String P = Path(Name);
    // The copy refuses an existing target, so a template reused within a test is removed first.
    QFile::remove(P);
    EXPECT_TRUE(QFile::copy(Fixture(Fixture_), P));
    return P;
  }

  void Run(const String& Template_, const String& Output) {
    R->ReportFile = Template_;
    R->OutputFile = Output;
    R->Execute({A});
  }

  // One part processed in a format, through the whole pipeline; nothing is written.
  // Text is written with plain "<<" and ">>"; a DOCX part stores them escaped.
  String Part(TTemplateFormat Format, String Text, const std::function<void()>& BeforeSave = nullptr) {
    // The format is forced rather than detected, so the flat case needs no file on disk.
    R->TemplateFormat = Format;
    const bool Docx = Format == tfDOCX;
    R->ReportFile = Docx ? Template("template.docx", "part.docx") : Path("part.xml");
    R->OutputFile = Path(Docx ? "part-out.docx" : "part-out.xml");
    // Inside a DOCX part, "<<" and ">>" are stored escaped, as a word processor writes them.
    if (Docx) Text.replace("<<", "&lt;&lt;").replace(">>", "&gt;&gt;");
    // The events name a DOCX part by its entry name and a flat file by the output path.
    const String Part_ = Docx ? "word/document.xml" : R->OutputFile;
    String Result;
    R->OnGetTemplateStr = [&](TObject*, const String& Name, String& Content) {
      // A flat file gets Text for every request; a DOCX package only for word/document.xml, while
      // its other parts keep the template's content.
      if (Name == Part_ || !Docx) Content = Text;
    };
    R->OnModifyBeforeSave = [&](TObject*, const String& Name, String& Content) {
      // BeforeSave runs inside the save event, where calls such as FormatText act on the content
      // about to be saved.
      if (Name == Part_ && BeforeSave) BeforeSave();
      if (Name == Part_) Result = Content;
      Content.clear();
    };
    R->Execute({A});
    // The handlers capture this call's Text and Result by reference, so they are cleared before
    // returning; otherwise a later Execute would touch variables that no longer exist.
    R->OnGetTemplateStr = nullptr;
    R->OnModifyBeforeSave = nullptr;
    R->TemplateFormat = tfAutoDetect;
    return Result;
  }

  QTemporaryDir Dir;
  TComponent Owner{nullptr};
  TMemDataSet* A = nullptr;
  TvXMLReport* R = nullptr;
};

// ---- documents read by real readers --------------------------------------------------

TEST_F(XmlReportTest, DocxIsFilledInBodyHeaderAndFooterAndReadByPythonDocx) {
  const String T = Template("template.docx", "REPORT.DOCX");  // the extension in capitals
  const String Out = Path("out.docx");
  Run(T, Out);
  // The template's entries and the output's entries are compared pairwise by position.
  const auto Before = Entries(T), After = Entries(Out);
  ASSERT_EQ(Before.size(), After.size());
  for (size_t I = 0; I < After.size(); ++I) {
    SCOPED_TRACE(After[I].first.toStdString());
    EXPECT_EQ(After[I].first, Before[I].first) << "entry order kept";
    if (After[I].first.endsWith(".xml") || After[I].first.endsWith(".rels")) {
      EXPECT_EQ(XmlError(After[I].second), "");
    }
    // Only the body, headers and footers are processed; every other entry must come out
    // byte-equal.
    const bool Part = After[I].first == "word/document.xml" || After[I].first.startsWith("word/header") ||
                      After[I].first.startsWith("word/footer");
    if (!Part) {
      EXPECT_EQ(After[I].second, Before[I].second) << "left alone";
    }
  }
  // In the reader's lines the memo's CR LF appears as a literal backslash-n, and the control
  // characters of the third name are gone.
  const QStringList Expected = {
      "H:Header Quarterly",
      "F:Footer 6",
      "P:Customer: Anna & <Co>",
      "P:many",
      "P:Total: 42",
      "T:Name|Qty|Price|Note",
      "T:Anna & <Co>|2|10.50|line1\\nline2\tend",
      QString::fromUtf8("T:P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd|1|0.25|\"q\" 'a' \u0416\u0443\u043a"),
      "T:Ctlchar|3|7.00|<w:r><w:drawing><wp:inline>x",
  };
  EXPECT_EQ(ReaderLines(Out), Expected);
  Keep(Out);
  // The paragraphs left empty by the scan and by an empty value are gone.
  for (const auto& E : After) {
    if (E.first == "word/document.xml") {
      // The exact empty paragraph the scan or an empty value would leave behind.
      EXPECT_FALSE(E.second.contains("<w:p><w:r><w:t></w:t></w:r></w:p>"));
    }
  }
}

// What odfpy reads of the ODT template (and its flat twin) filled from dataset A.
QStringList OdtTemplateLines() {
  // Shared by the packaged and the flat ODT tests, so both routes must fill the template the same
  // way.
  return {
      "P:Customer: Anna & <Co>",
      "P:many",
      "P:",
      "P:",
      "P:Total: 42",
      "T:Name|Qty|Note",
      "T:Anna & <Co>|2|line1\\nline2\tend",
      QString::fromUtf8("T:P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd|1|\"q\" 'a' \u0416\u0443\u043a"),
      "T:Ctlchar|3|<w:r><w:drawing><wp:inline>x",
  };
}

TEST_F(XmlReportTest, OdtIsFilledAndReadByOdfpyWithTheMimetypeFirstAndStored) {
  const String Out = Path("out.odt");
  Run(Template("template.odt", "t.odt"), Out);
  for (const auto& E : Entries(Out)) {
    // Only the XML entries are parsed; mimetype and pictures are skipped.
    if (E.first.endsWith(".xml")) {
      EXPECT_EQ(XmlError(E.second), "") << E.first.toStdString();
    }
  }
  EXPECT_EQ(ReaderLines(Out), OdtTemplateLines());
  Keep(Out);
  int Err = 0;
  // Entry 0 is inspected with libzip: ODF packages need mimetype first and uncompressed.
  zip_t* Z = zip_open(QFile::encodeName(Out).constData(), ZIP_RDONLY, &Err);
  ASSERT_NE(Z, nullptr);
  zip_stat_t St;
  ASSERT_EQ(zip_stat_index(Z, 0, 0, &St), 0);
  EXPECT_STREQ(St.name, "mimetype");
  EXPECT_EQ(St.comp_method, ZIP_CM_STORE);
  zip_close(Z);
}

// A flat document as a word processor saves it (".fodt", or any other extension) is
// told by its content, not its name: filled like the ODT, and read by odfpy.
TEST_F(XmlReportTest, FlatDocumentsAreRecognisedByTheirContent) {
  // The same flat fixture under five names, a ".docx" and a bare name among them, so detection
  // must not rely on the extension.
  for (const char* Name : {"t.fodt", "t.FODS", "t.xml", "t.docx", "t"}) {
    SCOPED_TRACE(Name);
    // A new report for each name, so no format detected in an earlier loop pass carries over.
    TvXMLReport Fresh(&Owner);
    Fresh.ActionAfter = aaNone;
    // Copies R's variables so the fill matches OdtTemplateLines.
    Fresh.Variables()->Assign(R->Variables());
    Fresh.ReportFile = Template("template.fodt", Name);
    Fresh.OutputFile = Path("flat-out.fodt");
    // The previous run moved A, so it is rewound.
    A->First();
    EXPECT_EQ(Failure([&] { Fresh.Execute({A}); }), "");
    // XMLFormat reports the format the run detected.
    EXPECT_EQ(Fresh.XMLFormat(), tfXML);
    EXPECT_EQ(XmlError(ReadAll(Fresh.OutputFile)), "");
    EXPECT_EQ(ReaderLines(Fresh.OutputFile), OdtTemplateLines());
  }
  // A package keeps going by its extension; text that is no XML is no flat document.
  WriteAll(Path("junk.docx"), "not a document");
  TvXMLReport Fresh(&Owner);
  Fresh.ActionAfter = aaNone;
  Fresh.ReportFile = Path("junk.docx");
  Fresh.OutputFile = Path("junk-out.docx");
  // The content is not XML, so the extension decides: DOCX, which then fails because the file is
  // not a zip archive.
  EXPECT_NE(Failure([&] { Fresh.Execute({A}); }), "");
  EXPECT_EQ(Fresh.XMLFormat(), tfDOCX);
}

TEST_F(XmlReportTest, HandEditedDocxPartsSplitTagsBookmarksAndRowsWithAttributes) {
  const String T = Template("template.docx", "hand.docx");
  const QByteArray Head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
  const QByteArray Body =
      // A tag Word split over runs with revision ids.
      "<w:p w:rsidR=\"00A1B2C3\"><w:r><w:t>Split &lt;&lt;A.Na</w:t></w:r><w:r w:rsidR=\"00D4E5F6\"><w:rPr><w:b/>"
      "</w:rPr><w:t>me&gt;&gt; end</w:t></w:r></w:p>"
      // The cursor bookmark between two runs, and a bookmarked word.
      "<w:p><w:r><w:t>Go</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/>"
      "<w:r><w:t>Back &lt;&lt;Title&gt;&gt;</w:t></w:r></w:p>"
      "<w:p><w:r><w:t xml:space=\"preserve\">A </w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"Mark\"/><w:r>"
      "<w:t>kept</w:t></w:r><w:bookmarkEnd w:id=\"1\"/><w:r><w:t xml:space=\"preserve\"> word</w:t></w:r></w:p>"
      // A table-row scan over rows written with attributes and row properties.
      "<w:p><w:r><w:t>&lt;&lt;scan(A);tblrow1(h)&gt;&gt;</w:t></w:r></w:p>"
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid>"
      "<w:tr w:rsidR=\"00AA0001\"><w:trPr><w:tblHeader/></w:trPr><w:tc><w:p><w:r><w:t>Qty</w:t></w:r></w:p></w:tc>"
      "</w:tr><w:tr w:rsidR=\"00AA0002\" w:rsidTr=\"00AA0003\"><w:trPr><w:trHeight w:val=\"300\"/></w:trPr><w:tc>"
      "<w:p><w:r><w:t>&lt;&lt;A.Qty&gt;&gt;</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
      "<w:p><w:r><w:t>&lt;&lt;endscan(A)&gt;&gt;</w:t></w:r></w:p>"
      "<w:sectPr/></w:body></w:document>";
  // Replaces the template's body with the hand-written parts below.
  PatchEntry(T, "word/document.xml", Head + Body);
  const String Out = Path("hand-out.docx");
  Run(T, Out);
  for (const auto& E : Entries(Out))
    if (E.first == "word/document.xml") {
      EXPECT_EQ(XmlError(E.second), "");
      // Bookmarks, including the one around a word, are removed from the output.
      EXPECT_TRUE(E.second.contains("<w:bookmarkStart") == false);
    }
  const QStringList Lines = ReaderLines(Out);
  // The tag split across two runs is joined and filled; the blanks around the value come out as
  // no-break spaces.
  EXPECT_TRUE(Lines.contains("P:Split\u00a0Anna & <Co>\u00a0end")) << Lines.join('\n').toStdString();
  EXPECT_TRUE(Lines.contains("P:GoBack Quarterly")) << Lines.join('\n').toStdString();
  EXPECT_TRUE(Lines.contains("P:A kept word")) << Lines.join('\n').toStdString();
  // tblrow1(h) keeps the one leading row once, and the row after it repeats per record: Qty 2, 1,
  // 3.
  EXPECT_EQ(Lines.filter(QRegularExpression("^T:")), (QStringList{"T:Qty", "T:2", "T:1", "T:3"}));
}

// ---- the language through the XML dialect -------------------------------------------------

TEST_F(XmlReportTest, LanguageThroughTheXmlDialect) {
  // Each case is one part: Format, template text with plain "<<" and ">>", and the expected result
  // or error text.
  const struct {
    TTemplateFormat Format;
    const char* Template;  // flat text: "<<" and ">>" are stored escaped by the run
    const char* Expected;
  } Cases[] = {
      {tfXML, "<<A.Name>>|<<A.Qty:0.00>>|<<A.#>>/<<A.##>>", "Anna &amp; &lt;Co&gt;|2.00|1/3"},
      {tfXML, "<<scan(A); sep(, )>><<A.Qty>><<endscan(A)>>", "2, 1, 3"},
      {tfXML, "<<scan(A); sep( & )>><<A.Qty>><<endscan(A)>>", "2 &amp; 1 &amp; 3"},
      {tfXML, "<<scan(A); newpar>><<A.Qty>><<endscan(A)>>", "2<text:line-break/>1<text:line-break/>3"},
      {tfDOCX, "<<scan(A); newpage>><<A.Qty>><<endscan(A)>>",
       "2</w:t><w:br w:type=\"page\"/><w:t xml:space=\"preserve\">1</w:t><w:br w:type=\"page\"/><w:t "
       "xml:space=\"preserve\">3"},
      {tfXML, "<<scan(A); newcol>><<A.Qty>><<endscan(A)>>", "213"},
      {tfXML, "<<scan(A)>><<iif(A.Qty>1)>>big<<elseiif>>small<<endiif>>,<<endscan(A)>>", "big,small,big,"},
      {tfXML, "<<if(A.Name=\"x\")>>yes<<elseif>>no<<endif>>", "no"},
      {tfXML, "<<if(A.Name=&quot;x&quot;)>>yes<<elseif>>no<<endif>>", "no"},
      {tfXML, "<<seplist(\"*|\", A.Qty, A.Price)>>", "2<text:line-break/>10.5"},
      {tfDOCX, "a\r\nb<<Nope>>c", "ab&lt;&lt;Nope&gt;&gt;c"},  // CR LF dropped; unknown tags stay
      {tfXML, "a\r\nb", "a\r\nb"},                               // the flat file's line breaks stay
      {tfXML, "<<=Sum[Q]>>", "Bad format of template file.\r\nCalculation error in database field \"Q\"."},
      {tfXML, "<<scan(A); calc(Qty)>><<endscan(A)>><<=Sum[A.QTY]>>", "6"},
      // Table-row scans: rows found by whole element names, attributes and all.
      {tfXML,
       "<<scan(A); tblrow1(h)>><table:table table:name=\"T\"><table:table-column/>"
       "<table:table-row><table:table-cell><text:p>H</text:p></table:table-cell></table:table-row>"
       "<table:table-row table:style-name=\"r\"><table:table-cell><text:p><<A.Qty>></text:p></table:table-cell>"
       "</table:table-row></table:table><<endscan(A)>>",
       "<table:table table:name=\"T\"><table:table-column/><table:table-row><table:table-cell><text:p>H</text:p>"
       "</table:table-cell></table:table-row><table:table-row table:style-name=\"r\"><table:table-cell><text:p>2"
       "</text:p></table:table-cell></table:table-row><table:table-row table:style-name=\"r\"><table:table-cell>"
       "<text:p>1</text:p></table:table-cell></table:table-row><table:table-row table:style-name=\"r\">"
       "<table:table-cell><text:p>3</text:p></table:table-cell></table:table-row></table:table>"},
      {tfDOCX,
       "<<scan(A)>><w:tbl><w:tr w:rsidR=\"1\"><w:trPr/><w:tc><<A.Qty>></w:tc></w:tr></w:tbl><<endscan(A)>>",
       "<w:tbl><w:tr w:rsidR=\"1\"><w:trPr/><w:tc>2</w:tc></w:tr></w:tbl><w:tbl><w:tr w:rsidR=\"1\"><w:trPr/>"
       "<w:tc>1</w:tc></w:tr></w:tbl><w:tbl><w:tr w:rsidR=\"1\"><w:trPr/><w:tc>3</w:tc></w:tr></w:tbl>"},
      {tfDOCX, "<<scan(A);tblrow1(1)>><w:tbl><w:trPr/><w:tc>x</w:tc></w:tbl><<endscan(A)>>",
       "Bad format of template file.\r\nIncorrect tag \"<w:tr>\"."},
      // Pictures cannot be stored in a flat file; a field that looks like markup is text.
      {tfXML, "<<barcode(\"123\"):type=Code128B>>",
       "Error during creating of report.<text:line-break/>Unknown template type."},
      {tfXML, "<<next(A)>><<next(A)>><<A.Note>>", "&lt;w:r&gt;&lt;w:drawing&gt;&lt;wp:inline&gt;x"},
      {tfXML, "<<inserttable(A); id(x)>>",
       "Bad format of template file.\r\nTag \"inserttable(A)\" is not supproted in this template format."},
  };
  // Among the cases: A.# and A.## give 1 and 3, the first record after First and the three
  // records. iif over Qty 2, 1, 3 gives big, small, big. calc(Qty) followed by Sum[A.QTY] gives 2
  // + 1 + 3 = 6, the field name matched regardless of case. In the flat dialect newcol leaves no
  // break, hence "213".
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Template);
    // Every case starts from the first record.
    A->First();
    String Got;
    const String Err = Failure([&] { Got = Part(C.Format, QString::fromLatin1(C.Template)); });
    // Error messages carry a tail starting at "\r\nPart"; only the text before it is compared, and
    // on success the output itself is compared.
    EXPECT_EQ(Err.isEmpty() ? Got : Err.section("\r\nPart", 0, 0), QString::fromLatin1(C.Expected));
  }
}

TEST_F(XmlReportTest, InsertedFilesEscapedOrByteForByte) {
  const QByteArray Utf8 = "<text:span>\xC5\x99\xC3\xAD \x81?</text:span>";  // 0x81 is no cp1252 character
  WriteAll(Path("piece.xml"), Utf8);
  WriteAll(Path("piece.txt"), "a & b\r\nc");
  // One flat part holding both insert tags, separated by "|".
  const String Got = Part(tfXML, "<<insertxmlfile(piece.xml)>>|<<insertfile(piece.txt)>>");
  // insertxmlfile puts the bytes in unescaped and undecoded, 0x81 included, followed by CR LF.
  // insertfile escapes "&" and turns each line end into a line-break element, with one more after
  // the last line.
  EXPECT_EQ(Got.toStdString(), (QString::fromLatin1(Utf8) + "\r\n|a &amp; b<text:line-break/>c<text:line-break/>").toStdString());
}

// ---- amounts in words ---------------------------------------------------------------

// "numtotext" through both engines: the DOCX engine's part and the RTF
// engine's text template, over one record whose Name and Price the case sets.
class XmlReportWords : public XmlReportTest {
protected:
  // Adds the RTF engine in text mode next to R; its save event below takes the output and empties
  // it.
  void SetUp() override {
    XmlReportTest::SetUp();
    Rtf = new RTFReport2::TRTFReport2(&Owner);
    Rtf->ActionAfter = aaNone;
    Rtf->TemplateFormat = RTFReport2::tfText;
    Rtf->OutputFile = Path("words.txt");
  }

  // Overwrites the first record's Name and Price and leaves A on that record, so a one-record tag
  // reads the held values.
  void Hold(const String& Name, double Price) {
    A->First();
    A->Edit();
    A->FieldByName("Name")->SetAsString(Name);
    A->FieldByName("Price")->SetAsFloat(Price);
    A->Post();
    A->First();
  }

  // The tag's value from each engine, given the default numeric format of both.
  std::pair<String, String> Words(const String& Tag, const String& NumericFormat = String()) {
    // Both engines get the same default numeric format. The tag is encoded to UTF-8 and widened
    // one byte per character for the DOCX part; the result is narrowed back and decoded, so
    // non-ASCII words compare as text.
    R->DefaultNumericFormat = NumericFormat;
    Rtf->DefaultNumericFormat = NumericFormat;
    // the DOCX part holds its text as UTF-8 bytes, one a character
    const String Docx = QString::fromUtf8(Part(tfDOCX, QString::fromLatin1(("<<" + Tag + ">>").toUtf8())).toLatin1());
    String Text;
    // The C++ literal gives two backslashes on each side, the delimiters this RTF text template
    // uses around a tag.
    Rtf->OnGetTemplateStr = [&](TObject*, String& T) { T = "\\\\" + Tag + "\\\\"; };
    Rtf->OnModifyBeforeSave = [&](TObject*, String& Content) {
      // Takes the output and empties it before saving.
      Text = Content;
      Content.clear();
    };
    Rtf->Execute({A});
    return {Docx, Text};
  }

  RTFReport2::TRTFReport2* Rtf = nullptr;
};

// A number field's value is worded as the amount it holds by both engines,
// in locales of either decimal separator.
TEST_F(XmlReportWords, AFieldsValueIsWordedByBothEngines) {
  const struct {
    const char* Locale;
    double Price;
    const char* NumericFormat;
    const char* Expected;
  } Cases[] = {
      {"en_US", 1234.5, "", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"de_DE", 1234.5, "", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"cs_CZ", 1234.5, "", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"fr_FR", 1234.5, "", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"de_DE", -12.5, "0.00", "minus Twelve EUR Fifty Cent"},
      {"cs_CZ", 0.1, "0.00", "Zero EUR Ten Cent"},
      {"fr_FR", 2000000, "0", "Two Million EUR"},
      // grouped as the format writes it
      {"en_US", 1234.5, "#,##0.00", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"de_DE", -1234.5, "#,##0.00", "minus One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"cs_CZ", 1234567.5, "#,##0.00", "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven EUR Fifty Cent"},
      {"fr_FR", 1234.5, "#,##0.00", "One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
  };
  // The same amount must be worded alike under four locales, with and without a grouping format.
  // -12.5 gets a leading "minus", 0.1 under 0.00 becomes Zero EUR Ten Cent, and 2000000 under "0"
  // has no cents.
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + std::to_string(C.Price));
    TUserLocale Locale(C.Locale);
    // Set reports whether the locale could be switched to; an uninstalled locale stops the test
    // with a message naming it.
    ASSERT_TRUE(Locale.Set()) << "the locale " << C.Locale << " is not installed";
    Hold("x", C.Price);
    const auto [Docx, Rtf_] = Words("numtotext(A.Price):EUR;Cent;EN", QString::fromLatin1(C.NumericFormat));
    EXPECT_EQ(Docx, QString::fromLatin1(C.Expected));
    EXPECT_EQ(Rtf_, QString::fromLatin1(C.Expected));
  }
  // Czech words, the language of an empty third part
  TUserLocale Czech("cs_CZ");
  // 2001201 worded with the long Czech form under the cs_CZ locale, by both engines.
  Hold("x", 2001201);
  const String Czk = QString::fromUtf8("dva milióny jeden tisíc dvě stě jedna korun českých");
  const auto [Docx, Rtf_] = Words("numtotext(A.Price):long");
  EXPECT_EQ(Docx.toStdString(), Czk.toStdString());
  EXPECT_EQ(Rtf_.toStdString(), Czk.toStdString());
}

// A number text is read as the locale writes numbers, by one reader for both
// engines: grouped in threes by the locale's thousand separator (or a blank),
// with the locale's currency symbol; a text in another notation is marked as
// no number, never worded as another amount ("12.50" under de_DE is no 1250).
TEST_F(XmlReportWords, NumberTextsAreReadAsTheLocaleWritesThem) {
  const char* const Amount = "One Thousand Two Hundred Thirty Four EUR Fifty Cent";
  const char* const Twelve = "Twelve EUR Fifty Cent";
  const struct {
    const char* Locale;
    const char* Text;
    const char* Expected;  // nullptr: marked as no number, "?" + text + "?"
  } Cases[] = {
      {"en_US", "12.50", Twelve},
      {"en_US", "1,234.50", Amount},
      {"en_US", "1 234.50", Amount},
      {"en_US", "-1,234.50", "minus One Thousand Two Hundred Thirty Four EUR Fifty Cent"},
      {"en_US", "$1,234.50", Amount},
      {"en_US", "1,500", "One Thousand Five Hundred EUR"},
      {"en_US", "1,5", nullptr},
      {"en_US", "12,50", nullptr},
      {"en_US", "12 50", nullptr},
      {"en_US", "1,2345.5", nullptr},
      {"de_DE", "12,50", Twelve},
      {"de_DE", "1.234,50", Amount},
      {"de_DE", "1 234,50", Amount},
      {"de_DE", "1.234,50 \u20AC", Amount},
      {"de_DE", " -12,50 ", "minus Twelve EUR Fifty Cent"},
      {"de_DE", "12.50", nullptr},
      {"de_DE", "1.10", nullptr},
      {"de_DE", "1.5", nullptr},
      {"de_DE", "0.025", nullptr},
      {"de_DE", "$12.50", nullptr},
      {"cs_CZ", "12,50", Twelve},
      {"cs_CZ", "1 234,50", Amount},
      {"cs_CZ", "1\u00A0234,50", Amount},
      {"cs_CZ", "1 234,50 K\u010D", Amount},
      {"cs_CZ", "12 50", nullptr},
      {"cs_CZ", "1.234,50", nullptr},
      {"cs_CZ", "12.50", nullptr},
      {"fr_FR", "1\u202F234,50", Amount},
      {"fr_FR", "1 234,50", Amount},
      {"fr_FR", "12,50", Twelve},
      {"fr_FR", "12.50", nullptr},
      {"fr_FR", "1 2345,5", nullptr},
      // beyond the words' range
      {"en_US", "1e16", nullptr},
      {"de_DE", "1.000.000.000.000.000", nullptr},
  };
  // Groups must have three digits and use the locale's separator or a blank: "1,2345.5" and "12
  // 50" are refused. Under de_DE "." groups, so "1.10" and "12.50" are malformed groups, not
  // decimals. 1e16 and a quintillion lie beyond the words' range.
  for (const auto& C : Cases) {
    const String Text = QString::fromUtf8(C.Text);
    SCOPED_TRACE(std::string(C.Locale) + " [" + C.Text + "]");
    TUserLocale Locale(C.Locale);
    ASSERT_TRUE(Locale.Set()) << "the locale " << C.Locale << " is not installed";
    // nullptr means the text comes back wrapped in question marks, marked as no number.
    const String Expected = C.Expected ? QString::fromUtf8(C.Expected) : "?" + Text + "?";
    // The number text goes into the Name field; Price 0 is not read by these tags.
    Hold(Text, 0);
    const auto [Docx, Rtf_] = Words("numtotext(A.Name):EUR;Cent;EN");
    EXPECT_EQ(Docx.toStdString(), Expected.toStdString());
    EXPECT_EQ(Rtf_.toStdString(), Expected.toStdString());
    // the same text written in the template
    const auto [DocxQuoted, RtfQuoted] = Words("numtotext(\"" + Text + "\"):EUR;Cent;EN");
    EXPECT_EQ(DocxQuoted.toStdString(), Expected.toStdString());
    EXPECT_EQ(RtfQuoted.toStdString(), Expected.toStdString());
  }
  // No text, or blanks alone, give no words in either engine.
  for (const char* Blank : {"", "   "}) {
    Hold(QString::fromLatin1(Blank), 0);
    // No text and blanks only both give an empty value from each engine.
    EXPECT_EQ(Words("numtotext(A.Name):EUR;Cent;EN"), std::make_pair(String(), String())) << "[" << Blank << "]";
  }
}

// ---- failures leave the output as it was -----------------------------------------------------

TEST_F(XmlReportTest, DamagedTemplatesAndUnwritableOutputsLeaveTheOldOutput) {
  // The untouched fixture bytes, used both for the cases and for the template-as-output check
  // below.
  const QByteArray Good = ReadAll(Fixture("template.docx"));
  QByteArray Crc = Good;
  {
    // Flip a byte inside the compressed data of the styles part (not a processed part).
    const int At = Crc.indexOf("word/styles.xml");
    ASSERT_GT(At, 0);
    Crc[At + 40] = char(Crc[At + 40] ^ 0x55);
  }
  const struct {
    const char* Name;
    QByteArray Template;
    const char* Output;  // relative to the test folder
    const char* Message;
  } Cases[] = {
      {"not a zip", "just text", "out.docx", "Not a zip archive"},
      {"truncated", Good.left(Good.size() / 2), "out.docx", "zip"},
      {"crc error", Crc, "out.docx", "styles.xml"},
      {"missing folder", Good, "nofolder/out.docx", "Error during saving file"},
      {"folder in the output's place", Good, "isdir.docx", "Error during saving file"},
  };
  // A folder where the output should go makes the final save fail.
  ASSERT_TRUE(QDir(Dir.path()).mkdir("isdir.docx"));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String T = Path("bad.docx");
    WriteAll(T, C.Template);
    const String Out = Path(C.Output);
    // out.docx is rewritten before each case, and whatever path a case writes to, it must keep
    // "old output".
    WriteAll(Path("out.docx"), "old output");
    // The listing taken before the run; after a failure it must be identical.
    const String Before = FilesIn(Dir.path());
    const String Msg = Failure([&] { Run(T, Out); });
    EXPECT_TRUE(Msg.contains(QLatin1String(C.Message), Qt::CaseInsensitive)) << Msg.toStdString();
    EXPECT_EQ(ReadAll(Path("out.docx")), "old output");
    EXPECT_EQ(FilesIn(Dir.path()), Before) << "no temporary file left";
  }
  // The template itself as output, and a missing template.
  const String T = Template("template.docx", "same.docx");
  // Output equal to the template is refused, and the template keeps its bytes.
  EXPECT_TRUE(Failure([&] { Run(T, T); }).contains("cannot be the template file"));
  EXPECT_EQ(ReadAll(T), Good);
  // A missing template gives this exact message and creates no output.
  EXPECT_EQ(Failure([&] { Run(Path("none.docx"), Path("o.docx")); }),
            QStringLiteral("Cannot open file \"%1\".\r\nFile not exist (probably).").arg(Path("none.docx")));
  EXPECT_FALSE(QFile::exists(Path("o.docx")));
}

// An output written over a file takes the file's permission bits, never its
// set-user-ID or set-group-ID bit; on a file system that keeps no modes the
// output is written all the same.
TEST_F(XmlReportTest, OutputsTakeOnlyThePermissionBitsOfTheFileTheyReplace) {
  WriteAll(Path("flat.xml"), "<doc><<A.Qty>></doc>");
  const struct {
    const char* Name;
    String Template;
    const char* Output;
  } Cases[] = {{"package", Template("template.docx", "t.docx"), "out.docx"},
               {"flat file", Path("flat.xml"), "out.xml"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Out = Path(C.Output);
    WriteAll(Out, "old output");
    // 06755 adds set-user-ID (04000) and set-group-ID (02000) to 0755; the replacement must come
    // out as plain 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(Out).constData(), 06755), 0);
    EXPECT_EQ(Failure([&] { Run(C.Template, Out); }), "");
    struct stat St;
    ASSERT_EQ(::stat(QFile::encodeName(Out).constData(), &St), 0);
    EXPECT_EQ(St.st_mode & 07777, 0755u);

    WriteAll(Out, "old output");
    const String Before = FilesIn(Dir.path());
    // While Refuse exists, chmod calls under the folder fail. The run must still succeed and
    // replace the file.
    TFailingFileCalls Refuse(Dir.path(), fcChmod);
    EXPECT_EQ(Failure([&] { Run(C.Template, Out); }), "");
    // At least one chmod was tried and refused.
    EXPECT_GE(Refuse.Refused(), 1);
    EXPECT_NE(ReadAll(Out), "old output");
    EXPECT_EQ(FilesIn(Dir.path()), Before) << "no temporary file left";
  }
}

TEST_F(XmlReportTest, SaveErrorAsksToTryAgain) {
  const String T = Template("template.docx", "t.docx");
  const String Out = Path("busy.docx");
  // A folder in the output's place makes the first save attempt fail.
  ASSERT_TRUE(QDir(Dir.path()).mkdir("busy.docx"));
  R->ShowSaveErrorDialog = true;
  // From here, dialogs are answered by the script instead of a user.
  DialogRunner().BeginScript();
  // Yes after the folder went away: the second attempt writes the output.
  String Question;
  // Collects the dialog's label text with every U+2060 removed, so the file name can be matched.
  // It then removes the folder so the retry can write, and answers Yes.
  DialogRunner().Answer([&](TComponent* C) {
    if (auto* F = dynamic_cast<TvDlgForm*>(C))
      for (auto* L : F->DlgLabels) Question += String(L->Caption()).remove(QChar(0x2060));
    QDir(Dir.path()).rmdir("busy.docx");
    return int(mrYes);
  });
  EXPECT_EQ(Failure([&] { Run(T, Out); }), "");
  EXPECT_TRUE(QFileInfo(Out).isFile());
  // Exactly one dialog was shown.
  EXPECT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_TRUE(Question.contains("busy.docx") && Question.contains("Try again?")) << Question.toStdString();
  // No ends the run silently; the flat file keeps its old text.
  WriteAll(Path("flat.xml"), "<doc><<A.Qty>></doc>");
  QDir(Dir.path()).mkdir("flatout.xml");
  // Answering No ends the run through EAbort, which Failure reports as "silent abort".
  DialogRunner().Answer(int(mrNo));
  EXPECT_EQ(Failure([&] { Run(Path("flat.xml"), Path("flatout.xml")); }), "silent abort");
  EXPECT_TRUE(QFileInfo(Path("flatout.xml")).isDir());
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  // Without the dialog: error -1 with the saving message.
  R->ShowSaveErrorDialog = false;
  // With the dialog switched off, the same failure surfaces as an exception message.
  const String Msg = Failure([&] { Run(Path("flat.xml"), Path("flatout.xml")); });
  EXPECT_TRUE(Msg.startsWith("Error during creating of report.\r\nError during saving file")) << Msg.toStdString();
}

TEST_F(XmlReportTest, AbortAndASecondExecuteLeaveNoOutput) {
  const String T = Template("template.docx", "t.docx");
  WriteAll(Path("out.docx"), "old");
  // Aborts at record 2, partway through the scan; the old output must survive.
  R->OnReportProcess = [](TObject*, int RecNbr, bool& Abort) { Abort = RecNbr == 2; };
  EXPECT_EQ(Failure([&] { Run(T, Path("out.docx")); }), "Action aborted.");
  EXPECT_EQ(ReadAll(Path("out.docx")), "old");
  String Nested;
  // Tries a nested Execute at record 1, once only thanks to the Nested check. The outer run still
  // completes its output.
  R->OnReportProcess = [&](TObject*, int RecNbr, bool&) {
    if (RecNbr == 1 && Nested.isEmpty()) Nested = Failure([&] { R->Execute({A}); });
  };
  Run(T, Path("out.docx"));
  EXPECT_TRUE(Nested.contains("already being created")) << Nested.toStdString();
  // Only the output and the template remain; no temporary file from the aborted or nested runs.
  EXPECT_EQ(FilesIn(Dir.path()), "out.docx t.docx");
  // 27 datasets are refused outright.
  std::vector<TDataSet*> Many(27, A);
  EXPECT_EQ(Failure([&] { R->Execute(Many); }), "Too many datasets.");
}

TEST_F(XmlReportTest, CraftedEntriesAreCarriedNeverWrittenOutside) {
  // Names a careless extractor would write outside its folder; the engine only
  // rewrites its parts inside the package.
  const String T = Path("crafted.docx");
  {
    int Err = 0;
    zip_t* Z = zip_open(QFile::encodeName(T).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Err);
    ASSERT_NE(Z, nullptr);
    // One part holding a <<Title>> tag, escaped as a word processor stores it.
    static const char Doc[] = "<w:document xmlns:w=\"urn:w\"><w:t>&lt;&lt;Title&gt;&gt;</w:t></w:document>";
    static const char Evil[] = "evil";
    for (const char* Name : {"word/document.xml", "../evil.xml", "/abs.xml", "word/link.xml"}) {
      const bool IsDoc = qstrcmp(Name, "word/document.xml") == 0;
      zip_source_t* S = zip_source_buffer(Z, IsDoc ? Doc : Evil, IsDoc ? sizeof Doc - 1 : 4, 0);
      // These names are ASCII, so no encoding flag is given.
      const zip_int64_t I = zip_file_add(Z, Name, S, 0);
      ASSERT_GE(I, 0) << Name;
      // Marks word/link.xml as a symbolic-link entry through its Unix mode bits.
      if (qstrcmp(Name, "word/link.xml") == 0)
        zip_file_set_external_attributes(Z, zip_uint64_t(I), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
    }
    ASSERT_EQ(zip_close(Z), 0);
  }
  QDir(Dir.path()).mkdir("sub");
  // Output goes into "sub", so any file written by entry name would show up in the listing below.
  Run(T, Path("sub/out.docx"));
  // Only the template, the folder and the output exist afterwards.
  EXPECT_EQ(FilesIn(Dir.path()), "crafted.docx sub sub/out.docx");
  EXPECT_FALSE(QFile::exists("/abs.xml"));
  const auto E = Entries(Path("sub/out.docx"));
  // All four entries are carried into the output package, the crafted ones included.
  ASSERT_EQ(E.size(), 4u);
  EXPECT_TRUE(E[0].second.contains("Quarterly"));
  // "../evil.xml" is carried with its bytes unchanged.
  EXPECT_EQ(E[1].second, "evil");
}

// ---- what happens with the written document -------------------------------------------------

TEST_F(XmlReportTest, ShowAndPrintGoThroughTheShell) {
  QStringList Opened, Started;
  // Each Set call returns the previous handler. The new handlers capture Opened and Started by
  // reference, so the old ones are restored at the end, while those lists still exist.
  auto OldOpen = SetShellOpenHandler([&](const QUrl& U) {
    Opened << U.toLocalFile();
    return true;
  });
  auto OldStart = SetShellStartHandler([&](const String& P, const QStringList& Args) {
    Started << P;
    return true;
  });
  const String T = Template("template.odt", "t.odt");
  R->ActionAfter = aaShow;
  Run(T, Path("shown.odt"));
  EXPECT_EQ(Opened, QStringList{Path("shown.odt")});

  // The spooler cannot render ODT: printing offers to open the document instead.
  R->ActionAfter = aaPrint;
  DialogRunner().BeginScript();
  DialogRunner().Answer(int(mrYes));
  Run(T, Path("printed.odt"));
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_TRUE(Started.isEmpty());
  EXPECT_EQ(Opened.last(), Path("printed.odt"));

  // A printer named by the template that does not exist: error 6, the default kept.
  const String Default = GetDefaultPrinterName();
  // A flat template naming a printer that does not exist.
  WriteAll(Path("flat.xml"), "<doc><<info(SetPrinterName=No Such Printer)>><<A.Qty>></doc>");
  A->First();
  EXPECT_EQ(Failure([&] { Run(Path("flat.xml"), Path("flat-out.xml")); }),
            "Bad format of template file.\r\nPrinter \"No Such Printer\" not found.");
  EXPECT_EQ(GetDefaultPrinterName(), Default);
  // The run reports the printer error, yet the flat output is still written with the filled value.
  EXPECT_EQ(ReadAll(Path("flat-out.xml")), "<doc>2</doc>");
  SetShellOpenHandler(OldOpen);
  SetShellStartHandler(OldStart);
}

TEST_F(XmlReportTest, UnknownFormatCopiesTheTemplateUnfilled) {
  const String T = Template("template.docx", "t.zip");
  // A report with no owner, so it lives only in this scope.
  TvXMLReport Fresh(nullptr);
  Fresh.ActionAfter = aaNone;
  Fresh.ReportFile = T;
  Fresh.OutputFile = Path("copy.zip");
  Fresh.Execute({A});
  // ".zip" matches no known format, and the output is a byte copy of the template.
  EXPECT_EQ(Fresh.XMLFormat(), tfAutoDetect);
  EXPECT_EQ(ReadAll(Path("copy.zip")), ReadAll(T));
}

// ---- robustness ---------------------------------------------------------------------------

// Parts of the fixtures, mutated: a document or a clear error, never a crash or a hang.
TEST(XmlReportRandom, MutatedParts) {
  QByteArray Seeds[3];
  Seeds[0] = EntryOf(Fixture("template.docx"), "word/document.xml");
  Seeds[1] = EntryOf(Fixture("template.odt"), "content.xml");
  // A hand-made seed with a split tag, stray bookmarks and unbalanced table elements.
  Seeds[2] = "<w:p><w:pPr/><w:r><w:t>&lt;&lt;A.Na</w:t></w:r><w:bookmarkStart w:id=\"0\"/><w:bookmarkEnd/>"
             "<w:r><w:t>me&gt;&gt;</w:t></w:r></w:p></w:tbl><w:tbl><w:tblPr/><w:tblGrid/></w:tbl>"
             "<table:table><table:table-columns></table:table-columns></table:table><table:table>";
  std::mt19937 Rng(randominput::Seed(47));
  for (int I = 0, N = randominput::Iterations(600); I < N; ++I) {
    QByteArray In = randominput::Mutate(Rng, Seeds[I % 3]);
    // A first byte cycling through 0 to 3 is put before the mutated seed.
    In.prepend(char(I % 4));
    // The input is dumped before the call that might fail on it.
    randominput::Dump(In);
    // Passing means the part was processed without a crash or a hang.
    FuzzXmlPart(reinterpret_cast<const uint8_t*>(In.constData()), size_t(In.size()));
  }
}

// Damaged packages: an output or an error, and never a temporary file left behind.
TEST(XmlReportRandom, MutatedPackages) {
  QTemporaryDir Dir;
  const QByteArray Good = ReadAll(Fixture("template.odt"));  // small: the mutations reach every part
  TMemDataSet A(nullptr);
  A.FieldDefs()->Add("Name", ftWideString, 20);
  A.FieldDefs()->Add("Qty", ftInteger);
  A.FieldDefs()->Add("Note", ftMemo);
  A.CreateDataSet();
  A.AppendRecord({"x", 1, "n"});
  TvXMLReport R(nullptr);
  R.ActionAfter = aaNone;
  R.ReportFile = Dir.filePath("t.odt");
  R.OutputFile = Dir.filePath("out.odt");
  std::mt19937 Rng(randominput::Seed(48));
  for (int I = 0, N = randominput::Iterations(60); I < N; ++I) {
    const QByteArray In = randominput::Mutate(Rng, Good);
    randominput::Dump(In);
    WriteAll(R.ReportFile, In);
    // The old output is removed so its presence reflects this run alone.
    QFile::remove(R.OutputFile);
    const String Msg = Failure([&] { R.Execute({&A}); });
    if (Msg.isEmpty()) {
      EXPECT_TRUE(QFileInfo(R.OutputFile).isFile());
    } else {
      // A failed run leaves no output file.
      EXPECT_FALSE(QFile::exists(R.OutputFile)) << Msg.toStdString();
    }
    // Success leaves exactly the output and the template; failure only the template.
    EXPECT_EQ(FilesIn(Dir.path()), Msg.isEmpty() ? "out.odt t.odt" : "t.odt") << Msg.toStdString();
  }
}

// ---- pictures in packages -------------------------------------------------------------------

QByteArray ImageFile(const char* Format, int W, int H) { return ReportImageBytes(Format, W, H, Qt::blue); }

// What check_package.py says of a package: "ok" or its problems, then the sizes of
// the pictures as the readers see them.
QStringList PackageCheck(const QString& Package) {
  // Runs check_package.py under python3; a timeout or nonzero exit becomes one "check failed:"
  // line, so the expectations fail visibly.
  QProcess P;
  P.start(QStringLiteral("/usr/bin/python3"), {Fixture("check_package.py"), Package});
  if (!P.waitForFinished(60000) || P.exitCode() != 0)
    return {QStringLiteral("check failed: ") + QString::fromUtf8(P.readAllStandardError())};
  return QString::fromUtf8(P.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The head declares both the w and the r namespaces; the tail's r:id attribute needs r.
const QByteArray DocxHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
const QByteArray DocxTail = "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId9\"/></w:sectPr></w:body></w:document>";

// Wraps Text in one paragraph with one run; Text must already be XML-escaped.
QByteArray Para(const char* Text) { return QByteArray("<w:p><w:r><w:t>") + Text + "</w:t></w:r></w:p>"; }

// Totals of calculated variables as a Czech user gets them (the locale's format
// settings and the C library's locale): every value added whole, not only its
// part before the decimal comma, also a value the document shows in exponent form.
TEST_F(XmlReportTest, TotalsInACommaLocaleAddWholeValues) {
  TUserLocale Czech("cs_CZ");
  ASSERT_TRUE(Czech.Set()) << "the locale cs_CZ.UTF-8 is not installed";
  // calc names Price and two computed variables: Line is Qty * Price per record, and Big is Qty *
  // 1E20.
  const char* const Totals =
      "&lt;&lt;scan(A); calc(Price, Line=A.Qty*A.Price, Big=A.Qty*1E20)&gt;&gt;&lt;&lt;endscan(A)&gt;&gt;"
      "Sum &lt;&lt;=Sum[A.PRICE]:0.00&gt;&gt; avg &lt;&lt;=Avg[A.PRICE]:0.00&gt;&gt; "
      "min &lt;&lt;=Min[A.PRICE]:0.00&gt;&gt; lines &lt;&lt;=Sum[Line]:#,##0.00&gt;&gt;";
  const char* const Big = "big &lt;&lt;=Sum[Big]:0.00E+00&gt;&gt;";
  struct Case { const char* Name; const char* Big; };
  // With ConvertScientificFormat on, the DOCX writes the exponent as "x 10" with a raised 20,
  // which the reader prints as "1020"; the ODT keeps E+20.
  const Case Cases[] = {{"t.docx", "P:big 6,00 x 1020"}, {"t.odt", "P:big 6,00E+20"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const bool Docx = QByteArray(C.Name).endsWith("docx");
    const String T = Template(Docx ? "template.docx" : "template.odt", C.Name);
    if (Docx) {
      PatchEntry(T, "word/document.xml", DocxHead + Para(Totals) + Para(Big) + DocxTail);
    } else {
      QByteArray Content = EntryOf(T, "content.xml");
      // Adding 13 skips "<office:text>". A missing tag gives -1 + 13 = 12, which the check below
      // catches.
      const qsizetype From = Content.indexOf("<office:text>") + 13, To = Content.indexOf("</office:text>");
      ASSERT_TRUE(From > 13 && To > From);
      Content.replace(From, To - From, QByteArray("<text:p>") + Totals + "</text:p><text:p>" + Big + "</text:p>");
      PatchEntry(T, "content.xml", Content);
    }
    R->ConvertScientificFormat = true;  // DOCX only
    const String Out = Path(Docx ? "totals.docx" : "totals.odt");
    Run(T, Out);
    const QStringList Body = ReaderLines(Out).filter(QRegularExpression(QStringLiteral("^P:")));
    EXPECT_EQ(Body.join(u'\n'), QStringLiteral("P:Sum 17,75 avg 5,92 min 0,25 lines 42,25\n") + QString::fromUtf8(C.Big))
        << Body.join(u'\n').toStdString();
    Keep(Out);
  }
}

class XmlReportPictures : public XmlReportTest {
protected:
  void SetUp() override {
    XmlReportTest::SetUp();
    // Pictures at known pixel sizes, so the expected sizes can be worked out.
    WriteAll(Path("wide.png"), ImageFile("PNG", 200, 100));
    WriteAll(Path("photo.jpg"), ImageFile("JPG", 40, 30));
    WriteAll(Path("old.bmp"), ImageFile("BMP", 20, 10));
    // A 1 x 1 GIF.
    WriteAll(Path("dot.gif"), QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00"
                                         "\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                         35));
    // Variables naming the picture files, which picture(Png) and the other tags look up.
    for (const char* V : {"Png=wide.png", "Jpg=photo.jpg", "Bmp=old.bmp", "Gif=dot.gif"}) R->Variables()->Add(V);
  }
};

TEST_F(XmlReportPictures, DocxPicturesSizedStoredAndListedOnce) {
  const String T = Template("template.docx", "pict.docx");
  PatchEntry(T, "word/document.xml",
             DocxHead + Para("&lt;&lt;picture(Png):w=100&gt;&gt;") + Para("a&lt;&lt;picture(Png)&gt;&gt;b") +
                 Para("&lt;&lt;picture(Jpg)&gt;&gt;") + Para("&lt;&lt;picture(Bmp)&gt;&gt;") +
                 Para("&lt;&lt;picture(Gif)&gt;&gt;") + Para("&lt;&lt;barcode(\"12345\"):type=Code128B&gt;&gt;") +
                 DocxTail);
  // The header gets a picture too, which needs a relationship list of its own.
  PatchEntry(T, "word/header1.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
                 Para("&lt;&lt;picture(Png):w=50&gt;&gt;") + "</w:hdr>");
  // Comma decimal separator, so the sizes written must not depend on it.
  FormatSettings.DecimalSeparator = ',';
  const String Out = Path("pict-out.docx");
  Run(T, Out);
  std::map<String, QByteArray> E;
  for (const auto& [Name, Bytes] : Entries(Out)) {
    E[Name] = Bytes;
    if (Name.endsWith(".xml") || Name.endsWith(".rels")) {
      EXPECT_EQ(XmlError(Bytes), "") << Name.toStdString();
    }
  }
  // Body pictures first (the part comes first in the package), then the header's.
  for (const char* N : {"word/media/image000001.png", "word/media/image000002.png", "word/media/image000003.jpg",
                        "word/media/image000004.png", "word/media/image000005.png", "word/media/image000006.png",
                        "word/media/image000007.png"})
    EXPECT_EQ(E.count(N), 1u) << N;
  // Seven pictures in order: body Png twice, Jpg, Bmp, Gif and the barcode, then the header's Png.
  // So 000004 is the BMP and 000005 the GIF, both stored as PNG.
  EXPECT_TRUE(E["word/media/image000004.png"].startsWith("\x89PNG")) << "BMP stored as PNG";
  EXPECT_TRUE(E["word/media/image000003.jpg"].startsWith("\xFF\xD8")) << "JPEG kept";
  // The header's picture is the seventh, and its id goes into the header's own relationship list.
  EXPECT_TRUE(E["word/_rels/header1.xml.rels"].contains("Id=\"xRepId000007\"")) << "a list made for the header";
  EXPECT_TRUE(E["word/_rels/document.xml.rels"].contains("Target=\"media/image000006.png\""));
  const QStringList Check = PackageCheck(Out);
  ASSERT_FALSE(Check.isEmpty());
  // At 9525 EMU a pixel (914400 / 96): 100 x 50 px gives 952500 x 476250, 200 x 100 gives 1905000
  // x 952500, and 1 x 1 gives 9525 x 9525.
  EXPECT_EQ(Check[0], "ok") << Check.join('\n').toStdString();
  // python-docx's inline shapes of the body, in EMU: 200 x 100 pixels limited to
  // 100 pixels wide, then its natural size, 40 x 30, 20 x 10, 1 x 1.
  EXPECT_EQ(Check.mid(1, 5), (QStringList{"952500 476250", "1905000 952500", "381000 285750", "190500 95250",
                                          "9525 9525"}));
  // The picture sits between "a" and "b", so the reader's text for that paragraph is "ab".
  EXPECT_EQ(ReaderLines(Out).filter("P:a").value(0), "P:ab");
  Keep(Out);
}

// A size in pixels is one size in both engines: 96 pixels an inch, so the RTF
// engine's picture is as large as the one python-docx measures in the DOCX.
TEST_F(XmlReportPictures, PixelsHaveOneSizeInBothEngines) {
  // Width limit, height limit, an enlarged width, and no option at all.
  const char* Options[] = {"w=100", "h=30", "w=300;enlarge", ""};
  const String T = Template("template.docx", "sizes.docx");
  QByteArray Body;
  // With an empty option the tag gets no colon.
  for (const char* O : Options)
    Body += Para((QByteArray("&lt;&lt;picture(Png)") + (*O ? ":" : "") + O + "&gt;&gt;").constData());
  PatchEntry(T, "word/document.xml", DocxHead + Body + DocxTail);
  Run(T, Path("sizes-out.docx"));
  const QStringList Check = PackageCheck(Path("sizes-out.docx"));
  // "ok" followed by the four sizes.
  ASSERT_EQ(Check.size(), 5) << Check.join('\n').toStdString();
  RTFReport2::TRTFReport2 Rtf(&Owner);
  Rtf.ActionAfter = aaNone;
  Rtf.Variables()->Assign(R->Variables());
  QByteArray Template = "{\\rtf1\\ansi ";
  // In the C++ literals, "\\\\" gives two backslashes; insertinrtf is joined to the size option by
  // ";".
  for (const char* O : Options) Template += QByteArray("\\\\picture(Png):insertinrtf") + (*O ? ";" : "") + O + "\\\\\\par ";
  WriteAll(Path("sizes.rtf"), Template + "}");
  Rtf.ReportFile = Path("sizes.rtf");
  Rtf.OutputFile = Path("sizes-out.rtf");
  Rtf.Execute({A});
  const String Out = String::fromLatin1(ReadAll(Path("sizes-out.rtf")));
  // Matches each \picwgoal with its \pichgoal, in picture order.
  QRegularExpressionMatchIterator It =
      QRegularExpression(QStringLiteral("\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)")).globalMatch(Out);
  for (int I = 0; I < 4; ++I) {
    ASSERT_TRUE(It.hasNext()) << Out.left(300).toStdString();
    const QRegularExpressionMatch M = It.next();
    // EMU (914400 an inch) as twips (1440 an inch).
    const QStringList Emu = Check[I + 1].split(' ');
    // 952500 EMU * 1440 / 914400 = 1500 twips; integer division truncates both sides alike.
    EXPECT_EQ(M.captured(1).toLongLong(), Emu[0].toLongLong() * 1440 / 914400) << Options[I];
    EXPECT_EQ(M.captured(2).toLongLong(), Emu[1].toLongLong() * 1440 / 914400) << Options[I];
  }
}

TEST_F(XmlReportPictures, OdtPicturesInCentimetresAndTheManifest) {
  const String T = Template("template.odt", "pict.odt");
  QByteArray Content = EntryOf(T, "content.xml");
  ASSERT_FALSE(Content.isEmpty());
  // The "Total" text is replaced by four picture tags.
  Content.replace("Total: &lt;&lt;Total&gt;&gt;",
                  "&lt;&lt;picture(Png):hcm=1&gt;&gt;&lt;&lt;picture(Jpg)&gt;&gt;&lt;&lt;picture(Png):w=400&gt;&gt;"
                  "&lt;&lt;picture(Png):w=400;enlarge&gt;&gt;");
  PatchEntry(T, "content.xml", Content);
  FormatSettings.DecimalSeparator = ',';
  const String Out = Path("pict-out.odt");
  Run(T, Out);
  const QStringList Check = PackageCheck(Out);
  ASSERT_FALSE(Check.isEmpty());
  EXPECT_EQ(Check[0], "ok") << Check.join('\n').toStdString();
  // 200 x 100 px at hcm=1 gives 2 x 1 cm, keeping the ratio. 40 x 30 px at 96 an inch is 1.058 x
  // 0.794 cm. w=400 alone keeps the natural 5.292 x 2.646 cm, and with enlarge it doubles to
  // 10.583 x 5.292 cm.
  EXPECT_EQ(Check.mid(1), (QStringList{"2.000cm 1.000cm", "1.058cm 0.794cm", "5.292cm 2.646cm", "10.583cm 5.292cm"}));
  for (const auto& [Name, Bytes] : Entries(Out))
    if (Name == "content.xml" || Name == "META-INF/manifest.xml") {
      EXPECT_EQ(XmlError(Bytes), "") << Name.toStdString();
    }
  Keep(Out);
}

// ---- inserttable --------------------------------------------------------------------------------

class XmlReportTables : public XmlReportTest {
protected:
  void SetUp() override {
    XmlReportTest::SetUp();
    // Hidden is made invisible, so generated tables leave it out and show three columns.
    B = new TMemDataSet(&Owner);
    B->FieldDefs()->Add("Code", ftWideString, 10);
    B->FieldDefs()->Add("Description", ftWideString, 40);
    B->FieldDefs()->Add("City", ftWideString, 20);
    B->FieldDefs()->Add("Hidden", ftWideString, 20);
    B->CreateDataSet();
    B->FieldByName("Hidden")->SetVisible(false);
    B->AppendRecord({"A1", "a long description text", "Praha", "x"});
    B->AppendRecord({"B2", "short", "Brno", "x"});
    B->AppendRecord({"C3", "R&D <lab>", "Plzen", "x"});
    B->AppendRecord({"D4", "", "Olomouc", "x"});
    // A dataset with no records, for the empty-table options.
    Empty = new TMemDataSet(&Owner);
    Empty->FieldDefs()->Add("Code", ftWideString, 10);
    Empty->CreateDataSet();
  }

  // Runs a document whose body is a one-column table holding Tag (and Extra rows).
  QByteArray RunTable(const char* Tag, const QByteArray& ExtraRows = QByteArray()) {
    const String T = Template("template.docx", "table.docx");
    // Two grid columns of 6000 and 3000 twips, 9000 in all, and one row holding the tag.
    PatchEntry(T, "word/document.xml",
               DocxHead + Para("before") +
                   "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"6000\"/>"
                   "<w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr w:rsidR=\"00AB\"><w:trPr><w:trHeight w:val=\"200\"/>"
                   "</w:trPr><w:tc><w:p><w:r><w:t>" +
                   QByteArray(Tag).replace("<", "&lt;").replace(">", "&gt;") + "</w:t></w:r></w:p></w:tc></w:tr>" +
                   ExtraRows + "</w:tbl>" + Para("after") + DocxTail);
    const String Out = Path("table-out.docx");
    QFile::remove(Out);
    R->ReportFile = T;
    R->OutputFile = Out;
    // Execute gets B then Empty. In the template, A names the first dataset and B the second, so
    // inserttable(A) fills from B.
    R->Execute({B, Empty});
    return EntryOf(Out, "word/document.xml");
  }

  // The w:gridCol widths in document order.
  static QStringList Grid(const QByteArray& Doc) {
    QStringList Out;
    QRegularExpression Re("<w:gridCol w:w=\"(\\d+)\"/>");
    for (auto It = Re.globalMatch(QString::fromLatin1(Doc)); It.hasNext();) Out << It.next().captured(1);
    return Out;
  }

  TMemDataSet* B = nullptr;
  TMemDataSet* Empty = nullptr;
};

TEST_F(XmlReportTables, DatasetTableWithTitleRowsAndProportionalGrid) {
  const QByteArray Doc = RunTable("<<inserttable(A); id(T1); datawidth>>");
  // Widths shared out of 9000 twips in the ratio 6 : 26 : 10, out of 42: 9000 * 6 / 42 = 1285.7
  // rounds to 1286, 26 gives 5571.4, so 5571, and 10 gives 2142.9, so 2143.
  EXPECT_EQ(XmlError(Doc), "");
  // Code: data 2, title 4 -> 3 + 3 = 6; Description: 23 + 3 = 26; City: 7 + 3 = 10;
  // shared out of the template's 9000 twips.
  EXPECT_EQ(Grid(Doc), (QStringList{"1286", "5571", "2143"}));
  const QStringList Lines = ReaderLines(Path("table-out.docx"));
  EXPECT_EQ(Lines.filter(QRegularExpression("^T:")),
            (QStringList{"T:Code|Description|City", "T:A1|a long description text|Praha", "T:B2|short|Brno",
                         "T:C3|R&D <lab>|Plzen", "T:D4| |Olomouc"}));
  EXPECT_TRUE(Lines.contains("P:before") && Lines.contains("P:after")) << Lines.join('\n').toStdString();
}

TEST_F(XmlReportTables, OptionsEventsAndErrors) {
  // Empty rows up to minrows, then the sum rows.
  B->First();
  QByteArray Doc = RunTable("<<inserttable(A); minrows(10); addsumrows(2)>>");
  // Consistent with one title row, ten data rows (three records padded with empty ones) and two
  // sum rows: 13.
  EXPECT_EQ(Doc.count("<w:tr>"), 13);
  // noifempty on an empty dataset removes the table.
  Doc = RunTable("<<inserttable(B); noifempty>>");
  EXPECT_FALSE(Doc.contains("<w:tbl>"));
  EXPECT_TRUE(Doc.contains("before"));
  // titlerotate: 2 mm per character of the longest label, written bottom to top.
  Doc = RunTable("<<inserttable(A); titlerotate>>");
  EXPECT_TRUE(Doc.contains("<w:trHeight w:val=\"1245\"/>")) << Doc.toStdString();
  EXPECT_EQ(Doc.count("<w:textDirection w:val=\"btLr\"/>"), 3);
  // A column made absolute; no column below 283 twips; cell formats from the event.
  R->OnGetColumnWidth = [](TObject*, const String& ID, TField* F, int Col, int& W, bool& Abs) {
    // Col counts from 1, the first grid value answering to Col 1. An absolute width of 20 gives
    // 1132, and Col 3's zero width is raised to the 283-twip floor.
    if (Col == 1) {
      W = 20;
      Abs = true;
    }
    if (Col == 3) W = 0;
  };
  R->OnGetCellParams = [](TObject*, const String&, TField*, int Row, int Col, String& Text,
                          TTableCellFormatRec& F) {
    // Row 1 is the first data row: A1's Description cell becomes "x < y" in the reader's line.
    if (Row == 1 && Col == 2) {
      F.Font->SetName("A&\"B");
      F.Font->SetStyle({fsBold});
      F.BkColor = TColor(0x0000FF);
      Text = "x < y";
    }
  };
  Doc = RunTable("<<inserttable(A)>>");
  EXPECT_EQ(XmlError(Doc), "");
  EXPECT_EQ(Grid(Doc).value(0), "1132");
  EXPECT_EQ(Grid(Doc).value(2), "283");
  EXPECT_TRUE(Doc.contains("w:ascii=\"A&amp;&quot;B\"")) << "the font name escaped";
  // The colour value 0x0000FF is written as fill FF0000, its bytes in reverse order.
  EXPECT_TRUE(Doc.contains("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FF0000\"/>"));
  EXPECT_TRUE(ReaderLines(Path("table-out.docx")).contains("T:A1|x < y|Praha"));
  R->OnGetColumnWidth = nullptr;
  R->OnGetCellParams = nullptr;

  const struct {
    const char* Tag;
    const char* Extra;
    const char* Error;
  } Errors[] = {
      {"<<inserttable(A)>>", "<w:tr><w:tc><w:p/></w:tc></w:tr>",
       "Tag \"inserttable(A)\" can be used only inside table with one row."},
      {"<<inserttable(A); colour(red)>>", "", "Incorrect tag \"colour(red)\"."},
      {"<<inserttable(A); minrows(5)x>>", "", "Incorrect tag \"minrows(5)x\"."},
      {"<<inserttable()>>", "", "Incorrect dataset"},
  };
  // Each bad tag is refused and leaves no output file.
  for (const auto& C : Errors) {
    SCOPED_TRACE(C.Tag);
    const String Msg = Failure([&] { RunTable(C.Tag, C.Extra); });
    EXPECT_TRUE(Msg.contains(QLatin1String(C.Error))) << Msg.toStdString();
    EXPECT_FALSE(QFile::exists(Path("table-out.docx")));
  }
  // Outside a table.
  const String T = Template("template.docx", "notable.docx");
  // The tag in a plain paragraph, outside any table.
  PatchEntry(T, "word/document.xml", DocxHead + Para("&lt;&lt;inserttable(A)&gt;&gt;") + DocxTail);
  EXPECT_TRUE(Failure([&] { Run(T, Path("x.docx")); }).contains("can be used only inside table with one row"));
}

// ---- run formatting ---------------------------------------------------------------------------

TEST_F(XmlReportTest, RunFormattingReadByPythonDocx) {
  A->FieldDefs();
  // A one-record dataset whose memo holds RTF with a bold span.
  TMemDataSet M(nullptr);
  M.FieldDefs()->Add("Memo", ftMemo);
  M.CreateDataSet();
  M.AppendRecord({"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 \\b Bold\\b0  normal}"});
  const String T = Template("template.docx", "runs.docx");
  PatchEntry(T, "word/document.xml",
             DocxHead + Para("&lt;&lt;A.Memo&gt;&gt;") + Para("a [[x]] y") + Para("Total Totals") +
                 Para("m2 area") + Para("&lt;&lt;=0.00000015:0.0E-00&gt;&gt; &lt;&lt;=2:0.00 EUR&gt;&gt;") +
                 Para("R&amp;D test") + Para("S\xC3\xB8u\xC4\x8D" "et") + DocxTail);
  // Only bold is taken from the RTF memo.
  R->RtfSupportedFormats = {rtfBold};
  // A tab-separated opening marker, closing marker and run properties: text in double brackets
  // becomes bold, as "x*" in the expected runs shows.
  R->InlineFormatting()->Add("[[\t]]\t<w:b/>");
  R->ConvertScientificFormat = true;
  R->OnModifyBeforeSave = [&](TObject*, const String& Name, String&) {
    if (Name != "word/document.xml") return;
    R->FormatText("Total", {frmBold}, true);
    R->ReplaceText("m2", "m\\^2\\=", false);
    R->FormatText("&", {frmBold}, false);
    R->FormatText(QString::fromUtf8("S\u00f8u\u010det"), {frmItalic}, false);
    R->FormatText("t", {frmBold}, true);  // the "t" of "<w:t>" is markup, the word "t" absent
    R->FormatText("w:", {frmBold}, false);
    R->FormatText("", {frmBold}, false);
  };
  const String Out = Path("runs-out.docx");
  R->ReportFile = T;
  R->OutputFile = Out;
  // M is the only dataset, so the template's A.Memo reads it.
  R->Execute({&M});
  for (const auto& [Name, Bytes] : Entries(Out))
    if (Name == "word/document.xml") {
      EXPECT_EQ(XmlError(Bytes), "");
      EXPECT_FALSE(Bytes.contains("format_")) << "no marker text";
      EXPECT_TRUE(Bytes.contains("<w:i/>")) << "found in the part's UTF-8 form";
    }
  const QStringList Runs = ReaderLines(Out, true);
  // Blanks before a formatted stretch keep a run of their own.
  const QStringList Expected = {"R:Bold*| normal", "R:a| |x*| y", "R:Total*| Totals", "R:m|2^| area",
                                "R:1.5 x 10|-7^| 2.00 EUR", "R:R|&*|D test", QString::fromUtf8("R:S\u00f8u\u010det_")};
  EXPECT_EQ(Runs, Expected);
  Keep(Out);
}

TEST_F(XmlReportTest, InlineCodesLeaveNoMarkerTextAndStayLinear) {
  // A memo of 200 000 format blocks: past the bound the blocks go, their text stays.
  QByteArray Rtf = "{\\rtf1\\ansi ";
  // 100000 bold-on, bold-off pairs: 200000 format blocks.
  for (int I = 0; I < 100000; ++I) Rtf += "\\b x\\b0 y";
  Rtf += "}";
  TMemDataSet M(nullptr);
  M.FieldDefs()->Add("Memo", ftMemo);
  M.CreateDataSet();
  M.AppendRecord({QString::fromLatin1(Rtf)});
  R->RtfSupportedFormats = {rtfBold};
  String Got;
  // Part reads A, which now points at this stack dataset.
  A = &M;
  Got = Part(tfDOCX, "<w:p><w:r><w:t><<A.Memo>></w:t></w:r></w:p>");
  EXPECT_FALSE(Got.contains("format_"));
  // 100 001 blocks applied, alternately bold and plain; the later ones removed.
  EXPECT_EQ(Got.count("<w:b/>"), 50001);
  // One run per applied block plus one.
  EXPECT_EQ(Got.count("<w:r>"), 100001 + 1);
  // The "x" of each xml:space attribute is subtracted, leaving only the memo's letters.
  EXPECT_EQ(Got.count(QLatin1Char('x')) - Got.count("xml:space"), 100000);
  // Blocks and formatted text outside any run: removed, and the passes stay linear.
  String Outside = "<w:p>";
  // 100000 format blocks outside any run, each followed by "x ".
  for (int I = 0; I < 100000; ++I) Outside += "\\*format_begin*\\\\b;\\*format_end*\\x ";
  Got = Part(tfDOCX, Outside + "</w:p><w:p><w:r><w:t>x</w:t></w:r></w:p>", [&] { R->FormatText("x", {frmBold}, true); });
  EXPECT_FALSE(Got.contains("format_"));
  EXPECT_EQ(Got.count("x "), 100000);
  // Only the x inside the run gets bold; the text outside keeps no formatting.
  EXPECT_EQ(Got.count("<w:b/>"), 1);
  // In ODT the memo is plain text.
  EXPECT_EQ(Part(tfXML, "<<A.Memo>>").left(6), "xyxyxy");
}

// ---- named tables --------------------------------------------------------------------------------

TEST_F(XmlReportTables, NamedTablesDefinedLoadedAndApplied) {
  // A one-row, two-cell table whose caption gives its name; FirstCell fills both cells.
  auto CaptionedTable = [](const char* Caption, const QByteArray& FirstCell) {
    return QByteArray("<w:tbl><w:tblPr><w:tblCaption w:val=\"") + Caption +
           "\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr><w:tc>"
           "<w:tcPr><w:tcW w:w=\"3000\"/></w:tcPr>" +
           FirstCell + "</w:tc><w:tc><w:tcPr><w:tcW w:w=\"3000\"/></w:tcPr>" + FirstCell + "</w:tc></w:tr></w:tbl>";
  };
  // A source document with captioned tables in its body and in its header.
  const String Source = Template("template.docx", "source.docx");
  PatchEntry(Source, "word/document.xml",
             DocxHead + CaptionedTable("Price list", "<w:p><w:r><w:t>A &amp; B</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p>") +
                 CaptionedTable("Other", "<w:p/>") + DocxTail);
  PatchEntry(Source, "word/header1.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr "
             "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
                 CaptionedTable("Price head", "<w:p><w:r><w:t>H</w:t></w:r></w:p>") + "</w:hdr>");
  const QByteArray SourceBytes = ReadAll(Source);
  // The prefix "Price" matches "Price list" and "Price head" but not "Other".
  EXPECT_EQ(R->NamedTables_LoadContent(Source, "Price"), 2);
  EXPECT_EQ(ReadAll(Source), SourceBytes) << "read only";
  ASSERT_EQ(R->NamedTables_Content.size(), 2u);
  EXPECT_EQ(R->NamedTables_Content[0].TableName, "Price list");
  // The cell's paragraphs are joined by CR LF and the text unescaped.
  EXPECT_EQ(R->NamedTables_Content[0].PlainText, "A & B\r\ntwo");
  EXPECT_EQ(R->NamedTables_Content[1].TableName, "Price head") << "the header's tables kept too";
  // An empty prefix takes all three tables.
  EXPECT_EQ(R->NamedTables_LoadContent(Source, ""), 3);
  // A missing file gives 0 without an exception.
  EXPECT_EQ(R->NamedTables_LoadContent(Path("missing.docx"), ""), 0);
  EXPECT_EQ(Failure([&] { R->NamedTables_LoadContent(Path("x.odt"), ""); }),
            "Bad format of template file.\r\nTag \"TableContent\" is not supproted in this template format.");

  // Applied: the first cell of the first row only, even where other cells match.
  R->NamedTables_ClearContent();
  R->NamedTables_DefineContent("T1", "", "a&b");
  // Names are compared regardless of case.
  R->NamedTables_DefineContent("t1", "", "a&b");  // the same name: updated
  EXPECT_EQ(R->NamedTables_Content.size(), 1u);
  const String T = Template("template.docx", "named.docx");
  PatchEntry(T, "word/document.xml", DocxHead + CaptionedTable("T1", "<w:p/>") + DocxTail);
  Run(T, Path("named-out.docx"));
  const QByteArray Doc = EntryOf(Path("named-out.docx"), "word/document.xml");
  EXPECT_EQ(XmlError(Doc), "");
  // Filled once and escaped, in the first cell only.
  EXPECT_EQ(Doc.count("a&amp;b"), 1);
  EXPECT_TRUE(Doc.contains("<w:tcW w:w=\"3000\"/></w:tcPr><w:p/></w:tc></w:tr>")) << "the second cell kept";
  // The second cell stays empty in the reader's line.
  EXPECT_TRUE(ReaderLines(Path("named-out.docx")).contains("T:a&b|"));
}

TEST_F(XmlReportPictures, ListsWrittenAsWordProcessorsDoAreExtendedNotDuplicated) {
  // A content-type Default written in another attribute order and letter case, and
  // an empty relationship list written as one element.
  const String T = Template("template.docx", "lists.docx");
  QByteArray Types = EntryOf(T, "[Content_Types].xml");
  ASSERT_FALSE(Types.isEmpty());
  // A PNG Default written with the attributes swapped and an upper-case extension. The engine must
  // treat it as covering .png and add no second one.
  Types.replace("</Types>", "<Default ContentType=\"image/png\" Extension=\"PNG\"/></Types>");
  PatchEntry(T, "[Content_Types].xml", Types);
  // An empty relationship list written as a single self-closing element.
  PatchEntry(T, "word/_rels/document.xml.rels",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
  PatchEntry(T, "word/document.xml", DocxHead + Para("&lt;&lt;picture(Png)&gt;&gt;") + "<w:sectPr/></w:body></w:document>");
  const String Out = Path("lists-out.docx");
  Run(T, Out);
  for (const auto& [Name, Bytes] : Entries(Out)) {
    if (Name == "[Content_Types].xml") {
      EXPECT_EQ(Bytes.count("image/png"), 1) << Bytes.toStdString();
    }
    if (Name == "word/_rels/document.xml.rels") {
      EXPECT_EQ(XmlError(Bytes), "");
      // The first picture's id, added to the once-empty list.
      EXPECT_TRUE(Bytes.contains("Id=\"xRepId000001\"")) << Bytes.toStdString();
    }
  }
  const QStringList Check = PackageCheck(Out);
  // 200 x 100 px at 9525 EMU a pixel.
  EXPECT_EQ(Check, (QStringList{"ok", "1905000 952500"}));
}

TEST_F(XmlReportTables, MemoCellsAreTextWithTheirFormats) {
  TMemDataSet M(nullptr);
  M.FieldDefs()->Add("Memo", ftMemo);
  M.CreateDataSet();
  M.AppendRecord({"{\\rtf1\\ansi line1\\par \\b bold\\b0  line2}"});
  // RunTable executes B then Empty, so inserttable(A) now reads the memo dataset.
  B = &M;
  R->RtfSupportedFormats = {rtfBold};
  const QByteArray Doc = RunTable("<<inserttable(A)>>");
  EXPECT_EQ(XmlError(Doc), "");
  EXPECT_FALSE(Doc.contains("format_"));
  // The bold span of the memo becomes a bold run.
  EXPECT_TRUE(Doc.contains("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">bold")) << Doc.toStdString();
  // The RTF \par comes out as a line break, which the reader prints as backslash-n.
  EXPECT_TRUE(ReaderLines(Path("table-out.docx")).contains("T:line1\\nbold line2"));
}

}  // namespace

}  // namespace xmlreport_test
