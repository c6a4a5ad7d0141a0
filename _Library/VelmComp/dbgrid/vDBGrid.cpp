/*
 * Builds and tears down the extended data grid and its three owned sub-objects: the indicator
 * column's text, the title line and the footer row. Each sub-object keeps its own font, which
 * tracks the grid's font until it is changed. Most of their setting changes go back through the
 * grid's RefreshLayout, which does nothing while the grid loads or is being destroyed. The grid
 * creates, deletes and copies its twenty owned string lists through the OwnedLists member-pointer
 * table. Also here are Assign, Notification, scaling, state queries, the general event through
 * which handlers override default answers, look styles, hover repaints and two free helpers.
 */
#include "vDBGrid.h"

#include "Forms.h"
#include "vdbtool.h"

// ---- sub-objects ----
TvDBGridSubObject::TvDBGridSubObject(TvDBGrid* AOwner) : FOwner(AOwner), FFont(new TFont) {
  // The font starts as a copy of the grid's font (FParentFont is true by default), and it is taken
  // before OnChange is hooked up.
  TakeParentFont();
  // A change made by TakeParentFont is skipped through FTakingParentFont. Any other change of the
  // font turns ParentFont off and lays the grid out again.
  FFont->OnChange = [this](TObject*) {
    if (FTakingParentFont) return;
    FParentFont = false;
    FOwner->RefreshLayout();
  };
}
TvDBGridSubObject::~TvDBGridSubObject() {
  // Unhooked before the delete, so from here on the font reports no change to the grid.
  FFont->OnChange = nullptr;
  delete FFont;
}
TPersistent* TvDBGridSubObject::GetOwner() const { return FOwner; }
void TvDBGridSubObject::TakeParentFont() {
  // The flag marks the copy as the grid's own, so the OnChange handler leaves ParentFont set. On
  // an exception the flag is reset before rethrowing; otherwise every later change of the font
  // would be ignored.
  FTakingParentFont = true;
  try {
    FFont->Assign(FOwner->Font());
  } catch (...) {
    FTakingParentFont = false;
    throw;
  }
  FTakingParentFont = false;
}
void TvDBGridSubObject::SetParentFont(bool Value) {
  // Turning it on copies the grid's font at once. Turning it off keeps the current font as it is.
  if (Value) TakeParentFont();
  FParentFont = Value;
  ParentFontSet();
}
void TvDBGridSubObject::ParentFontSet() { FOwner->RefreshLayout(); }
void TvDBGridSubObject::Assign(TPersistent* Source) {
  // Only another sub-object is copied; any other source is ignored without error.
  auto* S = dynamic_cast<TvDBGridSubObject*>(Source);
  if (!S) return;
  // Assigning the font can fire OnChange, which clears FParentFont. The flag is copied after the
  // font so that the source's setting wins.
  FFont->Assign(S->FFont);
  FParentFont = S->FParentFont;
  // A copy that follows its grid's font follows its own grid's.
  if (FParentFont) TakeParentFont();
  FColor = S->FColor;
  FVisible = S->FVisible;
  FText = S->FText;
}

void TFixedColText::Assign(TPersistent* Source) {
  TvDBGridSubObject::Assign(Source);
  // Own settings, and the relayout, follow only when the source is also an indicator text.
  if (auto* S = dynamic_cast<TFixedColText*>(Source)) {
    FFixedColWidth = S->FFixedColWidth;
    FShowIndicator = S->FShowIndicator;
    FShowCheckbox = S->FShowCheckbox;
    FTitleText = S->FTitleText;
    FTextMask = S->FTextMask;
    FTextAlign = S->FTextAlign;
    FOwner->RefreshLayout();
  }
}
void TFixedColText::SetFixedColWidth(int Value) {
  // Widths below 8, negatives included, become 0: 5 is stored as 0 and 8 as 8. An unchanged value
  // skips the relayout.
  if (Value < 8) Value = 0;
  if (Value == FFixedColWidth) return;
  FFixedColWidth = Value;
  FOwner->RefreshLayout();
}
// These two setters relayout even when the value is unchanged.
void TFixedColText::SetShowIndicator(bool Value) { FShowIndicator = Value; FOwner->RefreshLayout(); }
void TFixedColText::SetShowCheckbox(bool Value) { FShowCheckbox = Value; FOwner->RefreshLayout(); }
void TFixedColText::SetTitleText(const String& Value) {
  if (Value == FTitleText) return;
  FTitleText = Value;
  FOwner->RefreshLayout();
}
void TFixedColText::SetTextMask(const String& Value) {
  if (Value == FTextMask) return;
  FTextMask = Value;
  FOwner->RefreshLayout();
}
String TFixedColText::RowText() const {
  // No mask gives no text. Without an active dataset the record number is 0, so the tag becomes
  // empty.
  if (FTextMask.isEmpty()) return String();
  TDataSet* DS = FOwner->DataSource() ? FOwner->DataSource()->DataSet() : nullptr;
  const int RecNo = DS && DS->Active() ? DS->RecNo() : 0;
  String R = FTextMask;
  // With the mask "No. <<#>>" at the third record this gives "No. 3". Only tags other than "<<#>>"
  // need the field expansion below.
  R.replace(QLatin1String("<<#>>"), RecNo >= 1 ? String::number(RecNo) : String());
  if (!R.contains(QLatin1String("<<"))) return R;
  return ExpandFieldTags(R, DS, QStringLiteral("<<"), QStringLiteral(">>"), String(), false);
}
void TFixedColText::SetTextAlign(TAlignment Value) { FTextAlign = Value; FOwner->RefreshLayout(); }

