// The run every export component shares: the source and its dataset, the
// column and title lists, the record walk with the selection test, the wait
// window with its abort link, the progress event and the step after the file
// is written (open or print it).
//
// A writer derives from TvExportComponent and implements Run, which every
// Execute overload calls with the kind of its source; it writes its lines or
// cells from the walks below.
#pragma once

#include "Classes.h"
#include "DB.h"
#include "Graphics.h"
#include "VelmCompGlobalCfg.h"

#include <functional>
#include <vector>

class TCustomDBGrid;
class TTreeView;
class TTreeNode;
class TvStringGridEd;
class TvDBRecView;
class TvDBGrid;

// The wait window's text: the two library messages joined.
extern const char* const SExporting;       // "Exporting"
extern const char* const SOfData;          // " of data..."
extern const char* const SCannotExport;    // "Error: Cannot export data."

// The lines an export produces: kept one after another in one text, so that
// the hundred thousand lines of a large export are one block of memory (with
// huge pages where the system offers them), not as many blocks each touched
// for the first time. Read, changed, inserted and deleted as any string list's
// lines; objects are not kept.
class TExportLines : public TStrings {
public:
  int Count() const override { return int(FEnds.size()); }
  int Add(const String& S) override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  String Text() const override;
  // The characters of line Index, valid until the list changes.
  QStringView Line(int Index) const;
  // Room for Chars more characters of lines, taken at once.
  void Reserve(qsizetype Chars);
  // A line written in place: what is appended to the text OpenLine gives, at
  // its end, becomes the line CloseLine adds (a line opened and not closed
  // leaves nothing).
  String& OpenLine();
  void CloseLine() { FEnds.push_back(FText.size()); }

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;

private:
  qsizetype Start(int Index) const { return Index == 0 ? 0 : FEnds[size_t(Index) - 1]; }
  // Drops what a line opened and not closed left behind.
  void DropOpenLine() {
    if (FText.size() > Start(Count())) FText.truncate(Start(Count()));
  }
  void CheckIndex(int Index, int Last) const;
  // Room for Chars more characters, at least twice as much as there is.
  void Grow(qsizetype Chars);

  String FText;                  // the lines one after another, without breaks
  std::vector<qsizetype> FEnds;  // where each line ends in FText
};

class TvExportComponent : public TComponent {
public:
  explicit TvExportComponent(TComponent* AOwner);
  ~TvExportComponent() override;
  void Loaded() override;

  // Exports the source; true when it was exported (and, with a file name,
  // written). A record view gives its current record.
  bool Execute(TCustomDBGrid* DBGrid);
  bool Execute(TDataSet* Dataset);
  bool Execute(TvDBRecView* vDBRecView);
  bool Execute(TTreeView* TreeView);
  bool Execute(TvStringGridEd* vStringGridEd);

  String ExportFile() const { return FExportFile; }
  void SetExportFile(const String& Value) { FExportFile = Value; }
  bool TrimData() const { return FTrimData; }
  void SetTrimData(bool Value) { FTrimData = Value; }
  bool ExportFieldName() const { return FExportFieldName; }
  void SetExportFieldName(bool Value) { FExportFieldName = Value; }
  bool RealFieldNamesAsTitle() const { return FRealFieldNamesAsTitle; }
  void SetRealFieldNamesAsTitle(bool Value) { FRealFieldNamesAsTitle = Value; }
  bool ExportOnlyVisibleFields() const { return FExportOnlyVisibleFields; }
  void SetExportOnlyVisibleFields(bool Value) { FExportOnlyVisibleFields = Value; }
  bool ExportOnlySelectedRows() const { return FExportOnlySelectedRows; }
  void SetExportOnlySelectedRows(bool Value) { FExportOnlySelectedRows = Value; }
  TActionAfter ActionAfter() const { return FActionAfter; }
  void SetActionAfter(TActionAfter Value) { FActionAfter = Value; }
  bool UseDisableControl() const { return FUseDisableControl; }
  void SetUseDisableControl(bool Value) { FUseDisableControl = Value; }
  bool ShowProgressBar() const { return FShowProgressBar; }
  void SetShowProgressBar(bool Value) { FShowProgressBar = Value; }
  bool ExportStructureOnly() const { return FExportStructureOnly; }
  void SetExportStructureOnly(bool Value) { FExportStructureOnly = Value; }
  // The produced lines (owned).
  TStrings* ExportResult() const { return FExportResult; }
  TExportLines* ExportLines() const { return FExportResult; }

  TProgressEvent OnProgressEvent;

protected:
  // The writer's run over a source of the given kind.
  virtual bool Run(TSourceType AType, TObject* ASource) = 0;

  // ---- working state of one run ----
  TSourceType SourceType = stDataset;
  TObject* SourceObject = nullptr;
  TDataSet* Dataset = nullptr;
  TCustomDBGrid* DBGrid = nullptr;
  TTreeView* TreeView = nullptr;
  TvStringGridEd* StringGrid = nullptr;
  TStringList* FN = nullptr;  // the export columns: field names, or string-grid column indexes
  std::vector<TField*> FNFields;  // the field of each column of FN (nullptr: none)
  int RecIdx = 0;
  int RecCount = 0;
  bool Aborted = false;

  // Takes the source and its dataset; false when the source is missing, or a
  // grid's or dataset's data is missing or closed.
  bool TakeSource(TSourceType AType, TObject* ASource);
  // A source whose rows come from a dataset (grid, dataset, record view).
  bool IsDatasetSource() const { return Dataset != nullptr; }
  // The grid as the library's data grid, or nullptr.
  TvDBGrid* LibraryGrid() const;

