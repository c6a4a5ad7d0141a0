// Field lists of the sources, locating, scans and lists filled from a dataset,
// duplicating records, grid insertion and look, field tags and search hints.
#include "vdbtool.h"

#include "DBGrids.h"
#include "DbToolFixture.h"
#include "Dialogs.h"
#include "Forms.h"
#include "vdlg.h"

#include <QTest>

namespace {

// ID Name     City     Amount
//  1 Adam     Prague   10.5
//  2 barbara  Brno     20
//  3 Cyril    prague   null
//  4 Dana     Ostrava  5
std::unique_ptr<TMemDataSet> MakeTown() {
  auto DS = std::make_unique<TMemDataSet>(nullptr);
  DS->SetName(QStringLiteral("Town"));
  DS->FieldDefs()->Add("ID", ftInteger);
  DS->FieldDefs()->Add("Name", ftWideString, 30);
  DS->FieldDefs()->Add("City", ftWideString, 30);
  DS->FieldDefs()->Add("Amount", ftFloat);
  DS->CreateDataSet();
  DS->AppendRecord({1, "Adam", "Prague", 10.5});
  DS->AppendRecord({2, "barbara", "Brno", 20});
  // Cyril's null Amount is what the null-text cases of ExpandFieldTags pick up after Locate("ID",
  // 3).
  DS->AppendRecord({3, "Cyril", "prague", Variant::Null()});
  DS->AppendRecord({4, "Dana", "Ostrava", 5});
  DS->First();
  return DS;
}

// Collects the ID column from First to Eof, which leaves the cursor at Eof.
std::vector<int> Ids(TDataSet* DS) {
  std::vector<int> R;
  for (DS->First(); !DS->Eof(); DS->Next()) R.push_back(DS->FieldByName("ID")->AsInteger());
  return R;
}

// Stands in for the typed string grid and the record view.
class FakeSource : public TComponent, public IvDBToolSource {
public:
  explicit FakeSource(TComponent* AOwner) : TComponent(AOwner) {}
  TDataSet* DS = nullptr;
  std::vector<TvFieldListEntry> List;
  TDataSet* DBToolDataSet() const override { return DS; }
  // Appends to the given vector instead of replacing it, so entries already in it are kept.
  void DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const override {
    Entries.insert(Entries.end(), List.begin(), List.end());
  }
};

using Lists = ToolTest;

// GetFieldList is run against a grid, a dataset, a string grid and a record view with different
// flag bytes. The cases read as: 1 captions, 2 indexes, 4 visible only, 8 filterable only, 16
// memo, 32 graphic, 64 every other kind, 128 bound fields only.
TEST_F(Lists, GetFieldListOfEachSource) {
  TComponent Owner(nullptr);
  auto DS = MakeKinds();
  // Hiding Id and relabelling Name show up in the dataset cases: Id is missing from visible lists,
  // and Name appears as "Full name".
  DS->FieldByName("Id")->SetVisible(false);
  DS->FieldByName("Name")->SetDisplayLabel(QStringLiteral("Full name"));
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS.get());
  auto* Grid = new TDBGrid(&Owner);
  Grid->SetDataSource(Src);
  Grid->Columns()->SetState(csCustomized);
  Grid->Columns()->Clear();
  auto AddCol = [&](const char* Field, const char* Title, bool Visible) {
    TColumn* C = Grid->Columns()->Add();
    C->SetFieldName(QString::fromUtf8(Field));
    C->Title()->SetCaption(QString::fromUtf8(Title));
    C->SetVisible(Visible);
  };
  AddCol("Name", "Who", true);
  AddCol("Id", "Number", false);
  // A column without a field still shows by caption and index, but it is dropped once 128 asks for
  // data fields only.
  AddCol("", "Ghost", true);  // bound to no field
  AddCol("Note", "Memo", true);
  AddCol("Pic", "Picture", true);

  // A typed string grid: no fields, so only the visible and text flags apply.
  auto* Strings = new FakeSource(&Owner);
  Strings->List = {{nullptr, "0", "First", true, false}, {nullptr, "1", "Second", false, false},
                   {nullptr, "2", "Third", true, false}};
  // A record view: its rows' fields with its own captions; visibility not applied.
  auto* View = new FakeSource(&Owner);
  View->DS = DS.get();
  View->List = {{DS->FieldByName("Name"), "Name", "Row name", true, true},
                {DS->FieldByName("Pic"), "Pic", "Row picture", true, true}};

