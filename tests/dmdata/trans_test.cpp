// Exception marking, dictionary lookup with stripping and preference,
// translation of the project's rows and adding their texts to the dictionary.
#include "DMDataFixture.h"

#include "Graphics.h"
#include "SysExcept.h"
#include "../FullDisk.h"

#include <random>

namespace {

class TransTest : public DMDataFixture {
protected:
  void SetUp() override {
    DMDataFixture::SetUp();
    if (HasFatalFailure()) return;
    AddPrjForm(0, QStringLiteral("Form1"));
  }

  int Exec(TADOConnection* Con, const String& Sql, const std::vector<Variant>& Params = {}) {
    return Con->Execute(Sql, Params);
  }
  // A dictionary project (and its id).
  int AddDicProject(const String& Name) {
    Exec(DM->ConDic, QStringLiteral("INSERT INTO Projects (ProjectName) VALUES (?)"), {Variant(Name)});
    return Value(DM->ConDic, QStringLiteral("SELECT MAX(ProjectID) FROM Projects")).AsInteger();
  }
  int AddDicForm(int ProjectID, const String& Name) {
    Exec(DM->ConDic, QStringLiteral("INSERT INTO Forms (ProjectID, FormName) VALUES (?, ?)"),
         {Variant(ProjectID), Variant(Name)});
    return Value(DM->ConDic, QStringLiteral("SELECT MAX(FormID) FROM Forms")).AsInteger();
  }
  void AddDicText(int TextID, const String& Lang, const String& Text, int FormID = 0,
                  const String& Component = String(), const String& Property = String(), bool AlwaysUse = false) {
    Exec(DM->ConDic,
         QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, AlwaysUse) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {FormID ? Variant(FormID) : Variant::Null(), Variant(TextID), Variant(Lang), Variant(Text),
          Variant(Component), Variant(Property), Variant(AlwaysUse)});
  }
  // A pair of dictionary texts sharing one TextID.
  void AddPair(int TextID, const String& Orig, const String& Trans, int FormID = 0) {
    AddDicText(TextID, QStringLiteral("en"), Orig, FormID);
    AddDicText(TextID, QStringLiteral("cs"), Trans, FormID);
  }
  void AddPrjForm(int FormID, const String& Name) {
    Exec(DM->ConPrj, QStringLiteral("INSERT INTO Forms (FormID, FormName) VALUES (?, ?)"),
         {Variant(FormID), Variant(Name)});
    DM->eqPrjForms->RequeryEx(false);
  }
  // A project row; its ID.
  int AddRow(const String& Text, const String& Component = QStringLiteral("Button1"),
             const String& Property = QStringLiteral("Caption"), int FormID = 0) {
    Exec(DM->ConPrj,
         QStringLiteral("INSERT INTO Data (FormID, ComponentName, ComponentType, PropertyName, ValueOriginal, "
                        "AsMemo, Translated, Exception, Ignore) VALUES (?, ?, 'TButton', ?, ?, 0, 0, 0, 0)"),
         {Variant(FormID), Variant(Component), Variant(Property), Variant(Text)});
    DM->eqPrjData->RequeryEx(false);
    return Value(DM->ConPrj, QStringLiteral("SELECT MAX(ID) FROM Data")).AsInteger();
  }
  Variant RowValue(int ID, const char* Column) {
    return Value(DM->ConPrj, QStringLiteral("SELECT %1 FROM Data WHERE ID = ?").arg(QLatin1String(Column)),
                 {Variant(ID)});
  }
  void AddRule(const String& FieldName, const String& RuleValue, bool Anywhere) {
    Exec(DM->ConDic, QStringLiteral("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES (?, ?, ?)"),
         {Variant(FieldName), Variant(RuleValue), Variant(Anywhere)});
  }
  // A project row and whether exception marking is to mark it.
  struct TExcCase {
    const char* Text;
    const char* Component;
    const char* Property;
    bool Exc;
  };
  std::vector<int> AddRows(const std::vector<TExcCase>& Cases) {
    std::vector<int> IDs;
    for (const TExcCase& C : Cases)
      IDs.push_back(AddRow(QString::fromUtf8(C.Text), QString::fromUtf8(C.Component), QString::fromUtf8(C.Property)));
    return IDs;
  }
  void ExpectMarked(const std::vector<int>& IDs, const std::vector<TExcCase>& Cases) {
    for (size_t I = 0; I < IDs.size(); ++I)
      EXPECT_EQ(RowValue(IDs[I], "Exception").AsBoolean(), Cases[I].Exc) << Cases[I].Text << " " << Cases[I].Property;
  }
  // The data module as the loops leave it: unfiltered, controls enabled.
  void ExpectLoopLeftClean() {
    EXPECT_FALSE(DM->eqPrjData->Filtered());
    EXPECT_TRUE(DM->eqPrjData->Filter().isEmpty());
    EXPECT_FALSE(DM->eqPrjData->ControlsDisabled());
    EXPECT_FALSE(DM->eqExc->ControlsDisabled());
  }
};

}  // namespace

