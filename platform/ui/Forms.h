// The application object, the screen, forms, data modules and frames, and the
// support the form compiler's generated code builds forms with.
#pragma once

#include "Controls.h"

#include <QStringList>
#include <new>
#include <type_traits>

class QEventLoop;
class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateFlag { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
using TFormState = TSet<TFormStateFlag>;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;
// A help request of a form: Command (8: context-popup help), Data (the help
// context); a handler that sets CallHelp false keeps the platform's own help away.
using THelpEvent = std::function<bool(Word Command, NativeInt Data, bool& CallHelp)>;

// Runs a modal form instead of a modal loop when set (the dialog runner, tests):
// it gets the shown form and returns its result (mrNone: the form's ModalResult,
// or mrCancel when that is none either). Called again while the form refuses to close.
extern std::function<TModalResult(TCustomForm* Form)> ShowModalHook;
// Shows the standard error box when set (tests record the message here).
extern std::function<void(const String& Title, const String& Message)> ShowExceptionHook;

// ---- TCustomForm -----------------------------------------------------------

// A top-level window with its controls. Width and Height are those of the
// client area (the window manager owns the frame).
class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  // Stored size constraints are whole-window sizes: a top-level window with a
  // border counts a standard frame (8 pixels each side, a 23-pixel caption).
  TPoint WindowFrame() const override {
    return FBorderStyle == bsNone || Parent() ? TPoint(0, 0) : TPoint(16, 39);
  }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  // The form this window stays above (a tool or wait window over its form).
  TCustomForm* PopupParent() const { return FPopupParent; }
  void SetPopupParent(TCustomForm* Value);
  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value);
  TFormState FormState() const { return FFormState; }
  bool Active() const { return FActive; }
  // The resolution the form was designed at; Loaded scales the form to the screen's.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  TCanvas* Canvas() { return PaintCanvas(); }

  void SetVisible(bool Value) override;
  // Moving the form by code ends the window system's say in its place.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Show();
  void Hide() { SetVisible(false); }
  // Shows the form and waits until its ModalResult is set; returns it.
  virtual TModalResult ShowModal();
  // Asks (OnCloseQuery) and closes: hides, frees or minimizes as OnClose decides.
  void Close();
  // Frees the form once the events being handled now are done.
  void Release();
  virtual bool CloseQuery();
  // Brings the form to the front and makes it the active form.
  void BringFormToFront();

  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void BeforeDestruction() override;
  void Paint() override;

  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();

  // Focus moved to Control (a control of this form): exit and enter events.
  void FocusControlChanged(TWinControl* Control);
  // Control leaves the form: it is no longer the active control.
  void ControlRemoved(TWinControl* Control);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // Window managers here show no caption help button: with a handler, F1 on the
  // form raises the context-popup request (command 8 with the help
  // context of the focused control, else the form's).
  THelpEvent OnHelp;
  // Hands a help request to OnHelp; false without a handler.
  bool HelpRequest(Word Command, NativeInt Data);

  // The form's menu bar: it stands above the controls, which align below it.
  TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void UpdateWidgetGeometry() override;
  void ApplyTextToWidget() override;
  bool WidgetEvent(QEvent* Event) override;
  void ExternalResize(int NewClientWidth, int NewClientHeight) override;
  void ApplyWindowFlags();
  // The border style lets the window be resized (no border counts as sizeable);
  // any other gives it a fixed size.
  bool SizeableBorder() const { return FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin || FBorderStyle == bsNone; }
  // A sizeable top-level window: its widget's minimum and maximum sizes
  // from the constraints.
  void ApplySizeLimits();
  // Places the form as Position says (on the first showing); the default
  // positions leave the place to the window system.
  void ApplyPosition();
  // Leaves the menu bar's strip out of the aligned controls' area.
  void AdjustClientRect(TRect& Rect) override;

private:
  friend class TScreen;
  bool CloseModal();
  void SetFocusedControl(TWinControl* Control);
  void ApplyPopupParent();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  TCustomForm* FPopupParent = nullptr;
  TModalResult FModalResult = mrNone;
  TFormState FFormState;
  bool FActive = false;
  int FPixelsPerInch = 96;
  bool FScaled = true;
  int FTextHeight = 13;
  bool FAutoScroll = false;
  String FHelpFile;
  bool FPositioned = false;
  // The window system chooses the place (default positions) until it has
  // placed the window or code moves the form.
  bool FWindowPlaces = false;
  bool FDestroyDone = false;
  QEventLoop* FModalLoop = nullptr;
  quint64 FSerial = 0;
  TMainMenu* FMenu = nullptr;
};

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// ---- TDataModule, TFrame ---------------------------------------------------

