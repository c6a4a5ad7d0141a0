// Pictures: bitmaps, JPEG, PNG and icons through bytes and files, and TPicture.
#include "Graphics.h"
#include "Jpeg.h"
#include "PngImage.h"
#include "../FileBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A picture with clearly different areas: red, green, blue and black quarters on white.
void PaintQuarters(TCanvas* C, int W, int H) {
  // The white fill first gives every pixel a known colour, so any pixel the four quarters miss
  // reads back as white rather than as whatever the canvas held before.
  C->Brush()->SetColor(clWhite);
  C->FillRect(Rect(0, 0, W, H));
  C->Brush()->SetColor(clRed);
  C->FillRect(Rect(0, 0, W / 2, H / 2));
  C->Brush()->SetColor(clLime);
  C->FillRect(Rect(W / 2, 0, W, H / 2));
  C->Brush()->SetColor(clBlue);
  C->FillRect(Rect(0, H / 2, W / 2, H));
  C->Brush()->SetColor(clBlack);
  // The black quarter stops one column short of the right edge, so the last column of the bottom
  // half stays white; for 13 x 7, W / 2 = 6 and H / 2 = 3, so black covers x 6..11 and y 3..6, and
  // (12, 6) stays white.
  C->FillRect(Rect(W / 2, H / 2, W - 1, H));
}

TColor PixelOf(TBitmap& B, int X, int Y) { return B.Canvas()->Pixels(X, Y); }

// Sums the absolute differences of the three channels, giving 0 for equal colours and at most 765;
// red against black gives 255.
int Distance(TColor A, TColor B) {
  return std::abs(GetRValue(A) - GetRValue(B)) + std::abs(GetGValue(A) - GetGValue(B)) + std::abs(GetBValue(A) - GetBValue(B));
}

TEST(GfxBitmap, BmpRoundTripKeepsFormatAndPixels) {
  struct Case { TPixelFormat Format; TAlphaFormat Alpha; int Bits; } Cases[] = {
      {pf1bit, afIgnored, 1}, {pf4bit, afIgnored, 4}, {pf8bit, afIgnored, 8}, {pf15bit, afIgnored, 16},
      {pf16bit, afIgnored, 16}, {pf24bit, afIgnored, 24}, {pf32bit, afIgnored, 32}, {pf32bit, afDefined, 32},
  };
  for (const Case& C : Cases) {
    TBitmap B;
    B.SetPixelFormat(C.Format);
    B.SetAlphaFormat(C.Alpha);
    // Row padding matters because rows are stored in whole four-byte groups: 13 pixels at 24 bits
    // take 39 bytes, padded to 40.
    B.SetSize(13, 7);  // odd sizes exercise the row padding
    if (C.Format == pf1bit) {
      B.Canvas()->Brush()->SetColor(clWhite);
      B.Canvas()->FillRect(Rect(0, 0, 13, 7));
      B.Canvas()->Brush()->SetColor(clBlack);
      B.Canvas()->FillRect(Rect(0, 0, 5, 3));
    } else {
      PaintQuarters(B.Canvas(), 13, 7);
    }
    const QByteArray Data = B.SaveToBytes();
    ASSERT_GE(Data.size(), 54);
    EXPECT_EQ(Data.left(2), QByteArray("BM"));
    // The byte at offset 28 holds the bits per pixel in a BMP header, so pf15bit and pf16bit both
    // write 16 there; the load below must still give back the format it was saved with.
    EXPECT_EQ(int(uchar(Data[28])), C.Bits);

    TBitmap L;
    L.LoadFromBytes(Data);
    EXPECT_EQ(L.Width(), 13);
    EXPECT_EQ(L.Height(), 7);
    EXPECT_EQ(L.PixelFormat(), C.Format) << C.Bits;
    for (int Y = 0; Y < 7; ++Y)
      for (int X = 0; X < 13; ++X) ASSERT_EQ(PixelOf(L, X, Y), PixelOf(B, X, Y)) << C.Bits << " at " << X << "," << Y;

    // Qt's own reader sees the same picture in our file.
    const QImage Q = QImage::fromData(Data, "BMP");
    ASSERT_FALSE(Q.isNull()) << C.Bits;
    // (Qt widens 5-bit channels by shifting, so 16-bit pictures differ in the low bits.)
    const int Slack = C.Bits == 16 ? 24 : 0;
    // (1, 1) lies in the red quarter and (12, 6) in the white column left of the black quarter, so
    // two different colours are compared.
    EXPECT_LE(Distance(QColorToColor(Q.pixelColor(1, 1)), PixelOf(B, 1, 1)), Slack) << C.Bits;
    EXPECT_LE(Distance(QColorToColor(Q.pixelColor(12, 6)), PixelOf(B, 12, 6)), Slack) << C.Bits;
  }
}

