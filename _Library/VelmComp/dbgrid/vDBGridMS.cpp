// The multi-select data grid and its bookmark list.
#include "vDBGridMS.h"

#include "vdlg.h"
#include "vtool.h"

#include <algorithm>

namespace {

// A run over the records: hourglass (when asked), controls off and the
// current record with its row kept; all of it comes back on every exit.
class TRunScope {
public:
  TRunScope(TvDBGrid* Grid, TDataSet* DS, bool HourGlass) : FGrid(Grid), FDS(DS) {
    if (HourGlass) {
      FOldCursor = SetScreenCursor(CursorHourGlass());
      FCursorSet = true;
    }
    FMark = DS->GetBookmark();
    Grid->SaveRowPos(false);
    DS->DisableControls();
  }
  ~TRunScope() {
    try {
      if (!FMark.IsEmpty() && FDS->BookmarkValid(FMark)) FDS->GotoBookmark(FMark);
    } catch (...) {
    }
    FDS->EnableControls();
    try {
      FGrid->RestoreRowPos();
    } catch (...) {
    }
    if (FCursorSet) SetScreenCursor(FOldCursor);
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;

private:
  TvDBGrid* FGrid;
  TDataSet* FDS;
  TBookmark FMark;
  TCursor FOldCursor{};
  bool FCursorSet = false;
};

enum { TagSelectAll = 1, TagDeselectAll = 2, TagReverse = 3, TagDelete = 4 };

}  // namespace

// ---- TvBookmarkList ----------------------------------------------------------------------

TvBookmarkList::TvBookmarkList(TvDBGrid_MS* AGrid) : TBookmarkList(AGrid), FMSGrid(AGrid) {}

TvBookmarkList::~TvBookmarkList() { FList.clear(); }

// A one-entry cache, where FCacheIndex of -1 means empty. Asking for the same bookmark twice in a
// row returns the stored index and answer without a search. The cache fields are mutable because
// Find is const.
bool TvBookmarkList::Find(const TBookmark& Item, int& Index) const {
  if (FCacheIndex >= 0 && Item == FCache) {
    Index = FCacheIndex;
    return FCacheFind;
  }
  const bool Found = TBookmarkList::Find(Item, Index);
  FCache = Item;
  FCacheIndex = Index;
  FCacheFind = Found;
  return Found;
}

// An insert shifts the stored indexes, so the cache is emptied before the base inserts.
void TvBookmarkList::InsertItem(int Index, const TBookmark& Item) {
  FCacheIndex = -1;
  TBookmarkList::InsertItem(Index, Item);
}

// Indexes after the deleted one move down by one, so the cache is emptied here too.
void TvBookmarkList::DeleteItem(int Index) {
  FCacheIndex = -1;
  TBookmarkList::DeleteItem(Index);
}

bool TvBookmarkList::Refresh(bool) {
  // The dataset refuses the bookmarks of rows a filter hides as well as those
  // of deleted rows, so one pass over the list serves both checks.
  return TBookmarkList::Refresh();
}

// Clearing on every change of the link means no bookmark from before the dataset opened or closed
// is kept.
void TvBookmarkList::SetLinkActive(bool Value) {
  Clear();
  FLinkActive = Value;
}

// Counter starts at 0 here, so a single call asks the confirmation question only when
// SelectingConfirmRecCount is 1.
bool TvBookmarkList::SelectCurrent(bool Value, bool FireChanged) {
  int Counter = 0;
  const bool Result = SelectCurrentCounted(Value, Counter);
  if (FireChanged) FMSGrid->DoSelectionChanged();
  return Result;
}

bool TvBookmarkList::SelectCurrentCounted(bool Value, int& Counter) {
  SetCurrentRowSelected(Value);
  return CountStep(Value, Counter);
}

// Counter counts every step, whether the record changed or not, while OnSelectingRecords fires
// only for selecting steps. With the default of 1000 the question comes at steps 1000, 2000 and so
// on; a value of 0 or less never asks. The run stops when the answer is not Yes.
bool TvBookmarkList::CountStep(bool Value, int& Counter) {
  ++Counter;
  if (Value && FMSGrid->OnSelectingRecords) FMSGrid->OnSelectingRecords(FMSGrid);
  const int Every = FMSGrid->SelectingConfirmRecCount();
  if (Every > 0 && Counter % Every == 0)
    return DlgYesNo(QStringLiteral("There was already selected %1 records, continue?").arg(Counter)) == mrYes;
  return true;
}

// Removed must be sorted because binary_search looks each list entry up in it. The list must
// already be in operator< order for inplace_merge. Example: list {2,5,9}, Removed {5}, Added
// {7,3}: the erase gives {2,9}, the append gives {2,9,7,3}, sorting the tail gives {2,9,3,7}, and
// the merge gives {2,3,7,9}.
void TvBookmarkList::Merge(std::vector<TBookmark>& Added, const std::vector<TBookmark>& Removed) {
  // With nothing to change there is no cache reset and no repaint.
  if (Added.empty() && Removed.empty()) return;
  FCacheIndex = -1;
  if (!Removed.empty())
    FList.erase(std::remove_if(FList.begin(), FList.end(),
                               [&](const TBookmark& B) { return std::binary_search(Removed.begin(), Removed.end(), B); }),
                FList.end());
  const size_t Old = FList.size();
  FList.insert(FList.end(), Added.begin(), Added.end());
  std::sort(FList.begin() + std::ptrdiff_t(Old), FList.end());
  std::inplace_merge(FList.begin(), FList.begin() + std::ptrdiff_t(Old), FList.end());
  // unique drops any bookmark that was both in the list and in Added.
  FList.erase(std::unique(FList.begin(), FList.end()), FList.end());
  // The grid repaints once, after the whole merge.
  FGrid->Invalidate();
}

// ---- TvDBGrid_MS ---------------------------------------------------------------------------

TvDBGrid_MS::TvDBGrid_MS(TComponent* AOwner) : TvDBGrid(AOwner) {
  // vBookmarks casts SelectedRows to TvBookmarkList, the type CreateBookmarks below returns. The
  // popup is built only at run time.
  ReplaceBookmarks();
  if (!IsDesigning()) CreateFixColPopup();
}

TvDBGrid_MS::~TvDBGrid_MS() = default;

TBookmarkList* TvDBGrid_MS::CreateBookmarks() { return new TvBookmarkList(this); }

// Each item's click goes to MultiselectPopupClick, which picks the action by Tag; the "-" entry
// has tag 0, which matches no case.
void TvDBGrid_MS::CreateFixColPopup() {
  FFixColPopup = new TPopupMenu(this);
  FFixColPopup->SetAutoHotkeys(maManual);
  const struct {
    const char* Caption;
    int Tag;
  } Items[] = {{"Select all records", TagSelectAll},
               {"Deselect all records", TagDeselectAll},
               {"Reverse selection", TagReverse},
               {"-", 0},
               {"Delete selected records", TagDelete}};
  for (const auto& I : Items) {
    auto* Item = new TMenuItem(FFixColPopup);
    Item->SetCaption(QString::fromLatin1(I.Caption));
    Item->SetTag(I.Tag);
    Item->OnClick = [this](TObject* Sender) { MultiselectPopupClick(Sender); };
    FFixColPopup->Items()->Add(Item);
  }
}

void TvDBGrid_MS::Loaded() {
  TvDBGrid::Loaded();
  // At design time Options are kept exactly as stored.
  if (IsDesigning()) return;
  // A stored UseMultiSelect stays; a stored dgMultiSelect turns it on.
  if (!Options().Contains(dgMultiSelect)) return;
  FUseMultiSelect = true;
  SetOptions(Options() - dgMultiSelect);
}

// Turning multi-select off clears the selection, and DoSelectionChanged fires only if something
// was selected. Turning it on selects nothing.
void TvDBGrid_MS::SetUseMultiSelect(bool Value) {
  if (FUseMultiSelect == Value) return;
  FUseMultiSelect = Value;
  if (!Value) DeSelectAll();
}

// The list is cleared and the anchor dropped before the base reacts, so no bookmark from the
// previous link state survives.
void TvDBGrid_MS::LinkActive(bool Value) {
  vBookmarks()->SetLinkActive(Value);
  LastSelRow = TBookmark();
  TvDBGrid::LinkActive(Value);
}

void TvDBGrid_MS::DoFilterChanged() {
  // Listeners learn of a selection shrunk by the new filter before the base handles the filter
  // change.
  if (vBookmarks()->Refresh(true)) DoSelectionChanged();
  TvDBGrid::DoFilterChanged();
}

void TvDBGrid_MS::DoSelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged(this);
  // Summaries are recalculated only when the footer is visible and set to follow the multi-select.
  if (FooterRow()->FooterVisible() && FooterRow()->RecalculateAfterMultiselect()) RecalculateSummaryResults(true);
}

