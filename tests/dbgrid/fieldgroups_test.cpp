// Field groups of the grid: the ini header's round trip, the columns kept
// together behind their master, collapsing and expanding, the collapsed texts
// and the rules for dragging columns across groups.
#include "GridFixture.h"

#include "Menus.h"
#include "vDBGridOptions.h"
#include "vdbtool.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

namespace {

// Re-exports CheckColumnDrag under public access so the drag test can ask the grid directly
// whether a column move would be allowed.
class DragGrid : public TvDBGrid {
public:
  using TvDBGrid::TvDBGrid;
  using TvDBGrid::CheckColumnDrag;
};

class FieldGroups : public GridTest {
protected:
  // Swaps the fixture's grid for a DragGrid. The old grid is freed first so only one grid sits on
  // the form, and Open() runs last so the new grid is bound when the dataset opens.
  void SetUp() override {
    GridTest::SetUp();
    Grid->Free();
    Grid = G = new DragGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 280);
    Open();
  }
  // Customized columns of the fields named, in that order.
  void SetColumns(const QStringList& Names) {
    // Clearing first makes the customized columns exactly the names given. Add appends, so the
    // collection keeps the list's order.
    Grid->Columns()->Clear();
    for (const String& N : Names) Grid->Columns()->Add()->SetFieldName(N);
  }
  // Reads field names in collection order. With VisibleOnly it skips hidden columns, which is how
  // the tests see what a collapsed or hidden group leaves on screen.
  QStringList Order(bool VisibleOnly = false) const {
    QStringList R;
    for (int I = 0; I < Grid->Columns()->Count(); ++I) {
      TColumn* C = Grid->Columns()->Items(I);
      if (!VisibleOnly || C->Visible()) R << C->FieldName();
    }
    return R;
  }
  // Exact, case-sensitive match that returns the first column found. With a duplicated field it is
  // the earlier column; with no match it is nullptr.
  TColumn* Col(const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromUtf8(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromUtf8(Name)); }
  // Writes a group whose first listed field becomes the master; in HeaderRoundTrip, Amount leads
  // and is stored as "M". It uses merged text "Merged", no colours and no lock, and returns the
  // header string the grid answers.
  String Group(int ID, const QStringList& Fields, const String& Mask = String(), const String& Title = String()) {
    TStringList L;
    for (const String& F : Fields) L.Add(F);
    return Grid->Fields_SetGroupSettingsEx(ID, QStringLiteral("Merged"), Title, Mask, clNone, clNone, false, &L);
  }
  // Same object as Grid, kept with its DragGrid type for CheckColumnDrag.
  DragGrid* G = nullptr;
};

}  // namespace

TEST_F(FieldGroups, HeaderRoundTrip) {
  TStringList Fields;
  Fields.SetText(QStringLiteral("Amount\nName"));
  const String H = Grid->Fields_SetGroupSettingsEx(3, QStringLiteral("A::B"), QStringLiteral("Sum::x"),
                                                   QStringLiteral("<<Name>>::<<Amount>>"), clRed, clNone, true, &Fields);
  // The header's parts are ID::Title::Font::Line::Mask::Locked::Merged, with any "::" inside a
  // value written as ": :". For example, "Sum::x" becomes "Sum: :x", clRed becomes "Red", clNone
  // becomes empty and true becomes 1.
  EXPECT_EQ(H, QStringLiteral("3::Sum: :x::Red::::<<Name>>: :<<Amount>>::1::A: :B"));
  EXPECT_EQ(Grid->Fields_GetGroupDefinition(3), H);
  int ID = 0;
  String Merged, Title, Mask;
  TColor Font = clNone, Line = clBlack;
  bool Locked = false;
  TStringList Read;
  // Reading the header back keeps the escaped ": :" form in Merged, Title and Mask; it does not
  // restore "::".
  ASSERT_TRUE(Grid->Fields_GetGroupSettingsEx(H, ID, Merged, Title, Mask, Font, Line, Locked, &Read));
  EXPECT_EQ(ID, 3);
  EXPECT_EQ(Merged, QStringLiteral("A: :B"));
  EXPECT_EQ(Title, QStringLiteral("Sum: :x"));
  EXPECT_EQ(Mask, QStringLiteral("<<Name>>: :<<Amount>>"));
  EXPECT_EQ(Font, clRed);
  EXPECT_EQ(Line, clNone);
  EXPECT_TRUE(Locked);
  EXPECT_EQ(Read.CommaText(), QStringLiteral("Amount,Name"));
  EXPECT_EQ(Grid->FieldsGroups()->Values(QStringLiteral("Amount")), QStringLiteral("M"));

  // Identifier 0 writes nothing but answers the header.
  const String Before = Grid->FieldsGroups()->Text();
  // The answer for ID 0 is the same layout with every part empty except the ID and Locked, which
  // are both "0".
  EXPECT_EQ(Grid->Fields_SetGroupSettings(0, String(), String(), clNone, clNone, false, &Fields),
            QStringLiteral("0::::::::::0::"));
  EXPECT_EQ(Grid->FieldsGroups()->Text(), Before);

  // Sections of identifier 0 or none are listed with object 0 and group nothing.
  Grid->FieldsGroups()->SetText(Before + QStringLiteral("[x::t]\nNote=M\n[0::z]\nActive=M\n"));
  TStringList List;
  // The three sections are the written group and the two added ones. Only the numeric nonzero ID 3
  // comes back as an object; both others get 0.
  ASSERT_EQ(Grid->Fields_GetGroupList(&List), 3);
  EXPECT_EQ(List.Strings(0), QStringLiteral("0::z"));
  EXPECT_EQ(ListObjectToInt(List.Objects(0)), 0);
  EXPECT_EQ(ListObjectToInt(List.Objects(1)), 3);
  EXPECT_EQ(ListObjectToInt(List.Objects(2)), 0);
  // Group lookups below need grouping switched on.
  Grid->OptionsEx2()->Groups()->SetActive(true);
  // Note is listed only under the "x" section, which has no usable identifier, so it counts as
  // ungrouped.
  EXPECT_FALSE(Grid->GetFieldGroupInfo(Fld("Note")).IsGrouped);
  const TGroupInfo I = Grid->GetFieldGroupInfo(Fld("name"));
  EXPECT_TRUE(I.IsGrouped);
  EXPECT_FALSE(I.IsMaster);
  EXPECT_EQ(I.MasterField, Fld("Amount"));
}

