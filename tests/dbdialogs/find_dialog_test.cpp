// The find dialog: compare modes, case and diacritics, texts holding filter
// and pattern characters found literally, the button states after each
// search, detail and lookup searches keeping each detail's own filter, a
// missing key field, the saved field order.
#include "DBDlgFixture.h"

#include "MemDataSet.h"
#include "vDBFind.h"
#include "../DateTimeSamples.h"
#include "../UserLocale.h"

// SetUp starts each test from a fresh find configuration with option index 2 remembered and the
// diacritics check box shown; Run queues Script and then opens the dialog on the fixture's grid
// with no master or link, so the script runs while the dialog is open.
class FindDialogTest : public DBDlgTest {
protected:
  void SetUp() override {
    DBDlgTest::SetUp();
    VelmCompConfig().vDBFindCfg = TvDBFindCfg();
    VelmCompConfig().vDBFindCfg.LastOptIndex = 2;
    VelmCompConfig().vDBFindCfg.ShowIgnoreDiacritics = true;
  }
  bool Run(const std::function<void(TvDBFindForm*)>& Script, const TFindDefDetailArr& Details = {}) {
    OnDialog<TvDBFindForm>(Script);
    return ShowFindDialogEx(Grid, nullptr, String(), String(), nullptr, Details, false);
  }
  // Only the named fields selected.
  static void SelectOnly(TvDBFindForm* F, const QStringList& Names) {
    for (int I = 0; I < F->FN->Count(); ++I) F->lbLabels->SetSelected(I, Names.contains(F->FN->Strings(I)));
  }
};

// Each row sets text, mode, case and diacritics for one field and expects the first record found.
// Quotes, *, %, ] and '1'='1 are searched as text: 50* in mode 0 finds record 3, and an empty text
// in mode 0 finds the empty note of record 3 while mode 2 finds nothing.
TEST_F(FindDialogTest, ModesCaseDiacriticsAndLiteralTexts) {
  struct TCase {
    const char* Text;
    int Mode;
    bool Case, Plain;
    const char* Field;
    int Found;  // ID of the first record found, 0 for none
  } Cases[] = {
      {"o'b", 1, false, false, "Name", 1},      {"o'b", 1, true, false, "Name", 0},
      {"O'B", 1, true, false, "Name", 1},       {"50*", 0, false, false, "Name", 3},
      {"50%", 2, false, false, "Name", 5},      {"]", 2, false, false, "Code]x", 1},
      {"'1'='1", 2, false, false, "Code]x", 4}, {"*", 2, false, false, "Name", 3},
      {"%", 0, false, false, "Code]x", 3},      {"aero", 2, false, true, "Name", 0},
      {"arø", 2, false, false, "Name", 0},      {"Čech", 2, false, false, "Name", 2},
      {"cech", 2, false, true, "Name", 2},      {"", 0, false, false, "Note", 3},
      {"", 2, false, false, "Note", 0},         {"abc", 1, false, false, "Note", 5},
      {"poznámka", 0, false, false, "Note", 0}, {"DRUHÁ", 1, false, false, "Note", 2},
  };
  Run([&](TvDBFindForm* F) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(C.Text);
      F->eText->SetText(QString::fromUtf8(C.Text));
      F->rgOpt->SetItemIndex(C.Mode);
      F->cbCase->SetChecked(C.Case);
      F->chIgnoreDiacritics->SetChecked(C.Plain);
      SelectOnly(F, {QString::fromUtf8(C.Field)});
      F->btFind->Click();
      // A miss leaves the dataset at Eof and the label says Not found; a hit names the field it
      // matched in.
      if (C.Found) {
        EXPECT_EQ(Id(Q), C.Found);
        EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Found. %1:").arg(QString::fromUtf8(C.Field)));
      } else {
        EXPECT_TRUE(Q->Eof());
        EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Not found"));
      }
    }
  });
}

