// Building filter conditions for each field kind with hostile values, applying
// them (a rejected expression answered through the dialog runner) and
// filtering by a field's current value.
#include "vdbtool.h"

#include "DBGrids.h"
#include "DbToolFixture.h"
#include "../DateTimeSamples.h"
#include "../UserLocale.h"
#include "Dialogs.h"
#include "Forms.h"
#include "vdlg.h"

#include <QTest>
#include <cmath>

namespace {

class Filters : public ToolTest {
protected:
  void SetUp() override {
    ToolTest::SetUp();
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    ToolTest::TearDown();
  }
  // Filters DataSet by Field's value in the record whose field Key is Id: the
  // filter keeps that record alone. Hands back the filter.
  static String ExpectKeptAlone(TDataSet* DataSet, const char* Key, int Id, const char* Field) {
    EXPECT_TRUE(ClearDataSetFilter(DataSet));
    EXPECT_TRUE(DataSet->Locate(QString::fromLatin1(Key), Id));
    EXPECT_TRUE(FilterByFieldValue(DataSet->FieldByName(QString::fromLatin1(Field)), 0));
    EXPECT_EQ(DataSet->RecordCount(), 1) << DataSet->Filter().toStdString();
    EXPECT_EQ(DataSet->FieldByName(QString::fromLatin1(Key))->AsInteger(), Id);
    return DataSet->Filter();
  }
  // Answers the next dialog with its first button and hands back its texts.
  void AnswerError(QStringList* Texts) {
    DialogRunner().Answer([Texts](TComponent* C) -> int {
      auto* F = dynamic_cast<TvDlgForm*>(C);
      if (!F) return mrAbort;
      for (TvHTMLLabel* L : F->DlgLabels) Texts->append(L->Caption());
      QTest::mouseClick(F->DlgButtons.at(0)->Widget(), Qt::LeftButton);
      return mrNone;
    });
  }
};

// Each condition is built, then applied to the one-row dataset: the value must
// stay one value, so the text parses and selects what it says.
TEST_F(Filters, BuildFieldFilterForEachKind) {
  UseCommaLocale();
  auto DS = MakeKinds();
  struct Case {
    const char* Field;
    const char* Value;
    bool IsNull, IsNotNull;
    const char* Op;
    const char* Want;
    int Rows;  // rows the condition selects; -1: no condition; -2: rejected as a whole value
  };
  const Case Cases[] = {
      {"Name", "O'Brien", false, false, "", "(Name = 'O''Brien')", 1},
      {"Name", "x' OR 'a'='a", false, false, "", "(Name = 'x'' OR ''a''=''a')", 0},
      {"Name", "a] OR [b", false, false, "", "(Name = 'a] OR [b')", 0},
      {"Name", "o'*", false, false, "LIKE", "(Name LIKE 'o''*')", 1},
      {"Name", "", true, false, "", "(Name =  NULL )", 0},
      {"Name", "", false, true, "", "(Name <>  NULL )", 1},
      {"Last_Name", "x", false, false, "", "([Last_Name] = 'x')", 1},
      {"Id", "7", false, false, "", "(Id = 7)", 1},
      {"Id", "1) OR (1=1", false, false, "", "(Id = '1) OR (1=1')", -2},
      {"Id", "", false, false, "", "(Id = '')", -2},
      {"Id", "5", false, false, ">", "(Id > 5)", 1},
      {"Amount", "2,5", false, false, "", "(Amount = 2.5)", 1},
      {"Big", "1099511627776", false, false, "", "(Big = 1099511627776)", 1},
      {"Flag", "True", false, false, "", "(Flag = true)", 1},
      {"Flag", "1", false, false, "", "(Flag = true)", 1},
      {"Flag", "no", false, false, "", "(Flag = false)", 0},
      {"Born", "15.1.1980", false, false, "", "(Born = '15.1.1980')", 1},
      {"Note", "it's", false, false, "", "(Note = 'it''s')", 0},
      {"Pic", "x", false, false, "", "", -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Want);
    const String Got = BuildFieldFilter(DS->FieldByName(QString::fromUtf8(C.Field)), QString::fromUtf8(C.Value),
                                        C.IsNull, C.IsNotNull, QString::fromUtf8(C.Op));
    EXPECT_EQ(Got, QString::fromUtf8(C.Want));
    if (C.Rows == -1) continue;
    if (C.Rows == -2) {
      EXPECT_FALSE(ApplyDataSetFilter(DS.get(), Got, false));
      continue;
    }
    ASSERT_TRUE(ApplyDataSetFilter(DS.get(), Got, false));
    EXPECT_EQ(DS->RecordCount(), C.Rows);
  }
  ApplyDataSetFilter(DS.get(), String(), false);

  // The field's own display values count as its true text.
  static_cast<TBooleanField*>(DS->FieldByName("Flag"))->SetDisplayValues(QStringLiteral("Ano;Ne"));
  EXPECT_EQ(BuildFieldFilterBasic(DS->FieldByName("Flag"), QStringLiteral("ano"), false, String()),
            QStringLiteral("(Flag = true)"));
  EXPECT_EQ(BuildFieldFilterBasic(nullptr, QStringLiteral("x"), false, String()), String());
}

TEST_F(Filters, ConditionTexts) {
  EXPECT_EQ(BuildCondition("A", "=", "1", ""), QStringLiteral("(A = 1)"));
  EXPECT_EQ(BuildBetweenCondition("D", "1", "5", "'"), QStringLiteral("(D>='1') AND (D<='5')"));
  UseCommaLocale();
  EXPECT_EQ(FloatToFilterText(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(DateToFilterText(Day(1980, 1, 15)), QStringLiteral("15.1.1980"));
  VelmCompConfig().vDBFilterCfg.DateFormat = QStringLiteral("yyyy-mm-dd");
  EXPECT_EQ(DateToFilterText(Day(1980, 1, 15)), QStringLiteral("1980-01-15"));
  VelmCompConfig().vDBFilterCfg.DateFormat.clear();
}

// A field whose name holds "]" is filtered through its escaped name.
TEST_F(Filters, BracketInFieldName) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("a]b c", ftInteger);
  DS.CreateDataSet();
  for (int I : {1, 2, 3}) DS.AppendRecord({I});
  DS.Locate("a]b c", 2);
  EXPECT_TRUE(FilterByFieldValue(DS.FieldByName("a]b c"), 0));
  EXPECT_EQ(DS.Filter(), QStringLiteral("([a]]b c] = 2)"));
  EXPECT_EQ(DS.RecordCount(), 1);
}

TEST_F(Filters, ApplyKeepsTheRecordAndSwitchesOff) {
  auto DS = MakeKinds();
  DS->Edit();
  DS->FieldByName("Id")->SetAsInteger(1);
  DS->Post();
  for (int I = 2; I <= 6; ++I) DS->AppendRecord({"n", I});
  DS->Locate("Id", 4);
  EXPECT_TRUE(ApplyDataSetFilter(DS.get(), QStringLiteral("  Id >= 3  ")));
  EXPECT_EQ(DS->Filter(), QStringLiteral("Id >= 3"));
  EXPECT_EQ(DS->FieldByName("Id")->AsInteger(), 4);  // still in view: kept
  EXPECT_TRUE(ApplyDataSetFilter(DS.get(), QStringLiteral("Id >= 5")));
  EXPECT_EQ(DS->FieldByName("Id")->AsInteger(), 5);  // gone from view: the first
  // An empty filter switches filtering off and leaves the text.
  EXPECT_TRUE(ApplyDataSetFilter(DS.get(), QStringLiteral(" ")));
  EXPECT_FALSE(DS->Filtered());
  EXPECT_EQ(DS->Filter(), QStringLiteral("Id >= 5"));
  EXPECT_EQ(DS->RecordCount(), 6);
  EXPECT_EQ(DS->FieldByName("Id")->AsInteger(), 5);
  EXPECT_FALSE(ApplyDataSetFilter(nullptr, QStringLiteral("Id = 1")));
  // Filtering a closed dataset just stores the text.
  DS->Close();
  EXPECT_TRUE(ApplyDataSetFilter(DS.get(), QStringLiteral("Id = 2")));
  EXPECT_TRUE(DS->Filtered());
}

TEST_F(Filters, BadExpressionIsReportedAndStateRestored) {
  auto DS = MakeKinds();
  for (int I = 8; I <= 10; ++I) DS->AppendRecord({"n", I});
  ASSERT_TRUE(ApplyDataSetFilter(DS.get(), QStringLiteral("Id >= 8")));
  DS->Last();
  ASSERT_EQ(DS->FieldByName("Id")->AsInteger(), 10);
  Screen->SetCursor(crDefault);

  QStringList Texts;
  AnswerError(&Texts);
  EXPECT_FALSE(ApplyDataSetFilter(DS.get(), QStringLiteral("Id >= 'unclosed")));
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_EQ(Texts[0], QStringLiteral("Error in expression."));
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("no closing quote"))) << Texts[1].toStdString();
  // The filter in force stays, so do the record, the controls and the cursor.
  EXPECT_EQ(DS->Filter(), QStringLiteral("Id >= 8"));
  EXPECT_TRUE(DS->Filtered());
  EXPECT_EQ(DS->RecordCount(), 3);
  EXPECT_EQ(DS->FieldByName("Id")->AsInteger(), 10);
  EXPECT_FALSE(DS->ControlsDisabled());
  EXPECT_EQ(Screen->Cursor(), crDefault);

