// Opening outside sources of 100,000 rows (a workbook, a delimited text file
// and a dBase file) through the connection and reading every row of the query.
#include "ADODB.h"
#include "CNumberLocale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

constexpr int Rows = 100000;

// Made on first call and shared by all three benchmarks, so each generated file survives across
// iterations and is removed with the folder at process exit.
QTemporaryDir& Folder() {
  static QTemporaryDir Dir;
  return Dir;
}

String Name(int I) { return QStringLiteral("Name %1 ž").arg(I); }

void MakeXlsx(const String& Path) {
  lxw_workbook_options Options = {LXW_TRUE, nullptr, LXW_FALSE};
  lxw_workbook* Wb = workbook_new_opt(QFile::encodeName(Path).constData(), &Options);
  lxw_worksheet* S = workbook_add_worksheet(Wb, "Data");
  worksheet_write_string(S, 0, 0, "ID", nullptr);
  worksheet_write_string(S, 0, 1, "Name", nullptr);
  worksheet_write_string(S, 0, 2, "Amount", nullptr);
  worksheet_write_string(S, 0, 3, "Note", nullptr);
  for (int I = 0; I < Rows; ++I) {
    worksheet_write_number(S, lxw_row_t(I + 1), 0, I, nullptr);
    worksheet_write_string(S, lxw_row_t(I + 1), 1, Name(I).toUtf8().constData(), nullptr);
    worksheet_write_number(S, lxw_row_t(I + 1), 2, I * 0.25, nullptr);
    worksheet_write_string(S, lxw_row_t(I + 1), 3, "a note", nullptr);
  }
  const TCNumberLocale CNumbers;  // the library prints the file's numbers with printf
  workbook_close(Wb);
}

void MakeCsv(const String& Path) {
  QByteArray B = "ID,Name,Amount,Note\r\n";
  // Name and note are quoted, and the note holds a comma, so the reader must honour quotes to find
  // four columns per line.
  for (int I = 0; I < Rows; ++I)
    B += QStringLiteral("%1,\"%2\",%3,\"a note, quoted\"\r\n").arg(I).arg(Name(I)).arg(I * 0.25).toUtf8();
  QFile F(Path);
  F.open(QIODevice::WriteOnly);
  F.write(B);
}

void MakeDbf(const String& Path) {
  struct TF {
    const char* Name;
    char Type;
    int Len, Dec;
  } Fields[] = {{"ID", 'N', 8, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}, {"NOTE", 'C', 20, 0}};
  // RecLen 71 is the flag byte plus the four widths 8+30+12+20; HeadLen 161 is the 32-byte header,
  // four 32-byte field descriptors and one terminator byte.
  const int RecLen = 1 + 8 + 30 + 12 + 20, HeadLen = 32 + 32 * 4 + 1;
  QByteArray B(HeadLen, '\0');
  B[0] = 0x03;
  // Bytes 4 to 7 take the record count low byte first: 100000 is 0x000186A0, stored as A0 86 01
  // 00.
  for (int K = 0; K < 4; ++K) B[4 + K] = char((Rows >> (8 * K)) & 0xFF);
  // Header length 161 and record length 71 both fit in their low byte, so bytes 9 and 11 are 0.
  B[8] = char(HeadLen & 0xFF), B[9] = char(HeadLen >> 8), B[10] = char(RecLen), B[11] = 0;
  B[29] = char(0xC8);  // windows-1250
  for (int K = 0; K < 4; ++K) {
    char* D = B.data() + 32 + 32 * K;
    std::memcpy(D, Fields[K].Name, std::strlen(Fields[K].Name));
    // Each descriptor has the name at offset 0, zero-padded because B started as zeros, the type
    // at 11, the length at 16 and the decimals at 17.
    D[11] = Fields[K].Type, D[16] = char(Fields[K].Len), D[17] = char(Fields[K].Dec);
  }
  B[HeadLen - 1] = 0x0D;
  B.reserve(HeadLen + Rows * RecLen + 1);
  for (int I = 0; I < Rows; ++I) {
    // Each record is a blank flag byte followed by every value padded to its field's width, so
    // every record is exactly RecLen bytes.
    B += ' ';
    B += QByteArray::number(I).rightJustified(8, ' ');
    B += (QByteArray("Name ") + QByteArray::number(I) + " \x9E").leftJustified(30, ' ');  // "ž" in windows-1250
    B += QByteArray::number(I * 0.25, 'f', 2).rightJustified(12, ' ');
    B += QByteArray("a note").leftJustified(20, ' ');
  }
  B += '\x1A';
  QFile F(Path);
  F.open(QIODevice::WriteOnly);
  F.write(B);
}

// Connection and query are made afresh in each iteration, so the open is timed together with the
// walk; adding the ID and the name length touches two fields of every row.
void ReadAll(benchmark::State& State, const String& ConnectionString, const String& Sql) {
  for (auto _ : State) {
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionString);
    TADOQuery Q(nullptr);
    Q.SetConnection(&Con);
    Q.SQL()->SetText(Sql);
    Q.Open();
    qint64 Sum = 0;
    for (Q.First(); !Q.Eof(); Q.Next()) Sum += Q.Fields()->Fields(0)->AsInteger() + Q.Fields()->Fields(1)->AsString().size();
    // Header rows are not records (HDR is set in the workbook and text strings), so every source
    // must yield exactly Rows records.
    if (Q.RecordCount() != Rows) State.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(Sum);
    Q.Close();
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}

void BM_OpenXlsx(benchmark::State& State) {
  const String Path = Folder().filePath(QStringLiteral("big.xlsx"));
  // The file is made only when missing, and before ReadAll's timed loop, so generation is never
  // timed and happens once per process.
  if (!QFile::exists(Path)) MakeXlsx(Path);
  ReadAll(State,
          QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1;Extended Properties=\"Excel 12.0 Xml;HDR=YES\"")
              .arg(Path),
          QStringLiteral("SELECT * FROM [Data$]"));
}
BENCHMARK(BM_OpenXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenCsv(benchmark::State& State) {
  // The text and dBase drivers take the folder as Data Source and the file as the table, so each
  // file gets its own subfolder.
  const String Dir = Folder().filePath(QStringLiteral("text"));
  QDir().mkpath(Dir);
  if (!QFile::exists(Dir + QStringLiteral("/big.csv"))) MakeCsv(Dir + QStringLiteral("/big.csv"));
  ReadAll(State,
          QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Text;HDR=Yes\"").arg(Dir),
          QStringLiteral("SELECT * FROM [big.csv]"));
}
BENCHMARK(BM_OpenCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenDBase(benchmark::State& State) {
  const String Dir = Folder().filePath(QStringLiteral("dbase"));
  QDir().mkpath(Dir);
  if (!QFile::exists(Dir + QStringLiteral("/big.dbf"))) MakeDbf(Dir + QStringLiteral("/big.dbf"));
  ReadAll(State,
          QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=dBase IV").arg(Dir),
          QStringLiteral("SELECT * FROM big"));
}
BENCHMARK(BM_OpenDBase)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
