// The main window's dictionary import: the Import button opens the import
// wizard on the dictionary texts; a source file made here is imported with
// type "update found records and add others" on TextID and Lang, the
// dictionary grid shows the new rows, and a second import changes nothing; a
// workbook of the dictionary's own export comes back mapped by name.

#include "ADODB.h"
#include "MainFixture.h"
#include "TXTExport.h"
#include "EventGuard.h"
#include "Forms.h"
#include "dm_dicimport.h"
#include "dm_schema.h"
#include "../FailingFileCalls.h"
#include "../FullDisk.h"
#include "../UserLocale.h"

#include <QScopedValueRollback>
#include <QHash>
#include <xlsxwriter.h>

#include <vector>

namespace {

// The dictionary's texts, "TextID|Lang|TextValue" in TextID and Lang order.
QStringList DictionaryRows() {
  return QueryRows(DMData->ConDic, QStringLiteral("SELECT TextID, Lang, TextValue FROM Texts ORDER BY TextID, Lang"));
}

// The source: the same three texts as a database table, a text file and a workbook.
class MainImport : public MainFixture, public ::testing::WithParamInterface<const char*> {
protected:
  String MakeSource() {
    const String Kind = QString::fromLatin1(GetParam());
    const String File = Path(QStringLiteral("source/texts.") + Kind);
    QDir().mkpath(Path(QStringLiteral("source")));
    if (Kind == u"mdb") {
      TADOConnection C(nullptr);
      C.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
      C.SetCreateIfMissing(true);
      C.Open();
      C.Execute(QString::fromUtf8("CREATE TABLE Texts(TextID LONG, Lang TEXT(10), TextValue TEXT(200));"
                                  "INSERT INTO Texts VALUES (1, 'EN', 'Open'), (1, 'cs', 'Otevřít'), (2, 'en', 'Save');"));
    } else if (Kind == u"csv") {
      Write(QStringLiteral("source/texts.csv"), "TextID,Lang,TextValue\r\n1,EN,Open\r\n1,cs,\"Otev\xc5\x99\xc3\xadt\"\r\n2,en,Save\r\n");
    } else {
      lxw_workbook* B = workbook_new(File.toUtf8().constData());
      lxw_worksheet* S = workbook_add_worksheet(B, "Texts");
      const char* Rows[4][3] = {{"TextID", "Lang", "TextValue"}, {"1", "EN", "Open"}, {"1", "cs", "Otev\xc5\x99\xc3\xadt"}, {"2", "en", "Save"}};
      for (int R = 0; R < 4; ++R)
        for (int C = 0; C < 3; ++C) {
          if (R > 0 && C == 0) worksheet_write_number(S, lxw_row_t(R), lxw_col_t(C), atoi(Rows[R][C]), nullptr);
          else worksheet_write_string(S, lxw_row_t(R), lxw_col_t(C), Rows[R][C], nullptr);
        }
      EXPECT_EQ(workbook_close(B), LXW_NO_ERROR);
    }
    return File;
  }
};

TEST_P(MainImport, ImportButtonImportsTextsIntoTheDictionary) {
  StartWindow();
  W->pc->SetActivePage(W->tsDictionary);
  DMData->ConDic->Execute(QStringLiteral("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                         "VALUES (1, 'en', 'Open', 0, 0)"));
  W->RefreshDictionary(true);
  const String Src = MakeSource();
  EXPECT_TRUE(W->btImport->Enabled());
  int Added = -1, Edited = -1, Same = -1, Errors = -1;
  const TWizardStep Counts = [&](TvDBImportForm* F) {
    Added = F->add2;
    Edited = F->edit2;
    Same = F->same2;
    Errors = F->err2;
  };
  ImportWithWizard(Src, 2, {"TextID", "Lang"}, nullptr, Counts);
  EXPECT_EQ(Added, 2);
  EXPECT_EQ(Edited, 1);  // "Open" found under "EN": its language text takes the source's letter case
  EXPECT_EQ(Errors, 0);
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("udl_import/Access_mdb.udl"))));
  EXPECT_EQ(DictionaryRows(), (QStringList{QStringLiteral("1|cs|Otevřít"), QStringLiteral("1|EN|Open"), QStringLiteral("2|en|Save")}));
  EXPECT_EQ(DMData->qDicTbl->RecordCount(), 2);  // the grid shows both texts
  // The new language columns fit their data and are in sight, not pushed aside by
  // the width of the empty project name.
  ASSERT_GT(W->grDictionary->ClientWidth(), 300);
  int Right = 0;
  for (int C = 0; C < W->grDictionary->Columns()->Count(); ++C) {
    TColumn* Col = W->grDictionary->Columns()->Items(C);
    Right += Col->Width();
    if (Col->FieldName() == u"cs" || Col->FieldName() == u"en") { EXPECT_LE(Right, W->grDictionary->ClientWidth()) << Col->FieldName().toStdString(); }
  }

  ImportWithWizard(Src, 2, {"TextID", "Lang"}, nullptr, Counts);
  EXPECT_EQ(Added, 0);
  EXPECT_EQ(Edited, 0);
  EXPECT_EQ(Same, 3);
}

INSTANTIATE_TEST_SUITE_P(Sources, MainImport, ::testing::Values("mdb", "csv", "xlsx"));

// Texts holding U+FEFF or U+FFFE, at their start or in the middle, come from a
// workbook into the dictionary as they are, and a second import finds them the same.
TEST_F(MainFixture, TextsWithByteOrderMarksAreImportedAsTheyAre) {
  StartWindow();
  W->pc->SetActivePage(W->tsDictionary);
  const QStringList Texts{QStringLiteral("\uFEFFb"), QStringLiteral("a\uFEFFb"), QStringLiteral("\uFFFEbc"),
                          QStringLiteral("a\uFFFEb")};
  const String File = Path("marks.xlsx");
  lxw_workbook* B = workbook_new(File.toUtf8().constData());
  lxw_worksheet* S = workbook_add_worksheet(B, "Texts");
  worksheet_write_string(S, 0, 0, "TextID", nullptr);
  worksheet_write_string(S, 0, 1, "Lang", nullptr);
  worksheet_write_string(S, 0, 2, "TextValue", nullptr);
  QStringList Expected;
  for (int R = 0; R < Texts.size(); ++R) {
    worksheet_write_number(S, lxw_row_t(R + 1), 0, R + 1, nullptr);
    worksheet_write_string(S, lxw_row_t(R + 1), 1, "en", nullptr);
    worksheet_write_string(S, lxw_row_t(R + 1), 2, Texts[R].toUtf8().constData(), nullptr);
    Expected << QStringLiteral("%1|en|").arg(R + 1) + Texts[R];
  }
  ASSERT_EQ(workbook_close(B), LXW_NO_ERROR);
  int Added = -1, Same = -1;
  const TWizardStep Counts = [&](TvDBImportForm* F) {
    EXPECT_EQ(F->err2, 0) << F->mErr->Lines()->Text().toStdString();
    Added = F->add2;
    Same = F->same2;
  };
  ImportWithWizard(File, 2, {"TextID", "Lang"}, nullptr, Counts);
  EXPECT_EQ(Added, 4);
  EXPECT_EQ(DictionaryRows(), Expected);
  ImportWithWizard(File, 2, {"TextID", "Lang"}, nullptr, Counts);
  EXPECT_EQ(Same, 4);
}

TEST_F(MainFixture, TheDictionarysOwnExportImportsBackWithItsColumnsMappedByName) {
  StartWindow();
  const char* Texts[][3] = {{"1", "en", "Open"}, {"1", "cs", "Otevřít"}, {"2", "en", "Save"}, {"2", "cs", "Uložit"}};
  for (const auto& T : Texts)
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (?, ?, ?, 0, 0)",
                            {Variant(atoi(T[0])), Variant(QString::fromUtf8(T[1])), Variant(QString::fromUtf8(T[2]))});
  W->RefreshDictionary(true);
  const String File = Path("dictionary.xlsx");
  ExportDictionary(File);

  // Changed after the export: one text lost, one edited.
  DMData->ConDic->Execute("DELETE FROM Texts WHERE TextID = 2 AND Lang = 'cs'");
  DMData->ConDic->Execute("UPDATE Texts SET TextValue = 'Opened' WHERE TextID = 1 AND Lang = 'en'");
  auto Import = [&](int& Edited, int& Same, QStringList* Mapped) {
    const TWizardStep Map = [Mapped](TvDBImportForm* F) {
      for (int R = 0; Mapped && R < F->FldCount; ++R) {
        TComboBox* C = F->MappingCombo(1, R);
        if (!C->Text().isEmpty()) *Mapped << C->Hint() + u'=' + C->Text();
      }
    };
    // Update found records.
    ImportWithWizard(File, 1, {"TextID"}, Map, [&](TvDBImportForm* F) {
      EXPECT_EQ(F->err2, 0) << F->mErr->Lines()->Text().toStdString();
      Edited = F->edit2;
      Same = F->same2;
    });
  };
  int Edited = -1, Same = -1;
  QStringList Mapped;
  Import(Edited, Same, &Mapped);
  EXPECT_EQ(Mapped, (QStringList{"FormID=FormID", "TextID=TextID", "ProjectName=ProjectName", "FormName=FormName",
                                 "cs=cs", "en=en"}));
  EXPECT_EQ(Edited, 2);
  EXPECT_EQ(DictionaryRows(), (QStringList{QString::fromUtf8("1|cs|Otevřít"), "1|en|Open", QString::fromUtf8("2|cs|Uložit"), "2|en|Save"}));

  Import(Edited, Same, nullptr);
  EXPECT_EQ(Edited, 0);
  EXPECT_EQ(Same, 2);
}

// A dictionary's export imported into a new dictionary, which has no language
// yet and none chosen: the workbook's language columns are offered and mapped
// by name, the texts come back with their TextIDs, languages, projects and
// forms (whatever IDs these get here), and the count is what was stored. A
// record that cannot be stored (only the columns of the Texts table mapped, so
// it brings no text) is an error of the count and stores nothing.
struct TNewDictionaryCase {
  const char* Name;
  bool OnlyTextsColumns;
  int Added, Errors;
};

class MainImportIntoNewDictionary : public MainFixture, public ::testing::WithParamInterface<TNewDictionaryCase> {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    StartWindow();
    // IDs that a new dictionary does not give, so only the names can carry them over.
    DMData->ConDic->Execute("INSERT INTO Projects (ProjectID, ProjectName) VALUES (3, 'Shop'), (5, 'Tools')");
    DMData->ConDic->Execute("INSERT INTO Forms (FormID, ProjectID, FormName) VALUES (7, 3, 'MainForm'), "
                            "(9, 3, 'OrderForm'), (12, 5, 'MainForm')");
    const char* Texts[][4] = {{"1", "7", "en", "Open"},  {"1", "7", "cs", "Otevřít"}, {"1", "7", "de", "Öffnen"},
                              {"2", "9", "en", "Save"},  {"2", "9", "cs", "Uložit"},  {"3", "12", "en", "Close"},
                              {"3", "12", "de", "Schließen"}, {"4", nullptr, "en", "Help"}};
    for (const auto& T : Texts)
      DMData->ConDic->Execute("INSERT INTO Texts (TextID, FormID, Lang, TextValue) VALUES (?, ?, ?, ?)",
                              {Variant(atoi(T[0])), T[1] ? Variant(atoi(T[1])) : Variant(), Variant(QString::fromUtf8(T[2])),
                               Variant(QString::fromUtf8(T[3]))});
    W->RefreshDictionary(true);
    Exported = StoredTexts();
    ExportDictionary(Path("dictionary.xlsx"));

    // A new start with neither the dictionary nor the saved settings.
    CloseWindow();
    ASSERT_TRUE(QDir(Path("Dic")).removeRecursively());
    for (const String& Ini : QDir(Root.path()).entryList({"*.ini"}, QDir::Files)) ASSERT_TRUE(QFile::remove(Path(Ini)));
    StartWindow();
    ASSERT_TRUE(StoredTexts().isEmpty());
    ASSERT_TRUE(W->LangOrig().isEmpty() && W->LangDest().isEmpty());
  }

  // Every text with its project and form by name: "project|form|TextID|Lang|text".
  static QStringList StoredTexts() {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConDic);
    Q.SQL()->SetText("SELECT ProjectName, FormName, TextID, Lang, TextValue FROM qTexts ORDER BY TextID, Lang");
    Q.Open();
    QStringList Rows;
    for (; !Q.Eof(); Q.Next()) {
      QStringList Row;
      for (int C = 0; C < 5; ++C) Row << Q.Fields()->Fields(C)->AsString();
      Rows << Row.join(u'|');
    }
    return Rows;
  }
  static int Count(const char* Table) {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConDic);
    Q.SQL()->SetText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(Table)));
    Q.Open();
    return Q.Fields()->Fields(0)->AsInteger();
  }

  QStringList Exported;
};

