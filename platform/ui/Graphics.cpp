// Colours, fonts, pens and brushes.
#include "Graphics.h"

#include <QBrush>
#include <QImageReader>
#include <QPen>
#include <array>
#include <cmath>

// ---- Colours ---------------------------------------------------------------

namespace {

// The system palette: a light desktop theme.
std::array<TColor, SystemColorCount> SysColors = {
    RGB(0xC8, 0xC8, 0xC8),  // scroll bar
    RGB(0x00, 0x00, 0x00),  // desktop
    RGB(0x99, 0xB4, 0xD1),  // active caption
    RGB(0xBF, 0xCD, 0xDB),  // inactive caption
    RGB(0xF0, 0xF0, 0xF0),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x64, 0x64, 0x64),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0x00, 0x00, 0x00),  // caption text
    RGB(0xB4, 0xB4, 0xB4),  // active border
    RGB(0xF4, 0xF7, 0xFC),  // inactive border
    RGB(0xAB, 0xAB, 0xAB),  // application work space
    RGB(0x00, 0x78, 0xD7),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlight text
    RGB(0xF0, 0xF0, 0xF0),  // button face
    RGB(0xA0, 0xA0, 0xA0),  // button shadow
    RGB(0x6D, 0x6D, 0x6D),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0x00, 0x00, 0x00),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x69, 0x69, 0x69),  // 3-D dark shadow
    RGB(0xE3, 0xE3, 0xE3),  // 3-D light
    RGB(0x00, 0x00, 0x00),  // info text
    RGB(0xFF, 0xFF, 0xE1),  // info background
    RGB(0x00, 0x00, 0x00),  // (unused)
    RGB(0x00, 0x66, 0xCC),  // hot light
    RGB(0xB9, 0xD1, 0xEA),  // gradient active caption
    RGB(0xD7, 0xE4, 0xF2),  // gradient inactive caption
    RGB(0x33, 0x99, 0xFF),  // menu highlight
    RGB(0xF0, 0xF0, 0xF0),  // menu bar
};

// Pairs a colour value with its identifier text for the lookups below.
struct TColorName {
  TColor Color;
  const char* Name;
};

// Searched linearly by ColorToIdent, IdentToColor and GetColorValues, so the first entry that
// matches wins and enumeration follows this order.
const TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"}, {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"}, {clNone, "clNone"},
    {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// Only a top byte of $FF marks a system colour; clNone ($1FFFFFFF) and clDefault ($20000000) don't
// match, so ColorToRGB passes them through as they are.
bool IsSystemColor(TColor Color) { return (unsigned(Color) & 0xFF000000u) == 0xFF000000u; }

}  // namespace

TColor GetSysColor(int Index) {
  // The index comes from the colour's low byte, so values 31..255 give black here instead of
  // raising.
  if (Index < 0 || Index >= SystemColorCount) return clBlack;
  return SysColors[size_t(Index)];
}

void SetSysColor(int Index, TColor RGBColor) {
  // The top byte is cleared so that a stored entry can never itself look like a system colour;
  // out-of-range indexes are ignored.
  if (Index >= 0 && Index < SystemColorCount) SysColors[size_t(Index)] = RGBColor & 0xFFFFFF;
}

TColor ColorToRGB(TColor Color) {
  // Only the low byte is used as the index: clHighlight, $FF00000D, gives entry 13,
  // RGB(0x00,0x78,0xD7).
  if (IsSystemColor(Color)) return GetSysColor(int(unsigned(Color) & 0xFF));
  return Color;
}

