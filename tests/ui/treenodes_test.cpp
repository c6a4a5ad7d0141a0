#include "TreeNodes.h"

#include <gtest/gtest.h>

namespace {

// Texts of the whole tree in depth-first order, each prefixed by its level.
QStringList Dump(const TTreeNodes& Nodes) {
  QStringList Result;
  for (TTreeNode* N = Nodes.GetFirstNode(); N; N = N->GetNext())
    Result << QString(N->Level(), QLatin1Char('.')) + N->Text();
  return Result;
}

// A  (B (D, E), C) and a second root F.
struct Tree {
  TTreeNodes Nodes;
  TTreeNode *A, *B, *C, *D, *E, *F;
  Tree() {
    A = Nodes.Add(nullptr, "A");
    B = Nodes.AddChild(A, "B");
    C = Nodes.AddChild(A, "C");
    D = Nodes.AddChild(B, "D");
    E = Nodes.AddChildObject(B, "E", reinterpret_cast<void*>(1));
    F = Nodes.Add(A, "F");
  }
};

TEST(TreeNodes, StructureAndDepthFirstWalk) {
  Tree T;
  EXPECT_EQ(Dump(T.Nodes), (QStringList{"A", ".B", "..D", "..E", ".C", "F"}));
  EXPECT_EQ(T.Nodes.Count(), 6);
  EXPECT_EQ(T.Nodes.RootCount(), 2);
  EXPECT_EQ(T.A->Parent(), nullptr);
  EXPECT_EQ(T.E->Parent(), T.B);
  EXPECT_EQ(T.A->Count(), 2);
  EXPECT_EQ(T.A->Item(1), T.C);
  EXPECT_EQ(T.B->getFirstChild(), T.D);
  EXPECT_EQ(T.D->getNextSibling(), T.E);
  EXPECT_EQ(T.E->getNextSibling(), nullptr);
  EXPECT_EQ(T.A->getNextSibling(), T.F);
  EXPECT_EQ(T.E->GetNext(), T.C);  // up and over
  EXPECT_EQ(T.C->GetPrev(), T.E);  // down to the deepest last child
  EXPECT_EQ(T.F->GetNext(), nullptr);
  EXPECT_EQ(T.E->Index(), 1);
  EXPECT_EQ(T.E->Level(), 2);
  EXPECT_EQ(T.E->AbsoluteIndex(), 3);
  EXPECT_EQ(T.Nodes.Item(4), T.C);
  EXPECT_EQ(T.E->Data(), reinterpret_cast<void*>(1));
  EXPECT_TRUE(T.B->HasChildren());
  EXPECT_FALSE(T.D->HasChildren());
  EXPECT_THROW(T.Nodes.Item(6), EListError);
  EXPECT_THROW(T.A->Item(2), EListError);

  // Inserting at the front renumbers siblings and the absolute order.
  TTreeNode* Z = T.Nodes.AddChildFirst(T.B, "Z");
  EXPECT_EQ(T.D->Index(), 1);
  EXPECT_EQ(T.E->AbsoluteIndex(), 4);
  EXPECT_EQ(T.Nodes.Insert(T.A, "root0")->Index(), 0);
  EXPECT_EQ(Dump(T.Nodes), (QStringList{"root0", "A", ".B", "..Z", "..D", "..E", ".C", "F"}));
  EXPECT_EQ(Z->getPrevSibling(), nullptr);
}

TEST(TreeNodes, DeleteAndClearKeepCountsSelectionAndTellTheView) {
  Tree T;
  QStringList Heard;
  T.Nodes.OnDeletion = [&](TTreeNode* N) { Heard << "free " + N->Text(); };
  T.Nodes.OnChange = [&](TTreeNodesChange C, TTreeNode* N) {
    Heard << QString::number(int(C)) + (N ? N->Text() : QString("-"));
  };
  T.D->SetSelected(true);
  EXPECT_TRUE(T.D->Selected());
  EXPECT_EQ(T.Nodes.Selected(), T.D);
  Heard.clear();

  T.B->Delete();  // takes D and E with it, and the selection
  EXPECT_EQ(Heard, (QStringList{QString::number(tncDeleting) + "B", "free E", "free D", "free B",
                                QString::number(tncSelected) + "-"}));
  EXPECT_EQ(T.Nodes.Selected(), nullptr);
  EXPECT_EQ(T.Nodes.Count(), 3);
  EXPECT_EQ(T.C->Index(), 0);
  EXPECT_EQ(Dump(T.Nodes), (QStringList{"A", ".C", "F"}));

  // A batch of changes is heard once, at its end.
  Heard.clear();
  T.Nodes.BeginUpdate();
  T.Nodes.AddChild(T.C, "G");
  T.C->SetText("C2");
  T.Nodes.FullExpand();
  EXPECT_TRUE(Heard.isEmpty());
  T.Nodes.EndUpdate();
  EXPECT_EQ(Heard, (QStringList{QString::number(tncReset) + "-"}));
  EXPECT_TRUE(T.A->Expanded());
  EXPECT_TRUE(T.C->Expanded());
  EXPECT_FALSE(T.F->Expanded());  // a leaf is never expanded

  T.Nodes.Clear();
  EXPECT_EQ(T.Nodes.Count(), 0);
  EXPECT_EQ(T.Nodes.GetFirstNode(), nullptr);
  T.Nodes.Clear();  // nothing to clear is fine
}

TEST(TreeNodes, AssignCopiesTextsDataAndShape) {
  Tree T;
  TTreeNodes Copy;
  Copy.Add(nullptr, "old");
  Copy.Assign(&T.Nodes);
  EXPECT_EQ(Dump(Copy), Dump(T.Nodes));
  EXPECT_EQ(Copy.Item(3)->Data(), reinterpret_cast<void*>(1));
  EXPECT_EQ(Copy.Item(3)->Owner(), &Copy);
}

}  // namespace
