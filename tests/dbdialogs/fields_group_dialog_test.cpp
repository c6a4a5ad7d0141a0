// The fields-grouping dialog on a grid with two stored groups: the list texts
// and the next ID, a new group saved with odd texts and its master first, a
// group without members refused, the master following an unchecked member,
// "Use changes?" on switching, Cancel after "Use", deleting, locked groups,
// collapsing, the merged header, and the grid action that opens the dialog.
#include "DBDlgFixture.h"

#include "vDBAction.h"
#include "vDBFieldsGroup.h"
#include "vDBGridOptions.h"
#include "../CheckListClick.h"

#include <QStringList>

// Every test starts with groups 1 and 4 stored and grouping switched on. The helpers change the
// form's controls and then call the matching handler directly, so the form reacts as it would to a
// user's click.
class FieldsGroupDialogTest : public DBDlgTest {
protected:
  void SetUp() override {
    // The base set-up runs first because Grid is used right below.
    DBDlgTest::SetUp();
    // Group 1: Name with City; group 4: Unit_Price with Unit-Price, titled only when collapsed.
    TStringList A, B;
    A.Add(QStringLiteral("Name"));
    A.Add(QStringLiteral("City"));
    B.Add(QStringLiteral("Unit_Price"));
    B.Add(QStringLiteral("Unit-Price"));
    // The arguments are: ID, merged-cell title, collapsed title, mask, title colour, second
    // colour, locked flag and members, with the master first. The dialog later shows "Who" as
    // group 1's list text and clRed as its title colour.
    Grid->Fields_SetGroupSettingsEx(1, QStringLiteral("Who"), QStringLiteral("Person"), QStringLiteral("<<Name>>"),
                                    clRed, clNone, false, &A);
    // The merged-cell title is empty, so the list falls back to the collapsed title and shows "4 -
    // Address".
    Grid->Fields_SetGroupSettingsEx(4, String(), QStringLiteral("Address"), String(), clNone, clBlue, false, &B);
    // The action test below switches this off again on purpose.
    Grid->OptionsEx2()->Groups()->SetActive(true);
  }
  // Shows the dialog; Script acts on it.
  void Show(std::function<void(TvDBFieldsGroupForm*)> Script) {
    // The script is registered before the dialog is shown, so it runs on the live form.
    OnDialog<TvDBFieldsGroupForm>([Script](TvDBFieldsGroupForm* F) { Script(F); });
    ShowFieldsGroupDialog(Grid);
    // Each answer queued with DialogRunner().Answer is used up by a message box. A leftover answer
    // means an expected prompt never appeared.
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  }
  // Copies the texts of a list box or combo box, so a whole list can be compared in one
  // expectation.
  template <class T> static QStringList Items(T* L) {
    QStringList R;
    for (int I = 0; I < L->Items()->Count(); ++I) R << L->Items()->Strings(I);
    return R;
  }
  static void SelectGroup(TvDBFieldsGroupForm* F, int Index) {
    F->lbGroups->SetItemIndex(Index);
    // Setting the index alone is followed by a direct handler call, which loads the group into the
    // panel and may ask "Use changes?".
    F->lbGroupsClick(nullptr);
  }
  static void Toggle(TvDBFieldsGroupForm* F, const String& Caption) {
    const int I = F->lbGroupFields->Items()->IndexOf(Caption);
    // ASSERT inside a void helper ends only the helper; the caller's script goes on.
    ASSERT_GE(I, 0) << Caption.toStdString();
    F->lbGroupFields->SetItemIndex(I);
    // Flips the check state rather than setting it, so one call adds a member and a second call
    // removes it.
    F->lbGroupFields->SetChecked(I, !F->lbGroupFields->Checked(I));
    F->lbGroupFieldsClickCheck(nullptr);
  }
  // The stored members of group ID, master first (empty: no such group).
  QStringList Members(int ID, String* Merged = nullptr, String* Collapsed = nullptr, String* Mask = nullptr) const {
    const String Def = Grid->Fields_GetGroupDefinition(ID);
    // With no definition the output strings are left untouched, and an empty list is returned.
    if (Def.isEmpty()) return {};
    int Got = 0;
    String M, C, K;
    TColor T, L;
    bool Locked;
    TStringList List;
    // The ID, colours and locked flag are read but ignored; only the titles, mask and member order
    // are checked.
    Grid->Fields_GetGroupSettingsEx(Def, Got, M, C, K, T, L, Locked, &List);
    if (Merged) *Merged = M;
    if (Collapsed) *Collapsed = C;
    if (Mask) *Mask = K;
    QStringList R;
    for (int I = 0; I < List.Count(); ++I) R << List.Strings(I);
    return R;
  }
};

