// A small goods table on a temporary SQLite file, opened through the ADO-like
// query, shown in a library grid on a form; an ini store registered as the
// global property-save file; the dialog runner in strict script mode.
#pragma once

#include "ADODB.h"
#include "DB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "PropSaveFile.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vdbtool.h"
#include "vdlg.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// ID  Name          City    Unit_Price  Ship Date         Code]x          Unit-Price  Active  Note
//  1  O'Brien       Oslo    12.5        2026-05-15        a]b             10          1       first note
//  2  Ærø Čech      Praha   20          2026-05-15 13:30  (               20          0       druhá poznámka
//  3  50*           Oslo    7           2026-01-31        %               30          1       null
//  4  500           Brno    15          null              x' OR '1'='1    40          0       x
//  5  abc 50% off   Berlin  0.5         2024-02-29        Abc             50          1       abcabc
inline const char* const kGoodsSchema = R"(
CREATE TABLE Goods(
  ID INTEGER PRIMARY KEY,
  Name TEXT(40),
  City TEXT(20),
  Unit_Price DOUBLE,
  "Ship Date" DATETIME,
  "Code]x" TEXT(20),
  "Unit-Price" INTEGER,
  Active YESNO NOT NULL DEFAULT 0,
  Note LONGTEXT);
INSERT INTO Goods VALUES
  (1, 'O''Brien', 'Oslo', 12.5, '2026-05-15 00:00:00', 'a]b', 10, 1, 'first note'),
  (2, 'Ærø Čech', 'Praha', 20, '2026-05-15 13:30:00', '(', 20, 0, 'druhá poznámka'),
  (3, '50*', 'Oslo', 7, '2026-01-31 00:00:00', '%', 30, 1, NULL),
  (4, '500', 'Brno', 15, NULL, 'x'' OR ''1''=''1', 40, 0, 'x'),
  (5, 'abc 50% off', 'Berlin', 0.5, '2024-02-29 00:00:00', 'Abc', 50, 1, 'abcabc');
)";

class DBDlgTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings = TFormatSettings();
    ASSERT_TRUE(Dir.isValid());
    Form = new TForm(nullptr);
    Form->SetName(QStringLiteral("GoodsForm"));
    Form->SetBounds(0, 0, 500, 300);
    Con = new TADOConnection(Form);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("g.mdb"))));
    Con->SetLoginPrompt(false);
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QString::fromUtf8(kGoodsSchema));
    Q = new TADOQuery(Form);
    Q->SetName(QStringLiteral("qGoods"));
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
    Grid = new TvDBGrid(Form);
    Grid->SetName(QStringLiteral("gGoods"));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 280);
    Grid->SetDataSource(Src);
    Q->Open();
    PS = new TPropSaveFile(nullptr);
    PS->SetFileName(Dir.filePath(QStringLiteral("state.ini")));
    PS->LoadFile();
    PS->SetUseAsGlobalFile(true);
    ShowExceptionHook = [this](const String&, const String& Msg) { Errors << Msg; };
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    ShowExceptionHook = nullptr;
    VelmCompConfig().Global_PropSaveFile = nullptr;
    VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
    VelmCompConfig().Global_ProcOnHelp = nullptr;
    delete PS;
    Form->Free();
  }

  // Saves the store to disk and replaces it by a fresh store read from the
  // file, registered as the global property-save file.
  bool ReloadStore() {
    if (!PS->SaveFile()) return false;
    VelmCompConfig().Global_PropSaveFile = nullptr;
    delete PS;
    PS = new TPropSaveFile(nullptr);
    PS->SetFileName(Dir.filePath(QStringLiteral("state.ini")));
    PS->LoadFile();
    PS->SetUseAsGlobalFile(true);
    return true;
  }
  static int Id(TDataSet* D) { return D->FieldByName(QStringLiteral("ID"))->AsInteger(); }
  // The IDs the dataset shows now, its position kept.
  static std::set<int> Ids(TDataSet* D) {
    std::set<int> R;
    TBookmark B = D->GetBookmark();
    D->DisableControls();
    for (D->First(); !D->Eof(); D->Next()) R.insert(Id(D));
    if (B && D->BookmarkValid(B)) D->GotoBookmark(B);
    D->FreeBookmark(B);
    D->EnableControls();
    return R;
  }
  // Queues an answer for the next modal dialog: Script runs on it, the dialog
  // then returns its own modal result (or Cancel).
  template <class T> void OnDialog(std::function<void(T*)> Script) {
    DialogRunner().Answer([Script](TComponent* D) {
      auto* F = dynamic_cast<T*>(D);
      EXPECT_NE(F, nullptr);
      if (F) Script(F);
      return 0;
    });
  }
  QTemporaryDir Dir;
  TForm* Form = nullptr;
  TADOConnection* Con = nullptr;
  TADOQuery* Q = nullptr;
  TDataSource* Src = nullptr;
  TvDBGrid* Grid = nullptr;
  TPropSaveFile* PS = nullptr;
  QStringList Errors;
};
