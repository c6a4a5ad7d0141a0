/*
 * Connects controls to Qt widgets. Each control owns a plain widget that it paints itself, or
 * wraps a widget it was given; it tags that widget with its own address and installs a filter, so
 * paint, mouse, key, focus and resize events reach the control's virtual hooks. TControl keeps its
 * own bounds, alignment, anchor rules and inherited font, colour and hint settings. TWinControl
 * holds the child list (z-order) and tab list, and runs alignment again whenever its client size
 * changes. One file-wide record holds the state of the single drag in progress, and focus and
 * cancel-mode notices come from application-wide signals that are connected once.
 */
#include "Controls.h"

#include "EventGuard.h"
#include "Forms.h"
#include "Menus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

// ---- helpers ---------------------------------------------------------------

namespace {

// The widget property that holds the owning control's address. FromWidget walks up the parents
// looking for it, and HandledBelow treats any widget carrying it as belonging to some control.
const char* const ControlProperty = "polyControl";

// The control currently being dragged, and where the drag stands.
struct TDragInfo {
  // The control that called BeginDrag. Only its own mouse events are treated as drag steps.
  TControl* Source = nullptr;
  // A press has started a drag that waits until the mouse has moved Threshold pixels (Manhattan
  // distance) from Start.
  bool Pending = false;
  // The drag is running: the override cursor is set and targets receive DragOver.
  bool Active = false;
  int Threshold = 5;
  QPoint Start;
  QPoint Last;  // the mouse's last screen position during the drag
  // The control that was under the mouse at the last move. It gets dsDragLeave when the mouse
  // moves on, or when the drag ends without dropping on it.
  TControl* Target = nullptr;
  // Target's answer in its last DragOver. EndDrag drops only on a target that accepted.
  bool Accepted = false;
};
// One record for the whole application, so only one drag runs at a time. TControl's destructor
// clears the parts that point at the dying control.
TDragInfo DragInfo;

// Several cursors share a Qt shape: crDrag and crMultiDrag both give the copy cursor, and crNoDrop
// and crNo both give the forbidden cursor. Any other value, crDefault included, gives the arrow.
Qt::CursorShape CursorShape(TCursor C) {
  switch (C) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragCopyCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crSQLWait: return Qt::BusyCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

// Every button other than right and middle, side buttons and NoButton included, is reported as
// mbLeft.
TMouseButton MouseButtonOf(Qt::MouseButton B) {
  if (B == Qt::RightButton) return mbRight;
  if (B == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}


}  // namespace

namespace {

// A mouse press tells the forms of the pressed control to close their popups.
// A press that a child widget leaves to its parents reaches several controls'
// filters; only the first (the control under the mouse) sends the notice.
void NoteMousePress(TControl* Control, const QMouseEvent* Event) {
  // The last press seen, by timestamp and screen position. A press that a child widget ignores
  // reaches the parent widget's filter with the same timestamp and position, so the second call
  // returns here and the forms get only one cancel notice.
  static quint64 LastTimestamp = 0;
  static QPointF LastPos;
  if (Event->timestamp() == LastTimestamp && Event->globalPosition() == LastPos) return;
  LastTimestamp = Event->timestamp();
  LastPos = Event->globalPosition();
  Control->SendCancelMode(Control);
}

}  // namespace

// Forwards the events of a control's widgets to the control.
class TControlEventFilter : public QObject {
public:
  // One filter per control. It also watches the extra widgets added through WatchWidget.
  explicit TControlEventFilter(TControl* Control) : FControl(Control) {}
  // A paint event on the main widget of a control that paints itself is handled entirely here and
  // never reaches the widget. Exceptions from any hook go to HandleEventException rather than into
  // Qt's event loop.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && Watched == FControl->FWidget && FControl->FOwnsPaint) {
      try {
        FControl->PaintWidget(FControl->FWidget);
      } catch (...) {
        HandleEventException(FControl);
      }
      return true;
    }
    // Popups are closed before the control sees the press, so this happens even when WidgetEvent
    // eats the press.
    if (Event->type() == QEvent::MouseButtonPress) NoteMousePress(FControl, static_cast<QMouseEvent*>(Event));
    try {
      // WidgetEvent, HandleMouse and HandleKey read CurrentWatched to learn which widget the event
      // was meant for. It is reset on both the normal and the exception path so that it never
      // outlives the event.
      FCurrentWatched = Watched;
      const bool Eaten = FControl->WidgetEvent(Event);
      FCurrentWatched = nullptr;
      return Eaten;
    } catch (...) {
      FCurrentWatched = nullptr;
      HandleEventException(FControl);
      // An event whose handler threw counts as eaten, so the widget does not go on to process it
      // half-handled.
      return true;
    }
  }
  QObject* CurrentWatched() const { return FCurrentWatched; }

private:
  TControl* FControl;
  QObject* FCurrentWatched = nullptr;
};

// ---- TSizeConstraints ------------------------------------------------------

void TSizeConstraints::SetMinWidth(int Value) {
  // Negative values become 0, and 0 as a maximum means no limit. Raising the minimum above a set
  // maximum pulls the maximum up with it: with MaxWidth 100, SetMinWidth(150) gives 150 for both.
  // The early return compares the raw value, so SetMinWidth(-5) when the minimum is 0 still calls
  // Change.
  if (Value == FMinWidth) return;
  FMinWidth = std::max(0, Value);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
void TSizeConstraints::SetMinHeight(int Value) {
  if (Value == FMinHeight) return;
  FMinHeight = std::max(0, Value);
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
// Lowering the maximum below the minimum pulls the minimum down. SetMaxWidth(0) removes the limit
// and leaves the minimum as it is.
void TSizeConstraints::SetMaxWidth(int Value) {
  if (Value == FMaxWidth) return;
  FMaxWidth = std::max(0, Value);
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  Change();
}
void TSizeConstraints::SetMaxHeight(int Value) {
  if (Value == FMaxHeight) return;
  FMaxHeight = std::max(0, Value);
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
  Change();
}
// The maximum is applied first and the minimum last, so the minimum wins if both cannot be met.
int TSizeConstraints::ConstrainWidth(int W) const {
  if (FMaxWidth > 0 && W > FMaxWidth) W = FMaxWidth;
  if (W < FMinWidth) W = FMinWidth;
  return W;
}
int TSizeConstraints::ConstrainHeight(int H) const {
  if (FMaxHeight > 0 && H > FMaxHeight) H = FMaxHeight;
  if (H < FMinHeight) H = FMinHeight;
  return H;
}
// Copies the four fields directly, without the setters' clamping, and calls Change only once for
// all of them.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinWidth = S->FMinWidth;
    FMinHeight = S->FMinHeight;
    FMaxWidth = S->FMaxWidth;
    FMaxHeight = S->FMaxHeight;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TSizeConstraints::GetOwner() const { return FControl; }
// Runs the control's current bounds through SetBounds again, so CheckNewSize applies the new
// limits at once. OnChange fires after that.
void TSizeConstraints::Change() {
  if (FControl) FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  if (OnChange) OnChange(this);
}

// ---- TMargins --------------------------------------------------------------

TMargins::TMargins(TControl* Control, int Default)
    : FControl(Control), FLeft(Default), FTop(Default), FRight(Default), FBottom(Default) {}

// No clamping: negative margins are kept. OnChange fires only when at least one side differs.
void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange(this);
}

void TMargins::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TMargins*>(Source)) {
    SetBounds(S->FLeft, S->FTop, S->FRight, S->FBottom);
    return;
  }
  TPersistent::Assign(Source);
}

