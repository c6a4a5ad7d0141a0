// The import wizard: calculations, the source page, mapping rows, check and
// run against a target SQLite file (autoincrement key, unique index, triggers
// that abort one record or roll back the whole transaction), settings texts
// and the unattended mode.
#include "ADODB.h"
#include "CNumberLocale.h"
#include "DB.h"
#include "Encoding.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "ShellSvc.h"
#include "TXTExport.h"
#include "MemDataSet.h"
#include "vDBImport.h"
#include "vXLSExport.h"
#include "vdlg.h"
#include "vHTMLDrawText.h"
#include "WaitWindowClick.h"
#include "../FullDisk.h"
#include "../PrintQString.h"
#include "../StoredRows.h"
#include "../UserLocale.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

const char* const kTargetSchema = R"(
CREATE TABLE Target(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Code TEXT(50) COLLATE NOCASE,
  Name TEXT(50) COLLATE NOCASE,
  Note LONGTEXT COLLATE NOCASE,
  Price DOUBLE,
  Active YESNO NOT NULL DEFAULT 0);
CREATE UNIQUE INDEX uCode ON Target(Code);
CREATE TRIGGER tAbort BEFORE INSERT ON Target WHEN NEW.Name = 'abort me'
  BEGIN SELECT RAISE(ABORT, 'record refused by the trigger'); END;
CREATE TRIGGER tRollback BEFORE INSERT ON Target WHEN NEW.Name = 'roll back'
  BEGIN SELECT RAISE(ROLLBACK, 'whole import refused'); END;
INSERT INTO Target(Code, Name, Note, Price, Active) VALUES
  ('A1', 'Alpha', 'old', 1.5, 0),
  ('o''k', 'Quote', NULL, 2, 1);
)";

class ImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    FormatSettings = TFormatSettings();  // the sources' numbers ("1.50") in the US layout
    Owner = new TForm(nullptr);
    TCon = OpenDb(QStringLiteral("target.mdb"), kTargetSchema);
    Target = new TADOQuery(Owner);
    Target->SetConnection(TCon);
    Target->SQL()->SetText(QStringLiteral("SELECT * FROM Target ORDER BY ID"));
    Target->Open();
    ShowExceptionHook = [this](const String&, const String& Msg) { Errors << Msg; };
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    ShowExceptionHook = nullptr;
    if (Wiz) Wiz->Free();
    Owner->Free();
    ImportSetting = TvDBImport_Setting();
    FormatSettings = SavedSettings;
  }
  TADOConnection* OpenDb(const String& File, const char* Sql) {
    auto* C = new TADOConnection(Owner);
    C->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(File)));
    C->SetLoginPrompt(false);
    C->SetCreateIfMissing(true);
    C->Open();
    if (Sql) C->Execute(QString::fromUtf8(Sql));
    return C;
  }
  // An open query of Sql on C, owned by the test's form.
  TADOQuery* OpenQuery(TADOConnection* C, const String& Sql) {
    auto* Q = new TADOQuery(Owner);
    Q->SetConnection(C);
    Q->SQL()->SetText(Sql);
    Q->Open();
    return Q;
  }
  // A source table (all columns text, as a text file gives them).
  TADOQuery* Source(const std::vector<std::vector<const char*>>& Rows) {
    TADOConnection* C = OpenDb(QStringLiteral("src%1.mdb").arg(++SrcNo),
                               "CREATE TABLE Src(CODE TEXT(60), name TEXT(400), Note LONGTEXT, Price TEXT(20), "
                               "Active TEXT(10), ID TEXT(10));");
    for (const auto& R : Rows) {
      std::vector<Variant> P;
      for (const char* V : R) P.push_back(V ? Variant(QString::fromUtf8(V)) : Variant::Null());
      C->Execute(QStringLiteral("INSERT INTO Src VALUES (?, ?, ?, ?, ?, ?)"), P);
    }
    auto* Q = new TADOQuery(Owner);
    Q->SetName(QStringLiteral("qSrc%1").arg(SrcNo));
    Q->SetConnection(C);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Src"));
    Q->Open();
    return Q;
  }
  // The text file Name holding Bytes, read as a text source with the extended
  // properties Props ("HDR=Yes;FMT=Delimited(;)"), each file in a folder of its own.
  TADOQuery* TextFileSource(const String& Name, const QByteArray& Bytes, const String& Props) {
    const String Folder = Dir.filePath(QStringLiteral("text%1").arg(++SrcNo));
    QDir().mkpath(Folder);
    QFile F(Folder + u'/' + Name);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    F.close();
    auto* T = new TADOConnection(Owner);
    T->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;%2'").arg(Folder, Props));
    T->SetLoginPrompt(false);
    T->Open();
    return OpenQuery(T, QStringLiteral("SELECT * FROM [%1]").arg(Name));
  }
  // Count source rows with the codes Prefix0, Prefix1...
  TADOQuery* ManyRows(int Count, const char* Prefix) {
    std::vector<std::string> Codes;
    for (int I = 0; I < Count; ++I) Codes.push_back(Prefix + std::to_string(I));
    std::vector<std::vector<const char*>> Rows;
    for (const auto& C : Codes) Rows.push_back({C.c_str(), "n", nullptr, "1", "1", nullptr});
    return Source(Rows);
  }
  // A wizard on the target with Src as its source, moved to page 1.
  TvDBImportForm* Wizard(TDataSet* Src, int Mode = 2, const String& LookupSQL = String()) {
    Wiz = new TvDBImportForm(nullptr);
    if (!LookupSQL.isEmpty()) Wiz->LookupSQLStr.SetText(LookupSQL);
    Wiz->AutoMode = Mode;
    Wiz->ImpConWiz->SetUDLFilePath(Dir.path() + u'/');
    Wiz->dsData->SetDataSet(Target);
    Wiz->LogCallBack = [this](const String& S, int Level, bool& Aborted) {
      Log << QStringLiteral("%1|%2").arg(Level).arg(S);
      if (AbortAfter > 0 && Level == 2 && ++Progress >= AbortAfter)
        Aborted = true;
    };
    Wiz->SetSourceDataSet(Src);
    Wiz->btNextClick(nullptr);
    return Wiz;
  }
  // An unattended wizard on the target whose source is the file Name of the
  // test's folder, connected through the data link files there.
  void SourceFileWizard(const String& Name) {
    Wiz = new TvDBImportForm(nullptr);
    Wiz->AutoMode = 2;
    Wiz->ImpConWiz->SetUDLFilePath(Dir.path() + u'/');
    Wiz->dsData->SetDataSet(Target);
    Wiz->SelectSourceFile(Dir.filePath(Name));
  }
  TComboBox* Cb(int Scroll, const char* Field) {
    for (int R = 0; R < Wiz->FldCount; ++R)
      if (Wiz->MappingCombo(Scroll, R)->Hint() == QString::fromLatin1(Field)) return Wiz->MappingCombo(Scroll, R);
    ADD_FAILURE() << Field;
    return nullptr;
  }
  // Type of import and compare fields (by target field name = source field).
  void Setup(int Typ, std::vector<std::pair<const char*, const char*>> Compare) {
    Wiz->rgTyp->SetItemIndex(Typ);
    for (auto [T, S] : Compare) Cb(2, T)->SetText(QString::fromLatin1(S));
  }
  bool Run() {
    const int Before = Wiz->pc->ActivePageIndex();
    Wiz->btNextClick(nullptr);
    if (Wiz->pc->ActivePageIndex() == Before) return false;
    Wiz->btRunClick(nullptr);
    return true;
  }
  // Rows of the target file read by a second connection: Code -> "Name|Note|Price|Active".
  std::map<String, String> Rows() {
    TADOConnection C(nullptr);
    C.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("target.mdb"))));
    C.Open();
    TADOQuery Q(nullptr);
    Q.SetConnection(&C);
    Q.SQL()->SetText(QStringLiteral("SELECT * FROM Target"));
    Q.Open();
    std::map<String, String> R;
    for (; !Q.Eof(); Q.Next())
      R[Q.FieldByName(QStringLiteral("Code"))->AsString()] =
          QStringList{Q.FieldByName(QStringLiteral("Name"))->AsString(), Q.FieldByName(QStringLiteral("Note"))->AsString(),
                      Q.FieldByName(QStringLiteral("Price"))->AsString(), Q.FieldByName(QStringLiteral("Active"))->AsString()}
              .join(u'|');
    return R;
  }
  String Result() const {
    for (const String& L : Log)
      if (L.startsWith(QLatin1String("6|#RESULT#: "))) return L.mid(12);
    return String();
  }
  // How the export writes its file and how the import finds its separator.
  struct TWay {
    const char* Separator;
    bool Named;   // the link names the separator; else the import finds it
    bool Quoted;  // texts and dates in quotes
    bool Titles;  // a first line of titles
  };
  // Rows written into a table of Columns ("(Code TEXT(10), ...)", the code first),
  // exported as a delimited text file in Way and imported into a second table of
  // the same columns: Back is that table, Exported the text. Shape sets the
  // fields' display formats and labels, of both tables.
  void ExportAndImport(const char* Columns, const std::vector<std::vector<Variant>>& Rows, TADOQuery*& Back,
                       String& Exported, const TWay& Way = {";", true, true, true},
                       const std::function<void(TDataSet*)>& Shape = nullptr) {
    TADOConnection* C = OpenDb(QStringLiteral("roundtrip%1.mdb").arg(++SrcNo), nullptr);
    C->Execute(QStringLiteral("CREATE TABLE Money%1; CREATE TABLE Back%1;").arg(QLatin1String(Columns)));
    const String Params = QStringList(Rows.at(0).size(), QStringLiteral("?")).join(QStringLiteral(", "));
    for (const auto& R : Rows) C->Execute(QStringLiteral("INSERT INTO Money VALUES (%1)").arg(Params), R);
    auto Query = [&](const char* Table) {
      TADOQuery* Q = OpenQuery(C, QStringLiteral("SELECT * FROM %1 ORDER BY Code").arg(QLatin1String(Table)));
      if (Shape) Shape(Q);
      return Q;
    };
    TADOQuery* Money = Query("Money");
    TTXTExport E(nullptr);
    E.SetActionAfter(aaNone);
    E.SetFillChar(QChar());
    E.SetFieldSeparator(QString::fromLatin1(Way.Separator));
    E.SetTextApostrophe(Way.Quoted ? QStringLiteral("\"") : String());
    E.SetExportFieldName(Way.Titles);
    const String File = Dir.filePath(QStringLiteral("money%1.txt").arg(SrcNo));
    ExportedFile = File;
    E.SetExportFile(File);
    ASSERT_TRUE(E.Execute(Money));
    Exported = E.ExportResult()->Text();
    // The file as the import's source, read as a text file is.
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const String Fmt = !Way.Named ? String() : *Way.Separator == '\t' ? QStringLiteral(";FMT=TabDelimited")
                                                                   : QStringLiteral(";FMT=Delimited(%1)").arg(QLatin1String(Way.Separator));
    TADOQuery* Src = TextFileSource(QStringLiteral("money.txt"), F.readAll(),
                                    (Way.Titles ? QStringLiteral("HDR=Yes") : QStringLiteral("HDR=No")) + Fmt);
    Target = Query("Back");
    if (Wiz) Wiz->Free();
    Log.clear();
    Wizard(Src);
    Setup(0, {});
    // each field from its column: by its title, or by its place
    for (int I = 0; I < Target->FieldCount(); ++I)
      Cb(1, Target->Fields()->Fields(I)->FieldName().toLatin1().constData())
          ->SetText(Way.Titles ? Money->Fields()->Fields(I)->DisplayName() : QStringLiteral("F%1").arg(I + 1));
    ASSERT_TRUE(Run()) << Wiz->mErr->Lines()->Text().toStdString();
    EXPECT_EQ(Result(), QStringLiteral("Total=%1;Add=%1;Edit=0;Same=0;Skip=0;Error=0;Warning=0;").arg(Rows.size()))
        << Wiz->mErr->Lines()->Text().toStdString() << Exported.toStdString();
    Back = Query("Back");
    ASSERT_EQ(Back->RecordCount(), int(Rows.size())) << Exported.toStdString();
  }
  // Each of Rows (the code first) is in Back with every value equal, as its
  // field holds it: a text exactly, a whole number, a currency amount or a
  // date-time to the last digit.
  static void ExpectRowsBack(TADOQuery* Back, const std::vector<std::vector<Variant>>& Rows, const String& Exported) {
    for (const auto& R : Rows) {
      SCOPED_TRACE(R[0].AsString().toStdString() + "\n" + Exported.toStdString());
      ASSERT_TRUE(Back->Locate(QStringLiteral("Code"), R[0], {}));
      for (size_t I = 1; I < R.size(); ++I) {
        TField* F = Back->Fields()->Fields(int(I));
        if (dynamic_cast<TStringField*>(F)) EXPECT_EQ(F->AsString(), R[I].AsString()) << F->FieldName().toStdString();
        else if (dynamic_cast<TDateTimeField*>(F)) EXPECT_EQ(F->AsDateTime(), R[I].AsDateTime()) << F->FieldName().toStdString();
        else if (HoldsCurrencyUnits(F)) EXPECT_EQ(F->Value().AsCurrencyUnits(), R[I].AsCurrencyUnits()) << F->FieldName().toStdString();
        else if (F->DataType() == ftFloat) EXPECT_EQ(F->AsFloat(), R[I].AsDouble()) << F->FieldName().toStdString();
        else EXPECT_EQ(F->AsLargeInt(), R[I].AsInt64()) << F->FieldName().toStdString();
      }
    }
  }
  QTemporaryDir Dir;
  TForm* Owner = nullptr;
  TADOConnection* TCon = nullptr;
  TADOQuery* Target = nullptr;
  TvDBImportForm* Wiz = nullptr;
  QStringList Errors, Log;
  String ExportedFile;  // the text file ExportAndImport wrote last
  int SrcNo = 0, AbortAfter = 0, Progress = 0;
  const TFormatSettings SavedSettings = FormatSettings;
};

TEST(ImportCalc, CalculationsTable) {
  struct Case {
    const char* Line;
    const char* In;
    const char* Out;
    int Type;
  } Cases[] = {
      {"Name=Left(20)", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst", 11},
      {"Name = Left (20)", "abc", "abc", 0},  // a blank before "(" names no calculation
      {"Code=Middle(3)", "abcdef", "cdef", 13},
      {"Code=Middle(2,3)", "abcdef", "bcd", 13},
      {"Code=Right(2)", "abcdef", "ef", 12},
      {"Phone=RemoveChar( ,-,#9)", "12 3-4\t5", "12345", 3},
      {"Phone=RemoveChar(a)", "banana", "bnn", 3},
      {"Note=Clean()", "a\x01" "b\xc3\xa1~c.", "ab\xc3\xa1" "c.", 2},
      {"Note=Clean(All)", "a\xc3\xa1-b. 1", "ab 1", 2},
      {"Note=Clean(Spec)", "x.y", "xy", 2},
      {"Note=Trim()", "  pad  ", "pad", 1},
      {"City=Part(;,2)", "a;b;c", "b", 15},
      {"City=Part(;,5)", "a;b;c", "", 15},
      {"Zip=FromTo([,])", "x[AB]y", "AB", 16},
      {"Zip=FromTo(<,>)", "no markers", "", 16},
      {"Note=Replace(ab,X)", "AbcabC", "XcXC", 21},
  };
  for (const Case& C : Cases) {
    TCalc Calc;
    String Name;
    ParseCalcLine(QString::fromUtf8(C.Line), Calc, Name);
    EXPECT_EQ(Calc.CalcType, C.Type) << C.Line;
    String V = QString::fromUtf8(C.In);
    if (Calc.CalcType) ApplyCalc(Calc, V);
    EXPECT_EQ(V, QString::fromUtf8(C.Out)) << C.Line;
  }
}

TEST_F(ImportTest, NextOnPageZeroWithoutSourceStays) {
  Wiz = new TvDBImportForm(nullptr);
  Wiz->dsData->SetDataSet(Target);
  DialogRunner().Answer(mrOk);
  Wiz->btNextClick(nullptr);
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 0);
  ASSERT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_TRUE(DialogRunner().Log()[0].contains(QLatin1String("Error"))) << DialogRunner().Log()[0].toStdString();
}

