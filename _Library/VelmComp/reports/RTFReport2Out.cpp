// The RTF and text template report engine: values, memo texts and pictures as RTF,
// numbers in E notation, and the format requests on the text being produced.
#include "RTFReport2.h"

#include "DB.h"
#include "Encoding.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "PngImage.h"
#include "RichText.h"
#include "SysUtils.h"
#include "vdlg.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdio>

namespace RTFReport2 {

namespace {

// Some numbers map to names: 1250 gives "windows-1250", 28592 gives "ISO-8859-2", and any unlisted
// number such as 866 gives "CP866".
String CodePageName(int CodePage) {
  if (CodePage == 65001) return "UTF-8";
  if (CodePage == 1200) return "UTF-16LE";
  if (CodePage >= 1250 && CodePage <= 1258) return "windows-" + IntToStr(CodePage);
  if (CodePage >= 28591 && CodePage <= 28599) return "ISO-8859-" + IntToStr(CodePage - 28590);
  if (CodePage == 20866) return "KOI8-R";
  return "CP" + IntToStr(CodePage);
}

bool IsMemoType(TFieldType T) { return T == ftMemo || T == ftFmtMemo || T == ftWideMemo; }
bool IsBlobType(TFieldType T) { return T == ftBlob || T == ftGraphic; }
bool IsNumberType(TFieldType T) {
  return T == ftSmallint || T == ftInteger || T == ftWord || T == ftFloat || T == ftCurrency || T == ftBCD ||
         T == ftAutoInc;
}

// A backslash counts as a delimiter, so a control word right before or after a match leaves it a
// whole word.
bool IsWordDelimiter(QChar C) { return String("\\ .,;()[]_?!\"'<>+-*/=").contains(C); }

// A name for a file beside the output: no folders, no "..", no characters that
// file systems or the INCLUDEPICTURE field do not take.
String PlainFileName(const String& Name) {
  String S;
  for (QChar C : Name) S += (C < ' ' || String("/\\:*?\"<>|").contains(C)) ? QChar('_') : C;
  S.replace("..", "_");
  S = S.trimmed();
  return S.isEmpty() ? String("_") : S;
}

QByteArray ImageBytes(const QImage& Img, const char* Format, int Quality = -1) {
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, Format, Quality);
  return B;
}

// The image within MaxW x MaxH (0: no limit that way), keeping its aspect; larger
// only with Enlarge.
QImage FitImage(const QImage& Img, double MaxW, double MaxH, bool Enlarge) {
  if ((MaxW <= 0 && MaxH <= 0) || Img.isNull()) return Img;
  double Scale = 1e9;
  if (MaxW > 0) Scale = qMin(Scale, MaxW / Img.width());
  if (MaxH > 0) Scale = qMin(Scale, MaxH / Img.height());
  // The stricter limit wins; for example, 800x600 within 400x400 takes min(0.5, 0.667) = 0.5 and
  // gives 400x300.
  if (Scale >= 1 && !Enlarge) return Img;
  const int W = qMax(1, int(std::lround(Img.width() * Scale)));
  const int H = qMax(1, int(std::lround(Img.height() * Scale)));
  return Img.scaled(W, H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Pixels are taken at 96 per inch, as the DOCX and ODT engine takes them: 15 twips.
constexpr int TwipsPerPixel = 15;

// The picture options as this engine reads them (sizes in twips).
struct TRtfPicture {
  // The limits are held in twips, with 0 meaning no limit in that direction.
  int MaxW = 0, MaxH = 0;
  bool Enlarge = false, Embed = false, AutoQuality = false;
  int Quality = 100;
  TvGraphicType SaveAs = TvGraphicType::gtNone;
  String NameField;
};

// The text after '=' is read with a comma accepted as the decimal point and clamped to 0..1e8; an
// unreadable value gives 0. For example, "wcm=2,5" gives 1418 twips and "w=100" gives 1500.
int ItemTwips(const String& Item, double Factor, bool Integer) {
  String V = Item.mid(Item.indexOf('=') + 1).trimmed();
  V.replace(',', '.');
  bool Ok = false;
  if (Integer) {
    const int N = V.toInt(&Ok);
    return Ok ? int(qBound(0.0, N * Factor, 1e8)) : 0;
  }
  const double D = V.toDouble(&Ok);
  return Ok ? int(std::lround(qBound(0.0, D * Factor, 1e8))) : 0;
}

TRtfPicture ReadPictureOptions(const String& Options) {
  TRtfPicture P;
  for (const String& Raw : Options.split(';')) {
    const String Item = Raw.trimmed();
    auto Starts = [&](const char* Key) { return Item.startsWith(QLatin1String(Key), Qt::CaseInsensitive); };
    // One centimetre is 567 twips; the "w=" and "h=" sizes are whole pixels.
    if (Starts("wcm=")) P.MaxW = ItemTwips(Item, 567, false);
    else if (Starts("w=")) P.MaxW = ItemTwips(Item, TwipsPerPixel, true);
    else if (Starts("hcm=")) P.MaxH = ItemTwips(Item, 567, false);
    else if (Starts("h=")) P.MaxH = ItemTwips(Item, TwipsPerPixel, true);
    else if (SameText(Item, "enlarge")) P.Enlarge = true;
    else if (SameText(Item, "insertinrtf")) P.Embed = true;
    else if (Starts("namefield=")) P.NameField = Item.mid(10).trimmed();
    else if (Starts("quality=")) {
      // "quality=auto" sets AutoQuality, and its failed number read leaves Quality at 100. A
      // number is clamped to 10..100, e.g. 5 gives 10.
      const String V = Item.mid(8).trimmed();
      P.AutoQuality = SameText(V, "auto");
      bool Ok = false;
      const int N = V.toInt(&Ok);
      P.Quality = Ok ? qBound(10, N, 100) : 100;
    } else if (SameText(Item, "saveasbmp")) P.SaveAs = TvGraphicType::gtBMP;
    else if (SameText(Item, "saveasjpg")) P.SaveAs = TvGraphicType::gtJPG;
    else if (SameText(Item, "saveaspng")) P.SaveAs = TvGraphicType::gtPNG;
  }
  return P;
}

}  // namespace

// ---- values ----------------------------------------------------------------------------

namespace {

// Copies S to Out, the characters For picks written as Write writes them; the
// characters between go over as whole runs. S itself when For picks none.
template <class TFor, class TWrite>
String EscapeRuns(const String& S, TFor For, TWrite Write) {
  const char16_t* P = reinterpret_cast<const char16_t*>(S.constData());
  const qsizetype N = S.size();
  qsizetype I = 0;
  while (I < N && !For(P[I])) ++I;
  // When no character is picked, S is returned as it is.
  if (I == N) return S;
  String Out;
  Out.reserve(N + N / 4 + 16);
  qsizetype Run = 0;
  while (I < N) {
    // The untouched run before each picked character is appended in one call.
    Out.append(S.constData() + Run, I - Run);
    I = Write(Out, P, N, I);  // the index after what it wrote for
    Run = I;
    while (I < N && !For(P[I])) ++I;
  }
  Out.append(S.constData() + Run, N - Run);
  return Out;
}

// Writes the line break at I (CR LF, LF or CR) as "\par "; the index after it.
qsizetype WritePar(String& Out, const char16_t* P, qsizetype N, qsizetype I) {
  Out += QLatin1StringView("\\par ");
  // A CR LF pair is consumed as one break; a lone CR or LF is consumed alone.
  return P[I] == u'\r' && I + 1 < N && P[I + 1] == u'\n' ? I + 2 : I + 1;
}

bool IsLineBreak(char16_t C) { return C == u'\r' || C == u'\n'; }

// A character beyond ASCII: a place holder as its byte ("\'hh"), any other as
// "\uN?" (N signed).
void WriteBeyondAscii(String& Out, char16_t C) {
  // The escape is built backwards from the end of Buf and appended in one call.
  char Buf[16];
  char* E = Buf + sizeof Buf;
  char* P = E;
  if (IsRawByte(QChar(C))) {
    static const char Hex[] = "0123456789abcdef";
    // A place holder becomes "\'" plus two lowercase hex digits, e.g. U+DC9A gives "\'9a".
    const unsigned Byte = unsigned(C - RawByteBase) & 0xFF;
    *--P = Hex[Byte & 15];
    *--P = Hex[Byte >> 4];
    *--P = '\'';
  } else {
    *--P = '?';
    const int N = C > 32767 ? int(C) - 65536 : int(C);
    unsigned V = unsigned(N < 0 ? -N : N);
    do *--P = char('0' + V % 10); while (V /= 10);
    if (N < 0) *--P = '-';
    *--P = 'u';
  }
  *--P = '\\';
  Out += QLatin1StringView(P, E - P);
}

}  // namespace

String TRTFReport2::EscapeRTF(const String& S) const {
  if (FTxtTemplate) return S;
  return EscapeRuns(
      S, [](char16_t C) { return C >= 128; },
      [](String& Out, const char16_t* P, qsizetype, qsizetype I) {
        WriteBeyondAscii(Out, P[I]);
        return I + 1;
      });
}

String TRTFReport2::EscapeRTFText(const String& S) const {
  return EscapeRuns(
      S, [](char16_t C) { return C == u'\\' || C == u'{' || C == u'}' || IsLineBreak(C); },
      [](String& Out, const char16_t* P, qsizetype N, qsizetype I) {
        // Every form of line break (CR LF, LF, CR) ends a paragraph: RTF ignores them raw.
        if (IsLineBreak(P[I])) return WritePar(Out, P, N, I);
        Out += QLatin1Char('\\');
        Out += QChar(P[I]);
        return I + 1;
      });
}

String TRTFReport2::DecodeRTFHexEscapes(const String& S) const {
  if (FTxtTemplate) return S;
  // Most tags hold neither an escape nor a byte beyond ASCII.
  bool Plain = !S.contains(QLatin1String("\\'"));
  // A character in 0x80..0xFF is a template byte and also needs decoding.
  for (qsizetype I = 0; Plain && I < S.size(); ++I) Plain = S[I].unicode() < 0x80 || S[I].unicode() > 0xFF;
  if (Plain) return S;
  TEncoding* Ansi = TEncoding::ANSI();
  auto AnsiChar = [&](int Byte) {
    try {
      return Ansi->GetString(QByteArray(1, char(Byte)));
    } catch (const Exception&) {
      return String();
    }
  };
  String Out;
  for (int I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    if (C == '\\' && I + 1 < S.size() && S[I + 1] == '\'') {
      bool Ok = false;
      // The two characters after "\'" are read as hex; an unreadable pair gives 0 and is dropped.
      // Four characters are consumed either way.
      int N = S.mid(I + 2, 2).toInt(&Ok, 16);
      if (!Ok) N = 0;
      // Values below 128 are ASCII. Others go through the legacy code page, and a byte it cannot
      // decode vanishes.
      if (N >= 1) Out += N < 128 ? String(QChar(N)) : AnsiChar(N);
      I += 3;
    } else if (C.unicode() >= 0x80 && C.unicode() <= 0xFF) {
      Out += AnsiChar(C.unicode());  // a byte of the template
    } else {
      Out += C;
    }
  }
  return Out;
}

// Runs beyond ASCII are encoded in TxtCodePage, and each resulting byte of 128 or more becomes a
// place holder that EscapeRTF writes as "\'hh". ASCII and existing place holders pass unchanged.
String TRTFReport2::ToTxtCodePage(const String& Value) const {
  TEncoding* Enc = TEncoding::GetEncoding(CodePageName(TxtCodePage));
  String Out, Run;
  auto Flush = [&] {
    if (Run.isEmpty()) return;
    for (char B : Enc->GetBytes(Run)) Out += uchar(B) < 128 ? QChar(uchar(B)) : QChar(ushort(RawByteBase + uchar(B)));
    Run.clear();
  };
  for (QChar C : Value) {
    if (C.unicode() < 128 || IsRawByte(C)) {
      Flush();
      Out += C;
    } else {
      Run += C;
    }
  }
  Flush();
  return Out;
}

String TRTFReport2::EscapeValue(const String& Value) const {
  return EscapeRTF(TxtCodePage != 0 ? ToTxtCodePage(Value) : Value);
}

String TRTFReport2::NumberValue(const String& Text) const {
  if (FTxtTemplate) return Text;
  const String T = EscapeRTFText(Text);
  // The text is escaped first, so the markup the conversion adds stays unescaped.
  return ConvertScientificFormat ? ConvertScientific(T) : T;
}

String TRTFReport2::ConvertScientific(const String& S) const {
  // Only a real exponent: a sign or not, then digits only, after the first "E".
  const int E = int(S.indexOf('E', 0, Qt::CaseInsensitive));
  // A result below 1 means there is no "E", or it stands first with no mantissa.
  if (E < 1) return S;
  String Exp = S.mid(E + 1);
  String Sign;
  if (Exp.startsWith('+') || Exp.startsWith('-')) {
    if (Exp.startsWith('-')) Sign = "-";
    Exp.remove(0, 1);
  }
  if (Exp.isEmpty()) return S;
  for (QChar C : Exp)
    if (!C.isDigit() || C.unicode() >= 128) return S;
  while (Exp.size() > 1 && Exp.startsWith('0')) Exp.remove(0, 1);
  // For example, "1.5E-03" gives "1.5 x 10\super -3\nosupersub ", and "2E+10" gives "2 x 10\super
  // 10\nosupersub ".
  return S.left(E) + " x 10\\super " + Sign + Exp + "\\nosupersub ";
}

String TRTFReport2::FieldTagValue(int Index, const String& FieldRef, const String& Format) {
  bool Pipe = false;
  // With the format "|*" on a string field, the format is not passed on, and in a text template
  // the value's backslashes are doubled.
  if (Format == "|*") {
    TDataSet* DS = DataSetOf(Index);
    TField* F = DS && DS->Active() && !FieldRef.startsWith('#') ? DS->FindField(FieldRef) : nullptr;
    Pipe = F && (F->DataType() == ftString || F->DataType() == ftWideString);
  }
  const bool Label = ReportLangText::IsWord(Format, "label");
  // FieldErrorText sets this flag during the base call; its text is then returned without further
  // escaping.
  FFieldFailed = false;
  // MemoFieldValue reads this format during the base call.
  FMemoFormat = Format;
  String V = TvReportLang::FieldTagValue(Index, FieldRef, Pipe ? String() : Format);
  if (FFieldFailed) return V;
  const TFieldType Type = FieldTagField() ? FieldTagField()->DataType() : ftUnknown;
  // Memo texts and pictures come in their final form, numbers as NumberValue made them.
  if (!Label && (IsMemoType(Type) || IsBlobType(Type) || IsNumberType(Type))) return V;
  if (FTxtTemplate) return Pipe ? V.replace("\\", "\\\\") : V;
  return EscapeRTFText(V);
}

String TRTFReport2::FieldErrorText(int Index, const String& FieldRef, const String& Message) {
  FFieldFailed = true;
  // A set FieldNotFoundValue is returned as given, unescaped.
  if (!FieldNotFoundValue.isEmpty()) return FieldNotFoundValue;
  // For example, a missing field "Name" gives "?Name?" plus the message plus "?".
  const String Text = "?" + FieldRef + "?" + Message + "?";
  return FTxtTemplate ? Text : EscapeRTFText(Text);
}

String TRTFReport2::EscapeInsertedText(const String& Text) const {
  return FTxtTemplate ? Text : EscapeTextOfRtf(Text, false);
}

String TRTFReport2::EscapeTextOfRtf(const String& Text, bool Breaks) const {
  // Braces and lone backslashes are text; "\\" pairs stay tag delimiters; letters
  // beyond ASCII as EscapeRTF writes them; with Breaks, line breaks as paragraphs.
  return EscapeRuns(
      Text,
      [Breaks](char16_t C) { return C >= 128 || C == u'\\' || C == u'{' || C == u'}' || (Breaks && IsLineBreak(C)); },
      [](String& Out, const char16_t* P, qsizetype N, qsizetype I) {
        const char16_t C = P[I];
        if (IsLineBreak(C)) return WritePar(Out, P, N, I);
        if (C >= 128) {
          WriteBeyondAscii(Out, C);
        } else if (C == u'\\' && I + 1 < N && P[I + 1] == u'\\') {
          Out += QLatin1StringView("\\\\");
          return I + 2;
        } else if (C == u'\\') {
          Out += QLatin1StringView("\\'5c");
        } else {
          Out += QLatin1Char('\\');
          Out += QChar(C);
        }
        return I + 1;
      });
}

int LastParMark(const String& S, int& Length) {
  // Qt's lastIndexOf treats -1 as the end of the text, so the loop stops at 0 instead of searching
  // again.
  for (int At = int(S.lastIndexOf("\\par")); At >= 0; At = At > 0 ? int(S.lastIndexOf("\\par", At - 1)) : -1) {
    const QChar Next = At + 4 < S.size() ? S[At + 4] : QChar();
    // The search skips longer words such as "\pard" and an escaped "\\par". For example, "a\par
    // \pard" yields the first "\par" with Length 5.
    if (Next.isLetterOrNumber() || (At > 0 && S[At - 1] == '\\')) continue;
    Length = Next == ' ' ? 5 : 4;
    return At;
  }
  return -1;
}

// An RTF file goes into an RTF template byte for byte, as the template's own text.
String TRTFReport2::DecodeInsertedFile(const QByteArray& Bytes, bool Raw) const {
  if (!Raw || FTxtTemplate) return TvReportLang::DecodeInsertedFile(Bytes, Raw);
  // A leading UTF-8 mark is dropped; every other byte becomes one character, as in the template.
  return String::fromLatin1(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
}

// ---- memo texts ----------------------------------------------------------------------------

String TRTFReport2::MemoFieldValue(TField* Field) { return MemoToText(Field->AsString(), FMemoFormat); }

String TRTFReport2::MemoToText(const String& Text, const String& Format) {
  const bool Empty = Format.isEmpty();
  // An explicit format word wins; an empty Format falls back to DefaultMemoFormat. Auto-detect
  // counts a text containing "\par " as RTF.
  const bool Plain = ReportLangText::IsWord(Format, "plain") || (Empty && DefaultMemoFormat == mfPlain);
  const bool RtfLine = ReportLangText::IsWord(Format, "rtfline") || (Empty && DefaultMemoFormat == mfRTFLine);
  // "plain" excludes RTF, while "rtfline" implies it.
  const bool Rtf = !Plain && (RtfLine || ReportLangText::IsWord(Format, "rtf") || (Empty && DefaultMemoFormat == mfRTF) ||
                              (Empty && DefaultMemoFormat == mfAutoDetect && Text.contains("\\par ")));
  String S = Text;
  if (Plain) {
    // Read by the platform's RTF reader and taken back as plain text.
    const QByteArray Bytes = S.toLatin1() == S.toUtf8() ? S.toLatin1() : EncodeText(S, TEncoding::ANSI(), false);
    if (IsRtfText(Bytes)) {
      QTextDocument Doc;
      const TRtfReadResult R = RtfToDocument(Bytes, &Doc);
      if (!R.Ok) {
        DlgError("RTF to PlainText error: " + R.Error);
        throw Exception(R.Error);
      }
      S = Doc.toPlainText();
      // Paragraph and line separators and LF all become CR LF, and the single trailing break is
      // dropped.
      S.replace(QChar::ParagraphSeparator, '\n').replace(QChar::LineSeparator, '\n').replace('\n', "\r\n");
      if (S.endsWith("\r\n")) S.chop(2);
    }
  } else if (Rtf) {
    S = RemoveRtfLineBreaks(S);
    // Any "\viewkind" followed by one digit is removed.
    S.remove(QRegularExpression(QStringLiteral("\\\\viewkind[0-9]")));
  }
  while (S.endsWith(QChar(0))) S.chop(1);
  if (RtfLine) {
    int Length = 0;
    const int Last = LastParMark(S, Length);
    // With "rtfline", the last "\par" and its blank are removed.
    if (Last >= 0) S.remove(Last, Length);
  }
  for (int I = 0; I < MemoReplaces()->Count(); ++I) {
    // Each line reads as old=new; pieces after the second '=' are ignored, and a line without '='
    // replaces with nothing. "<TAB>" stands for a tab, and matching ignores letter case.
    const QStringList Pieces = MemoReplaces()->Strings(I).trimmed().split('=');
    String Old = Pieces.value(0), New = Pieces.value(1);
    Old.replace("<TAB>", "\t", Qt::CaseInsensitive);
    New.replace("<TAB>", "\t", Qt::CaseInsensitive);
    if (!Old.isEmpty()) S.replace(Old, New, Qt::CaseInsensitive);
  }
  // A non-RTF memo in an RTF template is escaped, with line breaks as paragraphs.
  if (!Rtf && !FTxtTemplate) S = EscapeTextOfRtf(S, true);
  // Tags written in the memo are filled in.
  if (S.contains("\\\\")) S = ReplaceTags(S);
  return S;
}

// ---- pictures --------------------------------------------------------------------------------

String TRTFReport2::PictureFieldValue(TField* Field, const String& Options) {
  // LinkedPictureName reads the field during the base call; it is cleared on both the normal and
  // the throwing path.
  FPictureField = Field;
  String V;
  try {
    V = TvReportLang::PictureFieldValue(Field, Options);
  } catch (...) {
    FPictureField = nullptr;
    throw;
  }
  FPictureField = nullptr;
  // A message in place of the picture is text.
  if (!FTxtTemplate && !V.startsWith("{\\")) V = EscapeRTFText(V);
  return V;
}

String TRTFReport2::LinkedPictureName(TPicture* Picture, const String& NameField, const String& Ext) {
  String Name;
  if (!NameField.isEmpty()) {
    if (NameField.trimmed() == "???") {
      String Calc = "???";
      bool Replace = true;
      if (OnUserCalc) OnUserCalc(this, Calc, Replace);
      if (Replace) Name = Calc;
    } else {
      for (const String& RawPart : NameField.split('+')) {
        const String Part = RawPart.trimmed();
        // Quoted parts are literal and other parts are fields of the picture's dataset, joined
        // without a separator, e.g. "img_" + ID.
        if (Part.size() >= 2 && Part.startsWith('"') && Part.endsWith('"')) Name += Part.mid(1, Part.size() - 2);
        else if (!FPictureField) Name += "unknown dataset";
        else Name += FPictureField->DataSet()->FieldByName(Part)->AsString();
      }
    }
  }
  if (Name.isEmpty()) {
    if (FPictureField) {
      int Slot = 0;
      while (Slot < 26 && DataSetOf(Slot) != FPictureField->DataSet()) ++Slot;
      // The default name is the dataset letter, record number, "_" and field name, e.g.
      // "B12_Photo"; a dataset in no slot gets 'Z'. Without a field the names are "ExtPic1",
      // "ExtPic2" and so on, counted per run.
      Name = String(QChar('A' + qMin(Slot, 25))) + IntToStr(FPictureField->DataSet()->RecNo()) + "_" +
             FPictureField->FieldName();
    } else {
      Name = "ExtPic" + IntToStr(++FPicCount);
    }
  }
  Q_UNUSED(Picture);
  return PlainFileName(Name) + Ext;
}

String TRTFReport2::PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) {
  Q_UNUSED(StoreAs);
  const TRtfPicture P = ReadPictureOptions(Options.Raw);
  TGraphic* G = Picture->Graphic();
  // The SaveAs option wins; otherwise the type follows the graphic's class, and an unknown class
  // stays gtNone.
  TvGraphicType Type = P.SaveAs;
  if (Type == TvGraphicType::gtNone) {
    if (dynamic_cast<TJPEGImage*>(G)) Type = TvGraphicType::gtJPG;
    else if (dynamic_cast<TPngImage*>(G)) Type = TvGraphicType::gtPNG;
    else if (dynamic_cast<TMetafile*>(G)) Type = TvGraphicType::gtEMF;
    else if (dynamic_cast<TBitmap*>(G)) Type = TvGraphicType::gtBMP;
  }
  if (P.Embed) {
    // A bitmap goes in as PNG: RTF readers take PNG and JPEG pictures.
    if (Type == TvGraphicType::gtBMP) Type = TvGraphicType::gtPNG;
    // Any other type returns this message, which PictureFieldValue escapes as text.
    if (Type != TvGraphicType::gtJPG && Type != TvGraphicType::gtPNG) return "Bad picture format.";
    QImage Img = G->ToImage();
    if (Img.isNull()) return "Bad picture format.";
    // AutoQuality fits the image to MaxW and MaxH converted to pixels. Otherwise a Quality below
    // 100 shrinks both sides by that percentage, e.g. 1000x500 at 50 gives 500x250.
    if (P.AutoQuality)
      Img = FitImage(Img, double(P.MaxW) / TwipsPerPixel, double(P.MaxH) / TwipsPerPixel, P.Enlarge);
    else if (P.Quality < 100)
      Img = Img.scaled(qMax(1, Img.width() * P.Quality / 100), qMax(1, Img.height() * P.Quality / 100),
                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const bool Jpeg = Type == TvGraphicType::gtJPG;
    const QByteArray Bytes = ImageBytes(Jpeg ? Img.convertToFormat(QImage::Format_RGB32) : Img, Jpeg ? "JPG" : "PNG",
                                        Jpeg ? 100 : -1);
    // \picw and \pich take the pixel size; the goal size is in twips.
    const int PW = Img.width(), PH = Img.height();
    int W = PW * TwipsPerPixel;
    // For example, 400x300 pixels with MaxW 3000 gives W = 6000, capped to 3000, and H = 2250.
    // Height is then capped, or raised with Enlarge, to MaxH, and the width is recomputed from the
    // aspect.
    if (P.MaxW > 0 && (W > P.MaxW || P.Enlarge)) W = P.MaxW;
    int H = int(std::lround(double(W) * PH / PW));
    if (P.MaxH > 0 && (H > P.MaxH || (P.Enlarge && H < P.MaxH))) {
      H = P.MaxH;
      W = int(std::lround(double(H) * PW / PH));
    }
    // The image bytes follow as uppercase hex.
    return QStringLiteral("{\\pict\\picscalex%1\\picscaley%2\\piccropl0\\piccropr0\\piccropt0\\piccropb0"
                          "\\picw%3\\pich%4\\picwgoal%5\\pichgoal%6\\%7 %8}")
        .arg(100)
        .arg(100)
        .arg(PW)
        .arg(PH)
        .arg(W)
        .arg(H)
        .arg(Jpeg ? "jpegblip" : "pngblip", String::fromLatin1(Bytes.toHex().toUpper()));
  }
  // Linked: a file beside the output, at most the display size at 96 dots per inch.
  const char* Ext = Type == TvGraphicType::gtJPG   ? ".jpg"
                    : Type == TvGraphicType::gtPNG ? ".png"
                    : Type == TvGraphicType::gtBMP ? ".bmp"
                    : Type == TvGraphicType::gtEMF ? ".emf"
                                                   : "";
  QByteArray Bytes;
  // EMF bytes are saved as they are; other types are fitted and encoded again.
  if (Type == TvGraphicType::gtEMF) {
    TBytesStream S;
    G->SaveToStream(&S);
    Bytes = S.Bytes();
  } else {
    const QImage Img = FitImage(G->ToImage(), double(P.MaxW) / TwipsPerPixel, double(P.MaxH) / TwipsPerPixel, P.Enlarge);
    Bytes = Type == TvGraphicType::gtJPG   ? ImageBytes(Img.convertToFormat(QImage::Format_RGB32), "JPG", 100)
            : Type == TvGraphicType::gtBMP ? ImageBytes(Img, "BMP")
                                           : ImageBytes(Img, "PNG");
  }
  const String Name = LinkedPictureName(Picture, P.NameField, Ext);
  // Backslashes become slashes so Qt reads a Windows path; the picture goes into the output file's
  // folder.
  const String Folder = QFileInfo(String(OutputFile).replace('\\', '/')).absolutePath();
  WriteFileAtomic(QDir(Folder).filePath(Name), Bytes);
  // The field names the file by its bare name, beside the document; the switches' backslashes are
  // doubled inside the instruction.
  return "{\\field{\\*\\fldinst { INCLUDEPICTURE \"" + Name +
         "\" \\\\* MERGEFORMAT \\\\d }}{\\fldrslt {}}}";
}

// ---- picture groups and format requests -------------------------------------------------------

void TRTFReport2::ProcessOutsidePict(String& S, const std::function<String(const String&)>& Step) {
  String Out, Rest = S;
  for (;;) {
    const int At = int(Rest.indexOf("{\\pict"));
    if (At < 0) break;
    // Step sees only the text between picture groups; each group is copied unchanged.
    Out += Step(Rest.left(At));
    int Depth = 0, End = -1;
    // Braces are counted with escaped characters skipped, and the group ends where the depth
    // returns to 0.
    for (int I = At; I < Rest.size() && End < 0; ++I) {
      const QChar C = Rest[I];
      if (C == '\\') {
        ++I;  // an escaped brace or backslash
      } else if (C == '{') {
        ++Depth;
      } else if (C == '}' && --Depth == 0) {
        End = I;
      }
    }
    if (End < 0) ReportErrorRaise(5, "{\\pict");
    Out += Rest.mid(At, End + 1 - At);
    Rest = Rest.mid(End + 1);
  }
  Out += Step(Rest);
  S = Out;
}

String TRTFReport2::ApplySeekStretch(const String& S) const {
  const TSeekInfo& I = FSeekInfo;
  int Start = 0;
  // A SeekFrom that is empty or not found starts the search at 0.
  if (!I.SeekFrom.isEmpty()) Start = qMax(0, int(S.indexOf(I.SeekFrom, 0, Qt::CaseInsensitive)));
  int Limit = int(S.size());
  if (!I.SeekTo.isEmpty()) {
    const int To = int(S.indexOf(I.SeekTo, Start, Qt::CaseInsensitive));
    // Limit lets a match end at most at SeekTo's first character; a SeekTo that is not found
    // leaves the whole text.
    if (To >= 0) Limit = To + 1;
  }
  const int Len = int(I.OldText.size());
  String Out = S.left(Start);
  int Pos = Start;
  for (;;) {
    const int At = int(S.indexOf(I.OldText, Pos, Qt::CaseInsensitive));
    if (At < 0 || At + Len > Limit) break;
    // A whole word needs a delimiter, or the edge of the text, on both sides.
    const bool Whole = !I.WholeWord || ((At == 0 || IsWordDelimiter(S[At - 1])) &&
                                        (At + Len >= S.size() || IsWordDelimiter(S[At + Len])));
    Out += S.mid(Pos, At - Pos);
    if (!Whole) Out += S.mid(At, Len);
    else if (I.Action == 1) Out += I.SetFrmStart + S.mid(At, Len) + I.SetFrmStop;
    else Out += I.NewText;
    // Matches never overlap; the search continues after each one.
    Pos = At + Len;
  }
  return Out + S.mid(Pos);
}

void TRTFReport2::ApplySeekInfo() {
  if (FSeekInfo.OldText.isEmpty() || FRepStr.isEmpty()) return;
  ProcessOutsidePict(FRepStr, [this](const String& S) { return ApplySeekStretch(S); });
}

void TRTFReport2::FormatText(const String& TextToFormat, TRTFTextFormats FormatTypes, bool WholeWordOnly,
                             const String& SeekFrom, const String& SeekTo) {
  // The request is kept for SeekInfo() and applied at once to the text being produced, if any.
  FSeekInfo = {1, TextToFormat, String(), SeekFrom, SeekTo, String(), String(), WholeWordOnly};
  if (FormatTypes.Contains(frmBold)) FSeekInfo.SetFrmStart += "\\b ", FSeekInfo.SetFrmStop += "\\b0 ";
  if (FormatTypes.Contains(frmItalic)) FSeekInfo.SetFrmStart += "\\i ", FSeekInfo.SetFrmStop += "\\i0 ";
  if (FormatTypes.Contains(frmUnderline)) FSeekInfo.SetFrmStart += "\\ul ", FSeekInfo.SetFrmStop += "\\ul0 ";
  ApplySeekInfo();
}

void TRTFReport2::ReplaceText(const String& OldText, const String& NewText, bool WholeWordOnly,
                              const String& SeekFrom, const String& SeekTo) {
  FSeekInfo = {2, OldText, String(), SeekFrom, SeekTo, String(), String(), WholeWordOnly};
  String N = NewText;
  // "\^" raises and "\_" lowers up to "\=" (or the end).
  auto Shift = [&N](const char* Mark, const char* Word) {
    // Only the first mark is replaced, and it ends at the first "\=" anywhere in N. For example,
    // "m\^2" gives "m\super 2\nosupersub ".
    const int At = int(N.indexOf(QLatin1String(Mark)));
    if (At < 0) return;
    N.replace(At, 2, QLatin1String(Word));
    const int Back = int(N.indexOf(QLatin1String("\\=")));
    if (Back >= 0) N.replace(Back, 2, "\\nosupersub ");
    else N += "\\nosupersub ";
  };
  Shift("\\^", "\\super ");
  // The lowering runs after the raising, so a "\=" already used by the raising no longer ends it.
  Shift("\\_", "\\sub ");
  FSeekInfo.NewText = N;
  ApplySeekInfo();
}

}  // namespace RTFReport2
