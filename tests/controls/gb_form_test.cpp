// The controls in a form read from a form file by the form compiler.
#include "vImprovedComps_GroupBox.h"
#include "vImprovedComps_Small.h"

#include "ExtCtrls.h"
#include "Forms.h"

#include <gtest/gtest.h>

// TGbForm is built from the included form data. The pointers start null and are set by
// InitComponents in the constructor. gbTopDropFiles only counts calls in Drops.
class TGbForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TGbForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
  TvGroupBox* gbTop = nullptr;
  TvButton* btClose = nullptr;
  TvButton* btOne = nullptr;
  TvGroupBox* gbMsg = nullptr;
  TMemo* mRes = nullptr;
  TvGroupBox* gbGrid = nullptr;
  TvGroupBox* gbLeft = nullptr;
  TvGroupBox* gbRight = nullptr;
  TvImageListEx* ImgA = nullptr;
  TvImageListEx* ImgB = nullptr;
  TvStringsHolder* Holder = nullptr;
  int Drops = 0;
  void gbTopDropFiles(TObject* Sender, int X, int Y) { ++Drops; }
};

#include "TGBFORM_dfm.inc"

namespace {

class GbForm : public ::testing::Test {
protected:
  // The test clock is installed before the form is created and removed after it is freed, so
  // loading the form and freeing it both see it.
  void SetUp() override {
    InstallTestClock();
    Form = new TGbForm(nullptr);
  }
  void TearDown() override {
    Form->Free();
    RemoveTestClock();
  }
  TGbForm* Form = nullptr;
};

TEST_F(GbForm, BoxesLayOutTheirChildrenOnceLoaded) {
  // gbTop: 400 wide, 3D frame: the client area ends at 398.
  EXPECT_EQ(Form->btClose->Left(), 398 - 8 - 75);
  // The stored tab order puts btOne first, so it is 0.
  EXPECT_EQ(Form->btClose->TabOrder(), 1);
  EXPECT_EQ(Form->btOne->TabOrder(), 0);
  // gbGrid: two halves of 400 - 16 - 4.
  EXPECT_EQ(Form->gbLeft->BoundsRect(), TRect(8, 8, 198, 108));
  EXPECT_EQ(Form->gbRight->BoundsRect(), TRect(202, 8, 390, 108));
  EXPECT_TRUE(Form->gbTop->CaptionFont()->Style().Contains(fsBold));
  EXPECT_FALSE(Form->gbTop->CaptionParentFont());
  EXPECT_TRUE(Form->gbTop->EnableDropFile());
}

// The box is loaded collapsed at 19 pixels, its memo is hidden, and its bottom is still the form's
// 300. Restoring gives back the stored height of 88 and shows the memo.
TEST_F(GbForm, ABoxStoredCollapsedOpensCollapsed) {
  EXPECT_TRUE(Form->gbMsg->Minimized());
  EXPECT_EQ(Form->gbMsg->Height(), 19);
  EXPECT_FALSE(Form->mRes->Visible());
  EXPECT_EQ(Form->gbMsg->Top(), 300 - 19) << "still at the bottom";
  Form->gbMsg->SetMinimized(false);
  EXPECT_EQ(Form->gbMsg->Height(), 88);
  EXPECT_TRUE(Form->mRes->Visible());
}

TEST_F(GbForm, ButtonsImagesAndStringsAsStored) {
  // The disabled button uses ImgB. Enabling it switches Images to ImgA. ImageMarginLeft reads the
  // same 4 as ImageMargins.
  EXPECT_EQ(Form->btClose->Images(), Form->ImgB) << "stored disabled";
  EXPECT_EQ(Form->btClose->ImageMargins()->Left(), 4);
  EXPECT_EQ(Form->btClose->ImageMarginLeft(), 4);
  Form->btClose->SetEnabled(true);
  EXPECT_EQ(Form->btClose->Images(), Form->ImgA);
  EXPECT_FALSE(Form->ImgA->StoreToDFM());
  ASSERT_EQ(Form->Holder->Strings()->Count(), 2);
  EXPECT_EQ(Form->Holder->Strings()->Strings(1), "two");
}

}  // namespace
