// JPEG pictures: decoding and compression with libjpeg.
#include "Jpeg.h"

#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// The most the library may allocate for one picture: enough for the
// whole-picture coefficients of a progressive file of MaxGraphicPixels in 4:2:0.
constexpr long MaxLibraryMemory = 512L * 1024 * 1024;

// libjpeg reports fatal errors through error_exit; we jump back and raise.
struct TJpegError {
  // Must stay the first member: OnError casts the library's err pointer back to the whole struct.
  jpeg_error_mgr Mgr;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr Info) {
  auto* E = reinterpret_cast<TJpegError*>(Info->err);
  (*Info->err->format_message)(Info, E->Message);
  // Returns to the setjmp in Decompress or Compress with value 1.
  std::longjmp(E->Jump, 1);
}

// Warnings are dropped, so data that is damaged but still decodable is decoded.
void OnMessage(j_common_ptr) {}  // warnings stay quiet

// Rows of decoded samples, filled by Decompress and turned into an image afterwards,
// so that no C++ object lives across the library's jump.
struct TDecoded {
  int Width = 0, Height = 0, Components = 0;
  bool Inverted = false;  // CMYK written inverted (Adobe)
  // A plain malloc buffer, freed by the destructor once DecodeJpeg has copied it out.
  unsigned char* Pixels = nullptr;
  ~TDecoded() { std::free(Pixels); }
};

// Returns false with Message filled on any failure. Pixels already allocated are freed by
// TDecoded's destructor.
bool Decompress(const QByteArray& Data, bool Grayscale, TDecoded& Out, char* Message) {
  jpeg_decompress_struct Info;
  TJpegError Err;
  Info.err = jpeg_std_error(&Err.Mgr);
  Err.Mgr.error_exit = OnError;
  Err.Mgr.output_message = OnMessage;
  Err.Message[0] = 0;
  if (setjmp(Err.Jump)) {
    // Running out of the allowed memory gets a message naming the picture's size instead of the
    // library's.
    if (Info.err->msg_code == JERR_NO_BACKING_STORE)  // past MaxLibraryMemory
      std::snprintf(Message, JMSG_LENGTH_MAX, "%u x %u pixels need more memory than allowed", Info.image_width,
                    Info.image_height);
    else
      std::strncpy(Message, Err.Message, JMSG_LENGTH_MAX);
    jpeg_destroy_decompress(&Info);
    return false;
  }
  jpeg_create_decompress(&Info);
  Info.mem->max_memory_to_use = MaxLibraryMemory;
  jpeg_mem_src(&Info, reinterpret_cast<const unsigned char*>(Data.constData()), (unsigned long)Data.size());
  jpeg_read_header(&Info, TRUE);
  // The claimed size is refused before the library allocates anything for it.
  if (qint64(Info.image_width) * Info.image_height > MaxGraphicPixels) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "size %u x %u is too large", Info.image_width, Info.image_height);
    jpeg_destroy_decompress(&Info);
    return false;
  }
  // Output is always 1, 3 or 4 components; DecodeJpeg relies on these counts. A greyscale request
  // is not honoured here for CMYK sources.
  const bool Cmyk = Info.jpeg_color_space == JCS_CMYK || Info.jpeg_color_space == JCS_YCCK;
  if (Cmyk)
    Info.out_color_space = JCS_CMYK;
  else
    Info.out_color_space = Grayscale || Info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_EXT_BGR;
  Out.Inverted = Cmyk && Info.saw_Adobe_marker;
  jpeg_start_decompress(&Info);
  // The output size is known only after start, so the same limit is checked again.
  if (qint64(Info.output_width) * Info.output_height > MaxGraphicPixels) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "size %u x %u is too large", Info.output_width, Info.output_height);
    jpeg_destroy_decompress(&Info);
    return false;
  }
  Out.Width = int(Info.output_width);
  Out.Height = int(Info.output_height);
  Out.Components = Info.output_components;
  const size_t RowBytes = size_t(Out.Width) * size_t(Out.Components);
  Out.Pixels = static_cast<unsigned char*>(std::malloc(RowBytes * size_t(Out.Height)));
  if (!Out.Pixels) {
    std::snprintf(Message, JMSG_LENGTH_MAX, "out of memory");
    jpeg_destroy_decompress(&Info);
    return false;
  }
  // One row per call, decoded straight into its place in the buffer.
  while (Info.output_scanline < Info.output_height) {
    JSAMPROW Row = Out.Pixels + RowBytes * Info.output_scanline;
    jpeg_read_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_decompress(&Info);
  jpeg_destroy_decompress(&Info);
  return true;
}

