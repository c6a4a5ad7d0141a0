// The project's forms known by their form files: however units are added to,
// removed from or moved in the project file, and forms renamed in their files,
// each form's rows are loaded, kept and saved as its own; a project file that
// lists no units is not opened over stored forms; a database of the version
// that knew forms by their list places is upgraded without loss; the page
// "Final" and the log tell what a save wrote.
#include "MainFixture.h"

#include "Hints.h"
#include "TreeNodes.h"
#include "dm_schema.h"
#include "u_procdfm.h"
#include "../FailingFileCalls.h"
#include "../FullDisk.h"
#include "../StoredRows.h"

#include <QScopedValueRollback>
#include <QDirIterator>
#include <QListWidget>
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

// Text with each From replaced by its To, in order.
QByteArray WithEdits(QByteArray Text, std::initializer_list<std::pair<const char*, const char*>> Edits) {
  for (const auto& [From, To] : Edits) Text.replace(From, To);
  return Text;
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
  // "Load and Translate all"; a project with rows confirms first, one with
  // texts of forms no listed file takes answers the question naming them
  // (returned).
  String LoadAll() {
    String Question;
    DMData->eqPrjData->RequeryEx(true);
    if (!DMData->UnlistedForms(W->FormKeys()).empty())
      AnswerReading(Question, mrYes);
    else if (!DMData->eqPrjData->IsEmpty())
      DialogRunner().Answer(mrOk);
    W->btLoadTransClick(W->btLoadTrans);
    return Question;
  }
  // The log's lines that name stored texts no form file takes.
  QStringList Unmatched() const { return Log().filter("match no form file of the project"); }
  // The selected form's "Load and translate".
  void LoadOne(int Index) {
    W->lbDFMFiles->SetItemIndex(Index);
    W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
  }
  // Every stored text translated by hand ("cs:" + text), not in the dictionary.
  void TranslateByHand() {
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = 'cs:' || ValueOriginal, Translated = true");
  }
  // The project of Units opened, loaded and translated by hand.
  void LoadTranslatedByHand(const QStringList& Units) {
    WriteProject(Units);
    Open();
    LoadAll();
    TranslateByHand();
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
  // The rows of every form but those of the form files Keys: form file, component, property, translation.
  QStringList OtherRows(const QStringList& Keys) {
    QStringList Rows = QueryRows(DMData->ConPrj,
                                 "SELECT F.FormFile, D.ComponentName, D.PropertyName, D.ValueTranslated FROM Data D "
                                 "JOIN Forms F ON F.FormID = D.FormID ORDER BY F.FormFile, D.ID");
    for (const String& Key : Keys)
      if (!Key.isEmpty()) Rows.erase(std::remove_if(Rows.begin(), Rows.end(), [&Key](const String& R) {
                                                return R.startsWith(Key + "|");
                                              }),
                                              Rows.end());
    return Rows;
  }
  int Count(const String& Sql) { return QueryRows(DMData->ConPrj, Sql).value(0).toInt(); }
  // The project q of the one form file q/U.dfm holding Form, opened and loaded.
  void LoadOneFormProject(const QByteArray& Form) {
    Write("q/U.dfm", Form);
    Write("q/Q.dpr", "program Q;\r\nuses\r\n  Forms,\r\n  U in 'U.pas' {UForm};\r\nbegin\r\nend.\r\n");
    W->OpenProject(Path("q/Q.dpr"));
    LoadAll();
  }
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
    // Nothing to save: nothing is written, and the page says why.
    const String Nothing = Listed.isEmpty()           ? "The project lists no DFM files."
                           : NotLoaded == Listed       ? "No DFM file of the project is loaded: \"Load and Translate all\" loads them."
                                                       : "";
    if (!Nothing.isEmpty()) {
      EXPECT_EQ(Save(true), Nothing);
      EXPECT_EQ(Items(W->mSaveInfo->Lines()), QStringList{"Nothing saved: " + Nothing});
      EXPECT_EQ(Log().last(), "Nothing saved: " + Nothing);
      QDirIterator It(Root.path(), {"DFM_*"}, QDir::Dirs, QDirIterator::Subdirectories);
      EXPECT_FALSE(It.hasNext());
      return;
    }
    const String Warning = Save(!NotLoaded.isEmpty() || !E.Untranslated.isEmpty());
    const QStringList Info = Items(W->mSaveInfo->Lines());
    // The page "Final": the folders written, then the files not saved, then the mismatches.
    QStringList Want{"Localized DFM files is saved to: "};
    for (const String& Key : Listed) {
      const String Folder = Path("p/" + Localized(Key)).section('/', 0, -2) + "/";
      if (!NotLoaded.contains(Key) && !Want.contains(Folder)) Want << Folder;
    }
    for (const String& Key : NotLoaded) Want << "Not saved, its texts are not loaded: " + Path("p/" + Key);
    EXPECT_EQ(Info.mid(0, Want.size()), Want);
    const QStringList Mismatches = Info.mid(Want.size());
    EXPECT_EQ(Mismatches.size(), E.Untranslated.size()) << Info.join('\n').toStdString();
    // The log ends with what the page lists.
    EXPECT_EQ(Log().mid(Log().size() - Info.size()), Info);
    EXPECT_EQ(W->MismatchNum, E.Untranslated.size()) << Log().join('\n').toStdString();
    if (!E.Untranslated.isEmpty()) {
      EXPECT_TRUE(Warning.contains("There were some mismatch in properties, see result."));
    }
    if (!NotLoaded.isEmpty()) {
      EXPECT_TRUE(Warning.contains("Some DFM files were not saved because their texts are not loaded")) << Warning.toStdString();
    }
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
// moved after them, the first of the two forms of one name removed, a form
// renamed in its file, form files moved to another folder (alone, one of two
// forms of one name, both of them in files of one name or of two names,
// beside a form renamed in its file), a unit replaced by another in a file of
// another name holding a form of the same name, or by another form in a file
// whose name differs only in letter case while the former file stays, one of
// two forms of the same texts removed, and a project file left with no form
// unit; then the project reopened, and saved as it is, after loading one form
// alone (its translations confirmed first), and after "Load and Translate all"
// of the forms then checked.
TEST_F(MainForms, EachFormsTranslationsStayWithItsFileWhateverTheUnitListDoes) {
  struct Case {
    const char* Name;
    QStringList Units;      // the uses clause after the edit
    const char* Renamed;    // a form file whose form is renamed in it
    QStringList Moved;      // "from>to": form files moved
    QStringList Listed;     // the form files listed after reopening
    QStringList Logged;     // what the reopening logs of stored forms
    QStringList Followed;   // "from>to": moved form files whose translations follow them
    const char* LoadOne;    // the form file then loaded alone (empty: none)
    const char* Replaced;   // the form file whose stored texts that load replaces
    const char* Project;    // the project file's text, in place of the uses clause
    const char* Other = ""; // the caption a moved form file gets: another form of the name
    QStringList Added = {}; // "file|caption": a MainForm of one caption, written before the first opening
    QStringList First = {}, FirstListed = {};  // the first uses clause and its form files (empty: the base)
  };
  const QStringList Base(std::begin(BaseUnits), std::end(BaseUnits));
  const String U0 = "U0 in 'U0.pas' {Form0}", U1 = "U1 in 'U1.pas' {Form1}";
  auto Left = [](const char* Form, const char* File, const char* Text, const char* How = "with that form file listed again,") {
    return QStringLiteral("Stored texts of the form %1 (form file %2; its first text \"%3\") match no form file of the "
                          "project. They are kept; %4 they come back at the next opening.")
        .arg(Form, File, Text, How);
  };
  auto Moved = [](const char* Form, const char* From, const char* To) {
    return QStringLiteral("The form file of the form %1 moved from %2 to %3: its stored texts follow it.").arg(Form, From, To);
  };
  const Case Cases[] = {
      {"one unit added before", QStringList{U0} + Base, "", {}, QStringList{"U0.dfm"} + BaseListed, {}, {}, "U0.dfm", "", nullptr},
      {"two units added before", QStringList{U0, U1} + Base, "", {}, QStringList{"U0.dfm", "U1.dfm"} + BaseListed, {}, {},
       "U1.dfm", "", nullptr},
      {"one unit removed before", Base.mid(1), "", {}, BaseListed.mid(1), {Left("FormA", "UA.dfm", "Form A")}, {},
       "sub2/UMain.dfm", "", nullptr},
      {"two units removed before", Base.mid(2), "", {}, BaseListed.mid(2),
       {Left("FormA", "UA.dfm", "Form A"), Left("FormB", "UB.dfm", "Form B")}, {}, "sub2/UMain.dfm", "", nullptr},
      {"a unit moved after the others", Base.mid(1) + QStringList{"UZ in 'UA.pas' {FormA}"}, "", {},
       BaseListed.mid(1) + QStringList{"UA.dfm"}, {}, {}, "UMain.dfm", "", nullptr},
      {"the first form of the name removed", QStringList{Base[0], Base[1], Base[3], Base[4]}, "", {},
       {"UA.dfm", "UB.dfm", "sub2/UMain.dfm", "UOrder.dfm"}, {Left("MainForm", "UMain.dfm", "First window")}, {},
       "sub2/UMain.dfm", "", nullptr},
      {"a form renamed in its file", Base, "sub2/UMain.dfm", {}, BaseListed, {}, {}, "sub2/UMain.dfm", "", nullptr},
      {"a form file moved to another folder", QStringList{Base[0], Base[1], Base[2], Base[3], "UOrder in 'ui\\UOrder.pas' {OrderForm}"},
       "", {"UOrder.dfm>ui/UOrder.dfm"}, {"UA.dfm", "UB.dfm", "UMain.dfm", "sub2/UMain.dfm", "ui/UOrder.dfm"},
       {Moved("OrderForm", "UOrder.dfm", "ui/UOrder.dfm")}, {"UOrder.dfm>ui/UOrder.dfm"}, "UA.dfm", "", nullptr},
      {"one of two forms of one name moved", QStringList{Base[0], Base[1], Base[2], "UMain2 in 'sub3\\UMain.pas' {MainForm}", Base[4]},
       "", {"sub2/UMain.dfm>sub3/UMain.dfm"}, {"UA.dfm", "UB.dfm", "UMain.dfm", "sub3/UMain.dfm", "UOrder.dfm"},
       {Moved("MainForm", "sub2/UMain.dfm", "sub3/UMain.dfm")}, {"sub2/UMain.dfm>sub3/UMain.dfm"}, "UMain.dfm", "", nullptr},
      {"both forms of one name moved",
       QStringList{Base[0], Base[1], "UMain in 'ui\\UMain.pas' {MainForm}", "UMain2 in 'ui2\\UMain.pas' {MainForm}", Base[4]}, "",
       {"UMain.dfm>ui/UMain.dfm", "sub2/UMain.dfm>ui2/UMain.dfm"},
       {"UA.dfm", "UB.dfm", "ui/UMain.dfm", "ui2/UMain.dfm", "UOrder.dfm"},
       {Left("MainForm", "UMain.dfm", "First window"), Left("MainForm", "sub2/UMain.dfm", "Second window")}, {},
       "ui/UMain.dfm", "", nullptr},
      {"a form file moved beside a form renamed in its file",
       QStringList{Base[0], Base[1], "UMain in 'ui\\UMain.pas' {MainForm}", Base[3], Base[4]}, "sub2/UMain.dfm",
       {"UMain.dfm>ui/UMain.dfm"}, {"UA.dfm", "UB.dfm", "ui/UMain.dfm", "sub2/UMain.dfm", "UOrder.dfm"},
       {Moved("MainForm", "UMain.dfm", "ui/UMain.dfm")}, {"UMain.dfm>ui/UMain.dfm"}, "sub2/UMain.dfm", "", nullptr},
      {"a unit replaced by another of its form's name", QStringList{Base[0], Base[1], Base[2], Base[3], "UNew in 'ui\\UNew.pas' {OrderForm}"},
       "", {"UOrder.dfm>ui/UNew.dfm"}, {"UA.dfm", "UB.dfm", "UMain.dfm", "sub2/UMain.dfm", "ui/UNew.dfm"},
       {Left("OrderForm", "UOrder.dfm", "Order")}, {}, "ui/UNew.dfm", "", nullptr, "New zero"},
      {"a project file with no form unit", {}, "", {}, {},
       {Left("FormA", "UA.dfm", "Form A"), Left("FormB", "UB.dfm", "Form B"), Left("MainForm", "UMain.dfm", "First window"),
        Left("MainForm", "sub2/UMain.dfm", "Second window"), Left("OrderForm", "UOrder.dfm", "Order")},
       {}, "", "", "program P;\r\nuses Forms;\r\nbegin\r\nend.\r\n"},
      {"another form listed in a file of the name in another letter case, the former file staying",
       QStringList{Base[0], Base[1], "UMain in 'umain.pas' {MainForm}", Base[3], Base[4]}, "", {},
       {"UA.dfm", "UB.dfm", "umain.dfm", "sub2/UMain.dfm", "UOrder.dfm"}, {Left("MainForm", "UMain.dfm", "First window")},
       {}, "umain.dfm", "", nullptr, "", {"umain.dfm|Other window"}},
      {"both forms of one name moved, in files of two names",
       QStringList{Base[0], Base[1], "UMain in 'ui\\UMain.pas' {MainForm}", "UMain2 in 'ui2\\UMain2.pas' {MainForm}", Base[4]},
       "", {"UMain.dfm>ui/UMain.dfm", "admin/UMain2.dfm>ui2/UMain2.dfm"},
       {"UA.dfm", "UB.dfm", "ui/UMain.dfm", "ui2/UMain2.dfm", "UOrder.dfm"},
       {Moved("MainForm", "UMain.dfm", "ui/UMain.dfm"), Moved("MainForm", "admin/UMain2.dfm", "ui2/UMain2.dfm")},
       {"UMain.dfm>ui/UMain.dfm", "admin/UMain2.dfm>ui2/UMain2.dfm"}, "ui2/UMain2.dfm", "", nullptr, "",
       {"admin/UMain2.dfm|Admin window"},
       QStringList{Base[0], Base[1], Base[2], "UMain2 in 'admin\\UMain2.pas' {MainForm}", Base[4]},
       {"UA.dfm", "UB.dfm", "UMain.dfm", "admin/UMain2.dfm", "UOrder.dfm"}},
      {"one of two forms of the same texts removed", Base + QStringList{"UXa in 'a\\U.pas' {MainForm}"}, "", {},
       BaseListed + QStringList{"a/U.dfm"}, {Left("MainForm", "b/U.dfm", "Same window")}, {}, "a/U.dfm", "", nullptr, "",
       {"a/U.dfm|Same window", "b/U.dfm|Same window"},
       Base + QStringList{"UXa in 'a\\U.pas' {MainForm}", "UXb in 'b\\U.pas' {MainForm}"},
       BaseListed + QStringList{"a/U.dfm", "b/U.dfm"}},
  };
  // The added forms' texts are in the dictionary as well.
  int TextID = 1000;
  QSet<String> AddedTexts;
  for (const Case& C : Cases)
    for (const String& Added : C.Added) AddedTexts << Added.section('|', 1);
  for (const String& Text : AddedTexts) {
    ++TextID;
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'en', ?)", {TextID, Text});
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (?, 'cs', ?)", {TextID, "dic:" + Text});
  }
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Loaded, translated by hand and saved once as listed at first.
    for (const String& Added : C.Added)
      Write("p/" + Added.section('|', 0, 0), ("object MainForm: TMainForm\r\n  Caption = '" + Added.section('|', 1) +
                                              "'\r\nend\r\n").toUtf8());
    const QStringList FirstListed = C.First.isEmpty() ? BaseListed : C.FirstListed;
    WriteProject(C.First.isEmpty() ? Base : C.First);
    Open();
    ASSERT_EQ(W->FormKeys(), FirstListed);
    W->lblCheckDFMAnchorClick(W->lblCheckDFM, "None");
    W->lblCheckDFMAnchorClick(W->lblCheckDFM, "All");
    LoadAll();
    TranslateByHand();
    TExpected E;
    for (const String& Key : FirstListed) E.Prefix[Key] = "cs:";
    CheckSave(FirstListed, E, "as loaded");

    const QByteArray RenamedText = C.Renamed[0] ? Read("p/" + String(C.Renamed)) : QByteArray();
    if (C.Renamed[0]) {
      Write("p/" + String(C.Renamed), QByteArray(RenamedText).replace("object MainForm: TMainForm", "object MainWindow: TMainWindow"));
      E.Untranslated << "Second window";  // the form's own caption: its row names MainForm
    }
    for (const String& Move : C.Moved) {
      QDir().mkpath(QFileInfo(Path("p/" + Move.section('>', 1))).path());
      ASSERT_TRUE(QFile::rename(Path("p/" + Move.section('>', 0, 0)), Path("p/" + Move.section('>', 1))));
    }
    const String OtherFile = C.Other[0] ? "p/" + C.Moved.value(0).section('>', 1) : String();
    const QByteArray OtherText = C.Other[0] ? Read(OtherFile) : QByteArray();
    if (C.Other[0]) Write(OtherFile, QByteArray(OtherText).replace("Caption = 'Order'", "Caption = '" + QByteArray(C.Other) + "'"));
    if (C.Project)
      Write("p/P.dpr", C.Project);
    else
      WriteProject(C.Units);
    W->mRes->Lines()->Clear();
    Open();
    ASSERT_EQ(W->FormKeys(), C.Listed);
    // The log names each stored form no listed file takes, and each that followed its file.
    for (const String& Line : C.Logged) EXPECT_TRUE(Logged(Line)) << Line.toStdString() << "\n" << Log().join('\n').toStdString();
    EXPECT_EQ(Unmatched().size(), C.Logged.filter("match no form file").size()) << Log().join('\n').toStdString();
    EXPECT_EQ(Log().last(), QStringLiteral("Project loaded, count of PAS files: %1, count of DFM files: %2")
                                .arg(C.Listed.size())
                                .arg(C.Listed.size()));
    for (const String& Follow : C.Followed) E.Prefix[Follow.section('>', 1)] = E.Prefix.take(Follow.section('>', 0, 0));
    for (auto It = E.Prefix.begin(); It != E.Prefix.end();)
      It = C.Listed.contains(It.key()) ? std::next(It) : E.Prefix.erase(It);
    auto CheckMarks = [&] {
      for (int I = 0; I < C.Listed.size(); ++I)
        EXPECT_EQ(W->lbDFMFiles->Checked(I), E.Prefix.contains(C.Listed[I])) << C.Listed[I].toStdString();
    };
    CheckMarks();
    CheckSave(C.Listed, E, "saved after reopening");
    if (C.Renamed[0]) {
      EXPECT_TRUE(Logged(Path("p/sub2/UMain.dfm") + ": MainWindow - Property mismatch: MainWindow.Caption <> "
                                                    "MainForm.Caption = 'Second window' -> 'cs:Second window'"))
          << Log().join('\n').toStdString();
    }

    // One form loaded alone: the others keep their rows and translations, also
    // another form's of its name and texts; its own translations go once
    // confirmed; its box is checked.
    if (C.LoadOne[0]) {
      const QStringList Others = OtherRows({C.LoadOne, C.Replaced});
      W->mRes->Lines()->Clear();
      String Question;
      if (E.Prefix.contains(C.LoadOne)) AnswerConfirmation(mrOk, false, &Question);
      LoadOne(int(C.Listed.indexOf(C.LoadOne)));
      EXPECT_EQ(Question.contains("Loading " + String(C.LoadOne) + " again deletes the texts stored for the form"),
                E.Prefix.contains(C.LoadOne))
          << Question.toStdString();
      EXPECT_EQ(OtherRows({C.LoadOne}), Others);
      EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms WHERE FormFile = '" + String(C.LoadOne) + "'"), 1);
      EXPECT_EQ(Log().filter("are replaced by those loaded from").size(), C.Replaced[0] ? 1 : 0)
          << Log().join('\n').toStdString();
      E.Prefix[C.LoadOne] = "dic:";
      if (C.LoadOne == String(C.Renamed)) E.Untranslated.clear();
      CheckMarks();
      CheckSave(C.Listed, E, "saved after loading one form");
    }

    // "Load and Translate all" loads the forms checked: those loaded. Texts
    // of forms no listed file takes are named in its question first.
    W->mRes->Lines()->Clear();
    const std::vector<TDMData::TUnlistedForm> Unlisted = DMData->UnlistedForms(W->FormKeys());
    const String Question = LoadAll();
    EXPECT_EQ(Question.contains("It deletes too the texts stored for forms"), !Unlisted.empty()) << Question.toStdString();
    for (const TDMData::TUnlistedForm& F : Unlisted)
      EXPECT_TRUE(Question.contains(F.Name + " (form file " + F.File + ";")) << Question.toStdString();
    EXPECT_TRUE(Log().join('\n').contains(QStringLiteral("Resources loaded. Forms: %1;").arg(E.Prefix.size())))
        << Log().join('\n').toStdString();
    for (auto It = E.Prefix.begin(); It != E.Prefix.end(); ++It) It.value() = "dic:";
    E.Untranslated.clear();
    CheckMarks();
    CheckSave(C.Listed, E, "saved after loading all");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), E.Prefix.size());

    // The next case starts from the first project again.
    if (C.Renamed[0]) Write("p/" + String(C.Renamed), RenamedText);
    if (C.Other[0]) Write(OtherFile, OtherText);
    for (const String& Move : C.Moved) QFile::rename(Path("p/" + Move.section('>', 1)), Path("p/" + Move.section('>', 0, 0)));
    for (const String& Added : C.Added) QFile::remove(Path("p/" + Added.section('|', 0, 0)));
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