TEST(GfxBitmap, ReadsBitmapsWrittenElsewhere) {
  // A 2 x 2, 24-bit, bottom-up file: bottom row blue, white; top row red, green.
  const unsigned char BottomUp[] = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
      0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      255, 0, 0, 255, 255, 255, 0, 0,
      0, 0, 255, 0, 255, 0, 0, 0};
  TBitmap B;
  B.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(BottomUp), sizeof BottomUp));
  EXPECT_EQ(B.PixelFormat(), pf24bit);
  EXPECT_EQ(PixelOf(B, 0, 0), clRed);
  EXPECT_EQ(PixelOf(B, 1, 0), clLime);
  EXPECT_EQ(PixelOf(B, 0, 1), clBlue);
  EXPECT_EQ(PixelOf(B, 1, 1), clWhite);
  // ScanLine gives the platform's B, G, R order.
  const auto* Row = static_cast<const unsigned char*>(B.ScanLine(0));
  EXPECT_EQ(Row[2], 255);
  EXPECT_EQ(Row[0], 0);

  // Qt writes its own files; ours reads them, palette ones included.
  QImage Q(5, 3, QImage::Format_Indexed8);
  Q.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
  Q.fill(1);
  Q.setPixel(0, 0, 0);
  QByteArray Data;
  QBuffer Buf(&Data);
  Buf.open(QIODevice::WriteOnly);
  // The buffer writes straight into Data, so Data holds the complete file once save returns.
  ASSERT_TRUE(Q.save(&Buf, "BMP"));
  TBitmap P;
  P.LoadFromBytes(Data);
  EXPECT_EQ(PixelOf(P, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(PixelOf(P, 4, 2), RGB(200, 100, 50));
}

TEST(GfxBitmap, BrokenBitmapsAreRefusedWithAReason) {
  TBitmap Good(4, 4);
  PaintQuarters(Good.Canvas(), 4, 4);
  const QByteArray Data = Good.SaveToBytes();
  QByteArray HugeSize = Data;
  // These bytes fall in the width field of the standard BMP info header and make it claim a width
  // far beyond any allowed size.
  HugeSize[18] = char(0xFF);
  HugeSize[19] = char(0xFF);
  HugeSize[21] = char(0x7F);
  QByteArray BadBits = Data;
  BadBits[28] = 7;
  QByteArray BadHeader = Data;
  // Offset 14 holds the size of the info header; 30 is not a size the loader accepts.
  BadHeader[14] = 30;
  struct Case { const char* Name; QByteArray Bytes; const char* Reason; } Cases[] = {
      {"no signature", QByteArray("XX") + Data.mid(2), "signature"},
      {"cut pixels", Data.left(Data.size() - 5), "cut short"},
      {"cut header", Data.left(20), "cut short"},
      {"empty header", Data.left(14), "cut short"},
      {"huge", HugeSize, "too large"},
      {"bits", BadBits, "bits per pixel"},
      {"header size", BadHeader, "header size"},
  };
  for (const Case& C : Cases) {
    // The bitmap starts as 3 x 3 so the check after each failure can show that the old picture
    // survives a refused load.
    TBitmap B(3, 3);
    try {
      B.LoadFromBytes(C.Bytes);
      ADD_FAILURE() << C.Name;
    } catch (const EInvalidGraphic& E) {
      EXPECT_TRUE(E.Message().contains(QString::fromLatin1(C.Reason))) << C.Name << ": " << E.Message().toStdString();
    }
    EXPECT_EQ(B.Width(), 3) << "a failed load keeps the picture: " << C.Name;
  }
}

TEST(GfxBitmap, SizeAndFormatChangesKeepPixels) {
  TBitmap B(4, 4);
  // A new bitmap is filled with white, so the pixels beyond the painted one read back as white.
  EXPECT_EQ(PixelOf(B, 3, 3), clWhite) << "new pixels are white";
  B.Canvas()->SetPixels(1, 1, clRed);
  // (1, 1) lies inside both the old 4 x 4 and the new 8 x 2 area, so it keeps its colour; column 7
  // is new and comes out white.
  B.SetSize(8, 2);
  EXPECT_EQ(PixelOf(B, 1, 1), clRed);
  EXPECT_EQ(PixelOf(B, 7, 1), clWhite);
  B.SetPixelFormat(pf24bit);
  EXPECT_EQ(PixelOf(B, 1, 1), clRed);
  B.SetPixelFormat(pf8bit);
  EXPECT_EQ(PixelOf(B, 1, 1), clRed);
  // Drawing on a palette bitmap lands in its pixels.
  B.Canvas()->Brush()->SetColor(clBlue);
  B.Canvas()->FillRect(Rect(4, 0, 6, 2));
  const auto* Row = static_cast<const unsigned char*>(B.ScanLine(0));
  // In a palette bitmap the scan line holds colour indexes, so pixel 4's byte is looked up in the
  // image's colour table to reach its colour.
  EXPECT_EQ(B.Image().color(Row[4]), qRgb(0, 0, 255));
  // With a height of 2 the only valid rows are 0 and 1, so both 2 and -1 must throw.
  EXPECT_THROW(B.ScanLine(2), EInvalidGraphicOperation);
  EXPECT_THROW(B.ScanLine(-1), EInvalidGraphicOperation);
  // A width of 0 makes the bitmap empty but leaves its height as it was.
  B.SetWidth(0);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(B.Height(), 2);
  B.Canvas()->FillRect(Rect(0, 0, 5, 5));  // nowhere to go, and no failure
}

TEST(GfxBitmap, ScanLineWritesShowOnTheCanvas) {
  TBitmap B;
  B.SetPixelFormat(pf32bit);
  B.SetSize(3, 2);
  B.Canvas()->SetPixels(0, 0, clRed);
  auto* Row = static_cast<unsigned char*>(B.ScanLine(1));
  // In a 32-bit row each pixel takes four bytes, so pixel 2 starts at byte 8, stored as blue,
  // green, red.
  Row[4 * 2 + 0] = 0x30;  // blue
  Row[4 * 2 + 1] = 0x20;  // green
  Row[4 * 2 + 2] = 0x10;  // red
  EXPECT_EQ(B.Canvas()->Pixels(2, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(B.Canvas()->Pixels(0, 0), clRed);
}

TEST(GfxBitmap, TransparentDrawingLeavesTheKeyColourOut) {
  TBitmap B(4, 4);
  B.Canvas()->Brush()->SetColor(clFuchsia);
  B.Canvas()->FillRect(Rect(0, 0, 4, 4));
  B.Canvas()->Brush()->SetColor(clNavy);
  B.Canvas()->FillRect(Rect(1, 1, 3, 3));
  // The key colour is taken from the bottom-left pixel, which here is the fuchsia border around
  // the navy square.
  EXPECT_EQ(B.TransparentColor(), clFuchsia) << "bottom-left pixel";
  B.SetTransparent(true);

  QImage Img(8, 8, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TCanvas C(&Img);
  C.Draw(0, 0, &B);
  // The 4 x 4 bitmap is stretched over x 4..7 and y 0..7: (4, 0) maps to the fuchsia border and is
  // left out, while (5, 3) maps to the navy square.
  C.StretchDraw(Rect(4, 0, 8, 8), &B);
  C.EndPaint();
  EXPECT_EQ(QColorToColor(Img.pixelColor(0, 0)), clWhite);
  EXPECT_EQ(QColorToColor(Img.pixelColor(1, 1)), clNavy);
  EXPECT_EQ(QColorToColor(Img.pixelColor(4, 0)), clWhite);
  EXPECT_EQ(QColorToColor(Img.pixelColor(5, 3)), clNavy);

  // Setting a colour by hand switches the mode to tmFixed, so navy becomes the colour left out and
  // fuchsia is now drawn.
  B.SetTransparentColor(clNavy);
  EXPECT_EQ(B.TransparentMode(), tmFixed);
  Img.fill(Qt::white);
  // BeginPaint is called again because EndPaint above ended the canvas's painting on the image.
  C.BeginPaint(&Img);
  C.Draw(0, 0, &B);
  C.EndPaint();
  EXPECT_EQ(QColorToColor(Img.pixelColor(0, 0)), clFuchsia);
  EXPECT_EQ(QColorToColor(Img.pixelColor(1, 1)), clWhite);
}

TEST(GfxBitmap, BrushCopyReplacesOneColour) {
  TBitmap B(2, 1);
  B.Canvas()->SetPixels(0, 0, clRed);
  QImage Img(2, 1, QImage::Format_RGB32);
  TCanvas C(&Img);
  C.Brush()->SetColor(clYellow);
  // Source pixels of the given colour (white) are replaced by the brush colour; the red pixel is
  // copied unchanged.
  C.BrushCopy(Rect(0, 0, 2, 1), &B, Rect(0, 0, 2, 1), clWhite);
  C.EndPaint();
  EXPECT_EQ(QColorToColor(Img.pixelColor(0, 0)), clRed);
  EXPECT_EQ(QColorToColor(Img.pixelColor(1, 0)), clYellow);
}

TEST(GfxJpeg, RoundTripStaysCloseAndQualityMatters) {
  TBitmap B(64, 48);
  PaintQuarters(B.Canvas(), 64, 48);
  TJPEGImage J;
  J.Assign(&B);
  EXPECT_EQ(J.Width(), 64);
  J.SetCompressionQuality(95);
  const QByteArray Fine = J.SaveToBytes();
  ASSERT_TRUE(Fine.startsWith("\xFF\xD8\xFF"));
  J.SetCompressionQuality(10);
  // Changing the quality alone does not recompress, so the stored bytes stay the fine ones until
  // Compress runs.
  EXPECT_EQ(J.SaveToBytes(), Fine) << "quality counts from the next compression";
  J.Compress();
  const QByteArray Coarse = J.SaveToBytes();
  EXPECT_LT(Coarse.size(), Fine.size());

  TJPEGImage L;
  L.LoadFromBytes(Fine);
  EXPECT_EQ(L.Width(), 64);
  EXPECT_EQ(L.Height(), 48);
  TBitmap Back;
  Back.Assign(&L);
  EXPECT_EQ(Back.PixelFormat(), pf24bit);
  // Each probe sits well inside its quarter, away from the edges where JPEG blurs colours
  // together, and 30 allows for the loss of compression.
  struct Probe { int X, Y; TColor C; } Probes[] = {{8, 8, clRed}, {56, 8, clLime}, {8, 40, clBlue}, {50, 40, clBlack}};
  for (const Probe& P : Probes) EXPECT_LT(Distance(PixelOf(Back, P.X, P.Y), P.C), 30) << P.X << "," << P.Y;
  // Data that was loaded is written back as it was.
  EXPECT_EQ(L.SaveToBytes(), Fine);
}

TEST(GfxJpeg, GreyAndBrokenData) {
  TBitmap B(16, 16);
  PaintQuarters(B.Canvas(), 16, 16);
  TJPEGImage J;
  J.Assign(&B);
  J.SetGrayscale(true);
  TJPEGImage Grey;
  Grey.LoadFromBytes(J.SaveToBytes());
  const QImage G = Grey.ToImage();
  const QColor C = G.pixelColor(3, 3);
  EXPECT_EQ(C.red(), C.green());
  EXPECT_EQ(C.green(), C.blue());

  const QByteArray Good = J.SaveToBytes();
  // The three bad inputs are a valid start followed by garbage, a file cut to a third of its
  // length, and bytes with no JPEG signature at all.
  for (const QByteArray& Bad : {QByteArray("\xFF\xD8\xFF\xE0garbage"), Good.left(Good.size() / 3), QByteArray("nope")}) {
    TJPEGImage X;
    EXPECT_THROW(X.LoadFromBytes(Bad), EInvalidGraphic);
    EXPECT_TRUE(X.Empty());
  }
  TJPEGImage Empty;
  // Compressing an empty picture gives no bytes and no exception.
  Empty.Compress();
  EXPECT_TRUE(Empty.SaveToBytes().isEmpty());
}

TEST(GfxPng, RoundTripKeepsAlphaExactly) {
  QImage Src(7, 5, QImage::Format_ARGB32);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 7; ++X) Src.setPixel(X, Y, qRgba(X * 30, Y * 50, 200, (X + Y) * 20));
  TPngImage P;
  P.SetImage(Src);
  EXPECT_TRUE(P.Transparent());
  const QByteArray Data = P.SaveToBytes();
  TPngImage L;
  L.LoadFromBytes(Data);
  EXPECT_EQ(L.Image(), Src);
  // Qt reads our file alike, and we read Qt's palette file with transparency.
  EXPECT_EQ(QImage::fromData(Data, "PNG").convertToFormat(QImage::Format_ARGB32), Src);
  QImage Pal(4, 1, QImage::Format_Indexed8);
  Pal.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
  Pal.fill(1);
  Pal.setPixel(0, 0, 0);
  QByteArray QtData;
  QBuffer Buf(&QtData);
  Buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Pal.save(&Buf, "PNG"));
  L.LoadFromBytes(QtData);
  // Palette entry 0 is fully transparent, so the pixel set to index 0 must come back with alpha 0.
  EXPECT_EQ(qAlpha(L.Image().pixel(0, 0)), 0);
  EXPECT_EQ(L.Image().pixel(1, 0), qRgb(255, 0, 0));

  // Opaque pictures stay opaque and turn into 32-bit bitmaps without alpha.
  TBitmap B(3, 3);
  PaintQuarters(B.Canvas(), 3, 3);
  TPngImage O;
  O.Assign(&B);
  EXPECT_FALSE(O.Transparent());
  TPngImage O2;
  O2.LoadFromBytes(O.SaveToBytes());
  TBitmap Back;
  Back.Assign(&O2);
  EXPECT_EQ(PixelOf(Back, 0, 0), clRed);
  // An opaque PNG turns into a bitmap whose alpha is ignored, since Transparent() was false.
  EXPECT_EQ(Back.AlphaFormat(), afIgnored);
}

TEST(GfxPng, BrokenDataIsRefused) {
  TPngImage P(2, 2);
  const QByteArray Good = P.SaveToBytes();
  QByteArray BadCrc = Good;
  // Offset 30 falls inside the checksum of the PNG header chunk; the XOR always changes the byte,
  // so the stored checksum no longer matches.
  BadCrc[30] = char(BadCrc[30] ^ 0x55);
  for (const QByteArray& Bad : {Good.left(Good.size() - 20), BadCrc, QByteArray("\x89PNG\r\n\x1A\n")}) {
    // Each picture starts as 1 x 1 so the width check shows that a refused load keeps the old
    // picture.
    TPngImage X(1, 1);
    EXPECT_THROW(X.LoadFromBytes(Bad), EInvalidGraphic);
    EXPECT_EQ(X.Width(), 1);
  }
}

TEST(GfxPictures, HugeClaimedSizesAreRefused) {
  // A PNG whose header claims 60000 x 60000 pixels (with a correct checksum).
  TPngImage Small(2, 2);
  QByteArray Png = Small.SaveToBytes();
  // Writes big-endian, as PNG stores its numbers.
  auto Put32 = [](QByteArray& B, int At, quint32 V) {
    for (int I = 0; I < 4; ++I) B[At + I] = char((V >> (24 - 8 * I)) & 0xFF);
  };
  Put32(Png, 16, 60000);
  Put32(Png, 20, 60000);
  // The checksum covers the chunk type and the 13 header bytes, 17 bytes from offset 12, and sits
  // right after them at 12 + 17 = 29; without it the load would fail on the checksum instead of on
  // the size.
  Put32(Png, 29, quint32(crc32(0, reinterpret_cast<const Bytef*>(Png.constData() + 12), 17)));
  try {
    TPngImage P;
    P.LoadFromBytes(Png);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("size"))) << E.Message().toStdString();
  }
  // A JPEG whose frame header claims 60000 x 60000.
  TBitmap B(8, 8);
  TJPEGImage J;
  J.Assign(&B);
  QByteArray Jpg = J.SaveToBytes();
  const qsizetype Sof = Jpg.indexOf(QByteArray("\xFF\xC0", 2));
  ASSERT_GT(Sof, 0);
  // In the frame header the two bytes after the marker give the segment length and the next one
  // the precision, so Sof + 5 and Sof + 7 start height and width; 0xEA60 is 60000.
  Jpg[Sof + 5] = char(0xEA);
  Jpg[Sof + 6] = char(0x60);
  Jpg[Sof + 7] = char(0xEA);
  Jpg[Sof + 8] = char(0x60);
  TJPEGImage Huge;
  EXPECT_THROW(Huge.LoadFromBytes(Jpg), EInvalidGraphic);
}