TPersistent* TMargins::GetOwner() const { return FControl; }

// ---- TControl --------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TControl(AOwner, nullptr) {}

// Margins start at 3 on each side. A change of margins realigns only while AlignWithMargins is
// set. A change of font goes through FontChanged, which also decides what happens to ParentFont.
TControl::TControl(TComponent* AOwner, QWidget* Widget)
    : TComponent(AOwner),
      FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks},
      FConstraints(new TSizeConstraints(this)),
      FMargins(new TMargins(this, 3)),
      FFont(new TFont) {
  FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
  FMargins->OnChange = [this](TObject*) {
    if (FAlignWithMargins) RequestAlign();
  };
  InitControl(Widget);
}

// Without a given widget the control creates a plain one and paints it itself (FOwnsPaint); a
// given widget does its own painting. The widget starts hidden, and InsertControl shows it
// according to Visible. Mouse tracking lets MouseMove see moves made with no button pressed.
void TControl::InitControl(QWidget* Widget) {
  FOwnsPaint = Widget == nullptr;
  if (!Widget) {
    Widget = new QWidget;
    Widget->setAttribute(Qt::WA_NoSystemBackground, false);
  }
  FWidget = Widget;
  Widget->setProperty(ControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  Widget->hide();
  auto* Filter = new TControlEventFilter(this);
  FFilter = Filter;
  Widget->installEventFilter(Filter);
  Widget->setMouseTracking(true);
  ApplyFontToWidget();
}

// The drag record is cleared so it does not keep a pointer to this control. The control leaves its
// parent while the widget still exists, so RemoveControl can hide and unparent it. The filter and
// the tag are removed before the delete, so events raised during the delete do not reach a
// half-destroyed control.
TControl::~TControl() {
  if (DragInfo.Source == this) DragInfo = TDragInfo();
  if (DragInfo.Target == this) DragInfo.Target = nullptr;
  if (FParent) FParent->RemoveControl(this);
  if (FWidget) {
    FWidget->removeEventFilter(FFilter);
    FWidget->setProperty(ControlProperty, QVariant());
    delete FWidget.data();
  }
  delete FFilter;
  delete FConstraints;
  delete FMargins;
  delete FFont;
}

// Widgets that make up part of a compound control get the same tag and filter, so their events
// reach this control with CurrentWatched set to that part. The main widget is skipped because
// InitControl already watches it.
void TControl::WatchWidget(QWidget* W) {
  if (!W || W == FWidget) return;
  W->setProperty(ControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  W->installEventFilter(FFilter);
}

// Walks up from the widget, so an untagged inner widget maps to the nearest enclosing control. A
// null widget gives nullptr.
TControl* TControl::FromWidget(const QWidget* W) {
  for (; W; W = W->parentWidget()) {
    const QVariant V = W->property(ControlProperty);
    if (V.isValid()) return reinterpret_cast<TControl*>(V.value<quintptr>());
  }
  return nullptr;
}

// Making a control its own parent throws. Otherwise the control leaves its old parent and joins
// the new one; nullptr only detaches it.
void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(QStringLiteral("A control cannot have itself as its parent"));
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

// The screen position of the widget's top-left corner. Without a widget it falls back to Left and
// Top, which are relative to the parent.
TPoint TControl::ClientOrigin() const {
  if (!FWidget) return TPoint(FLeft, FTop);
  return TPoint(FWidget->mapToGlobal(QPoint(0, 0)));
}

TPoint TControl::ClientToScreen(const TPoint& P) const {
  const TPoint O = ClientOrigin();
  return TPoint(P.X + O.X, P.Y + O.Y);
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  const TPoint O = ClientOrigin();
  return TPoint(P.X - O.X, P.Y - O.Y);
}

// Adds each Left and Top while climbing to AParent, and throws if AParent is not an ancestor.
// Example: a control at (10,5) inside a panel at (20,30) of a form gives ClientToParent((1,1),
// form) = (31,36).
TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) const {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(Name()));
  TPoint R = P;
  const TControl* C = this;
  while (C && C != AParent) {
    R = TPoint(R.X + C->FLeft, R.Y + C->FTop);
    C = C->FParent;
  }
  if (C != AParent) throw EInvalidOperation(QStringLiteral("'%1' is not a parent of '%2'").arg(AParent->Name(), Name()));
  return R;
}

// The inverse of ClientToParent: subtracts the control's own origin within AParent, with the same
// exceptions.
TPoint TControl::ParentToClient(const TPoint& P, TWinControl* AParent) const {
  const TPoint Origin = ClientToParent(TPoint(0, 0), AParent);
  return TPoint(P.X - Origin.X, P.Y - Origin.Y);
}

// ---- bounds, alignment, anchors ----

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool Result = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, Result);
  return Result;
}

// OnCanResize is asked only when the size actually changes and nothing is loading; a refusal
// returns false and the caller keeps the old size. Constraints apply to the outer size: with a
// frame of (16,39) and MinWidth 200, a requested width of 100 is constrained as 116 → 200, giving
// 184.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  int W = NewWidth, H = NewHeight;
  if (!IsLoading() && (W != FWidth || H != FHeight) && !CanResize(W, H)) return false;
  const TPoint Frame = WindowFrame();
  W = FConstraints->ConstrainWidth(W + Frame.X) - Frame.X;
  H = FConstraints->ConstrainHeight(H + Frame.Y) - Frame.Y;
  NewWidth = std::max(0, W);
  NewHeight = std::max(0, H);
  return true;
}

// The new position is taken even when the size is refused. The anchor rules are taken again on
// every call, so the current bounds become the reference. Resize fires only for a real size change
// outside loading, and an aligned control asks its parent to put it back in place.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) {
    AWidth = FWidth;
    AHeight = FHeight;
  }
  const bool Moved = ALeft != FLeft || ATop != FTop;
  const bool Sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (Moved || Sized) UpdateWidgetGeometry();
  UpdateAnchorRules();
  if (Sized && !IsLoading()) Resize();
  if ((Moved || Sized) && FAlign != alNone) RequestAlign();
}

// Used by the parent's alignment and by anchoring. It skips CanResize and the window frame and
// leaves the anchor reference untouched, so anchored controls keep measuring from their original
// bounds. It does not call RequestAlign, which would re-enter the parent's pass, but it does
// realign its own children.
void TControl::SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(0, FConstraints->ConstrainWidth(AWidth));
  AHeight = std::max(0, FConstraints->ConstrainHeight(AHeight));
  const bool Sized = AWidth != FWidth || AHeight != FHeight;
  if (!Sized && ALeft == FLeft && ATop == FTop) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  UpdateWidgetGeometry();
  if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
  if (Sized && !IsLoading()) Resize();
}

void TControl::UpdateWidgetGeometry() {
  if (FWidget) FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
}

// Skipped while the parent is aligning, because that pass places this control anyway. Realign
// itself records the request as pending when aligning is disabled or the parent is loading.
void TControl::RequestAlign() {
  if (FParent && !FParent->FAligning) FParent->Realign(this);
}

// Records the reference bounds and the parent's client size. The rules count as invalid without a
// parent, or while the parent's client area is 0×0 (not yet laid out); AnchorToParent then takes
// them afresh instead of moving the control.
void TControl::UpdateAnchorRules() {
  if (!FParent) {
    FAnchorRulesValid = false;
    return;
  }
  FAnchorBounds = BoundsRect();
  FAnchorParentSize = TSize(FParent->ClientWidth(), FParent->ClientHeight());
  FAnchorRulesValid = FAnchorParentSize.cx > 0 || FAnchorParentSize.cy > 0;
}

