// Stored filters: default names, storing into the empty first row, names and
// conditions with the ini store's special characters saved to disk and read
// back, listing and applying (trimmed names, duplicates, a gone field), the
// dialog's use, delete and marks, the silent use while a dialog is open.
#include "DBDlgFixture.h"

#include "vDBFilterSaver.h"

// Store and List wrap the saver's entry points on the fixture's grid, so the tests below only name
// filters and compare lists.
class FilterSaverTest : public DBDlgTest {
protected:
  // Stores the dataset's current filter under Name (typed into the name query).
  bool Store(const String& Name) {
    // The answer is queued before the call because the name query opens inside SaveCurrentFilter;
    // it types Name into the query's edit and returns mrOk, and a dialog of any other type fails
    // the test instead of being filled.
    DialogRunner().Answer([Name](TComponent* D) {
      auto* F = dynamic_cast<TvDlgForm*>(D);
      EXPECT_NE(F, nullptr);
      if (F && F->InputEdit) F->InputEdit->SetText(Name);
      return int(mrOk);
    });
    return SaveCurrentFilter(Grid);
  }
  // Copies the stored names, in their listed order, into a QStringList so a whole list compares in
  // one expectation; a failed listing fails the test and returns whatever L holds.
  QStringList List() {
    TStringList L;
    EXPECT_TRUE(ListStoredFilters(Grid, &L));
    QStringList R;
    for (int I = 0; I < L.Count(); ++I) R << L.Strings(I);
    return R;
  }
};

TEST_F(FilterSaverTest, DefaultNames) {
  Q->FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Title"));
  Q->FieldByName(QStringLiteral("City"))->SetDisplayLabel(QStringLiteral("My City"));
  Q->FieldByName(QStringLiteral("Unit_Price"))->SetDisplayLabel(QStringLiteral("Price"));
  // Each pair is a filter and the name proposed for it: outer parentheses go, each whole field
  // name in any letter case becomes its display label, and quoted text stays, so (name='O''Brien')
  // gives Title='O''Brien' while CityX = 1 keeps CityX.
  const std::pair<const char*, const char*> Cases[] = {
      {"(Name LIKE 'Name*')", "Title LIKE 'Name*'"},
      {"(Unit_Price = 5) AND (Name LIKE 'N*')", "Price = 5 AND Title LIKE 'N*'"},
      // A label holding a field name is not expanded again.
      {"City = 'x' OR City <> 'City'", "My City = 'x' OR My City <> 'City'"},
      {"CityX = 1", "CityX = 1"},
      {"(name='O''Brien')", "Title='O''Brien'"},
  };
  for (const auto& [Filter, Name] : Cases) {
    Q->SetFilter(QString::fromUtf8(Filter));
    EXPECT_EQ(DefaultFilterName(Q), QString::fromUtf8(Name)) << Filter;
  }
  Q->SetFilter(String());
}

TEST_F(FilterSaverTest, FirstStoreFillsTheEmptyRowAndOddTextsSurviveTheDisk) {
  const QStringList Names = {QStringLiteral("a=b;c"), QStringLiteral("[x] \"q\" 'r' & s"),
                             QStringLiteral("tab\there"), QStringLiteral("two\nlines"),
                             QStringLiteral("  padded  ")};
  const QStringList Conds = {QStringLiteral("City = 'a=b;c'"), QStringLiteral("[Code]]x] = 'a]b'"),
                             QStringLiteral("Name = 'tab\there'"), QStringLiteral("Name = 'x'\nOR City = 'Oslo'"),
                             QStringLiteral("  City = 'Brno'  ")};
  // The five conditions hold separators, brackets, quotes, a tab, a line break and outer blanks;
  // each becomes the dataset's filter and is then stored under the matching name.
  for (int I = 0; I < Names.size(); ++I) {
    Q->SetFilter(Conds[I]);
    ASSERT_TRUE(Store(Names[I]));
  }
  Q->SetFilter(String());
  // A fresh store read from the file.
  ASSERT_TRUE(ReloadStore());
  // Only the last name changes on the way back: its outer blanks are trimmed, so the list holds
  // padded.
  QStringList Expected = Names;
  Expected.last() = QStringLiteral("padded");
  EXPECT_EQ(List(), Expected);
  // The count is one more than the filters stored, six here, because the empty first row is
  // counted too.
  EXPECT_EQ(PS->ReadInteger(QStringLiteral("vDBFilterSaverForm.GoodsForm.gGoods.Column1"), QStringLiteral("ItemsCount"), 0),
            Names.size() + 1);
  ASSERT_TRUE(ApplyStoredFilter(Grid, QStringLiteral("[x] \"q\" 'r' & s")));
  EXPECT_EQ(Ids(Q), std::set<int>({1}));
  // The name is matched after trimming and ignoring letter case, and the condition comes back
  // trimmed as well, giving City = 'Brno' and record 4.
  ASSERT_TRUE(ApplyStoredFilter(Grid, QStringLiteral(" PADDED")));
  EXPECT_EQ(Q->Filter(), QStringLiteral("City = 'Brno'"));
  EXPECT_EQ(Ids(Q), std::set<int>({4}));
  ASSERT_TRUE(ApplyStoredFilter(Grid, QStringLiteral("two\nlines")));
  EXPECT_EQ(Ids(Q), std::set<int>({1, 3}));
  EXPECT_FALSE(ApplyStoredFilter(Grid, QStringLiteral("nothing")));
}

