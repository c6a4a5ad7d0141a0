// The shared grid actions: their state for the active grid (mask, dataset
// state, rights), the rights refusing the operations themselves, the handlers
// on a SQLite-backed grid, the drop-downs and the toolbar frame.
#include "DBDlgFixture.h"
#include "../DateTimeSamples.h"
#include "../UserLocale.h"
#include "Clipbrd.h"
#include "vDBFilterSaver.h"
#include "vDBSort2.h"
#include "vHTMLLabel.h"
#include "Keyboard.h"
#include "vDBAction.h"
#include "vDBtbTool.h"

#include <QMenu>
#include <QTest>

namespace {

// Fixture for the shared grid-action module: it builds one TvDBAction over the fixture's grid. The
// grid is made editable and the data source auto-edits, so typing and F2 can start an edit, which
// the rights tests rely on.
class DBActionTest : public DBDlgTest {
protected:
  void SetUp() override {
    DBDlgTest::SetUp();
    Src->SetAutoEdit(true);
    Grid->SetOptions(Grid->Options() + dgEditing);
    // The module is kept both in M and in the global vDBAction; TearDown checks that freeing it
    // clears the global again.
    vDBAction = M = new TvDBAction(nullptr);
    M->SetActiveGrid(Grid);
    // The form is shown before any test focuses the grid or opens a popup on it.
    Form->Show();
  }
  void TearDown() override {
    // The check right after Free shows that destroying the module itself resets vDBAction to null.
    M->Free();
    EXPECT_EQ(vDBAction, nullptr);
    DBDlgTest::TearDown();
  }
  // The grid and table as set up, the rights all granted.
  void Reset() {
    // An edit or insert left open by a case is cancelled before the close. Then the lock type and
    // filter that single cases change are put back, so each case starts from the same table.
    if (Q->State() == dsEdit || Q->State() == dsInsert) Q->Cancel();
    Q->Close();
    Q->SetLockType(ltOptimistic);
    Q->SetFilter(String());
    Q->SetFiltered(false);
    Q->Open();
    Grid->SetDataSource(Src);
    Grid->SetTag(0);
    Grid->SetReadOnly(false);
    // Level 9 is the highest value SetUserRights takes (10 raises), so both kinds of rights start
    // fully granted. The grid is made active again after its data source and tag were reset.
    M->SetUserRights(true, 9);
    M->SetUserRights(false, 9);
    M->SetActiveGrid(Grid);
  }
  TvDBAction* M = nullptr;
};

// Expected state of one action found by component name; HasShortCut only tests the shortcut
// against scNone, not its value.
struct TExpect {
  const char* Action;
  bool Enabled;
  bool Visible;
  bool HasShortCut;
};

// A missing name is recorded as a test failure and null is returned, which callers skip.
TCustomAction* ActionByName(TvDBAction* M, const char* Name) {
  auto* A = dynamic_cast<TCustomAction*>(M->FindComponent(QString::fromLatin1(Name)));
  EXPECT_NE(A, nullptr) << Name;
  return A;
}

}  // namespace

// The list order is fixed: copy cell first, refresh at 24, column groups last at 48.
TEST_F(DBActionTest, ModuleHoldsTheActionsInOrderWithTheirShortcutsAndImages) {
  ASSERT_EQ(M->ActList->ActionCount(), 49);
  EXPECT_EQ(M->ActList->Actions(0), M->acoCopyCell);
  EXPECT_EQ(M->ActList->Actions(24), M->acoRefresh);
  EXPECT_EQ(M->ActList->Actions(48), M->accColumnGroups);
  // acShortCuts runs parallel to the list by index, so index 2 is F2, the same key acEditSC holds.
  // The enabled and disabled image lists also carry one image per action.
  ASSERT_EQ(M->acShortCuts.size(), 49u);
  EXPECT_EQ(M->acShortCuts[2], TShortCut(VK_F2));
  EXPECT_EQ(M->acShortCuts[5], TShortCut(scCtrl | VK_DELETE));
  EXPECT_EQ(M->acShortCuts[19], TShortCut(scShift | scCtrl | 'T'));
  EXPECT_EQ(M->acEditSC, TShortCut(VK_F2));
  ASSERT_NE(vImages, nullptr);
  EXPECT_EQ(vImages->ImgEna->Count(), 49);
  EXPECT_EQ(vImages->ImgDis->Count(), 49);
  EXPECT_EQ(M->ActList->Images(), vImages->ImgEna);
  EXPECT_EQ(M->pmDBAction->Items()->Count(), 13);
  EXPECT_EQ(M->mnEdit1->Count(), 13);
}

