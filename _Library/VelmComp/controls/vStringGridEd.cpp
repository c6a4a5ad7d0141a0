/*
 * A string grid whose columns each carry their own settings (fonts, alignment, edit style, data
 * type, limits, check-list rules, bar settings), kept in a collection that always matches the
 * grid's column count. Per-cell decisions come from the column and can then be overridden by an
 * application event. Edits flow through SetEditText, which counts changes of the current cell, and
 * then DoFinishCellEditing, which reformats typed values and records the row and a "col;row" key
 * in two indexed string lists; row and column moves remap those lists. Painting takes its colours
 * from the column, the change log, the range selection and events, then draws text, a button, a
 * check box, rich text, an image, a data bar or a status indicator. BeginUpdate and EndUpdate
 * nest, and while locked they suspend painting, auto-added rows and (unless asked for) the change
 * log.
 */
#include "vStringGridEd.h"

#include "Beep.h"
#include "Themes.h"
#include "Clipbrd.h"
#include "vImprovedComps_RichEdit.h"
#include "SysUtils.h"
#include "vtool.h"
#include "vpictool.h"


#include <cmath>
#include <memory>

// ==== column ===========================================================================

TvStringGridEdColumn::TvStringGridEdColumn(TCollection* Collection)
    : TCollectionItem(Collection),
      FFont(new TFont),
      FPickList(new TStringList),
      FTitleFont(new TFont),
      FDataBar(new TvDataBar(this)),
      FStatusBar(new TvStatusBar(this)) {
  // The grid's font is copied before the OnChange handlers below are set, so these copies leave
  // both parent-font flags untouched.
  if (TvStringGridEd* G = Grid()) {
    FFont->Assign(G->Font());
    FTitleFont->Assign(G->Font());
  }
  // Any later change to the column's own font makes it independent: the flag drops, and
  // Changed(false) reaches the collection's Update, which repaints the grid.
  FFont->OnChange = [this](TObject*) {
    FParentFont = false;
    Changed(false);
  };
  FTitleFont->OnChange = [this](TObject*) {
    FTitleParentFont = false;
    Changed(false);
  };
  // Runs after the handlers exist; its SetParentFont(true) and SetTitleParentFont(true) copy the
  // grid font again and then set the flags back.
  RestoreDefaults();
}

// The handlers are cleared first so that no font change during teardown calls Changed on an item
// that is being destroyed.
TvStringGridEdColumn::~TvStringGridEdColumn() {
  FFont->OnChange = nullptr;
  FTitleFont->OnChange = nullptr;
  delete FDataBar;
  delete FStatusBar;
  delete FFont;
  delete FTitleFont;
  delete FPickList;
}

// The grid is reached through the owning collection; the result is nullptr while the item belongs
// to no TvStringGridEdColumns, and every caller checks for that.
TvStringGridEd* TvStringGridEdColumn::Grid() const {
  auto* C = dynamic_cast<TvStringGridEdColumns*>(Collection());
  return C ? C->Grid() : nullptr;
}

// Order matters: the fixed defaults come first, then the grid's DefaultColWidth and Color replace
// the width 90 and clWindow when a grid is attached, and OnColumnRestoreDefault runs last, so its
// settings win.
void TvStringGridEdColumn::RestoreDefaults() {
  FReadOnly = false;
  FDropDownRows = 12;
  SetButtonStyle(sgbNone);
  FPickList->Clear();
  SetAlignment(taLeftJustify);
  FAutoAlignment = false;
  SetTitleAlignment(taLeftJustify);
  SetCheckboxAlignment(taCenter);
  SetColor(clWindow);
  SetTitleCaption(String());
  // These "1"/"0" defaults are the same texts the grid falls back to for a column that has no item
  // (GetBoolCells, SetBoolCells, ToggleCheckBox).
  FCheckBoxTrueValue = QStringLiteral("1");
  FCheckBoxFalseValue = QStringLiteral("0");
  FCheckBoxDblClick = false;
  FCheckListSeparator = QStringLiteral(",");
  FCheckListCaseSensitive = false;
  FDataType = sgdText;
  FNumFormat.clear();
  FInvalidDataAction = sgaHighlight;
  FInvalidDataColor = clRed;
  // When both limits are 0, IsValidData does no range check at all, so a column has no limits
  // until at least one of them is set.
  FMinValue = 0;
  FMaxValue = 0;
  SetParentFont(true);
  SetTitleParentFont(true);
  SetWidth(90);
  if (TvStringGridEd* G = Grid()) {
    SetWidth(G->DefaultColWidth());
    SetColor(G->Color());
    if (G->OnColumnRestoreDefault) G->OnColumnRestoreDefault(this);
  }
}

// Copies only from another TvStringGridEdColumn and silently ignores any other source. The font is
// copied before SetParentFont: the copy clears FParentFont through the change handler, and
// SetParentFont then restores the source's flag. When the source follows the grid, the grid's font
// replaces the copied one.
void TvStringGridEdColumn::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvStringGridEdColumn*>(Source);
  if (!S) return;
  FReadOnly = S->FReadOnly;
  SetVisible(S->FVisible);
  SetButtonStyle(S->FButtonStyle);
  FDataType = S->FDataType;
  FNumFormat = S->FNumFormat;
  FMinValue = S->FMinValue;
  FMaxValue = S->FMaxValue;
  FInvalidDataAction = S->FInvalidDataAction;
  FInvalidDataColor = S->FInvalidDataColor;
  FOutOfLimitDataColor = S->FOutOfLimitDataColor;
  FDropDownRows = S->FDropDownRows;
  FDropDownListCanDelete = S->FDropDownListCanDelete;
  FCheckBoxTrueValue = S->FCheckBoxTrueValue;
  FCheckBoxFalseValue = S->FCheckBoxFalseValue;
  FCheckBoxDblClick = S->FCheckBoxDblClick;
  FCheckListSeparator = S->FCheckListSeparator;
  FCheckListCaseSensitive = S->FCheckListCaseSensitive;
  SetAlignment(S->FAlignment);
  SetCheckboxAlignment(S->FCheckBoxAlignment);
  FAutoAlignment = S->FAutoAlignment;
  SetColor(S->FColor);
  FFont->Assign(S->FFont);
  SetParentFont(S->FParentFont);
  FPickList->Assign(S->FPickList);
  SetTitleCaption(S->FTitleCaption);
  FTitleFont->Assign(S->FTitleFont);
  SetTitleParentFont(S->FTitleParentFont);
  SetTitleColor(S->FTitleColor);
  SetTitleAlignment(S->FTitleAlignment);
  SetWordWrap(S->FWordWrap);
  SetTitleWordWrap(S->FTitleWordWrap);
  SetWidth(S->FWidth);
  FFieldName = S->FFieldName;
  FColumnGroup = S->FColumnGroup;
  // The drop-down drawing and sizing handlers are shared with the source, so the copy draws its
  // list the same way.
  OnDropDownDrawItemEvent = S->OnDropDownDrawItemEvent;
  OnDropDownMeasureItemEvent = S->OnDropDownMeasureItemEvent;
  OnDropDownGetSize = S->OnDropDownGetSize;
}

void TvStringGridEdColumn::SetButtonStyle(TvStringGridEdEditStyle Value) { SetAndRepaint(FButtonStyle, Value); }
void TvStringGridEdColumn::SetAlignment(TAlignment Value) { SetAndRepaint(FAlignment, Value); }
void TvStringGridEdColumn::SetCheckboxAlignment(TAlignment Value) { SetAndRepaint(FCheckBoxAlignment, Value); }
void TvStringGridEdColumn::SetColor(TColor Value) { SetAndRepaint(FColor, Value); }
void TvStringGridEdColumn::SetTitleCaption(const String& Value) { SetAndRepaint(FTitleCaption, Value); }
void TvStringGridEdColumn::SetTitleColor(TColor Value) { SetAndRepaint(FTitleColor, Value); }
void TvStringGridEdColumn::SetTitleAlignment(TAlignment Value) { SetAndRepaint(FTitleAlignment, Value); }

// Changed(false) goes to the collection's Update, which invalidates the whole grid.
void TvStringGridEdColumn::SetCustomDraw(bool Value) {
  FCustomDraw = Value;
  Changed(false);
}

void TvStringGridEdColumn::SetWordWrap(bool Value) {
  FWordWrap = Value;
  Changed(false);
}

void TvStringGridEdColumn::SetTitleWordWrap(bool Value) {
  FTitleWordWrap = Value;
  Changed(false);
}

void TvStringGridEdColumn::SetPickList(TStrings* Value) { FPickList->Assign(Value); }

// Registering the grid for free notification lets TvStringGridEd::Notification clear
// FDataImageList when the list component is removed.
void TvStringGridEdColumn::SetDataImageList(TCustomImageList* Value) {
  FDataImageList = Value;
  if (Value)
    if (TvStringGridEd* G = Grid()) Value->FreeNotification(G);
  Changed(false);
}

// Turning the flag off keeps the current font as the column's own. Turning it on without a grid
// sets only the flag; the font is copied when a later CMFontChanged calls this again.
void TvStringGridEdColumn::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value)
    if (TvStringGridEd* G = Grid()) {
      FFont->Assign(G->Font());
      FParentFont = true;  // the copy went through the font's change handler
    }
}

// Works like SetParentFont for the title font: the Assign clears the flag through its handler, so
// the flag is set again afterwards.
void TvStringGridEdColumn::SetTitleParentFont(bool Value) {
  FTitleParentFont = Value;
  if (Value)
    if (TvStringGridEd* G = Grid()) {
      FTitleFont->Assign(G->Font());
      FTitleParentFont = true;
    }
}

// A hidden column is given width -1 in the grid, while FWidth keeps the width that is restored on
// showing. Items past ColCount are skipped.
void TvStringGridEdColumn::ApplyWidth() {
  TvStringGridEd* G = Grid();
  if (!G || Index() >= G->ColCount()) return;
  G->SetColWidths(Index(), FVisible ? FWidth : -1);
}

void TvStringGridEdColumn::SetWidth(int Value) {
  FWidth = Value;
  ApplyWidth();
}

// Hiding first reads the grid's current width into FWidth, so a width the user dragged survives:
// if it was dragged to 120 and the column is then hidden, showing it again restores 120, not the
// old FWidth.
void TvStringGridEdColumn::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  TvStringGridEd* G = Grid();
  if (!Value && G && Index() < G->ColCount()) FWidth = G->ColWidths(Index());
  ApplyWidth();
}

// -- check lists

bool TvStringGridEdColumn::SameValue(const String& A, const String& B) const {
  // Exact comparison when FCheckListCaseSensitive is set, otherwise SameText.
  return FCheckListCaseSensitive ? A == B : SameText(A, B);
}

// Rest loses one separator-delimited piece per round until it is empty. Empty pieces (as in
// "a,,b") never match, so an empty Value is never found. Example, case-insensitive with ",": "a,B"
// contains "b".
bool TvStringGridEdColumn::CheckListContainValue(const String& Text, const String& Value) const {
  String Rest = Text;
  while (!Rest.isEmpty()) {
    const String Piece = CutToken(Rest, FCheckListSeparator);
    if (!Piece.isEmpty() && SameValue(Piece, Value)) return true;
  }
  return false;
}

// Appends only values not yet present: "" plus "x" gives "x", "a,b" plus "b" stays "a,b", and
// "a,b" plus "c" gives "a,b,c".
String TvStringGridEdColumn::CheckListAddValue(const String& Text, const String& Value) const {
  if (Text.isEmpty()) return Value;
  if (CheckListContainValue(Text, Value)) return Text;
  return Text + FCheckListSeparator + Value;
}

