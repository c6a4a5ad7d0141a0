/*
 * Implements the common controls on top of Qt: the tab and page controls, the status bar, progress
 * and track bars, the date picker and month calendar, the tool bar with its buttons, and the tree
 * view. The widget-backed controls keep their own fields or node model as the source of truth and
 * push changes to the Qt widget. Changes made from code raise an FSetting or FSelecting counter so
 * that the Qt signal handlers skip them. User-driven signals run the event handlers through
 * Guarded. The status bar, tool bar and tool buttons paint themselves on a canvas.
 */
#include "ComCtrls.h"

#include "ImgList.h"
#include "Menus.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTimeZone>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

// Runs Fn and passes any exception to HandleEventException, so an error in a user's handler never
// unwinds through Qt's signal or event code.
template <class F> void Guarded(TObject* Sender, F&& Fn) {
  try {
    Fn();
  } catch (...) {
    HandleEventException(Sender);
  }
}

}  // namespace

// ---------------------------------------------------------------- tab bar

// The tab row: Qt's tab bar, painted by the control when it draws its tabs itself.
class TTabBarWidget : public QTabBar {
public:
  // The row draws no base line and gives tabs their natural width; scroll buttons appear when the
  // tabs overflow.
  explicit TTabBarWidget(TCustomTabControl* Owner) : FOwner(Owner) {
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(true);
  }

protected:
  void paintEvent(QPaintEvent* E) override {
    // Owner-drawn tabs are painted by the control under this (transparent)
    // row, so that a tab may reach beyond the row into the pane's edge.
    if (!FOwner->OwnerDraw()) QTabBar::paintEvent(E);
  }
  // A positive TabHeight or TabWidth replaces the style's size for every tab, while 0 keeps Qt's
  // size.
  QSize tabSizeHint(int Index) const override {
    QSize S = QTabBar::tabSizeHint(Index);
    if (FOwner->TabHeight() > 0) S.setHeight(FOwner->TabHeight());
    if (FOwner->TabWidth() > 0) S.setWidth(FOwner->TabWidth());
    return S;
  }

private:
  TCustomTabControl* FOwner;
};

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetControlStyle(ControlStyle() + csAcceptsControls);
  // The tab row is a child of the control's widget, and its currentChanged signal feeds
  // TabBarChanged, which decides whether a user's pick stands.
  FTabBar = new TTabBarWidget(this);
  FTabBar->setParent(Widget());
  // The row never takes focus, so the tab control itself keeps it.
  FTabBar->setFocusPolicy(Qt::NoFocus);
  FTabBar->setMouseTracking(true);
  // Watched so that mouse events on the row reach the control; MousePosOffset converts their
  // positions.
  WatchWidget(FTabBar);
  QObject::connect(FTabBar, &QTabBar::currentChanged, FTabBar, [this](int I) { TabBarChanged(I); });
  SetBounds(0, 0, 289, 193);
  LayoutTabBar();
}

QTabBar* TCustomTabControl::TabBar() const { return FTabBar; }

int TCustomTabControl::TabIndex() const { return FTabBar->currentIndex(); }
int TCustomTabControl::TabCount() const { return FTabBar->count(); }
String TCustomTabControl::TabText(int Index) const { return FTabBar->tabText(Index); }

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  FTabPosition = Value;
  // Indexed by TTabPosition, so the order must stay tpTop, tpBottom, tpLeft, tpRight.
  static const QTabBar::Shape Shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                          QTabBar::RoundedEast};
  FTabBar->setShape(Shapes[Value]);
  LayoutTabBar();
  // The pages and the controls on the row follow the row to its new side.
  Realign();
  Invalidate();
}

void TCustomTabControl::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  LayoutTabBar();
  Realign();
  Invalidate();
  // The row repaints on its own, because owner drawing switches it between painting itself and
  // leaving the control to paint under it.
  FTabBar->update();
}

// Owner-drawn tabs get 2 extra pixels between the row and the pane; LayoutTabBar and
// AdjustClientRect both add it, so they stay in step.
int TCustomTabControl::OwnerDrawRoom() const { return FOwnerDraw ? 2 : 0; }

int TCustomTabControl::ScrollButtonsWidth() const {
  // Twice the style's width, one for each scroll arrow.
  return 2 * FTabBar->style()->pixelMetric(QStyle::PM_TabBarScrollButtonWidth, nullptr, FTabBar);
}

void TCustomTabControl::InvalidateRect(const TRect& R) {
  if (Widget()) Widget()->update(QRect(R.Left, R.Top, R.Width(), R.Height()));
}

TPoint TCustomTabControl::MousePosOffset(const QObject* Watched) const {
  // Events watched on the tab row come in its own coordinates, and adding its position turns them
  // into the control's.
  if (Watched == FTabBar) return TPoint(FTabBar->pos());
  return TPoint();
}

void TCustomTabControl::SetTabHeight(int Value) {
  FTabHeight = std::max(0, Value);
  LayoutTabBar();
}

void TCustomTabControl::SetTabWidth(int Value) {
  FTabWidth = std::max(0, Value);
  LayoutTabBar();
}

void TCustomTabControl::SetImages(TCustomImageList* Value) {
  // The free notification lets Notification clear FImages when the list is destroyed, so no
  // dangling pointer stays behind.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  FTabBar->update();
}

void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

TRect TCustomTabControl::TabsRect() const {
  if (FTabBar->count() == 0) return TRect();
  QRect G = FTabBar->geometry();
  // Qt's right and bottom are inclusive while TRect's are exclusive, hence the +1.
  return TRect(G.left(), G.top(), G.right() + 1, G.bottom() + 1);
}

TRect TCustomTabControl::TabRect(int Index) const {
  if (Index < 0 || Index >= FTabBar->count()) return TRect();
  // Tab rectangles are moved from row coordinates into control coordinates.
  QRect R = FTabBar->tabRect(Index).translated(FTabBar->pos());
  return TRect(R.left(), R.top(), R.right() + 1, R.bottom() + 1);
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) const {
  // The first tab whose rectangle holds the point wins; -1 means no tab is there.
  for (int I = 0; I < FTabBar->count(); ++I)
    if (TabRect(I).Contains(TPoint(X, Y))) return I;
  return -1;
}

// Places the row on its side at its hinted thickness, with zero thickness and hidden when there
// are no tabs. For example, a 300x200 control with a 24-pixel hint at tpBottom and owner drawing
// puts the row at y = 200 - (24 + 2) = 174, 24 high.
void TCustomTabControl::LayoutTabBar() {
  const int W = Width(), H = Height();
  QSize Hint = FTabBar->sizeHint();
  const bool Empty = FTabBar->count() == 0;
  const int Room = OwnerDrawRoom();
  switch (FTabPosition) {
    case tpTop: FTabBar->setGeometry(0, Room, W, Empty ? 0 : Hint.height()); break;
    case tpBottom:
      FTabBar->setGeometry(0, H - (Empty ? 0 : Hint.height() + Room), W, Empty ? 0 : Hint.height());
      break;
    case tpLeft: FTabBar->setGeometry(0, 0, Empty ? 0 : Hint.width(), H); break;
    case tpRight: FTabBar->setGeometry(W - (Empty ? 0 : Hint.width()), 0, Empty ? 0 : Hint.width(), H); break;
  }
  // Hiding an empty row also takes it out of mouse hit-testing.
  FTabBar->setVisible(!Empty);
  // Below the controls placed on the tab row (pages never reach it).
  FTabBar->lower();
}

void TCustomTabControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The row's length follows the control's width or height, so every resize lays it out again.
  if (FTabBar) LayoutTabBar();
}

void TCustomTabControl::UpdateWidgetGeometry() {
  TWinControl::UpdateWidgetGeometry();
  if (FTabBar) LayoutTabBar();
}

