/*
 * Builds a tree of TMenuItem objects under a TMenu and turns it into Qt menus on demand. Each item
 * change calls MenuChanged, which climbs to the root item's menu and calls Changed. TMainMenu
 * responds by rebuilding its QMenuBar, while a popup builds a fresh QMenu each time it is shown.
 * Sub-menus are filled only when about to show, after the parent item's OnClick has run. Qt signal
 * handlers hold a weak pointer to the item's FAlive flag, which the destructor clears, so signals
 * that arrive after the item is gone do nothing.
 */
#include "Menus.h"

#include "EventGuard.h"
#include "Forms.h"
#include "ImgList.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

// ---------------------------------------------------------------- helpers

String StripHotkey(const String& Text) {
  // Drops single '&' hotkey markers and turns "&&" into a literal '&', e.g. "Save &As && Exit"
  // becomes "Save As & Exit". A lone trailing '&' is dropped.
  String R;
  R.reserve(Text.size());
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (Text[I] == u'&') {
      if (I + 1 < Text.size() && Text[I + 1] == u'&') {
        R += u'&';
        ++I;
      }
      continue;
    }
    R += Text[I];
  }
  return R;
}

// Returns the upper-cased character after the first single '&', skipping "&&" pairs; "&&A &bar"
// gives 'B'. Gives a null QChar if there is none, including when the text ends with a lone '&'.
QChar GetHotkey(const String& Text) {
  for (qsizetype I = 0; I + 1 < Text.size(); ++I) {
    if (Text[I] != u'&') continue;
    if (Text[I + 1] == u'&') {
      ++I;
      continue;
    }
    return Text[I + 1].toUpper();
  }
  return QChar();
}

// The item is created with no owner. The unnamed int argument is ignored, and the name is set only
// when it is not empty.
TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int, const String& AName) {
  auto* Item = new TMenuItem(nullptr);
  Item->SetCaption(ACaption);
  Item->SetShortCut(AShortCut);
  Item->SetChecked(AChecked);
  Item->SetEnabled(AEnabled);
  Item->OnClick = std::move(AOnClick);
  if (!AName.isEmpty()) Item->SetName(AName);
  return Item;
}

TMenuItem* NewLine() {
  auto* Item = new TMenuItem(nullptr);
  Item->SetCaption(QStringLiteral("-"));
  return Item;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {
  // When the linked action changes, its properties are copied into the item; when the action is
  // freed, the menu is only told to refresh.
  FActionLink.OnChange = [this](TBasicAction* A) { ActionChanged(A); };
  FActionLink.OnFree = [this] { MenuChanged(); };
}

// FAlive is cleared first so that Qt handlers still holding the weak pointer see the item as gone.
TMenuItem::~TMenuItem() {
  *FAlive = false;
  // The callbacks are dropped before detaching the action, so that detaching cannot call back into
  // an item that is being destroyed.
  FActionLink.OnChange = nullptr;
  FActionLink.OnFree = nullptr;
  FActionLink.SetAction(nullptr);
  // Detaching from the parent stops the parent's list from keeping a pointer to this item.
  if (FParent) FParent->Remove(this);
  // Sub-items go with their parent item.
  while (!FItems.empty()) {
    TMenuItem* Child = FItems.back();
    FItems.pop_back();
    // The child's parent pointer is cleared before Free, so that the child's own destructor does
    // not try to remove itself from this item.
    Child->FParent = nullptr;
    Child->Free();
  }
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EMenuError(QStringLiteral("Menu index out of range (%1)").arg(Index));
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// A null item is ignored. It throws if the item already has a parent, or if the item is this item
// or one of its ancestors, since that would make a cycle. Index may equal Count() to append.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError(QStringLiteral("Menu item \"%1\" is already in a menu").arg(Item->Caption()));
  for (TMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EMenuError(QStringLiteral("A menu item cannot contain itself"));
  if (Index < 0 || Index > Count())
    throw EMenuError(QStringLiteral("Menu index out of range (%1)").arg(Index));
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // Inserting a checked radio item unchecks the checked items of its group that are already there.
  if (Item->FChecked && Item->FRadioItem) Item->UncheckRadioSiblings();
  MenuChanged();
}

// Delete both detaches and frees the item; Remove only detaches it.
void TMenuItem::Delete(int Index) {
  TMenuItem* Item = Items(Index);
  Remove(Item);
  Item->Free();
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It == FItems.end()) return;
  FItems.erase(It);
  Item->FParent = nullptr;
  MenuChanged();
}

// Deleting from the end keeps the remaining indices valid.
void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : int(It - FItems.begin());
}

