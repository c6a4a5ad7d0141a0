/*
 * Holds the setters, computed getters and Assign methods of the grid's option groups. Each group
 * keeps a pointer to its grid (FOwner), which may be null. After a value changes, a group either
 * pushes it into the grid's own settings (title click, fixed-row click, scroll bars, column button
 * styles, fixed columns) or calls Repaint or Layout, and both do nothing without a grid.
 * TOptionsEx2 creates one instance of each group and hands Assign on to each of them. Each group's
 * Assign copies field by field through its setters, so the same grid updates run as for a single
 * change. A source of another type is ignored.
 */
#include "vDBGridOptions.h"

#include "vDBGrid.h"
#include "vdbtool.h"

// IsTitleTextSeparatorsStored compares against this string, so editing it also changes which title
// separator values count as stored.
const char* const DefaultTitleTextSeparators = " ._-/\\@#$&|";

TPersistent* TvDBGridOptionsBase::GetOwner() const { return FOwner; }
// Repaint only invalidates the grid for a redraw. Layout asks the grid to recompute its layout,
// which is needed when an option changes a size rather than only a colour.
void TvDBGridOptionsBase::Repaint() { if (FOwner) FOwner->Invalidate(); }
void TvDBGridOptionsBase::Layout() { if (FOwner) FOwner->RefreshLayout(); }

// ---- fixed cells ----
TOptionsFixedCell::TOptionsFixedCell(TvDBGrid* AOwner) : TvDBGridOptionsBase(AOwner), FFixedColFont(new TFont) {
  // Any later change to the owned font's properties comes through here, including edits made
  // through the FixedColFont() getter. The font is deleted in the destructor, so the handler
  // cannot fire after the group is gone.
  FFixedColFont->OnChange = [this](TObject* S) { FixedColFontChanged(S); };
}
TOptionsFixedCell::~TOptionsFixedCell() { delete FFixedColFont; }

// Reads the grid's option set, changes only dgTitleClick and writes it back, so other options are
// kept. Title clicks stay on while either button option is on. For example, TitleExBtn false and
// TitleBtn true leaves dgTitleClick set.
void TOptionsFixedCell::UpdateTitleClick() {
  if (!FOwner) return;
  TDBGridOptions O = FOwner->Options();
  if (!FTitleExBtn && !FTitleBtn) O -= dgTitleClick;
  else O += dgTitleClick;
  FOwner->SetOptions(O);
}
// The field is stored before UpdateTitleClick runs, so the grid option is derived from the new
// value.
void TOptionsFixedCell::SetTitleExBtn(bool Value) { FTitleExBtn = Value; UpdateTitleClick(); Repaint(); }
void TOptionsFixedCell::SetTitleBtn(bool Value) { FTitleBtn = Value; UpdateTitleClick(); Repaint(); }
void TOptionsFixedCell::SetFixedColBtn(bool Value) {
  FFixedColBtn = Value;
  if (FOwner) {
    // Indicator cells press like buttons: the grid's row-header click option.
    TGridOptions G = FOwner->TCustomGrid::Options();
    if (Value) G += goFixedRowClick;
    else G -= goFixedRowClick;
    FOwner->TCustomGrid::SetOptions(G);
  }
  Repaint();
}

