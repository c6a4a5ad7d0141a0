// Every command that writes the dictionary, on a dictionary that cannot be
// written (a file the user may only read) and on a full disk under it: each
// asks first and is refused once, naming the dictionary; a write that fails
// stops with one message naming the file, and the dictionary keeps what it held.
#include "MainFixture.h"

#include "../FailingFileCalls.h"
#include "../JournalMode.h"
#include "../FullDisk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <sqlite3.h>

namespace {

class DictionaryWriters : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    Write("P/P.dpr", "program P;\r\nuses\r\n  Unit1 in 'Unit1.pas' {Form1};\r\nbegin\r\nend.\r\n");
    Write("P/Unit1.pas", "unit Unit1;\r\n");
    Write("P/Unit1.dfm",
          "object Form1: TForm1\r\n  Caption = 'Main'\r\n  object B1: TButton\r\n    Caption = 'Open'\r\n  end\r\n"
          "  object B2: TButton\r\n    Caption = 'Close'\r\n  end\r\n  object B3: TButton\r\n    Caption = 'Exit'\r\n"
          "  end\r\nend\r\n");
    Write("Q/Q.dpr", "program Q;\r\nuses\r\n  Unit2 in 'Unit2.pas' {Form2};\r\nbegin\r\nend.\r\n");
    Write("Q/Unit2.pas", "unit Unit2;\r\n");
    Write("Q/Unit2.dfm", "object Form2: TForm2\r\n  Caption = 'Other'\r\nend\r\n");
    StartWindow();
    W->cbLangOrig_nostore->SetText("en");
    W->cbLangDest_nostore->SetText("cs");
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Main'), (1, 'cs', 'Hlavní'), "
                            "(2, 'en', 'Help...'), (2, 'cs', 'Nápověda...')");
    DMData->ConDic->Execute("INSERT INTO Texts_UsageCount (TextID, Lang) VALUES (2, 'en'), (2, 'cs')");
    W->OpenProject(Path("P/P.dpr"));
    W->btLoadTransClick(W->btLoadTrans);
    // Found by the next translation, which counts its use.
    DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (3, 'en', 'Exit'), (3, 'cs', 'Konec')");
    W->RefreshDictionary(true);
    W->chUsageProc->SetChecked(true);
    W->chResetUsage->SetChecked(false);
    CloseWindow();
    Dic = Path("Dic/dictionary.mdb");
    ShowExceptionHook = [this](const String&, const String& Msg) { Boxes << Msg; };
  }
  void TearDown() override {
    ShowExceptionHook = nullptr;
    MainFixture::TearDown();
  }

  // The rows the queries give on the dictionary file, read by a connection of its own.
  QStringList Read(std::initializer_list<const char*> Queries) const {
    TADOConnection C(nullptr);
    C.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
    C.SetMode(cmRead);
    C.Open();
    QStringList S;
    for (const char* Sql : Queries) S << QueryRows(&C, QString::fromLatin1(Sql));
    return S;
  }
  // What the dictionary file holds.
  QStringList Stored() const {
    return Read({"SELECT ProjectID, ProjectName FROM Projects ORDER BY 1, 2",
                 "SELECT FormID, ProjectID, FormName FROM Forms ORDER BY 1, 2",
                 "SELECT ID, TextID, Lang, TextValue FROM Texts ORDER BY 1, 2", "SELECT * FROM Exceptions ORDER BY 1, 2",
                 "SELECT TextID, Lang FROM Texts_UsageCount ORDER BY 1, 2"});
  }
  // Each text with the project and the form it is filed under,
  // "Project|Form|Lang|Text" in the order they were stored ("-": none).
  QStringList Filed() const {
    return Read({"SELECT COALESCE(P.ProjectName, '-'), COALESCE(F.FormName, '-'), T.Lang, T.TextValue FROM Texts T "
                 "LEFT JOIN Forms F ON F.FormID = T.FormID LEFT JOIN Projects P ON P.ProjectID = F.ProjectID "
                 "ORDER BY T.ID"});
  }
  // Each form with its project, "Project|Form" in the order they were stored.
  QStringList Forms() const {
    return Read({"SELECT COALESCE(P.ProjectName, '-'), F.FormName FROM Forms F LEFT JOIN Projects P "
                 "ON P.ProjectID = F.ProjectID ORDER BY F.FormID"});
  }
  // A project Name.dpr in the folder Name whose one form, Form, has the one text Text.
  String WriteProject(const String& Name, const String& Form, const String& Text) {
    Write(Name + "/" + Name + ".dpr",
          QStringLiteral("program %1;\r\nuses\r\n  U in 'U.pas' {%2};\r\nbegin\r\nend.\r\n").arg(Name, Form).toUtf8());
    Write(Name + "/U.pas", "unit U;\r\n");
    Write(Name + "/U.dfm", QStringLiteral("object %1: T%1\r\n  Caption = '%2'\r\nend\r\n").arg(Form, Text).toUtf8());
    return Path(Name + "/" + Name + ".dpr");
  }
  // The messages shown since the dialog log was cleared (no other forms).
  static int MessagesShown() {
    const std::vector<String>& L = DialogRunner().Log();
    return int(std::count_if(L.begin(), L.end(), [](const String& S) { return S.startsWith("TvDlgForm"); }));
  }
  QStringList Translations() const {
    return QueryRows(DMData->ConPrj, "SELECT ValueOriginal, ValueTranslated FROM Data ORDER BY ID");
  }

  // The commands that write the dictionary, as the user gives them; the next
  // message they show goes to Message. A question before the write is
  // answered Yes.
  void ShowList(int Tab) {
    W->tcList->SetTabIndex(Tab);
    W->tcListChange(W->tcList);
    DMData->qList->First();
  }
  void AddToDictionary() {
    ShowList(0);
    AnswerReading(Message, mrOk);
    W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
  }
  // "Save to dictionary" in the translation dialog with the translation
  // Zkouška typed for the first text of the list's tab Tab (the texts to
  // translate), which the box keeps when nothing is saved; closing then drops it.
  void SaveToDictionary(int Tab = 0) {
    ShowList(Tab);
    DialogRunner().Answer([this](TComponent*) {
      Translation->mTrans->SetText("Zkouška");
      AnswerReading(Message, mrOk);
      Translation->actSaveAllExecute(nullptr);
      if (Translation->mTrans->Text() == "Zkouška" && !Translation->TranslationKept())
        DialogRunner().Answer(mrNo);  // Save the translation?
      return int(mrCancel);
    });
    W->btTranslateItemClick(W->btTranslateItem);
  }
  void CleanTexts() {
    AnswerReading(Message, mrOk);
    W->btClearDicClick(W->btClearDic);
  }
  void DeleteFiltered(bool Usage) {
    if (Usage) {
      W->pc->SetActivePage(W->tsUsage);
      W->pcChange(W->pc);
    }
    if (DMData->ConDic->CanWrite()) DialogRunner().Answer(mrYes);  // Continue?
    AnswerReading(Message, mrOk);
    if (Usage)
      W->btUsageDeleteClick(W->btUsageDelete);
    else
      W->btDelDicFilteredClick(W->btDelDicFiltered);
  }
  void AddToExceptions() {
    ShowList(4);
    W->grTranslation->SetSelectedField(DMData->qListComponentName);
    AnswerReading(Message, mrOk);
    W->btAddToExceptionsClick(W->btAddToExceptions);
  }
  void Import() {
    AnswerReading(Message, mrOk);
    W->btImport->Click();
  }
  // Another program writing the dictionary: it holds the write lock until
  // the transaction of the connection given is rolled back.
  std::unique_ptr<TADOConnection> HoldDictionary() const {
    auto Other = std::make_unique<TADOConnection>(nullptr);
    Other->SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
    Other->Open();
    Other->BeginTrans();
    Other->Execute("INSERT INTO Exceptions (FieldName, Value) VALUES ('ValueOriginal', 'Other')");
    return Other;
  }
  // Add to dictionary while another program, connected by Other, writes the
  // dictionary: it starts its write (Statements) before the command and
  // stores it while the command waits for the dictionary.
  void AddToDictionaryWhileWritten(sqlite3* Other, const String& Statements) {
    ASSERT_EQ(sqlite3_exec(Other, ("BEGIN IMMEDIATE; " + Statements).toUtf8().constData(), nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(Other);
    std::thread Done([Other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      sqlite3_exec(Other, "COMMIT", nullptr, nullptr, nullptr);
    });
    AnswerReading(Message, mrOk);
    W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
    Done.join();
  }
  // Drops the answers left unused, and gives how many there were: after a
  // command above that says nothing, its message's answer.
  static int Unused() {
    const int N = DialogRunner().EndScript();
    DialogRunner().BeginScript();
    return N;
  }

  String Dic;
  String Message;
  QStringList Boxes;  // the application's error boxes
};

// A dictionary nobody else writes and a project that can be written take
// each write once: Add to dictionary stores each missing text once, also run
// again; a rule typed in the Exceptions grid is stored by its Save; the
// translation dialog saves the translation and the Ignore mark into the row,
// and closing after the save asks nothing.
TEST_F(DictionaryWriters, AFreeDictionaryAndAWritableProjectTakeEachWriteOnce) {
  StartWindow();
  const auto Texts = [this] { return Read({"SELECT TextID, Lang, TextValue FROM Texts ORDER BY ID"}); };
  const QStringList Before = Texts();
  AddToDictionary();
  AddToDictionary();
  EXPECT_EQ(Unused(), 2);
  EXPECT_EQ(Texts(), Before + QStringList({"4|en|Open", "5|en|Close"}));

  ASSERT_TRUE(DMData->eqExc->Locate("Value", Variant(String("Font.Name")), {}));
  DMData->eqExc->Edit();
  DMData->eqExcValue->SetAsString("TTyped");
  W->btExcPost->Click();
  EXPECT_EQ(DMData->eqExc->State(), dsBrowse);
  EXPECT_TRUE(Read({"SELECT Value FROM Exceptions"}).contains("TTyped"));

  ShowList(0);
  const int ID = DMData->qListID->AsInteger();
  DialogRunner().Answer([](TComponent*) {
    Translation->mTrans->SetText("Zkouška");
    Translation->actSaveExecute(nullptr);
    Translation->actIgnoreExecute(nullptr);
    return int(mrCancel);
  });
  W->btTranslateItemClick(W->btTranslateItem);
  EXPECT_EQ(QueryRows(DMData->ConPrj, QStringLiteral("SELECT ValueTranslated, Translated, Ignore FROM Data WHERE ID = %1").arg(ID)),
            QStringList{"Zkouška|True|True"});
  CloseWindow();
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
}

// A dictionary where no write could succeed opens for reading, in either
// journal mode, wherever it lies: a file the user may only read, in a folder
// the user may not write (no journal can be made beside it), or both (a
// read-only share). It is found at the start, its texts translate, the open
// project is found in it; each writer asks first and is refused once, naming
// the dictionary; nothing is written, nothing of the project is saved by the
// refused command. The opening of a project and a translation with the usage
// counter say it in the log, and go on. A dictionary that may be written in a
// folder that may be written is written, in either mode.
TEST_F(DictionaryWriters, ADictionaryWhereNoWriteCouldSucceedOpensForReadingAndRefusesEachWriterOnce) {
  const String Folder = Path("Dic");
  const struct {
    const char* Name;
    String Refused;  // the file or folder refused; empty: none
    unsigned Calls;
  } Places[] = {
      {"file and folder writable", String(), 0},
      {"file read-only", Dic, fcOpenWrite},
      {"folder read-only", Folder, fcFolderWrite},
      {"read-only share", Folder, fcOpenWrite | fcFolderWrite},
  };
  const struct {
    const char* Name;
    std::function<void()> Run;
    const char* Refused;  // after "The dictionary <file> is open for reading only: "
  } Writers[] = {
      {"Add to dictionary", [this] { AddToDictionary(); }, "nothing can be added to it."},
      {"Save to dictionary", [this] { SaveToDictionary(); },
       "the translation is not saved. Save stores it in the project alone."},
      {"Clean texts", [this] { CleanTexts(); }, "its texts cannot be cleaned."},
      {"Delete filtered", [this] { DeleteFiltered(false); }, "nothing can be deleted from it."},
      {"Delete filtered usage", [this] { DeleteFiltered(true); }, "nothing can be deleted from it."},
      {"Add selection to Exceptions", [this] { AddToExceptions(); }, "no exception rule can be added to it."},
      {"Import", [this] { Import(); }, "nothing can be imported into it."},
  };
  // An exception rule for the Exceptions grid to show.
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES ('ComponentType', 'TNone', 0)");
  CloseWindow();
  int Opened = 0;
  for (const char* Mode : {"wal", "delete"}) {
    for (const auto& P : Places) {
      SCOPED_TRACE(QStringLiteral("%1, journal mode %2").arg(P.Name, Mode).toStdString());
      const QStringList Before = Stored();
      // The file alone, as a copy to a share leaves it: its last writer took
      // the journal files away.
      SetJournalMode(Dic, Mode);
      ASSERT_FALSE(QFile::exists(Dic + "-shm"));
      const bool Writable = P.Refused.isEmpty();
      std::optional<TFailingFileCalls> ReadOnly;
      if (!Writable) ReadOnly.emplace(P.Refused, P.Calls);

      // The start: the dictionary and the last project, found in it.
      StartWindow();
      ASSERT_TRUE(DMData->ConDic->Connected()) << Boxes.join('\n').toStdString();
      EXPECT_EQ(DMData->ConDic->CanWrite(), Writable);
      EXPECT_TRUE(Logged("Dictionary opened: " + Dic)) << Log().join('\n').toStdString();
      ASSERT_TRUE(DMData->eqDicProjects->Active());
      EXPECT_EQ(DMData->eqDicProjectsProjectName->AsString(), "P.dpr");
      DialogRunner().ClearLog();
      W->btRetranslateClick(W->btRetranslateAll);
      EXPECT_TRUE(Translations().contains("Exit|Konec")) << Translations().join('\n').toStdString();
      EXPECT_EQ(Logged("The dictionary " + Dic + " is open for reading only: the uses of its texts are not counted."),
                !Writable)
          << Log().join('\n').toStdString();
      // A project the dictionary has not filed yet.
      const String New = QStringLiteral("N%1").arg(++Opened);
      W->OpenProject(WriteProject(New, "Form1", "Text"));
      EXPECT_EQ(Logged("The dictionary " + Dic + " is open for reading only: the project " + New +
                       ".dpr is not filed in it."),
                !Writable)
          << Log().join('\n').toStdString();
      EXPECT_EQ(W->ePrj->Text(), New + ".dpr");
      EXPECT_EQ(MessagesShown(), 0);
      // The next start opens P again.
      W->OpenProject(Path("P/P.dpr"));
      CloseWindow();
      if (Writable) {
        // Written: the project filed.
        EXPECT_TRUE(Read({"SELECT ProjectName FROM Projects"}).contains(New + ".dpr")) << Stored().join('\n').toStdString();
        continue;
      }
      EXPECT_EQ(Stored(), Before);

      for (const auto& C : Writers) {
        SCOPED_TRACE(C.Name);
        StartWindow();
        ASSERT_FALSE(DMData->ConDic->CanWrite());
        const QStringList Project = Translations();
        DialogRunner().ClearLog();
        Message.clear();
        W->Info("Before");
        C.Run();
        EXPECT_EQ(Message, "The dictionary " + Dic + " is open for reading only: " + C.Refused);
        // A refusal is no failure of the command: the status line stays.
        EXPECT_EQ(W->gbStatus->Caption(), "Before");
        // Save to dictionary: closing the dialog then asks about the typed translation.
        EXPECT_EQ(MessagesShown(), C.Name == QLatin1String("Save to dictionary") ? 2 : 1);
        EXPECT_EQ(Translations(), Project);
        CloseWindow();
        EXPECT_EQ(Stored(), Before);
      }

      StartWindow();
      // The editor shows the texts for reading, as its caption says.
      ASSERT_TRUE(DMData->qDicTbl->Locate("TextID", Variant(1), {}));
      DialogRunner().Answer([this](TComponent*) {
        EXPECT_EQ(DicEdit->Caption(), "Dictionary - " + Dic + " (open for reading only)");
        EXPECT_EQ(DicEdit->qDic->RecordCount(), 2);
        EXPECT_FALSE(DicEdit->qDic->CanModify());
        for (TvDBMoveButton* B : {DicEdit->btDuplic, DicEdit->btDelete})
          EXPECT_FALSE(B->Enabled()) << B->Name().toStdString();
        return int(mrCancel);
      });
      W->btEditDicClick(W->btEditDic);

      // The exception rules are shown for reading: a key that would edit a cell
      // does nothing, without an error per key (the refusal is the start's line),
      // and the page's buttons are off.
      W->Show();
      QApplication::setActiveWindow(W->Widget());
      W->pc->SetActivePage(W->tsExceptions);
      W->pcChange(W->pc);
      ASSERT_TRUE(DMData->eqExc->Locate("Value", Variant(String("TNone")), {}));
      TvDBGrid* G = W->grExceptions;
      G->SetSelectedField(DMData->eqExcValue);
      G->SetFocus();
      DialogRunner().ClearLog();
      for (int Key : {int('T'), int(Qt::Key_F2), int(Qt::Key_Delete), int(Qt::Key_Space), int(Qt::Key_Return)}) {
        QTest::keyClick(G->Widget(), Qt::Key(Key));
        QCoreApplication::processEvents();
        EXPECT_EQ(DMData->eqExc->State(), dsBrowse) << Key;
      }
      G->SetSelectedField(DMData->eqExcAnywhere);
      QTest::keyClick(G->Widget(), Qt::Key_Space);
      G->Repaint();
      EXPECT_EQ(DMData->eqExc->State(), dsBrowse);
      EXPECT_EQ(MessagesShown(), 0);
      for (TvDBMoveButton* B : {W->btExcPost, W->btExcCancel, W->btExcDuplic, W->btExcDel})
        EXPECT_FALSE(B->Enabled()) << B->Name().toStdString();
      CloseWindow();
      EXPECT_EQ(Stored(), Before);
      EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
      Boxes.clear();
    }
  }
}

// Another program writing the dictionary (it holds the write lock) keeps
// nothing from what only reads it: a project filed already opens and is
// found, "Add to dictionary" with every text there says nothing needed adding,
// and neither writes. A command that must write says that the other program
// is writing the dictionary, names it and what was not stored, and stores it
// once the other program is done. In either journal mode.
TEST_F(DictionaryWriters, AnotherProgramWritingTheDictionaryHoldsUpOnlyWrites) {
  // The writes below wait this long for the other program.
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  StartWindow();
  AddToDictionary();  // every text of P
  EXPECT_EQ(Unused(), 1);
  CloseWindow();
  const String Busy = "Another program is writing \"" + Dic + "\"; try again once it is done (database is locked).";
  const auto Quiet = [] { return Unused() == 1; };
  const auto Open = [this](const String& Project) {
    AnswerReading(Message, mrOk);
    W->OpenProject(Project);
  };
  // Each case for the journal mode Mode: made ready while the dictionary is
  // free, then run while the other program writes it, and again once it is done.
  const struct {
    const char* Name;
    std::function<void(const String& Mode)> Ready;
    std::function<void(const String& Mode)> Run;
    const char* NotStored;  // %1 the dictionary, %2 the mode; null: nothing to store, nothing said
  } Cases[] = {
      {"Opening a project filed already", [](const String&) {}, [&](const String&) { Open(Path("P/P.dpr")); },
       nullptr},
      {"Add to dictionary, every text there", [](const String&) {}, [this](const String&) { AddToDictionary(); },
       nullptr},
      {"Opening a project not filed yet", [](const String&) {},
       [&](const String& Mode) { Open(WriteProject("New_" + Mode, "Form1", "Text")); },
       "The project New_%2.dpr was not filed in the dictionary %1."},
      {"Add to dictionary, a text missing",
       [this](const String& Mode) {
         W->OpenProject(WriteProject("Add_" + Mode, "Form1", "Missing " + Mode));
         W->btLoadTransClick(W->btLoadTrans);
       },
       [this](const String&) { AddToDictionary(); }, "No text was added to the dictionary %1."},
  };
  for (const char* Mode : {"wal", "delete"}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(QStringLiteral("%1, journal mode %2").arg(C.Name, Mode).toStdString());
      SetJournalMode(Dic, Mode);
      StartWindow();
      W->OpenProject(Path("P/P.dpr"));
      C.Ready(Mode);
      ASSERT_TRUE(DMData->ConDic->CanWrite());
      const QStringList Before = Stored();
      const std::unique_ptr<TADOConnection> Other = HoldDictionary();
      DialogRunner().ClearLog();
      Message.clear();
      W->Info("Before");
      C.Run(Mode);
      QCoreApplication::processEvents();
      Other->RollbackTrans();
      if (!C.NotStored) {
        EXPECT_TRUE(Quiet()) << Message.toStdString();
        EXPECT_EQ(MessagesShown(), 0);
        EXPECT_EQ(W->gbStatus->Caption(), "Done.");
        EXPECT_EQ(DMData->eqDicProjectsProjectName->AsString(), "P.dpr");
        EXPECT_FALSE(Log().join('\n').contains("locked")) << Log().join('\n').toStdString();
      } else {
        EXPECT_EQ(MessagesShown(), 1);
        EXPECT_EQ(Message, String(C.NotStored).replace("%2", Mode).arg(Dic) + Busy);
      }
      EXPECT_EQ(Stored(), Before);
      // Once the other program is done, the same command stores what it must.
      C.Run(Mode);
      QCoreApplication::processEvents();
      EXPECT_TRUE(Quiet()) << Message.toStdString();
      EXPECT_EQ(Stored() != Before, C.NotStored != nullptr);
      CloseWindow();
      EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
      Boxes.clear();
    }
  }
}

