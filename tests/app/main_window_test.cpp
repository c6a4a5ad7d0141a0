// The main window: start-up and shutdown, projects and their unit lists, form
// files (text and binary), check marks, the project list, the help link.
#include "MainFixture.h"

#include "../FailingFileCalls.h"

#include "ShellSvc.h"
#include "vdbtool.h"
#include "vdlg.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// ---- unit lists of project files ---------------------------------------------

TEST(ProjectUnitList, ClausesCommentsAndLiterals) {
  // Each row feeds the same text and extension to both ProjectUnitEntries and ReadsAsProject. Only
  // .dpr and .dpk are parsed, in any letter case, as the ".DPK" row shows. Entries holds the
  // expected list in order, and an empty list means nothing is read.
  struct Case {
    const char* Name;
    const char* Ext;
    const char* Text;
    QStringList Entries;
    bool Project;  // reads as a program, library or package
  };
  // The rows pin the parser's rules. An entry drops its trailing form comment such as {Form1}, and
  // the list comes back sorted. A .dpk reads only its contains clause. A clause with no closing
  // semicolon yields nothing. A heading that does not match the extension does not read as a
  // project, though its clause is still read.
  const Case Cases[] = {
      {"dpr: Forms kept as an entry, sorted", ".dpr",
       "program P;\nuses\n  Unit2 in 'sub\\Unit2.pas',\n  Forms,\n  Unit1 in 'Unit1.pas' {Form1};\nbegin end.",
       {"Forms", "Unit1 in 'Unit1.pas'", "Unit2 in 'sub\\Unit2.pas'"}, true},
      {"dpk: contains, not requires", ".DPK",
       "package K;\nrequires rtl, vcl;\ncontains\n  B in 'B.pas',\n  A in 'a\\A.pas';\nend.",
       {"A in 'a\\A.pas'", "B in 'B.pas'"}, true},
      {"uses in the three comment kinds is passed over", ".dpr",
       "program P; { uses X; } (* uses Y; *) // uses Z;\nUSES\n  U in 'U.pas' {frmU: TFrame};\n",
       {"U in 'U.pas'"}, true},
      {"commented-out units and directives", ".dpr",
       "uses\n  // Old in 'Old.pas',\n  {$IFDEF D} D in 'D.pas', {$ENDIF}\n  (* X in 'X.pas', *) E in 'E.pas';",
       {"D in 'D.pas'", "E in 'E.pas'"}, false},
      {"a ; or , inside a literal does not end the entry", ".dpr",
       "uses A in 'x;y,z.pas', B in 'b.pas';", {"A in 'x;y,z.pas'", "B in 'b.pas'"}, false},
      {"the keyword inside a name is not the keyword", ".dpr", "program Reuses; uses Q in 'Q.pas';",
       {"Q in 'Q.pas'"}, true},
      {"no clause end: nothing", ".dpr", "uses A in 'A.pas'", {}, false},
      {"no clause: nothing", ".dpr", "program P; begin end.", {}, true},
      {"other extensions: nothing", ".pas", "uses A in 'A.pas';", {}, false},
      {"a library", ".dpr", "(* lib *) LIBRARY Plugins.Main ;\nuses Forms;\nend.", {"Forms"}, true},
      {"a program heading in a package", ".dpk", "program P;\ncontains A in 'A.pas';", {"A in 'A.pas'"}, false},
      {"a heading without a name", ".dpr", "program;\nbegin end.", {}, false},
      {"binary", ".dpr", "MZ\x90\x03 program P;", {}, false},
      {"empty", ".dpr", "", {}, false},
  };
  // Streaming C.Name labels a failing row, since the same two checks run for every row.
  for (const Case& C : Cases) {
    EXPECT_EQ(ProjectUnitEntries(QString::fromUtf8(C.Text), QString::fromLatin1(C.Ext)), C.Entries) << C.Name;
    EXPECT_EQ(ReadsAsProject(QString::fromUtf8(C.Text), QString::fromLatin1(C.Ext)), C.Project) << C.Name;
  }

  // Only the quoted path after "in" is returned, and only when it ends in .pas in any case
  // ('U.PAS'). Dots inside the unit name, as in dbstructures.mysql, do not cut it short. A bare
  // name, a .res file or an unclosed quote all give an empty string.
  EXPECT_EQ(UnitEntrySourcePath("dbstructures.mysql in '..\\..\\source\\dbstructures.mysql.pas'"),
            "..\\..\\source\\dbstructures.mysql.pas");
  EXPECT_EQ(UnitEntrySourcePath("U in 'U.PAS' {U}"), "U.PAS");
  EXPECT_EQ(UnitEntrySourcePath("Forms"), "");
  EXPECT_EQ(UnitEntrySourcePath("R in 'R.res'"), "");
  EXPECT_EQ(UnitEntrySourcePath("R in 'open.pas"), "");

  // The form name is the word between object or inherited (any case, extra spaces allowed) and the
  // colon. A binary form's header and a heading with nothing before the colon both give an empty
  // string.
  EXPECT_EQ(TextFormName("object Form1: TForm1"), "Form1");
  EXPECT_EQ(TextFormName("inherited Form2: TForm2"), "Form2");
  EXPECT_EQ(TextFormName("OBJECT  Main : TMain"), "Main");
  EXPECT_EQ(TextFormName("TPF0\x06TForm1"), "");
  EXPECT_EQ(TextFormName("object : TX"), "");
}

// ---- start-up and shutdown ----------------------------------------------------

