// Controls over Qt widgets: the control base (bounds, alignment, anchors,
// constraints, margins, font, colour, mouse and key events), windowed controls
// with children, focus and tab order, and the painted control kinds.
//
// Every control owns one QWidget. The control's own fields (Left, Top, Width,
// Height, Visible...) are the truth; the widget follows them. Aligned and
// anchored children are placed by our own alignment code, never by Qt layouts.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "Keyboard.h"
#include "SysUtils.h"
#include "Types.h"

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <vector>

class QEvent;
class TWinControl;
class TCustomForm;
class TPopupMenu;  // defined with the menus
class TBasicAction;  // defined with the actions

// ---- basic kinds -----------------------------------------------------------

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using TAlignSet = TSet<TAlign>;
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
// TAlignment (taLeftJustify, taRightJustify, taCenter) is declared in Classes.h.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TDragMode { dmManual, dmAutomatic };

enum TControlStyleFlag {
  csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
  csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
  csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
  csParentBackground, csPannable, csAlignWithMargins, csGestures, csPaintBlackOpaqueOnGlass,
  csOverrideStylePaint
};
using TControlStyle = TSet<TControlStyleFlag>;

// Cursors: the platform's numbers (0 default, negative built-in shapes).
using TCursor = short;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSize = -22;
constexpr TCursor crSizeAll = -22;

// Results of modal forms and dialog buttons.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrClose = 8;
constexpr TModalResult mrHelp = 9;
constexpr TModalResult mrTryAgain = 10;
constexpr TModalResult mrContinue = 11;
constexpr TModalResult mrAll = 12;
constexpr TModalResult mrNoToAll = 13;
constexpr TModalResult mrYesToAll = 14;

// ---- events ----------------------------------------------------------------

class TControl;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;
using TAlignPositionEvent = std::function<void(TWinControl* Sender, TControl* Control, int& NewLeft, int& NewTop,
                                               int& NewWidth, int& NewHeight, TRect& AlignRect)>;

// ---- sub-objects -------------------------------------------------------------

// Minimum and maximum width and height of a control; 0 is no limit.
class TSizeConstraints : public TPersistent {
public:
  explicit TSizeConstraints(TControl* Control) : FControl(Control) {}
  int MinWidth() const { return FMinWidth; }
  int MinHeight() const { return FMinHeight; }
  int MaxWidth() const { return FMaxWidth; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMinWidth(int Value);
  void SetMinHeight(int Value);
  void SetMaxWidth(int Value);
  void SetMaxHeight(int Value);
  // Width and height limited by the constraints.
  int ConstrainWidth(int W) const;
  int ConstrainHeight(int H) const;
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

protected:
  TPersistent* GetOwner() const override;
  void Change();

private:
  friend class TControl;
  TControl* FControl;
  int FMinWidth = 0, FMinHeight = 0, FMaxWidth = 0, FMaxHeight = 0;
};

// Space around a control (Margins, used with AlignWithMargins) or inside a
// windowed control before its aligned children (Padding).
class TMargins : public TPersistent {
public:
  explicit TMargins(TControl* Control, int Default = 3);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FRight, FBottom); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FRight, FBottom); }
  void SetRight(int Value) { SetBounds(FLeft, FTop, Value, FBottom); }
  void SetBottom(int Value) { SetBounds(FLeft, FTop, FRight, Value); }
  void SetBounds(int ALeft, int ATop, int ARight, int ABottom);
  void Assign(TPersistent* Source) override;
  TControl* Control() const { return FControl; }
  TNotifyEvent OnChange;

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TControl;
  TControl* FControl;
  int FLeft, FTop, FRight, FBottom;
};

class TPadding : public TMargins {
public:
  explicit TPadding(TControl* Control) : TMargins(Control, 0) {}
};

// ---- TControl --------------------------------------------------------------

// A control: a component with a place on a parent, shown by a Qt widget.
class TControl : public TComponent {
public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // The Qt widget that shows the control.
  QWidget* Widget() const { return FWidget; }
  bool HandleAllocated() const { return FWidget != nullptr; }
  // The control a widget belongs to (the widget or its nearest ancestor that has one).
  static TControl* FromWidget(const QWidget* W);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

