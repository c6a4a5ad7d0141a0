// Standard controls on a shown form, driven by synthesized input.
#include "ActnList.h"
#include "CheckLst.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Grids.h"
#include "ImgList.h"
#include "Menus.h"
#include "ScrollBox.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "../ShownForm.h"

namespace {

// Every test here gets the 400 by 300 form F from ShownFormTest, and places controls on it with
// Add<T>, giving a parent and four numbers for position and size as the calls below use them.
struct FormFixture : ShownFormTest {
  FormFixture() : ShownFormTest(400, 300) {}
};

TEST_F(FormFixture, EditsFollowTabOrderAndKeysReachTheFormFirst) {
  auto* First = Add<TEdit>(F, 10, 10, 100, 23);
  auto* Second = Add<TEdit>(F, 10, 40, 100, 23);
  auto* Third = Add<TEdit>(F, 10, 70, 100, 23);
  // The tab order is set out of creation order, so Tab must follow TabOrder, not the order Add
  // created the edits; Third, at TabOrder 0, gets the focus on Show.
  Third->SetTabOrder(0);
  First->SetTabOrder(1);
  Second->SetTabOrder(2);
  F->Show();
  EXPECT_EQ(F->ActiveControl(), Third);
  QTest::keyClick(Third->Widget(), Qt::Key_Tab);
  EXPECT_EQ(F->ActiveControl(), First);
  QTest::keyClick(First->Widget(), Qt::Key_Tab);
  EXPECT_EQ(F->ActiveControl(), Second);
  // Shift+Tab walks the same order backwards, from Second back to First.
  QTest::keyClick(Second->Widget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(F->ActiveControl(), First);

  // With KeyPreview the form sees each key before the edit and may change it.
  std::vector<String> Changes;
  First->OnChange = [&](TObject* S) { Changes.push_back(static_cast<TEdit*>(S)->Text()); };
  F->SetKeyPreview(true);
  // The handler changes the character in place: x becomes a null char, which the edit then drops,
  // and each other letter is upper-cased, so typing "axb" yields "AB".
  F->OnKeyPress = [](TObject*, QChar& Ch) {
    if (Ch == u'x') Ch = QChar();  // swallowed
    Ch = Ch.toUpper();
  };
  QTest::keyClicks(First->Widget(), "axb");
  EXPECT_EQ(First->Text(), "AB");
  // OnChange fires once per accepted character and not for the swallowed x, hence two entries.
  EXPECT_EQ(Changes, (std::vector<String>{"A", "AB"}));
  EXPECT_TRUE(First->Modified());

  First->SetText("set in code");
  EXPECT_EQ(Changes.back(), "set in code") << "setting the text fires OnChange";
  // In "set in code" the word "in" sits at offsets 4 and 5, so start 4 with length 2 selects it.
  First->SetSelStart(4);
  First->SetSelLength(2);
  EXPECT_EQ(First->SelText(), "in");
  // MaxLength caps typed input: of the six letters only three reach the text, still upper-cased by
  // the form's OnKeyPress.
  First->SetMaxLength(3);
  First->SetText("");
  QTest::keyClicks(First->Widget(), "abcdef");
  EXPECT_EQ(First->Text(), "ABC");
}

TEST_F(FormFixture, ActionEnablesItsButtonAndMenuItem) {
  auto* List = new TActionList(F);
  auto* Save = new TAction(F);
  Save->SetActionList(List);
  Save->SetCaption("&Save");
  bool CanSave = false;
  int Saves = 0;
  // OnUpdate runs on each UpdateActions call and copies CanSave into the action's Enabled, which
  // the linked button and menu item then follow.
  Save->OnUpdate = [&](TObject*) { Save->SetEnabled(CanSave); };
  Save->OnExecute = [&](TObject*) { ++Saves; };

  auto* Button = Add<TButton>(F, 10, 10, 75, 25);
  Button->SetAction(Save);
  auto* Menu = new TMainMenu(F);
  auto* Item = new TMenuItem(F);
  Menu->Items()->Add(Item);
  Item->SetAction(Save);
  F->Show();

  // Calling UpdateActions runs OnUpdate at once; while CanSave is false both clients stay
  // disabled, down to the button's Qt widget, and the caption comes from the action unchanged,
  // ampersand included.
  List->UpdateActions();
  EXPECT_FALSE(Button->Enabled());
  EXPECT_FALSE(Button->Widget()->isEnabled());
  EXPECT_FALSE(Item->Enabled());
  EXPECT_EQ(Button->Caption(), "&Save");

  CanSave = true;
  List->UpdateActions();
  EXPECT_TRUE(Button->Widget()->isEnabled());
  EXPECT_TRUE(Item->Enabled());
  // A mouse click on the button and Item->Click both reach the action's OnExecute, so Saves counts
  // both.
  QTest::mouseClick(Button->Widget(), Qt::LeftButton);
  Item->Click();
  EXPECT_EQ(Saves, 2);
  QTest::keyClick(Button->Widget(), Qt::Key_Space);
  EXPECT_EQ(Saves, 3) << "the space key presses a focused button";
}

// Enter presses the focused button, else the Default button while the focus is
// on no button; Esc presses the Cancel button. The form runs modally through the
// dialog runner, and the keys go to the focused control as a person types them.
TEST_F(FormFixture, ReturnPressesTheActiveButtonAndEscapeTheCancelButton) {
  auto* Edit = Add<TEdit>(F, 10, 10, 100, 23);
  auto* Memo = Add<TMemo>(F, 10, 40, 100, 40);
  auto* Yes = Add<TButton>(F, 10, 90, 75, 25);
  auto* No = Add<TButton>(F, 90, 90, 75, 25);
  auto* Cancel = Add<TButton>(F, 170, 90, 75, 25);
  Yes->SetModalResult(mrYes);
  No->SetModalResult(mrNo);
  Cancel->SetModalResult(mrCancel);
  Cancel->SetCancel(true);
  // Each case gives the control that gets the focus, whether Yes is the Default button, whether
  // Cancel is enabled, the keys typed, and the modal result expected once they are handled.
  struct TCase {
    const char* Name;
    TWinControl* Focus;
    bool YesIsDefault;
    bool CancelEnabled;
    QList<Qt::Key> Keys;
    TModalResult Want;  // mrNone: the form stays open
  };
  const TCase Cases[] = {
      {"return in an edit presses the default button", Edit, true, true, {Qt::Key_Return}, mrYes},
      {"return in an edit without a default button", Edit, false, true, {Qt::Key_Return}, mrNone},
      {"a multi-line memo keeps return", Memo, true, true, {Qt::Key_Return}, mrNone},
      {"return presses the focused button", No, true, true, {Qt::Key_Return}, mrNo},
      {"without a default button as well", Yes, false, true, {Qt::Key_Return}, mrYes},
      {"tab to the next button, then return", Yes, false, true, {Qt::Key_Tab, Qt::Key_Return}, mrNo},
      {"escape presses the cancel button", No, true, true, {Qt::Key_Escape}, mrCancel},
      {"escape in an edit", Edit, true, true, {Qt::Key_Escape}, mrCancel},
      {"a disabled cancel button is not pressed", Edit, true, false, {Qt::Key_Escape}, mrNone},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The same buttons serve all cases, so Yes's Default flag and Cancel's Enabled flag are set
    // again for every case.
    Yes->SetDefault(C.YesIsDefault);
    Cancel->SetEnabled(C.CancelEnabled);
    // Got starts as mrAbort, which no case expects, so a callback that never runs makes the check
    // fail.
    TModalResult Got = mrAbort;
    // The callback runs while ShowModal is in progress; it returns mrIgnore, so the case checks
    // the ModalResult recorded after the keys, not the runner's answer.
    DialogRunner().Answer([&](TComponent*) -> int {
      C.Focus->SetFocus();
      // The active control is fetched anew for each key, so after Tab from Yes the Return lands on
      // No.
      for (Qt::Key K : C.Keys) QTest::keyClick(F->ActiveControl()->Widget(), K);
      Got = F->ModalResult();
      return mrIgnore;
    });
    F->ShowModal();
    EXPECT_EQ(Got, C.Want);
  }
}

// The button that Enter presses is drawn as the default button, and the focus
// moved by the keyboard shows (the window's keyboard-focus state).
TEST_F(FormFixture, TheActiveButtonIsDrawnAsTheDefaultOne) {
  auto* Edit = Add<TEdit>(F, 10, 10, 100, 23);
  auto* Ok = Add<TButton>(F, 10, 40, 75, 25);
  auto* Other = Add<TButton>(F, 90, 40, 75, 25);
  Ok->SetDefault(true);
  F->Show();
  // Looks reports which of the two buttons Qt currently draws as the default one.
  auto Looks = [&] { return std::make_pair(Ok->Button()->isDefault(), Other->Button()->isDefault()); };
  Edit->SetFocus();
  EXPECT_EQ(Looks(), std::make_pair(true, false));
  // Focus set in code leaves the keyboard-focus-change attribute unset; only the Tab presses below
  // set it.
  EXPECT_FALSE(F->Widget()->testAttribute(Qt::WA_KeyboardFocusChange));
  QTest::keyClick(Edit->Widget(), Qt::Key_Tab);
  QTest::keyClick(Ok->Widget(), Qt::Key_Tab);
  EXPECT_EQ(F->ActiveControl(), Other);
  // With the focus on Other, Other is drawn as default and Ok is not; once the edit has the focus
  // again, the Default button Ok is drawn as default again.
  EXPECT_EQ(Looks(), std::make_pair(false, true));
  EXPECT_TRUE(F->Widget()->testAttribute(Qt::WA_KeyboardFocusChange));
  Edit->SetFocus();
  EXPECT_EQ(Looks(), std::make_pair(true, false));
}

TEST_F(FormFixture, PageChangeRefusedByOnChanging) {
  auto* PC = Add<TPageControl>(F, 0, 0, 300, 200);
  std::vector<TTabSheet*> Sheets;
  for (const char* Caption : {"General", "Locked", "Other"}) {
    auto* S = new TTabSheet(F);
    S->SetPageControl(PC);
    S->SetCaption(QString::fromLatin1(Caption));
    Sheets.push_back(S);
  }
  F->Show();
  ASSERT_EQ(PC->PageCount(), 3);
  EXPECT_EQ(PC->ActivePage(), Sheets[0]);
  EXPECT_TRUE(Sheets[0]->Visible());
  EXPECT_FALSE(Sheets[1]->Visible());

  std::vector<String> Log;
  // Allow is false on the first request and true from the second on, because Log then holds more
  // than one entry; so the first tab click is refused and the second accepted.
  PC->OnChanging = [&](TObject*, bool& Allow) {
    Log.push_back("changing from " + PC->ActivePage()->Caption());
    Allow = Log.size() > 1;
  };
  PC->OnChange = [&](TObject*) { Log.push_back("change to " + PC->ActivePage()->Caption()); };
  // ClickTab clicks the middle of the tab's rectangle; the bar's position is subtracted because
  // TabRect is given in the coordinates of the bar's parent, not the bar's own.
  auto ClickTab = [&](int Index) {
    TRect R = PC->TabRect(Index);
    ASSERT_FALSE(R.IsEmpty());
    QTabBar* Bar = PC->TabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2) - Bar->pos());
  };
  ClickTab(1);
  EXPECT_EQ(PC->ActivePage(), Sheets[0]) << "the refusal keeps the page";
  EXPECT_EQ(PC->TabIndex(), 0);
  ClickTab(1);
  EXPECT_EQ(PC->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Sheets[1]->Visible());
  EXPECT_FALSE(Sheets[0]->Visible());
  // The refused click logs only its changing line; the accepted one logs changing and then change,
  // with the new page already active.
  EXPECT_EQ(Log, (std::vector<String>{"changing from General", "changing from General", "change to Locked"}));

