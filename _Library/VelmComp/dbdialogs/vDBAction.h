// The shared commands of every data grid of an application: record editing,
// find, sorting, filtering, column layout, grid properties, copying, export,
// printing and refresh, with the grid popup menu and the drop-down menus of the
// grid toolbar (TvDBToolBar). One instance (vDBAction) works on one grid at a
// time, the active grid; its actions are enabled by that grid's Tag (a mask),
// the state of its dataset and the user's rights. Components from the form
// file TVDBACTION; the two image lists live in vImages (TVIMAGES).
#pragma once

#include "ActnList.h"
#include "Forms.h"
#include "Menus.h"
#include "vImages.h"

#include <functional>
#include <vector>

class TvDBGrid;
class TStringList;

using TRunOtherAction = std::function<void(TObject* Sender, TvDBGrid* vDBGrid)>;
using TGetOtherActionState = std::function<void(TObject* Sender, TvDBGrid* vDBGrid, bool& Enabled)>;

class TvDBAction : public TDataModule {
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBAction(TComponent* AOwner);
  ~TvDBAction() override;

  // ---- components
  TActionList* ActList = nullptr;
  TAction* acoCopyCell = nullptr;
  TAction* aceView = nullptr;
  TAction* aceEdit = nullptr;
  TAction* aceAdd = nullptr;
  TAction* aceDuplic = nullptr;
  TAction* aceDelete = nullptr;
  TAction* aceSave = nullptr;
  TAction* aceSaveAdd = nullptr;
  TAction* aceCancel = nullptr;
  TAction* acoFind = nullptr;
  TAction* acfFilterSel = nullptr;
  TAction* acfFilterSelAnd = nullptr;
  TAction* acfFilterSelOr = nullptr;
  TAction* acfFilterDlg = nullptr;
  TAction* acfFilterForm = nullptr;
  TAction* acfFilter = nullptr;
  TAction* accColumns = nullptr;
  TAction* acsSort1 = nullptr;
  TAction* acsSort2 = nullptr;
  TAction* acsSort3 = nullptr;
  TAction* acsSortDlg = nullptr;
  TAction* acoExport = nullptr;
  TAction* acoPrint = nullptr;
  TAction* acoPrintDirect = nullptr;
  TAction* acoRefresh = nullptr;
  TAction* acoClose = nullptr;
  TAction* accWidthAuto = nullptr;
  TAction* accWidthSame = nullptr;
  TAction* accWidthData = nullptr;
  TAction* accWidthDefault = nullptr;
  TAction* acsSortNone = nullptr;
  TAction* acfFilterSave = nullptr;
  TAction* acfFilterLoad = nullptr;
  TAction* aceAutoEdit = nullptr;
  TAction* acoImport = nullptr;
  TAction* acoBatchEdit = nullptr;
  TAction* accDefaultGrid = nullptr;
  TAction* acoProperties = nullptr;
  TAction* acoOtherAction = nullptr;
  TAction* acoColor = nullptr;
  TAction* acoCopyRow = nullptr;
  TAction* acoCopyCol = nullptr;
  TAction* acoCopyAll = nullptr;
  TAction* acoCopyIncTitle = nullptr;
  TAction* acoCopyIncHidden = nullptr;
  TAction* acePasteUpdate = nullptr;
  TAction* acePasteAdd = nullptr;
  TAction* accColumnGroupping = nullptr;
  TAction* accColumnGroups = nullptr;

