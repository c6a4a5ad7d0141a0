// Speed of the runtime's string lists and text files, of code pages, and of currency texts.
#include "Classes.h"
#include "Encoding.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

String BigText(int Lines) {
  TStringList L;
  for (int I = 0; I < Lines; ++I) L.Add(QStringLiteral("Line number %1 with some text=value").arg(I));
  return L.Text();
}

void BM_StringListTextRoundTrip(benchmark::State& State) {
  const String Text = BigText(int(State.range(0)));
  for (auto _ : State) {
    TStringList L;
    L.SetText(Text);
    benchmark::DoNotOptimize(L.Text());
  }
}
BENCHMARK(BM_StringListTextRoundTrip)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SortedStringListAdd(benchmark::State& State) {
  for (auto _ : State) {
    TStringList L;
    L.SetSorted(true);
    for (int I = 0; I < State.range(0); ++I) L.Add(QString::number((I * 7919) % 100003));
    benchmark::DoNotOptimize(L.Count());
  }
}
BENCHMARK(BM_SortedStringListAdd)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SortedStringListSetText(benchmark::State& State) {
  TStringList Src;
  for (int I = 0; I < State.range(0); ++I) Src.Add(QString::number((I * 7919) % 100003));
  const String Text = Src.Text();
  for (auto _ : State) {
    TStringList L;
    L.SetSorted(true);
    L.SetText(Text);
    benchmark::DoNotOptimize(L.Count());
  }
}
BENCHMARK(BM_SortedStringListSetText)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_StringListValues(benchmark::State& State) {
  TStringList L;
  for (int I = 0; I < 1000; ++I) L.Add(QStringLiteral("Key%1=%1").arg(I));
  for (auto _ : State) benchmark::DoNotOptimize(L.Values(QStringLiteral("key999")));
}
BENCHMARK(BM_StringListValues);

}  // namespace

// A million currency texts: from the 15 significant digits of the double (the
// float form, Arg 0) against the currency's exact decimals of the double (Arg 1)
// and of the count of 1/10000 a currency field holds (Arg 2), in the US layout
// and in the Czech one (the symbol after the amount, a blank between).
void BM_CurrencyText(benchmark::State& State, const char* Locale) {
  const TFormatSettings FS = Locale ? TFormatSettings::Create(QString::fromLatin1(Locale)) : TFormatSettings();
  std::vector<double> Values;
  std::vector<Int64> Units;
  for (int I = 0; I < 1000000; ++I) {
    const Int64 Cents = (I * 7919LL * 104729LL) % 2000000000000LL - 1000000000000LL;
    Values.push_back(double(Cents) / 100);
    Units.push_back(Cents * 100);
  }
  const int64_t Form = State.range(0);
  for (auto _ : State) {
    if (Form == 2) {
      for (const Int64 U : Units) benchmark::DoNotOptimize(CurrUnitsToStrF(U, ffCurrency, 2, FS));
      continue;
    }
    for (const double V : Values)
      benchmark::DoNotOptimize(Form ? CurrToStrF(V, ffCurrency, 2, FS) : FloatToStrF(V, ffCurrency, 15, 2, FS));
  }
  State.SetItemsProcessed(State.iterations() * qint64(Values.size()));
}
BENCHMARK_CAPTURE(BM_CurrencyText, US, nullptr)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CurrencyText, cs_CZ, "cs_CZ")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A text file in a double-byte code page: 20,000 lines of Chinese and Latin
// text (about 1 MB) read, and written again line by line as a form file's
// translated texts are (each line checked to fit the page).
void BM_DoubleByteCodePage(benchmark::State& State, const char* Name) {
  TEncoding* Enc = TEncoding::GetEncoding(QString::fromLatin1(Name));
  TStringList L;
  for (int I = 0; I < 20000; ++I)
    L.Add(QStringLiteral("  Caption = '%1 \u4E2D\u6587\u7A97\u53E3 Window %1 \u6587\u4EF6'").arg(I));
  const QByteArray Bytes = Enc->GetBytes(L.Text());
  for (auto _ : State) {
    const String Text = Enc->GetString(Bytes);
    QByteArray Out;
    qsizetype From = 0;
    for (qsizetype To; (To = Text.indexOf(u'\n', From)) >= 0; From = To + 1)
      if (!Enc->AppendBytes(QStringView(Text).mid(From, To + 1 - From), Out)) State.SkipWithError("a line did not fit");
    benchmark::DoNotOptimize(Out);
  }
}
BENCHMARK_CAPTURE(BM_DoubleByteCodePage, CP936, "CP936")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DoubleByteCodePage, CP932, "CP932")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
