// Outside data read through the connection: workbooks (.xlsx, .xls), folders
// of delimited text and dBase files, and databases through ODBC. Each is shown
// as read-only tables of a private database.
#include "ADODB.h"
#include "CNumberLocale.h"
#include "DataTestFixture.h"
#include "Encoding.h"
#include "SourceReaders.h"
#include "XlsxReader.h"
#include "../RandomInput.h"
#include "../UserLocale.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <cerrno>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

String Fixtures() { return QString::fromLocal8Bit(qgetenv("POLY_FIXTURES")) + QStringLiteral("/import"); }

TDateTime Day(int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); }

QByteArray FileHash(const String& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return QByteArray();
  return QCryptographicHash::hash(F.readAll(), QCryptographicHash::Sha256);
}

QByteArray ReadBytes(const String& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void WriteBytes(const String& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

// A workbook with a typed sheet, a second sheet with a blank border, and a
// sheet whose name needs quoting.
void WriteWorkbook(const String& Path) {
  lxw_workbook* Wb = workbook_new(QFile::encodeName(Path).constData());
  lxw_format* DateFmt = workbook_add_format(Wb);
  format_set_num_format(DateFmt, "yyyy-mm-dd");
  lxw_worksheet* S = workbook_add_worksheet(Wb, "Data");
  const char* Head[] = {"Name", "Amount", "Born", "Active", "Mixed"};
  for (int C = 0; C < 5; ++C) worksheet_write_string(S, 0, lxw_col_t(C), Head[C], nullptr);
  lxw_datetime D1 = {1980, 1, 15, 0, 0, 0}, D2 = {2001, 2, 3, 12, 0, 0};
  worksheet_write_string(S, 1, 0, "Adam", nullptr);
  worksheet_write_number(S, 1, 1, 10.5, nullptr);
  worksheet_write_datetime(S, 1, 2, &D1, DateFmt);
  worksheet_write_boolean(S, 1, 3, 1, nullptr);
  worksheet_write_number(S, 1, 4, 7, nullptr);
  worksheet_write_string(S, 2, 0, "\xC5\xBD" "ofie \"Z\"", nullptr);  // Žofie "Z"
  worksheet_write_number(S, 2, 1, -3, nullptr);
  worksheet_write_datetime(S, 2, 2, &D2, DateFmt);
  worksheet_write_boolean(S, 2, 3, 0, nullptr);
  worksheet_write_string(S, 2, 4, "text", nullptr);
  worksheet_write_string(S, 3, 0, "Cyril", nullptr);  // the rest empty
  lxw_worksheet* S2 = workbook_add_worksheet(Wb, "Second");
  worksheet_write_string(S2, 2, 1, "X", nullptr);  // used range starts at B3
  worksheet_write_string(S2, 2, 2, "X", nullptr);  // a repeated header name
  worksheet_write_number(S2, 3, 1, 1, nullptr);
  worksheet_write_number(S2, 3, 2, 2, nullptr);
  workbook_add_worksheet(Wb, "My-Sheet");
  const TCNumberLocale CNumbers;  // the library prints the file's numbers with printf
  ASSERT_EQ(workbook_close(Wb), LXW_NO_ERROR);
}

// Puts Text in place of a part of a written package (as another program may
// have written it).
void PutPart(const String& Path, const char* Part, const std::string& Text) {
  int Err = 0;
  zip_t* Z = zip_open(QFile::encodeName(Path).constData(), 0, &Err);
  ASSERT_TRUE(Z);
  zip_source_t* Src = zip_source_buffer(Z, Text.data(), Text.size(), 0);
  ASSERT_GE(zip_file_add(Z, Part, Src, ZIP_FL_OVERWRITE), 0);
  ASSERT_EQ(zip_close(Z), 0);
}

// ---- dBase files written by the test ----------------------------------------

struct TDbfFieldSpec {
  const char* Name;
  char Type;
  int Length;
  int Decimals;
};

// A dBase III file (0x83 with memo) with the given code page byte; each record
// is its raw field texts (padded here) and a deleted flag.
QByteArray MakeDbf(const std::vector<TDbfFieldSpec>& Fields, const std::vector<std::pair<std::vector<QByteArray>, bool>>& Rows,
                   uchar LanguageByte, bool Memo) {
  int RecLen = 1;
  for (const auto& F : Fields) RecLen += F.Length;
  const int HeadLen = 32 + 32 * int(Fields.size()) + 1;
  QByteArray B(HeadLen, '\0');
  B[0] = char(Memo ? 0x83 : 0x03);
  B[1] = 124, B[2] = 1, B[3] = 1;
  const quint32 N = quint32(Rows.size());
  for (int I = 0; I < 4; ++I) B[4 + I] = char((N >> (8 * I)) & 0xFF);
  B[8] = char(HeadLen & 0xFF), B[9] = char(HeadLen >> 8);
  B[10] = char(RecLen & 0xFF), B[11] = char(RecLen >> 8);
  B[29] = char(LanguageByte);
  for (size_t I = 0; I < Fields.size(); ++I) {
    char* D = B.data() + 32 + 32 * I;
    std::memcpy(D, Fields[I].Name, std::strlen(Fields[I].Name));
    D[11] = Fields[I].Type;
    D[16] = char(Fields[I].Length);
    D[17] = char(Fields[I].Decimals);
  }
  B[HeadLen - 1] = 0x0D;
  for (const auto& [Values, Deleted] : Rows) {
    B += Deleted ? '*' : ' ';
    for (size_t I = 0; I < Fields.size(); ++I) {
      QByteArray V = Values[I].left(Fields[I].Length);
      if (Fields[I].Type == 'N' || Fields[I].Type == 'F' || Fields[I].Type == 'M')
        V = QByteArray(Fields[I].Length - V.size(), ' ') + V;  // numbers align right
      else
        V += QByteArray(Fields[I].Length - V.size(), ' ');
      B += V;
    }
  }
  B += '\x1A';
  return B;
}

// A dBase III memo file holding Texts in blocks 1, 2...
QByteArray MakeDbt(const std::vector<QByteArray>& Texts) {
  QByteArray B(512, '\0');
  int Next = 1;
  for (const QByteArray& T : Texts) {
    QByteArray Block = T + "\x1A\x1A";
    Block += QByteArray((512 - Block.size() % 512) % 512, '\0');
    B += Block;
    Next += int(Block.size() / 512);
  }
  B[0] = char(Next & 0xFF), B[1] = char(Next >> 8);
  return B;
}

// A FoxPro memo file (block size 64, big-endian numbers) holding Texts from block 8 on.
QByteArray MakeFpt(const std::vector<QByteArray>& Texts) {
  auto Be32 = [](quint32 V) {
    const char C[4] = {char(V >> 24), char((V >> 16) & 0xFF), char((V >> 8) & 0xFF), char(V & 0xFF)};
    return QByteArray(C, 4);
  };
  QByteArray B(512, '\0');
  B[7] = 64;
  for (const QByteArray& T : Texts) {
    QByteArray Block = Be32(1) + Be32(quint32(T.size())) + T;
    Block += QByteArray((64 - Block.size() % 64) % 64, '\0');
    B += Block;
  }
  B.replace(0, 4, Be32(quint32(B.size() / 64)));
  return B;
}

const std::vector<TDbfFieldSpec> PeopleFields = {{"NAME", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2},
                                                 {"RATE", 'F', 10, 3}, {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},
                                                 {"NOTE", 'M', 10, 0}};

// Names in windows-1251: "Иван", "Ольга".
void WritePeopleDbf(const String& Folder) {
  const QByteArray Ivan("\xC8\xE2\xE0\xED"), Olga("\xCE\xEB\xFC\xE3\xE0");
  WriteBytes(Folder + QStringLiteral("/people.dbf"),
             MakeDbf(PeopleFields,
                     {{{Ivan, "12", "3.50", "0.125", "19800115", "T", "1"}, false},
                      {{"Gone", "1", "1.00", "1", "20000101", "F", ""}, true},
                      {{Olga, "", "", "", "", "?", "2"}, false},
                      {{"Petr", "-7", "10.25", "2.5e1", "20011231", "n", ""}, false}},
                     0xC9, true));
  WriteBytes(Folder + QStringLiteral("/people.dbt"), MakeDbt({"first memo\r\nline two", QByteArray(600, 'm')}));
}

class OutsideSource : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // values are shown in the runtime's own settings ("10.5"), whatever the user's
    FormatSettings = TFormatSettings();
    Con = new TADOConnection(nullptr);
    Query = new TADOQuery(Con);
    Query->SetConnection(Con);
  }
  void TearDown() override {
    Con->Free();
    FormatSettings = Saved;
  }

  void Connect(const String& ConnectionString) {
    Con->Close();
    Con->SetConnectionString(ConnectionString);
    Con->Open();
  }
  void OpenQuery(const String& Sql) {
    Query->Close();
    Query->SQL()->SetText(Sql);
    Query->Open();
  }
  // Every row of the open query as texts joined by "|", in view order.
  QStringList Rows() { return RowTexts(Query); }
  QStringList FieldNamesOf() {
    QStringList L;
    for (int I = 0; I < Query->FieldCount(); ++I) L << Query->Fields()->Fields(I)->FieldName();
    return L;
  }

  QTemporaryDir Dir;
  TADOConnection* Con = nullptr;
  TADOQuery* Query = nullptr;
  const TFormatSettings Saved = FormatSettings;
};

String ExcelString(const String& Path, const char* Props) {
  return QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"%2\"")
      .arg(Path, QLatin1String(Props));
}

}  // namespace