  // Unknown field, without the dialog.
  EXPECT_FALSE(ApplyDataSetFilter(DS.get(), QStringLiteral("Nope = 1"), false));
  EXPECT_FALSE(DS->ControlsDisabled());
}

TEST_F(Filters, FilterByFieldValueCombines) {
  auto DS = MakeKinds();
  DS->AppendRecord({"x", 8, 1.0, false});
  DS->AppendRecord({"y", 9, 2.5, true});
  DS->Locate("Id", 8);
  TField* Name = DS->FieldByName("Name");
  TField* Amount = DS->FieldByName("Amount");
  struct Case { const char* Old; TField* F; Byte Combine; const char* Want; int Rows; };
  const Case Cases[] = {
      {"(Amount=1)", Name, 1, "((Amount=1)) AND (Name = 'x')", 1},
      {"(Amount=1)", Name, 2, "((Amount=1)) OR (Name = 'x')", 1},
      {"(Id>=8)", Name, 2, "((Id>=8)) OR (Name = 'x')", 2},
      {"(Id>=8)", Amount, 0, "(Amount = 1)", 1},
      {"(Id>=8)", Amount, 7, "(Amount = 1)", 1},
      {"", Name, 1, "(Name = 'x')", 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Want);
    ApplyDataSetFilter(DS.get(), QString::fromUtf8(C.Old));
    DS->Locate("Id", 8);
    ASSERT_EQ(DS->FieldByName("Id")->AsInteger(), 8);
    EXPECT_TRUE(FilterByFieldValue(C.F, C.Combine));
    EXPECT_EQ(DS->Filter(), QString::fromUtf8(C.Want));
    EXPECT_EQ(DS->RecordCount(), C.Rows);
  }
  // A text left behind by switching filtering off is not combined again.
  ApplyDataSetFilter(DS.get(), QStringLiteral("(Flag=true)"));
  ApplyDataSetFilter(DS.get(), String());
  DS->Locate("Id", 8);
  EXPECT_TRUE(FilterByFieldValue(Name, 1));
  EXPECT_EQ(DS->Filter(), QStringLiteral("(Name = 'x')"));

  // The value with an apostrophe, booleans by the configured words, nulls.
  ApplyDataSetFilter(DS.get(), String());
  DS->First();
  EXPECT_TRUE(FilterByFieldValue(Name, 0));
  EXPECT_EQ(DS->Filter(), QStringLiteral("(Name = 'O''Brien')"));
  EXPECT_EQ(DS->RecordCount(), 1);
  EXPECT_TRUE(FilterByFieldValue(DS->FieldByName("Flag"), 0));
  EXPECT_EQ(DS->Filter(), QStringLiteral("(Flag = true)"));
  EXPECT_EQ(DS->RecordCount(), 2);
  ApplyDataSetFilter(DS.get(), String());
  DS->Locate("Id", 8);
  EXPECT_TRUE(FilterByFieldValue(DS->FieldByName("Born"), 0));
  EXPECT_EQ(DS->Filter(), QStringLiteral("(Born =  NULL )"));
  EXPECT_EQ(DS->RecordCount(), 2);
  EXPECT_FALSE(FilterByFieldValue(DS->FieldByName("Pic"), 0));
  EXPECT_FALSE(FilterByFieldValue(nullptr, 0));
  EXPECT_FALSE(FilterByGridSelectedField(nullptr, 0));
}

