// The tip and confirmation dialog, answered through the dialog runner: results,
// the remembered box in a real ini store, the layout for long texts and the
// general events of the base dialog.
#include "vTip.h"

#include "Dialogs.h"
#include "Forms.h"
#include "VelmCompGlobalCfg.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Fixture for the tip dialog tests. Each test gets a fresh ini file in its own temporary directory
// and a strict dialog script. TearDown checks that every queued answer was used and that no tip
// form is left in vTipForm. It also clears the global event hook, because one test sets that hook
// to a lambda holding references to its own locals.
class TipDlg : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  String IniName;
  std::unique_ptr<TPropSaveFile> Store;

  void SetUp() override {
    IniName = Dir.filePath("store.ini");
    Store = NewStore();
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    EXPECT_EQ(vTipForm, nullptr);
    VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  }
  // Builds a store bound to the fixture's ini file and loads it, so a store made after
  // Store.reset() reads back what the freed one wrote.
  std::unique_ptr<TPropSaveFile> NewStore() {
    auto S = std::make_unique<TPropSaveFile>(nullptr);
    S->SetFileName(IniName);
    S->LoadFile();
    return S;
  }
  // Answers the next dialog: Inspect sees the tip form, Check sets the box of
  // the kind shown, then Result closes it (mrNone: closed by the window).
  void AnswerTip(int Result, bool Check = false, std::function<void(TvTipForm*)> Inspect = nullptr) {
    // Any dialog that is not a tip form gets mrAbort, a result no test expects, so the wrong
    // dialog shows up as a failed comparison. The checkbox ticked depends on the layout:
    // cbSuppresNextTime2 when pBottom is visible (the confirmation layout), cbSuppresNextTime1
    // otherwise (the tip layout with pQuest).
    DialogRunner().Answer([=](TComponent* C) -> int {
      auto* F = dynamic_cast<TvTipForm*>(C);
      if (!F) return mrAbort;
      EXPECT_EQ(F, vTipForm);
      if (Inspect) Inspect(F);
      if (Check) (F->pBottom->Visible() ? F->cbSuppresNextTime2 : F->cbSuppresNextTime1)->SetChecked(true);
      // mrNone closes the form through Close, the way the window's close does. The confirmation
      // tests expect that path to count as Cancel.
      if (Result == mrNone) {
        F->Close();
        return mrNone;
      }
      return Result;
    });
  }
};