// The result is rebuilt through CheckListAddValue, so duplicates of the kept values collapse as
// well: "a,b,a,c" minus "a" gives "b,c", and "b,b" minus "a" gives "b".
String TvStringGridEdColumn::CheckListRemoveValue(const String& Text, const String& Value) const {
  String Result, Rest = Text;
  while (!Rest.isEmpty()) {
    const String Piece = CutToken(Rest, FCheckListSeparator);
    if (!SameValue(Piece, Value)) Result = CheckListAddValue(Result, Piece);
  }
  return Result;
}

// Other edit styles return the text unchanged. Only values on the pick list are kept, each once.
// Example with pick list x,y,z and text "z,q,x": sorting as the pick list gives "x,z"; otherwise
// the text's order gives "z,x".
String TvStringGridEdColumn::CheckListCleanUpText(const String& Text, bool SortAsPickList) const {
  if (FButtonStyle != sgbDropDownCheckList && FButtonStyle != sgbDropDownCheckListOnly) return Text;
  String Result;
  if (SortAsPickList) {
    for (int I = 0; I < FPickList->Count(); ++I)
      if (CheckListContainValue(Text, FPickList->Strings(I))) Result = CheckListAddValue(Result, FPickList->Strings(I));
  } else {
    String Rest = Text;
    while (!Rest.isEmpty()) {
      const String Piece = CutToken(Rest, FCheckListSeparator);
      if (FPickList->IndexOf(Piece) >= 0) Result = CheckListAddValue(Result, Piece);
    }
  }
  return Result;
}

// Returns an empty string for fixed rows, for rows out of range and for a column past ColCount.
// The cell is written only when cleaning changed it.
String TvStringGridEdColumn::CheckListCleanUpRow(int ARow, bool SortAsPickList) {
  TvStringGridEd* G = Grid();
  if (!G || ARow < G->FixedRows() || ARow >= G->RowCount() || Index() >= G->ColCount()) return String();
  const String Old = G->Cells(Index(), ARow);
  const String Clean = CheckListCleanUpText(Old, SortAsPickList);
  if (Clean != Old) G->SetCells(Index(), ARow, Clean);
  return Clean;
}

// ==== collection =========================================================================

TvStringGridEdColumns::TvStringGridEdColumns(TvStringGridEd* Grid, TvStringGridEdColumnClass ColumnClass)
    : TCollection(std::move(ColumnClass)), FGrid(Grid) {
  SetPropName(QStringLiteral("Columns"));
}

TPersistent* TvStringGridEdColumns::GetOwner() const { return FGrid; }

// Any change of any item repaints the whole grid; the changed item is not used.
void TvStringGridEdColumns::Update(TCollectionItem*) {
  if (FGrid) FGrid->InvalidateGrid();
}

// The loop is wrapped in BeginUpdate and EndUpdate so that the collection's change handling covers
// all the resets together.
void TvStringGridEdColumns::RestoreDefaults() {
  BeginUpdate();
  for (int I = 0; I < Count(); ++I) GetColumn(I)->RestoreDefaults();
  EndUpdate();
}

// ==== indexed strings ======================================================================

static const QString ListIndexError = QStringLiteral("List index out of bounds (%1)");

// Beside the ordered list, FIndex counts each string, so Contains is a lookup and duplicates are
// allowed: inserting "3" twice leaves FIndex["3"] at 2.
void TvIndexedStrings::Insert(int Index, const String& S) {
  if (Index < 0 || Index > Count()) Error(ListIndexError, Index);
  FList.insert(FList.begin() + Index, S);
  ++FIndex[S];
}

// The count drops by one and the key is erased at zero, so Contains turns false only when the last
// copy is gone.
void TvIndexedStrings::Unindex(const String& S) {
  auto It = FIndex.find(S);
  if (It != FIndex.end() && --It.value() <= 0) FIndex.erase(It);
}

void TvIndexedStrings::Delete(int Index) {
  if (Index < 0 || Index >= Count()) Error(ListIndexError, Index);
  Unindex(FList[Index]);
  FList.erase(FList.begin() + Index);
}

void TvIndexedStrings::Clear() {
  FList.clear();
  FIndex.clear();
}

// The index gives a quick -1 for absent strings; for present ones the scan returns the first
// position.
int TvIndexedStrings::IndexOf(const String& S) const {
  if (!Contains(S)) return -1;
  for (int I = 0; I < Count(); ++I)
    if (FList[I] == S) return I;
  return -1;
}

String TvIndexedStrings::Get(int Index) const {
  if (Index < 0 || Index >= Count()) Error(ListIndexError, Index);
  return FList[Index];
}

// The count moves from the replaced string to the new one, keeping FIndex in step with FList.
void TvIndexedStrings::Put(int Index, const String& S) {
  if (Index < 0 || Index >= Count()) Error(ListIndexError, Index);
  Unindex(FList[Index]);
  FList[Index] = S;
  ++FIndex[S];
}

// ==== grid ===================================================================================

TvStringGridEd::TvStringGridEd(TComponent* AOwner) : TStringGrid(AOwner) {
  // DefaultDrawing is off, so every cell is painted by DrawCell below. The column default width of
  // 90 equals the default width that RestoreDefaults gives a column without a grid.
  SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing});
  SetDefaultDrawing(false);
  SetDefaultRowHeight(17);
  SetDefaultColWidth(90);
  FChangedRows = new TvIndexedStrings;
  FChangedCells = new TvIndexedStrings;
  FIniGroupRows = new TStringList;
  // The collection must exist before CheckColumns, which then creates one item per initial column.
  FColumns = new TvStringGridEdColumns(this, TCollection::ItemClassOf<TvStringGridEdColumn>());
  // Every hint for the grid goes through CellHintShow, which chooses the text per cell.
  SetHintShowHook(this, [this](THintInfo& Info, bool& CanShow) { CellHintShow(Info, CanShow); });
  CheckColumns();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
  // The hidden rich edit exists only at run time and is used just to draw and measure rich-text
  // cells; at design time FRichText stays nullptr, and each rich-text path checks it.
  if (!IsDesigning()) {
    FRichText = new TvRichEdit(this);
    FRichText->SetVisible(false);
    FRichText->SetParent(this);
  }
}

// Raising the lock makes DrawCell and CheckAutoAddNewRow do nothing during teardown, and the
// nulled FColumns makes CheckColumns and ColumnOf skip their work.
TvStringGridEd::~TvStringGridEd() {
  ++FUpdateLock;
  delete FChangedRows;
  FChangedRows = nullptr;
  delete FChangedCells;
  FChangedCells = nullptr;
  delete FIniGroupRows;
  FIniGroupRows = nullptr;
  delete FColumns;
  FColumns = nullptr;
}

// Items are added or removed only at the end: with ColCount 5 and 3 items, 2 are appended; with 7
// items, the last 2 are deleted together with their settings.
void TvStringGridEd::CheckColumns() {
  if (!FColumns) return;
  while (FColumns->Count() < ColCount()) FColumns->Add();
  while (FColumns->Count() > ColCount()) FColumns->Delete(FColumns->Count() - 1);
}

void TvStringGridEd::SizeChanged(int OldColCount, int OldRowCount) {
  TStringGrid::SizeChanged(OldColCount, OldRowCount);
  CheckColumns();
}

TvStringGridEdColumn* TvStringGridEd::ColumnOf(int ACol) const {
  if (!FColumns || ACol < 0 || ACol >= FColumns->Count()) return nullptr;
  return FColumns->GetColumn(ACol);
}

// The lock nests. The UseChangeLog of the latest call decides whether DoFinishCellEditing still
// logs edits while the grid is locked.
void TvStringGridEd::BeginUpdate(bool UseChangeLog) {
  ++FUpdateLock;
  FUseChangeLog = UseChangeLog;
}

// An extra EndUpdate never drives the counter below zero. When the counter reaches zero, auto rows
// are settled in a loop, since each call adds or removes at most one row.
void TvStringGridEd::EndUpdate() {
  if (FUpdateLock > 0) --FUpdateLock;
  if (FUpdateLock == 0)
    while (CheckAutoAddNewRow()) {
    }
  InvalidateGrid();
}

// -- properties

void TvStringGridEd::SetOptionsEx(TOptionsEx Value) {
  FOptionsEx = Value;
  InvalidateGrid();
}

// Free notification lets Notification clear FCustomGlyphs when the glyph component is removed.
void TvStringGridEd::SetCustomGlyphs(TvCustomGlyphs* Value) {
  FCustomGlyphs = Value;
  if (Value) Value->FreeNotification(this);
  InvalidateGrid();
}

// Negative margins are stored as 0.
void TvStringGridEd::SetInnerMargin(int Value) {
  FInnerMargin = std::max(0, Value);
  InvalidateGrid();
}

// Row 0 is the title row; a stored height below 1 means the default row height, so 0 gives
// DefaultRowHeight (17 unless changed).
void TvStringGridEd::ApplyTitleRowHeight() {
  if (RowCount() > 0) SetRowHeights(0, FTitleRowHeight < 1 ? DefaultRowHeight() : FTitleRowHeight);
}

void TvStringGridEd::SetTitleRowHeight(int Value) {
  FTitleRowHeight = Value;
  ApplyTitleRowHeight();
}

// With automatic heights, row sizing is turned off, because DrawCell sets the heights from the
// content.
void TvStringGridEd::SetAutoRowHeight(bool Value) {
  FAutoRowHeight = Value;
  if (Value) SetOptions(Options() - goRowSizing);
  InvalidateGrid();
}

// While loading, no rows are added yet; once loaded, the loop settles the trailing empty row at
// once.
void TvStringGridEd::SetAutoAddNewRow(bool Value) {
  FAutoAddNewRow = Value;
  if (Value && !IsLoading())
    while (CheckAutoAddNewRow()) {
    }
}

void TvStringGridEd::SetChangedCellsBkColor(TColor Value) {
  FChangedCellsBkColor = Value;
  InvalidateGrid();
}

void TvStringGridEd::SetSelectedCellBkColor(TColor Value) {
  FSelectedCellBkColor = Value;
  InvalidateGrid();
}

void TvStringGridEd::SetInRangeCellsBkColor(TColor Value) {
  FInRangeCellsBkColor = Value;
  InvalidateGrid();
}

void TvStringGridEd::SetRichTextTopMargin(int Value) {
  FRichTextTopMargin = std::max(0, Value);
  InvalidateGrid();
}

// SelRangeStop moves with Shift+arrows and may lie on any side of the start, so the corners are
// sorted: start (5,2) and stop (3,4) give Left 3, Right 5, Top 2, Bottom 4.
TGridRect TvStringGridEd::SelectedRange() const {
  TGridRect R;
  R.Left = std::min(SelRangeStart.X, SelRangeStop.X);
  R.Right = std::max(SelRangeStart.X, SelRangeStop.X);
  R.Top = std::min(SelRangeStart.Y, SelRangeStop.Y);
  R.Bottom = std::max(SelRangeStart.Y, SelRangeStop.Y);
  return R;
}

// The old range is invalidated before it changes so its colouring clears. The new range is clipped
// to data cells: with FixedCols 1 a Left of 0 becomes 1, and a Right past the last column becomes
// ColCount-1.
void TvStringGridEd::SetSelectedRange(const TGridRect& Value) {
  if (SelRangeStart.X >= 0 && SelRangeStart.Y >= 0) InvalidateRect(SelectedRange());
  SelRangeStart = TGridCoord{std::max(Value.Left, FixedCols()), std::max(Value.Top, FixedRows())};
  SelRangeStop = TGridCoord{std::min(Value.Right, ColCount() - 1), std::min(Value.Bottom, RowCount() - 1)};
  InvalidateRect(SelectedRange());
}

