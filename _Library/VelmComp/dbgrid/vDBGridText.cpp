// The grid's text writer and line colour.
#include "vDBGrid.h"

void TvDBGrid::DrawGridCellText(const TRect& Rect, const String& Text, Cardinal Flags, TVerticalAlignment VAlign,
                                const String& AltText, bool /*MultiLine*/, TColumn* /*Column*/) {
  TCanvas* C = Canvas();
  TRect Calc = Rect;
  ::DrawText(C, Text, -1, Calc, Flags | DT_CALCRECT);
  const bool TooBig = Calc.Width() > Rect.Width() || Calc.Height() > Rect.Height();
  const String& Shown = TooBig && !AltText.isEmpty() ? AltText : Text;
  TRect R = Rect;
  const int Spare = R.Height() - Calc.Height();
  if (Spare > 0) {
    if (VAlign == taAlignBottom) R.Top += Spare;
    else if (VAlign == taVerticalCenter) R.Top += Spare / 2;
  }
  ::DrawText(C, Shown, -1, R, Flags);
}

TColor TvDBGrid::DefaultLineColor(TColor Color) const {
  if (Color != clNone) return Color;
  return DrawingStyle() == gdsClassic ? TColor(0xC0C0C0) : TColor(0xF0F0F0);
}
