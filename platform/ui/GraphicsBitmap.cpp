// Pictures: the common base, bitmaps with their canvas, and icons.
#include "Graphics.h"
#include "Encoding.h"
#include "GraphicsDib.h"
#include "PngImage.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <cstring>

// ---- TGraphic --------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  const QByteArray Data = F.readAll();
  try {
    LoadFromBytes(Data);
  } catch (const EInvalidGraphic& E) {
    throw EInvalidGraphic(QStringLiteral("%1: %2").arg(FileName, E.Message()));
  }
}

void TGraphic::SaveToFile(const String& FileName) {
  WriteFileAtomic(FileName, SaveToBytes());
}

// ---- Palettes --------------------------------------------------------------

namespace {

// Builds the palette a format starts with. 1-bit gets black and white, and 4-bit gets the 16 VGA
// colours. Any other format gets those 16, then a 6×6×6 colour cube in steps of 51 (0, 51, … 255)
// for 232 entries, then grey levels 8, 18, … 238 until there are 256.
QList<QRgb> DefaultPalette(TPixelFormat Format) {
  static const QRgb Vga[16] = {
      qRgb(0, 0, 0), qRgb(128, 0, 0), qRgb(0, 128, 0), qRgb(128, 128, 0), qRgb(0, 0, 128), qRgb(128, 0, 128),
      qRgb(0, 128, 128), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 0, 0), qRgb(0, 255, 0),
      qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  QList<QRgb> P;
  if (Format == pf1bit) return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  for (QRgb C : Vga) P << C;
  if (Format == pf4bit) return P;
  for (int R = 0; R < 6; ++R)
    for (int G = 0; G < 6; ++G)
      for (int B = 0; B < 6; ++B) P << qRgb(R * 51, G * 51, B * 51);
  for (int I = 0; P.size() < 256; ++I) P << qRgb(8 + I * 10, 8 + I * 10, 8 + I * 10);
  return P;
}

// These are the formats the canvas cannot draw on directly; BeginCanvasPaint gives them an RGB32
// work copy instead.
bool IsPaintable(QImage::Format F) {
  return F != QImage::Format_Mono && F != QImage::Format_MonoLSB && F != QImage::Format_Indexed8;
}

// A palette image whose pixels index past its colour table gets the table
// padded with black (to 16 colours when that covers them, else 256), as the
// bitmap reader pads a short palette: drawing then finds a colour for each.
QImage WithFullPalette(const QImage& Img) {
  // Only Indexed8 images with fewer than 256 colours are scanned; Mono and full-table images are
  // returned as they are.
  if (Img.format() != QImage::Format_Indexed8 || Img.colorCount() >= 256) return Img;
  int Highest = 0;
  for (int Y = 0; Y < Img.height(); ++Y) {
    const uchar* Line = Img.constScanLine(Y);
    for (int X = 0; X < Img.width(); ++X) Highest = std::max<int>(Highest, Line[X]);
  }
  if (Highest < Img.colorCount()) return Img;
  QList<QRgb> Table = Img.colorTable();
  // For example, a 2-colour table whose highest index is 9 is padded to 16, while an 8-colour
  // table with index 20, or a 20-colour table with index 25, goes to 256.
  const int Size = Table.size() <= 16 && Highest < 16 ? 16 : 256;
  while (Table.size() < Size) Table << qRgb(0, 0, 0);
  QImage Out = Img;
  Out.setColorTable(Table);
  return Out;
}

// The image in a format the bitmap keeps (from anything Qt reads or makes).
QImage Normalized(const QImage& Source, TPixelFormat& Format, TAlphaFormat& Alpha) {
  // Format and Alpha are output parameters, and the caller passes the bitmap's own fields.
  // Greyscale becomes Indexed8 with a 256-step grey ramp, so it is kept as pf8bit.
  const QImage Img = WithFullPalette(Source);
  Format = PixelFormatOf(Img);
  Alpha = Img.hasAlphaChannel() ? afDefined : afIgnored;
  if (Img.format() == QImage::Format_Grayscale8) {
    QList<QRgb> Grey;
    for (int I = 0; I < 256; ++I) Grey << qRgb(I, I, I);
    QImage Out = Img.convertToFormat(QImage::Format_Indexed8, Grey);
    Format = pf8bit;
    return Out;
  }
  // Any alpha channel forces 32-bit, whatever depth PixelFormatOf reported.
  if (Alpha == afDefined) Format = pf32bit;
  // LSB-first 1-bit images are reordered to MSB-first Mono, the one 1-bit layout the bitmap keeps.
  if (Img.format() == QImage::Format_MonoLSB) return Img.convertToFormat(QImage::Format_Mono);
  const QImage::Format Want = ImageFormatFor(Format, Alpha);
  return Img.format() == Want ? Img : Img.convertToFormat(Want);
}

}  // namespace

