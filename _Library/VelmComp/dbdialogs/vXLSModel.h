// The workbook model the spreadsheet component works on in place of a running
// spreadsheet program: workbooks of sheets, sheets of cells with values,
// formulas and formats, column widths, frozen panes and an auto filter.
// A workbook is saved as .xlsx through libxlsxwriter, into a temporary file
// that replaces the target only when every step succeeded.
//
// Value rules of a cell set from a variant: a string beginning with "'" is the
// rest of it as text; one beginning with "=" is a formula (a SUM over a range
// of the sheet is computed and stored with it, so every reader shows it);
// other strings stay text; a date-time without a number format of its own
// shows as a date, or as a time when it has no day part.
#pragma once

#include "Graphics.h"
#include "SysExcept.h"
#include "System.h"
#include "Variants.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

POLY_DECLARE_EXCEPTION(EXLSModelError, Exception)

struct TXLSCell {
  Variant Value;          // null/empty: no value
  String Formula;         // "=..." when the cell holds a formula (Value: its result)
  String NumberFormat;    // empty: General (a date-time gets a date or time format)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  String FontName;
  int FontSize = 0;
  TColor FontColor = clNone;
  TColor FillColor = clNone;
  bool Borders = false;   // thin continuous lines on all four sides
  bool WrapText = false;
};

class TXLSWorksheet {
public:
  explicit TXLSWorksheet(const String& AName) : FName(AName) {}
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }

  // Sets a cell from a value by the value rules above (rows and columns from 1).
  void SetValue(int Row, int Col, const Variant& Value);
  // The cell, created when missing.
  TXLSCell& Cell(int Row, int Col);
  // The cell or nullptr.
  const TXLSCell* FindCell(int Row, int Col) const;
  // The value of a cell (a formula's stored result); empty when there is none.
  Variant Value(int Row, int Col) const;
  // The used range: first row and column, row and column counts (0 when empty).
  void UsedRange(int& Row, int& Col, int& RowCount, int& ColCount) const;
  void Clear() { FCells.clear(); }

  void SetColumnWidth(int Col, double Width) { FColWidths[Col] = Width; }
  double ColumnWidth(int Col) const;  // 0: the default width
  void SetFreezePanes(int Row, int Col) { FFreezeRow = Row, FFreezeCol = Col; }
  int FreezeRow() const { return FFreezeRow; }
  int FreezeCol() const { return FFreezeCol; }
  void SetAutoFilter(int Row, int Col, int RowCount, int ColCount);
  bool HasAutoFilter() const { return FFilterRows > 0; }

  const std::map<std::pair<int, int>, TXLSCell>& Cells() const { return FCells; }
  const std::map<int, double>& ColumnWidths() const { return FColWidths; }
  void AutoFilter(int& Row, int& Col, int& RowCount, int& ColCount) const {
    Row = FFilterRow, Col = FFilterCol, RowCount = FFilterRows, ColCount = FFilterCols;
  }

private:
  // The stored result of a formula: a SUM over a range of this sheet; 0 otherwise.
  double FormulaResult(const String& Formula) const;
  String FName;
  std::map<std::pair<int, int>, TXLSCell> FCells;  // (row, column)
  std::map<int, double> FColWidths;
  int FFreezeRow = 0, FFreezeCol = 0;
  int FFilterRow = 0, FFilterCol = 0, FFilterRows = 0, FFilterCols = 0;
};

class TXLSWorkbook {
public:
  TXLSWorkbook();
  // The file the workbook was saved to or read from; empty for a new one.
  const String& FileName() const { return FFileName; }
  int Count() const { return int(FSheets.size()); }
  // Sheets from 1.
  TXLSWorksheet* Sheet(int Index) const;
  TXLSWorksheet* SheetByName(const String& Name) const;  // letter case ignored
  TXLSWorksheet* ActiveSheet() const { return Sheet(FActive); }
  void SetActiveSheet(TXLSWorksheet* Sheet);
  // Adds a sheet ("SheetN" when Name is empty) and makes it active.
  TXLSWorksheet* Add(const String& Name = String());
  // Deletes sheet Index; the last sheet stays.
  void Delete(int Index);
  // Writes the workbook as .xlsx; raises EXLSModelError naming the file and
  // the step that failed (the file is then left as it was).
  void SaveAs(const String& FileName);

private:
  std::vector<std::unique_ptr<TXLSWorksheet>> FSheets;
  int FActive = 1;
  String FFileName;
};

// The day number the spreadsheet file stores for a date-time: the file counts
// 29 February 1900, which never was, so dates before 1 March 1900 are one less
// than the platform's day numbers (a time alone is kept).
double XLSSerialOfDateTime(TDateTime Value);
// Column letters of a column number from 1 ("A", "Z", "AA"...).
String XLSColumnName(int Col);
