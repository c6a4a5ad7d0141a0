/*
 * Implements one data module whose actions, popup menus and drop-down menus all act on a single
 * active grid, G, with a second reference, StoredG, kept for a later restore. Both references are
 * held through free notifications, so a destroyed grid drops out of whichever reference held it.
 * RefreshAction is the hub: it combines the grid's Tag mask, its dataset state and the two rights
 * levels, then sets the enabled, visible, checked and shortcut state of every action and category
 * menu. The action list's update event, rights changes and grid changes all call it.
 * DataModuleCreate must run first: it snapshots the original shortcuts that RefreshAction puts
 * back, and it installs two configuration handlers that the destructor removes only while they
 * still point to this module.
 */
#include "vDBAction.h"

#include "ReportDialogEntries.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "ReportDialogEntries.h"
#include "VelmCompGlobalCfg.h"
#include "vDBFields.h"
#include "vDBFieldsGroup.h"
#include "vDBFilter.h"
#include "vDBFilterSaver.h"
#include "vDBFind.h"
#include "vDBGrid.h"
#include "vDBGridCellParamsDlg.h"
#include "vDBGridProps.h"
#include "vDBSort2.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include "TVDBACTION_dfm.inc"

// The shared instance; the destructor resets it only when it is this module.
TvDBAction* vDBAction = nullptr;

namespace {

// State bits of the active grid's dataset.
constexpr int stNoData = 1, stReadOnly = 2, stEmpty = 4, stBrowse = 8, stEdit = 16, stInsert = 32;
// Used when there is no grid: every bit is set, so any action whose Tag % 100 is nonzero is
// disabled.
constexpr int stAll = 255;

// The handlers the module installs in the configuration; a module going away
// takes out only its own.
struct TDefaultColumnsHandler {
  // Lets the destructor recognise, through std::function::target, the handler it installed itself.
  TvDBAction* Module;
  void operator()(TObject* Sender) const { Module->OnSetDefaultGridColumns(Sender); }
};
struct TRightsHandler {
  TvDBAction* Module;
  bool operator()(TObject* Grid, TGridRightsOperation Op) const {
    // A sender that is not a TvDBGrid becomes null, which CheckGridRights accepts because it
    // ignores the grid.
    return Module->CheckGridRights(dynamic_cast<TvDBGrid*>(Grid), Op);
  }
};

// Null when there is no grid or the grid has no data source; callers treat that as having no
// dataset.
TDataSet* GridDataSet(TvDBGrid* Grid) {
  return Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
}

// The action a control runs, for the controls that take one.
TBasicAction* ControlAction(TControl* C) {
  // Any other kind of control yields null, and RelinkActionTo then leaves its action alone.
  if (auto* B = dynamic_cast<TToolButton*>(C)) return B->Action();
  if (auto* B = dynamic_cast<TButtonControl*>(C)) return B->Action();
  if (auto* B = dynamic_cast<TSpeedButton*>(C)) return B->Action();
  return nullptr;
}

void SetControlAction(TControl* C, TBasicAction* A) {
  // Counterpart of ControlAction; controls of any other kind are not touched.
  if (auto* B = dynamic_cast<TToolButton*>(C)) B->SetAction(A);
  else if (auto* B = dynamic_cast<TButtonControl*>(C)) B->SetAction(A);
  else if (auto* B = dynamic_cast<TSpeedButton*>(C)) B->SetAction(A);
}

// A caption that shows Text as it stands ("&" is no accelerator mark).
String LiteralCaption(const String& Text) {
  // Doubling each ampersand makes "A&B" display as "A&B" instead of underlining B.
  String S = Text;
  S.replace(QLatin1Char('&'), QLatin1String("&&"));
  return S;
}

}  // namespace

TvDBAction::TvDBAction(TComponent* AOwner) : TDataModule(AOwner) {
  // Holds the filter names between the filter drop-down popping up and one of its items being
  // clicked.
  FFilterNames = new TStringList();
  // The actions and menus take their images from vImages as they are read.
  if (!vImages) Application->CreateForm(vImages);
  // Runs after vImages exists, since reading the components binds their images.
  InitComponents();
}

