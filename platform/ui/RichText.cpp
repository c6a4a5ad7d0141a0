/*
 * Reads RTF into a QTextDocument through a cursor and writes a document back out as RTF.
 * TRtfReader walks the bytes once, keeping a TGroup state for each open brace group on a stack.
 * Text bytes are buffered per code page, decoded, gathered into runs of equal character state and
 * inserted with a matching char format. Each paragraph's state becomes its block format and list
 * membership when the paragraph ends. TRtfWriter writes the body first, collecting fonts and
 * colours as it goes, then puts the header and tables in front of it. Paragraph rules travel as
 * block properties that DrawRtfDocument paints over the laid-out document.
 */
#include "RichText.h"

#include "Encoding.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <cctype>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

// Only spaces, tabs, CR and LF may come before the brace; any other leading byte, such as a byte
// order mark, makes the data not RTF.
bool IsRtfText(const QByteArray& Data) {
  int I = 0;
  while (I < Data.size() && (Data[I] == ' ' || Data[I] == '\t' || Data[I] == '\r' || Data[I] == '\n')) ++I;
  return Data.mid(I, 5) == "{\\rtf";
}

namespace {

// The Windows code page of a font charset (0: the document's code page).
int CharsetCodePage(int Charset) {
  // A charset that is not listed gives 0, and CodePageNow then falls back to the document's code
  // page.
  switch (Charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
  }
}

// Turns a code page number into a name for TEncoding::GetEncoding; unlisted numbers take the
// WINDOWS- form, e.g. 1251 gives "WINDOWS-1251" and 850 gives "CP850".
String CodePageName(int CodePage) {
  switch (CodePage) {
    case 932: return QStringLiteral("SHIFT_JIS");
    case 936: return QStringLiteral("GBK");
    case 949: return QStringLiteral("CP949");
    case 950: return QStringLiteral("BIG5");
    case 10000: return QStringLiteral("MACINTOSH");
    case 437: case 850: case 852: case 866: return QStringLiteral("CP%1").arg(CodePage);
    case 65001: return QStringLiteral("UTF-8");
    default: return QStringLiteral("WINDOWS-%1").arg(CodePage);
  }
}

TEncoding* EncodingOf(int CodePage) {
  try {
    return TEncoding::GetEncoding(CodePageName(CodePage));
  } catch (const EEncodingError&) {
    return TEncoding::GetEncoding(QStringLiteral("WINDOWS-1252"));
  }
}

bool IsMultiByte(int CodePage) {
  // In these code pages one character can span several bytes, so their text must be decoded as
  // whole sequences rather than through a per-byte table.
  return CodePage == 932 || CodePage == 936 || CodePage == 949 || CodePage == 950 || CodePage == 65001;
}

String DecodeBytes(const QByteArray& Bytes, int CodePage) {
  if (IsMultiByte(CodePage)) {
    // Encodings are looked up once per code page and the pointer is kept in this function-local
    // cache for later calls.
    static QHash<int, TEncoding*> Encodings;
    auto It = Encodings.find(CodePage);
    if (It == Encodings.end()) It = Encodings.insert(CodePage, EncodingOf(CodePage));
    return It.value()->GetString(Bytes);
  }
  // Single-byte code pages through a table made once from the encoding.
  static QHash<int, std::vector<QChar>> Tables;
  auto It = Tables.find(CodePage);
  // The table is built on first use of a code page: all 256 byte values are decoded in one call,
  // and if that yields exactly 256 characters, character B belongs to byte B.
  if (It == Tables.end()) {
    QByteArray All(256, 0);
    for (int B = 0; B < 256; ++B) All[B] = char(B);
    TEncoding* E = EncodingOf(CodePage);
    const String S = E->GetString(All);
    std::vector<QChar> T(256, QChar(0xFFFD));
    for (int B = 0; B < 256; ++B) {
      if (S.size() == 256) {
        T[B] = S[B];
      } else {
        // Bytes the code page leaves undefined shifted the rest: one byte at a time.
        const String One = E->GetString(QByteArray(1, char(B)));
        // A byte that does not decode to exactly one character stays U+FFFD.
        if (One.size() == 1) T[B] = One[0];
      }
    }
    It = Tables.insert(CodePage, T);
  }
  const std::vector<QChar>& T = It.value();
  // The single-byte path always yields one character per input byte.
  String Out(Bytes.size(), Qt::Uninitialized);
  QChar* D = Out.data();
  // The uchar cast makes bytes 0x80..0xFF index entries 128..255 instead of going negative.
  for (char B : Bytes) *D++ = T[uchar(B)];
  return Out;
}

enum TNumbering { nbNone, nbBullet, nbDecimal, nbLowerAlpha, nbUpperAlpha, nbLowerRoman, nbUpperRoman };

// Character formatting of one group; the reader compares it with == to decide whether the text run
// has to be split.
struct TCharState {
  int Font = -1;        // font number, -1: the default font
  // \fs counts half-points, so the default 24 is 12 pt.
  int HalfPoints = 24;  // \fs
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  int Color = 0;  // colour table index, 0: automatic
  int Back = 0;
  int VAlign = 0;  // 1 raised, -1 lowered
  String Href;     // inside a hyperlink field's result
  bool operator==(const TCharState&) const = default;
};

struct TParaState {
  Qt::Alignment Align = Qt::AlignLeft;
  // All of these are twips (1/20 point); ApplyPara turns them into pixels.
  int Li = 0, Fi = 0, Ri = 0, Sb = 0, Sa = 0;  // twips
  TNumbering Numbering = nbNone;
  int NumStart = 1;
  int NumTab = 0;
  String NumSuffix;
  std::vector<int> Tabs;
  // Ls is the \ls list override number (0: none) and Ilvl the list level, clamped to 0..8 when
  // read.
  int Ls = 0, Ilvl = 0;
  // Rules over and under the paragraph (\brdrt, \brdrb); BorderSide is the
  // side the following border words describe (0: none, 1: top, 2: bottom, 3: both).
  struct TRule {
    bool On = false;
    int W = 0, Space = 0, Color = 0;  // width and space in twips, colour table index
  } Top, Bottom;
  int BorderSide = 0;
};

// Where the current group's text and control words go; in dSkip everything is dropped until the
// group that entered it closes.
enum TDest {
  dText, dSkip, dFontTable, dColorTable, dPict, dFieldInst, dFieldResult, dPn, dPnTextAfter, dPnTextBefore,
  dListTable, dListLevel, dLevelText, dListOverrideTable, dUpr
};

struct TGroup {
  TCharState C;
  TParaState P;
  TDest Dest = dText;
  int Uc = 1;
  bool FieldGroup = false;
  bool IgnorableNext = false;  // \* came: the next control word names an ignorable destination
};

struct TListLevel {
  TNumbering Numbering = nbDecimal;
  int Start = 1;
  String Suffix;
};

struct TPicture {
  enum { Other, Png, Jpeg } Kind = Other;
  QByteArray Data;
  // Holds the first hex digit of a byte while waiting for the second; -1 when none is pending.
  // Goals are twips, scales percent.
  int Nibble = -1;
  int WGoal = 0, HGoal = 0, W = 0, H = 0, ScaleX = 100, ScaleY = 100;
  bool TooLarge = false;
};

class TRtfReader {
public:
  // Keeps references to the data and the cursor, so both must outlive the reader; Run is meant to
  // be called once.
  TRtfReader(const QByteArray& Rtf, QTextCursor& Cursor) : In(Rtf), Cur(Cursor) {}
  TRtfReadResult Run();

private:
  const QByteArray& In;
  QTextCursor& Cur;
  // Index of the next byte of In to read.
  int Pos = 0;
  // Stack holds the states of the enclosing groups and G the current one; the document's root
  // group lives only in G, so an empty stack means the root is current.
  std::vector<TGroup> Stack;
  TGroup G;
  int DefaultCodePage = 1252;
  int DefaultFont = 0;
  std::map<int, String> FontNames;
  std::map<int, int> FontCodePages;
  int CurFontNum = 0;
  String FontNameBuf;
  std::vector<QColor> Colors;  // index 0 is "automatic" when the table starts with ";"
  int Red = 0, Green = 0, Blue = 0;
  bool ColorGiven = false;
  // Raw text bytes not yet decoded, all in PendingCodePage; they are flushed before anything that
  // can change the font, destination or run.
  QByteArray PendingBytes;
  int PendingCodePage = 0;
  int SkipChars = 0;
  // Decoded text waiting to be inserted with RunState's format.
  String Run_;
  TCharState RunState;
  String FieldInst;
  // The address from the latest HYPERLINK instruction, handed to the next \fldrslt group and
  // cleared when the \field group closes.
  String LastHref;
  // Set by \cell: a tab is inserted before the next text or picture, so "A\cell B\cell\row" reads
  // as "A", tab, "B" and no trailing tab.
  bool PendingCell = false;
  // Let Run drop the empty block a final \par opened.
  bool ParOpenedByPar = false;
  bool BlockHasContent = false;
  TPicture Pict;
  int PictCount = 0;
  // Lists.
  std::map<int, std::vector<TListLevel>> ListDefs;  // \listid -> levels
  std::vector<TListLevel> CurListLevels;
  int CurListId = 0;
  TListLevel CurLevel;
  QByteArray LevelTextBytes;
  std::map<int, int> Overrides;  // \ls -> \listid
  int CurOverrideListId = 0, CurOverrideLs = 0;
  // The list the previous numbered paragraph joined and its key; a paragraph with the same key
  // joins it instead of starting a new list.
  QTextList* LastList = nullptr;
  QString LastListKey;
  TRtfReadResult Result;

