/*
 * Tests for the message, input and wait dialogs and the shell and help routines. The fixture
 * starts a dialog script: each test queues answers with DialogRunner().Answer. When a dialog
 * shows, its answer receives the dialog component and either returns a modal result or returns
 * mrNone after clicks or keys, so that the form's own result stands. AnswerByClick and Captions
 * wrap the usual form checks. TearDown requires that all answers were used and closes any wait
 * window that a test left open.
 */
#include "vdlg.h"

#include "Dialogs.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QTemporaryDir>
#include "VelmCompGlobalCfg.h"
#include <gtest/gtest.h>

namespace {

// Every dialog of a test is answered by the test; an unexpected one fails.
class Dlg : public ::testing::Test {
protected:
  void SetUp() override { DialogRunner().BeginScript(); }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    // An empty text with position -1 closes the wait window, so no test leaves one behind.
    ShowWaitWindow(String(), nullptr, -1, nullptr);
  }
  // Queues an answer that inspects the dialog form, then clicks button Index.
  void AnswerByClick(int Index, std::function<void(TvDlgForm*)> Inspect = nullptr) {
    // A dialog that is not a TvDlgForm gets mrAbort, which ends it with a result the test does not
    // expect. mrNone leaves the result to the button that was clicked.
    DialogRunner().Answer([Index, Inspect](TComponent* C) -> int {
      auto* F = dynamic_cast<TvDlgForm*>(C);
      if (!F) return mrAbort;
      if (Inspect) Inspect(F);
      // at() throws when Index is past the last button.
      QTest::mouseClick(F->DlgButtons.at(size_t(Index))->Widget(), Qt::LeftButton);
      return mrNone;
    });
  }
  static QStringList Captions(TvDlgForm* F) {
    QStringList R;
    for (TButton* B : F->DlgButtons) R << B->Caption();
    return R;
  }
};

TEST_F(Dlg, EachKindShowsItsCaptionButtonsAndResults) {
  struct Case {
    int (*Show)(const String&, bool);
    const char* Caption;
    QStringList Buttons;
    int Click;
    int Want;
    int DefaultIndex, CancelIndex;
    bool BorderIcons;
  };
  // A DefaultIndex of -1 means no button is Default. Return then falls to the focused button. The
  // Yes/No question is the only kind here whose BorderIcons set is empty.
  const Case Cases[] = {
      {DlgInfo, "Information", {"&Ok"}, 0, mrOk, 0, 0, true},
      {DlgWarning, "Warning", {"&Ok"}, 0, mrOk, 0, 0, true},
      {DlgError, "Error", {"&Ok"}, 0, mrOk, 0, 0, true},
      {DlgYesNo, "Question", {"&Yes", "&No"}, 1, mrNo, -1, 1, false},
      {DlgYesNoCancel, "Question", {"&Yes", "&No", "&Cancel"}, 2, mrCancel, -1, 2, true},
      {DlgYesNoCancel, "Question", {"&Yes", "&No", "&Cancel"}, 0, mrYes, -1, 2, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Caption);
    AnswerByClick(C.Click, [&](TvDlgForm* F) {
      EXPECT_EQ(F->Caption(), QLatin1String(C.Caption));
      EXPECT_EQ(Captions(F), C.Buttons);
      for (int I = 0; I < int(F->DlgButtons.size()); ++I) {
        EXPECT_EQ(F->DlgButtons[size_t(I)]->Default(), I == C.DefaultIndex) << I;
        EXPECT_EQ(F->DlgButtons[size_t(I)]->Cancel(), I == C.CancelIndex) << I;
      }
      EXPECT_EQ(!F->BorderIcons().Empty(), C.BorderIcons);
      ASSERT_EQ(F->DlgLabels.size(), 1u);
      EXPECT_EQ(F->DlgLabels[0]->Caption(), QStringLiteral("Go on?"));
      // The kind's picture stands left of the text.
      EXPECT_EQ(F->DlgLabels[0]->Left(), 10 + 48 + 10);
    });
    EXPECT_EQ(C.Show(QStringLiteral("Go on?"), true), C.Want);
  }
}

