// The data grid, its columns and its data link.
#include "DBGrids.h"

#include "Dialogs.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

// ---- TColumnTitle ---------------------------------------------------------------

TColumnTitle::TColumnTitle(TColumn* Column) : FColumn(Column), FFont(new TFont) {
  FFont->OnChange = [this](TObject* S) { FontChanged(S); };
}

TColumnTitle::~TColumnTitle() { delete FFont; }

TPersistent* TColumnTitle::GetOwner() const { return FColumn; }

String TColumnTitle::DefaultCaption() const {
  TField* F = FColumn->Field();
  return F ? F->DisplayLabel() : FColumn->FieldName();
}

String TColumnTitle::Caption() const {
  return FColumn->FAssignedValues.Contains(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitle::SetCaption(const String& Value) {
  FCaption = Value;
  FColumn->FAssignedValues += cvTitleCaption;
  FColumn->Changed(false);
}

TColor TColumnTitle::DefaultColor() const {
  TCustomDBGrid* G = FColumn->Grid();
  return G ? G->FixedColor() : clBtnFace;
}

TColor TColumnTitle::Color() const {
  return FColumn->FAssignedValues.Contains(cvTitleColor) ? FColor : DefaultColor();
}

void TColumnTitle::SetColor(TColor Value) {
  FColor = Value;
  FColumn->FAssignedValues += cvTitleColor;
  FColumn->Changed(false);
}

TAlignment TColumnTitle::Alignment() const {
  return FColumn->FAssignedValues.Contains(cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnTitle::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FColumn->FAssignedValues += cvTitleAlignment;
  FColumn->Changed(false);
}

void TColumnTitle::FontChanged(TObject*) {
  if (FSettingFont) return;
  FColumn->FAssignedValues += cvTitleFont;
  FColumn->Changed(false);
}

void TColumnTitle::RefreshDefaultFont() {
  if (FColumn->FAssignedValues.Contains(cvTitleFont)) return;
  TCustomDBGrid* G = FColumn->Grid();
  if (!G) return;
  FSettingFont = true;
  FFont->Assign(G->TitleFont());
  FSettingFont = false;
}

void TColumnTitle::RestoreDefaults() {
  FColumn->FAssignedValues -= TColumnValues{cvTitleCaption, cvTitleColor, cvTitleAlignment, cvTitleFont};
  RefreshDefaultFont();
  FColumn->Changed(false);
}

void TColumnTitle::Assign(TPersistent* Source) {
  auto* T = dynamic_cast<TColumnTitle*>(Source);
  if (!T) {
    TPersistent::Assign(Source);
    return;
  }
  const TColumnValues V = T->FColumn->FAssignedValues;
  if (V.Contains(cvTitleCaption)) SetCaption(T->FCaption);
  if (V.Contains(cvTitleColor)) SetColor(T->FColor);
  if (V.Contains(cvTitleAlignment)) SetAlignment(T->FAlignment);
  if (V.Contains(cvTitleFont)) FFont->Assign(T->FFont);
}

// ---- TColumn ------------------------------------------------------------------------

TColumn::TColumn(TCollection* ACollection)
    : TCollectionItem(nullptr), FTitle(nullptr), FFont(new TFont) {
  FTitle = new TColumnTitle(this);
  FFont->OnChange = [this](TObject* S) { FontChanged(S); };
  SetCollection(ACollection);
  RefreshDefaultFont();
  FTitle->RefreshDefaultFont();
}

TColumn::~TColumn() {
  delete FPickList;
  delete FTitle;
  delete FFont;
}

TCustomDBGrid* TColumn::Grid() const {
  auto* C = dynamic_cast<TDBGridColumns*>(Collection());
  return C ? C->Grid() : nullptr;
}

String TColumn::DisplayName() const {
  return FFieldName.isEmpty() ? TCollectionItem::DisplayName() : FFieldName;
}

void TColumn::SetFieldName(const String& Value) {
  FFieldName = Value;
  FField = nullptr;
  FFieldResolved = false;
  Changed(false);
}

TField* TColumn::Field() const {
  if (!FFieldResolved) {
    FField = nullptr;
    TCustomDBGrid* G = Grid();
    if (G && !FFieldName.isEmpty()) {
      TDataSet* DS = G->DataLink()->DataSet();
      if (DS && (DS->Active() || !DS->DefaultFields())) FField = DS->FindField(FFieldName);
    }
    FFieldResolved = FField != nullptr;
  }
  return FField;
}

void TColumn::SetField(TField* Value) {
  FField = Value;
  FFieldResolved = Value != nullptr;
  if (Value) FFieldName = Value->FieldName();
  Changed(false);
}

int TColumn::DefaultWidth() const {
  TCustomDBGrid* G = Grid();
  if (!G) return 64;
  TField* F = Field();
  if (!F) return G->DefaultColWidth();
  const QFontMetrics M(FFont->ToQFont());
  int W = F->DisplayWidth() * M.horizontalAdvance(QLatin1Char('0')) + 4;
  if (G->Options().Contains(dgTitles)) {
    const QFontMetrics TM(FTitle->Font()->ToQFont());
    W = std::max(W, TM.horizontalAdvance(FTitle->Caption()) + 6);
  }
  return W;
}

int TColumn::Width() const { return FAssignedValues.Contains(cvWidth) ? FWidth : DefaultWidth(); }

void TColumn::SetWidth(int Value) {
  if (FAssignedValues.Contains(cvWidth) && Value == FWidth) return;
  FWidth = Value;
  FAssignedValues += cvWidth;
  Changed(false);
}

void TColumn::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(true);
}

bool TColumn::Showing() const { return FVisible; }

bool TColumn::DefaultReadOnly() const {
  TField* F = Field();
  return F && F->ReadOnly();
}

bool TColumn::ReadOnly() const { return FAssignedValues.Contains(cvReadOnly) ? FReadOnly : DefaultReadOnly(); }

void TColumn::SetReadOnly(bool Value) {
  FReadOnly = Value;
  FAssignedValues += cvReadOnly;
  Changed(false);
}

void TColumn::SetButtonStyle(TColumnButtonStyle Value) {
  FButtonStyle = Value;
  Changed(false);
}

TStrings* TColumn::PickList() {
  if (!FPickList) FPickList = new TStringList;
  return FPickList;
}

TColor TColumn::DefaultColor() const {
  TCustomDBGrid* G = Grid();
  return G ? G->Color() : clWindow;
}

TColor TColumn::Color() const { return FAssignedValues.Contains(cvColor) ? FColor : DefaultColor(); }

void TColumn::SetColor(TColor Value) {
  FColor = Value;
  FAssignedValues += cvColor;
  Changed(false);
}

TAlignment TColumn::DefaultAlignment() const {
  TField* F = Field();
  return F ? F->Alignment() : taLeftJustify;
}

TAlignment TColumn::Alignment() const {
  return FAssignedValues.Contains(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumn::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  FAssignedValues += cvAlignment;
  Changed(false);
}

void TColumn::FontChanged(TObject*) {
  if (FSettingFont) return;
  FAssignedValues += cvFont;
  Changed(false);
}

void TColumn::RefreshDefaultFont() {
  if (FAssignedValues.Contains(cvFont)) return;
  TCustomDBGrid* G = Grid();
  if (!G) return;
  FSettingFont = true;
  FFont->Assign(G->Font());
  FSettingFont = false;
}

void TColumn::RestoreDefaults() {
  const bool HadTitle = FAssignedValues.Contains(cvTitleCaption);
  FAssignedValues = {};
  (void)HadTitle;
  RefreshDefaultFont();
  FTitle->RestoreDefaults();
  Changed(false);
}

void TColumn::SetIndex(int Value) {
  TCustomDBGrid* G = Grid();
  // Moving a column made from the fields moves its field.
  if (G && G->Columns()->State() == csDefault && Field() && G->DataLink()->DataSet()) {
    TDataSet* DS = G->DataLink()->DataSet();
    TField* Target = nullptr;
    if (Value >= 0 && Value < G->Columns()->Count()) Target = G->Columns()->Items(Value)->Field();
    if (TField* Own = Field(); Target && Target != Own) {
      TCollectionItem::SetIndex(Value);
      Own->SetIndex(Target->Index());
      (void)DS;
      return;
    }
  }
  TCollectionItem::SetIndex(Value);
}

void TColumn::Assign(TPersistent* Source) {
  auto* C = dynamic_cast<TColumn*>(Source);
  if (!C) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (auto* G = Grid()) G->BeginLayout();
  SetFieldName(C->FFieldName);
  const TColumnValues V = C->FAssignedValues;
  if (V.Contains(cvColor)) SetColor(C->FColor);
  if (V.Contains(cvWidth)) SetWidth(C->FWidth);
  if (V.Contains(cvFont)) FFont->Assign(C->FFont);
  if (V.Contains(cvAlignment)) SetAlignment(C->FAlignment);
  if (V.Contains(cvReadOnly)) SetReadOnly(C->FReadOnly);
  FVisible = C->FVisible;
  FButtonStyle = C->FButtonStyle;
  FDropDownRows = C->FDropDownRows;
  if (C->FPickList) PickList()->Assign(C->FPickList);
  FTitle->Assign(C->FTitle);
  if (auto* G = Grid()) G->EndLayout();
}

// ---- TDBGridColumns ------------------------------------------------------------------

TDBGridColumns::TDBGridColumns(TCustomDBGrid* Grid)
    : TCollection([](TCollection* C) -> TCollectionItem* { return new TColumn(C); }), FGrid(Grid) {
  SetPropName(QStringLiteral("Columns"));
}

TPersistent* TDBGridColumns::GetOwner() const { return FGrid; }

TColumn* TDBGridColumns::Add() {
  if (Count() > 0 && !Items(0)->IsStored()) {
    FGrid->BeginLayout();
    Clear();
    auto* C = static_cast<TColumn*>(TCollection::Add());
    FGrid->EndLayout();
    return C;
  }
  return static_cast<TColumn*>(TCollection::Add());
}

TDBGridColumnsState TDBGridColumns::State() const {
  return (Count() > 0 && Items(0)->IsStored()) ? csCustomized : csDefault;
}

void TDBGridColumns::SetState(TDBGridColumnsState Value) {
  if (Value == State()) return;
  if (Value == csDefault) {
    FGrid->BeginLayout();
    Clear();
    FGrid->EndLayout();
  } else {
    BeginUpdate();
    for (int I = 0; I < Count(); ++I) Items(I)->SetStored(true);
    EndUpdate();
  }
}

void TDBGridColumns::RebuildColumns() {
  TDataSet* DS = FGrid->DataLink()->DataSet();
  FGrid->BeginLayout();
  Clear();
  if (DS)
    for (int I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      if (!F->Visible()) continue;
      Add()->SetField(F);
    }
  FGrid->EndLayout();
}

void TDBGridColumns::RestoreDefaults() {
  BeginUpdate();
  for (int I = 0; I < Count(); ++I) Items(I)->RestoreDefaults();
  EndUpdate();
}

void TDBGridColumns::Update(TCollectionItem* Item) {
  if (!FGrid || FGrid->IsLoading() || FGrid->IsDestroying()) return;
  if (!Item) FGrid->LayoutChanged();
  else {
    auto* C = static_cast<TColumn*>(Item);
    const int Raw = FGrid->DataToRawColumn(C->Index());
    if (Raw < FGrid->ColCount()) {
      FGrid->InvalidateCol(Raw);
      if (FGrid->FLayoutLock == 0) FGrid->TCustomGrid::SetColWidths(Raw, C->Showing() ? C->Width() : -1);
    }
  }
}

// ---- TGridDataLink -------------------------------------------------------------------------

void TGridDataLink::ActiveChanged() { FGrid->LinkActive(Active()); }
void TGridDataLink::DataSetChanged() {
  FGrid->DataChanged();
  FModified = false;
}
void TGridDataLink::DataSetScrolled(int Distance) { FGrid->Scroll(Distance); }
void TGridDataLink::FocusControl(TField** Field) {
  if (Field && *Field) {
    FGrid->FocusCell(*Field);
    if (FGrid->SelectedField() == *Field) *Field = nullptr;
  }
}
void TGridDataLink::EditingChanged() { FGrid->EditingChanged(); }
void TGridDataLink::LayoutChanged() {
  FGrid->LayoutChanged();
  TDataLink::LayoutChanged();
}
void TGridDataLink::RecordChanged(TField* Field) {
  FGrid->RecordChanged(Field);
  FModified = false;
}
void TGridDataLink::UpdateData() {
  if (FInUpdateData) return;
  FInUpdateData = true;
  try {
    if (FModified) FGrid->UpdateData();
  } catch (...) {
    FInUpdateData = false;
    throw;
  }
  FModified = false;
  FInUpdateData = false;
}
void TGridDataLink::Reset() {
  if (FModified) RecordChanged(nullptr);
  else if (DataSet()) DataSet()->Cancel();
}

// ---- TDBGridInplaceEdit ---------------------------------------------------------------

TDBGridInplaceEdit::TDBGridInplaceEdit(TComponent* AOwner) : TInplaceEditList(AOwner) {}

void TDBGridInplaceEdit::DoGetPickListItems() {
  auto* G = static_cast<TCustomDBGrid*>(Grid());
  PickList()->Clear();
  FLookupKeys.clear();
  FLookupList = false;
  if (!G) return;
  const int I = G->SelectedIndex();
  if (I < 0 || I >= G->Columns()->Count()) return;
  TColumn* C = G->Columns()->Items(I);
  TField* F = C->Field();
  if (C->ButtonStyle() == cbsAuto && F && F->Lookup() && F->LookupDataSet() && F->LookupDataSet()->Active()) {
    // The values of the lookup dataset's result field, in its order.
    TDataSet* L = F->LookupDataSet();
    TField* Result = L->FieldByName(F->LookupResultField());
    TField* Key = L->FieldByName(F->LookupKeyFields());
    const TBookmark B = L->GetBookmark();
    L->DisableControls();
    for (L->First(); !L->Eof(); L->Next()) {
      PickList()->Add(Result->DisplayText());
      FLookupKeys.push_back(Key->Value());
    }
    if (B) L->GotoBookmark(B);
    L->EnableControls();
    FLookupList = true;
  } else if (C->HasPickList()) {
    PickList()->Assign(C->PickList());
  }
  SetDropDownRows(C->DropDownRows());
}

void TDBGridInplaceEdit::CloseUp(bool Accept) {
  auto* G = static_cast<TCustomDBGrid*>(Grid());
  if (!FLookupList || !ListVisible() || !G) {
    TInplaceEditList::CloseUp(Accept);
    return;
  }
  const int I = ActiveList()->ItemIndex();
  ActiveList()->Hide();
  FPressed = false;
  if (!Accept || I < 0 || I >= int(FLookupKeys.size())) return;
  TField* F = G->SelectedField();
  if (!F || !G->CanEditModify()) return;
  // A lookup field is set through its key field.
  TDataSet* DS = F->DataSet();
  DS->FieldByName(F->KeyFields())->SetValue(FLookupKeys[I]);
  G->InvalidateEditor();
  SelectAll();
}

// ---- TBookmarkList -------------------------------------------------------------------------

TDataSet* TBookmarkList::DataSet() const { return FGrid->DataLink()->DataSet(); }

TBookmark TBookmarkList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[size_t(Index)];
}

TBookmark TBookmarkList::CurrentRow() const {
  if (!FLinkActive || !DataSet() || !DataSet()->Active())
    throw EInvalidGridOperation(QStringLiteral("Cannot perform this operation on a closed dataset"));
  return DataSet()->GetBookmark();
}

bool TBookmarkList::Find(const TBookmark& Item, int& Index) const {
  const auto It = std::lower_bound(FList.begin(), FList.end(), Item);
  Index = int(It - FList.begin());
  return It != FList.end() && *It == Item;
}

int TBookmarkList::IndexOf(const TBookmark& Item) const {
  int I;
  return Find(Item, I) ? I : -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  if (!FLinkActive || FList.empty() || !DataSet() || !DataSet()->Active()) return false;
  const TBookmark B = DataSet()->GetBookmark();
  int I;
  return !B.IsEmpty() && Find(B, I);
}

void TBookmarkList::InsertItem(int Index, const TBookmark& Item) {
  if (Index < 0 || Index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FList.insert(FList.begin() + Index, Item);
}

void TBookmarkList::DeleteItem(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FList.erase(FList.begin() + Index);
}

void TBookmarkList::SetCurrentRowSelected(bool Value) {
  if (!FLinkActive) return;
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active() || DS->State() == dsInsert) return;
  const TBookmark B = DS->GetBookmark();
  if (B.IsEmpty()) return;
  int I;
  if (Find(B, I) == Value) return;
  if (Value) InsertItem(I, B);
  else DeleteItem(I);
  FGrid->InvalidateRow(FGrid->Row());
}

void TBookmarkList::Clear() {
  if (FList.empty()) return;
  FList.clear();
  ItemsRemoved();
  FGrid->Invalidate();
}

bool TBookmarkList::DropDeleted() {
  TDataSet* DS = DataSet();
  if (FList.empty() || !DS) return false;
  const auto Gone = std::remove_if(FList.begin(), FList.end(),
                                   [DS](const TBookmark& B) { return !DS->BookmarkRowExists(B); });
  if (Gone == FList.end()) return false;
  FList.erase(Gone, FList.end());
  ItemsRemoved();
  return true;
}

bool TBookmarkList::Refresh() {
  TDataSet* DS = DataSet();
  if (FList.empty() || !DS) return false;
  const auto Gone =
      std::remove_if(FList.begin(), FList.end(), [DS](const TBookmark& B) { return !DS->BookmarkValid(B); });
  if (Gone == FList.end()) return false;
  FList.erase(Gone, FList.end());
  ItemsRemoved();
  FGrid->Invalidate();
  return true;
}

void TBookmarkList::Delete() {
  TDataSet* DS = DataSet();
  if (FList.empty() || !DS || !DS->Active()) return;
  DS->CheckBrowseMode();
  DS->DisableControls();
  try {
    while (!FList.empty()) {
      const TBookmark B = FList.back();
      if (DS->BookmarkValid(B)) {
        DS->GotoBookmark(B);
        DS->Delete();
      }
      DeleteItem(Count() - 1);
    }
  } catch (...) {
    DS->EnableControls();
    throw;
  }
  DS->EnableControls();
  FGrid->Invalidate();
}

void TBookmarkList::LinkActive(bool Value) {
  FList.clear();
  ItemsRemoved();
  FLinkActive = Value;
}

// ---- TCustomDBGrid -----------------------------------------------------------------------

TCustomDBGrid::TCustomDBGrid(TComponent* AOwner) : TCustomGrid(AOwner) {
  FTitleFont = new TFont;
  FTitleFont->OnChange = [this](TObject* S) { TitleFontChanged(S); };
  FColumns = nullptr;
  FDataLink = nullptr;
  FColumns = CreateColumns();
  FDataLink = CreateDataLink();
  FBookmarks = new TBookmarkList(this);
  FOptions = {dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs,
              dgConfirmDelete, dgCancelOnExit, dgTitleClick, dgTitleHotTrack};
  TCustomGrid::SetScrollBars(ssBoth);
  TCustomGrid::SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing,
                                       goColMoving, goTabs, goEditing, goFixedColClick, goFixedHotTrack});
  SetDefaultColWidth(64);
  TCustomGrid::SetColCount(2);
  TCustomGrid::SetRowCount(2);
  TCustomGrid::SetFixedCols(1);
  TCustomGrid::SetFixedRows(1);
  FTitleFont->Assign(Font());
  SetBounds(0, 0, 320, 120);
  LayoutChanged();
}