void TCustomTabControl::CMFontChanged() {
  TWinControl::CMFontChanged();
  // Tab sizes depend on the font, so the row and the pages are laid out again.
  FTabBar->setFont(Font()->ToQFont());
  LayoutTabBar();
  Realign();
}

// Shrinks the client area by the row's thickness on its side, then by 2 pixels of pane frame all
// round. If the base leaves (0,0)-(300,200) and top tabs are 24 high, the result is
// (2,26)-(298,198).
void TCustomTabControl::AdjustClientRect(TRect& Rect) {
  TWinControl::AdjustClientRect(Rect);
  // With no tabs only the base adjustment applies, and the frame inset is skipped as well.
  if (FTabBar->count() == 0) return;
  QSize Hint = FTabBar->sizeHint();
  switch (FTabPosition) {
    case tpTop: Rect.Top += Hint.height() + OwnerDrawRoom(); break;
    case tpBottom: Rect.Bottom -= Hint.height() + OwnerDrawRoom(); break;
    case tpLeft: Rect.Left += Hint.width(); break;
    case tpRight: Rect.Right -= Hint.width(); break;
  }
  // The pane's frame.
  Rect.Inflate(-2, -2);
}

void TCustomTabControl::Paint() {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  TRect R = ClientRect();
  TRect Inner = R;
  AdjustClientRect(Inner);
  // Growing the client area back by 2 gives the pane frame's outer line.
  Inner.Inflate(2, 2);
  Frame3D(C, Inner, clBtnHighlight, cl3DDkShadow, 1);
  if (!FOwnerDraw) return;
  // The selected tab last: it is drawn larger, over its neighbours.
  const int Sel = FTabBar->currentIndex();
  // Each tab starts from the control's font and a solid brush in its colour, so one tab's drawing
  // cannot leak into the next.
  auto Draw = [&](int I) {
    C->Font()->Assign(Font());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    DrawTab(I, TabRect(I), I == Sel);
  };
  for (int I = 0; I < FTabBar->count(); ++I)
    if (I != Sel) Draw(I);
  if (Sel >= 0) Draw(Sel);
}

// Starts as allowed; an OnChanging handler vetoes by setting Allow to false.
bool TCustomTabControl::CanChange() {
  bool Allow = true;
  if (OnChanging) OnChanging(this, Allow);
  return Allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

int TCustomTabControl::GetImageIndex(int TabIndex) {
  int I = TabIndex;
  // Defaults to the tab's own index, and the handler may replace it.
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, I);
  return I;
}

void TCustomTabControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  if (OnDrawTab) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  TCanvas* C = PaintCanvas();
  // The default tab is a filled rectangle with its text centred on one line.
  C->FillRect(Rect);
  TRect R = Rect;
  C->Brush()->SetStyle(bsClear);
  C->DrawText(TabText(TabIndex), R, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TCustomTabControl::ShowTabs(const QStringList& Texts, int Selected) {
  // Existing tabs are renamed, and tabs are added or removed only at the end. FSelecting makes
  // TabBarChanged ignore the currentChanged signals Qt sends during the edit.
  ++FSelecting;
  while (FTabBar->count() > int(Texts.size())) FTabBar->removeTab(FTabBar->count() - 1);
  for (int I = 0; I < int(Texts.size()); ++I) {
    if (I < FTabBar->count())
      FTabBar->setTabText(I, Texts[I]);
    else
      FTabBar->addTab(Texts[I]);
  }
  FTabBar->setCurrentIndex(Selected);
  // FLastIndex records the index Qt actually settled on; TabBarChanged restores it when OnChanging
  // refuses a later pick.
  FLastIndex = FTabBar->currentIndex();
  --FSelecting;
  LayoutTabBar();
  Realign();
  Invalidate();
}

void TCustomTabControl::SelectTab(int Index) {
  // A selection made in code passes neither OnChanging nor OnChange.
  ++FSelecting;
  FTabBar->setCurrentIndex(Index);
  FLastIndex = FTabBar->currentIndex();
  --FSelecting;
}

void TCustomTabControl::TabBarChanged(int Index) {
  // Changes made by ShowTabs or SelectTab return here at once.
  if (FSelecting) return;
  // The user picked a tab: OnChanging may refuse, and the old tab comes back.
  const int Old = FLastIndex;
  // Starts false, so an exception in OnChanging also counts as a refusal and the old tab comes
  // back.
  bool Allowed = false;
  Guarded(this, [&] { Allowed = CanChange(); });
  if (!Allowed) {
    // SelectTab raises FSelecting, so putting the old tab back does not re-enter this method.
    SelectTab(Old);
    return;
  }
  FLastIndex = Index;
  // TabSelectedByUser is the subclass's hook, which shows a page or fires OnChange.
  Guarded(this, [&] { TabSelectedByUser(Index); });
}

// ---------------------------------------------------------------- TTabControl

TTabControl::TTabControl(TComponent* AOwner) : TCustomTabControl(AOwner) {
  FTabs = new TListStrings;
  // Every insert, delete, change or reset of the tab list rebuilds the whole tab row.
  FTabs->OnInserted = [this](int) { Rebuild(); };
  FTabs->OnDeleted = [this](int) { Rebuild(); };
  FTabs->OnChanged = [this](int) { Rebuild(); };
  FTabs->OnReset = [this] { Rebuild(); };
}

TTabControl::~TTabControl() {
  // The hooks are cleared before the list is deleted, so the list cannot call Rebuild on a control
  // that is being destroyed.
  FTabs->OnInserted = nullptr;
  FTabs->OnDeleted = nullptr;
  FTabs->OnChanged = nullptr;
  FTabs->OnReset = nullptr;
  delete FTabs;
}

// Keeps the current tab when it still exists, otherwise takes the last tab, otherwise the first.
// Deleting the last of 3 tabs while tab 2 is selected moves the selection to tab 1.
void TTabControl::Rebuild() {
  int Sel = TabIndex();
  if (Sel >= FTabs->Count()) Sel = FTabs->Count() - 1;
  if (Sel < 0 && FTabs->Count() > 0) Sel = 0;
  ShowTabs(FTabs->ToStringList(), Sel);
}

void TTabControl::SetTabIndex(int Value) {
  // Values outside -1..Count-1 are ignored; -1 is passed on to the tab bar.
  if (Value < -1 || Value >= FTabs->Count()) return;
  SelectTab(Value);
}

// A user's pick on a plain tab control only fires OnChange.
void TTabControl::TabSelectedByUser(int) { Change(); }

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  // A sheet fills its page control's client area and stays hidden until the page control shows it.
  SetAlign(alClient);
  SetVisible(false);
  SetParentColor(true);
}

TTabSheet::~TTabSheet() {
  // A sheet destroyed before its page control leaves the page list, and RemovePage may pick
  // another active page.
  if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
  if (Value == FPageControl) return;
  SetParent(Value);
}

// Keeps the page list in step with the parent: the old page control drops the sheet first, and the
// new one appends it only after the widget parent has changed.
void TTabSheet::SetParent(TWinControl* AParent) {
  auto* PC = dynamic_cast<TPageControl*>(AParent);
  if (FPageControl && FPageControl != PC) FPageControl->RemovePage(this);
  TWinControl::SetParent(AParent);
  if (PC && FPageControl != PC) PC->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  auto& P = FPageControl->FPages;
  // The position in the page control's list, counting pages whose tabs are hidden.
  return int(std::find(P.begin(), P.end(), this) - P.begin());
}

