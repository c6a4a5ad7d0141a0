// The object model: persistent objects and components with ownership and
// free notification.
#pragma once

#include "Sets.h"
#include "SysExcept.h"
#include "System.h"

#include <vector>

class TPersistent : public TObject {
public:
  // Copies Source into this object; raises EConvertError when the kinds don't match.
  virtual void Assign(TPersistent* Source);
  // Dotted path of the object within its owners, for messages and saved state.
  virtual String GetNamePath() const;

protected:
  virtual void AssignTo(TPersistent* Dest);
  virtual TPersistent* GetOwner() const { return nullptr; }
  [[noreturn]] void AssignError(TPersistent* Source);
};

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor,
  csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;

enum TComponentStyleFlag { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleFlag>;

// A component: named, owned by another component, owning the components created
// with it as owner. The owner destroys what it owns, last created first; every
// component that asked for free notification hears of a component's end.
class TComponent : public TPersistent {
public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent* Owner() const { return FOwner; }
  int ComponentCount() const { return int(FComponents.size()); }
  TComponent* Components(int Index) const;
  int ComponentIndex() const;
  void SetComponentIndex(int Value);

  const String& Name() const { return FName; }
  virtual void SetName(const String& NewName);
  NativeInt Tag() const { return FTag; }
  void SetTag(NativeInt Value) { FTag = Value; }

  // Finds an owned component by name, letter case ignored.
  TComponent* FindComponent(const String& AName) const;
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  // Frees every owned component, the last created first.
  void DestroyComponents();

  // AComponent will be told (Notification with opRemove) when this component goes,
  // and this component when AComponent goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  TComponentState ComponentState() const { return FComponentState; }
  TComponentStyle ComponentStyle() const { return FComponentStyle; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
  bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
  // Marks the component as being loaded from a stored definition; Loaded() ends it.
  void SetLoading();
  void SetSubComponent(bool IsSubComponent);
  // Called once the stored definition has been read; clears the loading state.
  virtual void Loaded();
  // Marks this component and all it owns as being destroyed.
  void Destroying();
  void BeforeDestruction() override;

  String GetNamePath() const override;
  static bool IsValidIdent(const String& Ident);

protected:
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  TPersistent* GetOwner() const override { return FOwner; }
  void SetComponentStateFlag(TComponentStateFlag Flag, bool On) { FComponentState.Set(Flag, On); }
  void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);
  void NotifyAll(TComponent* AComponent, TOperation Operation);

  TComponent* FOwner = nullptr;
  String FName;
  NativeInt FTag = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle;
};
