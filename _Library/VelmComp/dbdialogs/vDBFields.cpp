/*
 * Drives the fields dialog for a grid or a dataset. ShowFieldsDialog checks that the dataset is
 * open. FormShow then works out whether the component is a grid, a library grid or a dataset, and
 * FillList builds the check list with one item per column or field. An optional row-header item at
 * index 0 shifts every other index by FixedNum. Selecting an item loads its properties into the
 * editors through ShowItem; edits enable "Use", ApplyProps writes them back, and ConfirmPending
 * guards every step that would lose them, while visibility, order and the group switch go straight
 * to the grid or dataset.
 */
#include "vDBFields.h"

#include "DB.h"
#include "PropSaveMain.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vDBFieldsGroup.h"
#include "vDBGrid.h"
#include "vdbtool.h"
#include "vdlg.h"

#include "TVDBFIELDSFORM_dfm.inc"

// Holds the open dialog while RunDBDlgForm runs it.
TvDBFieldsForm* vDBFieldsForm = nullptr;

namespace {

// True from the entry until the list is filled: the group box ignores clicks.
bool FieldsInitialising = false;

// Caption of the row-header item that FillList inserts at index 0.
const char* const kRowHeader = "- Row header -";

// Only numeric and date-time fields carry a display format, so only they enable the format box and
// receive its text.
bool IsFormattable(TField* Fld) {
  return dynamic_cast<TNumericField*>(Fld) || dynamic_cast<TDateTimeField*>(Fld);
}

void SetFieldDisplayFormat(TField* Fld, const String& Format) {
  if (auto* N = dynamic_cast<TNumericField*>(Fld)) N->SetDisplayFormat(Format);
  else if (auto* D = dynamic_cast<TDateTimeField*>(Fld)) D->SetDisplayFormat(Format);
}

String FieldDisplayFormat(TField* Fld) {
  if (auto* N = dynamic_cast<TNumericField*>(Fld)) return N->DisplayFormat();
  if (auto* D = dynamic_cast<TDateTimeField*>(Fld)) return D->DisplayFormat();
  return String();
}

// rgAlign's item index is used directly as an index into this table, and AlignIndex maps an
// alignment back to that index.
const TAlignment kAligns[] = {taLeftJustify, taRightJustify, taCenter};

// An alignment not in the table shows as index 0, the left choice.
int AlignIndex(TAlignment A) {
  for (int I = 0; I < 3; ++I)
    if (kAligns[I] == A) return I;
  return 0;
}

}  // namespace

bool ShowFieldsDialog(TComponent* Component, int UseFixedCol) {
  // Returns false without creating the form when the component has no open dataset.
  if (!IsDatasetActive(Component)) return false;
  // Set here so that change events and the group switch stay quiet while the form is created and
  // filled; it is cleared again after the modal loop.
  FieldsInitialising = true;
  const bool Fixed =
      TVelmCompConfig::GetConfig_OnOffAuto(UseFixedCol, VelmCompConfig().vDBFieldsCfg.SetFixedCol);
  // The component and the resolved row-header switch are handed over before the form is shown,
  // because FormShow reads both.
  const bool Ok = RunDBDlgForm<TvDBFieldsForm>(vDBFieldsForm, [&](TvDBFieldsForm* Dlg) {
    Dlg->GDS = Component;
    Dlg->UseFixedCol = Fixed;
  });
  FieldsInitialising = false;
  return Ok;
}

bool ShowFieldsDialog(TCustomDBGrid* Grid, int UseFixedCol) { return ShowFieldsDialog(static_cast<TComponent*>(Grid), UseFixedCol); }

// A bare dataset passes -1, so it never gets the row-header item.
bool ShowFieldsDialog(TDataSet* DataSet) { return ShowFieldsDialog(static_cast<TComponent*>(DataSet), -1); }

// The base is built with Init false, so only this form's own file is read, once.
TvDBFieldsForm::TvDBFieldsForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

