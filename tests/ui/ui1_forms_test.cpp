// Forms: showing, closing, modal runs, the application's error handling, the screen.
#include "Dialogs.h"
#include "Forms.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>
#include "../PrintQString.h"

namespace {

// Restores the global hooks a test sets.
struct THookGuard {
  ~THookGuard() {
    ShowModalHook = nullptr;
    ShowExceptionHook = nullptr;
    Application->OnException = nullptr;
    Screen->SetPixelsPerInch(0);
  }
};

class TLogForm : public TForm {
public:
  explicit TLogForm(TComponent* AOwner, std::vector<String>* Log) : TForm(AOwner), FLog(Log) {
    OnShow = [this](TObject*) { FLog->push_back(QStringLiteral("show")); };
    OnHide = [this](TObject*) { FLog->push_back(QStringLiteral("hide")); };
    OnActivate = [this](TObject*) { FLog->push_back(QStringLiteral("activate")); };
    OnDeactivate = [this](TObject*) { FLog->push_back(QStringLiteral("deactivate")); };
    OnCloseQuery = [this](TObject*, bool& CanClose) {
      FLog->push_back(QStringLiteral("closequery"));
      CanClose = AllowClose;
    };
    OnClose = [this](TObject*, TCloseAction& Action) {
      FLog->push_back(QStringLiteral("close %1").arg(int(Action)));
      Action = CloseAction;
    };
    OnDestroy = [this](TObject*) { FLog->push_back(QStringLiteral("destroy")); };
  }
  bool AllowClose = true;
  TCloseAction CloseAction = caHide;

private:
  std::vector<String>* FLog;
};

}  // namespace

TEST(Ui1Forms, ShowCloseAndTheCloseActions) {
  THookGuard Guard;
  std::vector<String> Log;
  auto* F = new TLogForm(Application, &Log);
  F->Show();
  EXPECT_TRUE(F->Visible());
  EXPECT_TRUE(F->Widget()->isVisible());
  EXPECT_EQ(Screen->ActiveForm(), F);
  EXPECT_EQ(Log, (std::vector<String>{QStringLiteral("show"), QStringLiteral("activate")}));

  Log.clear();
  F->AllowClose = false;
  F->Close();
  EXPECT_TRUE(F->Visible());
  F->AllowClose = true;
  F->CloseAction = caNone;
  F->Close();
  EXPECT_TRUE(F->Visible());
  F->CloseAction = caHide;
  F->Close();
  EXPECT_FALSE(F->Visible());
  EXPECT_FALSE(F->Widget()->isVisible());
  EXPECT_EQ(Log, (std::vector<String>{QStringLiteral("closequery"), QStringLiteral("closequery"), QStringLiteral("close 1"),
                                     QStringLiteral("closequery"), QStringLiteral("close 1"), QStringLiteral("hide"),
                                     QStringLiteral("deactivate")}));

  // caFree frees the form once the events are processed.
  Log.clear();
  F->Show();
  F->CloseAction = caFree;
  F->Close();
  const int Before = Screen->FormCount();
  Application->ProcessMessages();
  EXPECT_EQ(Screen->FormCount(), Before - 1);
  EXPECT_EQ(Log.back(), QStringLiteral("destroy"));
}

TEST(Ui1Forms, TheWindowCloseButtonGoesThroughClose) {
  std::vector<String> Log;
  auto* F = new TLogForm(nullptr, &Log);
  F->Show();
  F->AllowClose = false;
  EXPECT_FALSE(F->Widget()->close());
  EXPECT_TRUE(F->Visible());
  F->AllowClose = true;
  F->Widget()->close();
  EXPECT_FALSE(F->Visible());
  F->Free();
}

