// Sorting and requerying ADO datasets while keeping the current record, and the
// connection component's connection-string readings.
#include "UdbFixture.h"

#include "vdbtool_ADO.h"

// The sort text is built from the comma list, names with spaces bracketed, DESC added to each name
// when asked; the current record stays in every case.
TEST_F(UdbTest, SortADODataSetBuildsTheSortTextAndKeepsTheRow) {
  Q->Open();
  struct Case {
    const char* List;
    bool Desc;
    bool OK;
    const char* Sort;  // the dataset's sort afterwards
  };
  // A failed case keeps the sort of the last success, "[form name]". Names stay as written, the
  // space after a comma is not trimmed, a memo is refused, and an empty list clears the sort.
  const Case Cases[] = {
      {"Form Name,TextID", true, true, "[Form Name] DESC,TextID DESC"},
      {"Name", false, true, "Name"},
      {"form name", false, true, "[form name]"},  // names as written
      {"Name, TextID", false, false, "[form name]"},  // " TextID" is no field: nothing changes
      {"Missing", false, false, "[form name]"},
      {"Note", false, false, "[form name]"},  // a memo cannot be sorted by
      {"", false, true, ""},
  };
  for (const Case& C : Cases) {
    ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
    // Preset to the opposite, so the check shows OK was written.
    bool OK = !C.OK;
    SortADODataSet(Q, QString::fromUtf8(C.List), C.Desc, OK);
    EXPECT_EQ(OK, C.OK) << C.List;
    EXPECT_EQ(Q->Sort(), QString::fromUtf8(C.Sort)) << C.List;
    EXPECT_EQ(CurrentId(Q), 2) << C.List;
  }
  bool OK = false;
  SortADODataSet(Q, QStringLiteral("Form Name,TextID"), true, OK);
  ASSERT_TRUE(OK);
  // Form Name DESC then TextID DESC: Setup (4), Main (3, 1), About (2).
  EXPECT_EQ(Ids(Q), (QList<int>{4, 3, 1, 2}));
}

// A closed dataset, null and an editing dataset all give false; the edit is left as it was.
TEST_F(UdbTest, SortADODataSetRefusesClosedAndEditingDatasets) {
  bool OK = true;
  SortADODataSet(Q, QStringLiteral("Name"), false, OK);
  EXPECT_FALSE(OK);
  SortADODataSet(nullptr, QStringLiteral("Name"), false, OK);
  EXPECT_FALSE(OK);
  Q->Open();
  Q->Edit();
  OK = true;
  SortADODataSet(Q, QStringLiteral("Name"), false, OK);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Q->State(), dsEdit);
  OK = true;
  SortADODataSetEx(Q, {QStringLiteral("Name")}, {}, OK);
  EXPECT_FALSE(OK);
}

TEST_F(UdbTest, SortADODataSetExTakesOneDirectionPerField) {
  Q->Open();
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 3));
  bool OK = false;
  // Only two directions for three fields: Name gets none. Active ascending puts 2 and 4 before 1
  // and 3; Setup before About; the two Main rows by Name, alpha (1) then gamma (3).
  SortADODataSetEx(Q, {QStringLiteral("Active"), QStringLiteral("Form Name"), QStringLiteral("Name")}, {false, true},
                   OK);
  EXPECT_TRUE(OK);
  EXPECT_EQ(Q->Sort(), QStringLiteral("Active,[Form Name] DESC,Name"));
  EXPECT_EQ(CurrentId(Q), 3);
  EXPECT_EQ(Ids(Q), (QList<int>{4, 2, 1, 3}));
  // One unknown field fails the whole sort and keeps the previous one.
  SortADODataSetEx(Q, {QStringLiteral("Name"), QStringLiteral("Nope")}, {true, true}, OK);
  EXPECT_FALSE(OK);
  EXPECT_EQ(Q->Sort(), QStringLiteral("Active,[Form Name] DESC,Name"));
}

TEST_F(UdbTest, RequeryADODataSetByKeyField) {
  // With no key field, a closed dataset is just opened.
  RequeryADODataSet(Q, nullptr);  // a closed dataset is opened
  ASSERT_TRUE(Q->Active());
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 3));
  ExecElsewhere(QStringLiteral("UPDATE Texts SET Name = 'changed' WHERE TextID = 3"));
  // The key's value finds TextID 3 again, now showing the changed name.
  EXPECT_TRUE(RequeryADODataSet(Q, Q->FieldByName(QStringLiteral("TextID"))));
  EXPECT_EQ(CurrentId(Q), 3);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("changed"));

  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 3"));
  // The key's row is gone: false, and the cursor is on the first record.
  EXPECT_FALSE(RequeryADODataSet(Q, Q->FieldByName(QStringLiteral("TextID"))));
  EXPECT_EQ(CurrentId(Q), 1);  // not found: the first record
}

TEST_F(UdbTest, RequeryADODataSetWithoutKeyFieldKeepsTheRowOrTakesTheNewest) {
  Q->Open();
  Q->SetSortEx(QStringLiteral("Name DESC"));
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
  ExecElsewhere(QStringLiteral("INSERT INTO Texts(Name) VALUES ('delta')"));
  // Row 2 is kept despite the new row and the custom sort.
  EXPECT_TRUE(RequeryADODataSet(Q, nullptr));
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_EQ(Q->RecordCount(), 5);

  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 2"));
  // Row 2 is gone: false, and the cursor goes to the highest TextID, 5 ('delta'), with the sort
  // kept.
  EXPECT_FALSE(RequeryADODataSet(Q, nullptr));
  EXPECT_EQ(CurrentId(Q), 5);  // the newest row of the table
  EXPECT_EQ(Q->Sort(), QStringLiteral("Name DESC"));
}

