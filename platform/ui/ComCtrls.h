// Common controls: page and tab controls, status bar, progress bar, track
// bar, date-time picker, month calendar, tool bar and tree view.
#pragma once

#include "ActnList.h"
#include <QWidget>  // before Controls.h, which keeps QPointer<QWidget>

#include "Controls.h"
#include "ListStrings.h"
#include "StdCtrls.h"
#include "TreeNodes.h"

#include <unordered_map>
#include <vector>

class QTabBar;
class QProgressBar;
class QSlider;
class QDateTimeEdit;
class QCalendarWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TPopupMenu;
class TCustomImageList;
class TChangeLink;
class TCustomTabControl;
class TPageControl;

// ---------------------------------------------------------------- tabs

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent = std::function<void(TCustomTabControl* Control, int TabIndex, const TRect& Rect, bool Active)>;
using TTabGetImageEvent = std::function<void(TObject* Sender, int TabIndex, int& ImageIndex)>;

// The common part of tab and page controls: a row of tabs over a client area.
// OwnerDraw hands the drawing of each tab to DrawTab (OnDrawTab).
class TCustomTabControl : public TWinControl {
public:
  explicit TCustomTabControl(TComponent* AOwner);

  // Index of the selected tab among the tabs shown (-1: none).
  int TabIndex() const;
  int TabCount() const;
  String TabText(int Index) const;
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value) { FStyle = Value; }
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value) { FHotTrack = Value; }
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value) { FMultiLine = Value; }
  int TabHeight() const { return FTabHeight; }
  void SetTabHeight(int Value);
  int TabWidth() const { return FTabWidth; }
  void SetTabWidth(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCanvas* Canvas() { return PaintCanvas(); }

  // The rectangle of a tab in client coordinates (empty when there is no such tab).
  TRect TabRect(int Index) const;
  // The tab at a client point, or -1.
  int IndexOfTabAt(int X, int Y) const;
  // The rectangle of the tab row.
  TRect TabsRect() const;
  // Width of the row's scroll arrows at its right end (when the tabs do not fit).
  int ScrollButtonsWidth() const;
  // Pixels between an owner-drawn row and the control's edge, where a
  // selected tab drawn larger still fits (0 when not owner-drawn).
  int OwnerDrawRoom() const;
  // Repaints a rectangle of the control (tabs, close buttons).
  virtual void InvalidateRect(const TRect& R);

  // Asks OnChanging whether the selected tab may change.
  virtual bool CanChange();
  // Fires OnChange.
  virtual void Change();
  // Draws a tab of an owner-drawn control: OnDrawTab, or the text centred.
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);
  virtual int GetImageIndex(int TabIndex);

  void AdjustClientRect(TRect& Rect) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Paint() override;
  void CMFontChanged() override;

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

  QTabBar* TabBar() const;

protected:
  // Shows these tab texts (keeping the selection at Selected).
  void ShowTabs(const QStringList& Texts, int Selected);
  // The tab row follows every change of size, also one made by alignment.
  void UpdateWidgetGeometry() override;
  // Selects a tab without asking or telling anyone.
  void SelectTab(int Index);
  // The user chose another tab (already allowed by CanChange).
  virtual void TabSelectedByUser(int Index) = 0;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  TPoint MousePosOffset(const QObject* Watched) const override;

private:
  friend class TTabBarWidget;
  void LayoutTabBar();
  void TabBarChanged(int Index);
  QTabBar* FTabBar;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  bool FOwnerDraw = false;
  bool FHotTrack = false;
  bool FMultiLine = false;
  int FTabHeight = 0;
  int FTabWidth = 0;
  TCustomImageList* FImages = nullptr;
  int FSelecting = 0;
  int FLastIndex = -1;
};

// Tabs only: the tab texts are a string list; the client area is shared.
class TTabControl : public TCustomTabControl {
public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;

  TStrings* Tabs() const { return FTabs; }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  // Selects a tab without firing OnChanging or OnChange.
  void SetTabIndex(int Value);

protected:
  void TabSelectedByUser(int Index) override;

private:
  void Rebuild();
  TListStrings* FTabs;
};

class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  void SetParent(TWinControl* AParent) override;
  // Position among all pages.
  int PageIndex() const;
  void SetPageIndex(int Value);
  // Position among the tabs shown (-1 when the tab is hidden).
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Highlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);

  void CMTextChanged() override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
  bool FHighlighted = false;
};

class TPageControl : public TCustomTabControl {
public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows a page without firing OnChanging or OnChange.
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const;
  void SetActivePageIndex(int Value);
  // Selects a tab (an index among the tabs shown) without firing events.
  void SetTabIndex(int Value);
  // The next (or previous) page after CurPage, wrapping around; only pages with
  // a visible tab when CheckTabVisible.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  // Moves to the next page as a click would (OnChanging may refuse; OnChange fires).
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);
  // The page shown by a tab, or nullptr.
  TTabSheet* PageOfTab(int TabIndex) const;
  int GetImageIndex(int TabIndex) override;

  // Updates the tabs from the pages (captions, visibility, order).
  void UpdateTabs();

