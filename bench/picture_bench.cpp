// Resampling a 12-megapixel photo to 1600 x 1200 (the aim: within 100 ms on one
// core), and turning a 2-megapixel picture by 90 degrees.
#include "vpictool.h"

#include <QImage>
#include <benchmark/benchmark.h>

namespace {

// A W x H 24-bit bitmap with a pattern in every channel.
TBitmap* Photo(int W, int H) {
  QImage Img(W, H, QImage::Format_BGR888);
  for (int Y = 0; Y < H; ++Y) {
    uchar* Line = Img.scanLine(Y);
    for (int X = 0; X < W; ++X) {
      Line[X * 3] = uchar(X * 7 + Y);
      Line[X * 3 + 1] = uchar(Y * 3);
      Line[X * 3 + 2] = uchar(X ^ Y);
    }
  }
  auto* B = new TBitmap();
  B->SetImage(Img);
  return B;
}

void BM_Resample12MegapixelsTo1600x1200(benchmark::State& State) {
  std::unique_ptr<TBitmap> Source(Photo(4000, 3000));
  TBitmap Dest(1600, 1200);
  for (auto _ : State) {
    ResampleBitmap(Source.get(), &Dest);
    benchmark::DoNotOptimize(Dest.Image().constBits());
  }
}
BENCHMARK(BM_Resample12MegapixelsTo1600x1200)->Unit(benchmark::kMillisecond);

void BM_Rotate2MegapixelsBy90(benchmark::State& State) {
  std::unique_ptr<TBitmap> Source(Photo(1600, 1250));
  for (auto _ : State) {
    State.PauseTiming();
    TBitmap B;
    B.Assign(Source.get());
    State.ResumeTiming();
    RotateBitmap(&B, 90);
    benchmark::DoNotOptimize(B.Image().constBits());
  }
}
BENCHMARK(BM_Rotate2MegapixelsBy90)->Unit(benchmark::kMillisecond);

}  // namespace
