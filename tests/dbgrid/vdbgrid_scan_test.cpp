// The record scan: how many records it visits, and what it puts back.
#include "GridFixture.h"

#include "SysUtils.h"

TEST_F(GridTest, ScanVisitsAtMostOneMoreThanMaxCount) {
  Open();
  Q->SetRecNo(3);
  struct Case {
    bool FromFirst;
    int MaxCount;
    QList<int> Visited;
  };
  // From the first record, MaxCount 2 visits three records, while 0 and 9 visit all four. Without
  // FromFirst, only the current record 3 is visited.
  const Case Cases[] = {{true, 2, {1, 2, 3}}, {true, 0, {1, 2, 3, 4}}, {true, 9, {1, 2, 3, 4}}, {false, 0, {3}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.MaxCount);
    QList<int> Visited;
    QList<int> Indexes;
    // The callback gets a zero-based index with each record, so the last index is one less than
    // the number visited.
    Grid->ScanAllRecords(nullptr, 1, [&](TObject*, TDataSet* DS, int Index) {
      Visited << CurrentId(DS);
      Indexes << Index;
    }, false, C.FromFirst, C.MaxCount);
    EXPECT_EQ(Visited, C.Visited);
    EXPECT_EQ(Indexes.size(), Visited.size());
    EXPECT_EQ(Indexes.last(), int(Visited.size()) - 1);
    // Each scan ends back on record 3.
    EXPECT_EQ(CurrentId(Q), 3);
  }
}

TEST_F(GridTest, ARaisingScanLeavesPositionFilterEventsAndControls) {
  Open();
  // The filter hides the record with 1.5, so record number 2 is Id 3.
  Q->SetFilter(QStringLiteral("Amount > 1.5"));
  Q->SetFiltered(true);
  Q->SetRecNo(2);  // gamma
  int Scrolled = 0, Changed = 0, Before = 0, After = 0;
  Q->AfterScroll = [&](TDataSet*) { ++Scrolled; };
  Src->OnDataChange = [&](TObject*, TField*) { ++Changed; };
  Grid->BeforeScanDataset = [&](TObject*, TDataSet*, int Reason) { Before += Reason; };
  Grid->AfterScanDataset = [&](TObject*, TDataSet*, int Reason) { After += Reason; };
  QList<int> Seen;
  // The callback throws on the third record, part way through the scan.
  EXPECT_THROW(Grid->ScanAllRecords(nullptr, 2, [&](TObject*, TDataSet* DS, int) {
    Seen << CurrentId(DS);
    if (Seen.size() == 3) throw Exception(QStringLiteral("stop"));
  }, true, true, 0), Exception);
  EXPECT_EQ(Seen, (QList<int>{1, 2, 3})) << "unfiltered for the scan";
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(CurrentId(Q), 3);
  EXPECT_FALSE(Q->ControlsDisabled());
  EXPECT_FALSE(Grid->DatasetEventsIsReset());
  // AfterScroll did not fire while the scan moved; the Next below shows that the handler works
  // again.
  EXPECT_EQ(Scrolled, 0) << "the scroll events were parked";
  // Each hook ran once with reason 2, so the after hook ran even though the scan threw.
  EXPECT_EQ(Before, 2);
  EXPECT_EQ(After, 2);
  Scrolled = Changed = 0;
  Q->Next();
  EXPECT_EQ(Scrolled, 1) << "and put back";
  EXPECT_GT(Changed, 0);
}