TvDBAction::~TvDBAction() {
  TVelmCompConfig& Cfg = VelmCompConfig();
  // target returns null when the stored callable is another type, so a handler installed later by
  // another module stays in place.
  if (auto* H = Cfg.vDBFieldsCfg.OnSetDefaultGridColumns.target<TDefaultColumnsHandler>(); H && H->Module == this)
    Cfg.vDBFieldsCfg.OnSetDefaultGridColumns = nullptr;
  if (auto* H = Cfg.vDBGridCfg.OnCheckGridRights.target<TRightsHandler>(); H && H->Module == this)
    Cfg.vDBGridCfg.OnCheckGridRights = nullptr;
  // Clearing both references also removes the free notifications this module registered on those
  // grids.
  SetGridRef(G, nullptr);
  SetGridRef(StoredG, nullptr);
  delete FFilterNames;
  if (vDBAction == this) vDBAction = nullptr;
}

// Overwrites any handlers already installed in the configuration, so the most recently created
// module answers them.
void TvDBAction::DataModuleCreate(TObject*) {
  if (!vImages) Application->CreateForm(vImages);
  SetGridRef(G, nullptr);
  AutoUpdateState = AllowSetCellConditions = AllowSetGridStyle = true;
  VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns = TDefaultColumnsHandler{this};
  VelmCompConfig().vDBGridCfg.OnCheckGridRights = TRightsHandler{this};
  // One entry per action, in list order and including scNone for actions that are not
  // TCustomAction, so RefreshAction can look up entries by the same index I.
  acShortCuts.clear();
  for (int I = 0; I < ActList->ActionCount(); ++I) {
    auto* A = dynamic_cast<TCustomAction*>(ActList->Actions(I));
    acShortCuts.push_back(A ? A->ShortCut() : scNone);
  }
  acEditSC = aceEdit->ShortCut();
  // 9 is the top of the 0..9 range, so rights block nothing until SetUserRights lowers them.
  URights = URightsEdit = 9;
}

void TvDBAction::SetGridRef(TvDBGrid*& Ref, TvDBGrid* Value) {
  if (Ref == Value) return;
  TvDBGrid* Old = Ref;
  Ref = Value;
  // The other reference may still hold the old grid.
  if (Old && Old != G && Old != StoredG) Old->RemoveFreeNotification(this);
  if (Value) Value->FreeNotification(this);
}

void TvDBAction::Notification(TComponent* AComponent, TOperation Operation) {
  TDataModule::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Only the references are cleared here; the actions keep their last state until the next
  // RefreshAction.
  if (AComponent == G) G = nullptr;
  if (AComponent == StoredG) StoredG = nullptr;
}

// ---- active grid and rights ------------------------------------------------------

void TvDBAction::SetActiveGrid(TvDBGrid* Grid) {
  SetGridRef(G, Grid);
  RefreshAction();
}

void TvDBAction::StoreActiveGrid() { SetGridRef(StoredG, G); }

// If the stored grid was freed meanwhile, StoredG is null and the module ends with no active grid.
void TvDBAction::RestoreActiveGrid() { SetActiveGrid(StoredG); }

void TvDBAction::SetUserRights(bool EditRights, int actRights) {
  // The check runs before any assignment, so a bad value leaves both levels unchanged.
  if (actRights < 0 || actRights > 9) throw Exception(QStringLiteral("Invalid user rights value."));
  if (EditRights) URightsEdit = actRights;
  else URights = actRights;
  RefreshAction();
}

bool TvDBAction::CheckGridRights(TvDBGrid*, int Operation) {
  // The level each operation's action needs: Edit 3, New 2, Delete 4.
  static const int Level[] = {3, 2, 4};
  if (Operation < 0 || Operation > 2) return true;
  // Example: with URightsEdit 3, edit (3) and new (2) pass and delete (4) fails; operations
  // outside 0..2 are never refused.
  return Level[Operation] <= URightsEdit;
}

// ---- state of the actions --------------------------------------------------------------

void TvDBAction::ActListUpdate(TBasicAction*, bool& Handled) {
  // Every update request is reported handled; with AutoUpdateState false nothing is recomputed,
  // and the states stay as RefreshAction last set them.
  Handled = true;
  if (AutoUpdateState) RefreshAction();
}

