// Barcodes of 23 symbologies: the text becomes a string of bar and space modules,
// painted on any canvas with the human-readable text under or over the bars.
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <memory>

enum TBarcodeType {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode39,
  bcCode39Extended,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
  bcTypeUndefined
};

enum TShowTextPosition { stpTopLeft, stpTopRight, stpTopCenter, stpBottomLeft, stpBottomRight, stpBottomCenter };

struct TBarcodeTypeInfo {
  const char* Name;
  bool DigitsOnly;
};
// One row per TBarcodeType value, in its order.
extern const TBarcodeTypeInfo BarcodeTypeInfo[bcTypeUndefined + 1];

// The module alphabet: "0".."3" spaces, "5".."8" full bars, "A".."D" lower-half
// bars, of width class 0..3.
class TKoBarcode : public TComponent {
public:
  explicit TKoBarcode(TComponent* AOwner);
  ~TKoBarcode() override;
  void Assign(TPersistent* Source) override;

  const String& BarCode() const { return FBarCode; }
  void SetBarCode(const String& Value) { FBarCode = Value; }
  TBarcodeType BarCodeType() const { return FBarCodeType; }
  void SetBarCodeType(TBarcodeType Value) { FBarCodeType = Value; }
  bool UseCheckSum() const { return FUseCheckSum; }
  void SetUseCheckSum(bool Value) { FUseCheckSum = Value; }
  int Left() const { return FLeft; }
  void SetLeft(int Value) { FLeft = Value; }
  int Top() const { return FTop; }
  void SetTop(int Value) { FTop = Value; }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { FHeight = Value; }
  // Width of the drawing at the current Modul.
  int Width();
  // Sets Modul to the largest width whose drawing is narrower than Value (at least
  // 1, at most 49).
  void SetWidth(int Value);
  int Modul() const { return FModul; }
  // Accepts 1 to 49, ignores other values.
  void SetModul(int Value);
  double Ratio() const { return FRatio; }
  void SetRatio(double Value) { FRatio = Value; }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value) { FShowText = Value; }
  TFont* ShowTextFont() const { return FShowTextFont.get(); }
  void SetShowTextFont(TFont* Value) { FShowTextFont->Assign(Value); }
  TShowTextPosition ShowTextPosition() const { return FShowTextPosition; }
  void SetShowTextPosition(TShowTextPosition Value) { FShowTextPosition = Value; }
  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value) { FAutoFontSize = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor ColorBar() const { return FColorBar; }
  void SetColorBar(TColor Value) { FColorBar = Value; }

  // Paints the barcode at Left, Top; the canvas's font, pen and brush are kept.
  void DrawBarcode(TCanvas* Canvas);

  // Builds the module string of BarCode afresh (raising on bad data) and returns it;
  // BCText then holds the text that is encoded and shown.
  String MakeModules();
  const String& BCText() const { return FBCText; }

private:
  bool IsEanUpc() const;
  int ModuleWidth(QChar C) const;
  int ModulesWidth(const String& Modules, int Count) const;
  int WidthOf(const String& Modules) const;
  int PartialWidth(const String& Modules, int Count, int FullWidth) const;
  void ComputeWidthClasses();

  String FBarCode;
  TBarcodeType FBarCodeType = bcCodeEAN13;
  bool FUseCheckSum = true;
  int FLeft = 0;
  int FTop = 0;
  int FHeight = 0;
  int FModul = 1;
  double FRatio = 2.0;
  bool FShowText = true;
  std::unique_ptr<TFont> FShowTextFont;
  TShowTextPosition FShowTextPosition = stpTopLeft;
  bool FAutoFontSize = false;
  TColor FColor = clWhite;
  TColor FColorBar = clBlack;

  String FBCText;
  int FModules[4] = {1, 2, 3, 4};
  int ShowTextW1 = 0;
  int ShowTextH1 = 0;
};
