// The data grid: a grid over a dataset, one column per field (made from the
// dataset's fields, or defined by the program), an indicator column, a title
// row, and a data link that keeps a window of as many rows as the grid shows.
//
// Rows of the grid are the rows of the link's window: grid row TitleOffset + I
// is window row I. Painting moves the link's active record to each shown row,
// so only the rows on screen are ever read.
#pragma once

#include "DB.h"
#include "Grids.h"

class TCustomDBGrid;
class TDBGridColumns;

enum TDBGridOption {
  dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
  dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit, dgMultiSelect, dgTitleClick,
  dgTitleHotTrack
};
using TDBGridOptions = TSet<TDBGridOption>;

enum TColumnValue {
  cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption, cvTitleAlignment,
  cvTitleFont, cvImeMode, cvImeName
};
using TColumnValues = TSet<TColumnValue>;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
// Columns made from the dataset's fields (csDefault) or defined by the program.
enum TDBGridColumnsState { csDefault, csCustomized };

class TColumn;

// The title of a column: caption, font, colour and alignment, each either set
// or taken from the field and the grid.
class TColumnTitle : public TPersistent {
public:
  explicit TColumnTitle(TColumn* Column);
  ~TColumnTitle() override;

  TColumn* Column() const { return FColumn; }
  String Caption() const;
  void SetCaption(const String& Value);
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TColor Color() const;
  void SetColor(TColor Value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  String DefaultCaption() const;
  TColor DefaultColor() const;
  TAlignment DefaultAlignment() const { return taLeftJustify; }
  void RestoreDefaults();
  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() const override;

private:
  friend class TColumn;
  friend class TCustomDBGrid;
  void FontChanged(TObject* Sender);
  void RefreshDefaultFont();
  TColumn* FColumn;
  TFont* FFont;
  String FCaption;
  TColor FColor = clBtnFace;
  TAlignment FAlignment = taLeftJustify;
  bool FSettingFont = false;
};

// A column of a data grid.
class TColumn : public TCollectionItem {
public:
  explicit TColumn(TCollection* ACollection);
  ~TColumn() override;

  TCustomDBGrid* Grid() const;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value);
  // The field named FieldName in the grid's dataset (nullptr when none).
  TField* Field() const;
  void SetField(TField* Value);
  int Width() const;
  void SetWidth(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Shown: visible, with its field visible for default columns.
  bool Showing() const;
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyle Value);
  TStrings* PickList();
  void SetPickList(TStrings* Value) { PickList()->Assign(Value); }
  bool HasPickList() const { return FPickList && FPickList->Count() > 0; }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = Value; }
  TColumnTitle* Title() const { return FTitle; }
  void SetTitle(TColumnTitle* Value) { FTitle->Assign(Value); }
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TColor Color() const;
  void SetColor(TColor Value);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  TColumnValues AssignedValues() const { return FAssignedValues; }
  bool IsStored() const { return FStored; }
  void SetStored(bool Value) { FStored = Value; }

  int DefaultWidth() const;
  TColor DefaultColor() const;
  TAlignment DefaultAlignment() const;
  bool DefaultReadOnly() const;
  void RestoreDefaults();
  void Assign(TPersistent* Source) override;
  String DisplayName() const override;
  void SetIndex(int Value) override;

private:
  friend class TColumnTitle;
  friend class TCustomDBGrid;
  friend class TDBGridColumns;
  void FontChanged(TObject* Sender);
  void RefreshDefaultFont();
  void Changed(bool AllItems) { TCollectionItem::Changed(AllItems); }

  String FFieldName;
  mutable TField* FField = nullptr;
  mutable bool FFieldResolved = false;
  int FWidth = 64;
  bool FVisible = true;
  bool FReadOnly = false;
  TColumnButtonStyle FButtonStyle = cbsAuto;
  TStringList* FPickList = nullptr;
  int FDropDownRows = 7;
  TColumnTitle* FTitle;
  TFont* FFont;
  TColor FColor = clWindow;
  TAlignment FAlignment = taLeftJustify;
  TColumnValues FAssignedValues;
  bool FStored = true;
  bool FSettingFont = false;
};