TColumn* TvDBFieldsForm::ItemColumn(int Index) const {
  // List indexes count the row-header item. For example, with FixedNum 1, list item 3 is column 2,
  // and list item 0 yields nullptr.
  const int I = Index - FixedNum;
  if (!Gr || I < 0 || I >= Gr->Columns()->Count()) return nullptr;
  return Gr->Columns()->Items(I);
}

TField* TvDBFieldsForm::ItemField(int Index) const {
  // For a grid, the field comes through the column, which may have none; for a dataset, the list
  // index minus FixedNum is the field position.
  if (Index < FixedNum) return nullptr;
  if (Gr) {
    TColumn* Col = ItemColumn(Index);
    return Col ? Col->Field() : nullptr;
  }
  const int I = Index - FixedNum;
  if (!DS || I < 0 || I >= DS->FieldCount()) return nullptr;
  return DS->Fields()->Fields(I);
}

void TvDBFieldsForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  // "Use" is shown in bold.
  btApply->Font()->SetStyle(TFontStyles{fsBold});
  // Gr, DS and the two flags are derived here from GDS, which the entry set before showing.
  Gr = dynamic_cast<TCustomDBGrid*>(GDS);
  GrHack = Gr;
  isDBGrid = Gr != nullptr;
  isVDBGrid = dynamic_cast<TvDBGrid*>(GDS) != nullptr;
  DS = GetDataSetOf(GDS);
  btDefault->SetEnabled(isDBGrid);
  auto* VG = dynamic_cast<TvDBGrid*>(GDS);
  // The group switch and settings link appear only for a library grid, and then as the
  // configuration's HideTitleGroups says, falling back to whether the grid has any field groups.
  const bool Groups = VG && TVelmCompConfig::GetConfig_OnOffAuto(VelmCompConfig().vDBGridPropsCfg.HideTitleGroups,
                                                                  VG->FieldsGroups()->Count() > 0);
  chGroupFields->SetVisible(Groups);
  chGroupFields->SetChecked(VG && VG->OptionsEx2()->Groups()->Active());
  btGroupSettings->SetVisible(Groups);
  FillList();
}

void TvDBFieldsForm::FillList() {
  // Held while the list is rebuilt, so change events from the editors and the group switch do
  // nothing in the meantime.
  FieldsInitialising = true;
  lbLabels->Items()->Clear();
  // Items follow the grid's column order, checked when the column is visible, or for a dataset its
  // field order.
  if (Gr) {
    for (int I = 0; I < Gr->Columns()->Count(); ++I) {
      TColumn* Col = Gr->Columns()->Items(I);
      lbLabels->Items()->Add(Col->Title()->Caption());
      lbLabels->SetChecked(I, Col->Visible());
    }
  } else if (DS) {
    for (int I = 0; I < DS->FieldCount(); ++I) {
      TField* Fld = DS->Fields()->Fields(I);
      lbLabels->Items()->Add(Fld->DisplayLabel());
      lbLabels->SetChecked(I, Fld->Visible());
    }
  }
  // The first All click after a refill shows every item.
  SetAll = true;
  FixedNum = 0;
  mFldList->Strings()->Clear();
  // The row-header item exists only for a grid with UseFixedCol on, and its check mirrors the
  // grid's indicator option.
  if (isDBGrid && UseFixedCol) {
    FixedNum = 1;
    lbLabels->Items()->Insert(0, QString::fromLatin1(kRowHeader));
    lbLabels->SetChecked(0, Gr->Options().Contains(dgIndicator));
    // mFldList becomes the row header's content choices: <<#>> plus one <<FieldName>> token per
    // dataset field, loaded into cbFormat when the row header is current.
    mFldList->Strings()->Add(QStringLiteral("<<#>>"));
    if (DS)
      for (int I = 0; I < DS->FieldCount(); ++I)
        mFldList->Strings()->Add(QStringLiteral("<<") + DS->Fields()->Fields(I)->FieldName() + QStringLiteral(">>"));
  }
  int Current = 0;
  // The grid's selected column becomes current, shifted past the row header; for example, selected
  // column 2 with the row header gives item 3. An empty list gives -1, which hides the group box.
  if (Gr) Current = std::max(0, Gr->SelectedIndex()) + FixedNum;
  if (Current >= lbLabels->Items()->Count()) Current = lbLabels->Items()->Count() - 1;
  btFont->SetEnabled(isDBGrid);
  cbColor->SetEnabled(isDBGrid);
  lColor->SetEnabled(isDBGrid);
  // The flag is cleared before the group states are refreshed and the item is shown. ShowItem ends
  // with UpdatePreview(false), so "Use" starts disabled whatever change events fired along the
  // way.
  FieldsInitialising = false;
  RefreshGroupedItems();
  lbLabels->SetItemIndex(Current);
  ShowItem(Current);
}