// Enabled, visible and shortcut of actions for grid masks, dataset states and rights.
TEST_F(DBActionTest, RefreshActionFollowsMaskStateAndRights) {
  // Setup changes one thing after Reset. Expect names just the actions a case checks; every other
  // action goes unchecked there.
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    std::vector<TExpect> Expect;
    bool EditMenus;  // mnEdit1 and mnN1 shown
    bool OtherMenus;  // sort, filter and column menus shown
  };
  // No change: the state right after Reset.
  auto Browse = [] {};
  // Tags combine: 129 is 1 plus 128, and its row shows both effects, editing off as with tag 1 and
  // Close hidden as with tag 128. A disabled action may lose its shortcut, as Add does on a
  // read-only grid, or keep it, as Add does while inserting.
  const std::vector<TCase> Cases = {
      {"tag 0 browse", Browse,
       {{"aceEdit", true, true, true}, {"aceAdd", true, true, true}, {"aceDelete", true, true, true},
        {"aceSave", false, true, true}, {"acoFind", true, true, true}, {"acoClose", true, true, false},
        {"acoRefresh", false, true, true}, {"acoExport", true, true, false}, {"acoPrint", true, true, false},
        {"acoPrintDirect", true, true, false},
        {"acoImport", false, true, false}},
       true, true},
      {"tag 129 browse", [this] { Grid->SetTag(129); },
       {{"aceEdit", false, true, false}, {"aceAdd", false, true, false}, {"aceSave", false, true, false},
        {"acoClose", true, false, false}, {"acoFind", true, true, true}, {"acsSort1", true, true, true}},
       false, true},
      {"tag 0 read-only grid", [this] { Grid->SetReadOnly(true); },
       {{"aceEdit", false, true, false}, {"aceAdd", false, true, false}, {"acoClose", true, true, false}},
       false, true},
      {"tag 1", [this] { Grid->SetTag(1); },
       {{"aceEdit", false, true, false}, {"acoFind", true, true, true}}, false, true},
      {"tag 128", [this] { Grid->SetTag(128); },
       {{"aceEdit", true, true, true}, {"acoClose", true, false, false}}, true, true},
      {"tag 1024 hides New", [this] { Grid->SetTag(1024); },
       {{"aceAdd", true, false, false}, {"aceEdit", true, true, true}}, true, true},
      {"tag -1", [this] { Grid->SetTag(-1); },
       {{"aceEdit", false, true, false}, {"acoFind", false, true, true}, {"acoCopyCell", false, true, false},
        {"acoClose", false, true, false}},
       false, false},
      {"dataset in edit", [this] { Q->Edit(); },
       {{"aceSave", true, true, true}, {"aceSaveAdd", true, true, true}, {"aceCancel", true, true, false},
        {"aceEdit", false, true, false}, {"acoFind", false, true, true}, {"acsSort1", false, true, true},
        {"acoClose", false, true, false}, {"acoCopyCell", false, true, false}, {"acoPrint", false, true, false}},
       true, true},
      {"dataset inserting", [this] { Q->Append(); },
       {{"aceSave", true, true, true}, {"aceAdd", false, true, true}, {"acfFilter", false, true, true}}, true, true},
      {"dataset closed", [this] { Q->Close(); },
       {{"acoClose", true, true, false}, {"acoFind", false, true, true}, {"aceAdd", false, true, true}}, true, true},
      {"no dataset", [this] { Grid->SetDataSource(nullptr); },
       {{"acoClose", true, true, false}, {"acoFind", false, true, true}}, true, true},
      {"empty modifiable dataset",
       [this] {
         // A filter that matches no row leaves the table empty but still writable. Add and
         // paste-as-new stay on, while Edit, Duplicate, Delete and paste-update are off with no
         // current record.
         Q->SetFilter(QStringLiteral("ID = 99"));
         Q->SetFiltered(true);
       },
       {{"aceAdd", true, true, true}, {"acePasteAdd", true, true, true}, {"aceEdit", false, true, false},
        {"aceDuplic", false, true, true}, {"aceDelete", false, true, true}, {"acePasteUpdate", false, true, true},
        {"acoFind", true, true, true}},
       true, true},
      {"read-only dataset",
       [this] {
         // The lock type changes only while the query is closed; Reset sets it back to optimistic.
         Q->Close();
         Q->SetLockType(ltReadOnly);
         Q->Open();
       },
       {{"aceEdit", false, true, false}, {"aceAdd", false, true, true}, {"acoFind", true, true, true}}, true, true},
      {"edit rights 2", [this] { M->SetUserRights(true, 2); },
       {{"aceEdit", false, true, false}, {"aceAutoEdit", false, true, true}, {"acePasteUpdate", false, true, true},
        {"aceDelete", false, true, true}, {"aceAdd", true, true, true}, {"aceDuplic", true, true, true},
        {"acePasteAdd", true, true, true}},
       true, true},
      {"edit rights 3", [this] { M->SetUserRights(true, 3); },
       {{"aceEdit", true, true, true}, {"aceDelete", false, true, true}}, true, true},
      {"other rights 0", [this] { M->SetUserRights(false, 0); },
       {{"acoExport", false, true, false}, {"acoPrint", false, true, false}, {"acoFind", true, true, true},
        {"aceEdit", true, true, true}},
       true, true},
  };
  // Reset before every case keeps one case's tag, rights or dataset state from reaching the next.
  // The states are read only after RefreshAction has run on the change.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Reset();
    C.Setup();
    M->RefreshAction();
    for (const TExpect& E : C.Expect) {
      TCustomAction* A = ActionByName(M, E.Action);
      if (!A) continue;
      EXPECT_EQ(A->Enabled(), E.Enabled) << E.Action;
      EXPECT_EQ(A->Visible(), E.Visible) << E.Action;
      EXPECT_EQ(A->ShortCut() != scNone, E.HasShortCut) << E.Action;
    }
    // The edit menu and its separator are hidden by the grid's tag or read-only setting, yet kept
    // for a read-only dataset or low rights. Sort, filter and column menus go only with tag -1
    // here.
    EXPECT_EQ(M->mnEdit1->Visible(), C.EditMenus);
    EXPECT_EQ(M->mnN1->Visible(), C.EditMenus);
    EXPECT_EQ(M->mnSort1->Visible(), C.OtherMenus);
    EXPECT_EQ(M->mnFilter1->Visible(), C.OtherMenus);
    EXPECT_EQ(M->mnColumns1->Visible(), C.OtherMenus);
  }
}

