// Helpers of the form-file tests: rows in memory, tree dumps, the loader's rows.
#pragma once

#include "u_procdfm.h"

#include <QStringList>
#include <vector>

#include <ostream>
#include "../PrintQString.h"

namespace dfmtest {

struct TRow {
  String Component, Property, Original, Translated;
  bool Ignore = false;
};

// The project rows of one form, in stored order.
class TListRows : public TDFMRowCursor {
public:
  std::vector<TRow> Rows;
  int Pos = 0;
  bool Eof() const override { return Pos >= int(Rows.size()); }
  String ComponentName() const override { return Current().Component; }
  String PropertyName() const override { return Current().Property; }
  String ValueOriginal() const override { return Current().Original; }
  String ValueTranslated() const override { return Current().Translated; }
  bool Ignore() const override { return Current().Ignore; }
  void Next() override {
    if (Pos < int(Rows.size())) ++Pos;
  }

private:
  // After the last row the cursor stays on it, as a dataset does.
  const TRow& Current() const { return Rows[size_t(std::min(Pos, int(Rows.size()) - 1))]; }
};

// Every node in depth-first order: one dot per level, the text, and " <list>"
// for the lines of a string list.
inline QStringList DumpTree(const TTreeNodes& Tree) {
  QStringList Result;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext())
    Result << QString(N->Level(), u'.') + N->Text() + (N->Data() == DFMListLineMark ? " <list>" : "");
  return Result;
}

// The rows the application's loader makes of a parsed tree: the first top-level
// object and everything in it; one row per non-empty property, one per string
// list (its lines joined, each followed by CR LF); a collection item's type is its
// owner's.
inline std::vector<TRow> RowsOfTree(const TTreeNodes& Tree) {
  std::vector<TRow> Rows;
  auto AddRow = [&](TTreeNode* Obj, TTreeNode* Prop, const QString* ListText) {
    TRow R;
    R.Component = SplitAt(" : ", Obj->Text(), false);
    R.Property = SplitAt(" = ", Prop->Text(), false);
    R.Original = SplitAt(" = ", Prop->Text(), true);
    if (ListText) {
      R.Original = *ListText;
      R.Property = SplitAt("[", R.Property, false);
    } else if (R.Original.isEmpty()) {
      return;
    }
    Rows.push_back(R);
  };
  std::function<void(TTreeNode*)> Walk = [&](TTreeNode* Node) {
    TTreeNode* Pending = nullptr;
    QString PendingText;
    auto Flush = [&] {
      if (Pending) AddRow(Node, Pending, &PendingText);
      Pending = nullptr;
      PendingText.clear();
    };
    for (TTreeNode* Child = Node->getFirstChild(); Child; Child = Child->getNextSibling()) {
      if (Child->HasChildren()) {
        Flush();
        Walk(Child);
      } else if (Child->Data() != DFMListLineMark) {
        Flush();
        AddRow(Node, Child, nullptr);
      } else {
        if (Pending && SplitAt("[", Pending->Text(), false) != SplitAt("[", Child->Text(), false)) Flush();
        Pending = Child;
        PendingText += SplitAt(" = ", Child->Text(), true) + "\r\n";
      }
    }
    Flush();
  };
  if (TTreeNode* Root = Tree.GetFirstNode()) Walk(Root);
  return Rows;
}

// The written lines that differ from the source's line of the same number, as
// "number:line".
inline QStringList ChangedLines(const QStringList& Written, const QStringList& Source) {
  QStringList Changed;
  for (int I = 0; I < Written.size(); ++I)
    if (I >= Source.size() || Written[I] != Source[I]) Changed << QString::number(I) + ":" + Written[I];
  return Changed;
}

inline QString FixturePath(const QString& Area, const QString& Name) {
  return qEnvironmentVariable("POLY_FIXTURES") + "/" + Area + "/" + Name;
}

}  // namespace dfmtest
