// What the binary workbook reader program (xlsread/main.cpp, run beside the
// application) writes to its standard output and XlsSourceReader.cpp reads
// back. All numbers little-endian:
//   magic "POLYXLS1"
//   'W' base1904:u8 sheets:u32, then per sheet: name length:u32, name (UTF-8)
//   per sheet asked for: 'B' index:u32, its cells, 'E'
//     a cell: 'C' row:u32 column:u32 kind:u8, then by kind
//       number, date, date-time, time: f64 (dates as the workbook's serial
//       day number; a time as the part of a day), text: length:u32, UTF-8
//   'Z' at the end.
// A file the program refuses ends it with ExitRefused and the reason, naming
// the file (and sheet), on its standard error.
#pragma once

#include <cstdint>

namespace xlsstream {

constexpr char Magic[8] = {'P', 'O', 'L', 'Y', 'X', 'L', 'S', '1'};

enum : char { recWorkbook = 'W', recBegin = 'B', recCell = 'C', recEnd = 'E', recDone = 'Z' };
enum : uint8_t { cellNumber = 1, cellText = 2, cellDate = 3, cellDateTime = 4, cellTime = 5 };

constexpr int ExitRefused = 2;

// A sheet of the format holds at most this many rows and columns (BIFF8; the
// older versions hold fewer rows); a cell's text at most this many bytes.
constexpr uint32_t MaxRows = 65536;
constexpr uint32_t MaxColumns = 256;
constexpr uint32_t MaxTextBytes = 32767 * 4;

}  // namespace xlsstream
