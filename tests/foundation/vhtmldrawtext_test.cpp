// DrawHTMLText: markup drawn onto any canvas, measured, placed and hit-tested.
#include "vHTMLDrawText.h"

#include "SysUtils.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A white 300 x 120 sheet with a canvas whose font is 8-point DejaVu Sans, black.
struct Sheet {
  // Format_RGB32 carries no alpha, so the helpers below compare only the low 24 bits of each
  // pixel.
  QImage Image{300, 120, QImage::Format_RGB32};
  TCanvas Canvas;
  Sheet() {
    Image.fill(Qt::white);
    // The canvas paints into Image until Done ends the painting, so the tests read pixels only
    // after calling Done.
    Canvas.BeginPaint(&Image);
    Canvas.Font()->SetName(QStringLiteral("DejaVu Sans"));
    Canvas.Font()->SetSize(8);
    Canvas.Font()->SetColor(clBlack);
    Canvas.Brush()->SetColor(clWhite);
    // With a clear brush, text gets no filled ground, so any non-white pixel is glyph ink or a
    // colour that a tag drew.
    Canvas.Brush()->SetStyle(bsClear);
  }
  const QImage& Done() {
    Canvas.EndPaint();
    return Image;
  }
  // Rows and columns holding anything but white, inside R.
  static TRect Ink(const QImage& Img, const TRect& R = TRect(0, 0, 300, 120)) {
    // Starts inverted (left and top at INT_MAX, right and bottom at -1) so that the first ink
    // pixel sets all four edges; a sheet with no ink gets this inverted rectangle back.
    TRect B(INT_MAX, INT_MAX, -1, -1);
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if ((Img.pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) {
          B.Left = std::min(B.Left, X);
          B.Top = std::min(B.Top, Y);
          // Right and Bottom end one past the last ink column and row, so Right - Left is the
          // ink's width.
          B.Right = std::max(B.Right, X + 1);
          B.Bottom = std::max(B.Bottom, Y + 1);
        }
    return B;
  }
  // The darkest pixel (text edges are blended towards the white ground).
  static QRgb Darkest(const QImage& Img) {
    // White has qGray 255, so only a darker pixel replaces it; an all-white image returns white.
    QRgb D = 0xFFFFFF;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X)
        if (qGray(Img.pixel(X, Y)) < qGray(D)) D = Img.pixel(X, Y) & 0xFFFFFF;
    return D;
  }
  static int Count(const QImage& Img, TColor Color) {
    // An exact RGB match, so anti-aliased edges blended towards white are not counted.
    const QRgb Want = ColorToQColor(Color).rgb() & 0xFFFFFF;
    int N = 0;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X)
        if ((Img.pixel(X, Y) & 0xFFFFFF) == Want) ++N;
    return N;
  }
};

// The defaults give a plain draw: layout 0, no wrap, mode 0, no anchor list, no hot anchor (-1),
// no inner margin, enabled; the fixed 30 is the tab grid that the tab test counts its first stop
// from.
int Draw(Sheet& S, const String& Text, TRect& R, bool CalcOnly = false, Byte Layout = 0, bool WordWrap = false,
         Byte Mode = 0, TAnchorList* Anchors = nullptr, int Hot = -1, int Inner = 0, bool Enabled = true) {
  return DrawHTMLText(nullptr, &S.Canvas, Text, R, CalcOnly, Enabled, WordWrap, false, 0, Layout, Inner, 30, Mode,
                      clNone, Anchors, Hot);
}