// The application's datasets: a value taken from a row of the database.
TEST_F(Filters, FilterByFieldValueOnAdoQuery) {
  SqliteDb Db;
  Db.Add("x' OR 'a'='a", 1.0, Variant::Null());
  Db.Add("plain", 2.0, Variant::Null());
  Db.Add("O'Brien", 3.0, Variant::Null());
  TADOQuery* Q = Db.Query({"SELECT * FROM Texts ORDER BY TextID"});
  Q->Open();
  EXPECT_TRUE(FilterByFieldValue(Q->FieldByName("TextValue"), 0));
  EXPECT_EQ(Q->RecordCount(), 1);
  EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), 1);
  EXPECT_TRUE(ClearDataSetFilter(Q));
  EXPECT_EQ(Q->RecordCount(), 3);
  Q->Last();
  EXPECT_TRUE(FilterByFieldValue(Q->FieldByName("TextValue"), 2));
  EXPECT_EQ(Q->RecordCount(), 1);  // filter was off: nothing to combine
}


// The condition of a held value: "=" as before, and for a text ending in "*"
// the two bounds that compare it whole.
TEST_F(Filters, FieldValueFilterTexts) {
  auto DS = MakeKinds();
  const struct {
    const char* Field;
    const char* Text;
    bool IsNull;
    const char* Want;
  } Cases[] = {
      {"Name", "abc", false, "(Name = 'abc')"},
      {"Name", "O'Brien", false, "(Name = 'O''Brien')"},
      {"Name", "a* ", false, "(Name = 'a* ')"},
      {"Name", "", true, "(Name =  NULL )"},
      {"Name", "it's*", false, "((Name >= 'it''s*') AND (Name <= 'it''s*'))"},
      {"Last_Name", "*", false, "(([Last_Name] >= '*') AND ([Last_Name] <= '*'))"},
      {"Note", "a*", false, "((Note >= 'a*') AND (Note <= 'a*'))"},
      {"Id", "7", false, "(Id = 7)"},
      {"Pic", "x*", false, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FieldValueFilter(DS->FieldByName(QString::fromLatin1(C.Field)), QString::fromUtf8(C.Text), C.IsNull),
              QString::fromUtf8(C.Want));
}

// The texts of one column and, for each record, the records that filtering by
// its text keeps: those holding the same text, letter case aside (the filter
// ignores it), whatever the text holds: quotes, blanks, pattern characters,
// nothing at all, or a "*" at its end, which "=" matches as a prefix on a
// dataset comparing partially.
struct TEqualTexts {
  const char* Text;  // nullptr: null
  std::vector<int> Kept;
};
const TEqualTexts EqualTexts[] = {
    {"abc", {1, 2}}, {"ABC", {1, 2}}, {"abcd", {3}}, {"O'Brien", {4}}, {"O'Brien ", {5}}, {"50%", {6}},
    {"500", {7}},    {"a_c", {8}},    {"", {9}},     {nullptr, {10}},  {"a", {11}},       {"ab", {12}},
    {"a* ", {13}},
    {"a*", {14, 15}}, {"A*", {14, 15}}, {"a**", {16}}, {"*", {17}}, {"50*", {18}},
};

// Fills a text column Name of records numbered from 1 in Id.
template <typename Add> void AddEqualTexts(Add&& AddRecord) {
  int Id = 0;
  for (const TEqualTexts& T : EqualTexts)
    AddRecord(++Id, T.Text ? Variant(QString::fromUtf8(T.Text)) : Variant::Null());
}

void ExpectEqualTextsKept(TDataSet* DS) {
  int Id = 0;
  for (const TEqualTexts& T : EqualTexts) {
    SCOPED_TRACE(T.Text ? T.Text : "null");
    ASSERT_TRUE(ClearDataSetFilter(DS));
    ASSERT_TRUE(DS->Locate(QStringLiteral("Id"), ++Id));
    ASSERT_TRUE(FilterByFieldValue(DS->FieldByName(QStringLiteral("Name")), 0));
    std::vector<int> Kept;
    for (DS->First(); !DS->Eof(); DS->Next()) Kept.push_back(DS->FieldByName(QStringLiteral("Id"))->AsInteger());
    EXPECT_EQ(Kept, T.Kept) << DS->Filter().toStdString();
  }
}

// On in-memory datasets under each filter option, and on a database query.
TEST_F(Filters, FilterByFieldValueKeepsExactlyTheEqualTexts) {
  for (const TFilterOptions Options : {TFilterOptions{}, TFilterOptions{foNoPartialCompare},
                                       TFilterOptions{foCaseInsensitive},
                                       TFilterOptions{foCaseInsensitive, foNoPartialCompare}}) {
    SCOPED_TRACE(int(Options.Contains(foNoPartialCompare)) * 2 + int(Options.Contains(foCaseInsensitive)));
    for (TFieldType Type : {ftWideString, ftString, ftWideMemo}) {
      TMemDataSet DS(nullptr);
      DS.FieldDefs()->Add("Id", ftInteger);
      DS.FieldDefs()->Add("Name", Type, 20);
      DS.CreateDataSet();
      DS.SetFilterOptions(Options);
      AddEqualTexts([&](int Id, const Variant& V) { DS.AppendRecord({Id, V}); });
      ExpectEqualTextsKept(&DS);
    }
    SqliteDb Db;
    Db.Con->Execute(QStringLiteral("CREATE TABLE Words(Id INTEGER PRIMARY KEY, Name TEXT(20))"));
    AddEqualTexts([&](int Id, const Variant& V) {
      Db.Con->Execute(QStringLiteral("INSERT INTO Words VALUES (?, ?)"), {Id, V});
    });
    TADOQuery* Q = Db.Query({QStringLiteral("SELECT * FROM Words ORDER BY Id")});
    Q->Open();
    Q->SetFilterOptions(Options);
    ExpectEqualTextsKept(Q);
  }
}

// Filtering by a record's value always keeps that record: a double goes into
// the filter with every digit it holds, not its 15-digit text, in every
// locale; a value of 15 digits or fewer gives the filter as before.
TEST_F(Filters, FilterByFieldValueKeepsTheRecordOfEveryDouble) {
  const double Values[] = {2.5, 0.30000000000000004, 0.3, 1.2345678901234567, std::nextafter(1.2345678901234567, 2.0),
                           1e-22, -1e300};
  for (const char* Locale : {"C", "en_US", "de_DE", "fr_FR"}) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    SqliteDb Db;
    for (double X : Values) Db.Add("v", X, Variant::Null());
    TADOQuery* Q = Db.Query({"SELECT * FROM Texts ORDER BY TextID"});
    Q->Open();
    for (int I = 0; I < int(std::size(Values)); ++I) {
      SCOPED_TRACE(std::string(Locale) + " " + std::to_string(I));
      ASSERT_TRUE(ClearDataSetFilter(Q));
      ASSERT_TRUE(Q->Locate("TextID", I + 1));
      EXPECT_TRUE(FilterByFieldValue(Q->FieldByName("Ratio"), 0));
      EXPECT_EQ(Q->RecordCount(), 1) << Q->Filter().toStdString();
      EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), I + 1);
    }
    ASSERT_TRUE(ClearDataSetFilter(Q));
    Q->First();
    EXPECT_TRUE(FilterByFieldValue(Q->FieldByName("Ratio"), 0));
    EXPECT_EQ(Q->Filter(), QStringLiteral("(Ratio = 2.5)"));
  }
}

