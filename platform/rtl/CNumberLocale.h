// The C library's numbers in the notation of data files, whatever the user's
// locale. QCoreApplication sets the process locale from the user's settings,
// so printf and strtod (and the libraries that call them) write and read
// "0,7" under a locale with a decimal comma; file formats want "0.7".
#pragma once

#include <clocale>
#include <locale.h>

// While it lives, the C library's functions in the calling thread print and
// read numbers as the "C" locale does (a point as the decimal separator, no
// grouping); its other categories stay the thread's own. Put it around calls
// into a library that writes or reads a file's numbers that way.
class TCNumberLocale {
public:
  TCNumberLocale() {
    const locale_t Current = uselocale(locale_t(0));
    const locale_t Base = duplocale(Current);
    FLocale = Base ? newlocale(LC_NUMERIC_MASK, "C", Base) : locale_t(0);
    if (!FLocale && Base) freelocale(Base);
    // Without a locale object the thread keeps its own: uselocale(0) changes nothing.
    FOld = uselocale(FLocale);
  }
  ~TCNumberLocale() {
    if (!FLocale) return;
    uselocale(FOld);
    freelocale(FLocale);
  }
  TCNumberLocale(const TCNumberLocale&) = delete;
  TCNumberLocale& operator=(const TCNumberLocale&) = delete;

private:
  locale_t FLocale;
  locale_t FOld;
};
