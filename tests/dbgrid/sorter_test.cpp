// The custom sorter: the sort texts it builds, what it refuses, where the record
// stands afterwards, refreshing, and the case sensitivity of filters.
#include "GridFixture.h"

#include "Dialogs.h"
#include "MemDataSet.h"
#include "vdlg.h"
#include "vtool.h"

namespace {

// Records what ApplySort receives; sorts a client dataset by SortText when asked
// to, reopens the dataset or raises instead.
class TRecordingSorter : public TvDBGridCustomSorter {
public:
  using TvDBGridCustomSorter::TvDBGridCustomSorter;
  using TvDBGridCustomSorter::QuoteSortFieldName;
  // Checks Raise before Reopen and SortBy, so a raising sorter never touches the dataset; each
  // call overwrites Texts, so a test sees only the three texts of the latest sort.
  bool ApplySort(TDataSet* DataSet, const String& SortText, const String& FieldList,
                 const String& DescendingList) override {
    ++Calls;
    Texts = {SortText, FieldList, DescendingList};
    // Reads the screen cursor while the sort is under way, so a test can compare it with the
    // cursor shown before and after DoSort.
    CursorDuringSort = Screen->Cursor();
    if (Raise) throw Exception(QStringLiteral("The provider cannot sort."));
    if (Reopen) {
      DataSet->Close();
      DataSet->Open();
    }
    if (SortBy) {
      // The reference cast throws std::bad_cast for any dataset other than TMemDataSet, so SortBy
      // is set only in tests that sort the SorterTest client dataset.
      dynamic_cast<TMemDataSet&>(*DataSet).SetSort(SortText);
      DataSet->First();
    }
    return Answer;
  }
  // Counts every call, even one that reopens nothing; with ReallyReopen false the dataset keeps
  // its rows and current record, so a refresh can be traced without a real reopen.
  void ReopenDataSet(TDataSet* DataSet) override {
    ++Reopens;
    if (ReallyReopen) TvDBGridCustomSorter::ReopenDataSet(DataSet);
  }
  int Calls = 0, Reopens = 0;
  QStringList Texts;
  TCursor CursorDuringSort = crDefault;
  // Answer is passed back unchanged as ApplySort's result, and the tests show DoSort returning it.
  bool Answer = true, Raise = false, Reopen = false, SortBy = false, ReallyReopen = true;
};

// A client dataset whose field names hold blanks and "]", with a lookup over two
// key fields, a calculated and a memo field.
class SorterTest : public ::testing::Test {
protected:
  // Zones is the lookup dataset of ZoneText, keyed on CityID;Zone, so it is created and opened
  // before DS declares the lookup over it.
  void SetUp() override {
    Owner = new TComponent(nullptr);
    Zones = new TMemDataSet(Owner);
    AddField(Zones, new TIntegerField(Owner), "CityID", fkData);
    AddField(Zones, new TIntegerField(Owner), "Zone", fkData);
    AddField(Zones, new TWideStringField(Owner), "ZoneName", fkData);
    Zones->CreateDataSet();
    DS = new TMemDataSet(Owner);
    AddField(DS, new TWideStringField(Owner), "Name", fkData);
    AddField(DS, new TDateTimeField(Owner), "Order Date", fkData);
    AddField(DS, new TIntegerField(Owner), "Id", fkData);
    AddField(DS, new TIntegerField(Owner), "Due] Date", fkData);
    AddField(DS, new TIntegerField(Owner), "CityID", fkData);
    AddField(DS, new TIntegerField(Owner), "Zone", fkData);
    TField* Lookup = AddField(DS, new TWideStringField(Owner), "ZoneText", fkLookup);
    Lookup->SetLookupDataSet(Zones);
    Lookup->SetKeyFields(QStringLiteral("CityID;Zone"));
    Lookup->SetLookupKeyFields(QStringLiteral("CityID;Zone"));
    Lookup->SetLookupResultField(QStringLiteral("ZoneName"));
    AddField(DS, new TFloatField(Owner), "Double", fkCalculated);
    AddField(DS, new TMemoField(Owner), "Note", fkData);
    DS->CreateDataSet();
    // Name, Id, "Due] Date": "Due] Date" runs against Id.
    const std::vector<std::tuple<const char*, int, int>> Rows = {{"b", 1, 3}, {"a", 2, 2}, {"c", 3, 1}};
    // The rows end up as Id 1 "b" Due 3, Id 2 "a" Due 2, and Id 3 "c" Due 1, so an ascending sort
    // on Name or on "Due] Date" changes which Id comes first.
    for (const auto& [Name, Id, Due] : Rows) {
      DS->Append();
      DS->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(Name));
      DS->FieldByName(QStringLiteral("Id"))->SetAsInteger(Id);
      DS->FieldByName(QStringLiteral("Due] Date"))->SetAsInteger(Due);
      DS->Post();
    }
    DS->First();
    // Owner owns both datasets, every field and the sorter, so deleting Owner in TearDown frees
    // them all.
    Sorter = new TRecordingSorter(Owner);
  }
  void TearDown() override { delete Owner; }
  // Names the field, sets its kind, and attaches it to D before CreateDataSet runs; it returns F
  // so that lookup properties can be set on it afterwards.
  static TField* AddField(TDataSet* D, TField* F, const char* Name, TFieldKind Kind) {
    F->SetFieldName(QString::fromUtf8(Name));
    F->SetFieldKind(Kind);
    F->SetDataSet(D);
    return F;
  }
  int Id() const { return DS->FieldByName(QStringLiteral("Id"))->AsInteger(); }
  // Passes no grid, so only the sorter and the dataset take part in these sorts.
  bool Sort(const TSortFieldNames& Names, const TSortDirections& Dirs = {}) {
    return Sorter->DoSort(nullptr, DS, Names, Dirs);
  }