bool TvDBGrid_MS::IsActiveSelected() { return DataLink()->Active() && vBookmarks()->CurrentRowSelected(); }

// Row is an index into the data link's record buffer, from 0 to RecordCount-1. The active record
// is switched to it only for the lookup and then switched back, so the dataset's current record
// does not move. Out-of-range rows count as not selected.
bool TvDBGrid_MS::IsRecordSelected(bool Current, int Row) {
  if (!DataLink()->Active()) return false;
  if (Current) return vBookmarks()->CurrentRowSelected();
  if (Row < 0 || Row >= DataLink()->RecordCount()) return false;
  const int Old = DataLink()->ActiveRecord();
  DataLink()->SetActiveRecord(Row);
  const bool Result = vBookmarks()->CurrentRowSelected();
  DataLink()->SetActiveRecord(Old);
  return Result;
}

void TvDBGrid_MS::SelectActive() {
  if (!DataLink()->Active()) return;
  vBookmarks()->SelectCurrent(true, true);
  // The selected record also becomes the anchor of the next Shift range.
  LastSelRow = DataSource()->DataSet()->GetBookmark();
}

void TvDBGrid_MS::DeSelectActive() {
  if (!DataLink()->Active()) return;
  vBookmarks()->SelectCurrent(false, true);
}

