/*
 * Drives the field-group dialog of a library grid. FormShow builds two parallel lists, column
 * captions and field names at the same indexes, and FillGroups reads the grid's group definitions
 * and lists them by ID and title. ShowGroup loads the selected definition into the editors and the
 * member check list, and edits set Changed. Moving to another group asks whether to save them.
 * SaveGroup writes the members, master first, through Fields_SetGroupSettingsEx and refills the
 * list, which shows the selection again.
 */
#include "vDBFieldsGroup.h"

#include "DB.h"
#include "SysUtils.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"
#include "vdlg.h"

#include "TVDBFIELDSGROUPFORM_dfm.inc"

TvDBFieldsGroupForm* vDBFieldsGroupForm = nullptr;

namespace {

// Set by the entry, cleared when the dialog has been shown: the merged-header
// box ignores its clicks meanwhile.
bool GroupsInitialising = false;

const QString kSep = QStringLiteral("::");

// The number before a definition's first "::"; -1 when it is none.
int DefinitionID(const String& Definition) {
  // For example, "12::Orders" gives 12, " 3 ::x" gives 3 and "A::x" gives -1. Text without "::" is
  // read whole, so a new group's bare number works too.
  bool Ok = false;
  const int ID = Definition.section(kSep, 0, 0).trimmed().toInt(&Ok);
  return Ok ? ID : -1;
}

}  // namespace

void ShowFieldsGroupDialog(TvDBGrid* Grid) {
  if (!Grid) return;
  // Set so the merged-cell box ignores clicks while the form is created; it is cleared on every
  // exit, including an exception.
  GroupsInitialising = true;
  try {
    RunDBDlgForm<TvDBFieldsGroupForm>(vDBFieldsGroupForm, [&](TvDBFieldsGroupForm* Dlg) { Dlg->Gr = Grid; });
  } catch (...) {
    GroupsInitialising = false;
    throw;
  }
  GroupsInitialising = false;
}

TvDBFieldsGroupForm::TvDBFieldsGroupForm(TComponent* AOwner)
    : TvDBDlgBaseForm(AOwner, false), Groups(new TStringList), Flds(new TStringList), Cols(new TStringList) {
  InitComponents();
}

TvDBFieldsGroupForm::~TvDBFieldsGroupForm() {
  delete Groups;
  delete Flds;
  delete Cols;
}

void TvDBFieldsGroupForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  FShowing = true;
  Cols->Clear();
  Flds->Clear();
  if (Gr)
    for (int I = 0; I < Gr->Columns()->Count(); ++I) {
      TColumn* C = Gr->Columns()->Items(I);
      Cols->Add(C->Title()->Caption());
      Flds->Add(C->FieldName());
    }
  // false: no group is selected at first.
  FillGroups(false);
  // Set while FShowing is on, so chMergedCellClick writes nothing back.
  chMergedCell->SetChecked(Gr && Gr->OptionsEx2()->Groups()->ShowMergedCell());
  FShowing = false;
  GroupsInitialising = false;
}

void TvDBFieldsGroupForm::FillGroups(bool KeepSelection) {
  // The selection is read before the list is cleared, so KeepSelection can restore it if it is
  // still in range.
  const int Old = lbGroups->ItemIndex();
  // Changed is cleared before ShowGroup runs, so a refill never asks about the group it replaced.
  Changed = false;
  Groups->Clear();
  if (Gr) Gr->Fields_GetGroupList(Groups);
  lbGroups->Items()->Clear();
  for (int I = 0; I < Groups->Count(); ++I) {
    int ID = 0;
    String Merged, Collapsed, Mask;
    TColor TitleColor = clNone, LineColor = clNone;
    bool Locked = false;
    // The loop runs only when Gr filled Groups, so Gr is set here.
    Gr->Fields_GetGroupSettingsEx(Groups->Strings(I), ID, Merged, Collapsed, Mask, TitleColor, LineColor, Locked,
                                  nullptr);
    // Each entry reads "ID - title", using the merged-cell title or, when that is empty, the
    // collapsed title; for example "2 - Address".
    lbGroups->Items()->Add(QStringLiteral("%1 - %2").arg(ID).arg(Merged.isEmpty() ? Collapsed : Merged));
  }
  lbGroups->SetItemIndex(-1);
  if (KeepSelection && Old >= 0 && Old < lbGroups->Items()->Count()) lbGroups->SetItemIndex(Old);
  ShowGroup();
}

