// Picture readers on damaged and hostile files: run-length bitmaps that end
// early, JPEG headers that claim huge sizes, and random damage to every kind.
#include "../PutLE.h"
#include "../RandomInput.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "PngImage.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A BMP file: BITMAPINFOHEADER, the palette, then Pixels as stored.
QByteArray MakeBmp(int W, int H, int Bits, int Compression, const QList<QRgb>& Palette, const QByteArray& Pixels) {
  QByteArray B("BM");
  const quint32 Offset = 14 + 40 + quint32(Palette.size()) * 4;
  Put32(B, Offset + quint32(Pixels.size()));
  Put32(B, 0);
  Put32(B, Offset);
  Put32(B, 40);
  Put32(B, quint32(W));
  Put32(B, quint32(H));
  Put16(B, 1);
  Put16(B, Bits);
  Put32(B, quint32(Compression));
  Put32(B, quint32(Pixels.size()));
  Put32(B, 3780);
  Put32(B, 3780);
  Put32(B, quint32(Palette.size()));
  Put32(B, 0);
  for (QRgb C : Palette) B.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C))).append(char(0));
  return B + Pixels;
}

QByteArray Bytes(std::initializer_list<int> Values) {
  QByteArray B;
  for (int V : Values) B.append(char(V));
  return B;
}

constexpr int RLE8 = 1, RLE4 = 2;
const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), Black = qRgb(0, 0, 0);

// Every index of a palette image has a colour in its table.
void ExpectIndexesInPalette(const QImage& Img, const char* Name) {
  if (Img.format() != QImage::Format_Indexed8) return;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      ASSERT_LT(Img.pixelIndex(X, Y), Img.colorCount()) << Name << " at " << X << "," << Y;
}

// The picture drawn, stretched, onto a canvas.
QImage DrawnOnCanvas(TGraphic* G, int W, int H) {
  TBitmap Target(W, H);
  Target.Canvas()->StretchDraw(Rect(0, 0, W, H), G);
  return Target.ToImage().convertToFormat(QImage::Format_RGB32);
}

TEST(GfxBadPictures, RunLengthBitmapsThatEndEarlyLeaveIndexZero) {
  // The rows of each image top-down, as colours; the file stores them bottom-up.
  struct Case {
    const char* Name;
    int W, H, Bits, Compression;
    QList<QRgb> Palette;
    QByteArray Data;
    QList<QList<QRgb>> Rows;
  } Cases[] = {
      // 65 bytes: a run of 1, 15, 1 (15 is past the two colours), then an escape cut short.
      {"rle4 cut short", 4, 2, 4, RLE4, {Red, Green}, Bytes({3, 0x1F, 0}),
       {{Red, Red, Red, Red}, {Green, Black, Green, Red}}},
      {"rle8 end of bitmap at once", 3, 2, 8, RLE8, {Blue}, Bytes({0, 1}), {{Blue, Blue, Blue}, {Blue, Blue, Blue}}},
      {"rle8 short rows", 3, 2, 8, RLE8, {Red, Green, Blue, Blue}, Bytes({2, 5, 0, 0, 1, 1, 0, 1}),
       {{Green, Red, Red}, {Black, Black, Red}}},
      {"rle8 no data", 2, 2, 8, RLE8, {Green}, QByteArray(), {{Green, Green}, {Green, Green}}},
      // absolute mode, end of line, a delta, a run clipped at the right edge
      {"rle8 absolute and delta", 4, 3, 8, RLE8, {Red, Green, Blue, Black, Green},
       Bytes({0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 5, 4, 0, 1}),
       {{Red, Red, Green, Green}, {Red, Red, Red, Red}, {Green, Blue, Black, Red}}},
      {"rle4 absolute and clipped run", 6, 1, 4, RLE4, {Red, Green, Blue, Black, Green, Blue, Red},
       Bytes({0, 5, 0x12, 0x34, 0x50, 0, 3, 0x66, 0, 1}), {{Green, Blue, Black, Green, Blue, Red}}},
      // a delta far past the last row ends the picture
      {"rle8 delta past the end", 2, 2, 8, RLE8, {Red, Green}, Bytes({1, 1, 0, 2, 0, 200, 1, 1}),
       {{Red, Red}, {Green, Red}}},
  };
  for (const Case& C : Cases) {
    const QByteArray File = MakeBmp(C.W, C.H, C.Bits, C.Compression, C.Palette, C.Data);
    if (QByteArray(C.Name) == "rle4 cut short") { EXPECT_EQ(File.size(), 65); }
    TBitmap B;
    ASSERT_NO_THROW(B.LoadFromBytes(File)) << C.Name;
    EXPECT_EQ(B.PixelFormat(), C.Bits == 4 ? pf4bit : pf8bit) << C.Name;
    ASSERT_EQ(B.Width(), C.W) << C.Name;
    ASSERT_EQ(B.Height(), C.H) << C.Name;
    ExpectIndexesInPalette(B.ToImage(), C.Name);
    const QImage Drawn = DrawnOnCanvas(&B, C.W, C.H);
    for (int Y = 0; Y < C.H; ++Y)
      for (int X = 0; X < C.W; ++X)
        EXPECT_EQ(Drawn.pixel(X, Y) | 0xFF000000u, C.Rows[Y][X]) << C.Name << " at " << X << "," << Y;
    // The same through a picture's form-file data.
    TPicture P;
    P.ReadData(QByteArray("\x07TBitmap") + [&] {
      QByteArray Sized;
      Put32(Sized, quint32(File.size()));
      return Sized + File;
    }());
    EXPECT_EQ(DrawnOnCanvas(P.Graphic(), C.W, C.H), Drawn) << C.Name;
  }
  // A run-length code needs its bit count.
  TBitmap B(2, 2);
  try {
    B.LoadFromBytes(MakeBmp(2, 2, 8, RLE4, {Red}, Bytes({0, 1})));
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains("RLE4 compression with 8 bits per pixel")) << E.what();
  }
  EXPECT_EQ(B.Width(), 2);
}