void TvDBFieldsForm::ShowItem(int Index) {
  // act is set first, so even Index -1 is recorded while the editors are hidden.
  act = Index;
  if (Index < 0) {
    gb->SetVisible(false);
    return;
  }
  const String Text = lbLabels->Items()->Strings(Index);
  gb->SetCaption(QStringLiteral(" ") + Text + QStringLiteral(": "));
  SelFixedCol = act < FixedNum;
  // For a plain grid the row header has nothing to edit, so the group box stays hidden; for a
  // library grid it edits the fixed-column text.
  gb->SetVisible(!(SelFixedCol && !isVDBGrid));
  cbColor->SetVisible(!SelFixedCol);
  lColor->SetVisible(!SelFixedCol);
  lFormat->SetVisible(!SelFixedCol);
  lContent->SetVisible(SelFixedCol);
  lContentInfo1->SetVisible(SelFixedCol);
  lContentInfo2->SetVisible(SelFixedCol);
  cbFormat->SetEnabled(true);
  enWidth->SetEnabled(true);
  // Defaults for an item without a column are the form's font, left alignment and the window
  // colour.
  TFont Fnt;
  Fnt.Assign(Font());
  TAlignment Align = taLeftJustify;
  TColor Color = clWindow;
  String Caption;
  if (SelFixedCol) {
    C = nullptr;
    F = nullptr;
    // The format box offers the field tokens for the row header and the number formats for
    // ordinary items.
    cbFormat->Items()->Assign(mFldList->Strings());
    if (auto* VG = dynamic_cast<TvDBGrid*>(GDS)) {
      TFixedColText* T = VG->FixedColText();
      Fnt.Assign(T->Font());
      Align = T->TextAlign();
      Caption = T->TitleText();
      enWidth->SetAsInteger(T->FixedColWidth());
      cbFormat->SetText(T->TextMask());
    }
  } else {
    cbFormat->Items()->Assign(mNumFormat->Strings());
    F = ItemField(Index);
    C = ItemColumn(Index);
    // A column supplies colour, font, alignment and title; without a column, a dataset field
    // supplies only alignment and label.
    if (C) {
      Color = C->Color();
      Fnt.Assign(C->Font());
      Align = C->Alignment();
      Caption = C->Title()->Caption();
    } else if (F) {
      Align = F->Alignment();
      Caption = F->DisplayLabel();
    }
    cbFormat->SetText(String());
    enWidth->SetAsInteger(0);
    // An item without a field disables both width and format; a field that is neither numeric nor
    // date-time keeps width but disables format.
    if (F) {
      enWidth->SetAsInteger(F->DisplayWidth());
      cbFormat->SetEnabled(IsFormattable(F));
      cbFormat->SetText(FieldDisplayFormat(F));
    } else {
      cbFormat->SetEnabled(false);
      enWidth->SetEnabled(false);
    }
  }
  // Disabled editors are painted in the button face colour.
  cbFormat->SetColor(cbFormat->Enabled() ? clWindow : clBtnFace);
  enWidth->SetColor(enWidth->Enabled() ? clWindow : clBtnFace);
  eCaption->SetText(Caption);
  rgAlign->SetItemIndex(AlignIndex(Align));
  cbColor->SetSelected(Color);
  lTest->Font()->Assign(&Fnt);
  // false: merely showing an item leaves nothing pending.
  UpdatePreview(false);
}