void TvDBAction::RefreshAction() {
  // -1 means no grid. Otherwise bits 1, 2, 4, 8 and 16 disable the Edit, Sort, Filter, Column and
  // Props categories, and bits 128 to 8192 hide single actions.
  int Mask = -1;
  if (G) {
    Mask = int(G->Tag());
    // A read-only grid always disables the Edit category, whatever its Tag says.
    if (G->ReadOnly()) Mask |= 1;
  }
  int State = stAll;
  TDataSet* DS = nullptr;
  if (Mask != -1) {
    State = stNoData;
    // An exception from the dataset leaves State as far as it was computed, at least stNoData.
    try {
      DS = GridDataSet(G);
      if (DS) {
        switch (DS->State()) {
          case dsBrowse: State = stBrowse; break;
          case dsEdit: State = stEdit; break;
          case dsInsert: State = stInsert; break;
          default: State = stNoData; break;
        }
        if (DS->Active()) {
          // Empty and read-only are tested only on an active dataset, so a closed one never adds
          // those bits.
          if (DS->IsEmpty()) State |= stEmpty;
          if (!DS->CanModify()) State |= stReadOnly;
        }
      }
    } catch (...) {
    }
  }
  const bool HasStore = GetGlobalPropSaveFile() != nullptr;
  static const std::pair<const char*, int> CategoryBits[] = {
      {"Edit", 1}, {"Sort", 2}, {"Filter", 4}, {"Column", 8}, {"Props", 16}};
  const std::pair<TAction*, int> HideBits[] = {{acoClose, 128},  {aceDuplic, 256}, {aceSaveAdd, 512}, {aceAdd, 1024},
                                               {aceEdit, 2048},  {aceDelete, 4096}, {aceAutoEdit, 8192}};
  for (int I = 0; I < ActList->ActionCount(); ++I) {
    auto* A = dynamic_cast<TAction*>(ActList->Actions(I));
    if (!A) continue;
    const String& Cat = A->Category();
    bool CategoryOK = true;
    for (const auto& [Name, Bit] : CategoryBits)
      if (Cat == QLatin1String(Name)) CategoryOK = Mask == -1 ? false : (Mask & Bit) == 0;
    const int Tag = int(A->Tag());
    bool Allowed;
    // Tag digits are decoded here. For Tag 316 in category Edit: 16 (stEdit) disables the action
    // while editing; otherwise it is enabled when URightsEdit >= 3. Non-Edit actions use the
    // thousands digit against URights.
    if ((Tag % 100) & State) Allowed = false;
    else if (Cat == QLatin1String("Edit")) Allowed = (Tag / 100) % 10 <= URightsEdit;
    else Allowed = (Tag / 1000) % 10 <= URights;
    if (A == acoRefresh) Allowed = Allowed && G && (G->Sorter() || G->OnRefreshData);
    else if (A == acfFilterLoad) Allowed = Allowed && HasStore;
    else if (A == acfFilterSave) Allowed = Allowed && HasStore && DS && DS->Filtered();
    else if (A == acfFilterDlg) Allowed = Allowed && G && G->OptionsEx2()->Filters()->FunnelBtn();
    // Tag 0 hands the decision to OnGetOtherActionState; with no grid or no handler the action
    // stays disabled.
    if (Tag == 0) {
      Allowed = false;
      if (G && OnGetOtherActionState) OnGetOtherActionState(A, G, Allowed);
    }
    A->SetEnabled(CategoryOK && Allowed);
    bool Visible = true;
    // Hide bits apply only with a grid, so without one every action except possibly acoColor is
    // visible.
    if (Mask != -1)
      for (const auto& [Act, Bit] : HideBits)
        if (Act == A) Visible = (Mask & Bit) == 0;
    if (A == acoColor) Visible = Visible && !VelmCompConfig().vDBGridPropsCfg.HideCellParams && AllowSetCellConditions;
    A->SetVisible(Visible);
    // The shortcut is removed while the category is disabled or the action is hidden.
    // CheckShortcut matches current shortcuts only, so the key then does nothing.
    const TShortCut SC = I < int(acShortCuts.size()) ? acShortCuts[size_t(I)] : scNone;
    A->SetShortCut(CategoryOK && Visible ? SC : scNone);
  }
  // aceEdit also loses its shortcut while disabled; it is restored from acEditSC, not from the
  // list snapshot.
  aceEdit->SetShortCut(aceEdit->Enabled() ? acEditSC : scNone);
  // With no grid every category submenu is hidden; mnN1 follows mnEdit1 so no separator is left
  // dangling.
  mnEdit1->SetVisible(Mask != -1 && (Mask & 1) == 0);
  mnN1->SetVisible(mnEdit1->Visible());
  mnSort1->SetVisible(Mask != -1 && (Mask & 2) == 0);
  mnFilter1->SetVisible(Mask != -1 && (Mask & 4) == 0);
  mnColumns1->SetVisible(Mask != -1 && (Mask & 8) == 0);
  if (G && DS) {
    try {
      // A grid whose mask hides New never stays in an inserted record.
      if (!aceAdd->Visible() && DS->Active() && DS->State() == dsInsert) DS->Cancel();
      // These check marks mirror the grid's current settings; failures are swallowed so a refresh
      // never raises.
      accWidthAuto->SetChecked(G->ColumnWidth() == cwAutoWidth);
      accWidthSame->SetChecked(G->ColumnWidth() == cwSameWidth);
      aceAutoEdit->SetChecked(G->DataSource()->AutoEdit());
      acfFilter->SetChecked(DS->Filtered());
      accColumnGroupping->SetChecked(G->OptionsEx2()->Groups()->Active());
    } catch (...) {
    }
  }
}