void TvDBGrid_MS::DeSelectAll() {
  if (vBookmarks()->Count() == 0) return;
  vBookmarks()->Clear();
  DoSelectionChanged();
}

void TvDBGrid_MS::SelectAll() { SelectRun(true); }
void TvDBGrid_MS::ReverseSelection() { SelectRun(false); }

// Both operations walk every record from First to Eof. SelectAll adds each unselected record, and
// ReverseSelection flips each record. Refresh first drops bookmarks of deleted or hidden rows, so
// the lookups compare only against records that still exist.
void TvDBGrid_MS::SelectRun(bool All) {
  if (!IsActive()) return;
  TvBookmarkList* L = vBookmarks();
  L->Refresh(false);
  TDataSet* DS = DataSource()->DataSet();
  // The bookmarks are collected and put into the list at once, sorted, also
  // when the user stops the run.
  std::vector<TBookmark> Added, Removed;
  {
    TRunScope Scope(this, DS, true);
    try {
      int Counter = 0;
      for (DS->First(); !DS->Eof(); DS->Next()) {
        const TBookmark B = DS->GetBookmark();
        if (B.IsEmpty()) continue;
        int I;
        // The base Find is called directly, so the one-entry cache is neither read nor overwritten
        // during the pass. The list itself stays unchanged until Merge.
        const bool Was = L->TBookmarkList::Find(B, I);
        // Example: for a selected record Was is true. With All, Value stays true and nothing is
        // recorded; in reverse, Value becomes false and the bookmark goes to Removed.
        const bool Value = All || !Was;
        if (Value != Was) (Value ? Added : Removed).push_back(B);
        if (!L->CountStep(Value, Counter)) break;
      }
    } catch (...) {
      // If the loop throws, the changes collected so far are still merged, while the scope still
      // holds the dataset, before the exception goes on.
      std::sort(Removed.begin(), Removed.end());
      L->Merge(Added, Removed);
      throw;
    }
  }
  // Merge needs Removed sorted for its binary_search; Added is sorted inside Merge.
  std::sort(Removed.begin(), Removed.end());
  // This Merge runs after the scope has restored the position and re-enabled the controls.
  L->Merge(Added, Removed);
  DoSelectionChanged();
}

