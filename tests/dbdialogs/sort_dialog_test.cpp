// The sort dialog: the grid's sorting shown and sent back, a refused sorting,
// editing the criteria (up, down, delete, new rows), the pick list order, and
// the saved sortings: per-grid slots, the lowest free slot, replacing by name,
// the twenty-slot limit, odd names through a store saved to disk, applying a
// saved sorting silently (a gone caption skipped).
#include "DBDlgFixture.h"

#include "vDBSort2.h"

#include <QStringList>

class SortDialogTest : public DBDlgTest {
protected:
  void SetUp() override {
    DBDlgTest::SetUp();
    Grid->OnChangeSortEx = [this](TObject*, TDataSet*, const TSortFieldNames& N, const TSortDirections& D,
                                  bool& Accept) {
      SentNames = N;
      SentDirs = D;
      ++Sorts;
      Accept = AcceptSort;
    };
  }
  // Shows the dialog; Script acts on it, then Ok (Press true) or Cancel is pressed.
  bool Show(std::function<void(TvDBSortForm2*)> Script, bool Press = true) {
    OnDialog<TvDBSortForm2>([Script, Press](TvDBSortForm2* F) {
      if (Script) Script(F);
      if (Press) F->btOk->Click();
    });
    return ShowSortDialog(Grid);
  }
  static QStringList Column(TvDBSortForm2* F, int Col) {
    QStringList R;
    for (int Row = 1; Row < F->grSort->RowCount(); ++Row) R << F->grSort->Cells(Col, Row);
    return R;
  }
  static QStringList Names(const TSortFieldNames& N) { return QStringList(N.begin(), N.end()); }
  static QStringList Items(TStrings* L) {
    QStringList R;
    for (int I = 0; I < L->Count(); ++I) R << L->Strings(I);
    return R;
  }
  QStringList Saved(TvDBGrid* G) {
    TStringList L;
    EXPECT_TRUE(GetSavedSortings(G, &L));
    return Items(&L);
  }
  // Sets criteria rows (caption, descending) on an open dialog.
  static void SetCriteria(TvDBSortForm2* F, const std::vector<std::pair<QString, bool>>& Rows) {
    F->btDelAllClick(nullptr);
    for (const auto& [Caption, Desc] : Rows) {
      const int R = F->grSort->RowCount() - 1;
      F->grSort->SetCells(1, R, Caption);
      F->grSort->SetCells(2, R, Desc ? QStringLiteral("1") : QString());
      F->CriterionEdited(R);
    }
  }
  TSortFieldNames SentNames;
  TSortDirections SentDirs;
  int Sorts = 0;
  bool AcceptSort = true;
};

TEST_F(SortDialogTest, OpensWithTheGridsSortingAndSendsItBack) {
  ASSERT_TRUE(Grid->ChangeSortEx(QStringLiteral("Name,City"), QStringLiteral("D,A")));
  QStringList Fields, Desc, Nums;
  EXPECT_TRUE(Show([&](TvDBSortForm2* F) {
    Nums = Column(F, 0);
    Fields = Column(F, 1);
    Desc = Column(F, 2);
  }));
  EXPECT_EQ(Nums, QStringList({"1", "2", "*"}));
  EXPECT_EQ(Fields, QStringList({"Name", "City", ""}));
  EXPECT_EQ(Desc, QStringList({"1", "", ""}));
  EXPECT_EQ(Names(SentNames), QStringList({"Name", "City"}));
  EXPECT_EQ(SentDirs, TSortDirections({true, false}));
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("Name,City"));
}

TEST_F(SortDialogTest, RefusedSortingWarnsAndKeepsTheDialog) {
  AcceptSort = false;
  bool StillOpen = false, Warned = false;
  OnDialog<TvDBSortForm2>([&](TvDBSortForm2* F) {
    SetCriteria(F, {{QStringLiteral("City"), true}});
    DialogRunner().Answer([&](TComponent* D) {
      if (auto* W = dynamic_cast<TvDlgForm*>(D))
        for (TvHTMLLabel* L : W->DlgLabels) Warned |= L->Caption().contains(QStringLiteral("Error: Sorting of data."));
      return int(mrOk);
    });
    F->btOk->Click();
    StillOpen = F->ModalResult() == mrNone;
  });
  EXPECT_FALSE(ShowSortDialog(Grid));
  EXPECT_TRUE(StillOpen);
  EXPECT_EQ(Sorts, 1);
  EXPECT_TRUE(Warned);
}

