// The databases made from the program's scripts: tables, views and their
// columns, text kept as text, letter case ignored, the cascading delete, the
// dictionary view with one column per language, and safe creation.
#include "ADODB.h"
#include "dm_schema.h"
#include "../FailingFileCalls.h"
#include "../FullDisk.h"
#include "../PrintQString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SchemaTest : public ::testing::Test {
protected:
  // Each test gets a fresh temporary folder holding a dictionary and a project database, both made
  // from the program's own scripts. It also gets one open connection to each. A failed ASSERT here
  // returns from SetUp, and gtest then skips the test body.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    DicPath = Dir.filePath(QStringLiteral("Dic/dictionary.mdb"));
    PrjPath = Dir.filePath(QStringLiteral("_empty.mdb"));
    CreateDatabaseFromScript(DicPath, DictionaryScript());
    CreateDatabaseFromScript(PrjPath, ProjectTemplateScript());
    Dic = Open(DicPath);
    Prj = Open(PrjPath);
  }
  // Both connections were made by Open in SetUp, so every test must leave them in place rather
  // than freeing them itself.
  void TearDown() override {
    Dic->Free();
    Prj->Free();
  }
  // The caller owns the returned connection. Its connection string is the default template with
  // the placeholder replaced by Path (see the ConnectionTemplate test).
  static TADOConnection* Open(const String& Path) {
    auto* C = new TADOConnection(nullptr);
    C->SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path));
    C->Open();
    return C;
  }
  // A query on Con (owned by the test).
  std::unique_ptr<TADOQuery> Query(TADOConnection* Con, const String& Sql) {
    auto Q = std::make_unique<TADOQuery>(nullptr);
    Q->SetConnection(Con);
    Q->SQL()->SetText(Sql);
    Q->Open();
    return Q;
  }
  // Gives the first column of the first row, or Null when the query yields no rows, so COUNT and
  // single-value queries read as one value.
  Variant Value(TADOConnection* Con, const String& Sql) {
    auto Q = Query(Con, Sql);
    return Q->Eof() ? Variant::Null() : Q->Fields()->Fields(0)->AsVariant();
  }
  // The values are bound as parameters, not spliced into the SQL, so a language code such as "x')
  // --" is stored exactly as given.
  void AddText(int FormID, int TextID, const String& Lang, const String& Text) {
    Dic->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (?, ?, ?, ?)"),
                 {Variant(FormID), Variant(TextID), Variant(Lang), Variant(Text)});
  }

  // Declared first, so it is destroyed last and the database files are removed only after
  // everything else in the fixture is gone.
  QTemporaryDir Dir;
  String DicPath, PrjPath;
  // Null until SetUp opens them; TearDown frees both.
  TADOConnection* Dic = nullptr;
  TADOConnection* Prj = nullptr;
};

}  // namespace

// Each case names the database, the view and the exact column order FieldNames must return; the
// view name is streamed so a failure shows which case broke.
TEST_F(SchemaTest, ViewsHaveTheirColumns) {
  struct Case {
    bool Dictionary;
    const char* View;
    QStringList Columns;
  };
  const Case Cases[] = {
      {true, "qLangList", {"Lang"}},
      {true, "qMaxId", {"MaxId"}},
      {true, "qTexts",
       {"ProjectID", "ProjectName", "FormID", "FormName", "TextID", "Lang", "TextValue", "ComponentName",
        "PropertyName", "AlwaysUse", "NotUse", "ID", "TextKey"}},
      {true, "qTexts_UsageCount",
       {"ID", "ProjectName", "FormName", "ComponentName", "PropertyName", "TextID", "Lang", "TextValue",
        "UsageCount"}},
      {false, "qData",
       {"ID", "FormID", "FormName", "ComponentName", "ComponentType", "PropertyName", "AsMemo", "ValueOriginal",
        "ValueTranslated", "LengthRatioProc", "Translated", "Exception", "Ignore"}},
  };
  // Dictionary chooses the connection: true reads the dictionary, false the project database.
  for (const Case& C : Cases)
    EXPECT_EQ((C.Dictionary ? Dic : Prj)->FieldNames(QString::fromLatin1(C.View)), C.Columns) << C.View;
}

