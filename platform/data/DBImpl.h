// Private state of TDataSet, shared by the units of the data layer.
#pragma once

#include "DB.h"

#include <climits>
#include <unordered_map>

// The row id that stands for the row being inserted (it lives in the edit buffer).
constexpr int kNewRow = -2;

struct TDataSet::Impl {
  int NCols = 0;                // data columns of each row
  std::vector<Variant*> Rows;   // by row id; nullptr once deleted
  std::vector<int> Natural;     // row ids in their natural order
  std::vector<int> Base;        // row ids in sort order (used when Sorted)
  bool Sorted = false;
  std::vector<int> View;        // Base (or Natural) after the filter
  int Cur = -1;                 // view index of the current row; -1 when none
  mutable int ActiveOverride = -1;  // view index a data link made active
  int TestRow = INT_MIN;        // row being filtered or calculated
  unsigned Serial = 0;          // open serial, part of every bookmark

  // The changes of the stored rows made while the row source holds them
  // only for a while (JournalStamp), oldest first, each with the stamp it was
  // made under and what the row held before it. Read: the row was read again
  // from the source; what it held before is not what to give back, as the
  // read changed nothing there.
  struct Change {
    enum TKind { Posted, Added, Removed, Read } Kind;
    int Row;
    std::unique_ptr<Variant[]> Values;  // Posted, Removed: the row before
    int NextRow = -1;                   // Removed: the row after it in Natural (-1: none)
    qint64 Stamp = 0;
  };
  std::vector<Change> Journal;
  // The stamp the rows were read under (opened, read again), or -1 when they
  // were read while the source held what it stores for good.
  qint64 ReadStamp = -1;

  // Edit buffer.
  std::vector<Variant> EditValues;
  int EditRow = -1;             // row id being edited (kNewRow when inserting)
  int PrevCur = -1;             // current view index before an insert
  bool InsertAppend = false;

  // Calculated and lookup fields of one row at a time.
  int NCalc = 0;
  mutable std::vector<Variant> Calc;
  mutable int CalcRow = INT_MIN;
  mutable bool CalcValid = false;
  mutable bool Calculating = false;

  std::unique_ptr<TFilterExpr> Expr;

  struct SortKey {
    int Col;
    bool Desc;
  };
  std::vector<SortKey> SortKeys;

  // Equality indexes over one or several columns, built on demand and kept
  // current by posts and deletes; dropped when the rows are read anew.
  struct HashIndex {
    std::vector<int> Cols;
    bool CaseInsensitive = true;
    std::unordered_multimap<std::size_t, int> Map;
  };
  static constexpr size_t MaxHashIndexes = 4;
  std::vector<std::unique_ptr<HashIndex>> Hashes;  // the one used last at the end

  // Position of each row id in the view / in the base order; rebuilt lazily.
  mutable std::vector<int> ViewPos;
  mutable bool ViewPosValid = false;
  mutable std::vector<int> OrderPos;
  mutable bool OrderPosValid = false;

  const Variant NullValue = Variant::Null();

  const std::vector<int>& Order() const { return Sorted ? Base : Natural; }
  void ViewChanged() { ViewPosValid = false; }
  void OrderChanged() { OrderPosValid = false; ViewPosValid = false; }
  void RowsChanged() { Hashes.clear(); OrderChanged(); CalcValid = false; }
  const std::vector<int>& OrderPositions() const;
  const std::vector<int>& ViewPositions() const;
  HashIndex& IndexOn(const std::vector<int>& Cols, bool CaseInsensitive);
  HashIndex& IndexOn(int Col, bool CaseInsensitive) { return IndexOn(std::vector<int>{Col}, CaseInsensitive); }
  // The hash of key values, one per column of an index, in its order.
  static std::size_t KeyHash(const Variant* const* Values, size_t Count, bool CaseInsensitive);
  std::size_t RowHash(const HashIndex& H, int Row) const;
  // Keep the indexes current: call IndexRemoveRow before a row's values change
  // or it goes, IndexAddRow once it holds its new values.
  void IndexRemoveRow(int Row);
  void IndexAddRow(int Row);
};