// Without an active grid every action is disabled yet stays visible. Actions outside the Copy and
// Other categories lose their shortcuts, while Find keeps Ctrl+F.
TEST_F(DBActionTest, NoActiveGridDisablesAllAndAFreedGridIsDropped) {
  M->SetActiveGrid(nullptr);
  for (int I = 0; I < M->ActList->ActionCount(); ++I) {
    auto* A = dynamic_cast<TCustomAction*>(M->ActList->Actions(I));
    EXPECT_FALSE(A->Enabled()) << A->Name().toStdString();
    EXPECT_TRUE(A->Visible()) << A->Name().toStdString();
    const String Cat = A->Category();
    if (Cat != QLatin1String("Copy") && Cat != QLatin1String("Other")) {
      EXPECT_EQ(A->ShortCut(), scNone) << A->Name().toStdString();
    }
  }
  EXPECT_EQ(M->acoFind->ShortCut(), TShortCut(scCtrl | 'F'));
  EXPECT_FALSE(M->mnEdit1->Visible());
  EXPECT_FALSE(M->mnColumns1->Visible());

  // A grid freed while active (and stored) leaves no reference behind.
  auto* Other = new TvDBGrid(Form);
  Other->SetParent(Form);
  Other->SetDataSource(Src);
  M->SetActiveGrid(Other);
  // The grid is stored as well as active before it is freed, so both references must be dropped.
  M->StoreActiveGrid();
  EXPECT_TRUE(M->acoFind->Enabled());
  Other->Free();
  EXPECT_EQ(M->GetActiveGrid(), nullptr);
  // UpdateActions after the free must find no grid, so Find goes disabled.
  M->ActList->UpdateActions();
  EXPECT_FALSE(M->acoFind->Enabled());
  M->SetActiveGrid(Grid);
  // Restore gives null rather than Grid, showing the stored reference was also cleared by the
  // free.
  M->RestoreActiveGrid();
  EXPECT_EQ(M->GetActiveGrid(), nullptr);
}

TEST_F(DBActionTest, InvalidRightsRaiseAndChangeNothing) {
  M->SetUserRights(true, 3);
  // Values on either side of the accepted 0..9 raise the same message.
  for (int Bad : {-1, 10, 100}) {
    try {
      M->SetUserRights(true, Bad);
      ADD_FAILURE() << Bad;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("Invalid user rights value."));
    }
  }
  // A refused value leaves the edit rights at the 3 set before it, and the other rights at 9.
  EXPECT_EQ(M->URightsEdit, 3);
  EXPECT_EQ(M->URights, 9);
}

