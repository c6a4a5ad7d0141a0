// The record view: the current record of a dataset as a two-column grid, one
// row per field, its caption in the fixed column on the left and its value on
// the right. Beside a data grid it follows the grid's dataset and takes over
// the grid's link and check-box field lists; alone it follows a data source.
// Values are edited in place by field kind: a text editor, a pick list (the
// view's own lists, the grid's column or a lookup field), an ellipsis button
// (a date picker for date fields, an event for the others), a check glyph
// toggled by Space or a double click, a picture for graphic fields. Link
// fields open a web or mail address through the shell or fire an event.
#pragma once

#include "ComCtrls.h"
#include "DBGrids.h"
#include "Grids.h"
#include "IniFiles.h"
#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"

class TvDBRecView;
struct THintInfo;

enum TGridOptionEx {
  goDataRight, goNumberRight, goAddColon, goAutoHeight, goUseGridPickList, goUseGridEllipsis, goOnlyPickListValues,
  goRTFToPlainText, goEnterNewLineMemo
};
using TGridOptionsEx = TSet<TGridOptionEx>;

// The pages a setup dialog of the view offers (only stored with the form).
enum TGridDlgVisibleTab { vtFieldsSetup, vtSpecFields, vtFieldsAsLink, vtPickLists, vtEllipsisFields };
using TGridDlgVisibleTabs = TSet<TGridDlgVisibleTab>;

// The data grid's unit has an event type of the same name: the view's stays in
// its own namespace.
namespace vdbrecview {
using TGetCellParamsEvent =
    std::function<void(TObject* Sender, int Col, int Row, TFont* AFont, TColor& Background, bool& Highlight)>;
}  // namespace vdbrecview

// The view's data link.
class TvDBRecordLink : public TDataLink {
public:
  explicit TvDBRecordLink(TvDBRecView* ARecView);
  TvDBRecView* RecView() const { return FRecView; }
  // Kept for the callers that ask; the link always serves a visible control.
  bool VisualControl() const { return FVisualControl; }

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;
  void UpdateData() override;

private:
  TvDBRecView* FRecView;
  bool FVisualControl = true;
};

// The view's in-place editor: a double click drops a pick list down.
class TvDBRecViewInplaceEdit : public TInplaceEditList {
public:
  explicit TvDBRecViewInplaceEdit(TComponent* AOwner) : TInplaceEditList(AOwner) {}
  void DblClick() override;
};

class TvDBRecView : public TCustomDrawGrid, public IvDBToolSource {
public:
  explicit TvDBRecView(TComponent* AOwner);
  ~TvDBRecView() override;

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Paint() override;
  void ChangeScale(int M, int D) override;

  // ---- rows and state
  // Value column width: what column 0, the lines and a vertical scroll bar leave.
  void SetCols();
  // Rebuilds the row list and the row heights.
  void SetRows();
  // Hides the editor unless the dataset is editing, drops the pending edit and repaints.
  void RefreshData();
  bool IsDatasetLinked() const;
  bool IsActive() const;

  // ---- accessors (the exporters, printing and the field lists read these)
  int GetFieldCount() const { return FFldList->Count(); }
  int GetRowCount() const { return RowCount(); }
  // The row's field; nullptr out of range or without a dataset.
  TField* GetField(int ARow) const;
  // Caption and value text of a row; both empty for a row without a field.
  void GetCaption(int ARow, String& Text) const;
  void GetValue(int ARow, String& Text) const;
  // Puts the font the row's value is drawn with into Font (keeping the caller's
  // name and size with KeepFontNameSize); nothing for a row without a field.
  void GetFontStyle(int ARow, TFont* Font, bool KeepFontNameSize) const;
  // 0 left, 2 right; left for a row without a field.
  int GetDataAlignment(int ARow) const;
  TDataSource* GetDataSource() const { return FDataLink->DataSource(); }

  // ---- editing
  // The current field exists and is not read-only, and its dataset edits (or
  // its data source's automatic edit has just started editing).
  bool CanEditCurrentField();
  // Writes the pending edit into its field while the dataset edits.
  void CommitPendingFieldEdit();
  virtual void GetCellParams(int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight);
  virtual void ShowDatePicker(TField* Field, const TRect& Rect);

