// Speed of the exporters: 100,000 rows of twelve columns (Czech texts,
// integers, floats, a Boolean, dates, date-times, a memo of two lines) to a
// text file, a SYLK file and an .xlsx workbook (with the main window's
// options), the wait window shown and updated every 100 rows as a user sees
// it. The text and the workbook export each run beside a reference: a bare
// loop over the same dataset that writes the same file with the same means
// (the fields' display texts encoded with iconv; libxlsxwriter's own cell
// calls in its constant-memory mode), so the ratio of the two is measured in
// one run on one loaded machine. Each run reports its peak memory (PeakMB).
// The ten-field text export runs beside Python's csv module writing the same
// display texts from typed values (bench/export_display_reference.py).
// For instruction counts: valgrind --tool=callgrind build/bench/export_bench --benchmark_filter=...
//
//   build/bench/export_bench --benchmark_filter='Text|Xlsx'
#include "bench_rows.h"
#include "CNumberLocale.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "SLKExport.h"
#include "SysUtils.h"
#include "TXTExport.h"
#include "vXLSExport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iconv.h>
#include <xlsxwriter.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;

// Rows of twelve columns: texts with Czech letters, integers, floats, a
// Boolean, a date, a date-time and a memo of two lines.
TRowsDataSet ExportRows(int Rows) {
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 40},
                       {"City", ftWideString, 20},
                       {"Qty", ftInteger},
                       {"Price", ftFloat},
                       {"Rate", ftFloat},
                       {"Active", ftBoolean},
                       {"Day", ftDate},
                       {"Stamp", ftDateTime},
                       {"Code", ftWideString, 10},
                       {"Total", ftFloat},
                       {"Note", ftWideMemo}},
                      [](int I, Variant* Row) {
                        static const char* const Cities[] = {"Praha", "Brno", "Ústí nad Labem", "České Budějovice",
                                                             "Plzeň", "Hradec Králové", "Žďár nad Sázavou"};
                        Row[0] = I;
                        Row[1] = QString::fromUtf8("Příliš žluťoučký kůň %1; \"č\"").arg(I, 8, 10, QLatin1Char('0'));
                        Row[2] = QString::fromUtf8(Cities[I % 7]);
                        Row[3] = I % 1000;
                        Row[4] = I * 0.25;
                        Row[5] = 1.0 / (I + 1);
                        Row[6] = I % 3 == 0;
                        Row[7] = Variant::FromDateTime(40000 + I % 5000);
                        Row[8] = Variant::FromDateTime(40000.5 + I % 5000 + (I % 97) / 1440.0);
                        Row[9] = QStringLiteral("C%1").arg(I % 13);
                        Row[10] = (I % 1000) * 0.1 + 1e-9 * I;
                        Row[11] = QString::fromUtf8("první řádek\r\ndruhý řádek poznámky %1").arg(I);
                      });
}

