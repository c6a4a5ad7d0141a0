#include "vImprovedComps_EditMenu.h"

#include "Dialogs.h"
#include "Forms.h"

bool EditMenuFontDialog(TFont* Font) {
  TFontDialog D(Application);
  D.SetFont(Font);
  if (!D.Execute()) return false;
  Font->Assign(D.Font());
  return true;
}

bool EditMenuOpenFile(String& FileName) {
  TOpenDialog D(Application);
  if (!D.Execute()) return false;
  FileName = D.FileName();
  return !FileName.isEmpty();
}

bool EditMenuSaveFile(String& FileName) {
  TSaveDialog D(Application);
  D.SetOptions(D.Options() + ofOverwritePrompt);
  if (!D.Execute()) return false;
  FileName = D.FileName();
  return !FileName.isEmpty();
}