TCustomDBGrid::~TCustomDBGrid() {
  Destroying();
  FDataLink->SetDataSource(nullptr);
  delete FDataLink;
  FDataLink = nullptr;
  delete FColumns;
  FColumns = nullptr;
  delete FBookmarks;
  FBookmarks = nullptr;
  delete FTitleFont;
}

TDBGridColumns* TCustomDBGrid::CreateColumns() { return new TDBGridColumns(this); }
TGridDataLink* TCustomDBGrid::CreateDataLink() { return new TGridDataLink(this); }
TColumn* TCustomDBGrid::CreateColumn() { return static_cast<TColumn*>(FColumns->TCollection::Add()); }

void TCustomDBGrid::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  for (int I = 0; I < FColumns->Count(); ++I) FColumns->Items(I)->FFieldResolved = false;
  FDataLink->SetDataSource(Value);
  LinkActive(FDataLink->Active());
}

void TCustomDBGrid::SetOptions(TDBGridOptions Value) {
  if (Value.Contains(dgRowSelect)) Value -= TDBGridOptions{dgEditing, dgAlwaysShowEditor};
  const TDBGridOptions Old = FOptions;
  FOptions = Value;
  TGridOptions G;
  if (Value.Contains(dgEditing)) G += goEditing;
  if (Value.Contains(dgTabs)) G += goTabs;
  if (Value.Contains(dgRowSelect)) G += goRowSelect;
  if (Value.Contains(dgAlwaysShowEditor)) G += goAlwaysShowEditor;
  if (Value.Contains(dgColLines)) G += TGridOptions{goFixedVertLine, goVertLine};
  if (Value.Contains(dgRowLines)) G += TGridOptions{goFixedHorzLine, goHorzLine};
  if (Value.Contains(dgColumnResize)) G += TGridOptions{goColSizing, goColMoving};
  if (Value.Contains(dgTitleClick)) G += goFixedColClick;
  if (Value.Contains(dgTitleHotTrack)) G += goFixedHotTrack;
  if (Value.Contains(dgMultiSelect) && Value.Contains(dgRowSelect)) G += goRangeSelect;
  // Grid options the data grid does not govern (goFixedRowClick, set by a
  // descendant) are kept.
  const TGridOptions Governed{goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goFixedVertLine, goVertLine,
                              goFixedHorzLine, goHorzLine, goColSizing, goColMoving, goFixedColClick,
                              goFixedHotTrack, goRangeSelect};
  TCustomGrid::SetOptions(G + (TCustomGrid::Options() - Governed));
  if (Old.Contains(dgMultiSelect) && !Value.Contains(dgMultiSelect)) ClearSelection();
  const TDBGridOptions Layout{dgTitles, dgIndicator, dgColLines, dgRowLines};
  bool LayoutDiffers = false;
  for (TDBGridOption O : {dgTitles, dgIndicator, dgColLines, dgRowLines})
    if (Old.Contains(O) != Value.Contains(O)) LayoutDiffers = true;
  (void)Layout;
  if (LayoutDiffers) LayoutChanged();
  else Invalidate();
}

