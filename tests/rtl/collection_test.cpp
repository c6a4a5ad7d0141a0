/*
 * Exercises the collection runtime through a collection of columns, each with a title and a width.
 * The tests cover adding, inserting, moving, deleting and freeing items, update brackets,
 * assigning one collection to another, and moving items between collections. TColumns records each
 * Update and Notify call as a string in Log, so the tests can compare the exact sequence of
 * notifications. Filled builds a collection and clears that log, so only the calls of the step
 * under test remain.
 */
#include "Classes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class TColumn : public TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  String Title;
  int Width = 64;
  void SetWidth(int Value) {
    Width = Value;
    // Changed(false) reports only this item, which reaches Update with the item and is logged as
    // "update " plus its title, unless an update bracket is open.
    Changed(false);
  }
  // Copies both fields from another TColumn and reports the change. Any other source goes to the
  // base class.
  void Assign(TPersistent* Source) override {
    if (auto* Src = dynamic_cast<TColumn*>(Source)) {
      Title = Src->Title;
      Width = Src->Width;
      Changed(false);
      return;
    }
    TCollectionItem::Assign(Source);
  }
};

// Records its update and notification calls.
class TColumns : public TOwnedCollection {
public:
  explicit TColumns(TPersistent* AOwner) : TOwnedCollection(AOwner, ItemClassOf<TColumn>()) {}
  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  TColumn* Items(int I) const { return static_cast<TColumn*>(TCollection::Items(I)); }
  std::vector<String> Log;
  String Titles() const {
    QStringList L;
    for (int I = 0; I < Count(); ++I) L << Items(I)->Title;
    return L.join(u',');
  }

protected:
  void Update(TCollectionItem* Item) override {
    // A null item means the whole collection changed, logged as "update all".
    Log.push_back(Item ? QStringLiteral("update ") + static_cast<TColumn*>(Item)->Title : QStringLiteral("update all"));
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the notification value, so this order must follow the enumeration's values.
    static const char* Names[] = {"added", "extracting", "deleting"};
    Log.push_back(QString::fromLatin1(Names[Action]));
  }
};

TColumns* Filled(TComponent* Owner, std::initializer_list<const char*> Titles) {
  auto* C = new TColumns(Owner);
  for (const char* T : Titles) C->Add()->Title = QString::fromLatin1(T);
  // Drops the notifications the adds above produced, so every test starts with an empty log.
  C->Log.clear();
  return C;
}

TEST(Collection, AddInsertDeleteAndMove) {
  TComponent Owner(nullptr);
  std::unique_ptr<TColumns> C(Filled(&Owner, {"a", "b", "c"}));
  EXPECT_EQ(C->Owner(), &Owner);
  EXPECT_EQ(C->Items(1)->Collection(), C.get());

  auto* X = static_cast<TColumn*>(C->Insert(1));
  X->Title = QStringLiteral("x");
  EXPECT_EQ(C->Titles(), QStringLiteral("a,x,b,c"));
  EXPECT_EQ(X->Index(), 1);

  // Moving "a" from index 0 to 3 shifts the others down one place.
  C->Items(0)->SetIndex(3);
  EXPECT_EQ(C->Titles(), QStringLiteral("x,b,c,a"));
  C->Log.clear();
  C->Delete(1);
  EXPECT_EQ(C->Titles(), QStringLiteral("x,c,a"));
  // One delete notifies "deleting", then "extracting", then a single update of the whole
  // collection.
  EXPECT_EQ(C->Log, (std::vector<String>{"deleting", "extracting", "update all"}));

  // An item freed directly leaves its collection; IDs stay unique.
  const int IdOfA = C->Items(2)->ID();
  // Freeing the item itself takes it out of the collection. A later Add gets a new ID, not the
  // freed one.
  C->Items(2)->Free();
  EXPECT_EQ(C->Count(), 2);
  EXPECT_EQ(C->FindItemID(IdOfA), nullptr);
  EXPECT_NE(C->Add()->ID(), IdOfA);
  EXPECT_THROW(C->Items(5), EListError);
}

// Inside nested brackets no per-item update is logged, only the add, delete and extract notices.
// The outermost EndUpdate then gives one "update all". Clear likewise ends with exactly one.
TEST(Collection, UpdatesAreReportedOncePerBracket) {
  std::unique_ptr<TColumns> C(Filled(nullptr, {"a", "b"}));
  C->Items(0)->SetWidth(10);
  EXPECT_EQ(C->Log, (std::vector<String>{"update a"}));
  C->Log.clear();
  C->BeginUpdate();
  C->Add()->Title = QStringLiteral("c");
  C->Items(1)->SetWidth(5);
  C->BeginUpdate();
  C->Items(0)->SetIndex(2);
  C->EndUpdate();
  C->Delete(0);
  C->EndUpdate();
  EXPECT_EQ(C->Log, (std::vector<String>{"added", "deleting", "extracting", "update all"}));
  C->Log.clear();
  C->Clear();
  EXPECT_EQ(C->Count(), 0);
  EXPECT_EQ(C->Log.back(), QStringLiteral("update all"));
  EXPECT_EQ(std::count(C->Log.begin(), C->Log.end(), QStringLiteral("update all")), 1);
}

// The three old items are replaced by new items copied from the source's two, Width included, with
// one update for the whole change. A plain TPersistent source raises EConvertError.
TEST(Collection, AssignMakesNewItemsOfTheSameClass) {
  std::unique_ptr<TColumns> Src(Filled(nullptr, {"a", "b"}));
  Src->Items(1)->Width = 99;
  std::unique_ptr<TColumns> Dst(Filled(nullptr, {"old1", "old2", "old3"}));
  Dst->Assign(Src.get());
  EXPECT_EQ(Dst->Titles(), QStringLiteral("a,b"));
  EXPECT_EQ(Dst->Items(1)->Width, 99);
  EXPECT_NE(Dst->Items(0), Src->Items(0));
  EXPECT_EQ(std::count(Dst->Log.begin(), Dst->Log.end(), QStringLiteral("update all")), 1);
  TPersistent P;
  EXPECT_THROW(Dst->Assign(&P), EConvertError);
}

TEST(Collection, ItemsMoveBetweenCollections) {
  std::unique_ptr<TColumns> A(Filled(nullptr, {"a1", "a2"}));
  std::unique_ptr<TColumns> B(Filled(nullptr, {"b1"}));
  TCollectionItem* Item = A->Items(0);
  // The item leaves A and is appended at the end of B.
  Item->SetCollection(B.get());
  EXPECT_EQ(A->Titles(), QStringLiteral("a2"));
  EXPECT_EQ(B->Titles(), QStringLiteral("b1,a1"));
  EXPECT_EQ(Item->Collection(), B.get());
}

}  // namespace