// A rule being typed in the Exceptions grid is the user's: a writer that
// fails because another program writes the dictionary takes back only what
// it did itself, and the rule stays typed, to be saved once the other
// program is done. The writers that tell their steps in the status line say
// there that they failed; the others leave it as it was.
TEST_F(DictionaryWriters, AFailedWriteLeavesARuleBeingTypedAsItWas) {
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  const struct {
    const char* Name;
    std::function<void()> Run;
    const char* Status;
  } Writers[] = {
      {"Add to dictionary", [this] { AddToDictionary(); }, "Add to dictionary failed."},
      {"Save to dictionary", [this] { SaveToDictionary(); }, "Before"},
      {"Clean texts", [this] { CleanTexts(); }, "Before"},
      {"Delete filtered", [this] { DeleteFiltered(false); }, "Delete filtered failed."},
      {"Add selection to Exceptions", [this] { AddToExceptions(); }, "Add selection to Exceptions failed."},
      {"Opening a project not filed yet",
       [this] {
         AnswerReading(Message, mrOk);
         W->OpenProject(WriteProject("New", "Form1", "Text"));
       },
       "Done."},
  };
  for (const auto& C : Writers) {
    SCOPED_TRACE(C.Name);
    StartWindow();
    ASSERT_TRUE(DMData->eqExc->Locate("Value", Variant(String("Font.Name")), {}));
    DMData->eqExc->Edit();
    DMData->eqExcValue->SetAsString("TTyped");
    const QStringList Before = Stored();
    const std::unique_ptr<TADOConnection> Other = HoldDictionary();
    Message.clear();
    W->Info("Before");
    C.Run();
    QCoreApplication::processEvents();
    Other->RollbackTrans();
    EXPECT_TRUE(Message.contains("Another program is writing")) << Message.toStdString();
    EXPECT_EQ(W->gbStatus->Caption(), C.Status);
    EXPECT_EQ(Stored(), Before);
    EXPECT_EQ(DMData->eqExc->State(), dsEdit);
    EXPECT_EQ(DMData->eqExcValue->AsString(), "TTyped");
    W->btExcPost->Click();
    EXPECT_TRUE(Read({"SELECT Value FROM Exceptions"}).contains("TTyped"));
    W->OpenProject(Path("P/P.dpr"));  // opened at the next start
    CloseWindow();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
    Boxes.clear();
    // The rule as it was, for the next writer.
    StartWindow();
    DMData->ConDic->Execute("UPDATE Exceptions SET Value = 'Font.Name' WHERE Value = 'TTyped'");
    CloseWindow();
  }
}