TEST_F(ImportTest, SourceFileThroughDataLinkFileReadsOnly) {
  TADOConnection* C = OpenDb(QStringLiteral("prices.db"), "CREATE TABLE \"my-prices.2\"(Code TEXT, Price DOUBLE);"
                                                          "INSERT INTO \"my-prices.2\" VALUES ('A1', 3);");
  C->Close();
  {
    QFile U(Dir.filePath(QStringLiteral("Jet_db.udl")));
    ASSERT_TRUE(U.open(QIODevice::WriteOnly));
    const String T = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                                    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.db;Jet OLEDB:Database Password=s3cret\r\n");
    U.write("\xFF\xFE");
    U.write(reinterpret_cast<const char*>(T.utf16()), T.size() * 2);
  }
  const QByteArray Before = [&] {
    QFile F(Dir.filePath(QStringLiteral("prices.db")));
    F.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha1);
  }();
  SourceFileWizard(QStringLiteral("prices.db"));
  ASSERT_TRUE(Wiz->ImpCon->Connected()) << Wiz->mConInfo->Lines()->Text().toStdString();
  EXPECT_FALSE(Wiz->mConInfo->Lines()->Text().contains(QLatin1String("s3cr")));
  Wiz->btConExpClick(nullptr);
  {
    QFile Log(Dir.filePath(QStringLiteral("Connection_log.txt")));
    ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
    const QByteArray L = Log.readAll();
    EXPECT_TRUE(L.contains("Jet_db.udl"));
    EXPECT_FALSE(L.contains("s3cr"));
  }
  EXPECT_EQ(Wiz->cbTable->Items()->Count(), 1);
  EXPECT_EQ(Wiz->eSelectCmd->Text(), QStringLiteral("SELECT * FROM [my-prices.2] WHERE 1=1"));
  EXPECT_TRUE(Wiz->qImp->Active());
  EXPECT_EQ(Wiz->qImp->RecordCount(), 1);
  // An edited command closes the data; "Load data" runs it, and a writing
  // statement fails on the read-only source.
  Wiz->eSelectCmd->SetText(QStringLiteral("DELETE FROM [my-prices.2]"));
  EXPECT_FALSE(Wiz->qImp->Active());
  Wiz->lblLoadDataClick(nullptr);
  EXPECT_FALSE(Wiz->qImp->Active());
  EXPECT_GT(Wiz->mErr->Lines()->Count(), 0);
  Wiz->Free();
  Wiz = nullptr;
  QFile F(Dir.filePath(QStringLiteral("prices.db")));
  F.open(QIODevice::ReadOnly);
  EXPECT_EQ(QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha1), Before);
}

// A dBase file chosen through the data link file the application ships is
// listed by its file's name, and the listed name opens.
TEST_F(ImportTest, DBaseFileThroughItsDataLinkFileOpensByTheListedName) {
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("POLY_SOURCE_DIR") + QStringLiteral("/resources/udl_import/dBase_dbf.udl"),
                          Dir.filePath(QStringLiteral("dBase_dbf.udl"))));
  // dBase III: one text field CODE of 10 characters, two records.
  QByteArray Dbf(65, '\0');
  Dbf[0] = 0x03, Dbf[4] = 2, Dbf[8] = 65, Dbf[10] = 11;
  Dbf.replace(32, 4, "CODE");
  Dbf[32 + 11] = 'C', Dbf[32 + 16] = 10;
  Dbf[64] = 0x0D;
  Dbf += " A1        ";
  Dbf += " B2        ";
  Dbf += '\x1A';
  {
    QFile F(Dir.filePath(QStringLiteral("src.dbf")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Dbf);
  }
  SourceFileWizard(QStringLiteral("src.dbf"));
  ASSERT_TRUE(Wiz->ImpCon->Connected()) << Wiz->mConInfo->Lines()->Text().toStdString();
  EXPECT_EQ(Wiz->cbTable->Text(), QStringLiteral("src.dbf"));
  EXPECT_EQ(Wiz->eSelectCmd->Text(), QStringLiteral("SELECT * FROM [src.dbf] WHERE 1=1"));
  ASSERT_TRUE(Wiz->qImp->Active()) << Wiz->mErr->Lines()->Text().toStdString();
  EXPECT_EQ(Wiz->qImp->RecordCount(), 2);
  EXPECT_EQ(Wiz->qImp->FieldByName(QStringLiteral("CODE"))->AsString(), QStringLiteral("A1"));
}

TEST_F(ImportTest, MappingRowsPreselectIgnoringCaseAndKeepAutoIncOut) {
  Wizard(Source({{"X", "n", nullptr, "1", "1", "7"}}));
  ASSERT_EQ(Wiz->pc->ActivePageIndex(), 1);
  EXPECT_EQ(Wiz->FldCount, Target->FieldCount());
  EXPECT_EQ(Cb(1, "Code")->Text(), QStringLiteral("CODE"));
  EXPECT_EQ(Cb(1, "Name")->Text(), QStringLiteral("name"));
  EXPECT_FALSE(Cb(1, "ID")->Enabled());
  EXPECT_EQ(Cb(1, "ID")->Text(), String());
  EXPECT_EQ(Cb(2, "Code")->Text(), String());
  // Down from Name: Name's row empties, the rows below shift, the last drops.
  const String Last = Wiz->MappingCombo(1, Wiz->FldCount - 1)->Text();
  Wiz->SetActiveControl(Cb(1, "Name"));
  DialogRunner().Answer(mrOk);
  Wiz->btMoveItemsAnchorClick(nullptr, QStringLiteral("Down"));
  EXPECT_EQ(Cb(1, "Name")->Text(), String());
  EXPECT_EQ(Cb(1, "Note")->Text(), QStringLiteral("name"));
  EXPECT_NE(Wiz->MappingCombo(1, Wiz->FldCount - 1)->Text(), Last);
  Wiz->SetActiveControl(Cb(1, "Note"));
  DialogRunner().Answer(mrOk);
  Wiz->btMoveItemsAnchorClick(nullptr, QStringLiteral("Up"));
  EXPECT_EQ(Cb(1, "Name")->Text(), QStringLiteral("name"));
  Wiz->btMoveItemsAnchorClick(nullptr, QStringLiteral("DelAll"));
  for (int R = 0; R < Wiz->FldCount; ++R) EXPECT_EQ(Wiz->MappingCombo(1, R)->Text(), String());
  Wiz->btNextClick(nullptr);
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 1);
}

TEST_F(ImportTest, StaleSourceFieldStopsNext) {
  Wizard(Source({{"X", "n", nullptr, "1", "1", nullptr}}));
  Cb(1, "Note")->SetText(QStringLiteral("Gone"));
  Wiz->btNextClick(nullptr);
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 1);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Gone")));
}

// Source keys: found and identical (1.50 against 1.5), found in other letter
// case with a change, new holding pattern characters, null.
const std::vector<std::vector<const char*>> kTypeSource = {
    {"A1", "Alpha", "old", "1.50", "0", nullptr},
    {"O'K", "Changed", nullptr, "2", "Yes", nullptr},
    {"[*%?_]", "Pattern", nullptr, "3", "no", nullptr},
    {nullptr, "NoKey", nullptr, "4", "1", nullptr},
};

struct TypeCase {
  int Typ;
  const char* Result;
  std::map<String, String> Rows;
};

class ImportTypes : public ImportTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(ImportTypes, CountsRowsAndUpdateLog) {
  const TypeCase& C = GetParam();
  Wizard(Source(kTypeSource));
  Setup(C.Typ, {{"Code", "CODE"}});
  ASSERT_TRUE(Run()) << Wiz->mErr->Lines()->Text().toStdString();
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 2);
  EXPECT_FALSE(Wiz->btNext->Enabled());
  EXPECT_TRUE(Wiz->btPrev->Enabled() && Wiz->pc->Enabled() && Wiz->pBottom->Enabled());  // input is back
  EXPECT_EQ(Result(), QString::fromLatin1(C.Result)) << Wiz->mErr->Lines()->Text().toStdString();
  EXPECT_EQ(Rows(), C.Rows);
  EXPECT_TRUE(Wiz->Imported);
  // Only the updated record is in the update log, named by its key.
  const String Upd = Wiz->mLog->Lines()->Text();
  EXPECT_EQ(Upd.contains(QLatin1String("Record: Code = O'K")), C.Typ == 1 || C.Typ == 2) << Upd.toStdString();
  EXPECT_EQ(Upd.contains(QLatin1String("Name: Quote => Changed")), C.Typ == 1 || C.Typ == 2) << Upd.toStdString();
  EXPECT_FALSE(Upd.contains(QLatin1String("A1")));
}

const std::map<String, String> kUntouched = {{"A1", "Alpha|old|1.5|True"}, {"o'k", "Quote||2|True"}};

INSTANTIATE_TEST_SUITE_P(
    Types, ImportTypes,
    ::testing::Values(
        TypeCase{0, "Total=4;Add=2;Edit=0;Same=0;Skip=0;Error=2;Warning=0;",
                 {{"", "NoKey||4|True"}, {"A1", "Alpha|old|1.5|False"}, {"[*%?_]", "Pattern||3|False"}, {"o'k", "Quote||2|True"}}},
        TypeCase{1, "Total=4;Add=0;Edit=1;Same=1;Skip=2;Error=0;Warning=0;",
                 {{"A1", "Alpha|old|1.5|False"}, {"O'K", "Changed||2|True"}}},
        TypeCase{2, "Total=4;Add=2;Edit=1;Same=1;Skip=0;Error=0;Warning=0;",
                 {{"", "NoKey||4|True"}, {"A1", "Alpha|old|1.5|False"}, {"[*%?_]", "Pattern||3|False"}, {"O'K", "Changed||2|True"}}},
        TypeCase{3, "Total=4;Add=2;Edit=0;Same=0;Skip=2;Error=0;Warning=0;",
                 {{"", "NoKey||4|True"}, {"A1", "Alpha|old|1.5|False"}, {"[*%?_]", "Pattern||3|False"}, {"o'k", "Quote||2|True"}}}));

// The library's own text export in a locale's forms, imported back through the
// wizard into a table of the same kinds.
class ImportRoundTrip : public ImportTest, public ::testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    ImportTest::SetUp();
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(GetParam()));
  }
  void TearDown() override {
    FormatSettings = Saved;
    ImportTest::TearDown();
  }
  TFormatSettings Saved = FormatSettings;
  // The C library's locale as the user's is ("1234,5678" once went through strtod).
  TUserLocale User{GetParam()};
};

// Currency, integer, large-integer, float and date fields ("$10.25", "($0.01)",
// "-1 234 567,89 Kč", the largest doubles): every value equal.
TEST_P(ImportRoundTrip, TextExportOfNumbersAndDatesReadsBackEqual) {
  const std::vector<std::vector<Variant>> Rows = {
      {"A", Variant::FromCurrency(10.25), 5, Variant(-9007199254740993LL), 1234.5678,
       Variant::FromDateTime(EncodeDate(2023, 3, 14))},
      {"B", Variant::FromCurrency(-0.01), INT32_MIN, Variant(9223372036854775807LL), -0.001,
       Variant::FromDateTime(EncodeDate(1999, 12, 31))},
      {"C", Variant::FromCurrency(12345678901234.56), INT32_MAX, Variant(0LL), 1e20,
       Variant::FromDateTime(EncodeDate(2026, 1, 31))},
      {"D", Variant::FromCurrency(-1234567.89), 0, Variant(1LL), 0.1, Variant::FromDateTime(EncodeDate(2000, 2, 29))},
      // the largest doubles, whose fifteen digits would round beyond a double
      {"E", Variant::FromCurrency(0), 1, Variant(2LL), std::numeric_limits<double>::max(),
       Variant::FromDateTime(EncodeDate(2000, 3, 1))},
      {"F", Variant::FromCurrency(0), 2, Variant(3LL), -1.7976931348623151E308,
       Variant::FromDateTime(EncodeDate(2000, 3, 2))},
  };
  TADOQuery* Back = nullptr;
  String Exported;
  ASSERT_NO_FATAL_FAILURE(ExportAndImport(
      "(Code TEXT(10), Price CURRENCY, Qty LONG, Big BIGINT, Rate DOUBLE, Day DATETIME)", Rows, Back, Exported));
  ExpectRowsBack(Back, Rows, Exported);
}

// Dates and date-times far from today come back in their own century: the day
// the calendar starts at, one and more than fifty years ahead, a leap day, the
// first and last years and a time of day.
TEST_P(ImportRoundTrip, DatesKeepTheirCentury) {
  const TDateTime Dates[] = {
      EncodeDate(1899, 12, 30),  EncodeDate(2076, 2, 29), EncodeDate(1976, 7, 4),  EncodeDate(2076, 12, 31),
      EncodeDate(1920, 1, 1),    EncodeDate(2150, 6, 30), EncodeDate(1, 1, 1),     EncodeDate(9999, 12, 31),
      EncodeDate(1899, 12, 30) + EncodeTime(6, 30, 0, 0), EncodeDate(2076, 7, 4) + EncodeTime(13, 45, 10, 0)};
  std::vector<std::vector<Variant>> Rows;
  for (const TDateTime D : Dates)
    Rows.push_back({QStringLiteral("%1").arg(Rows.size(), 2, 10, QLatin1Char('0')), Variant::FromDateTime(D)});
  TADOQuery* Back = nullptr;
  String Exported;
  ASSERT_NO_FATAL_FAILURE(ExportAndImport("(Code TEXT(10), Day DATETIME)", Rows, Back, Exported));
  EXPECT_TRUE(Exported.contains(QLatin1String("1899")))
      << Exported.toStdString();
  ExpectRowsBack(Back, Rows, Exported);
}

// Texts that look like numbers, grouped numbers of every number kind and dates
// in a display format of their own come back equal through the text export:
// with the separator named or found, with titles holding commas and an inch
// mark, without titles, without quotes (a first line holding an inch mark).
TEST_P(ImportRoundTrip, DisplayFormatsTextsAndSeparatorsReadBackEqual) {
  auto Day = [](int Y, int M, int D) { return Variant::FromDateTime(EncodeDate(Word(Y), Word(M), Word(D))); };
  auto Stamp = [](int Y, int M, int D, int H, int N, int S) {
    // before 1899-12-30 the time counts away from the day
    const TDateTime Date = EncodeDate(Word(Y), Word(M), Word(D)), Time = EncodeTime(Word(H), Word(N), Word(S), 0);
    return Variant::FromDateTime(Date < 0 ? Date - Time : Date + Time);
  };
  const std::vector<std::vector<Variant>> Rows = {
      {"A", "1.10", "12\" pizza", 1500, Variant(1500LL), Variant::FromCurrency(1500), 1500.0, 0.25, Day(2020, 1, 5),
       Stamp(2020, 1, 5, 13, 45, 10)},
      {"B", "1E5", "Price, net, EUR", -12000, Variant(9007199254740993LL), Variant::FromCurrency(-250000), 250000.0,
       1.5, Day(1899, 12, 30), Stamp(1899, 12, 30, 6, 30, 0)},
      {"C", "0.50", "a, b", 0, Variant(-1000000LL), Variant::FromCurrency(12), 12.0, -0.001, Day(1, 1, 1),
       Stamp(1, 1, 1, 0, 0, 1)},
      {"D", "-0", "x", 250000, Variant(0LL), Variant::FromCurrency(0), 0.0, 1e20, Day(9999, 12, 31),
       Stamp(9999, 12, 31, 23, 59, 59)},
      {"E", "10.0", "y", 999, Variant(1000LL), Variant::FromCurrency(1000000), -7.0, 1234.5678, Day(2076, 2, 29),
       Stamp(2076, 2, 29, 12, 0, 0)},
      {"F", "1e400", "z", -1, Variant(12LL), Variant::FromCurrency(-1), 1.0, 0.1, Day(1900, 1, 1), Stamp(1900, 1, 1, 0, 0, 0)},
  };
  const char* Columns =
      "(Code TEXT(10), Txt TEXT(40), Note TEXT(40), Qty LONG, Big BIGINT, Price CURRENCY, Amount DOUBLE, Rate DOUBLE, "
      "Day DATETIME, Stamp DATETIME)";
  auto Shape = [](TDataSet* D) {
    for (const char* F : {"Qty", "Big", "Price", "Amount"}) D->FieldByName(F)->As<TNumericField>()->SetDisplayFormat("#,##0");
    D->FieldByName("Day")->As<TDateTimeField>()->SetDisplayFormat("yyyymmdd");
    D->FieldByName("Amount")->SetDisplayLabel("Amount, net, EUR");
    D->FieldByName("Txt")->SetDisplayLabel("Name, first");
    D->FieldByName("Note")->SetDisplayLabel("Size (\")");
  };
  const TWay Ways[] = {{";", true, true, true},  {";", false, true, true},   {"\t", false, true, false},
                       {";", false, false, false}, {",", false, true, true}, {"\t", true, true, true}};
  for (const TWay& W : Ways) {
    SCOPED_TRACE(std::string("separator ") + (*W.Separator == '\t' ? "tab" : W.Separator) + (W.Named ? " named" : " found") +
                 (W.Quoted ? ", quoted" : "") + (W.Titles ? ", titles" : ""));
    TADOQuery* Back = nullptr;
    String Exported;
    ASSERT_NO_FATAL_FAILURE(ExportAndImport(Columns, Rows, Back, Exported, W, Shape));
    if (!W.Titles) {
      EXPECT_TRUE(Exported.startsWith(W.Quoted ? QStringLiteral("\"A\"") : QStringLiteral("A"))) << Exported.toStdString();
    }
    ExpectRowsBack(Back, Rows, Exported);
  }
}

