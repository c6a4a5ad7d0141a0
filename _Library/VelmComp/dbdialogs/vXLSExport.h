// TvXLSExport: the spreadsheet component. It keeps the interface of a
// component that drives a spreadsheet program, over the workbook model of
// vXLSModel instead: every operation is the same step on the model, in the
// same order, and the model's errors take the program's error paths
// ("MSExcel application error." with the message, and a False result).
//
// No program is attached or driven: IsAppExist is always True; "showing" the
// workbook saves it and opens the file with the desktop's program.
//
// An export into a new workbook that is saved right away goes to the file row
// by row (TXLSSheetStream) instead of through the model, when nothing needs
// the model's cells during the run: no events around the writing, no
// pictures, no printing, no wrapped texts whose rows are fitted. The workbook
// is read back into the model when it is used again afterwards.
#pragma once

#include "ExportRun.h"
#include "Variants.h"
#include "vXLSSheetStream.h"

#include "Graphics.h"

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

// Colours carried into the sheet.
enum TXLSExportColor { xleUseColumnsColor, xleUseCellsColor, xleUseCellValueColor, xleSetBkColor, xleSetFontColor,
                       xleHideText };
using TXLSExportColors = std::set<TXLSExportColor>;

namespace vxls {
enum TXLSVerticalAlignment { vaNone, vaTop, vaCenter, vaBottom };
}
using TXLSVerticalAlignment = vxls::TXLSVerticalAlignment;

// Kinds of fields the export treats apart.
constexpr int xftPicture = 1;
constexpr int xftColor = 2;
constexpr int xftDataBar = 3;
constexpr int xftColorScale = 4;
constexpr int xftIconSet = 5;

