// Small datasets for the dataset toolbox tests: an in-memory table of every
// field kind the toolbox tells apart, and a SQLite database in a temporary
// folder reached through the ADO components.
#pragma once

#include "ADODB.h"
#include "MemDataSet.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline TDateTime Day(int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); }

inline QStringList Lines(TStrings* S) { return S->ToStringList(); }

// Restores the global format settings and the configuration a test changes.
class ToolTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings = TFormatSettings();
    SavedCfg = VelmCompConfig().vDBToolCfg.BlobField_ftBlobAsMemo;
  }
  void TearDown() override {
    FormatSettings = TFormatSettings();
    VelmCompConfig().vDBToolCfg.BlobField_ftBlobAsMemo = SavedCfg;
  }
  // A European locale: "," as the decimal point, day.month.year dates.
  static void UseCommaLocale() {
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    FormatSettings.ThousandSeparator = QLatin1Char('.');
    FormatSettings.DateSeparator = QLatin1Char('.');
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
  }
  bool SavedCfg = true;
};

// One field of every kind, one row:
// Name='O''Brien', Id=7, Amount=2.5, Flag=true, Born=1980-01-15, At=12:30, Stamp, Note (memo)
inline std::unique_ptr<TMemDataSet> MakeKinds(TComponent* Owner = nullptr) {
  auto DS = std::make_unique<TMemDataSet>(Owner);
  DS->SetName(QStringLiteral("Kinds"));
  DS->FieldDefs()->Add("Name", ftWideString, 40);
  DS->FieldDefs()->Add("Id", ftInteger);
  DS->FieldDefs()->Add("Amount", ftFloat);
  DS->FieldDefs()->Add("Flag", ftBoolean);
  DS->FieldDefs()->Add("Born", ftDate);
  DS->FieldDefs()->Add("At", ftTime);
  DS->FieldDefs()->Add("Stamp", ftDateTime);
  DS->FieldDefs()->Add("Note", ftWideMemo);
  DS->FieldDefs()->Add("Data", ftBlob);
  DS->FieldDefs()->Add("Pic", ftGraphic);
  DS->FieldDefs()->Add("Big", ftLargeint);
  DS->FieldDefs()->Add("Last_Name", ftString, 20);
  DS->CreateDataSet();
  DS->AppendRecord({"O'Brien", 7, 2.5, true, Variant::FromDateTime(Day(1980, 1, 15)),
                    Variant::FromDateTime(0.5 + 1.0 / 48), Variant::FromDateTime(Day(2020, 5, 6) + 0.25), "memo",
                    Variant::Null(), Variant::Null(), Variant(Int64(1) << 40), "x"});
  DS->First();
  return DS;
}

// A SQLite database file in a temporary folder with the table
// Texts(TextID, TextValue, Ratio, Created).
class SqliteDb {
public:
  SqliteDb() {
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1")
                                 .arg(Dir.filePath(QStringLiteral("texts.mdb"))));
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QStringLiteral(
        "CREATE TABLE Texts(TextID INTEGER PRIMARY KEY AUTOINCREMENT, TextValue TEXT(100) COLLATE NOCASE, "
        "Ratio DOUBLE, Created DATETIME, Kind LONG)"));
  }
  ~SqliteDb() { Con->Free(); }
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  void Add(const Variant& Value, const Variant& Ratio, const Variant& Created, int Kind = 0) {
    Con->Execute(QStringLiteral("INSERT INTO Texts(TextValue, Ratio, Created, Kind) VALUES (?, ?, ?, ?)"),
                 {Value, Ratio, Created, Kind});
  }
  TADOQuery* Query(const QStringList& Sql) {
    auto* Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    Q->SQL()->SetText(Sql.join(QLatin1Char('\n')));
    return Q;
  }
  int Count() {
    TADOQuery* Q = Query({QStringLiteral("SELECT * FROM Texts")});
    Q->Open();
    const int N = Q->RecordCount();
    Q->Free();
    return N;
  }

  QTemporaryDir Dir;
  TADOConnection* Con;
};
