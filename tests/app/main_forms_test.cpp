// The project's forms known by their form files: however units are added to,
// removed from or moved in the project file, and forms renamed in their files,
// each form's rows are loaded, kept and saved as its own; a project file that
// lists no units is not opened over stored forms; a database of the version
// that knew forms by their list places is upgraded without loss; the page
// "Final" and the log tell what a save wrote.
#include "MainFixture.h"

#include "TreeNodes.h"
#include "dm_schema.h"
#include "u_procdfm.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// The texts of a form file in file order: its string properties and list lines.
QStringList FormTexts(const String& File) {
  TStringList Lines;
  Lines.LoadFromFile(File);
  TTreeNodes Tree;
  ProcessDFM(String(), &Tree, &Lines, nullptr);
  QStringList Texts;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext())
    if (!N->HasChildren() && N->Text().contains(" = ")) Texts << SplitAt(" = ", N->Text(), true);
  return Texts;
}

// A project of five forms, two of them named MainForm in two folders, of
// different structure; two more form files lie beside it, not yet in it.
const char* const BaseUnits[] = {
    "UA in 'UA.pas' {FormA}",
    "UB in 'UB.pas' {FormB}",
    "UMain in 'UMain.pas' {MainForm}",
    "UMain2 in 'sub2\\UMain.pas' {MainForm}",
    "UOrder in 'UOrder.pas' {OrderForm}",
};
const QStringList BaseListed{"UA.dfm", "UB.dfm", "UMain.dfm", "sub2/UMain.dfm", "UOrder.dfm"};

// The forms' translations as a test expects them in the localized files: per
// form file, the prefix of its translations ("cs:" by hand, "dic:" from the
// dictionary; none: not loaded), and the texts written untranslated (their
// rows no longer match their place in the file).
struct TExpected {
  QMap<String, String> Prefix;
  QSet<String> Untranslated;
};

