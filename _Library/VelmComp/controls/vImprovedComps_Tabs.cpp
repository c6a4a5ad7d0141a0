/*
 * Extended tab drawing and mouse handling shared by a page control and a tab control. A
 * TTabPropsEx owned by the control holds the tab fonts, colours, close-button pictures and the
 * indices of the hot tab and hot close button. It draws each tab in four stages (background,
 * content, close button, finalize), and an event can replace any stage. It also handles
 * close-button clicks and per-tab popup menus. TTabControlExBase mixes it into either base and
 * forwards drawing, mouse, font and scale changes to it. It also places an optional button and
 * HTML label at the right end of the tab row. TvPageControlEx and TvTabControlEx supply CloseTab
 * and caption access for their own kind of tab.
 */
#include "vImprovedComps_Tabs.h"

#include "SysUtils.h"
#include "ImgList.h"
#include "Themes.h"
#include "VelmCompGlobalCfg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QEvent>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

namespace {

// Event codes passed to the library's general event hook after creation and after loading.
constexpr int vceCreated = 1101;
constexpr int vceLoaded = 1102;
// Width of the scroll-arrow zone at the right end of the row, at 96 DPI.
constexpr int ScrollZoneWidth = 38;

// Saves the canvas's brush, font and pen, and puts them back on every way out.
struct TCanvasObjectsGuard {
  TCanvas* C;
  TBrush Brush;
  TFont Font;
  TPen Pen;
  // Copies the canvas objects now; the destructor assigns them back, so handlers called while
  // drawing can change the canvas freely.
  explicit TCanvasObjectsGuard(TCanvas* Canvas) : C(Canvas) {
    Brush.Assign(C->Brush());
    Font.Assign(C->Font());
    Pen.Assign(C->Pen());
  }
  ~TCanvasObjectsGuard() {
    C->Brush()->Assign(&Brush);
    C->Font()->Assign(&Font);
    C->Pen()->Assign(&Pen);
  }
};

// Sets only the pen colour; width and style stay as the caller left them.
void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

}  // namespace

// ---------------------------------------------------------------- TTabPropsEx

TTabPropsEx::TTabPropsEx(TCustomTabControl* AOwner) : TComponent(AOwner), FOwner(AOwner) {
  SetSubComponent(true);
  // An owner named "Tabs1" gives "Tabs1TabPropsEx".
  SetName(AOwner->Name() + QStringLiteral("TabPropsEx"));
  FTabFont = new TFont;
  FSelectedTabFont = new TFont;
  FHotTabFont = new TFont;
  for (TFont* F : {FTabFont, FSelectedTabFont, FHotTabFont}) {
    F->Assign(AOwner->Font());
    // OnChange is attached after the copy, so copying the owner's font here does not fire
    // TabFontChanged.
    F->OnChange = [this](TObject* Sender) { TabFontChanged(Sender); };
  }
  FCloseBtn = new TPicture;
  FHotCloseBtn = new TPicture;
}

// The three fonts and two pictures are owned here.
TTabPropsEx::~TTabPropsEx() {
  delete FTabFont;
  delete FSelectedTabFont;
  delete FHotTabFont;
  delete FCloseBtn;
  delete FHotCloseBtn;
}

void TTabPropsEx::InvalidateControl() { FOwner->Invalidate(); }

// Each setter repaints the control only when the value actually changes.
#define TABPROPS_SETTER(Name, Type, Field) \
  void TTabPropsEx::Set##Name(Type Value) { \
    if (Value == Field) return;            \
    Field = Value;                         \
    InvalidateControl();                   \
  }
TABPROPS_SETTER(DrawThemed, bool, FDrawThemed)
TABPROPS_SETTER(WordWrap, bool, FWordWrap)
TABPROPS_SETTER(TabColor, TColor, FTabColor)
TABPROPS_SETTER(SelectedTabColor, TColor, FSelectedTabColor)
TABPROPS_SETTER(HotTabColor, TColor, FHotTabColor)
TABPROPS_SETTER(SelectedBorderColor, TColor, FSelectedBorderColor)
TABPROPS_SETTER(HotBorderColor, TColor, FHotBorderColor)
TABPROPS_SETTER(ShowCloseBtn, bool, FShowCloseBtn)
TABPROPS_SETTER(CloseBtnSize, int, FCloseBtnSize)
#undef TABPROPS_SETTER