// The peak resident memory since the last reset, in megabytes.
void ResetPeakMemory() {
  QFile F(QStringLiteral("/proc/self/clear_refs"));
  if (F.open(QIODevice::WriteOnly)) F.write("5");
}
double PeakMemoryMB() {
  QFile F(QStringLiteral("/proc/self/status"));
  if (!F.open(QIODevice::ReadOnly)) return 0;
  for (QByteArray Line; !(Line = F.readLine()).isEmpty();)
    if (Line.startsWith("VmHWM:")) return Line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// The Czech texts fit the legacy code page the localizer's users set.
struct TCodePage {
  TCodePage() { SetLegacyCodePage(QStringLiteral("windows-1250")); }
  ~TCodePage() { SetLegacyCodePage(QStringLiteral("windows-1252")); }
};

QByteArray FileBytes(const String& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// ---- text ----

void SetupDelimited(TTXTExport* E) {
  E->SetFillChar(QChar());
  E->SetFieldSeparator(QStringLiteral(";"));
  E->SetTextApostrophe(QStringLiteral("\""));
  E->SetExportMemoFields(true);
}

// One of the text exports of the dataset (Rows), the wait window shown.
template <class T>
void RunExport(benchmark::State& State, const char* FileName, const std::function<void(T*)>& Setup,
               TRowsDataSet (*Rows)(int) = ExportRows) {
  TCodePage CodePage;
  QTemporaryDir Dir;
  TRowsDataSet DS = Rows(int(State.range(0)));
  DS.Open();
  T E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetShowProgressBar(true);
  E.SetExportFile(Dir.filePath(QString::fromLatin1(FileName)));
  if (Setup) Setup(&E);
  ResetPeakMemory();
  for (auto _ : State) benchmark::DoNotOptimize(E.Execute(&DS));
  State.counters["PeakMB"] = PeakMemoryMB();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_TextExport(benchmark::State& State) { RunExport<TTXTExport>(State, "out.txt", SetupDelimited); }
BENCHMARK(BM_TextExport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file by a bare loop: each field's display text (a memo's text),
// its line breaks as " || ", quoted where the export quotes, the line encoded
// with iconv into the legacy code page, the file written as the program
// writes every file it replaces (a temporary file synced and renamed).
void BM_TextExportReference(benchmark::State& State) {
  TCodePage CodePage;
  QTemporaryDir Dir;
  TRowsDataSet DS = ExportRows(int(State.range(0)));
  DS.Open();
  const String Sep = QStringLiteral(";"), Quote = QStringLiteral("\""), Break = QStringLiteral(" || ");
  const int N = DS.FieldCount();
  std::vector<TField*> Fields;
  std::vector<bool> Quoted, Memo;
  for (int I = 0; I < N; ++I) {
    TField* F = DS.Fields()->Fields(I);
    Fields.push_back(F);
    const TFieldType T = F->DataType();
    Quoted.push_back(T == ftWideString || T == ftDate || T == ftDateTime || T == ftWideMemo);
    Memo.push_back(T == ftWideMemo);
  }
  const String Name = Dir.filePath(QStringLiteral("ref.txt"));
  ResetPeakMemory();
  for (auto _ : State) {
    iconv_t Cd = iconv_open("WINDOWS-1250", "UTF-16LE");
    QByteArray Bytes;
    auto Put = [&](String Line) {
      Line += QStringLiteral("\r\n");
      const qsizetype At = Bytes.size();
      Bytes.resize(At + Line.size());
      char* In = reinterpret_cast<char*>(Line.data());
      size_t InLeft = size_t(Line.size()) * 2;
      char* Out = Bytes.data() + At;
      size_t OutLeft = size_t(Line.size());
      iconv(Cd, &In, &InLeft, &Out, &OutLeft);
    };
    String Title;
    for (int I = 0; I < N; ++I) Title += (I ? Sep : String()) + Fields[size_t(I)]->DisplayLabel();
    Put(Title);
    DS.DisableControls();
    for (DS.First(); !DS.Eof(); DS.Next()) {
      String Line;
      for (int I = 0; I < N; ++I) {
        String V = Memo[size_t(I)] ? Fields[size_t(I)]->AsString() : Fields[size_t(I)]->DisplayText();
        V.replace(QStringLiteral("\r\n"), Break).replace(u'\r', Break).replace(u'\n', Break);
        if (I) Line += Sep;
        if (Quoted[size_t(I)] || V.contains(Sep) || V.contains(Quote)) {
          Line += Quote;
          Line += V.replace(Quote, Quote + Quote);
          Line += Quote;
        } else {
          Line += V;
        }
      }
      Put(Line);
    }
    DS.First();
    DS.EnableControls();
    iconv_close(Cd);
    // Through a temporary file put in place, as every file the program replaces.
    WriteFileAtomic(Name, Bytes);
  }
  State.counters["PeakMB"] = PeakMemoryMB();
  State.SetItemsProcessed(State.iterations() * State.range(0));
  // The export wrote the same bytes.
  TTXTExport E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetExportFile(Dir.filePath(QStringLiteral("out.txt")));
  SetupDelimited(&E);
  E.Execute(&DS);
  if (FileBytes(E.ExportFile()) != FileBytes(Name)) State.SkipWithError("the export wrote other bytes");
}
BENCHMARK(BM_TextExportReference)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- display texts against Python ----

// Rows of ten fields of the kinds a text export formats: an integer, two
// texts, a memo, a float, a large integer, a currency amount (up to ten
// trillion, cents), a date, a date-time and a Boolean; the same values as
// export_display_reference.py makes.
TRowsDataSet TenFieldRows(int Rows) {
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 40},
                       {"City", ftWideString, 20},
                       {"Note", ftWideMemo},
                       {"Rate", ftFloat},
                       {"Big", ftLargeint},
                       {"Amount", ftCurrency},
                       {"Day", ftDate},
                       {"Stamp", ftDateTime},
                       {"Active", ftBoolean}},
                      [](int I, Variant* Row) {
                        static const char* const Cities[] = {"Praha", "Brno", "Ústí nad Labem", "České Budějovice",
                                                             "Plzeň", "Hradec Králové", "Žďár nad Sázavou"};
                        const long long Cents = (I * 7919LL * 104729LL) % 2000000000000000LL - 1000000000000000LL;
                        Row[0] = I;
                        Row[1] = QString::fromUtf8("Příliš žluťoučký kůň %1; \"č\"").arg(I, 8, 10, QLatin1Char('0'));
                        Row[2] = QString::fromUtf8(Cities[I % 7]);
                        Row[3] = QString::fromUtf8("první řádek\r\ndruhý řádek poznámky %1").arg(I);
                        Row[4] = I * 0.25 + (I % 1000) * 0.1;
                        Row[5] = Variant(static_cast<long long>(I - 50000) * 184467440737095LL);
                        Row[6] = Variant::FromCurrency(double(Cents) / 100);
                        Row[7] = Variant::FromDateTime(40000 + I % 5000);
                        Row[8] = Variant::FromDateTime(40000 + I % 5000 + (720 + I % 97) / 1440.0);
                        Row[9] = I % 3 == 0;
                      });
}