  // Only the first failure is recorded, with the byte offset at that moment; reading goes on
  // unless the caller stops.
  void Fail(const String& What) {
    if (Result.Ok) {
      Result.Ok = false;
      Result.Error = QStringLiteral("RTF: %1 at byte %2").arg(What).arg(Pos);
    }
  }
  // The current font's code page from \fcharset or \cpg, else the document's; e.g. a font with
  // \fcharset204 reads its \'hh bytes as code page 1251.
  int CodePageNow() const {
    int F = G.C.Font < 0 ? DefaultFont : G.C.Font;
    auto It = FontCodePages.find(F);
    int Cp = It != FontCodePages.end() ? It->second : 0;
    return Cp ? Cp : DefaultCodePage;
  }
  void FlushBytes();
  void AddByte(unsigned char B);
  void AddBytes(const char* Bytes, int Count);
  void AddText(const String& S);
  void FlushRun();
  QTextCharFormat CharFormat(const TCharState& C) const;
  void EndParagraph(bool NewBlock);
  void ApplyPara();
  void ControlWord(const QByteArray& Word, bool HasParam, int Param);
  void ControlSymbol(char C);
  void BeginGroup();
  void EndGroup();
  void EndDestination(const TGroup& Closed);
  void FinishPicture();
  bool ReadBin(int Length);
};

// The buffer is decoded in one piece so multi-byte sequences split over several \'hh words decode
// together.
void TRtfReader::FlushBytes() {
  if (PendingBytes.isEmpty()) return;
  QByteArray B = PendingBytes;
  PendingBytes.clear();
  AddText(DecodeBytes(B, PendingCodePage));
}

void TRtfReader::AddByte(unsigned char B) {
  if (SkipChars > 0) {
    --SkipChars;
    return;
  }
  int Cp = CodePageNow();
  // A change of code page flushes the bytes collected under the old one, so each buffer is decoded
  // in a single code page.
  if (!PendingBytes.isEmpty() && Cp != PendingCodePage) FlushBytes();
  PendingCodePage = Cp;
  PendingBytes.append(char(B));
}

// Takes a run of literal bytes without looking at SkipChars; Run feeds bytes one at a time through
// AddByte while replacements are pending.
void TRtfReader::AddBytes(const char* Bytes, int Count) {
  const int Cp = CodePageNow();
  if (!PendingBytes.isEmpty() && Cp != PendingCodePage) FlushBytes();
  PendingCodePage = Cp;
  PendingBytes.append(Bytes, Count);
}

// Routes decoded text by destination; destinations not listed, such as dSkip, dUpr or dPict, drop
// it.
void TRtfReader::AddText(const String& S) {
  switch (G.Dest) {
    case dText:
    case dFieldResult:
      // The recursive call lands in this same case with PendingCell already false, so only one tab
      // is added.
      if (PendingCell) {
        PendingCell = false;
        AddText(QStringLiteral("\t"));
      }
      // A changed format first inserts the text gathered under the old format.
      if (!(RunState == G.C)) {
        FlushRun();
        RunState = G.C;
      }
      Run_ += S;
      BlockHasContent = true;
      break;
    case dFontTable:
      // In the font table a ';' ends the current font's name; names are capped at 256 characters.
      for (QChar Ch : S) {
        if (Ch == u';') {
          FontNames[CurFontNum] = FontNameBuf.trimmed();
          FontNameBuf.clear();
        } else if (FontNameBuf.size() < 256) {
          FontNameBuf += Ch;
        }
      }
      break;
    case dColorTable:
      for (QChar Ch : S)
        if (Ch == u';' && Colors.size() < 4096) {
          Colors.push_back(ColorGiven ? QColor(Red, Green, Blue) : QColor());
          Red = Green = Blue = 0;
          ColorGiven = false;
        }
      break;
    case dFieldInst:
      if (FieldInst.size() < 4096) FieldInst += S;
      break;
    case dPnTextAfter:
      if (G.P.NumSuffix.size() < 8) G.P.NumSuffix += S;
      break;
    default:
      break;
  }
}

// A font number of -1 uses \deff. A colour index of 0, out of range or pointing at an automatic
// entry sets no colour, so the document's default shows. E.g. \fs21 gives 10.5 pt.
QTextCharFormat TRtfReader::CharFormat(const TCharState& C) const {
  QTextCharFormat F;
  auto It = FontNames.find(C.Font < 0 ? DefaultFont : C.Font);
  if (It != FontNames.end() && !It->second.isEmpty()) F.setFontFamilies(QStringList{It->second});
  F.setFontPointSize(C.HalfPoints / 2.0);
  F.setFontWeight(C.Bold ? QFont::Bold : QFont::Normal);
  F.setFontItalic(C.Italic);
  F.setFontUnderline(C.Underline);
  F.setFontStrikeOut(C.Strike);
  if (C.Color > 0 && C.Color < int(Colors.size()) && Colors[C.Color].isValid())
    F.setForeground(Colors[C.Color]);
  if (C.Back > 0 && C.Back < int(Colors.size()) && Colors[C.Back].isValid()) F.setBackground(Colors[C.Back]);
  if (C.VAlign > 0) F.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (C.VAlign < 0) F.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (!C.Href.isEmpty()) {
    F.setAnchor(true);
    F.setAnchorHref(C.Href);
  }
  return F;
}

void TRtfReader::FlushRun() {
  if (Run_.isEmpty()) return;
  // The run is inserted at the cursor, which moves past it.
  Cur.insertText(Run_, CharFormat(RunState));
  Run_.clear();
}

// Sets the current block's format from G.P: twips / 20 give points, then pixels. Negative left,
// right, before and after values become 0, while the first-line indent keeps its sign, e.g.
// \li720\fi-360 gives a 36 pt margin and a -18 pt hanging first line.
void TRtfReader::ApplyPara() {
  const TParaState& P = G.P;
  QTextBlockFormat B;
  B.setAlignment(P.Align);
  B.setLeftMargin(RtfPointsToPixels(std::max(0, P.Li) / 20.0));
  B.setRightMargin(RtfPointsToPixels(std::max(0, P.Ri) / 20.0));
  B.setTextIndent(RtfPointsToPixels(P.Fi / 20.0));
  B.setTopMargin(RtfPointsToPixels(std::max(0, P.Sb) / 20.0));
  B.setBottomMargin(RtfPointsToPixels(std::max(0, P.Sa) / 20.0));
  if (!P.Tabs.empty()) {
    QList<QTextOption::Tab> Tabs;
    for (int T : P.Tabs) Tabs.append(QTextOption::Tab(RtfPointsToPixels(T / 20.0), QTextOption::LeftTab));
    B.setTabPositions(Tabs);
  }
  TNumbering N = P.Numbering;
  int Start = P.NumStart;
  String Suffix = P.NumSuffix.trimmed();
  // A \ls paragraph takes its numbering from the list definition reached through the override
  // table, at level \ilvl clamped to the defined levels (e.g. \ilvl5 with three levels uses level
  // 2); without a matching override or definition the \pn values stay.
  if (P.Ls > 0) {
    auto O = Overrides.find(P.Ls);
    auto D = ListDefs.find(O != Overrides.end() ? O->second : -1);
    if (D != ListDefs.end() && !D->second.empty()) {
      const TListLevel& L = D->second[std::clamp(P.Ilvl, 0, int(D->second.size()) - 1)];
      N = L.Numbering;
      Start = L.Start;
      Suffix = L.Suffix;
    }
  }
  // Start and tab are kept as block properties so the writer can write \pnstart and \pnindent
  // back.
  if (N != nbNone) {
    B.setProperty(RtfProperty::NumberingStart, Start);
    B.setProperty(RtfProperty::NumberingTab, P.NumTab);
  }
  // A rule takes room beside the text: its space and its width.
  auto Rule = [&](const TParaState::TRule& R, int WidthProp, int SpaceProp, int ColorProp) {
    if (!R.On) return 0.0;
    const double Width = std::max(1.0, RtfPointsToPixels(R.W / 20.0));
    const double Space = RtfPointsToPixels(R.Space / 20.0);
    B.setProperty(WidthProp, Width);
    B.setProperty(SpaceProp, Space);
    B.setProperty(ColorProp, R.Color > 0 && R.Color < int(Colors.size()) && Colors[R.Color].isValid()
                                 ? Colors[R.Color] : QColor(Qt::black));
    return Width + Space;
  };
  // The rule's width and space are added to the margin, pushing the text away; DrawRtfDocument
  // paints the rule inside that gap.
  B.setTopMargin(B.topMargin() +
                 Rule(P.Top, RtfProperty::RuleTopWidth, RtfProperty::RuleTopSpace, RtfProperty::RuleTopColor));
  B.setBottomMargin(B.bottomMargin() + Rule(P.Bottom, RtfProperty::RuleBottomWidth, RtfProperty::RuleBottomSpace,
                                            RtfProperty::RuleBottomColor));
  Cur.setBlockFormat(B);
  // An unnumbered paragraph leaves any list and clears LastList, so the next numbered paragraph
  // starts a new list and counts from its start again.
  if (N == nbNone) {
    if (QTextList* L = Cur.currentList()) L->remove(Cur.block());
    LastList = nullptr;
    return;
  }
  QTextListFormat LF;
  switch (N) {
    case nbBullet: LF.setStyle(QTextListFormat::ListDisc); break;
    case nbLowerAlpha: LF.setStyle(QTextListFormat::ListLowerAlpha); break;
    case nbUpperAlpha: LF.setStyle(QTextListFormat::ListUpperAlpha); break;
    case nbLowerRoman: LF.setStyle(QTextListFormat::ListLowerRoman); break;
    case nbUpperRoman: LF.setStyle(QTextListFormat::ListUpperRoman); break;
    default: LF.setStyle(QTextListFormat::ListDecimal); break;
  }
  // Bullets get no suffix; other kinds default to ".", giving "1.".
  if (N != nbBullet) LF.setNumberSuffix(Suffix.isEmpty() ? QStringLiteral(".") : Suffix);
  // The list adds no indent of its own; the block margins from \li do the indenting.
  LF.setIndent(0);
  // A paragraph joins the previous list only when kind, start, suffix, left indent and \ls all
  // match, e.g. two \pndec paragraphs at \li360 share one list and show 1 and 2.
  const QString Key = QStringLiteral("%1|%2|%3|%4|%5").arg(int(N)).arg(Start).arg(Suffix).arg(P.Li).arg(P.Ls);
  if (LastList && Key == LastListKey) {
    LastList->add(Cur.block());
  } else {
    LastList = Cur.createList(LF);
    LastListKey = Key;
  }
}

// Bytes, then the run, are flushed so the text lands in the block before its format is set on that
// block; NewBlock is false only for the last paragraph at the end of the input.
void TRtfReader::EndParagraph(bool NewBlock) {
  FlushBytes();
  FlushRun();
  ApplyPara();
  if (NewBlock) {
    // The new block starts in the current character format, so an empty paragraph keeps its font
    // and size.
    Cur.insertBlock(QTextBlockFormat(), CharFormat(G.C));
    ParOpenedByPar = true;
    BlockHasContent = false;
  }
}

void TRtfReader::FinishPicture() {
  // Only PNG and JPEG data is decoded; other kinds, empty data or data marked too large are
  // dropped without a failure.
  if (Pict.TooLarge || Pict.Kind == TPicture::Other || Pict.Data.isEmpty()) return;
  QBuffer Buf(&Pict.Data);
  Buf.open(QIODevice::ReadOnly);
  QImageReader R(&Buf, Pict.Kind == TPicture::Png ? "png" : "jpeg");
  QSize Sz = R.size();
  // The size comes from the image header, so an oversized picture is refused before its pixels are
  // decoded.
  if (!Sz.isValid() || qint64(Sz.width()) * Sz.height() > RtfMaxPicturePixels) {
    Fail(QStringLiteral("picture cannot be read or is too large"));
    return;
  }
  QImage Img = R.read();
  if (Img.isNull()) {
    Fail(QStringLiteral("picture cannot be read"));
    return;
  }
  // The name carries a running number and the cursor's address, keeping pictures from separate
  // reads into one document apart.
  const QString Name = QStringLiteral("rtfpict:%1").arg(++PictCount) + QString::number(quintptr(&Cur), 16);
  Cur.document()->addResource(QTextDocument::ImageResource, QUrl(Name), Img);
  QTextImageFormat F;
  F.setName(Name);
  // A goal in twips replaces the pixel size, then the percentage scale applies: \picwgoal1440 with
  // \picscalex50 shows 72 pt as pixels, halved.
  double W = Pict.WGoal > 0 ? RtfPointsToPixels(Pict.WGoal / 20.0) : Img.width();
  double H = Pict.HGoal > 0 ? RtfPointsToPixels(Pict.HGoal / 20.0) : Img.height();
  F.setWidth(W * Pict.ScaleX / 100.0);
  F.setHeight(H * Pict.ScaleY / 100.0);
  if (PendingCell) {
    PendingCell = false;
    AddText(QStringLiteral("\t"));
  }
  FlushRun();
  Cur.insertImage(F);
  BlockHasContent = true;
}

// Runs when a group closes into a different destination; Closed is the state that ended and G the
// state already restored.
void TRtfReader::EndDestination(const TGroup& Closed) {
  FlushBytes();
  switch (Closed.Dest) {
    case dFontTable:
      if (!FontNameBuf.trimmed().isEmpty()) FontNames[CurFontNum] = FontNameBuf.trimmed();
      FontNameBuf.clear();
      break;
    case dPict:
      FinishPicture();
      Pict = TPicture();
      break;
    case dFieldInst: {
      String I = FieldInst.trimmed();
      LastHref.clear();
      // For HYPERLINK, a quoted address is taken up to its closing quote and an unquoted one up to
      // the first space; any other field leaves LastHref empty, so its result is plain text.
      if (I.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        I = I.mid(9).trimmed();
        // Switches (\l, \o "tip") follow the address.
        if (I.startsWith(u'"')) {
          int E = I.indexOf(u'"', 1);
          LastHref = E > 0 ? I.mid(1, E - 1) : I.mid(1);
        } else {
          LastHref = I.section(u' ', 0, 0);
        }
      }
      FieldInst.clear();
      break;
    }
    case dPn:
      // The numbering read inside \pn belongs to the paragraph.
      G.P.Numbering = Closed.P.Numbering;
      G.P.NumStart = Closed.P.NumStart;
      G.P.NumTab = Closed.P.NumTab;
      G.P.NumSuffix = Closed.P.NumSuffix;
      G.P.Ls = 0;
      break;
    case dPnTextAfter:
      // A \pntxta inside \pn hands its suffix to the \pn group, which the dPn case then hands to
      // the paragraph.
      if (G.Dest == dPn) G.P.NumSuffix = Closed.P.NumSuffix;
      break;
    case dLevelText: {
      // \'NN length, then the text with level placeholders (bytes below 10).
      String S;
      // The first byte is the length and is skipped; placeholder bytes below 10 and ';' are
      // dropped, so "\'02\'00.;" leaves the suffix ".".
      for (int I = 1; I < LevelTextBytes.size(); ++I) {
        unsigned char B = LevelTextBytes[I];
        if (B >= 10 && B != ';') S += QChar(B);
      }
      CurLevel.Suffix = S.trimmed();
      LevelTextBytes.clear();
      break;
    }
    case dListLevel:
      // A level is added to the list being defined only when its group closes back into the list
      // group.
      if (G.Dest == dListTable) CurListLevels.push_back(CurLevel);
      break;
    default:
      break;
  }
}

bool TRtfReader::ReadBin(int Length) {
  // The length must fit in the bytes left; out of a picture the binary bytes are only stepped
  // over.
  if (Length < 0 || Length > In.size() - Pos) {
    Fail(QStringLiteral("\\bin length %1 runs past the end").arg(Length));
    return false;
  }
  if (G.Dest == dPict && !Pict.TooLarge) {
    // Going over the picture byte limit marks the picture too large, so FinishPicture drops it.
    if (Pict.Data.size() + Length > RtfMaxPictureBytes)
      Pict.TooLarge = true;
    else
      Pict.Data.append(In.constData() + Pos, Length);
  }
  Pos += Length;
  return true;
}

void TRtfReader::BeginGroup() {
  FlushBytes();
  SkipChars = 0;
  Stack.push_back(G);
}

void TRtfReader::EndGroup() {
  FlushBytes();
  SkipChars = 0;
  TGroup Closed = G;
  G = Stack.back();
  Stack.pop_back();
  if (Closed.Dest != G.Dest) EndDestination(Closed);
  // The end of a \field group clears the link so the text after it is not linked.
  if (Closed.Dest == dText && G.Dest == dText && Closed.FieldGroup) LastHref.clear();
  // A list definition ends with its group.
  if (G.Dest == dListTable && Closed.Dest == dListTable && Stack.size() >= 1 && CurListId != 0) {
    ListDefs[CurListId] = CurListLevels;
    CurListId = 0;
    CurListLevels.clear();
  }
  // Likewise a \listoverride group maps its \ls number to its \listid once it closes.
  if (G.Dest == dListOverrideTable && Closed.Dest == dListOverrideTable && CurOverrideLs != 0) {
    Overrides[CurOverrideLs] = CurOverrideListId;
    CurOverrideLs = CurOverrideListId = 0;
  }
}

void TRtfReader::ControlSymbol(char C) {
  switch (C) {
    case '\\': case '{': case '}':
      if (SkipChars > 0) { --SkipChars; return; }
      FlushBytes();
      AddText(QString(QChar(C)));
      break;
    case '~':
      if (SkipChars > 0) { --SkipChars; return; }
      FlushBytes();
      AddText(QString(QChar(0xA0)));
      break;
    case '_':
      if (SkipChars > 0) { --SkipChars; return; }
      FlushBytes();
      AddText(QString(QChar(0x2011)));
      break;
    // An optional hyphen is dropped.
    case '-':
      break;
    case '*':
      // An ignorable destination: skipped unless the reader knows it (decided by
      // the control word that follows).
      G.IgnorableNext = true;
      break;
    // A backslash followed by a line break is a paragraph end, as \par.
    case '\n': case '\r':
      if (G.Dest == dText || G.Dest == dFieldResult) EndParagraph(true);
      break;
    case '\t':
      FlushBytes();
      AddText(QStringLiteral("\t"));
      break;
    default:
      break;
  }
}

void TRtfReader::ControlWord(const QByteArray& W, bool HasParam, int Param) {
  const bool Ignorable = G.IgnorableNext;
  G.IgnorableNext = false;
  const int P = HasParam ? Param : 1;
  const bool Off = HasParam && Param == 0;

  // Destinations.
  static const QHash<QByteArray, int> Dests = {
    {"fonttbl", dFontTable}, {"colortbl", dColorTable}, {"pict", dPict}, {"fldinst", dFieldInst},
    {"fldrslt", dFieldResult}, {"pn", dPn}, {"pntxta", dPnTextAfter}, {"pntxtb", dPnTextBefore},
    {"listtable", dListTable}, {"listlevel", dListLevel}, {"leveltext", dLevelText},
    {"listoverridetable", dListOverrideTable}, {"upr", dUpr}, {"ud", dText}, {"shppict", dText},
    {"field", dText}, {"list", dListTable}, {"listoverride", dListOverrideTable},
  };
  static const QSet<QByteArray> SkipDests = {
    "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
    "footnote", "pntext", "listtext", "nonshppict", "xe", "tc", "rxe", "txe", "object", "objdata", "annotation",
    "atnid", "atnauthor", "bkmkstart", "bkmkend", "template", "private", "revtbl", "rsidtbl", "generator",
    "themedata", "colorschememapping", "latentstyles", "datastore", "listname", "levelnumbers", "filetbl",
    "mmathPr", "xmlnstbl", "pgdsctbl", "fchars", "lchars", "author", "operator", "title", "subject",
    "keywords", "comment", "doccomm",
  };
  auto D = Dests.find(W);
  if (D != Dests.end()) {
    // Inside a skipped group even destination words are ignored, keeping the whole group skipped.
    if (G.Dest == dSkip) return;
    FlushBytes();
    if (G.Dest == dText || G.Dest == dFieldResult) FlushRun();
    const TDest New = TDest(D.value());
    if (W == "ud") {
      G.Dest = Stack.empty() ? dText : Stack.back().Dest == dUpr && Stack.size() >= 2 ? Stack[Stack.size() - 2].Dest
                                                                                        : dText;
      return;
    }
    // \field only marks the group; its destination stays.
    if (W == "field") {
      G.FieldGroup = true;
      return;
    }
    // \shppict content is read as text, while \nonshppict is skipped, so a picture given both ways
    // appears once.
    if (W == "shppict") return;
    if (W == "fldrslt") {
      // Text of the field result takes the address from the field's instruction.
      G.C.Href = LastHref;
    }
    if (W == "pict") Pict = TPicture();
    if (W == "pn") {
      G.P.Numbering = nbDecimal;
      G.P.NumSuffix.clear();
      G.P.NumStart = 1;
    }
    if (W == "pntxta") G.P.NumSuffix.clear();
    if (W == "listlevel") CurLevel = TListLevel();
    if (W == "leveltext") LevelTextBytes.clear();
    if (W == "list") {
      CurListLevels.clear();
      CurListId = 0;
    }
    G.Dest = New;
    return;
  }
  // A word right after \* that the reader does not know, or a listed word, skips its whole group;
  // Ignorable covers only the first word after \*, as it is cleared above.
  if (Ignorable || SkipDests.contains(W)) {
    FlushBytes();
    if (G.Dest == dText || G.Dest == dFieldResult) FlushRun();
    G.Dest = dSkip;
    return;
  }
  if (G.Dest == dSkip) return;

  // Text-producing words count as one character after \uN.
  auto Char = [&](const String& S) {
    if (SkipChars > 0) {
      --SkipChars;
      return;
    }
    FlushBytes();
    AddText(S);
  };

  // A Unicode character, in text and in every destination that collects text;
  // the \uc replacement characters after it are skipped.
  if (W == "uc") {
    G.Uc = std::clamp(Param, 0, 10);
    return;
  }
  if (W == "u") {
    FlushBytes();
    AddText(QString(QChar(ushort(Param < 0 ? Param + 65536 : Param))));
    SkipChars = G.Uc;
    return;
  }

  switch (G.Dest) {
    case dFontTable:
      // \f starts a new font entry, first storing the name gathered for the previous one;
      // \fcharset maps to a code page, \cpg gives one directly.
      if (W == "f") {
        if (!FontNameBuf.trimmed().isEmpty()) FontNames[CurFontNum] = FontNameBuf.trimmed();
        FontNameBuf.clear();
        CurFontNum = Param;
        G.C.Font = Param;
      } else if (W == "fcharset") {
        FontCodePages[CurFontNum] = CharsetCodePage(Param);
      } else if (W == "cpg") {
        FontCodePages[CurFontNum] = Param;
      }
      return;
    case dColorTable:
      if (W == "red") Red = std::clamp(Param, 0, 255), ColorGiven = true;
      else if (W == "green") Green = std::clamp(Param, 0, 255), ColorGiven = true;
      else if (W == "blue") Blue = std::clamp(Param, 0, 255), ColorGiven = true;
      return;
    case dPict:
      // Only PNG and JPEG blips become images; the other formats named here mark the data to be
      // dropped.
      if (W == "pngblip") Pict.Kind = TPicture::Png;
      else if (W == "jpegblip") Pict.Kind = TPicture::Jpeg;
      else if (W == "picwgoal") Pict.WGoal = std::clamp(Param, 0, 1000000);
      else if (W == "pichgoal") Pict.HGoal = std::clamp(Param, 0, 1000000);
      else if (W == "picscalex") Pict.ScaleX = std::clamp(Param, 1, 1000);
      else if (W == "picscaley") Pict.ScaleY = std::clamp(Param, 1, 1000);
      else if (W == "emfblip" || W == "wmetafile" || W == "macpict" || W == "dibitmap" || W == "wbitmap")
        Pict.Kind = TPicture::Other;
      return;
    case dPn:
    case dPnTextAfter:
    case dPnTextBefore:
      // These words are also read inside \pntxta and \pntxtb, which nest in \pn, so they still set
      // the numbering there.
      if (W == "pnlvlblt") G.P.Numbering = nbBullet;
      else if (W == "pndec") G.P.Numbering = nbDecimal;
      else if (W == "pnlcltr") G.P.Numbering = nbLowerAlpha;
      else if (W == "pnucltr") G.P.Numbering = nbUpperAlpha;
      else if (W == "pnlcrm") G.P.Numbering = nbLowerRoman;
      else if (W == "pnucrm") G.P.Numbering = nbUpperRoman;
      else if (W == "pnstart") G.P.NumStart = std::clamp(Param, 0, 32767);
      else if (W == "pnindent") G.P.NumTab = std::clamp(Param, 0, 32767);
      return;
    case dListTable:
    case dListLevel:
    case dLevelText:
      // \listid counts only at the list group's level; level codes not in the switch become
      // decimal.
      if (W == "listid" && G.Dest == dListTable) CurListId = Param;
      else if (W == "levelnfc" || W == "levelnfcn") {
        switch (Param) {
          case 0: CurLevel.Numbering = nbDecimal; break;
          case 1: CurLevel.Numbering = nbUpperRoman; break;
          case 2: CurLevel.Numbering = nbLowerRoman; break;
          case 3: CurLevel.Numbering = nbUpperAlpha; break;
          case 4: CurLevel.Numbering = nbLowerAlpha; break;
          case 23: CurLevel.Numbering = nbBullet; break;
          case 255: CurLevel.Numbering = nbNone; break;
          default: CurLevel.Numbering = nbDecimal; break;
        }
      } else if (W == "levelstartat") CurLevel.Start = std::clamp(Param, 0, 32767);
      return;
    case dListOverrideTable:
      if (W == "listid") CurOverrideListId = Param;
      else if (W == "ls") CurOverrideLs = Param;
      return;
    default:
      break;
  }

  // Header.
  if (W == "ansi") DefaultCodePage = 1252;
  else if (W == "ansicpg") { if (Param > 0) DefaultCodePage = Param; }
  else if (W == "mac") DefaultCodePage = 10000;
  else if (W == "pc") DefaultCodePage = 437;
  else if (W == "pca") DefaultCodePage = 850;
  else if (W == "deff") DefaultFont = Param;
  // Characters.
  else if (W == "par") { if (G.Dest == dText || G.Dest == dFieldResult) { SkipChars = 0; EndParagraph(true); } }
  else if (W == "line") Char(QString(QChar(QChar::LineSeparator)));
  else if (W == "tab") Char(QStringLiteral("\t"));
  else if (W == "emdash") Char(QString(QChar(0x2014)));
  else if (W == "endash") Char(QString(QChar(0x2013)));
  else if (W == "bullet") Char(QString(QChar(0x2022)));
  else if (W == "lquote") Char(QString(QChar(0x2018)));
  else if (W == "rquote") Char(QString(QChar(0x2019)));
  else if (W == "ldblquote") Char(QString(QChar(0x201C)));
  else if (W == "rdblquote") Char(QString(QChar(0x201D)));
  else if (W == "emspace" || W == "enspace" || W == "qmspace") Char(QStringLiteral(" "));
  else if (W == "cell" || W == "nestcell") { FlushBytes(); PendingCell = true; }
  else if (W == "row" || W == "nestrow") { PendingCell = false; EndParagraph(true); }
  // Character formats.
  else if (W == "plain") { TCharState C; C.Href = G.C.Href; G.C = C; }
  else if (W == "f") G.C.Font = Param;
  else if (W == "fs") G.C.HalfPoints = std::clamp(HasParam ? Param : 24, 2, 3276);
  else if (W == "b") G.C.Bold = !Off;
  else if (W == "i") G.C.Italic = !Off;
  else if (W == "ul" || W == "uld" || W == "uldb" || W == "ulw" || W == "uldash" || W == "ulth" || W == "ulwave")
    G.C.Underline = !Off;
  else if (W == "ulnone") G.C.Underline = false;
  else if (W == "strike" || W == "striked") G.C.Strike = !Off;
  else if (W == "cf") G.C.Color = std::max(0, Param);
  else if (W == "cb" || W == "highlight" || W == "chcbpat") G.C.Back = std::max(0, Param);
  else if (W == "super") G.C.VAlign = Off ? 0 : 1;
  else if (W == "sub") G.C.VAlign = Off ? 0 : -1;
  else if (W == "nosupersub") G.C.VAlign = 0;
  // Paragraph formats.
  else if (W == "pard") { G.P = TParaState(); }
  else if (W == "ql") G.P.Align = Qt::AlignLeft;
  else if (W == "qc") G.P.Align = Qt::AlignHCenter;
  else if (W == "qr") G.P.Align = Qt::AlignRight;
  else if (W == "qj") G.P.Align = Qt::AlignJustify;
  else if (W == "li" || W == "lin") G.P.Li = std::clamp(P, -32767, 32767);
  else if (W == "ri" || W == "rin") G.P.Ri = std::clamp(P, -32767, 32767);
  else if (W == "fi") G.P.Fi = std::clamp(P, -32767, 32767);
  else if (W == "sb") G.P.Sb = std::clamp(P, 0, 32767);
  else if (W == "sa") G.P.Sa = std::clamp(P, 0, 32767);
  else if (W == "tx") { if (G.P.Tabs.size() < 64) G.P.Tabs.push_back(std::clamp(P, 0, 32767)); }
  else if (W == "ls") G.P.Ls = P;
  else if (W == "ilvl") G.P.Ilvl = std::clamp(P, 0, 8);
  // Paragraph rules: a side word, then its kind, width, space and colour.
  else if (W == "brdrt") { G.P.BorderSide = 1; G.P.Top.On = true; }
  else if (W == "brdrb") { G.P.BorderSide = 2; G.P.Bottom.On = true; }
  else if (W == "box") { G.P.BorderSide = 3; G.P.Top.On = G.P.Bottom.On = true; }
  else if (W == "brdrl" || W == "brdrr" || W == "brdrbar" || W == "brdrbtw") G.P.BorderSide = 0;
  else if (G.P.BorderSide != 0 && (W == "brdrnone" || W == "brdrw" || W == "brsp" || W == "brdrcf")) {
    for (TParaState::TRule* R : {&G.P.Top, &G.P.Bottom}) {
      if (!(G.P.BorderSide & (R == &G.P.Top ? 1 : 2))) continue;
      if (W == "brdrnone") R->On = false;
      else if (W == "brdrw") R->W = std::clamp(P, 0, 255);
      else if (W == "brsp") R->Space = std::clamp(P, 0, 1440);
      else R->Color = std::max(0, P);
    }
  }
}

// Reads the whole input into the cursor as one edit block. Bytes are taken one at a time, except
// runs of plain text; the first '{' opens the root group without a stack entry, and the '}' that
// closes it ends reading.
TRtfReadResult TRtfReader::Run() {
  if (!IsRtfText(In)) {
    Fail(QStringLiteral("the text does not start with {\\rtf"));
    return Result;
  }
  while (Pos < In.size() && In[Pos] != '{') ++Pos;
  bool Started = false, RootClosed = false;
  Cur.beginEditBlock();
  while (Pos < In.size()) {
    const char C = In[Pos];
    if (C == '{') {
      ++Pos;
      // Nesting beyond RtfMaxGroupDepth fails and stops reading.
      if (int(Stack.size()) >= RtfMaxGroupDepth) {
        Fail(QStringLiteral("groups nested deeper than %1").arg(RtfMaxGroupDepth));
        break;
      }
      // The root group is not pushed; its state is G itself.
      if (Started) BeginGroup();
      Started = true;
      continue;
    }
    if (C == '}') {
      ++Pos;
      if (Stack.empty()) {  // the document's own group ends: anything after it is ignored
        RootClosed = true;
        break;
      }
      EndGroup();
      continue;
    }
    if (C == '\\') {
      ++Pos;
      if (Pos >= In.size()) break;
      const char N = In[Pos];
      if ((N >= 'a' && N <= 'z') || (N >= 'A' && N <= 'Z')) {
        int S = Pos;
        while (Pos < In.size() && ((In[Pos] >= 'a' && In[Pos] <= 'z') || (In[Pos] >= 'A' && In[Pos] <= 'Z'))) {
          // A control word of 32 letters or more fails and stops reading.
          if (Pos - S >= 32) break;
          ++Pos;
        }
        if (Pos - S >= 32) {
          Fail(QStringLiteral("control word longer than 32 letters"));
          break;
        }
        QByteArray Word = In.mid(S, Pos - S);
        bool Neg = false, HasParam = false;
        qint64 Val = 0;
        if (Pos < In.size() && In[Pos] == '-') {
          Neg = true;
          ++Pos;
        }
        int Digits = 0;
        while (Pos < In.size() && In[Pos] >= '0' && In[Pos] <= '9') {
          // Digits after the tenth are consumed but not added, and the value is clamped to int;
          // e.g. \fs9999999999 becomes 2147483647, which \fs then clamps to 3276.
          if (Digits < 10) Val = Val * 10 + (In[Pos] - '0');
          ++Digits;
          ++Pos;
        }
        HasParam = Digits > 0;
        Val = std::clamp<qint64>(Neg ? -Val : Val, INT32_MIN, INT32_MAX);
        // One space after a control word is its delimiter, not text.
        if (Pos < In.size() && In[Pos] == ' ') ++Pos;
        // \bin is handled even in skipped groups, because its binary bytes must be stepped over
        // rather than parsed as RTF.
        if (Word == "bin") {
          if (!ReadBin(int(Val))) break;
          continue;
        }
        if (G.Dest == dSkip && Word != "bin") continue;
        FlushBytes();
        // A \u's replacement characters: a control word counts as one.
        if (SkipChars > 0) {
          --SkipChars;
          continue;
        }
        ControlWord(Word, HasParam, int(Val));
        continue;
      }
      if (N == '\'') {
        bool Ok1 = false, Ok2 = false;
        // Both hex digits must be there; otherwise the failure is recorded, up to three bytes are
        // passed and reading continues.
        const int Hi = Pos + 1 < In.size() ? QByteArray(1, In[Pos + 1]).toInt(&Ok1, 16) : 0;
        const int Lo = Pos + 2 < In.size() ? QByteArray(1, In[Pos + 2]).toInt(&Ok2, 16) : 0;
        Pos = std::min<int>(Pos + 3, In.size());
        if (!Ok1 || !Ok2) {
          Fail(QStringLiteral("\\' without two hexadecimal digits"));
          continue;
        }
        const unsigned char B = (unsigned char)(Hi * 16 + Lo);
        if (G.Dest == dSkip) continue;
        // Level text keeps raw bytes; they are read in EndDestination, not decoded.
        if (G.Dest == dLevelText) {
          LevelTextBytes.append(char(B));
          continue;
        }
        // Text placed before a number is dropped.
        if (G.Dest == dPnTextBefore) continue;
        AddByte(B);
        continue;
      }
      ++Pos;
      if (G.Dest == dSkip) continue;
      // Symbols other than the escaped text characters flush pending bytes first.
      if (N != '\\' && N != '{' && N != '}' && N != '~' && N != '_') FlushBytes();
      ControlSymbol(N);
      continue;
    }
    ++Pos;
    // Raw line breaks in RTF are formatting, not text.
    if (C == '\r' || C == '\n') continue;
    if (G.Dest == dSkip) continue;
    // In a picture only hex digits count, two per byte; other bytes are ignored, and crossing the
    // byte limit fails once and marks the picture too large.
    if (G.Dest == dPict) {
      int V = -1;
      if (C >= '0' && C <= '9') V = C - '0';
      else if (C >= 'a' && C <= 'f') V = C - 'a' + 10;
      else if (C >= 'A' && C <= 'F') V = C - 'A' + 10;
      if (V < 0 || Pict.TooLarge) continue;
      if (Pict.Nibble < 0) {
        Pict.Nibble = V;
      } else {
        if (Pict.Data.size() >= RtfMaxPictureBytes) {
          Pict.TooLarge = true;
          Fail(QStringLiteral("picture larger than %1 bytes").arg(RtfMaxPictureBytes));
        } else {
          Pict.Data.append(char(Pict.Nibble * 16 + V));
        }
        Pict.Nibble = -1;
      }
      continue;
    }
    if (G.Dest == dLevelText) {
      LevelTextBytes.append(C);
      continue;
    }
    if (G.Dest == dPnTextBefore) continue;
    if (C == '\t') {
      FlushBytes();
      AddText(QStringLiteral("\t"));
      continue;
    }
    if (SkipChars > 0) {
      AddByte((unsigned char)C);
      continue;
    }
    // A run of plain characters in one go.
    int End = Pos;
    while (End < In.size()) {
      const char N = In[End];
      if (N == '\\' || N == '{' || N == '}' || N == '\r' || N == '\n' || N == '\t') break;
      ++End;
    }
    AddBytes(In.constData() + Pos - 1, End - Pos + 1);
    Pos = End;
  }
  // Input without the root's closing brace is reported as truncated, but what was read stays.
  if (!RootClosed && Result.Ok) Fail(QStringLiteral("the text ends inside a group (truncated)"));
  // Close what is open so that pictures and fields read so far are kept.
  while (!Stack.empty()) EndGroup();
  FlushBytes();
  // When a \par came last and nothing followed, the empty block it opened is removed.
  if (ParOpenedByPar && !BlockHasContent && Run_.isEmpty()) {
    // A final \par closes the last paragraph; it opens no empty one.
    Cur.deletePreviousChar();
  } else {
    EndParagraph(false);
  }
  Cur.endEditBlock();
  return Result;
}

// ---------------------------------------------------------------- writer

class TRtfWriter {
public:
  // Writes the body first, so every font and colour it needs is known when the tables in front of
  // it are written.
  explicit TRtfWriter(const QTextDocument* D) : Doc(D) {}
  QByteArray Run();

private:
  const QTextDocument* Doc;
  QStringList Fonts;
  std::vector<QRgb> Colors;
  QByteArray Body;
  // Maps characters of the upper half of windows-1252 to their byte; filled at the start of Run.
  QHash<ushort, char> Cp1252;