TEST_F(TransTest, NumbersAndRulesMarkExceptions) {
  Exec(DM->ConDic, QStringLiteral("DELETE FROM Exceptions"));  // this test's rules only
  AddRule(QStringLiteral("PropertyName"), QStringLiteral("Font.Name"), false);
  AddRule(QStringLiteral("ComponentName"), QStringLiteral("Grid"), true);
  AddRule(QStringLiteral("NoSuchColumn"), QStringLiteral("Hello"), false);  // skipped
  AddRule(QStringLiteral("ValueOriginal"), String(), true);                 // an empty value is nowhere
  const std::vector<TExcCase> Cases = {
      {"123", "Button1", "Caption", true},
      {"12.5", "Button1", "Caption", false},
      {"-9999", "Button1", "Caption", false},
      {"Hello", "Button1", "Caption", false},
      {"Arial", "Button1", "Font.Name", true},
      {"Arial", "Button1", "font.name", true},        // whole text, letter case ignored
      {"Arial", "Button1", "TitleFont.Name", false},  // not the whole text
      {"Total", "DBGrid1", "Caption", true},          // anywhere
      {"Total", "dbgrid1", "Caption", false},         // anywhere is case-sensitive
  };
  const std::vector<int> IDs = AddRows(Cases);
  DM->ProcExceptions(false);
  ExpectMarked(IDs, Cases);
  EXPECT_EQ(Host.ResLines.last(), QStringLiteral("Exception set, count of records: 4"));
  EXPECT_EQ(Host.InfoLines.first(), QStringLiteral("Marking exceptions..."));
  EXPECT_EQ(Host.InfoLines.last(), QStringLiteral("Done."));
  ExpectLoopLeftClean();

  // Without a rule the rows come free again, but only a run over all rows sees them.
  Exec(DM->ConDic, QStringLiteral("DELETE FROM Exceptions WHERE FieldName = 'PropertyName'"));
  DM->ProcExceptions(false);
  EXPECT_TRUE(RowValue(IDs[4], "Exception").AsBoolean());
  DM->ProcExceptions(true);
  EXPECT_FALSE(RowValue(IDs[4], "Exception").AsBoolean());
  EXPECT_FALSE(RowValue(IDs[5], "Exception").AsBoolean());
  EXPECT_TRUE(RowValue(IDs[0], "Exception").AsBoolean());
  EXPECT_EQ(Host.ResLines.last(), QStringLiteral("Exception set, count of records: 2"));
}

TEST_F(TransTest, ProgressEveryHundredRows) {
  DM->ConPrj->BeginTrans();
  for (int I = 0; I < 250; ++I)
    Exec(DM->ConPrj,
         QStringLiteral("INSERT INTO Data (FormID, ComponentName, PropertyName, ValueOriginal, Translated, Exception, "
                        "Ignore) VALUES (0, 'L', 'Caption', ?, 0, 0, 0)"),
         {Variant(QStringLiteral("Text %1").arg(I))});
  DM->ConPrj->CommitTrans();
  Host.InfoLines.clear();
  DM->ProcExceptions(true);
  EXPECT_EQ(Host.InfoLines, QStringList({QStringLiteral("Marking exceptions..."),
                                         QStringLiteral("Marking exceptions...100 of 250"),
                                         QStringLiteral("Marking exceptions...200 of 250"), QStringLiteral("Done.")}));
}

