#include "MemDataSet.h"

#include <gtest/gtest.h>

TEST(DataSetSmoke, AppendFilterLocate) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("ID", ftInteger);
  DS.FieldDefs()->Add("Name", ftWideString, 40);
  DS.CreateDataSet();
  for (int I = 1; I <= 5; ++I) DS.AppendRecord({I, QStringLiteral("n%1").arg(I)});
  EXPECT_EQ(DS.RecordCount(), 5);
  DS.SetFilter("ID > 2");
  DS.SetFiltered(true);
  EXPECT_EQ(DS.RecordCount(), 3);
  EXPECT_TRUE(DS.Locate("Name", "N4", {loCaseInsensitive}));
  EXPECT_EQ(DS.FieldByName("ID")->AsInteger(), 4);
}
