// With the argument "dbdlg": the glyphs of the dataset dialogs (TVDBDLGBASEFORM.dfm).
// With the argument "export": the target pictures of the export dialog (TVDBEXPORTFORM.dfm).
// With the argument "base": the glyphs of the base dialog form and the tip
// picture (TVDLGBASEFORM.dfm, TVTIPFORM.dfm). Without:
// Draws the four 48 x 48 kind pictures (information, warning, question, error)
// and the three 24 x 24 button images (tick, cancel, no) of the message dialog
// form, and prints them as the binary data of a form file:
//
//   imgI.Picture.Data = { ... }      (a PNG picture each)
//   ImgDlgBtn.Bitmap = { ... }       (the image-list stream)
//
// Paste the blocks into resources/forms/TVDLGFORM.dfm after changing a drawing.
#include "Graphics.h"
#include "ImgList.h"
#include "PngImage.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Every picture starts from this transparent, premultiplied canvas. Callers convert it to
// Format_ARGB32 before handing it to TBitmap or TPngImage.
QImage NewImage(int Size) {
  QImage Img(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Img.fill(Qt::transparent);
  return Img;
}

// The pixel size is 62 % of the rectangle's height. A disc of 42 gives 26 px, the warning's
// 30-high rectangle gives 18 px and the export template's 15 gives 9 px.
void DrawSign(QPainter& P, const QRectF& R, const QString& Sign, const QColor& Color) {
  QFont F(QStringLiteral("DejaVu Sans"));
  F.setBold(true);
  F.setPixelSize(int(R.height() * 0.62));
  P.setFont(F);
  P.setPen(Color);
  P.drawText(R, Qt::AlignCenter, Sign);
}

// The disc is fixed at 3,3 with size 42 in a 48 x 48 image. The gradient runs from y 3 to 45,
// matching the disc's top and bottom, and the outline uses Bottom.darker(130).
void Disc(QPainter& P, const QColor& Top, const QColor& Bottom) {
  QLinearGradient G(0, 3, 0, 45);
  G.setColorAt(0, Top);
  G.setColorAt(1, Bottom);
  P.setPen(QPen(Bottom.darker(130), 1.5));
  P.setBrush(G);
  P.drawEllipse(QRectF(3, 3, 42, 42));
}

// 'I', 'W', 'Q' or 'E'.
QImage KindPicture(char Kind) {
  QImage Img = NewImage(48);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  const QRectF R(3, 3, 42, 42);
  switch (Kind) {
    case 'I':
      Disc(P, QColor(0x5A, 0xA0, 0xF0), QColor(0x1C, 0x5C, 0xB8));
      DrawSign(P, R, QStringLiteral("i"), Qt::white);
      break;
    case 'Q':
      Disc(P, QColor(0x6A, 0xB0, 0xF0), QColor(0x24, 0x68, 0xB0));
      DrawSign(P, R, QStringLiteral("?"), Qt::white);
      break;
    // The apex is at 24,3 and the base at y 44. The "!" rectangle starts at y 14, so the sign sits
    // in the wider lower part of the triangle.
    case 'W': {
      QPainterPath T;
      T.moveTo(24, 3);
      T.lineTo(46, 44);
      T.lineTo(2, 44);
      T.closeSubpath();
      QLinearGradient G(0, 3, 0, 44);
      G.setColorAt(0, QColor(0xFF, 0xE0, 0x50));
      G.setColorAt(1, QColor(0xF0, 0xB0, 0x00));
      P.setPen(QPen(QColor(0xA0, 0x70, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      P.setBrush(G);
      P.drawPath(T);
      DrawSign(P, QRectF(2, 14, 44, 30), QStringLiteral("!"), Qt::black);
      break;
    }
    default:
      Disc(P, QColor(0xF0, 0x50, 0x50), QColor(0xB0, 0x10, 0x10));
      P.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(16, 16), QPointF(32, 32));
      P.drawLine(QPointF(32, 16), QPointF(16, 32));
      break;
  }
  return Img;
}

// 0 the tick, 1 the cancel cross, 2 the "no" sign.
QImage ButtonPicture(int Index) {
  QImage Img = NewImage(24);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  if (Index == 0) {
    P.setPen(QPen(QColor(0x20, 0x90, 0x30), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 18), QPointF(19, 6)}));
  } else if (Index == 1) {
    P.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(6, 6), QPointF(18, 18));
    P.drawLine(QPointF(18, 6), QPointF(6, 18));
  } else {
    P.setPen(QPen(QColor(0xC0, 0x20, 0x20), 3));
    P.drawEllipse(QRectF(4, 4, 16, 16));
    P.drawLine(QPointF(7.5, 16.5), QPointF(16.5, 7.5));
  }
  return Img;
}