  // ---- published properties
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TCustomDBGrid* DBGrid() const { return FDBGrid; }
  void SetDBGrid(TCustomDBGrid* Value);
  TvCustomGlyphs* CustomGlyphs() const { return FCustomGlyphs; }
  void SetCustomGlyphs(TvCustomGlyphs* Value);
  bool OnlyVisibleField() const { return FOnlyVisibleField; }
  void SetOnlyVisibleField(bool Value);
  bool OnlySimpleField() const { return FOnlySimpleField; }
  void SetOnlySimpleField(bool Value);
  TAlignment TitleAlignment() const { return FTitleAlignment; }
  void SetTitleAlignment(TAlignment Value);
  TGridOptionsEx OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TGridOptionsEx Value);
  TGridDlgVisibleTabs GridDlgVisibleTabs() const { return FGridDlgVisibleTabs; }
  void SetGridDlgVisibleTabs(TGridDlgVisibleTabs Value) { FGridDlgVisibleTabs = Value; }
  // The lists take effect when set and when their lines change.
  TStringList* Fields() const { return FFields; }
  void SetFields(TStrings* Value) { FFields->Assign(Value); }
  TStringList* SpecFields() const { return FSpecFields; }
  void SetSpecFields(TStrings* Value) { FSpecFields->Assign(Value); }
  TStringList* BooleanFields() const { return FBooleanFields; }
  void SetBooleanFields(TStrings* Value) { FBooleanFields->Assign(Value); }
  TStrings* EllipsisFields() const { return FEllipsisFields; }
  void SetEllipsisFields(TStrings* Value) { FEllipsisFields->Assign(Value); }
  TStringList* FieldsAsLink() const { return FFieldsAsLink; }
  void SetFieldsAsLink(TStrings* Value) { FFieldsAsLink->Assign(Value); }
  TStringList* PickLists() const { return FPickLists; }
  void SetPickLists(TStrings* Value) { FPickLists->Assign(Value); }
  TFont* SpecFont() const { return FSpecFont; }
  void SetSpecFont(TFont* Value);
  TDateTimePicker* DateTimePicker() const { return FDateTimePicker; }

  double ScaleRatio() const { return FScaleRatio; }
  TField* FocusedField() const;
  String FocusedText();
  TvDBRecordLink* DataLink() const { return FDataLink; }
  // The field and text of the edit not yet written (nullptr: none).
  TField* PendingField() const { return LastEditedField; }
  const String& PendingText() const { return LastEditedValue; }
  const String& LookupText() const { return FLookupText; }
  TStringList* CurrentPickList() const { return GridPickList; }

  using TCustomGrid::InplaceEditor;
  using TCustomGrid::VisibleColCount;
  using TCustomGrid::VisibleRowCount;

  TLinkClickEvent OnLinkClick;
  vdbrecview::TGetCellParamsEvent OnGetCellParams;
  TNotifyEvent OnEditButtonClick;

  // IvDBToolSource: the dataset of the data source and the rows' fields.
  TDataSet* DBToolDataSet() const override;
  void DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const override;

  // The address a link value opens under Prefix ("http://" or "mailto:"): the
  // value itself when it is such an address, else Prefix + value; empty when
  // the result would be anything but a web or mail address.
  static String LinkTarget(const String& Prefix, const String& Value);

protected:
  friend class TvDBRecordLink;
  friend class TvDBRecViewInplaceEdit;

  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool CanEditAcceptKey(QChar Key) override;
  int GetEditLimit() override;
  String GetEditMask(int ACol, int ARow) override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void EditButtonClick() override;
  void ColWidthsChanged() override;
  void CMMouseLeave() override;
  void DoExit() override;

private:
  bool IsReady() const;
  // Field kinds of the rows.
  bool IsBooleanRow(TField* F) const;
  bool IsEllipsisRow(TField* F) const;
  bool IsLinkRow(TField* F) const;
  // The font a row is drawn with.
  void RowFont(int ARow, TFont* Font) const;
  // A Boolean row's check state, and the toggle of Space and double clicks.
  bool IsChecked(TField* F) const;
  void ToggleBooleanField();
  // The true and false texts of a Boolean row that is no Boolean field.
  void BooleanTexts(TField* F, String& TrueText, String& FalseText) const;
  void DrawCellText(const TRect& ARect, const String& Text, unsigned Flags, int ARow, bool ValueCell);
  void DrawPicture(TBitmap* Bitmap, TRect Rect, int ARow);
  // Sets the dataset's key fields from a lookup field's value; true when found.
  bool SetLookupValue(TField* F, const String& Value, TLocateOptions Options, String* ResultText);
  void ClearField(TField* F);
  void PasteIntoField(TField* F);
  void DropPendingEdit();
  // Writes Text typed or pasted (Pasted) into F; a date or a time as the
  // grid's date and time cells take it (DateTimeCellText).
  void SetFieldText(TField* F, const String& Text, bool Pasted);
  // The rectangle the link text of a cell takes.
  bool PointOnLink(int X, int Y);
  void OpenLink(TField* F);
  void HintShow(THintInfo& Info, bool& CanShow);
  void DateTimePickerChange(TObject* Sender);
  void DateTimePickerCloseUp(TObject* Sender);
  void ListsChanged(TObject* Sender);

  TCustomDBGrid* FDBGrid = nullptr;
  TvCustomGlyphs* FCustomGlyphs = nullptr;
  TStringList* FFldList;
  bool FOnlyVisibleField = false;
  bool FOnlySimpleField = false;
  TAlignment FTitleAlignment = taLeftJustify;
  TGridOptionsEx FOptionsEx;
  TDateTimePicker* FDateTimePicker = nullptr;
  TStringList* FFields;
  TStringList* FSpecFields;
  TStringList* FBooleanFields;
  TStringList* FEllipsisFields;
  TFont* FSpecFont;
  TStringList* FFieldsAsLink;
  bool isLink = false;
  TGridCoord MoveCoord{-1, -1};
  TField* LastEditedField = nullptr;
  String LastEditedValue;
  TStringList* GridPickList;
  String FLookupText;
  TStringList* FPickLists;
  TMemIniFile* FPickListsIni;
  TGridDlgVisibleTabs FGridDlgVisibleTabs;
  TvDBRecordLink* FDataLink;
  double FScaleRatio = 1.0;
};
