// A new workbook of one sheet written row by row: each row goes to a file of
// its own as it is given, so memory does not grow with the number of rows.
// Rows come in increasing order, the cells of a row in increasing columns; a
// cell's value follows the value rules of vXLSValues. The sheet's layout
// (column widths, panes, filter, conditional formats, page setup, zoom) is set
// on Layout() at any time before Commit.
//
// libxlsxwriter writes the workbook around the sheet's rows (styles, layout);
// Commit then puts the rows into the sheet part of the written package.
// Commit writes the file and puts it in place of FileName; without a Commit
// FileName is left as it was. Errors raise EXLSModelError naming the file.
#pragma once

#include "vXLSModel.h"

#include <QTemporaryFile>

#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;
class TXLSFormatCache;

class TXLSSheetStream {
public:
  TXLSSheetStream(const String& FileName, const String& SheetName);
  ~TXLSSheetStream();
  TXLSSheetStream(const TXLSSheetStream&) = delete;
  TXLSSheetStream& operator=(const TXLSSheetStream&) = delete;

  // The file formats of a cell style: as it is, and for a date-time value
  // without a number format of its own, as a date and as a time of day; with
  // the style's own number format.
  struct TFormats {
    lxw_format* Plain = nullptr;
    lxw_format* Date = nullptr;
    lxw_format* Time = nullptr;
    String NumberFormat;
  };
  // Shared by equal styles; the style's value is not looked at.
  TFormats Formats(const TXLSCell& Style);

  // Starts a row: its height in points (0: the automatic height) and its
  // vertical alignment.
  void BeginRow(int Row, double Height, TXLSVAlign VAlign);
  // A cell of the row begun; an empty value writes a formatted blank cell, or
  // nothing without a format. A SUM formula over the rows above gets their
  // sum as its stored result.
  void AddCell(int Col, const Variant& Value, const TFormats& Formats);
  void EndRow();

  TXLSWorksheet& Layout() { return FLayout; }
  // The longest text the values written into a column show in their formats
  // (XLSShownTextLength).
  int TextLength(int Col) const { return size_t(Col) < FTextLengths.size() ? FTextLengths[size_t(Col)] : 0; }
  void Commit();

private:
  [[noreturn]] void Fail(const String& Step) const;
  void AppendRef(int Col);
  // UTF-8 with the XML escapes and control characters as the file's escapes;
  // a cell's text (Stored) with each "_" XLSEscapesUnderscore names escaped.
  void AppendText(QStringView Text, bool Stored);
  // A number of the markup; NaN and infinities as XLSNumberError.
  void AppendNumber(double Value);
  // The rest of a number cell begun: its value, or the error value for NaN
  // and infinities (with the cell's type), and its end.
  void AppendValue(double Value);
  void Flush();
  // The sheet part as libxlsxwriter wrote it, with the rows and their range put in.
  void PutRowsIntoPackage();

  String FFileName;
  String FTempName;
  lxw_workbook* FWorkbook = nullptr;
  lxw_worksheet* FSheet = nullptr;
  std::unique_ptr<TXLSFormatCache> FFormats;
  TXLSWorksheet FLayout;
  QTemporaryFile FRows;    // the XML of the rows handed over
  std::string FBuffer;     // XML of the rows not yet in FRows
  std::string FRowNumber;  // the row begun, as text
  int FRow = 0;
  int FFirstRow = 0, FLastRow = 0, FFirstCol = 0, FLastCol = 0;
  // Sums of the numbers and date-times per column, for the stored results of SUM formulas.
  std::vector<double> FColumnSums;
  std::vector<int> FColumnFirstRow;
  std::vector<int> FTextLengths;
  bool FCommitted = false;
};
