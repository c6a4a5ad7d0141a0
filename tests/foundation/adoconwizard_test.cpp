// The connection wizard: connection strings pointed at files, passwords kept
// out of every log, data link files, and the error dialog's paths.
#include "ADOConEd.h"
#include "ADOConStr.h"
#include "ADOConWizard.h"
#include "ADOConWizard_Form.h"
#include "Dialogs.h"
#include "Encoding.h"
#include "SysUtils.h"
#include "vdlg.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ends at "Data Source=", so appending a path, quoted or raw, forms a complete Jet connection
// string.
const String Jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

// A SQLite database file with one table.
void MakeDb(const String& Path) {
  // CreateIfMissing lets Open create the file, and the path is quoted so a name with ';' or quotes
  // stays one value.
  TADOConnection C(nullptr);
  C.SetCreateIfMissing(true);
  C.SetConnectionString(Jet + QuoteConnectionStringValue(Path));
  C.Open();
  C.Execute(QStringLiteral("CREATE TABLE t(a INTEGER)"));
  C.Close();
}

String ValueOf(const String& ConStr, const char* Key) {
  // Looks the key up in the parsed items, so any quoting around the value is already removed in
  // the result.
  return ConnectionStringValue(ParseConnectionString(ConStr), QLatin1String(Key));
}

// Thin wrapper so the tests can read a whole text file in one call.
String ReadText(const String& Path) { return ReadTextFile(Path); }

class ConWizard : public ::testing::Test {
protected:
  // Each test gets a fresh temporary folder holding Good.mdb. The wizard works on Con, searches
  // that folder for data link files, and every OnInfo line is copied into Info for checking.
  void SetUp() override {
    DialogRunner().BeginScript();
    DialogRunner().ClearLog();
    ASSERT_TRUE(Tmp.isValid());
    // AddBackslash gives Dir a trailing separator, so file names can be appended directly.
    Dir = AddBackslash(Tmp.path());
    Good = Dir + QStringLiteral("Good.mdb");
    MakeDb(Good);
    Wiz.SetADOConnection(&Con);
    Wiz.SetUDLFilePath(Dir);
    Wiz.OnInfo = [this](TObject*, const String& S) { Info << S; };
  }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0);
    // The wizard's file dialog changes the working folder, so it is put back for the next test.
    QDir::setCurrent(OldDir);  // the wizard's file dialog follows the choice
  }

  // A data link file in the test folder.
  void Udl(const char* Name, const String& ConStr) { WriteDataLinkFile(Dir + QLatin1String(Name), ConStr); }

  // Captured when the fixture is constructed, before SetUp or any dialog runs.
  const String OldDir = QDir::currentPath();
  QTemporaryDir Tmp;
  String Dir, Good;
  // Declared before Wiz, so Con is destroyed after the wizard that points at it.
  TADOConnection Con{nullptr};
  TADOConWizard Wiz{nullptr};
  QStringList Info;
};

// ---------------------------------------------------------------- strings