  TComponent* Owner = nullptr;
  TMemDataSet *Zones = nullptr, *DS = nullptr;
  TRecordingSorter* Sorter = nullptr;
};

}  // namespace

TEST_F(SorterTest, BuildsTheThreeTextsWithQuotedNamesAndKeyFieldsOfLookups) {
  struct Case {
    TSortFieldNames Names;
    TSortDirections Dirs;
    const char *SortText, *FieldList, *DescendingList;
  };
  // Fewer directions than names leave the rest ascending, as Id in the first case shows; a name
  // with a blank is bracketed and its "]" is doubled; a lookup becomes its key text, with DESC
  // after the whole key text; no names give three empty texts.
  const Case Cases[] = {
      {{"Name", "Order Date", "Id"}, {false, true}, "Name, [Order Date] DESC, Id", "Name; [Order Date]; Id",
       "[Order Date]"},
      {{"Due] Date", "Name"}, {true, true}, "[Due]] Date] DESC, Name DESC", "[Due]] Date]; Name",
       "[Due]] Date]; Name"},
      {{"ZoneText"}, {true}, "CityID;Zone DESC", "CityID;Zone", "CityID;Zone"},
      {{}, {}, "", "", ""},
  };
  // Runs each case once with false and once with true, which shows that DoSort returns ApplySort's
  // answer and not its own judgement.
  for (const Case& C : Cases) {
    Sorter->Texts.clear();
    // This class's ApplySort answers false, and so does DoSort.
    Sorter->Answer = false;
    EXPECT_FALSE(Sort(C.Names, C.Dirs));
    EXPECT_EQ(Sorter->Texts, QStringList({C.SortText, C.FieldList, C.DescendingList})) << C.SortText;
    Sorter->Answer = true;
    EXPECT_TRUE(Sort(C.Names, C.Dirs));
  }
  // A lookup whose key text holds a blank is quoted as a whole.
  String Key = QStringLiteral("City ID;Zone");
  // Applies the same bracketing to a lookup's key text, which here holds a blank.
  Sorter->QuoteSortFieldName(Key);
  EXPECT_EQ(Key, QStringLiteral("[City ID;Zone]"));
  // The sort cursor shows while sorting and goes afterwards.
  SetScreenCursor(crDefault);
  Sort({"Name"});
  EXPECT_EQ(Sorter->CursorDuringSort, crSQLWait);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(SorterTest, TheTextsReadBackAsTheNamesWhenTheDatasetSortsByThem) {
  // Sorting the dataset by the built SortText shows the quoted "[Due]] Date]" reads back as the
  // field: ascending puts Due 1 (Id 3) first, and descending puts Due 3 (Id 1) first.
  Sorter->SortBy = true;
  ASSERT_TRUE(Sort({"Due] Date"}));
  DS->First();
  EXPECT_EQ(Id(), 3);
  ASSERT_TRUE(Sort({"Due] Date"}, {true}));
  DS->First();
  EXPECT_EQ(Id(), 1);
}

// A missing, a calculated and a memo field are each refused before ApplySort is called, and the
// record stays on Id 2; an inserting, a closed or a null dataset is refused as well.
TEST_F(SorterTest, FieldsThatCannotBeSortedAndEditingRefuseWithoutMoving) {
  DS->Next();  // Id 2
  for (const char* Name : {"Missing", "Double", "Note"}) {
    EXPECT_FALSE(Sort({"Name", Name})) << Name;
    EXPECT_EQ(Sorter->Calls, 0) << Name;
    EXPECT_EQ(Id(), 2);
  }
  DS->Insert();
  EXPECT_FALSE(Sort({"Name"}));
  EXPECT_EQ(Sorter->Calls, 0);
  EXPECT_EQ(DS->State(), dsInsert);
  DS->Cancel();
  DS->Close();
  EXPECT_FALSE(Sort({"Name"}));
  EXPECT_FALSE(Sorter->DoSort(nullptr, nullptr, {"Name"}, {}));
  EXPECT_EQ(Sorter->Calls, 0);
}

// Without GoToFirstAfterSort the current record comes back after the sort: the descending order c,
// b, a still leaves Id 2 current.
TEST_F(SorterTest, TheRecordComesBackOrTheFirstIsCurrentAfterASort) {
  Sorter->SortBy = true;
  DS->Next();  // "a", Id 2
  ASSERT_TRUE(Sort({"Name"}, {true}));
  EXPECT_EQ(Id(), 2);
  Sorter->SetGoToFirstAfterSort(true);
  ASSERT_TRUE(Sort({"Name"}));
  EXPECT_EQ(Id(), 2);  // "a" comes first
  ASSERT_TRUE(Sort({"Name"}, {true}));
  EXPECT_EQ(Id(), 3);
  // Whatever ApplySort answered.
  Sorter->SetGoToFirstAfterSort(false);
  Sorter->Answer = false;
  // After the descending sort, record 2 is "b" (Id 1); the ascending sort answers false, yet "b"
  // is current again, so the record is restored whatever the answer.
  DS->SetRecNo(2);  // "b"
  EXPECT_FALSE(Sort({"Name"}));
  EXPECT_EQ(Id(), 1);
}

// ApplySort closes and reopens Q, which loses the position that Last() set; DoSort still returns
// true, logs no dialog, and leaves Id 1 current.
TEST_F(GridTest, ASortThatReopensTheDatasetStaysWhereItLeftIt) {
  Open();
  auto* Sorter = new TRecordingSorter(Form);
  Sorter->Reopen = true;
  Q->Last();
  DialogRunner().BeginScript();
  EXPECT_TRUE(Sorter->DoSort(Grid, Q, {"Name"}, {}));
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_TRUE(DialogRunner().Log().empty());
  EXPECT_EQ(CurrentId(Q), 1);
}

// The exception is caught and shown in one dialog, answered with mrOk; ChangeSort returns false,
// the sort field stays TextID, record 3 stays current, and the cursor comes back even though
// ApplySort threw.
TEST_F(GridTest, AnExceptionOfTheSortIsShownOnceAndTheGridKeepsItsSort) {
  Open();
  auto* Sorter = new TRecordingSorter(Form);
  Sorter->Raise = true;
  Grid->SetSorter(Sorter);
  Grid->SetSortFieldName(QStringLiteral("TextID"));
  Q->SetRecNo(3);
  DialogRunner().BeginScript();
  DialogRunner().ClearLog();
  String Shown;
  DialogRunner().Answer([&](TComponent* Dialog) {
    auto* F = static_cast<TvDlgForm*>(Dialog);
    for (TvHTMLLabel* L : F->DlgLabels) Shown += L->GetLabelText();
    return int(mrOk);
  });
  SetScreenCursor(crDefault);
  EXPECT_FALSE(Grid->ChangeSort(QStringLiteral("Name"), true));
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  ASSERT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_TRUE(Shown.contains(QStringLiteral("The provider cannot sort."))) << Shown.toStdString();
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("TextID"));
  EXPECT_EQ(CurrentId(Q), 3);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

// Reopens rises once per DoRefresh on an open dataset: two refreshes without a reopen, then one
// real reopen, give 3.
TEST_F(GridTest, RefreshKeepsTheRecordWhileItExistsAndLeavesAVanishedOne) {
  Open();
  auto* Sorter = new TRecordingSorter(Form);
  // A refresh that keeps the rows: back to the record, or to the first.
  Sorter->ReallyReopen = false;
  Q->SetRecNo(3);
  Sorter->DoRefresh(Grid, Q);
  EXPECT_EQ(Sorter->Reopens, 1);
  EXPECT_EQ(CurrentId(Q), 3);
  Sorter->SetGoToFirstAfterRefresh(true);
  Sorter->DoRefresh(Grid, Q);
  EXPECT_EQ(CurrentId(Q), 1);
  // Reopened after another program deleted the current record: it stays where
  // reopening put it, without an error.
  Sorter->ReallyReopen = true;
  Sorter->SetGoToFirstAfterRefresh(false);
  Q->SetRecNo(2);
  // Deletes record 2 through another connection, so the rows change only when the refresh reopens
  // Q.
  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 2"));
  Sorter->DoRefresh(Grid, Q);
  EXPECT_TRUE(Q->Active());
  EXPECT_EQ(Ids(Q), QList<int>({1, 3, 4}));
  EXPECT_EQ(CurrentId(Q), 1);
  // Nothing happens to a closed dataset.
  Q->Close();
  Sorter->DoRefresh(Grid, Q);
  // Still 3, so DoRefresh did not call ReopenDataSet for the closed dataset.
  EXPECT_EQ(Sorter->Reopens, 3);
}

// fcsDoNotChange returns false and leaves foCaseInsensitive as it was; the other two settings
// return true and set or clear it; foNoPartialCompare survives every case.
TEST_F(SorterTest, CaseSensitivityOfFiltersByTheSorterSetting) {
  struct Case {
    TOptionFilterCaseSensitivityType Setting;
    bool Before, Handled, After;
  };
  const Case Cases[] = {
      {fcsDoNotChange, true, false, true},      {fcsDoNotChange, false, false, false},
      {fcsCaseInsensitive, false, true, true},  {fcsCaseInsensitive, true, true, true},
      {fcsCaseSensitive, true, true, false},    {fcsCaseSensitive, false, true, false},
  };
  for (const Case& C : Cases) {
    DS->SetFilterOptions(C.Before ? TFilterOptions{foCaseInsensitive, foNoPartialCompare} : TFilterOptions{foNoPartialCompare});
    Sorter->SetFilterCaseSensitivity(C.Setting);
    // The grid's own setting is not consulted.
    EXPECT_EQ(Sorter->SetFilterCaseSensitivity(DS, fcsCaseSensitive), C.Handled) << int(C.Setting);
    EXPECT_EQ(DS->FilterOptions().Contains(foCaseInsensitive), C.After) << int(C.Setting);
    EXPECT_TRUE(DS->FilterOptions().Contains(foNoPartialCompare));
  }
  // This sorter reports no wildcard character and an empty LIKE operator.
  EXPECT_TRUE(Sorter->GetFilterWildCardChar().isNull());
  EXPECT_TRUE(Sorter->GetFilterLikeOperator().isEmpty());
}