TEST_F(FieldsGroupDialogTest, ListsGroupsAndSavesANewOneWithItsMasterFirst) {
  const String Odd = QStringLiteral("a, b = c; 'd' \"e\" & f");
  Show([&](TvDBFieldsGroupForm* F) {
    // The merged-cell title, else the collapsed-group title.
    EXPECT_EQ(Items(F->lbGroups), QStringList({"1 - Who", "4 - Address"}));
    // No group is selected at first, so the edit panel and Delete stay disabled until a click.
    EXPECT_EQ(F->lbGroups->ItemIndex(), -1);
    EXPECT_FALSE(F->pnlGroup->Enabled());
    EXPECT_FALSE(F->btDelGroup->Enabled());
    SelectGroup(F, 0);
    // Tag holds the ID of the group being edited, not its row.
    EXPECT_EQ(F->lbGroups->Tag(), 1);
    EXPECT_EQ(F->eCollapsedGroupTitle->Text(), QStringLiteral("Person"));
    EXPECT_EQ(F->cgGroupTitleColor->Selected(), clRed);
    EXPECT_EQ(Items(F->cbGroupMaster), QStringList({"Name", "City"}));
    EXPECT_EQ(F->cbGroupMaster->Text(), QStringLiteral("Name"));
    EXPECT_TRUE(F->pnlGroup->Enabled());
    // "New" proposes the largest stored ID plus 1.
    EXPECT_EQ(F->NewGroupID(), 5);
    F->btNewGroup->Click();
    // The new row shows only its ID until its titles are stored.
    EXPECT_EQ(F->lbGroups->Items()->Strings(2), QStringLiteral("5"));
    EXPECT_EQ(F->lbGroups->Tag(), 5);
    EXPECT_EQ(F->cbGroupMaster->Items()->Count(), 0);
    F->eMergedCellTitle->SetText(Odd);
    F->eCollapsedGroupTitle->SetText(QStringLiteral("Trip"));
    Toggle(F, QStringLiteral("Active"));
    Toggle(F, QStringLiteral("Note"));
    // The first member checked becomes the master, here Active. The next line moves the master to
    // Note.
    EXPECT_EQ(F->cbGroupMaster->Text(), QStringLiteral("Active"));
    F->cbGroupMaster->SetItemIndex(F->cbGroupMaster->Items()->IndexOf(QStringLiteral("Note")));
    // "<< To mask" adds the clicked member's field name.
    F->lbGroupFields->SetItemIndex(F->lbGroupFields->Items()->IndexOf(QStringLiteral("Active")));
    F->lbGroupFieldsClick(nullptr);
    ASSERT_TRUE(F->btGroupAddMask->Enabled());
    F->btGroupAddMask->Click();
    EXPECT_EQ(F->eCollapsedGroupMask->Text(), QStringLiteral("<<Active>>"));
    F->btGroupUpdateAll->Click();
    // "Update all" stores the edits and clears Changed. The row is relabelled with the merged
    // title.
    EXPECT_FALSE(F->Changed);
    EXPECT_EQ(Items(F->lbGroups).last(), QStringLiteral("5 - ") + Odd);
    F->btOk->Click();
  });
  String Merged, Collapsed, Mask;
  // Note comes first because it is the master, even though Active was checked before it.
  EXPECT_EQ(Members(5, &Merged, &Collapsed, &Mask), QStringList({"Note", "Active"}));
  EXPECT_EQ(Merged, Odd);
  EXPECT_EQ(Collapsed, QStringLiteral("Trip"));
  EXPECT_EQ(Mask, QStringLiteral("<<Active>>"));
  // The grid keeps the group's columns together behind the master.
  int MasterAt = -1;
  // Looks for Note's column; the column right after it must be Active.
  for (int I = 0; I < Grid->Columns()->Count(); ++I)
    if (Grid->Columns()->Items(I)->FieldName() == QStringLiteral("Note")) MasterAt = I;
  ASSERT_GE(MasterAt, 0);
  ASSERT_LT(MasterAt + 1, Grid->Columns()->Count());
  EXPECT_EQ(Grid->Columns()->Items(MasterAt + 1)->FieldName(), QStringLiteral("Active"));
}