// The keys of a person answering: Enter presses the focused button (the first
// one when the dialog opens) or the Default one, Esc the Cancel button; Esc
// answers No to a Yes/No question and is ignored by two custom buttons.
TEST_F(Dlg, EscapeAndReturnReachTheCancelAndTheActiveButton) {
  struct Case {
    TDlgButtons Set;
    QList<Qt::Key> Keys;
    int Want;  // mrNone: the dialog stays open
  };
  // Each answer types Keys into the active control, reads ModalResult, then returns mrAbort to
  // close the dialog either way. Got therefore holds only what the keys set. Example: dbOkCancel
  // with Tab, Return moves focus from Ok to Cancel, and Return yields mrCancel.
  const Case Cases[] = {
      {dbOk, {Qt::Key_Return}, mrOk},
      {dbOk, {Qt::Key_Escape}, mrOk},
      {dbOkCancel, {Qt::Key_Return}, mrOk},
      {dbOkCancel, {Qt::Key_Escape}, mrCancel},
      {dbOkCancel, {Qt::Key_Tab, Qt::Key_Return}, mrCancel},
      {dbYesNo, {Qt::Key_Return}, mrYes},
      {dbYesNo, {Qt::Key_Tab, Qt::Key_Return}, mrNo},
      {dbYesNo, {Qt::Key_Escape}, mrNo},
      {dbTwoCustom, {Qt::Key_Escape}, mrNone},
      {dbYesNoCancel, {Qt::Key_Return}, mrYes},
      {dbYesNoCancel, {Qt::Key_Tab, Qt::Key_Return}, mrNo},
      {dbYesNoCancel, {Qt::Key_Escape}, mrCancel},
      {dbThreeCustom, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, mrCancel},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(QStringLiteral("set %1, %2 keys").arg(int(C.Set)).arg(C.Keys.size()).toStdString());
    int Got = -1;
    DialogRunner().Answer([&](TComponent* Dialog) -> int {
      auto* F = static_cast<TvDlgForm*>(Dialog);
      // The first button has focus when the dialog opens, whatever button is Default.
      EXPECT_EQ(F->ActiveControl(), F->DlgButtons[0]);
      for (Qt::Key K : C.Keys) QTest::keyClick(F->ActiveControl()->Widget(), K);
      Got = F->ModalResult();
      return mrAbort;
    });
    DlgMessage(dkQuestion, C.Set, {QStringLiteral("Save?")});
    EXPECT_EQ(Got, C.Want);
  }
}

// The input query: Enter in the edit confirms, Esc cancels.
TEST_F(Dlg, InputQueryAnswersReturnAndEscape) {
  for (Qt::Key K : {Qt::Key_Return, Qt::Key_Escape}) {
    DialogRunner().Answer([K](TComponent* Dialog) -> int {
      auto* F = static_cast<TForm*>(Dialog);
      // The edit must have focus at once. Without it the answer aborts rather than typing into the
      // wrong control.
      auto* E = dynamic_cast<TEdit*>(F->ActiveControl());
      EXPECT_TRUE(E);
      if (!E) return mrAbort;
      E->SetText(QStringLiteral("typed"));
      QTest::keyClick(E->Widget(), K);
      return mrNone;
    });
    String Value = QStringLiteral("old");
    // Return confirms and stores "typed". Escape returns false and leaves Value as "old".
    EXPECT_EQ(DlgInputQuery(QStringLiteral("Name"), QStringLiteral("Name:"), Value), K == Qt::Key_Return);
    EXPECT_EQ(Value, K == Qt::Key_Return ? QStringLiteral("typed") : QStringLiteral("old"));
  }
}