void TvDBFieldsGroupForm::ShowGroup() {
  // Pending changes are saved under lbGroups's Tag, which is the ID of the group shown before this
  // call. SaveGroup's refill ends in a nested ShowGroup for the new selection, so this call stops
  // there. If saving fails, the changes are dropped and the new group is shown.
  if (Changed && DlgYesNo(QStringLiteral("Use changes?")) == mrYes) {
    // Saving fills the list again and shows the group now selected.
    if (SaveGroup()) return;
  }
  const int Index = lbGroups->ItemIndex();
  FShowing = true;
  lbGroupFields->Items()->Clear();
  cbGroupMaster->Items()->Clear();
  bool Locked = false;
  // With nothing selected, the tag is 0 and every column is listed unchecked.
  if (Index < 0 || !Gr) {
    lbGroups->SetTag(0);
    eMergedCellTitle->SetText(String());
    eCollapsedGroupTitle->SetText(String());
    eCollapsedGroupMask->SetText(String());
    cgGroupTitleColor->SetSelected(clNone);
    cgGroupLineColor->SetSelected(clNone);
    lblLocked->SetVisible(false);
    lbGroupFields->Items()->Assign(Cols);
  } else {
    // A group added by btNewGroupClick has no definition yet, so its list text, the bare ID,
    // serves instead.
    const String Def = Index < Groups->Count() ? Groups->Strings(Index) : lbGroups->Items()->Strings(Index);
    int ID = 0;
    String Merged, Collapsed, Mask;
    TColor TitleColor = clNone, LineColor = clNone;
    TStringList Members;
    Gr->Fields_GetGroupSettingsEx(Def, ID, Merged, Collapsed, Mask, TitleColor, LineColor, Locked, &Members);
    eMergedCellTitle->SetText(Merged);
    eCollapsedGroupTitle->SetText(Collapsed);
    eCollapsedGroupMask->SetText(Mask);
    cgGroupTitleColor->SetSelected(TitleColor);
    cgGroupLineColor->SetSelected(LineColor);
    lblLocked->SetVisible(Locked);
    // The tag keeps the shown group's ID for SaveGroup.
    lbGroups->SetTag(ID);
    lbGroupFields->Items()->Assign(Cols);
    // Members are matched by field name, and each checked column also becomes a master choice.
    for (int I = 0; I < Flds->Count(); ++I)
      if (Members.IndexOf(Flds->Strings(I)) >= 0) {
        lbGroupFields->SetChecked(I, true);
        cbGroupMaster->Items()->Add(Cols->Strings(I));
      }
    // The first member is the master, as SaveGroup stores it; a master whose field is not a grid
    // column leaves no selection.
    if (Members.Count() > 0) {
      const int M = Flds->IndexOf(Members.Strings(0));
      cbGroupMaster->SetItemIndex(M >= 0 ? cbGroupMaster->Items()->IndexOf(Cols->Strings(M)) : -1);
    }
  }
  Changed = false;
  const bool Selected = Index >= 0;
  // A locked group can be collapsed and expanded but not edited or deleted.
  pnlGroup->SetEnabled(Selected && !Locked);
  lbGroupFields->SetEnabled(Selected && !Locked);
  cbGroupMaster->SetEnabled(Selected && !Locked);
  btDelGroup->SetEnabled(Selected && !Locked);
  btGroupCollapse->SetEnabled(Selected);
  btGroupExpand->SetEnabled(Selected);
  // Adding to the mask waits until a member row is clicked.
  btGroupAddMask->SetEnabled(false);
  FMaskField = -1;
  FShowing = false;
}

void TvDBFieldsGroupForm::lbGroupsClick(TObject*) { ShowGroup(); }

