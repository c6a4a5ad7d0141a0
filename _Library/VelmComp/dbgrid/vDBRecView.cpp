// The record view: rows, drawing, accessors, in-place editing and links.
#include "vDBRecView.h"

#include "Beep.h"
#include "Clipbrd.h"
#include "Forms.h"
#include "Hints.h"
#include "Keyboard.h"
#include "SysUtils.h"
#include "vDBGrid.h"
#include "vImprovedComps_RichEdit.h"
#include "vpictool.h"
#include "vtool.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cmath>

namespace {

// The name part of a "name=value" line (the whole line without "=").
String NamePart(const String& Line) {
  // Returns the whole line when there is no '=', so "Price=Cost" gives "Price" and a bare "Price"
  // gives "Price".
  const int P = Line.indexOf(u'=');
  return P < 0 ? Line : Line.left(P);
}

// The value of the line named Name (letter case ignored); false when there is none.
bool FindListValue(const TStrings* List, const String& Name, String& Value) {
  // Scans the list line by line and the first line whose name matches wins. A line that has the
  // name but no '=' still counts as found, with an empty value. For example, the list line
  // "total=Sum" found as "Total" gives "Sum".
  for (int I = 0; I < List->Count(); ++I) {
    const String Line = List->Strings(I);
    if (NamePart(Line).compare(Name, Qt::CaseInsensitive) == 0) {
      const int P = Line.indexOf(u'=');
      Value = P < 0 ? String() : Line.mid(P + 1);
      return true;
    }
  }
  return false;
}

// Only GetDataAlignment uses this, to right-align these field types when goNumberRight is set.
bool IsNumberType(TFieldType T) {
  switch (T) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
      return true;
    default:
      return false;
  }
}

// Drawn in a picture cell when LoadBitmapFromField throws instead of giving a bitmap.
const String CorruptedText = QStringLiteral("(corrupted)");

}  // namespace

// ---- TvDBRecordLink ---------------------------------------------------------------

TvDBRecordLink::TvDBRecordLink(TvDBRecView* ARecView) : FRecView(ARecView) {}

// Opening or closing the dataset changes which fields exist, so the rows are rebuilt before the
// repaint.
void TvDBRecordLink::ActiveChanged() {
  TDataLink::ActiveChanged();
  FRecView->SetRows();
  FRecView->RefreshData();
}

void TvDBRecordLink::DataSetChanged() {
  TDataLink::DataSetChanged();
  // RefreshData also drops any pending edited text, so a dataset change discards text that was not
  // yet written.
  FRecView->RefreshData();
}

void TvDBRecordLink::EditingChanged() {
  TDataLink::EditingChanged();
  // When the dataset leaves edit or insert state, RefreshData hides the in-place editor.
  FRecView->RefreshData();
}

void TvDBRecordLink::UpdateData() {
  TDataLink::UpdateData();
  // When the link is asked to write its data back to the record, the text held by the view is
  // written into its field through CommitPendingFieldEdit.
  FRecView->CommitPendingFieldEdit();
}

// ---- TvDBRecViewInplaceEdit -------------------------------------------------------------

void TvDBRecViewInplaceEdit::DblClick() {
  // On a pick-list editor a double-click opens the list. Other styles keep the base behaviour.
  if (EditStyle() == esPickList) DropDown();
  else TInplaceEditList::DblClick();
}

// ---- TvDBRecView: lifecycle ---------------------------------------------------------------

TvDBRecView::TvDBRecView(TComponent* AOwner) : TCustomDrawGrid(AOwner) {
  // The lists must exist before the OnChange hooks below are set on them.
  FDataLink = new TvDBRecordLink(this);
  FFldList = new TStringList();
  FFields = new TStringList();
  FSpecFields = new TStringList();
  FBooleanFields = new TStringList();
  FEllipsisFields = new TStringList();
  FFieldsAsLink = new TStringList();
  FPickLists = new TStringList();
  GridPickList = new TStringList();
  // Only the six lists users configure are hooked. FFldList and GridPickList are filled by the
  // view itself, so changing them does not trigger ListsChanged.
  for (TStringList* L : {FFields, FSpecFields, FBooleanFields, FEllipsisFields, FFieldsAsLink, FPickLists})
    L->OnChange = [this](TObject* Sender) { ListsChanged(Sender); };
  // The special font starts as a copy of the control font, and any change to it repaints the rows.
  FSpecFont = new TFont();
  FSpecFont->Assign(Font());
  FSpecFont->OnChange = [this](TObject*) { RefreshData(); };
  // An in-memory ini with no file behind it. Loaded and GetEditStyle fill it from FPickLists,
  // whose sections are per-field pick lists.
  FPickListsIni = new TMemIniFile(String());
  // goEditing is not in this default set. Until it is added, ToggleBooleanField and the Delete,
  // Ctrl+X and paste keys change no data.
  SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
  SetDefaultDrawing(false);
  SetScrollBars(ssVertical);
  FGridDlgVisibleTabs = TGridDlgVisibleTabs{vtFieldsSetup, vtSpecFields, vtFieldsAsLink, vtPickLists, vtEllipsisFields};
  // Column 0 is the fixed caption column and column 1 holds the values. There are no fixed rows,
  // so each row is one field.
  SetColCount(2);
  SetFixedCols(1);
  SetFixedRows(0);
  SetDefaultRowHeight(16);
  SetDefaultColWidth(90);
  // The date picker exists only outside the designer, and ShowDatePicker returns early when it is
  // absent.
  if (!IsDesigning()) {
    FDateTimePicker = new TDateTimePicker(this);
    FDateTimePicker->SetVisible(false);
    FDateTimePicker->OnChange = [this](TObject* Sender) { DateTimePickerChange(Sender); };
    FDateTimePicker->OnCloseUp = [this](TObject* Sender) { DateTimePickerCloseUp(Sender); };
  }
  SetHintShowHook(this, [this](THintInfo& Info, bool& CanShow) { HintShow(Info, CanShow); });
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
}

TvDBRecView::~TvDBRecView() {
  // The destroying flag is set before the hooks are cut and the lists are freed below.
  SetComponentStateFlag(csDestroying, true);
  SetHintShowHook(this, nullptr);
  for (TStringList* L : {FFields, FSpecFields, FBooleanFields, FEllipsisFields, FFieldsAsLink, FPickLists})
    L->OnChange = nullptr;
  FSpecFont->OnChange = nullptr;
  if (FDateTimePicker) {
    // The picker outlives this body (its owner frees it): it must not call back.
    FDateTimePicker->OnChange = nullptr;
    FDateTimePicker->OnCloseUp = nullptr;
  }
  // Clearing the pending field first means no later commit can write to a field through a stale
  // pointer.
  LastEditedField = nullptr;
  delete FDataLink;
  FDataLink = nullptr;
  delete FFldList;
  delete FFields;
  delete FSpecFields;
  delete FBooleanFields;
  delete FEllipsisFields;
  delete FFieldsAsLink;
  delete FPickLists;
  delete GridPickList;
  delete FSpecFont;
  delete FPickListsIni;
}