// Walks from the current record towards LastSelRow and selects each record, both ends included. A
// compare result > 0 means the current record lies after the anchor, so the walk goes back with
// Prior; < 0 goes forward with Next. Example: current record 5 and anchor 2 select 5, 4, 3 and 2,
// and the result 0 at record 2 ends the loop.
void TvDBGrid_MS::SelectRangeToAnchor() {
  TvBookmarkList* L = vBookmarks();
  TDataSet* DS = DataSource()->DataSet();
  {
    TRunScope Scope(this, DS, false);
    int Counter = 0, FirstSign = 0;
    while (L->SelectCurrentCounted(true, Counter)) {
      const int C = DS->CompareBookmarks(DS->GetBookmark(), LastSelRow);
      if (C == 0) break;
      const int Sign = C > 0 ? 1 : -1;
      // FirstSign fixes the direction. If the sign ever flips, the walk passed the anchor without
      // an equal compare, and it stops instead of going back and forth.
      if (FirstSign == 0) FirstSign = Sign;
      else if (Sign != FirstSign) break;
      if (Sign > 0) {
        DS->Prior();
        // Reaching either end of the dataset ends the walk.
        if (DS->Bof()) break;
      } else {
        DS->Next();
        if (DS->Eof()) break;
      }
    }
  }
  // Fires once for the whole range, after the scope has put the dataset back on the clicked
  // record.
  DoSelectionChanged();
}

// Shift with a valid anchor selects a range, unless SingleSelect is on. Every other case toggles
// the current record and makes it the new anchor. MouseUp and KeyDown set ShiftState before
// calling this.
void TvDBGrid_MS::FixColClick() {
  TvDBGrid::FixColClick();
  if (!FUseMultiSelect || !DataLink()->Active()) return;
  TDataSet* DS = DataSource()->DataSet();
  if (ShiftState.Contains(ssShift) && !FSingleSelect) {
    // Refresh runs first, so deleted or filtered rows are gone before the anchor is checked.
    vBookmarks()->Refresh(false);
    if (!LastSelRow.IsEmpty() && DS->BookmarkValid(LastSelRow)) {
      // The anchor is not moved, so further Shift clicks range from the same record.
      SelectRangeToAnchor();
      return;
    }
  }
  vBookmarks()->SelectCurrent(!vBookmarks()->CurrentRowSelected(), true);
  LastSelRow = DS->GetBookmark();
}

void TvDBGrid_MS::TitleExClick() {
  // With TitleExBtnSelectAll the corner button selects every record before the base fires
  // OnTitleExClick or shows its hint.
  if (FUseMultiSelect && OptionsEx2()->FixedCell()->TitleExBtnSelectAll()) SelectAll();
  TvDBGrid::TitleExClick();
}

void TvDBGrid_MS::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TvDBGrid::MouseUp(Button, Shift, X, Y);
  // The base MouseUp has already handled indicator clicks through FixColClick, so only data cells
  // go on below.
  if (!FUseMultiSelect || Button != mbLeft || !DataLink()->Active()) return;
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.X < IndicatorOffset() || Cell.Y < TitleOffset()) return;
  const bool Ctrl = Shift.Contains(ssCtrl), Sh = Shift.Contains(ssShift);
  // A plain click, when clicking a row does not select it, only clears the selection, and only if
  // DeselectAllByClickOnRow is on.
  if (!FSelectByClickOnRow && !Ctrl && !Sh) {
    if (FDeselectAllByClickOnRow) DeSelectAll();
    return;
  }
  TDataSet* DS = DataSource()->DataSet();
  // With Shift, FPrevActiveBookmark becomes the anchor when it is still valid, so the range ends
  // at the clicked record.
  if (Sh && !FPrevActiveBookmark.IsEmpty() && DS->BookmarkValid(FPrevActiveBookmark))
    LastSelRow = FPrevActiveBookmark;
  // Shift selects the range; Ctrl, or a click that selects by row, toggles the record.
  ShiftState = Shift;
  FixColClick();
}

void TvDBGrid_MS::KeyDown(Word& Key, TShiftState Shift) {
  // Only Ctrl alone matches; Ctrl+Shift+Delete goes on to the base.
  if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) {
    if (!ReadOnly() && Options().Contains(dgEditing)) {
      bool CanDelete = true;
      if (OnCanDeleteSelected) OnCanDeleteSelected(this, CanDelete);
      if (CanDelete) DeleteSelected();
    }
    // The key is consumed even when deleting is not allowed.
    Key = 0;
    return;
  }
  // Saved because the base KeyDown may change Key.
  const Word Pressed = Key;
  TvDBGrid::KeyDown(Key, Shift);
  // After the base has moved the record, Shift+Up or Shift+Down selects the range from the
  // previously active record to the new one.
  if (FUseMultiSelect && Shift.Contains(ssShift) && (Pressed == VK_UP || Pressed == VK_DOWN) && DataLink()->Active()) {
    TDataSet* DS = DataSource()->DataSet();
    if (!FPrevActiveBookmark.IsEmpty() && DS->BookmarkValid(FPrevActiveBookmark)) LastSelRow = FPrevActiveBookmark;
    ShiftState = TShiftState{ssShift};
    FixColClick();
  }
}

