/*
 * Helpers for the edit popup menus' dialogs. Each returns true only when the user confirmed and a
 * non-empty text or file name came back, so callers act only on a usable value.
 */
#include "vImprovedComps_EditMenu.h"

#include "Forms.h"
#include "vDialogsEx.h"
#include "vdlg.h"

bool TakeSearchText(const String& Search, String& SearchText) {
  SearchText = Search;
  if (SearchText.isEmpty() && !DlgInputQuery(QStringLiteral("Input"), QStringLiteral("Find"), SearchText))
    return false;
  return !SearchText.isEmpty();
}

bool EditMenuFontDialog(TFont* Font) { return ExecuteFontDialog(Font); }

bool EditMenuOpenFile(String& FileName) {
  TvOpenDialog D(Application);
  if (!D.Execute()) return false;
  FileName = D.FileName();
  return !FileName.isEmpty();
}

bool EditMenuSaveFile(String& FileName) {
  TvSaveDialog D(Application);
  // Saving asks before overwriting an existing file.
  D.SetOptions(D.Options() + ofOverwritePrompt);
  if (!D.Execute()) return false;
  FileName = D.FileName();
  return !FileName.isEmpty();
}
