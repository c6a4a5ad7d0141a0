// What the localizer's windows share: their state saver's ini store and the
// question over a row not yet saved.
#pragma once

class TDataSet;
class TPropSaveMain;

// The dialogs keep their window state in the main window's ini store, which is
// the library's global store once the main window exists (it is created
// before the dialogs). Called from a dialog's Loaded, so the store is in place
// when the saver reads at the dialog's creation.
void UseMainIniStore(TPropSaveMain* Saver);

// A window closing over a row in edit: "Save changes?" Yes posts it (an error is
// shown and the row stays in edit), No drops the edit, Cancel keeps it. True when
// the rows are no longer in edit (also when they were not), so the window may close.
bool AskToSaveEdit(TDataSet* Rows);