  // Font numbers are list positions; Run adds the document's default font first, making it \f0.
  int FontIndex(const QString& F) {
    int I = Fonts.indexOf(F);
    if (I < 0) {
      Fonts.append(F);
      I = Fonts.size() - 1;
    }
    return I;
  }
  // Colour numbers start at 1 because entry 0 is the automatic entry; alpha is masked off, so
  // colours differing only in alpha share an entry.
  int ColorIndex(const QColor& C) {
    const QRgb V = C.rgb() & 0xFFFFFF;
    auto It = std::find(Colors.begin(), Colors.end(), V);
    if (It != Colors.end()) return int(It - Colors.begin()) + 1;
    Colors.push_back(V);
    return int(Colors.size());
  }
  void Text(const QString& S) { Text(S, Body); }
  void Text(const QString& S, QByteArray& Body);
  QByteArray CharProps(const QTextCharFormat& F);
  void Picture(const QTextImageFormat& F);
  void Paragraph(const QTextBlock& B);
};

void TRtfWriter::Text(const QString& S, QByteArray& Body) {
  for (QChar Ch : S) {
    const ushort U = Ch.unicode();
    if (U == '\\' || U == '{' || U == '}') {
      Body += '\\';
      Body += char(U);
    } else if (U == '\t') {
      Body += "\\tab ";
    } else if (U == QChar::LineSeparator || U == '\n' || U == '\r') {
      Body += "\\line ";
    } else if (U == 0xA0) {
      Body += "\\~";
    } else if (U == 0x2011) {
      Body += "\\_";
    } else if (U == QChar::ObjectReplacementCharacter || U == 0) {
    } else if (U >= 0x20 && U < 0x80) {
      Body += char(U);
    } else if (Cp1252.contains(U)) {
      Body += QByteArrayLiteral("\\'") + QByteArray::number(uchar(Cp1252.value(U)), 16).rightJustified(2, '0');
    } else {
      Body += "\\u" + QByteArray::number(short(U)) + '?';
    }
  }
}

// Each property set starts with \plain, so it is complete on its own rather than relative to the
// previous run. A missing family or size falls back to the default font, and the size to 10 pt
// when that has none; e.g. 10.5 pt writes \fs21.
QByteArray TRtfWriter::CharProps(const QTextCharFormat& F) {
  QByteArray P = "\\plain";
  QStringList Fam = F.fontFamilies().toStringList();
  QString Family = Fam.isEmpty() ? Doc->defaultFont().family() : Fam.first();
  P += "\\f" + QByteArray::number(FontIndex(Family));
  double Pt = F.fontPointSize() > 0 ? F.fontPointSize() : Doc->defaultFont().pointSizeF();
  if (Pt <= 0) Pt = 10;
  P += "\\fs" + QByteArray::number(qRound(Pt * 2));
  // Any weight from DemiBold up is written as bold.
  if (F.fontWeight() >= QFont::DemiBold) P += "\\b";
  if (F.fontItalic()) P += "\\i";
  if (F.fontUnderline()) P += "\\ul";
  if (F.fontStrikeOut()) P += "\\strike";
  if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
    P += "\\cf" + QByteArray::number(ColorIndex(F.foreground().color()));
  if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush)
    P += "\\highlight" + QByteArray::number(ColorIndex(F.background().color()));
  if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript) P += "\\super";
  if (F.verticalAlignment() == QTextCharFormat::AlignSubScript) P += "\\sub";
  return P;
}