void TCustomDBGrid::TitleFontChanged(TObject*) {
  if (!FColumns) return;
  for (int I = 0; I < FColumns->Count(); ++I) FColumns->Items(I)->Title()->RefreshDefaultFont();
  LayoutChanged();
}

void TCustomDBGrid::CMFontChanged() {
  TCustomGrid::CMFontChanged();
  if (!FColumns) return;
  for (int I = 0; I < FColumns->Count(); ++I) FColumns->Items(I)->RefreshDefaultFont();
  LayoutChanged();
}

void TCustomDBGrid::Loaded() {
  TCustomGrid::Loaded();
  LayoutChanged();
}

// -- fields and columns

int TCustomDBGrid::FieldCount() const { return FColumns->Count(); }

TField* TCustomDBGrid::Fields(int Index) const {
  return Index >= 0 && Index < FColumns->Count() ? FColumns->Items(Index)->Field() : nullptr;
}

bool TCustomDBGrid::ValidFieldIndex(int FieldIndex) const { return Fields(FieldIndex) != nullptr; }

int TCustomDBGrid::SelectedIndex() const { return RawToDataColumn(Col()); }

void TCustomDBGrid::SetSelectedIndex(int Value) { MoveCol(DataToRawColumn(Value), 0); }

TField* TCustomDBGrid::SelectedField() const {
  const int I = SelectedIndex();
  return I >= 0 && I < FColumns->Count() ? FColumns->Items(I)->Field() : nullptr;
}

