// The seven option groups of the library's data grid (TvDBGrid::OptionsEx2).
// Each group stores its values, keeps them in range and asks the grid to repaint
// or to lay itself out again when a value changes.
#pragma once

#include "Classes.h"
#include "DBGrids.h"
#include "Graphics.h"
#include "IniFiles.h"
#include "StdCtrls.h"

#include <vector>

class TvDBGrid;

enum TOptionsBlobType { obtNone, obtGlyph, obtContent };
enum TOptionTextFilterType { oftAnyPos, oftStartPos, oftExactValue, oftAnyPosForNoLikeChar };
enum TOptionFilterCaseSensitivityType { fcsDoNotChange, fcsCaseInsensitive, fcsCaseSensitive };

// One property: getter, setter running Action after storing, and its field.
// The macro leaves the class in its private section.
#define VDBG_OPTION(Type, Name, Default, Action) \
 public:                                         \
  Type Name() const { return F##Name; }          \
  void Set##Name(Type Value) {                   \
    F##Name = Value;                             \
    Action;                                      \
  }                                              \
                                                 \
 private:                                        \
  Type F##Name = Default;

// Empty action: the setter only stores the value, and the grid is not notified. The new value
// takes effect the next time the grid reads it.
#define VDBG_STORE (void)0
// Redraw only, for options that change how cells look but not their sizes.
#define VDBG_REPAINT Repaint()
// Layout recomputation, for options that change heights or visible bands.
#define VDBG_LAYOUT Layout()

// What every group shares: its grid and the two ways of telling it a change.
class TvDBGridOptionsBase : public TPersistent {
public:
  // AOwner may be null. Repaint and Layout then do nothing, and setters that touch the grid only
  // store their value.
  explicit TvDBGridOptionsBase(TvDBGrid* AOwner) : FOwner(AOwner) {}
  TvDBGrid* Grid() const { return FOwner; }

protected:
  TPersistent* GetOwner() const override;
  void Repaint();
  void Layout();
  // Value clamped into Lo..Hi.
  static int Clamp(int Value, int Lo, int Hi) { return Value < Lo ? Lo : Value > Hi ? Hi : Value; }
  // Not owned: the groups never delete the grid.
  TvDBGrid* FOwner;
};

// The break points of long titles by default: blank . _ - / \ @ # $ & |
extern const char* const DefaultTitleTextSeparators;

// Title buttons and popups, title text wrapping, and the fixed data columns with their own colour
// and font. TitleExBtn and TitleBtn together drive the grid's dgTitleClick option, and FixedColBtn
// drives goFixedRowClick.
class TOptionsFixedCell : public TvDBGridOptionsBase {
public:
  explicit TOptionsFixedCell(TvDBGrid* AOwner);
  ~TOptionsFixedCell() override;
  void Assign(TPersistent* Source) override;

  bool TitleExBtn() const { return FTitleExBtn; }
  void SetTitleExBtn(bool Value);
  // These setters only store. TitleExBtn has its own setter because it also updates the grid's
  // title click option.
  VDBG_OPTION(bool, TitleExBtnSelectAll, true, VDBG_STORE)
  VDBG_OPTION(bool, TitleExBtnHintRecCount, false, VDBG_STORE)
public:
  bool TitleBtn() const { return FTitleBtn; }
  void SetTitleBtn(bool Value);
  bool FixedColBtn() const { return FFixedColBtn; }
  void SetFixedColBtn(bool Value);
  // In the clamped actions, the macro first stores the raw value and the comma expression then
  // overwrites it with the clamped one. For example, 150 for TitleImageSpace becomes 100.
  VDBG_OPTION(bool, TitlePopup, true, VDBG_STORE)
  VDBG_OPTION(bool, TitlePopupDistinctValues, false, VDBG_STORE)
  VDBG_OPTION(int, TitleImageSpace, 3, (FTitleImageSpace = Clamp(Value, 0, 100), Repaint()))
  VDBG_OPTION(int, TitleTextMinWidth, 16, (FTitleTextMinWidth = Clamp(Value, 0, 200), Repaint()))
  VDBG_OPTION(String, TitleTextSeparators, String(DefaultTitleTextSeparators), VDBG_REPAINT)
  VDBG_OPTION(String, TitleForceWrapSeparators, String(), VDBG_REPAINT)
  VDBG_OPTION(bool, TitleTextCaseSeparator, true, VDBG_REPAINT)
  VDBG_OPTION(bool, RotateTitleText, false, VDBG_REPAINT)
public:
  // Data columns kept fixed at the left, not counting the indicator.
  int FixedCols() const;
  // Clamps to the grid's column count while the grid is active. See FixedCols for how the
  // indicator is excluded.
  void SetFixedCols(int Value);
  // The raw stored field, without the grid-derived value. Assign copies this.
  int StoredFixedCols() const { return FFixedCols; }
  VDBG_OPTION(TColor, FixedColColor, clNone, VDBG_REPAINT)
public:
  // The group owns this font. Changing it directly turns FixedColParentFont off and relayouts the
  // grid.
  TFont* FixedColFont() const { return FFixedColFont; }
  // Copies the given font's properties. The caller keeps its own font.
  void SetFixedColFont(TFont* Value);
  bool FixedColParentFont() const { return FFixedColParentFont; }
  // Turning this on again only sets the flag. The font object keeps its properties.
  void SetFixedColParentFont(bool Value);
  // The stored form writes TitleTextSeparators only when it differs from the default,
  // and FixedColFont only while FixedColParentFont is off.
  bool IsTitleTextSeparatorsStored() const { return FTitleTextSeparators != String(DefaultTitleTextSeparators); }
  bool IsFixedColFontStored() const { return !FFixedColParentFont; }

private:
  void FixedColFontChanged(TObject* Sender);
  void UpdateTitleClick();
  bool FTitleExBtn = true;
  bool FTitleBtn = true;
  bool FFixedColBtn = true;
  // Data columns only, always >= 0. The indicator column is never counted here.
  int FFixedCols = 0;
  // Created in the constructor and deleted in the destructor.
  TFont* FFixedColFont;
  bool FFixedColParentFont = true;
};