TEST_F(MainFixture, StartUpMakesTheMissingDictionaryAndTemplateAndOpensOnce) {
  // StartWindow runs on an empty folder, so start-up itself has to create the dictionary under
  // Dic/ and the _empty.mdb template before it opens the dictionary.
  StartWindow();
  EXPECT_EQ(W->Name(), "Main");
  EXPECT_EQ(W->Widget()->windowTitle(), "DFM Polyglade");
  EXPECT_EQ(W->pc->ActivePage(), W->tsPrj);
  EXPECT_FALSE(W->tsDFM->TabVisible());
  EXPECT_FALSE(W->tsPAS->TabVisible());
  // LoadState stays at 1 after the first activation. This is why the later FormActivate call below
  // repeats none of the start-up steps.
  EXPECT_EQ(W->LoadState, 1);
  const String Dic = Path("Dic/dictionary.mdb");
  EXPECT_TRUE(QFile::exists(Dic));
  EXPECT_TRUE(QFile::exists(Path("_empty.mdb")));
  // The version line is the first entry of the log. The creation and opening lines are only
  // checked to be present somewhere after it.
  EXPECT_EQ(Log().value(0), "Application started. Version 1.3");
  EXPECT_TRUE(Logged("New dictionary created: " + Dic)) << Log().join('\n').toStdString();
  EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
  EXPECT_TRUE(DMData->qDicTbl->Active());
  EXPECT_EQ(W->lbProjects->Count(), 0);

  // A later activation (after a dialog closed) does nothing.
  const QStringList Before = Log();
  // FormActivate is called directly, as after a dialog closes. Comparing the whole log proves that
  // no start-up line was written again.
  W->FormActivate(W);
  EXPECT_EQ(Log(), Before);

  // Info sets the status box caption. AddRes with false as its second argument continues the last
  // log line: "one" followed by " more" gives a single line, "one more".
  W->Info("Working");
  EXPECT_EQ(W->gbStatus->Caption(), "Working");
  W->AddRes("one");
  W->AddRes(" more", false);
  EXPECT_EQ(Log().last(), "one more");
}

// The settings round trip covers both directions. Closing writes LastFile to test_app.ini, and the
// next start reopens that project and restores both language texts.
TEST_F(MainFixture, LastProjectReopensAtStartAndSettingsAreWrittenAtTheEnd) {
  WriteTextForm("p/Unit1.dfm", "Form1");
  Write("p/Demo.dpr", "program Demo;\nuses Unit1 in 'Unit1.pas';\nbegin end.\n");
  StartWindow();
  W->OpenProject(Path("p/Demo.dpr"));
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  // The ini file is read only after CloseWindow, because the settings are expected to be written
  // at shutdown.
  CloseWindow();
  const QByteArray Ini = Read("test_app.ini");
  EXPECT_TRUE(Ini.contains("LastFile=" + Path("p/Demo.dpr").toUtf8())) << Ini.constData();

  // No OpenProject call follows this start. The project name, the project list and the form list
  // all come from the stored LastFile alone.
  StartWindow();
  EXPECT_EQ(W->ePrj->Text(), "Demo.dpr");
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("p/Demo.dpr")});
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), QStringList{"Form1"});
  EXPECT_EQ(W->LangOrig(), "en");
  EXPECT_EQ(W->LangDest(), "cs");
  // Demo.mdb sits in the application's folder rather than in p/, so project databases are kept
  // apart from the project files.
  EXPECT_TRUE(Logged("Project database opened: " + Path("Demo.mdb")));
}

// Both language combos get the same items, built from the Lang values in the dictionary's Texts
// table, here "en" and "de". Filling the items does not replace the text already typed, "xx".
TEST_F(MainFixture, LanguageListsComeFromTheDictionaryAndKeepTheTexts) {
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Yes')");
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'de', 'Ja')");
  W->cbLangOrig_nostore->SetText("xx");
  // LoadLangList runs after the two inserts, so the lists must reflect rows added since start-up.
  W->LoadLangList();
  EXPECT_EQ(Items(W->cbLangOrig_nostore->Items()), Items(W->cbLangDest_nostore->Items()));
  EXPECT_TRUE(Items(W->cbLangOrig_nostore->Items()).contains("de"));
  EXPECT_TRUE(Items(W->cbLangOrig_nostore->Items()).contains("en"));
  EXPECT_EQ(W->cbLangOrig_nostore->Text(), "xx");

  // The dictionary grid gets a column for the new language and keeps its row.
  W->RefreshDictionary(true);
  // RefreshDictionary(true) rebuilds the dictionary query, so the new language "de" appears as a
  // field. The row with TextID 1 stays current.
  EXPECT_TRUE(DMData->qDicTbl->FindField("de") != nullptr);
  EXPECT_EQ(DMData->qDicTbl->FieldByName("TextID")->AsInteger(), 1);
}

// ---- opening projects -----------------------------------------------------------

