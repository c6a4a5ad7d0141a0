/*
 * Implements forms, data modules, frames, the screen and the application on top of Qt widgets,
 * plus the reader that finishes loading a form's components. The global Screen keeps every live
 * form in a list with the most recently activated form first. Each form also takes a serial number
 * at construction, which lets deferred work such as Release and the modal loop tell a live form
 * from a freed one whose address was reused. Showing a form runs OnShow, positions it, applies
 * window flags and geometry, shows the widget, then activates it and focuses a control; hiding
 * reverses this and passes activation to another visible top-level form. ShowModal repeats a modal
 * run (a hook, a scripted answer or a nested Qt event loop) followed by CloseModal until the form
 * may close. Application sends exceptions from event handlers to OnException, a message box, or
 * stderr on headless platforms.
 */
#include "Forms.h"

#include "Menus.h"
#include <QMenuBar>

#include <QKeyEvent>

#include "Dialogs.h"
#include "EventGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <exception>

// When set, ShowModal calls this instead of the dialog runner, and its return value is that
// round's answer.
std::function<TModalResult(TCustomForm* Form)> ShowModalHook;
// When set, ShowException passes the title and message here instead of printing them or opening a
// message box.
std::function<void(const String& Title, const String& Message)> ShowExceptionHook;

// Created during static initialisation, before any QApplication exists, so the constructor only
// installs hooks and Initialize creates the Qt application later.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

namespace {
// Starts at 1 and only grows, so no two forms created in one run share a serial; IsForm compares
// against a serial captured earlier.
quint64 NextFormSerial = 1;

// Brings a window to the front (headless platforms have no stacking to change).
void RaiseWindow(QWidget* W) {
  // The window is still activated when headless, so keyboard focus can move to it.
  if (!TDialogRunner::Headless()) W->raise();
  W->activateWindow();
}
}  // namespace

// ---- TCustomForm -----------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  // fsCreating is set only while the constructor body runs.
  FFormState += fsCreating;
  FSerial = NextFormSerial++;
  // A form starts hidden; a later SetVisible(true) runs the full show path.
  SetVisibleFlag(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  // Qt must neither delete the widget nor quit the application on close: window closes go through
  // WidgetEvent and Close, freeing goes through Free or Release, and quitting goes through
  // Application->Terminate.
  if (Widget()) {
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    Widget()->setAttribute(Qt::WA_QuitOnClose, false);
    Widget()->setWindowFlag(Qt::Window, true);
  }
  // From here until the destructor's RemoveForm, IsForm with this form's serial is true.
  Screen->AddForm(this);
  FFormState -= fsCreating;
}

TCustomForm::~TCustomForm() {
  // Freeing a form while its modal loop runs quits that loop, so exec returns; ShowModal then
  // finds IsForm false and does not touch the freed form.
  if (FModalLoop) FModalLoop->quit();
  Screen->RemoveForm(this);
}

void TCustomForm::BeforeDestruction() {
  TWinControl::BeforeDestruction();
  // FDestroyDone makes OnDestroy run at most once, even if BeforeDestruction is reached again.
  if (!FDestroyDone) {
    FDestroyDone = true;
    DoDestroy();
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Clears references to components being freed; each of these fields registers a free
  // notification when it is set. Losing the popup parent also clears the native transient parent.
  if (Operation == opRemove) {
    if (AComponent == FActiveControl) FActiveControl = nullptr;
    if (AComponent == FFocusedControl) FFocusedControl = nullptr;
    if (AComponent == FMenu) FMenu = nullptr;
    if (AComponent == FPopupParent) {
      FPopupParent = nullptr;
      ApplyPopupParent();
    }
  }
}

// Switching menus deletes the old menu's Qt bar but keeps the menu component, and builds a bar for
// the new menu in this widget. Realign lets AdjustClientRect reserve the bar's height.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (Value == FMenu) return;
  if (FMenu) {
    delete FMenu->MenuBar();
    FMenu->RemoveFreeNotification(this);
  }
  FMenu = Value;
  if (FMenu) {
    FMenu->FreeNotification(this);
    FMenu->CreateMenuBar(Widget());
  }
  Realign();
}

void TCustomForm::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  QMenuBar* Bar = FMenu ? FMenu->MenuBar() : nullptr;
  if (!Bar) return;
  // A bar whose items are all hidden takes no room.
  const bool Any = !Bar->actions().isEmpty();
  Bar->setVisible(Any);
  if (!Any) return;
  // Example: a bar whose size hint is 24 px high moves the client rect's top from 0 to 24, so
  // aligned controls start below it.
  const int H = Bar->sizeHint().height();
  Bar->setGeometry(0, 0, ClientWidth(), H);
  Bar->raise();
  Rect.Top += H;
}