  // Setting the page in code asks nobody; a hidden tab leaves the tab indexes.
  Log.clear();
  PC->SetActivePage(Sheets[2]);
  EXPECT_TRUE(Log.empty());
  // Hiding Locked's tab takes it out of the tab indexes: the page keeps page index 1 but gets tab
  // index -1, while Other moves to tab 1 and ActivePageIndex stays 2.
  Sheets[1]->SetTabVisible(false);
  EXPECT_EQ(PC->TabCount(), 2);
  EXPECT_EQ(Sheets[2]->TabIndex(), 1);
  EXPECT_EQ(Sheets[1]->TabIndex(), -1);
  EXPECT_EQ(PC->PageOfTab(1), Sheets[2]);
  EXPECT_EQ(PC->ActivePageIndex(), 2);
  // Going forward from the last page wraps to the first; with the last argument false, the page
  // whose tab is hidden is returned as the next one.
  EXPECT_EQ(PC->FindNextPage(Sheets[2], true, true), Sheets[0]);
  EXPECT_EQ(PC->FindNextPage(Sheets[0], true, false), Sheets[1]);
  // Freeing the active page takes it out of the control, and one of the remaining pages must then
  // be active.
  Sheets[2]->Free();
  EXPECT_EQ(PC->PageCount(), 2);
  EXPECT_NE(PC->ActivePage(), nullptr) << "another page takes over";
}