TEST_F(MainFixture, DprListsUnitsAndTheirTextFormsWhateverTheCaseAndDelimiters) {
  // The files exercise several lookups at once. The .dfm letter case differs from the .pas path in
  // the project. One unit path uses backslashes, another climbs above the project folder, and one
  // unit has no form file.
  WriteTextForm("p/Unit1.dfm", "Form1");
  WriteTextForm("p/Sub/unit2.DFM", "Form2", "inherited");  // letter case differs from the project file
  WriteTextForm("src/db.mysql.dfm", "frmMySql");           // above the project's folder
  Write("p/NoForm.pas", "unit NoForm;");                  // a unit without a form file
  // The project text has Windows line ends and a uses clause inside a brace comment that must be
  // skipped. It also contains a directive around NoForm and lists Unit1 a second time as
  // 'UNIT1.pas'.
  Write("p/Demo.dpr",
        "program Demo;\r\n{ uses Ghost in 'Ghost.pas'; }\r\nuses\r\n  Forms,\r\n  Unit1 in 'Unit1.pas' {Form1},\r\n"
        "  Unit2 in 'sub\\Unit2.pas' {Form2},\r\n  {$IFDEF X} NoForm in 'NoForm.pas', {$ENDIF}\r\n"
        "  db.mysql in '..\\src\\db.mysql.pas' {frmMySql: TFrame},\r\n  Unit1 in 'UNIT1.pas';\r\nbegin\r\nend.\r\n");
  StartWindow();
  W->OpenProject(Path("p/Demo.dpr"));

  // The list shows file names only, sorted without regard to case, so "db.mysql.pas" comes before
  // "NoForm.pas". The repeated Unit1 is counted once. Forms has no path, so it adds no entry,
  // which leaves 4 files.
  EXPECT_EQ(Items(W->lbPASFiles->Items()), (QStringList{"db.mysql.pas", "NoForm.pas", "Unit1.pas", "Unit2.pas"}));
  // FormName and FormFile run in parallel and in the same order as the PAS list. NoForm has no
  // form file, so 3 forms remain.
  EXPECT_EQ(Items(W->FormName), (QStringList{"frmMySql", "Form1", "Form2"}));
  EXPECT_EQ(Items(W->FormFile),
            (QStringList{Path("src/db.mysql.dfm"), Path("p/Unit1.dfm"), Path("p/Sub/unit2.DFM")}));
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), Items(W->FormName));
  // "- All -" is prepended at index 0 and selected, so every form is chosen by default.
  EXPECT_EQ(Items(W->cbFormList->Items()), (QStringList{"- All -", "frmMySql", "Form1", "Form2"}));
  EXPECT_EQ(W->cbFormList->ItemIndex(), 0);
  EXPECT_EQ(W->ePrj->Text(), "Demo.dpr");
  EXPECT_EQ(W->ePrj->Hint(), Path("p/Demo.dpr"));
  // The window caption is the application title, then " - ", then the project file name.
  EXPECT_EQ(W->Caption(), Application->Title() + " - Demo.dpr");
  EXPECT_EQ(W->gbStatus->Caption(), "Done.");
  EXPECT_TRUE(Logged("New project database created: " + Path("Demo.mdb")));
  // The counts match the lists above: 4 PAS files and 3 DFM files.
  EXPECT_TRUE(Logged("Project loaded, count of PAS files: 4, count of DFM files: 3"));
  // All forms are text files, so loading asks no question.
  EXPECT_EQ(Dialogs(), QStringList{});
  // The dictionary knows the project.
  EXPECT_TRUE(LocateFieldValue(DMData->eqDicProjectsProjectName, Variant(String("Demo.dpr")), false));

  // The form-content page shows a form file's tree.
  W->lbDFMFiles->SetItemIndex(2);
  // Item 2 is Form2, whose file is p/Sub/unit2.DFM. The "tree" anchor opens the hidden form page,
  // makes it active, and fills the tree view.
  W->lblShowDFMAnchorClick(W->lblShowDFM, "tree");
  EXPECT_EQ(W->pc->ActivePage(), W->tsDFM);
  EXPECT_TRUE(W->tsDFM->TabVisible());
  EXPECT_EQ(W->lDFM->Caption(), Path("p/Sub/unit2.DFM"));
  ASSERT_GT(W->tv->Items()->Count(), 0);
}

// In a package only the contains clause is listed, so rtl from requires is left out. The database
// is again named after the package file.
TEST_F(MainFixture, DpkListsTheContainsClause) {
  WriteTextForm("k/A.dfm", "FormA");
  WriteTextForm("k/B.dfm", "FormB");
  Write("k/Pack.dpk", "package Pack;\nrequires\n  rtl;\ncontains\n  B in 'B.pas',\n  A in 'A.pas';\nend.\n");
  StartWindow();
  W->OpenProject(Path("k/Pack.dpk"));
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), (QStringList{"FormA", "FormB"}));
  EXPECT_TRUE(QFile::exists(Path("Pack.mdb")));
}

// The ProjectDir line in test_app.dir points project databases to dbs/new, a folder that does not
// exist yet. Opening the project leaves P.mdb there and connected.
TEST_F(MainFixture, ProjectDatabasesGoToTheDirectoryFilesProjectDir) {
  Write("test_app.dir", ("ProjectDir=" + Path("dbs/new")).toUtf8() + "\n");
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  StartWindow();
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(QFile::exists(Path("dbs/new/P.mdb")));
  EXPECT_TRUE(DMData->ConPrj->Connected());
}

