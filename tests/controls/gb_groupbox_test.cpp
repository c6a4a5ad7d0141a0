// The group box: client area, painting, collapsing, the mouse, automatic
// collapse, settings of all children, dropped files and the automatic hint.
#include "vImprovedComps_GroupBox.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "GraphUtil.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The colours are TColor values with red in the low byte, so FrameRed is pure red, the same order
// that At produces. BarGrey and TextWhite are the colours the tests expect for the bar and for the
// caption text and glyphs.
constexpr TColor BodyColor = 0xF0E0D0;
constexpr TColor FrameRed = 0x0000FF;
constexpr TColor BarGrey = 0x808080;
constexpr TColor TextWhite = 0xFFFFFF;

// Each test gets a 120 x 90 box at (10, 10) on a shown 400 x 300 form, with a test clock
// installed.
class GroupBoxFixture : public ::testing::Test {
protected:
  void SetUp() override {
    InstallTestClock();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Box = NewBox(Form);
    Form->Show();
  }
  void TearDown() override {
    // The mouse position set by a test is cleared, so it does not carry over into the next test.
    ClearTestMouseCursorPos();
    Form->Free();
    RemoveTestClock();
  }
  static TvGroupBox* NewBox(TWinControl* Parent) {
    auto* B = new TvGroupBox(Parent);
    B->SetParent(Parent);
    B->SetBounds(10, 10, 120, 90);
    B->SetColor(BodyColor);
    B->SetFrameColor(FrameRed);
    return B;
  }
  QImage Paint() { return Box->Widget()->grab().toImage(); }
  // At packs a pixel as R | G << 8 | B << 16, so it compares directly with TColor constants. A
  // pure red pixel gives 0x0000FF.
  static TColor At(const QImage& Img, int X, int Y) {
    const QRgb P = Img.pixel(X, Y);
    return TColor(qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16));
  }
  // The bounding box of the pixels of Color inside R.
  static TRect Extent(const QImage& Img, const TRect& R, TColor Color) {
    // Extent starts inverted, so the first hit sets all four sides. Right and Bottom are
    // exclusive, and no hit gives an empty TRect.
    TRect E(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (At(Img, X, Y) == Color) {
          E.Left = std::min(E.Left, X);
          E.Top = std::min(E.Top, Y);
          E.Right = std::max(E.Right, X + 1);
          E.Bottom = std::max(E.Bottom, Y + 1);
        }
    return E.Left == INT_MAX ? TRect() : E;
  }
  static int Count(const QImage& Img, const TRect& R, TColor Color) {
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) N += At(Img, X, Y) == Color;
    return N;
  }
  // Mouse sends the event directly to the box's widget, with the global position mapped from P and
  // the left button down.
  void Mouse(QEvent::Type Type, QPoint P) {
    QMouseEvent E(Type, QPointF(P), Box->Widget()->mapToGlobal(QPointF(P)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(Box->Widget(), &E);
  }
  void Click(QPoint P) {
    Mouse(QEvent::MouseButtonPress, P);
    Mouse(QEvent::MouseButtonRelease, P);
  }
  // The order press, release, double-click, release follows the events a real double click
  // delivers.
  void DoubleClick(QPoint P) {
    Click(P);
    Mouse(QEvent::MouseButtonDblClick, P);
    Mouse(QEvent::MouseButtonRelease, P);
  }

  TForm* Form = nullptr;
  TvGroupBox* Box = nullptr;
};

// ---- client area -------------------------------------------------------------

struct ClientCase {
  // ClientRectTop -1 leaves the top computed, while 5 replaces it (see the cases below). Padding
  // is applied equally on all four sides.
  TCaptionPosition Pos;
  TFrameType Frame;
  int CaptionHeight;
  int ClientRectTop;
  int Padding;
  TRect Want;  // of a 120 x 90 box
};

class ClientArea : public GroupBoxFixture, public ::testing::WithParamInterface<ClientCase> {};

// The frame is 0, 1 or 2 pixels on each side, and a bar of CaptionHeight + 1 is taken from the
// caption side. For cpTop with ft3D and 14: the top is 2 + 15 = 17 and the bottom is 90 - 2 = 88.
// For cpBottom with a single line: 89 - 15 = 74. For cpRight with a double line: 118 - 15 = 103. A
// height of 0 takes no bar. Padding 3 adds 3 on each side: (5, 20, 115, 85).
TEST_P(ClientArea, LeavesRoomForFrameAndBar) {
  const ClientCase& C = GetParam();
  Box->SetCaptionPosition(C.Pos);
  Box->SetFrameType(C.Frame);
  Box->SetCaptionHeight(C.CaptionHeight);
  Box->SetClientRectTop(C.ClientRectTop);
  Box->Padding()->SetBounds(C.Padding, C.Padding, C.Padding, C.Padding);
  TRect R = Box->ClientRect();
  Box->AdjustClientRect(R);
  EXPECT_EQ(R, C.Want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClientArea,
    ::testing::Values(ClientCase{cpTop, ft3D, 14, -1, 0, TRect(2, 17, 118, 88)},
                      ClientCase{cpBottom, ftSingleLine, 14, -1, 0, TRect(1, 1, 119, 74)},
                      ClientCase{cpLeft, ftNone, 14, -1, 0, TRect(15, 0, 120, 90)},
                      ClientCase{cpRight, ftDoubleLine, 14, -1, 0, TRect(2, 2, 103, 88)},
                      ClientCase{cpTop, ftSingleLine, 0, -1, 0, TRect(1, 1, 119, 89)},
                      ClientCase{cpTop, ft3D, 14, 5, 0, TRect(2, 5, 118, 88)},
                      ClientCase{cpTop, ft3D, 14, -1, 3, TRect(5, 20, 115, 85)}));

// A client-aligned child takes exactly the adjusted client area. It follows the bar when the bar
// moves to the left, and it grows by the bar when the height becomes 0.
TEST_F(GroupBoxFixture, AlignedChildrenFillTheClientArea) {
  auto* Child = new TPanel(Form);
  Child->SetParent(Box);
  Child->SetAlign(alClient);
  EXPECT_EQ(Child->BoundsRect(), TRect(2, 17, 118, 88));
  Box->SetCaptionPosition(cpLeft);
  EXPECT_EQ(Child->BoundsRect(), TRect(17, 2, 118, 88));
  Box->SetCaptionHeight(0);
  EXPECT_EQ(Child->BoundsRect(), TRect(2, 2, 118, 88));
}

// ---- painting -------------------------------------------------------------------

struct PaintCase {
  TCaptionPosition Pos;
  TFrameType Frame;
  int CaptionHeight;
};

class Painting : public GroupBoxFixture, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(Painting, BarAndFrameWhereTheGeometrySays) {
  const PaintCase& C = GetParam();
  Box->SetCaptionPosition(C.Pos);
  Box->SetFrameType(C.Frame);
  Box->SetCaptionHeight(C.CaptionHeight);
  const QImage Img = Paint();
  const int W = 120, H = 90, h = C.CaptionHeight;
  const int f = C.Frame == ftNone ? 0 : C.Frame == ftSingleLine ? 1 : 2;
  // The bar is h + 1 pixels thick along its side, inside the frame.
  TRect Bar;
  switch (C.Pos) {
    case cpTop: Bar = TRect(f, f, W - f, f + h + 1); break;
    case cpBottom: Bar = TRect(f, H - f - h - 1, W - f, H - f); break;
    case cpLeft: Bar = TRect(f, f, f + h + 1, H - f); break;
    case cpRight: Bar = TRect(W - f - h - 1, f, W - f, H - f); break;
  }
  const TPoint Mid((f + W - f) / 2, (f + H - f) / 2);
  if (h > 0) {
    // Every pixel of the bar must be grey, so the bar is exactly h + 1 thick and fills the span
    // between the frames.
    EXPECT_EQ(Count(Img, Bar, BarGrey), Bar.Width() * Bar.Height()) << "the whole bar";
    // Just beside the bar on the body's side.
    const bool Horizontal = C.Pos == cpTop || C.Pos == cpBottom;
    // Inner is the first pixel past the bar on the body's side, at the middle of the box. It must
    // already be body colour.
    const TPoint Inner = C.Pos == cpTop      ? TPoint(Mid.X, Bar.Bottom)
                         : C.Pos == cpBottom ? TPoint(Mid.X, Bar.Top - 1)
                         : C.Pos == cpLeft   ? TPoint(Bar.Right, Mid.Y)
                                             : TPoint(Bar.Left - 1, Mid.Y);
    EXPECT_EQ(At(Img, Inner.X, Inner.Y), BodyColor) << (Horizontal ? "row" : "column") << " after the bar";
  }
  EXPECT_EQ(At(Img, Mid.X, Mid.Y), BodyColor);
  switch (C.Frame) {
    // The 3D frame is shadow at the top left, highlight at the top right, and the frame colour at
    // the bottom right. A single line leaves the second pixel free, and a double line is red for
    // two pixels.
    case ft3D:
      EXPECT_EQ(At(Img, 0, 0), ColorToRGB(clBtnShadow));
      EXPECT_EQ(At(Img, W - 1, 0), ColorToRGB(clBtnHighlight));
      EXPECT_EQ(At(Img, W - 1, H - 1), FrameRed);
      break;
    case ftSingleLine:
      EXPECT_EQ(At(Img, 0, 0), FrameRed);
      EXPECT_EQ(At(Img, W - 1, H - 1), FrameRed);
      EXPECT_NE(At(Img, 1, H / 2), FrameRed);
      break;
    case ftDoubleLine:
      EXPECT_EQ(At(Img, 0, H / 2), FrameRed);
      EXPECT_EQ(At(Img, 1, H / 2), FrameRed);
      EXPECT_NE(At(Img, 2, H / 2), FrameRed);
      break;
    case ftNone: EXPECT_EQ(Count(Img, TRect(0, 0, W, H), FrameRed), 0); break;
  }
}

// This builds 4 positions x 4 frames x 2 heights = 32 cases.
std::vector<PaintCase> AllPaintCases() {
  std::vector<PaintCase> Cases;
  for (TCaptionPosition P : {cpTop, cpBottom, cpLeft, cpRight})
    for (TFrameType F : {ft3D, ftSingleLine, ftDoubleLine, ftNone})
      for (int H : {0, 14}) Cases.push_back({P, F, H});
  return Cases;
}

INSTANTIATE_TEST_SUITE_P(PositionFrameHeight, Painting, ::testing::ValuesIn(AllPaintCases()));

class CaptionText : public GroupBoxFixture {
protected:
  // The box is made 160 x 200 with a bold 16-pixel font and a 24-pixel bar, so the caption text is
  // large enough to measure.
  void SetUp() override {
    GroupBoxFixture::SetUp();
    Box->SetBounds(10, 10, 160, 200);
    Box->Font()->SetHeight(-16);
    Box->Font()->SetStyle({fsBold});
    Box->SetCaptionHeight(24);
    Box->SetCaption("Messages");
  }
};

// White pixels inside the 3D frame (2 to 158, 2 to 198) are taken as the caption. On a top bar,
// the text is wider than it is tall, inside rows 2 to 27, and centred on x 80. On a left bar, it
// is turned, inside columns 2 to 27, and centred on y 100. Left alignment on that bar starts near
// the bottom, 198 - 4.
TEST_F(CaptionText, RunsAlongATopBarAndTurnsUpwardsInASideBar) {
  QImage Img = Paint();
  TRect Text = Extent(Img, TRect(2, 2, 158, 198), TextWhite);
  ASSERT_FALSE(Text.IsEmpty());
  EXPECT_GT(Text.Width(), Text.Height());
  EXPECT_GE(Text.Top, 2);
  EXPECT_LE(Text.Bottom, 2 + 25) << "inside the bar";
  EXPECT_NEAR((Text.Left + Text.Right) / 2, 80, 3) << "centred";

  Box->SetCaptionPosition(cpLeft);
  Img = Paint();
  Text = Extent(Img, TRect(2, 2, 158, 198), TextWhite);
  ASSERT_FALSE(Text.IsEmpty());
  EXPECT_GT(Text.Height(), Text.Width()) << "turned";
  EXPECT_GE(Text.Left, 2);
  EXPECT_LE(Text.Right, 2 + 25) << "inside the bar";
  EXPECT_NEAR((Text.Top + Text.Bottom) / 2, 100, 4) << "centred along the bar";

  Box->SetCaptionAlignment(taLeftJustify);
  Img = Paint();
  Text = Extent(Img, TRect(2, 2, 158, 198), TextWhite);
  EXPECT_NEAR(Text.Bottom, 198 - 4, 3) << "left alignment starts at the bottom";
}

TEST_F(CaptionText, WithoutABarTheTextSitsOnTheBodyAndDisabledTakesItsColour) {
  Box->SetCaptionHeight(0);
  // clNone for the caption font colour lets the colour set on CaptionFont be used. Setting it also
  // makes the caption font its own, so CaptionParentFont is false.
  Box->SetCaptionFontColor(clNone);
  Box->CaptionFont()->SetColor(0x00AA00);
  EXPECT_FALSE(Box->CaptionParentFont()) << "the caption font's own change";
  QImage Img = Paint();
  TRect Text = Extent(Img, TRect(2, 2, 158, 198), 0x00AA00);
  ASSERT_FALSE(Text.IsEmpty());
  EXPECT_NEAR((Text.Top + Text.Bottom) / 2, 100, 3) << "vertically centred over the body";
  EXPECT_EQ(Count(Img, TRect(2, 2, 158, 198), BarGrey), 0) << "no bar";

  Box->SetCaptionHeight(24);
  const TColor Disabled = 0x0000AA;
  Box->SetCaptionDisableFontColor(Disabled);
  // A disabled box paints its caption in CaptionDisableFontColor, and not in the caption font
  // colour.
  Box->SetEnabled(false);
  Img = Paint();
  EXPECT_GT(Count(Img, TRect(2, 2, 158, 27), Disabled), 10);
  EXPECT_EQ(Count(Img, TRect(2, 2, 158, 27), 0x00AA00), 0);
}

// The bar of a 120 x 90 box with a 3D frame: (2, 2)-(118, 17); the button
// (103, 2)-(118, 17), centre (110, 9).
TEST_F(GroupBoxFixture, ButtonGlyphsShowTheState) {
  Box->SetMinMaxBtnType(mmbRound);
  // This scans column 110, the button's centre, down from y 4 for the first bar-grey pixel. That
  // shows where the chevron's white ends.
  auto FirstBarPixelDown = [&](const QImage& Img) {
    for (int Y = 4; Y < 16; ++Y)
      if (At(Img, 110, Y) == BarGrey) return Y;
    return -1;
  };
  QImage Img = Paint();
  EXPECT_EQ(At(Img, 106, 5), TextWhite) << "the filled circle";
  const int Up = FirstBarPixelDown(Img);
  // Expanded, the grey starts near y 5. Collapsed, it starts more than a pixel lower, so the
  // chevron has turned.
  EXPECT_NEAR(Up, 5, 1) << "expanded: the chevron points up to cy - 4";
  Box->SetMinimized(true);
  Img = Paint();
  EXPECT_GT(FirstBarPixelDown(Img), Up + 1) << "collapsed: the upper chevron points down to cy";
  Box->SetMinimized(false);
  // The rectangle button fills its upper half when expanded and its lower half when collapsed.
  // Rows 8 and 12 lie on either side of the centre 9.
  Box->SetMinMaxBtnType(mmbRect);
  Img = Paint();
  EXPECT_EQ(At(Img, 110, 8), BarGrey) << "upper part filled";
  EXPECT_EQ(At(Img, 110, 12), TextWhite);
  Box->SetMinimized(true);
  Img = Paint();
  EXPECT_EQ(At(Img, 110, 12), BarGrey) << "lower part filled";
  EXPECT_EQ(At(Img, 110, 7), TextWhite);
}

TEST_F(GroupBoxFixture, SizeGripDotsInTheBodysCorner) {
  Box->SetShowSizeGrip(true);
  const QImage Img = Paint();
  // The grip colour is the frame colour made lighter by 80 on the 240 scale. That is 0xAAAAFF, as
  // the GraphUtil test shows.
  const TColor Grip = ColorAdjustLuma(FrameRed, 80, false);
  ASSERT_NE(Grip, FrameRed);
  // Body (2, 16)-(118, 88): dots of 2 pixels every 3.
  for (TPoint P : {TPoint(115, 85), TPoint(116, 86), TPoint(112, 85), TPoint(109, 85), TPoint(115, 82),
                   TPoint(112, 82), TPoint(115, 79)})
    EXPECT_EQ(At(Img, P.X, P.Y), Grip) << P.X << "," << P.Y;
  // The dots form a staircase from the corner at (115, 85). These three points lie off it and stay
  // body colour.
  for (TPoint P : {TPoint(112, 79), TPoint(109, 82), TPoint(117, 85)})
    EXPECT_EQ(At(Img, P.X, P.Y), BodyColor) << P.X << "," << P.Y;
}

TEST_F(GroupBoxFixture, BackgroundAndButtonPictures) {
  // Picture fills a Size x Size square and sets its bottom-left pixel white. That pixel is the
  // transparency key for button pictures.
  auto Picture = [](TPicture* P, int Size, TColor Color) {
    TBitmap B(Size, Size);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, Size, Size));
    // Button pictures are drawn transparent: the bottom-left pixel is the key.
    B.Canvas()->SetPixels(0, Size - 1, clWhite);
    P->SetBitmap(&B);
  };
  // Body (2, 16)-(118, 88).
  Picture(Box->BackgroundPicture(), 10, 0xFF0000);
  Box->SetBackgroundPictureType(bkpCenter);
  QImage Img = Paint();
  // The body's centre is (60, 52). A centred 10-pixel picture covers it, but not the point (10,
  // 80).
  EXPECT_EQ(At(Img, 60, 52), TColor(0xFF0000));
  EXPECT_EQ(At(Img, 10, 80), BodyColor) << "centred, not stretched";
  Box->SetGradientType(gtVertical);
  Box->SetGradientColorFrom(0x00FF00);
  Box->SetGradientColorTo(0x00FF00);
  Box->SetBackgroundPictureType(bkpTile);
  Img = Paint();
  // When tiled, the picture reaches the body's corners, and the gradient set just before is not
  // visible under it. With bkpNone, the gradient shows.
  EXPECT_EQ(At(Img, 10, 80), TColor(0xFF0000)) << "tiled over the body; no gradient under it";
  EXPECT_EQ(At(Img, 117, 87), TColor(0xFF0000));
  Box->SetBackgroundPictureType(bkpNone);
  Img = Paint();
  EXPECT_EQ(At(Img, 10, 70), TColor(0x00FF00)) << "the gradient";

  // The button (103, 2)-(118, 17): the picture of the state, stretched.
  Picture(Box->MaxBtnPicture(), 4, 0x00AA00);
  Picture(Box->MinBtnPicture(), 4, 0x0000AA);
  Box->SetMinMaxBtnType(mmbPicture);
  Img = Paint();
  // The 4-pixel picture is stretched over the button from (103, 2) to (118, 17). Its key-coloured
  // corner lets the bar show at (104, 15). Collapsing switches to MinBtnPicture.
  EXPECT_EQ(At(Img, 104, 3), TColor(0x00AA00));
  EXPECT_EQ(At(Img, 116, 15), TColor(0x00AA00));
  EXPECT_EQ(At(Img, 104, 15), BarGrey) << "the key colour is left out";
  Box->SetMinimized(true);
  Img = Paint();
  EXPECT_EQ(At(Img, 110, 9), TColor(0x0000AA));
}