// A Size of 0 means the size is not checked (see the if below). The table Data gives ValueOriginal
// as a wide memo, but the view qData gives the same column as a 255-character wide string.
TEST_F(SchemaTest, FieldKindsOfTablesAndViews) {
  struct Case {
    bool Dictionary;
    const char* Sql;
    const char* Field;
    TFieldType Type;
    int Size;
  };
  const Case Cases[] = {
      {true, "SELECT * FROM Texts", "TextValue", ftWideMemo, 0},
      {true, "SELECT * FROM Texts", "Lang", ftWideString, 10},
      {true, "SELECT * FROM Texts", "AlwaysUse", ftBoolean, 0},
      {true, "SELECT * FROM Texts", "ID", ftAutoInc, 0},
      {true, "SELECT * FROM Exceptions", "Value", ftWideString, 200},
      {true, "SELECT * FROM Projects", "CreatedDate", ftDateTime, 0},
      {true, "SELECT * FROM qMaxId", "MaxId", ftInteger, 0},
      {true, "SELECT * FROM qTexts_UsageCount", "UsageCount", ftInteger, 0},
      {true, "SELECT * FROM qTexts_UsageCount", "ComponentName", ftWideString, 255},
      {true, "SELECT * FROM qTexts", "TextValue", ftWideMemo, 0},
      {true, "SELECT * FROM qTexts", "TextKey", ftWideMemo, 0},
      {false, "SELECT * FROM Data", "ValueOriginal", ftWideMemo, 0},
      {false, "SELECT * FROM Data", "Exception", ftBoolean, 0},
      {false, "SELECT * FROM qData", "ValueOriginal", ftWideString, 255},
      {false, "SELECT * FROM qData", "ValueTranslated", ftWideString, 255},
  };
  for (const Case& C : Cases) {
    auto Q = Query(C.Dictionary ? Dic : Prj, QString::fromLatin1(C.Sql));
    TField* F = Q->FieldByName(QString::fromLatin1(C.Field));
    EXPECT_EQ(F->DataType(), C.Type) << C.Sql << " " << C.Field;
    if (C.Size) {
      EXPECT_EQ(F->Size(), C.Size) << C.Sql << " " << C.Field;
    }
  }
}

// On an empty Texts table qMaxId still yields 0, so NewTextID gives 1. TextIDs 7 and 3 are then
// inserted out of order: the maximum is 7 and NewTextID gives 8, one past the largest TextID.
TEST_F(SchemaTest, MaxIdIsZeroOnAnEmptyDictionary) {
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT MaxId FROM qMaxId")).AsInteger(), 0);
  EXPECT_EQ(NewTextID(Dic), 1);
  AddText(1, 7, QStringLiteral("en"), QStringLiteral("Open"));
  AddText(1, 3, QStringLiteral("en"), QStringLiteral("Close"));
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT MaxId FROM qMaxId")).AsInteger(), 7);
  EXPECT_EQ(NewTextID(Dic), 8);
}

// The project and form inserted here are the first rows of their tables, and the later rows use 1
// as their IDs. The text with FormID 42 has no form row, yet qTexts still lists it, with a null
// FormName.
TEST_F(SchemaTest, TextsWithoutAFormStillAppear) {
  Dic->Execute(QStringLiteral("INSERT INTO Projects (ProjectName) VALUES ('Demo.dpr')"));
  Dic->Execute(QStringLiteral("INSERT INTO Forms (ProjectID, FormName) VALUES (1, 'Form1')"));
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Open"));
  AddText(42, 2, QStringLiteral("en"), QStringLiteral("Close"));  // its form is gone
  auto Q = Query(Dic, QStringLiteral("SELECT * FROM qTexts ORDER BY TextID"));
  ASSERT_EQ(Q->RecordCount(), 2);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("Form1"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("ProjectName"))->AsString(), QStringLiteral("Demo.dpr"));
  Q->Next();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("TextValue"))->AsString(), QStringLiteral("Close"));
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("FormName"))->IsNull());
}

