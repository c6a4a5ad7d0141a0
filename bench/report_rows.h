// What the report benchmarks share: rows of 12 mixed columns (texts with letters
// beyond ASCII, whole and decimal numbers, currency, dates, a Boolean and a memo of
// two lines), the field tags of one record, the RTF text a bare loop writes for the
// same record, and a side-by-side timing of the engine and its reference.
#pragma once

#include "bench_rows.h"
#include "SysUtils.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <string>
#include <time.h>
#include <utility>

// Rows of ID, Name, City, Qty, Price, Amount (currency), Day (date), Stamp (date
// and time), Code, Rate, Active (Boolean) and Note (memo).
inline TRowsDataSet MixedRows(int Rows) {
  static const char* const Cities[] = {"Plzeň", "České Budějovice", "Ústí nad Labem", "Brno", "Praha", "Ostrava"};
  return TRowsDataSet(Rows,
                      {{"ID", ftInteger},
                       {"Name", ftWideString, 40},
                       {"City", ftWideString, 30},
                       {"Qty", ftInteger},
                       {"Price", ftFloat},
                       {"Amount", ftCurrency},
                       {"Day", ftDate},
                       {"Stamp", ftDateTime},
                       {"Code", ftWideString, 10},
                       {"Rate", ftFloat},
                       {"Active", ftBoolean},
                       {"Note", ftMemo}},
                      [](int I, Variant* Row) {
                        Row[0] = I;
                        Row[1] = QString::fromUtf8("Žluťoučký kůň %1").arg(I);
                        Row[2] = QString::fromUtf8(Cities[I % 6]);
                        Row[3] = I % 1000;
                        Row[4] = (I % 5000) * 0.25 + 0.1;
                        Row[5] = Variant::FromCurrency((I % 10000) * 1.05);
                        Row[6] = Variant::FromDateTime(40000.0 + I % 3000);
                        Row[7] = Variant::FromDateTime(40000.0 + I % 3000 + (I % 1440) / 1440.0);
                        Row[8] = QStringLiteral("C-%1").arg(I % 997);
                        Row[9] = 1.0 / (I + 1);
                        Row[10] = I % 3 == 0;
                        Row[11] = QString::fromUtf8("Poznámka k záznamu %1\r\ndruhý řádek").arg(I);
                      });
}

// The twelve tags of a record with their formats, in column order (without the
// engine's delimiters).
inline QStringList MixedTags() {
  return {"A.ID",         "A.Name",  "A.City",          "A.Qty",      "A.Price:0.00",    "A.Amount:#,##0.00",
          "A.Day:dd.mm.yyyy", "A.Stamp:yyyy-mm-dd hh:nn", "A.Code", "A.Rate", "A.Active:yes;no", "A.Note"};
}

// The values of the current record as the tags above give them (plain text).
inline QStringList MixedValues(TDataSet* DS) {
  TFields* F = DS->Fields();
  return {FloatToStr(F->Fields(0)->AsFloat()),
          F->Fields(1)->Text(),
          F->Fields(2)->Text(),
          FloatToStr(F->Fields(3)->AsFloat()),
          FormatFloat("0.00", F->Fields(4)->AsFloat()),
          FormatFloat("#,##0.00", F->Fields(5)->AsFloat()),
          FormatDateTime("dd.mm.yyyy", F->Fields(6)->AsDateTime()),
          FormatDateTime("yyyy-mm-dd hh:nn", F->Fields(7)->AsDateTime()),
          F->Fields(8)->Text(),
          FloatToStr(F->Fields(9)->AsFloat()),
          F->Fields(10)->AsBoolean() ? String("yes") : String("no"),
          F->Fields(11)->AsString()};
}

// A value as RTF text: the specials escaped, line breaks as paragraphs, letters
// beyond ASCII as "\uN?".
inline void AppendRtfText(std::string& Out, const String& S) {
  for (qsizetype I = 0; I < S.size(); ++I) {
    const char16_t C = S[I].unicode();
    if (C == u'\\' || C == u'{' || C == u'}') {
      Out += '\\';
      Out += char(C);
    } else if (C == u'\r' || C == u'\n') {
      Out += "\\par ";
      if (C == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
    } else if (C < 128) {
      Out += char(C);
    } else {
      Out += "\\u" + std::to_string(C > 32767 ? int(C) - 65536 : int(C)) + "?";
    }
  }
}

inline QByteArray FileBytes(const QString& Name) {
  QFile F(Name);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The CPU seconds of this thread (its work in the kernel included: page faults,
// writes), which a loaded machine disturbs less than the wall clock.
inline double ThreadSeconds() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// The CPU and wall seconds of one run of Run.
inline std::pair<double, double> Seconds(const std::function<void()>& Run) {
  const double C0 = ThreadSeconds();
  const auto T0 = std::chrono::steady_clock::now();
  Run();
  return {ThreadSeconds() - C0, std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count()};
}

// Runs the engine (Ours) and its reference (Ref) Reps times each, alternating, and
// reports the best CPU time of each and their ratio (and the best wall times);
// Check (after both have run) names a difference of their outputs, or is empty.
inline void SideBySide(benchmark::State& State, int Reps, const std::function<void()>& Ours,
                       const std::function<void()>& Ref, const std::function<std::string()>& Check) {
  double BestOurs = 1e300, BestRef = 1e300, WallOurs = 1e300, WallRef = 1e300;
  for (auto _ : State) {
    for (int R = 0; R < Reps; ++R) {
      const auto [RefCpu, RefWall] = Seconds(Ref);
      const auto [OursCpu, OursWall] = Seconds(Ours);
      BestRef = std::min(BestRef, RefCpu);
      WallRef = std::min(WallRef, RefWall);
      BestOurs = std::min(BestOurs, OursCpu);
      WallOurs = std::min(WallOurs, OursWall);
    }
  }
  const std::string Why = Check();
  if (!Why.empty()) State.SkipWithError(Why.c_str());
  State.counters["ours_s"] = BestOurs;
  State.counters["ref_s"] = BestRef;
  State.counters["ratio"] = BestOurs / BestRef;
  State.counters["ours_wall_s"] = WallOurs;
  State.counters["ref_wall_s"] = WallRef;
}

// The first place where two outputs differ, or empty when they are the same.
inline std::string FirstDifference(const QByteArray& A, const QByteArray& B) {
  if (A == B) return std::string();
  qsizetype I = 0;
  while (I < A.size() && I < B.size() && A[I] == B[I]) ++I;
  return "outputs differ at byte " + std::to_string(I) + ": ours \"" + A.mid(qMax<qsizetype>(0, I - 40), 120).toStdString() +
         "\" reference \"" + B.mid(qMax<qsizetype>(0, I - 40), 120).toStdString() + "\"";
}

// Peak memory of Run above what the process held before it, in bytes (Linux: the
// peak resident size is reset before and read after).
inline long long PeakBytesOf(const std::function<void()>& Run) {
  auto Status = [](const char* Key) {
    QFile F(QStringLiteral("/proc/self/status"));
    if (!F.open(QIODevice::ReadOnly)) return 0LL;
    for (const QByteArray& Line : F.readAll().split('\n'))
      if (Line.startsWith(Key)) return Line.mid(int(qstrlen(Key))).trimmed().split(' ')[0].toLongLong() * 1024;
    return 0LL;
  };
  malloc_trim(0);
  QFile Reset(QStringLiteral("/proc/self/clear_refs"));
  if (Reset.open(QIODevice::WriteOnly)) Reset.write("5");
  Reset.close();
  const long long Before = Status("VmRSS:");
  Run();
  return Status("VmHWM:") - Before;
}