void TTabPropsEx::TabFontChanged(TObject*) {
  // Any change to one of the three fonts switches to the tab fonts, so the owner's font is no
  // longer copied in.
  FParentFont = false;
  InvalidateControl();
}

void TTabPropsEx::SetParentFont(bool Value) {
  // The Assign calls fire OnChange, which clears the flag, so Value must be stored after the loop.
  if (Value) {
    // The copies clear the flag through their change notification.
    for (TFont* F : {FTabFont, FSelectedTabFont, FHotTabFont}) F->Assign(FOwner->Font());
  }
  FParentFont = Value;
}

void TTabPropsEx::ParentFontChanged(TFont* Font) {
  if (!FParentFont) return;
  for (TFont* F : {FTabFont, FSelectedTabFont, FHotTabFont}) F->Assign(Font);
  // The copies' change notifications cleared the flag, so it is set again here.
  FParentFont = true;
}

void TTabPropsEx::ChangeScale(int M, int D, double Ratio) {
  // The ratio is stored even with ParentFont. In that case the copies are not scaled here and
  // follow the owner's font through ParentFontChanged.
  FScaleRatio = Ratio;
  if (FParentFont) return;
  for (TFont* F : {FTabFont, FSelectedTabFont, FHotTabFont}) ScaleFontHeight(F, M, D);
  // ScaleFontHeight's change notifications also clear the flag; this assignment states it
  // outright.
  FParentFont = false;
}

// With ratio 1.5, Scale(4) is 6.
int TTabPropsEx::Scale(int Value) const { return int(Round(Value * FScaleRatio)); }

bool TTabPropsEx::CloseBtnShown(int TabIndex) {
  bool CanClose = FShowCloseBtn;
  if (OnTabGetProps) {
    TColor Color = clNone;
    // The handler may turn the button on or off for this tab; the colour it sets is discarded
    // here.
    OnTabGetProps(FOwner, TabIndex, FOwner->Canvas()->Font(), Color, CanClose);
  }
  return CanClose;
}

TRect TTabPropsEx::CloseBtnRect(int TabIndex) {
  TRect R = FOwner->TabRect(TabIndex);
  // The selected tab's rectangle loses 2 px on the pane side: from the bottom for top tabs, and
  // from the top for bottom tabs.
  if (TabIndex == FOwner->TabIndex()) {
    if (FOwner->TabPosition() == tpBottom)
      R.Top += 2;
    else
      R.Bottom -= 2;
  }
  // By default the button is a square of the scaled size. A non-empty picture's own size overrides
  // it.
  int W = Scale(FCloseBtnSize), H = W;
  if (FCloseBtn->Graphic() && !FCloseBtn->Graphic()->Empty()) {
    W = FCloseBtn->Width();
    H = FCloseBtn->Height();
  }
  TRect B;
  // The button is right-aligned with a scaled 2 px gap and centred vertically. For a tab spanning
  // 100 to 200 by 0 to 24 with a 12 px button at ratio 1, this gives Left 186 and Top 6.
  B.Left = R.Right - W - Scale(2);
  B.Top = R.Top + (R.Height() - H) / 2;
  B.Right = B.Left + W;
  B.Bottom = B.Top + H;
  return B;
}

bool TTabPropsEx::ClipTabRect(int Index, TRect& R, int Margin) {
  // The zone keeps clear of the row's own scroll arrows.
  const int Zone = std::max(Scale(ScrollZoneWidth), FOwner->ScrollButtonsWidth());
  const int Width = FOwner->ClientWidth();
  // Tabs other than the last must end before the zone. With width 500, zone 38 and margin 0, a tab
  // ending at 470 is cut to 462.
  const int Limit = Index < FOwner->TabCount() - 1 ? Width - Zone : Width;
  if (Limit <= R.Right + Margin) R.Right = Width - Zone - Margin;
  // False when nothing of the tab is left to draw.
  return R.Right > R.Left;
}

// ---- drawing

