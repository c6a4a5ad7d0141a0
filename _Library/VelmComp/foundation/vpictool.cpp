/*
 * Picture utilities in four groups. A fixed table of named colours converts between colours, names
 * and "$" hex text. Canvas helpers draw frames, gradient data bars, status indicators and bitmaps
 * centred, aligned or tiled. Bitmap transforms cover bilinear resampling, rotation, recolouring
 * and icon making. Pictures are read and written as BMP, JPEG, PNG or EMF to fields, streams and
 * files, including open and save dialogs. Most routines first turn any graphic into a TBitmap
 * through GraphicToBitmap, work on that and assign the result back. The only shared state is the
 * configuration's last picture file name.
 */
#include "vpictool.h"

#include "Controls.h"
#include "DB.h"
#include "ImgList.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "PngImage.h"
#include "SysUtils.h"
#include "vDialogsEx.h"
#include "vdlg.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <memory>

// ---- colour table ----------------------------------------------------------------

namespace {

// Name is the form without blanks and DisplayName the form for showing; text lookups accept
// either.
struct TColorRow {
  TColor Color;
  const char* Name;
  const char* DisplayName;
};

// Rows 0..15 are the basic colours, 16..19 the extended ones and the last row is the "Custom..."
// entry with clNone. GetColorNames filters by these positions, so a new row must keep them.
const TColorRow ColorTable[ColorTableCount] = {
    {0x000000, "Black", "Black"},           {0x000080, "Maroon", "Maroon"},
    {0x008000, "Green", "Green"},           {0x008080, "Olive", "Olive"},
    {0x800000, "Navy", "Navy"},             {0x800080, "Purple", "Purple"},
    {0x808000, "Teal", "Teal"},             {0x808080, "Gray", "Gray"},
    {0xC0C0C0, "Silver", "Silver"},         {0x0000FF, "Red", "Red"},
    {0x00FF00, "Lime", "Lime"},             {0x00FFFF, "Yellow", "Yellow"},
    {0xFF0000, "Blue", "Blue"},             {0xFF00FF, "Fuchsia", "Fuchsia"},
    {0xFFFF00, "Aqua", "Aqua"},             {0xFFFFFF, "White", "White"},
    {0xC0DCC0, "MoneyGreen", "Money Green"}, {0xF0CAA6, "SkyBlue", "Sky Blue"},
    {0xF0FBFF, "Cream", "Cream"},           {0xA4A0A0, "MedGray", "Med Gray"},
    {clNone, "Custom...", "Custom..."},
};

const String BadPictureFormat = QStringLiteral("Bad picture format.");

}  // namespace

// Each entry's object is the row index, not the colour, cast to a pointer; ColorTableColor maps it
// back. With AddExtended false and AddCustom true, 17 entries are listed and 17 is returned.
int GetColorNames(TStrings* Strings, bool AddExtended, bool AddCustom, bool UseDisplayName) {
  Strings->BeginUpdate();
  Strings->Clear();
  for (int Row = 0; Row < ColorTableCount; ++Row) {
    if ((Row >= 16 && Row <= 19 && !AddExtended) || (Row == ColorTableCustomRow && !AddCustom)) continue;
    Strings->AddObject(ColorTableName(Row, UseDisplayName), reinterpret_cast<TObject*>(intptr_t(Row)));
  }
  Strings->EndUpdate();
  return Strings->Count();
}

TColor ColorTableColor(int Row) { return Row >= 0 && Row < ColorTableCount ? ColorTable[Row].Color : clNone; }

String ColorTableName(int Row, bool UseDisplayName) {
  if (Row < 0 || Row >= ColorTableCount) return String();
  return QString::fromLatin1(UseDisplayName ? ColorTable[Row].DisplayName : ColorTable[Row].Name);
}

// The first matching row wins, and clNone finds the "Custom..." row.
int ColorTableIndexOf(TColor Color) {
  for (int Row = 0; Row < ColorTableCount; ++Row)
    if (ColorTable[Row].Color == Color) return Row;
  return -1;
}

// Both names are compared case-insensitively, so "skyblue" and "sky blue" both give the Sky Blue
// row. The text is not trimmed here.
int ColorTableIndexOfName(const String& Text) {
  for (int Row = 0; Row < ColorTableCount; ++Row)
    if (Text.compare(QLatin1String(ColorTable[Row].Name), Qt::CaseInsensitive) == 0 ||
        Text.compare(QLatin1String(ColorTable[Row].DisplayName), Qt::CaseInsensitive) == 0)
      return Row;
  return -1;
}

String ColorToText(TColor Color, bool UseDisplayName) {
  const int Row = ColorTableIndexOf(Color);
  if (Row >= 0) return ColorTableName(Row, UseDisplayName);
  // A colour outside the table is written as "$" plus eight upper-case hex digits of its RGB
  // value: 0x123456 gives "$00123456", which TextToColor reads back.
  return QStringLiteral("$%1").arg(quint32(ColorToRGB(Color)), 8, 16, QLatin1Char('0')).toUpper();
}

TColor TextToColor(const String& Text) {
  const int Row = ColorTableIndexOfName(Text);
  if (Row >= 0) return ColorTable[Row].Color;
  const String T = Text.trimmed();
  bool Ok = false;
  // The text is read as decimal or as "$" hex. Values from the signed 32-bit minimum up to
  // 0xFFFFFFFF are taken as their 32-bit pattern; anything else gives clNone.
  qlonglong V = T.startsWith(u'$') ? T.mid(1).toLongLong(&Ok, 16) : T.toLongLong(&Ok, 10);
  if (Ok && V >= INT32_MIN && V <= qlonglong(UINT32_MAX)) return TColor(quint32(V));
  return clNone;
}