void TCustomForm::SetPopupParent(TCustomForm* Value) {
  // Making a form its own popup parent is treated as clearing it; a free notification drops the
  // parent if it is freed.
  if (Value == this) Value = nullptr;
  if (Value == FPopupParent) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (FPopupParent) FPopupParent->FreeNotification(this);
  ApplyPopupParent();
}

// The window system keeps a window above its transient parent; changing the
// window flags makes a new native window, so showing applies it again.
void TCustomForm::ApplyPopupParent() {
  QWidget* W = Widget();
  // Only top-level forms have a native window of their own; embedded forms are skipped.
  if (!W || Parent()) return;
  QWidget* P = FPopupParent && FPopupParent->Widget() ? FPopupParent->Widget()->window() : nullptr;
  if (!P) {
    if (QWindow* H = W->windowHandle()) H->setTransientParent(nullptr);
    return;
  }
  // winId() creates the native windows, so windowHandle() is non-null and the transient parent can
  // be set before the form is first shown.
  W->winId();
  P->winId();
  if (W->windowHandle() && P->windowHandle()) W->windowHandle()->setTransientParent(P->windowHandle());
}

void TCustomForm::ControlRemoved(TWinControl* Control) {
  // When a container is removed, any remembered active or focused control inside it is forgotten,
  // so no pointer into the removed subtree remains.
  if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = nullptr;
}

// ---- window look ----

void TCustomForm::ApplyWindowFlags() {
  QWidget* W = Widget();
  if (!W || Parent()) return;
  // Plain top-level windows keep Qt::Window; bsNone drops the frame, dialogs and tool windows get
  // their own window types.
  Qt::WindowFlags F = Qt::Window;
  switch (FBorderStyle) {
    case bsNone: F = Qt::Window | Qt::FramelessWindowHint; break;
    case bsDialog: F = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: F = Qt::Tool; break;
    default: break;
  }
  if (FBorderStyle != bsNone) {
    F |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (FBorderIcons.Contains(biSystemMenu)) F |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // Minimize and maximize buttons need the system menu and appear only on window-style borders;
    // dialogs and tool windows get a close button at most.
    if (FBorderIcons.Contains(biSystemMenu) && FBorderStyle != bsDialog && FBorderStyle != bsToolWindow &&
        FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) F |= Qt::WindowMinimizeButtonHint;
      if (FBorderIcons.Contains(biMaximize)) F |= Qt::WindowMaximizeButtonHint;
    }
    if (FBorderIcons.Contains(biHelp)) F |= Qt::WindowContextHelpButtonHint;
  }
  if (FFormStyle == fsStayOnTop) F |= Qt::WindowStaysOnTopHint;
  // Qt hides a visible window when its flags change, so visibility is recorded first and the
  // window is shown again at the end.
  const bool WasVisible = W->isVisible();
  W->setWindowFlags(F);
  // Borders that cannot be resized get a fixed size, so the user cannot drag the window larger or
  // smaller.
  if (SizeableBorder()) {
    ApplySizeLimits();
  } else {
    W->setFixedSize(Width(), Height());
  }
  if (WasVisible) W->show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (Value == FBorderIcons) return;
  FBorderIcons = Value;
  ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (Value == FFormStyle) return;
  FFormStyle = Value;
  ApplyWindowFlags();
}

void TCustomForm::ApplyTextToWidget() {
  if (Widget()) Widget()->setWindowTitle(Caption());
}

void TCustomForm::UpdateWidgetGeometry() {
  QWidget* W = Widget();
  if (!W) return;
  if (Parent()) {
    TWinControl::UpdateWidgetGeometry();
    return;
  }
  // The Qt widget is the client area; top-level forms with a fixed border are pinned to their
  // size, sizeable ones are just resized.
  if (!SizeableBorder())
    W->setFixedSize(Width(), Height());
  else
    W->resize(Width(), Height());
  // While the window manager places the window, the form does not push its own Left and Top.
  if (!FWindowPlaces) W->move(Left(), Top());
}

void TCustomForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Any move to a new place ends window-manager placement, so the form's own coordinates apply
  // from then on.
  if (ALeft != Left() || ATop != Top()) FWindowPlaces = false;
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Also reached when the constraints change.
  if (!Parent() && SizeableBorder()) ApplySizeLimits();
}

