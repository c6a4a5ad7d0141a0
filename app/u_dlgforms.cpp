#include "u_dlgforms.h"

#include "PropSaveFile.h"
#include "PropSaveMain.h"
#include "vDBGrid.h"

void UseMainIniStore(TPropSaveMain* Saver) {
  if (!Saver->PropSaveFile()) Saver->SetPropSaveFile(GetGlobalPropSaveFile());
}

void TColumnFit::Init(TvDBGrid* Grid, TCustomPropSave* Saver) {
  FGrid = Grid;
  FDone = !Grid || (Saver && Saver->PropsIsStored(Grid));
}

void TColumnFit::Fit() {
  if (FDone || !FGrid->DataSource() || !FGrid->DataSource()->DataSet()) return;
  TDataSet* DS = FGrid->DataSource()->DataSet();
  if (!DS->Active()) return;
  // The titles count as well as the data: no title is cut.
  FGrid->SetColumnWidth(cwDataLabelWidth, 0);
  // Rows fitted on a grid laid out to its width are the layout from now on.
  FDone = !DS->IsEmpty() && FGrid->Width() > 0;
}