// "en" and "EN" are counted as one language, and the list comes back sorted, cs before en.
TEST_F(SchemaTest, LanguagesOnceWhateverTheirLetterCase) {
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Open"));
  AddText(1, 1, QStringLiteral("cs"), QStringLiteral("Otevřít"));
  AddText(1, 2, QStringLiteral("EN"), QStringLiteral("Close"));
  EXPECT_EQ(DictionaryLanguages(Dic), (QStringList{"cs", "en"}));
  // Texts compare without regard to letter case, for all of Unicode.
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT COUNT(*) FROM Texts WHERE Lang = 'En'")).AsInteger(), 2);
  // 'OTEVŘÍT' matches the stored 'Otevřít', so the case-blind comparison also covers letters
  // outside ASCII.
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT COUNT(*) FROM Texts WHERE TextValue = 'OTEVŘÍT'")).AsInteger(), 1);
}

// The view counts usage rows per text and language. The three 'en' rows give 3, and the single
// 'CS' row counts for cs despite its case. The result is two rows, ordered cs then en.
TEST_F(SchemaTest, UsageCountPerTextAndLanguage) {
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Open"));
  AddText(1, 1, QStringLiteral("cs"), QStringLiteral("Otevřít"));
  for (int I = 0; I < 3; ++I) Dic->Execute(QStringLiteral("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')"));
  Dic->Execute(QStringLiteral("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'CS')"));
  auto Q = Query(Dic, QStringLiteral("SELECT Lang, UsageCount FROM qTexts_UsageCount ORDER BY Lang"));
  ASSERT_EQ(Q->RecordCount(), 2);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("UsageCount"))->AsInteger(), 1);  // cs
  Q->Next();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("UsageCount"))->AsInteger(), 3);  // en
}

// The values "007" and "1e3" look like numbers. They must come back character for character, and
// SQLite's typeof must report text rather than a number.
TEST_F(SchemaTest, MemoTextsStayText) {
  auto Texts = Query(Dic, QStringLiteral("SELECT * FROM Texts"));
  Texts->Append();
  Texts->FieldByName(QStringLiteral("TextID"))->SetAsInteger(1);
  Texts->FieldByName(QStringLiteral("Lang"))->SetAsString(QStringLiteral("en"));
  Texts->FieldByName(QStringLiteral("TextValue"))->SetAsString(QStringLiteral("007"));
  Texts->Post();
  // A Data row needs an existing form (see the refused insert in the next test), so form 0 is made
  // first.
  Prj->Execute(QStringLiteral("INSERT INTO Forms (FormID, FormName) VALUES (0, 'Form1')"));
  Prj->Execute(QStringLiteral("INSERT INTO Data (FormID, ValueOriginal, ValueTranslated) VALUES (0, ?, ?)"),
               {Variant(QStringLiteral("007")), Variant(QStringLiteral("1e3"))});
  // Both connections are closed before the checks. The queries below therefore read what was
  // stored, not what the appending dataset still holds.
  Dic->Close();
  Prj->Close();
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT TextValue FROM Texts")).AsString(), QStringLiteral("007"));
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT typeof(TextValue) FROM Texts")).AsString(), QStringLiteral("text"));
  EXPECT_EQ(Value(Prj, QStringLiteral("SELECT ValueOriginal FROM qData")).AsString(), QStringLiteral("007"));
  EXPECT_EQ(Value(Prj, QStringLiteral("SELECT ValueTranslated FROM Data")).AsString(), QStringLiteral("1e3"));
}

// Forms 0 and 1 get two rows and one row in Data. Deleting form 0 leaves one row, which qData
// shows under Form2. Deleting every form leaves none.
TEST_F(SchemaTest, DeletingAFormDeletesItsRows) {
  Prj->Execute(QStringLiteral("INSERT INTO Forms (FormID, FormName) VALUES (0, 'Form1'), (1, 'Form2')"));
  for (int Form : {0, 0, 1})
    Prj->Execute(QStringLiteral("INSERT INTO Data (FormID, PropertyName, ValueOriginal) VALUES (?, 'Caption', 'x')"),
                 {Variant(Form)});
  Prj->Execute(QStringLiteral("DELETE FROM Forms WHERE FormID = 0"));
  EXPECT_EQ(Value(Prj, QStringLiteral("SELECT COUNT(*) FROM Data")).AsInteger(), 1);
  EXPECT_EQ(Value(Prj, QStringLiteral("SELECT FormName FROM qData")).AsString(), QStringLiteral("Form2"));
  Prj->Execute(QStringLiteral("DELETE FROM Forms"));
  EXPECT_EQ(Value(Prj, QStringLiteral("SELECT COUNT(*) FROM Data")).AsInteger(), 0);
  // A row of a form that is not there is refused.
  EXPECT_THROW(Prj->Execute(QStringLiteral("INSERT INTO Data (FormID, ValueOriginal) VALUES (5, 'x')")), EDatabaseError);
}