// Shrinks the range to the current cell.
void TvStringGridEd::CollapseRange() { SetSelectedRange(TGridRect{Col(), Row(), Col(), Row()}); }

// A one-cell range counts as no range, so the current cell alone is never painted as in range;
// this also needs dgSelectRange and a range start that has been set.
bool TvStringGridEd::CellInSelectedRange(int ACol, int ARow) const {
  if (!FOptionsEx.Contains(dgSelectRange) || SelRangeStart.X < 0 || SelRangeStart.Y < 0) return false;
  const TGridRect R = SelectedRange();
  return (R.Left != R.Right || R.Top != R.Bottom) && R.Contains(ACol, ARow);
}

// -- general event

bool TvStringGridEd::DoGeneralEvent(TvStringGridEdGeneralEventType EventType, int ACol, const Variant& ParamValue,
                                    TObject* ParamObject, int ARow) {
  // Fills the shared FGeneralEventRec; the handler may rewrite ParamValue, which callers read back
  // afterwards (data bar, status bar, column width). Returns the handler's Continue, or true when
  // no handler is set.
  FGeneralEventRec.Col = ACol;
  FGeneralEventRec.Row = ARow;
  FGeneralEventRec.ParamObject = ParamObject;
  FGeneralEventRec.ParamValue = ParamValue;
  bool Continue = true;
  if (OnGeneralEvent) OnGeneralEvent(this, EventType, FGeneralEventRec, Continue);
  return Continue;
}

// -- per-cell decisions

bool TvStringGridEd::IsDataCell(int ACol, int ARow) const {
  // True only for non-fixed cells inside the grid.
  return ACol >= FixedCols() && ARow >= FixedRows() && ACol < ColCount() && ARow < RowCount();
}

namespace {
// A per-cell decision: the column's setting (Default without a column), then the
// application's event when it is assigned.
template <class T, class TEvent>
T AskCell(TvStringGridEd* Grid, int ACol, int ARow, T (TvStringGridEdColumn::*Setting)() const, T Default,
          const TEvent& Event) {
  const TvStringGridEdColumn* C = Grid->ColumnOf(ACol);
  T Result = C ? (C->*Setting)() : Default;
  // The event sees the column's value (or the default) and may replace it for this one cell.
  if (Event) Event(Grid, ACol, ARow, Result);
  return Result;
}
}  // namespace

TvStringGridEdDataType TvStringGridEd::GetDataType(int ACol, int ARow) {
  return AskCell(this, ACol, ARow, &TvStringGridEdColumn::DataType, sgdText, OnGetDataType);
}

// Without a column the data is left-aligned. With AutoAlignment, text is left-aligned and every
// other data type right-aligned, by the cell's type after OnGetDataType.
TAlignment TvStringGridEd::GetDataAlignment(int ACol, int ARow) {
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  if (!C) return taLeftJustify;
  if (!C->AutoAlignment()) return C->Alignment();
  return GetDataType(ACol, ARow) == sgdText ? taLeftJustify : taRightJustify;
}

TvStringGridEdEditStyle TvStringGridEd::GetEditStyleEx(int ACol, int ARow) {
  return AskCell(this, ACol, ARow, &TvStringGridEdColumn::ButtonStyle, sgbNone, OnGetEditStyle);
}

String TvStringGridEd::GetNumFormat(int ACol, int ARow) {
  return AskCell(this, ACol, ARow, &TvStringGridEdColumn::NumFormat, String(), OnGetNumFormat);
}

void TvStringGridEd::GetCellParams(int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight,
                                   TDataImageDef& DataImageDef) {
  if (OnGetCellParams) OnGetCellParams(this, ACol, ARow, AFont, Background, Highlight);
  if (OnGetCellParamsEx) OnGetCellParamsEx(this, ACol, ARow, AFont, Background, Highlight, DataImageDef);
}

// Returns a length in characters, not pixels: at least 10, over rows FixedRows up to
// min(RowCount-1, MaxRowsToTest), so MaxRowsToTest is a last row index. Returns -1 for a column
// out of range.
int TvStringGridEd::GetColumnDataWidth(int ColIdx, int MaxRowsToTest) {
  if (ColIdx < 0 || ColIdx >= ColCount()) return -1;
  int Result = 10;
  const int Last = std::min(RowCount() - 1, MaxRowsToTest);
  for (int R = FixedRows(); R <= Last; ++R) Result = std::max(Result, int(Cells(ColIdx, R).size()));
  return Result;
}

// Title rows use the column's TitleWordWrap; data rows use WordWrap.
bool TvStringGridEd::IsCellWordWrap(int ACol, int ARow) {
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  if (!C) return false;
  return ARow < FixedRows() ? C->TitleWordWrap() : C->WordWrap();
}

void TvStringGridEd::DoEditorKeyPress(QChar& Key) {
  // When the cell may not show an editor, the key is replaced by a null character, so nothing is
  // typed.
  if (!CanEditShow()) {
    Key = QChar();
    return;
  }
  if (Key.unicode() == 27) {
    // Esc: the text the cell had when editing began.
    const String Old = FOldEditedValue;
    HideEditor();
    SetEditText(Col(), Row(), Old);
    // With the counter at zero, the next unforced DoFinishCellEditing treats the cell as
    // unchanged, so the restored text is neither reformatted nor logged.
    FCellChanged = 0;
    if (Options().Contains(goAlwaysShowEditor)) ShowEditor();
  } else if (Key.unicode() == 13 && InplaceEditor() && InplaceEditor()->Visible()) {
    // Enter stores and finishes the cell; the next row may follow.
    HideEditor();
    // Unforced: only a counted change of the cell is reformatted and logged before the editor
    // reopens.
    DoFinishCellEditing(Col(), Row(), false);
    ShowEditor();
    // The move down keeps the column and stops at the last row.
    if (FOptionsEx.Contains(dgNextRowAfterReturn) && Row() < RowCount() - 1) FocusCell(Col(), Row() + 1, true);
  }
  // The application's key handler runs after the grid's own handling, including for Esc and Enter.
  if (OnEditorKeyPress) OnEditorKeyPress(this, Key);
}

void TvStringGridEd::DoCellClick(int ACol, int ARow) {
  if (OnCellClick) OnCellClick(this, ACol, ARow);
}

Shortint TvStringGridEd::CompareCells(int ACol, int ARow1, int ARow2, Shortint EmptyOrder) {
  return CompareValues(Cells(ACol, ARow1), Cells(ACol, ARow2), EmptyOrder, ColumnOf(ACol));
}

// -- validation

double TvStringGridEd::ReadNumber(const String& Text, bool AsInteger) const {
  // Thousand separators and blanks go only where they group the whole part in
  // threes: "1.5" under de_DE and "12 50" are refused, never read as 15 or 1250.
  const String Clean = CleanTypedNumberText(Text);
  // As an integer, a text with a fraction such as "1.5" makes StrToInt throw, so integer columns
  // reject it.
  return AsInteger ? double(StrToInt(Clean)) : double(StrToFloat(Clean));
}

// Empty text counts as sdsEmpty even in fixed cells, every other fixed cell is sdsOk, and text
// columns are always valid. A parse error gives sdsInvalid. Example for an integer column limited
// to 1..10: "12" is sdsOutOfLimit and "abc" is sdsInvalid.
TvStringGridEdDataState TvStringGridEd::IsValidData(int ACol, int ARow) {
  const String Text = Cells(ACol, ARow);
  if (Text.isEmpty()) return sdsEmpty;
  if (!IsDataCell(ACol, ARow)) return sdsOk;
  double V = 0;
  try {
    switch (GetDataType(ACol, ARow)) {
      case sgdText: return sdsOk;
      case sgdNumber:
      case sgdDataBar: V = ReadNumber(Text, false); break;
      case sgdInteger:
      case sgdStatusBar: V = ReadNumber(Text, true); break;
      case sgdDate:
        V = TextToDateTime(Text, GetNumFormat(ACol, ARow), true, 0);
        // A result of 0, the fallback passed in, is taken as unreadable text.
        if (V == 0) return sdsInvalid;
        break;
      case sgdTime: V = StrToTime(Text); break;
      case sgdDateTime:
        V = TextToDateTime(Text, GetNumFormat(ACol, ARow), false, 0);
        if (V == 0) return sdsInvalid;
        break;
    }
  } catch (const Exception&) {
    return sdsInvalid;
  }
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  // Both limits at 0 turn the check off; otherwise the bounds are inclusive and are compared with
  // the parsed value, which for date columns is the date-time number.
  if (C && !(C->MinValue() == 0 && C->MaxValue() == 0) && (V < C->MinValue() || V > C->MaxValue()))
    return sdsOutOfLimit;
  return sdsOk;
}

// Scans row by row, left to right, and stops at the first invalid or out-of-limit cell, which it
// can focus; empty cells pass.
bool TvStringGridEd::ValidateAllData(bool SelectInvalidCell) {
  for (int R = FixedRows(); R < RowCount(); ++R)
    for (int C = FixedCols(); C < ColCount(); ++C) {
      const TvStringGridEdDataState S = IsValidData(C, R);
      if (S != sdsInvalid && S != sdsOutOfLimit) continue;
      if (SelectInvalidCell) FocusCell(C, R, true);
      return false;
    }
  return true;
}

// -- typed cells

void TvStringGridEd::ConversionFailed(int ACol, int ARow) {
  // Must only be called inside a catch block: the bare throw rethrows the exception being handled
  // after focus has moved to the failing cell.
  if (IsDataCell(ACol, ARow) && (Col() != ACol || Row() != ARow)) FocusCell(ACol, ARow, true);
  throw;
}

double TvStringGridEd::GetNumCells(int ACol, int ARow) {
  const String Text = Cells(ACol, ARow);
  try {
    // An empty cell reads as 0 instead of failing.
    return ReadNumber(Text.isEmpty() ? QStringLiteral("0") : Text, false);
  } catch (const EConvertError&) {
    ConversionFailed(ACol, ARow);
  }
}

int TvStringGridEd::GetIntCells(int ACol, int ARow) {
  // Cleaned like a number: the grid itself writes "1,234" for "#,##0".
  const String Text = Cells(ACol, ARow);
  try {
    // Parsed as an integer and then converted back from the double.
    return int(ReadNumber(Text.isEmpty() ? QStringLiteral("0") : Text, true));
  } catch (const EConvertError&) {
    ConversionFailed(ACol, ARow);
  }
}

void TvStringGridEd::SetNumCells(int ACol, int ARow, double Value) {
  // The value is formatted with the cell's number format, then written and finished by force
  // through SetStringCells.
  SetStringCells(ACol, ARow, FormatFloat(GetNumFormat(ACol, ARow), Value));
}

bool TvStringGridEd::GetBoolCells(int ACol, int ARow) {
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  // Case-insensitive match against the true value; every other text, including the false value and
  // an empty cell, reads as false.
  return SameText(Cells(ACol, ARow), C ? C->CheckBoxTrueValue() : QStringLiteral("1"));
}

void TvStringGridEd::SetBoolCells(int ACol, int ARow, bool Value) {
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  const String True = C ? C->CheckBoxTrueValue() : QStringLiteral("1");
  const String False = C ? C->CheckBoxFalseValue() : QStringLiteral("0");
  // Written through SetEditText only, so a change of the current cell is counted, but nothing is
  // finished or logged until the cell is left.
  SetEditText(ACol, ARow, Value ? True : False);
}

