// Actions and action lists. An action holds a command's caption, hint,
// shortcuts, enabled/visible/checked state and image; every client linked to
// it (menu items, buttons, tool buttons) follows those properties and runs the
// action when clicked.
#pragma once

#include "Classes.h"
#include "Keyboard.h"

#include <functional>
#include <vector>

class TBasicAction;
class TCustomActionList;
class TCustomImageList;

// A client's link to an action. The client owns the link; the action tells the
// link about every property change (OnChange) and its own end (OnFree).
class TActionLink {
public:
  TActionLink() = default;
  TActionLink(const TActionLink&) = delete;
  TActionLink& operator=(const TActionLink&) = delete;
  ~TActionLink();

  TBasicAction* Action() const { return FAction; }
  // Links to Value (nullptr unlinks) and calls OnChange once when linked.
  void SetAction(TBasicAction* Value);
  // Runs the action on behalf of Client; false when there is no action or it
  // was not carried out.
  bool Execute(TComponent* Client);

  std::function<void(TBasicAction* Action)> OnChange;
  std::function<void()> OnFree;

private:
  friend class TBasicAction;
  TBasicAction* FAction = nullptr;
};

class TBasicAction : public TComponent {
public:
  explicit TBasicAction(TComponent* AOwner);
  ~TBasicAction() override;

  // Carries out the action; true when an event handler took it.
  virtual bool Execute();
  // Asks the handlers to refresh the state; true when one handled it.
  virtual bool Update();
  // The component that triggered the running execution (a menu item, a button).
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* Value) { FActionComponent = Value; }

  TNotifyEvent OnExecute;
  TNotifyEvent OnUpdate;

  int ClientCount() const { return int(FClients.size()); }

protected:
  // Tells every linked client that a property changed.
  void Change();

private:
  friend class TActionLink;
  std::vector<TActionLink*> FClients;
  TComponent* FActionComponent = nullptr;
};

// An action that lives in an action list.
class TContainedAction : public TBasicAction {
public:
  explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
  ~TContainedAction() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* Value);
  // A form file's nesting: the action joins the action list it is written in.
  void SetParentComponent(TComponent* Parent);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& Value) { FCategory = Value; }
  int Index() const;
  void SetIndex(int Value);

  bool Execute() override;
  bool Update() override;

private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

// Extra shortcuts of an action, kept as text ("Ctrl+Ins").
class TShortCutList {
public:
  int Count() const { return int(FItems.size()); }
  // Adds a shortcut by its text; raises EConvertError for text naming no key.
  int Add(const String& Text);
  void Clear() { FItems.clear(); }
  void Delete(int Index);
  String Strings(int Index) const;
  TShortCut ShortCuts(int Index) const;
  int IndexOfShortCut(TShortCut Value) const;

private:
  struct TItem {
    String Text;
    TShortCut ShortCut;
  };
  std::vector<TItem> FItems;
};

class TCustomAction : public TContainedAction {
public:
  explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of its list.
  void SetChecked(bool Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TShortCutList* SecondaryShortCuts() { return &FSecondaryShortCuts; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  // When set, the action disables itself while it has no execute handler.
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool Value) { FDisableIfNoHandler = Value; }

  // True when Value is the shortcut or one of the secondary shortcuts.
  bool HasShortCut(TShortCut Value) const;
  // Updates, then (when enabled) toggles AutoCheck and runs the handlers.
  bool Execute() override;

private:
  String FCaption;
  String FHint;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  bool FAutoCheck = false;
  int FGroupIndex = 0;
  int FImageIndex = -1;
  TShortCut FShortCut = scNone;
  TShortCutList FSecondaryShortCuts;
  int FHelpContext = 0;
  bool FDisableIfNoHandler = false;
  bool FChecking = false;
};

class TAction : public TCustomAction {
public:
  explicit TAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};

enum TActionListState { asNormal, asSuspended, asSuspendedEnabled };
using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

class TCustomActionList : public TComponent {
public:
  explicit TCustomActionList(TComponent* AOwner);
  ~TCustomActionList() override;

  int ActionCount() const { return int(FActions.size()); }
  TContainedAction* Actions(int Index) const;
  int IndexOfAction(const TContainedAction* Action) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TActionListState State() const { return FState; }
  void SetState(TActionListState Value);

  // Runs the enabled action whose shortcut is Value; true when one ran.
  bool IsShortCut(TShortCut Value);
  // Asks every action of the list to update its state (OnUpdate handlers).
  void UpdateActions();
  // Updates the actions of every action list that exists (the idle update).
  static void UpdateAllActionLists();

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;

  // Used by the actions themselves.
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);
  void AddAction(TContainedAction* Action);
  void RemoveAction(TContainedAction* Action);
  void MoveAction(TContainedAction* Action, int NewIndex);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;
  TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
public:
  explicit TActionList(TComponent* AOwner) : TCustomActionList(AOwner) {}
};

// The action the application hands to the controls of the active form when its
// Hint changes (the long hint of the control under the mouse).
class THintAction : public TCustomAction {
public:
  explicit THintAction(TComponent* AOwner) : TCustomAction(AOwner) {}
};
