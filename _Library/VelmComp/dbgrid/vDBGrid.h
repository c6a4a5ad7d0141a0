// The library's data grid: the platform grid with option groups, an indicator
// column with its own text, a title line, a footer row, per-field settings, sort
// requests, column-width modes, cell actions and the general event through which
// the application answers the grid's questions about fields.
#pragma once

#include "DBGrids.h"
#include "ExtCtrls.h"
#include "Hints.h"
#include "ImgList.h"
#include "IniFiles.h"
#include "Menus.h"
#include "PropSaveFile.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGridOptions.h"
#include "vImprovedComps_Combo.h"

#include <vector>

class TvDBGrid;
class TvRichEdit;
class TvPopupMonthCalendar;
class TvPopupDataList;
class TForm;

// What a date, time or date-time cell takes: a date (a date field drops a time
// written with it), a time of day alone, or a date with or without its time.
enum class TDateTimeCellKind { None, Date, Time, DateTime };
// How a text reaches a date-time cell's field: completed as typing into a
// date or time cell completes it, pasted, and through the field's Text
// (TField::SetText, which hands it to the field's own OnSetText handler).
enum TDateTimeCellWay { dcwComplete, dcwPasted, dcwByText };
using TDateTimeCellWays = TSet<TDateTimeCellWay>;

// ---- types of the unit ---------------------------------------------------------------
// The typed string grid's unit has a general event and a data image of its own under
// the same names: the grid's are kept in this namespace so that one file can include
// both units (and the record view's).
namespace vdbgrid {
enum TGeneralEventType {
  geChangeScaleBefore, geChangeScaleAfter, geIsBool, geIsMemo, geIsMemoGlyph, geIsMemoText, geIsHTMLText,
  geIsRichEdit, geIsGraphic, geIsFieldAsDate, geIsDate, geIsFieldAsTime, geIsTime, geIsColor, geIsLink,
  geIsPassword, geIsFilter, geIsDrawDropDown, geIsDataBar, geIsStatusBar, geIsDataImage, geIsFixedColumn,
  geIsReadOnlyColumn, geIsLookupFilterColumn, geGetTitleImageIndex, geGetTitleButtonList, geShowMemoDialog,
  geShowGraphicDialog, geSetColumnWidth, geContextPopup, geContextTitlePopup, geContextTitleExPopup,
  geContextTitleMergedCellPopup, geContextFixColPopup, geGetDataBarParam, geGetStatusBarParam,
  geGetFooterRowParam, geGetDataImageIndex, geGetDataImageAlignment, geDropDownShowing, geDropDownClosed
};

struct TGeneralEventRec {
  TColumn* Column = nullptr;
  TField* Field = nullptr;
  TObject* ParamObject = nullptr;
  Variant ParamValue;
  Variant FieldValue;
};

struct TDataImageDef {
  bool UseDataImage = false;
  int ImageIndex = -1;
  String ImageAlignment;
  String ShowText;
};
}  // namespace vdbgrid

enum TColumnWidth {
  cwNone, cwDefaultWidth, cwSameWidth, cwAutoWidth, cwDataWidth, cwLabelWidth, cwDataLabelWidth, cwHideEmptyCol
};
enum TLookupCondition { lcNever, lcBrowse, lcNotEdit, lcBrowseFilter, lcNotEditFilter };
using TSortFieldNames = std::vector<String>;
using TSortDirections = std::vector<bool>;  // true = descending

struct TColumnStoredProp {
  String FieldName;
  int Width = 0;
  bool Visible = true;
  String FilterString;
};
using TColumnStoredProps = std::vector<TColumnStoredProp>;

struct TGroupInfo {
  TField* Field = nullptr;
  bool IsGrouped = false;
  int GroupID = 0;
  String MergedCellTitle, GroupCollapsedTitle, ContentCollapsedMask;
  TColor TitleFontColor = clNone, GroupLineColor = clNone;
  bool IsMaster = false;
  TField* MasterField = nullptr;
  bool GroupLocked = false;
};

// The summaries of one column over the grid's records and over its selected ones.
struct TSummaryResults {
  TField* Field = nullptr;
  double Sum = 0, Min = 0, Max = 0, Avg = 0;
  int CountValues = 0, CountEmpty = 0;
  double SelSum = 0, SelMin = 0, SelMax = 0, SelAvg = 0;
  int SelCountValues = 0, SelCountEmpty = 0;
  int DistinctValueCount = 0;
  // The most frequent display texts (at most 25) with their counts.
  std::vector<std::pair<String, int>> DistinctValues;
};

// ---- event types of the unit ----------------------------------------------------------
// Those whose names the record view and the typed string grid use for types of
// their own stay in the grid's namespace.
namespace vdbgrid {
using TGetCellParamsEvent = std::function<void(TObject* Sender, TField* Field, TFont* AFont, TColor& Background,
                                               bool ActiveRow, bool Highlight)>;
using TCanEditEvent = std::function<void(TObject* Sender, TField* Field, TColumn* Column, bool& CanEdit)>;
using TGetCellParamsEventEx = std::function<void(TObject* Sender, TField* Field, TFont* AFont, TColor& Background,
                                                 TDataImageDef& DataImageDef, bool ActiveRow, bool Highlight)>;
using TGeneralEvent =
    std::function<void(TObject* Sender, TGeneralEventType EventType, TGeneralEventRec& EventParam, bool& ContinueEvent)>;
using TGetEllipsisButtonFormat =
    std::function<void(TObject* Sender, int ColIndex, TField* Field, int& ButtonWidth, TBitmap*& Glyph)>;
}  // namespace vdbgrid
using TGetLookupListItemHeight = std::function<void(TObject* Sender, TCanvas* Canvas, TField* KeyField,
                                                    const String& ListFields, int& Height)>;
using TGetLookupListItemProps = std::function<void(
    TObject* Sender, TCanvas* Canvas, int RowIndex, int ColIndex, bool Selected, TField* KeyField, TField* ListField,
    int& Width, int Height, String& Text, TBitmap* ShowBmp, bool& DrawSeparatorTop, bool& DrawSeparatorBottom)>;
using TChangeSortEvent =
    std::function<void(TObject* Sender, TDataSet* DataSet, const String& SortFieldName, bool SortDesc, bool& Accept)>;
using TChangeSortEventEx = std::function<void(TObject* Sender, TDataSet* DataSet, const TSortFieldNames& SortFieldNames,
                                              const TSortDirections& SortDirections, bool& Accept)>;
using TFooterCellClick = std::function<void(TObject* Sender, int ACol, TColumn* Column)>;
using TGetFixedColStateEvent =
    std::function<void(TObject* Sender, bool ActiveRow, TFont* AFont, String& Text, bool& CheckBoxChecked)>;
using TGetFixedRowStateEvent = std::function<void(TObject* Sender, int DataCol, TColumn* Column, TFont* AFont,
                                                  String& Text, bool& RotateText)>;
using TLoadPickListEvent =
    std::function<void(TObject* Sender, TDataSet* DS, const String& FieldName, TStrings* PickList)>;
using TGetHintStringEventEx =
    std::function<void(TObject* Sender, TColumn* UnderMouseColumn, bool TitleRow, bool FooterRow,
                       TStrings* FieldValues, const String& CellText, String& HintString)>;
using TRecalculateSummaryResultEvent =
    std::function<void(TObject* Sender, TField* F, TSummaryResults& SummaryResults)>;
using TGetSummaryResultEvent =
    std::function<void(TObject* Sender, TField* F, const TSummaryResults& SummaryResults, const String& TagStr,
                       bool ForFooter, String& DisplayText)>;
using TDrawTitleLineEvent = std::function<void(TObject* Sender, const TRect& Rect, String& Text)>;
using TSetColumnFilterEvent =
    std::function<void(TObject* Sender, TDataSet* DataSet, TField* Field, const String& FilterString,
                       const String& FilterValue, TForm* FilterForm, bool& Result)>;
using TColWidthChangedEvent = std::function<void(TObject* Sender, TColumn* Column, bool ManualSizing)>;
using TScanDatasetEvent = std::function<void(TObject* Sender, TDataSet* DataSet, int Reason)>;
using TDrawFooterRowEvent =
    std::function<void(TObject* Sender, TRect& FooterRect, String& FooterSimpleText, bool& DefaultDrawing)>;
using TDrawFooterCellEvent = std::function<void(TObject* Sender, TRect& FooterCellRect, int ColIndex, TField* Field,
                                                String& FooterCellText, bool& DefaultDrawing)>;
using TFunnelFilterAddToList = std::function<void(const String& DisplayText, const String& ValueText, bool Checked)>;
using TLoadFunnelFilterEvent = std::function<void(TObject* Sender, TDataSet* DS, const String& FieldName,
                                                  TFunnelFilterAddToList AddToListProc, bool& IsLoaded)>;