TEST_F(OutsideSource, XlsxSheetsTypesHeaderAndUsedRange) {
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  Connect(ExcelString(Path, "Excel 12.0 Xml;HDR=YES;IMEX=1"));
  TStringList Names;
  Con->GetTableNames(&Names);
  EXPECT_EQ(Names.Count(), 3);
  EXPECT_EQ(Con->TableNames(), QStringList({"Data$", "My-Sheet$", "Second$"}));

  OpenQuery(QStringLiteral("SELECT * FROM [Data$]"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"Name", "Amount", "Born", "Active", "Mixed"}));
  EXPECT_EQ(Query->FieldByName("Amount")->DataType(), ftFloat);
  EXPECT_EQ(Query->FieldByName("Born")->DataType(), ftDateTime);
  EXPECT_EQ(Query->FieldByName("Active")->DataType(), ftBoolean);
  EXPECT_EQ(Query->FieldByName("Mixed")->DataType(), ftWideString);  // a number and a text: text, nothing lost
  ASSERT_EQ(Query->RecordCount(), 3);
  Query->First();
  EXPECT_EQ(Query->FieldByName("Born")->AsDateTime(), Day(1980, 1, 15));
  EXPECT_TRUE(Query->FieldByName("Active")->AsBoolean());
  EXPECT_EQ(Query->FieldByName("Mixed")->AsString(), QStringLiteral("7"));
  Query->Next();
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), QString::fromUtf8("Žofie \"Z\""));
  EXPECT_DOUBLE_EQ(Query->FieldByName("Born")->AsDateTime(), Day(2001, 2, 3) + 0.5);
  Query->Next();
  EXPECT_TRUE(Query->FieldByName("Amount")->IsNull());
  EXPECT_FALSE(Query->CanModify());

  // Filters, sorting and SQL work as on every dataset.
  Query->SetFilter(QStringLiteral("Amount < 0"));
  Query->SetFiltered(true);
  EXPECT_EQ(Query->RecordCount(), 1);
  Query->SetFiltered(false);
  Query->SetSort(QStringLiteral("Name DESC"));
  Query->First();
  EXPECT_EQ(Query->FieldByName("Name")->AsString(), QString::fromUtf8("Žofie \"Z\""));
  Query->SetSort(String());
  OpenQuery(QStringLiteral("SELECT Name FROM [Data$] WHERE Amount > 0 ORDER BY Name"));
  EXPECT_EQ(Rows(), QStringList({"Adam"}));
  // A whole number among fractions as the sheet shows it, where LIKE or a
  // column of texts reads it.
  OpenQuery(QStringLiteral("SELECT Amount FROM [Data$] WHERE Amount LIKE '-3' UNION ALL SELECT 'x'"));
  EXPECT_EQ(Rows(), QStringList({"-3", "x"}));

  // The used range starts at B3; a repeated header takes its column's F name.
  OpenQuery(QStringLiteral("SELECT * FROM \"Second$\""));
  EXPECT_EQ(FieldNamesOf(), QStringList({"X", "F2"}));
  EXPECT_EQ(Rows(), QStringList({"1|2"}));
  TStringList Fields;
  Con->GetFieldNames(QStringLiteral("data$"), &Fields);
  EXPECT_EQ(Fields.Count(), 5);

  Connect(ExcelString(Path, "Excel 12.0 Xml;HDR=No"));
  OpenQuery(QStringLiteral("SELECT * FROM [Data$]"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"F1", "F2", "F3", "F4", "F5"}));
  EXPECT_EQ(Query->RecordCount(), 4);
  EXPECT_EQ(Query->FieldByName("F2")->DataType(), ftWideString);
}

TEST_F(OutsideSource, XlsWorkbookThroughFreeXl) {
  Connect(ExcelString(Fixtures() + QStringLiteral("/people.xls"), "Excel 8.0;HDR=Yes"));
  EXPECT_EQ(Con->TableNames(), QStringList({QString::fromUtf8("Lidé$"), "Second$"}));
  OpenQuery(QString::fromUtf8("SELECT Name, Amount, Note FROM [Lidé$] ORDER BY Name"));
  EXPECT_EQ(Rows(), QStringList({"Adam|10.5|x", "Cyril|<null>|long text", QString::fromUtf8("Žofie|3|<null>")}));
  OpenQuery(QString::fromUtf8("SELECT * FROM [Lidé$] ORDER BY Name"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"Name", "Amount", "Born", "Note"}));
  EXPECT_EQ(Query->FieldByName("Born")->DataType(), ftDateTime);
  EXPECT_EQ(Query->FieldByName("Born")->AsDateTime(), Day(1980, 1, 15));
}

// people.xls with its second sheet's size record claiming 6,553,602 rows and
// 2 columns, as a damaged file had it: refused at once, naming the file and the
// sheet, by the source and by the workbook model's reading alike; the other
// sheet still reads.
TEST_F(OutsideSource, XlsSheetClaimingMoreRowsThanItsFormatHoldsIsRefused) {
  QByteArray Book = ReadBytes(Fixtures() + QStringLiteral("/people.xls"));
  const QByteArray Dimension("\x00\x02\x0e\x00", 4);  // the record: rows from, to; columns from, to
  const qsizetype At = Book.indexOf(Dimension, Book.indexOf(Dimension) + 1);
  ASSERT_GT(At, 0);
  ASSERT_EQ(Book.mid(At + 8, 8), QByteArray("\x02\x00\x00\x00\x00\x00\x01\x00", 8));
  Book[At + 10] = 0x64;
  Book[At + 14] = 2;
  const String Path = Dir.filePath(QStringLiteral("claims.xls"));
  WriteBytes(Path, Book);

  Connect(ExcelString(Path, "Excel 8.0;HDR=Yes"));
  EXPECT_EQ(Con->TableNames(), QStringList({QString::fromUtf8("Lidé$"), "Second$"}));
  const String Expected =
      QStringLiteral("Workbook \"%1\", sheet \"Second\" claims 6553602 rows and 2 columns").arg(Path);
  try {
    OpenQuery(QStringLiteral("SELECT * FROM [Second$]"));
    ADD_FAILURE() << "read";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().startsWith(Expected)) << E.Message().toStdString();
  }
  OpenQuery(QString::fromUtf8("SELECT * FROM [Lidé$]"));
  EXPECT_EQ(Query->RecordCount(), 3);
  try {
    ReadXlsWorkbookCells(Path);
    ADD_FAILURE() << "read";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().startsWith(Expected)) << E.Message().toStdString();
  }
}

// The reader program crashing (as the library it reads with may on a damaged
// file), or ending with an answer cut short or garbled: the workbook cannot be
// read because it is damaged; this program goes on.
TEST(XlsReaderProgram, ACrashOrABrokenAnswerIsADamagedFile) {
  QTemporaryDir Dir;
  const String Book = Fixtures() + QStringLiteral("/people.xls");
  struct TCase {
    const char* Script;
    const char* Why;
  };
  const TCase Cases[] = {
      {"kill -SEGV $$", ""},
      {"kill -KILL $$", ""},
      {"exit 3", ""},
      {"printf 'POLYXLS1W'; exit 0", " (the reader's answer ended early)"},
      {"printf 'POLYXLS1W\\000\\001\\000\\000\\000\\001\\000\\000\\000AQ'; exit 0",
       " (the reader's answer is not valid)"},
  };
  const String Program = Dir.filePath(QStringLiteral("reader.sh"));
  struct TRestore {
    String Was = Global_XlsReaderProgram;
    ~TRestore() { Global_XlsReaderProgram = Was; }
  } Restore;
  Global_XlsReaderProgram = Program;
  for (const TCase& C : Cases) {
    WriteBytes(Program, QByteArray("#!/bin/sh\n") + C.Script + "\n");
    QFile::setPermissions(Program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    try {
      ReadXlsWorkbookCells(Book);
      ADD_FAILURE() << C.Script;
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), QStringLiteral("Cannot read workbook \"%1\": the file is damaged%2.")
                                 .arg(Book, QLatin1String(C.Why)))
          << C.Script;
    }
  }
  Global_XlsReaderProgram = Dir.filePath(QStringLiteral("missing"));
  try {
    ReadXlsWorkbookCells(Book);
    ADD_FAILURE();
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("cannot be started"))) << E.Message().toStdString();
  }
}

// A cell's U+FEFF or U+FFFE, at its start or in the middle, reaches the query
// as it is, from .xls (written by python3-xlwt) and .xlsx (libxlsxwriter).
TEST_F(OutsideSource, WorkbookTextsWithByteOrderMarksComeAsTheyAre) {
  const QStringList Texts{QStringLiteral("\uFEFFb"), QStringLiteral("a\uFEFFb"), QStringLiteral("\uFFFEbc"),
                          QStringLiteral("a\uFFFEb")};
  const String Xlsx = Dir.filePath(QStringLiteral("marks.xlsx"));
  lxw_workbook* Wb = workbook_new(QFile::encodeName(Xlsx).constData());
  lxw_worksheet* S = workbook_add_worksheet(Wb, "Marks");
  worksheet_write_string(S, 0, 0, "Text", nullptr);
  for (int R = 0; R < Texts.size(); ++R) worksheet_write_string(S, lxw_row_t(R + 1), 0, Texts[R].toUtf8().constData(), nullptr);
  ASSERT_EQ(workbook_close(Wb), LXW_NO_ERROR);
  for (const auto& [Book, Kind] : {std::pair{Fixtures() + QStringLiteral("/marks.xls"), "Excel 8.0;HDR=Yes"},
                                  std::pair{Xlsx, "Excel 12.0 Xml;HDR=Yes"}}) {
    SCOPED_TRACE(Book.toStdString());
    Connect(ExcelString(Book, Kind));
    OpenQuery(QStringLiteral("SELECT Text FROM [Marks$]"));
    EXPECT_EQ(Rows(), Texts);
  }
}

// Dates of the 1900 and the 1904 system, far ones and times, read exactly from
// .xls (written by python3-xlwt) and .xlsx (written by libxlsxwriter): the
// years 2100, 2200 and 2300 have no 29 February.
TEST_F(OutsideSource, WorkbookDatesAreExactFrom1900To9999) {
  struct TMoment {
    int Y, M, D, H, Mi, S;
  };
  const TMoment Moments[] = {{1900, 1, 1, 0, 0, 0},   {1900, 2, 28, 6, 0, 0},     {1900, 3, 1, 0, 0, 1},
                             {1904, 1, 2, 12, 0, 0},  {1999, 12, 31, 23, 59, 59}, {2000, 2, 29, 12, 30, 0},
                             {2100, 2, 28, 0, 0, 0},  {2100, 3, 1, 18, 0, 0},     {2150, 12, 31, 0, 0, 0},
                             {2400, 2, 29, 8, 15, 30}, {9999, 12, 31, 23, 59, 59}};
  auto TimeOf = [](const TMoment& M) { return (M.H * 3600 + M.Mi * 60 + M.S) / 86400.0; };
  auto Check = [&](const char* Book, bool From1905, const char* DayColumn, const char* TimeColumn) {
    OpenQuery(QStringLiteral("SELECT * FROM [Dates$]"));
    Query->First();
    for (const TMoment& M : Moments) {
      if (From1905 && M.Y < 1905) continue;
      ASSERT_FALSE(Query->Eof()) << Book;
      const String At = QStringLiteral("%1 %2-%3-%4").arg(QLatin1String(Book)).arg(M.Y).arg(M.M).arg(M.D);
      EXPECT_NEAR(Query->FieldByName("When")->AsDateTime(), Day(M.Y, M.M, M.D) + TimeOf(M), 1e-6) << At.toStdString();
      if (DayColumn) {
        EXPECT_EQ(Query->FieldByName(DayColumn)->AsDateTime(), Day(M.Y, M.M, M.D)) << At.toStdString();
      }
      if (TimeColumn) {
        EXPECT_NEAR(Query->FieldByName(TimeColumn)->AsDateTime(), TimeOf(M), 1e-6) << At.toStdString();
      }
      Query->Next();
    }
    EXPECT_TRUE(Query->Eof()) << Book;
  };
  Connect(ExcelString(Fixtures() + QStringLiteral("/dates.xls"), "Excel 8.0;HDR=Yes"));
  Check("dates.xls", false, "Day", "Time");
  Connect(ExcelString(Fixtures() + QStringLiteral("/dates1904.xls"), "Excel 8.0;HDR=Yes"));
  Check("dates1904.xls", true, "Day", "Time");

  const String Path = Dir.filePath(QStringLiteral("dates.xlsx"));
  lxw_workbook* Wb = workbook_new(QFile::encodeName(Path).constData());
  lxw_format* Fmt = workbook_add_format(Wb);
  format_set_num_format(Fmt, "yyyy-mm-dd hh:mm:ss");
  lxw_worksheet* S = workbook_add_worksheet(Wb, "Dates");
  worksheet_write_string(S, 0, 0, "When", nullptr);
  lxw_row_t Row = 1;
  for (const TMoment& M : Moments) {
    lxw_datetime D = {M.Y, uint8_t(M.M), uint8_t(M.D), uint8_t(M.H), uint8_t(M.Mi), double(M.S)};
    worksheet_write_datetime(S, Row++, 0, &D, Fmt);
  }
  {
    const TCNumberLocale CNumbers;
    ASSERT_EQ(workbook_close(Wb), LXW_NO_ERROR);
  }
  Connect(ExcelString(Path, "Excel 12.0 Xml;HDR=Yes"));
  Check("dates.xlsx", false, nullptr, nullptr);
}

