// TDataSet: states, navigation, editing, bookmarks, sorting, filtering, searching.
#include "DB.h"

#include "DBImpl.h"

#include <algorithm>
#include <iterator>
#include <numeric>

// ---- Errors --------------------------------------------------------------------

void DatabaseError(const String& Msg, TComponent* Component) {
  // The message is prefixed with the component's name when it has one: a component named Orders
  // with "Record not found" raises "Orders: Record not found". Either way the call always ends in
  // a throw and never returns.
  if (Component && !Component->Name().isEmpty())
    throw EDatabaseError(QStringLiteral("%1: %2").arg(Component->Name(), Msg));
  throw EDatabaseError(Msg);
}

namespace {

// Runs Op; an EDatabaseError goes to the error event, whose answer fails
// (the error goes on), aborts (silently) or retries.
template <class Op>
void CheckOperation(TDataSet* DS, Op&& Operation, const TDataSetErrorEvent& ErrorEvent) {
  // Any answer other than daFail or daAbort runs Operation again, so a handler that corrects the
  // cause can retry as often as it likes. Exceptions that are not EDatabaseError pass straight
  // through.
  for (;;) {
    try {
      Operation();
      return;
    } catch (EDatabaseError& E) {
      // Without a handler the action stays daFail and the caught error is rethrown unchanged.
      TDataAction Action = daFail;
      if (ErrorEvent) ErrorEvent(DS, E, Action);
      if (Action == daFail) throw;
      if (Action == daAbort) Abort();
    }
  }
}

// Splits a ';' list of names, trims each and drops empty entries: "A; ;B " gives A and B.
QStringList SplitNames(const String& Names) {
  QStringList Result;
  for (const QString& N : Names.split(QLatin1Char(';'))) {
    const QString T = N.trimmed();
    if (!T.isEmpty()) Result << T;
  }
  return Result;
}

}  // namespace

// ---- Impl helpers --------------------------------------------------------------

const std::vector<int>& TDataSet::Impl::OrderPositions() const {
  // Maps each row id to its position in Order(), with -1 for rows that are not in it. The map is
  // built on first use and reused until OrderPosValid is cleared.
  if (!OrderPosValid) {
    OrderPos.assign(Rows.size(), -1);
    const auto& O = Order();
    for (int I = 0; I < int(O.size()); ++I) OrderPos[size_t(O[size_t(I)])] = I;
    OrderPosValid = true;
  }
  return OrderPos;
}

// Same lazy map for the view: row id to view index. Only entries >= 0 are mapped, so the
// placeholder of an unposted row has no position.
const std::vector<int>& TDataSet::Impl::ViewPositions() const {
  if (!ViewPosValid) {
    ViewPos.assign(Rows.size(), -1);
    for (int I = 0; I < int(View.size()); ++I)
      if (View[size_t(I)] >= 0) ViewPos[size_t(View[size_t(I)])] = I;
    ViewPosValid = true;
  }
  return ViewPos;
}

std::size_t TDataSet::Impl::KeyHash(const Variant* const* Values, size_t Count, bool CaseInsensitive) {
  std::size_t H = 0;
  // Multiply-then-xor over the values in order, so the same values in another column order hash
  // differently; zero values hash to 0.
  for (size_t I = 0; I < Count; ++I) H = H * 1000003u ^ VarHash(*Values[I], CaseInsensitive);
  return H;
}

std::size_t TDataSet::Impl::RowHash(const HashIndex& H, int Row) const {
  // Room for eight key values; FindRow only asks for indexes of at most eight columns.
  const Variant* Values[8];
  const Variant* R = Rows[size_t(Row)];
  for (size_t I = 0; I < H.Cols.size(); ++I) Values[I] = &R[H.Cols[I]];
  return KeyHash(Values, H.Cols.size(), H.CaseInsensitive);
}

// Returns the index for this exact column list and case flag, building it if needed. A hit is
// rotated to the back, so the front always holds the least recently used index, which is the one
// evicted once MaxHashIndexes are held.
TDataSet::Impl::HashIndex& TDataSet::Impl::IndexOn(const std::vector<int>& Cols, bool CaseInsensitive) {
  for (size_t I = 0; I < Hashes.size(); ++I) {
    if (Hashes[I]->Cols == Cols && Hashes[I]->CaseInsensitive == CaseInsensitive) {
      std::rotate(Hashes.begin() + qsizetype(I), Hashes.begin() + qsizetype(I) + 1, Hashes.end());
      return *Hashes.back();
    }
  }
  if (Hashes.size() >= MaxHashIndexes) Hashes.erase(Hashes.begin());
  auto H = std::make_unique<HashIndex>();
  H->Cols = Cols;
  H->CaseInsensitive = CaseInsensitive;
  H->Map.reserve(Natural.size());
  // Built from Natural, so it covers every stored row whatever the filter; callers still check
  // each candidate against the view.
  for (int Row : Natural) H->Map.emplace(RowHash(*H, Row), Row);
  Hashes.push_back(std::move(H));
  return *Hashes.back();
}

// The hash is computed from the row's present values, so this must run before a row's values are
// overwritten; Post and ReplaceCurrentRow remove, overwrite, then call IndexAddRow. Only one entry
// for the row id is erased per index.
void TDataSet::Impl::IndexRemoveRow(int Row) {
  for (auto& H : Hashes) {
    const auto Range = H->Map.equal_range(RowHash(*H, Row));
    for (auto It = Range.first; It != Range.second; ++It)
      if (It->second == Row) {
        H->Map.erase(It);
        break;
      }
  }
}

void TDataSet::Impl::IndexAddRow(int Row) {
  // Adds the row under the hash of its current values to every index held.
  for (auto& H : Hashes) H->Map.emplace(RowHash(*H, Row), Row);
}

// ---- Construction ----------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FFields(std::make_unique<TFields>(this)),
      FImpl(std::make_unique<Impl>()) {}

// Closes without going through SetActive, so no before or after close events run, and any error
// while closing is swallowed.
TDataSet::~TDataSet() {
  Destroying();
  if (Active()) {
    try {
      SetState(dsInactive);
      CloseCursor();
    } catch (...) {
    }
  }
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  // Dynamic fields are freed here; persistent ones are detached below instead.
  DestroyDynamicFields();
  // Persistent fields belong to their owners; they only forget this dataset.
  for (TField* F : FFields->FList) F->FDataSet = nullptr;
  FFields->FList.clear();
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // An Active value read while loading was held back by SetActive; it is applied now that loading
  // is over.
  if (FStreamedActive) {
    FStreamedActive = false;
    SetActive(true);
  }
}

void TDataSet::CheckActive() const {
  // All three checks throw through DatabaseError, so the message carries this dataset's name.
  if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"), const_cast<TDataSet*>(this));
}

void TDataSet::CheckEditing() const {
  if (FState != dsEdit && FState != dsInsert)
    DatabaseError(QStringLiteral("Dataset not in edit or insert mode"), const_cast<TDataSet*>(this));
}

// ---- State and events ---------------------------------------------------------------

void TDataSet::SetState(TDataSetState V) {
  // Setting the same state is a no-op and keeps FModified; any real change clears FModified and
  // announces deUpdateState.
  if (FState == V) return;
  FState = V;
  FModified = false;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  // A field change invalidates the calculated values and marks the record modified even while
  // controls are disabled.
  if (Event == deFieldChange) {
    FImpl->CalcValid = false;
    FModified = true;
  }
  // While controls are disabled only deUpdateRecord and deCheckBrowseMode still reach the data
  // sources, so controls can still write their pending input before a post or cancel.
  if (FDisableCount > 0 && Event != deUpdateRecord && Event != deCheckBrowseMode) {
    // With controls off the links' windows of rows still follow the cursor (as
    // a buffer of rows would), unseen: moving away and back scrolls a grid's
    // rows while its current record stays.
    if (Event == deDataSetScroll || Event == deDataSetChange)
      for (TDataSource* S : FDataSources)
        for (TDataLink* L : S->FDataLinks)
          if (L->FActive) L->UpdateRange();
    return;
  }
  // Copy: a handler may unlink a data source.
  const std::vector<TDataSource*> Sources = FDataSources;
  // Each data source passes the event on to its own links.
  for (TDataSource* S : Sources) S->DataEvent(Event, Info);
}

void TDataSet::DisableControls() {
  // Calls nest; only the outermost call remembers the state the dataset was in.
  if (FDisableCount == 0) FDisableState = FState;
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  // Only the outermost enable speaks: deUpdateState if the state changed meanwhile, then a full
  // change unless the dataset was or is closed. Example: disable in browse, Edit, Post, enable
  // gives just deDataSetChange.
  if (--FDisableCount == 0) {
    if (FState != FDisableState) DataEvent(deUpdateState);
    if (FState != dsInactive && FDisableState != dsInactive) DataEvent(deDataSetChange);
  }
}

void TDataSet::AddDataSource(TDataSource* S) {
  // A source is listed once however often it is added.
  if (std::find(FDataSources.begin(), FDataSources.end(), S) == FDataSources.end())
    FDataSources.push_back(S);
}

void TDataSet::RemoveDataSource(TDataSource* S) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), S), FDataSources.end());
}

// ---- Open and close ---------------------------------------------------------------------