// Want holds the plain values of mrOk (1) and mrCancel (2). Closing the window must give the same
// 2 as Cancel.
TEST_F(TipDlg, ConfirmationAnswers) {
  const struct {
    const char* Name;
    int Answer;
    int Want;
  } Cases[] = {{"Ok", mrOk, 1}, {"Cancel", mrCancel, 2}, {"closing the window", mrNone, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    AnswerTip(C.Answer, false, [](TvTipForm* F) {
      EXPECT_TRUE(F->pBottom->Visible());
      EXPECT_FALSE(F->pQuest->Visible());
      EXPECT_TRUE(F->btOk->Visible());
      EXPECT_TRUE(F->btCancel->Visible());
      EXPECT_TRUE(F->cbSuppresNextTime2->Enabled());
      EXPECT_FALSE(F->cbSuppresNextTime2->Checked());
      EXPECT_EQ(F->lTip->Caption(), "Reload the project?");
      EXPECT_EQ(F->Caption(), "Tip");
    });
    EXPECT_EQ(ShowConfirmDlg("Reload the project?", "ReloadProject", Store.get()), C.Want);
  }
}

TEST_F(TipDlg, CheckedAndOkSuppressesTheNextConfirmation) {
  AnswerTip(mrOk, true);
  EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", Store.get()), mrOk);
  // No answer queued: a dialog would fail the strict script.
  EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", Store.get()), mrOk);
  // Fails only if the last run went through the script while answers were still queued, so the
  // second call must have returned mrOk without showing a dialog.
  EXPECT_FALSE(DialogRunner().LastRunScripted() && DialogRunner().PendingAnswers() > 0);
  // Another identifier still asks.
  AnswerTip(mrCancel);
  EXPECT_EQ(ShowConfirmDlg("Delete?", "DeleteRows", Store.get()), mrCancel);
  // Written to the file when the store is freed, under the form's section.
  Store.reset();
  QFile Ini(IniName);
  ASSERT_TRUE(Ini.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(Ini.readAll());
  EXPECT_TRUE(Text.contains("[vTipForm]")) << Text.toStdString();
  EXPECT_TRUE(Text.contains("ReloadProject=1")) << Text.toStdString();
  // A new store from the file remembers it.
  Store = NewStore();
  EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", Store.get()), mrOk);
}

// Ticking the box and then cancelling, or closing the window, must not remember the choice. The
// next call shows the dialog again with the box unchecked, and the lambda sets Shown to prove it
// appeared.
TEST_F(TipDlg, CheckedAndCancelledAsksAgain) {
  for (int Answer : {int(mrCancel), int(mrNone)}) {
    SCOPED_TRACE(Answer);
    AnswerTip(Answer, true);
    EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", Store.get()), mrCancel);
    bool Shown = false;
    AnswerTip(mrCancel, false, [&](TvTipForm* F) {
      Shown = true;
      EXPECT_FALSE(F->cbSuppresNextTime2->Checked());
    });
    EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", Store.get()), mrCancel);
    EXPECT_TRUE(Shown) << "a cancelled confirmation never turns into a silent Ok";
  }
}

// In the tip layout pQuest is shown instead of pBottom and btOk2 has the focus. Here a checked box
// is kept even when the window is closed, so the second call returns mrOk without a dialog.
// Passing true as the fourth argument shows the tip anyway, with both boxes checked. Unchecking
// the box and pressing Ok clears the remembered state, so the last call shows the dialog again.
TEST_F(TipDlg, TipKeepsItsBoxOnAnyCloseAndShowAlwaysShowsIt) {
  AnswerTip(mrNone, true, [](TvTipForm* F) {
    EXPECT_FALSE(F->pBottom->Visible());
    EXPECT_TRUE(F->pQuest->Visible());
    EXPECT_EQ(F->ActiveControl(), F->btOk2);
  });
  EXPECT_EQ(ShowTipDlg("A tip", "Tip1", Store.get(), false, false, nullptr), mrCancel);
  EXPECT_EQ(ShowTipDlg("A tip", "Tip1", Store.get(), false, false, nullptr), mrOk) << "suppressed";
  AnswerTip(mrOk, false, [](TvTipForm* F) {
    EXPECT_TRUE(F->cbSuppresNextTime1->Checked());
    EXPECT_TRUE(F->cbSuppresNextTime2->Checked());
    F->cbSuppresNextTime1->SetChecked(false);
  });
  EXPECT_EQ(ShowTipDlg("A tip", "Tip1", Store.get(), true, false, nullptr), mrOk);
  AnswerTip(mrOk);
  EXPECT_EQ(ShowTipDlg("A tip", "Tip1", Store.get(), false, false, nullptr), mrOk) << "unchecked: shown again";
}

// With a null store both boxes are disabled. Ticking one anyway has no effect: the second pass
// must show the dialog and use its queued answer, or TearDown reports an unused answer.
TEST_F(TipDlg, WithoutAStoreTheBoxIsDisabledAndTheDialogAlwaysShows) {
  for (int I = 0; I < 2; ++I) {
    AnswerTip(mrOk, false, [](TvTipForm* F) {
      EXPECT_FALSE(F->cbSuppresNextTime1->Enabled());
      EXPECT_FALSE(F->cbSuppresNextTime2->Enabled());
      F->cbSuppresNextTime2->SetChecked(true);
    });
    EXPECT_EQ(ShowConfirmDlg("Reload?", "ReloadProject", nullptr), mrOk);
  }
}

// The designed client size is 443 by 203 and a short text keeps it. Sixty repetitions of the
// sentence force growth: the width covers the label's right edge plus a 20-pixel margin, the label
// is at most the screen width minus 65, and the label's bottom stays above pBottom. The ±1 terms
// allow for rounding.
TEST_F(TipDlg, LongTextWidensAndHeightensTheDialog) {
  int ShortW = 0, ShortH = 0;
  AnswerTip(mrOk, false, [&](TvTipForm* F) {
    ShortW = F->ClientWidth();
    ShortH = F->ClientHeight();
  });
  ShowTipDlg("Short.", "T", nullptr, false, false, nullptr);
  EXPECT_EQ(ShortW, 443) << "never narrower than designed";
  EXPECT_EQ(ShortH, 203);

  String Long;
  for (int I = 0; I < 60; ++I) Long += "A rather long sentence of the tip text. ";
  AnswerTip(mrOk, false, [&](TvTipForm* F) {
    const TvHTMLLabel* L = F->lTip;
    EXPECT_GT(F->ClientWidth(), 443);
    EXPECT_GT(F->ClientHeight(), 203);
    EXPECT_GE(F->ClientWidth(), L->Left() + L->Width() + 20 - 1);
    EXPECT_LE(L->Width(), Screen->Width() - 65 + 1);
    EXPECT_GE(F->ClientHeight() - F->pBottom->Height(), L->Top() + L->Height());
  });
  ShowTipDlg(Long, "T", nullptr, false, false, nullptr);
}

// Only events whose sender is a tip form are recorded, so events from other objects cannot disturb
// the first, contained and last checks on 1001, 1002 and 1009.
TEST_F(TipDlg, BaseDialogReportsShownActivatedAndClosed) {
  std::vector<int> Events;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    if (dynamic_cast<TvTipForm*>(Sender)) Events.push_back(Id);
  };
  // The static_cast relies on the only dialog shown here being the confirmation's tip form.
  // Activate is called by hand so an activation event is raised before Close ends the dialog with
  // mrNone.
  DialogRunner().Answer([](TComponent* C) -> int {
    auto* F = static_cast<TvTipForm*>(C);
    F->Activate();
    F->Close();
    return mrNone;
  });
  ShowConfirmDlg("Reload?", "X", nullptr);
  ASSERT_FALSE(Events.empty());
  EXPECT_EQ(Events.front(), 1001);
  EXPECT_NE(std::find(Events.begin(), Events.end(), 1002), Events.end());
  EXPECT_EQ(Events.back(), 1009);
}

// The form is created with no owner, so the test frees it itself. The font height scales -11 by
// PixelsPerInch/96 in integer arithmetic: at 144 dpi, -1584/96 gives -16. pBottomRight is expected
// at 413 - 217 = 196.
TEST(DlgBaseForm, TakesTheDialogFontAndItsDesign) {
  auto* F = new TvDlgBaseForm(nullptr);
  EXPECT_EQ(F->ClientWidth(), 413);
  EXPECT_EQ(F->ClientHeight(), 217);
  EXPECT_EQ(F->Font()->Name(), "Tahoma");
  EXPECT_EQ(F->Font()->Height(), -11 * Screen->PixelsPerInch() / 96);
  EXPECT_EQ(F->btOk->ModalResult(), mrOk);
  EXPECT_EQ(F->btCancel->ModalResult(), mrCancel);
  EXPECT_TRUE(F->btCancel->Cancel());
  EXPECT_EQ(F->btOk->Images(), F->ImgDlgEna);
  EXPECT_EQ(F->ImgDlgEna->Count(), 2);
  EXPECT_EQ(F->ImgZoomEna->Count(), 4);
  EXPECT_EQ(F->pBottomRight->Left(), 413 - 217);
  F->Free();
}

}  // namespace