// Filtering by a record's currency amount keeps that record alone, in every
// locale: the amount goes into the filter with all four decimals, as a number
// with "." before them, and the filter reads it back exactly, also with more
// digits than a double holds, up to the largest and smallest amounts.
TEST_F(Filters, FilterByFieldValueKeepsTheRecordOfEveryCurrencyAmount) {
  const Int64 Units[] = {123456789012345,  123456789012346,  -999999999999999, 1,         0,
                         9007199254740993, 9007199254740992, 9007199254740994, INT64_MAX, INT64_MIN,
                         INT64_MAX - 1};
  for (const char* Locale : DateTimeSampleLocales) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    TMemDataSet DS(nullptr);
    DS.FieldDefs()->Add("Id", ftInteger);
    DS.FieldDefs()->Add("Price", ftCurrency);
    DS.FieldDefs()->Add("Share", ftBCD, 4);
    DS.CreateDataSet();
    for (int I = 0; I < int(std::size(Units)); ++I)
      DS.AppendRecord({I + 1, Variant::FromCurrencyUnits(Units[I]), Variant::FromCurrencyUnits(Units[I])});
    for (const char* Field : {"Price", "Share"})
      for (int I = 1; I <= int(std::size(Units)); ++I) {
        SCOPED_TRACE(std::string(Locale) + " " + Field + " " + std::to_string(I));
        const String Filter = ExpectKeptAlone(&DS, "Id", I, Field);
        if (I == 1 && Field == std::string("Price")) {
          EXPECT_EQ(Filter, QStringLiteral("(Price = 12345678901.2345)"));
        }
      }
  }
}

