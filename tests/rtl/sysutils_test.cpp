// Strings, integer and float conversions, FormatFloat, Format and rounding.
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "../PrintQString.h"
#include "../UserLocale.h"

#include <gtest/gtest.h>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Settings with a decimal comma and a point for thousands, as many European locales.
TFormatSettings GermanSettings() {
  TFormatSettings FS;
  FS.DecimalSeparator = QLatin1Char(',');
  FS.ThousandSeparator = QLatin1Char('.');
  FS.DateSeparator = QLatin1Char('.');
  FS.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  FS.CurrencyString = QStringLiteral("EUR");
  FS.CurrencyFormat = 3;
  FS.NegCurrFormat = 8;
  return FS;
}

TEST(Strings, OneBasedCopyPosDeleteInsert) {
  const String S = QStringLiteral("Hello world");
  EXPECT_EQ(Copy(S, 1, 5), "Hello");
  EXPECT_EQ(Copy(S, 7, 100), "world");
  EXPECT_EQ(Copy(S, 0, 2), "He");  // an index below 1 counts as 1
  EXPECT_EQ(Copy(S, 12, 1), "");
  EXPECT_EQ(Copy(S, 3, -1), "");
  EXPECT_EQ(Pos(QStringLiteral("o"), S), 5);
  EXPECT_EQ(PosEx(QStringLiteral("o"), S, 6), 8);
  EXPECT_EQ(Pos(QStringLiteral("O"), S), 0);
  EXPECT_EQ(Pos(QString(), S), 0);
  EXPECT_EQ(PosEx(QStringLiteral("d"), S, 12), 0);
  String T = S;
  Delete(T, 6, 6);
  EXPECT_EQ(T, "Hello");
  Delete(T, 10, 1);  // beyond the end: nothing
  EXPECT_EQ(T, "Hello");
  Insert(QStringLiteral(", you"), T, 6);
  EXPECT_EQ(T, "Hello, you");
  Insert(QStringLiteral(">"), T, 0);
  EXPECT_EQ(T, ">Hello, you");
}

TEST(Strings, TrimRemovesControlCharactersButNotNoBreakSpace) {
  const String S = QString::fromUtf8("\t\r\n x \x01");
  EXPECT_EQ(Trim(S), "x");
  EXPECT_EQ(TrimLeft(S), QString::fromUtf8("x \x01"));
  EXPECT_EQ(TrimRight(S), QString::fromUtf8("\t\r\n x"));
  const String Nbsp = QString(QChar(0xA0)) + QStringLiteral("x");
  EXPECT_EQ(Trim(Nbsp), Nbsp);
}

TEST(Strings, CaseRoutinesAsciiAgainstUnicode) {
  const String S = QString::fromUtf8("straße Äpfel abc");
  EXPECT_EQ(UpperCase(S), QString::fromUtf8("STRAßE ÄPFEL ABC"));
  EXPECT_EQ(LowerCase(QString::fromUtf8("ÄPFEL ABC")), QString::fromUtf8("Äpfel abc"));
  EXPECT_EQ(AnsiUpperCase(QString::fromUtf8("äpfel")), QString::fromUtf8("ÄPFEL"));
  EXPECT_EQ(AnsiLowerCase(QString::fromUtf8("ÄPFEL")), QString::fromUtf8("äpfel"));
  EXPECT_TRUE(SameText(QStringLiteral("Abc"), QStringLiteral("aBC")));
  EXPECT_FALSE(SameText(QString::fromUtf8("Ä"), QString::fromUtf8("ä")));
  EXPECT_TRUE(AnsiSameText(QString::fromUtf8("Ä"), QString::fromUtf8("ä")));
  EXPECT_LT(CompareText(QStringLiteral("abc"), QStringLiteral("ABD")), 0);
  EXPECT_GT(CompareText(QStringLiteral("abcd"), QStringLiteral("ABC")), 0);
  EXPECT_EQ(CompareText(QStringLiteral("x"), QStringLiteral("X")), 0);
  EXPECT_LT(CompareStr(QStringLiteral("B"), QStringLiteral("a")), 0);
  EXPECT_GT(AnsiCompareText(QString::fromUtf8("äb"), QString::fromUtf8("ÄA")), 0);
}

TEST(Strings, StringReplaceFlags) {
  struct Case { const char* S; const char* Old; const char* New; TReplaceFlags Flags; const char* Want; };
  const Case Cases[] = {
      {"aXbXc", "X", "-", {}, "a-bXc"},
      {"aXbXc", "X", "-", {rfReplaceAll}, "a-b-c"},
      {"aXbxc", "x", "-", {rfReplaceAll}, "aXb-c"},
      {"aXbxc", "x", "-", {rfReplaceAll, rfIgnoreCase}, "a-b-c"},
      {"aaa", "a", "aa", {rfReplaceAll}, "aaaaaa"},  // replaced text is not searched again
      {"abc", "", "x", {rfReplaceAll}, "abc"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(StringReplace(QString::fromUtf8(C.S), QString::fromUtf8(C.Old), QString::fromUtf8(C.New), C.Flags),
              QString::fromUtf8(C.Want))
        << C.S << " " << C.Old;
}

TEST(Strings, Quoting) {
  EXPECT_EQ(QuotedStr(QStringLiteral("it's")), "'it''s'");
  EXPECT_EQ(AnsiQuotedStr(QStringLiteral("a\"b"), QLatin1Char('"')), "\"a\"\"b\"");
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("'it''s' tail"), QLatin1Char('\'')), "it's");
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("plain"), QLatin1Char('\'')), "plain");
  EXPECT_EQ(AnsiDequotedStr(QStringLiteral("'open"), QLatin1Char('\'')), "'open");
  EXPECT_EQ(StringOfChar(QLatin1Char('-'), 3), "---");
  EXPECT_EQ(StringOfChar(QLatin1Char('-'), -1), "");
}

TEST(Integers, StrToIntAcceptsBlanksSignAndHex) {
  struct Case { const char* S; bool Ok; int Want; };
  const Case Cases[] = {
      {"42", true, 42},          {"  -17", true, -17},       {"+8", true, 8},
      {"$FF", true, 255},        {"$ff", true, 255},         {"0x1A", true, 26},
      {"-$10", true, -16},       {"$FFFFFFFF", true, -1},    {"$7FFFFFFF", true, INT32_MAX},
      {"2147483647", true, INT32_MAX},                       {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},  {"$100000000", false, 0},   {"", false, 0},
      {" ", false, 0},           {"12 ", false, 0},          {"1.5", false, 0},
      {"$", false, 0},           {"0x", false, 0},           {"- 5", false, 0},
      {"abc", false, 0},         {"$G1", false, 0},
  };
  for (const Case& C : Cases) {
    int V = 12345;
    EXPECT_EQ(TryStrToInt(QString::fromUtf8(C.S), V), C.Ok) << C.S;
    EXPECT_EQ(V, C.Ok ? C.Want : 12345) << C.S;
    EXPECT_EQ(StrToIntDef(QString::fromUtf8(C.S), -99), C.Ok ? C.Want : -99) << C.S;
  }
}

