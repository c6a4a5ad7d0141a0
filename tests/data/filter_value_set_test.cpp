// Chains of "Field = constant" joined by OR are looked up by value; each chain
// here must keep exactly the rows its tests keep one at a time.
#include "DataTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ChainCase {
  std::vector<const char*> Terms;  // joined by OR
  TFilterOptions Options;
  std::vector<int> Ids;
};

std::vector<int> Filtered(TDataSet* DS, const String& Text) {
  DS->SetFilter(Text);
  DS->SetFiltered(true);
  std::vector<int> Ids = ViewIds(DS);
  DS->SetFiltered(false);
  return Ids;
}

class FilterOrChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(FilterOrChain, KeepsTheRowsOfItsTermsTakenOneByOne) {
  const ChainCase& C = GetParam();
  auto DS = MakePeople();
  DS->SetFilterOptions(C.Options);
  QStringList Terms;
  std::vector<int> Union;
  for (const char* T : C.Terms) {
    Terms << QString::fromUtf8(T);
    for (int Id : Filtered(DS.get(), Terms.back()))
      if (std::find(Union.begin(), Union.end(), Id) == Union.end()) Union.push_back(Id);
  }
  std::sort(Union.begin(), Union.end());
  const String Text = Terms.join(QStringLiteral(" OR "));
  EXPECT_EQ(Filtered(DS.get(), Text), Union) << Text.toStdString();
  EXPECT_EQ(Union, C.Ids) << Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterOrChain,
    ::testing::Values(
        // text ignores letter case, accented letters too
        ChainCase{{"Name = 'adam'", "Name = 'CYRIL'", "Name = 'nobody'"}, {}, {1, 3, 6}},
        ChainCase{{"Name = 'ÉMILE'", "City = 'PLZEŇ'"}, {}, {5, 6}},
        ChainCase{{"City = 'plzeň'", "City = 'BRNO'"}, {foCaseInsensitive}, {2, 5, 6}},
        // quotes doubled inside the text, the constant written first
        ChainCase{{"Note = 'O''Brien'", "'x' = Note", "Note = ''"}, {}, {2, 3, 4}},
        // numbers: text and decimal forms of the field's kind, minus zero
        ChainCase{{"ID = 2", "ID = '5'", "ID = 7", "ID = 6.0"}, {}, {2, 5, 6}},
        ChainCase{{"Amount = 20", "Amount = 10.5", "Amount = -0", "Amount = '30.25'"}, {}, {1, 2, 3}},
        // numbers written against a text field are its text
        ChainCase{{"Name = 5", "Name = 'Dana'", "Note = 'note 5'"}, {}, {4, 5}},
        // NULL in the chain keeps the empty rows, and only with it
        ChainCase{{"Amount = 5", "Amount IS NULL"}, {}, {4, 5}},
        ChainCase{{"Note = NULL", "Note = 'x'"}, {}, {1, 2, 6}},
        ChainCase{{"Amount = 5", "Amount = 100"}, {}, {5, 6}},
        // dates and booleans
        ChainCase{{"Born = #1980-01-15#", "Born = #2001-02-03#"}, {}, {1, 5, 6}},
        ChainCase{{"Active = TRUE", "Active = FALSE"}, {}, {1, 2, 3, 4, 5, 6}},
        // a trailing * matches by prefix, or literally without partial compare
        ChainCase{{"Name = 'ad*'", "Name = 'Dana'"}, {}, {1, 4, 6}},
        ChainCase{{"Name = 'ad*'", "Name = 'Dana'"}, {foNoPartialCompare}, {4}},
        // a column at least and at most one constant equals it, a star kept whole
        ChainCase{{"(Name >= 'adam' AND Name <= 'adam')", "Name = 'Dana'", "Name IS NULL"}, {}, {1, 4, 6}},
        ChainCase{{"('O''Brien' <= Note AND 'O''Brien' >= Note)", "(Note <= 'x' AND Note >= 'x')"}, {}, {2, 4}},
        ChainCase{{"(Name >= 'ad*' AND Name <= 'ad*')", "Name = 'Dana'"}, {}, {4}},
        ChainCase{{"(Name >= 'ad*' AND Name <= 'ad*')", "Name = 'ad*'"}, {}, {1, 6}},
        ChainCase{{"(Amount >= 20 AND Amount <= 20)", "(Amount >= 5 AND Amount <= 5.0)"}, {}, {2, 5}},
        // bounds of two values, or of two columns, are no equality
        ChainCase{{"(Name >= 'a' AND Name <= 'b')", "Name = 'Dana'"}, {}, {1, 4, 6}},
        ChainCase{{"(Name >= 'Adam' AND Name <= 'adam')", "Name = 'Dana'"}, {}, {1, 4, 6}},
        ChainCase{{"(Name >= 'adam' AND City <= 'adam')", "Name = 'Dana'"}, {}, {4}},
        // tests of other kinds or of other fields in the chain
        ChainCase{{"Name = 'adam'", "City = 'Brno'"}, {}, {1, 2, 5, 6}},
        ChainCase{{"ID = 1", "ID > 5", "ID = 3"}, {}, {1, 3, 6}},
        ChainCase{{"ID = 1", "Amount = 20", "ID = 3"}, {}, {1, 2, 3}}));

// A chain inside other conditions keeps its place in them.
struct NestedCase {
  const char* Text;
  std::vector<int> Ids;
};

class FilterNestedOrChain : public ::testing::TestWithParam<NestedCase> {};

TEST_P(FilterNestedOrChain, SelectsRows) {
  auto DS = MakePeople();
  EXPECT_EQ(Filtered(DS.get(), QString::fromUtf8(GetParam().Text)), GetParam().Ids) << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterNestedOrChain,
                         ::testing::Values(NestedCase{"(ID = 1 OR ID = 3 OR ID = 6) AND City = 'prague'", {1, 3}},
                                           NestedCase{"NOT (Amount = 5 OR Amount IS NULL OR Amount = 20)", {1, 3, 6}},
                                           NestedCase{"ID = 4 OR (Name = 'adam' OR Name = 'dana')", {1, 4, 6}}));

}  // namespace
