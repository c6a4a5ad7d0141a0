// Spreadsheet dates: a workbook stores a date as its serial day number, in the
// 1900 system (day 1 is 1900-01-01, and the format counts a 29 February 1900
// that never was, as day 60) or in the 1904 system (day 0 is 1904-01-01).
#pragma once

#include "SysUtils.h"

// The date and time of a serial day number (its fraction the time of day).
TDateTime DateTimeFromSpreadsheetSerial(double Serial, bool Base1904);