TEST(DrawHtmlText, MeasuresTheWidestLineAndTheHeight) {
  Sheet S;
  // H is one line's height; every expected bottom below is a multiple of it.
  const int H = S.Canvas.TextHeight(QStringLiteral("Ag"));
  const int WLong = S.Canvas.TextWidth(QStringLiteral("a longer line"));
  struct Case {
    const char* Text;
    int Inner;
    bool Wrap;
    int Right;  // from the rectangle's left; -1: unchanged
    int Bottom;
  } Cases[] = {
      {"short<BR>a longer line", 0, false, WLong + 2, 2 * H},
      {"short<BR>a longer line", 4, false, 4 + WLong + 2 + 4, 4 + 2 * H + 4},
      {"one<BR><BR>three", 0, false, S.Canvas.TextWidth(QStringLiteral("three")) + 2, 3 * H},
      {"trailing<BR>", 0, false, S.Canvas.TextWidth(QStringLiteral("trailing")) + 2, H},
      {"<NOWORDWRAP>a longer line", 0, true, WLong + 2, H},
      // Wrapped at the rectangle's edge: the right edge stays.
      {"a longer line a longer line a longer line", 0, true, -1, 3 * H},
  };
  // An empty line between two breaks counts as a line, a trailing break adds none, and
  // <NOWORDWRAP> keeps a single line even with wrapping on.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Ten pixels wider than the longest line, so the unwrapped cases fit; 100 pixels high is room
    // for three lines.
    TRect R(20, 10, 20 + WLong + 10, 110);
    const TRect Was = R;
    // CalcOnly is true, so the call only rewrites R to the text's extent and returns 0 because
    // everything fits.
    EXPECT_EQ(DrawHTMLText(nullptr, &S.Canvas, QString::fromLatin1(C.Text), R, true, true, C.Wrap, false, 0, 0, C.Inner,
                           30, 0, clNone, nullptr, -1),
              0);
    EXPECT_EQ(R.Left, Was.Left + C.Inner);
    EXPECT_EQ(R.Top, Was.Top + C.Inner);
    // Without wrapping the width is the widest line plus 2, plus Inner on each side: with Inner 4
    // that is 4 + WLong + 2 + 4. A wrapped case keeps the old right edge, less Inner.
    EXPECT_EQ(R.Right - Was.Left, C.Right < 0 ? Was.Right - C.Inner - Was.Left : C.Right);
    EXPECT_EQ(R.Bottom - Was.Top, C.Bottom);
  }
  // (25, 15) lies inside the measured text area, so white there shows that measuring left no ink.
  EXPECT_TRUE(S.Done().pixel(25, 15) == qRgb(255, 255, 255)) << "measuring draws nothing";
}

TEST(DrawHtmlText, LayoutPlacesTheTextVerticallyAndReportsWhatDoesNotFit) {
  const String Text = QStringLiteral("Total");
  int Tops[3];
  // Layouts 0, 1 and 2 each get a fresh sheet; the top of the ink tells where each one placed the
  // line.
  for (Byte Layout = 0; Layout < 3; ++Layout) {
    Sheet S;
    TRect R(10, 10, 200, 50);  // 40 pixels high
    EXPECT_EQ(Draw(S, Text, R, false, Layout), 0);
    Tops[Layout] = Sheet::Ink(S.Done()).Top;
  }
  Sheet S;
  TRect M(10, 10, 200, 50);
  Draw(S, Text, M, true);
  // Free is the 40 pixels less the measured height. If the text were 13 high, Free would be 27:
  // the bottom layout then sits 27 below the top one and the centre layout 13 below it, by integer
  // halving.
  const int Free = 40 - M.Height();
  EXPECT_EQ(Tops[2] - Tops[0], Free);
  EXPECT_EQ(Tops[1] - Tops[0], Free / 2);

  // Lower than the text: 1, and the text is drawn all the same.
  Sheet Low;
  // Four pixels is lower than an 8-point line, so the call returns 1.
  TRect R(10, 10, 200, 14);
  EXPECT_EQ(Draw(Low, Text, R), 1);
  TRect Narrow(10, 10, 20, 50);
  // Ten pixels is narrower than "Total", which also returns 1. Ink right of x = 20 shows that the
  // text is not clipped to the rectangle.
  EXPECT_EQ(Draw(Low, Text, Narrow), 1);
  EXPECT_GT(Sheet::Ink(Low.Done()).Right, 20);
}