protected:
  void TabSelectedByUser(int Index) override;

private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void MovePage(TTabSheet* Page, int NewIndex);
  void ShowPage(TTabSheet* Page);
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

// ---------------------------------------------------------------- status bar

class TStatusBar;
enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanel : public TCollectionItem {
public:
  explicit TStatusPanel(TCollection* ACollection) : TCollectionItem(ACollection) {}
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value);
  void Assign(TPersistent* Source) override;

private:
  String FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelStyle FStyle = psText;
  TStatusPanelBevel FBevel = pbLowered;
};

class TStatusPanels : public TOwnedCollection {
public:
  explicit TStatusPanels(TStatusBar* Owner);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
  TStatusPanel* operator[](int Index) const { return Items(Index); }

protected:
  void Update(TCollectionItem* Item) override;

private:
  TStatusBar* FBar;
};

using TDrawPanelEvent = std::function<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels; }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value) { FSizeGrip = Value; }
  TCanvas* Canvas() { return PaintCanvas(); }
  // The rectangle of a panel (the last one takes the rest of the width).
  TRect PanelRect(int Index) const;

  void Paint() override;
  TDrawPanelEvent OnDrawPanel;

private:
  TStatusPanels* FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
  bool FSizeGrip = true;
};

// ---------------------------------------------------------------- bars

enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TProgressBar : public TWinControl {
public:
  explicit TProgressBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  // Kept within Min..Max.
  void SetPosition(int Value);
  int Step() const { return FStep; }
  void SetStep(int Value) { FStep = Value; }
  void StepIt() { SetPosition(FPosition + FStep); }
  void StepBy(int Delta) { SetPosition(FPosition + Delta); }
  bool Smooth() const { return FSmooth; }
  void SetSmooth(bool Value) { FSmooth = Value; }
  TProgressBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TProgressBarOrientation Value);
  QProgressBar* Bar() const;

private:
  void Apply();
  int FMin = 0, FMax = 100, FPosition = 0, FStep = 10;
  bool FSmooth = false;
  TProgressBarOrientation FOrientation = pbHorizontal;
};

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
public:
  explicit TTrackBar(TComponent* AOwner);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Position() const { return FPosition; }
  // Kept within Min..Max; a change fires OnChange.
  void SetPosition(int Value);
  int Frequency() const { return FFrequency; }
  void SetFrequency(int Value);
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int LineSize() const { return FLineSize; }
  void SetLineSize(int Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value);
  TTickStyle TickStyle() const { return FTickStyle; }
  void SetTickStyle(TTickStyle Value);
  TNotifyEvent OnChange;
  QSlider* Slider() const;

private:
  void Apply();
  int FMin = 0, FMax = 10, FPosition = 0, FFrequency = 1, FPageSize = 2, FLineSize = 1;
  TTrackBarOrientation FOrientation = trHorizontal;
  TTickStyle FTickStyle = tsAuto;
  int FSetting = 0;
};

// ---------------------------------------------------------------- dates

enum TDateTimeKind { dtkDate, dtkTime, dtkDateTime };
enum TDTDateFormat { dfShort, dfLong };

// Conversions between TDateTime and Qt's date-time (local time, milliseconds).
QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateTimeToDateTime(const QDateTime& Value);

class TDateTimePicker : public TWinControl {
public:
  explicit TDateTimePicker(TComponent* AOwner);
  TDateTime DateTime() const;
  void SetDateTime(TDateTime Value);
  // The date part (whole days) and the time part (the fraction).
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  // A display format in Qt's notation ("dd.MM.yyyy"); empty: by Kind and DateFormat.
  const String& Format() const { return FFormat; }
  void SetFormat(const String& Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  TNotifyEvent OnChange;
  QDateTimeEdit* Editor() const;

  // Opens the calendar under the control, on its date; picking a day there
  // sets the date (OnChange) and closes the calendar again.
  void DropDown();
  bool DroppedDown() const;
  // Closes the calendar without picking.
  void CloseUp();
  // The calendar has closed (a day picked or not).
  TNotifyEvent OnCloseUp;

private:
  void ApplyFormat();
  bool FCloseUpWatched = false;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  String FFormat;
  bool FShowCheckbox = false;
  bool FChecked = true;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  int FSetting = 0;
};

class TMonthCalendar : public TWinControl {
public:
  explicit TMonthCalendar(TComponent* AOwner);
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  QCalendarWidget* Calendar() const;

  // A floating calendar is a frameless tool window above its parent's window
  // that never takes the focus; its Left and Top are screen coordinates.
  // Hiding it releases any mouse grab.
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value);
  // The screen rectangle of the monitor the parent control is on (the
  // primary one without a parent).
  TRect ParentScreenRect() const;
  // The calendar's preferred size for its font and dates.
  TSize PreferredSize() const;
  void CMVisibleChanged() override;

protected:
  bool WidgetEvent(QEvent* Event) override;

private:
  bool FFloating = false;
  TDateTime FMinDate = 0;
  TDateTime FMaxDate = 0;
  int FSetting = 0;
};

// ---------------------------------------------------------------- tool bar