void TDataSet::SetActive(bool V) {
  // While loading, the wanted value is only stored and Loaded applies it.
  if (IsLoading()) {
    FStreamedActive = V;
    return;
  }
  // Opening or closing twice does nothing.
  if (V == Active()) return;
  if (V) {
    DoBeforeOpen();
    // Opening is not announced: the data sources and their controls first hear
    // of the dataset once it has its rows.
    FState = dsOpening;
    FModified = false;
    try {
      // On failure the partial cursor is torn down, the dataset is inactive again and controls are
      // told before the error goes on.
      OpenCursor();
    } catch (...) {
      FState = dsInactive;
      CloseCursor();
      DataEvent(deUpdateState);
      throw;
    }
    FState = dsBrowse;
    DataEvent(deUpdateState);
    DoAfterOpen();
    // AfterScroll only fires when there is a record to stand on.
    if (!IsEmpty()) DoAfterScroll();
  } else {
    // While destroying, the close events are skipped; the state change and cursor teardown still
    // run.
    if (!IsDestroying()) DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    if (!IsDestroying()) DoAfterClose();
  }
}

void TDataSet::OpenCursor() {
  Impl& D = *FImpl;
  // Each open gets a new serial, so bookmarks taken before it no longer validate.
  ++D.Serial;
  // Column definitions are read again when there are none or when the last close marked them
  // stale.
  if (FFieldDefs->Count() == 0 || !FFieldDefs->Updated()) InternalInitFieldDefs();
  FFieldDefs->SetUpdated(true);
  // Fields must exist and be bound before rows are read, since NCols sizes every loaded row and
  // the sort and filter look fields up by name.
  CreateFields();
  BindFields();
  D.NCols = FFieldDefs->Count();
  // Taken before the rows are read, so later journal entries can be told apart from this read.
  D.ReadStamp = JournalStamp();
  InternalOpenRows();
  D.RowsChanged();
  if (!FSortText.isEmpty()) ApplySort(FSortText);  // checks the names against the new fields
  ParseFilter();
  RebuildView(-1);
  // An empty view leaves Cur at -1 with both Bof and Eof set.
  D.Cur = D.View.empty() ? -1 : 0;
  FBof = true;
  FEof = D.View.empty();
}

void TDataSet::CloseCursor() {
  Impl& D = *FImpl;
  try {
    // Errors from the row source are swallowed so the store is still emptied.
    InternalCloseRows();
  } catch (...) {
  }
  // Slots of freed rows are null and delete[] ignores them.
  for (Variant* R : D.Rows) delete[] R;
  D.Rows.clear();
  D.Natural.clear();
  D.Base.clear();
  D.View.clear();
  D.Journal.clear();
  D.ReadStamp = -1;
  D.Sorted = false;
  D.SortKeys.clear();
  D.Cur = -1;
  D.ActiveOverride = -1;
  D.EditValues.clear();
  D.EditRow = -1;
  D.Expr.reset();
  D.RowsChanged();
  D.Calc.clear();
  // INT_MIN means no row's calculated values are held.
  D.CalcRow = INT_MIN;
  FLiveRows = 0;
  FBof = FEof = true;
  FModified = false;
  // Only fields this dataset made for itself at open are destroyed; persistent fields stay.
  if (FDefaultFields) DestroyDynamicFields();
  FDefaultFields = false;
  // the next open asks the row source for its columns again
  FFieldDefs->SetUpdated(false);
}

void TDataSet::CreateFields() {
  bool HasData = false;
  for (TField* F : FFields->FList)
    if (F->FieldKind() == fkData) HasData = true;
  // Any field already present, data or not, stops default fields from being made.
  if (HasData || FFields->Count() > 0) {
    FDefaultFields = false;
    return;
  }
  FDefaultFields = true;
  // One dynamic field per column definition, flagged so close and destruction free them.
  for (int I = 0; I < FFieldDefs->Count(); ++I) {
    TField* F = FFieldDefs->Items(I)->CreateField(this, this);
    F->FDynamic = true;
  }
}

void TDataSet::DestroyDynamicFields() {
  // The fields are gathered before any is freed, so no freeing happens while FList is being
  // walked.
  std::vector<TField*> Dyn;
  for (TField* F : FFields->FList)
    if (F->FDynamic) Dyn.push_back(F);
  for (TField* F : Dyn) F->Free();
}

// Data fields get the 1-based number of their column; other fields get consecutive calc slots in
// list order. Example: fields Id, Total (calc), Name, Cust (lookup) over columns Id, Name give
// FieldNo 1 and 2 and calc slots 0 and 1.
void TDataSet::BindFields() {
  Impl& D = *FImpl;
  int Calc = 0;
  for (TField* F : FFields->FList) {
    if (F->FieldKind() == fkData) {
      const int Idx = FFieldDefs->IndexOf(F->FieldName());
      // A data field whose name matches no column stops the open.
      if (Idx < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(F->FieldName()), this);
      F->FFieldNo = Idx + 1;
      F->FCalcIndex = -1;
      if (F->Size() == 0) {
        // A field given no size takes its column's, and its column's limit.
        F->FSize = FFieldDefs->Items(Idx)->Size();
        // A string field also takes its column's text limit when it had no size.
        if (auto* SF = dynamic_cast<TStringField*>(F)) SF->SetTextLimit(FFieldDefs->Items(Idx)->TextLimit());
      }
    } else {
      F->FFieldNo = 0;
      F->FCalcIndex = Calc++;
      if (F->FieldKind() == fkLookup) {
        if (!F->LookupDataSet())
          DatabaseError(QStringLiteral("Lookup information for field '%1' is incomplete").arg(F->FieldName()), this);
        // Each key field of a lookup is resolved here, at open.
        for (const QString& K : SplitNames(F->KeyFields())) FieldByName(K);
      }
    }
  }
  D.NCalc = Calc;
  // One Null slot per non-data field; the values are computed on demand by ComputeCalcFields.
  D.Calc.assign(size_t(Calc), Variant::Null());
  D.CalcRow = INT_MIN;
  D.CalcValid = false;
}

// ---- Row store services ------------------------------------------------------------------

void TDataSet::ReserveRows(int Count) {
  // Only reserves capacity; Rows and Natural grow together.
  FImpl->Rows.reserve(FImpl->Rows.size() + size_t(Count));
  FImpl->Natural.reserve(FImpl->Natural.size() + size_t(Count));
}

void TDataSet::AddLoadedRow(Variant* Values) {
  // NCols is set by OpenCursor before rows are read; the column definitions are the fallback. The
  // caller's array must hold at least N values, which are moved out.
  const int N = FImpl->NCols ? FImpl->NCols : FFieldDefs->Count();
  std::unique_ptr<Variant[]> Row(new Variant[size_t(N)]);
  for (int I = 0; I < N; ++I) Row[I] = std::move(Values[I]);
  AddLoadedRow(std::move(Row));
}

void TDataSet::AddLoadedRow(std::unique_ptr<Variant[]> Row) {
  Impl& D = *FImpl;
  // A row's id is its index in Rows and never changes while the rows are held; Natural lists ids
  // in load order.
  const int Id = int(D.Rows.size());
  D.Rows.push_back(Row.get());
  // Rows owns the storage from here; it is freed by delete[] in FreeRow, ClearRows, LoadRowsAgain
  // or CloseCursor.
  Row.release();
  D.Natural.push_back(Id);
  ++FLiveRows;
}

void TDataSet::AddLoadedRow(std::vector<Variant>&& Values) {
  const int N = FImpl->NCols ? FImpl->NCols : FFieldDefs->Count();
  // Short rows are padded with Null; values past N are ignored.
  if (int(Values.size()) < N) Values.resize(size_t(N), Variant::Null());
  AddLoadedRow(Values.data());
}

void TDataSet::FreeRow(int Row) {
  // The slot is left null rather than erased so every other row keeps its id.
  delete[] FImpl->Rows[size_t(Row)];
  FImpl->Rows[size_t(Row)] = nullptr;
  --FLiveRows;
}

void TDataSet::ClearRows() {
  // A pending edit is posted or cancelled before the rows it refers to go.
  CheckBrowseMode();
  Impl& D = *FImpl;
  for (Variant* R : D.Rows) delete[] R;
  D.Rows.clear();
  D.Natural.clear();
  D.Base.clear();
  D.View.clear();
  D.Journal.clear();
  // Row ids start again at 0 after this.
  D.RowsChanged();
  FLiveRows = 0;
  D.Cur = -1;
  FBof = FEof = true;
  DataEvent(deDataSetChange);
}

void TDataSet::RefetchRows() {
  CheckActive();
  // A pending edit is discarded, not posted.
  if (FState == dsEdit || FState == dsInsert) Cancel();
  try {
    LoadRowsAgain();
  } catch (...) {
    // None of a read that failed is shown: the dataset is left without rows,
    // its current row and its controls told so.
    try {
      ClearRows();
    } catch (...) {
    }
    throw;
  }
  Impl& D = *FImpl;
  // After a successful read the cursor stands on the first row.
  D.Cur = D.View.empty() ? -1 : 0;
  FBof = true;
  FEof = D.View.empty();
  DataEvent(deDataSetChange);
}