// A cell holding only blanks keeps its text, in .xls and in .xlsx.
// A cell holding an error value reads as empty and is named, with its column,
// in the notes of the table the statement reads; a column of error cells only
// stays a column.
TEST_F(OutsideSource, WorkbookErrorCellsAreEmptyAndNamed) {
  const String Path = Dir.filePath(QStringLiteral("errors.xlsx"));
  WriteWorkbook(Path);
  PutPart(Path, "xl/worksheets/sheet1.xml",
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>Name</t></is></c>"
          "<c r=\"C1\" t=\"inlineStr\"><is><t>Value</t></is></c></row>"
          "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"C2\"><v>1.5</v></c></row>"
          "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"C3\" t=\"e\"><v>#NUM!</v></c></row>"
          "<row r=\"4\"><c r=\"A4\" t=\"e\"><v>#N/A</v></c><c r=\"B4\" t=\"inlineStr\"><is><t>c</t></is></c>"
          "<c r=\"C4\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
          "</sheetData></worksheet>");
  Connect(ExcelString(Path, "Excel 12.0 Xml;HDR=Yes"));
  OpenQuery(QStringLiteral("SELECT * FROM [Data$]"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"F1", "Name", "Value"}));
  EXPECT_EQ(Rows(), QStringList({"<null>|a|1.5", "<null>|b|<null>", "<null>|c|<null>"}));
  OpenQuery(QStringLiteral("SELECT * FROM [Second$]"));
  QStringList Notes;
  for (const TSourceNote& N : Con->SourceNotes(QStringLiteral("SELECT Name FROM [Data$] WHERE 1=1")))
    Notes << N.Column + u'|' + N.Text;
  const String Where = QStringLiteral("Workbook \"%1\", sheet \"Data\", cell ").arg(Path);
  EXPECT_EQ(Notes, QStringList({"Value|" + Where + "C3 holds the error #NUM!; column \"Value\" takes it as empty.",
                                "F1|" + Where + "A4 holds the error #N/A; column \"F1\" takes it as empty.",
                                "Value|" + Where + "C4 holds the error #DIV/0!; column \"Value\" takes it as empty."}));
  EXPECT_TRUE(Con->SourceNotes(QStringLiteral("SELECT * FROM [Second$]")).empty());
  EXPECT_TRUE(Con->SourceNotes(QStringLiteral("SELECT * FROM [MyData$]")).empty());
}

TEST_F(OutsideSource, CellsOfBlanksKeepTheirText) {
  const QStringList Expected = {"a|   ", "b| ", "c|x"};
  Connect(ExcelString(Fixtures() + QStringLiteral("/dates.xls"), "Excel 8.0;HDR=Yes"));
  OpenQuery(QStringLiteral("SELECT * FROM [Blanks$] ORDER BY Name"));
  EXPECT_EQ(Rows(), Expected);

  const String Path = Dir.filePath(QStringLiteral("blanks.xlsx"));
  lxw_workbook* Wb = workbook_new(QFile::encodeName(Path).constData());
  lxw_worksheet* S = workbook_add_worksheet(Wb, "Blanks");
  const char* Cells[4][2] = {{"Name", "Note"}, {"a", "   "}, {"b", " "}, {"c", "x"}};
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 2; ++C) worksheet_write_string(S, lxw_row_t(R), lxw_col_t(C), Cells[R][C], nullptr);
  ASSERT_EQ(workbook_close(Wb), LXW_NO_ERROR);
  Connect(ExcelString(Path, "Excel 12.0 Xml;HDR=Yes"));
  OpenQuery(QStringLiteral("SELECT * FROM [Blanks$] ORDER BY Name"));
  EXPECT_EQ(Rows(), Expected);
}

TEST_F(OutsideSource, DelimitedTextFolder) {
  QFile::copy(Fixtures() + QStringLiteral("/people.csv"), Dir.filePath(QStringLiteral("people.csv")));
  // Windows-1252 without a mark: "Café"; and a tab-separated file.
  WriteBytes(Dir.filePath(QStringLiteral("legacy.txt")), QByteArray("Word\tCount\r\nCaf\xE9\t2\r\n"));
  WriteBytes(Dir.filePath(QStringLiteral("ignored.dat")), "x");
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;HDR=Yes;"
                         "FMT=Delimited(;)'")
              .arg(Dir.path()));
  EXPECT_EQ(Con->TableNames(), QStringList({"legacy.txt", "people.csv"}));
  OpenQuery(QStringLiteral("SELECT * FROM [people.csv]"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"Code", "Name", "Note", "Amount"}));
  // "007" is no number's own text: the codes stay texts; the amounts are numbers
  EXPECT_EQ(Query->FieldByName("Code")->DataType(), ftWideString);
  EXPECT_EQ(Query->FieldByName("Amount")->DataType(), ftFloat);
  EXPECT_EQ(Rows(), QStringList({"007|Adam|first line\r\nsecond; line|10.5", "012|Bar \"B\" bara|plain|-3",
                                 "<null>|Cyril|<null>|<null>"}));

  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Text;HDR=No;"
                         "FMT=TabDelimited\"")
              .arg(Dir.path()));
  OpenQuery(QStringLiteral("SELECT * FROM \"legacy.txt\""));
  EXPECT_EQ(Rows(), QStringList({"Word|Count", QString::fromUtf8("Café|2")}));
}