class MainForms : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    Write("p/UA.dfm", "object FormA: TFormA\r\n  Caption = 'Form A'\r\nend\r\n");
    Write("p/UB.dfm", "object FormB: TFormB\r\n  Caption = 'Form B'\r\nend\r\n");
    Write("p/UMain.dfm",
          "object MainForm: TMainForm\r\n  Caption = 'First window'\r\n  object btOk: TButton\r\n"
          "    Caption = 'OK'\r\n  end\r\nend\r\n");
    Write("p/sub2/UMain.dfm",
          "object MainForm: TMainForm\r\n  Caption = 'Second window'\r\n  object lblNote: TLabel\r\n"
          "    Hint = 'Second hint'\r\n    Caption = 'Note'\r\n  end\r\nend\r\n");
    Write("p/UOrder.dfm", "object OrderForm: TOrderForm\r\n  Caption = 'Order'\r\nend\r\n");
    Write("p/U0.dfm", "object Form0: TForm0\r\n  Caption = 'New zero'\r\nend\r\n");
    Write("p/U1.dfm", "object Form1: TForm1\r\n  Caption = 'New one'\r\nend\r\n");
    WriteProject(QStringList(std::begin(BaseUnits), std::end(BaseUnits)));
    StartWindow();
    W->cbLangOrig_nostore->SetText("en");
    W->cbLangDest_nostore->SetText("cs");
    // Every text of every form file in the dictionary, translated "dic:" + text.
    int TextID = 0;
    QDirIterator It(Path("p"), {"*.dfm"}, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
      for (const String& T : FormTexts(It.next())) {
        ++TextID;
        DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'en', ?)", {TextID, T});
        DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'cs', ?)", {TextID, "dic:" + T});
      }
    }
  }

  void WriteProject(const QStringList& Units) {
    Write("p/P.dpr", ("program P;\r\n\r\nuses\r\n  Forms,\r\n  " + Units.join(",\r\n  ") + ";\r\n\r\nbegin\r\nend.\r\n").toUtf8());
  }
  void Open() { W->OpenProject(Path("p/P.dpr")); }
  // "Load and Translate all"; a project with rows confirms first.
  void LoadAll() {
    DMData->eqPrjData->RequeryEx(true);
    if (!DMData->eqPrjData->IsEmpty()) DialogRunner().Answer(mrOk);
    W->btLoadTransClick(W->btLoadTrans);
  }
  // The selected form's "Load and translate".
  void LoadOne(int Index) {
    W->lbDFMFiles->SetItemIndex(Index);
    W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
  }
  // Every stored text translated by hand ("cs:" + text), not in the dictionary.
  void TranslateByHand() {
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = 'cs:' || ValueOriginal, Translated = true");
  }
  // Saves; the warning at its end (empty: none) answered when Warned.
  String Save(bool Warned) {
    String Warning;
    if (Warned) AnswerReading(Warning, mrOk);
    W->btSaveDFMClick(W->btSaveDFM);
    return Warning;
  }
  void RemoveOutputs() {
    QDirIterator It(Root.path(), {"DFM_*"}, QDir::Dirs, QDirIterator::Subdirectories);
    QStringList Dirs;
    while (It.hasNext()) Dirs << It.next();
    for (const String& D : Dirs) QDir(D).removeRecursively();
  }
  static String Localized(const String& Key) {
    const qsizetype Slash = Key.lastIndexOf('/');
    return Key.left(Slash + 1) + "DFM_cs/" + Key.mid(Slash + 1);
  }
  // The rows of every form but the form file Key: form file, component, property, translation.
  QStringList OtherRows(const String& Key) {
    return QueryRows(DMData->ConPrj,
                     "SELECT F.FormFile, D.ComponentName, D.PropertyName, D.ValueTranslated FROM Data D JOIN Forms F "
                     "ON F.FormID = D.FormID WHERE F.FormFile IS NOT '" + Key + "' ORDER BY F.FormFile, D.ID");
  }
  int Count(const String& Sql) { return QueryRows(DMData->ConPrj, Sql).value(0).toInt(); }
  // The closed project's database as the version that knew forms only by
  // their list places left it.
  void MakeOlder() {
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path("P.mdb")));
    Con.Open();
    Con.Execute("DROP INDEX Forms_FormFile");
    Con.Execute("ALTER TABLE Forms DROP COLUMN FormFile");
  }

  // Saves and checks that each listed form file's localized file holds its own
  // translations, and that a form not loaded is left out and reported.
  void CheckSave(const QStringList& Listed, const TExpected& E, const char* Step) {
    SCOPED_TRACE(Step);
    QStringList NotLoaded;
    for (const String& Key : Listed)
      if (!E.Prefix.contains(Key)) NotLoaded << Key;
    RemoveOutputs();
    const String Warning = Save(!NotLoaded.isEmpty() || !E.Untranslated.isEmpty());
    const QStringList Info = Items(W->mSaveInfo->Lines());
    EXPECT_EQ(W->MismatchNum, E.Untranslated.size()) << Log().join('\n').toStdString();
    if (!E.Untranslated.isEmpty()) EXPECT_TRUE(Warning.contains("There were some mismatch in properties, see result."));
    if (!NotLoaded.isEmpty())
      EXPECT_TRUE(Warning.contains("Some DFM files were not saved because their texts are not loaded")) << Warning.toStdString();
    for (const String& Key : Listed) {
      const String Out = Path("p/" + Localized(Key));
      if (NotLoaded.contains(Key)) {
        EXPECT_FALSE(QFile::exists(Out)) << Key.toStdString();
        EXPECT_TRUE(Info.contains("Not saved, its texts are not loaded: " + Path("p/" + Key))) << Key.toStdString();
        continue;
      }
      QStringList Want;
      for (const String& Text : FormTexts(Path("p/" + Key)))
        Want << (E.Untranslated.contains(Text) ? Text : E.Prefix[Key] + Text);
      EXPECT_EQ(FormTexts(Out), Want) << Key.toStdString();
    }
    EXPECT_EQ(Info.filter("Not saved").size(), NotLoaded.size()) << Info.join('\n').toStdString();
  }
};

}  // namespace