void TTabPropsEx::DrawTab(int Index, const TRect& ItemRect, bool Selected) {
  // Themed drawing needs both enabled styles and DrawThemed.
  const bool Themed = StyleServicesEnabled() && FDrawThemed;
  const bool Hot = FOwner->HotTrack() && Index == FHotTabIndex;
  bool CloseBtn = FShowCloseBtn;
  // OnDrawTab replaces all of the drawing, including the focus frame.
  if (FOwner->OnDrawTab) {
    FOwner->OnDrawTab(FOwner, Index, ItemRect, Selected);
    return;
  }
  TCanvas* C = Canvas();
  {
    TCanvasObjectsGuard Saved(C);
    // The owner's font is the default. With tab fonts in use, the selected font takes precedence
    // over the hot font.
    C->Font()->Assign(FOwner->Font());
    if (!FParentFont) {
      C->Font()->Assign(FTabFont);
      if (Selected)
        C->Font()->Assign(FSelectedTabFont);
      else if (Hot)
        C->Font()->Assign(FHotTabFont);
    }
    // Colour precedence runs from the owner's colour, to TabColor, to the selected or hot colour;
    // clNone means a colour is not set.
    TColor BkColor = FOwner->Color();
    if (FTabColor != clNone) BkColor = FTabColor;
    if (Selected && FSelectedTabColor != clNone)
      BkColor = FSelectedTabColor;
    else if (Hot && FHotTabColor != clNone)
      BkColor = FHotTabColor;
    // The handler has the last say on this tab's font, colour and close button.
    if (OnTabGetProps) OnTabGetProps(FOwner, Index, C->Font(), BkColor, CloseBtn);

    const bool Bottom = FOwner->TabPosition() == tpBottom;
    TRect PaneRect = FOwner->ClientRect();
    TRect TabRect = FOwner->TabRect(Index);
    // The pane is the client area below the top tabs or above the bottom tabs. Side positions keep
    // the whole client rectangle.
    if (FOwner->TabPosition() == tpTop) PaneRect.Top = TabRect.Bottom;
    if (Bottom) PaneRect.Bottom = TabRect.Top;
    // The selected tab is drawn 2 px larger on every side, and bottom tabs are moved up 1 px.
    if (Selected) TabRect.Inflate(2, 2);
    if (Bottom) {
      TabRect.Offset(0, -1);
      if (Selected) TabRect.Top += 1;
    }

    // Every stage handler gets the rectangles, colour and states computed above.
    auto Fire = [&](const TTabDrawTabEvent& E) {
      E(FOwner, Index, PaneRect, TabRect, BkColor, Selected, Hot, CloseBtn);
    };
    if (OnDrawTabBackground)
      Fire(OnDrawTabBackground);
    else if (Themed)
      DrawThemedTabBackground(Index, PaneRect, TabRect, Selected, Hot);
    else
      DrawTabBackground(Index, PaneRect, TabRect, BkColor, Selected, Hot);
    if (OnDrawTabContent)
      Fire(OnDrawTabContent);
    else
      DrawTabContent(Index, TabRect, Selected, Hot, CloseBtn);
    if (OnDrawTabCloseBtn)
      Fire(OnDrawTabCloseBtn);
    else if (CloseBtn)
      DrawTabCloseBtn(Index, CloseBtnRect(Index), Index == FHotBtnIndex);
    if (OnDrawTabFinalize) Fire(OnDrawTabFinalize);
  }
  // The focus frame is drawn after the guard has restored the canvas, 2 px inside the item
  // rectangle.
  if (Selected && FOwner->Focused()) {
    TRect F = ItemRect;
    F.Inflate(-2, -2);
    if (FOwner->TabPosition() == tpBottom) F.Bottom -= 1;
    DrawFocusFrame(C, F);
  }
}

void TTabPropsEx::DrawThemedTabBackground(int Index, const TRect& PaneRect, const TRect& TabRect, bool Selected,
                                          bool Hot) {
  TCanvas* C = Canvas();
  const bool Bottom = FOwner->TabPosition() == tpBottom;
  const QWidget* W = FOwner->Widget();
  // The pane is drawn behind every tab before the tab itself.
  DrawThemeBackground(C, W, tcTab, TABP_PANE, 0, PaneRect, Bottom);
  TRect R = TabRect;
  if (!ClipTabRect(Index, R, 0)) return;
  // Selected takes precedence over hot.
  const int State = Selected ? TIS_SELECTED : Hot ? TIS_HOT : TIS_NORMAL;
  DrawThemeBackground(C, W, tcTab, TABP_TABITEM, State, R, Bottom);
  if (!Bottom) {
    if (FOwner->TabIndex() == 0) DrawThemeBackground(C, W, tcTab, TABP_TABITEMLEFTEDGE, State, R, Bottom);
    R.Right += 2;
    // The right-edge part is added only when the widened tab reaches the client's right edge.
    if (R.Right == FOwner->ClientWidth()) DrawThemeBackground(C, W, tcTab, TABP_TABITEMRIGHTEDGE, State, R, Bottom);
  } else {
    R.Bottom -= 1;
    C->Pen()->SetWidth(1);
    // Bottom tabs get a single line along their lower edge instead of the edge parts.
    Line(C, TColor(0x808080), R.Left, R.Bottom, R.Right, R.Bottom);
  }
}

