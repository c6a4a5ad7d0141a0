// Sorting and requerying any ADO dataset while keeping its current record.
#pragma once

#include "ADODB.h"
#include "vtool.h"

#include <vector>

// The SQL-wait cursor while it lives; the previous cursor afterwards.
class TSQLWaitCursor {
public:
  TSQLWaitCursor() : FOld(CursorSQLWait()) {}
  ~TSQLWaitCursor() { SetScreenCursor(FOld); }
  TSQLWaitCursor(const TSQLWaitCursor&) = delete;
  TSQLWaitCursor& operator=(const TSQLWaitCursor&) = delete;

private:
  TCursor FOld;
};

// Sorts the dataset by the comma-separated FieldList (names taken as written;
// a lookup field sorts by its key fields; a name with a blank is bracketed),
// each descending when Descending, and returns to the record that was current.
// OK tells whether the sort was applied: an inactive or editing dataset, a
// missing or unsortable field or a rejected sort text give False and change
// nothing.
void SortADODataSet(TDataSet* DataSet, const String& FieldList, bool Descending, bool& OK);
// The same with the fields in an array and one direction per field; fields
// beyond the direction array sort ascending.
void SortADODataSetEx(TDataSet* DataSet, const std::vector<String>& Fields, const std::vector<bool>& Descending,
                      bool& OK);
// Opens a closed dataset and runs its query again. With KeyField the record with
// the same key value becomes current (else the first record); the result tells
// whether it was found. Without KeyField the record that was current stays
// current (true); when it is gone, the newest row of the table becomes current
// (false).
bool RequeryADODataSet(TDataSet* DataSet, TField* KeyField);
