// The canvas: shapes, pixels, clipping, saved states and picture copies.
#include "Graphics.h"

#include <QBrush>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygon>
#include <cmath>

// Snapshot that SaveState pushes and RestoreState pops. Font, pen and brush live behind
// unique_ptr, and each saved level gets its own objects filled by Assign, so later edits to the
// canvas's live font, pen or brush leave saved levels unchanged.
struct TCanvas::TState {
  std::unique_ptr<TFont> Font = std::make_unique<TFont>();
  std::unique_ptr<TPen> Pen = std::make_unique<TPen>();
  std::unique_ptr<TBrush> Brush = std::make_unique<TBrush>();
  TPoint PenPos;
  QRegion Clip;
  bool HasClip = false;
  TCopyMode CopyMode = cmSrcCopy;
};

namespace {

// Maps a pen mode to a raster operation. Any mode not listed, including plain copy, falls back to
// SourceOver. PreparePen calls this only when the painter runs on the raster engine.
QPainter::CompositionMode PenComposition(TPenMode Mode) {
  switch (Mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// An empty bitmap gives a null image, so ToQBrush falls through to the brush's colour and style.
QImage BrushPatternImage(TBitmap* B) { return B->Empty() ? QImage() : B->ToImage(); }

// Raster operations need the raster engine. The painter's own engine is asked:
// a widget's engine may not be asked outside its paint event.
bool IsRasterPainter(QPainter* P) { return P && P->paintEngine() && P->paintEngine()->type() == QPaintEngine::Raster; }

// Returns the angle in degrees, counter-clockwise from the positive x axis. Y is negated because
// screen y grows downward. Example: centre (0,0) and point (0,-10) give atan2(10,0), which is 90
// degrees.
double RayAngle(double CX, double CY, int X, int Y) {
  return std::atan2(-(double(Y) - CY), double(X) - CX) * 180.0 / M_PI;
}

}  // namespace

// A bitmap pattern wins over style and colour when it yields a non-null image. A clear style or
// clNone gives no brush. clDefault is painted as clWindow.
QBrush TBrush::ToQBrush() const {
  if (FBitmap) {
    const QImage Pattern = BrushPatternImage(FBitmap);
    if (!Pattern.isNull()) return QBrush(Pattern);
  }
  if (FStyle == bsClear || FColor == clNone) return QBrush(Qt::NoBrush);
  const QColor C = ColorToQColor(FColor == clDefault ? clWindow : FColor);
  switch (FStyle) {
    case bsHorizontal: return QBrush(C, Qt::HorPattern);
    case bsVertical: return QBrush(C, Qt::VerPattern);
    case bsFDiagonal: return QBrush(C, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(C, Qt::BDiagPattern);
    case bsCross: return QBrush(C, Qt::CrossPattern);
    case bsDiagCross: return QBrush(C, Qt::DiagCrossPattern);
    default: return QBrush(C);
  }
}

// ---- Life ------------------------------------------------------------------

TCanvas::TCanvas() {
  // Every change to the font, pen or brush raises Changed, so OnChange listeners see property
  // edits as well as drawing.
  auto Notify = [this](TObject*) { Changed(); };
  FFont.OnChange = Notify;
  FPen.OnChange = Notify;
  FBrush.OnChange = Notify;
}

// Delegates to the default constructor first, so the change notifications are wired before
// painting begins.
TCanvas::TCanvas(QPaintDevice* Device) : TCanvas() { BeginPaint(Device); }

TCanvas::TCanvas(QPainter* Painter) : TCanvas() { BeginPaint(Painter); }

// Ends the paint session, which ends and deletes an owned painter; a borrowed one is only dropped.
TCanvas::~TCanvas() { EndPaint(); }

// Any earlier session is ended first, and a null device leaves the canvas without a painter. If
// begin fails, the new painter is deleted and EInvalidOperation is thrown; the canvas then has no
// painter.
void TCanvas::BeginPaint(QPaintDevice* Device) {
  EndPaint();
  if (!Device) return;
  auto* P = new QPainter();
  if (!P->begin(Device)) {
    delete P;
    throw EInvalidOperation(QStringLiteral("Cannot paint on this device"));
  }
  AttachPainter(P, Device, true);
}

// A painter handed in is borrowed (Owned is false), so EndPaint will neither end nor delete it.
void TCanvas::BeginPaint(QPainter* Painter) {
  EndPaint();
  if (Painter) AttachPainter(Painter, Painter->device(), false);
}

// Only paged devices such as printers use their own logical DPI for font sizing, and only when it
// is positive. Every other device uses 96.
void TCanvas::AttachPainter(QPainter* Painter, QPaintDevice* Device, bool Owned) {
  FPainter = Painter;
  FDevice = Device;
  FOwnsPainter = Owned;
  const bool Paged = dynamic_cast<QPagedPaintDevice*>(Device) != nullptr;
  FFont.SetPixelsPerInch(Paged && Device->logicalDpiY() > 0 ? Device->logicalDpiY() : 96);
  // A painter handed over keeps its own clip (a paint event's) until the canvas sets one.
  if (FHasClip) ApplyClip();
}

// Only an owned painter is ended and deleted. The canvas clip (FClip, FHasClip) and saved states
// survive, so the next AttachPainter reapplies the clip.
void TCanvas::EndPaint() {
  if (!FPainter) return;
  if (FOwnsPainter) {
    FPainter->end();
    delete FPainter;
  }
  FPainter = nullptr;
  FDevice = nullptr;
  FOwnsPainter = false;
}

void TCanvas::FreeHandle() { EndPaint(); }

// Every drawing path reaches the painter through here. A missing painter is created on demand by
// CreateHandle; if there is still none, this throws rather than returning null.
QPainter* TCanvas::Painter() {
  if (!FPainter) CreateHandle();
  if (!FPainter) throw EInvalidOperation(QStringLiteral("Canvas does not allow drawing"));
  return FPainter;
}

// Returns the device as a QImage when it is one, otherwise null. Pixels uses this to read pixel
// values directly.
QImage* TCanvas::PixelImage() {
  if (!FPainter) CreateHandle();
  return dynamic_cast<QImage*>(FDevice);
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

// ---- Drawing state ---------------------------------------------------------

void TCanvas::PreparePen() {
  // Sets up outline drawing only, with the brush cleared. Raster operations are used only on the
  // raster engine; any other engine gets SourceOver.
  QPainter* P = Painter();
  P->setPen(FPen.ToQPen());
  P->setBrush(Qt::NoBrush);
  P->setCompositionMode(IsRasterPainter(P) ? PenComposition(FPen.Mode()) : QPainter::CompositionMode_SourceOver);
}

// PreparePen goes through Painter(), so FPainter is valid by the time the brush is set.
void TCanvas::PrepareFill() {
  PreparePen();
  FPainter->setBrush(FBrush.ToQBrush());
}

// Uses the same clear-style and clNone rule as ToQBrush, and any assigned bitmap counts as a fill.
bool TCanvas::HasFill() const { return FBrush.Bitmap() || (FBrush.Style() != bsClear && FBrush.Color() != clNone); }

// Fills use no pen and always SourceOver, so the pen mode never applies to a fill.
void TCanvas::PrepareBrush() {
  QPainter* P = Painter();
  P->setPen(Qt::NoPen);
  P->setBrush(FBrush.ToQBrush());
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Text is drawn with the font colour as the pen, and clDefault becomes clWindowText.
void TCanvas::PrepareFont() {
  QPainter* P = Painter();
  P->setFont(FFont.ToQFont());
  P->setPen(ColorToQColor(FFont.Color() == clDefault ? clWindowText : FFont.Color()));
  P->setBrush(Qt::NoBrush);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Without a device this is an empty rectangle, which callers treat as "size unknown".
TRect TCanvas::DeviceRect() const {
  if (!FDevice) return TRect();
  return TRect(0, 0, FDevice->width(), FDevice->height());
}

// ---- Lines and shapes ------------------------------------------------------

void TCanvas::MoveTo(int X, int Y) { FPenPos = TPoint(X, Y); }

// The pen position moves to (X,Y) even when the line has zero length and nothing is drawn.
void TCanvas::LineTo(int X, int Y) {
  Changing();
  const TPoint From = FPenPos;
  FPenPos = TPoint(X, Y);
  const int DX = X - From.X, DY = Y - From.Y;
  // N is the step count along the longer axis, the same count a pixel-stepping line walks.
  const int N = std::max(std::abs(DX), std::abs(DY));
  if (N == 0) return;
  PreparePen();
  if (FPen.Width() <= 1) {
    // The end point itself is not drawn: stop one step before it.
    const int EX = From.X + int(std::lround(double(DX) * (N - 1) / N));
    const int EY = From.Y + int(std::lround(double(DY) * (N - 1) / N));
    FPainter->drawLine(From.X, From.Y, EX, EY);
  } else {
    // Wide pens run all the way to the end point.
    FPainter->drawLine(From.X, From.Y, X, Y);
  }
  Changed();
}

// An empty list draws nothing. Otherwise the pen position ends on the last point, ready for a
// following LineTo.
void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Changing();
  PreparePen();
  QPolygon Poly;
  for (const TPoint& Pt : Points) Poly << Pt.ToQPoint();
  FPainter->drawPolyline(Poly);
  FPenPos = Points.back();
  Changed();
}

// Filled with the brush and outlined with the pen. The pen position is not changed.
void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  Changing();
  PrepareFill();
  QPolygon Poly;
  for (const TPoint& Pt : Points) Poly << Pt.ToQPoint();
  FPainter->drawPolygon(Poly);
  Changed();
}

// Corners are normalised, and the right and bottom edges are exclusive. A zero width or height
// draws nothing, neither fill nor outline.
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  if (X2 == X1 || Y2 == Y1) return;
  Changing();
  // The fill and the outline are drawn in two passes. The fill always uses SourceOver; only the
  // outline uses the pen mode.
  if (HasFill()) {
    PrepareBrush();
    FPainter->drawRect(QRect(X1, Y1, X2 - X1, Y2 - Y1));
  }
  if (FPen.Style() != psClear && FPen.Color() != clNone) {
    PreparePen();
    const int W = std::max(1, FPen.Width());
    if (W == 1) {
      // A 1-pixel QRect outline covers width+1 pixels, hence the minus 1. Example: (0,0,10,5)
      // becomes QRect(0,0,9,4), which outlines columns 0..9 and rows 0..4.
      FPainter->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
    } else {
      // A wide pen runs inside the rectangle's edge.
      FPainter->drawRect(QRectF(X1 + W / 2.0, Y1 + W / 2.0, X2 - X1 - W, Y2 - Y1 - W));
    }
  }
  Changed();
}

// Fills with the brush only, with no outline. Nothing happens for an empty rectangle or when the
// brush has no fill.
void TCanvas::FillRect(const TRect& R) {
  if (R.IsEmpty() || !HasFill()) return;
  Changing();
  PrepareBrush();
  FPainter->drawRect(R.ToQRect());
  Changed();
}

// Draws a one-pixel frame in the brush colour, ignoring brush style and pen. Example: R=(0,0,4,3)
// fills row 0, row 2, column 0 and column 3.
void TCanvas::FrameRect(const TRect& R) {
  if (R.IsEmpty() || FBrush.Color() == clNone) return;
  Changing();
  const QColor C = ColorToQColor(FBrush.Color());
  QPainter* P = Painter();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->fillRect(QRect(R.Left, R.Top, R.Width(), 1), C);
  P->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), C);
  P->fillRect(QRect(R.Left, R.Top, 1, R.Height()), C);
  P->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), C);
  Changed();
}