TEST_F(FieldGroups, MembersFollowTheirMaster) {
  SetColumns({"TextID", "Name", "Form Name", "Amount", "Active", "Note"});
  Group(1, {"Amount", "Name", "Note"});
  EXPECT_EQ(Order(), (QStringList{"TextID", "Name", "Form Name", "Amount", "Active", "Note"}));  // groups off
  Col("Amount")->SetVisible(false);
  // Switches groups on and pulls members in behind their master: Name and Note move after Amount,
  // and Active now follows them. Because Amount is hidden, its members are hidden with it, which
  // leaves TextID, Form Name and Active visible.
  Grid->FixedGroupedCol(true, false);
  EXPECT_TRUE(Grid->OptionsEx2()->Groups()->Active());
  EXPECT_EQ(Order(), (QStringList{"TextID", "Form Name", "Amount", "Name", "Note", "Active"}));
  EXPECT_EQ(Order(true), (QStringList{"TextID", "Form Name", "Active"}));

  // A column shown twice (two columns of the master's field) still ends.
  SetColumns({"Note", "Amount", "TextID", "Amount", "Name"});
  Grid->FixedGroupedCol(false, false);
  EXPECT_EQ(Order(), (QStringList{"Amount", "TextID", "Amount", "Name", "Note"}));
}

TEST_F(FieldGroups, CollapseAndExpand) {
  SetColumns({"Amount", "Name", "Note", "Active"});
  Group(2, {"Amount", "Name", "Note"}, QStringLiteral("<<Name>> (<<Amount>>)"), QStringLiteral("Totals"));
  Grid->OptionsEx2()->Groups()->SetActive(true);
  String Text;
  EXPECT_TRUE(Grid->IsFieldGroupMasterExpanded(Fld("Amount")));
  EXPECT_FALSE(Grid->GetCollapsedGroupText(Fld("Amount"), Text));
  // Collapsing through a member collapses the whole group. Only the master Amount stays visible
  // beside the ungrouped Active.
  Grid->CollapseGroup(Fld("Note"));
  EXPECT_EQ(Order(true), (QStringList{"Amount", "Active"}));
  EXPECT_FALSE(Grid->IsFieldGroupMasterExpanded(Fld("Amount")));
  EXPECT_TRUE(Grid->IsFieldGroupMasterVisible(Fld("Name")));
  // The collapsed text fills the mask's <<Name>> and <<Amount>> from the current record. The
  // fixture's data gives "alpha (1.5)".
  ASSERT_TRUE(Grid->GetCollapsedGroupText(Fld("Amount"), Text));
  EXPECT_EQ(Text, QStringLiteral("alpha (1.5)"));
  ASSERT_TRUE(Grid->GetCollapsedGroupTitle(Fld("Amount"), Text));
  EXPECT_EQ(Text, QStringLiteral("Totals"));
  // The collapsed text is answered only for the master, not for a member.
  EXPECT_FALSE(Grid->GetCollapsedGroupText(Fld("Name"), Text));
  Grid->ExpandAll();
  EXPECT_EQ(Order(true), (QStringList{"Amount", "Name", "Note", "Active"}));
  Grid->CollapseAll();
  EXPECT_EQ(Order(true), (QStringList{"Amount", "Active"}));
}