void TTabPropsEx::DrawTabBackground(int Index, const TRect& PaneRect, const TRect& TabRect, TColor BkColor,
                                    bool Selected, bool Hot) {
  TCanvas* C = Canvas();
  const TTabPosition Pos = FOwner->TabPosition();
  C->Brush()->SetStyle(bsSolid);
  TRect Pane = PaneRect;
  // Frame3D works on a copy, so PaneRect is not changed.
  Frame3D(C, Pane, clBtnHighlight, cl3DDkShadow, 1);
  TRect R = TabRect;
  if (!ClipTabRect(Index, R, 0)) return;
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  // Y1 is the tab's outer edge: the top for top tabs, or the bottom minus 1 for bottom tabs. Y2 is
  // the edge toward the pane.
  int Y1 = R.Top, Y2 = R.Bottom;
  if (Pos == tpBottom) {
    Y1 = R.Bottom - 1;
    Y2 = R.Top;
  }
  Line(C, clWindow, R.Left, Y1, R.Right, Y1);
  Line(C, clWindow, R.Left, Y1, R.Left, Y2);
  Line(C, cl3DDkShadow, R.Right - 1, Y1, R.Right - 1, Y2);
  const int Y3 = Pos == tpBottom ? Y1 - 1 : Y1 + 1;
  Line(C, cl3DLight, R.Left + 1, Y3, R.Right - 1, Y3);
  Line(C, cl3DLight, R.Left + 1, Y3, R.Left + 1, Y2);
  Line(C, cl3DLight, R.Right - 2, Y3, R.Right - 2, Y2);

  // The fill leaves the 2 px border on the sides and on the outer edge.
  TRect Fill = R;
  Fill.Left += 2;
  Fill.Right -= 2;
  if (Pos == tpBottom)
    Fill.Bottom -= 2;
  else
    Fill.Top += 2;
  C->Brush()->SetColor(BkColor);
  C->FillRect(Fill);

  // The selected tab uses SelectedBorderColor and a hot tab HotBorderColor; with clNone no strip
  // is drawn.
  const TColor Strip = Selected ? FSelectedBorderColor : Hot ? FHotBorderColor : clNone;
  if (Strip == clNone) return;
  TRect S = R;
  // The strip is 2 px deep along the outer edge, inset 1 px for the selected tab and 2 px for a
  // hot one.
  const int Shrink = Selected ? 1 : 2;
  S.Left += Shrink;
  S.Right -= Shrink;
  switch (Pos) {
    case tpTop: S.Bottom = S.Top + 2; break;
    case tpBottom: S.Top = S.Bottom - 2; break;
    case tpLeft: S.Right = S.Left + 2; break;
    case tpRight: S.Left = S.Right - 2; break;
  }
  C->Brush()->SetColor(Strip);
  C->FillRect(S);
}

void TTabPropsEx::DrawTabContent(int Index, const TRect& TabRect, bool Selected, bool, bool CloseBtn) {
  TCanvas* C = Canvas();
  // Trimming drops padding such as that from AddSpaceForCloseBtn before the text is measured.
  const String Text = FOwner->TabText(Index).trimmed();
  TRect R = TabRect;
  if (!ClipTabRect(Index, R, 0)) return;
  if (Selected) {
    if (FOwner->TabPosition() == tpBottom)
      R.Bottom += 2;
    else
      R.Bottom -= 2;
  }
  const int TextW = C->TextWidth(Text);
  TCustomImageList* Images = FOwner->Images();
  const int ImageIndex = FOwner->GetImageIndex(Index);
  const bool HasImage = Images && ImageIndex >= 0 && ImageIndex < Images->Count();
  int W = TextW;
  if (HasImage) W += Scale(2) + Images->Width();
  if (CloseBtn) W += Scale(FCloseBtnSize) + Scale(2);
  // The block is centred with at least 4 px on the left. For a 120 px tab, 60 px text and a 16 px
  // image at ratio 1, W is 78 and X is 21.
  int X = std::max(4, (R.Width() - W) / 2);
  // The image is drawn only when it fits before the tab's right edge.
  if (HasImage && R.Left + X + Images->Width() < R.Right) {
    const int Y = std::max(0, (R.Height() - Images->Height()) / 2);
    Images->Draw(C, R.Left + X, R.Top + Y, ImageIndex, true);
    X += Scale(2) + Images->Width();
  }
  TRect T = R;
  T.Left = R.Left + X;
  // With a close button, the text stops a scaled 2 px before it; otherwise it stops a scaled 4 px
  // before the tab's end.
  T.Right = CloseBtn ? std::min(CloseBtnRect(Index).Left - Scale(2), R.Right) : R.Right - Scale(4);
  unsigned Format;
  // Wrapping needs WordWrap, text wider than its room and at least one space. Otherwise the text
  // is drawn on one line, vertically centred.
  if (FWordWrap && TextW > T.Width() && Text.contains(u' ')) {
    Format = DT_CENTER | DT_WORDBREAK;
    T.Top += 2;
  } else {
    Format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  }
  // The clear brush lets the background drawn earlier show behind the text.
  C->Brush()->SetStyle(bsClear);
  C->DrawText(Text, T, Format);
}