TEST(Ui1Forms, ShowModalThroughTheHookAndTheDialogRunner) {
  THookGuard Guard;
  std::vector<String> Log;
  auto* F = new TLogForm(nullptr, &Log);
  F->SetCaption(QStringLiteral("Settings"));

  // The hook sees the shown form and answers; a refused close asks it again.
  int Calls = 0;
  ShowModalHook = [&](TCustomForm* Form) -> TModalResult {
    ++Calls;
    EXPECT_EQ(Form, F);
    EXPECT_TRUE(Form->Visible());
    EXPECT_TRUE(Form->FormState().Contains(fsModal));
    F->AllowClose = Calls >= 2;
    Form->SetModalResult(Calls == 1 ? mrOk : mrYes);
    return mrNone;
  };
  EXPECT_EQ(F->ShowModal(), mrYes);
  EXPECT_EQ(Calls, 2);
  EXPECT_FALSE(F->Visible());
  EXPECT_FALSE(F->FormState().Contains(fsModal));

  // A hook that answers without setting ModalResult gives its answer.
  ShowModalHook = [](TCustomForm*) { return mrAbort; };
  EXPECT_EQ(F->ShowModal(), mrAbort);
  ShowModalHook = nullptr;

  // Through the dialog runner: a scripted answer, logged with the form's caption.
  DialogRunner().ClearLog();
  DialogRunner().Answer([](TComponent* Dialog) {
    static_cast<TCustomForm*>(Dialog)->Close();  // Close on a modal form: cancel
    return mrNone;
  });
  EXPECT_EQ(F->ShowModal(), mrCancel);
  ASSERT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_EQ(DialogRunner().Log()[0], QStringLiteral("TLogForm: Settings"));
  // Headless, with no answer queued: an error instead of waiting for ever.
  EXPECT_THROW(F->ShowModal(), EDialogScriptError);
  EXPECT_FALSE(F->Visible());
  EXPECT_FALSE(F->FormState().Contains(fsModal));
  F->Free();
}

TEST(Ui1Forms, ExceptionsInHandlersReachTheApplication) {
  THookGuard Guard;
  std::vector<String> Shown;
  ShowExceptionHook = [&](const String& Title, const String& Msg) { Shown.push_back(Msg); };
  Application->SetTitle(QStringLiteral("DFM Polyglade"));
  TForm F(nullptr);
  auto* P = new TCustomControl(&F);
  P->SetParent(&F);
  P->SetBounds(0, 0, 50, 50);
  F.Show();
  int Step = 0;
  P->OnClick = [&](TObject*) {
    ++Step;
    if (Step == 1) throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
    if (Step == 2) Abort();
    throw std::runtime_error("plain failure");
  };
  for (int I = 0; I < 3; ++I) {
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(P->Widget(), &Press);
    QApplication::sendEvent(P->Widget(), &Release);
  }
  // EAbort is silent; the others show the standard box, ending in a full stop.
  EXPECT_EQ(Shown, (std::vector<String>{QStringLiteral("'x' is not a valid integer value."), QStringLiteral("plain failure.")}));

  // With OnException set, that handler gets them instead.
  String Seen;
  TObject* SeenSender = nullptr;
  Application->OnException = [&](TObject* Sender, Exception& E) {
    Seen = E.Message();
    SeenSender = Sender;
  };
  Step = 0;
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(P->Widget(), &Press);
  QApplication::sendEvent(P->Widget(), &Release);
  EXPECT_EQ(Seen, QStringLiteral("'x' is not a valid integer value"));
  EXPECT_EQ(SeenSender, P);
  EXPECT_EQ(Shown.size(), 2u);
}

// Each position mode places the form when it first shows: centred on the work
// area, the desktop, the main form or the owner form (the main form when the
// owner is no form), or at its designed place.
TEST(Ui1Forms, EachPositionPlacesTheFormWhenItFirstShows) {
  struct TMain : TForm {
    explicit TMain(TComponent* O) : TForm(O) {}
  };
  TMain* Created = nullptr;
  if (!Application->MainForm()) Application->CreateForm(Created);
  TCustomForm* Main = Application->MainForm();
  const TRect Work = Screen->WorkAreaRect(), Desk = Screen->DesktopRect();
  Main->SetBounds(Work.Left + 40, Work.Top + 30, 500, 300);
  Main->Show();
  TForm Owner(nullptr);
  Owner.SetBounds(Work.Left + 10, Work.Top + 10, 600, 400);
  Owner.Show();
  TComponent NoForm(nullptr);
  const auto Centred = [](const TRect& Area) {
    return Bounds(Area.Left + (Area.Width() - 200) / 2, Area.Top + (Area.Height() - 100) / 2, 200, 100);
  };
  struct TCase {
    TPosition Pos;
    TComponent* FormOwner;
    TRect Expected;
  } Cases[] = {
      {poDesigned, &Owner, Bounds(7, 8, 200, 100)},
      {poDefaultSizeOnly, &Owner, Bounds(7, 8, 200, 100)},
      {poScreenCenter, &Owner, Centred(Work)},
      {poDesktopCenter, &Owner, Centred(Desk)},
      {poMainFormCenter, &Owner, Centred(Main->BoundsRect())},
      {poOwnerFormCenter, &Owner, Centred(Owner.BoundsRect())},
      {poOwnerFormCenter, &NoForm, Centred(Main->BoundsRect())},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Pos));
    TForm F(C.FormOwner);
    F.SetBounds(7, 8, 200, 100);
    F.SetPosition(C.Pos);
    F.Show();
    EXPECT_EQ(F.BoundsRect(), C.Expected);
    EXPECT_EQ(F.Widget()->pos(), QPoint(C.Expected.Left, C.Expected.Top));
    // Shown again, it stays where it was.
    F.Hide();
    F.SetLeft(F.Left() + 5);
    F.Show();
    EXPECT_EQ(F.Left(), C.Expected.Left + 5);
  }
  if (Created) Created->Free();
}

