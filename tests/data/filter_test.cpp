#include "DataTestFixture.h"
#include "../UserLocale.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char* Text;
  std::vector<int> Ids;
};

class FilterText : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterText, SelectsRows) {
  auto DS = MakePeople();
  DS->SetFilter(QString::fromUtf8(GetParam().Text));
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), GetParam().Ids) << GetParam().Text;
  EXPECT_EQ(DS->RecordCount(), int(GetParam().Ids.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterText,
    ::testing::Values(
        // comparisons and letter case (text ignores case, as the Access engine)
        FilterCase{"Name = 'adam'", {1, 6}},
        FilterCase{"Name='ADAM'", {1, 6}},
        FilterCase{"City = 'Prague'", {1, 3}},
        FilterCase{"Name <> 'adam'", {2, 3, 4, 5}},
        FilterCase{"Name != 'adam'", {2, 3, 4, 5}},
        FilterCase{"Name > 'c'", {3, 4, 5}},
        FilterCase{"Name <= 'barbara'", {1, 2, 6}},
        FilterCase{"Name = 'émile'", {5}},
        FilterCase{"City = 'PLZEŇ'", {6}},
        // numbers, booleans, a decimal point
        FilterCase{"ID >= 5", {5, 6}},
        FilterCase{"Amount > 10.5", {2, 3, 6}},
        FilterCase{"Amount < 20.0", {1, 5}},
        FilterCase{"Amount = 20", {2}},
        FilterCase{"ID = '3'", {3}},
        FilterCase{"Active = true", {1, 3, 5}},
        FilterCase{"Active=FALSE", {2, 4, 6}},
        FilterCase{"Active", {1, 3, 5}},
        FilterCase{"NOT Active", {2, 4, 6}},
        FilterCase{"Active = 1", {1, 3, 5}},
        // dates quoted or between #
        FilterCase{"Born = #1980-01-15#", {1, 6}},
        FilterCase{"Born > '1985-01-01'", {3, 5}},
        FilterCase{"Born < #6/30/1975#", {}},
        FilterCase{"Born <= #6/30/1975#", {2}},
        // NULL with =, <>, IS [NOT] NULL; comparisons with null values fail
        FilterCase{"Note = NULL", {1, 6}},
        FilterCase{"Note IS NULL", {1, 6}},
        FilterCase{"Note <> NULL", {2, 3, 4, 5}},
        FilterCase{"Note is not null", {2, 3, 4, 5}},
        FilterCase{"Amount < 1000", {1, 2, 3, 5, 6}},
        FilterCase{"Note = ''", {3}},
        // quoted strings with doubled apostrophes
        FilterCase{"Note = 'O''Brien'", {4}},
        FilterCase{"Note = 'o''brien'", {4}},
        // LIKE with * % ? _
        FilterCase{"Name LIKE 'a*'", {1, 6}},
        FilterCase{"Name LIKE '%a%a%'", {1, 2, 4, 6}},
        FilterCase{"Name LIKE '?ana'", {4}},
        FilterCase{"Name LIKE '_dam'", {1, 6}},
        FilterCase{"Note LIKE '*brien'", {4}},
        FilterCase{"Name NOT LIKE 'a*'", {2, 3, 4, 5}},
        FilterCase{"Name LIKE 'adam'", {1, 6}},
        // partial compare with a trailing *
        FilterCase{"Name = 'ba*'", {2}},
        FilterCase{"Name <> 'a*'", {2, 3, 4, 5}},
        // AND, OR, NOT and parentheses to any depth; precedence AND over OR
        FilterCase{"City = 'Brno' AND Active = true", {5}},
        FilterCase{"City = 'Brno' OR ID = 1", {1, 2, 5}},
        FilterCase{"ID = 1 OR ID = 2 AND Active = true", {1}},
        FilterCase{"(ID = 1 OR ID = 2) AND Active = false", {2}},
        FilterCase{"((((ID = 4))))", {4}},
        FilterCase{"NOT (City = 'Brno' OR City = 'Prague')", {4, 6}},
        // field names in [ ]
        FilterCase{"[City] = 'brno'", {2, 5}},
        // constants alone
        FilterCase{"1=0", {}},
        FilterCase{"1=1", {1, 2, 3, 4, 5, 6}},
        // field against field
        FilterCase{"Name = City", {}},
        FilterCase{"ID < Amount", {1, 2, 3, 6}}));

// A number constant compares with a whole-number field as a number, whatever
// the field's width: a fraction, a number beyond the field's range and a text
// that writes a number in the user's locale select what they say; a text that
// is no number is still refused, naming it.
TEST(FilterText, NumberConstantsCompareWithWholeNumberFieldsAsNumbers) {
  struct Case {
    const char* Locale;
    const char* Condition;  // after the field's name
    std::vector<int> Rows;  // the values kept
    bool Refused = false;
  };
  const Case Cases[] = {
      // whole numbers the field holds, as before
      {"C", "> 2", {3, 7}},
      {"C", "= '3'", {3}},
      {"C", "<= 3.0", {0, 1, 3}},
      {"C", "> 2.5", {3, 7}},
      {"C", "> '2.5'", {3, 7}},
      {"C", "= 2.5", {}},
      {"C", "<> 2.5", {0, 1, 3, 7}},
      {"C", "< 4000000000", {0, 1, 3, 7}},
      {"C", "> -4000000000", {0, 1, 3, 7}},
      {"C", "> -1E20", {0, 1, 3, 7}},
      {"C", ">= 1E20", {}},
      {"C", "< -1.5", {}},
      {"C", "< 0.5", {0}},
      {"de_DE", "> '2,5'", {3, 7}},
      {"fr_FR", "< '1,5'", {0, 1}},
      {"C", "= 'abc'", {}, true},
      {"de_DE", "= '2,5x'", {}, true},
      {"en_US", "< '$1.50'", {0, 1}},
      {"en_US", "= '$.50'", {}, true},  // no fifty dollars
  };
  for (const char* Field : {"S", "I", "L", "W"}) {
    for (const Case& K : Cases) {
      const TUserLocale User(K.Locale);
      ASSERT_TRUE(User.Set());
      const String Filter = QString::fromLatin1(Field) + u' ' + QString::fromUtf8(K.Condition);
      SCOPED_TRACE(std::string(K.Locale) + " " + Filter.toStdString());
      TMemDataSet DS(nullptr);
      DS.FieldDefs()->Add("S", ftSmallint);
      DS.FieldDefs()->Add("I", ftInteger);
      DS.FieldDefs()->Add("L", ftLargeint);
      DS.FieldDefs()->Add("W", ftWord);
      DS.CreateDataSet();
      for (int V : {1, 3, 0, 7}) DS.AppendRecord({V, V, static_cast<long long>(V), V});
      if (K.Refused) {
        EXPECT_THROW(
            {
              DS.SetFilter(Filter);
              DS.SetFiltered(true);
            },
            EDatabaseError);
        continue;
      }
      DS.SetFilter(Filter);
      DS.SetFiltered(true);
      std::vector<int> Got;
      for (DS.First(); !DS.Eof(); DS.Next()) Got.push_back(DS.FieldByName("I")->AsInteger());
      std::sort(Got.begin(), Got.end());
      EXPECT_EQ(Got, K.Rows);
    }
  }
}

// A text constant compared with a field of any fractional kind is the number
// it writes, in every locale: an amount with the user's currency symbol, or a
// number as the field shows its values, in its display format with the
// format's literal texts around a number the locale reads, whatever its
// decimals. A decimal point against the symbol is no closing point of it
// ("$.50" is no fifty dollars); a section of literal text alone other than
// the zero section, or a text holding no number the locale reads, is no
// number; such a text is refused, naming it.
TEST(FilterText, TextConstantsCompareAsTheNumberTheyWrite) {
  struct Case {
    const char* Locale;
    const char* Format;         // the field's display format
    const char* Condition;      // after the field's name
    std::vector<double> Kept;   // the values kept
    bool Refused = false;
  };
  const char* const Kg = "0.00 'kg';(0.00) 'kg';'none'";
  const Case Cases[] = {
      {"C", "", "= '$0.50'", {0.5}},
      {"en_US", "", "= '-$1.25'", {-1.25}},
      {"en_US", "", ">= '$1,235.00'", {1235}},
      {"de_DE", "", "= '2,50 €'", {2.5}},
      {"fr_FR", "", "= '2,50\u00a0€'", {2.5}},
      {"ja_JP", "", "> '\uffe550'", {1235}},
      {"bg_BG", "", "= '2,50 лв.'", {2.5}},
      {"bg_BG", "", "< '0,00 лв'", {-1.25}},
      {"C", "", "= '$.50'", {}, true},
      {"en_US", "", "= '($.50)'", {}, true},
      {"ja_JP", "", "= '\uffe5.5'", {}, true},
      {"de_DE", "", "= '€.50'", {}, true},
      {"en_US", Kg, "= 'none'", {0}},
      {"en_US", Kg, "< '(1.00) kg'", {-1.25}},
      {"de_DE", Kg, "= '12,50 kg'", {12.5}},
      {"en_US", "0.00;'neg'", "= 'neg'", {}, true},
      {"en_US", "'pos';0.00", "= 'pos'", {}, true},
      {"en_US", "0.00 'kg'", "= '12.5 kg'", {12.5}},
      {"de_DE", "#,##0.00 'kg'", "> '1234,5kg'", {1235}},
      {"en_US", "0.00 'kg'", "= '12,5 kg'", {}, true},
  };
  for (const char* Field : {"Price", "Rate", "Cost"}) {
    for (const Case& K : Cases) {
      const TUserLocale User(K.Locale);
      ASSERT_TRUE(User.Set());
      const String Filter = QString::fromLatin1(Field) + u' ' + QString::fromUtf8(K.Condition);
      SCOPED_TRACE(std::string(K.Locale) + " " + K.Format + " " + Filter.toStdString());
      TMemDataSet DS(nullptr);
      DS.FieldDefs()->Add("Price", ftCurrency);
      DS.FieldDefs()->Add("Rate", ftFloat);
      DS.FieldDefs()->Add("Cost", ftBCD);
      DS.CreateDataSet();
      for (double V : {0.5, 50.0, -1.25, 2.5, 1235.0, 12.5, 0.0}) DS.AppendRecord({V, V, V});
      TField* F = DS.FieldByName(QString::fromLatin1(Field));
      F->As<TNumericField>()->SetDisplayFormat(QString::fromLatin1(K.Format));
      DS.SetFilter(Filter);
      if (K.Refused) {
        try {
          DS.SetFiltered(true);
          ADD_FAILURE() << "taken";
        } catch (const EDatabaseError& E) {
          EXPECT_TRUE(E.Message().contains(QString::fromUtf8(K.Condition).section(u'\'', 1, 1))) << E.what();
        }
        continue;
      }
      DS.SetFiltered(true);
      std::vector<double> Got;
      for (DS.First(); !DS.Eof(); DS.Next()) Got.push_back(F->AsFloat());
      EXPECT_EQ(Got, K.Kept);
    }
  }
}

TEST(FilterText, FieldNameWithBlankInBrackets) {
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("First name", ftWideString, 20);
  DS.CreateDataSet();
  DS.AppendRecord({"x"});
  DS.AppendRecord({"y"});
  DS.SetFilter("[First name] = 'Y'");
  DS.SetFiltered(true);
  ASSERT_EQ(DS.RecordCount(), 1);
  EXPECT_EQ(DS.FieldByName("First name")->AsString(), "y");
}

// "]]" inside brackets is one "]" of the name, in filters and sort texts alike.
TEST(FilterText, ClosingBracketDoubledInsideAName) {
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("a]b", ftInteger);
  DS.FieldDefs()->Add("a", ftInteger);
  DS.CreateDataSet();
  for (int I : {1, 3, 2}) DS.AppendRecord({I, 10});
  DS.SetFilter("[a]]b] >= 2");
  DS.SetFiltered(true);
  EXPECT_EQ(DS.RecordCount(), 2);
  DS.SetSort("[a]]b] DESC");
  DS.First();
  EXPECT_EQ(DS.FieldByName("a]b")->AsInteger(), 3);
  // A single "]" still ends the name: "[a]b]" names the field a, then fails.
  EXPECT_THROW(DS.SetFilter("[a]b] = 1"), EDatabaseError);
  EXPECT_THROW(DS.SetFilter("[a]]b = 1"), EDatabaseError);
}

struct BadFilter {
  const char* Text;
  const char* MustMention;
};

class FilterError : public ::testing::TestWithParam<BadFilter> {};

TEST_P(FilterError, RaisesAndNamesTheProblem) {
  auto DS = MakePeople();
  DS->SetFilter(GetParam().Text);
  try {
    DS->SetFiltered(true);
    FAIL() << "accepted: " << GetParam().Text;
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QString::fromUtf8(GetParam().MustMention))) << E.what();
  }
  // the dataset stays usable and unfiltered
  EXPECT_FALSE(DS->Filtered());
  EXPECT_EQ(DS->RecordCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterError,
                         ::testing::Values(BadFilter{"Nmae = 'x'", "Nmae"},
                                           BadFilter{"[No Such] = 1", "No Such"},
                                           BadFilter{"Name = 'abc", "quote"},
                                           BadFilter{"(ID = 1", "parenthesis"},
                                           BadFilter{"ID = 1)", "position 7"},
                                           BadFilter{"ID = ", "end"},
                                           BadFilter{"ID = 1 AND", "end"},
                                           BadFilter{"ID 1", "position 4"},
                                           BadFilter{"ID = 'abc'", "abc"},
                                           BadFilter{"Born = #2020-13-45#", "2020-13-45"},
                                           BadFilter{"City = #202020-01-01#", "'202020-01-01' is not a valid date"},
                                           BadFilter{"Name ~ 'x'", "~"},
                                           BadFilter{"Name LIKE City", "LIKE"}));