// Whatever its source format, the image is written as PNG hex in lines of 128 digits, with its
// pixel size and its shown size in twips; a picture whose resource is not found is left out.
void TRtfWriter::Picture(const QTextImageFormat& F) {
  QVariant V = Doc->resource(QTextDocument::ImageResource, QUrl(F.name()));
  QImage Img = V.value<QImage>();
  if (Img.isNull()) Img = V.value<QPixmap>().toImage();
  if (Img.isNull()) return;
  QByteArray Png;
  QBuffer Buf(&Png);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, "PNG");
  const double W = F.width() > 0 ? F.width() : Img.width();
  const double H = F.height() > 0 ? F.height() : Img.height();
  Body += "{\\pict\\pngblip\\picw" + QByteArray::number(Img.width()) + "\\pich" + QByteArray::number(Img.height()) +
          "\\picwgoal" + QByteArray::number(qRound(RtfPixelsToPoints(W) * 20)) + "\\pichgoal" +
          QByteArray::number(qRound(RtfPixelsToPoints(H) * 20)) + "\n";
  const QByteArray Hex = Png.toHex();
  for (int I = 0; I < Hex.size(); I += 128) Body += Hex.mid(I, 128) + '\n';
  Body += "}";
}

// Writes one block as \pard, its paragraph words, its fragments and \par; pixel values go back to
// twips, and left alignment, being the default, is not written.
void TRtfWriter::Paragraph(const QTextBlock& B) {
  const QTextBlockFormat F = B.blockFormat();
  Body += "\\pard";
  const Qt::Alignment A = F.alignment() & Qt::AlignHorizontal_Mask;
  if (A & Qt::AlignHCenter) Body += "\\qc";
  else if (A & Qt::AlignRight) Body += "\\qr";
  else if (A & Qt::AlignJustify) Body += "\\qj";
  auto Tw = [](double Px) { return QByteArray::number(qRound(RtfPixelsToPoints(Px) * 20)); };
  if (F.leftMargin() != 0) Body += "\\li" + Tw(F.leftMargin());
  if (F.textIndent() != 0) Body += "\\fi" + Tw(F.textIndent());
  if (F.rightMargin() != 0) Body += "\\ri" + Tw(F.rightMargin());
  if (F.topMargin() != 0) Body += "\\sb" + Tw(F.topMargin());
  if (F.bottomMargin() != 0) Body += "\\sa" + Tw(F.bottomMargin());
  for (const QTextOption::Tab& T : F.tabPositions()) Body += "\\tx" + Tw(T.position);
  // A numbered paragraph carries both \pntext, the number as plain text, and \*\pn, the numbering
  // description; the reader here skips \pntext and rebuilds the number from \pn.
  if (QTextList* L = B.textList()) {
    const QTextListFormat LF = L->format();
    const int Start = F.hasProperty(RtfProperty::NumberingStart) ? F.intProperty(RtfProperty::NumberingStart) : 1;
    const int Tab = F.intProperty(RtfProperty::NumberingTab);
    // The suffix keeps at most 4 UTF-8 bytes, with backslashes and braces removed so it cannot
    // break the group.
    const QByteArray Suffix = LF.numberSuffix().toUtf8().left(4).replace('\\', "").replace('{', "").replace('}', "");
    QByteArray Kind;
    switch (LF.style()) {
      case QTextListFormat::ListDisc: case QTextListFormat::ListCircle: case QTextListFormat::ListSquare:
        Kind = "\\pnlvlblt"; break;
      case QTextListFormat::ListLowerAlpha: Kind = "\\pnlvlbody\\pnlcltr"; break;
      case QTextListFormat::ListUpperAlpha: Kind = "\\pnlvlbody\\pnucltr"; break;
      case QTextListFormat::ListLowerRoman: Kind = "\\pnlvlbody\\pnlcrm"; break;
      case QTextListFormat::ListUpperRoman: Kind = "\\pnlvlbody\\pnucrm"; break;
      default: Kind = "\\pnlvlbody\\pndec"; break;
    }
    const bool Bullet = Kind == "\\pnlvlblt";
    // The item text is the number as Qt shows it for this block, e.g. "3." for the third item of a
    // decimal list.
    QString Shown = Bullet ? QString(QChar(0x2022)) : L->itemText(B);
    Body += "{\\pntext ";
    Text(Shown);
    Body += "\\tab}{\\*\\pn" + Kind + "\\pnindent" + QByteArray::number(Tab) +
            (Bullet ? QByteArray("{\\pntxtb\\u8226?}") : "\\pnstart" + QByteArray::number(Start) + "{\\pntxta " +
                                                                 (Suffix.isEmpty() ? "." : Suffix) + "}") +
            "}";
  } else {
    // The space ends the last paragraph word before the text.
    Body += ' ';
  }
  QByteArray Last;
  // Properties are written only when they differ from the last ones written, so fragments that
  // differ only in properties not written here share one set.
  auto Props = [&](const QTextCharFormat& CF) {
    QByteArray P = CharProps(CF);
    if (P != Last) {
      Body += P + ' ';
      Last = P;
    }
  };
  // An empty block still gets its character properties, so an empty line keeps its font and size.
  if (B.begin() == B.end()) Props(B.charFormat());
  for (QTextBlock::iterator It = B.begin(); !It.atEnd(); ++It) {
    const QTextFragment Fr = It.fragment();
    if (!Fr.isValid()) continue;
    const QTextCharFormat CF = Fr.charFormat();
    if (CF.isImageFormat()) {
      Picture(CF.toImageFormat());
      continue;
    }
    const QString Href = CF.isAnchor() ? CF.anchorHref() : QString();
    // A linked fragment becomes a HYPERLINK field; Last is cleared before, since the properties
    // inside the result group do not reach past it, and after, so the next fragment writes its
    // own.
    if (!Href.isEmpty()) {
      Body += "{\\field{\\*\\fldinst{HYPERLINK \"";
      Text(QString(Href).remove(u'"'));
      Body += "\"}}{\\fldrslt{";
      Last.clear();
      Props(CF);
      Text(Fr.text());
      Body += "}}}";
      Last.clear();
      continue;
    }
    Props(CF);
    Text(Fr.text());
  }
  Body += "\\par\n";
}