void TCustomDBGrid::SetSelectedField(TField* Value) {
  if (!Value) return;
  for (int I = 0; I < FColumns->Count(); ++I)
    if (FColumns->Items(I)->Field() == Value) {
      MoveCol(DataToRawColumn(I), 0);
      return;
    }
}

void TCustomDBGrid::FocusCell(TField* Field) { SetSelectedField(Field); }

// -- layout

void TCustomDBGrid::BeginLayout() {
  BeginUpdate();
  if (FLayoutLock == 0) FColumns->BeginUpdate();
  ++FLayoutLock;
}

void TCustomDBGrid::EndLayout() {
  if (FLayoutLock <= 0) return;
  try {
    if (FLayoutLock == 1) {
      try {
        InternalLayout();
      } catch (...) {
        FColumns->EndUpdate();
        throw;
      }
      FColumns->EndUpdate();
    }
  } catch (...) {
    --FLayoutLock;
    EndUpdate();
    throw;
  }
  --FLayoutLock;
  EndUpdate();
}

bool TCustomDBGrid::AcquireLayoutLock() {
  const bool Result = FUpdateLock == 0 && FLayoutLock == 0;
  if (Result) BeginLayout();
  return Result;
}

void TCustomDBGrid::LayoutChanged() {
  if (!FColumns || !FDataLink) return;
  if (AcquireLayoutLock()) EndLayout();
  else FLayoutPending = true;
}

void TCustomDBGrid::DefineFieldMap() {
  TDataSet* DS = FDataLink->DataSet();
  std::vector<TField*> Want;
  if (DS && FDataLink->Active())
    for (int I = 0; I < DS->FieldCount(); ++I)
      if (DS->Fields()->Fields(I)->Visible()) Want.push_back(DS->Fields()->Fields(I));
  bool Same = int(Want.size()) == FColumns->Count();
  for (int I = 0; Same && I < FColumns->Count(); ++I) Same = FColumns->Items(I)->FField == Want[I];
  if (Same) return;
  FColumns->Clear();
  for (TField* F : Want) {
    TColumn* C = CreateColumn();
    C->SetStored(false);
    C->FFieldName = F->FieldName();
    C->FField = F;
    C->FFieldResolved = true;
  }
}

void TCustomDBGrid::RowHeightsChanged() {
  TCustomGrid::RowHeightsChanged();
  if (FDataLink && FDataLink->Active() && !FInInternalLayout && Widget()) UpdateRowCount();
}

void TCustomDBGrid::InternalLayout() {
  if (IsLoading()) return;
  FInInternalLayout = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FInInternalLayout};
  FLayoutPending = false;
  if (FColumns->State() == csDefault) {
    if (FDataLink->Active()) DefineFieldMap();
    else FColumns->Clear();
  } else {
    for (int I = 0; I < FColumns->Count(); ++I) FColumns->Items(I)->FFieldResolved = false;
  }
  FIndicatorOffset = FOptions.Contains(dgIndicator) ? 1 : 0;
  FTitleOffset = FOptions.Contains(dgTitles) ? 1 : 0;
  // Row height from the font (the title row from the title fonts).
  const QFontMetrics M(Font()->ToQFont());
  int K = M.height() + 4;
  if (FOptions.Contains(dgRowLines)) K += GridLineWidth();
  SetDefaultRowHeight(K);
  const int NewCols = std::max(1, FColumns->Count() + FIndicatorOffset);
  if (FIndicatorOffset == 0 && ColCount() > NewCols) TCustomGrid::SetFixedCols(0);
  TCustomGrid::SetColCount(std::max(NewCols, FIndicatorOffset + 1));
  TCustomGrid::SetFixedCols(FIndicatorOffset);
  if (FTitleOffset > 0) {
    int TH = QFontMetrics(FTitleFont->ToQFont()).height();
    for (int I = 0; I < FColumns->Count(); ++I)
      TH = std::max(TH, QFontMetrics(FColumns->Items(I)->Title()->Font()->ToQFont()).height());
    TH += 6;
    if (RowCount() < 2) TCustomGrid::SetRowCount(2);
    TCustomGrid::SetRowHeights(0, TH);
  }
  UpdateRowCount();
  SetColumnAttributes();
  UpdateActive();
  Invalidate();
}

void TCustomDBGrid::SetColumnAttributes() {
  for (int I = 0; I < FColumns->Count(); ++I) {
    TColumn* C = FColumns->Items(I);
    TCustomGrid::SetColWidths(I + FIndicatorOffset, C->Showing() ? C->Width() : -1);
  }
  if (FIndicatorOffset > 0) TCustomGrid::SetColWidths(0, FIndicatorWidth);
  if (FColumns->Count() == 0 && ColCount() > FIndicatorOffset) TCustomGrid::SetColWidths(FIndicatorOffset, DefaultColWidth());
}

int TCustomDBGrid::RowsThatFit() const {
  int Fixed = 0;
  const int Line = (TCustomGrid::Options().Contains(goHorzLine) || TCustomGrid::Options().Contains(goFixedHorzLine))
                       ? GridLineWidth() : 0;
  for (int I = 0; I < FTitleOffset; ++I) Fixed += RowHeights(I) + Line;
  const int Step = DefaultRowHeight() + Line;
  return std::max(1, (GetClientRect().Height() - Fixed + Line) / std::max(1, Step));
}

