/*
 * Implements the bitmap button and the speed button, each owning a TBitmap glyph whose OnChange
 * hook refreshes the button. TBitBtn cuts its glyph strip into a Qt icon on its push button and
 * maps Kind to a caption, a modal result and a default or cancel role. TSpeedButton paints itself
 * and tracks hover and press state. It keeps buttons with the same parent and GroupIndex mutually
 * exclusive, and it mirrors a linked action's caption, hint, enabled, visible and checked state.
 */
#include "Buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

// ---------------------------------------------------------------- TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TCustomButton(AOwner), FGlyph(new TBitmap) {
  // Any change to the glyph's pixels, through Assign or SetSize, rebuilds the Qt icon through this
  // hook.
  FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

TBitBtn::~TBitBtn() {
  // The hook is cleared before the bitmap is deleted, so the bitmap cannot call GlyphChanged on a
  // button that is being destroyed.
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

void TBitBtn::SetKind(TBitBtnKind Value) {
  FKind = Value;
  struct TKindInfo {
    const char* Caption;
    TModalResult Result;
  };
  // Indexed by TBitBtnKind, so the rows must stay in the enum's order, from bkCustom to bkAll.
  static const TKindInfo Kinds[] = {
      {"", mrNone},          {"OK", mrOk},       {"Cancel", mrCancel}, {"&Help", mrNone},
      {"&Yes", mrYes},       {"&No", mrNo},      {"&Close", mrNone},   {"Abort", mrAbort},
      {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
  };
  // bkCustom keeps whatever caption and modal result are already set; the table's first row is
  // never read.
  if (Value == bkCustom) return;
  SetCaption(QString::fromLatin1(Kinds[Value].Caption));
  SetModalResult(Kinds[Value].Result);
  // These lines only ever set the roles: switching from bkOK to bkClose leaves the button still
  // marked as default.
  if (Value == bkOK || Value == bkYes) SetDefault(true);
  if (Value == bkCancel || Value == bkNo) SetCancel(true);
}

void TBitBtn::SetGlyph(TBitmap* Value) {
  // A null glyph empties the owned bitmap instead of replacing it, so FGlyph is never null.
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
}

void TBitBtn::SetNumGlyphs(int Value) {
  // Clamped to 1..4, which also keeps the width division in GlyphChanged away from zero.
  FNumGlyphs = std::clamp(Value, 1, 4);
  GlyphChanged();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  // Only blGlyphRight changes the Qt button, by mirroring its layout direction; the top and bottom
  // layouts show the glyph on the left.
  if (QPushButton* B = Button()) B->setLayoutDirection(Value == blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TBitBtn::GlyphChanged() {
  QPushButton* B = Button();
  if (!B) return;
  if (FGlyph->Empty()) {
    B->setIcon(QIcon());
    return;
  }
  // A strip of NumGlyphs pictures: the first is the normal one, the second the disabled one.
  const QImage& Img = FGlyph->Image();
  // Each picture is one equal slice of the strip: a 64x16 strip with NumGlyphs 4 gives 16x16
  // pictures, of which only the first two are used.
  const int W = Img.width() / FNumGlyphs;
  QIcon Icon(QPixmap::fromImage(Img.copy(0, 0, W, Img.height())));
  if (FNumGlyphs > 1) Icon.addPixmap(QPixmap::fromImage(Img.copy(W, 0, W, Img.height())), QIcon::Disabled);
  B->setIcon(Icon);
  B->setIconSize(QSize(W, Img.height()));
}

// ---------------------------------------------------------------- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  SetBounds(0, 0, 23, 22);
  // The speed button draws its glyph itself in Paint, so a glyph change only needs a repaint.
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
  // Action changes arrive in ActionChanged; the destructor clears this hook before unlinking the
  // action.
  FActionLink.OnChange = [this](TBasicAction* A) { ActionChanged(A); };
}

TSpeedButton::~TSpeedButton() {
  FActionLink.OnChange = nullptr;
  FActionLink.SetAction(nullptr);
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  if (Value)
    FGlyph->Assign(Value);
  else
    FGlyph->SetSize(0, 0);
}

void TSpeedButton::SetDown(bool Value) {
  // A button outside any group (GroupIndex 0) can never be down.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  if (!Value && !FAllowAllUp) return;  // the last one down of a group stays down
  FDown = Value;
  // Only siblings under the same parent are searched, and their FDown is cleared directly, so
  // their own SetDown rules and AllowAllUp checks are bypassed.
  if (Value && Parent()) {
    for (int I = 0; I < Parent()->ControlCount(); ++I) {
      auto* O = dynamic_cast<TSpeedButton*>(Parent()->Controls(I));
      if (O && O != this && O->FGroupIndex == FGroupIndex && O->FDown) {
        O->FDown = false;
        O->Invalidate();
      }
    }
  }
  Invalidate();
}

void TSpeedButton::ActionChanged(TBasicAction* A) {
  auto* CA = dynamic_cast<TCustomAction*>(A);
  if (!CA) return;
  SetCaption(CA->Caption());
  SetHint(CA->Hint());
  SetEnabled(CA->Enabled());
  SetVisible(CA->Visible());
  // The action's Checked is copied straight into FDown without SetDown, so the other buttons of
  // the group are not raised here.
  if (FGroupIndex > 0) {
    FDown = CA->Checked();
    Invalidate();
  }
}

void TSpeedButton::Click() {
  if (!IsEnabledUpToTop()) return;
  // In a group, a click toggles only when AllowAllUp is set; otherwise it asks for down, which a
  // button that is already down ignores.
  if (FGroupIndex > 0) SetDown(FAllowAllUp ? !FDown : true);
  // The action runs only when no OnClick handler is assigned; with a handler, the ordinary click
  // path runs instead.
  if (Action() && !OnClick) {
    FActionLink.Execute(this);
    return;
  }
  TGraphicControl::Click();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && IsEnabledUpToTop()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::CMMouseEnter() {
  TGraphicControl::CMMouseEnter();
  FHot = true;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave() {
  TGraphicControl::CMMouseLeave();
  FHot = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* C = PaintCanvas();
  TRect R = ClientRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  C->FillRect(R);
  // A button looks sunken both while held by the mouse (FPressed) and while it stays down in its
  // group.
  const bool Sunken = FDown || FPressed;
  if (!FFlat || FHot || Sunken) {
    TRect F = R;
    Frame3D(C, F, Sunken ? clBtnShadow : clBtnHighlight, Sunken ? clBtnHighlight : clBtnShadow, 1);
  }
  int X = R.Width() / 2, Y = R.Height() / 2;
  if (!FGlyph->Empty()) {
    const int W = FGlyph->Width() / FNumGlyphs, H = FGlyph->Height();
    // The strip's second picture is used for a disabled button, but only when the strip holds more
    // than one.
    const int Part = !IsEnabledUpToTop() && FNumGlyphs > 1 ? 1 : 0;
    // With a caption the glyph sits 4 pixels from the left; alone it is centred, so a 16-wide
    // glyph on a 23-wide button starts at x 3.
    const int GX = Caption().isEmpty() ? (R.Width() - W) / 2 : 4;
    const int GY = (R.Height() - H) / 2;
    TRect Dest(GX, GY, GX + W, GY + H);
    // Sunken content moves one pixel right and down so that it looks pressed in.
    if (Sunken) Dest.Offset(1, 1);
    TBitmap Piece;
    Piece.SetImage(FGlyph->Image().copy(Part * W, 0, W, H));
    // A glyph's bottom-left colour is its background, as for bitmap buttons.
    Piece.SetTransparent(true);
    C->StretchDraw(Dest, &Piece);
    // The caption then starts 4 pixels after the glyph's right edge.
    X = GX + W + 4;
  }
  if (!Caption().isEmpty()) {
    C->Font()->Assign(Font());
    if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
    C->Brush()->SetStyle(bsClear);
    TRect T = FGlyph->Empty() ? R : TRect(X, 0, R.Right, R.Bottom);
    if (Sunken) T.Offset(1, 1);
    C->DrawText(Caption(), T, DT_SINGLELINE | DT_VCENTER | (FGlyph->Empty() ? DT_CENTER : 0u));
  }
  (void)Y;
}
