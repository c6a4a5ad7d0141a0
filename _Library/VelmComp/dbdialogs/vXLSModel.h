// The workbook model the spreadsheet component works on in place of a running
// spreadsheet program: workbooks of sheets, sheets of cells with values,
// formulas and formats, column widths and formats, frozen panes and an auto filter.
// A workbook is saved as .xlsx through libxlsxwriter, into a temporary file
// that replaces the target only when every step succeeded. Numbers are stored
// as the shortest text that reads back to the same double, date-times as the
// file's continuous day serials (DateTimeToSheetSerial). A cell set from a
// variant follows the value rules of vXLSValues; a date-time without a number
// format of its own shows as a date, or as a time when it has no day part.
#pragma once

#include "Graphics.h"
#include "vXLSValues.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

// The row height and column width a sheet shows without a height or width
// of its own (and without defaults of its own), in points and characters.
constexpr double XLSDefaultRowHeight = 15.0;
constexpr double XLSDefaultColumnWidth = 8.43;

enum class TXLSVAlign { None, Top, Center, Bottom, Justify, Distributed };
// Horizontal alignment; None: the general one (texts left, numbers right).
enum class TXLSHAlign { None, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };

// The line styles of cell borders, in the file's numbering.
enum TXLSBorderStyle {
  xbsNone, xbsThin, xbsMedium, xbsDashed, xbsDotted, xbsThick, xbsDouble, xbsHair, xbsMediumDashed,
  xbsDashDot, xbsMediumDashDot, xbsDashDotDot, xbsMediumDashDotDot, xbsSlantDashDot
};
// The border line of one side of a cell; clNone: the automatic colour.
struct TXLSBorder {
  int Style = xbsNone;  // TXLSBorderStyle
  TColor Color = clNone;
  auto operator<=>(const TXLSBorder&) const = default;
};

// Conditional formats: a data bar, a colour scale, an icon set. clNone leaves
// the spreadsheet's own colour; values 0 and 0 leave its own bounds.
struct TDatabarSetting {
  double MinValue = 0, MaxValue = 0;
  TColor FillColor = clNone, BorderColor = clNone;
  bool ShowValue = true;
};
struct TColorScaleSetting {
  bool UseMidValue = false;
  double MinValue = 0, MidValue = 0, MaxValue = 0;
  TColor MinColor = clNone, MidColor = clNone, MaxColor = clNone;
};
// IconSetType: the spreadsheet's icon set number (1 three arrows ... 17 five
// quarters), 0 its default. Thresholds are kept but not written to the file.
struct TIconSetSetting {
  int IconSetType = 0;
  bool UseThresholds = false;
  double ThresholdValues[4] = {0, 0, 0, 0};
  bool ShowIconOnly = false;
};

struct TXLSCondFormat {
  enum TKind { DataBar, ColorScale, IconSet } Kind = DataBar;
  int Row = 1, Col = 1, RowCount = 1, ColCount = 1;
  TDatabarSetting Bar;
  TColorScaleSetting Scale;
  TIconSetSetting Icons;
};

// A picture placed over a cell: its top left corner Left and Top points from
// the cell's corner; the picture is kept as PNG data.
struct TXLSPicture {
  int Row = 1, Col = 1;
  double Left = 0, Top = 0;
  QByteArray Png;
  int Width = 0, Height = 0;  // pixels
};

// Page settings of a sheet: a print zoom (10 to 400 percent) or a fit to pages,
// and what a workbook read holds of its own.
struct TXLSPageSetup {
  int Zoom = 0;  // 0: unchanged
  bool FitToPages = false;
  int FitTall = 0, FitWide = 0;
  int Orientation = 0;  // 0: unchanged, 1 portrait, 2 landscape
  int PaperSize = 0;    // the file's paper number (9 is A4); 0: the printer's default
  int FirstPageNumber = 0;  // 0: counted on from the pages before
  // Margins in inches: left, right, top, bottom, header and footer; -1 the default.
  std::array<double, 6> Margins = {-1, -1, -1, -1, -1, -1};
  String Header, Footer;  // of every page, in the file's codes ("&C&A"); empty for none
};

// A workbook's default font: the font of its plain cells, and of the cells
// whose format leaves the name, size or colour of their font to it; column
// widths are counted in its digits. Color: a colour, clNone for the automatic
// colour, clWindowText for the theme's text colour (the spreadsheet program's
// own default, which other programs show as a fixed black).
struct TXLSFont {
  String Name = QStringLiteral("Calibri");
  double Size = 11;  // points
  TColor Color = clWindowText;
  bool operator==(const TXLSFont&) const = default;
  // Whether the colour is one of its own, neither the automatic one nor the theme's.
  bool OwnColor() const { return Color != clNone && Color != clWindowText; }
};

