// The fields-grouping dialog: lists the column groups of a library grid, edits
// one group at a time (titles, colours, the collapsed-group mask, its members
// and master) and writes it back through the grid's group routines. Saved
// groups, collapsing, expanding, the merged header and the default reset act
// on the grid at once; Cancel drops only the unsaved edits of the group shown.
// Defined by resources/forms/TVDBFIELDSGROUPFORM.dfm.
#pragma once

#include "CheckLst.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"

class TvDBGrid;

class TvDBFieldsGroupForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBFieldsGroupForm(TComponent* AOwner);
  ~TvDBFieldsGroupForm() override;

  TLabel* lGroups = nullptr;
  TLabel* lblLocked = nullptr;
  TListBox* lbGroups = nullptr;
  TvButton* btNewGroup = nullptr;
  TvButton* btDelGroup = nullptr;
  TPanel* pnlGroup = nullptr;
  TLabel* lMergedCellTitle = nullptr;
  TEdit* eMergedCellTitle = nullptr;
  TLabel* lCollapsedGroupTitle = nullptr;
  TEdit* eCollapsedGroupTitle = nullptr;
  TLabel* lGroupTitleColor = nullptr;
  TColorBox* cgGroupTitleColor = nullptr;
  TvHTMLLabel* btNone1 = nullptr;
  TLabel* lGroupLineColor = nullptr;
  TColorBox* cgGroupLineColor = nullptr;
  TvHTMLLabel* btNone2 = nullptr;
  TLabel* lCollapsedGroupMask = nullptr;
  TEdit* eCollapsedGroupMask = nullptr;
  TvButton* btGroupAddMask = nullptr;
  TLabel* lMaskNote = nullptr;
  TvButton* btGroupCollapse = nullptr;
  TvButton* btGroupExpand = nullptr;
  TLabel* lGroupFields = nullptr;
  TCheckListBox* lbGroupFields = nullptr;
  TLabel* lGroupMaster = nullptr;
  TComboBox* cbGroupMaster = nullptr;
  TCheckBox* chMergedCell = nullptr;
  TvHTMLLabel* btDefault = nullptr;
  TvButton* btGroupUpdateAll = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;

  TvDBGrid* Gr = nullptr;
  TStringList* Groups;   // the grid's group definitions ("ID::...")
  TStringList* Flds;     // field names of all columns, in column order
  TStringList* Cols;     // their title captions
  bool Changed = false;  // the group shown has unsaved edits

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void lbGroupsClick(TObject* Sender);
  void btNewGroupClick(TObject* Sender);
  void btDelGroupClick(TObject* Sender);
  void GroupChange(TObject* Sender);
  void btNone1AnchorClick(TObject* Sender, const String& Anchor);
  void btNone2AnchorClick(TObject* Sender, const String& Anchor);
  void btGroupAddMaskClick(TObject* Sender);
  void btGroupCollapseClick(TObject* Sender);
  void btGroupExpandClick(TObject* Sender);
  void lbGroupFieldsClick(TObject* Sender);
  void lbGroupFieldsClickCheck(TObject* Sender);
  void lbGroupFieldsDblClick(TObject* Sender);
  void lbGroupFieldsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  void chMergedCellClick(TObject* Sender);
  void btDefaultAnchorClick(TObject* Sender, const String& Anchor);
  void btGroupUpdateAllClick(TObject* Sender);
  void btOkClick(TObject* Sender);

  // Reads the grid's groups into the list; KeepSelection selects the same
  // index again when it still exists. Shows the selected group.
  void FillGroups(bool KeepSelection);
  // Shows the selected group (asking first about unsaved edits).
  void ShowGroup();
  // Writes the group shown to the grid (Delete: without members, which
  // removes it); false when it has no members (a warning says so).
  bool SaveGroup(bool Delete = false);
  // The ID a new group gets: the largest stored one plus 1.
  int NewGroupID() const;
  // A member was checked or unchecked: the master list follows.
  void MemberToggled(int Index);

private:
  int FMaskField = -1;  // the member item last clicked (for "<< To mask")
  bool FShowing = false;
};

extern TvDBFieldsGroupForm* vDBFieldsGroupForm;

void ShowFieldsGroupDialog(TvDBGrid* Grid);