TEST(Integers, ErrorsAndWideValues) {
  try {
    StrToInt(QStringLiteral("12a"));
    FAIL() << "no exception";
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'12a' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), INT64_MAX);
  EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
  EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFF")), 0xFFFFFFFFLL);
  EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(Int64(1) << 40), "1099511627776");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-1), 2), "FFFFFFFFFFFFFFFF");
}

TEST(Rounding, RoundHalvesToEven) {
  struct Case { double V; Int64 Want; };
  const Case Cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},  {3.5, 4},  {-0.5, 0}, {-1.5, -2},
                        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-16.5, -16}, {1e15 + 0.5, 1000000000000000}};
  for (const Case& C : Cases) EXPECT_EQ(Round(C.V), C.Want) << C.V;
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_EQ(Trunc(2.7), 2);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Int(-2.75), -2.0);
}

TEST(Rounding, MulDivAndSameValue) {
  EXPECT_EQ(MulDiv(10, 3, 4), 8);     // 7.5 rounds away from zero
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);
  EXPECT_EQ(MulDiv(10, 1, 3), 3);
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 1000000000), -1);  // does not fit
  EXPECT_EQ(MulDiv(2000000000, 4, 8), 1000000000);           // 64-bit intermediate
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(1.0, 1.0001));
  EXPECT_TRUE(SameValue(1.0, 1.0001, 0.001));
}

TEST(Floats, FloatToStrShowsFifteenDigits) {
  const TFormatSettings FS;
  struct Case { double V; const char* Want; };
  const Case Cases[] = {
      {0, "0"}, {1.5, "1.5"}, {-1.5, "-1.5"}, {0.1 + 0.2, "0.3"}, {100, "100"}, {1e15, "1E15"},
      {123456789012345.0, "123456789012345"}, {0.0001, "0.0001"}, {0.00001, "1E-5"}, {-2.5e-7, "-2.5E-7"},
      {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FloatToStr(C.V, FS), C.Want) << C.V;
  EXPECT_EQ(FloatToStr(-1234.5, GermanSettings()), "-1234,5");
  EXPECT_EQ(CurrToStr(1234.5678, FS), "1234.5678");
  EXPECT_EQ(CurrToStr(0.00004, FS), "0");
}

// The largest doubles, whose fifteen digits round up beyond the largest double
// ("1.79769313486232E308"), are written with every digit, so that their text
// reads back as the same double; below them fifteen digits stay. The exponent
// and fixed forms and a format of fixed decimals write them so too.
TEST(Floats, TheLargestDoublesAreWrittenAsTextThatReadsBack) {
  const double Max = std::numeric_limits<double>::max();
  struct Case {
    double V;
    const char* Want;  // in the C form
    bool Same;         // reads back as the same double, not only as a number
  };
  const Case Cases[] = {
      {Max, "1.7976931348623157E308", true},
      {-Max, "-1.7976931348623157E308", true},
      {1.7976931348623151E308, "1.7976931348623151E308", true},  // the least that rounds up
      {1.797693134862315E308, "1.79769313486231E308", false},    // rounds down: fifteen digits
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324", true},
  };
  for (const TFormatSettings& FS : {TFormatSettings(), GermanSettings()}) {
    for (const Case& C : Cases) {
      String Want = QString::fromLatin1(C.Want);
      Want.replace(u'.', FS.DecimalSeparator);
      EXPECT_EQ(FloatToStr(C.V, FS), Want);
      Extended Back = 0;
      EXPECT_TRUE(TryStrToFloat(Want, Back, FS)) << Want.toStdString();
      if (C.Same) {
        EXPECT_EQ(Back, C.V) << Want.toStdString();
      }
      // fewer digits asked for, or the exponent and fixed forms: still a number
      for (const String& Text : {FloatToStrF(C.V, ffGeneral, 7, 0, FS), FloatToStrF(C.V, ffExponent, 15, 2, FS),
                                 FloatToStrF(C.V, ffFixed, 15, 2, FS), FormatFloat("0.00", C.V, FS)})
        EXPECT_TRUE(TryStrToFloat(Text, Back, FS)) << Text.toStdString();
    }
  }
}

TEST(Floats, StrToFloatUsesTheDecimalSeparator) {
  const TFormatSettings FS;
  const TFormatSettings DE = GermanSettings();
  struct Case { const char* S; bool Dot; bool Ok; double Want; };
  const Case Cases[] = {
      {"1.5", true, true, 1.5},     {" -2.25 ", true, true, -2.25}, {"1e3", true, true, 1000},
      {"1.5E-2", true, true, 0.015}, {".5", true, true, 0.5},        {"5.", true, true, 5},
      {"1,5", false, true, 1.5},    {"1,5", true, false, 0},        {"1.5", false, false, 0},
      {"1,000.5", true, false, 0},  {"", true, false, 0},           {"e5", true, false, 0},
      {"1e", true, false, 0},       {"abc", true, false, 0},        {"1e999", true, false, 0},
  };
  for (const Case& C : Cases) {
    Extended V = -7;
    EXPECT_EQ(TryStrToFloat(QString::fromUtf8(C.S), V, C.Dot ? FS : DE), C.Ok) << C.S;
    if (C.Ok) {
      EXPECT_DOUBLE_EQ(V, C.Want) << C.S;
    }
  }
  try {
    StrToFloat(QStringLiteral("x1"), FS);
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'x1' is not a valid floating point value");
  }
  EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("?"), 3.5, FS), 3.5);
}

TEST(Floats, FloatToStrFKinds) {
  const TFormatSettings FS;
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, FS), "1234.57");
  EXPECT_EQ(FloatToStrF(1234567.5, ffNumber, 15, 1, FS), "1,234,567.5");
  EXPECT_EQ(FloatToStrF(-1234.5, ffExponent, 4, 2, FS), "-1.235E+03");
  EXPECT_EQ(FloatToStrF(0.5, ffExponent, 3, 0, FS), "5.00E-1");
  EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2, FS), "$1,234.50");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, FS), "($1,234.50)");
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 0, GermanSettings()), "-1.235 EUR");
}

