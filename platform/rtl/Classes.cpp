/*
 * Implements the object model declared in Classes.h: class names taken from RTTI, assignment
 * between persistent objects that throws when neither side handles the pair, and component
 * ownership. A component joins its owner's list when constructed. Destroying it marks its whole
 * owned tree as destroying, tells each free-notification partner, leaves its owner and frees its
 * owned components, the last created first. Free-notification links are recorded on both sides,
 * and names are checked as identifiers that are unique, letter case ignored, within one owner.
 */
#include "Classes.h"

#include <QCoreApplication>
#include <cxxabi.h>
#include <cstdlib>

// ---- TObject ---------------------------------------------------------------

String DemangledClassName(const std::type_info& Info) {
  int Status = 0;
  // __cxa_demangle returns a malloc'd buffer or null; on failure the mangled name is used, and
  // free(nullptr) does nothing.
  char* Name = abi::__cxa_demangle(Info.name(), nullptr, nullptr, &Status);
  String Result = Status == 0 && Name ? String::fromLatin1(Name) : String::fromLatin1(Info.name());
  std::free(Name);
  // Only the part after the last "::" is kept, so "ns::TFoo" gives "TFoo".
  const int Colon = Result.lastIndexOf(QLatin1String("::"));
  if (Colon >= 0) Result = Result.mid(Colon + 2);
  return Result;
}

String TObject::ClassName() const { return DemangledClassName(typeid(*this)); }

// BeforeDestruction runs before delete starts the destructors, while virtual calls still reach the
// full type; for a component it marks the whole owned tree csDestroying.
void TObject::Free() {
  BeforeDestruction();
  delete this;
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

// ---- TPersistent -----------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
  // Source decides through AssignTo; the base AssignTo calls AssignError on the destination, which
  // throws "Cannot assign a TFoo to a TBar", naming "nil" when Source is null.
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  const String SourceName = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(SourceName, ClassName()));
}

String TPersistent::GetNamePath() const { return ClassName(); }

// ---- TComponent ------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell everyone who asked, then leave the owner, then free what we own.
  while (!FFreeNotifies.empty()) {
    // The entry is popped before the calls, and the partner drops this from its own list, so it
    // never calls back into a freed component.
    TComponent* Other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    Other->RemoveNotification(this);
    Other->Notification(this, opRemove);
  }
  // RemoveComponent notifies the owner and the siblings with opRemove before dropping this from
  // the owner's list.
  if (FOwner) FOwner->RemoveComponent(this);
  DestroyComponents();
}

void TComponent::BeforeDestruction() {
  if (!IsDestroying()) Destroying();
}

void TComponent::Destroying() {
  // The guard stops a second pass; the recursion marks the owned tree from the top down.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* C = FComponents.back();
    // Remove clears C's owner first, so C's destructor skips RemoveComponent and the siblings are
    // not notified; taking from the back frees the last created first.
    Remove(C);
    C->Free();
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FComponents[size_t(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& L = FOwner->FComponents;
  for (size_t I = 0; I < L.size(); ++I)
    if (L[I] == this) return int(I);
  return -1;
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& L = FOwner->FComponents;
  const int Cur = ComponentIndex();
  if (Cur < 0) return;
  // The index is clamped: -5 gives 0, and 10 with 3 items gives 2.
  Value = std::max(0, std::min(Value, int(L.size()) - 1));
  if (Value == Cur) return;
  L.erase(L.begin() + Cur);
  L.insert(L.begin() + Value, this);
}

bool TComponent::IsValidIdent(const String& Ident) {
  if (Ident.isEmpty()) return false;
  for (int I = 0; I < Ident.size(); ++I) {
    const QChar C = Ident.at(I);
    // ASCII letters and underscore are allowed anywhere, digits only after the first character:
    // "_a1" is valid, "1a" is not.
    const bool Letter = (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
    const bool Digit = C >= u'0' && C <= u'9';
    if (!(Letter || (I > 0 && Digit))) return false;
  }
  return true;
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // No check when there is no component, the new name is empty, or only the case changes ("Foo" to
  // "FOO").
  if (AComponent && CurName.compare(NewName, Qt::CaseInsensitive) != 0 && !NewName.isEmpty()) {
    TComponent* Found = FindComponent(NewName);
    if (Found && Found != AComponent)
      throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
  }
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.isEmpty() && !IsValidIdent(NewName))
    throw EComponentError(QStringLiteral("''%1'' is not a valid component name").arg(NewName));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

TComponent* TComponent::FindComponent(const String& AName) const {
  if (AName.isEmpty()) return nullptr;
  for (TComponent* C : FComponents)
    if (C->FName.compare(AName, Qt::CaseInsensitive) == 0) return C;
  return nullptr;
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (It != FComponents.end()) FComponents.erase(It);
  AComponent->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent) return;
  // A name clash with a component already owned here throws before AComponent leaves its old
  // owner.
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  NotifyAll(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  NotifyAll(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::NotifyAll(TComponent* AComponent, TOperation Operation) {
  Notification(AComponent, Operation);
  // Owned components hear of their siblings too; iterate over a copy, since a
  // handler may free components.
  const std::vector<TComponent*> Snapshot = FComponents;
  for (auto It = Snapshot.rbegin(); It != Snapshot.rend(); ++It) {
    if (*It == AComponent) continue;
    // Skips components that an earlier handler removed from the live list.
    if (std::find(FComponents.begin(), FComponents.end(), *It) == FComponents.end()) continue;
    (*It)->Notification(AComponent, Operation);
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // A.FreeNotification(B) adds B, then B.FreeNotification(A) adds A, then the third call finds B
  // already listed, which ends the recursion.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FreeNotification(this);
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (It != FFreeNotifies.end()) FFreeNotifies.erase(It);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // The base reaction drops the departing component, so this component's destructor never notifies
  // it.
  if (Operation == opRemove && AComponent) RemoveNotification(AComponent);
}

void TComponent::SetLoading() {
  FComponentState.Include(csLoading);
  FComponentState.Include(csReading);
}

void TComponent::Loaded() {
  FComponentState.Exclude(csLoading);
  FComponentState.Exclude(csReading);
}

void TComponent::SetSubComponent(bool IsSubComponent) { FComponentStyle.Set(csSubComponent, IsSubComponent); }

String TComponent::GetNamePath() const { return FName.isEmpty() ? ClassName() : FName; }