  struct Case { const char* Name; TObject* Source; Byte Flags; QStringList Want; };
  // "grid indexes over captions" (1+2+16) yields "3": the index wins over the caption, and only
  // Note, the fourth column, is a memo.
  const Case Cases[] = {
      {"grid titles of visible columns", Grid, 1 + 4 + 64, {"Who", "Ghost", "Memo", "Picture"}},
      {"grid filterable visible", Grid, 4 + 8, {"Name"}},
      {"grid no type flag", Grid, 0, {}},
      {"grid indexes", Grid, 2 + 64, {"0", "1", "2", "3", "4"}},
      {"grid indexes over captions", Grid, 1 + 2 + 16, {"3"}},
      {"grid memo and graphic", Grid, 16 + 32, {"Note", "Pic"}},
      {"grid only data fields", Grid, 64 + 128, {"Name", "Id", "Note", "Pic"}},
      {"dataset labels of visible filterable", DS.get(), 1 + 4 + 8,
       {"Full name", "Amount", "Flag", "Born", "At", "Stamp", "Big", "Last_Name"}},
      {"dataset graphic", DS.get(), 32, {"Pic"}},
      {"string grid", Strings, 0, {"0", "1", "2"}},
      {"string grid visible titles", Strings, 1 + 4, {"First", "Third"}},
      {"record view captions", View, 1 + 4 + 64, {"Row name", "Row picture"}},
      {"record view filterable", View, 8, {"Name"}},
      {"other component", Src, 64, {}},
      {"nothing", nullptr, 64, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStringList L;
    // The stale entry must vanish: GetFieldList clears the list first, and its result is the
    // number of entries added.
    L.Add(QStringLiteral("left over"));
    EXPECT_EQ(GetFieldList(C.Source, &L, C.Flags), int(C.Want.size()));
    EXPECT_EQ(Lines(&L), C.Want);
  }

  // MakeFieldListFlags maps its seven bools, in order, to 1, 4, 8, 16, 32, 64 and 128. For
  // example, the second and third give 4 + 8 = 12. No parameter produces 2.
  struct FlagCase { bool A, B, C, D, E, F, G; Byte Want; };
  const FlagCase Flags[] = {{true, false, false, false, false, false, false, 1},
                            {false, true, true, false, false, false, false, 12},
                            {false, false, false, true, true, true, true, 16 + 32 + 64 + 128},
                            {false, false, false, false, false, false, false, 0}};
  for (const FlagCase& F : Flags) EXPECT_EQ(MakeFieldListFlags(F.A, F.B, F.C, F.D, F.E, F.F, F.G), F.Want);
}

TEST_F(Lists, ShowSelectedCount) {
  DialogRunner().BeginScript();
  TComponent Owner(nullptr);
  auto DS = MakeTown();
  auto* Empty = new TDataSource(&Owner);
  // A data source without a dataset shows nothing and returns false.
  EXPECT_FALSE(ShowSelectedCount(Empty));
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS.get());
  QStringList Texts;
  DialogRunner().Answer([&Texts](TComponent* C) -> int {
    auto* F = dynamic_cast<TvDlgForm*>(C);
    // Any dialog other than the message form gets mrAbort.
    if (!F) return mrAbort;
    for (TvHTMLLabel* L : F->DlgLabels) Texts << L->Caption();
    // Clicking the first button closes the message form, so the handler returns mrNone and lets
    // that click decide.
    QTest::mouseClick(F->DlgButtons.at(0)->Widget(), Qt::LeftButton);
    return mrNone;
  });
  EXPECT_TRUE(ShowSelectedCount(Src));
  EXPECT_EQ(Texts, QStringList{"Selected 4 records."});
  EXPECT_EQ(DialogRunner().EndScript(), 0);
}

// ---- Locating ------------------------------------------------------------------

using Locate = ToolTest;

