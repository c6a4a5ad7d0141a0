// Formatting of exact decimal numbers (written in SysUtilsFloat.cpp beside FormatFloat).
#pragma once

#include "SysUtils.h"

// FormatFloat of an exact decimal number written as "-123.45" (any count of digits),
// for values a double cannot hold; an empty Format gives all its digits.
String FormatDecimal(const String& Format, const String& Decimal);
String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& FS);
