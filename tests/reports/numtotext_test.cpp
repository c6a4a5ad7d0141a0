/*
 * Checks the conversion of amounts into cheque words in English and Czech. Each table row goes
 * through NumToWordsEN or NumToWordsCZ with a space separator and an empty sub-currency word, so
 * the default cent wording is what gets compared. Further tests cover the NumToWords dispatcher
 * with its language code, separator and sub-currency word, and the "Number out of range" error for
 * huge and non-finite values. A random sweep feeds bit patterns to FuzzAmountInWords.
 */
#include "NumToText.h"
#include "reports_fuzz_targets.h"

#include "SysExcept.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <gtest/gtest.h>

namespace {

// One table row: Currency is a style ("short" or "long", matched without regard to case, as the
// "SHORT" row shows), a word of the caller's such as "EUR" that is printed as written, or empty,
// which prints no unit word but still names the cents.
struct AmountCase {
  double Value;
  const char* Currency;
  const char* Expected;
};

// Cheque wording: the singular only for exactly one unit or one cent, the amount
// rounded to cents first.
TEST(NumToText, EnglishWords) {
  // The sign follows the amount after rounding to cents: -0.5 keeps "minus" and speaks the zero
  // whole part, while -0.004 rounds to 0.00 and prints plain "Zero Dollars".
  const AmountCase Cases[] = {
      {0, "short", "Zero Dollars"},
      {-5, "short", "minus Five Dollars"},
      {-0.5, "short", "minus Zero Dollars Fifty Cents"},
      {-0.004, "short", "Zero Dollars"},
      {0.01, "short", "Zero Dollars One Cent"},
      {0.02, "short", "Zero Dollars Two Cents"},
      {0.21, "short", "Zero Dollars Twenty One Cents"},
      {0.5, "short", "Zero Dollars Fifty Cents"},
      // Rounded to cents first: the cents come to 100 and carry into the whole part.
      {1.999, "short", "Two Dollars"},
      {0.999, "short", "One Dollar"},
      {1.01, "short", "One Dollar One Cent"},
      {5.5, "", "Five Fifty Cents"},
      {1, "short", "One Dollar"},
      {2, "long", "Two Dollars"},
      {5, "SHORT", "Five Dollars"},
      {21, "short", "Twenty One Dollars"},
      {22, "short", "Twenty Two Dollars"},
      {101, "short", "One Hundred One Dollars"},
      {201, "long", "Two Hundred One Dollars"},
      {200, "short", "Two Hundred Dollars"},
      {1000, "short", "One Thousand Dollars"},
      {1001, "short", "One Thousand One Dollars"},
      {1000001, "short", "One Million One Dollars"},
      {2000, "", "Two Thousand"},
      {22000, "", "Twenty Two Thousand"},
      {1e6, "", "One Million"},
      {2e6, "", "Two Million"},
      {5e6, "", "Five Million"},
      {1e9, "", "One Billion"},
      {2e9, "", "Two Billion"},
      {5e9, "", "Five Billion"},
      {1e12, "", "One Trillion"},
      {2e12, "", "Two Trillion"},
      {2001201, "long", "Two Million One Thousand Two Hundred One Dollars"},
      {1234.56, "short", "One Thousand Two Hundred Thirty Four Dollars Fifty Six Cents"},
      {3.25, "EUR", "Three EUR Twenty Five Cents"},
      {999999999999999, "",
       "Nine Hundred Ninety Nine Trillion Nine Hundred Ninety Nine Billion Nine Hundred Ninety Nine Million "
       "Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine"},
  };
  // The streamed value names the failing row, because several rows expect similar text.
  for (const auto& C : Cases)
    EXPECT_EQ(NumToWordsEN(" ", C.Currency, "", C.Value), String::fromUtf8(C.Expected)) << C.Value;
  // A sub-currency word of the caller's is used as written, whatever the count.
  EXPECT_EQ(NumToWordsEN(" ", "EUR", "ct", 3.25), "Three EUR Twenty Five ct");
  EXPECT_EQ(NumToWordsEN(" ", "EUR", "ct", 3.01), "Three EUR One ct");
}

// Czech agreement: koruna / koruny / korun by the whole amount as spoken ("dvacet
// dva" takes koruny, "dvacet jedna" and "sto jedna" take korun), the numerals one and
// two in the gender of their noun, haléř / haléře / haléřů by the cents.
TEST(NumToText, CzechWordsEveryForm) {
  // Thousands and millions take the masculine numerals (jeden tisíc, dva tisíce, jeden milión) and
  // miliarda the feminine (jedna miliarda, dvě miliardy). The scale nouns agree with their group's
  // last numeral in the same way as the currency noun: 21e6 gives "miliónů" and 22e6 "milióny". A
  // caller's currency word such as "Kč" is printed unchanged, but the haléř word is still
  // declined.
  const AmountCase Cases[] = {
      {0, "long", "nula korun českých"},
      {-5, "long", "mínus pět korun českých"},
      {-0.5, "short", "mínus nula korun padesát haléřů"},
      {-0.001, "short", "nula korun"},
      {0.01, "long", "nula korun českých jeden haléř"},
      {0.02, "short", "nula korun dva haléře"},
      {0.04, "short", "nula korun čtyři haléře"},
      {0.05, "short", "nula korun pět haléřů"},
      {0.12, "short", "nula korun dvanáct haléřů"},
      {0.21, "short", "nula korun dvacet jedna haléřů"},
      {0.31, "", "nula třicet jedna haléřů"},
      {0.91, "long", "nula korun českých devadesát jedna haléřů"},
      {0.22, "short", "nula korun dvacet dva haléře"},
      {0.5, "", "nula padesát haléřů"},
      {1.999, "long", "dvě koruny české"},
      {5.5, "", "pět padesát haléřů"},
      {1, "long", "jedna koruna česká"},
      {2, "long", "dvě koruny české"},
      {3, "short", "tři koruny"},
      {4, "short", "čtyři koruny"},
      {5, "long", "pět korun českých"},
      {11, "short", "jedenáct korun"},
      {12, "short", "dvanáct korun"},
      {14, "long", "čtrnáct korun českých"},
      {21, "long", "dvacet jedna korun českých"},
      {22, "long", "dvacet dvě koruny české"},
      {24, "short", "dvacet čtyři koruny"},
      {25, "short", "dvacet pět korun"},
      {32, "short", "třicet dvě koruny"},
      {101, "long", "sto jedna korun českých"},
      {102, "short", "sto dvě koruny"},
      {112, "short", "sto dvanáct korun"},
      {200, "long", "dvě stě korun českých"},
      {300, "short", "tři sta korun"},
      {400, "short", "čtyři sta korun"},
      {500, "short", "pět set korun"},
      {1000, "long", "jeden tisíc korun českých"},
      {1001, "short", "jeden tisíc jedna korun"},
      {2000, "long", "dva tisíce korun českých"},
      {5000, "", "pět tisíc"},
      {21000, "", "dvacet jeden tisíc"},
      {22000, "long", "dvacet dva tisíce korun českých"},
      {1e6, "", "jeden milión"},
      {2e6, "", "dva milióny"},
      {5e6, "", "pět miliónů"},
      {21e6, "", "dvacet jedna miliónů"},
      {22e6, "", "dvacet dva milióny"},
      {121e6, "", "sto dvacet jedna miliónů"},
      {1e9, "", "jedna miliarda"},
      {2e9, "", "dvě miliardy"},
      {5e9, "", "pět miliard"},
      {21e9, "", "dvacet jedna miliard"},
      {22e9, "", "dvacet dvě miliardy"},
      {1e12, "", "jeden bilión"},
      {2e12, "", "dva bilióny"},
      {5e12, "", "pět biliónů"},
      {21e12, "", "dvacet jedna biliónů"},
      {21021021.21, "short", "dvacet jedna miliónů dvacet jeden tisíc dvacet jedna korun dvacet jedna haléřů"},
      {2001201, "long", "dva milióny jeden tisíc dvě stě jedna korun českých"},
      {1000002.02, "short", "jeden milión dvě koruny dva haléře"},
      {1234.56, "short", "jeden tisíc dvě stě třicet čtyři koruny padesát šest haléřů"},
      {12.34, "Kč", "dvanáct Kč třicet čtyři haléře"},
      {999999999999999, "",
       "devět set devadesát devět biliónů devět set devadesát devět miliard devět set devadesát devět miliónů "
       "devět set devadesát devět tisíc devět set devadesát devět"},
  };
  // Both the currency and the expected text are converted with fromUtf8 because they hold
  // non-ASCII letters; NumToWordsCZ takes the currency as a String.
  for (const auto& C : Cases)
    EXPECT_EQ(NumToWordsCZ(" ", String::fromUtf8(C.Currency), "", C.Value), String::fromUtf8(C.Expected)) << C.Value;
}

// The language code is matched without regard to case ("cz" and "CZ"), and any other code,
// including "DE" or an empty one, falls back to English. The separator joins every word, so an
// empty separator runs the words together and "-" also goes before the sub-currency word.
// NumToWords takes the style before the value and the sub-currency word last.
TEST(NumToText, LanguageSeparatorAndSubCurrency) {
  EXPECT_EQ(NumToWords("cz", " ", "short", 1, ""), "jedna koruna");
  EXPECT_EQ(NumToWords("DE", " ", "short", 1, ""), "One Dollar");
  EXPECT_EQ(NumToWords("", " ", "short", 1, ""), "One Dollar");
  EXPECT_EQ(NumToWords("EN", "", "short", 21.5, ""), "TwentyOneDollarsFiftyCents");
  EXPECT_EQ(NumToWords("CZ", "-", "", 0.25, "h"), "nula-dvacet-pět-h");
}

// The tables go up to 999999999999999; 1e15, its negative, 1e300, NaN and both infinities must
// throw Exception with exactly this message in both languages.
TEST(NumToText, OutOfRange) {
  const double Bad[] = {1e15, -1e15, 1e300, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double V : Bad) {
    for (const char* Lang : {"EN", "CZ"}) {
      try {
        NumToWords(Lang, " ", "short", V, "");
        ADD_FAILURE() << "no error for " << V;
      } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Number out of range") << V;
      }
    }
  }
}

// Amounts of any bit pattern give words or the range error, nothing else.
TEST(NumToText, RandomAmounts) {
  // A fixed seed makes every run draw the same 20000 amounts.
  std::mt19937_64 Rng(4711);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t Bits = Rng();
    double V;
    // Odd iterations reinterpret the raw 64 bits as a double, which reaches NaN, the infinities
    // and subnormals. Even iterations take the top 53 bits as an integer, scale it down by 0 to 59
    // binary places and take the sign from the low bit, which mostly gives finite amounts with
    // fractional cents.
    if (i % 2)
      std::memcpy(&V, &Bits, sizeof V);
    else
      V = std::ldexp(static_cast<double>(Bits >> 11), -int(Rng() % 60)) * ((Bits & 1) ? -1 : 1);
    // The target gets the amount's 8 bytes followed by one random extra byte.
    uint8_t Data[9];
    std::memcpy(Data, &V, sizeof V);
    Data[8] = uint8_t(Rng());
    FuzzAmountInWords(Data, sizeof Data);
  }
}

}  // namespace