// "Load and Translate all" over texts of forms that no listed file takes (here
// the project file emptied of its form units) asks first, naming them: all of
// a few, the first ten of many and how many more, so that the question fits
// on the screen. Answered No, nothing is deleted.
TEST_F(MainForms, LoadAllAsksBeforeDeletingTextsOfFormsNoListedFileTakes) {
  struct Case {
    int Forms;
    const char* More;  // the question's last line of forms (empty: all are named)
  };
  const Case Cases[] = {{5, ""}, {10, ""}, {11, "and 1 more form"}, {14, "and 4 more forms"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Forms);
    QStringList Units;
    for (int I = 0; I < C.Forms; ++I) {
      WriteTextForm(QStringLiteral("p/many/F%1.dfm").arg(I, 2, 10, QChar(u'0')), QStringLiteral("Form%1").arg(I, 2, 10, QChar(u'0')));
      Units << QStringLiteral("F%1 in 'many\\F%1.pas' {Form%1}").arg(I, 2, 10, QChar(u'0'));
    }
    WriteProject(Units);
    Open();
    LoadAll();
    TranslateByHand();
    const QStringList Rows = OtherRows({});
    ASSERT_EQ(Rows.size(), C.Forms);
    Write("p/P.dpr", "program P;\r\nuses Forms;\r\nbegin\r\nend.\r\n");
    Open();
    ASSERT_EQ(W->FormKeys(), QStringList());
    const std::vector<TDMData::TUnlistedForm> Unlisted = DMData->UnlistedForms(W->FormKeys());
    ASSERT_EQ(int(Unlisted.size()), C.Forms);
    String Question;
    AnswerReading(Question, mrNo);
    W->btLoadTransClick(W->btLoadTrans);
    const QStringList Lines = Question.section("takes:<BR>", 1).section("<BR><BR>Continue?", 0, 0).split("<BR>");
    QStringList Want;
    for (size_t I = 0; I < Unlisted.size() && I < 10; ++I) Want << TDMData::DescribeForm(Unlisted[I]);
    if (C.More[0]) Want << C.More;
    EXPECT_EQ(Lines, Want) << Question.toStdString();
    EXPECT_EQ(OtherRows({}), Rows);
    W->CloseProject();
    for (const String& F : QDir(Root.path()).entryList({"P*.mdb"})) QFile::remove(Path(F));
    QDir(Path("p/many")).removeRecursively();
  }
}

