// What the localizer's windows share: their state saver's ini store and the
// question over a change not yet saved.
#pragma once

#include "SysUtils.h"

#include <functional>

class TDataSet;
class TPropSaveMain;

// The dialogs keep their window state in the main window's ini store, which is
// the library's global store once the main window exists (it is created
// before the dialogs). Called from a dialog's Loaded, so the store is in place
// when the saver reads at the dialog's creation.
void UseMainIniStore(TPropSaveMain* Saver);

// The question every window that saves asks before it closes (or moves on)
// over a change not saved. Question ("Save changes?") answered Yes runs Save,
// which tells whether the change is stored; a save that fails, with its error
// shown (by Save, or here for an error it raises), leaves the change unsaved,
// as it was typed, so that it may be saved again. No runs Discard, which drops
// the change; Cancel keeps it. True when the window may go on: the change
// stored, or dropped by the user's No.
bool AskToSaveChange(const String& Question, const std::function<bool()>& Save,
                     const std::function<void()>& Discard);

// AskToSaveChange over a row in edit: "Save changes?" Yes posts it (a post that
// fails leaves the row in edit with its values when the dataset commits each
// post), No cancels the edit, Cancel keeps it. True when the rows are no longer
// in edit (also when they were not), so the window may close.
bool AskToSaveEdit(TDataSet* Rows);