// Uses of the dictionary's texts that could not be counted because another
// program was writing the dictionary are said to be not counted, without
// advice to try again: translating again does not count them (the rows are
// translated), and says nothing.
TEST_F(DictionaryWriters, UsesNotCountedWhileAnotherProgramWritesAreSaidSoWithoutAdvice) {
  const QScopedValueRollback<int> Wait(TADOConnection::BusyTimeoutMs(), 300);
  StartWindow();
  ASSERT_TRUE(W->chUsageProc->Checked());
  const QStringList Before = Stored();
  const std::unique_ptr<TADOConnection> Other = HoldDictionary();
  AnswerReading(Message, mrOk);
  W->btRetranslateClick(W->btRetranslateAll);
  Other->RollbackTrans();
  EXPECT_EQ(Message, "The translations are saved in the project, but their uses of the dictionary's texts are not "
                     "counted in the dictionary " + Dic + ".Another program is writing \"" + Dic + "\".");
  EXPECT_TRUE(Translations().contains("Exit|Konec")) << Translations().join('\n').toStdString();
  EXPECT_EQ(Stored(), Before);
  AnswerReading(Message, mrOk);
  W->btRetranslateClick(W->btRetranslateAll);
  EXPECT_EQ(Unused(), 1);
  EXPECT_EQ(Stored(), Before);
  CloseWindow();
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
}

