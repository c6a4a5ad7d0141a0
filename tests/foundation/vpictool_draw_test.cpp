// The picture toolbox's colours, canvas routines, bitmap drawing, resampling and rotation.
#include "vpictool.h"

#include "Classes.h"
#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// An image to draw on, white to start with, and a canvas over it.
struct TPaper {
  QImage Image;
  TCanvas Canvas;
  // RGB32 has no alpha. Painting starts at once, and At ends it before reading.
  TPaper(int W, int H, QColor Fill = Qt::white) : Image(W, H, QImage::Format_RGB32) {
    Image.fill(Fill);
    Canvas.BeginPaint(&Image);
  }
  // The colour at (X, Y) as a TColor, after ending the painting.
  TColor At(int X, int Y) {
    // Ending the painting before reading puts what the canvas drew into Image; each test draws
    // first and reads afterwards.
    Canvas.EndPaint();
    const QColor C = Image.pixelColor(X, Y);
    // Rebuilt from the RGB channels, so results compare directly with TColor constants such as
    // clRed.
    return RGB(C.red(), C.green(), C.blue());
  }
};

// A bitmap filled with one colour.
std::unique_ptr<TBitmap> Solid(int W, int H, TColor Color) {
  auto B = std::make_unique<TBitmap>(W, H);
  // The 24-bit format is set before the filled image is handed over.
  B->SetPixelFormat(pf24bit);
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(ColorToQColor(Color));
  B->SetImage(Img);
  return B;
}

// A bitmap whose pixel (X, Y) has red X and green Y.
std::unique_ptr<TBitmap> Coords(int W, int H) {
  QImage Img(W, H, QImage::Format_RGB32);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Img.setPixel(X, Y, qRgb(X, Y, 0));
  auto B = std::make_unique<TBitmap>();
  B->SetImage(Img);
  return B;
}

TColor PixelOf(TBitmap* B, int X, int Y) {
  // Reads the bitmap's image and drops alpha, as TPaper::At does.
  const QColor C = B->Image().pixelColor(X, Y);
  return RGB(C.red(), C.green(), C.blue());
}

// ---- colours ------------------------------------------------------------------

TEST(VPicToolColors, ColorToText) {
  struct Case { TColor Color; bool Display; const char* Text; };
  // Named colours print their name and others print "$" with eight hex digits. clNone prints
  // "Custom...", and Display true adds the space in "Money Green".
  const Case Cases[] = {
      {clRed, false, "Red"},
      {0x123456, false, "$00123456"},
      {clNone, false, "Custom..."},
      {clMoneyGreen, false, "MoneyGreen"},
      {clMoneyGreen, true, "Money Green"},
      {clBtnFace, false, nullptr},  // a system colour is resolved first
  };
  for (const Case& C : Cases) {
    // Rows with no text are skipped; the clBtnFace row is checked below, after its system colour
    // is set.
    if (C.Text) { EXPECT_EQ(ColorToText(C.Color, C.Display), QString::fromLatin1(C.Text)) << C.Color; }
  }
  // Once slot 15 is set to 0xABCDEF, clBtnFace prints as that value, so clBtnFace resolves to this
  // slot.
  SetSysColor(15, 0xABCDEF);
  EXPECT_EQ(ColorToText(clBtnFace), QStringLiteral("$00ABCDEF"));
}

TEST(VPicToolColors, TextToColor) {
  struct Case { const char* Text; TColor Color; };
  // Names match with or without the space and in any case; "$" hex and decimal parse; unknown,
  // empty and "Custom..." give clNone.
  const Case Cases[] = {
      {"Money Green", 0xC0DCC0}, {"MoneyGreen", 0xC0DCC0}, {"moneygreen", 0xC0DCC0},
      {"$00FF00", 0x00FF00},     {"255", 0xFF},            {"Red", clRed},
      {"Custom...", clNone},     {"Mauve", clNone},        {"", clNone},
      {"$FFFFFFFF", TColor(0xFFFFFFFF)},
  };
  for (const Case& C : Cases) EXPECT_EQ(TextToColor(QString::fromLatin1(C.Text)), C.Color) << C.Text;
}

