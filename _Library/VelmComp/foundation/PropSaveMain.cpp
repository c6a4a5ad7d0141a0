/*
 * Keeps a form's state in a TPropSaveFile. TPropSaveMain wraps the form's create/destroy or
 * show/hide events, and optionally OnActivate, so that a read pass and a save pass run at the
 * right time. Each pass first handles the form's own window state and bounds, then the two
 * built-in savers, then every other TCustomPropSave of the owner bound to this driver. A saver
 * turns each line of its component list into a component, builds that component's section key from
 * its owner chain, and calls its own ProcProperties. TPositionPropSave stores bounds and can pull
 * them back inside a TLimitRect. TStdCtrlPropSave maps each kind of standard control to the idents
 * it keeps.
 */
#include "PropSaveMain.h"

#include "CheckLst.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "PropSaveFile.h"
#include "StdCtrls.h"
#include "VelmCompGlobalCfg.h"

#include <algorithm>
#include <cmath>

namespace {

// The least width and height of a restored form.
constexpr int FormMinWidthHeight = 120;

// Builds one ident per list item, e.g. ("Selected", 3) gives "Selected3".
String Indexed(const char* Ident, int Index) { return QString::fromLatin1(Ident) + QString::number(Index); }

// The item list of a control whose name holds the "keep out" suffix is not stored.
bool ItemsBlocked(const TComponent* Comp) {
  // An empty suffix blocks nothing, since any name contains the empty string.
  const String& Suffix = VelmCompConfig().PropSaveCfg.Suffix_BlockSaveItems;
  return !Suffix.isEmpty() && Comp->Name().contains(Suffix);
}

}  // namespace

// ---- TPropSaveMain -------------------------------------------------------------

TPropSaveMain::TPropSaveMain(TComponent* AOwner)
    : TComponent(AOwner), FAlive(std::make_shared<TPropSaveMain*>(this)) {
  // Only picks the form here. Hooking waits for Loaded, so that the PropSaveEvents value streamed
  // from the form is in effect first.
  SetParent(AOwner, false);
  // The two built-in savers are owned by this driver and bound back to it, so DoProperties can
  // call them directly rather than finding them among the owner's components.
  FCtrlPosition = new TPositionPropSave(this);
  FCtrlPosition->SetName(QStringLiteral("CtrlPosition"));
  FCtrlPosition->SetSubComponent(true);
  FCtrlPosition->SetPropSaveMain(this);
  FStdCtrl = new TStdCtrlPropSave(this);
  FStdCtrl->SetName(QStringLiteral("StdCtrl"));
  FStdCtrl->SetSubComponent(true);
  FStdCtrl->SetPropSaveMain(this);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TPropSaveMain::~TPropSaveMain() {
  // The hooks stay in the form; from now on they only call the form's own handlers.
  *FAlive = nullptr;
}

void TPropSaveMain::Loaded() {
  TComponent::Loaded();
  // Hooks after the base Loaded, once all streamed properties are set. At design time
  // HookFormEvents returns without hooking.
  HookFormEvents();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TPropSaveMain::SetPropSaveFile(TPropSaveFile* Value) {
  // Free notification on the store lets Notification clear FPropSaveFile when the store is freed.
  // Registration is dropped from the old store first.
  if (Value == FPropSaveFile) return;
  if (FPropSaveFile) FPropSaveFile->RemoveFreeNotification(this);
  FPropSaveFile = Value;
  if (Value) Value->FreeNotification(this);
}

void TPropSaveMain::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPropSaveFile) FPropSaveFile = nullptr;
  // Clearing FHookedForm as well lets a later form at the same address be hooked again.
  if (AComponent == FOwnForm) FOwnForm = nullptr;
  if (AComponent == FHookedForm) FHookedForm = nullptr;
}

void TPropSaveMain::SetParent(TComponent* AParent, bool UseFormEvent) {
  TCustomForm* Form = dynamic_cast<TCustomForm*>(AParent);
  // When AParent is not a form, its owner is tried, e.g. a driver owned by a frame on Form1 keeps
  // Form1. Only this one extra level is searched.
  if (!Form && AParent) Form = dynamic_cast<TCustomForm*>(AParent->Owner());
  // Free notification is registered only when the form changes, so repeated calls with the same
  // form add nothing.
  if (Form != FOwnForm) {
    FOwnForm = Form;
    if (Form) Form->FreeNotification(this);
  }
  if (UseFormEvent) HookFormEvents();
}