void TTabSheet::SetPageIndex(int Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

int TTabSheet::TabIndex() const {
  // Counts only the visible tabs before this page: with pages A, B (hidden) and C, page C has tab
  // index 1, and B has none (-1).
  if (!FPageControl || !FTabVisible) return -1;
  int N = 0;
  for (TTabSheet* P : FPageControl->FPages) {
    if (P == this) return N;
    if (P->FTabVisible) ++N;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  // Hiding or showing a tab rebuilds the row, because the indexes of all later tabs shift.
  if (FPageControl) FPageControl->UpdateTabs();
}

void TTabSheet::SetImageIndex(int Value) {
  FImageIndex = Value;
  // Only the row repaints; the image is looked up through GetImageIndex.
  if (FPageControl) FPageControl->TabBar()->update();
}

void TTabSheet::SetHighlighted(bool Value) {
  FHighlighted = Value;
  if (FPageControl) FPageControl->TabBar()->update();
}

void TTabSheet::CMTextChanged() {
  TWinControl::CMTextChanged();
  // The tab's text is the sheet's caption, so a caption change rebuilds the row.
  if (FPageControl) FPageControl->UpdateTabs();
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
  // Each sheet's back-pointer is cleared, so sheets destroyed later do not call RemovePage on this
  // control.
  for (TTabSheet* P : FPages) P->FPageControl = nullptr;
  FPages.clear();
  FActivePage = nullptr;
}

TTabSheet* TPageControl::Pages(int Index) const {
  // Indexes outside 0..PageCount-1 raise EListError.
  if (Index < 0 || Index >= PageCount()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FPages[size_t(Index)];
}

void TPageControl::InsertPage(TTabSheet* Page) {
  FPages.push_back(Page);
  Page->FPageControl = this;
  UpdateTabs();
  // The first page with a visible tab that is added becomes active automatically.
  if (!FActivePage && Page->TabVisible()) SetActivePage(Page);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) return;
  TTabSheet* Next = nullptr;
  // The replacement is chosen before the erase, because FindNextPage needs the page's index. A
  // page control being destroyed chooses none.
  if (Page == FActivePage && !IsDestroying()) Next = FindNextPage(Page, true, true);
  // FindNextPage returns the page itself when it is the only page with a visible tab, which leaves
  // no page to show.
  if (Next == Page) Next = nullptr;
  FPages.erase(It);
  Page->FPageControl = nullptr;
  if (Page == FActivePage) {
    FActivePage = nullptr;
    // The old page has left the list, so ShowPage will not hide it.
    if (!IsDestroying()) SetActivePage(Next);
  }
  if (!IsDestroying()) UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* Page, int NewIndex) {
  auto It = std::find(FPages.begin(), FPages.end(), Page);
  if (It == FPages.end()) return;
  FPages.erase(It);
  // The clamp runs after the erase, so PageCount() is the new last position: moving to index 99 in
  // 4 pages puts the page at the end.
  NewIndex = std::clamp(NewIndex, 0, PageCount());
  FPages.insert(FPages.begin() + NewIndex, Page);
  UpdateTabs();
}

TTabSheet* TPageControl::PageOfTab(int TabIndex) const {
  int N = 0;
  for (TTabSheet* P : FPages) {
    // Pages with hidden tabs are skipped, so the tab index and the page index differ whenever a
    // tab is hidden.
    if (!P->TabVisible()) continue;
    if (N == TabIndex) return P;
    ++N;
  }
  return nullptr;
}

void TPageControl::UpdateTabs() {
  QStringList Texts;
  for (TTabSheet* P : FPages)
    if (P->TabVisible()) Texts << P->Caption();
  // A page whose tab is hidden stays active but shows no selected tab.
  ShowTabs(Texts, FActivePage ? FActivePage->TabIndex() : -1);
}

// The new page is shown and raised before the old one is hidden, and OnShow fires before OnHide.
// OnChanging and OnChange are not involved here.
void TPageControl::ShowPage(TTabSheet* Page) {
  TTabSheet* Old = FActivePage;
  FActivePage = Page;
  if (Page) {
    Page->SetVisible(true);
    Page->BringToFront();
    if (Page->OnShow) Page->OnShow(Page);
  }
  if (Old && Old != Page) {
    Old->SetVisible(false);
    if (Old->OnHide) Old->OnHide(Old);
  }
  // The row is told of the new page under FSelecting, so this does not count as a user's pick.
  SelectTab(Page ? Page->TabIndex() : -1);
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  // Pages of another page control are ignored; null is allowed and leaves no page showing.
  if (Value && Value->PageControl() != this) return;
  if (Value == FActivePage) return;
  ShowPage(Value);
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int Value) {
  // An out-of-range index also shows no page.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

void TPageControl::SetTabIndex(int Value) { SetActivePage(PageOfTab(Value)); }

// Walks round the list from CurPage, skipping hidden tabs when asked. With no current page, it
// starts as if from the end when going forward or from the start when going back: with 3 pages, a
// forward walk begins at index 0.
TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  if (FPages.empty()) return nullptr;
  const int N = PageCount();
  int Start = CurPage ? CurPage->PageIndex() : -1;
  if (Start < 0 || Start >= N) Start = GoForward ? N - 1 : 0;
  int I = Start;
  for (int Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I + N - 1) % N;
    TTabSheet* P = FPages[size_t(I)];
    if (!CheckTabVisible || P->TabVisible()) return P;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward, bool CheckTabVisible) {
  TTabSheet* Next = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Moving in code still asks OnChanging, unlike SetActivePage, and fires OnChange afterwards.
  if (!Next || Next == FActivePage || !CanChange()) return;
  SetActivePage(Next);
  Change();
}

int TPageControl::GetImageIndex(int TabIndex) {
  TTabSheet* P = PageOfTab(TabIndex);
  // A page's own image index comes first; a tab with no page falls back to its tab index before
  // the handler runs.
  int I = P ? P->ImageIndex() : TabIndex;
  if (OnGetImageIndex) OnGetImageIndex(this, TabIndex, I);
  return I;
}

void TPageControl::TabSelectedByUser(int Index) {
  // The pick has already passed CanChange in TabBarChanged, so only showing the page and OnChange
  // are left.
  ShowPage(PageOfTab(Index));
  Change();
}

// ---------------------------------------------------------------- status bar

void TStatusPanel::SetText(const String& Value) {
  // Setting the same text again does not repaint the bar.
  if (Value == FText) return;
  FText = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  FWidth = Value;
  // Width changes pass true, as Assign does, because they move every later panel; the other
  // setters pass false.
  Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  FStyle = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  FBevel = Value;
  Changed(false);
}

void TStatusPanel::Assign(TPersistent* Source) {
  if (auto* P = dynamic_cast<TStatusPanel*>(Source)) {
    FText = P->FText;
    FWidth = P->FWidth;
    FAlignment = P->FAlignment;
    FStyle = P->FStyle;
    FBevel = P->FBevel;
    Changed(true);
    return;
  }
  // Sources that are not panels go to the inherited Assign.
  TCollectionItem::Assign(Source);
}

TStatusPanels::TStatusPanels(TStatusBar* Owner)
    : TOwnedCollection(Owner, TCollection::ItemClassOf<TStatusPanel>()), FBar(Owner) {
  SetPropName(QStringLiteral("Panels"));
}

// Any panel change repaints the whole bar.
void TStatusPanels::Update(TCollectionItem*) { FBar->Invalidate(); }

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FPanels = new TStatusPanels(this);
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() { delete FPanels; }

void TStatusBar::SetSimplePanel(bool Value) {
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const String& Value) {
  FSimpleText = Value;
  Invalidate();
}

// Panels sit left to right with 2-pixel gaps, and the last panel takes the rest of the bar
// whatever its Width. With widths 50 and 80 and a third panel in a 200-wide bar, the rectangles
// span x 0-50, 52-132 and 134-200.
TRect TStatusBar::PanelRect(int Index) const {
  int X = 0;
  for (int I = 0; I < FPanels->Count(); ++I) {
    const bool Last = I == FPanels->Count() - 1;
    int W = Last ? std::max(0, Width() - X) : FPanels->Items(I)->Width();
    // Panels start 2 pixels below the top edge; an index outside the panels gives an empty
    // rectangle.
    if (I == Index) return TRect(X, 2, X + W, Height());
    X += W + 2;
  }
  return TRect();
}

void TStatusBar::Paint() {
  TCanvas* C = PaintCanvas();
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  C->Font()->Assign(Font());
  // Simple mode, or a bar without panels, draws a single line of text: the simple text in simple
  // mode, otherwise the caption.
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect R(2, 2, Width() - 2, Height());
    C->Brush()->SetStyle(bsClear);
    C->DrawText(FSimplePanel ? FSimpleText : Caption(), R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    return;
  }
  for (int I = 0; I < FPanels->Count(); ++I) {
    TStatusPanel* P = FPanels->Items(I);
    TRect R = PanelRect(I);
    if (P->Bevel() != pbNone) {
      TRect F = R;
      Frame3D(C, F, P->Bevel() == pbLowered ? clBtnShadow : clBtnHighlight,
              P->Bevel() == pbLowered ? clBtnHighlight : clBtnShadow, 1);
    }
    TRect T = R;
    // The text keeps 3 pixels clear at the sides and 1 at the top and bottom.
    T.Inflate(-3, -1);
    C->Brush()->SetColor(Color());
    if (P->Style() == psOwnerDraw) {
      // Owner-drawn panels get the text rectangle, and nothing is drawn for them without a
      // handler.
      if (OnDrawPanel) OnDrawPanel(this, P, T);
      continue;
    }
    unsigned Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (P->Alignment() == taCenter) Flags |= DT_CENTER;
    if (P->Alignment() == taRightJustify) Flags |= DT_RIGHT;
    C->Brush()->SetStyle(bsClear);
    C->DrawText(P->Text(), T, Flags);
    // The brush goes back to solid for the next panel's frame and fill.
    C->Brush()->SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------- progress bar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
  // The bar shows no percentage text.
  Bar()->setTextVisible(false);
  SetBounds(0, 0, 150, 17);
  Apply();
}

QProgressBar* TProgressBar::Bar() const { return qobject_cast<QProgressBar*>(Widget()); }

void TProgressBar::Apply() {
  QProgressBar* B = Bar();
  // The maximum handed to Qt never falls below the minimum.
  B->setRange(FMin, std::max(FMin, FMax));
  B->setValue(FPosition);
  B->setOrientation(FOrientation == pbVertical ? Qt::Vertical : Qt::Horizontal);
}

void TProgressBar::SetMin(int Value) {
  FMin = Value;
  // Raising Min past Max drags Max along, and the position is pulled into the new range: min 0,
  // max 100, position 30, SetMin(50) leaves min 50, max 50, position 50.
  if (FMax < FMin) FMax = FMin;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Apply();
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
  Apply();
}

void TProgressBar::SetPosition(int Value) {
  FPosition = std::clamp(Value, FMin, FMax);
  Apply();
}

void TProgressBar::SetOrientation(TProgressBarOrientation Value) {
  FOrientation = Value;
  Apply();
}

// ---------------------------------------------------------------- track bar

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner, new QSlider) {
  SetTabStop(true);
  SetBounds(0, 0, 150, 45);
  QSlider* S = Slider();
  // A user's move goes through SetPosition, so it is clamped and fires OnChange; the setValue in
  // Apply is skipped through FSetting.
  QObject::connect(S, &QSlider::valueChanged, S, [this](int V) {
    if (FSetting) return;
    Guarded(this, [&] { SetPosition(V); });
  });
  Apply();
}

QSlider* TTrackBar::Slider() const { return qobject_cast<QSlider*>(Widget()); }

void TTrackBar::Apply() {
  ++FSetting;
  QSlider* S = Slider();
  S->setOrientation(FOrientation == trVertical ? Qt::Vertical : Qt::Horizontal);
  S->setRange(FMin, FMax);
  S->setValue(FPosition);
  S->setPageStep(FPageSize);
  S->setSingleStep(FLineSize);
  S->setTickInterval(FFrequency);
  // Any tick style but tsNone draws the ticks below the slider.
  S->setTickPosition(FTickStyle == tsNone ? QSlider::NoTicks : QSlider::TicksBelow);
  --FSetting;
}

void TTrackBar::SetMin(int Value) {
  FMin = Value;
  if (FMax < FMin) FMax = FMin;
  // A position pushed out of range moves through SetPosition, so OnChange fires for it.
  if (FPosition < FMin) SetPosition(FMin);
  Apply();
}

void TTrackBar::SetMax(int Value) {
  FMax = Value;
  if (FMin > FMax) FMin = FMax;
  if (FPosition > FMax) SetPosition(FMax);
  Apply();
}

void TTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  // An unchanged value fires no OnChange, even when it was clamped from outside the range.
  if (Value == FPosition) return;
  FPosition = Value;
  Apply();
  if (OnChange) OnChange(this);
}

void TTrackBar::SetFrequency(int Value) {
  FFrequency = Value;
  Apply();
}

void TTrackBar::SetPageSize(int Value) {
  FPageSize = Value;
  Apply();
}

void TTrackBar::SetLineSize(int Value) {
  FLineSize = Value;
  Apply();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  FOrientation = Value;
  Apply();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  FTickStyle = Value;
  Apply();
}

// ---------------------------------------------------------------- dates

namespace {
const QDateTime& Epoch() {
  // Day 0 of TDateTime, midnight of 30 December 1899 in local time.
  static const QDateTime E(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
  return E;
}
}  // namespace

QDateTime DateTimeToQDateTime(TDateTime Value) {
  // The whole part counts days (also before the epoch), the fraction the time of day.
  double Days = std::trunc(Value);
  // The fraction's sign is dropped: -1.25 is day -1 with a quarter day, 29 December 1899 at 06:00.
  double Frac = std::fabs(Value - Days);
  QDate D = Epoch().date().addDays(qint64(Days));
  // The modulo turns a fraction that rounds up to a full day into midnight of the same day.
  QTime T = QTime(0, 0).addMSecs(int(std::llround(Frac * 86400000.0) % 86400000));
  return QDateTime(D, T, Qt::LocalTime);
}

TDateTime QDateTimeToDateTime(const QDateTime& Value) {
  qint64 Days = Epoch().date().daysTo(Value.date());
  double Frac = Value.time().msecsSinceStartOfDay() / 86400000.0;
  // Dates before the epoch subtract the time, mirroring the conversion above: 29 December 1899 at
  // 06:00 gives -1.25.
  return Days >= 0 ? double(Days) + Frac : double(Days) - Frac;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner, new QDateTimeEdit) {
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 186, 23);
  QDateTimeEdit* E = Editor();
  E->setCalendarPopup(true);
  E->setDateTime(QDateTime::currentDateTime());
  // Only the user's edits reach OnChange; setting the value in code raises FSetting.
  QObject::connect(E, &QDateTimeEdit::dateTimeChanged, E, [this](const QDateTime&) {
    if (FSetting) return;
    Guarded(this, [&] {
      if (OnChange) OnChange(this);
    });
  });
  ApplyFormat();
}

QDateTimeEdit* TDateTimePicker::Editor() const { return qobject_cast<QDateTimeEdit*>(Widget()); }

TDateTime TDateTimePicker::DateTime() const { return QDateTimeToDateTime(Editor()->dateTime()); }

void TDateTimePicker::SetDateTime(TDateTime Value) {
  ++FSetting;
  Editor()->setDateTime(DateTimeToQDateTime(Value));
  --FSetting;
}

TDateTime TDateTimePicker::Date() const { return std::trunc(DateTime()); }

// Keeps the current time of day, as SetTime keeps the date.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::trunc(Value) + (Time())); }

TDateTime TDateTimePicker::Time() const { return DateTime() - std::trunc(DateTime()); }

void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(Date() + (Value - std::trunc(Value))); }

