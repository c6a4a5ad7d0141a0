#include "vDBGridColumnFit.h"

#include "PropSaveMain.h"
#include "vDBGrid.h"

#include <algorithm>
#include <vector>

void TvDBGridColumnFit::Init(TvDBGrid* Grid, TCustomPropSave* Saver) {
  FGrid = Grid;
  FDone = !Grid || (Saver && Saver->PropsIsStored(Grid));
  FDesigned.clear();
  for (int I = 0; Grid && I < Grid->Columns()->Count(); ++I) {
    TColumn* C = Grid->Columns()->Items(I);
    FDesigned.insert(C->FieldName().toLower(), C->Width());
  }
}

void TvDBGridColumnFit::Fit() {
  if (FDone || !FGrid->DataSource() || !FGrid->DataSource()->DataSet()) return;
  TDataSet* DS = FGrid->DataSource()->DataSet();
  if (!DS->Active()) return;
  // With rows, the titles count as well as the data; without, the titles.
  const bool Rows = !DS->IsEmpty();
  if (Rows) FGrid->SetColumnWidth(cwDataLabelWidth, 0);
  std::vector<TColumn*> Shown;
  for (int I = 0; I < FGrid->Columns()->Count(); ++I)
    if (FGrid->Columns()->Items(I)->Visible()) Shown.push_back(FGrid->Columns()->Items(I));
  if (!Rows)
    for (TColumn* C : Shown) C->SetWidth(std::max(C->Width(), FGrid->GetTitleWidth(C)));
  // The room left right of the columns goes back to those narrower than
  // designed, in their order.
  int Room = FGrid->ClientWidth() - 2;
  for (int I = 0; I < FGrid->ColCount(); ++I) Room -= std::max(0, FGrid->ColWidths(I)) + FGrid->GridLineWidth();
  for (TColumn* C : Shown) {
    const int Grow = std::min(Room, FDesigned.value(C->FieldName().toLower(), 0) - C->Width());
    if (Grow <= 0) continue;
    C->SetWidth(C->Width() + Grow);
    Room -= Grow;
  }
  // Rows fitted on a grid laid out to its width are the layout from now on.
  FDone = Rows && FGrid->Width() > 0;
}
