// TSLKExport: the rows of a data grid, a dataset, a tree view or a typed string
// grid as a SYLK spreadsheet file: cell records with values, a number format
// per column, column widths, fonts, a bold title row and an optional sum row.
//
// SYLK is an 8-bit format that readers recognise by its leading "ID;": the file
// is written in the legacy code page (LegacyCodePage) without a byte-order
// mark. A value holding characters the code page lacks stops the export with an
// error naming its row and column and those characters; the file is then not
// written. ";" is doubled wherever it stands
// inside a field (values, number formats, font names), and line breaks in
// every text become the format's ESC sequence.
#pragma once

#include "ExportRun.h"

enum slkCellFormat { cfBold, cfItalic, cfUnderline };

using TOnExport = std::function<void(TObject* Sender, int MaxX, int MaxY)>;

class TSLKExport : public TvSheetExportComponent {
public:
  explicit TSLKExport(TComponent* AOwner);


  // Appends Text as one line of the file (an empty Text adds nothing).
  void ExportLine(const String& Text);
  // Custom cells for the events, at an absolute sheet position.
  void ExportText(const String& Text, int X, int Y);
  void ExportNum(Extended Num, int X, int Y);
  void SetCellFormat(slkCellFormat CellFormat, int X, int Y);

  String SLKIdHeaderLine() const { return FSLKIdHeaderLine; }
  void SetSLKIdHeaderLine(const String& Value) { FSLKIdHeaderLine = Value; }
  // SetFontName "nil" writes no font records and no bold rows.
  bool SetColWidth() const { return FSetColWidth; }
  void SetSetColWidth(bool Value) { FSetColWidth = Value; }
  bool MakeSumRow() const { return FMakeSumRow; }
  void SetMakeSumRow(bool Value) { FMakeSumRow = Value; }

  TOnExport OnBeforeExport;
  TOnExport OnAfterExport;

private:
  bool Run(TSourceType AType, TObject* ASource) override;
  bool WithFonts() const { return FSetFontName != QLatin1String("nil"); }
  // A value ready for a "K" field.
  String PrepareValue(const String& Text, bool Numeric, bool Quoted) const;
  // A number ready for a "K" field, in the file's notation ("." as the decimal
  // point), with the shortest digits that read back as the same double. NaN and the infinities, which spreadsheets would take for 0 or for
  // a number, are quoted texts ("NAN", "-INF").
  String NumberValue(Extended Value) const;
  // Raises the export error when Text holds a character the code page lacks.
  void CheckCodePage(const String& Text, int Col, int Row) const;
  // A record field's text with ";" doubled.
  static String FieldPart(const String& Text);
  String ColumnFormat(int I) const;
  void WriteFormats();
  void WriteColumnWidths();
  void WriteTitles();
  void WriteRecord();
  void WriteTreeNode(TTreeNode* Node, int Level);
  void WriteStringGridRow(int Row);
  void WriteSumRow();
  void Position(int ACol, int ARow);
  void CustomHeader();

  String FSLKIdHeaderLine;
  bool FSetColWidth = true;
  bool FMakeSumRow = false;
  // How a dataset column is written, decided once per run.
  struct TColumnKind {
    bool DateTime = false;      // a date-time format record
    bool NumericField = false;  // its column's number format record
    bool Numeric = false;       // the value as a number
    bool DayCounted = false;    // a date before 1900 is written as text
    bool Quoted = false;        // a text value is quoted
  };
  std::vector<TColumnKind> FKinds;
  // The cursor and the last column of the last dataset row.
  int X = 1;
  int Y = 1;
  int MaxX = 1;
};