void TTabPropsEx::DrawTabCloseBtn(int Index, const TRect& BtnRect, bool Hot) {
  TCanvas* C = Canvas();
  TRect R = BtnRect;
  const int Width0 = R.Width();
  // Drawn whole or not at all.
  if (!ClipTabRect(Index, R, Scale(4)) || R.Width() < Width0) return;
  // Without a picture, a themed push button is drawn with a cross of 2 px lines inset by a third
  // of its height. The pen width is then put back to 1.
  if (!FCloseBtn->Graphic() || FCloseBtn->Width() < 1) {
    DrawThemeBackground(C, FOwner->Widget(), tcButton, BP_PUSHBUTTON, Hot ? PBS_HOT : PBS_NORMAL, R);
    const int D = R.Height() / 3;
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(2);
    Line(C, TColor(0x808080), R.Left + D, R.Top + D, R.Right - D, R.Bottom - D);
    Line(C, TColor(0x808080), R.Left + D, R.Bottom - D, R.Right - D, R.Top + D);
    C->Pen()->SetWidth(1);
    return;
  }
  // The hot picture is used only when hot and non-empty; otherwise the normal picture is drawn.
  TPicture* P = Hot && FHotCloseBtn->Graphic() && !FHotCloseBtn->Graphic()->Empty() ? FHotCloseBtn : FCloseBtn;
  C->Draw(R.Left, R.Top, P->Graphic());
}

// ---- mouse

bool TTabPropsEx::IsOwnerDrawHot() const { return FOwner->OwnerDraw() && FOwner->HotTrack(); }

void TTabPropsEx::InvalidateTab(int Index, bool Button) {
  if (Index < 0) return;
  try {
    // If the rectangle cannot be computed, the whole control is repainted instead.
    FOwner->InvalidateRect(Button ? CloseBtnRect(Index) : FOwner->TabRect(Index));
  } catch (...) {
    InvalidateControl();
  }
}

void TTabPropsEx::CheckMouseMove(TShiftState, int X, int Y) {
  // Hot tracking works only for owner-drawn controls with HotTrack, and never at design time.
  if (FOwner->IsDesigning() || !IsOwnerDrawHot()) return;
  int NewTab = -1, NewBtn = -1;
  const TPoint P(X, Y);
  for (int I = 0; I < FOwner->TabCount(); ++I) {
    if (!FOwner->TabRect(I).Contains(P)) continue;
    // The selected tab is never the hot tab, but its close button can still be hot.
    if (I != FOwner->TabIndex()) NewTab = I;
    if (CloseBtnRect(I).Contains(P)) NewBtn = I;
    break;
  }
  // When the hot tab changes, the old and new tabs are repainted and the hot button is taken over
  // too, so the block below finds nothing left to do.
  if (NewTab != FHotTabIndex) {
    InvalidateTab(FHotTabIndex, false);
    FHotTabIndex = NewTab;
    FHotBtnIndex = NewBtn;
    InvalidateTab(FHotTabIndex, false);
  }
  // A button change within the same tab repaints only the button rectangles.
  if (NewBtn != FHotBtnIndex) {
    InvalidateTab(FHotBtnIndex, true);
    FHotBtnIndex = NewBtn;
    InvalidateTab(FHotBtnIndex, true);
  }
}