namespace {
// Fires the picker's close-up event when its calendar pop-up hides.
class TCalendarCloseWatcher : public QObject {
public:
  TCalendarCloseWatcher(TDateTimePicker* Picker, QObject* Parent) : QObject(Parent), FPicker(Picker) {}
  // A hide of any watched top-level window fires OnCloseUp; the filter never consumes the event.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Hide && Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow())
      Guarded(FPicker, [&] {
        if (FPicker->OnCloseUp) FPicker->OnCloseUp(FPicker);
      });
    return false;
  }

private:
  TDateTimePicker* FPicker;
};
}  // namespace

void TDateTimePicker::DropDown() {
  QDateTimeEdit* E = Editor();
  // A time-only picker has no calendar, and an open calendar is left as it is.
  if (!E->calendarPopup() || DroppedDown()) return;
  QCalendarWidget* Cal = E->calendarWidget();
  QWidget* Popup = Cal->window();
  // The watcher is installed only once and is parented to the editor, so Qt deletes it with the
  // editor.
  if (!FCloseUpWatched) {
    Popup->installEventFilter(new TCalendarCloseWatcher(this, E));
    FCloseUpWatched = true;
  }
  Cal->setSelectedDate(E->date());
  Popup->adjustSize();
  // The pop-up opens under the editor's bottom-left corner, in screen coordinates.
  Popup->move(E->mapToGlobal(QPoint(0, E->height())));
  Popup->show();
}

