// PNG pictures: reading and writing with libpng.
#include "PngImage.h"

#include <QPainter>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace {

// Shared by the libpng callbacks and ReadPng or WritePng: Input and Pos feed reading, Output
// collects writing, and Message receives the text that DecodePng or EncodePng put into their
// exception.
struct TPngState {
  const QByteArray* Input = nullptr;
  qsizetype Pos = 0;
  QByteArray* Output = nullptr;
  char Message[256] = {0};
};

// strncpy stops one byte short, so the last byte keeps its zero from the initializer and Message
// stays terminated. png_longjmp then returns to the setjmp in ReadPng or WritePng, so control
// never goes back into libpng.
void OnPngError(png_structp Png, png_const_charp Msg) {
  auto* S = static_cast<TPngState*>(png_get_error_ptr(Png));
  std::strncpy(S->Message, Msg ? Msg : "unknown error", sizeof(S->Message) - 1);
  png_longjmp(Png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A request past the end raises a libpng error, which ends in the jump, so cut-short data fails
// instead of reading past the array: with 100 bytes, Pos 96 and Count 8, 8 > 4 stops it.
void ReadBytes(png_structp Png, png_bytep Out, png_size_t Count) {
  auto* S = static_cast<TPngState*>(png_get_io_ptr(Png));
  if (qsizetype(Count) > S->Input->size() - S->Pos) png_error(Png, "the data is cut short");
  std::memcpy(Out, S->Input->constData() + S->Pos, Count);
  S->Pos += qsizetype(Count);
}

// Each block libpng produces is appended to the caller's array.
void WriteBytes(png_structp Png, png_bytep Data, png_size_t Count) {
  auto* S = static_cast<TPngState*>(png_get_io_ptr(Png));
  S->Output->append(reinterpret_cast<const char*>(Data), qsizetype(Count));
}

// Output is in memory, so flushing has nothing to do.
void FlushBytes(png_structp) {}

// Decodes into Out (already sized by the header pass); no C++ object with a
// destructor lives across the jump.
bool ReadPng(const QByteArray& Data, QImage& Out, TPngState& S) {
  png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &S, OnPngError, OnPngWarning);
  if (!Png) {
    std::strcpy(S.Message, "out of memory");
    return false;
  }
  png_infop Info = png_create_info_struct(Png);
  // volatile keeps the value set after setjmp valid when the jump lands below, so the row array is
  // freed there; before it is allocated it is nullptr, and freeing that does nothing.
  png_bytep* volatile Rows = nullptr;
  if (!Info) {
    png_destroy_read_struct(&Png, nullptr, nullptr);
    std::strcpy(S.Message, "out of memory");
    return false;
  }
  // Every png_error after this point lands here. Out may then hold a sized but partly decoded
  // image, which DecodePng discards by throwing.
  if (setjmp(png_jmpbuf(Png))) {
    std::free(Rows);
    png_destroy_read_struct(&Png, &Info, nullptr);
    return false;
  }
  S.Input = &Data;
  S.Pos = 0;
  png_set_read_fn(Png, &S, ReadBytes);
  png_read_info(Png, Info);
  const png_uint_32 W = png_get_image_width(Png, Info), H = png_get_image_height(Png, Info);
  // Checked before anything is allocated. The product is taken in 64 bits so that, say, 65536 x
  // 65536 cannot wrap around.
  if (W == 0 || H == 0 || qint64(W) * H > MaxGraphicPixels) png_error(Png, "the image size is out of range");
  const int ColorType = png_get_color_type(Png, Info);
  // A tRNS chunk gives transparency to palette, grey or RGB images that have no alpha channel.
  const bool Alpha = (ColorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(Png, Info, PNG_INFO_tRNS);
  // Always 8-bit B, G, R, A in memory: the layout of a 32-bit image.
  png_set_expand(Png);
  png_set_strip_16(Png);
  png_set_gray_to_rgb(Png);
  png_set_bgr(Png);
  // Images without alpha get a 0xFF fourth byte, so every pixel is opaque in the 32-bit layout.
  png_set_filler(Png, 0xFF, PNG_FILLER_AFTER);
  // Makes png_read_image run every pass of an interlaced image.
  png_set_interlace_handling(Png);
  png_read_update_info(Png, Info);
  Out = QImage(int(W), int(H), Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (Out.isNull()) png_error(Png, "out of memory");
  // One pointer per line into Out's own scanlines, so libpng decodes straight into the image.
  Rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * H));
  if (!Rows) png_error(Png, "out of memory");
  for (png_uint_32 Y = 0; Y < H; ++Y) Rows[Y] = Out.scanLine(int(Y));
  png_read_image(Png, Rows);
  // Reads and checks the chunks after the image data; passing nullptr keeps none of them.
  png_read_end(Png, nullptr);
  std::free(Rows);
  png_destroy_read_struct(&Png, &Info, nullptr);
  return true;
}

bool WritePng(const QImage& Img, int Level, QByteArray& Out, TPngState& S) {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &S, OnPngError, OnPngWarning);
  if (!Png) return false;
  png_infop Info = png_create_info_struct(Png);
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    return false;
  }
  S.Output = &Out;
  png_set_write_fn(Png, &S, WriteBytes, FlushBytes);
  // EncodePng passes only ARGB32 or RGB32, so RGB32 is written as plain RGB.
  const bool Alpha = Img.format() == QImage::Format_ARGB32;
  png_set_IHDR(Png, Info, png_uint_32(Img.width()), png_uint_32(Img.height()), 8,
               Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, Level);
  png_write_info(Png, Info);
  // Set after png_write_info: the 32-bit pixels lie in memory as B, G, R, A on little-endian
  // machines.
  png_set_bgr(Png);
  if (!Alpha) png_set_filler(Png, 0, PNG_FILLER_AFTER);  // drop the fourth byte
  for (int Y = 0; Y < Img.height(); ++Y) png_write_row(Png, const_cast<png_bytep>(Img.constScanLine(Y)));
  png_write_end(Png, Info);
  png_destroy_write_struct(&Png, &Info);
  return true;
}

}  // namespace

