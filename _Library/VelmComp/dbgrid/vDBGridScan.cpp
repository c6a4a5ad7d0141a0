// The grid's record scan and the services around it: keeping the row position,
// parking the dataset's events, and the selected records.
#include "vDBGrid.h"

#include "vtool.h"

// The positions are saved only when the grid is active and has a window. ExUpdateLock is set
// regardless.
void TvDBGrid::SaveRowPos(bool AExUpdateLock) {
  if (IsActive() && HandleAllocated()) {
    oldRowPos = DataLink()->ActiveRecord();
    oldRecNo = DataSource()->DataSet()->RecNo();
  }
  if (AExUpdateLock) ExUpdateLock = true;
}

// ExUpdateLock is always cleared. The rows move only when the same record now sits in a different
// buffer row.
void TvDBGrid::RestoreRowPos() {
  ExUpdateLock = false;
  if (!IsActive() || !HandleAllocated()) return;
  TDataSet* DS = DataSource()->DataSet();
  const int Now = DataLink()->ActiveRecord();
  if (DS->RecNo() != oldRecNo || Now == oldRowPos) return;
  // To the window's edge and back again, so that the record shows in its old row.
  DS->DisableControls();
  BeginUpdate();
  try {
    // The record is moved to the buffer's far edge and back. With BufferCount 10 and oldRowPos 2,
    // N is 7. When the record sits above its old row, N is -oldRowPos. The inner MoveBy returns
    // the distance actually moved, so the outer call lands back on the same record.
    const int N = Now > oldRowPos ? DataLink()->BufferCount() - oldRowPos - 1 : -oldRowPos;
    DS->MoveBy(-DS->MoveBy(N));
  } catch (...) {
    EndUpdate();
    DS->EnableControls();
    throw;
  }
  EndUpdate();
  DS->EnableControls();
}

void TvDBGrid::SaveResetDatasetEvents(int Reason) {
  if (!IsDatasetLinked()) return;
  TDataSet* DS = DataSource()->DataSet();
  // Only the outermost call fires BeforeScanDataset and parks the handlers. Every call must be
  // paired with RestoreDatasetEvents.
  if (FResetDatasetEventCount == 0) {
    if (BeforeScanDataset) BeforeScanDataset(this, DS, Reason);
    oldDataChange = DataSource()->OnDataChange;
    oldAfterScroll = DS->AfterScroll;
    oldBeforeScroll = DS->BeforeScroll;
    DataSource()->OnDataChange = nullptr;
    DS->AfterScroll = nullptr;
    DS->BeforeScroll = nullptr;
  }
  ++FResetDatasetEventCount;
}

void TvDBGrid::RestoreDatasetEvents(int Reason) {
  // An extra restore at count zero does nothing.
  if (!IsDatasetLinked() || FResetDatasetEventCount <= 0) return;
  if (--FResetDatasetEventCount > 0) return;
  TDataSet* DS = DataSource()->DataSet();
  DataSource()->OnDataChange = oldDataChange;
  DS->AfterScroll = oldAfterScroll;
  DS->BeforeScroll = oldBeforeScroll;
  oldDataChange = nullptr;
  oldAfterScroll = oldBeforeScroll = nullptr;
  if (AfterScanDataset) AfterScanDataset(this, DS, Reason);
}

bool TvDBGrid::IsRecordSelected(bool Current, int Row) {
  if (!IsActive()) return false;
  if (Current) return SelectedRows()->CurrentRowSelected();
  if (!Options().Contains(dgMultiSelect) || Row < 0 || Row >= DataLink()->RecordCount()) return false;
  // The link's active record is switched briefly to test another buffer row, then set back.
  const int Old = DataLink()->ActiveRecord();
  DataLink()->SetActiveRecord(Row);
  const bool Result = SelectedRows()->CurrentRowSelected();
  DataLink()->SetActiveRecord(Old);
  return Result;
}

// Saves the row, bookmark and handlers, scans, then Restore undoes all of it in reverse, also on
// an exception. Without FromFirst, only the current record is passed to Callback.
void TvDBGrid::ScanAllRecords(TObject* Obj, int Reason, const TScanCallback& Callback, bool Unfilter, bool FromFirst,
                              int MaxCount) {
  if (!IsActive()) return;
  TDataSet* DS = DataSource()->DataSet();
  const TCursor OldCursor = SetScreenCursor(CursorHourGlass());
  SaveRowPos(true);
  TBookmark Mark = DS->GetBookmark();
  DS->DisableControls();
  SaveResetDatasetEvents(Reason);
  const bool Unfiltered = Unfilter && DS->Filtered();
  auto Restore = [&] {
    if (Unfiltered) DS->SetFiltered(true);
    if (!Mark.IsEmpty() && DS->BookmarkValid(Mark)) DS->GotoBookmark(Mark);
    DS->FreeBookmark(Mark);
    RestoreDatasetEvents(Reason);
    DS->EnableControls();
    RestoreRowPos();
    SetScreenCursor(OldCursor);
  };
  try {
    if (Unfiltered) DS->SetFiltered(false);
    if (FromFirst) DS->First();
    int Index = 0;
    while (!DS->Eof()) {
      Callback(Obj, DS, Index);
      ++Index;
      // Index counts after each callback. With MaxCount 3 the callback sees indexes 0 to 3 before
      // the loop stops.
      if ((MaxCount >= 1 && Index > MaxCount) || !FromFirst) break;
      DS->Next();
    }
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}
