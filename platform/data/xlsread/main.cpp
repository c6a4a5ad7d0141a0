// xlsread [--sheet N | --all] FILE: reads a binary workbook (.xls) with
// libfreexl and writes its sheet names and the cells of the sheets asked for to
// standard output (platform/data/XlsReaderProtocol.h). The application runs it
// as a process of its own: the library can crash on a damaged file, and such a
// crash must end this program, not the application with the user's work.
#include "XlsReaderProtocol.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include <freexl.h>

namespace {

std::string FileName;

// Ends the program at once: the library does not free what it holds for a
// file it refused, and leak checkers at exit would report that as a failure.
[[noreturn]] void Refuse(const std::string& Message) {
  std::fprintf(stderr, "%s\n", Message.c_str());
  std::fflush(stderr);
  _exit(xlsstream::ExitRefused);
}

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

void Put(const void* Data, size_t Size) {
  if (std::fwrite(Data, 1, Size, stdout) != Size) std::exit(1);  // the reader went away
}
void PutByte(uint8_t V) { Put(&V, 1); }
void PutU32(uint32_t V) {
  const unsigned char B[4] = {uint8_t(V), uint8_t(V >> 8), uint8_t(V >> 16), uint8_t(V >> 24)};
  Put(B, 4);
}
void PutF64(double V) {
  uint64_t Bits;
  std::memcpy(&Bits, &V, 8);
  PutU32(uint32_t(Bits));
  PutU32(uint32_t(Bits >> 32));
}
void PutText(const char* Text) {
  const size_t N = std::strlen(Text);
  PutU32(uint32_t(N));
  Put(Text, N);
}

// The library turns date cells into text, counting the days from its base date
// with every fourth year a leap year (so 1900 has its 29 February, as the
// format counts it, but 2100, 2200 and 2300 have one too). The day number it
// started from is counted back on the same calendar: the caller turns it into
// a date with the real one.
bool IsLibraryLeapYear(long Y) { return Y % 4 == 0; }

long LibraryDayOfCalendar(long Y, long M, long D) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long N = 365 * (Y - 1900) + (Y - 1) / 4 - 1899 / 4;  // with the leap days of 1900 .. Y-1
  for (long I = 1; I < M && I <= 12; ++I) N += Days[I - 1] + (I == 2 && IsLibraryLeapYear(Y) ? 1 : 0);
  return N + D;
}

// "YYYY-MM-DD" (and " HH:MM:SS") of the library back to the serial day number.
bool SerialOfLibraryText(const char* Text, bool Base1904, bool WithTime, double& Serial) {
  long Y = 0, M = 0, D = 0, H = 0, Mi = 0, S = 0;
  const int Read = WithTime ? std::sscanf(Text, "%ld-%ld-%ld %ld:%ld:%ld", &Y, &M, &D, &H, &Mi, &S)
                            : std::sscanf(Text, "%ld-%ld-%ld", &Y, &M, &D);
  if (Read != (WithTime ? 6 : 3) || Y < 1900 || Y > 1000000 || M < 1 || M > 12 || D < 1 || D > 31) return false;
  // The library's first day (serial 1): 1900-01-01, or 1904-01-02 in the 1904 system.
  const long First = Base1904 ? LibraryDayOfCalendar(1904, 1, 2) : LibraryDayOfCalendar(1900, 1, 1);
  Serial = double(LibraryDayOfCalendar(Y, M, D) - First + 1) + (H * 3600 + Mi * 60 + S) / 86400.0;
  return true;
}

bool FractionOfLibraryTime(const char* Text, double& Fraction) {
  long H = 0, Mi = 0, S = 0;
  if (std::sscanf(Text, "%ld:%ld:%ld", &H, &Mi, &S) != 3 || H < 0 || H > 24 || Mi < 0 || S < 0) return false;
  Fraction = (H * 3600 + Mi * 60 + S) / 86400.0;
  return true;
}

std::string LibraryError(int Rc) {
  switch (Rc) {
    case FREEXL_FILE_NOT_FOUND: return "the file does not exist";
    case FREEXL_INSUFFICIENT_MEMORY: return "not enough memory";
    default: return "the file is damaged or not a workbook (code " + std::to_string(Rc) + ")";
  }
}

