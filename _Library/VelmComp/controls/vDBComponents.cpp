/*
 * Implements the data-aware buttons, caption labels and button-bar settings declared beside it,
 * plus helpers for naming and showing data controls. TvDataLink passes each active, editing and
 * data-set change to a stored callback after the base handling; TvDBMoveButton routes all three to
 * UpdateEnabled, which asks IsDBButtonEnabled, and its Click runs DoDBButtonAction. Both label
 * classes place themselves beside their owner control through BoundLabelPlace. TDBBoundLabel
 * builds its caption in RefreshCaption and measures it through DoDrawText, so bold text and the
 * required mark count in its size. Data sources, fields and image lists held by pointer are
 * watched through free notifications and dropped when freed.
 */
#include "vDBComponents.h"

#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"

// ---------------------------------------------------------------- TvDataLink

TvDataLink::TvDataLink(TNotifyEvent ActiveChEvent, TNotifyEvent EditingChEvent, TNotifyEvent DataSetChEvent)
    : FActiveChEvent(std::move(ActiveChEvent)),
      FEditingChEvent(std::move(EditingChEvent)),
      FDataSetChEvent(std::move(DataSetChEvent)) {
  SetVisualControl(true);
}

bool TvDataLink::Editing() const { return !DataSource() || IsDataSetEditing(DataSource()); }

// Each of the three overrides runs the base handler first, so the callback sees the link's updated
// state.
void TvDataLink::ActiveChanged() {
  TDataLink::ActiveChanged();
  if (FActiveChEvent) FActiveChEvent(this);
}

void TvDataLink::DataSetChanged() {
  TDataLink::DataSetChanged();
  if (FDataSetChEvent) FDataSetChEvent(this);
}

void TvDataLink::EditingChanged() {
  TDataLink::EditingChanged();
  if (FEditingChEvent) FEditingChEvent(this);
}

// ---------------------------------------------------------------- move button

bool IsDBButtonEnabled(TvDataLink* DataLink, TvDBButtonType ButtonType) {
  // A missing or inactive link, or one without a dataset, disables every kind.
  if (!DataLink || !DataLink->Active()) return false;
  TDataSet* DS = DataLink->DataSet();
  if (!DS) return false;
  const bool Editing = DataLink->Editing();
  // Changing follows only the dataset's own state, while Editing also counts a link without a data
  // source; navigation kinds test Editing, the edit kinds test Changing.
  const bool Changing = DS->State() == dsEdit || DS->State() == dsInsert;
  const bool Empty = DS->IsEmpty();
  const bool Modifiable = DS->CanModify();
  switch (ButtonType) {
    // Example: on the first record Bof is true, so First and Prior are disabled while Next and
    // Last stay enabled unless Eof is also true.
    case btFirst:
    case btPrior: return !DS->Bof() && !Editing;
    case btNext:
    case btLast: return !DS->Eof() && !Editing;
    case btAdd:
    case btInsert:
    case btEnaIfBrowseCanEdit: return !Changing && Modifiable;
    // These also need a current record, so an empty dataset disables them while Add and Insert
    // stay available.
    case btDuplic:
    case btEdit:
    case btDelete: return !Changing && Modifiable && !Empty;
    case btPost:
    case btCancel:
    case btEnaIfEdit: return Changing;
    case btEnaIfNew: return DS->State() == dsInsert;
    case btEnaIfBrowse: return !Changing;
    case btEnaIfNotEmpty: return !Empty;
    case btEnaIfCanModify: return Modifiable;
    case btEnaIfBrowseNotEmpty: return !Changing && !Empty;
  }
  // Reached only for a value outside the enum.
  return false;
}

void DoDBButtonAction(TvDataLink* DataLink, TvDBButtonType ButtonType) {
  TDataSet* DS = DataLink ? DataLink->DataSet() : nullptr;
  if (!DS) return;
  // Exceptions from these dataset calls reach the caller; Click catches only EAbort.
  switch (ButtonType) {
    case btFirst: DS->First(); break;
    case btPrior: DS->Prior(); break;
    case btNext: DS->Next(); break;
    case btLast: DS->Last(); break;
    case btAdd: DS->Append(); break;
    case btInsert: DS->Insert(); break;
    case btEdit: DS->Edit(); break;
    case btDelete: DS->Delete(); break;
    case btPost: DS->Post(); break;
    case btCancel: DS->Cancel(); break;
    default: break;
  }
}