void TvDBRecView::Loaded() {
  TCustomDrawGrid::Loaded();
  // Property streaming is over, so the pick-list text read into FPickLists can now be loaded into
  // the ini.
  FPickListsIni->SetStrings(FPickLists);
  SetCols();
  // SetRows and RefreshData return early while loading, so rows are first built here.
  SetRows();
  RefreshData();
  // With automatic row heights, the user may not resize rows, the same rule that SetOptionsEx
  // applies.
  if (FOptionsEx.Contains(goAutoHeight)) SetOptions(Options() - goRowSizing);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

void TvDBRecView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomDrawGrid::Notification(AComponent, Operation);
  // Only removals matter: a freed grid or glyph set must not be used again.
  if (Operation != opRemove) return;
  if (AComponent == FDBGrid) FDBGrid = nullptr;
  if (AComponent == FCustomGlyphs) {
    FCustomGlyphs = nullptr;
    // The check-box glyphs may have come from the removed set, so the cells are redrawn with the
    // global glyphs.
    Invalidate();
  }
}

void TvDBRecView::SetParent(TWinControl* AParent) {
  TCustomDrawGrid::SetParent(AParent);
  // The picker lives inside the view with no size until ShowDatePicker places it on a cell.
  if (FDateTimePicker && AParent) {
    FDateTimePicker->SetParent(this);
    FDateTimePicker->SetBounds(0, 0, 0, 0);
  }
  SetCols();
  // A parent is part of IsReady, so rows can only be built once one is set.
  SetRows();
}

void TvDBRecView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomDrawGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The value column follows the control's width.
  SetCols();
}

void TvDBRecView::ChangeScale(int M, int D) {
  TCustomDrawGrid::ChangeScale(M, D);
  // Equal factors change nothing and a zero divisor is skipped. Otherwise the ratio accumulates:
  // scaling 96 to 144 turns 1.0 into 1.5, which also widens the date picker's minimum and the
  // check glyphs.
  if (M == D || D == 0) return;
  FScaleRatio = FScaleRatio * M / D;
  ScaleFontHeight(FSpecFont, M, D);
}

void TvDBRecView::Paint() {
  TCustomDrawGrid::Paint();
  // After the grid paints, the cell under a visible editor gets a plain background in the control
  // colour, drawn by the view's own routine.
  if (InplaceEditor() && InplaceEditor()->Visible())
    DrawCellBackground(CellRect(Col(), Row()), Color(), TGridDrawState(), Col(), Row());
}

// Rows and repaints are skipped without a parent, while loading, or while the control is being
// destroyed.
bool TvDBRecView::IsReady() const { return Parent() && !IsLoading() && !IsDestroying(); }

void TvDBRecView::ListsChanged(TObject* Sender) {
  // Only FFields decides which rows exist. Boolean and special-font lists change only how rows are
  // drawn. Ellipsis, link and pick-list entries are read when used, so changing them triggers
  // nothing here.
  if (Sender == FFields) SetRows();
  if (Sender == FFields || Sender == FBooleanFields || Sender == FSpecFields) RefreshData();
}

// ---- properties --------------------------------------------------------------------------------

void TvDBRecView::SetDataSource(TDataSource* Value) {
  FDataLink->SetDataSource(Value);
  // Columns and rows are rebuilt for the new dataset's fields.
  SetCols();
  SetRows();
  RefreshData();
}

void TvDBRecView::SetDBGrid(TCustomDBGrid* Value) {
  // Stops watching the previous grid so its freeing is no longer reported here.
  if (FDBGrid && FDBGrid != Value) FDBGrid->RemoveFreeNotification(this);
  FDBGrid = Value;
  if (!Value) return;
  // The grid's data source becomes the view's own.
  if (Value->DataSource()) SetDataSource(Value->DataSource());
  // Link and boolean settings are copied from a TvDBGrid only outside loading, so values streamed
  // into this view are not overwritten.
  if (!IsLoading())
    if (auto* G = dynamic_cast<TvDBGrid*>(Value)) {
      FFieldsAsLink->Assign(G->FieldsAsLink());
      FBooleanFields->Assign(G->FieldsAsBoolean());
    }
  Value->FreeNotification(this);
  // SetRows takes its field list from the grid whenever one is set.
  SetRows();
}