// ---- the record and the keys ---------------------------------------------------------

bool TvDBAction::CheckEditState(bool ShowDialog) {
  // Yes runs aceSave; if the post fails, the error is shown and the record stays edited, so false
  // is returned. An EAbort is silent.
  if (ShowDialog && G && IsDataSetEditing(G)) {
    try {
      switch (DlgYesNoCancel(QStringLiteral("Save changes?"))) {
        case mrYes: aceSave->Execute(); break;
        case mrNo: aceCancel->Execute(); break;
        default: break;
      }
    } catch (const EAbort&) {
    } catch (const Exception& E) {
      ShowExceptionMsg(QStringLiteral("Error: Cannot save record."), E);
    }
  }
  // Without ShowDialog this only reports; Cancel or a closed dialog also returns false while
  // editing continues.
  return !(G && IsDataSetEditing(G));
}

void TvDBAction::CheckShortcut(Word& Key, TShiftState Shift) {
  // The first matching action in list order wins. Key is zeroed before Execute, so an Escape taken
  // by an action does not also cancel the record.
  if (Key != 0) {
    const TShortCut Pressed = ShortCut(Key, Shift);
    for (int I = 0; I < ActList->ActionCount(); ++I) {
      auto* A = dynamic_cast<TCustomAction*>(ActList->Actions(I));
      if (A && A->ShortCut() != scNone && A->ShortCut() == Pressed) {
        Key = 0;
        A->Execute();
        break;
      }
    }
  }
  if (Key == VK_ESCAPE) {
    aceCancel->Execute();
    Key = 0;
  }
}

// ---- menus ------------------------------------------------------------------------------

namespace {
// Recursive; only caption, action and children are copied, and the copies share the actions, so
// RefreshAction governs them too.
TMenuItem* CopyMenuItem(TMenuItem* Source, TComponent* Owner) {
  auto* Item = new TMenuItem(Owner);
  Item->SetCaption(Source->Caption());
  Item->SetAction(Source->Action());
  for (int I = 0; I < Source->Count(); ++I) Item->Add(CopyMenuItem(Source->Items(I), Owner));
  return Item;
}
}  // namespace

void TvDBAction::AddDBToolMenu(TMenuItem* M) {
  if (!M) return;
  TMenuItem* Root = pmDBAction->Items();
  // Starts at index 2, so the first two root items of the popup are never copied.
  for (int I = 2; I < Root->Count(); ++I) M->Add(CopyMenuItem(Root->Items(I), M->Owner()));
}

void TvDBAction::RelinkActionTo(TWinControl* C, TvDBAction* NewDBAction) {
  if (!C || !NewDBAction) return;
  const std::pair<TPopupMenu*, TPopupMenu*> Menus[] = {{pmFilterSel, NewDBAction->pmFilterSel},
                                                       {pmFilterList, NewDBAction->pmFilterList},
                                                       {pmColumnWidth, NewDBAction->pmColumnWidth},
                                                       {pmSortList, NewDBAction->pmSortList},
                                                       {pmCopyData, NewDBAction->pmCopyData}};
  // Actions are matched by their position in ActList, so both modules must have been built from
  // the same form. Actions from elsewhere (index -1) are left as they are.
  for (int I = 0; I < C->ControlCount(); ++I) {
    TControl* Child = C->Controls(I);
    if (TBasicAction* A = ControlAction(Child)) {
      const int Index = ActList->IndexOfAction(dynamic_cast<TContainedAction*>(A));
      if (Index >= 0 && Index < NewDBAction->ActList->ActionCount())
        SetControlAction(Child, NewDBAction->ActList->Actions(Index));
    }
    if (auto* B = dynamic_cast<TToolButton*>(Child))
      for (const auto& [Mine, Theirs] : Menus)
        if (B->DropdownMenu() == Mine) B->SetDropdownMenu(Theirs);
    // Recurses into every windowed child, so controls nested at any depth are rebound.
    if (auto* W = dynamic_cast<TWinControl*>(Child)) RelinkActionTo(W, NewDBAction);
  }
}