TEST(GfxBadPictures, PaletteImagesFromElsewhereGetAColourForEachIndex) {
  // An image whose pixels index past its two colours, as a careless decoder leaves it.
  QImage Img(3, 1, QImage::Format_Indexed8);
  Img.setColorTable({Red, Green});
  uchar* Line = Img.scanLine(0);  // setPixel refuses such indexes; a decoder writes them
  Line[0] = 1;
  Line[1] = 9;
  Line[2] = 200;
  TBitmap B;
  B.SetImage(Img);
  EXPECT_EQ(B.ToImage().colorCount(), 256);
  ExpectIndexesInPalette(B.ToImage(), "foreign");
  const QImage Drawn = DrawnOnCanvas(&B, 3, 1);
  EXPECT_EQ(Drawn.pixel(0, 0) | 0xFF000000u, Green);
  EXPECT_EQ(Drawn.pixel(1, 0) | 0xFF000000u, Black);
  EXPECT_EQ(Drawn.pixel(2, 0) | 0xFF000000u, Black);
  // Within 16 colours it stays a 4-bit picture.
  Img.scanLine(0)[2] = 15;
  B.SetImage(Img);
  EXPECT_EQ(B.ToImage().colorCount(), 16);
  EXPECT_EQ(B.PixelFormat(), pf4bit);
}

long PeakMemoryKb() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

// A small progressive JPEG with its frame header patched to W x H; Y444 makes
// every component full size (more memory for the same size).
QByteArray ProgressiveJpeg(int W, int H, bool Y444) {
  QImage Img(16, 16, QImage::Format_RGB32);
  Img.fill(Qt::darkCyan);
  QByteArray J = EncodeJpeg(Img, 75, false, true);
  const qsizetype Sof = J.indexOf(QByteArray("\xFF\xC2", 2));
  EXPECT_GT(Sof, 0);
  J[Sof + 5] = char(H >> 8);
  J[Sof + 6] = char(H & 0xFF);
  J[Sof + 7] = char(W >> 8);
  J[Sof + 8] = char(W & 0xFF);
  if (Y444) J[Sof + 11] = char(0x11);
  return J;
}

