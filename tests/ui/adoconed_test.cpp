// The connection string editor: what it shows of a string, what it writes
// back, the password only when asked, the file button and the test button.
#include "ADOConEd.h"
#include "ADOConStr.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "StdCtrls.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Holds one editor form with no owner and frees it when the holder goes out of scope, so each loop
// case starts from a fresh form.
struct EditorForm {
  TConnEditForm* F = new TConnEditForm(nullptr);
  ~EditorForm() { F->Free(); }
};

// A case with a null Source expects the string to be rejected with EDatabaseError. Other cases
// check the fields shown, the string written back without the password, and the password written
// back on request.
TEST(ConnectionEditor, FieldsAndTheStringWrittenBack) {
  struct Case {
    const char* In;
    const char* Source;
    const char* Extended;
    const char* Password;
    const char* Out;  // without the password
  };
  // The third case writes DBQ before Driver and drops PWD. The fourth has no password and comes
  // back unchanged.
  const Case Cases[] = {
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/a;b.xlsx;Extended Properties=\"Excel 12.0 Xml;HDR=Yes\"",
       nullptr, nullptr, nullptr, nullptr},  // unquoted ";" in the file name: two items, "b.xlsx" has no "="
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"/d/a;b.xlsx\";Extended Properties=\"Excel 12.0 Xml;HDR=Yes\";"
       "Jet OLEDB:Database Password=\"p;w\"",
       "/d/a;b.xlsx", "Excel 12.0 Xml;HDR=Yes", "p;w",
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"/d/a;b.xlsx\";Extended Properties=\"Excel 12.0 Xml;HDR=Yes\""},
      {"Provider=MSDASQL;Driver={MDBTools};DBQ=/d/x.mdb;PWD=s", "/d/x.mdb", "", "s",
       "Provider=MSDASQL;DBQ=/d/x.mdb;Driver={MDBTools}"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/db.mdb;Mode=Read;User ID=admin", "/d/db.mdb", "", "",
       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/db.mdb;Mode=Read;User ID=admin"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.In);
    EditorForm E;
    if (!C.Source) {
      EXPECT_THROW(E.F->SetConnectionString(QString::fromUtf8(C.In)), EDatabaseError);
      continue;
    }
    E.F->SetConnectionString(QString::fromUtf8(C.In));
    EXPECT_EQ(E.F->eDataSource->Text(), QString::fromUtf8(C.Source));
    EXPECT_EQ(E.F->eExtended->Text(), QString::fromUtf8(C.Extended));
    EXPECT_EQ(E.F->ePassword->Text(), QString::fromUtf8(C.Password));
    EXPECT_EQ(E.F->ePassword->PasswordChar(), QLatin1Char('*'));
    // The save password box is checked only when the input held a password, here "p;w" and "s".
    EXPECT_EQ(E.F->cbSavePassword->Checked(), *C.Password != 0);
    EXPECT_EQ(E.F->ConnectionString(false), QString::fromUtf8(C.Out));
    // With true the password is written back. Parsing that string again, every password key must
    // hold the same value, and such a key must appear only when a password was given.
    const String With = E.F->ConnectionString(true);
    bool Has = false;
    for (const auto& It : ParseConnectionString(With))
      if (IsPasswordKey(It.Key)) {
        Has = true;
        EXPECT_EQ(It.Value, QString::fromUtf8(C.Password));
      }
    EXPECT_EQ(Has, *C.Password != 0);
  }
}

TEST(ConnectionEditor, FileButtonAndTest) {
  QTemporaryDir Tmp;
  const String Db = Tmp.filePath(QStringLiteral("Base.mdb"));
  {
    // The connection creates and opens a real database file, so the test button later has
    // something to reach. The block closes it before the editor uses the file.
    TADOConnection C(nullptr);
    C.SetCreateIfMissing(true);
    C.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + Db);
    C.Open();
  }
  EditorForm E;
  // The path does not exist, so the first test is expected to fail and report that in the label.
  E.F->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nowhere/x.mdb"));
  EXPECT_FALSE(E.F->TestConnection());
  EXPECT_TRUE(E.F->lTest->Caption().startsWith(QLatin1String("Test connection failed: ")));
  // The scripted answer checks that the open dialog starts at the current data source, then picks
  // Db and accepts. EndScript is expected to give 0 after the file button has shown the dialog.
  DialogRunner().BeginScript();
  DialogRunner().Answer([&](TComponent* C) {
    auto* D = dynamic_cast<TOpenDialog*>(C);
    EXPECT_EQ(D->FileName(), QStringLiteral("/nowhere/x.mdb"));
    D->SetFileName(Db);
    return int(mrOk);
  });
  E.F->btFile->Click();
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_EQ(E.F->eDataSource->Text(), Db);
  EXPECT_NE(QDir::currentPath(), Tmp.path());  // the choice leaves the current folder alone
  E.F->btTest->Click();
  EXPECT_EQ(E.F->lTest->Caption(), QStringLiteral("Test connection succeeded."));
}

}  // namespace