TEST(ConWizardStrings, PointingAStringAtAFile) {
  struct Case {
    const char* Name;
    String ConStr, File;
    bool Has;
    String Expected;
    TProviderType Provider;
  };
  // Has false means SetDBFileInConStr must return false and leave Result alone; Provider is the
  // type it must detect in either case.
  const Case Cases[] = {
      {"jet value replaced, the rest kept", Jet + "C:\\Data\\Old.mdb;Persist Security Info=False", "D:\\New.mdb", true,
       Jet + "D:\\New.mdb;Persist Security Info=False", ptJET},
      {"value at the end without ;", Jet + "C:\\Old.mdb", "/tmp/New.mdb", true, Jet + "/tmp/New.mdb", ptJET},
      {"ace, letter case of keys ignored", "provider=microsoft.ace.oledb.12.0;DATA SOURCE=x.xlsx;Extended Properties=\"Excel 12.0 Xml;HDR=Yes\"",
       "/d/B.xlsx", true,
       "provider=microsoft.ace.oledb.12.0;DATA SOURCE=/d/B.xlsx;Extended Properties=\"Excel 12.0 Xml;HDR=Yes\"", ptACE},
      {"odbc folder gets the file's folder, DefaultDir goes",
       "Provider=MSDASQL.1;DBQ=C:\\Data;DefaultDir=C:\\Data;Driver={MDBTools}", "/home/u/x/New.mdb", true,
       "Provider=MSDASQL.1;DBQ=/home/u/x;Driver={MDBTools}", ptMSDA},
      {"odbc items inside Extended Properties",
       "Provider=MSDASQL.1;Extended Properties=\"DBQ=C:\\a.mdb;DefaultDir=C:\\;DriverId=25\"", "/n/b.mdb", true,
       "Provider=MSDASQL.1;Extended Properties=\"DBQ=/n/b.mdb;DriverId=25\"", ptMSDA},
      {"text folder", Jet + "C:\\Data;Extended Properties=\"Text;HDR=Yes;FMT=Delimited\"", "/in/a.csv", true,
       Jet + "/in;Extended Properties=\"Text;HDR=Yes;FMT=Delimited\"", ptJET},
      {"sql server catalog", "Provider=SQLOLEDB.1;Initial Catalog=Old;Data Source=srv", "NewCat", true,
       "Provider=SQLOLEDB.1;Initial Catalog=NewCat;Data Source=srv", ptSQLOLEDB},
      {"file name with ; is quoted", Jet + "a.mdb", "/t/a;b.mdb", true, Jet + "\"/t/a;b.mdb\"", ptJET},
      {"file name with quotes", Jet + "a.mdb", "/t/it's \"x\".mdb", true, Jet + "\"/t/it's \"\"x\"\".mdb\"", ptJET},
      {"unknown provider", "Driver={SQLite3};Database=/a.db", "/b.db", false, String(), ptNone},
      {"no provider item", "Data Source=/a.mdb", "/b.mdb", false, String(), ptNone},
      {"jet without a file key", "Provider=Microsoft.Jet.OLEDB.4.0;Mode=Read", "/b.mdb", false, String(), ptJET},
  };
  // One wizard serves all cases; ProviderType is checked after every call, so each call must set
  // it afresh.
  TADOConWizard W(nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The sentinel shows whether a failing call wrote to Result.
    String Result = QStringLiteral("untouched");
    EXPECT_EQ(W.SetDBFileInConStr(C.ConStr, C.File, Result), C.Has);
    EXPECT_EQ(W.ProviderType, C.Provider);
    EXPECT_EQ(Result, C.Has ? C.Expected : QStringLiteral("untouched"));
    // The text case ("/in") swaps the folder, not the file, so reading it back would not give the
    // file. Only Jet cases that succeeded are read back.
    if (C.Has && C.Provider == ptJET && !C.File.startsWith(QLatin1String("/in"))) {
      EXPECT_EQ(W.GetDBFileFromConStr(Result), C.File);  // reads back as one value
    }
  }
  String Out;
  // A value that opens a quote and never closes it is rejected with an EDatabaseError rather than
  // guessed at.
  EXPECT_THROW(W.SetDBFileInConStr(Jet + "\"a.mdb", "/b.mdb", Out), EDatabaseError);
}

TEST(ConWizardStrings, DatabaseFileOfAString) {
  struct Case {
    String ConStr, File;
  };
  const Case Cases[] = {
      {Jet + "C:\\Data\\My.MDB;Mode=Read", "C:\\Data\\My.MDB"},  // letter case kept
      {Jet + "/d/Last.mdb", "/d/Last.mdb"},                     // at the end, no ";"
      {"Provider=MSDASQL;DBQ=/b.mdb", "/b.mdb"},
      {"Provider=MSDASQL;SOURCEDB=/a.dbc;DBQ=/b.mdb", "/a.dbc"},  // the key listed last wins
      {Jet + "\"/t/a;b.mdb\";Mode=Read", "/t/a;b.mdb"},
      {"Provider=Other;Data Source=/x.mdb", String()},
  };
  TADOConWizard W(nullptr);
  for (const Case& C : Cases) EXPECT_EQ(W.GetDBFileFromConStr(C.ConStr), C.File) << C.ConStr.toStdString();
}

