// A small dictionary database on a temporary SQLite file, with a data module
// that owns its connection and query as the application's module does.
#pragma once

#include "Forms.h"
#include "SysUtils.h"
#include "vDBComponents_UDB.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// TextID  Name      Form Name  Amount  Active  Note
//      1  alpha     Main       1.5     1       'long a'
//      2  beta      About      2       0       null
//      3  gamma     Main       3       1       null
//      4  O'Brien   Setup      4       0       null
inline const char* const kUdbSchema = R"(
CREATE TABLE Texts(
  TextID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT(10) COLLATE NOCASE,
  "Form Name" TEXT(50) COLLATE NOCASE,
  Amount DOUBLE,
  Active YESNO NOT NULL DEFAULT 0,
  Note LONGTEXT COLLATE NOCASE,
  TimeFrom DATETIME,
  Created DATETIME);
INSERT INTO Texts(Name, "Form Name", Amount, Active, Note) VALUES
  ('alpha', 'Main', 1.5, 1, 'long a'), ('beta', 'About', 2, 0, NULL),
  ('gamma', 'Main', 3, 1, NULL), ('O''Brien', 'Setup', 4, 0, NULL);
)";

class UdbTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings = TFormatSettings();
    ASSERT_TRUE(Dir.isValid());
    DM = new TDataModule(nullptr);
    DM->SetName(QStringLiteral("DMData"));
    Con = new TConnectionUDB(DM);
    Con->SetName(QStringLiteral("ConDic"));
    Con->SetConnectionString(ConnectionString());
    Con->SetLoginPrompt(false);
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QString::fromUtf8(kUdbSchema));
    Q = NewQuery("qTexts", {"SELECT * FROM Texts", "WHERE 1=1", "ORDER BY TextID"});
  }
  void TearDown() override { DM->Free(); }

  String ConnectionString() const {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("d.mdb")));
  }
  TQueryUDB* NewQuery(const char* Name, const QStringList& Lines, TConnectionUDB* Connection = nullptr) {
    auto* Query = new TQueryUDB(DM);
    Query->SetName(QString::fromUtf8(Name));
    Query->SetConnection(Connection ? Connection : Con);
    Query->SQL()->SetText(Lines.join(QLatin1Char('\n')));
    return Query;
  }
  // A second connection to the same file, as another program would hold it.
  void ExecElsewhere(const String& Sql) {
    TADOConnection Other(nullptr);
    Other.SetConnectionString(ConnectionString());
    Other.Open();
    Other.Execute(Sql);
  }
  static int CurrentId(TDataSet* D) { return D->FieldByName(QStringLiteral("TextID"))->AsInteger(); }
  static QList<int> Ids(TDataSet* D) {
    QList<int> R;
    const TBookmark B = D->GetBookmark();
    D->DisableControls();
    for (D->First(); !D->Eof(); D->Next()) R << CurrentId(D);
    if (D->BookmarkValid(B)) D->GotoBookmark(B);
    D->EnableControls();
    return R;
  }

  QTemporaryDir Dir;
  TDataModule* DM = nullptr;
  TConnectionUDB* Con = nullptr;
  TQueryUDB* Q = nullptr;
};