// The program's own export of numbers without titles reads back as it was
// written, at every separator the import finds by itself, whatever the
// locale writes as its decimal separator: two whole numbers joined by a
// decimal comma are never read as one number.
TEST_P(ImportRoundTrip, NumbersWithoutTitlesReadBackAtTheirSeparator) {
  struct Table {
    const char* Columns;
    std::vector<std::vector<Variant>> Rows;
  };
  const Table Tables[] = {
      {"(Code LONG, Qty LONG)", {{1, 2}, {3, 4}, {10, 20}}},
      {"(Code LONG, Rate DOUBLE, Qty LONG)", {{1, 2.5, 7}, {3, 4.0, 8}, {5, -0.125, 9}}},
  };
  for (const Table& T : Tables)
    for (const char* Separator : {",", ";", "\t"}) {
      SCOPED_TRACE(std::string(T.Columns) + " separator " + (*Separator == '\t' ? "tab" : Separator));
      TADOQuery* Back = nullptr;
      String Exported;
      ASSERT_NO_FATAL_FAILURE(ExportAndImport(T.Columns, T.Rows, Back, Exported, {Separator, false, true, false}));
      ExpectRowsBack(Back, T.Rows, Exported);
    }
}

// The largest doubles in an exponent display format ("0.00E+00" would round
// them to 1.80E+308, no number) come back as the same doubles.
TEST_P(ImportRoundTrip, ExponentFormatOfTheLargestDoublesReadsBackEqual) {
  const double Max = std::numeric_limits<double>::max();
  const std::vector<std::vector<Variant>> Rows = {{"A", Max}, {"B", -Max}, {"C", 1.797693134862315E308}};
  auto Shape = [](TDataSet* D) { D->FieldByName("Rate")->As<TNumericField>()->SetDisplayFormat("0.00E+00"); };
  TADOQuery* Back = nullptr;
  String Exported;
  ASSERT_NO_FATAL_FAILURE(ExportAndImport("(Code TEXT(10), Rate DOUBLE)", Rows, Back, Exported, {";", true, true, true}, Shape));
  EXPECT_TRUE(Exported.contains(QStringLiteral("E+308"))) << Exported.toStdString();
  ExpectRowsBack(Back, Rows, Exported);
}

INSTANTIATE_TEST_SUITE_P(Locales, ImportRoundTrip,
                         ::testing::Values("C", "en_US", "cs_CZ", "de_DE", "fr_FR", "nl_NL", "sv_SE", "hu_HU",
                                           "pt_BR", "bg_BG", "ar_EG"));

// Texts exported in the legacy code page come back as they were, also where the
// page's bytes would read as UTF-8 ("ZÃ©" in Windows-1252 is 5A C3 A9; CP949
// keeps the bytes C2 80) or a file would begin with the bytes of a byte-order
// mark ("ÿþ" is FF FE, UTF-16; "ï»¿" is EF BB BF): such a file goes out in
// UTF-8 with its mark, any other stays in the code page.
TEST_F(ImportTest, TextsExportedInALegacyCodePageReadBackAsTheyWere) {
  struct TCase {
    const char* Name;
    const char* CodePage;
    std::vector<String> Texts;
    bool Utf8;
    bool AtStart = false;  // the first text begins the file: no titles, no quotes
  };
  const String Kept = "A" + KeptBytes("\xC2\x80") + "B";
  const std::vector<TCase> Cases = {
      {"mojibake", "windows-1252", {QString::fromUtf8("ZÃ©"), "plain"}, true},
      {"western", "windows-1252", {QString::fromUtf8("ZÃ©"), QString::fromUtf8("café")}, false},
      {"kept", "CP949", {Kept}, true},
      {"korean", "CP949", {Kept, QString::fromUtf8("한국어")}, false},
      {"the UTF-16 mark", "windows-1252", {QString::fromUtf8("ÿþabc")}, true, true},
      {"the UTF-8 mark before a western text", "windows-1252", {QString::fromUtf8("ï»¿abc é")}, true, true},
      {"the big-endian mark", "windows-1252", {QString::fromUtf8("þÿ")}, true, true},
      {"a mark's bytes after the start", "windows-1252", {QString::fromUtf8("aÿþ"), QString::fromUtf8("ï»¿é")}, false, true},
      {"Cyrillic ÿþ", "windows-1251", {QString::fromUtf8("яю")}, true, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetLegacyCodePage(QLatin1String(C.CodePage));
    std::vector<std::vector<Variant>> Rows;
    for (const String& T : C.Texts) Rows.push_back({C.AtStart ? T : QString::number(Rows.size()), T});
    TADOQuery* Back = nullptr;
    String Exported;
    const TWay Way = C.AtStart ? TWay{";", true, false, false} : TWay{";", true, true, true};
    ASSERT_NO_FATAL_FAILURE(ExportAndImport("(Code TEXT(10), Name TEXT(50))", Rows, Back, Exported, Way));
    if (C.AtStart) {
      EXPECT_TRUE(Exported.startsWith(C.Texts[0])) << Exported.toStdString();
    }
    QFile F(ExportedFile);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_EQ(F.readAll().startsWith("\xEF\xBB\xBF"), C.Utf8);
    for (const auto& R : Rows) {
      ASSERT_TRUE(Back->Locate(QStringLiteral("Code"), R[0], {}));
      EXPECT_EQ(Back->FieldByName("Name")->AsString(), R[1].AsString());
    }
  }
  SetLegacyCodePage("windows-1252");
}

// Texts of a text file into fields of each kind, run as a user of the locale
// starts the program. A column is read one way for all its values: as the
// user's locale writes numbers and dates when every value reads so (a date
// field's display format first), else in the C notation when every value reads
// so; a value its field cannot read is that record's error, naming the text as
// the file holds it. Each case is a column of its own.
TEST_F(ImportTest, OutsideTextsIntoEachFieldKind) {
  struct Case {
    const char* Locale;
    const char* Type;    // of the target column
    const char* Format;  // its display format
    std::vector<const char*> Texts;
    std::vector<const char*> Values;  // as the field holds it ("yyyy-mm-dd hh:nn:ss" for dates), or "!" and a part of the error
  };
  const Case Cases[] = {
      {"de_DE", "DOUBLE", "", {"1,5", "-0", "1E5", "10,0"}, {"1.5", "0", "100000", "10"}},
      // grouped, as the program and the user's spreadsheets write them
      {"de_DE", "DOUBLE", "#,##0", {"1.500", "12.000", "250.000"}, {"1500", "12000", "250000"}},
      // a machine's file: C notation where the locale reads no such number
      {"de_DE", "DOUBLE", "", {"1.5", "0.25", "1.500"}, {"1.5", "0.25", "1.5"}},
      {"de_DE", "DOUBLE", "", {"0.025", "10.0"}, {"0.025", "10"}},
      // as the field shows its values, with any decimals
      {"de_DE", "DOUBLE", "0.00 'kg';'neg';'none'", {"12,50 kg", "none", "neg", "12,5 kg", "1.234,555kg"},
       {"12.5", "0", "!'neg' is not a valid floating point value", "12.5", "1234.555"}},
      {"de_DE", "LONG", "'pos';-0;'keine'", {"pos", "keine"}, {"!'pos' is not a valid integer value", "0"}},
      {"de_DE", "DOUBLE", "", {"0,025", "1e400", "NAN"},
       {"0.025", "!'1e400' is not a valid floating point value", "!'NAN' is not a valid floating point value"}},
      {"de_DE", "LONG", "#,##0", {"1.500", "2.147.483.648", "1,5"},
       {"1500", "!2.147.483.648 is not a valid value for field", "!'1,5' is not a valid integer value"}},
      {"de_DE", "LONG", "", {"10.0", "7", "1.5"}, {"10", "7", "!'1.5' is not a valid integer value"}},
      {"de_DE", "BIGINT", "", {"9.007.199.254.740.993", "99999999999999999999"},
       {"9007199254740993", "!99999999999999999999 is not a valid value for field"}},
      {"de_DE", "CURRENCY", "", {"1.234,50 \u20ac", "-0,01 \u20ac", "922.337.203.685.477,5808"},
       {"1234.5", "-0.01", "!922.337.203.685.477,5808 is not a valid value for field"}},
      {"de_DE", "CURRENCY", "", {"0.25", "10"}, {"0.25", "10"}},
      {"de_DE", "DATETIME", "", {"05.01.2020", "31.12.9999 23:59:59"}, {"2020-01-05 00:00:00", "9999-12-31 23:59:59"}},
      {"de_DE", "DATETIME", "", {"2020-01-05", "0001-01-01 13:45"}, {"2020-01-05 00:00:00", "0001-01-01 13:45:00"}},
      {"de_DE", "DATETIME", "yyyymmdd", {"20200105", "00010101", "20201305"},
       {"2020-01-05 00:00:00", "0001-01-01 00:00:00", "!'20201305' is not a valid date"}},
      {"de_DE", "DATETIME", "", {"20200105", "2958466"},
       {"!'20200105' is not a valid date", "!'2958466' is not a valid date"}},
      // a count of days is a number written as its own text: "00010101" is a
      // date as yyyymmdd writes it (as the text export writes such a date), no count
      {"de_DE", "DATETIME", "", {"00010101", "20200105"},
       {"!'00010101' is not a valid date", "!'20200105' is not a valid date"}},
      {"de_DE", "DATETIME", "", {"043831", "43831,5"}, {"!'043831' is not a valid date", "2020-01-01 12:00:00"}},
      {"C", "DATETIME", "", {"00010101", "0.5"}, {"!'00010101' is not a valid date", "1899-12-30 12:00:00"}},
      {"en_US", "DATETIME", "", {"00010101", "43831.50", "-0"},
       {"!'00010101' is not a valid date", "!'43831.50' is not a valid date", "!'-0' is not a valid date"}},
      {"fr_FR", "DATETIME", "", {"00010101", "43831"}, {"!'00010101' is not a valid date", "2020-01-01 00:00:00"}},
      {"de_DE", "TEXT(40)", "", {"1.10", "1E5", "0.50", "-0", "10.0", "1e400"}, {"1.10", "1E5", "0.50", "-0", "10.0", "1e400"}},
      {"nl_NL", "DOUBLE", "#,##0", {"1.500", "250.000"}, {"1500", "250000"}},
      {"pt_BR", "CURRENCY", "#,##0", {"1.500", "-12.000"}, {"1500", "-12000"}},
      {"cs_CZ", "DOUBLE", "", {"0,1", "-2,5", "1234,5678"}, {"0.1", "-2.5", "1234.5678"}},
      {"cs_CZ", "BIGINT", "", {"-9\u00a0007\u00a0199\u00a0254\u00a0740\u00a0993"}, {"-9007199254740993"}},
      {"cs_CZ", "LONG", "", {"1,5"}, {"!'1,5' is not a valid integer value"}},
      {"en_US", "DOUBLE", "", {"1,500", "1.5", "1,5"}, {"1500", "1.5", "!'1,5' is not a valid floating point value"}},
      {"en_US", "LONG", "", {"2,147,483,648", "1,234"}, {"!2,147,483,648 is not a valid value for field", "1234"}},
      {"en_US", "BIGINT", "", {"9,007,199,254,740,993", "9,223,372,036,854,775,808"},
       {"9007199254740993", "!9,223,372,036,854,775,808 is not a valid value for field"}},
      {"en_US", "CURRENCY", "", {"$10.25", "($0.01)"}, {"10.25", "-0.01"}},
      // a decimal point against the symbol is no closing point of it: no fifty dollars
      {"en_US", "CURRENCY", "", {"$0.50", "-$1.25", "$.50"}, {"0.5", "-1.25", "!'$.50' is not a valid floating point value"}},
      {"en_US", "DOUBLE", "", {"$0.50", "($.50)"}, {"0.5", "!'($.50)' is not a valid floating point value"}},
      {"en_US", "LONG", "", {"$1,000.00", "$.50"}, {"1000", "!'$.50' is not a valid integer value"}},
      {"de_DE", "CURRENCY", "", {"2,50 \u20ac", "\u20ac.50"}, {"2.5", "!'\u20ac.50' is not a valid floating point value"}},
      {"ja_JP", "DOUBLE", "", {"\uffe50.50", "\uffe5.5"}, {"0.5", "!'\uffe5.5' is not a valid floating point value"}},
      {"en_US", "DATETIME", "", {"1/5/2020", "12/31/9999"}, {"2020-01-05 00:00:00", "9999-12-31 00:00:00"}},
      {"C", "DOUBLE", "", {"1.5", "0,025"}, {"1.5", "!'0,025' is not a valid floating point value"}},
      // French groups with either no-break blank: LibreOffice writes U+00A0, the program U+202F
      {"fr_FR", "DOUBLE", "", {"1\u00a0234,5", "1\u202f234,5", "-12\u00a0345\u00a0678,75"}, {"1234.5", "1234.5", "-12345678.75"}},
      {"fr_FR", "BIGINT", "", {"9\u00a0007\u00a0199\u00a0254\u00a0740\u00a0993", "1\u202f000"}, {"9007199254740993", "1000"}},
      {"fr_FR", "CURRENCY", "", {"1\u00a0234,50 \u20ac", "(1\u202f234,50 \u20ac)"}, {"1234.5", "-1234.5"}},
      {"fr_FR", "DOUBLE", "", {"1 234,5"}, {"!'1 234,5' is not a valid floating point value"}},
      // A sheet's cells in the built-in currency format, as LibreOffice saves them
      // "as shown" in each locale (soffice --convert-to csv in a session of it);
      // a text with a second sign or symbol is no amount.
      {"fr_FR", "CURRENCY", "", {"1\u00a0234,57 \u20ac", "-2,50 \u20ac", "-1\u00a0234,57 \u20ac", "-2,50 \u20ac-"},
       {"1234.57", "-2.5", "-1234.57", "!'-2,50 \u20ac-' is not a valid floating point value"}},
      {"nl_NL", "CURRENCY", "", {"\u20ac 1.234,57 ", "\u20ac 2,50-", "\u20ac 1.234,57-", "\u20ac 2,50 \u20ac"},
       {"1234.57", "-2.5", "-1234.57", "!'\u20ac 2,50 \u20ac' is not a valid floating point value"}},
      {"pt_BR", "CURRENCY", "", {"R$ 1.234,57 ", "(R$ 2,50)", "(R$ 1.234,57)", "(R$ -2,50)"},
       {"1234.57", "-2.5", "-1234.57", "!'(R$ -2,50)' is not a valid floating point value"}},
      {"ja_JP", "CURRENCY", "", {"\u00a51,234.57", "-\u00a52.50", "\u00a50.00", "\uffe51,235", "$1.00"},
       {"1234.57", "-2.5", "0", "1235", "!'$1.00' is not a valid floating point value"}},
      {"bg_BG", "CURRENCY", "", {"1\u00a0234,57 \u043b\u0432", "-2,50 \u043b\u0432", "0,00 \u043b\u0432", "2,50 \u043b\u0432."},
       {"1234.57", "-2.5", "0", "2.5"}},
      {"ar_EG", "CURRENCY", "",
       {"\u062c.\u0645. 1\u066c234\u066b57 ", "\u062c.\u0645. 2\u066b50-", "\u062c.\u0645. 1\u066c234\u066b57-", "\u062c.\u0645. 1,234.57"},
       {"1234.57", "-2.5", "-1234.57", "!'\u062c.\u0645. 1,234.57' is not a valid floating point value"}},
  };
  for (const char* Locale : {"de_DE", "nl_NL", "pt_BR", "cs_CZ", "en_US", "C", "fr_FR", "ja_JP", "bg_BG", "ar_EG"}) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);  // its format settings and the C library's locale
    ASSERT_TRUE(User.Set()) << "the locale " << Locale << ".UTF-8 is not installed";
    // One column per case, one row per text: "case.text".
    std::vector<const Case*> Mine;
    for (const Case& K : Cases)
      if (std::strcmp(K.Locale, Locale) == 0) Mine.push_back(&K);
    QStringList Head{"Code"}, Types{"Code TEXT(10)"};
    for (size_t I = 0; I < Mine.size(); ++I) {
      Head << QStringLiteral("C%1").arg(I);
      Types << QStringLiteral("C%1 %2").arg(I).arg(QLatin1String(Mine[I]->Type));
    }
    QByteArray File = Head.join(u';').toUtf8() + "\r\n";
    for (size_t I = 0; I < Mine.size(); ++I)
      for (size_t J = 0; J < Mine[I]->Texts.size(); ++J) {
        QStringList Line{QStringLiteral("%1.%2").arg(I).arg(J)};
        for (size_t K = 0; K < Mine.size(); ++K)
          Line << (K == I ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(Mine[I]->Texts[J])) : String());
        File += Line.join(u';').toUtf8() + "\r\n";
      }
    TADOConnection* C = OpenDb(QStringLiteral("kinds_%1.mdb").arg(QLatin1String(Locale)), nullptr);
    C->Execute(QStringLiteral("CREATE TABLE Kinds(%1)").arg(Types.join(QStringLiteral(", "))));
    auto Kinds = [&] {
      TADOQuery* Q = OpenQuery(C, QStringLiteral("SELECT * FROM Kinds"));
      for (size_t I = 0; I < Mine.size(); ++I)
        if (*Mine[I]->Format) {
          TField* F = Q->FieldByName(QStringLiteral("C%1").arg(I));
          if (auto* N = dynamic_cast<TNumericField*>(F)) N->SetDisplayFormat(QString::fromLatin1(Mine[I]->Format));
          else F->As<TDateTimeField>()->SetDisplayFormat(QString::fromLatin1(Mine[I]->Format));
        }
      return Q;
    };
    Target = Kinds();
    if (Wiz) Wiz->Free();
    Wizard(TextFileSource(QStringLiteral("kinds.csv"), File, QStringLiteral("HDR=Yes;FMT=Delimited(;)")));
    Setup(0, {});
    ASSERT_TRUE(Run());
    const String Err = Wiz->mErr->Lines()->Text();
    TADOQuery* Back = Kinds();
    for (size_t I = 0; I < Mine.size(); ++I)
      for (size_t J = 0; J < Mine[I]->Texts.size(); ++J) {
        const String Text = QString::fromUtf8(Mine[I]->Texts[J]), Want = QString::fromUtf8(Mine[I]->Values[J]);
        SCOPED_TRACE(std::string(Mine[I]->Type) + " " + Mine[I]->Format + " " + Text.toStdString());
        const bool Found = Back->Locate(QStringLiteral("Code"), QStringLiteral("%1.%2").arg(I).arg(J), {});
        EXPECT_EQ(Found, !Want.startsWith(u'!')) << Err.toStdString();
        if (!Found) {
          EXPECT_TRUE(Err.contains(Want.mid(1))) << Err.toStdString();
          continue;
        }
        TField* F = Back->FieldByName(QStringLiteral("C%1").arg(I));
        const TFormatSettings Shown = FormatSettings;
        FormatSettings = TFormatSettings();
        const String Got = dynamic_cast<TDateTimeField*>(F) ? FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), F->AsDateTime())
                                                            : F->AsString();
        FormatSettings = Shown;
        EXPECT_EQ(Got, Want);
      }
  }
}