// A project file that does not read as a program (empty, binary) is not
// opened over the forms stored for it: "Load and Translate all" on its empty
// list would delete them. It is refused, naming the file, and left as no open
// project, also for the next start; the rows stay and come back with the
// project file.
TEST_F(MainForms, AFileThatIsNoProjectIsNotOpenedOverStoredForms) {
  Open();
  LoadAll();
  TranslateByHand();
  const QByteArray Project = Read("p/P.dpr");
  const QStringList Rows = OtherRows({});
  ASSERT_EQ(Rows.size(), 8);
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  const Case Cases[] = {
      {"empty", QByteArray()},
      {"binary", QByteArray("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0uses\0\xB8\0\0\0;", 28)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write("p/P.dpr", C.Bytes);
    try {
      Open();
      ADD_FAILURE() << "opened";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "The project file \"" + Path("p/P.dpr") +
                                 "\" does not read as a program, library or package: it is empty or not a project "
                                 "file. The project is not opened, and the texts stored for it stay as they are.");
      EXPECT_TRUE(Logged(E.Message()));
    }
    EXPECT_FALSE(DMData->ConPrj->Connected());
    EXPECT_EQ(W->gbStatus->Caption(), "Loading project failed.");
    EXPECT_EQ(W->Caption(), Application->Title());
    EXPECT_EQ(W->ePrj->Text(), "");
    EXPECT_EQ(W->lbDFMFiles->Count(), 0);
    EXPECT_EQ(W->PSFile->ReadString("Main", "LastFile", "x"), "");
    String Warning;
    AnswerReading(Warning, mrOk);
    W->btLoadTransClick(W->btLoadTrans);
    EXPECT_EQ(Warning, "Open a project first.");

    Write("p/P.dpr", Project);
    Open();
    EXPECT_EQ(OtherRows({}), Rows);
    EXPECT_EQ(W->PSFile->ReadString("Main", "LastFile", ""), Path("p/P.dpr"));
  }

  // A project with nothing stored opens whatever its file lists.
  Write("p/New.dpr", QByteArray());
  W->OpenProject(Path("p/New.dpr"));
  EXPECT_TRUE(DMData->ConPrj->Connected());
  EXPECT_EQ(Log().last(), "Project loaded, count of PAS files: 0, count of DFM files: 0");
}

// A project database of the version that knew forms only by their places in
// the unit list: opened, it gains the form files and loses nothing. A stored
// form takes the file of the one listed form of its name; forms of one name
// take the files at their places while the list holds them there. The others
// stay stored and are each named by their former place and first text; Save
// leaves them out. Putting the list back as it was gives them their files, also
// after one of them was loaded again.
TEST_F(MainForms, AnOlderProjectDatabaseIsUpgradedWithoutLoss) {
  struct Case {
    const char* Name;
    QStringList Units;
    QStringList FormFiles;  // FormName|FormFile of each stored form after opening, by FormID
    QStringList Saved;      // the listed form files saved with their translations
    const char* LoadOne;    // a form file then loaded again (empty: none)
    bool Edited;            // that file edited first: its texts no longer tell its stored form
  };
  const QStringList Base(std::begin(BaseUnits), std::end(BaseUnits));
  const QStringList Shifted = QStringList{"U0 in 'U0.pas' {Form0}"} + Base;
  const String First = "Stored texts of the form MainForm (form file 3 of the list when its texts were loaded; its first "
                       "text \"First window\") match no form file of the project. They are kept; with the units listed "
                       "as when they were loaded, they come back at the next opening.";
  const String Second = "Stored texts of the form MainForm (form file 4 of the list when its texts were loaded; its first "
                        "text \"Second window\") match no form file of the project. They are kept; with the units listed "
                        "as when they were loaded, they come back at the next opening.";
  const Case Cases[] = {
      {"the list as loaded", Base,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|UMain.dfm", "MainForm|sub2/UMain.dfm", "OrderForm|UOrder.dfm"},
       BaseListed, "", false},
      {"one unit added before", Shifted,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|", "MainForm|", "OrderForm|UOrder.dfm"},
       {"UA.dfm", "UB.dfm", "UOrder.dfm"}, "", false},
      {"one unit added before, a MainForm loaded again", Shifted,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|", "MainForm|", "OrderForm|UOrder.dfm"},
       {"UA.dfm", "UB.dfm", "UOrder.dfm"}, "UMain.dfm", false},
      {"one unit added before, a MainForm edited and loaded again", Shifted,
       {"FormA|UA.dfm", "FormB|UB.dfm", "MainForm|", "MainForm|", "OrderForm|UOrder.dfm"},
       {"UA.dfm", "UB.dfm", "UOrder.dfm"}, "UMain.dfm", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoadTranslatedByHand(Base);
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
    const bool Shift = C.Units != Base;
    EXPECT_EQ(Unmatched(), Shift ? (QStringList{First, Second}) : QStringList()) << Log().join('\n').toStdString();
    TExpected E;
    for (const String& Key : C.Saved) E.Prefix[Key] = "cs:";
    CheckSave(W->FormKeys(), E, "saved after the upgrade");

    // Loaded again at another place than the one its older texts were
    // stored at, edited or not: the form stored there may be another form of
    // its name (the list moved since), so its older texts stay, named.
    const QByteArray Original = Read("p/UMain.dfm");
    if (C.Edited)
      Write("p/UMain.dfm",
            QByteArray(Original).replace("Caption = 'First window'", "Caption = 'First window'\r\n  Hint = 'Order'"));
    if (C.LoadOne[0]) {
      W->mRes->Lines()->Clear();
      LoadOne(int(W->FormKeys().indexOf(C.LoadOne)));
      EXPECT_EQ(Log().filter("are replaced by those loaded from").join('\n'), String());
      E.Prefix[C.LoadOne] = "dic:";
    }
    // Opened again: nothing more to upgrade; the matching is tried again.
    W->mRes->Lines()->Clear();
    Open();
    EXPECT_FALSE(Log().join('\n').contains("upgraded")) << Log().join('\n').toStdString();
    EXPECT_EQ(Unmatched(), Shift ? (QStringList{First, Second}) : QStringList())
        << Log().join('\n').toStdString();
    CheckSave(W->FormKeys(), E, "saved after opening again");

    // The list put back as it was: every form has its texts again.
    WriteProject(Base);
    W->mRes->Lines()->Clear();
    Open();
    EXPECT_EQ(Unmatched(), QStringList()) << Log().join('\n').toStdString();
    for (const String& Key : BaseListed)
      if (!E.Prefix.contains(Key)) E.Prefix[Key] = "cs:";
    CheckSave(BaseListed, E, "saved with the list put back");
    if (!C.LoadOne[0]) {
      EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT * FROM qData ORDER BY ID"), Rows);
    }
    // The older texts of the form loaded again are kept, and asked about before they go.
    const std::vector<TDMData::TUnlistedForm> Kept = DMData->UnlistedForms(W->FormKeys());
    EXPECT_EQ(Kept.size(), C.LoadOne[0] ? 1u : 0u);
    if (C.LoadOne[0]) {
      EXPECT_EQ(TDMData::DescribeForm(Kept.front()),
                "MainForm (form file 3 of the list when its texts were loaded; its first text \"First window\")");
    }
    Write("p/UMain.dfm", Original);
    W->CloseProject();
    QFile::remove(Path("P.mdb"));
  }
}

// A form an older version stored that could not be told from another form of
// its name never takes the file of the other form of its name. Nor does a load
// of one of them alone replace it, though it is listed at the place the form
// was stored at and its texts are the same: it stays, named, and the file
// loaded has its own texts.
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
  const QStringList Left{"Stored texts of the form MainForm (form file 3 of the list when its texts were loaded; its "
                         "first text \"First window\") match no form file of the project. They are kept; with the "
                         "units listed as when they were loaded, they come back at the next opening."};
  EXPECT_EQ(Unmatched(), Left);
  // The first is loaded again, at the place it was stored at: nothing of its
  // own holds translations, so nothing is asked, and the older texts stay.
  W->mRes->Lines()->Clear();
  LoadOne(2);
  EXPECT_EQ(DialogRunner().Log().size(), 0u);
  EXPECT_EQ(Log().filter("are replaced by those loaded from"), QStringList());
  EXPECT_EQ(Log().filter("stay: it cannot be told"),
            QStringList{"The stored texts of the form MainForm (form file 3 of the list when its texts were loaded; "
                        "its first text \"First window\") stay: it cannot be told whether they are those of "
                        "UMain.dfm or of another form of its name."});
  W->CloseProject();
  W->mRes->Lines()->Clear();
  Open();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms WHERE FormFile = 'sub2/UMain.dfm'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Forms"), 5);
  EXPECT_EQ(Unmatched(), Left);
  EXPECT_FALSE(W->lbDFMFiles->Checked(3));
  TExpected E;
  for (const char* Key : {"UA.dfm", "UB.dfm", "UOrder.dfm"}) E.Prefix[Key] = "cs:";
  E.Prefix["UMain.dfm"] = "dic:";
  CheckSave(BaseListed, E, "saved");
}

