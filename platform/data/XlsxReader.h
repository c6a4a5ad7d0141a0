// Reads the cell values of an existing .xlsx/.xlsm workbook (an Office Open
// XML package): sheet names, and each sheet's values as rows. Numbers come as
// doubles, texts as strings, yes/no cells as booleans, cells formatted as
// dates as date-times (the workbook's 1900 or 1904 base taken into account),
// error cells and empty cells as Null. Formulas give their stored results.
// ReadSheetLook gives, for a workbook to be written again, the formulas,
// cell formats, layout, conditional formats and pictures, naming what else
// the sheet holds.
#pragma once

#include "SysExcept.h"
#include "Variants.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

POLY_DECLARE_EXCEPTION(EXlsxError, Exception)

namespace pugi {
class xml_document;
}

// One side's border line: its style by the file's numbering of line styles
// (0 none, 1 thin, 2 medium, 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair,
// 8 medium dashed, 9 dash-dot, 10 medium dash-dot, 11 dash-dot-dot, 12 medium
// dash-dot-dot, 13 slanted dash-dot) and colour.
struct TXlsxBorder {
  int Style = 0;
  qint64 Color = -1;  // 0xRRGGBB; -1 automatic
  bool operator==(const TXlsxBorder&) const = default;
};

// Colours read are 0xRRGGBB, or one of these: the automatic colour (none
// given, "auto", the palette's system text colour), the theme's text colour
// (the spreadsheet program's default font colour, which readers show as a
// fixed black), or one given otherwise (another colour of the theme or palette).
constexpr qint64 XlsxAutoColor = -1;
constexpr qint64 XlsxOtherColor = -2;
constexpr qint64 XlsxThemeTextColor = -3;

// The workbook's default font: the font of its plain cells and of the cells
// whose format names no font of its own, in which column widths are counted.
struct TXlsxFont {
  String Name = QStringLiteral("Calibri");
  double Size = 11;  // points
  qint64 Color = XlsxThemeTextColor;  // 0xRRGGBB, XlsxAutoColor or XlsxThemeTextColor
  bool operator==(const TXlsxFont&) const = default;
};

// What a cell format shows, as far as it is read: number format, font (with
// strike-through, super- and subscript), solid
// fill, the border line of each side, wrapping, shrinking, alignments, indent,
// text rotation and reading order. Other names what the format holds beyond that ("a
// diagonal border", "a patterned fill"...), each once, and the settings a
// writer of the format cannot keep together (an indent with a centred text,
// shrinking with wrapping).
struct TXlsxCellStyle {
  String NumberFormat;  // the format code; empty for General
  bool Bold = false, Italic = false, Underline = false;
  bool Strike = false;  // struck through
  int Script = 0;       // 0 on the line, 1 superscript, 2 subscript
  String FontName;      // empty: the workbook's default font
  double FontSize = 0;  // 0: the default font's size
  qint64 FontColor = XlsxAutoColor;  // 0xRRGGBB; automatic or the theme's text colour: XlsxAutoColor
  qint64 FillColor = -1;  // 0xRRGGBB of a solid fill; -1 none
  std::array<TXlsxBorder, 4> Borders;  // left, right, top, bottom
  bool Wrap = false;
  bool Shrink = false;  // shrunk to fit its cell
  // 0 general, 1 left, 2 center, 3 right, 4 fill, 5 justify, 6 centred across
  // the selection, 7 distributed
  int HAlign = 0;
  int VAlign = 0;  // 0 none, 1 top, 2 center, 3 bottom, 4 justify, 5 distributed
  int Indent = 0;    // levels, 0 to 250
  int Rotation = 0;  // as stored: 0 to 90 degrees up, 91 to 180 down by 90 less, 255 stacked letters
  int ReadingOrder = 0;  // 0 by the text, 1 left to right, 2 right to left
  QStringList Other;
};

// What a workbook or sheet holds beyond what is read, each with the first
// place holding it: "cell B3", "cells A1:B2", "row 4", "column C" or a sheet
// ("sheet \"Data\""); empty for the sheet or workbook as a whole.
using TXlsxOther = std::vector<std::pair<String, String>>;