// ---- owned sub-objects ------------------------------------------------------------------
// The indicator column's own text, the line of text above the titles and the footer
// row with its summaries.
class TvDBGridSubObject : public TPersistent {
public:
  explicit TvDBGridSubObject(TvDBGrid* AOwner);
  ~TvDBGridSubObject() override;
  TvDBGrid* Grid() const { return FOwner; }
  // Its own font; any change of it turns ParentFont off and lays the grid out again.
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  // The font follows the grid's; setting it on copies the grid's font first.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  // The grid's font changed: a sub-object following it takes it.
  void ParentFontChanged() { if (FParentFont) TakeParentFont(); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() const override;
  // After ParentFont was set: the indicator and the title line lay the grid out again.
  virtual void ParentFontSet();
  void TakeParentFont();
  TvDBGrid* FOwner;
  TFont* FFont;
  bool FParentFont = true;
  bool FTakingParentFont = false;
  TColor FColor = clNone;
  bool FVisible = false;
  String FText;
};
class TFixedColText : public TvDBGridSubObject {
public:
  using TvDBGridSubObject::TvDBGridSubObject;
  void Assign(TPersistent* Source) override;
  // Width of the indicator column; below 8 it is 0.
  int FixedColWidth() const { return FFixedColWidth; }
  void SetFixedColWidth(int Value);
  bool ShowIndicator() const { return FShowIndicator; }
  void SetShowIndicator(bool Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  const String& TitleText() const { return FTitleText; }
  void SetTitleText(const String& Value);
  // Text of every data row: "<<#>>" is the record number, another tag a field's value.
  const String& TextMask() const { return FTextMask; }
  void SetTextMask(const String& Value);
  TAlignment TextAlign() const { return FTextAlign; }
  void SetTextAlign(TAlignment Value);
  // The indicator has text to draw.
  bool HasText() const { return FShowCheckbox || !FTextMask.isEmpty(); }
  // The text of the current record: TextMask with "<<#>>" as the record number
  // (empty below 1) and the other tags as the fields' values.
  String RowText() const;

private:
  int FFixedColWidth = 11;
  bool FShowIndicator = true, FShowCheckbox = false;
  String FTitleText, FTextMask;
  TAlignment FTextAlign = taLeftJustify;
};
class TTitleLineText : public TvDBGridSubObject {
public:
  using TvDBGridSubObject::TvDBGridSubObject;
  void Assign(TPersistent* Source) override;
  // The text lays the grid out again when it changes, the colour always.
  void SetText(const String& Value);
  void SetColor(TColor Value);
  // Fixed height; below 4 it is 0 (0: computed from the lines).
  int FixHeight() const { return FFixHeight; }
  void SetFixHeight(int Value);
  TAlignment TextAlign() const { return FTextAlign; }
  void SetTextAlign(TAlignment Value);
  bool ShowDesignTime() const { return FShowDesignTime; }
  void SetShowDesignTime(bool Value) { FShowDesignTime = Value; }
  // The lines: the leading non-empty "|"-separated parts of Text.
  int LineCount() const;
  // Set by the layout: the text height of one line and the line's total height;
  // drawing positions.
  int LineHeight = 0, SumHeight = 0, PosLeft = 0, PosRight = 0;

private:
  int FFixHeight = 0;
  TAlignment FTextAlign = taLeftJustify;
  bool FShowDesignTime = false;
};
class TFooterRow : public TvDBGridSubObject {
public:
  explicit TFooterRow(TvDBGrid* AOwner);
  // One line per field: name "=" content mask, then ";"-separated tokens. A
  // change, also in place, redraws the footer.
  TStrings* FieldFooterDefs() const { return FFieldFooterDefs.get(); }
  void SetFieldFooterDefs(TStrings* Value) { FFieldFooterDefs->Assign(Value); }
  void SetColor(TColor Value) { TvDBGridSubObject::SetColor(Value); Refresh(); }
  // The footer's strip below the grid's client rectangle (which excludes it).
  void FooterRect(TRect& Rect) const;
  // The footer cell of grid column ACol: the column's left and right, the
  // footer's top + 1 and bottom - 1, widened by 1 on every side for a shown column.
  void FooterCellRect(int ACol, TRect& Rect) const;
  // Copies every setting except RecalculateAfterMultiselect.
  void Assign(TPersistent* Source) override;
  bool FooterVisible() const { return Visible(); }
  void SetFooterVisible(bool Value);
  // Fixed height; below 8 it is 0 (0: the height of a data row + 2).
  int FooterHeight() const { return FFooterHeight; }
  void SetFooterHeight(int Value);
  // The height the footer takes: 0 when hidden.
  int ActualHeight() const;
  bool BoldText() const { return FBoldText; }
  void SetBoldText(bool Value) { FBoldText = Value; Refresh(); }
  bool ShowCellLines() const { return FShowCellLines; }
  void SetShowCellLines(bool Value) { FShowCellLines = Value; Refresh(); }
  TColor CellLinesColor() const { return FCellLinesColor; }
  void SetCellLinesColor(TColor Value) { FCellLinesColor = Value; Refresh(); }
  const String& FixedColText() const { return FFixedColText; }
  void SetFixedColText(const String& Value) { FFixedColText = Value; Refresh(); }
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value) { FSimpleText = Value; Refresh(); }
  TAlignment SimpleTextAlign() const { return FSimpleTextAlign; }
  void SetSimpleTextAlign(TAlignment Value) { FSimpleTextAlign = Value; Refresh(); }
  bool RecalculateAfterOpen() const { return FRecalculateAfterOpen; }
  void SetRecalculateAfterOpen(bool Value) { FRecalculateAfterOpen = Value; }
  bool RecalculateAfterFilter() const { return FRecalculateAfterFilter; }
  void SetRecalculateAfterFilter(bool Value) { FRecalculateAfterFilter = Value; }
  bool RefreshAfterScroll() const { return FRefreshAfterScroll; }
  void SetRefreshAfterScroll(bool Value) { FRefreshAfterScroll = Value; }
  // Asks the grid to redraw the footer.
  void Refresh();
  bool RecalculateAfterMultiselect() const { return FRecalculateAfterMultiselect; }
  void SetRecalculateAfterMultiselect(bool Value) { FRecalculateAfterMultiselect = Value; }
  // The field has a non-blank definition.
  bool IsFooterDefined(TField* Field) const;
  // The content mask of the field's definition; empty without one. (Its summary
  // macros are expanded by the grid's summaries.)
  String GetFooterText(TField* Field) const;

private:
  void ParentFontSet() override {}
  std::unique_ptr<TStringList> FFieldFooterDefs = std::make_unique<TStringList>();
  int FFooterHeight = 0;
  bool FRecalculateAfterMultiselect = false;
  bool FBoldText = false, FShowCellLines = true, FRecalculateAfterOpen = false, FRecalculateAfterFilter = false,
       FRefreshAfterScroll = false;
  TColor FCellLinesColor = clNone;
  String FFixedColText, FSimpleText;
  TAlignment FSimpleTextAlign = taLeftJustify;
};

// The grid's in-place editor and the combos of the filter text bar and panel.
class TvDBGridInplaceEditEx : public TDBGridInplaceEdit {
public:
  explicit TvDBGridInplaceEditEx(TComponent* AOwner);
  ~TvDBGridInplaceEditEx() override;
  // The grid's cell editor (vDBGridInplace.cpp): date and time keys, the popup
  // calendar of date cells, F4 and Ctrl+Enter, cleaned pasting.
  TvDBGrid* DBGrid() const;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoExit() override;
  // A press or activation elsewhere closes the open list and the calendar.
  void CMCancelMode(TControl* Sender) override;
  // Steps or sets the date or time of the selected cell by a key; true when it did.
  virtual bool ProcessDateTimeKey(Word Key, TShiftState Shift);
  // Pastes Text over the selection, cleaned by the field's type (a number or a
  // date the field reads stays as it is); the cell is changed as typing
  // changes it, the record put into edit and the text written back when the
  // editor closes. Nothing is pasted into a cell that cannot be changed.
  void PasteText(const String& Text);
  // The date popup, created on first use.
  TvPopupMonthCalendar* PopupCalendar();
  bool CalendarShown() const;

  // The drop-down lists (vDBGridInplaceLists.cpp): a lookup column opens the
  // data-aware lookup list, a colour column (or a drawn drop-down) an
  // owner-drawn pick list with colour swatches; the list grows to its content
  // and stays inside the screen's work area.
  void UpdateContents() override;
  void DropDown() override;
  void CloseUp(bool Accept) override;
  void DblClick() override;
  virtual void AdjustDropDownSize();
  // The lookup list (created on first need); nil before.
  TvPopupDataList* DataList() const { return FDataList; }
  // The selected field opens the lookup list instead of the pick list.
  bool UseDataList() const { return FUseDataList; }
  // The colour pick list's handlers (also usable for a drawn drop-down).
  void PickListMeasureItem(int Index, int& Height);
  void PickListDrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  // The colour dialog behind the colour table's custom entry (after a choice).
  void RunCustomColorDialog();

private:
  void CalendarDateSelected(TObject* Sender);
  void DataListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  TvPopupMonthCalendar* FPopupCalendar = nullptr;
  TvPopupDataList* FDataList = nullptr;
  bool FUseDataList = false;
  TDataSource* FLookupSource = nullptr;
  String oldFieldColorString;
  int FOrigButtonWidth = 0;
};
class TvComboBoxExFilter : public TvComboBoxEx {
public:
  // The combo of the grid AOwner (vDBGridInplace.cpp): a hidden sub-component.
  explicit TvComboBoxExFilter(TComponent* AOwner);
  // A press or activation elsewhere ends the grid's filter edit unapplied.
  void CMCancelMode(TControl* Sender) override;
  TvDBGrid* Gr = nullptr;
  bool FilterPanel = false;
};

#include "vDBGridCellParams.h"

// A component that sorts and refreshes a grid's dataset for it (vDBGridSorter.cpp):
// it checks a sort request, turns the fields into sort texts, keeps the record and
// shows the wait cursor; a descendant for one kind of dataset sorts (ApplySort).
class TvDBGridCustomSorter : public TComponent {
public:
  explicit TvDBGridCustomSorter(TComponent* AOwner) : TComponent(AOwner) {}
  // After a sort (a refresh), the first record instead of the one that was current.
  bool GoToFirstAfterSort() const { return FGoToFirstAfterSort; }
  void SetGoToFirstAfterSort(bool Value) { FGoToFirstAfterSort = Value; }
  bool GoToFirstAfterRefresh() const { return FGoToFirstAfterRefresh; }
  void SetGoToFirstAfterRefresh(bool Value) { FGoToFirstAfterRefresh = Value; }
  // What SetFilterCaseSensitivity does to a dataset's filter options.
  TOptionFilterCaseSensitivityType FilterCaseSensitivity() const { return FFilterCaseSensitivity; }
  void SetFilterCaseSensitivity(TOptionFilterCaseSensitivityType Value) { FFilterCaseSensitivity = Value; }