// Find goes back to record 1 each time. Next past the last match misses and disables only Next,
// Prev before the first misses and disables only Prev, and Find stays enabled throughout.
TEST_F(FindDialogTest, ButtonStatesAfterEachSearch) {
  // Oslo is in rows 1 and 3.
  struct TStep {
    const char* Button;
    int Id;  // 0: not found
    bool Next, Prev;
  } Steps[] = {
      {"Find", 1, true, true},  {"Next", 3, true, true},  {"Next", 0, false, true},
      {"Prev", 3, true, true},  {"Prev", 1, true, true},  {"Prev", 0, true, false},
      {"Prev", 0, true, false}, {"Find", 1, true, true},
  };
  VelmCompConfig().vDBFindCfg.LastFindStr = QStringLiteral("Oslo");
  Run([&](TvDBFindForm* F) {
    // A text remembered from an earlier search enables Next at once, while Prev stays off until a
    // search has run.
    EXPECT_TRUE(F->btFindNext->Enabled());  // a remembered text
    EXPECT_FALSE(F->btFindPrev->Enabled());
    F->rgOpt->SetItemIndex(0);
    SelectOnly(F, {QStringLiteral("City")});
    int N = 0;
    for (const TStep& S : Steps) {
      SCOPED_TRACE(++N);
      TvButton* B = QLatin1String(S.Button) == QLatin1String("Find")   ? F->btFind
                    : QLatin1String(S.Button) == QLatin1String("Next") ? F->btFindNext
                                                                       : F->btFindPrev;
      B->Click();
      if (S.Id) {
        EXPECT_EQ(Id(Q), S.Id);
      }
      EXPECT_EQ(F->btFindNext->Enabled(), S.Next);
      EXPECT_EQ(F->btFindPrev->Enabled(), S.Prev);
      EXPECT_TRUE(F->btFind->Enabled());
    }
    // With no field selected nothing matches; the dataset ends at its end.
    SelectOnly(F, {});
    F->btFind->Click();
    EXPECT_TRUE(Q->Eof());
    // The searched text ends up first in the edit's history list.
    EXPECT_EQ(F->eText->Items()->IndexOf(QStringLiteral("Oslo")), 0);
  });
}

// Opened on a matching record, Next skips the current record and moves to record 3; the remembered
// text is still there after the dialog closes.
TEST_F(FindDialogTest, NextRightAfterOpeningSearchesFromTheNextRecord) {
  VelmCompConfig().vDBFindCfg.LastFindStr = QStringLiteral("Oslo");
  Q->First();  // on row 1, which matches
  Run([&](TvDBFindForm* F) {
    SelectOnly(F, {QStringLiteral("City")});
    F->btFindNext->Click();
    EXPECT_EQ(Id(Q), 3);
  });
  EXPECT_EQ(VelmCompConfig().vDBFindCfg.LastFindStr, QStringLiteral("Oslo"));
}

