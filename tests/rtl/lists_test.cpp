/*
 * Tests TList, TObjectList and THashedStringList: pointer-list editing and bounds errors, when
 * TObjectList frees its items, and whether a hashed string list's lookups stay right after each
 * kind of edit. TTracked records its Id in a shared vector when destroyed, so the order of frees
 * can be checked.
 */
#include "Contnrs.h"
#include "IniFiles.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class TTracked : public TObject {
public:
  TTracked(int Id, std::vector<int>* Freed) : FId(Id), FFreed(Freed) {}
  // Freed must outlive every tracked object, because the destructor writes to it.
  ~TTracked() override { FFreed->push_back(FId); }
  int Id() const { return FId; }

private:
  int FId;
  std::vector<int>* FFreed;
};

TEST(Lists, PointerListEditing) {
  int A = 1, B = 2, C = 3;
  TList L;
  L.Add(&A);
  L.Add(nullptr);
  L.Add(&B);
  L.Insert(0, &C);
  EXPECT_EQ(L.Count(), 4);
  EXPECT_EQ(L.IndexOf(&B), 3);
  // Pack removes the nil entry and shifts the rest down, so four items become three.
  L.Pack();
  EXPECT_EQ(L.List(), (std::vector<Pointer>{&C, &A, &B}));
  // Move(0, 2) gives A, B, C, and Exchange(0, 1) then gives B, A, C.
  L.Move(0, 2);
  L.Exchange(0, 1);
  EXPECT_EQ(L.List(), (std::vector<Pointer>{&B, &A, &C}));
  // The comparer returns the difference of the pointed-to values, so the sorted order is 1, 2, 3.
  L.Sort([](Pointer X, Pointer Y) { return *static_cast<int*>(X) - *static_cast<int*>(Y); });
  EXPECT_EQ(L.First(), &A);
  EXPECT_EQ(L.Last(), &C);
  // Remove returns the index the item had, or -1 when it is absent; Extract of an absent item
  // returns nil.
  EXPECT_EQ(L.Remove(&B), 1);
  EXPECT_EQ(L.Remove(&B), -1);
  EXPECT_EQ(L.Extract(&B), nullptr);
  // SetCount pads the list with nil entries. Index 4 is then one past the end, and Insert at 6
  // lies beyond Count.
  L.SetCount(4);
  EXPECT_EQ(L.Items(3), nullptr);
  EXPECT_THROW(L.Items(4), EListError);
  EXPECT_THROW(L.Insert(6, &A), EListError);
}

TEST(Lists, ObjectListFreesWhatItOwns) {
  std::vector<int> Freed;
  auto* Kept = new TTracked(9, &Freed);
  {
    TObjectList L;
    for (int I = 0; I < 4; ++I) L.Add(new TTracked(I, &Freed));
    // The list owns its objects by default, so Delete frees object 0.
    L.Delete(0);
    EXPECT_EQ(Freed, (std::vector<int>{0}));
    TObject* Taken = L.Extract(L.Items(0));  // out without being freed
    EXPECT_EQ(Freed.size(), 1u);
    // Slot 0 held object 2 at this point, and it is freed on replacement.
    L.SetItems(0, Kept);                     // the replaced object is freed
    EXPECT_EQ(Freed, (std::vector<int>{0, 2}));
    L.Extract(Kept);
    // Taken (object 1) was extracted, so the list will never free it; freeing it here puts 1
    // before 3, which the list frees at scope end.
    Taken->Free();
    EXPECT_EQ(L.ItemsAs<TTracked>(0)->Id(), 3);
  }
  EXPECT_EQ(Freed, (std::vector<int>{0, 2, 1, 3}));
  {
    // With false the list does not own its items, so Clear leaves Kept alive.
    TObjectList NotOwning(false);
    NotOwning.Add(Kept);
    NotOwning.Clear();
  }
  EXPECT_EQ(Freed.size(), 4u);
  Kept->Free();
}

TEST(Lists, HashedStringListFollowsEveryChange) {
  THashedStringList L;
  // "alpha=3" repeats a name differing only in case, and "gamma" has no separator.
  L.SetText(QStringLiteral("Alpha=1\nbeta=2\nalpha=3\ngamma"));
  EXPECT_EQ(L.IndexOf(QStringLiteral("GAMMA")), 3);
  EXPECT_EQ(L.IndexOfName(QStringLiteral("ALPHA")), 0);  // the first of equal names
  EXPECT_EQ(L.Values(QStringLiteral("Beta")), QStringLiteral("2"));
  // Deleting shifts indices, and the hash must follow: "alpha=3" is now at 1.
  L.Delete(0);
  EXPECT_EQ(L.IndexOfName(QStringLiteral("alpha")), 1);
  L.Insert(0, QStringLiteral("delta=4"));
  EXPECT_EQ(L.IndexOf(QStringLiteral("gamma")), 3);
  EXPECT_EQ(L.IndexOfName(QStringLiteral("delta")), 0);
  L.SetStrings(3, QStringLiteral("epsilon=5"));
  EXPECT_EQ(L.IndexOf(QStringLiteral("gamma")), -1);
  EXPECT_EQ(L.Values(QStringLiteral("EPSILON")), QStringLiteral("5"));
  L.SetCaseSensitive(true);
  EXPECT_EQ(L.IndexOfName(QStringLiteral("DELTA")), -1);
  EXPECT_EQ(L.IndexOfName(QStringLiteral("delta")), 0);
  // With 'l' as the separator, "delta=4" has the name "de".
  L.SetNameValueSeparator(u'l');
  EXPECT_EQ(L.IndexOfName(QStringLiteral("de")), 0);
  // SetText replaces everything, so old entries must no longer be found.
  L.SetText(QStringLiteral("x"));
  EXPECT_EQ(L.IndexOf(QStringLiteral("x")), 0);
  EXPECT_EQ(L.IndexOf(QStringLiteral("delta=4")), -1);
}

}  // namespace