  // Sorts DataSet by the fields named (true = descending; missing directions are
  // ascending) through ApplySort and answers whether it sorted. Refused (false,
  // nothing moved): no active dataset, one being edited, a field that is missing,
  // not filterable or calculated. An exception is shown and answers false.
  virtual bool DoSort(TvDBGrid* Sender, TDataSet* DataSet, const TSortFieldNames& SortFieldNames,
                      const TSortDirections& SortDirections);
  // Reopens DataSet (ReopenDataSet) and returns to the record while it still exists.
  virtual void DoRefresh(TvDBGrid* Sender, TDataSet* DataSet);
  // Wildcard and comparison keyword of the filter text bar; #0 and empty: no answer.
  virtual QChar GetFilterWildCardChar() { return QChar(0); }
  virtual String GetFilterLikeOperator() { return String(); }
  // Applies FilterCaseSensitivity to DataSet's filter options (the grid's own
  // setting is not consulted); true when it took the case sensitivity in hand.
  virtual bool SetFilterCaseSensitivity(TDataSet* DataSet, TOptionFilterCaseSensitivityType GridFilterCaseSensitivity);

protected:
  // A name holding a blank or "]" becomes "[" Name "]", each "]" in it doubled.
  virtual void QuoteSortFieldName(String& Name);
  // Sorts DataSet by the texts DoSort built; true when it sorted. This class sorts nothing.
  virtual bool ApplySort(TDataSet*, const String& /*SortText*/, const String& /*FieldList*/,
                         const String& /*DescendingList*/) {
    return false;
  }
  // Closes and opens DataSet.
  virtual void ReopenDataSet(TDataSet* DataSet);
  // Separators of the field lists and of the sort text, the descending word.
  String SortFieldSeparator = QStringLiteral("; ");
  String SortStringSeparator = QStringLiteral(", ");
  String DescendingString = QStringLiteral("DESC");

private:
  bool FGoToFirstAfterSort = false, FGoToFirstAfterRefresh = false;
  TOptionFilterCaseSensitivityType FFilterCaseSensitivity = fcsDoNotChange;
};

// ---- the grid -----------------------------------------------------------------------------
class TvDBGrid : public TDBGrid {
public:
  explicit TvDBGrid(TComponent* AOwner);
  ~TvDBGrid() override;

  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetParent(TWinControl* AParent) override;
  void Invalidate() override;
  void ChangeScale(int M, int D) override;

  // ---- state queries
  bool IsDatasetLinked() const;
  bool IsActive() const;
  bool IsFiltered() const;
  bool IsEmpty() const;
  bool IsNotEmpty() const;
  // Code outside the grid changed its dataset's filter: the filtered fields are
  // read again (ReadFilteredFields), then DoFilterChanged fires.
  void FilterChangedNotification() {
    ReadFilteredFields();
    DoFilterChanged();
  }

  // ---- general event
  bool FireGeneralEvent(vdbgrid::TGeneralEventType EventType, TColumn* Column, TObject* ParamObject,
                        const Variant& ParamValue, TField* Field);
  bool FireGeneralEvent(vdbgrid::TGeneralEventType EventType) { return FireGeneralEvent(EventType, nullptr, nullptr, false, nullptr); }
  bool FireGeneralEvent(vdbgrid::TGeneralEventType EventType, TField* Field) {
    return FireGeneralEvent(EventType, nullptr, nullptr, false, Field);
  }
  bool FireGeneralEventBool(vdbgrid::TGeneralEventType EventType, TField* Field, bool& Value);

  // ---- field kinds: each test's default answer passes through the general event
  bool IsBool(TField* Field);
  bool IsMemo(TField* Field, bool CheckStringFields);
  bool IsMemoGlyph(TField* Field);
  bool IsMemoText(TField* Field);
  bool IsHTMLText(TField* Field);
  bool IsRichEdit(TField* Field);
  bool IsGraphic(TField* Field);
  bool IsFieldAsDate(TField* Field);
  bool IsDate(TField* Field);
  bool IsFieldAsTime(TField* Field);
  bool IsTime(TField* Field);
  // The kind of value the cell of the date-time field F takes: a date cell's
  // (IsDate) its field's, a time cell's of a date-time field (IsTime, not a
  // date cell) a time, any other its field's (DateTimeKindOfField); None for a
  // field that holds no date or time. Typing or pasting into a date or a time
  // cell completes the text (CompleteDateTimeText).
  TDateTimeCellKind DateTimeCellKind(TField* F);
  // The ways a typed (or Pasted) text reaches the date-time field F of a
  // cell: completed in a date or a time cell, and ByText through F's Text.
  TDateTimeCellWays DateTimeCellWays(TField* F, bool Pasted, bool ByText);
  // The text the cell of F is to take from a paste: a date-time field's as
  // DateTimeCellText decides (refused naming Text when it refuses), another
  // field's as PastedCellText cleans it. ByText: the text goes to F through
  // its Text (and its own OnSetText handler where it has one).
  String PastedText(TField* F, const String& Text, bool ByText);
  bool IsColor(TField* Field);
  bool IsLink(TField* Field);
  bool IsPassword(TField* Field);
  bool IsDrawDropDown(TField* Field);
  bool IsDataBar(TField* Field);
  bool IsStatusBar(TField* Field);
  bool IsDataImage(TField* Field);
  bool IsFixedColumn(TField* Field, const String& FieldName);
  bool IsReadOnlyColumn(TColumn* Column);
  bool IsLookupFilterColumn(TColumn* Column);

  // ---- per-field settings
  bool IsFieldAsBoolean(TField* F) { return IsBool(F); }
  bool FieldAsBooleanValue(TField* F);
  Variant FieldAsBooleanDefValue(TField* F, bool Value);
  String Fields_GetBoolValues(const String& FieldName) const;
  void Fields_SetBoolValues(const String& FieldName, const String& BoolValues);
  TvLinkType Fields_GetLinkType(const String& FieldName) const;
  void Fields_SetLinkType(const String& FieldName, TvLinkType LinkType);
  // A field name starting with "*" gives the definition inline.
  bool Fields_GetDataBarSettings(const String& FieldName, double& MinValue, double& MaxValue,
                                 TvDataBarText& ValueType, TColor& ColorFrom, TColor& ColorTo);
  String Fields_SetDataBarSettings(const String& FieldName, double MinValue, double MaxValue, TvDataBarText ValueType,
                                   TColor ColorFrom, TColor ColorTo);
  bool Fields_GetStatusBarSettings(const String& FieldName, int& Steps, TvStatusBarType& BarType, TColor& ColorAll,
                                   TColor& ColorDone);
  String Fields_SetStatusBarSettings(const String& FieldName, int Steps, TvStatusBarType BarType, TColor ColorAll,
                                     TColor ColorDone);
  // A footer definition: the content mask, then ";"-separated alignment letters
  // and font tokens; AFont, when given, receives the font tokens too.
  bool FooterRow_GetSettings(const String& FieldName, String& ContentMask, TAlignmentDefault& TextAlignment,
                             TFontStylesDefault& FontStyles, TColor& FontColor, int& FontSize, TFont* AFont);
  String FooterRow_SetSettings(const String& FieldName, const String& ContentMask, TAlignmentDefault TextAlignment,
                               const TFontStylesDefault& FontStyles, TColor FontColor, int FontSize);
  // A stored text with the library's escape form "_#<code>_" turned back.
  static String DecodeStoredText(const String& S);
  int Title_GetImageIndex(const String& FieldName) const;
  void Title_SetImageIndex(const String& FieldName, int ImageIndex);
  String Title_GetHint(const String& FieldName) const;
  void Title_SetHint(const String& FieldName, const String& Hint);
  // Reads the field's data-image section into ConditionList (name=value lines
  // without the alignment, which goes to AddImageAlign); returns the lines left,
  // or without a list 1 when the section exists. A "=" inside a key stays in the
  // library's escape form "_#61_" in these lines.
  int DataImages_GetSettings(const String& FieldName, TStrings* ConditionList, String& AddImageAlign);
  void DataImages_SetSettings(const String& FieldName, TStrings* ConditionList, const String& AddImageAlign);
  // The data image of Field's current value; returns UseDataImage.
  bool GetDataImageDef(TField* Field, vdbgrid::TDataImageDef& DataImageDef);
  bool GetTitleImageIndex(TField* Field, int& Index);
  int TitleImageWidth(TField* Field, bool WithSpace);
  // The valid title-button image indexes of Field (cached for the last field).
  int GetTitleButtonList(TField* Field);
  const std::vector<int>& TitleButtonIndexes() const { return FTitleButtonIndexes; }
  int TitleButtonsWidth(TField* Field, bool WithMargins);
  // The rectangle of the title buttons of grid column ACol (the indicator counts)
  // within Rect, its title cell; with AdjustToTitle the bands above and below
  // the titles are taken off first. False when the column has no buttons.
  bool GetTitleButtonsRect(int ACol, TRect& Rect, bool AdjustToTitle);
  // Whether P lies on the title buttons of ACol's title cell CellRect; Index is
  // then the position in the button list of the button under P, else -1.
  bool TitleButtonAtPos(int ACol, const TRect& CellRect, int& Index, const TPoint& P);

  // ---- sort requests: the grid never sorts; a sorter or the application does,
  // and the grid stores the sorting the receiver accepted.
  static String NormalizeSortFieldName(const String& Value);
  static String NormalizeSortDirections(const String& Value);
  // The 1-based position of FieldName in SortFieldName (the last match), 0 when unsorted.
  int PosInSortField(const String& FieldName) const;
  // Descending? SortDesc for a field that is not sorted.
  bool GetSortDirection(const String& FieldName) const;
  static TSortFieldNames SortFieldNamesArr(const String& Names);
  static TSortDirections SortDirectionsArr(const String& Directions);
  TSortFieldNames SortFieldNamesArr() const { return SortFieldNamesArr(FSortFieldName); }
  TSortDirections SortDirectionsArr() const { return SortDirectionsArr(FSortDirections); }
  // Sorts by the fields named, all in one direction.
  bool ChangeSort(const String& NewSortFieldName, bool NewSortDesc);
  bool ChangeSortEx(const String& NewSortFieldNames, const String& NewSortDirections);
  // Applies the current sorting again.
  bool ReSort();
  // Names and Directions without FieldName's pair.
  static void RemoveFromSort(String& Names, String& Directions, const String& FieldName);
  // SortDirections with FieldName's direction turned over; empty when it is not sorted.
  String ToggledSortDirections(const String& FieldName) const;

