// Sort requests: the state kept as text, its normalisers, and the routing of a
// request to a sorter or to the application's handlers.
#include "GridFixture.h"

#include "SysUtils.h"
#include "vdbtool_ADO.h"

namespace {

// A sorter that records what it was handed and answers as told.
class TRecordingSorter : public TvDBGridCustomSorter {
public:
  using TvDBGridCustomSorter::TvDBGridCustomSorter;
  // Records the names and directions before it may throw, so a case that raises can still check
  // what the grid handed over; otherwise it returns Answer as the grid's result.
  bool DoSort(TvDBGrid*, TDataSet*, const TSortFieldNames& Names, const TSortDirections& Directions) override {
    ++Calls;
    GotNames = Names;
    GotDirections = Directions;
    if (Raise) throw Exception(QStringLiteral("sorter failed"));
    return Answer;
  }
  int Calls = 0;
  bool Answer = true, Raise = false;
  TSortFieldNames GotNames;
  TSortDirections GotDirections;
};

}  // namespace

TEST_F(GridTest, SortStateNormalisersPositionsAndDirections) {
  // Worked: " Name , , Date " is stored as "Name,Date", each name trimmed and the empty entry
  // dropped.
  Grid->SetSortFieldName(QStringLiteral(" Name , , Date "));
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("Name,Date"));
  // The expected "A,D,A" keeps three entries of four, dropping the trailing empty one; only the
  // bare "D" is stored as descending, and the padded " d " and " x" come back as "A".
  Grid->SetSortDirections(QStringLiteral(" d ,D, x,"));
  EXPECT_EQ(Grid->SortDirections(), QStringLiteral("A,D,A"));
  Grid->SetSortDirections(QStringLiteral("A,D"));
  // Names "Name,Date" and directions "A,D" stay set for the cases below, with SortDesc set to
  // true.
  Grid->SetSortDesc(true);
  struct Case {
    const char* Field;
    int Pos;
    bool Desc;
    const char* Toggled;
  };
  // Lookup trims and ignores case, so "name" is position 1 and " date " position 2. Toggling flips
  // only that field's entry: "A,D" gives "D,D" and "A,A". "City" is absent: it has position 0 and
  // no toggled text, and its direction matches the SortDesc set above.
  const Case Cases[] = {{"name", 1, false, "D,D"}, {" date ", 2, true, "A,A"}, {"City", 0, true, ""}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    EXPECT_EQ(Grid->PosInSortField(QString::fromLatin1(C.Field)), C.Pos);
    EXPECT_EQ(Grid->GetSortDirection(QString::fromLatin1(C.Field)), C.Desc);
    EXPECT_EQ(Grid->ToggledSortDirections(QString::fromLatin1(C.Field)), QString::fromLatin1(C.Toggled));
  }
  // A missing direction reads as ascending.
  Grid->SetSortDirections(QStringLiteral("D"));
  // Date is position 2 but only one direction is stored, so it reads as ascending, and toggling
  // fills its entry: "D" becomes "D,D".
  EXPECT_FALSE(Grid->GetSortDirection(QStringLiteral("Date")));
  EXPECT_EQ(Grid->ToggledSortDirections(QStringLiteral("Date")), QStringLiteral("D,D"));
  // Both array forms trim and drop empty names; among the directions "d" counts as descending,
  // while " A " and "x" count as ascending.
  EXPECT_EQ(TvDBGrid::SortFieldNamesArr(QStringLiteral(" a ,,b")), (TSortFieldNames{"a", "b"}));
  EXPECT_EQ(TvDBGrid::SortDirectionsArr(QStringLiteral("d, A ,x")), (TSortDirections{true, false, false}));

  struct RemoveCase {
    const char *Names, *Directions, *Field, *NamesAfter, *DirectionsAfter;
  };
  // Worked: removing "date" from "Name, Date ,City" with "d,D" drops the second entry of both
  // lists, normalises the names and pads City's missing direction with "A", giving "Name,City" and
  // "D,A". An empty name list leaves the directions as they were.
  const RemoveCase Removes[] = {{"Name, Date ,City", "d,D", "date", "Name,City", "D,A"},
                                {"Name", "D", "Name", "", ""},
                                {"", "D", "Name", "", "D"}};
  for (const RemoveCase& R : Removes) {
    // RemoveFromSort rewrites N and D in place, so each case gets fresh copies.
    String N = QString::fromLatin1(R.Names), D = QString::fromLatin1(R.Directions);
    TvDBGrid::RemoveFromSort(N, D, QString::fromLatin1(R.Field));
    EXPECT_EQ(N, QString::fromLatin1(R.NamesAfter)) << R.Names;
    EXPECT_EQ(D, QString::fromLatin1(R.DirectionsAfter)) << R.Names;
  }
}