TvDBMoveButton::TvDBMoveButton(TComponent* AOwner) : TvButton(AOwner) {
  // One handler serves all three link events, so activation, state changes and record moves all
  // re-evaluate the enabled state.
  const TNotifyEvent Update = [this](TObject*) { UpdateEnabled(); };
  FDataLink = new TvDataLink(Update, Update, Update);
}

// The button owns its link and frees it; the data source itself is not owned.
TvDBMoveButton::~TvDBMoveButton() { delete FDataLink; }

void TvDBMoveButton::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  // The free notification is taken off the old source and put on the new one, so Notification can
  // detach a source that is destroyed first.
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  UpdateEnabled();
}

void TvDBMoveButton::Notification(TComponent* AComponent, TOperation Operation) {
  TvButton::Notification(AComponent, Operation);
  // A freed data source is detached from the link so the button keeps no pointer to it.
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) {
    FDataLink->SetDataSource(nullptr);
    UpdateEnabled();
  }
}

void TvDBMoveButton::SetButtonType(TvDBButtonType Value) {
  FButtonType = Value;
  // Kinds set after loading (in code) follow their rule at once.
  if (!IsLoading()) UpdateEnabled();
}

void TvDBMoveButton::SetEnabledAll(bool Value) {
  // An unchanged value does nothing.
  if (Value == FEnabledAll) return;
  FEnabledAll = Value;
  UpdateEnabled();
}

void TvDBMoveButton::UpdateEnabled() {
  // Skipped while designing, loading or destroying; Loaded makes the first evaluation once loading
  // is finished.
  if (IsDesigning() || IsLoading() || IsDestroying()) return;
  SetEnabled(IsDBButtonEnabled(FDataLink, FButtonType) && FEnabledAll);
}

void TvDBMoveButton::Loaded() {
  TvButton::Loaded();
  UpdateEnabled();
}

void TvDBMoveButton::Click() {
  if (!FSkipDBAction) {
    // An action its dataset's handler abandoned (EAbort) ends the click quietly.
    try {
      // Any other exception leaves Click, so OnClick is skipped as well.
      DoDBButtonAction(FDataLink, FButtonType);
    } catch (const EAbort&) {
      return;
    }
  }
  // With SkipDBAction on, or after the action succeeded, the inherited click fires OnClick.
  TvButton::Click();
}

// ---------------------------------------------------------------- bound labels

TPoint BoundLabelPlace(TLabelPos Position, const TRect& O, const TSize& L, const TRect& M) {
  // Labels above sit one pixel over the control plus their top margin; labels at the left end
  // three pixels before it plus their left margin.
  const int TopAbove = O.Top - L.cy - 1 - M.Top;
  const int LeftBeside = O.Left - L.cx - 3 - M.Left;
  // Example: owner at left 100, top 50, 200 by 21, label 60 by 13, no margins: lpTopLeft gives
  // (100, 36), lpTopCenter (170, 36), lpLeftCenter (37, 54).
  switch (Position) {
    case lpTopLeft: return TPoint(O.Left + M.Left, TopAbove);
    case lpTopCenter: return TPoint(O.Left + M.Left + (O.Width() - L.cx - M.Left - M.Right) / 2, TopAbove);
    case lpTopRight: return TPoint(O.Left + O.Width() - L.cx - M.Right, TopAbove);
    case lpLeftTop: return TPoint(LeftBeside, O.Top + M.Top);
    case lpLeftCenter: return TPoint(LeftBeside, O.Top + (O.Height() - L.cy) / 2);
    case lpLeftBottom: return TPoint(LeftBeside, O.Top + O.Height() - L.cy - M.Bottom);
  }
  // Reached only for a value outside the enum; it places the label like lpTopLeft without margins.
  return TPoint(O.Left, TopAbove);
}