  // ---- the record scan and its services
  // Remembers the current record's row and number; with AExUpdateLock the cell
  // painting and the footer hold still until RestoreRowPos.
  void SaveRowPos(bool AExUpdateLock);
  // Shows the current record in the row it held, when it is still the same record.
  void RestoreRowPos();
  // Parks the data source's OnDataChange and the dataset's scroll events (nested;
  // BeforeScanDataset and AfterScanDataset around the outermost pair).
  void SaveResetDatasetEvents(int Reason);
  void RestoreDatasetEvents(int Reason);
  bool DatasetEventsIsReset() const { return FResetDatasetEventCount != 0; }
  // With Current, whether the current record is selected; else, in a multi-select
  // grid, whether the record of data row Row is.
  virtual bool IsRecordSelected(bool Current, int Row);
  using TScanCallback = std::function<void(TObject* Obj, TDataSet* DataSet, int Index)>;
  // Calls Callback for the records (from the first with FromFirst, else the
  // current one only; at most MaxCount + 1 when MaxCount is 1 or more), the
  // filter off with Unfilter; position, filter, events and controls come back
  // also when Callback raises.
  void ScanAllRecords(TObject* Obj, int Reason, const TScanCallback& Callback, bool Unfilter, bool FromFirst,
                      int MaxCount);

  // ---- summaries
  // Recomputes every column's summaries in one scan (or through
  // OnRecalculateSummaryResult) and redraws the footer.
  void RecalculateSummaryResults(bool UseCalculatedSummaryForPopup);
  // The summaries of Fld's column (recalculated first when asked); cleared for none.
  TSummaryResults SummaryResults(TField* Fld, bool Recalculate);
  TSummaryResults SummaryResults(TColumn* Column, bool Recalculate) {
    return SummaryResults(Column ? Column->Field() : nullptr, Recalculate);
  }
  // Expands the macros of Text ("%SUM", "%COUNTALL" ...) from Results; Values
  // receives the replaced values joined by "; ".
  void ParseSummaryMacro(String& Text, TField* F, const TSummaryResults& Results, bool ForFooter, String& Values);

  // ---- title popup
  // A right click on a column title opens the title popup, on the corner the
  // corner's menu; other cells go to the grid's PopupMenu.
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  TPopupMenu* TitlePopupMenu() const { return FTitlePopup; }

  // ---- column widths
  void SetColumnWidth(TColumnWidth Mode, int AdditionalSpace);
  void SetOneColumnWidth(TColumnWidth Mode, TColumn* Column, int AdditionalSpace);
  // The widths (and visibility, and places) the columns had when the grid was loaded.
  void RestoreColumnsWidth(bool RestoreVisibility, bool RestorePosition);
  // The width a column's title asks for: its text (wrapped over TitleLines), its
  // buttons, image and glyphs, within the width limits.
  int GetTitleWidth(TColumn* Column);
  int LimitColumnWidth(int W, bool ApplyMin, bool ApplyMax) const;
  // Gives Column width W unless the general event stops it (or changes W).
  void ApplyColumnWidth(TColumn* Column, int W);
  // The grid column whose width the grid set last, or -1.
  int ColumnWidthSetIndex() const { return FColumnWidthSetIdx; }
  void Resize() override;

  // ---- edit permission
  // May the selected cell be edited? On success the dataset is in edit state.
  // False, without asking the dataset, when it cannot be modified.
  bool CanEditCurrentCell();

  // ---- user rights (vDBGridRights.cpp)
  // Does the application let the user do Operation in this grid now (the
  // configuration's OnCheckGridRights; without one, yes)?
  bool UserMay(TGridRightsOperation Operation);
  // Editing a cell of the current record: a new record (dsInsert) needs the
  // right to add records, any other the right to edit.
  bool UserMayEditRecord();
  bool CanInsertRecord() override { return UserMay(groNew); }
  bool CanDeleteRecord() override { return UserMay(groDelete); }

  // ---- cell actions (vDBGridCellActions.cpp)
  // Toggles (or with SetFalse sets false, with SetNull clears) the selected
  // field of a check-box cell; false when the cell may not be edited.
  bool ToggleBoolCell(bool SetFalse, bool SetNull);
  // Dates and times of fields that hold them as text or numbers (FieldsAsDate,
  // FieldsAsTime); other fields through AsDateTime.
  TDateTime GetFieldDateValue(TField* Field);
  void SetFieldDateValue(TField* Field, TDateTime Value);
  TDateTime GetFieldTimeValue(TField* Field);
  void SetFieldTimeValue(TField* Field, TDateTime Value);
  // The hint of the cell under the mouse (MouseMoveCoord); true when there is one.
  bool GetCellHintText(TColumn*& Column, String& Hint, bool& Rich);
  void GetGraphicHint(TField* Field, String& Hint);
  // ---- the cell viewers (vDBGridViewers.cpp): open the memo or picture viewer
  // for Field of the current record; the memo's text is written back on Ok, the
  // picture viewer writes the field itself.
  virtual void ShowMemo(TField* Field);
  virtual void ShowGraphic(TField* Field);
  // The field values handed to OnGetHintStringEx with the last hint.
  TStrings* HintFieldValues() const { return FHintFieldValues; }
  // The cell the mouse is over (grid coordinates); set by the mouse handling.
  void SetMouseMoveCoord(const TGridCoord& Value) { MMoveCoord = Value; }

  // ---- column filters (vDBGridColumnFilter.cpp)
  // Stores Filter as Fld's column filter (without MultiFieldFilter the other
  // columns' filters go) and with SetFilter applies all of them, joined by AND,
  // to the dataset. False when the dataset refused the filter.
  bool SetFilterForField(TField* Fld, const String& Filter, bool MultiFieldFilter, bool SetFilter, bool ShowError);
  // Drops down the value list of grid column Col (the funnel button).
  void ShowFunnelFilter(int Col) { DoShowFunnelFilter(Col); }
  // The drop-down of the column filter, once created.
  TForm* FilterDropDown() const { return FFilterDlg; }
  int FilterDropDownCol() const { return FFilterDlgLastColIdx; }

  // ---- data link and row position, fixed-cell drawing, filter text bar (vDBGridLink/Title/TextBar.cpp)
  // True takes the grid's update lock once more, False gives one back.
  void StopUpdate(bool Stop);
  // Scrolls the visible rows by up to ScrollBy while the current record stays;
  // answers the distance the first move covered.
  int ScrollData(int ScrollBy);
  TRect GetActiveCellRect();
  // Fills the pick lists of the FieldsAutoPickList columns from the data.
  void LoadAutoPickList();
  // Cuts the first line of a title off S into Head (S keeps the rest); with
  // ForceOnly only at the first separator, else where the text stops fitting MaxWidth.
  void SplitTitleLine(String& S, int MaxWidth, bool ForceOnly, String& Head);
  // The lines a title shows in Avail pixels (the height when turned): TitleLines
  // of them, turned at most 9; trimmed, empty ones dropped.
  QStringList TitleLinesOf(const String& Caption, int Avail, bool Rotate);
  bool HasRoomForFunnel(int Width) const;
  bool HasRoomForTitleImage(int Width) const;
  bool IsInFunnelButton(const TRect& Cell, const TPoint& P, TColumn* Column);
  // The filter text bar: opens it on Column (nil: the selected column).
  void ShowTextFilter(TColumn* Column);
  void SetTextFilter(TColumn* Column, const String& FilterText, bool ActivateFilter);
  // Closes the bar, forgets every typed text and clears every column filter.
  void ResetFilter();
  // Turns Text into a condition for Field and applies it; false when nothing was
  // built or the dataset refused it.
  virtual bool DoSetTextFilter(TField* Field, const String& Text);
  // The condition the bar builds of Text for Field (empty: none).
  String TextFilterCondition(TField* Field, const String& Text);
  TRect GetTextBarRect(const TRect& Cell, bool Inset) const;
  bool IsInTextBar(const TRect& Cell, const TPoint& P, bool Inset, TColumn* Column);
  void UpdateTextBarPos();
  // Opens the bar over R for grid column Col.
  void ShowTextBarAt(const TRect& R, int Col);
  void HideTextBar(bool ClearValues, bool ResetFilter);
  void MoveTextBar(bool Backwards);
  // The status of a field's typed text: "E" when it failed.
  String TextBarStatus(const String& FieldName) const;

  // Column filters, field groups and cell content (vDBGridColumnFilter.cpp, vDBGridGroups.cpp, vDBGridContent.cpp, vDBGridText.cpp)
  // Restores one column filter (the layout store); with ActivateFilter the joined
  // filter is applied. False for a field the dataset lacks or a rejected filter.
  bool DefineColumnFilter(const String& FieldName, const String& FilterCondition, const String& TextFilterValue,
                          bool ActivateFilter);
  // The column filters joined by AND; the filtered fields' names are collected on the way.
  String GetColumnFilterString();
  // Puts FilterText on DataSet with the grid's case sensitivity; false when rejected.
  bool ApplyFilterText(TDataSet* DataSet, const String& FilterText, bool ShowError);
  void RefreshFilteredFieldNames();
  // The dataset's own filter once more.
  void ReapplyFilter();
  // The value drop-down of Column (nil: the selected one) when the column offers it.
  void ShowFunnelFilter(TColumn* Column);
  void ShowFilterDlg(TColumn* Column) { ShowFunnelFilter(Column); }
  // May data column Col be filtered (-999: any)? Lookup fields only ForFunnel.
  bool IsFilterColumn(int Col, bool ForFunnel);
  bool CanShowFunnel(int Col);
  bool CanShowTextBar(int Col);
  bool IsFieldFiltered(const String& FieldName) const;
  // The field a filter typed for Field's column applies to (FieldsFilterMapping).
  TField* GetFilterMappedField(TField* Field) const;

