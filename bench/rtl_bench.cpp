// Speed of the runtime's string lists and text files.
#include "Classes.h"

#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
