// What the localizer's windows share: their state saver's ini store.
#pragma once

class TPropSaveMain;

// The dialogs keep their window state in the main window's ini store, which is
// the library's global store once the main window exists (it is created
// before the dialogs). Called from a dialog's Loaded, so the store is in place
// when the saver reads at the dialog's creation.
void UseMainIniStore(TPropSaveMain* Saver);
