// Grids painted by ourselves: the grid base (geometry, selection, scrolling,
// sizing and moving by mouse, the in-place editor protocol), the owner-drawn
// grid and the string grid.
//
// Geometry: columns and rows are laid out left to right and top to bottom, each
// followed by a grid line of GridLineWidth (when lines are on). A column whose
// width is negative (-1) is hidden: it takes no room and no line. Fixed columns
// and rows stay in place; the others scroll, the first shown being LeftCol and
// TopRow.
#pragma once

#include "Controls.h"
#include "GridTypes.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <functional>
#include <vector>

class QScrollBar;
class QListWidget;
class TCustomGrid;

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking, goFixedColClick, goFixedRowClick, goFixedHotTrack
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawingState { gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawingState>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };
enum TEditStyle { esSimple, esEllipsis, esPickList };

// A block of cells, corners included.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  bool Contains(int ACol, int ARow) const { return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom; }
};
inline bool operator==(const TGridRect& A, const TGridRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

// One direction of the grid's layout, as pure arithmetic.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0;        // end of the fixed cells
  int GridBoundary = 0;         // end of the last cell drawn (at most GridExtent)
  int GridExtent = 0;           // the client extent
  int LastFullVisibleCell = 0;  // last cell shown whole
  int FullVisBoundary = 0;      // end of that cell
  int FixedCellCount = 0;
  int FirstGridCell = 0;        // LeftCol or TopRow
  int GridCellCount = 0;
  std::function<int(int)> GetExtent;  // negative: hidden

  // Room a cell takes with its line (0 for a hidden one).
  int Step(int Index) const {
    const int E = GetExtent(Index);
    return E < 0 ? 0 : E + EffectiveLineWidth;
  }
  // Fills the derived fields from the counts, the extents and GridExtent.
  void Calc();
  // Start of a cell on screen; -1 when it is not shown (scrolled away, hidden,
  // or beyond the client).
  int LinePos(int Index) const;
  // The cell at a client position, or -1.
  int CellAt(int Pos) const;
  // The largest first cell that still fills the client (last cell at the end).
  int MaxFirstCell() const;
};

struct TGridDrawInfo {
  TGridAxisDrawInfo Horz, Vert;
};

using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, String& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const String& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TFixedCellClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;

// ---- in-place editor --------------------------------------------------------

// The editor a grid shows over its current cell. It hands keys that move
// between cells to the grid and its text to the grid's SetEditText.
class TInplaceEdit : public TCustomEdit {
public:
  explicit TInplaceEdit(TComponent* AOwner);

  TCustomGrid* Grid() const { return FGrid; }
  String EditMask() const { return FEditMask; }
  void SetEditMask(const String& Value);

  // Shows the editor over the grid's current cell (bounds in the grid's client).
  virtual void Move(const TRect& Loc);
  void Hide();
  bool IsVisible() const;
  // Takes the grid's text for the current cell again.
  virtual void UpdateContents();
  // Focus into the editor (without selecting the grid again).
  void SetFocus() override;
  void Deselect();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool WantTabs() const override;
  bool WantsKey(Word Key) const override;
  void Change() override;
  void DoExit() override;

  // A strip at the editor's right edge that a descendant paints (PaintStrip)
  // and clicks (its mouse events arrive as the editor's own, in editor
  // coordinates); typing stays out of it and the pointer is an arrow over it.
  // 0: no strip.
  int StripWidth() const { return FStripWidth; }
  void SetStripWidth(int Value);
  // The strip in the editor's client coordinates (empty without one).
  TRect StripRect() const;
  void InvalidateStrip();
  // The rectangle the text is laid out in (client coordinates; the text stays
  // centred vertically in it). An empty rect: the client less the strip.
  void SetTextRect(const TRect& R);
  TRect TextRect() const { return FTextRect; }

protected:
  friend class TCustomGrid;
  virtual void BoundsChanged();
  // Paints the strip; R is the strip in client coordinates.
  virtual void PaintStrip(TCanvas* ACanvas, const TRect& R) {}
  TPoint MousePosOffset(const QObject* Watched) const override;
  void UpdateStrip();
  // Bounds are in the grid's client; the widget sits inside the grid's frame.
  void UpdateWidgetGeometry() override;
  void SetGrid(TCustomGrid* Value) { FGrid = Value; }
  // Sends a key to the grid (arrows, page keys, Tab, Return when the grid wants it).
  void SendToGrid(Word& Key, TShiftState Shift);

  TCustomGrid* FGrid = nullptr;
  String FEditMask;
  bool FUpdatingContents = false;
  QWidget* FStrip = nullptr;
  int FStripWidth = 0;
  TRect FTextRect;
};