// Rights below an operation's level refuse it on every road: the action, its
// shortcut, CheckShortcut and the grid's own keys.
TEST_F(DBActionTest, RightsRefuseTheOperationsThemselves) {
  // Per row: edit rights 2 allow New only; 3 adds Edit; Delete needs more than 3; other rights 0
  // do not touch editing at all.
  struct TCase {
    bool EditRights;
    int Level;
    bool Edit, New, Delete;
  } Cases[] = {{true, 2, false, true, false}, {true, 3, true, true, false}, {false, 0, true, true, true},
               {true, 9, true, true, true}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.EditRights << " " << C.Level);
    Reset();
    // Without delete confirmation, the two deletes below run with no dialog.
    Grid->SetOptions(Grid->Options() - dgConfirmDelete);
    M->SetUserRights(C.EditRights, C.Level);
    // The count is read after Reset in each case, so the delete and paste checks compare with the
    // rows present at that point.
    const int Rows = Q->RecordCount();

    // Editing: the action, F2 and typing into a cell.
    M->aceEdit->Execute();
    // The action alone decides here; Cancel then clears any edit before the next road is tried.
    EXPECT_EQ(Q->State() == dsEdit, C.Edit);
    Q->Cancel();
    // F2 through CheckShortcut is only run. Its effect is cancelled unchecked before the grid's
    // own F2 is tried.
    Word Key = VK_F2;
    M->CheckShortcut(Key, {});
    Q->Cancel();
    Key = VK_F2;
    Grid->SetFocus();
    Grid->KeyDown(Key, {});
    if (!C.Edit) { EXPECT_FALSE(Grid->InplaceEditor() && Grid->InplaceEditor()->Visible()); }
    // Column 1 is Name. With auto-edit a typed key would put the record in edit, so staying in
    // browse shows the refusal.
    Grid->SetSelectedIndex(1);
    QChar Ch('x');
    Grid->KeyPress(Ch);
    if (!C.Edit) { EXPECT_EQ(Q->State(), dsBrowse); }
    Grid->SetEditorMode(false);
    Q->Cancel();
    // CanEditCurrentCell answers the edit right directly, whatever the previous steps left.
    EXPECT_EQ(Grid->CanEditCurrentCell(), C.Edit);
    Grid->SetEditorMode(false);
    Q->Cancel();
    EXPECT_EQ(Q->State(), dsBrowse);

    // New: Ctrl+N through CheckShortcut, Insert and moving below the last row.
    Key = 'N';
    // Three roads lead to a new record: Ctrl+N, Insert, and Down on the last row. Each is checked
    // and cancelled in turn.
    M->CheckShortcut(Key, {ssCtrl});
    EXPECT_EQ(Q->State() == dsInsert, C.New);
    Q->Cancel();
    Key = VK_INSERT;
    Grid->KeyDown(Key, {});
    EXPECT_EQ(Q->State() == dsInsert, C.New);
    Q->Cancel();
    Q->Last();
    Key = VK_DOWN;
    Grid->KeyDown(Key, {});
    EXPECT_EQ(Q->State() == dsInsert, C.New);
    Q->Cancel();

    // Delete: the action and Ctrl+Delete in the grid.
    M->aceDelete->Execute();
    // The action and Ctrl+Delete each remove a record when allowed, hence two fewer rows.
    Key = VK_DELETE;
    Grid->KeyDown(Key, {ssCtrl});
    EXPECT_EQ(Q->RecordCount(), C.Delete ? Rows - 2 : Rows);

    // Pasting: new records need the new right, updating the current record the edit right.
    const int Before = Q->RecordCount();
    // Paste-update writes the clipboard text into the selected column, Name, of the first record;
    // the edit right alone decides whether it lands.
    Q->First();
    const String OldName = Q->FieldByName(QStringLiteral("Name"))->AsString();
    Grid->SetSelectedIndex(1);
    Clipboard()->SetAsText(QStringLiteral("Pasted"));
    M->acePasteUpdate->Execute();
    Q->First();
    EXPECT_EQ(Q->FieldByName(QStringLiteral("Name"))->AsString(),
              C.Edit ? QStringLiteral("Pasted") : OldName);
    // Paste-as-new needs the new right. The record it leaves in insert is posted here, so the
    // count grows by one.
    M->acePasteAdd->Execute();
    // The last pasted record is left open for the user to post.
    EXPECT_EQ(Q->State() == dsInsert, C.New);
    if (Q->State() == dsInsert) Q->Post();
    EXPECT_EQ(Q->RecordCount(), C.New ? Before + 1 : Before);
  }
}

