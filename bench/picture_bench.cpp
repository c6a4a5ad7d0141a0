// Resampling a 12-megapixel photo to 1600 x 1200 (the aim: within 100 ms on one
// core), and turning a 2-megapixel picture by 90 degrees.
// The picture view with a 24-megapixel JPEG fitted in 800 x 600: decoding and
// the first paint, later paints (the aim: within 30 ms), a quarter turn and a
// scroll step; the image editor's colour filter on 12 megapixels. Each reports
// the process's peak memory so far (peak_MB).
#include "Forms.h"
#include "Jpeg.h"
#include "vImageEdit.h"
#include "vImageZoom.h"
#include "vpictool.h"

#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

double PeakMB() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss / 1024.0;
}

// A 6000 x 4000 photo as JPEG data, made once.
const QByteArray& Jpeg24Megapixels() {
  static const QByteArray Data = [] {
    std::unique_ptr<TBitmap> B(Photo(6000, 4000));
    TJPEGImage J;
    J.Assign(B.get());
    return J.SaveToBytes();
  }();
  return Data;
}

// A shown form with a picture view of 800 x 600 drawing area.
struct ViewFixture {
  TForm* F;
  TvImageZoom* V;
  QImage Target{800, 600, QImage::Format_RGB32};
  explicit ViewFixture(bool Fit) {
    F = new TForm(Application);
    F->SetBounds(0, 0, 820, 640);
    V = new TvImageZoom(F);
    V->SetParent(F);
    V->SetBounds(0, 0, 800, 600);
    V->SetScrollBar(true);
    V->SetAutoFit(Fit);
    F->Show();
  }
  ~ViewFixture() { F->Free(); }
  void Load() { V->Picture()->LoadFromBytes(Jpeg24Megapixels()); }
  void Paint() { V->Widget()->render(&Target); }
};

void BM_View24MegapixelJpegLoadAndFirstPaint(benchmark::State& State) {
  Jpeg24Megapixels();
  ViewFixture Fx(true);
  for (auto _ : State) {
    Fx.Load();
    Fx.Paint();
  }
  State.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_View24MegapixelJpegLoadAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_View24MegapixelLaterPaint(benchmark::State& State) {
  ViewFixture Fx(true);
  Fx.Load();
  Fx.Paint();
  for (auto _ : State) Fx.Paint();
  State.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_View24MegapixelLaterPaint)->Unit(benchmark::kMillisecond);

void BM_View24MegapixelQuarterTurn(benchmark::State& State) {
  ViewFixture Fx(true);
  Fx.Load();
  Fx.Paint();
  bool Turned = false;
  for (auto _ : State) {
    Turned = !Turned;
    Fx.V->SetRotateType(Turned ? rt090 : rt0);
    Fx.Paint();
  }
  State.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_View24MegapixelQuarterTurn)->Unit(benchmark::kMillisecond);

void BM_View24MegapixelScrollStep(benchmark::State& State) {
  ViewFixture Fx(false);
  Fx.Load();
  Fx.Paint();
  int Step = 0;
  for (auto _ : State) {
    Fx.V->WMHScroll(++Step % 2000 ? SB_LINEDOWN : SB_TOP, 0);
    Fx.Paint();
  }
  State.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_View24MegapixelScrollStep)->Unit(benchmark::kMillisecond);

void BM_ColorFilter12Megapixels(benchmark::State& State) {
  std::unique_ptr<TBitmap> Source(Photo(4000, 3000));
  TBitmap Dest;
  for (auto _ : State) {
    AdjustBitmapColors(Source.get(), &Dest, 40, 30, -20, 10);
    benchmark::DoNotOptimize(Dest.Image().constBits());
  }
  State.counters["peak_MB"] = PeakMB();
}
BENCHMARK(BM_ColorFilter12Megapixels)->Unit(benchmark::kMillisecond);

}  // namespace