namespace {

TRect LabelMargins(const TControl* Label) {
  // Margins count only when the label aligns with margins.
  if (!Label->AlignWithMargins()) return TRect(0, 0, 0, 0);
  const TMargins* M = Label->Margins();
  return TRect(M->Left(), M->Top(), M->Right(), M->Bottom());
}

TField* FieldOf(TDataSource* DataSource, const String& FieldName) {
  TDataSet* DS = DataSource ? DataSource->DataSet() : nullptr;
  // No data source, no dataset or an empty field name gives nil, as does a name the dataset lacks.
  return DS && !FieldName.isEmpty() ? DS->FindField(FieldName) : nullptr;
}

}  // namespace

TDBBoundLabel::TDBBoundLabel(TComponent* AOwner) : TCustomLabel(AOwner) {
  // A sub-component of its owner under a fixed name.
  SetName(QStringLiteral("SubDBLabel"));
  SetSubComponent(true);
  SetTransparent(true);
  SetAutoSize(true);
  // A windowed owner becomes the focus control, so the label's accelerator focuses the data
  // control.
  if (auto* W = dynamic_cast<TWinControl*>(AOwner)) SetFocusControl(W);
}

void TDBBoundLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomLabel::Notification(AComponent, Operation);
  // Forgets a field being freed, so RefreshCaption and IsRequired never touch it.
  if (Operation == opRemove && AComponent == FField) FField = nullptr;
}

void TDBBoundLabel::SetField(TDataSource* DataSource, const String& FieldName) {
  TField* F = FieldOf(DataSource, FieldName);
  // The free notification moves only when the field actually changes; the caption is refreshed
  // either way.
  if (F != FField) {
    if (FField) FField->RemoveFreeNotification(this);
    FField = F;
    if (FField) FField->FreeNotification(this);
  }
  RefreshCaption(true);
}

void TDBBoundLabel::SetLabelField(TDataSource* DataSource, const String& FieldName) {
  TField* F = FieldOf(DataSource, FieldName);
  // Only the other field's display label is kept, copied now; a later change of that label is not
  // followed, and an unknown field clears it.
  FLabelFieldCaption = F ? F->DisplayLabel() : String();
  RefreshCaption(true);
}

// This and the other caption or style setters remeasure, since text, boldness and mark size change
// the label's width.
void TDBBoundLabel::SetOwnCaption(const String& Value) {
  FOwnCaption = Value;
  RefreshCaption(true);
}

void TDBBoundLabel::SetShowRequiredBold(bool Value) {
  FShowRequiredBold = Value;
  RefreshCaption(true);
}

void TDBBoundLabel::SetShowRequiredMark(bool Value) {
  FShowRequiredMark = Value;
  RefreshCaption(true);
}

void TDBBoundLabel::SetRequiredMarkColor(TColor Value) {
  FRequiredMarkColor = Value;
  RefreshCaption(true);
}

void TDBBoundLabel::SetRequiredMarkSpace(int Value) {
  FRequiredMarkSpace = Value;
  RefreshCaption(true);
}

void TDBBoundLabel::SetFieldCaptionSuffix(const String& Value) {
  FFieldCaptionSuffix = Value;
  RefreshCaption(true);
}

// A new position only moves the label, so no remeasure.
void TDBBoundLabel::SetPosition(TLabelPos Value) {
  FPosition = Value;
  RefreshCaption(false);
}

void TDBBoundLabel::RefreshCaption(bool Remeasure) {
  String Text;
  // At design time a hidden label gets an empty caption; at run time the caption is always built.
  if (Visible() || !IsDesigning()) {
    // Order: own caption, then the other field's label, then the bound field's label, then a
    // design-time placeholder. Example: a field labelled Name with the default suffix gives Name:.
    if (!FOwnCaption.isEmpty())
      Text = FOwnCaption;
    else if (!FLabelFieldCaption.isEmpty())
      Text = FLabelFieldCaption + FFieldCaptionSuffix;
    else if (FField)
      Text = FField->DisplayLabel() + FFieldCaptionSuffix;
    else if (IsDesigning())
      Text = QStringLiteral("FieldLabel");
  }
  // The caption is set only when it differs, but bounds are recalculated every time.
  if (Caption() != Text) SetCaption(Text);
  RecalcBounds(Remeasure);
}

