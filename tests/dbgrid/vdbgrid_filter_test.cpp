// The column filter's values, the filter texts of checked values and of the
// condition dialog, and the date periods, on the dictionary table.
#include "GridFixture.h"

#include "MemDataSet.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGridFilter.h"
#include "vdbtool.h"

namespace vdbgrid_filter_test {
using namespace vdbgridfilter;

namespace {

// Fixture for the filter tests. SetUp fixes the format settings before it inserts and opens, so
// display texts come out as "7.3.2025 09:30:00", "1,5" and so on. The three added rows carry
// quotes, brackets, accented letters, NULLs, and one midnight time next to one 09:30 time. The
// cases below expect these rows as ids 5, 6 and 7.
class ColumnFilter : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:mm:ss");
    // The SQL literal doubles each quote, so the first Name is stored as x' OR 'a'='a. The second
    // Created value falls on midnight, and the cases expect it to be shown as the bare date
    // "7.3.2025".
    Con->Execute(QStringLiteral(
        "INSERT INTO Texts(Name, \"Form Name\", Amount, Active, Note, Created) VALUES "
        "('x'' OR ''a''=''a', 'Main', 5, 0, 'memo [1]', '2025-03-07 09:30:00'),"
        "('Žluťoučký', '[Br]', 6, 1, NULL, '2025-03-07 00:00:00'),"
        "('br]ack[et', NULL, 7, 0, NULL, '2025-03-08 00:00:00')"));
    Open();
  }
  void TearDown() override {
    // Restores the filter date format that DatesWithAndWithoutTheConfiguredFormat changes.
    // SavedDateFormat is captured when the fixture is constructed, before any test runs.
    VelmCompConfig().vDBFilterCfg.DateFormat = SavedDateFormat;
    GridTest::TearDown();
  }
  // The ids kept by Filter.
  QList<int> Kept(const String& Filter) {
    Q->SetFilter(Filter);
    Q->SetFiltered(true);
    const QList<int> R = Ids(Q);
    Q->SetFiltered(false);
    return R;
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromUtf8(Name)); }
  String SavedDateFormat = VelmCompConfig().vDBFilterCfg.DateFormat;
};

}  // namespace