// Two forms of one name and the same texts, translated differently by hand,
// and UMain.dfm loaded alone. Its stored texts are those the opening gives its
// file: stored under it, or stored by the version that knew forms by their list
// places where the opening matches them. Where the opening cannot tell the two
// older forms apart (a unit added before them), the load deletes neither, as
// the log says; the other form's translations come back with the list.
TEST_F(MainForms, LoadingOneFormReplacesOnlyTheStoredTextsTheOpeningGivesItsFile) {
  struct Case {
    const char* Name;
    bool Older;          // the database made older before the list changes
    bool Shifted;        // a unit added before the forms
    QStringList After;   // FormFile|translation of the MainForm rows after the load
    bool Asked;          // the load asks before UMain.dfm's translations go
  };
  const QStringList Base(std::begin(BaseUnits), std::end(BaseUnits));
  const QStringList Mine{"UMain.dfm|dic:First window", "UMain.dfm|dic:OK"};
  const QStringList Other{"sub2/UMain.dfm|two:First window", "sub2/UMain.dfm|two:OK"};
  const Case Cases[] = {
      {"current database, a unit added before", false, true, Other + Mine, true},
      {"older database, the list as loaded", true, false, Other + Mine, true},
      {"older database, a unit added before", true, true,
       QStringList{"|one:First window", "|one:OK", "|two:First window", "|two:OK"} + Mine, false},
  };
  Write("p/sub2/UMain.dfm", Read("p/UMain.dfm"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoadTranslatedByHand(Base);
    for (const char* Hand : {"UMain.dfm|one:", "sub2/UMain.dfm|two:"})
      DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = ? || ValueOriginal WHERE FormID = "
                              "(SELECT FormID FROM Forms WHERE FormFile = ?)",
                              {String(Hand).section('|', 1), String(Hand).section('|', 0, 0)});
    W->CloseProject();
    if (C.Older) MakeOlder();
    WriteProject(C.Shifted ? QStringList{"U0 in 'U0.pas' {Form0}"} + Base : Base);
    Open();
    const int Index = int(W->FormKeys().indexOf("UMain.dfm"));
    const QStringList Others = OtherRows({"UMain.dfm", "sub2/UMain.dfm"});

    // Confirmed when asked.
    String Question;
    AnswerConfirmation(mrOk, false, &Question);
    W->mRes->Lines()->Clear();
    LoadOne(Index);
    if (DialogRunner().PendingAnswers() > 0) {
      DialogRunner().EndScript();
      DialogRunner().BeginScript();
    }
    EXPECT_EQ(Question.startsWith("Loading UMain.dfm again deletes the texts stored for the form MainForm, 2 of them "
                                  "translated"),
              C.Asked)
        << Question.toStdString();
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT COALESCE(F.FormFile, ''), D.ValueTranslated FROM Data D JOIN Forms F "
                                        "ON F.FormID = D.FormID WHERE F.FormName = 'MainForm' ORDER BY D.ID"),
              C.After);
    EXPECT_EQ(OtherRows({"UMain.dfm", "sub2/UMain.dfm"}), Others);
    EXPECT_EQ(Log().filter("are replaced by those loaded from"), QStringList());
    // The older forms left are named as staying, each by its place and first text.
    QStringList Kept;
    if (!C.Asked)
      for (const int Place : {3, 4})
        Kept << QStringLiteral("The stored texts of the form MainForm (form file %1 of the list when its texts were "
                               "loaded; its first text \"First window\") stay: it cannot be told whether they are those "
                               "of UMain.dfm or of another form of its name.")
                    .arg(Place);
    EXPECT_EQ(Log().filter("stay: it cannot be told"), Kept) << Log().join('\n').toStdString();

    // The list as loaded: the other form has its own translations again.
    WriteProject(Base);
    Open();
    TExpected E;
    for (const String& Key : BaseListed) E.Prefix[Key] = "cs:";
    E.Prefix["UMain.dfm"] = "dic:";
    E.Prefix["sub2/UMain.dfm"] = "two:";
    CheckSave(BaseListed, E, "saved with the list as loaded");
    W->CloseProject();
    QFile::remove(Path("P.mdb"));
  }
}

// A project database file that cannot be written opens for reading: what the
// opening would match is left as it is, the log says why, the texts stored for
// listed files are saved, and nothing is loaded into it. One in a folder that
// cannot be written is not opened, and says so.
TEST_F(MainForms, AProjectDatabaseThatCannotBeWrittenOpensForReading) {
  Open();
  LoadAll();
  TranslateByHand();
  W->CloseProject();
  MakeOlder();
  // Upgraded with the list shifted: the two MainForms are left unmatched.
  WriteProject(QStringList{"U0 in 'U0.pas' {Form0}"} + QStringList(std::begin(BaseUnits), std::end(BaseUnits)));
  Open();
  W->CloseProject();
  TADOConnection Con(nullptr);
  Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path("P.mdb")));
  Con.Open();
  const QStringList Before = QueryRows(&Con, "SELECT F.FormName, F.FormFile, D.* FROM Forms F JOIN Data D ON D.FormID = F.FormID ORDER BY D.ID");
  Con.Close();

  // The list put back: the matching has the MainForms to write.
  WriteProject(QStringList(std::begin(BaseUnits), std::end(BaseUnits)));
  TFailingFileCalls ReadOnly(Path("P.mdb"), fcOpenWrite);
  W->mRes->Lines()->Clear();
  Open();
  EXPECT_TRUE(DMData->ConPrj->Connected());
  EXPECT_FALSE(DMData->PrjWritable());
  EXPECT_EQ(Log().filter("cannot be").join('\n'),
            "The project database " + Path("P.mdb") +
                " cannot be written: its forms cannot be matched to moved form files, and nothing can be loaded, "
                "translated or marked in it. It is open for reading; the localized DFM files can be saved from it.");
  EXPECT_EQ(Unmatched().size(), 2) << Log().join('\n').toStdString();
  TExpected E;
  for (const char* Key : {"UA.dfm", "UB.dfm", "UOrder.dfm"}) E.Prefix[Key] = "cs:";
  CheckSave(BaseListed, E, "saved from the database read");
  for (const auto& Load : std::initializer_list<std::function<void()>>{[this] { W->btLoadTransClick(W->btLoadTrans); },
                                                                       [this] { LoadOne(2); }}) {
    String Warning;
    AnswerReading(Warning, mrOk);
    Load();
    EXPECT_EQ(Warning, "The project database " + Path("P.mdb") +
                           " is open for reading only: nothing can be loaded, translated or marked in it.");
  }
  W->CloseProject();
  EXPECT_GT(ReadOnly.Refused(), 0);
  Con.Open();
  EXPECT_EQ(QueryRows(&Con, "SELECT F.FormName, F.FormFile, D.* FROM Forms F JOIN Data D ON D.FormID = F.FormID ORDER BY D.ID"),
            Before);
  Con.Close();

  // In a folder that cannot be written (where its shared-memory file cannot
  // be made) it opens for reading too, as the log says, and stays as it was.
  CloseWindow();
  Write("test_app.dir", ("ProjectDir=" + Path("dbs")).toUtf8() + "\n");
  QDir().mkpath(Path("dbs"));
  ASSERT_TRUE(QFile::rename(Path("P.mdb"), Path("dbs/P.mdb")));
  StartWindow();
  {
    TFailingFileCalls ReadOnlyFolder(Path("dbs"), fcOpenWrite | fcFolderWrite);
    W->mRes->Lines()->Clear();
    Open();
    EXPECT_TRUE(DMData->ConPrj->Connected());
    EXPECT_FALSE(DMData->PrjWritable());
    EXPECT_TRUE(Logged("Project database opened: " + Path("dbs/P.mdb"))) << Log().join('\n').toStdString();
    EXPECT_EQ(Log().filter("cannot be").size(), 1) << Log().join('\n').toStdString();
    CheckSave(BaseListed, E, "saved from the database read in a folder that cannot be written");
    W->CloseProject();
  }
  Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path("dbs/P.mdb")));
  Con.Open();
  EXPECT_EQ(QueryRows(&Con, "SELECT F.FormName, F.FormFile, D.* FROM Forms F JOIN Data D ON D.FormID = F.FormID ORDER BY D.ID"),
            Before);
}