// The 16 x 16 glyphs of the base dialog: 0 the tick, 1 the cancel cross.
QImage DlgGlyph(int Index) {
  QImage Img = NewImage(16);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  if (Index == 0) {
    P.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6.5, 12), QPointF(13, 4)}));
  } else {
    P.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(4, 4), QPointF(12, 12));
    P.drawLine(QPointF(12, 4), QPointF(4, 12));
  }
  return Img;
}

// The 16 x 16 glyphs of the dataset dialogs (TVDBDLGBASEFORM.dfm), at the
// indexes the dialogs' buttons use; indexes without a role stay empty.
QImage DBDlgGlyph(int Index) {
  QImage Img = NewImage(16);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  const QColor Green(0x20, 0x90, 0x30), Red(0xC0, 0x20, 0x20), Blue(0x1E, 0x5A, 0xC8), Ink(0x30, 0x50, 0x80),
      Yellow(0xF0, 0xC0, 0x10), Gray(0x70, 0x70, 0x70);
  auto Pen = [&](const QColor& C, double W) { P.setPen(QPen(C, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); };
  // The three tick points are scaled by S from X,Y. Case 0, Tick(3, 4, 1), gives (3,8), (6.5,12)
  // and (13,4), the same tick as DlgGlyph.
  auto Tick = [&](double X, double Y, double S) {
    Pen(Green, 2.5);
    P.drawPolyline(QPolygonF({QPointF(X, Y + 4 * S), QPointF(X + 3.5 * S, Y + 8 * S), QPointF(X + 10 * S, Y)}));
  };
  auto Cross = [&](const QRectF& R, const QColor& C) {
    Pen(C, 2.5);
    P.drawLine(R.topLeft(), R.bottomRight());
    P.drawLine(R.topRight(), R.bottomLeft());
  };
  // L runs from To back to From, so the copy A starts at the tip. Set to length 5 and turned 40
  // degrees either way from L, it draws the two head strokes back along the shaft.
  auto Arrow = [&](QPointF From, QPointF To, const QColor& C) {
    Pen(C, 2.2);
    P.drawLine(From, To);
    const QLineF L(To, From);
    QLineF A = L;
    A.setLength(5);
    A.setAngle(L.angle() + 40);
    P.drawLine(A);
    A.setAngle(L.angle() - 40);
    P.drawLine(A);
  };
  auto Funnel = [&](const QColor& Fill) {
    Pen(Ink, 1);
    P.setBrush(Fill);
    P.drawPolygon(QPolygonF({QPointF(1.5, 2.5), QPointF(12.5, 2.5), QPointF(8.5, 7.5), QPointF(8.5, 13.5),
                             QPointF(5.5, 11.5), QPointF(5.5, 7.5)}));
  };
  // The half-pixel coordinates keep the 1-px outline on whole pixels under antialiasing.
  auto Sheet = [&](const QColor& Fill) {
    Pen(Gray, 1);
    P.setBrush(Fill);
    P.drawRect(QRectF(2.5, 1.5, 10, 13));
  };
  auto Lens = [&](double X, double Y) {
    Pen(Ink, 1.5);
    P.setBrush(QColor(0xE8, 0xF0, 0xFF));
    P.drawEllipse(QRectF(X, Y, 8, 8));
    Pen(Ink, 2.5);
    P.drawLine(QPointF(X + 7.5, Y + 7.5), QPointF(X + 11, Y + 11));
  };
  // Cases that share a body draw the same picture (5/33, 11/13, 12/14, 18/29 and 32/40) or differ
  // only by an Index test (35/36 and 44/45).
  switch (Index) {
    case 0: Tick(3, 4, 1); break;
    case 1: Cross(QRectF(4, 4, 8, 8), Red); break;
    case 2:
      Pen(Gray, 1);
      P.setBrush(QColor(0xD8, 0xB0, 0x80));
      P.drawRect(QRectF(3.5, 1.5, 8, 13));
      P.setBrush(Gray);
      P.drawEllipse(QRectF(8.5, 7.5, 2, 2));
      break;
    case 3: Tick(1, 2, 0.8); Tick(5, 6, 0.8); break;
    case 4:
      Pen(Red, 1);
      P.setBrush(Red);
      P.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
      break;
    case 5:
    case 33:
      Pen(Ink, 1);
      P.setBrush(Blue);
      P.drawRect(QRectF(1.5, 1.5, 13, 13));
      P.setBrush(Qt::white);
      P.drawRect(QRectF(4.5, 1.5, 7, 5));
      P.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    case 7: Arrow(QPointF(8, 14), QPointF(8, 2), Blue); break;
    case 8: Arrow(QPointF(8, 2), QPointF(8, 14), Blue); break;
    case 11: case 13: Arrow(QPointF(14, 8), QPointF(2, 8), Blue); break;
    case 12: case 14: Arrow(QPointF(2, 8), QPointF(14, 8), Blue); break;
    case 15: {
      QFont F(QStringLiteral("DejaVu Serif"));
      F.setBold(true);
      F.setPixelSize(14);
      P.setFont(F);
      P.setPen(Ink);
      P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
    case 16: Lens(1.5, 1.5); break;
    case 17:
      Pen(Gray, 1);
      P.setBrush(Qt::white);
      for (int C = 0; C < 3; ++C) P.drawRect(QRectF(1.5 + C * 4.5, 2.5, 4, 11));
      P.fillRect(QRectF(2, 3, 3.5, 2.5), Blue);
      break;
    case 18: case 29:
      Pen(Green, 3);
      P.drawLine(QPointF(8, 3), QPointF(8, 13));
      P.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case 19:
      Pen(Red, 3);
      P.drawLine(QPointF(3, 8), QPointF(13, 8));
      break;
    case 20: Sheet(Qt::white); Cross(QRectF(5, 5, 6, 6), Red); break;
    case 21: Sheet(Qt::white); Cross(QRectF(4, 3, 8, 10), Red); break;
    case 23:
      Pen(Green, 1);
      P.setBrush(Green);
      P.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
      break;
    case 24:
      Arrow(QPointF(8, 8), QPointF(1, 8), Ink);
      Arrow(QPointF(8, 8), QPointF(15, 8), Ink);
      break;
    case 27: Funnel(Yellow); break;
    case 28: Funnel(Yellow); Tick(6, 7, 0.8); break;
    case 30:
      Pen(Gray, 1);
      P.setBrush(QColor(0xD0, 0xD0, 0xD0));
      P.drawRect(QRectF(3.5, 4.5, 9, 10));
      P.drawLine(QPointF(2, 3), QPointF(14, 3));
      P.drawLine(QPointF(6, 1.5), QPointF(10, 1.5));
      Cross(QRectF(6, 7, 4, 5), Red);
      break;
    case 31: Sheet(Qt::white); Pen(Gray, 1); for (int Y = 4; Y <= 11; Y += 3) P.drawLine(QPointF(4, Y), QPointF(11, Y)); Cross(QRectF(8, 8, 6, 6), Red); break;
    case 32: case 40:
      Pen(QColor(0xA0, 0x78, 0x00), 1);
      P.setBrush(Yellow);
      P.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                               QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
      break;
    case 34:
      Pen(Ink, 1);
      P.setBrush(QColor(0xC8, 0xE8, 0xFF));
      P.drawPolygon(QPolygonF({QPointF(6, 1.5), QPointF(10, 1.5), QPointF(10, 6), QPointF(14, 14.5),
                               QPointF(2, 14.5), QPointF(6, 6)}));
      P.fillRect(QRectF(4, 10, 8, 4), Green);
      break;
    case 35: case 36:
      Pen(Gray, 1);
      P.setBrush(Qt::white);
      P.drawRect(QRectF(4.5, 1.5, 7, 5));
      P.setBrush(QColor(0xB0, 0xB0, 0xB8));
      P.drawRect(QRectF(1.5, 6.5, 13, 6));
      P.setBrush(Qt::white);
      P.drawRect(QRectF(4.5, 10.5, 7, 4));
      if (Index == 36) {
        P.setBrush(Ink);
        P.drawEllipse(QRectF(10, 9, 5, 5));
      }
      break;
    case 38:
      Pen(Ink, 1.2);
      P.setBrush(Qt::white);
      P.drawEllipse(QRectF(1, 4, 14, 8));
      P.setBrush(Blue);
      P.drawEllipse(QRectF(5.5, 5.5, 5, 5));
      break;
    case 39: Sheet(QColor(0xFF, 0xFF, 0xE8)); Pen(Blue, 1); for (int Y = 4; Y <= 12; Y += 2) P.drawLine(QPointF(4, Y), QPointF(11, Y)); break;
    case 41:
      Pen(Gray, 1.5);
      P.setBrush(QColor(0xB0, 0xB0, 0xB8));
      P.drawRoundedRect(QRectF(4, 5, 8, 6), 2, 2);
      P.drawLine(QPointF(6, 2), QPointF(6, 5));
      P.drawLine(QPointF(10, 2), QPointF(10, 5));
      P.drawLine(QPointF(8, 11), QPointF(8, 15));
      break;
    case 43:
      Pen(Ink, 1.5);
      P.drawRect(QRectF(2.5, 2.5, 11, 11));
      P.drawLine(QPointF(5, 8), QPointF(11, 8));
      break;
    case 44: case 45:
      Lens(1.5, 1.5);
      Pen(Ink, 1.5);
      P.drawLine(QPointF(3.5, 5.5), QPointF(7.5, 5.5));
      if (Index == 44) P.drawLine(QPointF(5.5, 3.5), QPointF(5.5, 7.5));
      break;
    case 46:
      Pen(Gray, 1);
      P.setBrush(Qt::white);
      P.drawRect(QRectF(1.5, 2.5, 13, 12));
      P.fillRect(QRectF(2, 3, 12, 3), Red);
      for (int R = 0; R < 2; ++R)
        for (int C = 0; C < 3; ++C) P.fillRect(QRectF(3.5 + C * 3.5, 8 + R * 3, 2, 2), Gray);
      break;
    default: break;
  }
  return Img;
}

// The highest drawn index is 46, so both image lists hold entries 0 to 46. The enabled and
// disabled lists line up index for index.
constexpr int DBDlgGlyphCount = 47;

// The disabled look of a dataset-dialog glyph: gray, half transparent.
QImage DBDlgGlyphDisabled(int Index) {
  // The image is converted to straight Format_ARGB32 before pixelColor and setPixelColor read and
  // write unpremultiplied values.
  QImage Img = DBDlgGlyph(Index).convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) {
      const QColor C = Img.pixelColor(X, Y);
      // The grey maps 0 to 255 onto 96 to 223: white gives 96 + 127 = 223 and black stays at 96.
      // Halving alpha leaves fully transparent pixels at 0.
      const int G = 96 + qGray(C.rgb()) / 2;
      Img.setPixelColor(X, Y, QColor(G, G, G, C.alpha() / 2));
    }
  return Img;
}

// The 16 x 16 zoom glyphs of the picture dialogs: 0 zoom in, 1 zoom out,
// 2 fit to the window, 3 actual size.
QImage ZoomGlyph(int Index) {
  QImage Img = NewImage(16);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  const QColor Ink(0x30, 0x50, 0x80);
  // Indexes 0 and 1 share the lens with a minus bar, and only 0 adds the vertical bar for the
  // plus.
  if (Index <= 1) {
    P.setPen(QPen(Ink, 1.5));
    P.setBrush(QColor(0xE8, 0xF0, 0xFF));
    P.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    P.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(QPointF(10, 10), QPointF(14, 14));
    P.setPen(QPen(Ink, 1.5));
    P.drawLine(QPointF(4, 6), QPointF(8, 6));
    if (Index == 0) P.drawLine(QPointF(6, 4), QPointF(6, 8));
  } else if (Index == 2) {
    P.setPen(QPen(Ink, 1.5));
    P.drawRect(QRectF(2.5, 2.5, 11, 11));
    P.drawLine(QPointF(5, 8), QPointF(11, 8));
    P.drawLine(QPointF(8, 5), QPointF(8, 11));
  } else {
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setBold(true);
    F.setPixelSize(9);
    P.setFont(F);
    P.setPen(Ink);
    P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
  }
  return Img;
}

// The 48 x 48 picture of the tip dialog: a light bulb.
QImage TipPicture() {
  QImage Img = NewImage(48);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  QRadialGradient G(QPointF(20, 14), 20);
  G.setColorAt(0, QColor(0xFF, 0xFF, 0xD0));
  G.setColorAt(1, QColor(0xF8, 0xC8, 0x20));
  P.setPen(QPen(QColor(0xA0, 0x78, 0x00), 1.5));
  P.setBrush(G);
  QPainterPath Bulb;
  Bulb.addEllipse(QRectF(9, 3, 30, 30));
  QPainterPath Neck;
  Neck.moveTo(17, 28);
  Neck.lineTo(31, 28);
  Neck.lineTo(29, 36);
  Neck.lineTo(19, 36);
  Neck.closeSubpath();
  // The outline is drawn on the union of the bulb and the neck, so it does not cross the join
  // between them.
  P.drawPath(Bulb.united(Neck));
  P.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
  P.setBrush(QColor(0xB0, 0xB0, 0xB8));
  // Three base bands sit at y 36, 39.2 and 42.4, each 3 high.
  for (int I = 0; I < 3; ++I) P.drawRoundedRect(QRectF(18, 36 + I * 3.2, 12, 3), 1.2, 1.2);
  P.setPen(QPen(QColor(0xD0, 0x90, 0x00), 1.2));
  P.drawLine(QPointF(21, 28), QPointF(24, 18));
  P.drawLine(QPointF(27, 28), QPointF(24, 18));
  return Img;
}

// The 24 x 24 pictures of the export dialog's four targets: a text file, a
// workbook, a SYLK table and a report template.
QImage ExportPicture(int Target) {
  QImage Img = NewImage(24);
  QPainter P(&Img);
  P.setRenderHint(QPainter::Antialiasing);
  // A page with a folded corner.
  auto Page = [&P](const QColor& Fill) {
    QPainterPath Path;
    Path.moveTo(4.5, 1.5);
    Path.lineTo(15.5, 1.5);
    Path.lineTo(20.5, 6.5);
    Path.lineTo(20.5, 22.5);
    Path.lineTo(4.5, 22.5);
    Path.closeSubpath();
    P.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    P.setBrush(Fill);
    P.drawPath(Path);
    P.drawLine(QPointF(15.5, 1.5), QPointF(15.5, 6.5));
    P.drawLine(QPointF(15.5, 6.5), QPointF(20.5, 6.5));
  };
  switch (Target) {
    case 0:  // text: lines of text
      Page(Qt::white);
      P.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
      // The lines sit at Y 9, 12, 15 and 18. Odd Y ends at 17 and even Y at 15, which gives
      // alternating lengths.
      for (int Y = 9; Y <= 19; Y += 3) P.drawLine(QPointF(7, Y + 0.5), QPointF(Y % 2 ? 17 : 15, Y + 0.5));
      break;
    case 1: {  // workbook: a green sheet with a cross
      P.setPen(QPen(QColor(0x10, 0x60, 0x30), 1));
      P.setBrush(QColor(0x21, 0x8A, 0x4A));
      P.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
      P.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(8, 7), QPointF(16, 17));
      P.drawLine(QPointF(16, 7), QPointF(8, 17));
      break;
    }
    case 2:  // SYLK: a page with a table
      Page(Qt::white);
      P.setPen(QPen(QColor(0x1E, 0x5A, 0xC8), 1));
      P.setBrush(Qt::NoBrush);
      P.drawRect(QRectF(6.5, 8.5, 12, 11));
      // The two horizontal rules and one vertical rule split the table into two columns and three
      // rows.
      for (int Y : {12, 16}) P.drawLine(QPointF(6.5, Y + 0.5), QPointF(18.5, Y + 0.5));
      P.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 19.5));
      break;
    default:  // template: a page with a heading and a tag in braces
      Page(Qt::white);
      P.fillRect(QRectF(6, 4, 8, 2), QColor(0x1E, 0x5A, 0xC8));
      P.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
      P.drawLine(QPointF(7, 9.5), QPointF(18, 9.5));
      P.setPen(QPen(QColor(0xC8, 0x20, 0x20), 1.5));
      DrawSign(P, QRectF(4, 9, 17, 15), QStringLiteral("{ }"), QColor(0xC8, 0x20, 0x20));
      break;
  }
  return Img;
}