  String ProgressText() const;
  // The wait window (ShowProgressBar) and psStarting.
  void StartProgress();
  // One row written: the wait window every 100 rows, the progress event every row.
  void ProgressStep();
  // Hides the wait window and fires psEnding.
  void EndProgress();

  // FN, created when missing: field names (string grid: column indexes);
  // graphic fields only WithGraphic.
  void BuildColumnList(bool WithMemo, bool WithGraphic = false);
  // Titles in the column list's order: captions, or names with RealFieldNamesAsTitle.
  void BuildTitleList(TStrings* List, bool WithMemo, bool WithGraphic = false) const;
  void FreeColumnList();
  // The object the lists are read from (the grid, string grid, record view or dataset).
  TObject* ListSource() const;
  // The field of column I of the list; nullptr without one.
  TField* ColumnField(int I) const;
  // The string-grid column of entry I of the list; -1 when it is no number.
  int ColumnIndex(int I) const;

  // Walks the dataset from its first record, skipping records that are not
  // selected when only selected rows of a grid are wanted; Row writes one
  // record, then the progress step runs. False when the user aborted.
  bool WalkRecords(const std::function<void()>& Row);
  // Every tree node, depth first, with its depth; cannot be aborted.
  void WalkTree(const std::function<void(TTreeNode* Node, int Level)>& Row);
  // The string grid's data rows; an abort raises the silent EAbort.
  void WalkStringGrid(const std::function<void(int Row)>& Row);
  // The rows of the source by its kind: Record per record of a grid or
  // dataset (the record view's one record counted as RecViewCount rows), Node
  // per tree node, GridRow per string-grid row. False when the user aborted.
  bool WalkSource(const std::function<void()>& Record, const std::function<void(TTreeNode*, int)>& Node,
                  const std::function<void(int)>& GridRow, int RecViewCount);
  // The current record is one of the grid's selected records.
  bool IsRecordSelected() const;
  // The text of a field in the current record as the source shows it.
  String FieldText(TField* Field, bool UseDisplayText) const;

  // Runs Body between the start and the end of the progress (the wait window is
  // hidden, the column list freed, psEnding fired, whatever happens). An error
  // is shown as "Error: Cannot export data." with its message and gives false;
  // the silent EAbort passes on to the caller.
  bool GuardedRun(const std::function<bool()>& Body);
  // Opens or prints ExportFile as ActionAfter says.
  void DoActionAfter();

private:
  String FExportFile;
  bool FTrimData = false;
  bool FExportFieldName = true;
  bool FRealFieldNamesAsTitle = false;
  bool FExportOnlyVisibleFields = true;
  bool FExportOnlySelectedRows = false;
  TActionAfter FActionAfter = aaShow;
  bool FUseDisableControl = true;
  bool FShowProgressBar = false;
  bool FExportStructureOnly = false;
  TExportLines* FExportResult;
};

// The base of the exports into a sheet: where the table starts, its font and
// the formats of columns without their own.
class TvSheetExportComponent : public TvExportComponent {
public:
  using TvExportComponent::TvExportComponent;

  int StartRow() const { return FStartRow; }
  void SetStartRow(int Value) {
    if (Value >= 1) FStartRow = Value;
  }
  int StartCol() const { return FStartCol; }
  void SetStartCol(int Value) {
    if (Value >= 1) FStartCol = Value;
  }
  String SetFontName() const { return FSetFontName; }
  void SetSetFontName(const String& Value) { FSetFontName = Value; }
  String DefaultDateFormat() const { return FDefaultDateFormat; }
  void SetDefaultDateFormat(const String& Value) { FDefaultDateFormat = Value; }
  String DefaultTimeFormat() const { return FDefaultTimeFormat; }
  void SetDefaultTimeFormat(const String& Value) { FDefaultTimeFormat = Value; }
  String DefaultNumFormat() const { return FDefaultNumFormat; }
  void SetDefaultNumFormat(const String& Value) { FDefaultNumFormat = Value; }

protected:
  int FStartRow = 1;
  int FStartCol = 1;
  String FSetFontName;
  String FDefaultDateFormat, FDefaultTimeFormat, FDefaultNumFormat;
};

// Replaces every CR LF, then every CR, then every LF of S by Replacement.
String ReplaceLineBreaks(const String& S, const String& Replacement);
// S holds a CR or an LF.
bool HasLineBreak(QStringView S);
// S is plain ASCII (fits every legacy code page).
bool IsAsciiText(QStringView S);
// Encoding can store every character of S.
bool CanEncodeText(const String& S, TEncoding* Encoding);
// The characters of S that Encoding cannot store, each named once, in the
// order they come, as the character and its code point: "č (U+010D), ř (U+0159)".
// Empty when every character fits.
String CharactersNotEncodable(const String& S, TEncoding* Encoding);

// Writes a file of lines: each line in Encoding followed by the line break,
// after the encoding's mark when WithBOM, a piece at a time. Returns the index
// of the first line holding a character the encoding cannot store, the file
// then left as it was; -1 when the file was written. KeepPage: a file in a
// legacy code page whose bytes would be read back in another encoding, as UTF-8
// or after a byte-order mark (TakenForUnicode), is not written either: the result
// is then ExportTakenForUnicode.
constexpr int ExportTakenForUnicode = -2;
int WriteExportLines(const String& FileName, const TExportLines& Lines, TEncoding* Encoding, bool WithBOM,
                     bool KeepPage = false);
