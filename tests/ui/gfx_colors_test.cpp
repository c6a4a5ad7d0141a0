// Colours and their text forms, fonts, pens and brushes.
#include "Graphics.h"

#include <QBrush>
#include <QPen>
#include <gtest/gtest.h>

namespace {

TEST(GfxColors, TextFormsRoundTrip) {
  // Named colours print as their names; any other value prints as "$" and eight hex digits. A set
  // high byte, as in 0xFF0000FE, therefore survives the round trip.
  struct Case { TColor Color; const char* Text; } Cases[] = {
      {clRed, "clRed"}, {clBlack, "clBlack"}, {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"},
      {clCream, "clCream"}, {clMedGray, "clMedGray"}, {clBtnFace, "clBtnFace"}, {clInfoBk, "clInfoBk"},
      {clHighlightText, "clHighlightText"}, {clNone, "clNone"}, {clDefault, "clDefault"},
      {0x123456, "$00123456"}, {0x00ABCDEF, "$00ABCDEF"}, {TColor(0xFF0000FEu), "$FF0000FE"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ColorToString(C.Color), QString::fromLatin1(C.Text));
    EXPECT_EQ(StringToColor(QString::fromLatin1(C.Text)), C.Color) << C.Text;
  }
}

TEST(GfxColors, StringToColorReadsNamesAndNumbers) {
  struct Case { const char* Text; TColor Color; } Cases[] = {
      {"CLRED", clRed}, {"clwindowtext", clWindowText}, {"255", 0xFF}, {"$FF", 0xFF},
      {"  $00FF00 ", 0x00FF00}, {"-16777201", clBtnFace}, {"0x10", 16},
  };
  for (const Case& C : Cases) EXPECT_EQ(StringToColor(QString::fromLatin1(C.Text)), C.Color) << C.Text;
  // Each bad text must throw EConvertError whose message names the input. "Red" lacks the cl
  // prefix, "$1FFFFFFFF" needs more than 32 bits, and "12abc" has trailing letters.
  for (const char* Bad : {"Red", "", "$", "$1FFFFFFFF", "12abc"}) {
    try {
      StringToColor(QString::fromLatin1(Bad));
      ADD_FAILURE() << Bad;
    } catch (const EConvertError& E) {
      EXPECT_TRUE(E.Message().contains(QString::fromLatin1(Bad))) << E.Message().toStdString();
    }
  }
}

TEST(GfxColors, SystemColoursResolveThroughThePalette) {
  // The test pairs index 15 with clBtnFace. Its value is saved so the palette can be restored for
  // later tests.
  const TColor Saved = GetSysColor(15);
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(15));
  SetSysColor(15, 0x112233);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0x112233);
  // The low byte is red, so 0x112233 becomes red 0x33, green 0x22 and blue 0x11.
  EXPECT_EQ(ColorToQColor(clBtnFace), QColor(0x33, 0x22, 0x11));
  SetSysColor(15, Saved);
  // Plain colours and the two special values pass through unchanged; only system colours are
  // looked up.
  struct Case { TColor In, Out; } Cases[] = {
      {clRed, clRed}, {0x123456, 0x123456}, {clNone, clNone}, {clDefault, clDefault},
      {clWindow, GetSysColor(5)}, {clWindowText, GetSysColor(8)}, {clHighlight, GetSysColor(13)},
  };
  for (const Case& C : Cases) EXPECT_EQ(ColorToRGB(C.In), C.Out) << C.In;
}

TEST(GfxColors, QColorConversions) {
  struct Case { TColor Color; QColor Q; } Cases[] = {
      {clRed, QColor(255, 0, 0)}, {clBlue, QColor(0, 0, 255)}, {0x123456, QColor(0x56, 0x34, 0x12)},
      {clNone, QColor(Qt::transparent)}, {clDefault, QColor()},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ColorToQColor(C.Color), C.Q) << C.Color;
    EXPECT_EQ(QColorToColor(C.Q), C.Color) << C.Color;
  }
  // Alpha is dropped on the way back.
  EXPECT_EQ(QColorToColor(QColor(1, 2, 3, 128)), RGB(1, 2, 3));
  EXPECT_EQ(RGB(1, 2, 3), 0x030201);
  EXPECT_EQ(GetBValue(0x030201), 3);
}