// Left and Right together stretch the control by the parent's width change. Right alone moves it
// by that change. Neither keeps the centre at the same proportion of the width: with Left 40,
// Width 20 (centre 50) and a parent growing from 200 to 300, the centre becomes 75 and Left 65.
// The vertical axis works the same way.
void TControl::AnchorToParent(int ParentWidth, int ParentHeight) {
  if (!FAnchorRulesValid) {
    UpdateAnchorRules();
    return;
  }
  const TRect& B = FAnchorBounds;
  int L = FLeft, T = FTop, W = FWidth, H = FHeight;
  const int DX = ParentWidth - FAnchorParentSize.cx;
  const int DY = ParentHeight - FAnchorParentSize.cy;
  if (FAnchors.Contains(akRight)) {
    if (FAnchors.Contains(akLeft)) {
      L = B.Left;
      W = B.Width() + DX;
    } else {
      W = B.Width();
      L = B.Left + DX;
    }
  } else if (!FAnchors.Contains(akLeft) && FAnchorParentSize.cx > 0) {
    W = B.Width();
    L = MulDiv(B.Left + B.Width() / 2, ParentWidth, FAnchorParentSize.cx) - W / 2;
  }
  if (FAnchors.Contains(akBottom)) {
    if (FAnchors.Contains(akTop)) {
      T = B.Top;
      H = B.Height() + DY;
    } else {
      H = B.Height();
      T = B.Top + DY;
    }
  } else if (!FAnchors.Contains(akTop) && FAnchorParentSize.cy > 0) {
    H = B.Height();
    T = MulDiv(B.Top + B.Height() / 2, ParentHeight, FAnchorParentSize.cy) - H / 2;
  }
  SetAlignedBounds(L, T, W, H);
}

// Aligned controls get anchors to match: alLeft gets left, top and bottom; alRight adds right;
// alTop and alBottom get left, top and right. For alClient the anchors set first are replaced by
// all four sides. alCustom keeps its anchors. Leaving alignment resets the anchors to left and
// top, and alNone takes the anchor rules from the current bounds.
void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  const TAlign Old = FAlign;
  FAlign = Value;
  // Aligned controls follow their parent; a control leaving alignment keeps its place.
  if (Value == alLeft || Value == alRight || Value == alClient) FAnchors = TAnchors{akLeft, akTop, akBottom} + (Value == alRight ? TAnchors{akRight} : TAnchors{});
  if (Value == alTop || Value == alBottom) FAnchors = TAnchors{akLeft, akTop, akRight};
  if (Value == alClient) FAnchors = TAnchors{akLeft, akTop, akRight, akBottom};
  if (Value == alNone && Old != alNone) FAnchors = TAnchors{akLeft, akTop};
  if (Value == alNone) UpdateAnchorRules();
  RequestAlign();
}

// The rules are taken again so that the new anchors measure changes from the present layout.
void TControl::SetAnchors(TAnchors Value) {
  if (Value == FAnchors) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

// ---- visibility, state, text ----

void TControl::SetVisible(bool Value) {
  // The widget is shown or hidden only while the control has a parent; a widget without one is
  // left as it is. Aligned controls trigger a realign, because hidden controls take no space in
  // AlignControls.
  if (Value == FVisible) return;
  FVisible = Value;
  if (FWidget && FParent) FWidget->setVisible(Value);
  CMVisibleChanged();
  if (FAlign != alNone) RequestAlign();
}

// True only if every control up the chain is Visible and the top one's widget is actually shown.
bool TControl::Showing() const {
  if (!FVisible) return false;
  if (FParent) return FParent->Showing();
  return FWidget && FWidget->isVisible();
}

// Checks only the Visible flags, not the widgets' state.
bool TControl::IsVisibleUpToTop() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FWidget) FWidget->setEnabled(Value);
  CMEnabledChanged();
}

bool TControl::IsEnabledUpToTop() const {
  for (const TControl* C = this; C; C = C->FParent)
    if (!C->FEnabled) return false;
  return true;
}

void TControl::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  ApplyTextToWidget();
  CMTextChanged();
}

void TControl::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  UpdateToolTip();
}

// Setting ShowHint explicitly stops inheriting it, even when the value does not change. Windowed
// controls pass the new value on to children that inherit it.
void TControl::SetShowHint(bool Value) {
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  UpdateToolTip();
  if (auto* W = dynamic_cast<TWinControl*>(this)) W->CMParentShowHintChanged();
}

void TControl::SetParentShowHint(bool Value) {
  if (Value == FParentShowHint) return;
  FParentShowHint = Value;
  if (Value && FParent) {
    FShowHint = FParent->ShowHint();
    UpdateToolTip();
  }
}

// The text before the first '|': "Save|Saves the file" gives "Save". A hint with no bar is
// returned whole.
String TControl::ShortHint() const {
  const int Bar = FHint.indexOf(u'|');
  return Bar < 0 ? FHint : FHint.left(Bar);
}

void TControl::UpdateToolTip() {
  if (FWidget) FWidget->setToolTip(FShowHint ? ShortHint() : String());
}

// ---- font, colour, cursor ----

void TControl::FontChanged(TObject*) {
  // A font change made from outside ends ParentFont. Changes made while the parent's font is being
  // copied or scaled (FSettingParentFont) keep it.
  if (!FSettingParentFont) FParentFont = false;
  CMFontChanged();
}

void TControl::SetParentFont(bool Value) {
  if (Value == FParentFont) return;
  FParentFont = Value;
  if (Value && FParent) CMParentFontChanged();
}

// An explicit colour ends ParentColor. CMParentColorChanged sets it back to true after its own
// SetColor call.
void TControl::SetColor(TColor Value) {
  FParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  CMColorChanged();
}

void TControl::SetParentColor(bool Value) {
  if (Value == FParentColor) return;
  FParentColor = Value;
  if (Value && FParent) CMParentColorChanged();
}

// The font colour is set for the Active and Inactive groups, which Qt uses for enabled widgets in
// focused and unfocused windows.
void TControl::ApplyFontToWidget() {
  if (!FWidget) return;
  FWidget->setFont(FFont->ToQFont());
  QPalette Pal = FWidget->palette();
  const QColor C = ColorToQColor(FFont->Color());
  // The disabled group keeps the style's grey text, so a disabled control looks disabled.
  for (QPalette::ColorGroup G : {QPalette::Active, QPalette::Inactive}) {
    Pal.setColor(G, QPalette::WindowText, C);
    Pal.setColor(G, QPalette::Text, C);
    Pal.setColor(G, QPalette::ButtonText, C);
  }
  FWidget->setPalette(Pal);
}

// clNone and clDefault leave the style's palette alone. A widget the control paints itself needs
// only Window; Qt's own widgets also use Base (text fields) and Button.
void TControl::ApplyColorToWidget() {
  if (!FWidget || FColor == clNone || FColor == clDefault) return;
  QPalette Pal = FWidget->palette();
  const QColor C = ColorToQColor(FColor);
  if (FOwnsPaint) {
    Pal.setColor(QPalette::Window, C);
  } else {
    Pal.setColor(QPalette::Base, C);
    Pal.setColor(QPalette::Window, C);
    Pal.setColor(QPalette::Button, C);
  }
  FWidget->setPalette(Pal);
  // Windowed controls we paint fill their background; graphic controls paint it
  // in Paint (or leave the parent showing through).
  if (FOwnsPaint && Is<TWinControl>()) FWidget->setAutoFillBackground(true);
}

void TControl::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  if (!FWidget) return;
  if (Value == crDefault)
    FWidget->unsetCursor();
  else
    FWidget->setCursor(QCursor(CursorShape(Value)));
}