// Filtering by a record's date-time keeps that record alone, in every locale:
// the time of day goes into the filter with its milliseconds, and with more
// decimals when it lies between them; midnight is written as the date alone.
TEST_F(Filters, FilterByFieldValueKeepsTheRecordOfEveryDateTime) {
  const std::vector<Variant> Samples = DateTimeSamples();
  const char* const GermanTexts[] = {"(Created = '05.03.2024')", "(Created = '05.03.2024 12:00:00')",
                                     "(Created = '06.03.2024 12:00:00')", "(Created = '05.03.2024 12:00:00,123')"};
  for (const char* Locale : DateTimeSampleLocales) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    SqliteDb Db;
    for (const Variant& V : Samples) Db.Add("v", 1.0, V);
    TADOQuery* Q = Db.Query({"SELECT * FROM Texts ORDER BY TextID"});
    Q->Open();
    for (int I = 1; I <= int(Samples.size()); ++I) {
      SCOPED_TRACE(std::string(Locale) + " " + std::to_string(I));
      ASSERT_TRUE(ClearDataSetFilter(Q));
      ASSERT_TRUE(Q->Locate("TextID", I));
      EXPECT_TRUE(FilterByFieldValue(Q->FieldByName("Created"), 0));
      EXPECT_EQ(Q->RecordCount(), 1) << Q->Filter().toStdString();
      EXPECT_EQ(Q->FieldByName("TextID")->AsInteger(), I);
      if (std::string(Locale) == "de_DE" && I <= int(std::size(GermanTexts))) {
        EXPECT_EQ(Q->Filter(), QString::fromUtf8(GermanTexts[I - 1]));
      }
    }
  }
}