// The sort handler records each request as its comma-joined field names and accepts it, so the
// request count shows when a sort action asked nothing.
TEST_F(DBActionTest, SortingActions) {
  std::vector<String> Requests;
  Grid->OnChangeSortEx = [&](TObject*, TDataSet*, const TSortFieldNames& Names, const TSortDirections&, bool& Accept) {
    Requests.push_back(QStringList(QList<String>(Names.begin(), Names.end())).join(QLatin1Char(',')));
    Accept = true;
  };
  // Sort1 sorts ascending on the selected column, Sort2 descending. Sort3 adds the selected column
  // as a further key, and on a column already sorted it sends no request.
  Grid->SetSelectedIndex(2);  // City
  M->acsSort1->Execute();
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("City"));
  EXPECT_FALSE(Grid->SortDesc());
  M->acsSort2->Execute();
  EXPECT_EQ(Grid->SortDirections(), QStringLiteral("D"));
  const size_t Before = Requests.size();
  M->acsSort3->Execute();  // City is sorted already
  EXPECT_EQ(Requests.size(), Before);
  Grid->SetSelectedIndex(1);  // Name
  M->acsSort3->Execute();
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("City,Name"));
  M->acsSortNone->Execute();
  EXPECT_EQ(Grid->SortFieldName(), String());
}

TEST_F(DBActionTest, FilterSwitchNotifiesTheGrid) {
  int Notified = 0;
  // The handler counts notifications; each toggle of the filter action fires exactly one.
  Grid->OnFilterChanged = [&](TObject*) { ++Notified; };
  Q->SetFilter(QStringLiteral("City = 'Oslo'"));
  M->RefreshAction();
  EXPECT_FALSE(M->acfFilter->Checked());
  // The action switches Filtered on the filter text already set; City = 'Oslo' keeps IDs 1 and 3.
  M->acfFilter->Execute();
  M->RefreshAction();
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Ids(Q), (std::set<int>{1, 3}));
  EXPECT_TRUE(M->acfFilter->Checked());
  EXPECT_EQ(Notified, 1);
  // With a filter on, the filter can be saved.
  EXPECT_TRUE(M->acfFilterSave->Enabled());
  M->acfFilter->Execute();
  M->RefreshAction();
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Notified, 2);
  EXPECT_FALSE(M->acfFilterSave->Enabled());
  // Without a property-save file neither stored-filter action is offered.
  VelmCompConfig().Global_PropSaveFile = nullptr;
  // With no property-save file, loading a stored filter is disabled.
  M->RefreshAction();
  EXPECT_FALSE(M->acfFilterLoad->Enabled());
}

// Filter by selection keeps the selected record's date-time alone in every
// locale: noon beside midnight of its day, with milliseconds and between them;
// the AND of the action joins it to the filter in force.
TEST_F(DBActionTest, FilterBySelectionKeepsTheSelectedDateTime) {
  // IDs 1, 2, 3 and 5 already hold dates. Each sample row gets the ID 11 plus the list size, so
  // the first sample is 15 and the second 16.
  std::vector<int> Dated = {1, 2, 3, 5};
  for (const Variant& V : DateTimeSamples()) {
    const int Id = 11 + int(Dated.size());
    Con->Execute(QStringLiteral("INSERT INTO Goods(ID, Name, \"Ship Date\") VALUES (?, 's', ?)"), {Id, V});
    Dated.push_back(Id);
  }
  for (const char* Locale : DateTimeSampleLocales) {
    SCOPED_TRACE(Locale);
    // The user locale is switched for this pass and must succeed before dates are filtered under
    // it.
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    Reset();
    // Filter by selection takes the selected field, here Ship Date, of the current record.
    Grid->SetSelectedField(Q->FieldByName(QStringLiteral("Ship Date")));
    M->RefreshAction();
    for (int Id : Dated) {
      // The filter is cleared before each locate, so every dated row can be found and filtered on
      // alone.
      ASSERT_TRUE(ApplyDataSetFilter(Q, String(), false));
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id));
      M->acfFilterSel->Execute();
      EXPECT_EQ(Ids(Q), std::set<int>{Id}) << Q->Filter().toStdString();
    }
    // With ID <= 2 in force, AND adds the date of row 2, and only row 2 passes both.
    ASSERT_TRUE(ApplyDataSetFilter(Q, QStringLiteral("ID <= 2"), false));
    ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), 2));
    M->acfFilterSelAnd->Execute();
    EXPECT_EQ(Ids(Q), std::set<int>{2}) << Q->Filter().toStdString();
  }
}