// UpdateDictionaryView returns true when it rebuilt the view and false when the languages in Texts
// match the view's columns. With no texts at all, only the fixed columns exist.
TEST_F(SchemaTest, DictionaryViewHasAColumnPerLanguage) {
  Dic->Execute(QStringLiteral("INSERT INTO Projects (ProjectName) VALUES ('A.dpr'), ('B.dpr')"));
  Dic->Execute(QStringLiteral("INSERT INTO Forms (ProjectID, FormName) VALUES (1, 'FormA'), (2, 'FormB')"));
  EXPECT_TRUE(UpdateDictionaryView(Dic));
  EXPECT_EQ(Dic->FieldNames(QStringLiteral("qDictionary")), DictionaryViewFixedColumns);
  EXPECT_FALSE(UpdateDictionaryView(Dic));  // nothing changed

  // TextID 1 has an en row in form 1 and two cs rows in form 2. TextID 2 has one en-US row. That
  // makes three languages and two text rows in the view.
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Open"));
  AddText(2, 1, QStringLiteral("cs"), QStringLiteral("Otevřít"));
  AddText(2, 1, QStringLiteral("cs"), QStringLiteral("Otevři"));  // a second row of one language
  AddText(2, 2, QStringLiteral("en-US"), QStringLiteral("Color"));
  EXPECT_TRUE(UpdateDictionaryView(Dic));
  EXPECT_EQ(DictionaryViewLanguages(Dic), (QStringList{"cs", "en", "en-US"}));

  auto Q = Query(Dic, QStringLiteral("SELECT * FROM qDictionary ORDER BY TextID"));
  ASSERT_EQ(Q->RecordCount(), 2);
  // The text's first row gives its form and project; the first row of each language its text.
  EXPECT_EQ(Q->FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("FormA"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("ProjectName"))->AsString(), QStringLiteral("A.dpr"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("en"))->AsString(), QStringLiteral("Open"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("cs"))->AsString(), QStringLiteral("Otevřít"));
  // TextID 1 has no en-US row, so its en-US column is null rather than empty.
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("en-US"))->IsNull());
  EXPECT_EQ(Q->FieldByName(QStringLiteral("cs"))->DataType(), ftWideMemo);
  Q->Next();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("FormB"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("en-US"))->AsString(), QStringLiteral("Color"));
  Q->Close();

  // A code that is not a plain code gets no column; the others still do.
  AddText(1, 3, QStringLiteral("x') --"), QStringLiteral("Bad"));
  // The code "x') --" fails the plain-code check. The view's languages do not change, so
  // UpdateDictionaryView returns false, but it still reports the code in Skipped.
  QStringList Skipped;
  EXPECT_FALSE(UpdateDictionaryView(Dic, &Skipped));
  EXPECT_EQ(Skipped, QStringList{"x') --"});
  // Skipped already held one entry and still holds exactly one afterwards, so BuildDictionaryView
  // replaces the list rather than appending to it.
  BuildDictionaryView(Dic, DictionaryLanguages(Dic), &Skipped);
  EXPECT_EQ(Skipped, QStringList{"x') --"});
  EXPECT_EQ(DictionaryViewLanguages(Dic), (QStringList{"cs", "en", "en-US"}));
  // TextID 3 has no column for its language, yet it still gets its own row: 3 rows in all.
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT COUNT(*) FROM qDictionary")).AsInteger(), 3);
}

