// The memo and rich edit menus open the library's dialogs, which follow the configuration.
#include "vImprovedComps_EditMenu.h"

#include "VelmCompGlobalCfg.h"
#include "vDialogsEx.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// EditMenuSaveFile, EditMenuOpenFile and EditMenuFontDialog are checked through the dialog classes
// they create. The scripted answers check the options and return 1 to accept or 2 to cancel, as
// the boolean results show. The configured init event is swapped for a counter and restored at the
// end. Each file dialog calls it once, so the two dialogs give 2.
TEST(EditMenuDialogs, OpenSaveAndFontAreTheLibrarys) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  DialogRunner().BeginScript();
  int Initialised = 0;
  const TNotifyEvent Saved = VelmCompConfig().vDBToolCfg.FileDialog_InitDialogEvent;
  VelmCompConfig().vDBToolCfg.FileDialog_InitDialogEvent = [&](TObject*) { ++Initialised; };
  DialogRunner().Answer([&](TComponent* C) {
    auto* D = dynamic_cast<TvSaveDialog*>(C);
    EXPECT_NE(D, nullptr);
    if (!D) return 2;
    EXPECT_TRUE(D->Options().Contains(ofOverwritePrompt));
    EXPECT_TRUE(D->Options().Contains(ofNoChangeDir));
    D->SetFileName(Dir.filePath("new.txt"));
    return 1;
  });
  String Name;
  EXPECT_TRUE(EditMenuSaveFile(Name));
  EXPECT_EQ(Name, Dir.filePath("new.txt"));
  DialogRunner().Answer([&](TComponent* C) {
    auto* D = dynamic_cast<TvOpenDialog*>(C);
    EXPECT_NE(D, nullptr);
    if (D) { EXPECT_TRUE(D->Options().Contains(ofFileMustExist)); }
    return 2;
  });
  EXPECT_FALSE(EditMenuOpenFile(Name));
  EXPECT_EQ(Initialised, 2);
  TFont F;
  F.SetSize(9);
  DialogRunner().Answer([](TComponent* C) {
    // The dialog's own font is set to 30, but the cancel leaves the caller's font at 9.
    dynamic_cast<TFontDialog*>(C)->Font()->SetSize(30);
    return 2;
  });
  EXPECT_FALSE(EditMenuFontDialog(&F));
  EXPECT_EQ(F.Size(), 9);
  VelmCompConfig().vDBToolCfg.FileDialog_InitDialogEvent = Saved;
  EXPECT_EQ(DialogRunner().EndScript(), 0);
}

}  // namespace