// Compares without hotkey markers and without regard to case, so "&File" finds "file". Returns the
// first match or null.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  String Wanted = StripHotkey(ACaption);
  for (TMenuItem* I : FItems)
    if (StripHotkey(I->Caption()).compare(Wanted, Qt::CaseInsensitive) == 0) return I;
  return nullptr;
}

// Does nothing without a parent. Out-of-range values are clamped, e.g. 10 in a three-item menu
// moves the item to 2.
void TMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TMenuItem* P = FParent;
  Value = std::clamp(Value, 0, P->Count() - 1);
  auto& V = P->FItems;
  V.erase(std::find(V.begin(), V.end(), this));
  V.insert(V.begin() + Value, this);
  MenuChanged();
}

// Only the root item has FMenu set, so a tree that is not attached to a menu gives null.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* I = this;
  while (I->FParent) I = I->FParent;
  return I->FMenu;
}

String TMenuItem::CleanCaption() const { return StripHotkey(FCaption); }

// Changes made while the item is being destroyed are not passed on.
void TMenuItem::MenuChanged() {
  if (IsDestroying()) return;
  if (TMenu* M = GetParentMenu()) M->Changed();
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  MenuChanged();
}

// Checked radio siblings in the same group are cleared directly, without their own MenuChanged,
// and their linked actions are unchecked too.
void TMenuItem::UncheckRadioSiblings() {
  if (!FParent) return;
  for (TMenuItem* S : FParent->FItems)
    if (S != this && S->FRadioItem && S->FGroupIndex == FGroupIndex && S->FChecked) {
      S->FChecked = false;
      if (auto* A = dynamic_cast<TCustomAction*>(S->Action())) A->SetChecked(false);
    }
}

void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (Value && FRadioItem) UncheckRadioSiblings();
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (Value == FRadioItem) return;
  FRadioItem = Value;
  if (FRadioItem && FChecked) UncheckRadioSiblings();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (FRadioItem && FChecked) UncheckRadioSiblings();
  MenuChanged();
}

void TMenuItem::SetAutoCheck(bool Value) {
  FAutoCheck = Value;
  MenuChanged();
}

void TMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged();
}

// Setting the flag clears it on every sibling first; clearing it touches no other item.
void TMenuItem::SetDefault(bool Value) {
  if (Value == FDefault) return;
  if (Value && FParent)
    for (TMenuItem* S : FParent->FItems) S->FDefault = false;
  FDefault = Value;
  MenuChanged();
}

void TMenuItem::SetHint(const String& Value) { FHint = Value; }

void TMenuItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  MenuChanged();
}

void TMenuItem::SetAction(TBasicAction* Value) {
  FActionLink.SetAction(Value);
  MenuChanged();
}

// Properties are written to the fields without the setters, so one MenuChanged covers them all.
// Actions that are not TCustomAction are ignored. A group index above 0 makes the item a radio
// item; 0 leaves the radio setting as it was.
void TMenuItem::ActionChanged(TBasicAction* A) {
  auto* CA = dynamic_cast<TCustomAction*>(A);
  if (!CA) return;
  FCaption = CA->Caption();
  FHint = CA->Hint();
  FEnabled = CA->Enabled();
  FVisible = CA->Visible();
  FChecked = CA->Checked();
  FAutoCheck = CA->AutoCheck();
  FImageIndex = CA->ImageIndex();
  FShortCut = CA->ShortCut();
  if (CA->GroupIndex() > 0) {
    FRadioItem = true;
    FGroupIndex = Byte(CA->GroupIndex());
  }
  MenuChanged();
}