bool TvDBFieldsGroupForm::SaveGroup(bool Delete) {
  // Nothing selected counts as success, so callers go on.
  if (!Gr || lbGroups->ItemIndex() < 0) return true;
  TStringList Members;
  if (!Delete) {
    // In column order, the master first.
    const String Master = cbGroupMaster->Text();
    int MasterAt = -1;
    // Example: checked columns 0, 2 and 5 with column 5 as master give members [f0, f2, f5] and
    // MasterAt 2, and after the move [f5, f0, f2].
    for (int I = 0; I < lbGroupFields->Items()->Count() && I < Flds->Count(); ++I) {
      if (!lbGroupFields->Checked(I)) continue;
      if (MasterAt < 0 && Cols->Strings(I) == Master) MasterAt = Members.Count();
      Members.Add(Flds->Strings(I));
    }
    // When no checked column matches the master text, the first member in column order leads.
    if (MasterAt > 0) Members.Move(MasterAt, 0);
    // A group needs at least one member; after the warning the dialog stays on the group.
    if (Members.Count() == 0) {
      DlgWarningTitle(QStringLiteral("Error in input parameters."), QStringLiteral("Selection of grouped fields:"));
      return false;
    }
  }
  // Deleting passes an empty member list together with the shown values; the locked state is read
  // from the label's visibility.
  Gr->Fields_SetGroupSettingsEx(lbGroups->Tag(), eMergedCellTitle->Text(), eCollapsedGroupTitle->Text(),
                                eCollapsedGroupMask->Text(), cgGroupTitleColor->Selected(),
                                cgGroupLineColor->Selected(), lblLocked->Visible(), &Members);
  // The refill keeps the selection and clears Changed.
  FillGroups(true);
  return true;
}

int TvDBFieldsGroupForm::NewGroupID() const {
  // One more than the highest ID among the definitions: IDs 1 and 3 give 4, and no groups give 1.
  // Unreadable IDs (-1) never beat the starting 0.
  int Max = 0;
  for (int I = 0; I < Groups->Count(); ++I) Max = std::max(Max, DefinitionID(Groups->Strings(I)));
  return Max + 1;
}

void TvDBFieldsGroupForm::btNewGroupClick(TObject*) {
  // The new ID exists only as a list entry until the group is saved to the grid.
  lbGroups->Items()->Add(String::number(NewGroupID()));
  lbGroups->SetItemIndex(lbGroups->Items()->Count() - 1);
  ShowGroup();
}

void TvDBFieldsGroupForm::btDelGroupClick(TObject*) { SaveGroup(true); }

void TvDBFieldsGroupForm::GroupChange(TObject*) {
  // Change events raised while ShowGroup fills the editors do not count as edits.
  if (!FShowing) Changed = true;
}

void TvDBFieldsGroupForm::btNone1AnchorClick(TObject*, const String&) {
  cgGroupTitleColor->SetSelected(clNone);
  GroupChange(nullptr);
}

void TvDBFieldsGroupForm::btNone2AnchorClick(TObject*, const String&) {
  cgGroupLineColor->SetSelected(clNone);
  GroupChange(nullptr);
}

void TvDBFieldsGroupForm::btGroupAddMaskClick(TObject*) {
  // Needs a member row clicked since the last ShowGroup.
  if (FMaskField < 0 || FMaskField >= Flds->Count()) return;
  // Appends the clicked column's field as a token; for example, field City adds <<City>>.
  eCollapsedGroupMask->SetText(eCollapsedGroupMask->Text() + QStringLiteral("<<") + Flds->Strings(FMaskField) +
                               QStringLiteral(">>"));
  eCollapsedGroupMask->SetFocus();
  Changed = true;
}

void TvDBFieldsGroupForm::btGroupCollapseClick(TObject*) {
  const int I = lbGroups->ItemIndex();
  if (!Gr || I < 0) return;
  // Collapse and expand act on the grid at once, by the group's ID; a new, unsaved group uses its
  // list text.
  Gr->CollapseGroup(DefinitionID(I < Groups->Count() ? Groups->Strings(I) : lbGroups->Items()->Strings(I)));
}

void TvDBFieldsGroupForm::btGroupExpandClick(TObject*) {
  const int I = lbGroups->ItemIndex();
  if (!Gr || I < 0) return;
  Gr->ExpandGroup(DefinitionID(I < Groups->Count() ? Groups->Strings(I) : lbGroups->Items()->Strings(I)));
}

