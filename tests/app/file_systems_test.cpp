// Saving where users save: a FAT stick keeps no modes and has no hard links,
// some FUSE file systems have no rename that refuses to replace, and a name may
// be as long as the file system takes. Every kind of file the program writes is
// saved there: the localized form files, the ini store, a text export, the
// dictionary's workbook, a report's document and a new database.
#include "MainFixture.h"

#include "IniFiles.h"
#include "MemDataSet.h"
#include "TXTExport.h"
#include "dm_schema.h"
#include "vXMLReport.h"
#include "../FailingFileCalls.h"

#include <QDirIterator>

namespace {

// The files under Folder whose name starts with a dot: temporary files left behind.
QStringList HiddenFiles(const String& Folder) {
  QStringList Found;
  QDirIterator It(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const QFileInfo F(It.next());
    if (F.fileName().startsWith(u'.')) Found << F.filePath();
  }
  return Found;
}

// A file name of Bytes bytes (at least the extension's) ending in Ext.
String NameOf(int Bytes, const char* Ext) {
  const String E = QString::fromLatin1(Ext);
  return String(std::max<qsizetype>(1, Bytes - E.size()), u'n') + E;
}

}  // namespace

TEST_F(MainFixture, EveryKindOfFileIsSavedWhereFileSystemsDiffer) {
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Hello'), (1, 'cs', 'Ahoj')");
  W->RefreshDictionary(true);
  TMemDataSet Rows(nullptr);
  Rows.FieldDefs()->Add("Name", ftWideString, 20);
  Rows.CreateDataSet();
  Rows.AppendRecord({"Anna"});

  // Each writer writes File twice (new, then over itself) unless said otherwise,
  // and names a text its file then holds.
  struct TWriter {
    const char* Kind;
    const char* Ext;
    std::function<void(const String& File)> Write;
    QByteArray Holds;
    bool Twice = true;
  };
  int Project = 0;
  const TWriter Writers[] = {
      {"form file", ".dfm",
       [&](const String& File) {
         // The project file names the form's unit; the localized copy goes to DFM_cs beside it.
         const String Form = QDir(Root.path()).relativeFilePath(File);
         const QFileInfo F(Form);
         Write(Form, "object LongForm: TLongForm\r\n  Caption = 'Hello'\r\nend\r\n");
         const String Dpr = F.path() + QStringLiteral("/P%1.dpr").arg(++Project);
         Write(Dpr, ("program P;\r\nuses\r\n  Forms,\r\n  fLong in '" + F.completeBaseName() +
                     ".pas' {LongForm};\r\nbegin\r\nend.\r\n").toUtf8());
         W->OpenProject(Path(Dpr));
         ASSERT_EQ(W->lbDFMFiles->Items()->Count(), 1);
         W->btLoadTransClick(W->btLoadTrans);
         W->btSaveDFMClick(W->btSaveDFM);
         EXPECT_TRUE(Read(F.path() + "/DFM_cs/" + F.fileName()).contains("Caption = 'Ahoj'"));
         EXPECT_EQ(Read(F.path() + "/DFM_en/" + F.fileName()), Read(Form));
       },
       "Hello", false},
      {"ini file", ".ini",
       [](const String& File) {
         TMemIniFile Ini(File);
         Ini.WriteString("Main", "Key", Ini.ReadString("Main", "Key", "") + "v");
         Ini.UpdateFile();
       },
       "Key="},
      {"text export", ".txt",
       [&](const String& File) {
         TTXTExport E(nullptr);
         E.SetActionAfter(aaNone);
         E.SetExportFile(File);
         EXPECT_TRUE(E.Execute(&Rows));
       },
       "Anna"},
      {"workbook", ".xlsx",
       [&](const String& File) {
         const TShellOpenHandler Old = SetShellOpenHandler([](const QUrl&) { return true; });
         AnswerFileDialog(File);
         if (QFile::exists(File)) DialogRunner().Answer([](TComponent*) { return int(mrYes); });  // replace it?
         W->btExport->Click();
         SetShellOpenHandler(Old);
       },
       "PK"},
      {"report document", ".docx",
       [&](const String& File) {
         vXMLReport::TvXMLReport R(nullptr);
         R.ActionAfter = aaNone;
         R.ReportFile = qEnvironmentVariable("POLY_FIXTURES") + "/reports/template.docx";
         R.OutputFile = File;
         R.Execute({&Rows});
       },
       "PK"},
      {"new database", ".mdb",
       [](const String& File) { CreateDatabaseFromScript(File, QStringLiteral("CREATE TABLE A (X LONG);")); },
       "SQLite format 3", false},
  };
  const struct {
    const char* What;
    unsigned Calls;
    int NameBytes;
  } Places[] = {{"no modes", fcChmod, 12},
                {"no links and no rename that keeps a file", fcRenameNoReplace | fcLink, 12},
                {"a name of 250 bytes", 0, 250},
                {"all at once", fcChmod | fcRenameNoReplace | fcLink, 250}};
  int N = 0;
  for (const auto& P : Places) {
    SCOPED_TRACE(P.What);
    const String Folder = Path(QStringLiteral("place%1").arg(++N));
    ASSERT_TRUE(QDir().mkpath(Folder));
    TFailingFileCalls Refuse(Folder, P.Calls);
    for (const TWriter& Wr : Writers) {
      SCOPED_TRACE(Wr.Kind);
      const String File = Folder + u'/' + NameOf(P.NameBytes, Wr.Ext);
      try {
        Wr.Write(File);
        if (Wr.Twice) Wr.Write(File);
      } catch (const Exception& E) {
        ADD_FAILURE() << E.Message().toStdString();
      }
      QFile F(File);
      ASSERT_TRUE(F.open(QIODevice::ReadOnly)) << File.toStdString();
      EXPECT_TRUE(F.readAll().contains(Wr.Holds));
    }
    EXPECT_EQ(HiddenFiles(Folder), QStringList());
    if (P.Calls) {
      EXPECT_GT(Refuse.Refused(), 0);
    }
  }
}
