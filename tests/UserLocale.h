// A user's locale for the length of a scope, as the program has it when started in
// a session of that locale: the format settings of the locale, and the C library's
// locale (LC_ALL, as QCoreApplication takes it from the environment) so that printf
// and strtod follow it too. Both are restored at the end.
#pragma once

#include "SysUtils.h"

#include <clocale>
#include <string>

class TUserLocale {
public:
  // Name as "cs_CZ"; the C library's locale is its UTF-8 form.
  explicit TUserLocale(const char* Name)
      : FSavedSettings(FormatSettings),
        FSavedLocale(std::setlocale(LC_ALL, nullptr)),
        FSet(std::setlocale(LC_ALL, (std::string(Name) + ".UTF-8").c_str()) != nullptr) {
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(Name));
  }
  ~TUserLocale() {
    std::setlocale(LC_ALL, FSavedLocale.c_str());
    FormatSettings = FSavedSettings;
  }
  TUserLocale(const TUserLocale&) = delete;
  TUserLocale& operator=(const TUserLocale&) = delete;
  // False when the system lacks the locale (the C library's locale is then unchanged).
  bool Set() const { return FSet; }

private:
  TFormatSettings FSavedSettings;
  std::string FSavedLocale;
  bool FSet;
};