QByteArray TRtfWriter::Run() {
  {
    QByteArray Hi;
    for (int B = 0x80; B <= 0xFF; ++B) Hi.append(char(B));
    const String S = DecodeBytes(Hi, 1252);
    for (int I = 0; I < S.size() && I < 128; ++I)
      if (S[I].unicode() != 0xFFFD) Cp1252.insert(S[I].unicode(), char(0x80 + I));
  }
  // Adding the default font first makes it \f0, matching \deff0 in the header.
  FontIndex(Doc->defaultFont().family());
  for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) Paragraph(B);
  QByteArray Out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
  for (int I = 0; I < Fonts.size(); ++I) {
    Out += "{\\f" + QByteArray::number(I) + "\\fnil\\fcharset0 ";
    // ';' is removed from names because it ends a font table entry.
    Text(QString(Fonts[I]).remove(u';'), Out);
    Out += ";}";
  }
  // The table opens with an empty entry, the automatic colour 0 that ColorIndex counts from.
  Out += "}\n{\\colortbl ;";
  for (QRgb C : Colors)
    Out += "\\red" + QByteArray::number(qRed(C)) + "\\green" + QByteArray::number(qGreen(C)) + "\\blue" +
           QByteArray::number(qBlue(C)) + ';';
  Out += "}\n\\viewkind4\\uc1\n";
  Out += Body;
  Out += "}\n";
  return Out;
}

}  // namespace

