/*
 * Encodes text as barcodes of many symbologies and paints them on a canvas. Each encoder checks
 * the text, adds any check characters and returns a module string: '0' to '3' are spaces, '5' to
 * '8' full bars and 'A' to 'D' half bars, the offset giving a width class from 0 to 3.
 * TKoBarcode::MakeModules picks the encoder, and ComputeWidthClasses fills FModules with the pixel
 * width of each class. ModuleWidth, WidthOf and PartialWidth measure module strings with those
 * widths. DrawBarcode rebuilds the modules, sizes and places the shown text, then fills one
 * rectangle per module from left to right.
 */
#include "KoBarcode.h"

#include "SysExcept.h"
#include "SysUtils.h"

#include <cmath>
#include <cstring>

// Indexed by TBarcodeType, with bcTypeUndefined last; DigitsOnly makes MakeModules trim the text
// and refuse any character other than 0 to 9.
const TBarcodeTypeInfo BarcodeTypeInfo[bcTypeUndefined + 1] = {
    {"Code_2_5_interleaved", true}, {"Code_2_5_industrial", true}, {"Code_2_5_matrix", true},
    {"Code39", false},              {"Code39Extended", false},     {"Code128A", false},
    {"Code128B", false},            {"Code128C", true},            {"Code93", false},
    {"Code93Extended", false},      {"CodeMSI", true},             {"CodePostNet", true},
    {"CodeCodabar", false},         {"CodeEAN8", true},            {"CodeEAN13", true},
    {"CodeUPC_A", true},            {"CodeUPC_E0", true},          {"CodeUPC_E1", true},
    {"CodeUPC_Supp2", true},        {"CodeUPC_Supp5", true},       {"CodeEAN128A", false},
    {"CodeEAN128B", false},         {"CodeEAN128C", true},         {"Undefined", true},
};

namespace {

// The class name in the messages of the encoders.
const char* const KoBarcodeClass = "TKoBarcode";

// ---- tables of the symbologies ------------------------------------------------
// Two-width patterns: '1' wide, '0' narrow.

// 2 of 5 (all three kinds): five elements per digit.
const char* const Tab2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                                 "10100", "01100", "00011", "10010", "01010"};

// Code 39: bar, space, bar, ... (nine elements); the 43 data characters by value, then "*".
const char* const Chars39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Row 43 is the start/stop pattern, one past the last character of Chars39, so a character's
// position in Chars39 is both its row and its check value.
const char* const Tab39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100"};

// Full ASCII sequences of characters 0 to 127, with "$", "%", "/" and "+" as the shifts.
const char* const FullAscii[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "/M", "/N", "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// Code 93: six widths per character; "[", "]", "{", "}" are the shifts ($), (%), (/), (+).
const char* const Chars93 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// Rows follow Chars93, so a character's position there is also its value in the check sums.
const char* const Tab93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211"};

// Code 128: six widths per symbol value; 103 to 105 are the start characters A, B, C.
const char* const Tab128[106] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};

// POSTNET: '1' full bar, '0' half bar.
const char* const TabPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                    "01010", "01100", "10001", "10010", "10100"};