void TDataSet::LoadRowsAgain() {
  Impl& D = *FImpl;
  // Clears and reads again without notifying controls or moving the cursor; callers do that.
  InternalCloseRows();
  for (Variant* R : D.Rows) delete[] R;
  D.Rows.clear();
  D.Natural.clear();
  D.Base.clear();
  D.View.clear();
  D.Journal.clear();
  FLiveRows = 0;
  D.RowsChanged();
  // Stamped before the read, as in OpenCursor.
  D.ReadStamp = JournalStamp();
  InternalOpenRows();
  D.RowsChanged();
  // The sort is applied again to the new rows; the parsed filter is kept as it is.
  if (D.Sorted) ApplySort(FSortText);
  RebuildView(-1);
}

const Variant* TDataSet::CurrentRowValues() const {
  const int Row = ViewRowId(FImpl->Cur);
  // Unlike ActiveRowValues, a row in edit mode gives its stored values here, not the edit buffer;
  // only the unposted new row gives the buffer.
  if (Row == kNewRow) return FImpl->EditValues.data();
  return Row >= 0 ? FImpl->Rows[size_t(Row)] : nullptr;
}

void TDataSet::ReplaceCurrentRow(Variant* Values) {
  // Any pending edit is settled first, so the replacement never meets an open edit buffer.
  CheckBrowseMode();
  Impl& D = *FImpl;
  const int Row = ViewRowId(D.Cur);
  if (Row < 0) return;
  D.IndexRemoveRow(Row);
  Variant* R = D.Rows[size_t(Row)];
  // Journalled as a read, so undoing past this point reloads from the source instead of restoring
  // values.
  JournalChange(Impl::Change::Read, Row);
  // Values must hold NCols values; they are moved into the stored row.
  for (int I = 0; I < D.NCols; ++I) R[I] = std::move(Values[I]);
  D.IndexAddRow(Row);
  D.CalcValid = false;
  DataEvent(deDataSetChange);
}

// ---- Journal of changes the source may still lose -------------------------------------

void TDataSet::JournalChange(int Kind, int Row, int NextRow) {
  // A negative stamp means changes are not journalled and nothing is recorded.
  const qint64 Stamp = JournalStamp();
  if (Stamp < 0) return;
  Impl& D = *FImpl;
  Impl::Change C{Impl::Change::TKind(Kind), Row, nullptr, NextRow, Stamp};
  Variant*& R = D.Rows[size_t(Row)];
  // Posted keeps a copy of the values before the post overwrites them.
  if (C.Kind == Impl::Change::Posted) {
    C.Values.reset(new Variant[size_t(D.NCols)]);
    std::copy(R, R + D.NCols, C.Values.get());
  } else if (C.Kind == Impl::Change::Removed) {
    // Removed takes over the row's storage and nulls the slot, so Delete's FreeRow then finds
    // nothing to free; the row counts as gone.
    C.Values.reset(R);
    R = nullptr;
    --FLiveRows;
  }
  D.Journal.push_back(std::move(C));
}

// With ReadStamp at -1 no later undo sees the rows as freshly read.
void TDataSet::ClearJournal() {
  FImpl->Journal.clear();
  FImpl->ReadStamp = -1;
}

void TDataSet::UndoJournal(qint64 Since, const std::vector<int>& KeyCols) {
  Impl& D = *FImpl;
  // The changes from Since on are the newest ones.
  auto First = D.Journal.end();
  while (First != D.Journal.begin() && std::prev(First)->Stamp >= Since) --First;
  if (D.ReadStamp >= Since ||
      std::any_of(First, D.Journal.end(), [](const Impl::Change& C) { return C.Kind == Impl::Change::Read; })) {
    // The rows themselves, or some of them, were read since: only the source
    // can tell what it holds.
    LoadRowsInPlace(KeyCols);
    return;
  }
  // Nothing journalled since Since: nothing to undo.
  if (First == D.Journal.end()) return;
  const std::vector<int> OldView = D.View;
  const int OldCur = D.Cur;
  bool EditGone = false;
  // The undone entries leave the journal, which then ends before Since.
  std::vector<Impl::Change> Journal(std::make_move_iterator(First), std::make_move_iterator(D.Journal.end()));
  D.Journal.erase(First, D.Journal.end());
  // The natural order as a list linked through the row ids, so that each
  // change is undone in constant time; Natural is written once at the end.
  const int NRows = int(D.Rows.size());
  // Next and Prev are indexed by row id; Linked tells which ids are in the list now.
  std::vector<int> Next(size_t(NRows), -1), Prev(size_t(NRows), -1);
  std::vector<char> Linked(size_t(NRows), 0);
  int Head = -1, Tail = -1;
  for (int Row : D.Natural) {
    Prev[size_t(Row)] = Tail;
    (Tail < 0 ? Head : Next[size_t(Tail)]) = Row;
    Tail = Row;
    Linked[size_t(Row)] = 1;
  }
  auto Unlink = [&](int Row) {
    const int P = Prev[size_t(Row)], N = Next[size_t(Row)];
    (P < 0 ? Head : Next[size_t(P)]) = N;
    (N < 0 ? Tail : Prev[size_t(N)]) = P;
    Linked[size_t(Row)] = 0;
  };
  // Before Before, or at the end when it is -1 (or not in the list).
  auto LinkBefore = [&](int Row, int Before) {
    // A successor that is itself gone makes the row go to the end.
    if (Before >= 0 && !Linked[size_t(Before)]) Before = -1;
    const int P = Before < 0 ? Tail : Prev[size_t(Before)];
    Prev[size_t(Row)] = P;
    Next[size_t(Row)] = Before;
    (P < 0 ? Head : Next[size_t(P)]) = Row;
    (Before < 0 ? Tail : Prev[size_t(Before)]) = Row;
    Linked[size_t(Row)] = 1;
  };
  bool Moved = false;  // rows came or went
  // Newest first, so each change is undone against the state it left behind.
  for (auto C = Journal.rbegin(); C != Journal.rend(); ++C) {
    Variant*& R = D.Rows[size_t(C->Row)];
    switch (C->Kind) {
      case Impl::Change::Posted:
        // Restores the values from before the post, if the row still exists.
        if (R) std::move(C->Values.get(), C->Values.get() + D.NCols, R);
        break;
      case Impl::Change::Added:
        if (!R) break;
        if (Linked[size_t(C->Row)]) Unlink(C->Row);
        Moved = true;
        // Undoing the add of the row being edited leaves its edit with no row;
        // KeepPlaceAfterChange turns it into an insert.
        EditGone = EditGone || (FState == dsEdit && D.EditRow == C->Row);
        FreeRow(C->Row);
        break;
      case Impl::Change::Removed:
        if (R) break;
        R = C->Values.release();
        ++FLiveRows;
        // Goes back before the row that followed it when deleted. Example: Natural 0, 1, 2 and row
        // 1 deleted with NextRow 2 gives 0, 2; the undo relinks it as 0, 1, 2.
        LinkBefore(C->Row, C->NextRow);
        Moved = true;
        break;
      case Impl::Change::Read: break;  // not in the changes undone here (see above)
    }
  }
  if (Moved) {
    D.Natural.clear();
    // Natural is rewritten only if rows came or went; value changes keep it.
    for (int Row = Head; Row >= 0; Row = Next[size_t(Row)]) D.Natural.push_back(Row);
  }
  D.RowsChanged();
  if (D.Sorted) ApplySort(FSortText);
  RebuildView(-1);
  // Row ids are unchanged here, so the old view indexes map straight to the same ids.
  KeepPlaceAfterChange(int(OldView.size()), OldCur, EditGone, [&](int I) { return OldView[size_t(I)]; });
}

void TDataSet::LoadRowsInPlace(const std::vector<int>& KeyCols) {
  Impl& D = *FImpl;
  const std::vector<int> OldView = D.View;
  const int OldCur = D.Cur;
  // The former rows are kept until their places are found again.
  struct TFormer {
    std::vector<Variant*> Rows;
    ~TFormer() {
      for (Variant* R : Rows) delete[] R;
    }
  } Former;
  // Swapped out first so LoadRowsAgain's delete loop finds an empty Rows and leaves the former
  // rows alone.
  Former.Rows.swap(D.Rows);
  LoadRowsAgain();
  // Row ids now name different rows, so bookmarks taken before are dropped.
  InvalidateBookmarks();
  std::vector<int> Cols = KeyCols;
  if (Cols.empty())
    for (int I = 0; I < D.NCols; ++I) Cols.push_back(I);
  std::vector<const Variant*> Key(Cols.size());
  auto Hash = [&](const Variant* R) {
    for (size_t K = 0; K < Cols.size(); ++K) Key[K] = &R[Cols[K]];
    return Impl::KeyHash(Key.data(), Key.size(), false);
  };
  std::unordered_multimap<std::size_t, int> ByKey;
  ByKey.reserve(D.Natural.size());
  // New rows by the case-sensitive hash of their key columns.
  for (int Row : D.Natural) ByKey.emplace(Hash(D.Rows[size_t(Row)]), Row);
  // The row read now that the former row Id is, or -1.
  auto Now = [&](int Id) {
    if (Id < 0 || Id >= int(Former.Rows.size()) || !Former.Rows[size_t(Id)]) return -1;
    const Variant* Was = Former.Rows[size_t(Id)];
    const auto Range = ByKey.equal_range(Hash(Was));
    for (auto It = Range.first; It != Range.second; ++It) {
      const Variant* R = D.Rows[size_t(It->second)];
      // Exact comparison of the key columns; with duplicate keys any one matching row may be
      // chosen.
      if (std::all_of(Cols.begin(), Cols.end(), [&](int C) { return VarCompare(R[C], Was[C], false) == 0; }))
        return It->second;
    }
    return -1;
  };
  bool EditGone = false;
  if (FState == dsEdit) {
    // The edited row is followed to its new id; no match means its row is gone.
    D.EditRow = Now(D.EditRow);
    EditGone = D.EditRow < 0;
  }
  KeepPlaceAfterChange(int(OldView.size()), OldCur, EditGone, [&](int I) { return Now(OldView[size_t(I)]); });
}

