/*
 * Checks that TPopupMenu and TMainMenu build Qt menus from a tree of TMenuItem, and that
 * triggering a Qt action comes back to the item's OnClick. Changes to items also reach a menu bar
 * made earlier. The fixture owns the popup and every item through one TComponent, and adds items
 * with Add, which turns a shortcut text into a shortcut. Other tests cover radio groups, shortcut
 * lookup through nested items, freeing items inside the tree, and the hotkey helpers.
 */
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct MenuFixture : ::testing::Test {
  TComponent Owner{nullptr};
  // Owned by Owner like every item, so once all items are freed Owner holds exactly one component.
  TPopupMenu* Popup = new TPopupMenu(&Owner);

  TMenuItem* Add(TMenuItem* Parent, const char* Caption, const char* Short = "") {
    auto* I = new TMenuItem(&Owner);
    I->SetCaption(QString::fromUtf8(Caption));
    I->SetShortCut(TextToShortCut(QString::fromLatin1(Short)));
    Parent->Add(I);
    return I;
  }
  static QAction* ActionNamed(QMenu* M, const QString& Text) {
    for (QAction* A : M->actions())
      if (A->text().section(u'\t', 0, 0) == Text) return A;
    return nullptr;
  }
};

TEST_F(MenuFixture, PopupBuildsQtMenuAndClicksReachItems) {
  TMenuItem* Cut = Add(Popup->Items(), "Cu&t", "Ctrl+X");
  // A caption of "-" becomes a separator.
  Add(Popup->Items(), "-");
  TMenuItem* Hidden = Add(Popup->Items(), "Hidden");
  Hidden->SetVisible(false);
  TMenuItem* Wrap = Add(Popup->Items(), "&Word wrap");
  Wrap->SetAutoCheck(true);

  TComponent Control(nullptr);
  Popup->SetPopupComponent(&Control);
  int Popups = 0, Cuts = 0;
  Popup->OnPopup = [&](TObject*) {
    ++Popups;
    // OnPopup runs before the Qt menu is built, so the enabled state set here is what Cut's action
    // shows.
    Cut->SetEnabled(Popup->PopupComponent() == &Control);
  };
  Cut->OnClick = [&](TObject* S) {
    EXPECT_EQ(S, Cut);
    ++Cuts;
  };
  Popup->Popup(10, 20);
  QMenu* M = Popup->PopupWidget();
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(Popups, 1);
  // Four items, the hidden one left out: Cut, the separator, and Word wrap.
  ASSERT_EQ(M->actions().size(), 3) << "the hidden item is left out";
  EXPECT_TRUE(M->actions()[1]->isSeparator());
  QAction* CutAction = M->actions()[0];
  EXPECT_EQ(CutAction->text(), "Cu&t\tCtrl+X");
  EXPECT_TRUE(CutAction->isEnabled());

  CutAction->trigger();
  EXPECT_EQ(Cuts, 1);
  // With AutoCheck, triggering the action flips Checked.
  ActionNamed(M, "&Word wrap")->trigger();
  EXPECT_TRUE(Wrap->Checked());
  Popup->CloseMenu();
}

TEST_F(MenuFixture, PopupComponentIsClearedWhenItGoes) {
  auto* Control = new TComponent(nullptr);
  Popup->SetPopupComponent(Control);
  Control->Free();
  // Freeing the popup component clears the menu's reference to it.
  EXPECT_EQ(Popup->PopupComponent(), nullptr);
}

TEST_F(MenuFixture, RadioItemsOfAGroupExcludeEachOther) {
  TMenuItem* A = Add(Popup->Items(), "A");
  TMenuItem* B = Add(Popup->Items(), "B");
  TMenuItem* Other = Add(Popup->Items(), "Other group");
  for (TMenuItem* I : {A, B, Other}) I->SetRadioItem(true);
  A->SetGroupIndex(1);
  B->SetGroupIndex(1);
  Other->SetGroupIndex(2);
  A->SetChecked(true);
  Other->SetChecked(true);
  // Checking B unchecks A, which shares group 1. Other, in group 2, stays checked.
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(Other->Checked());
}

