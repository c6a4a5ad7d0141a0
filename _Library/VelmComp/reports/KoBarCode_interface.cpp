/*
 * Maps symbology names to barcode types and draws a barcode in one call, through a temporary
 * TKoBarcode set up from the arguments and the rectangle.
 */
#include "KoBarCode_interface.h"

#include "SysUtils.h"

TBarcodeType BarcodeTypeFromName(const String& Name) {
  for (int I = 0; I <= bcTypeUndefined; ++I)
    if (SameText(Name, BarcodeTypeInfo[I].Name)) return TBarcodeType(I);
  return bcTypeUndefined;
}

void DrawBarcodeInRect(const String& Text, TBarcodeType BarcodeType, TCanvas* Canvas, TRect& Rect, int& Modul,
                       TFont* Font, bool AutoFontSize, bool ShowText, TShowTextPosition ShowTextPosition,
                       bool UseCheckSum) {
  TKoBarcode B(nullptr);
  B.SetBarCode(Text);
  B.SetBarCodeType(BarcodeType);
  B.SetUseCheckSum(UseCheckSum);
  B.SetShowText(ShowText);
  if (Font) B.SetShowTextFont(Font);
  B.SetAutoFontSize(AutoFontSize);
  B.SetShowTextPosition(ShowTextPosition);
  if (Modul != 0)
    B.SetModul(Modul);
  else
    Modul = B.Modul();
  B.SetTop(Rect.Top);
  B.SetLeft(Rect.Left);
  B.SetHeight(Rect.Bottom - Rect.Top);
  // SetWidth measures with the text, type and text options set above, so it has to come after
  // them; it picks the module width itself, and Rect.Right then gets the width it reached.
  B.SetWidth(Rect.Right - Rect.Left);
  Rect.Right = B.Left() + B.Width();
  B.DrawBarcode(Canvas);
}