// A currency value is shown from the four decimals the currency type holds, not
// from 15 significant digits of the double: amounts of 14 digits keep their cents.
TEST(Currency, TextFromTheExactValue) {
  const TFormatSettings FS;
  struct Case { double V; TFloatFormat Format; int Digits; const char* Want; };
  const Case Cases[] = {
      {12345678901234.56, ffCurrency, 2, "$12,345,678,901,234.56"},  // 15 digits gave $12,345,678,901,234.60
      {-12345678901234.56, ffCurrency, 2, "($12,345,678,901,234.56)"},
      {-9999999999999.99, ffCurrency, 2, "($9,999,999,999,999.99)"},
      {922337203685.4775, ffCurrency, 4, "$922,337,203,685.4775"},
      {12345678901234.56, ffFixed, 2, "12345678901234.56"},
      {-12345678901234.56, ffNumber, 2, "-12,345,678,901,234.56"},
      {123456789012.3456, ffGeneral, 0, "123456789012.3456"},
      {1234.5678, ffGeneral, 0, "1234.5678"},
      {0.00004, ffGeneral, 0, "0"},         // below the fourth decimal
      {0.1 + 0.2, ffGeneral, 0, "0.3"},
      {1.005, ffCurrency, 2, "$1.01"},       // 1.0050 as the currency holds it, half away from zero
      {2.675, ffFixed, 2, "2.68"},
      {-0.004, ffCurrency, 2, "$0.00"},      // rounds to zero: no sign
      {-0.005, ffCurrency, 2, "($0.01)"},
      {999.999, ffCurrency, 2, "$1,000.00"},
      {0, ffCurrency, 0, "$0"},
      {1e15, ffCurrency, 2, "$1,000,000,000,000,000.00"},  // beyond the currency's range: the double's digits
      {-std::numeric_limits<double>::infinity(), ffCurrency, 2, "-INF"},
  };
  for (const Case& C : Cases) EXPECT_EQ(CurrToStrF(C.V, C.Format, C.Digits, FS), C.Want) << C.V;
  // Display formats and the plain text take the same exact value.
  EXPECT_EQ(FormatCurr(QStringLiteral("#,##0.00;(#,##0.00)"), -12345678901234.56, FS), "(12,345,678,901,234.56)");
  EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), 1.005, FS), "1.01");
  EXPECT_EQ(CurrToStr(12345678901234.56, FS), "12345678901234.56");
  // Exact decimals of any length (a BCD value, a sum) in the float formats.
  EXPECT_EQ(DecimalToStrF(QStringLiteral("-123456789012345678.125"), ffCurrency, 2, FS), "($123,456,789,012,345,678.13)");
  EXPECT_EQ(DecimalToStrF(QStringLiteral("0.000001"), ffGeneral, 0, FS), "1E-6");
  // The decimal a BCD value of six places stands for, and its count of millionths.
  EXPECT_EQ(ScaledDecimalText(-0.0000125, 6), "-0.000013");
  EXPECT_EQ(ScaledDecimalText(12345678901234.56, 4), "12345678901234.56");
  Int64 Units = 0;
  EXPECT_TRUE(DecimalUnits(-123.4567891, 6, Units));
  EXPECT_EQ(Units, -123456789);
  EXPECT_FALSE(DecimalUnits(1e13, 6, Units));  // beyond 64 bits
}

// The currency layouts of the locales: where the symbol goes, with or without a
// blank, and how a negative amount is shown; what the runtime writes it reads back.
TEST(Currency, LocaleLayouts) {
  struct Case { const char* Locale; const char* Positive; const char* Negative; const char* Large; };
  const Case Cases[] = {
      {"cs_CZ", "10,25 Kč", "-10,25 Kč", "-1\u00a0234\u00a0567,89 Kč"},
      {"sv_SE", "10,25 kr", "-10,25 kr", "-1\u00a0234\u00a0567,89 kr"},
      {"hu_HU", "10,25 Ft", "-10,25 Ft", "-1\u00a0234\u00a0567,89 Ft"},
      {"de_DE", "10,25 €", "-10,25 €", "-1.234.567,89 €"},
      {"fr_FR", "10,25 €", "(10,25 €)", "(1\u202f234\u202f567,89 €)"},
      {"en_US", "$10.25", "($10.25)", "($1,234,567.89)"},
      {"en_GB", "£10.25", "(£10.25)", "(£1,234,567.89)"},
      {"nl_NL", "€ 10,25", "(€ 10,25)", "(€ 1.234.567,89)"},
      {"pt_BR", "R$ 10,25", "R$ -10,25", "R$ -1.234.567,89"},
      {"es_MX", "$10.25", "$-10.25", "$-1,234,567.89"},
      {"ja_JP", "￥10", "(￥10)", "(￥1,234,568)"},
      {"C", "$10.25", "($10.25)", "($1,234,567.89)"},
  };
  for (const Case& C : Cases) {
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(C.Locale));
    const int D = FS.CurrencyDecimals;
    EXPECT_EQ(CurrToStrF(10.25, ffCurrency, D, FS), QString::fromUtf8(C.Positive)) << C.Locale;
    EXPECT_EQ(CurrToStrF(-10.25, ffCurrency, D, FS), QString::fromUtf8(C.Negative)) << C.Locale;
    EXPECT_EQ(CurrToStrF(-1234567.891, ffCurrency, D, FS), QString::fromUtf8(C.Large)) << C.Locale;
    EXPECT_EQ(Format(QStringLiteral("%m"), {10.25}, FS), QString::fromUtf8(C.Positive)) << C.Locale;
    for (const double V : {10.25, -10.25, -1234567.891}) {
      Extended Back = 0;
      const String Text = CurrToStrF(V, ffCurrency, D, FS);
      EXPECT_TRUE(TryDisplayTextToFloat(Text, Back, FS)) << C.Locale << " " << Text.toStdString();
      EXPECT_DOUBLE_EQ(Back, std::round(V * std::pow(10, D)) / std::pow(10, D)) << C.Locale;
    }
  }
}