  int Fields_GetGroupList(TStrings* GroupList) const;
  String Fields_GetGroupDefinition(int GroupID) const;
  bool Fields_GetGroupSettingsEx(const String& GroupDefinition, int& GroupID, String& MergedCellTitle,
                                 String& GroupCollapsedTitle, String& ContentCollapsed, TColor& TitleFontColor,
                                 TColor& GroupLineColor, bool& GroupLocked, TStrings* FieldList) const;
  bool Fields_GetGroupSettings(const String& GroupDefinition, int& GroupID, String& GroupCollapsedTitle,
                               String& ContentCollapsed, TColor& TitleFontColor, TColor& GroupLineColor,
                               bool& GroupLocked, TStrings* FieldList) const;
  String Fields_SetGroupSettingsEx(int GroupID, const String& MergedCellTitle, const String& GroupCollapsedTitle,
                                   const String& ContentCollapsed, TColor TitleFontColor, TColor GroupLineColor,
                                   bool GroupLocked, TStrings* FieldList);
  String Fields_SetGroupSettings(int GroupID, const String& GroupCollapsedTitle, const String& ContentCollapsed,
                                 TColor TitleFontColor, TColor GroupLineColor, bool GroupLocked, TStrings* FieldList);
  // The group of Fld; only while groups are active unless Regardless.
  TGroupInfo GetFieldGroupInfo(TField* Fld, bool Regardless = false) const;
  bool IsFieldGroupMasterVisible(TField* Fld) const;
  bool IsFieldGroupMasterExpanded(TField* Fld) const;
  void CollapseGroup(int GroupID);
  void CollapseGroup(TField* Fld);
  void ExpandGroup(int GroupID);
  void ExpandGroup(TField* Fld);
  void CollapseAll();
  void ExpandAll();
  // Puts every group's columns together behind their master.
  void FixedGroupedCol(bool SwitchGroupOn, bool RestoreDefaults);
  TGroupInfo GetColumnGroupInfo(int ACol, bool SkipHidden) const;
  bool IsSameGroupAsNext(int ACol) const;
  bool GetCollapsedGroupTitle(TField* Fld, String& Text) const;
  bool GetCollapsedGroupText(TField* Fld, String& Text) const;
  // The group band of a master's title cell, its collapse button and the hit tests.
  TRect GetGroupBandRect(const TRect& CellRect) const;
  TRect GetCollapseButtonRect(const TRect& CellRect) const;
  // The collapse button inside a group band (or a merged cell) Band.
  TRect CollapseButtonRectInBand(const TRect& Band) const;
  bool IsInCollapseButton(const TRect& CellRect, const TPoint& P, int ACol) const;
  bool IsInMergedCell(const TRect& CellRect, const TPoint& P, int ACol) const;

  // Width of Text in the canvas font (or Font), plus 2 for right-to-left alignment.
  int CellTextWidth(const String& Text, TFont* Font = nullptr) const;
  // "RRGGBB" of a colour (system colours resolved).
  static String ColorToHTMLHex(TColor Color);

  // ---- layout and pixel sizes
  void RefreshLayout();
  // The cells' part of the client: the footer row and the filter panel take
  // their strips off its bottom.
  TRect GetClientRect() const override;
  // Rect without the title line, the top text bar and the group band at its top
  // and the bottom text bar at its bottom.
  TRect GetDataAreaRect(const TRect& Rect) const;
  // Draws the footer row while the grid paints; otherwise asks for its strip to be redrawn.
  void PaintFooterRow();
  void CMFontChanged() override;
  void DoEnter() override;
  void DoExit() override;
  int ScaleValue(int Value) const;
  double ScaleRatio() const { return FScaleRatio; }
  TGridCoord MouseDownCoord() const { return MDownCoord; }

  // ---- hover repaints
  void HotTrackRow(int R);
  void RepaintRow(int R);
  void RepaintHotTrackCell();
  void ResetHotTrackCell();
  TRect ClientToScreenRect(const TRect& R) const;
  int MouseOverRow() const { return FMouseOverRow; }

  // ---- published properties
  TOptionsEx2* OptionsEx2() const { return FOptionsEx2; }
  void SetOptionsEx2(TOptionsEx2* Value) { FOptionsEx2->Assign(Value); }
  TPropSaveFile* PropSaveFile() const { return FPropSaveFile; }
  void SetPropSaveFile(TPropSaveFile* Value) { SetReference(FPropSaveFile, Value); }
  TvCustomGlyphs* CustomGlyphs() const { return FCustomGlyphs; }
  void SetCustomGlyphs(TvCustomGlyphs* Value) { SetReference(FCustomGlyphs, Value); Invalidate(); }
  TGlyphLookStyles GlyphLookStyle() const { return FGlyphLookStyle; }
  void SetGlyphLookStyle(TGlyphLookStyles Value) { FGlyphLookStyle = Value; Invalidate(); }
  TGridLookStyles GridLookStyle() const { return FGridLookStyle; }
  void SetGridLookStyle(TGridLookStyles Value);
  TColor ColorOddRow() const { return FColorOddRow; }
  void SetColorOddRow(TColor Value) { FColorOddRow = Value; Invalidate(); }
  TColor ColorActiveRow() const { return FColorActiveRow; }
  void SetColorActiveRow(TColor Value) { FColorActiveRow = Value; Invalidate(); }
  TColor ColorHotTrackRow() const { return FColorHotTrackRow; }
  void SetColorHotTrackRow(TColor Value) { FColorHotTrackRow = Value; Invalidate(); }
  TColor ColorRequiredField() const { return FColorRequiredField; }
  void SetColorRequiredField(TColor Value) { FColorRequiredField = Value; }
  TColor FontColorFiltered() const { return FFontColorFiltered; }
  void SetFontColorFiltered(TColor Value) { FFontColorFiltered = Value; Invalidate(); }
  TColor FontColorLink() const { return FFontColorLink; }
  void SetFontColorLink(TColor Value) { FFontColorLink = Value; }
  TColor FontColorReadOnly() const { return FFontColorReadOnly; }
  void SetFontColorReadOnly(TColor Value) { FFontColorReadOnly = Value; }
  // The sorted field names separated by ","; written normalised (items trimmed,
  // empty ones dropped).
  const String& SortFieldName() const { return FSortFieldName; }
  void SetSortFieldName(const String& Value);
  bool SortDesc() const { return FSortDesc; }
  void SetSortDesc(bool Value) { FSortDesc = Value; Invalidate(); }
  // One "A" or "D" per sorted field; written normalised (anything but "D" is "A").
  const String& SortDirections() const { return FSortDirections; }
  void SetSortDirections(const String& Value);
  TvDBGridCustomSorter* Sorter() const { return FSorter; }
  void SetSorter(TvDBGridCustomSorter* Value) { SetReference(FSorter, Value); }
  TColumnWidth ColumnWidth() const { return FColumnWidth; }
  // Applies the mode; the one-shot modes (default, data, data and label widths)
  // then read back cwNone, the others stay and apply again on resizing and opening.
  void SetColumnWidth(TColumnWidth Value);
  TColumnWidth ColumnWidthAfterDblClick() const { return FColumnWidthAfterDblClick; }
  void SetColumnWidthAfterDblClick(TColumnWidth Value) { FColumnWidthAfterDblClick = Value; }
  int TextAsMemoSize() const { return FTextAsMemoSize_old; }
  void SetTextAsMemoSize(int Value) { FTextAsMemoSize_old = Value; }
  TLookupCondition LookupCondition() const { return FLookupCondition; }
  void SetLookupCondition(TLookupCondition Value) { FLookupCondition = Value; }
  int TitleLines() const { return FTitleLines; }
  void SetTitleLines(int Value) { if (Value >= 1) { FTitleLines = Value; RefreshLayout(); } }
  int RowFixHeight() const { return FRowFixHeight; }
  void SetRowFixHeight(int Value) { FRowFixHeight = Value < 5 ? 0 : Value; RefreshLayout(); }
  int RowLines() const { return FRowLines; }
  void SetRowLines(int Value) { if (Value >= 1) { FRowLines = Value; RefreshLayout(); } }
  TVerticalAlignment RowVerticalAlign() const { return FRowVerticalAlign; }
  void SetRowVerticalAlign(TVerticalAlignment Value) { FRowVerticalAlign = Value; RefreshLayout(); }
  TTitleLineText* TitleLineText() const { return FTitleLineText; }
  void SetTitleLineText(TTitleLineText* Value) { FTitleLineText->Assign(Value); }
  TFixedColText* FixedColText() const { return FFixedColText; }
  void SetFixedColText(TFixedColText* Value) { FFixedColText->Assign(Value); }
  TFooterRow* FooterRow() const { return FFooterRow; }
  void SetFooterRow(TFooterRow* Value) { FFooterRow->Assign(Value); }
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar Value) { FPasswordChar = Value; }