TEST_F(Dlg, TextMarksSetCaptionStylesButtonsAndHelp) {
  AnswerByClick(0, [](TvDlgForm* F) {
    EXPECT_EQ(F->Caption(), QStringLiteral("My title"));
    EXPECT_EQ(F->HelpContext(), 77);
    ASSERT_EQ(F->DlgLabels.size(), 2u);
    TvHTMLLabel* Total = F->DlgLabels[0];
    EXPECT_EQ(Total->Caption(), QStringLiteral("Total"));
    EXPECT_TRUE(Total->Font()->Style().Contains(fsBold));
    EXPECT_EQ(Total->Font()->Size(), F->Font()->Size() + 4);
    EXPECT_EQ(F->DlgLabels[1]->Caption(), QStringLiteral("text"));
    EXPECT_FALSE(F->DlgLabels[1]->Font()->Style().Contains(fsBold));
    EXPECT_EQ(Captions(F), (QStringList{"Save", "Discard"}));
    EXPECT_TRUE(F->DlgButtons[1]->Font()->Style().Contains(fsItalic));
    EXPECT_EQ(F->DlgButtons[0]->Width(), F->DlgButtons[1]->Width());
    EXPECT_EQ(F->DlgButtons[0]->Width(), (F->ClientWidth() - 50) / 2);
    EXPECT_EQ(F->DlgButtons[1]->ModalResult(), mrNo);
  });
  // The marks take effect as follows. "^C My title " sets the trimmed caption, and the integer 77
  // sets the help context. "^B^XTotal" gives a bold label 4 points larger, while "^Qtext" is
  // plain. "@1" and "@2" fill the two custom buttons, and "^I" makes one italic. "@3" and the 2.5
  // add nothing. Clicking button 0 yields mrYes, and button 1 carries mrNo. Each button is
  // (ClientWidth - 50) / 2 wide, so 350 gives 150.
  EXPECT_EQ(DlgMessage(dkNone, dbTwoCustom,
                       {QStringLiteral("^C My title "), 77, QStringLiteral("^B^XTotal"), QStringLiteral("^Qtext"),
                        QStringLiteral("@1Save"), QStringLiteral("@2^IDiscard"), QStringLiteral("@3Nowhere"),
                        Variant(2.5)}),
            mrYes);

  // Only a caption: no paragraph, buttons 60 pixels from the top; without "@"
  // marks the custom buttons stay empty.
  AnswerByClick(1, [](TvDlgForm* F) {
    EXPECT_TRUE(F->DlgLabels.empty());
    // With no label above them, the buttons sit at a fixed 60 pixels, scaled for DPI.
    EXPECT_EQ(F->DlgButtons[0]->Top(), ScaleToDPI(60));
    EXPECT_EQ(Captions(F), (QStringList{"", ""}));
  });
  EXPECT_EQ(DlgMessage(dkNone, dbTwoCustom, {QStringLiteral("^CJust a caption")}), mrNo);
}

TEST_F(Dlg, ButtonsAreSpreadEvenlyUnderTheText) {
  AnswerByClick(0, [](TvDlgForm* F) {
    // Buttons are 100 wide, and equal gaps lie between them and the 10-pixel margins. Example:
    // ClientWidth 420 gives Gap = (420 - 20 - 200) / 3 = 66, so the first Left is 76 and the
    // second is 66*2 + 10 + 100 = 242.
    const int N = 2, W = 100, Gap = (F->ClientWidth() - 20 - N * W) / (N + 1);
    for (int I = 1; I <= N; ++I) {
      TButton* B = F->DlgButtons[size_t(I - 1)];
      EXPECT_EQ(B->Left(), Gap * I + 10 + (I - 1) * W) << I;
      EXPECT_EQ(B->Height(), 38);
      EXPECT_GE(B->Top(), F->DlgLabels.back()->Top() + F->DlgLabels.back()->Height() + 10);
    }
    // The client area ends 10 pixels below the 38-pixel button row.
    EXPECT_EQ(F->ClientHeight(), F->DlgButtons[0]->Top() + 38 + 10);
  });
  // The text is long enough to wrap, so the button row must sit below a label taller than one
  // line.
  DlgYesNoTitle(QStringLiteral("Title"), QStringLiteral("A longer question that certainly wraps onto a second line "
                                                        "because it is much wider than four hundred pixels."));
}

