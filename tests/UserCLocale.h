// The C library's number conversions (printf, strtod) set, for one scope of a
// test, as they are in a program started by a user of a locale: the locale
// itself when the machine has it, else, for a locale with a decimal comma,
// Czech (made by tools/setup), so that a conversion through the C library
// shows its comma whatever locale the test program was started in.
#pragma once

#include "SysUtils.h"

#include <clocale>
#include <string>
#include <gtest/gtest.h>

class TUserCLocale {
public:
  explicit TUserCLocale(const char* Locale) : FSaved(std::setlocale(LC_NUMERIC, nullptr)) {
    const std::string Name(Locale);
    if (Name == "C") {
      std::setlocale(LC_NUMERIC, "C");
      return;
    }
    if (std::setlocale(LC_NUMERIC, (Name + ".UTF-8").c_str())) return;
    const bool Comma = TFormatSettings::Create(QString::fromStdString(Name)).DecimalSeparator == u',';
    if (!Comma || !std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8"))
      ADD_FAILURE() << "no C library locale for " << Name << " (tools/setup makes cs_CZ.UTF-8)";
  }
  ~TUserCLocale() { std::setlocale(LC_NUMERIC, FSaved.c_str()); }
  TUserCLocale(const TUserCLocale&) = delete;
  TUserCLocale& operator=(const TUserCLocale&) = delete;

private:
  std::string FSaved;
};