struct TEncodeOut {
  unsigned char* Buffer = nullptr;
  unsigned long Size = 0;
  ~TEncodeOut() { std::free(Buffer); }
};

// Img must already be Grayscale8 or BGR888 to match Grey, because its rows go to the library as
// they are.
bool Compress(const QImage& Img, int Quality, bool Grey, bool Progressive, TEncodeOut& Out, char* Message) {
  jpeg_compress_struct Info;
  TJpegError Err;
  Info.err = jpeg_std_error(&Err.Mgr);
  Err.Mgr.error_exit = OnError;
  Err.Mgr.output_message = OnMessage;
  Err.Message[0] = 0;
  if (setjmp(Err.Jump)) {
    jpeg_destroy_compress(&Info);
    std::strncpy(Message, Err.Message, JMSG_LENGTH_MAX);
    return false;
  }
  jpeg_create_compress(&Info);
  jpeg_mem_dest(&Info, &Out.Buffer, &Out.Size);
  Info.image_width = JDIMENSION(Img.width());
  Info.image_height = JDIMENSION(Img.height());
  Info.input_components = Grey ? 1 : 3;
  Info.in_color_space = Grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  if (Progressive) jpeg_simple_progression(&Info);
  jpeg_start_compress(&Info, TRUE);
  while (Info.next_scanline < Info.image_height) {
    // The library's row type is non-const; it only reads these rows.
    JSAMPROW Row = const_cast<JSAMPROW>(Img.constScanLine(int(Info.next_scanline)));
    jpeg_write_scanlines(&Info, &Row, 1);
  }
  jpeg_finish_compress(&Info);
  jpeg_destroy_compress(&Info);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& Data, bool Grayscale) {
  TDecoded D;
  char Message[JMSG_LENGTH_MAX] = {0};
  // Empty data is reported as "no data" without calling the library.
  if (Data.isEmpty() || !Decompress(Data, Grayscale, D, Message))
    throw EInvalidGraphic(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(Data.isEmpty() ? "no data" : Message)));
  const size_t RowBytes = size_t(D.Width) * size_t(D.Components);
  QImage Img;
  if (D.Components == 1) {
    Img = QImage(D.Width, D.Height, QImage::Format_Indexed8);
    if (Img.isNull()) throw EInvalidGraphic(QStringLiteral("JPEG error: out of memory"));
    QList<QRgb> Grey;
    for (int I = 0; I < 256; ++I) Grey << qRgb(I, I, I);
    Img.setColorTable(Grey);
    for (int Y = 0; Y < D.Height; ++Y) std::memcpy(Img.scanLine(Y), D.Pixels + RowBytes * size_t(Y), RowBytes);
  } else {
    Img = QImage(D.Width, D.Height, QImage::Format_BGR888);
    if (Img.isNull()) throw EInvalidGraphic(QStringLiteral("JPEG error: out of memory"));
    for (int Y = 0; Y < D.Height; ++Y) {
      const unsigned char* Src = D.Pixels + RowBytes * size_t(Y);
      uchar* Dst = Img.scanLine(Y);
      if (D.Components == 3) {
        std::memcpy(Dst, Src, RowBytes);
        continue;
      }
      for (int X = 0; X < D.Width; ++X) {
        // Non-inverted samples are first flipped to 255 minus themselves. An inverted pixel with C
        // 255, M 128, Y 0, K 255 gives red 255, green 128, blue 0.
        int C = Src[4 * X], M = Src[4 * X + 1], Ye = Src[4 * X + 2], K = Src[4 * X + 3];
        if (!D.Inverted) { C = 255 - C; M = 255 - M; Ye = 255 - Ye; K = 255 - K; }
        Dst[3 * X] = uchar(Ye * K / 255);
        Dst[3 * X + 1] = uchar(M * K / 255);
        Dst[3 * X + 2] = uchar(C * K / 255);
      }
    }
    // CMYK sources were decoded in colour, so greyscale is applied here afterwards.
    if (Grayscale) Img = Img.convertToFormat(QImage::Format_Grayscale8);
  }
  return Img;
}

