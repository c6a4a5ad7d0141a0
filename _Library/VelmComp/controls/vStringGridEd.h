// The typed string grid: an editable string grid whose cells take a data type,
// an edit style, alignments, colours and fonts from their column object. The
// values stay text in the grid's cell store; the grid converts, validates and
// reformats them, and keeps a log of the rows and cells that were edited.
#pragma once

#include "Grids.h"
#include "Hints.h"
#include "Graphics.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "Variants.h"

#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TvStringGridEd;
class TvStringGridEdColumn;
class TvStringGridEdInplaceEdit;
class TvRichEdit;
class TvPopupMonthCalendar;
class TEncoding;

// ---- enumerations -------------------------------------------------------------

enum TvStringGridEdDataType { sgdText, sgdNumber, sgdInteger, sgdDate, sgdTime, sgdDateTime, sgdDataBar, sgdStatusBar };

enum TvStringGridEdEditStyle {
  sgbNone, sgbEllipsis, sgbEllipsisOnly, sgbDropDown, sgbDropDownList, sgbDropDownColor, sgbCheckbox,
  sgbDateTimePicker, sgbDropDownCheckList, sgbDropDownCheckListOnly, sgbDropDownDataImage, sgbButton,
  sgbRichText, sgbCustomEditor
};

enum TvStringGridEdInvalidDataAction { sgaNone, sgaHighlight, sgaBeep };

// The result of validating one cell.
enum TvStringGridEdDataState { sdsOk, sdsEmpty, sdsInvalid, sdsOutOfLimit };

// dgAlwaysShowSelection is also a data grid option: the typed grid's stays
// qualified (vsgrid::dgAlwaysShowSelection), so both grids' units can be
// included in one file.
namespace vsgrid {
enum TOptionEx {
  dgDragCell, dgSelectRange, dgAlwaysShowSelection, dgEditArrowKeyMoveCell, dgShowTitleBold, dgColorChangedCells,
  dgSortAfterTitleClick, dgSortFixedCol, dgSortShowProgress, dgResizeLastColumn, dgNextRowAfterReturn,
  dgCopyPasteHiddenColumns, dgSkipCellHighlight
};
}  // namespace vsgrid
using vsgrid::TOptionEx;
using vsgrid::dgDragCell, vsgrid::dgSelectRange, vsgrid::dgEditArrowKeyMoveCell, vsgrid::dgShowTitleBold,
    vsgrid::dgColorChangedCells, vsgrid::dgSortAfterTitleClick, vsgrid::dgSortFixedCol, vsgrid::dgSortShowProgress,
    vsgrid::dgResizeLastColumn, vsgrid::dgNextRowAfterReturn, vsgrid::dgCopyPasteHiddenColumns,
    vsgrid::dgSkipCellHighlight;
using TOptionsEx = TSet<TOptionEx>;

enum TvStringGridEdGeneralEventType {
  geChangeScaleBefore, geChangeScaleAfter, geSetColumnWidth, geGetDataBarParam, geGetStatusBarParam,
  geCellObjectClick, geCellObjectDblClick, gePasteDataBefore, gePasteDataAfter
};

struct TvStringGridEdGeneralEventRec {
  int Col = -1;
  int Row = -1;
  TObject* ParamObject = nullptr;
  Variant ParamValue;
};

// How a data cell shows an image of its column's DataImageList.
struct TDataImageDef {
  bool UseDataImage = false;
  int ImageIndex = -1;
  String ImageAlignment;
  String ShowText;
  bool SkipTextDrawing = false;
};

// The class of the column objects a grid makes.
using TvStringGridEdColumnClass = TCollection::TItemFactory;

// ---- events ----------------------------------------------------------------------

using TGetHintText = std::function<void(TStringGrid* Sender, int X, int Y, String& Hint)>;
using TvStringGridEdCellEvent = std::function<void(TObject* Sender, int Col, int Row)>;
using TvStringGridEdDropdownEvent = std::function<void(TObject* Sender, int Col, int Row, TStringList*& PickList)>;
using TvStringGridEdEditorEvent = std::function<void(TObject* Sender, int Col, int Row, const String& ActionID)>;
using TGetCellParamsEvent =
    std::function<void(TObject* Sender, int Col, int Row, TFont* AFont, TColor& Background, bool& Highlight)>;
using TGetCellParamsEventEx = std::function<void(TObject* Sender, int Col, int Row, TFont* AFont, TColor& Background,
                                                 bool& Highlight, TDataImageDef& DataImageDef)>;
using TGetDataTypeEvent = std::function<void(TObject* Sender, int Col, int Row, TvStringGridEdDataType& DataType)>;
using TGetNumFormat = std::function<void(TObject* Sender, int Col, int Row, String& NumFormat)>;
using TGetEditStyleEvent = std::function<void(TObject* Sender, int Col, int Row, TvStringGridEdEditStyle& EditStyle)>;
using TCanEditEvent = std::function<void(TObject* Sender, int Col, int Row, bool& CanEdit)>;
using TOnColumnRestoreDefault = std::function<void(TvStringGridEdColumn* Column)>;
using TGetEllipsisButtonFormat =
    std::function<void(TObject* Sender, int Col, int Row, int& ButtonWidth, TBitmap*& Glyph)>;
using TOnProgress = std::function<void(TObject* Sender, const String& ActionType, double Percent, bool& Aborted)>;
using TGeneralEvent = std::function<void(TObject* Sender, TvStringGridEdGeneralEventType EventType,
                                         TvStringGridEdGeneralEventRec& EventParam, bool& ContinueEvent)>;