  // The sixteen per-field lists.
#define VDBG_FIELDLIST(Name, After)                                  \
  TStrings* Name() const { return F##Name; }                         \
  void Set##Name(TStrings* Value) { F##Name->Assign(Value); After; }
  VDBG_FIELDLIST(FieldsAsBoolean, (void)0)
  VDBG_FIELDLIST(FieldsAsHTMLText, (void)0)
  VDBG_FIELDLIST(FieldsAsRichText, (void)0)
  VDBG_FIELDLIST(FieldsAsColor, (void)0)
  VDBG_FIELDLIST(FieldsAsDate, (void)0)
  VDBG_FIELDLIST(FieldsAsTime, (void)0)
  VDBG_FIELDLIST(FieldsAsGraphics, (void)0)
  VDBG_FIELDLIST(FieldsAsLink, (void)0)
  VDBG_FIELDLIST(FieldsAsPassword, (void)0)
  VDBG_FIELDLIST(FieldsAsDataBar, (void)0)
  VDBG_FIELDLIST(FieldsAsStatusBar, (void)0)
  VDBG_FIELDLIST(FieldsAutoPickList, (void)0)
  VDBG_FIELDLIST(FieldsDrawDropDown, (void)0)
  VDBG_FIELDLIST(FieldsFilterButton, Invalidate())
  VDBG_FIELDLIST(FieldsFilterMapping, Invalidate())
  VDBG_FIELDLIST(FieldsFixedColumnWidth, Invalidate())
  VDBG_FIELDLIST(TitlePopupItems, (void)0)
  VDBG_FIELDLIST(TitleHints, (void)0)
  VDBG_FIELDLIST(TitleImages, Invalidate())
  VDBG_FIELDLIST(TitleButtons, Invalidate())
#undef VDBG_FIELDLIST
  TStringList* DataImages() const { return FDataImages; }
  void SetDataImages(TStrings* Value) { FDataImages->Assign(Value); }
  TStringList* FieldsGroups() const { return FFieldsGroups; }
  void SetFieldsGroups(TStrings* Value) { FFieldsGroups->Assign(Value); }
  TMemIniFile* DataImagesIni() const { return FDataImagesIni; }
  TMemIniFile* FieldsGroupsIni() const { return FFieldsGroupsIni; }
  TStringList* FieldsGroupsDefault() const { return FFieldsGroupsDefault; }

  TPopupMenu* TitleExPopupMenu() const { return FTitleExPopupMenu; }
  void SetTitleExPopupMenu(TPopupMenu* Value) { SetReference(FTitleExPopupMenu, Value); }
  TPopupMenu* TitleMergedCellPopupMenu() const { return FTitleMergedCellPopupMenu; }
  void SetTitleMergedCellPopupMenu(TPopupMenu* Value) { SetReference(FTitleMergedCellPopupMenu, Value); }
  TCustomImageList* TitleImageList() const { return FTitleImageList; }
  void SetTitleImageList(TCustomImageList* Value) {
    SetReference(FTitleImageList, Value);
    FTitleButtonLastField = nullptr;
    Invalidate();
  }
  TCustomImageList* DataImageList() const { return FDataImageList; }
  void SetDataImageList(TCustomImageList* Value) { SetReference(FDataImageList, Value); Invalidate(); }
  int LookupListItemHeight() const { return FLookupListItemHeight; }
  void SetLookupListItemHeight(int Value) { FLookupListItemHeight = Value; }
  int LookupListItemIncreaseHeight() const { return FLookupListItemIncreaseHeight; }
  void SetLookupListItemIncreaseHeight(int Value) { FLookupListItemIncreaseHeight = Value; }
  int LookupListItemIncreaseWidth() const { return FLookupListItemIncreaseWidth; }
  void SetLookupListItemIncreaseWidth(int Value) { FLookupListItemIncreaseWidth = Value; }

  // ---- public properties
  using TCustomGrid::VisibleRowCount;
  const String& SearchText() const { return FSearchText; }
  void SetSearchText(const String& Value) { FSearchText = Value; }
  TCellParamsCondList* CellParamsCondList() const { return FCellParamsCondList; }
  TvComboBoxExFilter* FilterCombo() const { return FFilterCombo; }
  TvComboBoxExFilter* FilterPanelCombo() const { return FFilterPanelCombo; }
  const TColumnStoredProps& ColumnFilters() const { return FColumnFilters; }
  const TColumnStoredProps& ColumnStoredProps() const { return FColumnStoredProps; }
  const String& FilteredFieldNames() const { return FFilteredFieldNames; }
  void SetFilteredFieldNames(const String& Value);
  Cardinal DropDownRowsCount() const { return FDropDownRowsCount; }
  void SetDropDownRowsCount(Cardinal Value) { FDropDownRowsCount = Value; }
  int OldHintPause() const { return oldHintPause; }

  // The title row (0 with dgTitles, else -1) and the indicator column (-1 without one).
  int TitleRowIndex() const { return Options().Contains(dgTitles) ? 0 : -1; }
  int IndicatorColIndex() const { return IndicatorOffset() - 1; }
  // Text in a rectangle of the grid canvas, the one text writer of cells, titles,
  // indicator, filter strip, panel and footer. Column (may be nil) brings the search
  // highlight and HTML fields; AltText is drawn when Text does not fit.
  void DrawGridCellText(const TRect& Rect, const String& Text, Cardinal Flags, TVerticalAlignment VAlign,
                        const String& AltText, bool MultiLine, TColumn* Column);
  // The second half of a data cell's painting: what the cell shows (text, glyph,
  // picture, data image...) in Rect, once its font and background are settled.
  void DrawColumnCellContent(const TRect& Rect, TColumn* Column, TGridDrawState State,
                             vdbgrid::TDataImageDef& DataImageDef);
  // Color, or for clNone the grid line colour of the drawing style.
  TColor DefaultLineColor(TColor Color) const;

  // The font, background and data image of a cell: the conditional rules and the
  // application's handlers have their say.
  virtual void GetCellParams(TField* Field, TFont* AFont, TColor& Background, vdbgrid::TDataImageDef& DataImageDef,
                             bool ActiveRow, bool Highlight);
  String GetTitleText(TColumn* Column) const;

  // ---- cell look: rules and colours (vDBGridCellParams.cpp, vDBGridPaint.cpp)
  // Repaints after the rules changed (the rules' cached answers go).
  void RefreshCellParamsCond() { Invalidate(); }
  // Bmp centred and clipped in Rect of the grid's canvas.
  void DrawBMPInCell(const TRect& Rect, TBitmap* Bmp);
  // ---- filter panel, footer grid and column queries (vDBGridFooter.cpp)
  // Draws the filter panel while the grid paints; otherwise asks for it to be redrawn.
  void PaintFilterPanel();
  // The panel's combo (edit box) and button Index (from 0), in client coordinates.
  TRect GetFilterPanelComboRect();
  TRect GetFilterPanelButtonRect(int Index);
  // Opens the panel's combo over R (client coordinates) with the dataset's filter.
  void ShowFilterPanelCombo(const TRect& R);
  // Hides the panel's combo and repaints the panel.
  void EndFilterPanelEdit();
  // A panel button was clicked: OnFilterPanelButtonClick with the index as value.
  void DoFilterPanelButtonClick(int Index);
  // The dataset's filter becomes the first item of the panel's history.
  void UpdateFilterPanelList();
  // Binds FooterDBGrid as the companion footer grid: its columns follow this
  // grid's (its column for a field is named FooterFieldPrefix + the field name)
  // and both scroll together. nil unbinds.
  void SetFooterDBGrid(TvDBGrid* FooterDBGrid, const String& FooterFieldPrefix, bool ShowHSBarMaster,
                       bool ShowHSBarFooter);
  TvDBGrid* FooterDBGrid() const { return FFooterGrid; }
  // Brings the footer grid's columns (order, visibility, width) and left column in line.
  void SyncFooterGrid();
  // The first column of that field name (any letter case), -1 for none.
  int GetFieldNameColumnIndex(const String& FieldName) const;
  int GetLeftCol() const { return LeftCol(); }
  void SetLeftCol(int ALeftCol) { TCustomGrid::SetLeftCol(ALeftCol); }
  // ---- clipboard, keys and type-ahead search, hints, title bands (vDBGridClipboard/Keys/Hints/Bands.cpp)
  // The text of Fld in the current record as copies and exports give it.
  String GetCellValue(TField* Fld, bool UseDisplayText);
  // The selected cell's text; with CopyToClipboard also put on the clipboard.
  String CopyCellData(bool CopyToClipboard);
  void CopyFieldsData(TStrings* FieldNames, bool IncludeTitles);
  void CopyActiveFieldData(bool IncludeTitles);
  void CopyActiveRecordData(bool IncludeTitles, bool IncludeHidden);
  void CopyAllData(bool IncludeTitles, bool IncludeHidden);
  // Pastes the clipboard's text from the selected column on.
  void PasteData(bool AddAsNewRecs);
  // Copies the selected field (or the ","-listed ones) into the previous or next
  // record, a new one at either end; true when that record is being edited.
  bool FillCellData(bool FillUp, const String& SpecificFieldNames);
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  // Ends a type-ahead search (also when the reset timer fires).
  void ClearSearch();
  bool IsTypeAheadActive() const { return !FSearchText.isEmpty(); }
  bool RepeatTypeAheadSearch(bool Backward);
  bool SwitchLookupFilter(bool Off);
  void EndTypeAheadSearch() { ClearSearch(); }
  // The window showing the typed search text.
  THintWindow* SearchHintWindow() const { return OwnHintWin; }
  // Fills Info's hint for the point under the mouse (the grid's hint hook).
  void CMHintShow(THintInfo& Info);
  // The title-line band across the title cell ARect of grid column ACol (title
  // cells' painting calls it first); Background is the cell's, TextColor its text colour.
  void DrawTitleLine(int ACol, const TRect& ARect, TColor Background, TColor TextColor);
  // The field-group band of the title cell ARect of grid column ACol, after the
  // title content; true when the cell lies inside its group (its right title
  // line then takes TitleColInGroupLineColor).
  bool DrawGroupBand(int ACol, const TRect& ARect, TGridDrawState AState);

  // ---- events
  TGetLookupListItemHeight OnGetLookupListItemHeight;
  TGetLookupListItemProps OnGetLookupListItemProps;
  vdbgrid::TCanEditEvent OnCanEdit;
  TChangeSortEvent OnChangeSort;
  TChangeSortEventEx OnChangeSortEx;
  TLinkClickEvent OnLinkClick;
  TLinkClickEvent OnBoolClick;
  TLinkClickEvent OnTitleButtonClick;
  TNotifyEvent OnTitleExClick;
  TNotifyEvent OnFixColClick;
  TFooterCellClick OnTitleMergedCellClick;
  TNotifyEvent OnTitlePopupItemClick;
  TFooterCellClick OnFooterCellClick;
  TGetFixedColStateEvent OnGetFixedColState;
  TGetFixedRowStateEvent OnGetFixedRowState;
  TDrawColumnCellEvent OnDrawActiveRowFocus;
  TDrawColumnCellEvent OnDrawColumnCellEnd;
  TDrawCellEvent OnDrawTitleCellEnd;
  TDrawCellEvent OnDrawCellBackground;
  TNotifyEvent OnRefreshData;
  vdbgrid::TGetCellParamsEvent OnGetCellParams;
  vdbgrid::TGetCellParamsEventEx OnGetCellParamsEx;
  TLoadPickListEvent OnLoadPickList;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnDataScrolled;
  TGetHintStringEventEx OnGetHintStringEx;
  TRecalculateSummaryResultEvent OnRecalculateSummaryResult;
  TGetSummaryResultEvent OnGetSummaryResult;
  TDrawItemEvent OnPickListDrawItem;
  TMeasureItemEvent OnPickListMeasureItem;
  TCanResizeEvent OnPickListSetSize;
  vdbgrid::TGetEllipsisButtonFormat OnGetEllipsisButtonFormat;
  TDrawTitleLineEvent OnDrawTitleLine;
  TSetColumnFilterEvent OnSetColumnFilter;
  TColWidthChangedEvent OnColWidthChanged;
  vdbgrid::TGeneralEvent OnGeneralEvent;
  TScanDatasetEvent BeforeScanDataset;
  TScanDatasetEvent AfterScanDataset;
  TDrawFooterRowEvent OnDrawFooterRow;
  TDrawFooterCellEvent OnDrawFooterCell;
  TNotifyEvent OnFilterChanged;
  TLoadPickListEvent OnLoadFilterList;
  TLoadFunnelFilterEvent OnLoadFunnelFilter;
  TLinkClickEvent OnFilterPanelButtonClick;

  // ---- mouse input and title-click sorting (vDBGridMouse.cpp)
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // Swallowed over an inactive form; steps a dropped-down editor list.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void CMMouseLeave() override;
  // The cell under a client point; below the rows Row -2 is the footer row (Col:
  // the column under the point) and Row -3 the filter panel (Col 0: its fixed
  // button under the indicator column, else -1).
  TGridCoord MouseCoordEx(int X, int Y);
  // The drop-down or ellipsis action of the selected column (the editor's list
  // or button); true when it acted.
  bool DoDropDownOrEllipsis();
  // What a point of title cell ACol falls on; BtnIndex is the title button's
  // index, MergeField the field of a group's merged cell.
  enum TTitleArea { thaNone, thaLineBand, thaTextStrip, thaTextStripClear, thaFunnel, thaGroupCollapse, thaMergedCell,
                    thaButton };
  virtual TTitleArea TitleAreaAt(int ACol, const TPoint& P, int& BtnIndex, TField*& MergeField);
  // The point lies on the filter-bar button of the corner cell (text bar on).
  bool IsInCornerFilterBtn(const TPoint& P);

protected:
  friend class TOptionsFixedCell;
  friend class TvDBGridInplaceEditEx;
  // Opening or closing the dataset re-creates its fields: cached per-field answers go.
  void LinkActive(bool Value) override;
  // The grid's own layout runs once per platform layout pass, after the platform
  // has built the columns: row and header heights from the fonts and the bands.
  void InternalLayout() override;
  void SetColumnAttributes() override;
  bool CanEditShow() override;
  bool CanEditModify() override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  String GetEditText(int ACol, int ARow) override;
  // Partly typed dates and times are completed before the platform stores them;
  // a text a date or time cell cannot take is kept as typed, to be refused by
  // UpdateData.
  void SetEditText(int ACol, int ARow, const String& Value) override;
  void UpdateData() override;
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                       TGridDrawInfo& FixedInfo) override;
  void ColWidthsChanged() override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void ColEnter() override;
  void ColExit() override;
  void Scroll(int Distance) override;
  void UpdateScrollBar() override;
  // A data cell: its font and background settled (rules, events, row colours),
  // filled, its content drawn, then the focus frame and the cell lines.
  void DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) override;
  // Slots the grid's second half fills.
  virtual void DrawRichText(const TRect& Rect, const String& RTF, TColor BkColor);
  virtual void TitleExClick();
  virtual void FixColClick() { if (OnFixColClick) OnFixColClick(this); }
  virtual void SearchTextColumn(QChar& Key);
  virtual void SearchLookupColumn(QChar& Key);
  virtual void SearchPickListColumn(QChar& Key);

  virtual void DoCopyData(bool CopyToClipboard, bool AllRecords, String& Result, TStrings* FieldNames,
                          bool IncludeHidden, bool IncludeTitles, bool AllColumns);
  virtual void DoPasteData(int Col, bool AddAsNewRecs);
  virtual void DoShowFunnelFilter() {}
  // After a filter change: the filter panel's history, a visible footer's summaries when
  // asked to, then OnFilterChanged.
  virtual void DoFilterChanged() {
    UpdateFilterPanelList();
    if (FFooterRow->FooterVisible() && FFooterRow->RecalculateAfterFilter()) RecalculateSummaryResults(true);
    if (OnFilterChanged) OnFilterChanged(this);
  }
  virtual void ReadFilteredFields();
  // A title-popup item was clicked: OnTitlePopupItemClick, else an item of tag
  // above 1 copies its hint to the clipboard.
  virtual void TitlePopupItemClick(TObject* Sender);
  virtual void DoShowFunnelFilter(int Col);
  TInplaceEdit* CreateEditor() override;
  // Opens the calendar of a date cell, else the platform's handling.
  void EditButtonClick() override;
  virtual bool DoSetFilterForField(TField* Field, TField* ColumnField, const String& FilterString, bool KeepOthers,
                                   bool Apply, bool ShowErrors);

  // Column filters, field groups and cell content: protected part
  bool CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) override;
  // The cell writer of data cells: Text in Rect by the grid's row settings.
  void WriteCellText(const TRect& Rect, TColumn* Column, const String& Text, bool ForceNoSplit, TAlignment Alignment);
  // A glyph, picture or data image placed in Rect ("L", "R" or centred).
  void DrawCellBitmap(const TRect& Rect, TBitmap* Bmp, const String& Align);

  // ---- cell look: painting overrides (vDBGridPaint.cpp)
  void Paint() override;
  // Frozen columns (left of FixedCols) are never selected.
  bool SelectCell(int ACol, int ARow) override;
  bool HighlightCell(int DataCol, int DataRow, const String& Value, TGridDrawState AState) override;
  // The platform's fill, then OnDrawCellBackground.
  void DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int ACol, int ARow) override;
  // The data lines of a data cell (frozen columns may take the title's).
  void DrawDataCellLines(const TRect& Rect, bool Frozen);
  // ---- data link, fixed-cell drawing and the filter text bar: overrides and workers
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void DrawCornerCell(const TRect& ARect, TGridDrawState AState, TColor TextColor);
  void DrawIndicatorCell(const TRect& ARect, int ARow, TGridDrawState AState, TColor TextColor);
  void DrawTitleContent(const TRect& ARect, int ACol, TColumn* Column, TGridDrawState AState, TColor TextColor);
  // Draws Caption in R as the title text routine does; answers the left edge of the leftmost line.
  int DrawTitleText(TColumn* Column, String Caption, const TRect& R, TAlignment Alignment);
  void DrawTextStrip(const TRect& Cell, TField* Field);
  void DrawFixedCellBorders(const TRect& R, TGridDrawState AState);
  // Hooks of the title-line and field-group bands.
  void TextBarApply(TObject* Sender);
  void TextBarChange(TObject* Sender);
  void TextBarKeyPress(TObject* Sender, QChar& Key);
  void TextBarKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void TextBarExit(TObject* Sender);
  void SetTextBarStatusColor(const String& Status);
  void LoadTextBarDistinctValues();
  void ReloadTextBarList();
  // Sorts a list of a field's values: dates as dates, numbers as numbers, else as text.
  static void SortValueList(TStringList* List, TField* Field);
  // ---- painting of the footer and the panel, scrolling, the panel combo (vDBGridFooter.cpp)
  void TopLeftChanged() override;
  void FilterPanelComboExit(TObject* Sender);
  void FilterPanelComboChange(TObject* Sender);
  void FilterPanelComboKeyPress(TObject* Sender, QChar& Key);

  // Keeps Ref pointing at Value with free notification, dropping the old one's.
  template <class T> void SetReference(T*& Ref, T* Value) {
    if (Ref == Value) return;
    if (Ref) Ref->RemoveFreeNotification(this);
    Ref = Value;
    if (Ref) Ref->FreeNotification(this);
  }

  // Fields of the grid.
  TBitmap* TempBmp = nullptr;
  bool isPushing = false, isDataScrolling = false, isDblClick = false, isColMoved = false, isLink = false,
       isActiveRow = false, isHotTrackRow = false, isReturnAsTabKeyActive = false;
  bool isSettingColumnWidth = false;
  int FResetDatasetEventCount = 0;
  bool ShowHintRecCount = false;
  TShiftState ShiftState;
  TGridCoord MMoveCoord{-1, -1};
  TGridCoord MDownCoord{-1, -1};
  int MMoveTitleBtnIndex = -1;
  TField* MMoveTitleMergeCellField = nullptr;
  bool MMoveTitleExFilterBtn = false, MMoveFilterPanelFixBtn = false;
  int MMoveFilterPanelBtnIndex = -1;
  int oldWidth = 0, oldRowPos = 0, oldRecNo = 0;
  TDataSetNotifyEvent oldAfterScroll, oldBeforeScroll;
  TDataChangeEvent oldDataChange;
  bool ExUpdateLock = false;
  TStrings* FHintFieldValues = nullptr;
  int oldHintPause = 0;
  Cardinal FDropDownRowsCount = 15;
  TvComboBoxExFilter* FFilterCombo = nullptr;
  TColor FFilterComboFontColor = clWindowText;
  TvComboBoxExFilter* FFilterPanelCombo = nullptr;
  THintWindow* OwnHintWin = nullptr;
  String FSearchText;
  TSearchingType FSearchingPrevNext = stFindFirst;
  TTimer* FTimer = nullptr;
  TvDBGridCustomSorter* FSorter = nullptr;
  int FLastColWidthChangedIdx = -1;
  TColumnStoredProps FColumnStoredProps;
  TBookmark FPrevActiveBookmark, FActiveBookmark;
  int ActBmp = 0;
  TvCustomGlyphs* FCustomGlyphs = nullptr;
  TGlyphLookStyles FGlyphLookStyle = glsStandard;
  TGridLookStyles FGridLookStyle = grs_Default;
  TTitleLineText* FTitleLineText = nullptr;
  TFixedColText* FFixedColText = nullptr;
  TFooterRow* FFooterRow = nullptr;
  TCustomImageList* FTitleImageList = nullptr;
  TStrings* FTitleImages = nullptr;
  TStrings* FTitleButtons = nullptr;
  TField* FTitleButtonLastField = nullptr;
  std::vector<int> FTitleButtonIndexes;
  TCustomImageList* FDataImageList = nullptr;
  TStringList* FDataImages = nullptr;
  TMemIniFile* FDataImagesIni = nullptr;
  TStringList* FFieldsGroups = nullptr;
  TStringList* FFieldsGroupsDefault = nullptr;
  TMemIniFile* FFieldsGroupsIni = nullptr;
  int FTitleLines = 1, FRowFixHeight = 0, FRowLines = 1;
  TVerticalAlignment FRowVerticalAlign = taAlignTop;
  TStrings* FTitleHints = nullptr;
  TOptionsEx2* FOptionsEx2 = nullptr;
  TLookupCondition FLookupCondition = lcBrowse;
  String FSortFieldName;
  bool FSortDesc = false;
  String FSortDirections;
  int FTextAsMemoSize_old = 0;
  TPropSaveFile* FPropSaveFile = nullptr;
  TColumnWidth FColumnWidth = cwNone, FColumnWidthAfterDblClick = cwDataLabelWidth;
  TColor FColorOddRow = TColor(0xC0DCC0), FColorActiveRow = clInfoBk, FColorHotTrackRow = clNone,
         FColorRequiredField = clNone;
  QChar FPasswordChar = QChar('*');
  TStrings *FFieldsAsBoolean = nullptr, *FFieldsAsHTMLText = nullptr, *FFieldsAsRichText = nullptr,
           *FFieldsAsColor = nullptr, *FFieldsAsDate = nullptr, *FFieldsAsTime = nullptr,
           *FFieldsAsGraphics = nullptr, *FFieldsAsLink = nullptr, *FFieldsAsPassword = nullptr,
           *FFieldsAsDataBar = nullptr, *FFieldsAsStatusBar = nullptr, *FFieldsAutoPickList = nullptr,
           *FFieldsDrawDropDown = nullptr, *FFieldsFilterButton = nullptr, *FFieldsFilterMapping = nullptr,
           *FFieldsFixedColumnWidth = nullptr;
  TPopupMenu* FTitlePopup = nullptr;
  TStrings* FTitlePopupItems = nullptr;
  TPopupMenu *FTitleExPopupMenu = nullptr, *FTitleMergedCellPopupMenu = nullptr;
  TColor FFontColorFiltered = clNavy, FFontColorLink = clHighlight, FFontColorReadOnly = clGrayText;
  TCellParamsCondList* FCellParamsCondList = nullptr;
  std::vector<TSummaryResults> FSummaryResultsArr;
  int FLookupListItemHeight = 0, FLookupListItemIncreaseHeight = 2, FLookupListItemIncreaseWidth = 0;
  vdbgrid::TGeneralEventRec FGeneralEventRec;
  int FMouseOverRow = -1;
  bool FCalculateDistinctValues = false, FUseCalculatedSummaryForPopup = false;
  bool FooterGridUpdating = false;
  TvDBGrid* FFooterGrid = nullptr;
  String FFooterGridFieldPrefix;
  TNotifyEvent NotifyTopLeftChanged;
  TForm* FFilterDlg = nullptr;
  int FFilterDlgLastColIdx = -1;
  String FFilteredFieldNames;
  TColumnStoredProps FColumnFilters;
  int CBScan_Int = 0;
  std::vector<int> CBScan_IntArr;
  String CBScan_Str;
  TField* CBScan_Field = nullptr;
  double FScaleRatio = 1.0;
  TvRichEdit* FRichText = nullptr;
  bool SkipFilterCaseSensitivity = false;
  // Set by a title cell's group band for its borders: the cell lies inside its group.
  bool FTitleCellInGroup = false;
  int FColumnWidthSetIdx = -1;

  // ---- mouse input and title-click sorting (vDBGridMouse.cpp)
  void CellClick(TColumn* Column) override;
  void TitleClick(TColumn* Column) override;
  // Where the last mouse button went up (extended coordinates).
  TGridCoord MUpCoord{-1, -1};