TEST(GfxFonts, HeightAndSizeFollowTheResolution) {
  TFont F;
  // The numbers fit pixels = points × resolution / 72, rounded, starting at 96. 8 pt gives 10.67,
  // so height -11; 12 pt gives 16; at 144 it gives 24.
  EXPECT_EQ(F.Height(), -11);
  EXPECT_EQ(F.Size(), 8);
  F.SetSize(12);
  EXPECT_EQ(F.Height(), -16);
  F.SetPixelsPerInch(144);
  EXPECT_EQ(F.Size(), 12);
  EXPECT_EQ(F.Height(), -24);

  // Assigning across resolutions keeps the point size.
  TFont Screen;
  Screen.SetSize(10);
  Screen.SetStyle({fsBold, fsUnderline});
  Screen.SetColor(clRed);
  Screen.SetOrientation(900);
  TFont Printer;
  Printer.SetPixelsPerInch(600);
  // Assign keeps 10 pt and recomputes the height for 600: 10 × 600 / 72 = 83.3, so -83.
  Printer.Assign(&Screen);
  EXPECT_EQ(Printer.Size(), 10);
  EXPECT_EQ(Printer.Height(), -83);
  EXPECT_EQ(Printer.Style(), TFontStyles({fsBold, fsUnderline}));
  EXPECT_EQ(Printer.Color(), clRed);
  EXPECT_EQ(Printer.Orientation(), 900);
}

TEST(GfxFonts, ChangesAreAnnouncedOncePerRealChange) {
  TFont F;
  int Changes = 0;
  F.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &F);
    ++Changes;
  };
  F.SetName(QStringLiteral("Liberation Sans"));
  // Setting the same name again is no change, so seven setter calls make six notifications.
  F.SetName(QStringLiteral("Liberation Sans"));
  F.SetStyle({fsItalic});
  F.SetHeight(-20);
  F.SetColor(clBlue);
  F.SetCharset(RUSSIAN_CHARSET);
  F.SetPitch(fpFixed);
  EXPECT_EQ(Changes, 6);
  TFont Other;
  // Assign announces once, not once per property it copies.
  F.Assign(&Other);
  EXPECT_EQ(Changes, 7);
  EXPECT_TRUE(F == Other);
}

TEST(GfxFonts, QtFontMatches) {
  TFont F;
  F.SetName(QStringLiteral("DejaVu Sans"));
  F.SetHeight(-14);
  F.SetStyle({fsBold, fsItalic, fsStrikeOut});
  const QFont Q = F.ToQFont();
  EXPECT_EQ(Q.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(Q.pixelSize(), 14);
  EXPECT_TRUE(Q.bold());
  EXPECT_TRUE(Q.italic());
  EXPECT_TRUE(Q.strikeOut());
  EXPECT_FALSE(Q.underline());
  TFont Back;
  Back.AssignQFont(Q);
  EXPECT_EQ(Back.Name(), F.Name());
  EXPECT_EQ(Back.Height(), -14);
  EXPECT_EQ(Back.Style(), F.Style());
}

TEST(GfxFonts, AssigningAWrongKindFails) {
  TFont F;
  TPen P;
  // A pen is not a font, so Assign refuses it.
  EXPECT_THROW(F.Assign(&P), EConvertError);
}

TEST(GfxPenBrush, QtEquivalents) {
  TPen P;
  EXPECT_EQ(P.ToQPen().color(), QColor(Qt::black));
  P.SetStyle(psDash);
  EXPECT_EQ(P.ToQPen().style(), Qt::DashLine);
  P.SetStyle(psClear);
  EXPECT_EQ(P.ToQPen().style(), Qt::NoPen);

  TBrush B;
  EXPECT_EQ(B.ToQBrush().color(), QColor(Qt::white));
  B.SetStyle(bsClear);
  EXPECT_EQ(B.ToQBrush().style(), Qt::NoBrush);
  // Giving a clear brush a colour makes it solid again.
  B.SetColor(clRed);
  EXPECT_EQ(B.Style(), bsSolid);
  B.SetStyle(bsClear);
  B.SetColor(clRed);
  EXPECT_EQ(B.Style(), bsSolid);
  B.SetStyle(bsDiagCross);
  EXPECT_EQ(B.ToQBrush().style(), Qt::DiagCrossPattern);
}

}  // namespace