String TPropSaveMain::GetFormKey() const {
  // A set FormKey lets two forms of the same name use different sections. With neither a key nor a
  // form, the key is empty.
  if (!FFormKey.isEmpty()) return FFormKey;
  return FOwnForm ? FOwnForm->Name() : String();
}

bool TPropSaveMain::FormIsSaved() const {
  // IniFile() is checked before SectionExists, so this is false before the store's first load.
  return FPropSaveFile && !FPropSaveFile->DisableAll() && FPropSaveFile->IniFile() &&
         FPropSaveFile->SectionExists(GetFormKey() + QStringLiteral("_XY"));
}

void TPropSaveMain::HookFormEvents() {
  // pseNone, design time and a missing form leave the form's events untouched.
  if (IsDesigning() || !FOwnForm || FPropSaveEvents == pseNone) return;
  // Hooking the same form twice would run every pass twice.
  if (FHookedForm == FOwnForm) return;
  FHookedForm = FOwnForm;
  TCustomForm* Form = FOwnForm;
  const bool CreateDestroy = FPropSaveEvents == pseFormCreateDestroy;
  // The hooks capture a copy of the shared pointer, so the slot outlives the driver. The
  // destructor nulls it and the hooks then find no driver.
  std::shared_ptr<TPropSaveMain*> Alive = FAlive;
  // The driver acts only while it lives and still keeps this form.
  auto Driver = [Alive, Form]() -> TPropSaveMain* {
    TPropSaveMain* Self = *Alive;
    // Also checking FOwnForm keeps hooks left on a previous form inert after SetParent moves the
    // driver to another form.
    return Self && Self->FOwnForm == Form ? Self : nullptr;
  };

  // A reference to the form's event member is taken so the wrapper can replace it while capturing
  // the old handler by value.
  TNotifyEvent& ReadEvent = CreateDestroy ? Form->OnCreate : Form->OnShow;
  // The read runs before the form's own handler, so that handler already sees the restored values.
  ReadEvent = [Driver, Old = ReadEvent](TObject* Sender) {
    if (TPropSaveMain* Self = Driver()) Self->ReadHook();
    if (Old) Old(Sender);
  };
  TNotifyEvent& SaveEvent = CreateDestroy ? Form->OnDestroy : Form->OnHide;
  SaveEvent = [Driver, Old = SaveEvent](TObject* Sender) {
    // The save runs after the form's own handler, so changes that handler makes are saved too.
    if (Old) Old(Sender);
    if (TPropSaveMain* Self = Driver()) Self->SaveHook();
  };
  // OnActivate is wrapped in both modes, because ActivateHook applies the bounds stored by the
  // read once the form shows.
  Form->OnActivate = [Driver, Old = Form->OnActivate](TObject* Sender) {
    if (TPropSaveMain* Self = Driver()) Self->ActivateHook();
    if (Old) Old(Sender);
  };
}

void TPropSaveMain::ReadHook() {
  // With show/hide events, FWasRead keeps repeated shows from reading again until a hide has
  // saved. Each show after a hide reads once more.
  if (!FWasRead) DoProperties(psaRead, false);
  FWasRead = true;
}

void TPropSaveMain::SaveHook() {
  DoProperties(psaSave, false);
  // Reset so that the next create or show reads again.
  FWasRead = false;
}

void TPropSaveMain::ActivateHook() {
  if (!FOwnForm) return;
  // Both flags are one-shot: the read rectangle and the maximized state are applied at the first
  // activation only, after the form has taken its place on showing.
  if (FWasFormPosSaved) {
    FWasFormPosSaved = false;
    FOwnForm->SetBoundsRect(FFormPosRect);
  }
  if (FIsMaximized) {
    FIsMaximized = false;
    FOwnForm->SetWindowState(wsMaximized);
  }
}

