// The per-form state saver: TPropSaveMain reads and saves a form's window state
// and bounds and drives the savers bound to it (TCustomPropSave descendants)
// against an ini store (TPropSaveFile). Every driver owns two savers: the
// bounds of controls (TPositionPropSave) and the values of standard controls
// (TStdCtrlPropSave).
//
// Sections: a form's window state in FormKey + "_XY"; a component's state in
// FormKey + "." + the names of its owners below the form + "." + its name.
#pragma once

#include "Classes.h"
#include "SysExcept.h"
#include "Types.h"

#include <functional>
#include <memory>

class TCustomForm;
class TPropSaveFile;
class TCustomPropSave;
class TPositionPropSave;
class TStdCtrlPropSave;

// The form events at which a driver reads and saves.
enum TPropSaveEvents { pseFormCreateDestroy, pseFormShowHide, pseNone };
enum TPropSaveAction { psaRead, psaSave, psaDelete };

using TOnReadSaveProp = std::function<void(TPropSaveFile* PSFile, const String& Key)>;
using TOnGetKeyString = std::function<void(TComponent* Comp, String& Key)>;
using TOnProcComponents = std::function<void(TCustomPropSave* Sender, TPropSaveAction psAction)>;

// A saver's component list names a component that is not there, or one the
// saver cannot keep: a fault of the form's definition.
POLY_DECLARE_EXCEPTION(EPropSaveError, Exception)

// ---- TPropSaveMain -------------------------------------------------------------

class TPropSaveMain : public TComponent {
public:
  explicit TPropSaveMain(TComponent* AOwner);
  ~TPropSaveMain() override;
  void Loaded() override;

  // Empty: the form's name.
  const String& FormKey() const { return FFormKey; }
  void SetFormKey(const String& Value) { FFormKey = Value; }
  TPropSaveFile* PropSaveFile() const { return FPropSaveFile; }
  void SetPropSaveFile(TPropSaveFile* Value);
  bool FormSavePos() const { return FFormSavePos; }
  void SetFormSavePos(bool Value) { FFormSavePos = Value; }
  // Restored bounds are kept on the desktop.
  bool FormLimitToScreen() const { return FFormLimitToScreen; }
  void SetFormLimitToScreen(bool Value) { FFormLimitToScreen = Value; }
  TPropSaveEvents PropSaveEvents() const { return FPropSaveEvents; }
  void SetPropSaveEvents(TPropSaveEvents Value) { FPropSaveEvents = Value; }
  // The built-in savers ("CtrlPosition", "StdCtrl").
  TPositionPropSave* CtrlPosition() const { return FCtrlPosition; }
  TStdCtrlPropSave* StdCtrl() const { return FStdCtrl; }

  TOnReadSaveProp OnSaveProperties;
  TOnReadSaveProp OnReadProperties;

  // The form whose state is kept: AParent when it is a form, else AParent's
  // owner when that is one. Hooks the form's events when UseFormEvent.
  void SetParent(TComponent* AParent, bool UseFormEvent);
  TCustomForm* OwnForm() const { return FOwnForm; }
  // FormKey, or the form's name when FormKey is empty.
  String GetFormKey() const;
  // The store is set and enabled and holds the form's "_XY" section.
  bool FormIsSaved() const;

  // A whole pass, also when the store's DisableAll is on.
  void ReadProperties() { DoProperties(psaRead, true); }
  void SaveProperties() { DoProperties(psaSave, true); }
  void DeleteProperties() { DoProperties(psaDelete, true); }

  // State between the read and the form's first activation.
  bool WasRead() const { return FWasRead; }
  bool WasFormPosSaved() const { return FWasFormPosSaved; }
  const TRect& FormPosRect() const { return FFormPosRect; }
  bool IsMaximized() const { return FIsMaximized; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // A whole pass; Forced passes run even when the store is disabled.
  virtual void DoProperties(TPropSaveAction Action, bool Forced);

private:
  void HookFormEvents();
  void ReadHook();
  void SaveHook();
  void ActivateHook();
  void ProcFormPosition(TPropSaveAction Action);

  // Cleared when the driver goes; the hooks it left in the form check it.
  std::shared_ptr<TPropSaveMain*> FAlive;
  TCustomForm* FHookedForm = nullptr;
  TCustomForm* FOwnForm = nullptr;
  String FFormKey;
  TPropSaveFile* FPropSaveFile = nullptr;
  bool FFormSavePos = true;
  bool FFormLimitToScreen = true;
  TPropSaveEvents FPropSaveEvents = pseFormCreateDestroy;
  TPositionPropSave* FCtrlPosition = nullptr;
  TStdCtrlPropSave* FStdCtrl = nullptr;
  bool FWasRead = false;
  bool FWasFormPosSaved = false;
  TRect FFormPosRect;
  bool FIsMaximized = false;
};

// ---- TCustomPropSave -----------------------------------------------------------

// The base of the savers: the list of component paths a saver keeps and the
// walk over them. A line "Name" is one component, "Panel1.*" a component with
// all its child controls, "Frame1.Edit1" a component owned by Frame1.
class TCustomPropSave : public TComponent {
public:
  explicit TCustomPropSave(TComponent* AOwner);
  ~TCustomPropSave() override;
  void Loaded() override;