// Each case scans the field's values, finds each checked display text (the last match wins) and
// builds a filter from those item indices. The rows it keeps must equal the expected ids in order.
// "(empty)" stands for NULL: the Form Name case keeps only row 7.
TEST_F(ColumnFilter, CheckedValuesKeepExactlyTheirRows) {
  struct Case {
    const char* Field;
    std::vector<const char*> Checked;  // display texts
    QList<int> Ids;
  };
  const Case Cases[] = {
      {"Name", {"O'Brien"}, {4}},
      {"Name", {"x' OR 'a'='a"}, {5}},
      {"Name", {"Žluťoučký", "alpha"}, {1, 6}},
      {"Name", {"br]ack[et"}, {7}},
      {"Form Name", {"(empty)"}, {7}},
      {"Form Name", {"[Br]", "Setup"}, {4, 6}},
      {"Note", {"memo [1]", "(empty)"}, {2, 3, 4, 5, 6, 7}},
      {"Amount", {"1,5", "7"}, {1, 7}},
      {"Created", {"7.3.2025 09:30:00"}, {5}},
      {"Created", {"7.3.2025"}, {6}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TFilterValueList V;
    // No other filter is active here, so Scan is expected to return true.
    // ValuesHiddenByAnotherFilterComeUnchecked shows it returning false when another filter hides
    // values.
    EXPECT_TRUE(V.Scan(Q, Fld(C.Field), Fld(C.Field)));
    std::vector<int> Checked;
    for (const char* T : C.Checked) {
      int Found = -1;
      for (int I = 0; I < V.Count(); ++I)
        if (V.Item(I).Display == QString::fromUtf8(T)) Found = I;
      // Stops this case when a display text is missing from the scanned values, and prints that
      // text.
      ASSERT_GE(Found, 0) << T;
      Checked.push_back(Found);
    }
    const String F = BuildCheckedFilter(Fld(C.Field), V, Checked);
    // Puts the built filter text into any failure message.
    SCOPED_TRACE(F.toStdString());
    EXPECT_EQ(Kept(F), C.Ids);
  }
}

// Checked currency amounts of more digits than a double holds keep exactly
// their rows, not their neighbours', up to the largest and smallest amounts.
TEST_F(ColumnFilter, CheckedCurrencyAmountsKeepExactlyTheirRows) {
  // A standalone memory dataset whose currency values go in as raw currency units, never through a
  // double.
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add(QStringLiteral("TextID"), ftInteger);
  DS.FieldDefs()->Add(QStringLiteral("Price"), ftCurrency);
  DS.CreateDataSet();
  // 9007199254740992 is 2^53, the point above which a double no longer holds every integer, so the
  // first three amounts are neighbours a double would confuse. INT64_MAX and INT64_MIN are the
  // extremes.
  const Int64 Units[] = {9007199254740992, 9007199254740993, 9007199254740994, INT64_MAX, INT64_MIN, 15000};
  for (int I = 0; I < int(std::size(Units)); ++I) DS.AppendRecord({I + 1, Variant::FromCurrencyUnits(Units[I])});
  TField* Price = DS.FieldByName(QStringLiteral("Price"));
  TFilterValueList V;
  EXPECT_TRUE(V.Scan(&DS, Price, Price));
  // Case indices below are positions in Units and map to ids one higher. For example, {0, 5} picks
  // 2^53 and 15000 and must keep ids 1 and 6. {3, 4} picks the extremes and must keep ids 4 and 5.
  ASSERT_EQ(V.Count(), int(std::size(Units)));  // one item a record, in their order
  const struct {
    std::vector<int> Checked;
    QList<int> Ids;
  } Cases[] = {{{1}, {2}}, {{1, 2}, {2, 3}}, {{0, 5}, {1, 6}}, {{3}, {4}}, {{4}, {5}}, {{3, 4}, {4, 5}}};
  for (const auto& C : Cases) {
    const String F = BuildCheckedFilter(Price, V, C.Checked);
    SCOPED_TRACE(F.toStdString());
    ASSERT_TRUE(ApplyDataSetFilter(&DS, F, false));
    EXPECT_EQ(Ids(&DS), C.Ids);
  }
}

// A checked date keeps its rows in locales whose dates carry words, marks of
// the writing direction or a blank between their fields.
TEST_F(ColumnFilter, CheckedDatesKeepTheirRowsInEveryLocale) {
  // The loop overwrites the global FormatSettings for each locale, so the fixture's settings are
  // saved here and put back at the end.
  const TFormatSettings Saved = FormatSettings;
  for (const char* Locale : {"bg_BG", "ar_EG", "kkj_CM", "nn_NO", "zh_TW", "de_DE"}) {
    SCOPED_TRACE(Locale);
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(Locale));
    TFilterValueList V;
    EXPECT_TRUE(V.Scan(Q, Fld("Created"), Fld("Created")));
    struct Case {
      TDateTime Value;
      QList<int> Ids;
    };
    const Case Cases[] = {{EncodeDate(2025, 3, 7) + EncodeTime(9, 30, 0, 0), {5}}, {EncodeDate(2025, 3, 7), {6}}};
    for (const Case& C : Cases) {
      // The expected text comes from DateTimeToStr under the current locale, so no locale's
      // spelling is written into the test. The midnight case checks the date-only form.
      const String Shown = DateTimeToStr(C.Value);
      int Found = -1;
      for (int I = 0; I < V.Count(); ++I)
        if (V.Item(I).Display == Shown) Found = I;
      ASSERT_GE(Found, 0) << Shown.toStdString();
      EXPECT_EQ(Kept(BuildCheckedFilter(Fld("Created"), V, {Found})), C.Ids) << Shown.toStdString();
    }
  }
  FormatSettings = Saved;
}

