// Enhanced metafiles and GIF pictures.
#include "Metafile.h"

#include "../PutLE.h"

#include <QImageReader>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// An enhanced metafile of a red rectangle (10,10)-(90,40) on a frame of FrameW x
// FrameH hundredths of a millimetre; Records replaces the records after the header.
QByteArray Emf(int FrameW = 2646, int FrameH = 1323, const QByteArray* Records = nullptr) {
  QByteArray Body;
  if (Records) {
    Body = *Records;
  } else {
    for (quint32 V : {39u, 24u, 1u, 0u, 0xFFu, 0u}) Put32(Body, V);  // a solid red brush
    for (quint32 V : {37u, 12u, 1u}) Put32(Body, V);                 // selected
    for (quint32 V : {43u, 24u, 10u, 10u, 90u, 40u}) Put32(Body, V); // the rectangle
    for (quint32 V : {14u, 20u, 0u, 16u, 20u}) Put32(Body, V);       // the end
  }
  QByteArray H;
  for (quint32 V : {1u, 88u, 0u, 0u, 99u, 49u, 0u, 0u}) Put32(H, V);
  Put32(H, quint32(FrameW));
  Put32(H, quint32(FrameH));
  for (quint32 V : {0x464D4520u, 0x10000u}) Put32(H, V);
  Put32(H, quint32(88 + Body.size()));
  for (quint32 V : {5u, 2u, 0u, 0u, 0u, 1024u, 768u, 271u, 203u}) Put32(H, V);
  return H + Body;
}

TEST(GfxMetafile, HeaderGivesTheSizeAndTheBytesStay) {
  TMetafile M;
  const QByteArray Data = Emf();
  M.LoadFromBytes(Data);
  EXPECT_EQ(M.Width(), 100);  // 2646 hundredths of a millimetre at 96 dpi
  EXPECT_EQ(M.Height(), 50);
  EXPECT_EQ(M.MMWidth(), 2646);
  EXPECT_EQ(M.SaveToBytes(), Data);
  const QImage Img = M.ToImage();
  ASSERT_EQ(Img.size(), QSize(100, 50));
  EXPECT_EQ(Img.pixelColor(50, 25), QColor(Qt::red));
  EXPECT_EQ(qAlpha(Img.pixel(2, 2)), 0);
  TMetafile Copy;
  Copy.Assign(&M);
  EXPECT_EQ(Copy.SaveToBytes(), Data);
  TPicture P;
  P.LoadFromBytes(Data);  // recognised by its signature
  EXPECT_NE(dynamic_cast<TMetafile*>(P.Graphic()), nullptr);
}

TEST(GfxMetafile, BadDataIsRefusedWithItsReason) {
  QByteArray NoEnd;
  for (quint32 V : {37u, 12u, 1u}) Put32(NoEnd, V);
  QByteArray BadSize;
  for (quint32 V : {37u, 13u, 1u}) Put32(BadSize, V);
  struct Case { const char* What; QByteArray Data; const char* Reason; };
  const Case Cases[] = {
      {"not a metafile", QByteArray("BM") + QByteArray(100, 'x'), "Not an enhanced metafile"},
      {"cut short", Emf().left(100), "cut short"},
      {"no end record", Emf(2646, 1323, &NoEnd), "no end record"},
      {"damaged record", Emf(2646, 1323, &BadSize), "damaged"},
      {"empty frame", Emf(0, 1323), "frame size"},
      {"huge frame", Emf(900000, 900000), "too large"},
  };
  for (const Case& C : Cases) {
    TMetafile M;
    try {
      M.LoadFromBytes(C.Data);
      ADD_FAILURE() << C.What;
    } catch (const EInvalidGraphic& E) {
      EXPECT_TRUE(E.Message().contains(QLatin1String(C.Reason))) << C.What << ": " << E.Message().toStdString();
    }
    EXPECT_TRUE(M.Empty());
  }
}

TEST(GfxMetafile, DamagedRecordsNeverCrashTheDrawing) {
  const QByteArray Good = Emf();
  QRandomGenerator Rng(4711);
  int Drawn = 0;
  for (int I = 0; I < 300; ++I) {
    QByteArray Data = Good;
    const int Changes = 1 + int(Rng.bounded(6));
    for (int K = 0; K < Changes; ++K) Data[88 + int(Rng.bounded(Data.size() - 88))] = char(Rng.bounded(256));
    TMetafile M;
    try {
      M.LoadFromBytes(Data);
    } catch (const EInvalidGraphic&) {
      continue;
    }
    const QImage Img = M.ToImage();
    EXPECT_EQ(Img.width(), 100);
    ++Drawn;
  }
  EXPECT_GT(Drawn, 50);  // most damage is in values, which the converter must survive
}

