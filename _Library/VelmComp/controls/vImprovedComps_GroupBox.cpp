/*
 * Implements TvGroupBox, a group box that paints its own background (gradient or picture), frame,
 * caption bar on any of the four sides and a collapse button, and can collapse down to its bar.
 * Setters store the value and either just repaint or, when the client area moves, realign and lay
 * out again through ClientAreaChanged. FScaleRatio accumulates every ChangeScale, so sizes kept
 * unscaled (caption height, the size before collapsing) are turned into pixels with Scaled.
 * Collapse records the children's visibility and the original size for Restore to undo, and
 * CheckAutoMinimize, called repeatedly, toggles the state once the mouse has been inside or
 * outside long enough. Dropped files are stored for the OnDropFiles handler to read.
 */
#include "vImprovedComps_GroupBox.h"

#include "ActnList.h"
#include "ComCtrls.h"
#include "DropFiles.h"
#include "Forms.h"
#include "GraphUtil.h"
#include "vpictool.h"
#include "SysUtils.h"

#include <algorithm>

// ---- TvGroupBox: construction and properties ---------------------------------

TvGroupBox::TvGroupBox(TComponent* AOwner)
    : TGroupBox(AOwner),
      FCaptionHeight(VelmCompConfig().vGroupBoxCfg.DefaultCaptionHeight),
      FCaptionColor(VelmCompConfig().vGroupBoxCfg.DefaultCaptionColor),
      FCaptionFontColor(VelmCompConfig().vGroupBoxCfg.DefaultFontColor),
      FCaptionFont(new TFont),
      FMinBtnPicture(new TPicture),
      FMaxBtnPicture(new TPicture),
      FBackgroundPicture(new TPicture),
      FAutoResizePos(new TAutoResizePos(this)),
      FAutoResizeChild(new TAutoResizeChild(this)),
      FScaledCaptionHeight(FCaptionHeight),
      FIntTimer(new TTimer(this)) {
  // The caption font starts as a copy of the box font; its change handler clears
  // FCaptionParentFont unless the box itself is making the copy.
  FCaptionFont->Assign(Font());
  FCaptionFont->OnChange = [this](TObject*) { CaptionFontChanged(); };
  // A change to any of the three pictures repaints.
  for (TPicture* P : {FMinBtnPicture, FMaxBtnPicture, FBackgroundPicture})
    P->OnChange = [this](TObject*) { Invalidate(); };
  // Every box lays itself out once, shortly after it is made.
  FIntTimer->SetInterval(100);
  // One-shot: the timer disables itself before laying out.
  FIntTimer->OnTimer = [this](TObject*) {
    FIntTimer->SetEnabled(false);
    RefreshAutoPosition();
  };
  FIntTimer->SetEnabled(true);
  // Registers or clears the file drop target according to EnableDropFile and the enabled state.
  UpdateDropTarget();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvGroupBox::~TvGroupBox() {
  // The timer is owned (freed with the other components); the rest is ours.
  FIntTimer->OnTimer = nullptr;
  delete FAutoResizeChild;
  delete FAutoResizePos;
  delete FBackgroundPicture;
  delete FMaxBtnPicture;
  delete FMinBtnPicture;
  FCaptionFont->OnChange = nullptr;
  delete FCaptionFont;
}

// Turns an unscaled value into pixels at the current scale: with FScaleRatio 1.5, Scaled(4) is 6.
int TvGroupBox::Scaled(int V) const { return int(Round(V * FScaleRatio)); }

void TvGroupBox::Loaded() {
  TGroupBox::Loaded();
  if (!IsDesigning()) {
    // A box on a tab sheet or a tab control (directly or through other boxes)
    // takes the tab colour when the configuration asks for it.
    if (VelmCompConfig().vGroupBoxCfg.UseSimpleTabColor) {
      TWinControl* P = Parent();
      while (dynamic_cast<TvGroupBox*>(P)) P = P->Parent();
      if (dynamic_cast<TTabSheet*>(P) || dynamic_cast<TCustomTabControl*>(P)) FUseTabColor = true;
    }
    // This also covers UseTabColor set in the stored properties, whose setter skipped the colour
    // while loading.
    if (FUseTabColor) SetColor(VelmCompConfig().vGroupBoxCfg.DefaultBkColor);
  }
  // A collapse asked for while loading (see SetMinimized) is carried out now that the children
  // exist.
  if (FLoadedMinimized) {
    FLoadedMinimized = false;
    Collapse();
  }
  UpdateDropTarget();
  // Sizes set while loading made no resize: lay out as after one.
  LayoutAfterResize();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TvGroupBox::SetUseTabColor(bool Value) {
  FUseTabColor = Value;
  if (!Value) return;
  SetParentBackground(false);
  // While loading or designing only the flag is kept; at run time Loaded sets the colour
  // afterwards.
  if (!IsDesigning() && !IsLoading()) SetColor(VelmCompConfig().vGroupBoxCfg.DefaultBkColor);
}

void TvGroupBox::ClientAreaChanged() {
  // A change of frame or caption bar moves the client area, so children are realigned and laid out
  // again before the repaint.
  Realign();
  LayoutAfterResize();
  Invalidate();
}

void TvGroupBox::SetFrameType(TFrameType Value) {
  FFrameType = Value;
  ClientAreaChanged();
}

void TvGroupBox::SetCaptionHeight(int Value) {
  // Both the stored and the scaled height are held in 0..255: a stored 200 at ratio 1.5 gives a
  // scaled 255, not 300.
  FCaptionHeight = std::clamp(Value, 0, 255);
  FScaledCaptionHeight = std::clamp(Scaled(FCaptionHeight), 0, 255);
  ClientAreaChanged();
}

void TvGroupBox::SetCaptionPosition(TCaptionPosition Value) {
  FCaptionPosition = Value;
  ClientAreaChanged();
}

void TvGroupBox::SetClientRectTop(int Value) {
  FClientRectTop = Value;
  // Only realigns: a value of 0 or more replaces the client top computed in AdjustClientRect.
  Realign();
}

void TvGroupBox::SetFrameColor(TColor Value) {
  FFrameColor = Value;
  Invalidate();
}

void TvGroupBox::SetCaptionColor(TColor Value) {
  FCaptionColor = Value;
  Invalidate();
}

void TvGroupBox::SetCaptionFontColor(TColor Value) {
  FCaptionFontColor = Value;
  Invalidate();
}

void TvGroupBox::SetCaptionDisableFontColor(TColor Value) {
  FCaptionDisableFontColor = Value;
  Invalidate();
}

void TvGroupBox::SetCaptionAlignment(TAlignment Value) {
  FCaptionAlignment = Value;
  Invalidate();
}

void TvGroupBox::SetGradientColorFrom(TColor Value) {
  FGradientColorFrom = Value;
  Invalidate();
}

void TvGroupBox::SetGradientColorTo(TColor Value) {
  FGradientColorTo = Value;
  Invalidate();
}

void TvGroupBox::SetGradientType(TGradientType Value) {
  FGradientType = Value;
  Invalidate();
}

void TvGroupBox::SetMinMaxBtnType(TMinMaxBtnType Value) {
  FMinMaxBtnType = Value;
  Invalidate();
}

void TvGroupBox::SetBackgroundPictureType(TBackgroundPictureType Value) {
  FBackgroundPictureType = Value;
  Invalidate();
}

void TvGroupBox::SetShowSizeGrip(bool Value) {
  FShowSizeGrip = Value;
  Invalidate();
}

void TvGroupBox::SetCaptionParentFont(bool Value) {
  FCaptionParentFont = Value;
  if (!Value) return;
  // FCopyingFont marks the copy as internal, so CaptionFontChanged leaves FCaptionParentFont set.
  FCopyingFont = true;
  FCaptionFont->Assign(Font());
  FCopyingFont = false;
  Invalidate();
}

void TvGroupBox::CaptionFontChanged() {
  // A caption font changed from outside stops following the box font.
  if (!FCopyingFont) FCaptionParentFont = false;
  Invalidate();
}

void TvGroupBox::CMFontChanged() {
  TGroupBox::CMFontChanged();
  // A change of the box font is passed on to the caption font while the caption font follows it.
  if (FCaptionParentFont) SetCaptionParentFont(true);
}

void TvGroupBox::ChangeScale(int M, int D) {
  // No change, or a zero divisor, does nothing, not even the base scaling.
  if (M == D || D == 0) return;
  TGroupBox::ChangeScale(M, D);
  // The ratio accumulates: scaling 96 to 144 and then 144 to 192 gives 1.5 and then 2.0.
  FScaleRatio = FScaleRatio * M / D;
  FScaledCaptionHeight = std::clamp(Scaled(FCaptionHeight), 0, 255);
  // A caption font that follows the box font gets the scaled box font through CMFontChanged; an
  // independent one is scaled by M/D here, e.g. height -12 by 144/96 becomes -18.
  if (!FCaptionParentFont) {
    FCopyingFont = true;
    FCaptionFont->SetHeight(MulDiv(FCaptionFont->Height(), M, D));
    FCopyingFont = false;
  }
  if (OnChangeScale) OnChangeScale(M, D, false, FScaleRatio);
}

// ---- client area and painting ------------------------------------------------

void TvGroupBox::AdjustClientRect(TRect& Rect) {
  // The padding only: the platform group box's room for its caption is not kept.
  TCustomControl::AdjustClientRect(Rect);
  // The frame lines are excluded on all four sides.
  Rect.Inflate(-FrameWidth(), -FrameWidth());
  const int h = H();
  // The bar and one more pixel are taken from the side the caption is on; with H() at 0 the client
  // area reaches the frame.
  if (h != 0) switch (FCaptionPosition) {
      case cpTop: Rect.Top += h + 1; break;
      case cpBottom: Rect.Bottom -= h + 1; break;
      case cpLeft: Rect.Left += h + 1; break;
      case cpRight: Rect.Right -= h + 1; break;
    }
  // A client top of 0 or more overrides everything computed above, including the bar; a negative
  // one leaves the result alone.
  if (FClientRectTop >= 0) Rect.Top = FClientRectTop;
}

void TvGroupBox::Paint() {
  TCanvas* C = PaintCanvas();
  const int h = H();
  const TRect R(0, 0, Width(), Height());
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color());
  // The whole control is first filled with Color, which shows wherever nothing else is painted.
  C->FillRect(R);

  TRect Body = R;
  Body.Inflate(-FrameWidth(), -FrameWidth());
  TRect Bar = Body;
  // A collapsed box paints the bar over the whole inner rectangle and no background.
  if (!FMinimized) {
    switch (FCaptionPosition) {
      case cpTop:
        // The bar overlaps the body by one pixel, so the bar's outline and the body share an edge.
        Bar.Bottom = Body.Top + h + 1;
        Body.Top += h;
        break;
      case cpBottom:
        Bar.Top = Body.Bottom - (h + 1);
        Body.Bottom -= h;
        break;
      case cpLeft:
        Bar.Right = Body.Left + h + 1;
        Body.Left += h;
        break;
      case cpRight:
        Bar.Left = Body.Right - (h + 1);
        Body.Right -= h;
        break;
    }
    // A stretched or tiled picture hides the whole body, so the gradient is skipped under it; a
    // centred picture leaves the gradient visible around it.
    const bool Covered = (FBackgroundPictureType == bkpStretch || FBackgroundPictureType == bkpTile) &&
                         FBackgroundPicture->Graphic();
    if (FGradientType != gtNone && !Covered)
      C->GradientFill(Body, FGradientColorFrom, FGradientColorTo,
                      FGradientType == gtVertical ? gdVertical : gdHorizontal);
    PaintBackgroundPicture(C, Body);
  }

  C->Font()->Assign(FCaptionFont);
  // The disabled colour wins; a caption font colour of clNone keeps the caption font's own colour.
  if (!Enabled())
    C->Font()->SetColor(FCaptionDisableFontColor);
  else if (FCaptionFontColor != clNone)
    C->Font()->SetColor(FCaptionFontColor);
  C->Brush()->SetColor(FCaptionColor);
  C->Pen()->SetColor(FCaptionColor);
  C->Pen()->SetWidth(1);

  // Without a bar the caption is drawn over the body, inset by 4 scaled pixels, and no button is
  // drawn.
  if (h == 0) {
    if (!Caption().isEmpty()) {
      TRect T = Body;
      T.Left += Scaled(4);
      T.Right -= Scaled(4);
      PaintCaption(C, T, false);
    }
  } else {
    C->Rectangle(Bar);
    C->Pen()->SetColor(C->Font()->Color());
    PaintCaption(C, Bar, true);
    if (FMinMaxBtnType != mmbNone) PaintButton(C, Bar);
  }
  // Collapsed boxes show neither the size grip nor the guides.
  if (FShowSizeGrip && !FMinimized) PaintSizeGrip(C, Body);
  PaintFrame(C, R);
  if (IsDesigning() && FAutoResizeChild->AutoResizeActive() && !FMinimized) PaintGuides(C, Body);
  if (OnDrawControl) OnDrawControl(this, R);
}

// The caption: on one line along a top or bottom bar (or over the body without
// a bar); turned upwards on a left or right bar.
void TvGroupBox::PaintCaption(TCanvas* C, const TRect& Bar, bool WithBar) {
  const String Text = Caption();
  if (Text.isEmpty()) return;
  const int h = H();
  // A collapsed box aligned left or right is a narrow vertical strip, so its caption turns upwards
  // whatever the caption position.
  const bool Collapsed = FMinimized && (Align() == alLeft || Align() == alRight);
  const bool Side = WithBar && (FCaptionPosition == cpLeft || FCaptionPosition == cpRight || Collapsed);
  C->Brush()->SetStyle(bsClear);
  if (!Side) {
    TRect T = Bar;
    if (WithBar) {
      T.Left += Scaled(4);
      T.Right -= Scaled(4);
      // Right-aligned text leaves room for the button at the right end of the bar.
      if (FCaptionAlignment == taRightJustify && FMinMaxBtnType != mmbNone) T.Right -= h;
    }
    unsigned Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (FCaptionAlignment == taCenter) Flags |= DT_CENTER;
    if (FCaptionAlignment == taRightJustify) Flags |= DT_RIGHT;
    C->DrawText(Text, T, Flags);
  } else {
    // Measured before the turn: W is the text's length along the bar and TH its thickness across
    // it.
    const int W = C->TextWidth(Text) + 1;
    const int TH = C->TextHeight(Text) + 1;
    // Orientation is in tenths of a degree; 900 draws the text upwards from (X, Y), so Y is the
    // text's lower end.
    C->Font()->SetOrientation(900);
    // Centred across the bar: a bar 20 wide and text 14 high give X = Left + 2.
    const int X = Bar.Left + (Bar.Width() - TH) / 2 - 1;
    int Y;
    const int Btn = FMinMaxBtnType != mmbNone ? h : 0;
    switch (FCaptionAlignment) {
      // Left-justified upward text starts at the bottom of the bar; right-justified text ends 4
      // scaled pixels below the top, plus the button's room.
      case taLeftJustify: Y = Bar.Bottom - Scaled(4); break;
      case taRightJustify: Y = Bar.Top + W + Scaled(4) + Btn; break;
      // Centred: a bar 200 high and text 80 long give Y = Top + 140, so the text spans Top + 60 to
      // Top + 140.
      default: Y = Bar.Top + W + (Bar.Height() - W) / 2; break;
    }
    // The text never starts below the bar's bottom margin, even when it is longer than the bar.
    Y = std::min(Y, Bar.Bottom - Scaled(4));
    C->TextOut(X, Y, Text);
    C->Font()->SetOrientation(0);
  }
  C->Brush()->SetStyle(bsSolid);
}

// The collapse/restore button at the top right of the bar; its rectangle is
// kept for the mouse.
void TvGroupBox::PaintButton(TCanvas* C, const TRect& Bar) {
  const int h = H();
  // A square one pixel wider than H() at the right end of the bar.
  TRect B(Bar.Right - h - 1, Bar.Top, Bar.Right, Bar.Top + h + 1);
  // Drawn buttons shrink until they are at most 15 scaled pixels wide, alternating sides so they
  // stay centred: 21 loses a top-left pixel, then a bottom-right one, and so on down to 15.
  if (FMinMaxBtnType != mmbPicture)
    while (B.Width() > Scaled(15)) {
      if (B.Height() % 2 != 0) {
        ++B.Top;
        ++B.Left;
      } else {
        --B.Bottom;
        --B.Right;
      }
    }
  // MouseDown tests clicks against this rectangle, so it matches the last paint.
  FBtnRect = B;
  const TColor Glyph = C->Font()->Color();
  C->Pen()->SetColor(FCaptionColor);
  C->Brush()->SetColor(Glyph);
  const int cx = (B.Left + B.Right) / 2, cy = (B.Top + B.Bottom) / 2;
  const int s3 = Scaled(3), s4 = Scaled(4);
  switch (FMinMaxBtnType) {
    case mmbRound:
      C->Ellipse(B);
      C->Pen()->SetWidth(2);
      // Collapsed shows two chevrons pointing down, expanded two pointing up.
      if (FMinimized) {
        C->Polyline({TPoint(cx - s3, cy - s3), TPoint(cx, cy), TPoint(cx + s3, cy - s3)});
        C->Polyline({TPoint(cx - s3, cy + 1), TPoint(cx, cy + s4), TPoint(cx + s3, cy + 1)});
      } else {
        C->Polyline({TPoint(cx - s3, cy - 1), TPoint(cx, cy - s4), TPoint(cx + s3, cy - 1)});
        C->Polyline({TPoint(cx - s3, cy + s3), TPoint(cx, cy), TPoint(cx + s3, cy + s3)});
      }
      C->Pen()->SetWidth(1);
      break;
    case mmbRect: {
      C->Rectangle(B);
      TRect In = B;
      In.Inflate(-s3, -s3);
      C->Brush()->SetColor(FCaptionColor);
      C->FrameRect(In);
      // The filled inner bar sits low when collapsed and high when expanded.
      if (FMinimized) {
        In.Top += s4;
        In.Bottom -= 1;
      } else {
        In.Top += 1;
        In.Bottom -= s4;
      }
      C->FillRect(In);
      break;
    }
    case mmbPicture: PaintButtonPicture(C, B); break;
    case mmbNone: break;
  }
}

// Six dots in a triangle at the body's bottom right corner.
void TvGroupBox::PaintSizeGrip(TCanvas* C, const TRect& Body) {
  auto* Form = dynamic_cast<TCustomForm*>(Owner());
  // No grip when the owner is not a form or the form is maximized.
  if (!Form || Form->WindowState() == wsMaximized) return;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(ColorAdjustLuma(FFrameColor, 80, false));
  const int s2 = Scaled(2), s3 = Scaled(3);
  // Row N (1 to 3, top to bottom) has N dots of s2 pixels, placed s3 apart leftwards from the
  // body's right edge.
  for (int N = 1; N <= 3; ++N)
    for (int K = 1; K <= N; ++K) {
      const int L = Body.Right - s3 * K, T = Body.Bottom - (4 - N) * s3;
      C->FillRect(TRect(L, T, L + s2, T + s2));
    }
}

void TvGroupBox::PaintFrame(TCanvas* C, const TRect& R) {
  C->Brush()->SetStyle(bsSolid);
  C->Pen()->SetWidth(1);
  switch (FFrameType) {
    case ft3D: {
      C->Brush()->SetColor(clBtnHighlight);
      C->FrameRect(R);
      TRect In(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
      C->Brush()->SetColor(FFrameColor);
      C->FrameRect(In);
      In.Offset(-1, -1);
      C->Brush()->SetColor(clBtnShadow);
      C->FrameRect(In);
      break;
    }
    case ftSingleLine:
      C->Brush()->SetColor(FFrameColor);
      C->FrameRect(R);
      break;
    case ftDoubleLine: {
      C->Brush()->SetColor(FFrameColor);
      C->FrameRect(R);
      TRect In = R;
      In.Inflate(-1, -1);
      C->FrameRect(In);
      break;
    }
    case ftNone: break;
  }
}

// At design time: the column and row boundaries of the percentage grid.
void TvGroupBox::PaintGuides(TCanvas* C, const TRect& Body) {
  const TAutoResizeChild* A = FAutoResizeChild;
  const int nC = A->ColWidthsPercent()->Count(), nR = A->RowHeightsPercent()->Count();
  C->Pen()->SetColor(0xA4A0A0);
  C->Pen()->SetStyle(psDot);
  C->Brush()->SetColor(clWhite);
  // W is the body width left for the columns after the border spacings and the gaps between
  // columns; each percentage is taken of W.
  const int W = Body.Width() - 2 * A->BorderSpacing() - A->BorderLeftAddSpacing() - A->ColSpacing() * (nC - 1);
  // Starting half a gap in puts each line in the middle of the gap after its column; nC columns
  // give nC - 1 lines.
  int X = A->BorderSpacing() + Body.Left + A->BorderLeftAddSpacing() + A->ColSpacing() / 2;
  for (int I = 1; I < nC; ++I) {
    X += A->GetColWidthPercent(I) * W / 100;
    if (X > 0 && X < Width()) {
      C->MoveTo(X, Body.Top);
      C->LineTo(X, Body.Bottom);
    }
    X += A->ColSpacing();
  }
  // Rows follow the same scheme as the columns, without the extra left spacing.
  const int Hh = Body.Height() - 2 * A->BorderSpacing() - A->RowSpacing() * (nR - 1);
  int Y = A->BorderSpacing() + Body.Top + A->RowSpacing() / 2;
  for (int I = 1; I < nR; ++I) {
    Y += A->GetRowHeightPercent(I) * Hh / 100;
    if (Y > 0 && Y < Height()) {
      C->MoveTo(Body.Left, Y);
      C->LineTo(Body.Right, Y);
    }
    Y += A->RowSpacing();
  }
  C->Pen()->SetStyle(psSolid);
}

// ---- collapsing ---------------------------------------------------------------

bool TvGroupBox::CollapsesHorizontally() const {
  // Side bars or left or right alignment collapse the width; otherwise the height collapses.
  return FCaptionPosition == cpLeft || FCaptionPosition == cpRight || Align() == alLeft || Align() == alRight;
}

// The bar, one pixel, and the frame on both sides: H() of 20 with a double frame gives 25.
int TvGroupBox::CollapsedSize() const { return H() + 1 + 2 * FrameWidth(); }

int TvGroupBox::FrameWidth() const {
  switch (FFrameType) {
    case ft3D:
    case ftDoubleLine: return 2;
    case ftSingleLine: return 1;
    case ftNone: break;
  }
  return 0;
}

void TvGroupBox::SetMinimized(bool Value) {
  if (IsLoading()) {
    // Collapsed once the children are read.
    FLoadedMinimized = Value;
    return;
  }
  // A request for the current state is ignored.
  if (Value == FMinimized) return;
  if (Value)
    Collapse();
  else
    Restore();
}

void TvGroupBox::SetSize(int NewSize, bool Horizontal) {
  TRect Target = BoundsRect();
  // A box aligned to the bottom or the right keeps that edge, and so its place
  // among the siblings aligned to the same side (a status line below it).
  if (Horizontal && Align() == alRight)
    Target.Left = Target.Right - NewSize;
  else if (Horizontal)
    Target.Right = Target.Left + NewSize;
  else if (Align() == alBottom)
    Target.Top = Target.Bottom - NewSize;
  else
    Target.Bottom = Target.Top + NewSize;
  if (FMinimizeAnimate)
    AnimateBounds(Target);
  else
    SetBoundsRect(Target);
}

void TvGroupBox::Collapse() {
  // A client-aligned box fills its parent and is neither collapsed nor restored.
  if (Align() == alClient) return;
  FMinimizing = true;
  // Visibility is recorded per child index before anything is hidden, for Restore.
  FControlsVisibility.assign(size_t(ControlCount()), false);
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* Child = Controls(I);
    FControlsVisibility[size_t(I)] = Child->Visible();
    // Aligned children are hidden before the resize.
    if (Child->Align() != alNone) Child->SetVisible(false);
  }
  const bool Horizontal = CollapsesHorizontally();
  // Stored unscaled so that a later scale change still restores the right size: a width of 300 at
  // ratio 1.5 stores 200.
  FOriginSize = int(Round((Horizontal ? Width() : Height()) / FScaleRatio));
  const int Size = CollapsedSize();
  SetSize(Size, Horizontal);
  FMinimized = true;
  for (int I = 0; I < ControlCount(); ++I) {
    TControl* Child = Controls(I);
    // Only unaligned children lying wholly inside a vertically collapsed strip stay visible; all
    // others are hidden.
    const bool Keep = !Horizontal && Child->Align() == alNone && Child->Top() + Child->Height() <= Size;
    if (!Keep) Child->SetVisible(false);
  }
  Invalidate();
  FMinimizing = false;
  if (OnMinimizeChange) OnMinimizeChange(this);
}

void TvGroupBox::Restore() {
  if (Align() == alClient) return;
  FMinimizing = true;
  const bool Horizontal = CollapsesHorizontally();
  const int h = H();
  // An original size too small to show anything is derived from the children: the farthest child
  // edge, at least H() + 16, plus 8, so an extent of 120 with H() 20 gives 128.
  if (FOriginSize < h + 4) {
    int Extent = 0;
    for (int I = 0; I < ControlCount(); ++I) {
      const TControl* Child = Controls(I);
      Extent = std::max(Extent, Horizontal ? Child->Left() + Child->Width() : Child->Top() + Child->Height());
    }
    FOriginSize = std::max(Extent, h + 16) + 8;
  }
  FMinimized = false;
  SetSize(int(Round(FOriginSize * FScaleRatio)), Horizontal);
  // Bounded by the record as well, since children added while collapsed have no entry and keep
  // their current visibility.
  for (int I = 0; I < ControlCount() && size_t(I) < FControlsVisibility.size(); ++I)
    Controls(I)->SetVisible(FControlsVisibility[size_t(I)]);
  Invalidate();
  FMinimizing = false;
  if (OnMinimizeChange) OnMinimizeChange(this);
  RefreshAutoPosition();
}

void TvGroupBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGroupBox::MouseDown(Button, Shift, X, Y);
  if (FMinMaxBtnType == mmbNone) return;
  const TPoint P(X, Y);
  // A double click anywhere in the top strip of H() pixels, whatever the caption position, or a
  // left click on the button toggles the state.
  const bool OnStrip = Shift.Contains(ssDouble) && TRect(0, 0, Width(), H()).Contains(P);
  const bool OnButton = Button == mbLeft && FBtnRect.Contains(P);
  if (OnStrip || OnButton) SetMinimized(!FMinimized);
}