TEST_F(Dlg, ExceptionMessageIsEscapedAndNotShownWhileTerminating) {
  // The message text holds an anchor, a line break and a ^C mark. The dialog must show it
  // literally: no link, the caption stays "Error", and the text appears unchanged at the end of
  // the label.
  const String Hostile = QStringLiteral("bad <A HREF=https://evil.example>click</A><BR>^C");
  AnswerByClick(0, [&](TvDlgForm* F) {
    EXPECT_EQ(F->Caption(), QStringLiteral("Error"));
    ASSERT_EQ(F->DlgLabels.size(), 2u);
    EXPECT_EQ(F->DlgLabels[0]->Caption(), QStringLiteral("Loading failed"));
    TvHTMLLabel* L = F->DlgLabels[1];
    // The label is rendered before its anchors are counted.
    L->Widget()->grab();
    EXPECT_EQ(L->AnchorCount(), 0);
    // U+2060 characters in the shown text are removed before the text is compared.
    EXPECT_TRUE(L->GetLabelText().remove(QChar(0x2060)).endsWith(Hostile));
  });
  ShowExceptionMsg(QStringLiteral("Loading failed"), Exception(Hostile), false);
}

TEST_F(Dlg, InputQueryReturnsTheTypedTextOnlyWhenConfirmed) {
  DialogRunner().Answer([](TComponent* C) -> int {
    auto* F = static_cast<TvDlgForm*>(C);
    EXPECT_EQ(F->Caption(), QStringLiteral("Name"));
    EXPECT_EQ(F->InputEdit->Text(), QStringLiteral("old"));
    // The old value starts fully selected (3 = length of "old"). Typing "new" therefore replaces
    // it instead of appending.
    EXPECT_EQ(F->InputEdit->SelLength(), 3);
    EXPECT_EQ(F->InputEdit->PasswordChar(), QChar('*'));
    QTest::keyClicks(F->InputEdit->Widget(), QStringLiteral("new"));
    QTest::keyClick(F->InputEdit->Widget(), Qt::Key_Return);
    return mrNone;
  });
  String V = QStringLiteral("old");
  EXPECT_TRUE(DlgInputQueryPwd(QStringLiteral("Name"), QStringLiteral("Who?"), V, QChar('*'), 300));
  EXPECT_EQ(V, QStringLiteral("new"));

  DialogRunner().Answer([](TComponent* C) -> int {
    auto* F = static_cast<TvDlgForm*>(C);
    QTest::keyClicks(F->InputEdit->Widget(), QStringLiteral("lost"));
    // Escape discards the typed "lost", and V keeps the value confirmed earlier.
    QTest::keyClick(F->InputEdit->Widget(), Qt::Key_Escape);
    return mrNone;
  });
  EXPECT_FALSE(DlgInputQuery(QStringLiteral("Name"), QStringLiteral("Who?"), V));
  EXPECT_EQ(V, QStringLiteral("new"));
}

