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

// The serial number a spreadsheet file stores for a date-time: days counted on
// one continuous line from 30 December 1899, so that a moment before that day
// has a serial below its day's (a TDateTime keeps the time of day positive
// after a negative day part: -1.25 is 29 December 1899, 6:00, serial -0.75),
// and one less for the days before 1 March 1900, as the file counts a
// 29 February 1900 that never was. A time alone (below 1.0) stays as it is.
double DateTimeToSheetSerial(TDateTime Value);
// The date-time of a stored serial, the inverse of DateTimeToSheetSerial;
// Date1904 for a file that counts its days from 1 January 1904.
TDateTime SheetSerialToDateTime(double Serial, bool Date1904 = false);