void TTabPropsEx::ResetHotTab(bool Repaint) {
  if (FHotTabIndex < 0 && FHotBtnIndex < 0) return;
  if (Repaint) {
    // When only a button was hot (on the selected tab), the hot tab index is -1, so the whole
    // control is repainted.
    if (FHotTabIndex < 0)
      InvalidateControl();
    else
      InvalidateTab(FHotTabIndex, false);
  }
  FHotTabIndex = -1;
  FHotBtnIndex = -1;
}

bool TTabPropsEx::CheckMouseClick(TMouseButton Button, TShiftState, int X, int Y) {
  if (FOwner->IsDesigning()) return false;
  const int Index = FOwner->IndexOfTabAt(X, Y);
  if (Index < 0) return false;
  // Without ITabControlEx, a tab can be neither closed nor selected from here.
  auto* Ex = dynamic_cast<ITabControlEx*>(FOwner);
  if (Button == mbLeft) {
    // A left click counts only on a close button that is shown for this tab.
    if (!CloseBtnShown(Index) || !CloseBtnRect(Index).Contains(TPoint(X, Y))) return false;
    bool CanClose = true;
    // OnTabClose may veto the close by clearing CanClose.
    if (OnTabClose) OnTabClose(FOwner, Index, CanClose);
    if (!CanClose || !Ex) return false;
    // The tab whose button was clicked closes, whichever tab is selected.
    Ex->CloseTab(Index);
    // True tells MouseDown that a tab was closed, which sets FClosedByClick.
    return true;
  }
  if (Button == mbRight) {
    TPopupMenu* Menu = FOwner->PopupMenu();
    // The handler may replace the control's menu for this tab, or set it to null to show none.
    if (OnTabGetPopupMenu) OnTabGetPopupMenu(FOwner, Index, Menu);
    const TPoint Screen = FOwner->ClientToScreen(TPoint(X, Y));
    if (Menu) {
      // The tab under the cursor becomes active before its menu appears.
      if (Ex) Ex->SetActiveTabEx(Index);
      Menu->SetPopupComponent(FOwner);
      Menu->Popup(Screen.X, Screen.Y);
    }
  }
  return false;
}

// ---------------------------------------------------------------- TTabControlExBase

template <class Base> TTabControlExBase<Base>::TTabControlExBase(TComponent* AOwner) : Base(AOwner) {
  // The props are created first, since PlaceRowControls and the event handlers check for them.
  FTabPropsEx = new TTabPropsEx(this);
  FTabRightButton = new TvButton(this);
  FTabRightButton->SetSubComponent(true);
  // A control named "Pages1" gives "Pages1RightButton" and "Pages1RightLabel".
  FTabRightButton->SetName(this->Name() + QStringLiteral("RightButton"));
  FTabRightButton->SetParent(this);
  FTabRightButton->SetCaption(String());
  FTabRightButton->SetBounds(0, 0, 20, 18);
  FTabRightButton->SetVisible(false);
  FTabRightLabel = new TvHTMLLabel(this);
  FTabRightLabel->SetSubComponent(true);
  FTabRightLabel->SetName(this->Name() + QStringLiteral("RightLabel"));
  FTabRightLabel->SetParent(this);
  FTabRightLabel->SetCaption(String());
  FTabRightLabel->SetLeft(0);
  FTabRightLabel->SetTop(0);
  FTabRightLabel->SetVisible(false);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, vceCreated);
}

template <class Base> TTabControlExBase<Base>::~TTabControlExBase() {
  // The look goes first: drawing and mouse handling stop using it.
  TTabPropsEx* P = FTabPropsEx;
  // The pointer is cleared before Free, so calls made during destruction fall back to the base
  // behaviour.
  FTabPropsEx = nullptr;
  P->Free();
}

template <class Base> void TTabControlExBase<Base>::Loaded() {
  Base::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, vceLoaded);
}

template <class Base> void TTabControlExBase<Base>::SetTabRightButtonVisible(bool Value) {
  FTabRightButtonVisible = Value;
  FTabRightButton->SetVisible(Value);
  // Realign leads to PlaceRowControls, which may hide the control again when the tabs reach under
  // it.
  this->Realign();
}

template <class Base> void TTabControlExBase<Base>::SetTabRightLabelVisible(bool Value) {
  FTabRightLabelVisible = Value;
  FTabRightLabel->SetVisible(Value);
  this->Realign();
}

template <class Base> bool TTabControlExBase<Base>::SetActiveTabEx(int Index) {
  // Selecting the current tab, or a refusal from CanChange, returns false; otherwise Change fires
  // the change event.
  if (Index == this->TabIndex() || !this->CanChange()) return false;
  this->SetTabIndex(Index);
  this->Change();
  return true;
}

