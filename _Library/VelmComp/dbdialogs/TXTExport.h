// TTXTExport: the rows of a data grid, a dataset, a tree view or a typed string
// grid as text lines, delimited (fields joined by a separator, values optionally
// quoted) or in fixed-width columns; the lines stay in ExportResult and, with a
// file name, are written to that file, which is then opened or printed.
//
// With an apostrophe set, delimited lines can be read back by a CSV reader: an
// apostrophe inside a quoted value is doubled, and a value holding the
// separator, the apostrophe or a line break is quoted whatever its type, as is
// one beginning or ending with a digit where the separator is the user's
// decimal separator (a reader of that locale reads "1,2" as one number). A line
// break outside quotes becomes MemoEOLString, so a record never spans two lines;
// with ExportMemoFields every line break does (CR LF, a lone CR, a lone LF).
// The file is written in the legacy code page, or as UTF-8 with its mark when a
// value needs a character the code page lacks.
#pragma once

#include "Encoding.h"
#include "ExportRun.h"

class TTXTExport : public TvExportComponent {
public:
  explicit TTXTExport(TComponent* AOwner);

  // Appends one line to ExportResult.
  void ExportLine(const String& Text);

  String TextApostrophe() const { return FTextApostrophe; }
  void SetTextApostrophe(const String& Value) { FTextApostrophe = Value; }
  String FieldSeparator() const { return FFieldSeparator; }
  void SetFieldSeparator(const String& Value) { FFieldSeparator = Value; }
  // #0: delimited lines; any other character: fixed-width columns filled with it.
  QChar FillChar() const { return FFillChar; }
  void SetFillChar(QChar Value) { FFillChar = Value; }
  bool ExportMemoFields() const { return FExportMemoFields; }
  void SetExportMemoFields(bool Value) { FExportMemoFields = Value; }
  bool AppendToFile() const { return FAppendToFile; }
  void SetAppendToFile(bool Value) { FAppendToFile = Value; }
  bool ExportAllAsText() const { return FExportAllAsText; }
  void SetExportAllAsText(bool Value) { FExportAllAsText = Value; }
  String MemoEOLString() const { return FMemoEOLString; }
  void SetMemoEOLString(const String& Value) { FMemoEOLString = Value; }

  TNotifyEvent OnBeforeExport;
  TNotifyEvent OnAfterExport;

private:
  bool Run(TSourceType AType, TObject* ASource) override;
  bool FixedWidth() const { return !FFillChar.isNull(); }
  // Trimming and the memo line breaks.
  String PrepareValue(const String& Value) const;
  // Appends a value prepared (PrepareValue), quoted when its type is or a reader
  // would split it; line breaks outside quotes become MemoEOLString.
  void AppendValue(String& Line, const String& Value, bool TypeQuoted) const;
  // Whether a value holds a line break, the field separator, the text apostrophe.
  struct TValueMarks {
    bool Breaks = false, Separator = false, Apostrophe = false;
  };
  TValueMarks ScanValue(QStringView V) const;
  // Appends a value prepared, quoted and, with Fit, fitted to the width.
  void AppendField(String& Line, const String& Value, bool TypeQuoted, bool Fit, int Width, TAlignment Alignment) const;
  String FitValue(const String& Value, int Width, TAlignment Alignment) const;
  // The width and alignment of column I of the list (false: leave the value as it is).
  bool ColumnLayout(int I, int Row, int& Width, TAlignment& Alignment) const;
  void WriteTitle();
  void WriteRecord();
  void WriteStringGridRow(int Row);
  void SaveFile();

  String FTextApostrophe;
  String FFieldSeparator = QStringLiteral(" ");
  QChar FFillChar = u' ';
  bool FExportMemoFields = false;
  bool FAppendToFile = false;
  bool FExportAllAsText = false;
  String FMemoEOLString = QStringLiteral(" || ");
  TTextFormat FFileFormat;                 // how the appended file was read
  std::vector<int> FStringGridWidths;      // per string-grid column, during a run
  // The dataset columns of a run with a field: how each is quoted and fitted.
  struct TTextColumn {
    TField* Field;
    bool Quoted;
    int Width;
    TAlignment Alignment;
  };
  std::vector<TTextColumn> FColumns;
  bool FRoomTaken = false;                 // room for the rows' lines taken
};