// Adds Orders, linked to goods by GoodsID, whose ClientID looks up a name in Clients: goods 2 has
// Acme's urgent order, and goods 4 has Zeta's late order and Pi's open order. Def offers Remark
// and Client for the search.
class FindDetailTest : public FindDialogTest {
protected:
  void SetUp() override {
    FindDialogTest::SetUp();
    Con->Execute(QStringLiteral(
        "CREATE TABLE Orders(OrderID INTEGER PRIMARY KEY, GoodsID INTEGER, ClientID INTEGER, Remark TEXT(40));"
        "INSERT INTO Orders VALUES (1, 2, 10, 'urgent'), (2, 4, 11, 'late'), (3, 4, 12, 'open');"
        "CREATE TABLE Clients(ClientID INTEGER PRIMARY KEY, Client TEXT(40));"
        "INSERT INTO Clients VALUES (10, 'Acme'), (11, 'Zeta'), (12, 'Pi''s');"));
    Orders = new TADOQuery(Form);
    Orders->SetConnection(Con);
    Orders->SQL()->SetText(QStringLiteral("SELECT * FROM Orders ORDER BY OrderID"));
    Orders->Open();
    Clients = new TADOQuery(Form);
    Clients->SetConnection(Con);
    Clients->SQL()->SetText(QStringLiteral("SELECT * FROM Clients ORDER BY ClientID"));
    Clients->Open();
    // The detail's own filter, which must come back after each search.
    ASSERT_TRUE(ApplyDataSetFilter(Orders, QStringLiteral("OrderID <> 99"), false));
    Def.MasterKeyFieldName = QStringLiteral("ID");
    Def.DetailDataset = Orders;
    Def.DetailKeyFieldName = QStringLiteral("GoodsID");
    Def.DetailListFieldNames = QStringLiteral("Remark; Client");
    Def.DetailLookupFieldName = QStringLiteral("ClientID");
    Def.LookupDataset = Clients;
    Def.LookupKeyFieldName = QStringLiteral("ClientID");
  }
  TADOQuery* Orders = nullptr;
  TADOQuery* Clients = nullptr;
  TFindDefDetailRec Def;
};

// The detail's list fields are appended after the grid's own. open in Remark finds goods 4, and in
// the looked-up Client pi's finds goods 4 and acme finds goods 2; afterwards Orders still has its
// filter and all three records.
TEST_F(FindDetailTest, DetailAndLookupFieldsKeepTheDetailsOwnFilter) {
  Run(
      [&](TvDBFindForm* F) {
        EXPECT_EQ(F->FN->Strings(F->FN->Count() - 2), QStringLiteral("Remark"));
        EXPECT_EQ(F->FN->Strings(F->FN->Count() - 1), QStringLiteral("Client"));
        SelectOnly(F, {QStringLiteral("Remark")});
        F->eText->SetText(QStringLiteral("open"));
        F->btFind->Click();
        EXPECT_EQ(Id(Q), 4);
        EXPECT_EQ(Orders->Filter(), QStringLiteral("OrderID <> 99"));
        EXPECT_TRUE(Orders->Filtered());
        SelectOnly(F, {QStringLiteral("Client")});
        F->eText->SetText(QStringLiteral("pi's"));
        F->btFind->Click();
        EXPECT_EQ(Id(Q), 4);
        F->eText->SetText(QStringLiteral("acme"));
        F->btFind->Click();
        EXPECT_EQ(Id(Q), 2);
        EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Found. Client:"));
        EXPECT_EQ(Orders->Filter(), QStringLiteral("OrderID <> 99"));
        EXPECT_EQ(Orders->RecordCount(), 3);
      },
      {Def});
}

// A key field missing from the detail raises an Exception that names it; by then the detail's
// filter is back and Find is enabled again.
TEST_F(FindDetailTest, MissingKeyFieldRaisesAfterCleaningUp) {
  Def.DetailKeyFieldName = QStringLiteral("NoSuchKey");
  Run(
      [&](TvDBFindForm* F) {
        F->eText->SetText(QStringLiteral("x"));
        try {
          F->btFindClick(F->btFind);
          ADD_FAILURE() << "no exception";
        } catch (const Exception& E) {
          EXPECT_EQ(E.Message(), QStringLiteral("Detail KeyField \"NoSuchKey\" not found."));
        }
        EXPECT_EQ(Orders->Filter(), QStringLiteral("OrderID <> 99"));
        EXPECT_TRUE(F->btFind->Enabled());
      },
      {Def});
}

