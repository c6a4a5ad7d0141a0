#include "TreeNodes.h"

// ---- TTreeNode -------------------------------------------------------------

TTreeNode::~TTreeNode() {
  for (TTreeNode* Child : FChildren) delete Child;
}

void TTreeNode::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  FOwner->Changed(tncText, this);
}

void TTreeNode::SetData(void* Value) {
  if (FData == Value) return;
  FData = Value;
  FOwner->Changed(tncData, this);
}

void TTreeNode::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  FOwner->Changed(tncImage, this);
}

void TTreeNode::SetSelectedIndex(int Value) {
  if (FSelectedIndex == Value) return;
  FSelectedIndex = Value;
  FOwner->Changed(tncImage, this);
}

TTreeNode* TTreeNode::Parent() const {
  return FParent == FOwner->FRoot ? nullptr : FParent;
}

TTreeNode* TTreeNode::Item(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("Tree node index out of bounds (%1)").arg(Index));
  return FChildren[size_t(Index)];
}

TTreeNode* TTreeNode::getNextSibling() const {
  if (!FParent) return nullptr;
  const auto& Siblings = FParent->FChildren;
  return size_t(FIndex) + 1 < Siblings.size() ? Siblings[size_t(FIndex) + 1] : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (!FParent || FIndex == 0) return nullptr;
  return FParent->FChildren[size_t(FIndex) - 1];
}

TTreeNode* TTreeNode::GetNext() const {
  if (!FChildren.empty()) return FChildren.front();
  for (const TTreeNode* Node = this; Node && Node != FOwner->FRoot; Node = Node->FParent)
    if (TTreeNode* Next = Node->getNextSibling()) return Next;
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* Node = getPrevSibling();
  if (!Node) return Parent();
  while (Node->HasChildren()) Node = Node->GetLastChild();
  return Node;
}

int TTreeNode::Level() const {
  int Result = 0;
  for (const TTreeNode* Node = FParent; Node && Node != FOwner->FRoot; Node = Node->FParent) ++Result;
  return Result;
}

int TTreeNode::AbsoluteIndex() const {
  FOwner->BuildFlat();
  return FAbsIndex;
}

bool TTreeNode::HasAsParent(const TTreeNode* Node) const {
  if (!Node) return false;
  for (const TTreeNode* P = Parent(); P; P = P->Parent())
    if (P == Node) return true;
  return false;
}

void TTreeNode::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  FExpanded = Value;
  FOwner->Changed(tncExpanded, this);
}

void TTreeNode::Expand(bool Recurse) {
  if (HasChildren()) SetExpanded(true);
  if (Recurse)
    for (TTreeNode* Child : FChildren) Child->Expand(true);
}

void TTreeNode::Collapse(bool Recurse) {
  SetExpanded(false);
  if (Recurse)
    for (TTreeNode* Child : FChildren) Child->Collapse(true);
}

bool TTreeNode::Selected() const { return FOwner->FSelected == this; }

void TTreeNode::SetSelected(bool Value) {
  if (Value)
    FOwner->SetSelected(this);
  else if (Selected())
    FOwner->SetSelected(nullptr);
}

void TTreeNode::Delete() { FOwner->Delete(this); }

void TTreeNode::DeleteChildren() {
  FOwner->BeginUpdate();
  while (!FChildren.empty()) FOwner->Delete(FChildren.back());
  FOwner->EndUpdate();
}