// A column whose values need two ways of reading, one the user's locale and one
// the C notation, is refused before the first record, naming the column, the
// field and both values; the check says so before the run.
TEST_F(ImportTest, ColumnOfTwoNotationsIsRefusedBeforeTheFirstRecord) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  const auto Before = Rows();
  TADOQuery* Src = TextFileSource(QStringLiteral("mixed.csv"), "Code;Price\r\nN1;1,5\r\nN2;2\r\nN3;1.5\r\n",
                                  QStringLiteral("HDR=Yes"));
  ImportSetting.AutoRun_DoCheck = true;
  Wizard(Src);
  Setup(0, {});
  const String Message = QStringLiteral("column \"Price\" for field \"Price\" are not written in one way: \"1,5\" and \"1.5\"");
  Wiz->btNextClick(nullptr);  // the check
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 1);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(Message)) << Wiz->mErr->Lines()->Text().toStdString();
  Wiz->btRunClick(nullptr);
  EXPECT_TRUE(Wiz->RunFailed);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(Message)) << Wiz->mErr->Lines()->Text().toStdString();
  // the refusal is the run's error, and its count says so
  EXPECT_EQ(Wiz->err2, 1);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QStringLiteral("errors: 1, warnings: 0")))
      << Wiz->mErr->Lines()->Text().toStdString();
  EXPECT_EQ(Rows(), Before);
  EXPECT_FALSE(TCon->InTransaction());

  // In the dialog the user sees, "Error description:" stands once, before the message.
  Wiz->Free();
  Wiz = nullptr;
  Wizard(Src, 0);
  Setup(0, {});
  String Shown;
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* F = dynamic_cast<TvDlgForm*>(D))
      for (TvHTMLLabel* L : F->DlgLabels) Shown += L->Caption() + u'\n';
    return int(mrOk);
  });
  Wiz->btNextClick(nullptr);
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 1);
  EXPECT_EQ(Shown.count(QStringLiteral("Error description:")), 1) << Shown.toStdString();
  EXPECT_TRUE(Shown.contains(QStringLiteral("\"1,5\" and \"1.5\" cannot be read alike"))) << Shown.toStdString();
}

// A spreadsheet program's text file of "#,##0" cells, saved as shown under
// de_DE ("1.500"), and a machine's file in C notation ("1.5"), both with
// their separator found, read as the numbers they are.
TEST_F(ImportTest, SpreadsheetAndMachineTextFilesUnderAGermanLocale) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  TADOConnection* C = OpenDb(QStringLiteral("files.mdb"), "CREATE TABLE Goods(Name TEXT(20), Amount DOUBLE, Qty LONG);");
  QFile Fixture(qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/import/grouped_de.csv"));
  ASSERT_TRUE(Fixture.open(QIODevice::ReadOnly));
  struct Case {
    QByteArray File;
    QStringList Rows;  // Name|Amount|Qty
  };
  const Case Cases[] = {
      {Fixture.readAll(), {"Lampe|13|1000000", "Stuhl|250000|3", "Tisch|1500|12000"}},
      {"Name,Amount,Qty\r\nA,1.5,1\r\nB,2,2.0\r\nC,1.500,3\r\n", {"A|1.5|1", "B|2|2", "C|1.5|3"}},
  };
  for (const Case& K : Cases) {
    C->Execute(QStringLiteral("DELETE FROM Goods"));
    Target = OpenQuery(C, QStringLiteral("SELECT * FROM Goods"));
    if (Wiz) Wiz->Free();
    Wizard(TextFileSource(QStringLiteral("goods.csv"), K.File, QStringLiteral("HDR=Yes")));
    Setup(0, {});
    ASSERT_TRUE(Run());
    EXPECT_EQ(Result(), QStringLiteral("Total=3;Add=3;Edit=0;Same=0;Skip=0;Error=0;Warning=0;"))
        << Wiz->mErr->Lines()->Text().toStdString();
    TADOQuery* Back = OpenQuery(C, QStringLiteral("SELECT * FROM Goods ORDER BY Name"));
    QStringList Got;
    FormatSettings = TFormatSettings();
    for (; !Back->Eof(); Back->Next())
      Got << QStringList{Back->FieldByName("Name")->AsString(), Back->FieldByName("Amount")->AsString(),
                         Back->FieldByName("Qty")->AsString()}
                 .join(u'|');
    FormatSettings = TFormatSettings::Create(QStringLiteral("de_DE"));
    EXPECT_EQ(Got, K.Rows);
  }
}

// From the program's own workbook: a number no cell holds (NaN, an infinity)
// was stored as the error #NUM!; it is imported as empty, counted as a warning
// and named with its cell. A number into a date field is a count of days,
// refused beyond the years 1 to 9999 naming it.
TEST_F(ImportTest, WorkbookErrorCellsWarnAndDayCountsOutOfRangeAreRefused) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  TMemDataSet Book(nullptr);
  Book.FieldDefs()->Add("Code", ftWideString, 10);
  Book.FieldDefs()->Add("Amount", ftFloat);
  Book.FieldDefs()->Add("Day", ftFloat);
  Book.CreateDataSet();
  const double Inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<Variant>> Rows = {{"A", 1.5, 43831.0},  {"B", std::nan(""), 43832.0}, {"C", Inf, 43833.0},
                                                  {"D", 2.0, 2958466.0}, {"E", 3.0, -700000.0},      {"F", 4.0, 1e10}};
  for (const auto& R : Rows) Book.AppendRecord(R);
  TvXLSExport X(nullptr);
  X.SetActionAfter(aaNone);
  X.SetOptions({xleExportTitles});
  const String File = Dir.filePath(QStringLiteral("book.xlsx"));
  X.SetExportFile(File);
  ASSERT_TRUE(X.ExportDBTable(&Book));
  TADOConnection* C = OpenDb(QStringLiteral("days.mdb"), "CREATE TABLE Days(Code TEXT(10), Amount DOUBLE, Day DATETIME);");
  Target = OpenQuery(C, QStringLiteral("SELECT * FROM Days"));
  auto* S = new TADOConnection(Owner);
  S->SetConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"Excel "
                                        "12.0 Xml;HDR=Yes\"").arg(File));
  S->Open();
  // An error cell in a row the statement leaves out holds nothing to import.
  const String Sheet = S->TableNames().value(0);
  Wizard(OpenQuery(S, QStringLiteral("SELECT * FROM [%1] WHERE Code <> 'B'").arg(Sheet)));
  Setup(0, {});
  ASSERT_TRUE(Run());
  String Log = Wiz->mErr->Lines()->Text();
  EXPECT_EQ(Result(), QStringLiteral("Total=5;Add=2;Edit=0;Same=0;Skip=0;Error=3;Warning=1;")) << Log.toStdString();
  EXPECT_TRUE(Log.contains(QStringLiteral("cell B4 holds the error #NUM!"))) << Log.toStdString();
  EXPECT_FALSE(Log.contains(QStringLiteral("cell B3"))) << Log.toStdString();
  C->Execute(QStringLiteral("DELETE FROM Days"));
  Wiz->Free();
  Wiz = nullptr;
  this->Log.clear();

  Wizard(OpenQuery(S, QStringLiteral("SELECT * FROM [%1]").arg(Sheet)));
  Setup(0, {});
  ASSERT_TRUE(Run());
  Log = Wiz->mErr->Lines()->Text();
  EXPECT_EQ(Result(), QStringLiteral("Total=6;Add=3;Edit=0;Same=0;Skip=0;Error=3;Warning=2;")) << Log.toStdString();
  for (const char* Part : {"cell B3 holds the error #NUM!; column \"Amount\" takes it as empty",
                           "cell B4 holds the error #NUM!; column \"Amount\" takes it as empty",
                           "2958466 is not a valid value for field 'Day'", "-700000 is not a valid value for field 'Day'",
                           "10000000000 is not a valid value for field 'Day'"})
    EXPECT_TRUE(Log.contains(QString::fromUtf8(Part))) << Part << "\n" << Log.toStdString();
  TADOQuery* Back = OpenQuery(C, QStringLiteral("SELECT * FROM Days ORDER BY Code"));
  QStringList Got;
  for (; !Back->Eof(); Back->Next())
    Got << Back->FieldByName("Code")->AsString() + u'|' + (Back->FieldByName("Amount")->IsNull() ? "<null>" : "n") + u'|' +
               FormatDateTime(QStringLiteral("yyyy-mm-dd"), Back->FieldByName("Day")->AsDateTime());
  EXPECT_EQ(Got, QStringList({"A|n|2020-01-01", "B|<null>|2020-01-02", "C|<null>|2020-01-03"}));
}

// An error cell is a warning when a record the statement takes shows its
// row, whatever the sheet's columns are titled: a column titled as the
// database engine names its row numbers ("rowid") does not stand for the row.
// The column Nr holds the numbers of other rows (2, 3, 1).
TEST_F(ImportTest, WorkbookErrorCellsWarnWhateverTheColumnsAreTitled) {
  const std::vector<QStringList> Titles = {{"Nr"}, {"rowid"}, {"ROWID"}, {"_rowid_"}, {"oid"}, {"rowid", "_rowid_", "oid"}};
  for (const QStringList& Numbers : Titles) {
    SCOPED_TRACE(Numbers.join(u',').toStdString());
    TMemDataSet Book(nullptr);
    Book.FieldDefs()->Add("Code", ftWideString, 10);
    for (const String& T : Numbers) Book.FieldDefs()->Add(T, ftFloat);
    Book.FieldDefs()->Add("Amount", ftFloat);
    Book.CreateDataSet();
    const double Nan = std::nan("");
    const std::vector<std::pair<const char*, std::pair<double, double>>> Rows = {
        {"A", {2, 1.5}}, {"B", {3, Nan}}, {"C", {1, Nan}}};
    for (const auto& [Code, Values] : Rows) {
      std::vector<Variant> R{Variant(QString::fromLatin1(Code))};
      for (qsizetype I = 0; I < Numbers.size(); ++I) R.push_back(Values.first);
      R.push_back(Values.second);
      Book.AppendRecord(R);
    }
    TvXLSExport X(nullptr);
    X.SetActionAfter(aaNone);
    X.SetOptions({xleExportTitles});
    const String File = Dir.filePath(QStringLiteral("titled%1.xlsx").arg(++SrcNo));
    X.SetExportFile(File);
    ASSERT_TRUE(X.ExportDBTable(&Book));
    auto* S = new TADOConnection(Owner);
    S->SetConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"Excel "
                                          "12.0 Xml;HDR=Yes\"").arg(File));
    S->Open();
    TCon->Execute(QStringLiteral("DELETE FROM Target"));
    Target = OpenQuery(TCon, QStringLiteral("SELECT * FROM Target ORDER BY ID"));
    if (Wiz) Wiz->Free();
    Log.clear();
    Wizard(OpenQuery(S, QStringLiteral("SELECT Code, Amount AS Price FROM [%1] WHERE Code <> 'B'").arg(S->TableNames().value(0))));
    Setup(0, {});
    ASSERT_TRUE(Run());
    const String Err = Wiz->mErr->Lines()->Text();
    EXPECT_EQ(Result(), QStringLiteral("Total=2;Add=2;Edit=0;Same=0;Skip=0;Error=0;Warning=1;")) << Err.toStdString();
    const String Cell = QStringLiteral("cell ") + QChar(char16_t(u'B' + Numbers.size()));
    EXPECT_TRUE(Err.contains(Cell + QStringLiteral("4 holds the error #NUM!"))) << Err.toStdString();
    EXPECT_FALSE(Err.contains(Cell + u'3')) << Err.toStdString();
  }
}

