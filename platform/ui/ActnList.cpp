#include "ActnList.h"

#include "ImgList.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <algorithm>

// ---------------------------------------------------------------- TActionLink

TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) {
    auto& C = FAction->FClients;
    C.erase(std::remove(C.begin(), C.end(), this), C.end());
  }
  FAction = Value;
  if (FAction) {
    FAction->FClients.push_back(this);
    if (OnChange) OnChange(FAction);
  }
}

bool TActionLink::Execute(TComponent* Client) {
  if (!FAction) return false;
  TBasicAction* A = FAction;
  TComponent* Old = A->ActionComponent();
  A->SetActionComponent(Client);
  struct TRestore {
    TBasicAction* A;
    TComponent* Old;
    ~TRestore() { A->SetActionComponent(Old); }
  } Restore{A, Old};
  return A->Execute();
}

// ---------------------------------------------------------------- TBasicAction

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
  // Clients hear of the end and drop their link.
  std::vector<TActionLink*> Clients;
  Clients.swap(FClients);
  for (TActionLink* L : Clients) {
    L->FAction = nullptr;
    if (L->OnFree) L->OnFree();
  }
}

bool TBasicAction::Execute() {
  if (OnExecute) {
    OnExecute(this);
    return true;
  }
  return false;
}

bool TBasicAction::Update() {
  if (OnUpdate) {
    OnUpdate(this);
    return true;
  }
  return false;
}

void TBasicAction::Change() {
  // A handler may unlink clients while we notify: walk a copy, skip the gone.
  std::vector<TActionLink*> Clients = FClients;
  for (TActionLink* L : Clients) {
    if (std::find(FClients.begin(), FClients.end(), L) == FClients.end()) continue;
    if (L->OnChange) L->OnChange(this);
  }
}

// ---------------------------------------------------------------- TContainedAction

TContainedAction::~TContainedAction() {
  if (FActionList) FActionList->RemoveAction(this);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (Value == FActionList) return;
  if (FActionList) FActionList->RemoveAction(this);
  if (Value) Value->AddAction(this);
}

void TContainedAction::SetParentComponent(TComponent* Parent) {
  if (auto* L = dynamic_cast<TCustomActionList*>(Parent)) SetActionList(L);
}

int TContainedAction::Index() const { return FActionList ? FActionList->IndexOfAction(this) : -1; }

void TContainedAction::SetIndex(int Value) {
  if (FActionList) FActionList->MoveAction(this, Value);
}

bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// ---------------------------------------------------------------- TShortCutList

int TShortCutList::Add(const String& Text) {
  TShortCut S = TextToShortCut(Text);
  if (S == scNone) throw EConvertError(QStringLiteral("Invalid shortcut \"%1\"").arg(Text));
  FItems.push_back({Text, S});
  return Count() - 1;
}

void TShortCutList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FItems.erase(FItems.begin() + Index);
}

String TShortCutList::Strings(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].Text;
}

TShortCut TShortCutList::ShortCuts(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].ShortCut;
}

int TShortCutList::IndexOfShortCut(TShortCut Value) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[size_t(I)].ShortCut == Value) return I;
  return -1;
}

// ---------------------------------------------------------------- TCustomAction

void TCustomAction::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Change();
}

void TCustomAction::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (Value == FChecked || FChecking) return;
  FChecking = true;
  struct TGuard {
    bool& F;
    ~TGuard() { F = false; }
  } Guard{FChecking};
  FChecked = Value;
  if (Value && FGroupIndex > 0 && ActionList()) {
    for (int I = 0; I < ActionList()->ActionCount(); ++I) {
      auto* Other = dynamic_cast<TCustomAction*>(ActionList()->Actions(I));
      if (Other && Other != this && Other->FGroupIndex == FGroupIndex) Other->SetChecked(false);
    }
  }
  Change();
}

void TCustomAction::SetAutoCheck(bool Value) {
  if (Value == FAutoCheck) return;
  FAutoCheck = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  Change();
}

bool TCustomAction::HasShortCut(TShortCut Value) const {
  if (Value == scNone) return false;
  return FShortCut == Value || FSecondaryShortCuts.IndexOfShortCut(Value) >= 0;
}