TDateTime TvStringGridEd::GetDateTimeCells(int ACol, int ARow) {
  // The date flag tells TextToDateTime that a date-only column is being read.
  return TextToDateTime(Cells(ACol, ARow), GetNumFormat(ACol, ARow), GetDataType(ACol, ARow) == sgdDate, Date());
}

void TvStringGridEd::SetDateTimeCells(int ACol, int ARow, TDateTime Value) {
  SetEditText(ACol, ARow, DateTimeToText(Value, GetNumFormat(ACol, ARow), GetDataType(ACol, ARow) == sgdTime));
}

void TvStringGridEd::SetStringCells(int ACol, int ARow, const String& Value) {
  // Writing the text the cell already has does nothing, so no finish and no log entry follow.
  if (Cells(ACol, ARow) == Value) return;
  SetEditText(ACol, ARow, Value);
  DoFinishCellEditing(ACol, ARow, true);
}

// -- editing

String TvStringGridEd::GetEditText(int ACol, int ARow) {
  // Each time the editor fetches the cell text, that text is kept for Esc to restore.
  FOldEditedValue = Cells(ACol, ARow);
  return TStringGrid::GetEditText(ACol, ARow);
}

void TvStringGridEd::SetEditText(int ACol, int ARow, const String& Value) {
  // The base writes first. FEditCoord then records the cell, and DrawCell re-measures that row for
  // automatic heights. A lone "-" does not beep, since it starts a negative number. The change
  // counter rises only for the current cell when the text really differs, and a new last row may
  // then be added or removed.
  const String Old = Cells(ACol, ARow);
  TStringGrid::SetEditText(ACol, ARow, Value);
  FEditCoord = {ACol, ARow};
  if (Value != QLatin1String("-") && IsValidData(ACol, ARow) == sdsInvalid)
    if (const TvStringGridEdColumn* C = ColumnOf(ACol); C && C->InvalidDataAction() == sgaBeep) Beep();
  if (ACol == Col() && ARow == Row() && Old != Value) ++FCellChanged;
  CheckAutoAddNewRow();
}

// Unless forced, a cell without counted changes just resets the counter. Valid or out-of-limit
// numbers are rewritten in the cell's format, and dates are cut to their date or time part. A
// conversion error is swallowed, and the cell keeps its text.
void TvStringGridEd::DoFinishCellEditing(int ACol, int ARow, bool Force) {
  if (!Force && FCellChanged < 1) {
    FCellChanged = 0;
    return;
  }
  try {
    const TvStringGridEdDataType T = GetDataType(ACol, ARow);
    const TvStringGridEdDataState S = IsValidData(ACol, ARow);
    const bool Valued = S == sdsOk || S == sdsOutOfLimit;
    if (Valued && (T == sgdNumber || T == sgdInteger || T == sgdDataBar || T == sgdStatusBar)) {
      const double V = GetNumCells(ACol, ARow);
      SetEditText(ACol, ARow, FormatFloat(GetNumFormat(ACol, ARow), V));
    } else if (Valued && (T == sgdDate || T == sgdTime || T == sgdDateTime)) {
      const String Fmt = GetNumFormat(ACol, ARow);
      TDateTime V = TextToDateTime(Cells(ACol, ARow), Fmt, T == sgdDate, Date());
      if (T == sgdDate) V = Int(V);
      if (T == sgdTime) V = Frac(V);
      SetEditText(ACol, ARow, DateTimeToText(V, Fmt, T == sgdTime));
    }
    // Logging happens when unlocked, or while locked when BeginUpdate asked for the change log.
    // AddUnique keeps each row and each "col;row" key once.
    if (FUpdateLock == 0 || FUseChangeLog) {
      FChangedRows->AddUnique(QString::number(ARow));
      FChangedCells->AddUnique(QStringLiteral("%1;%2").arg(ACol).arg(ARow));
    }
  } catch (const Exception&) {
    // The cell keeps its text; the log does not take it.
  }
  // The reformatting SetEditText above counted a new change of the current cell, and the event may
  // edit cells too, so the counter is cleared before and after it.
  FCellChanged = 0;
  if (FUpdateLock == 0 && OnFinishCellEditing) OnFinishCellEditing(this, ACol, ARow);
  FCellChanged = 0;
}

void TvStringGridEd::ShiftChangeLog(bool Rows, int Index, int Count) {
  // Count is positive for inserts and negative for deletes at Index. Entries below Index stay, the
  // others shift by Count, and those that fall below Index lay in the deleted span and are
  // dropped. Deleting 2 at 5: rows 5 and 6 go, row 7 becomes 5. Inserting 1 at 5: row 5 becomes 6.
  RemapChangeLog(Rows, [&](int N) {
    if (N < Index) return N;
    N += Count;
    return N >= Index ? N : -1;
  });
}

void TvStringGridEd::MoveChangeLog(bool Rows, int FromIndex, int ToIndex) {
  // One row or column moves from FromIndex to ToIndex, and those in between shift by one toward
  // the gap: moving 2 to 5 maps 2 to 5, 3 to 2, 4 to 3 and 5 to 4.
  if (FromIndex == ToIndex) return;
  RemapChangeLog(Rows, [&](int N) {
    if (N == FromIndex) return ToIndex;
    if (FromIndex < ToIndex && N > FromIndex && N <= ToIndex) return N - 1;
    if (ToIndex < FromIndex && N >= ToIndex && N < FromIndex) return N + 1;
    return N;
  });
}

// Both lists are rebuilt, because the keys themselves change. The row list is touched only when
// Rows is set; cell keys have their row or column part mapped. Results of -1 are dropped, and
// entries mapped onto the same key merge through AddUnique.
void TvStringGridEd::RemapChangeLog(bool Rows, const std::function<int(int)>& Map) {
  QStringList Kept;
  if (Rows) {
    for (int I = 0; I < FChangedRows->Count(); ++I)
      if (const int R = Map(FChangedRows->Strings(I).toInt()); R >= 0) Kept << QString::number(R);
    FChangedRows->Clear();
    for (const String& S : Kept) FChangedRows->AddUnique(S);
    Kept.clear();
  }
  for (int I = 0; I < FChangedCells->Count(); ++I) {
    const String Key = FChangedCells->Strings(I);
    int C = Key.section(u';', 0, 0).toInt(), R = Key.section(u';', 1, 1).toInt();
    int& N = Rows ? R : C;
    N = Map(N);
    if (N >= 0) Kept << QStringLiteral("%1;%2").arg(C).arg(R);
  }
  FChangedCells->Clear();
  for (const String& S : Kept) FChangedCells->AddUnique(S);
}

// Open editor text is stored in the cell and the editor is hidden before the unforced finish, so a
// pending edit is logged.
void TvStringGridEd::FinishEditing() {
  if (EditorMode()) {
    UpdateText();
    HideEditor();
  }
  DoFinishCellEditing(Col(), Row(), false);
}

void TvStringGridEd::ResetChangeLog() {
  // A pending edit is finished and logged first, then cleared with the rest, so it cannot enter
  // the new log later.
  FinishEditing();
  FChangedRows->Clear();
  FChangedCells->Clear();
  InvalidateGrid();
}

TInplaceEdit* TvStringGridEd::CreateEditor() {
  // The key that opens the editor the first time (F2 or a character) stays
  // recorded: the editor is created while that key is handled.
  auto* E = new TvStringGridEdInplaceEdit(this);
  // The application hears of each new editor with the cell it opens for.
  if (OnEditorEvent) OnEditorEvent(E, Col(), Row(), QStringLiteral("EditorCreated"));
  return E;
}

TvStringGridEdInplaceEdit* TvStringGridEd::InplaceEditorEx() const {
  // nullptr when there is no editor or it is not this grid's own editor class.
  return dynamic_cast<TvStringGridEdInplaceEdit*>(InplaceEditor());
}

bool TvStringGridEd::IsIniGroupRow(int ARow) const {
  // A group row is one whose key-column text is in FIniGroupRows; with an empty list no row is a
  // group row.
  return FIniGroupRows->Count() > 0 && FIniGroupRows->IndexOf(Cells(FIniKeyColumn, ARow)) >= 0;
}

void TvStringGridEd::CommitOwnEditors() {
  // Called from SelectCell before the current cell changes.
  if (TvStringGridEdInplaceEdit* E = InplaceEditorEx()) {
    E->HideRichEditor(true);
    E->HideCustomEditor(true);
  }
}

void TvStringGridEd::KeyDown(Word& Key, TShiftState Shift) {
  // While sorting, every key is swallowed.
  if (FSorting) {
    Key = 0;
    return;
  }
  // F2 opens the editor without selecting its text.
  const Word Saved = FStartEditKey;
  const Word Pressed = Key;
  if (Key == VK_F2 && Shift.Empty()) FStartEditKey = VK_F2;
  if (SelRangeStart.X < 0) SelRangeStart = SelRangeStop = TGridCoord{Col(), Row()};
  TStringGrid::KeyDown(Key, Shift);
  // FStartEditKey is restored after the base handling, except that an F2 marker is never carried
  // over; Pressed keeps the original key even if the base changed Key, and the base runs first, so
  // the range and grid actions see the new cell.
  FStartEditKey = Saved == VK_F2 ? 0 : Saved;
  RangeKeyAction(Pressed, Shift);
  GridKeyAction(Pressed, Shift);
}

void TvStringGridEd::RangeKeyAction(Word Key, TShiftState Shift) {
  if (!FOptionsEx.Contains(dgSelectRange)) return;
  // Only with dgSelectRange. Esc shrinks a multi-cell range to the current cell.
  const TGridCoord Current{Col(), Row()};
  switch (Key) {
    case VK_ESCAPE:
      if (SelRangeStart != SelRangeStop) CollapseRange();
      break;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
      // Shift stretches the range to the new cell; without it a one-cell range
      // follows the cell and a larger one stays.
      if (Shift.Contains(ssShift)) {
        InvalidateRect(SelectedRange());
        SelRangeStop = Current;
        InvalidateRect(SelectedRange());
      } else if (SelRangeStart == SelRangeStop) {
        CollapseRange();
      }
      break;
    default:
      break;
  }
}