QColor ColorToQColor(TColor Color) {
  // clNone and clDefault are checked before resolving, since splitting them into channels would
  // give an ordinary opaque colour.
  if (Color == clNone) return QColor(Qt::transparent);
  if (Color == clDefault) return QColor();
  const TColor C = ColorToRGB(Color);
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

TColor QColorToColor(const QColor& Color) {
  if (!Color.isValid()) return clDefault;
  // Alpha only decides between clNone and a colour; partial transparency is lost.
  if (Color.alpha() == 0) return clNone;
  return RGB(Color.red(), Color.green(), Color.blue());
}

bool ColorToIdent(TColor Color, String& Ident) {
  for (const TColorName& N : ColorNames)
    if (N.Color == Color) {
      Ident = QString::fromLatin1(N.Name);
      return true;
    }
  return false;
}

bool IdentToColor(const String& Ident, TColor& Color) {
  for (const TColorName& N : ColorNames)
    if (Ident.compare(QLatin1String(N.Name), Qt::CaseInsensitive) == 0) {
      Color = N.Color;
      return true;
    }
  return false;
}

String ColorToString(TColor Color) {
  String Ident;
  if (ColorToIdent(Color, Ident)) return Ident;
  // With no name, the value prints as 8 hex digits of its unsigned form: RGB(1,2,3) gives
  // "$00030201", and SystemColor(25) gives "$FF000019".
  return QStringLiteral("$%1").arg(unsigned(Color), 8, 16, QLatin1Char('0')).toUpper();
}

TColor StringToColor(const String& S) {
  TColor Result;
  // Names are tried first, on the trimmed text and ignoring letter case.
  if (IdentToColor(S.trimmed(), Result)) return Result;
  const String T = S.trimmed();
  bool Ok = false;
  qlonglong V = 0;
  // Three forms are accepted: "$" hex, "0x" hex (either letter case) and plain decimal, which may
  // carry a sign.
  if (T.startsWith(QLatin1Char('$')))
    V = T.mid(1).toLongLong(&Ok, 16);
  else if (T.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    V = T.mid(2).toLongLong(&Ok, 16);
  else
    V = T.toLongLong(&Ok, 10);
  // The range spans both signed and unsigned 32-bit readings, so "-1" and "$FFFFFFFF" both give
  // the same bits.
  if (!Ok || V < -2147483648LL || V > 0xFFFFFFFFLL)
    throw EConvertError(QStringLiteral("'%1' is not a valid colour value").arg(S));
  return TColor(unsigned(V));
}

void GetColorValues(const std::function<void(const String&)>& Proc) {
  // Proc is called once for each table entry, in table order.
  for (const TColorName& N : ColorNames) Proc(QString::fromLatin1(N.Name));
}

// ---- Graphics objects ------------------------------------------------------

void TGraphicsObject::Changed() {
  // With no handler, a change notifies nobody.
  if (OnChange) OnChange(this);
}

namespace {
int MulDivRound(int A, int B, int C) {
  // A zero divisor gives -1 and no exception; lround rounds halves away from zero.
  if (C == 0) return -1;
  return int(std::lround(double(A) * double(B) / double(C)));
}
}  // namespace

// At the default 96 dpi, a height of -11 pixels is 8.25 points, which Size reports as 8.
TFont::TFont() : FName(QStringLiteral("Tahoma")), FHeight(-11) {}

void TFont::SetName(const TFontName& Value) {
  if (Value.isEmpty() || Value == FName) return;
  FName = Value;
  Changed();
}

// Size = -round(Height*72/PPI), so a positive (cell) height gives a negative size.
int TFont::Size() const { return -MulDivRound(FHeight, 72, FPixelsPerInch); }

// Goes through SetHeight, so OnChange fires only when the height actually changes; 10 pt at 96 dpi
// gives -13.
void TFont::SetSize(int Value) { SetHeight(-MulDivRound(Value, FPixelsPerInch, 72)); }

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetOrientation(int Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  Changed();
}

void TFont::SetPixelsPerInch(int Value) {
  // Non-positive values are ignored, which keeps Size from dividing by zero. The point size is
  // read before the resolution changes, so 8 pt at 144 dpi becomes -16; a fractional size such as
  // 8.25 is rounded away.
  if (Value <= 0 || Value == FPixelsPerInch) return;
  const int OldSize = Size();
  FPixelsPerInch = Value;
  FHeight = -MulDivRound(OldSize, FPixelsPerInch, 72);
  Changed();
}

void TFont::Assign(TPersistent* Source) {
  if (auto* F = dynamic_cast<TFont*>(Source)) {
    // Assigning a font to itself returns without calling Changed.
    if (F == this) return;
    FName = F->FName;
    // The height is copied as it is only when the resolutions match; otherwise it is rebuilt from
    // the source's rounded point size. FPixelsPerInch itself is never copied.
    FHeight = F->FPixelsPerInch == FPixelsPerInch ? F->FHeight : -MulDivRound(F->Size(), FPixelsPerInch, 72);
    FColor = F->FColor;
    FStyle = F->FStyle;
    FCharset = F->FCharset;
    FOrientation = F->FOrientation;
    FPitch = F->FPitch;
    FQuality = F->FQuality;
    // One notification is sent after all fields are set.
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

bool TFont::operator==(const TFont& O) const {
  return FName == O.FName && FHeight == O.FHeight && FPixelsPerInch == O.FPixelsPerInch && FColor == O.FColor &&
         FStyle == O.FStyle && FCharset == O.FCharset && FOrientation == O.FOrientation && FPitch == O.FPitch &&
         FQuality == O.FQuality;
}

QFont TFont::ToQFont() const {
  QFont F(FName);
  // A positive height is the cell height; the character height is about 7/8 of it.
  int Pixels = FHeight < 0 ? -FHeight : (FHeight * 7 + 4) / 8;
  // A height of 0 falls back to 8 pt at the font's resolution: 11 pixels at 96 dpi.
  if (Pixels <= 0) Pixels = MulDivRound(8, FPixelsPerInch, 72);
  F.setPixelSize(Pixels);
  F.setBold(FStyle.Contains(fsBold));
  F.setItalic(FStyle.Contains(fsItalic));
  F.setUnderline(FStyle.Contains(fsUnderline));
  F.setStrikeOut(FStyle.Contains(fsStrikeOut));
  // Only fpFixed changes the Qt font; fpDefault and fpVariable keep Qt's choice.
  if (FPitch == fpFixed) {
    F.setFixedPitch(true);
    F.setStyleHint(QFont::TypeWriter);
  }
  // fqDefault and fqProof leave Qt's default strategy.
  switch (FQuality) {
    case fqNonAntialiased:
    case fqDraft:
      F.setStyleStrategy(QFont::NoAntialias);
      break;
    case fqAntialiased:
    case fqClearType:
    case fqClearTypeNatural:
      F.setStyleStrategy(QFont::PreferAntialias);
      break;
    default:
      break;
  }
  return F;
}

void TFont::AssignQFont(const QFont& Font) {
  FName = Font.family();
  // A pixel size is preferred; a font given in points is converted at this font's resolution.
  // Charset, colour, orientation and quality are left untouched.
  if (Font.pixelSize() > 0)
    FHeight = -Font.pixelSize();
  else
    FHeight = -MulDivRound(int(std::lround(Font.pointSizeF())), FPixelsPerInch, 72);
  TFontStyles S;
  S.Set(fsBold, Font.bold());
  S.Set(fsItalic, Font.italic());
  S.Set(fsUnderline, Font.underline());
  S.Set(fsStrikeOut, Font.strikeOut());
  FStyle = S;
  FPitch = Font.fixedPitch() ? fpFixed : fpDefault;
  Changed();
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TPen*>(Source)) {
    if (P == this) return;
    FColor = P->FColor;
    FWidth = P->FWidth;
    FStyle = P->FStyle;
    FMode = P->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

QPen TPen::ToQPen() const {
  // psClear and clNone both give no pen; clDefault is resolved to the window text colour on the
  // next line.
  if (FStyle == psClear || FColor == clNone) return QPen(Qt::NoPen);
  QPen P(ColorToQColor(FColor == clDefault ? clWindowText : FColor));
  // Widths 0 and 1 both become Qt's cosmetic width 0, which is one device pixel.
  P.setWidth(FWidth <= 1 ? 0 : FWidth);
  P.setCapStyle(Qt::SquareCap);
  P.setJoinStyle(Qt::MiterJoin);
  switch (FStyle) {
    case psDash: P.setStyle(Qt::DashLine); break;
    case psDot:
    case psAlternate: P.setStyle(Qt::DotLine); break;
    case psDashDot: P.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: P.setStyle(Qt::DashDotDotLine); break;
    default: P.setStyle(Qt::SolidLine); break;
  }
  // psUserStyle falls to the solid line above but still gets flat caps here, because only psSolid
  // and psInsideFrame keep square caps.
  if (FStyle != psSolid && FStyle != psInsideFrame) P.setCapStyle(Qt::FlatCap);
  return P;
}

void TBrush::SetColor(TColor Value) {
  // On a bsClear brush, setting any colour, even the same one, switches the style to bsSolid and
  // notifies.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
  // Only the pointer is stored; the brush doesn't own the bitmap.
  if (Value == FBitmap) return;
  FBitmap = Value;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TBrush*>(Source)) {
    if (B == this) return;
    FColor = B->FColor;
    FStyle = B->FStyle;
    // The bitmap pointer is shared, so both brushes then refer to the same bitmap.
    FBitmap = B->FBitmap;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

namespace {

// Qt's image readers (GIF, and PNG or JPEG where Qt reads them) refuse
// pictures above an allocation limit of their own, 256 MB by default: they may
// take what our pixel limit allows, at 4 bytes a pixel.
[[maybe_unused]] const bool ReaderLimitSet = [] {
  // The limit is in megabytes: 2^27 pixels * 4 bytes = 512 MB. It runs once, during static
  // initialisation.
  QImageReader::setAllocationLimit(int(MaxGraphicPixels * 4 / (1024 * 1024)));
  return true;
}();

}  // namespace

void CheckGraphicSize(qint64 Width, qint64 Height, const String& What) {
  // Dividing rather than multiplying keeps the check from overflowing. 16384 x 8192 (2^27) passes,
  // 16385 x 8192 is refused, and a height of 0 accepts any non-negative width.
  if (Width < 0 || Height < 0 || (Height > 0 && Width > MaxGraphicPixels / Height))
    throw EInvalidGraphic(QStringLiteral("%1: the size %2 x %3 is too large").arg(What).arg(Width).arg(Height));
}