// Codabar: seven elements per character.
const char* const CharsCodabar = "0123456789-$:/.+ABCD";
const char* const TabCodabar[20] = {"0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
                                    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
                                    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// EAN and UPC digits of set A (odd parity), as space, bar, space, bar widths.
const char* const TabEanA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// Parity rows ('A' odd, 'B' even): EAN-13 by its first digit, UPC-E number system 0
// by the check digit, the 5-digit add-on by its check value.
const char* const ParityEan13[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                     "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// Picked by the UPC-E check digit; UPC-E1 uses each row with A and B swapped.
const char* const ParityUpcE0[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                     "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
const char* const ParitySupp5[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                     "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

// ---- module writing -------------------------------------------------------------

[[noreturn]] void BadData(const char* Symbology, const String& Text) {
  throw Exception(QStringLiteral("%1:%2 bad Data <%3>").arg(KoBarcodeClass, Symbology, Text));
}

[[noreturn]] void BadLength(const char* Name, int Digits, const String& Text) {
  // Callers pass the zero-padded text; rightJustified never cuts, so a text that is too long shows
  // unchanged.
  throw Exception(QStringLiteral("Invalid length for barcode \"%1\" (must be %2 digits, current \"%3\").")
                      .arg(Name)
                      .arg(Digits)
                      .arg(Text));
}

// Position of C in the character set Set, -1 when it is not there.
int IndexIn(const char* Set, QChar C) {
  const ushort U = C.unicode();
  // Zero and non-ASCII characters are refused first: strchr would match the terminating zero for
  // 0, and char() would cut higher code points.
  if (U == 0 || U >= 128) return -1;
  const char* P = std::strchr(Set, char(U));
  return P ? int(P - Set) : -1;
}

// Expects a digit at S[I]; every caller works on a digits-only type or on text padded with '0'.
int DigitAt(const String& S, int I) { return S[I].unicode() - '0'; }

// Width digits (1 to 4) turned into modules, bars and spaces by turns, a bar first.
String WidthsToModules(const String& Widths) {
  String R;
  R.reserve(Widths.size());
  for (int I = 0; I < Widths.size(); ++I) {
    // Width digit W becomes class W − 1, a bar at even indices: "211" turns into "605".
    const int D = Widths[I].unicode() - '1';
    R += QChar((I % 2 == 0 ? '5' : '0') + D);
  }
  return R;
}

// A two-width pattern as bar, space, bar, ... ('0' narrow, '1' wide).
String TwoWidthModules(const char* Pattern) {
  String R;
  // "00110" gives "50615"; the width of class 1 comes from Ratio in ComputeWidthClasses.
  for (int I = 0; Pattern[I]; ++I) R += QChar((I % 2 == 0 ? '5' : '0') + (Pattern[I] - '0'));
  return R;
}

// GS1 modulo 10: weight 3 for the rightmost digit and every second one to its left.
int Gs1CheckDigit(const String& Digits) {
  int Sum = 0;
  // W alternates 3 and 1 from the right: "4006381" sums 3 + 8 + 9 + 6 + 0 + 0 + 12 = 38, so the
  // check digit is (10 − 8) % 10 = 2.
  for (int I = Digits.size() - 1, W = 3; I >= 0; --I, W = 4 - W) Sum += DigitAt(Digits, I) * W;
  return (10 - Sum % 10) % 10;
}

// Set A, B or C of an EAN/UPC digit as four modules.
String EanDigit(int Digit, char Set) {
  const char* W = TabEanA[Digit];
  String R;
  // Set A starts with a space, C with a bar over the same widths, and B is C reversed: digit 1
  // (2221) gives "1615", "6160" and "0616".
  if (Set == 'A') {
    for (int I = 0; I < 4; ++I) R += QChar((I % 2 == 0 ? '0' : '5') + (W[I] - '1'));
  } else if (Set == 'C') {
    for (int I = 0; I < 4; ++I) R += QChar((I % 2 == 0 ? '5' : '0') + (W[I] - '1'));
  } else {  // B: set C read backwards
    for (int I = 3; I >= 0; --I) R += QChar((I % 2 == 0 ? '5' : '0') + (W[I] - '1'));
  }
  return R;
}

// EAN-8, EAN-13 and UPC-A: N data digits, then the check digit (computed, or the
// last digit taken as it stands).
String FixedLengthDigits(const String& Text, int N, const char* Name, bool UseCheckSum) {
  // Shorter texts get leading zeros and longer ones raise. For EAN-8 with the check sum, "400638"
  // becomes "0400638", then "04006381".
  if (UseCheckSum) {
    const String Padded = Text.rightJustified(N, '0');
    if (Padded.size() != N) BadLength(Name, N, Padded);
    return Padded + QChar('0' + Gs1CheckDigit(Padded));
  }
  const String Padded = Text.rightJustified(N + 1, '0');
  if (Padded.size() != N + 1) BadLength(Name, N + 1, Padded);
  return Padded;
}

String Code2of5Interleaved(String& Text) {
  // An odd count gets a leading zero, so every digit shown is encoded.
  if (Text.size() % 2) Text.prepend('0');
  // The start is narrow bar and space twice; each digit pair draws the first digit's pattern in
  // bars and the second's in the spaces between them; "605" stops.
  String R = "5050";
  for (int I = 0; I + 1 < Text.size(); I += 2) {
    const char* A = Tab2of5[DigitAt(Text, I)];
    const char* B = Tab2of5[DigitAt(Text, I + 1)];
    for (int K = 0; K < 5; ++K) {
      R += QChar('5' + (A[K] - '0'));
      R += QChar('0' + (B[K] - '0'));
    }
  }
  return R + "605";
}

String Code2of5Industrial(const String& Text) {
  String R = "606050";
  for (QChar C : Text)
    for (const char* P = Tab2of5[C.unicode() - '0']; *P; ++P) R += *P == '1' ? "60" : "50";
  return R + "605060";
}

String Code2of5Matrix(const String& Text) {
  // Five elements per digit alternate bar and space, then a narrow space separates digits; '7' is
  // class 2, one and a half times the wide width.
  String R = "705050";
  for (QChar C : Text) {
    const char* P = Tab2of5[C.unicode() - '0'];
    for (int K = 0; K < 5; ++K) R += QChar((K % 2 == 0 ? '5' : '0') + (P[K] - '0'));
    R += '0';
  }
  return R + "70505";
}

String Code39(const String& Text, bool UseCheckSum) {
  const String Star = TwoWidthModules(Tab39[43]);
  // Each character, the start included, is followed by a narrow gap; the closing star gets none.
  String R = Star + "0";
  int Sum = 0;
  for (QChar C : Text) {
    // A '*' in the text draws the start/stop pattern in place and adds nothing to the check sum.
    if (C == '*') {
      R += Star + "0";
      continue;
    }
    const int V = IndexIn(Chars39, C);
    if (V < 0) BadData("Code39", Text);
    Sum += V;
    R += TwoWidthModules(Tab39[V]) + "0";
  }
  // "AB" sums 10 + 11 = 21, so the check character is 'L'.
  if (UseCheckSum) R += TwoWidthModules(Tab39[Sum % 43]) + "0";
  return R + Star;
}

// Characters 0 to 127 as their Full ASCII sequences; Shifts replaces "$%/+" for Code 93.
String ToFullAscii(const String& Text, const char* Symbology, bool Code93Shifts) {
  String R;
  for (QChar C : Text) {
    if (C.unicode() >= 128) BadData(Symbology, Text);
    String Seq = FullAscii[C.unicode()];
    // Only two-character sequences begin with a shift, so only their first character is swapped:
    // 'a' maps to "+A", which Code 93 gets as "}A".
    if (Code93Shifts && Seq.size() == 2) {
      static const char From[] = "$%/+", To[] = "[]{}";
      for (int K = 0; K < 4; ++K)
        if (Seq[0] == From[K]) Seq[0] = To[K];
    }
    R += Seq;
  }
  return R;
}

String Code93(const String& Text) {
  QList<int> Values;
  for (QChar C : Text) {
    const int V = IndexIn(Chars93, C);
    if (V < 0) BadData("Code93", Text);
    Values << V;
  }
  // Check characters C (weights 1 to 20 from the right) and K (1 to 15, C included).
  int SumC = 0, SumK = 0;
  // For "AB" (10, 11): C = (11 + 20) % 47 = 31, and K = (31 + 22 + 30) % 47 = 36.
  for (int I = Values.size() - 1, W = 1; I >= 0; --I, W = W % 20 + 1) SumC += Values[I] * W;
  const int CheckC = SumC % 47;
  Values << CheckC;
  for (int I = Values.size() - 1, W = 1; I >= 0; --I, W = W % 15 + 1) SumK += Values[I] * W;
  Values << SumK % 47;
  // The start has six widths like every character, so bars stay at even indices up to the
  // seven-width stop with its final bar.
  String Widths = "111141";
  for (int V : Values) Widths += Tab93[V];
  Widths += "1111411";
  return WidthsToModules(Widths);
}

String Code128(String& Text, TBarcodeType Type) {
  QList<int> Values;
  int Start;
  switch (Type) {
    case bcCode128A:
    // The EAN-128 types are encoded with the same values as the matching Code 128 set.
    case bcCodeEAN128A:
      Start = 103;
      for (QChar C : Text) {
        const ushort U = C.unicode();
        // Set A: 32 to 95 take values 0 to 63 and control characters 0 to 31 take 64 to 95;
        // anything else raises.
        if (U >= 32 && U <= 95)
          Values << U - 32;
        else if (U < 32)
          Values << U + 64;
        else
          BadData("Code128", Text);
      }
      break;
    case bcCode128B:
    case bcCodeEAN128B:
      Start = 104;
      for (QChar C : Text) {
        const ushort U = C.unicode();
        if (U < 32 || U > 127) BadData("Code128", Text);
        Values << U - 32;
      }
      break;
    case bcCode128C:
    case bcCodeEAN128C:
      Start = 105;
      // Two digits per value; an odd count gets a leading zero, which FBCText keeps for the shown
      // text.
      if (Text.size() % 2) Text.prepend('0');
      for (int I = 0; I + 1 < Text.size(); I += 2) Values << DigitAt(Text, I) * 10 + DigitAt(Text, I + 1);
      break;
    default:
      throw Exception(QStringLiteral("%1: wrong BarcodeType in Code_128").arg(KoBarcodeClass));
  }
  int Sum = Start;
  // Start value plus each value times its 1-based position, modulo 103: in set B, "AB" (33, 34)
  // gives 104 + 33 + 68 = 205, so the check value is 102.
  for (int I = 0; I < Values.size(); ++I) Sum += Values[I] * (I + 1);
  String Widths = Tab128[Start];
  for (int V : Values) Widths += Tab128[V];
  Widths += Tab128[Sum % 103];
  // Stop pattern with its termination bar; seven widths, so the string ends on a bar.
  Widths += "2331112";
  return WidthsToModules(Widths);
}

String CodeMSI(const String& Text, bool UseCheckSum) {
  String Digits = Text;
  if (UseCheckSum) {
    // The digits in odd positions from the right form a number that is doubled;
    // the digits of the product and the remaining digits are summed.
    String Odd;
    int Sum = 0;
    // "1234" gives Odd "24" and Sum 3 + 1 = 4; doubled, 48 adds 12, so Sum is 16 and the check
    // digit is 4.
    for (int I = Digits.size() - 1, Pos = 1; I >= 0; --I, ++Pos) {
      if (Pos % 2)
        Odd.prepend(Digits[I]);
      else
        Sum += DigitAt(Digits, I);
    }
    int Carry = 0;
    String Doubled;
    for (int I = Odd.size() - 1; I >= 0; --I) {
      const int D = DigitAt(Odd, I) * 2 + Carry;
      Doubled.prepend(QChar('0' + D % 10));
      Carry = D / 10;
    }
    if (Carry) Doubled.prepend(QChar('0' + Carry));
    for (QChar C : Doubled) Sum += C.unicode() - '0';
    Digits += QChar('0' + (10 - Sum % 10) % 10);
  }
  String R = "60";
  for (QChar C : Digits) {
    const int V = C.unicode() - '0';
    // Four bits per digit, most significant first: a 1 is a wide bar with a narrow space, a 0 a
    // narrow bar with a wide space.
    for (int Bit = 3; Bit >= 0; --Bit) R += (V >> Bit) & 1 ? "60" : "51";
  }
  return R + "515";
}

String CodePostNet(const String& Text, bool UseCheckSum) {
  String Digits = Text;
  if (UseCheckSum) {
    int Sum = 0;
    for (QChar C : Digits) Sum += C.unicode() - '0';
    // Brings the digit sum up to a multiple of ten; a sum of 23 gets a 7.
    Digits += QChar('0' + (10 - Sum % 10) % 10);
  }
  String R = "51";
  for (QChar C : Digits)
    for (const char* P = TabPostNet[C.unicode() - '0']; *P; ++P) R += *P == '1' ? "51" : "A1";
  return R + "5";
}

String CodeCodabar(const String& Text) {
  // The text carries its own start and stop characters (A to D); the characters
  // between them come from the 16 data characters.
  auto Index = [](QChar C) { return IndexIn(CharsCodabar, C); };
  // The index is below 16 for a missing character too, so any end other than A to D, or a text
  // shorter than two, raises.
  if (Text.size() < 2 || Index(Text.front()) < 16 || Index(Text.back()) < 16) BadData("Codabar", Text);
  String R;
  for (int I = 0; I < Text.size(); ++I) {
    const int V = Index(Text[I]);
    if (V < 0 || (V >= 16 && I > 0 && I < Text.size() - 1)) BadData("Codabar", Text);
    R += TwoWidthModules(TabCodabar[V]) + "0";
  }
  return R;
}

String CodeEAN8(String& Text, bool UseCheckSum) {
  Text = FixedLengthDigits(Text, 7, "EAN8", UseCheckSum);
  // FBCText now holds the eight digits that are drawn; the guards and digits make 43 modules,
  // which DrawBarcode's guard ranges and text positions count.
  String R = "505";
  for (int I = 0; I < 4; ++I) R += EanDigit(DigitAt(Text, I), 'A');
  R += "05050";
  for (int I = 4; I < 8; ++I) R += EanDigit(DigitAt(Text, I), 'C');
  return R + "505";
}

String CodeEAN13(String& Text, bool UseCheckSum) {
  Text = FixedLengthDigits(Text, 12, "EAN13", UseCheckSum);
  // The first digit has no bars of its own; it only picks the parity of the next six. 59 modules
  // in all.
  const char* Parity = ParityEan13[DigitAt(Text, 0)];
  String R = "505";
  for (int I = 1; I < 7; ++I) R += EanDigit(DigitAt(Text, I), Parity[I - 1]);
  R += "05050";
  for (int I = 7; I < 13; ++I) R += EanDigit(DigitAt(Text, I), 'C');
  return R + "505";
}

String CodeUPC_A(String& Text, bool UseCheckSum) {
  Text = FixedLengthDigits(Text, 11, "UPC_A", UseCheckSum);
  String R = "505";
  // All six left digits use set A; the layout is the same as EAN-13's.
  for (int I = 0; I < 6; ++I) R += EanDigit(DigitAt(Text, I), 'A');
  R += "05050";
  for (int I = 6; I < 12; ++I) R += EanDigit(DigitAt(Text, I), 'C');
  return R + "505";
}

String CodeUPC_E(String& Text, TBarcodeType Type) {
  const QChar NumberSystem = Type == bcCodeUPC_E0 ? '0' : '1';
  String Digits;
  if (Text.size() == 6) {
    // The UPC-A number the six digits stand for gives the check digit.
    const String D = Text;
    String A = NumberSystem;
    // Expansion by the last digit: "123450" under number system 0 gives "01200000345", whose check
    // digit is 5.
    switch (DigitAt(D, 5)) {
      case 0: case 1: case 2: A += D.mid(0, 2) + D[5] + "0000" + D.mid(2, 3); break;
      case 3: A += D.mid(0, 3) + "00000" + D.mid(3, 2); break;
      case 4: A += D.mid(0, 4) + "00000" + D[4]; break;
      default: A += D.mid(0, 5) + "0000" + D[5]; break;
    }
    Digits = D + QChar('0' + Gs1CheckDigit(A));
  } else {
    // Any other length is taken as seven digits with the check digit last, zero-padded on the
    // left.
    Digits = Text.rightJustified(7, '0');
    if (Digits.size() != 7) BadLength(Type == bcCodeUPC_E0 ? "UPC_E0" : "UPC_E1", 7, Digits);
  }
  Text = NumberSystem + Digits;
  // "123450" with check digit 5 gives row "BAABBA"; the number system itself is never drawn as
  // bars.
  const char* Parity = ParityUpcE0[DigitAt(Digits, 6)];
  String R = "505";
  for (int I = 0; I < 6; ++I) {
    char Set = Parity[I];
    if (Type == bcCodeUPC_E1) Set = Set == 'A' ? 'B' : 'A';
    R += EanDigit(DigitAt(Digits, I), Set);
  }
  // The end guard brings the total to 27 + 6 = 33 modules.
  return R + "050505";
}

String CodeSupp(String& Text, int Count, const char* Name) {
  Text = Text.rightJustified(Count, '0');
  if (Text.size() != Count) BadLength(Name, Count, Text);
  String Parity;
  // Parity by the value modulo 4: 34 gives "BA".
  if (Count == 2) {
    static const char* const Rows[4] = {"AA", "AB", "BA", "BB"};
    Parity = Rows[(DigitAt(Text, 0) * 10 + DigitAt(Text, 1)) % 4];
  } else {
    int Sum = 0;
    // Weights 3 and 9 from the right: "52495" sums 15 + 81 + 12 + 18 + 15 = 141, so row 1,
    // "BABAA".
    for (int I = 4, W = 3; I >= 0; --I, W = 12 - W) Sum += DigitAt(Text, I) * W;
    Parity = ParitySupp5[Sum % 10];
  }
  // Bar of one module, space of one, bar of two; digits are separated by a narrow space and a
  // narrow bar.
  String R = "506";
  for (int I = 0; I < Count; ++I) {
    if (I > 0) R += "05";
    R += EanDigit(DigitAt(Text, I), char(Parity[I].unicode()));
  }
  return R;
}

// Elements are whole multiples (1 to 4) of the module; the other types scale their wide elements
// by Ratio.
bool UsesModuleWidths(TBarcodeType T) {
  switch (T) {
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
    case bcCode93: case bcCode93Extended:
    case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0: case bcCodeUPC_E1:
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- the component ---------------------------------------------------------------

TKoBarcode::TKoBarcode(TComponent* AOwner) : TComponent(AOwner), FShowTextFont(std::make_unique<TFont>()) {
  FShowTextFont->SetName("Arial");
  FShowTextFont->SetSize(8);
}

TKoBarcode::~TKoBarcode() = default;

// Copies field values from another TKoBarcode; any other source goes to TComponent::Assign.
void TKoBarcode::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TKoBarcode*>(Source);
  if (!B) {
    TComponent::Assign(Source);
    return;
  }
  FBarCode = B->FBarCode;
  FHeight = B->FHeight;
  FLeft = B->FLeft;
  FTop = B->FTop;
  FModul = B->FModul;
  FRatio = B->FRatio;
  FBarCodeType = B->FBarCodeType;
  FShowText = B->FShowText;
  FShowTextPosition = B->FShowTextPosition;
  FColor = B->FColor;
  FColorBar = B->FColorBar;
}

void TKoBarcode::SetModul(int Value) {
  // Values outside 1 to 49 are ignored, leaving the module width as it was.
  if (Value >= 1 && Value <= 49) FModul = Value;
}

bool TKoBarcode::IsEanUpc() const {
  return FBarCodeType == bcCodeEAN8 || FBarCodeType == bcCodeEAN13 || FBarCodeType == bcCodeUPC_A ||
         FBarCodeType == bcCodeUPC_E0 || FBarCodeType == bcCodeUPC_E1;
}

// Ratio is clamped only for the two-width types listed. With Modul 2 and Ratio 2.5, a two-width
// type gets 2, 5, 7, 10; a module type gets 2, 4, 6, 8.
void TKoBarcode::ComputeWidthClasses() {
  switch (FBarCodeType) {
    case bcCode_2_5_interleaved: case bcCode_2_5_industrial: case bcCode39: case bcCode39Extended:
    case bcCodeCodabar: case bcCodeEAN8: case bcCodeEAN13: case bcCodeUPC_A: case bcCodeUPC_E0:
    case bcCodeUPC_E1: case bcCodeUPC_Supp2: case bcCodeUPC_Supp5:
      FRatio = qBound(2.0, FRatio, 3.0);
      break;
    case bcCode_2_5_matrix:
      FRatio = qBound(2.25, FRatio, 3.0);
      break;
    default:
      break;
  }
  FModules[0] = FModul;
  if (UsesModuleWidths(FBarCodeType)) {
    // Elements of 1 to 4 modules: the widths follow the standard, not Ratio.
    FModules[1] = 2 * FModul;
    FModules[2] = 3 * FModul;
    FModules[3] = 4 * FModul;
  } else {
    // A non-finite Ratio falls back to the narrow width; the product is bounded before rounding so
    // that it fits an int.
    FModules[1] = std::isfinite(FRatio) ? int(Round(qBound(-1e6, FRatio * FModul, 1e6))) : FModul;
    FModules[2] = FModules[1] * 3 / 2;
    FModules[3] = FModules[1] * 2;
  }
}

String TKoBarcode::MakeModules() {
  // FBCText ends as the text to show: trimmed for digit types and rewritten by encoders that pad,
  // prepend a zero or add a check digit. Width runs this too, so each measurement follows the
  // current settings.
  FBCText = FBarCode;
  ComputeWidthClasses();
  // The type is clamped for the lookup; a type out of range still raises in the switch below.
  if (BarcodeTypeInfo[qBound(0, int(FBarCodeType), int(bcTypeUndefined))].DigitsOnly) {
    FBCText = FBarCode.trimmed();
    for (QChar C : FBCText)
      if (C < '0' || C > '9') throw Exception("Barcode must be numeric");
  }
  switch (FBarCodeType) {
    case bcCode_2_5_interleaved: return Code2of5Interleaved(FBCText);
    case bcCode_2_5_industrial: return Code2of5Industrial(FBCText);
    case bcCode_2_5_matrix: return Code2of5Matrix(FBCText);
    case bcCode39: return Code39(FBCText, FUseCheckSum);
    // The encoder gets the Full ASCII sequences, while FBCText keeps the text as typed for
    // display.
    case bcCode39Extended: return Code39(ToFullAscii(FBCText, "Code39", false), FUseCheckSum);
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C:
      return Code128(FBCText, FBarCodeType);
    case bcCode93: return Code93(FBCText);
    case bcCode93Extended: return Code93(ToFullAscii(FBCText, "Code93", true));
    case bcCodeMSI: return CodeMSI(FBCText, FUseCheckSum);
    case bcCodePostNet: return CodePostNet(FBCText, FUseCheckSum);
    case bcCodeCodabar: return CodeCodabar(FBCText);
    case bcCodeEAN8: return CodeEAN8(FBCText, FUseCheckSum);
    case bcCodeEAN13: return CodeEAN13(FBCText, FUseCheckSum);
    case bcCodeUPC_A: return CodeUPC_A(FBCText, FUseCheckSum);
    case bcCodeUPC_E0: case bcCodeUPC_E1: return CodeUPC_E(FBCText, FBarCodeType);
    case bcCodeUPC_Supp2: return CodeSupp(FBCText, 2, "UPC_Supp2");
    case bcCodeUPC_Supp5: return CodeSupp(FBCText, 5, "UPC_Supp5");
    default: throw Exception(QStringLiteral("%1: wrong BarcodeType").arg(ClassName()));
  }
}

int TKoBarcode::ModuleWidth(QChar C) const {
  const ushort U = C.unicode();
  if (U >= '0' && U <= '3') return FModules[U - '0'];
  if (U >= '5' && U <= '8') return FModules[U - '5'];
  if (U >= 'A' && U <= 'D') return FModules[U - 'A'];
  // Any other character raises. With widths 2, 5, 7, 10, '1' and '6' are both 5 pixels.
  throw Exception(QStringLiteral("%1: internal Error").arg(ClassName()));
}

int TKoBarcode::ModulesWidth(const String& Modules, int Count) const {
  int W = 0;
  // A Count beyond the string's length is cut to that length.
  for (int I = 0; I < Modules.size() && I < Count; ++I) W += ModuleWidth(Modules[I]);
  return W;
}

int TKoBarcode::WidthOf(const String& Modules) const {
  int W = ModulesWidth(Modules, Modules.size());
  if (FShowText && IsEanUpc()) {
    // EAN/UPC codes with shown text grow by 15%, and the UPC types by 10% of that: 95 pixels
    // become 109, and 120 for UPC-A.
    W += int(Round(W * 0.15));
    if (FBarCodeType == bcCodeUPC_A || FBarCodeType == bcCodeUPC_E0 || FBarCodeType == bcCodeUPC_E1)
      W += int(Round(W * 0.1));
  }
  return W;
}

int TKoBarcode::PartialWidth(const String& Modules, int Count, int FullWidth) const {
  int W = ModulesWidth(Modules, Count);
  // Adds the same 10% of the full width that DrawBarcode puts before the first bar, giving module
  // Count's x offset.
  if (FShowText && IsEanUpc()) W += int(Round(FullWidth * 0.1));
  return W;
}

// Builds the modules afresh on each call, so bad text raises here too.
int TKoBarcode::Width() { return WidthOf(MakeModules()); }

void TKoBarcode::SetWidth(int Value) {
  // At most the setter's limit of 49, so that a drawing of no width still ends.
  FModul = 1;
  while (FModul < 49 && Width() < Value) ++FModul;
  // The loop stops at the first module width that reaches Value; stepping back leaves the widest
  // drawing still narrower, or 1. Widths 109 at 1 and 218 at 2 with Value 200 end at 1.
  if (FModul >= 2 && Width() >= Value) --FModul;
}

void TKoBarcode::DrawBarcode(TCanvas* Canvas) {
  TFont SavedFont;
  TPen SavedPen;
  TBrush SavedBrush;
  SavedFont.Assign(Canvas->Font());
  SavedPen.Assign(Canvas->Pen());
  SavedBrush.Assign(Canvas->Brush());
  // Puts the saved font, pen and brush back on every exit, an exception included.
  struct Restore {
    TCanvas* C; TFont* F; TPen* P; TBrush* B;
    ~Restore() { C->SetFont(F); C->SetPen(P); C->SetBrush(B); }
  } Restorer{Canvas, &SavedFont, &SavedPen, &SavedBrush};

  const String Modules = MakeModules();
  const int FullWidth = WidthOf(Modules);

  // Text size.
  Canvas->SetFont(FShowTextFont.get());
  if (FAutoFontSize) {
    // Bounded: an empty text never reaches the drawing's width.
    int Size = 2;
    Canvas->Font()->SetSize(Size);
    while (Size < 1000 && Canvas->TextWidth(FBCText) < FullWidth) Canvas->Font()->SetSize(++Size);
    // Grown until the text spans the code, then cut: size 20 becomes 13 for EAN-8 and UPC-A, else
    // 15.
    Size = FBarCodeType == bcCodeEAN8 || FBarCodeType == bcCodeUPC_A ? int(Size * 0.65) : int(Size * 0.75);
    Canvas->Font()->SetSize(qMax(1, Size));
    // The text takes at most half the height, so that bars remain.
    while (Size > 1 && 2 * Canvas->TextHeight("8") > FHeight) {
      Size = qMax(1, int(Size * 0.5));
      Canvas->Font()->SetSize(Size);
    }
    // The fitted size stays in FShowTextFont for later drawings as well.
    FShowTextFont->Assign(Canvas->Font());
  }
  ShowTextW1 = Canvas->TextWidth("8");
  // One digit's height sets the text band taken from the bars and the guard bars' reach.
  ShowTextH1 = Canvas->TextHeight("8");
  Canvas->SetFont(&SavedFont);

  // Positions up to stpTopCenter in the enum's order put the text above the bars.
  const bool TopText = FShowTextPosition <= stpTopCenter;
  if (FShowText) {
    Canvas->SetFont(FShowTextFont.get());
    Canvas->Pen()->SetColor(FShowTextFont->Color());
    Canvas->Brush()->SetColor(clWhite);
    Canvas->Brush()->SetStyle(bsSolid);
    const int Y = TopText ? FTop : FTop + FHeight - Canvas->TextHeight(FBCText);
    // Piece takes a 1-based start in FBCText; At(N) is module N's left edge plus one pixel, since
    // PartialWidth includes the bars' offset. EAN-13's first digit sits in the left margin.
    auto Piece = [&](int From, int Count, int X) { Canvas->TextOut(X, Y, FBCText.mid(From - 1, Count)); };
    auto At = [&](int N) { return FLeft + PartialWidth(Modules, N, FullWidth) + 1; };
    switch (FBarCodeType) {
      case bcCodeEAN8:
        Piece(1, 4, At(3));
        Piece(5, 4, At(23));
        break;
      case bcCodeEAN13:
        Piece(1, 1, FLeft + 1);
        Piece(2, 6, At(3));
        Piece(8, 6, At(31));
        break;
      case bcCodeUPC_A:
        Piece(1, 1, FLeft + 1);
        Piece(2, 5, At(7));
        Piece(7, 5, At(32));
        // The check digit stands at module 59, past the end guard, in the extra room WidthOf gives
        // UPC types.
        Piece(12, 1, At(59));
        break;
      case bcCodeUPC_E0:
      case bcCodeUPC_E1:
        Piece(1, 1, FLeft + 1);
        Piece(2, 6, At(4));
        Piece(8, 1, At(34));
        break;
      default: {
        const int TW = Canvas->TextWidth(FBCText);
        int X = FLeft;
        // Other symbologies show the whole text, aligned across FullWidth as the position asks.
        if (FShowTextPosition == stpTopRight || FShowTextPosition == stpBottomRight)
          X = FLeft + FullWidth - TW;
        else if (FShowTextPosition == stpTopCenter || FShowTextPosition == stpBottomCenter)
          X = FLeft + (FullWidth - TW) / 2;
        Canvas->TextOut(X, Y, FBCText);
        break;
      }
    }
  }

  // The bars. A top text has its band above the bars; guard bars reach into a
  // bottom text band.
  int X = FLeft;
  // The left margin that EAN/UPC codes keep for their first digit.
  if (FShowText && IsEanUpc()) X += int(Round(FullWidth * 0.1));
  // FHeight 60 with a digit height of 14 gives bars 46 high; with bottom text the guard bars reach
  // 7 further, and half bars start 23 below the bar top.
  const int H = FHeight - (FShowText ? ShowTextH1 : 0);
  const int BarTop = FShowText && TopText ? FTop + ShowTextH1 : FTop;
  auto IsGuard = [&](int I) {
    if (!FShowText || TopText) return false;
    switch (FBarCodeType) {
      // Module index ranges of the start, centre and end guards as the encoders build them; for
      // UPC-A also the first and last digit.
      case bcCodeEAN8: return I <= 2 || (I >= 19 && I <= 23) || I >= 40;
      case bcCodeEAN13: return I <= 2 || (I >= 27 && I <= 31) || I >= 56;
      case bcCodeUPC_A: return I <= 6 || (I >= 27 && I <= 31) || I >= 52;
      case bcCodeUPC_E0: case bcCodeUPC_E1: return I <= 2 || I >= 27;
      default: return false;
    }
  };
  Canvas->Pen()->SetWidth(1);
  Canvas->Brush()->SetStyle(bsSolid);
  for (int I = 0; I < Modules.size(); ++I) {
    const QChar C = Modules[I];
    const int W = ModuleWidth(C);
    const bool Space = C.unicode() <= '3';
    const bool Half = C.unicode() >= 'A';
    const int Y1 = Half ? BarTop + H / 2 : BarTop;
    const int Y2 = BarTop + H + (IsGuard(I) ? ShowTextH1 / 2 : 0);  // first row below
    // Skips modules of no width and a band of no height, as when FHeight is below the text height.
    if (W > 0 && Y2 > Y1) {
      Canvas->Brush()->SetColor(Space ? FColor : FColorBar);
      Canvas->FillRect(TRect(X, Y1, X + W, Y2));
    }
    X += W;
  }
}