TEST_F(MainFixture, ProjectsOfTheSameFileNameNeverShareADatabase) {
  // Project1.dpr in three folders, each with a form of its own name.
  for (const char* Dir : {"a", "b", "c"}) {
    WriteTextForm(QStringLiteral("%1/U.dfm").arg(QLatin1String(Dir)), QStringLiteral("Form_%1").arg(QLatin1String(Dir)));
    Write(QStringLiteral("%1/Project1.dpr").arg(QLatin1String(Dir)), "uses U in 'U.pas';");
  }
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  // Load opens a project and loads its translations, answering the reload confirmation with OK.
  // The dialog script is then ended and begun again, so the next call starts with its own answers.
  auto Load = [this](const char* Dir) {
    W->OpenProject(Path(QStringLiteral("%1/Project1.dpr").arg(QLatin1String(Dir))));
    DialogRunner().Answer(mrOk);  // a reload is confirmed
    W->btLoadTransClick(W->btLoadTrans);
    DialogRunner().EndScript();
    DialogRunner().BeginScript();
  };
  // Forms reads the FormName column of qData straight from the open project database, ordered by
  // ID. This shows which project's rows the connection actually holds.
  auto Forms = [] {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConPrj);
    Q.SQL()->SetText("SELECT FormName FROM qData ORDER BY ID");
    Q.Open();
    QStringList R;
    for (; !Q.Eof(); Q.Next()) R << Q.Fields()->Fields(0)->AsString();
    return R;
  };
  // Each case pairs a folder with the database name its project must receive.
  const struct {
    const char* Dir;
    const char* Database;
  } Cases[] = {{"a", "Project1.mdb"}, {"b", "Project1_2.mdb"}, {"c", "Project1_3.mdb"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Dir);
    Load(C.Dir);
    EXPECT_TRUE(Logged("Project database opened: " + Path(QLatin1String(C.Database))));
    EXPECT_EQ(Forms(), QStringList{QStringLiteral("Form_%1").arg(QLatin1String(C.Dir))});
  }
  // Each project comes back to its own database, with its own rows.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Dir);
    W->OpenProject(Path(QStringLiteral("%1/Project1.dpr").arg(QLatin1String(C.Dir))));
    // Only the latest "Project database opened" line is compared, because earlier opens wrote the
    // same prefix.
    EXPECT_EQ(Log().filter("Project database opened: ").last(), "Project database opened: " + Path(QLatin1String(C.Database)));
    EXPECT_EQ(Forms(), QStringList{QStringLiteral("Form_%1").arg(QLatin1String(C.Dir))});
  }
  EXPECT_FALSE(QFile::exists(Path("Project1_4.mdb")));

  // A database made before databases recorded their project belongs to the
  // first project that opens it, and keeps its name.
  W->OpenProject(Path("b/Project1.dpr"));
  // Dropping the Project table leaves Project1_2.mdb without a record of its owner. This matches a
  // database made before owners were recorded.
  DMData->ConPrj->Execute("DROP TABLE Project");
  // Reopening b claims the unrecorded database under its old name, so b keeps its rows and a still
  // gets its own database afterwards.
  W->OpenProject(Path("b/Project1.dpr"));
  EXPECT_EQ(Log().filter("Project database opened: ").last(), "Project database opened: " + Path("Project1_2.mdb"));
  EXPECT_EQ(Forms(), QStringList{"Form_b"});
  W->OpenProject(Path("a/Project1.dpr"));
  EXPECT_EQ(Forms(), QStringList{"Form_a"});
  // The recorded owner is the canonical path of b's project file.
  EXPECT_EQ(DMData->RecordedProjectFile(Path("Project1_2.mdb")), QFileInfo(Path("b/Project1.dpr")).canonicalFilePath());
}

// The template is deleted after start-up, so OpenProject itself must recreate _empty.mdb before
// copying it.
TEST_F(MainFixture, AMissingTemplateIsMadeAndAFailedCopyIsReported) {
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  StartWindow();
  QFile::remove(Path("_empty.mdb"));
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(QFile::exists(Path("_empty.mdb")));
  EXPECT_TRUE(DMData->ConPrj->Connected());

  // The copy cannot be made (a folder stands in the database's place): reported,
  // the forms still listed.
  Write("test_app.dir", ("ProjectDir=" + Path("dbs")).toUtf8() + "\n");
  // A folder at the database's path makes the copy fail. LoadCfgFile rereads test_app.dir so the
  // new ProjectDir takes effect without a restart.
  QDir().mkpath(Path("dbs/P.mdb"));
  W->AppDir->LoadCfgFile();
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(Logged("Cannot copy the project template " + Path("_empty.mdb") + " to " + Path("dbs/P.mdb")));
  // The form list still loads despite the failure. The load summary comes last, after the failure
  // lines.
  EXPECT_EQ(Log().last(), "Project loaded, count of PAS files: 1, count of DFM files: 1");
  EXPECT_TRUE(Log().contains("Project database NOT opened, functions is limited."));
  EXPECT_FALSE(DMData->ConPrj->Connected());
  // The log says what did not happen, and why: a folder in the way, a folder
  // that cannot be written.
  EXPECT_FALSE(Logged("New project database created: " + Path("dbs/P.mdb"))) << Log().join('\n').toStdString();
  // The reason is given in parentheses, naming the path that a folder occupies.
  EXPECT_TRUE(Logged("New project database NOT created: " + Path("dbs/P.mdb") + " (a folder stands at \"" +
                     Path("dbs/P.mdb") + "\")"))
      << Log().join('\n').toStdString();
  // The folder is removed and the log cleared, so the count of "NOT created" lines below covers
  // only the next attempt.
  QDir(Path("dbs/P.mdb")).removeRecursively();
  W->mRes->Lines()->Clear();
  {
    // While ReadOnly is alive, folder writes under dbs fail. The braces end it before the checks
    // run.
    const TFailingFileCalls ReadOnly(Path("dbs"), fcFolderWrite);
    W->OpenProject(Path("p/P.dpr"));
  }
  EXPECT_FALSE(QFile::exists(Path("dbs/P.mdb")));
  EXPECT_FALSE(Logged("New project database created: " + Path("dbs/P.mdb"))) << Log().join('\n').toStdString();
  // Exactly one "NOT created" line is logged, and its reason begins "Cannot write file". No
  // success line appears.
  EXPECT_EQ(Log().filter("NOT created").size(), 1) << Log().join('\n').toStdString();
  EXPECT_TRUE(Log().filter("NOT created").value(0).startsWith("New project database NOT created: " + Path("dbs/P.mdb") +
                                                              " (Cannot write file"))
      << Log().join('\n').toStdString();
  EXPECT_FALSE(DMData->ConPrj->Connected());
}

