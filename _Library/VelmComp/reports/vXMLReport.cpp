/*
 * Produces a report file from a word-processor template: Execute picks the format (flat XML, DOCX
 * or ODT package) and Run writes through a temporary file beside the output that replaces it only
 * after success. A package is copied, opened as a zip by ProcessPackage, and each part matching
 * the format's masks goes through ProcessReportPart, which runs the TvReportLang template language
 * and then fills in built tables. Pictures and tables travel through the text as random-keyed
 * tokens in FPictureMarkups until EscapeValue or InsertTables swaps in their markup. Picture
 * entries gathered per part are listed by WritePackageRelations; a read-only pass instead collects
 * captioned tables.
 */
#include "vXMLReport.h"

#include "Encoding.h"
#include "Forms.h"
#include "SysUtils.h"
#include "vdlg.h"
#include "vdbtool.h"
#include "vpictool.h"
#include "vtool.h"
#include "vzip_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

namespace vXMLReport {

namespace {

// The show command for a maximized window, passed to ShellExec when ShowMaximized is set.
constexpr int SW_SHOWMAXIMIZED = 3;

// Paths from templates and settings may use "\" as well as "/".
String LocalPath(const String& Path) { return String(Path).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A file-name mask ("word/header*.xml"): "*" any text, "?" one character, ASCII
// letters of either case.
bool MatchesMask(QStringView Name, QStringView Mask) {
  // StarM keeps the position of the last "*" in the mask and StarN the name position where it
  // began matching; on a mismatch the star takes one more character and matching restarts after
  // it. Example: "word/header2.xml" against "word/header*.xml": the star takes "2", then ".xml"
  // matches.
  qsizetype N = 0, M = 0, StarM = -1, StarN = 0;
  // Only ASCII A–Z are folded to lower case; other letters must match exactly.
  auto Fold = [](QChar C) { return C >= QLatin1Char('A') && C <= QLatin1Char('Z') ? QChar(C.unicode() + 32) : C; };
  while (N < Name.size()) {
    if (M < Mask.size() && Mask[M] == QLatin1Char('*')) {
      StarM = M++;
      StarN = N;
    } else if (M < Mask.size() && (Mask[M] == QLatin1Char('?') || Fold(Mask[M]) == Fold(Name[N]))) {
      ++M;
      ++N;
    } else if (StarM >= 0) {
      M = StarM + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == QLatin1Char('*')) ++M;
  // Trailing stars match empty text; the name matches only when the whole mask was used.
  return M == Mask.size();
}

bool IsPart(const String& Name, TTemplateFormat Format) {
  // The format's masks are a semicolon-separated list; a format with no masks processes no part.
  for (const QString& Mask : QString::fromLatin1(MarkupOf(Format).PartMasks).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (MatchesMask(Name, Mask)) return true;
  return false;
}

// A temporary file beside Target that replaces Target on Commit; removed otherwise.
// A failed Commit keeps it, so that the save can be tried again.
class TTempBeside {
public:
  // FName is empty while no temporary file exists; Discard and Commit rely on that.
  explicit TTempBeside(const String& Target) : FTarget(Target) {}
  // Whatever was not committed is removed when the object goes, including a file kept after a
  // failed Commit.
  ~TTempBeside() { Discard(); }

  // (Re)creates the temporary file with Bytes, or with the content of SourceFile.
  bool Write(const QByteArray& Bytes, String& Why) { return Create(Why) && Fill(nullptr, &Bytes, Why); }
  bool CopyFrom(const String& SourceFile, String& Why) { return Create(Why) && Fill(&SourceFile, nullptr, Why); }
  String Name() const { return FName; }

  // Puts the temporary file, synced and with its mode, in Target's place.
  bool Commit(String& Why) {
    try {
      ReplaceFileWith(FName, FTarget);
    } catch (const EFCreateError& E) {
      Why = E.Message();
      return false;
    }
    FName.clear();
    return true;
  }

  void Discard() {
    if (!FName.isEmpty()) QFile::remove(FName);
    FName.clear();
  }

private:
  // Discard runs first, so each Write or CopyFrom starts from a fresh file and a file from an
  // earlier attempt is removed.
  bool Create(String& Why) {
    Discard();
    try {
      FName = CreateFileBeside(FTarget);
    } catch (const EFCreateError& E) {
      Why = E.Message();
      return false;
    }
    return true;
  }

  // Exactly one of Source and Bytes is given; Why receives the error text of the file that failed.
  bool Fill(const String* Source, const QByteArray* Bytes, String& Why) {
    QFile Out(FName);
    if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      Why = Out.errorString();
      return false;
    }
    bool Ok = true;
    if (Bytes) {
      Ok = Out.write(*Bytes) == Bytes->size();
    } else {
      QFile In(*Source);
      if (!In.open(QIODevice::ReadOnly)) {
        Why = In.errorString();
        return false;
      }
      char Chunk[65536];
      // read returns 0 at the end of the source and -1 on error, which stops the loop with Ok
      // false; a short write fails too.
      for (qint64 Got; Ok && (Got = In.read(Chunk, sizeof Chunk)) != 0;) Ok = Got > 0 && Out.write(Chunk, Got) == Got;
    }
    // Every byte in the file, or the cause: a full disk shows at the flush.
    if (Ok) Ok = Out.flush();
    if (Ok) {
      Out.close();
      // Errors from closing are checked as well, so the data is known to be on disk before Commit.
      Ok = Out.error() == QFileDevice::NoError;
    }
    if (!Ok) Why = Out.errorString();
    return Ok;
  }

  String FTarget;
  String FName;
};

// What File holds by its first bytes: 1 a zip package, 0 an XML text (optionally
// after a UTF-8 byte-order mark and blanks), -1 neither or unreadable.
int TemplateContentKind(const String& File) {
  QFile F(File);
  if (!QFileInfo(File).isFile() || !F.open(QIODevice::ReadOnly)) return -1;
  // 512 bytes are enough for the signatures and any leading blanks tested below.
  QByteArray Head = F.read(512);
  // A local file header, or the end record of an empty archive.
  if (Head.startsWith(QByteArray("PK\x03\x04", 4)) || Head.startsWith(QByteArray("PK\x05\x06", 4))) return 1;
  // A UTF-8 byte-order mark is skipped, then leading blanks by trimmed, so "\xEF\xBB\xBF  <doc>"
  // counts as XML.
  if (Head.startsWith("\xEF\xBB\xBF")) Head.remove(0, 3);
  return Head.trimmed().startsWith('<') ? 0 : -1;
}

// The bytes of a part text, one per character; -1 in Bad when every character is one.
QByteArray PartBytes(const String& Text, qsizetype& Bad) {
  // Each character becomes one byte: "aé" gives 0x61 0xE9, while "a€" sets Bad to 1 and returns
  // empty bytes.
  QByteArray Out(Text.size(), Qt::Uninitialized);
  Bad = -1;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    if (C > 0xFF) {
      Bad = I;
      return QByteArray();
    }
    Out[I] = char(C);
  }
  return Out;
}

}  // namespace

TvXMLReport::TvXMLReport(TComponent* AOwner)
    : TvReportLang(AOwner),
      FRtfCustomFormats(std::make_unique<TStringList>()),
      FFileList(std::make_unique<TStringList>()) {
  // The configuration hears of each created report and, in Loaded, of each loaded one.
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvXMLReport::~TvXMLReport() = default;

void TvXMLReport::Loaded() {
  TvReportLang::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// ---- the dialect ------------------------------------------------------------------------

String TvXMLReport::UnescapeTag(const String& Raw) const { return XmlUnescape(Raw).trimmed(); }

// The key is made once per object and kept; each token adds a sequence number and an end
// character, e.g. key + "3" + U+FDD1. FPictureMarkups is emptied for each part, so numbers restart
// per part while the key stays.
String TvXMLReport::MarkupToken(const String& Markup) const {
  // The token holds characters no part text can hold (the text is one byte per
  // character), and a random key: no value can forge it.
  if (FPictureToken.isEmpty())
    FPictureToken = QString(QChar(0xFDD0)) + QString::number(QRandomGenerator::system()->generate64(), 36) + ":";
  const String Token = FPictureToken + QString::number(FPictureMarkups.size() + 1) + QChar(0xFDD1);
  FPictureMarkups[Token] = Markup;
  return Token;
}

String TvXMLReport::EscapeValue(const String& Value) const {
  // With no token in the value, the whole value is escaped as text.
  if (FPictureToken.isEmpty() || !Value.contains(FPictureToken)) return XmlEscapeText(Value, FXMLFormat);
  // Markup the engine made (pictures, exponents, tables) goes in as it is; the text
  // around it is escaped.
  String Out;
  qsizetype P = 0;
  // Each token is looked up whole, from the key to the next U+FDD1; the text before it is escaped
  // and the stored markup added unescaped. An unknown token ends the loop, so it and all text
  // after it are escaped as plain text.
  for (qsizetype T = Value.indexOf(FPictureToken); T >= 0; T = Value.indexOf(FPictureToken, P)) {
    const qsizetype E = Value.indexOf(QChar(0xFDD1), T);
    if (E < 0) break;
    const auto It = FPictureMarkups.find(Value.mid(T, E + 1 - T));
    if (It == FPictureMarkups.end()) break;
    Out += XmlEscapeText(Value.mid(P, T - P), FXMLFormat) + It->second;
    P = E + 1;
  }
  return Out + XmlEscapeText(Value.mid(P), FXMLFormat);
}

// Kind 0 is a page break, 1 a column break, any other value a line break.
String TvXMLReport::BreakMarkup(int Kind) const {
  const TXmlMarkup& Mk = MarkupOf(FXMLFormat);
  switch (Kind) {
    case 0: return QLatin1String(Mk.PageBreak);
    case 1: return QLatin1String(Mk.ColumnBreak);
    default: return QLatin1String(Mk.LineBreak);  // "newpar" breaks the line as well
  }
}

bool TvXMLReport::TableMarkup(String& RowStart, String& RowEnd, String& TableEnd) const {
  const TXmlMarkup& Mk = MarkupOf(FXMLFormat);
  // A format without row markup has no tables; callers get false and the strings stay untouched.
  if (!*Mk.RowStart) return false;
  RowStart = QLatin1String(Mk.RowStart);
  RowEnd = QLatin1String(Mk.RowEnd);
  TableEnd = QLatin1String(Mk.TableEnd);
  return true;
}

qsizetype TvXMLReport::FindTableMarkup(const String& Text, const String& What, qsizetype From) const {
  // End tags are found as they are; element starts by their whole name, so that
  // "<w:tr>" finds '<w:tr w:rsidR="..">' and never "<w:trPr>".
  if (What.startsWith(QLatin1String("</"))) return Text.indexOf(What, From);
  return FindElementStart(Text, What, From);
}

String TvXMLReport::SeparatorText(const String& Sep) const { return XmlEscapeText(Sep, FXMLFormat); }

String TvXMLReport::EscapeInsertedText(const String& Text) const { return XmlEscapeText(Text, FXMLFormat); }

// An XML file is kept one character per byte, like the part text it goes into; with a byte-order
// mark it is decoded and turned into UTF-8 bytes, without one its bytes are taken as they are.
String TvXMLReport::DecodeInsertedFile(const QByteArray& Bytes, bool Xml) const {
  if (!Xml) return TvReportLang::DecodeInsertedFile(Bytes, Xml);
  // An XML file arrives byte for byte; one with a byte-order mark as its UTF-8 bytes.
  TEncoding* Enc = nullptr;
  const int Mark = TEncoding::Detect(Bytes, Enc);
  if (Mark > 0) return QString::fromLatin1(Enc->GetString(Bytes.mid(Mark)).toUtf8());
  return QString::fromLatin1(Bytes);
}

void TvXMLReport::ErrorText(int Code, const String& Text, String& Header, String& Detail) const {
  // Code -3 with a tag name reports a tag this format does not support; all other codes use the
  // base texts.
  if (Code == -3 && !Text.isEmpty()) {
    Header = "Bad format of template file.";
    Detail = QStringLiteral("Tag \"%1\" is not supproted in this template format.").arg(Text);
    return;
  }
  TvReportLang::ErrorText(Code, Text, Header, Detail);
}

String TvXMLReport::PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) {
  // Pictures need a DOCX or ODT package; otherwise a plain Exception is thrown, which the picture
  // and barcode tags turn into the tag's text.
  if ((FXMLFormat != tfDOCX && FXMLFormat != tfODT) || !FZip) {
    // No package to store the picture in: the picture insertion shows this message.
    String Header, Detail;
    ErrorText(-2, String(), Header, Detail);
    throw Exception(Header + "\r\n" + Detail);
  }
  return MarkupToken(BuildPictureMarkup(Picture, StoreAs, Options));
}

namespace {

const char* const NsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const NsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const NsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const NsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const RelImage = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char* const NsRels = "http://schemas.openxmlformats.org/package/2006/relationships";
// Drawing ids of inserted pictures start here, above the ids a word processor gives
// the drawings of a template.
constexpr qint64 PictureIdBase = 0x10000000;

// A times B over C, rounded via double; 0 when C is 0.
qint64 MulDivRound(qint64 A, qint64 B, qint64 C) { return C == 0 ? 0 : qint64(std::llround(double(A) * B / C)); }

}  // namespace

String TvXMLReport::BuildPictureMarkup(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& O) {
  const bool Docx = FXMLFormat == tfDOCX;
  // DOCX measures in EMU, 9525 per pixel at 96 per inch; ODT in thousandths of a centimetre,
  // 9525/360 per pixel. Example: 100 pixels give 952500 EMU, or 2646, written "2.646cm".
  const double UnitsPerPixel = Docx ? 9525.0 : 9525.0 / 360.0;
  const qint64 ReqW = std::llround(O.Width * UnitsPerPixel), ReqH = std::llround(O.Height * UnitsPerPixel);
  // Automatic quality resizes the pixels to the requested size; a fixed quality scales them, e.g.
  // 800x600 at 50 gives 400x300, never below 1.
  if (O.AutoQuality)
    ResizePicture(Picture, int(std::llround(ReqW / UnitsPerPixel)), int(std::llround(ReqH / UnitsPerPixel)), O.Enlarge);
  else if (O.Quality < 100)
    ResizePicture(Picture, qMax(1, Picture->Width() * O.Quality / 100), qMax(1, Picture->Height() * O.Quality / 100),
                  false);
  const int Wpx = Picture->Width(), Hpx = Picture->Height();
  if (Wpx <= 0 || Hpx <= 0) throw Exception("Bad picture format.");
  // The natural size follows the pixels after resizing, so a quality below 100 without w also
  // makes the picture smaller on the page.
  const qint64 Natural = std::llround(Wpx * UnitsPerPixel);
  qint64 W = Natural;
  // Width is capped by the request and raised to it only with enlarge; height follows the aspect
  // ratio. Example DOCX, 200x100 pixels, w=100: W 952500, H 476250; with h=40 too, H becomes
  // 381000 and W 762000.
  if (ReqW > 0 && Natural > ReqW) W = ReqW;
  if (O.Enlarge && Natural < ReqW) W = ReqW;
  qint64 H = MulDivRound(W, Hpx, Wpx);
  if (ReqH > 0 && (H > ReqH || (O.Enlarge && H < ReqH))) {
    H = ReqH;
    W = MulDivRound(H, Wpx, Hpx);
  }
  String Ref;
  // AddPictureToPackage runs first because it advances FPicCount, which the markup's ids and names
  // use.
  AddPictureToPackage(Picture, StoreAs, Ref);
  if (Docx) {
    const String Cx = QString::number(W), Cy = QString::number(H);
    // The markup closes the current text and run, adds a drawing run and reopens a text run, so
    // the token must stand inside run text. Ids start at PictureIdBase plus the count, unique
    // within the run.
    return QStringLiteral(
               "</w:t></w:r><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" "
               "xmlns:wp=\"%1\"><wp:extent cx=\"%5\" cy=\"%6\"/><wp:docPr id=\"%7\" name=\"Pic%8\"/>"
               "<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a=\"%2\" noChangeAspect=\"1\"/>"
               "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"%2\"><a:graphicData uri=\"%3\"><pic:pic xmlns:pic=\"%3\">"
               "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"Image\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
               "<a:blip xmlns:r=\"%4\" r:embed=\"%9\"></a:blip><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%5\" cy=\"%6\"/></a:xfrm><a:prstGeom "
               "prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline>"
               "</w:drawing></w:r><w:r><w:t xml:space=\"preserve\">")
        .arg(QLatin1String(NsWp), QLatin1String(NsA), QLatin1String(NsPic), QLatin1String(NsR), Cx, Cy,
             QString::number(PictureIdBase + FPicCount), QString::number(FPicCount), Ref);
  }
  // Thousandths of a centimetre as centimetres, in invariant notation ("1.050").
  auto Cm = [](qint64 V) { return QString::number(double(V) / 1000.0, 'f', 3); };
  // ODT gets an inline frame anchored as a character, sized in centimetres.
  return QStringLiteral(
             "<draw:frame xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
             "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
             "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
             "draw:style-name=\"a0\" draw:name=\"Img%1\" text:anchor-type=\"as-char\" svg:x=\"0cm\" "
             "svg:y=\"0cm\" svg:width=\"%2cm\" svg:height=\"%3cm\" style:rel-width=\"scale\" "
             "style:rel-height=\"scale\"><draw:image xlink:href=\"%4\" xlink:type=\"simple\" xlink:show=\"embed\" "
             "xlink:actuate=\"onLoad\"/><svg:title/><svg:desc/></draw:frame>")
      .arg(QString::number(FPicCount), Cm(W), Cm(H), Ref);
}

void TvXMLReport::AddPictureToPackage(TPicture* Picture, TvGraphicType StoreAs, String& Ref) {
  const bool Docx = FXMLFormat == tfDOCX;
  // Pictures need an open DOCX or ODT package; otherwise error -2 is raised.
  if (!FZip || (!Docx && FXMLFormat != tfODT)) ReportErrorRaise(-2, String());
  // Pictures are stored as PNG, or as JPEG when that was asked for or loaded.
  TBytesStream Stream;
  const TvGraphicType Kind =
      SavePictureToStream(Picture, &Stream, StoreAs == TvGraphicType::gtJPG ? TvGraphicType::gtJPG : TvGraphicType::gtPNG);
  if (Kind != TvGraphicType::gtJPG && Kind != TvGraphicType::gtPNG) throw Exception("Bad picture format.");
  const TBytes Bytes = Stream.Bytes();
  // FPicCount is reset only per Execute, so entry names stay unique across all parts of a package:
  // the first picture is "media/image000001.png".
  ++FPicCount;
  const String N = QStringLiteral("%1").arg(FPicCount, 6, 10, QLatin1Char('0'));
  // Ext is the extension without its first character; WritePackageRelations compares it with
  // "jpg".
  const String Ext = GraphicTypeExt(Kind).mid(1);
  const String Entry = "media/image" + N + "." + Ext;
  // An entry that cannot be added gets no relationship; the tag shows the error.
  if (FZip->AddFromBuffer(Docx ? "word/" + Entry : Entry, Bytes.constData(), Bytes.size()) != 0)
    throw Exception(FZip->LastError());
  const String MediaType = Kind == TvGraphicType::gtJPG ? "image/jpeg" : "image/png";
  if (Docx) {
    // DOCX refers by relationship id ("xRepId000001"), ODT by the entry path; the items collect in
    // FRelItemStr until WritePackageRelations writes them for the part.
    Ref = "xRepId" + N;
    FRelItemStr += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>")
                       .arg(Ref, QLatin1String(RelImage), Entry);
  } else {
    Ref = Entry;
    FRelItemStr += QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"%2\"/>")
                       .arg(Entry, MediaType);
  }
  if (!FPartPictureKinds.contains(Ext)) FPartPictureKinds << Ext;
}

namespace {

// Puts Items before the end tag Close of the list whose root element starts with
// Root; a root written as an empty element ("<Relationships .../>") is opened for
// them. False when the list has neither.
bool InsertIntoList(String& Text, const char* Root, const char* Close, const String& Items) {
  // The end tag is found case-insensitively. Without one, a self-closing root is opened:
  // "<Relationships xmlns=\"…\"/>" becomes "<Relationships xmlns=\"…\">items</Relationships>"; Gt
  // below 1 covers a missing root.
  const qsizetype End = IndexOfAsciiCI(Text, QLatin1String(Close));
  if (End >= 0) {
    Text.insert(End, Items);
    return true;
  }
  const qsizetype Start = FindElementStart(Text, QLatin1String(Root), 0);
  const qsizetype Gt = Start < 0 ? -1 : Text.indexOf(QLatin1Char('>'), Start);
  if (Gt < 1 || Text[Gt - 1] != QLatin1Char('/')) return false;
  Text.replace(Gt - 1, 2, ">" + Items + QLatin1String(Close));
  return true;
}

}  // namespace

void TvXMLReport::WritePackageRelations() {
  const bool Docx = FXMLFormat == tfDOCX;
  if (!FZip || (!Docx && FXMLFormat != tfODT)) ReportErrorRaise(-2, String());
  // mid(5) drops the first five characters, the length of "word/": "word/document.xml" gives
  // "word/_rels/document.xml.rels".
  const String ListName = Docx ? "word/_rels/" + FXMLFileName.mid(5) + ".rels" : String("META-INF/manifest.xml");
  String List;
  // A DOCX part without a relationship list gets a new empty one; ODT requires its manifest.
  if (FZip->ExtractContent(ListName, List) != 0) {
    if (!Docx) ReportErrorRaise(-1, FZip->LastError());
    List = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships xmlns=\"%1\">"
                          "</Relationships>")
               .arg(QLatin1String(NsRels));
  }
  if (!InsertIntoList(List, Docx ? "<Relationships" : "<manifest:manifest",
                      Docx ? "</Relationships>" : "</manifest:manifest>", FRelItemStr))
    ReportErrorRaise(-1, QStringLiteral("The list \"%1\" of \"%2\" has no end.").arg(ListName, ReportFile));
  if (FZip->AddContent(ListName, List) != 0) ReportErrorRaise(-1, FZip->LastError());
  // The items are cleared once written, so the next part starts a fresh list.
  FRelItemStr.clear();
  if (!Docx) return;
  // A Default per stored kind, only when none exists for the extension (in whatever
  // attribute order it was written): duplicates break the package.
  String Types;
  if (FZip->ExtractContent("[Content_Types].xml", Types) != 0) ReportErrorRaise(-1, FZip->LastError());
  QStringList Known;
  // Existing Default entries are read with an XML reader, so attribute order and spacing do not
  // matter; extensions are compared in lower case.
  QXmlStreamReader R(Types.toLatin1());
  while (!R.atEnd())
    if (R.readNext() == QXmlStreamReader::StartElement && R.name() == QLatin1String("Default"))
      Known << R.attributes().value(QLatin1String("Extension")).toString().toLower();
  String Add;
  for (const String& Ext : FPartPictureKinds)
    if (!Known.contains(Ext))
      Add += QStringLiteral("<Default Extension=\"%1\" ContentType=\"%2\"/>")
                 .arg(Ext, Ext == "jpg" ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"));
  FPartPictureKinds.clear();
  // When every stored kind is already listed, the content types stay untouched.
  if (Add.isEmpty()) return;
  if (!InsertIntoList(Types, "<Types", "</Types>", Add))
    ReportErrorRaise(-1, QStringLiteral("The list \"[Content_Types].xml\" of \"%1\" has no end.").arg(ReportFile));
  if (FZip->AddContent("[Content_Types].xml", Types) != 0) ReportErrorRaise(-1, FZip->LastError());
}

bool TvXMLReport::DialectTag(const String& Tag, bool& Found, String& Value) {
  // Only inserttable( tags are handled here; any other tag returns false and goes to the base
  // handling.
  if (!ReportLangText::StartsText(Tag, "inserttable(")) return false;
  Found = true;
  Value = InsertTableValue(Tag);
  return true;
}

// ---- tables -----------------------------------------------------------------------------

namespace {

// Millimetres as twips, to the nearest.
int MmToTwips(double Mm) { return int(std::lround(Mm * 566 / 10)); }

String RgbHex(TColor Color) {
  const TColor C = ColorToRGB(Color);
  // TColor holds red in the low byte; the output is RRGGBB in upper case, so red gives "FF0000".
  return QStringLiteral("%1%2%3")
      .arg(C & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((C >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((C >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

String AlignmentName(TAlignment A) {
  // Left alignment gives an empty name, which leaves the paragraph without a justification
  // element.
  return A == taRightJustify ? String("right") : A == taCenter ? String("center") : String();
}

// One past the whole "<w:tbl>" element start before At, or -1.
qsizetype TableStartBefore(const String& Text, qsizetype At) {
  // Walks back over "<w:tbl" matches at or before At and keeps only a whole "<w:tbl>" element
  // start, skipping "<w:tblPr>", "<w:tblGrid>" and the like.
  for (qsizetype P = Text.lastIndexOf(QLatin1String("<w:tbl"), At); P >= 0;
       P = P == 0 ? -1 : Text.lastIndexOf(QLatin1String("<w:tbl"), P - 1))
    if (FindElementStart(Text, QStringLiteral("<w:tbl>"), P) == P) return P;
  return -1;
}

}  // namespace

String TvXMLReport::InsertTableValue(const String& Tag) {
  String Name, Args, Rest;
  SplitFunctionCall(Tag, Name, Args, Rest);
  // The short form, name plus dataset argument, names the table in messages.
  const String Short = Name.trimmed() + "(" + Args.section(';', 0, 0).trimmed() + ")";
  if (FXMLFormat != tfDOCX) ReportErrorRaise(-3, Short);
  // A dataset argument that names no dataset raises error 2 with the tag.
  const int L = ParseDatasetArg(Name + "(" + Args + ")");
  if (L < 0) ReportErrorRaise(2, Tag);
  TDefineFormat Def;
  const int Semi = int(Tag.indexOf(';'));
  // Options follow the first ";" of the tag, each written as a call such as maxrows(10); an empty
  // piece ends them, and trailing text, a missing name or an unknown option raises error 5.
  for (const String& Raw : Semi < 0 ? QStringList() : Tag.mid(Semi + 1).split(';')) {
    const String Piece = Raw.trimmed();
    if (Piece.isEmpty()) break;
    String OName, OArgs, ORest;
    SplitFunctionCall(Piece, OName, OArgs, ORest);
    OName = OName.trimmed();
    if (!ORest.trimmed().isEmpty() || OName.isEmpty()) ReportErrorRaise(5, Piece);
    auto Number = [&] {
      bool Ok = false;
      const int N = OArgs.trimmed().toInt(&Ok);
      // A number outside 0…ReportMaxRows raises error 5; an unreadable one counts as 0.
      if (Ok && (N < 0 || N > ReportMaxRows)) ReportErrorRaise(5, Piece);
      return Ok ? N : 0;
    };
    const String O = OName.toLower();
    if (O == "titleheight") Def.TitleHeight = Number();
    else if (O == "rowheight") Def.RowHeight = Number();
    else if (O == "minrows") Def.MinRows = Number();
    else if (O == "maxrows") Def.MaxRows = Number();
    else if (O == "addsumrows") Def.AddSumRows = Number();
    else if (O == "noifempty") Def.NoIfEmpty = true;
    else if (O == "nofirst") Def.NoFirst = true;
    else if (O == "titlerotate") Def.TitleRotate = true;
    else if (O == "datawidth") Def.DataWidth = true;
    else if (O == "sizewidth") Def.SizeWidth = true;
    else if (O == "id") Def.ID = OArgs;
    else if (O == "titlehalign") Def.TitleHAlign = OArgs.trimmed();
    else if (O == "titlevalign") Def.TitleVAlign = OArgs.trimmed();
    else if (O == "datahalign") Def.DataHAlign = OArgs.trimmed();
    else if (O == "datavalign") Def.DataVAlign = OArgs.trimmed();
    else if (O == "while") Def.WhileCond = OArgs.trimmed();
    else if (O == "skipif") Def.SkipCond = OArgs.trimmed();
    else ReportErrorRaise(5, Piece);
  }
  TBuiltTable Built;
  Built.Tag = Short;
  TDataSet* DS = DataSetOf(L);
  // Mode 1: a missing or closed dataset gives one row with one cell holding the reason.
  if (!DS || !DS->Active()) {
    Built.Mode = 1;
    Built.Rows = TableRow(Def, TableCell(Def, DS ? "closed dataset" : "unknown dataset", -1, 1, nullptr, String(),
                                         String()),
                          -1);
  } else if (Def.NoIfEmpty && DS->IsEmpty()) {
    // Mode 2: with noifempty an empty dataset removes the whole table.
    Built.Mode = 2;
  } else {
    // With nofirst the rows start at the current record instead of the first.
    if (!Def.NoFirst) DS->First();
    std::vector<TField*> Fields;
    for (int I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      // Only visible fields that are filterable or memos become columns.
      if (F->Visible() && (IsFilterableField(F) || IsMemoField(F))) Fields.push_back(F);
    }
    struct TColumnInfo {
      int TitleLen = 0, DataLen = 0;
    };
    std::vector<TColumnInfo> Info(Fields.size());
    String Cells;
    int TitleLen = 0;
    for (size_t C = 0; C < Fields.size(); ++C) {
      TField* F = Fields[C];
      const String HAlign = !Def.TitleHAlign.isEmpty() ? Def.TitleHAlign
                            : Def.TitleRotate          ? String("center")
                                                       : AlignmentName(F->Alignment());
      Cells += TableCell(Def, F->DisplayLabel(), 0, int(C) + 1, F, HAlign, Def.TitleVAlign);
      // Widths are in characters: the display width with sizewidth, otherwise the label length for
      // the title and 1 for data until datawidth widens it.
      Info[C].TitleLen = Def.SizeWidth ? F->DisplayWidth() : int(F->DisplayLabel().size());
      Info[C].DataLen = Def.SizeWidth ? F->DisplayWidth() : 1;
      TitleLen = qMax(TitleLen, int(F->DisplayLabel().size()));
    }
    // Rotated titles with no titlerotate height get twice the longest label in millimetres: a
    // 12-character label gives 24.
    if (Def.TitleRotate && Def.TitleHeight == 0) Def.TitleHeight = 2 * TitleLen;
    Built.Rows = TableRow(Def, Cells, 0);
    int Count = 0;
    while (!DS->Eof()) {
      // A false while condition ends the table; a true skipif drops the record without counting
      // it.
      if (!Def.WhileCond.isEmpty() && !EvalCondition(Def.WhileCond)) break;
      if (Def.SkipCond.isEmpty() || !EvalCondition(Def.SkipCond)) {
        // The row limit is checked only for records that are kept, and ReportMaxRows applies even
        // without maxrows.
        if ((Def.MaxRows > 0 && Count >= Def.MaxRows) || Count >= ReportMaxRows) break;
        ++Count;
        Cells.clear();
        for (size_t C = 0; C < Fields.size(); ++C) {
          TField* F = Fields[C];
          String Text = IsMemoField(F) ? F->AsString() : F->DisplayText();
          // A memo holding RTF is converted to text before it goes into the cell.
          if (IsMemoField(F) && Text.startsWith("{\\rtf1")) Text = RtfMemoToText(Text, MemoFormatCodes());
          const String HAlign = !Def.DataHAlign.isEmpty() ? Def.DataHAlign : AlignmentName(F->Alignment());
          if (Def.DataWidth) Info[C].DataLen = qMax(Info[C].DataLen, int(Text.size()));
          Cells += TableCell(Def, Text, Count, int(C) + 1, F, HAlign, Def.DataVAlign);
        }
        Built.Rows += TableRow(Def, Cells, Count);
      }
      DS->Next();
    }
    if (Def.MinRows > 0 || Def.AddSumRows > 0) {
      // Example: 3 data rows, minrows 5, addsumrows 1 give 6 rows, the last 3 with empty cells.
      const int Total = qMax(Def.MinRows, Count) + Def.AddSumRows;
      while (Count < Total) {
        ++Count;
        Cells.clear();
        for (size_t C = 0; C < Fields.size(); ++C)
          Cells += TableCell(Def, String(), Count, int(C) + 1, Fields[C],
                             !Def.DataHAlign.isEmpty() ? Def.DataHAlign : AlignmentName(Fields[C]->Alignment()),
                             Def.DataVAlign);
        Built.Rows += TableRow(Def, Cells, Count);
      }
    }
    for (size_t C = 0; C < Fields.size(); ++C) {
      int W = Info[C].DataLen;
      // A longer unrotated title adds half the difference, then 3 is added and the result clamped
      // to 6–50: data 4 and title 10 give 7, then 10.
      if (!Def.TitleRotate && Info[C].TitleLen > W) W += (Info[C].TitleLen - W) / 2;
      W = qBound(6, W + 3, 50);
      bool Absolute = false;
      // The handler may change the width and mark it absolute, in millimetres; otherwise it is a
      // share of the template's width.
      if (OnGetColumnWidth) OnGetColumnWidth(this, Def.ID, Fields[C], int(C) + 1, W, Absolute);
      Built.Columns.emplace_back(W, Absolute);
    }
  }
  // The token stays in the part (as its own markup) until InsertTables puts the table there.
  String Token = QString(QChar(0xFDD2)) + QString::number(FBuiltTables.size() + 1) + QChar(0xFDD1);
  Token = MarkupToken(Token);
  FBuiltTables[FPictureMarkups[Token]] = std::move(Built);
  return Token;
}

String TvXMLReport::TableCell(const TDefineFormat& Def, String Text, int Row, int Col, TField* Field,
                              const String& HAlign, const String& VAlign) {
  // "default", size 0 and clNone mean unset, so only what the handler changes reaches the run
  // properties.
  TFont Font;
  Font.SetName("default");
  Font.SetSize(0);
  Font.SetColor(clNone);
  TTableCellFormatRec F;
  F.HAlign = HAlign;
  F.VAlign = VAlign;
  F.RotateText = Row == 0 && Def.TitleRotate;
  F.BkColor = clNone;
  F.Font = &Font;
  if (OnGetCellParams) OnGetCellParams(this, Def.ID, Field, Row, Col, Text, F);
  // An empty text becomes one space, so every cell still holds a text run.
  if (Text.isEmpty()) Text = " ";
  const String Escaped = XmlEscapeText(Text, FXMLFormat);
  const String VA = F.VAlign.isEmpty() ? String("center") : F.VAlign;
  // Rotated text runs bottom to top, so the alignments swap: horizontal right becomes vertical
  // bottom, and vertical top becomes justification right. Unrotated cells default to vertical
  // centre.
  const String VSource = F.RotateText ? F.HAlign : VA;
  const String Vertical = SameText(VSource, "center")                                  ? "center"
                          : SameText(VSource, "bottom") || SameText(VSource, "right") ? "bottom"
                                                                                       : "top";
  String CellPr = QStringLiteral("<w:vAlign w:val=\"%1\"/>").arg(Vertical);
  if (F.RotateText) CellPr += "<w:textDirection w:val=\"btLr\"/>";
  if (F.BkColor != clNone)
    CellPr += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(RgbHex(F.BkColor));
  const String HSource = F.RotateText ? VA : F.HAlign;
  const String Horizontal = SameText(HSource, "center")                              ? "center"
                            : SameText(HSource, "right") || SameText(HSource, "top") ? "right"
                                                                                     : "";
  const String Para =
      Horizontal.isEmpty() ? String("<w:p>") : QStringLiteral("<w:p><w:pPr><w:jc w:val=\"%1\"/></w:pPr>").arg(Horizontal);
  String RunPr;
  if (!SameText(Font.Name(), "default")) {
    const String N = XmlEscapeText(Font.Name(), FXMLFormat);
    RunPr += QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(N);
  }
  // Word sizes are in half points, so size 10 is written as 20.
  if (Font.Size() != 0) RunPr += QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(2 * Font.Size());
  if (Font.Color() != clNone) RunPr += QStringLiteral("<w:color w:val=\"%1\"/>").arg(RgbHex(Font.Color()));
  if (Font.Style().Contains(fsBold)) RunPr += "<w:b/>";
  if (Font.Style().Contains(fsItalic)) RunPr += "<w:i/>";
  if (Font.Style().Contains(fsUnderline)) RunPr += "<w:u w:val=\"single\"/>";
  if (Font.Style().Contains(fsStrikeOut)) RunPr += "<w:strike/>";
  const String Run = RunPr.isEmpty() ? String("<w:r><w:t xml:space=\"preserve\">")
                                     : "<w:r><w:rPr>" + RunPr + "</w:rPr><w:t xml:space=\"preserve\">";
  return "<w:tc><w:tcPr>" + CellPr + "</w:tcPr>" + Para + Run + Escaped + "</w:t></w:r></w:p></w:tc>";
}

String TvXMLReport::TableRow(const TDefineFormat& Def, const String& Cells, int Row) {
  // Row 0 and the message row (-1) use the title height, data rows the row height; the handler may
  // change either, and 0 writes no height.
  int Height = Row > 0 ? Def.RowHeight : Def.TitleHeight;
  if (OnGetRowHeight) OnGetRowHeight(this, Def.ID, Row, Height);
  String Out = "<w:tr>";
  if (Height > 0) Out += QStringLiteral("<w:trPr><w:trHeight w:val=\"%1\"/></w:trPr>").arg(MmToTwips(Height));
  return Out + Cells + "</w:tr>";
}

void TvXMLReport::InsertTables(String& Text) {
  if (FBuiltTables.empty()) return;
  for (auto& [Token, Built] : FBuiltTables) {
    const qsizetype At = Text.indexOf(Token);
    // A table whose token is not in the text is skipped and its table stays as in the template.
    if (At < 0) continue;  // its tag was inside text that did not reach the part
    const qsizetype Start = TableStartBefore(Text, At);
    const qsizetype EndTag = Text.indexOf(QLatin1String("</w:tbl>"), At);
    // The token must lie inside a table; otherwise error 7 is raised with the tag.
    if (Start < 0 || EndTag < 0) ReportErrorRaise(7, Built.Tag);
    const qsizetype End = EndTag + 8;
    if (Built.Mode == 2) {
      Text.remove(Start, End - Start);
      continue;
    }
    String Table = Text.mid(Start, End - Start);
    const qsizetype RowStart = FindElementStart(Table, QStringLiteral("<w:tr>"), 0);
    const qsizetype RowEnd = Table.indexOf(QLatin1String("</w:tr>"));
    if (RowStart < 0 || RowEnd < RowStart) ReportErrorRaise(7, Built.Tag);
    // The template table must have exactly one row, which is removed and replaced by the built
    // rows; a second row raises error 7.
    Table.remove(RowStart, RowEnd + 7 - RowStart);
    if (FindElementStart(Table, QStringLiteral("<w:tr>"), 0) >= 0 || Table.contains(QLatin1String("</w:tr>")))
      ReportErrorRaise(7, Built.Tag);
    Table.insert(RowStart, Built.Rows);
    if (Built.Mode == 0) {
      // The column grid: the template's total width shared out by the columns.
      const qsizetype G = Table.indexOf(QLatin1String("<w:tblGrid>"));
      const qsizetype GE = G < 0 ? -1 : Table.indexOf(QLatin1String("</w:tblGrid>"), G);
      if (GE > G) {
        const String Grid = Table.mid(G + 11, GE - G - 11);
        qint64 Total = 0;
        // Total is the sum of the template grid's w:w values; without any, the grid is left as it
        // is.
        for (qsizetype P = Grid.indexOf(QLatin1String("w:w=\"")); P >= 0; P = Grid.indexOf(QLatin1String("w:w=\""), P + 1)) {
          const qsizetype Q = Grid.indexOf(QLatin1Char('"'), P + 5);
          if (Q > P) Total += Grid.mid(P + 5, Q - P - 5).toLongLong();
        }
        if (Total > 0) {
          qint64 AbsSum = 0, RelSum = 0;
          for (const auto& [W, Abs] : Built.Columns) (Abs ? AbsSum : RelSum) += W;
          const qint64 AbsWidth = MmToTwips(double(AbsSum));
          String Cols;
          for (const auto& [W, Abs] : Built.Columns) {
            // Absolute columns get their millimetres; the rest of Total is shared by the relative
            // widths. Example: Total 9000, columns 10, 20 and 10 mm absolute: 566 stays, 8434 is
            // shared, giving 2811, 5623 and 566; no column goes below 283.
            qint64 Width = Abs ? MmToTwips(W) : RelSum == 0 ? 0 : qint64(std::llround(double(W) * (Total - AbsWidth) / RelSum));
            Cols += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(qMax<qint64>(Width, 283));
          }
          Table.replace(G + 11, GE - G - 11, Cols);
        }
      }
    }
    Text.replace(Start, End - Start, Table);
  }
  // The built tables end with the part, whether or not their tokens were found.
  FBuiltTables.clear();
}

// ---- the part pipeline ------------------------------------------------------------------

void TvXMLReport::ProcessContent() {
  // In load mode the part is only searched for captioned tables, not processed.
  if (!FLoadTableNamePrefix.isEmpty()) {
    LoadNamedTables(FRepStr);
    return;
  }
  ProcessReportPart();
  // Loaded or defined table contents then replace the first cells of matching captioned tables.
  if (!NamedTables_Content.empty()) ApplyNamedTables(FRepStr);
}

// ---- named tables -------------------------------------------------------------------------

namespace {

// The start of a table caption; the caption text follows up to the next quote.
const QLatin1StringView CaptionMark("<w:tblCaption w:val=\"");

// The inner markup of the first cell of the first row of Table (after the cell's
// properties): its start and end in Table, false when the markup is missing.
bool FirstCell(const String& Table, qsizetype& Start, qsizetype& End) {
  // Start is after the cell's opening tag and any properties block; End is the first "</w:tc>"
  // after it.
  const qsizetype Row = FindElementStart(Table, QStringLiteral("<w:tr>"), 0);
  const qsizetype Cell = Row < 0 ? -1 : FindElementStart(Table, QStringLiteral("<w:tc>"), Row);
  const qsizetype Gt = Cell < 0 ? -1 : Table.indexOf(QLatin1Char('>'), Cell);
  if (Gt < 0) return false;
  Start = Gt + 1;
  if (FindElementStart(Table, QStringLiteral("<w:tcPr>"), Start) == Start) {
    const qsizetype PrEnd = Table.indexOf(QLatin1String("</w:tcPr>"), Start);
    if (PrEnd < 0) return false;
    Start = PrEnd + 9;
  }
  End = Table.indexOf(QLatin1String("</w:tc>"), Start);
  return End >= 0;
}

}  // namespace

int TvXMLReport::NamedTables_LoadContent(const String& FileName, const String& TableNamePrefix) {
  const String Ext = QFileInfo(LocalPath(FileName)).suffix();
  // Only .docx files can be loaded; anything else raises error -3.
  if (Ext.compare(QLatin1String("docx"), Qt::CaseInsensitive) != 0) ReportErrorRaise(-3, "TableContent");
  // A load may come from an event of a run: the run's state is kept aside.
  const TTemplateFormat SavedFormat = FXMLFormat;
  const String SavedRep = FRepStr, SavedName = FXMLFileName, SavedRel = FRelItemStr;
  const QStringList SavedKinds = FPartPictureKinds;
  FXMLFormat = tfDOCX;
  // An empty prefix loads every captioned table, written as "*".
  FLoadTableNamePrefix = TableNamePrefix.isEmpty() ? String("*") : TableNamePrefix;
  NamedTables_Content.clear();
  int Result = 0;
  try {
    ProcessPackage(LocalPath(FileName), true);
    Result = int(NamedTables_Content.size());
  } catch (const Exception&) {
    NamedTables_Content.clear();
  }
  FLoadTableNamePrefix.clear();
  FXMLFormat = SavedFormat;
  FRepStr = SavedRep;
  FXMLFileName = SavedName;
  FRelItemStr = SavedRel;
  FPartPictureKinds = SavedKinds;
  return Result;
}

void TvXMLReport::NamedTables_DefineContent(const String& TableNameID, const String& CellXMLContent,
                                            const String& PlainText) {
  // Names match case-insensitively: an existing record gets the new content, otherwise one is
  // appended with its second field empty.
  for (TTableContentRec& R : NamedTables_Content)
    if (SameText(R.TableName, TableNameID)) {
      R.CellXMLContent = CellXMLContent;
      R.PlainText = PlainText;
      return;
    }
  NamedTables_Content.push_back({TableNameID, String(), CellXMLContent, PlainText});
}

void TvXMLReport::LoadNamedTables(const String& Text) {
  // Every part's tables are kept (the list is emptied once, when the load starts).
  for (qsizetype P = Text.indexOf(CaptionMark); P >= 0; P = Text.indexOf(CaptionMark, P + 1)) {
    const qsizetype NameStart = P + CaptionMark.size();
    const qsizetype Quote = Text.indexOf(QLatin1Char('"'), NameStart);
    if (Quote < 0) break;
    const String Caption = XmlUnescape(Text.mid(NameStart, Quote - NameStart));
    // The prefix is compared case-sensitively with the unescaped caption.
    if (FLoadTableNamePrefix != "*" && !Caption.startsWith(FLoadTableNamePrefix)) continue;
    const qsizetype Start = TableStartBefore(Text, P);
    const qsizetype End = Text.indexOf(QLatin1String("</w:tbl>"), P);
    if (Start < 0 || End < 0) continue;
    TTableContentRec R;
    R.TableName = Caption;
    R.TableXMLContent = Text.mid(Start, End + 8 - Start);
    qsizetype CS, CE;
    if (FirstCell(R.TableXMLContent, CS, CE)) R.CellXMLContent = R.TableXMLContent.mid(CS, CE - CS);
    // The cell's text: what lies outside markup, a line break before the text of
    // each further paragraph.
    String Plain;
    // Text outside tags is kept, with CRLF before text that follows a closed paragraph:
    // "<w:p>…A…</w:p><w:p>…B…</w:p>" gives "A\r\nB". Entities are unescaped once the text is
    // complete.
    bool AfterParagraph = false, InTag = false;
    for (qsizetype I = 0; I < R.CellXMLContent.size(); ++I) {
      const QChar C = R.CellXMLContent[I];
      if (C == QLatin1Char('<')) {
        InTag = true;
        if (QStringView(R.CellXMLContent).mid(I, 6) == QLatin1String("</w:p>")) AfterParagraph = true;
      } else if (C == QLatin1Char('>')) {
        InTag = false;
      } else if (!InTag) {
        if (AfterParagraph && !Plain.isEmpty()) Plain += "\r\n";
        AfterParagraph = false;
        Plain += C;
      }
    }
    R.PlainText = XmlUnescape(Plain);
    NamedTables_Content.push_back(R);
    // Scanning resumes after this table's end.
    P = End;
  }
}

void TvXMLReport::ApplyNamedTables(String& Text) {
  for (const TTableContentRec& R : NamedTables_Content) {
    // The caption is searched in escaped form, since it appears that way in the part; only its
    // first occurrence is used.
    const qsizetype P = Text.indexOf(CaptionMark + XmlEscapeText(R.TableName, tfDOCX));
    if (P < 0) continue;
    const qsizetype Start = TableStartBefore(Text, P);
    const qsizetype End = Text.indexOf(QLatin1String("</w:tbl>"), P);
    // A caption outside a table or a table without a first cell raises error -3.
    if (Start < 0 || End < 0) ReportErrorRaise(-3, String());
    const String Table = Text.mid(Start, End + 8 - Start);
    qsizetype CS, CE;
    if (!FirstCell(Table, CS, CE)) ReportErrorRaise(-3, String());
    // Cell markup wins; otherwise the plain text is escaped into one paragraph.
    const String Content = !R.CellXMLContent.isEmpty()
                               ? R.CellXMLContent
                               : "<w:p><w:r><w:t xml:space=\"preserve\">" + XmlEscapeText(R.PlainText, tfDOCX) +
                                     "</w:t></w:r></w:p>";
    // Only the first cell of the first row: other cells holding the same markup
    // (every empty one, say) keep theirs.
    Text.replace(Start + CS, CE - CS, Content);
  }
}

void TvXMLReport::ProcessReportPart() {
  String Joined;
  for (int I = 0; I < InlineFormatting()->Count(); ++I) Joined += InlineFormatting()->Strings(I);
  // The value "###convert###" leaves the part unchanged.
  if (Joined == "###convert###") return;
  // Package parts lose their CRLFs; flat XML keeps them.
  if (FXMLFormat != tfXML) FRepStr.remove(QLatin1String("\r\n"));
  RepairSplitTags(FRepStr);
  RemoveBookmarks(FRepStr);
  // Settings, file insertion, "if" blocks and the main pass; the calculated variables
  // and the stored bookmarks end with the part.
  FBuiltTables.clear();
  try {
    FRepStr = ProcessPart(FRepStr);
  } catch (...) {
    FBuiltTables.clear();
    throw;
  }
  // Tables go in only after the main pass, since their tokens exist only after it.
  InsertTables(FRepStr);
  RemoveEmptyParagraphs(FRepStr, FXMLFormat);
  if (JoinTouchingTables) vXMLReport::JoinTouchingTables(FRepStr, FXMLFormat);
  ApplyInlineFormatting(FRepStr);
}

// ---- the run ----------------------------------------------------------------------------

void TvXMLReport::Execute(const std::vector<TDataSet*>& DataSets) {
  // A second Execute during a run raises an error; more than 26 datasets throw before anything
  // changes.
  if (FRunning) ReportErrorRaise(-1, "The report is already being created.");
  if (DataSets.size() > 26) throw TReportException("Too many datasets.", -1);
  SetDataSets(DataSets);
  // Picture numbering restarts per run.
  FPicCount = 0;
  if (TemplateFormat != tfAutoDetect) {
    FXMLFormat = TemplateFormat;
  } else {
    // A template holding XML text is a flat XML document, whatever its extension
    // (".fodt", ".fods" and ".xml" as word processors save them); a package is
    // told by its extension.
    const String Ext = QFileInfo(LocalPath(ReportFile)).suffix();
    // XML text in the file means flat XML whatever the extension, so a ".docx" starting with "<"
    // counts as XML; ".xml" counts only when the content is neither. With no match the format
    // keeps its previous value.
    const int Content = TemplateContentKind(LocalPath(ReportFile));
    if (Content == 0) FXMLFormat = tfXML;
    else if (Ext.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0) FXMLFormat = tfDOCX;
    else if (Ext.compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0) FXMLFormat = tfODT;
    else if (Content < 0 && Ext.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) FXMLFormat = tfXML;
  }
  struct TRunState {
    TvXMLReport* Self;
    bool Wait;
    TCursor Cursor = crDefault;
    // Construction marks the run and shows the wait message or the hourglass; the destructor
    // undoes that and clears the part text, also when the run throws.
    TRunState(TvXMLReport* S) : Self(S), Wait(S->ShowProgressBar) {
      Self->FRunning = true;
      if (Wait) ShowWaitMessage("Creating of report...", nullptr);
      else Cursor = CursorHourGlass();
    }
    ~TRunState() {
      if (Wait) ShowWaitMessage(String(), nullptr);
      else SetScreenCursor(Cursor);
      Self->FRunning = false;
      Self->FRepStr.clear();
    }
  } State(this);
  Run();
}

void TvXMLReport::CheckAborted() {
  // Messages are processed so an abort request can be seen before the check.
  if (Application) Application->ProcessMessages();
  if (Aborted()) throw Exception("Action aborted.");
}

String TvXMLReport::SaveErrorText() const {
  return QStringLiteral("Error during saving file \"%1\".").arg(OutputFile) + "\r\n" +
         "You do not have access rights, target directory does not exist or target file is already opened in "
         "other application.";
}

void TvXMLReport::SaveWithRetry(const std::function<bool(String& Why)>& Attempt) {
  // Retries until an attempt succeeds; without the dialog the first failure raises an error, and
  // any answer but Yes calls Abort.
  for (;;) {
    String Why;
    if (Attempt(Why)) return;
    const String Msg = SaveErrorText();
    if (!ShowSaveErrorDialog) ReportErrorRaise(-1, Msg);
    if (DlgYesNo(Msg + "\r\n\r\nTry again?") != mrYes) Abort();
  }
}

void TvXMLReport::Run() {
  // Settings from info tags start empty for each run.
  ExtendedInfo()->Clear();
  PrinterName.clear();
  if (OnReportProcess) {
    bool Abort = false;
    // Stage 0 lets the handler abort before anything is read.
    OnReportProcess(this, 0, Abort);
    if (Abort) throw Exception("Action aborted.");
  }
  if (Application) Application->ProcessMessages();
  FRepStr.clear();

  const String Template = LocalPath(ReportFile), Output = LocalPath(OutputFile);
  const String MissingTemplate =
      QStringLiteral("Cannot open file \"%1\".").arg(ReportFile) + "\r\n" + "File not exist (probably).";
  // Writing over the template would lose it when the run fails.
  const QFileInfo TI(Template), OI(Output);
  // When both exist, canonical paths also catch links; otherwise absolute paths are compared. An
  // empty output is refused too.
  if (Output.isEmpty() ||
      (TI.exists() && OI.exists() ? TI.canonicalFilePath() == OI.canonicalFilePath()
                                  : TI.absoluteFilePath() == OI.absoluteFilePath()))
    ReportErrorRaise(-1, QStringLiteral("The output file \"%1\" cannot be the template file.").arg(OutputFile));

  if (FXMLFormat == tfXML) {
    String Text;
    // The handler supplies the template text in place of the file.
    if (OnGetTemplateStr) {
      OnGetTemplateStr(this, ReportFile, Text);
    } else {
      QFile F(Template);
      if (!TI.isFile() || !F.open(QIODevice::ReadOnly)) throw Exception(MissingTemplate);
      if (F.size() > VZipMaxTextSize)
        ReportErrorRaise(-1, QStringLiteral("File \"%1\" is too large: %2 bytes (at most %3).")
                                 .arg(ReportFile)
                                 .arg(F.size())
                                 .arg(VZipMaxTextSize));
      // Latin-1 keeps one character per byte, the form PartBytes writes back.
      Text = QString::fromLatin1(F.readAll());
    }
    Text.replace(QLatin1String("<<"), QLatin1String("&lt;&lt;"));
    Text.replace(QLatin1String(">>"), QLatin1String("&gt;&gt;"));
    FRepStr = Text;
    FXMLFileName = ReportFile;
    ProcessContent();
    CheckAborted();
    if (OnModifyBeforeSave) OnModifyBeforeSave(this, OutputFile, FRepStr);
    // An empty result writes nothing and skips the after-actions.
    if (FRepStr.isEmpty()) return;
    qsizetype Bad;
    const QByteArray Bytes = PartBytes(FRepStr, Bad);
    // A character above one byte raises an error with its code and 1-based position.
    if (Bad >= 0)
      ReportErrorRaise(-1, QStringLiteral("File \"%1\": character U+%2 at position %3 is not one byte.")
                               .arg(OutputFile)
                               .arg(uint(FRepStr[Bad].unicode()), 4, 16, QLatin1Char('0'))
                               .arg(Bad + 1));
    TTempBeside Temp(Output);
    // The write and the commit form one attempt, so a retry rewrites the temporary file.
    SaveWithRetry([&](String& Why) { return Temp.Write(Bytes, Why) && Temp.Commit(Why); });
  } else {
    if (!TI.isFile()) throw Exception(MissingTemplate);
    TTempBeside Temp(Output);
    // The template is copied and processed in place; when processing throws, the temporary file is
    // removed and the output stays untouched.
    SaveWithRetry([&](String& Why) { return Temp.CopyFrom(Template, Why); });
    ProcessPackage(Temp.Name(), false);
    SaveWithRetry([&](String& Why) { return Temp.Commit(Why); });
  }

  if (OnReportProcess) {
    bool Abort = false;
    // The abort flag of this final stage is not checked.
    OnReportProcess(this, -1, Abort);
  }
  DoAfterAction();
}

void TvXMLReport::ProcessPackage(const String& PackageFile, bool ReadOnly) {
  bool Loaded = false;
  // TUnload is declared before Zip, so the archive is destroyed before the library is unloaded, on
  // every exit.
  LoadZipLibrary(Loaded);
  struct TUnload {
    ~TUnload() { UnloadZipLibrary(); }
  } Unload;
  if (!Loaded) Abort();
  TvZipArchive Zip;
  struct TCurrent {
    TvXMLReport* Self;
    TvZipArchive* Saved;
    // The previous FZip is restored on exit, so a load started from an event of a run gets its
    // archive back.
    ~TCurrent() { Self->FZip = Saved; }
  } Current{this, FZip};
  FZip = &Zip;
  String List;
  // A damaged package (not a zip, truncated, a CRC error) fails before anything changes.
  if (Zip.OpenArchive(PackageFile, ReadOnly) != 0 || Zip.CheckArchive() != 0 || Zip.GetFileList(List) != 0)
    ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, ReportFile));
  FFileList->SetText(List);
  for (int I = 0; I < FFileList->Count(); ++I) {
    const String Name = FFileList->Strings(I);
    // The per-part state is reset before the mask check, so skipped parts also leave nothing
    // behind.
    FXMLFileName = Name;
    FRelItemStr.clear();
    FPartPictureKinds.clear();
    FPictureMarkups.clear();
    if (!IsPart(Name, FXMLFormat)) continue;
    String Text;
    if (OnGetTemplateStr) OnGetTemplateStr(this, Name, Text);
    else if (Zip.ExtractContent(Name, Text) != 0)
      ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, ReportFile));
    FRepStr = Text;
    try {
      ProcessContent();
    } catch (TReportException& E) {
      // Name the part the error comes from.
      E.SetMessage(E.Message() + "\r\n" + QStringLiteral("Part \"%1\" of \"%2\".").arg(Name, ReportFile));
      throw;
    }
    CheckAborted();
    // In read-only mode nothing is written back.
    if (ReadOnly) continue;
    if (OnModifyBeforeSave) OnModifyBeforeSave(this, Name, FRepStr);
    // A part emptied by the handler keeps its original content.
    if (FRepStr.isEmpty()) continue;
    // The package takes the part's text and makes its bytes in the same memory.
    if (Zip.AddContent(Name, std::move(FRepStr)) != 0)
      ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, OutputFile));
    // FRepStr was moved into the package and is cleared to a known empty state.
    FRepStr.clear();
    // Picture relations are written after their part.
    if (!FRelItemStr.isEmpty()) WritePackageRelations();
  }
  // Only a writing pass saves the archive.
  if (Zip.CloseArchive(!ReadOnly) != 0) ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, OutputFile));
}

void TvXMLReport::DoAfterAction() {
  const int ShowCmd = ShowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (ActionAfter == aaShow) {
    ShellExec(LocalPath(OutputFile), QStringList(), String(), ShowCmd, true);
  } else if (ActionAfter == aaPrint) {
    // A printer from SetPrinterName becomes the default for the print only; the old default is
    // restored after success or failure, and a failed switch raises error 6.
    const bool ChangePrinter = !PrinterName.isEmpty();
    const String OldPrinter = ChangePrinter ? GetDefaultPrinterName() : String();
    if (ChangePrinter && !SetDefaultPrinterName(PrinterName)) ReportErrorRaise(6, PrinterName);
    try {
      bool Abort = false;
      // With aaPrint the handler sees stage -1 again here and may abort before printing.
      if (OnReportProcess) OnReportProcess(this, -1, Abort);
      if (Application) Application->ProcessMessages();
      if (Abort || Aborted()) throw Exception("Action aborted.");
      ShellPrintFileDefault(LocalPath(OutputFile));
    } catch (...) {
      if (ChangePrinter) SetDefaultPrinterName(OldPrinter);
      throw;
    }
    if (ChangePrinter) SetDefaultPrinterName(OldPrinter);
  }
}

}  // namespace vXMLReport