void TDataSet::KeepPlaceAfterChange(int OldCount, int OldCur, bool EditGone, const std::function<int(int)>& Now) {
  Impl& D = *FImpl;
  // A pending row is an unposted insert, or an edit whose row vanished.
  const bool Pending = FState == dsInsert || EditGone;
  const int From = OldCur < 0 ? 0 : OldCur;
  int Found = -1;
  // Searches forward from the old cursor for the first old row still in the new view; a pending
  // row skips the old cursor itself, which was its own place.
  for (int I = Pending ? From + 1 : From; I < OldCount && Found < 0; ++I) Found = FindViewIndex(Now(I));
  if (Pending) {
    const int Pos = Found < 0 ? int(D.View.size()) : Found;
    // The placeholder is put before that row, or at the end when none survived.
    D.View.insert(D.View.begin() + Pos, kNewRow);
    D.ViewChanged();
    D.Cur = Pos;
    if (EditGone) {
      D.EditRow = kNewRow;
      D.InsertAppend = Found < 0;
      D.PrevCur = Pos;
      SetState(dsInsert);
      // Set after SetState, which clears it, so CheckBrowseMode posts the values instead of
      // dropping them.
      FModified = true;  // its values are what to save
    }
  } else {
    // Without a pending row, the search goes backward from the old cursor when nothing forward
    // survived. Example: old view A, B, C, D with B current; B gone and C kept puts the cursor on
    // C; all from B on gone puts it on A.
    for (int I = From - 1; I >= 0 && Found < 0 && I < OldCount; --I) Found = FindViewIndex(Now(I));
    D.Cur = Found >= 0 ? Found : (D.View.empty() ? -1 : 0);
  }
  D.ActiveOverride = -1;
  D.CalcValid = false;
  FBof = D.Cur <= 0;
  FEof = D.View.empty();
  DataEvent(deDataSetChange);
}

const Variant* TDataSet::BookmarkRowValues(const TBookmark& B) const {
  // A bookmark from an earlier open, or one whose id is out of range, gives null; a freed row's
  // slot also gives null.
  if (B.FSerial != FImpl->Serial || B.FRow < 0 || B.FRow >= int(FImpl->Rows.size())) return nullptr;
  return FImpl->Rows[size_t(B.FRow)];
}

// Bytes of one stored row: NCols Variants.
int TDataSet::RecordSize() const { return FImpl->NCols * int(sizeof(Variant)); }

// ---- View ------------------------------------------------------------------------------

int TDataSet::ViewRowId(int ViewIndex) const {
  const auto& V = FImpl->View;
  // Out-of-range indexes, including -1, give -1; the placeholder's id is returned as it is.
  if (ViewIndex < 0 || ViewIndex >= int(V.size())) return -1;
  return V[size_t(ViewIndex)];
}

int TDataSet::FindViewIndex(int Row) const {
  const Impl& D = *FImpl;
  // Freed and unknown row ids are never in the view.
  if (Row < 0 || Row >= int(D.Rows.size()) || !D.Rows[size_t(Row)]) return -1;
  // Small views are scanned; larger ones use the cached map from ViewPositions.
  if (D.View.size() <= 64) {
    for (int I = 0; I < int(D.View.size()); ++I)
      if (D.View[size_t(I)] == Row) return I;
    return -1;
  }
  return D.ViewPositions()[size_t(Row)];
}

bool TDataSet::PassesFilter(int Row) {
  // No filter, or an active filter with neither an expression nor a handler, accepts every row.
  if (!FFiltered) return true;
  Impl& D = *FImpl;
  if (!D.Expr && !OnFilterRecord) return true;
  const TDataSetState Saved = FState;
  const int SavedTest = D.TestRow;
  // In dsFilter with TestRow set, ActiveRowId gives this row, so fields read by the expression or
  // the handler show it without moving the cursor.
  FState = dsFilter;
  D.TestRow = Row;
  bool Accept = true;
  try {
    if (D.Expr) Accept = D.Expr->Evaluate(Row);
    // The handler is asked only about rows the expression accepted.
    if (Accept && OnFilterRecord) OnFilterRecord(this, Accept);
  } catch (...) {
    // State and TestRow are put back on both paths, as the filter can run while a cursor or
    // another test row is active.
    FState = Saved;
    D.TestRow = SavedTest;
    throw;
  }
  FState = Saved;
  D.TestRow = SavedTest;
  return Accept;
}

void TDataSet::RebuildView(int KeepRow) {
  Impl& D = *FImpl;
  const auto& Order = D.Order();
  D.View.clear();
  D.ViewChanged();
  D.ActiveOverride = -1;
  // Without an active filter the view is the order itself.
  if (!FFiltered || (!D.Expr && !OnFilterRecord)) {
    D.View = Order;
  } else {
    TField* EqField = nullptr;
    Variant EqValue;
    // Only an equality on a data field takes this path.
    if (D.Expr && D.Expr->IsSimpleEquality(EqField, EqValue) && EqField->FieldNo() > 0) {
      // Equality on one column: candidates from the hash index, in view order.
      auto& H = D.IndexOn(EqField->FieldNo() - 1, true);
      // The index hashes case-insensitively, so candidates include rows that differ only in case
      // or only share a hash; PassesFilter decides for each.
      const auto Range = H.Map.equal_range(VarHash(EqValue, true));
      std::vector<int> Cand;
      for (auto It = Range.first; It != Range.second; ++It) Cand.push_back(It->second);
      const auto& Pos = D.OrderPositions();
      // Sorted by their place in Order() so the view keeps the sort or natural order.
      std::sort(Cand.begin(), Cand.end(), [&](int A, int B) { return Pos[size_t(A)] < Pos[size_t(B)]; });
      for (int Row : Cand)
        if (PassesFilter(Row)) D.View.push_back(Row);
    } else {
      D.View.reserve(Order.size());
      for (int Row : Order)
        if (PassesFilter(Row)) D.View.push_back(Row);
    }
  }
  // A kept row that no longer passes leaves the cursor on the first row.
  if (KeepRow >= 0) {
    D.Cur = FindViewIndex(KeepRow);
    if (D.Cur < 0 && !D.View.empty()) D.Cur = 0;
  } else if (D.Cur >= int(D.View.size())) {
    D.Cur = int(D.View.size()) - 1;
  }
}

TFilterOptions TDataSet::EffectiveFilterOptions() const {
  TFilterOptions O = FFilterOptions;
  // foNoPartialCompare always follows FilterPartialCompare(), whatever FFilterOptions holds.
  O.Set(foNoPartialCompare, !FilterPartialCompare());
  return O;
}

void TDataSet::ParseFilter() {
  Impl& D = *FImpl;
  D.Expr.reset();
  // An expression exists only while filtering with non-blank text; otherwise only the handler
  // filters.
  if (FFiltered && !FFilterText.trimmed().isEmpty())
    D.Expr = std::make_unique<TFilterExpr>(this, FFilterText, EffectiveFilterOptions());
}

void TDataSet::SetFilter(const String& V) {
  if (V == FFilterText) return;
  // Inactive or unfiltered, the text is only stored and parsed when filtering starts.
  if (Active() && FFiltered) {
    CheckBrowseMode();
    std::unique_ptr<TFilterExpr> E;
    // Built before anything is assigned, so a constructor that throws leaves both the text and the
    // expression as they were.
    if (!V.trimmed().isEmpty()) E = std::make_unique<TFilterExpr>(this, V, EffectiveFilterOptions());
    FFilterText = V;
    FImpl->Expr = std::move(E);
    RebuildView(-1);
    First();
  } else {
    FFilterText = V;
  }
}