// Numbers read back as the runtime's formats write them, and nothing looser.
TEST(Currency, DisplayTextToFloat) {
  const TFormatSettings US;
  const TFormatSettings CZ = TFormatSettings::Create(QStringLiteral("cs_CZ"));
  struct Case { const char* Text; bool Czech; bool Ok; double Want; };
  const Case Cases[] = {
      {"$10.25", false, true, 10.25},
      {"($0.01)", false, true, -0.01},
      {" $1,234.50 ", false, true, 1234.5},
      {"$12,345,678,901,234.56", false, true, 12345678901234.56},
      {"1,234.5", false, true, 1234.5},
      {"-1,234,567", false, true, -1234567},
      {"1234.5", false, true, 1234.5},
      {"-1.5E3", false, true, -1500},
      {"$1,23", false, false, 0},       // a group of two
      {"1,2345", false, false, 0},
      {"1234,567", false, false, 0},    // a first group of four
      {",123", false, false, 0},
      {"1,,234", false, false, 0},
      // the layouts of other programs: the sign and the symbol on either side
      {"-$10.25", false, true, -10.25},
      {"10.25$", false, true, 10.25},
      {"$ 10.25", false, true, 10.25},
      {"(10.25)", false, false, 0},     // parentheses only around a currency amount
      {"($-1)", false, false, 0},
      {"--1", false, false, 0},
      {"$", false, false, 0},
      {"$1,234.", false, false, 0},
      {"$1.2.3", false, false, 0},
      {"$1E3", false, false, 0},
      {"1\u00a0234,50 Kč", true, true, 1234.5},
      {"-1\u00a0234,50 Kč", true, true, -1234.5},
      {"10,25", true, true, 10.25},
      {"-1\u00a0234", true, true, -1234},
      {"Kč10,25", true, true, 10.25},
      {"10,25Kč", true, true, 10.25},
      {"1 234,50 Kč", true, false, 0},  // a blank is not the locale's group separator
      {"1.234,50", true, false, 0},
      {"(10,25 Kč)", true, true, -10.25},
      {"(10,25 Kč", true, false, 0},
      {"10,25 Kč)", true, false, 0},
      {"Kč 10,25 Kč", true, false, 0},
      {"10,25 $", true, false, 0},
  };
  for (const Case& C : Cases) {
    Extended V = -7;
    EXPECT_EQ(TryDisplayTextToFloat(QString::fromUtf8(C.Text), V, C.Czech ? CZ : US), C.Ok) << C.Text;
    if (C.Ok) {
      EXPECT_DOUBLE_EQ(V, C.Want) << C.Text;
    }
    // The exact reader takes the same texts, to the same amount.
    Int64 Units = -7, Want = 0;
    EXPECT_EQ(TryDisplayTextToCurrUnits(QString::fromUtf8(C.Text), Units, C.Czech ? CZ : US), C.Ok) << C.Text;
    if (C.Ok && DecimalUnits(C.Want, CurrencyScale, Want)) {
      EXPECT_EQ(Units, Want) << C.Text;
    }
  }
}

// A currency held as its count of 1/10000: read from the digits of its text and
// written from them, every digit of the whole range, never through a double.
TEST(Currency, UnitsExactFromTextToText) {
  const TFormatSettings US;
  const TFormatSettings CZ = TFormatSettings::Create(QStringLiteral("cs_CZ"));
  struct Case { const char* Text; Int64 Units; const char* Plain; const char* UsCurrency; const char* CzCurrency; };
  const Case Cases[] = {
      {"12345678901234.56", 123456789012345600, "12345678901234.56", "$12,345,678,901,234.56",
       "12\u00a0345\u00a0678\u00a0901\u00a0234,56 Kč"},
      {"-99999999999999.99", -999999999999999900, "-99999999999999.99", "($99,999,999,999,999.99)",
       "-99\u00a0999\u00a0999\u00a0999\u00a0999,99 Kč"},
      {"922337203685477.5807", INT64_MAX, "922337203685477.5807", "$922,337,203,685,477.58",
       "922\u00a0337\u00a0203\u00a0685\u00a0477,58 Kč"},
      {"-922337203685477.5808", INT64_MIN, "-922337203685477.5808", "($922,337,203,685,477.58)",
       "-922\u00a0337\u00a0203\u00a0685\u00a0477,58 Kč"},
      {"0.0001", 1, "0.0001", "$0.00", "0,00 Kč"},
      {"-0.02", -200, "-0.02", "($0.02)", "-0,02 Kč"},
      {"-0.005", -50, "-0.005", "($0.01)", "-0,01 Kč"},  // halves away from zero
      {"+1.5E3", 15000000, "1500", "$1,500.00", "1\u00a0500,00 Kč"},
      {"0.00005", 1, "0.0001", "$0.00", "0,00 Kč"},       // a fifth decimal rounds, halves away from zero
      {"-0.000049", 0, "0", "$0.00", "0,00 Kč"},           // rounds to zero: no sign
      {"-922337203685477.58075", INT64_MIN, "-922337203685477.5808", "($922,337,203,685,477.58)",
       "-922\u00a0337\u00a0203\u00a0685\u00a0477,58 Kč"},
  };
  for (const Case& C : Cases) {
    Int64 Units = 0;
    bool Overflow = true;
    ASSERT_TRUE(TryStrToCurrUnits(QString::fromLatin1(C.Text), Units, US, &Overflow)) << C.Text;
    EXPECT_FALSE(Overflow);
    EXPECT_EQ(Units, C.Units) << C.Text;
    EXPECT_EQ(UnitsDecimalText(Units, CurrencyScale), C.Plain);
    EXPECT_EQ(CurrUnitsToStr(Units, US), C.Plain);
    EXPECT_EQ(CurrUnitsToStrF(Units, ffCurrency, 2, US), C.UsCurrency);
    EXPECT_EQ(CurrUnitsToStrF(Units, ffCurrency, 2, CZ), QString::fromUtf8(C.CzCurrency));
    // What the runtime writes, it reads back to the same amount (to the cent shown).
    for (const TFormatSettings* FS : {&US, &CZ}) {
      Int64 Back = 7;
      const String Shown = CurrUnitsToStrF(Units, ffCurrency, 4, *FS);
      EXPECT_TRUE(TryDisplayTextToCurrUnits(Shown, Back, *FS)) << Shown.toStdString();
      EXPECT_EQ(Back, Units) << Shown.toStdString();
    }
  }
  // Every digit through the other forms and display formats.
  EXPECT_EQ(CurrUnitsToStrF(INT64_MAX, ffNumber, 4, US), "922,337,203,685,477.5807");
  EXPECT_EQ(CurrUnitsToStrF(INT64_MIN, ffFixed, 3, US), "-922337203685477.581");
  EXPECT_EQ(FormatCurrUnits(QStringLiteral("#,##0.0000;(#,##0.0000)"), INT64_MIN, US), "(922,337,203,685,477.5808)");
  EXPECT_EQ(FormatCurrUnits(QStringLiteral("0.00"), -999999999999999900, US), "-99999999999999.99");
  EXPECT_EQ(FormatCurrUnits(QStringLiteral("0.00"), 0, US), "0.00");
  // Beyond the range, and no number at all.
  struct Bad { const char* Text; bool Overflow; };
  const Bad Refused[] = {
      {"922337203685477.5808", true},  {"-922337203685477.5809", true}, {"922337203685477.58075", true},
      {"9223372036854775807", true},   {"1E15", true},                   {"1E999999999999", true},
      {"12x", false},                  {"", false},                      {"1,5", false},
      {"$10.25", false},  // the plain reader takes no currency string; the display reader does
  };
  for (const Bad& B : Refused) {
    Int64 Units = 7;
    bool Overflow = !B.Overflow;
    EXPECT_FALSE(TryStrToCurrUnits(QString::fromLatin1(B.Text), Units, US, &Overflow)) << B.Text;
    EXPECT_EQ(Overflow, B.Overflow) << B.Text;
    EXPECT_EQ(Units, 7) << B.Text;
  }
  Int64 Units = 0;
  bool Overflow = false;
  EXPECT_FALSE(TryDisplayTextToCurrUnits(QStringLiteral("($922,337,203,685,477.5809)"), Units, US, &Overflow));
  EXPECT_TRUE(Overflow);
  EXPECT_TRUE(TryStrToCurrUnits(QStringLiteral("1E-999999999999"), Units, US));  // far below a ten-thousandth
  EXPECT_EQ(Units, 0);
}