// Hue, luminance and saturation run from 0 to 240. Pure red has H 0, L 120 and S 240. Adding 80
// gives L 200, which is 0xAAAAFF. Grey plus 200 is clipped to 240, which is white. Pure blue has H
// 160.
TEST(GraphUtil, LuminanceMovesOnThe240Scale) {
  Word H, L, S;
  ColorRGBToHLS(0x0000FF, H, L, S);
  EXPECT_EQ(H, 0);
  EXPECT_EQ(L, 120);
  EXPECT_EQ(S, 240);
  EXPECT_EQ(ColorAdjustLuma(0x0000FF, 80, false), TColor(0xAAAAFF));
  EXPECT_EQ(ColorAdjustLuma(0x808080, 200, false), TColor(0xFFFFFF)) << "kept within the scale";
  EXPECT_EQ(ColorAdjustLuma(0x00FF00, 0, false), TColor(0x00FF00));
  ColorRGBToHLS(0xFF0000, H, L, S);
  EXPECT_EQ(H, 160);
}

// ---- collapsing ---------------------------------------------------------------------

TEST_F(GroupBoxFixture, CollapseAndRestoreAtRatioOneAndAHalf) {
  Box->CaptionFont()->SetHeight(-12);  // its own font now
  double Reported = 0;
  // M * 10 + D = 32 checks M 3 and D 2 in a single comparison.
  Box->OnChangeScale = [&](int M, int D, bool IsDpiChange, double Ratio) {
    EXPECT_EQ(M * 10 + D, 32);
    EXPECT_FALSE(IsDpiChange);
    Reported = Ratio;
  };
  Box->ChangeScale(3, 2);
  ASSERT_DOUBLE_EQ(Box->ScaleRatio(), 1.5);
  EXPECT_DOUBLE_EQ(Reported, 1.5);
  EXPECT_EQ(Box->CaptionFont()->Height(), -18);
  EXPECT_FALSE(Box->CaptionParentFont());
  Box->SetHeight(200);
  int Changes = 0;
  Box->OnMinimizeChange = [&](TObject*) { ++Changes; };
  Box->SetMinimized(true);
  // OriginSize stores the height unscaled: 200 / 1.5 = 133. The collapsed height uses the scaled
  // bar: 14 x 1.5 = 21, plus 1, plus 2 for each side of the 3D frame.
  EXPECT_EQ(Box->OriginSize(), 133);
  EXPECT_EQ(Box->Height(), 21 + 1 + 2 + 2) << "the scaled bar and the 3D frame";
  EXPECT_EQ(Changes, 1);
  // Collapsing an already collapsed box does not raise OnMinimizeChange again.
  Box->SetMinimized(true);
  EXPECT_EQ(Changes, 1);
  Box->SetMinimized(false);
  EXPECT_EQ(Box->Height(), 200) << "133 x 1.5 = 199.5 rounds to 200";
  EXPECT_EQ(Changes, 2);
}