bool TCustomAction::Execute() {
  Update();
  if (FDisableIfNoHandler && !OnExecute && !(ActionList() && ActionList()->OnExecute)) SetEnabled(false);
  if (!FEnabled) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// ---------------------------------------------------------------- TCustomActionList

namespace {

std::vector<TCustomActionList*>& AllLists() {
  static std::vector<TCustomActionList*> Lists;
  return Lists;
}

// Runs the action updates whenever the event loop goes idle, at most every
// 100 ms, as the platform does on its idle message.
void InstallIdleUpdate() {
  static bool Installed = false;
  if (Installed || !QCoreApplication::instance()) return;
  QAbstractEventDispatcher* D = QAbstractEventDispatcher::instance();
  if (!D) return;
  Installed = true;
  static QElapsedTimer Since;
  Since.start();
  QObject::connect(D, &QAbstractEventDispatcher::aboutToBlock, [] {
    static bool Running = false;
    if (Running || Since.elapsed() < 100) return;
    Running = true;
    try {
      TCustomActionList::UpdateAllActionLists();
    } catch (...) {
    }
    Since.restart();
    Running = false;
  });
}

}  // namespace

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {
  AllLists().push_back(this);
  InstallIdleUpdate();
}

TCustomActionList::~TCustomActionList() {
  auto& L = AllLists();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  std::vector<TContainedAction*> Actions = FActions;
  for (TContainedAction* A : Actions) A->SetActionList(nullptr);
}

TContainedAction* TCustomActionList::Actions(int Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FActions[size_t(Index)];
}

int TCustomActionList::IndexOfAction(const TContainedAction* Action) const {
  auto It = std::find(FActions.begin(), FActions.end(), Action);
  return It == FActions.end() ? -1 : int(It - FActions.begin());
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TCustomActionList::SetState(TActionListState Value) {
  if (Value == FState) return;
  FState = Value;
  if (FState == asSuspendedEnabled) {
    for (TContainedAction* A : FActions)
      if (auto* C = dynamic_cast<TCustomAction*>(A)) C->SetEnabled(true);
  }
  if (OnChange) OnChange(this);
}

bool TCustomActionList::IsShortCut(TShortCut Value) {
  if (Value == scNone || FState != asNormal) return false;
  for (size_t I = 0; I < FActions.size(); ++I) {
    auto* A = dynamic_cast<TCustomAction*>(FActions[I]);
    if (!A || !A->HasShortCut(Value)) continue;
    A->Update();
    if (!A->Enabled() || !A->Visible()) return false;
    A->Execute();
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  std::vector<TContainedAction*> Actions = FActions;
  for (TContainedAction* A : Actions)
    if (IndexOfAction(A) >= 0) A->Update();
}

void TCustomActionList::UpdateAllActionLists() {
  std::vector<TCustomActionList*> Lists = AllLists();
  for (TCustomActionList* L : Lists) {
    auto& Now = AllLists();
    if (std::find(Now.begin(), Now.end(), L) == Now.end()) continue;
    if (!L->IsLoading() && !L->IsDestroying()) L->UpdateActions();
  }
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  if (FState != asNormal || !OnExecute) return false;
  bool Handled = false;
  OnExecute(Action, Handled);
  return Handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  if (FState != asNormal || !OnUpdate) return false;
  bool Handled = false;
  OnUpdate(Action, Handled);
  return Handled;
}

void TCustomActionList::AddAction(TContainedAction* Action) {
  if (!Action || IndexOfAction(Action) >= 0) return;
  if (Action->FActionList) Action->FActionList->RemoveAction(Action);
  FActions.push_back(Action);
  Action->FActionList = this;
  Action->FreeNotification(this);
  if (OnChange) OnChange(this);
}

void TCustomActionList::RemoveAction(TContainedAction* Action) {
  int I = IndexOfAction(Action);
  if (I < 0) return;
  FActions.erase(FActions.begin() + I);
  Action->FActionList = nullptr;
  if (!IsDestroying() && OnChange) OnChange(this);
}

void TCustomActionList::MoveAction(TContainedAction* Action, int NewIndex) {
  int I = IndexOfAction(Action);
  if (I < 0) return;
  NewIndex = std::clamp(NewIndex, 0, ActionCount() - 1);
  FActions.erase(FActions.begin() + I);
  FActions.insert(FActions.begin() + NewIndex, Action);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FImages) FImages = nullptr;
    if (auto* A = dynamic_cast<TContainedAction*>(AComponent)) RemoveAction(A);
  }
}