bool TDateTimePicker::DroppedDown() const {
  QDateTimeEdit* E = Editor();
  QCalendarWidget* Cal = E->calendarPopup() ? E->calendarWidget() : nullptr;
  // The calendar counts as dropped down only while it has a visible window of its own, apart from
  // the editor's.
  return Cal && Cal->window() != E->window() && Cal->window()->isVisible();
}

void TDateTimePicker::CloseUp() {
  if (DroppedDown()) Editor()->calendarWidget()->window()->hide();
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  FKind = Value;
  ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) {
  FDateFormat = Value;
  ApplyFormat();
}

void TDateTimePicker::SetFormat(const String& Value) {
  FFormat = Value;
  ApplyFormat();
}

// A non-empty Format overrides Kind and DateFormat, and it also leaves the pop-up setting
// unchanged.
void TDateTimePicker::ApplyFormat() {
  QDateTimeEdit* E = Editor();
  if (!FFormat.isEmpty()) {
    E->setDisplayFormat(FFormat);
    return;
  }
  const QLocale L;
  const String DateFmt = FDateFormat == dfLong ? L.dateFormat(QLocale::LongFormat) : ShortDatePattern(L);
  switch (FKind) {
    case dtkDate: E->setDisplayFormat(DateFmt); break;
    case dtkTime: E->setDisplayFormat(L.timeFormat(QLocale::LongFormat)); break;
    case dtkDateTime: E->setDisplayFormat(DateFmt + u' ' + L.timeFormat(QLocale::LongFormat)); break;
  }
  // Time-only pickers get no calendar pop-up, so DropDown does nothing for them.
  E->setCalendarPopup(FKind != dtkTime);
}

void TDateTimePicker::SetShowCheckbox(bool Value) { FShowCheckbox = Value; }

void TDateTimePicker::SetChecked(bool Value) {
  FChecked = Value;
  // Without ShowCheckbox the editor stays enabled whatever Checked says.
  Editor()->setEnabled(!FShowCheckbox || Value);
}

void TDateTimePicker::SetMinDate(TDateTime Value) {
  FMinDate = Value;
  // A value of 0 is stored but not pushed to the editor, which keeps its previous minimum;
  // SetMaxDate behaves the same.
  if (Value != 0) Editor()->setMinimumDateTime(DateTimeToQDateTime(Value));
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  if (Value != 0) Editor()->setMaximumDateTime(DateTimeToQDateTime(Value));
}

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TWinControl(AOwner, new QCalendarWidget) {
  SetTabStop(true);
  SetBounds(0, 0, 225, 160);
  // Clicks come from the calendar's clicked signal below instead of the base click events.
  SetControlStyle(ControlStyle() - csClickEvents);
  QCalendarWidget* C = Calendar();
  QObject::connect(C, &QCalendarWidget::clicked, C, [this](const QDate&) {
    if (FSetting) return;
    Guarded(this, [&] { Click(); });
  });
}

QCalendarWidget* TMonthCalendar::Calendar() const { return qobject_cast<QCalendarWidget*>(Widget()); }

void TMonthCalendar::SetFloating(bool Value) {
  if (Value == FFloating) return;
  FFloating = Value;
  QWidget* W = Widget();
  // Shown again afterwards only if it was visible before and the control is still Visible.
  const bool WasVisible = W->isVisible();
  SetWidgetFloating(W, Value);
  UpdateWidgetGeometry();
  W->setVisible(WasVisible && Visible());
}

TRect TMonthCalendar::ParentScreenRect() const {
  QScreen* S = nullptr;
  if (Parent() && Parent()->Widget()) S = Parent()->Widget()->screen();
  if (!S) S = QGuiApplication::primaryScreen();
  // With no screen available, the rectangle is 65536 pixels square.
  if (!S) return TRect(0, 0, 1 << 16, 1 << 16);
  const QRect G = S->geometry();
  return TRect(G.left(), G.top(), G.right() + 1, G.bottom() + 1);
}

TSize TMonthCalendar::PreferredSize() const {
  const QSize S = Calendar()->sizeHint();
  return TSize(S.width(), S.height());
}

bool TMonthCalendar::WidgetEvent(QEvent* Event) {
  // A floating calendar never keeps the activation: it goes back to the
  // window of the control the calendar serves (where the focus stays).
  if (FFloating && Event->type() == QEvent::WindowActivate && Parent() && Parent()->Widget())
    Parent()->Widget()->window()->activateWindow();
  // The activation is handed back but still passed on to the base handler.
  return TWinControl::WidgetEvent(Event);
}

void TMonthCalendar::CMVisibleChanged() {
  TWinControl::CMVisibleChanged();
  // Hiding a floating calendar releases whatever widget holds the mouse grab.
  if (FFloating && !Visible())
    if (QWidget* G = QWidget::mouseGrabber()) G->releaseMouse();
}

TDateTime TMonthCalendar::Date() const {
  // The selected day at midnight, so the value has no fraction.
  return QDateTimeToDateTime(QDateTime(Calendar()->selectedDate(), QTime(0, 0), Qt::LocalTime));
}

void TMonthCalendar::SetDate(TDateTime Value) {
  ++FSetting;
  // Selecting in code does not count as a click.
  Calendar()->setSelectedDate(DateTimeToQDateTime(Value).date());
  --FSetting;
}

void TMonthCalendar::SetMinDate(TDateTime Value) {
  FMinDate = Value;
  if (Value != 0) Calendar()->setMinimumDate(DateTimeToQDateTime(Value).date());
}

void TMonthCalendar::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  if (Value != 0) Calendar()->setMaximumDate(DateTimeToQDateTime(Value).date());
}

// ---------------------------------------------------------------- tool bar

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 23, 22);
  // Action changes arrive in ActionChanged; the destructor clears this hook before unlinking the
  // action.
  FActionLink.OnChange = [this](TBasicAction* A) { ActionChanged(A); };
}

TToolButton::~TToolButton() {
  FActionLink.OnChange = nullptr;
  FActionLink.SetAction(nullptr);
}

TToolBar* TToolButton::Bar() const { return dynamic_cast<TToolBar*>(Parent()); }