void TvGroupBox::CheckAutoMinimize() {
  // Both times at 0 switch the feature off.
  if (FAutoMinimizeTime == 0 && FAutoMaximizeTime == 0) return;
  const TPoint Origin = ClientToScreen(TPoint(0, 0));
  const bool Over = Bounds(Origin.X, Origin.Y, Width(), Height()).Contains(GetMouseCursorPos());
  // The state already matches the mouse (open with the mouse over, collapsed with it away), so any
  // wait is reset.
  if (FMinimized != Over) {
    LastTickCount = 0;
    return;
  }
  // A wait that starts at tick 0 is still a wait.
  const Cardinal Now = std::max<Cardinal>(GetTickCount(), 1);
  // The first call in a mismatched state only starts the wait.
  if (LastTickCount == 0) {
    LastTickCount = Now;
    return;
  }
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter; collapsed
  // boxes wait FAutoMaximizeTime before opening, open ones FAutoMinimizeTime.
  if (Now - LastTickCount > (FMinimized ? FAutoMaximizeTime : FAutoMinimizeTime)) {
    SetMinimized(!FMinimized);
    LastTickCount = 0;
  }
}

// ---- children -------------------------------------------------------------------

namespace {

void SetChildrenOf(TWinControl* Parent, TSetChildrenValueTypes Type, const Variant& Value, int ExcludeTag) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    // Skipping a control by its tag also skips its whole subtree.
    if (C->Tag() == ExcludeTag) continue;
    switch (Type) {
      case chvSetVisibility: C->SetVisible(Value.AsBoolean()); break;
      case chvSetEnability: C->SetEnabled(Value.AsBoolean()); break;
      case chvSetColor: C->SetColor(TColor(Value.AsInteger())); break;
      case chvSetDataSource: break;
    }
    // The recursion reaches every nested windowed control.
    if (auto* W = dynamic_cast<TWinControl*>(C)) SetChildrenOf(W, Type, Value, ExcludeTag);
  }
}

}  // namespace