// Collapsing to 19 pixels (2 + 15 + 2) hides the children below that height, including a
// bottom-aligned one, and keeps a child inside the bar visible. Restoring shows each child again
// as it was before, so a hidden child stays hidden.
TEST_F(GroupBoxFixture, CollapseHidesChildrenAndRestoreGivesBackTheirVisibility) {
  auto Add = [&](TRect R, TAlign Al, bool Visible) {
    auto* P = new TPanel(Form);
    P->SetParent(Box);
    P->SetBoundsRect(R);
    P->SetAlign(Al);
    P->SetVisible(Visible);
    return P;
  };
  TPanel* Shown = Add(TRect(5, 30, 50, 60), alNone, true);
  TPanel* Hidden = Add(TRect(5, 60, 50, 80), alNone, false);
  TPanel* Top = Add(TRect(0, 0, 10, 10), alBottom, true);
  TPanel* InBar = Add(TRect(90, 2, 100, 12), alNone, true);
  Box->SetMinimized(true);
  EXPECT_EQ(Box->Height(), 19);
  EXPECT_FALSE(Shown->Visible());
  EXPECT_FALSE(Top->Visible());
  EXPECT_TRUE(InBar->Visible()) << "within the collapsed height";
  Box->SetMinimized(false);
  EXPECT_EQ(Box->Height(), 90);
  EXPECT_TRUE(Shown->Visible());
  EXPECT_FALSE(Hidden->Visible());
  EXPECT_TRUE(Top->Visible());
  EXPECT_TRUE(InBar->Visible());
}