TEST_F(FormFixture, OwnerDrawnTabsAreDrawnByTheControl) {
  auto* TC = Add<TTabControl>(F, 0, 0, 300, 100);
  TC->Tabs()->Add("One");
  TC->Tabs()->Add("Two");
  // OwnerDraw hands the painting of each tab to OnDrawTab, which gets the tab's index, its
  // rectangle and whether it is the active tab.
  TC->SetOwnerDraw(true);
  std::vector<std::pair<int, bool>> Drawn;
  TC->OnDrawTab = [&](TCustomTabControl* C, int Index, const TRect& R, bool Active) {
    Drawn.push_back({Index, Active});
    C->Canvas()->Brush()->SetColor(Index == 0 ? clRed : clBlue);
    C->Canvas()->FillRect(R);
  };
  F->Show();
  // grab paints the widget into an image, which runs OnDrawTab; the center of each tab must then
  // show the color its handler filled.
  QImage Img = TC->Widget()->grab().toImage();
  ASSERT_FALSE(Drawn.empty());
  TRect R0 = TC->TabRect(0), R1 = TC->TabRect(1);
  EXPECT_EQ(QColor(Img.pixel((R0.Left + R0.Right) / 2, (R0.Top + R0.Bottom) / 2)), QColor(Qt::red));
  EXPECT_EQ(QColor(Img.pixel((R1.Left + R1.Right) / 2, (R1.Top + R1.Bottom) / 2)), QColor(Qt::blue));
  EXPECT_NE(std::find(Drawn.begin(), Drawn.end(), std::make_pair(0, true)), Drawn.end());
  // IndexOfTabAt takes the same coordinates as TabRect, so the center of tab 1 maps back to index
  // 1.
  EXPECT_EQ(TC->IndexOfTabAt((R1.Left + R1.Right) / 2, (R1.Top + R1.Bottom) / 2), 1);
}

TEST_F(FormFixture, TabsOfAnAlignedTabControlSpanItsWidth) {
  auto* P = Add<TPanel>(F, 0, 0, 0, 0);
  auto* TC = new TTabControl(F);
  TC->SetParent(P);
  TC->SetAlign(alTop);
  TC->Tabs()->Add("One");
  TC->Tabs()->Add("Two");
  // The panel is resized only after the tab control is aligned, so the tab control's width can
  // come only from alTop, and the tab bar must stretch to that width.
  P->SetBounds(0, 0, 320, 100);  // sizes the tab control through its alignment only
  F->Show();
  EXPECT_GT(TC->Width(), 300);
  EXPECT_EQ(TC->TabBar()->width(), TC->Width());
  EXPECT_TRUE(TC->TabBar()->isVisible());
}

TEST_F(FormFixture, OwnerDrawnListItemsArePainted) {
  auto* LB = Add<TListBox>(F, 0, 0, 150, 120);
  // lbOwnerDrawFixed makes every item 20 pixels high and painted by OnDrawItem, whose State tells
  // whether the item is selected.
  LB->SetStyle(lbOwnerDrawFixed);
  LB->SetItemHeight(20);
  for (const char* S : {"red", "green", "blue"}) LB->Items()->Add(QString::fromLatin1(S));
  std::vector<std::pair<int, bool>> Calls;
  LB->OnDrawItem = [&](TWinControl* C, int Index, const TRect& R, TOwnerDrawState State) {
    Calls.push_back({Index, State.Contains(odSelected)});
    // The colors are looked up by item index, so the handler relies on exactly three items.
    static const TColor Colors[] = {clRed, clLime, clBlue};
    TCanvas* Canvas = static_cast<TListBox*>(C)->Canvas();
    Canvas->Brush()->SetColor(Colors[Index]);
    Canvas->FillRect(R);
  };
  LB->SetItemIndex(1);
  F->Show();
  QListWidget* W = LB->ListWidget();
  QImage Img = W->viewport()->grab().toImage();
  const QColor Expected[] = {Qt::red, Qt::green, Qt::blue};
  for (int I = 0; I < 3; ++I) {
    TRect R = LB->ItemRect(I);
    EXPECT_EQ(R.Height(), 20);
    // Pixels are read 30 pixels in from the item's left edge, at half its height, where the
    // handler's fill shows.
    EXPECT_EQ(QColor(Img.pixel(R.Left + 30, (R.Top + R.Bottom) / 2)), Expected[I]) << "item " << I;
  }
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), std::make_pair(1, true)), Calls.end());
  EXPECT_NE(std::find(Calls.begin(), Calls.end(), std::make_pair(0, false)), Calls.end());
  // With 20-pixel items, y 45 falls in the third item, which spans 40 to 59; y 115 lies past the
  // last item, which ends at 60, and ItemAtPos called with true returns -1 there.
  EXPECT_EQ(LB->ItemAtPos(TPoint(5, 45), true), 2);
  EXPECT_EQ(LB->ItemAtPos(TPoint(5, 115), true), -1);
}