TEST_F(FilterSaverTest, SameNameTwiceAndAGoneField) {
  Q->SetFilter(QStringLiteral("City = 'Oslo'"));
  // Two stores under one name keep both entries, and applying that name below takes the later
  // condition, Brno.
  Store(QStringLiteral("twice"));
  Q->SetFilter(QStringLiteral("City = 'Brno'"));
  Store(QStringLiteral("twice"));
  Q->SetFilter(QStringLiteral("Gone = 1"));
  Store(QStringLiteral("gone"));
  Q->SetFilter(String());
  EXPECT_EQ(List(), QStringList({QStringLiteral("twice"), QStringLiteral("twice"), QStringLiteral("gone")}));
  ASSERT_TRUE(ApplyStoredFilter(Grid, QStringLiteral("twice")));
  EXPECT_EQ(Q->Filter(), QStringLiteral("City = 'Brno'"));
  // The stored condition names a field that is gone: one error, the filter stays.
  DialogRunner().Answer(int(mrOk));
  EXPECT_FALSE(ApplyStoredFilter(Grid, QStringLiteral("gone")));
  EXPECT_EQ(Q->Filter(), QStringLiteral("City = 'Brno'"));
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

// Without a property store file, listing returns false and empties the list it was given;
// applying, and listing for a null grid, fail as well.
TEST_F(FilterSaverTest, CancelledNameStoresNothingAndNoStoreListsNothing) {
  DialogRunner().Answer(int(mrCancel));
  EXPECT_FALSE(SaveCurrentFilter(Grid));
  EXPECT_EQ(List(), QStringList());
  VelmCompConfig().Global_PropSaveFile = nullptr;
  TStringList L;
  L.Add(QStringLiteral("old"));
  EXPECT_FALSE(ListStoredFilters(Grid, &L));
  EXPECT_EQ(L.Count(), 0);
  EXPECT_FALSE(ApplyStoredFilter(Grid, QStringLiteral("old")));
  EXPECT_FALSE(ListStoredFilters(nullptr, &L));
}

TEST_F(FilterSaverTest, DialogUseDeleteAndMarks) {
  Q->SetFilter(QStringLiteral("City = 'Oslo'"));
  Store(QStringLiteral("oslo"));
  Q->SetFilter(QStringLiteral("City = 'Brno'"));
  Store(QStringLiteral("brno"));
  Q->SetFilter(String());
  // Three rows show two stored filters, with column 0 of row 1 blank; using row 2 applies record
  // 4, so row 2 holds brno.
  OnDialog<TvDBFilterSaverForm>([](TvDBFilterSaverForm* F) {
    F->FormActivate(F);
    EXPECT_EQ(F->sgFilter->RowCount(), 3);
    EXPECT_EQ(F->sgFilter->Cells(0, 1), String());
    F->sgFilter->SetRow(2);
    F->btUseClick(F->btUse);
  });
  EXPECT_TRUE(ShowStoredFilters(Grid));
  EXPECT_EQ(Ids(Q), std::set<int>({4}));
  // The + in column 0 marks the row in use. Deleting row 1 after a Yes moves brno up with its
  // mark, and deleting the last filter keeps two rows and only empties the cells.
  OnDialog<TvDBFilterSaverForm>([this](TvDBFilterSaverForm* F) {
    F->FormActivate(F);
    EXPECT_EQ(F->sgFilter->Cells(0, 2), QStringLiteral("+"));
    EXPECT_EQ(F->sgFilter->Cells(0, 1), String());
    // A silent call while the dialog is open reuses it and leaves it open.
    TStringList L;
    EXPECT_TRUE(ListStoredFilters(Grid, &L));
    EXPECT_EQ(vDBFilterSaverForm, F);
    F->sgFilter->SetRow(1);
    DialogRunner().Answer(int(mrYes));
    F->btDelClick(F->btDel);
    EXPECT_EQ(F->sgFilter->RowCount(), 2);
    EXPECT_EQ(F->sgFilter->Cells(1, 1), QStringLiteral("brno"));
    EXPECT_EQ(F->sgFilter->Cells(0, 1), QStringLiteral("+"));
    DialogRunner().Answer(int(mrYes));
    F->btDelClick(F->btDel);
    EXPECT_EQ(F->sgFilter->RowCount(), 2);
    EXPECT_EQ(F->sgFilter->Cells(1, 1), String());
  });
  // Closed without using a filter, the dialog returns false, and nothing is left to list.
  EXPECT_FALSE(ShowStoredFilters(Grid));
  EXPECT_EQ(List(), QStringList());
  // Storing again fills the emptied row.
  Q->SetFilter(QStringLiteral("City = 'Praha'"));
  Store(QStringLiteral("praha"));
  EXPECT_EQ(List(), QStringList({QStringLiteral("praha")}));
}