// What the custom editor event is asked to do (Done False on entry: a handler
// that did the work sets it).
enum TCustomEditorAction { ceaSetValue, ceaGetValue, ceaShow, ceaHide };
using TCustomEditorCreateEvent = std::function<void(TObject* Sender, TWinControl*& Editor)>;
using TCustomEditorEvent = std::function<void(TObject* Sender, TWinControl* CustomEditor, TCustomEditorAction Action,
                                              String& Value, bool& Done)>;

// ---- data bar and status indicator -------------------------------------------------

// The data bar of one column.
class TvDataBar : public TPersistent {
public:
  explicit TvDataBar(TvStringGridEdColumn* Owner = nullptr) {}
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  TColor ColorFrom() const { return FColorFrom; }
  void SetColorFrom(TColor Value) { FColorFrom = Value; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  TvDataBarText Text() const { return FText; }
  void SetText(TvDataBarText Value) { FText = Value; }

private:
  double FMinValue = 0;
  double FMaxValue = 100;
  TColor FColorFrom = clNone;
  TColor FColorTo = clNone;
  TvDataBarText FText = dbtValue;
};

// The status indicator of one column.
class TvStatusBar : public TPersistent {
public:
  explicit TvStatusBar(TvStringGridEdColumn* Owner = nullptr) {}
  int Steps() const { return FSteps; }
  void SetSteps(int Value) { FSteps = Value; }
  TColor ColorAll() const { return FColorAll; }
  void SetColorAll(TColor Value) { FColorAll = Value; }
  TColor ColorDone() const { return FColorDone; }
  void SetColorDone(TColor Value) { FColorDone = Value; }
  TvStatusBarType IconType() const { return FIconType; }
  void SetIconType(TvStatusBarType Value) { FIconType = Value; }

private:
  int FSteps = 5;
  TColor FColorAll = clNone;
  TColor FColorDone = clNone;
  TvStatusBarType FIconType = sbtDots;
};

// ---- column --------------------------------------------------------------------------

class TvStringGridEdColumn : public TCollectionItem {
public:
  explicit TvStringGridEdColumn(TCollection* Collection);
  ~TvStringGridEdColumn() override;

  // From another column: every setting but CustomDraw, DataImageList, DataBar and
  // StatusBar; other sources are ignored.
  void Assign(TPersistent* Source) override;
  // The initial settings, then the grid's width and colour and its
  // OnColumnRestoreDefault.
  void RestoreDefaults();
  // The grid of the column's collection; nullptr when there is none.
  TvStringGridEd* Grid() const;

  // Check-list cells: values joined by CheckListSeparator.
  bool CheckListContainValue(const String& Text, const String& Value) const;
  String CheckListAddValue(const String& Text, const String& Value) const;
  String CheckListRemoveValue(const String& Text, const String& Value) const;
  String CheckListCleanUpText(const String& Text, bool SortAsPickList) const;
  String CheckListCleanUpRow(int ARow, bool SortAsPickList);

  TvStringGridEdEditStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TvStringGridEdEditStyle Value);
  TvStringGridEdDataType DataType() const { return FDataType; }
  void SetDataType(TvStringGridEdDataType Value) { FDataType = Value; }
  TCustomImageList* DataImageList() const { return FDataImageList; }
  void SetDataImageList(TCustomImageList* Value);
  String NumFormat() const { return FNumFormat; }
  void SetNumFormat(const String& Value) { FNumFormat = Value; }
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  TvStringGridEdInvalidDataAction InvalidDataAction() const { return FInvalidDataAction; }
  void SetInvalidDataAction(TvStringGridEdInvalidDataAction Value) { FInvalidDataAction = Value; }
  TColor InvalidDataColor() const { return FInvalidDataColor; }
  void SetInvalidDataColor(TColor Value) { FInvalidDataColor = Value; }
  TColor OutOfLimitDataColor() const { return FOutOfLimitDataColor; }
  void SetOutOfLimitDataColor(TColor Value) { FOutOfLimitDataColor = Value; }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = Value; }
  bool DropDownListCanDelete() const { return FDropDownListCanDelete; }
  void SetDropDownListCanDelete(bool Value) { FDropDownListCanDelete = Value; }
  String CheckBoxTrueValue() const { return FCheckBoxTrueValue; }
  void SetCheckBoxTrueValue(const String& Value) { FCheckBoxTrueValue = Value; }
  String CheckBoxFalseValue() const { return FCheckBoxFalseValue; }
  void SetCheckBoxFalseValue(const String& Value) { FCheckBoxFalseValue = Value; }
  bool CheckBoxDblClick() const { return FCheckBoxDblClick; }
  void SetCheckBoxDblClick(bool Value) { FCheckBoxDblClick = Value; }
  String CheckListSeparator() const { return FCheckListSeparator; }
  void SetCheckListSeparator(const String& Value) { FCheckListSeparator = Value; }
  bool CheckListCaseSensitive() const { return FCheckListCaseSensitive; }
  void SetCheckListCaseSensitive(bool Value) { FCheckListCaseSensitive = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TAlignment CheckboxAlignment() const { return FCheckBoxAlignment; }
  void SetCheckboxAlignment(TAlignment Value);
  bool AutoAlignment() const { return FAutoAlignment; }
  void SetAutoAlignment(bool Value) { FAutoAlignment = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool CustomDraw() const { return FCustomDraw; }
  void SetCustomDraw(bool Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TStringList* PickList() const { return FPickList; }
  void SetPickList(TStrings* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  String TitleCaption() const { return FTitleCaption; }
  void SetTitleCaption(const String& Value);
  TFont* TitleFont() const { return FTitleFont; }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  bool TitleParentFont() const { return FTitleParentFont; }
  void SetTitleParentFont(bool Value);
  TColor TitleColor() const { return FTitleColor; }
  void SetTitleColor(TColor Value);
  TAlignment TitleAlignment() const { return FTitleAlignment; }
  void SetTitleAlignment(TAlignment Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool TitleWordWrap() const { return FTitleWordWrap; }
  void SetTitleWordWrap(bool Value);
  TvDataBar* DataBar() const { return FDataBar; }
  TvStatusBar* StatusBar() const { return FStatusBar; }
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  String FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }
  int ColumnGroup() const { return FColumnGroup; }
  void SetColumnGroup(int Value) { FColumnGroup = Value; }

  TDrawItemEvent OnDropDownDrawItemEvent;
  TMeasureItemEvent OnDropDownMeasureItemEvent;
  TCanResizeEvent OnDropDownGetSize;

private:
  friend class TvStringGridEd;
  // A setting that changes the look: the collection repaints the grid.
  template <class T> void SetAndRepaint(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }
  bool SameValue(const String& A, const String& B) const;
  // The grid's column width for this column: Width, or -1 when hidden.
  void ApplyWidth();

  bool FReadOnly = false;
  bool FVisible = true;
  bool FCustomDraw = false;
  int FWidth = 90;
  TvStringGridEdEditStyle FButtonStyle = sgbNone;
  TvStringGridEdDataType FDataType = sgdText;
  TCustomImageList* FDataImageList = nullptr;
  String FNumFormat;
  TvStringGridEdInvalidDataAction FInvalidDataAction = sgaHighlight;
  TColor FInvalidDataColor = clRed;
  TColor FOutOfLimitDataColor = clBlack;
  double FMinValue = 0;
  double FMaxValue = 0;
  TAlignment FAlignment = taLeftJustify;
  TAlignment FCheckBoxAlignment = taCenter;
  bool FAutoAlignment = false;
  TColor FColor = clWindow;
  TFont* FFont;
  bool FParentFont = true;
  TStringList* FPickList;
  int FDropDownRows = 12;
  bool FDropDownListCanDelete = false;
  String FTitleCaption;
  TAlignment FTitleAlignment = taLeftJustify;
  TFont* FTitleFont;
  bool FTitleParentFont = true;
  TColor FTitleColor = clNone;
  TvDataBar* FDataBar;
  TvStatusBar* FStatusBar;
  String FCheckBoxTrueValue = QStringLiteral("1");
  String FCheckBoxFalseValue = QStringLiteral("0");
  bool FCheckBoxDblClick = false;
  String FCheckListSeparator = QStringLiteral(",");
  bool FCheckListCaseSensitive = false;
  bool FWordWrap = false;
  bool FTitleWordWrap = false;
  String FFieldName;
  int FColumnGroup = 0;
};

// The column objects of a grid, one per grid column.
class TvStringGridEdColumns : public TCollection {
public:
  TvStringGridEdColumns(TvStringGridEd* Grid, TvStringGridEdColumnClass ColumnClass);
  TvStringGridEd* Grid() const { return FGrid; }
  TvStringGridEdColumn* Add() { return static_cast<TvStringGridEdColumn*>(TCollection::Add()); }
  TvStringGridEdColumn* GetColumn(int Index) const { return static_cast<TvStringGridEdColumn*>(Items(Index)); }
  void SetColumn(int Index, TvStringGridEdColumn* Value) { SetItems(Index, Value); }
  TvStringGridEdColumn* operator[](int Index) const { return GetColumn(Index); }
  void RestoreDefaults();

protected:
  TPersistent* GetOwner() const override;
  void Update(TCollectionItem* Item) override;

private:
  TvStringGridEd* FGrid;
};

// An ordered string list that answers "is this string in it" through a hash
// index kept beside the list, so the change log stays fast with many entries.
class TvIndexedStrings : public TStrings {
public:
  int Count() const override { return int(FList.size()); }
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int IndexOf(const String& S) const override;
  bool Contains(const String& S) const { return FIndex.contains(S); }
  // Adds S at the end unless it is present.
  void AddUnique(const String& S) {
    if (!Contains(S)) Add(S);
  }

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override { return nullptr; }
  void PutObject(int Index, TObject* AObject) override {}

private:
  void Unindex(const String& S);
  std::vector<String> FList;
  QHash<String, int> FIndex;  // string -> number of times it is in the list
};

// ---- grid -----------------------------------------------------------------------------

class TvStringGridEd : public TStringGrid, public IvDBToolSource {
  friend class TvStringGridEdInplaceEdit;
  friend class TPopupListbox;

public:
  explicit TvStringGridEd(TComponent* AOwner);
  ~TvStringGridEd() override;

  // One column object per grid column: adds or deletes at the end.
  void CheckColumns();
  void BeginUpdate(bool UseChangeLog = false);
  void EndUpdate();
  int UpdateLock() const { return FUpdateLock; }

  // Per-cell decisions (the column's setting, then the application's event).
  virtual TvStringGridEdDataType GetDataType(int ACol, int ARow);
  virtual TAlignment GetDataAlignment(int ACol, int ARow);
  virtual TvStringGridEdEditStyle GetEditStyleEx(int ACol, int ARow);
  virtual String GetNumFormat(int ACol, int ARow);
  virtual void GetCellParams(int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight,
                             TDataImageDef& DataImageDef);
  virtual int GetColumnDataWidth(int ColIdx, int MaxRowsToTest);
  // Prepares the canvas's font and brush as the cell would be drawn (not
  // highlighted, empty state); for printing.
  void GetCellStyle(int ACol, int ARow, TCanvas* ACanvas);
  // Fits a data column's width to its title and texts (at most two thirds of the
  // grid's width); OnGeneralEvent (geSetColumnWidth) may change or stop it.
  void SetColumnAutoFit(int ColIdx);
  void SetColumnsAutoFit();
  // Whether a cell's text is cut by its column width or row height.
  bool IsCellTextTruncated(int ACol, int ARow);
  // The text a cell shows: row 0 of a grid with fixed rows shows the column's
  // TitleCaption when it has one.
  String CellDisplayText(int ACol, int ARow) const;

  TvStringGridEdDataState IsValidData(int ACol, int ARow);
  // False at the first invalid or out-of-limit data cell (made current with
  // SelectInvalidCell).
  bool ValidateAllData(bool SelectInvalidCell);

  // Typed cells.
  String GetStringCells(int ACol, int ARow) const { return Cells(ACol, ARow); }
  void SetStringCells(int ACol, int ARow, const String& Value);
  double GetNumCells(int ACol, int ARow);
  void SetNumCells(int ACol, int ARow, double Value);
  int GetIntCells(int ACol, int ARow);
  void SetIntCells(int ACol, int ARow, int Value) { SetNumCells(ACol, ARow, Value); }
  bool GetBoolCells(int ACol, int ARow);
  void SetBoolCells(int ACol, int ARow, bool Value);
  TDateTime GetDateTimeCells(int ACol, int ARow);
  void SetDateTimeCells(int ACol, int ARow, TDateTime Value);
  String StringCells(int ACol, int ARow) const { return GetStringCells(ACol, ARow); }
  double NumCells(int ACol, int ARow) { return GetNumCells(ACol, ARow); }
  int IntCells(int ACol, int ARow) { return GetIntCells(ACol, ARow); }
  bool BoolCells(int ACol, int ARow) { return GetBoolCells(ACol, ARow); }
  TDateTime DateTimeCells(int ACol, int ARow) { return GetDateTimeCells(ACol, ARow); }

  // Closes the editor and finishes the current cell.
  void FinishEditing();
  // The in-place editor, once created.
  TvStringGridEdInplaceEdit* InplaceEditorEx() const;
  // Stores and closes an open rich-text or custom editor.
  void CommitOwnEditors();
  // A row whose key cell names a group of the INI view.
  bool IsIniGroupRow(int ARow) const;

  // Delimited text: rows joined by CR LF, cells by the separator (tab for the
  // clipboard); a cell that is empty or holds a line break, the quote
  // character (TextApostrophe) or the separator is quoted, its quotes doubled
  // and its CR LF written as LF. Reading is quote-aware: a line break inside a
  // quoted cell belongs to the cell.
  // The whole table (fixed rows and columns when asked), also put on the clipboard.
  String CopyEntireTable(bool IncludingFixedRows, bool IncludingFixedColumns, const String& Separator);
  // The selected range (the current cell without one), also put on the clipboard.
  String CopySelRange();
  // Empties the editable cells of the selected range (finishing each).
  void ClearSelRange();
  // Empties every cell (the data cells only unless IncludingFixedCells), directly.
  void ClearEntireTable(bool IncludingFixedCells);
  // Pastes tab-separated text (the clipboard's when empty) at the current cell
  // and selects it, or at cell (0, 0). EConvertError naming the line for an
  // unclosed quote, before anything changes.
  void PasteSelRange(bool CanExpandGrid, const String& PasteData = String());
  void PasteEntireTable(bool CanExpandGrid, const String& PasteData = String());
  // The whole table as delimited text (the clipboard stays as it was).
  void SaveToFile(const String& FileName, TEncoding* Encoding, const String& Separator);
  // The file's whole text pasted at (0, 0), growing the grid; SkipAllChecks
  // writes the cells directly (no permission, finishing or change log).
  void LoadFromFile(const String& FileName, bool SkipAllChecks, TEncoding* Encoding, const String& Separator);
  const String& LastRangeText() const { return SelRangeText; }

  // The INI view of the key and value columns: "key=value" lines and "[group]"
  // lines. Saving refuses (EConvertError naming the row) a key or value that
  // INI text cannot hold; loading refuses a line that is neither blank, nor a
  // group, nor holds "=" (naming the line), before anything changes, and
  // empties the key and value cells below the last line.
  String SaveToIniFile(const String& IniFileName, TEncoding* Encoding);
  void LoadFromIniFile(const String& IniFileName, const String& IniFileContent, TEncoding* Encoding);
  // The values of the rows whose keys the text names; no rows are added.
  void LoadValuesFromIniFile(const String& IniFileName, const String& IniFileContent, TEncoding* Encoding);
  int FindIniRow(const String& IniKey) const;
  String GetIniValue(const String& IniKey) const;
  void SetIniValue(const String& IniKey, const String& Value);
  String IniValues(const String& IniKey) const { return GetIniValue(IniKey); }

  // Sorts the rows by a column, by its data type (texts by the locale, with
  // case; unreadable values compare equal), empty cells last in both
  // directions; with AutoAddNewRow the last row stays last. With
  // dgSortShowProgress and more than 1000 rows the wait window shows progress
  // and can abort. The sorted column's first data cell becomes current.
  void SortData(int ColIndex, bool Desc, bool ResetSelection);
  bool Sorting() const { return FSorting; }

  // Inserted rows and columns are empty and land at the index (not before the
  // fixed ones); deleted ones go. The change log moves with them; with
  // Activate the first inserted row or column becomes current.
  void InsertRowEx(int RowIndex, int NumberOfRows, bool Activate);
  // Finishes editing and moves a row or column (with its change-log entries);
  // the range collapses to the current cell.
  void MoveRowEx(int FromIndex, int ToIndex);
  void MoveColumnEx(int FromIndex, int ToIndex);
  void DeleteRowEx(int RowIndex, int NumberOfRows);
  void InsertColumnEx(int ColIndex, int NumberOfCols, bool Activate);
  void DeleteColumnEx(int ColIndex, int NumberOfCols);

  // Rows outside the data rows are empty; otherwise a cell not blank after
  // trimming (from FixedCols with SkipFixedCol, of ColumnGroup unless 0) is not.
  bool IsRowEmpty(int ARow, bool SkipFixedCol, int ColumnGroup);
  // Whether the editor may change the current cell's text (read-only columns,
  // the list-only styles unless skipped, INI group rows), then goEditing
  // without goRowSelect.
  bool CanEditCurrentCell(bool SkipDropDownCheck);
  // A check-box cell: the column's true value for an unchecked one, else its false value.
  void ToggleCheckBox();
  // A button cell's click: OnEllipsisClicked when the grid is enabled and OnCanEdit agrees.
  void ButtonCellClick();
  // OnEllipsisClicked for the current cell 120 ms later, once.
  void DoEllipsisClick();

  // True unless the column is read-only or the cell a check box (then OnCanEdit).
  bool CanEditCell(int ACol, int ARow);
  // Finishes editing, makes (MinCol, MinRow) (within the data cells) current
  // and collapses the range to it.
  void SelectFirstCell(int MinCol, int MinRow);
  // Pasted text cleaned for a cell of the data type: numbers (and data and
  // status bars) lose the blanks and line breaks around their digits and those
  // that group them in threes, a blank elsewhere between digits stays
  // (CleanNumberBlanks: "12 50" is no 1250); dates lose every blank and line
  // break; text loses trailing line breaks when asked.
  static String CleanByDataType(TvStringGridEdDataType DataType, const String& Text, bool TrimTextBreaks);
  // The rows of delimited text (see above).
  static std::vector<QStringList> ReadDelimitedText(const String& Text, const String& Sep, QChar Quote);
  void ResetChangeLog();
  String ActiveCellText() const { return Cells(Col(), Row()); }
  // The column object of a grid column; nullptr outside the columns.
  TvStringGridEdColumn* ColumnOf(int ACol) const;

  // Properties.
  TvStringGridEdColumns* Columns() const { return FColumns; }
  TOptionsEx OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TOptionsEx Value);
  TvCustomGlyphs* CustomGlyphs() const { return FCustomGlyphs; }
  void SetCustomGlyphs(TvCustomGlyphs* Value);
  int IniKeyColumn() const { return FIniKeyColumn; }
  void SetIniKeyColumn(int Value) { FIniKeyColumn = Value; }
  int IniValueColumn() const { return FIniValueColumn; }
  void SetIniValueColumn(int Value) { FIniValueColumn = Value; }
  int InnerMargin() const { return FInnerMargin; }
  void SetInnerMargin(int Value);
  int TitleRowHeight() const { return FTitleRowHeight; }
  void SetTitleRowHeight(int Value);
  bool AutoRowHeight() const { return FAutoRowHeight; }
  void SetAutoRowHeight(bool Value);
  int AutoRowMaxHeight() const { return FAutoRowMaxHeight; }
  void SetAutoRowMaxHeight(int Value) { FAutoRowMaxHeight = Value; }
  bool AutoAddNewRow() const { return FAutoAddNewRow; }
  void SetAutoAddNewRow(bool Value);
  TColor ChangedCellsBkColor() const { return FChangedCellsBkColor; }
  void SetChangedCellsBkColor(TColor Value);
  TColor SelectedCellBkColor() const { return FSelectedCellBkColor; }
  void SetSelectedCellBkColor(TColor Value);
  TColor InRangeCellsBkColor() const { return FInRangeCellsBkColor; }
  void SetInRangeCellsBkColor(TColor Value);
  double ScaleRatio() const { return FScaleRatio; }
  TGridCoord MouseDownCoord() const { return MDownCoord; }
  TPoint MouseDownCellPoint() const { return MDownCellPoint; }
  // The range with Left <= Right and Top <= Bottom. Setting it clamps it to
  // the data cells.
  TGridRect SelectedRange() const;
  void SetSelectedRange(const TGridRect& Value);
  // The cell lies in a range of two or more cells (only with dgSelectRange).
  bool CellInSelectedRange(int ACol, int ARow) const;
  TvIndexedStrings* ChangedRows() const { return FChangedRows; }
  TvIndexedStrings* ChangedCells() const { return FChangedCells; }
  int RichTextTopMargin() const { return FRichTextTopMargin; }
  void SetRichTextTopMargin(int Value);
  QChar TextApostrophe() const { return FTextApostrophe; }
  void SetTextApostrophe(QChar Value) { FTextApostrophe = Value; }
  // The hidden rich edit that draws and measures rich-text cells.
  TvRichEdit* RichText() const { return FRichText; }

  // Fills the record, calls OnGeneralEvent and returns whether to go on; the
  // handler may change the record's ParamValue.
  bool DoGeneralEvent(TvStringGridEdGeneralEventType EventType, int ACol, const Variant& ParamValue,
                      TObject* ParamObject, int ARow);
  bool DoGeneralEvent(TvStringGridEdGeneralEventType EventType) {
    return DoGeneralEvent(EventType, -1, Variant(0), nullptr, -1);
  }
  const TvStringGridEdGeneralEventRec& GeneralEventRec() const { return FGeneralEventRec; }

  // The field list of the dataset helpers: the columns, by title and index.
  TDataSet* DBToolDataSet() const override { return nullptr; }
  void DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const override;

  void ChangeScale(int M, int D) override;
  // With dgResizeLastColumn the last column takes the width the others leave.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void CMFontChanged() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Nothing while the editor's list, rich-text or custom editor is open.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

  // Events.
  TDrawCellEvent OnDrawCellBackground;
  TGetHintText OnGetHintText;
  TFixedCellClickEvent OnCellClick;
  TvStringGridEdCellEvent OnEllipsisClicked;
  TvStringGridEdDropdownEvent OnPicklistDropdown;
  TvStringGridEdEditorEvent OnEditorEvent;
  TGetCellParamsEvent OnGetCellParams;
  TGetCellParamsEventEx OnGetCellParamsEx;
  TGetDataTypeEvent OnGetDataType;
  TGetNumFormat OnGetNumFormat;
  TGetEditStyleEvent OnGetEditStyle;
  TCanEditEvent OnCanEdit;
  TCustomEditorCreateEvent CustomEditorCreate;
  TCustomEditorEvent CustomEditorEvent;
  TOnColumnRestoreDefault OnColumnRestoreDefault;
  TvStringGridEdCellEvent OnFinishCellEditing;
  TKeyPressEvent OnEditorKeyPress;
  TGetEllipsisButtonFormat OnGetEllipsisButtonFormat;
  TOnProgress OnProgress;
  TGeneralEvent OnGeneralEvent;

protected:
  // Introduced operations, in their slot order.
  virtual void DoFinishCellEditing(int ACol, int ARow, bool Force);
  virtual void DrawCellAfter(int ACol, int ARow, bool Focused, TColor Background, TGridDrawState State,
                             const TRect& Rect) {}
  virtual void DrawRichTextCell(const TRect& Rect, const String& RTF, TColor Background);
  virtual bool IsCellWordWrap(int ACol, int ARow);
  virtual void DoEditorKeyPress(QChar& Key);
  virtual void UpdateRowHeight();
  virtual int GetRowHeightNeeded(int ARow, bool Limit);
  virtual int GetCellHeight(int ACol, int ARow, bool Limit);
  virtual void GetCellTextExtent(int ACol, int ARow, TPoint& Size, bool Limit);
  virtual void DoCellClick(int ACol, int ARow);
  // One step towards exactly one empty row at the end (AutoAddNewRow); true
  // when the row count changed.
  virtual bool CheckAutoAddNewRow();
  virtual Shortint CompareValues(const String& A, const String& B, Shortint EmptyOrder, TvStringGridEdColumn* Column);
  virtual Shortint CompareCells(int ACol, int ARow1, int ARow2, Shortint EmptyOrder);

  // Platform overrides.
  void Paint() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow) override;
  TInplaceEdit* CreateEditor() override;
  bool CanEditModify() override;
  bool CanEditShow() override;
  // With dgSortAfterTitleClick a title click sorts by the column (a second
  // click on it the other way).
  void FixedCellClick(int ACol, int ARow) override;
  // Copy, cut, paste, delete, Space and F4 on the current cell, after the
  // platform handled the key.
  void GridKeyAction(Word Key, TShiftState Shift);
  bool SelectCell(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  // A row or column dragged by the user moves as MoveRowEx / MoveColumnEx do.
  bool EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) override;
  bool EndRowDrag(int& Origin, int& Destination, const TPoint& MousePt) override;
  void TopLeftChanged() override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void SizeChanged(int OldColCount, int OldRowCount) override;

  // A data cell: inside the grid and not fixed.
  bool IsDataCell(int ACol, int ARow) const;
  // Delimited text of a block of cells (kept in SelRangeText).
  String WriteRange(const TGridRect& R, const String& Separator);
  void ClearRange(const TGridRect& R);
  TGridRect RangeOrCurrentCell() const;
  void SortRowsQuick(QStringList& L, int Lo, int Hi, int Direction, TvStringGridEdColumn* Column);
  // The check box's area of a check-box cell (client coordinates).
  TRect CheckBoxRect(int ACol, int ARow) const;
  // A left press on the current data cell: cell click, check-box toggle (single
  // or double click as the column asks), list or deferred ellipsis on a double click.
  void CellMouseAction(TMouseButton Button, TShiftState Shift, int X, int Y);
  void SortProgressStep();
  void PasteTextAt(int ACol, int ARow, bool CanExpandGrid, bool SkipAllChecks, bool SelectPasted, const String& Text,
                   const String& Separator);
  // The cell's text read as a number; EConvertError when it is none.
  double ReadNumber(const String& Text, bool AsInteger) const;
  // Makes a cell current and passes the conversion error on.
  [[noreturn]] void ConversionFailed(int ACol, int ARow);
  void ApplyTitleRowHeight();
  // After rows (Rows) or columns were inserted (Count > 0) or deleted (Count < 0)
  // at Index: the log's entries at or after Index move by Count; the entries of
  // deleted ones go.
  void ShiftChangeLog(bool Rows, int Index, int Count);
  // MoveRowEx (Rows) or MoveColumnEx.
  void MoveLineEx(bool Rows, int FromIndex, int ToIndex);
  // After a row or column moved from one index to another.
  void MoveChangeLog(bool Rows, int FromIndex, int ToIndex);
  // The log's row (Rows) or column numbers mapped anew; -1 drops the entry.
  void RemapChangeLog(bool Rows, const std::function<int(int)>& Map);
  // Both corners of the range on the current cell.
  void CollapseRange();
  // Cursor keys and Esc with dgSelectRange, after the platform moved the cell.
  void RangeKeyAction(Word Key, TShiftState Shift);
  // Whether a click on a fixed cell is reported: title cells with
  // goFixedColClick, fixed-column cells with goFixedRowClick, the corner with either.
  bool FixedCellClickable(const TGridCoord& Cell) const;
  // A double click on a title near a column border fits the column left of it;
  // true when one was fitted.
  bool TitleBorderAutoFit(const TGridCoord& Cell, int X);

  // Cell painting. PrepareCell sets the canvas's font and brush for a cell and
  // may change Highlight, the state and the image record.
  // The column's font and colours on the canvas, as a cell is prepared first.
  void PrepareCellFont(int ACol, int ARow, TCanvas* ACanvas);
  // A canvas for measuring texts outside painting (kept for the grid's life).
  TCanvas* MeasureCanvas();
  // The hint of the cell under the pointer.
  void CellHintShow(THintInfo& Info, bool& CanShow);
  void PrepareCell(int ACol, int ARow, TCanvas* ACanvas, bool& Highlight, TGridDrawState& State,
                   TDataImageDef& DataImageDef);
  // The text flags of a cell (wrapping, else one line, with end ellipsis when asked).
  TTextFormatSet CellTextFlags(int ACol, int ARow, bool Ellipsis);
  // Flags for the alignment, with a wrapped text moved down to the middle of R.
  TTextFormatSet PrepareTextRect(int ACol, int ARow, TAlignment Alignment, const String& Text, TRect& R);
  void DrawButtonCell(int ACol, int ARow, const TRect& Rect, bool Focused);
  void DrawCheckBoxCell(int ACol, int ARow, const TRect& Rect, bool Highlight);
  void DrawImageCell(int ACol, int ARow, const TRect& Rect, const String& Text, TDataImageDef& Def);
  // False when the application's parameter event asked for no bar; Text then
  // stays due.
  bool DrawDataBarCell(int ACol, int ARow, const TRect& Rect, const TRect& TextRect, TTextFormatSet Flags,
                       const String& Text);
  bool DrawStatusCell(int ACol, int ARow, const TRect& Rect, const String& Text);

  TvCustomGlyphs* FCustomGlyphs = nullptr;
  int FCheckBoxWidth = 0;
  bool FirstInvalidateEditor = false;
  int FInnerMargin = 0;
  int FTitleRowHeight = 0;
  TColor FChangedCellsBkColor = clInfoBk;
  TColor FSelectedCellBkColor = clNone;
  TColor FInRangeCellsBkColor = clNone;
  bool FUseChangeLog = false;
  bool FColWidthUpdating = false;
  TGridCoord MMoveCoord{-1, -1};
  TGridCoord MDownCoord{-1, -1};
  TPoint MDownCellPoint;
  TGridCoord FEditCoord{-1, -1};
  bool FAutoRowHeight = false;
  int FAutoRowMaxHeight = 0;
  bool FAutoAddNewRow = false;
  bool FBlockClick = false;
  bool FSkipCheckDropDownList = false;
  TvIndexedStrings* FChangedRows = nullptr;
  TvIndexedStrings* FChangedCells = nullptr;
  int FIniKeyColumn = 0;
  int FIniValueColumn = 1;
  TStringList* FIniGroupRows = nullptr;
  TvStringGridEdColumns* FColumns = nullptr;
  String FOldEditedValue;
  TOptionsEx FOptionsEx;
  TvStringGridEdGeneralEventRec FGeneralEventRec;
  int FRichTextTopMargin = 1;
  QChar FTextApostrophe = QLatin1Char('"');
  TGridCoord SelRangeStart{-1, -1};
  TGridCoord SelRangeStop{-1, -1};
  String SelRangeText;
  int LastSortColIndex = -1;
  bool LastSortDescend = false;
  double FScaleRatio = 1.0;
  bool FAborted = false;
  bool FSorting = false;
  TTimer* FEllipsisTimer = nullptr;
  bool FSortProgress = false;
  int FSortSwaps = 0;
  // Original row index of each row while sorting, so the change log follows its rows.
  std::vector<int> FSortOrigin;
  int FCellChanged = -1;
  int FUpdateLock = 0;
  Word FStartEditKey = 0;
  TvRichEdit* FRichText = nullptr;
  std::unique_ptr<TBitmap> FMeasureBmp;
};

// ---- in-place editor ------------------------------------------------------------

// The drop-down list of the typed grid's editor: pick lists, colour names,
// check lists and image indexes. A floating window that takes neither the
// activation nor the focus; the editor hands it the keys.
class TPopupListbox : public TCustomListBox {
public:
  explicit TPopupListbox(TvStringGridEdInplaceEdit* AEditor);

  bool IsColor = false;
  bool IsCheckList = false;
  bool IsDataImage = false;
  // The column whose values are listed.
  TvStringGridEdColumn* AColumn = nullptr;
  // Colour, check and image lists draw their items themselves.
  bool IsOwnerDrawn() const { return IsColor || IsCheckList || IsDataImage; }
  // The height of an item of an owner-drawn list ("Wg" + 2, or the image
  // list's height + 2); 0 for other lists.
  int OwnItemHeight();
  const String& SearchText() const { return FSearchText; }
  // Forgets the type-ahead text (the next character starts a new search).
  void ResetSearch() { FSearchText.clear(), FSearchTickCount = 0; }

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

private:
  TvStringGridEdInplaceEdit* FEditor;
  String FSearchText;
  Cardinal FSearchTickCount = 0;
};

// The editor of the typed grid's cells: a button at the right end (ellipsis or
// drop-down) for the styles that have one, the drop-down list, the popup month
// calendar, typing shortcuts for dates, cleaned pasting, and the rich-text and
// application editors that open over the cell.
class TvStringGridEdInplaceEdit : public TInplaceEdit {
public:
  explicit TvStringGridEdInplaceEdit(TComponent* AOwner);
  ~TvStringGridEdInplaceEdit() override;

  // Opens the active list (pick list or calendar).
  void DropDown();
  // Closes the list (or the calendar); with Accept the chosen value is stored.
  void CloseUp(bool Accept, bool CloseList);
  TvStringGridEd* OwnerGrid() const;
  void SetEditStyle(TvStringGridEdEditStyle Value);
  TvStringGridEdEditStyle EditStyle() const { return FEditStyle; }

  bool ListVisible() const { return FListVisible; }
  bool RichEditorVisible() const { return FRichEditorVisible; }
  bool CustomEditorVisible() const { return FCustomEditorVisible; }
  bool Pressed() const { return FPressed; }
  TPopupListbox* PickList() const { return FPickList; }
  TvPopupMonthCalendar* PopupCalendar() const { return FPopupCalendar; }
  TvRichEdit* RichEditor() const { return FRichEditor; }
  TWinControl* CustomEditor() const { return FCustomEditor; }
  TWinControl* ActiveList() const { return FActiveList; }
  // The button in client coordinates (empty for styles without one).
  TRect ButtonRect() const;
  bool HasButton() const { return IsButtonStyle(FEditStyle); }
  // Whether the button face is drawn (an ellipsis format of width 0 hides it).
  bool ButtonFaceShown() const { return FButtonFace; }

  static bool IsButtonStyle(TvStringGridEdEditStyle S);
  static bool IsListStyle(TvStringGridEdEditStyle S);
  static bool IsEllipsisStyle(TvStringGridEdEditStyle S) { return S == sgbEllipsis || S == sgbEllipsisOnly; }

  void UpdateContents() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetFocus() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  // The platform's paste, then the clipboard text cleaned by the cell's data type.
  void PasteFromClipboard() override;
  // Another control went into cancel mode: the list and the calendar close
  // unless it is one of the editor's own.
  void CMCancelMode(TControl* Sender) override;
  // Whether the list may write the text (list styles), else the grid decides.
  bool EditCanModify();

  // The editors that open over the cell; the grid commits them (Accept) when
  // it closes the editor.
  virtual void ShowRichEditor(const TRect& R);
  virtual void HideRichEditor(bool Accept);
  virtual TWinControl* CreateCustomEditor();
  virtual void SetCustomEditorValue(const String& Value);
  virtual void GetCustomEditorValue(String& Value);
  virtual void ShowCustomEditor(const TRect& R);
  virtual void HideCustomEditor(bool Accept);

protected:
  friend class TPopupListbox;
  void BoundsChanged() override;
  void PaintStrip(TCanvas* ACanvas, const TRect& R) override;

  void CalendarDateSelected(TObject* Sender);
  void SetDateValue(TDateTime Value);
  // Enter, Esc and Alt+arrows of the drop-down styles; other keys go to an open list.
  void DoDropDownKeys(Word& Key, TShiftState Shift);
  // The button's width and glyph for the current cell (the ellipsis format
  // event may change them); sets FActBtnWidth and the strip.
  TBitmap* UpdateButtonFormat();
  void SetPressed(bool Value);
  // Shows the rich-text or custom editor when the cell asks for one.
  void ShowOwnEditor();
  // After the rich-text or custom editor closed: the grid takes the focus back.
  void EndOwnEditor();
  void StopTracking();
  // The grid's OnEllipsisClicked for the current cell.
  void EllipsisClicked();
  bool CalendarShown() const;
  bool DoCustomEditorEvent(TCustomEditorAction Action, String& Value);

  int FEllipsisBtnWidth;
  int FActBtnWidth;
  TvStringGridEdEditStyle FEditStyle = sgbEllipsis;
  bool FListVisible = false;
  bool FRichEditorVisible = false;
  bool FCustomEditorVisible = false;
  bool FTracking = false;
  bool FPressed = false;
  bool FMouseInControl = false;
  bool FButtonFace = true;
  TvStringGridEdDataType FDataType = sgdText;
  String FNumFormat;
  TDateTime FOrigDateTime = 0;
  TPopupListbox* FPickList = nullptr;
  TvPopupMonthCalendar* FPopupCalendar = nullptr;
  TvRichEdit* FRichEditor = nullptr;
  TWinControl* FCustomEditor = nullptr;
  TGridCoord FCustomEditCoord{-1, -1};
  TWinControl* FActiveList = nullptr;
};