TEST_F(MenuFixture, SubMenuOpeningClicksParentFirst) {
  TMenuItem* File = Add(Popup->Items(), "&File");
  TMenuItem* Recent = Add(File, "Recent");
  File->OnClick = [&](TObject*) { Recent->SetCaption("Recent (3)"); };
  Popup->Popup(0, 0);
  QMenu* Sub = Popup->PopupWidget()->actions()[0]->menu();
  ASSERT_NE(Sub, nullptr);
  // Emitting aboutToShow opens the submenu as Qt would. The parent's OnClick runs first, so the
  // submenu shows the caption it changed.
  Q_EMIT Sub->aboutToShow();
  ASSERT_EQ(Sub->actions().size(), 1);
  EXPECT_EQ(Sub->actions()[0]->text(), "Recent (3)");
  Popup->CloseMenu();
}

TEST_F(MenuFixture, ShortCutFindsNestedEnabledItem) {
  TMenuItem* Edit = Add(Popup->Items(), "Edit");
  TMenuItem* Find = Add(Edit, "Find", "Ctrl+F");
  int Finds = 0;
  Find->OnClick = [&](TObject*) { ++Finds; };
  // IsShortCut searches nested items, runs the matching item's OnClick and returns true.
  EXPECT_TRUE(Popup->IsShortCut(TextToShortCut("Ctrl+F")));
  EXPECT_EQ(Finds, 1);
  Edit->SetEnabled(false);
  EXPECT_FALSE(Popup->IsShortCut(TextToShortCut("Ctrl+F"))) << "a disabled parent blocks its items";
  EXPECT_FALSE(Popup->IsShortCut(TextToShortCut("Ctrl+G")));
}

TEST_F(MenuFixture, FreeingItemsKeepsTreeConsistent) {
  TMenuItem* File = Add(Popup->Items(), "File");
  TMenuItem* Open = Add(File, "Open");
  Add(File, "Close");
  // Freeing an item removes it from its parent's list.
  Open->Free();
  ASSERT_EQ(File->Count(), 1);
  EXPECT_EQ(File->Items(0)->Caption(), "Close");
  // Find matches a caption in any letter case.
  EXPECT_EQ(File->Find("close"), File->Items(0));
  File->Free();  // frees "Close" with it
  EXPECT_EQ(Popup->Items()->Count(), 0);
  EXPECT_EQ(Owner.ComponentCount(), 1) << "only the popup menu is left";
  // Adding a menu's root item to itself throws EMenuError.
  EXPECT_THROW(Popup->Items()->Add(Popup->Items()), EMenuError);
}

TEST_F(MenuFixture, MainMenuBarFollowsItems) {
  auto* Main = new TMainMenu(&Owner);
  QWidget Window;
  // The bar exists before any item is added, yet it shows them, because it follows the item tree.
  QMenuBar* Bar = Main->CreateMenuBar(&Window);
  TMenuItem* File = Add(Main->Items(), "&File");
  Add(File, "&Open", "Ctrl+O");
  Add(Main->Items(), "&Help");
  ASSERT_EQ(Bar->actions().size(), 2);
  EXPECT_EQ(Bar->actions()[0]->text(), "&File");
  File->SetCaption("&Project");
  EXPECT_EQ(Bar->actions()[0]->text(), "&Project");
  File->SetVisible(false);
  // Hiding an item removes its action from the bar.
  EXPECT_EQ(Bar->actions().size(), 1);
}

TEST(CtlMenus, HotkeyHelpers) {
  EXPECT_EQ(StripHotkey("&File"), "File");
  // "&&" is a literal ampersand: StripHotkey turns it into "&" and GetHotkey finds no hotkey in
  // it. The hotkey letter comes back in upper case.
  EXPECT_EQ(StripHotkey("Save && close"), "Save & close");
  EXPECT_EQ(GetHotkey("Sa&ve"), QChar(u'V'));
  EXPECT_EQ(GetHotkey("A && B"), QChar());
}

}  // namespace