void TPropSaveMain::DoProperties(TPropSaveAction Action, bool Forced) {
  // Cleared at every pass, so a pass that returns early or skips the form position leaves no stale
  // rectangle for ActivateHook.
  FWasFormPosSaved = false;
  if (!FOwnForm || !FPropSaveFile || !FPropSaveFile->IniFile()) return;
  if (!Forced && FPropSaveFile->DisableAll()) return;
  // The form's own bounds go first, then the built-in savers, then the other savers in the owner's
  // component order.
  if (FFormSavePos) ProcFormPosition(Action);
  FCtrlPosition->ProcComps(Action);
  FStdCtrl->ProcComps(Action);
  // The other savers of this form that are bound to this driver, in the owner's order.
  if (TComponent* O = Owner()) {
    // Gathered before calling any of them, so a saver that adds or frees components does not
    // disturb the index loop.
    std::vector<TCustomPropSave*> Savers;
    for (int I = 0; I < O->ComponentCount(); ++I)
      if (auto* S = dynamic_cast<TCustomPropSave*>(O->Components(I)); S && S->PropSaveMain() == this)
        Savers.push_back(S);
    for (TCustomPropSave* S : Savers) S->ProcComps(Action);
  }
  // Checked again because Notification may have cleared the store while a saver or handler ran.
  if (!FPropSaveFile) return;
  if (Action == psaRead && OnReadProperties) OnReadProperties(FPropSaveFile, GetFormKey());
  if (Action == psaSave && OnSaveProperties) OnSaveProperties(FPropSaveFile, GetFormKey());
}

void TPropSaveMain::ProcFormPosition(TPropSaveAction Action) {
  TCustomForm* Form = FOwnForm;
  // A form not shown in this run is not where it would open (its place comes
  // from its position mode when it shows): the stored place stays as it is.
  if (Action == psaSave && !Form->FormState().Contains(fsActivated)) return;
  TPropSaveFile* Store = FPropSaveFile;
  const String Key = GetFormKey();
  const String Section = Key + QStringLiteral("_XY");
  // Taken before anything is written. On a save it is true only if the section existed before,
  // which the bounds step below depends on.
  FWasFormPosSaved = FormIsSaved();

  // The form's bounds, kept on the whole desktop (all screens).
  TPositionPropSave FormBounds(nullptr);
  FormBounds.SetPropSaveMain(this);
  FormBounds.SetLimitToRect(FFormLimitToScreen);
  // The whole desktop with a least size of 120 keeps a form that was moved off a removed screen
  // visible and usable.
  FormBounds.LimitRect()->SetRect(Screen->DesktopRect());
  FormBounds.LimitRect()->SetMinWidthHeight(FormMinWidthHeight);

  switch (Action) {
    case psaRead:
      if (FWasFormPosSaved) {
        // Only in create/destroy mode is the position mode set to designed, so that the mode does
        // not move the form away from the bounds read below.
        if (FPropSaveEvents == pseFormCreateDestroy) Form->SetPosition(poDesigned);
        // The form is set back to normal first, so the bounds read below apply to the normal
        // state. A maximized state is restored later by ActivateHook.
        if (Form->WindowState() != wsNormal) Form->SetWindowState(wsNormal);
        // The state is stored as the int of WindowState. A stored 2 sets FIsMaximized, which
        // ActivateHook turns into wsMaximized.
        FIsMaximized = Store->ReadInteger(Section, QStringLiteral("WinMinMax"), 0) == 2;
      }
      break;
    case psaSave:
      Store->WriteInteger(Section, QStringLiteral("WinMinMax"), int(Form->WindowState()));
      break;
    case psaDelete:
      Store->DeleteKey(Section, QStringLiteral("WinMinMax"));
      break;
  }

  // Taken before the bounds are read, so a form the user cannot size can get its design size back
  // below.
  const int Width = Form->Width(), Height = Form->Height();
  // A maximized or minimized form keeps the stored bounds of its last normal state.
  if (Action == psaRead || Form->WindowState() == wsNormal || !FWasFormPosSaved)
    FormBounds.ProcProperties(Action, Store, Form, Key);
  if (Action == psaRead && Form->WindowState() == wsNormal) {
    const TFormBorderStyle Border = Form->BorderStyle();
    // A form the user cannot size takes only its place from the store.
    if (Border == bsNone || Border == bsSingle || Border == bsDialog)
      Form->SetBounds(Form->Left(), Form->Top(), Width, Height);
  }
  // Recorded after any read so that ActivateHook can reapply it, when a saved section was found.
  FFormPosRect = Form->BoundsRect();
}

// ---- TCustomPropSave -----------------------------------------------------------