// The columns of a data grid.
class TDBGridColumns : public TCollection {
public:
  explicit TDBGridColumns(TCustomDBGrid* Grid);
  TCustomDBGrid* Grid() const { return FGrid; }
  // A column added by the program: the columns made from the fields go first.
  TColumn* Add();
  TColumn* Items(int Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
  TColumn* operator[](int Index) const { return Items(Index); }
  TDBGridColumnsState State() const;
  // csDefault drops the program's columns and makes them from the fields again.
  void SetState(TDBGridColumnsState Value);
  // Makes one column for every visible field of the dataset (program columns).
  void RebuildColumns();
  void RestoreDefaults();

protected:
  void Update(TCollectionItem* Item) override;
  TPersistent* GetOwner() const override;

private:
  TCustomDBGrid* FGrid;
};

// The grid's link: forwards the dataset's events to the grid and keeps its
// window of rows.
class TGridDataLink : public TDataLink {
public:
  explicit TGridDataLink(TCustomDBGrid* Grid) : FGrid(Grid) {}
  TCustomDBGrid* Grid() const { return FGrid; }
  // The editor's text was changed by the user; UpdateData hands it to the field.
  void Modified() { FModified = true; }
  bool IsModified() const { return FModified; }
  // Drops the editor's change, or cancels the record when there is none.
  void Reset();
  // Hands the editor's text to the field when it was changed.
  void UpdateData() override;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void DataSetScrolled(int Distance) override;
  void FocusControl(TField** Field) override;
  void EditingChanged() override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;

private:
  TCustomDBGrid* FGrid;
  bool FModified = false;
  bool FInUpdateData = false;
};

// The in-place editor of a data grid: a pick list from the column, or the
// values of a lookup field, in its drop-down list.
class TDBGridInplaceEdit : public TInplaceEditList {
public:
  explicit TDBGridInplaceEdit(TComponent* AOwner);
  void CloseUp(bool Accept) override;

protected:
  void DoGetPickListItems() override;

private:
  std::vector<Variant> FLookupKeys;  // key of each list item for a lookup field
  bool FLookupList = false;
};

// The records selected in a data grid with dgMultiSelect, as bookmarks. The
// list keeps a fixed order of the rows, so a sort or a filter of the dataset
// does not disturb it; the bookmarks of deleted rows leave it.
class TBookmarkList {
public:
  explicit TBookmarkList(TCustomDBGrid* AGrid) : FGrid(AGrid) {}
  virtual ~TBookmarkList() = default;
  int Count() const { return int(FList.size()); }
  // Raises EListError outside 0..Count-1.
  TBookmark Items(int Index) const;
  TBookmark operator[](int Index) const { return Items(Index); }
  // The bookmark of the dataset's current record; raises
  // EInvalidGridOperation while the dataset is closed.
  TBookmark CurrentRow() const;
  // Whether the current record is selected (false on a closed dataset).
  bool CurrentRowSelected() const;
  // Selects or deselects the current record (not a new, unposted one).
  void SetCurrentRowSelected(bool Value);
  // Empties the list and repaints the grid.
  void Clear();
  // Deletes every selected record from the dataset, last first. A record that
  // can no longer be reached (hidden by a filter) is left alone and leaves
  // the list.
  void Delete();
  // True when Item is in the list; Index is its place, or where it belongs.
  virtual bool Find(const TBookmark& Item, int& Index) const;
  int IndexOf(const TBookmark& Item) const;
  // Drops the bookmarks the dataset no longer accepts (deleted rows, rows
  // hidden by a filter); true when one was dropped.
  bool Refresh();

protected:
  // Every change of the list passes through these: one bookmark in or out
  // (EListError outside 0..Count, 0..Count-1), or several out at once.
  virtual void InsertItem(int Index, const TBookmark& Item);
  virtual void DeleteItem(int Index);
  virtual void ItemsRemoved() {}
  TDataSet* DataSet() const;
  TCustomDBGrid* FGrid;
  std::vector<TBookmark> FList;
  bool FLinkActive = false;

private:
  friend class TCustomDBGrid;
  void LinkActive(bool Value);
  // Drops the bookmarks of deleted rows only; true when one was dropped.
  bool DropDeleted();
};

using TDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State)>;
using TDrawDataCellEvent = std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TDBGridClickEvent = std::function<void(TColumn* Column)>;
using TMovedEventDB = TMovedEvent;

class TCustomDBGrid : public TCustomGrid {
public:
  explicit TCustomDBGrid(TComponent* AOwner);
  ~TCustomDBGrid() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TGridDataLink* DataLink() const { return FDataLink; }
  TDBGridColumns* Columns() const { return FColumns; }
  void SetColumns(TDBGridColumns* Value) { FColumns->Assign(Value); }
  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TFont* TitleFont() const { return FTitleFont; }
  void SetTitleFont(TFont* Value) { FTitleFont->Assign(Value); }
  int IndicatorOffset() const { return FIndicatorOffset; }
  int TitleOffset() const { return FTitleOffset; }
  int IndicatorWidth() const { return FIndicatorWidth; }
  // The selected records (dgMultiSelect).
  TBookmarkList* SelectedRows() const { return FBookmarks; }
  // The selection list a grid keeps; a descendant with a list of its own
  // creates it here and puts it in place with ReplaceBookmarks.
  virtual TBookmarkList* CreateBookmarks() { return new TBookmarkList(this); }

  // The field and column index of the current cell.
  TField* SelectedField() const;
  void SetSelectedField(TField* Value);
  int SelectedIndex() const;
  void SetSelectedIndex(int Value);
  int FieldCount() const;
  TField* Fields(int Index) const;
  bool ValidFieldIndex(int FieldIndex) const;
  int RawToDataColumn(int ACol) const { return ACol - FIndicatorOffset; }
  int DataToRawColumn(int ACol) const { return ACol + FIndicatorOffset; }