bool ColorsSimilar(TColor Color1, TColor Color2, int MinSimilarity) {
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  const qint64 DR = GetRValue(C1) - GetRValue(C2);
  const qint64 DG = GetGValue(C1) - GetGValue(C2);
  const qint64 DB = GetBValue(C1) - GetBValue(C2);
  // 100 x distance / sqrt(195075) < 100 - MinSimilarity, squared to stay exact.
  const qint64 Limit = 100 - qint64(MinSimilarity);
  if (Limit <= 0) return false;
  return 10000 * (DR * DR + DG * DG + DB * DB) < Limit * Limit * 195075;
}

// ---- canvas routines --------------------------------------------------------------

void SetFontAngle(TFont* Font, int Angle) { Font->SetOrientation(Angle); }

// The edges are swapped only on a right-to-left canvas. FrameRectColor and DrawFocusFrame work on
// a copy, so the caller's rectangle is unchanged.
void NormalizeRectOrientation(TCanvas* Canvas, TRect& Rect) {
  if (Canvas->CanvasOrientation() == coRightToLeft) std::swap(Rect.Left, Rect.Right);
}

void FrameRectColor(TCanvas* Canvas, const TRect& Rect, TColor Color) {
  TRect R = Rect;
  NormalizeRectOrientation(Canvas, R);
  // FrameRect draws with the brush, so clNone keeps the brush's current colour.
  if (Color != clNone) Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

void DrawFocusFrame(TCanvas* Canvas, const TRect& Rect) {
  TRect R = Rect;
  NormalizeRectOrientation(Canvas, R);
  Canvas->DrawFocusRect(R);
}

void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, bool Vertical) {
  Canvas->GradientFill(Rect, StartColor, EndColor, Vertical ? gdVertical : gdHorizontal);
}

// The longer side is shrunk to the shorter one and centred: a 100 x 40 rectangle at Left 0 becomes
// Left 30, Right 70.
void SquareRect(TRect& Rect) {
  const int W = Rect.Right - Rect.Left, H = Rect.Bottom - Rect.Top;
  if (W > H) {
    Rect.Left += (W - H) / 2;
    Rect.Right = Rect.Left + H;
  } else if (H > W) {
    Rect.Top += (H - W) / 2;
    Rect.Bottom = Rect.Top + W;
  }
}

// Value is clamped into the range even when Min > Max, and Ratio is its position from Min, or 0
// for an empty range. For a rectangle 102 wide, Min 0, Max 200 and Value 50, the inner width is
// 100, Ratio is 0.25 and the bar 25 pixels wide. Nothing is drawn when Ratio is 0.
double DrawDataBar(TCanvas* Canvas, const TRect& Rect, double Value, double Min, double Max, TColor BarColor,
                   TColor BarColor2) {
  // clNone picks the table's Sky Blue as the bar colour and white as the gradient's end.
  if (BarColor == clNone) BarColor = TColor(0xF0CAA6);
  if (BarColor2 == clNone) BarColor2 = clWhite;
  Value = std::clamp(Value, std::min(Min, Max), std::max(Min, Max));
  const double Ratio = Max == Min ? 0.0 : (Value - Min) / (Max - Min);
  if (Ratio > 0) {
    TRect R = Rect;
    R.Inflate(-1, -1);
    R.Right = R.Left + int(Round((R.Right - R.Left) * Ratio));
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(BarColor);
    if (BarColor == BarColor2) {
      Canvas->FillRect(R);
    } else {
      GradientFillRect(Canvas, R, BarColor, BarColor2, false);
      FrameRectColor(Canvas, R, BarColor);
    }
  }
  return Ratio;
}