void TvDBAction::pmDBActionPopup(TObject* Sender) {
  auto* P = dynamic_cast<TPopupMenu*>(Sender);
  auto* Grid = P ? dynamic_cast<TvDBGrid*>(P->PopupComponent()) : nullptr;
  // Making the clicked grid active before the menu shows lets the item states describe that grid.
  if (Grid && Grid != G) SetActiveGrid(Grid);
}

void TvDBAction::FillListMenu(TPopupMenu* Menu, int Keep, TStrings* Names, bool SlotTags, TNotifyEvent OnClick) {
  TMenuItem* Root = Menu->Items();
  while (Root->Count() > Keep) Root->Delete(Root->Count() - 1);
  for (int I = 0; I < Names->Count(); ++I) {
    // With SlotTags the Objects pointer of each entry carries the slot number; otherwise the tag
    // is the list index.
    const int Tag = SlotTags ? int(reinterpret_cast<NativeInt>(Names->Objects(I))) : I;
    Root->Add(NewMenuItem(this, LiteralCaption(Names->Strings(I)), Tag, OnClick));
  }
  if (Names->Count() == 0) {
    // Tag -1 marks the placeholder, which both click handlers reject.
    TMenuItem* None = NewMenuItem(this, QStringLiteral("no saved items"), -1, nullptr);
    None->SetEnabled(false);
    Root->Add(None);
  }
}

void TvDBAction::pmFilterListPopup(TObject*) {
  FFilterNames->Clear();
  if (G) ListStoredFilters(G, FFilterNames);
  // Keeps the three fixed items. FFilterNames outlives the popup so the click handler can map a
  // tag back to the same name.
  FillListMenu(pmFilterList, 3, FFilterNames, false, [this](TObject* S) { mnFilterTempClick(S); });
}

void TvDBAction::mnFilterTempClick(TObject* Sender) {
  // Only while stored filters may be used now; the name is the one listed,
  // not the menu caption.
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  // Refreshes first, so the enabled check below reflects the current grid and rights.
  RefreshAction();
  if (!Item || !G || !acfFilterLoad->Enabled()) return;
  const int I = int(Item->Tag());
  // Rejects the placeholder (-1) and any tag left over from an earlier, longer list.
  if (I < 0 || I >= FFilterNames->Count()) return;
  // Applying tells the grid of the new filter.
  ApplyStoredFilter(G, FFilterNames->Strings(I));
}

void TvDBAction::pmSortListPopup(TObject*) {
  // A local list suffices: the slot numbers carried in the tags are all the click handler needs.
  TStringList Names;
  if (G) GetSavedSortings(G, &Names);
  FillListMenu(pmSortList, 0, &Names, true, [this](TObject* S) { mnSortTemp2Click(S); });
}

void TvDBAction::mnSortTemp2Click(TObject* Sender) {
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  RefreshAction();
  if (!Item || !G || !acsSortDlg->Enabled() || Item->Tag() < 0) return;
  ApplySavedSorting(G, int(Item->Tag()));
}

void TvDBAction::acdIfBrowseExecute(TObject* Sender) {
  if (auto* B = dynamic_cast<TButton*>(Sender)) {
    // The click is forwarded with the module, not the control, as the sender.
    if (B->OnClick) B->OnClick(this);
  } else if (auto* S = dynamic_cast<TSpeedButton*>(Sender)) {
    if (S->OnClick) S->OnClick(this);
  } else if (auto* M = dynamic_cast<TMenuItem*>(Sender)) {
    if (M->OnClick) M->OnClick(this);
  }
}

// ---- handlers ----------------------------------------------------------------------------

void TvDBAction::acoCopyCellExecute(TObject*) {
  if (G) G->CopyCellData(true);
}

