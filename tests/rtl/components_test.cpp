/*
 * Tests component ownership, naming, free notification and the loading state using TProbe. TProbe
 * optionally writes its own destruction into a shared log, and holds one reference that it clears
 * when told the referenced component is being removed. The tests check the order in which an owner
 * destroys its children, that a freed component leaves its owner and every referrer, and which
 * names are refused.
 */
#include "Classes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records what it hears and keeps one reference cleared by free notification.
class TProbe : public TComponent {
public:
  explicit TProbe(TComponent* AOwner, std::vector<String>* Log = nullptr) : TComponent(AOwner), FLog(Log) {}
  ~TProbe() override {
    if (FLog) FLog->push_back(QStringLiteral("free ") + Name());
  }
  TComponent* Ref = nullptr;
  // Deregisters from the old target before registering with the new one. Without this, freeing the
  // old target later would still notify this probe.
  void SetRef(TComponent* C) {
    if (Ref) Ref->RemoveFreeNotification(this);
    Ref = C;
    if (C) C->FreeNotification(this);
  }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // The base handling runs first, then Ref is cleared only when its own target is the one being
    // removed.
    if (Operation == opRemove && AComponent == Ref) Ref = nullptr;
  }

private:
  std::vector<String>* FLog;
};

TEST(Component, OwnerFreesChildrenLastCreatedFirst) {
  std::vector<String> Log;
  auto* Owner = new TProbe(nullptr, &Log);
  Owner->SetName(QStringLiteral("Owner"));
  for (const char* N : {"A", "B", "C"}) (new TProbe(Owner, &Log))->SetName(QString::fromLatin1(N));
  EXPECT_EQ(Owner->ComponentCount(), 3);
  Owner->Free();
  // "free Owner" comes first because ~TProbe's body runs before the base destructor frees the
  // children, which go last-created first.
  EXPECT_EQ(Log, (std::vector<String>{"free Owner", "free C", "free B", "free A"}));
}

TEST(Component, FreedComponentLeavesOwnerAndReferences) {
  TComponent Owner(nullptr);
  auto* A = new TProbe(&Owner);
  auto* B = new TProbe(&Owner);
  auto* Outside = new TProbe(nullptr);
  A->SetName(QStringLiteral("A"));
  B->SetName(QStringLiteral("B"));
  Outside->SetRef(B);
  A->SetRef(B);
  B->Free();
  EXPECT_EQ(Owner.ComponentCount(), 1);
  // FindComponent ignores case, so a lowercase "b" would have found B had it stayed.
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("b")), nullptr);
  EXPECT_EQ(A->Ref, nullptr);
  EXPECT_EQ(Outside->Ref, nullptr);
  // The reference holder going first must not leave a dangling entry behind.
  auto* C = new TProbe(&Owner);
  Outside->SetRef(C);
  Outside->Free();
  C->Free();
}

TEST(Component, NamesAreCheckedAndUnique) {
  TComponent Owner(nullptr);
  auto* A = new TComponent(&Owner);
  A->SetName(QStringLiteral("Edit1"));
  auto* B = new TComponent(&Owner);
  // Duplicate names are compared without case. Names with a leading digit, a space, a hyphen or a
  // non-ASCII letter are refused, while a leading underscore is accepted.
  EXPECT_THROW(B->SetName(QStringLiteral("EDIT1")), EComponentError);
  for (const char* Bad : {"1abc", "a b", "a-b", "ä"})
    EXPECT_THROW(B->SetName(QString::fromUtf8(Bad)), EComponentError) << Bad;
  B->SetName(QStringLiteral("_Edit2"));
  EXPECT_EQ(Owner.FindComponent(QStringLiteral("edit1")), A);
  EXPECT_EQ(B->ComponentIndex(), 1);
}

TEST(Component, LoadingStateEndsWithLoaded) {
  TComponent C(nullptr);
  C.SetLoading();
  EXPECT_TRUE(C.ComponentState().Contains(csLoading));
  C.Loaded();
  EXPECT_FALSE(C.ComponentState().Contains(csLoading));
}

TEST(Persistent, AssignOfUnrelatedKindsRaises) {
  TPersistent A, B;
  EXPECT_THROW(A.Assign(&B), EConvertError);
}

}  // namespace