// The accepted codes are ASCII letters, digits, '-' and '_', 1 to 10 characters long. A ten-digit
// code passes and an eleven-digit one fails. Empty codes, spaces, quotes, brackets, semicolons and
// letters such as č fail. CheckLangCode must throw ELangCodeError for exactly the codes
// IsPlainLangCode rejects.
TEST(LangCode, PlainCodesOnly) {
  struct Case {
    const char16_t* Code;
    bool Plain;
  };
  const Case Cases[] = {
      {u"en", true},          {u"EN", true},         {u"cs-CZ", true},        {u"zh_Hant", true},
      {u"1234567890", true},  {u"", false},          {u"12345678901", false}, {u"en US", false},
      {u"x'y", false},        {u"en]", false},       {u"čeština", false},     {u"en;", false},
  };
  for (const Case& C : Cases) {
    const String Code = QString::fromUtf16(C.Code);
    EXPECT_EQ(IsPlainLangCode(Code), C.Plain) << Code.toStdString();
    if (C.Plain)
      EXPECT_NO_THROW(CheckLangCode(Code));
    else
      EXPECT_THROW(CheckLangCode(Code), ELangCodeError) << Code.toStdString();
  }
}

// A spreadsheet program writes a text's CR LF back as LF: the same text. A
// text taking a stored one's place keeps the stored line breaks.
TEST(DictionaryText, LineBreaks) {
  // BWithBreaksOfA is what WithLineBreaksOf(B, A) must return. B's line breaks are changed to A's
  // kind only when A uses a single kind.
  struct Case {
    const char* A;
    const char* B;
    bool Same;
    const char* BWithBreaksOfA;
  };
  // In the first case, A uses CR LF throughout, so B's "a\nb\n" becomes "a\r\nb\r\n". In the third
  // case the texts differ, yet B still takes CR LF: "a\nc\r\nd" becomes "a\r\nc\r\nd".
  const Case Cases[] = {
      {"a\r\nb\r\n", "a\nb\n", true, "a\r\nb\r\n"},
      {"a\nb", "a\r\nb", true, "a\nb"},
      {"a\r\nb", "a\nc\r\nd", false, "a\r\nc\r\nd"},
      {"ab", "a\nb", false, "a\nb"},              // no line break to keep
      {"a\rb", "a\nb", false, "a\nb"},           // a CR alone is no line break
      {"a\r\nb\nc", "a\nb\r\nc", true, "a\nb\r\nc"},  // both kinds: left as it is
      {"Open", "open", false, "open"},            // letter case counts
  };
  for (const Case& C : Cases) {
    const String A = QString::fromLatin1(C.A), B = QString::fromLatin1(C.B);
    // SameDictionaryText is checked in both argument orders, so the comparison must be symmetric.
    EXPECT_EQ(SameDictionaryText(A, B), C.Same) << C.A << " / " << C.B;
    EXPECT_EQ(SameDictionaryText(B, A), C.Same) << C.A << " / " << C.B;
    EXPECT_EQ(WithLineBreaksOf(B, A), QString::fromLatin1(C.BWithBreaksOfA)) << C.A << " / " << C.B;
  }
}

// The script defines table A twice, so creation fails partway. The error must name the path, and
// no file may remain, not even a hidden one.
TEST(CreateDatabase, FailureLeavesNothingAndNothingIsReplaced) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("new.mdb"));
  try {
    CreateDatabaseFromScript(Path, QStringLiteral("CREATE TABLE A (X LONG);\nCREATE TABLE A (Y LONG);"));
    FAIL() << "a failing script must raise";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(Path)) << E.Message().toStdString();
  }
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // EnsureDatabaseFile returns true when it made the file. It returns false for an existing file
  // and leaves it untouched, while CreateDatabaseFromScript refuses it with an error. In both
  // cases table B is never added, so only table A remains.
  EXPECT_TRUE(EnsureDatabaseFile(Path, QStringLiteral("CREATE TABLE A (X LONG);")));
  EXPECT_FALSE(EnsureDatabaseFile(Path, QStringLiteral("CREATE TABLE B (X LONG);")));
  EXPECT_THROW(CreateDatabaseFromScript(Path, QStringLiteral("CREATE TABLE B (X LONG);")), EDatabaseError);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.mdb"});
  TADOConnection Con(nullptr);
  Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path));
  Con.Open();
  EXPECT_EQ(Con.TableNames(), QStringList{"A"});
}