// A sheet's column of numbers and texts comes as text, its number cells
// written in the C notation ("1.125"): under a locale that groups thousands
// with a point they are still read as the numbers the cells hold, never a
// thousand times larger; a text among them that only the locale reads stops
// the run before the first record, naming both values. So it is under
// another name that the statement gives the column.
TEST_F(ImportTest, SheetColumnOfNumbersAndTextsKeepsItsNumbers) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  struct Case {
    std::vector<Variant> Cells;  // a double is a number cell, a text a text cell
    QStringList Rows;            // Code|Weight as stored; none when the run is refused
    const char* Log;             // a part of the log
    const char* Weight = "Weight";  // the name the statement gives the column
  };
  const Case Cases[] = {
      {{1.125, 2.375, "n/a", 3.0}, {"0|1.125", "1|2.375", "3|3"}, "'n/a' is not a valid floating point value"},
      {{1.125, "2,5"}, {}, "\"1.125\" and \"2,5\" cannot be read alike"},
      {{1.125, 2.375, "n/a", 3.0}, {"0|1.125", "1|2.375", "3|3"}, "'n/a' is not a valid floating point value", "W"},
  };
  TADOConnection* C = OpenDb(QStringLiteral("weights.mdb"), "CREATE TABLE Weights(Code TEXT(10), Weight DOUBLE);");
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Log) + " " + K.Weight);
    const String Book = Dir.filePath(QStringLiteral("weights%1.xlsx").arg(++SrcNo));
    lxw_workbook* B = workbook_new(QFile::encodeName(Book).constData());
    lxw_worksheet* Sheet = workbook_add_worksheet(B, "Weights");
    worksheet_write_string(Sheet, 0, 0, "Code", nullptr);
    worksheet_write_string(Sheet, 0, 1, "Weight", nullptr);
    for (size_t I = 0; I < K.Cells.size(); ++I) {
      const auto Row = lxw_row_t(I + 1);
      worksheet_write_string(Sheet, Row, 0, std::to_string(I).c_str(), nullptr);
      if (K.Cells[I].IsString()) worksheet_write_string(Sheet, Row, 1, K.Cells[I].AsString().toUtf8().constData(), nullptr);
      else worksheet_write_number(Sheet, Row, 1, K.Cells[I].AsDouble(), nullptr);
    }
    {
      const TCNumberLocale CNumbers;  // the library prints the file's numbers with printf
      ASSERT_EQ(workbook_close(B), LXW_NO_ERROR);
    }
    C->Execute(QStringLiteral("DELETE FROM Weights"));
    Target = OpenQuery(C, QStringLiteral("SELECT * FROM Weights"));
    auto* S = new TADOConnection(Owner);
    S->SetConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"Excel "
                                          "12.0 Xml;HDR=Yes\"").arg(Book));
    S->Open();
    if (Wiz) Wiz->Free();
    Wizard(OpenQuery(S, QStringLiteral("SELECT Code, Weight AS %1 FROM [Weights$]").arg(QLatin1String(K.Weight))));
    Setup(0, {});
    Cb(1, "Weight")->SetText(QString::fromLatin1(K.Weight));
    ASSERT_TRUE(Run());
    const String Log = Wiz->mErr->Lines()->Text();
    EXPECT_TRUE(Log.contains(QString::fromUtf8(K.Log))) << Log.toStdString();
    EXPECT_EQ(Wiz->RunFailed, K.Rows.isEmpty()) << Log.toStdString();
    TADOQuery* Back = OpenQuery(C, QStringLiteral("SELECT * FROM Weights ORDER BY Code"));
    QStringList Got;
    for (; !Back->Eof(); Back->Next())
      Got << Back->FieldByName("Code")->AsString() + u'|' + ExactFloatToStr(Back->FieldByName("Weight")->AsFloat(), TFormatSettings());
    EXPECT_EQ(Got, K.Rows);
  }
}

// Text files through the wizard as a user of each locale starts it. A column
// whose every value is a number written as its own text ("10", "2.5") is a
// number column for the source's filter, WHERE and ORDER BY, while each field
// gets the value as the file wrote it ("2.5" into a text field under de_DE);
// "007", "1.10" keep their column text. A plain number into a date field is a
// count of days, after the locale's dates; a yes/no field reads the words for
// yes and no of every locale and of the user's, and any other text is its
// record's error, naming it. The source filter comes as a saved import
// setting brings it; a text it compares with a number column reads as the
// column's own texts do, in the user's locale ("2,5" under de_DE) and as the
// file wrote it ("2.5" in every locale); any other text is refused, naming it.
TEST_F(ImportTest, TextSourcesFilterSortAndFillEachFieldKind) {
  const char* const Goods = "Name;Qty;Price\r\nA;10;2.5\r\nB;9;10.25\r\nC;100;3\r\n";
  struct Case {
    const char* Locale;
    const char* File;
    const char* Where;   // after "SELECT * FROM [goods.csv]"
    const char* Filter;  // the source's filter
    std::vector<std::pair<const char*, const char*>> Map;  // target field <- source column
    QStringList Order;   // the source's first column, in the order it shows
    QStringList Rows;    // Code|Label|Qty|Day|Active of the target
    const char* Log;     // a part of the log ("" for none) and the run's error count
    int Errors;
    const char* FilterError = "";  // a part of the message refusing the filter ("" for none)
  };
  const std::pair<const char*, const char*> NameCode{"Code", "Name"};
  const Case Cases[] = {
      {"C", Goods, "", "Qty > 50", {NameCode, {"Qty", "Qty"}, {"Label", "Price"}}, {"C"}, {"C|3|100||"}, "", 0},
      {"de_DE", Goods, "", "Qty > 50", {NameCode, {"Qty", "Qty"}, {"Label", "Price"}}, {"C"}, {"C|3|100||"}, "", 0},
      {"de_DE", Goods, "WHERE Price < 5", "", {NameCode, {"Qty", "Price"}, {"Label", "Price"}}, {"A", "C"},
       {"A|2.5|2.5||", "C|3|3||"}, "", 0},
      {"en_US", Goods, "WHERE Price < 5", "", {NameCode, {"Label", "Qty"}}, {"A", "C"}, {"A|10|||", "C|100|||"}, "", 0},
      {"de_DE", Goods, "ORDER BY Qty", "", {NameCode, {"Label", "Price"}}, {"B", "A", "C"},
       {"A|2.5|||", "B|10.25|||", "C|3|||"}, "", 0},
      {"C", Goods, "ORDER BY Price DESC", "Price >= 2.5", {NameCode}, {"B", "C", "A"}, {"A||||", "B||||", "C||||"}, "", 0},
      // "*": each of C, en_US, de_DE, cs_CZ and fr_FR
      {"*", Goods, "", "Price = 2.5", {NameCode}, {"A"}, {"A||||"}, "", 0},
      {"*", Goods, "", "Qty = '10' OR Name = 'b'", {NameCode}, {"A", "B"}, {"A||||", "B||||"}, "", 0},
      {"*", Goods, "", "Price = '2.5'", {NameCode}, {"A"}, {"A||||"}, "", 0},
      {"*", Goods, "", "Price < '5' AND Price <> '3'", {NameCode}, {"A"}, {"A||||"}, "", 0},
      {"*", Goods, "", "Price LIKE '2.*'", {NameCode}, {"A"}, {"A||||"}, "", 0},
      {"*", Goods, "WHERE Price = '2.5' OR Qty = '100'", "", {NameCode}, {"A", "C"}, {"A||||", "C||||"}, "", 0},
      {"*", Goods, "", "Price = 'n/a'", {NameCode}, {"A", "B", "C"}, {"A||||", "B||||", "C||||"}, "", 0,
       "'n/a' is not a valid value for field 'Price'"},
      {"de_DE", Goods, "", "Price = '2,5' OR Price = '10,25'", {NameCode}, {"A", "B"}, {"A||||", "B||||"}, "", 0},
      // a number constant against the column of whole numbers, whatever its width
      {"*", Goods, "", "Qty > 9.5", {NameCode}, {"A", "C"}, {"A||||", "C||||"}, "", 0},
      {"*", Goods, "", "Qty < '9.5' OR Qty > 4000000000", {NameCode}, {"B"}, {"B||||"}, "", 0},
      {"*", Goods, "", "Qty > -1E20 AND Qty < 1E20", {NameCode}, {"A", "B", "C"}, {"A||||", "B||||", "C||||"}, "", 0},
      // digits beyond what the engine gives back: the file's texts, filtered and taken as written
      {"*", "Name;Price\r\nA;0.30000000000000004\r\nB;1.2345678901234567\r\nC;0.3\r\n", "ORDER BY Price",
       "Price LIKE '*000*' OR Price = '1.2345678901234567'", {NameCode, {"Label", "Price"}, {"Qty", "Price"}},
       {"A", "B"}, {"A|0.30000000000000004|0.30000000000000004||", "B|1.2345678901234567|1.2345678901234567||"}, "",
       0},
      {"cs_CZ", Goods, "", "Price > '2,5'", {NameCode}, {"B", "C"}, {"B||||", "C||||"}, "", 0},
      // a number written otherwise than the file writes it is read in the locale only
      {"en_US", Goods, "", "Price = '10.250'", {NameCode}, {"B"}, {"B||||"}, "", 0},
      {"cs_CZ", Goods, "", "Price = '10.250'", {NameCode}, {"A", "B", "C"}, {"A||||", "B||||", "C||||"}, "", 0,
       "'10.250' is not a valid value for field 'Price'"},
      // under de_DE "1.125" groups thousands, but the file writes 1.125 so, not 1125
      {"de_DE", "Name;Price\r\nX;1125\r\nY;2.5\r\n", "", "Price = '1.125'", {NameCode}, {}, {}, "", 0},
      {"de_DE", "Name;Price\r\nX;1125\r\nY;2.5\r\n", "", "Price = '1125'", {NameCode}, {"X"}, {"X||||"}, "", 0},
      // texts no number writes so: the column stays text, compared as text, each kept as written
      {"de_DE", "Name;Qty\r\nX;007\r\nY;10\r\nZ;9\r\n", "ORDER BY Qty", "", {NameCode, {"Label", "Qty"}, {"Qty", "Qty"}},
       {"X", "Y", "Z"}, {"X|007|7||", "Y|10|10||", "Z|9|9||"}, "", 0},
      {"C", "Name;Qty\r\nX;1.10\r\nY;2.5\r\nZ;1.500\r\n", "ORDER BY Qty", "", {NameCode, {"Label", "Qty"}, {"Qty", "Qty"}},
       {"X", "Z", "Y"}, {"X|1.10|1.1||", "Y|2.5|2.5||", "Z|1.500|1.5||"}, "", 0},
      // grouped thousands under de_DE: the column is no number column in the C notation
      {"de_DE", "Name;Qty\r\nX;1.125\r\nY;12.500\r\n", "ORDER BY Qty", "", {NameCode, {"Label", "Qty"}, {"Qty", "Qty"}},
       {"X", "Y"}, {"X|1.125|1125||", "Y|12.500|12500||"}, "", 0},
      // day counts
      {"C", "Name;Day\r\nA;43831\r\nB;43831.5\r\n", "", "", {NameCode, {"Day", "Day"}}, {"A", "B"},
       {"A|||2020-01-01 00:00|", "B|||2020-01-01 12:00|"}, "", 0},
      {"de_DE", "Name;Day\r\nA;43831\r\nB;43831,5\r\nC;05.01.2020\r\nD;3000000\r\n", "", "", {NameCode, {"Day", "Day"}},
       {"A", "B", "C", "D"}, {"A|||2020-01-01 00:00|", "B|||2020-01-01 12:00|", "C|||2020-01-05 00:00|"},
       "'3000000' is not a valid date and time for field 'Day'", 1},
      // yes and no
      {"de_DE", "Name;Active\r\nA;ja\r\nB;Nein\r\nC;WAHR\r\nD;falsch\r\nE;yes\r\nF;0\r\nG;vielleicht\r\n", "", "",
       {NameCode, {"Active", "Active"}}, {"A", "B", "C", "D", "E", "F", "G"},
       {"A||||1", "B||||0", "C||||1", "D||||0", "E||||1", "F||||0"},
       "'vielleicht' is not a valid boolean value for field 'Active'", 1},
      {"C", "Name;Active\r\nA;ja\r\nB;Yes\r\nC;wahr\r\nD;n\r\nE;1\r\nF;\" yes\"\r\n", "", "",
       {NameCode, {"Active", "Active"}}, {"A", "B", "C", "D", "E", "F"}, {"B||||1", "D||||0", "E||||1"},
       "' yes' is not a valid boolean value for field 'Active'", 3},
      // as LibreOffice writes a sheet's true and false under bg_BG and ar_EG
      {"bg_BG", "Name;Active\r\nA;ВЯРНО\r\nB;НЕВЯРНО\r\nC;да\r\nD;wahr\r\n", "", "", {NameCode, {"Active", "Active"}},
       {"A", "B", "C", "D"}, {"A||||1", "B||||0", "C||||1"}, "'wahr' is not a valid boolean value for field 'Active'", 1},
      {"ar_EG", "Name;Active\r\nA;صح\r\nB;خطأ\r\nC;TRUE\r\n", "", "", {NameCode, {"Active", "Active"}},
       {"A", "B", "C"}, {"A||||1", "B||||0", "C||||1"}, "", 0},
      // a number field's last value no number
      {"*", "Name;Qty\r\nA;1\r\nB;2\r\nC;3\r\nD;n/a\r\n", "", "", {NameCode, {"Qty", "Qty"}}, {"A", "B", "C", "D"},
       {"A||1||", "B||2||", "C||3||"}, "'n/a' is not a valid", 1},
  };
  ImportSetting.AutoRun_DoCheck = true;
  TADOConnection* C = OpenDb(QStringLiteral("goods.mdb"), "CREATE TABLE Goods(Code TEXT(10), Label TEXT(20), "
                                                          "Qty DOUBLE, Day DATETIME, Active YESNO);");
  // The file is chosen as the user chooses it, through the data link file the program ships.
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("POLY_SOURCE_DIR") + QStringLiteral("/resources/udl_import/Text_csv.udl"),
                          Dir.filePath(QStringLiteral("Text_csv.udl"))));
  std::vector<Case> Runs;
  for (const Case& K : Cases)
    for (const char* L : {"C", "en_US", "de_DE", "cs_CZ", "fr_FR"})
      if (std::strcmp(K.Locale, "*") == 0 || std::strcmp(K.Locale, L) == 0) {
        Runs.push_back(K);
        Runs.back().Locale = L;
      }
  for (const char* L : {"bg_BG", "ar_EG"})
    for (const Case& K : Cases)
      if (std::strcmp(K.Locale, L) == 0) Runs.push_back(K);
  for (const Case& K : Runs) {
    SCOPED_TRACE(std::string(K.Locale) + " " + K.Where + " " + K.Filter + "\n" + K.File);
    const TUserLocale User(K.Locale);
    ASSERT_TRUE(User.Set());
    C->Execute(QStringLiteral("DELETE FROM Goods"));
    Target = OpenQuery(C, QStringLiteral("SELECT * FROM Goods"));
    const String Sub = QStringLiteral("goods%1").arg(++SrcNo);
    QDir().mkpath(Dir.filePath(Sub));
    {
      QFile F(Dir.filePath(Sub + QStringLiteral("/goods.csv")));
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
      F.write(K.File);
    }
    if (Wiz) Wiz->Free();
    SourceFileWizard(Sub + QStringLiteral("/goods.csv"));
    Wiz->eSelectCmd->SetText(QStringLiteral("SELECT * FROM [goods.csv] %1").arg(QLatin1String(K.Where)));
    Wiz->lblLoadDataClick(nullptr);
    TDataSet* Src = Wiz->ImpDS;
    ASSERT_TRUE(Src->Active()) << Wiz->mConInfo->Lines()->Text().toStdString() << Wiz->mErr->Lines()->Text().toStdString();
    if (*K.Filter) {
      TStringList Setting;
      Setting.SetText(QStringLiteral("[vDBImportForm]\nFilter=%1\nFiltered=1\n").arg(QLatin1String(K.Filter)));
      EXPECT_EQ(Wiz->LoadSettingsText(&Setting, QStringLiteral("settings text")), !*K.FilterError);
      EXPECT_EQ(Src->Filtered(), !*K.FilterError);
      const String Msg = Wiz->mErr->Lines()->Text();
      EXPECT_TRUE(Msg.contains(QString::fromUtf8(K.FilterError))) << Msg.toStdString();
    }
    QStringList Order;
    for (Src->First(); !Src->Eof(); Src->Next()) Order << Src->Fields()->Fields(0)->AsString();
    EXPECT_EQ(Order, K.Order);
    Wiz->btNextClick(nullptr);
    ASSERT_EQ(Wiz->pc->ActivePageIndex(), 1) << Wiz->mErr->Lines()->Text().toStdString();
    Setup(0, {});
    for (int R = 0; R < Wiz->FldCount; ++R) Wiz->MappingCombo(1, R)->SetText(String());
    for (auto [T, S] : K.Map) Cb(1, T)->SetText(QString::fromLatin1(S));
    ASSERT_TRUE(Run());
    const String Err = Wiz->mErr->Lines()->Text();
    EXPECT_TRUE(Err.contains(QString::fromUtf8(K.Log))) << Err.toStdString();
    EXPECT_EQ(Wiz->err2, K.Errors) << Err.toStdString();
    // The check expected what the run did.
    EXPECT_EQ(Wiz->err, K.Errors);
    EXPECT_EQ(Wiz->add, Wiz->add2);
    FormatSettings = TFormatSettings();
    QStringList Got;
    for (TADOQuery* Back = OpenQuery(C, QStringLiteral("SELECT * FROM Goods ORDER BY Code")); !Back->Eof(); Back->Next()) {
      auto Text = [&](const char* Name) {
        TField* F = Back->FieldByName(QString::fromLatin1(Name));
        if (F->IsNull()) return String();
        if (F->DataType() == ftFloat) return ExactFloatToStr(F->AsFloat(), TFormatSettings());
        if (F->DataType() == ftDateTime) return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), F->AsDateTime());
        if (F->DataType() == ftBoolean) return String(F->AsBoolean() ? "1" : "0");
        return F->AsString();
      };
      Got << QStringList{Text("Code"), Text("Label"), Text("Qty"), Text("Day"), Text("Active")}.join(u'|');
    }
    EXPECT_EQ(Got, K.Rows) << Err.toStdString();
  }
}