TEST(FilterText, ChangingTheTextWhileFilteredReplacesTheFilterAndABadTextKeepsTheOld) {
  auto DS = MakePeople();
  DS->SetFilter("City = 'Brno'");
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{2, 5}));
  DS->SetFilter("ID > 4");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{5, 6}));
  EXPECT_THROW(DS->SetFilter("ID >"), EDatabaseError);
  EXPECT_EQ(DS->Filter(), "ID > 4");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{5, 6}));
}

TEST(FilterText, NoPartialCompareTakesTheStarLiterally) {
  auto DS = MakePeople();
  DS->SetFilterOptions({foNoPartialCompare});
  DS->SetFilter("Name = 'ba*'");
  DS->SetFiltered(true);
  EXPECT_EQ(DS->RecordCount(), 0);
}

TEST(FilterText, OnFilterRecordCombinesWithTheText) {
  auto DS = MakePeople();
  DS->OnFilterRecord = [](TDataSet* D, bool& Accept) {
    EXPECT_EQ(D->State(), dsFilter);
    Accept = D->FieldByName("ID")->AsInteger() % 2 == 1;
  };
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 3, 5}));
  DS->SetFilter("Active = false OR ID = 1");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1}));
  DS->SetFiltered(false);
  EXPECT_EQ(DS->RecordCount(), 6);
}