TEST(GfxBadPictures, HugeJpegSizesAreRefusedBeforeTheLibraryAllocates) {
  const long Before = PeakMemoryKb();
  const QByteArray Huge = ProgressiveJpeg(65500, 65500, false);
  EXPECT_LT(Huge.size(), 1000);
  TJPEGImage J;
  try {
    J.LoadFromBytes(Huge);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains("size 65500 x 65500 is too large")) << E.what();
  }
  EXPECT_TRUE(J.Empty());
  // Within the size limit, but its whole-picture coefficients (3 full-size
  // components) need more than the library may take: refused, not allocated.
  TPicture P;
  try {
    P.LoadFromBytes(ProgressiveJpeg(12000, 11000, true));
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message(), "JPEG error: 12000 x 11000 pixels need more memory than allowed");
  }
  EXPECT_EQ(P.Graphic(), nullptr);
  EXPECT_LT(PeakMemoryKb() - Before, 200 * 1024) << "peak memory grew (KB)";
}

// Valid files of every kind and layout the readers know: the seeds of the random damage.
std::vector<QByteArray> SeedPictures() {
  std::vector<QByteArray> Seeds;
  const QList<QRgb> Pal16 = {Red, Green, Blue, Black, qRgb(1, 2, 3), qRgb(9, 9, 9)};
  Seeds.push_back(MakeBmp(5, 3, 4, RLE4, Pal16, Bytes({3, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 1, 2, 0x22, 0, 1})));
  Seeds.push_back(MakeBmp(5, 3, 8, RLE8, Pal16, Bytes({3, 2, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 4, 0, 0, 0, 1})));
  TBitmap B(7, 5);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(Rect(1, 1, 4, 3));
  for (TPixelFormat F : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
    B.SetPixelFormat(F);
    Seeds.push_back(B.SaveToBytes());
  }
  const QImage Img = B.ToImage().convertToFormat(QImage::Format_RGB32);
  Seeds.push_back(EncodeJpeg(Img, 80, false, false));
  Seeds.push_back(EncodeJpeg(Img, 80, false, true));
  Seeds.push_back(EncodeJpeg(Img, 80, true, false));
  Seeds.push_back(EncodePng(Img));
  QImage Alpha = Img.convertToFormat(QImage::Format_ARGB32);
  Alpha.setPixel(0, 0, 0);
  Seeds.push_back(EncodePng(Alpha));
  for (const char* Kind : {"PNG", "ICO"}) {
    // Palette and interlaced files as another writer makes them.
    QImage Q = Img.convertToFormat(QImage::Format_Indexed8);
    QByteArray Data;
    QBuffer Buf(&Data);
    Buf.open(QIODevice::WriteOnly);
    if (Q.save(&Buf, Kind)) Seeds.push_back(Data);
  }
  TIcon Icon;
  Icon.SetImage(Alpha);
  Seeds.push_back(Icon.SaveToBytes());
  QFile Gif(qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/foundation/pictures/picture.gif"));
  if (Gif.open(QIODevice::ReadOnly)) Seeds.push_back(Gif.readAll());
  // Form-file data of a picture: the class name, the size, the file.
  TPicture P;
  P.LoadFromBytes(Seeds[3]);
  Seeds.push_back(P.WriteData());
  P.LoadFromBytes(Seeds[8]);
  Seeds.push_back(P.WriteData());
  return Seeds;
}

TEST(GfxBadPictures, RandomDamageEndsInAPictureOrAGraphicError) {
  const std::vector<QByteArray> Seeds = SeedPictures();
  std::mt19937 Rng(randominput::Seed(1402));
  const int Runs = randominput::Iterations(2500);
  int Loaded = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    const size_t SeedIndex = size_t(randominput::Below(Rng, int(Seeds.size())));
    const QByteArray Input = randominput::Mutate(Rng, Seeds[SeedIndex]);
    randominput::Dump(Input);
    const bool FormData = Input.startsWith('\x07') || Input.startsWith('\x0A');
    TPicture P;
    try {
      if (FormData)
        P.ReadData(Input);
      else
        P.LoadFromBytes(Input);
    } catch (const EInvalidGraphic&) {
      ASSERT_EQ(P.Graphic(), nullptr) << "seed " << SeedIndex << " run " << Run;
      continue;
    }
    TGraphic* G = P.Graphic();
    if (!G || G->Empty()) continue;
    ++Loaded;
    // Large claimed sizes are fine to read; drawing them stays out of a short run.
    if (qint64(G->Width()) * G->Height() > 1 << 20) continue;
    ExpectIndexesInPalette(G->ToImage(), "random");
    DrawnOnCanvas(G, 24, 16);
  }
  EXPECT_GT(Loaded, Runs / 20) << "the damage leaves many pictures readable";
}

}  // namespace
