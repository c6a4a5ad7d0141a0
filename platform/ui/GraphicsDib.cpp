// BMP files and icon bitmaps: our own reader and writer of the uncompressed
// layouts (every header version, 1 to 32 bits, bit fields) and reader of the
// run-length encoded ones (4 and 8 bits).
#include "GraphicsDib.h"

#include <QtEndian>
#include <cstring>

namespace {

// Compression codes of the BMP info header.
constexpr unsigned BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

// Every parse error throws through here, so the decoders never return a half-checked image for
// these errors.
[[noreturn]] void Bad(const QString& Why) { throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: %1").arg(Why)); }

// Parsed info header. Masks holds red, green, blue and alpha in that order.
struct THeader {
  int Width = 0, Height = 0;  // height positive; TopDown tells the row order
  bool TopDown = false;
  int BitCount = 0;
  unsigned Compression = BI_RGB;
  int HeaderSize = 0;
  quint32 Masks[4] = {0, 0, 0, 0};
  bool HasMasks = false;
  QList<QRgb> Palette;
  qsizetype PaletteEnd = 0;  // offset just after the palette
};

// Reads the info header and palette at the start of Data.
THeader ReadHeader(const uchar* Data, qsizetype Size) {
  // Header sizes other than 12 and 40..1024 are rejected. Offsets are relative to the start of the
  // info header.
  THeader H;
  if (Size < 12) Bad(QStringLiteral("the header is cut short"));
  H.HeaderSize = int(qFromLittleEndian<quint32>(Data));
  qsizetype Pos = 0;
  int PaletteEntry = 4;
  quint32 ClrUsed = 0;
  // The 12-byte core header has 16-bit unsigned width and height, no compression field, and 3-byte
  // palette entries; it is always bottom-up.
  if (H.HeaderSize == 12) {
    H.Width = qFromLittleEndian<quint16>(Data + 4);
    H.Height = qFromLittleEndian<quint16>(Data + 6);
    H.BitCount = qFromLittleEndian<quint16>(Data + 10);
    PaletteEntry = 3;
    Pos = 12;
  } else if (H.HeaderSize >= 40 && H.HeaderSize <= 1024) {
    if (Size < H.HeaderSize) Bad(QStringLiteral("the header is cut short"));
    H.Width = qFromLittleEndian<qint32>(Data + 4);
    const qint32 Height = qFromLittleEndian<qint32>(Data + 8);
    // The minimum qint32 cannot be negated, so it is rejected before the sign is taken.
    if (Height == std::numeric_limits<qint32>::min()) Bad(QStringLiteral("height out of range"));
    H.TopDown = Height < 0;
    H.Height = Height < 0 ? -Height : Height;
    H.BitCount = qFromLittleEndian<quint16>(Data + 14);
    H.Compression = qFromLittleEndian<quint32>(Data + 16);
    ClrUsed = qFromLittleEndian<quint32>(Data + 32);
    Pos = H.HeaderSize;
    // Headers of 52 bytes or more carry the masks at offset 40. A 40-byte header is followed by 3
    // or 4 mask words, which then sit before the palette.
    if (H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS) {
      H.HasMasks = true;
      const int Count = H.Compression == BI_ALPHABITFIELDS ? 4 : 3;
      if (H.HeaderSize >= 52) {
        for (int I = 0; I < 3; ++I) H.Masks[I] = qFromLittleEndian<quint32>(Data + 40 + 4 * I);
        if (H.HeaderSize >= 56) H.Masks[3] = qFromLittleEndian<quint32>(Data + 52);
      } else {
        if (Size < Pos + 4 * Count) Bad(QStringLiteral("the colour masks are cut short"));
        for (int I = 0; I < Count; ++I) H.Masks[I] = qFromLittleEndian<quint32>(Data + Pos + 4 * I);
        Pos += 4 * Count;
      }
    } else if (H.HeaderSize >= 56) {
      H.Masks[3] = qFromLittleEndian<quint32>(Data + 52);
    }
  } else {
    Bad(QStringLiteral("unknown header size %1").arg(H.HeaderSize));
  }
  // Width and height must be positive; a core header can hold a zero.
  if (H.Width <= 0 || H.Height <= 0) Bad(QStringLiteral("size %1 x %2").arg(H.Width).arg(H.Height));
  // The product is taken in 64 bits so large dimensions cannot overflow the check.
  if (qint64(H.Width) * H.Height > MaxGraphicPixels) Bad(QStringLiteral("size %1 x %2 is too large").arg(H.Width).arg(H.Height));
  switch (H.BitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Bad(QStringLiteral("%1 bits per pixel").arg(H.BitCount));
  }
  if (H.BitCount <= 8) {
    // ClrUsed of 0 means the full 2^bits entries, and larger values are capped. Example: 8 bits
    // with ClrUsed 300 reads 256 entries.
    qsizetype Count = ClrUsed ? qsizetype(ClrUsed) : (qsizetype(1) << H.BitCount);
    Count = std::min<qsizetype>(Count, qsizetype(1) << H.BitCount);
    if (Size < Pos + Count * PaletteEntry) Bad(QStringLiteral("the palette is cut short"));
    for (qsizetype I = 0; I < Count; ++I) {
      const uchar* E = Data + Pos + I * PaletteEntry;
      // Palette entries are stored blue, green, red.
      H.Palette << qRgb(E[2], E[1], E[0]);
    }
    Pos += Count * PaletteEntry;
    while (H.Palette.size() < (1 << H.BitCount)) H.Palette << qRgb(0, 0, 0);
  }
  // The palette is padded with black to the full 2^bits entries, so every index a pixel can hold
  // has a colour.
  H.PaletteEnd = Pos;
  return H;
}

// Rows are padded to 4 bytes. Example: width 5 at 24 bits is 120 bits, (120+31)/32 = 4 words, so
// 16 bytes.
int Stride(int Width, int Bits) { return int(((qint64(Width) * Bits + 31) / 32) * 4); }

// Counts the trailing zero bits, and gives 0 for a zero mask.
int MaskShift(quint32 Mask) {
  int S = 0;
  while (Mask && !(Mask & 1)) { Mask >>= 1; ++S; }
  return S;
}
// Length of the run of ones starting at the lowest set bit; bits above a gap are not counted.
int MaskBits(quint32 Mask) {
  Mask >>= MaskShift(Mask);
  int N = 0;
  while (Mask & 1) { Mask >>= 1; ++N; }
  return N;
}
// Scales a masked field to 0..255. Fields of 8 bits or more keep their top 8 bits, and narrower
// ones are rescaled with rounding. Example: a 5-bit value of 16 gives (4080+15)/31 = 132.
int Channel(quint32 Pixel, quint32 Mask) {
  if (!Mask) return 0;
  const int Bits = MaskBits(Mask);
  const quint32 V = (Pixel & Mask) >> MaskShift(Mask);
  if (Bits >= 8) return int(V >> (Bits - 8));
  return int((V * 255 + ((1u << Bits) - 1) / 2) / ((1u << Bits) - 1));
}

// Decodes the rows of an uncompressed bitmap at Pixels (of Size bytes, Height rows).
TDibImage DecodePixels(const THeader& H, const uchar* Pixels, qsizetype Size, int Height) {
  // Height is a parameter rather than taken from H because icon images hold only half of H.Height
  // as colour rows.
  const int RowBytes = Stride(H.Width, H.BitCount);
  // The whole pixel block is checked once, in 64 bits, before any row is read.
  if (qint64(RowBytes) * Height > Size) Bad(QStringLiteral("the pixel data is cut short"));
  // Maps output row Y to its position in the file; bottom-up files store the last image row first.
  auto Row = [&](int Y) { return Pixels + qsizetype(H.TopDown ? Y : Height - 1 - Y) * RowBytes; };
  TDibImage Out;
  const int W = H.Width;
  if (H.BitCount == 1) {
    Out.Image = QImage(W, Height, QImage::Format_Mono);
    Out.PixelFormat = pf1bit;
  } else if (H.BitCount <= 8) {
    Out.Image = QImage(W, Height, QImage::Format_Indexed8);
    Out.PixelFormat = H.BitCount == 4 ? pf4bit : pf8bit;
  } else if (H.BitCount == 24) {
    Out.Image = QImage(W, Height, QImage::Format_BGR888);
    Out.PixelFormat = pf24bit;
  }
  // 1-bit rows are copied unchanged because Format_Mono is also most significant bit first. 4-bit
  // pixels are unpacked high nibble first into one byte each.
  if (H.BitCount <= 8) {
    if (Out.Image.isNull()) Bad(QStringLiteral("out of memory"));
    Out.Image.setColorTable(H.Palette);
    for (int Y = 0; Y < Height; ++Y) {
      const uchar* Src = Row(Y);
      uchar* Dst = Out.Image.scanLine(Y);
      if (H.BitCount == 1)
        std::memcpy(Dst, Src, size_t((W + 7) / 8));
      else if (H.BitCount == 8)
        std::memcpy(Dst, Src, size_t(W));
      else
        for (int X = 0; X < W; ++X) Dst[X] = (X & 1) ? (Src[X / 2] & 0x0F) : (Src[X / 2] >> 4);
    }
    return Out;
  }
  if (H.BitCount == 24) {
    if (Out.Image.isNull()) Bad(QStringLiteral("out of memory"));
    // BGR888 uses the same blue-green-red byte order as the file.
    for (int Y = 0; Y < Height; ++Y) std::memcpy(Out.Image.scanLine(Y), Row(Y), size_t(W) * 3);
    return Out;
  }
  // 16 and 32 bits: through the colour masks.
  quint32 R, G, B, A = H.Masks[3];
  // Without masks, 16 bits defaults to 5-5-5 with no alpha and 32 bits to 8-8-8.
  if (H.HasMasks) {
    R = H.Masks[0]; G = H.Masks[1]; B = H.Masks[2];
  } else if (H.BitCount == 16) {
    R = 0x7C00; G = 0x03E0; B = 0x001F; A = 0;
  } else {
    R = 0xFF0000; G = 0xFF00; B = 0xFF;
  }
  // Exact 5-6-5 or 5-5-5 layouts with no alpha are copied row by row into the matching 16-bit
  // image.
  if (H.BitCount == 16 && !A && ((R == 0xF800 && G == 0x07E0 && B == 0x1F) || (R == 0x7C00 && G == 0x03E0 && B == 0x1F))) {
    const bool Is565 = R == 0xF800;
    Out.Image = QImage(W, Height, Is565 ? QImage::Format_RGB16 : QImage::Format_RGB555);
    if (Out.Image.isNull()) Bad(QStringLiteral("out of memory"));
    Out.PixelFormat = Is565 ? pf16bit : pf15bit;
    for (int Y = 0; Y < Height; ++Y) std::memcpy(Out.Image.scanLine(Y), Row(Y), size_t(W) * 2);
    return Out;
  }
  // Without an alpha mask, a 32-bit bitmap's fourth byte counts as alpha when it
  // varies (tools write it so); all zero or all opaque means "no alpha".
  const bool Standard32 = H.BitCount == 32 && R == 0xFF0000 && G == 0xFF00 && B == 0xFF;
  // An alpha mask taken from the header switches alpha on directly.
  bool Alpha = A != 0;
  // The guess from the data applies only to default 32-bit masks with no alpha mask at all.
  if (Standard32 && !H.HasMasks && !A) {
    bool AnyNonZero = false, AnyNotOpaque = false;
    for (int Y = 0; Y < Height && !(AnyNonZero && AnyNotOpaque); ++Y) {
      const uchar* Src = Row(Y);
      for (int X = 0; X < W; ++X) {
        AnyNonZero |= Src[4 * X + 3] != 0;
        AnyNotOpaque |= Src[4 * X + 3] != 0xFF;
      }
    }
    // Example: every fourth byte 0 gives RGB32, and a mix of 0 and 255 gives ARGB32.
    Alpha = AnyNonZero && AnyNotOpaque;
    if (Alpha) A = 0xFF000000u;
  }
  Out.Image = QImage(W, Height, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (Out.Image.isNull()) Bad(QStringLiteral("out of memory"));
  Out.PixelFormat = H.BitCount == 16 ? pf16bit : pf32bit;
  Out.AlphaFormat = Alpha ? afDefined : afIgnored;
  for (int Y = 0; Y < Height; ++Y) {
    const uchar* Src = Row(Y);
    QRgb* Dst = reinterpret_cast<QRgb*>(Out.Image.scanLine(Y));
    for (int X = 0; X < W; ++X) {
      const quint32 P =
          H.BitCount == 16 ? qFromLittleEndian<quint16>(Src + 2 * X) : qFromLittleEndian<quint32>(Src + 4 * X);
      // Without alpha, every pixel is opaque.
      Dst[X] = qRgba(Channel(P, R), Channel(P, G), Channel(P, B), Alpha ? Channel(P, A) : 255);
    }
  }
  // 16-bit layouts with other masks go through ARGB and end as RGB16, dropping any alpha.
  if (H.BitCount == 16) {
    Out.Image = Out.Image.convertToFormat(QImage::Format_RGB16);
    Out.AlphaFormat = afIgnored;
  }
  return Out;
}

// Decodes a run-length encoded bitmap (RLE8 or RLE4) from Data. Pixels no run
// writes (a file that ends early, skipped by a delta or the end of a line) are
// index 0; the palette holds every index the bit count allows, so any index in
// the file has a colour. Runs past the right edge are clipped.
TDibImage DecodeRle(const THeader& H, const uchar* Data, qsizetype Size) {
  // RLE8 needs 8 bits per pixel and RLE4 needs 4.
  const bool Rle4 = H.Compression == BI_RLE4;
  if (H.BitCount != (Rle4 ? 4 : 8))
    Bad(QStringLiteral("%1 compression with %2 bits per pixel").arg(Rle4 ? QStringLiteral("RLE4") : QStringLiteral("RLE8")).arg(H.BitCount));
  TDibImage Out;
  Out.Image = QImage(H.Width, H.Height, QImage::Format_Indexed8);
  if (Out.Image.isNull()) Bad(QStringLiteral("out of memory"));
  Out.Image.setColorTable(H.Palette);
  // Every pixel starts as index 0 before any run is decoded.
  Out.Image.fill(0u);
  Out.PixelFormat = Rle4 ? pf4bit : pf8bit;
  const int W = H.Width;
  // X stays within 0..W; Y counts rows in file order (from the bottom unless top-down).
  int X = 0, Y = 0;
  // Writes past the right edge are dropped. The loop condition keeps Y below the height whenever
  // Put is reached.
  auto Put = [&](uchar Index) {
    if (X >= W) return;
    Out.Image.scanLine(H.TopDown ? Y : H.Height - 1 - Y)[X] = Index;
    ++X;
  };
  qsizetype Pos = 0;
  // Each record is two bytes, and decoding stops at the end of the data or after the last row.
  while (Pos + 2 <= Size && Y < H.Height) {
    const int Count = Data[Pos], Value = Data[Pos + 1];
    Pos += 2;
    // Example: RLE4 with count 5 and value 0x12 writes indexes 1, 2, 1, 2, 1.
    if (Count > 0) {
      // A run: Count pixels of one index (RLE4: two alternating indexes).
      for (int I = 0; I < Count && X < W; ++I) Put(Rle4 ? uchar((I & 1) ? Value & 0x0F : Value >> 4) : uchar(Value));
    } else if (Value == 0) {  // end of line
      X = 0;
      ++Y;
    } else if (Value == 1) {  // end of bitmap
      break;
    } else if (Value == 2) {  // delta: move right and up
      // A delta cut short by the end of the data stops decoding.
      if (Pos + 2 > Size) break;
      // X is clamped to W, and Y may pass the last row, which ends the loop.
      X = std::min(W, X + Data[Pos]);
      Y += Data[Pos + 1];
      Pos += 2;
    } else {
      // Absolute mode: Value literal pixels, padded to a 16-bit boundary.
      const qsizetype Bytes = Rle4 ? (Value + 1) / 2 : Value;
      // Reads are limited to the bytes left in the data.
      const qsizetype Avail = std::min(Bytes, Size - Pos);
      for (int I = 0; I < Value && (Rle4 ? I / 2 : I) < Avail && X < W; ++I) {
        const uchar B = Data[Pos + (Rle4 ? I / 2 : I)];
        Put(Rle4 ? uchar((I & 1) ? B & 0x0F : B >> 4) : B);
      }
      // Skips the pixel bytes plus one pad byte when their count is odd. Pos may pass Size, which
      // ends the loop.
      Pos += Bytes + (Bytes & 1);
    }
  }
  return Out;
}

}  // namespace

// 4-bit images are held as Indexed8. 32 bits has alpha unless it is afIgnored, and any unlisted
// format maps to RGB32.
QImage::Format ImageFormatFor(TPixelFormat Format, TAlphaFormat Alpha) {
  switch (Format) {
    case pf1bit: return QImage::Format_Mono;
    case pf4bit:
    case pf8bit: return QImage::Format_Indexed8;
    case pf15bit: return QImage::Format_RGB555;
    case pf16bit: return QImage::Format_RGB16;
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit: return Alpha == afIgnored ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    default: return QImage::Format_RGB32;
  }
}

// Indexed images with 1 to 16 colours count as 4-bit, and any unlisted format counts as 32-bit.
TPixelFormat PixelFormatOf(const QImage& Image) {
  switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return pf1bit;
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8: return Image.colorCount() > 0 && Image.colorCount() <= 16 ? pf4bit : pf8bit;
    case QImage::Format_RGB555: return pf15bit;
    case QImage::Format_RGB16: return pf16bit;
    case QImage::Format_BGR888:
    case QImage::Format_RGB888: return pf24bit;
    default: return pf32bit;
  }
}

// A 14-byte file header comes first, followed by the info header.
TDibImage DecodeBmpFile(const QByteArray& Bytes) {
  const auto* Data = reinterpret_cast<const uchar*>(Bytes.constData());
  const qsizetype Size = Bytes.size();
  if (Size < 2 || Data[0] != 'B' || Data[1] != 'M') Bad(QStringLiteral("no bitmap file signature"));
  if (Size < 14 + 12) Bad(QStringLiteral("the header is cut short"));
  const quint32 OffBits = qFromLittleEndian<quint32>(Data + 10);
  const THeader H = ReadHeader(Data + 14, Size - 14);
  // The pixel offset from the file header is used only if it lies after the palette and inside the
  // file. Otherwise pixels are taken to start right after the palette; an offset of 0, for
  // example, gives 14 + PaletteEnd.
  const qsizetype Offset = OffBits >= 14 + quint32(H.PaletteEnd) && OffBits < quint32(Size) ? qsizetype(OffBits) : 14 + H.PaletteEnd;
  if (H.Compression == BI_RLE8 || H.Compression == BI_RLE4) return DecodeRle(H, Data + Offset, Size - Offset);
  if (H.Compression != BI_RGB && H.Compression != BI_BITFIELDS && H.Compression != BI_ALPHABITFIELDS)
    Bad(QStringLiteral("compression %1 is not supported").arg(H.Compression));
  // Colour masks are accepted only with 16 or 32 bits.
  if ((H.Compression == BI_BITFIELDS || H.Compression == BI_ALPHABITFIELDS) && H.BitCount != 16 && H.BitCount != 32)
    Bad(QStringLiteral("colour masks with %1 bits per pixel").arg(H.BitCount));
  return DecodePixels(H, Data + Offset, Size - Offset, H.Height);
}

// Decodes an icon image with no file header. The header's height counts the colour rows plus the
// AND mask, so only half of it is colour, and rows are always read bottom-up.
QImage DecodeIconDib(const uchar* Data, qsizetype Size) {
  THeader H = ReadHeader(Data, Size);
  if (H.Compression != BI_RGB) Bad(QStringLiteral("compressed icon image"));
  const int Height = H.Height / 2;
  if (Height <= 0) Bad(QStringLiteral("icon height %1").arg(H.Height));
  H.TopDown = false;
  const qsizetype ColourBytes = qsizetype(Stride(H.Width, H.BitCount)) * Height;
  TDibImage Colours = DecodePixels(H, Data + H.PaletteEnd, Size - H.PaletteEnd, Height);
  QImage Img = Colours.Image.convertToFormat(QImage::Format_ARGB32);
  const bool HasAlpha = Colours.AlphaFormat == afDefined;
  const uchar* Mask = Data + H.PaletteEnd + ColourBytes;
  const int MaskStride = Stride(H.Width, 1);
  // The mask is used only when enough bytes follow the colour rows.
  const bool HasMask = Size - H.PaletteEnd - ColourBytes >= qsizetype(MaskStride) * Height;
  // Only images without their own alpha use the mask. A set mask bit makes the pixel fully
  // transparent black; for example, X=10 tests byte 1, bit 0x20.
  if (!HasAlpha && HasMask) {
    for (int Y = 0; Y < Height; ++Y) {
      const uchar* M = Mask + qsizetype(Height - 1 - Y) * MaskStride;
      QRgb* Dst = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      for (int X = 0; X < H.Width; ++X)
        if (M[X / 8] & (0x80 >> (X % 8))) Dst[X] = 0;
    }
  }
  return Img;
}

namespace {

// Writes a 40-byte info header with one plane, 3780 pixels per metre on both axes and no
// important-colours count. A positive height marks the rows as bottom-up.
void PutInfoHeader(QByteArray& B, int W, int H, int Bits, unsigned Compression, int Colours, quint32 ImageSize) {
  PutLE32(B, 40);
  PutLE32(B, quint32(W));
  PutLE32(B, quint32(H));
  PutLE16(B, 1);
  PutLE16(B, quint16(Bits));
  PutLE32(B, Compression);
  PutLE32(B, ImageSize);
  PutLE32(B, 3780);  // 96 dots per inch
  PutLE32(B, 3780);
  PutLE32(B, quint32(Colours));
  PutLE32(B, 0);
}

}  // namespace

QByteArray EncodeBmpFile(const QImage& Source, TPixelFormat Format, TAlphaFormat Alpha) {
  // Device and custom formats are written as 24-bit.
  if (Format == pfDevice || Format == pfCustom) Format = pf24bit;
  const QImage::Format Want = ImageFormatFor(Format, Alpha);
  // The image is converted only when its format differs from the one needed.
  QImage Img = Source.format() == Want ? Source : Source.convertToFormat(Want);
  const int W = Img.width(), H = Img.height();
  const int Bits = Format == pf1bit ? 1 : Format == pf4bit ? 4 : Format == pf8bit ? 8
                 : Format == pf15bit || Format == pf16bit ? 16 : Format == pf24bit ? 24 : 32;
  QList<QRgb> Palette;
  if (Bits <= 8) {
    Palette = Img.colorTable();
    if (Palette.size() > (1 << Bits)) {
      // More colours than the format holds: reduce them.
      Img = Img.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
      Palette = Img.colorTable();
      if (Palette.size() > (1 << Bits)) Bad(QStringLiteral("more than %1 colours for %2 bits").arg(1 << Bits).arg(Bits));
    }
  }
  // pf16bit images are RGB16, so they are written with 5-6-5 masks. pf15bit uses plain BI_RGB,
  // whose 16-bit layout is 5-5-5.
  const unsigned Compression = Format == pf16bit ? BI_BITFIELDS : BI_RGB;
  const int RowBytes = Stride(W, Bits);
  const quint32 ImageSize = quint32(qint64(RowBytes) * H);
  // The file header is 14 bytes and the info header 40, plus 12 bytes of masks and 4 bytes per
  // palette entry.
  const quint32 HeaderBytes = 14 + 40 + (Compression == BI_BITFIELDS ? 12 : 0) + quint32(Palette.size()) * 4;
  QByteArray B;
  B.reserve(qsizetype(HeaderBytes + ImageSize));
  B.append("BM");
  // File size, a reserved zero, and then the offset of the pixel data.
  PutLE32(B, HeaderBytes + ImageSize);
  PutLE32(B, 0);
  PutLE32(B, HeaderBytes);
  PutInfoHeader(B, W, H, Bits, Compression, int(Palette.size()), ImageSize);
  if (Compression == BI_BITFIELDS) {
    PutLE32(B, 0xF800);
    PutLE32(B, 0x07E0);
    PutLE32(B, 0x001F);
  }
  for (QRgb C : Palette) {
    // Palette entries are written blue, green, red and a zero byte.
    B.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C))).append(char(0));
  }
  // The row buffer is cleared for each row so its padding bytes are always zero.
  QByteArray Row(RowBytes, 0);
  // Rows are written bottom-up to match the positive height.
  for (int Y = H - 1; Y >= 0; --Y) {
    Row.fill(0);
    const uchar* Src = Img.constScanLine(Y);
    auto* Dst = reinterpret_cast<uchar*>(Row.data());
    switch (Bits) {
      case 1: std::memcpy(Dst, Src, size_t((W + 7) / 8)); break;
      case 4:
        // Even X goes into the high nibble. Example: indexes 3 and 10 pack to 0x3A.
        for (int X = 0; X < W; ++X) Dst[X / 2] |= uchar((Src[X] & 0x0F) << ((X & 1) ? 0 : 4));
        break;
      case 8: std::memcpy(Dst, Src, size_t(W)); break;
      case 16: std::memcpy(Dst, Src, size_t(W) * 2); break;
      case 24: std::memcpy(Dst, Src, size_t(W) * 3); break;
      default: std::memcpy(Dst, Src, size_t(W) * 4); break;
    }
    B.append(Row);
  }
  return B;
}

// Writes an icon image with no file header: a doubled height, 32-bit colour rows bottom-up, then a
// 1-bit AND mask, the layout DecodeIconDib reads back.
QByteArray EncodeIconDib(const QImage& Source) {
  const QImage Img = Source.convertToFormat(QImage::Format_ARGB32);
  const int W = Img.width(), H = Img.height();
  const int MaskStride = Stride(W, 1);
  QByteArray B;
  // The size field counts the colour rows and the mask. 32-bit rows need no padding, while mask
  // rows use the padded stride.
  PutInfoHeader(B, W, H * 2, 32, BI_RGB, 0, quint32(W * H * 4 + MaskStride * H));
  for (int Y = H - 1; Y >= 0; --Y) B.append(reinterpret_cast<const char*>(Img.constScanLine(Y)), qsizetype(W) * 4);
  for (int Y = H - 1; Y >= 0; --Y) {
    QByteArray Row(MaskStride, 0);
    const QRgb* Src = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
    for (int X = 0; X < W; ++X)
      if (qAlpha(Src[X]) == 0) Row[X / 8] = char(Row[X / 8] | (0x80 >> (X % 8)));
    B.append(Row);
  }
  return B;
}