TEST_F(FormFixture, ListBoxSelectionAndClicks) {
  auto* LB = Add<TListBox>(F, 0, 0, 150, 120);
  LB->Items()->Add("b");
  LB->Items()->Add("c");
  LB->Items()->Add("a");
  int Clicks = 0;
  LB->OnClick = [&](TObject*) { ++Clicks; };
  F->Show();
  LB->SetItemIndex(1);
  EXPECT_EQ(Clicks, 0) << "setting the index in code fires nothing";
  TRect R = LB->ItemRect(2);
  // A real click on the third item's row changes ItemIndex and fires OnClick once.
  QTest::mouseClick(LB->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, R.Top + 2));
  EXPECT_EQ(LB->ItemIndex(), 2);
  EXPECT_EQ(Clicks, 1);

  // Sorting reorders the existing items, and a later Add goes to its sorted place: "aa" lands
  // between "a" and "b", both in the string list and in the Qt list widget.
  LB->SetSorted(true);
  EXPECT_EQ(LB->Items()->ToStringList(), (QStringList{"a", "b", "c"}));
  LB->Items()->Add("aa");
  EXPECT_EQ(LB->Items()->Strings(1), "aa");
  EXPECT_EQ(LB->ListWidget()->item(1)->text(), "aa");

  LB->SetMultiSelect(true);
  LB->SetSelected(0, true);
  // The items are now a, aa, b and c; selecting 0 and 3 and deleting the selection leaves aa and
  // b.
  LB->SetSelected(3, true);
  EXPECT_EQ(LB->SelCount(), 2);
  LB->DeleteSelected();
  EXPECT_EQ(LB->Items()->ToStringList(), (QStringList{"aa", "b"}));
  // Asking for the selection of an index past the end throws EListError.
  EXPECT_THROW(LB->Selected(5), EListError);
}

TEST_F(FormFixture, CheckListBoxChecksByClickAndInCode) {
  auto* CL = Add<TCheckListBox>(F, 0, 0, 150, 120);
  CL->Items()->Add("one");
  CL->Items()->Add("two");
  int ClickChecks = 0;
  CL->OnClickCheck = [&](TObject*) { ++ClickChecks; };
  // SetChecked in code changes the check without firing OnClickCheck.
  CL->SetChecked(1, true);
  EXPECT_EQ(ClickChecks, 0);
  EXPECT_TRUE(CL->Checked(1));
  F->Show();
  // A user's toggle of the first item's box.
  CL->ListWidget()->item(0)->setCheckState(Qt::Checked);
  // Changing the Qt item's check state, as a user's toggle does, fires OnClickCheck once.
  EXPECT_EQ(ClickChecks, 1);
  EXPECT_TRUE(CL->Checked(0));
  CL->SetState(0, cbGrayed);
  EXPECT_EQ(CL->State(0), cbGrayed);
  CL->SetItemEnabled(1, false);
  // With the arguments given here, CheckAll unchecks the enabled item and passes over the disabled
  // one.
  CL->CheckAll(cbUnchecked, true, false);
  EXPECT_EQ(CL->State(0), cbUnchecked);
  EXPECT_TRUE(CL->Checked(1)) << "a disabled item keeps its check";
  // Inserting at 0 moves "two" to index 2 and its check moves with it, while the new item starts
  // unchecked.
  CL->Items()->Insert(0, "zero");
  EXPECT_FALSE(CL->Checked(0));
  EXPECT_TRUE(CL->Checked(2)) << "checks move with their items";
}

TEST_F(FormFixture, MemoCountsLineBreaksAsTwoCharacters) {
  auto* M = Add<TMemo>(F, 0, 0, 200, 120);
  M->Lines()->Add("first");
  M->Lines()->Add("second");
  // Text joins the lines with CRLF and ends with one after the last line.
  EXPECT_EQ(M->Text(), "first\r\nsecond\r\n");
  EXPECT_EQ(M->Lines()->Count(), 2);
  M->Lines()->Insert(1, "middle");
  M->Lines()->SetStrings(0, "1st");
  EXPECT_EQ(M->Lines()->ToStringList(), (QStringList{"1st", "middle", "second"}));
  // "1st\r\nmiddle\r\n": "middle" starts at 5.
  M->SetSelStart(5);
  M->SetSelLength(6);
  EXPECT_EQ(M->SelText(), "middle");
  EXPECT_EQ(M->SelStart(), 5);
  EXPECT_EQ(M->CaretPos(), TPoint(6, 1));
  M->SetSelStart(3);
  M->SetSelLength(10);
  // From offset 3, ten characters cover the break after "1st", the six letters of "middle" and its
  // break, so each break counts as two characters.
  EXPECT_EQ(M->SelText(), "\r\nmiddle\r\n");
  EXPECT_EQ(M->LineIndex(2), 13);
  EXPECT_EQ(M->LineFromChar(14), 2);
  M->Lines()->Delete(1);
  EXPECT_EQ(M->Text(), "1st\r\nsecond\r\n");
  // Text set without a closing break gives two lines and stays without a closing break after the
  // next Add.
  M->SetText("a\r\nb");
  EXPECT_EQ(M->Lines()->Count(), 2);
  M->Lines()->Add("c");
  EXPECT_EQ(M->Text(), "a\r\nb\r\nc");
  M->Lines()->Clear();
  EXPECT_EQ(M->Lines()->Count(), 0);
  // Deleting from an empty list throws EStringListError.
  EXPECT_THROW(M->Lines()->Delete(0), EStringListError);
}