// A time field keeps the record of each time of day alone, in every locale:
// whole seconds and milliseconds are written as before; the time of day of a
// date-time (its fraction, which holds the day's digits too) and a time just
// before or after midnight take as many decimals of the second as they need.
TEST_F(Filters, FilterByFieldValueKeepsTheRecordOfEveryTimeOfDay) {
  const TDateTime Day = EncodeDate(2024, 3, 5), Ms = 1.0 / 86400000;
  const struct {
    TDateTime Value;
    const char* German;  // the filter under de_DE; empty: not pinned
  } Times[] = {
      {EncodeTime(0, 0, 1, 0), "(At = '00:00:01')"},
      {EncodeTime(12, 0, 0, 1), "(At = '12:00:00,001')"},
      {0, "(At = '00:00:00')"},
      {(Day + EncodeTime(0, 0, 1, 0)) - Day, ""},
      {(Day + 0.3 * Ms) - Day, ""},
      {0.3 * Ms, ""},
      {1 - 0.3 * Ms, "(At = '23:59:59,9997')"},
      {(Day + 1 - 0.3 * Ms) - Day, ""},
  };
  for (const char* Locale : DateTimeSampleLocales) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    TMemDataSet DS(nullptr);
    DS.FieldDefs()->Add("Id", ftInteger);
    DS.FieldDefs()->Add("At", ftTime);
    DS.CreateDataSet();
    for (int I = 0; I < int(std::size(Times)); ++I) DS.AppendRecord({I + 1, Variant::FromDateTime(Times[I].Value)});
    for (int I = 1; I <= int(std::size(Times)); ++I) {
      SCOPED_TRACE(std::string(Locale) + " " + std::to_string(I));
      const String Filter = ExpectKeptAlone(&DS, "Id", I, "At");
      if (std::string(Locale) == "de_DE" && *Times[I - 1].German) {
        EXPECT_EQ(Filter, QString::fromUtf8(Times[I - 1].German));
      }
    }
  }
}

