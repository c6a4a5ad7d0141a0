/*
 * Checks that components report through VelmCompConfig().Global_OnVelmCompGeneralEvent: each of
 * the three kinds sends 1101 when constructed, and the two taken through SetLoading and Loaded
 * then send 1102, in that order.
 */
#include "AppDirCfg.h"
#include "PropSaveFile.h"
#include "VelmCompGlobalCfg.h"
#include "vHTMLLabel.h"

#include <gtest/gtest.h>

namespace {

// Components that report themselves send 1101 when created and 1102 when
// loaded from their form.
TEST(GeneralEvent, ComponentsReportCreationAndLoading) {
  std::vector<std::pair<TObject*, int>> Heard;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    Heard.emplace_back(Sender, Id);
  };
  TComponent Owner(nullptr);
  auto* Label = new TvHTMLLabel(&Owner);
  auto* Store = new TPropSaveFile(&Owner);
  auto* Dirs = new TAppDirCfg(&Owner);
  // The store is disabled so that freeing it with Owner writes no store file.
  Store->SetDisableAll(true);
  for (TComponent* C : {static_cast<TComponent*>(Label), static_cast<TComponent*>(Dirs)}) {
    C->SetLoading();
    C->Loaded();
  }
  // The hook is cleared before Owner frees the components, so destruction events are not recorded
  // and no later code calls a lambda holding this test's locals.
  VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  const std::vector<std::pair<TObject*, int>> Want = {
      {Label, 1101}, {Store, 1101}, {Dirs, 1101}, {Label, 1102}, {Dirs, 1102}};
  EXPECT_EQ(Heard, Want);
}

}  // namespace
