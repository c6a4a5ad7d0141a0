/*
 * Implements panels, splitters, radio groups, images, colour boxes and bevels on the shared
 * control classes. A panel shrinks its client rect by its border and bevels and paints them from
 * the outside in, with the caption in what is left. A splitter finds the visible sibling with the
 * same alignment that touches it, and resizes that sibling while the mouse drags. A radio group
 * keeps one radio button per item string, rebuilding them whenever the item list changes, and lays
 * them out in columns. A colour box stores each colour value in its item's object slot.
 */
#include "ExtCtrls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <algorithm>

// ---------------------------------------------------------------- TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // The panel accepts child controls, takes its name as its caption and is opaque.
  SetControlStyle(ControlStyle() + csAcceptsControls + csSetCaption + csOpaque);
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::SetBevelInner(TBevelCut Value) {
  FBevelInner = Value;
  // The frame setters call Realign because AdjustClientRect depends on FrameWidth. The alignment
  // and caption setters below only repaint.
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut Value) {
  FBevelOuter = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelWidth(int Value) {
  // The bevel width is at least 1 and the border width at least 0.
  FBevelWidth = std::max(1, Value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderWidth(int Value) {
  FBorderWidth = std::max(0, Value);
  Realign();
  Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment Value) {
  FVerticalAlignment = Value;
  Invalidate();
}

void TCustomPanel::SetShowCaption(bool Value) {
  FShowCaption = Value;
  Invalidate();
}

// For example, border 2, bsSingle, and raised outer and inner bevels of width 1 give 2 + 1 + 1 + 1
// = 5.
int TCustomPanel::FrameWidth() const {
  int W = FBorderWidth;
  if (FBorderStyle == bsSingle) W += 1;
  if (FBevelOuter != bvNone) W += FBevelWidth;
  if (FBevelInner != bvNone) W += FBevelWidth;
  return W;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  // Children are laid out inside the frame, FrameWidth in from each side.
  Rect.Inflate(-FrameWidth(), -FrameWidth());
}

void TCustomPanel::Paint() {
  TCanvas* C = PaintCanvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  if (FBorderStyle == bsSingle) Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
  // Drawing goes from the outside in: single border, outer bevel, a BorderWidth gap, then the
  // inner bevel. A bvSpace bevel only leaves a gap of BevelWidth without drawing.
  auto Bevel = [&](TBevelCut Cut) {
    if (Cut == bvNone) return;
    if (Cut == bvSpace) {
      R.Inflate(-FBevelWidth, -FBevelWidth);
      return;
    }
    TColor Top = Cut == bvLowered ? clBtnShadow : clBtnHighlight;
    TColor Bottom = Cut == bvLowered ? clBtnHighlight : clBtnShadow;
    Frame3D(C, R, Top, Bottom, FBevelWidth);
  };
  Bevel(FBevelOuter);
  R.Inflate(-FBorderWidth, -FBorderWidth);
  Bevel(FBevelInner);
  if (!FShowCaption || Caption().isEmpty()) return;
  C->Font()->Assign(Font());
  // Disabled when this panel or any parent is disabled.
  if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
  unsigned Flags = DT_SINGLELINE | DT_EXPANDTABS;
  if (FAlignment == taCenter) Flags |= DT_CENTER;
  if (FAlignment == taRightJustify) Flags |= DT_RIGHT;
  if (FVerticalAlignment == taVerticalCenter) Flags |= DT_VCENTER;
  if (FVerticalAlignment == taAlignBottom) Flags |= DT_BOTTOM;
  // A clear brush keeps the text from painting a background over the bevels.
  C->Brush()->SetStyle(bsClear);
  C->DrawText(Caption(), R, Flags);
}

void TCustomPanel::CMTextChanged() {
  TCustomControl::CMTextChanged();
  Invalidate();
}

// ---------------------------------------------------------------- TSplitter

TSplitter::TSplitter(TComponent* AOwner) : TGraphicControl(AOwner) {
  // By default the splitter is a 3-pixel-wide bar on the left that takes its parent's colour.
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
  SetParentColor(true);
}

bool TSplitter::Horizontal() const { return Align() == alTop || Align() == alBottom; }

TControl* TSplitter::FindControl() const {
  TWinControl* P = Parent();
  // Splitters with no parent, or aligned alNone or alClient, have no neighbour to resize.
  if (!P || Align() == alNone || Align() == alClient) return nullptr;
  // The neighbour with the same alignment whose edge touches the splitter.
  for (int I = 0; I < P->ControlCount(); ++I) {
    TControl* C = P->Controls(I);
    if (C == this || !C->Visible() || C->Align() != Align()) continue;
    switch (Align()) {
      // For example, an alLeft splitter at Left 100 matches an alLeft control with Left 0 and
      // Width 100. The first match in control order wins.
      case alLeft: if (C->Left() + C->Width() == Left()) return C; break;
      case alRight: if (C->Left() == Left() + Width()) return C; break;
      case alTop: if (C->Top() + C->Height() == Top()) return C; break;
      case alBottom: if (C->Top() == Top() + Height()) return C; break;
      default: break;
    }
  }
  return nullptr;
}

void TSplitter::MoveBy(int Delta) {
  TControl* C = FindControl();
  if (!C || Delta == 0) return;
  // A left or top neighbour grows when the mouse moves right or down, while a right or bottom
  // neighbour shrinks.
  const bool Near = Align() == alLeft || Align() == alTop;
  const int Old = Horizontal() ? C->Height() : C->Width();
  int NewSize = Old + (Near ? Delta : -Delta);
  // Room left on the far side: the client area the other controls leave.
  TWinControl* P = Parent();
  // Room is the parent's client extent minus every other visible edge-aligned control along this
  // axis, the splitter included.
  int Room = Horizontal() ? P->ClientHeight() : P->ClientWidth();
  for (int I = 0; I < P->ControlCount(); ++I) {
    TControl* O = P->Controls(I);
    if (O == C || !O->Visible() || O->Align() == alClient || O->Align() == alNone) continue;
    if (Horizontal() && (O->Align() == alTop || O->Align() == alBottom)) Room -= O->Height();
    if (!Horizontal() && (O->Align() == alLeft || O->Align() == alRight)) Room -= O->Width();
  }
  // This leaves at least MinSize for the rest. For example, client width 400, the splitter 3 and
  // another left panel 100 give Room 297, and with MinSize 30 the size is capped at 267.
  NewSize = std::min(NewSize, std::max(FMinSize, Room - FMinSize));
  // With MinSize 30, a size of 10 snaps to 0 when AutoSnap is on, while 20 becomes 30.
  if (NewSize < FMinSize) NewSize = FAutoSnap && NewSize < FMinSize / 2 ? 0 : FMinSize;
  bool Accept = true;
  // OnCanResize may change NewSize or veto the move.
  if (OnCanResize) OnCanResize(this, NewSize, Accept);
  if (!Accept || NewSize == Old) return;
  if (Horizontal())
    C->SetHeight(NewSize);
  else
    C->SetWidth(NewSize);
  // A neighbour shrunk to 0 is hidden, and FindControl then no longer finds it, since it skips
  // hidden controls.
  if (NewSize == 0) C->SetVisible(false);
  if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  if (FBeveled) {
    TRect R = ClientRect();
    Frame3D(C, R, clBtnHighlight, clBtnShadow, 1);
  }
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A drag starts only when there is a neighbour to resize.
  FDragging = FindControl() != nullptr;
  FDownPos = TPoint(X, Y);
}

void TSplitter::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Measured from the press point, not the last move.
  const int Delta = Horizontal() ? Y - FDownPos.Y : X - FDownPos.X;
  // The splitter moves with the control, so the press point stays under the mouse.
  MoveBy(Delta);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FDragging = false;
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

// ---------------------------------------------------------------- TCustomRadioGroup

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {
  // Every kind of change to the item list rebuilds the buttons.
  FItems = new TListStrings;
  FItems->OnInserted = [this](int) { UpdateButtons(); };
  FItems->OnDeleted = [this](int) { UpdateButtons(); };
  FItems->OnChanged = [this](int) { UpdateButtons(); };
  FItems->OnReset = [this] { UpdateButtons(); };
}

TCustomRadioGroup::~TCustomRadioGroup() {
  // The callbacks are cleared first, so no list event fired while the list is deleted reaches
  // UpdateButtons.
  FItems->OnInserted = nullptr;
  FItems->OnDeleted = nullptr;
  FItems->OnChanged = nullptr;
  FItems->OnReset = nullptr;
  delete FItems;
}

TRadioButton* TCustomRadioGroup::Buttons(int Index) const {
  if (Index < 0 || Index >= int(FButtons.size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FButtons[size_t(Index)];
}

void TCustomRadioGroup::UpdateButtons() {
  // FUpdating makes ButtonClicked ignore the clicks that SetChecked may raise while the buttons
  // are rebuilt.
  ++FUpdating;
  // Extra buttons are freed from the end; missing ones are created with the group as parent and a
  // click handler.
  while (int(FButtons.size()) > FItems->Count()) {
    TRadioButton* B = FButtons.back();
    FButtons.pop_back();
    B->Free();
  }
  while (int(FButtons.size()) < FItems->Count()) {
    auto* B = new TRadioButton(nullptr);
    B->SetParent(this);
    B->OnClick = [this](TObject* S) { ButtonClicked(static_cast<TRadioButton*>(S)); };
    FButtons.push_back(B);
  }
  // Keeps the selection in range: index 4 with 3 items becomes 2, and any index with no items
  // becomes -1.
  if (FItemIndex >= FItems->Count()) FItemIndex = FItems->Count() - 1;
  for (int I = 0; I < FItems->Count(); ++I) {
    FButtons[size_t(I)]->SetCaption(FItems->Strings(I));
    FButtons[size_t(I)]->SetChecked(I == FItemIndex);
  }
  --FUpdating;
  Realign();
}

void TCustomRadioGroup::ButtonClicked(TRadioButton* B) {
  // Clicks raised during updates, from unknown buttons, or on the button already selected change
  // nothing and fire no Click.
  if (FUpdating) return;
  auto It = std::find(FButtons.begin(), FButtons.end(), B);
  if (It == FButtons.end()) return;
  const int I = int(It - FButtons.begin());
  if (I == FItemIndex) return;
  FItemIndex = I;
  TCustomGroupBox::Click();
}

void TCustomRadioGroup::SetItemIndex(int Value) {
  // Out-of-range values become -1, which selects nothing.
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  ++FUpdating;
  for (int I = 0; I < int(FButtons.size()); ++I) FButtons[size_t(I)]->SetChecked(I == Value);
  --FUpdating;
  // No Click fires while the form is loading.
  if (!IsLoading()) TCustomGroupBox::Click();
}

void TCustomRadioGroup::SetColumns(int Value) {
  // The column count is kept within 1..16.
  FColumns = std::clamp(Value, 1, 16);
  Realign();
}

void TCustomRadioGroup::Loaded() {
  TCustomGroupBox::Loaded();
  // Builds the buttons once the loaded items are in place.
  UpdateButtons();
}

void TCustomRadioGroup::AlignControls(TControl* AControl, TRect& Rect) {
  if (!FButtons.empty()) {
    const int N = int(FButtons.size());
    // Buttons fill column by column. For example, 5 items in 2 columns give 3 rows: items 0 to 2
    // in column 0 and items 3 and 4 in column 1.
    const int Rows = (N + FColumns - 1) / FColumns;
    const int ColW = std::max(1, (Rect.Width() - 8) / FColumns);
    const int RowH = std::max(1, Rect.Height() / std::max(1, Rows));
    // Each row gets an equal share of the height, with the button at most the font height plus 6
    // and centred in its row. All columns are indented 8 pixels.
    const int H = std::min(RowH, QFontMetrics(Font()->ToQFont()).height() + 6);
    for (int I = 0; I < N; ++I) {
      const int Col = I / Rows, Row = I % Rows;
      FButtons[size_t(I)]->SetBounds(Rect.Left + 8 + Col * ColW, Rect.Top + Row * RowH + (RowH - H) / 2, ColW - 4, H);
    }
  }
  TCustomGroupBox::AlignControls(AControl, Rect);
}

// ---------------------------------------------------------------- TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
  FPicture = new TPicture;
  // Any change to the picture resizes or repaints the image.
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() {
  // The callback is cleared first, so deleting the picture does not call back into this image.
  FPicture->OnChange = nullptr;
  delete FPicture;
}

void TImage::SetPicture(TPicture* Value) { FPicture->Assign(Value); }

void TImage::SetAutoSize(bool Value) {
  TGraphicControl::SetAutoSize(Value);
  PictureChanged();
}

void TImage::PictureChanged() {
  // AutoSize follows the picture only when the picture has a size.
  if (AutoSize() && FPicture->Width() > 0 && FPicture->Height() > 0)
    SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
  Invalidate();
}

TRect TImage::DestRect() const {
  int W = FPicture->Width(), H = FPicture->Height();
  const int CW = Width(), CH = Height();
  // An empty picture gives an empty rectangle.
  if (W <= 0 || H <= 0) return TRect(0, 0, 0, 0);
  // Proportional without Stretch only shrinks a picture that is larger than the control and never
  // enlarges a smaller one.
  if (FStretch || (FProportional && (W > CW || H > CH))) {
    if (FProportional) {
      // For example, 200x100 in a 105x105 image: S = min(0.525, 1.05) = 0.525, giving 105x52, and
      // with Center, Y = (105 - 52) / 2 = 26.
      const double S = std::min(double(CW) / W, double(CH) / H);
      W = int(W * S);
      H = int(H * S);
    } else {
      W = CW;
      H = CH;
    }
  }
  int X = 0, Y = 0;
  if (FCenter) {
    X = (CW - W) / 2;
    Y = (CH - H) / 2;
  }
  return TRect(X, Y, X + W, Y + H);
}

void TImage::Paint() {
  TCanvas* C = PaintCanvas();
  if (TGraphic* G = FPicture->Graphic()) {
    // StretchDraw is used even when DestRect keeps the picture's own size.
    if (!G->Empty()) C->StretchDraw(DestRect(), G);
  }
}

// ---------------------------------------------------------------- TColorBox

namespace {

// Name is the colour's identifier and Pretty the text shown under cbPrettyNames.
struct TNamedColor {
  TColor Color;
  const char* Name;
  const char* Pretty;
};

const TNamedColor StandardColors[] = {
    {clBlack, "clBlack", "Black"},     {clMaroon, "clMaroon", "Maroon"}, {clGreen, "clGreen", "Green"},
    {clOlive, "clOlive", "Olive"},     {clNavy, "clNavy", "Navy"},       {clPurple, "clPurple", "Purple"},
    {clTeal, "clTeal", "Teal"},        {clGray, "clGray", "Gray"},       {clSilver, "clSilver", "Silver"},
    {clRed, "clRed", "Red"},           {clLime, "clLime", "Lime"},       {clYellow, "clYellow", "Yellow"},
    {clBlue, "clBlue", "Blue"},        {clFuchsia, "clFuchsia", "Fuchsia"}, {clAqua, "clAqua", "Aqua"},
    {clWhite, "clWhite", "White"},
};
const TNamedColor ExtendedColors[] = {
    {clMoneyGreen, "clMoneyGreen", "Money Green"}, {clSkyBlue, "clSkyBlue", "Sky Blue"},
    {clCream, "clCream", "Cream"},                 {clMedGray, "clMedGray", "Medium Gray"},
};

}  // namespace

TColorBox::TColorBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  // Items are drawn by DrawItem and listed at once for the default style.
  SetStyle(csOwnerDrawFixed);
  PopulateList();
}

void TColorBox::SetColorStyle(TColorBoxStyle Value) {
  // Remembering the selection keeps the same colour selected after the list is rebuilt.
  TColor Old = Selected();
  FColorStyle = Value;
  PopulateList();
  SetSelected(Old);
}

void TColorBox::PopulateList() {
  TStrings* L = Items();
  L->BeginUpdate();
  L->Clear();
  const bool Pretty = FColorStyle.Contains(cbPrettyNames);
  // Each item's object slot holds the colour value, cast through unsigned; Colors reverses the
  // cast.
  auto AddColor = [&](TColor C, const String& Name) {
    L->AddObject(Name, reinterpret_cast<TObject*>(static_cast<quintptr>(static_cast<unsigned>(C))));
  };
  // The custom slot starts as clBlack, and SetSelected overwrites it with a colour not in the
  // list.
  if (FColorStyle.Contains(cbCustomColor)) AddColor(clBlack, QStringLiteral("Custom..."));
  if (FColorStyle.Contains(cbStandardColors))
    for (const auto& N : StandardColors) AddColor(N.Color, QString::fromLatin1(Pretty ? N.Pretty : N.Name));
  if (FColorStyle.Contains(cbExtendedColors))
    for (const auto& N : ExtendedColors) AddColor(N.Color, QString::fromLatin1(Pretty ? N.Pretty : N.Name));
  if (FColorStyle.Contains(cbSystemColors)) {
    GetColorValues([&](const String& Name) {
      TColor C;
      // System names that IdentToColor cannot resolve, or whose value has none of these top bits
      // set, are skipped. Pretty names drop the first two characters, so "clBtnFace" shows as
      // "BtnFace".
      if (!IdentToColor(Name, C) || (unsigned(C) & 0xFF000000u) == 0) return;
      AddColor(C, Pretty ? Name.mid(2) : Name);
    });
  }
  if (FColorStyle.Contains(cbIncludeNone)) AddColor(clNone, Pretty ? QStringLiteral("None") : QStringLiteral("clNone"));
  if (FColorStyle.Contains(cbIncludeDefault))
    AddColor(clDefault, Pretty ? QStringLiteral("Default") : QStringLiteral("clDefault"));
  L->EndUpdate();
}

TColor TColorBox::Colors(int Index) const {
  return TColor(static_cast<unsigned>(reinterpret_cast<quintptr>(Items()->Objects(Index))));
}

String TColorBox::ColorNames(int Index) const { return Items()->Strings(Index); }

TColor TColorBox::Selected() const {
  int I = ItemIndex();
  // With nothing selected, the result is clBlack.
  return I >= 0 ? Colors(I) : clBlack;
}

void TColorBox::SetSelected(TColor Value) {
  // The search skips the custom slot, so the slot is only reused when no listed colour matches.
  const int Start = FColorStyle.Contains(cbCustomColor) ? 1 : 0;
  for (int I = Start; I < Items()->Count(); ++I) {
    if (Colors(I) == Value) {
      SetItemIndex(I);
      return;
    }
  }
  if (FColorStyle.Contains(cbCustomColor)) {
    Items()->SetObjects(0, reinterpret_cast<TObject*>(static_cast<quintptr>(static_cast<unsigned>(Value))));
    SetItemIndex(0);
    return;
  }
  // Without a custom slot, an unlisted colour leaves nothing selected.
  SetItemIndex(-1);
}

void TColorBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  // An OnDrawItem handler replaces the default drawing entirely.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* C = PaintCanvas();
  C->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) return;
  const int H = Rect.Height();
  // The swatch is one and a half row heights wide, and the text starts 4 pixels after it.
  TRect Swatch(Rect.Left + 1, Rect.Top + 1, Rect.Left + H * 3 / 2, Rect.Bottom - 1);
  const TColor Back = C->Brush()->Color();
  TColor Col = Colors(Index);
  // clNone and clDefault are shown in the colours set for them instead of their own values.
  if (Col == clNone) Col = FNoneColorColor;
  if (Col == clDefault) Col = FDefaultColorColor;
  C->Brush()->SetColor(Col);
  C->Pen()->SetColor(clBlack);
  C->Rectangle(Swatch);
  C->Brush()->SetColor(Back);
  // The text goes on a clear brush, and the solid style is restored for the next item.
  C->Brush()->SetStyle(bsClear);
  TRect T(Swatch.Right + 4, Rect.Top, Rect.Right, Rect.Bottom);
  C->DrawText(Items()->Strings(Index), T, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  C->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------- TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The bevel is marked replicatable.
  SetControlStyle(ControlStyle() + csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
  // Setting the same value skips the repaint.
  if (Value == FShape) return;
  FShape = Value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas* C = Canvas();
  // The lowered style draws shadow first and highlight second; raised swaps them.
  const TColor Dark = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor Light = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const int W = Width(), H = Height();
  C->Pen()->SetWidth(1);
  auto Line = [C](TColor Color, int X1, int Y1, int X2, int Y2) {
    C->Pen()->SetColor(Color);
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  switch (FShape) {
    case bsBox: {
      TRect R(0, 0, W, H);
      Frame3D(C, R, Dark, Light, 1);
      break;
    }
    case bsFrame: {
      // Two one-pixel frames with opposite colours, the second offset by a pixel, give an etched
      // outline.
      TRect R(0, 0, W - 1, H - 1);
      Frame3D(C, R, Dark, Light, 1);
      TRect R2(1, 1, W, H);
      Frame3D(C, R2, Light, Dark, 1);
      break;
    }
    case bsTopLine:
      // Each line shape is two one-pixel lines side by side, dark then light.
      Line(Dark, 0, 0, W, 0);
      Line(Light, 0, 1, W, 1);
      break;
    case bsBottomLine:
      Line(Dark, 0, H - 2, W, H - 2);
      Line(Light, 0, H - 1, W, H - 1);
      break;
    case bsLeftLine:
      Line(Dark, 0, 0, 0, H);
      Line(Light, 1, 0, 1, H);
      break;
    case bsRightLine:
      Line(Dark, W - 2, 0, W - 2, H);
      Line(Light, W - 1, 0, W - 1, H);
      break;
    // A spacer paints nothing.
    case bsSpacer: break;
  }
}