// The default positions leave the place to the window manager: the program asks
// for none, and the form's bounds follow wherever the window went (as they do
// when the user moves a window). Moving the form by code moves the window.
TEST(Ui1Forms, DefaultPositionsLeaveThePlaceToTheWindowManager) {
  for (TPosition P : {poDefault, poDefaultPosOnly}) {
    SCOPED_TRACE(int(P));
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 100);
    F.SetPosition(P);
    F.Show();
    EXPECT_FALSE(F.Widget()->testAttribute(Qt::WA_Moved));
    F.Widget()->move(120, 90);
    QApplication::processEvents();
    EXPECT_EQ(F.BoundsRect(), Bounds(120, 90, 200, 100));
    F.SetBounds(30, 40, 220, 100);
    QApplication::processEvents();
    EXPECT_EQ(F.Widget()->pos(), QPoint(30, 40));
    EXPECT_EQ(F.BoundsRect(), Bounds(30, 40, 220, 100));
  }
}

// What the window manager is asked for: a dialog frame is a dialog window
// without minimize and maximize buttons whatever its border icons say; other
// frames get the buttons their icons ask for, none without the system menu;
// frames the user cannot size keep their size.
TEST(Ui1Forms, BorderStyleAndIconsGiveTheWindowItsButtons) {
  const TBorderIcons All{biSystemMenu, biMinimize, biMaximize};
  struct TCase {
    TFormBorderStyle Border;
    TBorderIcons Icons;
    Qt::WindowType Type;
    bool Min, Max, Close, Help, Fixed;
  } Cases[] = {
      {bsDialog, All, Qt::Dialog, false, false, true, false, true},
      {bsDialog, {biSystemMenu, biMaximize, biHelp}, Qt::Dialog, false, false, true, true, true},
      {bsDialog, {}, Qt::Dialog, false, false, false, false, true},
      {bsSizeable, All, Qt::Window, true, true, true, false, false},
      {bsSizeable, {biSystemMenu, biMaximize}, Qt::Window, false, true, true, false, false},
      {bsSizeable, {biSystemMenu}, Qt::Window, false, false, true, false, false},
      {bsSizeable, {biMinimize, biMaximize}, Qt::Window, false, false, false, false, false},
      {bsSingle, All, Qt::Window, true, true, true, false, true},
      {bsToolWindow, All, Qt::Tool, false, false, true, false, true},
      {bsSizeToolWin, All, Qt::Tool, false, false, true, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(QStringLiteral("border %1, icons %2").arg(int(C.Border)).arg(qulonglong(C.Icons.Bits())).toStdString());
    TForm F(nullptr);
    F.SetBounds(0, 0, 200, 100);
    F.SetBorderStyle(C.Border);
    F.SetBorderIcons(C.Icons);
    F.Show();
    const QWidget* W = F.Widget();
    const Qt::WindowFlags Flags = W->windowFlags();
    EXPECT_EQ(Flags & Qt::WindowType_Mask, C.Type);
    EXPECT_EQ(Flags.testFlag(Qt::WindowMinimizeButtonHint), C.Min);
    EXPECT_EQ(Flags.testFlag(Qt::WindowMaximizeButtonHint), C.Max);
    EXPECT_EQ(Flags.testFlag(Qt::WindowCloseButtonHint), C.Close);
    EXPECT_EQ(Flags.testFlag(Qt::WindowContextHelpButtonHint), C.Help);
    EXPECT_TRUE(Flags.testFlag(Qt::CustomizeWindowHint)) << "only the buttons asked for";
    EXPECT_EQ(W->minimumSize() == W->maximumSize(), C.Fixed);
    EXPECT_EQ(W->size(), QSize(200, 100));
  }
}

TEST(Ui1Forms, CreateFormMakesTheFirstFormTheMainForm) {
  struct TFirst : TForm {
    explicit TFirst(TComponent* O) : TForm(O) {}
  };
  TDataModule* Dm = nullptr;
  TFirst* First = nullptr;
  TFirst* Second = nullptr;
  TComponent Owner(nullptr);
  Application->CreateForm(Dm);
  const bool HadMain = Application->MainForm() != nullptr;
  Application->CreateForm(First);
  Application->CreateForm(Second);
  if (!HadMain) {
    EXPECT_EQ(Application->MainForm(), First);
  }
  EXPECT_EQ(First->Owner(), Application);
  EXPECT_EQ(Screen->DataModuleCount() >= 1, true);
  Second->Free();
  First->Free();
  Dm->Free();
  EXPECT_NE(Application->MainForm(), First);
}

TEST(Ui1Screen, CursorAndMetrics) {
  THookGuard Guard;
  EXPECT_GT(Screen->PixelsPerInch(), 0);
  Screen->SetPixelsPerInch(144);
  EXPECT_EQ(Screen->PixelsPerInch(), 144);
  EXPECT_FALSE(Screen->WorkAreaRect().IsEmpty());
  EXPECT_FALSE(Screen->DesktopRect().IsEmpty());
  EXPECT_GT(Screen->Fonts()->Count(), 0);
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Screen->SetCursor(crSQLWait);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Size constraints are whole-window sizes; a form's Width and Height are its
// client area, so a framed top-level form takes off the frame, a borderless or
// embedded one does not.
TEST(Ui1Forms, SizeConstraintsCountTheWindowFrame) {
  struct TCase {
    TFormBorderStyle Border;
    bool Embedded;
    int Width, Height;
  };
  const TCase Cases[] = {{bsSizeable, false, 300 - 16, 200 - 39}, {bsDialog, false, 300 - 16, 200 - 39},
                         {bsNone, false, 300, 200}, {bsSizeable, true, 300, 200}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Border) * 10 + int(C.Embedded));
    TForm Host(nullptr);
    TForm F(nullptr);
    F.SetBorderStyle(C.Border);
    if (C.Embedded) F.SetParent(&Host);
    F.Constraints()->SetMinWidth(300);
    F.Constraints()->SetMinHeight(200);
    F.SetBounds(0, 0, 50, 50);
    EXPECT_EQ(F.Width(), C.Width);
    EXPECT_EQ(F.Height(), C.Height);
    F.SetParent(nullptr);
  }
}