// The one reader of number texts (fields and the import read text through it):
// a number as the locale's own formats write it, from its digits, whatever the
// C library's locale; thousand separators only where the locale groups, the
// first group without a leading zero, no second notation. A text reads to the
// same amount as a float and as a currency.
TEST(NumberReader, TextsPerLocale) {
  const TUserLocale Czech("cs_CZ");  // the C library's locale too, where strtod read "1.5" as 1
  ASSERT_TRUE(Czech.Set()) << "the locale cs_CZ.UTF-8 is not installed";
  struct Case { const char* Locale; const char* Text; const char* Value; };  // Value nullptr: refused
  const Case Cases[] = {
      {"C", "0.025", "0.025"},
      {"C", "0,025", nullptr},  // a leading zero is no group of thousands
      {"C", "00,025", nullptr},
      {"C", "1,234.5", "1234.5"},
      {"C", "1,5", nullptr},
      {"C", " -1.5E3 ", "-1500"},
      {"en_US", "9,007,199,254,740,993", "9007199254740993"},
      {"en_US", "($1,234.50)", "-1234.5"},
      {"en_US", "0,123,456", nullptr},
      {"en_US", "1,2345", nullptr},
      {"de_DE", "0,025", "0.025"},
      {"de_DE", "0.025", nullptr},
      {"de_DE", "-0.025", nullptr},
      {"de_DE", "0.025,00 €-", nullptr},
      {"de_DE", "1.5", nullptr},  // no C notation beside the locale's
      {"de_DE", "1.500", "1500"},
      {"de_DE", "1.234.56", nullptr},
      {"de_DE", "25,00 €", "25"},
      {"de_DE", "-1.234.567,89 €", "-1234567.89"},
      {"de_DE", "0.025,00 €", nullptr},
      {"cs_CZ", "0,1", "0.1"},
      {"cs_CZ", "-2,5", "-2.5"},
      {"cs_CZ", "1234,5678", "1234.5678"},
      {"cs_CZ", "1\u00a0234,5", "1234.5"},
      {"cs_CZ", "0\u00a0025", nullptr},
      {"cs_CZ", "1.5", nullptr},
      {"cs_CZ", "1 234,5", nullptr},  // a blank is not the locale's group separator
      {"fr_FR", "1\u202f234,5", "1234.5"},
      // the two no-break blanks group alike: LibreOffice writes French numbers with U+00A0
      {"fr_FR", "1\u00a0234,5", "1234.5"},
      {"fr_FR", "-1\u00a0234\u00a0567,89", "-1234567.89"},
      {"fr_FR", "1\u00a0234\u202f567", "1234567"},
      {"fr_FR", "1\u00a023,5", nullptr},  // still groups of three
      {"fr_FR", "0\u00a0025", nullptr},
      {"fr_FR", "1 234,5", nullptr},  // a plain blank is no group separator
      {"fr_FR", "(1\u00a0234,50 €)", "-1234.5"},
      {"cs_CZ", "1\u202f234,5", "1234.5"},
      {"nl_NL", "€ 1.234,50", "1234.5"},
      {"sv_SE", "-0,5 kr", "-0.5"},
      {"hu_HU", "9\u00a0007\u00a0199\u00a0254\u00a0740\u00a0993", "9007199254740993"},
      {"pt_BR", "R$ -1.234,50", "-1234.5"},
      {"ja_JP", "￥1,235", "1235"},
      // currency texts as LibreOffice writes a sheet's currency cells "as shown"
      {"de_DE", "-2,50 €", "-2.5"},
      {"fr_FR", "1\u00a0234,57 €", "1234.57"},
      {"nl_NL", "€ 1.234,57 ", "1234.57"},
      {"pt_BR", "R$ 1.234,57 ", "1234.57"},
      {"en_US", "($2.50)", "-2.5"},
      // a sign twice, two amounts, another currency: refused
      {"de_DE", "(-2,50 €)", nullptr},
      {"de_DE", "-2,50 €-", nullptr},
      {"de_DE", "-(2,50 €)", nullptr},
      {"de_DE", "€ 2,50 €", nullptr},
      {"de_DE", "2,50 € 3", nullptr},
      {"de_DE", "2,50 Kč", nullptr},
      {"en_US", "-($2.50)", nullptr},
      {"ja_JP", "$1.00", nullptr},
      // the sign and the symbol on either side, parentheses, the symbol's common
      // variants and the locale's own signs, as LibreOffice writes them
      {"fr_FR", "-2,50 €", "-2.5"},
      {"fr_FR", "-1\u00a0234,57 €", "-1234.57"},
      {"nl_NL", "€ 2,50-", "-2.5"},
      {"nl_NL", "€ 1.234,57-", "-1234.57"},
      {"nl_NL", "-€ 2,50", "-2.5"},
      {"pt_BR", "(R$ 2,50)", "-2.5"},
      {"pt_BR", "(R$ 1.234,57)", "-1234.57"},
      {"pt_BR", "(R$ -2,50)", nullptr},
      {"ja_JP", "\u00a51,234.57", "1234.57"},
      {"ja_JP", "-\u00a52.50", "-2.5"},
      {"ja_JP", "-\uffe51,235", "-1235"},
      {"ja_JP", "\u00a51,234.57\u00a5", nullptr},
      {"bg_BG", "1\u00a0234,57 лв", "1234.57"},
      {"bg_BG", "-2,50 лв", "-2.5"},
      {"bg_BG", "1234,50\u00a0лв.", "1234.5"},
      {"bg_BG", "1 234,57 лв", nullptr},  // a plain blank groups nothing
      {"bg_BG", "1.234,57 лв", nullptr},
      {"ar_EG", "ج.م. 1\u066c234\u066b57", "1234.57"},
      {"ar_EG", "ج.م. 2\u066b50-", "-2.5"},
      {"ar_EG", "1\u066c234\u066b50\u00a0ج.م.\u200f", "1234.5"},
      {"ar_EG", "\u061c-2\u066b50\u00a0ج.م.\u200f", "-2.5"},
      {"ar_EG", "ج.م. 1,234.57", nullptr},  // not the locale's signs
      {"sv_SE", "\u22121\u00a0234,50\u00a0kr", "-1234.5"},
      {"de_DE", "€ 2,50", "2.5"},
      {"de_DE", "2,50-", nullptr},  // a sign after the number only in a currency text
      {"de_DE", "(2,50)", nullptr},
      // amounts typed with the symbol against the digits
      {"C", "$0.50", "0.5"},
      {"C", "-$1.25", "-1.25"},
      {"en_US", "$0.50", "0.5"},
      {"en_US", "($0.50)", "-0.5"},
      {"en_US", "-$1.25", "-1.25"},
      {"de_DE", "2,50 €", "2.5"},
      {"de_DE", "€2,50", "2.5"},
      {"fr_FR", "2,50\u00a0€", "2.5"},
      {"ja_JP", "\u00a50.50", "0.5"},
      {"bg_BG", "2,50 лв.", "2.5"},
      {"bg_BG", "лв.50", "50"},  // the point is no separator of Bulgarian numbers
      // a symbol of the locale's own that ends with a separator of its numbers
      {"ta_LK", "Rs.0.50", "0.5"},
      {"ta_LK", "Rs.50", "50"},
      {"es_PY", "Gs.1.234,50", "1234.5"},
      // a separator against the first digit is the number's, not a closing
      // point of the symbol: no digit stands before it
      {"C", "$.50", nullptr},
      {"en_US", "($.50)", nullptr},
      {"en_US", "-$.50", nullptr},
      {"en_US", "$ .50", nullptr},
      {"ja_JP", "\uffe5.5", nullptr},
      {"de_DE", "€.50", nullptr},
      {"ta_LK", "Rs .50", nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Text);
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(C.Locale));
    const String Text = QString::fromUtf8(C.Text);
    double Want = 0;
    if (C.Value) std::from_chars(C.Value, C.Value + std::strlen(C.Value), Want);
    Extended F = -7;
    EXPECT_EQ(TryDisplayTextToFloat(Text, F, FS), C.Value != nullptr);
    if (C.Value) {
      EXPECT_EQ(F, Want);  // the nearest double, exactly
    }
    Int64 Units = -7, WantUnits = 0;
    const bool Fits = C.Value && DecimalUnits(Want, CurrencyScale, WantUnits);
    EXPECT_EQ(TryDisplayTextToCurrUnits(Text, Units, FS), Fits);
    if (Fits) {
      EXPECT_EQ(Units, WantUnits);
    }
  }
}