// ---------------------------------------------------------------- connecting

TEST_F(ConWizard, OwnPasswordIsKeptWithoutTheHandler) {
  // The password contains ';', so it only survives as one value if the string quotes it.
  const String Str = Jet + QuoteConnectionStringValue(Good) + ";Jet OLEDB:Database Password=\"s;1\"";
  ASSERT_TRUE(Wiz.ConnectToStr(Str));
  EXPECT_EQ(ValueOf(Con.ConnectionString(), "Jet OLEDB:Database Password"), QStringLiteral("s;1"));

  // With the handler, its password replaces the string's one.
  Wiz.OnGetDBFilePassword = [](TObject*, String& User, String& Psw) {
    // The handler is called with an empty user and password, not with the values already in the
    // string.
    EXPECT_TRUE(User.isEmpty() && Psw.isEmpty());
    Psw = QStringLiteral("n\"ew");
  };
  ASSERT_TRUE(Wiz.ConnectToStr(Str));
  const auto Items = ParseConnectionString(Con.ConnectionString());
  // Counts every item with a password key, so a leftover second password item would fail the test.
  int Count = 0;
  for (const auto& It : Items)
    if (IsPasswordKey(It.Key)) {
      ++Count;
      EXPECT_EQ(It.Value, QStringLiteral("n\"ew"));
    }
  EXPECT_EQ(Count, 1);
  EXPECT_EQ(ValueOf(Con.ConnectionString(), "Data Source"), Good);
}

TEST_F(ConWizard, ConnectedFileKeepsLetterCase) {
  const String Mixed = Dir + QStringLiteral("MyBase.MDB");
  MakeDb(Mixed);
  // Nothing is reported before a connection, and nothing again after Disconnect.
  EXPECT_TRUE(Wiz.ConnectedFile().isEmpty());
  ASSERT_TRUE(Wiz.ConnectToStr(Jet + Mixed));
  EXPECT_EQ(Wiz.ConnectedFile(), Mixed);
  Wiz.Disconnect();
  EXPECT_TRUE(Wiz.ConnectedFile().isEmpty());
}

TEST(ConWizardLife, AFreedConnectionIsForgotten) {
  // Freeing the connection must clear the wizard's pointer; the later calls then fail or return
  // empty instead of using a freed object.
  TADOConWizard W(nullptr);
  auto* C = new TADOConnection(nullptr);
  W.SetADOConnection(C);
  C->Free();
  EXPECT_EQ(W.ADOConnection(), nullptr);
  EXPECT_FALSE(W.OpenAll_LastFile());
  EXPECT_TRUE(W.ConnectedFile().isEmpty());
}

TEST_F(ConWizard, AFailedAttemptIsLoggedAndCaught) {
  // The empty string is a second failure. Info must still start with the first attempt's three
  // lines: the file, the error, then the "***" separator.
  EXPECT_FALSE(Wiz.ConnectToStr(Jet + Dir + "missing.mdb"));
  EXPECT_FALSE(Wiz.ConnectToStr(String()));
  ASSERT_GE(Info.size(), 3);
  EXPECT_EQ(Info[0], QStringLiteral("DB FILE: ") + Dir + "missing.mdb");
  EXPECT_TRUE(Info[1].startsWith(QLatin1String("ADO ERROR: ")));
  EXPECT_EQ(Info[2], QStringLiteral("***"));
  // Every line sent to OnInfo is also kept in LogText.
  EXPECT_EQ(Wiz.LogText->Count(), Info.size());
}

