// Comparing texts by the rules of a locale.
#pragma once

#include "System.h"

// Locale-aware, case-sensitive comparison (the collation of the user's
// locale, or of the one SetCompareLocale named): "apple" < "Banana" < "cherry".
// AnsiCompareStr stays ordinal.
int LocaleCompareStr(const String& S1, const String& S2);
// The locale LocaleCompareStr follows ("de_DE"); empty: the user's locale again.
void SetCompareLocale(const String& LocaleName);