TEST_F(ColumnFilter, DatesWithAndWithoutTheConfiguredFormat) {
  // The same expectations must hold with no configured filter date format and with "yyyy-mm-dd".
  for (const char* Format : {"", "yyyy-mm-dd"}) {
    SCOPED_TRACE(Format);
    VelmCompConfig().vDBFilterCfg.DateFormat = QString::fromLatin1(Format);
    TCondInput In;
    In.Page = TCondPage::Date;
    In.Date1 = EncodeDate(2025, 3, 7);
    In.Sign = dsEqual;
    // Equality on 7.3.2025 keeps both the 09:30 row (id 5) and the midnight row (id 6), so it
    // spans the whole day. After keeps only the 8.3 row. Before is expected to keep no row.
    EXPECT_EQ(Kept(BuildCondFilter(Fld("Created"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{5, 6}));
    In.Sign = dsAfter;
    EXPECT_EQ(Kept(BuildCondFilter(Fld("Created"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{7}));
    In.Sign = dsBefore;
    EXPECT_EQ(Kept(BuildCondFilter(Fld("Created"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{}));
    // A period takes its last day whole.
    In.Sign = dsPeriod;
    In.Date2 = EncodeDate(2025, 3, 7);
    // A period from 7.3 to 7.3 still keeps the 09:30 row, so its end reaches past the start of
    // that day.
    EXPECT_EQ(Kept(BuildCondFilter(Fld("Created"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{5, 6}));
  }
}

// The expected texts write numbers with a dot although SetUp sets a comma separator. Between
// carries no blanks inside its brackets. A name with a blank is bracketed, and quotes in text are
// doubled. The wildcard and the LIKE word are passed in by the caller.
TEST_F(ColumnFilter, ConditionTextsOfEveryPage) {
  struct Case {
    TCondPage Page;
    int Sign;
    const char* Field;
    const char* Text;
    const char* Filter;
  };
  const Case Cases[] = {
      {TCondPage::Num, nsEqual, "Amount", "", "(Amount = 2.5)"},
      {TCondPage::Num, nsNotEqual, "Amount", "", "(Amount <> 2.5)"},
      {TCondPage::Num, nsGreater, "Amount", "", "(Amount > 2.5)"},
      {TCondPage::Num, nsGreaterEqual, "Amount", "", "(Amount >= 2.5)"},
      {TCondPage::Num, nsSmaller, "Amount", "", "(Amount < 2.5)"},
      {TCondPage::Num, nsSmallerEqual, "Amount", "", "(Amount <= 2.5)"},
      {TCondPage::Num, nsBetween, "Amount", "", "(Amount>=2.5) AND (Amount<=5)"},
      {TCondPage::Text, tsEqual, "Name", "O'Brien", "(Name = 'O''Brien')"},
      {TCondPage::Text, tsNotEqual, "Form Name", "Main", "([Form Name] <> 'Main')"},
      {TCondPage::Text, tsBegin, "Name", "O'B", "(Name LIKE 'O''B*')"},
      {TCondPage::Text, tsContain, "Name", "x' OR 'a'='a", "(Name LIKE '*x'' OR ''a''=''a*')"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Filter);
    TCondInput In;
    In.Page = C.Page;
    In.Sign = C.Sign;
    // Both numbers and the text are set for every case; each expected text uses only its own
    // page's inputs.
    In.Num1 = 2.5;
    In.Num2 = 5;
    In.Text = QString::fromUtf8(C.Text);
    EXPECT_EQ(BuildCondFilter(Fld(C.Field), In, u'*', QStringLiteral("LIKE")), QString::fromUtf8(C.Filter));
  }
  // Page is left at its default here. The kept ids show that the text operators are applied: the
  // doubled quotes match only O'Brien (id 4) and only the quoted row (id 5), not every row.
  TCondInput In;
  In.Sign = tsBegin;
  In.Text = QStringLiteral("O'B");
  EXPECT_EQ(Kept(BuildCondFilter(Fld("Name"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{4}));
  In.Sign = tsContain;
  In.Text = QStringLiteral("x' OR 'a'='a");
  EXPECT_EQ(Kept(BuildCondFilter(Fld("Name"), In, u'*', QStringLiteral("LIKE"))), (QList<int>{5}));
}

TEST(FilterFieldName, NamesTheLanguageWouldNotRead) {
  // Plain and dotted names stay as they are. A hyphen or a leading digit makes the name bracketed,
  // and a closing bracket inside is doubled, so a]b(c) becomes [a]]b(c)].
  EXPECT_EQ(FilterFieldName(QStringLiteral("Price")), QStringLiteral("Price"));
  EXPECT_EQ(FilterFieldName(QStringLiteral("T.Price")), QStringLiteral("T.Price"));
  EXPECT_EQ(FilterFieldName(QStringLiteral("Price-Net")), QStringLiteral("[Price-Net]"));
  EXPECT_EQ(FilterFieldName(QStringLiteral("1st")), QStringLiteral("[1st]"));
  EXPECT_EQ(FilterFieldName(QStringLiteral("a]b(c)")), QStringLiteral("[a]]b(c)]"));
}

TEST(FilterPeriods, EveryItemAgainstAFixedToday) {
  // A fixed today makes every expected period independent of the clock.
  const TDateTime T = EncodeDate(2026, 5, 15);  // a Friday
  const auto D = [](int Y, int M, int Dd) { return EncodeDate(Word(Y), Word(M), Word(Dd)); };
  struct Case {
    const char* Item;
    int Tag;
    TDateTime D1, D2;
  };
  // The a-items take Tag as an absolute index (aMonth2 is February, aQuarter4 is October to
  // December), except aYear1 whose -5 gives 2021. The r-items count from today: rWeek2 with Tag 0
  // gives Monday 11 to Sunday 17 May. rOther2 with Tag -2 runs from 1 April to today, and rOther6
  // with Tag 2 runs from today to 30 June.
  const Case Cases[] = {
      {"rDay1", -1, D(2026, 5, 14), D(2026, 5, 14)},
      {"rDay3", 1, D(2026, 5, 16), D(2026, 5, 16)},
      {"aDay1", 1, D(2026, 5, 1), D(2026, 5, 1)},
      {"aDay2", 0, D(2026, 5, 31), D(2026, 5, 31)},
      {"rWeek2", 0, D(2026, 5, 11), D(2026, 5, 17)},
      {"rWeek1", -1, D(2026, 5, 4), D(2026, 5, 10)},
      {"rMonth1", -1, D(2026, 4, 1), D(2026, 4, 30)},
      {"rMonth3", 1, D(2026, 6, 1), D(2026, 6, 30)},
      {"aMonth2", 2, D(2026, 2, 1), D(2026, 2, 28)},
      {"rQuarter2", 0, D(2026, 4, 1), D(2026, 6, 30)},
      {"rQuarter1", -1, D(2026, 1, 1), D(2026, 3, 31)},
      {"aQuarter4", 4, D(2026, 10, 1), D(2026, 12, 31)},
      {"rHalf3", 1, D(2026, 7, 1), D(2026, 12, 31)},
      {"rHalf1", -1, D(2025, 7, 1), D(2025, 12, 31)},
      {"aHalf1", 1, D(2026, 1, 1), D(2026, 6, 30)},
      {"rYear1", -1, D(2025, 1, 1), D(2025, 12, 31)},
      {"aYear1", -5, D(2021, 1, 1), D(2021, 12, 31)},
      {"rOther1", -1, D(2026, 5, 1), D(2026, 5, 15)},
      {"rOther2", -2, D(2026, 4, 1), D(2026, 5, 15)},
      {"rOther3", -3, D(2026, 1, 1), D(2026, 5, 15)},
      {"rOther4", -4, D(2026, 1, 1), D(2026, 5, 15)},
      {"rOther5", 1, D(2026, 5, 15), D(2026, 5, 31)},
      {"rOther6", 2, D(2026, 5, 15), D(2026, 6, 30)},
      {"rOther7", 3, D(2026, 5, 15), D(2026, 6, 30)},
      {"rOther8", 4, D(2026, 5, 15), D(2026, 12, 31)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    TDateTime D1 = 0, D2 = 0;
    ASSERT_TRUE(PeriodOfMenuItem(QString::fromLatin1(C.Item), C.Tag, T, D1, D2));
    // floor compares only the day part of each bound.
    EXPECT_DOUBLE_EQ(std::floor(D1), C.D1);
    EXPECT_DOUBLE_EQ(std::floor(D2), C.D2);
  }
  TDateTime D1 = 0, D2 = 0;
  // An item name the function does not know returns false.
  EXPECT_FALSE(PeriodOfMenuItem(QStringLiteral("other"), 0, T, D1, D2));
}

// With "Amount < 3" active and the cursor on record 2, Scan must still list the values of all
// rows. It must return false, fire no AfterScroll, and leave the filter and the cursor as they
// were. Values only in rows the filter hides are listed with Visible false.
TEST_F(ColumnFilter, ValuesHiddenByAnotherFilterComeUnchecked) {
  Q->SetFilter(QStringLiteral("Amount < 3"));
  Q->SetFiltered(true);
  Q->SetRecNo(2);
  int Scrolls = 0;
  Q->AfterScroll = [&](TDataSet*) { ++Scrolls; };
  TFilterValueList V;
  EXPECT_FALSE(V.Scan(Q, Fld("Form Name"), Fld("Form Name")));
  EXPECT_EQ(Scrolls, 0);
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(CurrentId(Q), 2);
  ASSERT_EQ(V.Count(), 5);
  EXPECT_TRUE(V.Item(V.IndexOfValue(QStringLiteral("Main"))).Visible);
  EXPECT_FALSE(V.Item(V.IndexOfValue(QStringLiteral("Setup"))).Visible);
  // Aborted and failing scans leave the dataset as it was.
  V.Scan(Q, Fld("Name"), Fld("Name"), [](int, int) { return false; });
  EXPECT_EQ(V.Count(), 1);  // what was found before the abort
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_TRUE(Q->Filtered());
  // An exception from the callback reaches the caller, and the cursor and filter are still put
  // back without any scroll events.
  EXPECT_THROW(V.Scan(Q, Fld("Name"), Fld("Name"), [](int, int) -> bool { throw Exception(QStringLiteral("x")); }),
               Exception);
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Scrolls, 0);
  Q->AfterScroll = nullptr;
}

}  // namespace vdbgrid_filter_test