TEST_F(TransTest, LookupStripsAndCarriesPrefixAndSuffix) {
  struct Case {
    const char* Orig;     // the project's text
    const char* DicOrig;  // in the dictionary (nullptr: none)
    const char* DicTrans;
    const char* Expected;  // the translation written (nullptr: none)
  } const Cases[] = {
      {" Name:", "Name", "Jméno", " Jméno:"},
      {"Save...", "Save", "Uložit", "Uložit..."},
      {"Exact:", "Exact:", "Přesně:", "Přesně:"},          // found as it is, nothing taken off
      {"Wait…", "Wait…", "Čekej…", "Čekej…"},              // the single character stays in place
      {"Later…", "Later", "Později", nullptr},            // ... and is not taken off
      {"Line \r\n", "Line", "Řádek", "Řádek \r\n"},       // blank before the line break: second pass
      {"  End.", "End", "Konec", "  Konec."},
      {"It's", "It's", "To je", "To je"},                 // apostrophes in the looked-up text
      {"'Quoted' text:", "'Quoted' text", "'V uvozovkách'", "'V uvozovkách':"},
      {"Missing", nullptr, nullptr, nullptr},              // after a found text: gets nothing of it
      {"OnlyOrig", "OnlyOrig", nullptr, nullptr},          // no row of the destination language
      {"save", "Save", "Uložit", "Uložit"},                // the provider's comparison ignores case
      {"Save*", "Save*", "Uložit*", "Uložit*"},            // a star is a letter of the text
      {"Sav*", nullptr, nullptr, nullptr},                 // ... not the end of a prefix
      // A translation that holds the carried parts already gets them once.
      {"Company:", "Company", "Firmenname:", "Firmenname:"},
      {"  Indent...", "Indent", "  Einzug", "  Einzug..."},
  };
  int TextID = 0;
  std::vector<int> IDs;
  for (const Case& C : Cases) {
    ++TextID;
    if (C.DicOrig) AddDicText(TextID, QStringLiteral("en"), QString::fromUtf8(C.DicOrig));
    if (C.DicTrans) AddDicText(TextID, QStringLiteral("cs"), QString::fromUtf8(C.DicTrans));
    IDs.push_back(AddRow(QString::fromUtf8(C.Orig)));
  }
  DM->Translate(false);
  for (size_t I = 0; I < IDs.size(); ++I) {
    const Case& C = Cases[I];
    SCOPED_TRACE(C.Orig);
    if (C.Expected) {
      EXPECT_EQ(RowValue(IDs[I], "ValueTranslated").AsString(), QString::fromUtf8(C.Expected));
      EXPECT_TRUE(RowValue(IDs[I], "Translated").AsBoolean());
    } else {
      EXPECT_TRUE(RowValue(IDs[I], "ValueTranslated").IsNull());
      EXPECT_FALSE(RowValue(IDs[I], "Translated").AsBoolean());
    }
  }
  EXPECT_EQ(Host.ResLines.last(),
            QStringLiteral("Translated records count (translated / all): 12 / 16;  records to translate: 4"));
  ExpectLoopLeftClean();

  String Prefix, Core, Suffix;
  DM->PrepareTrans();
  DM->FilterOrigText(QStringLiteral(" Name:"), Prefix, Core, Suffix);
  EXPECT_EQ(Prefix, QStringLiteral(" "));
  EXPECT_EQ(Core, QStringLiteral("Name"));
  EXPECT_EQ(Suffix, QStringLiteral(":"));
  EXPECT_EQ(DM->qDicOrig->RecordCount(), 1);
  DM->FilterOrigText(QStringLiteral("'Quoted' text:"), Prefix, Core, Suffix);
  EXPECT_EQ(Core, QStringLiteral("'Quoted' text"));
}

// What the look-up takes off an original the dictionary does not hold, and
// how a translation gets it back: once, also where the translation carries
// (part of) it already.
TEST_F(TransTest, CarriedPartsTakenOffAndPutBackOnce) {
  const struct {
    const char* Text;
    const char* Prefix;
    const char* Core;
    const char* Suffix;
  } Splits[] = {
      {"Name:", "", "Name", ":"},
      {" Name:", " ", "Name", ":"},
      {"  Open...", "  ", "Open", "..."},
      {"Line \r\n", "", "Line", " \r\n"},
      {"End. ", "", "End", ". "},
      {"Start :", "", "Start", " :"},
      {"Wait\u2026", "", "Wait\u2026", ""},
      {"Plain", "", "Plain", ""},
      {"", "", "", ""},
      {"   ", "   ", "", ""},
  };
  DM->PrepareTrans();
  for (const auto& C : Splits) {
    String Prefix, Core, Suffix;
    DM->FilterOrigText(QString::fromUtf8(C.Text), Prefix, Core, Suffix);
    EXPECT_EQ(Prefix, QString::fromUtf8(C.Prefix)) << C.Text;
    EXPECT_EQ(Core, QString::fromUtf8(C.Core)) << C.Text;
    EXPECT_EQ(Suffix, QString::fromUtf8(C.Suffix)) << C.Text;
  }
  const struct {
    const char* Prefix;
    const char* Translation;
    const char* Suffix;
    const char* Joined;
  } Joins[] = {
      {"", "Firmenname", ":", "Firmenname:"},
      {"", "Firmenname:", ":", "Firmenname:"},  // typed as the list shows the original
      {" ", " Jméno", ":", " Jméno:"},
      {"  ", " Jméno", ":", "   Jméno:"},      // one blank of two is not the prefix
      {"", "Uložit.", "...", "Uložit...."},     // only the whole mark counts as carried
      {"", "Začít:", " :", "Začít :"},          // the mark carried by the translation
      {"", "Začít :", " :", "Začít :"},
      {"", "Jméno:", ": ", "Jméno: "},
      {"", "Jméno: ", ": ", "Jméno: "},
      {"", "Konec.", ". ", "Konec. "},
      {"", "Řádek:", ":\r\n", "Řádek:\r\n"},
      {"", "Jméno", " ", "Jméno "},
      {"", "", ":", ":"},
      {"", "Text", "", "Text"},
  };
  for (const auto& C : Joins)
    EXPECT_EQ(TDMData::JoinCarried(QString::fromUtf8(C.Prefix), QString::fromUtf8(C.Translation),
                                   QString::fromUtf8(C.Suffix)),
              QString::fromUtf8(C.Joined))
        << C.Translation;
  EXPECT_EQ(TDMData::TakeOffCarried(QStringLiteral(" "), QStringLiteral(" Jméno:"), QStringLiteral(":")),
            QStringLiteral("Jméno"));
  EXPECT_EQ(TDMData::TakeOffCarried(QStringLiteral(" "), QStringLiteral("Jméno"), QStringLiteral(":")),
            QStringLiteral("Jméno"));
}

