// Colours on the hue-luminance-saturation scale of the platform (each 0..240).
#pragma once

#include "Graphics.h"

// Hue, luminance and saturation of an RGB colour (system colours resolved first).
void ColorRGBToHLS(TColor Color, Word& Hue, Word& Luminance, Word& Saturation);
TColor ColorHLSToRGB(Word Hue, Word Luminance, Word Saturation);
// The colour with its luminance moved by Luma units (kept within 0..240); with
// Scale, Luma is in thousandths of the whole scale instead.
TColor ColorAdjustLuma(TColor Color, int Luma, bool Scale);
// A shade of Color: its luminance moved by Luminance units (negative: darker).
inline TColor GetShadowColor(TColor Color, int Luminance = -50) { return ColorAdjustLuma(Color, Luminance, false); }