// A missing project file makes OpenProject throw. By then the path is already in the project list
// and stored as LastFile, and the status caption reports the failure.
TEST_F(MainFixture, AnUnreadableProjectFileFailsAfterListingIt) {
  StartWindow();
  EXPECT_THROW(W->OpenProject(Path("gone/Missing.dpr")), Exception);
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("gone/Missing.dpr")});
  EXPECT_EQ(W->PSFile->ReadString("Main", "LastFile", ""), Path("gone/Missing.dpr"));
  EXPECT_EQ(W->lbDFMFiles->Count(), 0);
  EXPECT_EQ(W->gbStatus->Caption(), "Loading project failed.");

  // A project that loaded once and whose file is gone when it is reopened.
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_EQ(W->gbStatus->Caption(), "Done.");
  QFile::remove(Path("p/P.dpr"));
  // btOpenPrj reopens the project whose file has since been deleted. The throw comes with the form
  // list and form combo emptied, so no stale forms remain.
  EXPECT_THROW(W->btOpenPrjClick(W->btOpenPrj), Exception);
  EXPECT_EQ(W->gbStatus->Caption(), "Loading project failed.");
  EXPECT_EQ(W->lbDFMFiles->Count(), 0);
  EXPECT_EQ(W->cbFormList->Items()->Count(), 0);
}

// "Remove" on the open project's entry closes the project: its lists, its
// pages and its database; loading and saving no longer reach its folder, and
// the next start opens nothing. Removing another entry leaves it open.
TEST_F(MainFixture, RemovingTheOpenProjectClosesIt) {
  // Both projects share one folder and its form. b opens last, so it is the open project, with
  // translation rows in qList and a form tree shown.
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/a.dpr", "uses U in 'U.pas';");
  Write("p/b.dpr", "uses U in 'U.pas';");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  W->OpenProject(Path("p/a.dpr"));
  W->OpenProject(Path("p/b.dpr"));
  W->btLoadTransClick(W->btLoadTrans);
  ASSERT_GT(DMData->qList->RecordCount(), 0);
  W->lbDFMFiles->SetItemIndex(0);
  W->lbDFMFilesDblClick(W->lbDFMFiles);
  ASSERT_GT(W->tv->Items()->Count(), 0);

  // Another entry: the open project stays.
  W->lbProjects->SetItemIndex(0);
  // Index 0 is a.dpr, not the open project, so only the entry goes and b stays connected.
  W->vHTMLLabel3AnchorClick(W->vHTMLLabel3, "Del");
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("p/b.dpr")});
  EXPECT_EQ(W->ePrj->Text(), "b.dpr");
  EXPECT_TRUE(DMData->ConPrj->Connected());

  // a.dpr is appended, so index 0 is now b.dpr, the open project. Removing it must close the
  // project.
  W->lbProjects->Items()->Add(Path("p/a.dpr"));
  W->lbProjects->SetItemIndex(0);
  W->vHTMLLabel3AnchorClick(W->vHTMLLabel3, "Del");
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("p/a.dpr")});
  EXPECT_EQ(W->ProjectFile(), "");
  EXPECT_EQ(W->ePrj->Text(), "");
  EXPECT_EQ(W->ePrj->Hint(), "");
  EXPECT_EQ(W->Caption(), Application->Title());
  EXPECT_EQ(W->lbDFMFiles->Count(), 0);
  EXPECT_EQ(W->cbFormList->Items()->Count(), 0);
  EXPECT_EQ(W->tv->Items()->Count(), 0);
  EXPECT_FALSE(W->tsDFM->TabVisible());
  EXPECT_FALSE(DMData->ConPrj->Connected());
  EXPECT_FALSE(DMData->qList->Active());
  // The record count label falls back to "0 records" once qList is closed.
  EXPECT_EQ(W->lblRecCount->Caption(), "0 records");
  EXPECT_TRUE(Logged("Project closed: " + Path("p/b.dpr")));

  // Loading, translating, marking exceptions and saving act on no project.
  const QByteArray Db = Read("b.mdb");
  for (TButton* B : {W->btLoadTrans, W->btSaveDFM, W->btRetranslate, W->btRetranslateAll, W->btAddToExceptions,
                     W->btResetExc}) {
    String Warning;
    // AnswerReading stores the next dialog's text in Warning and answers it with OK.
    AnswerReading(Warning, mrOk);
    B->Click();
    EXPECT_EQ(Warning, "Open a project first.") << B->Name().toStdString();
  }
  {
    String Warning;
    AnswerReading(Warning, mrOk);
    W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
    EXPECT_EQ(Warning, "Open a project first.") << "adding the project's texts to the dictionary";
  }
  EXPECT_FALSE(QDir(Path("p/DFM_cs")).exists());
  EXPECT_EQ(Read("b.mdb"), Db);
  EXPECT_FALSE(DMData->ConPrj->Connected());

  // Nothing is opened at the next start.
  CloseWindow();
  StartWindow();
  EXPECT_EQ(W->ePrj->Text(), "");
  EXPECT_FALSE(DMData->ConPrj->Connected());
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("p/a.dpr")});
  // Until the user opens one.
  W->lbProjects->SetItemIndex(0);
  // btOpenPrj opens the selected entry of the project list.
  W->btOpenPrjClick(W->btOpenPrj);
  EXPECT_EQ(W->ePrj->Text(), "a.dpr");
  EXPECT_TRUE(DMData->ConPrj->Connected());
}

