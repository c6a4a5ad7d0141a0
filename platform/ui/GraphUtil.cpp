/*
 * Converts colours between BGR TColor values and a hue, luminance and saturation triple on a
 * 0..240 scale, using integer arithmetic that rounds by adding half the divisor. ColorRGBToHLS
 * resolves system colours through ColorToRGB first. ColorHLSToRGB rebuilds each channel through
 * HueToChannel. ColorAdjustLuma chains the two, moving only the luminance and carrying hue and
 * saturation through unchanged.
 */
#include "GraphUtil.h"

#include <algorithm>

namespace {

constexpr int HLSMax = 240;
constexpr int RGBMax = 255;
constexpr int UndefinedHue = HLSMax * 2 / 3;  // grey colours report this hue

// One channel from a hue and the two luminance bounds (all on the 0..240 scale).
int HueToChannel(int M1, int M2, int Hue) {
  // Callers shift the hue by plus or minus 80, so a single wrap is enough to bring it back into
  // range: 200 + 80 = 280 becomes 40.
  if (Hue < 0) Hue += HLSMax;
  if (Hue > HLSMax) Hue -= HLSMax;
  // Over the first sixth (0..39) the channel ramps from M1 up to M2; HLSMax/12 (20) is half of the
  // divisor 40, so the result rounds.
  if (Hue < HLSMax / 6) return M1 + ((M2 - M1) * Hue + HLSMax / 12) / (HLSMax / 6);
  if (Hue < HLSMax / 2) return M2;
  // Over 120..159 the channel ramps back down from M2 to M1.
  if (Hue < HLSMax * 2 / 3) return M1 + ((M2 - M1) * (HLSMax * 2 / 3 - Hue) + HLSMax / 12) / (HLSMax / 6);
  return M1;
}

}  // namespace

void ColorRGBToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation) {
  const TColor C = ColorToRGB(Color);
  const int R = C & 0xFF, G = (C >> 8) & 0xFF, B = (C >> 16) & 0xFF;
  const int Max = std::max({R, G, B}), Min = std::min({R, G, B});
  // Pure red (255,0,0) gives (255*240 + 255) / 510 = 120.
  const int L = ((Max + Min) * HLSMax + RGBMax) / (2 * RGBMax);
  if (Max == Min) {
    Hue = UndefinedHue;
    Luminance = Word(L);
    Saturation = 0;
    return;
  }
  const int Delta = Max - Min;
  int S;
  // Max > Min here, so both denominators are positive: Max+Min is above 0, and 510-Max-Min is
  // above 0 because Min < 255.
  if (L <= HLSMax / 2)
    S = (Delta * HLSMax + (Max + Min) / 2) / (Max + Min);
  else
    S = (Delta * HLSMax + (2 * RGBMax - Max - Min) / 2) / (2 * RGBMax - Max - Min);
  // Each channel's distance from Max is scaled to one sixth of the hue circle (40). For red
  // (255,0,0): RD=0, GD=BD=40, so H = BD-GD = 0.
  const int RD = ((Max - R) * (HLSMax / 6) + Delta / 2) / Delta;
  const int GD = ((Max - G) * (HLSMax / 6) + Delta / 2) / Delta;
  const int BD = ((Max - B) * (HLSMax / 6) + Delta / 2) / Delta;
  int H;
  if (R == Max)
    H = BD - GD;
  else if (G == Max)
    H = HLSMax / 3 + RD - BD;
  else
    H = HLSMax * 2 / 3 + GD - RD;
  // A red-led colour with more blue than green gives a negative H, which wraps to the top of the
  // circle.
  if (H < 0) H += HLSMax;
  if (H > HLSMax) H -= HLSMax;
  Hue = Word(H);
  Luminance = Word(L);
  Saturation = Word(std::min(S, HLSMax));
}

TColor ColorHLSToRGB(Word Hue, Word Luminance, Word Saturation) {
  // Luminance and saturation are capped at 240; the hue is not capped but is wrapped inside
  // HueToChannel.
  const int L = std::min<int>(Luminance, HLSMax), S = std::min<int>(Saturation, HLSMax);
  auto Scale = [](int V) { return std::clamp((V * RGBMax + HLSMax / 2) / HLSMax, 0, RGBMax); };
  if (S == 0) {
    // A zero saturation gives grey: L=120 scales to (120*255 + 120) / 240 = 128 in all three
    // channels.
    const int V = Scale(L);
    return TColor(V | (V << 8) | (V << 16));
  }
  // M2 is the upper channel bound and M1 = 2L - M2 the lower one, which keeps them symmetric
  // around L.
  const int M2 = L <= HLSMax / 2 ? (L * (HLSMax + S) + HLSMax / 2) / HLSMax : L + S - (L * S + HLSMax / 2) / HLSMax;
  const int M1 = 2 * L - M2;
  const int R = Scale(HueToChannel(M1, M2, Hue + HLSMax / 3));
  const int G = Scale(HueToChannel(M1, M2, Hue));
  const int B = Scale(HueToChannel(M1, M2, Hue - HLSMax / 3));
  return TColor(R | (G << 8) | (B << 16));
}

TColor ColorAdjustLuma(TColor Color, int Luma, bool Scale) {
  Word H, L, S;
  ColorRGBToHLS(Color, H, L, S);
  // With Scale, Luma 250 becomes 250*240/1000 = 60 units; the summed luminance is then clamped to
  // 0..240.
  const int Delta = Scale ? Luma * HLSMax / 1000 : Luma;
  return ColorHLSToRGB(H, Word(std::clamp(int(L) + Delta, 0, HLSMax)), S);
}
