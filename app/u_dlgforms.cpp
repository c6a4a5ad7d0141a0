#include "u_dlgforms.h"

#include "PropSaveFile.h"
#include "PropSaveMain.h"

void UseMainIniStore(TPropSaveMain* Saver) {
  if (!Saver->PropSaveFile()) Saver->SetPropSaveFile(GetGlobalPropSaveFile());
}
