// The WHERE line of a query's SQL text: replacing, reading and joining it, and
// the literals that conditions carry, checked on text and on a real SQLite file.
#include "vdbtool.h"

#include "DbToolFixture.h"

#include <QStringList>

namespace {

using SqlWhere = ToolTest;

// Each case starts from its own SQL lines. A line counts as a WHERE line when, trimmed and in any
// case, it begins with "WHERE " followed by a blank. The result is always rewritten as an
// unindented upper-case "WHERE" line, and the return value says whether any line was found.
TEST_F(SqlWhere, LineReplacementAndJoining) {
  // Picks which of the three calls the loop makes: replacing the condition, or joining it to the
  // existing one with OR or AND.
  enum TOp { opSet, opOr, opAnd };
  struct Case {
    const char* Name;
    QStringList Sql;
    TOp Op;
    const char* Cond;
    bool Want;
    QStringList WantSql;
  };
  // "WHERE 1=0" is a placeholder that matches no rows until a real condition replaces it.
  const QStringList Texts = {"SELECT * FROM Texts", "WHERE 1=0", "ORDER BY TextID"};
  const Case Cases[] = {
      {"placeholder replaced", Texts, opSet, "TextID=5", true,
       {"SELECT * FROM Texts", "WHERE (TextID=5)", "ORDER BY TextID"}},
      {"no WHERE line: unchanged", {"SELECT * FROM Texts", "ORDER BY TextID"}, opSet, "TextID=5", false,
       {"SELECT * FROM Texts", "ORDER BY TextID"}},
      {"keyword needs its blank", {"SELECT * FROM Texts", "WHEREVER 1=1"}, opSet, "a=1", false,
       {"SELECT * FROM Texts", "WHEREVER 1=1"}},
      {"indented and lower case", {"SELECT * FROM Texts", "   where 1=1"}, opSet, "a=1", true,
       {"SELECT * FROM Texts", "WHERE (a=1)"}},
      {"every WHERE line", {"SELECT * FROM (SELECT * FROM A", "WHERE 1=1)", "WHERE 1=0"}, opSet, "b=2", true,
       {"SELECT * FROM (SELECT * FROM A", "WHERE (b=2)", "WHERE (b=2)"}},
      {"OR with the placeholder", Texts, opOr, "a=1", true,
       {"SELECT * FROM Texts", "WHERE ((1=0) OR (a=1))", "ORDER BY TextID"}},
      {"AND with a set condition", {"SELECT * FROM Texts", "WHERE (TextID=5)"}, opAnd, "b=2", true,
       {"SELECT * FROM Texts", "WHERE ((TextID=5) AND (b=2))"}},
      {"OR on an indented line", {"SELECT * FROM T", "  WHERE x=1"}, opOr, "y=2", true,
       {"SELECT * FROM T", "WHERE ((x=1) OR (y=2))"}},
      {"AND without WHERE line", {"SELECT * FROM T"}, opAnd, "y=2", false, {"SELECT * FROM T"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh list for each case, so one case's rewrite cannot leak into the next.
    TStringList Sql;
    Sql.AddStrings(C.Sql);
    const String Cond = QString::fromUtf8(C.Cond);
    const bool Got = C.Op == opSet ? SetSQLWhere(&Sql, Cond) : C.Op == opOr ? AddSQLWhereOR(&Sql, Cond)
                                                                            : AddSQLWhereAND(&Sql, Cond);
    EXPECT_EQ(Got, C.Want);
    // Comparing every line also shows that cases returning false leave the text untouched.
    EXPECT_EQ(Lines(&Sql), C.WantSql);
  }
}

// The query has two WHERE lines, and FindSQLLine returns the last one exactly as written, indent
// and lower case included. GetSQLWhere reads that same line and returns only the condition after
// the keyword.
TEST_F(SqlWhere, ReadingLinesAndTableName) {
  TStringList Sql;
  Sql.AddStrings(QStringList{"SELECT * FROM qTexts", "WHERE (a=1)", "  where b=2", "ORDER BY TextID"});
  EXPECT_EQ(FindSQLLine(&Sql, QStringLiteral("WHERE ")), QStringLiteral("  where b=2"));  // the last, untrimmed
  EXPECT_EQ(GetSQLWhere(&Sql), QStringLiteral("b=2"));
  // A prefix that no line starts with gives an empty string, not an error.
  EXPECT_EQ(FindSQLLine(&Sql, QStringLiteral("GROUP BY")), String());
  EXPECT_EQ(GetSQLTableName(&Sql), QStringLiteral("qTexts"));

  // The table name is the word after FROM, found across a line break, in lower case, after extra
  // blanks and before an alias; with no FROM it is empty.
  struct Case { const char* Text; const char* Want; };
  const Case Cases[] = {
      {"SELECT * FROM qTexts\nWHERE 1=1", "qTexts"},
      {"select a from   Texts t where x", "Texts"},
      {"SELECT 1", ""},
  };
  for (const Case& C : Cases) {
    TStringList S;
    S.SetText(QString::fromUtf8(C.Text));
    EXPECT_EQ(GetSQLTableName(&S), QString::fromUtf8(C.Want)) << C.Text;
  }
  // A null list reads as empty and cannot be set.
  EXPECT_EQ(GetSQLWhere(nullptr), String());
  EXPECT_FALSE(SetSQLWhere(nullptr, QStringLiteral("a=1")));
}

// Empty conditions are dropped, and "(b=2)" is kept as it is. Every other condition is wrapped in
// parentheses: "(a=1) OR (b=2)" becomes "((a=1) OR (b=2))" because its first and last parentheses
// are not one pair. In the same way "(a=1" and "b=2)" become "((a=1)" and "(b=2))", which join to
// "((a=1) OR (b=2))".
TEST_F(SqlWhere, JoinConditions) {
  struct Case { QStringList Conds; const char* Op; const char* Want; };
  const Case Cases[] = {
      {{"", "x=1"}, "AND", "(x=1)"},
      {{"a=1", "(b=2)"}, "AND", "(a=1) AND (b=2)"},
      {{"(a=1) OR (b=2)", "c=3"}, "OR", "((a=1) OR (b=2)) OR (c=3)"},
      {{"(a=1", "b=2)"}, "OR", "((a=1) OR (b=2))"},
      {{"", ""}, "AND", ""},
      {{}, "OR", ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(JoinConditions(QString::fromUtf8(C.Op), C.Conds), QString::fromUtf8(C.Want)) << C.Conds.join('|').toStdString();
  EXPECT_EQ(JoinConditionsOr({"a=1", "b=2"}), QStringLiteral("(a=1) OR (b=2)"));
  EXPECT_EQ(JoinConditionsAnd({"a=1", "b=2"}), QStringLiteral("(a=1) AND (b=2)"));
}

// Every value is one literal: text quoted with apostrophes doubled, numbers with
// "." whatever the locale, dates as the database stores them.
TEST_F(SqlWhere, ConditionLiteralsStayOneValue) {
  // The locale is switched so the number cases prove that "." is written whatever the locale.
  UseCommaLocale();
  // The record's current values are used further down: Name O'Brien, Flag true, Amount 2.5.
  auto DS = MakeKinds();
  auto F = [&](const char* N) { return DS->FieldByName(QString::fromUtf8(N)); };
  struct Case { const char* Field; Variant Value; const char* Want; };
  // A text that does not convert to a number is quoted as text, so "1 OR 1=1" on the numeric Id
  // stays one literal. An empty text on Id becomes 0. A day fraction of 0.75 is written as
  // 18:00:00.
  const Case Cases[] = {
      {"Name", "abc", "Name='abc'"},
      {"Name", Variant::Null(), "Name=null"},
      {"Name", "O'Brien", "Name='O''Brien'"},
      {"Name", "x' OR '1'='1", "Name='x'' OR ''1''=''1'"},
      {"Name", "", "Name=''"},
      {"Id", "", "Id=0"},
      {"Id", 12, "Id=12"},
      {"Id", "12", "Id=12"},
      {"Id", "5; DROP TABLE Texts", "Id='5; DROP TABLE Texts'"},
      {"Id", "1 OR 1=1", "Id='1 OR 1=1'"},
      {"Amount", 2.5, "Amount=2.5"},
      {"Amount", "2,5", "Amount=2.5"},
      {"Amount", "-1.25e3", "Amount=-1.25e3"},
      {"Born", Variant::FromDateTime(Day(1980, 1, 15)), "Born='1980-01-15 00:00:00'"},
      {"Stamp", Variant::FromDateTime(Day(2020, 5, 6) + 0.75), "Stamp='2020-05-06 18:00:00'"},
      {"Flag", true, "Flag=1"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FieldValueCondition(F(C.Field), C.Value), QString::fromUtf8(C.Want)) << C.Want;
  // A null field gives an empty condition.
  EXPECT_EQ(FieldValueCondition(nullptr, 1), String());

  // The field's own value; a boolean as the configured SQL value.
  EXPECT_EQ(FieldEqualsCondition(F("Name")), QStringLiteral("Name='O''Brien'"));
  EXPECT_EQ(FieldEqualsCondition(F("Flag")), QStringLiteral("Flag=1"));
  EXPECT_EQ(FieldEqualsCondition(F("Amount")), QStringLiteral("Amount=2.5"));
  // The condition follows the edited value; Cancel restores the record so nothing is changed.
  DS->Edit();
  F("Flag")->SetAsBoolean(false);
  EXPECT_EQ(FieldEqualsCondition(F("Flag")), QStringLiteral("Flag=0"));
  DS->Cancel();
}

// %d takes only integers. %s writes numbers bare, including the text "42", and quotes any other
// text with apostrophes doubled. Quotes already written around %s in the format are not added a
// second time.
TEST_F(SqlWhere, FormatCondValue) {
  UseCommaLocale();
  struct Case { const char* Format; Variant Value; const char* Want; };
  const Case Cases[] = {
      {"ID=%d", "12", "ID=12"},
      {"ID=%d", 7, "ID=7"},
      {"Name='%s'", "O'Brien", "Name='O''Brien'"},
      {"Name LIKE '%s*'", "it's", "Name LIKE 'it''s*'"},
      {"Name=%s", "x OR 1=1", "Name='x OR 1=1'"},
      {"Name=%s", "it's", "Name='it''s'"},
      {"ID=%s", "42", "ID=42"},
      {"Ratio=%s", 2.5, "Ratio=2.5"},
      {"Created>%s", Variant::FromDateTime(Day(1980, 1, 15)), "Created>'1980-01-15 00:00:00'"},
      {"Created>'%s'", Variant::FromDateTime(Day(1980, 1, 15)), "Created>'1980-01-15 00:00:00'"},
      {"ID=%s", Variant::Null(), "ID=null"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(FormatCondValue(QString::fromUtf8(C.Format), C.Value), QString::fromUtf8(C.Want)) << C.Format;
  // A text that is no integer cannot stand for %d.
  EXPECT_ANY_THROW(FormatCondValue(QStringLiteral("ID=%d"), "1 OR 1=1"));
}

// The conditions run on the engine: hostile values find exactly their own rows
// and change nothing.
TEST_F(SqlWhere, ConditionsRunOnSqlite) {
  // The fixture's Texts table gets three rows, which take TextIDs 1 to 3 in the order they are
  // added; the fourth argument is the Kind value that the OR and AND cases test.
  UseCommaLocale();
  SqliteDb Db;
  Db.Add("O'Brien", 2.5, Variant::FromDateTime(Day(1980, 1, 15)), 1);
  Db.Add("plain", 1.0, Variant::FromDateTime(Day(2001, 2, 3) + 0.5), 2);
  Db.Add("x' OR '1'='1", 3.75, Variant::Null(), 3);

  // All is opened only to supply field objects for the conditions. Q is rewritten by each case,
  // and its ORDER BY keeps the ids in a fixed order.
  TADOQuery* All = Db.Query({"SELECT * FROM Texts"});
  All->Open();
  TADOQuery* Q = Db.Query({"SELECT * FROM Texts", "WHERE 1=0", "ORDER BY TextID"});

  struct Case {
    const char* Name;
    std::function<bool()> Set;
    std::vector<int> WantIds;
  };
  auto Fld = [&](const char* N) { return All->FieldByName(QString::fromUtf8(N)); };
  const Case Cases[] = {
      {"text with apostrophe", [&] { return SetSQLWhere(Q->SQL(), Fld("TextValue"), "O'Brien"); }, {1}},
      {"text case ignored", [&] { return SetSQLWhere(Q->SQL(), Fld("TextValue"), "o'brien"); }, {1}},
      {"injection attempt is one value", [&] { return SetSQLWhere(Q->SQL(), Fld("TextValue"), "x' OR '1'='1"); },
       {3}},
      {"number in the comma locale", [&] { return SetSQLWhere(Q->SQL(), Fld("Ratio"), 3.75); }, {3}},
      {"number typed with comma", [&] { return SetSQLWhere(Q->SQL(), Fld("Ratio"), "2,5"); }, {1}},
      {"date-time as stored", [&] { return SetSQLWhere(Q->SQL(), Fld("Created"), Variant::FromDateTime(Day(2001, 2, 3) + 0.5)); },
       {2}},
      {"date only", [&] { return SetSQLWhere(Q->SQL(), Fld("Created"), Variant::FromDateTime(Day(1980, 1, 15))); },
       {1}},
      {"format with quoted text", [&] { return SetSQLWhere(Q->SQL(), QStringLiteral("TextValue='%s'"), "O'Brien"); },
       {1}},
      {"format with bare text", [&] { return SetSQLWhere(Q->SQL(), QStringLiteral("TextID=%s"), "1 OR 1=1"); }, {}},
      {"format with integer", [&] { return SetSQLWhere(Q->SQL(), QStringLiteral("TextID=%d"), "2"); }, {2}},
      {"null value", [&] { return SetSQLWhere(Q->SQL(), QStringLiteral("Created IS NULL")); }, {3}},
      {"OR added", [&] {
         // Kind=1 finds row 1, and the added OR TextValue='plain' brings in row 2.
         SetSQLWhere(Q->SQL(), Fld("Kind"), 1);
         return AddSQLWhereOR(Q->SQL(), FieldValueCondition(Fld("TextValue"), "plain"));
       }, {1, 2}},
      {"AND added", [&] {
         // Kind>1 finds rows 2 and 3; the text "1" becomes the number 1 for Ratio, so the AND
         // keeps only row 2.
         SetSQLWhere(Q->SQL(), QStringLiteral("Kind>%d"), 1);
         return AddSQLWhereAND(Q->SQL(), FieldValueCondition(Fld("Ratio"), "1"));
       }, {2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The query is closed before its SQL is rewritten and opened again so the new text runs.
    // ASSERT_TRUE stops the test if no WHERE line was found.
    Q->Close();
    ASSERT_TRUE(C.Set());
    Q->Open();
    std::vector<int> Ids;
    for (Q->First(); !Q->Eof(); Q->Next()) Ids.push_back(Q->FieldByName("TextID")->AsInteger());
    EXPECT_EQ(Ids, C.WantIds) << Q->SQL()->Text().toStdString();
  }
  // All three rows still exist, so none of the hostile values ran as a statement.
  EXPECT_EQ(Db.Count(), 3);
}

}  // namespace
