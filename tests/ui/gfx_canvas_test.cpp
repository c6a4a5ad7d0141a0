// Painting through TCanvas, checked in an image.
#include "Graphics.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A white image with a canvas on it, text in a fixed font.
struct Paper {
  QImage Image;
  TCanvas Canvas;
  // Format_RGB32 has no alpha, so each pixel reads back as a plain colour. Painting begins here
  // and stays open until Ink() or an explicit EndPaint.
  explicit Paper(int W = 200, int H = 100) : Image(W, H, QImage::Format_RGB32) {
    Image.fill(Qt::white);
    Canvas.BeginPaint(&Image);
    Canvas.Font()->SetName(QStringLiteral("DejaVu Sans"));
    // A negative height asks for a pixel size, so this font is 12 pixels tall.
    // GfxFonts.QtFontMatches shows height -14 becoming pixelSize 14.
    Canvas.Font()->SetHeight(-12);
    Canvas.Font()->SetColor(clBlack);
  }
  // Ends painting and gives the rectangle of every pixel that isn't white.
  TRect Ink() {
    // Painting must end before the pixels are read, so Ink() is the last drawing-related call in a
    // test.
    Canvas.EndPaint();
    return InkIn(Image);
  }
  // Scans every pixel and grows the bounds of those whose RGB part is not white. The result is
  // half-open: a single ink pixel at (3,4) gives TRect(3,4,4,5).
  static TRect InkIn(const QImage& Img) {
    // Left and top start past the far edges and right and bottom start at -1, so the first ink
    // pixel sets all four. If R is still -1 afterwards, there was no ink and the result is an
    // empty rectangle.
    int L = Img.width(), T = Img.height(), R = -1, B = -1;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X)
        if ((Img.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
          L = std::min(L, X); T = std::min(T, Y); R = std::max(R, X + 1); B = std::max(B, Y + 1);
        }
    return R < 0 ? TRect() : TRect(L, T, R, B);
  }
  // Reads the image directly, so the caller must have ended painting first.
  TColor At(int X, int Y) const { return QColorToColor(Image.pixelColor(X, Y)); }
};

// Edges compare inclusively, so a rectangle counts as inside itself.
bool Inside(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right && Inner.Bottom <= Outer.Bottom;
}

TEST(GfxCanvas, ShapesCoverTheirRectangleWithoutRightAndBottomEdge) {
  Paper P;
  P.Canvas.Brush()->SetColor(clRed);
  // FillRect(10,10,20,15) covers x 10..19 and y 10..14, so the probes at x 20 and y 15 must stay
  // white.
  P.Canvas.FillRect(Rect(10, 10, 20, 15));
  P.Canvas.Pen()->SetColor(clBlue);
  P.Canvas.Brush()->SetColor(clLime);
  // The blue pen draws the border on columns 30 and 39 and rows 10 and 19. The lime brush fills
  // inside it, which is probed at (35,15).
  P.Canvas.Rectangle(30, 10, 40, 20);
  P.Canvas.MoveTo(50, 10);
  // The line's end point (60,10) is not drawn, yet the pen position ends there.
  P.Canvas.LineTo(60, 10);
  P.Canvas.EndPaint();

  struct Case { int X, Y; TColor Expected; } Cases[] = {
      {10, 10, clRed}, {19, 14, clRed}, {20, 14, clWhite}, {19, 15, clWhite},
      {30, 10, clBlue}, {39, 19, clBlue}, {40, 19, clWhite}, {39, 20, clWhite}, {35, 15, clLime},
      {50, 10, clBlue}, {59, 10, clBlue}, {60, 10, clWhite},
  };
  for (const Case& C : Cases) EXPECT_EQ(P.At(C.X, C.Y), C.Expected) << C.X << "," << C.Y;
  EXPECT_EQ(P.Canvas.PenPos(), Point(60, 10));
}

TEST(GfxCanvas, ClearBrushAndPenDrawNothing) {
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  P.Canvas.Pen()->SetStyle(psClear);
  P.Canvas.Rectangle(10, 10, 50, 50);
  P.Canvas.FillRect(Rect(10, 10, 50, 50));
  P.Canvas.Ellipse(10, 10, 50, 50);
  EXPECT_TRUE(P.Ink().IsEmpty());
}

