/*
 * Tests turning shortcuts into text and back, mapping Qt keys to virtual keys, and how actions
 * drive the controls linked to them. ActionFixture gives each action test one owner that holds the
 * list and every action, so all of them go when the fixture goes. The action tests link menu items
 * or a button to an action, then change the action's handlers or properties and check what the
 * client shows or runs. They also cover which shortcuts an action list takes, which handler runs
 * first, and how checked actions in one group affect each other.
 */
#include "ActnList.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <gtest/gtest.h>

namespace {

struct TShortCutCase {
  TShortCut Value;
  const char* Text;
};

// Each pair must convert both ways. The text puts Shift before Ctrl before Alt, whatever order the
// set was written in: ssCtrl, ssShift and ssShift, ssCtrl both give "Shift+Ctrl+…".
TEST(CtlShortCut, TextRoundTrip) {
  const TShortCutCase Cases[] = {
      {ShortCut('A', {ssCtrl}), "Ctrl+A"},
      {ShortCut('R', {ssCtrl, ssShift}), "Shift+Ctrl+R"},
      {ShortCut('T', {ssShift, ssCtrl}), "Shift+Ctrl+T"},
      {ShortCut('R', {ssCtrl, ssAlt}), "Ctrl+Alt+R"},
      {ShortCut(VK_DELETE, {ssCtrl}), "Ctrl+Del"},
      {ShortCut(VK_F2, {}), "F2"},
      {ShortCut(VK_F12, {ssAlt}), "Alt+F12"},
      {ShortCut(VK_RETURN, {}), "Enter"},
      {ShortCut(VK_ESCAPE, {}), "Esc"},
      {ShortCut(VK_INSERT, {ssShift}), "Shift+Ins"},
      {ShortCut(VK_NEXT, {}), "PgDn"},
      {ShortCut('5', {ssCtrl}), "Ctrl+5"},
      {ShortCut(VK_NUMPAD3, {}), "Num 3"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ShortCutToText(C.Value), QString::fromLatin1(C.Text));
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(C.Text)), C.Value);
  }
}

// Reading accepts a modifier order other than the one written, lower case names and spaces around
// the text.
TEST(CtlShortCut, ReadsModifiersInAnyOrderAndCase) {
  EXPECT_EQ(TextToShortCut("Ctrl+Shift+R"), ShortCut('R', {ssShift, ssCtrl}));
  EXPECT_EQ(TextToShortCut("ctrl+alt+t"), ShortCut('T', {ssCtrl, ssAlt}));
  EXPECT_EQ(TextToShortCut(" F5 "), ShortCut(VK_F5, {}));
}

TEST(CtlShortCut, UnknownTextGivesNone) {
  // An empty text, a lone or dangling modifier, an unknown modifier name, an unknown key name and
  // a key beyond F24 all read as scNone; scNone itself writes as an empty string.
  for (const char* T : {"", "Ctrl+", "Hyper+A", "Ctrl+Banana", "F25", "Shift"}) {
    SCOPED_TRACE(T);
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(T)), scNone);
  }
  EXPECT_EQ(ShortCutToText(scNone), QString());
}

TEST(CtlShortCut, QtKeysMapToVirtualKeys) {
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_F2), VK_F2);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Delete), VK_DELETE);
  // The keypad modifier turns the digit key into its numpad key; a letter key maps to its upper
  // case character code.
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_5, Qt::KeypadModifier), VK_NUMPAD5);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Q), Word('Q'));
  EXPECT_EQ(ShortCutToKeySequence(TextToShortCut("Ctrl+S")), QKeySequence(QStringLiteral("Ctrl+S")));
}

// An action list with actions owned by a form-like owner.
struct ActionFixture : ::testing::Test {
  // Members start in declaration order, and that order matters: Owner before List, and List before
  // Save, because MakeAction puts the new action into List.
  TComponent Owner{nullptr};
  TActionList* List = new TActionList(&Owner);
  TAction* Save = MakeAction("Save", "Ctrl+S");

  // The action is owned by Owner, not by List. An empty Short gives scNone, as the unknown text
  // test shows.
  TAction* MakeAction(const char* Caption, const char* Short) {
    auto* A = new TAction(&Owner);
    A->SetActionList(List);
    A->SetCaption(QString::fromLatin1(Caption));
    A->SetShortCut(TextToShortCut(QString::fromLatin1(Short)));
    return A;
  }
};

TEST_F(ActionFixture, LinkedMenuItemFollowsAction) {
  auto* Menu = new TPopupMenu(&Owner);
  auto* Item = new TMenuItem(&Owner);
  Menu->Items()->Add(Item);
  Item->SetAction(Save);
  EXPECT_EQ(Item->Caption(), "Save");
  EXPECT_EQ(Item->ShortCut(), TextToShortCut("Ctrl+S"));
  EXPECT_TRUE(Item->Enabled());

  // The update handler decides; the item follows.
  bool CanSave = false;
  // The list's UpdateActions runs this handler, and so does the static UpdateAllActionLists, which
  // reaches this list too. The linked item's Enabled follows the result each time.
  Save->OnUpdate = [&](TObject* S) { static_cast<TAction*>(S)->SetEnabled(CanSave); };
  List->UpdateActions();
  EXPECT_FALSE(Item->Enabled());
  CanSave = true;
  TCustomActionList::UpdateAllActionLists();
  EXPECT_TRUE(Item->Enabled());

  Save->SetCaption("Save all");
  Save->SetVisible(false);
  EXPECT_EQ(Item->Caption(), "Save all");
  EXPECT_FALSE(Item->Visible());
}

