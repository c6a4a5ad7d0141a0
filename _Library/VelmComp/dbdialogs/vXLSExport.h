// TvXLSExport: the spreadsheet component. It keeps the interface of a
// component that drives a spreadsheet program, over the workbook model of
// vXLSModel instead: every operation is the same step on the model, in the
// same order, and the model's errors take the program's error paths
// ("MSExcel application error." with the message, and a False result).
//
// No program is attached or driven: IsAppExist is always True; "showing" the
// workbook saves it and opens the file with the desktop's program.
#pragma once

#include "ExportRun.h"
#include "Variants.h"
#include "vXLSModel.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

// The SYLK export has cell formats of the same names: these live in a
// namespace so that one file can include both units.
namespace vxls {
enum TXLSCellFormat { cfNone, cfBold, cfItalic, cfUnderline };
}
using TXLSCellFormat = vxls::TXLSCellFormat;
using TXLSCellFormats = std::set<TXLSCellFormat>;

enum TXLSExportOption {
  xleExportTitles, xleRealFieldNamesAsTitle, xleBoldTitles, xleAddSumRow, xleStringFieldAsText, xleSetCellFormat,
  xleSetCellBorders, xleWrapMemoField, xleSetColumnWidth, xleSetRowHeight, xleFreezeTitles, xleSetAutoFilter,
  xleSetPageSetup, xleOnlyVisibleFields, xleOnlySelectedRows, xleExportPictures, xleAddAsNewSheet,
  xleAddToExistingRows, xleTrimData, xleNumericFieldAsFloat
};
using TXLSExportOptions = std::set<TXLSExportOption>;

// File formats of SaveCloseFile.
constexpr int xlOpenXMLWorkbook = 51;
constexpr int xlOpenXMLWorkbookMacroEnabled = 52;
constexpr int xlWorkbookNormal = -4143;

class TvXLSExport : public TvSheetExportComponent {
public:
  explicit TvXLSExport(TComponent* AOwner);
  ~TvXLSExport() override;

  // ---- export of a source into a sheet ----
  // True when the sheet was written (and saved, with ExportFile). AutoCloseApp
  // closes the workbook afterwards unless it is shown; ExportToSheetName names
  // the target sheet. A record view has no overload yet: its class is not built.
  bool ExportDBTable(TCustomDBGrid* DBGrid, bool AutoCloseApp = false, const String& ExportToSheetName = String());
  bool ExportDBTable(TDataSet* Dataset, bool AutoCloseApp = false, const String& ExportToSheetName = String());
  bool ExportDBTable(TTreeView* TreeView, bool AutoCloseApp = false, const String& ExportToSheetName = String());
  bool ExportDBTable(TvStringGridEd* vStringGridEd, bool AutoCloseApp = false,
                     const String& ExportToSheetName = String());
  // Saves the workbook (to ExportFile, else a new temporary .xlsx) and opens the
  // file with the desktop's program; False cannot close it again.
  void SetVisibility(bool Visible);
  // Prints the sheet in use on the platform's printer: its used range as a
  // table, the cells' texts with their bold, italic and underline, page by page.
  void PrintOut();
  // Fits a column's width to its texts, at most MaxColWidth when that is above 0.
  void ColumnAutoFit(int Col, int MaxColWidth);
  // The same for ColCount columns from Col, in one pass over the cells.
  void ColumnsAutoFit(int Col, int ColCount, int MaxColWidth);
  // The platform's short date format in the sheet's codes, day, month, year.
  String GetShortDateFormat() const;
  String ConvertDateFormat(const String& FieldDateFormat) const;
  String ConvertTimeFormat(const String& FieldTimeFormat) const;

  TXLSExportOptions Options() const { return FOptions; }
  void SetOptions(const TXLSExportOptions& Value) { FOptions = Value; }
  int SetFontSize() const { return FSetFontSize; }
  void SetSetFontSize(int Value) { FSetFontSize = Value; }
  int MaxColWidth() const { return FMaxColWidth; }
  void SetMaxColWidth(int Value) { FMaxColWidth = Value; }
  TNotifyEvent OnBeforeExport;
  TNotifyEvent OnAfterExport;

  // ---- connection and workbook ----
  bool IsAppExist() const { return true; }
  bool AppOpened() const { return FAppOpened; }
  // A new workbook (NewFile, or the file does not exist) or the file's.
  bool OpenFile(bool NewFile, const String& OpenFileName, bool CanReadOnly);
  // Saves (SaveFile) under SaveFileName or the workbook's own name; closes
  // the workbook with CloseApp. A format the model cannot write (-4143) is
  // saved as .xlsx under the name with that extension; SavedFileName tells it.
  bool SaveCloseFile(bool CloseApp, bool SaveFile, const String& SaveFileName, int FileFormat);
  void Disconnect();
  int GetSheetsCount() const;
  void RememberActiveSheet();
  void SelectRememberSheet();
  bool SelectSheet(bool NewSheet, const String& SheetName, int SheetIndex);
  bool DeleteSheet(bool AllUnselected, const String& SheetName);
  bool ActivateRangeSheet(String& RangeName);