TEST(VPicToolColors, ColorsSimilar) {
  struct Case { TColor A, B; int Min; bool Similar; };
  // The distance is a share of 441.67, the largest possible RGB distance. Ten steps on one channel
  // are 2.26 % apart, 97.74 % similar: a minimum of 97 passes and 98 fails.
  const Case Cases[] = {
      {clRed, clRed, 99, true},   {clRed, clRed, 0, true},      {clRed, clRed, -50, true},
      {clRed, clRed, 100, false},  // nothing is below 0 %
      {clBlack, clWhite, 0, false}, {clBlack, clWhite, 50, false}, {clBlack, clWhite, -1, true},
      // 10 steps on one channel: 100 * 10 / 441.67 = 2.26 % apart
      {RGB(100, 100, 100), RGB(110, 100, 100), 97, true}, {RGB(100, 100, 100), RGB(110, 100, 100), 98, false},
  };
  // The rows fit a strict comparison: identical colours fail a minimum of 100; black and white, 0
  // % similar, fail 0 but pass -1.
  for (const Case& C : Cases) EXPECT_EQ(ColorsSimilar(C.A, C.B, C.Min), C.Similar) << C.A << " " << C.B << " " << C.Min;
}

TEST(VPicToolColors, ColorNamesAndTable) {
  TStringList L;
  // Which names come back depends on the three flags; the count is returned. Each object holds its
  // table row, so item 20 holds 20, and in the 17-item list "Custom..." at position 16 holds row
  // 20.
  EXPECT_EQ(GetColorNames(&L, false, false, true), 16);
  EXPECT_EQ(GetColorNames(&L, true, true, true), 21);
  EXPECT_EQ(L.Strings(16), QStringLiteral("Money Green"));
  EXPECT_EQ(intptr_t(L.Objects(20)), 20);
  EXPECT_EQ(GetColorNames(&L, false, true, false), 17);
  EXPECT_EQ(L.Strings(16), QStringLiteral("Custom..."));
  EXPECT_EQ(intptr_t(L.Objects(16)), 20);
  EXPECT_EQ(ColorTableColor(19), TColor(0xA4A0A0));
  // Row 21 lies past the 21-row table, so it gives clNone and an empty name.
  EXPECT_EQ(ColorTableColor(21), clNone);
  EXPECT_EQ(ColorTableName(17, true), QStringLiteral("Sky Blue"));
  EXPECT_EQ(ColorTableName(21, true), String());
  // Lookup by value returns the first matching row. Lookup by name matches whole names in any
  // case, so "Sky" alone gives -1.
  EXPECT_EQ(ColorTableIndexOf(clLtGray), 8);  // the first row of that value
  EXPECT_EQ(ColorTableIndexOf(0x010203), -1);
  EXPECT_EQ(ColorTableIndexOfName(QStringLiteral("SKY BLUE")), 17);
  EXPECT_EQ(ColorTableIndexOfName(QStringLiteral("Sky")), -1);
}

// ---- canvas routines ---------------------------------------------------------

TEST(VPicToolCanvas, SquareRect) {
  struct Case { TRect In, Out; };
  // The longer side shrinks to the shorter one, centred. 10 x 4 becomes 4 wide from (10 - 4) / 2 =
  // 3; 4 x 11 starts at 3 by integer halving and ends at 7. A square stays as it is.
  const Case Cases[] = {
      {TRect(0, 0, 10, 4), TRect(3, 0, 7, 4)},
      {TRect(0, 0, 4, 11), TRect(0, 3, 4, 7)},
      {TRect(5, 5, 8, 8), TRect(5, 5, 8, 8)},
  };
  for (const Case& C : Cases) {
    TRect R = C.In;
    SquareRect(R);
    EXPECT_EQ(R, C.Out);
  }
}

TEST(VPicToolCanvas, DataBar) {
  struct Case { double Value; double Ratio; int LastRed; };
  // 100 x 20 rectangle: the bar is inside a 1-pixel margin, 98 pixels at most.
  const Case Cases[] = {{-5, 0, -1}, {0, 0, -1}, {5, 0.5, 49}, {10, 1, 98}, {20, 1, 98}};
  for (const Case& C : Cases) {
    TPaper P(100, 20);
    EXPECT_DOUBLE_EQ(DrawDataBar(&P.Canvas, TRect(0, 0, 100, 20), C.Value, 0, 10, clRed, clRed), C.Ratio) << C.Value;
    for (int X : {1, 49, 50, 98, 99}) {
      const bool Red = X <= C.LastRed;
      EXPECT_EQ(P.At(X, 10), Red ? clRed : clWhite) << "value " << C.Value << " x " << X;
    }
    // Rows 0 and 19 are the one-pixel margin above and below the bar.
    EXPECT_EQ(P.At(10, 0), clWhite);
    EXPECT_EQ(P.At(10, 19), clWhite);
  }
  // Equal bounds: nothing.
  TPaper P(50, 10);
  // With Min equal to Max the call returns 0 and draws nothing.
  EXPECT_EQ(DrawDataBar(&P.Canvas, TRect(0, 0, 50, 10), 3, 3, 3), 0.0);
  EXPECT_EQ(P.At(10, 5), clWhite);
}