// A new database is made where the file system keeps no modes, or has neither
// a rename that refuses to replace nor hard links (FAT, some FUSE file
// systems); there too a file that appeared meanwhile is never replaced.
TEST(CreateDatabase, FileSystemsWithoutModesOrLinks) {
  // The fc values are bit flags, combined with |. TFailingFileCalls refuses those calls inside Dir
  // for as long as it lives.
  const struct {
    const char* What;
    unsigned Calls;
  } Cases[] = {{"no modes", fcChmod}, {"no links", fcRenameNoReplace | fcLink}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    QTemporaryDir Dir;
    const String Path = Dir.filePath(QStringLiteral("new.mdb"));
    TFailingFileCalls Refuse(Dir.path(), C.Calls);
    CreateDatabaseFromScript(Path, QStringLiteral("CREATE TABLE A (X LONG);"));
    // At least one refusal shows that creation took the fallback path and still finished with only
    // the database file and table A.
    EXPECT_GE(Refuse.Refused(), 1);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"new.mdb"});
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path));
    Con.Open();
    EXPECT_EQ(Con.TableNames(), QStringList{"A"});
  }
}

// Only the first placeholder is replaced by the path; the later %DBFILE% stays as written.
TEST(ConnectionTemplate, FirstPlaceholderWhateverItsCase) {
  EXPECT_EQ(ConnectionStringFor(QStringLiteral("Provider=X;Data Source=%dbfile%;Extra=%DBFILE%"), QStringLiteral("/a/b.mdb")),
            QStringLiteral("Provider=X;Data Source=/a/b.mdb;Extra=%DBFILE%"));
}

// The dictionary's key of each text (the view's TextKey, made by the same
// expression as the index) is the program's: a text is found by the key the
// program makes of it, and such a lookup reads the index.
TEST_F(SchemaTest, TextKeysOfTheDictionaryAreTheProgramsAndIndexed) {
  // The texts cover CR LF, LF, a lone CR, a CR before CR LF, an LF before CR LF, a text that is
  // only a line break, mixed breaks, and a UTF-8 text with a CR LF inside.
  const char* const Texts[] = {"Open", "a\r\nb\r\n", "a\nb", "a\rb", "a\r\r\nb", "a\n\r\nb", "\r\n", "a\r\nb\nc",
                               "P\xc5\x99\xc3\xadli\xc5\xa1\r\n\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd"};
  int TextID = 0;
  for (const char* T : Texts) AddText(1, ++TextID, QStringLiteral("en"), QString::fromUtf8(T));
  auto Q = Query(Dic, QStringLiteral("SELECT TextValue, TextKey FROM qTexts ORDER BY ID"));
  // For every row, the view's TextKey must equal DictionaryTextKey computed in C++ from the same
  // TextValue.
  for (; !Q->Eof(); Q->Next())
    EXPECT_EQ(Q->Fields()->Fields(1)->AsString(), DictionaryTextKey(Q->Fields()->Fields(0)->AsString()))
        << Q->Fields()->Fields(0)->AsString().toStdString();

  // SQLite's EXPLAIN QUERY PLAN puts its description in the last column. The joined steps must
  // name the index Texts_TextKey for a lookup by key.
  auto Plan = Query(Dic, QStringLiteral("EXPLAIN QUERY PLAN SELECT TextID, Lang, FormID FROM qTexts WHERE TextKey = 'ab'"));
  QStringList Steps;
  for (; !Plan->Eof(); Plan->Next()) Steps << Plan->Fields()->Fields(Plan->Fields()->Count() - 1)->AsString();
  EXPECT_TRUE(Steps.join(u'\n').contains(QStringLiteral("USING INDEX Texts_TextKey"))) << Steps.join(u'\n').toStdString();
}

