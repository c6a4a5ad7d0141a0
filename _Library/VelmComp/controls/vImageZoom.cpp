/*
 * Shows a TPicture in a custom control with zoom, fit, stretch, rotation, scrolling and dragging.
 * FZoom is the requested percentage; UpdateZoom turns it into FInternalZoom after the lock and fit
 * rules. UpdateScrollBars then clamps FZoomOffset and sets the Qt scroll bars from ScaleInfo,
 * which maps a source rectangle of the rotated picture to a target rectangle in the view. Paint
 * draws that mapping from a cached rotated image, and picture changes, resizes and zoom setters
 * all rerun UpdateZoom. A popup menu dispatches by item tag to virtual operations that derived
 * views override.
 */
#include "vImageZoom.h"

#include "Clipbrd.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Menus.h"
#include "vImageEdit.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Scales A by B/C, rounded to the nearest integer; a zero divisor returns -1 instead of dividing.
int MulDivInt(int A, int B, int C) {
  if (C == 0) return -1;
  return int(std::lround(double(A) * double(B) / double(C)));
}

}  // namespace

TvImageZoom::TvImageZoom(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle S = ControlStyle();
  S.Include(csReplicatable);
  S.Include(csParentBackground);
  S.Exclude(csOpaque);
  SetControlStyle(S);
  FPicture = new TPicture();
  FPicture->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
  FPicture->OnProgress = [this](TObject* Sender, TProgressStage Stage, Byte Percent, bool RedrawNow, const TRect& R,
                                const String& Msg) { DoProgress(Sender, Stage, Percent, RedrawNow, R, Msg); };
  SetBounds(Left(), Top(), 105, 105);
  SetParentBackground(false);
  SetDragCursor(crSizeAll);
  SetDragMode(dmManual);

  FHBar = new QScrollBar(Qt::Horizontal, Widget());
  FVBar = new QScrollBar(Qt::Vertical, Widget());
  FHBar->hide();
  FVBar->hide();
  auto Hook = [this](QScrollBar* Bar, bool Horz) {
    // Qt slider actions are translated into the SB_ codes ScrollMessage handles. Actions raised
    // while FSettingBars is set, that is by ApplyScrollBar itself, are ignored, and unlisted
    // actions do nothing.
    QObject::connect(Bar, &QScrollBar::actionTriggered, Bar, [this, Bar, Horz](int Action) {
      if (FSettingBars) return;
      int Code = SB_ENDSCROLL;
      switch (Action) {
        case QAbstractSlider::SliderSingleStepSub: Code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: Code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: Code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: Code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: Code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: Code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: Code = SB_THUMBTRACK; break;
        default: return;
      }
      // Exceptions are handed to HandleEventException instead of leaving the Qt signal handler.
      try {
        ScrollMessage(Horz, Code, Bar->sliderPosition());
      } catch (...) {
        HandleEventException(this);
      }
    });
  };
  Hook(FHBar, true);
  Hook(FVBar, false);

  FPopupMenu = new TPopupMenu(this);
  // The popup is named after the control, or given a fixed name when the control has none yet.
  FPopupMenu->SetName(Name().isEmpty() ? QStringLiteral("_ImagePopup") : Name() + QStringLiteral("_ImagePopup"));
  FPopupMenu->SetAutoHotkeys(maManual);
  FPopupMenu->OnPopup = [this](TObject* Sender) { UpdatePopupMenu(Sender); };
  const TNotifyEvent Click = [this](TObject* Sender) { PopupMenuClick(Sender); };
  struct TItemDef { int Tag; const char* Caption; };
  // FindMenuItem, UpdatePopupMenu and PopupMenuClick all work by these tags, and separators carry
  // tag 0. The first item, tag 32, is an information line whose caption PictureInfo replaces
  // whenever the popup opens.
  static const TItemDef Items[] = {
      {32, ""}, {21, "Change resolution"}, {22, "Edit in new window (brightness, contrast)"}, {0, "-"},
      {11, "Zoom - to window"}, {12, "Zoom in"}, {13, "Zoom out"}, {0, "-"}, {31, "Store in JPG format"},
      {1, "Cut"}, {2, "Copy"}, {3, "Paste"}, {0, "-"}, {5, "Save to file..."}, {4, "Load from file..."}};
  for (const auto& D : Items) {
    TMenuItem* Item = NewMenuItem(FPopupMenu, QString::fromUtf8(D.Caption), D.Tag, Click);
    // The JPG item toggles its own check mark and is shown only where JPEG is supported; its state
    // reaches FSaveInJPG through PopupMenuClick.
    if (D.Tag == 31) {
      Item->SetAutoCheck(true);
      Item->SetVisible(IsJPEGSupported());
    }
    FPopupMenu->Items()->Add(Item);
  }
  SetPopupMenu(FPopupMenu);
  // Computes the initial effective zoom and scroll state for the still empty picture.
  UpdateZoom();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvImageZoom::~TvImageZoom() {
  FPicture->OnChange = nullptr;
  FPicture->OnProgress = nullptr;
  delete FPicture;
}

void TvImageZoom::Loaded() {
  TCustomControl::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// ---- properties --------------------------------------------------------------------

void TvImageZoom::SetTransparent(bool Value) {
  FTransparent = Value;
  PictureChanged(this);
}

void TvImageZoom::SetScrollBar(bool Value) {
  FScrollBar = Value;
  UpdateScrollBars();
}

void TvImageZoom::SetZoom(int Value) {
  // Values below 1 are ignored, so zooming out never reaches 0 percent.
  if (Value == FZoom || Value < 1) return;
  FZoom = Value;
  UpdateZoom();
}

void TvImageZoom::SetLockOriginalZoom(bool Value) {
  if (Value == FLockOriginalZoom) return;
  FLockOriginalZoom = Value;
  UpdateZoom();
}

void TvImageZoom::SetEnlargeToFit(bool Value) {
  if (Value == FEnlargeToFit) return;
  FEnlargeToFit = Value;
  UpdateZoom();
}

void TvImageZoom::SetReduceToFit(bool Value) {
  if (Value == FReduceToFit) return;
  FReduceToFit = Value;
  UpdateZoom();
}

void TvImageZoom::SetStretch(bool Value) {
  if (Value == FStretch) return;
  FStretch = Value;
  UpdateZoom();
}

void TvImageZoom::SetRotateType(TRotateType Value) {
  if (Value == FRotateType) return;
  FRotateType = Value;
  // A new rotation drops the cached rotated image, so the next paint rebuilds it.
  FRotatedValid = false;
  FRotated = QImage();
  UpdateZoom();
}

void TvImageZoom::SetBorderColor(TColor Value) {
  FBorderColor = Value;
  Invalidate();
}

void TvImageZoom::SetBackgroundColor(TColor Value) {
  if (Value == FBackgroundColor) return;
  FBackgroundColor = Value;
  // A real colour detaches the view from its parent's colour and background; with clNone,
  // EffectiveBackground falls back to the parent's colour.
  if (Value != clNone) {
    SetParentColor(false);
    SetParentBackground(false);
  }
  Invalidate();
}

void TvImageZoom::SetBackgroundText(const String& Value) {
  FBackgroundText = Value;
  Invalidate();
}

void TvImageZoom::SetShowBackgroundText(bool Value) {
  FShowBackgroundText = Value;
  Invalidate();
}

void TvImageZoom::SetShowPopupMenu(bool Value) {
  FShowPopupMenu = Value;
  if (Value)
    SetPopupMenu(FPopupMenu);
  else
    SetPopupMenu(nullptr);
}

// Sets both fit flags without the change check of the single setters and always recomputes the
// zoom.
void TvImageZoom::SetAutoFit(bool Value) {
  FEnlargeToFit = Value;
  FReduceToFit = Value;
  UpdateZoom();
}

void TvImageZoom::CMParentColorChanged() {
  TCustomControl::CMParentColorChanged();
  // Taking the parent's colour resets the view's own background to clNone, so EffectiveBackground
  // uses the parent.
  if (ParentColor()) FBackgroundColor = clNone;
  Invalidate();
}

TColor TvImageZoom::EffectiveBackground() const {
  // Uses the view's own colour when it is set and not inherited, otherwise the parent's colour, or
  // the control's colour when there is no parent.
  if (!ParentColor() && FBackgroundColor != clNone) return FBackgroundColor;
  return Parent() ? Parent()->Color() : Color();
}

// ---- geometry ----------------------------------------------------------------------

TSize TvImageZoom::RotatedSize() const {
  const int W = FPicture->Width(), H = FPicture->Height();
  // Quarter turns swap width and height; all zoom and scroll arithmetic works on this rotated
  // size.
  if (FRotateType == rt090 || FRotateType == rt270) return TSize(H, W);
  return TSize(W, H);
}

int TvImageZoom::BarExtent() const { return FVBar ? FVBar->sizeHint().width() : 0; }

int TvImageZoom::ViewWidth() const {
  // The client width minus a shown vertical bar, never negative.
  return std::max(0, Width() - (FVInfo.Visible ? BarExtent() : 0));
}

int TvImageZoom::ViewHeight() const {
  return std::max(0, Height() - (FHInfo.Visible ? (FHBar ? FHBar->sizeHint().height() : 0) : 0));
}

void TvImageZoom::UpdateZoom() {
  const TSize R = RotatedSize();
  const double W = R.cx * FZoom / 100.0, H = R.cy * FZoom / 100.0;
  FInternalZoom = FZoom;
  // LockOriginalZoom forces 100 percent regardless of the fit flags.
  if (FLockOriginalZoom) {
    FInternalZoom = 100;
  } else if (W > 1 && H > 1) {
    bool DoFit = false;
    // ReduceToFit applies when either side overflows the control, EnlargeToFit only when both
    // sides are smaller.
    if (FReduceToFit && (Width() < W || Height() < H))
      DoFit = true;
    else if (FEnlargeToFit && Width() > W && Height() > H)
      DoFit = true;
    // Example: a 400 x 200 picture at zoom 100 in a 200 x 200 view with ReduceToFit gives min(50,
    // 100) = 50, while FZoom itself stays 100.
    if (DoFit) FInternalZoom = std::min(Width() * 100.0 / R.cx, Height() * 100.0 / R.cy);
  }
  UpdateScrollBars();
  DoChangeZoom();
}

TScaleInfo TvImageZoom::ScaleInfo() {
  const TSize R = RotatedSize();
  TScaleInfo SI;
  SI.DstOffset = TPoint(0, 0);
  SI.SrcOffset = FZoomOffset;
  SI.DstSize = TSize(int(std::lround(R.cx * FInternalZoom / 100)), int(std::lround(R.cy * FInternalZoom / 100)));
  // An overflowing picture that is not stretched is shown in part, with scroll bars if they are
  // enabled and with dragging allowed.
  if ((SI.DstSize.cx > Width() || SI.DstSize.cy > Height()) && !FStretch) {
    FTypeScrollBar = FScrollBar ? TTypeScrollbar::tsBoth : TTypeScrollbar::tsNone;
    FCanDrag = true;
    // The scroll bars take their room first, so that the client size is final.
    if (FScrollBar && !FSettingBars) {
      FHInfo.Visible = true;
      FVInfo.Visible = true;
    }
    const int CW = ViewWidth(), CH = ViewHeight();
    // Along an axis that fits, the picture is centred and its offset reset; along one that does
    // not, the target fills the view. Example: at 200 percent a 400 x 200 picture needs 800 x 400,
    // and a 280 x 280 view area gives a 280 x 280 target and a 140 x 140 source.
    if (CW >= SI.DstSize.cx) {
      SI.SrcOffset.X = 0;
      SI.DstOffset.X = (CW - SI.DstSize.cx) / 2;
    } else {
      SI.DstSize.cx = CW;
    }
    if (CH >= SI.DstSize.cy) {
      SI.SrcOffset.Y = 0;
      SI.DstOffset.Y = (CH - SI.DstSize.cy) / 2;
    } else {
      SI.DstSize.cy = CH;
    }
    SI.SrcSize = TSize(int(std::lround(SI.DstSize.cx * 100 / FInternalZoom)),
                       int(std::lround(SI.DstSize.cy * 100 / FInternalZoom)));
  } else {
    FTypeScrollBar = TTypeScrollbar::tsNone;
    FCanDrag = false;
    // While ApplyScrollBar is running, the visibility flags are left alone, so computing the scale
    // cannot flip bars that are being set.
    if (!FSettingBars) {
      FHInfo.Visible = false;
      FVInfo.Visible = false;
    }
    SI.SrcSize = R;
    SI.SrcOffset = TPoint(0, 0);
    const int CW = ViewWidth(), CH = ViewHeight();
    // Stretching fills the whole view with the full picture; otherwise the picture keeps its
    // zoomed size and is centred.
    if (FStretch && SI.DstSize.cx >= 1 && SI.DstSize.cy >= 1) {
      SI.DstSize = TSize(CW, CH);
    } else {
      SI.DstOffset = TPoint((CW - SI.DstSize.cx) / 2, (CH - SI.DstSize.cy) / 2);
    }
  }
  return SI;
}

void TvImageZoom::UpdateScrollBars() {
  const TScaleInfo SI = ScaleInfo();
  const TSize R = RotatedSize();
  TPoint P = SI.SrcOffset;
  // The offset is clamped to 0 up to rotated size minus source size on each axis; where the source
  // covers the whole axis, only the lower bound applies. Example: 400 wide with a 140 source
  // allows 0 to 260.
  P.X = std::max(0, P.X);
  P.Y = std::max(0, P.Y);
  if (R.cx - SI.SrcSize.cx >= 1) P.X = std::min(P.X, R.cx - SI.SrcSize.cx);
  if (R.cy - SI.SrcSize.cy >= 1) P.Y = std::min(P.Y, R.cy - SI.SrcSize.cy);
  FZoomOffset = P;
  // During Paint the offset is still corrected, but the bars are not touched and no repaint is
  // requested.
  if (FDrawing) return;
  const bool Show = FScrollBar && FTypeScrollBar == TTypeScrollbar::tsBoth;
  // Both bars show or hide together, only when scroll bars are enabled and the picture overflows.
  ApplyScrollBar(FHBar, FHInfo, Show, R.cx - 1, SI.SrcSize.cx, P.X);
  ApplyScrollBar(FVBar, FVInfo, Show, R.cy - 1, SI.SrcSize.cy, P.Y);
  LayoutScrollBars();
  Invalidate();
}

void TvImageZoom::ApplyScrollBar(QScrollBar* Bar, TImageScrollInfo& Info, bool Show, int Max, int Page, int Pos) {
  Info.Visible = Show;
  if (!Show) {
    if (Bar) Bar->hide();
    return;
  }
  Info.Min = 0;
  Info.Max = std::max(0, Max);
  Info.Page = std::max(0, Page);
  Info.Pos = Pos;
  if (!Bar) return;
  // FSettingBars keeps the slider changes made here from being handled as user scrolling.
  FSettingBars = true;
  // Qt's range ends where the page's last position lies.
  Bar->setRange(0, std::max(0, Info.Max - Info.Page + 1));
  Bar->setPageStep(std::max(1, Info.Page));
  Bar->setSingleStep(1);
  Bar->setValue(Pos);
  FSettingBars = false;
}

void TvImageZoom::LayoutScrollBars() {
  if (!FHBar || !FVBar) return;
  // Each bar leaves the corner free for the other, using the bars' preferred thickness.
  const int BW = FVBar->sizeHint().width(), BH = FHBar->sizeHint().height();
  if (FHInfo.Visible) {
    FHBar->setGeometry(0, Height() - BH, std::max(0, Width() - BW), BH);
    FHBar->show();
  } else {
    FHBar->hide();
  }
  if (FVInfo.Visible) {
    FVBar->setGeometry(Width() - BW, 0, BW, std::max(0, Height() - BH));
    FVBar->show();
  } else {
    FVBar->hide();
  }
}

void TvImageZoom::ScrollMessage(bool Horz, int ScrollCode, int Pos) {
  const TImageScrollInfo& I = Horz ? FHInfo : FVInfo;
  int Cur = Horz ? FZoomOffset.X : FZoomOffset.Y;
  int N = Cur;
  switch (ScrollCode) {
    case SB_LINEUP: N = Cur - 1; break;
    case SB_LINEDOWN: N = Cur + 1; break;
    case SB_PAGEUP: N = Cur - ViewHeight() / 2; break;
    case SB_PAGEDOWN: N = Cur + ViewHeight() / 2; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: N = Pos; break;
    case SB_TOP: N = I.Min; break;
    case SB_BOTTOM: N = I.Max; break;
    default: break;
  }
  // The new position is clamped to the bar's range. An unchanged position does nothing; otherwise
  // the offset is stored and the bars and view are updated.
  N = std::clamp(N, I.Min, std::max(I.Min, I.Max));
  if (N == Cur) return;
  if (Horz)
    FZoomOffset.X = N;
  else
    FZoomOffset.Y = N;
  UpdateScrollBars();
}

void TvImageZoom::SetZoomOffset(const TPoint& Value) {
  if (Value == FZoomOffset) return;
  FZoomOffset = Value;
  UpdateScrollBars();
}

int TvImageZoom::XSrc2Pict(int X) {
  const TScaleInfo SI = ScaleInfo();
  // Maps a view x to a picture x by the scale's ratio. Example: target offset 10, source width
  // 100, target width 200, source offset 0: view x 110 gives picture x 50.
  return MulDivInt(X - SI.DstOffset.X, SI.SrcSize.cx, SI.DstSize.cx) + SI.SrcOffset.X;
}

int TvImageZoom::YSrc2Pict(int Y) {
  const TScaleInfo SI = ScaleInfo();
  return MulDivInt(Y - SI.DstOffset.Y, SI.SrcSize.cy, SI.DstSize.cy) + SI.SrcOffset.Y;
}

int TvImageZoom::XPict2Src(int X) {
  const TScaleInfo SI = ScaleInfo();
  // The inverse mapping, from picture to view; each call recomputes ScaleInfo.
  return MulDivInt(X - SI.SrcOffset.X, SI.DstSize.cx, SI.SrcSize.cx) + SI.DstOffset.X;
}

int TvImageZoom::YPict2Src(int Y) {
  const TScaleInfo SI = ScaleInfo();
  return MulDivInt(Y - SI.SrcOffset.Y, SI.DstSize.cy, SI.SrcSize.cy) + SI.DstOffset.Y;
}

TPoint TvImageZoom::Src2Pict(const TPoint& P) { return TPoint(XSrc2Pict(P.X), YSrc2Pict(P.Y)); }
TPoint TvImageZoom::Pict2Src(const TPoint& P) { return TPoint(XPict2Src(P.X), YPict2Src(P.Y)); }

void TvImageZoom::Fit() {
  // Resets the scroll position and sets the largest whole percentage at which the rotated picture
  // fits both sides, for example min(75, 66) = 66 for 400 x 300 in 300 x 200; an empty picture
  // keeps its zoom.
  SetZoomOffset(TPoint(0, 0));
  const TSize R = RotatedSize();
  if (R.cx > 0 && R.cy > 0)
    SetZoom(std::min(int(std::trunc(Width() * 100.0 / R.cx)), int(std::trunc(Height() * 100.0 / R.cy))));
}

void TvImageZoom::MoveToCenter() {
  const TScaleInfo SI = ScaleInfo();
  // Each offset is half of what is left beside the visible part, never below 0, and is clamped
  // again by UpdateScrollBars.
  SetZoomOffset(TPoint(std::max(0, (FPicture->Width() - SI.SrcSize.cx) / 2),
                       std::max(0, (FPicture->Height() - SI.SrcSize.cy) / 2)));
}

void TvImageZoom::ZoomIn(int Percent, bool Center) {
  // Steps from the effective zoom, not from FZoom: at an effective 50 percent, zooming in by 25
  // gives ceil(62.5) = 63, and zooming out gives floor(37.5) = 37.
  SetZoom(int(std::ceil((100 + Percent) * FInternalZoom / 100)));
  if (Center) MoveToCenter();
}

void TvImageZoom::ZoomOut(int Percent, bool Center) {
  SetZoom(int(std::floor((100 - Percent) * FInternalZoom / 100)));
  if (Center) MoveToCenter();
}

void TvImageZoom::DoChangeZoom() {
  if (OnChangeZoom) OnChangeZoom(this);
}

void TvImageZoom::DoResize() {
  UpdateZoom();
  if (OnResize) OnResize(this);
}

void TvImageZoom::Resize() {
  // Resizes while the component is still loading are ignored.
  if (IsLoading()) return;
  DoResize();
}

void TvImageZoom::PictureChanged(TObject*) {
  // Any picture change invalidates the rotated cache and recomputes zoom and scroll bars.
  FRotatedValid = false;
  FRotated = QImage();
  UpdateZoom();
}

void TvImageZoom::DoProgress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                             const String& Msg) {
  // With incremental display, each progress report that asks for a redraw repaints at once.
  if (FIncrementalDisplay && RedrawNow) Repaint();
  if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// ---- painting ----------------------------------------------------------------------

const QImage& TvImageZoom::RotatedImage() {
  // The rotated image is built once per picture or rotation change; an empty or unconvertible
  // graphic is cached as a null image, so it is not retried on every paint.
  if (FRotatedValid) return FRotated;
  FRotatedValid = true;
  FRotated = QImage();
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty()) return FRotated;
  QImage Img = G->ToImage();
  if (Img.isNull()) return FRotated;
  if (FRotateType != rt0) {
    const int Angle = FRotateType == rt090 ? 90 : FRotateType == rt180 ? 180 : 270;
    Img = Img.transformed(QTransform().rotate(Angle));
  }
  FRotated = Img;
  return FRotated;
}

void TvImageZoom::Paint() {
  TCanvas* C = Canvas();
  // FDrawing keeps UpdateScrollBars from touching the bars or invalidating during a paint; it and
  // the brush are restored on both the normal and the exception path.
  FDrawing = true;
  const TBrushStyle OldStyle = C->Brush()->Style();
  const TColor OldColor = C->Brush()->Color();
  try {
    C->Brush()->SetStyle(bsSolid);
    const TScaleInfo SI = ScaleInfo();
    const TColor Back = EffectiveBackground();
    const TRect Client(0, 0, ViewWidth(), ViewHeight());
    C->Brush()->SetColor(Back);
    // The whole view area is cleared first, so the margins around a centred picture show the
    // background.
    C->FillRect(Client);
    const QImage& Img = RotatedImage();
    // Drawing is skipped for a null image or any empty rectangle.
    if (!Img.isNull() && SI.SrcSize.cx > 0 && SI.SrcSize.cy > 0 && SI.DstSize.cx > 0 && SI.DstSize.cy > 0) {
      QPainter* P = C->Painter();
      P->save();
      P->setRenderHint(QPainter::SmoothPixmapTransform, true);
      const QRect Source(SI.SrcOffset.X, SI.SrcOffset.Y, SI.SrcSize.cx, SI.SrcSize.cy);
      const QRect Target(SI.DstOffset.X, SI.DstOffset.Y, SI.DstSize.cx, SI.DstSize.cy);
      if (FTransparent || !Img.hasAlphaChannel()) {
        P->drawImage(Target, Img, Source);
      } else {
        // An opaque view shows the background under the picture's own transparency.
        P->fillRect(Target, ColorToQColor(Back));
        P->drawImage(Target, Img, Source);
      }
      P->restore();
    }
    TRect R = Client;
    // A border takes one pixel, and the focus frame and text are placed inside it.
    if (FBorderColor != clNone) {
      FrameRectColor(C, R, FBorderColor);
      R.Inflate(-1, -1);
    }
    if (FUseFocus && Focused()) DrawFocusFrame(C, R);
    if (FShowBackgroundText && !FBackgroundText.isEmpty()) {
      C->Brush()->SetStyle(bsClear);
      C->Font()->Assign(Font());
      TRect T = R;
      // This DrawText only measures the wrapped text's height; the rectangle is then moved down to
      // centre the text vertically.
      const int TextH = C->DrawText(FBackgroundText, T, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
      (void)T;
      R.Top += (R.Height() - TextH) / 2;
      C->DrawText(FBackgroundText, R, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    }
    if (OnPaint) OnPaint(this);
  } catch (...) {
    C->Brush()->SetStyle(OldStyle);
    C->Brush()->SetColor(OldColor);
    FDrawing = false;
    throw;
  }
  C->Brush()->SetStyle(OldStyle);
  C->Brush()->SetColor(OldColor);
  FDrawing = false;
}

bool TvImageZoom::WidgetEvent(QEvent* Event) {
  // The Qt scroll bars are child widgets of the control, so they are laid out again on every
  // resize event.
  if (Event->type() == QEvent::Resize) LayoutScrollBars();
  // Focus changes repaint only when the focus frame is in use.
  if ((Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut) && FUseFocus) Invalidate();
  return TCustomControl::WidgetEvent(Event);
}

// ---- mouse -------------------------------------------------------------------------

void TvImageZoom::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && FUseFocus && !Focused() && CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Dragging remembers the mouse position and scroll offset at the start, and DragOver moves
  // relative to both.
  if (Button == mbLeft && FDragAndMove) {
    FDragStartPoint = TPoint(X, Y);
    FDragStartOffset = FZoomOffset;
    FIsDraging = true;
    BeginDrag(true, -1);
  }
}

void TvImageZoom::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FIsDraging = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TvImageZoom::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  if (!FDragAndMove) return;
  Accept = FCanDrag;
  // The offset moves opposite to the mouse, scaled from view pixels to picture pixels: dragging 50
  // pixels left at 200 percent moves the offset 25 pixels right.
  if (FIsDraging && FInternalZoom > 0)
    SetZoomOffset(TPoint(int(std::lround((FDragStartPoint.X - X) * 100 / FInternalZoom)) + FDragStartOffset.X,
                         int(std::lround((FDragStartPoint.Y - Y) * 100 / FInternalZoom)) + FDragStartOffset.Y));
}

bool TvImageZoom::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Unless a handler took the wheel, a negative delta zooms in by 5 percent and a positive one
  // zooms out; the wheel is always reported as handled.
  if (WheelDelta < 0)
    ZoomIn(5, false);
  else if (WheelDelta > 0)
    ZoomOut(5, false);
  return true;
}