// The menu and the component that gets the free notification are passed separately, and links are
// compared by the component. When that component is removed, Notification clears both pointers.
void TControl::SetPopupMenuLink(TPopupMenu* Menu, TComponent* AsComponent) {
  if (FPopupMenuComponent == AsComponent) return;
  if (FPopupMenuComponent) FPopupMenuComponent->RemoveFreeNotification(this);
  FPopupMenu = Menu;
  FPopupMenuComponent = AsComponent;
  if (AsComponent) AsComponent->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenuComponent) {
    FPopupMenu = nullptr;
    FPopupMenuComponent = nullptr;
  }
}

// ---- painting ----

void TControl::Invalidate() {
  if (FWidget) FWidget->update();
}

void TControl::Repaint() {
  if (FWidget) FWidget->repaint();
}

// Same as Repaint: paints at once rather than scheduling an update like Invalidate.
void TControl::Update() {
  if (FWidget) FWidget->repaint();
}

// The order of FControls is the z-order: ControlAtPos treats the last entry as topmost, and
// alignment keeps z-order among ties. The list and the widget stack are changed together.
void TControl::BringToFront() {
  if (FParent) {
    auto& L = FParent->FControls;
    L.erase(std::find(L.begin(), L.end(), this));
    L.push_back(this);
  }
  if (FWidget) FWidget->raise();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& L = FParent->FControls;
    L.erase(std::find(L.begin(), L.end(), this));
    L.insert(L.begin(), this);
  }
  if (FWidget) FWidget->lower();
}

// The canvas is bound to a painter only for the duration of Paint, with the font and brush reset
// from the control each time. EndPaint also runs before an exception is rethrown, so the canvas
// never keeps a painter that no longer exists.
void TControl::PaintWidget(QWidget* W) {
  QPainter P(W);
  FCanvas.BeginPaint(&P);
  FCanvas.Font()->Assign(FFont);
  FCanvas.Brush()->SetColor(FColor);
  try {
    Paint();
  } catch (...) {
    FCanvas.EndPaint();
    throw;
  }
  FCanvas.EndPaint();
}

// ---- scaling ----

void TControl::ChangeScale(int M, int D) {
  // Scales edges rather than sizes, so controls that touch keep touching. With M 3 and D 2, Left
  // 10 and Width 20 become Left 15 and a right edge of 45, so Width 30. csFixedWidth and
  // csFixedHeight keep that dimension as it is.
  if (M == D || D == 0) return;
  const int L = MulDiv(FLeft, M, D);
  const int T = MulDiv(FTop, M, D);
  const int W = FControlStyle.Contains(csFixedWidth) ? FWidth : MulDiv(FLeft + FWidth, M, D) - L;
  const int H = FControlStyle.Contains(csFixedHeight) ? FHeight : MulDiv(FTop + FHeight, M, D) - T;
  // Zero means no limit and stays zero. Constraints and margins are written directly, without
  // Change or OnChange, so nothing resizes or realigns halfway through scaling.
  auto Scale = [&](int V) { return V > 0 ? MulDiv(V, M, D) : V; };
  FConstraints->FMinWidth = Scale(FConstraints->FMinWidth);
  FConstraints->FMinHeight = Scale(FConstraints->FMinHeight);
  FConstraints->FMaxWidth = Scale(FConstraints->FMaxWidth);
  FConstraints->FMaxHeight = Scale(FConstraints->FMaxHeight);
  FMargins->FLeft = MulDiv(FMargins->FLeft, M, D);
  FMargins->FTop = MulDiv(FMargins->FTop, M, D);
  FMargins->FRight = MulDiv(FMargins->FRight, M, D);
  FMargins->FBottom = MulDiv(FMargins->FBottom, M, D);
  // Only a font of the control's own is scaled. An inherited font arrives already scaled when the
  // parent's font change is passed down.
  if (!FParentFont) {
    FSettingParentFont = true;  // scaling keeps ParentFont as it is
    FFont->SetHeight(MulDiv(FFont->Height(), M, D));
    FSettingParentFont = false;
  }
  SetBounds(L, T, W, H);
}

// ---- notifications ----

void TControl::CMMouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMEnabledChanged() { Invalidate(); }
void TControl::CMVisibleChanged() {}

void TControl::CMFontChanged() {
  ApplyFontToWidget();
  Invalidate();
}

void TControl::CMColorChanged() {
  ApplyColorToWidget();
  Invalidate();
}

void TControl::CMTextChanged() { Invalidate(); }

// Assigning the parent's font fires FontChanged, which would end ParentFont. The flag prevents
// that, and ParentFont is set true again afterwards.
void TControl::CMParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FSettingParentFont = true;
  FFont->Assign(FParent->Font());
  FSettingParentFont = false;
  FParentFont = true;
}

// SetColor clears ParentColor, so it is restored after the copy.
void TControl::CMParentColorChanged() {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  FParentColor = true;
}

void TControl::CMParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  FShowHint = FParent->ShowHint();
  UpdateToolTip();
}

// ---- behaviour hooks ----

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// OnMouseWheel comes first. Down or Up fires only if it did not handle the event, chosen by the
// sign of the delta, so a delta of 0 fires neither.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (!Handled) {
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
    if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  }
  return Handled;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// Without a handler the control refuses every drop. With one it accepts unless the handler sets