// A dictionary made before the key existed gains its index and view column
// when opened, keeping every text; a second upgrade has nothing to do.
TEST_F(SchemaTest, AnOlderDictionaryGainsTheTextKeys) {
  // The en text uses CR LF and the cs text LF. The old layout is then rebuilt: no index, a qTexts
  // without TextKey, and no column-type rows for qTexts.
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Person\r\nCompany\r\n"));
  AddText(1, 1, QStringLiteral("cs"), QStringLiteral("Osoba\nFirma\n"));
  Dic->Execute(QStringLiteral("DROP INDEX Texts_TextKey"));
  Dic->Execute(QStringLiteral("DROP VIEW qTexts"));
  Dic->Execute(QStringLiteral("CREATE VIEW qTexts AS SELECT Texts.TextID AS TextID, Texts.Lang AS Lang, "
                              "Texts.TextValue AS TextValue, Texts.ID AS ID FROM Texts"));
  Dic->Execute(QStringLiteral("DELETE FROM _ColumnTypes WHERE ObjectName = 'qTexts'"));
  ASSERT_FALSE(Dic->FieldNames(QStringLiteral("qTexts")).contains(QStringLiteral("TextKey")));

  // The first upgrade reports work done and the second reports none. Afterwards qTexts has the
  // full column list, and both texts are still there.
  EXPECT_TRUE(UpgradeDictionaryDatabase(Dic));
  EXPECT_FALSE(UpgradeDictionaryDatabase(Dic));
  EXPECT_EQ(Dic->FieldNames(QStringLiteral("qTexts")),
            (QStringList{"ProjectID", "ProjectName", "FormID", "FormName", "TextID", "Lang", "TextValue", "ComponentName",
                         "PropertyName", "AlwaysUse", "NotUse", "ID", "TextKey"}));
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT COUNT(*) FROM Texts")).AsInteger(), 2);
  // 'EN' finds the 'en' row regardless of case, and a key given with LF breaks finds the text
  // stored with CR LF.
  EXPECT_EQ(FirstValue(Dic, QStringLiteral("SELECT TextID FROM qTexts WHERE Lang = 'EN' AND TextKey = ?"),
                       {Variant(QStringLiteral("Person\nCompany\n"))})
                .AsInteger(),
            1);
  EXPECT_EQ(Value(Dic, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Texts_TextKey'")).AsInteger(), 1);
}

// An upgrade that fails (here a table takes the index's name) raises and
// leaves the dictionary as it was: its texts, its view and what was in the way.
TEST_F(SchemaTest, AFailingDictionaryUpgradeChangesNothing) {
  AddText(1, 1, QStringLiteral("en"), QStringLiteral("Open"));
  Dic->Execute(QStringLiteral("DROP INDEX Texts_TextKey"));
  Dic->Execute(QStringLiteral("DROP VIEW qTexts"));
  Dic->Execute(QStringLiteral("CREATE VIEW qTexts AS SELECT Texts.TextID AS TextID, Texts.TextValue AS TextValue FROM Texts"));
  // In SQLite, tables and indexes share one namespace, so this table blocks creation of the index
  // Texts_TextKey.
  Dic->Execute(QStringLiteral("CREATE TABLE Texts_TextKey (Note LONGTEXT)"));
  const String Schema = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
  // Each row becomes its values joined by '|', so whole schemas compare as string lists.
  auto Rows = [this](const String& Sql) {
    QStringList R;
    for (auto Q = Query(Dic, Sql); !Q->Eof(); Q->Next()) {
      QStringList Values;
      for (int I = 0; I < Q->Fields()->Count(); ++I) Values << Q->Fields()->Fields(I)->AsString();
      R << Values.join(u'|');
    }
    return R;
  };
  const QStringList Before = Rows(Schema) + Rows(QStringLiteral("SELECT * FROM _ColumnTypes ORDER BY 1, 2"));
  // The schema, the _ColumnTypes rows and the reduced qTexts view must all match the snapshot
  // taken before the upgrade, and the text must still read back.
  EXPECT_THROW(UpgradeDictionaryDatabase(Dic), EDatabaseError);
  EXPECT_EQ(Rows(Schema) + Rows(QStringLiteral("SELECT * FROM _ColumnTypes ORDER BY 1, 2")), Before);
  EXPECT_EQ(Rows(QStringLiteral("SELECT TextID, TextValue FROM qTexts")), QStringList{"1|Open"});
}

// The schema changes made in one transaction, on a full disk (their commit
// cannot be stored): each raises naming the cause and the file, changes
// nothing, leaves no transaction open on its connection, and is made once
// there is space again.
TEST_F(SchemaTest, SchemaChangesOnAFullDiskChangeNothingAndAreMadeLater) {
  // The dictionary and the project database as the versions before text keys
  // and form files left them; a new language in the dictionary.
  Dic->Execute(QStringLiteral("DROP INDEX Texts_TextKey"));
  Dic->Execute(QStringLiteral("DROP VIEW qTexts"));
  Dic->Execute(QStringLiteral("CREATE VIEW qTexts AS SELECT Texts.TextID AS TextID, Texts.TextValue AS TextValue FROM Texts"));
  Dic->Execute(QStringLiteral("DELETE FROM _ColumnTypes WHERE ObjectName = 'qTexts'"));
  AddText(1, 1, QStringLiteral("de"), QStringLiteral("Öffnen"));
  // The project database loses the FormFile column and its index, so its upgrade has work to do.
  Prj->Execute(QStringLiteral("DROP INDEX Forms_FormFile"));
  Prj->Execute(QStringLiteral("ALTER TABLE Forms DROP COLUMN FormFile"));
  // The new database goes into its own folder, so that folder's file listing serves as its state.
  const String NewFolder = Dir.filePath(QStringLiteral("new"));
  ASSERT_TRUE(QDir().mkpath(NewFolder));
  const String NewPath = NewFolder + QStringLiteral("/new.mdb");

  // Lists the name and SQL of every schema object, plus the first two columns of each _ColumnTypes
  // row, in a fixed order.
  auto Schema = [this](TADOConnection* Con) {
    QStringList R;
    for (auto Q = Query(Con, QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name")); !Q->Eof(); Q->Next())
      R << Q->Fields()->Fields(0)->AsString() + QLatin1Char('|') + Q->Fields()->Fields(1)->AsString();
    for (auto Q = Query(Con, QStringLiteral("SELECT * FROM _ColumnTypes ORDER BY 1, 2")); !Q->Eof(); Q->Next())
      R << Q->Fields()->Fields(0)->AsString() + QLatin1Char('|') + Q->Fields()->Fields(1)->AsString();
    return R;
  };
  // File is the path handed to TFullDisk and the one the error message must name. For the new
  // database it is the folder.
  struct TCase {
    const char* What;
    TADOConnection* Con;  // none: a new file
    String File;
    std::function<void()> Make;
  };
  const TCase Cases[] = {
      {"dictionary upgrade", Dic, DicPath, [this] { UpgradeDictionaryDatabase(Dic); }},
      {"project database upgrade", Prj, PrjPath, [this] { UpgradeProjectDatabase(Prj); }},
      {"dictionary view", Dic, DicPath, [this] { UpdateDictionaryView(Dic); }},
      {"new database", nullptr, NewFolder, [&] { CreateDatabaseFromScript(NewPath, ProjectTemplateScript()); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Existing databases are compared by schema; the new database by the files in its folder.
    auto State = [&] { return C.Con ? Schema(C.Con) : QDir(NewFolder).entryList(QDir::Files | QDir::Hidden); };
    const QStringList Before = State();
    String Error;
    {
      // The full disk lasts only for this inner scope. The second Make below therefore runs with
      // space available again.
      TFullDisk Full(C.File);
      try {
        C.Make();
        // ADD_FAILURE does not stop the test, so the remaining cases still run.
        ADD_FAILURE() << "made on a full disk";
      } catch (const EDatabaseError& E) {
        Error = E.Message();
      }
    }
    EXPECT_TRUE(Error.contains(QStringLiteral("disk is full"))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(C.File)) << Error.toStdString();
    EXPECT_EQ(State(), Before);
    if (C.Con) {
      // A failed change must not leave its transaction open on the connection, or the retry below
      // would run inside it.
      EXPECT_FALSE(C.Con->InTransaction());
    }
    // Repeating the change with space available must succeed and alter the state. For the
    // dictionary view, the de text added above supplies a new language.
    C.Make();
    EXPECT_NE(State(), Before);
  }
  // After all four cases, the dictionary has its text keys, the project database has form files,
  // and the view has a de column.
  EXPECT_TRUE(Dic->FieldNames(QStringLiteral("qTexts")).contains(QStringLiteral("TextKey")));
  EXPECT_TRUE(ProjectDatabaseHasFormFiles(Prj));
  EXPECT_TRUE(DictionaryViewLanguages(Dic).contains(QStringLiteral("de")));
}