void TvStringGridEd::GridKeyAction(Word Key, TShiftState Shift) {
  // Shortcuts need exactly Ctrl, so Ctrl+Shift+C does nothing here.
  const bool Ctrl = Shift == TShiftState{ssCtrl};
  const int C = Col(), R = Row();
  if (!IsDataCell(C, R)) return;
  const TvStringGridEdEditStyle Style = GetEditStyleEx(C, R);
  if ((Ctrl && (Key == 'C' || Key == VK_INSERT)) || (Ctrl && Key == 'X')) {
    if (FOptionsEx.Contains(dgSelectRange)) CopySelRange();
    else Clipboard()->SetAsText(Cells(C, R));
    // The Delete branch runs with an empty shift state, so a cut clears only what Delete may
    // clear.
    if (Key == 'X') GridKeyAction(VK_DELETE, TShiftState{});
  } else if ((Ctrl && Key == 'V') || (Key == VK_INSERT && Shift == TShiftState{ssShift})) {
    if (!CanEditCurrentCell(false)) return;
    if (FOptionsEx.Contains(dgSelectRange)) {
      PasteSelRange(FAutoAddNewRow);
      return;
    }
    const String Text = CleanByDataType(GetDataType(C, R), Clipboard()->AsText(), true);
    SetEditText(C, R, Text);
    // Forced, so pasted text is reformatted and logged even when it matches the counted state.
    DoFinishCellEditing(C, R, true);
    if (InplaceEditor() && EditorMode()) InplaceEditor()->UpdateContents();
  } else if (Key == VK_DELETE && Shift.Empty()) {
    const TvStringGridEdColumn* Column = ColumnOf(C);
    // Delete may clear list-only columns that allow it, by skipping the drop-down check; a
    // multi-cell range is cleared as a whole instead of the cell.
    if (!CanEditCurrentCell(Column && Column->DropDownListCanDelete())) return;
    if (FOptionsEx.Contains(dgSelectRange) && (SelectedRange().Left != SelectedRange().Right ||
                                               SelectedRange().Top != SelectedRange().Bottom)) {
      ClearSelRange();
      return;
    }
    SetEditText(C, R, String());
    DoFinishCellEditing(C, R, true);
    if (InplaceEditor() && EditorMode()) InplaceEditor()->UpdateContents();
  } else if (Key == VK_SPACE && Shift.Empty()) {
    // Space toggles check boxes and clicks button cells; on other cells it does nothing here.
    if (Style == sgbCheckbox) ToggleCheckBox();
    else if (Style == sgbButton) ButtonCellClick();
  } else if (Key == VK_F4 && Shift.Empty() && CanEditCurrentCell(true)) {
    // F4 opens the editor and either sends the ellipsis event or drops the list down, unless the
    // list is showing already.
    if (Style == sgbEllipsis || Style == sgbEllipsisOnly) {
      ShowEditor();
      if (OnEllipsisClicked) OnEllipsisClicked(this, C, R);
    } else if (TvStringGridEdInplaceEdit::IsButtonStyle(Style)) {
      ShowEditor();
      if (TvStringGridEdInplaceEdit* E = InplaceEditorEx(); E && !E->ListVisible()) E->DropDown();
    }
  }
}

bool TvStringGridEd::CanEditModify() {
  // CheckColumns first, so a freshly added column already has an item to read ReadOnly from.
  CheckColumns();
  bool Result = TStringGrid::CanEditModify();
  const TvStringGridEdColumn* Column = ColumnOf(Col());
  if (Column && Column->ReadOnly()) Result = false;
  // Styles whose value comes only from a list, a colour picker or a button refuse typing unless
  // FSkipCheckDropDownList is set.
  if (Result && !FSkipCheckDropDownList) {
    switch (GetEditStyleEx(Col(), Row())) {
      case sgbEllipsisOnly: case sgbDropDownList: case sgbDropDownColor: case sgbDropDownCheckListOnly: case sgbButton:
        Result = false;
        break;
      default:
        break;
    }
  }
  if (Result && IsIniGroupRow(Row())) Result = false;
  // OnCanEdit is asked only while editing is still allowed, and may then refuse it.
  if (Result && OnCanEdit) OnCanEdit(this, Col(), Row(), Result);
  return Result;
}

bool TvStringGridEd::CanEditShow() {
  // FirstInvalidateEditor (set during Loaded) skips every check. Read-only columns, check boxes,
  // buttons and group rows never show an editor.
  bool Result = FirstInvalidateEditor || TStringGrid::CanEditShow();
  if (Result && !FirstInvalidateEditor) {
    const TvStringGridEdColumn* Column = ColumnOf(Col());
    const TvStringGridEdEditStyle Style = GetEditStyleEx(Col(), Row());
    if ((Column && Column->ReadOnly()) || Style == sgbCheckbox || Style == sgbButton || IsIniGroupRow(Row()))
      Result = false;
    if (Result && OnCanEdit) OnCanEdit(this, Col(), Row(), Result);
  }
  // A refused cell hides an editor that is still visible.
  if (!Result && InplaceEditor() && InplaceEditor()->Visible()) InplaceEditor()->Hide();
  return Result;
}

bool TvStringGridEd::CanEditCurrentCell(bool SkipDropDownCheck) {
  // The skip flag is raised only for this call and restored, and the result also needs goEditing
  // without goRowSelect.
  const bool Saved = FSkipCheckDropDownList;
  if (SkipDropDownCheck) FSkipCheckDropDownList = true;
  const bool Result = CanEditModify();
  FSkipCheckDropDownList = Saved;
  return Result && Options().Contains(goEditing) && !Options().Contains(goRowSelect);
}

void TvStringGridEd::ToggleCheckBox() {
  // Allowed when the cell is editable with or without the drop-down check.
  if (!CanEditCurrentCell(false) && !CanEditCurrentCell(true)) return;
  const TvStringGridEdColumn* Column = ColumnOf(Col());
  const String True = Column ? Column->CheckBoxTrueValue() : QStringLiteral("1");
  const String False = Column ? Column->CheckBoxFalseValue() : QStringLiteral("0");
  SetEditText(Col(), Row(), GetBoolCells(Col(), Row()) ? False : True);
  if (EditorMode()) HideEditor();
  // The extra count makes the unforced finish below reformat and log the toggle.
  ++FCellChanged;
  DoFinishCellEditing(Col(), Row(), false);
  InvalidateCell(Col(), Row());
}

void TvStringGridEd::ButtonCellClick() {
  // Enabled first, then OnCanEdit can veto; OnEllipsisClicked serves as the button's click event.
  bool Allowed = Enabled();
  if (Allowed && OnCanEdit) OnCanEdit(this, Col(), Row(), Allowed);
  if (Allowed && OnEllipsisClicked) OnEllipsisClicked(this, Col(), Row());
}

bool TvStringGridEd::IsRowEmpty(int ARow, bool SkipFixedCol, int ColumnGroup) {
  // Rows outside the data area count as empty, and whitespace-only text counts as blank. Group 0
  // checks every column; another group checks only that group's columns, so text in columns
  // without an item is ignored.
  if (ARow < FixedRows() || ARow >= RowCount()) return true;
  for (int C = SkipFixedCol ? FixedCols() : 0; C < ColCount(); ++C) {
    if (Cells(C, ARow).trimmed().isEmpty()) continue;
    const TvStringGridEdColumn* Column = ColumnOf(C);
    if (ColumnGroup == 0 || (Column && Column->ColumnGroup() == ColumnGroup)) return false;
  }
  return true;
}

bool TvStringGridEd::CheckAutoAddNewRow() {
  // Keeps exactly one empty row at the end and returns true when it changed RowCount, so callers
  // loop. With FixedRows 1 and rows 2 and 3 empty, row 3 goes; with row 1 filled and row 2 empty,
  // nothing changes.
  if (!FAutoAddNewRow || FUpdateLock > 0) return false;
  const int Last = RowCount() - 1;
  if (Last < FixedRows()) {
    SetRowCount(RowCount() + 1);
    return true;
  }
  const bool LastEmpty = IsRowEmpty(Last, true, 0);
  if (!LastEmpty) {
    SetRowCount(RowCount() + 1);
    return true;
  }
  // At least two data rows are needed before the row above the last is checked.
  if (Last - FixedRows() >= 1 && IsRowEmpty(Last - 1, true, 0)) {
    // The focus moves up before the row it sits on is removed.
    if (Row() == Last) FocusCell(Col(), Last - 1, true);
    SetRowCount(RowCount() - 1);
    return true;
  }
  return false;
}

void TvStringGridEd::KeyPress(QChar& Key) {
  if (FSorting) {
    Key = QChar();
    return;
  }
  // A typed character that opens the editor goes on into it.
  const bool Typed = Options().Contains(goEditing) && (Key.unicode() == 8 || Key.unicode() >= 32);
  // Backspace and printable characters, when editing is on, are recorded so the editor created
  // during the base handling takes the character.
  if (Typed) FStartEditKey = Key.unicode();
  TStringGrid::KeyPress(Key);
  if (Typed) FStartEditKey = 0;
}

bool TvStringGridEd::SelectCell(int ACol, int ARow) {
  // The cell being left has its own editors committed and its editor text stored, and is finished
  // only on a real move; the base makes the final decision.
  MDownCellPoint = TPoint(0, 0);
  CommitOwnEditors();
  if (EditorMode()) UpdateText();
  if (ACol != Col() || ARow != Row()) DoFinishCellEditing(Col(), Row(), false);
  return TStringGrid::SelectCell(ACol, ARow);
}

void TvStringGridEd::DoEnter() {
  // Entering the grid starts with no counted changes.
  FCellChanged = 0;
  TStringGrid::DoEnter();
}

void TvStringGridEd::DoExit() {
  // Leaving stores the editor text and finishes the current cell.
  if (EditorMode()) UpdateText();
  DoFinishCellEditing(Col(), Row(), false);
  TStringGrid::DoExit();
}

// -- structure

void TvStringGridEd::ColumnMoved(int FromIndex, int ToIndex) {
  TStringGrid::ColumnMoved(FromIndex, ToIndex);
  // The item is moved with the cells, so the settings follow their column; both indexes must lie
  // inside the collection.
  if (FColumns && FromIndex < FColumns->Count() && ToIndex < FColumns->Count())
    FColumns->Items(FromIndex)->SetIndex(ToIndex);
}

bool TvStringGridEd::EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) {
  if (!TStringGrid::EndColumnDrag(Origin, Destination, MousePt)) return false;
  // The move, change log included, is done by MoveColumnEx; returning false keeps the base from
  // moving the column a second time.
  MoveColumnEx(Origin, Destination);
  return false;  // moved here already
}

bool TvStringGridEd::EndRowDrag(int& Origin, int& Destination, const TPoint& MousePt) {
  if (!TStringGrid::EndRowDrag(Origin, Destination, MousePt)) return false;
  MoveRowEx(Origin, Destination);
  return false;
}

void TvStringGridEd::TopLeftChanged() {
  // Cleared on scrolling, as in SelectCell.
  MDownCellPoint = TPoint(0, 0);
  TStringGrid::TopLeftChanged();
}

void TvStringGridEd::ColWidthsChanged() {
  TStringGrid::ColWidthsChanged();
  // While FColWidthUpdating is set (loading, scaling), the grid widths come from the columns and
  // are not copied back.
  if (FColWidthUpdating || !FColumns) return;
  const int N = std::min(ColCount(), FColumns->Count());
  for (int I = 0; I < N; ++I) {
    TvStringGridEdColumn* C = FColumns->GetColumn(I);
    // Written to FWidth directly, not through SetWidth, so nothing is pushed back to the grid;
    // hidden columns keep their remembered width.
    if (C->Visible()) C->FWidth = ColWidths(I);
  }
}

void TvStringGridEd::RowHeightsChanged() {
  TStringGrid::RowHeightsChanged();
  // Title row height is re-applied after any row height change, so the title row keeps it.
  ApplyTitleRowHeight();
}

void TvStringGridEd::CMFontChanged() {
  TStringGrid::CMFontChanged();
  // Columns that follow the grid font copy it again; SetParentFont restores the flag after the
  // copy.
  if (FColumns)
    for (int I = 0; I < FColumns->Count(); ++I) {
      TvStringGridEdColumn* C = FColumns->GetColumn(I);
      if (C->ParentFont()) C->SetParentFont(true);
      if (C->TitleParentFont()) C->SetTitleParentFont(true);
    }
  // With automatic heights, the default row height is re-measured from the new font.
  UpdateRowHeight();
}