void WriteSheet(const void* Handle, unsigned Index, const std::string& Name, unsigned Version, bool Base1904) {
  const std::string Where = "Workbook " + Quoted(FileName) + ", sheet " + Quoted(Name);
  unsigned int Rows = 0;
  unsigned short Cols = 0;
  if (freexl_select_active_worksheet(Handle, (unsigned short)Index) != FREEXL_OK ||
      freexl_worksheet_dimensions(Handle, &Rows, &Cols) != FREEXL_OK)
    Refuse(Where + ": the sheet cannot be read.");
  // Cell records address 16-bit rows and 8-bit columns: a sheet that claims
  // more than the format holds is damaged (its size is not trusted).
  const unsigned MaxRows = Version == FREEXL_BIFF_VER_8 ? xlsstream::MaxRows : 16384;
  if (Rows > MaxRows || Cols > xlsstream::MaxColumns)
    Refuse(Where + " claims " + std::to_string(Rows) + " rows and " + std::to_string(Cols) +
           " columns, more than a sheet of this format holds (" + std::to_string(MaxRows) + " x " +
           std::to_string(xlsstream::MaxColumns) + "): the file is damaged.");
  PutByte(xlsstream::recBegin);
  PutU32(Index);
  for (unsigned R = 0; R < Rows; ++R) {
    for (unsigned C = 0; C < Cols; ++C) {
      FreeXL_CellValue V;
      if (freexl_get_cell_value(Handle, R, (unsigned short)C, &V) != FREEXL_OK)
        Refuse(Where + ": row " + std::to_string(R + 1) + ", column " + std::to_string(C + 1) + " cannot be read.");
      auto Cell = [&](uint8_t Kind) {
        PutByte(xlsstream::recCell);
        PutU32(R);
        PutU32(C);
        PutByte(Kind);
      };
      double X = 0;
      switch (V.type) {
        case FREEXL_CELL_INT:
          Cell(xlsstream::cellNumber);
          PutF64(double(V.value.int_value));
          break;
        case FREEXL_CELL_DOUBLE:
          Cell(xlsstream::cellNumber);
          PutF64(V.value.double_value);
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          if (V.value.text_value && *V.value.text_value && std::strlen(V.value.text_value) <= xlsstream::MaxTextBytes) {
            Cell(xlsstream::cellText);
            PutText(V.value.text_value);
          }
          break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
          if (V.value.text_value && SerialOfLibraryText(V.value.text_value, Base1904, V.type == FREEXL_CELL_DATETIME, X)) {
            Cell(V.type == FREEXL_CELL_DATE ? xlsstream::cellDate : xlsstream::cellDateTime);
            PutF64(X);
          }
          break;
        case FREEXL_CELL_TIME:
          if (V.value.text_value && FractionOfLibraryTime(V.value.text_value, X)) {
            Cell(xlsstream::cellTime);
            PutF64(X);
          }
          break;
        default: break;
      }
    }
  }
  PutByte(xlsstream::recEnd);
}

// A bound on this program's memory, so that a damaged file cannot make the
// library take all of the machine's (address-sanitized builds reserve far
// more address space and are left alone).
void LimitMemory() {
#if defined(__SANITIZE_ADDRESS__)
  return;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
  return;
#endif
#endif
  const rlim_t Bytes = rlim_t(4) << 30;
  rlimit L;
  if (getrlimit(RLIMIT_AS, &L) == 0 && (L.rlim_max == RLIM_INFINITY || L.rlim_max > Bytes)) {
    L.rlim_cur = Bytes;
    setrlimit(RLIMIT_AS, &L);
  }
}

}  // namespace

int main(int argc, char** argv) {
  long Sheet = -1;
  bool All = false;
  int I = 1;
  for (; I < argc - 1; ++I) {
    if (std::strcmp(argv[I], "--all") == 0) {
      All = true;
    } else if (std::strcmp(argv[I], "--sheet") == 0 && I + 1 < argc - 1) {
      char* End = nullptr;
      Sheet = std::strtol(argv[++I], &End, 10);
      if (*End || Sheet < 0) Sheet = -2;
    } else {
      break;
    }
  }
  if (I != argc - 1 || Sheet == -2) {
    std::fprintf(stderr, "usage: xlsread [--sheet N | --all] FILE\n");
    return 1;
  }
  FileName = argv[I];
  LimitMemory();
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);

  const void* Handle = nullptr;
  const int Rc = freexl_open(FileName.c_str(), &Handle);
  if (Rc != FREEXL_OK) Refuse("Cannot read workbook " + Quoted(FileName) + ": " + LibraryError(Rc) + ".");
  unsigned int Count = 0, Version = 0, DateMode = 0;
  freexl_get_info(Handle, FREEXL_BIFF_SHEET_COUNT, &Count);
  freexl_get_info(Handle, FREEXL_BIFF_VERSION, &Version);
  freexl_get_info(Handle, FREEXL_BIFF_DATEMODE, &DateMode);
  if (Count > 65535) Refuse("Cannot read workbook " + Quoted(FileName) + ": the file is damaged.");
  if (Sheet >= long(Count)) Refuse("Workbook " + Quoted(FileName) + " has no sheet " + std::to_string(Sheet + 1) + ".");
  const bool Base1904 = DateMode == FREEXL_BIFF_DATEMODE_1904;

  Put(xlsstream::Magic, sizeof xlsstream::Magic);
  PutByte(xlsstream::recWorkbook);
  PutByte(Base1904 ? 1 : 0);
  PutU32(Count);
  auto NameOf = [&](unsigned Index) {
    const char* Name = nullptr;
    if (freexl_get_worksheet_name(Handle, (unsigned short)Index, &Name) == FREEXL_OK && Name) return std::string(Name);
    return "Sheet" + std::to_string(Index + 1);
  };
  for (unsigned S = 0; S < Count; ++S) {
    const std::string Name = NameOf(S);
    PutU32(uint32_t(Name.size()));
    Put(Name.data(), Name.size());
  }
  for (unsigned S = 0; S < Count; ++S)
    if (All || long(S) == Sheet) WriteSheet(Handle, S, NameOf(S), Version, Base1904);
  PutByte(xlsstream::recDone);
  std::fflush(stdout);
  freexl_close(Handle);
  return 0;
}