  // ---- ranges, cells and the data array ----
  void SetCurrentRange(int Row, int Col, int RowCount, int ColCount);
  void SetStartPos(bool ClearExistingRows, bool AddToExistingRows);
  Variant GetCellValue(int Row, int Col);
  void SetCellValue(int Row, int Col, const Variant& Value, const String& NumberFormat);
  void SetRangeValue(const String& RangeName, const Variant& Value, const String& NumberFormat);
  void SetDataSize(int RowCount, int ColCount);
  Variant& Data(int Row, int Col);  // from 1
  bool CopyCellsToData();
  bool PasteDataToCells(bool SetAutoFilter);
  bool CopyUsedRangeToData();

  // ---- layout and formatting ----
  void FreezePanes(int Row, int Col);
  void SetColumnWidth(int Col, int ColWidth);
  // Thin continuous lines around every cell of the range (the model keeps one
  // border kind: Border, LineColor, LineWidth and LineStyle are not told apart).
  void BorderCells(int Row, int Col, int RowCount, int ColCount, int Border, TColor LineColor, int LineWidth,
                   int LineStyle);
  // Wraps the texts of a column's written cells.
  void WrapColumn(int Col, int FirstRow, int RowCount);
  void FormatCells(int Row, int Col, int RowCount, int ColCount, const String& NumberFormat, const String& FontName,
                   int FontSize, const TXLSCellFormats& Frm);

  int DataRowCount() const { return FDataRowCount; }
  int DataColCount() const { return FDataColCount; }
  TXLSWorkbook* Workbook() const { return FWorkbook.get(); }
  TXLSWorksheet* Worksheet() const { return FWorksheet; }
  // The current range: first row and column, row and column counts.
  int RangeRow() const { return FRange[0]; }
  int RangeCol() const { return FRange[1]; }
  int RangeRowCount() const { return FRange[2]; }
  int RangeColCount() const { return FRange[3]; }
  // The file the last save wrote.
  const String& SavedFileName() const { return FSavedFileName; }

protected:
  bool Run(TSourceType AType, TObject* ASource) override { return ExportTable(AType, ASource, false, String()); }

private:
  // The export goes through ExportDBTable.
  using TvExportComponent::Execute;
  bool Has(TXLSExportOption O) const { return FOptions.count(O) > 0; }
  bool ExportTable(TSourceType AType, TObject* ASource, bool AutoCloseApp, const String& SheetName);
  bool WriteTable(bool AutoCloseApp, const String& SheetName);
  // One sheet row from the data array.
  void WriteDataRow();
  void FillRecordRow();
  void FillStringGridRow(int Row);
  void FillSumRow();
  bool IsTextColumn(int I) const;
  String ColumnNumberFormat(int I) const;
  String PrepareText(const String& S) const;
  // The sheet in use; raises when no workbook is open.
  TXLSWorksheet* Sheet() const;
  // Runs Op; an error shows "MSExcel application error." and gives false.
  bool Guard(const std::function<void()>& Op);
  // The current range, raising when it does not fit the sheet.
  void SetRange(int Row, int Col, int RowCount, int ColCount);
  // The cells from StartRow, StartCol into the data array.
  void CopyToData();
  // "B2" or "B2:D5" to the current range.
  void ParseRange(const String& RangeName, int Range[4]) const;

  bool FAppOpened = false;
  std::unique_ptr<TXLSWorkbook> FWorkbook;
  TXLSWorksheet* FWorksheet = nullptr;
  TXLSWorksheet* FOrigWorksheet = nullptr;
  int FRange[4] = {1, 1, 1, 1};
  int FDataRowCount = 0;
  int FDataColCount = 0;
  std::vector<Variant> FData;
  String FSavedFileName;
  TXLSExportOptions FOptions = {xleExportTitles, xleBoldTitles, xleAddSumRow, xleSetCellFormat, xleSetColumnWidth,
                                xleSetRowHeight, xleOnlyVisibleFields};
  int FSetFontSize = 0;
  int FMaxColWidth = 100;
  // The run: rows written from StartRow, records written, widest row.
  int FRowIdx = 0;
  int FRecExported = 0;
  int FTableCols = 0;
  int FFirstDataRow = 0, FLastDataRow = 0;
};

extern const char* const SExcelError;  // "MSExcel application error."
