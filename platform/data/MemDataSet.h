// TMemDataSet: a dataset whose rows live only in memory.
#pragma once

#include "DB.h"

// A dataset whose rows live only in memory: define FieldDefs (or persistent
// fields) in code, then Open or CreateDataSet; rows come from Append/Post and
// are dropped by Close.
class TMemDataSet : public TDataSet {
public:
  explicit TMemDataSet(TComponent* AOwner);
  // Opens an empty dataset with the defined fields.
  void CreateDataSet();
  // Removes every row.
  void EmptyDataSet();
  using TDataSet::Sort;
  using TDataSet::SetSort;

protected:
  void InternalInitFieldDefs() override;
};