// A project database of the version that knew forms by their list places,
// in a file that cannot be written, opens for reading too: its forms are
// matched to their form files for this opening only, as the log says, the
// localized files are saved from it, nothing is loaded into it, and the file
// stays as it was, to be upgraded where it can be written. One whose upgrade
// fails though it can be written (another program holds a write transaction
// on it) is not opened, as the error and the log say, and is left as it was.
TEST_F(MainForms, AnOlderProjectDatabaseThatCannotBeWrittenOpensForReading) {
  // Another program holds the file locked below: the wait for it is cut short.
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  Open();
  LoadAll();
  TranslateByHand();
  W->CloseProject();
  MakeOlder();
  TADOConnection Con(nullptr);
  Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Path("P.mdb")));
  Con.Open();
  auto Stored = [&Con] {
    return QueryRows(&Con, "SELECT * FROM Forms ORDER BY FormID") + QueryRows(&Con, "SELECT * FROM Data ORDER BY ID");
  };
  const QStringList Before = Stored();
  Con.Close();
  TExpected E;
  for (const String& Key : BaseListed) E.Prefix[Key] = "cs:";
  {
    TFailingFileCalls ReadOnly(Path("P.mdb"), fcOpenWrite);
    W->mRes->Lines()->Clear();
    Open();
    EXPECT_TRUE(DMData->ConPrj->Connected());
    EXPECT_FALSE(DMData->PrjWritable());
    EXPECT_FALSE(Logged("Project database NOT opened, functions is limited.")) << Log().join('\n').toStdString();
    EXPECT_TRUE(Logged("Project database opened: " + Path("P.mdb"))) << Log().join('\n').toStdString();
    EXPECT_EQ(Log().filter("cannot be").join('\n'),
              "The project database " + Path("P.mdb") +
                  " was made by an older version and cannot be written, so it is not upgraded: its forms are "
                  "matched to their form files for this opening only, and nothing can be loaded, translated or "
                  "marked in it. It is open for reading; the localized DFM files can be saved from it.");
    EXPECT_EQ(Unmatched(), QStringList()) << Log().join('\n').toStdString();
    for (int I = 0; I < W->lbDFMFiles->Count(); ++I) EXPECT_TRUE(W->lbDFMFiles->Checked(I)) << I;
    CheckSave(BaseListed, E, "saved from the older database read");
    String Warning;
    AnswerReading(Warning, mrOk);
    LoadOne(2);
    EXPECT_EQ(Warning, "The project database " + Path("P.mdb") +
                           " is open for reading only: nothing can be loaded, translated or marked in it.");
    W->CloseProject();
    EXPECT_GT(ReadOnly.Refused(), 0);
  }
  Con.Open();
  EXPECT_EQ(Stored(), Before);

  // Held by another program: not opened, and not changed.
  Con.BeginTrans();
  Con.Execute("DELETE FROM Data WHERE 1 = 0");
  String Error;
  AnswerReading(Error, mrOk);
  W->mRes->Lines()->Clear();
  Open();
  Con.RollbackTrans();
  EXPECT_TRUE(Error.contains("The project database " + Path("P.mdb") +
                             " cannot be upgraded now, so it is not opened; nothing in it was changed."))
      << Error.toStdString();
  EXPECT_TRUE(Logged("Project database NOT opened, functions is limited."));
  EXPECT_FALSE(DMData->ConPrj->Connected());
  EXPECT_TRUE(Log().filter("open for reading").isEmpty()) << Log().join('\n').toStdString();
  EXPECT_EQ(Stored(), Before);
  W->CloseProject();

  // Where it can be written it is upgraded, its forms matched for good.
  Open();
  EXPECT_TRUE(Logged("Project database upgraded: its forms are known by their form files from now on."));
  EXPECT_EQ(QueryRows(&Con, "SELECT FormFile FROM Forms ORDER BY FormID"),
            (QStringList{"UA.dfm", "UB.dfm", "UMain.dfm", "sub2/UMain.dfm", "UOrder.dfm"}));
  CheckSave(BaseListed, E, "saved after the upgrade");
}

// A form file moved to another folder whose texts cannot follow it when the
// project opens, on a full disk (the change cannot be committed): the log says
// so with the cause and the file, and the texts stay where they were. Once
// there is space, hand translations are stored, and the next opening moves the
// texts along.
TEST_F(MainForms, TextsThatCannotFollowTheirMovedFileOnAFullDiskFollowItOnceThereIsSpace) {
  Open();
  LoadAll();
  W->CloseProject();
  ASSERT_TRUE(QDir().mkpath(Path("p/sub")));
  ASSERT_TRUE(QFile::rename(Path("p/UB.dfm"), Path("p/sub/UB.dfm")));
  QStringList Units(std::begin(BaseUnits), std::end(BaseUnits));
  Units[1] = "UB in 'sub\\UB.pas' {FormB}";
  WriteProject(Units);
  W->mRes->Lines()->Clear();
  {
    TFullDisk Full(Path("P.mdb"));
    Open();
    EXPECT_GT(TFullDisk::Refused(), 0);
  }
  ASSERT_TRUE(DMData->ConPrj->Connected());
  EXPECT_FALSE(DMData->ConPrj->InTransaction());
  const QStringList Said = Log().filter("cannot be matched");
  ASSERT_EQ(Said.size(), 1) << Log().join('\n').toStdString();
  EXPECT_TRUE(Said[0].contains("disk is full")) << Said[0].toStdString();
  EXPECT_TRUE(Said[0].contains(Path("P.mdb"))) << Said[0].toStdString();
  EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT FormFile FROM Forms WHERE FormName = 'FormB'"), QStringList{"UB.dfm"});

  // A translation by hand, as the translation list posts it.
  DMData->eqPrjData->RequeryEx(true);
  ASSERT_TRUE(DMData->eqPrjData->Locate("ValueOriginal", Variant(QStringLiteral("Form A")), {}));
  DMData->eqPrjData->Edit();
  DMData->eqPrjDataValueTranslated->SetAsString("Formulář A");
  EXPECT_NO_THROW(DMData->eqPrjData->Post());
  EXPECT_TRUE(Dialogs().filter("rror").isEmpty()) << Dialogs().join('\n').toStdString();
  W->CloseProject();

  W->mRes->Lines()->Clear();
  Open();
  EXPECT_TRUE(Logged("The form file of the form FormB moved from UB.dfm to sub/UB.dfm: its stored texts follow it."))
      << Log().join('\n').toStdString();
  EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT ValueTranslated FROM Data WHERE ValueOriginal = 'Form A'"),
            QStringList{"Formulář A"});
}

