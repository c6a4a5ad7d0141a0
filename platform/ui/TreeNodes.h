// The node model of the tree view: a tree of nodes, each with a text and one
// pointer-sized datum, that works without any window. A TTreeView owns one
// TTreeNodes and shows it; code that only builds or walks a tree uses it alone.
#pragma once

#include "Classes.h"

#include <functional>
#include <vector>

class TTreeNodes;

class TTreeNode : public TPersistent {
public:
  TTreeNodes* Owner() const { return FOwner; }
  // The tree view's own handle of the node: the model it lives in.
  TTreeNodes* TreeNodes() const { return FOwner; }

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value);
  // The node's picture in the view's image list, and the one it shows while
  // selected; -1: none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);

  // The parent node; nil for a top-level node.
  TTreeNode* Parent() const;
  // Number of direct children.
  int Count() const { return int(FChildren.size()); }
  // Direct child by index; raises EListError when out of range.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  bool HasChildren() const { return !FChildren.empty(); }

  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in depth-first order (children before siblings); nil after the last.
  TTreeNode* GetNext() const;
  // The node before this one in depth-first order; nil before the first.
  TTreeNode* GetPrev() const;

  // Position among the parent's children (from 0).
  int Index() const { return FIndex; }
  // Depth: 0 for a top-level node.
  int Level() const;
  // Position in the depth-first order of the whole tree (from 0).
  int AbsoluteIndex() const;
  // True when Node is this node's parent, grandparent and so on.
  bool HasAsParent(const TTreeNode* Node) const;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);

  // Removes the node with its children from the tree and frees them.
  void Delete();
  void DeleteChildren();

  void Assign(TPersistent* Source) override;

private:
  friend class TTreeNodes;
  explicit TTreeNode(TTreeNodes* AOwner) : FOwner(AOwner) {}
  ~TTreeNode() override;

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;  // the hidden root for top-level nodes
  std::vector<TTreeNode*> FChildren;
  int FIndex = 0;
  String FText;
  void* FData = nullptr;
  bool FExpanded = false;
  mutable int FAbsIndex = 0;  // valid while the owner's flat list is
  int FImageIndex = -1;
  int FSelectedIndex = -1;
};

// What changed in a TTreeNodes, for the view that shows it.
enum TTreeNodesChange {
  tncAdded,      // Node was added
  tncDeleting,   // Node and its children are about to be removed
  tncText,       // Node's text changed
  tncData,       // Node's data changed
  tncExpanded,   // Node was expanded or collapsed
  tncSelected,   // the selection moved to Node (nil: nothing selected)
  tncReset,      // many changes at once (Clear, or the end of an update batch)
  tncImage       // Node's image or selected image index changed
};

class TTreeNodes : public TPersistent {
public:
  // AOwner: the tree view that shows the nodes (nil without a view).
  explicit TTreeNodes(TPersistent* AOwner = nullptr);
  ~TTreeNodes() override;

  // Number of nodes in the whole tree.
  int Count() const { return FCount; }
  // Node by its depth-first position; raises EListError when out of range.
  TTreeNode* Item(int Index) const;
  TTreeNode* operator[](int Index) const { return Item(Index); }
  TTreeNode* GetFirstNode() const { return FRoot->getFirstChild(); }
  // Top-level nodes.
  int RootCount() const { return FRoot->Count(); }
  TTreeNode* RootItem(int Index) const { return FRoot->Item(Index); }

  void Clear();
  // Adds a node as the last sibling of Sibling (as the last top-level node when Sibling is nil).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  // Adds a node as the first sibling of Sibling.
  TTreeNode* AddFirst(TTreeNode* Sibling, const String& S);
  // Adds a node as the last child of Parent (a top-level node when Parent is nil).
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  // Inserts a node just before Sibling (at the end of the top level when Sibling is nil).
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);

  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Node);
  void FullExpand();
  void FullCollapse();

  // Batches changes: the view hears one tncReset at the outermost EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  void Assign(TPersistent* Source) override;

  // Told of every change while not updating; set by the view that shows the nodes.
  std::function<void(TTreeNodesChange Change, TTreeNode* Node)> OnChange;
  // Told of every node before it is freed (updating or not), deepest first.
  std::function<void(TTreeNode* Node)> OnDeletion;

protected:
  TPersistent* GetOwner() const override { return FOwner; }

private:
  friend class TTreeNode;
  TTreeNode* InsertNode(TTreeNode* Parent, int Position, const String& S, void* Ptr);
  void DetachAndFree(TTreeNode* Node);
  void NotifyDeletion(TTreeNode* Node);
  void Changed(TTreeNodesChange Change, TTreeNode* Node);
  void Invalidate() { FFlatValid = false; }
  void BuildFlat() const;

  TPersistent* FOwner;
  TTreeNode* FRoot;
  TTreeNode* FSelected = nullptr;
  int FCount = 0;
  int FUpdateCount = 0;
  bool FChangedWhileUpdating = false;
  mutable std::vector<TTreeNode*> FFlat;
  mutable bool FFlatValid = true;
};