// Kind = 1 hides row 2 ("beta"), leaving rows 1, 3 and 4. A locate on the filtered query therefore
// walks only visible rows. That is why "beta" without case finds row 4 ("BETA"), and Ratio 2.0 is
// not found.
TEST_F(Locate, OnAFilteredAdoQuery) {
  SqliteDb Db;
  Db.Add("Alpha", 1.0, Variant::Null(), 1);
  Db.Add("beta", 2.0, Variant::Null(), 2);
  Db.Add("Gamma", 3.0, Variant::Null(), 1);
  Db.Add("BETA", 4.0, Variant::Null(), 1);
  TADOQuery* Q = Db.Query({"SELECT * FROM Texts ORDER BY TextID"});
  Q->Open();
  ASSERT_TRUE(ApplyDataSetFilter(Q, QStringLiteral("Kind = 1")));
  TField* Text = Q->FieldByName("TextValue");
  TField* Ratio = Q->FieldByName("Ratio");
  struct Case { const char* Name; TField* F; Variant V; bool Case; bool Want; int WantId; };
  const Case Cases[] = {
      {"text ignoring case", Text, "gamma", false, true, 3},
      {"first in view, not the hidden one", Text, "beta", false, true, 4},
      {"case-sensitive miss", Text, "beta", true, false, -1},
      {"case-sensitive hit", Text, "BETA", true, true, 4},
      {"number", Ratio, 3, false, true, 3},
      {"number as text", Ratio, "4", false, true, 4},
      {"hidden by the filter", Ratio, 2.0, false, false, -1},
      {"null", Text, Variant::Null(), false, false, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from the first record, so an earlier hit cannot shift where the next search
    // begins.
    Q->First();
    EXPECT_EQ(LocateFieldValue(C.F, C.V, C.Case), C.Want);
    if (C.Want) {
      EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), C.WantId);
    }
    // WantId -1 marks a miss that walked to Eof. The null case uses 0, so it skips this check.
    if (C.WantId < 0) {
      EXPECT_TRUE(Q->Eof());  // the walk ran to the end
    }
  }
  EXPECT_FALSE(LocateFieldValue(nullptr, 1, false));
  // Unfiltered, the dataset's own locate runs.
  ApplyDataSetFilter(Q, String());
  EXPECT_TRUE(LocateFieldValue(Text, "BETA", false));
  EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), 2);
  EXPECT_TRUE(LocateFieldValue(Text, "BETA", true));
  EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), 4);
}

// With ID > 1 Adam is hidden, so "PRAGUE" without case lands on Cyril's "prague" (ID 3). Amount
// 10.5 belongs only to the hidden Adam, so that search misses.
TEST_F(Locate, OnAMemoryDataSet) {
  auto DS = MakeTown();
  ApplyDataSetFilter(DS.get(), QStringLiteral("ID > 1"));
  EXPECT_TRUE(LocateFieldValue(DS->FieldByName("City"), "PRAGUE", false));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 3);
  EXPECT_FALSE(LocateFieldValue(DS->FieldByName("City"), "PRAGUE", true));
  EXPECT_TRUE(LocateFieldValue(DS->FieldByName("Amount"), 5, false));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 4);
  EXPECT_FALSE(LocateFieldValue(DS->FieldByName("Amount"), 10.5, false));
}

// ---- Scans ------------------------------------------------------------------------

using Scan = ToolTest;