TEST(FilterText, EqualityFilterOnOneColumnFindsTheSameRowsAsAScan) {
  // The equality path goes through the hash index; a NOT around the same test
  // scans. Their views must be complements, also after rows change.
  auto DS = MakePeople();
  auto Both = [&](const char* Text) {
    DS->SetFilter(Text);
    DS->SetFiltered(true);
    std::vector<int> A = ViewIds(DS.get());
    DS->SetFilter(QStringLiteral("NOT (%1)").arg(Text));
    std::vector<int> B = ViewIds(DS.get());
    DS->SetFiltered(false);
    A.insert(A.end(), B.begin(), B.end());
    std::sort(A.begin(), A.end());
    return A;
  };
  const std::vector<int> All{1, 2, 3, 4, 5, 6};
  for (const char* Text : {
           "Name = 'ADAM'", "Amount = 20",
           // ANDs holding an equality take their candidates from the index too.
           "Name = 'adam' AND Active = true", "(Amount > 6) AND (City = 'PRAGUE') AND Name = 'cyril'",
           "Active = false AND (Name = 'Dana' OR City = 'Brno')",
           // A column at least and at most one constant: equality, also among other tests.
           "Name >= 'ADAM' AND Name <= 'ADAM'", "(Amount > 6) AND ((City >= 'prague') AND (City <= 'prague'))",
           "'prague' <= City AND 'prague' >= City",
           // Bounds of two values, of two columns, or not side by side are not.
           "Name >= 'adam' AND Name <= 'Cyril'", "Name >= 'Adam' AND Name <= 'adam'",
           "City >= 'Brno' AND Name <= 'Brno'", "Name >= 'Dana' AND Active = false AND Name <= 'dana'"})
    EXPECT_EQ(Both(Text), All) << Text;
  DS->SetFilter("(Amount > 6) AND ((City >= 'prague') AND (City <= 'prague'))");
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 3}));
  DS->SetFilter("City = 'prague' AND Amount > 20");
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{3}));
  DS->SetFilter("Amount > 6 AND City = 'prague' AND Name = 'ADAM'");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1}));
  DS->SetFiltered(false);
  DS->SetFilter("City = 'brno'");
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{2, 5}));
  DS->SetFiltered(false);
  DS->Locate("ID", 6, {});
  DS->Edit();
  DS->FieldByName("City")->SetAsString("BRNO");
  DS->Post();
  DS->SetFiltered(true);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{2, 5, 6}));
}

}  // namespace

namespace {

// A dataset whose provider has no prefix rule for = (as ADO).
class TNoPartialDataSet : public TMemDataSet {
public:
  using TMemDataSet::TMemDataSet;

protected:
  bool FilterPartialCompare() const override { return false; }
};

TEST(FilterText, ADatasetWithoutPartialCompareTakesTheStarLiterally) {
  FormatSettings = TFormatSettings();
  TNoPartialDataSet DS(nullptr);
  DS.FieldDefs()->Add("T", ftWideMemo);
  DS.CreateDataSet();
  DS.AppendRecord({"Note*"});
  DS.AppendRecord({"Notebook"});
  DS.SetFilter("T = 'note*'");
  DS.SetFiltered(true);
  ASSERT_EQ(DS.RecordCount(), 1);
  EXPECT_EQ(DS.FieldByName("T")->AsString(), "Note*");
}

}  // namespace