// ---- information, popup ------------------------------------------------------------

String TvImageZoom::PictureInfo() {
  TGraphic* G = FPicture->Graphic();
  // An unknown kind is guessed from the graphic's class name, where a name containing JPEG counts
  // as JPG and anything else as BMP, and the guess is kept in ImgGraphicType.
  if (ImgGraphicType == TvGraphicType::gtNone && G)
    ImgGraphicType = G->ClassName().contains(QStringLiteral("JPEG")) ? TvGraphicType::gtJPG : TvGraphicType::gtBMP;
  switch (ImgGraphicType) {
    case TvGraphicType::gtNone: return QStringLiteral("(empty)");
    case TvGraphicType::gtError: return QStringLiteral("(corrupted)");
    default: break;
  }
  static const char* const Names[] = {"", "", "BMP", "JPG", "PNG", "EMF", "Other"};
  // Example result for an 800 x 600 JPG at an effective 50 percent: "JPG: 800 x 600; Zoom: 50%".
  return QString::fromLatin1(Names[int(ImgGraphicType)]) + QStringLiteral(": ") +
         QStringLiteral("%1 x %2; %3: %4%")
             .arg(FPicture->Width())
             .arg(FPicture->Height())
             .arg(QStringLiteral("Zoom"))
             .arg(int(std::lround(FInternalZoom)));
}