TEST(DrawHtmlText, TagsStyleTheTextAndModeFourShowsThem) {
  Sheet S;
  const int Plain = S.Canvas.TextWidth(QStringLiteral("ab"));
  // Shown is the width of the tag's own letters, which mode 4 draws as text.
  const int Shown = S.Canvas.TextWidth(QStringLiteral("a<B>b"));
  TRect R(0, 0, 300, 100);
  Draw(S, QStringLiteral("a<B>b"), R, true);
  // The default mode draws no tag: the width is "a" in the plain font plus "b" in bold, plus 2.
  EXPECT_EQ(R.Right, S.Canvas.TextWidth(QStringLiteral("a")) + [&] {
    // F keeps the canvas font so the lambda can put it back after measuring in bold, and later
    // measurements stay in the plain font.
    TFont F;
    F.Assign(S.Canvas.Font());
    S.Canvas.Font()->SetStyle(TFontStyles{fsBold});
    const int W = S.Canvas.TextWidth(QStringLiteral("b"));
    S.Canvas.Font()->Assign(&F);
    return W;
  }() + 2);
  R = TRect(0, 0, 300, 100);
  Draw(S, QStringLiteral("a<B>b"), R, true, 0, false, 4);
  EXPECT_EQ(R.Right, Shown + 2);
  EXPECT_NE(Shown, Plain);

  // Tab stops count from the rectangle's left.
  R = TRect(7, 0, 300, 100);
  Draw(S, QStringLiteral("a<TAB>b"), R, true);
  // "a" ends before the stop 30 pixels from the rectangle's left of 7, so the width is 30 plus "b"
  // plus 2.
  EXPECT_EQ(R.Right - R.Left, 30 + S.Canvas.TextWidth(QStringLiteral("b")) + 2 - 0) << "a, then the stop at 30";
}

TEST(DrawHtmlText, ColoursAndBackgroundAreDrawnAndTheCanvasIsPutBack) {
  Sheet S;
  TRect R(10, 10, 290, 60);
  Draw(S, QStringLiteral("<BGCOLOR=#00FF00>green ground</BGCOLOR> <COLOR=#FF0000><B>RED</B></COLOR> black"), R);
  // The markup changed brush, colour and bold while drawing; all three are back as Sheet set them.
  EXPECT_EQ(S.Canvas.Brush()->Style(), bsClear);
  EXPECT_EQ(S.Canvas.Font()->Color(), clBlack);
  EXPECT_FALSE(S.Canvas.Font()->Style().Contains(fsBold));
  const QImage& Img = S.Done();
  // More than 100 lime pixels shows the background covers an area, not just the glyph edges.
  EXPECT_GT(Sheet::Count(Img, clLime), 100) << "the ground";
  EXPECT_GT(Sheet::Count(Img, clRed), 5) << "red text";

  // A bad "#" colour raises; the canvas is put back all the same.
  Sheet Bad;
  TRect B(10, 10, 290, 60);
  // "#zz" is not hex, so the colour conversion throws after <B> has already set bold.
  EXPECT_THROW(Draw(Bad, QStringLiteral("<B>x<COLOR=#zz>y"), B), EConvertError);
  EXPECT_FALSE(Bad.Canvas.Font()->Style().Contains(fsBold));
  EXPECT_EQ(Bad.Canvas.Font()->Color(), clBlack);
}

