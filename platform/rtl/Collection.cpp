/*
 * Keeps a two-way link between a collection and its items: the collection holds item pointers in
 * FItems and each item points back through FCollection. Joining always goes through InsertItem,
 * which appends, hands out the next ID and notifies; leaving goes through RemoveItem, and
 * destroying either side unlinks. BeginUpdate and EndUpdate pairs hold back Update until the count
 * returns to zero, so a batch of changes gives one Update for the whole collection.
 */
#include "Classes.h"

#include <algorithm>

// ---- TCollectionItem -------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* ACollection) { SetCollection(ACollection); }

// Unlinking here keeps FItems free of dangling pointers; Delete, Clear and the collection
// destructor rely on Free shrinking the list this way.
TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

// RemoveItem clears FCollection and InsertItem sets it, so a null Value leaves the item unowned.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

// A linear search: the result is the item's current position, not its FID.
int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& L = FCollection->FItems;
  const auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : int(It - L.begin());
}

// MoveItem clamps the target, so SetIndex(10) on the first of three items moves it to index 2.
void TCollectionItem::SetIndex(int Value) {
  if (!FCollection) return;
  const int Cur = Index();
  if (Cur >= 0 && Cur != Value) FCollection->MoveItem(this, Value);
}

String TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const String& Value) { Changed(false); }

String TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  // A collection path of "Grid.Columns" and index 2 give "Grid.Columns[2]".
  return QStringLiteral("%1[%2]").arg(FCollection->GetNamePath()).arg(Index());
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// A null argument asks Update for the whole collection; while updates are held, EndUpdate reports
// the change later.
void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection -----------------------------------------------------------

TCollection::TCollection(TItemFactory ItemClass) : FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
  // Each Free runs RemoveItem, which shrinks FItems; without that shrinking this loop would never
  // end.
  FUpdateCount = 1;  // no notifications while going away
  while (!FItems.empty()) {
    TCollectionItem* Item = FItems.back();
    Item->Free();  // removes itself
  }
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)];
}

// Copies Value into the existing item; the pointer stored at Index stays the same.
void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::CreateItem() {
  if (!FItemClass) throw EInvalidOperation(QStringLiteral("%1 has no item class").arg(ClassName()));
  return FItemClass(this);
}

// The item's constructor may already have joined it through SetCollection; the check keeps it from
// being inserted twice.
TCollectionItem* TCollection::Add() {
  TCollectionItem* Item = CreateItem();
  if (Item->FCollection != this) Item->SetCollection(this);
  return Item;
}

// Index may equal Count to append. For Insert(0) on three items, Add puts the new item at 3 and
// SetIndex moves it to 0, giving a single Update.
TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  BeginUpdate();
  TCollectionItem* Item = nullptr;
  try {
    Item = Add();
    Item->SetIndex(Index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* Item = Items(Index);
  // Handlers see cnDeleting first, then cnExtracting from RemoveItem as the item is freed.
  Notify(Item, cnDeleting);
  Item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) FItems.back()->Free();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* Item : FItems)
    if (Item->FID == ID) return Item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

// An unmatched EndUpdate is ignored, so the count never goes below zero.
void TCollection::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
  if (auto* Src = dynamic_cast<TCollection*>(Source)) {
    // Without this check, Clear would empty the source before anything was copied.
    if (Src == this) return;
    BeginUpdate();
    try {
      Clear();
      for (TCollectionItem* Item : Src->FItems) Add()->Assign(Item);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// Owner path "Grid" and property "Columns" give "Grid.Columns"; an empty owner path gives just
// "Columns".
String TCollection::GetNamePath() const {
  TPersistent* O = GetOwner();
  if (!O || FPropName.isEmpty()) return ClassName();
  const String OwnerPath = O->GetNamePath();
  return OwnerPath.isEmpty() ? FPropName : OwnerPath + u'.' + FPropName;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // FNextID only grows, so an item that is removed and added again gets a new ID.
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Notifying before the erase lets a handler still find the item in the list.
  Notify(Item, cnExtracting);
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) FItems.erase(It);
  Item->FCollection = nullptr;
  Changed();
}

// The erase comes before the insert, so for A B C moving A to 2, B C becomes B C A.
void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
  const int Cur = Item->Index();
  NewIndex = std::clamp(NewIndex, 0, Count() - 1);
  if (Cur < 0 || Cur == NewIndex) return;
  FItems.erase(FItems.begin() + Cur);
  FItems.insert(FItems.begin() + NewIndex, Item);
  Changed();
}