// A file of decimal commas without titles, chosen as the user chooses it
// (through the data link file the program ships for text files), is read at
// its own separator by users whose locale writes decimal commas: the first
// record gives the titles, every number stays whole.
TEST_F(ImportTest, ShippedTextLinkReadsDecimalCommasAtTheFilesSeparator) {
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("POLY_SOURCE_DIR") + QStringLiteral("/resources/udl_import/Text_csv.udl"),
                          Dir.filePath(QStringLiteral("Text_csv.udl"))));
  for (const char* Locale : {"de_DE", "fr_FR", "cs_CZ"}) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    const String Sub = QStringLiteral("amounts_%1").arg(QLatin1String(Locale));
    QDir().mkpath(Dir.filePath(Sub));
    {
      QFile F(Dir.filePath(Sub + QStringLiteral("/amounts.csv")));
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
      F.write("1,5;2,5;3,5\r\n4,5;5,5;6,5\r\n7,5;8,5\r\n");
    }
    if (Wiz) Wiz->Free();
    SourceFileWizard(Sub + QStringLiteral("/amounts.csv"));
    TDataSet* Src = Wiz->ImpDS;
    ASSERT_TRUE(Src->Active()) << Wiz->mConInfo->Lines()->Text().toStdString();
    QStringList Names, Rows;
    for (int I = 0; I < Src->FieldCount(); ++I) Names << Src->Fields()->Fields(I)->FieldName();
    for (Src->First(); !Src->Eof(); Src->Next()) {
      QStringList Cells;
      for (int I = 0; I < Src->FieldCount(); ++I) Cells << Src->Fields()->Fields(I)->AsString();
      Rows << Cells.join(u'|');
    }
    EXPECT_EQ(Names, QStringList({"1,5", "2,5", "3,5"}));
    EXPECT_EQ(Rows, QStringList({"4,5|5,5|6,5", "7,5|8,5|"}));
  }
}

// Whole numbers of a text file go into integer and large-integer fields
// exactly; one beyond a field's range is an error naming the value and the field.
// A whole number of a text source is searched by all its digits: beyond a
// double's 53 bits it does not find the neighbour a double would round it to.
TEST_F(ImportTest, WholeNumberKeysAreSearchedByAllTheirDigits) {
  TADOConnection* C = OpenDb(QStringLiteral("keys.mdb"),
                             "CREATE TABLE Keyed(ID INTEGER PRIMARY KEY, Big BIGINT, Name TEXT(10));"
                             "INSERT INTO Keyed VALUES (1, 9007199254740992, 'old');"
                             "CREATE TABLE Src(Big TEXT(30), Name TEXT(10));"
                             "INSERT INTO Src VALUES ('9007199254740993', 'new'), ('9,007,199,254,740,992', 'same');");
  auto Query = [&](const char* Table) {
    return OpenQuery(C, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(Table)));
  };
  Target = Query("Keyed");
  Wizard(Query("Src"));
  Setup(1, {{"Big", "Big"}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), "Total=2;Add=0;Edit=1;Same=0;Skip=1;Error=0;Warning=0;") << Wiz->mErr->Lines()->Text().toStdString();
  TADOQuery* Back = Query("Keyed");
  EXPECT_EQ(Back->FieldByName("Name")->AsString(), "same");
}

TEST_F(ImportTest, DigitsGoIntoIntegerFieldsExactly) {
  TADOConnection* C = OpenDb(QStringLiteral("whole.mdb"), "CREATE TABLE Whole(Code TEXT(10), Qty LONG, Big BIGINT);");
  TADOQuery* Q = OpenQuery(C, QStringLiteral("SELECT * FROM Whole ORDER BY Code"));
  Target = Q;
  TADOQuery* Src = TextFileSource(QStringLiteral("whole.csv"),
                                   "Code;Qty;Big\r\n"
                                   "a;7;-9007199254740993\r\n"
                                   "b;-2147483648;9223372036854775807\r\n"
                                   "c;2147483648;1\r\n"
                                   "d;1;99999999999999999999\r\n",
                                   QStringLiteral("HDR=Yes;FMT=Delimited(;)"));
  Wizard(Src);
  Setup(0, {});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), "Total=4;Add=2;Edit=0;Same=0;Skip=0;Error=2;Warning=0;");
  Q->Close();
  Q->Open();
  std::map<String, String> Got;
  for (; !Q->Eof(); Q->Next())
    Got[Q->FieldByName("Code")->AsString()] = Q->FieldByName("Qty")->AsString() + u'|' + Q->FieldByName("Big")->AsString();
  EXPECT_EQ(Got, (std::map<String, String>{{"a", "7|-9007199254740993"}, {"b", "-2147483648|9223372036854775807"}}));
  const String Err = Wiz->mErr->Lines()->Text();
  EXPECT_TRUE(Err.contains(QLatin1String("2147483648 is not a valid value for field 'Qty'"))) << Err.toStdString();
  EXPECT_TRUE(Err.contains(QLatin1String("99999999999999999999 is not a valid value for field 'Big'"))) << Err.toStdString();
}

TEST_F(ImportTest, FailingRecordIsLoggedWithoutDialog) {
  Wizard(Source({{"N1", "abort me", nullptr, "1", "1", nullptr}, {"N2", "fine", nullptr, "2", "0", nullptr}}));
  Target->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction&) { FAIL() << "post error event called"; };
  Wiz->AutoMode = 0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), QStringLiteral("Total=2;Add=1;Edit=0;Same=0;Skip=0;Error=1;Warning=0;"));
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("record refused by the trigger")));
  EXPECT_EQ(Rows().count(QStringLiteral("N1")), 0u);
  EXPECT_EQ(Rows().count(QStringLiteral("N2")), 1u);
  EXPECT_TRUE(bool(Target->OnPostError));  // set back after the run
}

TEST_F(ImportTest, RollbackMidRunLeavesTheFileAndReportsResults) {
  const auto Before = Rows();
  Wizard(Source({{"N1", "first", nullptr, "1", "1", nullptr},
                 {"N2", "roll back", nullptr, "2", "0", nullptr},
                 {"N3", "third", nullptr, "3", "0", nullptr}}));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Rows(), Before);
  EXPECT_FALSE(Wiz->Imported);
  EXPECT_TRUE(Wiz->RunFailed);
  EXPECT_TRUE(Result().startsWith(QLatin1String("Total=3;Add=0;Edit=0;"))) << Result().toStdString();
  EXPECT_EQ(Target->RecordCount(), 2);
  ExpectShowsWhatIsStored(Target);
  EXPECT_FALSE(TCon->InTransaction());
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("whole import refused")));
}

// A run that an error stops part-way (here the log callback's, at the progress
// after the 20th record) rolls back what it stored: the file keeps what it
// held, the target shows it, no transaction stays open, and the log says why.
TEST_F(ImportTest, ARunStoppedByAnErrorKeepsNothingAndTheTargetShowsTheFile) {
  const auto Before = Rows();
  Wizard(ManyRows(25, "N"));
  ASSERT_EQ(Wiz->pc->ActivePageIndex(), 1);
  Wiz->btNextClick(nullptr);
  int Updates = 0;
  Wiz->LogCallBack = [&](const String&, int Level, bool&) {
    if (Level == 2 && ++Updates == 3) throw Exception(QStringLiteral("the log cannot be written"));
  };
  Wiz->btRunClick(nullptr);
  EXPECT_EQ(Rows(), Before);
  EXPECT_TRUE(Wiz->RunFailed);
  EXPECT_FALSE(TCon->InTransaction());
  ExpectShowsWhatIsStored(Target);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("the log cannot be written")));
}

// A run whose transaction cannot be committed (a full disk) keeps nothing, says
// why with the cause and the file, and leaves no transaction open: once there
// is space the same run stores its records.
TEST_F(ImportTest, RunOnAFullDiskKeepsNothingAndRunsOnceThereIsSpace) {
  const auto Before = Rows();
  Wizard(Source({{"N1", "first", nullptr, "1", "1", nullptr}, {"N2", "second", nullptr, "2", "0", nullptr}}));
  {
    TFullDisk Full(Dir.filePath(QStringLiteral("target.mdb")));
    ASSERT_TRUE(Run());
  }
  EXPECT_EQ(Rows(), Before);
  EXPECT_TRUE(Wiz->RunFailed);
  EXPECT_FALSE(TCon->InTransaction());
  ExpectShowsWhatIsStored(Target);
  const String Err = Wiz->mErr->Lines()->Text();
  EXPECT_TRUE(Err.contains(QLatin1String("disk is full"))) << Err.toStdString();
  EXPECT_TRUE(Err.contains(Dir.filePath(QStringLiteral("target.mdb")))) << Err.toStdString();
  Log.clear();
  Wiz->btRunClick(nullptr);
  EXPECT_EQ(Result(), QStringLiteral("Total=2;Add=2;Edit=0;Same=0;Skip=0;Error=0;Warning=0;")) << Wiz->mErr->Lines()->Text().toStdString();
  EXPECT_EQ(Rows().size(), Before.size() + 2);
}

// The error box of a failed run (not unattended) shows its heading and the
// cause on lines of their own, the cause as it is.
TEST_F(ImportTest, AFailedRunsErrorBoxShowsTheCauseOnALineOfItsOwn) {
  Wizard(Source({{"N1", "first", nullptr, "1", "1", nullptr}}), 1);
  QStringList Lines;
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* F = dynamic_cast<TvDlgForm*>(D))
      for (TvHTMLLabel* L : F->DlgLabels) Lines << PrepareHTMLLines(L->Caption(), L->CaptionSkipEnter()).split(u'\r');
    return int(mrOk);
  });
  {
    TFullDisk Full(Dir.filePath(QStringLiteral("target.mdb")));
    ASSERT_TRUE(Run());
  }
  EXPECT_TRUE(Wiz->RunFailed);
  ASSERT_EQ(Lines.size(), 2) << Lines.join(u'|').toStdString();
  EXPECT_EQ(Lines[0].trimmed(), QStringLiteral("Error: Cannot import data."));
  EXPECT_TRUE(Lines[1].startsWith(QStringLiteral("The changes of the transaction could not be saved in \"%1\"")
                                      .arg(Dir.filePath(QStringLiteral("target.mdb")))))
      << Lines[1].toStdString();
}

// A run without the fields it needs stops before its first record and says
// why; it counts no record as kept unchanged.
TEST_F(ImportTest, RunWithoutMappedOrCompareFieldsIsRefusedBeforeFirstRecord) {
  struct Case {
    int Typ;
    bool ClearMapping;
    const char* Message;
  };
  for (const Case& C : {Case{2, false, "Select fields to compare for update records."},
                        Case{0, true, "Select fields to import."}}) {
    SCOPED_TRACE(C.Message);
    const auto Before = Rows();
    Wizard(Source({{"N1", "x", nullptr, "1", "1", nullptr}, {"N2", "y", nullptr, "1", "1", nullptr}}));
    Wiz->rgTyp->SetItemIndex(C.Typ);
    for (int R = 0; C.ClearMapping && R < Wiz->FldCount; ++R) Wiz->MappingCombo(1, R)->SetText(String());
    Wiz->ParseCalculations(false);
    Wiz->btRunClick(nullptr);
    EXPECT_EQ(Rows(), Before);
    EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String(C.Message))) << Wiz->mErr->Lines()->Text().toStdString();
    EXPECT_FALSE(Wiz->Imported);
    EXPECT_EQ(Wiz->same2, 0);
    EXPECT_FALSE(TCon->InTransaction());
    Wiz->Free();
    Wiz = nullptr;
  }
}

TEST_F(ImportTest, AuxiliaryLookupStoresTheKeyOrWarns) {
  TCon->Execute(QStringLiteral("CREATE TABLE Cat(CatID INTEGER PRIMARY KEY, CatName TEXT(20));"
                               "INSERT INTO Cat VALUES (1, 'Fruit'), (2, 'Veg');"
                               "ALTER TABLE Target ADD COLUMN CatID LONG;"));
  Target->Close();
  Target->Open();
  Wizard(Source({{"L1", "a", "fruit", "1", "1", nullptr}, {"L2", "b", "Stone", "1", "1", nullptr}}), 2,
         QStringLiteral("SELECT CatID, CatName FROM Cat\nSELECT broken FROM Nowhere"));
  // The broken statement is reported and left out; the good one gives one row.
  EXPECT_EQ(Wiz->FldCount, Target->FieldCount() + 1);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Cannot open data")));
  TComboBox* Row = Cb(1, "CatName");
  EXPECT_EQ(Row->Tag(), 1000);
  Row->SetText(QStringLiteral("Note"));
  Cb(1, "Note")->SetText(String());
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), QStringLiteral("Total=2;Add=2;Edit=0;Same=0;Skip=0;Error=0;Warning=1;"));
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(
      QLatin1String("Warning: Value \"Stone\" not found in auxilary table for field \"Note\".")));
  TADOQuery Q(nullptr);
  Q.SetConnection(TCon);
  Q.SQL()->SetText(QStringLiteral("SELECT Code, CatID FROM Target WHERE Code LIKE 'L%' ORDER BY Code"));
  Q.Open();
  ASSERT_EQ(Q.RecordCount(), 2);
  EXPECT_EQ(Q.Fields()->Fields(1)->AsInteger(), 1);
  Q.Next();
  EXPECT_TRUE(Q.Fields()->Fields(1)->IsNull());
}

