// Menus: menu items (caption with "&" accelerators, "-" separators,
// shortcuts, check marks and radio groups, sub-items, actions), the main menu
// of a form and popup menus. The Qt menus are built from the items on demand,
// each time they open, so the items stay the one source of truth.
#pragma once

#include "ActnList.h"
#include "Classes.h"
#include "Keyboard.h"

#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QWidget;
class TMenu;
class TCustomImageList;

POLY_DECLARE_EXCEPTION(EMenuError, Exception)

enum TMenuAutoFlag { maAutomatic, maManual, maParent };
enum TPopupAlignment { paLeft, paRight, paCenter };

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  // maAutomatic: separators at the start or end of the shown sub-items, or
  // following another shown separator, are left out when the menu opens;
  // maParent follows the parent item (the menu for a top item).
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }
  // The reduction that applies to this item's sub-items.
  bool ReducesLines() const;
  TBasicAction* Action() const { return FActionLink.Action(); }
  void SetAction(TBasicAction* Value);

  // Sub-items.
  int Count() const { return int(FItems.size()); }
  TMenuItem* Items(int Index) const;
  TMenuItem* operator[](int Index) const { return Items(Index); }
  void Add(TMenuItem* Item);
  void Insert(int Index, TMenuItem* Item);
  // A form file's nesting: the item joins the menu item or menu it is written in.
  void SetParentComponent(TComponent* Parent);
  // Removes the item at Index from this item and frees it.
  void Delete(int Index);
  // Takes Item out of this item without freeing it.
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  // The sub-item whose caption, accelerator marks ignored, equals ACaption (letter case ignored).
  TMenuItem* Find(const String& ACaption) const;
  TMenuItem* Parent() const { return FParent; }
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  void SetMenuIndex(int Value);
  // The menu the item belongs to, nullptr when it belongs to none.
  TMenu* GetParentMenu() const;
  bool IsLine() const { return FCaption == QLatin1String("-"); }
  // Caption without "&" accelerator marks ("&&" gives "&").
  String CleanCaption() const;

  // What a click does: toggles AutoCheck, then runs OnClick or the action.
  virtual void Click();

  TNotifyEvent OnClick;

  // Fills M with this item's visible sub-items (used by the menus).
  void FillQMenu(QMenu* M);
  // A Qt action that shows this item; its trigger clicks the item.
  QAction* CreateQAction(QObject* Parent);

protected:
  // Tells the menu the item belongs to that something changed.
  void MenuChanged();

private:
  friend class TMenu;
  void ActionChanged(TBasicAction* A);
  void UncheckRadioSiblings();

  String FCaption;
  TShortCut FShortCut = scNone;
  bool FChecked = false;
  bool FRadioItem = false;
  Byte FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  String FHint;
  int FImageIndex = -1;
  TMenuAutoFlag FAutoHotkeys = maParent;
  TMenuAutoFlag FAutoLineReduction = maParent;
  TActionLink FActionLink;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Common part of the main menu and popup menus: the root item holds the items.
class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;

  TMenuItem* Items() const { return FItems; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  TMenuAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
  void SetAutoLineReduction(TMenuAutoFlag Value) { FAutoLineReduction = Value; }

  // The image list's icon for an image index (a null icon when there is none).
  QIcon ImageIcon(int Index) const;

  // The enabled, visible item (at any depth) with the shortcut Value, or nullptr.
  TMenuItem* FindItemByShortCut(TShortCut Value) const;
  // Clicks the item with the shortcut Value; true when there was one.
  virtual bool IsShortCut(TShortCut Value);

  TNotifyEvent OnChange;

  // Called by the items when the tree or an item changed.
  virtual void Changed();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TMenuItem* FItems;
  TCustomImageList* FImages = nullptr;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
  TMenuAutoFlag FAutoLineReduction = maAutomatic;
};

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* AOwner);
  ~TMainMenu() override;

  // Builds the menu bar of a form window; it follows every later change of the items.
  QMenuBar* CreateMenuBar(QWidget* Parent);
  QMenuBar* MenuBar() const;
  void Changed() override;

private:
  void RebuildBar();
  QPointer<QObject> FBar;
};

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  // Fires OnPopup, then shows the menu with its top-left corner at the screen point (X, Y).
  virtual void Popup(int X, int Y);
  // The control (or other component) the menu was last opened for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The Qt menu while it is open (nullptr otherwise).
  QMenu* PopupWidget() const;
  // Closes the menu when it is open.
  void CloseMenu();

  TNotifyEvent OnPopup;
  TNotifyEvent OnClose;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TComponent* FPopupComponent = nullptr;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
  QPointer<QObject> FMenu;
};

// Caption without accelerator marks: "&File" -> "File", "A && B" -> "A & B".
String StripHotkey(const String& Text);
// The accelerator character of a caption ('F' for "&File"), or a null char.
QChar GetHotkey(const String& Text);

class TControl;
// Runs the menu item or action whose shortcut is Value for a key pressed in
// Control: the popup menus of the control and its parents first, then the
// main menus and action lists of its form. True when one ran.
bool IsMenuKey(TControl* Control, TShortCut Value);

TMenuItem* NewItem(const String& ACaption, TShortCut AShortCut, bool AChecked, bool AEnabled,
                   TNotifyEvent AOnClick, int HelpContext, const String& AName);
TMenuItem* NewLine();
