// Date-times that filtering by a record's value must tell apart, as a DATETIME
// column holds them, and the locales the filters are tried in.
#pragma once

#include "Variants.h"

#include <QDate>
#include <QString>
#include <vector>

// Each one a value bound to an INSERT: an ISO text as the program stores a
// date-time, or a double as another program stores one.
inline std::vector<Variant> DateTimeSamples() {
  const auto DayOf = [](int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); };
  const double Day = DayOf(2024, 3, 5), Ms = 1.0 / 86400000;
  return {
      Variant(QStringLiteral("2024-03-05 00:00:00")),      // midnight
      Variant(QStringLiteral("2024-03-05 12:00:00")),      // noon of the same day
      Variant(QStringLiteral("2024-03-06 12:00:00")),      // noon of the next day
      Variant(QStringLiteral("2024-03-05 12:00:00.123")),  // with milliseconds
      Variant(Day + 1.0 / 3 + 1e-9),                       // 86.4 microseconds after 8:00
      Variant(-18103.25 - 1e-7),                           // between milliseconds before 1899-12-30
      Variant(QStringLiteral("2024-03-06 00:00:00")),      // the next midnight
      Variant(Day + 1 - 0.3 * Ms),                         // 23:59:59.9997, nearer the next midnight
      Variant(DayOf(9999, 12, 31) + 1 - 0.3 * Ms),         // the last day's last moment
      Variant(DayOf(1, 1, 1) - 0.4 * Ms),                  // the first day's first moment
      Variant(-2 + 0.4 * Ms),                              // 23:59:59.9996 before 1899-12-30
  };
}

inline const char* const DateTimeSampleLocales[] = {"C", "en_US", "de_DE", "fr_FR", "cs_CZ"};