// When OriginSize is too small (10 here), restoring takes the lowest child's bottom, 60, plus 8,
// giving 68. If that child ends above the bar + 16, the height becomes 14 + 16 + 8 = 38.
TEST_F(GroupBoxFixture, RestoreWithoutASizeTakesTheLowestChild) {
  auto* P = new TPanel(Form);
  P->SetParent(Box);
  P->SetBounds(5, 20, 30, 40);  // bottom 60
  Box->SetMinimized(true);
  Box->SetOriginSize(10);  // below the bar + 4
  Box->SetMinimized(false);
  EXPECT_EQ(Box->Height(), 68);
  Box->SetMinimized(true);
  P->SetTop(0);
  P->SetHeight(5);  // lowest child above bar + 16
  Box->SetOriginSize(0);
  Box->SetMinimized(false);
  EXPECT_EQ(Box->Height(), 14 + 16 + 8);
}

// With a side caption, collapsing shrinks the width to 19, and OriginSize remembers the width of
// 120. With neither a bar nor a frame, a top caption collapses to a height of 1.
TEST_F(GroupBoxFixture, SideCaptionsAndSideAlignmentCollapseTheWidth) {
  Box->SetCaptionPosition(cpLeft);
  Box->SetMinimized(true);
  EXPECT_EQ(Box->Width(), 19);
  EXPECT_EQ(Box->Height(), 90);
  EXPECT_EQ(Box->OriginSize(), 120);
  Box->SetMinimized(false);
  EXPECT_EQ(Box->Width(), 120);

  Box->SetCaptionPosition(cpTop);
  Box->SetCaptionHeight(0);
  Box->SetFrameType(ftNone);
  Box->SetMinimized(true);
  EXPECT_EQ(Box->Height(), 1) << "no bar and no frame";
}