// A text link that names no separator (no FMT, or plain "Delimited", as the
// data link files give it) takes each file's own: read as the parser reads it,
// the one of tab, ";" and "," that gives the first records the same number of
// fields with well-formed quotes, whatever the titles hold. Where the user's
// locale writes decimal commas, a comma between digits is no sign of "," in a
// record that reads as one number ("4136,5268"), and "," is not taken where
// each of its commas stands between digits and another separator splits
// every record ("1,5;2,5"). A separator named stays.
TEST_F(OutsideSource, DelimitedTextTakesTheFilesOwnSeparator) {
  struct Case {
    const char* Locale;  // each of them, separated by blanks
    const char* File;
    QByteArray Bytes;
    const char* Props;  // after "Text;"
    QStringList Fields, Rows;
  };
  const Case Cases[] = {
      {"C", "semi.csv", "\"TextID\";\"en\";\"cs\"\r\n1;\"Open, file\";\"Otev\xc5\x99\xc3\xadt\"\r\n", "FMT=Delimited",
       {"TextID", "en", "cs"}, {QString::fromUtf8("1|Open, file|Otevřít")}},
      {"C", "semi.txt", "A;B\r\n1;2\r\n", "", {"A", "B"}, {"1|2"}},
      {"C", "quoted.csv", "\"a;b;c\",\"d\"\r\nx,y\r\n", "FMT=Delimited", {"a;b;c", "d"}, {"x|y"}},
      {"C", "tab.txt", "A\tB\tC;D\r\n1\t2\t3\r\n", "FMT=Delimited", {"A", "B", "C;D"}, {"1|2|3"}},
      {"C", "one.csv", "Word\r\nHello; world\r\n", "FMT=Delimited", {"Word"}, {"Hello; world"}},
      {"C", "notes.csv", "Name,Note\r\nA,\"x; y\"\r\nB,\"p; q\"\r\n", "", {"Name", "Note"}, {"A|x; y", "B|p; q"}},
      {"C", "ragged.csv", "A,B,C\r\n1,2\r\n3,4,5\r\n", "", {"A", "B", "C"}, {"1|2|<null>", "3|4|5"}},
      // one way of reading is as good as the other: "," is not taken blindly
      {"C", "either.csv", "A,B;C\r\n1,2;3\r\n", "", {"A,B", "C"}, {"1,2|3"}},
      // an inch mark before the separators of the first line is a character
      {"en_US", "sizes.csv", "Size (\");Name;Price\r\n12;Margherita;5.50\r\n", "", {"Size (\")", "Name", "Price"},
       {"12|Margherita|5.50"}},
      {"de_DE", "pizza.csv", "12\" pizza;5,50\r\n9\" pizza;4,00\r\n", "HDR=No", {"F1", "F2"},
       {"12\" pizza|5,50", "9\" pizza|4,00"}},
      // titles holding the other separators
      {"de_DE", "titles.csv", "Price, net, EUR;Name, first\r\n52840,8;Adam\r\n", "", {"Price, net, EUR", "Name, first"},
       {"52840,8|Adam"}},
      {"en_US", "titles.txt", "Price, net, USD\tName, first\r\n52,840.8\tAdam\r\n", "",
       {"Price, net, USD", "Name, first"}, {"52,840.8|Adam"}},
      // no titles: decimal commas are no separators, a quote ends before one
      {"de_DE", "bare.csv", "\"aa\";52840,8\r\n\"bb\";1,5\r\n", "HDR=No", {"F1", "F2"}, {"aa|52840,8", "bb|1,5"}},
      {"de_DE", "euro.csv", "52840,8;528.460,84 \xe2\x82\xac\r\n1,5;2,00 \xe2\x82\xac\r\n", "HDR=No", {"F1", "F2"},
       {QString::fromUtf8("52840,8|528.460,84 €"), QString::fromUtf8("1,5|2,00 €")}},
      {"cs_CZ", "koruna.txt", "52840,8\t528\xc2\xa0" "460,84 K\xc4\x8d\r\n1,5\t2,00 K\xc4\x8d\r\n", "HDR=No",
       {"F1", "F2"}, {QString::fromUtf8("52840,8|528\u00a0460,84 Kč"), QString::fromUtf8("1,5|2,00 Kč")}},
      {"de_DE", "amounts.csv", "1,5\r\n2,25\r\n", "HDR=No", {"F1"}, {"1,5", "2,25"}},
      {"fr_FR", "amount.csv", "4136,5268\r\n", "HDR=No", {"F1"}, {"4136,5268"}},
      // records of two commas and more hold no one decimal number: read at the comma
      {"de_DE", "ints.csv", "1,2,3,4,5\r\n6,7,8,9,10\r\n", "HDR=No", {"F1", "F2", "F3", "F4", "F5"},
       {"1|2|3|4|5", "6|7|8|9|10"}},
      {"fr_FR", "ints.csv", "1,2,3,4,5\r\n6,7,8,9,10\r\n", "HDR=No", {"F1", "F2", "F3", "F4", "F5"},
       {"1|2|3|4|5", "6|7|8|9|10"}},
      {"de_DE", "pairs.csv", "1,2,3\r\n4,5\r\n", "HDR=No", {"F1", "F2", "F3"}, {"1|2|3", "4|5|<null>"}},
      // a machine's file in C notation, read by a user whose decimals are commas
      {"de_DE", "machine.csv", "ID,Amount\r\n1,2.5\r\n2,3.25\r\n", "", {"ID", "Amount"}, {"1|2,5", "2|3,25"}},
      // a separator inside the quoted texts of every record splits them just as evenly:
      // the quotes it leaves inside fields tell it is not the file's
      {"C", "inner.csv", "12,\"a;a\"\r\n13,\"b;b\"\r\n", "HDR=No", {"F1", "F2"}, {"12|a;a", "13|b;b"}},
      {"C", "innertab.csv", "12;\"a\ta\"\r\n13;\"b\tb\"\r\n", "HDR=No", {"F1", "F2"}, {"12|a\ta", "13|b\tb"}},
      {"de_DE", "inch.csv", "Name;Size\r\nA;\"12\"\" pizza, thin\"\r\nB;\"9\"\" pizza, thick\"\r\n", "",
       {"Name", "Size"}, {"A|12\" pizza, thin", "B|9\" pizza, thick"}},
      {"C", "named.csv", "A;B\r\n1;2\r\n", "FMT=Delimited(,)", {"A;B"}, {"1;2"}},
      {"C", "csv.csv", "A;B\r\n1;2\r\n", "FMT=CSVDelimited", {"A;B"}, {"1;2"}},
      // title-less files of decimal commas: read at ";" or tab, never between the digits
      {"de_DE fr_FR cs_CZ", "decimals.csv", "1,5;2,5;3,5\r\n4,5;5,5\r\n", "HDR=No", {"F1", "F2", "F3"},
       {"1,5|2,5|3,5", "4,5|5,5|<null>"}},
      {"de_DE fr_FR cs_CZ", "decimals.txt", "1,5\t2,5\t3,5\r\n4,5\t5,5\r\n", "HDR=No", {"F1", "F2", "F3"},
       {"1,5|2,5|3,5", "4,5|5,5|<null>"}},
      {"de_DE fr_FR cs_CZ", "evencommas.csv", "1,5;2,5\r\n3;4,5;5,5\r\n", "HDR=No", {"F1", "F2", "F3"},
       {"1,5|2,5|<null>", "3|4,5|5,5"}},
      // records no locale reads as one number are read at their commas
      {"de_DE fr_FR cs_CZ", "points.csv", "1,2.5\r\n2,3.75\r\n", "HDR=No", {"F1", "F2"}, {"1|2,5", "2|3,75"}},
      {"de_DE fr_FR cs_CZ", "dates.csv", "2024-01-05,12\r\n2024-01-06,13\r\n", "HDR=No", {"F1", "F2"},
       {"2024-01-05|12", "2024-01-06|13"}},
      {"de_DE fr_FR cs_CZ", "codes.csv", "a1,2b\r\nc3,4d\r\n", "HDR=No", {"F1", "F2"}, {"a1|2b", "c3|4d"}},
      // grouped with blanks where the locale groups with a blank
      {"fr_FR cs_CZ", "blanks.csv", "1 234,5\r\n12\xc2\xa0" "345,25\r\n", "HDR=No", {"F1"},
       {"1 234,5", QString::fromUtf8("12\u00a0345,25")}},
      // one number beside a currency or a unit, the locale's or another
      {"de_DE fr_FR cs_CZ pt_BR", "units.csv", "2,00 \xe2\x82\xac\r\n12,5 kg\r\n\xe2\x82\xac" "3,50\r\n", "HDR=No", {"F1"},
       {QString::fromUtf8("2,00 €"), "12,5 kg", QString::fromUtf8("€3,50")}},
      {"de_DE fr_FR cs_CZ pt_BR", "glued.txt", "1,5\r\n12,5kg\r\n2,5-\r\n(2,5)\r\n", "HDR=No", {"F1"},
       {"1,5", "12,5kg", "2,5-", "(2,5)"}},
      // ";" splitting every record wins over the commas of numbers with units and signs
      {"de_DE fr_FR cs_CZ pt_BR", "glued.csv", "12,5kg;2,5%\r\n(2,5);2,5-\r\n", "HDR=No", {"F1", "F2"},
       {"12,5kg|2,5%", "(2,5)|2,5-"}},
      // whole-number pairs read as one number each where the decimal is a comma:
      // one column, unless titles tell
      {"de_DE fr_FR cs_CZ", "pairs.txt", "1,2\r\n3,4\r\n", "HDR=No", {"F1"}, {"1,2", "3,4"}},
      {"de_DE fr_FR cs_CZ", "titled.csv", "A,B\r\n1,2\r\n3,4\r\n", "", {"A", "B"}, {"1|2", "3|4"}},
      {"C en_US", "pairs.txt", "1,2\r\n3,4\r\n", "HDR=No", {"F1", "F2"}, {"1|2", "3|4"}},
  };
  for (const Case& C : Cases)
    for (const String& Locale : QString::fromLatin1(C.Locale).split(u' ')) {
      SCOPED_TRACE(Locale.toStdString() + " " + C.File);
      const TUserLocale User(Locale.toLatin1().constData());
      ASSERT_TRUE(User.Set());
      const String Sub = Dir.filePath(Locale + QLatin1Char('.') + QString::fromLatin1(C.File) + QStringLiteral(".d"));
      QDir().mkpath(Sub);
      WriteBytes(Sub + u'/' + QString::fromLatin1(C.File), C.Bytes);
      Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Text;%2\"")
                  .arg(Sub, QLatin1String(C.Props)));
      OpenQuery(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(C.File)));
      EXPECT_EQ(FieldNamesOf(), C.Fields);
      EXPECT_EQ(Rows(), C.Rows);
    }
}

