// List boxes that keep their item height at any scale; check list toggling by
// a click or double click on the item, driven by synthesized mouse input.
#include "controls_fixture.h"
#include "vImprovedComps_Lists.h"

#include <QListWidget>

namespace {

// The check size is static and set by scaling any check list, so it is reset to 0 after each test.
struct ListBoxes : ControlsForm {
  void TearDown() override {
    TCheckListBox::SetCheckSize(0);
    ControlsForm::TearDown();
  }
  // Three items are added. OnClickCheck and OnClick are counted into the fixture's counters.
  TvCheckListBox* NewCheckList() {
    auto* CL = Add<TvCheckListBox>(F, 10, 10, 200, 150);
    for (const char* S : {"alpha", "beta", "gamma"}) CL->Items()->Add(S);
    CL->OnClickCheck = [this](TObject*) { ++ClickChecks; };
    CL->OnClick = [this](TObject*) { ++Clicks; };
    return CL;
  }
  // A point of item Index on its check box (OnBox) or on its text.
  static QPoint ItemPoint(TvCheckListBox* CL, int Index, bool OnBox) {
    // The point is taken on the item's middle row. A text point lies 20 pixels inside the right
    // edge; a box point is found by scanning the first 40 pixels with CheckBoxAt and then moving 3
    // pixels in.
    const TRect R = CL->ItemRect(Index);
    const int Y = (R.Top + R.Bottom) / 2;
    if (!OnBox) return QPoint(R.Right - 20, Y);
    for (int X = R.Left; X < R.Left + 40; ++X)
      if (CL->CheckBoxAt(X, Y)) return QPoint(X + 3, Y);
    ADD_FAILURE() << "no check box found on item " << Index;
    return QPoint(R.Left + 5, Y);
  }
  static void Click(TvCheckListBox* CL, QPoint P) {
    QTest::mouseClick(CL->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, P);
  }
  int ClickChecks = 0;
  int Clicks = 0;
};

TEST_F(ListBoxes, ItemHeightFollowsTheScale) {
  auto* L = Add<TvListBox>(F, 0, 0, 100, 100);
  auto* CL = Add<TvCheckListBox>(F, 0, 0, 100, 100);
  auto* CB = Add<TvColorBox>(F, 0, 0, 100, 24);
  // Scaling by 3/2 turns the base height into 24, so the base is 24 / 1.5 = 16. Scaling again
  // gives a ratio of 2.25 and a height of 16 × 2.25 = 36.
  L->ChangeScale(3, 2);
  CL->ChangeScale(3, 2);
  CB->ChangeScale(3, 2);
  EXPECT_EQ(L->Style(), lbOwnerDrawFixed) << "a standard list becomes owner-drawn to keep its height";
  EXPECT_FALSE(bool(L->OnDrawItem));
  EXPECT_EQ(L->ItemHeight(), 24);
  EXPECT_EQ(CL->ItemHeight(), 24);
  EXPECT_EQ(CB->ItemHeight(), 24);
  // The check size follows the latest check list: round(36 × 0.8) = round(28.8) = 29 after the
  // second scaling.
  EXPECT_EQ(TCheckListBox::CheckSize(), 19) << "round(24 x 0.8)";

  L->ChangeScale(3, 2);
  CL->ChangeScale(3, 2);
  EXPECT_DOUBLE_EQ(L->ScaleRatio(), 2.25);
  EXPECT_EQ(L->ItemHeight(), 36);
  EXPECT_EQ(CL->ItemHeight(), 36);
  EXPECT_EQ(TCheckListBox::CheckSize(), 29);
  // A list that is owner-drawn already keeps its style.
  auto* V = Add<TvListBox>(F, 0, 0, 100, 100);
  V->SetStyle(lbOwnerDrawVariable);
  // Scaling by 2/1 gives 16 × 2 = 32 while keeping the variable owner-drawn style.
  V->ChangeScale(2, 1);
  EXPECT_EQ(V->Style(), lbOwnerDrawVariable);
  EXPECT_EQ(V->ItemHeight(), 32);
}

TEST_F(ListBoxes, SelectionQueries) {
  auto* L = Add<TvListBox>(F, 0, 0, 100, 100);
  // An empty list yields an empty string and no checked selection.
  EXPECT_EQ(L->SelectedItemText(), String());
  auto* CL = NewCheckList();
  EXPECT_EQ(CL->SelectedItemText(), String());
  EXPECT_FALSE(CL->SelectedItemChecked());
  CL->SetChecked(0, true);
  CL->SetChecked(2, true);
  EXPECT_EQ(CL->CheckedCount(), 2);
  CL->SetItemIndex(2);
  EXPECT_EQ(CL->SelectedItemText(), "gamma");
  EXPECT_TRUE(CL->SelectedItemChecked());
  // Indexes outside 0..2 and disabled items cannot be toggled.
  EXPECT_FALSE(CL->CanToggleItem(-1));
  EXPECT_FALSE(CL->CanToggleItem(3));
  CL->SetItemEnabled(1, false);
  EXPECT_FALSE(CL->CanToggleItem(1));
  EXPECT_TRUE(CL->CanToggleItem(0));
}

// A click on the item toggles it once, on the box as on the text, standard or
// scaled (owner-drawn) alike; the check-box-only mode toggles on the box only.
TEST_F(ListBoxes, ItemClickTogglesOnce) {
  struct Case {
    const char* Name;
    TCheckboxUpdateMode Mode;
    bool Scaled;
    bool OnBox;
    bool WantChecked;
  };
  // Only a plain click in item-click mode, or a click on the box in box mode, toggles. A single
  // click in double-click mode never does.
  const Case Cases[] = {
      {"item click on the text", chmItemClick, false, false, true},
      {"item click on the box", chmItemClick, false, true, true},
      {"scaled, on the text", chmItemClick, true, false, true},
      {"scaled, on the box", chmItemClick, true, true, true},
      {"box mode, on the text", chmCheckboxClick, false, false, false},
      {"box mode, on the box", chmCheckboxClick, false, true, true},
      {"double-click mode, one click on the text", chmItemDblClick, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* CL = NewCheckList();
    CL->SetCheckboxUpdateMode(C.Mode);
    if (C.Scaled) CL->ChangeScale(3, 2);
    // The form is shown so that the synthesized clicks reach a laid-out viewport.
    F->Show();
    ClickChecks = 0;
    Click(CL, ItemPoint(CL, 1, C.OnBox));
    EXPECT_EQ(CL->Checked(1), C.WantChecked);
    EXPECT_EQ(ClickChecks, C.WantChecked ? 1 : 0);
    EXPECT_EQ(CL->CheckedCount(), C.WantChecked ? 1 : 0);
    // A second click turns it back.
    if (C.WantChecked) {
      Click(CL, ItemPoint(CL, 1, C.OnBox));
      EXPECT_FALSE(CL->Checked(1));
    }
    // The list is freed and the static check size reset on each pass, because a scaled case
    // changes it for every later list.
    CL->Free();
    TCheckListBox::SetCheckSize(0);
  }
}

TEST_F(ListBoxes, DisabledItemAndModifiedClickDoNotToggle) {
  auto* CL = NewCheckList();
  CL->SetCheckboxUpdateMode(chmItemClick);
  CL->SetItemEnabled(0, false);
  F->Show();
  // A disabled item ignores clicks on both its text and its box.
  Click(CL, ItemPoint(CL, 0, false));
  Click(CL, ItemPoint(CL, 0, true));
  EXPECT_FALSE(CL->Checked(0));
  QTest::mouseClick(CL->ListWidget()->viewport(), Qt::LeftButton, Qt::ControlModifier, ItemPoint(CL, 2, false));
  EXPECT_FALSE(CL->Checked(2)) << "a click with a modifier key only selects";
  EXPECT_EQ(ClickChecks, 0);
}

TEST_F(ListBoxes, DoubleClickTogglesTheSelectedItem) {
  auto* CL = NewCheckList();
  CL->SetCheckboxUpdateMode(chmItemDblClick);
  int DblClicks = 0;
  CL->OnDblClick = [&](TObject*) { ++DblClicks; };
  F->Show();
  const QPoint P = ItemPoint(CL, 2, false);
  // The first single click only selects item 2, since this mode toggles on a double click. Clicks
  // is reset afterwards so that only the double click's notifications count.
  QTest::mouseClick(CL->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, P);
  Clicks = 0;
  QTest::mouseDClick(CL->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, P);
  EXPECT_TRUE(CL->Checked(2));
  EXPECT_EQ(DblClicks, 1);
  EXPECT_EQ(ClickChecks, 1);
  EXPECT_GE(Clicks, 1) << "the toggle is followed by the click notification";
  CL->SetItemEnabled(2, false);
  QTest::mouseDClick(CL->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, P);
  // The item stays checked after the double click on it once it is disabled.
  EXPECT_TRUE(CL->Checked(2)) << "a disabled item does not toggle";
}

}  // namespace