// A box aligned to the bottom or the right, beside a sibling aligned to the
// same side nearer the edge (a status line), collapses and comes back on its
// own side of that sibling.
TEST_F(GroupBoxFixture, ABoxAlignedToTheBottomOrRightStaysBeforeItsSiblingNearerTheEdge) {
  const struct {
    TAlign Align;
    int Size;
  } Cases[] = {{alBottom, 88}, {alRight, 100}};
  for (const auto& C : Cases) {
    auto* Status = NewBox(Form);
    Status->SetAlign(C.Align);
    Status->SetBounds(0, 0, 20, 20);
    auto* Msg = NewBox(Form);
    Msg->SetAlign(C.Align);
    if (C.Align == alBottom)
      Msg->SetBounds(0, Status->Top() - C.Size, 400, C.Size);
    else
      Msg->SetBounds(Status->Left() - C.Size, 0, C.Size, 300);
    // Near is the message box's edge towards the form's side, and Far is the status box's inner
    // edge. The two must meet after each collapse and restore, while the status box stays on the
    // form's edge.
    auto Near = [&C](TControl* X) { return C.Align == alBottom ? X->Top() + X->Height() : X->Left() + X->Width(); };
    auto Far = [&C](TControl* X) { return C.Align == alBottom ? X->Top() : X->Left(); };
    ASSERT_EQ(Near(Msg), Far(Status)) << C.Align;
    for (bool Minimized : {true, false, true, false}) {
      Msg->SetMinimized(Minimized);
      EXPECT_EQ(Near(Msg), Far(Status)) << C.Align << (Minimized ? " collapsed" : " restored");
      EXPECT_EQ(Near(Status), C.Align == alBottom ? Form->ClientHeight() : Form->ClientWidth()) << C.Align;
    }
    EXPECT_EQ(C.Align == alBottom ? Msg->Height() : Msg->Width(), C.Size);
    Msg->Free();
    Status->Free();
  }
}