// ---- TBitmap ---------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

// Releasing the canvas ends any painting still open and folds a work copy back into FImage.
TBitmap::~TBitmap() {
  if (FCanvas) FCanvas->Release();
}

// Called before each read or change of FImage, so that painting still held by the canvas lands in
// FImage first. It is const because it only acts through the canvas pointer.
void TBitmap::EndDrawing() const {
  if (FCanvas) FCanvas->Release();
}

// The new image is assigned to FImage only at the end, so an allocation failure throws with the
// old image untouched. An indexed image keeps the current colour table if there is one, else the
// default palette, and is filled with the index of white, or index 0 when the table has no white.
void TBitmap::NewImage(int AWidth, int AHeight) {
  QImage Img(AWidth, AHeight, ImageFormatFor(FPixelFormat, FAlphaFormat));
  if (Img.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Out of memory for a bitmap of %1 x %2").arg(AWidth).arg(AHeight));
  if (Img.format() == QImage::Format_Indexed8 || Img.format() == QImage::Format_Mono) {
    const QList<QRgb> Pal = FImage.isNull() || FImage.colorCount() == 0 ? DefaultPalette(FPixelFormat) : FImage.colorTable();
    Img.setColorTable(Pal);
    Img.fill(uint(std::max<qsizetype>(0, Pal.indexOf(qRgb(255, 255, 255)))));
  } else {
    Img.fill(Qt::white);
  }
  FImage = Img;
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  // Negative sizes clamp to zero, and either side at zero leaves a null image.
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == FWidth && AHeight == FHeight) return;
  // Drawing must end before Old is taken, or pixels still on the canvas's work copy would be lost.
  EndDrawing();
  const QImage Old = FImage;
  FWidth = AWidth;
  FHeight = AHeight;
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
  } else {
    NewImage(AWidth, AHeight);
    if (!Old.isNull() && Old.format() == FImage.format()) {
      // Keep the pixels that still fit.
      const int Rows = std::min(Old.height(), AHeight);
      // Rows are copied up to the smaller stride and the smaller width. For example, a Mono row
      // shrinking from 10 to 20 pixels has BitsPerRow 10: one whole byte is copied, then Keep is
      // 0xFF00 >> 2, which gives 0xC0. So the top two bits, the two leftmost pixels, come from Old
      // and the rest stay white. Depths of 8 or more never leave a partial byte.
      const qsizetype Bytes = std::min(Old.bytesPerLine(), FImage.bytesPerLine());
      const int BitsPerRow = std::min(Old.width(), AWidth) * Old.depth();
      for (int Y = 0; Y < Rows; ++Y) {
        uchar* Dst = FImage.scanLine(Y);
        const uchar* Src = Old.constScanLine(Y);
        const qsizetype Whole = std::min<qsizetype>(Bytes, BitsPerRow / 8);
        std::memcpy(Dst, Src, size_t(Whole));
        if (BitsPerRow % 8 && Whole < Bytes) {
          const uchar Keep = uchar(0xFF00 >> (BitsPerRow % 8));
          Dst[Whole] = uchar((Src[Whole] & Keep) | (Dst[Whole] & ~Keep));
        }
      }
    }
  }
  ImageChanged();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  // pfCustom is refused. Any format but pf32bit drops the alpha format to afIgnored.
  if (Value == pfCustom) throw EInvalidGraphicOperation(QStringLiteral("Unsupported pixel format"));
  if (Value == FPixelFormat) return;
  EndDrawing();
  FPixelFormat = Value;
  if (Value != pf32bit) FAlphaFormat = afIgnored;
  if (!FImage.isNull()) {
    const QImage::Format Want = ImageFormatFor(Value, FAlphaFormat);
    // The 4-bit and 1-bit targets, and 8-bit from a non-indexed image, are quantised against the
    // default palette with threshold dithering. 1-bit goes through Indexed8 first. An image that
    // is already Indexed8 keeps its own table for pf8bit.
    if (Value == pf4bit || Value == pf1bit || (Value == pf8bit && FImage.format() != QImage::Format_Indexed8)) {
      // Mono and indexed sources are expanded to RGB32 first, so quantising starts from colours
      // rather than from old indices.
      const QImage Source = IsPaintable(FImage.format()) ? FImage : FImage.convertToFormat(QImage::Format_RGB32);
      // Colour pictures take the standard palette, so that later drawing finds its colours.
      QImage Indexed = Source.convertToFormat(QImage::Format_Indexed8, DefaultPalette(Value), Qt::ThresholdDither);
      FImage = Value == pf1bit ? Indexed.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : Indexed;
    } else if (FImage.format() != Want) {
      FImage = FImage.convertToFormat(Want);
    }
  }
  ImageChanged();
}