TCustomPropSave::TCustomPropSave(TComponent* AOwner)
    : TComponent(AOwner), FComponents(std::make_unique<TStringList>()), FDisableComponents(std::make_unique<TList>()) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TCustomPropSave::~TCustomPropSave() = default;

void TCustomPropSave::Loaded() {
  TComponent::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// Copies the lines; the saver keeps its own list.
void TCustomPropSave::SetComponents(TStrings* Value) { FComponents->Assign(Value); }

// Same free-notification pattern as TPropSaveMain::SetPropSaveFile: Notification clears the driver
// pointer when the driver is freed.
void TCustomPropSave::SetPropSaveMain(TPropSaveMain* Value) {
  if (Value == FPropSaveMain) return;
  if (FPropSaveMain) FPropSaveMain->RemoveFreeNotification(this);
  FPropSaveMain = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomPropSave::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPropSaveMain) FPropSaveMain = nullptr;
}

TPropSaveFile* TCustomPropSave::Store() const {
  if (!FPropSaveMain) return nullptr;
  TPropSaveFile* S = FPropSaveMain->PropSaveFile();
  // Null without a driver, without a store, or before the store's first load; every pass checks
  // this first.
  return S && S->IniFile() ? S : nullptr;
}

String TCustomPropSave::GetKey(TComponent* Comp) const {
  // An unnamed component has no key, so nothing is stored for it and PropsIsStored reports false.
  if (!Comp || Comp->Name().isEmpty()) return String();
  const String FormKey = FPropSaveMain ? FPropSaveMain->GetFormKey() : String();
  // The handler starts from the form key alone and its result replaces the whole key; no owner
  // path or name is added afterwards.
  if (OnGetKeyString) {
    String Key = FormKey;
    OnGetKeyString(Comp, Key);
    return Key;
  }
  // The owners between the component and the form, outermost first; all of
  // them up to the top when the chain does not reach the form.
  const TComponent* Form = nullptr;
  if (FPropSaveMain) Form = FPropSaveMain->OwnForm() ? FPropSaveMain->OwnForm() : FPropSaveMain->Owner();
  String Path;
  // Unnamed owners are skipped. E.g. with form key "Form1", Edit1 owned by Frame1 owned by the
  // form gives "Form1.Frame1.Edit1", and Edit1 owned by the form gives "Form1.Edit1".
  for (const TComponent* O = Comp->Owner(); O && O != Form; O = O->Owner())
    if (!O->Name().isEmpty()) Path = O->Name() + u'.' + Path;
  return FormKey + u'.' + Path + Comp->Name();
}

TComponent* TCustomPropSave::Resolve(const String& Path, bool& Found) const {
  // Paths start at the driver's owner and each dotted segment is looked up with FindComponent in
  // the previous result. For "Frame1.Edit1": Frame1 in the owner, then Edit1 in Frame1. A missing
  // segment makes Cur null and ends the walk.
  TComponent* Cur = FPropSaveMain ? FPropSaveMain->Owner() : nullptr;
  String Rest = Path;
  for (int Dot = Rest.indexOf(u'.'); Cur && Dot >= 0; Dot = Rest.indexOf(u'.')) {
    Cur = Cur->FindComponent(Rest.left(Dot));
    Rest = Rest.mid(Dot + 1);
  }
  Cur = Cur ? Cur->FindComponent(Rest) : nullptr;
  Found = Cur != nullptr;
  return Cur;
}

void TCustomPropSave::ProcComps(TPropSaveAction psAction) {
  if (FDisable || !Store()) return;
  // A copy: a handler may change the list while the pass runs.
  const QStringList Lines = FComponents->ToStringList();
  // Taken by value so trimming and chopping do not touch the copied list.
  for (String Line : Lines) {
    Line = Line.trimmed();
    if (Line.isEmpty()) continue;
    // A trailing ".*" also processes every child control, e.g. "Panel1.*" gives Panel1 and its
    // whole control subtree.
    const bool WithChildren = Line.endsWith(QStringLiteral(".*"));
    if (WithChildren) Line.chop(2);
    bool Found = false;
    TComponent* Comp = Resolve(Line, Found);
    if (!Found) {
      TComponent* Top = FPropSaveMain ? FPropSaveMain->Owner() : nullptr;
      // The owner cannot be found inside itself, so "Form1.*" is matched against the owner's own
      // name, ignoring case. Other missing ".*" lines are skipped, while a missing plain line
      // throws EPropSaveError.
      if (WithChildren && Top && Line.compare(Top->Name(), Qt::CaseInsensitive) == 0)
        Comp = Top;
      else if (WithChildren)
        continue;
      else
        throw EPropSaveError(QStringLiteral("CustomPropSave: component \"%1\" not found.").arg(Line));
    }
    ProcComp(psAction, Comp, WithChildren);
    if (!Store()) return;  // the store went away in a handler
  }
  // Reached only when the whole list was processed; an early return because the store went away
  // skips this handler.
  if (OnProcComponents) OnProcComponents(this, psAction);
}