// Inserts at the cursor's position; the result holds the first fault met.
TRtfReadResult RtfInsert(const QByteArray& Rtf, QTextCursor& Cursor) {
  TRtfReader R(Rtf, Cursor);
  return R.Run();
}

TRtfReadResult RtfToDocument(const QByteArray& Rtf, QTextDocument* Doc) {
  // The document is emptied first, so the RTF replaces its content.
  Doc->clear();
  QTextCursor C(Doc);
  return RtfInsert(Rtf, C);
}

QByteArray DocumentToRtf(const QTextDocument* Doc) {
  TRtfWriter W(Doc);
  return W.Run();
}

// Returns a standalone RTF document whose body is the first group opened by "{\" plus Name,
// followed by no other letter. The opening part of the source (up to the first header, footer,
// \sectd or \pard, or the group itself if earlier) comes first, then the group's content and a
// closing brace; the result is empty when the group is missing or unbalanced.
QByteArray RtfDestinationDocument(const QByteArray& Rtf, const QByteArray& Name) {
  const QByteArray Open = "{\\" + Name;
  // The group start, not a longer control word such as "\headerl".
  qsizetype Start = -1;
  for (qsizetype At = Rtf.indexOf(Open); At >= 0; At = Rtf.indexOf(Open, At + 1)) {
    const qsizetype After = At + Open.size();
    if (After < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[After]))) continue;
    Start = At;
    break;
  }
  if (Start < 0) return QByteArray();
  int Depth = 0;
  qsizetype End = -1;
  for (qsizetype I = Start; I < Rtf.size() && End < 0; ++I) {
    const char C = Rtf[I];
    // The byte after a backslash is skipped, so escaped braces do not count: in "{\header a\}b}"
    // the group ends at the last brace.
    if (C == '\\') ++I;  // an escaped character (or a control word's first letter)
    else if (C == '{') ++Depth;
    else if (C == '}' && --Depth == 0) End = I;
  }
  if (End < 0) return QByteArray();
  // The opening: everything before the first header, footer or section.
  qsizetype Body = Start;
  // E.g. "{\rtf1{\fonttbl..}{\header x}\pard y}" with Name "header" gives "{\rtf1{\fonttbl..} x}".
  for (const char* Mark : {"{\\header", "{\\footer", "\\sectd", "\\pard"}) {
    const qsizetype At = Rtf.indexOf(Mark);
    if (At >= 0 && At < Body) Body = At;
  }
  return Rtf.left(Body) + Rtf.mid(Start + Open.size(), End - Start - Open.size()) + "}";
}

