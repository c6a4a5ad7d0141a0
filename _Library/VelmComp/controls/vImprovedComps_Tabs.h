// Part of the unit vImprovedComps: tabs with their own look (colours and fonts
// per state, a border strip on the selected and the hot tab, close buttons, hot
// tracking, a menu per tab) for the page and the tab control, which also carry
// a button and a markup label at the right end of their tab row.
#pragma once

#include "ComCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Small.h"

class TTabPropsEx;

using TTabGetPropsEvent =
    std::function<void(TObject* Sender, int TabIndex, TFont* Font, TColor& BkColor, bool& CanClose)>;
using TTabCloseEvent = std::function<void(TObject* Sender, int TabIndex, bool& CanClose)>;
using TTabGetPopupMenu = std::function<void(TObject* Sender, int TabIndex, TPopupMenu*& PopupMenu)>;
using TTabDrawTabEvent =
    std::function<void(TCustomTabControl* Sender, int TabIndex, const TRect& PaneRect, const TRect& TabRect,
                       TColor BkColor, bool Selected, bool Hot, bool CloseBtn)>;

// What the tab look needs of the control that carries it, beyond the tab control's own.
class ITabControlEx {
public:
  virtual ~ITabControlEx() = default;
  // Selects a tab as a click would (OnChanging may refuse; OnChange fires).
  virtual bool SetActiveTabEx(int Index) = 0;
  // Closes a tab the user closed by its button.
  virtual void CloseTab(int Index) = 0;
};

// The look and the tab behaviour of a tab control: a sub-component of it.
class TTabPropsEx : public TComponent {
public:
  explicit TTabPropsEx(TCustomTabControl* AOwner);
  ~TTabPropsEx() override;

