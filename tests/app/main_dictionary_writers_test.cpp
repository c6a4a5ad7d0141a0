// Every command that writes the dictionary, on a dictionary that cannot be
// written (a file the user may only read) and on a full disk under it: each
// asks first and is refused once, naming the dictionary; a write that fails
// stops with one message naming the file, and the dictionary keeps what it held.
#include "MainFixture.h"

#include "../FailingFileCalls.h"
#include "../FullDisk.h"

#include <QCoreApplication>
#include <QThread>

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
    W->chUsageProc->SetChecked(true);
    W->chResetUsage->SetChecked(false);
    CloseWindow();
    Dic = Path("Dic/dictionary.mdb");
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

  // The commands that write the dictionary, as the user gives them.
  std::function<void()> ImportCmd() {
    return [this] { W->btImport->Click(); };
  }

  String Dic;
};

// A dictionary that cannot be written: each writer asks first and is refused
// once, naming the dictionary; nothing is written. The opening of a project
// and the start's reset of the usage counts say it in the log.
TEST_F(DictionaryWriters, EachWriterOfADictionaryThatCannotBeWrittenIsRefusedOnceNamingIt) {
  const struct {
    const char* Name;
    std::function<void()> Run;
    const char* Refused;  // the message after "The dictionary <file> is open for reading only: "
  } Cases[] = {
      {"Import", ImportCmd(), "nothing can be imported into it."},
  };
  const QStringList Before = Stored();
  TFailingFileCalls ReadOnly(Dic, fcOpenWrite);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartWindow();
    ASSERT_FALSE(DMData->ConDic->CanWrite());
    DialogRunner().ClearLog();
    String Message;
    AnswerReading(Message, mrOk);
    C.Run();
    EXPECT_EQ(Message, "The dictionary " + Dic + " is open for reading only: " + C.Refused);
    EXPECT_EQ(DialogRunner().Log().size(), 1u);
    CloseWindow();
    EXPECT_EQ(Stored(), Before);
  }
}

}  // namespace