// The eight-byte PNG signature is checked before libpng sees the data.
QImage DecodePng(const QByteArray& Data) {
  if (!Data.startsWith("\x89PNG\r\n\x1A\n")) throw EInvalidGraphic(QStringLiteral("PNG error: no PNG signature"));
  TPngState S;
  QImage Img;
  if (!ReadPng(Data, Img, S)) throw EInvalidGraphic(QStringLiteral("PNG error: %1").arg(QString::fromLocal8Bit(S.Message)));
  return Img;
}

// Converts to the two formats WritePng expects. The level is clamped, so 12 becomes 9 and -1
// becomes 0.
QByteArray EncodePng(const QImage& Image, int CompressionLevel) {
  if (Image.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Cannot write an empty PNG image"));
  const QImage Img = Image.convertToFormat(Image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  TPngState S;
  QByteArray Out;
  if (!WritePng(Img, std::clamp(CompressionLevel, 0, 9), Out, S))
    throw EInvalidGraphicOperation(QStringLiteral("PNG error: %1").arg(QString::fromLocal8Bit(S.Message)));
  return Out;
}

// ---- TPngImage -------------------------------------------------------------

TPngImage::TPngImage() = default;

TPngImage::TPngImage(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

// Negative sizes count as 0, and either side 0 empties the image. Otherwise the old pixels are
// copied into the top-left corner, and the new area is transparent or white. Source mode copies
// alpha unchanged. Going from 10 x 10 to 20 x 5 keeps rows 0-4, and columns 10-19 become new area.
void TPngImage::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
  } else {
    QImage Img(AWidth, AHeight, FImage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Img.fill(FImage.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white));
    if (!FImage.isNull()) {
      QPainter P(&Img);
      P.setCompositionMode(QPainter::CompositionMode_Source);
      P.drawImage(0, 0, FImage);
    }
    FImage = Img;
  }
  Changed();
}

// Turning transparency off converts to RGB32, which drops the alpha values.
void TPngImage::SetTransparent(bool Value) {
  if (Value == Transparent() || FImage.isNull()) return;
  FImage = FImage.convertToFormat(Value ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  Changed();
}

void TPngImage::SetCompressionLevel(int Value) { FCompressionLevel = std::clamp(Value, 0, 9); }

// Keeps FImage in ARGB32 or RGB32 only, the formats the rest of the class and EncodePng rely on.
// Changed fires even when nothing differs.
void TPngImage::SetImage(const QImage& Value) {
  FImage = Value.isNull() ? QImage() : Value.convertToFormat(Value.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  Changed();
}

// Sources are tried in this order: none, another PNG (its compression level too), a bitmap with a
// transparent colour but no alpha, any other graphic through its pixels, then the base class.
void TPngImage::Assign(TPersistent* Source) {
  if (!Source) {
    SetImage(QImage());
    return;
  }
  if (auto* P = dynamic_cast<TPngImage*>(Source)) {
    if (P == this) return;
    FCompressionLevel = P->FCompressionLevel;
    SetImage(P->FImage);
    return;
  }
  if (auto* B = dynamic_cast<TBitmap*>(Source); B && B->Transparent() && !B->ToImage().hasAlphaChannel()) {
    // The bitmap's transparent colour becomes transparency.
    QImage Img = B->ToImage().convertToFormat(QImage::Format_ARGB32);
    const TColor T = ColorToRGB(B->TransparentColor());
    const QRgb Key = qRgb(GetRValue(T), GetGValue(T), GetBValue(T));
    // The OR sets each pixel's alpha to 0xFF, as qRgb does for the key, so only red, green and
    // blue are compared. Matching pixels become 0, which is fully transparent.
    for (int Y = 0; Y < Img.height(); ++Y) {
      QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      for (int X = 0; X < Img.width(); ++X)
        if ((Line[X] | 0xFF000000u) == Key) Line[X] = 0;
    }
    SetImage(Img);
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    SetImage(G->ToImage());
    return;
  }
  TGraphic::Assign(Source);
}

void TPngImage::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || R.IsEmpty()) return;
  DrawImageOver(Canvas, R, FImage);
}

// Empty data empties the picture instead of raising an error.
void TPngImage::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    SetImage(QImage());
    return;
  }
  SetImage(DecodePng(Data));
}

// An empty picture writes no bytes instead of letting EncodePng raise an error.
QByteArray TPngImage::SaveToBytes() {
  if (FImage.isNull()) return QByteArray();
  return EncodePng(FImage, FCompressionLevel);
}