  bool Disable() const { return FDisable; }
  void SetDisable(bool Value) { FDisable = Value; }
  TStrings* Components() const { return FComponents.get(); }
  void SetComponents(TStrings* Value);
  // Components whose state is deleted at every pass instead of read or saved.
  TList* DisableComponents() const { return FDisableComponents.get(); }
  TPropSaveMain* PropSaveMain() const { return FPropSaveMain; }
  void SetPropSaveMain(TPropSaveMain* Value);

  // Replaces the section of a component; Key starts as the form key alone.
  TOnGetKeyString OnGetKeyString;
  // After a whole pass over the list.
  TOnProcComponents OnProcComponents;

  // The section of Comp; empty for a component without a name.
  String GetKey(TComponent* Comp) const;
  // Runs the action for every line of Components.
  void ProcComps(TPropSaveAction psAction);
  // Runs the action for one component (and its child controls when ProcChild).
  void ProcComp(TPropSaveAction psAction, TComponent* Comp, bool ProcChild);
  // The section of Comp exists in the driver's store.
  bool PropsIsStored(TComponent* Comp) const;

  // Reads, saves or deletes the state of Comp in section Key.
  virtual void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) = 0;
  // The saver keeps components of this kind.
  virtual bool CanSave(TComponent* Comp) = 0;
  // The saver writes the component's own section (erased before each save and
  // delete); a saver that writes only a suffixed section leaves it to the others.
  virtual bool UsesKeySection() const { return true; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The driver's store, or null when the saver cannot work now.
  TPropSaveFile* Store() const;

private:
  TComponent* Resolve(const String& Path, bool& Found) const;

  bool FDisable = false;
  std::unique_ptr<TStrings> FComponents;
  std::unique_ptr<TList> FDisableComponents;
  TPropSaveMain* FPropSaveMain = nullptr;
};

// ---- TPositionPropSave -----------------------------------------------------------

// The rectangle restored bounds are kept in, and the least width and height.
class TLimitRect : public TPersistent {
public:
  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int Top() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }
  int Right() const { return FRight; }
  void SetRight(int Value) { FRight = Value; }
  int Bottom() const { return FBottom; }
  void SetBottom(int Value) { FBottom = Value; }
  int MinWidthHeight() const { return FMinWidthHeight; }
  void SetMinWidthHeight(int Value) { FMinWidthHeight = Value; }
  TRect AsRect() const { return TRect(FLeft, FTop, FRight, FBottom); }
  void SetRect(const TRect& R);
  void Assign(TPersistent* Source) override;

  // R kept inside the rectangle: moved back in whole when it lies (partly)
  // outside, cut to the rectangle's size, and at least MinWidthHeight wide and high.
  TRect Limit(const TRect& R) const;

private:
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
  int FMinWidthHeight = 30;
};

// The bounds of controls, in section Key + "_XY": Left, Right, Top, Bottom.
class TPositionPropSave : public TCustomPropSave {
public:
  explicit TPositionPropSave(TComponent* AOwner);
  ~TPositionPropSave() override;

  bool LimitToRect() const { return FLimitToRect; }
  void SetLimitToRect(bool Value) { FLimitToRect = Value; }
  TLimitRect* LimitRect() const { return FLimitRect.get(); }
  void SetLimitRect(TLimitRect* Value) { FLimitRect->Assign(Value); }

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;
  // Bounds live in Key + "_XY" only.
  bool UsesKeySection() const override { return false; }

private:
  bool FLimitToRect = false;
  std::unique_ptr<TLimitRect> FLimitRect;
};

// ---- TStdCtrlPropSave ------------------------------------------------------------

// The values of standard controls: memo lines, list and combo items and
// selection, check and radio states, edit texts, checked menu items, tab and
// page indexes, colour box colours, date-time picker dates.
class TStdCtrlPropSave : public TCustomPropSave {
public:
  explicit TStdCtrlPropSave(TComponent* AOwner) : TCustomPropSave(AOwner) {}

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;
};