TEST(GfxIcon, RoundTripKeepsTransparency) {
  QImage Src(16, 16, QImage::Format_ARGB32);
  Src.fill(Qt::transparent);
  for (int I = 0; I < 16; ++I) Src.setPixel(I, I, qRgba(255, 0, 0, 255));
  TIcon Icon;
  Icon.SetImage(Src);
  TIcon Back;
  Back.LoadFromBytes(Icon.SaveToBytes());
  EXPECT_EQ(Back.Width(), 16);
  // Exact equality shows that both the opaque diagonal and the fully transparent pixels around it
  // come back as they were.
  EXPECT_EQ(Back.Image(), Src);
  // A transparent bitmap becomes an icon masked by its transparent colour.
  TBitmap B(4, 4);
  // The rest of the new bitmap is white, so the bottom-left key colour is white and only the blue
  // pixel stays opaque in the icon.
  B.Canvas()->SetPixels(1, 1, clBlue);
  B.SetTransparent(true);
  TIcon FromBitmap;
  FromBitmap.Assign(&B);
  EXPECT_EQ(qAlpha(FromBitmap.Image().pixel(0, 0)), 0);
  EXPECT_EQ(FromBitmap.Image().pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_THROW(Back.LoadFromBytes(QByteArray("\0\0\1\0\5\0", 6)), EInvalidGraphic);
}

TEST(GfxPicture, LoadsAndSavesByExtensionAndContent) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TBitmap B(40, 24);
  PaintQuarters(B.Canvas(), 40, 24);
  TPicture Pic;
  int Changes = 0;
  Pic.OnChange = [&](TObject*) { ++Changes; };
  Pic.SetGraphic(&B);
  EXPECT_EQ(Changes, 1);
  EXPECT_NE(Pic.Graphic(), &B) << "the picture keeps its own copy";

  struct Case { const char* Name; TGraphic* Kind; } Cases[] = {
      {"a.bmp", new TBitmap()}, {"b.JPG", new TJPEGImage()}, {"c.jpeg", new TJPEGImage()},
      {"d.png", new TPngImage()}, {"e.ico", new TIcon()},
  };
  for (const Case& C : Cases) {
    // Taking each raw pointer from the case table into a unique_ptr frees every graphic once its
    // iteration ends.
    std::unique_ptr<TGraphic> Kind(C.Kind);
    Kind->Assign(&B);
    const QString Path = Dir.filePath(QString::fromLatin1(C.Name));
    // The extension decides the format, and "b.JPG" shows that upper case is accepted too.
    Kind->SaveToFile(Path);
    TPicture L;
    L.LoadFromFile(Path);
    ASSERT_NE(L.Graphic(), nullptr);
    EXPECT_EQ(L.Graphic()->ClassName(), Kind->ClassName()) << C.Name;
    EXPECT_EQ(L.Width(), 40);
    EXPECT_EQ(L.Height(), 24);
    // The content decides when loading bytes.
    TPicture ByData;
    // Loading bytes has no file name to go by, so the graphic's kind must come from the signature
    // in the data.
    ByData.LoadFromBytes(ReadAll(Path));
    EXPECT_EQ(ByData.Graphic()->ClassName(), Kind->ClassName()) << C.Name;
    // Any kind turns into a bitmap with the same picture.
    TBitmap Back;
    Back.Assign(&L);
    // (4, 4) lies in the red quarter of 40 x 24, which spans x 0..19 and y 0..11; the slack of 30
    // allows for JPEG's loss.
    EXPECT_LT(Distance(PixelOf(Back, 4, 4), clRed), 30) << C.Name;
  }
  // One file per case means saving wrote only the named file.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 5) << "no temporary files left behind";

  TPicture Err;
  try {
    Err.LoadFromFile(Dir.filePath(QStringLiteral("x.xyz")));
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral(".xyz")));
  }
  // A missing file fails on opening, with EFOpenError, before any format is looked at.
  EXPECT_THROW(Err.LoadFromFile(Dir.filePath(QStringLiteral("missing.png"))), EFOpenError);
  QFile Junk(Dir.filePath(QStringLiteral("junk.png")));
  ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
  Junk.write("not a picture");
  Junk.close();
  try {
    Err.LoadFromFile(Junk.fileName());
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    // The message names the file whose content could not be read.
    EXPECT_TRUE(E.Message().contains(QStringLiteral("junk.png"))) << E.Message().toStdString();
  }
  // After the failed loads the picture still holds no graphic.
  EXPECT_EQ(Err.Graphic(), nullptr);
  EXPECT_THROW(Err.LoadFromBytes(QByteArray("GIF89a")), EInvalidGraphic);
}