TEST_F(ActionFixture, ClickOnItemRunsActionWithItemAsComponent) {
  auto* Item = new TMenuItem(&Owner);
  Item->SetAction(Save);
  TComponent* Seen = nullptr;
  int Runs = 0;
  // ActionComponent is read inside the handler, where it must be the clicked item. After the click
  // it is back to nullptr.
  Save->OnExecute = [&](TObject* S) {
    ++Runs;
    Seen = static_cast<TAction*>(S)->ActionComponent();
  };
  Item->Click();
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Seen, Item);
  EXPECT_EQ(Save->ActionComponent(), nullptr);

  Save->SetEnabled(false);
  Item->Click();
  EXPECT_EQ(Runs, 1) << "a disabled action's item does nothing";
}

TEST_F(ActionFixture, FreedActionUnlinksItsClients) {
  auto* Item = new TMenuItem(&Owner);
  Item->SetAction(Save);
  // Freeing the action clears the item's link and takes the action out of its list. Save is set to
  // nullptr so nothing later in the test uses the freed action.
  Save->Free();
  Save = nullptr;
  EXPECT_EQ(Item->Action(), nullptr);
  Item->Click();  // no crash, no action
  EXPECT_EQ(List->ActionCount(), 0);
}

TEST_F(ActionFixture, ShortCutsRunEnabledActionsOnly) {
  TAction* Find = MakeAction("Find", "Ctrl+F");
  // Secondary shortcuts are added as text. Text that does not read as a shortcut throws
  // EConvertError, as the last check shows.
  Find->SecondaryShortCuts()->Add("F3");
  int Saves = 0, Finds = 0;
  Save->OnExecute = [&](TObject*) { ++Saves; };
  Find->OnExecute = [&](TObject*) { ++Finds; };

  // IsShortCut also runs the matching action: after the Ctrl+S and F3 checks each handler has run
  // once. Once Save's update handler disables it, Ctrl+S is refused and Saves stays at 1.
  EXPECT_TRUE(List->IsShortCut(TextToShortCut("Ctrl+S")));
  EXPECT_TRUE(List->IsShortCut(TextToShortCut("F3")));
  EXPECT_FALSE(List->IsShortCut(TextToShortCut("Ctrl+Q")));
  Save->OnUpdate = [](TObject* S) { static_cast<TAction*>(S)->SetEnabled(false); };
  EXPECT_FALSE(List->IsShortCut(TextToShortCut("Ctrl+S")));
  EXPECT_EQ(Saves, 1);
  EXPECT_EQ(Finds, 1);
  EXPECT_THROW(Find->SecondaryShortCuts()->Add("Ctrl+Nothing"), EConvertError);
}

TEST_F(ActionFixture, ListHandlersComeFirst) {
  std::vector<String> Calls;
  // The first call sets Handled, so the first Execute stops at the list. The second call leaves
  // Handled false, so the action's own handler runs after the list's.
  List->OnExecute = [&](TBasicAction* A, bool& Handled) {
    Calls.push_back("list " + static_cast<TAction*>(A)->Caption());
    Handled = Calls.size() == 1;
  };
  Save->OnExecute = [&](TObject*) { Calls.push_back("action"); };
  Save->Execute();
  Save->Execute();
  EXPECT_EQ(Calls, (std::vector<String>{"list Save", "list Save", "action"}));
}

TEST_F(ActionFixture, AutoCheckAndGroups) {
  TAction* Left = MakeAction("Left", "");
  TAction* Right = MakeAction("Right", "");
  // With the same group index and AutoCheck, executing an action checks it and unchecks the other
  // one in group 3.
  for (TAction* A : {Left, Right}) {
    A->SetGroupIndex(3);
    A->SetAutoCheck(true);
  }
  Left->Execute();
  EXPECT_TRUE(Left->Checked());
  Right->Execute();
  EXPECT_TRUE(Right->Checked());
  EXPECT_FALSE(Left->Checked()) << "one checked action per group";
}

}  // namespace

// While the button is being read, it keeps its own non-empty caption and hint. An empty text, or a
// caption equal to its own name "btSave", takes the action's text instead. Linked outside reading,
// the action's texts replace its own.
TEST_F(ActionFixture, AButtonLinkedWhileItsFormIsReadKeepsItsOwnCaptionAndHint) {
  Save->SetHint(QStringLiteral("Save the file"));
  const struct {
    const char* Name;
    bool Loading;
    const char* Caption;
    const char* Hint;
    const char* WantCaption;
    const char* WantHint;
  } Cases[] = {
      {"own texts while read", true, "Save to dictionary", "Own hint", "Save to dictionary", "Own hint"},
      {"no texts while read", true, "", "", "Save", "Save the file"},
      {"its name as caption while read", true, "btSave", "", "Save", "Save the file"},
      {"linked later", false, "Save to dictionary", "Own hint", "Save", "Save the file"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* B = new TButton(&Owner);
    B->SetName(QStringLiteral("btSave"));
    // SetLoading marks the button as being read. Loaded ends that state, and only after it does
    // the action's caption change reach the button.
    if (C.Loading) B->SetLoading();
    B->SetCaption(QString::fromUtf8(C.Caption));
    B->SetHint(QString::fromUtf8(C.Hint));
    B->SetAction(Save);
    EXPECT_EQ(B->Caption(), QString::fromUtf8(C.WantCaption));
    EXPECT_EQ(B->Hint(), QString::fromUtf8(C.WantHint));
    // Once read, the action's changes reach it.
    if (C.Loading) B->Loaded();
    Save->SetCaption(QStringLiteral("Store"));
    EXPECT_EQ(B->Caption(), QStringLiteral("Store"));
    // The caption goes back to "Save" because the next case expects the action's caption to be
    // "Save".
    Save->SetCaption(QStringLiteral("Save"));
    B->Free();
  }
}