TEST_F(FormFixture, ComboBoxEventsComeFromTheUserOnly) {
  auto* CB = Add<TComboBox>(F, 0, 0, 150, 23);
  CB->SetStyle(csDropDownList);
  for (const char* S : {"alpha", "beta", "gamma"}) CB->Items()->Add(QString::fromLatin1(S));
  std::vector<String> Log;
  CB->OnChange = [&](TObject*) { Log.push_back("change " + CB->Text()); };
  CB->OnSelect = [&](TObject*) { Log.push_back("select " + CB->Text()); };
  F->Show();
  // SetItemIndex and SetText from code fire neither OnSelect nor OnChange; in a drop-down list
  // SetText selects the item with matching text, or none, as for "delta".
  CB->SetItemIndex(1);
  CB->SetText("gamma");
  EXPECT_EQ(CB->ItemIndex(), 2);
  CB->SetText("delta");
  EXPECT_EQ(CB->ItemIndex(), -1) << "a list shows only its items";
  EXPECT_TRUE(Log.empty());
  F->SetActiveControl(CB);
  // From index -1 the Down key selects the first item, and OnSelect is logged before OnChange.
  QTest::keyClick(CB->Widget(), Qt::Key_Down);
  EXPECT_EQ(CB->ItemIndex(), 0);
  EXPECT_EQ(Log, (std::vector<String>{"select alpha", "change alpha"}));

  // In the csDropDown style the text is free, so a string not in the list is kept and ItemIndex
  // stays -1.
  CB->SetStyle(csDropDown);
  Log.clear();
  CB->SetText("free text");
  EXPECT_EQ(CB->Text(), "free text");
  EXPECT_EQ(CB->ItemIndex(), -1);
  CB->SetDropDownCount(12);
  // DropDownCount is passed on to the Qt combo box as maxVisibleItems.
  EXPECT_EQ(CB->ComboBox()->maxVisibleItems(), 12);
}

