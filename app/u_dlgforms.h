// What the localizer's windows share: their state saver's ini store, and the
// first fitting of their grids' columns.
#pragma once

#include "StdCtrls.h"

#include <QHash>

class TCustomPropSave;
class TPropSaveMain;
class TvDBGrid;

// The dialogs keep their window state in the main window's ini store, which is
// the library's global store once the main window exists (it is created
// before the dialogs). Called from a dialog's Loaded, so the store is in place
// when the saver reads at the dialog's creation.
void UseMainIniStore(TPropSaveMain* Saver);

// Fits a grid's columns to their titles and contents, each within the grid,
// each time its rows are loaded until it has shown rows once in this run; room
// the grid has left gives columns back their designed widths. A grid whose
// layout its saver found in the ini store keeps that layout.
class TColumnFit {
public:
  // Binds the grid and takes its columns' widths as designed; Saver tells
  // whether its layout is stored.
  void Init(TvDBGrid* Grid, TCustomPropSave* Saver);
  // Fits the columns, unless they were fitted to rows already.
  void Fit();
  bool Done() const { return FDone; }

private:
  TvDBGrid* FGrid = nullptr;
  bool FDone = true;
  // The designed width of each column, by field name.
  QHash<String, int> FDesigned;
};