// A list shown under a cell that never takes the focus: the editor keeps it and
// sends it the keys that move in it.
class TGridPopupList {
public:
  TGridPopupList();
  ~TGridPopupList();
  QListWidget* Widget() const { return FList; }
  TStrings* Items() { return &FItems; }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  int Count() const;
  bool Visible() const;
  void ShowAt(const TPoint& ScreenPos, int Width, int Rows, int RowHeight);
  void Hide();
  // Moves the highlight by a key (up, down, page keys); true when used.
  bool HandleKey(Word Key);
  // Selects the item whose text starts with Prefix; true when one does.
  bool SearchPrefix(const String& Prefix);
  std::function<void(int Index)> OnItemClick;

  // Owner drawing with variable item heights: each item is as high as
  // OnMeasureItem says (starting from the list's text height) and drawn by
  // OnDrawItem on Canvas (the canvas measures outside painting too).
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TCanvas* Canvas();
  std::function<void(int Index, int& Height)> OnMeasureItem;
  std::function<void(int Index, const TRect& Rect, TOwnerDrawState State)> OnDrawItem;
  // The height of item Index as laid out (measured when owner-drawn).
  int ItemHeight(int Index);
  // Placing and sizing by the caller: screen bounds of the list window.
  TRect BoundsRect() const;
  void SetBounds(const TRect& ScreenRect);

private:
  void Fill();
  QListWidget* FList;
  TStringList FItems;
  bool FOwnerDraw = false;
  TCanvas* FCanvas = nullptr;
};

// An in-place editor with a button: an ellipsis button (EditButtonClick) or a
// drop-down list (esPickList) of PickList items.
class TInplaceEditList : public TInplaceEdit {
public:
  explicit TInplaceEditList(TComponent* AOwner);
  ~TInplaceEditList() override;

  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  TStrings* PickList() { return FPickList.Items(); }
  TGridPopupList* ActiveList() { return &FPickList; }
  bool ListVisible() const { return FListControl ? FListControl->Visible() : FPickList.Visible(); }
  // A control that drops down in place of the pick list (a data-aware lookup
  // list); nil: the pick list. The descendant shows and hides it.
  TWinControl* ListControl() const { return FListControl; }
  void SetListControl(TWinControl* Value) { FListControl = Value; }
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = Value; }
  bool Pressed() const { return FPressed; }

  virtual void DropDown();
  // Closes the list; with Accept the chosen item becomes the text.
  virtual void CloseUp(bool Accept);
  // The button's rectangle in the editor's client coordinates (empty for esSimple).
  TRect ButtonRect() const;
  // Presses the button: opens or closes the list, or clicks the ellipsis.
  void ButtonClick();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void UpdateContents() override;
  // A press or activation elsewhere closes the open list without taking its choice.
  void CMCancelMode(TControl* Sender) override;

  std::function<void(TObject* Sender)> OnEditButtonClick;
  std::function<void(TObject* Sender, String& Value)> OnGetPickListitems;

protected:
  void BoundsChanged() override;
  virtual void DoDropDownKeys(Word& Key, TShiftState Shift);
  // Fills the pick list before it drops down (the grid's list for the cell).
  virtual void DoGetPickListItems();
  void UpdateButton();

  TEditStyle FEditStyle = esSimple;
  int FButtonWidth = 16;
  int FDropDownRows = 7;
  bool FPressed = false;
  QWidget* FButton = nullptr;
  TGridPopupList FPickList;
  TWinControl* FListControl = nullptr;
};

// ---- grid base ----------------------------------------------------------------

class TCustomGrid : public TCustomControl {
public:
  // Whether the horizontal or the vertical scroll bar is shown now.
  bool ScrollBarVisible(bool Horz) const { return Horz ? FHScrollShown : FVScrollShown; }
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // Counts and sizes.
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // bsSingle frames the grid: a sunken 3-D edge of 2 pixels with Ctl3D, else a
  // plain line of 1. The client (cells, scroll bars, the editor) lies inside.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  // Width of the frame on each side (0, 1 or 2).
  int EdgeWidth() const;
  // Screen position of the client's top-left corner (inside the frame).
  TPoint ClientOrigin() const override;

