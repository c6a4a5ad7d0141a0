// The template language: pictures, barcodes, settings and file insertion.
#include "vReportLang.h"

#include "Encoding.h"
#include "KoBarCode_interface.h"
#include "SysUtils.h"
#include "vpictool.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Semicolon-separated list of extra folders that ReadInsertedFile accepts as roots besides the
// template's own folder; each entry is trimmed and empty entries are skipped.
String Global_ReportInsertFolders;

namespace {

// "w=2,5" and the like: the number after "=", with "." or ","; 0 when unreadable.
double OptionNumber(const String& Item) {
  // Everything after the first "=" is read; with no "=" indexOf gives -1, so the whole item is
  // parsed. A decimal comma becomes a point, so "w=2,5" gives 2.5 and "w=abc" gives 0.
  String V = Item.mid(Item.indexOf('=') + 1).trimmed();
  V.replace(',', '.');
  bool Ok = false;
  const double D = V.toDouble(&Ok);
  return Ok ? D : 0;
}

int OptionInt(const String& Item, int Default) {
  bool Ok = false;
  // Reads the text after the first "=" the same way as OptionNumber, but as an integer; an
  // unreadable value gives Default, so "rotate=x" gives 0.
  const int N = Item.mid(Item.indexOf('=') + 1).trimmed().toInt(&Ok);
  return Ok ? N : Default;
}

// The options of a picture or barcode tag: the text after the first ":" of the part
// after the parentheses (or of the arguments when nothing follows them), up to a
// second ":".
String OptionsAfterColon(const String& Text) {
  // Example: Rest "(img):w=100;h=50:more" gives "w=100;h=50"; text without a colon has no options.
  const int Colon = int(Text.indexOf(':'));
  if (Colon < 0) return String();
  return Text.mid(Colon + 1).section(':', 0, 0);
}

}  // namespace

// ---- pictures ---------------------------------------------------------------------------

TPictureOptions TvReportLang::ParsePictureOptions(const String& Options) {
  using namespace ReportLangText;
  TPictureOptions O;
  O.Raw = Options;
  // Items are matched case-insensitively by prefix and in order, so a later item overwrites an
  // earlier one: "w=100;wcm=2,54" ends with a width of 96. "wcm=" and "winch=" are tested before
  // "w=" because "w=" would not match them anyway, but the order keeps each unit apart.
  for (const String& Raw : Options.split(';')) {
    const String Item = Raw.trimmed();
    // An empty item ends the loop, so in "w=100;;h=50" the height is never read.
    if (Item.isEmpty()) break;
    // Centimetres and inches become pixels at 96 per inch: wcm=2,54 gives 96 and winch=1,5 gives
    // 144; plain w= and h= are taken as pixels.
    if (StartsText(Item, "wcm=")) O.Width = OptionNumber(Item) * 96 / 2.54;
    else if (StartsText(Item, "winch=")) O.Width = OptionNumber(Item) * 96;
    else if (StartsText(Item, "w=")) O.Width = OptionNumber(Item);
    else if (StartsText(Item, "hcm=")) O.Height = OptionNumber(Item) * 96 / 2.54;
    else if (StartsText(Item, "hinch=")) O.Height = OptionNumber(Item) * 96;
    else if (StartsText(Item, "h=")) O.Height = OptionNumber(Item);
    else if (StartsText(Item, "rotate=")) O.Rotate = OptionInt(Item, 0);
    else if (SameText(Item, "enlarge")) O.Enlarge = true;
    else if (StartsText(Item, "namefield=")) O.NameField = Item.mid(10).trimmed();
    else if (StartsText(Item, "quality=")) {
      // "quality=auto…" switches to sizing by the requested width and height; any other value is
      // clamped to 10–100, and an unreadable one counts as 100.
      const String V = Item.mid(8).trimmed();
      O.AutoQuality = StartsText(V, "auto");
      if (!O.AutoQuality) O.Quality = qBound(10, OptionInt(Item, 100), 100);
    } else if (SameText(Item, "saveasjpg")) O.SaveAs = TvGraphicType::gtJPG;
    else if (SameText(Item, "saveaspng")) O.SaveAs = TvGraphicType::gtPNG;
  }
  return O;
}