// One handler serves all record actions and tells them apart by Sender; without a dataset nothing
// happens.
void TvDBAction::aceAddExecute(TObject* Sender) {
  TDataSet* DS = GridDataSet(G);
  if (!DS) return;
  if (Sender == aceEdit) DS->Edit();
  else if (Sender == aceAdd) GridInsertRecord(G, false);
  else if (Sender == aceDuplic) DuplicateRecord(G, 1, false);
  else if (Sender == aceDelete) {
    // A multi-select grid deletes its selection instead of only the current record.
    if (auto* MS = dynamic_cast<TvDBGrid_MS*>(G)) MS->DeleteSelected();
    else DS->Delete();
  } else if (Sender == aceSave) DS->Post();
  else if (Sender == aceSaveAdd) {
    // If Post throws, the new record is never inserted.
    DS->Post();
    GridInsertRecord(G, false);
  } else if (Sender == aceCancel) DS->Cancel();
  else if (Sender == aceAutoEdit) G->DataSource()->SetAutoEdit(!G->DataSource()->AutoEdit());
}

void TvDBAction::acoFindExecute(TObject*) {
  if (G) ShowFindDialog(G, false);
}

void TvDBAction::acfFilterSelExecute(TObject* Sender) {
  if (!G) return;
  // Only the selection filters and the on/off toggle set Changed; the other branches notify the
  // grid themselves.
  bool Changed = false;
  if (Sender == acfFilterSel) Changed = FilterBySelectedField(G, 0);
  else if (Sender == acfFilterSelAnd) Changed = FilterBySelectedField(G, 1);
  else if (Sender == acfFilterSelOr) Changed = FilterBySelectedField(G, 2);
  else if (Sender == acfFilterDlg) G->ShowFunnelFilter(G->Col());
  // The filter dialog and the stored filters tell the grid themselves.
  else if (Sender == acfFilterForm) ShowFilterDialog(static_cast<TCustomDBGrid*>(G));
  else if (Sender == acfFilterSave) SaveCurrentFilter(G);
  else if (Sender == acfFilterLoad) ShowStoredFilters(G);
  else if (Sender == acfFilter) {
    try {
      TDataSet* DS = GridDataSet(G);
      if (DS) {
        // Toggling off clears the filter; toggling on re-applies the dataset's current Filter
        // text.
        if (DS->Filtered()) SetDatasetFilter(DS, String(), true);
        else SetDatasetFilter(DS, DS->Filter(), true);
        // Reached only when SetDatasetFilter did not throw, so a failed toggle sends no
        // notification.
        Changed = true;
      }
    } catch (...) {
    }
  }
  if (Changed) G->FilterChangedNotification();
}

void TvDBAction::accColumnsExecute(TObject*) {
  if (G) ShowFieldsDialog(static_cast<TCustomDBGrid*>(G), 0);
}

void TvDBAction::acsSort1Execute(TObject* Sender) {
  TField* F = G ? G->SelectedField() : nullptr;
  if (!F) return;
  const String Name = F->FieldName();
  // The second argument is true for acsSort2, so acsSort1 sorts ascending and acsSort2 descending.
  if (Sender == acsSort1 || Sender == acsSort2) {
    G->ChangeSort(Name, Sender == acsSort2);
  } else if (Sender == acsSort3) {
    // Example: with the sort "Name" and the field Date selected, the sort becomes "Name,Date" in
    // the current direction. A field already in the sort is not added again.
    if (G->PosInSortField(Name) != 0) return;
    G->ChangeSort(G->SortFieldName() + QLatin1Char(',') + Name, G->SortDesc());
  }
}

void TvDBAction::acsSortDlgExecute(TObject*) {
  if (G) ShowSortDialog(G);
}

// The export and print dialogs hand the grid over once they are part of the build.
void TvDBAction::acoExportExecute(TObject*) {
  if (G && ReportDialogEntries().ExportGridDialog)
    ReportDialogEntries().ExportGridDialog(G, acfFilter->Enabled(), accColumns->Enabled(), false, false);
}
void TvDBAction::acoPrintExecute(TObject*) {
  if (G && ReportDialogEntries().PrintDBGridToRTF)
    ReportDialogEntries().PrintDBGridToRTF(G, accColumns->Enabled(), acfFilter->Enabled(), String());
}
void TvDBAction::acoPrintDirectExecute(TObject*) {
  if (G && ReportDialogEntries().PrintGridDirect)
    ReportDialogEntries().PrintGridDirect(G, accColumns->Enabled(), acfFilter->Enabled(), String());
}