// The indicator has Count cells, the first Value of them in OnColor. Each cell starts at (W /
// Count) x (I - 1) + 1 inside the 1-pixel border. With an inner width of 60 and Count 5, cells are
// 12 pixels apart and dots are 9 wide.
void DrawStatusIndicator(TCanvas* Canvas, const TRect& Rect, int Value, int Count, TvStatusBarType IconType,
                         TColor OffColor, TColor OnColor) {
  if (OffColor == clNone) OffColor = clSilver;
  if (OnColor == clNone) OnColor = clTeal;
  if (Count <= 0) return;
  Value = std::clamp(Value, 0, Count);
  TRect R = Rect;
  R.Inflate(-1, -1);
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  Canvas->Brush()->SetStyle(bsSolid);
  for (int I = 1; I <= Count; ++I) {
    Canvas->Brush()->SetColor(I <= Value ? OnColor : OffColor);
    Canvas->Pen()->SetColor(OffColor);
    TRect E(R.Left, R.Top + 1, R.Right, R.Bottom - 1);
    E.Left = (W / Count) * (I - 1) + R.Left + 1;
    switch (IconType) {
      // The progress bar is drawn in full on the first pass: one bar split at Value/Count of the
      // width. Later passes draw nothing.
      case sbtProgressBar:
        if (I == 1) {
          const int Split = R.Left + int(Round(double(W) * Value / Count));
          Canvas->Brush()->SetColor(OnColor);
          Canvas->FillRect(TRect(R.Left, R.Top, Split, R.Bottom));
          Canvas->Brush()->SetColor(OffColor);
          Canvas->FillRect(TRect(Split, R.Top, R.Right, R.Bottom));
          FrameRectColor(Canvas, R, OffColor);
        }
        break;
      case sbtDots:
        E.Right = E.Left + W / Count - 3;
        Canvas->FillRect(E);
        break;
      case sbtCircles:
        E.Right = E.Left + W / Count - 2;
        SquareRect(E);
        Canvas->Ellipse(E);
        break;
      case sbtEllipses:
        E.Right = E.Left + W / Count - 3;
        Canvas->Ellipse(E);
        break;
      case sbtSignalStrength: {
        TRect B;
        B.Left = (W - Count * 3) / 2 + R.Left + (I - 1) * 3;
        B.Right = B.Left + 2;
        B.Bottom = R.Bottom;
        B.Top = B.Bottom - (H * I) / Count;
        Canvas->FillRect(B);
        break;
      }
      // A full circle is drawn in OffColor, or in OnColor when Value reaches Count. Then a wedge
      // runs from the top point to the point at Value/Count of a turn, measured clockwise on
      // screen because Y grows downward. Value 1 of 4 gives A = 0, the right-hand point, which
      // makes a quarter wedge.
      case sbtPie:
        if (I == 1) {
          TRect S = R;
          SquareRect(S);
          const double Rad = (S.Right - S.Left) / 2.0;
          if (Value < Count) {
            Canvas->Brush()->SetColor(OffColor);
            Canvas->Ellipse(S);
          } else {
            Canvas->Brush()->SetColor(OnColor);
            Canvas->Ellipse(S);
          }
          if (Value > 0 && Value < Count) {
            const double A = 2 * M_PI * Value / Count - M_PI / 2;
            const int X = int(Round(S.Left + Rad + Rad * std::cos(A)));
            const int Y = int(Round(S.Top + Rad + Rad * std::sin(A)));
            Canvas->Brush()->SetColor(OnColor);
            Canvas->Pie(S.Left, S.Top, S.Right, S.Bottom, X, Y, int(Round(S.Left + Rad)), S.Top);
          }
        }
        break;
    }
  }
  Canvas->Brush()->SetStyle(bsClear);
}

// Ten steps of linear interpolation run from the current bounds, with 10 ms pauses between them,
// so the calling thread is blocked for about 90 ms. The last step lands exactly on Target.
void AnimateControlBounds(TControl* Control, const TRect& Target) {
  if (!Control) return;
  const TRect From = Control->BoundsRect();
  constexpr int Steps = 10;
  for (int I = 1; I <= Steps; ++I) {
    auto Step = [&](int A, int B) { return int(Round(A + double(B - A) * I / Steps)); };
    TRect R(Step(From.Left, Target.Left), Step(From.Top, Target.Top), Step(From.Right, Target.Right),
            Step(From.Bottom, Target.Bottom));
    Control->SetBoundsRect(R);
    Control->Repaint();
    if (I < Steps) QThread::msleep(10);
  }
}

// ---- bitmaps and pictures ---------------------------------------------------------

void GraphicToBitmap(TBitmap* Bitmap, TGraphic* Graphic) {
  // A non-empty metafile is painted onto a white bitmap of its size. Every other graphic,
  // including a null graphic or an empty metafile, is assigned directly.
  if (auto* M = dynamic_cast<TMetafile*>(Graphic); M && !M->Empty()) {
    Bitmap->Assign(nullptr);
    Bitmap->SetSize(M->Width(), M->Height());
    TCanvas* C = Bitmap->Canvas();
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clWhite);
    C->FillRect(TRect(0, 0, M->Width(), M->Height()));
    C->Draw(0, 0, M);
    return;
  }
  Bitmap->Assign(Graphic);
}

void GraphicToBitmap(TBitmap* Bitmap, TPicture* Picture) { GraphicToBitmap(Bitmap, Picture ? Picture->Graphic() : nullptr); }

void DrawBitmapInRect(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, bool Stretch) {
  const int RW = Rect.Right - Rect.Left, RH = Rect.Bottom - Rect.Top;
  // Nothing is drawn for an empty bitmap or for a rectangle of 2 pixels or less in either
  // direction.
  if (!Bitmap || Bitmap->Width() == 0 || Bitmap->Height() == 0 || RW <= 2 || RH <= 2) return;
  if (Stretch) {
    Canvas->StretchDraw(Rect, Bitmap);
    return;
  }
  const int BW = Bitmap->Width(), BH = Bitmap->Height();
  // Without stretching the bitmap is centred, and in a direction where it is larger than the
  // rectangle its middle part is cut out. A 100 x 50 bitmap in a 60 x 80 rectangle gives W 60, H
  // 50, DestY Top + 15 and a part taken from x = 20.
  const int W = std::min(BW, RW), H = std::min(BH, RH);
  const int DestX = Rect.Left + std::max(0, (RW - BW) / 2), DestY = Rect.Top + std::max(0, (RH - BH) / 2);
  if (W == BW && H == BH) {
    Canvas->Draw(DestX, DestY, Bitmap);
    return;
  }
  // The central part of a larger bitmap, with the bitmap's transparency.
  TBitmap Part;
  Part.SetImage(Bitmap->ToImage().copy((BW - W) / 2, (BH - H) / 2, W, H));
  Part.SetTransparentColor(Bitmap->TransparentColor());  // the whole bitmap's corner, not the part's
  Part.SetTransparent(Bitmap->Transparent());
  Canvas->Draw(DestX, DestY, &Part);
}