void TvStringGridEd::ChangeScale(int M, int D) {
  // The before-event can cancel the whole scaling, and then the after-event is not sent either.
  if (!DoGeneralEvent(geChangeScaleBefore)) return;
  if (M != D && D != 0) {
    // The ratio accumulates over calls: 1.0 scaled by 144/96 becomes 1.5, and it is used to pick
    // glyph sizes.
    FScaleRatio = FScaleRatio * M / D;
    // The flag stops ColWidthsChanged from copying the base's scaled grid widths into FWidth; the
    // columns scale their own widths below.
    FColWidthUpdating = true;
    TStringGrid::ChangeScale(M, D);
    for (int I = 0; I < std::min(ColCount(), FColumns->Count()); ++I) {
      TvStringGridEdColumn* C = FColumns->GetColumn(I);
      // Hidden columns scale too, through their stored width: 90 at 144/96 becomes 135.
      if (C->FWidth > 0) C->FWidth = MulDiv(C->FWidth, M, D);
    }
    FColWidthUpdating = false;
    // A stored 0 stays 0 and so still means the default height.
    SetTitleRowHeight(MulDiv(FTitleRowHeight, M, D));
    for (int I = 0; I < FColumns->Count(); ++I) {
      TvStringGridEdColumn* C = FColumns->GetColumn(I);
      // Only fonts of their own are scaled; parent fonts are copied from the grid font when it
      // changes.
      if (!C->ParentFont()) C->Font()->SetHeight(MulDiv(C->Font()->Height(), M, D));
      if (!C->TitleParentFont()) C->TitleFont()->SetHeight(MulDiv(C->TitleFont()->Height(), M, D));
    }
  }
  DoGeneralEvent(geChangeScaleAfter);
}

// -- lifecycle

