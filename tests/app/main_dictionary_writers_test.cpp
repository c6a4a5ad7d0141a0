// Every command that writes the dictionary, on a dictionary that cannot be
// written (a file the user may only read) and on a full disk under it: each
// asks first and is refused once, naming the dictionary; a write that fails
// stops with one message naming the file, and the dictionary keeps what it held.
#include "MainFixture.h"

#include "../FailingFileCalls.h"
#include "../FullDisk.h"

#include <QCoreApplication>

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

  // What the dictionary file holds, read by a connection of its own.
  QStringList Stored() const {
    TADOConnection C(nullptr);
    C.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Dic));
    C.SetMode(cmRead);
    C.Open();
    QStringList S;
    for (const char* Sql : {"SELECT ProjectID, ProjectName FROM Projects", "SELECT FormID, ProjectID, FormName FROM Forms",
                            "SELECT ID, TextID, Lang, TextValue FROM Texts", "SELECT * FROM Exceptions",
                            "SELECT TextID, Lang FROM Texts_UsageCount"})
      S << QueryRows(&C, QString::fromLatin1(Sql) + " ORDER BY 1, 2");
    return S;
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
  // Zkouška typed for the first text to translate, which the box keeps when
  // nothing is saved; closing then drops it.
  void SaveToDictionary() {
    ShowList(0);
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

  String Dic;
  String Message;
  QStringList Boxes;  // the application's error boxes
};

// A dictionary that cannot be written: each writer asks first and is refused
// once, naming the dictionary; nothing is written, nothing of the project is
// saved by the refused command. The opening of a project and a translation
// with the usage counter say it in the log, and go on.
TEST_F(DictionaryWriters, EachWriterOfADictionaryThatCannotBeWrittenIsRefusedOnceNamingIt) {
  const QStringList Before = Stored();
  TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
  const struct {
    const char* Name;
    std::function<void()> Run;
    const char* Refused;  // after "The dictionary <file> is open for reading only: "
  } Cases[] = {
      {"Add to dictionary", [this] { AddToDictionary(); }, "nothing can be added to it."},
      {"Save to dictionary", [this] { SaveToDictionary(); },
       "the translation is not saved. Save stores it in the project alone."},
      {"Clean texts", [this] { CleanTexts(); }, "its texts cannot be cleaned."},
      {"Delete filtered", [this] { DeleteFiltered(false); }, "nothing can be deleted from it."},
      {"Delete filtered usage", [this] { DeleteFiltered(true); }, "nothing can be deleted from it."},
      {"Add selection to Exceptions", [this] { AddToExceptions(); }, "no exception rule can be added to it."},
      {"Import", [this] { Import(); }, "nothing can be imported into it."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartWindow();
    ASSERT_FALSE(DMData->ConDic->CanWrite());
    const QStringList Project = Translations();
    DialogRunner().ClearLog();
    Message.clear();
    C.Run();
    EXPECT_EQ(Message, "The dictionary " + Dic + " is open for reading only: " + C.Refused);
    // Save to dictionary: closing the dialog then asks about the typed translation.
    EXPECT_EQ(MessagesShown(), C.Name == QLatin1String("Save to dictionary") ? 2 : 1);
    EXPECT_EQ(Translations(), Project);
    CloseWindow();
    EXPECT_EQ(Stored(), Before);
  }

  StartWindow();
  // Texts are translated, their uses not counted; the project not yet in the
  // dictionary opens without it.
  DialogRunner().ClearLog();
  W->btRetranslateClick(W->btRetranslateAll);
  EXPECT_TRUE(Logged("The dictionary " + Dic + " is open for reading only: the uses of its texts are not counted."))
      << Log().join('\n').toStdString();
  EXPECT_TRUE(Translations().contains("Exit|Konec")) << Translations().join('\n').toStdString();
  W->OpenProject(Path("Q/Q.dpr"));
  EXPECT_TRUE(Logged("The dictionary " + Dic + " is open for reading only: the project Q.dpr is not filed in it."))
      << Log().join('\n').toStdString();
  EXPECT_EQ(W->ePrj->Text(), "Q.dpr");
  EXPECT_EQ(MessagesShown(), 0);

  // The editor shows the texts for reading, as its caption says.
  ASSERT_TRUE(DMData->qDicTbl->Locate("TextID", Variant(1), {}));
  DialogRunner().Answer([this](TComponent*) {
    EXPECT_EQ(DicEdit->Caption(), "Dictionary - " + Dic + " (open for reading only)");
    EXPECT_EQ(DicEdit->qDic->RecordCount(), 2);
    EXPECT_FALSE(DicEdit->qDic->CanModify());
    for (TvDBMoveButton* B : {DicEdit->btDuplic, DicEdit->btDelete}) EXPECT_FALSE(B->Enabled()) << B->Name().toStdString();
    return int(mrCancel);
  });
  W->btEditDicClick(W->btEditDic);
  CloseWindow();
  EXPECT_EQ(Stored(), Before);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();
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
       "The exception rule was not added to the dictionary %1.", 1, nullptr, true, nullptr},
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

}  // namespace