class TToolBar;
enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton };
// How a tool bar paints its background: its colour, or a gradient from
// GradientStartColor (top) to GradientEndColor (bottom).
enum TTBDrawingStyle { tbdsNormal, dsGradient };
enum TEdgeBorder { ebLeft, ebTop, ebRight, ebBottom };
using TEdgeBorders = TSet<TEdgeBorder>;

class TToolButton : public TGraphicControl {
public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Down() const { return FDown; }
  // Pressing a grouped check button raises the others of its group.
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TBasicAction* Action() const { return FActionLink.Action(); }
  void SetAction(TBasicAction* Value);
  // Position among the tool bar's buttons.
  int Index() const;
  void SetParent(TWinControl* AParent) override;

  void Click() override;
  void Paint() override;
  void CMTextChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // A drop-down button: the width of its arrow part at the right; a press
  // released there opens DropdownMenu instead of clicking the button.
  static constexpr int DropDownArrowWidth = 13;
  // Opens DropdownMenu below the button when there is one and the button is
  // enabled; true when it opened.
  bool CheckMenuDropdown();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool FArrowPressed = false;
  bool FSkipClick = false;
  TToolBar* Bar() const;
  void ActionChanged(TBasicAction* A);
  TToolButtonStyle FStyle = tbsButton;
  bool FDown = false;
  bool FPressed = false;
  bool FGrouped = false;
  bool FAllowAllUp = false;
  int FImageIndex = -1;
  TPopupMenu* FDropdownMenu = nullptr;
  TActionLink FActionLink;
};

class TToolBar : public TCustomControl {
public:
  explicit TToolBar(TComponent* AOwner);

  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; Invalidate(); }
  bool List() const { return FList; }
  void SetList(bool Value) { FList = Value; Realign(); }
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value) { FWrapable = Value; Realign(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The look of disabled buttons (same indexes as Images); without it the
  // enabled image is drawn greyed.
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TTBDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TTBDrawingStyle Value) { FDrawingStyle = Value; Invalidate(); }
  TColor GradientStartColor() const { return FGradientStartColor; }
  void SetGradientStartColor(TColor Value) { FGradientStartColor = Value; Invalidate(); }
  TColor GradientEndColor() const { return FGradientEndColor; }
  void SetGradientEndColor(TColor Value) { FGradientEndColor = Value; Invalidate(); }
  // The sides along which a line is drawn.
  TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
  void SetEdgeBorders(TEdgeBorders Value) { FEdgeBorders = Value; Invalidate(); }
  // A plain bar leaves its background unpainted (its parent shows through).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; Invalidate(); }

  void Paint() override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TCustomImageList* FDisabledImages = nullptr;
  TTBDrawingStyle FDrawingStyle = tbdsNormal;
  TColor FGradientStartColor = clWindow;
  TColor FGradientEndColor = clBtnFace;
  TEdgeBorders FEdgeBorders{ebTop};
  bool FTransparent = false;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FShowCaptions = false;
  bool FFlat = true;
  bool FList = false;
  bool FWrapable = true;
  TCustomImageList* FImages = nullptr;
};

// ---------------------------------------------------------------- tree view

class TTreeView;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

// A tree view showing its TTreeNodes.
class TTreeView : public TWinControl {
public:
  explicit TTreeView(TComponent* AOwner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return FItems; }
  void SetItems(TTreeNodes* Value) { FItems->Assign(Value); }
  TTreeNode* Selected() const { return FItems->Selected(); }
  // Selects a node (nullptr: none) without firing OnChanging; OnChange fires.
  void SetSelected(TTreeNode* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value) { FShowLines = Value; }
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value) { FRowSelect = Value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  // The node at a client point, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y) const;
  TTreeNode* TopItem() const;
  // The nodes' pictures (ImageIndex, SelectedIndex while selected), drawn
  // before each node's text; nil: none.
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FullExpand() { FItems->FullExpand(); }
  void FullCollapse() { FItems->FullCollapse(); }

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVExpandingEvent OnExpanding;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnExpanded;
  TTVExpandedEvent OnCollapsed;
  TTVExpandedEvent OnDeletion;

  QTreeWidget* Tree() const;
  QTreeWidgetItem* ItemOfNode(TTreeNode* Node) const;
  TTreeNode* NodeOfItem(QTreeWidgetItem* Item) const;

private:
  void NodesChanged(TTreeNodesChange Change, TTreeNode* Node);
  QTreeWidgetItem* MakeItem(TTreeNode* Node);
  void Forget(TTreeNode* Node);
  void Rebuild();
  void UpdateItemIcon(TTreeNode* Node, QTreeWidgetItem* Item);
  void UpdateAllIcons();
  TCustomImageList* FImages = nullptr;
  TChangeLink* FImageChangeLink;
  TTreeNodes* FItems;
  std::unordered_map<TTreeNode*, QTreeWidgetItem*> FItemOf;
  bool FReadOnly = false;
  bool FShowLines = true;
  bool FShowRoot = true;
  bool FShowButtons = true;
  bool FHideSelection = true;
  bool FRowSelect = false;
  bool FAutoExpand = false;
  int FSetting = 0;
};