// Accept to false.
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) {
    Accept = true;
    OnDragOver(this, Source, X, Y, State, Accept);
  }
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoStartDrag(TObject*& DragObject) {
  if (OnStartDrag) OnStartDrag(this, DragObject);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// Once loading has finished, the font, colour and hint setting that are inherited are taken from
// the parent.
void TControl::Loaded() {
  TComponent::Loaded();
  if (FParent) {
    if (FParentFont) CMParentFontChanged();
    if (FParentColor) CMParentColorChanged();
    if (FParentShowHint) CMParentShowHintChanged();
  }
}

// ---- dragging ----

TControl* FindDragTarget(const TPoint& ScreenPos, bool AllowDisabled) {
  // Climbs from the control under the point to the first one whose whole chain is enabled. A
  // disabled ancestor therefore makes every control below it unusable as a target, and the result
  // is nullptr if none qualifies.
  QWidget* W = QApplication::widgetAt(ScreenPos.ToQPoint());
  TControl* C = TControl::FromWidget(W);
  while (C && !AllowDisabled && !C->IsEnabledUpToTop()) C = C->Parent();
  return C;
}

// A drag already run by another control ends without dropping. A negative threshold means 5. An
// immediate drag starts with the no-drop cursor until a target accepts; otherwise the drag waits
// as Pending. HandleMouse replaces Start with the press's own screen position.
void TControl::BeginDrag(bool Immediate, int Threshold) {
  if (DragInfo.Source && DragInfo.Source != this) DragInfo.Source->EndDrag(false);
  DragInfo = TDragInfo();
  DragInfo.Source = this;
  DragInfo.Threshold = Threshold < 0 ? 5 : Threshold;
  DragInfo.Start = QCursor::pos();
  DragInfo.Last = DragInfo.Start;
  if (Immediate) {
    TObject* DragObject = nullptr;
    DoStartDrag(DragObject);
    DragInfo.Active = true;
    QApplication::setOverrideCursor(QCursor(CursorShape(crNoDrop)));
  } else {
    DragInfo.Pending = true;
  }
}

bool TControl::Dragging() const { return DragInfo.Source == this && DragInfo.Active; }

// The record is copied and cleared first, so the handlers may begin a new drag. A drag that was
// still Pending ends silently, without OnEndDrag. A target that is not dropped on gets
// dsDragLeave; with no drop, OnEndDrag gets nullptr and (0,0).
void TControl::EndDrag(bool Drop) {
  if (DragInfo.Source != this) return;
  const TDragInfo Info = DragInfo;
  DragInfo = TDragInfo();
  if (!Info.Active) return;
  QApplication::restoreOverrideCursor();
  const TPoint Screen(Info.Last);
  TControl* Target = Drop && Info.Accepted ? Info.Target : nullptr;
  if (Info.Target && !Target) {
    bool Accept = false;
    const TPoint P = Info.Target->ScreenToClient(Screen);
    Info.Target->DragOver(this, P.X, P.Y, dsDragLeave, Accept);
  }
  TPoint P;
  if (Target) {
    P = Target->ScreenToClient(Screen);
    Target->DragDrop(this, P.X, P.Y);
  }
  DoEndDrag(Target, P.X, P.Y);
}

// ---- Qt events ----

// True when a watched widget under the event's position (another control, or
// another part of this one) had the event first: Qt passes mouse events a
// widget ignores on to its parent, but a control's mouse events are its own.
static bool HandledBelow(QObject* Watched, const QMouseEvent* E) {
  // Looks for a tagged widget between the widget hit and Watched. Example: a panel holding a
  // button. A press the button's widget ignores is passed to the panel's widget, childAt finds the
  // tagged button widget, and the panel does not treat it as its own MouseDown.
  auto* W = qobject_cast<QWidget*>(Watched);
  if (!W) return false;
  for (QWidget* C = W->childAt(E->position().toPoint()); C && C != W; C = C->parentWidget())
    if (C->property(ControlProperty).isValid()) return true;
  return false;
}

// Converts positions into the control's coordinates; events from a part widget are shifted by
// MousePosOffset. It returns false in most cases, so the widget still does its own work with the
// event.
bool TControl::HandleMouse(QEvent* Event) {
  auto* ME = static_cast<QMouseEvent*>(Event);
  QObject* Watched = static_cast<TControlEventFilter*>(FFilter)->CurrentWatched();
  if (HandledBelow(Watched, ME)) return false;
  const TPoint Offset = Watched == FWidget ? TPoint() : MousePosOffset(Watched);
  const int X = int(ME->position().x()) + Offset.X;
  const int Y = int(ME->position().y()) + Offset.Y;
  const TShiftState Shift = ShiftStateFromQt(ME->modifiers(), ME->buttons());
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      // Remembers a left press so that the release can decide whether it is a click.
      FMouseDownInside = ME->button() == Qt::LeftButton;
      MouseDown(MouseButtonOf(ME->button()), Shift, X, Y);
      // A dmAutomatic control begins a pending drag measured from the press's own screen position.
      if (ME->button() == Qt::LeftButton && FDragMode == dmAutomatic) {
        BeginDrag(false);
        DragInfo.Start = DragInfo.Last = ME->globalPosition().toPoint();
      }
      return false;
    }
    case QEvent::MouseButtonDblClick: {
      if (FControlStyle.Contains(csDoubleClicks) && ME->button() == Qt::LeftButton) DblClick();
      MouseDown(MouseButtonOf(ME->button()), Shift + ssDouble, X, Y);
      return false;
    }
    case QEvent::MouseButtonRelease: {
      // The release of an active drag performs the drop and is eaten, with no MouseUp and no
      // Click. A drag still pending is simply dropped, and the release goes on as a normal one.
      if (DragInfo.Source == this && (DragInfo.Active || DragInfo.Pending)) {
        if (DragInfo.Active) {
          DragInfo.Last = ME->globalPosition().toPoint();
          EndDrag(true);
          FMouseDownInside = false;
          return true;
        }
        DragInfo = TDragInfo();
      }
      MouseUp(MouseButtonOf(ME->button()), Shift, X, Y);
      // Click needs the left button pressed and released inside the bounds. A press inside
      // followed by a release outside gives MouseUp but no Click.
      const bool Inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
      if (ME->button() == Qt::LeftButton && FMouseDownInside && Inside && FControlStyle.Contains(csClickEvents)) {
        FMouseDownInside = false;
        Click();
      }
      FMouseDownInside = false;
      return false;
    }
    case QEvent::MouseMove: {
      // Moving Threshold pixels from Start turns a pending drag into a running one.
      // BeginDrag(true) resets the record but keeps the threshold.
      if (DragInfo.Source == this && DragInfo.Pending &&
          (ME->globalPosition().toPoint() - DragInfo.Start).manhattanLength() >= DragInfo.Threshold)
        BeginDrag(true, DragInfo.Threshold);
      if (DragInfo.Source == this && DragInfo.Active) {
        const TPoint Screen(ME->globalPosition().toPoint());
        DragInfo.Last = Screen.ToQPoint();
        TControl* Target = FindDragTarget(Screen, false);
        // The old target gets its leave notice before the new one gets its enter.
        if (Target != DragInfo.Target && DragInfo.Target) {
          bool Accept = false;
          const TPoint P = DragInfo.Target->ScreenToClient(Screen);
          DragInfo.Target->DragOver(this, P.X, P.Y, dsDragLeave, Accept);
        }
        bool Accept = false;
        if (Target) {
          const TPoint P = Target->ScreenToClient(Screen);
          Target->DragOver(this, P.X, P.Y, Target == DragInfo.Target ? dsDragMove : dsDragEnter, Accept);
        }
        // Checked again because a DragOver handler may have ended or replaced the drag.
        if (DragInfo.Source == this) {
          DragInfo.Target = Target;
          DragInfo.Accepted = Accept;
          QApplication::changeOverrideCursor(QCursor(CursorShape(Accept ? FDragCursor : crNoDrop)));
        }
        // Moves during a running drag are eaten, and MouseMove is not called for them.
        return true;
      }
      MouseMove(Shift, X, Y);
      return false;
    }
    default: return false;
  }
}

// Enter and Leave count only for the main widget, so moving between the parts of a control fires
// neither.
bool TControl::WidgetEvent(QEvent* Event) {
  auto* Filter = static_cast<TControlEventFilter*>(FFilter);
  const bool OwnWidget = Filter->CurrentWatched() == FWidget;
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return HandleMouse(Event);
    case QEvent::Enter:
      if (OwnWidget) {
        CMMouseEnter();
        ApplicationHintFromControl(this);
      }
      return false;
    case QEvent::Leave:
      if (OwnWidget) CMMouseLeave();
      return false;
    case QEvent::Wheel: {
      auto* WE = static_cast<QWheelEvent*>(Event);
      const TPoint Pos(WE->globalPosition().toPoint());
      // Only the vertical wheel delta is used, together with the mouse's screen position.
      return DoMouseWheel(ShiftStateFromQt(WE->modifiers(), WE->buttons()), WE->angleDelta().y(), Pos);
    }
    case QEvent::ContextMenu: {
      auto* CE = static_cast<QContextMenuEvent*>(Event);
      bool Handled = false;
      const TPoint Local(CE->pos());
      // The position is relative to the widget the menu event came for. The popup menu opens only
      // if OnContextPopup left the event unhandled and the menu has AutoPopup set.
      DoContextPopup(Local, Handled);
      if (!Handled && FPopupMenu && FPopupMenu->AutoPopup()) {
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(CE->globalPos().x(), CE->globalPos().y());
        Handled = true;
      }
      return Handled;
    }
    case QEvent::Resize: {
      // A window resized from outside (the window manager, the user).
      if (!OwnWidget || !FWidget) return false;
      const QSize S = FWidget->size();
      if (S.width() != ClientWidth() || S.height() != ClientHeight()) ExternalResize(S.width(), S.height());
      return false;
    }
    default:
      return false;
  }
}