void TCustomPropSave::ProcComp(TPropSaveAction psAction, TComponent* Comp, bool ProcChild) {
  if (!Comp || Comp->Name().isEmpty()) return;
  // Only listed components are checked. Children reached through ".*" skip the check and go to
  // ProcProperties, which ignores kinds it does not handle.
  if (!ProcChild && !CanSave(Comp))
    throw EPropSaveError(QStringLiteral("CustomPropSave: cannot save component \"%1\".").arg(Comp->Name()));
  TPropSaveFile* S = Store();
  if (!S) return;
  const String Key = GetKey(Comp);
  // A component in DisableComponents has its state deleted instead of read or saved.
  const TPropSaveAction Mode = FDisableComponents->IndexOf(Comp) >= 0 ? psaDelete : psAction;
  // Only the section itself: suffixed ones ("_XY", ".Title") belong to the savers.
  // A saver that never writes it leaves it alone, or a bounds saver running
  // after the standard one would wipe the values that one has just written.
  if (Mode != psaRead && UsesKeySection()) S->EraseSection(Key);
  ProcProperties(Mode, S, Comp, Key);
  if (!ProcChild) return;
  // Only windowed controls have children. The list is snapshotted before recursing, and each child
  // gets the original psAction, not Mode, so a disabled parent does not delete its children's
  // state.
  if (auto* W = dynamic_cast<TWinControl*>(Comp)) {
    std::vector<TControl*> Children;
    for (int I = 0; I < W->ControlCount(); ++I) Children.push_back(W->Controls(I));
    for (TControl* C : Children) ProcComp(psAction, C, true);
  }
}

bool TCustomPropSave::PropsIsStored(TComponent* Comp) const {
  // GetKey may call an OnGetKeyString handler; anything thrown here yields false instead of
  // leaving the method.
  try {
    TPropSaveFile* S = Store();
    const String Key = GetKey(Comp);
    return S && !Key.isEmpty() && S->SectionExists(Key);
  } catch (...) {
    return false;
  }
}

// ---- TPositionPropSave -----------------------------------------------------------

void TLimitRect::SetRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FRight = R.Right;
  FBottom = R.Bottom;
}

// Another TLimitRect is copied with its least size; any other source goes to the base Assign.
void TLimitRect::Assign(TPersistent* Source) {
  if (auto* L = dynamic_cast<TLimitRect*>(Source)) {
    SetRect(L->AsRect());
    FMinWidthHeight = L->FMinWidthHeight;
    return;
  }
  TPersistent::Assign(Source);
}

TRect TLimitRect::Limit(const TRect& R) const {
  TRect Out = R;
  // One axis at a time. With limit 0..1920 and min 120: 1800..2300 moves to 1420..2300 and is cut
  // to 1420..1920. A window at -2500..-1700 comes back as 0..800. A 0..2500 window shifts to -580,
  // then back to 0..3080, and is cut to 0..1920.
  auto Axis = [this](int& Lo, int& Hi, int LimitLo, int LimitHi) {
    const int Size = Hi - Lo;
    // Beyond the far edge: moved back to end there (the far edge is cut below).
    if (LimitHi - Size < Lo) Lo = LimitHi - Size;
    // Before the near edge: moved back whole, so that a window left on a
    // screen that is gone comes back with its size.
    if (Lo < LimitLo) {
      Hi += LimitLo - Lo;
      Lo = LimitLo;
    }
    Hi = std::min(Hi, LimitHi);
    // The least size is applied last, so it can push Hi past LimitHi when the limit is narrower
    // than FMinWidthHeight.
    Hi = std::max(Hi, Lo + FMinWidthHeight);
  };
  Axis(Out.Left, Out.Right, FLeft, FRight);
  Axis(Out.Top, Out.Bottom, FTop, FBottom);
  return Out;
}