// One source is used, tried in the order field, file name, bitmap; with none an exception is
// thrown. The loaded kind must be a picture type that yields a graphic. A bitmap is stored as PNG
// and other kinds keep their own type, unless saveasjpg or saveaspng overrides it; rotation
// happens before PictureValue builds the stored result.
String TvReportLang::InsertPicture(TField* Field, const String& FileName, TBitmap* Bitmap, const String& Options) {
  TPicture Picture;
  TvGraphicType Kind;
  if (Field) {
    Kind = LoadPictureFromField(Field, &Picture);
  } else if (!FileName.isEmpty()) {
    // A missing file throws instead of returning text, so the callers' catch turns the message
    // into the tag's value.
    if (!QFileInfo::exists(FileName)) throw Exception(QStringLiteral("File \"%1\" not found.").arg(FileName));
    Kind = LoadPictureFile(&Picture, FileName, false);
  } else if (Bitmap) {
    Picture.SetBitmap(Bitmap);
    Kind = TvGraphicType::gtBMP;
  } else {
    throw Exception("Error in input parameters.");
  }
  if (!IsPictureGraphicType(Kind) || !Picture.Graphic()) throw Exception("Bad picture format.");
  const TPictureOptions O = ParsePictureOptions(Options);
  TvGraphicType StoreAs = Kind == TvGraphicType::gtBMP ? TvGraphicType::gtPNG : Kind;
  if (O.SaveAs != TvGraphicType::gtNone) StoreAs = O.SaveAs;
  if (O.Rotate != 0) RotatePicture(&Picture, O.Rotate);
  return PictureValue(&Picture, StoreAs, O);
}

String TvReportLang::PictureFunction(const String& Tag) {
  String Name, Args, Rest;
  SplitFunctionCall(Tag, Name, Args, Rest);
  // The options come from the text after the parentheses when there is any, otherwise from the
  // arguments; the picture name is the arguments up to their first colon.
  const String Options = OptionsAfterColon(Rest.isEmpty() ? Args : Rest);
  const String PicName = Args.section(':', 0, 0).trimmed();
  bool Found = false;
  const String File = LookupName(PicName, Found);
  try {
    // The handler gets the looked-up name first, even when LookupName did not find it; a bitmap it
    // fills with a width above 0 is used and the file is not read.
    if (OnGetPictureContent) {
      TBitmap Bmp;
      ++FOpaqueReads;
      OnGetPictureContent(this, File, &Bmp);
      if (Bmp.Width() > 0) return InsertPicture(nullptr, String(), &Bmp, Options);
    }
    // With no picture from the handler and an unknown name, the tag gives empty text.
    if (!Found) return String();
    String Path = File;
    Path.replace('\\', '/');
    // A relative path is resolved against the folder of the template file, with backslashes turned
    // into slashes in both.
    if (QFileInfo(Path).isRelative() && !ReportFile.isEmpty())
      Path = QFileInfo(QString(ReportFile).replace('\\', '/')).absoluteDir().filePath(Path);
    return InsertPicture(nullptr, ResolvePathCase(Path), nullptr, Options);
  } catch (const TReportException&) {
    throw;
  } catch (const Exception& E) {
    return E.Message();
  }
}

// ---- barcodes ---------------------------------------------------------------------------