// Whole numbers go in exactly from their digits, grouped or not, never through
// a double; beyond 64 bits is an overflow, a fraction no whole number.
TEST(NumberReader, WholeNumbersExactly) {
  const TUserLocale Czech("cs_CZ");
  ASSERT_TRUE(Czech.Set()) << "the locale cs_CZ.UTF-8 is not installed";
  struct Case { const char* Locale; const char* Text; bool Ok; Int64 Value; bool Overflow; };
  const Case Cases[] = {
      {"en_US", "9,007,199,254,740,993", true, 9007199254740993, false},
      {"en_US", "9223372036854775807", true, INT64_MAX, false},
      {"en_US", "-9,223,372,036,854,775,808", true, INT64_MIN, false},
      {"en_US", "9,223,372,036,854,775,808", false, 0, true},
      {"en_US", "99999999999999999999", false, 0, true},
      {"en_US", "1E3", true, 1000, false},
      {"en_US", "1.0", true, 1, false},
      {"en_US", "1.5", false, 0, false},
      {"en_US", "0,001", false, 0, false},
      {"en_US", "$1,000.00", true, 1000, false},
      {"en_US", "$.50", false, 0, false},  // no fifty dollars
      {"de_DE", "9.007.199.254.740.993", true, 9007199254740993, false},
      {"de_DE", "1,5", false, 0, false},
      {"cs_CZ", "-9\u00a0007\u00a0199\u00a0254\u00a0740\u00a0993", true, -9007199254740993, false},
      {"cs_CZ", "x", false, 0, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Text);
    Int64 V = 7;
    bool Overflow = !C.Overflow;
    EXPECT_EQ(TryDisplayTextToInt64(QString::fromUtf8(C.Text), V, TFormatSettings::Create(QString::fromLatin1(C.Locale)),
                                    &Overflow),
              C.Ok);
    EXPECT_EQ(V, C.Ok ? C.Value : 7);
    EXPECT_EQ(Overflow, C.Overflow);
  }
}

// A value that is no number is named for what it is in every form; a double is
// named with every digit it needs where a message names the value given.
TEST(Floats, NotANumberAndInfinitiesAreNamed) {
  const TFormatSettings FS;
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  for (const TFloatFormat Form : {ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency}) {
    EXPECT_EQ(FloatToStrF(NaN, Form, 15, 2, FS), "NAN") << Form;
    EXPECT_EQ(FloatToStrF(-Inf, Form, 15, 2, FS), "-INF") << Form;
  }
  EXPECT_EQ(FloatToStr(NaN, FS), "NAN");
  EXPECT_EQ(FloatToStr(-NaN, FS), "NAN");
  EXPECT_EQ(FloatToStr(Inf, FS), "INF");
  EXPECT_EQ(CurrToStrF(NaN, ffCurrency, 2, FS), "NAN");
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), NaN, FS), "NAN");
  EXPECT_EQ(FormatCurr(QStringLiteral("0.00"), NaN, FS), "NAN");
  EXPECT_EQ(Format(QStringLiteral("%.2f|%m"), {NaN, Inf}, FS), "NAN|INF");
  EXPECT_EQ(ExactFloatToStr(922337203685477.6, FS), "922337203685477.6");  // FloatToStr: 922337203685478
  EXPECT_EQ(ExactFloatToStr(0.1 + 0.2, GermanSettings()), "0,30000000000000004");
  EXPECT_EQ(ExactFloatToStr(1e20, FS), "1E20");
  EXPECT_EQ(ExactFloatToStr(NaN, FS), "NAN");
}

