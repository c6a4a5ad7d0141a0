// The filter language on texts of extreme shape: deep nesting, very long chains,
// and random texts.
#include "../RandomInput.h"
#include "DataTestFixture.h"

#include <gtest/gtest.h>

namespace {

String Repeat(const String& S, int N) { return S.repeated(N); }

// "Term Join Term Join ... Term" with Count terms; Last replaces the last one.
String Chain(const String& Term, const String& Join, int Count, const String& Last) {
  String S;
  S.reserve(qsizetype(Count) * (Term.size() + Join.size() + 2));
  for (int I = 0; I < Count - 1; ++I) S += Term + Join;
  return S + Last;
}

TEST(FilterLimits, LongChainsAreReadAndEvaluatedWithoutDeepRecursion) {
  // A column filter built from many checked values is one long OR chain; the
  // same for AND chains, where the equality at the end also feeds the hash index.
  auto DS = MakePeople();
  DS->SetFiltered(true);
  struct Case { String Text; std::vector<int> Ids; } Cases[] = {
      {Chain("ID = 100", " OR ", 100000, "ID = 5"), {5}},
      {Chain("ID = 100", " or ", 100000, "ID = 100"), {}},
      {Chain("Active = true", " AND ", 100000, "Name = 'cyril'"), {3}},
      {Chain("(ID = 7 OR Name = 'adam')", " AND ", 20000, "Active = false"), {6}},
      {Chain("NOT (ID = 2)", " AND ", 50000, "City = 'brno'"), {5}},
  };
  for (const Case& C : Cases) {
    DS->SetFilter(C.Text);
    EXPECT_EQ(ViewIds(DS.get()), C.Ids) << C.Text.left(60).toStdString();
  }
}

TEST(FilterLimits, NestingBeyondTheLimitIsRefusedAtItsPositionAndKeepsTheFilter) {
  auto DS = MakePeople();
  DS->SetFilter("City = 'Brno'");
  DS->SetFiltered(true);
  const String Deep = Repeat("(", 4000) + "ID = 4" + Repeat(")", 4000);
  const String Nots = Repeat("NOT ", 100000) + "Active";
  const String Mixed = Repeat("NOT (", 200) + "ID = 1" + Repeat(")", 200);
  for (const String& Text : {Deep, Nots, Mixed}) {
    try {
      DS->SetFilter(Text);
      ADD_FAILURE() << "accepted: " << Text.left(40).toStdString();
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains("nested more than 256 levels deep at position")) << E.what();
      EXPECT_LT(E.Message().size(), 400) << "the text is cut in the message";
    }
    EXPECT_EQ(DS->Filter(), "City = 'Brno'");
    EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{2, 5}));
  }
  // The position is the opening parenthesis one level too deep.
  try {
    DS->SetFilter(Repeat("(", 300) + "ID = 4" + Repeat(")", 300));
    ADD_FAILURE() << "300 levels accepted";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("at position 257")) << E.what();
  }
  // Up to the limit, nesting is read as before.
  DS->SetFilter(Repeat("(", 256) + "ID = 4" + Repeat(")", 256));
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{4}));
  DS->SetFilter(Repeat("NOT ", 256) + "Active");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 3, 5}));
  DS->SetFilter(Repeat("NOT (", 128) + "Active" + Repeat(")", 128));
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 3, 5}));
}

// Random filter texts: mostly well formed, some broken on purpose.
class TFilterGenerator {
public:
  explicit TFilterGenerator(std::mt19937& Rng) : FRng(Rng) {}

  String Condition(int Depth) {
    const int R = Pick(10);
    if (Depth < 6 && R < 2) return "(" + Condition(Depth + 1) + ")";
    if (Depth < 6 && R == 2) return "NOT " + Condition(Depth + 1);
    if (Depth < 6 && R < 5) {
      String S = Condition(Depth + 1);
      for (int N = 1 + Pick(4); N > 0; --N) S += (Pick(2) ? " AND " : " OR ") + Condition(Depth + 1);
      return S;
    }
    return Test();
  }

private:
  int Pick(int N) { return randominput::Below(FRng, N); }
  template <size_t N>
  String OneOf(const char* const (&Items)[N]) { return String::fromUtf8(Items[Pick(int(N))]); }

  String Operand() {
    static const char* const Items[] = {
        "ID", "Name", "City", "Amount", "Active", "Born", "Note", "[City]", "[No Such]", "'x'", "'adam'", "'O''Brien'",
        "'ba*'", "''", "12", "-3.5", "1e308", "1e999", "9223372036854775808", "#2020-01-01#", "#bad#", "TRUE", "FALSE",
        "NULL", "'Émile'", "0.5", "-0", "#9999-12-31 23:59:59#", "#1/2/3#", "99999999", "-1e300", "'1980-01-15'"};
    return OneOf(Items);
  }

  String Test() {
    static const char* const Ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    switch (Pick(5)) {
      case 0: return Operand() + " LIKE " + OneOf({"'a*'", "'%a%'", "'?ana'", "'_'", "'*'", "''", "12"});
      case 1: return Operand() + (Pick(2) ? " IS NULL" : " IS NOT NULL");
      case 2: return "Active";
      default: return Operand() + " " + OneOf(Ops) + " " + Operand();
    }
  }

  std::mt19937& FRng;
};

TEST(FilterLimits, RandomTextsEndInAResultOrAFilterError) {
  std::mt19937 Rng(randominput::Seed(1401));
  TFilterGenerator Gen(Rng);
  auto DS = MakePeople();
  DS->SetFiltered(true);
  const std::vector<int> All{1, 2, 3, 4, 5, 6};
  const int Runs = randominput::Iterations(3000);
  int Accepted = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    String Text = Gen.Condition(0);
    if (randominput::Below(Rng, 3) == 0) Text = String::fromUtf8(randominput::Mutate(Rng, Text.toUtf8()));
    randominput::Dump(Text.toUtf8());
    DS->SetFilter("ID > 0");
    try {
      DS->SetFilter(Text);
    } catch (const EDatabaseError& E) {
      ASSERT_TRUE(E.Message().contains("Filter \"")) << E.what();
      ASSERT_EQ(DS->Filter(), "ID > 0") << Text.toStdString();
      ASSERT_EQ(ViewIds(DS.get()), All) << Text.toStdString();
      continue;
    } catch (const std::exception& E) {
      FAIL() << "not a filter error: " << E.what() << "\n" << Text.toStdString();
    }
    if (Text.trimmed().isEmpty()) continue;  // no filter
    ++Accepted;
    // A text and its negation split the rows between them (the filter language
    // has two values: a comparison with a null is false, its NOT true).
    std::vector<int> Both = ViewIds(DS.get());
    DS->SetFilter("NOT (" + Text + ")");
    const std::vector<int> Rest = ViewIds(DS.get());
    Both.insert(Both.end(), Rest.begin(), Rest.end());
    std::sort(Both.begin(), Both.end());
    ASSERT_EQ(Both, All) << Text.toStdString();
  }
  EXPECT_GT(Accepted, Runs / 10) << "the generator makes mostly usable texts";
}

}  // namespace