// Keeps the non-client difference: with Width 816 and ClientWidth 800, a new client width of 1000
// gives Width 1016. It bypasses SetBounds, so neither CanResize nor the constraints are applied,
// and the widget's geometry, already set from outside, is not touched.
void TControl::ExternalResize(int NewClientWidth, int NewClientHeight) {
  FWidth = NewClientWidth + (FWidth - ClientWidth());
  FHeight = NewClientHeight + (FHeight - ClientHeight());
  if (auto* W = dynamic_cast<TWinControl*>(this)) W->Realign();
  if (!IsLoading()) Resize();
}

// Collects the active control of every form from here to the top, nested forms included, before
// calling any of them, so handlers that change the chain do not disturb the loop. Each call
// catches its own exception, so the remaining controls still get the notice.
void TControl::SendCancelMode(TControl* Sender) {
  std::vector<TWinControl*> Targets;
  for (TControl* C = this; C; C = C->Parent())
    if (auto* F = dynamic_cast<TCustomForm*>(C))
      if (F->ActiveControl()) Targets.push_back(F->ActiveControl());
  for (TWinControl* T : Targets) {
    try {
      T->CMCancelMode(Sender);
    } catch (...) {
      HandleEventException(T);
    }
  }
}

// ---- TWinControl -----------------------------------------------------------

namespace {

// The focus leaving a window (for another window, or the application going
// inactive) asks the control active there to close its popups.
void ConnectCancelMode() {
  // Connected once for the whole process. Focus moving within the same form sends nothing; focus
  // moving to another form, or to a widget that belongs to no control, cancels the old control's
  // popups. When the application stops being active, the active form sends the notice with a null
  // sender.
  static bool Connected = false;
  if (Connected || !qApp) return;
  Connected = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* Old, QWidget* Now) {
    if (!Old) return;
    TControl* From = TControl::FromWidget(Old);
    if (!From) return;
    TControl* To = Now ? TControl::FromWidget(Now) : nullptr;
    if (To && GetParentForm(To, false) == GetParentForm(From, false)) return;
    From->SendCancelMode(To);
  });
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState State) {
    if (State == Qt::ApplicationActive || !Screen) return;
    if (TCustomForm* F = Screen->ActiveForm()) F->SendCancelMode(nullptr);
  });
}

// Focus moves inside a form become enter and exit events of the controls.
void ConnectFocusTracking() {
  // The widget that gains focus is mapped to the nearest windowed control, and that control's form
  // is told, so it can raise the enter and exit events.
  static bool Connected = false;
  if (Connected || !qApp) return;
  Connected = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* Now) {
    if (!Now) return;
    TControl* C = TControl::FromWidget(Now);
    auto* W = dynamic_cast<TWinControl*>(C);
    while (C && !W) {
      C = C->Parent();
      W = dynamic_cast<TWinControl*>(C);
    }
    if (!W) return;
    try {
      if (TCustomForm* F = GetParentForm(W, false)) F->FocusControlChanged(W);
    } catch (...) {
      HandleEventException(W);
    }
  });
}

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, nullptr) {}

// A change of padding realigns the children. The application-wide connections are made here, the
// first time a windowed control is built, because they need qApp.
TWinControl::TWinControl(TComponent* AOwner, QWidget* Widget)
    : TControl(AOwner, Widget), FPadding(new TPadding(this)) {
  FPadding->OnChange = [this](TObject*) { Realign(); };
  ConnectFocusTracking();
  ConnectCancelMode();
}

// Destroying comes first, so that RemoveControl skips realigning. Owned components are deleted
// next, and each leaves FControls through its own destructor. Children owned by someone else are
// only detached: their widgets are hidden and unparented, so Qt does not delete them along with
// this control's widget.
TWinControl::~TWinControl() {
  // Owned controls go first, while this control is whole; others are let go.
  Destroying();
  DestroyComponents();
  while (!FControls.empty()) {
    TControl* C = FControls.back();
    RemoveControl(C);
  }
  delete FPadding;
}

// Out-of-range indexes throw EListError.
TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError(QStringLiteral("Control index out of bounds (%1)").arg(Index));
  return FControls[size_t(Index)];
}

// True for this control itself as well as its descendants.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* C = Control; C; C = C->Parent())
    if (C == this) return true;
  return false;
}

// Searches from the topmost child down. Pos is in client coordinates, since BoundsRect is relative
// to this control.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled) const {
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    if (C->Visible() && (AllowDisabled || C->Enabled()) && C->BoundsRect().Contains(Pos)) return C;
  }
  return nullptr;
}

QWidget* TWinControl::ChildContainer() const { return Widget(); }

// Inserting a control that is already a child does nothing. A new child goes on top of the z-order
// and at the end of the tab order. The parent is set before the widget is reparented and before
// the inherited settings and anchor rules are taken, since those read FParent.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  if (AControl->FParent) AControl->FParent->RemoveControl(AControl);
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) FTabList.push_back(W);
  if (AControl->FWidget) {
    AControl->FWidget->setParent(ChildContainer());
    AControl->UpdateWidgetGeometry();
    AControl->FWidget->setVisible(AControl->FVisible);
  }
  if (AControl->FParentFont) AControl->CMParentFontChanged();
  if (AControl->FParentColor) AControl->CMParentColorChanged();
  if (AControl->FParentShowHint) AControl->CMParentShowHintChanged();
  AControl->UpdateAnchorRules();
  if (AControl->FAlign != alNone) Realign(AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  auto It = std::find(FControls.begin(), FControls.end(), AControl);
  if (It == FControls.end()) return;
  FControls.erase(It);
  // Found by address, not by its type: a windowed control being destroyed is no
  // longer one by the time its TControl part leaves the parent, and must not stay
  // in the tab order.
  auto T = std::find_if(FTabList.begin(), FTabList.end(),
                        [AControl](TWinControl* W) { return static_cast<TControl*>(W) == AControl; });
  if (T != FTabList.end()) {
    TWinControl* W = *T;
    FTabList.erase(T);
    if (TCustomForm* F = GetParentForm(this, false)) F->ControlRemoved(W);
  }
  AControl->FParent = nullptr;
  if (AControl->FWidget) {
    AControl->FWidget->hide();
    AControl->FWidget->setParent(nullptr);
  }
  // Skipped while destroying, because the remaining children are all being removed.
  if (AControl->FAlign != alNone && !IsDestroying()) Realign();
}

void TWinControl::AdjustClientRect(TRect& Rect) {
  Rect.Left += FPadding->Left();
  Rect.Top += FPadding->Top();
  Rect.Right -= FPadding->Right();
  Rect.Bottom -= FPadding->Bottom();
}

// The level never drops below zero. Reaching zero runs one deferred Realign for the whole client
// area.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FAlignPending) Realign();
}

// A request made during a pass is not recorded as pending, because that pass covers it. FAligning
// is cleared even if the pass throws, so later realigns are not blocked.
void TWinControl::Realign(TControl* AControl) {
  if (FAlignLevel > 0 || IsLoading() || FAligning) {
    if (!FAligning) FAlignPending = true;
    return;
  }
  FAlignPending = false;
  FAligning = true;
  try {
    TRect R = ClientRect();
    AdjustClientRect(R);
    AlignControls(AControl, R);
  } catch (...) {
    FAligning = false;
    throw;
  }
  FAligning = false;
  FLastClientSize = TSize(ClientWidth(), ClientHeight());
}