void TToolButton::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  if (TToolBar* B = Bar()) {
    // A new button goes after the last one.
    int MaxRight = 0;
    for (int I = 0; I < B->ButtonCount(); ++I)
      if (B->Buttons(I) != this) MaxRight = std::max(MaxRight, B->Buttons(I)->Left() + B->Buttons(I)->Width());
    // While loading, stored positions are kept as they are.
    if (!IsLoading() && Left() < MaxRight) SetLeft(MaxRight);
    // Realign lays the buttons out again in their row order.
    B->Realign();
  }
}

int TToolButton::Index() const {
  TToolBar* B = Bar();
  if (!B) return -1;
  for (int I = 0; I < B->ButtonCount(); ++I)
    if (B->Buttons(I) == this) return I;
  return -1;
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  FStyle = Value;
  // Separators and dividers get a fixed width of 8, which AlignControls keeps.
  if (Value == tbsSeparator || Value == tbsDivider) SetWidth(8);
  if (TToolBar* B = Bar()) B->Realign();
  Invalidate();
}

void TToolButton::SetDown(bool Value) {
  if (Value == FDown) return;
  if (!Value && FGrouped && !FAllowAllUp) {
    // One button of a group stays down unless all may be up.
    bool OtherDown = false;
    // Any other grouped button that is down anywhere on the bar counts, not only an adjacent one.
    if (TToolBar* B = Bar())
      for (int I = 0; I < B->ButtonCount(); ++I)
        if (B->Buttons(I) != this && B->Buttons(I)->FGrouped && B->Buttons(I)->FDown) OtherDown = true;
    if (!OtherDown) return;
  }
  FDown = Value;
  if (Value && FGrouped) {
    // The group: the adjacent grouped check buttons.
    if (TToolBar* B = Bar()) {
      const int Me = Index();
      // Walks out both ways from this button and stops at the first button that is not a grouped
      // check button. On a bar of [grouped check, grouped check, plain, grouped check], pressing
      // the first raises only the second.
      for (int Dir : {-1, 1}) {
        for (int I = Me + Dir; I >= 0 && I < B->ButtonCount(); I += Dir) {
          TToolButton* O = B->Buttons(I);
          if (!O->FGrouped || O->FStyle != tbsCheck) break;
          O->FDown = false;
          O->Invalidate();
        }
      }
    }
  }
  // The linked action's Checked follows the button's state.
  if (auto* CA = dynamic_cast<TCustomAction*>(Action())) CA->SetChecked(FDown);
  Invalidate();
}

void TToolButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
  FDropdownMenu = Value;
  if (FDropdownMenu) FDropdownMenu->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

void TToolButton::SetAction(TBasicAction* Value) { FActionLink.SetAction(Value); }

void TToolButton::ActionChanged(TBasicAction* A) {
  auto* CA = dynamic_cast<TCustomAction*>(A);
  if (!CA) return;
  SetCaption(CA->Caption());
  SetHint(CA->Hint());
  SetEnabled(CA->Enabled());
  SetVisible(CA->Visible());
  SetImageIndex(CA->ImageIndex());
  // Only check buttons and AutoCheck actions take the action's checked state.
  if (FStyle == tbsCheck || CA->AutoCheck()) {
    FDown = CA->Checked();
    Invalidate();
  }
}

bool TToolButton::CheckMenuDropdown() {
  // Returns whether a menu was shown; disabled buttons and buttons without a menu show none.
  if (!FDropdownMenu || !IsEnabledUpToTop()) return false;
  TPoint P = ClientToScreen(TPoint(0, Height()));
  // The popup component lets the menu's handlers know which button opened it.
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(P.X, P.Y);
  return true;
}