TEST(DrawHtmlText, AnchorsAreCollectedInCanvasCoordinates) {
  const String Text = QStringLiteral("See <A NAME=Del>Delete</A> or <a href=http://x.org>site</a>");
  Sheet S;
  TAnchorList Anchors;
  // A stale entry goes in first; the size check of 2 below shows the list is cleared before
  // anchors are collected.
  Anchors.push_back(std::make_unique<TAnchorInfo>());  // emptied first
  TRect R(40, 30, 290, 100);
  // Hot index 1 marks the second anchor, which is drawn in clHotLight instead of clHighlight.
  Draw(S, Text, R, false, 0, false, 0, &Anchors, 1);
  ASSERT_EQ(Anchors.size(), 2u);
  EXPECT_EQ(Anchors[0]->LinkType, QStringLiteral("NAME"));
  EXPECT_EQ(Anchors[0]->LinkName, QStringLiteral("Del"));
  // The lower-case "href" tag comes back upper-cased as the link type.
  EXPECT_EQ(Anchors[1]->LinkType, QStringLiteral("HREF"));
  const int See = S.Canvas.TextWidth(QStringLiteral("See "));
  // Canvas coordinates: the rectangle's left 40, plus 1, plus the width of "See "; the top is the
  // rectangle's top, 30.
  EXPECT_EQ(Anchors[0]->Rect.Left, 40 + 1 + See);
  EXPECT_EQ(Anchors[0]->Rect.Top, 30);
  EXPECT_EQ(Anchors[0]->Rect.Right - Anchors[0]->Rect.Left, S.Canvas.TextWidth(QStringLiteral("Delete")));
  const QImage& Img = S.Done();
  const TRect Del = Anchors[0]->Rect, Site = Anchors[1]->Rect;
  // Img.copy cuts out one anchor's rectangle, so the count covers that anchor alone.
  EXPECT_GT(Sheet::Count(Img.copy(Del.Left, Del.Top, Del.Width(), Del.Height()), clHighlight), 5);
  EXPECT_GT(Sheet::Count(Img.copy(Site.Left, Site.Top, Site.Width(), Site.Height()), clHotLight), 5) << "hot";

  // Without a list the anchors still look like links; mode 2 keeps the text's look.
  for (Byte Mode : {Byte(0), Byte(2)}) {
    Sheet T;
    TRect Q(40, 30, 290, 100);
    Draw(T, Text, Q, false, 0, false, Mode);
    // Mode 0 highlights anchors even without a list; mode 2 draws them in the ordinary text
    // colour.
    EXPECT_EQ(Sheet::Count(T.Done(), clHighlight) > 5, Mode == 0) << int(Mode);
  }
}

TEST(DrawHtmlText, WrapsAtTheRectanglesEdgeAndDrawsTheDisabledLook) {
  Sheet S;
  const int W = S.Canvas.TextWidth(QStringLiteral("alpha beta"));
  // Six pixels wider than "alpha beta", so the anchor's words must go onto later lines.
  TRect R(10, 10, 10 + W + 6, 110);
  TAnchorList Anchors;
  Draw(S, QStringLiteral("alpha beta <A NAME=g>gamma delta</A>"), R, false, 0, true, 0, &Anchors);
  // The anchor wraps: one piece per visual line.
  ASSERT_EQ(Anchors.size(), 2u);
  // Both pieces carry the same link name, and the second lies lower.
  EXPECT_EQ(Anchors[0]->LinkName, Anchors[1]->LinkName);
  EXPECT_GT(Anchors[1]->Rect.Top, Anchors[0]->Rect.Top);
  EXPECT_LE(Sheet::Ink(S.Done()).Right, 10 + W + 6);

  Sheet D;
  TRect Q(10, 10, 290, 60);
  // The last argument, Enabled, is false.
  Draw(D, QStringLiteral("<COLOR=#FF0000>off</COLOR>"), Q, false, 0, false, 0, nullptr, -1, 0, false);
  const QImage& Img = D.Done();
  EXPECT_EQ(Sheet::Count(Img, clRed), 0) << "colour tags do not act";
  // Grey text: its darkest pixel comes near the shadow colour (small type is blended).
  const QRgb Dark = Sheet::Darkest(Img), Shadow = ColorToQColor(clBtnShadow).rgb();
  // Equal red and blue means grey, not the red the tag asked for.
  EXPECT_EQ(qRed(Dark), qBlue(Dark));
  EXPECT_NEAR(qGray(Dark), qGray(Shadow), 8);
}

}  // namespace