private:
  // ---- footer grid binding, panel combo state, footer text drawing (vDBGridFooter.cpp)
  TvDBGrid* FFooterGridMaster = nullptr;  // on a footer grid: the grid it is bound to
  bool FFilterPanelComboPicked = false;
  void FooterGridNotification(TComponent* AComponent);
  void UnbindFooterGrid();
  void PaintFooterCells(const TRect& Row, TColor Background);
  TColor FooterBackground() const;

  // The string lists the grid owns and copies one to one.
  static TStrings* TvDBGrid::* const OwnedLists[20];
  void FieldsGroupsChanged(TObject* Sender);
  // Column filters, field groups and cell content: private part
  void SetGroupColumnsVisible(int GroupID, bool Visible);
  void DataImagesChanged(TObject* Sender);
  void UpdateComboHeights();
  // The width a cell's text asks for in the current record (0 for none).
  int CellTextWidth(TColumn* Column);
  void FitColumns(TColumnWidth Mode, int AdditionalSpace);
  void ShowTitlePopup(TColumn* Column, const TPoint& At);
  // ---- clipboard, keys and type-ahead search, hints, title bands
  // Writes one pasted cell into F (PastedText); false when the field refused the text.
  bool PasteCellText(TField* F, const String& Text);
  // The editor's text is one the cell's date or time field must not take (SetEditText).
  bool FEditTextRefused = false;
  // The search hint at the current cell (or at Pos when given), the reset timer restarted when asked.
  void ShowSearchHint(const String& Hint, const TPoint* Pos, bool RestartTimer);
  // Steps a record scan of DS from the current record for Text in F (Backwards: Prior).
  bool ScanForSearchText(TDataSet* DS, TField* F, const String& Text, TSearchingType How, bool SaveEvents);
  bool LocateSearchText(TDataSet* DS, TField* F, const String& Text, QChar Key);
  // Filters by the typed text: DS's filter on F (the grid's dataset through ApplyFilterText).
  bool ApplySearchFilter(TDataSet* DS, TField* F, bool ForGrid);
  bool FTypedPrintable = false;
};