// A client-aligned box refuses SetMinimized(true). Its height stays and no change event fires.
TEST_F(GroupBoxFixture, AClientAlignedBoxNeverCollapses) {
  Box->SetAlign(alClient);
  const int H = Box->Height();
  int Changes = 0;
  Box->OnMinimizeChange = [&](TObject*) { ++Changes; };
  Box->SetMinimized(true);
  EXPECT_FALSE(Box->Minimized());
  EXPECT_EQ(Box->Height(), H);
  EXPECT_EQ(Changes, 0);
}

// A double click toggles only inside the caption strip, and only once a min/max button exists. y
// 40 is below a strip that ends at 17.
TEST_F(GroupBoxFixture, ADoubleClickOnTheStripTogglesOnlyWithAButton) {
  DoubleClick(QPoint(30, 5));
  EXPECT_FALSE(Box->Minimized()) << "no button";
  Box->SetMinMaxBtnType(mmbRect);
  DoubleClick(QPoint(30, 40));
  EXPECT_FALSE(Box->Minimized()) << "below the strip";
  DoubleClick(QPoint(30, 5));
  EXPECT_TRUE(Box->Minimized());
  DoubleClick(QPoint(30, 5));
  EXPECT_FALSE(Box->Minimized());
}

TEST_F(GroupBoxFixture, APressOnTheButtonToggles) {
  // A bar of 20 would give a square of 21, which shrinks to 15. The press near its corner at (99,
  // 3) falls outside the shrunk square, and (110, 12) falls inside it.
  Box->SetCaptionHeight(20);  // a button of 21 shrinks to 15
  Box->SetMinMaxBtnType(mmbRound);
  Paint();
  Click(QPoint(60, 8));
  EXPECT_FALSE(Box->Minimized()) << "a single press beside the button";
  Click(QPoint(116 - 21 + 4, 3));
  EXPECT_FALSE(Box->Minimized()) << "the shrunk part of the square";
  Click(QPoint(110, 12));
  EXPECT_TRUE(Box->Minimized());
  Paint();
  Click(QPoint(110, 12));
  EXPECT_FALSE(Box->Minimized());
}