// While the grid is active, the count comes from the grid itself, minus the indicator column. For
// example, 3 grid fixed columns with an indicator offset of 1 gives 2. Otherwise the stored value
// is returned.
int TOptionsFixedCell::FixedCols() const {
  if (!FOwner || !FOwner->IsActive()) return FFixedCols;
  return FOwner->TCustomGrid::FixedCols() - FOwner->IndicatorOffset();
}
void TOptionsFixedCell::SetFixedCols(int Value) {
  const int Ind = FOwner ? FOwner->IndicatorOffset() : 0;
  // N counts the indicator as well. A negative request is treated as 0.
  int N = Ind + (Value < 0 ? 0 : Value);
  // The value is pushed to the grid only when it is active and not loading, and only when there is
  // more than the indicator plus one column. Otherwise only the stored value changes.
  if (FOwner && FOwner->IsActive() && !FOwner->IsLoading() && FOwner->ColCount() > Ind + 1) {
    // At least one column stays scrollable. For example, ColCount 5, indicator 1 and Value 10 give
    // N = 11, clamped to 4, so 3 is stored.
    if (N > FOwner->ColCount() - 1) N = FOwner->ColCount() - 1;
    // Changing the fixed columns can move the current row, so the old row is restored if it still
    // exists.
    const int OldRow = FOwner->Row();
    FOwner->TCustomGrid::SetFixedCols(N);
    if (FOwner->Row() != OldRow && OldRow < FOwner->RowCount()) FOwner->SetRow(OldRow);
  }
  // The stored count is the clamped value when the grid was updated. Otherwise it is the requested
  // value, floored at 0.
  FFixedCols = N - Ind;
}
void TOptionsFixedCell::SetFixedColFont(TFont* Value) {
  FFixedColFont->Assign(Value);  // its change handler turns the parent font off
  // The flag is also cleared here directly, so the result does not depend on whether Assign fires
  // the font's change event.
  FFixedColParentFont = false;
  Layout();
}
void TOptionsFixedCell::FixedColFontChanged(TObject*) { FFixedColParentFont = false; Layout(); }
void TOptionsFixedCell::SetFixedColParentFont(bool Value) { FFixedColParentFont = Value; Layout(); }

// The setters run in order. SetFixedColFont forces the parent-font flag off, so
// SetFixedColParentFont must come after it to restore the source's flag. Each title button setter
// recomputes dgTitleClick, and the last one sees both copied values.
void TOptionsFixedCell::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsFixedCell*>(Source);
  if (!S) return;
  SetTitleExBtn(S->FTitleExBtn);
  SetTitleExBtnSelectAll(S->FTitleExBtnSelectAll);
  SetTitleExBtnHintRecCount(S->FTitleExBtnHintRecCount);
  SetTitleBtn(S->FTitleBtn);
  SetFixedColBtn(S->FFixedColBtn);
  SetTitlePopup(S->FTitlePopup);
  SetTitlePopupDistinctValues(S->FTitlePopupDistinctValues);
  SetTitleImageSpace(S->FTitleImageSpace);
  SetTitleTextMinWidth(S->FTitleTextMinWidth);
  SetTitleTextSeparators(S->FTitleTextSeparators);
  SetTitleForceWrapSeparators(S->FTitleForceWrapSeparators);
  SetTitleTextCaseSeparator(S->FTitleTextCaseSeparator);
  SetRotateTitleText(S->FRotateTitleText);
  // The source's stored count is used, not its live FixedCols(), so a source that is not attached
  // to an active grid still copies its value.
  SetFixedCols(S->FFixedCols);
  SetFixedColColor(S->FFixedColColor);
  SetFixedColFont(S->FFixedColFont);
  SetFixedColParentFont(S->FFixedColParentFont);
}

// ---- editors ----
void TOptionsEditors::SetDateTimePicker(bool Value) {
  FDateTimePicker = Value;
  if (!FOwner) return;
  TDBGridColumns* Cols = FOwner->Columns();
  for (int I = 0; I < Cols->Count(); ++I) {
    TColumn* C = Cols->Items(I);
    TField* F = C->Field();
    if (!F) continue;
    const TColumnButtonStyle Style = Value ? cbsEllipsis : cbsAuto;
    // The style is set only when it differs, which avoids redundant column updates.
    if ((FOwner->FieldsAsDate()->IndexOf(F->FieldName()) >= 0 || IsDateField(F)) && C->ButtonStyle() != Style)
      C->SetButtonStyle(Style);
  }
}

void TOptionsEditors::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsEditors*>(Source);
  if (!S) return;
  SetBoolGlyphs(S->FBoolGlyphs);
  SetBoolOneClickChange(S->FBoolOneClickChange);
  SetBoolAutoSave(S->FBoolAutoSave);
  SetBoolAllowsNull(S->FBoolAllowsNull);
  SetMemo(S->FMemo);
  SetGraphic(S->FGraphic);
  SetDateTimePicker(S->FDateTimePicker);
  SetOnlyPickListValues(S->FOnlyPickListValues);
  SetTextAsMemoSize(S->FTextAsMemoSize);
  SetNotProcDblClick(S->FNotProcDblClick);
  SetNotProcMemoDblClick(S->FNotProcMemoDblClick);
  SetNotProcGraphicDblClick(S->FNotProcGraphicDblClick);
  SetAllowPasteMultipleCells(S->FAllowPasteMultipleCells);
  SetAllowReadOnlyButton(S->FAllowReadOnlyButton);
  SetAllowLookupFilter(S->FAllowLookupFilter);
  SetAutoDropDown(S->FAutoDropDown);
  SetAutoPickListWidth(S->FAutoPickListWidth);
  SetBlockInsertByKey(S->FBlockInsertByKey);
  // DateTimePickerMinWidth is a plain public field with no setter, so it is copied directly.
  DateTimePickerMinWidth = S->DateTimePickerMinWidth;
}