bool TvDBGrid_MS::DeleteSelected() {
  // An assigned handler replaces the whole deletion, and the result is false.
  if (OnDeleteSelected) {
    OnDeleteSelected(this);
    return false;
  }
  if (ReadOnly() || !IsNotEmpty() || !UserMay(groDelete)) return false;
  TDataSet* DS = DataSource()->DataSet();
  if (!DS->CanModify()) return false;
  TvBookmarkList* L = vBookmarks();
  // With DeleteOnlySelected an empty selection is refused; otherwise an empty selection deletes
  // the current record.
  if (FDeleteOnlySelected && L->Count() == 0) {
    DlgWarning(QStringLiteral("No record selected."));
    return false;
  }
  if (Options().Contains(dgConfirmDelete) &&
      DlgYesNo(L->Count() < 2 ? QStringLiteral("Delete selected record?")
                              : QStringLiteral("Delete all selected records?")) != mrYes)
    return false;
  const TCursor OldCursor = SetScreenCursor(CursorHourGlass());
  try {
    if (L->Count() == 0) DS->Delete();
    // Bookmarks of records already gone are skipped; a failing delete stops
    // there, the records not deleted stay selected.
    else L->Delete();
  } catch (const Exception& E) {
    // On failure the cursor comes back, the grid repaints and listeners learn of the selection
    // that is left. The exception is then shown instead of passed on.
    SetScreenCursor(OldCursor);
    Invalidate();
    DoSelectionChanged();
    if (Application) Application->ShowException(E);
    return false;
  }
  SetScreenCursor(OldCursor);
  // Clears what is left of the selection and fires DoSelectionChanged if anything was.
  DeSelectAll();
  return true;
}

int TvDBGrid_MS::GetScopeRecCount(TRecordScope RecordScope) {
  if (!IsActive()) return 0;
  TDataSet* DS = DataSource()->DataSet();
  const int Count = GetSelectedRecCount();
  const int NotEmpty = DS->IsEmpty() ? 0 : 1;
  // Example: with 3 records selected, rsSelectedOrAllRec gives 3. With none selected it gives the
  // dataset's RecordCount, and rsSelectedOrActiveRec gives 1, or 0 for an empty dataset.
  switch (RecordScope) {
    case rsSelectedRecOnly: return Count;
    case rsSelectedOrActiveRec: return Count > 0 ? Count : NotEmpty;
    case rsSelectedOrAllRec: return Count > 0 ? Count : DS->RecordCount();
    case rsActiveRecOnly: return NotEmpty ? 1 : Count;
    case rsAllRec: return DS->RecordCount();
  }
  return 0;
}

// The scope picks one of three paths: the selected records, the current record only, or every
// record from First to Eof. rsSelectedRecOnly always takes the selected path, so with nothing
// selected the callback never runs.
void TvDBGrid_MS::ProcScopeRecords(TRecordScope RecordScope, const TNotifyEvent& CallBackProc) {
  if (!IsActive() || !CallBackProc) return;
  TDataSet* DS = DataSource()->DataSet();
  const TCursor OldCursor = SetScreenCursor(CursorHourGlass());
  // Restores the cursor on every exit, also when the callback throws.
  struct TCursorBack {
    TCursor C;
    ~TCursorBack() { SetScreenCursor(C); }
  } Back{OldCursor};
  const bool Any = GetSelectedRecCount() > 0;
  const bool Selected = RecordScope == rsSelectedRecOnly ||
                        ((RecordScope == rsSelectedOrActiveRec || RecordScope == rsSelectedOrAllRec) && Any);
  if (Selected) {
    // A copy: the callback may change the selection.
    std::vector<TBookmark> Marks;
    for (int I = 0; I < vBookmarks()->Count(); ++I) Marks.push_back(vBookmarks()->GetItem(I));
    for (const TBookmark& B : Marks) {
      // Bookmarks of records deleted or filtered out since they were selected are skipped.
      if (!DS->BookmarkValid(B)) continue;
      DS->GotoBookmark(B);
      CallBackProc(this);
    }
  } else if (RecordScope == rsActiveRecOnly || RecordScope == rsSelectedOrActiveRec) {
    if (!DS->IsEmpty()) CallBackProc(this);
  } else {
    // Reached by rsAllRec, and by rsSelectedOrAllRec when nothing is selected.
    for (DS->First(); !DS->Eof(); DS->Next()) CallBackProc(this);
  }
}

