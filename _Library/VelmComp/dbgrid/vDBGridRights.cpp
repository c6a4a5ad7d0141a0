// The grid asks the application whether the user may change records.
#include "vDBGrid.h"

bool TvDBGrid::UserMay(TGridRightsOperation Operation) {
  const TCheckGridRightsEvent& Check = VelmCompConfig().vDBGridCfg.OnCheckGridRights;
  return !Check || Check(this, Operation);
}

bool TvDBGrid::UserMayEditRecord() {
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  return UserMay(DS && DS->State() == dsInsert ? groNew : groEdit);
}