// ---- appearance ----
void TOptionsAppearance::SetHideHScrollBar(bool Value) {
  FHideHScrollBar = Value;
  // Only ssNone or ssHorizontal is ever set here.
  if (FOwner) FOwner->SetScrollBars(Value ? ssNone : ssHorizontal);
  Repaint();
}

void TOptionsAppearance::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsAppearance*>(Source);
  if (!S) return;
  SetActiveRowGradient(S->FActiveRowGradient);
  SetSkipCellHighlight(S->FSkipCellHighlight);
  SetDrawRowFocus(S->FDrawRowFocus);
  SetDrawColoredRow(S->FDrawColoredRow);
  SetHighlightMultiselect(S->FHighlightMultiselect);
  SetHideHScrollBar(S->FHideHScrollBar);
  SetStandardTabKey(S->FStandardTabKey);
  SetReturnAsTabKey(S->FReturnAsTabKey);
  SetDragCell(S->FDragCell);
  SetDragToScrollData(S->FDragToScrollData);
  SetHintMaxLength(S->FHintMaxLength);
  SetColumnMinWidth(S->FColumnMinWidth);
  SetColumnMaxWidth(S->FColumnMaxWidth);
  SetColumnWidthMaxRecordsSearch(S->FColumnWidthMaxRecordsSearch);
  SetLookupResetDelay(S->FLookupResetDelay);
  SetDataRowLineColor(S->FDataRowLineColor);
  SetDataColLineColor(S->FDataColLineColor);
  SetTitleRowLineColor(S->FTitleRowLineColor);
  SetTitleColLineColor(S->FTitleColLineColor);
  SetDataRowLineStyle(S->FDataRowLineStyle);
  SetDataColLineStyle(S->FDataColLineStyle);
  SetTitleRowLineStyle(S->FTitleRowLineStyle);
  SetTitleColLineStyle(S->FTitleColLineStyle);
  SetTitleColInGroupLineColor(S->FTitleColInGroupLineColor);
  SetDataRowInFixedColsAsTitle(S->FDataRowInFixedColsAsTitle);
  SetColumnFontStyleColor(S->FColumnFontStyleColor);
  SetTitleFontStyleColor(S->FTitleFontStyleColor);
  // PreferColumnColor and ActiveRowOriginalColorShadowLuminance stay.
}

// ---- filters ----
TOptionsFilters::TOptionsFilters(TvDBGrid* AOwner)
    : TvDBGridOptionsBase(AOwner), FEditValues(new TStringList), FEditStatuses(new TStringList),
      FTextValueList(new TMemIniFile(String())) {}
// Frees the three objects created in the constructor.
TOptionsFilters::~TOptionsFilters() {
  delete FEditValues;
  delete FEditStatuses;
  delete FTextValueList;
}

void TOptionsFilters::SetTextComboStyle(TComboBoxStyle Value) {
  FTextComboStyle = Value;
  // The combo is restyled only when the grid already has one. Otherwise the value is just stored.
  if (FOwner && FOwner->FilterCombo()) FOwner->FilterCombo()->SetStyle(Value);
}

// The raw string is kept as given, and the index list is rebuilt from it. For example, " 2, x,-1,0
// " gives {2, 0}: "x" fails to parse and -1 is dropped. Order and duplicates are kept. An empty
// string gives one empty item, which fails to parse, so the list ends up empty.
void TOptionsFilters::SetFilterPanelButtonList(const String& Value) {
  FFilterPanelButtonList = Value;
  FFilterPanelButtonIndexes.clear();
  for (const String& Item : Value.split(',')) {
    bool Ok = false;
    const int N = Item.trimmed().toInt(&Ok);
    if (Ok && N >= 0) FFilterPanelButtonIndexes.push_back(N);
  }
  Repaint();
}