// "Load and Translate all" and a form's "Load and translate" that cannot store
// what they loaded (a full disk) keep the texts stored before, translations
// and all, and the project's datasets show them: also the rows that the load
// of all read again after it had deleted them. Once there is space, the load
// stores its texts.
TEST_F(MainForms, ALoadThatFailsLeavesTheProjectsDatasetsShowingTheStoredTexts) {
  Open();
  LoadAll();
  const struct {
    const char* Name;
    std::function<void()> Load;
  } Cases[] = {
      {"Load and Translate all", [&] { LoadAll(); }},
      {"Load and translate",
       [&] {
         DialogRunner().Answer(mrOk);  // the texts translated by hand are lost
         LoadOne(2);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TranslateByHand();
    const QStringList Stored = QueryRows(DMData->ConPrj, "SELECT * FROM Data ORDER BY ID");
    String Error;
    {
      TFullDisk Full(Path("P.mdb"));
      try {
        C.Load();
      } catch (const Exception& E) {
        Error = E.Message();
      }
    }
    EXPECT_TRUE(Error.contains("disk is full")) << Error.toStdString();
    EXPECT_FALSE(DMData->ConPrj->InTransaction());
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT * FROM Data ORDER BY ID"), Stored);
    ExpectShowsWhatIsStored(DMData->eqPrjData, C.Name);
    ExpectShowsWhatIsStored(DMData->eqPrjForms, C.Name);
    C.Load();
    EXPECT_NE(QueryRows(DMData->ConPrj, "SELECT * FROM Data ORDER BY ID"), Stored);
  }
}

// The page "Final" and the log tell what the last save wrote: a refused save
// clears the lines of the one before and says why; one that stops part-way
// lists the folders written before it stopped and the error.
TEST_F(MainForms, TheFinalPageAndTheLogTellWhatThisSaveWrote) {
  Open();
  // Nothing loaded yet: nothing is saved, and the page says why.
  TExpected Nothing;
  CheckSave(BaseListed, Nothing, "nothing loaded");
  EXPECT_EQ(Dialogs().filter("Some DFM files were not saved").size(), 0);
  LoadAll();
  const QStringList Written{"Localized DFM files is saved to: ", Path("p/DFM_cs/"), Path("p/sub2/DFM_cs/")};
  W->mRes->Lines()->Clear();
  Save(false);
  ASSERT_EQ(Items(W->mSaveInfo->Lines()), Written);
  EXPECT_EQ(Log(), Written);  // the log tells what the page lists, nothing more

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
  const QStringList Stopped{"Localized DFM files is saved to: ", Path("p/DFM_cs/"), "Saving stopped: " + Error};
  EXPECT_EQ(Items(W->mSaveInfo->Lines()), Stopped);
  EXPECT_EQ(Log().mid(Log().size() - Stopped.size()), Stopped);
  EXPECT_TRUE(QFile::exists(Path("p/DFM_cs/UMain.dfm")));
  EXPECT_FALSE(QFile::exists(Path("p/DFM_cs/UOrder.dfm")));

  // No project: nothing of the last project's save stays.
  W->CloseProject();
  EXPECT_EQ(Save(true), "Open a project first.");
  EXPECT_EQ(Items(W->mSaveInfo->Lines()), QStringList{"Nothing saved: Open a project first."});
}


// A form translated by hand and saved, its file then edited or replaced by
// another of its form and file name: a stored translation goes only over the
// text its row was loaded with (CR LF and LF alike). A text changed since
// keeps its own bytes, and is counted with the mismatches and named, with both
// texts, on the page "Final" and in the log.
TEST_F(MainForms, ATranslationIsWrittenOnlyOverTheTextItTranslates) {
  const QByteArray Form =
      "object UForm: TUForm\r\n"
      "  Caption = 'Welcome'\r\n"
      "  object btServer: TButton\r\n"
      "    Caption = 'Server'\r\n"
      "    Hint = 'First line'#13#10'second line'\r\n"
      "  end\r\n"
      "end\r\n";
  auto Edited = [&Form](std::initializer_list<std::pair<const char*, const char*>> Edits) {
    return WithEdits(Form, Edits);
  };
  const QByteArray Translated = Edited({{"'Welcome'", "'Willkommen'"},
                                        {"'Server'", "'Dienst-H'"},
                                        {"'First line'#13#10'second line'", "'Erste Zeile'#13#10'zweite Zeile'"}});
  struct TCase {
    const char* Name;
    const char* File;        // the form file afterwards: U.dfm edited in place, or the unit's new file
    QByteArray Text;         // its text afterwards
    QByteArray Localized;    // the localized file then written
    QStringList Mismatches;  // what the page "Final" and the log name after the form file
  };
  const TCase Cases[] = {
      {"unchanged", "U.dfm", Form, Translated, {}},
      {"a hint's line breaks LF in the file", "U.dfm", Edited({{"'First line'#13#10", "'First line'#10"}}), Translated, {}},
      {"a caption edited", "U.dfm", Edited({{"'Welcome'", "'Welcome to the tool'"}}),
       Edited({{"'Welcome'", "'Welcome to the tool'"},
               {"'Server'", "'Dienst-H'"},
               {"'First line'#13#10'second line'", "'Erste Zeile'#13#10'zweite Zeile'"}}),
       {"UForm - Text mismatch: UForm.Caption = 'Welcome to the tool' <> 'Welcome'"}},
      {"the unit replaced by another of the form's name in a file of its name", "ui/U.dfm",
       Edited({{"'Server'", "'Backend'"}, {"'First line'#13#10'second line'", "'Other'#13#10'hint'"}}),
       Edited({{"'Welcome'", "'Willkommen'"}, {"'First line'#13#10'second line'", "'Other'#13#10'hint'"},
               {"'Server'", "'Backend'"}}),
       {"UForm - Text mismatch: btServer.Caption = 'Backend' <> 'Server'",
        "UForm - Text mismatch: btServer.Hint = 'Other'#13#10'hint' <> 'First line'#13#10'second line'"}},
  };
  const std::pair<const char*, const char*> ByHand[] = {
      {"UForm|Caption", "Willkommen"}, {"btServer|Caption", "Dienst-H"}, {"btServer|Hint", "Erste Zeile\r\nzweite Zeile"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoadOneFormProject(Form);
    for (const auto& [Key, Text] : ByHand)
      DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = ?, Translated = true WHERE ComponentName = ? AND PropertyName = ?",
                              {String(Text), String(Key).section('|', 0, 0), String(Key).section('|', 1)});
    Save(false);
    ASSERT_EQ(String(Read("q/DFM_cs/U.dfm")), String(Translated));

    const String File = C.File;
    if (File != "U.dfm") {
      QFile::remove(Path("q/U.dfm"));
      Write("q/Q.dpr", ("program Q;\r\nuses\r\n  Forms,\r\n  U in '" + String(File).replace("/", "\\").replace(".dfm", ".pas") +
                        "' {UForm};\r\nbegin\r\nend.\r\n").toUtf8());
    }
    Write("q/" + File, C.Text);
    W->OpenProject(Path("q/Q.dpr"));
    ASSERT_EQ(W->FormKeys(), QStringList{File});
    W->mRes->Lines()->Clear();
    const String Warning = Save(!C.Mismatches.isEmpty());
    EXPECT_EQ(String(Read("q/" + Localized(File))), String(C.Localized));
    EXPECT_EQ(W->MismatchNum, C.Mismatches.size());
    EXPECT_EQ(Warning.contains("There were some mismatch in properties, see result."), !C.Mismatches.isEmpty());
    QStringList Named;
    for (const String& M : C.Mismatches) Named << Path("q/" + File) + ": " + M;
    const QStringList Info = Items(W->mSaveInfo->Lines());
    EXPECT_EQ(Info.mid(Info.size() - Named.size()), Named) << Info.join('\n').toStdString();
    for (const String& Line : Named) EXPECT_TRUE(Logged(Line)) << Log().join('\n').toStdString();

    W->CloseProject();
    RemoveOutputs();
    QFile::remove(Path("q/" + File));
    QFile::remove(Path("Q.mdb"));
  }
}

// A form translated by hand and saved, its file then edited: every stored
// translation goes into the localized file or is named on the page "Final"
// and in the log. A text changed, a list of other lines, a property of
// another name meeting a row are mismatches; a file holding fewer texts than
// were loaded leaves its last rows over, and each that holds a translation
// (not ignored) is named with its text and translation and counted, the
// closing warning saying so.
TEST_F(MainForms, EveryStoredTranslationIsSavedOrNamed) {
  const QByteArray Form =
      "object UForm: TUForm\r\n"
      "  Caption = 'Welcome'\r\n"
      "  object btServer: TButton\r\n"
      "    Caption = 'Server'\r\n"
      "    Hint = 'Choose a server'\r\n"
      "  end\r\n"
      "  object lbKind: TListBox\r\n"
      "    Items.Strings = (\r\n"
      "      'Local'\r\n"
      "      'Remote')\r\n"
      "  end\r\n"
      "  object lblNote: TLabel\r\n"
      "    Caption = 'Note'\r\n"
      "  end\r\n"
      "end\r\n";
  const std::initializer_list<std::pair<const char*, const char*>> Translations = {
      {"'Welcome'", "'Willkommen'"}, {"'Server'", "'Dienst'"}, {"'Choose a server'", "'Dienst waehlen'"},
      {"'Local'", "'Lokal'"},        {"'Remote'", "'Entfernt'"}, {"'Note'", "'Notiz'"}};
  const QByteArray Translated = WithEdits(Form, Translations);
  const char* const NoteLeftOver = "UForm - Translation left over: lblNote.Caption = 'Note' -> 'Notiz'";
  struct TCase {
    const char* Name;
    QByteArray File;       // the form file at the save
    QByteArray Localized;  // the localized file then written
    QStringList Mismatches;
    QStringList LeftOver;  // named after the mismatches
    const char* Row = "";  // an update of the rows before the save
  };
  const TCase Cases[] = {
      {"unchanged", Form, Translated, {}, {}},
      {"the last text removed", WithEdits(Form, {{"    Caption = 'Note'\r\n", ""}}),
       WithEdits(Translated, {{"    Caption = 'Notiz'\r\n", ""}}), {}, {NoteLeftOver}},
      {"the last text removed, its row not translated", WithEdits(Form, {{"    Caption = 'Note'\r\n", ""}}),
       WithEdits(Translated, {{"    Caption = 'Notiz'\r\n", ""}}), {}, {},
       "UPDATE Data SET ValueTranslated = '', Translated = false WHERE ComponentName = 'lblNote'"},
      {"the last text removed, its row ignored", WithEdits(Form, {{"    Caption = 'Note'\r\n", ""}}),
       WithEdits(Translated, {{"    Caption = 'Notiz'\r\n", ""}}), {}, {},
       "UPDATE Data SET Ignore = true WHERE ComponentName = 'lblNote'"},
      // The texts after the gap meet the rows before theirs: mismatches that
      // name the removed component's translations, and the last rows are left
      // over.
      {"a component removed between two kept ones",
       WithEdits(Form, {{"  object btServer: TButton\r\n    Caption = 'Server'\r\n    Hint = 'Choose a server'\r\n  end\r\n", ""}}),
       WithEdits(Form, {{"  object btServer: TButton\r\n    Caption = 'Server'\r\n    Hint = 'Choose a server'\r\n  end\r\n", ""},
                     {"'Welcome'", "'Willkommen'"}}),
       {"UForm - Property mismatch: lbKind.Items.Strings <> btServer.Caption = 'Server' -> 'Dienst'",
        "UForm - Property mismatch: lblNote.Caption <> btServer.Hint = 'Choose a server' -> 'Dienst waehlen'"},
       {"UForm - Translation left over: lbKind.Items.Strings = 'Local'#13#10'Remote'#13#10 -> 'Lokal'#13#10'Entfernt'#13#10",
        NoteLeftOver}},
      {"every text removed",
       "object UForm: TUForm\r\n  object btServer: TButton\r\n  end\r\n  object lbKind: TListBox\r\n  end\r\nend\r\n",
       "object UForm: TUForm\r\n  object btServer: TButton\r\n  end\r\n  object lbKind: TListBox\r\n  end\r\nend\r\n",
       {},
       {"UForm - Translation left over: UForm.Caption = 'Welcome' -> 'Willkommen'",
        "UForm - Translation left over: btServer.Caption = 'Server' -> 'Dienst'",
        "UForm - Translation left over: btServer.Hint = 'Choose a server' -> 'Dienst waehlen'",
        "UForm - Translation left over: lbKind.Items.Strings = 'Local'#13#10'Remote'#13#10 -> 'Lokal'#13#10'Entfernt'#13#10",
        NoteLeftOver}},
      // One row per list: a list of fewer or more lines is a text changed.
      {"a list shortened", WithEdits(Form, {{"      'Local'\r\n      'Remote')", "      'Local')"}}),
       WithEdits(Translated, {{"      'Lokal'\r\n      'Entfernt')", "      'Local')"}}),
       {"UForm - Text mismatch: lbKind.Items.Strings = 'Local'#13#10 <> 'Local'#13#10'Remote'#13#10"}, {}},
      {"a list lengthened", WithEdits(Form, {{"      'Remote')", "      'Remote'\r\n      'Cloud')"}}),
       WithEdits(Translated, {{"      'Lokal'\r\n      'Entfernt')", "      'Local'\r\n      'Remote'\r\n      'Cloud')"}}),
       {"UForm - Text mismatch: lbKind.Items.Strings = 'Local'#13#10'Remote'#13#10'Cloud'#13#10 <> "
        "'Local'#13#10'Remote'#13#10"},
       {}},
      {"a text added at the end", WithEdits(Form, {{"    Caption = 'Note'\r\n", "    Caption = 'Note'\r\n    Hint = 'Remark'\r\n"}}),
       WithEdits(Translated, {{"    Caption = 'Notiz'\r\n", "    Caption = 'Notiz'\r\n    Hint = 'Remark'\r\n"}}),
       {"UForm - Property mismatch: Hint <> (no more rows)"}, {}},
      {"the form renamed in its file", WithEdits(Form, {{"object UForm: TUForm", "object UWindow: TUWindow"}}),
       WithEdits(Translated, {{"object UForm: TUForm", "object UWindow: TUWindow"}, {"'Willkommen'", "'Welcome'"}}),
       {"UForm - Property mismatch: UWindow.Caption <> UForm.Caption = 'Welcome' -> 'Willkommen'"}, {}},
  };
  const String Source = Path("q/U.dfm");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    LoadOneFormProject(Form);
    for (const auto& [From, To] : Translations) {
      const String Original = String(From).mid(1).chopped(1);
      DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = ?, Translated = true WHERE ValueOriginal = ?",
                              {String(To).mid(1).chopped(1), Original});
    }
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = 'Lokal' || char(13, 10) || 'Entfernt' || char(13, 10), "
                            "Translated = true WHERE ComponentName = 'lbKind'");
    Save(false);
    ASSERT_EQ(String(Read("q/DFM_cs/U.dfm")), String(Translated));

    if (C.Row[0]) DMData->ConPrj->Execute(C.Row);
    Write("q/U.dfm", C.File);
    W->mRes->Lines()->Clear();
    const bool Warned = !C.Mismatches.isEmpty() || !C.LeftOver.isEmpty();
    const String Warning = Save(Warned);
    EXPECT_EQ(String(Read("q/DFM_cs/U.dfm")), String(C.Localized));
    EXPECT_EQ(W->MismatchNum, C.Mismatches.size());
    EXPECT_EQ(W->LeftOverNum, C.LeftOver.size());
    EXPECT_EQ(Warning.contains("There were some mismatch in properties, see result."), !C.Mismatches.isEmpty());
    EXPECT_EQ(Warning.contains("Some translations were not saved because their DFM files hold fewer texts than were "
                               "loaded, see result."),
              !C.LeftOver.isEmpty())
        << Warning.toStdString();
    // The page "Final" and the log: the folder, then the form's mismatches and its rows left over.
    QStringList Want{"Localized DFM files is saved to: ", Path("q/DFM_cs/")};
    for (const String& Line : C.Mismatches + C.LeftOver) Want << Source + ": " + Line;
    EXPECT_EQ(Items(W->mSaveInfo->Lines()), Want);
    EXPECT_EQ(Log(), Want);
    EXPECT_EQ(W->pc->ActivePage() == W->TabSheet4, Warned);

    W->CloseProject();
    RemoveOutputs();
    QFile::remove(Path("Q.mdb"));
  }
}