void TWinControl::CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                      TRect& AlignRect) {
  if (OnAlignPosition) OnAlignPosition(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
}

// Rect is the free area, and it shrinks as each aligned control takes an edge. Anchored children
// move first; plain left/top ones never move and are skipped. Example: a 400×300 client with a top
// bar of height 30, a bottom bar of 20 and a left tree 100 wide gives the tree (0,30,100,250) and
// the alClient control (100,30,300,250).
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  const int PW = ClientWidth(), PH = ClientHeight();
  // Anchored children follow the new client size first.
  for (TControl* C : std::vector<TControl*>(FControls))
    if (C->FAlign == alNone && C->FAnchors != TAnchors{akLeft, akTop}) C->AnchorToParent(PW, PH);

  // Top and bottom go first so they span the full width, while left and right get only the height
  // between them. alClient takes whatever remains.
  static const TAlign Order[] = {alTop, alBottom, alLeft, alRight, alClient, alCustom};
  for (TAlign A : Order) {
    std::vector<TControl*> List;
    for (TControl* C : FControls)
      if (C->FAlign == A && C->FVisible) List.push_back(C);
    // Those nearer the edge they align to come first; equal ones keep their z-order.
    auto Key = [A](const TControl* C) {
      switch (A) {
        case alTop: return C->FTop;
        case alBottom: return -(C->FTop + C->FHeight);
        case alLeft: return C->FLeft;
        case alRight: return -(C->FLeft + C->FWidth);
        default: return 0;
      }
    };
    std::stable_sort(List.begin(), List.end(), [&](const TControl* X, const TControl* Y) {
      const int KX = Key(X), KY = Key(Y);
      if (KX != KY) return KX < KY;
      // The control that asked for the alignment wins a tie.
      return X == AControl && Y != AControl;
    });
    // Margins are kept around the control, and the next control's free area starts beyond them.
    // alCustom gets Rect by reference from OnAlignPosition and may change it.
    for (TControl* C : List) {
      const bool M = C->FAlignWithMargins;
      const int ML = M ? C->FMargins->Left() : 0, MT = M ? C->FMargins->Top() : 0;
      const int MR = M ? C->FMargins->Right() : 0, MB = M ? C->FMargins->Bottom() : 0;
      int L = C->FLeft, T = C->FTop, W = C->FWidth, H = C->FHeight;
      switch (A) {
        case alTop:
        case alBottom:
          W = C->FConstraints->ConstrainWidth(std::max(0, Rect.Width() - ML - MR));
          H = C->FConstraints->ConstrainHeight(H);
          L = Rect.Left + ML;
          T = A == alTop ? Rect.Top + MT : Rect.Bottom - MB - H;
          break;
        case alLeft:
        case alRight:
          W = C->FConstraints->ConstrainWidth(W);
          H = C->FConstraints->ConstrainHeight(std::max(0, Rect.Height() - MT - MB));
          T = Rect.Top + MT;
          L = A == alLeft ? Rect.Left + ML : Rect.Right - MR - W;
          break;
        case alClient:
          L = Rect.Left + ML;
          T = Rect.Top + MT;
          W = C->FConstraints->ConstrainWidth(std::max(0, Rect.Width() - ML - MR));
          H = C->FConstraints->ConstrainHeight(std::max(0, Rect.Height() - MT - MB));
          break;
        case alCustom:
          CustomAlignPosition(C, L, T, W, H, Rect);
          break;
        default: break;
      }
      C->SetAlignedBounds(L, T, W, H);
      // The free area shrinks by the bounds actually set, which constraints may have changed.
      // alClient and alCustom do not shrink it.
      switch (A) {
        case alTop: Rect.Top = C->FTop + C->FHeight + MB; break;
        case alBottom: Rect.Bottom = C->FTop - MT; break;
        case alLeft: Rect.Left = C->FLeft + C->FWidth + MR; break;
        case alRight: Rect.Right = C->FLeft - ML; break;
        default: break;
      }
    }
  }
}

// Only a change of client size realigns the children; moving the control alone does not.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int OldW = ClientWidth(), OldH = ClientHeight();
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (ClientWidth() != OldW || ClientHeight() != OldH) Realign();
}

// Aligning is disabled so that scaling the padding and the children does not realign piece by
// piece. The anchor rules are taken again once everything has been scaled, so the next
// AnchorToParent measures changes from the scaled layout rather than applying the scaling a second
// time.
void TWinControl::ChangeScale(int M, int D) {
  if (M == D || D == 0) return;
  DisableAlign();
  FPadding->SetBounds(MulDiv(FPadding->Left(), M, D), MulDiv(FPadding->Top(), M, D),
                      MulDiv(FPadding->Right(), M, D), MulDiv(FPadding->Bottom(), M, D));
  // Children first: their anchor rules are taken again against the new client size.
  const std::vector<TControl*> Children = FControls;
  TControl::ChangeScale(M, D);
  for (TControl* C : Children) C->ChangeScale(M, D);
  for (TControl* C : Children) C->UpdateAnchorRules();
  EnableAlign();
  Realign();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

// Disabling the focused control also clears the form's active control.
void TWinControl::CMEnabledChanged() {
  TControl::CMEnabledChanged();
  if (!Enabled() && Focused())
    if (TCustomForm* F = GetParentForm(this, false)) F->SetActiveControl(nullptr);
}

// Children that inherit the font are updated. The list is copied because handlers may add or
// remove children.
void TWinControl::CMFontChanged() {
  TControl::CMFontChanged();
  for (TControl* C : std::vector<TControl*>(FControls))
    if (C->ParentFont()) C->CMParentFontChanged();
}

void TWinControl::CMColorChanged() {
  TControl::CMColorChanged();
  for (TControl* C : std::vector<TControl*>(FControls))
    if (C->ParentColor()) C->CMParentColorChanged();
}

void TWinControl::CMParentShowHintChanged() {
  TControl::CMParentShowHintChanged();
  for (TControl* C : std::vector<TControl*>(FControls))
    if (C->ParentShowHint()) C->CMParentShowHintChanged();
}

void TWinControl::SetParentBackground(bool Value) {
  if (Value == FParentBackground) return;
  FParentBackground = Value;
  Invalidate();
}

// ---- focus and tab order ----

void TWinControl::SetTabStop(bool Value) {
  // The focus policy follows TabStop only for widgets the control paints itself; Qt's own widgets
  // keep their policy.
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (Widget() && FOwnsPaint) Widget()->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus);
}

// The index in the parent's tab list, or -1 without a parent.
int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& L = Parent()->FTabList;
  for (size_t I = 0; I < L.size(); ++I)
    if (L[I] == this) return int(I);
  return -1;
}

// The index is clamped: in a list of three controls, SetTabOrder(10) moves this control to the
// end.
void TWinControl::SetTabOrder(int Value) {
  if (!Parent()) return;
  auto& L = Parent()->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  if (It == L.end()) return;
  L.erase(It);
  Value = std::max(0, std::min(Value, int(L.size())));
  L.insert(L.begin() + Value, this);
}

// Depth first: each control is followed by its own descendants before its next sibling, giving the
// order Tab moves through.
std::vector<TWinControl*> TWinControl::GetTabOrderList(bool Recursive) const {
  std::vector<TWinControl*> Result;
  for (TWinControl* W : FTabList) {
    Result.push_back(W);
    if (Recursive) {
      const auto Sub = W->GetTabOrderList(true);
      Result.insert(Result.end(), Sub.begin(), Sub.end());
    }
  }
  return Result;
}