TEST(VPicToolCanvas, DataBarGradientFramedInBarColor) {
  TPaper P(100, 20);
  // Default colours: the frame is 0xF0CAA6, and the fill runs from it towards white.
  DrawDataBar(&P.Canvas, TRect(0, 0, 100, 20), 10, 0, 10);
  EXPECT_EQ(P.At(1, 10), TColor(0xF0CAA6));   // the frame
  EXPECT_EQ(P.At(50, 1), TColor(0xF0CAA6));
  const TColor Inner = P.At(90, 10);        // near the white end
  EXPECT_GT(GetRValue(Inner), 0xF0);
  // Column 0 lies in the margin, outside the frame.
  EXPECT_EQ(P.At(0, 10), clWhite);
}

TEST(VPicToolCanvas, StatusIndicatorElements) {
  const TColor On = clTeal, Off = clSilver;
  // 52 x 12: the inner rectangle is 50 wide, 10 pixels per element.
  {
    TPaper P(52, 12);
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 52, 12), 3, 5, sbtDots);
    for (int I = 1; I <= 5; ++I) EXPECT_EQ(P.At(10 * I - 5, 6), I <= 3 ? On : Off) << "dot " << I;
    // x = 9 is the last column of element 1, left blank as the gap.
    EXPECT_EQ(P.At(10 * 1 - 1, 6), clWhite);  // the gap after a dot
    // The brush is left clear after drawing.
    EXPECT_EQ(P.Canvas.Brush()->Style(), bsClear);
  }
  {
    TPaper P(52, 12);
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 52, 12), 2, 4, sbtProgressBar);
    EXPECT_EQ(P.At(5, 6), On);
    // Two of four fill 25 of the 50 pixels, x 1..25.
    EXPECT_EQ(P.At(25, 6), On);   // left + Round(50 * 2 / 4) = 26
    EXPECT_EQ(P.At(26, 6), Off);
    // The frame at (1, 1) is drawn in the Off colour.
    EXPECT_EQ(P.At(1, 1), Off);   // the frame
  }
  {
    TPaper P(52, 22);
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 52, 22), 2, 4, sbtSignalStrength);
    // Bars 2 wide from x = (50 - 12) / 2 + 1 = 20, growing by a quarter of 20 each.
    EXPECT_EQ(P.At(20, 20), On);
    EXPECT_EQ(P.At(20, 15), clWhite);
    EXPECT_EQ(P.At(23, 12), On);
    EXPECT_EQ(P.At(26, 12), Off);
    EXPECT_EQ(P.At(29, 2), Off);
    EXPECT_EQ(P.At(22, 20), clWhite);  // the gap
  }
  {
    TPaper P(62, 22);
    // Three 20-pixel elements, each drawn as a circle; (3, 3) is a corner outside the first disc.
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 62, 22), 1, 3, sbtCircles);
    EXPECT_EQ(P.At(10, 11), On);
    EXPECT_EQ(P.At(30, 11), Off);
    EXPECT_EQ(P.At(3, 3), clWhite);  // outside the circle
  }
  {  // ellipses are not squared: they fill the height of a wide element
    TPaper P(92, 12);
    // 90 inner pixels make three 30-pixel elements, each filled by an ellipse of full height.
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 92, 12), 1, 3, sbtEllipses);
    EXPECT_EQ(P.At(15, 6), On);    // element 1: 2..29
    EXPECT_EQ(P.At(4, 6), On);
    EXPECT_EQ(P.At(45, 6), Off);   // element 2: 32..59
    EXPECT_EQ(P.At(3, 2), clWhite);
  }
}

