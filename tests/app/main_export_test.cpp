// The main window's dictionary export: the Export button writes the
// dictionary grid into a workbook that is saved and opened, read back here by
// openpyxl.

#include "MainFixture.h"
#include "ShellSvc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

TEST_F(MainFixture, ExportButtonWritesTheDictionaryToAWorkbook) {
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

  QStringList Opened;
  const TShellOpenHandler Old = SetShellOpenHandler([&Opened](const QUrl& U) {
    Opened << U.toLocalFile();
    return true;
  });
  W->btExport->Click();
  SetShellOpenHandler(Old);
  ASSERT_EQ(Opened.size(), 1);
  const String File = Opened[0];
  EXPECT_TRUE(File.endsWith(QStringLiteral(".xlsx")));

  QProcess P;
  P.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import json, sys, openpyxl\n"
                          "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                          "print(json.dumps({'rows': [[c.value for c in r] for r in ws.iter_rows()],"
                          " 'bold': ws['A1'].font.b}, default=str))"),
           File});
  ASSERT_TRUE(P.waitForFinished(30000));
  ASSERT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  QFile::remove(File);
  const QJsonObject Book = QJsonDocument::fromJson(P.readAllStandardOutput()).object();
  EXPECT_TRUE(Book[QStringLiteral("bold")].toBool());
  const QJsonArray Rows = Book[QStringLiteral("rows")].toArray();
  ASSERT_EQ(Rows.size(), DMData->qDicTbl->RecordCount() + 1);  // titles, then the records; no sum row
  QStringList Texts;
  for (const QJsonValue& R : Rows)
    for (const QJsonValue& V : R.toArray()) Texts << V.toVariant().toString();
  EXPECT_TRUE(Texts.contains(QStringLiteral("=Save"))) << Texts.join(u'|').toStdString();  // kept as text
  EXPECT_TRUE(Texts.contains(QString::fromUtf8("Příliš")));
}