TEST_F(FieldsGroupDialogTest, AGroupWithoutMembersIsRefusedAndTheDialogStays) {
  Show([&](TvDBFieldsGroupForm* F) {
    // The new group 5 has a title but no members.
    F->btNewGroup->Click();
    F->eCollapsedGroupTitle->SetText(QStringLiteral("Empty"));
    // This answers the warning that Ok shows for a group without members.
    DialogRunner().Answer(int(mrOk));  // the warning
    F->btOk->Click();
    // ModalResult stays mrNone, so the dialog did not close, and nothing was stored for ID 5.
    EXPECT_EQ(F->ModalResult(), mrNone);
    EXPECT_TRUE(Grid->Fields_GetGroupDefinition(5).isEmpty());
  });
}

TEST_F(FieldsGroupDialogTest, UncheckingTheMasterMakesTheNextMemberTheMaster) {
  Show([&](TvDBFieldsGroupForm* F) {
    SelectGroup(F, 0);
    // Adding a member leaves the master (Name) as it was.
    Toggle(F, QStringLiteral("Unit_Price"));
    EXPECT_EQ(F->cbGroupMaster->Text(), QStringLiteral("Name"));
    Toggle(F, QStringLiteral("Name"));
    // Name was the master; unchecking it hands the role to the next member, City.
    EXPECT_EQ(F->cbGroupMaster->Text(), QStringLiteral("City"));
    EXPECT_TRUE(F->Changed);
    F->btGroupUpdateAll->Click();
  });
  EXPECT_EQ(Members(1), QStringList({"City", "Unit_Price"}));
}

TEST_F(FieldsGroupDialogTest, SwitchingAsksAboutUnsavedEditsAndCancelKeepsWhatUseStored) {
  Show([&](TvDBFieldsGroupForm* F) {
    SelectGroup(F, 0);
    F->eCollapsedGroupTitle->SetText(QStringLiteral("Dropped"));
    // Answering No when switching away drops "Dropped", so group 4 loads and Changed is false.
    DialogRunner().Answer(int(mrNo));
    SelectGroup(F, 1);
    EXPECT_EQ(F->lbGroups->Tag(), 4);
    EXPECT_FALSE(F->Changed);
    F->eCollapsedGroupTitle->SetText(QStringLiteral("Where"));
    // Answering Yes stores "Where" for group 4 before group 1 reloads with its stored title
    // "Person".
    DialogRunner().Answer(int(mrYes));
    SelectGroup(F, 0);
    EXPECT_EQ(F->lbGroups->ItemIndex(), 0);
    EXPECT_EQ(F->eCollapsedGroupTitle->Text(), QStringLiteral("Person"));
    F->eMergedCellTitle->SetText(QStringLiteral("Stored"));
    F->btGroupUpdateAll->Click();
    F->eMergedCellTitle->SetText(QStringLiteral("Not stored"));
    // Cancel discards only "Not stored". What "Update all" stored earlier stays.
    F->btCancel->Click();
  });
  String Merged, Collapsed;
  Members(1, &Merged, &Collapsed);
  EXPECT_EQ(Merged, QStringLiteral("Stored"));
  EXPECT_EQ(Collapsed, QStringLiteral("Person"));
  Members(4, nullptr, &Collapsed);
  EXPECT_EQ(Collapsed, QStringLiteral("Where"));
}