void TvDBRecView::SetCustomGlyphs(TvCustomGlyphs* Value) {
  // Free notification keeps FCustomGlyphs from outliving the component it points to.
  if (FCustomGlyphs && FCustomGlyphs != Value) FCustomGlyphs->RemoveFreeNotification(this);
  FCustomGlyphs = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TvDBRecView::SetOnlyVisibleField(bool Value) {
  FOnlyVisibleField = Value;
  SetRows();
  RefreshData();
}

void TvDBRecView::SetOnlySimpleField(bool Value) {
  FOnlySimpleField = Value;
  SetRows();
  RefreshData();
}

void TvDBRecView::SetTitleAlignment(TAlignment Value) {
  FTitleAlignment = Value;
  RefreshData();
}

void TvDBRecView::SetOptionsEx(TGridOptionsEx Value) {
  FOptionsEx = Value;
  if (Value.Contains(goAutoHeight)) SetOptions(Options() - goRowSizing);
  else SetOptions(Options() + goRowSizing);
  RefreshData();
}

void TvDBRecView::SetSpecFont(TFont* Value) {
  FSpecFont->Assign(Value);
  RefreshData();
}

// ---- rows ------------------------------------------------------------------------------------------

void TvDBRecView::SetCols() {
  // A single column has no value column to size.
  if (ColCount() < 2) return;
  // The value column fills what the caption column, grid lines and scroll bar leave. For example,
  // width 300, caption 90, line width 1 and scroll bar 17 give 300-90-3-17-3 = 187.
  const int W = Width() - ColWidths(0) - 3 * GridLineWidth() - VScrollBarWidth() - 3;
  // A negative width would hide the column: the narrowest shown one is 0.
  SetColWidths(1, std::max(0, W));
}

void TvDBRecView::ColWidthsChanged() {
  TCustomDrawGrid::ColWidthsChanged();
  // SetCols changes a column width, which calls this method again. The flag ends that recursion
  // and is reset even when SetCols throws.
  static thread_local bool InSetCols = false;
  if (InSetCols) return;
  InSetCols = true;
  try {
    SetCols();
  } catch (...) {
    InSetCols = false;
    throw;
  }
  InSetCols = false;
}

void TvDBRecView::SetRows() {
  if (!IsReady()) return;
  FFldList->Clear();
  TObject* Source = nullptr;
  // The linked grid is preferred as the source of the field list over the dataset.
  if (FDBGrid) Source = FDBGrid;
  else if (DataSource()) Source = DataSource()->DataSet();
  if (Source) {
    const bool All = !FOnlySimpleField;
    GetFieldList(Source, FFldList, MakeFieldListFlags(false, FOnlyVisibleField, true, All, All, All, false));
  }
  // A non-empty FFields chooses and orders the rows. Each entry is matched by its name part, and
  // names missing from the field list are dropped. For example, "Total=Sum" then "Id" gives the
  // rows Total, then Id.
  if (FFields->Count() > 0) {
    TStringList Chosen;
    for (int I = 0; I < FFields->Count(); ++I) {
      const int At = FFldList->IndexOf(NamePart(FFields->Strings(I)));
      if (At >= 0) Chosen.Add(FFldList->Strings(At));
    }
    FFldList->Assign(&Chosen);
  }
  // An empty field list still leaves one row. GetField maps it to no field, so DrawCell leaves it
  // blank.
  SetRowCount(std::max(1, FFldList->Count()));
  // Each row's height comes from its own font. With a text height TH of 13, a plain row is max(17,
  // 16) = 17, a memo row 56 (four lines) and a picture row 82 (six lines).
  TFont F;
  for (int R = 0; R < RowCount(); ++R) {
    RowFont(R, &F);
    Canvas()->Font()->Assign(&F);
    const int TH = Canvas()->TextHeight(QStringLiteral("Wg"));
    int H = std::max(TH + 4, DefaultRowHeight());
    if (TField* Fld = GetField(R)) {
      if (IsMemoField(Fld)) H = 4 * TH + 4;
      else if (IsGraphicField(Fld)) H = 6 * TH + 4;
    }
    SetRowHeights(R, H);
  }
  Invalidate();
}

void TvDBRecView::RefreshData() {
  // Nothing is refreshed until IsReady holds.
  if (!IsReady()) return;
  TDataSet* DS = FDataLink->DataSet();
  // The editor stays open only while the dataset is editing or inserting.
  if (!DS || (DS->State() != dsEdit && DS->State() != dsInsert)) HideEditor();
  // Unwritten editor text is discarded here, which is why callers that keep a change commit it
  // before calling this.
  DropPendingEdit();
  // The incremental pick-list prefix starts again after a refresh.
  FLookupText.clear();
  Invalidate();
}

void TvDBRecView::DropPendingEdit() {
  LastEditedField = nullptr;
  LastEditedValue.clear();
}

bool TvDBRecView::IsDatasetLinked() const { return DataSource() && DataSource()->DataSet(); }

bool TvDBRecView::IsActive() const { return IsDatasetLinked() && DataSource()->DataSet()->Active(); }

// ---- accessors -------------------------------------------------------------------------------------

TField* TvDBRecView::GetField(int ARow) const {
  // Rows past the field list, or a view with no dataset, give null. The lookup is by name, so a
  // name the dataset no longer has also gives null.
  if (ARow < 0 || ARow >= FFldList->Count() || !IsDatasetLinked()) return nullptr;
  return DataSource()->DataSet()->FindField(FFldList->Strings(ARow));
}

TField* TvDBRecView::FocusedField() const { return GetField(Row()); }

String TvDBRecView::FocusedText() {
  // Text typed but not yet written wins over the field's stored value.
  if (LastEditedField) return LastEditedValue;
  return FocusedField() ? GetEditText(Col(), Row()) : String();
}

void TvDBRecView::GetCaption(int ARow, String& Text) const {
  Text.clear();
  TField* F = GetField(ARow);
  if (!F) return;
  String Caption;
  // The caption is the value after '=' in the matching FFields entry. An empty or missing caption
  // falls back to the field's DisplayLabel.
  if (FindListValue(FFields, F->FieldName(), Caption) && !Caption.isEmpty()) Text = Caption;
  else Text = F->DisplayLabel();
}

void TvDBRecView::GetValue(int ARow, String& Text) const {
  Text.clear();
  TField* F = GetField(ARow);
  if (!F || !IsActive()) return;
  // Non-memo fields show their formatted display text.
  if (!IsMemoField(F)) {
    Text = F->DisplayText();
    return;
  }
  Text = F->AsString();
  // The RTF conversion is done only when goRTFToPlainText is set and the memo is not empty.
  if (!FOptionsEx.Contains(goRTFToPlainText) || Text.isEmpty()) return;
  // Read as RTF by a rich edit that never gets a window, then taken back as lines.
  TvRichEdit Rich(nullptr);
  Rich.SetWordWrap(false);
  // A wide, non-wrapping edit keeps each paragraph on one line of the Lines list.
  Rich.SetWidth(8000);
  Rich.SetPlainText(false);
  Rich.SetRTFText(Text);
  Text = Rich.Lines()->Text();
  while (Text.endsWith(u'\n') || Text.endsWith(u'\r')) Text.chop(1);
}

void TvDBRecView::RowFont(int ARow, TFont* Font) const {
  // Every row starts from the control's font, so rows not listed in FSpecFields use it unchanged.
  Font->Assign(const_cast<TvDBRecView*>(this)->TControl::Font());
  if (ARow < 0 || ARow >= FFldList->Count()) return;
  String Tokens;
  if (!FindListValue(FSpecFields, FFldList->Strings(ARow), Tokens)) return;
  // A listed row starts from FSpecFont. Its value is read as tokens separated by ';', applied in
  // order.
  Font->Assign(FSpecFont);
  for (const String& T : Tokens.split(u';')) {
    const String Token = T.trimmed().toUpper();
    // "SF" resets to the control's font. For example, "SF;X" applies token X to the control's font
    // rather than to FSpecFont.
    if (Token == QLatin1String("SF")) Font->Assign(const_cast<TvDBRecView*>(this)->TControl::Font());
    else if (!Token.isEmpty()) ApplyFontToken(Font, Token);
  }
}

void TvDBRecView::GetFontStyle(int ARow, TFont* Font, bool KeepFontNameSize) const {
  // Nothing is changed for a null font or a row without a field.
  if (!Font || !GetField(ARow)) return;
  const String Name = Font->Name();
  const int Size = Font->Size();
  RowFont(ARow, Font);
  // With KeepFontNameSize, the caller's name and size are put back over the row font's, so only
  // the row's other settings remain.
  if (KeepFontNameSize) {
    Font->SetName(Name);
    Font->SetSize(Size);
  }
}

int TvDBRecView::GetDataAlignment(int ARow) const {
  TField* F = GetField(ARow);
  if (!F) return 0;
  // 2 means right-aligned and 0 left. goDataRight right-aligns every value, while goNumberRight
  // right-aligns only numeric types.
  if (FOptionsEx.Contains(goDataRight)) return 2;
  if (FOptionsEx.Contains(goNumberRight) && IsNumberType(F->DataType())) return 2;
  return 0;
}

TDataSet* TvDBRecView::DBToolDataSet() const { return DataSource() ? DataSource()->DataSet() : nullptr; }

void TvDBRecView::DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const {
  // Entries are appended to the caller's vector, which is not cleared first. A row whose field is
  // missing uses its name as its caption.
  for (int R = 0; R < FFldList->Count(); ++R) {
    TvFieldListEntry E;
    E.Field = GetField(R);
    E.Name = FFldList->Strings(R);
    if (E.Field) GetCaption(R, E.Caption);
    else E.Caption = E.Name;
    Entries.push_back(E);
  }
}

// ---- field kinds ------------------------------------------------------------------------------------

bool TvDBRecView::IsBooleanRow(TField* F) const {
  if (!F) return false;
  String Dummy;
  // A row counts as boolean if its field is a real boolean field or is named in FBooleanFields,
  // with or without true and false texts.
  return dynamic_cast<TBooleanField*>(F) || FindListValue(FBooleanFields, F->FieldName(), Dummy);
}

bool TvDBRecView::IsEllipsisRow(TField* F) const {
  if (!F) return false;
  // Each whole line is compared with the field name, so these entries are bare names rather than
  // name=value pairs.
  for (int I = 0; I < FEllipsisFields->Count(); ++I)
    if (FEllipsisFields->Strings(I).compare(F->FieldName(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool TvDBRecView::IsLinkRow(TField* F) const {
  String Dummy;
  return F && FindListValue(FFieldsAsLink, F->FieldName(), Dummy);
}

void TvDBRecView::BooleanTexts(TField* F, String& TrueText, String& FalseText) const {
  String Values;
  FindListValue(FBooleanFields, F->FieldName(), Values);
  // With no texts given, "1" means checked and "0" unchecked.
  if (Values.trimmed().isEmpty()) Values = QStringLiteral("1;0");
  // Tokens 1 and 2 of the ';'-separated value: for example "Y;N" gives "Y" as true and "N" as
  // false.
  TrueText = GetToken(Values, QStringLiteral(";"), 1).trimmed();
  FalseText = GetToken(Values, QStringLiteral(";"), 2).trimmed();
}

bool TvDBRecView::IsChecked(TField* F) const {
  if (auto* B = dynamic_cast<TBooleanField*>(F)) return B->AsBoolean();
  String TrueText, FalseText;
  BooleanTexts(F, TrueText, FalseText);
  // A text field is checked only when its text equals the true text, ignoring case. Any other text
  // draws unchecked.
  return F->AsString().compare(TrueText, Qt::CaseInsensitive) == 0;
}

// ---- drawing ------------------------------------------------------------------------------------------

void TvDBRecView::GetCellParams(int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight) {
  // The handler may change the font, the background and whether the cell is highlighted before
  // drawing.
  if (OnGetCellParams) OnGetCellParams(this, ACol, ARow, AFont, Background, Highlight);
}

void TvDBRecView::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (!IsReady()) return;
  TCanvas* C = Canvas();
  TField* F = nullptr;
  // A failing field lookup must not stop the paint. The cell is then drawn with background only.
  try {
    F = GetField(ARow);
  } catch (const Exception&) {
    F = nullptr;
  }
  const TColor SavedColor = C->Font()->Color();
  C->Font()->Assign(Font());
  if (F && ACol == 1) {
    TFont RF;
    RowFont(ARow, &RF);
    C->Font()->Assign(&RF);
    // The focused value cell keeps the colour the canvas had before, so link styling does not show
    // there.
    if (AState.Contains(gdFocused)) C->Font()->SetColor(SavedColor);
    else if (IsLinkRow(F)) {
      C->Font()->SetStyle(C->Font()->Style() + fsUnderline);
      C->Font()->SetColor(clHighlight);
    }
  }
  // A cell is highlighted only when it is both selected and focused.
  bool Highlight = AState.Contains(gdSelected) && AState.Contains(gdFocused);
  // The background the grid gives the cell: the fixed colour for the captions.
  TColor Background = AState.Contains(gdFixed) ? FixedColor() : Color();
  GetCellParams(ACol, ARow, C->Font(), Background, Highlight);
  C->Brush()->SetColor(Background);
  if (Highlight) DrawCellHighlight(ARect, AState, ACol, ARow);
  else DrawCellBackground(ARect, Background, AState, ACol, ARow);
  if (AState.Contains(gdFocused)) {
    C->Brush()->SetStyle(bsClear);
    FrameRectColor(C, ARect, clWindow);
    DrawFocusFrame(C, ARect);
    C->Brush()->SetStyle(bsSolid);
  }
  // Rows without a field stop after their background and frame.
  if (!F) return;
  TRect R(ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2);
  const unsigned SingleLine = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  C->Brush()->SetStyle(bsClear);
  if (ACol == 0) {
    String Text;
    GetCaption(ARow, Text);
    if (FOptionsEx.Contains(goAddColon)) Text += u':';
    const unsigned Align = FTitleAlignment == taRightJustify ? DT_RIGHT : FTitleAlignment == taCenter ? DT_CENTER : DT_LEFT;
    DrawCellText(R, Text, SingleLine | DT_END_ELLIPSIS | Align, ARow, false);
  } else if (IsActive()) {
    if (IsMemoField(F)) {
      String Text;
      GetValue(ARow, Text);
      DrawCellText(R, Text, DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER | DT_LEFT, ARow, true);
    } else if (IsBooleanRow(F)) {
      // The check glyph sits in a square at the cell's left, as wide as the text area's height
      // plus 4.
      TBitmap* Bmp = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::CheckIndex(IsChecked(F)), FScaleRatio, FCustomGlyphs);
      if (Bmp) DrawBitmapCentered(C, TRect(R.Left, R.Top, R.Left + R.Height() + 4, R.Bottom), Bmp);
    } else if (IsGraphicField(F)) {
      TBitmap Bmp;
      bool Loaded = false;
      // A picture field whose data cannot be read as a bitmap throws. The cell then shows
      // CorruptedText instead of a picture.
      try {
        LoadBitmapFromField(F, &Bmp);
        Loaded = true;
      } catch (const Exception&) {
        DrawCellText(R, CorruptedText, SingleLine | DT_CENTER, ARow, true);
      }
      if (Loaded && !Bmp.Empty()) DrawPicture(&Bmp, R, ARow);
    } else {
      String Text;
      GetValue(ARow, Text);
      DrawCellText(R, Text, SingleLine | (GetDataAlignment(ARow) == 2 ? DT_RIGHT : DT_LEFT), ARow, true);
    }
  }
  C->Brush()->SetStyle(bsSolid);
}

void TvDBRecView::DrawCellText(const TRect& ARect, const String& Text, unsigned Flags, int ARow, bool ValueCell) {
  TCanvas* C = Canvas();
  TRect R = ARect;
  NormalizeRectOrientation(C, R);
  const unsigned Align = Flags & (DT_LEFT | DT_CENTER | DT_RIGHT);
  // With automatic heights, a value cell is first measured with DT_CALCRECT, which draws nothing.
  // The row is resized to the wrapped text plus 4, but never below the default height.
  if (FOptionsEx.Contains(goAutoHeight) && ValueCell) {
    TRect M = R;
    C->DrawText(Text, M, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER);
    const int Want = std::max(M.Height() + 4, DefaultRowHeight());
    if (RowHeights(ARow) != Want) SetRowHeights(ARow, Want);
  }
  // Any row taller than the default draws wrapped text, keeping only the horizontal alignment. The
  // single-line and ellipsis flags are dropped there.
  if (RowHeights(ARow) > DefaultRowHeight()) Flags = Align | DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER;
  // In right-to-left mode the text is drawn with right-to-left reading.
  if (BiDiMode() == bdRightToLeft) {
    // Mirrored: the sides swap and the text reads right to left.
    if (Flags & DT_RIGHT) Flags &= ~DT_RIGHT;
    else if (!(Flags & DT_CENTER)) Flags |= DT_RIGHT;
    Flags |= DT_RTLREADING;
    Flags &= ~DT_RIGHT;
  }
  C->DrawText(Text, R, Flags);
}

void TvDBRecView::DrawPicture(TBitmap* Bitmap, TRect Rect, int ARow) {
  // With automatic heights, a picture row grows or shrinks to the bitmap's height, but not below
  // the default.
  if (FOptionsEx.Contains(goAutoHeight)) {
    const int Want = std::max(Bitmap->Height(), DefaultRowHeight());
    if (RowHeights(ARow) != Want) SetRowHeights(ARow, Want);
  }
  const int CW = Rect.Width(), CH = Rect.Height();
  const int BW = Bitmap->Width(), BH = Bitmap->Height();
  // An empty bitmap draws nothing and avoids dividing by zero below.
  if (BW <= 0 || BH <= 0) return;
  // A bitmap smaller than the cell on both sides is centred at its own size. An exact fit on
  // either side goes to the scaling path.
  if (CW > BW && CH > BH) {
    DrawBitmapCentered(Canvas(), Rect, Bitmap);
    return;
  }
  int NW, NH;
  // Larger bitmaps are scaled to fit while keeping their aspect. For example, a 100x50 cell and a
  // 200x200 bitmap give 0.25 < 0.5, so the height becomes 50, the width 50, and the left offset
  // 25.
  if (double(CH) / BH >= double(CW) / BW) {
    NW = CW;
    NH = int(std::lround(double(BH) * CW / BW));
  } else {
    NH = CH;
    NW = int(std::lround(double(BW) * CH / BH));
  }
  const int L = Rect.Left + (CW - NW) / 2, T = Rect.Top + (CH - NH) / 2;
  DrawBitmapInRect(Canvas(), TRect(L, T, L + NW, T + NH), Bitmap, true);
}

// ---- hints and links -----------------------------------------------------------------------------------

void TvDBRecView::HintShow(THintInfo& Info, bool& CanShow) {
  // While the dataset is closed, the default hint behaviour is left as it is.
  if (!IsActive()) return;
  const TGridCoord Cell = MouseCoord(Info.CursorPos.X, Info.CursorPos.Y);
  TField* F = GetField(Cell.Y);
  // Outside the columns, or on a row without a field, no hint is shown.
  if (Cell.X < 0 || !F) {
    CanShow = false;
    return;
  }
  String Text;
  TFont HintFont;
  if (Cell.X == 0) {
    GetCaption(Cell.Y, Text);
    HintFont.Assign(Font());
  } else if (!IsGraphicField(F)) {
    GetValue(Cell.Y, Text);
    RowFont(Cell.Y, &HintFont);
  }
  Canvas()->Font()->Assign(&HintFont);
  // Only a text cut off by its column shows a hint.
  if (Text.isEmpty() || Canvas()->TextWidth(Text) + 5 < ColWidths(Cell.X)) {
    CanShow = false;
    return;
  }
  Info.HintStr = Text;
  Info.CursorRect = CellRect(Cell.X, Cell.Y);
}

// The clickable area is the width of the displayed text, measured in the row's underlined font. It
// starts from the side the value is aligned to, inside the cell inset by 3 pixels and shifted down
// 2.
bool TvDBRecView::PointOnLink(int X, int Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  TField* F = Cell.X == 1 ? GetField(Cell.Y) : nullptr;
  if (!IsActive() || !F || !IsLinkRow(F)) return false;
  TRect R = CellRect(Cell.X, Cell.Y);
  R = TRect(R.Left + 3, R.Top + 3 + 2, R.Right - 3, R.Bottom - 3 + 2);
  TFont LF;
  RowFont(Cell.Y, &LF);
  LF.SetStyle(LF.Style() + fsUnderline);
  Canvas()->Font()->Assign(&LF);
  const int W = Canvas()->TextWidth(F->DisplayText());
  if (GetDataAlignment(Cell.Y) == 2) R.Left = std::max(R.Left, R.Right - W);
  else R.Right = std::min(R.Right, R.Left + W);
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

void TvDBRecView::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomDrawGrid::MouseMove(Shift, X, Y);
  const TGridCoord Cell = MouseCoord(X, Y);
  // The hint is re-shown only when the mouse enters another cell.
  if (Cell != MoveCoord) {
    MoveCoord = Cell;
    // The hint follows the cell under the mouse.
    if (HintWindow()->Visible()) {
      HintWindow()->ReleaseHint();
      ShowControlHint(this, TPoint(X, Y));
    }
  }
  // isLink records whether the last mouse position was over link text.
  isLink = PointOnLink(X, Y);
  if (Widget() && isLink) Widget()->setCursor(Qt::PointingHandCursor);
}

void TvDBRecView::CMMouseLeave() {
  TCustomDrawGrid::CMMouseLeave();
  isLink = false;
  // Resetting the remembered cell makes the next MouseMove count any cell as new.
  MoveCoord = {-1, -1};
  if (Widget()) Widget()->setCursor(Qt::ArrowCursor);
}

String TvDBRecView::LinkTarget(const String& Prefix, const String& Value) {
  const String V = Value.trimmed();
  if (V.isEmpty()) return String();
  const bool Web = Prefix.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0;
  const bool Mail = Prefix.compare(QLatin1String("mailto:"), Qt::CaseInsensitive) == 0;
  if (!Web && !Mail) return String();
  String Target;
  if (Web && (V.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
              V.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)))
    Target = V;
  else if (Mail && V.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
    Target = V;
  else if (V.contains(u':') || V.contains(u'\\') || V.startsWith(u'/'))
    return String();  // another scheme, a drive or a local path: never opened
  else
    Target = Prefix + V;
  // The target must parse strictly. A web link needs a host and a mail link a non-empty path,
  // otherwise nothing is opened.
  const QUrl Url(Target, QUrl::StrictMode);
  if (!Url.isValid()) return String();
  const String Scheme = Url.scheme().toLower();
  if (Web && (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) && !Url.host().isEmpty())
    return Target;
  if (Mail && Scheme == QLatin1String("mailto") && !Url.path().isEmpty()) return Target;
  return String();
}

void TvDBRecView::OpenLink(TField* F) {
  String Prefix;
  FindListValue(FFieldsAsLink, F->FieldName(), Prefix);
  const String Text = F->DisplayText();
  // Web and mail prefixes open through the shell. Any other prefix, or none, goes to OnLinkClick
  // with the dataset, the field and its value.
  if (Prefix.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0 ||
      Prefix.compare(QLatin1String("mailto:"), Qt::CaseInsensitive) == 0) {
    const String Target = LinkTarget(Prefix, Text);
    if (!Target.isEmpty()) ShellOpenFile(Target);
  } else if (OnLinkClick) {
    OnLinkClick(this, DataSource() ? DataSource()->DataSet() : nullptr, nullptr, F, F->Value());
  }
}

void TvDBRecView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomDrawGrid::MouseDown(Button, Shift, X, Y);
  // Only a single left click opens a link, so a double click reaches DblClick instead.
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  isLink = PointOnLink(X, Y);
  if (!isLink) return;
  TField* F = GetField(MouseCoord(X, Y).Y);
  // A link with empty display text is not opened.
  if (F && !F->DisplayText().isEmpty()) OpenLink(F);
}

// ---- editing ------------------------------------------------------------------------------------------------

bool TvDBRecView::CanEditCurrentField() {
  TField* F = FocusedField();
  // Read-only fields and rows without a field are never editable.
  if (!F || F->ReadOnly()) return false;
  TDataSet* DS = F->DataSet();
  if (DS && (DS->State() == dsEdit || DS->State() == dsInsert)) return true;
  TDataSource* Src = DataSource();
  // With AutoEdit, asking may itself put the dataset into edit state. The result then depends on
  // the state the dataset reached.
  if (Src && Src->AutoEdit()) {
    Src->Edit();
    return DS && (DS->State() == dsEdit || DS->State() == dsInsert);
  }
  return false;
}

void TvDBRecView::CommitPendingFieldEdit() {
  // The typed pick-list prefix is cleared on every commit attempt.
  FLookupText.clear();
  TDataSet* DS = FDataLink->DataSet();
  // Outside edit or insert state, the pending text is neither written nor dropped, so it stays for
  // a later commit.
  if (!DS || (DS->State() != dsEdit && DS->State() != dsInsert) || !LastEditedField) return;
  TField* F = LastEditedField;
  const String V = LastEditedValue;
  SetFieldText(F, V, false);
  DropPendingEdit();
}

void TvDBRecView::SetFieldText(TField* F, const String& Text, bool Pasted) {
  // A date or a time is taken by the rule of the grid's date and time cells.
  if (const TDateTimeCellKind Kind = DateTimeKindOfField(F); Kind != TDateTimeCellKind::None) {
    const String Read = DateTimeCellTextOrError(F, Kind, Text, TDateTimeCellWays().Set(dcwPasted, Pasted));
    if (Read.isEmpty()) F->Clear();
    else F->SetAsString(Read);
    return;
  }
  F->SetAsString(Text);
}

TInplaceEdit* TvDBRecView::CreateEditor() {
  auto* E = new TvDBRecViewInplaceEdit(this);
  // Pick-list items are copied from GridPickList each time the list opens. GetEditStyle refills
  // that list for the current row.
  E->SetDropDownRows(12);
  E->OnGetPickListitems = [this, E](TObject*, String&) { E->PickList()->Assign(GridPickList); };
  return E;
}

bool TvDBRecView::CanEditShow() {
  bool Result = TCustomDrawGrid::CanEditShow();
  if (Result) {
    TField* F = FocusedField();
    // The editor opens only for filterable or memo fields, never for boolean rows. Checking
    // editability may start dataset editing.
    Result = F && (IsFilterableField(F) || IsMemoField(F)) && !IsBooleanRow(F) && CanEditCurrentField();
  }
  // An editor left open on a row that cannot be edited is hidden.
  if (!Result && EditorMode()) HideEditor();
  return Result;
}

String TvDBRecView::GetEditText(int ACol, int ARow) {
  TField* F = IsActive() ? GetField(ARow) : nullptr;
  // The editor shows the stored text (AsString), not the formatted display text. Other fields give
  // empty text.
  if (F && (IsMemoField(F) || IsFilterableField(F))) return F->AsString();
  return String();
}

int TvDBRecView::GetEditLimit() {
  TField* F = FocusedField();
  // 0 means no limit, which is what memos and rows without a field get.
  if (!F || IsMemoField(F)) return 0;
  // A text is limited by its declared size only (TField::TextLimit); a date
  // or a time by nothing: a date-time with its seconds is longer than its
  // display width, and cut there it would read another time.
  if (dynamic_cast<TStringField*>(F) || dynamic_cast<TDateTimeField*>(F)) return F->TextLimit();
  // Other types, such as numbers, are capped at their display width.
  return F->DisplayWidth();
}

String TvDBRecView::GetEditMask(int ACol, int ARow) {
  TField* F = GetField(ARow);
  return F ? F->EditMask() : String();
}

bool TvDBRecView::CanEditAcceptKey(QChar Key) {
  TField* F = FocusedField();
  // Rows without a field accept no keys.
  return F && F->IsValidChar(Key);
}

bool TvDBRecView::SetLookupValue(TField* F, const String& Value, TLocateOptions Options, String* ResultText) {
  // Finds the lookup row whose result field equals Value. It then copies that row's key into this
  // dataset's key field, written only when both key fields are found. The result is true once the
  // row is found.
  TDataSet* Lookup = F->LookupDataSet();
  if (!Lookup) return false;
  if (!Lookup->Locate(F->LookupResultField(), Variant(Value), Options)) return false;
  TField* Key = F->DataSet() ? F->DataSet()->FindField(F->KeyFields()) : nullptr;
  TField* LookupKey = Lookup->FindField(F->LookupKeyFields());
  if (Key && LookupKey) Key->SetValue(LookupKey->Value());
  if (ResultText)
    if (TField* Res = Lookup->FindField(F->LookupResultField())) *ResultText = Res->AsString();
  return true;
}

void TvDBRecView::SetEditText(int ACol, int ARow, const String& Value) {
  TDataSet* DS = FDataLink->DataSet();
  // Text is taken only while the dataset is editing or inserting.
  if (!DS || (DS->State() != dsEdit && DS->State() != dsInsert)) return;
  TField* F = GetField(ARow);
  if (!F) return;
  // Lookup fields are written at once through their lookup dataset. All other text is held as
  // pending until CommitPendingFieldEdit writes it: on cell change, Enter, exit or the data link's
  // update.
  if (F->FieldKind() == fkLookup) {
    SetLookupValue(F, Value, TLocateOptions(), nullptr);
    return;
  }
  LastEditedField = F;
  LastEditedValue = Value;
}

bool TvDBRecView::SelectCell(int ACol, int ARow) {
  // Pending text is written before the move, so it goes into the field it was typed for.
  CommitPendingFieldEdit();
  return TCustomDrawGrid::SelectCell(ACol, ARow);
}

TEditStyle TvDBRecView::GetEditStyle(int ACol, int ARow) {
  // The pick list is rebuilt on every call.
  GridPickList->Clear();
  TField* F = GetField(ARow);
  if (!F) return esSimple;
  // The editor uses the row's font.
  if (InplaceEditor()) {
    TFont RF;
    RowFont(ARow, &RF);
    InplaceEditor()->Font()->Assign(&RF);
  }
  // Precedence: ellipsis or date fields first, then lookup fields with their result values. The
  // grid column's settings come next, and a pick-list section overrides them.
  if (IsEllipsisRow(F) || IsDateField(F)) return esEllipsis;
  if (F->FieldKind() == fkLookup) {
    if (TDataSet* L = F->LookupDataSet())
      if (TField* Res = L->FindField(F->LookupResultField())) FillListFromDataSet(Res, nullptr, GridPickList);
    return esPickList;
  }
  TEditStyle Result = esSimple;
  // Grid column settings apply only with the matching goUseGrid options. The first column with the
  // field's name decides.
  if (FDBGrid && (FOptionsEx.Contains(goUseGridEllipsis) || FOptionsEx.Contains(goUseGridPickList))) {
    TDBGridColumns* Cols = FDBGrid->Columns();
    for (int I = 0; I < Cols->Count(); ++I) {
      TColumn* Column = Cols->Items(I);
      if (Column->FieldName().compare(F->FieldName(), Qt::CaseInsensitive) != 0) continue;
      if (Column->ButtonStyle() == cbsEllipsis && FOptionsEx.Contains(goUseGridEllipsis)) Result = esEllipsis;
      if (Column->HasPickList() && FOptionsEx.Contains(goUseGridPickList)) {
        Result = esPickList;
        GridPickList->Assign(Column->PickList());
      }
      break;
    }
  }
  // The ini is reloaded from FPickLists here, so later changes to FPickLists are seen.
  FPickListsIni->SetStrings(FPickLists);
  if (FPickListsIni->SectionExists(F->FieldName())) {
    // The section's lines are the items, as written.
    TStringList Lines;
    FPickListsIni->ReadSectionValues(F->FieldName(), &Lines);
    GridPickList->Clear();
    for (int I = 0; I < Lines.Count(); ++I) {
      String Line = Lines[I];
      // An "Item=" line becomes "Item", while "A=B" stays "A=B".
      if (Line.endsWith(u'=')) Line.chop(1);
      GridPickList->Add(Line);
    }
    Result = esPickList;
  }
  return Result;
}

void TvDBRecView::EditButtonClick() {
  TField* F = FocusedField();
  // Date fields open the view's own picker. Other ellipsis rows go to OnEditButtonClick.
  if (F && IsDateField(F)) ShowDatePicker(F, CellRect(Col(), Row()));
  else if (OnEditButtonClick) OnEditButtonClick(this);
}

void TvDBRecView::ShowDatePicker(TField* Field, const TRect& Rect) {
  if (!FDateTimePicker || !Field) return;
  TRect R = Rect;
  // For example, a ratio of 1.5 gives a minimum width of 126.
  const int MinWidth = int(std::lround(84 * FScaleRatio));
  if (R.Width() < MinWidth) R.Right = R.Left + MinWidth;
  const int E = EdgeWidth();
  FDateTimePicker->SetBounds(R.Left + E, R.Top + E, R.Width(), R.Height());
  TDateTime D = 0;
  try {
    D = Field->IsNull() ? 0 : Field->AsDateTime();
  } catch (const Exception&) {
    D = 0;
  }
  // A null, zero or unreadable date opens the picker on today.
  if (D == 0) D = Date();
  FDateTimePicker->SetDateTime(D);
  FDateTimePicker->SetVisible(true);
  FDateTimePicker->SetFocus();
  FDateTimePicker->DropDown();
}

void TvDBRecView::DateTimePickerChange(TObject*) {
  TField* F = FocusedField();
  if (!F) return;
  try {
    // The picked day; a date-time value keeps its time of day.
    double TimeOfDay = 0;
    if (!F->IsNull()) {
      const TDateTime Old = F->AsDateTime();
      // For example, an old value of 45000.75 keeps 0.75, and picking day 45010 writes 45010.75.
      TimeOfDay = std::fabs(Old - std::trunc(Old));
    }
    F->SetAsDateTime(std::trunc(FDateTimePicker->Date()) + TimeOfDay);
    // The open editor shows the new stored text.
    if (InplaceEditor()) InplaceEditor()->SetText(GetEditText(Col(), Row()));
    // Earlier typed text for this field is dropped, so it cannot overwrite the picked date.
    if (LastEditedField == F) DropPendingEdit();
    CommitPendingFieldEdit();
  } catch (const Exception&) {
    // A date the field does not take is ignored.
  }
}

void TvDBRecView::DateTimePickerCloseUp(TObject*) {
  FDateTimePicker->SetVisible(false);
  // Focus returns to the grid first and then to a visible editor, with its text selected.
  if (CanFocus()) SetFocus();
  if (InplaceEditor() && InplaceEditor()->Visible()) {
    InplaceEditor()->SetFocus();
    InplaceEditor()->SelectAll();
  }
}

void TvDBRecView::ToggleBooleanField() {
  // Toggling needs goEditing and no row select, the same rule KeyDown applies to clearing and
  // pasting.
  if (!Options().Contains(goEditing) || Options().Contains(goRowSelect)) return;
  if (!CanEditCurrentField()) return;
  TField* F = FocusedField();
  if (auto* B = dynamic_cast<TBooleanField*>(F)) {
    B->SetAsBoolean(!B->AsBoolean());
  } else {
    String TrueText, FalseText;
    BooleanTexts(F, TrueText, FalseText);
    // The true text becomes the false text. Any other value, including an empty one, becomes the
    // true text.
    F->SetAsString(F->AsString().compare(TrueText, Qt::CaseInsensitive) == 0 ? FalseText : TrueText);
  }
  // The value is written at once, so the editor is hidden and the row redrawn.
  HideEditor();
  RefreshData();
}

void TvDBRecView::ClearField(TField* F) {
  // An edit pending for this field would write its text back over the clear.
  if (LastEditedField == F) DropPendingEdit();
  F->Clear();
  // Any other pending edit is still written, and the typed prefix is cleared.
  CommitPendingFieldEdit();
  RefreshData();
}

void TvDBRecView::PasteIntoField(TField* F) {
  if (LastEditedField == F) DropPendingEdit();
  // Clipboard text goes through the same date rule as typed text, marked as pasted.
  SetFieldText(F, Clipboard()->AsText(), true);
  CommitPendingFieldEdit();
  RefreshData();
}

void TvDBRecView::KeyDown(Word& Key, TShiftState Shift) {
  TField* F = FocusedField();
  // Clearing and pasting change data only where the view edits, as Space does.
  const bool Editing = Options().Contains(goEditing) && !Options().Contains(goRowSelect);
  // Only an exact modifier set matches, so Ctrl+Shift+C is left to the grid.
  const bool CtrlOnly = Shift == TShiftState{ssCtrl};
  const bool ShiftOnly = Shift == TShiftState{ssShift};
  // Escape hides the editor and drops unwritten text. The dataset's edit state is left as it is.
  if (Key == VK_ESCAPE) {
    HideEditor();
    DropPendingEdit();
    FLookupText.clear();
    Key = 0;
    return;
  }
  // Setting Key to 0 keeps the grid from also handling the key.
  if (Key == VK_SPACE && IsBooleanRow(F)) {
    ToggleBooleanField();
    Key = 0;
    return;
  }
  // Delete on a boolean row is left to the grid.
  if (Key == VK_DELETE && !IsBooleanRow(F)) {
    if (F && Editing && CanEditCurrentField()) {
      ClearField(F);
      Key = 0;
      return;
    }
  } else if (CtrlOnly && (Key == Word('C') || Key == VK_INSERT)) {
    if (F) {
      Clipboard()->SetAsText(GetEditText(Col(), Row()));
      Key = 0;
      return;
    }
  } else if (CtrlOnly && Key == Word('X')) {
    if (F) {
      Clipboard()->SetAsText(GetEditText(Col(), Row()));
      if (Editing && CanEditCurrentField()) ClearField(F);
      Key = 0;
      return;
    }
  } else if ((CtrlOnly && Key == Word('V')) || (ShiftOnly && Key == VK_INSERT)) {
    if (F && Editing && CanEditCurrentField()) {
      PasteIntoField(F);
      Key = 0;
      return;
    }
  }
  // Keys not consumed above get the grid's default handling.
  TCustomDrawGrid::KeyDown(Key, Shift);
}

void TvDBRecView::KeyPress(QChar& Key) {
  TField* F = FocusedField();
  auto* Ed = dynamic_cast<TInplaceEditList*>(InplaceEditor());
  if (Key.unicode() == 13) {
    // With goEnterNewLineMemo, Enter in an open memo editor inserts a line break and records the
    // editor text as pending. Otherwise Enter writes the pending text.
    if (FOptionsEx.Contains(goEnterNewLineMemo) && F && IsMemoField(F) && Ed && Ed->Visible()) {
      Ed->SetSelText(QStringLiteral("\r\n"));
      SetEditText(Col(), Row(), Ed->Text());
      Key = QChar();
      return;
    }
    CommitPendingFieldEdit();
  }
  if (Ed && Ed->Visible() && Ed->EditStyle() == esPickList) {
    // goOnlyPickListValues swallows every typed character, so values come only from the list.
    if (FOptionsEx.Contains(goOnlyPickListValues)) Key = QChar();
    const ushort Ch = Key.unicode();
    // Backspace (8) and characters from 28 up take part in the incremental search. Other control
    // characters pass on.
    if (F && !Key.isNull() && (Ch == 8 || Ch >= 28) && CanEditCurrentField()) {
      try {
        // The typed prefix is tracked only while the caret sits at its end. Anywhere else, the
        // prefix restarts and the character goes to the grid.
        if (Ed->SelStart() == FLookupText.size()) {
          const bool IsLookup = F->FieldKind() == fkLookup;
          if (Ch == 8) {
            FLookupText.chop(1);
            if (!IsLookup) Ed->SetText(FLookupText);
          } else if (IsLookup) {
            String Found;
            // Lookup rows search by partial key, ignoring case. A miss beeps and the character is
            // still consumed.
            if (SetLookupValue(F, FLookupText + Key, TLocateOptions{loCaseInsensitive, loPartialKey}, &Found)) {
              FLookupText += Key;
              Ed->SetText(Found);
            } else {
              Beep();
            }
          } else {
            // Plain rows show the first item starting with the typed text, or the typed text
            // itself. For example, the items "Red" and "Rose" with "ro" typed give "Rose".
            const String Typed = FLookupText + Key;
            String Text = Typed;
            for (int I = 0; I < GridPickList->Count(); ++I)
              if (GridPickList->Strings(I).startsWith(Typed, Qt::CaseInsensitive)) {
                Text = GridPickList->Strings(I);
                break;
              }
            FLookupText = Typed;
            Ed->SetText(Text);
          }
          // The suggested tail is selected, so the next character replaces it. For example, with
          // "ro" typed and "Rose" shown, the selection starts at 2 with length 2.
          Ed->SetSelStart(FLookupText.size());
          Ed->SetSelLength(std::max(0, int(Ed->Text().size()) - int(FLookupText.size())));
          Key = QChar();
        } else {
          FLookupText.clear();
        }
        // Lookup rows were already written by SetLookupValue. Other rows keep the editor text as
        // pending.
        if (F->FieldKind() != fkLookup) {
          LastEditedField = F;
          LastEditedValue = Ed->Text();
        }
      } catch (const Exception&) {
        // The character goes on to the grid's own handling.
      }
    }
  }
  if (!Key.isNull()) TCustomDrawGrid::KeyPress(Key);
}

void TvDBRecView::DblClick() {
  TField* F = FocusedField();
  // A double click on a boolean row toggles it and opens no editor.
  if (IsBooleanRow(F)) {
    ToggleBooleanField();
    return;
  }
  TCustomDrawGrid::DblClick();
  switch (GetEditStyle(Col(), Row())) {
    case esEllipsis:
      ShowEditor();
      // An ellipsis row then acts as if its button were pressed. A pick-list row opens its list.
      if (EditorMode()) EditButtonClick();
      break;
    case esPickList:
      ShowEditor();
      if (auto* Ed = dynamic_cast<TInplaceEditList*>(InplaceEditor()); Ed && Ed->Visible()) Ed->DropDown();
      break;
    case esSimple:
      ShowEditor();
      break;
  }
}

void TvDBRecView::DoExit() {
  try {
    // Leaving the view writes pending text into its field.
    CommitPendingFieldEdit();
  } catch (...) {
    // The value stays to be corrected: the error is shown and the focus comes
    // back once the move has ended.
    QTimer::singleShot(0, Widget(), [this] {
      if (CanFocus()) SetFocus();
    });
    HandleEventException(this);
  }
  // The base exit handling runs whether or not the commit failed.
  TCustomDrawGrid::DoExit();
}