// The secret must not reach any log: OnInfo, the log, the error dialog's
// memo, the saved log and what the program's own log file gets.
TEST_F(ConWizard, ASecretReachesNoLog) {
  // The secret contains ';', a single quote and a double quote, so every quoting path is
  // exercised. "Zx9" is the part that must never appear.
  const String Secret = QStringLiteral("Zx9;Secret'\"");
  const String Quoted = QuoteConnectionStringValue(Secret);
  Wiz.SetLogDetails(true);
  // Each of the three password key spellings is tried once against the good file and once against
  // a missing one.
  for (const char* Key : {"Password", "PWD", "Jet OLEDB:Database Password"}) {
    Wiz.ConnectToStr(Jet + QuoteConnectionStringValue(Good) + ";" + Key + "=" + Quoted);
    Wiz.ConnectToStr(Jet + Dir + "missing.mdb;" + Key + "=" + Quoted);
  }
  // Pointing Con at a missing file makes OpenAll_LastFile fail and show the error dialog scripted
  // below. The handler adds the secret once more as a password.
  Con.SetConnectionString(Jet + Dir + "missing.mdb;Password=" + Quoted);
  Wiz.OnGetDBFilePassword = [&](TObject*, String&, String& Psw) { Psw = Secret; };

  String Memo, SavedByButton;
  // First scripted answer, for the error dialog: open the details, capture the memo, save the log
  // with the button, then answer No.
  DialogRunner().Answer([&](TComponent* C) {
    auto* F = dynamic_cast<TADOConForm*>(C);
    EXPECT_NE(F, nullptr);
    F->btDetail->Click();
    EXPECT_TRUE(F->pDetail->Visible());
    EXPECT_FALSE(F->btDetail->Enabled());
    Memo = F->Memo->Lines()->Text();
    F->btSaveLog->Click();
    return int(mrNo);
  });
  // Second scripted answer, for the confirmation shown after saving with the button.
  DialogRunner().Answer([&](TComponent* C) {  // "File ... was saved."
    const auto* D = dynamic_cast<TvDlgForm*>(C);
    EXPECT_NE(D, nullptr);
    if (D && !D->DlgLabels.empty()) SavedByButton = D->DlgLabels.front()->Caption();
    return int(mrOk);
  });
  EXPECT_FALSE(Wiz.OpenAll_LastFile());
  EXPECT_TRUE(SavedByButton.contains(QLatin1String("was saved")));
  EXPECT_TRUE(Memo.contains(QLatin1String("ADO ERROR: ")));

  String LogFile = Dir + QStringLiteral("saved.log");
  ASSERT_TRUE(Wiz.SaveLog(LogFile));
  // All places a log can reach are joined so one search covers them all.
  const String Everything = Info.join(QLatin1Char('\n')) + Wiz.LogText->Text() + Memo + ReadText(LogFile);
  EXPECT_TRUE(Everything.contains(QLatin1String("Password=*****")));
  EXPECT_FALSE(Everything.contains(QLatin1String("Zx9")));
  for (const QFileInfo& Fi : QDir(Dir).entryInfoList({QStringLiteral("*.log")}, QDir::Files))
    EXPECT_FALSE(ReadText(Fi.filePath()).contains(QLatin1String("Zx9"))) << Fi.fileName().toStdString();
  // At least two log files must exist: saved.log and the one written by the button. Both were
  // checked for the secret above.
  EXPECT_GE(QDir(Dir).entryList({QStringLiteral("*.log")}, QDir::Files).size(), 2);
}

// ---------------------------------------------------------------- data link files