// Binary data as a form file writes it: upper-case hex, 64 digits a line.
void PrintData(const char* Property, const QByteArray& Data, int Indent) {
  // Two hex digits per byte make 32 bytes per line. 100 bytes give 200 digits, printed as lines of
  // 64, 64, 64 and 8, with "}" after the last one.
  const QByteArray Hex = Data.toHex().toUpper();
  const std::string Pad(size_t(Indent), ' ');
  std::printf("%s%s = {\n", Pad.c_str(), Property);
  for (qsizetype I = 0; I < Hex.size(); I += 64)
    std::printf("%s  %s%s\n", Pad.c_str(), Hex.mid(I, 64).constData(), I + 64 >= Hex.size() ? "}" : "");
}

}  // namespace

// An image list of Count glyphs drawn by Draw, printed as its "Bitmap" data.
void PrintImageList(const char* Name, int Size, int Count, QImage (*Draw)(int)) {
  TImageList Images(nullptr, Size, Size);
  for (int I = 0; I < Count; ++I) {
    TBitmap B;
    B.SetImage(Draw(I).convertToFormat(QImage::Format_ARGB32));
    Images.Add(&B, nullptr);
  }
  std::printf("%s:\n", Name);
  PrintData("Bitmap", Images.WriteData(), 4);
}