TEST(GfxCanvas, ClipKeepsDrawingInsideAndStateRestores) {
  Paper P;
  // SaveState returns a level, and RestoreState with that level undoes the clip and the brush
  // colour set after it.
  const int Level = P.Canvas.SaveState();
  P.Canvas.SetClipRect(Rect(20, 20, 40, 40));
  P.Canvas.Brush()->SetColor(clNavy);
  EXPECT_EQ(P.Canvas.ClipRect(), Rect(20, 20, 40, 40));
  // The fill covers the whole image, so the ink is exactly the clip rectangle. The text is clipped
  // the same way.
  P.Canvas.FillRect(Rect(0, 0, 200, 100));
  P.Canvas.TextOut(0, 25, QStringLiteral("Clipped text"));
  P.Canvas.RestoreState(Level);
  EXPECT_FALSE(P.Canvas.HasClip());
  EXPECT_EQ(P.Canvas.ClipRect(), Rect(0, 0, 200, 100));
  EXPECT_EQ(P.Canvas.Brush()->Color(), clWhite);
  EXPECT_EQ(P.Ink(), Rect(20, 20, 40, 40));
}

TEST(GfxCanvas, TextOutDrawsFromTopLeftAndMovesThePen) {
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  const TSize Ext = P.Canvas.TextExtent(QStringLiteral("Hello"));
  P.Canvas.TextOut(10, 20, QStringLiteral("Hello"));
  // TextOut advances the pen by the measured width, from x 10 to 10 + Ext.cx, and leaves y
  // unchanged.
  EXPECT_EQ(P.Canvas.PenPos(), Point(10 + Ext.cx, 20));
  const TRect Ink = P.Ink();
  ASSERT_FALSE(Ink.IsEmpty());
  // One extra column is allowed on the right for glyph ink that reaches past its advance.
  EXPECT_TRUE(Inside(Ink, Bounds(10, 20, Ext.cx + 1, Ext.cy))) << Ink.Left << "," << Ink.Top << "," << Ink.Right << "," << Ink.Bottom;
  // Guards against passing only because almost nothing was drawn.
  EXPECT_GT(Ink.Width(), Ext.cx / 2);
}

TEST(GfxCanvas, OpaqueTextFillsItsCellWithTheBrush) {
  Paper P;
  P.Canvas.Brush()->SetColor(clYellow);
  // The default brush is solid, so the whole text cell is filled and the ink equals the extent
  // placed at (10,20).
  P.Canvas.TextOut(10, 20, QStringLiteral("Hi"));
  const TSize Ext = P.Canvas.TextExtent(QStringLiteral("Hi"));
  EXPECT_EQ(P.Ink(), Bounds(10, 20, Ext.cx, Ext.cy));
}

TEST(GfxCanvas, RotatedTextRunsUpwardFromItsStartPoint) {
  Paper P(100, 200);
  P.Canvas.Brush()->SetStyle(bsClear);
  P.Canvas.Font()->SetOrientation(900);
  // The extent is measured along the text, so after rotation cx is the vertical span and cy the
  // horizontal one.
  const TSize Ext = P.Canvas.TextExtent(QStringLiteral("Rotated text"));
  P.Canvas.TextOut(20, 180, QStringLiteral("Rotated text"));
  const TRect Ink = P.Ink();
  // The text's top-left corner sits at (20,180) and the text goes up, its top to the left.
  EXPECT_GT(Ink.Height(), Ink.Width());
  // Each bound allows one pixel of slack for anti-aliased edges.
  EXPECT_LE(Ink.Bottom, 181);
  EXPECT_GE(Ink.Top, 180 - Ext.cx - 1);
  EXPECT_GE(Ink.Left, 20 - 1);
  EXPECT_LE(Ink.Right, 20 + Ext.cy + 1);
}