  // Layout: changes inside BeginLayout/EndLayout are laid out once at the end.
  void BeginLayout();
  void EndLayout();
  void BeginUpdate() { ++FUpdateLock; }
  void EndUpdate() { if (FUpdateLock > 0) --FUpdateLock; }
  int UpdateLock() const { return FUpdateLock; }
  int LayoutLock() const { return FLayoutLock; }
  bool AcquireLayoutLock();
  // Draws the text of a data cell as the grid does.
  void DefaultDrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
  void DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoExit() override;
  // The wheel moves the dataset's record, not only the grid's row.
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Loaded() override;
  void Resize() override;
  void CMFontChanged() override;

  TNotifyEvent OnColEnter;
  TNotifyEvent OnColExit;
  TDrawColumnCellEvent OnDrawColumnCell;
  TDrawDataCellEvent OnDrawDataCell;
  TNotifyEvent OnEditButtonClick;
  TMovedEvent OnColumnMoved;
  TDBGridClickEvent OnCellClick;
  TDBGridClickEvent OnTitleClick;

protected:
  friend class TGridDataLink;
  friend class TDBGridColumns;
  friend class TColumn;
  friend class TDBGridInplaceEdit;

  // The data link's events.
  virtual void LinkActive(bool Value);
  virtual void DataChanged();
  virtual void EditingChanged();
  virtual void LayoutChanged();
  virtual void RecordChanged(TField* Field);
  virtual void Scroll(int Distance) override;
  virtual void UpdateData();
  virtual void FocusCell(TField* Field);

  // Layout.
  virtual void InternalLayout();
  virtual void SetColumnAttributes();
  virtual void UpdateRowCount();
  void UpdateActive();
  virtual void UpdateScrollBar();
  virtual TColumn* CreateColumn();
  virtual TDBGridColumns* CreateColumns();
  virtual TGridDataLink* CreateDataLink();
  // Columns from the fields of the dataset (csDefault).
  void DefineFieldMap();

  // Painting.
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  virtual void DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State);
  virtual void DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State);
  virtual void DrawTitleCell(int ACol, int ARow, TColumn* Column, TGridDrawState State);
  virtual void DrawIndicator(const TRect& ARect, int ARow);
  virtual bool HighlightCell(int DataCol, int DataRow, const String& Value, TGridDrawState AState);
  void WriteText(const TRect& ARect, int DX, int DY, const String& Text, TAlignment Alignment);

  // Columns and cells.
  virtual void ColEnter();
  virtual void ColExit();
  virtual void CellClick(TColumn* Column);
  virtual void TitleClick(TColumn* Column);
  virtual void ColWidthsChanged() override;
  // Rows of another height (set by a descendant's layout): the window of rows follows.
  void RowHeightsChanged() override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
  bool SelectCell(int ACol, int ARow) override;
  void MoveCol(int RawCol, int Direction);
  void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos, bool UseRightToLeft) override;
  // The vertical bar shows the dataset's position: it comes with more records
  // than rows on screen, whatever ScrollBars says (that governs the horizontal bar).
  bool VertScrollNeeded() const override;
  void UpdateScrollPos() override;

  // May the keys insert (Insert, moving below the last row) or delete
  // (Ctrl+Delete) a record? A descendant may refuse; the base allows both.
  virtual bool CanInsertRecord() { return true; }
  virtual bool CanDeleteRecord() { return true; }

  // Editor.
  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  bool CanEditModify() override;
  bool CanEditAcceptKey(QChar Key) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  int GetEditLimit() override;
  String GetEditMask(int ACol, int ARow) override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  void EditButtonClick() override;

  // dgMultiSelect: Shift+click selects from the anchor to the clicked record
  // (Ctrl keeps what was selected); Shift+Up/Down grow or shrink the run.
  void SelectRange(const TBookmark& Anchor, bool Keep);
  bool MultiSelecting() const { return FOptions.Contains(dgMultiSelect) && FDataLink && FDataLink->Active(); }
  void ClearSelection();
  void ReplaceBookmarks() {
    delete FBookmarks;
    FBookmarks = CreateBookmarks();
  }

  TGridDataLink* FDataLink;
  TDBGridColumns* FColumns;
  TBookmarkList* FBookmarks = nullptr;
  TBookmark FSelectionAnchor;
  bool FSelecting = false;  // a Shift+arrow run is going on
  TDBGridOptions FOptions;
  TFont* FTitleFont;
  int FIndicatorOffset = 1;
  int FTitleOffset = 1;
  int FIndicatorWidth = 11;
  int FLayoutLock = 0;
  int FUpdateLock = 0;
  bool FReadOnly = false;
  bool FInColExit = false;
  bool FLayoutPending = false;
  bool FInInternalLayout = false;
  String FEditText;
  int FSelRow = 0;
  bool FSettingScrollFromData = false;

private:
  void TitleFontChanged(TObject* Sender);
  int RowsThatFit() const;
};

// The data grid with its properties and events published.
class TDBGrid : public TCustomDBGrid {
public:
  explicit TDBGrid(TComponent* AOwner) : TCustomDBGrid(AOwner) {}
  using TCustomGrid::Col;
  using TCustomGrid::Row;
};