void TvDBFieldsForm::UpdatePreview(bool Pending) {
  // When the colour box is hidden (row header), the preview shows the button face colour.
  Panel1->SetColor(cbColor->Visible() ? cbColor->Selected() : clBtnFace);
  // An unselected radio group (-1) previews as left.
  const int A = std::clamp(rgAlign->ItemIndex(), 0, 2);
  lTest->SetAlignment(kAligns[A]);
  btApply->SetEnabled(Pending);
}

void TvDBFieldsForm::PropChange(TObject*) {
  // Bound to the editors' change events and ignored while the list is being filled.
  if (!FieldsInitialising) UpdatePreview(true);
}

void TvDBFieldsForm::btFontClick(TObject*) {
  FontDialog1->Font()->Assign(lTest->Font());
  // A cancelled font dialog leaves the preview font and the pending state unchanged.
  if (!FontDialog1->Execute()) return;
  lTest->Font()->Assign(FontDialog1->Font());
  UpdatePreview(true);
}

void TvDBFieldsForm::eCaptionExit(TObject*) {
  // Only the row-header caption widens its column, to the text's width in the preview font plus 19
  // pixels. For example, a 90-pixel caption raises a width of 80 to 109, while a width of 120
  // stays.
  if (!SelFixedCol) return;
  TCanvas* Cv = lTest->Canvas();
  Cv->Font()->Assign(lTest->Font());
  const int Needed = Cv->TextWidth(eCaption->Text()) + 19;
  if (Needed > enWidth->AsInteger()) {
    enWidth->SetAsInteger(Needed);
    UpdatePreview(true);
  }
}

void TvDBFieldsForm::ApplyProps() {
  const TAlignment Align = kAligns[std::clamp(rgAlign->ItemIndex(), 0, 2)];
  // The row header's values go to the library grid's fixed-column text; for a plain grid nothing
  // is written.
  if (SelFixedCol) {
    if (auto* VG = dynamic_cast<TvDBGrid*>(GDS)) {
      TFixedColText* T = VG->FixedColText();
      T->Font()->Assign(lTest->Font());
      T->SetTextAlign(Align);
      T->SetTitleText(eCaption->Text());
      T->SetFixedColWidth(enWidth->AsInteger());
      T->SetTextMask(cbFormat->Text());
    }
  } else {
    // Colour, font, alignment and caption go to the column and its title; alignment, label, width
    // and format go to the field. An item with both receives both sets.
    if (C) {
      C->SetColor(cbColor->Selected());
      C->Font()->Assign(lTest->Font());
      C->SetAlignment(Align);
      C->Title()->SetAlignment(Align);
      C->Title()->SetCaption(eCaption->Text());
    }
    if (F) {
      F->SetAlignment(Align);
      F->SetDisplayLabel(eCaption->Text());
      F->SetDisplayWidth(enWidth->AsInteger());
      // The format is written only to field types that have one.
      if (IsFormattable(F)) SetFieldDisplayFormat(F, cbFormat->Text());
    }
    // The list entry takes the new caption so it matches the grid.
    if (act >= 0 && act < lbLabels->Items()->Count()) lbLabels->Items()->SetStrings(act, eCaption->Text());
  }
  // Writing clears the pending state.
  btApply->SetEnabled(false);
}

void TvDBFieldsForm::btApplyClick(TObject*) { ApplyProps(); }