// ScanDataSet calls the callback once per record with a 1-based number and an Abort flag. It
// returns true after a full walk and false when aborted. When asked, it disables controls, holds
// back scroll events and goes back to the starting record.
TEST_F(Scan, WalksRestoresAndStops) {
  auto DS = MakeTown();
  int Scrolls = 0;
  DS->AfterScroll = [&Scrolls](TDataSet*) { ++Scrolls; };
  // Locate fires AfterScroll itself, so the counter is reset after it. Only scrolls caused by the
  // scan are counted.
  DS->Locate("ID", 3);
  Scrolls = 0;
  struct Case { bool Disable, Suppress, GoBack; int StopAt; bool Want; int WantId; std::vector<int> Seen; };
  const Case Cases[] = {
      {true, true, true, 0, true, 3, {1, 2, 3, 4}},
      {false, false, true, 0, true, 3, {1, 2, 3, 4}},
      {true, true, false, 0, true, 4, {1, 2, 3, 4}},
      {true, true, true, 2, false, 3, {1, 2}},
      {true, true, false, 2, false, 2, {1, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Disable << C.Suppress << C.GoBack << C.StopAt);
    DS->Locate("ID", 3);
    Scrolls = 0;
    std::vector<int> Seen;
    // Starts true and is ANDed on every call, so it stays true only if controls were disabled at
    // each record.
    bool Disabled = true;
    const bool Got = ScanDataSet(DS.get(), C.Disable, C.Suppress, [&](TDataSet* D, int Rec, bool& Abort) {
      Seen.push_back(D->FieldByName("ID")->AsInteger());
      EXPECT_EQ(Rec, int(Seen.size()));
      Disabled = Disabled && D->ControlsDisabled();
      // StopAt 0 never equals a record number, because numbering starts at 1. Those cases walk all
      // four records.
      if (Rec == C.StopAt) Abort = true;
    }, C.GoBack);
    EXPECT_EQ(Got, C.Want);
    EXPECT_EQ(Seen, C.Seen);
    EXPECT_EQ(Disabled, C.Disable);
    // Going back returns to ID 3. Otherwise the cursor stays on the last record visited: ID 4
    // after a full walk, or ID 2 when aborted at record 2.
    EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), C.WantId);
    EXPECT_EQ(Scrolls > 0, !C.Suppress);
    EXPECT_FALSE(DS->ControlsDisabled());
    ASSERT_TRUE(DS->AfterScroll) << "scroll handler put back";
  }
  // A failing callback leaves handlers and controls as they were.
  EXPECT_THROW(ScanDataSet(DS.get(), true, true, [](TDataSet*, int, bool&) { throw Exception("stop"); }, true),
               Exception);
  EXPECT_FALSE(DS->ControlsDisabled());
  EXPECT_TRUE(DS->AfterScroll);
  // Absent or closed: nothing walked, True.
  bool Called = false;
  // A null or closed dataset counts as fully walked (true) without calling the callback.
  EXPECT_TRUE(ScanDataSet(nullptr, true, true, [&](TDataSet*, int, bool&) { Called = true; }, true));
  DS->Close();
  EXPECT_TRUE(ScanDataSet(DS.get(), true, true, [&](TDataSet*, int, bool&) { Called = true; }, true));
  EXPECT_FALSE(Called);
}

// The list is refilled from the visible rows only (ID 2 is filtered out), and each line's object
// holds the key field's value. The old line is dropped, and the cursor returns to ID 3.
TEST_F(Scan, FillListFromDataSet) {
  auto DS = MakeTown();
  ApplyDataSetFilter(DS.get(), QStringLiteral("ID <> 2"));
  DS->Locate("ID", 3);
  TStringList L;
  L.Add(QStringLiteral("old"));
  EXPECT_EQ(FillListFromDataSet(DS->FieldByName("Name"), DS->FieldByName("ID"), &L), 3);
  EXPECT_EQ(Lines(&L), (QStringList{"Adam", "Cyril", "Dana"}));
  EXPECT_EQ(ListObjectToInt(L.Objects(2)), 4);
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 3);  // where it was
  EXPECT_EQ(FillListFromDataSet(DS->FieldByName("City"), nullptr, &L), 3);
  EXPECT_EQ(Lines(&L), (QStringList{"Prague", "prague", "Ostrava"}));
  // Without a key field each object holds -1.
  for (int I = 0; I < L.Count(); ++I) EXPECT_EQ(ListObjectToInt(L.Objects(I)), -1);
  // A null field clears the list and returns 0.
  EXPECT_EQ(FillListFromDataSet(nullptr, nullptr, &L), 0);
  EXPECT_EQ(L.Count(), 0);
}

// ---- Records and grids ------------------------------------------------------------

using Records = ToolTest;