TEST_F(TransTest, PreferenceAmongSeveralDictionaryRows) {
  // The project's row: project Demo.dpr, form Form1, component Button1, property Caption.
  struct Cand {
    const char* Project;
    const char* Form;
    const char* Component;
    const char* Property;
    bool AlwaysUse;
  };
  struct Case {
    const char* Name;
    const char* Project;  // the current project
    Cand Wrong, Right;    // two original-language rows of the text, in this order
  } const Cases[] = {
      {"project first", "Demo.dpr",
       {"Other.dpr", "Form1", "Button1", "Caption", true}, {"Demo.dpr", "Form2", "X", "Hint", false}},
      {"then form", "Demo.dpr",
       {"Demo.dpr", "Form2", "Button1", "Caption", true}, {"Demo.dpr", "Form1", "X", "Hint", false}},
      {"then component", "Demo.dpr",
       {"Demo.dpr", "Form1", "Button2", "Caption", true}, {"Demo.dpr", "Form1", "Button1", "Hint", false}},
      {"then property", "Demo.dpr",
       {"Demo.dpr", "Form1", "Button1", "Hint", true}, {"Demo.dpr", "Form1", "Button1", "Caption", false}},
      {"then AlwaysUse", "Demo.dpr",
       {"Demo.dpr", "Form1", "Button1", "Caption", false}, {"Demo.dpr", "Form1", "Button1", "Caption", true}},
      {"letter case ignored", "DEMO.DPR",
       {"Other.dpr", "Form1", "Button1", "Caption", false}, {"demo.dpr", "Form2", "X", "Hint", false}},
      {"apostrophes in the names", "O'Brien.dpr",
       {"Other.dpr", "Form1", "Button1", "Caption", true}, {"O'Brien.dpr", "Form2", "X", "Hint", false}},
      {"a star ending a name", "Demo*",
       {"Demo.dpr", "Form1", "Button1", "Caption", true}, {"Demo*", "Form2", "X", "Hint", false}},
      {"only a missing project and form", "New.dpr",
       {"Other.dpr", "Form2", "Button2", "Hint", false}, {"Other.dpr", "Form2", "Button1", "Caption", false}},
  };
  const int Row = AddRow(QStringLiteral("Open"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
    Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET ValueTranslated = NULL, Translated = 0"));
    DM->eqPrjData->RequeryEx(false);
    Host.Project = QString::fromUtf8(C.Project);
    int TextID = 0;
    for (const Cand* K : {&C.Wrong, &C.Right}) {
      ++TextID;
      const int Form = AddDicForm(AddDicProject(QString::fromUtf8(K->Project)), QString::fromUtf8(K->Form));
      AddDicText(TextID, QStringLiteral("en"), QStringLiteral("Open"), Form, QString::fromUtf8(K->Component),
                 QString::fromUtf8(K->Property), K->AlwaysUse);
      AddDicText(TextID, QStringLiteral("cs"), K == &C.Right ? QStringLiteral("Right") : QStringLiteral("Wrong"),
                 Form);
    }
    DM->Translate(true);
    EXPECT_EQ(RowValue(Row, "ValueTranslated").AsString(), QStringLiteral("Right"));
  }

  // The destination language's rows of one text are narrowed the same way.
  Exec(DM->ConDic, QStringLiteral("DELETE FROM Texts"));
  Host.Project = QStringLiteral("Demo.dpr");
  const int Other = AddDicForm(AddDicProject(QStringLiteral("Other.dpr")), QStringLiteral("Form1"));
  const int Mine = AddDicForm(AddDicProject(QStringLiteral("Demo.dpr")), QStringLiteral("Form1"));
  AddDicText(1, QStringLiteral("en"), QStringLiteral("Open"), Other);
  AddDicText(1, QStringLiteral("cs"), QStringLiteral("Wrong"), Other);
  AddDicText(1, QStringLiteral("cs"), QStringLiteral("Right"), Mine);
  DM->Translate(true);
  EXPECT_EQ(RowValue(Row, "ValueTranslated").AsString(), QStringLiteral("Right"));
}

// A new dictionary's rules keep the names a form needs as they are: of fonts,
// components, fields, tables, indexes, images, connections; SQL; password characters.
TEST_F(TransTest, ANewDictionaryMarksPropertiesHoldingNames) {
  const std::vector<TExcCase> Cases = {
      {"Tahoma", "Form1", "Font.Name", true},
      {"MS Sans Serif", "DBGrid1", "TitleFont.Name", true},
      {"Arial", "item (Column)", "Title.Font.Name", true},
      {"NAME", "item (Column)", "FieldName", true},
      {"NAME", "item (Column)", "Title.Caption", false},
      {"ID", "item (Column)", "Name", true},
      {"CITY", "DBEdit1", "DataField", true},
      {"ID", "DBLookup1", "KeyField", true},
      {"NAME", "DBLookup1", "ListField", true},
      {"ID", "Field1", "LookupKeyFields", true},
      {"NAME", "Field1", "LookupResultField", true},
      {"CUST_ID", "Field1", "KeyFields", true},
      {"CUSTOMER.NAME", "Field1", "Origin", true},
      {"ByName", "Table1", "IndexName", true},
      {"NAME;CITY", "Table1", "IndexFieldNames", true},
      {"ID", "Table1", "MasterFields", true},
      {"CUSTOMER", "Table1", "TableName", true},
      {"SHOP", "Table1", "DatabaseName", true},
      {"Default", "Table1", "SessionName", true},
      {"dspOrders", "CDS1", "ProviderName", true},
      {"Provider=Microsoft.Jet.OLEDB.4.0", "Con1", "ConnectionString", true},
      {"SELECT 1", "Cmd1", "CommandText", true},
      {"SELECT * FROM Orders\r\n", "Query1", "SQL.Strings", true},
      {"INSERT INTO Orders\r\n", "UpdateSQL1", "InsertSQL.Strings", true},
      {"Orders", "Nested1", "DataSetField", true},
      {"Open", "item (Column)", "ImageName", true},
      {"Icons\\Open", "item (Column)", "CollectionName", true},
      {"*", "Edit2", "PasswordChar", true},
      {"Name", "Button1", "Caption", false},
      {"Open the table", "Button1", "Hint", false},
      {"First line\r\n", "Memo1", "Lines.Strings", false},
      {"Time", "Edit1", "Text", false},
  };
  const std::vector<int> IDs = AddRows(Cases);
  AddPair(1, QStringLiteral("NAME"), QStringLiteral("JMÉNO"));
  DM->ProcExceptions(true);
  DM->Translate(true);
  ExpectMarked(IDs, Cases);
  // A field name that equals a visible text keeps its name.
  EXPECT_TRUE(RowValue(IDs[3], "ValueTranslated").IsNull());
  EXPECT_EQ(RowValue(IDs[4], "ValueTranslated").AsString(), QStringLiteral("JMÉNO"));

  // An existing dictionary gets no rules when it is opened.
  Exec(DM->ConDic, QStringLiteral("DELETE FROM Exceptions"));
  ASSERT_TRUE(DM->OpenDic());
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Exceptions")), 0);
}

TEST_F(TransTest, ATextInTheSameLetterCaseWinsOverTheNarrowing) {
  // Time's row belongs to this project's form and component, time's to none.
  const int Form = AddDicForm(AddDicProject(QStringLiteral("Demo.dpr")), QStringLiteral("Form1"));
  AddDicText(1, QStringLiteral("en"), QStringLiteral("Time"), Form, QStringLiteral("Button1"),
             QStringLiteral("Caption"), true);
  AddDicText(1, QStringLiteral("cs"), QStringLiteral("Čas"), Form);
  AddDicText(2, QStringLiteral("en"), QStringLiteral("time"));
  AddDicText(2, QStringLiteral("cs"), QStringLiteral("čas"));
  AddPair(3, QStringLiteral("Date"), QStringLiteral("Datum"));
  struct Case {
    const char* Text;
    const char* Expected;
  } const Cases[] = {
      {"time", "čas"},
      {"Time", "Čas"},
      {"time:", "čas:"},
      {"TIME", "Čas"},   // neither in its case: the narrowing chooses
      {"date", "Datum"},  // only another letter case in the dictionary
  };
  std::vector<int> IDs;
  for (const Case& C : Cases) IDs.push_back(AddRow(QString::fromUtf8(C.Text)));
  DM->Translate(false);
  for (size_t I = 0; I < IDs.size(); ++I)
    EXPECT_EQ(RowValue(IDs[I], "ValueTranslated").AsString(), QString::fromUtf8(Cases[I].Expected)) << Cases[I].Text;
  ExpectLoopLeftClean();
}

TEST_F(TransTest, RetranslateLeavesEqualRowsAlone) {
  Host.Usage = true;
  AddPair(7, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  AddPair(8, QStringLiteral("Close"), QStringLiteral("Zavřít"));
  const int Open = AddRow(QStringLiteral("Open"));
  const int Close = AddRow(QStringLiteral("Close"));
  DM->Translate(false);
  EXPECT_EQ(RowValue(Open, "ValueTranslated").AsString(), QStringLiteral("Otevřít"));
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts_UsageCount")), 4);
  EXPECT_EQ(Value(DM->ConDic, QStringLiteral("SELECT COUNT(*) FROM Texts_UsageCount WHERE TextID = 7 AND Lang = ?"),
                  {Variant(QStringLiteral("cs"))})
                .AsInteger(),
            1);

  // By hand: Close gets another translation and a ratio of its own.
  Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET ValueTranslated = 'Zavri', LengthRatioProc = 5 WHERE ID = ?"),
       {Variant(Close)});
  Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET LengthRatioProc = 5 WHERE ID = ?"), {Variant(Open)});
  DM->eqPrjData->RequeryEx(false);
  DM->Translate(true);
  EXPECT_EQ(RowValue(Open, "LengthRatioProc").AsInteger(), 5);  // untouched
  EXPECT_EQ(RowValue(Close, "ValueTranslated").AsString(), QStringLiteral("Zavřít"));  // overwritten
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts_UsageCount")), 6);                 // only for Close
  EXPECT_EQ(Host.ResLines.last(),
            QStringLiteral("Translated records count (translated / all): 2 / 2;  records to translate: 0"));
}

// A use of a dictionary text is counted when its translation is stored in the
// project file: a commit that fails on a full disk stores no translation and
// counts no use; the same translation run again once there is space stores
// the translations and counts each use once.
TEST_F(TransTest, UsesAreCountedOnlyForTranslationsTheProjectStores) {
  Host.Usage = true;
  AddPair(7, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  AddPair(8, QStringLiteral("Close"), QStringLiteral("Zavřít"));
  const int Open = AddRow(QStringLiteral("Open"));
  const int Close = AddRow(QStringLiteral("Close"));
  const auto Uses = [&] { return Count(DM->ConDic, QStringLiteral("Texts_UsageCount")); };
  {
    TFullDisk Full(PrjPath);
    EXPECT_THROW(DM->Translate(false), EDatabaseError);
  }
  ExpectLoopLeftClean();
  EXPECT_TRUE(RowValue(Open, "ValueTranslated").IsNull());
  EXPECT_FALSE(RowValue(Close, "Translated").AsBoolean());
  EXPECT_EQ(Uses(), 0);

  DM->Translate(false);
  EXPECT_EQ(RowValue(Open, "ValueTranslated").AsString(), QStringLiteral("Otevřít"));
  EXPECT_EQ(RowValue(Close, "ValueTranslated").AsString(), QStringLiteral("Zavřít"));
  EXPECT_EQ(Uses(), 4);
  EXPECT_EQ(Value(DM->ConDic, QStringLiteral("SELECT COUNT(*) FROM Texts_UsageCount WHERE TextID = 8 AND Lang = ?"),
                  {Variant(QStringLiteral("en"))})
                .AsInteger(),
            1);
  // Nothing left to translate: nothing more is counted.
  DM->Translate(false);
  EXPECT_EQ(Uses(), 4);
}

// "Add selection to Exceptions" asks whether the dictionary holds the rule
// already: one that marks what the new rule would mark.
TEST_F(TransTest, AnExceptionRuleIsHeldWhenOneMarksTheSameTexts) {
  AddRule(QStringLiteral("ComponentType"), QStringLiteral("TButton"), false);
  AddRule(QStringLiteral("PropertyName"), QStringLiteral("Font"), true);
  AddRule(QStringLiteral("ValueOriginal"), QStringLiteral("änderung"), false);
  const struct {
    const char* Field;
    const char* Value;
    bool Held;
  } Cases[] = {
      {"ComponentType", "TButton", true},
      {"componenttype", "tbutton", true},  // the column and the value ignoring letter case
      {"ComponentType", "TButton2", false},
      {"ComponentType", "TButto", false},
      {"ValueOriginal", "TButton", false},  // another column
      {"PropertyName", "Font", false},      // a rule marking the value anywhere is another rule
      {"ValueOriginal", "änderung", true},
      {"ValueOriginal", "Änderung", false},  // marking compares the letters a..z ignoring case, no others
      {"ValueOriginal", "", false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(DM->ExceptionRuleHeld(QString::fromUtf8(C.Field), QString::fromUtf8(C.Value)), C.Held)
        << C.Field << " = " << C.Value;
  // What it decides is what marking does.
  EXPECT_TRUE(TDMData::ExceptionRuleMatches(QStringLiteral("ok"), false, QStringLiteral("OK")));
  EXPECT_FALSE(TDMData::ExceptionRuleMatches(QStringLiteral("ok"), true, QStringLiteral("OK")));
  EXPECT_FALSE(TDMData::ExceptionRuleMatches(QString(), true, QStringLiteral("OK")));
}

TEST_F(TransTest, NoLanguageChosenTranslatesNothing) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int Row = AddRow(QStringLiteral("Open"));
  Host.Dest.clear();
  DM->Translate(false);
  EXPECT_TRUE(RowValue(Row, "ValueTranslated").IsNull());
  EXPECT_EQ(Host.ResLines.last(),
            QStringLiteral("Translated records count (translated / all): 0 / 1;  records to translate: 1"));
}

TEST_F(TransTest, ExceptedAndIgnoredRowsAreNotTranslated) {
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int Exc = AddRow(QStringLiteral("Open"));
  const int Ign = AddRow(QStringLiteral("Open"));
  const int Free = AddRow(QStringLiteral("Open"));
  Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET Exception = 1 WHERE ID = ?"), {Variant(Exc)});
  Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET Ignore = 1 WHERE ID = ?"), {Variant(Ign)});
  DM->eqPrjData->RequeryEx(false);
  DM->Translate(true);
  EXPECT_TRUE(RowValue(Exc, "ValueTranslated").IsNull());
  EXPECT_TRUE(RowValue(Ign, "ValueTranslated").IsNull());
  EXPECT_EQ(RowValue(Free, "ValueTranslated").AsString(), QStringLiteral("Otevřít"));
}

TEST_F(TransTest, RowErrorsSkipTheRowAndFailuresLeaveTheDataClean) {
  AddPair(1, QStringLiteral("Bad"), QStringLiteral("Špatně"));
  AddPair(2, QStringLiteral("Good"), QStringLiteral("Dobře"));
  const int Bad = AddRow(QStringLiteral("Bad"));
  const int Good = AddRow(QStringLiteral("Good"));
  bool Fail = false;
  DM->eqPrjData->BeforePost = [&](TDataSet* DS) {
    if (DS->FieldByName(QStringLiteral("ValueOriginal"))->AsString() != QStringLiteral("Bad")) return;
    if (Fail) throw Exception(QStringLiteral("disk gone"));
    Abort();  // the row's error handler abandoned it
  };
  DM->Translate(false);
  EXPECT_TRUE(RowValue(Bad, "ValueTranslated").IsNull());
  EXPECT_EQ(RowValue(Good, "ValueTranslated").AsString(), QStringLiteral("Dobře"));
  ExpectLoopLeftClean();

  Fail = true;
  EXPECT_THROW(DM->Translate(false), Exception);
  ExpectLoopLeftClean();
  EXPECT_EQ(DM->eqPrjData->State(), dsBrowse);
  AddRule(QStringLiteral("ValueOriginal"), QStringLiteral("Bad"), false);
  EXPECT_THROW(DM->ProcExceptions(true), Exception);
  ExpectLoopLeftClean();

  Host.Dest = QStringLiteral("c's");  // refused before any lookup
  EXPECT_THROW(DM->Translate(true), ELangCodeError);
  ExpectLoopLeftClean();
  DM->eqPrjData->BeforePost = nullptr;
}

TEST_F(TransTest, AddToDicAddsMissingTextsOnce) {
  DM->FindDicProject(QStringLiteral("Demo.dpr"));
  AddPair(1, QStringLiteral("Name"), QStringLiteral("Jméno"));
  AddRow(QStringLiteral("Name:"));                                           // found stripped
  AddRow(QStringLiteral("It's new"), QStringLiteral("Label1"), QStringLiteral("Hint"));
  AddRow(QStringLiteral("it's NEW"));                                        // the same text, for the lookup
  AddRow(QStringLiteral("Fresh..."));
  AddRow(QStringLiteral("Fresh"));                                           // not the whole text added before
  const int Exc = AddRow(QStringLiteral("Skipped"));
  Exec(DM->ConPrj, QStringLiteral("UPDATE Data SET Exception = 1 WHERE ID = ?"), {Variant(Exc)});
  DM->eqPrjData->RequeryEx(false);

  DM->AddToDic();
  EXPECT_EQ(Host.ResLines.last(), QStringLiteral("Texts added to dictionary: 3 "));
  EXPECT_EQ(Value(DM->ConDic, QStringLiteral("SELECT COUNT(*) FROM Texts WHERE Lang = 'en'")).AsInteger(), 4);
  // The whole original text under a new TextID, in this project's form.
  TADOQuery Q(nullptr);
  Q.SetConnection(DM->ConDic);
  Q.SQL()->SetText(QStringLiteral("SELECT * FROM qTexts WHERE TextValue = ?"));
  Q.Parameters()->Items(0)->SetValue(QStringLiteral("It's new"));
  Q.Open();
  ASSERT_FALSE(Q.Eof());
  EXPECT_EQ(Q.FieldByName(QStringLiteral("TextID"))->AsInteger(), 2);
  EXPECT_EQ(Q.FieldByName(QStringLiteral("ProjectName"))->AsString(), QStringLiteral("Demo.dpr"));
  EXPECT_EQ(Q.FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("Form1"));
  EXPECT_EQ(Q.FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("Label1"));
  EXPECT_EQ(Q.FieldByName(QStringLiteral("PropertyName"))->AsString(), QStringLiteral("Hint"));
  ExpectLoopLeftClean();

  DM->AddToDic();
  EXPECT_EQ(Host.ResLines.last(), QStringLiteral("Texts added to dictionary: 0 "));
  EXPECT_EQ(Count(DM->ConDic, QStringLiteral("Texts")), 5);
}

TEST_F(TransTest, LengthRatio) {
  EXPECT_EQ(DM->GetLenRatio(QStringLiteral("abc"), QStringLiteral("abcabc")), 0);  // no canvas
  TBitmap Bmp;
  Bmp.SetSize(10, 10);
  Host.Canvas = Bmp.Canvas();
  struct Case {
    const char* Orig;
    const char* Trans;
    int Low, High;
  } const Cases[] = {
      {"Open", "Open", 100, 100}, {"", "Open", 0, 0}, {"Open", "", 0, 0},
      {"Open file", "Open fileOpen file", 190, 210}, {"Open file", "Open", 30, 70},
  };
  for (const Case& C : Cases) {
    const int R = DM->GetLenRatio(QString::fromUtf8(C.Orig), QString::fromUtf8(C.Trans));
    EXPECT_GE(R, C.Low) << C.Orig << " / " << C.Trans;
    EXPECT_LE(R, C.High) << C.Orig << " / " << C.Trans;
  }

  // Translating stores the ratio of the whole translated text.
  AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
  const int Row = AddRow(QStringLiteral(" Open:"));
  DM->Translate(false);
  EXPECT_EQ(RowValue(Row, "LengthRatioProc").AsInteger(),
            DM->GetLenRatio(QStringLiteral(" Open:"), QStringLiteral(" Otevřít:")));
}

// Over seeded random originals (a core with blanks before it and blanks, line
// breaks and a final mark after it) and dictionary translations (bare, with a
// mark, with blanks), what the translation dialog stores equals what
// translating the project stores: the box takes the carried parts off the
// candidate (TakeOffCarried) and saving puts them back (JoinCarried), which
// must give the candidate again; and every translation stored begins with
// the prefix and ends in the suffix the look-up took off, once.
TEST(CarriedParts, TheDialogStoresWhatTranslatingStoresOverRandomTexts) {
  std::mt19937 Rng(80);
  const auto Pick = [&](std::initializer_list<const char*> L) {
    return QString::fromUtf8(*(L.begin() + std::uniform_int_distribution<int>(0, int(L.size()) - 1)(Rng)));
  };
  for (int I = 0; I < 5000; ++I) {
    const String Prefix = Pick({"", " ", "  "});
    const String Suffix = Pick({"", " ", ":", " :", ": ", "...", ".", ". ", ":\r\n", "\r\n", " \r\n", "...:"});
    const String Translation = Pick({"Jméno", "Jméno:", "Jméno :", "Jméno.", "Jméno...", " Jméno", "Jméno ", "x:y"});
    SCOPED_TRACE(QStringLiteral("'%1' + '%2' + '%3'").arg(Prefix, Translation, Suffix).toStdString());
    const String Stored = TDMData::JoinCarried(Prefix, Translation, Suffix);
    EXPECT_TRUE(Stored.startsWith(Prefix));
    EXPECT_TRUE(Stored.endsWith(Suffix));
    EXPECT_FALSE(!Suffix.contains(QStringLiteral("::")) && Stored.contains(QStringLiteral("::")));
    const String Box = TDMData::TakeOffCarried(Prefix, Stored, Suffix);
    EXPECT_EQ(TDMData::JoinCarried(Prefix, Box, Suffix), Stored);
  }
}