TEST(VPicToolCanvas, StatusIndicatorPie) {
  const TColor On = clTeal, Off = clSilver;
  struct Case { int Value; TColor UpperRight, LowerRight, LowerLeft, UpperLeft; };
  const Case Cases[] = {
      {0, Off, Off, Off, Off}, {1, On, Off, Off, Off}, {3, On, On, On, Off}, {4, On, On, On, On},
  };
  for (const Case& C : Cases) {
    TPaper P(42, 42);
    DrawStatusIndicator(&P.Canvas, TRect(0, 0, 42, 42), C.Value, 4, sbtPie);
    EXPECT_EQ(P.At(28, 12), C.UpperRight) << C.Value;
    EXPECT_EQ(P.At(28, 28), C.LowerRight) << C.Value;
    EXPECT_EQ(P.At(12, 28), C.LowerLeft) << C.Value;
    EXPECT_EQ(P.At(12, 12), C.UpperLeft) << C.Value;
    // (2, 2) lies outside the pie's circle.
    EXPECT_EQ(P.At(2, 2), clWhite);
  }
}

TEST(VPicToolCanvas, FrameAndOrientation) {
  TPaper P(20, 20);
  P.Canvas.SetCanvasOrientation(coRightToLeft);
  TRect R(2, 2, 10, 10);
  // Right-to-left orientation swaps Left and Right.
  NormalizeRectOrientation(&P.Canvas, R);
  EXPECT_EQ(R.Left, 10);
  EXPECT_EQ(R.Right, 2);
  P.Canvas.SetCanvasOrientation(coLeftToRight);
  P.Canvas.Brush()->SetColor(clBlue);
  FrameRectColor(&P.Canvas, TRect(2, 2, 10, 10), clNone);  // keeps the brush colour
  EXPECT_EQ(P.At(2, 5), clBlue);
  // The inside stays white: only the frame is drawn.
  EXPECT_EQ(P.At(5, 5), clWhite);
}

// ---- bitmaps ---------------------------------------------------------------------

TEST(VPicToolBitmaps, DrawBitmapInRect) {
  auto Red = Solid(4, 4, clRed);
  {  // stretched over the whole rectangle
    TPaper P(40, 40);
    // The 4 x 4 bitmap is stretched over 20 x 20; the end coordinate 30 is exclusive.
    DrawBitmapInRect(&P.Canvas, TRect(10, 10, 30, 30), Red.get(), true);
    EXPECT_EQ(P.At(10, 10), clRed);
    EXPECT_EQ(P.At(29, 29), clRed);
    EXPECT_EQ(P.At(30, 30), clWhite);
  }
  {  // centred, at its own size
    TPaper P(20, 20);
    // Centred by integer halving: (10 - 4) / 2 = 3 across and (11 - 4) / 2 = 3 down, so columns
    // and rows 3..6 are red.
    DrawBitmapInRect(&P.Canvas, TRect(0, 0, 10, 11), Red.get(), false);
    EXPECT_EQ(P.At(3, 3), clRed);
    EXPECT_EQ(P.At(6, 6), clRed);
    EXPECT_EQ(P.At(2, 3), clWhite);
    EXPECT_EQ(P.At(7, 7), clWhite);
  }
  {  // larger than the rectangle: its centre, nothing outside the rectangle
    auto C = Coords(10, 10);
    TPaper P(20, 20);
    // The 10 x 10 source is offset by (10 - 4) / 2 = 3, so canvas (5, 5) shows source (3, 3), and
    // nothing is drawn outside 5..8.
    DrawBitmapInRect(&P.Canvas, TRect(5, 5, 9, 9), C.get(), false);
    EXPECT_EQ(P.At(5, 5), RGB(3, 3, 0));
    EXPECT_EQ(P.At(8, 8), RGB(6, 6, 0));
    EXPECT_EQ(P.At(9, 9), clWhite);
    EXPECT_EQ(P.At(4, 4), clWhite);
  }
  {  // transparent: the bottom-left colour lets the canvas show
    auto B = Solid(6, 6, clFuchsia);
    B->Canvas()->Brush()->SetColor(clRed);
    B->Canvas()->FillRect(TRect(2, 2, 4, 4));
    B->SetTransparent(true);
    TPaper P(10, 10, Qt::yellow);
    // Centred at offset 2, the red square 2..3 lands at 4..5. The fuchsia corner colour is treated
    // as transparent, so canvas (2, 2) stays yellow.
    DrawBitmapInRect(&P.Canvas, TRect(0, 0, 10, 10), B.get(), false);
    EXPECT_EQ(P.At(4, 4), clRed);
    EXPECT_EQ(P.At(2, 2), clYellow);
  }
  {  // too small a rectangle, or an empty bitmap: nothing
    TPaper P(10, 10);
    // A 2-pixel-wide rectangle with stretching draws nothing, and so does an empty bitmap.
    DrawBitmapInRect(&P.Canvas, TRect(0, 0, 2, 10), Red.get(), true);
    TBitmap Empty;
    DrawBitmapInRect(&P.Canvas, TRect(0, 0, 10, 10), &Empty, true);
    EXPECT_EQ(P.At(0, 0), clWhite);
  }
}

