// The report engines' door to the barcodes: symbology names and one-call drawing.
#pragma once

#include "KoBarcode.h"

// The first type whose name equals Name (any letter case); bcTypeUndefined when none does.
TBarcodeType BarcodeTypeFromName(const String& Name);

// Draws Text as a barcode fitted to the width of Rect at its top left, with the
// height of Rect; Rect.Right receives the right edge used. A Modul of 0 receives
// the module width the component starts from.
void DrawBarcodeInRect(const String& Text, TBarcodeType BarcodeType, TCanvas* Canvas, TRect& Rect, int& Modul,
                       TFont* Font, bool AutoFontSize, bool ShowText, TShowTextPosition ShowTextPosition,
                       bool UseCheckSum);