TFooterRow::TFooterRow(TvDBGrid* AOwner) : TvDBGridSubObject(AOwner) {
  FFieldFooterDefs->OnChange = [this](TObject*) { Refresh(); };
}
void TFooterRow::FooterRect(TRect& Rect) const {
  // Top is set to the client rectangle's bottom, so the strip starts where the cells end and
  // reaches ActualHeight below: a client bottom of 300 with a height of 22 gives 300..322.
  Rect = FOwner->ClientRect();
  Rect.Top = Rect.Bottom;
  Rect.Bottom = Rect.Top + ActualHeight();
}
void TFooterRow::FooterCellRect(int ACol, TRect& Rect) const {
  TRect Footer;
  FooterRect(Footer);
  // Row 1 supplies only the column's left and right; the footer rectangle supplies top and bottom.
  const TRect Cell = FOwner->CellRect(ACol, 1);
  Rect = TRect(Cell.Left, Footer.Top + 1, Cell.Right, Footer.Bottom - 1);
  // A column at 50..120 over a footer at 300..322 gives 50,301,120,321, widened to 49,300,121,322.
  // A column that is not on screen yields left and right of 0 and is not widened.
  if (Rect.Left != 0 || Rect.Right != 0) Rect = TRect(Rect.Left - 1, Rect.Top - 1, Rect.Right + 1, Rect.Bottom + 1);
}
void TFooterRow::Assign(TPersistent* Source) {
  TvDBGridSubObject::Assign(Source);
  if (auto* S = dynamic_cast<TFooterRow*>(Source)) {
    FFieldFooterDefs->Assign(S->FFieldFooterDefs.get());
    FFooterHeight = S->FFooterHeight;
    FBoldText = S->FBoldText;
    FShowCellLines = S->FShowCellLines;
    FCellLinesColor = S->FCellLinesColor;
    FFixedColText = S->FFixedColText;
    FSimpleText = S->FSimpleText;
    FSimpleTextAlign = S->FSimpleTextAlign;
    FRecalculateAfterOpen = S->FRecalculateAfterOpen;
    FRecalculateAfterFilter = S->FRecalculateAfterFilter;
    FRefreshAfterScroll = S->FRefreshAfterScroll;
  }
}
void TFooterRow::SetFooterVisible(bool Value) {
  // Showing or hiding changes the client rectangle, which excludes the footer, so the grid is laid
  // out again.
  SetVisible(Value);
  FOwner->RefreshLayout();
}
int TFooterRow::ActualHeight() const {
  // A hidden footer has no height, and a fixed height wins over the computed one.
  if (!Visible()) return 0;
  if (FFooterHeight) return FFooterHeight;
  // The first data row is hidden (negative height) while there are no records.
  const int Row = FOwner->RowCount() > 1 ? FOwner->RowHeights(1) : -1;
  // With a first data row of 18 pixels the footer is 20. With only the title row, or a hidden row
  // 1, the default row height is used instead.
  return (Row > 0 ? Row : FOwner->DefaultRowHeight()) + 2;
}
String TFooterRow::GetFooterText(TField* Field) const {
  if (!Field) return String();
  // Lines are looked up by field name, and the content mask is the part before the first ";":
  // "Sum: %SUM;R" yields "Sum: %SUM" before decoding.
  const String Def = FFieldFooterDefs->Values(Field->FieldName()).trimmed();
  String Text = TvDBGrid::DecodeStoredText(Def.section(QLatin1Char(';'), 0, 0));
  // Macros are expanded only at run time and only when a "%" is present. Text is changed in place
  // from the stored summaries, which are not recalculated here; at design time the raw mask is
  // returned.
  if (!FOwner->IsDesigning() && Text.contains(u'%')) {
    String Values;
    FOwner->ParseSummaryMacro(Text, Field, FOwner->SummaryResults(Field, false), true, Values);
  }
  return Text;
}
void TFooterRow::Refresh() { FOwner->PaintFooterRow(); }

