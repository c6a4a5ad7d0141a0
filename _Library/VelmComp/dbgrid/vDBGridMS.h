// The multi-select data grid: records ticked in the indicator column, Shift
// ranges, select all / none / reverse from the indicator's popup, deleting the
// selected records, and the record scopes the exporters and actions ask for.
#pragma once

#include "vDBGrid.h"

class TvDBGrid_MS;

// Which records an action works on.
enum TRecordScope { rsSelectedRecOnly, rsSelectedOrActiveRec, rsSelectedOrAllRec, rsActiveRecOnly, rsAllRec };

using TCanDeleteSelected = std::function<void(TObject* Sender, bool& CanDelete)>;

// The selection of a multi-select grid. It is the grid's SelectedRows list, so
// whoever asks SelectedRows sees it; the bookmarks keep the dataset's fixed
// row order, which no sort or filter changes.
class TvBookmarkList : public TBookmarkList {
public:
  explicit TvBookmarkList(TvDBGrid_MS* AGrid);
  ~TvBookmarkList() override;
  // Remembers the last bookmark asked for with its answer.
  bool Find(const TBookmark& Item, int& Index) const override;
  TBookmark GetItem(int Index) const { return Items(Index); }
  // Drops the bookmarks that no longer lead to a shown record (deleted rows,
  // rows a filter hides); true when one was dropped.
  bool Refresh(bool ExtendedCheck);
  void SetLinkActive(bool Value);
  // Selects or deselects the current record; with FireChanged the grid tells
  // of the change. False when the user stopped the run.
  bool SelectCurrent(bool Value, bool FireChanged);
  // One step of a run: (de)selects the current record, counts it, fires
  // OnSelectingRecords and asks at every SelectingConfirmRecCount records
  // whether to go on; false when the answer was not Yes.
  bool SelectCurrentCounted(bool Value, int& Counter);
  // The counting, event and question of such a step, for a record (de)selected
  // by other means.
  bool CountStep(bool Value, int& Counter);
  void InsertItem(int Index, const TBookmark& Item) override;
  void DeleteItem(int Index) override;
  // Takes Removed (sorted) out and puts Added in, in one pass.
  void Merge(std::vector<TBookmark>& Added, const std::vector<TBookmark>& Removed);

protected:
  void ItemsRemoved() override { FCacheIndex = -1; }

private:
  TvDBGrid_MS* FMSGrid;
  mutable TBookmark FCache;
  mutable int FCacheIndex = -1;
  mutable bool FCacheFind = false;
};

class TvDBGrid_MS : public TvDBGrid {
public:
  explicit TvDBGrid_MS(TComponent* AOwner);
  ~TvDBGrid_MS() override;
  // A stored dgMultiSelect turns into UseMultiSelect and leaves Options, so the
  // platform's own selection by click and key stays off.
  void Loaded() override;
  TBookmarkList* CreateBookmarks() override;

  TvBookmarkList* vBookmarks() const { return static_cast<TvBookmarkList*>(SelectedRows()); }
  TvBookmarkList* MyBookmarks() const { return vBookmarks(); }
  TPopupMenu* FixColPopup() const { return FFixColPopup; }

  bool IsActiveSelected();
  void SelectActive();
  void DeSelectActive();
  void SelectAll();
  void DeSelectAll();
  void ReverseSelection();
  // Deletes the selected records (the current one when none is selected),
  // after the confirmations; true when it did.
  bool DeleteSelected();
  int GetSelectedRecCount() const { return SelectedRows()->Count(); }
  int GetScopeRecCount(TRecordScope RecordScope);
  // Calls CallBackProc(this) on each record of the scope; the position is not
  // restored.
  void ProcScopeRecords(TRecordScope RecordScope, const TNotifyEvent& CallBackProc);
  void GetCellParams(TField* Field, TFont* AFont, TColor& Background, vdbgrid::TDataImageDef& DataImageDef,
                     bool ActiveRow, bool Highlight) override;
  // The colours of the cell as if its record were not selected.
  void GetCellParamsAsNotSelected(TField* Field, TFont* AFont, TColor& Background,
                                  vdbgrid::TDataImageDef& DataImageDef, bool ActiveRow, bool Highlight);
  bool IsRecordSelected(bool Current, int Row) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // OnSelectionChanged, then the footer's summaries when they follow the selection.
  void DoSelectionChanged();
  virtual void MultiselectPopupClick(TObject* Sender);

  bool UseMultiSelect() const { return FUseMultiSelect; }
  void SetUseMultiSelect(bool Value);
  bool SingleSelect() const { return FSingleSelect; }
  void SetSingleSelect(bool Value) { FSingleSelect = Value; }
  bool ShowMultiselectPopup() const { return FShowMultiselectPopup; }
  void SetShowMultiselectPopup(bool Value) { FShowMultiselectPopup = Value; }
  bool SelectByClickOnRow() const { return FSelectByClickOnRow; }
  void SetSelectByClickOnRow(bool Value) { FSelectByClickOnRow = Value; }
  bool DeselectAllByClickOnRow() const { return FDeselectAllByClickOnRow; }
  void SetDeselectAllByClickOnRow(bool Value) { FDeselectAllByClickOnRow = Value; }
  TColor SelectedRowsBkColor() const { return FSelectedRowsBkColor; }
  void SetSelectedRowsBkColor(TColor Value) { FSelectedRowsBkColor = Value; Invalidate(); }
  TColor SelectedRowsFontColor() const { return FSelectedRowsFontColor; }
  void SetSelectedRowsFontColor(TColor Value) { FSelectedRowsFontColor = Value; Invalidate(); }
  bool DeleteOnlySelected() const { return FDeleteOnlySelected; }
  void SetDeleteOnlySelected(bool Value) { FDeleteOnlySelected = Value; }
  int SelectingConfirmRecCount() const { return FSelectingConfirmRecCount; }
  void SetSelectingConfirmRecCount(int Value) { FSelectingConfirmRecCount = Value; }

  TNotifyEvent OnDeleteSelected;
  TNotifyEvent OnSelectingRecords;
  TNotifyEvent OnSelectionChanged;
  TCanDeleteSelected OnCanDeleteSelected;

protected:
  friend class TvBookmarkList;
  void LinkActive(bool Value) override;
  void TitleExClick() override;
  void FixColClick() override;
  void DoFilterChanged() override;

  TPopupMenu* FFixColPopup = nullptr;
  bool FUseMultiSelect = false;
  bool FParamsSkipSelection = false;
  bool FSingleSelect = false;
  bool FShowMultiselectPopup = true;
  bool FSelectByClickOnRow = false;
  bool FDeselectAllByClickOnRow = true;
  TBookmark LastSelRow;
  TColor FSelectedRowsBkColor = clHighlight;
  TColor FSelectedRowsFontColor = clHighlightText;
  bool FDeleteOnlySelected = false;
  int FSelectingConfirmRecCount = 1000;

private:
  // Select all (true) or reverse (false) over every record.
  void SelectRun(bool All);
  // Shift+click: the records from the current one to LastSelRow.
  void SelectRangeToAnchor();
  void CreateFixColPopup();
};