// One line per column of Grid into List (cleared): the index (flag 2), the title
// (flag 1) or the field name. Skipped: hidden columns (4), columns of no data
// field (128), and unless 64 (every kind) columns of none of the kinds asked for:
// filterable (8), memo (16), graphic (32). Returns the list's count.
int ListGridColumns(TvDBGrid* Grid, TStrings* List, Byte Flags);

// Requeries Grid's dataset keeping its record (an ADO dataset; false for any
// other), then applies the grid's sorting again; with GoFirst the dataset goes to
// its first record.
bool RequeryGridDataSet(TvDBGrid* Grid, bool GoFirst);
inline bool RequeryGridDataSetFirst(TvDBGrid* Grid) { return RequeryGridDataSet(Grid, true); }

// The text typed into a date cell (AsDate) or a time cell completed: the
// characters . , ; + - * / : _ become the date (time) separator; a whole number
// of one or two digits is a day of Today's month (an hour); a date's text after
// its first blank is its time. A part that cannot be completed stays as typed.
String CompleteDateTimeText(const String& Value, bool AsDate, TDateTime Today);

// The kind a cell of field F takes by F's type; None for a field that holds no
// date or time.
TDateTimeCellKind DateTimeKindOfField(const TField* F);
// The one rule of what a text typed or pasted into a date, time or date-time
// cell (Kind) of the date-time field F means. Result takes the text F is to
// read, empty to clear F; false when the cell refuses Text, which is then to
// be refused naming Text as typed or pasted (DateTimeTextError). Blanks around
// Text change nothing. A date or date-time cell takes a text that holds a
// date, never a time alone (F would read it as day zero). A time cell takes
// what a text says of the time of day: a time alone, or a date with its time,
// never a date alone (F would keep its midnight). Ways: dcwComplete, the text
// is first completed as a typed one is (CompleteDateTimeText; a time cell's
// "9.05.07" is 9:05:07); dcwPasted, a text F does not read is then tried
// cleaned as a pasted one is (PastedCellText); dcwByText, the text goes to F
// through its Text, so that a field with an OnSetText handler of its own gets
// it trimmed and completed, and its handler decides.
bool DateTimeCellText(const TField* F, TDateTimeCellKind Kind, const String& Text, TDateTimeCellWays Ways,
                      String& Result);
// The text DateTimeCellText gives F for Text (empty: F is to be cleared);
// where the cell refuses Text, raises the field's error naming Text.
String DateTimeCellTextOrError(const TField* F, TDateTimeCellKind Kind, const String& Text, TDateTimeCellWays Ways);

// Text-drawing flags of a cell (DT_ flags of Graphics.h).
Cardinal GridDrawTextFlags(TAlignment Alignment, TVerticalAlignment VerticalAlignment, bool SingleLine);

// Clipboard text cut into lines of cells as the grid's paste reads it: lines at
// CR LF (else CR, else LF) and cells at TAB, both outside quoted cells; one
// trailing line break dropped.
std::vector<std::vector<String>> SplitClipboardText(String T);
// The text a pasted cell gives the number or date field F: the text itself
// where F reads it so, as the grid shows F's values ("15.06.1970 08:30:00",
// "1 234,58 €"); else the text cleaned as text from elsewhere is: a date's
// blanks and line breaks removed, a number cleaned as a typed number is
// (CleanTypedNumberText: "1 234,5" with plain blanks reads; a blank or a point
// or comma out of its place stays, "12 50", "1.5" under de_DE, which the field
// refuses). Any other field gets the text as it is.
String PastedCellText(const TField* F, const String& Text);
// The multi-select grid.
#include "vDBGridMS.h"