// A sheet's cells with their formulas and formats, and its layout.
struct TXlsxSheetLook {
  struct TCell {
    int Row, Col;     // from 1
    Variant Value;    // Empty for a cell holding a format only
    String Formula;   // "=..." (Value its stored result); empty for none
    int Style;        // index into CellStyles()
  };
  std::vector<TCell> Cells;
  std::map<int, double> ColumnWidths;  // column from 1 -> width as stored
  // The sheet's defaults as stored (0: not given): the width of columns
  // without one of their own, the base width it derives from when it is not
  // given (characters of the default font), and the height of rows without
  // one of their own, set by hand when CustomRowHeight.
  double DefaultColWidth = 0, BaseColWidth = 0, DefaultRowHeight = 0;
  bool CustomRowHeight = false;
  std::map<int, double> RowHeights;    // row from 1 -> points, rows of their own height
  std::map<int, double> FittedRowHeights;  // row from 1 -> points, the height the file gives a row fitted to its cells
  std::map<int, int> RowStyles;        // row from 1 -> style of a formatted row
  std::map<int, int> ColumnStyles;     // column from 1 -> style of a formatted column
  int FreezeRow = 0, FreezeCol = 0;    // rows and columns frozen
  int FilterRow = 0, FilterCol = 0, FilterRows = 0, FilterCols = 0;  // the auto filter
  int Zoom = 0;                        // window zoom; 0 unset
  int PageScale = 0;                   // print zoom; 0 unset
  bool FitToPage = false;
  int FitWide = 0, FitTall = 0;
  int Orientation = 0;                 // 0 unset, 1 portrait, 2 landscape
  int PaperSize = 0;                   // the file's paper number; 0 unset
  int FirstPageNumber = 0;             // the number of the first printed page; 0 counted on
  // Page margins in inches: left, right, top, bottom, header and footer; -1 unset.
  std::array<double, 6> Margins = {-1, -1, -1, -1, -1, -1};
  String Header, Footer;               // of every page, in the file's codes ("&C&A"); empty for none
  // Data bars, colour scales and icon sets (other rules are named in Other).
  struct TCondFormat {
    int Kind = 0;  // 1 data bar, 2 colour scale, 3 icon set
    int Row = 0, Col = 0, RowCount = 0, ColCount = 0;
    std::vector<std::pair<String, double>> Points;  // each point's type ("num", "min"...) and value
    std::vector<qint64> Colors;                     // 0xRRGGBB
    bool ShowValue = true;
    String IconSet;            // empty: the default icons
    bool Reverse = false;
    qint64 BorderColor = -1;   // a data bar's border (0xRRGGBB), -1 none
  };
  std::vector<TCondFormat> CondFormats;
  // Pictures placed over cells: the cell (from 1), the offset into it and
  // the shown size (EMU, 914400 an inch), and the picture file's bytes.
  struct TPicture {
    int Row = 0, Col = 0;
    qint64 ColOff = 0, RowOff = 0, Cx = 0, Cy = 0;
    QByteArray Data;
  };
  std::vector<TPicture> Pictures;
  String CodeName;                     // the sheet's name for macros; empty when unset
  TXlsxOther Other;                    // what the sheet holds beyond this ("merged cells", "comments"...)
  // What the formats of its cells, rows and columns hold beyond what is read
  // (the styles' Other).
  TXlsxOther FormatsOther;
};

// The number of the built-in number format with that code (the codes this
// reader gives for them), -1 for another code.
int XlsxBuiltInNumberFormatId(const String& Code);

// "_x" and exactly four hexadecimal digits begin at Text[I]; Code receives
// their value. With a "_" after them they are the file's escape of the
// character of that code in a text ("_x0041_" is "A", "_x005F_" is "_").
bool XlsxEscapeCodeAt(QStringView Text, qsizetype I, char16_t& Code);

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

  // A cell holding an error value ("#NUM!", "#DIV/0!"...), which ReadSheet
  // gives as Null: its place (from 0), its reference ("B3") and the value.
  struct TErrorCell {
    int Row = 0, Col = 0;
    String Ref, Error;
  };
  // The sheet's cells from A1 to its last used row and column: Rows[r][c] is
  // the cell in row r+1, column c+1; the error cells in Errors when given.
  // Raises EXlsxError naming the file and sheet on a damaged sheet or one
  // beyond MaxCells cells.
  std::vector<std::vector<Variant>> ReadSheet(int Index, qint64 MaxCells, std::vector<TErrorCell>* Errors = nullptr) const;
  // The sheet's cells with formulas and formats, and its layout; errors as ReadSheet.
  TXlsxSheetLook ReadSheetLook(int Index, qint64 MaxCells) const;
  // The workbook's cell formats, by index.
  const std::vector<TXlsxCellStyle>& CellStyles() const;
  // The workbook's default font.
  const TXlsxFont& DefaultFont() const;
  // The sheet selected when the workbook was saved (from 0).
  int ActiveSheet() const;
  // What the workbook holds beyond its sheets (defined names, hidden sheets,
  // charts, comments, pivot tables, tables, links to other workbooks...),
  // with the name or sheet of the first where the workbook gives one. Charts,
  // comments, pivot tables and tables are named here whether or not the
  // sheet holding them names them with their cells too.
  const TXlsxOther& WorkbookOther() const;
  // The macro project of an .xlsm (its bytes as stored), empty when none, and
  // the workbook's name for macros.
  QByteArray MacroProject() const;
  const String& CodeName() const;

private:
  // Reads sheet Index into Doc (Buf holds its text); gives the raiser of errors naming the sheet.
  std::function<void(const String&)> LoadSheet(int Index, std::string& Buf, pugi::xml_document& Doc) const;
  struct TData;
  std::unique_ptr<TData> D;
  String FFileName;
};