template <class Base> String TTabControlExBase<Base>::ActiveTabCaption() const {
  const int I = this->TabIndex();
  // An out-of-range index gives an empty caption.
  return I >= 0 && I < this->TabCount() ? this->TabText(I) : String();
}

template <class Base> void TTabControlExBase<Base>::AddSpaceForCloseBtn(bool Center) {
  for (int I = 0; I < TabStringCount(); ++I) {
    const String T = TabString(I).trimmed();
    // Trimming first keeps repeated calls from adding more spaces: "Main" becomes "  Main  " when
    // centred, or "Main    " otherwise.
    SetTabString(I, Center ? QStringLiteral("  ") + T + QStringLiteral("  ") : T + QStringLiteral("    "));
  }
}

template <class Base> void TTabControlExBase<Base>::AlignControls(TControl* AControl, TRect& Rect) {
  Base::AlignControls(AControl, Rect);
  PlaceRowControls();
}

template <class Base> void TTabControlExBase<Base>::PlaceRowControls() {
  // The flag stops re-entry while the row controls are being moved.
  if (FPlacing || !FTabPropsEx) return;
  FPlacing = true;
  try {
    TTabPropsEx* P = FTabPropsEx;
    const int M = P->Scale(4);
    int X = this->Width() - M;
    FTabRightButton->SetLeft(X - FTabRightButton->Width());
    // The label goes left of the button when the button is visible, and always at design time;
    // otherwise it sits at the right margin.
    if (this->IsDesigning() || FTabRightButtonVisible) X = FTabRightButton->Left() - M;
    FTabRightLabel->SetLeft(X - FTabRightLabel->Width());
    const int N = this->TabCount();
    const TRect Last = N > 0 ? this->TabRect(N - 1) : TRect();
    const int LastRight = N > 0 ? Last.Right : 0;
    const int H = N > 0 ? Last.Height() : 0;
    if (H > 0) {
      // Both controls are centred on the last tab's row. With Top 2, height 24 and an 18 px
      // button, the button's top is 4.
      FTabRightButton->SetTop(Last.Top + (H - 1 - FTabRightButton->Height()) / 2);
      FTabRightLabel->SetTop(Last.Top + (H - 1 - FTabRightLabel->Height()) / 2);
    }
    // Hidden while the tabs reach under them.
    FTabRightLabel->SetVisible(LastRight <= FTabRightLabel->Left() - P->Scale(2) && FTabRightLabelVisible);
    FTabRightButton->SetVisible(LastRight <= FTabRightButton->Left() - P->Scale(2) && FTabRightButtonVisible);
  } catch (...) {
    FPlacing = false;
    throw;
  }
  FPlacing = false;
}

template <class Base> void TTabControlExBase<Base>::ChangeScale(int M, int D) {
  Base::ChangeScale(M, D);
  // The ratio accumulates over changes: 1 × 144/96 gives 1.5, and a later 192/144 gives 2.
  FScaleRatio = FScaleRatio * M / D;
  FTabPropsEx->ChangeScale(M, D, FScaleRatio);
}

template <class Base> void TTabControlExBase<Base>::MouseMove(TShiftState Shift, int X, int Y) {
  Base::MouseMove(Shift, X, Y);
  if (FTabPropsEx) FTabPropsEx->CheckMouseMove(Shift, X, Y);
}

template <class Base> void TTabControlExBase<Base>::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Base::MouseDown(Button, Shift, X, Y);
  // The flag is read in WidgetEvent after the base has handled the press.
  if (FTabPropsEx && FTabPropsEx->CheckMouseClick(Button, Shift, X, Y)) FClosedByClick = true;
}

template <class Base> bool TTabControlExBase<Base>::WidgetEvent(QEvent* Event) {
  const QEvent::Type T = Event->type();
  // A context menu event over a tab is swallowed; outside the tabs it goes to the base.
  if (T == QEvent::ContextMenu && FTabPropsEx) {
    // A right click on a tab has shown the tab's menu already.
    auto* CE = static_cast<QContextMenuEvent*>(Event);
    const TPoint P = this->ScreenToClient(TPoint(CE->globalPos()));
    if (this->IndexOfTabAt(P.X, P.Y) >= 0) return true;
  }
  // Cleared before the base handler so that only a close caused by this event counts.
  FClosedByClick = false;
  const bool Eaten = Base::WidgetEvent(Event);
  // The press that closed a tab selects nothing more.
  if (T == QEvent::MouseButtonPress && FClosedByClick) {
    FClosedByClick = false;
    return true;
  }
  return Eaten;
}