String TvReportLang::BarcodeFunction(const String& Tag) {
  using namespace ReportLangText;
  // The options are the text after the first colon of the whole tag, up to the next colon; only
  // the part before the colon is split into name and arguments.
  const int Colon = int(Tag.indexOf(':'));
  const String Call = Colon < 0 ? Tag : Tag.left(Colon);
  const String Options = Colon < 0 ? String() : Tag.mid(Colon + 1).section(':', 0, 0);
  String Name, Args, Rest;
  SplitFunctionCall(Call, Name, Args, Rest);
  String Value;
  // When ArgumentValue fails, Value is returned as the tag's text; an empty value gives empty text
  // and no barcode.
  if (!ArgumentValue(Args, Value)) return Value;
  if (Value.isEmpty()) return String();
  String TypeName, FontName = "Verdana";
  int FontSize = 0;
  bool ShowCode = false;
  // "type", "fontname" and "fontsize" are matched by prefix and take the text after "=";
  // "showcode" must match exactly.
  for (const String& Raw : Options.split(';')) {
    const String Item = Raw.trimmed();
    if (StartsText(Item, "type")) TypeName = Item.mid(Item.indexOf('=') + 1).trimmed();
    else if (SameText(Item, "showcode")) ShowCode = true;
    else if (StartsText(Item, "fontname")) FontName = Item.mid(Item.indexOf('=') + 1).trimmed();
    else if (StartsText(Item, "fontsize")) FontSize = OptionInt(Item, 0);
  }
  TBarcodeType Type = BarcodeTypeFromName(TypeName);
  // "CodeEANAuto": EAN-8 or EAN-13 by the length; a code with its check digit keeps it.
  bool UseCheckSum = true;
  // Example: "1234567" (7 digits) becomes EAN-8 with its check digit computed, "12345670" (8)
  // EAN-8 as given; 12 and 13 digits give EAN-13 likewise; any other length returns a message.
  if (SameText(TypeName, "CodeEANAuto")) {
    const String V = Value.trimmed();
    if (V.size() == 7 || V.size() == 8) Type = bcCodeEAN8;
    else if (V.size() == 12 || V.size() == 13) Type = bcCodeEAN13;
    else return "Invalid text length (CodeEANAuto): " + Value;
    UseCheckSum = V.size() == 7 || V.size() == 12;
  } else if (Type == bcTypeUndefined) {
    // An unknown type name is shown as "?name?" in place of the barcode.
    return TypeName.isEmpty() ? String("?undefined barcode type?") : "?" + TypeName + "?";
  }
  try {
    TFont Font;
    Font.SetName(FontName);
    if (FontSize > 0) Font.SetSize(FontSize);
    // A code wider than the rectangle at module 1 gets a bitmap wide enough for it.
    TKoBarcode Probe(nullptr);
    Probe.SetBarCode(Value);
    Probe.SetBarCodeType(Type);
    Probe.SetUseCheckSum(UseCheckSum);
    Probe.SetShowText(ShowCode);
    const int Width1 = Probe.Width();
    // Example: the rectangle spans 485 pixels; a code 600 wide moves Right to 606 and the bitmap
    // becomes 616 wide, while a narrow code keeps a 500-wide bitmap.
    TRect R(5, 5, 490, 115);
    if (Width1 >= R.Right - R.Left) R.Right = R.Left + Width1 + 1;
    TBitmap Bmp;
    Bmp.SetSize(qMax(500, R.Right + 10), 120);
    Bmp.Canvas()->Brush()->SetColor(clWhite);
    Bmp.Canvas()->FillRect(TRect(0, 0, Bmp.Width(), Bmp.Height()));
    int Modul = 2;
    // Drawn at module 2; the font is sized automatically only when no fontsize was given, and the
    // text goes bottom-centre when showcode is set.
    DrawBarcodeInRect(Value, Type, Bmp.Canvas(), R, Modul, &Font, FontSize == 0, ShowCode, stpBottomCenter,
                      UseCheckSum);
    // The bitmap is cut to the rectangle's right and bottom plus 10 pixels, then inserted with the
    // tag's options, so w=, h= and saveas apply to barcodes as well.
    Bmp.SetSize(R.Right + 10, R.Bottom + 10);
    return InsertPicture(nullptr, String(), &Bmp, Options);
  } catch (const TReportException&) {
    throw;
  } catch (const Exception& E) {
    return E.Message();
  }
}

// ---- settings ---------------------------------------------------------------------------

