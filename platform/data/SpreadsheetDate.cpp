#include "SpreadsheetDate.h"

TDateTime DateTimeFromSpreadsheetSerial(double Serial, bool Base1904) {
  // Our day 0 is 1899-12-30: from 1900-03-01 on (serial 61) the numbers agree;
  // before the 29 February that never was they are one day short.
  if (Base1904) return Serial + 1462;
  return Serial >= 1 && Serial < 60 ? Serial + 1 : Serial;
}