// A sizeable window keeps its constraints also when the user (the window
// manager) resizes it: its widget carries them as its minimum and maximum.
TEST(Ui1Forms, TheWindowManagerKeepsAResizedWindowWithinTheConstraints) {
  TForm F(nullptr);
  F.Constraints()->SetMinWidth(400);
  F.Constraints()->SetMinHeight(300);
  F.SetBounds(0, 0, 600, 500);
  F.Show();
  QWidget* W = F.Widget();
  EXPECT_EQ(W->minimumSize(), QSize(400 - 16, 300 - 39));
  EXPECT_EQ(W->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  W->resize(100, 100);  // as a window manager would, from outside
  QApplication::processEvents();
  EXPECT_EQ(W->size(), QSize(400 - 16, 300 - 39));
  EXPECT_EQ(F.Width(), 400 - 16);
  EXPECT_EQ(F.Height(), 300 - 39);
  F.Constraints()->SetMaxWidth(700);
  EXPECT_EQ(W->maximumWidth(), 700 - 16);
  F.Constraints()->SetMinWidth(0);
  EXPECT_EQ(W->minimumWidth(), 0);
  // A dialog frame is fixed at its size.
  F.SetBorderStyle(bsDialog);
  EXPECT_EQ(W->minimumSize(), W->maximumSize());
}