TEST_P(MainImportIntoNewDictionary, StoresWhatTheCountSays) {
  const TNewDictionaryCase& C = GetParam();
  static const QStringList TextsColumns = {"ID", "FormID", "TextID", "Lang", "TextValue", "ComponentName",
                                           "PropertyName", "AlwaysUse", "NotUse"};
  QStringList Mapped;
  const TWizardStep Map = [&](TvDBImportForm* F) {
    for (int R = 0; R < F->FldCount; ++R) {
      TComboBox* Combo = F->MappingCombo(1, R);
      if (C.OnlyTextsColumns && !TextsColumns.contains(Combo->Hint())) Combo->SetText(String());
      if (!Combo->Text().isEmpty()) Mapped << Combo->Hint() + u'=' + Combo->Text();
    }
  };
  int Added = -1, Errors = -1, Same = -1;
  ImportWithWizard(Path("dictionary.xlsx"), 0, {}, Map, [&](TvDBImportForm* F) {
    Added = ShownResult(F, "add");
    Errors = ShownResult(F, "err");
    Same = ShownResult(F, "same");
  });
  if (!C.OnlyTextsColumns) {
    EXPECT_EQ(Mapped, (QStringList{"FormID=FormID", "TextID=TextID", "ProjectName=ProjectName", "FormName=FormName",
                                   "cs=cs", "de=de", "en=en"}));
  }
  EXPECT_EQ(Added, C.Added);
  EXPECT_EQ(Errors, C.Errors);
  EXPECT_EQ(Same, 0);
  EXPECT_EQ(DMData->qDicTbl->RecordCount(), C.Added);  // the dictionary grid shows what was added
  if (C.Added > 0) {
    EXPECT_EQ(StoredTexts(), Exported);
    EXPECT_EQ(Count("Projects"), 2);
    EXPECT_EQ(Count("Forms"), 3);
    EXPECT_EQ(Items(W->cbLangOrig_nostore->Items()), (QStringList{"cs", "de", "en"}));
  } else {
    EXPECT_EQ(Count("Texts"), 0);
    EXPECT_EQ(Count("Projects"), 0);
    EXPECT_EQ(Count("Forms"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Mappings, MainImportIntoNewDictionary,
                         ::testing::Values(TNewDictionaryCase{"LanguagesMappedByName", false, 4, 0},
                                           TNewDictionaryCase{"OnlyTheTextsColumns", true, 0, 4}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Import sources into a dictionary that holds texts already. A source's
// TextIDs and FormIDs are another dictionary's unless the run compares by
// TextID: an update compared by a language keeps the found text's TextID and
// form, and an appended record is filed with the text it is (one of its texts
// in its form, and every language both hold agreeing) or a new one, replacing
// nothing and keeping each row's form. Texts that differ only in CR LF against
// LF (a spreadsheet program's re-save) are the same text, and a text replaced
// keeps its line breaks. Every source imported a second time changes nothing.
//
// Texts are given as "TextID|Form|Lang|Text", their forms by name in the
// project Shop (the other dictionary's forms numbered from 1, this one's from
// 11, so that a FormID carried over names no form here).
struct TImportSourceCase {
  const char* Name;
  // "export": the other dictionary's workbook, from the Export button;
  // "rows": its texts one per row (TextID, ProjectName, FormName, Lang,
  // TextValue) in a text file, "rows.xlsx" in a workbook; else a workbook of
  // the fixtures.
  const char* Source;
  std::vector<const char*> Other, Here;
  const char* LangOrig;
  int Type;
  QStringList Compare;
  QStringList Rows;  // this dictionary's texts afterwards, by TextID, Lang and ID
  int Added, Edited, Same;
  const char* UpdateLog;  // a line of the update log, or nullptr
  // Afterwards a form Main of another project holding FormText (a property
  // line of the form file) is loaded and translated from LangOrig into Dest:
  // its text's translation (none: no form is translated).
  const char* Dest = nullptr;
  const char* FormText = nullptr;
  const char* Translation = nullptr;
  const char* NotInLog = nullptr;  // text the update log must not hold
};

void PrintTo(const TImportSourceCase& C, std::ostream* Os) { *Os << C.Name; }

// The fixture dictionary-resaved.xlsx: these texts exported by the Export
// button, then opened and saved by LibreOffice Calc (soffice --headless
// --convert-to xlsx), which writes the lists' CR LF back as LF.
const std::vector<const char*> ResavedTexts = {"1|Main|en|Open", "1|Main|cs|Otevřít",
                                                "2|Main|en|Person\r\nCompany\r\n", "2|Main|cs|Osoba\r\nFirma\r\n"};
const std::vector<const char*> OpenSave = {"1|Main|en|Open", "1|Main|cs|Otevřít", "2|Main|en|Save",
                                           "2|Main|cs|Uložit"};
const std::vector<const char*> CloseInTwoForms = {"7|Main|en|Close", "7|Main|cs|Zavřít", "7|Other|en|Close",
                                                  "7|Other|cs|Konec"};

// Print here, the other dictionary's texts after it.
const QStringList PrintThenOpenSave = {"1|Main|cs|Tisk",  "1|Main|en|Print", "2|Main|cs|Otevřít",
                                       "2|Main|en|Open",  "3|Main|cs|Uložit", "3|Main|en|Save"};
// ResavedTexts as they are stored.
const QStringList ResavedStored = {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Osoba\r\nFirma\r\n",
                                   "2|Main|en|Person\r\nCompany\r\n"};

// TextIDs 1, 2 and 4 stored; a source whose new text precedes a record of TextID 5.
const std::vector<const char*> TextIDsOneTwoFour = {"1|Main|en|Open", "2|Main|en|Save", "4|Main|en|New"};
const char* const PrintWithoutTextIDThenClose = "text:TextID,ProjectName,FormName,en,cs,de\r\n"
                                                ",Shop,Main,Print,Tisk,Drucken\r\n5,Shop,Main,Close,Zavřít,\r\n";
const QStringList PrintAndCloseStored = {"1|Main|en|Open",   "2|Main|en|Save",     "4|Main|en|New",
                                         "5|Main|cs|Zavřít", "5|Main|en|Close",    "6|Main|cs|Tisk",
                                         "6|Main|de|Drucken", "6|Main|en|Print"};
// ResavedTexts' list with another translation, its lines broken by LF; and
// ResavedTexts with that translation.
const char* const PersonCompanyEditedWithLF = "text:en,cs\r\n\"Person\nCompany\n\",\"Osoba\nSpolečnost\n\"\r\n";
const QStringList PersonCompanyEdited = {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Osoba\r\nSpolečnost\r\n",
                                         "2|Main|en|Person\r\nCompany\r\n"};

class MainImportSources : public MainFixture, public ::testing::WithParamInterface<TImportSourceCase> {
protected:
  void InsertTexts(const std::vector<const char*>& Texts, int FirstFormID) {
    DMData->ConDic->Execute("INSERT INTO Projects (ProjectID, ProjectName) VALUES (1, 'Shop')");
    QHash<QString, int> Forms;
    for (const char* T : Texts) {
      const QStringList P = QString::fromUtf8(T).split(u'|');
      Variant Form;
      if (!P[1].isEmpty()) {
        if (!Forms.contains(P[1])) {
          Forms.insert(P[1], FirstFormID + int(Forms.size()));
          DMData->ConDic->Execute("INSERT INTO Forms (FormID, ProjectID, FormName) VALUES (?, 1, ?)",
                                  {Variant(Forms[P[1]]), Variant(P[1])});
        }
        Form = Variant(Forms[P[1]]);
      }
      DMData->ConDic->Execute("INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (?, ?, ?, ?)",
                              {Form, Variant(P[0].toInt()), Variant(P[2]), Variant(P[3])});
    }
    DMData->ReloadDicProjects();
    W->RefreshDictionary(true);
  }
  static void ClearDictionary() {
    DMData->ConDic->Execute("DELETE FROM Texts; DELETE FROM Forms; DELETE FROM Projects");
    DMData->ReloadDicProjects();
  }
  static QStringList StoredTexts() {
    return QueryRows(DMData->ConDic, "SELECT TextID, FormName, Lang, TextValue FROM qTexts ORDER BY TextID, Lang, ID");
  }
  // What the dictionary file holds, read through Con (another program's
  // connection): its schema, its views' column kinds, texts and projects.
  static QStringList DictionaryFile(TADOConnection* Con) {
    return QueryRows(Con, "SELECT type, name, sql FROM sqlite_master ORDER BY name") +
           QueryRows(Con, "SELECT * FROM _ColumnTypes ORDER BY ObjectName, ColumnName") +
           QueryRows(Con, "SELECT * FROM Texts ORDER BY ID") + QueryRows(Con, "SELECT * FROM Projects ORDER BY ProjectID");
  }
  // The open dictionary as the version before text keys left it.
  static void MakeDictionaryOlder() {
    DMData->ConDic->Execute("DROP INDEX Texts_TextKey");
    DMData->ConDic->Execute("DROP VIEW qTexts");
    DMData->ConDic->Execute(
        "CREATE VIEW qTexts AS SELECT Forms.ProjectID AS ProjectID, Projects.ProjectName AS ProjectName, "
        "Texts.FormID AS FormID, Forms.FormName AS FormName, Texts.TextID AS TextID, Texts.Lang AS Lang, "
        "Texts.TextValue AS TextValue, Texts.ComponentName AS ComponentName, Texts.PropertyName AS PropertyName, "
        "Texts.AlwaysUse AS AlwaysUse, Texts.NotUse AS NotUse, Texts.ID AS ID FROM Texts "
        "LEFT JOIN Forms ON Forms.FormID = Texts.FormID LEFT JOIN Projects ON Projects.ProjectID = Forms.ProjectID");
    DMData->ConDic->Execute("DELETE FROM _ColumnTypes WHERE ObjectName = 'qTexts'");
  }
  // The window started again, the form to be loaded afresh: the older
  // dictionary is upgraded, as the log says.
  void StartAgainUpgraded() {
    ASSERT_TRUE(QFile::remove(Path("P.mdb")));
    StartWindow();
    EXPECT_TRUE(Logged("Dictionary upgraded: its texts are looked up through an index from now on."))
        << Log().join('\n').toStdString();
  }
  // The translation of the one text of a form Main holding FormText, loaded
  // and translated from Orig into Dest in a project of its own.
  String TranslateForm(const char* FormText, const char* Orig, const char* Dest) {
    Write("p/P.dpr", "uses UMain in 'UMain.pas';");
    Write("p/UMain.dfm", QByteArray("object Main: TMain\r\n  ") + FormText + "\r\nend\r\n");
    W->cbLangOrig_nostore->SetText(QString::fromLatin1(Orig));
    W->cbLangDest_nostore->SetText(QString::fromLatin1(Dest));
    W->OpenProject(Path("p/P.dpr"));
    W->btLoadTransClick(W->btLoadTrans);
    return QueryRows(DMData->ConPrj, "SELECT ValueTranslated FROM Data ORDER BY ID").join(u'/');
  }
  // A text file imported into the texts 4 (en Close, cs Zavřít) and 5 (en
  // Open) of the form Main, and what the run then shows.
  struct TCellsCase {
    const char* Name;
    const char* Source;
    int Type;
    QStringList Compare;
    QStringList Rows;  // the stored texts afterwards
    int Added, Edited, Same, Skipped, Errors;
    const char* Error = nullptr;        // the message of the error (%1: the source's last value)
    const char* UpdateLog = nullptr;    // a piece of the update log
    const char* FixedValue = nullptr;   // a fixed value used for updates as well
    const char* Calculation = nullptr;  // a calculation
  };
  // Imports C's source with the wizard and expects its results: the check's
  // counts are the run's, no row is left without a language, and only the
  // fixed value "null" empties a text.
  void ExpectImported(const TCellsCase& C) {
    SCOPED_TRACE(C.Name);
    ClearDictionary();
    InsertTexts({"4|Main|en|Close", "4|Main|cs|Zavřít", "5|Main|en|Open"}, 11);
    Write("other.csv", QString::fromUtf8(C.Source).toUtf8());
    const TWizardStep Map = [&C](TvDBImportForm* F) {
      if (C.FixedValue) {
        F->mVal->Lines()->Add(QString::fromLatin1(C.FixedValue));
        F->chUseValAddOnly->SetChecked(false);
      }
      if (C.Calculation) F->mCalc->Lines()->Add(QString::fromLatin1(C.Calculation));
    };
    String Err, UpdateLog;
    ImportWithWizard(Path("other.csv"), C.Type, C.Compare, Map, [&](TvDBImportForm* F) {
      for (const char* P : {"add", "edit", "same", "skip", "err"}) EXPECT_EQ(ShownCheck(F, P), ShownResult(F, P)) << P;
      EXPECT_EQ(ShownResult(F, "add"), C.Added);
      EXPECT_EQ(ShownResult(F, "edit"), C.Edited);
      EXPECT_EQ(ShownResult(F, "same"), C.Same);
      EXPECT_EQ(ShownResult(F, "skip"), C.Skipped);
      EXPECT_EQ(ShownResult(F, "err"), C.Errors);
      Err = F->mErr->Lines()->Text();
      UpdateLog = F->mLog->Lines()->Text();
    });
    EXPECT_EQ(StoredTexts(), C.Rows) << Err.toStdString();
    EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT COUNT(*) FROM Texts WHERE Lang IS NULL OR Lang = ''"), QStringList{"0"});
    if (C.Error) {
      String Error = QString::fromUtf8(C.Error);
      if (Error.contains("%1")) Error = Error.arg(QString::fromUtf8(C.Source).section(u',', -1).trimmed());
      EXPECT_TRUE(Err.contains(Error)) << Err.toStdString();
    }
    if (C.UpdateLog) {
      EXPECT_TRUE(UpdateLog.contains(QString::fromUtf8(C.UpdateLog))) << UpdateLog.toStdString();
    }
    EXPECT_FALSE(UpdateLog.contains("Lang:")) << UpdateLog.toStdString();
    if (!C.FixedValue) {
      EXPECT_FALSE(UpdateLog.contains("(null)")) << UpdateLog.toStdString();
    }
  }
  // The source file of the case, made from the other dictionary's texts.
  String MakeSource(const TImportSourceCase& C) {
    const String Kind = QString::fromLatin1(C.Source);
    if (Kind.startsWith(u"text:")) {
      Write("other.csv", QString::fromUtf8(C.Source + 5).toUtf8());
      return Path("other.csv");
    }
    if (Kind == u"export") {
      InsertTexts(C.Other, 1);
      ExportDictionary(Path("other.xlsx"));
      ClearDictionary();
      return Path("other.xlsx");
    }
    if (Kind == u"rows.xlsx") {
      // The same rows in a workbook, the TextIDs as numbers.
      const String File = Path("other.xlsx");
      lxw_workbook* B = workbook_new(File.toUtf8().constData());
      lxw_worksheet* S = workbook_add_worksheet(B, "Texts");
      const char* Heads[] = {"TextID", "ProjectName", "FormName", "Lang", "TextValue"};
      for (int Col = 0; Col < 5; ++Col) worksheet_write_string(S, 0, lxw_col_t(Col), Heads[Col], nullptr);
      for (int R = 0; R < int(C.Other.size()); ++R) {
        const QStringList P = QString::fromUtf8(C.Other[size_t(R)]).split(u'|');
        worksheet_write_number(S, lxw_row_t(R + 1), 0, P[0].toInt(), nullptr);
        worksheet_write_string(S, lxw_row_t(R + 1), 1, "Shop", nullptr);
        for (int Col = 1; Col < 4; ++Col)
          worksheet_write_string(S, lxw_row_t(R + 1), lxw_col_t(Col + 1), P[Col].toUtf8().constData(), nullptr);
      }
      EXPECT_EQ(workbook_close(B), LXW_NO_ERROR);
      return File;
    }
    if (Kind == u"rows") {
      QByteArray Csv = "TextID,ProjectName,FormName,Lang,TextValue\r\n";
      for (const char* T : C.Other) {
        const QStringList P = QString::fromUtf8(T).split(u'|');
        Csv += QStringLiteral("%1,\"Shop\",\"%2\",\"%3\",\"%4\"\r\n").arg(P[0], P[1], P[2], P[3]).toUtf8();
      }
      Write("other.csv", Csv);
      return Path("other.csv");
    }
    EXPECT_TRUE(QFile::copy(qEnvironmentVariable("POLY_FIXTURES") + "/import/" + Kind, Path(Kind)));
    return Path(Kind);
  }
};

TEST_P(MainImportSources, FileEachTextWithTheTextItIs) {
  const TImportSourceCase& C = GetParam();
  StartWindow();
  W->cbLangOrig_nostore->SetText(QString::fromLatin1(C.LangOrig));
  W->cbLangDest_nostore->SetText("cs");
  const String Source = MakeSource(C);
  InsertTexts(C.Here, 11);

  int Added = -1, Edited = -1, Same = -1, Errors = -1;
  String UpdateLog;
  // The check before the run expects what the run then does: the records
  // that change nothing as identical, those filed with a stored text that
  // they change as updated, the others as added.
  const auto ExpectTheCheckedCounts = [](TvDBImportForm* F) {
    EXPECT_EQ(ShownCheck(F, "same"), ShownResult(F, "same"));
    EXPECT_EQ(ShownCheck(F, "add"), ShownResult(F, "add"));
    EXPECT_EQ(ShownCheck(F, "edit"), ShownResult(F, "edit"));
  };
  ImportWithWizard(Source, C.Type, C.Compare, nullptr, [&](TvDBImportForm* F) {
    Added = ShownResult(F, "add");
    Edited = ShownResult(F, "edit");
    Same = ShownResult(F, "same");
    Errors = ShownResult(F, "err");
    UpdateLog = F->mLog->Lines()->Text();
    ExpectTheCheckedCounts(F);
  });
  EXPECT_EQ(StoredTexts(), C.Rows);
  EXPECT_EQ(Added, C.Added);
  EXPECT_EQ(Edited, C.Edited);
  EXPECT_EQ(Same, C.Same);
  EXPECT_EQ(Errors, 0);
  if (C.UpdateLog) {
    EXPECT_TRUE(UpdateLog.contains(QString::fromUtf8(C.UpdateLog))) << UpdateLog.toStdString();
  }
  if (C.Edited == 0) {
    EXPECT_EQ(UpdateLog.trimmed(), String());
  }
  // Only a run compared by TextID takes the source's numbers.
  if (!C.Compare.contains("TextID")) {
    EXPECT_FALSE(UpdateLog.contains("TextID:")) << UpdateLog.toStdString();
    EXPECT_FALSE(UpdateLog.contains("FormID:")) << UpdateLog.toStdString();
  }
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT ProjectName FROM Projects"), QStringList{"Shop"});

  // The same source again changes nothing.
  ImportWithWizard(Source, C.Type, C.Compare, nullptr, [&](TvDBImportForm* F) {
    EXPECT_EQ(ShownResult(F, "add") + ShownResult(F, "edit") + ShownResult(F, "err"), 0)
        << F->mErr->Lines()->Text().toStdString() << F->mLog->Lines()->Text().toStdString();
    ExpectTheCheckedCounts(F);
  });
  EXPECT_EQ(StoredTexts(), C.Rows);
  if (C.NotInLog) {
    EXPECT_FALSE(UpdateLog.contains(QString::fromUtf8(C.NotInLog))) << UpdateLog.toStdString();
  }
  if (C.FormText) {
    EXPECT_EQ(TranslateForm(C.FormText, C.LangOrig, C.Dest), QString::fromUtf8(C.Translation));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainImportSources,
    ::testing::Values(
        TImportSourceCase{"AnotherDictionaryAppended", "export", OpenSave, {"1|Main|en|Print", "1|Main|cs|Tisk"}, "en", 0, {},
                          PrintThenOpenSave,
                          2, 0, 0, nullptr, "cs", "Caption = 'Open'", "Otevřít"},
        // A record holding a text's original joins it: another translation is
        // a further row of its language (the first stays the translation), a
        // new language a new row.
        TImportSourceCase{"AnotherTranslationJoinsTheText", "export", OpenSave,
                          {"1|Main|en|Print", "1|Main|cs|Tisk", "5|Main|en|Open", "5|Main|cs|Otevřeno"}, "en", 0, {},
                          {"1|Main|cs|Tisk", "1|Main|en|Print", "5|Main|cs|Otevřeno", "5|Main|cs|Otevřít",
                           "5|Main|en|Open", "6|Main|cs|Uložit", "6|Main|en|Save"},
                          1, 1, 0, "cs: Otevřít added as a further translation beside Otevřeno", "cs", "Caption = 'Open'",
                          "Otevřeno"},
        TImportSourceCase{"AnotherTranslationAndANewLanguageJoinTheText", "export",
                          {"1|Main|en|Open", "1|Main|cs|Otevřít soubor", "1|Main|de|Öffnen"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 0, {},
                          {"5|Main|cs|Otevřít", "5|Main|cs|Otevřít soubor", "5|Main|de|Öffnen", "5|Main|en|Open"}, 0, 1, 0,
                          "cs: Otevřít soubor added as a further translation beside Otevřít", "de", "Caption = 'Open'",
                          "Öffnen"},
        // A FormID is another dictionary's number: the record is no text of
        // this dictionary's form 11 (Main), it joins the text of no form.
        TImportSourceCase{"AFormIDNamesNoFormHere", "text:FormID,TextID,Lang,TextValue\r\n11,1,en,Hello\r\n11,1,cs,Nazdar\r\n",
                          {}, {"4|Main|en|Print", "4|Main|cs|Tisk", "5||en|Hello", "5||cs|Ahoj"}, "en", 0, {},
                          {"4|Main|cs|Tisk", "4|Main|en|Print", "5||cs|Ahoj", "5||cs|Nazdar", "5||en|Hello"}, 0, 1, 1,
                          "cs: Nazdar added as a further translation beside Ahoj", "cs", "Caption = 'Hello'", "Ahoj"},
        TImportSourceCase{"AMissingTranslationIsAdded", "export", OpenSave, {"5|Main|en|Open"}, "en", 0, {},
                          {"5|Main|cs|Otevřít", "5|Main|en|Open", "6|Main|cs|Uložit", "6|Main|en|Save"}, 2, 0, 0, nullptr},
        TImportSourceCase{"AnotherLetterCaseIsAnotherText", "export", OpenSave, {"1|Main|en|OPEN", "1|Main|cs|OTEVŘÍT"},
                          "en", 0, {},
                          {"1|Main|cs|OTEVŘÍT", "1|Main|en|OPEN", "2|Main|cs|Otevřít", "2|Main|en|Open", "3|Main|cs|Uložit",
                           "3|Main|en|Save"},
                          2, 0, 0, nullptr},
        TImportSourceCase{"TheSameTextInAnotherFormIsAnotherText", "export", OpenSave,
                          {"7|Other|en|Open", "7|Other|cs|Otevřít"}, "en", 0, {},
                          {"7|Other|cs|Otevřít", "7|Other|en|Open", "8|Main|cs|Otevřít", "8|Main|en|Open",
                           "9|Main|cs|Uložit", "9|Main|en|Save"},
                          2, 0, 0, nullptr},
        TImportSourceCase{"AlreadyHere", "export", OpenSave,
                          {"7|Main|en|Open", "7|Main|cs|Otevřít", "8|Main|en|Save", "8|Main|cs|Uložit"}, "en", 0, {},
                          {"7|Main|cs|Otevřít", "7|Main|en|Open", "8|Main|cs|Uložit", "8|Main|en|Save"}, 0, 0, 2, nullptr},
        // The current original language is no column of the source: its texts are found all the same.
        TImportSourceCase{"AppendedWithAnotherOriginalLanguage", "export", OpenSave, {"1|Main|en|Print", "1|Main|cs|Tisk"},
                          "de", 0, {},
                          PrintThenOpenSave,
                          2, 0, 0, nullptr},
        // Found by en: the found text keeps its TextID and form and takes the
        // translation; Print's texts are left alone.
        TImportSourceCase{"UpdatedComparedByEn", "export", OpenSave,
                          {"1|Main|en|Print", "1|Main|cs|Tisk", "2|Main|en|Open", "2|Main|cs|Otevřeno"}, "en", 2, {"en"},
                          PrintThenOpenSave,
                          1, 1, 0, "cs: Otevřeno => Otevřít", "cs", "Caption = 'Open'", "Otevřít"},
        TImportSourceCase{"UpdatedComparedByTextID", "export", OpenSave, {"1|Main|en|Print", "1|Main|cs|Tisk"}, "en", 2,
                          {"TextID"},
                          {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Uložit", "2|Main|en|Save"}, 1, 1, 0,
                          "Record: TextID = 1"},
        // One text per row, one TextID in two forms: each row kept with its form.
        TImportSourceCase{"OneTextPerRowInTwoForms", "rows", CloseInTwoForms, {"1|Main|en|Print", "1|Main|cs|Tisk"}, "en", 0,
                          {},
                          {"1|Main|cs|Tisk", "1|Main|en|Print", "2|Main|cs|Zavřít", "2|Other|cs|Konec", "2|Main|en|Close",
                           "2|Other|en|Close"},
                          4, 0, 0, nullptr},
        TImportSourceCase{"OneTextPerRowInTwoFormsOneOfThemHere", "rows", CloseInTwoForms,
                          {"5|Other|en|Close", "5|Other|cs|Konec"}, "en", 0, {},
                          {"5|Other|cs|Konec", "5|Other|en|Close", "6|Main|cs|Zavřít", "6|Main|en|Close"}, 2, 0, 2,
                          nullptr},
        TImportSourceCase{"OneTextPerRowTranslatedInAnotherForm", "rows", {"7|Main|en|Close", "7|Other|cs|Zavřít"}, {}, "en",
                          0, {}, {"1|Other|cs|Zavřít", "1|Main|en|Close"}, 2, 0, 0, nullptr, "cs", "Caption = 'Close'", "Zavřít"},
        // One text per row: its first row stored already, in the form or in another form.
        TImportSourceCase{"OneTextPerRowAllStored", "rows", {"1|Main|en|Open", "1|Main|de|Öffnen"},
                          {"5|Main|en|Open", "5|Main|de|Öffnen"}, "en", 0, {}, {"5|Main|de|Öffnen", "5|Main|en|Open"}, 0, 0,
                          2, nullptr, "de", "Caption = 'Open'", "Öffnen"},
        TImportSourceCase{"OneTextPerRowFirstRowStoredInAnotherForm", "rows", {"1|Main|en|Open", "1|Main|de|Öffnen"},
                          {"5|Other|en|Open", "5|Other|cs|Otevřít"}, "en", 0, {},
                          {"5|Other|cs|Otevřít", "5|Other|en|Open", "6|Main|de|Öffnen", "6|Main|en|Open"}, 2, 0, 0,
                          nullptr, "de", "Caption = 'Open'", "Öffnen"},
        TImportSourceCase{"OneTextPerRowFirstRowStoredAlready", "rows", {"1|Main|en|Open", "1|Main|de|Öffnen"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 0, {},
                          {"5|Main|cs|Otevřít", "5|Main|de|Öffnen", "5|Main|en|Open"}, 1, 0, 1, nullptr, "de",
                          "Caption = 'Open'", "Öffnen"},
        // The first row found by an update: the rows after it join its text.
        TImportSourceCase{"OneTextPerRowFirstRowFoundByAnUpdate", "rows", {"1|Main|en|Open", "1|Main|de|Öffnen"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 2, {"Lang", "TextValue"},
                          {"5|Main|cs|Otevřít", "5|Main|de|Öffnen", "5|Main|en|Open"}, 1, 0, 1, nullptr, "de",
                          "Caption = 'Open'", "Öffnen"},
        TImportSourceCase{"OneTextPerRowFirstRowFoundAndSkipped", "rows", {"1|Main|en|Open", "1|Main|de|Öffnen"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 3, {"Lang", "TextValue"},
                          {"5|Main|cs|Otevřít", "5|Main|de|Öffnen", "5|Main|en|Open"}, 1, 0, 0, nullptr, "de",
                          "Caption = 'Open'", "Öffnen"},
        TImportSourceCase{"OneTextPerRowFirstRowFoundByAnUpdateInAWorkbook", "rows.xlsx",
                          {"1|Main|en|Open", "1|Main|de|Öffnen"}, {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 2,
                          {"Lang", "TextValue"}, {"5|Main|cs|Otevřít", "5|Main|de|Öffnen", "5|Main|en|Open"}, 1, 0, 1,
                          nullptr, "de", "Caption = 'Open'", "Öffnen"},
        // A record without TextID in an update by TextID is found by its texts.
        TImportSourceCase{"UpdatedByTextIDARowWithoutTextID", "text:TextID,en,cs\r\n1,Open,Otevřít\r\n,New,Nový\r\n", {},
                          {"1|Main|en|Open", "1|Main|cs|Otevřít"}, "en", 2, {"TextID"},
                          {"1|Main|cs|Otevřít", "1|Main|en|Open", "2||cs|Nový", "2||en|New"}, 1, 0, 1, nullptr, "cs",
                          "Caption = 'New'", "Nový"},
        // A translation that a later row of its language holds is stored already.
        TImportSourceCase{"AppendedTranslationHeldByASecondRow", "export", {"1|Main|en|Open", "1|Main|cs|Otevři"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít", "5|Main|cs|Otevři"}, "en", 0, {},
                          {"5|Main|cs|Otevřít", "5|Main|cs|Otevři", "5|Main|en|Open"}, 0, 0, 1, nullptr, "cs",
                          "Caption = 'Open'", "Otevřít"},
        TImportSourceCase{"UpdatedByTextIDTheFirstRowHoldsIt", "export", {"5|Main|en|Open", "5|Main|cs|Otevřít"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít", "5|Main|cs|Otevři"}, "en", 1, {"TextID"},
                          {"5|Main|cs|Otevřít", "5|Main|cs|Otevři", "5|Main|en|Open"}, 0, 0, 1, nullptr, "cs",
                          "Caption = 'Open'", "Otevřít"},
        // The first row of the language takes the value, also one a later row holds.
        TImportSourceCase{"UpdatedByTextIDALanguageWithTwoRows", "export", {"5|Main|en|Open", "5|Main|cs|Otevři"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít", "5|Main|cs|Otevři"}, "en", 1, {"TextID"},
                          {"5|Main|cs|Otevři", "5|Main|cs|Otevři", "5|Main|en|Open"}, 0, 1, 0, "cs: Otevřít => Otevři",
                          "cs", "Caption = 'Open'", "Otevři"},
        // Texts from a spreadsheet break their lines with LF: they translate a
        // form's text that breaks them with CR LF, and the translation takes
        // the form's line breaks.
        TImportSourceCase{"SpreadsheetLineBreaksTranslateTheFormsText",
                          "text:en,cs\r\n\"Line one\nLine two\",\"Radek jedna\nRadek dva\"\r\n", {}, {}, "en", 0, {},
                          {"1||cs|Radek jedna\nRadek dva", "1||en|Line one\nLine two"}, 1, 0, 0, nullptr, "cs",
                          "Hint = 'Line one'#13#10'Line two'", "Radek jedna\r\nRadek dva"},
        TImportSourceCase{"ReSavedWorkbookIntoAnEmptyDictionary", "dictionary-resaved.xlsx", ResavedTexts, {}, "en", 0, {},
                          {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Osoba\nFirma\n", "2|Main|en|Person\nCompany\n"},
                          2, 0, 0, nullptr, "cs", "Lines.Strings = (\r\n    'Person'\r\n    'Company')",
                          "Osoba\r\nFirma\r\n"},
        // A re-saved workbook's lists are the stored lists.
        TImportSourceCase{"ReSavedWorkbookAppended", "dictionary-resaved.xlsx", ResavedTexts, ResavedTexts, "en", 0, {},
                          ResavedStored,
                          0, 0, 2, nullptr},
        TImportSourceCase{"ReSavedWorkbookUpdatedByTextID", "dictionary-resaved.xlsx", ResavedTexts, ResavedTexts, "en", 1,
                          {"TextID"},
                          ResavedStored,
                          0, 0, 2, nullptr},
        TImportSourceCase{"ReSavedWorkbookUpdatedByEn", "dictionary-resaved.xlsx", ResavedTexts, ResavedTexts, "en", 2,
                          {"en"},
                          ResavedStored,
                          0, 0, 2, nullptr},
        // One text per row updated by TextID and Lang, the TextIDs a text
        // file's column of numbers or a workbook's numbers: the row found takes the value.
        TImportSourceCase{"OneTextPerRowUpdatedByTextIDAndLang", "rows", {"5|Main|en|Open", "5|Main|cs|Otevři"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 1, {"TextID", "Lang"},
                          {"5|Main|cs|Otevři", "5|Main|en|Open"}, 0, 1, 1, nullptr, "cs", "Caption = 'Open'", "Otevři"},
        // A record of one language updates that language's row of its TextID.
        TImportSourceCase{"OneTextPerRowOfALanguageUpdatedByTextIDAndLang", "rows", {"2|Main|cs|Uložit2"}, OpenSave, "en",
                          2, {"TextID", "Lang"},
                          {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Uložit2", "2|Main|en|Save"}, 0, 1, 0,
                          "TextValue: Uložit => Uložit2", "cs", "Caption = 'Save'", "Uložit2"},
        // Compared by TextID alone the record updates its language's row (the
        // first of it), or adds one; the original stays.
        TImportSourceCase{"OneTextPerRowOfALanguageUpdatedByTextID", "rows", {"2|Main|cs|Uložit2"}, OpenSave, "en", 2,
                          {"TextID"}, {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Uložit2", "2|Main|en|Save"}, 0, 1,
                          0, "cs: Uložit => Uložit2", "cs", "Caption = 'Save'", "Uložit2", "Lang:"},
        TImportSourceCase{"OneTextPerRowOfAMissingLanguageUpdatedByTextID", "rows", {"2|Main|cs|Uložit"},
                          {"2|Main|en|Save"}, "en", 1, {"TextID"}, {"2|Main|cs|Uložit", "2|Main|en|Save"}, 0, 1, 0,
                          "cs: Uložit added as a row of its own", "cs", "Caption = 'Save'", "Uložit"},
        // One TextID in two forms, updated by TextID and Lang: the row stays
        // in the form the first record names, the second form gets a row of
        // its own.
        TImportSourceCase{"OneTextPerRowInTwoFormsUpdatedByTextIDAndLang", "rows", {"7|Main|cs|Zavřít", "7|Other|cs|Zavřít"},
                          {"7|Main|en|Close", "7|Main|cs|Zavřít"}, "en", 2, {"TextID", "Lang"},
                          {"7|Main|cs|Zavřít", "7|Other|cs|Zavřít", "7|Main|en|Close"}, 0, 1, 1,
                          "cs: Zavřít added as a row of its own"},
        // A new text takes no TextID that a record of the source gives.
        TImportSourceCase{"NewTextsTakeNoTextIDOfTheSource",
                          PrintWithoutTextIDThenClose, {}, TextIDsOneTwoFour, "en", 2, {"TextID"},
                          PrintAndCloseStored,
                          2, 0, 0, nullptr, "de", "Caption = 'Print'", "Drucken"},
        TImportSourceCase{"NewTextsTakeNoTextIDOfTheSourceAddedOnly",
                          PrintWithoutTextIDThenClose, {}, TextIDsOneTwoFour, "en", 3, {"TextID"},
                          PrintAndCloseStored,
                          2, 0, 0, nullptr, "cs", "Caption = 'Close'", "Zavřít"},
        // Compared by a language, a text with LF finds the stored one with
        // CR LF: the first row of the language takes the edit, with the
        // stored line breaks.
        TImportSourceCase{"LineBreaksOfAnotherKindUpdateComparedByEn",
                          PersonCompanyEditedWithLF, {}, ResavedTexts, "en", 1,
                          {"en"},
                          PersonCompanyEdited, 0, 1, 0, "cs: Osoba", "cs", "Lines.Strings = (\r\n    'Person'\r\n    'Company')",
                          "Osoba\r\nSpolečnost\r\n"},
        TImportSourceCase{"LineBreaksOfAnotherKindUpdateOrAddComparedByEn",
                          PersonCompanyEditedWithLF, {}, ResavedTexts, "en", 2,
                          {"en"},
                          PersonCompanyEdited, 0, 1, 0, "cs: Osoba", "cs", "Lines.Strings = (\r\n    'Person'\r\n    'Company')",
                          "Osoba\r\nSpolečnost\r\n"},
        TImportSourceCase{"OneTextPerRowUpdatedByTextIDAndLangInAWorkbook", "rows.xlsx", {"5|Main|en|Open", "5|Main|cs|Otevři"},
                          {"5|Main|en|Open", "5|Main|cs|Otevřít"}, "en", 1, {"TextID", "Lang"},
                          {"5|Main|cs|Otevři", "5|Main|en|Open"}, 0, 1, 1, nullptr, "cs", "Caption = 'Open'", "Otevři"},
        // The fixture dictionary-resaved.csv: that workbook saved again by
        // LibreOffice as a text file (soffice --headless --convert-to
        // 'csv:Text - txt - csv (StarCalc):44,34,76,1'): its TextIDs and
        // FormIDs are columns of numbers, the lists' lines broken by LF; the
        // same texts.
        TImportSourceCase{"ReSavedTextFileIntoAnEmptyDictionary", "dictionary-resaved.csv", ResavedTexts, {}, "en", 0, {},
                          {"1|Main|cs|Otevřít", "1|Main|en|Open", "2|Main|cs|Osoba\nFirma\n", "2|Main|en|Person\nCompany\n"},
                          2, 0, 0, nullptr, "cs", "Lines.Strings = (\r\n    'Person'\r\n    'Company')",
                          "Osoba\r\nFirma\r\n"},
        TImportSourceCase{"ReSavedTextFileAppended", "dictionary-resaved.csv", ResavedTexts, ResavedTexts, "en", 0, {},
                          ResavedStored, 0, 0, 2, nullptr},
        TImportSourceCase{"ReSavedTextFileUpdatedByTextID", "dictionary-resaved.csv", ResavedTexts, ResavedTexts, "en", 1,
                          {"TextID"}, ResavedStored, 0, 0, 2, nullptr},
        TImportSourceCase{"ReSavedTextFileUpdatedByEn", "dictionary-resaved.csv", ResavedTexts, ResavedTexts, "en", 2,
                          {"en"}, ResavedStored, 0, 0, 2, nullptr},
        // A translation the workbook changes replaces the stored one with the stored line breaks.
        TImportSourceCase{"ReSavedWorkbookReplacesATranslation", "dictionary-resaved.xlsx", ResavedTexts,
                          {"1|Main|en|Open", "1|Main|cs|Otevřít", "2|Main|en|Person\r\nCompany\r\n",
                           "2|Main|cs|Osoba\r\nSpolečnost\r\n"},
                          "en", 1, {"TextID"},
                          ResavedStored,
                          0, 1, 1, "Record: TextID = 2", "cs", "Caption = 'Open'", "Otevřít", "en:"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The texts ExpectImported starts with, and those texts with the English or
// the Czech text of TextID 4 replaced.
const QStringList Kept = {"4|Main|cs|Zavřít", "4|Main|en|Close", "5|Main|en|Open"};
const QStringList EnReplaced = {"4|Main|cs|Zavřít", "4|Main|en|Close window", "5|Main|en|Open"};
const QStringList CsReplaced = {"4|Main|cs|Zavřít okno", "4|Main|en|Close", "5|Main|en|Open"};

// A record that names no language (its Lang empty, or no Lang column)
// updates the row of the language it is certain of: the one language of its
// TextID's texts that holds its text (letter case aside), else the TextID's
// one language; where there is not one, a record that would write its row is
// refused naming the TextID and its languages, whatever finds it (TextID,
// TextValue or a language's text) and whether the type of import only
// updates or also adds, and a record that would be added is refused naming
// its text. The check expects what the run does. A Lang given is the row's
// language as before; a fixed value "null" is an empty Lang. No row is left
// without a language, no text is emptied.
TEST_F(MainImportSources, ARecordWithoutLangUpdatesOnlyTheLanguageItIsCertainOf) {
  const char* const NotCertain =
      "The record names no language (Lang) for its TextValue \"%1\", and TextID 4 holds "
      "texts of the languages cs, en: which of them it is, is not certain.";
  const char* const NoLanguage = "The text \"Help\" names no language: its Lang is empty";
  const TCellsCase Cases[] = {
      {"LangGivenByTextID", "TextID,Lang,TextValue\r\n4,en,Close window\r\n", 1, {"TextID"}, EnReplaced, 0, 1, 0, 0, 0},
      {"ByTextIDOfTwoLanguages", "TextID,Lang,TextValue\r\n4,,Zavrit\r\n", 1, {"TextID"}, Kept, 0, 0, 0, 0, 1,
       NotCertain},
      {"ByTextIDUpdateOrAdd", "TextID,Lang,TextValue\r\n4,,Close window\r\n", 2, {"TextID"}, Kept, 0, 0, 0, 0, 1,
       NotCertain},
      {"ByTextIDTheOriginalsText", "TextID,Lang,TextValue\r\n4,,Close\r\n", 1, {"TextID"}, Kept, 0, 0, 1, 0, 0},
      {"ByTextIDATranslationsText", "TextID,Lang,TextValue\r\n4,,Zavřít\r\n", 2, {"TextID"}, Kept, 0, 0, 1, 0, 0},
      {"ByTextIDInOtherLetterCase", "TextID,Lang,TextValue\r\n4,,zavřít\r\n", 1, {"TextID"},
       {"4|Main|cs|zavřít", "4|Main|en|Close", "5|Main|en|Open"}, 0, 1, 0, 0, 0},
      {"ByTextIDOfOneRow", "TextID,Lang,TextValue\r\n5,,Open file\r\n", 1, {"TextID"},
       {"4|Main|cs|Zavřít", "4|Main|en|Close", "5|Main|en|Open file"}, 0, 1, 0, 0, 0},
      {"UpdateOrAddNotFound", "TextID,Lang,TextValue\r\n9,,Help\r\n", 2, {"TextID"}, Kept, 0, 0, 0, 0, 1, NoLanguage},
      {"OnlyAddNotFound", "TextID,Lang,TextValue\r\n4,,Close window\r\n9,,Help\r\n", 3, {"TextID"}, Kept, 0, 0, 0, 1, 1,
       NoLanguage},
      {"AddAll", "TextID,Lang,TextValue\r\n9,,Help\r\n", 0, {}, Kept, 0, 0, 0, 0, 1, NoLanguage},
      {"ByTextValue", "TextValue,Lang,AlwaysUse\r\nClose,,1\r\n", 1, {"TextValue"}, Kept, 0, 1, 0, 0, 0},
      {"ByALanguagesText", "cs,Lang,TextValue\r\nZavřít,,Close window\r\n", 2, {"cs"}, Kept, 0, 0, 0, 0, 1, NotCertain},
      {"ByALanguagesTextTheOriginalsText", "cs,Lang,TextValue\r\nZavřít,,Close\r\n", 1, {"cs"}, Kept, 0, 0, 1, 0, 0},
      {"NoLangColumn", "TextID,TextValue\r\n4,Close window\r\n", 1, {"TextID"}, Kept, 0, 0, 0, 0, 1, NotCertain},
      {"NoLangColumnOneRow", "TextID,TextValue\r\n5,Open file\r\n", 1, {"TextID"},
       {"4|Main|cs|Zavřít", "4|Main|en|Close", "5|Main|en|Open file"}, 0, 1, 0, 0, 0},
      {"EmptyLanguageValue", "TextID,en,cs\r\n4,,Zavřít2\r\n", 1, {"TextID"},
       {"4|Main|cs|Zavřít2", "4|Main|en|Close", "5|Main|en|Open"}, 0, 1, 0, 0, 0},
      {"FixedValueNull", "TextID,TextValue\r\n4,Close window\r\n", 1, {"TextID"}, Kept, 0, 0, 0, 0, 1, NotCertain,
       nullptr, "Lang=null"},
      {"FixedValueNullATranslationsText", "TextID,TextValue\r\n4,Zavřít\r\n", 1, {"TextID"}, Kept, 0, 0, 1, 0, 0,
       nullptr, nullptr, "Lang=null"},
  };
  StartWindow();
  for (const TCellsCase& C : Cases) ExpectImported(C);
}

// An update writes the texts its cells give, into the rows of their
// languages, whatever finds the text (its TextID, its TextID and Lang, or a
// language's text) and whatever the source's shape (one text per row, or a
// column per language as the dictionary grid shows them); the check expects
// what the run does, and the update log names each text replaced. An empty
// cell gives no text: in TextValue as in a language column it empties,
// replaces and adds nothing, while the record's other cells are stored. The
// fixed value "null" the user chose for TextValue empties it.
TEST_F(MainImportSources, AnUpdateWritesTheTextsItsCellsGive) {
  const TCellsCase Cases[] = {
      {"LanguageColumnsByTextID", "TextID,en,cs\r\n4,Close window,Zavřít okno\r\n", 1, {"TextID"},
       {"4|Main|cs|Zavřít okno", "4|Main|en|Close window", "5|Main|en|Open"}, 0, 1, 0, 0, 0, nullptr,
       "en: Close => Close window"},
      {"LanguageColumnsByALanguagesText", "en,cs\r\nClose,Zavřít okno\r\n", 1, {"en"}, CsReplaced, 0, 1, 0, 0, 0,
       nullptr, "cs: Zavřít => Zavřít okno"},
      {"OneTextPerRowByTextIDAndLang", "TextID,Lang,TextValue\r\n4,cs,Zavřít okno\r\n", 1, {"TextID", "Lang"},
       CsReplaced, 0, 1, 0, 0, 0, nullptr, "TextValue: Zavřít => Zavřít okno"},
      {"OneTextPerRowByTextID", "TextID,Lang,TextValue\r\n4,cs,Zavřít okno\r\n", 2, {"TextID"}, CsReplaced, 0, 1, 0, 0,
       0, nullptr, "cs: Zavřít => Zavřít okno"},
      {"OneTextPerRowOfTheFirstRowByTextID", "TextID,Lang,TextValue\r\n4,en,Close window\r\n", 1, {"TextID"},
       EnReplaced, 0, 1, 0, 0, 0, nullptr, "TextValue: Close => Close window"},
      {"OneTextPerRowByALanguagesText", "cs,Lang,TextValue\r\nZavřít,en,Close window\r\n", 1, {"cs"}, EnReplaced, 0, 1,
       0, 0, 0, nullptr, "TextValue: Close => Close window"},
      {"OneTextPerRowTheSameTexts", "TextID,Lang,TextValue\r\n4,cs,Zavřít\r\n4,en,Close\r\n", 2, {"TextID", "Lang"},
       Kept, 0, 0, 2, 0, 0},
      // Empty cells.
      {"EmptyTextValueByTextIDAndLang", "TextID,Lang,TextValue\r\n4,cs,\r\n4,en,\r\n", 1, {"TextID", "Lang"}, Kept, 0,
       0, 2, 0, 0},
      {"EmptyTextValueByTextID", "TextID,Lang,TextValue\r\n4,cs,\r\n4,en,\r\n", 2, {"TextID"}, Kept, 0, 0, 2, 0, 0},
      {"EmptyTextValueBesideAFlag", "TextID,Lang,TextValue,AlwaysUse\r\n4,cs,,1\r\n", 1, {"TextID", "Lang"}, Kept, 0, 1,
       0, 0, 0, nullptr, "AlwaysUse: False => 1"},
      {"EmptyTextValueOfALanguageWithoutRow", "TextID,Lang,TextValue\r\n4,de,\r\n", 2, {"TextID"}, Kept, 0, 0, 1, 0, 0},
      {"NoTextValueForALanguageWithoutRow", "TextID,Lang\r\n4,de\r\n", 2, {"TextID"}, Kept, 0, 0, 1, 0, 0},
      {"EmptyTextValueBesideANameForALanguageWithoutRow", "TextID,Lang,TextValue,ComponentName\r\n4,de,,btClose\r\n", 1,
       {"TextID"}, Kept, 0, 0, 0, 0, 1,
       "TextID 4 has no text of the language de, and the record gives none to add with its ComponentName."},
      {"EmptyTextValueBesideLanguageColumns", "TextID,TextValue,en,cs\r\n4,,Close,Zavřít\r\n5,,Open,\r\n", 1,
       {"TextID"}, Kept, 0, 0, 2, 0, 0},
      {"EmptyTextValueComparedByALanguage", "TextValue,en,cs\r\n,Close,Zavřít\r\n", 1, {"cs"}, Kept, 0, 0, 1, 0, 0},
      {"EmptyLanguageColumn", "TextID,en,cs\r\n4,,Zavřít okno\r\n", 1, {"TextID"}, CsReplaced, 0, 1, 0, 0, 0, nullptr,
       "cs: Zavřít => Zavřít okno"},
      {"EmptyLanguageColumns", "TextID,en,cs\r\n4,,\r\n", 2, {"TextID"}, Kept, 0, 0, 1, 0, 0},
      // A calculation that leaves nothing gives an empty value.
      {"CalculatedEmptyTextValue", "TextID,Lang,TextValue\r\n4,cs,\"  \"\r\n", 1, {"TextID", "Lang"}, Kept, 0, 0, 1, 0,
       0, nullptr, nullptr, nullptr, "TextValue=Trim()"},
      // The fixed value "null" the user chose.
      {"FixedValueNullEmptiesTheTextValue", "TextID,Lang\r\n4,cs\r\n", 1, {"TextID", "Lang"},
       {"4|Main|cs|", "4|Main|en|Close", "5|Main|en|Open"}, 0, 1, 0, 0, 0, nullptr, "TextValue: Zavřít => (null)",
       "TextValue=null"},
      {"FixedValueNullDeletesNoLanguagesText", "TextID,en\r\n4,Close window\r\n", 1, {"TextID"}, EnReplaced, 0, 1, 0, 0,
       0, nullptr, "en: Close => Close window", "cs=null"},
  };
  StartWindow();
  for (const TCellsCase& C : Cases) ExpectImported(C);
}

// A dictionary of the version before text keys, opened by the program: one
// that can be written is upgraded; one that cannot (a file the user may only
// read) opens for reading as it is, the log says why it was not upgraded, and
// its texts translate a form all the same (CR LF and LF alike). Nothing stored
// changes either way.
TEST_F(MainImportSources, AnOlderDictionaryOpensWhetherItCanBeUpgradedOrNot) {
  StartWindow();
  InsertTexts({"1|Main|en|Open", "1|Main|cs|Otevřít", "2|Main|en|Person\nCompany", "2|Main|cs|Osoba\nFirma"}, 11);
  MakeDictionaryOlder();
  const QStringList Stored = StoredTexts();
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  {
    TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
    StartWindow();
    EXPECT_TRUE(DMData->ConDic->Connected()) << Log().join('\n').toStdString();
    EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
    EXPECT_FALSE(Log().join('\n').contains("Dictionary upgraded")) << Log().join('\n').toStdString();
    EXPECT_EQ(Log().filter("cannot be upgraded").size(), 1) << Log().join('\n').toStdString();
    EXPECT_TRUE(Log().filter("cannot be upgraded").join('\n').contains(Dic)) << Log().join('\n').toStdString();
    EXPECT_EQ(StoredTexts(), Stored);
    // Opening a project files it in the dictionary, which cannot take it: the
    // log says so, and nothing is tried.
    EXPECT_EQ(TranslateForm("Hint = 'Person'#13#10'Company'", "en", "cs"), "Osoba\r\nFirma");
    EXPECT_TRUE(Logged("The dictionary " + Dic + " is open for reading only: the project P.dpr is not filed in it."))
        << Log().join('\n').toStdString();
    W->CloseProject();
    CloseWindow();
    EXPECT_GT(ReadOnly.Refused(), 0);
  }
  StartAgainUpgraded();
  EXPECT_EQ(StoredTexts(), Stored);
  EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", "cs"), "Otevřít");
}

// A dictionary that cannot be written (a file the user may only read) opens
// for reading, as the log says at every start, its list with a column for
// each language of its texts. Where
// another program added texts of a language the stored list lacks, the list
// and its columns' kinds are made for the run only, as the log says, and the
// file is not changed. Its texts translate a form either way; the next start
// where it can be written stores the list.
TEST_F(MainImportSources, ADictionaryThatCannotBeWrittenOpensForReadingWithAColumnPerLanguage) {
  StartWindow();
  InsertTexts({"1|Main|en|Open", "1|Main|cs|Otevřít"}, 11);
  // The project is filed in the dictionary while it can be written.
  EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", "cs"), "Otevřít");
  W->CloseProject();
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  // Said at every start where it cannot be written.
  const String ReadOnlyLine =
      "The dictionary " + Dic + " is open for reading only: nothing can be added to it or changed in it.";
  TADOConnection Other(nullptr);
  Other.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
  Other.Open();
  auto Kinds = [](TADOConnection* Con) {
    return QueryRows(Con, "SELECT ColumnName, TypeName FROM _ColumnTypes WHERE ObjectName = 'qDictionary' ORDER BY ColumnName");
  };
  EXPECT_EQ(Kinds(&Other), (QStringList{"cs|LONGTEXT", "en|LONGTEXT"}));
  const struct {
    const char* Name;
    const char* Change;  // what another program changes in the dictionary first, if anything
    QStringList Langs;
    const char* Dest;
    const char* Translation;
    bool ForTheRun;  // the list is made for this run
  } Cases[] = {
      {"its list has its languages", nullptr, {"cs", "en"}, "cs", "Otevřít", false},
      {"another program added a language",
       "INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (11, 1, 'de', 'Öffnen')",
       {"cs", "de", "en"},
       "de",
       "Öffnen",
       true},
      {"no list was ever made", "DROP VIEW qDictionary; DELETE FROM _ColumnTypes WHERE ObjectName = 'qDictionary'",
       {"cs", "de", "en"}, "de", "Öffnen", true},
      // another program keeps it in a rollback journal, which reading leaves as it is
      {"kept in a rollback journal", "PRAGMA journal_mode=DELETE", {"cs", "de", "en"}, "de", "Öffnen", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Change) Other.Execute(QString::fromUtf8(C.Change));
    const QStringList Before = DictionaryFile(&Other);
    ASSERT_TRUE(QFile::remove(Path("P.mdb")));  // the form is loaded afresh
    {
      TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
      StartWindow();
      ASSERT_TRUE(DMData->ConDic->Connected()) << Log().join('\n').toStdString();
      EXPECT_FALSE(DMData->ConDic->CanWrite());
      EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
      EXPECT_TRUE(Logged(ReadOnlyLine)) << Log().join('\n').toStdString();
      EXPECT_EQ(Log().filter("cannot be written"),
                C.ForTheRun ? QStringList{"The dictionary " + Dic + " cannot be written: it is open for reading. Its "
                                          "list, with a column for each language of its texts, is made for this run "
                                          "only; the file is not changed."}
                            : QStringList{})
          << Log().join('\n').toStdString();
      EXPECT_EQ(DMData->qDicTbl->GetFieldNames().mid(DictionaryViewFixedColumns.size()), C.Langs);
      EXPECT_EQ(DMData->qDicTbl->RecordCount(), 1);
      for (const String& L : C.Langs) EXPECT_EQ(DMData->qDicTbl->FieldByName(L)->DataType(), ftWideMemo) << L.toStdString();
      EXPECT_EQ(Items(W->cbLangDest_nostore->Items()), C.Langs);
      QStringList SessionKinds;
      for (const String& L : C.Langs) SessionKinds << L + "|LONGTEXT";
      EXPECT_EQ(Kinds(DMData->ConDic), SessionKinds);
      // Made once: the list shown again is the run's.
      W->RefreshDictionary(true);
      EXPECT_EQ(Log().filter("cannot be written").size(), C.ForTheRun ? 1 : 0) << Log().join('\n').toStdString();
      EXPECT_EQ(DMData->qDicTbl->GetFieldNames().mid(DictionaryViewFixedColumns.size()), C.Langs);
      EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", C.Dest), QString::fromUtf8(C.Translation));
      W->CloseProject();
      CloseWindow();
      EXPECT_GT(ReadOnly.Refused(), 0);
    }
    EXPECT_EQ(DictionaryFile(&Other), Before);
  }

  StartWindow();
  EXPECT_TRUE(Log().filter("cannot be written").isEmpty()) << Log().join('\n').toStdString();
  EXPECT_FALSE(Logged(ReadOnlyLine)) << Log().join('\n').toStdString();
  EXPECT_EQ(Kinds(&Other), (QStringList{"cs|LONGTEXT", "de|LONGTEXT", "en|LONGTEXT"}));
}

// A dictionary that cannot be written opens though the usage counts are to be
// reset at start: they are kept, as the log says.
TEST_F(MainImportSources, ADictionaryThatCannotBeWrittenKeepsItsUsageCounts) {
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')");
  W->chUsageProc->SetChecked(true);
  W->chResetUsage->SetChecked(true);
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  {
    TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
    StartWindow();
    EXPECT_TRUE(W->chResetUsage->Checked());
    EXPECT_TRUE(DMData->ConDic->Connected());
    EXPECT_TRUE(Logged("The usage counts are not reset: the dictionary " + Dic + " cannot be written."))
        << Log().join('\n').toStdString();
    EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
    EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT COUNT(*) FROM Texts_UsageCount"), QStringList{"1"});
    CloseWindow();
  }
  StartWindow();
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT COUNT(*) FROM Texts_UsageCount"), QStringList{"0"});
}

// A dictionary that cannot be written (a file the user may only read) takes
// no import: the Import button says so, naming the dictionary, and opens no
// wizard. As the wizard's target it cannot be modified, so a check expects
// every record that the run then refuses. One that another program holds
// locked can be written: the wizard opens and its import is stored.
TEST_F(MainImportSources, ADictionaryThatCannotBeWrittenTakesNoImport) {
  StartWindow();
  InsertTexts({"4|Main|en|Close"}, 11);
  CloseWindow();
  Write("other.csv", "TextID,Lang,TextValue\r\n4,en,Close window\r\n5,en,Help\r\n");
  const String Dic = Path("Dic/dictionary.mdb");
  const QStringList Stored = {"4|Main|en|Close"};
  {
    TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
    StartWindow();
    String Message;
    AnswerReading(Message, mrOk);
    W->btImport->Click();
    EXPECT_EQ(Message, "The dictionary " + Dic + " is open for reading only: nothing can be imported into it.");

    TDicImportQuery Q(nullptr);
    Q.SetConnection(DMData->ConDic);
    Q.SetLanguages({"en"});
    Q.Open();
    EXPECT_FALSE(Q.CanModify());
    InstallUDLFiles(Path("udl_import"));
    ImportWithWizard(
        Path("other.csv"), 2, {"TextID"}, nullptr,
        [](TvDBImportForm* F) {
          for (const char* P : {"add", "edit", "same", "err"}) EXPECT_EQ(ShownCheck(F, P), ShownResult(F, P)) << P;
          EXPECT_EQ(ShownResult(F, "err"), 2);
        },
        [&] { ImportDataDialog(&Q, nullptr, Path("udl_import"), W->PSFile, nullptr); });
    EXPECT_EQ(StoredTexts(), Stored);
    CloseWindow();
  }

  TADOConnection Other(nullptr);
  Other.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
  Other.Open();
  Other.BeginTrans();
  Other.Execute("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')");
  StartWindow();
  ImportWithWizard(Path("other.csv"), 2, {"TextID"}, [&](TvDBImportForm*) { Other.RollbackTrans(); },
                   [](TvDBImportForm* F) {
                     EXPECT_EQ(ShownResult(F, "add"), 1);
                     EXPECT_EQ(ShownResult(F, "edit"), 1);
                   });
  EXPECT_EQ(StoredTexts(), (QStringList{"4|Main|en|Close window", "5||en|Help"}));
}

// An older dictionary whose upgrade fails though it can be written (another
// program holds a write transaction on it at start) is used as it is for the
// run, as the log says: nothing in it is changed by the upgrade, its texts
// translate a form, what the run writes goes into it once the other program is
// done, and the next start upgrades it.
TEST_F(MainImportSources, AnOlderDictionaryWhoseUpgradeFailsIsUsedAsItIs) {
  // Another program holds the file locked below: the wait for it is cut short.
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  StartWindow();
  InsertTexts({"1|Main|en|Open", "1|Main|cs|Otevřít", "2|Main|en|Person\nCompany", "2|Main|cs|Osoba\nFirma"}, 11);
  W->RefreshDictionary(true);
  MakeDictionaryOlder();
  const QStringList Stored = StoredTexts();
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  TADOConnection Other(nullptr);
  Other.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
  Other.Open();
  auto Older = [&Other] {
    return QueryRows(&Other, "SELECT name FROM sqlite_master WHERE name = 'Texts_TextKey'").isEmpty() &&
           !Other.FieldNames("qTexts").contains("TextKey", Qt::CaseInsensitive);
  };
  Other.BeginTrans();
  Other.Execute("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')");
  StartWindow();
  Other.RollbackTrans();
  ASSERT_TRUE(DMData->ConDic->Connected());
  EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
  EXPECT_FALSE(Log().join('\n').contains("Dictionary upgraded")) << Log().join('\n').toStdString();
  const QStringList Said = Log().filter("cannot be upgraded");
  ASSERT_EQ(Said.size(), 1) << Log().join('\n').toStdString();
  EXPECT_TRUE(Said[0].startsWith("The dictionary " + Dic + " cannot be upgraded now; nothing in it was changed. It is "
                                 "open as it is: its texts are looked up without an index until it is upgraded when "
                                 "the program is started again. The cause: "))
      << Said[0].toStdString();
  EXPECT_TRUE(Said[0].contains("locked")) << Said[0].toStdString();
  EXPECT_TRUE(Older());
  EXPECT_EQ(StoredTexts(), Stored);
  // Opening a project files it in the dictionary; its texts translate.
  EXPECT_EQ(TranslateForm("Hint = 'Person'#13#10'Company'", "en", "cs"), "Osoba\r\nFirma");
  EXPECT_EQ(QueryRows(&Other, "SELECT ProjectName FROM Projects ORDER BY ProjectID"), (QStringList{"Shop", "P.dpr"}));
  // A new language's column in the dictionary list has its kind stored.
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'de', 'Öffnen')");
  W->RefreshDictionary(true);
  EXPECT_EQ(QueryRows(&Other, "SELECT TypeName FROM _ColumnTypes WHERE ObjectName = 'qDictionary' AND ColumnName = 'de'"),
            QStringList{"LONGTEXT"});
  EXPECT_TRUE(Older());
  W->CloseProject();
  CloseWindow();

  StartAgainUpgraded();
  EXPECT_FALSE(Older());
  EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", "de"), "Öffnen");
}

// An older dictionary that another program writes to at the start, whose list
// must be made again for a language added meanwhile: the start cannot open it
// ("database is locked"), says so, naming the file and that the program
// closes, leaves it closed, and the program is told to end. Nothing connects it afterwards without that opening: once the other
// program is done, loading and translating a form says the dictionary is not
// open, and the dictionary is neither connected nor changed. The next start
// opens and upgrades it.
TEST_F(MainImportSources, ADictionaryTheStartCouldNotOpenIsNotConnectedLater) {
  // Another program holds the file locked below: the wait for it is cut short.
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  StartWindow();
  InsertTexts({"1|Main|en|Open", "1|Main|cs|Otevřít"}, 11);
  MakeDictionaryOlder();
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'de', 'Öffnen')");
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  TADOConnection Other(nullptr);
  Other.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
  Other.Open();
  const QStringList Stored = DictionaryFile(&Other);
  {
    // The program is told to end: this test's own application object hears
    // it, not the one of the tests after it.
    struct TOwnApplication {
      TApplication* Real = Application;
      TUiExceptionHook Hook = UiExceptionHook();
      TApplication Own{nullptr};
      TOwnApplication() { Application = &Own; }
      ~TOwnApplication() {
        Application = Real;
        UiExceptionHook() = Hook;
      }
    } Ended;
    Other.BeginTrans();
    Other.Execute("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (1, 'en')");
    String Error;
    AnswerReading(Error, mrOk);
    StartWindow();
    Other.RollbackTrans();
    // The error names the file and says that the program closes.
    EXPECT_TRUE(Error.contains("The dictionary " + Dic + " cannot be opened, so the program closes. The cause: "))
        << Error.toStdString();
    EXPECT_TRUE(Error.contains("locked")) << Error.toStdString();
    EXPECT_TRUE(Ended.Own.Terminated());
  }
  ASSERT_FALSE(DMData->ConDic->Connected());

  String Said;
  try {
    TranslateForm("Caption = 'Open'", "en", "cs");
    ADD_FAILURE() << "translated without the dictionary";
  } catch (const Exception& E) {
    Said = E.Message();
  }
  EXPECT_EQ(Said, "The dictionary " + Dic + " is not open: it opens when the program starts. Nothing was read from it "
                                             "or written to it.");
  EXPECT_FALSE(DMData->ConDic->Connected());
  EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT ValueOriginal, ValueTranslated FROM Data"), QStringList{"Open|"});
  W->CloseProject();
  CloseWindow();
  EXPECT_EQ(DictionaryFile(&Other), Stored);

  StartAgainUpgraded();
  EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", "de"), "Öffnen");
}

// An older dictionary on a full disk: its upgrade cannot be committed, so it is
// used as it is, as the log says with the cause and the file; once there is
// space the run's texts go into it (a project filed by opening it, a text saved
// to the dictionary as the translation dialog saves it, a stored row edited),
// and the next start upgrades it.
TEST_F(MainImportSources, AnOlderDictionaryOnAFullDiskIsUsedAsItIsAndTakesTextsOnceThereIsSpace) {
  StartWindow();
  InsertTexts({"1|Main|en|Open", "1|Main|cs|Otevřít"}, 11);
  MakeDictionaryOlder();
  const QStringList Stored = StoredTexts();
  CloseWindow();
  const String Dic = Path("Dic/dictionary.mdb");
  {
    TFullDisk Full(Dic);
    StartWindow();
    EXPECT_GT(TFullDisk::Refused(), 0);
  }
  ASSERT_TRUE(DMData->ConDic->Connected());
  EXPECT_FALSE(DMData->ConDic->InTransaction());
  const QStringList Said = Log().filter("cannot be upgraded");
  ASSERT_EQ(Said.size(), 1) << Log().join('\n').toStdString();
  EXPECT_TRUE(Said[0].contains("It is open as it is")) << Said[0].toStdString();
  EXPECT_TRUE(Said[0].contains("disk is full")) << Said[0].toStdString();
  EXPECT_EQ(Said[0].count(Dic), 2) << Said[0].toStdString();
  EXPECT_EQ(StoredTexts(), Stored);

  EXPECT_EQ(TranslateForm("Caption = 'Open'", "en", "cs"), "Otevřít");
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT ProjectName FROM Projects ORDER BY ProjectID"), (QStringList{"Shop", "P.dpr"}));
  DMData->FindDicForm("Main");
  const int TextID = DMData->AddDicRecord(true, 0, "Close", "btClose", "Caption");
  EXPECT_EQ(TextID, 2);
  EXPECT_EQ(DMData->AddDicRecord(false, TextID, "Zavřít", "btClose", "Caption"), TextID);
  DMData->eqDicTexts->SetSQLWhere("Lang = 'cs' AND TextValue = 'Otevřít'");
  DMData->eqDicTexts->RequeryEx(true);
  DMData->eqDicTexts->Edit();
  DMData->eqDicTextsTextValue->SetAsString("Otevři");
  EXPECT_NO_THROW(DMData->eqDicTexts->Post());
  EXPECT_EQ(Dialogs().filter("rror").size(), 0) << Dialogs().join('\n').toStdString();
  W->CloseProject();
  CloseWindow();

  StartAgainUpgraded();
  EXPECT_EQ(StoredTexts(), (QStringList{"1|Main|cs|Otevři", "1|Main|en|Open", "2|Main|cs|Zavřít", "2|Main|en|Close"}));
  EXPECT_EQ(TranslateForm("Caption = 'Close'", "en", "cs"), "Zavřít");
}

// A project and form the import adds are the ones the main window files texts
// under afterwards, whichever comes first: opening the project or the import.
// The check tries each record as the run stores it: a record the run refuses
// is expected as an error, named, not as one to add.
TEST_F(MainFixture, TheCheckExpectsTheRecordsTheRunRefuses) {
  StartWindow();
  W->pc->SetActivePage(W->tsDictionary);
  Write("texts.csv", "TextID,en,cs\r\n7,Save,Ulozit\r\n8,,\r\n");
  const String File = Path("texts.csv");
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = dynamic_cast<TvDBImportForm*>(D);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    ChooseSourceAndType(F, File, 0);
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 2);
    EXPECT_EQ(ShownCheck(F, "add"), 1);
    EXPECT_EQ(ShownCheck(F, "err"), 1);
    const String Checked = F->mErr->Lines()->Text();
    EXPECT_TRUE(Checked.contains("TextID = 8") && Checked.contains("The record holds no text to store") &&
                Checked.contains("to add: 1") && Checked.contains("errors: 1"))
        << Checked.toStdString();
    F->btRunClick(nullptr);
    EXPECT_EQ(ShownResult(F, "add"), 1);
    EXPECT_EQ(ShownResult(F, "err"), 1);
    return int(mrCancel);
  });
  W->btImport->Click();
  EXPECT_EQ(DictionaryRows(), (QStringList{"1|cs|Ulozit", "1|en|Save"}));
}

TEST_F(MainFixture, ProjectsAndFormsTheImportAddsAreNotAddedAgain) {
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  // A workbook naming the project and its form, made from a dictionary that held them.
  DMData->ConDic->Execute("INSERT INTO Projects (ProjectID, ProjectName) VALUES (40, 'P.dpr')");
  DMData->ConDic->Execute("INSERT INTO Forms (FormID, ProjectID, FormName) VALUES (41, 40, 'FormU')");
  DMData->ConDic->Execute("INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (41, 1, 'en', 'Hello'), "
                          "(41, 1, 'cs', 'Ahoj')");
  W->RefreshDictionary(true);
  ExportDictionary(Path("texts.xlsx"));
  DMData->ConDic->Execute("DELETE FROM Texts; DELETE FROM Forms; DELETE FROM Projects");
  DMData->ReloadDicProjects();
  W->RefreshDictionary(true);
  auto Count = [](const char* Sql) { return QueryRows(DMData->ConDic, QString::fromLatin1(Sql)).value(0).toInt(); };

  // The import first: opening the project finds the project it added.
  ImportWithWizard(Path("texts.xlsx"), 0, {}, nullptr, nullptr);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM Projects WHERE ProjectName = 'P.dpr'"), 1);
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Projects"), 1);
  EXPECT_EQ(DMData->eqDicProjectsProjectName->AsString(), "P.dpr");
  // The grid shows the imported text with its project.
  ASSERT_TRUE(DMData->qDicTbl->Locate("en", Variant("Hello"), {}));
  EXPECT_EQ(DMData->qDicTbl->FieldByName("ProjectName")->AsString(), "P.dpr");

  // The project open, an import adds a form to it: adding the project's texts
  // to the dictionary files them under that form.
  DMData->ConDic->Execute("DELETE FROM Texts; DELETE FROM Forms");
  DMData->ReloadDicProjects();
  W->btLoadTransClick(W->btLoadTrans);
  ImportWithWizard(Path("texts.xlsx"), 0, {}, nullptr, nullptr);
  ASSERT_EQ(Count("SELECT COUNT(*) FROM Forms"), 1);
  W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Projects"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 1);
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT TextValue FROM qTexts WHERE FormName = 'FormU' AND Lang = 'en' "
                                      "ORDER BY TextID"),
            (QStringList{"Hello", "Caption of FormU"}));
}

// A record is stored whole or not at all: a text the dictionary refuses (a
// trigger here) takes back the record's other texts, its project and its form,
// and the run goes on with the next record.
TEST_F(MainFixture, ARecordThatFailsStoresNothing) {
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  DMData->ConDic->Execute("INSERT INTO Projects (ProjectID, ProjectName) VALUES (3, 'Shop')");
  DMData->ConDic->Execute("INSERT INTO Forms (FormID, ProjectID, FormName) VALUES (4, 3, 'MainForm'), (5, 3, 'Refused')");
  DMData->ConDic->Execute("INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (4, 1, 'en', 'Open'), "
                          "(4, 1, 'cs', 'Otevřít'), (5, 2, 'en', 'Close'), (5, 2, 'cs', 'refuse me')");
  W->RefreshDictionary(true);
  ExportDictionary(Path("texts.xlsx"));
  DMData->ConDic->Execute("DELETE FROM Texts; DELETE FROM Forms; DELETE FROM Projects");
  DMData->ConDic->Execute("CREATE TRIGGER tRefuse BEFORE INSERT ON Texts WHEN NEW.TextValue = 'refuse me' "
                          "BEGIN SELECT RAISE(ABORT, 'text refused'); END");
  W->RefreshDictionary(true);
  int Added = -1, Errors = -1;
  String Err;
  ImportWithWizard(Path("texts.xlsx"), 0, {}, nullptr, [&](TvDBImportForm* F) {
    Added = ShownResult(F, "add");
    Errors = ShownResult(F, "err");
    Err = F->mErr->Lines()->Text();
  });
  EXPECT_EQ(Added, 1);
  EXPECT_EQ(Errors, 1);
  EXPECT_TRUE(Err.contains("text refused")) << Err.toStdString();
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT ProjectName, FormName, TextID, Lang, TextValue FROM qTexts "
                                      "ORDER BY TextID, Lang"),
            (QStringList{"Shop|MainForm|1|cs|Otevřít", "Shop|MainForm|1|en|Open"}));
  EXPECT_EQ(QueryRows(DMData->ConDic, "SELECT FormName FROM Forms"), QStringList{"MainForm"});
  EXPECT_FALSE(DMData->ConDic->InTransaction());
}

// AlwaysUse and NotUse from a text file take the words for yes and no of every
// locale and of the user's (LibreOffice under de_DE writes "ja" and "WAHR");
// any other text is its record's error, naming it, and stores nothing.
TEST_F(MainFixture, YesNoWordsOfTheUsersLocaleAreStoredAsTheySay) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  StartWindow();
  QDir().mkpath(Path(QStringLiteral("source")));
  Write(QStringLiteral("source/flags.csv"), "TextID;Lang;TextValue;AlwaysUse;NotUse\r\n"
                                            "1;de;Offen;ja;nein\r\n2;de;Zu;WAHR;falsch\r\n3;de;Neu;0;yes\r\n"
                                            "4;de;Alt;vielleicht;0\r\n");
  int Errors = -1;
  String Err;
  ImportWithWizard(Path(QStringLiteral("source/flags.csv")), 2, {"TextID", "Lang"}, nullptr, [&](TvDBImportForm* F) {
    Errors = ShownResult(F, "err");
    Err = F->mErr->Lines()->Text();
  });
  EXPECT_EQ(Errors, 1);
  EXPECT_TRUE(Err.contains(QStringLiteral("'vielleicht' is not a valid boolean value for field 'AlwaysUse'")))
      << Err.toStdString();
  EXPECT_EQ(QueryRows(DMData->ConDic, QStringLiteral("SELECT TextID, AlwaysUse, NotUse FROM Texts ORDER BY TextID")),
            (QStringList{"1|True|False", "2|True|False", "3|False|True"}));
}

// The dictionary grid's text export separates with ";". Written with the
// field names and the texts, it imports back; written as the export dialog
// writes it by default (the grid's titles, no memo fields, so no texts), its
// titles are no languages and the wizard says that no field is mapped,
// instead of counting every record as kept unchanged.
TEST_F(MainFixture, TheDictionarysTextExportImportsBackOrSaysWhyNot) {
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  for (int I = 1; I <= 12; ++I)
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'en', ?), (?, 'cs', ?)",
                            {I, QStringLiteral("Text %1").arg(I), I, QStringLiteral("Text %1; cs").arg(I)});
  W->RefreshDictionary(true);
  const QStringList Stored = DictionaryRows();
  auto Export = [this](const String& File, bool NamesAndTexts) {
    TTXTExport E(nullptr);
    E.SetActionAfter(aaNone);
    E.SetFillChar(QChar());
    E.SetFieldSeparator(";");
    E.SetTextApostrophe("\"");
    E.SetExportFieldName(true);
    E.SetRealFieldNamesAsTitle(NamesAndTexts);
    E.SetExportMemoFields(NamesAndTexts);
    E.SetExportFile(File);
    ASSERT_TRUE(E.Execute(W->grDictionary));
  };
  Export(Path("names.csv"), true);
  Export(Path("titles.csv"), false);
  ASSERT_TRUE(Read("titles.csv").startsWith("Text ID;Project ID;Project;Form ID;Form\r\n")) << Read("titles.csv").toStdString();

  DMData->ConDic->Execute("UPDATE Texts SET TextValue = 'changed' WHERE TextID IN (2, 11)");
  int Edited = -1, Same = -1;
  ImportWithWizard(Path("names.csv"), 1, {"TextID"}, nullptr, [&](TvDBImportForm* F) {
    EXPECT_EQ(F->err2, 0) << F->mErr->Lines()->Text().toStdString();
    Edited = F->edit2;
    Same = F->same2;
  });
  EXPECT_EQ(Edited, 2);
  EXPECT_EQ(Same, 10);
  EXPECT_EQ(DictionaryRows(), Stored);

  QStringList Mapped;
  String Message;
  int Page = -1;
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = dynamic_cast<TvDBImportForm*>(D);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    F->SelectSourceFile(Path("titles.csv"));
    EXPECT_EQ(F->ImpDS->FieldCount(), 5);  // the columns, not one
    F->btNextClick(nullptr);
    for (int R = 0; R < F->FldCount; ++R)
      if (!F->MappingCombo(1, R)->Text().isEmpty()) Mapped << F->MappingCombo(1, R)->Hint();
    AnswerReading(Message, mrOk);
    F->btNextClick(nullptr);
    Page = F->pc->ActivePageIndex();
    return int(mrCancel);
  });
  W->btImport->Click();
  EXPECT_EQ(Mapped, QStringList());
  EXPECT_EQ(Page, 1);
  EXPECT_TRUE(Message.contains("Select fields to import.")) << Message.toStdString();
  EXPECT_EQ(DictionaryRows(), Stored);
  EXPECT_FALSE(DictionaryLanguages(DMData->ConDic).contains("Project", Qt::CaseInsensitive));
}

}  // namespace

// Imports run again in one wizard (Previous, other settings, Run) compare with
// the dictionary as it is then, not as the wizard first read it: the texts
// the first run wrote into rows of other languages are found, not added
// again, and a text the first run stored has no line in the update log. One
// run, and a new wizard on the same file, pin what was right before.
TEST_F(MainFixture, ASecondRunInOneWizardComparesWithWhatTheFirstStored) {
  StartWindow();
  W->pc->SetActivePage(W->tsDictionary);
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES "
                          "(5, 'en', 'Reports', 0, 0), (5, 'de', 'Berichte', 0, 0)");
  W->RefreshDictionary(true);
  Write("texts.csv", "TextID,Lang,TextValue\r\n5,fr,Rapports\r\n5,de,Berichte neu\r\n");
  const String File = Path("texts.csv");
  const QStringList Stored{"5|de|Berichte neu", "5|en|Reports", "5|fr|Rapports"};
  auto Compare = [](TvDBImportForm* F, const QStringList& Fields) {
    for (int R = 0; R < F->FldCount; ++R)
      F->MappingCombo(2, R)->SetText(Fields.contains(F->MappingCombo(2, R)->Hint()) ? F->MappingCombo(2, R)->Hint()
                                                                                     : String());
  };
  // "add|edit|same|err" of the check, then of the run, and the update log.
  auto Counts = [](TvDBImportForm* F) {
    return QStringLiteral("check %1|%2|%3|%4 run %5|%6|%7|%8 log %9")
        .arg(ShownCheck(F, "add")).arg(ShownCheck(F, "edit")).arg(ShownCheck(F, "same")).arg(ShownCheck(F, "err"))
        .arg(F->add2).arg(F->edit2).arg(F->same2).arg(F->err2)
        .arg(F->mLog->Lines()->Text().trimmed());
  };
  QStringList Seen;
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = dynamic_cast<TvDBImportForm*>(D);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    ChooseSourceAndType(F, File, 2);
    Compare(F, {"TextID"});
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 2) << F->mErr->Lines()->Text().toStdString();
    F->btRunClick(nullptr);
    Seen << Counts(F);
    Seen << DictionaryRows().join(u',');
    F->btPrevClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 1);
    Compare(F, {"TextID", "Lang"});
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 2) << F->mErr->Lines()->Text().toStdString();
    F->btRunClick(nullptr);
    Seen << Counts(F);
    return int(mrCancel);
  });
  W->btImport->Click();
  ASSERT_EQ(Seen.size(), 3);
  // The first run: the French text added beside the found text, the German replaced.
  EXPECT_TRUE(Seen[0].startsWith("check 0|2|0|0 run 0|2|0|0 log ")) << Seen[0].toStdString();
  EXPECT_TRUE(Seen[0].contains("Berichte => Berichte neu")) << Seen[0].toStdString();
  EXPECT_EQ(Seen[1], Stored.join(u','));
  // Run again by TextID and Lang: everything is there already.
  EXPECT_EQ(Seen[2], "check 0|0|2|0 run 0|0|2|0 log ");
  EXPECT_EQ(DictionaryRows(), Stored);
  // A new wizard on the same file finds nothing to do either.
  int Added = -1, Edited = -1, Same = -1;
  ImportWithWizard(File, 2, {"TextID", "Lang"}, nullptr, [&](TvDBImportForm* F) {
    Added = F->add2;
    Edited = F->edit2;
    Same = F->same2;
  });
  EXPECT_EQ(Added, 0);
  EXPECT_EQ(Edited, 0);
  EXPECT_EQ(Same, 2);
  EXPECT_EQ(DictionaryRows(), Stored);
}

namespace {

// The wizard's target grid after a run, right away or after Previous back to
// its page, shows what the dictionary holds (its query opened afresh), every
// field of every row; also where a record is stored in other rows than the one
// posted (the grid's shape: a row per language). An ordinary run's rows' own
// columns (those before the languages) are right before as well.
struct TTargetGridCase {
  const char* Name;
  const char* Source;
  int Type;
  QStringList Compare;
  bool Previous;
  int Stored;               // the rows stored afterwards
  bool OwnColumns = false;  // only the columns before the languages
};
void PrintTo(const TTargetGridCase& C, std::ostream* Os) { *Os << C.Name; }
const char* const OneTextPerRow = "TextID,ProjectName,FormName,Lang,TextValue\r\n"
                                  "1,Shop,Main,en,Open file\r\n3,Shop,Main,en,Close\r\n3,Shop,Main,cs,Zavřít\r\n";
const char* const GridShape = "TextID,ProjectName,FormName,en,cs\r\n"
                              "1,Shop,Main,Open file,Otevřít soubor\r\n3,Shop,Main,Close,Zavřít\r\n";

class MainImportTargetGrid : public MainFixture, public ::testing::WithParamInterface<TTargetGridCase> {
protected:
  static QStringList Rows(TDicImportQuery* D, bool OwnColumns) {
    QStringList R;
    for (D->First(); !D->Eof(); D->Next()) {
      QStringList V;
      for (int I = 0; I < D->FieldCount() - (OwnColumns ? int(D->Languages().size()) : 0); ++I)
        V << D->Fields()->Fields(I)->AsString();
      R << V.join(u'|');
    }
    return R;
  }
};

}  // namespace

TEST_P(MainImportTargetGrid, ShowsWhatTheDictionaryHolds) {
  const TTargetGridCase& C = GetParam();
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Projects (ProjectID, ProjectName) VALUES (1, 'Shop'); "
                          "INSERT INTO Forms (FormID, ProjectID, FormName) VALUES (11, 1, 'Main'); "
                          "INSERT INTO Texts (FormID, TextID, Lang, TextValue) VALUES (11, 1, 'en', 'Open'), "
                          "(11, 1, 'cs', 'Otevřít'), (11, 2, 'en', 'Save'), (11, 2, 'cs', 'Uložit')");
  DMData->ReloadDicProjects();
  Write("texts.csv", QString::fromUtf8(C.Source).toUtf8());
  QStringList Shown, Stored;
  ImportWithWizard(Path("texts.csv"), C.Type, C.Compare, nullptr, [&](TvDBImportForm* F) {
    EXPECT_EQ(F->err2, 0) << F->mErr->Lines()->Text().toStdString();
    while (C.Previous && F->pc->ActivePageIndex() > 1) F->btPrevClick(F->btPrev);
    auto* Target = dynamic_cast<TDicImportQuery*>(F->grData->DataSource()->DataSet());
    ASSERT_TRUE(Target && Target == F->TargetDataSet());
    Shown = Rows(Target, C.OwnColumns);
    TDicImportQuery Q(nullptr);
    Q.SetConnection(DMData->ConDic);
    Q.SetLanguages(Target->Languages());
    Q.Open();
    Stored = Rows(&Q, C.OwnColumns);
  });
  EXPECT_EQ(Stored.size(), C.Stored) << Stored.join(u'\n').toStdString();
  EXPECT_EQ(Shown, Stored);
}

INSTANTIATE_TEST_SUITE_P(Runs, MainImportTargetGrid,
                         ::testing::Values(TTargetGridCase{"AddAllRowsOwnColumns", OneTextPerRow, 0, {}, true, 7, true},
                                           TTargetGridCase{"AddAllRows", OneTextPerRow, 0, {}, true, 7},
                                           TTargetGridCase{"UpdateOrAddRowsByTextIDAndLang", OneTextPerRow, 2,
                                                           {"TextID", "Lang"}, true, 6},
                                           TTargetGridCase{"AddAllGridShape", GridShape, 0, {}, true, 8},
                                           TTargetGridCase{"UpdateOrAddGridShapeByTextID", GridShape, 2, {"TextID"}, true, 6},
                                           TTargetGridCase{"UpdateOrAddGridShapeByTextIDNoPrevious", GridShape, 2,
                                                           {"TextID"}, false, 6}),
                         [](const auto& Info) { return std::string(Info.param.Name); });