void TDataSet::SetFiltered(bool V) {
  if (V == FFiltered) return;
  if (Active()) {
    CheckBrowseMode();
    if (V && !FFilterText.trimmed().isEmpty()) {
      // As in SetFilter, the expression is built before FFiltered changes.
      auto E = std::make_unique<TFilterExpr>(this, FFilterText, EffectiveFilterOptions());
      FFiltered = true;
      FImpl->Expr = std::move(E);
    } else {
      FFiltered = V;
      FImpl->Expr.reset();
    }
    RebuildView(-1);
    First();
  } else {
    FFiltered = V;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions V) {
  // New options also need a new parse, as the expression is built with them.
  if (V == FFilterOptions) return;
  FFilterOptions = V;
  if (Active() && FFiltered) {
    CheckBrowseMode();
    ParseFilter();
    RebuildView(-1);
    First();
  }
}

void TDataSet::SetSort(const String& V) {
  if (!Active()) {
    // Inactive, the text is only stored; OpenCursor applies it and then checks the names.
    FSortText = V.trimmed();
    return;
  }
  CheckBrowseMode();
  // The view is rebuilt around the current row, and First then moves to the first row of the new
  // order.
  const int KeepRow = ViewRowId(FImpl->Cur);
  ApplySort(V);
  RebuildView(KeepRow);
  First();
}

// Keys, SortKeys and FSortText are only assigned after the whole text parsed, so an error leaves
// the previous sort in place. Example: "Name DESC, [Unit Price]" gives Name descending, then Unit
// Price ascending.
void TDataSet::ApplySort(const String& V) {
  Impl& D = *FImpl;
  std::vector<Impl::SortKey> Keys;
  // "F1 ASC, [F 2] DESC"
  const String Text = V.trimmed();
  int I = 0;
  const int N = Text.size();
  while (I < N) {
    while (I < N && (Text[I].isSpace() || Text[I] == QLatin1Char(','))) ++I;
    if (I >= N) break;
    String Name;
    // Brackets allow names with spaces or commas, and a name that ends in a word such as asc.
    if (Text[I] == QLatin1Char('[')) {
      // "]]" inside the brackets stands for one "]".
      ++I;
      bool Closed = false;
      while (I < N) {
        if (Text[I] == QLatin1Char(']')) {
          if (I + 1 < N && Text[I + 1] == QLatin1Char(']')) {
            Name += QLatin1Char(']');
            I += 2;
            continue;
          }
          ++I;
          Closed = true;
          break;
        }
        Name += Text[I++];
      }
      if (!Closed) DatabaseError(QStringLiteral("Invalid sort text '%1': missing ]").arg(Text), this);
    } else {
      const int Start = I;
      while (I < N && Text[I] != QLatin1Char(',')) ++I;
      // An unbracketed name runs to the next comma.
      Name = Text.mid(Start, I - Start).trimmed();
      // the last word may be the direction
      const int Sp = Name.lastIndexOf(QLatin1Char(' '));
      if (Sp > 0) {
        const String W = Name.mid(Sp + 1);
        if (W.compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0 ||
            W.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
          I -= Name.size() - Sp;
          Name = Name.left(Sp).trimmed();
        }
      }
    }
    while (I < N && Text[I].isSpace()) ++I;
    bool Desc = false;
    const int WStart = I;
    while (I < N && Text[I].isLetter()) ++I;
    const String Dir = Text.mid(WStart, I - WStart);
    // Only letters make up the direction; any other word is an error, and a missing one means
    // ascending.
    if (Dir.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) Desc = true;
    else if (!Dir.isEmpty() && Dir.compare(QLatin1String("ASC"), Qt::CaseInsensitive) != 0)
      DatabaseError(QStringLiteral("Invalid sort text '%1' near '%2'").arg(Text, Dir), this);
    while (I < N && Text[I].isSpace()) ++I;
    // After a direction only a comma or the end may follow.
    if (I < N && Text[I] != QLatin1Char(','))
      DatabaseError(QStringLiteral("Invalid sort text '%1'").arg(Text), this);
    TField* F = FindField(Name);
    if (!F) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), this);
    // Only data fields can be sort keys; calculated and lookup fields cannot.
    if (F->FieldNo() <= 0) DatabaseError(QStringLiteral("Cannot sort on field '%1'").arg(Name), this);
    Keys.push_back({F->FieldNo() - 1, Desc});
  }
  D.SortKeys = Keys;
  FSortText = Text;
  // Blank text ends sorting; Order() then falls back to Natural.
  if (Keys.empty()) {
    D.Sorted = false;
    D.Base.clear();
  } else {
    D.Base = D.Natural;
    // Stable, so rows with equal keys keep their natural order. SortKeys is set first because the
    // comparator reads it; the true argument makes comparisons case-insensitive, as in RowMatches.
    std::stable_sort(D.Base.begin(), D.Base.end(), [&](int A, int B) {
      const Variant* RA = D.Rows[size_t(A)];
      const Variant* RB = D.Rows[size_t(B)];
      for (const auto& K : D.SortKeys) {
        int C = VarCompare(RA[K.Col], RB[K.Col], true);
        if (C) return K.Desc ? C > 0 : C < 0;
      }
      return false;
    });
    D.Sorted = true;
  }
  D.OrderChanged();
}

// ---- Field values --------------------------------------------------------------------

const Variant* TDataSet::ActiveRowValues() const {
  const Impl& D = *FImpl;
  const int Row = ActiveRowId();
  // The edit buffer is shown for the unposted row, and for the edited row in edit, insert or calc
  // state; while filtering, the edited row shows its stored values.
  if (Row == kNewRow || (Row >= 0 && Row == D.EditRow && (FState == dsEdit || FState == dsInsert ||
                                                          FState == dsCalcFields)))
    return D.EditValues.data();
  // Freed slots are null, so a freed row gives null as well.
  if (Row < 0 || Row >= int(D.Rows.size())) return nullptr;
  return D.Rows[size_t(Row)];
}

int TDataSet::ActiveRowId() const {
  const Impl& D = *FImpl;
  // While filtering or calculating, TestRow is a row id, not a view index, and wins over the
  // cursor.
  if ((FState == dsFilter || FState == dsCalcFields) && D.TestRow != INT_MIN) return D.TestRow;
  // ActiveOverride lets a data link read another view index without moving the cursor.
  const int Idx = D.ActiveOverride >= 0 ? D.ActiveOverride : D.Cur;
  return ViewRowId(Idx);
}

void TDataSet::SetActiveOverride(int ViewIndex) const {
  // Pointing it at the cursor clears it.
  FImpl->ActiveOverride = ViewIndex == FImpl->Cur ? -1 : ViewIndex;
}

const Variant& TDataSet::GetFieldValue(const TField* F) const {
  if (!Active()) DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), const_cast<TDataSet*>(this));
  const Impl& D = *FImpl;
  if (F->FFieldNo > 0) {
    const Variant* Row = ActiveRowValues();
    // No row or an unbound column gives the shared NullValue, never a throw.
    if (!Row || F->FFieldNo > D.NCols) return D.NullValue;
    return Row[F->FFieldNo - 1];
  }
  // Calculated and lookup fields read their slot in Calc.
  if (F->FCalcIndex < 0 || F->FCalcIndex >= int(D.Calc.size())) return D.NullValue;
  const int Row = ActiveRowId();
  if (Row == -1) return D.NullValue;
  // Values are computed once per row and kept until the row or the data changes. While a
  // calculation runs, reads return the slots as they stand, so OnCalcFields can read fields
  // without starting a new calculation.
  if (!D.Calculating && (D.CalcRow != Row || !D.CalcValid)) ComputeCalcFields(Row);
  return D.Calc[size_t(F->FCalcIndex)];
}

void TDataSet::ComputeCalcFields(int Row) const {
  Impl& D = *FImpl;
  auto* Self = const_cast<TDataSet*>(this);
  // Every slot starts Null, so a lookup that is skipped or a field the handler does not set reads
  // as Null.
  for (auto& V : D.Calc) V = Variant::Null();
  D.CalcRow = Row;
  D.CalcValid = true;
  const TDataSetState Saved = FState;
  const int SavedTest = D.TestRow;
  D.Calculating = true;
  // In dsCalcFields with TestRow set, fields read the row being calculated, and SetFieldValue
  // writes calc slots.
  Self->FState = dsCalcFields;
  D.TestRow = Row;
  try {
    for (TField* F : FFields->FList) {
      // Lookups are filled only when the lookup dataset is open.
      if (F->FieldKind() != fkLookup || !F->LookupDataSet() || !F->LookupDataSet()->Active()) continue;
      const QStringList Keys = SplitNames(F->KeyFields());
      std::vector<Variant> KV;
      bool AnyNull = false;
      for (const QString& K : Keys) {
        KV.push_back(FieldByName(K)->AsVariant());
        if (KV.back().IsNull()) AnyNull = true;
      }
      // A null key, or no key at all, leaves the lookup Null without asking the other dataset.
      if (AnyNull || KV.empty()) continue;
      D.Calc[size_t(F->FCalcIndex)] = F->LookupDataSet()->Lookup(
          F->LookupKeyFields(), KV.size() == 1 ? KV[0] : VarArrayOf(KV), F->LookupResultField());
    }
    Self->DoOnCalcFields();
  } catch (...) {
    Self->FState = Saved;
    D.TestRow = SavedTest;
    D.Calculating = false;
    throw;
  }
  Self->FState = Saved;
  D.TestRow = SavedTest;
  D.Calculating = false;
}