void TvReportLang::ReadInfoTags(String& Text) {
  const String Close = TagClose();
  // The search restarts at Pos because the tag is removed and the following text moves into its
  // place; a tag without a close raises error 5 with up to 80 characters from the tag.
  for (int Pos = FindTag(Text, u"info("); Pos >= 0; Pos = FindTag(Text, u"info(", Pos)) {
    const int End = int(Text.indexOf(Close, Pos + TagOpen().size()));
    if (End < 0) ReportErrorRaise(5, Text.mid(Pos, 80));
    String Name, Args, Rest;
    SplitFunctionCall(UnescapeTag(Text.mid(Pos + TagOpen().size(), End - Pos - TagOpen().size())), Name, Args, Rest);
    // Only the arguments are kept, e.g. info(FieldNotFoundValue=-) adds the line
    // "FieldNotFoundValue=-".
    FExtendedInfo->Add(Args);
    Text.remove(Pos, End + Close.size() - Pos);
  }
  // The handler sees the collected lines before they are applied and may change them.
  if (OnReadInfo) OnReadInfo(this);
  ApplyInfo();
}

void TvReportLang::ApplyInfo() {
  // Lines are applied in list order, so a later line for the same key wins; InlineFormatting lines
  // accumulate instead.
  for (int I = 0; I < FExtendedInfo->Count(); ++I) {
    const String Line = FExtendedInfo->Strings(I);
    const String Key = Line.section('=', 0, 0).trimmed();
    // The value is the text between the first and second "=", untrimmed: "A=b=c" gives "b".
    const String Value = Line.section('=', 1, 1);
    if (SameText(Key, "SetPrinterName")) PrinterName = Value;
    else if (SameText(Key, "DefaultCalcFormat")) DefaultCalcFormat = Value;
    else if (SameText(Key, "DefaultNumericFormat")) DefaultNumericFormat = Value;
    else if (SameText(Key, "DefaultBooleanFormat")) DefaultBooleanFormat = Value;
    else if (SameText(Key, "DefaultDateFormat")) DefaultDateFormat = Value;
    else if (SameText(Key, "DefaultTimeFormat")) DefaultTimeFormat = Value;
    else if (SameText(Key, "JoinTouchingTables")) JoinTouchingTables = Value == "1";
    else if (SameText(Key, "ConvertScientificFormat")) ConvertScientificFormat = Value == "1";
    else if (SameText(Key, "ConvertInlineFormatting")) ConvertInlineFormatting = Value == "1";
    else if (SameText(Key, "InlineFormatting")) FInlineFormatting->Add(String(Value).replace("#9", "\t"));
    else if (SameText(Key, "FieldNotFoundValue")) FieldNotFoundValue = Value;
  }
}

// ---- file insertion -----------------------------------------------------------------------

// The text of an inserted file, read only from the template's folder or a configured
// folder: an absolute name or one that leads out (through ".." or a link) is refused.
String TvReportLang::DecodeInsertedFile(const QByteArray& Bytes, bool Xml) const {
  (void)Xml;
  // Detect gives the length of a byte-order mark; with a mark the bytes after it are decoded by
  // the detected encoding, otherwise all bytes are read as ANSI.
  TEncoding* Enc = nullptr;
  const int Mark = TEncoding::Detect(Bytes, Enc);
  return Mark > 0 ? Enc->GetString(Bytes.mid(Mark)) : TEncoding::ANSI()->GetString(Bytes);
}