TEST(GfxCanvas, DrawTextCalcRectWrapsWordsInTheGivenWidth) {
  Paper P;
  const int LineHeight = P.Canvas.TextHeight(QStringLiteral("X"));
  struct Case { const char* Text; unsigned Flags; int Width; int Lines; } Cases[] = {
      {"one two three four five six", DT_WORDBREAK, 60, 0},
      {"one two three four five six", DT_SINGLELINE, 60, 1},
      {"first\nsecond\r\nthird", 0, 500, 3},
      {"first\nsecond", DT_SINGLELINE, 500, 1},
      {"Unbreakablelongword tail", DT_WORDBREAK, 20, 2},
      {"", 0, 100, 1},
  };
  for (const Case& C : Cases) {
    // The rectangle starts one pixel tall. DT_CALCRECT must move its bottom so that its height
    // equals the returned height, while the top stays at 5.
    TRect R(5, 5, 5 + C.Width, 6);
    const String Text = QString::fromLatin1(C.Text);
    const int H = P.Canvas.DrawText(Text, R, C.Flags | DT_CALCRECT);
    EXPECT_EQ(H, R.Height()) << C.Text;
    EXPECT_EQ(R.Top, 5);
    if (C.Lines > 0) {
      EXPECT_EQ(H, C.Lines * LineHeight) << C.Text;
    }
    // Only the first case qualifies: it must wrap onto more than one line and stay within 60
    // pixels.
    if (C.Flags & DT_WORDBREAK && String(Text).contains(QLatin1Char(' ')) && C.Width >= 60) {
      EXPECT_GT(H, LineHeight) << C.Text;
      EXPECT_LE(R.Width(), C.Width) << C.Text;
    }
  }
  // The long word keeps its line, wider than asked.
  TRect R(0, 0, 20, 0);
  P.Canvas.DrawText(QStringLiteral("Unbreakablelongword tail"), R, DT_WORDBREAK | DT_CALCRECT);
  // The word cannot be split, so the calculated width grows from 20 to that word's width.
  EXPECT_EQ(R.Width(), P.Canvas.TextWidth(QStringLiteral("Unbreakablelongword")));
  EXPECT_TRUE(P.Ink().IsEmpty()) << "calculating draws nothing";
}

TEST(GfxCanvas, DrawTextWrappedLinesStayInsideTheRectangle) {
  Paper P(200, 200);
  P.Canvas.Brush()->SetStyle(bsClear);
  TRect Calc(10, 10, 80, 10);
  const String Text = QStringLiteral("several words that need more than one line");
  P.Canvas.DrawText(Text, Calc, DT_WORDBREAK | DT_CALCRECT);
  TRect R(10, 10, 80, 190);
  P.Canvas.DrawText(Text, R, DT_WORDBREAK);
  const TRect Ink = P.Ink();
  // Drawing into a taller rectangle must not spread the lines below the bottom calculated for 70
  // pixels.
  EXPECT_TRUE(Inside(Ink, Rect(10, 10, 80, Calc.Bottom)));
  // Ink past half the calculated height shows that more than the first line was drawn.
  EXPECT_GT(Ink.Bottom, 10 + Calc.Height() / 2);
}