using TXLSGetFieldTypeEvent = std::function<void(TObject* Sender, TField* Field, int& FieldType)>;
using TXLSPreparePictureEvent = std::function<void(TObject* Sender, int Row, int Column, TField* Field, TPicture* Picture)>;
using TXLSPrepareDatabarEvent = std::function<void(TObject* Sender, TField* Field, TDatabarSetting& Setting)>;
using TXLSPrepareColorScaleEvent = std::function<void(TObject* Sender, TField* Field, TColorScaleSetting& Setting)>;
using TXLSPrepareIconSetEvent = std::function<void(TObject* Sender, TField* Field, TIconSetSetting& Setting)>;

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
  // the target sheet. A record view gives its current record.
  bool ExportDBTable(TCustomDBGrid* DBGrid, bool AutoCloseApp = false, const String& ExportToSheetName = String());
  bool ExportDBTable(TDataSet* Dataset, bool AutoCloseApp = false, const String& ExportToSheetName = String());
  bool ExportDBTable(TvDBRecView* vDBRecView, bool AutoCloseApp = false, const String& ExportToSheetName = String());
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
  // The platform's short date format in the sheet's codes, day, month, year;
  // with the short time after it, the format of a date-time field without one
  // of its own.
  String GetShortDateFormat() const;
  String GetShortDateTimeFormat() const;
  String ConvertDateFormat(const String& FieldDateFormat) const;
  String ConvertTimeFormat(const String& FieldTimeFormat) const;

  // Places the picture of a picture cell (Row, Col on the sheet) and gives the
  // cell's text: empty, or why no picture was placed.
  virtual String PictureExport(TField* Field, int Row, int Col);

  TXLSExportOptions Options() const { return FOptions; }
  void SetOptions(const TXLSExportOptions& Value) { FOptions = Value; }
  int SetFontSize() const { return FSetFontSize; }
  void SetSetFontSize(int Value) { FSetFontSize = Value; }
  int MaxColWidth() const { return FMaxColWidth; }
  void SetMaxColWidth(int Value) { FMaxColWidth = Value; }
  int MaxRowHeight() const { return FMaxRowHeight; }
  void SetMaxRowHeight(int Value) { FMaxRowHeight = Value; }
  int PageZoom() const { return FPageZoom; }
  void SetPageZoom(int Value) { FPageZoom = Value; }
  // The window zoom of the export; SetWindowZoom (below) sets it.
  int WindowZoom() const { return FWindowZoom; }
  TXLSVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TXLSVerticalAlignment Value) { FVerticalAlignment = Value; }
  TXLSExportColors OptionColors() const { return FOptionColors; }
  void SetOptionColors(const TXLSExportColors& Value) { FOptionColors = Value; }
  int PictureMaxWidth() const { return FPictureMaxWidth; }
  void SetPictureMaxWidth(int Value) { FPictureMaxWidth = Value; }
  int PictureMaxHeight() const { return FPictureMaxHeight; }
  void SetPictureMaxHeight(int Value) { FPictureMaxHeight = Value; }
  int PictureCellMargin() const { return FPictureCellMargin; }
  void SetPictureCellMargin(int Value) { FPictureCellMargin = Value; }
  // Kept for the interface: picture shadows cannot be written.
  bool PictureUseShadow() const { return FPictureUseShadow; }
  void SetPictureUseShadow(bool Value) { FPictureUseShadow = Value; }
  // The picture a picture cell gets (owned).
  TPicture* Pic() const { return FPic.get(); }
  // The colours the cell or column in hand gets.
  TColor BkColor() const { return FBkColor; }
  TFont* Font() const { return FFont.get(); }
  // Screen pixels per unit of column width and of row height of the program
  // the component was made for; pictures are sized in the file's own units.
  double ColWidthPixelRatio() const { return FColWidthPixelRatio; }
  double RowHeightPixelRatio() const { return FRowHeightPixelRatio; }
  // Pictures placed by the last run.
  int PicExported() const { return FPicExported; }
  TNotifyEvent OnBeforeExport;
  TNotifyEvent OnAfterExport;
  TXLSGetFieldTypeEvent GetFieldType;
  TXLSPreparePictureEvent OnPreparePictureEvent;
  TXLSPrepareDatabarEvent OnPrepareDatabarEvent;
  TXLSPrepareColorScaleEvent OnPrepareColorScaleEvent;
  TXLSPrepareIconSetEvent OnPrepareIconSetEvent;

  // ---- connection and workbook ----
  bool IsAppExist() const { return true; }
  bool AppOpened() const { return FAppOpened; }
  // A new workbook (NewFile, or the file does not exist) or the file's: an
  // .xlsx or .xlsm is read with its values, formulas, formats and layout (an
  // .xls with its values); saving over it is then refused when it holds more
  // than the model keeps (charts, comments, merged cells...).
  bool OpenFile(bool NewFile, const String& OpenFileName, bool CanReadOnly);
  // Saves (SaveFile) under SaveFileName or the workbook's own name; closes
  // the workbook with CloseApp. A format the model cannot write (-4143, or
  // .xlsm for a workbook without macros) is saved as .xlsx under the name with
  // that extension; SavedFileName tells it.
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
  void SetRowHeight(int Row, int RowHeight);
  // Fits a row's height to its texts, at most MaxRowHeight when that is above 0.
  void RowAutoFit(int Row, int MaxRowHeight);
  // Fits the used range's columns and rows, each at most its maximum when above 0.
  void UsedRangeAutoFit(int MaxColWidth, int MaxRowHeight, bool SetColumnWidth, bool SetRowHeight);
  void DatabarCells(int Row, int Col, int RowCount, int ColCount, const TDatabarSetting& DatabarSetting);
  void ColorScaleCells(int Row, int Col, int RowCount, int ColCount, const TColorScaleSetting& ColorScaleSetting);
  // Custom thresholds are not written to the file.
  void IconSetCells(int Row, int Col, int RowCount, int ColCount, const TIconSetSetting& IconSetSetting);
  // The print zoom, else a fit to FitToPagesWide x FitToPagesTall pages;
  // Orientation 1 portrait, 2 landscape, 0 unchanged.
  void SetPageZoom(int Zoom, int FitToPagesTall, int FitToPagesWide, Byte Orientation);
  // Sets WindowZoom; with a workbook open and a Zoom other than 0 the sheet in
  // use is shown at that zoom.
  void SetWindowZoom(int Zoom);

  int DataRowCount() const { return FDataRowCount; }
  int DataColCount() const { return FDataColCount; }
  TXLSWorkbook* Workbook() const;
  TXLSWorksheet* Worksheet() const;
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
  // The table can go to the file row by row (see above).
  bool CanStream() const;
  // The table into the model's sheet, formatted after its rows.
  bool WriteModelTable(bool AutoCloseApp, const String& SheetName);
  // The table row by row into a new workbook file, each cell formatted as it is written.
  bool StreamTable(bool AutoCloseApp, const String& SheetName);
  // The title row, the records and the sum row; false when the user stopped.
  bool WriteRows();
  // The sheet settings after the rows: widths, conditional formats, page, panes, filter.
  void WriteSheetSettings(int Cols);
  // The rows written that lie on the sheet.
  int RowsOnSheet() const;
  // Opens the saved file, or closes the workbook, as the run asks.
  void ShowOrClose(bool AutoCloseApp);
  enum class TRowKind { Title, Data, Sum };
  // One sheet row from the data array.
  void WriteDataRow(TRowKind Kind = TRowKind::Data);
  // Texts longer than a cell holds are cut, after one question per run; false when the user stopped.
  bool CutLongTexts(int Row);
  // The cell styles of a streamed table: per column for the title, data and sum rows.
  void PrepareStreamStyles();
  // The data array as one streamed row.
  void StreamRow(int Row, TRowKind Kind);
  void FillRecordRow();
  void FillStringGridRow(int Row);
  void FillSumRow();
  bool IsTextColumn(int I) const;
  bool HasColor(TXLSExportColor O) const { return FOptionColors.count(O) > 0; }
  // The field is of the kind (xftPicture...): the source says so, then GetFieldType.
  bool IsFieldKind(TField* Field, int Kind);
  // BkColor clWindow, no font style, font colour clWindowText.
  void ResetColors();
  // The current colours onto a range; ValueColor: BkColor came from a value.
  void ApplyColors(int Row, int Col, int RowCount, int ColCount, bool ValueColor);
  // Column colours over the expected data rows.
  void ApplyColumnColors();
  // Colours of the cells of the row about to be written.
  void ApplyCellColors(int GridRow);
  // Widths, wrapping and conditional formats per column, then heights and alignment per row.
  void ApplyColumnSettings(int Cols);
  // Rows the source is expected to give.
  int ExpectedRowCount() const;
  void ApplyRowSettings();
  // Puts a conditional format on a range (an error is shown, as the operations' are).
  void AddCondFormat(int Row, int Col, int RowCount, int ColCount, TXLSCondFormat Format);
  // Writes a cell of a refused row alone; false when the user stops.
  bool WriteCellAlone(int Row, int C, TRowKind Kind);
  // The formats of a streamed cell of column I (from 0) in a row of the kind.
  TXLSSheetStream::TFormats CellFormats(TRowKind Kind, int I);
  // The current colours onto one cell style.
  void PaintStyle(TXLSCell& Style, bool ValueColor) const;
  // The current colours onto a column's data cells, or onto a cell of the row about to be written.
  void ColorColumn(int I);
  void ColorCell(int Row, int I, bool ValueColor);
  String ColumnNumberFormat(int I) const;
  String PrepareText(const String& S) const;
  // The sheet in use (during a streamed run the stream's layout sheet);
  // raises when no workbook is open.
  TXLSWorksheet* Sheet() const;
  // Reads the workbook written row by row back into the model.
  void ReloadStreamed() const;
  // The name a workbook is saved under for a file name and a file format (0: from the extension).
  static String SaveName(const String& Name, int FileFormat, bool Macros);
  // ExportFile, else a new temporary .xlsx to be shown.
  String ShowFileName() const;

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
  // The file a table was streamed into, read back on the next use of the workbook.
  String FStreamedFile;
  // The stream of the run in hand, with its cell styles per column and those of the row being written.
  TXLSSheetStream* FStream = nullptr;
  std::vector<TXLSSheetStream::TFormats> FTitleFormats, FDataFormats, FSumFormats;
  std::vector<TXLSCell> FDataStyles, FRowStyles;
  std::vector<bool> FRowStyled;
  double FStreamRowHeight = 0;
  TXLSVAlign FStreamVAlign = TXLSVAlign::None;
  // Long texts are cut without asking again in this run.
  bool FCutAgreed = false;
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
  int FMaxRowHeight = 30;
  int FPageZoom = 0;
  int FWindowZoom = 0;
  TXLSVerticalAlignment FVerticalAlignment = vxls::vaNone;
  TXLSExportColors FOptionColors;
  int FPictureMaxWidth = 200, FPictureMaxHeight = 200, FPictureCellMargin = 5;
  bool FPictureUseShadow = false;
  std::unique_ptr<TPicture> FPic;
  std::unique_ptr<TFont> FFont;
  TColor FBkColor = clWindow;
  double FColWidthPixelRatio = 9.15;
  double FRowHeightPixelRatio = 1.65;
  int FPicExported = 0;
  // The run's colour-value columns (field names) and each column's picture flag.
  TStringList FAsColor;
  std::vector<bool> FPictureCols;
  // How a dataset column's value goes into its cell, decided once per run:
  // as text, as a date-time, as a floating-point number, or as the field's own value.
  enum class TColumnKind { Text, DateTime, Float, Native };
  std::vector<TColumnKind> FColumnKinds;
  // The run: rows written from StartRow, records written, widest row.
  int FRowIdx = 0;
  int FRecExported = 0;
  int FTableCols = 0;
  int FFirstDataRow = 0, FLastDataRow = 0;
};

extern const char* const SExcelError;  // "MSExcel application error."