// The separator guess of the locales that write decimal commas (ru_RU too,
// which the machine's C library may lack): a title-less file of one number
// per record, beside a unit, a currency, a sign or brackets, written apart or
// against the number, is one column, also where one such record stands among
// plain ones, its thousands grouped by blanks too; a record that is no one
// number of the locale (a code, two numbers, a date, points grouping thousands
// where the locale groups with a blank, a blank that groups nothing) is split
// at its comma, and ";" splitting every record is taken
// whatever its fields hold.
TEST(SeparatorGuess, NumbersWithTextsAroundThemStayWhole) {
  struct Case {
    const char* Locales;
    const char* Text;
    QStringList Rows;  // the fields of each record, joined by "|"
  };
  const Case Cases[] = {
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "12,5 kg\n2,00 \u20ac\nEUR 2,00\n-2,5\n",
       {"12,5 kg", "2,00 \u20ac", "EUR 2,00", "-2,5"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "1,5\n12,5 kg\n2,25\n", {"1,5", "12,5 kg", "2,25"}},
      {"de_DE pt_BR", "1.234,50\n-1.234,50 \u20ac\n", {"1.234,50", "-1.234,50 \u20ac"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "12,5kg\n2,5%\n2,5\u2030\n12,5\u00b0\n2,5-\n(2,5)\n\u20ac3,50-\n",
       {"12,5kg", "2,5%", "2,5\u2030", "12,5\u00b0", "2,5-", "(2,5)", "\u20ac3,50-"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "1,5\n2,5%\n2,25\n", {"1,5", "2,5%", "2,25"}},
      {"de_DE pt_BR", "1.234,50-\n(1.234,50)\n", {"1.234,50-", "(1.234,50)"}},
      {"fr_FR cs_CZ ru_RU", "1.234,50\n1.234,50-\n", {"1.234|50", "1.234|50-"}},
      // blanks grouping in threes, in every locale; a blank that groups nothing
      // makes no number
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "1 234,5\n-12\u00a0345,25 \u20ac\n", {"1 234,5", "-12\u00a0345,25 \u20ac"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "12 50,5\n1 2,5\n", {"12 50|5", "1 2|5"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "a1,2b\nc3,4d\n", {"a1|2b", "c3|4d"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "1,2.5\n2,3.75\n", {"1|2.5", "2|3.75"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "2024-01-05,12\n2024-01-06,13\n", {"2024-01-05|12", "2024-01-06|13"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "Widget 2,5,blue\nGadget 3,5,red\n", {"Widget 2|5|blue", "Gadget 3|5|red"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "12,5 kg;2,00 \u20ac\n1,5;2,5\n", {"12,5 kg|2,00 \u20ac", "1,5|2,5"}},
      {"de_DE fr_FR cs_CZ pt_BR ru_RU", "12,5kg;2,5-\n(2,5);2,5%\n", {"12,5kg|2,5-", "(2,5)|2,5%"}},
  };
  for (const Case& C : Cases)
    for (const String& Locale : QString::fromLatin1(C.Locales).split(u' ')) {
      const String Text = QString::fromUtf8(C.Text);
      SCOPED_TRACE(Locale.toStdString() + " " + C.Text);
      const QChar Delimiter = DetectTextDelimiter(Text, TFormatSettings::Create(Locale));
      QStringList Rows;
      for (const std::vector<String>& Row : ParseDelimitedText(Text, Delimiter, QStringLiteral("numbers.csv")))
        Rows << QStringList(Row.begin(), Row.end()).join(u'|');
      EXPECT_EQ(Rows, C.Rows);
    }
}

// A number's own text: the digits of a whole number of 64 bits, or the
// shortest digits that read back to a double, without an exponent or signs
// and zeros that change nothing; the text comes back from the number.
TEST(SourceNumbers, OwnTextsOfNumbers) {
  const struct {
    const char* Text;
    bool Own;
  } Cases[] = {{"10", true},         {"2.5", true},        {"-0.5", true},   {"0.1", true},
               {"0.0001", true},     {"0.30000000000000004", true},          {"9007199254740993", true},
               {"-9223372036854775808", true},             {"100000000000000000000", false},
               {"1.10", false},      {"007", false},       {"1.500", false}, {"+5", false},
               {"1E3", false},       {"-0", false},        {"1.0", false},   {".5", false},
               {"5.", false},        {" 5", false},        {"0.1000000000000000055511151231257827", false},
               {"9223372036854775808", false},             {"", false}};
  for (const auto& C : Cases) {
    const String S = QString::fromLatin1(C.Text);
    bool Whole = false;
    EXPECT_EQ(IsOwnNumberText(S, &Whole), C.Own) << C.Text;
    if (!C.Own) continue;
    Int64 I = 0;
    const Variant V = Whole && TryDigitsToInt64(S, I) ? Variant(static_cast<long long>(I)) : Variant(S.toDouble());
    EXPECT_EQ(OwnNumberText(V), S) << C.Text;
  }
}

// A text file's values come as the texts the file holds, whatever they look
// like; a column of long texts is a memo. A column of numbers each written as
// its own text is a number column (whole numbers of 32 or 64 bits, or doubles);
// one that holds any other text, a whole number a double cannot hold among
// fractions, or a number the user's locale reads as another one (grouped
// thousands under de_DE) stays text.
TEST_F(OutsideSource, DelimitedTextValuesKeepTheirText) {
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  WriteBytes(Dir.filePath(QStringLiteral("numbers.csv")),
             "Small;Big;Real;Mixed;Grouped;Padded\r\n"
             "10;9007199254740993;2.5;9007199254740993;1.125;007\r\n"
             "-3;1;-0.25;2.5;2.5;10\r\n"
             ";;;;;\r\n");
  const QByteArray Long(300, 'x');
  WriteBytes(Dir.filePath(QStringLiteral("texts.csv")),
             "Code;Version;Wide;Long\r\n"
             "007;1.10;99999999999999999999;" + Long + "\r\n"
             "1E5;0.50;-9007199254740993;\r\n"
             "-0;10.0;1e400;short\r\n"
             "\"2.50\";;\"NAN\";\r\n");
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;HDR=Yes;"
                         "FMT=Delimited(;)'")
              .arg(Dir.path()));
  OpenQuery(QStringLiteral("SELECT * FROM [texts.csv]"));
  EXPECT_EQ(Query->FieldByName("Code")->DataType(), ftWideString);
  EXPECT_EQ(Query->FieldByName("Long")->DataType(), ftWideMemo);
  EXPECT_EQ(Rows(), QStringList({"007|1.10|99999999999999999999|" + String::fromLatin1(Long),
                                 "1E5|0.50|-9007199254740993|<null>", "-0|10.0|1e400|short", "2.50|<null>|NAN|<null>"}));

  OpenQuery(QStringLiteral("SELECT * FROM [numbers.csv] ORDER BY Real"));
  const std::pair<const char*, TFieldType> Kinds[] = {{"Small", ftInteger}, {"Big", ftLargeint},
                                                      {"Real", ftFloat},    {"Mixed", ftWideString},
                                                      {"Grouped", ftWideString}, {"Padded", ftWideString}};
  for (auto [Name, Type] : Kinds) EXPECT_EQ(Query->FieldByName(Name)->DataType(), Type) << Name;
  Query->First();
  EXPECT_TRUE(Query->FieldByName("Real")->IsNull());
  Query->Next();
  EXPECT_EQ(Query->FieldByName("Real")->AsFloat(), -0.25);
  EXPECT_EQ(Query->FieldByName("Big")->AsLargeInt(), 1);
  Query->Next();
  EXPECT_EQ(Query->FieldByName("Big")->AsLargeInt(), 9007199254740993LL);
}

// A statement sees a text file's values as the file wrote them wherever it
// treats them as text (||, LIKE, length, substr, CAST), while comparisons,
// ORDER BY and arithmetic of a number column stay numeric: a column of whole
// numbers holds them whole (10 / 3 is 3), one with any fraction holds every
// value as a real (3 / 2 is 1.5), whose text the engine writes with a point
// where it writes it itself (CAST, ||: "3.0"), while LIKE and the program's
// fields read it as the file wrote it ("3"). A column is a number column only
// where the engine gives each of its numbers back as the file's text, else it
// is the file's texts.
TEST_F(OutsideSource, DelimitedTextStatementsSeeTheFilesTexts) {
  WriteBytes(Dir.filePath(QStringLiteral("t.csv")), "Name;V\r\nA;0.30000000000000004\r\nB;0.0000000000000000000001\r\n");
  WriteBytes(Dir.filePath(QStringLiteral("goods.csv")), "Name;Price;Qty\r\nA;2.5;10\r\nB;10.25;9\r\nC;3;100\r\nD;;\r\n");
  // the smallest 64-bit whole number: exact alone, not given back as a real
  // among fractions; nor is a whole number of 16 digits
  WriteBytes(Dir.filePath(QStringLiteral("big.csv")),
             "Name;Mixed;Whole;Wide\r\nA;-9223372036854775808;-9223372036854775808;1000000000000000\r\n"
             "B;2.5;1;0.5\r\n");
  WriteBytes(Dir.filePath(QStringLiteral("mixed.csv")), "Name;Mixed\r\nA;2\r\nB;1.25\r\nC;none\r\n");
  const struct {
    const char* Sql;
    QStringList Rows;
    TFieldType Second = ftUnknown;  // the kind of the second field, where it matters
  } Cases[] = {
      // numbers compare and sort as numbers
      {"SELECT Name, Price FROM [goods.csv] WHERE Price > 2.6 ORDER BY Price", {"C|3", "B|10.25"}, ftFloat},
      {"SELECT Name, Qty FROM [goods.csv] WHERE Qty < 50 ORDER BY Qty DESC", {"A|10", "B|9"}, ftInteger},
      {"SELECT Name FROM [goods.csv] WHERE Price = '2.5' OR Qty = 100 ORDER BY Name", {"A", "C"}},
      // arithmetic: whole numbers as whole numbers, a column with fractions as reals
      {"SELECT Name, Qty / 3, typeof(Qty) FROM [goods.csv] WHERE Qty IS NOT NULL ORDER BY Name",
       {"A|3|integer", "B|3|integer", "C|33|integer"}, ftInteger},
      {"SELECT Name, Price / 2, Price * 10 / Qty, typeof(Price) FROM [goods.csv] WHERE Name IN ('A', 'C') ORDER BY Name",
       {"A|1.25|2.5|real", "C|1.5|0.3|real"}},
      {"SELECT Name FROM [goods.csv] WHERE Price / 2 = 1.5 OR Price / Qty = 0.03", {"C"}},
      {"SELECT sum(Price), sum(Qty) FROM [goods.csv]", {"15.75|119"}},
      // an expression takes the kind of its first value: a whole one first keeps the fractions after it
      {"SELECT Name, Price * 1 FROM [goods.csv] WHERE Price IS NOT NULL ORDER BY Qty DESC", {"C|3", "A|2.5", "B|10.25"},
       ftFloat},
      // an expression holds every value it gives, a whole one first or not
      {"SELECT Name, CASE WHEN Qty > 50 THEN Qty ELSE Price END FROM [goods.csv] WHERE Qty IS NOT NULL ORDER BY Qty DESC",
       {"C|100", "A|2.5", "B|10.25"}, ftFloat},
      {"SELECT Name, Mixed / 2 FROM [mixed.csv] ORDER BY Name", {"A|1", "B|0.625", "C|0"}, ftFloat},
      {"SELECT Name, Mixed / 2 FROM [mixed.csv] ORDER BY Name DESC", {"C|0", "B|0.625", "A|1"}, ftFloat},
      {"SELECT Name, Qty * 100000000 FROM [goods.csv] WHERE Qty IS NOT NULL ORDER BY Qty",
       {"B|900000000", "A|1000000000", "C|10000000000"}, ftLargeint},
      // an expression of numbers and texts: its numbers as the file wrote them
      {"SELECT Name, coalesce(Price, 'none') FROM [goods.csv] ORDER BY Name", {"A|2.5", "B|10.25", "C|3", "D|none"},
       ftWideString},
      // the texts of a number column are the file's; a whole real's where the
      // program reads it (LIKE, the field), with the engine's point where the
      // engine writes it
      {"SELECT Name, Price || '' FROM [goods.csv] WHERE Price IS NOT NULL ORDER BY Price",
       {"A|2.5", "C|3.0", "B|10.25"}},
      {"SELECT Name FROM [goods.csv] WHERE Price LIKE '3' OR Price LIKE '10.2%'", {"B", "C"}},
      {"SELECT Name, Price, CAST(Price AS TEXT) FROM [goods.csv] WHERE Name = 'C'", {"C|3|3.0"}, ftFloat},
      {"SELECT Name, Qty || '' FROM [goods.csv] WHERE Qty LIKE '10_'", {"C|100"}},
      // digits the engine does not give back: the column is the file's texts
      {"SELECT Name, V || '' FROM [t.csv]", {"A|0.30000000000000004", "B|0.0000000000000000000001"}, ftWideMemo},
      {"SELECT Name, V FROM [t.csv] WHERE V LIKE '0.3000%'", {"A|0.30000000000000004"}, ftWideString},
      {"SELECT length(V), substr(V, 1, 5) FROM [t.csv]", {"19|0.300", "24|0.000"}},
      {"SELECT Name FROM [t.csv] WHERE V = '0.30000000000000004'", {"A"}},
      {"SELECT Name, Mixed, Mixed || '' FROM [big.csv] ORDER BY Name",
       {"A|-9223372036854775808|-9223372036854775808", "B|2.5|2.5"}, ftWideString},
      {"SELECT Name, Wide FROM [big.csv] WHERE Wide LIKE '1000%'", {"A|1000000000000000"}, ftWideString},
      {"SELECT Name, Whole, Whole || '' FROM [big.csv] ORDER BY Whole",
       {"A|-9223372036854775808|-9223372036854775808", "B|1|1"}, ftLargeint},
  };
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;HDR=Yes;"
                         "FMT=Delimited(;)'")
              .arg(Dir.path()));
  for (const char* Locale : {"C", "de_DE"}) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    for (const auto& K : Cases) {
      SCOPED_TRACE(std::string(Locale) + " " + K.Sql);
      OpenQuery(QString::fromUtf8(K.Sql));
      FormatSettings = TFormatSettings();  // the rows shown in the runtime's own notation
      EXPECT_EQ(Rows(), K.Rows);
      if (K.Second != ftUnknown) {
        EXPECT_EQ(Query->Fields()->Fields(1)->DataType(), K.Second);
      }
      ASSERT_TRUE(User.Set());
    }
  }
}

// A row of a text file read again holds what the statement gives for it,
// each column as the open read it: one it computes, one it names after
// another column of the file, a number among texts as the file wrote it.
TEST_F(OutsideSource, DelimitedTextRowsReadAgainAreTheStatementsRows) {
  WriteBytes(Dir.filePath(QStringLiteral("goods.csv")), "Name;Price;Qty\r\nA;2.5;10\r\nB;10.25;9\r\nC;3;100\r\nD;;\r\n");
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;HDR=Yes;"
                         "FMT=Delimited(;)'")
              .arg(Dir.path()));
  OpenQuery(QStringLiteral("SELECT Name, Price * 1 AS P, Qty * 2 AS Twice, coalesce(Price, 'none') AS C, Qty AS Price "
                           "FROM [goods.csv] WHERE Name <> 'C' ORDER BY Name"));
  const QStringList Opened{"A|2.5|20|2.5|10", "B|10.25|18|10.25|9", "D|<null>|<null>|none|<null>"};
  ASSERT_EQ(Rows(), Opened);
  for (Query->First(); !Query->Eof(); Query->Next()) EXPECT_TRUE(Query->RefreshRecord(QStringLiteral("Name")));
  EXPECT_EQ(Rows(), Opened);
}