  TPopupMenu* pmDBAction = nullptr;
  TMenuItem* mnEdit1 = nullptr;
  TMenuItem* mnEditEdit = nullptr;
  TMenuItem* mnEditN1 = nullptr;
  TMenuItem* mnEditAdd = nullptr;
  TMenuItem* mnEditDuplic = nullptr;
  TMenuItem* mnEditN2 = nullptr;
  TMenuItem* mnEditDelete = nullptr;
  TMenuItem* mnEditSave = nullptr;
  TMenuItem* mnEditSaveAdd = nullptr;
  TMenuItem* mnEditCancel = nullptr;
  TMenuItem* mnEditN3 = nullptr;
  TMenuItem* mnEditAutoEdit = nullptr;
  TMenuItem* mnEditPasteUpdate = nullptr;
  TMenuItem* mnEditPasteAdd = nullptr;
  TMenuItem* mnN1 = nullptr;
  TMenuItem* mnFind1 = nullptr;
  TMenuItem* mnSort1 = nullptr;
  TMenuItem* mnSortAsc = nullptr;
  TMenuItem* mnSortDesc = nullptr;
  TMenuItem* mnSortAdd = nullptr;
  TMenuItem* mnSortN1 = nullptr;
  TMenuItem* mnSortDlg = nullptr;
  TMenuItem* mnSortNone = nullptr;
  TMenuItem* mnFilter1 = nullptr;
  TMenuItem* mnFilterSel = nullptr;
  TMenuItem* mnFilterSelAnd = nullptr;
  TMenuItem* mnFilterSelOr = nullptr;
  TMenuItem* mnFilterN1 = nullptr;
  TMenuItem* mnFilterDlg = nullptr;
  TMenuItem* mnFilterForm = nullptr;
  TMenuItem* mnFilterN2 = nullptr;
  TMenuItem* mnFilterOnOff = nullptr;
  TMenuItem* mnFilterN3 = nullptr;
  TMenuItem* mnFilterSave = nullptr;
  TMenuItem* mnFilterLoad = nullptr;
  TMenuItem* mnN2 = nullptr;
  TMenuItem* mnColumns1 = nullptr;
  TMenuItem* mnColColumns = nullptr;
  TMenuItem* mnColN1 = nullptr;
  TMenuItem* mnColWidthAuto = nullptr;
  TMenuItem* mnColWidthSame = nullptr;
  TMenuItem* mnColWidthData = nullptr;
  TMenuItem* mnColWidthDefault = nullptr;
  TMenuItem* mnColN2 = nullptr;
  TMenuItem* mnColGroupping = nullptr;
  TMenuItem* mnColGroups = nullptr;
  TMenuItem* mnProperties1 = nullptr;
  TMenuItem* mnColors1 = nullptr;
  TMenuItem* mnN3 = nullptr;
  TMenuItem* mnCopyData1 = nullptr;
  TMenuItem* mnCopyCol = nullptr;
  TMenuItem* mnCopyRow = nullptr;
  TMenuItem* mnCopyAll = nullptr;
  TMenuItem* mnCopyN1 = nullptr;
  TMenuItem* mnCopyIncTitle = nullptr;
  TMenuItem* mnCopyIncHidden = nullptr;
  TMenuItem* mnExportData1 = nullptr;
  TMenuItem* mnExpExport = nullptr;
  TMenuItem* mnExpPrint = nullptr;
  TMenuItem* mnExpPrintDirect = nullptr;
  TMenuItem* mnExpN1 = nullptr;
  TMenuItem* mnExpBatchEdit = nullptr;
  TMenuItem* mnExpImport = nullptr;
  TMenuItem* mnRefresh1 = nullptr;

  TPopupMenu* pmFilterSel = nullptr;
  TMenuItem* mnFilterSelAnd2 = nullptr;
  TMenuItem* mnFilterSelOr2 = nullptr;
  TPopupMenu* pmFilterList = nullptr;
  TMenuItem* mnFilterSave2 = nullptr;
  TMenuItem* mnFilterLoad2 = nullptr;
  TMenuItem* mnFilterTemp2 = nullptr;
  TPopupMenu* pmColumnWidth = nullptr;
  TMenuItem* mnWidthAuto2 = nullptr;
  TMenuItem* mnWidthSame2 = nullptr;
  TMenuItem* mnWidthData2 = nullptr;
  TMenuItem* mnWidthN2 = nullptr;
  TMenuItem* mnWidthDefault2 = nullptr;
  TPopupMenu* pmSortList = nullptr;
  TMenuItem* mnSortTemp2 = nullptr;
  TPopupMenu* pmCopyData = nullptr;
  TMenuItem* mnCopyCol2 = nullptr;
  TMenuItem* mnCopyRow2 = nullptr;
  TMenuItem* mnCopyAll2 = nullptr;
  TMenuItem* mnCopyN2 = nullptr;
  TMenuItem* mnCopyIncTitle2 = nullptr;
  TMenuItem* mnCopyIncHidden2 = nullptr;