TEST_F(Records, DuplicateRecordByFieldTags) {
  // Tags: ID 0, Name 1, City 2, Amount 4. From the middle the copy goes after
  // the record; from the last record it is appended.
  struct Case {
    const char* Name;
    int Mask;
    int FromId;
    std::vector<int> WantIds;
    QStringList WantNames, WantCities;
  };
  // Mask 0 leaves the copy blank, and its null ID reads as 0. Mask -1 copies ID too, although ID
  // has tag 0. From Dana, the last record, the copy is appended.
  const Case Cases[] = {
      {"mask 0 copies nothing", 0, 2, {1, 2, 0, 3, 4}, {"Adam", "barbara", "", "Cyril", "Dana"},
       {"Prague", "Brno", "", "prague", "Ostrava"}},
      {"mask -1 copies every field, untagged too", -1, 2, {1, 2, 2, 3, 4}, {"Adam", "barbara", "barbara", "Cyril", "Dana"},
       {"Prague", "Brno", "Brno", "prague", "Ostrava"}},
      {"name and amount, at the end", 1 | 4, 4, {1, 2, 3, 4, 0}, {"Adam", "barbara", "Cyril", "Dana", "Dana"},
       {"Prague", "Brno", "prague", "Ostrava", ""}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto DS = MakeTown();
    DS->FieldByName("Name")->SetTag(1);
    DS->FieldByName("City")->SetTag(2);
    DS->FieldByName("Amount")->SetTag(4);
    DS->Locate("ID", C.FromId);
    EXPECT_TRUE(DuplicateRecord(DS.get(), C.Mask, false));
    ASSERT_EQ(DS->State(), dsInsert);
    if (C.Mask == (1 | 4)) {
      // Amount is copied because its tag 4 is in the mask 1|4, even though this ID column gets no
      // value.
      EXPECT_EQ(DS->FieldByName("Amount")->AsFloat(), 5.0);
    }
    DS->Post();
    QStringList Names, Cities;
    for (DS->First(); !DS->Eof(); DS->Next()) {
      Names << DS->FieldByName("Name")->AsString();
      Cities << DS->FieldByName("City")->AsString();
    }
    EXPECT_EQ(Ids(DS.get()), C.WantIds);
    EXPECT_EQ(Names, C.WantNames);
    EXPECT_EQ(Cities, C.WantCities);
  }
}

// With Suppress false, AfterInsert fires during the insert, while Name is still empty. With true,
// it is held back and fires once after the copy, seeing "Adam". The handler is in place again
// either way.
TEST_F(Records, DuplicateRecordHoldsTheAfterInsertHandler) {
  for (bool Suppress : {false, true}) {
    SCOPED_TRACE(Suppress);
    auto DS = MakeTown();
    DS->FieldByName("Name")->SetTag(1);
    QStringList Seen;
    DS->AfterInsert = [&Seen](TDataSet* D) { Seen << D->FieldByName("Name")->AsString(); };
    DS->Locate("ID", 1);
    EXPECT_TRUE(DuplicateRecord(DS.get(), 1, Suppress));
    // Held back, it runs once after the values were copied; else during the insert.
    EXPECT_EQ(Seen, QStringList{Suppress ? "Adam" : ""});
    EXPECT_TRUE(DS->AfterInsert);
    DS->Cancel();
  }
  TMemDataSet Closed(nullptr);
  // A closed dataset or a null one is refused with false.
  EXPECT_FALSE(DuplicateRecord(&Closed, -1, true));
  EXPECT_FALSE(DuplicateRecord(nullptr, -1, true));
}

TEST_F(Records, GridInsertAndDuplicateThroughAGrid) {
  TComponent Owner(nullptr);
  auto DS = MakeTown();
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS.get());
  auto* Grid = new TDBGrid(&Owner);
  Grid->SetBounds(0, 0, 400, 200);
  Grid->SetDataSource(Src);
  Grid->Columns()->Items(0)->SetVisible(false);  // ID hidden
  // Index 3 (Amount) is selected before inserting. The check after the insert shows it moved to 1,
  // because column 0 is hidden.
  Grid->SetSelectedIndex(3);
  DS->Locate("ID", 2);
  // The new row goes in before ID 2, the current record, so after posting ID 9 the order is 1, 9,
  // 2, 3, 4.
  GridInsertRecord(Grid, true);
  EXPECT_EQ(DS->State(), dsInsert);
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  DS->FieldByName("ID")->SetAsInteger(9);
  DS->Post();
  EXPECT_EQ(Ids(DS.get()), (std::vector<int>{1, 9, 2, 3, 4}));

  DS->FieldByName("Name")->SetTag(1);
  DS->Last();
  Grid->SetSelectedIndex(3);
  // Duplicating through the grid uses the grid's dataset. From the last record the copy is
  // appended and carries Name "Dana" through tag 1.
  EXPECT_TRUE(DuplicateRecord(Grid, 1, false));  // at the end: appended
  EXPECT_EQ(Grid->SelectedIndex(), 1);
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), QStringLiteral("Dana"));
  DS->FieldByName("ID")->SetAsInteger(10);
  DS->Post();
  EXPECT_EQ(Ids(DS.get()), (std::vector<int>{1, 9, 2, 3, 4, 10}));
  // A null grid is accepted without effect.
  GridInsertRecord(nullptr, true);
}