TEST(VPicToolBitmaps, AlignedCenteredDCAndTiled) {
  auto Red = Solid(4, 4, clRed);
  {
    TPaper P(40, 10);
    // The slot is the bitmap's width plus a 2-pixel margin on each side, 8 pixels: at the left it
    // is 0..8 with the bitmap from 2; at the right it is 32..40 with the bitmap at 34..37.
    DrawBitmapAligned(&P.Canvas, TRect(0, 0, 40, 10), Red.get(), 2, taLeftJustify);
    EXPECT_EQ(P.At(2, 5), clRed);   // rectangle 0..8: the bitmap from 2
    EXPECT_EQ(P.At(1, 5), clWhite);
  }
  {
    TPaper P(40, 10);
    DrawBitmapAligned(&P.Canvas, TRect(0, 0, 40, 10), Red.get(), 2, taRightJustify);
    EXPECT_EQ(P.At(37, 5), clRed);  // rectangle 32..40
    EXPECT_EQ(P.At(38, 5), clWhite);
  }
  {  // not clipped to the rectangle
    TPaper P(20, 20);
    // Centred on the 2 x 2 rectangle's centre, the 4 x 4 bitmap covers 7..10 and spills past the
    // rectangle; the result is non-zero.
    EXPECT_NE(DrawBitmapCenteredDC(&P.Canvas, TRect(8, 8, 10, 10), Red.get(), false), 0);
    EXPECT_EQ(P.At(7, 7), clRed);
    EXPECT_EQ(P.At(10, 10), clRed);
    EXPECT_EQ(P.At(11, 11), clWhite);
  }
  {
    auto C = Coords(3, 2);
    TPaper P(10, 10);
    // The 3 x 2 tile repeats from (0, 0): canvas (4, 3) is source (4 % 3, 3 % 2) = (1, 1). The
    // tile starting at (6, 4) is drawn whole, past the 7 x 5 rectangle.
    TileBitmap(&P.Canvas, TRect(0, 0, 7, 5), C.get());
    EXPECT_EQ(P.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(P.At(4, 3), RGB(1, 1, 0));
    EXPECT_EQ(P.At(8, 5), RGB(2, 1, 0));  // the last column and row go past the rectangle
    EXPECT_EQ(P.At(9, 6), clWhite);
  }
}

TEST(VPicToolBitmaps, ResizeBitmap) {
  struct Case { int W, H, MaxW, MaxH; bool Enlarge; int OutW, OutH; };
  // The scale is the smaller of MaxW / W and MaxH / H over the bounds that are set (0 means none),
  // and it is not taken above 1 unless Enlarge is set. For example, 400 / 150 with Enlarge gives
  // min(2, 1.5), so 300 x 150; 150 / 50 without it gives 0.5, so 100 x 50.
  const Case Cases[] = {
      {200, 100, 100, 0, false, 100, 50},
      {200, 100, 400, 0, false, 200, 100},
      {200, 100, 400, 0, true, 400, 200},
      {200, 100, 0, 50, false, 100, 50},
      {200, 100, 0, 300, false, 200, 100},
      {200, 100, 0, 300, true, 600, 300},
      {200, 100, 400, 150, true, 300, 150},
      {200, 100, 150, 50, false, 100, 50},
      {200, 100, 0, 0, true, 200, 100},   // no bound at all: unchanged
      {1000, 1, 100, 0, false, 100, 1},   // never below one pixel
      {1, 1000, 0, 10, false, 1, 10},
      {0, 0, 100, 100, true, 0, 0},       // empty: left alone
  };
  for (const Case& C : Cases) {
    TBitmap B(C.W, C.H);
    ResizeBitmap(&B, C.MaxW, C.MaxH, C.Enlarge);
    EXPECT_EQ(B.Width(), C.OutW) << C.W << "x" << C.H << " " << C.MaxW << "/" << C.MaxH << " " << C.Enlarge;
    EXPECT_EQ(B.Height(), C.OutH) << C.W << "x" << C.H << " " << C.MaxW << "/" << C.MaxH << " " << C.Enlarge;
  }
  TBitmap Huge(2, 1);
  // A width of 2^30 is above the pixel limit: the call throws and the bitmap keeps its width.
  EXPECT_THROW(ResizeBitmap(&Huge, 1 << 30, 0, true), EInvalidGraphic);
  EXPECT_EQ(Huge.Width(), 2);
}

TEST(VPicToolBitmaps, ResampleTwoByTwoToThreeByThree) {
  QImage Img(2, 2, QImage::Format_RGB32);
  Img.setPixel(0, 0, qRgb(0, 0, 0));
  Img.setPixel(1, 0, qRgb(100, 100, 100));
  Img.setPixel(0, 1, qRgb(200, 200, 200));
  Img.setPixel(1, 1, qRgb(60, 60, 60));
  TBitmap Src;
  Src.SetImage(Img);
  TBitmap Dst(3, 3);
  // Bilinear weights: row 0, column 1 is 100 * 21845 / 65536 = 33; row 2, column 0 is 200 * 43690
  // / 65536 = 133.
  ResampleBitmap(&Src, &Dst);
  // Steps 65536 / 3 = 21845; weights 0, 21845/65536, 43690/65536 in each direction.
  const int Want[3][3] = {{0, 33, 66}, {66, 72, 79}, {133, 112, 92}};
  EXPECT_EQ(Dst.PixelFormat(), pf24bit);
  // The source too comes out 24-bit.
  EXPECT_EQ(Src.PixelFormat(), pf24bit);
  for (int Y = 0; Y < 3; ++Y)
    for (int X = 0; X < 3; ++X) EXPECT_EQ(PixelOf(&Dst, X, Y), RGB(Want[Y][X], Want[Y][X], Want[Y][X])) << X << "," << Y;
  // Into an empty bitmap: nothing.
  TBitmap Empty;
  // An empty target is left empty.
  ResampleBitmap(&Src, &Empty);
  EXPECT_TRUE(Empty.Empty());
}

TEST(VPicToolBitmaps, ResampleWiderThan32768) {
  // A row of 40000 pixels whose red runs 0..199: the intermediates pass 2^31.
  QImage Img(40000, 1, QImage::Format_RGB32);
  for (int X = 0; X < 40000; ++X) Img.setPixel(X, 0, qRgb(X / 200, 0, 0));
  TBitmap Src;
  Src.SetImage(Img);
  TBitmap Dst(400, 1);
  // Start, middle and end of 400 samples all read back the expected red, so positions past 32768
  // pixels do not wrap around.
  ResampleBitmap(&Src, &Dst);
  EXPECT_EQ(GetRValue(PixelOf(&Dst, 0, 0)), 0);
  EXPECT_EQ(GetRValue(PixelOf(&Dst, 200, 0)), 99);
  EXPECT_EQ(GetRValue(PixelOf(&Dst, 399, 0)), 199);
}

TEST(VPicToolBitmaps, RotateByRightAngles) {
  // From gives the source pixel each target pixel must hold; Coords encodes that position in red
  // and green. At 90 in the 2 x 3 result, (0, 0) comes from (0, 1). -90 matches 270, and 360
  // leaves the bitmap unchanged.
  struct Case { double Angle; int W, H; std::function<QPoint(int X, int Y)> From; };
  const int W = 3, H = 2;
  const Case Cases[] = {
      {90, H, W, [](int X, int Y) { return QPoint(Y, H - 1 - X); }},
      {180, W, H, [](int X, int Y) { return QPoint(W - 1 - X, H - 1 - Y); }},
      {270, H, W, [](int X, int Y) { return QPoint(W - 1 - Y, X); }},
      {-90, H, W, [](int X, int Y) { return QPoint(W - 1 - Y, X); }},
      {360, W, H, [](int X, int Y) { return QPoint(X, Y); }},
  };
  for (const Case& C : Cases)
    for (TPixelFormat Format : {pf32bit, pf24bit}) {
      auto B = Coords(W, H);
      B->SetPixelFormat(Format);
      RotateBitmap(B.get(), C.Angle);
      ASSERT_EQ(B->Width(), C.W) << C.Angle;
      ASSERT_EQ(B->Height(), C.H) << C.Angle;
      for (int Y = 0; Y < C.H; ++Y)
        for (int X = 0; X < C.W; ++X) {
          const QPoint S = C.From(X, Y);
          EXPECT_EQ(PixelOf(B.get(), X, Y), RGB(S.x(), S.y(), 0)) << C.Angle << " at " << X << "," << Y << " " << Format;
        }
    }
}

TEST(VPicToolBitmaps, RotateBy45LeavesWhiteCorners) {
  auto B = Solid(10, 10, clRed);
  // The 10 x 10 bitmap becomes 13 x 14; the corners outside the turned square are white and the
  // centre is red.
  RotateBitmap(B.get(), 45);
  EXPECT_EQ(B->Width(), 13);
  EXPECT_EQ(B->Height(), 14);
  EXPECT_EQ(PixelOf(B.get(), 0, 0), clWhite);
  EXPECT_EQ(PixelOf(B.get(), 12, 13), clWhite);
  EXPECT_EQ(PixelOf(B.get(), 6, 7), clRed);
}

TEST(VPicToolBitmaps, ResultsAboveThePixelLimitRaiseBeforeAllocating) {
  // 100,000 x 1 turned by 45 degrees would be 70,711 pixels square.
  TBitmap Long(100000, 1);
  // The throw leaves the bitmap's width unchanged.
  EXPECT_THROW(RotateBitmap(&Long, 45), EInvalidGraphic);
  EXPECT_EQ(Long.Width(), 100000);
  TPicture P;
  P.SetGraphic(&Long);
  // A height bound of 10000 with Enlarge scales by 10000, far above the limit; the picture keeps
  // its width.
  EXPECT_THROW(ResizePicture(&P, 0, 10000, true), EInvalidGraphic);
  EXPECT_EQ(P.Width(), 100000);
}

TEST(VPicToolBitmaps, ResizePicture) {
  TPicture P;
  // An empty picture stays without a graphic.
  ResizePicture(&P, 10, 10, true);  // empty: nothing
  EXPECT_EQ(P.Graphic(), nullptr);
  auto Red = Solid(40, 20, clRed);
  P.SetGraphic(Red.get());
  ResizePicture(&P, 0, 0, true);   // no bound: unchanged
  EXPECT_EQ(P.Width(), 40);
  // 40 x 20 bounded to width 10 becomes 10 x 5 and stays red.
  ResizePicture(&P, 10, 0, false);
  EXPECT_EQ(P.Width(), 10);
  EXPECT_EQ(P.Height(), 5);
  EXPECT_EQ(PixelOf(P.Bitmap(), 5, 2), clRed);
}

TEST(VPicToolBitmaps, RecolorAndIcon) {
  auto B = Solid(4, 4, clWhite);
  B->Canvas()->Brush()->SetColor(clBlack);
  B->Canvas()->FillRect(TRect(1, 1, 3, 3));
  B->SetTransparent(true);
  TBitmap Out;
  // Black pixels take the new colour and the rest keep theirs; the transparent flag carries over.
  RecolorBitmap(B.get(), &Out, clRed, clBlack);
  EXPECT_EQ(Out.Width(), 4);
  EXPECT_TRUE(Out.Transparent());
  EXPECT_EQ(PixelOf(&Out, 1, 1), clRed);
  EXPECT_EQ(PixelOf(&Out, 0, 0), clWhite);
  RecolorBitmap(B.get(), &Out, clWhite, clBlack);  // white glyphs would vanish: light grey
  EXPECT_EQ(PixelOf(&Out, 2, 2), TColor(0xDCDCDC));

  TIcon Icon;
  // The 4 x 4 bitmap goes into a 16 x 16 icon: red in the middle, alpha 0 at the corner.
  BitmapToIcon(Solid(4, 4, clRed).get(), &Icon, 16);
  ASSERT_EQ(Icon.Width(), 16);
  const QImage I = Icon.Image();
  EXPECT_EQ(I.pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(qAlpha(I.pixel(0, 0)), 0);  // the button face around it is the mask
}

TEST(VPicToolBitmaps, AnimateControlBoundsEndsOnTarget) {
  TForm Form(nullptr);
  TControl* C = new TPanel(&Form);
  C->SetParent(&Form);
  C->SetBounds(0, 0, 10, 10);
  // Right after the call the bounds equal the target exactly.
  AnimateControlBounds(C, TRect(100, 50, 150, 90));
  EXPECT_EQ(C->BoundsRect(), TRect(100, 50, 150, 90));
}

}  // namespace
