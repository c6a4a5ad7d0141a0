// Formatting of exact decimal numbers (written in SysUtilsFloat.cpp beside FormatFloat):
// the values of currency and BCD fields and the sums of printed columns.
#pragma once

#include "SysUtils.h"

// FormatFloat of an exact decimal number written as "-123.45" (any count of digits),
// for values a double cannot hold; an empty Format gives all its digits.
String FormatDecimal(const String& Format, const String& Decimal);
String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& FS);

// The decimal a currency or BCD value held in a double stands for: the shortest
// digits that read back as the double (what was typed or stored, not the binary
// noise beyond it), rounded to Scale decimals, halves away from zero. As the
// text "-123.45" (every digit, no exponent), or as a count of 10^-Scale (false
// when Value is not finite or the count does not fit 64 bits).
String ScaledDecimalText(double Value, int Scale);
bool DecimalUnits(double Value, int Scale, Int64& Units);
// Whether a double holds the whole number X exactly (every one to 2^53, and
// beyond that those with trailing zero bits): else the double it would become
// is another number.
bool DoubleHoldsWhole(Int64 X);
// The exact decimal Units x 10^-Scale in the form of ScaledDecimalText.
String UnitsDecimalText(Int64 Units, int Scale);
// FloatToStrF of an exact decimal written as "-123.45": every digit kept.
String DecimalToStrF(const String& Decimal, TFloatFormat Format, int Digits, const TFormatSettings& FS);

// The texts before and after the number of a currency amount in the layout of
// FS (CurrencyFormat, or NegCurrFormat for a negative amount): "$" and "" for
// "$1", "(" and " Kč)" for "(1 Kč)".
void CurrencyAffixes(bool Negative, const TFormatSettings& FS, String& Before, String& After);

// ---- Currency held exactly ----------------------------------------------------
//
// A currency value as a currency field and a currency Variant hold it: a 64-bit
// count of 1/10000 ("units"), every amount from -922337203685477.5808 to
// 922337203685477.5807 exactly.
constexpr int CurrencyScale = 4;

// CurrToStrF, CurrToStr and FormatCurr of the amount Units stands for.
String CurrUnitsToStrF(Int64 Units, TFloatFormat Format, int Digits, const TFormatSettings& FS);
String CurrUnitsToStr(Int64 Units, const TFormatSettings& FS);
String FormatCurrUnits(const String& Format, Int64 Units, const TFormatSettings& FS);
// What TryStrToFloat and TryDisplayTextToFloat read, taken from its decimal
// digits, never through a double, and rounded to four decimals (halves away
// from zero). False for any other text, and for an amount beyond the range,
// which sets Overflow.
bool TryStrToCurrUnits(const String& S, Int64& Units, const TFormatSettings& FS, bool* Overflow = nullptr);
bool TryDisplayTextToCurrUnits(const String& S, Int64& Units, const TFormatSettings& FS, bool* Overflow = nullptr);