void TTreeNode::Assign(TPersistent* Source) {
  if (auto* Node = dynamic_cast<TTreeNode*>(Source)) {
    SetText(Node->Text());
    SetData(Node->Data());
    SetImageIndex(Node->ImageIndex());
    SetSelectedIndex(Node->SelectedIndex());
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TTreeNodes ------------------------------------------------------------

TTreeNodes::TTreeNodes(TPersistent* AOwner) : FOwner(AOwner), FRoot(new TTreeNode(this)) {}

TTreeNodes::~TTreeNodes() {
  // The view is going too: nobody is told.
  OnChange = nullptr;
  OnDeletion = nullptr;
  delete FRoot;
}

void TTreeNodes::BuildFlat() const {
  if (FFlatValid) return;
  FFlat.clear();
  FFlat.reserve(size_t(FCount));
  for (TTreeNode* Node = GetFirstNode(); Node; Node = Node->GetNext()) {
    Node->FAbsIndex = int(FFlat.size());
    FFlat.push_back(Node);
  }
  FFlatValid = true;
}

TTreeNode* TTreeNodes::Item(int Index) const {
  if (Index < 0 || Index >= FCount)
    throw EListError(QStringLiteral("Tree node index out of bounds (%1)").arg(Index));
  BuildFlat();
  return FFlat[size_t(Index)];
}

void TTreeNodes::Changed(TTreeNodesChange Change, TTreeNode* Node) {
  if (FUpdateCount > 0) {
    FChangedWhileUpdating = true;
    return;
  }
  if (OnChange) OnChange(Change, Node);
}

TTreeNode* TTreeNodes::InsertNode(TTreeNode* Parent, int Position, const String& S, void* Ptr) {
  if (!Parent) Parent = FRoot;
  if (Parent->FOwner != this)
    throw EInvalidOperation(QStringLiteral("Tree node belongs to another tree"));
  auto* Node = new TTreeNode(this);
  Node->FText = S;
  Node->FData = Ptr;
  Node->FParent = Parent;
  auto& Siblings = Parent->FChildren;
  if (Position < 0 || Position > int(Siblings.size())) Position = int(Siblings.size());
  Siblings.insert(Siblings.begin() + Position, Node);
  for (size_t I = size_t(Position); I < Siblings.size(); ++I) Siblings[I]->FIndex = int(I);
  ++FCount;
  Invalidate();
  Changed(tncAdded, Node);
  return Node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const String& S) { return AddObject(Sibling, S, nullptr); }

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const String& S, void* Ptr) {
  return InsertNode(Sibling ? Sibling->FParent : nullptr, -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* Sibling, const String& S) {
  return InsertNode(Sibling ? Sibling->FParent : nullptr, 0, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const String& S) { return InsertNode(Parent, -1, S, nullptr); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* Parent, const String& S, void* Ptr) {
  return InsertNode(Parent, -1, S, Ptr);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* Parent, const String& S) { return InsertNode(Parent, 0, S, nullptr); }

TTreeNode* TTreeNodes::Insert(TTreeNode* Sibling, const String& S) {
  if (!Sibling) return InsertNode(nullptr, -1, S, nullptr);
  return InsertNode(Sibling->FParent, Sibling->FIndex, S, nullptr);
}

void TTreeNodes::NotifyDeletion(TTreeNode* Node) {
  for (auto It = Node->FChildren.rbegin(); It != Node->FChildren.rend(); ++It) NotifyDeletion(*It);
  if (OnDeletion) OnDeletion(Node);
}

void TTreeNodes::DetachAndFree(TTreeNode* Node) {
  std::function<int(const TTreeNode*)> CountOf = [&](const TTreeNode* N) {
    int Result = 1;
    for (const TTreeNode* Child : N->FChildren) Result += CountOf(Child);
    return Result;
  };
  const int Removed = CountOf(Node);
  auto& Siblings = Node->FParent->FChildren;
  Siblings.erase(Siblings.begin() + Node->FIndex);
  for (size_t I = size_t(Node->FIndex); I < Siblings.size(); ++I) Siblings[I]->FIndex = int(I);
  FCount -= Removed;
  Invalidate();
  delete Node;
}

void TTreeNodes::Delete(TTreeNode* Node) {
  if (!Node || Node->FOwner != this || Node == FRoot) return;
  Changed(tncDeleting, Node);
  NotifyDeletion(Node);
  const bool LostSelection = FSelected && (FSelected == Node || FSelected->HasAsParent(Node));
  if (LostSelection) FSelected = nullptr;
  DetachAndFree(Node);
  if (LostSelection) Changed(tncSelected, nullptr);
}

void TTreeNodes::Clear() {
  if (FCount == 0) return;
  for (auto It = FRoot->FChildren.rbegin(); It != FRoot->FChildren.rend(); ++It) NotifyDeletion(*It);
  for (TTreeNode* Node : FRoot->FChildren) delete Node;
  FRoot->FChildren.clear();
  FSelected = nullptr;
  FCount = 0;
  Invalidate();
  Changed(tncReset, nullptr);
}

void TTreeNodes::SetSelected(TTreeNode* Node) {
  if (Node && Node->FOwner != this) return;
  if (FSelected == Node) return;
  FSelected = Node;
  Changed(tncSelected, Node);
}

void TTreeNodes::FullExpand() {
  BeginUpdate();
  for (TTreeNode* Node : FRoot->FChildren) Node->Expand(true);
  EndUpdate();
}

void TTreeNodes::FullCollapse() {
  BeginUpdate();
  for (TTreeNode* Node : FRoot->FChildren) Node->Collapse(true);
  EndUpdate();
}

void TTreeNodes::BeginUpdate() { ++FUpdateCount; }

void TTreeNodes::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0 && FChangedWhileUpdating) {
    FChangedWhileUpdating = false;
    Changed(tncReset, nullptr);
  }
}

void TTreeNodes::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TTreeNodes*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this) return;
  BeginUpdate();
  Clear();
  // Copy level by level: each source node's copy is made under its parent's copy.
  std::function<void(TTreeNode*, TTreeNode*)> CopyChildren = [&](TTreeNode* From, TTreeNode* To) {
    for (TTreeNode* Child : From->FChildren) {
      TTreeNode* Copy = InsertNode(To, -1, Child->FText, Child->FData);
      Copy->FExpanded = Child->FExpanded;
      CopyChildren(Child, Copy);
    }
  };
  CopyChildren(Other->FRoot, FRoot);
  FChangedWhileUpdating = true;
  EndUpdate();
}