void TCustomForm::ApplySizeLimits() {
  QWidget* W = Widget();
  if (!W || Parent()) return;
  // The window manager keeps the user's resizing within the constraints
  // (whole-window sizes; the widget is the client area).
  const TSizeConstraints* C = Constraints();
  const TPoint Frame = WindowFrame();
  // Example: MinWidth 400 with a 16 px horizontal frame gives a 384 px minimum client width. A
  // limit of 0 means none (0 for the minimum, QWIDGETSIZE_MAX for the maximum), and the maximum is
  // never below the minimum.
  const QSize Min(C->MinWidth() > 0 ? std::max(0, C->MinWidth() - Frame.X) : 0,
                  C->MinHeight() > 0 ? std::max(0, C->MinHeight() - Frame.Y) : 0);
  const QSize Max(C->MaxWidth() > 0 ? std::max(Min.width(), C->MaxWidth() - Frame.X) : QWIDGETSIZE_MAX,
                  C->MaxHeight() > 0 ? std::max(Min.height(), C->MaxHeight() - Frame.Y) : QWIDGETSIZE_MAX);
  if (W->minimumSize() != Min) W->setMinimumSize(Min);
  if (W->maximumSize() != Max) W->setMaximumSize(Max);
}

void TCustomForm::ExternalResize(int NewClientWidth, int NewClientHeight) {
  if (FWindowState != wsNormal || (Widget() && Widget()->isMaximized())) {
    // Maximized: the window's size is not the restored bounds, but the children follow it.
    TWinControl::ExternalResize(NewClientWidth, NewClientHeight);
    return;
  }
  TWinControl::ExternalResize(NewClientWidth, NewClientHeight);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  // The state is stored even while the form is hidden; SetVisible applies it when the form is
  // shown.
  if (Value == FWindowState) return;
  FWindowState = Value;
  QWidget* W = Widget();
  if (!W || !W->isVisible()) return;
  switch (Value) {
    case wsMaximized: W->showMaximized(); break;
    case wsMinimized: W->showMinimized(); break;
    default: W->showNormal(); break;
  }
}

// ---- showing and hiding ----