// The commands that work on the project's rows ask the project database: one
// that could not be made, or a project file that could not be read, leaves them
// with the warning, and the rows stored before stay.
TEST_F(MainFixture, CommandsOnRowsNeedTheProjectDatabaseOpen) {
  // One project is set up for the two situations that leave the database closed.
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  // ExpectRefused clicks every row command and the add-to-dictionary link, and loads the selected
  // form when forms are listed. It expects the same warning from each, and no p/DFM_cs folder.
  auto ExpectRefused = [&](const char* Situation) {
    for (TButton* B : {W->btLoadTrans, W->btSaveDFM, W->btRetranslate, W->btRetranslateAll, W->btAddToExceptions,
                       W->btResetExc}) {
      String Warning;
      AnswerReading(Warning, mrOk);
      B->Click();
      EXPECT_EQ(Warning, "Open a project first.") << Situation << ": " << B->Name().toStdString();
    }
    String Warning;
    AnswerReading(Warning, mrOk);
    W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
    EXPECT_EQ(Warning, "Open a project first.") << Situation << ": adding to the dictionary";
    if (W->lbDFMFiles->Count() > 0) {
      W->lbDFMFiles->SetItemIndex(0);
      Warning.clear();
      AnswerReading(Warning, mrOk);
      W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
      EXPECT_EQ(Warning, "Open a project first.") << Situation << ": loading the selected form";
    }
    EXPECT_FALSE(QDir(Path("p/DFM_cs")).exists()) << Situation;
  };

  // A folder stands where the database is to be made.
  Write("test_app.dir", ("ProjectDir=" + Path("dbs")).toUtf8() + "\n");
  // A folder in the database's place means the project opens with its form listed but no database.
  QDir().mkpath(Path("dbs/P.mdb"));
  W->AppDir->LoadCfgFile();
  W->OpenProject(Path("p/P.dpr"));
  ASSERT_EQ(W->ePrj->Text(), "P.dpr");
  ASSERT_EQ(W->lbDFMFiles->Count(), 1);
  ExpectRefused("no database");

  // A project loaded once whose file cannot be read when it is opened again.
  QDir(Path("dbs/P.mdb")).removeRecursively();
  W->OpenProject(Path("p/P.dpr"));
  ASSERT_TRUE(DMData->ConPrj->Connected());
  W->btLoadTransClick(W->btLoadTrans);
  ASSERT_GT(DMData->eqPrjData->RecordCount(), 0);
  QFile::rename(Path("p/P.dpr"), Path("p/P.old"));
  EXPECT_THROW(W->OpenProject(Path("p/P.dpr")), Exception);
  EXPECT_FALSE(DMData->ConPrj->Connected());
  // The bytes taken here show that the refused commands leave the stored rows untouched.
  const QByteArray Db = Read("dbs/P.mdb");
  ExpectRefused("unreadable project file");
  EXPECT_EQ(Read("dbs/P.mdb"), Db);

  // Once the file is back, the requery finds the earlier rows again, so the failed open deleted
  // nothing.
  QFile::rename(Path("p/P.old"), Path("p/P.dpr"));
  W->OpenProject(Path("p/P.dpr"));
  DMData->eqPrjData->RequeryEx(true);
  EXPECT_GT(DMData->eqPrjData->RecordCount(), 0);
}

// ---- binary form files --------------------------------------------------------

TEST_F(MainFixture, BinaryFormsAreConvertedAfterOneQuestion) {
  // Two binary forms and one text form. The single Yes answer is recorded into Question.
  Write("p/A.dfm", BinaryForm("FormA"));
  Write("p/B.dfm", BinaryForm("FormB"));
  WriteTextForm("p/C.dfm", "FormC");
  Write("p/P.dpr", "uses A in 'A.pas', B in 'B.pas', C in 'C.pas';");
  StartWindow();
  String Question;
  AnswerReading(Question, mrYes);
  W->OpenProject(Path("p/P.dpr"));
  // Only one dialog appears for the two binary files.
  EXPECT_EQ(DialogRunner().Log().size(), 1u);
  // The question names the file it is asked for; Yes converts the others too.
  EXPECT_EQ(Question, "The DFM file " + Path("p/A.dfm") + " is not a text file.<BR>Convert DFM files to text format?");
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), (QStringList{"FormA", "FormB", "FormC"}));
  // The converted file begins with its text heading and a CRLF line end.
  EXPECT_TRUE(Read("p/A.dfm").startsWith("object FormA: TFormA\r\n"));
  // CanConvert keeps the Yes for the rest of the run.
  EXPECT_TRUE(W->CanConvert);

  // Later binary files of the run are converted without asking.
  Write("p/B.dfm", BinaryForm("FormB"));
  DialogRunner().ClearLog();
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_EQ(Dialogs(), QStringList{});
  EXPECT_EQ(W->lbDFMFiles->Count(), 3);
}

// Answering No leaves A out of both FormName and FormFile, leaves its bytes unchanged, and keeps
// CanConvert false.
TEST_F(MainFixture, RefusedOrFailedConversionLeavesTheFileOut) {
  Write("p/A.dfm", BinaryForm("FormA"));
  WriteTextForm("p/C.dfm", "FormC");
  Write("p/P.dpr", "uses A in 'A.pas', C in 'C.pas';");
  StartWindow();
  DialogRunner().Answer(mrNo);
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), QStringList{"FormC"});
  EXPECT_EQ(Items(W->FormFile), QStringList{Path("p/C.dfm")});
  EXPECT_EQ(Read("p/A.dfm"), BinaryForm("FormA"));
  EXPECT_FALSE(W->CanConvert);

  // A damaged binary file: the converter's error is reported, nothing is listed for it.
  Write("p/A.dfm", BinaryForm("FormA").left(12));
  DialogRunner().ClearLog();
  DialogRunner().Answer(mrYes);
  String Warning;
  AnswerReading(Warning, mrOk);
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(Warning.contains("Invalid format of file: " + Path("p/A.dfm"))) << Warning.toStdString();
  EXPECT_TRUE(Warning.contains("byte offset")) << Warning.toStdString();
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), QStringList{"FormC"});

  // A converter that cannot run is reported the same way.
  Write("p/A.dfm", BinaryForm("FormA"));
  // Pointing ConverterProgram at a path that does not exist makes the run fail. This is logged,
  // and A is again left out.
  W->ConverterProgram = Path("no-such-converter");
  DialogRunner().Answer(mrOk);
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(Log().join('\n').contains("Cannot run the form converter")) << Log().join('\n').toStdString();
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), QStringList{"FormC"});
}