QByteArray EncodeJpeg(const QImage& Image, int Quality, bool Grayscale, bool Progressive) {
  if (Image.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Cannot compress an empty JPEG image"));
  QImage Img = Image;
  if (Img.hasAlphaChannel()) {
    // JPEG has no transparency: flatten onto white.
    QImage Flat(Img.size(), QImage::Format_RGB32);
    Flat.fill(Qt::white);
    QPainter P(&Flat);
    P.drawImage(0, 0, Img);
    P.end();
    Img = Flat;
  }
  Img = Img.convertToFormat(Grayscale ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
  TEncodeOut Out;
  char Message[JMSG_LENGTH_MAX] = {0};
  // Quality is clamped: 0 becomes 1 and 150 becomes 100.
  if (!Compress(Img, std::clamp(Quality, 1, 100), Grayscale, Progressive, Out, Message))
    throw EInvalidGraphicOperation(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(Message)));
  // The bytes are copied before Out's destructor frees the library buffer.
  return QByteArray(reinterpret_cast<const char*>(Out.Buffer), qsizetype(Out.Size));
}

// ---- TJPEGImage ------------------------------------------------------------

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return FWidth; }
int TJPEGImage::Height() const { return FHeight; }
// Empty only when there is neither compressed data nor a decoded bitmap.
bool TJPEGImage::Empty() const { return FData.isEmpty() && !FBitmap; }

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of a JPEG image")); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation(QStringLiteral("Cannot change the size of a JPEG image")); }

void TJPEGImage::SetCompressionQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  // The cached bitmap is dropped only when it can be decoded again; a bitmap-only image keeps its
  // pixels.
  if (!FData.isEmpty()) FBitmap.reset();  // decoded again in the new mode
  Changed();
}

// A const method filling the cache lazily. A decode that throws leaves FBitmap empty, since it is
// assigned last.
void TJPEGImage::Decode() const {
  if (FBitmap || FData.isEmpty()) return;
  auto B = std::make_unique<TBitmap>();
  B->SetImage(DecodeJpeg(FData, FGrayscale));
  FBitmap = std::move(B);
}

void TJPEGImage::DIBNeeded() { Decode(); }

void TJPEGImage::JPEGNeeded() {
  // Compresses only when there is a bitmap and no data yet; existing data is returned as it
  // stands.
  if (FData.isEmpty() && FBitmap) Compress();
}

void TJPEGImage::Compress() {
  Decode();
  if (!FBitmap) return;
  FData = EncodeJpeg(FBitmap->ToImage(), FQuality, FGrayscale, FProgressive);
}

TBitmap* TJPEGImage::Bitmap() {
  Decode();
  // Always returns a bitmap, creating an empty one when there is nothing to decode.
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// Null clears everything. Another JPEG is copied with its data, its own bitmap copy and its
// settings. Any other graphic gives only its pixels, and the data is cleared so the next save
// compresses them.
void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    FData.clear();
    FBitmap.reset();
    FWidth = FHeight = 0;
    Changed();
    return;
  }
  if (auto* J = dynamic_cast<TJPEGImage*>(Source)) {
    if (J == this) return;
    FData = J->FData;
    FBitmap.reset();
    if (J->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(J->FBitmap.get());
    }
    FQuality = J->FQuality;
    FGrayscale = J->FGrayscale;
    FProgressive = J->FProgressive;
    FWidth = J->FWidth;
    FHeight = J->FHeight;
    Changed();
    return;
  }
  if (auto* G = dynamic_cast<TGraphic*>(Source)) {
    const QImage Img = G->ToImage();
    FData.clear();
    FBitmap.reset();
    if (!Img.isNull()) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->SetImage(Img);
    }
    FWidth = Img.width();
    FHeight = Img.height();
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

QImage TJPEGImage::ToImage() const {
  Decode();
  return FBitmap ? FBitmap->ToImage() : QImage();
}

void TJPEGImage::Draw(TCanvas* Canvas, const TRect& R) {
  Decode();
  if (FBitmap) FBitmap->Draw(Canvas, R);
}

void TJPEGImage::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    Assign(nullptr);
    return;
  }
  // Decode at once: a broken file is refused now, not at the first paint.
  auto B = std::make_unique<TBitmap>();
  // Decoded before any field changes, so a throw leaves the current picture intact.
  B->SetImage(DecodeJpeg(Data, FGrayscale));
  FData = Data;
  FWidth = B->Width();
  FHeight = B->Height();
  FBitmap = std::move(B);
  Changed();
}

QByteArray TJPEGImage::SaveToBytes() {
  // May compress now, using the current quality, greyscale and progressive settings.
  JPEGNeeded();
  return FData;
}