  // Bounds in the parent's client coordinates.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  virtual void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  virtual void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  virtual void SetClientWidth(int Value) { SetWidth(Value); }
  virtual void SetClientHeight(int Value) { SetHeight(Value); }
  void SetClientSize(int W, int H) { SetClientWidth(W); SetClientHeight(H); }
  TRect ClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
  // Screen position of the client area's top-left corner.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(const TPoint& P) const;
  TPoint ScreenToClient(const TPoint& P) const;
  TPoint ClientToParent(const TPoint& P, TWinControl* AParent = nullptr) const;
  TPoint ParentToClient(const TPoint& P, TWinControl* AParent = nullptr) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints; }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  TMargins* Margins() const { return FMargins; }
  void SetMargins(TMargins* Value) { FMargins->Assign(Value); }
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value) { FAutoSize = Value; }

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and all parents visible up to a shown window.
  bool Showing() const;
  // Visible, and Visible up to the top (whether or not the top is shown).
  bool IsVisibleUpToTop() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  // Enabled and all parents enabled.
  bool IsEnabledUpToTop() const;

  // Caption and Text are the same property of a control.
  const String& Caption() const { return FText; }
  void SetCaption(const String& Value) { SetText(Value); }
  virtual String Text() const { return FText; }
  virtual void SetText(const String& Value);

  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);

  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  // Any TPopupMenu*: the menus derive from TComponent.
  template <class M> void SetPopupMenu(M* Value) { SetPopupMenuLink(Value, static_cast<TComponent*>(Value)); }
  void SetPopupMenu(std::nullptr_t) { SetPopupMenuLink(nullptr, nullptr); }

  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  // Starts dragging this control (at once, or after the mouse moved Threshold pixels).
  void BeginDrag(bool Immediate, int Threshold = -1);
  // Ends dragging: drops on the control under the mouse when Drop and it accepts.
  void EndDrag(bool Drop);
  bool Dragging() const;

  virtual void Invalidate();
  void Repaint();
  void Update();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // Scales bounds, constraints, margins and (own) font by M / D.
  virtual void ChangeScale(int M, int D);
  void ScaleBy(int M, int D) { ChangeScale(M, D); }

  // Notifications of state changes; descendants extend them.
  virtual void CMMouseEnter();
  virtual void CMMouseLeave();
  virtual void CMEnabledChanged();
  virtual void CMVisibleChanged();
  virtual void CMFontChanged();
  virtual void CMColorChanged();
  virtual void CMTextChanged();
  virtual void CMParentFontChanged();
  virtual void CMParentColorChanged();
  virtual void CMParentShowHintChanged();
  // The "close your popups" notice: Sender is the control a mouse press landed on
  // elsewhere, or the control taking the focus in another window; nil when the
  // application goes inactive or the focus leaves for a window of no control.
  // Controls with an open list or popup close it; the default does nothing.
  virtual void CMCancelMode(TControl* Sender) {}
  // Sends the notice to the active control of every form this control lies in.
  void SendCancelMode(TControl* Sender);

  // Behaviour hooks, each calling the matching event.
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual void Resize();
  virtual bool CanResize(int& NewWidth, int& NewHeight);
  // What a window's frame adds around Width and Height (the window manager draws
  // it outside the client area): stored constraints and whole-window heights count it.
  virtual TPoint WindowFrame() const { return TPoint(0, 0); }
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int X, int Y);
  virtual void DoStartDrag(TObject*& DragObject);
  virtual void DoEndDrag(TObject* Target, int X, int Y);
  // Offers an action to the control (the application's hint action reaches the
  // controls of the active form so); true when the control carried it out.
  virtual bool ExecuteAction(TBasicAction* Action) { return false; }
  // Painting through Canvas; called for controls whose widget we paint.
  virtual void Paint() {}

  void Loaded() override;

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;

