// Reads the cell values of an existing .xlsx/.xlsm workbook (an Office Open
// XML package): sheet names, and each sheet's values as rows. Numbers come as
// doubles, texts as strings, yes/no cells as booleans, cells formatted as
// dates as date-times (the workbook's 1900 or 1904 base taken into account),
// error cells and empty cells as Null. Formulas give their stored results.
#pragma once

#include "SysExcept.h"
#include "Variants.h"

#include <QStringList>
#include <memory>
#include <vector>

POLY_DECLARE_EXCEPTION(EXlsxError, Exception)

class TXlsxWorkbook {
public:
  // Opens the package and reads its workbook, shared texts and styles.
  // Raises EXlsxError naming the file when it is not a readable workbook.
  explicit TXlsxWorkbook(const String& FileName);
  ~TXlsxWorkbook();
  TXlsxWorkbook(const TXlsxWorkbook&) = delete;
  TXlsxWorkbook& operator=(const TXlsxWorkbook&) = delete;

  const String& FileName() const { return FFileName; }
  QStringList SheetNames() const;
  int SheetCount() const;
  // Index of the sheet of that name (letter case ignored), -1 when none.
  int IndexOfSheet(const String& Name) const;

  // The sheet's cells from A1 to its last used row and column: Rows[r][c] is
  // the cell in row r+1, column c+1. Raises EXlsxError naming the file and
  // sheet on a damaged sheet or one beyond MaxCells cells.
  std::vector<std::vector<Variant>> ReadSheet(int Index, qint64 MaxCells) const;

private:
  struct TData;
  std::unique_ptr<TData> D;
  String FFileName;
};