// What Add to dictionary finds missing is decided inside its write: a text
// another program adds and stores while Add to dictionary waits for the
// dictionary is not stored a second time; the text still missing is.
TEST_F(DictionaryWriters, AddToDictionaryDecidesWhatIsMissingInsideItsWrite) {
  StartWindow();
  ShowList(0);
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Dic).constData(), &Other), SQLITE_OK);
  // Stored while the command waits for the dictionary.
  AddToDictionaryWhileWritten(Other, "INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                     "VALUES (9, 'en', 'Open', 0, 0);");
  sqlite3_close(Other);
  EXPECT_EQ(Unused(), 1) << Message.toStdString();
  EXPECT_EQ(Read({"SELECT TextValue, COUNT(*) FROM Texts WHERE Lang = 'en' AND TextValue IN ('Open', 'Close') "
                  "GROUP BY TextValue ORDER BY 1"}),
            QStringList({"Close|1", "Open|1"}));
  CloseWindow();
}

// Add to dictionary decides on what the dictionary holds when it writes,
// whatever another program did while it waited: a text deleted meanwhile is
// added again, a text changed into a missing one is not stored a second time,
// nor, in a dictionary whose IDs are reused (made by another tool, without
// AUTOINCREMENT), a text added where the newest row was deleted.
TEST_F(DictionaryWriters, AddToDictionaryTakesAnotherProgramsWritesDuringItsWait) {
  const struct {
    const char* Name;
    const char* Meanwhile;  // the other program's write, stored while the command waits
    bool IDsReused;
    QStringList Held;  // each original text the dictionary then holds, with its count
  } Cases[] = {
      {"a text deleted", "DELETE FROM Texts WHERE Lang = 'en' AND TextValue = 'Exit'", false,
       {"Close|1", "Exit|1", "Help...|1", "Main|1", "Open|1"}},
      {"a text changed into a missing one", "UPDATE Texts SET TextValue = 'Open' WHERE TextValue = 'Help...'", false,
       {"Close|1", "Exit|1", "Main|1", "Open|1"}},
      {"a text added in place of the newest row, IDs reused",
       "DELETE FROM Texts WHERE ID = (SELECT MAX(ID) FROM Texts); "
       "INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (9, 'en', 'Open', 0, 0)",
       true, {"Close|1", "Exit|1", "Help...|1", "Main|1", "Open|1"}},
      {"a text added, IDs growing",
       "INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (9, 'en', 'Open', 0, 0)", false, {"Close|1", "Exit|1", "Help...|1", "Main|1", "Open|1"}},
  };
  const String Master = Path("Dic/master.mdb");
  ASSERT_TRUE(QFile::copy(Dic, Master));
  for (const char* Mode : {"wal", "delete"}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(QStringLiteral("%1, journal mode %2").arg(C.Name, Mode).toStdString());
      QFile::remove(Dic);
      ASSERT_TRUE(QFile::copy(Master, Dic));
      SetJournalMode(Dic, Mode);
      sqlite3* Other = nullptr;
      ASSERT_EQ(sqlite3_open(QFile::encodeName(Dic).constData(), &Other), SQLITE_OK);
      if (C.IDsReused) {
        // The same table, as a tool that knows no AUTOINCREMENT makes it.
        ASSERT_EQ(sqlite3_exec(Other,
                               "PRAGMA writable_schema = 1; UPDATE sqlite_schema SET sql = replace(sql, "
                               "'AUTOINCREMENT', '') WHERE name = 'Texts'; PRAGMA writable_schema = 0;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(Other);
        ASSERT_EQ(sqlite3_open(QFile::encodeName(Dic).constData(), &Other), SQLITE_OK);
      }
      StartWindow();
      ShowList(0);
      AddToDictionaryWhileWritten(Other, C.Meanwhile);
      sqlite3_close(Other);
      EXPECT_EQ(Unused(), 1) << Message.toStdString();
      EXPECT_EQ(Read({"SELECT TextValue, COUNT(*) FROM Texts WHERE Lang = 'en' GROUP BY TextValue ORDER BY 1",
                      "PRAGMA integrity_check"}),
                C.Held + QStringList{"ok"});
      CloseWindow();
    }
  }
}

// Texts translated since the project's rows were read, in the translation
// dialog with Save (into the project, not the dictionary) or by another
// program writing the project file, are translated: Add to dictionary does
// not add them.
TEST_F(DictionaryWriters, AddToDictionaryLeavesTextsJustTranslated) {
  const struct {
    const char* Name;
    std::function<void()> Translate;  // Open and Close
  } Cases[] = {
      {"in the dialog",
       [this] {
         ShowList(0);
         DialogRunner().Answer([](TComponent*) {
           for (const char* T : {"Otevřít", "Zavřít"}) {
             Translation->mTrans->SetText(T);
             Translation->actSaveExecute(nullptr);
             Translation->actNextExecute(nullptr);
           }
           return int(mrCancel);
         });
         W->btTranslateItemClick(W->btTranslateItem);
       }},
      {"by another program",
       [] {
         sqlite3* Other = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(DMData->ConPrj->FileName()).constData(), &Other), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(Other,
                                "UPDATE Data SET Translated = 1, ValueTranslated = CASE ValueOriginal WHEN 'Open' "
                                "THEN 'Otevřít' ELSE 'Zavřít' END WHERE ValueOriginal IN ('Open', 'Close')",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK)
             << sqlite3_errmsg(Other);
         sqlite3_close(Other);
       }},
  };
  const QStringList Before = Stored();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartWindow();
    ShowList(0);
    C.Translate();
    ASSERT_TRUE(Translations().contains("Open|Otevřít")) << Translations().join('\n').toStdString();
    ASSERT_TRUE(Translations().contains("Close|Zavřít")) << Translations().join('\n').toStdString();
    AddToDictionary();
    EXPECT_EQ(Unused(), 1) << Message.toStdString();
    EXPECT_EQ(Stored(), Before);
    EXPECT_EQ(W->mRes->Lines()->Strings(W->mRes->Lines()->Count() - 1), "Texts added to dictionary: 0 ");
    // Untranslated again for the next case.
    DMData->ConPrj->Execute("UPDATE Data SET Translated = 0, ValueTranslated = '' WHERE ValueOriginal IN ('Open', 'Close')");
    CloseWindow();
  }
}