void TCustomForm::ApplyPosition() {
  // Positioning happens once per form and only for top-level forms; later shows keep wherever the
  // form was.
  if (FPositioned || Parent()) return;
  FPositioned = true;
  TRect Area;
  switch (FPosition) {
    case poScreenCenter: Area = Screen->WorkAreaRect(); break;
    case poDesktopCenter: Area = Screen->DesktopRect(); break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      // Owner-centred placement falls back to the main form, and to the work area if that form is
      // hidden or is this form.
      TCustomForm* Over = FPosition == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
      if (!Over) Over = Application->MainForm();
      if (Over && Over != this && Over->Visible())
        Area = Over->BoundsRect();
      else
        Area = Screen->WorkAreaRect();
      break;
    }
    case poDefault:
    case poDefaultPosOnly:
      // Where the window manager puts new windows (cascading, or over their parent).
      FWindowPlaces = true;
      return;
    default: return;
  }
  // Example: a work area of 0,0 to 1920,1040 and a 320x240 form give Left 800 and Top 400.
  SetBounds(Area.Left + (Area.Width() - Width()) / 2, Area.Top + (Area.Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::SetVisible(bool Value) {
  // Returns early when hiding an already hidden form, when showing a form whose widget is already
  // on screen, and for embedded forms with no change. A form flagged visible whose widget is not
  // shown goes on, so Show can put it back on screen.
  if (Value == Visible() && (!Value || (Widget() && Widget()->isVisible()) || Parent())) return;
  if (Parent()) {
    TWinControl::SetVisible(Value);
    return;
  }
  QWidget* W = Widget();
  if (Value) {
    FFormState += fsShowing;
    // If OnShow throws, fsShowing is cleared and the form stays hidden, because the visible flag
    // is set only after DoShow.
    try {
      DoShow();
    } catch (...) {
      FFormState -= fsShowing;
      throw;
    }
    FFormState -= fsShowing;
    SetVisibleFlag(true);
    FFormState += fsVisible;
    // Positioning comes before geometry so the widget moves to the computed place. Flags come
    // before showing, since changing them would hide the window again.
    ApplyPosition();
    if (W) {
      ApplyWindowFlags();
      UpdateWidgetGeometry();
      // A window that was never moved asks the window manager for no place:
      // it is placed as the manager places new windows.
      if (FWindowPlaces) W->setAttribute(Qt::WA_Moved, false);
      ApplyPopupParent();
      switch (FWindowState) {
        case wsMaximized: W->showMaximized(); break;
        case wsMinimized: W->showMinimized(); break;
        default: W->show(); break;
      }
      RaiseWindow(W);
    }
    CMVisibleChanged();
    Screen->SetActiveForm(this);
    // The active control (or the first in tab order) takes the focus.
    TWinControl* Focus = FActiveControl;
    if (!Focus || !Focus->CanFocus()) Focus = FindNextControl(nullptr, true, true, false);
    if (Focus) SetActiveControl(Focus);
  } else {
    // OnHide runs while the form is still visible and active.
    DoHide();
    SetVisibleFlag(false);
    FFormState -= fsVisible;
    if (W) W->hide();
    CMVisibleChanged();
    // Activation passes to the first other visible top-level form in Screen's list. That list puts
    // the most recently activated forms first, so this is usually the previously active form; if
    // there is none, no form is active.
    if (Screen->ActiveForm() == this) {
      TCustomForm* Next = nullptr;
      for (int I = 0; I < Screen->FormCount(); ++I) {
        TCustomForm* F = Screen->Forms(I);
        if (F != this && F->Visible() && !F->Parent()) {
          Next = F;
          break;
        }
      }
      Screen->SetActiveForm(Next);
    }
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  BringFormToFront();
}

void TCustomForm::BringFormToFront() {
  // Used by Show, so Show also raises a form that was already visible.
  if (QWidget* W = Widget(); W && W->isVisible()) {
    RaiseWindow(W);
  }
  if (Visible()) Screen->SetActiveForm(this);
}

void TCustomForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  // Any result other than mrNone ends a running modal loop; ShowModal then asks CloseModal whether
  // the form may really close.
  if (Value != mrNone && FModalLoop) FModalLoop->quit();
}

bool TCustomForm::CloseModal() {
  // A refused CloseQuery or an OnClose that sets caNone keeps the form open. caFree schedules
  // freeing, and caHide is left to ShowModal's Finish, which hides the form.
  bool CanClose = CloseQuery();
  TCloseAction Action = caHide;
  if (CanClose) {
    DoClose(Action);
    CanClose = Action != caNone;
  }
  if (CanClose && Action == caFree) Release();
  return CanClose;
}

TModalResult TCustomForm::ShowModal() {
  if (FFormState.Contains(fsModal)) throw EInvalidOperation(QStringLiteral("The form is shown modally already"));
  if (Visible() && Widget() && Widget()->isVisible())
    throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
  FFormState += fsModal;
  FModalResult = mrNone;
  // Modality must be set before Show, because Qt applies it when the window is shown.
  if (Widget()) Widget()->setWindowModality(Qt::ApplicationModal);
  // Captured so that Finish and the loop can detect a form freed during a run before touching its
  // members.
  const quint64 Serial = FSerial;
  auto Finish = [&]() {
    if (!Screen->IsForm(this, Serial)) return;
    FFormState -= fsModal;
    if (Visible()) Hide();
    if (Widget()) Widget()->setWindowModality(Qt::NonModal);
  };
  // One run: the hook, else the dialog runner (a scripted answer, or the real
  // modal loop until ModalResult is set).
  auto RunOnce = [&]() -> TModalResult {
    if (ShowModalHook) return ShowModalHook(this);
    return DialogRunner().Run(this, [&]() -> int {
      QEventLoop Loop;
      FModalLoop = &Loop;
      // The loop is skipped when a result is already set (for example, by OnShow) or when the
      // application is terminating.
      if (FModalResult == mrNone && !Application->Terminated()) Loop.exec(QEventLoop::DialogExec);
      // Clears the loop pointer only while the form still exists; after it is freed, its members
      // must not be written.
      if (Screen->IsForm(this, Serial)) FModalLoop = nullptr;
      return FModalResult;
    });
  };
  try {
    Show();
    for (int Round = 0;; ++Round) {
      // After 1000 rounds in which the form refuses to close, it throws instead of looping
      // forever.
      if (Round == 1000) throw EInvalidOperation(QStringLiteral("The modal form '%1' does not close").arg(Name()));
      const TModalResult Answer = RunOnce();
      if (!Screen->IsForm(this, Serial)) return Answer;  // freed while it ran
      // Example: the runner returns mrOk and nothing else set ModalResult, so ModalResult becomes
      // mrOk; if both are mrNone, it becomes mrCancel.
      if (FModalResult == mrNone) FModalResult = Answer != mrNone ? Answer : mrCancel;
      if (Application->Terminated() || CloseModal()) break;
      // The form refused to close, so the result is reset and another run starts.
      FModalResult = mrNone;
    }
  } catch (...) {
    // On an exception, the stale loop pointer is dropped and the form leaves modal state before
    // the exception propagates.
    if (Screen->IsForm(this, Serial)) FModalLoop = nullptr;
    Finish();
    throw;
  }
  const TModalResult Result = FModalResult;
  Finish();
  return Result;
}

bool TCustomForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

void TCustomForm::Close() {
  // Closing a modal form only ends its loop with mrCancel; ShowModal's CloseModal then runs
  // CloseQuery and OnClose.
  if (FFormState.Contains(fsModal)) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery()) return;
  // MDI children minimise by default, other forms hide. Closing the main form terminates the
  // application instead of hiding or freeing it.
  TCloseAction Action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(Action);
  if (Action == caNone) return;
  if (Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (Action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // The form is freed on a later pass of the event loop, so code still running in its handlers
  // does not use a deleted object. The serial check skips forms already freed or whose address now
  // belongs to another form.
  if (Visible()) Hide();
  const quint64 Serial = FSerial;
  TCustomForm* Self = this;
  QTimer::singleShot(0, qApp, [Self, Serial]() {
    if (Screen->IsForm(Self, Serial)) Self->Free();
  });
}

// ---- events ----

void TCustomForm::DoCreate() {
  // Exceptions from OnCreate and OnDestroy are handled here. Those from OnShow, OnHide and OnClose
  // propagate to the caller.
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    HandleEventException(this);
  }
}

void TCustomForm::DoDestroy() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    HandleEventException(this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

void TCustomForm::Activate() {
  FActive = true;
  // Deactivate clears FActive but never removes fsActivated, which marks a form that has been
  // active at least once.
  FFormState += fsActivated;
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  FActive = false;
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

// ---- focus ----

void TCustomForm::SetActiveControl(TWinControl* Value) {
  if (Value == this) Value = nullptr;
  // A control from another form is rejected. Focusability is checked only on a visible form, so a
  // hidden form can record a control to focus when it is shown.
  if (Value && !ContainsControl(Value))
    throw EInvalidOperation(QStringLiteral("'%1' is not a control of form '%2'").arg(Value->Name(), Name()));
  if (Value && Visible() && !Value->CanFocus())
    throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
  if (FActiveControl && FActiveControl != Value) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Value;
  if (Value) Value->FreeNotification(this);
  if (!Visible()) return;  // focused when the form is shown
  SetFocusedControl(Value);
  if (Value && Value->Widget()) Value->Widget()->setFocus(Qt::OtherFocusReason);
}

void TCustomForm::FocusControlChanged(TWinControl* Control) {
  // Called when a control gains focus; controls of other forms are ignored, and the active control
  // follows the focus.
  if (Control == this) return;
  if (Control && !ContainsControl(Control)) return;
  if (FActiveControl != Control) {
    if (FActiveControl) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Control;
    if (Control) Control->FreeNotification(this);
  }
  SetFocusedControl(Control);
}

void TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (Control == FFocusedControl) return;
  TWinControl* Old = FFocusedControl;
  // Exit from the old control up to the common parent, then enter down to the new one.
  std::vector<TWinControl*> Leaving, Entering;
  for (TWinControl* C = Old; C && C != this; C = C->Parent())
    if (!Control || !C->ContainsControl(Control)) Leaving.push_back(C);
  for (TWinControl* C = Control; C && C != this; C = C->Parent())
    if (!Old || !C->ContainsControl(Old)) Entering.insert(Entering.begin(), C);
  // The fields are updated before OnExit and OnEnter run, so those handlers already see the new
  // focused control.
  if (FFocusedControl) FFocusedControl->RemoveFreeNotification(this);
  FFocusedControl = Control;
  if (Control) Control->FreeNotification(this);
  for (TWinControl* C : Leaving) C->DoExit();
  for (TWinControl* C : Entering) C->DoEnter();
  if (Screen->ActiveForm() == this && Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
}

// ---- scaling and loading ----

void TCustomForm::ChangeScale(int M, int D) {
  // Equal factors need no scaling, and D of 0 would divide by zero.
  if (M == D || D == 0) return;
  // A window keeps its place on the screen; its client area and controls scale.
  const int L = Left(), T = Top();
  TWinControl::ChangeScale(M, D);
  // Left and Top are restored after the base scaling, so only the size (and the children) change.
  SetBounds(L, T, Width(), Height());
}

void TCustomForm::Loaded() {
  TWinControl::Loaded();
  const int ScreenPPI = Screen->PixelsPerInch();
  // Example: a form designed at 96 PPI loaded on a 144 PPI screen is scaled by 144/96. Storing 144
  // afterwards stops a second Loaded from scaling it again.
  if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != ScreenPPI) {
    ChangeScale(ScreenPPI, FPixelsPerInch);
    FPixelsPerInch = ScreenPPI;
  }
}

// ---- Qt events ----

bool TCustomForm::HelpRequest(Word Command, NativeInt Data) {
  // Returns OnHelp's result, or false when there is no handler.
  if (!OnHelp) return false;
  bool CallHelp = true;
  return OnHelp(Command, Data, CallHelp);
}

bool TCustomForm::WidgetEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
      auto* K = static_cast<QKeyEvent*>(Event);
      if (K->key() == Qt::Key_F1 && OnHelp) {
        // F1 is claimed at ShortcutOverride so no shortcut consumes it, then handled on the
        // KeyPress that follows.
        if (Event->type() == QEvent::ShortcutOverride) {
          Event->accept();
          return true;
        }
        // The focused control's help context is used when it is non-zero, otherwise the form's.
        const int Context = FFocusedControl && FFocusedControl->HelpContext() ? FFocusedControl->HelpContext()
                                                                              : HelpContext();
        HelpRequest(8, Context);  // the context-popup command
        return true;
      }
      break;
    }
    case QEvent::Close: {
      // A window-manager close of a top-level form is ignored by Qt and routed through Close,
      // which may refuse, hide, free or terminate.
      if (Parent()) break;
      Event->ignore();
      if (Visible()) Close();
      return true;
    }
    case QEvent::Move: {
      // Moved by the window manager or the user: the bounds follow, so that
      // the form's place (and what savers store of it) is where the window is.
      QWidget* W = Widget();
      // Only moves of a visible window in the normal state update the bounds; maximised and
      // minimised positions are not the form's restored place.
      if (Parent() || !W || !Visible() || !W->isVisible() || FWindowState != wsNormal || W->isMaximized() ||
          W->isMinimized())
        break;
      FWindowPlaces = false;
      const QPoint P = W->pos();
      if (P.x() != Left() || P.y() != Top()) ExternalMove(P.x(), P.y());
      break;
    }
    case QEvent::WindowActivate:
      if (Visible() && Screen->ActiveForm() != this) Screen->SetActiveForm(this);
      break;
    case QEvent::WindowStateChange: {
      if (QWidget* W = Widget()) {
        // Keeps FWindowState in step with the user's minimise and maximise, so SetWindowState
        // compares against the real state.
        if (W->isMinimized())
          FWindowState = wsMinimized;
        else if (W->isMaximized())
          FWindowState = wsMaximized;
        else
          FWindowState = wsNormal;
      }
      break;
    }
    default: break;
  }
  return TWinControl::WidgetEvent(Event);
}