  // ---- state
  // Rights levels 0..9 of the user: for the non-edit actions and for the
  // actions of the category "Edit".
  int URights = 9;
  int URightsEdit = 9;
  // The shortcut each action of ActList had when the module was made (list order).
  std::vector<TShortCut> acShortCuts;
  TShortCut acEditSC = 0;
  TRunOtherAction OnRunOtherAction;
  TGetOtherActionState OnGetOtherActionState;
  // While true every update request of the action list runs RefreshAction.
  bool AutoUpdateState = true;
  bool AllowSetCellConditions = true;
  bool AllowSetGridStyle = true;

  // ---- public methods
  // Makes Grid (nil allowed) the active grid, then refreshes the actions.
  void SetActiveGrid(TvDBGrid* Grid);
  TvDBGrid* GetActiveGrid() const { return G; }
  void StoreActiveGrid();
  void RestoreActiveGrid();
  // Sets the edit rights (EditRights) or the other rights to actRights, 0..9;
  // any other value raises "Invalid user rights value." and changes nothing.
  void SetUserRights(bool EditRights, int actRights);
  // Enabled, visible, checked and shortcut of every action and the category menus.
  void RefreshAction();
  // With ShowDialog, an edited record of the active grid is saved, cancelled
  // or kept as the user answers; true when the dataset is no longer edited.
  bool CheckEditState(bool ShowDialog);
  // Runs the action whose remembered shortcut is the key (Key becomes 0);
  // Escape left over cancels the record.
  void CheckShortcut(Word& Key, TShiftState Shift);
  // Appends copies of the popup's items from mnFind1 on to M.
  void AddDBToolMenu(TMenuItem* M);
  // Rebinds the controls under C built on this module's actions and drop-down
  // menus to NewDBAction's of the same place and name.
  void RelinkActionTo(TWinControl* C, TvDBAction* NewDBAction);
  // The handler installed in the configuration: the application's default
  // column layout of the grid Sender (through OnRunOtherAction).
  void OnSetDefaultGridColumns(TObject* Sender);
  // The permission check installed in the configuration: may the user do
  // Operation (edit, new or delete a record) in Grid now?
  bool CheckGridRights(TvDBGrid* Grid, int Operation);

  // ---- handlers
  void DataModuleCreate(TObject* Sender);
  void ActListUpdate(TBasicAction* Action, bool& Handled);
  void pmDBActionPopup(TObject* Sender);
  void pmFilterListPopup(TObject* Sender);
  void mnFilterTempClick(TObject* Sender);
  void pmSortListPopup(TObject* Sender);
  void mnSortTemp2Click(TObject* Sender);
  void acdIfBrowseExecute(TObject* Sender);
  void acoCopyCellExecute(TObject* Sender);
  void aceAddExecute(TObject* Sender);
  void acoFindExecute(TObject* Sender);
  void acfFilterSelExecute(TObject* Sender);
  void accColumnsExecute(TObject* Sender);
  void acsSort1Execute(TObject* Sender);
  void acsSortDlgExecute(TObject* Sender);
  void acoExportExecute(TObject* Sender);
  void acoPrintExecute(TObject* Sender);
  void acoPrintDirectExecute(TObject* Sender);
  void acoRefreshExecute(TObject* Sender);
  void acoCloseExecute(TObject* Sender);
  void accWidthAutoExecute(TObject* Sender);
  void accWidthSameExecute(TObject* Sender);
  void accWidthDataExecute(TObject* Sender);
  void accWidthDefaultExecute(TObject* Sender);
  void acsSortNoneExecute(TObject* Sender);
  void acoOtherActionExecute(TObject* Sender);
  void acoPropertiesExecute(TObject* Sender);
  void acoColorExecute(TObject* Sender);
  void acoCopyRowExecute(TObject* Sender);
  void acoCopyColExecute(TObject* Sender);
  void acoCopyAllExecute(TObject* Sender);
  void acePasteAddExecute(TObject* Sender);
  void accColumnGrouppingExecute(TObject* Sender);
  void accColumnGroupsExecute(TObject* Sender);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TvDBGrid* G = nullptr;
  TvDBGrid* StoredG = nullptr;
  // The names of the stored filters the filter drop-down shows (item Tag = index).
  TStringList* FFilterNames = nullptr;
  void SetGridRef(TvDBGrid*& Ref, TvDBGrid* Value);
  void FillListMenu(TPopupMenu* Menu, int Keep, TStrings* Names, bool SlotTags, TNotifyEvent OnClick);
};

extern TvDBAction* vDBAction;