// A compound SELECT's column is of the kind that holds the values of each of
// its SELECTs: a file's numbers only where every SELECT takes a number
// column, the file's texts as written where one takes texts or a text
// constant; the source filter reads each as it is.
TEST_F(OutsideSource, DelimitedTextUnionsKeepEachFilesTexts) {
  WriteBytes(Dir.filePath(QStringLiteral("t.csv")), "Code;N\r\n10;a\r\n20;b\r\n");
  WriteBytes(Dir.filePath(QStringLiteral("u.csv")), "Code;N\r\n007;c\r\n0815;d\r\n");
  WriteBytes(Dir.filePath(QStringLiteral("v.csv")), "Code;N\r\n3;e\r\n2.5;f\r\n");
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;HDR=Yes;"
                         "FMT=Delimited(;)'")
              .arg(Dir.path()));
  const struct {
    const char* Sql;
    TFieldType Kind;  // of Code
    const char* Filter;
    QStringList Rows;  // in the order shown, filtered
  } Cases[] = {
      // number columns of two files: numbers, compared and sorted as numbers
      {"SELECT Code, N FROM [t.csv] UNION ALL SELECT Code, N FROM [v.csv] ORDER BY 1", ftFloat, "Code > 2.6",
       {"3|e", "10|a", "20|b"}},
      {"SELECT Code, N FROM [t.csv] UNION ALL SELECT Code, N FROM [t.csv] ORDER BY Code DESC", ftInteger, "Code = '10'",
       {"10|a", "10|a"}},
      {"SELECT Code, N FROM [v.csv] UNION SELECT Code, N FROM [v.csv]", ftFloat, "Code LIKE '2.5'", {"2.5|f"}},
      // a number column with a text column or a text constant: the texts as written
      {"SELECT Code, N FROM [t.csv] UNION ALL SELECT Code, N FROM [u.csv]", ftWideString, "",
       {"10|a", "20|b", "007|c", "0815|d"}},
      {"SELECT Code, N FROM [t.csv] UNION ALL SELECT Code, N FROM [u.csv]", ftWideString, "Code LIKE '0*'",
       {"007|c", "0815|d"}},
      {"SELECT Code, N FROM [u.csv] UNION ALL SELECT Code, N FROM [t.csv]", ftWideString, "Code = '10'", {"10|a"}},
      {"SELECT Code, N FROM [t.csv] UNION ALL SELECT 'n/a', 'x'", ftWideMemo, "Code <> '10'", {"20|b", "n/a|x"}},
      {"SELECT Code FROM [t.csv] EXCEPT SELECT Code FROM [u.csv] ORDER BY Code", ftWideString, "", {"10", "20"}},
      // reals with texts: each as its file wrote it, a whole real too
      {"SELECT Code, N FROM [v.csv] UNION ALL SELECT Code, N FROM [u.csv]", ftWideString, "",
       {"3|e", "2.5|f", "007|c", "0815|d"}},
      {"SELECT Code, N FROM [v.csv] UNION ALL SELECT Code, N FROM [u.csv]", ftWideString, "Code = '3'", {"3|e"}},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(std::string(K.Sql) + " / " + K.Filter);
    OpenQuery(QString::fromUtf8(K.Sql));
    EXPECT_EQ(Query->FieldByName("Code")->DataType(), K.Kind);
    Query->SetFilter(QString::fromUtf8(K.Filter));
    Query->SetFiltered(*K.Filter != 0);
    EXPECT_EQ(Rows(), K.Rows);
  }
}

// A workbook that cannot be read is refused naming it, and why.
TEST_F(OutsideSource, AWorkbookThatCannotBeReadIsRefusedNamingIt) {
  const String Text = Dir.filePath(QStringLiteral("notes.xls"));
  WriteBytes(Text, "Texts to translate\n");
  const String Missing = Dir.filePath(QStringLiteral("missing.xlsx"));
  const String Folder = Dir.filePath(QStringLiteral("folder.xls"));
  ASSERT_TRUE(QDir().mkdir(Folder));
  const struct {
    String Book;
    String Refusal;
  } Cases[] = {
      {Text, "\"" + Text + "\" is not a workbook (.xlsx, .xlsm or .xls)."},
      // The system's words, in the user's language.
      {Missing, "Cannot open workbook \"" + Missing + "\": " + qt_error_string(ENOENT)},
      {Folder, "Cannot open workbook \"" + Folder + "\": " + qt_error_string(EISDIR)},
  };
  for (const auto& C : Cases) {
    try {
      Connect(ExcelString(C.Book, "Excel 8.0;HDR=Yes"));
      ADD_FAILURE() << "opened " << C.Book.toStdString();
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), C.Refusal);
    }
  }
}

TEST_F(OutsideSource, DelimitedTextErrorsNameFileAndLine) {
  WriteBytes(Dir.filePath(QStringLiteral("bad.csv")), "a,b\r\n1,2\r\n3,\"open\r\nstill open");
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Text").arg(Dir.path()));
  try {
    OpenQuery(QStringLiteral("SELECT * FROM [bad.csv]"));
    FAIL() << "an unclosed quote was read";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("bad.csv"))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains(QStringLiteral("line 3"))) << E.Message().toStdString();
  }
  for (const char* Fmt : {"FixedLength", "Delimited(\"\")"}) {
    Con->Close();
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties='Text;FMT=%2'")
            .arg(Dir.path(), QLatin1String(Fmt)));
    EXPECT_THROW(Con->Open(), EDatabaseError) << Fmt;
  }
}

// A text of more fields than a table may hold cells is refused as soon as the
// parse passes them, before it holds them all (a file of separators would take
// many times its size): what lies further on, here a quote left open, is
// never reached.
TEST(DelimitedText, MoreFieldsThanCellsAreRefusedWhenTheParsePassesThem) {
  try {
    ParseDelimitedText("a,b\r\nc,d\r\ne,f\r\n\"open", QLatin1Char(','), QStringLiteral("big.csv"), 5);
    FAIL() << "read";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Text file \"big.csv\" holds more than 5 cells, more than can be read."));
  }
  EXPECT_EQ(ParseDelimitedText("a,b\r\nc,d\r\ne", QLatin1Char(','), QStringLiteral("five.csv"), 5).size(), 3u);
}

TEST_F(OutsideSource, DBaseFolderTypesMemoDeletedAndCodePage) {
  WritePeopleDbf(Dir.path());
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=dBase IV").arg(Dir.path()));
  EXPECT_EQ(Con->TableNames(), QStringList({"people"}));
  // The table by its file's name too, as the import wizard lists a dBase file chosen directly.
  OpenQuery(QStringLiteral("SELECT NAME FROM [people.DBF] ORDER BY NAME"));
  EXPECT_EQ(Rows(), QStringList({"Petr", QString::fromUtf8("Иван"), QString::fromUtf8("Ольга")}));
  OpenQuery(QStringLiteral("SELECT * FROM people"));
  EXPECT_EQ(FieldNamesOf(), QStringList({"NAME", "QTY", "PRICE", "RATE", "BORN", "ACTIVE", "NOTE"}));
  const TFieldType Types[] = {ftWideString, ftInteger, ftFloat, ftFloat, ftDateTime, ftBoolean, ftWideMemo};
  for (int I = 0; I < 7; ++I) EXPECT_EQ(Query->Fields()->Fields(I)->DataType(), Types[I]) << I;
  ASSERT_EQ(Query->RecordCount(), 3);  // the deleted row is left out
  Query->First();
  EXPECT_EQ(Query->FieldByName("NAME")->AsString(), QString::fromUtf8("Иван"));
  EXPECT_EQ(Query->FieldByName("QTY")->AsInteger(), 12);
  EXPECT_DOUBLE_EQ(Query->FieldByName("PRICE")->AsFloat(), 3.5);
  EXPECT_DOUBLE_EQ(Query->FieldByName("RATE")->AsFloat(), 0.125);
  EXPECT_EQ(Query->FieldByName("BORN")->AsDateTime(), Day(1980, 1, 15));
  EXPECT_TRUE(Query->FieldByName("ACTIVE")->AsBoolean());
  EXPECT_EQ(Query->FieldByName("NOTE")->AsString(), QStringLiteral("first memo\r\nline two"));
  Query->Next();
  EXPECT_EQ(Query->FieldByName("NAME")->AsString(), QString::fromUtf8("Ольга"));
  for (const char* F : {"QTY", "PRICE", "RATE", "BORN", "ACTIVE"}) EXPECT_TRUE(Query->FieldByName(F)->IsNull()) << F;
  EXPECT_EQ(Query->FieldByName("NOTE")->AsString(), QString(600, QLatin1Char('m')));
  Query->Next();
  EXPECT_EQ(Query->FieldByName("QTY")->AsInteger(), -7);
  EXPECT_DOUBLE_EQ(Query->FieldByName("RATE")->AsFloat(), 25.0);
  EXPECT_FALSE(Query->FieldByName("ACTIVE")->AsBoolean());
  EXPECT_TRUE(Query->FieldByName("NOTE")->IsNull());
}

// A Korean (949) field ending in a pair the code page reads as no character
// keeps both bytes, as the code page's kept bytes.
TEST(DBaseFile, FieldEndingInBytesTheCodePageCannotReadKeepsThem) {
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("ko.dbf"));
  WriteBytes(File, MakeDbf({{"NAME", 'C', 8, 0}}, {{{"\xC7\xD1\xA2\xE8"}, false}}, 0x79, false));
  const TSourceTable T = ReadDBaseFile(File);
  ASSERT_EQ(T.Rows.size(), 1u);
  EXPECT_EQ(T.Rows[0][0].AsString(), QString::fromUtf8("\uD55C\U0010FFA2\U0010FFE8"));
}

// Every language driver byte gives a table in its code page or an error naming
// the file and the code page this machine cannot read: a Macintosh Central
// European table reads as written.
TEST(DBaseFile, LanguageBytesGiveTheirCodePageOrAnErrorNamingTheFile) {
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("lang.dbf"));
  for (int B = 0; B < 256; ++B) {
    SCOPED_TRACE(B);
    WriteBytes(File, MakeDbf({{"NAME", 'C', 8, 0}}, {{{"ab"}, false}}, uchar(B), false));
    try {
      const TSourceTable T = ReadDBaseFile(File);
      ASSERT_EQ(T.Rows.size(), 1u);
      EXPECT_EQ(T.Rows[0][0].AsString(), QStringLiteral("ab"));
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(File)) << E.Message().toStdString();
    }
  }
  WriteBytes(File, MakeDbf({{"NAME", 'C', 8, 0}}, {{{"\xFC\x97\x64\x90"}, false}}, 0x97, false));
  EXPECT_EQ(ReadDBaseFile(File).Rows.at(0).at(0).AsString(), QString::fromUtf8("Łódź"));
}