int main(int argc, char** argv) {
  // The platform is set before QGuiApplication is constructed, since Qt chooses it then. This lets
  // the tool draw without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  // "base": the glyphs of the base dialog form (TVDLGBASEFORM.dfm) and the tip
  // picture of the tip form (TVTIPFORM.dfm).
  // "dbdlg": the enabled and disabled glyphs of the dataset dialogs' base form
  // (TVDBDLGBASEFORM.dfm).
  if (argc > 1 && QByteArray(argv[1]) == "dbdlg") {
    PrintImageList("vDlgImgEna", 16, DBDlgGlyphCount, DBDlgGlyph);
    PrintImageList("vDlgImgDis", 16, DBDlgGlyphCount, DBDlgGlyphDisabled);
    return 0;
  }
  // "export": the target pictures of the export dialog (TVDBEXPORTFORM.dfm).
  if (argc > 1 && QByteArray(argv[1]) == "export") {
    // Names[T] labels the picture of target T.
    const char* Names[] = {"Image1", "Image2a", "Image2b", "Image3"};
    for (int T = 0; T < 4; ++T) {
      TPngImage Png;
      Png.SetImage(ExportPicture(T).convertToFormat(QImage::Format_ARGB32));
      TPicture Pic;
      Pic.SetGraphic(&Png);
      std::printf("%s:\n", Names[T]);
      PrintData("Picture.Data", Pic.WriteData(), 6);
    }
    return 0;
  }
  // "base" prints two image lists and the tip picture, in that order.
  if (argc > 1 && QByteArray(argv[1]) == "base") {
    PrintImageList("ImgDlgEna", 16, 2, DlgGlyph);
    PrintImageList("ImgZoomEna", 16, 4, ZoomGlyph);
    TPngImage Png;
    Png.SetImage(TipPicture().convertToFormat(QImage::Format_ARGB32));
    TPicture Pic;
    Pic.SetGraphic(&Png);
    std::printf("Image1:\n");
    PrintData("Picture.Data", Pic.WriteData(), 4);
    return 0;
  }
  // The kind char appears in the printed name, so the blocks come out as imgI, imgW, imgQ and
  // imgE.
  for (char Kind : {'I', 'W', 'Q', 'E'}) {
    TPngImage Png;
    Png.SetImage(KindPicture(Kind).convertToFormat(QImage::Format_ARGB32));
    TPicture Pic;
    Pic.SetGraphic(&Png);
    std::printf("img%c:\n", Kind);
    PrintData("Picture.Data", Pic.WriteData(), 4);
  }
  // Index 0 is the tick, 1 the cancel cross and 2 the "no" sign, matching ButtonPicture.
  TImageList Images(nullptr, 24, 24);
  for (int I = 0; I < 3; ++I) {
    TBitmap B;
    B.SetImage(ButtonPicture(I).convertToFormat(QImage::Format_ARGB32));
    Images.Add(&B, nullptr);
  }
  std::printf("ImgDlgBtn:\n");
  PrintData("Bitmap", Images.WriteData(), 4);
  return 0;
}