void TTitleLineText::Assign(TPersistent* Source) {
  TvDBGridSubObject::Assign(Source);
  // As with the indicator text, own settings and the relayout follow only for a title-line source.
  if (auto* S = dynamic_cast<TTitleLineText*>(Source)) {
    FFixHeight = S->FFixHeight;
    FTextAlign = S->FTextAlign;
    FShowDesignTime = S->FShowDesignTime;
    FOwner->RefreshLayout();
  }
}
void TTitleLineText::SetText(const String& Value) {
  if (Value == FText) return;
  FText = Value;
  FOwner->RefreshLayout();
}
void TTitleLineText::SetColor(TColor Value) {
  FColor = Value;
  FOwner->RefreshLayout();
}
void TTitleLineText::SetFixHeight(int Value) {
  // Values below 4 become 0, which makes the layout compute the height from the lines: 3 becomes
  // 0, 4 stays 4.
  if (Value < 4) Value = 0;
  if (Value == FFixHeight) return;
  FFixHeight = Value;
  FOwner->RefreshLayout();
}
void TTitleLineText::SetTextAlign(TAlignment Value) { FTextAlign = Value; FOwner->RefreshLayout(); }
int TTitleLineText::LineCount() const {
  int N = 0;
  // Counting stops at the first empty part: "A|B||C" gives 2. An empty Text gives 0, since
  // splitting it yields one empty part.
  for (const QString& P : FText.split(QLatin1Char('|'))) {
    if (P.isEmpty()) break;
    ++N;
  }
  return N;
}
void TFooterRow::SetFooterHeight(int Value) {
  // Values below 8 become 0, which selects the computed height of ActualHeight.
  if (Value < 8) Value = 0;
  if (Value == FFooterHeight) return;
  FFooterHeight = Value;
  FOwner->RefreshLayout();
}
bool TFooterRow::IsFooterDefined(TField* Field) const {
  // A line holding only blanks counts as no definition, and a nil field has none.
  return Field && !FFieldFooterDefs->Values(Field->FieldName()).trimmed().isEmpty();
}

// Member pointers to the twenty string lists the grid owns. The constructor, destructor and Assign
// loop over this table, so a new owned list must be added here and to the count in its
// declaration.
TStrings* TvDBGrid::* const TvDBGrid::OwnedLists[] = {
    &TvDBGrid::FFieldsAsBoolean,   &TvDBGrid::FFieldsAsHTMLText,     &TvDBGrid::FFieldsAsRichText,
    &TvDBGrid::FFieldsAsColor,     &TvDBGrid::FFieldsAsDate,         &TvDBGrid::FFieldsAsTime,
    &TvDBGrid::FFieldsAsGraphics,  &TvDBGrid::FFieldsAsLink,         &TvDBGrid::FFieldsAsPassword,
    &TvDBGrid::FFieldsAsDataBar,   &TvDBGrid::FFieldsAsStatusBar,    &TvDBGrid::FFieldsAutoPickList,
    &TvDBGrid::FFieldsDrawDropDown, &TvDBGrid::FFieldsFilterButton,  &TvDBGrid::FFieldsFilterMapping,
    &TvDBGrid::FFieldsFixedColumnWidth, &TvDBGrid::FTitleImages,     &TvDBGrid::FTitleHints,
    &TvDBGrid::FTitlePopupItems,   &TvDBGrid::FTitleButtons};

