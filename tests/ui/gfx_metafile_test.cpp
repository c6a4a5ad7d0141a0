// Enhanced metafiles and GIF pictures.
#include "Metafile.h"

#include "../PutLE.h"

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

}  // namespace