void TOptionsFilters::SetFilterPanelPaddingHeight(int Value) {
  FFilterPanelPaddingHeight = Value;
  // The value has no range check. Padding 2 gives 2 * 2 + 21 = 25, the default pixel height. This
  // overwrites any height set earlier through SetFilterPanelHeightPx.
  FFilterPanelHeightPx = Value * 2 + 21;
  Layout();
}

// A null char at any step counts as unset, so the code falls through to the next source.
QChar TOptionsFilters::GetTextFilterLikeChar() const {
  if (!FTextFilterLikeChar.isNull()) return FTextFilterLikeChar;
  if (FOwner && FOwner->Sorter()) {
    const QChar C = FOwner->Sorter()->GetFilterWildCardChar();
    if (!C.isNull()) return C;
  }
  // The dataset is passed only while the grid is linked to one. Otherwise the helper gets nullptr.
  return GetWildCardChar(FOwner && FOwner->IsDatasetLinked() ? FOwner->DataSource()->DataSet() : nullptr, false);
}

String TOptionsFilters::GetTextFilterLikeOperator() const {
  // An empty string at any step means unset, so the next source is tried.
  if (!FTextFilterLikeOperator.isEmpty()) return FTextFilterLikeOperator;
  String Op;
  if (FOwner && FOwner->Sorter()) Op = FOwner->Sorter()->GetFilterLikeOperator();
  if (Op.isEmpty())
    Op = GetLikeOperator(FOwner && FOwner->IsDatasetLinked() ? FOwner->DataSource()->DataSet() : nullptr, false);
  return Op;
}

int TOptionsFilters::TextBarTopHeight() const {
  // Both heights are 0 when the bar is off or there is no grid. When the bar is on, only the one
  // matching TextBarTopLayout is non-zero. For example, margin 1 and bar height 21 give
  // ScaleValue(23).
  return FTextBar && FTextBarTopLayout && FOwner ? FOwner->ScaleValue(2 * FTextMarginY + TextBarHeight) : 0;
}
int TOptionsFilters::TextBarBottomHeight() const {
  return FTextBar && !FTextBarTopLayout && FOwner ? FOwner->ScaleValue(2 * FTextMarginY + TextBarHeight) : 0;
}
// This dereferences FOwner, so it needs a grid. The rectangle starts below the client bottom,
// offset by the footer row height, and is FilterPanelHeight() tall.
void TOptionsFilters::FilterPanelRect(TRect& Rect) const {
  Rect = FOwner->ClientRect();
  Rect.Top = Rect.Bottom + FOwner->FooterRow()->ActualHeight();
  Rect.Bottom = Rect.Top + FilterPanelHeight();
}
TField* TOptionsFilters::EditedColumnField() const {
  // Returns null for -1 (no column being edited) or for an index beyond the current column count.
  if (FEditColumnIndex < 0 || !FOwner || FEditColumnIndex >= FOwner->Columns()->Count()) return nullptr;
  return FOwner->Columns()->Items(FEditColumnIndex)->Field();
}

void TOptionsFilters::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsFilters*>(Source);
  if (!S) return;
  SetFunnelBtn(S->FFunnelBtn);
  SetFunnelBtnActiveOnly(S->FFunnelBtnActiveOnly);
  SetMultiFieldFilter(S->FMultiFieldFilter);
  SetTextBar(S->FTextBar);
  SetTextBarTopLayout(S->FTextBarTopLayout);
  SetTextMarginX(S->FTextMarginX);
  SetTextMarginY(S->FTextMarginY);
  SetTextBkColor(S->FTextBkColor);
  SetTextFilterType(S->FTextFilterType);
  SetTextFilterLikeChar(S->FTextFilterLikeChar);
  SetTextFilterLikeOperator(S->FTextFilterLikeOperator);
  SetTextListAutoLoad(S->FTextListAutoLoad);
  SetTextListAddFilter(S->FTextListAddFilter);
  SetTextComboStyle(S->FTextComboStyle);
  SetUseDatePartAsRange(S->FUseDatePartAsRange);
  SetUseNumberPartAsRange(S->FUseNumberPartAsRange);
  SetNumberPartWildChar(S->FNumberPartWildChar);
  SetSetFilterDelay(S->FSetFilterDelay);
  SetFilterPanel(S->FFilterPanel);
  SetFilterPanelColor(S->FFilterPanelColor);
  SetFilterPanelButtonList(S->FFilterPanelButtonList);
  // FilterCaseSensitivity, the public members and the editing state stay.
}