bool TvDBFieldsForm::ConfirmPending() {
  // A running drag is cancelled first, so the question does not appear in the middle of it.
  if (lbLabels->Dragging()) lbLabels->EndDrag(false);
  if (!btApply->Enabled()) return true;
  switch (DlgYesNoCancel(QStringLiteral("Use changes?"))) {
    case mrYes:
      ApplyProps();
      return true;
    case mrNo:
      // No drops only the pending state; the editors keep the discarded values until another item
      // is shown.
      btApply->SetEnabled(false);
      return true;
    default:
      return false;
  }
}

void TvDBFieldsForm::lbLabelsClick(TObject*) {
  const int Index = lbLabels->ItemIndex();
  // Clicking the current item again does nothing.
  if (Index == act) return;
  if (!ConfirmPending()) {
    // Cancel puts the selection back on the item still being edited.
    lbLabels->SetItemIndex(act);
    return;
  }
  ShowItem(Index);
}

void TvDBFieldsForm::SetItemVisible(int Index, bool Visible) {
  if (Index < 0 || Index >= lbLabels->Items()->Count()) return;
  // The check is set here too, because an item can also be toggled by double-click or All, not
  // only by its check box.
  lbLabels->SetChecked(Index, Visible);
  // The row-header item toggles the grid's indicator column; FixedNum is nonzero only for a grid,
  // so Gr is set here.
  if (Index < FixedNum) {
    TDBGridOptions O = Gr->Options();
    if (Visible) O += dgIndicator;
    else O -= dgIndicator;
    Gr->SetOptions(O);
    return;
  }
  TColumn* Col = ItemColumn(Index);
  // Without a column (a dataset), the field's Visible flag is set instead.
  if (!Col) {
    if (TField* Fld = ItemField(Index)) Fld->SetVisible(Visible);
    return;
  }
  // The old state decides both follow-ups below. The collapse happens only for a master going from
  // shown to hidden, and the width is set only for a column going from hidden to shown.
  const bool Was = Col->Visible();
  Col->SetVisible(Visible);
  auto* VG = dynamic_cast<TvDBGrid*>(GDS);
  if (!VG) return;
  // Hiding a group's master collapses its group.
  const TGroupInfo Info = VG->GetFieldGroupInfo(Col->Field());
  if (Was && !Visible && Info.IsGrouped && Info.IsMaster) VG->CollapseGroup(Info.GroupID);
  RefreshGroupedItems();
  if (Visible && !Was) VG->SetOneColumnWidth(VG->ColumnWidth(), Col, 0);
  // In the same-width and auto-width modes every column's width depends on the visible set, so all
  // of them are recomputed.
  if (VG->ColumnWidth() == cwSameWidth || VG->ColumnWidth() == cwAutoWidth) VG->SetColumnWidth(VG->ColumnWidth(), 0);
}

void TvDBFieldsForm::RefreshGroupedItems() {
  auto* VG = dynamic_cast<TvDBGrid*>(GDS);
  if (!VG) return;
  // The loop starts after the row header; an item without a column passes a null field to the
  // grid.
  for (int I = FixedNum; I < lbLabels->Items()->Count(); ++I) {
    TColumn* Col = ItemColumn(I);
    TField* Fld = Col ? Col->Field() : nullptr;
    const TGroupInfo Info = VG->GetFieldGroupInfo(Fld);
    // An item is enabled when it is ungrouped, when it is its group's master, or when that master
    // is visible.
    const bool Enabled = !Info.IsGrouped || Info.IsMaster || VG->IsFieldGroupMasterVisible(Fld);
    lbLabels->SetItemEnabled(I, Enabled);
    lbLabels->SetChecked(I, Enabled && Col && Col->Visible());
  }
  lbLabels->Invalidate();
}