// Two forms of one name, one of them losing a text: its translation left over
// is named with its own form file; the other form saves whole.
TEST_F(MainForms, ATranslationLeftOverIsNamedWithItsOwnFormFile) {
  Open();
  LoadAll();
  TranslateByHand();
  Write("p/sub2/UMain.dfm", Read("p/sub2/UMain.dfm").replace("    Caption = 'Note'\r\n", ""));
  W->mRes->Lines()->Clear();
  EXPECT_EQ(Save(true), "Some translations were not saved because their DFM files hold fewer texts than were loaded, "
                        "see result.");
  EXPECT_EQ(W->LeftOverNum, 1);
  EXPECT_EQ(W->MismatchNum, 0);
  const String Named = Path("p/sub2/UMain.dfm") + ": MainForm - Translation left over: lblNote.Caption = 'Note' -> 'cs:Note'";
  EXPECT_EQ(Items(W->mSaveInfo->Lines()).last(), Named);
  EXPECT_EQ(Log().filter("left over"), QStringList{Named});
  EXPECT_EQ(FormTexts(Path("p/DFM_cs/UMain.dfm")), (QStringList{"cs:First window", "cs:OK"}));
  EXPECT_EQ(FormTexts(Path("p/sub2/DFM_cs/UMain.dfm")), (QStringList{"cs:Second window", "cs:Second hint"}));
}

// Two forms of one name in the form list: the entries stay the form names; each
// of the two draws its form file beside the name, a form whose name no other
// has draws none, and every entry's hint is its form file.
TEST_F(MainForms, FormsOfOneNameAreToldApartInTheFormList) {
  Open();
  ASSERT_EQ(Items(W->lbDFMFiles->Items()), (QStringList{"FormA", "FormB", "MainForm", "MainForm", "OrderForm"}));
  W->Show();
  W->lbDFMFiles->SetItemIndex(-1);
  QListWidget* List = W->lbDFMFiles->ListWidget();
  const QImage Img = List->viewport()->grab().toImage();
  auto Row = [&](int I) {
    const TRect R = W->lbDFMFiles->ItemRect(I);
    return Img.copy(QRect(R.Left, R.Top, R.Width(), R.Height()));
  };
  // The rightmost column of a row drawn in another colour than its background.
  auto InkEnd = [&](int I) {
    const QImage R = Row(I);
    const QRgb Background = R.pixel(R.width() - 1, R.height() / 2);
    int End = -1;
    for (int Y = 0; Y < R.height(); ++Y)
      for (int X = 0; X < R.width(); ++X)
        if (R.pixel(X, Y) != Background) End = std::max(End, X);
    return End;
  };
  EXPECT_NE(Row(2), Row(3));
  EXPECT_GT(InkEnd(2), InkEnd(4) + 30) << "MainForm and UMain.dfm reach past OrderForm";
  EXPECT_GT(InkEnd(3), InkEnd(2)) << "sub2/UMain.dfm is longer than UMain.dfm";

  const QStringList Files{"UA.dfm", "UB.dfm", "UMain.dfm", "sub2/UMain.dfm", "UOrder.dfm"};
  for (int I = 0; I < Files.size(); ++I) {
    const TRect R = W->lbDFMFiles->ItemRect(I);
    EXPECT_TRUE(ShowControlHint(W->lbDFMFiles, TPoint(R.Left + 40, (R.Top + R.Bottom) / 2)));
    EXPECT_EQ(HintWindow()->Text(), Files[I]);
  }
  const TRect Last = W->lbDFMFiles->ItemRect(Files.size() - 1);
  EXPECT_FALSE(ShowControlHint(W->lbDFMFiles, TPoint(Last.Left + 40, Last.Bottom + 20))) << "below the entries";
}

namespace {

// A form of a caption and a button with a caption and a hint of two lines, in
// the text form the form converter writes.
const QByteArray TwoLevelForm =
    "object UForm: TUForm\r\n"
    "  Caption = 'Welcome'\r\n"
    "  object btOk: TButton\r\n"
    "    Caption = 'OK'\r\n"
    "    Hint = 'First'#13#10'second'\r\n"
    "  end\r\n"
    "end\r\n";

// The same form as the IDE stores it in binary, its caption Caption; with the
// resource header the IDE writes before the form data when Header.
QByteArray BinaryTwoLevelForm(const QByteArray& Caption = "Welcome", bool Header = false) {
  auto Short = [](const QByteArray& S) { return char(S.size()) + S; };
  auto Text = [&Short](const QByteArray& S) { return char(6) + Short(S); };
  QByteArray B = "TPF0" + Short("TUForm") + Short("UForm") + Short("Caption") + Text(Caption) + '\0';
  B += Short("TButton") + Short("btOk") + Short("Caption") + Text("OK") + Short("Hint") + Text("First\r\nsecond");
  B += QByteArray(3, '\0');  // the button's properties, its children, the form's children end
  if (!Header) return B;
  QByteArray H = QByteArray("\xFF\x0A\x00", 3) + "UFORM" + '\0' + QByteArray("\x30\x10", 2);
  for (int Shift = 0; Shift < 32; Shift += 8) H += char((B.size() >> Shift) & 0xFF);
  return H + B;
}

}  // namespace

