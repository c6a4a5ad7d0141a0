/*
 * Tests the RTFReport2 report engine end to end. A fixture fills a two-record in-memory dataset
 * named People, creates a report component and swaps the shell open and start handlers for
 * recorders. Helpers write a template, run Execute over the dataset and read the output file back.
 * RunRtf wraps the template in a fixed RTF head that BodyOf strips again. Output is checked as raw
 * bytes, as text from the platform reader and unrtf, and by brace balance. The last test feeds
 * mutated templates to FuzzRtfReport.
 */
#include "RTFReport2.h"

#include "Dialogs.h"
#include "Encoding.h"
#include "Forms.h"
#include "MemDataSet.h"
#include "Printers.h"
#include "../RandomInput.h"
#include "../UserLocale.h"
#include "RtfReaders.h"
#include "RichText.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "reports_fuzz_targets.h"
#include "vXMLReport.h"  // both engines' types of the same names side by side

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace rtfreport2_test {
using namespace RTFReport2;

namespace {

// Encodes a solid blue W by H image in the given format in memory, so the Photo field has known
// pixel dimensions (400 by 300) for the picture size tests.
QByteArray ImageBytes(const char* Format, int W, int H) {
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(Qt::blue);
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, Format);
  return B;
}

QByteArray FileBytes(const String& Name) {
  QFile F(Name);
  // A file that cannot be opened reads as an empty array, so a missing output fails the caller's
  // comparison rather than this helper.
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void PutFile(const String& Name, const QByteArray& Bytes) {
  QFile F(Name);
  // A fatal assertion here only leaves this helper; the calling test goes on.
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

// A memo as the platform's rich edit stores it.
String RichEditRtf(const String& Text) {
  // The plain text becomes a QTextDocument and is converted to RTF, whose bytes are read as
  // Latin-1.
  QTextDocument Doc;
  Doc.setPlainText(Text);
  return String::fromLatin1(DocumentToRtf(&Doc));
}

// Braces of an RTF text balance (escaped braces and backslashes aside).
bool BracesBalance(const QByteArray& Rtf) {
  // A backslash skips the byte after it, so "\{", "\}" and "\\" never count. A close brace before
  // any open returns false at once. "{a\}b}" ends at depth 0 and passes.
  int Depth = 0;
  for (int I = 0; I < Rtf.size(); ++I) {
    if (Rtf[I] == '\\') {
      ++I;
      continue;
    }
    if (Rtf[I] == '{') ++Depth;
    if (Rtf[I] == '}' && --Depth < 0) return false;
  }
  return Depth == 0;
}

const char* const Head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0\\fs20 ";

class RTFReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Default format settings keep number output locale-independent between tests.
    FormatSettings = TFormatSettings();
    A = new TMemDataSet(&Owner);
    A->SetName("People");
    A->FieldDefs()->Add("Name", ftWideString, 60);
    A->FieldDefs()->Add("Qty", ftInteger);
    A->FieldDefs()->Add("Price", ftFloat);
    A->FieldDefs()->Add("Path", ftWideString, 60);
    A->FieldDefs()->Add("Note", ftMemo);
    A->FieldDefs()->Add("Photo", ftGraphic);
    A->FieldDefs()->Add(QString::fromUtf8("Größe"), ftWideString, 10);
    A->CreateDataSet();
    // Record 1: Path "C:\Data", a rich-edit RTF memo, a 400 by 300 PNG photo and "XL" in the
    // non-ASCII field. Record 2: empty Path, a CRLF plain memo, a null photo and "S".
    A->AppendRecord({"Johnson", 2, 10.5, "C:\\Data", RichEditRtf("line1\nline2"),
                     Variant(ImageBytes("PNG", 400, 300)), "XL"});
    A->AppendRecord({QString::fromUtf8("Žluť"), 3, 120.0, "", "plain\r\nmemo", Variant::Null(), "S"});
    A->First();
    R = new TRTFReport2(&Owner);
    // With aaNone, Execute only writes the file and asks the shell for nothing.
    R->ActionAfter = aaNone;
    R->OutputFile = Path("out.rtf");
    // The recorders return true without doing anything; Opened keeps local file paths, Started
    // keeps the program and its arguments. The previous handlers are restored in TearDown.
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened << U.toLocalFile();
      return true;
    });
    OldStart = SetShellStartHandler([this](const String& Program, const QStringList& Args) {
      Started << Program + " " + Args.join(' ');
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenHandler(OldOpen);
    SetShellStartHandler(OldStart);
  }

  String Path(const String& Name) const { return Dir.filePath(Name); }

  // Runs an RTF template body (inside a document head) and returns the output.
  QByteArray RunRtf(const QByteArray& Body, bool Check = true) {
    // A template body here is followed by "\par }". Check only turns off the brace test; an
    // exception from Execute still reaches the caller.
    PutFile(Path("t.rtf"), Head + Body + "\\par }");
    R->ReportFile = Path("t.rtf");
    R->OutputFile = Path("out.rtf");
    R->Execute({A});
    const QByteArray Out = FileBytes(Path("out.rtf"));
    if (Check) {
      EXPECT_TRUE(BracesBalance(Out)) << Out.toStdString();
    }
    return Out;
  }
  // The body between the head and the closing "\par }".
  QByteArray BodyOf(const QByteArray& Out) {
    QByteArray H = Head;
    // The head is compared after the component's own charset substitution, because the output
    // carries DefaultCharset in place of "fcharset0".
    H.replace("fcharset0", "fcharset" + QByteArray::number(R->DefaultCharset));
    EXPECT_TRUE(Out.startsWith(H)) << Out.toStdString();
    // The final 6 bytes dropped are the "\par }" added by RunRtf.
    return Out.mid(H.size(), Out.size() - H.size() - 6);
  }
  QByteArray RunText(const QByteArray& Template, const String& Name = "t.txt") {
    // No RTF head is added. The file name's extension can decide the template kind, as the
    // extension test shows.
    PutFile(Path(Name), Template);
    R->ReportFile = Path(Name);
    R->OutputFile = Path("out.txt");
    R->Execute({A});
    return FileBytes(Path("out.txt"));
  }

  // A and R are created with Owner as their owner and are not deleted here.
  TComponent Owner{nullptr};
  QTemporaryDir Dir;
  TMemDataSet* A = nullptr;
  TRTFReport2* R = nullptr;
  QStringList Opened, Started;
  TShellOpenHandler OldOpen;
  TShellStartHandler OldStart;
};

// ---- the language through the RTF dialect ------------------------------------------------

TEST_F(RTFReportTest, LanguageThroughTheRtfDialect) {
  // Tags sit between doubled backslashes, an escaped backslash in RTF. Each expected string need
  // only appear within the body. Johnson has Qty 2 and Price 10.5, so Qty*2 gives 4 and abs[10.5 -
  // 100] gives 89.5. Formatting inside a tag comes out before the value. Unknown, "#", "*" and "@"
  // tags stay as written, and a missing field gives "?Nothing?".
  struct Case {
    const char* Template;
    const char* Expected;
  } Cases[] = {
      {"\\\\A.Name\\\\", "Johnson"},
      {"\\\\A.\\b Name\\b0 \\\\", "\\b \\b0 Johnson"},
      {"\\\\A.Gr\\'f6\\'dfe\\\\", "XL"},
      {"\\\\A.Name\\b0\\\\x", "\\b0 Johnsonx"},
      {"\\\\=A.Qty*2\\\\", "4"},
      {"\\\\=abs[A.Price - 100]\\\\", "89.5"},
      {"\\\\A.Price:0.00\\\\", "10.50"},
      {"\\\\A.Path:|*\\\\", "C:\\\\Data"},
      {"\\\\A.Path\\\\", "C:\\\\Data"},
      {"\\\\#1\\\\ \\\\*x\\\\ \\\\@y\\\\", "\\\\#1\\\\ \\\\*x\\\\ \\\\@y\\\\"},
      {"\\\\if(A.Name %% \"son\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "yes"},
      {"\\\\if(A.Name %% \"SON\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "yes"},
      {"\\\\if(A.Name % \"jo\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "yes"},
      {"\\\\if(A.Name % \"son\")\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "no"},
      {"\\\\if(A.Qty <> 5)\\\\yes\\\\elseif\\\\no\\\\endif\\\\", "yes"},
      {"\\\\scan(A)\\\\\\\\A.Qty\\\\;\\\\endscan(A)\\\\", "2;3;"},
      {"\\\\scan(A); newpar\\\\\\\\A.Qty\\\\\\\\endscan(A)\\\\.", "2\\par 3."},
      {"\\\\scan(A); newline; sep(,)\\\\\\\\A.Qty\\\\\\\\endscan(A)\\\\.", "2,\\line 3."},
      // Marker lines leave no empty paragraph.
      {"\\\\scan(A)\\\\\\par \\\\scanentry(A)\\\\\\par \\\\A.Qty\\\\\\par \\\\endscan(A)\\\\\\par end",
       "2\\par 3\\par end"},
      {"\\\\seplist(\"*|tab \",A.Name,A.Qty)\\\\", "Johnson\\tab 2"},
      {"\\\\numtotext(\"21\"):;;EN\\\\", "Twenty One"},
      {"\\\\numtotext(\"1 021\")\\\\", "jeden tis"},
      {"\\\\numtotext(\"21000000.21\")\\\\", "dvacet jedna mili\\u243?n\\u367? dvacet jedna hal\\u233?\\u345?\\u367?"},
      {"\\\\listallfields\\\\", "\\par A (People)\\par Name; Qty; "},
      {"\\\\str_upper(A.Name)\\\\", "JOHNSON"},
      {"\\\\unknown\\\\", "\\\\unknown\\\\"},
      {"\\\\A.Nothing\\\\", "?Nothing?"},
  };
  // Scan cases move the cursor, so each case restarts at Johnson. The failure message runs the
  // template again to show its body.
  for (const Case& C : Cases) {
    A->First();
    EXPECT_TRUE(BodyOf(RunRtf(C.Template)).contains(C.Expected)) << C.Template << " -> " << BodyOf(RunRtf(C.Template)).toStdString();
  }
}

// Totals of calculated variables as a Czech user gets them (the locale's format
// settings and the C library's locale), read by unrtf: every value added whole,
// not only its part before the decimal comma, also one written in exponent form.
TEST_F(RTFReportTest, TotalsInACommaLocaleAddWholeValues) {
  // The prices 10.5 and 120 total "130,50" and average "65,25". Eighths 1.3125 and 15 total
  // "16,3125". Big totals 2E20 plus 3E20, written as "5,00 x 10" with a superscript 20.
  TUserLocale Czech("cs_CZ");
  ASSERT_TRUE(Czech.Set()) << "the locale cs_CZ.UTF-8 is not installed";
  R->ConvertScientificFormat = true;
  RunRtf("\\\\scan(A); calc(Price, Eighth=A.Price/8, Big=A.Qty*1E20)\\\\\\\\endscan(A)\\\\"
         "Sum \\\\=Sum[A.PRICE]:0.00\\\\ avg \\\\=Avg[A.PRICE]:0.00\\\\ eighths \\\\=Sum[Eighth]:#,##0.0000\\\\"
         "\\par big \\\\=Sum[Big]:0.00E+00\\\\");
  const String Text = UnrtfText(Path("out.rtf"));
  EXPECT_TRUE(Text.contains("Sum 130,50 avg 65,25 eighths 16,3125")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("big 5,00 x 10")) << Text.toStdString();
  EXPECT_TRUE(FileBytes(Path("out.rtf")).contains("big 5,00 x 10\\super 20\\nosupersub"));
}

TEST_F(RTFReportTest, ConditionalBlocksLoseTheirFirstParagraphMarkWhenAsked) {
  // Qty is 2, so the block is kept. By default its leading paragraph mark stays. Either the
  // variable IF_ExtractLine=1 or ExtractEOLAfterIf drops it; clearing the variables between runs
  // shows that each works on its own.
  const QByteArray T = "x\\\\if(A.Qty = 2)\\\\\\par text\\\\endif\\\\";
  EXPECT_EQ(BodyOf(RunRtf(T)), "x\\par text");
  R->Variables()->Add("IF_ExtractLine=1");
  EXPECT_EQ(BodyOf(RunRtf(T)), "xtext");
  R->Variables()->Clear();
  R->ExtractEOLAfterIf = true;
  EXPECT_EQ(BodyOf(RunRtf(T)), "xtext");
}

TEST_F(RTFReportTest, ValuesAreEscapedForRtf) {
  A->Next();  // Žluť
  // Ž is U+017D (381) and ť is U+0165 (357).
  EXPECT_EQ(BodyOf(RunRtf("\\\\A.Name\\\\")), "\\u381?lu\\u357?");
  EXPECT_EQ(R->EscapeRTF(QString(QChar(0xFFFD))), "\\u-3?");
  // The font table takes the configured character set, and so does any other "fcharset0".
  R->DefaultCharset = 238;
  // The body's uppercase "FCHARSET0" comes out as lowercase "fcharset238", so the substitution
  // ignores case.
  const QByteArray Out = RunRtf("FCHARSET0");
  EXPECT_TRUE(Out.contains("\\fcharset238 Arial")) << Out.toStdString();
  EXPECT_TRUE(Out.contains("fcharset238\\par"));
}

TEST_F(RTFReportTest, HostileValuesStayText) {
  // The Name value is a complete RTF field group and Path is a lone "}". Each template routes
  // these through a different tag kind, and for each the raw output must not open a field group
  // while both readers still show the brace.
  const String Hostile = "{\\field{\\*\\fldinst INCLUDEPICTURE \"x\"}}";
  A->Edit();
  A->FieldByName("Name")->SetAsString(Hostile);
  A->FieldByName("Path")->SetAsString("}");
  A->Post();
  A->First();
  // This variable holds RTF code on purpose; the check below finds it shown as "B", not as its
  // markup.
  R->Variables()->Add("Bold=\\b B\\b0 ");
  for (const char* T : {"\\\\A.Name\\\\ \\\\A.Path\\\\ \\\\Bold\\\\",
                        "\\\\str_upper(A.Name)\\\\ \\\\seplist(\",\",A.Name,A.Path)\\\\ \\\\firstvalue(A.Path)\\\\",
                        "\\\\defvar(V,A.Name)\\\\\\\\V\\\\ \\\\case(A.Qty;=2,A.Path)\\\\"}) {
    const QByteArray Out = RunRtf(T);
    EXPECT_FALSE(Out.contains("{\\field")) << Out.toStdString();
    const String Text = PlatformText(Out);
    EXPECT_TRUE(Text.contains("}")) << Text.toStdString();
    EXPECT_TRUE(UnrtfText(Path("out.rtf")).contains("}")) << T;
  }
  const QByteArray Out = RunRtf("\\\\A.Name\\\\|\\\\Bold\\\\");
  // The field value comes out as literal text next to the variable's rendered "B", so values are
  // escaped while variables are inserted as RTF.
  EXPECT_TRUE(PlatformText(Out).contains(Hostile + "|B")) << PlatformText(Out).toStdString();
  EXPECT_TRUE(UnrtfText(Path("out.rtf")).contains("INCLUDEPICTURE \"x\"}}|B"));
}

TEST_F(RTFReportTest, OutputIsReadByRealReaders) {
  A->Next();
  // This run on Žluť, with an empty path and a plain memo, is checked only for balanced braces;
  // the next run overwrites its output.
  RunRtf("Name: \\\\A.Name\\\\, memo: \\\\A.Note:plain\\\\, path \\\\A.Path:|*\\\\.");
  A->First();
  const QByteArray Out = RunRtf("Name: \\\\A.Name\\\\, path \\\\A.Path:|*\\\\, \\\\scan(A)\\\\<\\\\A.Name\\\\>\\\\endscan(A)\\\\");
  const String Expected = QString::fromUtf8("Name: Johnson, path C:\\Data, <Johnson><Žluť>");
  EXPECT_TRUE(PlatformText(Out).contains(Expected)) << PlatformText(Out).toStdString();
  // unrtf reads "\\uN?" with its fallback character as a word to skip; the rest it reads.
  EXPECT_TRUE(UnrtfText(Path("out.rtf")).contains("Name: Johnson, path C:\\Data, <Johnson><"))
      << UnrtfText(Path("out.rtf")).toStdString();
}

// Every form of line break in a value (CR LF, LF, CR) ends a paragraph: raw, RTF
// readers would ignore it and join the lines.
TEST_F(RTFReportTest, LineBreaksOfEveryFormAreParagraphs) {
  // Name has LF breaks, Path has CR and CRLF, and Note mixes all three. Both readers must split
  // them into the same lines.
  A->Edit();
  A->FieldByName("Name")->SetAsString("memo\nwith\nthree lines");
  A->FieldByName("Path")->SetAsString("a\rb\r\nc");
  A->FieldByName("Note")->SetAsString("x\ny\rz\r\nend");
  A->Post();
  A->First();
  RunRtf("<\\\\A.Name\\\\>|<\\\\A.Path\\\\>|<\\\\A.Note\\\\>|<\\\\A.Note:text\\\\>");
  // Empty lines are skipped, so only line contents are compared, not the paragraph spacing either
  // reader adds.
  const QStringList Lines = UnrtfText(Path("out.rtf")).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(Lines, (QStringList{"<memo", "with", "three lines>|<a", "b", "c>|<x", "y", "z", "end>|<x", "y", "z",
                                "end>"}))
      << Lines.join(u'|').toStdString();
  EXPECT_EQ(PlatformText(FileBytes(Path("out.rtf"))).split(u'\n', Qt::SkipEmptyParts), Lines);
}

TEST_F(RTFReportTest, MemoFormats) {
  // Johnson's memo is the rich-edit RTF of "line1\nline2". The plain cases expect it read as its
  // text; the RTF cases expect its content. In every case the memo's own document head (\viewkind)
  // must not be copied.
  struct Case {
    const char* Format;
    TMemoFormat Default;
    const char* PlainText;  // as a reader shows the output
  } Cases[] = {
      {"plain", mfAutoDetect, "<line1\nline2>"},
      {"", mfPlain, "<line1\nline2>"},
      {"rtf", mfAutoDetect, "line2"},
      {"rtfline", mfAutoDetect, "line2"},
      {"", mfAutoDetect, "line2"},
  };
  for (const Case& C : Cases) {
    R->DefaultMemoFormat = C.Default;
    // An empty Format leaves the tag without a colon, so DefaultMemoFormat alone decides.
    const QByteArray T = QByteArray("<\\\\A.Note") + (*C.Format ? QByteArray(":") + C.Format : "") + "\\\\>";
    const QByteArray Out = RunRtf(T);
    EXPECT_TRUE(PlatformText(Out).contains(C.PlainText)) << C.Format << ": " << PlatformText(Out).toStdString();
    EXPECT_FALSE(Out.contains("\\viewkind")) << C.Format;
  }
  // "rtfline" drops the memo's last paragraph mark, "rtf" keeps it.
  const QByteArray Rtf = BodyOf(RunRtf("\\\\A.Note:rtf\\\\"));
  const QByteArray Line = BodyOf(RunRtf("\\\\A.Note:rtfline\\\\"));
  // Counts only the \par control word: the look-ahead rejects longer words such as \pard.
  const QRegularExpression Par("\\\\par(?![a-z])");
  EXPECT_EQ(String::fromLatin1(Rtf).count(Par), String::fromLatin1(Line).count(Par) + 1);
  EXPECT_FALSE(Rtf.contains("\r\n"));
  // A memo in a text format: its line breaks become paragraph marks; tags in it are filled in.
  A->Next();
  R->DefaultMemoFormat = mfAutoDetect;
  EXPECT_EQ(BodyOf(RunRtf("\\\\A.Note\\\\")), "plain\\par memo");
  A->Edit();
  A->FieldByName("Note")->SetAsString("amount \\\\A.Qty\\\\, {x} a\\b");
  A->Post();
  // The memo's "amount" is replaced by "Quantity", and the text after the second "=" has no
  // effect. The tag in the memo is filled with Qty 3. The braces and backslash are escaped, the
  // backslash as \'5c.
  R->MemoReplaces()->Add("AMOUNT=Quantity=ignored");
  EXPECT_EQ(BodyOf(RunRtf("\\\\A.Note:text\\\\")), "Quantity 3, \\{x\\} a\\'5cb");
}

TEST_F(RTFReportTest, ScientificNumbers) {
  R->ConvertScientificFormat = true;
  // The mantissa is kept, and the exponent loses its plus sign and leading zeros: "E+003" gives 3
  // and "E-05" gives -5. Text that is not a number with an exponent is left as it is.
  EXPECT_EQ(R->ConvertScientific("1,5E+003"), "1,5 x 10\\super 3\\nosupersub ");
  EXPECT_EQ(R->ConvertScientific("2E-05"), "2 x 10\\super -5\\nosupersub ");
  EXPECT_EQ(R->ConvertScientific("12 EUR"), "12 EUR");
  EXPECT_EQ(R->ConvertScientific("Total: 5"), "Total: 5");
  A->Next();
  // Price 120 in 0.0E+00 format is 1.2E+02, written as 1.2 with a superscript 2.
  EXPECT_EQ(BodyOf(RunRtf("\\\\A.Price:0.0E+00\\\\")), "1.2 x 10\\super 2\\nosupersub ");
}

// ---- pictures ------------------------------------------------------------------------------

TEST_F(RTFReportTest, EmbeddedPictureSizes) {
  // Goals are in twips at 15 per pixel: 400 by 300 gives 6000 by 4500. quality=50 halves the
  // pixels to 200 by 150 (3000 by 2250). w=100 sets only the goal (1500 by 1125), and h=30 gives
  // 600 by 450. wcm=1 gives 567 twips wide and 567*3/4 rounds to 425. quality=auto resamples the
  // pixels to 100 by 75. enlarge lets w=1000 give 15000 by 11250.
  struct Case {
    const char* Options;
    const char* Expected;
  } Cases[] = {
      // Pixels at 96 per inch (15 twips), as the DOCX and ODT engine takes them.
      {"insertinrtf", "\\picw400\\pich300\\picwgoal6000\\pichgoal4500\\pngblip "},
      {"insertinrtf;quality=50", "\\picw200\\pich150\\picwgoal3000\\pichgoal2250\\pngblip "},
      {"insertinrtf;w=100", "\\picw400\\pich300\\picwgoal1500\\pichgoal1125\\pngblip "},
      {"insertinrtf;h=30", "\\picw400\\pich300\\picwgoal600\\pichgoal450\\pngblip "},
      {"insertinrtf;wcm=1", "\\picwgoal567\\pichgoal425"},
      {"insertinrtf;w=100;quality=auto", "\\picw100\\pich75\\picwgoal1500\\pichgoal1125"},
      {"insertinrtf;w=1000;enlarge", "\\picwgoal15000\\pichgoal11250"},
      {"insertinrtf;saveasjpg", "\\jpegblip "},
  };
  for (const Case& C : Cases) {
    const QByteArray Out = RunRtf(QByteArray("\\\\A.Photo:") + C.Options + "\\\\");
    EXPECT_TRUE(Out.contains(C.Expected)) << C.Options << ": " << Out.left(400).toStdString();
  }
  // The embedded picture is read back by the platform's reader.
  QTextDocument Doc;
  // The platform reader must parse the embedded picture group into an image.
  EXPECT_TRUE(RtfToDocument(RunRtf("\\\\A.Photo:insertinrtf;quality=50\\\\"), &Doc).Ok);
  EXPECT_TRUE(Doc.toHtml().contains("<img"));
}

TEST_F(RTFReportTest, LinkedPicturesAreFilesBesideTheOutput) {
  // Without insertinrtf, the picture is written beside the output as A1_Photo.png, scaled to 100
  // by 75, and linked through an INCLUDEPICTURE field with an empty result.
  QByteArray Out = RunRtf("\\\\A.Photo:w=100\\\\");
  EXPECT_TRUE(Out.contains("{\\field{\\*\\fldinst { INCLUDEPICTURE \"A1_Photo.png\" \\\\* MERGEFORMAT \\\\d }}"
                           "{\\fldrslt {}}}"))
      << Out.toStdString();
  QImage Img(Path("A1_Photo.png"));
  EXPECT_EQ(Img.width(), 100);
  EXPECT_EQ(Img.height(), 75);
  // A name from the data cannot leave the folder nor break the field.
  A->Edit();
  // A name with "../" and a quote must yield one file inside the folder, with the quote replaced,
  // and no quote in the field text.
  A->FieldByName("Name")->SetAsString("../../evil\"x");
  A->Post();
  Out = RunRtf("\\\\A.Photo:namefield=\"pic_\"+Name\\\\");
  EXPECT_EQ(QDir(Dir.path()).entryList({"pic_*evil_x.png"}).size(), 1)
      << QDir(Dir.path()).entryList().join(',').toStdString();
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath("../evil\"x.png")));
  EXPECT_FALSE(Out.contains("evil\""));
  // Pictures of the application are numbered afresh in each run.
  R->OnGetPictureContent = [](TObject*, const String&, TBitmap* Bmp) {
    Bmp->SetSize(10, 10);
  };
  R->Variables()->Add("P=x");
  for (int Run = 0; Run < 2; ++Run) {
    Out = RunRtf("\\\\picture(P)\\\\\\\\picture(P)\\\\");
    EXPECT_TRUE(Out.contains("\"ExtPic1.bmp\"") && Out.contains("\"ExtPic2.bmp\"")) << Out.toStdString();
  }
  // The name asked from the application.
  R->OnUserCalc = [](TObject*, String& S, bool& Replace) {
    // The name "../asked" supplied by the application comes out as "__asked.png".
    if (S == "???") S = "../asked";
    Replace = true;
  };
  Out = RunRtf("\\\\A.Photo:namefield=???\\\\");
  EXPECT_TRUE(Out.contains("INCLUDEPICTURE \"__asked.png\"")) << Out.toStdString();
  // Problems become the tag's value.
  R->OnUserCalc = nullptr;
  R->OnGetPictureContent = nullptr;
  // Q names a file that does not exist; the "not found" message is written where the picture would
  // go.
  R->Variables()->Add("Q=nothere.png");
  Out = RunRtf("\\\\picture(Q)\\\\");
  EXPECT_TRUE(Out.contains("nothere.png\" not found.")) << Out.toStdString();
}

// ---- format requests --------------------------------------------------------------------------

TEST_F(RTFReportTest, FormatAndReplaceRequests) {
  // Requests made in OnModifyBeforeSave act on the finished text. "h2o" is matched by "H2O", and
  // the \_ and \= markers become sub and nosupersub. "subtotal" stays while "Total" is bolded, and
  // the word inside the {\pict} group is untouched. The two requests with empty search strings
  // change nothing.
  R->OnModifyBeforeSave = [&](TObject*, String&) {
    R->ReplaceText("H2O", "H\\_2\\=O", false, "", "");
    R->FormatText("total", {frmBold}, true, "", "");
    R->FormatText("", {frmItalic}, false, "", "");
    R->ReplaceText("", "x", false, "", "");
  };
  const QByteArray Out = BodyOf(RunRtf("h2o subtotal Total, {\\pict\\pngblip total}"));
  EXPECT_EQ(Out, "H\\sub 2\\nosupersub O subtotal \\b Total\\b0 , {\\pict\\pngblip total}");
  EXPECT_EQ(R->SeekInfo().Action, 2);
  // Seek limits.
  R->OnModifyBeforeSave = [&](TObject*, String&) { R->FormatText("a", {frmItalic, frmUnderline}, true, "from", "to"); };
  // Only the "a" between the "from" and "to" limits is formatted; the ones outside them stay
  // plain.
  EXPECT_EQ(BodyOf(RunRtf("a from a b to a")), "a from \\i \\ul a\\i0 \\ul0  b to a");
}

TEST_F(RTFReportTest, UnterminatedPictureGroupIsError5) {
  // The template stops inside a picture group that is never closed, and Execute must throw code 5
  // naming it.
  PutFile(Path("t.rtf"), QByteArray(Head) + "{\\pict\\pngblip 00");
  R->ReportFile = Path("t.rtf");
  try {
    R->Execute({A});
    FAIL();
  } catch (const TReportException& E) {
    EXPECT_EQ(E.Code(), 5);
    EXPECT_TRUE(E.Message().contains("{pict")) << E.Message().toStdString();
  }
}

// ---- errors -----------------------------------------------------------------------------------

TEST_F(RTFReportTest, TemplateErrorsNameTheirPlace) {
  struct Case {
    const char* Template;
    int Code;
    const char* Place;
  } Cases[] = {
      {"x\r\ny \\\\scan(A)\\\\ no end", 3, "Line 2, column 3."},
      {"\\\\if(A.Qty = 2)\\\\ no end", 3, "\"if(A.Qty = 2) no endpar }-endif\" not found.\r\nLine 1, column 78."},
      {"ab\\\\str_upper(\"x\"\\\\", 0, "Line 1, column 80."},
      {"\\\\str_part(A.Name,1,2,3)\\\\", 4, "Line 1, column 78."},
      {"\\\\scan(A); while(\"x)\\\\\\\\endscan(A)\\\\", 0, "Line 1"},
      {"\\\\str_replace(A.Name,\"x\",\"y\" \"z\")\\\\", 4, "Line 1"},
      {"\\\\next(AB)\\\\", 2, "Line 1"},
  };
  for (const Case& C : Cases) {
    try {
      RunRtf(C.Template, false);
      ADD_FAILURE() << C.Template;
    } catch (const TReportException& E) {
      EXPECT_EQ(E.Code(), C.Code) << C.Template << ": " << E.Message().toStdString();
      EXPECT_TRUE(E.Message().startsWith("Bad format of template file.\r\n")) << E.Message().toStdString();
      EXPECT_TRUE(E.Message().contains(C.Place)) << C.Template << ": " << E.Message().toStdString();
      EXPECT_GT(E.Position(), 0);
    }
  }
  // More than 26 datasets.
  std::vector<TDataSet*> Many(27, A);
  // Twenty-seven copies of one dataset are more than the engine accepts.
  EXPECT_THROW(R->Execute(Many), TReportException);
  // A template that cannot be read.
  R->ReportFile = Path("missing.rtf");
  try {
    R->Execute({A});
    FAIL();
  } catch (const Exception& E) {
    EXPECT_TRUE(E.Message().contains("File not exist (probably).")) << E.Message().toStdString();
  }
}

TEST_F(RTFReportTest, ExecuteRefusesToStartWhileRunning) {
  bool Refused = false;
  // The handler tries a second Execute on the first record, while the first run is still going,
  // and must be refused with an exception.
  R->OnReportProcess = [&](TObject*, int Rec, bool&) {
    if (Rec != 0) return;
    try {
      R->Execute({A});
    } catch (const Exception&) {
      Refused = true;
    }
  };
  RunRtf("\\\\A.Name\\\\");
  EXPECT_TRUE(Refused);
}

// ---- the run ----------------------------------------------------------------------------------

TEST_F(RTFReportTest, TemplateKindFollowsTheExtension) {
  // ".txt" in either case makes a text template; no extension or ".text" does not. Setting
  // TemplateFormat to tfRTF overrides the extension.
  struct Case {
    const char* Name;
    bool Text;
  } Cases[] = {{"report.txt", true}, {"REPORT.TXT", true}, {"report.rtf", false}, {"report", false},
               {"report.text", false}};
  for (const Case& C : Cases) {
    RunText("\\\\A.Qty\\\\", C.Name);
    EXPECT_EQ(R->IsTextTemplate(), C.Text) << C.Name;
  }
  R->TemplateFormat = tfRTF;
  RunText("x", "report.txt");
  EXPECT_FALSE(R->IsTextTemplate());
}

TEST_F(RTFReportTest, TextTemplates) {
  // Values in the template's own encoding; single backslashes are text.
  const QByteArray Utf8 = QString::fromUtf8("Ä \\\\A.Name\\\\ C:\\x\r\n").toUtf8();
  A->Next();
  EXPECT_EQ(RunText(Utf8), QString::fromUtf8("Ä Žluť C:\\x\r\n").toUtf8());
  EXPECT_EQ(RunText("\xEF\xBB\xBF" + Utf8), "\xEF\xBB\xBF" + QString::fromUtf8("Ä Žluť C:\\x\r\n").toUtf8());
  // A legacy template: its own bytes stay, values in the legacy code page.
  EXPECT_EQ(RunText("\xC4 \\\\A.Qty\\\\ \x81\r\n"), "\xC4 3 \x81\r\n");
  // Values in another code page.
  R->TxtCodePage = 1250;
  EXPECT_EQ(RunText("\xC4 \\\\A.Name\\\\"), "\xC4 \x8Elu\x9D");
  R->TxtCodePage = 0;
  // Scans with their separators, page breaks.
  A->First();
  // The CRLF after a marker tag is dropped. newpar separates records with CRLF and newpage with
  // "\f\r". The ":|*" format doubles the backslash here as well.
  EXPECT_EQ(RunText("\\\\scan(A); newpar\\\\\r\n\\\\A.Qty\\\\\\\\endscan(A)\\\\\r\nend"), "2\r\n3end");
  EXPECT_EQ(RunText("\\\\scan(A); newpage\\\\\\\\A.Qty\\\\\\\\endscan(A)\\\\"), "2\f\r3");
  A->First();
  EXPECT_EQ(RunText("\\\\A.Path:|*\\\\ \\\\A.Path\\\\"), "C:\\\\Data C:\\Data");
}

TEST_F(RTFReportTest, AppendToFileAddsToTheOutput) {
  // The second run adds to the first run's output, and the byte-order mark appears only once at
  // the start.
  R->AppendToFile = true;
  QFile::remove(Path("out.txt"));
  const QByteArray T = "\xEF\xBB\xBF\\\\A.Qty\\\\;";
  RunText(T);
  EXPECT_EQ(RunText(T), "\xEF\xBB\xBF" "2;2;");
  // An RTF template is written whole.
  RunRtf("x");
  EXPECT_EQ(BodyOf(RunRtf("x")), "x");
}

TEST_F(RTFReportTest, ModifyBeforeSaveCanCancelTheFile) {
  R->ActionAfter = aaShow;
  // Clearing the content in OnModifyBeforeSave means no file is written and the shell is not asked
  // to open one.
  R->OnModifyBeforeSave = [](TObject*, String& Content) { Content.clear(); };
  QFile::remove(Path("out.rtf"));
  PutFile(Path("t.rtf"), QByteArray(Head) + "x}");
  R->ReportFile = Path("t.rtf");
  R->Execute({A});
  EXPECT_FALSE(QFileInfo::exists(Path("out.rtf")));
  EXPECT_TRUE(Opened.isEmpty());
  R->OnModifyBeforeSave = nullptr;
  // Without the handler, aaShow hands the output path to the recorded shell open handler.
  R->Execute({A});
  EXPECT_EQ(Opened, QStringList{Path("out.rtf")});
}

TEST_F(RTFReportTest, TemplateFromTheApplication) {
  R->OnGetTemplateStr = [](TObject*, String& T) { T = QString::fromUtf8("{\\rtf1 \\\\A.Name\\\\ Ž}"); };
  R->ReportFile = Path("none.rtf");
  R->OutputFile = Path("out.rtf");
  R->Execute({A});
  EXPECT_EQ(FileBytes(Path("out.rtf")), "{\\rtf1 Johnson \x8E}");
  // The tag list always comes from the file.
  TStringList All, Suspicious;
  // ExtractCheckTags reads ReportFile, not the application's template, so it throws here.
  EXPECT_THROW(R->ExtractCheckTags(&All, &Suspicious, true), Exception);
}

// A long report is written while it is made: the same bytes as when the text is
// held whole (for OnModifyBeforeSave), and a failure late in the run leaves the
// previous output as it was.
TEST_F(RTFReportTest, LongOutputIsWrittenAsItIsMade) {
  // 40000 records whose names need escaping (braces, a backslash, a non-ASCII letter) make a
  // report larger than 1 << 21 bytes (2097152).
  TMemDataSet Many(nullptr);
  Many.FieldDefs()->Add("Name", ftWideString, 40);
  Many.FieldDefs()->Add("Qty", ftInteger);
  Many.CreateDataSet();
  for (int I = 0; I < 40000; ++I) Many.AppendRecord({QString::fromUtf8("Žluť {%1}\\x").arg(I) + String(30, u'a'), I});
  PutFile(Path("long.rtf"), QByteArray(Head) + "\\\\scan(A)\\\\\\\\A.Name\\\\: \\\\A.Qty\\\\\\par \\\\endscan(A)\\\\end}");
  R->ReportFile = Path("long.rtf");
  R->OutputFile = Path("long-out.rtf");
  QByteArray Whole;
  // The handler copies the whole text given to OnModifyBeforeSave. The second run, with no
  // handler, must write the same bytes straight to the file.
  R->OnModifyBeforeSave = [&](TObject*, String& Text) { Whole = Text.toLatin1(); };
  R->Execute({&Many});
  R->OnModifyBeforeSave = nullptr;
  ASSERT_GT(Whole.size(), 1 << 21);  // more than the parts it is written in
  EXPECT_EQ(FileBytes(Path("long-out.rtf")), Whole);
  R->Execute({&Many});
  EXPECT_EQ(FileBytes(Path("long-out.rtf")), Whole);
  EXPECT_TRUE(UnrtfText(Path("long-out.rtf")).contains("{39999}\\x" + String(30, u'a') + ": 39999"));
  // A tag error after the scan: the run fails, the old output stays whole.
  PutFile(Path("long.rtf"), QByteArray(Head) + "\\\\scan(A)\\\\\\\\A.Qty\\\\\\par \\\\endscan(A)\\\\\\\\A.Qty(\\\\}");
  EXPECT_THROW(R->Execute({&Many}), TReportException);
  EXPECT_EQ(FileBytes(Path("long-out.rtf")), Whole);
  // The count includes hidden files, so no leftover file with "long-out" in its name may remain
  // beside the output.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter("long-out").size(), 1);
}

TEST_F(RTFReportTest, SaveErrorAsksToTryAgain) {
  R->ShowSaveErrorDialog = true;
  PutFile(Path("t.rtf"), QByteArray(Head) + "x}");
  R->ReportFile = Path("t.rtf");
  R->OutputFile = Path("no/such/dir/out.rtf");
  // The scripted answer first creates the missing folder and answers Yes, so the retry saves the
  // file. The second answer, No, makes Execute throw EAbort. The script must end with a count of
  // 0.
  DialogRunner().BeginScript();
  DialogRunner().Answer([&](TComponent*) {
    QDir().mkpath(Path("no/such/dir"));
    return int(mrYes);
  });
  R->Execute({A});
  EXPECT_TRUE(QFileInfo::exists(Path("no/such/dir/out.rtf")));
  DialogRunner().Answer(int(mrNo));
  R->OutputFile = Path("other/out.rtf");
  EXPECT_THROW(R->Execute({A}), EAbort);
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  // Without the dialog, a failed save throws an exception whose message starts with "Error during
  // saving file".
  R->ShowSaveErrorDialog = false;
  try {
    R->Execute({A});
    FAIL();
  } catch (const Exception& E) {
    EXPECT_TRUE(E.Message().startsWith("Error during saving file")) << E.Message().toStdString();
  }
}

TEST_F(RTFReportTest, PrintingGoesToTheNamedPrinterOrThePlatformPrinter) {
  // An info tag names a printer that does not exist, and printing must fail with code 6 naming it.
  PutFile(Path("t.rtf"), QByteArray(Head) + "\\\\info(SetPrinterName=No Such Printer)\\\\x}");
  R->ReportFile = Path("t.rtf");
  R->ActionAfter = aaPrint;
  try {
    R->Execute({A});
    FAIL();
  } catch (const TReportException& E) {
    EXPECT_EQ(E.Code(), 6);
    EXPECT_TRUE(E.Message().contains("Printer \"No Such Printer\" not found.")) << E.Message().toStdString();
  }
  // RTF is read and printed on the program's printer (here into a PDF file).
  PutFile(Path("t.rtf"), QByteArray(Head) + "Printed \\\\A.Name\\\\\\par }");
  // The platform printer writes a PDF that pdftotext reads back, waiting up to 20 seconds. The
  // output file name is then reset for later tests.
  Printer()->SetOutputFileName(Path("print.pdf"));
  R->Execute({A});
  Printer()->SetOutputFileName(String());
  QProcess P;
  P.start("pdftotext", {Path("print.pdf"), "-"});
  P.waitForFinished(20000);
  EXPECT_TRUE(P.readAllStandardOutput().contains("Printed Johnson"));
  // Other files go to the spooler, the printer named as its argument.
  PutFile(Path("plain.txt"), "x");
  // ShellPrint goes through the recorded start handler as an lp command, with "--" before the
  // path.
  ShellPrint(Path("plain.txt"), "Office");
  ASSERT_EQ(Started.size(), 1);
  EXPECT_EQ(Started[0], "lp -d Office -- " + Path("plain.txt"));
}

TEST_F(RTFReportTest, ExtractCheckTags) {
  // With true, RTF control words inside a tag are stripped, giving "A.Name" and nothing
  // suspicious. The "#" tag and the tag inside the {\pict} group are not listed. With false, the
  // raw tag is listed and reported as suspicious.
  PutFile(Path("t.rtf"), QByteArray(Head) + "\\\\A.\\b Name\\b0 \\\\ \\\\A.Qty\\\\\r\n\\\\#no\\\\ {\\pict \\\\x\\\\}}");
  R->ReportFile = Path("t.rtf");
  TStringList All, Suspicious;
  R->ExtractCheckTags(&All, &Suspicious, true);
  ASSERT_EQ(All.Count(), 2);
  EXPECT_EQ(All.Strings(0), "A.Name");
  EXPECT_EQ(All.Strings(1), "A.Qty");
  EXPECT_EQ(Suspicious.Count(), 0);
  R->ExtractCheckTags(&All, &Suspicious, false);
  ASSERT_EQ(All.Count(), 2);
  EXPECT_EQ(All.Strings(0), "A.\\b Name\\b0 ");
  ASSERT_EQ(Suspicious.Count(), 1);
  EXPECT_EQ(Suspicious.Strings(0), "A.\\b Name\\b0 ");
}

TEST_F(RTFReportTest, GetFieldTagValueDuringARun) {
  String Seen;
  // During the run, a field tag yields its value and the unknown "x" an empty string. The info
  // tag's "a=b" is kept in ExtendedInfo.
  R->OnReadInfo = [&](TObject*) { Seen = R->GetFieldTagValue("A.Name") + "|" + R->GetFieldTagValue("x"); };
  RunRtf("\\\\info(a=b)\\\\");
  EXPECT_EQ(Seen, "Johnson|");
  ASSERT_EQ(R->ExtendedInfo()->Count(), 1);
  EXPECT_EQ(R->ExtendedInfo()->Strings(0), "a=b");
}

TEST_F(RTFReportTest, InsertedFiles) {
  PutFile(Path("part.txt"), "{x} a\\b \\\\A.Qty\\\\");
  PutFile(Path("part.rtf"), "{\\b \\\\A.Name\\\\}");
  // The text file is escaped like a text memo, with its tag filled in. The RTF file is inserted as
  // RTF with its tag filled in. Each insertion ends with CRLF.
  EXPECT_EQ(BodyOf(RunRtf("\\\\insertfile(part.txt)\\\\|\\\\insertrtffile(part.rtf)\\\\")),
            "\\{x\\} a\\'5cb 2\r\n|{\\b Johnson}\r\n");
  // A path outside the allowed folders gives a message in the output instead of the file's
  // content.
  EXPECT_TRUE(BodyOf(RunRtf("\\\\insertrtffile(/etc/passwd)\\\\")).contains("outside the folders"));
}

// ---- templates saved by a word processor ------------------------------------------------

// The fixtures run over the people; POLY_REPORT_OUT=folder keeps the outputs to look at.
TEST_F(RTFReportTest, FixtureTemplates) {
  // Fixture files are found through POLY_FIXTURES; when POLY_REPORT_OUT is set, the outputs are
  // also copied there.
  const String Fixtures = qEnvironmentVariable("POLY_FIXTURES") + "/reports/";
  const String Keep = qEnvironmentVariable("POLY_REPORT_OUT");
  R->ReportFile = Fixtures + "invoice_lo.rtf";
  R->OutputFile = Path("invoice.rtf");
  R->Execute({A});
  const QByteArray Rtf = FileBytes(Path("invoice.rtf"));
  EXPECT_TRUE(BracesBalance(Rtf));
  const String Text = PlatformText(Rtf);
  for (const char* Part : {"Customer: Johnson, path C:\\Data photo", "Johnson qty 2.00 price 10.50 (son)",
                           "line1\nline2", "qty 3.00 price 120.00 \n", "Record count: 2",
                           "Total: 130.50 words: One Thousand Two Hundred Thirty Four"})
    EXPECT_TRUE(Text.contains(Part)) << Part << "\n" << Text.toStdString();
  EXPECT_TRUE(Text.contains(QString::fromUtf8("Žluť qty 3.00")));
  EXPECT_TRUE(UnrtfText(Path("invoice.rtf")).contains("Johnson qty 2.00 price 10.50 (son)"));
  EXPECT_TRUE(Rtf.contains("\\pngblip "));

  A->First();
  // A second, ownerless component on the stack runs the text fixture with its own defaults.
  TRTFReport2 Letter2(nullptr);
  Letter2.ActionAfter = aaNone;
  Letter2.ReportFile = Fixtures + "letter.txt";
  Letter2.OutputFile = Path("letter.txt");
  Letter2.Execute({A});
  const QByteArray Letter = FileBytes(Path("letter.txt"));
  EXPECT_EQ(Letter, "\xEF\xBB\xBF" + QString::fromUtf8("Dear Johnson,\r\nPath: C:\\Data, single \\ backslash\r\n"
                                                         "- Johnson         2 10.50\r\n- Žluť            3 120.00\r\n"
                                                         "Total: 130.50 (sto dvacet korun)\r\n")
                        .toUtf8());
  if (!Keep.isEmpty()) {
    QFile::copy(Path("invoice.rtf"), Keep + "/invoice.rtf");
    QFile::copy(Path("letter.txt"), Keep + "/letter.txt");
  }
}

// ---- random input -------------------------------------------------------------------------------

TEST(RTFReportRandom, RandomTemplatesEndCleanly) {
  // Templates are mutations of three seeds, chosen in turn by I % 3. Each seed is one leading byte
  // followed by template text; only the first two carry the RTF head. Dump is called with each
  // input before it is run.
  std::mt19937 Rng(randominput::Seed(4646));
  const QByteArray Seeds[] = {
      QByteArray(1, '\0') + Head + "\\\\scan(A); newpar; calc(Qty)\\\\\\\\A.Name\\\\ \\\\A.Note:plain\\\\"
          "\\\\endscan(A)\\\\\\\\if(A.Name %% \"o\")\\\\x\\\\elseif\\\\y\\\\endif\\\\ \\\\=Sum[A.QTY]\\\\"
          "\\\\v\\\\}",
      QByteArray(1, '\0') + Head + "\\\\A.\\b Na\\b0 me:insertinrtf;w=10\\\\{\\pict\\pngblip 00} "
          "\\\\iif(A.Qty>1)\\\\a\\\\elseiif\\\\b\\\\endiif\\\\ \\\\seplist(\"*|par \",A.Name,A.Note)\\\\}",
      QByteArray(1, '\1') + "\\\\scan(A); newpage\\\\\r\n\\\\A.Name:<5\\\\ \\\\numtotext(A.Qty):;;EN\\\\\r\n"
          "\\\\endscan(A)\\\\\r\n\\\\A.Note:rtfline\\\\ \\\\#x\\\\",
  };
  const int N = randominput::Iterations(300);
  for (int I = 0; I < N; ++I) {
    const QByteArray Input = randominput::Mutate(Rng, Seeds[I % 3]);
    randominput::Dump(Input);
    FuzzRtfReport(reinterpret_cast<const uint8_t*>(Input.constData()), size_t(Input.size()));
  }
}

}  // namespace

}  // namespace rtfreport2_test
