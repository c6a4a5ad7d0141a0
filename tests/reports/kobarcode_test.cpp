#include "KoBarCode_interface.h"
#include "KoBarcode.h"
#include "reports_fuzz_targets.h"

#include "SysExcept.h"
#include "SysUtils.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <random>
#include <gtest/gtest.h>

#ifdef POLY_HAVE_ZINT
#include <zint.h>
#endif

namespace {

// The modules of Text in Type at Modul 1 (ratio 2), or the error message.
String Modules(TBarcodeType Type, const String& Text, bool UseCheckSum = true, String* Shown = nullptr) {
  TKoBarcode B(nullptr);
  B.SetBarCodeType(Type);
  B.SetBarCode(Text);
  B.SetUseCheckSum(UseCheckSum);
  try {
    const String M = B.MakeModules();
    if (Shown) *Shown = B.BCText();
    return M;
  } catch (const Exception& E) {
    return "error: " + E.Message();
  }
}

String Shown(TBarcodeType Type, const String& Text, bool UseCheckSum = true) {
  String S;
  const String M = Modules(Type, Text, UseCheckSum, &S);
  return M.startsWith("error: ") ? M : S;
}

// Width class (0..3) of a module character; bars are 1, spaces 0, in Bits.
int ClassOf(QChar C) {
  const ushort U = C.unicode();
  return U <= '3' ? U - '0' : U <= '8' ? U - '5' : U - 'A';
}
bool IsBar(QChar C) { return C.unicode() >= '5'; }

// The modules as bits, one per module, for the symbologies of 1- to 4-module elements.
std::string Bits(const String& M) {
  std::string R;
  for (QChar C : M) R += std::string(ClassOf(C) + 1, IsBar(C) ? '1' : '0');
  return R;
}

// Narrow and wide elements ("n", "w") of a two-width module string; trailing spaces dropped.
std::string NarrowWide(String M) {
  while (!M.isEmpty() && !IsBar(M.back())) M.chop(1);
  std::string R;
  for (QChar C : M) R += ClassOf(C) == 0 ? 'n' : 'w';
  return R;
}

TEST(KoBarcode, CheckDigitsPaddingLengthsAndShownText) {
  struct Case {
    TBarcodeType Type;
    const char* Text;
    bool Check;
    const char* Expected;  // the text shown, or the error
  };
  const Case Cases[] = {
      {bcCodeEAN13, "400638133393", true, "4006381333931"},
      {bcCodeEAN13, " 400638133393 ", true, "4006381333931"},
      {bcCodeEAN13, "400638133393", false, "0400638133393"},
      {bcCodeEAN13, "40063813339312", true,
       "error: Invalid length for barcode \"EAN13\" (must be 12 digits, current \"40063813339312\")."},
      {bcCodeEAN13, "40063813339312", false,
       "error: Invalid length for barcode \"EAN13\" (must be 13 digits, current \"40063813339312\")."},
      {bcCodeEAN8, "123", true, "00001236"},
      {bcCodeEAN8, "55123457", false, "55123457"},
      {bcCodeUPC_A, "03600029145", true, "036000291452"},
      {bcCodeUPC_E0, "123456", true, "01234565"},
      {bcCodeUPC_E0, "54321", false, "00054321"},  // padded to seven, the last one the check digit
      {bcCodeUPC_E1, "1234567", true, "11234567"},
      {bcCodeUPC_E0, "12345678", true,
       "error: Invalid length for barcode \"UPC_E0\" (must be 7 digits, current \"12345678\")."},
      {bcCodeUPC_Supp2, "5", true, "05"},
      {bcCodeUPC_Supp5, "123456", true,
       "error: Invalid length for barcode \"UPC_Supp5\" (must be 5 digits, current \"123456\")."},
      // An odd count gets a leading zero, so the bars encode the text shown.
      {bcCode_2_5_interleaved, "12345", true, "012345"},
      {bcCode128C, "123", true, "0123"},
      {bcCodeEAN128C, "12345", true, "012345"},
      {bcCode39, "CODE 39", true, "CODE 39"},
      {bcCode39, "ab", false, "error: TKoBarcode:Code39 bad Data <ab>"},
      {bcCode39Extended, "ab", false, "ab"},
      {bcCode39Extended, "\xc3\xa9", false, "error: TKoBarcode:Code39 bad Data <\xc3\xa9>"},
      {bcCode93, "a", true, "error: TKoBarcode:Code93 bad Data <a>"},
      {bcCode93Extended, "a", true, "a"},
      {bcCode128A, "a", true, "error: TKoBarcode:Code128 bad Data <a>"},
      {bcCode128B, "\xc3\xa9", true, "error: TKoBarcode:Code128 bad Data <\xc3\xa9>"},
      {bcCodeEAN128B, "ab", true, "ab"},
      {bcCodeCodabar, "1234", true, "error: TKoBarcode:Codabar bad Data <1234>"},
      {bcCodeCodabar, "A12A4B", true, "error: TKoBarcode:Codabar bad Data <A12A4B>"},
      {bcCodeCodabar, "A1x2B", true, "error: TKoBarcode:Codabar bad Data <A1x2B>"},
      {bcCodeCodabar, "A12-$B", true, "A12-$B"},
      {bcCodeEAN13, "12a", true, "error: Barcode must be numeric"},
      {bcCodeMSI, "1.5", true, "error: Barcode must be numeric"},
      // The digits check comes before the type check.
      {bcTypeUndefined, "x", true, "error: Barcode must be numeric"},
      {bcTypeUndefined, "1", true, "error: TKoBarcode: wrong BarcodeType"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Shown(C.Type, String::fromUtf8(C.Text), C.Check), String::fromUtf8(C.Expected))
        << BarcodeTypeInfo[C.Type].Name << " " << C.Text;
}

TEST(KoBarcode, CheckCharacters) {
  // Code 39 "CODE39": values 12+24+13+14+3+9 = 75, 75 mod 43 = 32 ("W").
  EXPECT_EQ(Modules(bcCode39, "CODE39", true), Modules(bcCode39, "CODE39W", false));
  // A "*" in the text is the start/stop pattern and counts 0.
  EXPECT_EQ(Modules(bcCode39, "A*", true), Modules(bcCode39, "A*A", false));
  // MSI 1234567: 1357 doubled is 2714; 2+7+1+4 and 2+4+6 make 26, check 4.
  EXPECT_EQ(Modules(bcCodeMSI, "1234567", true), Modules(bcCodeMSI, "12345674", false));
  // POSTNET 12345: sum 15, check 5.
  EXPECT_EQ(Modules(bcCodePostNet, "12345", true), Modules(bcCodePostNet, "123455", false));
  // Code 128 with and without UseCheckSum: the check character is always there.
  EXPECT_EQ(Modules(bcCode128B, "Ab", true), Modules(bcCode128B, "Ab", false));
  // The EAN-128 types draw the Code 128 symbol of their set.
  EXPECT_EQ(Modules(bcCodeEAN128A, "AB12"), Modules(bcCode128A, "AB12"));
  EXPECT_EQ(Modules(bcCodeEAN128C, "1234"), Modules(bcCode128C, "1234"));
}

// Code 128 A against worked examples from the standard's symbol table: "PJJ123C" in
// set A is start A (103), then P=48, J=42, J=42, 1=17, 2=18, 3=19, C=35; the check is
// (103 + 48 + 84 + 126 + 68 + 90 + 114 + 245) mod 103 = 878 mod 103 = 54.
TEST(KoBarcode, Code128AWorkedExamples) {
  auto W = [](const char* Widths) {
    String R;
    for (int I = 0; Widths[I]; ++I) R += QChar((I % 2 == 0 ? '5' : '0') + (Widths[I] - '1'));
    return R;
  };
  EXPECT_EQ(Modules(bcCode128A, "PJJ123C"), W("211412"    // start A
                                             "313121"    // 48
                                             "112133"    // 42
                                             "112133"    // 42
                                             "123221"    // 17
                                             "223211"    // 18
                                             "221132"    // 19
                                             "131321"    // 35
                                             "311123"    // 54
                                             "2331112"));
  // Control characters are values 64 and up in set A: TAB (9) is 73, and so is the check.
  EXPECT_EQ(Modules(bcCode128A, "\t"), W("211412" "142112" "142112" "2331112"));
  EXPECT_EQ(Modules(bcCodeEAN128A, "\t"), Modules(bcCode128A, "\t"));
}

TEST(KoBarcode, RatioClampAndModuleWidths) {
  TKoBarcode B(nullptr);
  B.SetBarCode("400638133393");
  B.SetShowText(false);
  B.SetRatio(5);
  const int W = B.Width();
  EXPECT_DOUBLE_EQ(B.Ratio(), 3.0);
  EXPECT_EQ(W, 95);  // 95 modules whatever Ratio holds
  B.SetBarCodeType(bcCode128B);
  B.SetBarCode("Ab");
  B.SetRatio(5);
  EXPECT_EQ(B.Width(), 11 * 4 + 13);  // start, two characters, check, stop
  EXPECT_DOUBLE_EQ(B.Ratio(), 5.0);
  B.SetBarCodeType(bcCode_2_5_matrix);
  B.SetBarCode("1");
  B.SetRatio(1);
  B.Width();
  EXPECT_DOUBLE_EQ(B.Ratio(), 2.25);
  // A two-width symbology follows Ratio: Industrial 2 of 5 "1" has six wide elements.
  B.SetBarCodeType(bcCode_2_5_industrial);
  B.SetBarCode("1");
  B.SetRatio(2);
  EXPECT_EQ(B.Width(), 28);
  B.SetRatio(3);
  EXPECT_EQ(B.Width(), 28 + 6);
  // The setter keeps Modul within 1 to 49.
  B.SetModul(50);
  EXPECT_EQ(B.Modul(), 1);
  B.SetModul(0);
  EXPECT_EQ(B.Modul(), 1);
  B.SetModul(49);
  EXPECT_EQ(B.Modul(), 49);
}

TEST(KoBarcode, WidthWithTextMarginAndFitting) {
  TKoBarcode B(nullptr);
  B.SetBarCode("400638133393");
  EXPECT_EQ(B.Width(), 95 + 14);  // round(95 * 0.15) = 14
  B.SetBarCodeType(bcCodeUPC_A);
  B.SetBarCode("03600029145");
  EXPECT_EQ(B.Width(), 109 + 11);  // then round(109 * 0.1) = 11

  // Industrial 2 of 5 "1" is 28 pixels per Modul.
  B.SetBarCodeType(bcCode_2_5_industrial);
  B.SetBarCode("1");
  B.SetWidth(85);
  EXPECT_EQ(B.Modul(), 3);
  B.SetWidth(84);
  EXPECT_EQ(B.Modul(), 2);
  B.SetWidth(10);
  EXPECT_EQ(B.Modul(), 1);
  // The fitting stops at 49.
  B.SetWidth(1000000);
  EXPECT_EQ(B.Modul(), 49);
}

TEST(KoBarcode, TypeNames) {
  EXPECT_EQ(BarcodeTypeFromName("codeean13"), bcCodeEAN13);
  EXPECT_EQ(BarcodeTypeFromName("Code_2_5_interleaved"), bcCode_2_5_interleaved);
  EXPECT_EQ(BarcodeTypeFromName("CodeEAN128C"), bcCodeEAN128C);
  EXPECT_EQ(BarcodeTypeFromName("CodeEANAuto"), bcTypeUndefined);
  EXPECT_EQ(BarcodeTypeFromName(""), bcTypeUndefined);
  for (int I = 0; I <= bcTypeUndefined; ++I) EXPECT_EQ(BarcodeTypeFromName(BarcodeTypeInfo[I].Name), I);
}

#ifdef POLY_HAVE_ZINT
// zint's first row as module bits.
std::string ZintBits(int Symbology, const std::string& Data, int Option2 = 0, int Row = -1) {
  zint_symbol* S = ZBarcode_Create();
  S->symbology = Symbology;
  S->option_2 = Option2;
  S->input_mode = DATA_MODE;
  std::string R;
  const int Err = ZBarcode_Encode(S, reinterpret_cast<const unsigned char*>(Data.data()), int(Data.size()));
  if (Err >= 5) {
    R = std::string("zint error: ") + S->errtxt;
  } else {
    const int Y = Row < 0 ? 0 : Row;
    for (int X = 0; X < S->width; ++X) R += ((S->encoded_data[Y][X >> 3] >> (X & 7)) & 1) ? '1' : '0';
  }
  ZBarcode_Delete(S);
  return R;
}

// Runs of a bit row as narrow and wide elements (wide: longer than the shortest run),
// up to the last bar.
std::string ZintNarrowWide(std::string B) {
  while (!B.empty() && B.back() == '0') B.pop_back();
  std::vector<int> Runs;
  for (size_t I = 0; I < B.size();) {
    size_t J = I;
    while (J < B.size() && B[J] == B[I]) ++J;
    Runs.push_back(int(J - I));
    I = J;
  }
  const int Min = Runs.empty() ? 0 : *std::min_element(Runs.begin(), Runs.end());
  std::string R;
  for (int N : Runs) R += N > Min ? 'w' : 'n';
  return R;
}
#endif

TEST(KoBarcode, ModuleBitsMatchZint) {
#ifndef POLY_HAVE_ZINT
  GTEST_SKIP() << "libzint is not installed (tools/setup installs it): no comparison with zint";
#else
  struct Case {
    TBarcodeType Type;
    const char* Text;
    int Symbology;
    const char* ZintData;
  };
  const Case Cases[] = {
      {bcCode93, "CODE 93-$/+%", BARCODE_CODE93, "CODE 93-$/+%"},
      {bcCode93Extended, "Code 93 x!", BARCODE_CODE93, "Code 93 x!"},
      {bcCode128B, "Hello, World 128!", BARCODE_CODE128B, "Hello, World 128!"},
      {bcCode128C, "12345678", BARCODE_CODE128, "12345678"},
      {bcCodeEAN128C, "0042", BARCODE_CODE128, "0042"},
      {bcCodeEAN8, "5512345", BARCODE_EANX, "5512345"},
      {bcCodeEAN13, "400638133393", BARCODE_EANX, "400638133393"},
      {bcCodeEAN13, "978020137962", BARCODE_EANX, "978020137962"},
      {bcCodeUPC_A, "03600029145", BARCODE_UPCA, "03600029145"},
      {bcCodeUPC_E0, "123456", BARCODE_UPCE, "0123456"},
      {bcCodeUPC_E0, "425261", BARCODE_UPCE, "0425261"},
      {bcCodeUPC_E1, "123456", BARCODE_UPCE, "1123456"},
      {bcCodeUPC_Supp2, "53", BARCODE_EANX, "53"},
      {bcCodeUPC_Supp2, "06", BARCODE_EANX, "06"},
      {bcCodeUPC_Supp5, "52495", BARCODE_EANX, "52495"},
      {bcCodeUPC_Supp5, "90000", BARCODE_EANX, "90000"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Bits(Modules(C.Type, C.Text)), ZintBits(C.Symbology, C.ZintData)) << BarcodeTypeInfo[C.Type].Name
                                                                                << " " << C.Text;
#endif
}

TEST(KoBarcode, NarrowWideSequencesMatchZint) {
#ifndef POLY_HAVE_ZINT
  GTEST_SKIP() << "libzint is not installed (tools/setup installs it): no comparison with zint";
#else
  struct Case {
    TBarcodeType Type;
    const char* Text;
    bool Check;
    int Symbology;
    int Option2;
    const char* ZintData;
  };
  const Case Cases[] = {
      {bcCode_2_5_interleaved, "123456", false, BARCODE_C25INTER, 0, "123456"},
      {bcCode_2_5_interleaved, "12345", false, BARCODE_C25INTER, 0, "012345"},
      {bcCode_2_5_industrial, "1234567890", false, BARCODE_C25IND, 0, "1234567890"},
      {bcCode_2_5_matrix, "1234567890", false, BARCODE_C25STANDARD, 0, "1234567890"},
      {bcCode39, "CODE 39-.$/+%", false, BARCODE_CODE39, 0, "CODE 39-.$/+%"},
      {bcCode39, "ABC123", true, BARCODE_CODE39, 1, "ABC123"},
      {bcCode39Extended, "Code 39 ext!", false, BARCODE_EXCODE39, 0, "Code 39 ext!"},
      {bcCode39Extended, "a{b}~", true, BARCODE_EXCODE39, 1, "a{b}~"},
      {bcCodeMSI, "1234567", false, BARCODE_MSI_PLESSEY, 0, "1234567"},
      {bcCodeMSI, "1234567", true, BARCODE_MSI_PLESSEY, 1, "1234567"},
      {bcCodeMSI, "80523", true, BARCODE_MSI_PLESSEY, 1, "80523"},
      {bcCodeCodabar, "A40156B", false, BARCODE_CODABAR, 0, "A40156B"},
      {bcCodeCodabar, "C-$:/.+D", false, BARCODE_CODABAR, 0, "C-$:/.+D"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(NarrowWide(Modules(C.Type, C.Text, C.Check)),
              ZintNarrowWide(ZintBits(C.Symbology, C.ZintData, C.Option2)))
        << BarcodeTypeInfo[C.Type].Name << " " << C.Text;

  // POSTNET: the sequence of full and half bars (zint's first row holds the full bars only).
  const String M = Modules(bcCodePostNet, "12345", true);
  std::string Ours;
  for (QChar C : M)
    if (IsBar(C)) Ours += C.unicode() >= 'A' ? 'h' : 'f';
  const std::string Full = ZintBits(BARCODE_POSTNET, "12345", 0, 0), All = ZintBits(BARCODE_POSTNET, "12345", 0, 1);
  std::string Theirs;
  for (size_t X = 0; X < All.size(); ++X)
    if (All[X] == '1' && (X == 0 || All[X - 1] == '0')) Theirs += Full[X] == '1' ? 'f' : 'h';
  EXPECT_EQ(Ours, Theirs);
#endif
}

// ---- drawing --------------------------------------------------------------------

struct Drawn {
  TBitmap Bitmap;
  TRect Rect{5, 5, 490, 115};
  int Modul = 2;
};

// As the report engines draw: a 500 x 120 bitmap, the rectangle (5, 5)-(490, 115),
// module 2, text at the bottom centre, check sum on; the bitmap then cut to the
// returned right edge + 10 by the bottom + 10.
void DrawAsEngines(Drawn& D, const String& Text, TBarcodeType Type, bool ShowText = true, int FontSize = 0) {
  D.Bitmap.SetSize(500, 120);
  D.Bitmap.Canvas()->Brush()->SetColor(clWhite);
  D.Bitmap.Canvas()->FillRect(TRect(0, 0, 500, 120));
  TFont F;
  F.SetName("DejaVu Sans");
  if (FontSize > 0) F.SetSize(FontSize);
  DrawBarcodeInRect(Text, Type, D.Bitmap.Canvas(), D.Rect, D.Modul, &F, FontSize == 0, ShowText, stpBottomCenter,
                    true);
  D.Bitmap.SetSize(D.Rect.Right + 10, D.Rect.Bottom + 10);
}

// Runs of dark and light pixels along row Y from X0, as widths.
std::vector<int> Runs(const QImage& Img, int Y, int X0, int X1) {
  std::vector<int> R;
  bool Dark = qGray(Img.pixel(X0, Y)) < 128;
  int N = 0;
  for (int X = X0; X < X1; ++X) {
    const bool D = qGray(Img.pixel(X, Y)) < 128;
    if (D == Dark) {
      ++N;
    } else {
      R.push_back(N);
      N = 1;
      Dark = D;
    }
  }
  R.push_back(N);
  return R;
}

TEST(KoBarcode, DrawnElementsCoverExactlyTheirPixels) {
  Drawn D;
  DrawAsEngines(D, "Hello 128", bcCode128B, false);
  TKoBarcode B(nullptr);
  B.SetBarCodeType(bcCode128B);
  B.SetBarCode("Hello 128");
  B.SetShowText(false);
  B.SetWidth(485);
  const int M = B.Modul();
  EXPECT_EQ(M, 3);  // 134 modules: 402 < 485, 536 is not
  EXPECT_EQ(D.Rect.Right, 5 + 134 * M);
  const QImage Img = D.Bitmap.ToImage();
  const std::vector<int> Got = Runs(Img, 60, 5, D.Rect.Right);
  std::vector<int> Want;
  for (QChar C : B.MakeModules()) Want.push_back((ClassOf(C) + 1) * M);
  EXPECT_EQ(Got, Want);
  EXPECT_EQ(qGray(Img.pixel(4, 60)), 255);
  EXPECT_EQ(qGray(Img.pixel(D.Rect.Right, 60)), 255);
  // The bars fill the rectangle's height, no more.
  EXPECT_LT(qGray(Img.pixel(5, 5)), 128);
  EXPECT_LT(qGray(Img.pixel(5, 114)), 128);
  EXPECT_EQ(qGray(Img.pixel(5, 4)), 255);
  EXPECT_EQ(qGray(Img.pixel(5, 115)), 255);
}

TEST(KoBarcode, Ean13GuardBarsAndTextPieces) {
  Drawn D;
  DrawAsEngines(D, "400638133393", bcCodeEAN13, true, 12);
  const QImage Img = D.Bitmap.ToImage();
  TKoBarcode B(nullptr);
  B.SetBarCode("400638133393");
  TFont F;
  F.SetName("DejaVu Sans");
  F.SetSize(12);
  B.SetShowTextFont(&F);
  B.SetWidth(485);
  const int M = B.Modul();
  const int Full = B.Width();
  const int X0 = 5 + int(Round(Full * 0.1));  // bars start after the first digit's margin
  // Each of the 59 elements, at a row through the bars.
  std::vector<int> Want;
  for (QChar C : B.MakeModules()) Want.push_back((ClassOf(C) + 1) * M);
  const std::vector<int> Got = Runs(Img, 20, X0, X0 + 95 * M);
  EXPECT_EQ(Got, Want);
  // The guard bars (modules 0, 46 and 94 are among them) reach lower than the data bars.
  auto LowestDark = [&](int X) {
    int Y = 20;
    while (Y + 1 < Img.height() && qGray(Img.pixel(X, Y + 1)) < 128) ++Y;
    return Y;
  };
  int DataBar = X0 + 3 * M;
  while (qGray(Img.pixel(DataBar, 20)) > 128) ++DataBar;
  const int DataBottom = LowestDark(DataBar);
  const int GuardBottom = LowestDark(X0);
  EXPECT_GT(GuardBottom, DataBottom + 2);
  EXPECT_EQ(LowestDark(X0 + 46 * M), GuardBottom);
  EXPECT_EQ(LowestDark(X0 + 94 * M), GuardBottom);
  EXPECT_LE(GuardBottom, 114);
  // The first digit is written left of the bars, the two groups of six under them.
  auto InkBetween = [&](int XA, int XB, int YA, int YB) {
    for (int X = XA; X < XB; ++X)
      for (int Y = YA; Y < YB; ++Y)
        if (qGray(Img.pixel(X, Y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(InkBetween(5, X0, DataBottom + 1, 115));
  EXPECT_FALSE(InkBetween(5, X0, 5, DataBottom - 20));
  EXPECT_TRUE(InkBetween(X0 + 3 * M, X0 + 45 * M, DataBottom + 1, 115));
  EXPECT_TRUE(InkBetween(X0 + 50 * M, X0 + 92 * M, DataBottom + 1, 115));
}

TEST(KoBarcode, CanvasStateIsKeptAndAutoFontSizeEnds) {
  TBitmap Bmp;
  Bmp.SetSize(300, 80);
  TCanvas* C = Bmp.Canvas();
  C->Font()->SetName("DejaVu Serif");
  C->Font()->SetSize(17);
  C->Brush()->SetColor(clRed);
  C->Pen()->SetColor(clBlue);
  TKoBarcode B(nullptr);
  B.SetBarCodeType(bcCode39);
  B.SetBarCode("");  // an empty text never reaches the drawing's width
  B.SetHeight(60);
  B.SetAutoFontSize(true);
  B.DrawBarcode(C);
  EXPECT_GE(B.ShowTextFont()->Size(), 1);
  EXPECT_EQ(C->Font()->Name(), "DejaVu Serif");
  EXPECT_EQ(C->Font()->Size(), 17);
  EXPECT_EQ(C->Brush()->Color(), clRed);
  EXPECT_EQ(C->Pen()->Color(), clBlue);
}

TEST(KoBarcode, AutoFontSizeFollowsTheDrawingWidth) {
  TBitmap Bmp;
  Bmp.SetSize(400, 200);
  TKoBarcode B(nullptr);
  B.SetBarCodeType(bcCodeEAN8);
  B.SetBarCode("5512345");
  B.SetModul(3);
  B.SetHeight(190);
  B.SetAutoFontSize(true);
  B.DrawBarcode(Bmp.Canvas());
  const int Width = B.Width();
  // The size at which the text first reaches the drawing's width, times 0.65.
  TFont F;
  F.Assign(B.ShowTextFont());
  int Size = 2;
  for (;; ++Size) {
    F.SetSize(Size);
    Bmp.Canvas()->SetFont(&F);
    if (Bmp.Canvas()->TextWidth("55123457") >= Width) break;
  }
  EXPECT_EQ(B.ShowTextFont()->Size(), int(Size * 0.65));
}

// zbarimg reads the drawn pictures as the standards' readers do.
TEST(KoBarcode, PicturesDecodeWithZbar) {
  const String Zbar = QStandardPaths::findExecutable("zbarimg");
  if (Zbar.isEmpty()) GTEST_SKIP() << "zbarimg is not installed (tools/setup installs zbar-tools): pictures not decoded";
  struct Case {
    TBarcodeType Type;
    const char* Text;
    const char* Decoded;
  };
  const Case Cases[] = {
      {bcCodeEAN13, "400638133393", "4006381333931"},
      {bcCodeEAN8, "5512345", "55123457"},
      {bcCodeUPC_A, "03600029145", "036000291452"},
      {bcCodeUPC_E0, "425261", "04252614"},
      {bcCode128B, "Hello, 128!", "Hello, 128!"},
      {bcCode128C, "12345678", "12345678"},
      {bcCode39, "CODE39", "CODE39W"},
      {bcCode93, "CODE 93", "CODE 93"},
      {bcCode_2_5_interleaved, "12345", "012345"},
      {bcCodeCodabar, "A40156B", "A40156B"},
  };
  QTemporaryDir Dir;
  for (const auto& C : Cases) {
    Drawn D;
    DrawAsEngines(D, C.Text, C.Type);
    // A quiet zone around the picture, as a label has.
    QImage Img(D.Bitmap.Width() + 80, D.Bitmap.Height() + 80, QImage::Format_RGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    P.drawImage(40, 40, D.Bitmap.ToImage());
    P.end();
    const String File = Dir.filePath(QStringLiteral("%1.png").arg(BarcodeTypeInfo[C.Type].Name));
    ASSERT_TRUE(Img.save(File));
    QProcess Z;
    Z.start(Zbar, {"--raw", "-q", "-Sdisable", "-Sean13.enable", "-Sean8.enable", "-Supca.enable",
                   "-Supce.enable", "-Scode128.enable", "-Scode39.enable", "-Scode93.enable", "-Si25.enable",
                   "-Scodabar.enable", File});
    ASSERT_TRUE(Z.waitForFinished(20000));
    EXPECT_EQ(String::fromUtf8(Z.readAllStandardOutput()).trimmed(), String::fromUtf8(C.Decoded))
        << BarcodeTypeInfo[C.Type].Name;
  }
}

// Every symbology drawn into one picture; POLY_BARCODE_PNG names the file to look at.
TEST(KoBarcode, EverySymbologyDraws) {
  const char* Texts[bcTypeUndefined] = {"1234567890", "1234567890", "1234567890", "CODE 39", "Code 39 ext",
                                        "CODE128A", "Code128B", "12345678", "CODE 93", "Code 93 ext",
                                        "1234567", "12345", "A40156B", "5512345", "400638133393",
                                        "03600029145", "123456", "123456", "53", "52495",
                                        "EAN128A", "Ean128B", "0042"};
  QImage Sheet(520, 130 * bcTypeUndefined, QImage::Format_RGB32);
  Sheet.fill(Qt::white);
  QPainter P(&Sheet);
  for (int T = 0; T < bcTypeUndefined; ++T) {
    Drawn D;
    ASSERT_NO_THROW(DrawAsEngines(D, Texts[T], TBarcodeType(T))) << BarcodeTypeInfo[T].Name;
    EXPECT_GT(D.Rect.Right, 5);
    // Bars remain under an automatic font size, even for the two digits of an add-on.
    const QImage Img = D.Bitmap.ToImage();
    int Dark = 0;
    for (int X = 5; X < D.Rect.Right; ++X) Dark += qGray(Img.pixel(X, 40)) < 128;
    EXPECT_GT(Dark, 0) << BarcodeTypeInfo[T].Name;
    P.drawImage(0, 130 * T, D.Bitmap.ToImage());
    P.drawText(420, 130 * T + 125, BarcodeTypeInfo[T].Name);
  }
  P.end();
  const QByteArray Out = qgetenv("POLY_BARCODE_PNG");
  if (!Out.isEmpty()) Sheet.save(QString::fromLocal8Bit(Out));
}

// Random texts in every type: a module string or one of the errors, never anything else.
TEST(KoBarcode, RandomTexts) {
  std::mt19937 Rng(2718);
  const String Alphabet = String::fromUtf8("0123456789ABCDabcxyz -.$/+%*[]{}\t\x01\x7f\u00e9\u20ac ");
  for (int I = 0; I < 6000; ++I) {
    String Text;
    const int Len = int(Rng() % 24);
    for (int K = 0; K < Len; ++K) Text += Alphabet[int(Rng() % Alphabet.size())];
    if (Rng() % 2) Text = Text.left(int(Rng() % 14)).replace(QRegularExpression("\\D"), "7");
    QByteArray Data;
    Data += char(Rng() % (bcTypeUndefined + 1));
    Data += char(Rng() & (I % 20 == 0 ? 0xff : ~4));  // every 20th is drawn
    Data += char(Rng());
    Data += Text.toUtf8();
    FuzzBarcode(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
  }
}

}  // namespace