// Only a 32-bit image is converted. For other formats the value is just recorded.
void TBitmap::SetAlphaFormat(TAlphaFormat Value) {
  if (Value == FAlphaFormat) return;
  EndDrawing();
  FAlphaFormat = Value;
  if (FPixelFormat == pf32bit && !FImage.isNull()) FImage = FImage.convertToFormat(ImageFormatFor(pf32bit, Value));
  ImageChanged();
}

// Clearing monochrome changes only a 1-bit bitmap, which becomes pfDevice; other formats stay as
// they are.
void TBitmap::SetMonochrome(bool Value) {
  if (Value)
    SetPixelFormat(pf1bit);
  else if (FPixelFormat == pf1bit)
    SetPixelFormat(pfDevice);
}

// Drawing is ended first, so the returned row is FImage's own detached buffer. Writes through it
// do not call Changed.
void* TBitmap::ScanLine(int Row) {
  if (Row < 0 || Row >= FHeight || FImage.isNull())
    throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range (%1)").arg(Row));
  EndDrawing();
  return FImage.scanLine(Row);
}

// The canvas is made on first use, and its changes are passed on as the bitmap's own Changed.
TCanvas* TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TBitmapCanvas>(this);
    FCanvas->OnChange = [this](TObject*) { Changed(); };
  }
  return FCanvas.get();
}

// There are three cases. An empty bitmap paints on a 1×1 white scratch image that is later thrown
// away. Mono and indexed images paint on an RGB32 copy. Other formats paint on FImage itself.
QImage* TBitmap::BeginCanvasPaint() {
  if (FImage.isNull()) {
    // Drawing on an empty bitmap has nowhere to go.
    FWork = QImage(1, 1, QImage::Format_RGB32);
    FWork.fill(Qt::white);
    FUsingWork = true;
    return &FWork;
  }
  if (!IsPaintable(FImage.format())) {
    FWork = FImage.convertToFormat(QImage::Format_RGB32);
    FUsingWork = true;
    return &FWork;
  }
  // Forcing a detach keeps the painting out of any QImage still sharing this data, such as one
  // returned earlier by ToImage.
  FImage.bits();  // detach from any copy before painting
  return &FImage;
}