void TvDBGrid_MS::GetCellParams(TField* Field, TFont* AFont, TColor& Background, vdbgrid::TDataImageDef& DataImageDef,
                                bool ActiveRow, bool Highlight) {
  // Selected rows get the selection colours first, and the base call after them can still change
  // those colours. Highlighted cells skip this step, and so do calls made through
  // GetCellParamsAsNotSelected.
  if (!FParamsSkipSelection && !Highlight && IsRecordSelected(true, 0)) {
    Background = FSelectedRowsBkColor;
    if (AFont) AFont->SetColor(FSelectedRowsFontColor);
  }
  TvDBGrid::GetCellParams(Field, AFont, Background, DataImageDef, ActiveRow, Highlight);
}

void TvDBGrid_MS::GetCellParamsAsNotSelected(TField* Field, TFont* AFont, TColor& Background,
                                             vdbgrid::TDataImageDef& DataImageDef, bool ActiveRow, bool Highlight) {
  // The flag is cleared on both the normal and the exception path, so later paints show the
  // selection again.
  FParamsSkipSelection = true;
  try {
    GetCellParams(Field, AFont, Background, DataImageDef, ActiveRow, Highlight);
  } catch (...) {
    FParamsSkipSelection = false;
    throw;
  }
  FParamsSkipSelection = false;
}

void TvDBGrid_MS::DoContextPopup(TPoint MousePos, bool& Handled) {
  const TGridCoord Cell = MouseCoord(MousePos.X, MousePos.Y);
  // Acts only over the indicator column's data rows, and only with multi-select, the popup and the
  // fixed-column button all on.
  if (FShowMultiselectPopup && FUseMultiSelect && FFixColPopup && OptionsEx2()->FixedCell()->FixedColBtn() &&
      Cell.X >= 0 && Cell.X < IndicatorOffset() && Cell.Y >= TitleOffset()) {
    // The delete item is enabled only when deleting is allowed, by the options or by
    // OnCanDeleteSelected, and at least one record is selected. Its caption shows the count, e.g.
    // "Delete selected records (3)".
    bool CanDelete = !ReadOnly() && Options().Contains(dgEditing);
    if (OnCanDeleteSelected) OnCanDeleteSelected(this, CanDelete);
    for (int I = 0; I < FFixColPopup->Items()->Count(); ++I) {
      TMenuItem* Item = FFixColPopup->Items()->Items(I);
      if (Item->Tag() != TagDelete) continue;
      Item->SetEnabled(CanDelete && GetSelectedRecCount() > 0);
      Item->SetCaption(QStringLiteral("Delete selected records (%1)").arg(GetSelectedRecCount()));
    }
    // The general event gets the popup and the position as "X;Y", and the popup shows only when
    // the event returns true.
    if (FireGeneralEvent(vdbgrid::geContextFixColPopup, nullptr, FFixColPopup,
                         String(QStringLiteral("%1;%2").arg(MousePos.X).arg(MousePos.Y)), nullptr)) {
      const TPoint At = ClientToScreen(MousePos);
      FFixColPopup->Popup(At.X, At.Y);
      Handled = true;
    }
  }
  // The base is called even when the popup was shown, with Handled already true.
  TvDBGrid::DoContextPopup(MousePos, Handled);
}

void TvDBGrid_MS::MultiselectPopupClick(TObject* Sender) {
  // Items do nothing once multi-select is off.
  if (!FUseMultiSelect) return;
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (!Item) return;
  switch (Item->Tag()) {
    case TagSelectAll: SelectAll(); break;
    case TagDeselectAll: DeSelectAll(); break;
    case TagReverse: ReverseSelection(); break;
    case TagDelete: DeleteSelected(); break;
    default: break;
  }
}
