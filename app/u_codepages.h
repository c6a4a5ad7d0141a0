// The Windows code pages the localizer offers for "ANSI" text: form files and
// other text files without a byte-order mark that are not UTF-8, and the
// strings a binary form file stores in single bytes. The chosen one is the
// runtime's legacy code page (SetLegacyCodePage).
#pragma once

#include "System.h"

#include <vector>

struct TCodePageInfo {
  const char* Name;     // the iconv name ("windows-1251")
  const char* Caption;  // as the list shows it ("Windows-1251 (Cyrillic)")
};

// The offered code pages, in the order of the list.
const std::vector<TCodePageInfo>& WindowsCodePages();

// The code page used when nothing else says which.
inline const char* const DefaultCodePage = "windows-1252";

// The offered code page named Name (letter case ignored): its index in
// WindowsCodePages(), -1 when it is not offered.
int CodePageIndex(const String& Name);

// The code page that goes with a language code ("cs", "ru-RU", "PL"; the part
// before "-" or "_" counts, letter case ignored); empty when none is known.
String LanguageCodePage(const String& Lang);
