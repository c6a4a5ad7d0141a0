// The saver of the library's own controls that keep a little user state:
// collapsible group boxes, picture views, the memo with highlighting and the
// data-aware memo with its stored lines.
#pragma once

#include "PropSaveMain.h"

class TVelmCompsPropSave : public TCustomPropSave {
public:
  explicit TVelmCompsPropSave(TComponent* AOwner) : TCustomPropSave(AOwner) {}

  // A group box's visibility is stored and restored.
  bool StoreVisibility() const { return FStoreVisibility; }
  void SetStoreVisibility(bool Value) { FStoreVisibility = Value; }

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;

private:
  bool FStoreVisibility = true;
};
