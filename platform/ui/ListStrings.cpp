/*
 * Stores lines with attached objects in a QList and reports each change to the owning control
 * through OnInserted, OnDeleted, OnChanged or OnReset. While an update is in progress, individual
 * notifications are suppressed and only FResetPending is set; ending the update fires a single
 * OnReset. In sorted mode, a case-insensitive binary search picks each new line's position, and
 * inserting at a given index raises an error.
 */
#include "ListStrings.h"

#include <algorithm>

// Valid indices run from 0 to Count() - 1.
void TListStrings::Check(int Index) const {
  if (Index < 0 || Index >= Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
}

// upper_bound places S after every entry equal to it ignoring case, e.g. adding "b" to ["A", "B",
// "C"] gives 2, so equal strings keep their insertion order. FItems must already be sorted by the
// same comparison.
int TListStrings::SortedPosition(const String& S) const {
  auto It = std::upper_bound(FItems.begin(), FItems.end(), S, [](const String& V, const TStringItem& I) {
    return QString::compare(V, I.Str, Qt::CaseInsensitive) < 0;
  });
  return int(It - FItems.begin());
}

int TListStrings::AddObject(const String& S, TObject* AObject) {
  int Index = FSorted ? SortedPosition(S) : Count();
  FItems.insert(Index, TStringItem{S, AObject});
  if (FUpdating)
    FResetPending = true;
  else if (OnInserted)
    OnInserted(Index);
  // Returns where the line actually landed; in sorted mode this can differ from Count().
  return Index;
}

void TListStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  if (FSorted) Error(QStringLiteral("Operation not allowed on sorted list (%1)"), Index);
  // Count() itself is accepted here, which appends the line.
  if (Index < 0 || Index > Count()) Error(QStringLiteral("List index out of bounds (%1)"), Index);
  FItems.insert(Index, TStringItem{S, AObject});
  if (FUpdating)
    FResetPending = true;
  else if (OnInserted)
    OnInserted(Index);
}

void TListStrings::Delete(int Index) {
  Check(Index);
  FItems.removeAt(Index);
  if (FUpdating)
    FResetPending = true;
  else if (OnDeleted)
    OnDeleted(Index);
}

void TListStrings::Clear() {
  if (FItems.isEmpty()) return;
  FItems.clear();
  Reset();
}

// Reported as a delete at CurIndex followed by an insert at NewIndex, in that order, so a
// listener's indices match each step. Only the callbacks that are set are called.
void TListStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  Check(CurIndex);
  Check(NewIndex);
  TStringItem Item = FItems.takeAt(CurIndex);
  if (FUpdating) {
    FItems.insert(NewIndex, Item);
    FResetPending = true;
    return;
  }
  if (OnDeleted) OnDeleted(CurIndex);
  FItems.insert(NewIndex, Item);
  if (OnInserted) OnInserted(NewIndex);
}

void TListStrings::Exchange(int Index1, int Index2) {
  Check(Index1);
  Check(Index2);
  FItems.swapItemsAt(Index1, Index2);
  if (FUpdating) {
    FResetPending = true;
  } else if (OnChanged) {
    OnChanged(Index1);
    OnChanged(Index2);
  }
}

// A linear search that returns the first case-insensitive match, or -1; it does not use the binary
// search even when the list is sorted.
int TListStrings::IndexOf(const String& S) const {
  for (int I = 0; I < Count(); ++I)
    if (QString::compare(FItems[I].Str, S, Qt::CaseInsensitive) == 0) return I;
  return -1;
}

// Turning sorting off keeps the current order and sends no notification. Turning it on
// stable-sorts, so lines equal ignoring case keep their relative order, and then sends one reset.
void TListStrings::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  if (FSorted) {
    std::stable_sort(FItems.begin(), FItems.end(), [](const TStringItem& A, const TStringItem& B) {
      return QString::compare(A.Str, B.Str, Qt::CaseInsensitive) < 0;
    });
    Reset();
  }
}

String TListStrings::Get(int Index) const {
  Check(Index);
  return FItems[Index].Str;
}

// In sorted mode the new text may belong elsewhere, so the line is deleted and re-added with its
// object and reported as a delete and an insert; it may end up at a different index.
void TListStrings::Put(int Index, const String& S) {
  Check(Index);
  if (FSorted) {
    TObject* O = FItems[Index].Obj;
    Delete(Index);
    AddObject(S, O);
    return;
  }
  FItems[Index].Str = S;
  if (FUpdating)
    FResetPending = true;
  else if (OnChanged)
    OnChanged(Index);
}

TObject* TListStrings::GetObject(int Index) const {
  Check(Index);
  return FItems[Index].Obj;
}

// Replacing an object sends no notification.
void TListStrings::PutObject(int Index, TObject* AObject) {
  Check(Index);
  FItems[Index].Obj = AObject;
}

// Replaces every line and drops all attached objects. FSorted is cleared first so that
// SetSorted(true) does not return early; SetSorted then sorts and sends the reset.
void TListStrings::SetLines(const QStringList& Lines) {
  FItems.clear();
  for (const String& S : Lines) FItems.append(TStringItem{S, nullptr});
  if (FSorted) {
    FSorted = false;
    SetSorted(true);
    return;
  }
  Reset();
}

// The update state is a plain flag, not a count. Leaving it sends the reset that was deferred
// while updating.
void TListStrings::SetUpdateState(bool Updating) {
  FUpdating = Updating;
  if (!Updating && FResetPending) Reset();
}

// During an update the reset is only marked as pending and is sent when the update ends.
void TListStrings::Reset() {
  if (FUpdating) {
    FResetPending = true;
    return;
  }
  FResetPending = false;
  if (OnReset) OnReset();
}