// A full disk under the dictionary: each writer stores its change whole or
// not at all. The failure stops it with one message naming the dictionary and
// what it did not store, followed by the cause; the dictionary holds what it
// held, and the status line says so where the command writes its steps
// there. Once there is space, the same command stores its change.
TEST_F(DictionaryWriters, AWriteThatFailsOnAFullDiskStopsWithOneMessageAndStoresNothing) {
  const auto Retranslate = [this] {
    AnswerReading(Message, mrOk);
    W->btRetranslateClick(W->btRetranslateAll);
  };
  const struct {
    const char* Name;
    std::function<void()> Run;
    const char* NotStored;  // with %1 for the dictionary
    int Messages;           // the message, and a question before it
    const char* Saved;      // a project row the command saved all the same
    bool Again;             // the same command again changes the dictionary
    const char* Status;     // the status line afterwards; null: as it was
  } Cases[] = {
      // The first, while the dictionary has the text; once translated, the
      // rows are not translated again: no use to count.
      {"Retranslate all with the usage counter", Retranslate,
       "The translations are saved in the project, but their uses of the dictionary's texts are not counted in the "
       "dictionary %1.",
       1, "Exit|Konec", false, "Done."},
      {"Add to dictionary", [this] { AddToDictionary(); }, "No text was added to the dictionary %1.", 1, nullptr, true,
       "Add to dictionary failed."},
      {"Save to dictionary", [this] { SaveToDictionary(); },
       "The translation is saved in the project, but not in the dictionary %1.", 1, "Open|Zkouška", true, nullptr},
      {"Clean texts", [this] { CleanTexts(); }, "No text of the dictionary %1 was cleaned.", 1, nullptr, true, nullptr},
      {"Add selection to Exceptions", [this] { AddToExceptions(); },
       "The exception rule was not added to the dictionary %1.", 1, nullptr, true, "Add selection to Exceptions failed."},
      {"Delete filtered", [this] { DeleteFiltered(false); }, "No text was deleted from the dictionary %1.", 2, nullptr,
       true, "Delete filtered failed."},
      // The last: the next start opens that project.
      {"Opening a project",
       [this] {
         AnswerReading(Message, mrOk);
         W->OpenProject(Path("Q/Q.dpr"));
       },
       "The project Q.dpr was not filed in the dictionary %1.", 1, nullptr, true, "Done."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QStringList Before = Stored();
    StartWindow();
    DialogRunner().ClearLog();
    Message.clear();
    W->Info("Before");
    {
      TFullDisk Full(Dic);
      C.Run();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(W->gbStatus->Caption(), C.Status ? C.Status : "Before");
    EXPECT_TRUE(Message.startsWith(QString(C.NotStored).arg(Dic))) << Message.toStdString();
    EXPECT_TRUE(Message.contains("disk is full")) << Message.toStdString();
    EXPECT_EQ(MessagesShown(), C.Messages);
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
    EXPECT_EQ(Stored(), Before);
    if (C.Saved) {
      EXPECT_TRUE(Translations().contains(C.Saved)) << Translations().join('\n').toStdString();
    }
    if (C.Again) {
      // The message's answer is queued again, unused: nothing is said.
      C.Run();
      QCoreApplication::processEvents();
      EXPECT_EQ(DialogRunner().EndScript(), 1);
      DialogRunner().BeginScript();
      EXPECT_NE(Stored(), Before);
    }
    CloseWindow();
  }

  // The start's reset of the usage counts: the start goes on, the counts stay.
  const QStringList Before = Stored();
  {
    StartWindow();
    W->chResetUsage->SetChecked(true);
    CloseWindow();
  }
  Message.clear();
  AnswerReading(Message, mrOk);
  {
    TFullDisk Full(Dic);
    StartWindow();
  }
  EXPECT_TRUE(Message.startsWith("The usage counts were not reset in the dictionary " + Dic + "."))
      << Message.toStdString();
  EXPECT_TRUE(DMData->ConDic->Connected());
  EXPECT_TRUE(DMData->ConPrj->Connected());
  EXPECT_EQ(Stored(), Before);
  CloseWindow();
  StartWindow();
  EXPECT_NE(Stored(), Before);
}

// Each text goes into the dictionary under the project open when it is added
// and its form: Add to dictionary and Save to dictionary, after a project's
// first opening, after another project's, and after the project is opened
// again; a form of one name in two projects is one form of each.
TEST_F(DictionaryWriters, TextsAreFiledUnderTheOpenProjectAndItsForm) {
  const String Q = Path("Q/Q.dpr");
  const String R = WriteProject("R", "Form1", "Another");
  StartWindow();  // P, opened again at the start
  // Each command says nothing: its message's answer is left.
  AddToDictionary();
  EXPECT_EQ(Unused(), 1);
  W->OpenProject(Q);
  W->btLoadTransClick(W->btLoadTrans);
  AddToDictionary();
  EXPECT_EQ(Unused(), 1);
  W->OpenProject(R);
  W->btLoadTransClick(W->btLoadTrans);
  SaveToDictionary();
  EXPECT_EQ(Unused(), 1);
  W->OpenProject(Path("P/P.dpr"));
  SaveToDictionary();
  EXPECT_EQ(Unused(), 1);
  CloseWindow();
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
  EXPECT_EQ(Forms(), (QStringList{"P.dpr|Form1", "Q.dpr|Form2", "R.dpr|Form1"}));
  EXPECT_EQ(Filed(), (QStringList{"-|-|en|Main", "-|-|cs|Hlavní", "-|-|en|Help...", "-|-|cs|Nápověda...", "-|-|en|Exit",
                                  "-|-|cs|Konec", "P.dpr|Form1|en|Open", "P.dpr|Form1|en|Close", "Q.dpr|Form2|en|Other",
                                  "R.dpr|Form1|en|Another", "R.dpr|Form1|cs|Zkouška", "P.dpr|Form1|cs|Zkouška"}));
}

// A project whose filing failed at its opening (a full disk) is no project of
// the dictionary's until a text is filed: the first writer that files a text
// of it once there is space files the project and the form with the text, in
// its one write, and never under the project opened before, also where that
// project has a form of the same name. A write that fails again takes the
// project back with the text. Writers that file by other names than the open
// project's keep to them: the record editor's duplicate stays with the text
// it duplicates, the import files under the names its records give.
TEST_F(DictionaryWriters, TheTextsOfAProjectWhoseFilingFailedAreFiledUnderItOnceThereIsSpace) {
  StartWindow();
  AddToDictionary();  // P's form Form1 and two of its texts
  EXPECT_EQ(Unused(), 1);
  CloseWindow();
  const auto Add = [this](int) { AddToDictionary(); };
  // Again from "All texts": the attempt that failed saved the translation in the project.
  const auto Save = [this](int Attempt) { SaveToDictionary(Attempt == 0 ? 0 : 4); };
  const auto Duplicate = [this](int) {
    ASSERT_TRUE(DMData->qDicTbl->Locate("en", Variant("Open"), {}));
    DialogRunner().Answer([](TComponent*) {
      EXPECT_TRUE(DicEdit->qDic->Locate("Lang", Variant("en"), {}));
      DicEdit->btDuplicClick(nullptr);
      DicEdit->qDicLang->SetAsString("de");
      DicEdit->qDicTextValue->SetAsString("Öffnen");
      DicEdit->qDic->Post();
      return int(mrCancel);
    });
    W->btEditDicClick(W->btEditDic);
  };
  const auto Import = [this](int) {
    const String Name = W->ePrj->Text();
    Write("import.csv", QStringLiteral("ProjectName,FormName,Lang,TextValue\r\n%1,Form2,de,Andere\r\n")
                            .arg(Name)
                            .toUtf8());
    ImportWithWizard(Path("import.csv"), 0, {}, nullptr, nullptr);
    AddToDictionary();
  };
  const struct {
    const char* Name;
    const char* Form;  // of the project whose filing fails; P has Form1
    std::function<void(int)> Run;
    bool FailsFirst;    // run on the full disk first, then again
    QStringList Filed;  // the texts filed, %1 the project's name without ".dpr"
    bool FilesProject;  // the project is filed
    int Quiet;          // the answers to messages left, once there is space: nothing is said
  } Cases[] = {
      {"Add to dictionary, a form of another name", "Form2", Add, true, {"%1.dpr|Form2|en|Text of %1"}, true, 1},
      {"Add to dictionary, a form of the same name", "Form1", Add, true, {"%1.dpr|Form1|en|Text of %1"}, true, 1},
      {"Save to dictionary, a form of another name", "Form2", Save, true,
       {"%1.dpr|Form2|en|Text of %1", "%1.dpr|Form2|cs|Zkouška"}, true, 1},
      {"Save to dictionary, a form of the same name", "Form1", Save, true,
       {"%1.dpr|Form1|en|Text of %1", "%1.dpr|Form1|cs|Zkouška"}, true, 1},
      {"Duplicate in the record editor", "Form1", Duplicate, false, {"P.dpr|Form1|de|Öffnen"}, false, 0},
      {"Import naming the project, then Add to dictionary", "Form2", Import, false,
       {"%1.dpr|Form2|de|Andere", "%1.dpr|Form2|en|Text of %1"}, true, 1},
  };
  int N = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Name = QStringLiteral("X%1").arg(++N);
    const String Project = WriteProject(Name, C.Form, "Text of " + Name);
    StartWindow();
    ASSERT_EQ(W->ePrj->Text(), "P.dpr");
    Message.clear();
    {
      TFullDisk Full(Dic);
      AnswerReading(Message, mrOk);
      W->OpenProject(Project);
    }
    ASSERT_TRUE(Message.startsWith("The project " + Name + ".dpr was not filed in the dictionary")) << Message.toStdString();
    W->btLoadTransClick(W->btLoadTrans);
    const QStringList Before = Stored();
    const QStringList FiledBefore = Filed();
    if (C.FailsFirst) {
      Message.clear();
      {
        TFullDisk Full(Dic);
        C.Run(0);
        QCoreApplication::processEvents();
      }
      EXPECT_TRUE(Message.contains("disk is full")) << Message.toStdString();
      EXPECT_EQ(Unused(), 0);
      EXPECT_EQ(Stored(), Before);
    }
    C.Run(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Unused(), C.Quiet);
    QStringList Want;
    for (const String& F : C.Filed) Want << (F.contains("%1") ? F.arg(Name) : F);
    EXPECT_EQ(Filed().mid(FiledBefore.size()), Want);
    EXPECT_EQ(Filed().mid(0, FiledBefore.size()), FiledBefore);
    // The project once, and each form under its own project.
    const QStringList F = Forms();
    EXPECT_EQ(F.filter(QRegularExpression("^" + Name + "\\.dpr\\|")).size(), C.FilesProject ? 1 : 0)
        << F.join('\n').toStdString();
    EXPECT_EQ(F.filter(QRegularExpression("^P\\.dpr\\|")), QStringList{"P.dpr|Form1"}) << F.join('\n').toStdString();
    EXPECT_TRUE(Read({"SELECT ProjectName FROM Projects GROUP BY ProjectName HAVING COUNT(*) > 1"}).isEmpty());
    W->OpenProject(Path("P/P.dpr"));  // opened at the next start
    CloseWindow();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
  }
}

}  // namespace