// Every kind of field: the value goes into the filter as the field holds it,
// not as its display format shows it, and keeps its record alone.
TEST_F(Filters, FilterByFieldValueKeepsTheRecordOfEveryKind) {
  for (const char* Locale : DateTimeSampleLocales) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    TMemDataSet DS(nullptr);
    const struct {
      const char* Name;
      TFieldType Type;
      int Size;
    } Fields[] = {{"Id", ftInteger, 0},     {"Count", ftInteger, 0},    {"Price", ftCurrency, 0},
                  {"Ratio", ftFloat, 0},    {"Weight", ftSingle, 0},    {"Share", ftBCD, 6},
                  {"Big", ftLargeint, 0},   {"Flag", ftBoolean, 0},     {"At", ftTime, 0},
                  {"Born", ftDate, 0},      {"Stamp", ftDateTime, 0},   {"Name", ftWideString, 20},
                  {"Key", ftGuid, 38}};
    for (const auto& F : Fields) DS.FieldDefs()->Add(QString::fromLatin1(F.Name), F.Type, F.Size);
    DS.CreateDataSet();
    static_cast<TNumericField*>(DS.FieldByName("Count"))->SetDisplayFormat(QStringLiteral("#,##0"));
    static_cast<TNumericField*>(DS.FieldByName("Price"))->SetDisplayFormat(QStringLiteral("0.00"));
    static_cast<TNumericField*>(DS.FieldByName("Ratio"))->SetDisplayFormat(QStringLiteral("0.00"));
    static_cast<TDateTimeField*>(DS.FieldByName("Stamp"))->SetDisplayFormat(QStringLiteral("yyyy-mm-dd hh:nn"));
    static_cast<TBooleanField*>(DS.FieldByName("Flag"))->SetDisplayValues(QStringLiteral("Ano;Ne"));
    const TDateTime Day = EncodeDate(2024, 3, 5), Noon = Day + 0.5;
    const Variant Null = Variant::Null();
    DS.AppendRecord({1, 1234, Variant::FromCurrencyUnits(12345), 0.3, 1.1f, 1.234568, Int64(1) << 40, true,
                     Variant::FromDateTime(0.5), Variant::FromDateTime(Day), Variant::FromDateTime(Day), "O'Brien",
                     "{00000000-0000-0000-0000-000000000001}"});
    DS.AppendRecord({2, 1235, Variant::FromCurrencyUnits(12346), 0.1 + 0.2, 1.2f, 1.234567 + 1e-6,
                     (Int64(1) << 40) + 1, false, Variant::FromDateTime(0.5 + EncodeTime(0, 0, 0, 1)),
                     Variant::FromDateTime(Day + 1), Variant::FromDateTime(Noon), "x' OR 'a'='a",
                     "{00000000-0000-0000-0000-000000000002}"});
    DS.AppendRecord({3, 12345, Variant::FromCurrencyUnits(12300), 0.31, 1.3f, 1.5, -(Int64(1) << 40), Null,
                     Variant::FromDateTime(1.0 / 3), Variant::FromDateTime(Day - 1),
                     Variant::FromDateTime(Noon + EncodeTime(0, 0, 0, 1)), "a*", "{00000000-0000-0000-0000-000000000003}"});
    for (const auto& F : Fields)
      for (int Id = 1; Id <= 3; ++Id) {
        SCOPED_TRACE(std::string(Locale) + " " + F.Name + " " + std::to_string(Id));
        ASSERT_TRUE(ClearDataSetFilter(&DS));
        ASSERT_TRUE(DS.Locate("Id", Id));
        EXPECT_TRUE(FilterByFieldValue(DS.FieldByName(QString::fromLatin1(F.Name)), 0));
        EXPECT_EQ(DS.RecordCount(), 1) << DS.Filter().toStdString();
        EXPECT_EQ(DS.FieldByName("Id")->AsInteger(), Id);
      }
  }
}