// Only a work copy needs folding back. It is requantised to FImage's existing colour table, then
// to Mono for 1-bit; for an empty bitmap it is simply dropped.
void TBitmap::EndCanvasPaint() {
  if (!FUsingWork) return;
  if (!FImage.isNull()) {
    const QImage Indexed = FWork.convertToFormat(QImage::Format_Indexed8, FImage.colorTable(), Qt::ThresholdDither);
    FImage = FImage.format() == QImage::Format_Mono ? Indexed.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither) : Indexed;
  }
  FWork = QImage();
  FUsingWork = false;
}

TColor TBitmap::TransparentColor() const {
  // In auto mode, or when the fixed colour is clDefault, the colour is read from the bottom-left
  // pixel; an empty bitmap gives clDefault.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (FImage.isNull()) return clDefault;
  EndDrawing();
  const QColor C = FImage.pixelColor(0, FHeight - 1);
  return RGB(C.red(), C.green(), C.blue());
}

void TBitmap::SetTransparentColor(TColor Value) {
  // clDefault always means tmAuto and any other colour tmFixed, so the early return needs both the
  // colour and the mode to match.
  if (Value == FTransparentColor && FTransparentMode == (Value == clDefault ? tmAuto : tmFixed)) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

// Switching to fixed captures the current effective colour, usually the bottom-left pixel. On an
// empty bitmap that colour is clDefault, so the mode stays tmAuto.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

void TBitmap::ImageChanged() { Changed(); }

const QImage& TBitmap::Image() {
  EndDrawing();
  return FImage;
}

// Normalized writes the pixel and alpha formats straight into the fields. A null image clears the
// size but leaves both formats as they were.
void TBitmap::SetImage(const QImage& Value) {
  EndDrawing();
  if (Value.isNull()) {
    FImage = QImage();
    FWidth = FHeight = 0;
  } else {
    FImage = Normalized(Value, FPixelFormat, FAlphaFormat);
    FWidth = FImage.width();
    FHeight = FImage.height();
  }
  ImageChanged();
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    EndDrawing();
    FImage = QImage();
    FWidth = FHeight = 0;
    ImageChanged();
    return;
  }
  // Both bitmaps end drawing so the copy sees every pixel, and assigning a bitmap to itself does
  // nothing. SetTransparent and ImageChanged can each fire OnChange, so listeners may hear twice.
  if (auto* B = dynamic_cast<TBitmap*>(Source)) {
    if (B == this) return;
    B->EndDrawing();
    EndDrawing();
    FImage = B->FImage;
    FWidth = B->FWidth;
    FHeight = B->FHeight;
    FPixelFormat = B->FPixelFormat;
    FAlphaFormat = B->FAlphaFormat;
    FTransparentColor = B->FTransparentColor;
    FTransparentMode = B->FTransparentMode;
    SetTransparent(B->Transparent());
    ImageChanged();
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    // Any other picture arrives through ToImage and is normalised like SetImage input.
    SetImage(G->ToImage());
    SetTransparent(G->Transparent());
    return;
  }
  TGraphic::Assign(Source);
}

QImage TBitmap::ToImage() const {
  EndDrawing();
  return FImage;
}

void TBitmap::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || R.IsEmpty()) return;
  EndDrawing();
  QImage Img = FImage;
  // Colour-key transparency applies only when no alpha channel is in use. The key is matched on a
  // converted copy, so FImage itself is never altered.
  if (Transparent() && !(FPixelFormat == pf32bit && FAlphaFormat != afIgnored)) {
    const TColor T = ColorToRGB(TransparentColor());
    const QRgb Key = qRgb(GetRValue(T), GetGValue(T), GetBValue(T));
    Img = FImage.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Img.height(); ++Y) {
      QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      for (int X = 0; X < Img.width(); ++X)
        if ((Line[X] | 0xFF000000u) == Key) Line[X] = 0;
    }
  }
  DrawImageOver(Canvas, R, Img);
}