TMenuItem* TvImageZoom::FindMenuItem(int Tag) {
  TMenuItem* Root = FPopupMenu->Items();
  // Searches only the top-level items and skips separators; returns nullptr when no item has the
  // tag.
  for (int I = 0; I < Root->Count(); ++I)
    if (Root->Items(I)->Tag() == Tag && !Root->Items(I)->IsLine()) return Root->Items(I);
  return nullptr;
}

void TvImageZoom::UpdatePopupMenu(TObject*) {
  // The JPG check mark is set from FSaveInJPG only the first time the menu opens; after that the
  // item's own state leads.
  if (FirstOpenMenu) {
    FirstOpenMenu = false;
    if (TMenuItem* I = FindMenuItem(31)) I->SetChecked(FSaveInJPG);
  }
  FPopupMenu->Items()->Items(0)->SetCaption(PictureInfo());
  const bool M = CanModify();
  // P means a picture kind is recorded, with kinds from gtBMP onward counting as pictures; M means
  // the view may be changed. Commands that alter the picture need M, those that read it need P,
  // and Cut and Change resolution need both.
  const bool P = int(ImgGraphicType) >= int(TvGraphicType::gtBMP);
  auto Set = [this](int Tag, bool Enabled) {
    if (TMenuItem* I = FindMenuItem(Tag)) I->SetEnabled(Enabled);
  };
  if (TMenuItem* I = FindMenuItem(11)) I->SetChecked(FReduceToFit);
  Set(1, M && P);
  Set(2, P);
  Set(3, M);
  Set(4, M);
  Set(5, P);
  Set(12, P);
  Set(13, P);
  Set(21, M && P);
  Set(22, P);
  // The editor command is hidden, not only disabled, when the view has no editor.
  if (TMenuItem* I = FindMenuItem(22)) I->SetVisible(FShowEditor != ieNone);
}