void DrawBitmapCentered(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) { DrawBitmapInRect(Canvas, Rect, Bitmap, false); }

void DrawBitmapAligned(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, int Margin, TAlignment Alignment) {
  if (!Bitmap) return;
  TRect R = Rect;
  const int BW = Bitmap->Width();
  // When the bitmap plus two margins fits, the rectangle is narrowed to that width at the chosen
  // side, and centring in it leaves the bitmap Margin away from that edge. Otherwise, or when
  // centred alignment is asked for, the whole rectangle is used.
  if (BW < (R.Right - R.Left) - 2 * Margin) {
    if (Alignment == taLeftJustify) R.Right = R.Left + BW + 2 * Margin;
    else if (Alignment == taRightJustify) R.Left = R.Right - BW - 2 * Margin;
  }
  DrawBitmapCentered(Canvas, R, Bitmap);
}

int DrawBitmapCenteredDC(TCanvas* DC, const TRect& Rect, TBitmap* Bitmap, bool Transparent) {
  if (!DC || !Bitmap || Bitmap->Empty()) return 0;
  const int BW = Bitmap->Width(), BH = Bitmap->Height();
  // The bitmap is drawn at full size. When it is larger than the rectangle, the offset goes
  // negative and it spills over every side.
  const int X = Rect.Left + ((Rect.Right - Rect.Left) - BW) / 2;
  const int Y = Rect.Top + ((Rect.Bottom - Rect.Top) - BH) / 2;
  TBitmap Copy;  // shares the pixels
  Copy.Assign(Bitmap);
  if (Transparent) {
    // The transparent colour is taken from the bottom-left pixel.
    const QColor Corner = Bitmap->ToImage().pixelColor(0, BH - 1);
    Copy.SetTransparentColor(RGB(Corner.red(), Corner.green(), Corner.blue()));
  }
  Copy.SetTransparent(Transparent);
  DC->Draw(X, Y, &Copy);
  return 1;
}

void DrawPictureInRect(TCanvas* Canvas, const TRect& Rect, TPicture* Picture, bool Transparent, bool Stretch) {
  if (!Picture || !Picture->Graphic()) return;
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, Picture);
  Bmp.SetTransparent(Transparent);
  DrawBitmapInRect(Canvas, Rect, &Bmp, Stretch);
}

void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Width() == 0 || Bitmap->Height() == 0) return;
  const int BW = Bitmap->Width(), BH = Bitmap->Height();
  // Cols + 1 by Rows + 1 tiles are drawn from the top-left, so partial tiles at the right and
  // bottom are covered; they can reach past Rect.
  const int Cols = (Rect.Right - Rect.Left) / BW, Rows = (Rect.Bottom - Rect.Top) / BH;
  for (int Col = 0; Col <= Cols; ++Col)
    for (int Row = 0; Row <= Rows; ++Row) Canvas->Draw(Rect.Left + Col * BW, Rect.Top + Row * BH, Bitmap);
}

void DrawPictureTiled(TCanvas* Canvas, const TRect& Rect, TPicture* Picture, bool Transparent) {
  if (!Picture || !Picture->Graphic()) return;
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, Picture);
  Bmp.SetTransparent(Transparent);
  TileBitmap(Canvas, Rect, &Bmp);
}

namespace {

// A * B / C rounded, with a 64-bit intermediate.
qint64 MulDiv64(qint64 A, qint64 B, qint64 C) {
  // The result rounds half up for positive values: MulDiv64(7, 1, 2) = (7 + 1) / 2 = 4. C must not
  // be 0.
  const qint64 P = A * B;
  return (P + C / 2) / C;
}

// The size ResizeBitmap gives a W0 x H0 picture; false when it stays as it is.
bool FitSize(int W0, int H0, int MaxWidth, int MaxHeight, bool Enlarge, int& W, int& H) {
  // Nothing changes for a zero-sized picture or when neither limit is given. For 800 x 600 with
  // both limits 400, the width limit gives 400 x 300. For 300 x 600, the width stays at 300 and
  // the height 600 exceeds 400, so the result is 200 x 400.
  if (W0 <= 0 || H0 <= 0 || (MaxWidth <= 0 && MaxHeight <= 0)) return false;
  qint64 NW = W0;
  // The width limit applies when the picture is wider than it, or when enlarging.
  if (MaxWidth > 0 && (W0 > MaxWidth || Enlarge)) NW = MaxWidth;
  qint64 NH = MulDiv64(NW, H0, W0);
  // With Enlarge and only a height limit, the height is set exactly to MaxHeight.
  if (MaxHeight > 0 && (NH > MaxHeight || (MaxWidth <= 0 && Enlarge))) {
    NH = MaxHeight;
    NW = MulDiv64(MaxHeight, W0, H0);
  }
  // At least 1 pixel each way, so extreme aspect ratios never give a zero size.
  NW = std::max<qint64>(1, NW);
  NH = std::max<qint64>(1, NH);
  if (NW == W0 && NH == H0) return false;
  CheckGraphicSize(NW, NH, QStringLiteral("Resized picture"));
  W = int(NW);
  H = int(NH);
  return true;
}

}  // namespace