// ---- TDataModule, TFrame ---------------------------------------------------

TDataModule::TDataModule(TComponent* AOwner) : TComponent(AOwner) { Screen->AddDataModule(this); }

TDataModule::~TDataModule() { Screen->RemoveDataModule(this); }

void TDataModule::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Same guard as the form's: OnDestroy runs at most once.
  if (!FDestroyDone) {
    FDestroyDone = true;
    DoDestroy();
  }
}

void TDataModule::DoCreate() {
  try {
    if (OnCreate) OnCreate(this);
  } catch (...) {
    HandleEventException(this);
  }
}

void TDataModule::DoDestroy() {
  try {
    if (OnDestroy) OnDestroy(this);
  } catch (...) {
    HandleEventException(this);
  }
}

TCustomFrame::TCustomFrame(TComponent* AOwner) : TWinControl(AOwner) {
  // Frames accept child controls at design and load time.
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetBounds(0, 0, 320, 240);
}

// ---- TScreen ---------------------------------------------------------------

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TCustomForm* TScreen::Forms(int Index) const {
  // Indexes outside 0..FormCount()-1 throw EListError instead of reading past the vector.
  if (Index < 0 || Index >= FormCount()) throw EListError(QStringLiteral("Form index out of bounds (%1)").arg(Index));
  return FForms[size_t(Index)];
}