void TDataSet::SetFieldValue(TField* F, Variant V) {
  Impl& D = *FImpl;
  // While calculating or filtering only calc slots can be written; data fields are refused.
  if (FState == dsCalcFields || FState == dsFilter) {
    if (F->FCalcIndex < 0) DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(F->DisplayName()), this);
    D.Calc[size_t(F->FCalcIndex)] = std::move(V);
    return;
  }
  CheckEditing();
  if (F->FFieldNo > 0) {
    Variant& Slot = D.EditValues[size_t(F->FFieldNo - 1)];
    Variant Old = Slot;
    // OnValidate sees the new value already in place; if it throws, the old value is put back
    // before the error goes on.
    Slot = std::move(V);
    if (F->OnValidate) {
      try {
        F->OnValidate(F);
      } catch (...) {
        D.EditValues[size_t(F->FFieldNo - 1)] = std::move(Old);
        throw;
      }
    }
  } else if (F->FCalcIndex >= 0) {
    D.Calc[size_t(F->FCalcIndex)] = std::move(V);
    if (F->OnValidate) F->OnValidate(F);
    if (F->OnChange) F->OnChange(F);
    FModified = true;
    DataEvent(deFieldChange, NativeInt(F));
    // Set after the event, which clears CalcValid; otherwise the next read would recalculate and
    // lose this value.
    D.CalcValid = true;  // keep the value set by hand
    return;
  }
  if (F->OnChange) F->OnChange(F);
  // The event also marks the record modified.
  DataEvent(deFieldChange, NativeInt(F));
}

Variant TDataSet::FieldValues(const String& Names) const {
  const QStringList L = SplitNames(Names);
  // One name gives a plain value, several give a variant array in name order.
  if (L.size() == 1) return FieldByName(L[0])->AsVariant();
  std::vector<Variant> Values;
  for (const QString& N : L) Values.push_back(FieldByName(N)->AsVariant());
  return VarArrayOf(Values);
}

void TDataSet::SetFieldValues(const String& Names, const Variant& V) {
  const QStringList L = SplitNames(Names);
  if (L.size() == 1) {
    FieldByName(L[0])->SetAsVariant(V);
    return;
  }
  // A value that is not an array goes to every named field: "A;B" with 5 sets both to 5.
  for (int I = 0; I < L.size(); ++I) FieldByName(L[I])->SetAsVariant(V.IsArray() ? V[I] : V);
}

void TDataSet::ClearFields() {
  CheckEditing();
  // Only data fields are cleared; calculated values are left.
  for (TField* F : FFields->FList)
    if (F->FieldKind() == fkData) F->Clear();
}

QStringList TDataSet::GetFieldNames() const {
  QStringList L;
  // Defined fields take precedence; without any, the column definitions give the names.
  if (FFields->Count() > 0)
    for (TField* F : FFields->FList) L << F->FieldName();
  else
    for (int I = 0; I < FFieldDefs->Count(); ++I) L << FFieldDefs->Items(I)->Name();
  return L;
}

void TDataSet::GetFieldNames(TStrings* List) const {
  // EndUpdate runs on both paths, so the list is never left in update mode.
  List->BeginUpdate();
  try {
    List->Clear();
    for (const QString& N : GetFieldNames()) List->Add(N);
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
}

namespace {

// Hands its bytes to the field when freed (a writing blob stream).
class TBlobWriteStream : public TMemoryStream {
public:
  explicit TBlobWriteStream(TField* F) : FField(F) {}
  ~TBlobWriteStream() override {
    TDataSet* DS = FField->DataSet();
    // The bytes reach the field only if the dataset is still editing when the stream is freed, so
    // a writer must free it before Post.
    if (!DS || (DS->State() != dsEdit && DS->State() != dsInsert)) return;
    const QByteArray Data(Memory(), qsizetype(Size()));
    try {
      // Memo types take the bytes as UTF-8 text; others take them as bytes.
      if (FField->DataType() == ftMemo || FField->DataType() == ftWideMemo || FField->DataType() == ftFmtMemo)
        FField->SetAsString(String::fromUtf8(Data));
      else
        FField->SetAsBytes(Data);
    } catch (...) {
      // a destructor must not throw; the field keeps its previous value
    }
  }

private:
  TField* FField;
};

}  // namespace

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  CheckActive();
  // Only fields of this dataset can be streamed.
  if (!Field || Field->DataSet() != this) DatabaseError(QStringLiteral("Field does not belong to this dataset"), this);
  TMemoryStream* S;
  if (Mode == bmRead) {
    S = new TMemoryStream();
  } else {
    // Writing needs an open edit and a field that can be modified.
    CheckEditing();
    if (!Field->CanModify()) DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(Field->DisplayName()), this);
    S = new TBlobWriteStream(Field);
  }
  // Every mode but bmWrite starts with the field's current content, read from the start; bmWrite
  // starts empty.
  if (Mode != bmWrite) {
    const Variant V = Field->AsVariant();
    // Strings go in as UTF-8, a clear value as no bytes.
    const QByteArray Data = V.IsString() ? V.AsString().toUtf8() : (V.IsClear() ? QByteArray() : V.AsBytes());
    S->WriteBuffer(Data.constData(), Data.size());
    S->SetPosition(0);
  }
  // The caller owns the stream and frees it.
  return S;
}

// ---- Navigation ------------------------------------------------------------------------

bool TDataSet::IsEmpty() const {
  if (!Active()) return true;
  const auto& V = FImpl->View;
  // A view holding only the unposted placeholder counts as empty.
  return V.empty() || (V.size() == 1 && V[0] == kNewRow);
}

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  int N = int(FImpl->View.size());
  // The placeholder of an insert is not counted: five entries with one unposted row give 4.
  if (FState == dsInsert) --N;
  return N;
}

int TDataSet::RecNo() const {
  if (!Active() || FImpl->Cur < 0) return 0;
  // The record a data link made active (a grid painting its rows), as for
  // GetBookmark; a row after a new, unposted one stands one place further.
  const int Override = FImpl->ActiveOverride;
  // While inserting, a row after the placeholder has one index too many. Example: view r0, r1,
  // new, r2 with override 3 (r2) gives 3; override 1 gives 2.
  if (Override >= 0) return FState == dsInsert && Override > FImpl->Cur ? Override : Override + 1;
  // The unposted row itself has no record number.
  if (FState == dsInsert) return 0;
  return FImpl->Cur + 1;
}

