/*
 * Stores, restores and deletes the user state of the library's controls through a TPropSaveFile,
 * one call handling one component under one key. ProcProperties picks the work by the action mode
 * and by the component's type. Group boxes keep their minimized state and origin size, plus their
 * visibility when the saver stores it, and picture zoom views keep zoom and auto-fit. Memos keep
 * their font, and the data-aware extended memo also keeps its stored lines. Each read passes the
 * control's current value as the default, so a missing entry leaves the control as it is.
 */
#include "PropSaveVelmComps.h"

#include "PropSaveFile.h"
#include "vDBComponents.h"
#include "vImageZoom.h"
#include "vImprovedComps_GroupBox.h"
#include "vImprovedComps_Memo.h"

namespace {

// The memo's font, kept at design scale; a memo that uses its parent's font
// writes none.
void ProcFont(TPropSaveAction Mode, TPropSaveFile* F, const String& Key, TControl* Memo) {
  switch (Mode) {
    case psaRead: F->ReadFont(Key, Memo->Font(), 1.0); break;
    case psaSave:
      if (!Memo->ParentFont()) F->WriteFont(Key, Memo->Font(), 1.0);
      break;
    case psaDelete: F->DeleteFont(Key); break;
  }
}

}  // namespace

// Accepts a component when any of these casts succeeds, so types derived from them qualify too.
bool TVelmCompsPropSave::CanSave(TComponent* Comp) {
  return dynamic_cast<TvGroupBox*>(Comp) || dynamic_cast<TvImageZoom*>(Comp) || dynamic_cast<TvMemoEx*>(Comp) ||
         dynamic_cast<TvDBMemo*>(Comp);
}

void TVelmCompsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* F, TComponent* Comp, const String& K) {
  if (!F || !Comp) return;
  if (auto* G = dynamic_cast<TvGroupBox*>(Comp)) {
    switch (Mode) {
      case psaRead:
        // Visibility is read only when the saver stores it, as in the save branch, so with the
        // flag off a read never changes visibility.
        if (FStoreVisibility) G->SetVisible(F->ReadBool(K, QStringLiteral("Visible"), G->Visible()));
        G->SetMinimized(F->ReadBool(K, QStringLiteral("Minimized"), G->Minimized()));
        // A size the box cannot take keeps the current one.
        if (const int Size = F->ReadInteger(K, QStringLiteral("OriginSize"), G->OriginSize()); Size >= 0)
          G->SetOriginSize(Size);
        break;
      case psaSave:
        if (FStoreVisibility) F->WriteBool(K, QStringLiteral("Visible"), G->Visible());
        F->WriteBool(K, QStringLiteral("Minimized"), G->Minimized());
        F->WriteInteger(K, QStringLiteral("OriginSize"), G->OriginSize());
        break;
      case psaDelete:
        for (const char* Name : {"Visible", "Minimized", "OriginSize"}) F->DeleteKey(K, QLatin1String(Name));
        break;
    }
  }
  if (auto* Z = dynamic_cast<TvImageZoom*>(Comp)) {
    switch (Mode) {
      case psaRead:
        // A stored zoom of zero or less is ignored and the current zoom stays.
        if (const int Zoom = F->ReadInteger(K, QStringLiteral("Zoom"), Z->Zoom()); Zoom > 0) Z->SetZoom(Zoom);
        Z->SetAutoFit(F->ReadBool(K, QStringLiteral("AutoFit"), Z->AutoFit()));
        break;
      case psaSave:
        F->WriteInteger(K, QStringLiteral("Zoom"), Z->Zoom());
        F->WriteBool(K, QStringLiteral("AutoFit"), Z->AutoFit());
        break;
      case psaDelete:
        F->DeleteKey(K, QStringLiteral("Zoom"));
        F->DeleteKey(K, QStringLiteral("AutoFit"));
        break;
    }
  }
  if (auto* M = dynamic_cast<TvMemoEx*>(Comp)) ProcFont(Mode, F, K, M);
  // The extended data memo's font and its stored lines share the key K; the lines go through the
  // file's string-list calls.
  if (auto* M = dynamic_cast<TvDBMemoEx*>(Comp)) {
    ProcFont(Mode, F, K, M);
    switch (Mode) {
      case psaRead: F->ReadStrings(K, M->StoredLines()); break;
      case psaSave: F->WriteStrings(K, M->StoredLines()); break;
      case psaDelete: F->DeleteStrings(K); break;
    }
  }
}