// CopyDBGridLook carries color, font, title font, data source and the customised columns with
// their captions over to B. A null source grid is accepted.
TEST_F(Records, CopyDBGridLook) {
  TComponent Owner(nullptr);
  auto DS = MakeTown();
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS.get());
  auto* A = new TDBGrid(&Owner);
  A->SetDataSource(Src);
  A->SetColor(clYellow);
  A->Font()->SetName(QStringLiteral("DejaVu Sans"));
  A->Font()->SetSize(13);
  A->TitleFont()->SetStyle(TFontStyles{fsBold});
  A->Columns()->SetState(csCustomized);
  A->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Who"));
  auto* B = new TDBGrid(&Owner);
  CopyDBGridLook(A, B);
  EXPECT_EQ(B->Color(), clYellow);
  EXPECT_EQ(B->Font()->Size(), 13);
  EXPECT_EQ(B->Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_TRUE(B->TitleFont()->Style().Contains(fsBold));
  EXPECT_EQ(B->DataSource(), Src);
  ASSERT_EQ(B->Columns()->Count(), A->Columns()->Count());
  EXPECT_EQ(B->Columns()->Items(1)->Title()->Caption(), QStringLiteral("Who"));
  CopyDBGridLook(nullptr, B);
}

// ---- Texts ----------------------------------------------------------------------------

using Texts = ToolTest;