TEST(GfxGif, ReadsThroughQtAndWritesItsBytesBack) {
  // Qt writes no GIF: a minimal one by hand (5 x 4, two colours, all index 0).
  const unsigned char Gif[] = {'G', 'I', 'F', '8', '9', 'a', 5, 0, 4, 0, 0x80, 0, 0, 0, 0, 255, 255, 255, 255,
                               0x2C, 0, 0, 0, 0, 5, 0, 4, 0, 0, 2, 2, 0x84, 0x8F, 0, 0x3B};
  const QByteArray Data(reinterpret_cast<const char*>(Gif), sizeof(Gif));
  TGIFImage G;
  G.LoadFromBytes(Data);
  EXPECT_EQ(G.Width(), 5);
  EXPECT_EQ(G.Height(), 4);
  EXPECT_EQ(G.ToImage().pixelColor(2, 2), QColor(Qt::black));
  EXPECT_EQ(G.SaveToBytes(), Data);
  TGIFImage Made;
  TBitmap B(3, 3);
  EXPECT_THROW(Made.Assign(&B), EConvertError);
  EXPECT_THROW(G.LoadFromBytes(QByteArray("GIF89a") + QByteArray(20, '\xff')), EInvalidGraphic);
  EXPECT_THROW(G.LoadFromBytes(QByteArray("PNG")), EInvalidGraphic);
}

// A GIF with a two-colour table and a transparency extension, whose first
// frame (FW x FH at Left, Top) holds one pixel of colour 0 (the rest of a
// larger frame is cut short).
QByteArray Gif(int W, int H, int Left, int Top, int FW, int FH) {
  auto Put16 = [](QByteArray& B, int V) { B.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF)); };
  QByteArray B("GIF89a");
  Put16(B, W);
  Put16(B, H);
  B.append("\x80\x00\x00", 3);                                  // a global table of two colours
  B.append("\x00\x00\x00\xFF\xFF\xFF", 6);
  B.append("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);              // a graphic control extension
  B.append(char(0x2C));
  Put16(B, Left);
  Put16(B, Top);
  Put16(B, FW);
  Put16(B, FH);
  B.append("\x00\x02\x02\x44\x01\x00\x3B", 7);                  // clear, 0, end; the trailer
  return B;
}

// The screen and the first frame are read before any pixel: a screen out of
// proportion to the file, or a first frame outside the screen, is refused
// before Qt's reader makes a picture of it (these shapes made it decode
// 13313 x 1792 and 256 x 111238 pictures from a few dozen bytes).
TEST(GfxGif, ScreenAndFirstFrameAreCheckedBeforeDecoding) {
  struct TCase {
    int W, H, Left, Top, FW, FH;
    const char* Error;  // nullptr: read, the size of the screen
  };
  const TCase Cases[] = {
      {13313, 1792, 0, 0, 1, 1, "GIF picture: the size 13313 x 1792 is out of proportion to its %1 bytes"},
      {2048, 2048, 0, 0, 1, 1, "GIF picture: the size 2048 x 2048 is out of proportion to its %1 bytes"},
      {256, 1, 0, 45703, 256, 65535,
       "GIF picture: its first frame (256 x 65535 at 0, 45703) lies outside its 256 x 1 screen"},
      {5, 4, 0, 0, 6, 4, "GIF picture: its first frame (6 x 4 at 0, 0) lies outside its 5 x 4 screen"},
      {5, 4, 4, 3, 1, 1, nullptr},
      {1024, 1024, 5, 5, 1, 1, nullptr},  // a small frame on a larger screen
  };
  for (const TCase& C : Cases) {
    const QByteArray Data = Gif(C.W, C.H, C.Left, C.Top, C.FW, C.FH);
    TGIFImage G;
    try {
      G.LoadFromBytes(Data);
      EXPECT_FALSE(C.Error) << C.W << "x" << C.H;
      EXPECT_EQ(G.Width(), C.W);
      EXPECT_EQ(G.Height(), C.H);
    } catch (const EInvalidGraphic& E) {
      ASSERT_TRUE(C.Error) << E.Message().toStdString();
      EXPECT_EQ(E.Message(), QString::fromLatin1(C.Error).arg(Data.size()));
      EXPECT_TRUE(G.Empty());
    }
  }
  // Qt's readers may take what the pixel limit allows, for every format.
  EXPECT_EQ(QImageReader::allocationLimit(), int(MaxGraphicPixels * 4 / (1024 * 1024)));
}

}  // namespace