// A container of non-visual components defined by a form file.
class TDataModule : public TComponent {
public:
  explicit TDataModule(TComponent* AOwner);
  ~TDataModule() override;
  void BeforeDestruction() override;
  virtual void DoCreate();
  virtual void DoDestroy();
  // Where the designer showed it; kept, not used.
  void SetLeft(int) {}
  void SetTop(int) {}
  void SetWidth(int) {}
  void SetHeight(int) {}
  void SetPixelsPerInch(int) {}
  void SetTextHeight(int) {}

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

private:
  bool FDestroyDone = false;
};

// A group of controls defined by its own form file, placed on forms.
class TCustomFrame : public TWinControl {
public:
  explicit TCustomFrame(TComponent* AOwner);
  void SetPixelsPerInch(int) {}
  void SetTextHeight(int) {}
};

class TFrame : public TCustomFrame {
public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
};

// ---- TScreen ---------------------------------------------------------------

class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int FormCount() const { return int(FForms.size()); }
  // The forms, the most recently active first.
  TCustomForm* Forms(int Index) const;
  int DataModuleCount() const { return int(FDataModules.size()); }
  TDataModule* DataModules(int Index) const;
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TCustomForm* ActiveCustomForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const { return FActiveForm ? FActiveForm->ActiveControl() : nullptr; }

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // Dots per inch of the screen (the primary screen's, unless set).
  int PixelsPerInch() const;
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int Width() const { return DesktopRect().Width(); }
  int Height() const { return DesktopRect().Height(); }
  // The primary screen less panels and docks; the rectangle of all screens.
  TRect WorkAreaRect() const;
  TRect DesktopRect() const;
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  // Families of the installed fonts, sorted (read when first asked for).
  TStrings* Fonts();

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

  // Bookkeeping of the forms and data modules (their constructors and destructors).
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void AddDataModule(TDataModule* Module);
  void RemoveDataModule(TDataModule* Module);
  void SetActiveForm(TCustomForm* Form);
  bool IsForm(const TCustomForm* Form, quint64 Serial) const;

private:
  std::vector<TCustomForm*> FForms;
  std::vector<TDataModule*> FDataModules;
  TCustomForm* FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  int FPixelsPerInch = 0;
  TStringList* FFonts = nullptr;
};

// ---- TApplication ----------------------------------------------------------

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* AOwner);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  // Milliseconds the mouse rests on a control before its hint shows.
  int HintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  // Makes sure the Qt application exists.
  void Initialize();
  // Creates a form (or data module) owned by the application into Reference; the
  // first form created is the main form. Reference is set before the
  // constructor runs, as the form's create event may use it.
  template <class T> void CreateForm(T*& Reference);
  // Shows the main form and runs the event loop until Terminate (or the main form closes).
  void Run();
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  TCustomForm* MainForm() const { return FMainForm; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  String ExeName() const;

  // Handles the exception being caught now: EAbort is silent; otherwise
  // OnException when set, else the standard error box.
  void HandleException(TObject* Sender);
  // The standard error box for E.
  void ShowException(const Exception& E);
  // The long hint of the control under the mouse. Setting a new one calls OnHint
  // when set, else offers a THintAction with it to the active form's controls.
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);

  TExceptionEvent OnException;
  TNotifyEvent OnHint;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void FormCreated(TComponent* Instance);
  String FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminated = false;
  bool FRunning = false;
  String FHint;
  int FHintPause = 500;
};

extern TApplication* Application;
extern TScreen* Screen;

template <class T> void TApplication::CreateForm(T*& Reference) {
  static_assert(std::is_base_of_v<TComponent, T>, "CreateForm makes components");
  // The reference is valid while the constructor runs (handlers of the create
  // event reach the form through it).
  void* Memory = ::operator new(sizeof(T));
  Reference = static_cast<T*>(Memory);
  T* Instance = nullptr;
  try {
    Instance = new (Memory) T(this);
  } catch (...) {
    Reference = nullptr;
    ::operator delete(Memory);
    throw;
  }
  Reference = Instance;
  FormCreated(Instance);
}