// A form file the IDE saved again after the project was opened: Save reads it
// as the opening reads form files. A text form file is saved with its
// translations; a binary one is converted in place, after the opening's
// question unless it was answered Yes before in the run, and saved with its
// translations (an edited text keeps its own and is a mismatch). One left
// binary (the question answered No, a damaged file, a converter that cannot
// run, bytes that are no form at all) is left out, named with the cause on the
// page "Final" and in the log, and announced at the end; the other form is
// saved all the same. A form file gone from the disk stops the save, naming it.
TEST_F(MainFixture, AFormSavedAsBinaryAfterTheOpeningIsSavedAsTheOpeningReadsIt) {
  const QByteArray Translated = QByteArray(TwoLevelForm)
                                    .replace("'Welcome'", "'cs:Welcome'")
                                    .replace("'OK'", "'cs:OK'")
                                    .replace("'First'#13#10'second'", "'cs:First'#13#10'second'");
  const QByteArray Edited = QByteArray(TwoLevelForm).replace("'Welcome'", "'Hello'");
  struct TCase {
    const char* Name;
    QByteArray AtOpening;
    QByteArray AtSave;         // empty: the file is gone
    int Answer;                // to the conversion question at Save; 0: none is asked
    const char* Converter;     // the converter at Save; null: the one of the build
    QByteArray Saved;          // the localized file; empty: none written
    const char* Cause;         // in the line naming the form not saved
    const char* Mismatch;      // the mismatch named
  };
  const TCase Cases[] = {
      {"text at opening and at Save", TwoLevelForm, TwoLevelForm, 0, nullptr, Translated, nullptr, nullptr},
      {"text edited", TwoLevelForm, Edited, 0, nullptr, QByteArray(Translated).replace("'cs:Welcome'", "'Hello'"),
       nullptr, "UForm - Text mismatch: UForm.Caption = 'Hello' <> 'Welcome'"},
      {"binary at Save, converted", TwoLevelForm, BinaryTwoLevelForm(), mrYes, nullptr, Translated, nullptr, nullptr},
      {"binary with a resource header at opening and at Save", BinaryTwoLevelForm("Welcome", true),
       BinaryTwoLevelForm("Welcome", true), 0, nullptr, Translated, nullptr, nullptr},
      {"binary at Save with its caption edited", TwoLevelForm, BinaryTwoLevelForm("Hello"), mrYes, nullptr,
       QByteArray(Translated).replace("'cs:Welcome'", "'Hello'"), nullptr,
       "UForm - Text mismatch: UForm.Caption = 'Hello' <> 'Welcome'"},
      {"binary at Save, not converted", TwoLevelForm, BinaryTwoLevelForm(), mrNo, nullptr, {},
       "it was not converted to text", nullptr},
      {"damaged binary at Save", TwoLevelForm, BinaryTwoLevelForm().left(20), mrYes, nullptr, {}, "byte offset",
       nullptr},
      {"a converter that cannot run", TwoLevelForm, BinaryTwoLevelForm(), mrYes, "no-such-converter", {},
       "Cannot run the form converter", nullptr},
      {"bytes that are no form", TwoLevelForm, QByteArray("\x01\x02 Caption = 'x'\r\n\xFF\xFE", 20), mrYes, nullptr, {},
       "the form converter cannot read it either", nullptr},
      {"gone", TwoLevelForm, {}, 0, nullptr, {}, nullptr, nullptr},
  };
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  const String Source = Path("p/U.dfm");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write("p/U.dfm", C.AtOpening);
    WriteTextForm("p/V.dfm", "VForm");
    Write("p/P.dpr", "program P;\r\nuses\r\n  U in 'U.pas' {UForm},\r\n  V in 'V.pas' {VForm};\r\nbegin\r\nend.\r\n");
    W->CanConvert = false;
    W->ConverterProgram = ConverterPath();
    if (C.AtOpening != TwoLevelForm) DialogRunner().Answer(mrYes);
    W->OpenProject(Path("p/P.dpr"));
    ASSERT_EQ(Read("p/U.dfm"), TwoLevelForm);
    W->btLoadTransClick(W->btLoadTrans);
    DMData->ConPrj->Execute("UPDATE Data SET ValueTranslated = 'cs:' || ValueOriginal, Translated = true");

    if (C.AtSave.isEmpty())
      QFile::remove(Source);
    else
      Write("p/U.dfm", C.AtSave);
    if (C.Converter) W->ConverterProgram = Path(C.Converter);
    DialogRunner().ClearLog();
    String Question, Warning, Error;
    if (C.Answer) AnswerReading(Question, C.Answer);
    if (C.Cause || C.Mismatch) AnswerReading(Warning, mrOk);
    try {
      W->btSaveDFMClick(W->btSaveDFM);
    } catch (const Exception& E) {
      Error = E.Message();
    }
    EXPECT_EQ(Question, C.Answer ? "The DFM file " + Source + " is not a text file.<BR>Convert DFM files to text format?" : "");
    EXPECT_EQ(Read("p/DFM_cs/U.dfm"), C.Saved);
    EXPECT_EQ(QFile::exists(Path("p/DFM_en/U.dfm")), !C.Saved.isEmpty());
    const QStringList Info = Items(W->mSaveInfo->Lines());
    if (C.AtSave.isEmpty()) {
      // U.dfm comes first: the save stops before anything is written.
      EXPECT_TRUE(Error.contains(Source)) << Error.toStdString();
      EXPECT_EQ(Info, (QStringList{"Localized DFM files is saved to: ", "Saving stopped: " + Error}));
    } else {
      EXPECT_EQ(Error, "");
      EXPECT_EQ(Read("p/DFM_cs/V.dfm"), "object VForm: TVForm\r\n  Caption = 'cs:Caption of VForm'\r\nend\r\n");
      EXPECT_EQ(Info.mid(0, 2), (QStringList{"Localized DFM files is saved to: ", Path("p/DFM_cs/")}));
      // A binary form file saved is converted in place, as the opening converts
      // it; any other is left as it is.
      const bool Converted = !C.Saved.isEmpty() && !C.AtSave.startsWith("object");
      EXPECT_EQ(Read("p/U.dfm"), !Converted ? C.AtSave : C.Mismatch ? Edited : TwoLevelForm);
      const QStringList Named = Info.mid(2);
      ASSERT_EQ(Named.size(), (C.Cause || C.Mismatch) ? 1 : 0) << Info.join('\n').toStdString();
      if (C.Cause) {
        EXPECT_TRUE(Named[0].startsWith("Not saved, it is not a text DFM file: " + Source + " (")) << Named[0].toStdString();
        EXPECT_TRUE(Named[0].contains(C.Cause)) << Named[0].toStdString();
        EXPECT_EQ(Warning, "Some DFM files were not saved because they are not text DFM files, see result.");
      }
      if (C.Mismatch) {
        EXPECT_EQ(Named[0], Source + ": " + C.Mismatch);
        EXPECT_EQ(Warning, "There were some mismatch in properties, see result.");
      }
      EXPECT_EQ(W->MismatchNum, C.Mismatch ? 1 : 0);
      EXPECT_EQ(Log().mid(Log().size() - Info.size()), Info);
    }
    W->CloseProject();
    QDir(Path("p")).removeRecursively();
    QFile::remove(Path("P.mdb"));
  }
}

// A form file the IDE saved as binary after the project was opened, its caption
// edited: "Load and Translate all", "Load and translate" of the form and its
// structure read it as the opening reads form files, converted after the same
// question. Not converted, it stops the load before a text is deleted, naming
// the file; the status line then says the load failed, as after a form file
// that cannot be parsed.
TEST_F(MainFixture, AFormSavedAsBinaryAfterTheOpeningIsLoadedAsTheOpeningReadsIt) {
  Write("p/U.dfm", TwoLevelForm);
  WriteTextForm("p/V.dfm", "VForm");
  Write("p/P.dpr", "program P;\r\nuses\r\n  U in 'U.pas' {UForm},\r\n  V in 'V.pas' {VForm};\r\nbegin\r\nend.\r\n");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  W->OpenProject(Path("p/P.dpr"));
  W->btLoadTransClick(W->btLoadTrans);
  AnswerConfirmation(mrOk, true);  // no question at the loads below
  W->btLoadTransClick(W->btLoadTrans);
  const String Source = Path("p/U.dfm");
  auto Caption = [this] {
    return QueryRows(DMData->ConPrj, "SELECT D.ValueOriginal FROM Data D JOIN Forms F ON F.FormID = D.FormID "
                                     "WHERE F.FormFile = 'U.dfm' AND D.ComponentName = 'UForm'");
  };
  enum TAction { Reload, LoadOne, Structure };
  struct TCase {
    const char* Name;
    TAction Action;
    QByteArray File;    // U.dfm before the action
    int Answer;         // to the conversion question; 0: none is asked
    const char* Error;  // what the error says after the file's name; null: none
    const char* Status;
  };
  const QByteArray Faulty = "object UForm: TUForm\r\n  Caption = 'a' +\r\n";
  const TCase Cases[] = {
      {"all, text", Reload, QByteArray(TwoLevelForm).replace("'Welcome'", "'Hello'"), 0, nullptr, "Done."},
      {"all, converted", Reload, BinaryTwoLevelForm("Hello"), mrYes, nullptr, "Done."},
      {"all, not converted", Reload, BinaryTwoLevelForm("Hello"), mrNo, " is not a text DFM file: it was not converted to text",
       "Load and Translate all failed."},
      {"all, a fault", Reload, Faulty, 0, ", line 2: ", "Load and Translate all failed."},
      {"one, converted", LoadOne, BinaryTwoLevelForm("Hello"), mrYes, nullptr, "Done."},
      {"one, not converted", LoadOne, BinaryTwoLevelForm("Hello"), mrNo,
       " is not a text DFM file: it was not converted to text", "Load and translate failed."},
      {"one, a fault", LoadOne, Faulty, 0, ", line 2: ", "Load and translate failed."},
      {"structure, converted", Structure, BinaryTwoLevelForm("Hello"), mrYes, nullptr, nullptr},
      {"structure, not converted", Structure, BinaryTwoLevelForm("Hello"), mrNo,
       " is not a text DFM file: it was not converted to text", nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write("p/U.dfm", TwoLevelForm);
    W->btLoadTransClick(W->btLoadTrans);
    ASSERT_EQ(Caption(), QStringList{"Welcome"});
    Write("p/U.dfm", C.File);
    W->CanConvert = false;
    W->Info(String());
    DialogRunner().ClearLog();
    String Question, Error;
    if (C.Answer) AnswerReading(Question, C.Answer);
    try {
      if (C.Action == Reload) {
        W->btLoadTransClick(W->btLoadTrans);
      } else {
        W->lbDFMFiles->SetItemIndex(0);
        if (C.Action == LoadOne)
          W->lblShowDFMAnchorClick(W->lblShowDFM, "Load");
        else
          W->lbDFMFilesDblClick(W->lbDFMFiles);
      }
    } catch (const Exception& E) {
      Error = E.Message();
    }
    EXPECT_EQ(Question, C.Answer ? "The DFM file " + Source + " is not a text file.<BR>Convert DFM files to text format?" : "");
    if (C.Error) {
      EXPECT_TRUE(Error.startsWith(Source + C.Error)) << Error.toStdString();
    } else {
      EXPECT_EQ(Error, "");
    }
    const bool Converted = C.Answer == mrYes;
    EXPECT_EQ(Read("p/U.dfm"), Converted ? QByteArray(TwoLevelForm).replace("'Welcome'", "'Hello'") : C.File);
    const bool Loaded = C.Action != Structure && !C.Error;
    EXPECT_EQ(Caption(), QStringList{Loaded ? "Hello" : "Welcome"});
    EXPECT_EQ(QueryRows(DMData->ConPrj, "SELECT COUNT(*) FROM Data"), QStringList{"4"});
    if (C.Status) {
      EXPECT_EQ(W->gbStatus->Caption(), C.Status);
    }
    if (C.Action == Structure && Converted) {
      ASSERT_GT(W->tv->Items()->Count(), 1);
      EXPECT_EQ(W->tv->Items()->Item(1)->Text(), "Caption = Hello");
    }
    EXPECT_FALSE(W->Busy());
  }
}