void TvGroupBox::SetAllChildren(TSetChildrenValueTypes SetChildrenValueType, const Variant& Value, Pointer,
                                int ExcludeTag) {
  if (SetChildrenValueType == chvSetDataSource) return;
  SetChildrenOf(this, SetChildrenValueType, Value, ExcludeTag);
}

bool TvGroupBox::ExecuteAction(TBasicAction* Action) {
  // With AutoHint, hint actions put their hint in the caption and are reported as handled.
  if (FAutoHint && !IsDesigning())
    if (auto* A = dynamic_cast<THintAction*>(Action)) {
      SetCaption(A->Hint());
      return true;
    }
  return TGroupBox::ExecuteAction(Action);
}

// Each descendant takes Value after its own children (pages of page controls
// and children of containers are entered).
void TvGroupBox::EnableDescendants(TWinControl* Parent, bool Value) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    if (auto* W = dynamic_cast<TWinControl*>(C))
      if (W->ControlStyle().Contains(csAcceptsControls) || dynamic_cast<TPageControl*>(W)) EnableDescendants(W, Value);
    C->SetEnabled(Value);
  }
}

void TvGroupBox::CMEnabledChanged() {
  TGroupBox::CMEnabledChanged();
  UpdateDropTarget();
  // With FAutoEnableChildren, an enabled change reaches all descendants.
  if (FAutoEnableChildren) EnableDescendants(this, Enabled());
  Invalidate();
}

