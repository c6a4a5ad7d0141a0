/*
 * Splits values into their fields with DecodeDate and DecodeTime, then rebuilds them with
 * EncodeDate and EncodeTime. Compose joins a date and a time under the TDateTime rule for negative
 * days. The sheet-serial pair converts between that rule and one continuous count of days.
 */
#include "DateUtils.h"

#include <cmath>

namespace {

// A negative day takes away its positive time: day -1 with 6:00 (0.25) gives -1.25.
TDateTime Compose(TDateTime Date, TDateTime Time) { return Date < 0 ? Date - Time : Date + Time; }

}  // namespace

Word DaysInMonth(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  return DaysInAMonth(Y, M);
}

TDateTime DateOf(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  return EncodeDate(Y, M, D);
}

TDateTime TimeOf(TDateTime Value) {
  Word H, N, S, MS;
  DecodeTime(Value, H, N, S, MS);
  return EncodeTime(H, N, S, MS);
}

// Days are added to the date part alone, and the time is joined again, so a sum that crosses zero
// keeps its time of day.
TDateTime IncDay(TDateTime Value, int NumberOfDays) {
  return Compose(DateOf(Value) + NumberOfDays, TimeOf(Value));
}

TDateTime IncYear(TDateTime Value, int NumberOfYears) { return IncMonth(Value, NumberOfYears * 12); }

Word YearOf(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  return Y;
}

Word MonthOf(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  return M;
}

Word DayOf(TDateTime Value) {
  Word Y, M, D;
  DecodeDate(Value, Y, M, D);
  return D;
}

bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Value) {
  TDateTime D, T;
  if (!TryEncodeDate(Year, Month, Day, D) || !TryEncodeTime(Hour, Min, Sec, MSec, T)) return false;
  Value = Compose(D, T);
  return true;
}

TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec) {
  return Compose(EncodeDate(Year, Month, Day), EncodeTime(Hour, Min, Sec, MSec));
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

double DateTimeToSheetSerial(TDateTime Value) {
  // Before 30 December 1899 the day part counts back and the time forward.
  const double Day = std::trunc(Value);
  // 5.5, a day before 1 March 1900, becomes serial 4.5.
  const double Serial = Value < 0 ? Day + std::fabs(Value - Day) : Value;
  // 1 March 1900 is day 61 on both counts.
  return Serial >= 1.0 && Serial < 61.0 ? Serial - 1.0 : Serial;
}

TDateTime SheetSerialToDateTime(double Serial, bool Date1904) {
  double Continuous = Serial;
  if (Date1904) Continuous += 1462.0;  // 1 January 1904
  else if (Serial >= 1.0 && Serial < 60.0) Continuous += 1.0;
  if (Continuous >= 0) return Continuous;
  // Continuous -0.75 has floor -1 and time 0.25, giving -1.25; a whole -2 stays -2.
  const double Day = std::floor(Continuous);
  const double Time = Continuous - Day;
  return Time == 0 ? Day : Day - Time;
}