void ResizeBitmap(TBitmap* Bitmap, int MaxWidth, int MaxHeight, bool Enlarge) {
  if (!Bitmap) return;
  int W = 0, H = 0;
  if (!FitSize(Bitmap->Width(), Bitmap->Height(), MaxWidth, MaxHeight, Enlarge, W, H)) return;
  // The bitmap object stays the same and only its image is replaced, at the size computed by
  // FitSize.
  TBitmap Resized(W, H);
  ResampleBitmap(Bitmap, &Resized);
  Bitmap->SetImage(Resized.Image());
}

void ResizePicture(TPicture* Picture, int MaxWidth, int MaxHeight, bool Enlarge) {
  if (!Picture || !Picture->Graphic() || Picture->Graphic()->Empty()) return;
  int W = 0, H = 0;
  // Checking the size first lets a picture that needs no change keep its graphic type. Otherwise
  // it is replaced by a resized bitmap, and ResizeBitmap works out the same size again from that
  // bitmap.
  if (!FitSize(Picture->Width(), Picture->Height(), MaxWidth, MaxHeight, Enlarge, W, H)) return;
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, Picture);
  Bmp.SetTransparent(true);
  ResizeBitmap(&Bmp, MaxWidth, MaxHeight, Enlarge);
  Picture->SetGraphic(&Bmp);
}