void TCustomDBGrid::UpdateRowCount() {
  const int Old = RowCount();
  if (RowCount() <= FTitleOffset) TCustomGrid::SetRowCount(FTitleOffset + 1);
  TCustomGrid::SetFixedRows(FTitleOffset);
  // The one data row the grid keeps without records is hidden: no empty row,
  // check box or highlight stands for a record that is not there.
  const bool NoRows = !FDataLink->Active() || FDataLink->RecordCount() == 0;
  if (!NoRows && RowHeights(FTitleOffset) < 0) TCustomGrid::SetRowHeights(FTitleOffset, DefaultRowHeight());
  if (NoRows || !Widget()) {
    TCustomGrid::SetRowCount(1 + FTitleOffset);
    if (NoRows) TCustomGrid::SetRowHeights(FTitleOffset, -1);
  } else {
    FDataLink->SetBufferCount(RowsThatFit());
    TCustomGrid::SetRowCount(FDataLink->RecordCount() + FTitleOffset);
    if (FOptions.Contains(dgRowSelect)) SetTopRow(FixedRows());
    UpdateActive();
  }
  if (Old != RowCount()) Invalidate();
}

void TCustomDBGrid::UpdateActive() {
  if (!FDataLink->Active() || !Widget() || IsLoading()) return;
  const int NewRow = FDataLink->ActiveRecord() + FTitleOffset;
  if (NewRow < RowCount() && Row() != NewRow) {
    if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
    MoveColRow(Col(), NewRow, false, false);
    InvalidateEditor();
  }
  FSelRow = Row();
}

void TCustomDBGrid::Resize() {
  TCustomGrid::Resize();
  if (FDataLink && FDataLink->Active()) {
    UpdateRowCount();
    UpdateScrollBar();
  }
}

// -- data link events

void TCustomDBGrid::LinkActive(bool Value) {
  if (!Value) HideEditor();
  FBookmarks->LinkActive(Value);
  FSelectionAnchor = TBookmark();
  FSelecting = false;
  for (int I = 0; I < FColumns->Count(); ++I) FColumns->Items(I)->FFieldResolved = false;
  LayoutChanged();
  UpdateScrollRange();
  UpdateScrollBar();
  if (Value && FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
}

void TCustomDBGrid::DataChanged() {
  // Deleted records leave the selection (records hidden by a filter stay).
  FBookmarks->DropDeleted();
  if (!Widget()) return;
  UpdateRowCount();
  // The bar comes and goes as rows are added, deleted or filtered away.
  if (VertScrollNeeded() != ScrollBarVisible(false)) UpdateScrollRange();
  UpdateScrollBar();
  UpdateActive();
  InvalidateEditor();
  Invalidate();
}

void TCustomDBGrid::EditingChanged() {
  if (FOptions.Contains(dgIndicator)) InvalidateCell(0, FSelRow);
  if (FDataLink->DataSet() && FDataLink->DataSet()->State() == dsInsert) InvalidateEditor();
}

void TCustomDBGrid::RecordChanged(TField* Field) {
  if (!Widget()) return;
  if (!Field) Invalidate();
  else
    for (int I = 0; I < FColumns->Count(); ++I)
      if (FColumns->Items(I)->Field() == Field) InvalidateCol(DataToRawColumn(I));
  TField* CField = SelectedField();
  if ((!Field || CField == Field) && CField && CField->Text() != FEditText) {
    InvalidateEditor();
    if (InplaceEditor()) InplaceEditor()->Deselect();
  }
}

void TCustomDBGrid::Scroll(int Distance) {
  if (!Widget()) return;
  const int OldRow = Row();
  if (FDataLink->ActiveRecord() >= RowCount() - FTitleOffset) UpdateRowCount();
  UpdateScrollBar();
  UpdateActive();
  if (Distance != 0) {
    HideEditor();
    Invalidate();
    if (FOptions.Contains(dgAlwaysShowEditor)) ShowEditor();
  } else {
    // The row the cursor left loses its marker and highlight in every cell.
    if (OldRow != Row() && OldRow < RowCount()) InvalidateRow(OldRow);
    InvalidateRow(Row());
  }
}

void TCustomDBGrid::UpdateData() {
  TField* F = SelectedField();
  if (F) F->SetText(FEditText);
}

// -- scroll bar: the dataset's position, not the window's

bool TCustomDBGrid::VertScrollNeeded() const {
  if (!FDataLink || !FDataLink->Active()) return false;
  TDataSet* DS = FDataLink->DataSet();
  return DS && DS->RecordCount() > FDataLink->RecordCount();
}

void TCustomDBGrid::UpdateScrollPos() {
  TCustomGrid::UpdateScrollPos();
  UpdateScrollBar();
}

void TCustomDBGrid::UpdateScrollBar() {
  QScrollBar* S = VertScrollBar();
  if (!S || !FDataLink || !FDataLink->Active()) return;
  TDataSet* DS = FDataLink->DataSet();
  if (!DS) return;
  const bool Old = FSettingScrollFromData;
  FSettingScrollFromData = true;
  const QSignalBlocker Block(S);
  S->setRange(1, std::max(1, DS->RecordCount()));
  S->setPageStep(std::max(1, FDataLink->RecordCount()));
  S->setValue(std::max(1, DS->RecNo()));
  FSettingScrollFromData = Old;
}

void TCustomDBGrid::ModifyScrollBar(int ScrollBar, int Code, int Pos, bool RTL) {
  if (ScrollBar == 0 || !FDataLink->Active()) {
    TCustomGrid::ModifyScrollBar(ScrollBar, Code, Pos, RTL);
    return;
  }
  if (FSettingScrollFromData) return;
  TDataSet* DS = FDataLink->DataSet();
  FDataLink->UpdateData();
  if (DS && Pos != DS->RecNo()) DS->SetRecNo(Pos);
}

// -- painting

bool TCustomDBGrid::HighlightCell(int, int, const String&, TGridDrawState AState) {
  // The record being painted is the data link's active one.
  if (MultiSelecting() && FBookmarks->CurrentRowSelected()) return true;
  return AState.Contains(gdSelected) && (FOptions.Contains(dgAlwaysShowSelection) || IsActiveControl()) &&
         (FUpdateLock == 0 || FOptions.Contains(dgRowSelect));
}

void TCustomDBGrid::WriteText(const TRect& ARect, int DX, int DY, const String& Text, TAlignment Alignment) {
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(ARect);
  C->Brush()->SetStyle(bsClear);
  TRect R(ARect.Left + DX, ARect.Top, ARect.Right - DX, ARect.Bottom);
  (void)DY;
  const TTextFormats H = Alignment == taRightJustify ? tfRight : Alignment == taCenter ? tfCenter : tfLeft;
  C->TextRect(R, Text, TTextFormatSet{H, tfVerticalCenter, tfSingleLine, tfEndEllipsis, tfNoPrefix});
  C->Brush()->SetStyle(bsSolid);
}

void TCustomDBGrid::DrawIndicator(const TRect& ARect, int ARow) {
  TCanvas* C = Canvas();
  TDataSet* DS = FDataLink->DataSet();
  if (!FDataLink->Active() || !DS) return;
  const TPoint M = ARect.CenterPoint();
  if (MultiSelecting() && ARow < FDataLink->RecordCount()) {
    // A dot marks a selected record (left of the arrow on the current one).
    const int Old = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(ARow);
    const bool Selected = FBookmarks->CurrentRowSelected();
    FDataLink->SetActiveRecord(Old);
    if (Selected && ARow != FDataLink->ActiveRecord()) {
      C->Brush()->SetColor(clWindowText);
      C->Brush()->SetStyle(bsSolid);
      C->FillRect(TRect(M.X - 2, M.Y - 2, M.X + 2, M.Y + 2));
    }
  }
  if (ARow != FDataLink->ActiveRecord()) return;
  C->Pen()->SetColor(clWindowText);
  C->Brush()->SetColor(clWindowText);
  C->Brush()->SetStyle(bsSolid);
  switch (DS->State()) {
    case dsEdit:  // a caret: editing
      C->FillRect(TRect(M.X - 1, M.Y - 5, M.X + 1, M.Y + 5));
      C->FillRect(TRect(M.X - 3, M.Y - 5, M.X + 3, M.Y - 4));
      C->FillRect(TRect(M.X - 3, M.Y + 4, M.X + 3, M.Y + 5));
      break;
    case dsInsert: {  // an asterisk: a new record
      C->Brush()->SetStyle(bsClear);
      TRect R = ARect;
      C->TextRect(R, QStringLiteral("*"), TTextFormatSet{tfCenter, tfVerticalCenter, tfSingleLine});
      break;
    }
    default:  // the arrow of the current record
      C->Polygon({TPoint(M.X - 2, M.Y - 4), TPoint(M.X + 2, M.Y), TPoint(M.X - 2, M.Y + 4)});
      break;
  }
  C->Brush()->SetStyle(bsSolid);
}

void TCustomDBGrid::DrawTitleCell(int ACol, int, TColumn* Column, TGridDrawState State) {
  TCanvas* C = Canvas();
  const TRect R = CellRect(DataToRawColumn(ACol), 0);
  C->Font()->Assign(Column->Title()->Font());
  TColor Back = Column->Title()->Color();
  C->Brush()->SetColor(Back);
  DrawCellBackground(R, Back, State, DataToRawColumn(ACol), 0);
  const int Shift = State.Contains(gdPressed) ? 1 : 0;
  C->Brush()->SetStyle(bsClear);
  TRect T(R.Left + 4 + Shift, R.Top + Shift, R.Right - 4 + Shift, R.Bottom + Shift);
  const TAlignment A = Column->Title()->Alignment();
  const TTextFormats H = A == taRightJustify ? tfRight : A == taCenter ? tfCenter : tfLeft;
  C->TextRect(T, Column->Title()->Caption(), TTextFormatSet{H, tfVerticalCenter, tfSingleLine, tfEndEllipsis, tfNoPrefix});
  C->Brush()->SetStyle(bsSolid);
}

void TCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* C = Canvas();
  ARow -= FTitleOffset;
  ACol -= FIndicatorOffset;
  if (ACol < 0) {
    if (ARow >= 0) DrawIndicator(ARect, ARow);
    return;
  }
  if (ACol >= FColumns->Count()) return;
  TColumn* Column = FColumns->Items(ACol);
  if (!Column->Showing()) return;
  if (ARow < 0) {
    DrawTitleCell(ACol, ARow + FTitleOffset, Column, AState);
    return;
  }
  C->Font()->Assign(Column->Font());
  C->Brush()->SetColor(Column->Color());
  if (!FDataLink->Active()) {
    C->FillRect(ARect);
    return;
  }
  String Value;
  const int OldActive = FDataLink->ActiveRecord();
  FDataLink->SetActiveRecord(ARow);
  try {
    TField* F = Column->Field();
    if (F) Value = F->DisplayText();
    if (HighlightCell(ACol, ARow, Value, AState) && DefaultDrawing()) {
      C->Brush()->SetColor(clHighlight);
      C->Font()->SetColor(clHighlightText);
    }
    if (!Enabled()) C->Font()->SetColor(clGrayText);
    if (DefaultDrawing()) WriteText(ARect, 3, 2, Value, Column->Alignment());
    if (FColumns->State() == csDefault) DrawDataCell(ARect, F, AState);
    DrawColumnCell(ARect, ACol, Column, AState);
  } catch (...) {
    FDataLink->SetActiveRecord(OldActive);
    throw;
  }
  FDataLink->SetActiveRecord(OldActive);
}

