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
// FloatToStrF of an exact decimal written as "-123.45": every digit kept.
String DecimalToStrF(const String& Decimal, TFloatFormat Format, int Digits, const TFormatSettings& FS);

// The texts before and after the number of a currency amount in the layout of
// FS (CurrencyFormat, or NegCurrFormat for a negative amount): "$" and "" for
// "$1", "(" and " Kč)" for "(1 Kč)".
void CurrencyAffixes(bool Negative, const TFormatSettings& FS, String& Before, String& After);