TPositionPropSave::TPositionPropSave(TComponent* AOwner)
    : TCustomPropSave(AOwner), FLimitRect(std::make_unique<TLimitRect>()) {}

TPositionPropSave::~TPositionPropSave() = default;

// Any control has bounds, so any TControl can be listed.
bool TPositionPropSave::CanSave(TComponent* Comp) { return dynamic_cast<TControl*>(Comp) != nullptr; }

void TPositionPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp,
                                       const String& Key) {
  auto* C = dynamic_cast<TControl*>(Comp);
  if (!C || !PSFile) return;
  const String Section = Key + QStringLiteral("_XY");
  const String L = QStringLiteral("Left"), R = QStringLiteral("Right"), T = QStringLiteral("Top"),
               B = QStringLiteral("Bottom");
  switch (Mode) {
    case psaRead: {
      TRect Rc = C->BoundsRect();
      // The current bounds are the defaults, so an ident missing from the store keeps that edge
      // where it is.
      Rc.Left = PSFile->ReadInteger(Section, L, Rc.Left);
      Rc.Right = PSFile->ReadInteger(Section, R, Rc.Right);
      Rc.Top = PSFile->ReadInteger(Section, T, Rc.Top);
      Rc.Bottom = PSFile->ReadInteger(Section, B, Rc.Bottom);
      // Only when LimitToRect is on; otherwise stored bounds are applied as read.
      if (FLimitToRect) Rc = FLimitRect->Limit(Rc);
      // Width and height come from Right - Left and Bottom - Top of the rectangle read.
      C->SetBounds(Rc.Left, Rc.Top, Rc.Width(), Rc.Height());
      break;
    }
    case psaSave: {
      const TRect Rc = C->BoundsRect();
      PSFile->WriteInteger(Section, L, Rc.Left);
      PSFile->WriteInteger(Section, R, Rc.Right);
      PSFile->WriteInteger(Section, T, Rc.Top);
      PSFile->WriteInteger(Section, B, Rc.Bottom);
      break;
    }
    case psaDelete:
      // Only the four idents go, since the "_XY" section may also hold a form's WinMinMax.
      for (const String& Ident : {L, R, T, B}) PSFile->DeleteKey(Section, Ident);
      break;
  }
}

// ---- TStdCtrlPropSave ------------------------------------------------------------

bool TStdCtrlPropSave::CanSave(TComponent* Comp) {
  // A component matching none of these cannot be listed on its own, but can still be reached as a
  // child through ".*".
  return dynamic_cast<TCustomMemo*>(Comp) || dynamic_cast<TCustomListBox*>(Comp) || dynamic_cast<TComboBox*>(Comp) ||
         dynamic_cast<TCustomCheckBox*>(Comp) || dynamic_cast<TCustomRadioGroup*>(Comp) ||
         dynamic_cast<TRadioButton*>(Comp) || dynamic_cast<TCustomEdit*>(Comp) || dynamic_cast<TMenuItem*>(Comp) ||
         dynamic_cast<TTabControl*>(Comp) || dynamic_cast<TPageControl*>(Comp) || dynamic_cast<TColorBox*>(Comp) ||
         dynamic_cast<TDateTimePicker*>(Comp);
}