TEST_F(DBActionTest, DropDownsListSavedItemsAsTypedAndActOnlyWhileEnabled) {
  // Each popup rebuilds the list: the save action first, a line at 2, and with nothing stored a
  // disabled placeholder with tag -1 at 3.
  M->pmFilterListPopup(M->pmFilterList);
  TMenuItem* Root = M->pmFilterList->Items();
  ASSERT_EQ(Root->Count(), 4);
  EXPECT_EQ(Root->Items(0)->Action(), M->acfFilterSave);
  EXPECT_TRUE(Root->Items(2)->IsLine());
  EXPECT_EQ(Root->Items(3)->Caption(), QStringLiteral("no saved items"));
  EXPECT_FALSE(Root->Items(3)->Enabled());
  EXPECT_EQ(Root->Items(3)->Tag(), -1);
  // A second popup does not pile items up.
  M->pmFilterListPopup(M->pmFilterList);
  EXPECT_EQ(Root->Count(), 4);

  // A saved sorting whose name holds "&" shows the name as typed.
  PS->WriteString(SavedSortingKey(Grid, 3), QStringLiteral("SortName"), QStringLiteral("Price & City"));
  // The sorting stored under slot 3 becomes the only item, with the slot as its tag.
  M->pmSortListPopup(M->pmSortList);
  TMenuItem* Sorts = M->pmSortList->Items();
  ASSERT_EQ(Sorts->Count(), 1);
  // A single ampersand marks a menu accelerator, so the caption doubles it and the clean caption
  // gives back the typed name.
  EXPECT_EQ(Sorts->Items(0)->Caption(), QStringLiteral("Price && City"));
  EXPECT_EQ(Sorts->Items(0)->CleanCaption(), QStringLiteral("Price & City"));
  EXPECT_EQ(Sorts->Items(0)->Tag(), 3);
  // While the sort dialog action is disabled (editing), the item does nothing.
  Grid->SetSortFieldName(QStringLiteral("ID"));
  // Editing disables the sort dialog action, so clicking the item keeps both the ID sort and the
  // edit.
  Q->Edit();
  Sorts->Items(0)->Click();
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("ID"));
  EXPECT_EQ(Q->State(), dsEdit);
  Q->Cancel();

  // With the stored name gone, the popup falls back to the placeholder, still one item.
  PS->DeleteKey(SavedSortingKey(Grid, 3), QStringLiteral("SortName"));
  M->pmSortListPopup(M->pmSortList);
  ASSERT_EQ(Sorts->Count(), 1);
  EXPECT_EQ(Sorts->Items(0)->Caption(), QStringLiteral("no saved items"));
}

TEST_F(DBActionTest, WidthTogglesAndTheirChecks) {
  // Auto width toggles between cwAutoWidth and cwNone, and its check follows after RefreshAction.
  M->accWidthAuto->Execute();
  M->RefreshAction();
  EXPECT_EQ(Grid->ColumnWidth(), cwAutoWidth);
  EXPECT_TRUE(M->accWidthAuto->Checked());
  M->accWidthAuto->Execute();
  M->RefreshAction();
  EXPECT_EQ(Grid->ColumnWidth(), cwNone);
  EXPECT_FALSE(M->accWidthAuto->Checked());
  M->accWidthSame->Execute();
  M->RefreshAction();
  EXPECT_TRUE(M->accWidthSame->Checked());
  // Data width leaves ColumnWidth at cwNone and takes the check off Same width.
  M->accWidthData->Execute();
  M->RefreshAction();
  EXPECT_EQ(Grid->ColumnWidth(), cwNone);
  EXPECT_FALSE(M->accWidthSame->Checked());
}

TEST_F(DBActionTest, CheckEditStateAnswersAndEscape) {
  // Yes posts the typed city and No cancels back to the old one, both returning true. Cancel
  // returns false with the record still in edit.
  struct TCase {
    int Answer;
    bool Result;
    TDataSetState After;
  } Cases[] = {{mrYes, true, dsBrowse}, {mrNo, true, dsBrowse}, {mrCancel, false, dsEdit}};
  for (const TCase& C : Cases) {
    Q->First();
    TField* City = Q->FieldByName(QStringLiteral("City"));
    // Each pass types a different city made from the answer, so a kept value cannot be one left
    // from the pass before.
    const String Before = City->AsString(), Typed = QStringLiteral("Graz %1").arg(C.Answer);
    Q->Edit();
    City->SetAsString(Typed);
    // The answer goes to the save question CheckEditState asks.
    DialogRunner().Answer(C.Answer);
    EXPECT_EQ(M->CheckEditState(true), C.Result) << C.Answer;
    EXPECT_EQ(Q->State(), C.After) << C.Answer;
    EXPECT_EQ(City->AsString(), C.Answer == mrNo ? Before : Typed) << C.Answer;
  }
  // Escape cancels the record.
  Word Key = VK_ESCAPE;
  // CheckShortcut cancels the record on Escape and zeroes the key, marking it handled.
  M->CheckShortcut(Key, {});
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Q->State(), dsBrowse);

  // A failing post is reported and the record stays edited.
  Q->BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("no posting today")); };
  // Two answers are given in order: Yes to the save question, then a handler that collects the
  // labels of the error dialog the failed post shows.
  Q->Edit();
  DialogRunner().Answer(mrYes);
  String Told;
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* F = dynamic_cast<TvDlgForm*>(D))
      for (TvHTMLLabel* L : F->DlgLabels) Told += L->Caption();
    return int(mrOk);
  });
  EXPECT_FALSE(M->CheckEditState(true));
  EXPECT_TRUE(Told.contains(QStringLiteral("Error: Cannot save record."))) << Told.toStdString();
  EXPECT_TRUE(Told.contains(QStringLiteral("no posting today"))) << Told.toStdString();
  Q->BeforePost = nullptr;
  Q->Cancel();
  // With nothing edited, CheckEditState(false) just answers true.
  EXPECT_TRUE(M->CheckEditState(false));
}