// ---- groups ----
void TOptionsGroups::SetActive(bool Value) {
  // The switch-on case is detected before the field is overwritten. The grouped-column update runs
  // only on a change from off to on, and only after Layout.
  const bool SwitchedOn = Value && !FActive;
  FActive = Value;
  Layout();
  if (SwitchedOn && FOwner) FOwner->FixedGroupedCol(false, false);
}
int TOptionsGroups::GroupBandHeight() const {
  if (!FActive || !FOwner) return 0;
  // Uses the merged-cell height when ShowMergedCell is on, otherwise the group height. For
  // example, the defaults give ScaleValue(12).
  return FOwner->ScaleValue(FShowMergedCell ? FMergeCellHeightPixels : FGroupHeightPixels);
}
void TOptionsGroups::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsGroups*>(Source);
  if (!S) return;
  SetActive(S->FActive);
  SetCanExpand(S->FCanExpand);
  SetShowMergedCell(S->FShowMergedCell);
  SetAlwaysUseGroupColors(S->FAlwaysUseGroupColors);
  SetGroupHeightPixels(S->FGroupHeightPixels);
  SetMergeCellHeightPixels(S->FMergeCellHeightPixels);
  SetCollapseBtnSize(S->FCollapseBtnSize);
  SetGroupLineWidth(S->FGroupLineWidth);
}

void TOptionsCellCondition::Assign(TPersistent* Source) {
  // Only the Active flag is copied.
  if (auto* S = dynamic_cast<TOptionsCellCondition*>(Source)) SetActive(S->Active());
}

// ---- highlighted text ----
TOptionsHighlightText::TOptionsHighlightText(TvDBGrid* AOwner)
    : TvDBGridOptionsBase(AOwner), FHighlightInFields(new TStringList) {}
TOptionsHighlightText::~TOptionsHighlightText() { delete FHighlightInFields; }
void TOptionsHighlightText::SetHighlightInFields(TStrings* Value) {
  // The strings are copied into the owned list. The caller keeps ownership of Value.
  FHighlightInFields->Assign(Value);
  Repaint();
}
void TOptionsHighlightText::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsHighlightText*>(Source);
  if (!S) return;
  SetActive(S->FActive);
  SetHighlightText(S->FHighlightText);
  SetFontColor(S->FFontColor);
  SetBkColor(S->FBkColor);
  SetBold(S->FBold);
  SetHighlightInFields(S->FHighlightInFields);
}

// ---- all groups ----
TOptionsEx2::TOptionsEx2(TvDBGrid* AOwner)
    : TvDBGridOptionsBase(AOwner), FFixedCell(new TOptionsFixedCell(AOwner)), FEditors(new TOptionsEditors(AOwner)),
      FAppearance(new TOptionsAppearance(AOwner)), FFilters(new TOptionsFilters(AOwner)),
      FGroups(new TOptionsGroups(AOwner)), FCellCondition(new TOptionsCellCondition(AOwner)),
      FHighlightText(new TOptionsHighlightText(AOwner)) {}
// Deletes the seven group objects that the constructor created.
TOptionsEx2::~TOptionsEx2() {
  delete FFixedCell;
  delete FEditors;
  delete FAppearance;
  delete FFilters;
  delete FGroups;
  delete FCellCondition;
  delete FHighlightText;
}
// Each group copies its own fields. The group objects themselves are never replaced, so pointers
// handed out earlier stay valid.
void TOptionsEx2::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TOptionsEx2*>(Source);
  if (!S) return;
  FAppearance->Assign(S->FAppearance);
  FCellCondition->Assign(S->FCellCondition);
  FEditors->Assign(S->FEditors);
  FFilters->Assign(S->FFilters);
  FFixedCell->Assign(S->FFixedCell);
  FGroups->Assign(S->FGroups);
  FHighlightText->Assign(S->FHighlightText);
}