TEST(GfxPicture, StreamsCarryPicturesFromTheirPosition) {
  TBitmap B(6, 4);
  PaintQuarters(B.Canvas(), 6, 4);
  TPngImage Png;
  Png.Assign(&B);
  TMemoryStream S;
  // The four bytes in front show that the picture is written and read from the stream's current
  // position rather than from its start.
  S.WriteBuffer("head", 4);
  TPicture Pic;
  Pic.SetGraphic(&Png);
  Pic.SaveToStream(&S);
  S.SetPosition(4);
  TPicture Back;
  Back.LoadFromStream(&S);
  ASSERT_NE(dynamic_cast<TPngImage*>(Back.Graphic()), nullptr);
  EXPECT_EQ(static_cast<TPngImage*>(Back.Graphic())->Image(), Png.Image());
  // Loading reads exactly the picture's bytes, leaving the position at the end of the stream.
  EXPECT_EQ(S.Position(), S.Size());

  TMemoryStream Bmp;
  B.SaveToStream(&Bmp);
  Bmp.SetPosition(0);
  TBitmap B2;
  B2.LoadFromStream(&Bmp);
  EXPECT_EQ(PixelOf(B2, 0, 0), clRed);
}

TEST(GfxPicture, FormFileDataRoundTripsEachKind) {
  TBitmap B(12, 8);
  PaintQuarters(B.Canvas(), 12, 8);
  std::unique_ptr<TGraphic> Kinds[] = {std::make_unique<TBitmap>(), std::make_unique<TJPEGImage>(),
                                       std::make_unique<TPngImage>(), std::make_unique<TIcon>()};
  for (auto& Kind : Kinds) {
    Kind->Assign(&B);
    TPicture Pic;
    Pic.SetGraphic(Kind.get());
    const QByteArray Data = Pic.WriteData();
    // The data begins with one byte giving the length of the class name, followed by the name
    // itself.
    EXPECT_EQ(Data.mid(1, uchar(Data[0])), Kind->ClassName().toLatin1());
    TPicture Back;
    Back.ReadData(Data);
    ASSERT_NE(Back.Graphic(), nullptr);
    EXPECT_EQ(Back.Graphic()->ClassName(), Kind->ClassName());
    EXPECT_EQ(Back.Width(), 12);
  }
  // A bitmap's own data (a glyph) is its file with the length in front.
  const QByteArray Glyph = B.WriteData();
  const QByteArray File = B.SaveToBytes();
  EXPECT_EQ(Glyph.mid(4), File);
  // The first bytes of the glyph hold the file's length in little-endian order; only the low two
  // bytes are compared.
  EXPECT_EQ(uchar(Glyph[0]) | (uchar(Glyph[1]) << 8), File.size());
  TBitmap G;
  G.ReadData(Glyph);
  EXPECT_EQ(PixelOf(G, 0, 0), clRed);
  // A glyph one byte shorter than its stated length is refused.
  EXPECT_THROW(G.ReadData(Glyph.left(Glyph.size() - 1)), EInvalidGraphic);

  TPicture Pic;
  try {
    Pic.ReadData(QByteArray("\x09TMetafile") + File);
    ADD_FAILURE();
  } catch (const EInvalidGraphic& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("TMetafile")));
  }
  // The name's length byte says 32, but only four characters follow, so the data is refused.
  EXPECT_THROW(Pic.ReadData(QByteArray("\x20TBit")), EInvalidGraphic);
  // A name of length zero clears the picture instead of failing.
  Pic.ReadData(QByteArray(1, char(0)));
  EXPECT_EQ(Pic.Graphic(), nullptr);
}