// Disabled items ignore clicks. Without an action, AutoCheck toggles the check mark before OnClick
// runs.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (Action()) {
    // The action toggles its own check mark (AutoCheck) and runs its handler;
    // an item handler of its own takes precedence over the action's.
    if (OnClick) {
      if (FAutoCheck) SetChecked(!FChecked);
      OnClick(this);
    } else {
      FActionLink.Execute(this);
    }
    return;
  }
  if (FAutoCheck) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

// The new QAction belongs to Parent. A separator gets no text, state or handlers.
QAction* TMenuItem::CreateQAction(QObject* Parent) {
  auto* A = new QAction(Parent);
  if (IsLine()) {
    A->setSeparator(true);
    return A;
  }
  String Text = FCaption;
  // The shortcut text is appended after a tab character.
  if (FShortCut != scNone) Text += u'\t' + ShortCutToText(FShortCut);
  A->setText(Text);
  A->setEnabled(FEnabled);
  A->setVisible(FVisible);
  if (TMenu* M = GetParentMenu()) A->setIcon(M->ImageIcon(FImageIndex));
  A->setToolTip(FHint);
  A->setStatusTip(FHint);
  // The action is made checkable only for items that are checked, auto-checking or radio items.
  if (FChecked || FAutoCheck || FRadioItem) {
    A->setCheckable(true);
    A->setChecked(FChecked);
  }
  if (FDefault) {
    QFont F = A->font();
    F.setBold(true);
    A->setFont(F);
  }
  // The sub-menu has no Qt parent, so it is scheduled for deletion when its action is destroyed.
  if (!FItems.empty()) {
    auto* Sub = new QMenu(StripHotkey(FCaption));
    A->setMenu(Sub);
    QObject::connect(A, &QObject::destroyed, Sub, &QObject::deleteLater);
    std::weak_ptr<bool> Alive = FAlive;
    QObject::connect(Sub, &QMenu::aboutToShow, Sub, [this, Alive, Sub] {
      auto L = Alive.lock();
      if (!L || !*L) return;
      // Opening a sub-menu is a click on its parent item: the handler may
      // prepare the sub-items before they are shown.
      RunGuardedEvent([&] {
        if (OnClick) OnClick(this);
      });
      // The flag is read again because the click handler may have freed the item.
      if (*L) FillQMenu(Sub);
    });
  } else {
    std::weak_ptr<bool> Alive = FAlive;
    QObject::connect(A, &QAction::triggered, A, [this, Alive] {
      auto L = Alive.lock();
      if (!L || !*L) return;
      RunGuardedEvent([&] { Click(); });
    });
  }
  return A;
}

// Walks up from this item: the first item with its own setting decides. At the root, the menu's
// setting decides, and the answer is true if nothing decides.
bool TMenuItem::ReducesLines() const {
  for (const TMenuItem* I = this; I; I = I->FParent) {
    if (I->FAutoLineReduction != maParent) return I->FAutoLineReduction == maAutomatic;
    if (!I->FParent) {
      if (TMenu* M = I->FMenu) return M->AutoLineReduction() == maAutomatic;
    }
  }
  return true;
}

// The old actions are removed, and only those that M owns are deleted, later. Hidden items are
// left out, and separators are then collapsed, e.g. [line, A, line, line, B, line] becomes [A,
// line, B].
void TMenuItem::FillQMenu(QMenu* M) {
  for (QAction* A : M->actions()) {
    M->removeAction(A);
    if (A->parent() == M) A->deleteLater();
  }
  std::vector<TMenuItem*> Shown;
  for (TMenuItem* I : FItems)
    if (I->Visible()) Shown.push_back(I);
  if (ReducesLines()) {
    // No separator first, last or right after another one.
    std::vector<TMenuItem*> Kept;
    for (TMenuItem* I : Shown) {
      if (I->IsLine() && (Kept.empty() || Kept.back()->IsLine())) continue;
      Kept.push_back(I);
    }
    while (!Kept.empty() && Kept.back()->IsLine()) Kept.pop_back();
    Shown.swap(Kept);
  }
  for (TMenuItem* I : Shown) M->addAction(I->CreateQAction(M));
}