protected:
  // A control shown by Widget (taken over: freed with the control). Without a
  // widget the control makes its own, painted through Paint().
  TControl(TComponent* AOwner, QWidget* Widget);

  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetPopupMenuLink(TPopupMenu* Menu, TComponent* AsComponent);
  // The bounds after constraints and CanResize; false when nothing may change.
  bool CheckNewSize(int& NewWidth, int& NewHeight);
  // Bounds change from the alignment code: anchors are not taken again.
  void SetAlignedBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Asks the parent to realign (after a change of bounds, align, visibility...).
  void RequestAlign();
  // Takes the current distances to the parent's edges as the anchor rules.
  void UpdateAnchorRules();
  // Applies the anchors after the parent's client size changed.
  void AnchorToParent(int ParentWidth, int ParentHeight);
  // Applies Font, Color, Cursor... to the widget (Color in the role the widget paints with).
  virtual void ApplyFontToWidget();
  virtual void ApplyColorToWidget();
  virtual void ApplyTextToWidget() {}
  // Handles a Qt event of the widget; true when it must not go on to the widget.
  virtual bool WidgetEvent(QEvent* Event);
  // Where a watched inner widget lies in the control's client area: added to
  // the positions of its mouse events.
  virtual TPoint MousePosOffset(const QObject* Watched) const { return TPoint(); }
  // The canvas Paint() draws on, valid during painting.
  TCanvas* PaintCanvas() { return &FCanvas; }
  // Geometry of the widget from the control's bounds.
  virtual void UpdateWidgetGeometry();
  // The widget was resized from outside (a window by the window manager).
  virtual void ExternalResize(int NewClientWidth, int NewClientHeight);
  // The widget was moved from outside (a window by the window manager or the
  // user): the bounds follow without moving the widget again.
  void ExternalMove(int NewLeft, int NewTop) {
    FLeft = NewLeft;
    FTop = NewTop;
  }
  // Sends the events of another widget of this control (an inner part of a
  // compound Qt widget) to the control as well.
  void WatchWidget(QWidget* W);
  String ShortHint() const;
  void UpdateToolTip();
  // Sets Visible without showing or hiding anything (forms show themselves).
  void SetVisibleFlag(bool Value) { FVisible = Value; }

  TCanvas FCanvas;

private:
  friend class TWinControl;
  friend class TControlEventFilter;
  friend class TControlWidget;
  void InitControl(QWidget* Widget);
  void FontChanged(TObject* Sender);
  void PaintWidget(QWidget* W);
  bool HandleMouse(QEvent* Event);

  QPointer<QWidget> FWidget;
  QObject* FFilter = nullptr;
  bool FOwnsPaint = false;
  TWinControl* FParent = nullptr;
  TControlStyle FControlStyle;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  // Anchor rules: the bounds and the parent's client size they were taken at.
  TRect FAnchorBounds;
  TSize FAnchorParentSize;
  bool FAnchorRulesValid = false;
  TSizeConstraints* FConstraints;
  TMargins* FMargins;
  bool FAlignWithMargins = false;
  bool FAutoSize = false;
  bool FVisible = true;
  bool FEnabled = true;
  String FText;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TFont* FFont;
  bool FParentFont = true;
  bool FSettingParentFont = false;
  TColor FColor = clWindow;
  bool FParentColor = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TCursor FCursor = crDefault;
  int FHelpContext = 0;
  TPopupMenu* FPopupMenu = nullptr;
  TComponent* FPopupMenuComponent = nullptr;
  TDragMode FDragMode = dmManual;
  TCursor FDragCursor = crDrag;
  bool FMouseDownInside = false;
};

// ---- TWinControl -----------------------------------------------------------