void ResampleBitmap(TBitmap* Source, TBitmap* Dest) {
  // Dest's current size is the target size, so Dest must not be empty. Both bitmaps, Source
  // included, are set to 24 bits per pixel in place. Equal sizes just copy.
  if (!Source || !Dest || Source == Dest || Source->Empty() || Dest->Empty()) return;
  Source->SetPixelFormat(pf24bit);
  Dest->SetPixelFormat(pf24bit);
  const int SW = Source->Width(), SH = Source->Height();
  const int DW = Dest->Width(), DH = Dest->Height();
  const QImage& Src = Source->Image();
  if (SW == DW && SH == DH) {
    Dest->SetImage(Src);
    return;
  }
  QImage Out(DW, DH, QImage::Format_BGR888);
  if (Out.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Out of memory for a bitmap of %1 x %2").arg(DW).arg(DH));
  // Steps in 16.16 fixed point.
  const qint64 XStep = MulDiv64(SW - 1, 65536, DW);
  const qint64 YStep = MulDiv64(SH - 1, 65536, DH);
  // For each target column, the byte offsets of its two source neighbours and the blend fraction
  // are computed once and used for every row. With SW 3 and DW 4, XStep is 32768, so the columns
  // map to source 0, 0.5, 1 and 1.5.
  std::vector<int> X0(static_cast<size_t>(DW)), X1(static_cast<size_t>(DW));
  std::vector<quint32> FX(static_cast<size_t>(DW));
  for (int X = 0; X < DW; ++X) {
    const qint64 P = X * XStep;
    const int SX = int(P >> 16);
    X0[size_t(X)] = SX * 3;
    // At the last source column the right neighbour is the column itself.
    X1[size_t(X)] = (SX + 1 < SW ? SX + 1 : SX) * 3;
    FX[size_t(X)] = quint32(P & 0xFFFF);
  }
  for (int Y = 0; Y < DH; ++Y) {
    const qint64 P = Y * YStep;
    const int SY = int(P >> 16);
    const quint32 FY = quint32(P & 0xFFFF), GY = 65536 - FY;
    const uchar* Row0 = Src.constScanLine(SY);
    const uchar* Row1 = Src.constScanLine(SY + 1 < SH ? SY + 1 : SY);
    uchar* Line = Out.scanLine(Y);
    for (int X = 0; X < DW; ++X) {
      const quint32 F = FX[size_t(X)], G = 65536 - F;
      const uchar* A0 = Row0 + X0[size_t(X)];
      const uchar* A1 = Row0 + X1[size_t(X)];
      const uchar* B0 = Row1 + X0[size_t(X)];
      const uchar* B1 = Row1 + X1[size_t(X)];
      for (int C = 0; C < 3; ++C) {
        // Each pixel is blended across in both source rows and then down between them. The weights
        // add up to 65536, so shifting by 16 brings each channel back into 0..255: F = 32768
        // blends 100 and 200 into 150.
        const quint32 Top = (A0[C] * G + A1[C] * F) >> 16;
        const quint32 Bottom = (B0[C] * G + B1[C] * F) >> 16;
        Line[X * 3 + C] = uchar((quint64(Top) * GY + quint64(Bottom) * FY) >> 16);
      }
    }
  }
  Dest->SetImage(Out);
}

namespace {

// The picture turned clockwise by Angle degrees; uncovered pixels are white.
QImage RotatedImage(const QImage& Image, double Angle) {
  // The four corners are turned forward to find the bounding box. Each output pixel is then mapped
  // back and takes the nearest source pixel. With Y growing downward, a positive angle turns
  // clockwise on screen: 90° turns a 100 x 50 picture into 50 x 100.
  const double Rad = M_PI * Angle / 180.0;
  const double Cos = std::cos(Rad), Sin = std::sin(Rad);
  const int W = Image.width(), H = Image.height();
  qint64 MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  for (auto [X, Y] : {std::pair<int, int>{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}}) {
    const qint64 RX = Round(X * Cos - Y * Sin), RY = Round(X * Sin + Y * Cos);
    MinX = std::min(MinX, RX);
    MaxX = std::max(MaxX, RX);
    MinY = std::min(MinY, RY);
    MaxY = std::max(MaxY, RY);
  }
  const qint64 NW = MaxX - MinX + 1, NH = MaxY - MinY + 1;
  CheckGraphicSize(NW, NH, QStringLiteral("Rotated picture"));
  // The output has 32 bits per pixel, with alpha when the source has it. The white fill 0xFFFFFFFF
  // is opaque white in both formats.
  const QImage::Format Format = Image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  // 24-bit pictures are read as they are; other formats through one converted copy.
  const bool Bgr = Image.format() == QImage::Format_BGR888;
  const QImage Src = Bgr || Image.format() == Format ? Image : Image.convertToFormat(Format);
  auto Pixel = [&](qint64 X, qint64 Y) -> QRgb {
    const uchar* Line = Src.constScanLine(int(Y));
    // Format_BGR888 stores blue, green and red in that order, so red is the third byte.
    if (Bgr) return qRgb(Line[X * 3 + 2], Line[X * 3 + 1], Line[X * 3]);
    return reinterpret_cast<const QRgb*>(Line)[X];
  };
  QImage Out(int(NW), int(NH), Format);
  if (Out.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Out of memory for a bitmap of %1 x %2").arg(NW).arg(NH));
  for (int Y = 0; Y < int(NH); ++Y) {
    QRgb* Line = reinterpret_cast<QRgb*>(Out.scanLine(Y));
    const double RY = double(Y + MinY);
    for (int X = 0; X < int(NW); ++X) {
      const double RX = double(X + MinX);
      // The inverse turn.
      const qint64 SX = Round(RX * Cos + RY * Sin), SY = Round(-RX * Sin + RY * Cos);
      Line[X] = SX >= 0 && SX < W && SY >= 0 && SY < H ? Pixel(SX, SY) : 0xFFFFFFFFu;
    }
  }
  return Out;
}

}  // namespace

void RotateBitmap(TBitmap* Bitmap, double Angle) {
  if (!Bitmap || Bitmap->Empty()) return;
  // The bitmap takes the bounding-box size of the turned picture.
  Bitmap->SetImage(RotatedImage(Bitmap->Image(), Angle));
}

void RotatePicture(TPicture* Picture, double Angle) {
  if (!Picture || !Picture->Graphic() || Picture->Graphic()->Empty()) return;
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, Picture);
  // The picture's graphic becomes a bitmap, whatever type it was before.
  RotateBitmap(&Bmp, Angle);
  Picture->SetGraphic(&Bmp);
}

void BitmapToIcon(TBitmap* Bitmap, TIcon* Icon, int Size) {
  if (!Bitmap || !Icon || Size <= 0) return;
  // The bitmap is centred on a Size x Size square of button-face colour, cut when it is larger.
  // The square is then masked by its transparent colour through an image list to produce the icon.
  TBitmap Face(Size, Size);
  TCanvas* C = Face.Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(TRect(0, 0, Size, Size));
  DrawBitmapCentered(C, TRect(0, 0, Size, Size), Bitmap);
  TImageList List(nullptr, Size, Size);
  List.AddMasked(&Face, Face.TransparentColor());
  List.GetIcon(0, Icon);
}

void RecolorBitmap(TBitmap* Source, TBitmap* Dest, TColor NewColor, TColor OldColor) {
  if (!Source || !Dest) return;
  // White as the new colour is drawn as light grey 0xDCDCDC.
  if (NewColor == clWhite) NewColor = TColor(0xDCDCDC);
  Dest->SetTransparent(Source->Transparent());
  if (Source->TransparentMode() == tmFixed) Dest->SetTransparentColor(Source->TransparentColor());
  else Dest->SetTransparentMode(tmAuto);
  // Dest takes Source's transparency settings and size first. An empty Source therefore leaves
  // Dest sized but unpainted.
  Dest->SetSize(Source->Width(), Source->Height());
  if (Source->Empty()) return;
  const TRect R(0, 0, Source->Width(), Source->Height());
  TCanvas* C = Dest->Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(NewColor);
  // BrushCopy copies Source and paints the pixels of OldColor with the brush, that is, in
  // NewColor.
  C->BrushCopy(R, Source, R, OldColor);
}

bool IsJPEGSupported() { return true; }
bool IsPNGSupported() { return true; }
// Picture types are gtBMP and every type after it in the enum's order.
bool IsPictureGraphicType(TvGraphicType T) { return int(T) >= int(TvGraphicType::gtBMP); }

// ---- blob fields, streams, files -------------------------------------------------

namespace {

// Target takes the picture's graphic, through a bitmap when it can't take it directly.
void AssignThroughBitmap(TGraphic* Target, TPicture* Picture) {
  // A metafile, or a graphic the target refuses with an exception, goes through a bitmap made by
  // GraphicToBitmap instead.
  TGraphic* G = Picture->Graphic();
  if (G && !dynamic_cast<TMetafile*>(G)) {
    try {
      Target->Assign(G);
      return;
    } catch (const Exception&) {
    }
  }
  TBitmap Bmp;
  GraphicToBitmap(&Bmp, G);
  Target->Assign(&Bmp);
}

// The bytes of the picture as Kind (gtBMP, gtJPG or gtPNG); empty for an empty picture.
QByteArray PictureBytes(TPicture* Picture, TvGraphicType Kind, int Quality) {
  switch (Kind) {
    case TvGraphicType::gtJPG: {
      TJPEGImage Jpg;
      AssignThroughBitmap(&Jpg, Picture);
      if (Jpg.Empty()) return QByteArray();
      // Quality is clamped to 1..100, and at 100 no compression pass is made.
      Jpg.SetCompressionQuality(std::clamp(Quality, 1, 100));
      if (Quality != 100) Jpg.Compress();
      return Jpg.SaveToBytes();
    }
    case TvGraphicType::gtPNG: {
      TPngImage Png;
      AssignThroughBitmap(&Png, Picture);
      return Png.Empty() ? QByteArray() : Png.SaveToBytes();
    }
    default: {
      TBitmap Bmp;
      GraphicToBitmap(&Bmp, Picture);
      return Bmp.Empty() ? QByteArray() : Bmp.SaveToBytes();
    }
  }
}

}  // namespace

TvGraphicType LoadPictureFromField(TField* Field, TPicture* Picture) {
  if (!Field || Field->IsNull()) return TvGraphicType::gtNone;
  const QByteArray Data = Field->AsBytes();
  // The field does not record its format, so each decoder is tried in this order and the first one
  // that loads without an exception wins. A null field gives gtNone. When no decoder succeeds the
  // result is gtError and the picture is left as it was.
  const std::pair<TvGraphicType, std::function<TGraphic*()>> Kinds[] = {
      {TvGraphicType::gtBMP, [] { return static_cast<TGraphic*>(new TBitmap()); }},
      {TvGraphicType::gtJPG, [] { return static_cast<TGraphic*>(new TJPEGImage()); }},
      {TvGraphicType::gtPNG, [] { return static_cast<TGraphic*>(new TPngImage()); }},
      {TvGraphicType::gtEMF, [] { return static_cast<TGraphic*>(new TMetafile()); }},
  };
  for (const auto& [Kind, Make] : Kinds) {
    std::unique_ptr<TGraphic> G(Make());
    try {
      G->LoadFromBytes(Data);
    } catch (const Exception&) {
      continue;  // not this kind: try the next one
    }
    Picture->SetGraphic(G.get());
    return Kind;
  }
  return TvGraphicType::gtError;
}

TvGraphicType LoadBitmapFromField(TField* Field, TBitmap* Bitmap) {
  // The bitmap is cleared first, so it stays empty when nothing loads; a non-bitmap kind is
  // converted to a bitmap.
  Bitmap->Assign(nullptr);
  TPicture Picture;
  const TvGraphicType Result = LoadPictureFromField(Field, &Picture);
  if (auto* B = dynamic_cast<TBitmap*>(Picture.Graphic())) Bitmap->Assign(B);
  else if (Picture.Graphic()) GraphicToBitmap(Bitmap, &Picture);
  return Result;
}

void SavePictureToFieldEx(TField* Field, TPicture* Picture, TvGraphicType GraphicType, int Quality) {
  QByteArray Data;
  // BMP, EMF and Other are all stored as BMP bytes. An empty encoding clears the field, as gtNone
  // does, and any other type throws.
  switch (GraphicType) {
    case TvGraphicType::gtNone: Field->Clear(); return;
    case TvGraphicType::gtBMP:
    case TvGraphicType::gtEMF:
    case TvGraphicType::gtOther: Data = PictureBytes(Picture, TvGraphicType::gtBMP, Quality); break;
    case TvGraphicType::gtJPG:
    case TvGraphicType::gtPNG: Data = PictureBytes(Picture, GraphicType, Quality); break;
    default: throw Exception(BadPictureFormat);
  }
  if (Data.isEmpty()) Field->Clear();
  else Field->SetAsBytes(Data);
}

void SavePictureToField(TField* Field, TPicture* Picture, TvGraphicType GraphicType) {
  SavePictureToFieldEx(Field, Picture, GraphicType, 100);
}

TvGraphicType SavePictureToStreamEx(TPicture* Picture, TStream* Stream, TvGraphicType GraphicType, int Quality) {
  // gtNone is written as BMP. Data reaches the stream only after encoding has succeeded. A failure
  // is shown in the error dialog and returns gtNone instead of throwing.
  if (GraphicType == TvGraphicType::gtNone) GraphicType = TvGraphicType::gtBMP;
  try {
    QByteArray Data;
    switch (GraphicType) {
      case TvGraphicType::gtBMP:
      case TvGraphicType::gtJPG:
      case TvGraphicType::gtPNG: Data = PictureBytes(Picture, GraphicType, Quality); break;
      case TvGraphicType::gtEMF:
      case TvGraphicType::gtOther:
        try {
          if (!Picture->Graphic()) throw EInvalidGraphicOperation(QStringLiteral("The picture is empty"));
          Data = Picture->Graphic()->SaveToBytes();
        } catch (const Exception&) {
          // The graphic can't write itself: write a bitmap copy.
          Data = PictureBytes(Picture, TvGraphicType::gtBMP, Quality);
        }
        break;
      default: throw Exception(BadPictureFormat);
    }
    Stream->WriteBuffer(Data.constData(), Data.size());
    return GraphicType;
  } catch (const Exception& E) {
    ShowExceptionMsg(String(), E);
    return TvGraphicType::gtNone;
  }
}

TvGraphicType SavePictureToStream(TPicture* Picture, TStream* Stream, TvGraphicType GraphicType) {
  return SavePictureToStreamEx(Picture, Stream, GraphicType, 100);
}

TvGraphicType SavePictureToFile(TPicture* Picture, const String& FileName, TvGraphicType GraphicType) {
  TReplacingFile File(FileName);  // a file that cannot be made fails before the picture is encoded
  // The name is recorded before encoding, so it is kept even when the save fails.
  VelmCompConfig().vDBToolCfg.vpictool_LastFileName = FileName;
  TBytesStream Stream;
  const TvGraphicType Result = SavePictureToStream(Picture, &Stream, GraphicType);
  if (Result == TvGraphicType::gtNone) return Result;  // an existing file stays as it was
  File.Write(Stream.Bytes());
  File.Commit();
  return Result;
}

TvGraphicType LoadPictureFile(TPicture* Picture, const String& FileName, bool ShowError) {
  if (!FileExists(FileName)) return TvGraphicType::gtError;
  const String Path = ResolvePathCase(FileName);
  // The extension picks the decoder, and any other extension is left to the picture's own loading.
  // The kind returned comes from the extension: ".emf" gives gtEMF. A missing file gives gtError
  // without a message.
  const TvGraphicType Kind = GraphicTypeFromExt(Path);
  try {
    std::unique_ptr<TGraphic> G;
    switch (Kind) {
      case TvGraphicType::gtBMP: G = std::make_unique<TBitmap>(); break;
      case TvGraphicType::gtJPG: G = std::make_unique<TJPEGImage>(); break;
      case TvGraphicType::gtPNG: G = std::make_unique<TPngImage>(); break;
      default: break;
    }
    if (G) {
      G->LoadFromFile(Path);
      Picture->SetGraphic(G.get());
    } else {
      Picture->LoadFromFile(Path);
    }
    VelmCompConfig().vDBToolCfg.vpictool_LastFileName = FileName;
    return Kind;
  } catch (const Exception& E) {
    if (ShowError) ShowExceptionMsg(String(), E);
    return TvGraphicType::gtError;
  }
}

String GraphicTypeExt(TvGraphicType T) {
  switch (T) {
    case TvGraphicType::gtBMP: return QStringLiteral(".bmp");
    case TvGraphicType::gtJPG: return QStringLiteral(".jpg");
    case TvGraphicType::gtPNG: return QStringLiteral(".png");
    case TvGraphicType::gtEMF: return QStringLiteral(".emf");
    default: return String();
  }
}

TvGraphicType GraphicTypeFromExt(const String& FileName) {
  const String Ext = ExtractFileExt(FileName).toLower();
  if (Ext == QLatin1String(".bmp")) return TvGraphicType::gtBMP;
  if (Ext == QLatin1String(".jpg") || Ext == QLatin1String(".jpeg")) return TvGraphicType::gtJPG;
  if (Ext == QLatin1String(".png")) return TvGraphicType::gtPNG;
  if (Ext == QLatin1String(".emf")) return TvGraphicType::gtEMF;
  return TvGraphicType::gtOther;
}

String GraphicFileFilter(bool WithAllFormats) {
  String Result = QStringLiteral("Bitmaps (*.bmp)|*.bmp|Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png");
  if (WithAllFormats)
    Result = QStringLiteral("Graphics formats (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|") + Result;
  return Result;
}

namespace {

// The dialog's file name with DefaultType's extension when it has none.
String WithDefaultExt(const String& FileName, TvGraphicType DefaultType) {
  // "photo" with a gtPNG default becomes "photo.png"; "photo.jpg" is kept as it is.
  return ExtractFileExt(FileName).isEmpty() ? FileName + GraphicTypeExt(DefaultType) : FileName;
}

void SetUpPictureDialog(TOpenDialog* Dialog, const String& InitialDir, TvGraphicType DefaultType, bool WithAllFormats) {
  if (!InitialDir.isEmpty()) Dialog->SetInitialDir(InitialDir);
  // GraphicTypeExt gives ".png" and the like; the dialog's default extension takes it without the
  // dot.
  Dialog->SetDefaultExt(GraphicTypeExt(DefaultType).mid(1));
  Dialog->SetFilter(GraphicFileFilter(WithAllFormats));
}

}  // namespace

TvGraphicType OpenPictureDlg(TPicture* Picture, const String& InitialDir, TvGraphicType DefaultType) {
  TvOpenDialog Dialog(nullptr);
  SetUpPictureDialog(&Dialog, InitialDir, DefaultType, true);
  Dialog.SetFilterIndex(0);
  if (!Dialog.Execute()) return TvGraphicType::gtNone;
  return LoadPictureFile(Picture, WithDefaultExt(Dialog.FileName(), DefaultType), true);
}

TvGraphicType SavePictureDlg(TPicture* Picture, const String& InitialDir, TvGraphicType DefaultType) {
  TvSaveDialog Dialog(nullptr);
  Dialog.SetOptions(Dialog.Options() + ofOverwritePrompt);
  SetUpPictureDialog(&Dialog, InitialDir, DefaultType, false);
  Dialog.SetFilterIndex(int(DefaultType) - 1);
  if (!Dialog.Execute()) return TvGraphicType::gtNone;
  const String FileName = WithDefaultExt(Dialog.FileName(), DefaultType);
  // The format written follows the chosen file's extension, not DefaultType: "a.jpg" is saved as
  // JPEG even when the default is gtPNG. An unknown extension gives gtOther, which lets the
  // graphic write itself or falls back to a bitmap.
  return SavePictureToFile(Picture, FileName, GraphicTypeFromExt(FileName));
}