TEST_F(FieldsGroupDialogTest, DeleteLockedCollapseAndMergedHeader) {
  TStringList L;
  L.Add(QStringLiteral("Note"));
  L.Add(QStringLiteral("Active"));
  // Locked flag true. This makes three groups, with IDs 1, 4 and 7.
  Grid->Fields_SetGroupSettingsEx(7, String(), QStringLiteral("Fixed"), String(), clNone, clNone, true, &L);
  Show([&](TvDBFieldsGroupForm* F) {
    ASSERT_EQ(F->lbGroups->Items()->Count(), 3);
    SelectGroup(F, 2);
    EXPECT_TRUE(F->lblLocked->Visible());
    // A locked group can be collapsed but not edited or deleted.
    EXPECT_FALSE(F->pnlGroup->Enabled());
    EXPECT_FALSE(F->lbGroupFields->Enabled());
    EXPECT_FALSE(F->btDelGroup->Enabled());
    EXPECT_TRUE(F->btGroupCollapse->Enabled());
    SelectGroup(F, 0);
    F->btGroupCollapse->Click();
    // Collapse state is read through the master field, Name.
    EXPECT_FALSE(Grid->IsFieldGroupMasterExpanded(Q->FieldByName(QStringLiteral("Name"))));
    F->btGroupExpand->Click();
    EXPECT_TRUE(Grid->IsFieldGroupMasterExpanded(Q->FieldByName(QStringLiteral("Name"))));
    F->btDelGroup->Click();
    // Deleting group 1 leaves the other two rows in order.
    EXPECT_EQ(Items(F->lbGroups), QStringList({"4 - Address", "7 - Fixed"}));
    EXPECT_FALSE(F->chMergedCell->Checked());
    F->chMergedCell->SetChecked(true);
    // The handler is called directly after the check; the grid option is tested once the dialog is
    // closed.
    F->chMergedCellClick(nullptr);
  });
  EXPECT_TRUE(Members(1).isEmpty());
  EXPECT_TRUE(Grid->OptionsEx2()->Groups()->ShowMergedCell());
}

TEST_F(FieldsGroupDialogTest, TheGroupSettingsActionOpensTheDialogAndFollowsTheGroupsSwitch) {
  // The action is kept in the global vDBAction while this test runs and is freed at the end.
  vDBAction = new TvDBAction(nullptr);
  TvDBAction* A = vDBAction;
  A->SetActiveGrid(Grid);
  Grid->OptionsEx2()->Groups()->SetActive(false);
  // The grouping toggle is checked although the grid's groups are off.
  A->accColumnGroupping->SetChecked(true);
  bool Shown = false;
  OnDialog<TvDBFieldsGroupForm>([&](TvDBFieldsGroupForm* F) {
    Shown = true;
    EXPECT_EQ(F->Gr, Grid);
  });
  A->accColumnGroupsExecute(A->accColumnGroups);
  EXPECT_TRUE(Shown);
  // After the dialog closes, the toggle follows the grid's groups switch, which is off, instead of
  // keeping its checked state.
  EXPECT_FALSE(A->accColumnGroupping->Checked());
  A->Free();
}

// A click on a member's check box alone (its text not clicked first) selects
// that member and makes it join the group: it becomes the master of a new
// group, and "<< To mask" adds its field name.
TEST_F(FieldsGroupDialogTest, AClickOnAMembersCheckBoxSelectsItAndMakesItJoin) {
  Show([&](TvDBFieldsGroupForm* F) {
    F->btNewGroup->Click();
    const int I = F->lbGroupFields->Items()->IndexOf(QStringLiteral("Active"));
    ASSERT_GE(I, 0);
    ASSERT_FALSE(F->lbGroupFields->Checked(I));
    // Unlike Toggle, no item index is set first; the click on the box alone must select the item.
    ClickCheckListItem(F->lbGroupFields, I, true);
    EXPECT_TRUE(F->lbGroupFields->Checked(I));
    EXPECT_EQ(F->lbGroupFields->ItemIndex(), I);
    EXPECT_EQ(Items(F->cbGroupMaster), QStringList({"Active"}));
    ASSERT_TRUE(F->btGroupAddMask->Enabled());
    F->btGroupAddMask->Click();
    EXPECT_EQ(F->eCollapsedGroupMask->Text(), QStringLiteral("<<Active>>"));
    // Cancel, so nothing is stored for the new group.
    F->btCancel->Click();
  });
}