void TToolButton::Click() {
  if (FSkipClick) {
    // The press was on the drop-down arrow: the menu opened instead.
    FSkipClick = false;
    return;
  }
  if (FStyle == tbsSeparator || FStyle == tbsDivider || !IsEnabledUpToTop()) return;
  // Check buttons toggle themselves unless an AutoCheck action toggles them.
  if (FStyle == tbsCheck && !(Action() && dynamic_cast<TCustomAction*>(Action())->AutoCheck())) SetDown(!FDown);
  // The action runs only when no OnClick handler is assigned.
  if (Action() && !OnClick) {
    FActionLink.Execute(this);
    return;
  }
  // With neither action nor OnClick, a button with a drop-down menu opens it under itself.
  if (!OnClick && FDropdownMenu) {
    TPoint P = ClientToScreen(TPoint(0, Height()));
    FDropdownMenu->SetPopupComponent(this);
    FDropdownMenu->Popup(P.X, P.Y);
    return;
  }
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FSkipClick = false;
  // The press counts as on the arrow when it lands in the rightmost DropDownArrowWidth pixels of a
  // drop-down button.
  FArrowPressed = Button == mbLeft && FStyle == tbsDropDown && X >= Width() - DropDownArrowWidth;
  if (Button == mbLeft) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    FPressed = false;
    Invalidate();
    if (FArrowPressed) {
      // Released on the arrow: the menu, never the button's action.
      FArrowPressed = false;
      // Set even when the release lands off the arrow, so the click that follows is swallowed
      // either way.
      FSkipClick = true;
      // The menu opens only if the release is still inside the arrow part.
      if (X >= Width() - DropDownArrowWidth && X < Width() && Y >= 0 && Y < Height()) CheckMenuDropdown();
    }
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMTextChanged() {
  TGraphicControl::CMTextChanged();
  // A caption change may change the button's width, so the bar lays out again.
  if (TToolBar* B = Bar()) B->Realign();
  Invalidate();
}

void TToolButton::Paint() {
  TCanvas* C = PaintCanvas();
  TRect R = ClientRect();
  // Separators draw nothing and only take up space.
  if (FStyle == tbsSeparator) return;
  if (FStyle == tbsDivider) {
    int X = R.Width() / 2;
    C->Pen()->SetColor(clBtnShadow);
    C->MoveTo(X, 2);
    C->LineTo(X, R.Height() - 2);
    return;
  }
  if (FDown || FPressed) {
    TRect F = R;
    Frame3D(C, F, clBtnShadow, clBtnHighlight, 1);
  }
  TToolBar* B = Bar();
  int ImageBottom = 0;
  if (B && B->Images() && FImageIndex >= 0 && FImageIndex < B->Images()->Count()) {
    TCustomImageList* L = B->Images();
    const int Body = FStyle == tbsDropDown ? R.Width() - DropDownArrowWidth : R.Width();
    // Centres the image in the body, left of the arrow part, and shifts it 1 pixel when pressed: a
    // 16-wide image on a 23-wide button starts at x 3.
    const int X = (Body - L->Width()) / 2 + (FDown || FPressed ? 1 : 0);
    // With captions the image sits 3 pixels from the top and the text goes below it; without
    // captions it is centred vertically.
    const int Y = (B->ShowCaptions() ? 3 : (R.Height() - L->Height()) / 2) + (FDown || FPressed ? 1 : 0);
    const bool Enabled = IsEnabledUpToTop();
    TCustomImageList* Dis = B->DisabledImages();
    // The disabled list is used only when it holds that index; otherwise the normal list draws the
    // image in its disabled form.
    if (!Enabled && Dis && FImageIndex < Dis->Count())
      Dis->Draw(C, X, Y, FImageIndex, true);
    else
      L->Draw(C, X, Y, FImageIndex, Enabled);
    ImageBottom = Y + L->Height();
  }
  if (FStyle == tbsDropDown) {
    // The arrow part: a small triangle pointing down, greyed when disabled.
    const int AX = R.Width() - DropDownArrowWidth / 2 - 3, AY = R.Height() / 2 - 1;
    const TColor Col = IsEnabledUpToTop() ? clBtnText : clGrayText;
    C->Pen()->SetColor(Col);
    for (int I = 0; I < 3; ++I) {
      C->MoveTo(AX + I, AY + I);
      // Each row is one pixel shorter at both ends than the one above, which narrows the rows into
      // a point.
      C->LineTo(AX + 5 - I, AY + I);
    }
  }
  if (!B || B->ShowCaptions()) {
    TRect T = R;
    // The text starts under the image when there is one.
    if (ImageBottom > 0) T.Top = ImageBottom;
    if (FDown || FPressed) T.Offset(1, 1);
    C->Font()->Assign(Font());
    if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
    C->Brush()->SetStyle(bsClear);
    C->DrawText(Caption(), T, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() + csAcceptsControls);
  SetColor(clBtnFace);
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

int TToolBar::ButtonCount() const {
  int N = 0;
  for (int I = 0; I < ControlCount(); ++I)
    if (dynamic_cast<TToolButton*>(Controls(I))) ++N;
  return N;
}

TToolButton* TToolBar::Buttons(int Index) const {
  // In their order on the bar (left to right).
  std::vector<TToolButton*> Bs;
  for (int I = 0; I < ControlCount(); ++I)
    if (auto* B = dynamic_cast<TToolButton*>(Controls(I))) Bs.push_back(B);
  std::stable_sort(Bs.begin(), Bs.end(), [](TToolButton* A, TToolButton* B) {
    // Tops less than 5 pixels apart count as one row and are ordered by Left; tops 2 and 5 compare
    // by Left, tops 2 and 30 by Top.
    return A->Top() != B->Top() && std::abs(A->Top() - B->Top()) > 4 ? A->Top() < B->Top() : A->Left() < B->Left();
  });
  // Indexes outside the buttons raise EListError.
  if (Index < 0 || Index >= int(Bs.size())) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return Bs[size_t(Index)];
}

void TToolBar::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  Realign();
}

void TToolBar::SetButtonHeight(int Value) {
  FButtonHeight = Value;
  Realign();
}

void TToolBar::SetShowCaptions(bool Value) {
  FShowCaptions = Value;
  Realign();
  Invalidate();
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

void TToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (FDisabledImages) FDisabledImages->FreeNotification(this);
  Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
  if (Operation == opRemove && AComponent == FDisabledImages) FDisabledImages = nullptr;
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  // Buttons stand in a row in their order, wrapping when the bar is too narrow.
  std::vector<TToolButton*> Bs;
  // The buttons are laid out in the same row order that Buttons gives.
  for (int I = 0; I < ButtonCount(); ++I) Bs.push_back(Buttons(I));
  int X = Rect.Left, Y = Rect.Top;
  for (TToolButton* B : Bs) {
    if (!B->Visible()) continue;
    int W;
    // With captions a button is as wide as ButtonWidth, or as its text width plus 12 if that is
    // wider.
    if (B->Style() == tbsSeparator || B->Style() == tbsDivider)
      W = B->Width();
    else if (FShowCaptions)
      W = std::max(FButtonWidth, QFontMetrics(B->Font()->ToQFont()).horizontalAdvance(B->Caption()) + 12);
    else
      W = FButtonWidth;
    // The drop-down arrow is added to the button's width.
    if (B->Style() == tbsDropDown) W += TToolButton::DropDownArrowWidth;
    // Wraps only when Wrapable is set and the button is not already first in its row, so a button
    // too wide for the bar still gets a row of its own.
    if (FWrapable && X > Rect.Left && X + W > Rect.Right) {
      X = Rect.Left;
      Y += FButtonHeight;
    }
    B->SetBounds(X, Y, W, FButtonHeight);
    X += W;
  }
  // The base then places any other controls in what remains.
  TCustomControl::AlignControls(AControl, Rect);
}

void TToolBar::Paint() {
  TCanvas* C = PaintCanvas();
  const TRect R = ClientRect();
  // A gradient fill replaces the solid background, and a transparent bar paints none.
  if (FDrawingStyle == dsGradient) {
    GradientFillCanvas(C, FGradientStartColor, FGradientEndColor, R, gdVertical);
  } else if (!FTransparent) {
    C->Brush()->SetColor(Color());
    C->FillRect(R);
  }
  // The edges: a shadow line with a highlight inside it.
  C->Pen()->SetWidth(1);
  // Each requested edge is a single shadow-coloured line along that side.
  if (FEdgeBorders.Contains(ebTop)) {
    C->Pen()->SetColor(clBtnShadow);
    C->MoveTo(R.Left, R.Top);
    C->LineTo(R.Right, R.Top);
  }
  if (FEdgeBorders.Contains(ebBottom)) {
    C->Pen()->SetColor(clBtnShadow);
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Right, R.Bottom - 1);
  }
  if (FEdgeBorders.Contains(ebLeft)) {
    C->Pen()->SetColor(clBtnShadow);
    C->MoveTo(R.Left, R.Top);
    C->LineTo(R.Left, R.Bottom);
  }
  if (FEdgeBorders.Contains(ebRight)) {
    C->Pen()->SetColor(clBtnShadow);
    C->MoveTo(R.Right - 1, R.Top);
    C->LineTo(R.Right - 1, R.Bottom);
  }
}

// ---------------------------------------------------------------- tree view

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner, new QTreeWidget) {
  SetTabStop(true);
  SetColor(clWindow);
  SetControlStyle(ControlStyle() - csSetCaption);
  SetBounds(0, 0, 121, 97);
  // FItems is the node model, and the Qt items mirror it through the OnChange hook set below.
  FItems = new TTreeNodes(this);
  FImageChangeLink = new TChangeLink;
  // Any change in the image list redraws every node's icon.
  FImageChangeLink->OnChange = [this](TObject*) { UpdateAllIcons(); };
  QTreeWidget* T = Tree();
  T->setHeaderHidden(true);
  T->setColumnCount(1);
  T->setSelectionMode(QAbstractItemView::SingleSelection);
  // Watched on the viewport, where the tree's mouse events land.
  WatchWidget(T->viewport());
  FItems->OnChange = [this](TTreeNodesChange C, TTreeNode* N) { NodesChanged(C, N); };
  FItems->OnDeletion = [this](TTreeNode* N) {
    if (OnDeletion) Guarded(this, [&] { OnDeletion(this, N); });
  };
  // A user's selection change goes through OnChanging; a refusal puts Qt back on the previous item
  // with FSetting raised, so this handler does not run again.
  QObject::connect(T, &QTreeWidget::currentItemChanged, T, [this](QTreeWidgetItem* Cur, QTreeWidgetItem* Prev) {
    if (FSetting) return;
    TTreeNode* Node = NodeOfItem(Cur);
    bool Allow = true;
    Guarded(this, [&] {
      if (OnChanging) OnChanging(this, Node, Allow);
    });
    if (!Allow) {
      ++FSetting;
      Tree()->setCurrentItem(Prev);
      --FSetting;
      return;
    }
    // The node model tells the view of the new selection, which fires OnChange.
    FItems->SetSelected(Node);
  });
  // Qt has already expanded or collapsed the item when this runs. A refusal undoes it in the
  // widget, and an acceptance copies it into the node, both under FSetting so that the signals
  // this causes are ignored.
  auto Expansion = [this](QTreeWidgetItem* Item, bool Expand) {
    if (FSetting) return;
    TTreeNode* Node = NodeOfItem(Item);
    if (!Node) return;
    bool Allow = true;
    Guarded(this, [&] {
      // The handler that runs depends on the direction; the Expanded and Collapsed events fire
      // only when the change was allowed.
      if (Expand && OnExpanding) OnExpanding(this, Node, Allow);
      if (!Expand && OnCollapsing) OnCollapsing(this, Node, Allow);
    });
    ++FSetting;
    if (!Allow)
      Item->setExpanded(!Expand);
    else
      Node->SetExpanded(Expand);
    --FSetting;
    if (!Allow) return;
    Guarded(this, [&] {
      if (Expand && OnExpanded) OnExpanded(this, Node);
      if (!Expand && OnCollapsed) OnCollapsed(this, Node);
    });
  };
  QObject::connect(T, &QTreeWidget::itemExpanded, T, [Expansion](QTreeWidgetItem* I) { Expansion(I, true); });
  QObject::connect(T, &QTreeWidget::itemCollapsed, T, [Expansion](QTreeWidgetItem* I) { Expansion(I, false); });
}

