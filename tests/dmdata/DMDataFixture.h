// A data module on real database files made from the program's scripts in a
// temporary folder, with a stand-in for the main window.
#pragma once

#include "AppDirCfg.h"
#include "Dialogs.h"
#include "dm_data.h"
#include "dm_schema.h"
#include "../ShownErrors.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A line break as the form files and the project rows hold it.
inline const String CRLF = QStringLiteral("\r\n");

// Answers the data module's host questions from public fields a test sets, and records what the
// module reports: Info lines, result lines and the number of list reloads.
class TTestHost : public TDMDataHost {
public:
  TAppDirCfg* Dir = nullptr;
  String Orig = QStringLiteral("en");
  String Dest = QStringLiteral("cs");
  String Project = QStringLiteral("Demo.dpr");
  bool Usage = false;
  bool Reset = false;
  TCanvas* Canvas = nullptr;
  QStringList InfoLines;
  QStringList ResLines;
  int Reloads = 0;

  TAppDirCfg* DirCfg() const override { return Dir; }
  String LangOrig() const override { return Orig; }
  String LangDest() const override { return Dest; }
  String ProjectName() const override { return Project; }
  bool UsageProc() const override { return Usage; }
  bool ResetUsage() const override { return Reset; }
  TCanvas* TextCanvas() const override { return Canvas; }
  void Info(const String& Text) override { InfoLines << Text; }
  // With NewLine false the text is appended to the last result line, so several calls can build
  // one line; on an empty list the text always starts a first line.
  void AddRes(const String& Text, bool NewLine) override {
    if (NewLine || ResLines.isEmpty())
      ResLines << Text;
    else
      ResLines.last() += Text;
  }
  void ReloadDataList() override { ++Reloads; }
};

class DMDataFixture : public ::testing::Test {
protected:
  // The dialog script starts before anything can show a dialog, and the dictionary path is
  // registered in AppDir, which Host hands to the module, before OpenDic runs.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    DialogRunner().BeginScript();
    DicPath = Dir.filePath(QStringLiteral("Dic/dictionary.mdb"));
    PrjPath = Dir.filePath(QStringLiteral("Demo.mdb"));
    AppDir = new TAppDirCfg(nullptr);
    AppDir->Dirs()->Add(QStringLiteral("DictionaryFile=") + DicPath);
    Host.Dir = AppDir;
    DM = new TDMData(nullptr);
    DM->SetHost(&Host);
    ASSERT_TRUE(DM->OpenDic());
    // The project database is built from the template script at PrjPath, so OpenPrj opens a real
    // file.
    CreateDatabaseFromScript(PrjPath, ProjectTemplateScript());
    ASSERT_TRUE(DM->OpenPrj(PrjPath));
  }
  // Host.Dir still points to AppDir, so the module is freed first; a nonzero EndScript means
  // queued dialog answers were never consumed.
  void TearDown() override {
    DM->Free();
    AppDir->Free();
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
  }

  // One value of a query on a connection.
  Variant Value(TADOConnection* Con, const String& Sql, const std::vector<Variant>& Params = {}) {
    TADOQuery Q(nullptr);
    Q.SetConnection(Con);
    Q.SQL()->SetText(Sql);
    // Values bind by position: Params[0] goes to the first parameter in Sql, and so on.
    for (int I = 0; I < int(Params.size()); ++I) Q.Parameters()->Items(I)->SetValue(Params[size_t(I)]);
    Q.Open();
    // A query with no rows gives Null instead of failing; otherwise the first field of the first
    // row.
    return Q.Eof() ? Variant::Null() : Q.Fields()->Fields(0)->AsVariant();
  }
  int Count(TADOConnection* Con, const String& Table) {
    return Value(Con, QStringLiteral("SELECT COUNT(*) FROM ") + Table).AsInteger();
  }

  QTemporaryDir Dir;
  String DicPath, PrjPath;
  TAppDirCfg* AppDir = nullptr;
  TTestHost Host;
  TDMData* DM = nullptr;
};