// A dictionary read as unchanging (in WAL mode, in a folder the translator
// may not write): a colleague's program that opens it and reads it, making
// its "-wal" and "-shm" files, blocks no dictionary step, while it reads and
// after it closed. Once the colleague changes the dictionary, a step is
// refused, naming the file and saying how to read it again.
TEST_F(DictionaryWriters, AColleagueReadingTheDictionaryBlocksNothingAndAChangeSaysTheWayOn) {
  SetJournalMode(Dic, "wal");
  {
    const TFailingFileCalls ReadOnly(Path("Dic"), fcFolderWrite);
    StartWindow();
  }
  ASSERT_FALSE(DMData->ConDic->CanWrite());
  // Retranslate all, then the dictionary page read again: what each shows,
  // in its own box or in the error box of an exception it raises.
  const auto Steps = [this] {
    Boxes.clear();
    for (const std::function<void()>& Step : std::initializer_list<std::function<void()>>{
             [this] { W->btRetranslateClick(W->btRetranslateAll); }, [this] { W->RefreshDictionary(true); }}) {
      try {
        Step();
      } catch (const Exception& E) {
        Boxes << E.Message();
      }
    }
    return Boxes.join('\n');
  };
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Dic).constData(), &Other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Other, "SELECT count(*) FROM Texts", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_TRUE(QFile::exists(Dic + "-wal"));
  EXPECT_EQ(Steps(), String()) << "the colleague reading";
  EXPECT_TRUE(Translations().contains("Exit|Konec")) << Translations().join('\n').toStdString();
  sqlite3_close(Other);
  EXPECT_EQ(Steps(), String()) << "the colleague gone";
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Dic).constData(), &Other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Other, "INSERT INTO Exceptions (FieldName, Value) VALUES ('ValueOriginal', 'Other')", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(Other);
  EXPECT_TRUE(Steps().contains("\"" + Dic + "\" was changed by another program since it was opened for reading; nothing "
                               "more is read from it until it is opened again. Start the program again to read the "
                               "dictionary as it is now."))
      << Boxes.join('\n').toStdString();
  CloseWindow();
}