TEST_F(DBActionTest, HiddenNewCancelsAnAppendedRow) {
  // Tag 1024 hides New, and RefreshAction then cancels the row appended under it, so the count
  // stays at 5.
  Grid->SetTag(1024);
  Q->Append();
  M->RefreshAction();
  EXPECT_EQ(Q->State(), dsBrowse);
  EXPECT_EQ(Q->RecordCount(), 5);
}

TEST_F(DBActionTest, ToolMenuCopiesPopupAndGridBecomesActive) {
  TPopupMenu Host(nullptr);
  // The tool menu gets 11 entries: Find, a six-item sorting submenu with a line at 3, and the rest
  // down to Refresh at 10.
  M->AddDBToolMenu(Host.Items());
  ASSERT_EQ(Host.Items()->Count(), 11);
  EXPECT_EQ(Host.Items()->Items(0)->Action(), M->acoFind);
  TMenuItem* Sort = Host.Items()->Items(1);
  EXPECT_EQ(Sort->CleanCaption(), QStringLiteral("Sorting of data"));
  ASSERT_EQ(Sort->Count(), 6);
  EXPECT_EQ(Sort->Items(0)->Action(), M->acsSort1);
  EXPECT_TRUE(Sort->Items(3)->IsLine());
  EXPECT_EQ(Host.Items()->Items(10)->Action(), M->acoRefresh);

  auto* Other = new TvDBGrid(Form);
  Other->SetParent(Form);
  Other->SetDataSource(Src);
  // Opening the shared popup over another grid makes that grid the active one.
  M->pmDBAction->SetPopupComponent(Other);
  M->pmDBAction->Popup(10, 10);
  EXPECT_EQ(M->GetActiveGrid(), Other);
  M->pmDBAction->CloseMenu();
}

// The toolbar frame links its buttons to the module in vDBAction on creation and takes the
// disabled images from vImages.
TEST_F(DBActionTest, ToolbarFrameRunsActionsAndRelinks) {
  auto* Bar = new TvDBToolBar(Form);
  Bar->SetParent(Form);
  EXPECT_EQ(Bar->tbFind->Action(), M->acoFind);
  EXPECT_EQ(Bar->tbSortDlg->DropdownMenu(), M->pmSortList);
  EXPECT_EQ(Bar->vDBtbTool->DisabledImages(), vImages->ImgDis);
  EXPECT_EQ(Bar->vDBtbTool->ButtonCount(), 19);

  // The body of a drop-down button runs its action; the arrow opens the menu.
  int Shown = 0;
  // The counter shows when the copy drop-down opens instead of its action running.
  M->pmCopyData->OnPopup = [&](TObject*) { ++Shown; };
  TToolButton* B = Bar->tbCopyCell;
  M->RefreshAction();
  Grid->SetSelectedIndex(2);
  Clipboard()->SetAsText(String());
  B->MouseDown(mbLeft, {}, 3, 3);
  B->MouseUp(mbLeft, {}, 3, 3);
  // A press at x 3 hits the button body: the copy-cell action puts the selected City, Oslo, on the
  // clipboard, and the menu stays shut.
  B->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Oslo"));
  EXPECT_EQ(Shown, 0);
  // Four pixels in from the right edge lies the arrow, which opens the menu.
  const int ArrowX = B->Width() - 4;
  B->MouseDown(mbLeft, {}, ArrowX, 3);
  B->MouseUp(mbLeft, {}, ArrowX, 3);
  B->Click();
  EXPECT_EQ(Shown, 1);
  M->pmCopyData->CloseMenu();
  // A disabled drop-down button opens neither.
  Q->Edit();
  // The clipboard is emptied after the button is disabled, so any copy the clicks made would show.
  M->RefreshAction();
  EXPECT_FALSE(B->Enabled());
  Clipboard()->SetAsText(String());
  B->MouseDown(mbLeft, {}, ArrowX, 3);
  B->MouseUp(mbLeft, {}, ArrowX, 3);
  B->Click();
  B->Click();
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(Clipboard()->AsText(), String());
  Q->Cancel();

  // Relinked to another module: every action and drop-down menu is that module's.
  auto* Other = new TvDBAction(nullptr);
  // Relinking points every button action and drop-down menu of the bar at Other.
  M->RelinkActionTo(Bar, Other);
  EXPECT_EQ(Bar->tbFind->Action(), Other->acoFind);
  EXPECT_EQ(Bar->tbRefresh->Action(), Other->acoRefresh);
  EXPECT_EQ(Bar->tbSortDlg->DropdownMenu(), Other->pmSortList);
  EXPECT_EQ(Bar->tbFilter->DropdownMenu(), Other->pmFilterList);
  Bar->Free();
  Other->Free();
  // The module that went took its handlers out of the configuration.
  EXPECT_FALSE(bool(VelmCompConfig().vDBGridCfg.OnCheckGridRights));
  EXPECT_FALSE(bool(VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns));
}

