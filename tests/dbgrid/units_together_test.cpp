// The data grid and the typed string grid declare events and option names of
// their own; one file includes both units and uses each grid's names.
#include "vDBGrid.h"
#include "vStringGridEd.h"

#include <gtest/gtest.h>

TEST(GridUnits, BothGridsInOneFile) {
  TOptionsEx Typed;
  Typed = Typed + dgSelectRange + vsgrid::dgAlwaysShowSelection;
  EXPECT_TRUE(Typed.Contains(vsgrid::dgAlwaysShowSelection));
  TDBGridOptions Data;
  Data = Data + dgAlwaysShowSelection;
  EXPECT_TRUE(Data.Contains(dgAlwaysShowSelection));
  EXPECT_NE(static_cast<int>(vdbgrid::geChangeScaleBefore) + 1, 0);
  EXPECT_NE(static_cast<int>(TvStringGridEdGeneralEventType::geChangeScaleBefore) + 1, 0);
}
