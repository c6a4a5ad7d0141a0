// The library's file dialogs follow the configuration; the font dialog routine.
#include "vDialogsEx.h"

#include "Forms.h"
#include "VelmCompGlobalCfg.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the file and font dialog tests. Every dialog a test opens must be answered by a
// queued script answer, and the shared tool configuration is restored afterwards because some
// tests change it.
class DialogsEx : public ::testing::Test {
protected:
  void SetUp() override {
    // The script has to begin before any dialog is built. From then on, each Execute takes the
    // next queued answer.
    DialogRunner().BeginScript();
    Saved = VelmCompConfig().vDBToolCfg;
  }
  void TearDown() override {
    // A nonzero count means some queued answers were never used. The configuration is then put
    // back so that later tests start from the defaults.
    EXPECT_EQ(DialogRunner().EndScript(), 0);
    VelmCompConfig().vDBToolCfg = Saved;
  }
  TvDBToolCfg Saved;
};

TEST_F(DialogsEx, OptionsComeFromTheConfiguration) {
  TComponent Owner(nullptr);
  const TOpenOptions Defaults{ofNoChangeDir, ofFileMustExist, ofEnableSizing};
  EXPECT_EQ(VelmCompConfig().vDBToolCfg.FileDialog_Options, Defaults);
  // Open and save dialogs both copy FileDialog_Options from the configuration when they are
  // constructed.
  EXPECT_EQ((new TvOpenDialog(&Owner))->Options(), Defaults);
  EXPECT_EQ((new TvSaveDialog(&Owner))->Options(), Defaults);
  // The change reaches only dialogs built after it. The save dialog on the next line is therefore
  // expected to show the new set.
  VelmCompConfig().vDBToolCfg.FileDialog_Options = TOpenOptions{ofAllowMultiSelect};
  EXPECT_EQ((new TvSaveDialog(&Owner))->Options(), TOpenOptions{ofAllowMultiSelect});
}

TEST_F(DialogsEx, InitEventSeesEveryNewDialogBeforeItsOwner) {
  std::vector<String> Seen;
  // The handler runs while each dialog is being constructed, before the code that created it sets
  // a filter. Changes it makes to title or options stay, and a filter set later is kept next to
  // them.
  VelmCompConfig().vDBToolCfg.FileDialog_InitDialogEvent = [&](TObject* Sender) {
    auto* D = dynamic_cast<TOpenDialog*>(Sender);
    ASSERT_NE(D, nullptr);
    // Before the owner sets anything; it may change any property.
    EXPECT_TRUE(D->Filter().isEmpty());
    EXPECT_TRUE(D->FileName().isEmpty());
    Seen.push_back(D->ClassName());
    D->SetTitle(QStringLiteral("From the application"));
    D->SetOptions(D->Options() - ofFileMustExist);
  };
  TvOpenDialog Open(nullptr);
  Open.SetFilter(QStringLiteral("Text|*.txt"));
  TvSaveDialog Save(nullptr);
  // Class names are recorded in construction order: the open dialog first, then the save dialog.
  EXPECT_EQ(Seen, (std::vector<String>{"TvOpenDialog", "TvSaveDialog"}));
  EXPECT_EQ(Open.Title(), QStringLiteral("From the application"));
  EXPECT_FALSE(Open.Options().Contains(ofFileMustExist));
  EXPECT_EQ(Open.Filter(), QStringLiteral("Text|*.txt"));
}

TEST_F(DialogsEx, OpenDialogRefusesMissingFiles) {
  TvOpenDialog D(nullptr);
  D.SetInitialDir(QDir::tempPath());
  // The answer fills in a file name that is not in the temp directory and confirms. Because
  // ofFileMustExist is among the default options, Execute throws rather than returning.
  DialogRunner().Answer([&](TComponent*) {
    D.SetFileName(QStringLiteral("surely-not-here-4711.txt"));
    return mrOk;
  });
  EXPECT_THROW(D.Execute(), EDialogScriptError);
}

TEST_F(DialogsEx, FontDialog) {
  TFont Font;
  Font.SetName(QStringLiteral("DejaVu Sans"));
  Font.SetSize(10);
  // Cancelled: the font stays, whatever the dialog held.
  DialogRunner().Answer([](TComponent* C) {
    dynamic_cast<TFontDialog*>(C)->Font()->SetSize(20);
    return mrCancel;
  });
  EXPECT_FALSE(ExecuteFontDialog(&Font));
  EXPECT_EQ(Font.Size(), 10);
  // Confirmed: the dialog starts from the font and its choice comes back.
  DialogRunner().Answer([](TComponent* C) {
    // The dialog must start with the caller's name and size. On mrOk, the size 14 and the bold
    // style picked here are copied back into Font.
    auto* D = dynamic_cast<TFontDialog*>(C);
    EXPECT_EQ(D->Font()->Size(), 10);
    EXPECT_EQ(D->Font()->Name(), QStringLiteral("DejaVu Sans"));
    D->Font()->SetSize(14);
    D->Font()->SetStyle({fsBold});
    return mrOk;
  });
  EXPECT_TRUE(ExecuteFontDialog(&Font));
  EXPECT_EQ(Font.Size(), 14);
  EXPECT_TRUE(Font.Style().Contains(fsBold));
}

}  // namespace