// The part of a hint after "|" (the whole hint when it has none).
String GetLongHint(const String& Hint);
// Sets the application's hint from Control's hint (or its nearest parent's):
// the mouse entered Control.
void ApplicationHintFromControl(const TControl* Control);
// Offers Action to Form's active control, then to the form's controls (the
// visible ones, depth first); true when one carried it out.
bool DispatchActionToForm(TCustomForm* Form, TBasicAction* Action);

// ---- support of the form compiler's generated code ---------------------------
//
// A form (or data module, or frame) defined by resources/forms/TMAIN.dfm:
//
//   class TMain : public TForm {          // f_main.h
//     POLY_FORM_COMPONENTS()
//   public:
//     explicit TMain(TComponent* AOwner);
//     TPanel* Panel1 = nullptr;           // one field per component of the file
//     void FormCreate(TObject* Sender);   // one member per handler it names
//   };
//
//   #include "TMAIN_dfm.inc"              // f_main.cpp: made by formc at build time
//   TMain::TMain(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
//
// InitComponents reads the form: every component in the loading state, the
// components created and their properties set in file order, references
// between components set once all exist, Loaded on each in creation order
// (the form first), then the create event. A form file starting with
// "inherited" extends its ancestor's: the class declares
// "typedef TAncestor inherited;", and the ancestor a constructor that skips
// InitComponents, e.g. TAncestor(TComponent* AOwner, bool Init = true).
// A frame placed with "inline" is constructed (reading its own file), then
// takes the form's changes.

// Collects the components read from a form file, in creation order.
class TFormReader {
public:
  explicit TFormReader(TComponent* Root) : FRoot(Root) {}
  TComponent* Root() const { return FRoot; }
  // The root's name from the file; made unique among its owner's components
  // ("Main", then "Main_1" for a second instance).
  void SetRootName(const String& Name);
  // A component read from the file: loading state and name.
  void Add(TComponent* Component, const String& Name);
  // Ends reading: Loaded on every component read, in creation order, the root first.
  void Finish();

private:
  TComponent* FRoot;
  std::vector<TComponent*> FComponents;
};

// The members a form class declares for the code its form file becomes:
// InitComponents reads the form (loading, properties, Loaded, then the create
// event); ReadForm is what a descendant form's ReadForm starts with.
#define POLY_FORM_COMPONENTS()   \
 public:                         \
  void InitComponents();         \
  void ReadForm(TFormReader& Reader);

// Places Child on Parent: a control becomes a child of a windowed control;
// another component takes SetParentComponent when it has one (menu items).
template <class C, class P> void dfmSetParent(C* Child, P* Parent) {
  if constexpr (std::is_base_of_v<TControl, C>) {
    if constexpr (std::is_base_of_v<TWinControl, P>)
      Child->SetParent(Parent);
    else
      Child->SetParent(dynamic_cast<TWinControl*>(static_cast<TComponent*>(Parent)));
  } else if constexpr (requires { Child->SetParentComponent(Parent); }) {
    Child->SetParentComponent(Parent);
  }
}

// Left and Top of a non-visual component are the designer's; they are dropped.
template <class C> void dfmSetLeft(C* Comp, int Value) {
  if constexpr (requires { Comp->SetLeft(Value); }) Comp->SetLeft(Value);
}
template <class C> void dfmSetTop(C* Comp, int Value) {
  if constexpr (requires { Comp->SetTop(Value); }) Comp->SetTop(Value);
}

template <class F> struct TDfmEventSignature;
template <class F> struct TDfmEventSignature<std::function<F>> { using Type = F; };
template <class M> struct TDfmMethodSignature;
template <class R, class Cls, class... A> struct TDfmMethodSignature<R (Cls::*)(A...)> { using Type = R(A...); };

// Binds Method of Self to Event; the handler's parameters must be the event's.
template <class Event, class Obj, class Method> void dfmBind(Event& Ev, Obj* Self, Method M) {
  using Wanted = typename TDfmEventSignature<Event>::Type;
  using Given = typename TDfmMethodSignature<Method>::Type;
  static_assert(std::is_same_v<Wanted, Given>, "event handler: its parameters do not match the event's");
  if constexpr (std::is_same_v<Wanted, Given>)
    Ev = [Self, M](auto&&... Args) { return (Self->*M)(std::forward<decltype(Args)>(Args)...); };
}

// Runs the root's create event after reading, when it has one.
template <class R> void dfmDoCreate(R* Root) {
  if constexpr (requires { Root->DoCreate(); }) Root->DoCreate();
}