TEST_F(Dlg, InputQueryOverItems) {
  TStringList Items;
  Items.SetText(QStringLiteral("red\ngreen\nblue"));
  struct Case {
    bool DropDownList;
    const char* Value;
    int WantIndex;
    const char* WantText;
  };
  // With a drop-down list, a value not among the items selects nothing and comes back empty. A
  // free combo keeps the typed text.
  const Case Cases[] = {{true, "green", 1, "green"}, {true, "pink", -1, ""}, {false, "pink", -1, "pink"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    DialogRunner().Answer([&](TComponent* D) -> int {
      auto* F = static_cast<TvDlgForm*>(D);
      // When items are given, a combo box is used in place of the edit.
      EXPECT_EQ(F->InputEdit, nullptr);
      EXPECT_EQ(F->InputCombo->Items()->Count(), 3);
      EXPECT_EQ(F->InputCombo->ItemIndex(), C.WantIndex);
      EXPECT_EQ(F->InputCombo->DropDownCount(), 12);
      return mrOk;
    });
    String V = QString::fromUtf8(C.Value);
    EXPECT_TRUE(DlgInputQueryEx(QStringLiteral("Colour"), QStringLiteral("Pick"), V, 300, QChar(), &Items,
                                C.DropDownList));
    EXPECT_EQ(V, QString::fromUtf8(C.WantText));
  }
}

TEST_F(Dlg, InputIntegerAsksAgainAfterABadNumber) {
  // Queues an answer that checks the edit shows 7, types Text and confirms. The 7 shows on the
  // second ask as well, because the rejected text is not kept.
  auto Type = [](const char* Text) {
    DialogRunner().Answer([Text](TComponent* C) -> int {
      auto* F = static_cast<TvDlgForm*>(C);
      EXPECT_EQ(F->InputEdit->Text(), QStringLiteral("7"));  // asked again with the previous value
      F->InputEdit->SetText(QString::fromUtf8(Text));
      return mrOk;
    });
  };
  // The answers are queued in order: bad text, the error dialog it causes, then " 42 ", which is
  // trimmed and parsed as 42.
  Type("12a");
  AnswerByClick(0, [](TvDlgForm* F) {
    EXPECT_EQ(F->Caption(), QStringLiteral("Error"));
    EXPECT_EQ(F->DlgLabels[0]->Caption(), QStringLiteral("Error in input parameters."));
    EXPECT_EQ(F->DlgLabels[1]->Caption(), QStringLiteral("Bad number format."));
  });
  Type(" 42 ");
  int V = 7;
  EXPECT_TRUE(DlgInputInteger(QStringLiteral("Count"), QStringLiteral("How many?"), V));
  EXPECT_EQ(V, 42);

  // Cancelling returns false and leaves V at its last accepted value.
  DialogRunner().Answer(mrCancel);
  EXPECT_FALSE(DlgInputInteger(QStringLiteral("Count"), QStringLiteral("How many?"), V));
  EXPECT_EQ(V, 42);
}

TEST_F(Dlg, WaitWindowShowsProgressAndAbortLink) {
  TvHTMLLabel* Text = nullptr;
  TProgressBar* Bar = nullptr;
  TvURLLabel* Link = nullptr;
  // Looks the wait window's parts up by name on each call, since the window may be rebuilt.
  auto Parts = [&] {
    TForm* W = WaitWindow();
    ASSERT_NE(W, nullptr);
    Text = static_cast<TvHTMLLabel*>(W->FindComponent(QStringLiteral("Text")));
    Bar = static_cast<TProgressBar*>(W->FindComponent(QStringLiteral("Progress")));
    Link = static_cast<TvURLLabel*>(W->FindComponent(QStringLiteral("Abort")));
  };
  Screen->SetCursor(crDefault);
  // A plain message shows only the text and sets the hourglass cursor.
  ShowWaitMessage(QStringLiteral("Reading..."), nullptr);
  Parts();
  TForm* First = WaitWindow();
  EXPECT_TRUE(First->Visible());
  EXPECT_EQ(Text->Caption(), QStringLiteral("Reading..."));
  EXPECT_FALSE(Bar->Visible());
  EXPECT_FALSE(Link->Visible());
  EXPECT_EQ(Screen->Cursor(), crHourGlass);

  // A caller's loop: progress, and the abort link sets the caller's flag.
  bool Aborted = false;
  int Steps = 0;
  // Positions 0, 10, 20 and 30 run. The click at 30 sets Aborted, and the loop's increment makes
  // Steps 4 before the condition stops it.
  for (int I = 0; I <= 100 && !Aborted; I += 10, ++Steps) {
    ShowWaitWindow(QStringLiteral("Row %1").arg(I), nullptr, I, [&](TObject*) { Aborted = true; });
    Parts();
    EXPECT_EQ(WaitWindow(), First);  // the same window is updated
    EXPECT_EQ(Bar->Position(), I);
    EXPECT_TRUE(Bar->Visible());
    EXPECT_TRUE(Link->Visible());
    // Once there is progress and an abort handler, the cursor is back to the default one.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_GE(Link->Left(), Bar->Left() + Bar->Width());
    if (I == 30) QTest::mouseClick(Link->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  }
  EXPECT_TRUE(Aborted);
  EXPECT_EQ(Steps, 4);

  // Empty text with position -1 closes the window and restores the default cursor.
  ShowWaitWindow(String(), nullptr, -1, nullptr);
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  Screen->SetCursor(crCross);
  // With no window open, the call still resets the cursor, so crCross becomes crDefault.
  ShowWaitWindow(String(), nullptr, -1, nullptr);  // no window: only the cursor
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// The wait window's owner may free it (the owner form closing first): the
// routine's reference goes with it and the next call builds a new window.
TEST_F(Dlg, WaitWindowFreedByItsOwnerIsNotUsedAgain) {
  ShowWaitMessage(QStringLiteral("Working"), nullptr);
  ASSERT_NE(WaitWindow(), nullptr);
  // Freeing the window clears the routine's reference to it. The next message then builds a fresh,
  // visible window.
  WaitWindow()->Free();
  EXPECT_EQ(WaitWindow(), nullptr);
  ShowWaitMessage(QStringLiteral("Again"), nullptr);
  ASSERT_NE(WaitWindow(), nullptr);
  EXPECT_TRUE(WaitWindow()->Visible());
}

// Over a form, the wait window stays above it (the form's window is its
// transient parent); that form may be freed first without harm.
TEST_F(Dlg, WaitWindowStaysAboveItsFormAndOutlivesIt) {
  auto* Waited = new TForm(nullptr);
  Waited->SetBounds(100, 100, 500, 400);
  Waited->Show();
  std::unique_ptr<TForm> Active(new TForm(nullptr));
  Active->Show();  // the library's owner form of the wait window
  // The window's owner is the active form, while the form passed in becomes its popup and
  // transient parent.
  ShowWaitMessage(QStringLiteral("Working"), Waited);
  TForm* W = WaitWindow();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Owner(), Active.get());
  EXPECT_EQ(W->PopupParent(), Waited);
  ASSERT_NE(W->Widget()->windowHandle(), nullptr);
  EXPECT_EQ(W->Widget()->windowHandle()->transientParent(), Waited->Widget()->windowHandle());
  // When the waited form goes, both parent links are cleared and the same wait window stays
  // usable.
  Waited->Free();
  ASSERT_EQ(WaitWindow(), W);
  EXPECT_EQ(W->PopupParent(), nullptr);
  EXPECT_EQ(W->Widget()->windowHandle()->transientParent(), nullptr);
  ShowWaitMessage(QStringLiteral("Still working"), nullptr);
  EXPECT_TRUE(W->Visible());
  ShowWaitWindow(String(), nullptr, -1, nullptr);
}

// The dialog form comes from its stored form: its settings, the hidden kind
// pictures (a disc or triangle on a transparent ground, each in its colour)
// and the three button images.
TEST(DlgForm, IsReadFromItsStoredForm) {
  std::unique_ptr<TForm> Owner(new TForm(nullptr));
  auto* F = new TvDlgForm(Owner.get());
  EXPECT_EQ(F->Name(), QStringLiteral("vDlgForm"));
  EXPECT_FALSE(F->IsLoading());
  // These settings are expected from the stored form: client size 295 by 89, button-face colour,
  // font height -11, centred on the owner form.
  EXPECT_EQ(F->ClientWidth(), 295);
  EXPECT_EQ(F->ClientHeight(), 89);
  EXPECT_EQ(F->Color(), clBtnFace);
  EXPECT_EQ(F->Font()->Name(), QStringLiteral("Tahoma"));
  EXPECT_EQ(F->Font()->Height(), -11);
  EXPECT_EQ(F->Position(), poOwnerFormCenter);
  struct Pic {
    TImage* Image;
    const char* Name;
    int Red, Green, Blue;  // which channel leads at the middle of the picture's lower half
  } Pics[] = {{F->imgI, "imgI", 0, 0, 1}, {F->imgW, "imgW", 1, 1, 0}, {F->imgQ, "imgQ", 0, 0, 1}, {F->imgE, "imgE", 1, 0, 0}};
  for (const Pic& P : Pics) {
    SCOPED_TRACE(P.Name);
    ASSERT_NE(P.Image, nullptr);
    EXPECT_EQ(P.Image->Name(), QLatin1String(P.Name));
    EXPECT_EQ(P.Image->Owner(), F);
    EXPECT_FALSE(P.Image->Visible());
    EXPECT_TRUE(P.Image->AutoSize());
    EXPECT_EQ(P.Image->Width(), 48);
    EXPECT_EQ(P.Image->Height(), 48);
    ASSERT_NE(P.Image->Picture()->Graphic(), nullptr);
    const QImage Img = P.Image->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Img.size(), QSize(48, 48));
    EXPECT_EQ(qAlpha(Img.pixel(0, 0)), 0) << "transparent corner";
    // (12, 36) lies in the middle of the lower half. The pixel must be opaque, and its channels
    // must match the flags. Red counts when it leads or is above 200.
    const QRgb Mid = Img.pixel(12, 36);
    EXPECT_EQ(qAlpha(Mid), 255);
    const int Lead = std::max({qRed(Mid), qGreen(Mid), qBlue(Mid)});
    EXPECT_EQ(qRed(Mid) == Lead || qRed(Mid) > 200, bool(P.Red)) << qRed(Mid) << "," << qGreen(Mid) << "," << qBlue(Mid);
    EXPECT_EQ(qBlue(Mid) == Lead, bool(P.Blue));
  }
  ASSERT_NE(F->ImgDlgBtn, nullptr);
  EXPECT_EQ(F->ImgDlgBtn->Width(), 24);
  EXPECT_EQ(F->ImgDlgBtn->Height(), 24);
  ASSERT_EQ(F->ImgDlgBtn->Count(), 3);
  // The three 24-by-24 button images are checked as follows. Image 0 is greener than red at (10,
  // 18), image 1 is strongly red at its centre, and image 2 has a transparent corner.
  const QRgb Tick = F->ImgDlgBtn->Image(0).pixel(10, 18);
  EXPECT_GT(qGreen(Tick), qRed(Tick)) << "the tick is green";
  EXPECT_GT(qRed(F->ImgDlgBtn->Image(1).pixel(12, 12)), 150) << "the cancel cross is red";
  EXPECT_EQ(qAlpha(F->ImgDlgBtn->Image(2).pixel(0, 0)), 0);

  // A second dialog of the same owner gets a name of its own.
  auto* G = new TvDlgForm(Owner.get());
  // Names are unique per owner, so the second form gets the suffix _1.
  EXPECT_EQ(G->Name(), QStringLiteral("vDlgForm_1"));
}

TEST_F(Dlg, ShellRoutinesGoThroughTheShellService) {
  QStringList Opened, Started;
  // Both shell handlers are replaced to record calls and restored at the end. Opening always
  // succeeds and starting always fails.
  auto OldOpen = SetShellOpenHandler([&](const QUrl& U) {
    Opened << U.toString();
    return true;
  });
  auto OldStart = SetShellStartHandler([&](const String& P, const QStringList& A) {
    Started << P + QStringLiteral(" ") + A.join(QChar('|'));
    return false;  // printing fails
  });
  // Results above 32 mean success, and 32 or below mean failure.
  EXPECT_GT(ShellOpenFile(QStringLiteral("https://example.org/a")), 32);
  EXPECT_EQ(Opened, QStringList{QStringLiteral("https://example.org/a")});

  // A refused target: the error dialog names it, escaped.
  AnswerByClick(0, [](TvDlgForm* F) {
    EXPECT_EQ(F->Caption(), QStringLiteral("Error"));
    // The refused target never reaches the open handler, which is why Opened stays at one entry
    // until printing. Its text appears literally in the error label.
    EXPECT_TRUE(String(F->DlgLabels[0]->Caption()).remove(QChar(0x2060)).contains(QStringLiteral("javascript:<B>")));
  });
  EXPECT_LE(ShellOpenFile(QStringLiteral("javascript:<B>")), 32);
  // A path that does not exist throws EShellError.
  EXPECT_THROW(ShellExec(QStringLiteral("/no/such/file"), {}, String(), SW_SHOW, false), EShellError);

  // Printing fails: the user is offered to open the file instead.
  const String File = QDir::temp().filePath(QStringLiteral("vdlg_print_test.txt"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("x");
  }
  // Since starting the print fails, an error asks Yes/No. Clicking Yes, button 0, opens the file
  // through the open handler, which makes the second Opened entry.
  AnswerByClick(0, [](TvDlgForm* F) {
    EXPECT_EQ(F->Caption(), QStringLiteral("Error"));
    EXPECT_EQ(Captions(F), (QStringList{"&Yes", "&No"}));
  });
  EXPECT_LE(ShellPrintFileDefault(File), 32);
  EXPECT_EQ(Opened.size(), 2);
  EXPECT_TRUE(Opened.last().endsWith(QStringLiteral("vdlg_print_test.txt")));
  QFile::remove(File);
  SetShellOpenHandler(OldOpen);
  SetShellStartHandler(OldStart);
}

TEST_F(Dlg, FormHelpOpensOnlyForTheContextPopupCommand) {
  QStringList Opened;
  auto OldOpen = SetShellOpenHandler([&](const QUrl& U) {
    Opened << U.toLocalFile();
    return true;
  });
  QTemporaryDir Dir;
  {
    QFile F(Dir.filePath(QStringLiteral("vdbfind.htm")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  const String OldHelp = VelmCompConfig().Global_HelpDirectory;
  // The help directory is stored with a trailing slash, and the form's help file name is appended
  // to it.
  VelmCompConfig().Global_HelpDirectory = Dir.path() + QStringLiteral("/");
  TForm Form(nullptr);
  Form.SetHelpFile(QStringLiteral("vdbfind.htm"));
  bool CallHelp = true;
  // A command other than HELP_CONTEXTPOPUP still returns true and clears CallHelp, but opens
  // nothing.
  EXPECT_TRUE(ShowFormHelp(&Form, 1, 0, CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_TRUE(Opened.isEmpty());
  CallHelp = true;
  EXPECT_TRUE(ShowFormHelp(&Form, HELP_CONTEXTPOPUP, 0, CallHelp));
  EXPECT_FALSE(CallHelp);
  EXPECT_EQ(Opened, QStringList{Dir.filePath(QStringLiteral("vdbfind.htm"))});
  Form.SetHelpFile(QStringLiteral("missing.htm"));
  // A help file that does not exist shows an error dialog, and the routine returns false.
  AnswerByClick(0, [](TvDlgForm* F) { EXPECT_EQ(F->Caption(), QStringLiteral("Error")); });
  EXPECT_FALSE(ShowFormHelp(&Form, HELP_CONTEXTPOPUP, 0, CallHelp));
  VelmCompConfig().Global_HelpDirectory = OldHelp;
  SetShellOpenHandler(OldOpen);
}

}  // namespace