// Up is clicked as many times as City's index, one step each. The selection made here is what the
// second dialog shows, while that dialog's order comes from the list written between the two runs.
TEST_F(FindDialogTest, FieldOrderAndChoiceAreKeptPerGrid) {
  Run([&](TvDBFindForm* F) {
    // Move "City" to the top and keep only it and "Name" selected.
    const int City = F->FN->IndexOf(QStringLiteral("City"));
    F->lbLabels->SetItemIndex(City);
    for (int I = City; I > 0; --I) F->btUpClick(F->btUp);
    EXPECT_EQ(F->FN->Strings(0), QStringLiteral("City"));
    SelectOnly(F, {QStringLiteral("City"), QStringLiteral("Name")});
  });
  // A field gone from the saved list: the rest keeps its order, new ones follow.
  PS->WriteStrings(QStringLiteral("vDBFindForm.GoodsForm.gGoods.Order"), [] {
    // The list is static, so the pointer handed to WriteStrings still points to a live list after
    // the lambda returns.
    static TStringList L;
    L.SetText(QStringLiteral("City\nGone\nName"));
    return &L;
  }());
  Run([&](TvDBFindForm* F) {
    EXPECT_EQ(F->FN->Strings(0), QStringLiteral("City"));
    EXPECT_EQ(F->FN->Strings(1), QStringLiteral("Name"));
    EXPECT_EQ(F->FN->Strings(2), QStringLiteral("ID"));
    EXPECT_TRUE(F->lbLabels->Selected(0));
    EXPECT_TRUE(F->lbLabels->Selected(1));
    EXPECT_FALSE(F->lbLabels->Selected(2));
  });
}

// A closed dataset gives no dialog: the call returns false and no find form is left behind.
TEST_F(FindDialogTest, ClosedDatasetShowsNothing) {
  Q->Close();
  EXPECT_FALSE(ShowFindDialog(Grid));
  EXPECT_EQ(vDBFindForm, nullptr);
}

// The orders grid is searched, with the goods grid as its master. Starting on goods 4, urgent
// belongs to goods 2; on close the master moves to goods 2 and the relinked detail shows that one
// order. The call returns false here.
TEST_F(FindDetailTest, DetailGridFindsAcrossMastersAndPlacesTheMasterOnClose) {
  // The orders grid shows the orders of the current goods row; the change
  // method lifts and restores that link (here by the detail's filter).
  auto Link = [this](TDataSet* Detail, TDataSource* Master, bool ShowAll) {
    ApplyDataSetFilter(Detail, ShowAll ? String() : QStringLiteral("GoodsID = %1").arg(Id(Master->DataSet())), false);
  };
  auto* OrdersSrc = new TDataSource(Form);
  OrdersSrc->SetDataSet(Orders);
  Q->Locate(QStringLiteral("ID"), Variant(4), {});
  Link(Orders, Src, false);
  ASSERT_EQ(Orders->RecordCount(), 2);
  OnDialog<TvDBFindForm>([](TvDBFindForm* F) {
    F->eText->SetText(QStringLiteral("urgent"));
    F->rgOpt->SetItemIndex(0);
    F->btFind->Click();
    EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Found. Remark:"));
  });
  EXPECT_FALSE(ShowFindDialogEx(OrdersSrc, Src, QStringLiteral("ID"), QStringLiteral("GoodsID"), Link, {}, false));
  EXPECT_EQ(Id(Q), 2);
  EXPECT_EQ(Orders->FieldByName(QStringLiteral("Remark"))->AsString(), QStringLiteral("urgent"));
  EXPECT_EQ(Orders->RecordCount(), 1);
}