  // Position and selection.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value);
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value);
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  // Scrollable columns and rows shown whole.
  int VisibleColCount() const;
  int VisibleRowCount() const;
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  TGridState GridState() const { return FGridState; }
  int GridWidth() const;
  int GridHeight() const;

  // Geometry. CellRect is empty for a cell that is not shown; a cell cut by
  // the client edge ends there.
  TRect CellRect(int ACol, int ARow) const;
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  void CalcDrawInfo(TGridDrawInfo& DrawInfo) const;
  void CalcFixedInfo(TGridDrawInfo& DrawInfo) const;
  void CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight) const;
  // Client extent without the scroll bars.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // The part of the client the cells are laid out in; a descendant may keep a
  // strip of it for itself (a footer) and paint that after the cells.
  virtual TRect GetClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
  TRect ClientRect() const { return GetClientRect(); }

  // Editor.
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  void ShowEditor();
  void HideEditor();
  void InvalidateEditor();

  // Repaints.
  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid();
  void InvalidateRect(const TGridRect& ARect);

  // Moves a column or row to a new index, carrying its data and size.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  void DeleteColumn(int ACol);
  void DeleteRow(int ARow);

  // Look of the fixed cells: gdsGradient fills them from GradientStartColor
  // (top) to GradientEndColor (bottom).
  TGridDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TGridDrawingStyle Value) { FDrawingStyle = Value; InvalidateGrid(); }
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value) { FGradientStartColor = Value; InvalidateGrid(); }
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value) { FGradientEndColor = Value; InvalidateGrid(); }

  // Hot-track record (goFixedHotTrack).
  THotTrackCellInfo& HotTrackCell() { return FHotTrackCell; }

  void Paint() override;
  // Column widths and row heights (default and set ones) scale with the control.
  void ChangeScale(int M, int D) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The wheel: OnMouseWheel, else one DoMouseWheelDown/Up per notch.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // OnMouseWheelDown/Up, else the next or previous row becomes current.
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  void CMMouseLeave() override;
  // Mouse positions reach the handlers in client coordinates (inside the frame).
  bool WidgetEvent(QEvent* Event) override;
  void DoEnter() override;
  void DoExit() override;
  bool WantTabs() const override { return FOptions.Contains(goTabs); }
  void Loaded() override;

protected:
  // Cell painting.
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) = 0;
  virtual void DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow);
  virtual void DrawCellHighlight(const TRect& ARect, TGridDrawState AState, int ACol, int ARow);
  // The state a cell is drawn in.
  virtual TGridDrawState CellDrawState(int ACol, int ARow) const;
  bool IsActiveControl() const;

  // Selection and scrolling.
  virtual bool SelectCell(int ACol, int ARow);
  virtual void TopLeftChanged();
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void DeleteColumnData(int ACol) {}
  virtual void DeleteRowData(int ARow) {}
  virtual bool BeginColumnDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual bool BeginRowDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual bool CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual bool CheckRowDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual bool EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual bool EndRowDrag(int& Origin, int& Destination, const TPoint& MousePt);
  virtual void FixedCellClick(int ACol, int ARow);
  // Moves the current cell (and the selection anchor unless MoveAnchor is
  // false); Show scrolls it into view.
  void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  void ScrollData(int DX, int DY);
  void MoveTopLeft(int ALeft, int ATop);
  void ClampInView(const TGridCoord& Coord);
  virtual void Scroll(int Distance);  // hook; nothing here
  // The largest TopRow / LeftCol.
  int MaxTopRow() const;
  int MaxLeftCol() const;
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                               TGridDrawInfo& FixedInfo);
  // Cells under the mouse as the user sees them while sizing/moving.
  virtual int CalcColWidth(int TooSmall, const String& CellText, TObject* Obj) { return TooSmall; }

  // Editor protocol.
  virtual TInplaceEdit* CreateEditor();
  virtual bool CanEditAcceptKey(QChar Key) { return true; }
  virtual bool CanEditModify() { return FCanEditModify; }
  virtual bool CanEditShow();
  virtual bool CanGridAcceptKey(Word Key, TShiftState Shift) { return true; }
  virtual String GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const String& Value);
  virtual String GetEditMask(int ACol, int ARow);
  virtual int GetEditLimit() { return 0; }
  virtual TEditStyle GetEditStyle(int ACol, int ARow) { return esSimple; }
  virtual void EditButtonClick() {}
  virtual void UpdateEdit();
  virtual void HideEdit();
  void UpdateText();

  virtual void InvalidateHotTrackCell();
  virtual void ClearHotTrackCell();

  // Scroll bars.
  void UpdateScrollRange();
  virtual void UpdateScrollPos();
  // True when the vertical bar is shown: ScrollBars allows it and rows lie
  // beyond the client.
  virtual bool VertScrollNeeded() const {
    return (FScrollBars == ssVertical || FScrollBars == ssBoth) && MaxTopRow() > FFixedRows;
  }
  QScrollBar* VertScrollBar() const { return FVScroll; }
  virtual void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos, bool UseRightToLeft);

  void ColCountChanged(int Old);
  // Where editors and children are laid out; the client without scroll bars.
  void Resize() override;

  TGridCoord FCurrent{0, 0};
  TGridCoord FAnchor{0, 0};
  TGridCoord FTopLeft{0, 0};
  TGridState FGridState = gsNormal;
  TInplaceEdit* FInplaceEdit = nullptr;
  bool FEditorMode = false;
  bool FCanEditModify = true;
  int FInplaceCol = -1, FInplaceRow = -1;
  THotTrackCellInfo FHotTrackCell{{-1, -1}, false, mbLeft};
  TGridDrawingStyle FDrawingStyle = gdsClassic;
  TColor FGradientStartColor = TColor(0xFFFFFF);
  TColor FGradientEndColor = TColor(0xD6D6D6);
  int FMoveIndex = -1, FMovePos = -1;
  int FSizingIndex = -1, FSizingPos = 0, FSizingOfs = 0;
  int FUpdateScroll = 0;
  TColor FFixedColor = clBtnFace;
  TColor FGridLineColor = clSilver;
  TColor FFixedLineColor = clBtnShadow;