// The clock is at 1000 when the first wait starts. At 1500 exactly 500 ms have passed, which is
// not more than 500, so nothing happens. Over the box at 1600, the wait is reset. Away again at
// 1610, a new wait starts. At 2010 only 400 ms have passed. At 2111, 501 ms have passed and the
// box collapses. Then, with the mouse over the strip, 301 ms (more than 300) expands it.
TEST_F(GroupBoxFixture, CheckAutoMinimizeWaitsForTheMouseToStayAwayOrOver) {
  const TPoint Away(1000, 1000);
  const TPoint Over = Box->ClientToScreen(TPoint(20, 20));
  AdvanceTestClock(1000);
  Box->CheckAutoMinimize();  // both times 0: off
  Box->SetAutoMinimizeTime(500);
  Box->SetAutoMaximizeTime(300);
  SetTestMouseCursorPos(Away);
  Box->CheckAutoMinimize();  // the wait starts
  AdvanceTestClock(500);
  Box->CheckAutoMinimize();
  EXPECT_FALSE(Box->Minimized()) << "exactly the time is not more";
  SetTestMouseCursorPos(Over);
  AdvanceTestClock(100);
  Box->CheckAutoMinimize();  // back over: the wait is reset
  SetTestMouseCursorPos(Away);
  AdvanceTestClock(10);
  Box->CheckAutoMinimize();
  AdvanceTestClock(400);
  Box->CheckAutoMinimize();
  EXPECT_FALSE(Box->Minimized());
  AdvanceTestClock(101);
  Box->CheckAutoMinimize();
  EXPECT_TRUE(Box->Minimized());

  SetTestMouseCursorPos(Box->ClientToScreen(TPoint(20, 5)));
  Box->CheckAutoMinimize();
  AdvanceTestClock(301);
  Box->CheckAutoMinimize();
  EXPECT_FALSE(Box->Minimized()) << "expanded after the mouse stayed over it";
}

TEST_F(GroupBoxFixture, BoxesOnATabSheetTakeTheTabColourWhenConfigured) {
  auto* Pages = new TPageControl(Form);
  Pages->SetParent(Form);
  auto* Sheet = new TTabSheet(Form);
  Sheet->SetPageControl(Pages);
  TvGroupBox* Outer = NewBox(Sheet);
  TvGroupBox* Inner = NewBox(Outer);
  // Load runs the loading sequence by hand, so the configuration is read at Loaded. The checks
  // after Cfg is restored see what was applied at that moment.
  auto Load = [](TvGroupBox* B) {
    B->SetLoading();
    B->Loaded();
  };
  TvGroupBoxCfg& Cfg = VelmCompConfig().vGroupBoxCfg;
  const TvGroupBoxCfg Saved = Cfg;
  Cfg.DefaultBkColor = 0x334455;
  Load(Inner);
  EXPECT_FALSE(Inner->UseTabColor()) << "only when the configuration asks";
  Cfg.UseSimpleTabColor = true;
  Load(Inner);
  Load(Box);
  Cfg = Saved;
  // Inner is not directly on the sheet but inside Outer, which is on it, and it still takes
  // DefaultBkColor. Outer was never loaded and keeps the colour set by NewBox.
  EXPECT_TRUE(Inner->UseTabColor()) << "through the box it sits in";
  EXPECT_EQ(Inner->Color(), TColor(0x334455));
  EXPECT_FALSE(Box->UseTabColor()) << "a box on the form itself";
  EXPECT_EQ(Outer->Color(), BodyColor) << "not loaded";
}

// ---- children ------------------------------------------------------------------------