TDataModule* TScreen::DataModules(int Index) const {
  if (Index < 0 || Index >= DataModuleCount())
    throw EListError(QStringLiteral("Data module index out of bounds (%1)").arg(Index));
  return FDataModules[size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  auto It = std::find(FForms.begin(), FForms.end(), Form);
  if (It != FForms.end()) FForms.erase(It);
  // Removing the active form clears it and fires OnActiveFormChange without activating another
  // form.
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    if (OnActiveFormChange) OnActiveFormChange(this);
  }
}

bool TScreen::IsForm(const TCustomForm* Form, quint64 Serial) const {
  // The pointer must be found and its serial must match; a new form at a freed form's address has
  // a different serial, so the answer is false.
  for (const TCustomForm* F : FForms)
    if (F == Form) return F->FSerial == Serial;
  return false;
}

void TScreen::AddDataModule(TDataModule* Module) { FDataModules.push_back(Module); }

void TScreen::RemoveDataModule(TDataModule* Module) {
  auto It = std::find(FDataModules.begin(), FDataModules.end(), Module);
  if (It != FDataModules.end()) FDataModules.erase(It);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  if (Form == FActiveForm) return;
  TCustomForm* Old = FActiveForm;
  FActiveForm = Form;
  if (Form) {
    // The newly active form moves to the front of the list, which SetVisible uses to pick the next
    // form when one hides.
    auto It = std::find(FForms.begin(), FForms.end(), Form);
    if (It != FForms.end()) {
      FForms.erase(It);
      FForms.insert(FForms.begin(), Form);
    }
  }
  // Exceptions from OnDeactivate and OnActivate are handled, so OnActiveFormChange still fires.
  try {
    if (Old) Old->Deactivate();
    if (Form) Form->Activate();
  } catch (...) {
    HandleEventException(Form ? static_cast<TObject*>(Form) : this);
  }
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  // Qt keeps a stack of override cursors; this keeps at most one pushed. Example: crHourGlass then
  // crCross then crDefault pushes, replaces, then pops, leaving the stack empty.
  const bool HadOverride = FCursor != crDefault;
  FCursor = Value;
  if (!qApp) return;
  if (Value == crDefault) {
    if (HadOverride) QApplication::restoreOverrideCursor();
    return;
  }
  const TCursor Shape = Value;
  // Map through a control-less widget-free path: the override cursor of the whole application.
  static const auto ShapeOf = [](TCursor C) {
    switch (C) {
      case crHourGlass: return Qt::WaitCursor;
      case crSQLWait:
      case crAppStart: return Qt::BusyCursor;
      case crCross: return Qt::CrossCursor;
      case crIBeam: return Qt::IBeamCursor;
      case crHandPoint: return Qt::PointingHandCursor;
      case crNo:
      case crNoDrop: return Qt::ForbiddenCursor;
      case crSizeAll: return Qt::SizeAllCursor;
      case crSizeNS: return Qt::SizeVerCursor;
      case crSizeWE: return Qt::SizeHorCursor;
      case crHSplit: return Qt::SplitHCursor;
      case crVSplit: return Qt::SplitVCursor;
      case crHelp: return Qt::WhatsThisCursor;
      default: return Qt::ArrowCursor;
    }
  };
  if (HadOverride)
    QApplication::changeOverrideCursor(QCursor(ShapeOf(Shape)));
  else
    QApplication::setOverrideCursor(QCursor(ShapeOf(Shape)));
}