// Draws the document, then the paragraph rules kept as block properties; an invalid Clip draws
// every rule unclipped.
void DrawRtfDocument(QPainter* Painter, const QTextDocument* Doc, const QRectF& Clip) {
  // drawContents is not const, hence the cast.
  const_cast<QTextDocument*>(Doc)->drawContents(Painter, Clip);
  QAbstractTextDocumentLayout* Layout = Doc->documentLayout();
  for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) {
    const QTextBlockFormat F = B.blockFormat();
    const bool Top = F.hasProperty(RtfProperty::RuleTopWidth), Bottom = F.hasProperty(RtfProperty::RuleBottomWidth);
    if (!Top && !Bottom) continue;
    const QRectF R = Layout->blockBoundingRect(B);
    // With no text width set, the rule ends at the block's right edge.
    const double Right = Doc->textWidth() > 0 ? Doc->textWidth() : R.right();
    const double Left = R.left() + F.leftMargin(), Width = Right - F.rightMargin() - Left;
    if (Width <= 0) continue;
    auto Draw = [&](double Y, int WidthProp, int ColorProp) {
      const QRectF Line(Left, Y, Width, F.doubleProperty(WidthProp));
      if (Clip.isValid() && !Clip.intersects(Line)) return;
      Painter->save();
      if (Clip.isValid()) Painter->setClipRect(Clip, Qt::IntersectClip);
      Painter->fillRect(Line, F.colorProperty(ColorProp));
      Painter->restore();
    };
    // The top margin holds \sb, then the rule, then its space, so the rule starts at block top +
    // \sb; e.g. 7 px of \sb, a 1 px rule and 2 px space put it 7 px down and the text at 10 px.
    if (Top)
      Draw(R.top() + F.topMargin() - F.doubleProperty(RtfProperty::RuleTopSpace) -
               F.doubleProperty(RtfProperty::RuleTopWidth),
           RtfProperty::RuleTopWidth, RtfProperty::RuleTopColor);
    // The bottom rule starts its space below the text's bottom, inside the bottom margin.
    if (Bottom)
      Draw(R.bottom() - F.bottomMargin() + F.doubleProperty(RtfProperty::RuleBottomSpace), RtfProperty::RuleBottomWidth,
           RtfProperty::RuleBottomColor);
  }
}