String TvReportLang::ReadInsertedFile(const String& Name, bool& Ok, bool Xml) {
  Ok = false;
  String Rel = Name.trimmed();
  Rel.replace('\\', '/');
  QStringList Roots;
  // Roots are tried in order, the template's folder first, then the configured folders; the first
  // root that holds the file wins.
  if (!ReportFile.isEmpty()) Roots << QFileInfo(String(ReportFile).replace('\\', '/')).absolutePath();
  for (const String& F : Global_ReportInsertFolders.split(';', Qt::SkipEmptyParts)) Roots << F.trimmed();
  // An absolute or empty name is refused before any root is tried.
  if (QFileInfo(Rel).isAbsolute() || Rel.isEmpty())
    return QStringLiteral("File \"%1\" is outside the folders a template may insert from.").arg(Name);
  bool Outside = false;
  for (const String& Root : Roots) {
    // A root that does not exist gives an empty canonical path and is skipped; the canonical form
    // also resolves links in the root itself before the comparison below.
    const String RootPath = QFileInfo(Root).canonicalFilePath();
    if (RootPath.isEmpty()) continue;
    const String Path = ResolvePathCase(QDir(RootPath).filePath(Rel));
    if (!QFileInfo::exists(Path)) continue;
    const String Real = QFileInfo(Path).canonicalFilePath();
    // The file's real path, with links followed, must lie under the root plus "/": "../x" or a
    // link leading out fails here. Such a hit is remembered and the other roots are still tried.
    if (!Real.startsWith(RootPath + "/")) {
      Outside = true;
      continue;
    }
    QFile F(Real);
    if (!F.open(QIODevice::ReadOnly)) continue;
    String Text = DecodeInsertedFile(F.readAll(), Xml);
    // Line ends become CRLF: "a\nb" gives "a\r\nb\r\n", and "a\nb\n" gives the same, because the
    // extra CRLF from the empty last piece is chopped.
    Text.replace("\r\n", "\n");
    String Joined;
    for (const String& Line : Text.split('\n')) Joined += Line + "\r\n";
    if (Text.endsWith('\n')) Joined.chop(2);
    Ok = true;
    return Joined;
  }
  // Ok stays false on every failing path, and the message is returned as the text instead.
  if (Outside) return QStringLiteral("File \"%1\" is outside the folders a template may insert from.").arg(Name);
  return QStringLiteral("File \"%1\" not found.").arg(Name);
}

void TvReportLang::InsertFiles(String& Text) {
  int Count = 0;
  // All plain insertfile( tags are handled first, then the raw kind; only the raw kind is read as
  // XML.
  for (const String& Kind : {String("insertfile("), RawInsertTag()}) {
    const bool Xml = Kind != "insertfile(";
    // The search resumes at Pos, so the inserted text is scanned too and may insert further files.
    for (int Pos = FindTag(Text, Kind); Pos >= 0; Pos = FindTag(Text, Kind, Pos)) {
      const int End = int(Text.indexOf(TagClose(), Pos + TagOpen().size()));
      if (End < 0) ReportErrorRaise(5, Text.mid(Pos, 80));
      const String Tag = UnescapeTag(Text.mid(Pos + TagOpen().size(), End - Pos - TagOpen().size()));
      // A file that inserts itself would go on for ever.
      if (++Count > ReportMaxInsertions) ReportErrorRaise(5, Tag);
      String Name, Args, Rest;
      SplitFunctionCall(Tag, Name, Args, Rest);
      bool Ok = false;
      String Inserted = ReadInsertedFile(Args, Ok, Xml);
      // Plain insertions are always escaped; raw ones go in unchanged only when the read
      // succeeded, so an error message is escaped either way.
      if (!Xml || !Ok) Inserted = EscapeInsertedText(Inserted);
      Text.replace(Pos, End + TagClose().size() - Pos, Inserted);
    }
  }
}

String TvReportLang::ProcessPart(const String& Text) {
  String T = Text;
  // Settings are read before files are inserted, so info tags inside inserted files are not read
  // as settings here, while if blocks are handled after insertion and so include inserted text.
  ReadInfoTags(T);
  InsertFiles(T);
  ProcessIfBlocks(false, true, T);
  String Out;
  try {
    Out = MainPass(T);
  } catch (...) {
    for (TSlot& S : FSlots) S.HasBookmark = false;
    ClearCalcFields();
    throw;
  }
  for (TSlot& S : FSlots) S.HasBookmark = false;
  ClearCalcFields();
  return Out;
}