int TScreen::PixelsPerInch() const {
  // An explicitly set value wins. Otherwise the primary screen's logical DPI is rounded, and 96 is
  // used when there is no screen.
  if (FPixelsPerInch > 0) return FPixelsPerInch;
  if (QScreen* S = QGuiApplication::primaryScreen()) return qRound(S->logicalDotsPerInch());
  return 96;
}

TRect TScreen::WorkAreaRect() const {
  // Without a primary screen (for example, before the Qt application exists), a 1024x768 area is
  // assumed.
  if (QScreen* S = QGuiApplication::primaryScreen()) return TRect(S->availableGeometry());
  return TRect(0, 0, 1024, 768);
}

TRect TScreen::DesktopRect() const {
  if (QScreen* S = QGuiApplication::primaryScreen()) return TRect(S->virtualGeometry());
  return TRect(0, 0, 1024, 768);
}

TScreen::~TScreen() { delete FFonts; }

TStrings* TScreen::Fonts() {
  // The list is built once, sorted case-insensitively, and never refreshed; the destructor frees
  // it.
  if (!FFonts) {
    FFonts = new TStringList;
    QStringList L = QFontDatabase::families();
    L.sort(Qt::CaseInsensitive);
    for (const String& F : L) FFonts->Add(F);
  }
  return FFonts;
}

// ---- TApplication ----------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  // Exceptions from handlers run by the controls and menus end here.
  UiExceptionHook() = [this](std::exception_ptr E) {
    try {
      // Rethrowing makes the exception current again, which HandleException needs for its own
      // rethrow.
      std::rethrow_exception(E);
    } catch (...) {
      HandleException(nullptr);
    }
  };
  // The dialog runner's log names a form by class and caption.
  RegisterDialogDescriber([](TComponent* Dialog) -> String {
    if (auto* F = dynamic_cast<TCustomForm*>(Dialog)) return QStringLiteral("%1: %2").arg(F->ClassName(), F->Caption());
    return String();
  });
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (QCoreApplication::instance()) QCoreApplication::setApplicationName(Value);
}

