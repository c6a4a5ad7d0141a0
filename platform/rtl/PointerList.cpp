/*
 * Implements TList, a vector of untyped pointers whose index checks throw EListError. Adding,
 * replacing or removing a non-null pointer calls Notify with lnAdded or lnDeleted, and Extract
 * uses lnExtracted. Exchange, Move and Sort reorder entries without notifying. Pack drops only
 * null entries, which never notify.
 */
#include "Classes.h"

#include <algorithm>

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(QStringLiteral("List count out of bounds (%1)").arg(NewCount));
  // Growing pads with nullptr and sends no notification. Shrinking goes through Delete from the
  // end, so each removed non-null item gets lnDeleted.
  if (NewCount > Count()) {
    FList.resize(size_t(NewCount), nullptr);
  } else {
    while (Count() > NewCount) Delete(Count() - 1);
  }
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) throw EListError(QStringLiteral("List capacity out of bounds (%1)").arg(NewCapacity));
  // The reservation only ever grows here; asking for less than the current capacity but at least
  // Count does nothing.
  if (size_t(NewCapacity) > FList.capacity()) FList.reserve(size_t(NewCapacity));
}

Pointer TList::Items(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

void TList::SetItems(int Index, Pointer Item) {
  CheckIndex(Index);
  Pointer Old = FList[size_t(Index)];
  // Storing the same pointer again sends no notifications; otherwise the old item's lnDeleted
  // comes before the new item's lnAdded.
  if (Old == Item) return;
  FList[size_t(Index)] = Item;
  if (Old) Notify(Old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

int TList::Add(Pointer Item) {
  FList.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, Pointer Item) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  Pointer Old = FList[size_t(Index)];
  FList.erase(FList.begin() + Index);
  if (Old) Notify(Old, lnDeleted);
}

int TList::Remove(Pointer Item) {
  const int I = IndexOf(Item);
  if (I >= 0) Delete(I);
  return I;
}

Pointer TList::Extract(Pointer Item) {
  const int I = IndexOf(Item);
  // A pointer that is not in the list gives nullptr, the same result as extracting a null entry.
  if (I < 0) return nullptr;
  FList.erase(FList.begin() + I);
  if (Item) Notify(Item, lnExtracted);
  return Item;
}

void TList::Clear() {
  SetCount(0);
  FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Both indexes must already exist. The item is erased and then inserted at NewIndex, so it ends
  // up at that final position: Move(0, 2) on [a, b, c] gives [b, c, a].
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Pointer Item = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, Item);
}

int TList::IndexOf(Pointer Item) const {
  const auto It = std::find(FList.begin(), FList.end(), Item);
  return It == FList.end() ? -1 : int(It - FList.begin());
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Sort(const TListSortCompare& Compare) {
  // Compare returns a negative value for "less". The stable sort keeps entries that compare equal
  // in their old order.
  std::stable_sort(FList.begin(), FList.end(), [&](Pointer A, Pointer B) { return Compare(A, B) < 0; });
}

void TList::Assign(TList* Source) {
  // Assigning the list to itself would clear it before copying, so that case returns early. Items
  // are copied through Add, so each non-null one gets lnAdded.
  if (!Source || Source == this) return;
  Clear();
  for (Pointer P : Source->FList) Add(P);
}