// What a sheet gives columns and rows without a width or height of their
// own, as the file stores it (0: the spreadsheet's default): the column
// width (characters with the column's padding, as the file counts a column's
// width), or the base width it derives from (characters of the default font's
// digits alone), and the row height in points, set by hand when RowHeightSet.
struct TXLSSheetDefaults {
  double ColumnWidth = 0;
  double BaseColumnWidth = 0;
  double RowHeight = 0;
  bool RowHeightSet = false;
};

struct TXLSCell {
  Variant Value;          // null/empty: no value
  String Formula;         // "=..." when the cell holds a formula (Value: its result)
  String NumberFormat;    // empty: General (a date-time gets a date or time format)
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;    // struck through
  int Script = 0;         // 0 on the line, 1 superscript, 2 subscript
  String FontName;        // empty: the workbook's default font
  double FontSize = 0;    // points; 0: the default font's size
  // clNone: the default font's colour (the automatic one, the theme's text
  // colour or one of its own); clWindowText: the automatic colour (the
  // system's text colour), where the default font has another
  TColor FontColor = clNone;
  TColor FillColor = clNone;
  std::array<TXLSBorder, 4> Borders;  // left, right, top, bottom
  bool WrapText = false;
  bool ShrinkToFit = false;
  TXLSHAlign HAlign = TXLSHAlign::None;
  TXLSVAlign VAlign = TXLSVAlign::None;
  int Indent = 0;         // levels
  int Rotation = 0;       // degrees, -90 to 90 (up from the left), or 270 for letters stacked downwards
  int ReadingOrder = 0;   // 0 by the text, 1 left to right, 2 right to left
  // The same line on all four sides.
  void SetBorders(int Style) { Borders.fill(TXLSBorder{Style, clNone}); }
  bool HasBorders() const {
    return std::any_of(Borders.begin(), Borders.end(), [](const TXLSBorder& B) { return B.Style != xbsNone; });
  }
  // Whether the cell shows the plain style: no format of its own beyond its
  // number format (which is not looked at), nor its value.
  bool PlainStyle() const {
    return !Bold && !Italic && !Underline && !Strike && Script == 0 && FontName.isEmpty() && FontSize == 0 &&
           FontColor == clNone && FillColor == clNone && !HasBorders() && !WrapText && !ShrinkToFit &&
           HAlign == TXLSHAlign::None && VAlign == TXLSVAlign::None && Indent == 0 && Rotation == 0 &&
           ReadingOrder == 0;
  }
};

// A row's own height in points (0: automatic) and alignment; a Fitted height
// is the one a workbook read gives a row fitted to its cells, which stays
// fitted to them.
struct TXLSRowInfo {
  double Height = 0;
  TXLSVAlign VAlign = TXLSVAlign::None;
  bool Fitted = false;
};