// A numeric field without decimals is read as the whole number it holds,
// exactly; a value that does not fit its column or has decimals the column
// cannot hold is refused naming the file, the record and the field.
TEST(DBaseFile, NumbersTakeTheirColumnsKindOrAreRefused) {
  QTemporaryDir Dir;
  const TUserLocale User("de_DE");  // the file's numbers are in C notation whatever the user's
  struct Case {
    const char* Text;
    int Length, Decimals;
    Variant Value;      // Empty: refused
    const char* Error;  // a part of the message
  };
  const Case Cases[] = {
      {"12", 9, 0, Variant(12), nullptr},
      {"-99999999", 9, 0, Variant(-99999999), nullptr},
      {"10.00", 5, 0, Variant(10), nullptr},
      {"2147483648", 10, 0, Variant(2147483648LL), nullptr},
      {"999999999999999999", 18, 0, Variant(999999999999999999LL), nullptr},
      // 19 and 20 characters: every digit, beyond 64 bits as a double
      {"12345678901234567", 19, 0, Variant(12345678901234567LL), nullptr},
      {"-9223372036854775807", 20, 0, Variant(-9223372036854775807LL), nullptr},
      {"99999999999999999999", 20, 0, Variant(1e20), nullptr},
      {"10.25", 20, 0, Variant(), "10.25 has decimals, which the field cannot hold"},
      {"10.25", 8, 2, Variant(10.25), nullptr},
      {"1e10", 9, 0, Variant(), "1e10 does not fit the field's whole numbers of 32 bits"},
      {"9e99", 18, 0, Variant(), "9e99 does not fit the field's whole numbers of 64 bits"},
      {"10.25", 5, 0, Variant(), "10.25 has decimals, which the field cannot hold"},
      {"1e400", 8, 2, Variant(), "1e400 lies beyond the numbers a double holds"},
      {"1,5", 5, 1, Variant(), "\"1,5\" is not a number"},
  };
  const String File = Dir.filePath(QStringLiteral("n.dbf"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Text) + " N " + std::to_string(C.Length) + "." + std::to_string(C.Decimals));
    WriteBytes(File, MakeDbf({{"NAME", 'C', 4, 0}, {"QTY", 'N', C.Length, C.Decimals}},
                             {{{"a", "1"}, false}, {{"b", C.Text}, false}}, 0x03, false));
    try {
      const TSourceTable T = ReadDBaseFile(File);
      ASSERT_FALSE(C.Error);
      ASSERT_EQ(T.Rows.size(), 2u);
      EXPECT_EQ(T.Rows[1][1].Type(), C.Value.Type());
      EXPECT_EQ(T.Rows[0][1].Type(), C.Value.Type());  // the column holds one kind
      EXPECT_TRUE(VarSameValue(T.Rows[1][1], C.Value)) << VarToStr(T.Rows[1][1]).toStdString();
    } catch (const EDatabaseError& E) {
      ASSERT_TRUE(C.Error) << E.Message().toStdString();
      for (const String& Part : {File, QStringLiteral("record 2"), QStringLiteral("\"QTY\""), QString::fromUtf8(C.Error)})
        EXPECT_TRUE(E.Message().contains(Part)) << E.Message().toStdString();
    }
  }
}

TEST_F(OutsideSource, FoxProMemoFileFoundInAnyLetterCase) {
  QByteArray Dbf = MakeDbf({{"ID", 'N', 3, 0}, {"TXT", 'M', 10, 0}}, {{{"1", "8"}, false}, {{"2", "9"}, false}}, 0x03, true);
  Dbf[0] = char(0xF5);
  WriteBytes(Dir.filePath(QStringLiteral("fox.dbf")), Dbf);
  const QByteArray Long(100, 'L');  // over two blocks
  WriteBytes(Dir.filePath(QStringLiteral("FOX.FPT")), MakeFpt({QByteArray("Caf\xE9"), Long}));
  Connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=dBase 5.0").arg(Dir.path()));
  OpenQuery(QStringLiteral("SELECT TXT FROM fox ORDER BY ID"));
  EXPECT_EQ(Rows(), QStringList({QString::fromUtf8("Café"), String::fromLatin1(Long)}));
}

TEST_F(OutsideSource, DamagedFilesGiveErrorsNamingThem) {
  // dBase: a header counting more records than the file holds; a missing memo file.
  QByteArray Dbf = MakeDbf({{"A", 'C', 4, 0}}, {{{"x"}, false}}, 0, false);
  Dbf[4] = 9;
  WriteBytes(Dir.filePath(QStringLiteral("short.dbf")), Dbf);
  WriteBytes(Dir.filePath(QStringLiteral("nomemo.dbf")), MakeDbf({{"M", 'M', 10, 0}}, {{{"1"}, false}}, 0, true));
  // Workbooks: not a package; a sheet whose XML is cut off.
  WriteBytes(Dir.filePath(QStringLiteral("junk.xlsx")), "PK this is no zip");
  const String Cut = Dir.filePath(QStringLiteral("cut.xlsx"));
  WriteWorkbook(Cut);
  PutPart(Cut, "xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"");
  struct TCase {
    String ConnectionString;
    const char* Sql;
    QStringList Expected;  // parts of the message
  };
  const String DBase =
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=dBase III").arg(Dir.path());
  const TCase Cases[] = {
      {DBase, "SELECT * FROM short", {"short.dbf", "9 records"}},
      {DBase, "SELECT * FROM nomemo", {"nomemo.dbf", "nomemo.dbt"}},
      {ExcelString(Dir.filePath(QStringLiteral("junk.xlsx")), "Excel 12.0 Xml"), nullptr, {"junk.xlsx"}},
      {ExcelString(Cut, "Excel 12.0 Xml"), "SELECT * FROM [Data$]", {"cut.xlsx", "sheet1.xml"}},
      {ExcelString(Dir.filePath(QStringLiteral("none.xlsx")), "Excel 12.0 Xml"), nullptr, {"none.xlsx"}},
  };
  for (const TCase& C : Cases) {
    try {
      Connect(C.ConnectionString);
      ASSERT_TRUE(C.Sql) << C.ConnectionString.toStdString();
      OpenQuery(QLatin1String(C.Sql));
      ADD_FAILURE() << "read: " << C.ConnectionString.toStdString();
    } catch (const EDatabaseError& E) {
      for (const String& Part : C.Expected)
        EXPECT_TRUE(E.Message().contains(Part)) << E.Message().toStdString();
    }
  }
  // A good table of the folder still reads.
  Connect(DBase);
  EXPECT_EQ(Con->TableNames(), QStringList({"nomemo", "short"}));
}

TEST_F(OutsideSource, StatementsOnlyReadAndTheFileStaysAsItWas) {
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  const QByteArray Before = FileHash(Path);
  Connect(ExcelString(Path, "Excel 12.0 Xml"));
  OpenQuery(QStringLiteral("SELECT * FROM [Data$]"));
  const String Made = Dir.filePath(QStringLiteral("made.db"));
  const String Statements[] = {
      QStringLiteral("DELETE FROM [Data$]"),
      QStringLiteral("UPDATE [Data$] SET Name = 'x'"),
      QStringLiteral("INSERT INTO [Second$] VALUES (1, 2)"),
      QStringLiteral("DROP TABLE [Data$]"),
      QStringLiteral("CREATE TABLE t (a)"),
      QStringLiteral("ATTACH DATABASE '%1' AS other").arg(Made),
      QStringLiteral("VACUUM INTO '%1'").arg(Made),
      QStringLiteral("PRAGMA writable_schema = 1"),
  };
  for (const String& Sql : Statements) {
    EXPECT_THROW(Con->Execute(Sql), EDatabaseError) << Sql.toStdString();
    EXPECT_THROW(
        {
          TADOQuery Q(nullptr);
          Q.SetConnection(Con);
          Q.SQL()->SetText(Sql);
          Q.ExecSQL();
        },
        EDatabaseError)
        << Sql.toStdString();
  }
  OpenQuery(QStringLiteral("SELECT count(*) AS N FROM [Data$]"));
  EXPECT_EQ(Query->FieldByName("N")->AsInteger(), 3);
  Con->Close();
  EXPECT_EQ(FileHash(Path), Before);
  EXPECT_FALSE(QFile::exists(Made));
}

TEST_F(OutsideSource, OdbcSqliteFileAndRefusedStrings) {
  const String Db = Dir.filePath(QString::fromUtf8("zdroj ž.sqlite"));
  {
    sqlite3* H = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Db).constData(), &H), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(H,
                           "CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(30), amount DOUBLE);"
                           "INSERT INTO people VALUES (1, 'Adam', 10.5), (2, 'Žofie', NULL);"
                           "CREATE TABLE \"other table\" (x INTEGER)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(H);
  }
  const QByteArray Before = FileHash(Db);
  Connect(QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1").arg(Db));
  EXPECT_EQ(Con->TableNames(), QStringList({"other table", "people"}));
  OpenQuery(QStringLiteral("SELECT * FROM people ORDER BY id"));
  EXPECT_EQ(Query->FieldByName("name")->DataType(), ftWideString);
  EXPECT_EQ(Rows(), QStringList({"1|Adam|10.5", QString::fromUtf8("2|Žofie|<null>")}));
  OpenQuery(QStringLiteral("SELECT * FROM [other table]"));
  EXPECT_EQ(Query->RecordCount(), 0);
  EXPECT_THROW(Con->Execute(QStringLiteral("DELETE FROM people")), EDatabaseError);
  Con->Close();
  EXPECT_EQ(FileHash(Db), Before);

  const String Missing = Dir.filePath(QStringLiteral("missing.sqlite"));
  struct TCase {
    String ConnectionString;
    const char* Expected;
  };
  const TCase Cases[] = {
      {QStringLiteral("Provider=MSDASQL;Driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=%1").arg(Db),
       "library"},
      {QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1;LoadExt=/tmp/evil.so").arg(Db), "LoadExt"},
      {QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1;SaveFile=/tmp/x.dsn").arg(Db), "SaveFile"},
      {QStringLiteral("Provider=MSDASQL;Driver={SQLite3};Database=%1").arg(Missing), "missing.sqlite"},
      {QStringLiteral("Provider=MSDASQL;Driver={No Such Driver};Database=%1").arg(Db), "ODBC"},
      {QStringLiteral("Provider=SQLOLEDB;Data Source=server;Initial Catalog=db"), "MSDASQL"},
      {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Paradox 5.x").arg(Dir.path()),
       "Paradox"},
  };
  for (const TCase& C : Cases) {
    Con->Close();
    Con->SetConnectionString(C.ConnectionString);
    try {
      Con->Open();
      ADD_FAILURE() << "opened: " << C.ConnectionString.toStdString();
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(QLatin1String(C.Expected))) << E.Message().toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(Missing));
}

TEST(XlsxWorkbook, ReadsCellsFromA1AndRefusesTooManyCells) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  TXlsxWorkbook Book(Path);
  EXPECT_EQ(Book.SheetNames(), QStringList({"Data", "Second", "My-Sheet"}));
  EXPECT_EQ(Book.IndexOfSheet(QStringLiteral("second")), 1);
  const auto Rows = Book.ReadSheet(1, 1000);
  ASSERT_EQ(Rows.size(), 4u);
  ASSERT_EQ(Rows[2].size(), 3u);
  EXPECT_TRUE(Rows[0][0].IsNull());
  EXPECT_EQ(Rows[2][1].AsString(), QStringLiteral("X"));
  EXPECT_EQ(Rows[3][2].AsDouble(), 2.0);
  EXPECT_TRUE(Book.ReadSheet(2, 1000).empty());
  EXPECT_THROW(Book.ReadSheet(0, 10), EXlsxError);
}

// A formula whose result was never stored (written so by other programs) reads
// as an empty cell, not as a broken number.
TEST(XlsxWorkbook, FormulaWithoutStoredResultIsEmpty) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  PutPart(Path, "xl/worksheets/sheet1.xml",
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>A1*2</f><v></v></c>"
          "<c r=\"C1\" t=\"str\"><f>\"\"</f><v></v></c></row></sheetData></worksheet>");
  TXlsxWorkbook Book(Path);
  const auto Rows = Book.ReadSheet(0, 1000);
  ASSERT_EQ(Rows.size(), 1u);
  EXPECT_EQ(Rows[0][0].AsDouble(), 2.0);
  for (size_t C = 1; C < Rows[0].size(); ++C) EXPECT_TRUE(Rows[0][C].IsNull() || Rows[0][C].AsString().isEmpty());
}

// Texts as the file holds them: an escape is "_x", exactly four hexadecimal
// digits and "_" (anything else stands as it is), in the table of shared
// texts as in a cell, and a U+FEFF that begins a text is part of it.
TEST(XlsxWorkbook, TextsKeepWhatIsNoEscape) {
  struct Case {
    const char* Stored;
    std::u16string_view Read;
  };
  const Case Cases[] = {
      {"_x0041_", u"A"},
      {"_x00e9_x", u"\u00E9x"},
      {"_x005F_x0041_", u"_x0041_"},  // an escaped underscore
      {"_x0040_x0003_", u"@x0003_"},  // the first escape is taken
      // Not four hexadecimal digits: a sign, a prefix, a blank, too few.
      {"_x+041_", u"_x+041_"},
      {"_x-041_", u"_x-041_"},
      {"_x0x41_", u"_x0x41_"},
      {"_x 41a_", u"_x 41a_"},
      {"_x41a _", u"_x41a _"},
      {"_x004_", u"_x004_"},
      {"\xEF\xBB\xBF" "lead", u"\uFEFFlead"},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "two", u"\uFEFF\uFEFFtwo"},
      {"\xEF\xBB\xBF", u"\uFEFF"},
      {"a\xEF\xBB\xBF" "b", u"a\uFEFFb"},
  };
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  // Each text twice: in its cell (column A) and from the shared texts (column B).
  std::string Sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  std::string Shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const std::string Row = std::to_string(I + 1);
    Sheet += "<row r=\"" + Row + "\"><c r=\"A" + Row + "\" t=\"inlineStr\"><is><t>" + Cases[I].Stored +
             "</t></is></c><c r=\"B" + Row + "\" t=\"s\"><v>" + std::to_string(I) + "</v></c></row>";
    Shared += std::string("<si><t>") + Cases[I].Stored + "</t></si>";
  }
  PutPart(Path, "xl/worksheets/sheet1.xml", Sheet + "</sheetData></worksheet>");
  PutPart(Path, "xl/sharedStrings.xml", Shared + "</sst>");
  const auto Rows = TXlsxWorkbook(Path).ReadSheet(0, 1000);
  ASSERT_EQ(Rows.size(), std::size(Cases));
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Stored);
    ASSERT_EQ(Rows[I].size(), 2u);
    EXPECT_EQ(Rows[I][0].AsString(), QStringView(Cases[I].Read).toString());
    EXPECT_EQ(Rows[I][1].AsString(), QStringView(Cases[I].Read).toString());
  }
}