namespace {

// An item list: the lines, then (list boxes) the selection and the checks.
void ProcListBox(TPropSaveAction Mode, TPropSaveFile* F, TCustomListBox* LB, const String& Key) {
  // A control whose name holds the block suffix keeps only its selection and checks, not its
  // lines.
  const bool KeepItems = !ItemsBlocked(LB);
  auto* CL = dynamic_cast<TCheckListBox*>(LB);
  const String ItemIndex = QStringLiteral("ItemIndex");
  switch (Mode) {
    case psaRead:
      // Items first, so that the selection is made in the restored list.
      if (KeepItems) F->ReadStrings(Key, LB->Items());
      if (LB->MultiSelect()) {
        for (int I = 0; I < LB->Count(); ++I) {
          // The current selection is the default, and SetSelected is called only on a change.
          const bool Sel = F->ReadBool(Key, Indexed("Selected", I), LB->Selected(I));
          if (Sel != LB->Selected(I)) LB->SetSelected(I, Sel);
        }
      } else {
        // A stored index is applied without a range check here.
        LB->SetItemIndex(F->ReadInteger(Key, ItemIndex, LB->ItemIndex()));
      }
      if (CL) {
        for (int I = 0; I < CL->Count(); ++I) {
          // Unchanged when not stored: a greyed check stays greyed.
          const bool Checked = F->ReadBool(Key, Indexed("Checked", I), CL->Checked(I));
          if (Checked != CL->Checked(I)) CL->SetChecked(I, Checked);
        }
      }
      break;
    case psaSave:
      if (KeepItems) F->WriteStrings(Key, LB->Items());
      if (LB->MultiSelect()) {
        for (int I = 0; I < LB->Count(); ++I) F->WriteBool(Key, Indexed("Selected", I), LB->Selected(I));
      } else {
        F->WriteInteger(Key, ItemIndex, LB->ItemIndex());
      }
      if (CL)
        for (int I = 0; I < CL->Count(); ++I) F->WriteBool(Key, Indexed("Checked", I), CL->Checked(I));
      break;
    case psaDelete: {
      // The larger of the stored ItemsCount (-1 when absent) and the current count bounds the
      // loop, which runs to Last inclusive. E.g. a stored 5 and a current 3 delete indexes 0 to 5.
      const int Last = std::max(F->ReadInteger(Key, QStringLiteral("ItemsCount"), -1), LB->Count());
      for (int I = 0; I <= Last; ++I) {
        F->DeleteKey(Key, Indexed("Selected", I));
        F->DeleteKey(Key, Indexed("Checked", I));
      }
      F->DeleteKey(Key, ItemIndex);
      F->DeleteStrings(Key);
      break;
    }
  }
}

void ProcComboBox(TPropSaveAction Mode, TPropSaveFile* F, TComboBox* CB, const String& Key) {
  const bool KeepItems = !ItemsBlocked(CB);
  // A drop-down list stores its index; an editable combo stores its text, which may be no item at
  // all.
  const bool ByIndex = CB->Style() == csDropDownList;
  const String ItemIndex = QStringLiteral("ItemIndex"), Text = QStringLiteral("Text");
  switch (Mode) {
    case psaRead:
      if (KeepItems) F->ReadStrings(Key, CB->Items());
      if (ByIndex)
        CB->SetItemIndex(F->ReadInteger(Key, ItemIndex, CB->ItemIndex()));
      else
        CB->SetText(F->ReadString(Key, Text, CB->Text()));
      break;
    case psaSave:
      if (KeepItems) F->WriteStrings(Key, CB->Items());
      if (ByIndex)
        F->WriteInteger(Key, ItemIndex, CB->ItemIndex());
      else
        F->WriteString(Key, Text, CB->Text());
      break;
    // Both idents are deleted whatever the style, so nothing is left after the style changes.
    case psaDelete:
      F->DeleteKey(Key, ItemIndex);
      F->DeleteKey(Key, Text);
      F->DeleteStrings(Key);
      break;
  }
}

// One value under one ident: Get gives the current value (the default when
// reading), Set takes the value read.
template <class Get, class Set>
void ProcInteger(TPropSaveAction Mode, TPropSaveFile* F, const String& Key, const char* Ident, Get G, Set S) {
  // G gives both the value to save and the default on a read, so a missing ident keeps the control
  // as it is.
  const String Id = QString::fromLatin1(Ident);
  switch (Mode) {
    case psaRead: S(F->ReadInteger(Key, Id, G())); break;
    case psaSave: F->WriteInteger(Key, Id, G()); break;
    case psaDelete: F->DeleteKey(Key, Id); break;
  }
}

template <class Get, class Set>
void ProcBool(TPropSaveAction Mode, TPropSaveFile* F, const String& Key, const char* Ident, Get G, Set S) {
  const String Id = QString::fromLatin1(Ident);
  switch (Mode) {
    case psaRead: S(F->ReadBool(Key, Id, G())); break;
    case psaSave: F->WriteBool(Key, Id, G()); break;
    case psaDelete: F->DeleteKey(Key, Id); break;
  }
}

template <class Get, class Set>
void ProcText(TPropSaveAction Mode, TPropSaveFile* F, const String& Key, const char* Ident, Get G, Set S) {
  const String Id = QString::fromLatin1(Ident);
  switch (Mode) {
    case psaRead: S(F->ReadString(Key, Id, G())); break;
    case psaSave: F->WriteString(Key, Id, G()); break;
    case psaDelete: F->DeleteKey(Key, Id); break;
  }
}

}  // namespace