void TCustomDBGrid::DrawColumnCell(const TRect& Rect, int DataCol, TColumn* Column, TGridDrawState State) {
  if (OnDrawColumnCell) OnDrawColumnCell(this, Rect, DataCol, Column, State);
}

void TCustomDBGrid::DrawDataCell(const TRect& Rect, TField* Field, TGridDrawState State) {
  if (OnDrawDataCell) OnDrawDataCell(this, Rect, Field, State);
}

void TCustomDBGrid::DefaultDrawColumnCell(const TRect& Rect, int, TColumn* Column, TGridDrawState) {
  TField* F = Column->Field();
  WriteText(Rect, 3, 2, F ? F->DisplayText() : String(), Column->Alignment());
}

void TCustomDBGrid::DefaultDrawDataCell(const TRect& Rect, TField* Field, TGridDrawState) {
  WriteText(Rect, 3, 2, Field ? Field->DisplayText() : String(), Field ? Field->Alignment() : taLeftJustify);
}

// -- columns, cells, keys and mouse

void TCustomDBGrid::ColEnter() {
  if (OnColEnter) OnColEnter(this);
}

void TCustomDBGrid::ColExit() {
  if (OnColExit) OnColExit(this);
}

void TCustomDBGrid::CellClick(TColumn* Column) {
  if (OnCellClick) OnCellClick(Column);
}

void TCustomDBGrid::TitleClick(TColumn* Column) {
  if (OnTitleClick) OnTitleClick(Column);
}

void TCustomDBGrid::MoveCol(int RawCol, int Direction) {
  FDataLink->UpdateData();
  if (RawCol >= ColCount()) RawCol = ColCount() - 1;
  if (RawCol < FIndicatorOffset) RawCol = FIndicatorOffset;
  if (Direction != 0) {
    while (RawCol < ColCount() && RawCol >= FIndicatorOffset && ColWidths(RawCol) <= 0) RawCol += Direction;
    if (RawCol >= ColCount() || RawCol < FIndicatorOffset) return;
  }
  const int OldCol = Col();
  if (RawCol == OldCol) return;
  if (!FInColExit) {
    FInColExit = true;
    try {
      ColExit();
    } catch (...) {
      FInColExit = false;
      throw;
    }
    FInColExit = false;
    if (Col() != OldCol) return;
  }
  if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
  TCustomGrid::SetCol(RawCol);
  if (Col() == RawCol) ColEnter();
}

bool TCustomDBGrid::SelectCell(int ACol, int ARow) { return TCustomGrid::SelectCell(ACol, ARow); }

void TCustomDBGrid::ColWidthsChanged() {
  if ((FDataLink->Active() || FColumns->State() == csCustomized) && AcquireLayoutLock()) {
    try {
      for (int I = FIndicatorOffset; I < ColCount() && I - FIndicatorOffset < FColumns->Count(); ++I)
        if (ColWidths(I) >= 0) FColumns->Items(I - FIndicatorOffset)->SetWidth(ColWidths(I));
    } catch (...) {
      EndLayout();
      throw;
    }
    EndLayout();
  }
  TCustomGrid::ColWidthsChanged();
}

void TCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
  FromIndex = RawToDataColumn(FromIndex);
  ToIndex = RawToDataColumn(ToIndex);
  if (FromIndex >= 0 && FromIndex < FColumns->Count() && ToIndex >= 0 && ToIndex < FColumns->Count()) {
    BeginLayout();
    try {
      FColumns->Items(FromIndex)->SetIndex(ToIndex);
    } catch (...) {
      EndLayout();
      throw;
    }
    EndLayout();
  }
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDBGrid::TopLeftChanged() { TCustomGrid::TopLeftChanged(); }

void TCustomDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The control's own key event first.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == 0) return;
  if (!FDataLink->Active() || !CanGridAcceptKey(Key, Shift)) {
    TCustomGrid::KeyDown(Key, Shift);
    return;
  }
  TDataSet* DS = FDataLink->DataSet();
  const bool Ctrl = Shift.Contains(ssCtrl);
  auto NextRow = [&](bool Select) {
    (void)Select;
    FDataLink->UpdateData();
    if (DS->State() == dsInsert && !DS->Modified() && !FDataLink->IsModified()) {
      if (DS->Eof()) return;
      DS->Cancel();
    } else {
      DS->Next();
    }
    if (DS->Eof() && FOptions.Contains(dgEditing) && !FReadOnly && DS->CanModify() && DS->State() != dsInsert &&
        !FOptions.Contains(dgRowSelect) && CanInsertRecord())
      DS->Append();
  };
  auto PriorRow = [&] {
    FDataLink->UpdateData();
    if (DS->State() == dsInsert && !DS->Modified() && DS->Eof() && !FDataLink->IsModified()) DS->Cancel();
    else DS->Prior();
  };
  // dgMultiSelect: Shift+Up/Down select from where the run began (the anchor);
  // a step back towards the anchor deselects; a move without Shift clears.
  auto DoSelection = [&](bool Select, int Direction, const std::function<void()>& Move) {
    bool AddAfter = false;
    if (MultiSelecting()) {
      if (Select && Shift.Contains(ssShift)) {
        if (!FSelecting) {
          FSelectionAnchor = FBookmarks->CurrentRow();
          FBookmarks->SetCurrentRowSelected(true);
          FSelecting = true;
          AddAfter = true;
        } else {
          AddAfter = DS->CompareBookmarks(FBookmarks->CurrentRow(), FSelectionAnchor) != -Direction;
          if (!AddAfter) FBookmarks->SetCurrentRowSelected(false);
        }
      } else ClearSelection();
    }
    Move();
    if (AddAfter) FBookmarks->SetCurrentRowSelected(true);
  };
  switch (Key) {
    case VK_UP: DoSelection(true, -1, PriorRow); break;
    case VK_DOWN: DoSelection(true, 1, [&] { NextRow(true); }); break;
    case VK_LEFT:
      if (FOptions.Contains(dgRowSelect)) SetLeftCol(LeftCol() - 1);
      else MoveCol(Col() - 1, -1);
      break;
    case VK_RIGHT:
      if (FOptions.Contains(dgRowSelect)) SetLeftCol(LeftCol() + 1);
      else MoveCol(Col() + 1, 1);
      break;
    case VK_HOME:
      if (Ctrl || FOptions.Contains(dgRowSelect)) {
        FDataLink->UpdateData();
        if (MultiSelecting()) ClearSelection();
        DS->First();
      } else MoveCol(FIndicatorOffset, 1);
      break;
    case VK_END:
      if (Ctrl || FOptions.Contains(dgRowSelect)) {
        FDataLink->UpdateData();
        if (MultiSelecting()) ClearSelection();
        DS->Last();
      } else MoveCol(ColCount() - 1, -1);
      break;
    case VK_NEXT:
      FDataLink->UpdateData();
      if (MultiSelecting()) ClearSelection();
      DS->MoveBy(std::max(1, VisibleRowCount()));
      break;
    case VK_PRIOR:
      FDataLink->UpdateData();
      if (MultiSelecting()) ClearSelection();
      DS->MoveBy(-std::max(1, VisibleRowCount()));
      break;
    case VK_INSERT:
      if (!Ctrl && FOptions.Contains(dgEditing) && !FReadOnly && DS->CanModify() && CanInsertRecord()) DS->Insert();
      break;
    case VK_DELETE:
      if (Ctrl && !FReadOnly && DS->CanModify() && !DS->IsEmpty() && CanDeleteRecord()) {
        // With records selected, Ctrl+Delete deletes them all.
        const bool Many = MultiSelecting() && FBookmarks->Count() > 1;
        const String Question = Many ? QStringLiteral("Delete all selected records?") : QStringLiteral("Delete record?");
        if (!FOptions.Contains(dgConfirmDelete) ||
            MessageDlg(Question, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}, 0) != mrCancel) {
          if (MultiSelecting() && FBookmarks->Count() > 0) FBookmarks->Delete();
          else DS->Delete();
        }
      } else {
        TCustomGrid::KeyDown(Key, Shift);
        return;
      }
      break;
    case VK_TAB:
      // dgTabs decides whether Tab reaches the grid (WantTabs); a Tab that does
      // (or a key a descendant turned into Tab) moves to the next cell.
      if (Shift.Contains(ssAlt)) {
        TCustomGrid::KeyDown(Key, Shift);
        return;
      }
      if (!Shift.Contains(ssShift)) {
        int C = Col() + 1;
        while (C < ColCount() && ColWidths(C) <= 0) ++C;
        if (C < ColCount()) MoveCol(C, 1);
        else {
          NextRow(false);
          MoveCol(FIndicatorOffset, 1);
        }
      } else {
        int C = Col() - 1;
        while (C >= FIndicatorOffset && ColWidths(C) <= 0) --C;
        if (C >= FIndicatorOffset) MoveCol(C, -1);
        else if (!DS->Bof()) {
          PriorRow();
          MoveCol(ColCount() - 1, -1);
        }
      }
      break;
    case VK_ESCAPE: {
      // Esc cancels the row being edited or the cell's change and closes the
      // editor; with nothing of that to cancel, the key is the form's (its
      // Cancel button), as when a button takes the dialog keys first.
      const bool Pending = FDataLink->Editing() || FDataLink->IsModified() || EditorMode();
      FDataLink->Reset();
      if (!FOptions.Contains(dgAlwaysShowEditor)) HideEditor();
      if (!Pending) return;
      break;
    }
    case VK_F2:
      if (FOptions.Contains(dgEditing)) SetEditorMode(true);
      break;
    default:
      TCustomGrid::KeyDown(Key, Shift);
      return;
  }
  Key = 0;
}

void TCustomDBGrid::KeyPress(QChar& Key) {
  if (!FOptions.Contains(dgAlwaysShowEditor) && Key.unicode() == 13 && FDataLink->Active()) {
    if (EditorMode()) {
      HideEditor();
      FDataLink->UpdateData();
    } else ShowEditor();
    Key = QChar();
    return;
  }
  TCustomGrid::KeyPress(Key);
}

void TCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus() && !IsActiveControl() && Widget()) Widget()->setFocus(Qt::MouseFocusReason);
  TGridDrawInfo Fixed;
  TGridState S;
  int I, P, O;
  CalcSizingState(X, Y, S, I, P, O, Fixed);
  const TGridCoord Cell = MouseCoord(X, Y);
  if (S != gsNormal || Cell.X < 0 || Cell.Y < FTitleOffset || !FDataLink->Active() || Button != mbLeft) {
    FDataLink->UpdateData();
    TCustomGrid::MouseDown(Button, Shift, X, Y);
    return;
  }
  BeginUpdate();
  try {
    FDataLink->UpdateData();
    HideEditor();
    const int OldCol = Col(), OldRow = Row();
    const TBookmark Before = MultiSelecting() ? FDataLink->DataSet()->GetBookmark() : TBookmark();
    if (Cell.Y - Row() != 0) FDataLink->MoveBy(Cell.Y - Row());
    if (MultiSelecting()) {
      FSelecting = false;
      const bool Ctrl = Shift.Contains(ssCtrl);
      if (Shift.Contains(ssShift)) {
        TDataSet* DS = FDataLink->DataSet();
        const TBookmark Anchor = DS->BookmarkValid(FSelectionAnchor) ? FSelectionAnchor : Before;
        SelectRange(Anchor, Ctrl);
      } else {
        if (Ctrl) FBookmarks->SetCurrentRowSelected(!FBookmarks->CurrentRowSelected());
        else {
          FBookmarks->Clear();
          FBookmarks->SetCurrentRowSelected(true);
        }
        FSelectionAnchor = FDataLink->DataSet()->GetBookmark();
      }
    }
    if (Cell.X >= FIndicatorOffset) MoveCol(Cell.X, 0);
    // A click that selects records (Ctrl, Shift) does not start the editor.
    const bool Selecting = MultiSelecting() && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift));
    if ((Cell.X == OldCol && Cell.Y == OldRow && !Shift.Contains(ssDouble) && !Selecting) ||
        FOptions.Contains(dgAlwaysShowEditor))
      ShowEditor();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Invalidate();
  // With goFixedRowClick (set by a descendant) the indicator cell presses like a button.
  if (Cell.X < FIndicatorOffset && TCustomGrid::Options().Contains(goFixedRowClick)) {
    const TGridCoord Now = MouseCoord(X, Y);
    InvalidateHotTrackCell();
    HotTrackCell() = {Now, true, Button};
    InvalidateCell(Now.X, Now.Y);
  }
  TControl::MouseDown(Button, Shift, X, Y);
}

void TCustomDBGrid::ClearSelection() {
  FBookmarks->Clear();
  FSelecting = false;
}

void TCustomDBGrid::SelectRange(const TBookmark& Anchor, bool Keep) {
  TDataSet* DS = FDataLink->DataSet();
  const TBookmark Target = DS->GetBookmark();
  if (!Keep) FBookmarks->Clear();
  if (Anchor.IsEmpty() || !DS->BookmarkValid(Anchor) || Target.IsEmpty()) {
    FBookmarks->SetCurrentRowSelected(true);
    FSelectionAnchor = Target;
    return;
  }
  const int Dir = DS->CompareBookmarks(Anchor, Target) <= 0 ? 1 : -1;
  const int OldRow = FDataLink->ActiveRecord();
  // Walk from the anchor to the clicked record; the dataset comes back to it.
  DS->DisableControls();
  try {
    DS->GotoBookmark(Anchor);
    for (;;) {
      FBookmarks->SetCurrentRowSelected(true);
      if (DS->GetBookmark() == Target) break;
      DS->MoveBy(Dir);
      if (Dir > 0 ? DS->Eof() : DS->Bof()) break;
    }
    DS->GotoBookmark(Target);
    // The walk scrolled the rows; bring the clicked record back to the row it
    // was clicked on (to the window's edge and back again).
    const int Now = FDataLink->ActiveRecord();
    if (Now != OldRow) {
      const int N = Now > OldRow ? FDataLink->BufferCount() - OldRow - 1 : -OldRow;
      const int R = DS->MoveBy(N);
      DS->MoveBy(-R);
    }
  } catch (...) {
    DS->EnableControls();
    throw;
  }
  DS->EnableControls();
  Invalidate();
}

void TCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridState S = FGridState;
  const bool Moved = (S == gsColMoving && FMovePos != FMoveIndex);
  const TGridCoord Cell = MouseCoord(X, Y);
  TCustomGrid::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || Moved || S == gsColSizing || S == gsRowSizing) return;
  if (Cell.X < FIndicatorOffset || Cell.Y < 0 || Cell.X - FIndicatorOffset >= FColumns->Count()) return;
  if (Cell.Y < FTitleOffset) TitleClick(FColumns->Items(RawToDataColumn(Cell.X)));
  else if (SelectedIndex() >= 0 && SelectedIndex() < FColumns->Count()) CellClick(FColumns->Items(SelectedIndex()));
}

bool TCustomDBGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
  if (Handled) return true;
  if (!FDataLink->Active()) return TCustomGrid::DoMouseWheelDown(Shift, MousePos);
  FDataLink->UpdateData();
  if (MultiSelecting()) ClearSelection();
  FDataLink->DataSet()->MoveBy(1);
  return true;
}

bool TCustomDBGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  if (Handled) return true;
  if (!FDataLink->Active()) return TCustomGrid::DoMouseWheelUp(Shift, MousePos);
  FDataLink->UpdateData();
  if (MultiSelecting()) ClearSelection();
  FDataLink->DataSet()->MoveBy(-1);
  return true;
}

void TCustomDBGrid::DoExit() {
  try {
    if (FDataLink->Active() && FOptions.Contains(dgCancelOnExit)) {
      TDataSet* DS = FDataLink->DataSet();
      if (DS && DS->State() == dsInsert && !DS->Modified() && !FDataLink->IsModified()) DS->Cancel();
    }
  } catch (...) {
    TCustomGrid::DoExit();
    throw;
  }
  TCustomGrid::DoExit();
}

// -- editor

TInplaceEdit* TCustomDBGrid::CreateEditor() { return new TDBGridInplaceEdit(this); }

bool TCustomDBGrid::CanEditShow() {
  if (FLayoutLock != 0 || !FDataLink->Active()) return false;
  return TCustomGrid::CanEditShow();
}

bool TCustomDBGrid::CanEditAcceptKey(QChar Key) {
  TField* F = SelectedField();
  (void)Key;
  return FDataLink->Active() && F;
}

bool TCustomDBGrid::CanEditModify() {
  if (FReadOnly || !FDataLink->Active() || FDataLink->ReadOnly()) return false;
  const int I = SelectedIndex();
  if (I < 0 || I >= FColumns->Count()) return false;
  TColumn* C = FColumns->Items(I);
  TField* F = C->Field();
  if (C->ReadOnly() || !F || !F->CanModify()) return false;
  if ((F->DataType() == ftBlob || F->DataType() == ftGraphic || F->DataType() == ftBytes) && !F->OnSetText) return false;
  FDataLink->Edit();
  if (!FDataLink->Editing()) return false;
  FDataLink->Modified();
  return true;
}

String TCustomDBGrid::GetEditText(int ACol, int) {
  String Result;
  const int I = RawToDataColumn(ACol);
  if (FDataLink->Active() && I >= 0 && I < FColumns->Count())
    if (TField* F = FColumns->Items(I)->Field()) Result = F->Text();
  FEditText = Result;
  return Result;
}

void TCustomDBGrid::SetEditText(int, int, const String& Value) { FEditText = Value; }

int TCustomDBGrid::GetEditLimit() {
  // Only a text's declared size limits what is typed (TField::TextLimit).
  TField* F = SelectedField();
  return F ? F->TextLimit() : 0;
}

String TCustomDBGrid::GetEditMask(int, int) { return String(); }

TEditStyle TCustomDBGrid::GetEditStyle(int ACol, int) {
  const int I = RawToDataColumn(ACol);
  if (I < 0 || I >= FColumns->Count()) return esSimple;
  TColumn* C = FColumns->Items(I);
  switch (C->ButtonStyle()) {
    case cbsEllipsis: return esEllipsis;
    case cbsAuto: {
      TField* F = C->Field();
      if (F && F->Lookup() && F->LookupDataSet()) return esPickList;
      if (C->HasPickList()) return esPickList;
      return esSimple;
    }
    default: return esSimple;
  }
}

void TCustomDBGrid::EditButtonClick() {
  if (OnEditButtonClick) OnEditButtonClick(this);
}