void TDataSet::SetRecNo(int V) {
  CheckBrowseMode();
  // Numbers outside 1 to the view size, or the current one, do nothing.
  if (V < 1 || V > int(FImpl->View.size())) return;
  if (V - 1 == FImpl->Cur) return;
  DoBeforeScroll();
  const int Old = FImpl->Cur;
  FImpl->Cur = V - 1;
  FImpl->ActiveOverride = -1;
  FBof = FEof = false;
  // The event carries the distance moved.
  DataEvent(deDataSetScroll, FImpl->Cur - Old);
  DoAfterScroll();
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  Impl& D = *FImpl;
  // Announced as a full change rather than a scroll; an empty view leaves Cur -1 and both flags
  // set.
  D.Cur = D.View.empty() ? -1 : 0;
  D.ActiveOverride = -1;
  FBof = true;
  FEof = D.View.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  Impl& D = *FImpl;
  D.Cur = int(D.View.size()) - 1;
  D.ActiveOverride = -1;
  FEof = true;
  // On an empty view Cur is -1 and Bof is set too.
  FBof = D.View.empty();
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::MoveBy(int Distance) {
  CheckBrowseMode();
  Impl& D = *FImpl;
  int Result = 0;
  DoBeforeScroll();
  // Moving forward at Eof, backward at Bof, or by zero moves nothing and returns 0, though
  // BeforeScroll has already fired.
  if ((Distance > 0 && !FEof) || (Distance < 0 && !FBof)) {
    FBof = FEof = false;
    const int N = int(D.View.size());
    int Target = D.Cur + Distance;
    // Eof and Bof are set only by overshooting. Example: ten rows, Cur 8: MoveBy(1) reaches 9 with
    // Eof false; MoveBy(1) again clamps to 9, sets Eof and returns 0.
    if (Target >= N) {
      Target = N - 1;
      FEof = true;
    } else if (Target < 0) {
      Target = N > 0 ? 0 : -1;
      FBof = true;
    }
    // The result is the distance actually moved.
    Result = Target - D.Cur;
    D.Cur = Target;
    D.ActiveOverride = -1;
    if (N == 0) FBof = FEof = true;
    DataEvent(deDataSetScroll, Result);
    DoAfterScroll();
  }
  return Result;
}

// ---- Editing ------------------------------------------------------------------------------

void TDataSet::Edit() {
  CheckActive();
  // Already editing or inserting: nothing happens.
  if (FState == dsEdit || FState == dsInsert) return;
  // Editing an empty dataset starts an insert instead.
  if (IsEmpty()) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
  DoBeforeEdit();
  // A failed InternalEdit goes to OnEditError, which may retry it.
  CheckOperation(this, [this] { InternalEdit(); }, OnEditError);
  Impl& D = *FImpl;
  const int Row = ViewRowId(D.Cur);
  D.EditRow = Row;
  // The edit works on a copy of the row; the stored row changes only when Post succeeds.
  D.EditValues.assign(D.Rows[size_t(Row)], D.Rows[size_t(Row)] + D.NCols);
  D.ActiveOverride = -1;
  SetState(dsEdit);
  D.CalcValid = false;
  DataEvent(deRecordChange);
  DoAfterEdit();
}

void TDataSet::Insert() { DoInsertAppend(false); }
void TDataSet::Append() { DoInsertAppend(true); }

void TDataSet::DoInsertAppend(bool AppendRow) {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
  DoBeforeInsert();
  DoBeforeScroll();
  Impl& D = *FImpl;
  D.PrevCur = D.Cur;
  // An empty view always appends.
  D.InsertAppend = AppendRow || D.Cur < 0;
  const int Pos = D.InsertAppend ? int(D.View.size()) : D.Cur;
  D.View.insert(D.View.begin() + Pos, kNewRow);
  // Appending moves no other row, so the cached view positions stay valid; Post relies on this.
  if (!D.InsertAppend) D.ViewChanged();  // rows after it move on
  D.Cur = Pos;
  D.ActiveOverride = -1;
  D.EditRow = kNewRow;
  D.EditValues.assign(size_t(D.NCols), Variant::Null());
  D.CalcValid = false;
  FBof = FEof = false;
  // SetState is called before OnNewRecord, which therefore runs in dsInsert and can set fields.
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // the row was never there
    D.View.erase(D.View.begin() + Pos);
    if (!D.InsertAppend) D.ViewChanged();
    D.Cur = D.PrevCur;
    D.EditRow = -1;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new row nobody
  // else touched.
  FModified = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::UpdateRecord() {
  CheckEditing();
  // Lets controls write their pending input into the fields.
  DataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Lets controls finish their input first; then a modified record is posted and an untouched one
  // cancelled.
  DataEvent(deCheckBrowseMode);
  if (FState == dsEdit || FState == dsInsert) {
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
  }
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  UpdateRecord();
  DataEvent(deCheckBrowseMode);
  DoBeforePost();
  Impl& D = *FImpl;
  std::vector<Variant> Values;
  // A failed post goes to OnPostError, which may retry; the required fields and the values are
  // checked again on every try.
  CheckOperation(this, [&] {
    for (TField* F : FFields->FList)
      if (F->FieldKind() == fkData && F->Required() && F->IsNull())
        DatabaseError(QStringLiteral("Field '%1' must have a value").arg(F->DisplayName()), this);
    Values = D.EditValues;
    // Asked at each try: a failed one may have turned the edit of a row the
    // source lost into its insert (UndoJournal).
    const bool Inserting = FState == dsInsert;
    InternalPostRow(Inserting, Values.data(), Inserting ? nullptr : D.Rows[size_t(D.EditRow)]);
  }, OnPostError);
  // Read again after the tries, since a try may have turned an edit into an insert.
  const bool Inserting = FState == dsInsert;

  // Store the row; the indexes and the positions of rows follow it.
  int Row;
  if (Inserting) {
    Row = int(D.Rows.size());
    Variant* R = new Variant[size_t(D.NCols)];
    for (int I = 0; I < D.NCols; ++I) R[I] = std::move(Values[size_t(I)]);
    D.Rows.push_back(R);
    ++FLiveRows;
    const int Pos = D.Cur;  // the new row's place in the view
    // The row that followed the placeholder in the view, or -1.
    const int NextRow = ViewRowId(Pos + 1);
    bool AtEnd = true;
    auto PlaceBefore = [&](std::vector<int>& Seq) {
      // Unless appending, the row goes before that row in each order, or at the end when it is not
      // found. Example: view 5, new, 7 with Natural 5, 7 stores row 8 as Natural 5, 8, 7. In a
      // sorted dataset Base gets the same place, not one by its sort keys, until the next
      // ApplySort.
      auto It = NextRow >= 0 && !D.InsertAppend ? std::find(Seq.begin(), Seq.end(), NextRow) : Seq.end();
      AtEnd = AtEnd && It == Seq.end();
      Seq.insert(It, Row);
    };
    PlaceBefore(D.Natural);
    if (D.Sorted) PlaceBefore(D.Base);
    D.View[size_t(Pos)] = Row;
    if (!AtEnd) {
      D.OrderChanged();
    } else if (D.OrderPosValid) {
      D.OrderPos.resize(D.Rows.size(), -1);
      D.OrderPos[size_t(Row)] = int(D.Order().size()) - 1;
    }
    // Valid view positions here mean the row was appended: no other row moved.
    if (D.ViewPosValid) {
      D.ViewPos.resize(D.Rows.size(), -1);
      D.ViewPos[size_t(Row)] = Pos;
    }
    // The new row enters every hash index and is journalled as added.
    D.IndexAddRow(Row);
    JournalChange(Impl::Change::Added, Row);
  } else {
    Row = D.EditRow;
    // Removed from the indexes before its values change, then journalled with its old values.
    D.IndexRemoveRow(Row);
    Variant* R = D.Rows[size_t(Row)];
    JournalChange(Impl::Change::Posted, Row);
    for (int I = 0; I < D.NCols; ++I) R[I] = std::move(Values[size_t(I)]);
    D.IndexAddRow(Row);
  }
  D.CalcValid = false;
  D.EditRow = -1;
  D.EditValues.clear();
  // Set directly; the state change is announced below, after the filter check.
  FState = dsBrowse;
  FModified = false;
  // A row that no longer passes the filter leaves the view; the cursor then
  // stands on the next row (or at the end after the last one).
  if (FFiltered && !PassesFilter(Row)) {
    const int Pos = D.Cur;
    D.View.erase(D.View.begin() + Pos);
    D.ViewChanged();
    // The cursor stays at the same index, now the next row, or goes to the last row.
    if (Pos < int(D.View.size())) {
      D.Cur = Pos;
      FEof = false;
    } else {
      D.Cur = int(D.View.size()) - 1;
      FEof = true;
    }
    FBof = D.View.empty();
  }
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  DataEvent(deCheckBrowseMode);
  DoBeforeCancel();
  Impl& D = *FImpl;
  if (FState == dsInsert) {
    const int Pos = D.Cur;
    // The placeholder is removed only if the cursor still stands on it.
    if (Pos >= 0 && Pos < int(D.View.size()) && D.View[size_t(Pos)] == kNewRow)
      D.View.erase(D.View.begin() + Pos);
    if (!D.InsertAppend) D.ViewChanged();
    // Back to the cursor from before the insert, or to the last row if that index is gone.
    // Example: five rows and an append from Cur 4 returns to 4.
    D.Cur = D.PrevCur >= 0 && D.PrevCur < int(D.View.size()) ? D.PrevCur : int(D.View.size()) - 1;
    FBof = D.View.empty() || D.Cur == 0;
    FEof = D.View.empty();
  }
  D.EditRow = -1;
  D.EditValues.clear();
  D.CalcValid = false;
  D.ActiveOverride = -1;
  // Also clears FModified.
  SetState(dsBrowse);
  DataEvent(deDataSetChange);
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting the unposted row just cancels it.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (IsEmpty()) DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
  DataEvent(deCheckBrowseMode);
  DoBeforeDelete();
  DoBeforeScroll();
  Impl& D = *FImpl;
  const int Row = ViewRowId(D.Cur);
  // A failed delete goes to OnDeleteError, which may retry; the row's stored values are handed to
  // the source.
  CheckOperation(this, [&] { InternalDeleteRow(D.Rows[size_t(Row)]); }, OnDeleteError);
  D.EditRow = -1;
  D.EditValues.clear();
  const int Pos = D.Cur;
  D.View.erase(D.View.begin() + Pos);
  const auto Natural = std::find(D.Natural.begin(), D.Natural.end(), Row);
  // The successor in the natural order, kept so an undo can put the row back where it was.
  const int NextRow = std::next(Natural) == D.Natural.end() ? -1 : *std::next(Natural);
  D.Natural.erase(Natural);
  if (D.Sorted) D.Base.erase(std::find(D.Base.begin(), D.Base.end(), Row));
  D.IndexRemoveRow(Row);
  // Journalled before the free; journalling takes the storage, so FreeRow runs only when nothing
  // was journalled.
  JournalChange(Impl::Change::Removed, Row, NextRow);
  if (D.Rows[size_t(Row)]) FreeRow(Row);
  D.OrderChanged();
  D.CalcValid = false;
  D.ActiveOverride = -1;
  // The cursor moves onto the row that followed, or onto the last row.
  if (Pos < int(D.View.size())) {
    D.Cur = Pos;
    FEof = false;
  } else {
    D.Cur = int(D.View.size()) - 1;
    FEof = true;
  }
  FBof = D.View.empty();
  // Deleting while editing the current row ends the edit.
  if (FState != dsBrowse) SetState(dsBrowse);
  DataEvent(deDataSetChange);
  DoAfterDelete();
  DoAfterScroll();
}

// Sets the data fields in field order (an Empty value leaves its field alone) and posts.
void TDataSet::SetFieldsAndPost(const std::vector<Variant>& Values) {
  int I = 0;
  // Values go by position in the field list, non-data fields included. Example: fields Id, Total
  // (calc), Name with values 1, x, "A" set Id and Name and skip x.
  for (TField* F : FFields->FList) {
    if (I >= int(Values.size())) break;
    if (F->FieldKind() == fkData && !Values[size_t(I)].IsEmpty()) F->SetAsVariant(Values[size_t(I)]);
    ++I;
  }
  Post();
}

void TDataSet::AppendRecord(const std::vector<Variant>& Values) {
  Append();
  SetFieldsAndPost(Values);
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values) {
  Insert();
  SetFieldsAndPost(Values);
}

void TDataSet::InternalRefresh() {
  // The filter is parsed again and the view rebuilt around the current row.
  const int Keep = ViewRowId(FImpl->Cur);
  ParseFilter();
  RebuildView(Keep);
}

void TDataSet::Refresh() {
  // Pending edits are settled first.
  CheckBrowseMode();
  DoBeforeRefresh();
  InternalRefresh();
  Impl& D = *FImpl;
  // Bof follows the cursor's index: set only at the first row or without rows.
  FBof = D.Cur <= 0;
  FEof = D.View.empty();
  DataEvent(deDataSetChange);
  DoAfterRefresh();
}

void TDataSet::Resync() {
  CheckActive();
  // Only tells the controls to reread.
  DataEvent(deDataSetChange);
}

// ---- Bookmarks ---------------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return TBookmark();
  // The record a data link made active (a grid painting its rows), else the current one.
  const int Row = ViewRowId(FImpl->ActiveOverride >= 0 ? FImpl->ActiveOverride : FImpl->Cur);
  // The unposted row and an empty view give an empty bookmark.
  if (Row < 0) return TBookmark();
  // A bookmark is a row id plus the serial of the open it was taken in.
  return TBookmark(Row, FImpl->Serial);
}

bool TDataSet::BookmarkValid(const TBookmark& B) const {
  if (!Active() || B.IsEmpty() || B.FSerial != FImpl->Serial) return false;
  // A row filtered out of the view, or freed, is not valid.
  return FindViewIndex(B.FRow) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& B) {
  CheckBrowseMode();
  if (!BookmarkValid(B)) DatabaseError(QStringLiteral("Record not found"), this);
  DoBeforeScroll();
  // The cursor goes to the row's present view index.
  FImpl->Cur = FindViewIndex(B.FRow);
  FImpl->ActiveOverride = -1;
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
}

int TDataSet::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
  // An empty bookmark sorts first and two empty ones are equal: empty against non-empty gives -1.
  if (A.IsEmpty() || B.IsEmpty()) return int(!A.IsEmpty()) - int(!B.IsEmpty());
  if (A.FRow == B.FRow) return 0;
  int PA = FindViewIndex(A.FRow), PB = FindViewIndex(B.FRow);
  // When either row is out of the view, row ids are compared instead of positions.
  if (PA < 0 || PB < 0) {
    PA = A.FRow;
    PB = B.FRow;
  }
  return PA < PB ? -1 : 1;
}

