// The main window's dictionary export: the Export button asks where to save
// the dictionary grid's workbook, saves it there and opens it; read back here
// by openpyxl.

#include "MainFixture.h"
#include "ShellSvc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "../PythonRunner.h"
#include <QUrl>

namespace {

class MainExport : public MainFixture {
protected:
  // The rows of the workbook's first sheet as JSON, and whether A1 is bold.
  static QJsonObject ReadWorkbook(const String& File) {
    const TPythonRun P = RunPython(
             QStringLiteral("import json, sys, openpyxl\n"
                            "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                            "print(json.dumps({'rows': [[c.value for c in r] for r in ws.iter_rows()],"
                            " 'bold': ws['A1'].font.b}, default=str))"),
             {File}, 30000);
    EXPECT_TRUE(P.Finished) << P.Err.toStdString();
    EXPECT_EQ(P.ExitCode, 0) << P.Err.toStdString();
    return QJsonDocument::fromJson(P.Out).object();
  }
};

TEST_F(MainExport, ExportAsksForTheFileSavesItThereAndOpensIt) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
  StartWindow();
  int Id = 0;
  for (const char* Text : {"Open", "=Save", "Příliš"})
    DMData->ConDic->Execute(
        QStringLiteral("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (?, 'en', ?, 0, 0)"),
        {Variant(++Id), Variant(QString::fromUtf8(Text))});
  W->RefreshDictionary(true);
  ASSERT_GT(DMData->qDicTbl->RecordCount(), 0);
  EXPECT_TRUE(W->btExport->Enabled());
  QDir().mkpath(Path("out"));

  QStringList Opened;
  bool Opens = true;
  const TShellOpenHandler Old = SetShellOpenHandler([&](const QUrl& U) {
    Opened << U.toLocalFile();
    return Opens;
  });
  // Cancelled: nothing is written or opened.
  AnswerFileDialog(String());
  W->btExport->Click();
  EXPECT_TRUE(Opened.isEmpty());
  EXPECT_TRUE(QDir(Path("out")).isEmpty());

  // Saved where the user said (the extension added), logged, and opened.
  AnswerFileDialog(Path("out/texts"));
  W->btExport->Click();
  const String File = Path("out/texts.xlsx");
  EXPECT_EQ(Opened, QStringList{File});
  EXPECT_TRUE(Logged("Dictionary exported to: " + File));

  // When no program opens it, the user is told where it was saved.
  Opens = false;
  const QByteArray Before = Read("out/texts.xlsx");
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue, AlwaysUse, NotUse) VALUES (4, 'cs', 'Nový', 0, 0)");
  W->RefreshDictionary(true);
  AnswerFileDialog(File);
  DialogRunner().Answer(mrYes);  // the file is replaced
  String Told;
  AnswerReading(Told, mrOk);
  W->btExport->Click();
  SetShellOpenHandler(Old);
  EXPECT_TRUE(Told.contains(File)) << Told.toStdString();
  EXPECT_NE(Read("out/texts.xlsx"), Before);  // replaced by the new workbook

  const QJsonObject Book = ReadWorkbook(File);
  EXPECT_TRUE(Book[QStringLiteral("bold")].toBool());
  const QJsonArray Rows = Book[QStringLiteral("rows")].toArray();
  ASSERT_EQ(Rows.size(), DMData->qDicTbl->RecordCount() + 1);  // titles, then the records; no sum row
  // The titles are the field names (the import maps them by name).
  QStringList Titles;
  for (const QJsonValue& V : Rows[0].toArray()) Titles << V.toString();
  EXPECT_EQ(Titles, (QStringList{"TextID", "ProjectID", "ProjectName", "FormID", "FormName", "cs", "en"}));
  QStringList Texts;
  for (const QJsonValue& R : Rows)
    for (const QJsonValue& V : R.toArray()) Texts << V.toVariant().toString();
  EXPECT_TRUE(Texts.contains(QStringLiteral("=Save"))) << Texts.join(u'|').toStdString();  // kept as text
  EXPECT_TRUE(Texts.contains(QString::fromUtf8("Příliš")));
  EXPECT_TRUE(Texts.contains(QString::fromUtf8("Nový")));
}

}  // namespace