void TvStringGridEd::Loaded() {
  // Column widths are pushed to the grid while the flag stops ColWidthsChanged from reading them
  // back.
  FColWidthUpdating = true;
  TStringGrid::Loaded();
  CheckColumns();
  for (int I = 0; I < std::min(ColCount(), FColumns->Count()); ++I) FColumns->GetColumn(I)->ApplyWidth();
  FColWidthUpdating = false;
  if (!IsDesigning()) {
    // At run time the range starts at the current cell.
    SelRangeStart = SelRangeStop = TGridCoord{Col(), Row()};
    // The flag lets CanEditShow pass unconditionally during this one editor invalidation.
    FirstInvalidateEditor = true;
    InvalidateEditor();
    FirstInvalidateEditor = false;
    // Loading may have restored goRowSizing, so it is removed again for automatic heights.
    if (FAutoRowHeight) SetOptions(Options() - goRowSizing);
  }
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

void TvStringGridEd::Notification(TComponent* AComponent, TOperation Operation) {
  TStringGrid::Notification(AComponent, Operation);
  // Only removals matter: the glyph pointer and any column's image list pointing at the removed
  // component are cleared.
  if (Operation != opRemove) return;
  bool Changed = false;
  if (AComponent == FCustomGlyphs) {
    FCustomGlyphs = nullptr;
    Changed = true;
  }
  // Columns are not touched while the grid itself is being destroyed.
  if (FColumns && !IsDestroying())
    for (int I = 0; I < FColumns->Count(); ++I) {
      TvStringGridEdColumn* C = FColumns->GetColumn(I);
      if (C->FDataImageList && C->FDataImageList == AComponent) {
        C->FDataImageList = nullptr;
        Changed = true;
      }
    }
  if (Changed) InvalidateGrid();
}

void TvStringGridEd::DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const {
  // One entry per column, named by its index as text and captioned by its title.
  for (int I = 0; I < FColumns->Count(); ++I) {
    const TvStringGridEdColumn* C = FColumns->GetColumn(I);
    TvFieldListEntry E;
    E.Name = QString::number(I);
    E.Caption = C->TitleCaption();
    E.Visible = C->Visible();
    E.FieldTests = false;
    Entries.push_back(E);
  }
}

// ==== painting ===============================================================================

String TvStringGridEd::CellDisplayText(int ACol, int ARow) const {
  // With fixed rows, a non-empty column caption replaces the text of row 0; other cells show their
  // text.
  if (ARow == 0 && FixedRows() > 0)
    if (const TvStringGridEdColumn* C = ColumnOf(ACol))
      if (!C->TitleCaption().isEmpty()) return C->TitleCaption();
  return Cells(ACol, ARow);
}

void TvStringGridEd::PrepareCellFont(int ACol, int ARow, TCanvas* ACanvas) {
  // The font colour is reset first; without a column item only that is prepared.
  ACanvas->Font()->SetColor(Font()->Color());
  const bool Title = ARow < FixedRows();
  if (const TvStringGridEdColumn* C = ACol < ColCount() ? ColumnOf(ACol) : nullptr) {
    TColor Brush = C->Color();
    // A fixed column left at the grid colour is painted in FixedColor.
    if (ACol < FixedCols() && C->Color() == Color()) Brush = FixedColor();
    // Title rows use the column's title colour, or FixedColor when it is clNone.
    if (Title) Brush = C->TitleColor() == clNone ? FixedColor() : C->TitleColor();
    ACanvas->Brush()->SetColor(Brush);
    if (Title) {
      ACanvas->Font()->Assign(C->TitleFont());
      if (FOptionsEx.Contains(dgShowTitleBold)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
    } else {
      ACanvas->Font()->Assign(C->Font());
    }
  }
}

void TvStringGridEd::PrepareCell(int ACol, int ARow, TCanvas* ACanvas, bool& Highlight, TGridDrawState& State,
                                 TDataImageDef& DataImageDef) {
  // Order: column font and brush, the changed-cell colour, grey text when disabled, group rows
  // marked fixed and bold, then events may change everything.
  PrepareCellFont(ACol, ARow, ACanvas);
  TColor Background = ACanvas->Brush()->Color();
  // Changed cells are looked up by the same "col;row" key that DoFinishCellEditing logs.
  if (FOptionsEx.Contains(dgColorChangedCells) && FChangedCells->Contains(QStringLiteral("%1;%2").arg(ACol).arg(ARow)))
    Background = FChangedCellsBkColor;
  if (!Enabled()) ACanvas->Font()->SetColor(clGrayText);
  if (IsIniGroupRow(ARow)) {
    State += gdFixed;
    ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
  }
  GetCellParams(ACol, ARow, ACanvas->Font(), Background, Highlight, DataImageDef);
  ACanvas->Brush()->SetColor(Background);
  // Unless highlighted, data cells with invalid or out-of-limit text take the column's colours,
  // and events cannot override these.
  if (!Highlight && IsDataCell(ACol, ARow))
    if (const TvStringGridEdColumn* C = ColumnOf(ACol); C && C->InvalidDataAction() != sgaNone) {
      const TvStringGridEdDataState S = IsValidData(ACol, ARow);
      if (S == sdsInvalid) ACanvas->Font()->SetColor(C->InvalidDataColor());
      else if (S == sdsOutOfLimit) ACanvas->Font()->SetColor(C->OutOfLimitDataColor());
    }
}

void TvStringGridEd::GetCellStyle(int ACol, int ARow, TCanvas* ACanvas) {
  // Prepares the canvas exactly as a cell would be painted, discarding highlight, state and image
  // results.
  bool Highlight = false;
  TGridDrawState State;
  TDataImageDef Def;
  PrepareCell(ACol, ARow, ACanvas, Highlight, State, Def);
}

TTextFormatSet TvStringGridEd::CellTextFlags(int ACol, int ARow, bool Ellipsis) {
  // Word wrap gives multi-line text; otherwise one line, with an end ellipsis when asked.
  // tfNoPrefix shows "&" as a character.
  if (IsCellWordWrap(ACol, ARow)) return TTextFormatSet{tfWordBreak, tfNoPrefix, tfVerticalCenter};
  TTextFormatSet F{tfSingleLine, tfNoPrefix, tfVerticalCenter};
  if (Ellipsis) F += tfEndEllipsis;
  return F;
}

TTextFormatSet TvStringGridEd::PrepareTextRect(int ACol, int ARow, TAlignment Alignment, const String& Text,
                                               TRect& R) {
  TTextFormatSet F = CellTextFlags(ACol, ARow, true);
  F += Alignment == taRightJustify ? tfRight : Alignment == taCenter ? tfCenter : tfLeft;
  if (F.Contains(tfWordBreak)) {
    TRect M = R;
    Canvas()->TextRect(M, Text, F + tfCalcRect);
    // Wrapped text is measured and centered by moving the top: a rectangle 60 high with text 20
    // high moves down by 20.
    if (M.Height() < R.Height()) R.Top += (R.Height() - M.Height()) / 2;
  }
  return F;
}

void TvStringGridEd::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol,
                                        int ARow) {
  TStringGrid::DrawCellBackground(ARect, AColor, AState, ACol, ARow);
  // The application's background handler runs after the base fill.
  if (OnDrawCellBackground) OnDrawCellBackground(this, ACol, ARow, ARect, AState);
}

void TvStringGridEd::DrawButtonCell(int ACol, int ARow, const TRect& Rect, bool Focused) {
  TCanvas* C = Canvas();
  bool Enabled_ = Enabled();
  if (Enabled_ && OnCanEdit) OnCanEdit(this, ACol, ARow, Enabled_);
  const TGridCoord Hot = MMoveCoord;
  // Pressed only while the mouse went down on this cell and is still over it.
  const bool Pressed = Enabled_ && MDownCoord.X == ACol && MDownCoord.Y == ARow && Hot.X == ACol && Hot.Y == ARow;
  TRect R = Rect;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clBtnFace);
  C->FillRect(R);
  const bool Themed = StyleServicesEnabled();
  if (Themed) {
    const bool IsHot = Hot.X == ACol && Hot.Y == ARow;
    DrawThemeBackground(C, Widget(), tcButton, BP_PUSHBUTTON,
                        !Enabled_ ? PBS_DISABLED : Pressed ? PBS_PRESSED : IsHot ? PBS_HOT : PBS_NORMAL, R);
  } else {
    TRect E = R;
    // Classic look: a flat shadow frame when pressed, a raised edge otherwise.
    if (Pressed) Frame3D(C, E, clBtnShadow, clBtnShadow, 1);
    else DrawEdge(C, E, EDGE_RAISED, BF_RECT);
  }
  TRect T = R;
  T.Left += 2;
  T.Right -= 2;
  // Classic pressed text shifts one pixel to the right and down.
  if (Pressed && !Themed) T.Left += 1, T.Right += 1, T.Top += 1, T.Bottom += 1;
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(Enabled_ ? clBtnText : clGrayText);
  C->TextRect(T, CellDisplayText(ACol, ARow),
              TTextFormatSet{tfCenter, tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  if (Focused && Enabled_) {
    C->Brush()->SetColor(clBtnFace);
    C->Brush()->SetStyle(bsSolid);
    // The focus rectangle sits 3 pixels inside the button.
    C->DrawFocusRect(TRect(Rect.Left + 3, Rect.Top + 3, Rect.Right - 3, Rect.Bottom - 3));
  }
}

void TvStringGridEd::DrawCheckBoxCell(int ACol, int ARow, const TRect& Rect, bool Highlight) {
  TCanvas* C = Canvas();
  // The glyph is picked by the checked state, scaled by FScaleRatio and taken from the custom
  // glyphs when set.
  TBitmap* Glyph = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::CheckIndex(GetBoolCells(ACol, ARow)), FScaleRatio,
                                              FCustomGlyphs);
  if (!Glyph) return;
  FCheckBoxWidth = Glyph->Width();
  const TColor TextColor = C->Font()->Color();
  std::unique_ptr<TBitmap> Recolored;
  // Unless highlighted or the text is near white (ColorsSimilar with tolerance 85), the glyph is
  // recoloured to the text colour.
  if (!Highlight && !ColorsSimilar(TextColor, clWhite, 85)) {
    Recolored = std::make_unique<TBitmap>();
    RecolorBitmap(Glyph, Recolored.get(), TextColor, clBlack);
    Glyph = Recolored.get();
  }
  Glyph->SetTransparent(true);
  const TvStringGridEdColumn* Col_ = ColumnOf(ACol);
  DrawBitmapAligned(C, Rect, Glyph, 0, Col_ ? Col_->CheckboxAlignment() : taCenter);
}

void TvStringGridEd::DrawRichTextCell(const TRect& Rect, const String& RTF, TColor Background) {
  if (!FRichText) return;
  // clNone means the brush colour the cell was prepared with.
  FRichText->SetColor(Background == clNone ? Canvas()->Brush()->Color() : Background);
  FRichText->SetRTFText(RTF);
  FRichText->DrawToCanvas(Rect, FInnerMargin, FRichTextTopMargin, Canvas(), false);
}

void TvStringGridEd::DrawImageCell(int ACol, int ARow, const TRect& Rect, const String& Text, TDataImageDef& Def) {
  TCanvas* C = Canvas();
  const TvStringGridEdColumn* Col_ = ColumnOf(ACol);
  if (!Def.ShowText.isEmpty()) {
    // A ShowText of "+" means the cell's own text; any other text is shown literally, with a
    // leading apostrophe removed.
    String Shown = Def.ShowText == QStringLiteral("+") ? Text : Def.ShowText;
    if (Shown.startsWith(u'\'')) Shown.remove(0, 1);
    TRect T = Rect;
    const TAlignment A = GetDataAlignment(ACol, ARow);
    TTextFormatSet F = CellTextFlags(ACol, ARow, true);
    F += A == taRightJustify ? tfRight : A == taCenter ? tfCenter : tfLeft;
    C->TextRect(T, Shown, F);
    // An alignment starting with "A" puts the image opposite the text: to the right of
    // left-aligned text, to the left of right-aligned text.
    if (Def.ImageAlignment.left(1).toUpper() == QStringLiteral("A")) {
      if (A == taLeftJustify) Def.ImageAlignment = QStringLiteral("R");
      else if (A == taRightJustify) Def.ImageAlignment = QStringLiteral("L");
    }
  }
  TCustomImageList* IL = Col_ ? Col_->DataImageList() : nullptr;
  if (!IL || Def.ImageIndex < 0 || Def.ImageIndex >= IL->Count()) return;
  const TColor Back = C->Brush()->Color();
  TBitmap B;
  B.SetSize(IL->Width(), IL->Height());
  B.Canvas()->Brush()->SetColor(Back);
  B.Canvas()->Brush()->SetStyle(bsSolid);
  B.Canvas()->FillRect(TRect(0, 0, IL->Width(), IL->Height()));
  IL->Draw(B.Canvas(), 0, 0, Def.ImageIndex);
  // For image lists with Tag 0, the fill colour becomes transparent.
  if (IL->Tag() == 0) {
    B.SetTransparentColor(Back);
    B.SetTransparent(true);
  }
  // Images larger than the cell shrink to fit it, never below 1 by 1.
  if (B.Width() > Rect.Width() || B.Height() > Rect.Height())
    ResizeBitmap(&B, std::max(1, Rect.Width()), std::max(1, Rect.Height()), false);
  TRect R = Rect;
  const QChar A = Def.ImageAlignment.isEmpty() ? QChar() : Def.ImageAlignment.at(0).toUpper();
  // "L" and "R" pin the image to a side; anything else leaves it centered.
  if (A == u'L') R.Right = std::min(R.Right, R.Left + B.Width());
  else if (A == u'R') R.Left = std::max(R.Left, R.Right - B.Width());
  DrawBitmapCentered(C, R, &B);
}

// The value a data-bar or status cell draws: its text as a number, thousand
// separators and blanks removed only where they group ("1.5" under de_DE draws
// 1.5, never 15; "12 50" draws 0, never 1250), 0 when it is none.
static double BarValue(const String& Text) {
  // Unreadable text gives 0.
  return StrToFloatDef(NormalizeFloatStr(CleanTypedNumberText(Text)), 0);
}

bool TvStringGridEd::DrawDataBarCell(int ACol, int ARow, const TRect& Rect, const TRect& TextRect,
                                     TTextFormatSet Flags, const String& Text) {
  const TvStringGridEdColumn* Col_ = ColumnOf(ACol);
  if (!Col_) return false;
  const TvDataBar* D = Col_->DataBar();
  // The column's settings are sent as "min;max;mode;from;to".
  const String Sent = QStringList{FloatToStr(D->MinValue()), FloatToStr(D->MaxValue()),
                                  QString::number(int(D->Text())), ColorToText(D->ColorFrom()),
                                  ColorToText(D->ColorTo())}
                          .join(u';');
  DoGeneralEvent(geGetDataBarParam, ACol, Variant(Sent), nullptr, ARow);
  const String Got = VarToStr(FGeneralEventRec.ParamValue);
  // An empty answer means no bar, and the caller draws the plain text.
  if (Got.isEmpty()) return false;
  double Min = D->MinValue(), Max = D->MaxValue();
  int Mode = int(D->Text());
  TColor From = D->ColorFrom(), To = D->ColorTo();
  // A changed answer is parsed piece by piece, with defaults min 0, max 100, mode 0; missing
  // pieces become empty.
  if (Got != Sent) {
    const QStringList P = Got.split(u';');
    auto Piece = [&](int I) { return I < P.size() ? P[I] : String(); };
    Min = StrToFloatDef(NormalizeFloatStr(Piece(0)), 0);
    Max = StrToFloatDef(NormalizeFloatStr(Piece(1)), 100);
    Mode = StrToIntDef(Piece(2), 0);
    From = TextToColor(Piece(3));
    To = TextToColor(Piece(4));
  }
  const double Value = BarValue(Text);
  TCanvas* C = Canvas();
  const double Share = DrawDataBar(C, Rect, Value, Min, Max, From, To);
  C->Brush()->SetStyle(bsClear);
  TRect T = TextRect;
  // The mode draws the text, or the share as a percentage (0.42 gives "42%"), or no text at all.
  if (Mode == dbtValue) C->TextRect(T, Text, Flags);
  else if (Mode == dbtPercent) C->TextRect(T, FormatFloat(QStringLiteral("0"), Share * 100) + u'%', Flags);
  return true;
}

bool TvStringGridEd::DrawStatusCell(int ACol, int ARow, const TRect& Rect, const String& Text) {
  const TvStringGridEdColumn* Col_ = ColumnOf(ACol);
  if (!Col_) return false;
  const TvStatusBar* S = Col_->StatusBar();
  // The status settings are sent as "steps;shape;all;done".
  const String Sent = QStringList{QString::number(S->Steps()), QString::number(int(S->IconType())),
                                  ColorToText(S->ColorAll()), ColorToText(S->ColorDone())}
                          .join(u';');
  DoGeneralEvent(geGetStatusBarParam, ACol, Variant(Sent), nullptr, ARow);
  const String Got = VarToStr(FGeneralEventRec.ParamValue);
  // An empty answer leaves the cell to plain text drawing.
  if (Got.isEmpty()) return false;
  int Steps = S->Steps(), Shape = int(S->IconType());
  TColor All = S->ColorAll(), Done = S->ColorDone();
  if (Got != Sent) {
    const QStringList P = Got.split(u';');
    auto Piece = [&](int I) { return I < P.size() ? P[I] : String(); };
    Steps = StrToIntDef(Piece(0), 5);
    Shape = StrToIntDef(Piece(1), 0);
    // Shapes above sbtPie become sbtPie; negative ones become 0 at the draw call.
    if (Shape > int(sbtPie)) Shape = int(sbtPie);
    All = TextToColor(Piece(2));
    Done = TextToColor(Piece(3));
  }
  const double Value = BarValue(Text);
  // The value is rounded to whole steps: "2.6" shows 3 steps done.
  DrawStatusIndicator(Canvas(), Rect, int(std::lround(Value)), Steps, TvStatusBarType(std::max(0, Shape)), All, Done);
  return true;
}

void TvStringGridEd::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // Nothing is painted while updates are locked.
  if (FUpdateLock > 0) return;
  CheckColumns();
  // A range reaching into fixed cells, for example after the fixed counts grew, collapses to the
  // current cell.
  if (SelRangeStart.X >= 0 &&
      (std::min(SelRangeStart.X, SelRangeStop.X) < FixedCols() || std::min(SelRangeStart.Y, SelRangeStop.Y) < FixedRows()))
    SelRangeStart = SelRangeStop = TGridCoord{Col(), Row()};
  // With automatic heights, a row is measured once per paint, at column 0, or when it holds the
  // last edited cell; a changed height is applied and painting stops, since the row repaints at
  // its new size.
  if (FAutoRowHeight && ARow > 0 && (ACol == 0 || ARow == FEditCoord.Y)) {
    const int Needed = GetRowHeightNeeded(ARow, true);
    if (Needed != RowHeights(ARow)) {
      SetRowHeights(ARow, Needed);
      return;  // the row repaints at its new height
    }
  }
  // Rows of height 0 or less are hidden and skipped.
  if (RowHeights(ARow) <= 0) return;
  TCanvas* C = Canvas();
  TDataImageDef Def;
  const TvStringGridEdEditStyle Style = GetEditStyleEx(ACol, ARow);
  const TvStringGridEdDataType Type = GetDataType(ACol, ARow);
  const bool InRange = CellInSelectedRange(ACol, ARow);
  // The selection shows only while focused, or always with dgAlwaysShowSelection.
  const bool Selected = AState.Contains(gdSelected) &&
                        (AState.Contains(gdFocused) || FOptionsEx.Contains(vsgrid::dgAlwaysShowSelection));
  // System highlight applies unless skipped, also in a range with no range colour; a selected-cell
  // colour turns it off.
  bool Highlight = Selected && !FOptionsEx.Contains(dgSkipCellHighlight);
  if (FInRangeCellsBkColor == clNone && InRange) Highlight = true;
  if (FSelectedCellBkColor != clNone) Highlight = false;
  TGridDrawState State = AState;
  PrepareCell(ACol, ARow, C, Highlight, State, Def);
  TColor Background = C->Brush()->Color();
  // Highlight wins, then a range colour (or the selected-cell colour for ranges), then the
  // selected-cell colour for the current cell.
  if (Highlight) Background = clHighlight;
  else if (InRange && (FInRangeCellsBkColor != clNone || FSelectedCellBkColor != clNone))
    Background = FInRangeCellsBkColor != clNone ? FInRangeCellsBkColor : FSelectedCellBkColor;
  if (!Highlight && Selected && FSelectedCellBkColor != clNone) Background = FSelectedCellBkColor;
  const TColor FontColor = C->Font()->Color();
  // Button cells never use highlight painting.
  if (Highlight && Style != sgbButton) {
    DrawCellHighlight(ARect, State, ACol, ARow);
  } else {
    DrawCellBackground(ARect, Background, State, ACol, ARow);
    C->Font()->SetColor(FontColor);
  }
  if (Highlight && Style != sgbButton) C->Brush()->SetColor(clHighlight);
  else C->Brush()->SetColor(Background);

  TRect R = ARect;
  // The current cell, or in row select the whole row, gets the focus frame while the grid has
  // focus, except in fixed columns.
  const bool IsFocused = Focused() && ARow == Row() && ACol >= FixedCols() &&
                       (ACol == Col() || Options().Contains(goRowSelect));
  if (Style != sgbButton && IsFocused) {
    FrameRectColor(C, R, clWindow);
    C->DrawFocusRect(R);
  }
  // The content is inset one pixel inside the focus frame.
  if (Style != sgbButton) R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  const TvStringGridEdColumn* Column = ColumnOf(ACol);
  const String Text = CellDisplayText(ACol, ARow);
  // Title rows draw their text transparently with the title alignment.
  if (ARow < FixedRows()) {
    TRect T(R.Left + FInnerMargin + 1, R.Top, R.Right - FInnerMargin - 1, R.Bottom);
    const TTextFormatSet F =
        PrepareTextRect(ACol, ARow, Column ? Column->TitleAlignment() : taLeftJustify, Text, T);
    C->Brush()->SetStyle(bsClear);
    C->TextRect(T, Text, F);
    C->Brush()->SetStyle(bsSolid);
  } else if (!(Column && Column->CustomDraw())) {
    const TAlignment Alignment = GetDataAlignment(ACol, ARow);
    if (Style == sgbButton) {
      DrawButtonCell(ACol, ARow, ARect, IsFocused);
    } else if (Style == sgbCheckbox) {
      DrawCheckBoxCell(ACol, ARow, R, Highlight);
    } else if (Style == sgbRichText) {
      DrawRichTextCell(R, Text, Background);
    } else if (!Def.SkipTextDrawing) {
      TRect T(R.Left + FInnerMargin + 1, R.Top, R.Right - FInnerMargin - 1, R.Bottom);
      const TTextFormatSet F = PrepareTextRect(ACol, ARow, Alignment, Text, T);
      bool TextDue = true;
      // The colour swatch is a square as tall as the text rectangle, and the text starts after it.
      if (Style == sgbDropDownColor && !Text.isEmpty()) {
        const TColor Swatch = TextToColor(Text);
        const int Side = T.Height();
        if (Swatch != clNone) {
          C->Brush()->SetStyle(bsSolid);
          C->Brush()->SetColor(Swatch);
          C->FillRect(TRect(T.Left + 1, T.Top + 1, T.Left + Side - 1, T.Bottom - 1));
          C->Brush()->SetColor(Highlight ? clHighlight : Background);
        }
        T.Left = R.Left + Side + 2;
      }
      // Integer text picks an image; other text gives -1, and the text is drawn instead.
      if (Style == sgbDropDownDataImage && Column && Column->DataImageList() && !Text.isEmpty()) {
        bool Ok = false;
        const int Index = Text.toInt(&Ok);
        Def.ImageIndex = Ok ? Index : -1;
        Def.UseDataImage = Def.ImageIndex >= 0 && Def.ImageIndex < Column->DataImageList()->Count();
        Def.ImageAlignment = QStringLiteral("C");
        Def.ShowText.clear();
      }
      C->Brush()->SetStyle(bsClear);
      // An image comes first, then a data bar, then a status indicator; text is drawn only when
      // none of them drew.
      if (Def.UseDataImage) {
        DrawImageCell(ACol, ARow, R, Text, Def);
        TextDue = false;
      } else if (Type == sgdDataBar && !Text.isEmpty()) {
        if (DrawDataBarCell(ACol, ARow, R, T, F, Text)) TextDue = false;
      } else if (Type == sgdStatusBar && !Text.isEmpty()) {
        if (DrawStatusCell(ACol, ARow, R, Text)) TextDue = false;
      }
      C->Brush()->SetStyle(bsClear);
      if (TextDue) C->TextRect(T, Text, F);
      C->Brush()->SetStyle(bsSolid);
    }
  }
  // The after-draw step runs for every painted cell, then the font colour goes back to the grid's.
  DrawCellAfter(ACol, ARow, IsFocused, Background, State, ARect);
  C->Font()->SetColor(Font()->Color());
  TStringGrid::DrawCell(ACol, ARow, ARect, AState);
  // Classic fixed cells with both grid lines and 3D get raised edges on all sides.
  if (State.Contains(gdFixed) && Options().Contains(goVertLine) && Options().Contains(goHorzLine) && Ctl3D() &&
      DrawingStyle() == gdsClassic && !State.Contains(gdPressed)) {
    TRect E = ARect;
    DrawEdge(C, E, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    DrawEdge(C, E, BDR_RAISEDINNER, BF_TOPLEFT);
  }
}

void TvStringGridEd::Paint() {
  TStringGrid::Paint();
  // While the editor is visible, the current cell's background is filled again in the grid colour
  // after the base paint.
  if (EditorMode() && InplaceEditor() && InplaceEditor()->Visible()) {
    const TRect R = CellRect(Col(), Row());
    if (R.Width() > 0 && R.Height() > 0) TStringGrid::DrawCellBackground(R, Color(), TGridDrawState(), Col(), Row());
  }
}

// ==== hints and sizing ========================================================================


void TvStringGridEd::GetCellTextExtent(int ACol, int ARow, TPoint& Size, bool Limit) {
  // An empty cell measures 0 by 0.
  Size = TPoint(0, 0);
  const String Text = CellDisplayText(ACol, ARow);
  if (Text.isEmpty()) return;
  TRect R(0, 0, ColWidths(ACol), DefaultRowHeight());
  TCanvas* C = MeasureCanvas();
  PrepareCellFont(ACol, ARow, C);
  // The width left for text excludes 4 pixels and both inner margins, matching
  // IsCellTextTruncated.
  R.Right -= 4 + 2 * FInnerMargin;
  if (FRichText && ARow >= FixedRows() && GetEditStyleEx(ACol, ARow) == sgbRichText) {
    FRichText->SetRTFText(Text);
    FRichText->CalculateTextHeight(R);
    R.Bottom += FRichTextTopMargin;
  } else {
    C->TextRect(R, Text, CellTextFlags(ACol, ARow, false) + tfCalcRect);
  }
  // The height includes 2 pixels of padding.
  Size = TPoint(R.Width(), R.Height() + 2);
}

TCanvas* TvStringGridEd::MeasureCanvas() {
  // A 1 by 1 bitmap is created on first use and its canvas is reused for every measurement.
  if (!FMeasureBmp) {
    FMeasureBmp = std::make_unique<TBitmap>();
    FMeasureBmp->SetSize(1, 1);
  }
  return FMeasureBmp->Canvas();
}

int TvStringGridEd::GetCellHeight(int ACol, int ARow, bool Limit) {
  TPoint Size;
  GetCellTextExtent(ACol, ARow, Size, Limit);
  return Size.Y;
}

int TvStringGridEd::GetRowHeightNeeded(int ARow, bool Limit) {
  // The tallest cell in the row, at least the default height.
  int Result = DefaultRowHeight();
  for (int C = 0; C < ColCount(); ++C) {
    Result = std::max(Result, GetCellHeight(C, ARow, Limit));
    // With Limit and a maximum set, the height is capped: a cell needing 80 under a maximum of 60
    // gives 60.
    if (Limit && FAutoRowMaxHeight > 0 && Result >= FAutoRowMaxHeight) return FAutoRowMaxHeight;
  }
  return Result;
}

void TvStringGridEd::UpdateRowHeight() {
  // Only for automatic heights.
  if (!FAutoRowHeight) return;
  TCanvas* C = MeasureCanvas();
  C->Font()->Assign(Font());
  // A text height of 15 gives 17, or 19 with horizontal lines.
  int H = C->TextHeight(QStringLiteral("Wg")) + 2;
  if (Options().Contains(goHorzLine)) H += 2;
  SetDefaultRowHeight(H);
}

bool TvStringGridEd::IsCellTextTruncated(int ACol, int ARow) {
  TPoint Size;
  GetCellTextExtent(ACol, ARow, Size, false);
  if (Size.X == 0 && Size.Y == 0) return false;
  // Truncated when the column is narrower than the text plus 4 and the margins, or the row is
  // shorter than the text height less 4.
  return ColWidths(ACol) < Size.X + 4 + 2 * FInnerMargin || RowHeights(ARow) < Size.Y - 4;
}

void TvStringGridEd::CellHintShow(THintInfo& Info, bool& CanShow) {
  int ACol = -1, ARow = -1;
  // The hint is for the cell under the mouse.
  MouseToCell(Info.CursorPos.X, Info.CursorPos.Y, ACol, ARow);
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  const String Text = CellDisplayText(ACol, ARow);
  String Hint = Text;
  if (OnGetHintText) OnGetHintText(this, ACol, ARow, Hint);
  // An untouched hint shows only for truncated text; rich text becomes a marked HTML hint or its
  // plain text.
  if (Hint == Text) {
    if (!IsCellTextTruncated(ACol, ARow)) Hint.clear();
    else if (FRichText && ARow >= FixedRows() && GetEditStyleEx(ACol, ARow) == sgbRichText) {
      // With the global HTML hint component, the raw text carries the marker.
      if (VelmCompConfig().Global_HTMLHintComponent) {
        Hint = Text + QStringLiteral("<<HINTRICHTEXT>>");
      } else {
        FRichText->SetRTFText(Text);
        Hint = FRichText->Text();
      }
    }
  }
  Info.HintStr = Hint;
  // The hint is tied to the cell rectangle, so moving to another cell asks again; an empty hint
  // cancels.
  Info.CursorRect = CellRect(ACol, ARow);
  if (Hint.isEmpty()) CanShow = false;
}

void TvStringGridEd::SetColumnAutoFit(int ColIdx) {
  // Fixed columns, rich-text columns and positions without an item are not fitted.
  TvStringGridEdColumn* Column = ColumnOf(ColIdx);
  if (!Column || ColIdx < FixedCols() || Column->ButtonStyle() == sgbRichText) return;
  TCanvas* C = MeasureCanvas();
  C->Font()->Assign(Column->TitleFont());
  // The title width is at least 40.
  int W = std::max(40, C->TextWidth(Column->TitleCaption()));
  // Any single text wider than two thirds of the grid fixes the width at that limit.
  const int Limit = Width() * 2 / 3;
  C->Font()->Assign(Column->Font());
  bool Button = false;
  for (int R = 0; R < RowCount(); ++R) {
    const int TW = C->TextWidth(Cells(ColIdx, R));
    if (TW > Limit) {
      W = Limit;
      break;
    }
    W = std::max(W, TW);
  }
  // A button style in any data row adds a scroll bar width for the button.
  for (int R = FixedRows(); R < RowCount() && !Button; ++R) switch (GetEditStyleEx(ColIdx, R)) {
      case sgbEllipsis: case sgbEllipsisOnly: case sgbDropDown: case sgbDropDownList: case sgbDropDownColor:
      case sgbDateTimePicker: case sgbDropDownCheckList: case sgbDropDownCheckListOnly: case sgbDropDownDataImage:
        Button = true;
        break;
      default:
        break;
    }
  // Example: widest text 150 with a drop-down makes 150 plus the scroll bar width.
  if (Button) W += VScrollBarWidth();
  // The event may change or cancel the width; 12 pixels of padding are added.
  if (DoGeneralEvent(geSetColumnWidth, ColIdx, Variant(W), nullptr, 0))
    Column->SetWidth(VarToStr(FGeneralEventRec.ParamValue).toInt() + 12);
}

void TvStringGridEd::SetColumnsAutoFit() {
  for (int I = FixedCols(); I < ColCount(); ++I) SetColumnAutoFit(I);
}

void TvStringGridEd::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TStringGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Only with dgResizeLastColumn and one item per column.
  if (!FColumns || !FOptionsEx.Contains(dgResizeLastColumn) || FColumns->Count() != ColCount() || ColCount() < 1)
    return;
  int Sum = 0;
  for (int I = 0; I < ColCount() - 1; ++I) Sum += FColumns->GetColumn(I)->Width();
  if (ColCount() > 1) Sum += 8;
  const int Rest = ClientWidth() - Sum;
  // The last column takes what is left when over 30: client width 500, other columns 90 and 120
  // plus 8 gives 282.
  if (Rest > 30) FColumns->GetColumn(ColCount() - 1)->SetWidth(Rest);
}