void TvImageZoom::PopupMenuClick(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  switch (Item->Tag()) {
    case 1: CutImageToClipboard(); break;
    case 2: CopyImageToClipboard(); break;
    case 3: PasteImageFromClipboard(); break;
    case 4: LoadFromFile(String()); break;
    case 5: SaveAsFile(String()); break;
    // Zoom to window toggles both fit flags together; explicit zooming in or out turns fitting
    // off, so the chosen zoom holds.
    case 11: SetAutoFit(!AutoFit()); break;
    case 12:
      ZoomIn(25, true);
      SetAutoFit(false);
      break;
    case 13:
      ZoomOut(25, true);
      SetAutoFit(false);
      break;
    // Ratio 0 makes ResizePic ask for the percentage.
    case 21: ResizePic(0); break;
    case 22: ShowEditorWindow(); break;
    // AutoCheck has already toggled the check mark, so its new state is copied.
    case 31: FSaveInJPG = Item->Checked(); break;
    default: break;
  }
}

// ---- clipboard, files, resampling, editor --------------------------------------------

bool TvImageZoom::CutImageToClipboard() {
  if (!CanModify()) return false;
  // The picture is copied to the clipboard first, then emptied, with its kind reset to gtNone.
  Clipboard()->Assign(FPicture);
  ImgGraphicType = TvGraphicType::gtNone;
  FPicture->SetGraphic(nullptr);
  return true;
}