// The whole chain must be visible and enabled, and the outermost form, if any, shown.
bool TWinControl::CanFocus() const {
  if (!IsVisibleUpToTop() || !IsEnabledUpToTop()) return false;
  const TCustomForm* F = GetParentForm(this, true);
  return !F || F->Visible();
}

// Inside a form, the form's ActiveControl decides, not Qt's focus.
bool TWinControl::Focused() const {
  if (const TCustomForm* F = GetParentForm(this, false)) return F->ActiveControl() == this;
  return Widget() && Widget()->hasFocus();
}

void TWinControl::SetFocus() {
  TCustomForm* F = GetParentForm(this, false);
  if (F && F != this) {
    F->SetActiveControl(this);
    return;
  }
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

// Wraps around the list. When CurControl is not in the list, a forward search starts with the
// first entry and a backward one with the last. The search stops on coming back to CurControl and
// gives nullptr if no control can take the focus.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
  const std::vector<TWinControl*> List = GetTabOrderList(true);
  if (List.empty()) return nullptr;
  const int N = int(List.size());
  int Start = -1;
  for (int I = 0; I < N; ++I)
    if (List[size_t(I)] == CurControl) Start = I;
  if (Start < 0) Start = GoForward ? N - 1 : 0;
  int I = Start;
  for (int Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
    TWinControl* C = List[size_t(I)];
    if (C == CurControl) break;
    if (CheckTabStop && !C->TabStop()) continue;
    if (CheckParent && C->Parent() != CurControl->Parent() && CurControl) { /* any level */ }
    if (C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, false)) C->SetFocus();
}

// ---- keys and focus events ----

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Offers the key to visible, enabled windowed children in z-order; the first that takes it ends
// the search.
bool TWinControl::CMDialogKey(Word Key, TShiftState Shift) {
  for (TControl* C : std::vector<TControl*>(FControls)) {
    auto* W = dynamic_cast<TWinControl*>(C);
    if (W && W->Visible() && W->Enabled() && W->CMDialogKey(Key, Shift)) return true;
  }
  return false;
}

// A key press goes to menu and action shortcuts first, then to the form's KeyDown when it previews
// keys, then to KeyDown; any of these can consume it by setting Key to 0. Tab without Ctrl or Alt
// moves the focus (Shift goes backward) unless the control wants tabs, and Return or Escape go to
// the form's dialog keys unless the control wants them.
bool TWinControl::HandleKey(QEvent* Event) {
  auto* KE = static_cast<QKeyEvent*>(Event);
  TCustomForm* Form = GetParentForm(this, false);
  const TShiftState Shift = ShiftStateFromQt(KE->modifiers());
  Word Key = VirtualKeyFromQt(KE->key(), KE->modifiers());
  QWidget* Target = qobject_cast<QWidget*>(static_cast<TControlEventFilter*>(FFilter)->CurrentWatched());
  if (Event->type() == QEvent::KeyPress) {
    if (Key != 0) {
      // Shortcuts of menus and actions come before the key events.
      if (IsMenuKey(this, ShortCut(Key, Shift))) return true;
      if (Form && Form != this && Form->KeyPreview()) Form->KeyDown(Key, Shift);
      if (Key != 0) KeyDown(Key, Shift);
      if (Key == 0) return true;
      if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !WantTabs() && Form) {
        // The focus moves by keyboard: the window shows it (the style's focus frame).
        if (Form->Widget()) Form->Widget()->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        Form->SelectNext(this, !Shift.Contains(ssShift), true);
        return true;
      }
      if ((Key == VK_RETURN || Key == VK_ESCAPE) && !WantsKey(Key) && Form && Form->CMDialogKey(Key, Shift))
        return true;
    }
    // Only a single character typed without Ctrl or Alt goes through KeyPress. A handler that
    // clears it consumes the key; one that changes it, for example 'a' into 'A', has a copy of the
    // event carrying the new character sent to the widget instead.
    String Text = KE->text();
    if (Text.size() == 1 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
      QChar Ch = Text.at(0);
      if (Form && Form != this && Form->KeyPreview()) Form->KeyPress(Ch);
      if (!Ch.isNull()) KeyPress(Ch);
      if (Ch.isNull()) return true;
      if (Ch != Text.at(0)) {
        QKeyEvent Copy(KE->type(), KE->key(), KE->modifiers(), String(Ch), KE->isAutoRepeat(), KE->count());
        if (Target) static_cast<QObject*>(Target)->event(&Copy);
        return true;
      }
    }
  } else {
    if (Key != 0) {
      if (Form && Form != this && Form->KeyPreview()) Form->KeyUp(Key, Shift);
      if (Key != 0) KeyUp(Key, Shift);
      if (Key == 0) return true;
    }
  }
  // The widget does its own work now; the key goes no further up.
  if (Target) static_cast<QObject*>(Target)->event(Event);
  return true;
}

// Keys are handled only while the event is being dispatched from the filter. A FocusIn on any
// watched widget tells the form which control now has the focus.
bool TWinControl::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // Only the control the key was sent to handles it, not its parents.
      auto* Filter = static_cast<TControlEventFilter*>(FFilter);
      if (Filter->CurrentWatched() == nullptr) return false;
      HandleKey(Event);
      // Accepted, so that Qt does not hand it on to the parent widgets.
      Event->accept();
      return true;
    }
    case QEvent::FocusIn: {
      if (TCustomForm* F = GetParentForm(this, false)) F->FocusControlChanged(this);
      return false;
    }
    default:
      return TControl::WidgetEvent(Event);
  }
}

// ---- TGraphicControl, TCustomControl ---------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

// ---- free routines ---------------------------------------------------------

TCustomForm* GetParentForm(const TControl* Control, bool TopForm) {
  // With TopForm false, this is the nearest form, which may be the control itself; with true, the
  // outermost form in the chain. nullptr if there is none.
  TCustomForm* Result = nullptr;
  for (const TControl* C = Control; C; C = C->Parent()) {
    if (auto* F = dynamic_cast<TCustomForm*>(const_cast<TControl*>(C))) {
      Result = F;
      if (!TopForm) return Result;
    }
  }
  return Result;
}

// Same as GetParentForm, but throws instead of returning nullptr.
TCustomForm* ValidParentForm(const TControl* Control, bool TopForm) {
  TCustomForm* F = GetParentForm(Control, TopForm);
  if (!F) throw EInvalidOperation(QStringLiteral("Control '%1' has no parent form").arg(Control ? Control->Name() : String()));
  return F;
}

void HandleEventException(TObject* Sender) { Application->HandleException(Sender); }

// The vertical scroll bar width taken from the application style's metric.
int VScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

void MarkWheelScrollsList(QWidget* W) { W->setProperty("polyWheelScrollsList", true); }

// Only the ancestors are checked, not W itself, and the search stops at the window boundary.
bool InWheelScrolledList(const QWidget* W) {
  for (const QWidget* P = W->parentWidget(); P; P = P->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(P) || P->property("polyWheelScrollsList").toBool()) return true;
    if (P->isWindow()) break;
  }
  return false;
}

// Floating makes the widget a frameless tool window that stays on top, opens without activating
// and never takes the focus, its children included. Turning it off restores the widget flags but
// not the children's focus policies. Qt hides a widget whose window flags change, and this
// function does not show it again.
void SetWidgetFloating(QWidget* W, bool Value) {
  if (Value) {
    W->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    W->setAttribute(Qt::WA_ShowWithoutActivating, true);
    W->setFocusPolicy(Qt::NoFocus);
    for (QWidget* C : W->findChildren<QWidget*>()) C->setFocusPolicy(Qt::NoFocus);
  } else {
    W->setWindowFlags(Qt::Widget);
    W->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
}