// The runtime's default (US) settings, whatever the machine's locale.
struct TUSSettings {
  TFormatSettings Saved = FormatSettings;
  TUSSettings() { FormatSettings = TFormatSettings(); }
  ~TUSSettings() { FormatSettings = Saved; }
};

// The export of the ten fields, the wait window shown.
void BM_TextExportTenFields(benchmark::State& State) {
  TUSSettings Settings;
  RunExport<TTXTExport>(State, "ten.txt", SetupDelimited, TenFieldRows);
}
BENCHMARK(BM_TextExportTenFields)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Python's csv module writing the same display texts from typed values
// (export_display_reference.py, the best of its three runs), started right
// after the export on the same machine; its file must hold the export's bytes.
void BM_TextExportTenFieldsPython(benchmark::State& State) {
  TUSSettings Settings;
  TCodePage CodePage;
  QTemporaryDir Dir;
  const String PyFile = Dir.filePath(QStringLiteral("python.txt"));
  for (auto _ : State) {
    QProcess P;
    P.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(POLY_BENCH_DIR "/export_display_reference.py"), QString::number(State.range(0)), PyFile});
    if (!P.waitForFinished(600000) || P.exitCode() != 0) {
      State.SkipWithError(("python3 failed: " + P.readAllStandardError().toStdString()).c_str());
      return;
    }
    State.SetIterationTime(P.readAllStandardOutput().trimmed().toDouble() / 1000.0);
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
  TRowsDataSet DS = TenFieldRows(int(State.range(0)));
  DS.Open();
  TTXTExport E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetExportFile(Dir.filePath(QStringLiteral("ten.txt")));
  SetupDelimited(&E);
  E.Execute(&DS);
  if (FileBytes(E.ExportFile()) != FileBytes(PyFile)) State.SkipWithError("Python wrote other bytes than the export");
}
BENCHMARK(BM_TextExportTenFieldsPython)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_TextExportFixedWidth(benchmark::State& State) { RunExport<TTXTExport>(State, "fixed.txt", nullptr); }
BENCHMARK(BM_TextExportFixedWidth)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SylkExport(benchmark::State& State) {
  RunExport<TSLKExport>(State, "out.slk", [](TSLKExport* E) { E->SetMakeSumRow(true); });
}
BENCHMARK(BM_SylkExport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- workbook ----

// The main window's export of a dataset into a new workbook; Model keeps the
// run on the workbook model (an event handler needs the sheet's cells).
void RunXlsx(benchmark::State& State, bool Model) {
  QTemporaryDir Dir;
  TRowsDataSet DS = ExportRows(int(State.range(0)));
  DS.Open();
  TvXLSExport E(nullptr);
  E.SetActionAfter(aaNone);
  E.SetShowProgressBar(true);
  E.SetOptions({xleExportTitles, xleBoldTitles, xleSetCellFormat, xleSetColumnWidth});
  if (Model) E.OnAfterExport = [](TObject*) {};
  int N = 0;
  ResetPeakMemory();
  for (auto _ : State) {
    E.SetExportFile(Dir.filePath(QStringLiteral("out%1.xlsx").arg(++N)));
    benchmark::DoNotOptimize(E.ExportDBTable(&DS, true));
  }
  State.counters["PeakMB"] = PeakMemoryMB();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_XlsxExport(benchmark::State& State) { RunXlsx(State, false); }
BENCHMARK(BM_XlsxExport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XlsxExportModel(benchmark::State& State) { RunXlsx(State, true); }
BENCHMARK(BM_XlsxExportModel)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same cells and formats by a bare loop over libxlsxwriter in its
// constant-memory mode: a bold title row, numbers, texts, Booleans, dates and
// date-times as day serials in their columns' formats, and column widths
// fitted to the longest value as its format shows it.
void BM_XlsxExportReference(benchmark::State& State) {
  QTemporaryDir Dir;
  TRowsDataSet DS = ExportRows(int(State.range(0)));
  DS.Open();
  TvXLSExport Formats(nullptr);
  const String DateCodes = Formats.GetShortDateFormat(), StampCodes = Formats.GetShortDateTimeFormat();
  const QByteArray DateFormat = DateCodes.toUtf8();
  const QByteArray StampFormat = StampCodes.toUtf8();
  const int Cols = DS.FieldCount();
  int N = 0;
  ResetPeakMemory();
  for (auto _ : State) {
    const QByteArray Name = QFile::encodeName(Dir.filePath(QStringLiteral("ref%1.xlsx").arg(++N)));
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_TRUE;
    lxw_workbook* W = workbook_new_opt(Name.constData(), &Options);
    lxw_worksheet* S = workbook_add_worksheet(W, nullptr);
    lxw_format* Bold = workbook_add_format(W);
    format_set_bold(Bold);
    lxw_format* Date = workbook_add_format(W);
    format_set_num_format(Date, DateFormat.constData());
    lxw_format* Stamp = workbook_add_format(W);
    format_set_num_format(Stamp, StampFormat.constData());
    std::vector<int> Widths(size_t(Cols), 0);
    auto Fit = [&](int C, int Length) { Widths[size_t(C)] = std::max(Widths[size_t(C)], Length); };
    for (int C = 0; C < Cols; ++C) {
      const QByteArray T = DS.Fields()->Fields(C)->DisplayLabel().toUtf8();
      worksheet_write_string(S, 0, lxw_col_t(C), T.constData(), Bold);
      Fit(C, int(DS.Fields()->Fields(C)->DisplayLabel().size()));
    }
    lxw_row_t Row = 1;
    DS.DisableControls();
    for (DS.First(); !DS.Eof(); DS.Next(), ++Row) {
      for (int C = 0; C < Cols; ++C) {
        TField* F = DS.Fields()->Fields(C);
        const Variant V = F->AsVariant();
        if (V.IsClear()) continue;
        if (V.IsString()) {
          worksheet_write_string(S, Row, lxw_col_t(C), V.AsString().toUtf8().constData(), nullptr);
        } else if (V.Type() == varBoolean) {
          worksheet_write_boolean(S, Row, lxw_col_t(C), V.AsBoolean(), nullptr);
        } else if (V.IsDate()) {
          worksheet_write_number(S, Row, lxw_col_t(C), DateTimeToSheetSerial(V.AsDateTime()),
                                 F->DataType() == ftDate ? Date : Stamp);
        } else {
          worksheet_write_number(S, Row, lxw_col_t(C), V.AsDouble(), nullptr);
        }
        Fit(C, V.IsDate() ? XLSShownTextLength(V, F->DataType() == ftDate ? DateCodes : StampCodes)
                          : XLSCellTextLength(V));
      }
    }
    DS.First();
    DS.EnableControls();
    for (int C = 0; C < Cols; ++C) worksheet_set_column(S, lxw_col_t(C), lxw_col_t(C), std::min(100, Widths[size_t(C)] + 2), nullptr);
    const TCNumberLocale CNumbers;  // the library prints the file's numbers with printf
    workbook_close(W);
  }
  State.counters["PeakMB"] = PeakMemoryMB();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_XlsxExportReference)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