TEST_F(SortDialogTest, EditingTheCriteria) {
  struct TCase {
    const char* Name;
    int Row;
    void (TvDBSortForm2::*Action)(TObject*);
    QStringList Fields, Desc;
    int RowAfter;
  };
  // Start: Name (desc), City, Unit_Price, and the new row.
  const TCase Cases[] = {
      {"up", 2, &TvDBSortForm2::btUpClick, {"City", "Name", "Unit_Price", ""}, {"", "1", "", ""}, 1},
      {"up from the first", 1, &TvDBSortForm2::btUpClick, {"Name", "City", "Unit_Price", ""}, {"1", "", "", ""}, 1},
      {"up from the new row", 4, &TvDBSortForm2::btUpClick, {"Name", "City", "Unit_Price", ""}, {"1", "", "", ""}, 3},
      {"down", 1, &TvDBSortForm2::btDownClick, {"City", "Name", "Unit_Price", ""}, {"", "1", "", ""}, 2},
      {"down from the last criterion", 3, &TvDBSortForm2::btDownClick, {"Name", "City", "Unit_Price", ""},
       {"1", "", "", ""}, 3},
      {"delete", 1, &TvDBSortForm2::btDelClick, {"City", "Unit_Price", ""}, {"", "", ""}, 1},
      {"delete the new row", 4, &TvDBSortForm2::btDelClick, {"Name", "City", "Unit_Price", ""}, {"1", "", "", ""}, 4},
      {"delete all", 2, &TvDBSortForm2::btDelAllClick, {""}, {""}, 1},
  };
  for (const TCase& C : Cases) {
    Show(
        [&](TvDBSortForm2* F) {
          SetCriteria(F, {{QStringLiteral("Name"), true}, {QStringLiteral("City"), false},
                          {QStringLiteral("Unit_Price"), false}});
          F->grSort->SetRow(C.Row);
          (F->*C.Action)(nullptr);
          EXPECT_EQ(Column(F, 1), C.Fields) << C.Name;
          EXPECT_EQ(Column(F, 2), C.Desc) << C.Name;
          QStringList Nums;
          for (int I = 1; I < int(C.Fields.size()); ++I) Nums << QString::number(I);
          Nums << QStringLiteral("*");
          EXPECT_EQ(Column(F, 0), Nums) << C.Name;
          EXPECT_EQ(F->grSort->Row(), std::min(C.RowAfter, F->grSort->RowCount() - 1)) << C.Name;
        },
        false);
  }
}

TEST_F(SortDialogTest, UnknownCaptionsAreSkippedAndThePickListOrderFollowsTheConfiguration) {
  Q->FieldByName(QStringLiteral("City"))->SetDisplayLabel(QStringLiteral("a town"));
  QStringList Sorted, Plain;
  VelmCompConfig().vDBSortCfg.SortFieldList = true;
  EXPECT_TRUE(Show([&](TvDBSortForm2* F) {
    Sorted = Items(F->grSort->Columns()->GetColumn(1)->PickList());
    SetCriteria(F, {{QStringLiteral("nope"), false}, {QStringLiteral("a town"), true}, {QStringLiteral("ID"), false}});
  }));
  EXPECT_EQ(Names(SentNames), QStringList({"City", "ID"}));
  EXPECT_EQ(SentDirs, TSortDirections({true, false}));
  VelmCompConfig().vDBSortCfg.SortFieldList = false;
  EXPECT_TRUE(Show([&](TvDBSortForm2* F) { Plain = Items(F->grSort->Columns()->GetColumn(1)->PickList()); }));
  VelmCompConfig().vDBSortCfg.SortFieldList = true;
  // Memo columns are offered; the yes/no column too (a simple type).
  EXPECT_EQ(Plain, QStringList({"ID", "Name", "a town", "Unit_Price", "Ship Date", "Code]x", "Unit-Price", "Active", "Note"}));
  // By caption, ignoring letter case, in the same order in every user's locale.
  EXPECT_EQ(Sorted, QStringList({"a town", "Active", "Code]x", "ID", "Name", "Note", "Ship Date", "Unit-Price",
                                 "Unit_Price"}));
}