// ---- dropped files --------------------------------------------------------------

void TvGroupBox::SetEnableDropFile(bool Value) {
  FEnableDropFile = Value;
  UpdateDropTarget();
}

void TvGroupBox::UpdateDropTarget() {
  // Drops are accepted only while enabled; CMEnabledChanged calls this again when that changes.
  if (FEnableDropFile && Enabled())
    DragAcceptFiles(this, [this](TControl*, const QStringList& Files, const TPoint& Pos) { FilesDropped(Files, Pos); });
  else
    DragAcceptFiles(this, nullptr);
}

void TvGroupBox::FilesDropped(const QStringList& Files, const TPoint& Pos) {
  // The list and point are kept for GetDropFileNames and DropControl, which the OnDropFiles
  // handler can call.
  FDropFilesList = Files;
  FDropPoint = Pos;
  if (OnDropFiles) OnDropFiles(this, Pos.X, Pos.Y);
}

String TvGroupBox::GetDropFileNames(int I) const {
  // An index out of range gives an empty name.
  return I >= 0 && I < FDropFilesList.size() ? FDropFilesList[I] : String();
}

void TvGroupBox::GetDropFileNames(TStrings* List) const {
  // BeginUpdate and EndUpdate batch the clear and the adds into one change.
  List->BeginUpdate();
  List->Clear();
  for (const String& F : FDropFilesList) List->Add(F);
  List->EndUpdate();
}

TControl* TvGroupBox::DropControl() const {
  // The first child, in control order, whose bounds hold the drop point.
  for (int I = 0; I < ControlCount(); ++I)
    if (Controls(I)->BoundsRect().Contains(FDropPoint)) return Controls(I);
  return nullptr;
}

// ---- pictures and animation ------------------------------------------------------

void TvGroupBox::PaintBackgroundPicture(TCanvas* C, const TRect& Body) {
  if (!FBackgroundPicture->Graphic()) return;
  switch (FBackgroundPictureType) {
    case bkpCenter: DrawPictureInRect(C, Body, FBackgroundPicture, false, false); break;
    case bkpStretch: DrawPictureInRect(C, Body, FBackgroundPicture, false, true); break;
    case bkpTile: DrawPictureTiled(C, Body, FBackgroundPicture, false); break;
    case bkpNone: break;
  }
}

void TvGroupBox::PaintButtonPicture(TCanvas* C, const TRect& B) {
  // The minimize picture shows while collapsed and the maximize picture while open.
  DrawPictureInRect(C, B, FMinimized ? FMinBtnPicture : FMaxBtnPicture, true, true);
}

void TvGroupBox::AnimateBounds(const TRect& Target) { AnimateControlBounds(this, Target); }