// A detail keyed by the master's text finds the master of each record, on an
// in-memory detail too, whose filter would take a key ending in "*" (the goods
// 50* and 500) for a prefix: each master sees its own details only.
TEST_F(FindDialogTest, DetailKeyedByATextFindsItsOwnMaster) {
  // Each part leads to the goods record whose name is its key: hundreds to 4 (500), star to 3
  // (50*), irish to 1 and sale to 5.
  auto* Parts = new TMemDataSet(Form);
  Parts->FieldDefs()->Add(QStringLiteral("GoodsName"), ftWideString, 40);
  Parts->FieldDefs()->Add(QStringLiteral("Part"), ftWideString, 20);
  Parts->CreateDataSet();
  Parts->AppendRecord({QStringLiteral("500"), QStringLiteral("hundreds")});
  Parts->AppendRecord({QStringLiteral("50*"), QStringLiteral("star")});
  Parts->AppendRecord({QStringLiteral("O'Brien"), QStringLiteral("irish")});
  Parts->AppendRecord({QStringLiteral("abc 50% off"), QStringLiteral("sale")});
  TFindDefDetailRec Def;
  Def.MasterKeyFieldName = QStringLiteral("Name");
  Def.DetailDataset = Parts;
  Def.DetailKeyFieldName = QStringLiteral("GoodsName");
  Def.DetailListFieldNames = QStringLiteral("Part");
  const struct {
    const char* Text;
    int Found;
  } Cases[] = {{"hundreds", 4}, {"star", 3}, {"irish", 1}, {"sale", 5}};
  Run(
      [&](TvDBFindForm* F) {
        SelectOnly(F, {QStringLiteral("Part")});
        for (const auto& C : Cases) {
          F->eText->SetText(QString::fromUtf8(C.Text));
          F->btFind->Click();
          EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Found. Part:")) << C.Text;
          EXPECT_EQ(Id(Q), C.Found) << C.Text;
        }
      },
      {Def});
}

// A detail keyed by the master's date-time finds the master of each record in
// every locale: noon beside midnight of its day, with milliseconds and between
// them.
TEST_F(FindDialogTest, DetailKeyedByADateTimeFindsItsOwnMaster) {
  // Dated starts with the goods that already have a ship date and gains one new goods row per
  // sample, numbered from 15 (11 plus the four listed). Each shipment copies a ship date and gets
  // the remark r followed by that goods ID.
  QList<int> Dated = {1, 2, 3, 5};
  for (const Variant& V : DateTimeSamples()) {
    const int Id = 11 + int(Dated.size());
    Con->Execute(QStringLiteral("INSERT INTO Goods(ID, Name, \"Ship Date\") VALUES (?, 's', ?)"), {Id, V});
    Dated << Id;
  }
  Con->Execute(QStringLiteral("CREATE TABLE Shipments(ShipmentID INTEGER PRIMARY KEY, ShippedAt DATETIME, Remark TEXT(20));"
                              "INSERT INTO Shipments(ShippedAt, Remark) "
                              "SELECT \"Ship Date\", 'r' || ID FROM Goods WHERE \"Ship Date\" IS NOT NULL"));
  auto* Shipments = new TADOQuery(Form);
  Shipments->SetConnection(Con);
  Shipments->SQL()->SetText(QStringLiteral("SELECT * FROM Shipments ORDER BY ShipmentID"));
  TFindDefDetailRec Def;
  Def.MasterKeyFieldName = QStringLiteral("Ship Date");
  Def.DetailDataset = Shipments;
  Def.DetailKeyFieldName = QStringLiteral("ShippedAt");
  Def.DetailListFieldNames = QStringLiteral("Remark");
  for (const char* Locale : DateTimeSampleLocales) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    // Both datasets are reopened under each locale, so their date-time values are read while that
    // locale is set.
    Q->Close();
    Q->Open();
    Shipments->Close();
    Shipments->Open();
    Run(
        [&](TvDBFindForm* F) {
          SelectOnly(F, {QStringLiteral("Remark")});
          F->rgOpt->SetItemIndex(0);
          for (int Id : Dated) {
            F->eText->SetText(QStringLiteral("r%1").arg(Id));
            F->btFind->Click();
            EXPECT_EQ(F->lblResult->Caption(), QStringLiteral("Found. Remark:")) << Id;
            // this->Id is needed because the loop variable Id hides the fixture's Id helper.
            EXPECT_EQ(this->Id(Q), Id);
          }
        },
        {Def});
  }
}