// Each receiver of a request: what it is handed and what the grid stores.
TEST_F(GridTest, SortRequestsGoToTheSorterOrTheApplication) {
  Open();
  auto* Sorter = new TRecordingSorter(Form);
  TSortFieldNames ExNames;
  TSortDirections ExDirections;
  int SortCalls = 0, ExCalls = 0;
  bool Accept = true, Raise = false;
  // The plain event gets the request text exactly as passed, space included; when it raises, A is
  // left unset.
  auto OnSort = [&](TObject*, TDataSet* DS, const String& Name, bool, bool& A) {
    ++SortCalls;
    EXPECT_EQ(DS, Q);
    EXPECT_EQ(Name, QStringLiteral("Name, Amount"));
    if (Raise) throw Exception(QStringLiteral("no"));
    A = Accept;
  };
  auto OnSortEx = [&](TObject*, TDataSet*, const TSortFieldNames& N, const TSortDirections& D, bool& A) {
    ++ExCalls;
    ExNames = N;
    ExDirections = D;
    if (Raise) throw Exception(QStringLiteral("no"));
    A = Accept;
  };
  enum Receiver { None, BySorter, BySort, BySortEx };
  struct Case {
    const char* Name;
    Receiver R;
    bool Accept, Raise, Result;
  };
  // With no receiver ChangeSort fails. Each receiver fails when it refuses or throws, and the
  // exception does not escape ChangeSort.
  const Case Cases[] = {
      {"none", None, true, false, false},         {"sorter", BySorter, true, false, true},
      {"sorter refuses", BySorter, false, false, false}, {"sorter raises", BySorter, true, true, false},
      {"OnChangeSort", BySort, true, false, true},  {"OnChangeSort refuses", BySort, false, false, false},
      {"OnChangeSort raises", BySort, true, true, false}, {"OnChangeSortEx", BySortEx, true, false, true},
      {"OnChangeSortEx refuses", BySortEx, false, false, false}, {"OnChangeSortEx raises", BySortEx, true, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Exactly one receiver is set in each case and the other two are cleared, so the result
    // belongs to that receiver alone.
    Grid->SetSorter(C.R == BySorter ? Sorter : nullptr);
    Grid->OnChangeSort = C.R == BySort ? TChangeSortEvent(OnSort) : nullptr;
    Grid->OnChangeSortEx = C.R == BySortEx ? TChangeSortEventEx(OnSortEx) : nullptr;
    // Accept and Raise are read by both lambdas, and Answer and Raise by the sorter, so each case
    // sets both pairs.
    Sorter->Answer = Accept = C.Accept;
    Sorter->Raise = Raise = C.Raise;
    // A known starting state lets the checks below tell a stored request from one left unstored.
    Grid->SetSortFieldName(QStringLiteral("TextID"));
    Grid->SetSortDirections(QStringLiteral("A"));
    Grid->SetSortDesc(false);
    // ChangeSort hands its direction to every field it names.
    EXPECT_EQ(Grid->ChangeSort(QStringLiteral("Name, Amount"), true), C.Result);
    if (C.R == BySorter) {
      EXPECT_EQ(Sorter->GotNames, (TSortFieldNames{"Name", "Amount"}));
      EXPECT_EQ(Sorter->GotDirections, (TSortDirections{true, true}));
    }
    if (C.R == BySortEx) {
      EXPECT_EQ(ExNames, (TSortFieldNames{"Name", "Amount"}));
      EXPECT_EQ(ExDirections, (TSortDirections{true, true}));
    }
    // On success the names are stored normalised, and the single direction is repeated for both;
    // on failure "TextID" and "A" remain.
    EXPECT_EQ(Grid->SortFieldName(), C.Result ? QStringLiteral("Name,Amount") : QStringLiteral("TextID"));
    EXPECT_EQ(Grid->SortDirections(), C.Result ? QStringLiteral("D,D") : QStringLiteral("A"));
    EXPECT_EQ(Grid->GetSortDirection(QStringLiteral("Amount")), C.Result);

    // ChangeSortEx stores the directions as the receiver got them, one per name.
    const bool ExHandled = C.R == BySorter || C.R == BySortEx;
    // Worked: "Form Name,, ID" with "d,, D" loses its empty entries in step, leaving "Form
    // Name,ID" and "D,D".
    EXPECT_EQ(Grid->ChangeSortEx(QStringLiteral("Form Name,, ID"), QStringLiteral("d,, D")), ExHandled && C.Result);
    if (ExHandled && C.Result) {
      EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("Form Name,ID"));
      EXPECT_EQ(Grid->SortDirections(), QStringLiteral("D,D"));
      // ReSort sends the stored names and directions again, and it succeeds here because the same
      // receiver still accepts.
      EXPECT_TRUE(Grid->ReSort());
    }
  }
  // The counters show both lambdas were reached across the cases.
  EXPECT_GT(SortCalls, 0);
  EXPECT_GT(ExCalls, 0);
}