void TDBBoundLabel::RecalcBounds(bool Remeasure) {
  // Without a control as owner there is nothing to place beside.
  auto* O = dynamic_cast<TControl*>(Owner());
  if (!O) return;
  if (Remeasure) AdjustBounds();
  const TPoint P = BoundLabelPlace(FPosition, O->BoundsRect(), TSize(Width(), Height()), LabelMargins(this));
  // Moves only when the spot differs, keeping the current size.
  if (P.X != Left() || P.Y != Top()) SetBounds(P.X, P.Y, Width(), Height());
}

void TDBBoundLabel::ChangeVisible(bool Value) {
  if (Value == Visible()) return;
  // Hiding remembers whether the label was visible; showing restores that, so a label hidden on
  // its own stays hidden when its owner shows again.
  if (!Value) {
    FOldVisible = Visible();
    SetVisible(false);
  } else {
    SetVisible(FOldVisible);
  }
}

// The design-time caption depends on visibility, so it is rebuilt here without remeasuring.
void TDBBoundLabel::CMVisibleChanged() {
  TCustomLabel::CMVisibleChanged();
  RefreshCaption(false);
}

bool TDBBoundLabel::IsRequired() const { return FField && FField->Required(); }

void TDBBoundLabel::DoDrawText(TRect& Rect, unsigned Flags) {
  TCanvas* C = PaintCanvas();
  const bool Measure = Flags & DT_CALCRECT;
  const bool Required = IsRequired();
  // A required field in bold skips the plain pass, since the bold pass draws the text itself;
  // otherwise the plain text is drawn or measured first.
  if (!Required || !FShowRequiredBold) C->DrawText(Caption(), Rect, Flags);
  if (!Required) return;
  // The canvas font is saved and restored at the end, so bold and the mark colour do not leak into
  // later drawing.
  TFont Saved;
  Saved.Assign(C->Font());
  if (FShowRequiredBold) {
    C->Font()->SetStyle(C->Font()->Style() + fsBold);
    const int W = C->TextWidth(Caption());
    if (Measure)
      Rect.Right = Rect.Left + W;
    else
      C->TextOut(Rect.Left, Rect.Top, Caption());
  }
  if (FShowRequiredMark) {
    C->Font()->SetColor(FRequiredMarkColor);
    C->Font()->SetStyle(C->Font()->Style() + fsBold);
    const int W = C->TextWidth(QStringLiteral("*"));
    // Measuring widens the rectangle by the mark and its gap; painting puts the mark at the right
    // edge. Example: a 40-pixel caption, a 6-pixel star and the default gap of 2 measure 48 wide.
    if (Measure)
      Rect.Right += W + FRequiredMarkSpace;
    else
      C->TextOut(Rect.Right - W, Rect.Top, QStringLiteral("*"));
  }
  C->Font()->Assign(&Saved);
}

void TDBBoundLabel::AdjustBounds() {
  if (!AutoSize() || IsLoading()) return;
  TCanvas* C = PaintCanvas();
  C->Font()->Assign(Font());
  // A very large rectangle so the measured size is not clipped.
  TRect R(0, 0, 1 << 20, 1 << 20);
  // An empty caption is measured as one space, so the label keeps a line's height.
  const String Text = Caption().isEmpty() ? QStringLiteral(" ") : Caption();
  const String Saved = Caption();
  if (Saved.isEmpty()) {
    C->DrawText(Text, R, DrawTextFlags() | DT_CALCRECT);
  } else {
    // A real caption is measured through DoDrawText, so the bold text and required mark widen the
    // bounds.
    DoDrawText(R, DrawTextFlags() | DT_CALCRECT);
  }
  SetBounds(Left(), Top(), R.Width(), R.Height());
}

void TDBBoundLabel::Paint() {
  TCanvas* C = PaintCanvas();
  TRect R = ClientRect();
  PaintBackground(C, R);
  C->Font()->Assign(Font());
  if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
  DoDrawText(R, DrawTextFlags());
}

TBoundLabel::TBoundLabel(TComponent* AOwner) : TvHTMLLabel(AOwner) { SetSubComponent(true); }

