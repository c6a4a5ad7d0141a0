#include "u_dlgforms.h"

#include "DB.h"
#include "Forms.h"
#include "PropSaveFile.h"
#include "PropSaveMain.h"
#include "vdlg.h"

void UseMainIniStore(TPropSaveMain* Saver) {
  if (!Saver->PropSaveFile()) Saver->SetPropSaveFile(GetGlobalPropSaveFile());
}

bool AskToSaveChange(const String& Question, const std::function<bool()>& Save,
                     const std::function<void()>& Discard) {
  switch (DlgMessage(dkQuestion, dbYesNoCancel, {Question})) {
    case mrYes:
      try {
        return Save();
      } catch (const EAbort&) {
        // The error was shown already.
      } catch (const Exception& E) {
        // Shown here: raised on, it would close the window that asked.
        Application->ShowException(E);
      }
      return false;
    case mrNo: Discard(); return true;
    default: return false;
  }
}

bool AskToSaveEdit(TDataSet* Rows) {
  auto Editing = [Rows] { return Rows->State() == dsEdit || Rows->State() == dsInsert; };
  if (!Editing()) return true;
  return AskToSaveChange(
      QStringLiteral("Save changes?"),
      [&] {
        Rows->Post();
        return !Editing();
      },
      [&] { Rows->Cancel(); });
}