// Cell editors and in-cell glyphs: boolean, memo and graphic display, the date picker button, pick
// lists and double-click handling.
class TOptionsEditors : public TvDBGridOptionsBase {
public:
  explicit TOptionsEditors(TvDBGrid* AOwner) : TvDBGridOptionsBase(AOwner) {}
  void Assign(TPersistent* Source) override;

  // Memo and Graphic choose between no display, a glyph and the content itself. See the ShowXXX
  // helpers below.
  VDBG_OPTION(bool, BoolGlyphs, true, VDBG_REPAINT)
  VDBG_OPTION(bool, BoolOneClickChange, false, VDBG_STORE)
  VDBG_OPTION(bool, BoolAutoSave, false, VDBG_STORE)
  VDBG_OPTION(bool, BoolAllowsNull, false, VDBG_STORE)
  VDBG_OPTION(TOptionsBlobType, Memo, obtGlyph, VDBG_REPAINT)
  VDBG_OPTION(TOptionsBlobType, Graphic, obtGlyph, VDBG_REPAINT)
public:
  bool DateTimePicker() const { return FDateTimePicker; }
  // Date columns get the calendar button (cbsEllipsis) when on, cbsAuto when off.
  void SetDateTimePicker(bool Value);
  // These only store values that the grid reads when it needs them. TextAsMemoSize is not
  // range-checked.
  VDBG_OPTION(bool, OnlyPickListValues, false, VDBG_STORE)
  VDBG_OPTION(int, TextAsMemoSize, 0, VDBG_STORE)
  VDBG_OPTION(bool, NotProcDblClick, false, VDBG_STORE)
  VDBG_OPTION(bool, NotProcMemoDblClick, false, VDBG_STORE)
  VDBG_OPTION(bool, NotProcGraphicDblClick, false, VDBG_STORE)
  VDBG_OPTION(bool, AllowPasteMultipleCells, false, VDBG_STORE)
  VDBG_OPTION(bool, AllowReadOnlyButton, false, VDBG_STORE)
  VDBG_OPTION(bool, AllowLookupFilter, false, VDBG_STORE)
  VDBG_OPTION(bool, AutoDropDown, false, VDBG_STORE)
  VDBG_OPTION(bool, AutoPickListWidth, true, VDBG_STORE)
  VDBG_OPTION(bool, BlockInsertByKey, false, VDBG_STORE)
public:
  // A plain field with no setter, so changing it does not notify the grid.
  int DateTimePickerMinWidth = 84;
  // With obtNone, both the glyph and the content helpers return false.
  bool ShowMemoGlyph() const { return FMemo == obtGlyph; }
  bool ShowMemoContent() const { return FMemo == obtContent; }
  bool ShowGraphicGlyph() const { return FGraphic == obtGlyph; }
  bool ShowGraphicContent() const { return FGraphic == obtContent; }

private:
  bool FDateTimePicker = true;
};

