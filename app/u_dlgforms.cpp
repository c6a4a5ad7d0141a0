#include "u_dlgforms.h"

#include "PropSaveFile.h"
#include "PropSaveMain.h"
#include "DB.h"
#include "vdlg.h"

void UseMainIniStore(TPropSaveMain* Saver) {
  if (!Saver->PropSaveFile()) Saver->SetPropSaveFile(GetGlobalPropSaveFile());
}

bool AskToSaveEdit(TDataSet* Rows) {
  auto Editing = [Rows] { return Rows->State() == dsEdit || Rows->State() == dsInsert; };
  if (!Editing()) return true;
  switch (DlgMessage(dkQuestion, dbYesNoCancel, {QStringLiteral("Save changes?")})) {
    case mrYes:
      try {
        Rows->Post();
      } catch (const EAbort&) {
        // The error was shown; the row stays in edit state.
      }
      break;
    case mrNo: Rows->Cancel(); break;
    default: break;
  }
  return !Editing();
}