  bool DrawThemed() const { return FDrawThemed; }
  void SetDrawThemed(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TColor TabColor() const { return FTabColor; }
  void SetTabColor(TColor Value);
  TColor SelectedTabColor() const { return FSelectedTabColor; }
  void SetSelectedTabColor(TColor Value);
  TColor HotTabColor() const { return FHotTabColor; }
  void SetHotTabColor(TColor Value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TFont* TabFont() const { return FTabFont; }
  void SetTabFont(TFont* Value) { FTabFont->Assign(Value); }
  TFont* SelectedTabFont() const { return FSelectedTabFont; }
  void SetSelectedTabFont(TFont* Value) { FSelectedTabFont->Assign(Value); }
  TFont* HotTabFont() const { return FHotTabFont; }
  void SetHotTabFont(TFont* Value) { FHotTabFont->Assign(Value); }
  TColor SelectedBorderColor() const { return FSelectedBorderColor; }
  void SetSelectedBorderColor(TColor Value);
  TColor HotBorderColor() const { return FHotBorderColor; }
  void SetHotBorderColor(TColor Value);
  bool ShowCloseBtn() const { return FShowCloseBtn; }
  void SetShowCloseBtn(bool Value);
  int CloseBtnSize() const { return FCloseBtnSize; }
  void SetCloseBtnSize(int Value);
  TPicture* CloseBtn() const { return FCloseBtn; }
  void SetCloseBtn(TPicture* Value) { FCloseBtn->Assign(Value); }
  TPicture* HotCloseBtn() const { return FHotCloseBtn; }
  void SetHotCloseBtn(TPicture* Value) { FHotCloseBtn->Assign(Value); }

  TTabGetPropsEvent OnTabGetProps;
  TTabCloseEvent OnTabClose;
  TTabGetPopupMenu OnTabGetPopupMenu;
  TTabDrawTabEvent OnDrawTabBackground;
  TTabDrawTabEvent OnDrawTabContent;
  TTabDrawTabEvent OnDrawTabCloseBtn;
  TTabDrawTabEvent OnDrawTabFinalize;

  // Whether a tab shows a close button (ShowCloseBtn, then OnTabGetProps).
  bool CloseBtnShown(int TabIndex);
  TRect CloseBtnRect(int TabIndex);
  // Called by the control after its own mouse handling.
  void CheckMouseMove(TShiftState Shift, int X, int Y);
  // True when the click closed a tab.
  bool CheckMouseClick(TMouseButton Button, TShiftState Shift, int X, int Y);
  int HotTabIndex() const { return FHotTabIndex; }
  int HotBtnIndex() const { return FHotBtnIndex; }
  int Scale(int Value) const;
  double ScaleRatio() const { return FScaleRatio; }

  // Used by the control only.
  void DrawTab(int Index, const TRect& ItemRect, bool Selected);
  void ResetHotTab(bool Repaint);
  void ParentFontChanged(TFont* Font);
  void ChangeScale(int M, int D, double Ratio);

protected:
  virtual void DrawThemedTabBackground(int Index, const TRect& PaneRect, const TRect& TabRect, bool Selected,
                                       bool Hot);
  virtual void DrawTabBackground(int Index, const TRect& PaneRect, const TRect& TabRect, TColor BkColor,
                                 bool Selected, bool Hot);
  virtual void DrawTabContent(int Index, const TRect& TabRect, bool Selected, bool Hot, bool CloseBtn);
  virtual void DrawTabCloseBtn(int Index, const TRect& BtnRect, bool Hot);
  // Cuts R at the zone of the row's scroll arrows; false when nothing remains.
  bool ClipTabRect(int Index, TRect& R, int Margin);
  TCanvas* Canvas() const { return FOwner->Canvas(); }
  void InvalidateControl();

  TCustomTabControl* FOwner;

private:
  void TabFontChanged(TObject* Sender);
  void InvalidateTab(int Index, bool Button);
  bool IsOwnerDrawHot() const;
  double FScaleRatio = 1.0;
  int FHotTabIndex = -1;
  int FHotBtnIndex = -1;
  bool FDrawThemed = true;
  bool FWordWrap = false;
  TColor FTabColor = clNone;
  TColor FSelectedTabColor = clNone;
  TColor FHotTabColor = clNone;
  bool FParentFont = true;
  TFont* FTabFont;
  TFont* FSelectedTabFont;
  TFont* FHotTabFont;
  TColor FSelectedBorderColor = TColor(0x0080FF);
  TColor FHotBorderColor = TColor(0x0080FF);
  bool FShowCloseBtn = false;
  int FCloseBtnSize = 16;
  TPicture* FCloseBtn;
  TPicture* FHotCloseBtn;
};

// What the page and the tab control add alike: the tab look, the button and
// the label at the right end of the tab row, and the scale ratio.
template <class Base> class TTabControlExBase : public Base, public ITabControlEx {
public:
  explicit TTabControlExBase(TComponent* AOwner);
  ~TTabControlExBase() override;

  TTabPropsEx* TabPropsEx() const { return FTabPropsEx; }
  TvButton* TabRightButton() const { return FTabRightButton; }
  bool TabRightButtonVisible() const { return FTabRightButtonVisible; }
  void SetTabRightButtonVisible(bool Value);
  TvHTMLLabel* TabRightLabel() const { return FTabRightLabel; }
  bool TabRightLabelVisible() const { return FTabRightLabelVisible; }
  void SetTabRightLabelVisible(bool Value);
  double ScaleRatio() const { return FScaleRatio; }

  // Selects a tab as a click would: false when it is selected already or
  // OnChanging refuses; else OnChange fires.
  bool SetActiveTabEx(int Index) override;
  // The text of the selected tab (empty without tabs).
  String ActiveTabCaption() const;
  // Rewrites the tab texts with room for the close button: two spaces around
  // the trimmed text (Center), or four after it.
  void AddSpaceForCloseBtn(bool Center);

  void Loaded() override;
  void ChangeScale(int M, int D) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMFontChanged() override;
  void DrawTab(int TabIndex, const TRect& Rect, bool Active) override;

protected:
  bool WidgetEvent(QEvent* Event) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // Places the button and the label at the right end of the tab row; they
  // hide while the tabs reach under them.
  void PlaceRowControls();
  // The texts AddSpaceForCloseBtn rewrites: the page captions, the tab strings.
  virtual int TabStringCount() const = 0;
  virtual String TabString(int Index) const = 0;
  virtual void SetTabString(int Index, const String& Value) = 0;

private:
  TTabPropsEx* FTabPropsEx;
  TvButton* FTabRightButton;
  bool FTabRightButtonVisible = false;
  TvHTMLLabel* FTabRightLabel;
  bool FTabRightLabelVisible = false;
  double FScaleRatio = 1.0;
  bool FPlacing = false;
  bool FClosedByClick = false;
};

class TvPageControlEx : public TTabControlExBase<TPageControl> {
public:
  explicit TvPageControlEx(TComponent* AOwner) : TTabControlExBase<TPageControl>(AOwner) {}

  // Shows a page as a click would: false when it is shown already or
  // OnChanging refuses; else OnChange fires.
  bool SetActivePageEx(TTabSheet* TS);
  void CloseTab(int Index) override;
  // The object kept with the selected tab: its page (nullptr without tabs).
  TObject* ActiveTabObject() const;
  int VisiblePageCount() const;

protected:
  int TabStringCount() const override;
  String TabString(int Index) const override;
  void SetTabString(int Index, const String& Value) override;
};

class TvTabControlEx : public TTabControlExBase<TTabControl> {
public:
  explicit TvTabControlEx(TComponent* AOwner) : TTabControlExBase<TTabControl>(AOwner) {}

  void CloseTab(int Index) override;
  // The object stored with the selected tab string (nullptr without tabs).
  TObject* ActiveTabObject() const;
  // Doubles every "&" of the tab texts, so that they show as characters.
  void ReplaceAccelChar();

protected:
  int TabStringCount() const override;
  String TabString(int Index) const override;
  void SetTabString(int Index, const String& Value) override;
};