// One notch of the wheel down, as the window system delivers it: to the widget
// under the pointer, which may take the focus, and on to its parents while ignored.
void WheelDownOver(TControl* C) {
  // The event goes to the deepest child widget under the control's center, or to the control's own
  // widget when there is none.
  const QPoint At(C->Width() / 2, C->Height() / 2);
  QWidget* Target = C->Widget()->childAt(At);
  if (!Target) Target = C->Widget();
  const QPoint Local = Target->mapFrom(C->Widget(), At);
  // A vertical delta of -120 is one notch of the wheel, turned downward.
  QWheelEvent E(QPointF(Local), QPointF(Target->mapToGlobal(Local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  // Marked spontaneous, the event is handled as real window-system input.
  QSpontaneKeyEvent::setSpontaneous(&E);
  qApp->notify(Target, &E);  // sendEvent would make it a synthesized event, which goes nowhere else
}

// The mapping rows of a wizard: combo boxes down a scroll box, or in a grid. The
// wheel over a box the user has not entered scrolls the list and leaves the box
// as chosen; once entered, the box takes the wheel. Elsewhere a box takes it.
TEST_F(FormFixture, TheWheelScrollsAListOfComboBoxesUntilOneIsEntered) {
  // Where places the combo box among twenty in a scroll box, in a string grid, or straight on the
  // form; Entered says whether it has the focus; BoxChanges says whether the wheel should move its
  // selection.
  enum TWhere { InScrollBox, InGrid, OnForm };
  struct Case {
    TWhere Where;
    bool Entered;
    bool BoxChanges;
  };
  const Case Cases[] = {
      {InScrollBox, false, false}, {InScrollBox, true, true}, {InGrid, false, false},
      {InGrid, true, true},        {OnForm, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "where " << C.Where << ", entered " << C.Entered);
    // Other takes the focus in the cases where the box is not entered.
    auto* Other = Add<TEdit>(F, 250, 10, 100, 23);
    TWinControl* List = nullptr;
    auto* Box = Add<TScrollBox>(F, 10, 10, 220, 150);
    auto* Grid = Add<TStringGrid>(F, 10, 170, 220, 120);
    // Thirty rows give the grid room to move its current row when the wheel reaches it.
    Grid->SetRowCount(30);
    TComboBox* Middle = nullptr;
    if (C.Where == InScrollBox) {
      List = Box;
      // Rows far below the visible part, the box at the third row.
      for (int Row = 0; Row < 20; ++Row) {
        // The rows are 27 pixels apart, so the last row starts at 513, far below the 150-pixel
        // scroll box, and the box has room to scroll.
        auto* CB = Add<TComboBox>(Box, 0, Row * 27, 180, 23);
        for (const char* S : {"", "ID", "Name", "Price"}) CB->Items()->Add(QString::fromLatin1(S));
        // Each box starts at item 1; a wheel notch that the box takes moves it to item 2 and fires
        // OnChange once.
        CB->SetItemIndex(1);
        if (Row == 2) Middle = CB;
      }
      // UpdateScrollRange recomputes the scroll extent from the rows just placed, so that
      // VertScrollPos can grow.
      Box->UpdateScrollRange();
    } else {
      List = C.Where == InGrid ? static_cast<TWinControl*>(Grid) : static_cast<TWinControl*>(F);
      // On the form the box is placed at 270, 30 pixels above the bottom of the 300-high form.
      Middle = Add<TComboBox>(List, 20, C.Where == InGrid ? 40 : 300 - 30, 180, 23);
      for (const char* S : {"", "ID", "Name", "Price"}) Middle->Items()->Add(QString::fromLatin1(S));
      Middle->SetItemIndex(1);
    }
    int Changes = 0;
    Middle->OnChange = [&](TObject*) { ++Changes; };
    F->Show();
    // The window is made active before SetFocus is called on the box or on Other.
    QApplication::setActiveWindow(F->Widget());
    (C.Entered ? static_cast<TWinControl*>(Middle) : static_cast<TWinControl*>(Other))->SetFocus();
    // The grid's current row before the wheel notch, compared with the row after it to see whether
    // the grid moved.
    const int GridRow = Grid->Row();

    WheelDownOver(Middle);
    EXPECT_EQ(Middle->ItemIndex(), C.BoxChanges ? 2 : 1);
    EXPECT_EQ(Changes, C.BoxChanges ? 1 : 0);
    EXPECT_EQ(Middle->Focused(), C.Entered) << "the wheel does not enter a box";
    if (List == Box) { EXPECT_EQ(Box->VertScrollPos() > 0, !C.BoxChanges) << "the list scrolls instead"; }
    if (List == Grid) { EXPECT_EQ(Grid->Row() > GridRow, !C.BoxChanges) << "the grid moves instead"; }
    // Every control is destroyed after each case, so the next case builds its own set on the same
    // form.
    F->DestroyComponents();
  }
}

TEST_F(FormFixture, CheckBoxStatesAndRadioButtons) {
  auto* CB = Add<TCheckBox>(F, 0, 0, 100, 20);
  int Clicks = 0;
  CB->OnClick = [&](TObject*) { ++Clicks; };
  F->Show();
  QTest::mouseClick(CB->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  EXPECT_EQ(CB->State(), cbChecked);
  EXPECT_EQ(Clicks, 1);
  // Setting cbGrayed shows as Qt's partially checked state.
  CB->SetState(cbGrayed);
  EXPECT_EQ(CB->CheckBox()->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(Clicks, 2) << "a change in code fires OnClick too";
  QTest::mouseClick(CB->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  EXPECT_NE(CB->State(), cbGrayed) << "without AllowGrayed a click leaves the grayed state";

  auto* A = Add<TRadioButton>(F, 0, 30, 100, 20);
  auto* B = Add<TRadioButton>(F, 0, 50, 100, 20);
  A->SetChecked(true);
  // The two radio buttons share a parent, so checking B unchecks A; unchecking B then leaves
  // neither checked.
  B->SetChecked(true);
  EXPECT_FALSE(A->Checked());
  B->SetChecked(false);
  EXPECT_FALSE(B->Checked());
}

TEST_F(FormFixture, TreeViewShowsItsNodes) {
  auto* TV = Add<TTreeView>(F, 0, 0, 200, 150);
  // Add with a null parent makes a top-level node; AddChild appends a node under the given one.
  TTreeNode* Root = TV->Items()->Add(nullptr, "Project");
  TTreeNode* A = TV->Items()->AddChild(Root, "a.dfm");
  TV->Items()->AddChild(Root, "b.dfm");
  F->Show();
  QTreeWidget* T = TV->Tree();
  ASSERT_EQ(T->topLevelItemCount(), 1);
  EXPECT_EQ(T->topLevelItem(0)->childCount(), 2);
  // A change of a node's text reaches the Qt item that ItemOfNode finds for it.
  A->SetText("renamed.dfm");
  EXPECT_EQ(TV->ItemOfNode(A)->text(0), "renamed.dfm");
  Root->Expand(false);
  EXPECT_TRUE(TV->ItemOfNode(Root)->isExpanded());

  std::vector<String> Log;
  // OnChanging refuses any move onto "b.dfm", and OnChange logs only the moves that are accepted.
  TV->OnChanging = [&](TObject*, TTreeNode* N, bool& Allow) { Allow = N->Text() != "b.dfm"; };
  TV->OnChange = [&](TObject*, TTreeNode* N) { Log.push_back(N ? N->Text() : "none"); };
  T->setCurrentItem(TV->ItemOfNode(A));  // as a click would
  EXPECT_EQ(TV->Selected(), A);
  // The refused change is undone in the Qt tree too: its current item goes back to A and no
  // OnChange is logged.
  T->setCurrentItem(T->topLevelItem(0)->child(1));
  EXPECT_EQ(TV->Selected(), A) << "OnChanging refused";
  EXPECT_EQ(T->currentItem(), TV->ItemOfNode(A));
  EXPECT_EQ(Log, std::vector<String>{"renamed.dfm"});

  A->Delete();
  EXPECT_EQ(T->topLevelItem(0)->childCount(), 1);
  // The fifty children added between BeginUpdate and EndUpdate must all show once EndUpdate runs,
  // which with b.dfm makes 51.
  TV->Items()->BeginUpdate();
  for (int I = 0; I < 50; ++I) TV->Items()->AddChild(Root, QStringLiteral("n%1").arg(I));
  TV->Items()->EndUpdate();
  EXPECT_EQ(T->topLevelItem(0)->childCount(), 51);
  TV->Items()->Clear();
  EXPECT_EQ(T->topLevelItemCount(), 0);
}

TEST_F(FormFixture, TreeViewDrawsTheNodePictures) {
  auto* TV = Add<TTreeView>(F, 0, 0, 200, 150);
  auto* Images = new TImageList(F);
  Images->SetSize(16, 16);
  for (TColor C : {TColor(0x00C000), TColor(0xC00000)}) {  // 0: green, 1: blue
    TBitmap B;
    B.SetSize(16, 16);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Images->Add(&B, nullptr);
  }
  TTreeNode* Plain = TV->Items()->Add(nullptr, "plain");
  TTreeNode* Node = TV->Items()->Add(nullptr, "pictured");
  Node->SetImageIndex(0);
  Node->SetSelectedIndex(1);
  TV->SetImages(Images);  // after the nodes: their items take the pictures then
  F->Show();
  // Colours grabs the tree's viewport and counts the clearly green and clearly blue pixels in the
  // node's row, so more than 100 of either means a picture was drawn there.
  auto Colours = [&](TTreeNode* N) {
    const QImage Img = TV->Tree()->viewport()->grab().toImage();
    const QRect R = TV->Tree()->visualItemRect(TV->ItemOfNode(N));
    int Green = 0, Blue = 0;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
      for (int X = R.left(); X <= R.right(); ++X) {
        const QColor C(Img.pixel(X, Y));
        Green += C.green() > 150 && C.red() < 80 && C.blue() < 80;
        Blue += C.blue() > 150 && C.red() < 80 && C.green() < 80;
      }
    return std::pair(Green, Blue);
  };
  // A node that never got an image index shows neither color.
  EXPECT_EQ(Colours(Plain), std::pair(0, 0));
  EXPECT_GT(Colours(Node).first, 100);
  EXPECT_EQ(Colours(Node).second, 0);
  // Selected, the node shows its selected picture; an index beyond the list shows none.
  TV->SetSelected(Node);
  TV->SetFocus();
  // Selected in a focused tree, the node shows its SelectedIndex picture, the blue one.
  EXPECT_GT(Colours(Node).second, 100);
  Node->SetSelectedIndex(7);
  Node->SetImageIndex(7);
  EXPECT_EQ(Colours(Node).first, 0);
  // A node added later and a freed image list.
  TTreeNode* Late = TV->Items()->Add(nullptr, "late");
  Late->SetImageIndex(0);
  EXPECT_GT(Colours(Late).first, 100);
  // Deleting the list clears the tree's Images reference, and the node that showed green then
  // shows no picture.
  delete Images;
  EXPECT_EQ(TV->Images(), nullptr);
  EXPECT_EQ(Colours(Late).first, 0);
}

TEST_F(FormFixture, PanelSplitterAndStatusBar) {
  auto* Left = Add<TPanel>(F, 0, 0, 120, 100);
  Left->SetAlign(alLeft);
  auto* Split = new TSplitter(F);
  Split->SetParent(F);
  Split->SetLeft(130);
  Split->SetAlign(alLeft);
  auto* Rest = Add<TPanel>(F, 200, 0, 100, 100);
  Rest->SetAlign(alClient);
  auto* Bar = new TStatusBar(F);
  Bar->SetParent(F);
  Bar->Panels()->Add()->SetWidth(80);
  Bar->Panels()->Add()->SetText("ready");
  F->Show();
  // FindControl returns the control the splitter resizes, here the left-aligned panel beside it.
  EXPECT_EQ(Split->FindControl(), Left);
  int Moved = 0;
  Split->OnMoved = [&](TObject*) { ++Moved; };
  // Moving by 40 widens Left from 120 to 160; the splitter follows to 160 and Rest starts at 163,
  // so the splitter is 3 pixels wide.
  Split->MoveBy(40);
  EXPECT_EQ(Left->Width(), 160);
  EXPECT_EQ(Split->Left(), 160);
  EXPECT_EQ(Rest->Left(), 163);
  // 160 less 150 would leave 10 pixels, but the panel goes to width 0 instead; both moves fire
  // OnMoved.
  Split->MoveBy(-150);
  EXPECT_EQ(Left->Width(), 0) << "a drag far below MinSize snaps the panel away";
  EXPECT_EQ(Moved, 2);

  // The status bar sits at the bottom of the form's client area.
  EXPECT_EQ(Bar->Top() + Bar->Height(), F->ClientHeight());
  EXPECT_EQ(Bar->PanelRect(1).Right, Bar->Width()) << "the last panel takes the rest";
  Bar->Panels()->Items(0)->SetStyle(psOwnerDraw);
  bool Drawn = false;
  // Once panel 0 is psOwnerDraw, its painting goes to OnDrawPanel, which the grab below runs.
  Bar->OnDrawPanel = [&](TStatusBar*, TStatusPanel* P, const TRect&) { Drawn = P->Index() == 0; };
  Bar->Widget()->grab();
  EXPECT_TRUE(Drawn);
}

TEST_F(FormFixture, RadioGroupItemsBecomeButtons) {
  auto* RG = Add<TRadioGroup>(F, 0, 0, 200, 120);
  RG->Items()->Add("Left");
  RG->Items()->Add("Right");
  int Clicks = 0;
  RG->OnClick = [&](TObject*) { ++Clicks; };
  // Unlike the list box, the radio group fires OnClick when the index is set in code, and it
  // checks the matching generated button.
  RG->SetItemIndex(1);
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(RG->Buttons(1)->Checked());
  F->Show();
  QTest::mouseClick(RG->Buttons(0)->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(RG->ItemIndex(), 0);
  EXPECT_EQ(Clicks, 2);
  // Deleting the item after the selected one keeps the index; deleting the selected one as well
  // leaves -1.
  RG->Items()->Delete(1);
  EXPECT_EQ(RG->ItemIndex(), 0);
  RG->Items()->Delete(0);
  EXPECT_EQ(RG->ItemIndex(), -1) << "no item, no index";
}

TEST_F(FormFixture, ShortCutsReachPopupMenusMainMenuAndActions) {
  auto* Edit = Add<TEdit>(F, 10, 10, 100, 23);
  auto* List = new TActionList(F);
  auto* Save = new TAction(F);
  Save->SetActionList(List);
  // The main shortcut comes from TextToShortCut, while the secondary ones are given as text, so
  // F12 runs Save as well.
  Save->SetShortCut(TextToShortCut("Ctrl+S"));
  Save->SecondaryShortCuts()->Add("F12");
  auto* Main = new TMainMenu(F);
  auto* Find = new TMenuItem(F);
  Find->SetShortCut(TextToShortCut("Ctrl+F"));
  Main->Items()->Add(Find);
  auto* Popup = new TPopupMenu(F);
  auto* Copy = new TMenuItem(F);
  Copy->SetShortCut(TextToShortCut("Ctrl+F"));  // the control's own menu comes first
  Popup->Items()->Add(Copy);
  std::vector<String> Log;
  Save->OnExecute = [&](TObject*) { Log.push_back("save"); };
  Find->OnClick = [&](TObject*) { Log.push_back("find"); };
  Copy->OnClick = [&](TObject*) { Log.push_back("copy"); };
  int KeyDowns = 0;
  F->SetKeyPreview(true);
  // Ctrl key downs are not counted, so KeyDowns counts only keys that reach the form as ordinary
  // key events.
  F->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    if (Key != VK_CONTROL) ++KeyDowns;
  };
  F->Show();
  F->SetActiveControl(Edit);

  QTest::keyClick(Edit->Widget(), Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(Edit->Widget(), Qt::Key_F12);
  // Before the edit has a popup menu, Ctrl+F goes to the main menu's Find; after SetPopupMenu, the
  // popup's Copy takes it.
  QTest::keyClick(Edit->Widget(), Qt::Key_F, Qt::ControlModifier);
  Edit->SetPopupMenu(Popup);
  QTest::keyClick(Edit->Widget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Log, (std::vector<String>{"save", "save", "find", "copy"}));
  EXPECT_EQ(KeyDowns, 0) << "a shortcut is not also a key event";
  // None of the shortcut keys typed a character into the edit.
  EXPECT_EQ(Edit->Text(), "");

  Save->SetEnabled(false);
  // With an OnUpdate that leaves Enabled alone, the action stays disabled for the next key.
  Save->OnUpdate = [](TObject*) {};
  QTest::keyClick(Edit->Widget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Log.size(), 4u) << "a disabled action takes no shortcut";
  // The refused Ctrl+S goes on as an ordinary key and reaches the form's OnKeyDown once.
  EXPECT_EQ(KeyDowns, 1);
}

TEST(CtlControls, DateTimeConversions) {
  // TDateTime counts whole days from a fixed day 0, and the fraction is the time of day: 0.75 of
  // 24 hours gives 18:00.
  EXPECT_EQ(DateTimeToQDateTime(0).date(), QDate(1899, 12, 30));
  QDateTime D = DateTimeToQDateTime(45000.75);
  EXPECT_EQ(D.date(), QDate(2023, 3, 15));
  EXPECT_EQ(D.time(), QTime(18, 0));
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(D), 45000.75);
  // A negative value must come back unchanged after the round trip through QDateTime.
  EXPECT_DOUBLE_EQ(QDateTimeToDateTime(DateTimeToQDateTime(-1.25)), -1.25);
}

// The date picker shows the short date of the user's locale with the year in four
// digits, so that a date of another century is seen as what it is.
TEST(CtlControls, DatePickerShowsFourDigitYears) {
  // The test changes the default locale in every case, so the starting one is saved here and
  // restored at the end.
  const QLocale Saved;
  struct Case { const char* Locale; const char* Shown; };
  for (const Case C : {Case{"en_US", "2/29/2076"}, Case{"de_DE", "29.02.2076"}, Case{"cs_CZ", "29.02.2076"}}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(C.Locale)));
    TDateTimePicker P(nullptr);
    // The expected text gives the full four-digit year in each locale's own order and separators.
    P.SetDate(EncodeDate(2076, 2, 29));
    EXPECT_EQ(P.Editor()->text(), QString::fromLatin1(C.Shown)) << C.Locale;
    // In dtkDateTime the date comes first, in the same format.
    P.SetKind(dtkDateTime);
    EXPECT_TRUE(P.Editor()->text().startsWith(QString::fromLatin1(C.Shown))) << P.Editor()->text().toStdString();
  }
  QLocale::setDefault(Saved);
}

}  // namespace

namespace {

TEST_F(FormFixture, ImageListsGiveMenusButtonsAndToolButtonsTheirPictures) {
  auto* Images = new TImageList(F);
  Images->SetSize(16, 16);
  TBitmap Green;
  Green.SetSize(16, 16);
  Green.Canvas()->Brush()->SetColor(clLime);
  Green.Canvas()->FillRect(TRect(0, 0, 16, 16));
  Images->Add(&Green, nullptr);

  auto* Bar = new TToolBar(F);
  Bar->SetParent(F);
  Bar->SetImages(Images);
  auto* Tool = new TToolButton(F);
  Tool->SetParent(Bar);
  Tool->SetImageIndex(0);
  auto* Button = Add<TButton>(F, 10, 60, 75, 25);
  // A plain TButton also takes an image list and an index, and gets a Qt icon from them.
  Button->SetImages(Images);
  Button->SetImageIndex(0);
  auto* Popup = new TPopupMenu(F);
  Popup->SetImages(Images);
  auto* Item = new TMenuItem(F);
  Item->SetCaption("Green");
  Item->SetImageIndex(0);
  Popup->Items()->Add(Item);
  F->Show();

  // When painted, the tool button's center must show the list's picture.
  QImage Img = Tool->Widget()->grab().toImage();
  EXPECT_EQ(QColor(Img.pixel(Tool->Width() / 2, Tool->Height() / 2)), QColor(Qt::green));
  EXPECT_FALSE(Button->Button()->icon().isNull());
  // Popup builds the Qt menu whose first action's icon is checked, and CloseMenu hides the menu
  // again.
  Popup->Popup(0, 0);
  EXPECT_FALSE(Popup->PopupWidget()->actions()[0]->icon().isNull());
  Popup->CloseMenu();

  // The list going away leaves no dangling reference.
  Images->Free();
  EXPECT_EQ(Bar->Images(), nullptr);
  EXPECT_EQ(Button->Images(), nullptr);
  EXPECT_EQ(Popup->Images(), nullptr);
  EXPECT_TRUE(Button->Button()->icon().isNull());
  // Painting the tool button after its list is freed must still work.
  Tool->Widget()->grab();
}

}  // namespace

// A control painting through its canvas gets the raster operations an image
// gets: a focus frame drawn twice leaves the background, once it inverts.
namespace {
// Paints its client area teal and then draws Frames focus rectangles at one place, so a test can
// compare one frame with two.
class TFocusProbe : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  int Frames = 0;

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clTeal);
    Canvas()->FillRect(ClientRect());
    for (int I = 0; I < Frames; ++I) Canvas()->DrawFocusRect(Rect(10, 10, 50, 30));
  }
};
}  // namespace