// X3 and Y3 are the full width and height of the corner ellipse, so they are halved into radii.
// Antialiasing stays off on the painter afterwards.
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  Changing();
  PrepareFill();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), X3 / 2.0, Y3 / 2.0);
  Changed();
}

// The bounding box's right and bottom are exclusive, as in Rectangle.
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  PrepareFill();
  FPainter->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
  Changed();
}

// Kind 0 draws an arc with the pen only, 1 a filled pie and 2 a filled chord. The shape runs
// counter-clockwise from the ray through (X3,Y3) to the ray through (X4,Y4), both measured from
// the box centre.
void TCanvas::ArcShape(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  const double CX = (X1 + X2) / 2.0, CY = (Y1 + Y2) / 2.0;
  const double Start = RayAngle(CX, CY, X3, Y3);
  double Span = RayAngle(CX, CY, X4, Y4) - Start;
  // A non-positive span wraps into 0..360, and equal rays give a full circle. Example: start 90
  // and end 0 give -90, which becomes 270.
  if (Span <= 0) Span += 360.0;
  const QRect R(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1);
  // Qt takes angles in sixteenths of a degree, so 90 degrees becomes 1440.
  const int A = int(std::lround(Start * 16)), S = int(std::lround(Span * 16));
  if (Kind == 0) {
    PreparePen();
    FPainter->drawArc(R, A, S);
  } else {
    PrepareFill();
    if (Kind == 1)
      FPainter->drawPie(R, A, S);
    else
      FPainter->drawChord(R, A, S);
  }
  Changed();
}

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { ArcShape(0, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { ArcShape(1, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) { ArcShape(2, X1, Y1, X2, Y2, X3, Y3, X4, Y4); }

// On a raster painter the dots are XORed with white, so drawing the same rectangle twice restores
// the pixels; other engines just paint white dots. save and restore keep the painter's pen and
// mode intact.
void TCanvas::DrawFocusRect(const TRect& R) {
  if (R.IsEmpty()) return;
  Changing();
  QPainter* P = Painter();
  P->save();
  P->setPen(QPen(Qt::white, 0));
  P->setCompositionMode(IsRasterPainter(P) ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
  // Every other pixel along the frame, walking round it once.
  int I = 0;
  auto Dot = [&](int X, int Y) {
    if ((I++ & 1) == 0) P->drawPoint(X, Y);
  };
  for (int X = R.Left; X < R.Right; ++X) Dot(X, R.Top);
  for (int Y = R.Top + 1; Y < R.Bottom; ++Y) Dot(R.Right - 1, Y);
  // The bottom and left runs are skipped on one-pixel-tall or one-pixel-wide rectangles, where
  // they would revisit pixels already dotted.
  if (R.Height() > 1)
    for (int X = R.Right - 2; X >= R.Left; --X) Dot(X, R.Bottom - 1);
  if (R.Width() > 1)
    for (int Y = R.Bottom - 2; Y > R.Top; --Y) Dot(R.Left, Y);
  P->restore();
  Changed();
}

// Paints one line per column (horizontal) or per row (vertical). The first line is StartColor and
// the last is EndColor.
void TCanvas::GradientFill(const TRect& R, TColor StartColor, TColor EndColor, TGradientDirection Direction) {
  if (R.IsEmpty()) return;
  Changing();
  QPainter* P = Painter();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const TColor S = ColorToRGB(StartColor), E = ColorToRGB(EndColor);
  const int N = Direction == gdHorizontal ? R.Width() : R.Height();
  for (int I = 0; I < N; ++I) {
    // Integer interpolation of each channel, with max(1, N-1) avoiding a division by zero when N
    // is 1. Example: N=5, red from 0 to 255, I=2 gives 255*2/4 = 127.
    auto Mix = [&](int A, int B) { return A + (B - A) * I / std::max(1, N - 1); };
    const QColor C(Mix(GetRValue(S), GetRValue(E)), Mix(GetGValue(S), GetGValue(E)), Mix(GetBValue(S), GetBValue(E)));
    if (Direction == gdHorizontal)
      P->fillRect(QRect(R.Left + I, R.Top, 1, R.Height()), C);
    else
      P->fillRect(QRect(R.Left, R.Top + I, R.Width(), 1), C);
  }
  Changed();
}

// Takes the Source part of the bitmap and draws it scaled into Dest. Pixels whose RGB equals Color
// are replaced by the brush colour first.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty() || Dest.IsEmpty()) return;
  Changing();
  QImage Part = Bitmap->ToImage().copy(Source.ToQRect()).convertToFormat(QImage::Format_ARGB32);
  const TColor Key = ColorToRGB(Color);
  const QRgb KeyRgb = qRgb(GetRValue(Key), GetGValue(Key), GetBValue(Key));
  const QColor Fill = ColorToQColor(FBrush.Color());
  for (int Y = 0; Y < Part.height(); ++Y) {
    QRgb* Line = reinterpret_cast<QRgb*>(Part.scanLine(Y));
    for (int X = 0; X < Part.width(); ++X)
      if ((Line[X] | 0xFF000000u) == KeyRgb) Line[X] = Fill.rgba();
  }
  QPainter* P = Painter();
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->drawImage(Dest.ToQRect(), Part);
  P->restore();
  Changed();
}

// ---- Pixels ----------------------------------------------------------------

TColor TCanvas::Pixels(int X, int Y) {
  // Reads an image device directly; coordinates outside the image give clNone.
  if (QImage* Img = PixelImage()) {
    if (!Img->valid(X, Y)) return clNone;
    const QColor C = Img->pixelColor(X, Y);
    return RGB(C.red(), C.green(), C.blue());
  }
  // A pixmap is read only when no painter is attached; with one attached the image stays null and
  // the result is clNone.
  if (auto* Pix = dynamic_cast<QPixmap*>(FDevice)) {
    const bool Active = FPainter != nullptr;
    const QImage Img = Active ? QImage() : Pix->toImage();
    if (Img.valid(X, Y)) return QColorToColor(Img.pixelColor(X, Y));
  }
  return clNone;
}

// Source composition replaces the pixel, alpha included, instead of blending with it. The mode is
// put back to SourceOver afterwards.
void TCanvas::SetPixels(int X, int Y, TColor Color) {
  Changing();
  QPainter* P = Painter();
  P->setCompositionMode(QPainter::CompositionMode_Source);
  P->fillRect(QRect(X, Y, 1, 1), ColorToQColor(Color));
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  Changed();
}

// ---- Clipping and state ----------------------------------------------------

void TCanvas::ApplyClip() {
  // Without a painter the clip is only stored, and AttachPainter applies it later.
  if (!FPainter) return;
  // With no canvas clip, clipping is switched off entirely, which also drops any clip a borrowed
  // painter brought along.
  if (FHasClip)
    FPainter->setClipRegion(FClip);
  else
    FPainter->setClipping(false);
}

// Looks for the clip in order: the canvas's own clip, then the painter's clip (such as a paint
// event's), then the whole device.
TRect TCanvas::ClipRect() {
  if (!FPainter) CreateHandle();
  if (FHasClip) return TRect(FClip.boundingRect());
  if (FPainter && FPainter->hasClipping()) return TRect(FPainter->clipBoundingRect().toAlignedRect());
  return DeviceRect();
}

void TCanvas::SetClipRect(const TRect& R) {
  FClip = QRegion(R.ToQRect());
  FHasClip = true;
  ApplyClip();
}

// Without a canvas clip this starts from the visible area. If that is empty (no device), it starts
// from R, so the result is R itself.
void TCanvas::IntersectClipRect(const TRect& R) {
  if (!FHasClip) {
    const TRect D = ClipRect();
    FClip = D.IsEmpty() ? QRegion(R.ToQRect()) : QRegion(D.ToQRect());
  }
  FClip = FClip.intersected(R.ToQRect());
  FHasClip = true;
  ApplyClip();
}

// Without a canvas clip this starts from the visible area, or from a large fixed square when that
// is unknown, and then subtracts R.
void TCanvas::ExcludeClipRect(const TRect& R) {
  if (!FHasClip) {
    const TRect D = ClipRect();
    FClip = QRegion(D.IsEmpty() ? QRect(-32768, -32768, 65536, 65536) : D.ToQRect());
  }
  FClip = FClip.subtracted(R.ToQRect());
  FHasClip = true;
  ApplyClip();
}

void TCanvas::ResetClipRect() {
  FClip = QRegion();
  FHasClip = false;
  ApplyClip();
}

// Returns the new depth, 1 for the first save. The painter itself is not touched.
int TCanvas::SaveState() {
  TState S;
  S.Font->Assign(&FFont);
  S.Pen->Assign(&FPen);
  S.Brush->Assign(&FBrush);
  S.PenPos = FPenPos;
  S.Clip = FClip;
  S.HasClip = FHasClip;
  S.CopyMode = FCopyMode;
  FStates.push_back(std::move(S));
  return int(FStates.size());
}

// A negative Level means the latest save. Restoring level n discards that save and all later ones;
// levels out of range are ignored. Example: after three saves, RestoreState(2) applies the second
// save and leaves one.
void TCanvas::RestoreState(int Level) {
  if (FStates.empty()) return;
  if (Level < 0) Level = int(FStates.size());
  if (Level < 1 || Level > int(FStates.size())) return;
  TState& S = FStates[size_t(Level - 1)];
  FFont.Assign(S.Font.get());
  FPen.Assign(S.Pen.get());
  FBrush.Assign(S.Brush.get());
  FPenPos = S.PenPos;
  FClip = S.Clip;
  FHasClip = S.HasClip;
  FCopyMode = S.CopyMode;
  FStates.resize(size_t(Level - 1));
  // The restored clip is pushed to the painter at once.
  ApplyClip();
}

// ---- Free routines ---------------------------------------------------------

void GradientFillCanvas(TCanvas* Canvas, TColor StartColor, TColor EndColor, const TRect& R, TGradientDirection Direction) {
  // Takes the arguments in a different order from TCanvas::GradientFill and forwards them.
  Canvas->GradientFill(R, StartColor, EndColor, Direction);
}

// Draws Width one-pixel rings and shrinks R by one on each side per ring, leaving the caller with
// the inner rectangle. The top row and left column stop one pixel short, so the top-right and
// bottom-left corners get BottomColor. Drawing stops once R is empty.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width) {
  QPainter* P = Canvas->Painter();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QColor Top = ColorToQColor(TopColor), Bottom = ColorToQColor(BottomColor);
  for (int I = 0; I < Width && !R.IsEmpty(); ++I) {
    // Top and left edges, then bottom and right, the corners shared as the platform does.
    P->fillRect(QRect(R.Left, R.Top, R.Width() - 1, 1), Top);
    P->fillRect(QRect(R.Left, R.Top, 1, R.Height() - 1), Top);
    P->fillRect(QRect(R.Left, R.Bottom - 1, R.Width(), 1), Bottom);
    P->fillRect(QRect(R.Right - 1, R.Top, 1, R.Height()), Bottom);
    R.Inflate(-1, -1);
  }
}

// Draws an outer ring, then an inner ring, each one pixel wide and only on the sides named in
// Flags. BF_MIDDLE fills what remains, and BF_ADJUST writes that remainder back to R. The result
// is always true.
bool DrawEdge(TCanvas* Canvas, TRect& R, unsigned Edge, unsigned Flags) {
  QPainter* P = Canvas->Painter();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  const bool Mono = Flags & BF_MONO, Flat = Flags & BF_FLAT;
  auto Line = [&](const TRect& Rc, unsigned Side, TColor C) {
    const QColor Q = ColorToQColor(C);
    switch (Side) {
      case BF_LEFT: P->fillRect(QRect(Rc.Left, Rc.Top, 1, Rc.Height()), Q); break;
      case BF_TOP: P->fillRect(QRect(Rc.Left, Rc.Top, Rc.Width(), 1), Q); break;
      case BF_RIGHT: P->fillRect(QRect(Rc.Right - 1, Rc.Top, 1, Rc.Height()), Q); break;
      case BF_BOTTOM: P->fillRect(QRect(Rc.Left, Rc.Bottom - 1, Rc.Width(), 1), Q); break;
    }
  };
  // Colours of one ring: top-left, bottom-right.
  auto Ring = [&](TRect& Rc, bool Raised, bool Outer) {
    // Colour choice: mono uses the frame colour on all sides and flat uses a single colour per
    // ring. Otherwise a raised ring is light at top-left and dark at bottom-right, and a sunken
    // ring the reverse.
    TColor TL, BR;
    if (Mono) {
      TL = BR = clWindowFrame;
    } else if (Flat) {
      TL = BR = Outer ? clBtnShadow : clBtnFace;
    } else if (Outer) {
      TL = Raised ? cl3DLight : clBtnShadow;
      BR = Raised ? cl3DDkShadow : clBtnHighlight;
    } else {
      TL = Raised ? clBtnHighlight : cl3DDkShadow;
      BR = Raised ? clBtnShadow : cl3DLight;
    }
    // Soft edges lighten only the top-left colour of raised rings.
    if (Flags & BF_SOFT && !Mono && !Flat) {
      if (Outer && Raised) TL = clBtnHighlight;
      if (!Outer && Raised) TL = cl3DLight;
    }
    // Bottom and right first, so that the top and left own the shared corners.
    if (Flags & BF_BOTTOM) Line(Rc, BF_BOTTOM, BR);
    if (Flags & BF_RIGHT) Line(Rc, BF_RIGHT, BR);
    if (Flags & BF_TOP) Line(Rc, BF_TOP, TL);
    if (Flags & BF_LEFT) Line(Rc, BF_LEFT, TL);
    // Each side that was drawn moves inward by one, so the inner ring and the middle fill sit
    // inside the outer ring.
    if (Flags & BF_LEFT) ++Rc.Left;
    if (Flags & BF_TOP) ++Rc.Top;
    if (Flags & BF_RIGHT) --Rc.Right;
    if (Flags & BF_BOTTOM) --Rc.Bottom;
  };
  TRect Work = R;
  if (Edge & BDR_OUTER) Ring(Work, Edge & BDR_RAISEDOUTER, true);
  // The inner ring and the middle fill are skipped once the outer ring has used up the rectangle.
  if (Edge & BDR_INNER && !Work.IsEmpty()) Ring(Work, Edge & BDR_RAISEDINNER, false);
  if (Flags & BF_MIDDLE && !Work.IsEmpty()) P->fillRect(Work.ToQRect(), ColorToQColor(Mono ? clWindow : clBtnFace));
  if (Flags & BF_ADJUST) R = Work;
  return true;
}

// Scales Image into R with SourceOver. save and restore leave the canvas's composition mode and
// other painter settings as they were.
void TGraphic::DrawImageOver(TCanvas* Canvas, const TRect& R, const QImage& Image) {
  QPainter* P = Canvas->Painter();
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->drawImage(R.ToQRect(), Image);
  P->restore();
}
