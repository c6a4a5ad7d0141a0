// The library's file dialogs, which take their options and first set-up from the
// global configuration, and the font dialog routine.
#pragma once

#include "Dialogs.h"

// An open dialog with the configuration's FileDialog_Options, handed to its
// FileDialog_InitDialogEvent when created.
class TvOpenDialog : public TOpenDialog {
public:
  explicit TvOpenDialog(TComponent* AOwner);
};

// A save dialog set up the same way.
class TvSaveDialog : public TSaveDialog {
public:
  explicit TvSaveDialog(TComponent* AOwner);
};

// Edits Font in the font dialog; true (and Font changed) when the user confirmed.
bool ExecuteFontDialog(TFont* Font);