void TvDBFieldsForm::lbLabelsDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* Cv = lbLabels->Canvas();
  TFontStyles St = Cv->Font()->Style();
  if (Index < FixedNum) {
    St.Include(fsItalic);
  } else if (auto* VG = dynamic_cast<TvDBGrid*>(GDS)) {
    TColumn* Col = ItemColumn(Index);
    const TGroupInfo Info = VG->GetFieldGroupInfo(Col ? Col->Field() : nullptr);
    if (Info.IsGrouped && Info.IsMaster) St.Include(fsBold);
  }
  Cv->Font()->SetStyle(St);
  // Disabled items draw grey unless they are selected.
  if (!lbLabels->ItemEnabled(Index) && !State.Contains(odSelected)) Cv->Font()->SetColor(clGrayText);
  Cv->FillRect(Rect);
  Cv->TextOut(Rect.Left + 2, Rect.Top + 1, lbLabels->Items()->Strings(Index));
}

void TvDBFieldsForm::lbLabelsClickCheck(TObject*) {
  const int Index = lbLabels->ItemIndex();
  // The check box has already changed, so its new state is passed on.
  if (Index >= 0) SetItemVisible(Index, lbLabels->Checked(Index));
}

void TvDBFieldsForm::lbLabelsDblClick(TObject*) {
  const int Index = lbLabels->ItemIndex();
  // A disabled, grouped item cannot be toggled by double-click.
  if (Index >= 0 && lbLabels->ItemEnabled(Index)) SetItemVisible(Index, !lbLabels->Checked(Index));
}

void TvDBFieldsForm::btAllClick(TObject*) {
  // Every item, the row header included, gets the same state; SetAll then flips, so clicks
  // alternate between showing all and hiding all.
  for (int I = 0; I < lbLabels->Items()->Count(); ++I) SetItemVisible(I, SetAll);
  SetAll = !SetAll;
}

bool TvDBFieldsForm::MoveItem(int From, int To) {
  const int Count = lbLabels->Items()->Count();
  // The row header can neither move nor be displaced; both ends must be real items and must
  // differ.
  if (From < FixedNum || To < FixedNum || From >= Count || To >= Count || From == To) return false;
  if (!MoveCheckListBoxItem(lbLabels, From, To)) return false;
  // The column or field is looked up at From after the list item moved but before the collection
  // did, so From still names it. For example, with the row header, moving item 3 to item 1 gives
  // column index 0.
  if (TColumn* Col = ItemColumn(From)) Col->SetIndex(To - FixedNum);
  else if (TField* Fld = ItemField(From)) Fld->SetIndex(To - FixedNum);
  // The moved item becomes the shown one.
  ShowItem(To);
  return true;
}

int TvDBFieldsForm::DropIndex(int Y) const {
  const int Count = lbLabels->Items()->Count();
  if (Count == 0) return -1;
  const int H = std::max(1, lbLabels->ItemHeight());
  // Counts rows from the list's top edge and adds the first visible item; for example, item height
  // 16, Y 40 and TopIndex 5 give item 7. A negative Y counts as the first visible row, and a zero
  // item height as 1.
  const int Index = std::max(0, Y) / H + lbLabels->TopIndex();
  return std::min(Index, Count - 1);
}

void TvDBFieldsForm::btUpClick(TObject*) {
  // Pending edits are settled before moving, because ShowItem reloads the editors afterwards.
  // MoveItem rejects moves past either end or from no selection.
  if (ConfirmPending()) MoveItem(lbLabels->ItemIndex(), lbLabels->ItemIndex() - 1);
}

void TvDBFieldsForm::btDownClick(TObject*) {
  if (ConfirmPending()) MoveItem(lbLabels->ItemIndex(), lbLabels->ItemIndex() + 1);
}

void TvDBFieldsForm::lbLabelsKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Only Ctrl+Up and Ctrl+Down move items; other keys keep the list's normal behaviour.
  if (!Shift.Contains(ssCtrl) || (Key != VK_UP && Key != VK_DOWN)) return;
  if (Key == VK_UP) btUpClick(nullptr);
  else btDownClick(nullptr);
  // The key is consumed so the list does not also move its selection.
  Key = 0;
}