// A control that can hold other controls, take the focus and receive keys.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return int(FControls.size()); }
  TControl* Controls(int Index) const;
  bool ContainsControl(const TControl* Control) const;
  // The child control (visible, enabled unless AllowDisabled) at a client point.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled = false) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);

  TPadding* Padding() const { return FPadding; }
  void SetPadding(TPadding* Value) { FPadding->Assign(Value); }
  // The rectangle aligned children share: the client rectangle less the padding.
  virtual void AdjustClientRect(TRect& Rect);
  // Places every aligned and anchored child; AControl (the child whose change
  // asked for it) goes first among equals.
  void Realign(TControl* AControl = nullptr);
  void DisableAlign() { ++FAlignLevel; }
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel > 0; }

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  int TabOrder() const;
  void SetTabOrder(int Value);
  // Children in tab order (all descendants when Recursive).
  std::vector<TWinControl*> GetTabOrderList(bool Recursive = true) const;
  virtual bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();
  // The next control in tab order after CurControl within this control.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) const;
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // True when the control wants the Tab key itself (a memo taking tabs).
  virtual bool WantTabs() const { return false; }
  // True when the control handles Return or Escape itself, instead of the
  // form's default and cancel buttons.
  virtual bool WantsKey(Word Key) const { return false; }
  // A dialog key (Return, Escape) offered to the controls of a form; true when
  // one of them took it (the default or cancel button). Passes it to the children.
  virtual bool CMDialogKey(Word Key, TShiftState Shift);
  // The widget child controls' widgets are placed in.
  virtual QWidget* ChildContainer() const;

  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void CMEnabledChanged() override;
  void CMFontChanged() override;
  void CMColorChanged() override;
  void CMParentShowHintChanged() override;

  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(QChar& Key);
  virtual void DoEnter();
  virtual void DoExit();
  // Places a child with Align alCustom.
  virtual void CustomAlignPosition(TControl* Control, int& NewLeft, int& NewTop, int& NewWidth, int& NewHeight,
                                   TRect& AlignRect);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TAlignPositionEvent OnAlignPosition;

protected:
  TWinControl(TComponent* AOwner, QWidget* Widget);
  // Places the children on Rect; called by Realign with the adjusted client rectangle.
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  bool WidgetEvent(QEvent* Event) override;
  // Handles a key for this control (key preview, events, tab navigation); true when eaten.
  bool HandleKey(QEvent* Event);

private:
  friend class TControl;
  friend class TCustomForm;
  void InitWinControl();

  std::vector<TControl*> FControls;  // in z-order, last on top
  std::vector<TWinControl*> FTabList;
  TPadding* FPadding;
  int FAlignLevel = 0;
  bool FAlignPending = false;
  bool FAligning = false;
  bool FTabStop = false;
  bool FParentBackground = true;
  bool FDoubleBuffered = false;
  TSize FLastClientSize;
};

// A control without children of its own that paints itself through Canvas.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* AOwner);
  TCanvas* Canvas() { return PaintCanvas(); }
};

// A windowed control that paints itself through Canvas.
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* AOwner);
  TCanvas* Canvas() { return PaintCanvas(); }
};

// The form a control sits on (the outermost when TopForm), or nullptr.
TCustomForm* GetParentForm(const TControl* Control, bool TopForm = true);
// As GetParentForm, raising EInvalidOperation when there is none.
TCustomForm* ValidParentForm(const TControl* Control, bool TopForm = true);
// Hands an exception raised in an event handler to the application; used where
// Qt calls into our code (exceptions must not travel through Qt).
void HandleEventException(TObject* Sender);
// The control under the mouse now, or nullptr.
TControl* FindDragTarget(const TPoint& ScreenPos, bool AllowDisabled);
// The width of the desktop style's vertical scroll bar.
int VScrollBarWidth();
// A control whose wheel moves through a list of rows (a grid) marks its widget.
void MarkWheelScrollsList(QWidget* W);
// Does W lie in a list that the wheel scrolls: a scroll box (any scrolling area)
// or a marked control? A control there that changes on the wheel leaves the
// wheel to the list unless the user has entered it.
bool InWheelScrolledList(const QWidget* W);
// Makes W a frameless tool window that stays on top and takes neither the
// activation nor the focus (its geometry is then in screen coordinates), or a
// plain child widget again.
void SetWidgetFloating(QWidget* W, bool Value);

// The mouse's position on the screen. A position set by a test stands in for
// the real one until it is cleared.
TPoint GetMouseCursorPos();
void SetTestMouseCursorPos(const TPoint& Pos);
void ClearTestMouseCursorPos();
