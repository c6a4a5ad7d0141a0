// The item lists of list-like controls: string lists that tell their control
// about every inserted, deleted or changed line, so the widget follows them
// line by line (a list of thousands of lines is not rebuilt on every Add).
#pragma once

#include "Classes.h"

#include <QList>
#include <functional>

class TListStrings : public TStrings {
public:
  TListStrings() = default;

  int Count() const override { return int(FItems.size()); }
  int Add(const String& S) override { return AddObject(S, nullptr); }
  int AddObject(const String& S, TObject* AObject) override;
  void Insert(int Index, const String& S) override { InsertObject(Index, S, nullptr); }
  void InsertObject(int Index, const String& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Move(int CurIndex, int NewIndex) override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const String& S) const override;

  // Kept in order, letter case ignored (as the platform's list controls sort).
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);

  // Told after each change (Index of the line), or once after many (OnReset).
  std::function<void(int Index)> OnInserted;
  std::function<void(int Index)> OnDeleted;
  std::function<void(int Index)> OnChanged;
  std::function<void()> OnReset;

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  void SetLines(const QStringList& Lines) override;
  void SetUpdateState(bool Updating) override;

private:
  void Check(int Index) const;
  int SortedPosition(const String& S) const;
  void Reset();
  QList<TStringItem> FItems;
  bool FSorted = false;
  bool FUpdating = false;
  bool FResetPending = false;
};