TTreeView::~TTreeView() {
  // The change link leaves the image list before it is deleted, so the list does not keep a
  // pointer to it.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink);
  delete FImageChangeLink;
  // The hooks are cleared before the node list is deleted, so its deletions do not call back into
  // this view.
  FItems->OnChange = nullptr;
  FItems->OnDeletion = nullptr;
  delete FItems;
}

QTreeWidget* TTreeView::Tree() const { return qobject_cast<QTreeWidget*>(Widget()); }

QTreeWidgetItem* TTreeView::ItemOfNode(TTreeNode* Node) const {
  auto It = FItemOf.find(Node);
  return It == FItemOf.end() ? nullptr : It->second;
}

TTreeNode* TTreeView::NodeOfItem(QTreeWidgetItem* Item) const {
  if (!Item) return nullptr;
  // Each Qt item keeps its node's address in UserRole, set by MakeItem, while FItemOf maps the
  // other way.
  return reinterpret_cast<TTreeNode*>(Item->data(0, Qt::UserRole).value<quintptr>());
}

QTreeWidgetItem* TTreeView::MakeItem(TTreeNode* Node) {
  auto* Item = new QTreeWidgetItem(QStringList{Node->Text()});
  Item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Node)));
  FItemOf[Node] = Item;
  if (FImages) UpdateItemIcon(Node, Item);
  return Item;
}

// Removes the node and its whole subtree from FItemOf; the Qt child items go with their parent
// item when it is deleted.
void TTreeView::Forget(TTreeNode* Node) {
  FItemOf.erase(Node);
  for (int I = 0; I < Node->Count(); ++I) Forget(Node->Item(I));
}

// Clears the widget and the map, then recreates one item per node, depth-first, under FSetting so
// that no selection or expansion events fire.
void TTreeView::Rebuild() {
  ++FSetting;
  QTreeWidget* T = Tree();
  T->clear();
  FItemOf.clear();
  std::function<void(TTreeNode*, QTreeWidgetItem*)> AddAll = [&](TTreeNode* N, QTreeWidgetItem* Parent) {
    QTreeWidgetItem* Item = MakeItem(N);
    if (Parent)
      Parent->addChild(Item);
    else
      T->addTopLevelItem(Item);
    for (int I = 0; I < N->Count(); ++I) AddAll(N->Item(I), Item);
  };
  for (int I = 0; I < FItems->RootCount(); ++I) AddAll(FItems->RootItem(I), nullptr);
  // Expansion is applied once every item is in the tree.
  for (auto& [Node, Item] : FItemOf) Item->setExpanded(Node->Expanded());
  T->setCurrentItem(ItemOfNode(FItems->Selected()));
  --FSetting;
}

void TTreeView::NodesChanged(TTreeNodesChange Change, TTreeNode* Node) {
  ++FSetting;
  QTreeWidget* T = Tree();
  switch (Change) {
    case tncAdded: {
      // Inserted at the node's index under its parent's item; a node whose parent has no item
      // becomes a top-level item.
      QTreeWidgetItem* Item = MakeItem(Node);
      QTreeWidgetItem* Parent = ItemOfNode(Node->Parent());
      if (Parent)
        Parent->insertChild(Node->Index(), Item);
      else
        T->insertTopLevelItem(Node->Index(), Item);
      for (int I = 0; I < Node->Count(); ++I) {
        // A node added with children (a copy) brings them along.
        std::function<void(TTreeNode*, QTreeWidgetItem*)> AddAll = [&](TTreeNode* N, QTreeWidgetItem* P) {
          QTreeWidgetItem* It = MakeItem(N);
          P->addChild(It);
          for (int J = 0; J < N->Count(); ++J) AddAll(N->Item(J), It);
        };
        AddAll(Node->Item(I), Item);
      }
      break;
    }
    // The map entries of the whole subtree are dropped before the item, whose deletion takes its
    // children along.
    case tncDeleting: {
      QTreeWidgetItem* Item = ItemOfNode(Node);
      Forget(Node);
      delete Item;
      break;
    }
    case tncText:
      if (QTreeWidgetItem* Item = ItemOfNode(Node)) Item->setText(0, Node->Text());
      break;
    case tncData: break;
    case tncExpanded:
      if (QTreeWidgetItem* Item = ItemOfNode(Node)) Item->setExpanded(Node->Expanded());
      break;
    // FSetting is lowered before OnChange runs, so the changes the handler makes are handled as
    // usual.
    case tncSelected: {
      if (T->currentItem() != ItemOfNode(Node)) T->setCurrentItem(ItemOfNode(Node));
      --FSetting;
      Guarded(this, [&] {
        if (OnChange) OnChange(this, Node);
      });
      // Returns here because FSetting has already been lowered above.
      return;
    }
    case tncReset: Rebuild(); break;
    case tncImage: UpdateItemIcon(Node, ItemOfNode(Node)); break;
  }
  --FSetting;
}

void TTreeView::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink);
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink);
    FImages->FreeNotification(this);
    // The tree's icon size follows the list's image size.
    Tree()->setIconSize(QSize(FImages->Width(), FImages->Height()));
  }
  UpdateAllIcons();
}

void TTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    UpdateAllIcons();
  }
}

void TTreeView::UpdateItemIcon(TTreeNode* Node, QTreeWidgetItem* Item) {
  if (!Node || !Item) return;
  auto Pixmap = [this](int Index) {
    // An index outside the list, or no list at all, gives an empty pixmap and so no icon for that
    // state.
    return FImages && Index >= 0 && Index < FImages->Count() ? QPixmap::fromImage(FImages->Image(Index)) : QPixmap();
  };
  const QPixmap Normal = Pixmap(Node->ImageIndex());
  const QPixmap Sel = Pixmap(Node->SelectedIndex());
  QIcon Icon;
  if (!Normal.isNull()) Icon.addPixmap(Normal, QIcon::Normal);
  // Without a selected image, the normal image is used for the selected state too.
  if (!Sel.isNull()) Icon.addPixmap(Sel, QIcon::Selected);
  else if (!Normal.isNull()) Icon.addPixmap(Normal, QIcon::Selected);
  Item->setIcon(0, Icon);
}

void TTreeView::UpdateAllIcons() {
  for (const auto& [Node, Item] : FItemOf) UpdateItemIcon(Node, Item);
}

void TTreeView::SetSelected(TTreeNode* Value) { FItems->SetSelected(Value); }

void TTreeView::SetShowRoot(bool Value) {
  FShowRoot = Value;
  Tree()->setRootIsDecorated(Value);
}

void TTreeView::SetShowButtons(bool Value) {
  FShowButtons = Value;
  // The ShowButtons value is stored, but the items stay expandable either way.
  Tree()->setItemsExpandable(true);
}

// Coordinates are in the tree widget's viewport.
TTreeNode* TTreeView::GetNodeAt(int X, int Y) const { return NodeOfItem(Tree()->itemAt(X, Y)); }

// The item 2 pixels in from the viewport's top-left corner is taken as the topmost visible node.
TTreeNode* TTreeView::TopItem() const { return NodeOfItem(Tree()->itemAt(2, 2)); }