// A text file's column of numbers ("2.5") finds the texts an auxiliary table
// holds as the file wrote them, in every locale, as a column of texts does.
TEST_F(ImportTest, AuxiliaryLookupFindsATextFilesNumbersAsWritten) {
  TCon->Execute(QStringLiteral("CREATE TABLE Cat(CatID INTEGER PRIMARY KEY, CatName TEXT(20));"
                               "INSERT INTO Cat VALUES (1, '2.5'), (2, '10'), (3, '0.75');"
                               "ALTER TABLE Target ADD COLUMN CatID LONG;"));
  for (const char* Locale : {"C", "de_DE", "cs_CZ", "fr_FR", "ar_EG"}) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    TCon->Execute(QStringLiteral("DELETE FROM Target WHERE Code LIKE 'L%'"));
    Target = OpenQuery(TCon, QStringLiteral("SELECT * FROM Target ORDER BY ID"));
    TADOQuery* Src = TextFileSource(QStringLiteral("sizes.csv"), "Code;Size\r\nL1;2.5\r\nL2;10\r\nL3;0.75\r\nL4;3\r\n",
                                    QStringLiteral("HDR=Yes;FMT=Delimited(;)"));
    if (Wiz) Wiz->Free();
    Log.clear();
    Wizard(Src, 2, QStringLiteral("SELECT CatID, CatName FROM Cat"));
    Setup(0, {});
    for (int R = 0; R < Wiz->FldCount; ++R) Wiz->MappingCombo(1, R)->SetText(String());
    Cb(1, "Code")->SetText(QStringLiteral("Code"));
    Cb(1, "CatName")->SetText(QStringLiteral("Size"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Result(), QStringLiteral("Total=4;Add=4;Edit=0;Same=0;Skip=0;Error=0;Warning=1;")) << Wiz->mErr->Lines()->Text().toStdString();
    EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Value \"3\" not found in auxilary table")))
        << Wiz->mErr->Lines()->Text().toStdString();
    QStringList Got;
    for (TADOQuery* Q = OpenQuery(TCon, QStringLiteral("SELECT Code, CatID FROM Target WHERE Code LIKE 'L%' ORDER BY Code"));
         !Q->Eof(); Q->Next())
      Got << Q->Fields()->Fields(0)->AsString() + u'=' + Q->Fields()->Fields(1)->AsString();
    EXPECT_EQ(Got, QStringList({"L1=1", "L2=2", "L3=3", "L4="}));
  }
}

TEST_F(ImportTest, KeyTwiceInSourceAddsOnceThenUpdates) {
  Wizard(Source({{"K", "one", nullptr, "1", "1", nullptr}, {"k", "two", nullptr, "1", "1", nullptr}}));
  Setup(2, {{"Code", "CODE"}});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), QStringLiteral("Total=2;Add=1;Edit=1;Same=0;Skip=0;Error=0;Warning=0;"));
  EXPECT_EQ(Rows().at(QStringLiteral("k")), QStringLiteral("two||1|True"));
}

// A run compares with the target as the file holds it when the run starts:
// a row another program stored after the wizard read the target is found and
// updated, not added a second time (the code is unique), with and without a
// check before the run; a program that only reads the file changes nothing.
// The wizard's target shows what the file holds afterwards.
TEST_F(ImportTest, ARunComparesWithRowsAnotherProgramStoredAfterTheTargetWasRead) {
  const struct {
    const char* Name;
    bool Check;
    const char* Other;  // what the other program runs, nullptr: it only reads
    const char* Result;
  } Cases[] = {
      {"a row stored", false, "INSERT INTO Target(Code, Name) VALUES ('C3', 'other')",
       "Total=3;Add=1;Edit=2;Same=0;Skip=0;Error=0;Warning=0;"},
      {"a row stored, then the check", true, "INSERT INTO Target(Code, Name) VALUES ('C3', 'other')",
       "Total=3;Add=1;Edit=2;Same=0;Skip=0;Error=0;Warning=0;"},
      {"a row deleted", false, "DELETE FROM Target WHERE Code = 'A1'",
       "Total=3;Add=3;Edit=0;Same=0;Skip=0;Error=0;Warning=0;"},
      {"nothing stored", false, nullptr, "Total=3;Add=2;Edit=1;Same=0;Skip=0;Error=0;Warning=0;"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (Wiz) Wiz->Free();
    Wiz = nullptr;
    Log.clear();
    TCon->Execute(QStringLiteral("DELETE FROM Target; INSERT INTO Target(Code, Name, Note, Price, Active) VALUES "
                                 "('A1', 'Alpha', 'old', 1.5, 0), ('o''k', 'Quote', NULL, 2, 1);"));
    Target->Requery();
    ImportSetting.AutoRun_DoCheck = C.Check;
    Wizard(Source({{"A1", "one", nullptr, "1", "1", nullptr},
                   {"B2", "two", nullptr, "2", "1", nullptr},
                   {"C3", "three", nullptr, "3", "1", nullptr}}));
    Setup(2, {{"Code", "CODE"}});
    {
      TADOConnection Other(nullptr);
      Other.SetConnectionString(
          QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("target.mdb"))));
      Other.Open();
      if (C.Other) Other.Execute(QString::fromLatin1(C.Other));
      TADOQuery Read(nullptr);
      Read.SetConnection(&Other);
      Read.SQL()->SetText(QStringLiteral("SELECT * FROM Target"));
      Read.Open();
    }
    ASSERT_TRUE(Run());
    EXPECT_EQ(Result(), QString::fromLatin1(C.Result)) << Wiz->mErr->Lines()->Text().toStdString();
    const std::map<String, String> Stored = Rows();
    EXPECT_EQ(Stored.at(QStringLiteral("C3")), QStringLiteral("three||3|True"));
    EXPECT_EQ(Target->RecordCount(), int(Stored.size()));
    EXPECT_TRUE(Target->Locate(QStringLiteral("Code"), Variant(QStringLiteral("C3")), {}));
    EXPECT_EQ(Target->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("three"));
  }
}

// An update clears a field whose source value is empty and one whose fixed
// value is "null", as the update log says.
TEST_F(ImportTest, AnUpdateClearsAFieldOfAnEmptyValue) {
  Wizard(Source({{"A1", "Alpha", nullptr, "1.5", "0", nullptr}}));
  Setup(1, {{"Code", "CODE"}});
  Cb(1, "Name")->SetText(String());
  Wiz->mVal->Lines()->SetText(QStringLiteral("Name=null"));
  Wiz->chUseValAddOnly->SetChecked(false);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), QStringLiteral("Total=1;Add=0;Edit=1;Same=0;Skip=0;Error=0;Warning=0;"));
  EXPECT_EQ(Rows().at(QStringLiteral("A1")), QStringLiteral("||1.5|False"));
  const String Upd = Wiz->mLog->Lines()->Text();
  EXPECT_TRUE(Upd.contains(QLatin1String("Name: Alpha => (null)")) && Upd.contains(QLatin1String("Note: old => (null)")))
      << Upd.toStdString();
}

// The counts of the check and of the run stand right of the tab stop of
// their labels; a run of a dozen records (two-digit counts, the labels made
// when every count was 0) shows them whole, and a count of seven digits
// still fits inside the label and its panel.
TEST_F(ImportTest, ResultPanelsShowCountsOfSeveralDigits) {
  ImportSetting.AutoRun_DoCheck = true;
  Wizard(ManyRows(12, "R"));
  Setup(0, {});
  ASSERT_TRUE(Run());
  EXPECT_EQ(Result(), QStringLiteral("Total=12;Add=12;Edit=0;Same=0;Skip=0;Error=0;Warning=0;"));
  for (TvHTMLLabel* L : {Wiz->lInfoBefore, Wiz->lInfoPost}) {
    SCOPED_TRACE(L->Name().toStdString());
    const QFontMetrics M(L->Font()->ToQFont());
    EXPECT_GE(L->Width() - L->TabGridWidth() - 2 * L->InnerSpace(), M.horizontalAdvance(QStringLiteral("1234567")));
    EXPECT_LE(L->Left() + L->Width(), L->Parent()->ClientWidth());
    String Param = QStringLiteral("sum");
    if (L == Wiz->lInfoPost) Wiz->lInfoPostGetParameter(L, Param);
    else Wiz->lInfoBeforeGetParameter(L, Param);
    EXPECT_EQ(Param, QStringLiteral("12"));
  }
}

TEST_F(ImportTest, CalculationsFixedValuesAndTheLengthCut) {
  const std::string Long(300, 'x');
  Wizard(Source({{"C1", Long.c_str(), nullptr, "1", "1", nullptr}, {"C2", "  pad  ", nullptr, "1", "1", nullptr}}));
  Cb(1, "Note")->SetText(String());
  Wiz->mVal->Lines()->SetText(QStringLiteral("Note=fixed"));
  Wiz->mCalc->Lines()->SetText(QStringLiteral("Name=Trim()\nName=Left(2)\nCode=Nope(1)"));
  ASSERT_TRUE(Run());
  const auto R = Rows();
  EXPECT_EQ(R.at(QStringLiteral("C1")), QStringLiteral("xx|fixed|1|True"));
  EXPECT_EQ(R.at(QStringLiteral("C2")), QStringLiteral("pa|fixed|1|True"));
}

// A text goes into a text field whole; only a size its column declares
// limits it, and a text longer than that is refused as the record's error,
// naming the record and the field, never cut. A column that declares no size
// (TEXT, or no kind at all, holding numbers and texts) takes every text whole.
TEST_F(ImportTest, ATextLongerThanItsFieldsDeclaredSizeIsRefusedNeverCut) {
  const struct {
    const char* Decl;
    int Limit;                 // of the field: 0 none
    std::vector<int> Refused;  // the lengths refused (source records 9, 10, 11, 300 characters)
  } Cases[] = {
      {"", 0, {}},  {"TEXT", 0, {}}, {"LONGTEXT", 0, {}}, {"VARCHAR(10)", 10, {11, 300}}, {"CHAR(10)", 10, {11, 300}},
      {"TEXT(300)", 300, {}},
  };
  const int Lengths[] = {9, 10, 11, 300};
  std::vector<std::string> Texts;
  std::vector<std::vector<const char*>> Records;
  for (int L : Lengths) Texts.push_back(std::string(size_t(L - 1), 'x') + 'y');
  for (size_t I = 0; I < Texts.size(); ++I)
    Records.push_back({I == 0 ? "L9" : I == 1 ? "L10" : I == 2 ? "L11" : "L300", Texts[I].c_str(), nullptr, "1", "1", nullptr});
  int No = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Decl);
    TADOConnection* Con = OpenDb(QStringLiteral("sized%1.mdb").arg(++No), nullptr);
    // The column also holds a number, as a column of no declared kind may.
    Con->Execute(QStringLiteral("CREATE TABLE Sized(Code TEXT(10), V %1); INSERT INTO Sized VALUES ('N', 12), ('T', 'text');")
                     .arg(QLatin1String(C.Decl)));
    Target = OpenQuery(Con, QStringLiteral("SELECT * FROM Sized"));
    ASSERT_EQ(Target->FieldByName("V")->TextLimit(), C.Limit);
    if (Wiz) Wiz->Free();
    Log.clear();
    Wizard(Source(Records));
    Setup(0, {});
    Cb(1, "V")->SetText(QStringLiteral("name"));
    ASSERT_TRUE(Run());
    const int Refused = int(C.Refused.size());
    EXPECT_EQ(Result(), QStringLiteral("Total=4;Add=%1;Edit=0;Same=0;Skip=0;Error=%2;Warning=0;").arg(4 - Refused).arg(Refused))
        << Wiz->mErr->Lines()->Text().toStdString();
    const String Err = Wiz->mErr->Lines()->Text();
    QStringList Stored;
    for (int I = 0; I < 4; ++I) {
      const bool Refuses = std::count(C.Refused.begin(), C.Refused.end(), Lengths[I]) > 0;
      const String Said = QStringLiteral("Record %1: the text for field 'V' has %2 characters, more than the 10 the field holds.")
                              .arg(I + 1)
                              .arg(Lengths[I]);
      EXPECT_EQ(Err.contains(Said), Refuses) << Said.toStdString() << "\n" << Err.toStdString();
      if (!Refuses) Stored << QStringLiteral("L%1|%1").arg(Lengths[I]);
    }
    // What the file holds, measured by the engine.
    QStringList Held;
    TADOQuery* Back = OpenQuery(Con, QStringLiteral("SELECT Code, length(V) AS N FROM Sized WHERE Code LIKE 'L%' ORDER BY length(V)"));
    for (; !Back->Eof(); Back->Next()) Held << Back->Fields()->Fields(0)->AsString() + u'|' + Back->Fields()->Fields(1)->AsString();
    EXPECT_EQ(Held, Stored);
  }
}

// A blob column of a database source into text fields: its bytes are read
// as a text file's are (UTF-8 when they are valid UTF-8, else the legacy code
// page), and a text longer than its field declares is refused, counted in
// characters (a character of two UTF-16 units counts two), never cut.
TEST_F(ImportTest, BlobSourceTextsIntoTextFields) {
  struct Case {
    QByteArray Bytes;
    bool Fits;         // into TEXT(4)
    const char* Text;  // into TEXT(20) and into a memo field
  };
  const Case Cases[] = {
      {"abcdefgh", false, "abcdefgh"},
      {"\xc4\x8d" "aj", true, "\xc4\x8d" "aj"},
      {"\xc4\x8d" "aj\xc4\x8d" "aj\xc4\x8d" "aj", false, "\xc4\x8d" "aj\xc4\x8d" "aj\xc4\x8d" "aj"},
      // a character of two UTF-16 units
      {"ab\xf0\x9f\x98\x80", true, "ab\xf0\x9f\x98\x80"},
      {"abc\xf0\x9f\x98\x80" "d", false, "abc\xf0\x9f\x98\x80" "d"},
      // no UTF-8: Windows-1252
      {"caf\xe9 au lait", false, "caf\xc3\xa9 au lait"},
      {"\xe9t\xe9", true, "\xc3\xa9t\xc3\xa9"},
  };
  TADOConnection* C = OpenDb(QStringLiteral("blobs.mdb"), "CREATE TABLE Bin(Code TEXT(10), Data BLOB);"
                                                          "CREATE TABLE Texts(Code TEXT(10), Long TEXT(20), Memo LONGTEXT);"
                                                          "CREATE TABLE Shorts(Code TEXT(10), Short TEXT(4));");
  for (size_t I = 0; I < std::size(Cases); ++I)
    C->Execute(QStringLiteral("INSERT INTO Bin VALUES (?, ?)"), {QStringLiteral("K%1").arg(I), Variant(Cases[I].Bytes)});
  auto Import = [&](const char* Table, std::initializer_list<const char*> Fields) {
    Target = OpenQuery(C, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(Table)));
    if (Wiz) Wiz->Free();
    Log.clear();
    Wizard(OpenQuery(C, QStringLiteral("SELECT * FROM Bin")));
    Setup(0, {});
    for (const char* F : Fields) Cb(1, F)->SetText(QStringLiteral("Data"));
    ASSERT_TRUE(Run());
  };
  Import("Texts", {"Long", "Memo"});
  EXPECT_EQ(Result(), QStringLiteral("Total=%1;Add=%1;Edit=0;Same=0;Skip=0;Error=0;Warning=0;").arg(std::size(Cases)))
      << Wiz->mErr->Lines()->Text().toStdString();
  TADOQuery* Back = OpenQuery(C, QStringLiteral("SELECT * FROM Texts"));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Text);
    ASSERT_TRUE(Back->Locate(QStringLiteral("Code"), QStringLiteral("K%1").arg(I), {}));
    EXPECT_EQ(Back->FieldByName("Long")->AsString(), QString::fromUtf8(Cases[I].Text));
    EXPECT_EQ(Back->FieldByName("Memo")->AsString(), QString::fromUtf8(Cases[I].Text));
  }
  Import("Shorts", {"Short"});
  const auto Fitting = std::count_if(std::begin(Cases), std::end(Cases), [](const Case& K) { return K.Fits; });
  EXPECT_EQ(Result(), QStringLiteral("Total=%1;Add=%2;Edit=0;Same=0;Skip=0;Error=%3;Warning=0;")
                          .arg(std::size(Cases))
                          .arg(Fitting)
                          .arg(qsizetype(std::size(Cases)) - Fitting))
      << Wiz->mErr->Lines()->Text().toStdString();
  Back = OpenQuery(C, QStringLiteral("SELECT * FROM Shorts"));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Text);
    EXPECT_EQ(Back->Locate(QStringLiteral("Code"), QStringLiteral("K%1").arg(I), {}), Cases[I].Fits);
    if (Cases[I].Fits) { EXPECT_EQ(Back->FieldByName("Short")->AsString(), QString::fromUtf8(Cases[I].Text)); }
    else { EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QStringLiteral("Record %1: the text for field 'Short' has").arg(I + 1))); }
  }
}