void TBoundLabel::SetPosition(TLabelPos Value) {
  FPosition = Value;
  RecalcBounds();
}

void TBoundLabel::RecalcBounds() {
  auto* O = dynamic_cast<TControl*>(Owner());
  if (!O) return;
  // The same placement rule as TDBBoundLabel, without remeasuring.
  const TPoint P = BoundLabelPlace(FPosition, O->BoundsRect(), TSize(Width(), Height()), LabelMargins(this));
  if (P.X != Left() || P.Y != Top()) SetBounds(P.X, P.Y, Width(), Height());
}

// ---------------------------------------------------------------- bound buttons

TBoundButtons::TBoundButtons(TComponent* AOwner) : TComponent(AOwner) {
  SetName(QStringLiteral("SubBoundButtons"));
  SetSubComponent(true);
  // A change in the assigned image list also fires the refresh.
  FImageChangeLink.OnChange = [this](TObject*) { Refresh(); };
}

TBoundButtons::~TBoundButtons() {
  // Unregisters the change link, which dies with this object, from an image list that is still
  // alive.
  if (FImages) FImages->UnRegisterChanges(&FImageChangeLink);
}

void TBoundButtons::Refresh() {
  if (RefreshEvent) RefreshEvent(this);
}

// Shared setter: an equal value does nothing, so the refresh event fires only on real changes.
template <class T> void TBoundButtons::Change(T& Field, const T& Value) {
  if (Field == Value) return;
  Field = Value;
  Refresh();
}

void TBoundButtons::SetCaptions(const String& Value) { Change(FCaptions, Value); }
void TBoundButtons::SetVisible(bool Value) { Change(FVisible, Value); }
void TBoundButtons::SetFlat(bool Value) { Change(FFlat, Value); }
void TBoundButtons::SetTransparent(bool Value) { Change(FTransparent, Value); }
void TBoundButtons::SetPosition(TBtnPos Value) { Change(FPosition, Value); }
void TBoundButtons::SetShowGlyphs(bool Value) { Change(FShowGlyphs, Value); }

void TBoundButtons::SetSize(int Value) {
  if (Value == FSize) return;
  FSize = Value;
  if (ResizeEvent) ResizeEvent(Value);
  Refresh();
}

void TBoundButtons::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  // The old list loses both the change link and the free notification before the new list gets
  // them.
  if (FImages) {
    FImages->UnRegisterChanges(&FImageChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(&FImageChangeLink);
    FImages->FreeNotification(this);
  }
  Refresh();
}

void TBoundButtons::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // A freed image list is dropped and the bar refreshed without images.
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Refresh();
  }
}

TBoundSpeedButton::TBoundSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) { SetSubComponent(true); }

// ---------------------------------------------------------------- unit routines

void SetComponentDefaultName(TComponent* Component, const String& Prefix, const String& DataFieldName) {
  // Does nothing outside design time, for a missing component or for an empty prefix.
  if (!Component || !Component->IsDesigning() || Prefix.isEmpty()) return;
  const String Base = Prefix + (DataFieldName.isEmpty() ? QStringLiteral("NoDataField") : DataFieldName);
  // A prefix or field name that makes no valid name is given up after these tries.
  constexpr int MaxTries = 1000;
  for (int I = 0; I <= MaxTries; ++I) {
    const String Name = I == 0 ? Base : Base + String::number(I);
    try {
      // A refused name raises and the loop goes on; the first accepted name ends it.
      Component->SetName(Name);
      return;
    } catch (const Exception&) {
    }
  }
}

void SetVisibleFromField(TControl* Control, TDataSource* DataSource, const String& FieldName) {
  TField* F = FieldOf(DataSource, FieldName);
  // Without a control or a found field nothing changes.
  if (!Control || !F) return;
  const TvDBComponentsCfg& Cfg = VelmCompConfig().vDBComponentsCfg;
  // Each direction has its own configuration switch; with both off the control keeps its
  // visibility.
  if (F->Visible() && Cfg.VisibilityFromField_AutoShow) Control->SetVisible(true);
  if (!F->Visible() && Cfg.VisibilityFromField_AutoHide) Control->SetVisible(false);
}