bool TvImageZoom::CopyImageToClipboard() {
  try {
    // Copy failures are reported only as false.
    Clipboard()->Assign(FPicture);
    return true;
  } catch (...) {
    return false;
  }
}

bool TvImageZoom::PasteImageFromClipboard() {
  if (!CanModify()) return false;
  const QImage Img = Clipboard()->Image();
  if (Img.isNull()) return false;
  // The clipboard carries pictures as images: the view always takes a bitmap.
  TBitmap Bmp;
  Bmp.SetImage(Img);
  FPicture->SetGraphic(&Bmp);
  ImgGraphicType = TvGraphicType::gtBMP;
  return true;
}

bool TvImageZoom::SaveAsFile(const String& FileName) {
  TScreenCursorKeep Keep(crHourGlass);
  // An unknown kind is replaced by the default from FSaveInJPG before it is offered as the save
  // format.
  if (ImgGraphicType == TvGraphicType::gtNone)
    ImgGraphicType = FSaveInJPG ? TvGraphicType::gtJPG : TvGraphicType::gtBMP;
  const TvGraphicType T = FileName.isEmpty()
                              ? SavePictureDlg(FPicture, ExtractFilePath(VelmCompConfig().vDBToolCfg.vpictool_LastFileName),
                                               ImgGraphicType)
                              : SavePictureToFile(FPicture, FileName, ImgGraphicType);
  // Any result that is not a picture kind counts as failure and leaves the kind set above.
  if (!IsPictureGraphicType(T)) return false;
  ImgGraphicType = T;
  LastFileName = VelmCompConfig().vDBToolCfg.vpictool_LastFileName;
  return true;
}