TEST_F(DBActionTest, DefaultColumnsAndOtherActionsGoToTheApplication) {
  std::vector<std::pair<TObject*, TvDBGrid*>> Runs;
  // The import action stays disabled until OnGetOtherActionState enables it.
  EXPECT_FALSE(M->acoImport->Enabled());
  M->OnRunOtherAction = [&](TObject* Sender, TvDBGrid* G) { Runs.push_back({Sender, G}); };
  M->OnGetOtherActionState = [](TObject*, TvDBGrid*, bool& Enabled) { Enabled = true; };
  M->RefreshAction();
  EXPECT_TRUE(M->acoImport->Enabled());
  // Executing it calls OnRunOtherAction with the action as sender. The default-columns handler
  // that the module puts in the configuration goes the same way, with accDefaultGrid as sender and
  // the grid passed on.
  M->acoImport->Execute();
  ASSERT_TRUE(bool(VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns));
  VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns(Grid);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].first, M->acoImport);
  EXPECT_EQ(Runs[1].first, M->accDefaultGrid);
  EXPECT_EQ(Runs[1].second, Grid);
}

// Separators the shown items leave first, last or doubled are left out of an
// opened menu unless the menu keeps its lines.
TEST_F(DBActionTest, MenusReduceRedundantSeparators) {
  // Seven items: separators at both ends and around a hidden item between One and Two.
  TPopupMenu Menu(nullptr);
  auto Add = [&](const char* Caption, bool Visible = true) {
    auto* I = new TMenuItem(&Menu);
    I->SetCaption(QString::fromLatin1(Caption));
    I->SetVisible(Visible);
    Menu.Items()->Add(I);
  };
  Add("-");
  Add("One");
  Add("-");
  Add("Hidden", false);
  Add("-");
  Add("Two");
  Add("-");
  // Automatic reduction leaves One, a line and Two, 3 entries. Manual keeps all six visible items;
  // the hidden item is out in both modes.
  for (auto [Flag, Count] : {std::pair{maAutomatic, 3}, std::pair{maManual, 6}}) {
    Menu.SetAutoLineReduction(Flag);
    Menu.Popup(0, 0);
    ASSERT_NE(Menu.PopupWidget(), nullptr);
    EXPECT_EQ(Menu.PopupWidget()->actions().size(), Count);
    Menu.CloseMenu();
  }
}

// A stored filter whose name holds "&" is listed as typed and applied by that
// name, and only while stored filters may be used.
TEST_F(DBActionTest, StoredFilterItemAppliesTheStoredName) {
  // SaveCurrentFilter asks for a name through the input dialog, and the answer gives one with "&".
  Q->SetFilter(QStringLiteral("City = 'Oslo'"));
  DialogRunner().Answer([](TComponent* D) {
    auto* F = dynamic_cast<TvDlgForm*>(D);
    if (F && F->InputEdit) F->InputEdit->SetText(QStringLiteral("Oslo & more"));
    return int(mrOk);
  });
  ASSERT_TRUE(SaveCurrentFilter(Grid));
  Q->SetFilter(String());
  Q->SetFiltered(false);
  int Notified = 0;
  Grid->OnFilterChanged = [&](TObject*) { ++Notified; };
  M->pmFilterListPopup(M->pmFilterList);
  TMenuItem* Root = M->pmFilterList->Items();
  // The stored filter takes the placeholder's place as item 3.
  ASSERT_EQ(Root->Count(), 4);
  TMenuItem* Item = Root->Items(3);
  EXPECT_EQ(Item->CleanCaption(), QStringLiteral("Oslo & more"));
  // Not while a record is edited (the stored-filter action is disabled then).
  Q->Edit();
  // Editing disables the stored-filter action, so the click changes nothing and sends no
  // notification.
  Item->Click();
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Notified, 0);
  Q->Cancel();
  // Once the edit is cancelled, the click applies the stored Oslo filter, IDs 1 and 3, with one
  // notification.
  Item->Click();
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Ids(Q), (std::set<int>{1, 3}));
  EXPECT_EQ(Notified, 1);
}
