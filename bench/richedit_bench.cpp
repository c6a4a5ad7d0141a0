// Rich-text cells as a grid repaint draws them: 40 memo texts of 1-2 KB in the
// rich edit's RTF dialect, each read into a hidden rich edit, measured and drawn
// into a 300 x 60 cell. And reading RTF of growing size (the time per byte
// stays the same: the reader is linear).
#include "RichText.h"
#include "vImprovedComps_RichEdit.h"

#include <QImage>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// A memo text of about Bytes bytes: Czech words with \'hh, formats, a numbered list.
QByteArray MemoRtf(int Seed, int Bytes) {
  QByteArray R = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1029{\\fonttbl{\\f0\\fnil\\fcharset238 Tahoma;}}"
                 "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs16 ";
  int I = Seed;
  while (R.size() < Bytes) {
    switch (I++ % 6) {
      case 0: R += "P\\'f8\\'edli\\'9a \\b \\'9elu\\'9dou\\'e8k\\'fd\\b0  k\\'f9\\'f2 "; break;
      case 1: R += "\\cf1 \\'fap\\'ecl\\cf0  \\i \\'ef\\'e1belsk\\'e9\\i0  \\'f3dy. "; break;
      case 2: R += "\\par\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
                   "\\fi-200\\li200 polo\\'9eka seznamu\\par\\pard "; break;
      default: R += "Text pozn\\'e1mky k p\\'f8ekladu formul\\'e1\\'f8e, "; break;
    }
  }
  return R + "\\par}";
}

void BM_GridRepaintOf40RichCells(benchmark::State& State) {
  std::vector<String> Cells;
  for (int I = 0; I < 40; ++I) Cells.push_back(String::fromLatin1(MemoRtf(I, 1024 + (I * 1024) / 40)));
  TvRichEdit Hidden(nullptr);
  QImage Target(300, 60 * 40, QImage::Format_RGB32);
  for (auto _ : State) {
    TCanvas C(&Target);
    for (int I = 0; I < 40; ++I) {
      Hidden.SetRTFText(Cells[I]);
      TRect R(0, I * 60, 300, I * 60 + 60);
      TRect M = R;
      Hidden.CalculateTextHeight(M);
      Hidden.DrawToCanvas(R, 0, 0, &C, true);
      benchmark::DoNotOptimize(M.Bottom);
    }
    C.EndPaint();
  }
}
BENCHMARK(BM_GridRepaintOf40RichCells)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State& State) {
  const QByteArray Rtf = MemoRtf(0, int(State.range(0)));
  for (auto _ : State) {
    QTextDocument D;
    RtfToDocument(Rtf, &D);
    benchmark::DoNotOptimize(D.characterCount());
  }
  State.SetBytesProcessed(State.iterations() * Rtf.size());
}
BENCHMARK(BM_ReadRtf)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