private:
  friend class TInplaceEdit;
  friend class TInplaceEditList;
  void InitAxis(TGridAxisDrawInfo& A, bool Horz, int Extent) const;
  void SetCurrentAndAnchor(int ACol, int ARow, bool MoveAnchor);
  void ChangeSize(int NewColCount, int NewRowCount);
  void MoveAdjust(int& CellPos, int FromIndex, int ToIndex);
  // While a column or row is dragged: the line where it will land and an
  // image of its fixed cell that follows the mouse.
  void DrawMoveLine();
  void DrawBorder();
  void DrawSizingLine(const TGridDrawInfo& D);
  void LayoutScrollBars();
  void ScrollBarMoved(bool Horz, int Pos);

  int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24, FGridLineWidth = 1;
  std::vector<int> FColWidths, FRowHeights;  // empty: all default
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  bool FDefaultDrawing = true;
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCtl3D = true;
  TPoint FMoveMouse;  // the mouse while a column or row is dragged
  int FSizingMouse = -1;  // where a dragged column or row border is now
  QScrollBar* FHScroll = nullptr;
  QScrollBar* FVScroll = nullptr;
  bool FHScrollShown = false, FVScrollShown = false;
  bool FSettingScroll = false;
  TPoint FMoveStart;
};

// A grid whose cells are drawn by OnDrawCell.
class TCustomDrawGrid : public TCustomGrid {
public:
  explicit TCustomDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
  using TCustomGrid::CellRect;
  using TCustomGrid::MouseToCell;

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TFixedCellClickEvent OnFixedCellClick;
  TNotifyEvent OnTopLeftChanged;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  String GetEditMask(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
  void FixedCellClick(int ACol, int ARow) override;
};

class TDrawGrid : public TCustomDrawGrid {
public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) {}
};

class TStringGrid;

POLY_DECLARE_EXCEPTION(EInvalidGridOperation, Exception)

// A column or row of a string grid seen as a string list.
class TStringGridStrings : public TStrings {
public:
  TStringGridStrings(TStringGrid* Grid, int Index) : FGrid(Grid), FIndex(Index) {}
  int Count() const override;
  void Insert(int Index, const String& S) override;
  void Delete(int Index) override;
  void Clear() override;
  void Assign(TPersistent* Source) override;

protected:
  String Get(int Index) const override;
  void Put(int Index, const String& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;

private:
  TStringGrid* FGrid;
  int FIndex;  // > 0: column Index-1; < 0: row -Index-1
};

// A grid that keeps a text and an object for every cell.
class TStringGrid : public TDrawGrid {
public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  String Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const String& Value);
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  // A column or a row as a list (the grid keeps it).
  TStrings* Cols(int Index);
  void SetCols(int Index, TStrings* Value) { Cols(Index)->Assign(Value); }
  TStrings* Rows(int Index);
  void SetRows(int Index, TStrings* Value) { Rows(Index)->Assign(Value); }
  // Exchanges two rows (texts, objects and heights) in constant time.
  void ExchangeRows(int Row1, int Row2);

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void DeleteColumnData(int ACol) override;
  void DeleteRowData(int ARow) override;

private:
  friend class TStringGridStrings;
  struct TCell {
    String Text;
    TObject* Object = nullptr;
  };
  const TCell* FindCell(int ACol, int ARow) const;
  TCell& EnsureCell(int ACol, int ARow);
  std::vector<std::vector<TCell>> FData;  // [row][col], grown on write
  std::vector<std::unique_ptr<TStringGridStrings>> FColLists, FRowLists;
};