// Drawing and navigation options: row highlighting, grid line colours and styles, hint length,
// column width limits and key handling.
class TOptionsAppearance : public TvDBGridOptionsBase {
public:
  explicit TOptionsAppearance(TvDBGrid* AOwner) : TvDBGridOptionsBase(AOwner) {}
  void Assign(TPersistent* Source) override;

  VDBG_OPTION(bool, ActiveRowGradient, false, VDBG_REPAINT)
  VDBG_OPTION(bool, SkipCellHighlight, false, VDBG_STORE)
  VDBG_OPTION(bool, DrawRowFocus, false, VDBG_REPAINT)
  VDBG_OPTION(bool, DrawColoredRow, false, VDBG_REPAINT)
  VDBG_OPTION(bool, HighlightMultiselect, true, VDBG_REPAINT)
public:
  bool HideHScrollBar() const { return FHideHScrollBar; }
  // The grid's ScrollBars: ssNone when on, ssHorizontal when off.
  void SetHideHScrollBar(bool Value);
  // The widths and counts are stored as given, with no range check and no check that
  // ColumnMinWidth <= ColumnMaxWidth.
  VDBG_OPTION(bool, StandardTabKey, false, VDBG_STORE)
  VDBG_OPTION(bool, ReturnAsTabKey, false, VDBG_STORE)
  VDBG_OPTION(bool, DragCell, false, VDBG_STORE)
  VDBG_OPTION(bool, DragToScrollData, false, VDBG_STORE)
  VDBG_OPTION(int, HintMaxLength, 2000, VDBG_STORE)
  VDBG_OPTION(int, ColumnMinWidth, 40, VDBG_STORE)
  VDBG_OPTION(int, ColumnMaxWidth, 200, VDBG_STORE)
  VDBG_OPTION(int, ColumnWidthMaxRecordsSearch, 2000, VDBG_STORE)
  VDBG_OPTION(Cardinal, LookupResetDelay, 2500, VDBG_STORE)
  VDBG_OPTION(TColor, DataRowLineColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(TColor, DataColLineColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(TColor, TitleRowLineColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(TColor, TitleColLineColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(TPenStyle, DataRowLineStyle, psSolid, VDBG_REPAINT)
  VDBG_OPTION(TPenStyle, DataColLineStyle, psSolid, VDBG_REPAINT)
  VDBG_OPTION(TPenStyle, TitleRowLineStyle, psSolid, VDBG_REPAINT)
  VDBG_OPTION(TPenStyle, TitleColLineStyle, psSolid, VDBG_REPAINT)
  VDBG_OPTION(TColor, TitleColInGroupLineColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(bool, DataRowInFixedColsAsTitle, false, VDBG_REPAINT)
  VDBG_OPTION(bool, ColumnFontStyleColor, false, VDBG_REPAINT)
  VDBG_OPTION(bool, TitleFontStyleColor, false, VDBG_REPAINT)
  VDBG_OPTION(bool, PreferColumnColor, true, VDBG_REPAINT)
public:
  int ActiveRowOriginalColorShadowLuminance = 10;

private:
  // False by default, so a new grid keeps its horizontal scroll bar.
  bool FHideHScrollBar = false;
};

// The text filter bar, the funnel button, the filter panel below the grid, and the state of a
// filter being edited. The grid reaches the editing fields as a friend.
class TOptionsFilters : public TvDBGridOptionsBase {
public:
  explicit TOptionsFilters(TvDBGrid* AOwner);
  ~TOptionsFilters() override;
  void Assign(TPersistent* Source) override;

  // TextBar and TextBarTopLayout relayout because they decide which of TextBarTopHeight and
  // TextBarBottomHeight is non-zero. The margins are clamped to 0..20.
  VDBG_OPTION(bool, FunnelBtn, false, VDBG_REPAINT)
  VDBG_OPTION(bool, FunnelBtnActiveOnly, false, VDBG_STORE)
  VDBG_OPTION(bool, MultiFieldFilter, false, VDBG_STORE)
  VDBG_OPTION(bool, TextBar, false, VDBG_LAYOUT)
  VDBG_OPTION(bool, TextBarTopLayout, false, VDBG_LAYOUT)
  VDBG_OPTION(int, TextMarginX, 2, (FTextMarginX = Clamp(Value, 0, 20), Layout()))
  VDBG_OPTION(int, TextMarginY, 1, (FTextMarginY = Clamp(Value, 0, 20), Layout()))
  VDBG_OPTION(TColor, TextBkColor, clWindow, VDBG_REPAINT)
  VDBG_OPTION(TOptionTextFilterType, TextFilterType, oftAnyPos, VDBG_STORE)
  VDBG_OPTION(QChar, TextFilterLikeChar, QChar(0), VDBG_STORE)
  VDBG_OPTION(String, TextFilterLikeOperator, String(), VDBG_STORE)
  VDBG_OPTION(bool, TextListAutoLoad, false, VDBG_STORE)
  VDBG_OPTION(bool, TextListAddFilter, true, VDBG_STORE)
public:
  TComboBoxStyle TextComboStyle() const { return FTextComboStyle; }
  // Also restyles the filter bar's combo when it exists.
  void SetTextComboStyle(TComboBoxStyle Value);
  // FilterCaseSensitivity is not copied by Assign.
  VDBG_OPTION(bool, UseDatePartAsRange, true, VDBG_STORE)
  VDBG_OPTION(bool, UseNumberPartAsRange, true, VDBG_STORE)
  VDBG_OPTION(QChar, NumberPartWildChar, QChar('*'), VDBG_STORE)
  VDBG_OPTION(Cardinal, SetFilterDelay, 1000, VDBG_STORE)
  VDBG_OPTION(bool, FilterPanel, false, VDBG_LAYOUT)
  VDBG_OPTION(TColor, FilterPanelColor, TColor(0xD6D6D6), VDBG_REPAINT)
  VDBG_OPTION(TOptionFilterCaseSensitivityType, FilterCaseSensitivity, fcsDoNotChange, VDBG_STORE)
public:
  const String& FilterPanelButtonList() const { return FFilterPanelButtonList; }
  // The button indexes: the ","-separated items read as integers, only those >= 0.
  void SetFilterPanelButtonList(const String& Value);
  // Rebuilt only by SetFilterPanelButtonList, so it always matches the last list string set
  // through it.
  const std::vector<int>& FilterPanelButtonIndexes() const { return FFilterPanelButtonIndexes; }

  // The unscaled bar height. The margins are added on top of it and the sum is scaled by the grid.
  int TextBarHeight = 21;
  int FilterPanelPaddingHeight() const { return FFilterPanelPaddingHeight; }
  // The panel becomes Value * 2 + 21 pixels high.
  void SetFilterPanelPaddingHeight(int Value);
  int FilterPanelComboMaxWidth = 0;
  // Owned by the group and created empty in the constructor.
  TStrings* EditValues() const { return FEditValues; }
  // An in-memory ini object created with an empty file name and owned by the group.
  TMemIniFile* TextValueList() const { return FTextValueList; }

  // The wildcard and comparison keyword of the text filter: the option, else the
  // sorter's, else the dataset's.
  QChar GetTextFilterLikeChar() const;
  String GetTextFilterLikeOperator() const;
  // Returns 0 while FilterPanel is off, whatever pixel height is stored.
  int FilterPanelHeight() const { return FFilterPanel ? FFilterPanelHeightPx : 0; }
  // Sets the height directly, bypassing the padding formula. The next SetFilterPanelPaddingHeight
  // overwrites it.
  void SetFilterPanelHeightPx(int Value) { FFilterPanelHeightPx = Value; }
  int TextBarTopHeight() const;
  int TextBarBottomHeight() const;
  void FilterPanelRect(TRect& Rect) const;
  TField* EditedColumnField() const;

private:
  // The grid reads and writes the editing state (column index, values, statuses, changed flag)
  // directly.
  friend class TvDBGrid;
  TComboBoxStyle FTextComboStyle = csDropDown;
  String FFilterPanelButtonList;
  int FFilterPanelPaddingHeight = 2;
  // -1 means no column is being edited. EditedColumnField then returns null.
  int FEditColumnIndex = -1;
  TStrings* FEditValues;
  TStrings* FEditStatuses;
  bool FEditChanged = false;
  // Matches the default padding: 2 * 2 + 21 = 25.
  int FFilterPanelHeightPx = 25;
  std::vector<int> FFilterPanelButtonIndexes;
  TMemIniFile* FTextValueList;
};

// The grouping band: whether it is shown, its heights, its collapse button and its line width.
// Turning Active on also makes the grid fix its grouped column.
class TOptionsGroups : public TvDBGridOptionsBase {
public:
  explicit TOptionsGroups(TvDBGrid* AOwner) : TvDBGridOptionsBase(AOwner) {}
  void Assign(TPersistent* Source) override;

  bool Active() const { return FActive; }
  void SetActive(bool Value);
  // The heights are clamped to 0..100 and relayout. The button size is clamped to 0..20 and the
  // line width to 1..10, and those two only repaint.
  VDBG_OPTION(bool, CanExpand, true, VDBG_LAYOUT)
  VDBG_OPTION(bool, ShowMergedCell, false, VDBG_LAYOUT)
  VDBG_OPTION(bool, AlwaysUseGroupColors, false, VDBG_LAYOUT)
  VDBG_OPTION(int, GroupHeightPixels, 12, (FGroupHeightPixels = Clamp(Value, 0, 100), Layout()))
  VDBG_OPTION(int, MergeCellHeightPixels, 20, (FMergeCellHeightPixels = Clamp(Value, 0, 100), Layout()))
  VDBG_OPTION(int, CollapseBtnSize, 10, (FCollapseBtnSize = Clamp(Value, 0, 20), Repaint()))
  VDBG_OPTION(Byte, GroupLineWidth, 1, (FGroupLineWidth = Byte(Clamp(Value, 1, 10)), Repaint()))
public:
  // Height of the group band, scaled; 0 while not Active.
  int GroupBandHeight() const;

private:
  // Has no macro because switching it on needs the extra grid call in SetActive.
  bool FActive = false;
};

// A single switch that only repaints, and the only field Assign copies.
class TOptionsCellCondition : public TvDBGridOptionsBase {
public:
  explicit TOptionsCellCondition(TvDBGrid* AOwner) : TvDBGridOptionsBase(AOwner) {}
  void Assign(TPersistent* Source) override;
  VDBG_OPTION(bool, Active, false, VDBG_REPAINT)
};

// Highlighting of a search text in cells, with its colours, bold flag and the fields it applies
// to.
class TOptionsHighlightText : public TvDBGridOptionsBase {
public:
  explicit TOptionsHighlightText(TvDBGrid* AOwner);
  ~TOptionsHighlightText() override;
  void Assign(TPersistent* Source) override;

  // Changing the text or the colours only repaints.
  VDBG_OPTION(bool, Active, false, VDBG_REPAINT)
  VDBG_OPTION(String, HighlightText, String(), VDBG_REPAINT)
  VDBG_OPTION(TColor, FontColor, clNone, VDBG_REPAINT)
  VDBG_OPTION(TColor, BkColor, clYellow, VDBG_REPAINT)
  VDBG_OPTION(bool, Bold, false, VDBG_REPAINT)
public:
  TStrings* HighlightInFields() const { return FHighlightInFields; }
  void SetHighlightInFields(TStrings* Value);

private:
  // Owned by the group. SetHighlightInFields copies into it rather than replacing it.
  TStrings* FHighlightInFields;
};

// Owns all seven groups for the life of the object and shares the grid pointer with each of them.
class TOptionsEx2 : public TvDBGridOptionsBase {
public:
  explicit TOptionsEx2(TvDBGrid* AOwner);
  ~TOptionsEx2() override;
  void Assign(TPersistent* Source) override;

  TOptionsFixedCell* FixedCell() const { return FFixedCell; }
  // Each SetXXX copies the given group's contents through Assign. The owned object is kept, so
  // pointers returned by the getters stay valid.
  void SetFixedCell(TOptionsFixedCell* Value) { FFixedCell->Assign(Value); }
  TOptionsEditors* Editors() const { return FEditors; }
  void SetEditors(TOptionsEditors* Value) { FEditors->Assign(Value); }
  TOptionsAppearance* Appearance() const { return FAppearance; }
  void SetAppearance(TOptionsAppearance* Value) { FAppearance->Assign(Value); }
  TOptionsFilters* Filters() const { return FFilters; }
  void SetFilters(TOptionsFilters* Value) { FFilters->Assign(Value); }
  TOptionsGroups* Groups() const { return FGroups; }
  void SetGroups(TOptionsGroups* Value) { FGroups->Assign(Value); }
  TOptionsCellCondition* CellCondition() const { return FCellCondition; }
  void SetCellCondition(TOptionsCellCondition* Value) { FCellCondition->Assign(Value); }
  TOptionsHighlightText* HighlightText() const { return FHighlightText; }
  void SetHighlightText(TOptionsHighlightText* Value) { FHighlightText->Assign(Value); }

private:
  TOptionsFixedCell* FFixedCell;
  TOptionsEditors* FEditors;
  TOptionsAppearance* FAppearance;
  TOptionsFilters* FFilters;
  TOptionsGroups* FGroups;
  TOptionsCellCondition* FCellCondition;
  TOptionsHighlightText* FHighlightText;
};