TEST(GfxCanvas, DrawTextEndEllipsisShortensWithDots) {
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  const String Long = QStringLiteral("A rather long caption that cannot fit");
  TRect R(10, 10, 90, 40);
  TRect Calc = R;
  P.Canvas.DrawText(Long, Calc, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(Calc.Width(), R.Width());
  // The shortened text fits, but falls short of 80 pixels by less than "WW", so it is not cut more
  // than needed.
  EXPECT_GT(Calc.Width(), R.Width() - P.Canvas.TextWidth(QStringLiteral("WW")));
  // Drawn without clipping, the shortened text still ends inside the rectangle.
  P.Canvas.DrawText(Long, R, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  const TRect Ink = P.Ink();
  EXPECT_LE(Ink.Right, R.Right);
  // The last ink is the dots: three separate small marks on the baseline.
  int Marks = 0;
  bool InMark = false;
  // Scans the columns across the width of "..." plus one more column beyond the ink, which closes
  // the final run. Each start of an inked run counts as one mark.
  for (int X = Ink.Right - P.Canvas.TextWidth(QStringLiteral("...")); X < Ink.Right + 1; ++X) {
    bool Any = false;
    for (int Y = Ink.Top; Y < Ink.Bottom; ++Y) Any |= (P.Image.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF;
    if (Any && !InMark) ++Marks;
    InMark = Any;
  }
  EXPECT_EQ(Marks, 3);
}

TEST(GfxCanvas, DrawTextAlignsAndClips) {
  struct Case { unsigned Flags; bool Right, Center, Bottom, VCenter; } Cases[] = {
      {DT_SINGLELINE, false, false, false, false},
      {DT_SINGLELINE | DT_RIGHT, true, false, false, false},
      {DT_SINGLELINE | DT_CENTER | DT_VCENTER, false, true, false, true},
      {DT_SINGLELINE | DT_BOTTOM, false, false, true, false},
  };
  for (const Case& C : Cases) {
    Paper P;
    P.Canvas.Brush()->SetStyle(bsClear);
    TRect R(20, 10, 180, 90);
    const int W = P.Canvas.TextWidth(QStringLiteral("Mid")), H = P.Canvas.TextHeight(QStringLiteral("Mid"));
    P.Canvas.DrawText(QStringLiteral("Mid"), R, C.Flags);
    const TRect Ink = P.Ink();
    // For centring in R, which is 160 wide, the expected left is 20 + (160 - W) / 2. Vertical
    // centring works the same way over 80 pixels.
    const int Left = C.Right ? R.Right - W : C.Center ? R.Left + (R.Width() - W) / 2 : R.Left;
    const int Top = C.Bottom ? R.Bottom - H : C.VCenter ? R.Top + (R.Height() - H) / 2 : R.Top;
    EXPECT_TRUE(Inside(Ink, Bounds(Left, Top, W + 1, H))) << C.Flags;
    // Makes the ink start within two pixels of the expected left, not merely somewhere inside the
    // box.
    EXPECT_LT(Ink.Left - Left, 3) << C.Flags;
  }
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  TRect Small(10, 10, 30, 20);
  // Without DT_NOCLIP, text wider than the 20 x 10 box is cut at its edges.
  P.Canvas.DrawText(QStringLiteral("Much wider than the box"), Small, DT_SINGLELINE);
  EXPECT_TRUE(Inside(P.Ink(), Small));
}

TEST(GfxCanvas, DrawTextPrefixUnderlinesUnlessNoPrefix) {
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  TRect A(0, 0, 100, 30), B(100, 0, 200, 30);
  // "&&" is a plain ampersand; the underline needs the prefix handling.
  TRect CA = A, CB = B;
  P.Canvas.DrawText(QStringLiteral("&Save"), CA, DT_SINGLELINE | DT_CALCRECT);
  P.Canvas.DrawText(QStringLiteral("&Save"), CB, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  // A single ampersand marks the next letter and takes no width, so "&Save" measures as "Save".
  // With DT_NOPREFIX the ampersand is drawn as a character.
  EXPECT_EQ(CA.Width(), P.Canvas.TextWidth(QStringLiteral("Save")));
  EXPECT_EQ(CB.Width(), P.Canvas.TextWidth(QStringLiteral("&Save")));
  TRect CC(0, 0, 100, 30);
  P.Canvas.DrawText(QStringLiteral("A&&B"), CC, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(CC.Width(), P.Canvas.TextWidth(QStringLiteral("A&B")));

  P.Canvas.DrawText(QStringLiteral("&Save"), A, DT_SINGLELINE);
  P.Canvas.DrawText(QStringLiteral("Save"), B, DT_SINGLELINE);
  P.Canvas.EndPaint();
  // The underlined copy has ink below the other's lowest row, under the S only.
  const TRect InkA = Paper::InkIn(P.Image.copy(0, 0, 100, 30));
  const TRect InkB = Paper::InkIn(P.Image.copy(100, 0, 100, 30));
  EXPECT_GT(InkA.Bottom, InkB.Bottom);
  int UnderlineEnd = 0;
  // Walks the lowest inked row of the prefixed copy and keeps the last inked column. That column
  // must end within the width of "S" plus one pixel.
  for (int X = 0; X < 100; ++X)
    if ((P.Image.pixel(X, InkA.Bottom - 1) & 0xFFFFFF) != 0xFFFFFF) UnderlineEnd = X + 1;
  QFontMetrics FM(P.Canvas.Font()->ToQFont());
  EXPECT_LE(UnderlineEnd, FM.horizontalAdvance(QStringLiteral("S")) + 1);
}

TEST(GfxCanvas, ExpandTabsMovesTextToTabStops) {
  Paper P;
  TRect Plain(0, 0, 400, 20), Tabs(0, 0, 400, 20);
  P.Canvas.DrawText(QStringLiteral("a\tb"), Plain, DT_SINGLELINE | DT_CALCRECT);
  P.Canvas.DrawText(QStringLiteral("a\tb"), Tabs, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
  QFontMetrics FM(P.Canvas.Font()->ToQFont());
  // Tab stops lie every 8 average character widths. "a" is narrower than that, so "b" starts at
  // the first stop.
  EXPECT_EQ(Tabs.Width(), 8 * FM.averageCharWidth() + FM.horizontalAdvance(QStringLiteral("b")));
  EXPECT_LT(Plain.Width(), Tabs.Width());
}

TEST(GfxCanvas, RightToLeftReadingStillDrawsInTheRectangle) {
  Paper P;
  P.Canvas.Brush()->SetStyle(bsClear);
  TRect R(10, 10, 190, 40);
  P.Canvas.DrawText(QStringLiteral("abc def"), R, DT_SINGLELINE | DT_RIGHT | DT_RTLREADING);
  const TRect Ink = P.Ink();
  EXPECT_TRUE(Inside(Ink, R));
  // Right alignment in a rectangle ending at 190 puts the ink past x 180.
  EXPECT_GT(Ink.Right, 180);
}

TEST(GfxCanvas, TextRectWithFormatsMatchesDrawText) {
  Paper P;
  const String Text = QStringLiteral("words to wrap in a narrow box");
  TRect A(0, 0, 70, 0), B(0, 0, 70, 0);
  P.Canvas.TextRect(A, Text, {tfWordBreak, tfCalcRect, tfNoPrefix});
  P.Canvas.DrawText(Text, B, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(A, B);
  EXPECT_EQ(TextFormatFlags({tfBottom, tfRight, tfNoPrefix, tfSingleLine}), DT_BOTTOM | DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE);
  EXPECT_EQ(TextFormatFlags({tfVerticalCenter, tfEndEllipsis}), DT_VCENTER | DT_END_ELLIPSIS);
}

TEST(GfxCanvas, HandedOverPainterKeepsItsClip) {
  QImage Img(50, 50, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter Painter(&Img);
  // QRect takes a width and height, so this clip is Rect(10,10,30,30) in canvas terms.
  Painter.setClipRect(QRect(10, 10, 20, 20));
  {
    // The canvas paints through the given painter and takes over its clip. Its block closes before
    // Painter.end().
    TCanvas C(&Painter);
    EXPECT_EQ(C.ClipRect(), Rect(10, 10, 30, 30));
    // Intersecting (10,10,30,30) with (20,0,50,50) leaves (20,10,30,30).
    C.IntersectClipRect(Rect(20, 0, 50, 50));
    EXPECT_EQ(C.ClipRect(), Rect(20, 10, 30, 30));
    C.Brush()->SetColor(clBlack);
    C.FillRect(Rect(0, 0, 50, 50));
  }
  Painter.end();
  EXPECT_EQ(Paper::InkIn(Img), Rect(20, 10, 30, 30));
}

TEST(GfxCanvas, FocusRectTwiceLeavesNoTrace) {
  Paper P;
  P.Canvas.Brush()->SetColor(clTeal);
  P.Canvas.FillRect(Rect(0, 0, 100, 100));
  // Painting ends so the copy holds the finished teal fill. Each focus rect then gets its own
  // BeginPaint/EndPaint pair.
  P.Canvas.EndPaint();
  const QImage Before = P.Image.copy();
  P.Canvas.BeginPaint(&P.Image);
  P.Canvas.DrawFocusRect(Rect(10, 10, 50, 30));
  P.Canvas.EndPaint();
  EXPECT_NE(P.Image, Before);
  // The border is dotted: (10,10) changes but the next pixel, (11,10), does not.
  EXPECT_NE(P.At(10, 10), clTeal);
  EXPECT_EQ(P.At(11, 10), clTeal);
  P.Canvas.BeginPaint(&P.Image);
  P.Canvas.DrawFocusRect(Rect(10, 10, 50, 30));
  P.Canvas.EndPaint();
  // A second identical focus rect undoes the first, pixel for pixel.
  EXPECT_EQ(P.Image, Before);
}

TEST(GfxCanvas, GradientRunsFromStartToEndColour) {
  Paper P;
  // Across 101 pixels each channel goes from 0 at x 0 to 255 at x 100. At x 50 that is 255 × 50 /
  // 100 = 127.5, which reads back as 127.
  P.Canvas.GradientFill(Rect(0, 0, 101, 10), clBlack, clWhite, gdHorizontal);
  P.Canvas.GradientFill(Rect(0, 20, 10, 71), clRed, clBlue, gdVertical);
  P.Canvas.EndPaint();
  EXPECT_EQ(P.At(0, 5), clBlack);
  EXPECT_EQ(P.At(100, 5), clWhite);
  EXPECT_EQ(P.At(50, 5), RGB(127, 127, 127));
  EXPECT_EQ(P.At(5, 20), clRed);
  EXPECT_EQ(P.At(5, 70), clBlue);
}

TEST(GfxCanvas, PixelsReadAndWrite) {
  Paper P;
  P.Canvas.SetPixels(3, 4, clFuchsia);
  P.Canvas.SetPixels(5, 5, clBtnFace);
  EXPECT_EQ(P.Canvas.Pixels(3, 4), clFuchsia);
  // A system colour is stored as its resolved RGB value.
  EXPECT_EQ(P.Canvas.Pixels(5, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(P.Canvas.Pixels(0, 0), clWhite);
  // Reading outside the image gives clNone.
  EXPECT_EQ(P.Canvas.Pixels(-1, 0), clNone);
  EXPECT_EQ(P.Canvas.Pixels(200, 0), clNone);
}

TEST(GfxCanvas, CopyRectScalesAnotherCanvasPixels) {
  Paper Src(10, 10), Dst(40, 40);
  Src.Canvas.SetPixels(0, 0, clRed);
  Src.Canvas.SetPixels(1, 0, clBlue);
  // The 2 x 1 source is stretched onto 40 x 20, so each source pixel becomes a 20 x 20 block. Rows
  // 20 and below are untouched.
  Dst.Canvas.CopyRect(Rect(0, 0, 40, 20), &Src.Canvas, Rect(0, 0, 2, 1));
  Dst.Canvas.EndPaint();
  EXPECT_EQ(Dst.At(0, 0), clRed);
  EXPECT_EQ(Dst.At(19, 19), clRed);
  EXPECT_EQ(Dst.At(20, 0), clBlue);
  EXPECT_EQ(Dst.At(39, 19), clBlue);
  EXPECT_EQ(Dst.At(0, 20), clWhite);
}

TEST(GfxCanvas, EdgesAndFramesUseTheirColours) {
  Paper P;
  TRect R(10, 10, 30, 30);
  Frame3D(&P.Canvas, R, clRed, clBlue, 2);
  // Frame3D shrinks R by the frame width on every side, from (10,10,30,30) to (12,12,28,28).
  EXPECT_EQ(R, Rect(12, 12, 28, 28));
  TRect E(50, 10, 70, 30);
  DrawEdge(&P.Canvas, E, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  // BF_ADJUST shrinks E by the two pixels the sunken edge takes on each side.
  EXPECT_EQ(E, Rect(52, 12, 68, 28));
  P.Canvas.EndPaint();
  EXPECT_EQ(P.At(10, 15), clRed);
  EXPECT_EQ(P.At(11, 15), clRed);
  EXPECT_EQ(P.At(29, 15), clBlue);
  EXPECT_EQ(P.At(15, 29), clBlue);
  EXPECT_EQ(P.At(12, 15), clWhite);
  // The sunken edge has shadow on its outer left line, dark shadow just inside it, and highlight
  // on the outer right line.
  EXPECT_EQ(P.At(50, 15), ColorToRGB(clBtnShadow));
  EXPECT_EQ(P.At(69, 15), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(P.At(51, 15), ColorToRGB(cl3DDkShadow));
}

TEST(GfxCanvas, DrawingWithoutADeviceFailsClearly) {
  TCanvas C;
  // Measuring text works without a device, but painting needs one and throws EInvalidOperation.
  EXPECT_GT(C.TextWidth(QStringLiteral("abc")), 0);
  EXPECT_THROW(C.FillRect(Rect(0, 0, 5, 5)), EInvalidOperation);
}

}  // namespace
