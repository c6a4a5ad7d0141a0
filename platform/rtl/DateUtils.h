// Date and time helpers beyond the basic encoding and formatting of SysUtils.
#pragma once

#include "SysUtils.h"

// The date's month length.
Word DaysInMonth(TDateTime Value);
TDateTime IncDay(TDateTime Value, int NumberOfDays = 1);
// The same day Years later (28 February for 29 February of a leap year), time kept.
TDateTime IncYear(TDateTime Value, int NumberOfYears = 1);
// The date without its time, and the time without its date.
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);
Word YearOf(TDateTime Value);
Word MonthOf(TDateTime Value);
Word DayOf(TDateTime Value);
bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value);
// EConvertError for impossible dates and times.
TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec);
void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec, Word& MSec);