void TvDBAction::acoRefreshExecute(TObject*) {
  if (!G) return;
  // The sorter is preferred over OnRefreshData, the same order RefreshAction uses to enable
  // acoRefresh.
  if (G->Sorter()) G->Sorter()->DoRefresh(G, GridDataSet(G));
  else if (G->OnRefreshData) G->OnRefreshData(G);
}

void TvDBAction::acoCloseExecute(TObject*) {
  // The form closes only once no record of the active grid is left in edit.
  if (CheckEditState(true))
    if (TCustomForm* F = Screen->ActiveForm()) F->Close();
}

void TvDBAction::accWidthAutoExecute(TObject*) {
  // A second click switches the mode back to cwNone, so the check mark shown by RefreshAction
  // turns off.
  if (G) G->SetColumnWidth(G->ColumnWidth() == cwAutoWidth ? cwNone : cwAutoWidth);
}

void TvDBAction::accWidthSameExecute(TObject*) {
  if (G) G->SetColumnWidth(G->ColumnWidth() == cwSameWidth ? cwNone : cwSameWidth);
}

void TvDBAction::accWidthDataExecute(TObject*) {
  if (!G) return;
  G->SetColumnWidth(cwDataLabelWidth);
  // The mode is applied once and then cleared, so it is not kept as the grid's width setting.
  G->SetColumnWidth(cwNone);
}

void TvDBAction::accWidthDefaultExecute(TObject*) {
  if (!G) return;
  G->SetColumnWidth(cwDefaultWidth);
  G->SetColumnWidth(cwNone);
  // After the default widths are applied, the grid's saved widths are restored on top of them.
  G->RestoreColumnsWidth(false, false);
}

void TvDBAction::acsSortNoneExecute(TObject*) {
  if (!G) return;
  G->SetSortFieldName(String());
  // Clears the field name and the sort itself.
  G->ChangeSort(String(), false);
}

void TvDBAction::acoOtherActionExecute(TObject* Sender) {
  // Sender tells the handler which action ran; G may be null here.
  if (OnRunOtherAction) OnRunOtherAction(Sender, G);
}

void TvDBAction::OnSetDefaultGridColumns(TObject* Sender) {
  // Reports accDefaultGrid as the sender, so OnRunOtherAction can tell this request from a clicked
  // action.
  if (auto* Grid = dynamic_cast<TvDBGrid*>(Sender); Grid && OnRunOtherAction) OnRunOtherAction(accDefaultGrid, Grid);
}

void TvDBAction::acoPropertiesExecute(TObject*) {
  if (G)
    ShowGridPropsDialog(G, accColumns->Enabled(), AllowSetCellConditions, acfFilter->Enabled(), AllowSetGridStyle);
}

// The rules dialog of the grid's cell conditions is not part of this build yet.
void TvDBAction::acoColorExecute(TObject*) {
  if (G) ShowCellParamsDialog(G);
}

void TvDBAction::acoCopyRowExecute(TObject*) {
  // The copy options come from the check states of acoCopyIncTitle and acoCopyIncHidden.
  if (G) G->CopyActiveRecordData(acoCopyIncTitle->Checked(), acoCopyIncHidden->Checked());
}
void TvDBAction::acoCopyColExecute(TObject*) {
  if (G) G->CopyActiveFieldData(acoCopyIncTitle->Checked());
}
void TvDBAction::acoCopyAllExecute(TObject*) {
  if (G) G->CopyAllData(acoCopyIncTitle->Checked(), acoCopyIncHidden->Checked());
}
// Both paste actions: new records, or the current records updated.
void TvDBAction::acePasteAddExecute(TObject* Sender) {
  if (G) G->PasteData(Sender == acePasteAdd);
}

void TvDBAction::accColumnGrouppingExecute(TObject*) {
  // Grouping follows the action's current Checked state.
  if (G) G->OptionsEx2()->Groups()->SetActive(accColumnGroupping->Checked());
}

void TvDBAction::accColumnGroupsExecute(TObject*) {
  if (!G) return;
  ShowFieldsGroupDialog(G);
  // The dialog may switch grouping on or off, so the check mark is synced with the grid
  // afterwards.
  accColumnGroupping->SetChecked(G->OptionsEx2()->Groups()->Active());
}