void TBitmap::LoadFromBytes(const QByteArray& Data) {
  EndDrawing();
  if (Data.isEmpty()) {
    Assign(nullptr);
    return;
  }
  // The fields are set only after decoding returns, so if decoding throws the bitmap keeps its old
  // picture.
  TDibImage Dib = DecodeBmpFile(Data);
  FImage = Dib.Image;
  FWidth = FImage.width();
  FHeight = FImage.height();
  FPixelFormat = Dib.PixelFormat;
  FAlphaFormat = Dib.AlphaFormat;
  ImageChanged();
}

QByteArray TBitmap::SaveToBytes() {
  EndDrawing();
  // An empty bitmap saves as no bytes, which LoadFromBytes reads back as empty.
  if (FImage.isNull()) return QByteArray();
  return EncodeBmpFile(FImage, FPixelFormat, FAlphaFormat);
}

// ---- TBitmapCanvas ---------------------------------------------------------

TBitmapCanvas::~TBitmapCanvas() { Release(); }

void TBitmapCanvas::Release() {
  if (!HandleAllocated()) return;
  // The painter must finish before EndCanvasPaint requantises the work copy it drew on.
  EndPaint();
  FBitmap->EndCanvasPaint();
}

void TBitmapCanvas::CreateHandle() { BeginPaint(FBitmap->BeginCanvasPaint()); }

QImage* TBitmapCanvas::PixelImage() {
  if (!HandleAllocated()) CreateHandle();
  // For an empty bitmap the handle is still created on the scratch image, but nullptr is returned.
  return FBitmap->Empty() ? nullptr : FBitmap->CanvasImage();
}

// ---- TIcon -----------------------------------------------------------------

TIcon::TIcon() { SetTransparent(true); SetModified(false); }

void TIcon::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
  } else {
    // The old picture is drawn at the top-left onto a transparent ARGB32 image, so growing pads it
    // with transparency and shrinking crops it.
    QImage Img(AWidth, AHeight, QImage::Format_ARGB32);
    Img.fill(Qt::transparent);
    if (!FImage.isNull()) {
      QPainter P(&Img);
      P.drawImage(0, 0, FImage);
    }
    FImage = Img;
  }
  Changed();
}

void TIcon::SetImage(const QImage& Value) {
  // Icons always hold ARGB32, so Draw and SaveToBytes need no format checks.
  FImage = Value.isNull() ? QImage() : Value.convertToFormat(QImage::Format_ARGB32);
  Changed();
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    SetImage(QImage());
    return;
  }
  if (auto* I = dynamic_cast<TIcon*>(Source)) {
    if (I != this) SetImage(I->FImage);
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    QImage Img = G->ToImage();
    // A transparent bitmap gives its transparent colour up as the icon's mask.
    if (auto* B = dynamic_cast<TBitmap*>(G); B && B->Transparent() && !Img.hasAlphaChannel()) {
      const TColor T = ColorToRGB(B->TransparentColor());
      const QRgb Key = qRgb(GetRValue(T), GetGValue(T), GetBValue(T));
      Img = Img.convertToFormat(QImage::Format_ARGB32);
      for (int Y = 0; Y < Img.height(); ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < Img.width(); ++X)
          if ((Line[X] | 0xFF000000u) == Key) Line[X] = 0;
      }
    }
    SetImage(Img);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || R.IsEmpty()) return;
  DrawImageOver(Canvas, R, FImage);
}