TEST_F(FormFixture, AControlsCanvasDrawsAFocusFrameByInvertingPixels) {
  auto* P = Add<TFocusProbe>(F, 0, 0, 80, 60);
  F->Show();
  P->Frames = 1;
  // Teal here is (0, 128, 128); after one pass the frame's corner at (10, 10) must differ from it,
  // while (11, 10) is expected to keep the background because the frame is not solid.
  EXPECT_NE(PixelAt(P, 10, 10), QColor(0, 128, 128));
  EXPECT_EQ(PixelAt(P, 11, 10), QColor(0, 128, 128));
  P->Frames = 2;
  EXPECT_EQ(PixelAt(P, 10, 10), QColor(0, 128, 128));
}

// A windowed control freed while its parent lives leaves the tab order and the
// form's active control: nothing keeps pointing at the freed control.
TEST(ControlsTabOrder, AFreedControlLeavesTheTabOrder) {
  // The form has no owner, so the test frees it itself at the end.
  auto* Form = new TForm(nullptr);
  auto* A = new TEdit(Form);
  A->SetParent(Form);
  auto* B = new TEdit(Form);
  B->SetParent(Form);
  Form->SetActiveControl(B);
  // B is the active control when it is freed; afterwards only A is left in the tab order and
  // ActiveControl is null.
  B->Free();
  EXPECT_EQ(Form->GetTabOrderList(), std::vector<TWinControl*>{A});
  EXPECT_EQ(Form->ActiveControl(), nullptr);
  Form->Free();
}