class TXLSWorksheet {
public:
  explicit TXLSWorksheet(const String& AName) : FName(AName) {}
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }

  // Sets a cell from a value by the value rules (rows and columns from 1);
  // raises EXLSModelError as XLSCheckCellValue does.
  void SetValue(int Row, int Col, const Variant& Value);
  // The cell, created when missing.
  TXLSCell& Cell(int Row, int Col);
  // The cell or nullptr.
  const TXLSCell* FindCell(int Row, int Col) const;
  // The value of a cell (a formula's stored result); empty when there is none.
  Variant Value(int Row, int Col) const;
  // The used range: first row and column, row and column counts (0 when empty).
  void UsedRange(int& Row, int& Col, int& RowCount, int& ColCount) const;
  // Clears the cells' values and formats, conditional formats included, and
  // the heights fitted to them.
  void Clear();

  void SetColumnWidth(int Col, double Width) { FColWidths[Col] = Width; }
  // The column goes back to the default width.
  void ResetColumnWidth(int Col) { FColWidths.erase(Col); }
  double ColumnWidth(int Col) const;  // 0: the default width
  TXLSSheetDefaults& Defaults() { return FDefaults; }
  const TXLSSheetDefaults& Defaults() const { return FDefaults; }
  // The width of a column without one of its own, in characters.
  double DefaultColumnWidth() const;
  // The format of a whole column (its cells without a format of their own
  // show it; the value of Format is not looked at).
  void SetColumnFormat(int Col, const TXLSCell& Format) { FColFormats[Col] = Format; }
  const std::map<int, TXLSCell>& ColumnFormats() const { return FColFormats; }
  void SetFreezePanes(int Row, int Col) { FFreezeRow = Row, FFreezeCol = Col; }
  int FreezeRow() const { return FFreezeRow; }
  int FreezeCol() const { return FFreezeCol; }
  void SetAutoFilter(int Row, int Col, int RowCount, int ColCount);
  bool HasAutoFilter() const { return FFilterRows > 0; }

  // Row heights in points (0: the sheet's automatic height) and alignments.
  void SetRowHeight(int Row, double Height, bool Fitted = false);
  double RowHeight(int Row) const;  // the sheet's default without a height of its own
  // The height a row's texts need (their lines, wrapped texts by their column's width, and font sizes).
  double FitRowHeight(int Row) const;
  void SetRowVAlign(int Row, TXLSVAlign Value);
  TXLSVAlign RowVAlign(int Row) const;
  const std::map<int, TXLSRowInfo>& Rows() const { return FRows; }
  void AddCondFormat(const TXLSCondFormat& Format) { FCondFormats.push_back(Format); }
  const std::vector<TXLSCondFormat>& CondFormats() const { return FCondFormats; }
  void AddPicture(const TXLSPicture& Picture) { FPictures.push_back(Picture); }
  std::vector<TXLSPicture>& Pictures() { return FPictures; }
  const std::vector<TXLSPicture>& Pictures() const { return FPictures; }
  TXLSPageSetup& PageSetup() { return FPageSetup; }
  const TXLSPageSetup& PageSetup() const { return FPageSetup; }
  int WindowZoom() const { return FWindowZoom; }
  // 10 to 400 percent; raises EXLSModelError for another value.
  void SetWindowZoom(int Value);
  // The sheet's name for macros (kept from a workbook read); empty: the default.
  const String& CodeName() const { return FCodeName; }
  void SetCodeName(const String& Value) { FCodeName = Value; }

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
  TXLSSheetDefaults FDefaults;
  std::map<int, TXLSCell> FColFormats;
  std::map<int, TXLSRowInfo> FRows;
  std::vector<TXLSCondFormat> FCondFormats;
  std::vector<TXLSPicture> FPictures;
  TXLSPageSetup FPageSetup;
  int FWindowZoom = 0;
  String FCodeName;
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
  // the step that failed (the file is then left as it was). Saving over the
  // file the workbook was read from is refused when that file holds what the
  // model did not read (Losses).
  void SaveAs(const String& FileName);

  // Reads an existing workbook. An .xlsx or .xlsm gives its sheets with their
  // values, formulas, cell formats, column widths and formats, row heights and alignments,
  // the default font, column width and row height, frozen panes, auto
  // filters, zooms and page settings; an .xls its sheets' values. Raises
  // EXLSModelError naming the file when it cannot be read. What the file
  // holds beyond that is named in Losses. A workbook read from an
  // .xls is never saved over an existing file other than its own.
  static std::unique_ptr<TXLSWorkbook> Open(const String& FileName);
  // What saving over the file read would lose, each kind with the first
  // place holding it ("merged cells (cells A1:B1 of sheet "Data")", "sheet
  // view settings (sheet "Data")", "named ranges ("Total")", a cell format:
  // "cell formats (a diagonal border in cell B3 of sheet "Data")"...); empty
  // for a new workbook.
  const QStringList& Losses() const { return FLosses; }
  // The macro project read from an .xlsm; it is written again when the
  // workbook is saved under an .xlsm name (dropped under any other).
  bool HasMacros() const { return !FMacroProject.isEmpty(); }
  // The default font (a new workbook's is the spreadsheet program's own).
  TXLSFont& DefaultFont() { return FDefaultFont; }
  const TXLSFont& DefaultFont() const { return FDefaultFont; }

private:
  std::vector<std::unique_ptr<TXLSWorksheet>> FSheets;
  int FActive = 1;
  static std::unique_ptr<TXLSWorkbook> OpenBinary(const String& FileName);
  String FFileName;
  QStringList FLosses;
  bool FFromBinary = false;
  QByteArray FMacroProject;
  String FCodeName;
  TXLSFont FDefaultFont;
};

// The file's sizes of a picture's pixels (96 to the inch): a row height in
// points, and a column width in the file's character units.
double XLSRowHeightOfPixels(int Pixels);
double XLSColumnWidthOfPixels(int Pixels);
