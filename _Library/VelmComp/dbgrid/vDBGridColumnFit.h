// The first fitting of a data grid's columns to its rows in a run.
#pragma once

#include "StdCtrls.h"

#include <QHash>

class TCustomPropSave;
class TvDBGrid;

// Fits a grid's columns to their titles and contents, each within the grid,
// each time its rows are loaded until it has shown rows once in this run; room
// the grid has left gives columns back their designed widths. A grid whose
// layout its saver found in the ini store keeps that layout.
class TvDBGridColumnFit {
public:
  // Binds the grid and takes its columns' widths as designed; Saver tells
  // whether its layout is stored.
  void Init(TvDBGrid* Grid, TCustomPropSave* Saver);
  // Fits the columns, unless they were fitted to rows already.
  void Fit();

private:
  TvDBGrid* FGrid = nullptr;
  bool FDone = true;
  // The designed width of each column, by field name.
  QHash<String, int> FDesigned;
};