// ---- lifecycle ----
TvDBGrid::TvDBGrid(TComponent* AOwner) : TDBGrid(AOwner) {
  // Configured defaults for the look styles and the drawing style, read once at creation.
  const TvDBGridCfg& Cfg = VelmCompConfig().vDBGridCfg;
  FScaleRatio = 1.0;
  TempBmp = new TBitmap;
  // Title hot-tracking is added to whatever options the base grid starts with.
  SetOptions(Options() + dgTitleHotTrack);
  FGlyphLookStyle = Cfg.DefaultGlyphLookStyle;
  FGridLookStyle = Cfg.DefaultGridLookStyle;
  SetDrawingStyle(Cfg.DefaultDrawingStyle);

  // The sub-objects are created only after the base grid exists, since each copies the grid's font
  // in its constructor.
  FOptionsEx2 = new TOptionsEx2(this);
  FFixedColText = new TFixedColText(this);
  FTitleLineText = new TTitleLineText(this);
  FFooterRow = new TFooterRow(this);
  FCellParamsCondList = new TCellParamsCondList;
  FCellParamsCondList->LinkGrid(this);
  FOptionsEx2->FixedCell()->SetFixedColBtn(true);

  FHintFieldValues = new TStringList;
  // Every owned list is a plain string list except the title-button list, which gets its handler
  // below.
  for (auto List : OwnedLists)
    if (List != &TvDBGrid::FTitleButtons) this->*List = new TStringList;
  auto* Buttons = new TStringList;
  // A change clears the cached field of GetTitleButtonList, so its button indexes are recomputed,
  // and then repaints.
  Buttons->OnChange = [this](TObject*) { FTitleButtonLastField = nullptr; Invalidate(); };
  FTitleButtons = Buttons;
  FDataImages = new TStringList;
  // In-memory ini mirrors of the data-image and field-group lists. Their OnChange handlers refill
  // them from the whole list on every change.
  FDataImagesIni = new TMemIniFile(String());
  FDataImages->OnChange = [this](TObject* S) { DataImagesChanged(S); };
  FFieldsGroups = new TStringList;
  FFieldsGroupsDefault = new TStringList;
  FFieldsGroupsIni = new TMemIniFile(String());
  FFieldsGroups->OnChange = [this](TObject* S) { FieldsGroupsChanged(S); };

  OwnHintWin = new THintWindow;

  // The run-time parts stay nil at design time; SetParent and UpdateComboHeights skip the nil
  // combos.
  if (!IsDesigning()) {
    SetDefaultDrawing(false);
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    // The timer, created disabled, ends a type-ahead search after the lookup reset delay.
    FTimer->SetInterval(FOptionsEx2->Appearance()->LookupResetDelay());
    FTimer->OnTimer = [this](TObject*) { ClearSearch(); };
    SetHintShowHook(this, [this](THintInfo& Info, bool&) { CMHintShow(Info); });
    // The application's hint pause is kept for OldHintPause; it is 0 without an Application.
    oldHintPause = Application ? Application->HintPause() : 0;
    FTitlePopup = new TPopupMenu(this);
    FFilterCombo = new TvComboBoxExFilter(this);
    FFilterCombo->SetStyle(FOptionsEx2->Filters()->TextComboStyle());
    FFilterCombo->SetVisible(false);
    FFilterPanelCombo = new TvComboBoxExFilter(this);
    FFilterPanelCombo->FilterPanel = true;
    FFilterPanelCombo->SetVisible(false);
    UpdateComboHeights();
  }
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvDBGrid::~TvDBGrid() {
  // Marking the grid as destroying first makes Invalidate and RefreshLayout return early, so the
  // deletions below trigger no painting or layout.
  SetComponentStateFlag(csDestroying, true);
  SetHintShowHook(this, nullptr);
  delete FOptionsEx2;
  // The pointers are cleared after deletion, so code that runs later during destruction finds them
  // gone.
  FOptionsEx2 = nullptr;
  delete FCellParamsCondList;
  FCellParamsCondList = nullptr;
  delete FHintFieldValues;
  for (auto List : OwnedLists) delete (this->*List);
  // These two handlers write into the ini objects deleted next, so they are unhooked before the
  // lists go.
  FDataImages->OnChange = nullptr;
  FFieldsGroups->OnChange = nullptr;
  delete FDataImages;
  delete FDataImagesIni;
  delete FFieldsGroups;
  delete FFieldsGroupsDefault;
  delete FFieldsGroupsIni;
  delete FFixedColText;
  delete FTitleLineText;
  delete FFooterRow;
  delete TempBmp;
  delete OwnHintWin;
}

void TvDBGrid::DataImagesChanged(TObject*) {
  FDataImagesIni->SetStrings(FDataImages);
  Invalidate();
}
void TvDBGrid::FieldsGroupsChanged(TObject*) {
  FFieldsGroupsIni->SetStrings(FFieldsGroups);
  Invalidate();
  // Columns are regrouped without switching groups on and without restoring the loaded defaults.
  FixedGroupedCol(false, false);
}

void TvDBGrid::UpdateComboHeights() {
  TOptionsFilters* F = FOptionsEx2->Filters();
  // Each combo is checked for nil since both exist only at run time.
  if (FFilterCombo) F->TextBarHeight = FFilterCombo->Height();
  // The panel holds the combo plus padding above and below: a combo of 21 with padding of 3 gives
  // 27.
  if (FFilterPanelCombo) F->SetFilterPanelHeightPx(FFilterPanelCombo->Height() + 2 * F->FilterPanelPaddingHeight());
}

void TvDBGrid::Loaded() {
  TDBGrid::Loaded();
  // The configuration can force multi-field filtering on, whatever the loaded setting was.
  if (VelmCompConfig().vDBGridCfg.FilterMultiFieldForcedOn) FOptionsEx2->Filters()->SetMultiFieldFilter(true);
  if (!IsDesigning()) {
    // At run time the loaded columns' names, widths and visibility are snapshotted for
    // RestoreColumnsWidth, and any column filters are forgotten.
    FColumnStoredProps.clear();
    for (int I = 0; I < Columns()->Count(); ++I) {
      TColumn* C = Columns()->Items(I);
      FColumnStoredProps.push_back({C->FieldName(), C->Width(), C->Visible(), String()});
    }
    FColumnFilters.clear();
  }
  LayoutChanged();
  // The loaded groups are kept as the defaults that FixedGroupedCol can restore.
  FFieldsGroupsDefault->Assign(FFieldsGroups);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TvDBGrid::Assign(TPersistent* Source) {
  // Copying works on three levels. A non-grid source goes to the base class; any platform data
  // grid gives the common look, columns and data source; only another extended grid gives the
  // rest.
  auto* G = dynamic_cast<TCustomDBGrid*>(Source);
  if (!G) {
    TDBGrid::Assign(Source);
    return;
  }
  SetColor(G->Color());
  Columns()->Assign(G->Columns());
  SetDataSource(G->DataSource());
  SetDrawingStyle(G->DrawingStyle());
  SetFixedColor(G->FixedColor());
  SetGradientStartColor(G->GradientStartColor());
  SetGradientEndColor(G->GradientEndColor());
  Font()->Assign(G->Font());
  SetOptions(G->Options());
  TitleFont()->Assign(G->TitleFont());
  auto* S = dynamic_cast<TvDBGrid*>(Source);
  if (!S) return;
  FColorActiveRow = S->FColorActiveRow;
  FColorHotTrackRow = S->FColorHotTrackRow;
  FColorOddRow = S->FColorOddRow;
  // SetColumnWidth applies the mode at once, unlike the plain fields copied around it.
  SetColumnWidth(S->FColumnWidth);
  FColumnWidthAfterDblClick = S->FColumnWidthAfterDblClick;
  SetCustomGlyphs(S->FCustomGlyphs);
  SetDataImageList(S->FDataImageList);
  FDataImages->Assign(S->FDataImages);
  // Each of the twenty owned lists is copied one to one through the table.
  for (auto List : OwnedLists) (this->*List)->Assign(S->*List);
  FFieldsGroups->Assign(S->FFieldsGroups);
  FFixedColText->Assign(S->FFixedColText);
  FFontColorFiltered = S->FFontColorFiltered;
  FFontColorLink = S->FFontColorLink;
  FFontColorReadOnly = S->FFontColorReadOnly;
  FFooterRow->Assign(S->FFooterRow);
  FGlyphLookStyle = S->FGlyphLookStyle;
  FGridLookStyle = S->FGridLookStyle;
  FLookupCondition = S->FLookupCondition;
  FLookupListItemHeight = S->FLookupListItemHeight;
  FLookupListItemIncreaseHeight = S->FLookupListItemIncreaseHeight;
  FLookupListItemIncreaseWidth = S->FLookupListItemIncreaseWidth;
  FOptionsEx2->Assign(S->FOptionsEx2);
  FPasswordChar = S->FPasswordChar;
  SetPropSaveFile(S->FPropSaveFile);
  FRowFixHeight = S->FRowFixHeight;
  FRowLines = S->FRowLines;
  FRowVerticalAlign = S->FRowVerticalAlign;
  SetSorter(S->FSorter);
  FTextAsMemoSize_old = S->FTextAsMemoSize_old;
  SetTitleExPopupMenu(S->FTitleExPopupMenu);
  SetTitleImageList(S->FTitleImageList);
  FTitleLines = S->FTitleLines;
  FTitleLineText->Assign(S->FTitleLineText);
  SetTitleMergedCellPopupMenu(S->FTitleMergedCellPopupMenu);
  FCellParamsCondList->Assign(S->FCellParamsCondList);
  // One relayout follows after everything is copied.
  RefreshLayout();
}

void TvDBGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TDBGrid::Notification(AComponent, Operation);
  // Only removals matter: each reference to the removed component is dropped so that it is not
  // used after being freed.
  if (Operation != opRemove) return;
  if (AComponent == FPropSaveFile) FPropSaveFile = nullptr;
  if (AComponent == FTitleExPopupMenu) FTitleExPopupMenu = nullptr;
  if (AComponent == FTitleMergedCellPopupMenu) FTitleMergedCellPopupMenu = nullptr;
  if (AComponent == FTitleImageList) FTitleImageList = nullptr;
  if (AComponent == FDataImageList) FDataImageList = nullptr;
  if (AComponent == FSorter) FSorter = nullptr;
  FooterGridNotification(AComponent);
  if (AComponent == FCustomGlyphs) {
    FCustomGlyphs = nullptr;
    Invalidate();
  }
}

void TvDBGrid::SetParent(TWinControl* AParent) {
  TDBGrid::SetParent(AParent);
  if (!AParent) return;
  // The combos are placed in the grid's parent, not in the grid, so they follow it to each new
  // parent. They start at zero width and a height of 21 until shown, and their font handling runs
  // again.
  for (TvComboBoxExFilter* C : {FFilterCombo, FFilterPanelCombo}) {
    if (!C) continue;
    C->SetParent(Parent());
    C->SetBounds(0, 0, 0, 21);
    C->CMFontChanged();
  }
  // Heights are read again after reparenting, since the combos' heights can change with their new
  // font.
  UpdateComboHeights();
}

void TvDBGrid::Invalidate() {
  // Nothing repaints while destroying. Each repaint first resets the cached answers of the
  // conditional cell rules.
  if (IsDestroying()) return;
  if (FCellParamsCondList) FCellParamsCondList->ResetCond();
  TDBGrid::Invalidate();
}

void TvDBGrid::ChangeScale(int M, int D) {
  // A handler can cancel the whole rescaling by clearing Continue.
  if (!FireGeneralEvent(vdbgrid::geChangeScaleBefore)) return;
  BeginUpdate();
  std::vector<int> Widths;
  // Widths are taken before the platform scales. Each column is then set from its own earlier
  // width, so it ends at that width times M / D whatever the platform did to it.
  for (int I = 0; I < Columns()->Count(); ++I) Widths.push_back(Columns()->Items(I)->Width());
  TDBGrid::ChangeScale(M, D);
  // A D of 0 skips all of the grid's own scaling, though the platform's has already run.
  if (D != 0) {
    // The ratio accumulates: a step from 96 to 144 gives 1.5, and a later step from 144 to 192
    // gives 2.0.
    FScaleRatio = M * FScaleRatio / D;
    TOptionsFilters* F = FOptionsEx2->Filters();
    F->TextBarHeight = MulDiv(F->TextBarHeight, M, D);
    // Every column is scaled, the hidden ones too: a column shown later has the
    // width it would have had.
    for (int I = Columns()->Count() - 1; I >= 0; --I) {
      TColumn* C = Columns()->Items(I);
      // MulDiv(100, 144, 96) gives 150.
      C->SetWidth(MulDiv(Widths[size_t(I)], M, D));
      // Only fonts set on the column itself are scaled; the others follow the grid's font.
      if (C->AssignedValues().Contains(cvFont)) C->Font()->SetHeight(MulDiv(C->Font()->Height(), M, D));
      if (C->Title()->Font() && C->AssignedValues().Contains(cvTitleFont))
        C->Title()->Font()->SetHeight(MulDiv(C->Title()->Font()->Height(), M, D));
    }
    if (!ParentFont()) TitleFont()->SetHeight(MulDiv(TitleFont()->Height(), M, D));
    // Sub-objects that follow the grid's font get it through ParentFontChanged; only their own
    // fonts are scaled here.
    for (TvDBGridSubObject* O : std::initializer_list<TvDBGridSubObject*>{FTitleLineText, FFixedColText, FFooterRow})
      if (!O->ParentFont()) O->Font()->SetHeight(MulDiv(O->Font()->Height(), M, D));
  }
  // Layout runs after the update lock is released, and then the after-event fires.
  EndUpdate();
  LayoutChanged();
  FireGeneralEvent(vdbgrid::geChangeScaleAfter);
}

// Rounded to nearest: a ratio of 1.25 and a value of 7 give 8.75, so 9.
int TvDBGrid::ScaleValue(int Value) const { return int(std::lround(Value * FScaleRatio)); }

void TvDBGrid::RefreshLayout() {
  // Skipped while loading, since Loaded lays out once at its end, and while destroying.
  if (IsLoading() || IsDestroying()) return;
  LayoutChanged();
  Invalidate();
}

// ---- state ----
bool TvDBGrid::IsDatasetLinked() const { return DataLink() && DataSource() && DataSource()->DataSet(); }
bool TvDBGrid::IsActive() const { return IsDatasetLinked() && DataLink()->Active(); }
bool TvDBGrid::IsFiltered() const {
  if (!IsActive()) return false;
  TDataSet* DS = DataSource()->DataSet();
  // A dataset that is Filtered with a blank filter text counts as unfiltered.
  return DS->Filtered() && !DS->Filter().trimmed().isEmpty();
}
bool TvDBGrid::IsEmpty() const { return !IsActive() || DataSource()->DataSet()->IsEmpty(); }
bool TvDBGrid::IsNotEmpty() const { return IsActive() && !DataSource()->DataSet()->IsEmpty(); }

void TvDBGrid::SetFilteredFieldNames(const String& Value) {
  if (Value != FFilteredFieldNames) {
    FFilteredFieldNames = Value;
    Invalidate();
  }
  // Forgotten on every call, even when the names are unchanged.
  FFilterDlgLastColIdx = -1;
}

// ---- general event ----
bool TvDBGrid::FireGeneralEvent(vdbgrid::TGeneralEventType EventType, TColumn* Column, TObject* ParamObject,
                                const Variant& ParamValue, TField* Field) {
  bool Continue = true;
  // The record is kept in FGeneralEventRec so callers can read what the handler left in it.
  // FieldValue is filled only from a field of an active dataset.
  FGeneralEventRec = vdbgrid::TGeneralEventRec{Column, Field, ParamObject, ParamValue, Variant()};
  if (Field && Field->DataSet() && Field->DataSet()->Active()) FGeneralEventRec.FieldValue = Field->Value();
  // Without a handler the answer is true, to continue.
  if (OnGeneralEvent) OnGeneralEvent(this, EventType, FGeneralEventRec, Continue);
  return Continue;
}
bool TvDBGrid::FireGeneralEventBool(vdbgrid::TGeneralEventType EventType, TField* Field, bool& Value) {
  // The default answer goes out as ParamValue. Unless the handler empties it, Value takes what the
  // handler left, so a handler that changes nothing keeps the default.
  const bool Continue = FireGeneralEvent(EventType, nullptr, nullptr, Value, Field);
  if (!FGeneralEventRec.ParamValue.IsEmpty()) Value = FGeneralEventRec.ParamValue.AsBoolean();
  return Continue;
}

// ---- look ----
void TvDBGrid::SetGridLookStyle(TGridLookStyles Value) {
  // While loading, the value is not even stored.
  if (Value == FGridLookStyle || IsLoading()) return;
  FGridLookStyle = Value;
  // An out-of-range style is stored but applies nothing.
  if (int(Value) < 0 || int(Value) >= GridLookStyleCount) return;
  const TGridLookStyleDef& L = GridLookStyleDef(Value);
  // A clNone entry in the style definition selects the fallback colour.
  auto Or = [](TColor C, TColor Def) { return C == clNone ? Def : C; };
  BeginUpdate();
  SetGradientStartColor(Or(L.GradientStartColor, TColor(0xFFFFFF)));
  SetGradientEndColor(Or(L.GradientEndColor, TColor(0xD6D6D6)));
  TitleFont()->SetColor(Or(L.TitleFontColor, clWindowText));
  Font()->SetColor(Or(L.TextFontColor, clWindowText));
  SetColor(Or(L.TextBkColor, clWindow));
  FColorActiveRow = Or(L.TextBkColorActiveRow, clInfoBk);
  FColorOddRow = Or(L.TextBkColorOddRow, TColor(0xC0DCC0));
  // Odd-row colouring is on only when the style defines an odd-row colour.
  FOptionsEx2->Appearance()->SetDrawColoredRow(L.TextBkColorOddRow != clNone);
  // The title line follows the style through the gradient's start colour and the title font's
  // colour.
  FTitleLineText->SetColor(GradientStartColor());
  FTitleLineText->Font()->SetColor(TitleFont()->Color());
  EndUpdate();
  Invalidate();
}


// ---- hover repaints ----
void TvDBGrid::HotTrackRow(int R) {
  // Works only at run time with a hot-track colour, and only when the row changes.
  if (IsDesigning() || FColorHotTrackRow == clNone || R == FMouseOverRow) return;
  // The previous row is repainted to drop its highlight. The new one is repainted only when it is
  // a data row, so -1 or a title row just clears the highlight.
  if (FMouseOverRow >= 0) RepaintRow(FMouseOverRow);
  FMouseOverRow = R;
  if (R >= TitleOffset()) RepaintRow(R);
}
void TvDBGrid::RepaintRow(int R) {
  // Without a window handle there is nothing to invalidate.
  if (!HandleAllocated()) return;
  for (int C = 0; C < ColCount(); ++C) InvalidateCell(C, R);
}
void TvDBGrid::RepaintHotTrackCell() {
  // One coordinate of 0 or more is enough; ResetHotTrackCell sets both to -1.
  if (HotTrackCell().Coord.X >= 0 || HotTrackCell().Coord.Y >= 0) InvalidateCell(HotTrackCell().Coord.X, HotTrackCell().Coord.Y);
}
void TvDBGrid::ResetHotTrackCell() { HotTrackCell().Coord = TGridCoord{-1, -1}; }
TRect TvDBGrid::ClientToScreenRect(const TRect& R) const {
  TRect Out = R;
  int DX = Left(), DY = Top();
  // The grid's Left and Top move R into the parent's coordinates, and a single border adds its
  // edge: a grid at 10,20 with an edge of 2 moves 0,0,5,5 to 12,22,17,27.
  if (BorderStyle() == bsSingle) DX += EdgeWidth(), DY += EdgeWidth();
  Out.Left += DX, Out.Right += DX, Out.Top += DY, Out.Bottom += DY;
  return Out;
}

// ---- unit routines ----
int ListGridColumns(TvDBGrid* Grid, TStrings* List, Byte Flags) {
  List->BeginUpdate();
  List->Clear();
  for (int I = 0; I < Grid->Columns()->Count(); ++I) {
    TColumn* C = Grid->Columns()->Items(I);
    TField* F = C->Field();
    // Hidden and non-data columns are skipped first. Then, unless flag 64 is set, a column needs
    // one of the kinds asked for; without 64, 8, 16 or 32 the list ends empty.
    if ((Flags & 4) && !C->Visible()) continue;
    if ((Flags & 128) && !IsDataField(F)) continue;
    if (!(Flags & 64)) {
      const bool Wanted = ((Flags & 8) && F && IsFilterableField(F)) || ((Flags & 16) && F && IsMemoField(F)) ||
                          ((Flags & 32) && F && IsGraphicField(F));
      if (!Wanted) continue;
    }
    // Flags 14 (2, 4 and 8) list the indexes of the visible filterable columns, and the index
    // counts hidden columns too. Flag 2 wins over flag 1.
    if (Flags & 2) List->Add(String::number(I));
    else if (Flags & 1) List->Add(Grid->GetTitleText(C));
    else List->Add(C->FieldName());
  }
  List->EndUpdate();
  return List->Count();
}

Cardinal GridDrawTextFlags(TAlignment Alignment, TVerticalAlignment VerticalAlignment, bool SingleLine) {
  // taCenter with taVerticalCenter on a single line gives DT_CENTER, DT_EXPANDTABS, DT_NOPREFIX,
  // DT_VCENTER and DT_SINGLELINE.
  Cardinal F = Alignment == taRightJustify ? DT_RIGHT : Alignment == taCenter ? DT_CENTER : DT_LEFT;
  F |= DT_EXPANDTABS | DT_NOPREFIX;
  F |= VerticalAlignment == taAlignBottom ? DT_BOTTOM : VerticalAlignment == taVerticalCenter ? DT_VCENTER : DT_TOP;
  // Multi-line text wraps at words. DrawText honours DT_VCENTER and DT_BOTTOM only together with
  // DT_SINGLELINE.
  F |= SingleLine ? DT_SINGLELINE : DT_WORDBREAK;
  return F;
}