// Drag rules: an ungrouped column may land only on a master's place or on ungrouped places. A
// member may move only within its group and never ahead of its master. A master may move only to
// an ungrouped place, not within its own group or into another group.
TEST_F(FieldGroups, DraggingAcrossGroups) {
  // Raw columns: 1 TextID, 2 Amount (master), 3 Name, 4 Note, 5 Active, 6 Created (master), 7 TimeFrom.
  SetColumns({"TextID", "Amount", "Name", "Note", "Active", "Created", "TimeFrom"});
  Group(1, {"Amount", "Name", "Note"});
  Group(2, {"Created", "TimeFrom"});
  Grid->OptionsEx2()->Groups()->SetActive(true);
  const struct {
    int From, To;
    bool Allowed;
    const char* Why;
  } Cases[] = {
      {1, 3, false, "ungrouped between two members"},
      {1, 2, false, "ungrouped between master and member"},
      {5, 2, true, "ungrouped onto a master's place"},
      {5, 1, true, "ungrouped to ungrouped"},
      {3, 4, true, "member within its group"},
      {4, 2, false, "member before its master"},
      {3, 5, false, "member away from its group"},
      {2, 3, false, "master within its own group"},
      {6, 1, true, "master away, onto an ungrouped place"},
      {6, 3, false, "master into another group"},
  };
  for (const auto& C : Cases) {
    // The indices are copied out of the const table, so the call gets its own variables.
    int O = C.From, D = C.To;
    EXPECT_EQ(G->CheckColumnDrag(O, D, TPoint(0, 0)), C.Allowed) << C.Why;
  }
}

// A right click on the merged title above a group opens the merged cell's menu;
// below it, the title's own menu.
TEST_F(FieldGroups, MergedTitleHasItsOwnMenu) {
  SetColumns({"TextID", "Amount", "Name"});
  Group(1, {"Amount", "Name"});
  // The merged title band is drawn only when the merged cell is shown.
  Grid->OptionsEx2()->Groups()->SetShowMergedCell(true);
  Grid->OptionsEx2()->Groups()->SetActive(true);
  auto* Merged = new TPopupMenu(Form);
  Grid->SetTitleMergedCellPopupMenu(Merged);
  // The form is shown so cell rectangles and mapToGlobal give real screen geometry.
  Form->Show();
  std::vector<vdbgrid::TGeneralEventType> Events;
  TColumn* Seen = nullptr;
  // Records only the two title popup kinds, and the column each one reports.
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& E, bool&) {
    if (Kind == vdbgrid::geContextTitleMergedCellPopup || Kind == vdbgrid::geContextTitlePopup) Events.push_back(Kind), Seen = E.Column;
  };
  auto RightClick = [&](int Col, int Dy) {
    const TRect R = Grid->CellRect(Col, 0);
    const int E = Grid->EdgeWidth();
    // The click lands 6 pixels in from the cell's left edge and Dy below its top. EdgeWidth is
    // added because CellRect is in client coordinates while the event is in widget coordinates.
    const QPoint P(R.Left + 6 + E, R.Top + Dy + E);
    QContextMenuEvent Ev(QContextMenuEvent::Mouse, P, Grid->Widget()->mapToGlobal(P));
    QApplication::sendEvent(Grid->Widget(), &Ev);
  };
  // Grid column 3 is Name, a member. Its top 5 pixels lie in the merged title band.
  RightClick(3, 5);
  ASSERT_EQ(Events, (std::vector<vdbgrid::TGeneralEventType>{vdbgrid::geContextTitleMergedCellPopup}));
  EXPECT_EQ(Seen, Col("Name"));
  EXPECT_NE(Merged->PopupWidget(), nullptr);
  Merged->CloseMenu();
  Events.clear();
  RightClick(1, 5);  // an ungrouped column has no merged title
  // Near the bottom of the same cell, the click lands below the merged band and reaches the
  // title's own menu.
  RightClick(3, Grid->CellRect(3, 0).Height() - 4);
  EXPECT_EQ(Events, (std::vector<vdbgrid::TGeneralEventType>{vdbgrid::geContextTitlePopup, vdbgrid::geContextTitlePopup}));
  // Closes the popup the last click opened, like the merged menu earlier.
  Grid->TitlePopupMenu()->CloseMenu();
}