TEST_F(GroupBoxFixture, SetAllChildrenSkipsTheExcludedTagWithItsChildren) {
  auto* Excluded = new TPanel(Form);
  Excluded->SetParent(Box);
  Excluded->SetTag(5);
  auto* UnderExcluded = new TEdit(Form);
  UnderExcluded->SetParent(Excluded);
  auto* Inner = new TPanel(Form);
  Inner->SetParent(Box);
  auto* Deep = new TEdit(Form);
  Deep->SetParent(Inner);
  // Tag 5 excludes the panel together with everything under it. Passing -1 excludes nothing, so
  // the colour also reaches the edit under the excluded panel.
  Box->SetAllChildren(chvSetEnability, Variant(false), nullptr, 5);
  EXPECT_TRUE(Excluded->Enabled());
  EXPECT_TRUE(UnderExcluded->Enabled());
  EXPECT_FALSE(Inner->Enabled());
  EXPECT_FALSE(Deep->Enabled());
  Box->SetAllChildren(chvSetColor, Variant(0x123456), nullptr, -1);
  EXPECT_EQ(Deep->Color(), TColor(0x123456));
  EXPECT_EQ(UnderExcluded->Color(), TColor(0x123456));
  Box->SetAllChildren(chvSetVisibility, Variant(false), nullptr, 5);
  EXPECT_FALSE(Deep->Visible());
  EXPECT_TRUE(Excluded->Visible());
  // chvSetDataSource leaves visibility as it was.
  Box->SetAllChildren(chvSetDataSource, Variant(true), nullptr, -1);
  EXPECT_FALSE(Deep->Visible()) << "data sources change nothing";
}

TEST_F(GroupBoxFixture, DisablingTheBoxDisablesEveryDescendant) {
  auto* Inner = new TPanel(Form);
  Inner->SetParent(Box);
  auto* Deep = new TEdit(Form);
  Deep->SetParent(Inner);
  Box->SetEnabled(false);
  EXPECT_FALSE(Inner->Enabled());
  EXPECT_FALSE(Deep->Enabled());
  Box->SetEnabled(true);
  EXPECT_TRUE(Deep->Enabled());
  // With AutoEnableChildren off, disabling the box leaves its descendants enabled.
  Box->SetAutoEnableChildren(false);
  Box->SetEnabled(false);
  EXPECT_TRUE(Deep->Enabled());
}

// File drops are accepted only while EnableDropFile is set and the box is enabled. One drop of two
// files raises OnDropFiles once, at the drop point. Names are indexed from 0, and index 2, past
// the end, gives an empty string. DropControl is the list, because (30, 40) lies inside its
// rectangle from (10, 20) to (90, 70).
TEST_F(GroupBoxFixture, DroppedFilesAreReportedOnceWithTheControlUnderThem) {
  auto* List = new TListBox(Form);
  List->SetParent(Box);
  List->SetBounds(10, 20, 80, 50);
  EXPECT_FALSE(Box->Widget()->acceptDrops());
  Box->SetEnableDropFile(true);
  EXPECT_TRUE(Box->Widget()->acceptDrops());
  int Calls = 0;
  TPoint Got;
  Box->OnDropFiles = [&](TObject* Sender, int X, int Y) {
    EXPECT_EQ(Sender, Box);
    ++Calls;
    Got = TPoint(X, Y);
  };
  QMimeData Data;
  Data.setUrls({QUrl::fromLocalFile("/tmp/one.dpr"), QUrl::fromLocalFile("/tmp/two.dpk")});
  QDragEnterEvent Enter(QPoint(30, 40), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box->Widget(), &Enter);
  QDropEvent Drop(QPointF(30, 40), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box->Widget(), &Drop);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Got, TPoint(30, 40));
  EXPECT_EQ(Box->DropFilesCount(), 2);
  EXPECT_EQ(Box->GetDropFileNames(1), "/tmp/two.dpk");
  EXPECT_EQ(Box->GetDropFileNames(2), "");
  TStringList Names;
  Box->GetDropFileNames(&Names);
  EXPECT_EQ(Names.Count(), 2);
  EXPECT_EQ(Names.Strings(0), "/tmp/one.dpr");
  EXPECT_EQ(Box->DropPoint(), TPoint(30, 40));
  EXPECT_EQ(Box->DropControl(), List);

  // Only while enabled.
  Box->SetEnabled(false);
  EXPECT_FALSE(Box->Widget()->acceptDrops());
  Box->SetEnabled(true);
  EXPECT_TRUE(Box->Widget()->acceptDrops());
}

// With AutoHint on, entering a control with an action sets the application hint to the long part
// of the action's hint, after the "|". The box shows the same text as its caption. With AutoHint
// off, the caption stays "Info".
TEST_F(GroupBoxFixture, AutoHintShowsTheHintOfTheActionUnderTheMouse) {
  Application->SetHint(String());
  auto* Act = new TAction(Form);
  Act->SetHint("Open|Opens the selected project");
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(200, 10, 80, 25);
  Button->SetAction(Act);
  Screen->SetActiveForm(Form);
  Box->SetCaption("Info");
  auto Hover = [&](TControl* C) {
    QEvent Enter(QEvent::Enter);
    QApplication::sendEvent(C->Widget(), &Enter);
  };
  Hover(Button);
  EXPECT_EQ(Box->Caption(), "Info") << "AutoHint is off";
  Box->SetAutoHint(true);
  Application->SetHint(String());
  Hover(Button);
  EXPECT_EQ(Application->Hint(), "Opens the selected project");
  EXPECT_EQ(Box->Caption(), "Opens the selected project");
  Application->SetHint(String());
}

}  // namespace