// Memo is tested before edit, so a component that is both is kept as lines. Only the first
// matching branch runs.
void TStdCtrlPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* F, TComponent* Comp, const String& Key) {
  if (!F || !Comp) return;
  if (auto* M = dynamic_cast<TCustomMemo*>(Comp)) {
    switch (Mode) {
      case psaRead: F->ReadStrings(Key, M->Lines()); break;
      case psaSave: F->WriteStrings(Key, M->Lines()); break;
      case psaDelete: F->DeleteStrings(Key); break;
    }
  } else if (auto* LB = dynamic_cast<TCustomListBox*>(Comp)) {
    ProcListBox(Mode, F, LB, Key);
  } else if (auto* CB = dynamic_cast<TComboBox*>(Comp)) {
    ProcComboBox(Mode, F, CB, Key);
  } else if (auto* Ch = dynamic_cast<TCustomCheckBox*>(Comp)) {
    ProcInteger(Mode, F, Key, "State", [Ch] { return int(Ch->State()); },
                [Ch](int V) {
                  // A stored value outside cbUnchecked..cbGrayed is ignored and the check box
                  // keeps its state.
                  if (V >= cbUnchecked && V <= cbGrayed) Ch->SetState(TCheckBoxState(V));
                });
  } else if (auto* RG = dynamic_cast<TCustomRadioGroup*>(Comp)) {
    ProcInteger(Mode, F, Key, "ItemIndex", [RG] { return RG->ItemIndex(); }, [RG](int V) { RG->SetItemIndex(V); });
  } else if (auto* RB = dynamic_cast<TRadioButton*>(Comp)) {
    ProcBool(Mode, F, Key, "Checked", [RB] { return RB->Checked(); }, [RB](bool V) { RB->SetChecked(V); });
  } else if (auto* E = dynamic_cast<TCustomEdit*>(Comp)) {
    ProcText(Mode, F, Key, "Text", [E] { return E->Text(); }, [E](const String& V) { E->SetText(V); });
  } else if (auto* MI = dynamic_cast<TMenuItem*>(Comp)) {
    ProcBool(Mode, F, Key, "Checked", [MI] { return MI->Checked(); }, [MI](bool V) { MI->SetChecked(V); });
  } else if (auto* TC = dynamic_cast<TTabControl*>(Comp)) {
    // Tab and page indexes are stored under "ItemIndex", like radio groups.
    ProcInteger(Mode, F, Key, "ItemIndex", [TC] { return TC->TabIndex(); }, [TC](int V) { TC->SetTabIndex(V); });
  } else if (auto* PC = dynamic_cast<TPageControl*>(Comp)) {
    ProcInteger(Mode, F, Key, "ItemIndex", [PC] { return PC->ActivePageIndex(); },
                [PC](int V) { PC->SetActivePageIndex(V); });
  } else if (auto* Box = dynamic_cast<TColorBox*>(Comp)) {
    // The colour is stored as its int value and cast back on a read.
    ProcInteger(Mode, F, Key, "Color", [Box] { return int(Box->Selected()); },
                [Box](int V) { Box->SetSelected(TColor(V)); });
  } else if (auto* DT = dynamic_cast<TDateTimePicker*>(Comp)) {
    const String Date = QStringLiteral("Date"), Checked = QStringLiteral("DateChecked");
    switch (Mode) {
      case psaRead:
        DT->SetDate(F->ReadDateTime(Key, Date, DT->Date()));
        // The checked state is read and saved only while the picker shows its check box.
        if (DT->ShowCheckbox()) DT->SetChecked(F->ReadBool(Key, Checked, DT->Checked()));
        break;
      case psaSave:
        // trunc drops the fraction of the day, so only the date is stored, e.g. 45000.75 is
        // written as 45000.
        F->WriteDateTime(Key, Date, std::trunc(DT->Date()));
        if (DT->ShowCheckbox()) F->WriteBool(Key, Checked, DT->Checked());
        break;
      case psaDelete:
        // Both idents are deleted whether or not the check box shows.
        F->DeleteKey(Key, Date);
        F->DeleteKey(Key, Checked);
        break;
    }
  }
}