template <class Base> void TTabControlExBase<Base>::CMMouseEnter() {
  Base::CMMouseEnter();
  // Entering clears the hot state without repainting; leaving repaints the tab that was hot.
  if (FTabPropsEx) FTabPropsEx->ResetHotTab(false);
}

template <class Base> void TTabControlExBase<Base>::CMMouseLeave() {
  Base::CMMouseLeave();
  if (FTabPropsEx) FTabPropsEx->ResetHotTab(true);
}

template <class Base> void TTabControlExBase<Base>::CMFontChanged() {
  Base::CMFontChanged();
  // The tab fonts follow the control's font only while ParentFont is set.
  if (FTabPropsEx) FTabPropsEx->ParentFontChanged(this->Font());
}

template <class Base> void TTabControlExBase<Base>::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  // Once the props are freed, the base control draws its own tabs.
  if (FTabPropsEx)
    FTabPropsEx->DrawTab(TabIndex, Rect, Active);
  else
    Base::DrawTab(TabIndex, Rect, Active);
}

// The template's members are defined in this file, so both bases are instantiated here.
template class TTabControlExBase<TPageControl>;
template class TTabControlExBase<TTabControl>;

// ---------------------------------------------------------------- TvPageControlEx

bool TvPageControlEx::SetActivePageEx(TTabSheet* TS) {
  // Selecting the active page, or a refusal from CanChange, returns false; otherwise Change fires
  // the change event.
  if (TS == ActivePage() || !CanChange()) return false;
  SetActivePage(TS);
  Change();
  return true;
}

void TvPageControlEx::CloseTab(int Index) {
  TTabSheet* Page = PageOfTab(Index);
  if (!Page) return;
  const bool WasActive = Page == ActivePage();
  // The tab is only hidden; the page stays in PageCount, while VisiblePageCount no longer counts
  // it.
  Page->SetTabVisible(false);
  // The previous page with a tab takes the place of a closed active one.
  if (WasActive) SelectNextPage(false, true);
}

// TabIndex counts visible tabs, so PageOfTab maps it to the page.
TObject* TvPageControlEx::ActiveTabObject() const { return TabIndex() >= 0 ? PageOfTab(TabIndex()) : nullptr; }

int TvPageControlEx::VisiblePageCount() const {
  int N = 0;
  for (int I = 0; I < PageCount(); ++I)
    if (Pages(I)->TabVisible()) ++N;
  return N;
}

// Indexed by page rather than by visible tab, so AddSpaceForCloseBtn also pads the captions of
// hidden pages.
int TvPageControlEx::TabStringCount() const { return PageCount(); }
String TvPageControlEx::TabString(int Index) const { return Pages(Index)->Caption(); }
void TvPageControlEx::SetTabString(int Index, const String& Value) { Pages(Index)->SetCaption(Value); }

// ---------------------------------------------------------------- TvTabControlEx

void TvTabControlEx::CloseTab(int Index) {
  // An out-of-range index does nothing.
  if (Index < 0 || Index >= Tabs()->Count()) return;
  Tabs()->Delete(Index);
  // Closing tab 3 selects tab 2. Closing tab 0 selects the new first tab, if there is one.
  if (Index > 0) --Index;
  if (Index < TabCount()) SetTabIndex(Index);
}

TObject* TvTabControlEx::ActiveTabObject() const {
  const int I = TabIndex();
  // The object stored alongside the tab's string, or null when no tab is selected.
  return I >= 0 && I < Tabs()->Count() ? Tabs()->Objects(I) : nullptr;
}

void TvTabControlEx::ReplaceAccelChar() {
  // Each "&" is doubled so that it shows literally instead of marking an accelerator: "A&B"
  // becomes "A&&B".
  for (int I = 0; I < Tabs()->Count(); ++I)
    Tabs()->SetStrings(I, StrReplace(QStringLiteral("&"), QStringLiteral("&&"), Tabs()->Strings(I)));
}

int TvTabControlEx::TabStringCount() const { return Tabs()->Count(); }
String TvTabControlEx::TabString(int Index) const { return Tabs()->Strings(Index); }
void TvTabControlEx::SetTabString(int Index, const String& Value) { Tabs()->SetStrings(Index, Value); }