// ---- check marks ------------------------------------------------------------------

TEST_F(MainFixture, ANewProjectChecksEveryFormAReopenedOneItsLoadedForms) {
  // On a new project, all three forms start checked.
  WriteTextForm("p/A.dfm", "FormA");
  WriteTextForm("p/B.dfm", "FormB");
  WriteTextForm("p/C.dfm", "FormC");
  Write("p/P.dpr", "uses A in 'A.pas', B in 'B.pas', C in 'C.pas';");
  StartWindow();
  W->OpenProject(Path("p/P.dpr"));
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(W->lbDFMFiles->Checked(I)) << I;

  // Rows in the project's Forms table mark forms as loaded, and the match ignores case, so 'formc'
  // checks FormC. FormB has no row and is left unchecked. Reopening does not add a second project
  // entry.
  DMData->ConPrj->Execute("INSERT INTO Forms (FormID, FormName) VALUES (2, 'formc')");
  DMData->ConPrj->Execute("INSERT INTO Forms (FormID, FormName) VALUES (0, 'FormA')");
  W->OpenProject(Path("p/P.dpr"));
  EXPECT_TRUE(W->lbDFMFiles->Checked(0));
  EXPECT_FALSE(W->lbDFMFiles->Checked(1));
  EXPECT_TRUE(W->lbDFMFiles->Checked(2));
  EXPECT_EQ(Items(W->lbProjects->Items()), QStringList{Path("p/P.dpr")});

  // Anchor names match in any case: "None" clears every mark and "ALL" sets them all.
  W->lblCheckDFMAnchorClick(W->lblCheckDFM, "None");
  for (int I = 0; I < 3; ++I) EXPECT_FALSE(W->lbDFMFiles->Checked(I));
  W->lblCheckDFMAnchorClick(W->lblCheckDFM, "ALL");
  for (int I = 0; I < 3; ++I) EXPECT_TRUE(W->lbDFMFiles->Checked(I));
}

// ---- the project list -------------------------------------------------------------

TEST_F(MainFixture, ProjectListMovesSortsRemovesAndOpens) {
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/b.dpr", "uses U in 'U.pas';");
  StartWindow();
  TListBox* LB = W->lbProjects;
  // The entries are plain names set directly, so only list handling is checked here, not opening.
  LB->Items()->SetText("c.dpr\na.dpr\nb.dpr\nd.dpr");

  // Dragging the selected entry moves it under the mouse at once.
  LB->SetItemIndex(0);
  bool Accept = false;
  // The drop point is 2 * ItemHeight + 1, which falls in row 2. The selected c.dpr moves there at
  // once, turning c,a,b,d into a,b,c,d, and the selection follows it to index 2.
  W->lbProjectsDragOver(LB, LB, 5, 2 * LB->ItemHeight() + 1, dsDragMove, Accept);
  EXPECT_TRUE(Accept);
  EXPECT_EQ(Items(LB->Items()), (QStringList{"a.dpr", "b.dpr", "c.dpr", "d.dpr"}));
  EXPECT_EQ(LB->ItemIndex(), 2);
  // A point below the last row neither moves nor drops any entry.
  W->lbProjectsDragOver(LB, LB, 5, 40 * LB->ItemHeight(), dsDragMove, Accept);  // below the last entry
  EXPECT_EQ(LB->Count(), 4);

  // "del" removes the selected c.dpr.
  W->vHTMLLabel3AnchorClick(W->vHTMLLabel3, "del");
  EXPECT_EQ(Items(LB->Items()), (QStringList{"a.dpr", "b.dpr", "d.dpr"}));
  LB->Items()->Add("0.dpr");
  // "Sort" sorts the list once. "00.dpr", added afterwards, stays appended at index 4.
  W->vHTMLLabel3AnchorClick(W->vHTMLLabel3, "Sort");
  EXPECT_EQ(Items(LB->Items()), (QStringList{"0.dpr", "a.dpr", "b.dpr", "d.dpr"}));
  LB->Items()->Add("00.dpr");
  EXPECT_EQ(LB->Items()->Strings(4), "00.dpr");  // appended: sorted once only
  // With no selection, "Del" removes nothing, so the count stays at 5.
  LB->SetItemIndex(-1);
  W->vHTMLLabel3AnchorClick(W->vHTMLLabel3, "Del");
  EXPECT_EQ(LB->Count(), 5);

  // Reopen the selected entry (double click), pick one in the open dialog, drop one.
  LB->Items()->Add(Path("p/b.dpr"));
  // Index 5 is the appended path of p/b.dpr. A double click opens it.
  LB->SetItemIndex(5);
  W->lbProjectsDblClick(LB);
  EXPECT_EQ(W->ePrj->Text(), "b.dpr");
  Write("p/Other.dpr", "uses U in 'U.pas';");
  // The handler checks the open dialog's filter and picks Other.dpr. The chosen file is added,
  // selected and opened, bringing the count to 7.
  DialogRunner().Answer([this](TComponent* D) {
    auto* Dlg = dynamic_cast<TOpenDialog*>(D);
    EXPECT_TRUE(Dlg && Dlg->Filter() == "Delphi project|*.dpr; *.dpk|All files|*.*");
    if (Dlg) Dlg->SetFileName(Path("p/Other.dpr"));
    return int(mrOk);
  });
  W->btAddPrjClick(W->btAddPrj);
  EXPECT_EQ(W->ePrj->Text(), "Other.dpr");
  EXPECT_EQ(LB->Items()->Strings(LB->ItemIndex()), Path("p/Other.dpr"));
  EXPECT_EQ(LB->Count(), 7);

  // Files dropped on the project box: the first one opens.
  Write("p/Dropped.dpr", "uses U in 'U.pas';");
  QMimeData Data;
  // Two files are dropped. Both are counted, only the first opens, and the list grows by one entry
  // to 8.
  Data.setUrls({QUrl::fromLocalFile(Path("p/Dropped.dpr")), QUrl::fromLocalFile(Path("p/b.dpr"))});
  QWidget* Box = W->gbProjects->Widget();
  // The enter event comes before the drop, as in a real drag.
  QDragEnterEvent Enter(QPoint(20, 30), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box, &Enter);
  QDropEvent Drop(QPointF(20, 30), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Box, &Drop);
  EXPECT_EQ(W->gbProjects->DropFilesCount(), 2);
  EXPECT_EQ(W->ePrj->Text(), "Dropped.dpr");
  EXPECT_EQ(LB->Count(), 8);
}