void TApplication::Initialize() {
  // A Qt application is created only if none exists. argc and argv are static because Qt keeps
  // them for the application's lifetime.
  if (!QCoreApplication::instance()) {
    static int Argc = 1;
    static char Name[] = "polyglade";
    static char* Argv[] = {Name, nullptr};
    new QApplication(Argc, Argv);
  }
  // Hiding the last window must not quit; the application ends only through Terminate.
  if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance())) App->setQuitOnLastWindowClosed(false);
  if (!FTitle.isEmpty()) QCoreApplication::setApplicationName(FTitle);
}

void TApplication::FormCreated(TComponent* Instance) {
  // The first form created becomes the main form and later forms are ignored; a free notification
  // clears it if that form is freed.
  if (!FMainForm)
    if (auto* F = dynamic_cast<TCustomForm*>(Instance)) {
      FMainForm = F;
      F->FreeNotification(this);
    }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
  Initialize();
  FRunning = true;
  // If Terminate was called before Run (for example, from OnCreate), nothing is shown and the
  // event loop never starts.
  if (FMainForm && FShowMainForm && !FTerminated) {
    try {
      FMainForm->Show();
    } catch (...) {
      HandleException(FMainForm);
    }
  }
  if (!FTerminated) QApplication::exec();
  FRunning = false;
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // processEvents does not run deferred deletions, so deleteLater requests are flushed explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::Terminate() {
  // Set even without a Qt application, so Run and ShowModal still see it.
  FTerminated = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

String TApplication::ExeName() const { return QCoreApplication::applicationFilePath(); }

void TApplication::HandleException(TObject* Sender) {
  // Must be called from inside a catch block; with no current exception it does nothing. EAbort is
  // ignored, and other non-framework exceptions are wrapped in Exception.
  if (!std::current_exception()) return;
  try {
    throw;
  } catch (const EAbort&) {
    // Silent by design.
  } catch (Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (const std::exception& E) {
    Exception Wrapped(String::fromUtf8(E.what()));
    if (OnException)
      OnException(Sender, Wrapped);
    else
      ShowException(Wrapped);
  } catch (...) {
    Exception Wrapped(QStringLiteral("Unknown error"));
    if (OnException)
      OnException(Sender, Wrapped);
    else
      ShowException(Wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  String Msg = E.Message();
  // Example: "File not found" gets a full stop, while "Done!" and an empty message are left as
  // they are.
  if (!Msg.isEmpty() && !Msg.endsWith(u'.') && !Msg.endsWith(u'!') && !Msg.endsWith(u'?')) Msg += u'.';
  const String Title = FTitle.isEmpty() ? QCoreApplication::applicationName() : FTitle;
  if (ShowExceptionHook) {
    ShowExceptionHook(Title, Msg);
    return;
  }
  // Without a screen (headless runs) the box could never be answered.
  if (!qApp || QGuiApplication::platformName() == QLatin1String("offscreen") ||
      QGuiApplication::platformName() == QLatin1String("minimal")) {
    std::fprintf(stderr, "%s: %s\n", Title.toUtf8().constData(), Msg.toUtf8().constData());
    return;
  }
  QMessageBox::critical(Screen->ActiveForm() ? Screen->ActiveForm()->Widget() : nullptr, Title, Msg);
}

// ---- TFormReader -----------------------------------------------------------

void TFormReader::SetRootName(const String& Name) {
  TComponent* Owner = FRoot->Owner();
  // Example: if the owner already has Form1, the reader tries Form1_1, then Form1_2, until the
  // name is free or belongs to the root itself.
  String Unique = Name;
  if (Owner) {
    for (int I = 1;; ++I) {
      TComponent* Found = Owner->FindComponent(Unique);
      if (!Found || Found == FRoot) break;
      Unique = QStringLiteral("%1_%2").arg(Name).arg(I);
    }
  }
  FRoot->SetName(Unique);
}

void TFormReader::Add(TComponent* Component, const String& Name) {
  // Components are flagged as loading before they are named. A component added twice is listed
  // once, so Loaded runs once for it.
  Component->SetLoading();
  if (Component == FRoot)
    SetRootName(Name);
  else if (!Name.isEmpty())
    Component->SetName(Name);
  if (std::find(FComponents.begin(), FComponents.end(), Component) == FComponents.end())
    FComponents.push_back(Component);
}

void TFormReader::Finish() {
  // The list is copied and cleared first, so components added during a Loaded call start a new
  // list instead of changing the one being walked; they are not loaded in this pass.
  const std::vector<TComponent*> List = FComponents;
  FComponents.clear();
  for (TComponent* C : List) C->Loaded();
}