// The numbers of the markup have a point for decimals, and are read so under
// every user's locale (strtod and the XML library's numbers follow the C
// library's locale, which the program takes from the user's). A value with a
// decimal comma is no number of the file: it is refused naming its cell, not
// read up to the comma.
TEST(XlsxWorkbook, NumbersHaveAPointUnderEveryLocale) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  auto PutSheet = [&](const char* Values) {
    PutPart(Path, "xl/worksheets/sheet1.xml",
            std::string("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols>"
                        "<col min=\"1\" max=\"1\" width=\"10.7109375\" customWidth=\"1\"/></cols><sheetData>"
                        "<row r=\"1\" ht=\"12.75\" customHeight=\"1\">") +
                Values + "</row></sheetData></worksheet>");
  };
  for (const char* Locale : {"C", "en_US", "de_DE", "cs_CZ"}) {
    SCOPED_TRACE(Locale);
    TUserLocale User(Locale);
    if (!User.Set()) {
      ADD_FAILURE() << "the system has no locale " << Locale << ".UTF-8";
      continue;
    }
    PutSheet("<c r=\"A1\"><v>2.5</v></c><c r=\"B1\"><v> -1.25E-3 </v></c><c r=\"C1\"><v>1e3</v></c>");
    const TXlsxWorkbook Book(Path);
    const auto Rows = Book.ReadSheet(0, 1000);
    ASSERT_EQ(Rows.size(), 1u);
    ASSERT_EQ(Rows[0].size(), 3u);
    EXPECT_EQ(Rows[0][0].AsDouble(), 2.5);
    EXPECT_EQ(Rows[0][1].AsDouble(), -0.00125);
    EXPECT_EQ(Rows[0][2].AsDouble(), 1000.0);
    const TXlsxSheetLook Look = Book.ReadSheetLook(0, 1000);
    EXPECT_EQ(Look.ColumnWidths.at(1), 10.7109375);
    EXPECT_EQ(Look.RowHeights.at(1), 12.75);

    PutSheet("<c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>1,5</v></c>");
    try {
      TXlsxWorkbook(Path).ReadSheet(0, 1000);
      ADD_FAILURE() << "read";
    } catch (const EXlsxError& E) {
      EXPECT_EQ(E.Message(),
                QStringLiteral("Workbook \"%1\", sheet \"Data\": cell B1 holds \"1,5\", which is not a number").arg(Path));
    }
  }
}

// Column widths are given by ranges that never overlap: a sheet whose ranges
// claim the widest range again and again is refused, naming the file and sheet,
// before their columns are walked; one range over all columns reads.
TEST(XlsxWorkbook, OverlappingColumnRangesAreRefused) {
  QTemporaryDir Dir;
  const String Path = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Path);
  auto WithCols = [&](int Ranges) {
    std::string Sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols>";
    for (int I = 0; I < Ranges; ++I) Sheet += "<col min=\"1\" max=\"16384\" width=\"9\" customWidth=\"1\"/>";
    Sheet += "</cols><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
    PutPart(Path, "xl/worksheets/sheet1.xml", Sheet);
  };
  WithCols(1);
  EXPECT_EQ(TXlsxWorkbook(Path).ReadSheetLook(0, MaxSourceCells).ColumnWidths.size(), 16384u);
  WithCols(5000);
  try {
    TXlsxWorkbook(Path).ReadSheetLook(0, MaxSourceCells);
    ADD_FAILURE() << "read";
  } catch (const EXlsxError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Workbook \"%1\", sheet \"Data\": its column ranges overlap").arg(Path));
  }
}

// Damaged dBase files, sheets and delimited texts end in a result or in a
// clear error: no crash, no hang.
TEST(OutsideSourceRandomInput, DamagedFilesEndInAResultOrAnError) {
  QTemporaryDir Dir;
  WritePeopleDbf(Dir.path());
  const QByteArray Dbf = [&] {
    QFile F(Dir.filePath(QStringLiteral("people.dbf")));
    F.open(QIODevice::ReadOnly);
    return F.readAll();
  }();
  const QByteArray Dbt = [&] {
    QFile F(Dir.filePath(QStringLiteral("people.dbt")));
    F.open(QIODevice::ReadOnly);
    return F.readAll();
  }();
  const String Book = Dir.filePath(QStringLiteral("book.xlsx"));
  WriteWorkbook(Book);
  std::string Sheet, Shared;
  {
    int Err = 0;
    zip_t* Z = zip_open(QFile::encodeName(Book).constData(), ZIP_RDONLY, &Err);
    ASSERT_TRUE(Z);
    for (auto [Name, Out] : {std::pair{"xl/worksheets/sheet1.xml", &Sheet}, std::pair{"xl/sharedStrings.xml", &Shared}}) {
      zip_file_t* F = zip_fopen(Z, Name, 0);
      ASSERT_TRUE(F) << Name;
      char Buf[4096];
      zip_int64_t N;
      while ((N = zip_fread(F, Buf, sizeof Buf)) > 0) Out->append(Buf, size_t(N));
      zip_fclose(F);
    }
    zip_discard(Z);
  }
  QFile Csv(Fixtures() + QStringLiteral("/people.csv"));
  ASSERT_TRUE(Csv.open(QIODevice::ReadOnly));
  const QByteArray CsvBytes = Csv.readAll();

  std::mt19937 Rng(randominput::Seed(51));
  const int Runs = randominput::Iterations(150);
  for (int I = 0; I < Runs; ++I) {
    const QByteArray D = randominput::Mutate(Rng, Dbf), M = randominput::Mutate(Rng, Dbt);
    randominput::Dump(D);
    WriteBytes(Dir.filePath(QStringLiteral("people.dbf")), D);
    WriteBytes(Dir.filePath(QStringLiteral("people.dbt")), M);
    try {
      ReadDBaseFile(Dir.filePath(QStringLiteral("people.dbf")));
    } catch (const EDatabaseError&) {
    } catch (const EEncodingError&) {
      ADD_FAILURE() << "an encoding error escaped";
    }

    const QByteArray S = randominput::Mutate(Rng, QByteArray::fromStdString(Sheet));
    const QByteArray T = randominput::Mutate(Rng, QByteArray::fromStdString(Shared));
    randominput::Dump(S);
    {
      int Err = 0;
      zip_t* Z = zip_open(QFile::encodeName(Book).constData(), 0, &Err);
      ASSERT_TRUE(Z);
      zip_file_add(Z, "xl/worksheets/sheet1.xml", zip_source_buffer(Z, S.constData(), zip_uint64_t(S.size()), 0),
                   ZIP_FL_OVERWRITE);
      zip_file_add(Z, "xl/sharedStrings.xml", zip_source_buffer(Z, T.constData(), zip_uint64_t(T.size()), 0),
                   ZIP_FL_OVERWRITE);
      ASSERT_EQ(zip_close(Z), 0);
    }
    try {
      TXlsxWorkbook W(Book);
      if (W.SheetCount() > 0) W.ReadSheet(0, MaxSourceCells);
    } catch (const EXlsxError&) {
    }

    const QByteArray C = randominput::Mutate(Rng, CsvBytes);
    randominput::Dump(C);
    try {
      const String Text = DecodeText(C);
      ParseDelimitedText(Text, DetectTextDelimiter(Text, TFormatSettings::Create(QStringLiteral("de_DE"))),
                         QStringLiteral("people.csv"));
    } catch (const EDatabaseError&) {
    }
  }
}

// Damaged binary workbooks, read by the reader program as the application
// reads them: their sheets, or an error naming the file; never a crash of this
// program, never a hang.
TEST(OutsideSourceRandomInput, DamagedXlsFilesEndInSheetsOrAnError) {
  QTemporaryDir Dir;
  const QByteArray Seed = ReadBytes(Fixtures() + QStringLiteral("/people.xls"));
  ASSERT_FALSE(Seed.isEmpty());
  const String Path = Dir.filePath(QStringLiteral("people.xls"));
  std::mt19937 Rng(randominput::Seed(52));
  const int Runs = randominput::Iterations(60);
  int Read = 0;
  for (int I = 0; I < Runs; ++I) {
    const QByteArray X = randominput::Mutate(Rng, Seed);
    randominput::Dump(X);
    WriteBytes(Path, X);
    try {
      for (const TXlsSheetCells& S : ReadXlsWorkbookCells(Path))
        for (const TSheetCell& C : S.Cells) ASSERT_TRUE(C.Row < 65536 && C.Col < 256 && !C.Value.IsClear());
      ++Read;
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(Path)) << E.Message().toStdString();
    }
  }
  EXPECT_GT(Read, 0) << "some damage leaves the workbook readable";
}