TEST_F(SortDialogTest, SavedSortingsKeepTheirSlotsPerGrid) {
  auto* Grid2 = new TvDBGrid(Form);
  Grid2->SetName(QStringLiteral("gGoods2"));
  Grid2->SetParent(Form);
  Grid2->SetDataSource(Src);
  const QStringList Odd = {QStringLiteral("a, b = c; \"d\" 'e' & f"), QStringLiteral("x"), QStringLiteral("Ärger"),
                           QStringLiteral("b"), QStringLiteral("c")};
  Show(
      [&](TvDBSortForm2* F) {
        SetCriteria(F, {{QStringLiteral("City"), true}, {QStringLiteral("Name"), false}});
        // The name offered: the criteria joined by ", ".
        DialogRunner().Answer([](TComponent* D) {
          auto* Q = dynamic_cast<TvDlgForm*>(D);
          EXPECT_EQ(Q && Q->InputEdit ? Q->InputEdit->Text() : QString(), QStringLiteral("City, Name"));
          return int(mrOk);
        });
        F->btSaveClick(nullptr);
        EXPECT_EQ(Items(F->lbSavedSort->Items()), QStringList({"City, Name"}));
        EXPECT_TRUE(F->btDelSort->Enabled());
        for (const QString& N : Odd) ASSERT_TRUE(F->SaveSortingAs(N));
      },
      false);
  // Slot 0 holds "City, Name", then 1..5; delete slot 3 ("Ärger") and save anew.
  EXPECT_EQ(PS->ReadString(SavedSortingKey(Grid, 3), QStringLiteral("SortName"), QString()), QStringLiteral("Ärger"));
  Show(
      [&](TvDBSortForm2* F) {
        for (int I = 0; I < F->lbSavedSort->Items()->Count(); ++I)
          if (F->lbSavedSort->Items()->Strings(I) == QStringLiteral("Ärger")) F->lbSavedSort->SetItemIndex(I);
        F->btDelSortClick(nullptr);
        SetCriteria(F, {{QStringLiteral("ID"), true}});
        ASSERT_TRUE(F->SaveSortingAs(QStringLiteral("new")));
        // An existing name in another letter case replaces its slot.
        SetCriteria(F, {{QStringLiteral("Unit_Price"), false}});
        ASSERT_TRUE(F->SaveSortingAs(QStringLiteral("X")));
      },
      false);
  EXPECT_EQ(PS->ReadString(SavedSortingKey(Grid, 3), QStringLiteral("SortName"), QString()), QStringLiteral("new"));
  EXPECT_EQ(PS->ReadString(SavedSortingKey(Grid, 2), QStringLiteral("SortName"), QString()), QStringLiteral("X"));
  // The other grid has its own (empty) slots.
  EXPECT_TRUE(Saved(Grid2).isEmpty());

  // Saved to disk and read by a fresh store: listed by name, applied silently.
  ASSERT_TRUE(ReloadStore());
  TStringList L;
  ASSERT_TRUE(GetSavedSortings(Grid, &L));
  EXPECT_EQ(Items(&L), QStringList({"a, b = c; \"d\" 'e' & f", "b", "c", "City, Name", "new", "X"}));
  for (int I = 0; I < L.Count(); ++I) {
    const int Slot = int(reinterpret_cast<NativeInt>(L.Objects(I)));
    ASSERT_TRUE(ApplySavedSorting(Grid, Slot)) << I;
    if (L.Strings(I) == QStringLiteral("City, Name")) {
      EXPECT_EQ(Names(SentNames), QStringList({"City", "Name"}));
      EXPECT_EQ(SentDirs, TSortDirections({true, false}));
    }
    if (L.Strings(I) == QStringLiteral("X")) {
      EXPECT_EQ(Names(SentNames), QStringList({"Unit_Price"}));
    }
    if (L.Strings(I) == QStringLiteral("new")) {
      EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("ID"));
    }
  }
  // A criterion whose column is gone is skipped.
  Grid->Columns()->Items(2)->SetVisible(false);  // City
  ASSERT_TRUE(ApplySavedSorting(Grid, 0));
  EXPECT_EQ(Names(SentNames), QStringList({"Name"}));
  // The grid refusing: false.
  AcceptSort = false;
  EXPECT_FALSE(ApplySavedSorting(Grid, 0));
  EXPECT_EQ(vDBSortForm2, nullptr);
}

TEST_F(SortDialogTest, TwentySlotsAtMost) {
  Show(
      [&](TvDBSortForm2* F) {
        SetCriteria(F, {{QStringLiteral("City"), true}});
        for (int N = 0; N < 20; ++N) ASSERT_TRUE(F->SaveSortingAs(QStringLiteral("s%1").arg(N)));
        DialogRunner().Answer(int(mrOk));  // the message refusing the new name
        EXPECT_FALSE(F->SaveSortingAs(QStringLiteral("one more")));
        EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
        // Saving under an existing name still works.
        SetCriteria(F, {{QStringLiteral("Name"), false}});
        EXPECT_TRUE(F->SaveSortingAs(QStringLiteral("S7")));
        EXPECT_EQ(F->lbSavedSort->Items()->Count(), 20);
      },
      false);
  EXPECT_FALSE(PS->SectionExists(SavedSortingKey(Grid, 20)));
  EXPECT_EQ(PS->ReadString(SavedSortingKey(Grid, 7), QStringLiteral("SortName"), QString()), QStringLiteral("S7"));
  ASSERT_TRUE(ApplySavedSorting(Grid, 7));
  EXPECT_EQ(Names(SentNames), QStringList({"Name"}));
}

TEST_F(SortDialogTest, WithoutStoreOrOpenDataset) {
  VelmCompConfig().Global_PropSaveFile = nullptr;
  TStringList L;
  L.Add(QStringLiteral("stale"));
  EXPECT_FALSE(GetSavedSortings(Grid, &L));
  EXPECT_EQ(L.Count(), 0);
  EXPECT_FALSE(ApplySavedSorting(Grid, 0));
  bool SaveEnabled = true, ListEnabled = true;
  Show([&](TvDBSortForm2* F) {
    SaveEnabled = F->btSave->Enabled();
    ListEnabled = F->lbSavedSort->Enabled();
  }, false);
  EXPECT_FALSE(SaveEnabled);
  EXPECT_FALSE(ListEnabled);
  Q->Close();
  EXPECT_FALSE(ShowSortDialog(Grid));
}