TEST_F(ImportTest, AbortByTheLogCallback) {
  Wizard(ManyRows(40, "R"));
  AbortAfter = 2;  // the second progress line after the start
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Wiz->Imported);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Action aborted.")));
  EXPECT_LT(Wiz->add2, 40);
  EXPECT_GT(Wiz->add2, 0);
  EXPECT_EQ(int(Rows().size()), 2 + Wiz->add2);  // committed after the abort
}

// The user clicks the wait window's abort link while the run is going: the click
// arrives with the messages the progress routine lets through.
TEST_F(ImportTest, AbortByTheWaitWindowLink) {
  Wizard(ManyRows(40, "L"));
  const TvDBImport_Setting Saved = ImportSetting;
  ImportSetting.AutoRun_ShowProgress = true;  // an unattended run that shows its progress
  bool Clicked = false;
  Wiz->LogCallBack = [this, &Clicked](const String& S, int Level, bool&) {
    Log << QStringLiteral("%1|%2").arg(Level).arg(S);
    if (Level != 2 || Clicked || !Wiz->pc || Wiz->pc->ActivePageIndex() != 2 || S == u"0") return;
    Clicked = true;
    QMetaObject::invokeMethod(qApp, [] { ClickWaitWindowAbort(); }, Qt::QueuedConnection);
  };
  const bool Ran = Run();
  ImportSetting = Saved;
  ASSERT_TRUE(Ran);
  EXPECT_TRUE(Clicked);
  EXPECT_TRUE(Wiz->WasAborted);
  EXPECT_TRUE(Wiz->Imported);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Action aborted.")));
  EXPECT_GT(Wiz->add2, 0);
  EXPECT_LT(Wiz->add2, 40);
  EXPECT_EQ(Result(), QStringLiteral("Total=40;Add=%1;Edit=0;Same=0;Skip=0;Error=0;Warning=0;").arg(Wiz->add2));
  EXPECT_EQ(int(Rows().size()), 2 + Wiz->add2);
  EXPECT_EQ(WaitWindow(), nullptr);
}

TEST_F(ImportTest, SettingsRoundTripAndDamagedTexts) {
  TADOQuery* Src = Source({{"X", "n", nullptr, "1", "1", nullptr}});
  Wizard(Src);
  Setup(2, {{"Code", "CODE"}});
  Cb(1, "Name")->SetText(String());
  Wiz->mVal->Lines()->SetText(QStringLiteral("Name=Žluťoučký"));
  Wiz->mCalc->Lines()->SetText(QStringLiteral("Code=Trim()"));
  Wiz->chUseValAddOnly->SetChecked(false);
  Src->SetFilter(QStringLiteral("Price = '1'"));
  Src->SetFiltered(true);
  Wiz->PSMain->SaveProperties();
  TStringList Saved;
  Wiz->PSFile->GetStrings(&Saved);
  EXPECT_FALSE(Saved.Text().contains(QLatin1String("[SourceData]")));
  Wiz->Free();
  Wiz = nullptr;
  Src->SetFiltered(false);
  Src->SetFilter(String());

  Wizard(Src);
  ASSERT_TRUE(Wiz->LoadSettingsText(&Saved, QStringLiteral("settings text")));
  EXPECT_EQ(Wiz->rgTyp->ItemIndex(), 2);
  EXPECT_EQ(Cb(2, "Code")->Text(), QStringLiteral("CODE"));
  EXPECT_EQ(Cb(1, "Name")->Text(), String());
  EXPECT_EQ(Wiz->mVal->Lines()->Text().trimmed(), QStringLiteral("Name=Žluťoučký"));
  EXPECT_FALSE(Wiz->chUseValAddOnly->Checked());
  EXPECT_TRUE(Src->Filtered());
  EXPECT_EQ(Src->Filter(), QStringLiteral("Price = '1'"));

  struct Damage {
    const char* From;
    const char* To;
    const char* Named;
  } Cases[] = {
      {"[vDBImportForm.rgTyp]\r\nItemIndex=2", "[vDBImportForm.rgTyp]\r\nItemIndex=7", "ItemIndex"},
      {"[vDBImportForm.rgTyp]\r\nItemIndex=2", "[vDBImportForm.rgTyp]\r\nItemIndex=two", "ItemIndex"},
      {"ItemsCount=1", "ItemsCount=5", "ItemsCount"},
      {"Filtered=1", "Filtered=perhaps", "Filtered"},
      {"Filter=Price = '1'", "Filter=Price = (", "Filter"},
      {"vDBImportForm", "OtherForm", "no section"},
  };
  Wiz->mCalc->Lines()->SetText(QStringLiteral("kept"));
  for (const Damage& D : Cases) {
    SCOPED_TRACE(D.To);
    String T = Saved.Text();
    ASSERT_TRUE(T.contains(QString::fromUtf8(D.From))) << T.toStdString();
    T.replace(QString::fromUtf8(D.From), QString::fromUtf8(D.To));
    TStringList L;
    L.SetText(T);
    const int Lines = Wiz->mErr->Lines()->Count();
    EXPECT_FALSE(Wiz->LoadSettingsText(&L, QStringLiteral("settings text")));
    ASSERT_GT(Wiz->mErr->Lines()->Count(), Lines);
    const String Msg = Wiz->mErr->Lines()->Strings(Wiz->mErr->Lines()->Count() - 1);
    EXPECT_TRUE(Msg.startsWith(QLatin1String("settings text"))) << Msg.toStdString();
    EXPECT_TRUE(Msg.contains(QLatin1String(D.Named))) << Msg.toStdString();
    EXPECT_EQ(Wiz->mCalc->Lines()->Text().trimmed(), QStringLiteral("kept"));
  }
}

TEST_F(ImportTest, DesignModeReconnectsAndStoresTheSourceWithTheSettings) {
  Source({{"D1", "design", nullptr, "1", "1", nullptr}});
  const String ConStr =
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("src1.mdb")));
  TStringList Setting;
  Setting.SetText(QStringLiteral("[vDBImportForm.rgTyp]\nItemIndex=2\n[vDBImportForm.sb2cb1_nostore]\nText=CODE\n"
                                 "[SourceData]\nConnectionString=%1\nTableName=Src\nSelectCmd=SELECT * FROM Src WHERE CODE <> 'x'\n")
                      .arg(ConStr));
  const String Before = Setting.Text();
  bool Stored = false;
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = dynamic_cast<TvDBImportForm*>(D);
    EXPECT_NE(F, nullptr);
    if (!F) return int(mrCancel);
    EXPECT_TRUE(F->btSaveAutoDesign->Visible());
    F->FormActivate(F);
    EXPECT_TRUE(F->qImp->Active());
    EXPECT_EQ(F->eSelectCmd->Text(), QStringLiteral("SELECT * FROM Src WHERE CODE <> 'x'"));
    F->btNextClick(nullptr);
    EXPECT_EQ(F->rgTyp->ItemIndex(), 2);  // applied to the fresh rows
    EXPECT_EQ(F->MappingCombo(2, 1)->Text(), QStringLiteral("CODE"));
    F->mCalc->Lines()->SetText(QStringLiteral("Name=Trim()"));
    F->btNextClick(nullptr);
    EXPECT_EQ(F->pc->ActivePageIndex(), 2);
    EXPECT_TRUE(F->btSaveAutoDesign->Enabled());
    F->btSaveAutoDesignClick(nullptr);
    EXPECT_FALSE(F->btSaveAutoDesign->Enabled());
    Stored = true;
    return int(mrCancel);
  });
  EXPECT_FALSE(ImportDataEx(1, Target, nullptr, nullptr, &Setting, Dir.path(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(Stored);
  const String After = Setting.Text();
  EXPECT_NE(After, Before);
  EXPECT_TRUE(After.contains(QLatin1String("[SourceData]")));
  EXPECT_TRUE(After.contains(QLatin1String("TableName=Src"))) << After.toStdString();
  EXPECT_TRUE(After.contains(QLatin1String("Name=Trim()")));
  EXPECT_TRUE(After.contains(QLatin1String("src1.mdb")));
  // What was stored runs unattended.
  QStringList Lines;
  EXPECT_TRUE(ImportDataEx(2, Target, nullptr, nullptr, &Setting, Dir.path(), nullptr, nullptr,
                           [&](const String& S, int Level, bool&) { Lines << QStringLiteral("%1|%2").arg(Level).arg(S); }));
  EXPECT_TRUE(Lines.contains(QStringLiteral("6|#RESULT#: Total=1;Add=1;Edit=0;Same=0;Skip=0;Error=0;Warning=0;")))
      << Lines.join(u'\n').toStdString();
}

TEST_F(ImportTest, SettingsFilesThroughTheLinks) {
  TADOQuery* Src = Source({{"X", "n", nullptr, "1", "1", nullptr}});
  Wizard(Src, 0);
  Setup(3, {{"Code", "CODE"}});
  const String File = Dir.filePath(QStringLiteral("my.imp"));
  auto ChooseFile = [](const String& Name) {
    DialogRunner().Answer([Name](TComponent* D) {
      auto* O = dynamic_cast<TOpenDialog*>(D);
      EXPECT_NE(O, nullptr);
      if (O) O->SetFileName(Name);
      return int(mrOk);
    });
  };
  ChooseFile(File);
  Wiz->btSettingsAnchorClick(nullptr, QStringLiteral("Save"));
  ASSERT_TRUE(QFile::exists(File));
  TStringList Saved;
  Saved.LoadFromFile(File);
  EXPECT_FALSE(Saved.Text().contains(QLatin1String("[SourceData]")));  // only the design mode stores the source
  Wiz->Free();
  Wiz = nullptr;

  Wizard(Src, 0);
  EXPECT_EQ(Wiz->rgTyp->ItemIndex(), 0);
  ChooseFile(File);
  Wiz->btSettingsAnchorClick(nullptr, QStringLiteral("load"));
  EXPECT_EQ(Wiz->rgTyp->ItemIndex(), 3);
  EXPECT_EQ(Cb(2, "Code")->Text(), QStringLiteral("CODE"));

  // A damaged file: an error naming it, the controls as they were.
  String T = Saved.Text();
  T.replace(QStringLiteral("ItemIndex=3"), QStringLiteral("ItemIndex=9"));
  const String Bad = Dir.filePath(QStringLiteral("bad.imp"));
  TStringList B;
  B.SetText(T);
  B.SaveToFile(Bad);
  Wiz->rgTyp->SetItemIndex(1);
  ChooseFile(Bad);
  DialogRunner().Answer(mrOk);  // the error
  Wiz->btSettingsAnchorClick(nullptr, QStringLiteral("Load"));
  EXPECT_EQ(Wiz->rgTyp->ItemIndex(), 1);
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

TEST_F(ImportTest, AbortDuringTheCheckKeepsTheCountsSoFar) {
  Wizard(ManyRows(40, "C"));
  Setup(2, {{"Code", "CODE"}});
  ImportSetting.AutoRun_DoCheck = true;
  AbortAfter = 2;
  Wiz->btNextClick(nullptr);
  EXPECT_EQ(Wiz->pc->ActivePageIndex(), 2);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("Action aborted.")));
  EXPECT_EQ(Wiz->sum, 40);
  EXPECT_EQ(Wiz->add, 10);
  EXPECT_TRUE(Wiz->mErr->Lines()->Text().contains(QLatin1String("to add: 10")));
}

TEST_F(ImportTest, CalculationHelpPageIsWrittenOnceAndOpened) {
  Wizard(Source({{"X", "n", nullptr, "1", "1", nullptr}}));
  QStringList Opened;
  const TShellOpenHandler Old = SetShellOpenHandler([&Opened](const QUrl& U) {
    Opened << U.toLocalFile();
    return true;
  });
  const String Page = Dir.filePath(QStringLiteral("Import_calc_help.html"));
  Wiz->lblCalcAnchorClick(nullptr, QStringLiteral("Help"));
  {
    QFile F(Page);
    ASSERT_TRUE(F.open(QIODevice::ReadWrite | QIODevice::Truncate));
    F.write("mine");
  }
  Wiz->lblCalcAnchorClick(nullptr, QStringLiteral("help"));
  SetShellOpenHandler(Old);
  EXPECT_EQ(Opened, (QStringList{Page, Page}));
  QFile F(Page);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("mine"));  // an existing page is kept
}

TEST_F(ImportTest, AutoModeConnectionFailureMasksThePassword) {
  TStringList Setting;
  Setting.SetText(QStringLiteral("[vDBImportForm.rgTyp]\nItemIndex=0\n[SourceData]\n"
                                 "ConnectionString=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Password=\"pa;ss\"\n"
                                 "TableName=Src\nSelectCmd=SELECT * FROM Src")
                      .arg(Dir.filePath(QStringLiteral("missing/none.mdb"))));
  QStringList Lines;
  const bool R = ImportDataEx(2, Target, nullptr, nullptr, &Setting, Dir.path(), nullptr, nullptr,
                              [&](const String& S, int Level, bool&) { Lines << QStringLiteral("%1|%2").arg(Level).arg(S); });
  EXPECT_FALSE(R);
  ASSERT_FALSE(Lines.isEmpty());
  EXPECT_TRUE(Lines.join(u'\n').contains(QLatin1String("Source connection error. Connection string: "))) << Lines.join(u'\n').toStdString();
  for (const String& L : Lines) EXPECT_FALSE(L.contains(QLatin1String("pa;ss")) || L.contains(QLatin1String("\"pa"))) << L.toStdString();
  EXPECT_TRUE(DialogRunner().Log().empty());
}

TEST_F(ImportTest, AutoModeWithSourceDataSetImportsWithoutDialogs) {
  TADOQuery* Src = Source({{"M1", "auto", nullptr, "1", "1", nullptr}});
  QStringList Lines;
  const bool R = ImportDataEx(2, Target, Src, nullptr, nullptr, Dir.path(), nullptr, nullptr,
                              [&](const String& S, int Level, bool&) { Lines << QStringLiteral("%1|%2").arg(Level).arg(S); });
  EXPECT_TRUE(R);
  EXPECT_TRUE(Lines.contains(QStringLiteral("6|#RESULT#: Total=1;Add=1;Edit=0;Same=0;Skip=0;Error=0;Warning=0;")))
      << Lines.join(u'\n').toStdString();
  EXPECT_EQ(Rows().count(QStringLiteral("M1")), 1u);
  EXPECT_TRUE(DialogRunner().Log().empty());
  // The progress reports when its window opens and again when it closes.
  EXPECT_EQ(Lines.count(QStringLiteral("2|0")), 2) << Lines.join(u'\n').toStdString();
}

TEST_F(ImportTest, AutoModeFailingNextOpensNoDialog) {
  TADOQuery* Src = Source({{"M1", "auto", nullptr, "1", "1", nullptr}});
  TStringList Setting;  // names a source field that is not there
  Setting.SetText(QStringLiteral("[vDBImportForm.sb1cb1_nostore]\nText=Gone\n"));
  QStringList Lines;
  const bool R = ImportDataEx(2, Target, Src, nullptr, &Setting, Dir.path(), nullptr, nullptr,
                              [&](const String& S, int Level, bool&) { Lines << QStringLiteral("%1|%2").arg(Level).arg(S); });
  EXPECT_FALSE(R);
  EXPECT_TRUE(Lines.join(u'\n').contains(QLatin1String("Gone")));
  EXPECT_EQ(Rows().count(QStringLiteral("M1")), 0u);
  EXPECT_TRUE(DialogRunner().Log().empty());
}

}  // namespace