// ---- pages and the help link -------------------------------------------------------

TEST_F(MainFixture, PagesTellWhichGridIsActive) {
  StartWindow();
  struct Case {
    TTabSheet* Page;
    TCustomDBGrid* Grid;
  };
  // Each case makes a page active and runs pcChange, then checks ActiveGr. Pages without a grid
  // leave it null.
  for (const Case& C : {Case{W->tsDictionary, W->grDictionary}, Case{W->tsExceptions, W->grExceptions},
                        Case{W->tsTranslation, W->grTranslation}, Case{W->tsUsage, W->grUsage},
                        Case{W->TabSheet4, nullptr}, Case{W->tsPrj, nullptr}}) {
    W->pc->SetActivePage(C.Page);
    W->pcChange(W->pc);
    EXPECT_EQ(W->ActiveGr, C.Grid) << C.Page->Caption().toStdString();
  }
  // The grids' setup: the dictionary grid's data source, the first exceptions column title, the
  // hidden ID column and the FormName column of the translation grid, and five list tabs.
  EXPECT_EQ(W->grDictionary->DataSource(), DMData->dsDicTbl);
  EXPECT_EQ(W->grExceptions->Columns()->Items(0)->Title()->Caption(), "ValueType");
  EXPECT_FALSE(W->grTranslation->Columns()->Items(0)->Visible());  // ID
  EXPECT_EQ(W->grTranslation->Columns()->Items(2)->FieldName(), "FormName");
  EXPECT_EQ(W->tcList->TabCount(), 5);
  // The usage page follows its check box.
  W->chUsageProc->SetChecked(false);
  W->pc->SetActivePage(W->tsUsage);
  W->pcChange(W->pc);
  EXPECT_FALSE(W->btUsageFilter->Enabled());
  EXPECT_FALSE(W->btUsageDelete->Enabled());
}

TEST_F(MainFixture, HelpOpensTheHelpFileBesideTheProgramElseTheOnlinePage) {
  StartWindow();
  QStringList Opened;
  // The shell handler records each URL instead of opening it. The old handler is restored before
  // any assertion, so an early failure cannot leave the replacement installed.
  const TShellOpenHandler Old = SetShellOpenHandler([&Opened](const QUrl& U) {
    Opened << U.toString();
    return true;
  });
  W->lblHelpClick(W->lblHelp);
  const String HelpHtml = GetAppDir() + "help.html";
  // help.html is made beside the program only if it was missing and can be created. The second
  // click then runs, the file is removed again, and an existing file is never touched.
  const bool Made = !QFile::exists(HelpHtml) && QFile(HelpHtml).open(QIODevice::WriteOnly);
  if (Made) W->lblHelpClick(W->lblHelp);
  if (Made) QFile::remove(HelpHtml);
  SetShellOpenHandler(Old);
  ASSERT_GE(Opened.size(), 1);
  // Without a local help file, the online help address opens first. With one, the local file's URL
  // comes second.
  EXPECT_EQ(Opened[0], QLatin1String(TMain::OnlineHelpURL));
  if (Made) {
    EXPECT_EQ(Opened.value(1), QUrl::fromLocalFile(HelpHtml).toString());
  }
}

}  // namespace

// The dictionary editor's column titles are whole when it opens, also on a
// later start whose layout was stored by a run that never showed it.
TEST_F(MainFixture, TheDictionaryEditorsColumnTitlesAreWhole) {
  // TitlesCut opens the dictionary editor and answers it through a handler that runs while the
  // editor is shown. The handler lists each visible column narrower than its title, for example
  // "en 30 < 45", then returns Cancel.
  auto TitlesCut = [this] {
    QStringList Cut;
    DialogRunner().Answer([&Cut](TComponent*) {
      TvDBGrid* G = DicEdit->grDic;
      for (int I = 0; I < G->Columns()->Count(); ++I) {
        TColumn* C = G->Columns()->Items(I);
        if (C->Visible() && C->Width() < G->GetTitleWidth(C))
          Cut << QStringLiteral("%1 %2 < %3").arg(G->GetTitleText(C)).arg(C->Width()).arg(G->GetTitleWidth(C));
      }
      return int(mrCancel);
    });
    W->btEditDicClick(W->btEditDic);
    return Cut;
  };
  StartWindow();
  // One text row is inserted so the editor has a language column for "en".
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Open')");
  W->RefreshDictionary(false);
  CloseWindow();  // the editor never shown: its layout is stored as designed
  // The second start loads the layout stored by a run that never showed the editor. The third
  // start loads the layout stored after it was shown. Both must leave every title whole.
  StartWindow();
  EXPECT_EQ(TitlesCut(), QStringList());
  CloseWindow();
  StartWindow();
  EXPECT_EQ(TitlesCut(), QStringList());
}