// Each case expands against Adam's record. Unknown names become "?name?", or stay as they are when
// marking is on. A letter plus width pads or cuts the value: C9 pads "Adam" with 5 spaces, 2
// before and 3 after. A width below the length leaves the value whole. Empty or unclosed tags stay
// literal.
TEST_F(Texts, ExpandFieldTags) {
  auto DS = MakeTown();
  struct Case { const char* Template; const char* Null; bool Mark; const char* Want; };
  const Case Cases[] = {
      {"Hello <<Name>> from <<city>>!", "", false, "Hello Adam from Prague!"},
      {"#CRLF outside <<#CRLF>>end", "", false, "#CRLF outside \r\nend"},
      {"<<#65>><<#crlf>>", "", false, "A\r\n"},
      {"<<Missing>>", "", false, "?Missing?"},
      {"<<Missing>>", "", true, "<<Missing>>"},
      {"<<#what>>", "", false, "?#what?"},
      {"[<<Name:R10>>]", "", false, "[      Adam]"},
      {"[<<Name:C9>>]", "", false, "[  Adam   ]"},
      {"[<<Name:L6>>]", "", false, "[Adam  ]"},
      {"[<<Name:6>>]", "", false, "[Adam  ]"},
      {"[<<Name:T3>>]", "", false, "[Ada]"},
      {"[<<Name:tr3>>]", "", false, "[Ada]"},
      {"[<<Name:2>>]", "", false, "[Adam]"},
      {"<<#StrPart(Name,2,2)>>", "", false, "da"},
      {"<<#StrPart(City,ra,g)>>", "", false, "ra"},   // up to the g
      {"<<#StrPart(City,x,1)>>", "", false, "Prague"},
      {"<<Name>> and <<NAME>> and <<Name>>", "", false, "Adam and Adam and Adam"},
      {"empty <<>> tag <<Name>>", "", false, "empty <<>> tag <<Name>>"},
      {"open <<Name", "", false, "open <<Name"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ExpandFieldTags(QString::fromUtf8(C.Template), DS.get(), "<<", ">>", QString::fromUtf8(C.Null), C.Mark),
              QString::fromUtf8(C.Want))
        << C.Template;
  // Markers without regard to case; null text for a null value.
  DS->Locate("ID", 3);
  // The markers match without regard to case, and Cyril's null Amount takes the given null text
  // "n/a".
  EXPECT_EQ(ExpandFieldTags("{F}Amount{/f}", DS.get(), "{f}", "{/F}", "n/a", false), QStringLiteral("n/a"));
  EXPECT_EQ(ExpandFieldTags("[<<Amount>>]", DS.get(), "<<", ">>", "", false), QStringLiteral("[]"));
  DS->Close();
  // A closed or null dataset yields an empty string, not the template.
  EXPECT_EQ(ExpandFieldTags("<<Name>>", DS.get(), "<<", ">>", "", false), String());
  EXPECT_EQ(ExpandFieldTags("<<Name>>", nullptr, "<<", ">>", "", false), String());
}

// A value that holds tags, or names its own field, is put in as it stands.
TEST_F(Texts, ExpandFieldTagsValueNamingItselfEnds) {
  // Each value is inserted once and not scanned again. So values containing tags, even the field's
  // own tag, stay literal, and the walk ends after one pass.
  auto DS = MakeTown();
  DS->Edit();
  DS->FieldByName("Name")->SetAsString(QStringLiteral("<<Name>><<Name>>"));
  DS->FieldByName("City")->SetAsString(QStringLiteral("<<Name>> in <<Missing>>"));
  DS->Post();
  EXPECT_EQ(ExpandFieldTags("<<Name>>|<<City>>|<<Name>>", DS.get(), "<<", ">>", "", false),
            QStringLiteral("<<Name>><<Name>>|<<Name>> in <<Missing>>|<<Name>><<Name>>"));
  // StrPart cuts "<<Name>>" out of the value, and the result is inserted as it stands rather than
  // expanded again.
  EXPECT_EQ(ExpandFieldTags("<<#StrPart(Name,1,8)>>!", DS.get(), "<<", ">>", "", true), QStringLiteral("<<Name>>!"));
}

// Mode 0 adds the text plus key to the not-found note, mode 1 appends " >>", and mode 2 prefixes
// "<< ". A null key shows as a space. Hints add a second line that depends on the filtered flag.
// An empty text yields an empty hint.
TEST_F(Texts, BuildSearchHint) {
  struct Case { const char* Text; QString Key; Byte Mode; bool Found, Hints, Filtered; const char* Want; };
  const Case Cases[] = {
      {"ab", "x", 0, false, false, false, "ab (abx not found)"},
      {"ab", QString(QChar(u'\0')), 0, false, false, false, "ab (ab  not found)"},
      {"ab", "x", 0, true, false, false, "ab"},
      {"ab", "x", 1, false, false, false, "ab >> (not found)"},
      {"ab", "x", 2, true, false, false, "<< ab"},
      {"ab", "x", 2, false, false, false, "<< ab (not found)"},
      {"ab", "x", 0, true, true, false, "ab\n* Ctrl+Right to filter"},
      {"ab", "x", 1, true, true, true, "ab >>\n* Filtered, Ctrl+Left to reset"},
      {"", "x", 0, true, true, true, ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(BuildSearchHint(QString::fromUtf8(C.Text), C.Key, C.Mode, C.Found, C.Hints, C.Filtered),
              QString::fromUtf8(C.Want))
        << C.Want;
}

}  // namespace

// The same case rules apply to a memo field, with and without a filter and for non-ASCII text.
// "OTEVŘÍT" without case finds ID 2 first, and the exact "otevřít" finds ID 3.
TEST_F(Locate, AMemoTextIgnoresCaseAsAnyText) {
  SqliteDb Db;
  Db.Con->Execute(QStringLiteral("CREATE TABLE Notes(ID INTEGER PRIMARY KEY AUTOINCREMENT, Body LONGTEXT, Kind LONG)"));
  for (const char* Body : {"Hello", "Otevřít", "otevřít"})
    Db.Con->Execute(QStringLiteral("INSERT INTO Notes(Body, Kind) VALUES (?, 1)"), {Variant(QString::fromUtf8(Body))});
  TADOQuery* Q = Db.Query({"SELECT * FROM Notes ORDER BY ID"});
  Q->Open();
  TField* Body = Q->FieldByName("Body");
  // The check stops the test unless Body arrives as a memo field, which is the path this test is
  // meant to cover.
  ASSERT_TRUE(dynamic_cast<TMemoField*>(Body));
  for (const bool Filtered : {false, true}) {
    SCOPED_TRACE(Filtered ? "filtered" : "unfiltered");
    ApplyDataSetFilter(Q, Filtered ? QStringLiteral("Kind = 1") : String());
    EXPECT_TRUE(LocateFieldValue(Body, QStringLiteral("HELLO"), false));
    EXPECT_EQ(Q->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(LocateFieldValue(Body, QStringLiteral("OTEVŘÍT"), false));
    EXPECT_EQ(Q->FieldByName("ID")->AsInteger(), 2);
    EXPECT_FALSE(LocateFieldValue(Body, QStringLiteral("HELLO"), true));
    EXPECT_TRUE(LocateFieldValue(Body, QStringLiteral("otevřít"), true));
    EXPECT_EQ(Q->FieldByName("ID")->AsInteger(), 3);
  }
}