TEST(FormatFloatTest, PlaceholdersSectionsAndThousands) {
  const TFormatSettings FS;
  struct Case { const char* Fmt; double V; const char* Want; };
  const Case Cases[] = {
      {"0", 2.5, "3"},              // halves away from zero
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"0", -0.4, "0"},             // no "-0"
      {"0.00", 1.005, "1.01"},      // decided on the 15 digits shown, not the binary value
      {"0.00", 2.675, "2.68"},
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0.##", 1, "1"},
      {"0.0#", 1.25, "1.25"},
      {"0.0#", 1.2, "1.2"},
      {"000", 7, "007"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1,000"},
      {",0", 1234567, "1,234,567"},   // a comma anywhere asks for separators
      {"0", 123456, "123456"},
      {"000-000", 123456, "123-456"},
      {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
      {"'Total: '0", -5, "Total: -5"},
      {"0 'pcs'", 3, "3 pcs"},
      {"0.00;(0.00)", -1.5, "(1.50)"},
      {"0.00;(0.00)", 1.5, "1.50"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", -0.001, "zero"},  // rounds to zero
      {"0.00;;'zero'", -1.5, "-1.50"},         // an empty section falls back to the first
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"00.00E+0", 1234.5, "12.35E+2"},
      {"0.0e+000", -0.5, "-5.0e-001"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0", 1e20, "100000000000000000000"},
      {"", 1.5, "1.5"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatFloat(QString::fromUtf8(C.Fmt), C.V, FS), C.Want) << C.Fmt << " " << C.V;
}

// A format's mantissa rounded up beyond the largest double ("1.80E+308") reads
// as no number: such a value is written with the shortest digits that read
// back as it, every one of them, after the format's placeholders. Values the
// format's digits keep within the range keep the format's digits.
TEST(FormatFloatTest, ExponentFormatsWriteTheLargestDoublesSoThatTheyReadBack) {
  const double Max = std::numeric_limits<double>::max();
  struct Case {
    const char* Fmt;
    double V;
    const char* Want;  // in the C form
  };
  const Case Cases[] = {
      {"0.00E+00", Max, "1.7976931348623157E+308"},
      {"0.00E+00", -Max, "-1.7976931348623157E+308"},
      {"0.00E+00", 1.797693134862315E308, "1.797693134862315E+308"},
      {"0.00E+00", 1.79E308, "1.79E+308"},     // three digits within the range
      {"0.00E+00", 1.7949E308, "1.79E+308"},
      {"0E+00", Max, "1.7976931348623157E+308"},  // no placeholder after the point
      {"0.E+00", Max, "1.7976931348623157E+308"},
      {"00.0E+0", Max, "17.976931348623157E+307"},
      {"#.##e-0", Max, "1.7976931348623157e308"},
      {"0.00E+00;(0.00E+00)", -Max, "(1.7976931348623157E+308)"},
      {"0.00E+00", 1234.5, "1.23E+03"},  // as before
      {"0.00E+00", 9.999e307, "1.00E+308"},
  };
  for (const TFormatSettings& FS : {TFormatSettings(), GermanSettings()}) {
    for (const Case& C : Cases) {
      String Want = QString::fromLatin1(C.Want);
      Want.replace(u'.', FS.DecimalSeparator);
      const String Got = FormatFloat(QString::fromLatin1(C.Fmt), C.V, FS);
      EXPECT_EQ(Got, Want) << C.Fmt;
      String Number = Got;
      Number.remove(u'(').remove(u')');
      Extended Back = 0;
      EXPECT_TRUE(TryStrToFloat(Number, Back, FS)) << Got.toStdString();
      if (std::fabs(C.V) == Max) {
        EXPECT_EQ(std::fabs(Back), Max) << Got.toStdString();
      }
    }
    // an exact decimal of the same digits, as a decimal field's value is written
    EXPECT_EQ(FormatDecimal(QStringLiteral("0.00E+00"), QStringLiteral("1.7976931348623157E308"), FS),
              String(QStringLiteral("1.7976931348623157E+308")).replace(u'.', FS.DecimalSeparator));
    // a decimal beyond a double is no double's text: rounded as the format asks
    EXPECT_EQ(FormatDecimal(QStringLiteral("0.00E+00"), QStringLiteral("1.8E308"), FS),
              String(QStringLiteral("1.80E+308")).replace(u'.', FS.DecimalSeparator));
  }
}

// What a format writes reads back as the number it shows, its literal texts,
// sections and separators as the format and the locale put them, and so does
// a number the locale reads between those literal texts, whatever its
// decimals or grouping; a text without such a number is no number of it.
TEST(FormatFloatTest, FormattedTextReadsBackAsTheNumberShown) {
  struct Case {
    const char* Fmt;
    double V;
    const char* Plain;  // the number read, in the C notation
  };
  const Case Cases[] = {
      {"0.00%", 12.5, "12.50"},
      {"0.00%", -0.125, "-0.13"},
      {"0.00 'kg'", 1234.5, "1234.50"},
      {"#,##0.0 \"m\u00b2\"", 1234567.25, "1234567.3"},
      {"#,##0.0 \"m\u00b2\"", -0.5, "-0.5"},
      {"'$'0.00", -2, "-2.00"},
      {"'No. '0", 7, "7"},
      {"0.00 'kg';(0.00) 'kg'", -3, "-3.00"},
      {"0.00 'kg';(0.00) 'kg';'none'", 0, "0"},
      {"#' pcs'", 0, "0"},
      {"0.00E+00 'Hz'", 1234.5, "1.23e+03"},
      {"0.00", 2.5, "2.50"},
      {"#.00 'kg'", 0.5, ".50"},
  };
  for (const char* Locale : {"C", "en_US", "de_DE", "fr_FR"}) {
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(Locale));
    for (const Case& C : Cases) {
      const String Fmt = QString::fromUtf8(C.Fmt);
      const String Shown = FormatFloat(Fmt, C.V, FS);
      SCOPED_TRACE(std::string(Locale) + " " + C.Fmt + " " + Shown.toStdString());
      String Plain;
      ASSERT_TRUE(TryFormattedTextToNumberText(Shown, Fmt, FS, Plain));
      EXPECT_EQ(Plain, QString::fromLatin1(C.Plain));
    }
  }
  // Texts such a format writes as programs of the locale write them (the
  // other no-break blank between French groups, blanks around the text), and
  // as a user types them back: the literal texts around a number the locale
  // reads, with other decimals, grouped or not, the unit against it.
  struct Taken {
    const char* Locale;
    const char* Fmt;
    const char* Text;
    const char* Plain;
  };
  const Taken Yes[] = {
      {"fr_FR", "#,##0.00 'kg'", "1\u00a0234,50 kg", "1234.50"},
      {"fr_FR", "#,##0.00 'kg'", "-1\u202f234,50 kg", "-1234.50"},
      {"en_US", "0.00 'kg';(0.00) 'kg';'none'", " none ", "0"},
      {"en_US", "0.00 'kg';(0.00) 'kg';'none'", "(3.00) kg", "-3.00"},
      {"en_US", "0.00 'kg'", "12.5 kg", "12.5"},
      {"en_US", "0.00 'kg'", "12.555 kg", "12.555"},
      {"en_US", "0.00 'kg'", "13 kg", "13"},
      {"en_US", "0.00 'kg'", "1,234.5 kg", "1234.5"},
      {"en_US", "#,##0.00 'kg'", "12.5 kg", "12.5"},
      {"en_US", "#,##0.00 'kg'", "12.50kg", "12.50"},
      {"en_US", "#,##0.00 'kg'", "1234.50 kg", "1234.50"},
      {"en_US", "'$'#,##0.00", "$1234.5", "1234.5"},
      {"en_US", "0.00E+00 'Hz'", "1234.5 Hz", "1234.5"},
      {"en_US", "0.00;(0.00)", "(0.00)", "-0.00"},
      {"de_DE", "0.00 %", "19,5 %", "19.5"},
      {"de_DE", "#,##0.00 'kg'", "-1234,5 kg", "-1234.5"},
  };
  for (const Taken& T : Yes) {
    String Plain;
    EXPECT_TRUE(TryFormattedTextToNumberText(QString::fromUtf8(T.Text), QString::fromUtf8(T.Fmt),
                                             TFormatSettings::Create(QString::fromLatin1(T.Locale)), Plain))
        << T.Fmt << " " << T.Text;
    EXPECT_EQ(Plain, QString::fromLatin1(T.Plain)) << T.Fmt << " " << T.Text;
  }
  // Texts that are no number of the format: other literal texts, a number the
  // locale does not read, a second sign. A section of literal text alone
  // writes one number only as the zero section; as the first or the negative
  // section it writes every value of its sign alike.
  const TFormatSettings US = TFormatSettings::Create(QStringLiteral("en_US"));
  struct Refused {
    const char* Fmt;
    const char* Text;
  };
  const Refused No[] = {
      {"0.00 'kg'", "12.50 lb"}, {"0.00 'kg'", "kg"},       {"0.00 'kg'", "12,50 kg"}, {"0.00 'kg'", "--1 kg"},
      {"0.00%", "+5%"},          {"0.00;(0.00)", "(-1.00)"}, {"000-000", "123-456"},    {"", "1"},
      {"0.00 'kg'", "1 2 kg"},
      {"0.00;'neg'", "neg"},     {"0.00;'neg';'zero'", "neg"},   {"'pos';0.00", "pos"},
      {"'pos';0.00;'zero'", "pos"},  {"'none'", "none"},
      {"#,##0.00 'kg'", "1,2345 kg"},  {"0.00 'kg'", "12.5.0 kg"}, {"0.00 'kg'", "kg 12.5"},
      // no digit before the point where the format always writes one
      {"'$'#,##0.00", "$.50"},   {"0.00 'kg'", ".5 kg"},
  };
  for (const Refused& R : No) {
    String Plain;
    EXPECT_FALSE(TryFormattedTextToNumberText(QString::fromUtf8(R.Text), QString::fromUtf8(R.Fmt), US, Plain))
        << R.Fmt << " " << R.Text << " read as " << Plain.toStdString();
  }
}

TEST(FormatFloatTest, UsesTheSeparatorsOfTheSettings) {
  EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891, GermanSettings()), "1.234.567,89");
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = GermanSettings();
  EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), 2.25), "2,3");
  EXPECT_EQ(Format(QStringLiteral("%.2f|%n"), {2.5, 1234.5}), "2,50|1.234,50");
  FormatSettings = Saved;
}