TEST(GfxPicture, BitmapAccessAssignAndChanges) {
  TPicture Pic;
  int Changes = 0;
  Pic.OnChange = [&](TObject*) { ++Changes; };
  // Asking an empty picture for its bitmap creates one, and resizing it raises further changes, so
  // at least two are counted.
  Pic.Bitmap()->SetSize(5, 5);
  EXPECT_GE(Changes, 2);
  Changes = 0;
  Pic.Bitmap()->Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(Changes, 1) << "drawing on the picture's bitmap is a change";
  Changes = 0;
  Pic.Assign(&Pic);
  EXPECT_EQ(Changes, 1) << "assigning the picture to itself announces a change";

  TPicture Other;
  Other.Assign(&Pic);
  EXPECT_EQ(Other.Bitmap()->Canvas()->Pixels(0, 0), clRed);
  // Asking a PNG picture for its bitmap replaces it with an empty bitmap.
  TPngImage Png(3, 3);
  Other.SetGraphic(&Png);
  // Asking a PNG picture for its bitmap drops the PNG and puts an empty bitmap in its place.
  EXPECT_EQ(Other.Bitmap()->Width(), 0);
  // A picture assigns into a graphic.
  TBitmap Target;
  Target.Assign(&Pic);
  EXPECT_EQ(Target.Width(), 5);
  // Assigning nullptr leaves the picture without a graphic.
  Pic.Assign(nullptr);
  EXPECT_EQ(Pic.Graphic(), nullptr);
}

}  // namespace