// Units added before the forms (one or two places), removed before them,
// moved after them, the first of the two forms of one name removed, and a form
// renamed in its file; then the project reopened, and saved as it is, after
// loading one form alone, and after loading all again.
TEST_F(MainForms, EachFormsTranslationsStayWithItsFileWhateverTheUnitListDoes) {
  struct Case {
    const char* Name;
    QStringList Units;      // the uses clause after the edit
    const char* Renamed;    // a form file whose form is renamed in it
    QStringList Listed;     // the form files listed after reopening
    const char* LoadOne;    // the form file then loaded alone
  };
  const QStringList Base(std::begin(BaseUnits), std::end(BaseUnits));
  const String U0 = "U0 in 'U0.pas' {Form0}", U1 = "U1 in 'U1.pas' {Form1}";
  const Case Cases[] = {
      {"one unit added before", QStringList{U0} + Base, "", QStringList{"U0.dfm"} + BaseListed, "U0.dfm"},
      {"two units added before", QStringList{U0, U1} + Base, "", QStringList{"U0.dfm", "U1.dfm"} + BaseListed,
       "U1.dfm"},
      {"one unit removed before", Base.mid(1), "", BaseListed.mid(1), "sub2/UMain.dfm"},
      {"two units removed before", Base.mid(2), "", BaseListed.mid(2), "sub2/UMain.dfm"},
      {"a unit moved after the others", Base.mid(1) + QStringList{"UZ in 'UA.pas' {FormA}"}, "",
       BaseListed.mid(1) + QStringList{"UA.dfm"}, "UMain.dfm"},
      {"the first form of the name removed", QStringList{Base[0], Base[1], Base[3], Base[4]}, "",
       {"UA.dfm", "UB.dfm", "sub2/UMain.dfm", "UOrder.dfm"}, "sub2/UMain.dfm"},
      {"a form renamed in its file", Base, "sub2/UMain.dfm", BaseListed, "sub2/UMain.dfm"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Loaded, translated by hand and saved once as listed at first.
    WriteProject(Base);
    Open();
    ASSERT_EQ(W->FormKeys(), BaseListed);
    W->lblCheckDFMAnchorClick(W->lblCheckDFM, "None");
    W->lblCheckDFMAnchorClick(W->lblCheckDFM, "All");
    LoadAll();
    TranslateByHand();
    TExpected E;
    for (const String& Key : BaseListed) E.Prefix[Key] = "cs:";
    CheckSave(BaseListed, E, "as loaded");

    const QByteArray RenamedText = C.Renamed[0] ? Read("p/" + String(C.Renamed)) : QByteArray();
    if (C.Renamed[0]) {
      Write("p/" + String(C.Renamed), QByteArray(RenamedText).replace("object MainForm: TMainForm", "object MainWindow: TMainWindow"));
      E.Untranslated << "Second window";  // the form's own caption: its row names MainForm
    }
    WriteProject(C.Units);
    Open();
    ASSERT_EQ(W->FormKeys(), C.Listed);
    for (int I = 0; I < C.Listed.size(); ++I)
      EXPECT_EQ(W->lbDFMFiles->Checked(I), E.Prefix.contains(C.Listed[I])) << C.Listed[I].toStdString();
    for (auto It = E.Prefix.begin(); It != E.Prefix.end();)
      It = C.Listed.contains(It.key()) ? std::next(It) : E.Prefix.erase(It);
    CheckSave(C.Listed, E, "saved after reopening");
    if (C.Renamed[0])
      EXPECT_TRUE(Logged("MainWindow - Property mismatch: MainWindow.Caption <> MainForm.Caption"))
          << Log().join('\n').toStdString();

    // One form loaded alone: the others keep their rows and translations.
    const QStringList Others = OtherRows(C.LoadOne);
    LoadOne(int(C.Listed.indexOf(C.LoadOne)));
    EXPECT_EQ(OtherRows(C.LoadOne), Others);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms WHERE FormFile = '" + String(C.LoadOne) + "'"), 1);
    E.Prefix[C.LoadOne] = "dic:";
    if (C.LoadOne == String(C.Renamed)) E.Untranslated.clear();
    CheckSave(C.Listed, E, "saved after loading one form");

    // Everything loaded again.
    W->lblCheckDFMAnchorClick(W->lblCheckDFM, "All");
    LoadAll();
    for (const String& Key : C.Listed) E.Prefix[Key] = "dic:";
    E.Untranslated.clear();
    CheckSave(C.Listed, E, "saved after loading all");

    // The next case starts from the first project again.
    if (C.Renamed[0]) Write("p/" + String(C.Renamed), RenamedText);
    W->CloseProject();
    for (const String& F : QDir(Root.path()).entryList({"P*.mdb"})) QFile::remove(Path(F));
  }
}

// The translation list shows the texts of the form chosen in its filter or by
// the list's "translation" link: for each of two forms of one name its own,
// for a form renamed in its file the texts stored for it, for a form not
// loaded none.
TEST_F(MainForms, TheTranslationListShowsTheChosenFormsOwnTexts) {
  Open();
  LoadAll();
  Write("p/sub2/UMain.dfm",
        Read("p/sub2/UMain.dfm").replace("object MainForm: TMainForm", "object MainWindow: TMainWindow"));
  WriteProject(QStringList{"U0 in 'U0.pas' {Form0}"} + QStringList(std::begin(BaseUnits), std::end(BaseUnits)));
  Open();
  const QStringList Listed = W->FormKeys();
  ASSERT_EQ(Listed, QStringList{"U0.dfm"} + BaseListed);
  W->tcList->SetTabIndex(4);  // all texts
  for (int I = 0; I < Listed.size(); ++I) {
    SCOPED_TRACE(Listed[I].toStdString());
    W->lbDFMFiles->SetItemIndex(I);
    W->lblShowDFMAnchorClick(W->lblShowDFM, "Trans");
    ASSERT_EQ(W->cbFormList->ItemIndex(), I + 1);
    QStringList Shown;
    for (DMData->qList->First(); !DMData->qList->Eof(); DMData->qList->Next())
      Shown << DMData->qListValueOriginal->AsString();
    EXPECT_EQ(Shown, I == 0 ? QStringList() : FormTexts(Path("p/" + Listed[I])));
  }
}

// A project file that reads as no units (empty, binary, or without its unit
// clause) is not opened over the forms stored for it: "Load and Translate all"
// on its empty list would delete them. It is refused, naming the file; the
// rows stay and come back with the project file.
TEST_F(MainForms, AProjectFileThatListsNoUnitsIsNotOpenedOverStoredForms) {
  Open();
  LoadAll();
  TranslateByHand();
  const QByteArray Project = Read("p/P.dpr");
  const QStringList Rows = OtherRows(String());
  ASSERT_EQ(Rows.size(), 8);
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  const Case Cases[] = {
      {"empty", QByteArray()},
      {"binary", QByteArray("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0uses\0\xB8\0\0\0;", 28)},
      {"no unit clause", "program P;\r\nbegin\r\nend.\r\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write("p/P.dpr", C.Bytes);
    try {
      Open();
      ADD_FAILURE() << "opened";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "The project file \"" + Path("p/P.dpr") +
                                 "\" lists no units: it is empty or not a project file. The project is not opened, "
                                 "and the texts stored for it stay as they are.");
      EXPECT_TRUE(Logged(E.Message()));
    }
    EXPECT_FALSE(DMData->ConPrj->Connected());
    EXPECT_EQ(W->gbStatus->Caption(), "Loading project failed.");
    String Warning;
    AnswerReading(Warning, mrOk);
    W->btLoadTransClick(W->btLoadTrans);
    EXPECT_EQ(Warning, "Open a project first.");

    Write("p/P.dpr", Project);
    Open();
    EXPECT_EQ(OtherRows(String()), Rows);
  }

  // A project with nothing stored opens whatever its file lists.
  Write("p/New.dpr", QByteArray());
  W->OpenProject(Path("p/New.dpr"));
  EXPECT_TRUE(DMData->ConPrj->Connected());
  EXPECT_EQ(Log().last(), "Project loaded, count of PAS files: 0, count of DMF files: 0");
}

// A project database of the version that knew forms only by their places in
// the unit list: opened, it gains the form files and loses nothing. A stored
// form takes the file of the one listed form of its name; forms of one name
// take the files at their places only while the list still holds them there;
// the others stay stored, are reported, and Save leaves them out.
TEST_F(MainForms, AnOlderProjectDatabaseIsUpgradedWithoutLoss) {
  struct Case {
    const char* Name;
    QStringList Units;
    QStringList FormFiles;  // FormName|FormFile of each stored form after opening, by FormID
    QStringList Saved;      // the listed form files saved with their translations
  };
  const QStringList Base(std::begin(BaseUnits), std::end(BaseUnits));
  const Case Cases[] = {
      {"the list as loaded", Base,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|UMain.dfm", "MainForm|sub2/UMain.dfm", "OrderForm|UOrder.dfm"},
       BaseListed},
      {"one unit added before", QStringList{"U0 in 'U0.pas' {Form0}"} + Base,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|", "MainForm|", "OrderForm|UOrder.dfm"},
       {"UA.dfm", "UB.dfm", "UOrder.dfm"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteProject(Base);
    Open();
    LoadAll();
    TranslateByHand();
    const QStringList Rows = QueryRows(DMData->ConPrj, "SELECT * FROM qData ORDER BY ID");
    W->CloseProject();
    MakeOlder();
    W->mRes->Lines()->Clear();
    WriteProject(C.Units);
    Open();
    EXPECT_TRUE(Logged("Project database upgraded: its forms are known by their form files from now on."))
        << Log().join('\n').toStdString();
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT * FROM qData ORDER BY ID"), Rows);
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT FormName, FormFile FROM Forms ORDER BY FormID"), C.FormFiles);
    const int Left = int(C.FormFiles.filter(QRegularExpression("\\|$")).size());
    EXPECT_EQ(Log().filter("Stored texts of the form MainForm match no form file of the project: they are kept, and "
                           "Save leaves them out until the form is loaded again.")
                  .size(),
              Left);
    TExpected E;
    for (const String& Key : C.Saved) E.Prefix[Key] = "cs:";
    CheckSave(W->FormKeys(), E, "saved after the upgrade");

    // Opened again: nothing more to do.
    W->mRes->Lines()->Clear();
    Open();
    EXPECT_FALSE(Log().join('\n').contains("upgraded")) << Log().join('\n').toStdString();
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT * FROM qData ORDER BY ID"), Rows);
    W->CloseProject();
    QFile::remove(Path("P.mdb"));
  }
}

// A form an older version stored that could not be told from another form of
// its name stays unmatched after the form it was loaded from is loaded again:
// it never takes the file of the other form of its name.
TEST_F(MainForms, AnOlderFormIsNotGivenTheFileOfAnotherFormOfItsName) {
  const QStringList Units(std::begin(BaseUnits), std::end(BaseUnits));
  WriteProject({Units[0], Units[1], Units[2], Units[4]});
  Open();
  ASSERT_EQ(W->FormKeys(), (QStringList{"UA.dfm", "UB.dfm", "UMain.dfm", "UOrder.dfm"}));
  LoadAll();
  TranslateByHand();
  W->CloseProject();
  MakeOlder();

  // The second MainForm is added: the stored one cannot be told, as the log says.
  WriteProject(Units);
  Open();
  ASSERT_EQ(W->FormKeys(), BaseListed);
  EXPECT_TRUE(Logged("Stored texts of the form MainForm match no form file of the project: they are kept, and Save "
                     "leaves them out until the form is loaded again."));
  // The first is loaded again, and the project opened again.
  LoadOne(2);
  W->CloseProject();
  Open();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms WHERE FormFile = 'sub2/UMain.dfm'"), 0);
  EXPECT_FALSE(W->lbDFMFiles->Checked(3));
  TExpected E;
  for (const String& Key : {"UA.dfm", "UB.dfm", "UOrder.dfm"}) E.Prefix[Key] = "cs:";
  E.Prefix["UMain.dfm"] = "dic:";
  CheckSave(BaseListed, E, "saved");
}

// The page "Final" and the log tell what the last save wrote: a refused save
// clears the lines of the one before and says why; one that stops part-way
// lists the folders written before it stopped and the error.
TEST_F(MainForms, TheFinalPageAndTheLogTellWhatThisSaveWrote) {
  Open();
  LoadAll();
  const QStringList Written{"Localized DFM files is saved to: ", Path("p/DFM_cs/"), Path("p/sub2/DFM_cs/")};
  Save(false);
  ASSERT_EQ(Items(W->mSaveInfo->Lines()), Written);

  struct Case {
    const char* Name;
    const char* Dest;
    const char* Sub;
    const char* Why;
  };
  const Case Cases[] = {
      {"a subfolder outside", "cs", "../out", "The subdirectory \"../out\" must lie inside the folder of the DFM files."},
      {"a language that is no plain code", "c/s", "",
       "The language \"c/s\" cannot name a folder: use 1 to 10 letters, digits, \"-\" or \"_\"."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    W->cbLangDest_nostore->SetText(C.Dest);
    W->eDFMSubDir->SetText(C.Sub);
    EXPECT_EQ(Save(true), C.Why);
    EXPECT_EQ(Items(W->mSaveInfo->Lines()), QStringList{"Nothing saved: " + String(C.Why)});
    EXPECT_EQ(Log().last(), "Nothing saved: " + String(C.Why));
    W->cbLangDest_nostore->SetText("cs");
    W->eDFMSubDir->SetText("");
    Save(false);
    EXPECT_EQ(Items(W->mSaveInfo->Lines()), Written);
  }

  // A form file that cannot be read stops the save after the forms before it.
  Write("p/sub2/UMain.dfm", "object MainForm: TMainForm\r\n  Caption = 'a' +\r\n");
  RemoveOutputs();
  String Error;
  try {
    Save(false);
    ADD_FAILURE() << "saved";
  } catch (const Exception& E) {
    Error = E.Message();
  }
  EXPECT_TRUE(Error.startsWith(Path("p/sub2/UMain.dfm") + ", line 2: ")) << Error.toStdString();
  EXPECT_EQ(Items(W->mSaveInfo->Lines()),
            (QStringList{"Localized DFM files is saved to: ", Path("p/DFM_cs/"), "Saving stopped: " + Error}));
  EXPECT_EQ(Log().last(), "Saving stopped: " + Error);
  EXPECT_TRUE(QFile::exists(Path("p/DFM_cs/UMain.dfm")));
  EXPECT_FALSE(QFile::exists(Path("p/DFM_cs/UOrder.dfm")));

  // No project: nothing of the last project's save stays.
  W->CloseProject();
  EXPECT_EQ(Save(true), "Open a project first.");
  EXPECT_EQ(Items(W->mSaveInfo->Lines()), QStringList{"Nothing saved: Open a project first."});
}