// ---------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
  // The root item belongs to the menu as a sub-component, and its FMenu lets items find their
  // menu.
  FItems = new TMenuItem(this);
  FItems->SetSubComponent(true);
  FItems->FMenu = this;
}

// Clears the root's link to the menu so that calls made while the items are freed find no menu.
TMenu::~TMenu() {
  // The root item (and every sub-item) is freed with the menu's owned components.
  FItems->FMenu = nullptr;
}

// The free notification makes Notification drop the pointer when the image list is destroyed.
void TMenu::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Changed();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) {
    FImages = nullptr;
    Changed();
  }
}

// Gives an empty icon when there is no image list or the index is out of range.
QIcon TMenu::ImageIcon(int Index) const {
  if (!FImages || Index < 0 || Index >= FImages->Count()) return QIcon();
  return QIcon(QPixmap::fromImage(FImages->Image(Index)));
}

namespace {
// Depth-first, returning the first visible and enabled item with the shortcut. It descends only
// into enabled sub-menus and does not check their visibility.
TMenuItem* FindShortCut(TMenuItem* Parent, TShortCut Value) {
  for (int I = 0; I < Parent->Count(); ++I) {
    TMenuItem* Item = Parent->Items(I);
    if (Item->ShortCut() == Value && Item->Visible() && Item->Enabled()) return Item;
    if (Item->Count() > 0 && Item->Enabled()) {
      if (TMenuItem* Found = FindShortCut(Item, Value)) return Found;
    }
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut Value) const {
  if (Value == scNone) return nullptr;
  return FindShortCut(FItems, Value);
}

// Collects every item with the shortcut, depth-first, whatever its state. Each item's action is
// updated before the item is tested. An item is reachable only if it and each ancestor below the
// root are enabled and visible; the first reachable item is clicked.
bool TMenu::IsShortCut(TShortCut Value) {
  if (Value == scNone) return false;
  // The item's action gets a chance to update its state first.
  std::vector<TMenuItem*> Candidates;
  std::function<void(TMenuItem*)> Collect = [&](TMenuItem* P) {
    for (int I = 0; I < P->Count(); ++I) {
      TMenuItem* Item = P->Items(I);
      if (Item->ShortCut() == Value) Candidates.push_back(Item);
      Collect(Item);
    }
  };
  Collect(FItems);
  for (TMenuItem* Item : Candidates) {
    if (Item->Action()) Item->Action()->Update();
    bool Reachable = Item->Enabled() && Item->Visible();
    for (TMenuItem* P = Item->Parent(); P && Reachable; P = P->Parent())
      if (P != FItems && (!P->Enabled() || !P->Visible())) Reachable = false;
    if (!Reachable) continue;
    Item->Click();
    return true;
  }
  return false;
}

void TMenu::Changed() {
  if (IsDestroying()) return;
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TMenu(AOwner) {}

// Clearing removes the menu's actions from a bar that may outlive the menu.
TMainMenu::~TMainMenu() {
  if (QMenuBar* Bar = MenuBar()) Bar->clear();
}

QMenuBar* TMainMenu::MenuBar() const { return static_cast<QMenuBar*>(FBar.data()); }

// Any previous bar is deleted before the new one is built.
QMenuBar* TMainMenu::CreateMenuBar(QWidget* Parent) {
  delete FBar.data();
  auto* Bar = new QMenuBar(Parent);
  FBar = Bar;
  RebuildBar();
  return Bar;
}

// The bar is rebuilt only when one exists.
void TMainMenu::Changed() {
  TMenu::Changed();
  if (FBar && !IsDestroying()) RebuildBar();
}

// Top-level visible items become bar actions; separators are not collapsed at this level.
void TMainMenu::RebuildBar() {
  QMenuBar* Bar = MenuBar();
  for (QAction* A : Bar->actions()) {
    Bar->removeAction(A);
    if (A->parent() == Bar) A->deleteLater();
  }
  for (int I = 0; I < Items()->Count(); ++I) {
    TMenuItem* Item = Items()->Items(I);
    if (!Item->Visible()) continue;
    Bar->addAction(Item->CreateQAction(Bar));
  }
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
  if (QMenu* M = PopupWidget()) {
    M->hide();
    M->deleteLater();
  }
}

QMenu* TPopupMenu::PopupWidget() const { return static_cast<QMenu*>(FMenu.data()); }

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

// OnPopup runs before the menu is built, so it can adjust the items. A QMenu is built on each call
// and deletes itself when closed. With paRight the menu shifts left by its full width and
// otherwise by half of it: for width 120 at X 300, it opens at 180 or 240.
void TPopupMenu::Popup(int X, int Y) {
  if (OnPopup) OnPopup(this);
  CloseMenu();
  auto* M = new QMenu();
  M->setAttribute(Qt::WA_DeleteOnClose);
  FMenu = M;
  Items()->FillQMenu(M);
  QObject::connect(M, &QMenu::aboutToHide, M, [this, M] {
    // OnClose runs only if this QMenu is still the current one; CloseMenu clears FMenu first, so
    // closing a replaced popup does not fire OnClose.
    if (FMenu == M && OnClose) RunGuardedEvent([&] { OnClose(this); });
  });
  QPoint P(X, Y);
  if (FAlignment != paLeft) {
    int W = M->sizeHint().width();
    P.rx() -= FAlignment == paRight ? W : W / 2;
  }
  M->popup(P);
}

void TPopupMenu::CloseMenu() {
  QMenu* M = PopupWidget();
  if (!M) return;
  FMenu = nullptr;
  M->close();
}

// ---------------------------------------------------------------- shortcuts

bool IsMenuKey(TControl* Control, TShortCut Value) {
  // Gives false for a null control or a zero key byte, and a bare Shift, Ctrl or Alt key never
  // matches.
  if (!Control || (Value & 0xFF) == 0) return false;
  const Word Key = Value & 0xFF;
  if (Key == VK_SHIFT || Key == VK_CONTROL || Key == VK_MENU) return false;
  // Popup menus of the control and of each parent are tried first, innermost first.
  for (TControl* C = Control; C; C = C->Parent()) {
    if (TPopupMenu* P = C->PopupMenu()) {
      if (P->IsShortCut(Value)) return true;
    }
  }
  TCustomForm* Form = GetParentForm(Control, false);
  // For each form, its main menus are tried before its action lists, and then the next enclosing
  // form is tried.
  for (TCustomForm* F = Form; F;) {
    for (int I = 0; I < F->ComponentCount(); ++I) {
      if (auto* M = dynamic_cast<TMainMenu*>(F->Components(I))) {
        if (M->IsShortCut(Value)) return true;
      }
    }
    for (int I = 0; I < F->ComponentCount(); ++I) {
      if (auto* L = dynamic_cast<TCustomActionList*>(F->Components(I))) {
        if (L->IsShortCut(Value)) return true;
      }
    }
    // An embedded form (a frame's host) hands the key on to the outer form.
    TCustomForm* Outer = F->Parent() ? GetParentForm(F->Parent(), false) : nullptr;
    // The walk stops when the outer form is the same form, so it cannot loop.
    F = Outer != F ? Outer : nullptr;
  }
  return false;
}

// Attaches the item as a sub-item of a menu item, or as a top-level item of a menu; other parents
// are ignored.
void TMenuItem::SetParentComponent(TComponent* Parent) {
  if (auto* Item = dynamic_cast<TMenuItem*>(Parent)) Item->Add(this);
  else if (auto* Menu = dynamic_cast<TMenu*>(Parent)) Menu->Items()->Add(this);
}