// ---- Locate and Lookup ----------------------------------------------------------------------

std::vector<TField*> TDataSet::FieldList(const String& Names) const {
  std::vector<TField*> L;
  // Each name goes through FieldByName, in list order.
  for (const QString& N : SplitNames(Names)) L.push_back(FieldByName(N));
  return L;
}

bool TDataSet::RowMatches(int Row, const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                          TLocateOptions Options) const {
  const Impl& D = *FImpl;
  const bool CI = Options.Contains(loCaseInsensitive);
  const bool Partial = Options.Contains(loPartialKey);
  for (size_t I = 0; I < Fields.size(); ++I) {
    TField* F = Fields[I];
    const Variant* Value;
    Variant Tmp;
    // Data fields are read straight from the stored row.
    if (F->FFieldNo > 0) {
      Value = &D.Rows[size_t(Row)][F->FFieldNo - 1];
    } else {
      auto* Self = const_cast<TDataSet*>(this);
      const TDataSetState Saved = FState;
      const int SavedTest = D.TestRow;
      // Other fields are read in dsFilter with TestRow set, so GetFieldValue computes them for
      // this row without moving the cursor; state and TestRow are restored on both paths.
      Self->FState = dsFilter;
      Self->FImpl->TestRow = Row;
      try {
        Tmp = GetFieldValue(F);
      } catch (...) {
        Self->FState = Saved;
        Self->FImpl->TestRow = SavedTest;
        throw;
      }
      Self->FState = Saved;
      Self->FImpl->TestRow = SavedTest;
      Value = &Tmp;
    }
    const Variant& K = Keys[I];
    // Null keys match only null values.
    if (K.IsClear() || Value->IsClear()) {
      if (K.IsClear() != Value->IsClear()) return false;
      continue;
    }
    // A partial key is a prefix match on strings; other values still need equality.
    if (Partial && Value->IsString()) {
      const String KT = K.AsString();
      if (!Value->StringView().startsWith(QStringView(KT), CI ? Qt::CaseInsensitive : Qt::CaseSensitive))
        return false;
      continue;
    }
    if (VarCompare(*Value, K, CI) != 0) return false;
  }
  return true;
}

int TDataSet::FindRow(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                      TLocateOptions Options) {
  Impl& D = *FImpl;
  if (Fields.size() != Keys.size()) DatabaseError(QStringLiteral("Key fields and values do not match"), this);
  // Data fields by equality: a hash index answers without a scan. The keys
  // take their fields' kinds first, so that they hash as the stored values do.
  bool Indexable = !Options.Contains(loPartialKey) && Fields.size() <= 8;
  std::vector<Variant> Coerced;
  std::vector<int> Cols;
  for (size_t I = 0; Indexable && I < Fields.size(); ++I) {
    // Only data fields with non-null keys qualify.
    Indexable = Fields[I]->FFieldNo > 0 && !Keys[I].IsClear();
    if (!Indexable) break;
    try {
      // Keys take their fields' type so they hash like stored values; a key that cannot be coerced
      // turns the index off and the view is scanned.
      Coerced.push_back(Fields[I]->Coerce(Keys[I]));
    } catch (const Exception&) {
      Indexable = false;
    }
    Cols.push_back(Fields[I]->FFieldNo - 1);
  }
  if (Indexable) {
    // The index is case-insensitive, so it serves both cases; RowMatches applies the real options
    // to each candidate.
    auto& H = D.IndexOn(Cols, true);
    const Variant* KeyPtrs[8];
    for (size_t I = 0; I < Coerced.size(); ++I) KeyPtrs[I] = &Coerced[I];
    const auto Range = H.Map.equal_range(Impl::KeyHash(KeyPtrs, Coerced.size(), true));
    int Best = -1;
    const bool SmallView = D.View.size() <= 64;
    for (auto It = Range.first; It != Range.second; ++It) {
      const int Row = It->second;
      if (!RowMatches(Row, Fields, Keys, Options)) continue;
      const int Pos = SmallView ? FindViewIndex(Row) : D.ViewPositions()[size_t(Row)];
      // The smallest view index wins; rows outside the view are skipped.
      if (Pos >= 0 && (Best < 0 || Pos < Best)) Best = Pos;
    }
    return Best;
  }
  // Without an index, the first match in view order wins.
  for (int I = 0; I < int(D.View.size()); ++I) {
    const int Row = D.View[size_t(I)];
    if (Row >= 0 && RowMatches(Row, Fields, Keys, Options)) return I;
  }
  return -1;
}

static std::vector<Variant> KeyList(const Variant& KeyValues, size_t Count) {
  std::vector<Variant> Keys;
  // Several key fields take the array's elements; a one-element array for one field is unwrapped.
  // Example: 7 or an array holding 7 both give the single key 7.
  if (Count > 1 || (KeyValues.Type() == varVariantArray && Count == size_t(KeyValues.ArrayCount()) && Count != 1)) {
    for (int I = 0; I < KeyValues.ArrayCount(); ++I) Keys.push_back(KeyValues[I]);
  } else if (KeyValues.Type() == varVariantArray && KeyValues.ArrayCount() == 1) {
    Keys.push_back(KeyValues[0]);
  } else {
    Keys.push_back(KeyValues);
  }
  return Keys;
}

bool TDataSet::Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  // Pending edits are settled before searching.
  CheckBrowseMode();
  const auto Fields = FieldList(KeyFields);
  const auto Keys = KeyList(KeyValues, Fields.size());
  DoBeforeScroll();
  const int Pos = FindRow(Fields, Keys, Options);
  // Not found leaves the cursor where it was, though BeforeScroll has fired.
  if (Pos < 0) return false;
  FImpl->Cur = Pos;
  FImpl->ActiveOverride = -1;
  FBof = FEof = false;
  DataEvent(deDataSetChange);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields) {
  // A closed dataset gives Null.
  if (!Active()) return Variant::Null();
  const auto Fields = FieldList(KeyFields);
  const auto Keys = KeyList(KeyValues, Fields.size());
  // With no options the match is exact and case-sensitive.
  const int Pos = FindRow(Fields, Keys, {});
  if (Pos < 0) return Variant::Null();
  const int SavedOverride = FImpl->ActiveOverride;
  // The found row is made active for the reads, so the cursor never moves; the previous override
  // is restored on both paths.
  FImpl->ActiveOverride = Pos;
  Variant Result;
  try {
    const QStringList Names = SplitNames(ResultFields);
    // One result field gives a plain value, several give a variant array.
    if (Names.size() == 1) {
      Result = FieldByName(Names[0])->AsVariant();
    } else {
      std::vector<Variant> Values;
      for (const QString& N : Names) Values.push_back(FieldByName(N)->AsVariant());
      Result = VarArrayOf(Values);
    }
  } catch (...) {
    FImpl->ActiveOverride = SavedOverride;
    throw;
  }
  FImpl->ActiveOverride = SavedOverride;
  return Result;
}