// The application's handler sorts its query on the client, keeping the record;
// a requery keeps both the record and the sorting.
TEST_F(GridTest, TheApplicationSortsItsQueryKeepingRecordAndSortOverARequery) {
  // Accepts the request only when SortADODataSetEx reports that it sorted the dataset.
  Grid->OnChangeSortEx = [](TObject*, TDataSet* DS, const TSortFieldNames& N, const TSortDirections& D, bool& Accept) {
    bool OK = false;
    SortADODataSetEx(DS, N, D, OK);
    Accept = OK;
  };
  Open();
  // Record 2 is current before the sort and stays current after it, now third in descending name
  // order.
  Q->SetRecNo(2);
  ASSERT_TRUE(Grid->ChangeSort(QStringLiteral("Name"), true));
  EXPECT_EQ(Ids(Q), (QList<int>{4, 3, 2, 1}));
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_EQ(Grid->SortDirections(), QStringLiteral("D"));
  // An unknown field leaves OK false, so the request is refused and the stored sort keeps "Name".
  EXPECT_FALSE(Grid->ChangeSort(QStringLiteral("Nothing"), false)) << "an unknown field";
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("Name"));

  // The table changes outside Q, adding a fifth text and removing text 3, so only a requery shows
  // the changes.
  ExecElsewhere(QStringLiteral("INSERT INTO Texts(Name) VALUES ('delta')"));
  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 3"));
  // The requery keeps both the current record and the descending name order: 5 appears between 4
  // and 2, and 3 is gone.
  EXPECT_TRUE(RequeryGridDataSet(Grid, false));
  EXPECT_EQ(Ids(Q), (QList<int>{4, 5, 2, 1}));
  EXPECT_EQ(CurrentId(Q), 2);
  // This variant moves to the first record, which is 4 in the kept order.
  EXPECT_TRUE(RequeryGridDataSetFirst(Grid));
  EXPECT_EQ(CurrentId(Q), 4);
}

// Field names that the sort text could read as two names or a direction.
TEST_F(GridTest, SortNamesAreBracketedWhenTheyHoldMoreThanWordCharacters) {
  // Each column name holds a space, a closing bracket, a comma or a trailing DESC, any of which
  // plain sort text would misread.
  Con->Execute(QStringLiteral("CREATE TABLE S(ID INTEGER PRIMARY KEY, \"Form Name\" TEXT, \"a]b\" INTEGER, "
                              "\"x,y\" INTEGER, \"Name DESC\" INTEGER)"));
  Con->Execute(QStringLiteral("INSERT INTO S VALUES (1, 'c', 2, 3, 3), (2, 'a', 3, 1, 2), (3, 'b', 1, 2, 1)"));
  TQueryUDB* S = NewQuery("qS", {"SELECT * FROM S"});
  S->Open();
  // Walks from the first record to the end, leaving the cursor at Eof.
  auto IdsOf = [&] {
    QList<int> R;
    for (S->First(); !S->Eof(); S->Next()) R << S->FieldByName(QStringLiteral("ID"))->AsInteger();
    return R;
  };
  struct Case {
    const char* Name;
    bool Desc;
    QList<int> Order;
    const char* SortText;
  };
  // Names holding more than word characters are bracketed, with an inner "]" doubled and DESC
  // added after the bracket; plain ID is not bracketed. Worked: "x,y" holds 3, 1, 2 for IDs 1 to
  // 3, so descending gives 1, 3, 2.
  const Case Cases[] = {{"Form Name", false, {2, 3, 1}, "[Form Name]"},
                        {"a]b", false, {3, 1, 2}, "[a]]b]"},
                        {"x,y", true, {1, 3, 2}, "[x,y] DESC"},
                        {"Name DESC", false, {3, 2, 1}, "[Name DESC]"},
                        {"ID", true, {3, 2, 1}, "ID DESC"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    bool OK = false;
    SortADODataSetEx(S, {QString::fromLatin1(C.Name)}, {C.Desc}, OK);
    ASSERT_TRUE(OK);
    EXPECT_EQ(S->Sort(), QString::fromLatin1(C.SortText));
    EXPECT_EQ(IdsOf(), C.Order);
  }
}
