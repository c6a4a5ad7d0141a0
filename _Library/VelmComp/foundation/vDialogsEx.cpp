/*
 * Gives the library's open and save dialogs the global configuration's file dialog options and its
 * optional set-up callback when they are constructed, and runs a modal font dialog that edits a
 * font in place.
 */
#include "vDialogsEx.h"

#include "Forms.h"
#include "VelmCompGlobalCfg.h"

#include <memory>

namespace {

void SetUpFileDialog(TOpenDialog* Dialog) {
  const TvDBToolCfg& Cfg = VelmCompConfig().vDBToolCfg;
  Dialog->SetOptions(Cfg.FileDialog_Options);
  if (Cfg.FileDialog_InitDialogEvent) Cfg.FileDialog_InitDialogEvent(Dialog);
}

}  // namespace

TvOpenDialog::TvOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner) { SetUpFileDialog(this); }

TvSaveDialog::TvSaveDialog(TComponent* AOwner) : TSaveDialog(AOwner) { SetUpFileDialog(this); }

bool ExecuteFontDialog(TFont* Font) {
  // The dialog is owned by the unique_ptr, so it is deleted on every return, a throwing Execute
  // included.
  std::unique_ptr<TFontDialog> Dialog(new TFontDialog(Application));
  Dialog->SetFont(Font);
  const bool Ok = Dialog->Execute();
  // Font is copied back only when the user confirmed, so a cancel leaves it untouched.
  if (Ok) Font->Assign(Dialog->Font());
  return Ok;
}