TEST_F(ConWizard, DataLinkFilesWithNonLatinPaths) {
  // Cyrillic letters and a Latin letter with a caron check that the folder name survives both the
  // data link file and the connection.
  const String Sub = Dir + QStringLiteral("Данные ž");
  ASSERT_TRUE(ForceDirectories(Sub));
  const String Db = Sub + QStringLiteral("/Kniha_č.mdb");
  MakeDb(Db);
  Udl("Mine_mdb.udl", Jet + Sub + QStringLiteral("/Other.mdb;Mode=Read"));
  const QByteArray Bytes = ReadFileBytes(Dir + "Mine_mdb.udl");
  ASSERT_GE(Bytes.size(), 2);
  // Data link files are written in UTF-16 little endian, starting with the FF FE byte order mark.
  EXPECT_EQ(Bytes.left(2), QByteArray("\xFF\xFE"));
  EXPECT_EQ(ReadDataLinkFile(Dir + "Mine_mdb.udl"), Jet + Sub + "/Other.mdb;Mode=Read");

  // The data link file names Other.mdb, but the connection must end up on Db, the file asked for.
  ASSERT_TRUE(Wiz.ConnectToFile(Db, true));
  EXPECT_EQ(Wiz.ConnectedFile(), Db);
  EXPECT_EQ(Con.FileName(), Db);
}

TEST_F(ConWizard, DataLinkFilesAreTriedInOrderByMask) {
  // Files are tried in name order: A fails because its provider cannot take a file, B then
  // succeeds, so C is never opened and D does not match the mask.
  Udl("B_mdb.udl", Jet + "C:\\x.mdb");
  Udl("A_mdb.udl", "Provider=SQLOLEDB;Initial Catalog=x");  // fails: not ours
  Udl("C_mdb.udl", Jet + "C:\\never.mdb");                  // not reached
  Udl("D_xls.udl", Jet + "C:\\never.xls");                  // other mask
  Wiz.SetUDLFileMask(QStringLiteral("*_mdb.udl"));
  Wiz.SetLogDetails(true);
  ASSERT_TRUE(Wiz.ConnectToFile(Good, true));
  QStringList Opened;
  for (const String& S : Info)
    if (S.startsWith(QLatin1String("Open UDL File: "))) Opened << ExtractFileName(S);
  EXPECT_EQ(Opened.mid(0, 2), (QStringList{"A_mdb.udl", "B_mdb.udl"}));
  EXPECT_FALSE(Opened.contains(QStringLiteral("C_mdb.udl")));
  EXPECT_FALSE(Opened.contains(QStringLiteral("D_xls.udl")));
}

TEST_F(ConWizard, NoDataLinkFileIsLoggedAlways) {
  Wiz.SetUDLFileMask(QStringLiteral("*_zzz.udl"));
  EXPECT_FALSE(Wiz.ConnectToFile(Good, true));
  EXPECT_TRUE(Info.contains(QStringLiteral("No UDL File in directory ") + Dir));
}

TEST_F(ConWizard, AnUnreadableDataLinkFileLogsAndGoesOn) {
  // A folder that matches the mask must be left out of the list, and a missing file gives an empty
  // string plus a read-error line, with no exception.
  ASSERT_TRUE(ForceDirectories(Dir + "Dir_mdb.udl"));  // a folder is no data link file
  Udl("Z_mdb.udl", Jet + "x.mdb");
  EXPECT_TRUE(Wiz.ReadUDLConnectionString(Dir + "missing.udl").isEmpty());
  EXPECT_TRUE(Info.last().startsWith(QLatin1String("UDL READ ERROR: ")));
  EXPECT_EQ(Wiz.ListUDLFiles(), (QStringList{Dir + "Z_mdb.udl"}));
}