// A lookup field filters, and is duplicated, through its key field.
TEST_F(Filters, LookupFieldGoesThroughItsKey) {
  TComponent Owner(nullptr);
  auto* Cities = new TMemDataSet(&Owner);
  Cities->FieldDefs()->Add("CityID", ftInteger);
  Cities->FieldDefs()->Add("CityName", ftWideString, 20);
  Cities->CreateDataSet();
  Cities->AppendRecord({1, "Prague"});
  Cities->AppendRecord({2, "Brno"});
  auto* DS = new TMemDataSet(&Owner);
  auto AddField = [&](TField* F, const char* Name, TFieldKind Kind) {
    F->SetFieldName(QString::fromUtf8(Name));
    F->SetFieldKind(Kind);
    F->SetDataSet(DS);
    return F;
  };
  AddField(new TIntegerField(&Owner), "ID", fkData)->SetTag(1);
  AddField(new TIntegerField(&Owner), "CityID", fkData)->SetTag(1);
  TField* City = AddField(new TWideStringField(&Owner), "City", fkLookup);
  City->SetLookupDataSet(Cities);
  City->SetKeyFields("CityID");
  City->SetLookupKeyFields("CityID");
  City->SetLookupResultField("CityName");
  City->SetTag(1);
  DS->CreateDataSet();
  for (int I : {1, 2, 3}) DS->AppendRecord({I, I == 2 ? 1 : 2});
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS);
  auto* Grid = new TDBGrid(&Owner);
  Grid->SetDataSource(Src);
  DS->First();
  ASSERT_EQ(City->AsString(), QStringLiteral("Brno"));

  EXPECT_EQ(BuildFieldFilterBasic(City, QStringLiteral("2"), false, String()), QStringLiteral("(CityID = 2)"));
  Grid->SetSelectedField(City);
  ASSERT_EQ(Grid->SelectedField(), City);
  EXPECT_TRUE(FilterByGridSelectedField(Grid, 0));
  EXPECT_EQ(DS->Filter(), QStringLiteral("(CityID = 2)"));
  EXPECT_EQ(DS->RecordCount(), 2);

  // Only the data fields are listed with 128; the lookup shows its value after a copy.
  TStringList L;
  GetFieldList(DS, &L, flfAllTypes | flfOnlyData);
  EXPECT_EQ(Lines(&L), (QStringList{"ID", "CityID"}));
  ApplyDataSetFilter(DS, String());
  DS->Last();
  EXPECT_TRUE(DuplicateRecord(DS, -1, true));
  EXPECT_EQ(City->AsString(), QStringLiteral("Brno"));
  DS->Cancel();
}

}  // namespace