void TvDBFieldsGroupForm::lbGroupFieldsClick(TObject*) {
  // Remembers the clicked row as the field for the mask token.
  FMaskField = lbGroupFields->ItemIndex();
  btGroupAddMask->SetEnabled(FMaskField >= 0);
}

void TvDBFieldsGroupForm::MemberToggled(int Index) {
  if (Index < 0 || Index >= Cols->Count()) return;
  const String Caption = Cols->Strings(Index);
  // The first member checked into an empty master list becomes master.
  const bool HadNone = cbGroupMaster->Items()->Count() == 0;
  if (lbGroupFields->Checked(Index)) {
    cbGroupMaster->Items()->Add(Caption);
    if (HadNone) cbGroupMaster->SetItemIndex(0);
  } else {
    const int At = cbGroupMaster->Items()->IndexOf(Caption);
    // The removed caption was master when it was the first entry or the selected one; then the
    // first remaining entry, or none, takes over. For example, unchecking B from [A, B] with B
    // selected leaves [A] with A as master.
    const bool WasMaster = At >= 0 && (At == 0 || At == cbGroupMaster->ItemIndex());
    if (At >= 0) cbGroupMaster->Items()->Delete(At);
    if (WasMaster || cbGroupMaster->ItemIndex() < 0)
      cbGroupMaster->SetItemIndex(cbGroupMaster->Items()->Count() > 0 ? 0 : -1);
  }
  // The list is repainted so the bold master follows the change.
  lbGroupFields->Invalidate();
  Changed = true;
}

void TvDBFieldsGroupForm::lbGroupFieldsClickCheck(TObject*) { MemberToggled(lbGroupFields->ItemIndex()); }

void TvDBFieldsGroupForm::lbGroupFieldsDblClick(TObject*) {
  const int I = lbGroupFields->ItemIndex();
  // A disabled list (nothing selected, or a locked group) ignores double-clicks.
  if (I < 0 || !lbGroupFields->Enabled()) return;
  lbGroupFields->SetChecked(I, !lbGroupFields->Checked(I));
  MemberToggled(I);
}

void TvDBFieldsGroupForm::lbGroupFieldsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) {
  // The master member in bold.
  TCanvas* C = lbGroupFields->Canvas();
  const String Text = lbGroupFields->Items()->Strings(Index);
  C->FillRect(Rect);
  TFontStyles St = C->Font()->Style();
  if (lbGroupFields->Checked(Index) && Text == cbGroupMaster->Text()) St.Include(fsBold);
  C->Font()->SetStyle(St);
  C->TextOut(Rect.Left + 2, Rect.Top + 1, Text);
}

void TvDBFieldsGroupForm::chMergedCellClick(TObject*) {
  // The switch applies to the grid at once, but not while the form is being set up.
  if (GroupsInitialising || FShowing || !Gr) return;
  Gr->OptionsEx2()->Groups()->SetShowMergedCell(chMergedCell->Checked());
}

void TvDBFieldsGroupForm::btDefaultAnchorClick(TObject*, const String&) {
  if (!Gr || DlgYesNo(QStringLiteral("Reset to default properties?")) != mrYes) return;
  // The grid's FixedGroupedCol(true, true) runs, then the list is read back from the grid with
  // nothing selected.
  Gr->FixedGroupedCol(true, true);
  FillGroups(false);
}

void TvDBFieldsGroupForm::btGroupUpdateAllClick(TObject*) {
  // A failed save leaves the dialog as it is.
  if (!SaveGroup()) return;
  Gr->FixedGroupedCol(true, false);
  ShowGroup();
}

void TvDBFieldsGroupForm::btOkClick(TObject*) {
  // The shown group is saved first; a failed save keeps the dialog open.
  if (!SaveGroup()) return;
  if (Gr) Gr->FixedGroupedCol(true, false);
  SetModalResult(mrOk);
}

void TvDBFieldsGroupForm::FormClose(TObject* Sender, TCloseAction& Action) {
  // FixedGroupedCol(false, false) runs on every close, before the base close event.
  if (Gr) Gr->FixedGroupedCol(false, false);
  inherited::FormClose(Sender, Action);
}
