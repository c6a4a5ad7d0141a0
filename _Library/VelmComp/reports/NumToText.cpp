#include "NumToText.h"

#include "SysExcept.h"
#include "SysUtils.h"

#include <cmath>
#include <memory>

namespace {

const char* const EnDigits[20] = {"",        "One",     "Two",       "Three",    "Four",
                                  "Five",    "Six",     "Seven",     "Eight",    "Nine",
                                  "Ten",     "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                  "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const EnTens[10] = {"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

const char* const CzDigits[20] = {"",        "",        "",           "tři",      "čtyři",
                                  "pět",     "šest",    "sedm",       "osm",      "devět",
                                  "deset",   "jedenáct", "dvanáct",   "třináct",  "čtrnáct",
                                  "patnáct", "šestnáct", "sedmnáct",  "osmnáct",  "devatenáct"};
const char* const CzTens[10] = {"",        "",         "dvacet",    "třicet",   "čtyřicet",
                                "padesát", "šedesát",  "sedmdesát", "osmdesát", "devadesát"};

// The Czech noun after a count as it is spoken (tens before units, "dvacet dva"):
// the singular for exactly one; the "few" form when the last word is two, three or
// four (2-4, 22-24, 102-104 ..., not 12-14); else the genitive plural ("pět korun",
// "dvacet jedna korun", "sto jedna korun", "nula korun").
const char* CzForm(Int64 n, const char* One, const char* Few, const char* Many) {
  if (n == 1) return One;
  const Int64 Last = n % 10, LastTwo = n % 100;
  if (Last >= 2 && Last <= 4 && !(LastTwo >= 12 && LastTwo <= 14)) return Few;
  return Many;
}

}  // namespace

void TNumToTextUniv::AddText(const String& v) {
  if (v.isEmpty()) return;
  if (!Text.isEmpty()) Text += Separator;
  Text += v;
}

bool TNumToTextUniv::CurrencyIsBuiltIn() const {
  return SameText(Currency, "short") || SameText(Currency, "long");
}

void TNumToTextUniv::Convert() {
  Text.clear();
  const bool Negative = Value < 0;
  Value = std::fabs(Value);
  // The amount is rounded to whole cents first (halves to even), then split, so
  // that 1.999 is two units and not one unit with its cents dropped.
  const long double Cents = std::isfinite(Value) ? std::nearbyint(static_cast<long double>(Value) * 100.0L) : 0;
  if (!std::isfinite(Value) || Value >= 1e15 || Cents >= 1e17L) throw Exception("Number out of range");
  const Int64 P = static_cast<Int64>(Cents);
  // An amount that rounds to nothing has no sign.
  if (Negative && P > 0) AddNegative();
  FWhole = P / 100;
  FCents = int(P % 100);
  if (FWhole == 0) {
    AddZero();
  } else {
    Int64 Scale = 1000000000000LL;  // 10^12, the group of exp 5
    for (int e = 5; e >= 1; --e, Scale /= 1000) {
      const int g = static_cast<int>((FWhole / Scale) % 1000);
      if (g == 0) continue;
      if (g >= 100) AddHundreds(g / 100, e);
      AddTens(g % 100, e);
      AddExp(g, e);
    }
  }
  AddCurrency();
  if (FCents > 0) {
    AddTens(FCents, 0);
    AddSubCurrency();
  }
}

// ---- English ------------------------------------------------------------------

void TNumToTextEN::AddCurrency() {
  if (Currency.isEmpty()) return;
  if (CurrencyIsBuiltIn())
    AddText(WholePart() == 1 ? "Dollar" : "Dollars");
  else
    AddText(Currency);
}

void TNumToTextEN::AddSubCurrency() {
  AddText(!SubCurrency.isEmpty() ? SubCurrency : CentsPart() == 1 ? String("Cent") : String("Cents"));
}

void TNumToTextEN::AddNegative() { AddText("minus"); }

void TNumToTextEN::AddDigit(int num, int) {
  if (num >= 1 && num <= 19) AddText(EnDigits[num]);
}

void TNumToTextEN::AddTens(int num, int exp) {
  if (num >= 20) {
    AddText(EnTens[num / 10]);
    AddDigit(num % 10, 0);
  } else {
    AddDigit(num, exp);
  }
}

void TNumToTextEN::AddHundreds(int num, int) {
  AddDigit(num, 1);
  AddText("Hundred");
}

void TNumToTextEN::AddExp(int, int exp) {
  static const char* const Words[6] = {"", "", "Thousand", "Million", "Billion", "Trillion"};
  if (exp >= 2 && exp <= 5) AddText(Words[exp]);
}

void TNumToTextEN::AddZero() { AddText("Zero"); }

// ---- Czech --------------------------------------------------------------------

void TNumToTextCZ::AddCurrency() {
  if (Currency.isEmpty()) return;
  if (!CurrencyIsBuiltIn()) {
    AddText(Currency);
    return;
  }
  const Int64 n = WholePart();
  AddText(String::fromUtf8(CzForm(n, "koruna", "koruny", "korun")));
  if (SameText(Currency, "long")) AddText(String::fromUtf8(CzForm(n, "česká", "české", "českých")));
}

void TNumToTextCZ::AddSubCurrency() {
  AddText(SubCurrency.isEmpty() ? String::fromUtf8(CzForm(CentsPart(), "haléř", "haléře", "haléřů")) : SubCurrency);
}

void TNumToTextCZ::AddNegative() { AddText(String::fromUtf8("mínus")); }

void TNumToTextCZ::AddDigit(int num, int exp) {
  // One and two agree with the gender of what they count: haléř, tisíc, milión and
  // bilión are masculine, koruna (the units) and miliarda feminine.
  const bool Feminine = exp == 1 || exp == 4;
  if (num == 1)
    AddText(Feminine ? "jedna" : "jeden");
  else if (num == 2)
    AddText(String::fromUtf8(Feminine ? "dvě" : "dva"));
  else if (num >= 3 && num <= 19)
    AddText(String::fromUtf8(CzDigits[num]));
}

void TNumToTextCZ::AddTens(int num, int exp) {
  if (num >= 20) {
    // The units after the tens agree as well: "dvacet dvě koruny", "dvacet dva haléře";
    // one after the tens is "jedna" ("dvacet jedna korun", "dvacet jedna haléřů",
    // "dvacet jedna miliónů"), but for thousands "dvacet jeden tisíc".
    AddText(String::fromUtf8(CzTens[num / 10]));
    if (num % 10 == 1 && exp != 2)
      AddText("jedna");
    else
      AddDigit(num % 10, exp);
  } else {
    AddDigit(num, exp);
  }
}

void TNumToTextCZ::AddHundreds(int num, int) {
  if (num > 1) AddDigit(num, 1);
  if (num == 1)
    AddText("sto");
  else if (num == 2)
    AddText(String::fromUtf8("stě"));
  else if (num <= 4)
    AddText("sta");
  else
    AddText("set");
}

void TNumToTextCZ::AddExp(int num, int exp) {
  switch (exp) {
    case 2: AddText(String::fromUtf8(CzForm(num, "tisíc", "tisíce", "tisíc"))); break;
    case 3: AddText(String::fromUtf8(CzForm(num, "milión", "milióny", "miliónů"))); break;
    case 4: AddText(String::fromUtf8(CzForm(num, "miliarda", "miliardy", "miliard"))); break;
    case 5: AddText(String::fromUtf8(CzForm(num, "bilión", "bilióny", "biliónů"))); break;
    default: break;
  }
}

void TNumToTextCZ::AddZero() { AddText("nula"); }

// ---- entry points -------------------------------------------------------------

String NumToWords(const String& Lang, const String& Separator, const String& Currency, double Value,
                  const String& SubCurrency) {
  std::unique_ptr<TNumToTextUniv> N;
  if (SameText(Lang, "CZ"))
    N = std::make_unique<TNumToTextCZ>();
  else
    N = std::make_unique<TNumToTextEN>();
  N->Value = Value;
  N->Separator = Separator;
  N->Currency = Currency;
  N->SubCurrency = SubCurrency;
  N->Convert();
  return N->Text;
}

String NumToWordsEN(const String& Separator, const String& Currency, const String& SubCurrency, double Value) {
  return NumToWords("EN", Separator, Currency, Value, SubCurrency);
}

String NumToWordsCZ(const String& Separator, const String& Currency, const String& SubCurrency, double Value) {
  return NumToWords("CZ", Separator, Currency, Value, SubCurrency);
}