void TvDBFieldsForm::lbLabelsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  // Only items of this list can be dropped on it.
  Accept = Source == lbLabels;
}

void TvDBFieldsForm::lbLabelsDragDrop(TObject*, TObject* Source, int, int Y) {
  if (Source != lbLabels) return;
  // The dragged item is the selected one, and the target is the item under the drop point.
  const int From = lbLabels->ItemIndex();
  const int To = DropIndex(Y);
  if (!ConfirmPending()) return;
  MoveItem(From, To);
}

void TvDBFieldsForm::chGroupFieldsClick(TObject*) {
  if (FieldsInitialising) return;
  // The switch acts on the grid at once, not through "Use".
  if (auto* VG = dynamic_cast<TvDBGrid*>(GDS)) VG->OptionsEx2()->Groups()->SetActive(chGroupFields->Checked());
  RefreshGroupedItems();
}

void TvDBFieldsForm::btGroupSettingsAnchorClick(TObject*, const String&) {
  auto* VG = dynamic_cast<TvDBGrid*>(GDS);
  if (!VG || !ConfirmPending()) return;
  ShowFieldsGroupDialog(VG);
  // The switch is resynced with the flag set, so its click handler does not write the value back.
  // The list is then rebuilt, because the groups may have changed.
  FieldsInitialising = true;
  chGroupFields->SetChecked(VG->OptionsEx2()->Groups()->Active());
  FieldsInitialising = false;
  FillList();
}

void TvDBFieldsForm::btDefaultAnchorClick(TObject*, const String&) {
  if (!Gr || DlgYesNo(QStringLiteral("Reset to default properties?")) != mrYes) return;
  ResetGridToDefault(Gr);
  // Nothing stays pending, so closing with mrOk raises no question.
  btApply->SetEnabled(false);
  SetModalResult(mrOk);
}

void TvDBFieldsForm::btCloseClick(TObject*) { Close(); }

// Answering Cancel to the pending-changes question keeps the dialog open.
void TvDBFieldsForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = ConfirmPending(); }

void TvDBFieldsForm::FormClose(TObject* Sender, TCloseAction& Action) {
  // The grid's FixedGroupedCol(false, false) runs before the base raises its close event.
  if (auto* VG = dynamic_cast<TvDBGrid*>(GDS)) VG->FixedGroupedCol(false, false);
  inherited::FormClose(Sender, Action);
}

void ResetGridToDefault(TCustomDBGrid* Grid) {
  if (!Grid) return;
  // A library grid goes back to the widths, visibility and places it was loaded with.
  if (auto* VG = dynamic_cast<TvDBGrid*>(Grid)) VG->RestoreColumnsWidth(true, true);
  else Grid->Columns()->RestoreDefaults();
  // From now on every saver of the grid's form erases the grid's section
  // instead of reading or saving it, so the designed layout comes back.
  auto Disable = [Grid](TCustomPropSave* S) {
    // A grid already in a saver's list is not added twice.
    if (S && S->DisableComponents()->IndexOf(Grid) < 0) S->DisableComponents()->Add(Grid);
  };
  // Every component the grid's owner holds is examined: each property saver, and the position and
  // control savers inside each main saver.
  if (TComponent* Owner = Grid->Owner())
    for (int I = 0; I < Owner->ComponentCount(); ++I) {
      TComponent* Comp = Owner->Components(I);
      Disable(dynamic_cast<TCustomPropSave*>(Comp));
      if (auto* M = dynamic_cast<TPropSaveMain*>(Comp)) {
        Disable(M->CtrlPosition());
        Disable(M->StdCtrl());
      }
    }
  // The callback is invoked only when it is set.
  if (VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns) VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns(Grid);
}