void TIcon::LoadFromBytes(const QByteArray& Bytes) {
  if (Bytes.isEmpty()) {
    SetImage(QImage());
    return;
  }
  const auto* D = reinterpret_cast<const uchar*>(Bytes.constData());
  const qsizetype Size = Bytes.size();
  // This follows the ICO directory layout: reserved word 0, type 1 or 2, and an entry count at
  // offset 4. Then come 16-byte entries starting at offset 6.
  const bool IconFile = Size >= 6 && qFromLittleEndian<quint16>(D) == 0 &&
                        (qFromLittleEndian<quint16>(D + 2) == 1 || qFromLittleEndian<quint16>(D + 2) == 2);
  if (!IconFile)
    throw EInvalidGraphic(QStringLiteral("Icon image is not valid: no icon file signature"));
  const int Count = qFromLittleEndian<quint16>(D + 4);
  if (Count == 0 || Size < 6 + qsizetype(Count) * 16)
    throw EInvalidGraphic(QStringLiteral("Icon image is not valid: the directory is cut short"));
  // The entry with the most pixels, then the most colours.
  int Best = -1;
  qint64 BestScore = -1;
  for (int I = 0; I < Count; ++I) {
    const qsizetype E = 6 + qsizetype(I) * 16;
    // A size byte of 0 stands for 256.
    const int W = D[E] ? D[E] : 256, H = D[E + 1] ? D[E + 1] : 256;
    // The pixel count is weighted by 64, so with bit counts under 64 size decides first. For
    // example, 32×32 at 32 bits scores 65568, while 48×48 at 8 bits scores 147464 and wins.
    const qint64 Score = qint64(W) * H * 64 + qFromLittleEndian<quint16>(D + E + 6);
    const quint32 Len = qFromLittleEndian<quint32>(D + E + 8), Off = qFromLittleEndian<quint32>(D + E + 12);
    // Entries whose data lies outside the file are skipped. The length is checked against Size −
    // Off so the sum cannot overflow.
    if (Off > quint32(Size) || Len > quint32(Size) - Off) continue;
    if (Score > BestScore) {
      BestScore = Score;
      Best = I;
    }
  }
  if (Best < 0) throw EInvalidGraphic(QStringLiteral("Icon image is not valid: its images lie outside the file"));
  const qsizetype E = 6 + qsizetype(Best) * 16;
  const QByteArray Entry =
      Bytes.mid(qsizetype(qFromLittleEndian<quint32>(D + E + 12)), qsizetype(qFromLittleEndian<quint32>(D + E + 8)));
  QImage Img;
  // Data with a PNG signature goes to the PNG decoder, and anything else is read as an icon DIB.
  // Only DIB errors get the icon prefix.
  if (Entry.startsWith("\x89PNG")) {
    Img = DecodePng(Entry);
  } else {
    try {
      Img = DecodeIconDib(reinterpret_cast<const uchar*>(Entry.constData()), Entry.size());
    } catch (const EInvalidGraphic& Ex) {
      throw EInvalidGraphic(QStringLiteral("Icon image is not valid: %1").arg(Ex.Message()));
    }
  }
  SetImage(Img);
}

QByteArray TIcon::SaveToBytes() {
  if (FImage.isNull()) return QByteArray();
  // Images over 256 on either side are stored as PNG, and smaller ones as an icon DIB.
  const bool Large = FImage.width() > 256 || FImage.height() > 256;
  const QByteArray Entry = Large ? EncodePng(FImage) : EncodeIconDib(FImage);
  QByteArray B;
  // The header is reserved 0, type 1 and count 1. The single entry follows with 256 or more
  // written as 0, colour count and reserved 0, 1 plane, 32 bits, the data size, and offset 22,
  // which is the 6-byte header plus one 16-byte entry.
  PutLE16(B, 0);
  PutLE16(B, 1);
  PutLE16(B, 1);
  B.append(char(FImage.width() >= 256 ? 0 : FImage.width()));
  B.append(char(FImage.height() >= 256 ? 0 : FImage.height()));
  B.append(char(0)).append(char(0));
  PutLE16(B, 1);
  PutLE16(B, 32);
  PutLE32(B, quint32(Entry.size()));
  PutLE32(B, 22);
  B.append(Entry);
  return B;
}