TEST(FormatTest, Specifiers) {
  const TFormatSettings FS;
  struct Case { const char* Fmt; std::vector<TVarRec> Args; const char* Want; };
  const Case Cases[] = {
      {"%d of %d", {7, 12}, "7 of 12"},
      {"%5d|%-5d|", {42, 42}, "   42|42   |"},
      {"%.4d", {-42}, "-0042"},
      {"%d", {Int64(1) << 40}, "1099511627776"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%s!", {QStringLiteral("hi")}, "hi!"},
      {"%s", {"utf8 \xc3\xa4"}, "utf8 \xc3\xa4"},
      {"%s", {QLatin1Char('c')}, "c"},
      {"%.2s", {QStringLiteral("abcdef")}, "ab"},
      {"[%6s][%-6s]", {QStringLiteral("ab"), QStringLiteral("cd")}, "[    ab][cd    ]"},
      {"%f", {1.005}, "1.01"},
      {"%.3f", {-2.0}, "-2.000"},
      {"%.0f", {2.5}, "3"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003"},
      {"%g", {1234.5}, "1234.5"},
      {"%g", {1e20}, "1E020"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.5}, "1,234,568"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%8.2f|", {3.14159}, "    3.14|"},
      {"%*d", {5, 42}, "   42"},
      {"%-*.*f|", {8, 1, 2.25}, "2.3     |"},
      {"%1:s %0:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b a b"},
      {"%0:s-%0:s", {QStringLiteral("x")}, "x-x"},
      {"100%%", {}, "100%"},
      {"%D %S", {3, QStringLiteral("up")}, "3 up"},
  };
  for (const Case& C : Cases) EXPECT_EQ(Format(QString::fromUtf8(C.Fmt), C.Args, FS), QString::fromUtf8(C.Want)) << C.Fmt;
  EXPECT_EQ(Format(QStringLiteral("%p"), {static_cast<const void*>(nullptr)}, FS), String(int(sizeof(void*) * 2), QLatin1Char('0')));
}

TEST(FormatTest, WrongOrMissingArgumentsRaise) {
  struct Case { const char* Fmt; std::vector<TVarRec> Args; const char* Message; };
  const Case Cases[] = {
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {1}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
      {"%d", {QStringLiteral("5")}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
      {"%p", {5}, "Format '%p' invalid or incompatible with argument"},
      {"%k", {5}, "Format '%k' invalid or incompatible with argument"},
      {"abc %", {5}, "Format 'abc %' invalid or incompatible with argument"},
      {"%d %d", {5}, "No argument for format '%d %d'"},
      {"%3:d", {1, 2}, "No argument for format '%3:d'"},
      {"%*d", {QStringLiteral("x"), 1}, "Format '%*d' invalid or incompatible with argument"},
  };
  for (const Case& C : Cases) {
    try {
      Format(QString::fromUtf8(C.Fmt), C.Args);
      ADD_FAILURE() << "no exception for " << C.Fmt;
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.Message(), QString::fromUtf8(C.Message));
    }
  }
}

}  // namespace

// Data files get the shortest text that reads back to the very same double.
TEST(Floats, ShortestTextReadsBackExactly) {
  struct Case {
    double Value;
    const char* Text;
  };
  const Case Cases[] = {{0.1, "0.1"},
                        {0.1 + 0.2, "0.30000000000000004"},
                        {1.0 / 3, "0.3333333333333333"},
                        {-2.5, "-2.5"},
                        {12345678901234567.0, "12345678901234568"},  // above 2^53
                        {9007199254740993.0, "9007199254740992"},
                        {1e20, "1E+20"},
                        {1e-7, "1E-07"},
                        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
                        {std::numeric_limits<double>::denorm_min(), "5E-324"}};
  for (const Case& C : Cases) {
    char Buf[32];
    const int N = FloatToShortestText(C.Value, Buf);
    EXPECT_EQ(std::string(Buf, size_t(N)), C.Text);
    double Back = 0;
    EXPECT_EQ(std::from_chars(Buf, Buf + N, Back).ec, std::errc()) << C.Text;
    EXPECT_EQ(Back, C.Value) << C.Text;
  }
}