bool TvImageZoom::LoadFromFile(const String& FileName) {
  if (!CanModify()) return false;
  TScreenCursorKeep Keep(crHourGlass);
  if (ImgGraphicType == TvGraphicType::gtNone)
    ImgGraphicType = FSaveInJPG ? TvGraphicType::gtJPG : TvGraphicType::gtBMP;
  const TvGraphicType T =
      FileName.isEmpty()
          ? OpenPictureDlg(FPicture, ExtractFilePath(VelmCompConfig().vDBToolCfg.vpictool_LastFileName), ImgGraphicType)
          : LoadPictureFile(FPicture, FileName, true);
  if (!IsPictureGraphicType(T)) return false;
  // On success the kind of the file read replaces the default set above.
  ImgGraphicType = T;
  LastFileName = VelmCompConfig().vDBToolCfg.vpictool_LastFileName;
  Repaint();
  return true;
}

bool TvImageZoom::ResizePic(double Ratio) {
  if (!CanModify()) return false;
  // Ratio 0 asks the user, starting from 50; cancelling or a value outside 1 to 500 aborts.
  if (Ratio == 0) {
    int Value = 50;
    if (!DlgInputInteger(QStringLiteral("Input"), QStringLiteral("Requested size in percentage (1% - 500%):"), Value))
      return false;
    if (Value < 1 || Value > 500) return false;
    Ratio = Value;
  }
  TGraphic* G = FPicture->Graphic();
  if (!G || G->Empty() || Ratio <= 0) return false;
  // Never a side of 0 pixels, and never more than a picture may hold.
  const double W = std::max(1.0, std::trunc(G->Width() * Ratio / 100));
  const double H = std::max(1.0, std::trunc(G->Height() * Ratio / 100));
  // The product is checked in floating point, so an oversized request is refused before any bitmap
  // is allocated.
  if (W * H > double(MaxGraphicPixels) || W > INT_MAX || H > INT_MAX) {
    DlgError(QStringLiteral("The picture would be too large: %1 x %2 pixels.").arg(qint64(W)).arg(qint64(H)));
    return false;
  }
  TScreenCursorKeep Keep(crHourGlass);
  TBitmap Bmp;
  // The graphic is flattened to a bitmap and resampled, so the view holds a bitmap afterwards,
  // while ImgGraphicType is left unchanged.
  GraphicToBitmap(&Bmp, FPicture);
  TBitmap Resized{int(W), int(H)};
  ResampleBitmap(&Bmp, &Resized);
  FPicture->SetGraphic(&Resized);
  return true;
}

bool TvImageZoom::ShowEditorWindow() {
  // Modal for ieShowModal and ieEditModal; editing is offered only for ieEditModal and only when
  // the view may be changed.
  const bool Modal = FShowEditor == ieShowModal || FShowEditor == ieEditModal;
  const bool CanEdit = FShowEditor == ieEditModal && CanModify();
  // ShowImageEditor returns true only for a confirmed modal edit, so only then is the change
  // announced.
  if (!ShowImageEditor(nullptr, FPicture, nullptr, CanEdit, Modal)) return false;
  FPicture->Assign(FPicture);  // announces the change
  return true;
}