TEST_F(ConWizard, NewDataLinkFileAndTheEditor) {
  // Each statement creates an empty file; the QFile is destroyed at the end of the statement. With
  // New1 and New2 taken, the next free name is New3.
  QFile(Dir + "New1.udl").open(QIODevice::WriteOnly);
  QFile(Dir + "New2.udl").open(QIODevice::WriteOnly);
  Wiz.SetLogDetails(true);
  // The editor opens on the new, empty file; the password is not saved.
  DialogRunner().Answer([&](TComponent* C) {
    auto* F = dynamic_cast<TConnEditForm*>(C);
    EXPECT_NE(F, nullptr);
    EXPECT_TRUE(F->eDataSource->Text().isEmpty());
    F->cbProvider->SetText(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    F->eDataSource->SetText(Good);
    // A password is typed but cbSavePassword is left unchecked, so the saved string must hold only
    // the provider and the file.
    F->ePassword->SetText(QStringLiteral("hidden;pw"));
    EXPECT_TRUE(F->TestConnection());
    return int(mrOk);
  });
  ASSERT_TRUE(Wiz.CreateUDLFile());
  EXPECT_TRUE(Info.contains(QStringLiteral("Make UDL File: ") + Dir + "New3.udl"));
  const String Saved = ReadDataLinkFile(Dir + "New3.udl");
  EXPECT_EQ(Saved, Jet + Good);

  // Asked to: the password is saved, quoted, and read back into the editor.
  DialogRunner().Answer([&](TComponent* C) {
    auto* F = dynamic_cast<TConnEditForm*>(C);
    EXPECT_EQ(F->eDataSource->Text(), Good);
    F->ePassword->SetText(QStringLiteral("hidden;pw"));
    // With cbSavePassword checked, the password is stored; it contains ';', so it only reads back
    // whole if quoted.
    F->cbSavePassword->SetChecked(true);
    return int(mrOk);
  });
  ASSERT_TRUE(EditDataLinkFile(Dir + "New3.udl"));
  EXPECT_EQ(ValueOf(ReadDataLinkFile(Dir + "New3.udl"), "Jet OLEDB:Database Password"), QStringLiteral("hidden;pw"));
  // Cancelled: the file stays as it was.
  const QByteArray Before = ReadFileBytes(Dir + "New3.udl");
  // Cancelling must leave the file byte for byte as it was.
  DialogRunner().Answer(int(mrCancel));
  EXPECT_FALSE(EditDataLinkFile(Dir + "New3.udl"));
  EXPECT_EQ(ReadFileBytes(Dir + "New3.udl"), Before);

  // A folder that cannot take the file: the error names it, nothing is opened.
  WriteTextFile(Dir + "plain", QStringLiteral("x"));
  // "plain" is a file, so no data link file can be created under it. The error dialog names the
  // first candidate, New1.udl, and CreateUDLFile returns false.
  Wiz.SetUDLFilePath(Dir + "plain");
  String Shown;
  DialogRunner().Answer([&](TComponent* C) {
    if (const auto* D = dynamic_cast<TvDlgForm*>(C))
      for (const TvHTMLLabel* L : D->DlgLabels) Shown += L->Caption();
    return int(mrOk);
  });
  EXPECT_FALSE(Wiz.CreateUDLFile());
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error during saving file"))) << Shown.toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("New1.udl"))) << Shown.toStdString();
}

TEST_F(ConWizard, ShippedDataLinkFiles) {
  const String Target = Dir + QStringLiteral("udl_import");
  ASSERT_TRUE(ForceDirectories(Target));
  // An existing file of the same name is kept and not listed as copied.
  WriteTextFile(Target + "/Text_csv.udl", QStringLiteral("mine"));
  const QStringList Copied = InstallUDLFiles(Target);
  EXPECT_FALSE(Copied.contains(QStringLiteral("Text_csv.udl")));
  EXPECT_EQ(ReadText(Target + "/Text_csv.udl"), QStringLiteral("mine"));  // not overwritten
  for (const char* Ext : {"xls", "xlsx", "txt", "dbf", "mdb"}) {
    Wiz.SetUDLFilePath(Target);
    Wiz.SetUDLFileMask(QStringLiteral("*_%1.udl").arg(QLatin1String(Ext)));
    const QStringList Files = Wiz.ListUDLFiles();
    ASSERT_FALSE(Files.isEmpty()) << Ext;
    for (const String& F : Files) {
      String Pointed;
      // Every shipped file for each extension must accept a database file of that kind.
      EXPECT_TRUE(Wiz.SetDBFileInConStr(ReadDataLinkFile(F), Dir + "in." + Ext, Pointed)) << F.toStdString();
    }
  }
  EXPECT_TRUE(Copied.contains(QStringLiteral("udlhelp.htm")));
  // Everything is already in place, so a second run copies nothing.
  EXPECT_TRUE(InstallUDLFiles(Target).isEmpty());  // a second run copies nothing
  WriteTextFile(Dir + "plain", QStringLiteral("x"));
  // The target lies under a plain file, so the folder cannot be created and EFCreateError is
  // thrown.
  EXPECT_THROW(InstallUDLFiles(Dir + "plain/udl_import"), EFCreateError);
  // Ours first for .mdb, the ODBC one after it; ours opens our database files.
  Wiz.SetUDLFileMask(QStringLiteral("*_mdb.udl"));
  const QStringList Mdb = Wiz.ListUDLFiles();
  // In name order, the Jet file comes before the ODBC one, so ConnectToFile tries the Jet file
  // first.
  ASSERT_EQ(Mdb.size(), 2);
  EXPECT_TRUE(ReadDataLinkFile(Mdb[0]).contains(QLatin1String("Jet")));
  EXPECT_TRUE(ReadDataLinkFile(Mdb[1]).contains(QLatin1String("MSDASQL")));
  EXPECT_TRUE(Wiz.ConnectToFile(Good, true));
  EXPECT_EQ(Wiz.ConnectedFile(), Good);
}

// ---------------------------------------------------------------- OpenAll

TEST_F(ConWizard, OpenAllWithoutErrorDialogs) {
  // An empty set turns off error dialogs at every step, so a failure opens none.
  Wiz.SetErrDialogShow({});
  EXPECT_FALSE(Wiz.OpenAll_ToFile(Dir + "missing.mdb"));
  EXPECT_TRUE(DialogRunner().Log().empty());
}

TEST_F(ConWizard, OpenAnotherFileAfterAFailure) {
  Con.SetConnectionString(Jet + "C:\\Data\\Old.mdb");
  bool PanelShown = false;
  String Text;
  // Answering Yes asks for another file. pUDL is visible because no connection has succeeded yet.
  DialogRunner().Answer([&](TComponent* C) {
    auto* F = dynamic_cast<TADOConForm*>(C);
    Text = F->lInfo->Caption();
    PanelShown = F->pUDL->Visible();
    return int(mrYes);
  });
  // The file dialog is answered with Good, which the wizard then opens.
  DialogRunner().Answer([&](TComponent* C) {  // the file dialog
    dynamic_cast<TOpenDialog*>(C)->SetFileName(Good);
    return int(mrOk);
  });
  EXPECT_TRUE(Wiz.OpenAll_ToFile(Dir + "Missing.mdb"));
  EXPECT_EQ(Text, QStringLiteral("Connection to database \"Missing.mdb\" failed.\nOpen another file?"));
  EXPECT_TRUE(PanelShown);
  EXPECT_TRUE(Wiz.WasCon);
  EXPECT_EQ(Wiz.ConnectedFile(), Good);
  // After the tables open, the log from the failed first attempt is cleared.
  EXPECT_EQ(Wiz.LogText->Count(), 0);  // cleared after the tables opened
}

TEST_F(ConWizard, OpenOriginalFileAfterARefusedOne) {
  Con.SetConnectionString(Jet + Good);
  // A first successful connection makes the wizard hide pUDL in the next error dialog. After No
  // there, it asks about the original file, and Yes reconnects to Good.
  ASSERT_TRUE(Wiz.OpenAll_LastFile());
  bool PanelShown = true;
  DialogRunner().Answer([&](TComponent* C) {
    PanelShown = dynamic_cast<TADOConForm*>(C)->pUDL->Visible();  // a connection succeeded before
    return int(mrNo);
  });
  String Question;
  DialogRunner().Answer([&](TComponent* C) {
    const auto* D = dynamic_cast<TvDlgForm*>(C);
    if (D && !D->DlgLabels.empty()) Question = D->DlgLabels.front()->Caption();
    return int(mrYes);
  });
  EXPECT_TRUE(Wiz.OpenAll_ToFile(Dir + "missing.mdb"));
  EXPECT_FALSE(PanelShown);
  EXPECT_TRUE(Question.contains(QLatin1String("Open original file?")));
  EXPECT_EQ(Wiz.ConnectedFile(), Good);
}

TEST_F(ConWizard, LoginAndTablesSteps) {
  Con.SetConnectionString(Jet + Good);
  struct Case {
    bool Logon, Opened;
    TConnectionEvents Show;
    bool Dialog;
    const char* Line;
  };
  // Logon or Opened false makes that step fail. Show lists the steps that get an error dialog, and
  // Dialog says whether one is expected: AfterLogin and AfterOpening each apply only to their own
  // step.
  const Case Cases[] = {
      {false, true, {AfterLogin}, true, "User Logon NOT accepted."},
      {false, true, {AfterConnecting, AfterOpening}, false, "User Logon NOT accepted."},
      {true, false, {AfterOpening}, true, "Tables NOT opened."},
      {true, false, {AfterLogin}, false, "Tables NOT opened."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Line);
    Info.clear();
    DialogRunner().ClearLog();
    Wiz.OnLoginUser = [&](TObject*, bool& L) { L = C.Logon; };
    Wiz.OnOpenTables = [&](TObject*, bool& O) { O = C.Opened; };
    Wiz.SetErrDialogShow(C.Show);
    // A scripted answer is only added when a dialog is expected; the log size check then tells
    // whether the dialog was shown.
    if (C.Dialog) DialogRunner().Answer(int(mrNo));
    EXPECT_FALSE(Wiz.OpenAll_LastFile());
    EXPECT_FALSE(Con.Connected());
    EXPECT_TRUE(Info.contains(QLatin1String(C.Line)));
    EXPECT_EQ(DialogRunner().Log().size(), C.Dialog ? 1u : 0u);
  }
}

TEST_F(ConWizard, ErrorDialogLaysOutItsPanels) {
  Wiz.Log(QStringLiteral("first"));
  Wiz.Log(QStringLiteral("last line"));
  DialogRunner().Answer([&](TComponent* C) {
    auto* F = dynamic_cast<TADOConForm*>(C);
    EXPECT_EQ(F->Caption(), QStringLiteral("Connection error"));
    const int H = F->Height();
    // The dialog's height is derived from the Yes button's position plus a 70-pixel margin, minus
    // the window frame's Y offset, plus the pUDL panel's height.
    EXPECT_EQ(H, F->btYes->Top() + 70 - F->WindowFrame().Y + F->pUDL->Height());
    F->btDetail->Click();
    // Opening the details grows the form by exactly the details panel's height and places that
    // panel below pUDL.
    EXPECT_EQ(F->Height(), H + F->pDetail->Height());
    EXPECT_GE(F->pDetail->Top(), F->pUDL->Top() + F->pUDL->Height());
    EXPECT_EQ(F->Memo->Lines()->Count(), 2);
    // The memo's caret ends after the last character, so the newest log line is the one in view.
    EXPECT_EQ(F->Memo->SelStart(), int(F->Memo->Lines()->Text().size()));
    return int(mrYes);
  });
  EXPECT_TRUE(ShowADOConForm(&Wiz, QStringLiteral("Text"), true));
  // The global form pointer is cleared once the dialog closes, so no later call sees a freed form.
  EXPECT_EQ(ADOConForm, nullptr);  // freed after it was shown
}

}  // namespace
