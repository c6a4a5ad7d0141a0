// Runtime routines: 1-based strings, integer and float conversions, Format,
// FormatFloat, format settings, rounding, dates and times, files and paths.
#pragma once

#include "Sets.h"
#include "SysExcept.h"
#include "System.h"

#include <QChar>
#include <QStringList>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

// The locale values used by every conversion that has a FormatSettings overload.
struct TFormatSettings {
  // Where the currency string goes: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  Byte CurrencyFormat = 0;
  // How a negative amount is shown: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)",
  // 5 "-1$", 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1",
  // 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  Byte NegCurrFormat = 0;
  Byte CurrencyDecimals = 2;
  QChar ThousandSeparator = QLatin1Char(',');
  QChar DecimalSeparator = QLatin1Char('.');
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  QChar ListSeparator = QLatin1Char(',');
  String CurrencyString = QStringLiteral("$");
  String ShortDateFormat = QStringLiteral("M/d/yyyy");
  String LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  String TimeAMString = QStringLiteral("AM");
  String TimePMString = QStringLiteral("PM");
  String ShortTimeFormat = QStringLiteral("h:mm AMPM");
  String LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
  std::array<String, 12> ShortMonthNames;
  std::array<String, 12> LongMonthNames;
  std::array<String, 7> ShortDayNames;  // Sunday first
  std::array<String, 7> LongDayNames;
  // Two-digit years within this many years before the current year stay in
  // this century; older ones go to the next. 0: always the current century.
  Word TwoDigitYearCenturyWindow = 50;

  TFormatSettings();  // English names, US layout
  // The settings of the user's locale, or of a named one ("de_DE", "en_US"),
  // the currency layouts included ("10,25 Kč", "-10,25 Kč" for "cs_CZ").
  static TFormatSettings Create();
  static TFormatSettings Create(const String& LocaleName);
  // Culture-free settings: "." decimal, "MM/dd/yyyy", "HH:mm:ss".
  static TFormatSettings Invariant();
};

// A mark of the writing direction (the left-to-right, right-to-left and Arabic
// letter marks, embeddings, overrides and isolates): locales put them around the
// separators of their dates; they show nothing and are no part of a value.
bool IsDirectionMark(QChar C);

class QLocale;
// A locale's short date pattern in Qt's notation ("dd.MM.yyyy"), the year always in
// four digits: the locale's order and separators, as desktop systems' date settings
// give it (Qt's own short form has two-digit years in many locales: "dd.MM.yy").
String ShortDatePattern(const QLocale& L);

// The global settings used by the overloads without a TFormatSettings argument.
// Initialised from the user's locale; tests set it.
extern TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------
// Strings (positions are 1-based, in UTF-16 code units)
// ---------------------------------------------------------------------------

inline int Length(const String& S) { return int(S.size()); }
// Count characters from Index; out-of-range parts are clipped.
String Copy(const String& S, int Index, int Count = INT32_MAX);
// Position of SubStr in S at or after Offset; 0 when absent or SubStr empty.
int Pos(const String& SubStr, const String& S, int Offset = 1);
int PosEx(const String& SubStr, const String& S, int Offset = 1);
void Delete(String& S, int Index, int Count);
void Insert(const String& Source, String& S, int Index);
// Trimming removes every character up to the blank (code <= 32).
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);
// ASCII letters only.
String UpperCase(const String& S);
String LowerCase(const String& S);
// All of Unicode.
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);
// ASCII case-insensitive comparison; result < 0, 0, > 0.
int CompareText(const String& S1, const String& S2);
bool SameText(const String& S1, const String& S2);
// Ordinal comparison of the code units.
int CompareStr(const String& S1, const String& S2);
bool SameStr(const String& S1, const String& S2);
// Unicode case-insensitive comparison.
int AnsiCompareText(const String& S1, const String& S2);
bool AnsiSameText(const String& S1, const String& S2);
int AnsiCompareStr(const String& S1, const String& S2);
bool AnsiSameStr(const String& S1, const String& S2);
int AnsiPos(const String& SubStr, const String& S);
// Position of the last character of S that occurs in Delimiters; 0 when none.
int LastDelimiter(const String& Delimiters, const String& S);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;
// Replaces OldPattern (first or every occurrence); replaced text is never searched again.
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags = {});

// 'it''s' style quoting.
String QuotedStr(const String& S);
String AnsiQuotedStr(const String& S, QChar Quote);
// The text between the quotes with doubled quotes made single; S itself when
// it does not start with Quote.
String AnsiDequotedStr(const String& S, QChar Quote);
String StringOfChar(QChar Ch, int Count);

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

String IntToStr(int Value);
String IntToStr(Int64 Value);
// Upper-case hexadecimal, at least Digits digits; negative values as two's complement.
String IntToHex(int Value, int Digits);
String IntToHex(Int64 Value, int Digits);
// Leading blanks, a sign, decimal or "$"/"0x" hexadecimal; trailing blanks are
// not allowed. EConvertError "'%s' is not a valid integer value".
int StrToInt(const String& S);
int StrToIntDef(const String& S, int Default);
bool TryStrToInt(const String& S, int& Value);
Int64 StrToInt64(const String& S);
Int64 StrToInt64Def(const String& S, Int64 Default);
bool TryStrToInt64(const String& S, Int64& Value);
// A whole number in digits only, after a minus sign or none, without blanks
// ("-9007199254740993"): Value gets it exactly. False for any other text, and for
// digits beyond 64 bits, which set Overflow.
bool TryDigitsToInt64(QStringView S, Int64& Value, bool* Overflow = nullptr);

// ---------------------------------------------------------------------------
// Floats
// ---------------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text with 15 significant digits ("1.5", "1E20", "1E-5"); "INF",
// "-INF" and "NAN" for the values that are no number.
String FloatToStr(Extended Value);
String FloatToStr(Extended Value, const TFormatSettings& FS);
// Every digit the double needs to read back as itself, in the form of FloatToStr
// ("922337203685477.6", not FloatToStr's "922337203685478"): a value named in a
// message as it was given.
String ExactFloatToStr(double Value, const TFormatSettings& FS);
String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits);
String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits,
                   const TFormatSettings& FS);
// A currency value as the currency type holds it: rounded to 4 decimals and
// shown from those exact digits, never cut to 15 significant digits
// (12345678901234.56 as ffCurrency: "$12,345,678,901,234.56").
String CurrToStrF(Currency Value, TFloatFormat Format, int Digits);
String CurrToStrF(Currency Value, TFloatFormat Format, int Digits, const TFormatSettings& FS);
String CurrToStr(Currency Value);
String CurrToStr(Currency Value, const TFormatSettings& FS);
// Blanks around, a sign, digits with the decimal separator, an exponent; no
// thousand separators. EConvertError "'%s' is not a valid floating point value".
Extended StrToFloat(const String& S);
Extended StrToFloat(const String& S, const TFormatSettings& FS);
Extended StrToFloatDef(const String& S, Extended Default);
Extended StrToFloatDef(const String& S, Extended Default, const TFormatSettings& FS);
bool TryStrToFloat(const String& S, Extended& Value);
bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& FS);
// What TryStrToFloat reads when it writes a whole number ("-12", "1.0", "1E5"),
// exactly from its digits; false for any other text, and for a whole number
// beyond 64 bits, which sets Overflow.
bool TryStrToWholeNumber(const String& S, Int64& Value, const TFormatSettings& FS, bool* Overflow = nullptr);
Currency StrToCurr(const String& S);
Currency StrToCurr(const String& S, const TFormatSettings& FS);
// Reads a number back as the runtime's own formats write it with FS: what
// TryStrToFloat reads; digits with the thousand separator between every three
// (ffNumber, a negative with a leading minus); a currency amount as programs write
// it: the currency string or a common variant of it before or after the number, a
// minus before or after either, or parentheses around it all. Nothing looser: a
// separator out of its place, another currency, a second symbol or sign is refused.
// The first group of digits holds no leading zero ("0.025" is no grouped number).
// Every conversion reads the number's decimal digits exactly, whatever the C
// library's locale, and gives the nearest double.
bool TryDisplayTextToFloat(const String& S, Extended& Value, const TFormatSettings& FS);
// The same texts when they write a whole number ("9,007,199,254,740,993",
// "1.0", "1E3"), exactly from their digits; false for any other text, and for a
// whole number beyond 64 bits, which sets Overflow.
bool TryDisplayTextToInt64(const String& S, Int64& Value, const TFormatSettings& FS, bool* Overflow = nullptr);
// Whether S is one number in FS: a text TryDisplayTextToFloat reads, or the
// digits of a number the locale writes (plain or grouped, as between a
// display format's literal texts) with texts around them that hold no digit
// and no decimal separator: a unit, a word or a sign after it ("12,5 kg",
// "12,5kg", "2,5%", "1.234,50-"), a word and a blank, a sign, a bracket or a
// currency sign before it ("EUR 2,00", "(2,5)", "€3,50"). Anything else
// against its first digit makes a code of it ("a1,2b"), not a number.
bool IsOneNumberText(const String& S, const TFormatSettings& FS);
// S with each blank that stands alone between two digits (a plain blank or
// either no-break blank) written as FS's thousand separator: a number typed
// or pasted with blanks grouping its thousands ("1 234,5" under any locale that
// groups) as the locale writes it. Whether the blanks group is the readers' to
// say: TryDisplayTextToFloat and IsOneNumberText take the separator only
// between groups of three digits of the whole part, so that "12 50", "1 23,5"
// or "1,5 2" stays no number, never another one. S as it is where FS groups
// with nothing or with its decimal separator.
String BlanksAsThousandSeparators(const String& S, const TFormatSettings& FS);

// Format strings: "0" digit or zero, "#" digit or nothing, "." decimal point,
// "," thousand separators, "E+"/"E-"/"e+"/"e-" exponent, '...' and "..." literal
// text, up to three sections "positive;negative;zero". Halves round away from zero.
String FormatFloat(const String& Format, Extended Value);
String FormatFloat(const String& Format, Extended Value, const TFormatSettings& FS);
// The number a text writes as FormatFloat (Format, FS) writes one: the
// literal texts of one of the format's sections around a number the locale
// reads, with any decimals and grouped or not ("12.50 kg", "12.5 kg" and
// "12.5kg" under "0.00 'kg'": 12.5; "12.50%" under "0.00%": 12.5; "(3.00)"
// under "0.00;(0.00)": -3). Plain gets the number in the C notation ("12.50",
// "-3.00", "1.5e3"), to be read by TryStrToFloat and its kin with the C
// notation's settings. A section with literal text between its digits is not
// read, nor a first or negative section of literal text alone (it writes
// every value of its sign alike: no number); a zero section's text is 0.
bool TryFormattedTextToNumberText(const String& S, const String& Format, const TFormatSettings& FS, String& Plain);
// FormatFloat of the exact value a currency holds (see CurrToStrF).
String FormatCurr(const String& Format, Currency Value);
String FormatCurr(const String& Format, Currency Value, const TFormatSettings& FS);

// Nearest integer, halves to the even neighbour.
Int64 Round(Extended Value);

// The shortest text that reads back to exactly Value, in the invariant notation
// of data files: "." as the decimal point, an exponent as "E+20" or "E-07"
// ("0.1", "12345678901234568", "1.7976931348623157E+308"). Buffer holds at
// least 32 characters; the length is returned (no terminating zero).
int FloatToShortestText(double Value, char* Buffer);
// The same as a string: "0.1", "9007199254740992", "1E+300", "-0".
String FloatToShortestStr(double Value);
Int64 Trunc(Extended Value);
Extended Frac(Extended Value);
Extended Int(Extended Value);
// Number * Numerator / Denominator with a 64-bit intermediate, rounded half away
// from zero; -1 when Denominator is 0 or the result does not fit.
int MulDiv(int Number, int Numerator, int Denominator);
// Equal within Epsilon; Epsilon 0 means a tolerance relative to the smaller magnitude.
bool SameValue(Extended A, Extended B, Extended Epsilon = 0);

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

// One argument of Format: integer, float, text, character, boolean or pointer.
struct TVarRec {
  enum TKind { vtInteger, vtInt64, vtCardinal, vtUInt64, vtExtended, vtString, vtChar, vtBoolean, vtPointer };
  TKind Kind;
  Int64 IntValue = 0;
  UInt64 UIntValue = 0;
  Extended FloatValue = 0;
  String StrValue;
  const void* PtrValue = nullptr;

  TVarRec(int V) : Kind(vtInteger), IntValue(V) {}
  TVarRec(long V) : Kind(sizeof(long) == 4 ? vtInteger : vtInt64), IntValue(V) {}
  TVarRec(long long V) : Kind(vtInt64), IntValue(V) {}
  TVarRec(unsigned V) : Kind(vtCardinal), UIntValue(V) {}
  TVarRec(unsigned long V) : Kind(sizeof(long) == 4 ? vtCardinal : vtUInt64), UIntValue(V) {}
  TVarRec(unsigned long long V) : Kind(vtUInt64), UIntValue(V) {}
  TVarRec(short V) : Kind(vtInteger), IntValue(V) {}
  TVarRec(unsigned short V) : Kind(vtInteger), IntValue(V) {}
  TVarRec(signed char V) : Kind(vtInteger), IntValue(V) {}
  TVarRec(unsigned char V) : Kind(vtInteger), IntValue(V) {}
  TVarRec(double V) : Kind(vtExtended), FloatValue(V) {}
  TVarRec(float V) : Kind(vtExtended), FloatValue(V) {}
  TVarRec(bool V) : Kind(vtBoolean), IntValue(V ? 1 : 0) {}
  TVarRec(const String& V) : Kind(vtString), StrValue(V) {}
  TVarRec(const char* V) : Kind(vtString), StrValue(QString::fromUtf8(V)) {}
  TVarRec(QLatin1String V) : Kind(vtString), StrValue(V) {}
  TVarRec(QChar V) : Kind(vtChar), StrValue(V) {}
  TVarRec(QLatin1Char V) : Kind(vtChar), StrValue(QChar(V)) {}
  TVarRec(char V) : Kind(vtChar), StrValue(QChar::fromLatin1(V)) {}
  TVarRec(const void* V) : Kind(vtPointer), PtrValue(V) {}
  TVarRec(std::nullptr_t) : Kind(vtPointer) {}
};

// Format("%d of %d", {I, N}). Specifiers: "%" [index ":"] ["-"] [width] ["." precision]
// type, with type one of d u e f g n m p s x; index, width and precision may be "*"
// (taken from the next argument). A missing or mismatched argument raises EConvertError.
String Format(const String& Fmt, std::initializer_list<TVarRec> Args);
String Format(const String& Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& FS);
String Format(const String& Fmt, const std::vector<TVarRec>& Args);
String Format(const String& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& FS);

// ---------------------------------------------------------------------------
// Dates and times (TDateTime: days since 1899-12-30, time as the fraction)
// ---------------------------------------------------------------------------

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = 24 * 60 * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;

// 0001-01-01 00:00 and 9999-12-31 00:00.
constexpr TDateTime MinDateTime = -693593.0;
constexpr TDateTime MaxDateTime = 2958465.0;
// True within 0001-01-01 .. 9999-12-31 23:59:59.999 (not for NaN or infinity).
bool ValidDateTime(TDateTime DT);

bool IsLeapYear(Word Year);
// Days of Month in Year; 0 for an impossible month.
Word DaysInAMonth(Word Year, Word Month);
// EConvertError for impossible dates and times.
TDateTime EncodeDate(Word Year, Word Month, Word Day);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
TDateTime Now();
TDateTime Date();
TDateTime Time();
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Date);
// The same day Months later (the month's last day when it is shorter), time kept.
TDateTime IncMonth(TDateTime Date, int NumberOfMonths = 1);

// Values outside ValidDateTime raise EConvertError.
// Tokens (letters in either case): d dd ddd dddd ddddd dddddd, m mm mmm mmmm (after
// an hour token: minutes), yy yyyy, h hh (12-hour when the format has an am/pm token),
// n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, / (date separator), : (time
// separator), '...' and "..." literal text; other characters are copied.
String FormatDateTime(const String& Format, TDateTime DateTime);
String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& FS);
String DateToStr(TDateTime Date);
String DateToStr(TDateTime Date, const TFormatSettings& FS);
String TimeToStr(TDateTime Time);
String TimeToStr(TDateTime Time, const TFormatSettings& FS);
String DateTimeToStr(TDateTime DateTime);
String DateTimeToStr(TDateTime DateTime, const TFormatSettings& FS);
// Dates are read in the order of ShortDateFormat (day-month-year, month-day-year
// or year-month-day), separated by the date separator; a missing year is this
// year; two-digit years follow TwoDigitYearCenturyWindow. The seconds of a time
// may have up to 18 decimals after the decimal separator: up to three are
// milliseconds, more are kept as far as the double holds them.
TDateTime StrToDate(const String& S);
TDateTime StrToDate(const String& S, const TFormatSettings& FS);
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& FS);
TDateTime StrToTime(const String& S);
TDateTime StrToTime(const String& S, const TFormatSettings& FS);
bool TryStrToTime(const String& S, TDateTime& Value);
bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& FS);
TDateTime StrToDateTime(const String& S);
TDateTime StrToDateTime(const String& S, const TFormatSettings& FS);
bool TryStrToDateTime(const String& S, TDateTime& Value);
bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& FS);
// Reads back what FormatDateTime wrote with Format: every token at its place,
// month and day names of FS, the separators of FS; a date only when the format
// writes its day, month and four-digit year (two digits do not say the
// century), a time only when it writes the hour. False for any other text.
bool TryFormattedTextToDateTime(const String& S, const String& Format, TDateTime& Value, const TFormatSettings& FS);

// ---------------------------------------------------------------------------
// Files and paths. Every routine accepts "\" and "/" as the folder delimiter,
// and finds an existing file or folder whose name differs only in letter case.
// ---------------------------------------------------------------------------

constexpr char PathDelim = '/';

// The path with "\" turned into "/" and, when it does not exist as written, the
// existing file or folder whose names differ from it only in letter case (the
// longest existing part is resolved; the rest stays as written). An exact match
// is preferred over a case-insensitive one.
String ResolvePathCase(const String& Path);

String ExtractFilePath(const String& FileName);   // with the trailing delimiter
String ExtractFileDir(const String& FileName);    // without it (the root keeps it)
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName);    // ".txt", or empty
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
// Absolute path with "/" delimiters and "." and ".." folded away.
String ExpandFileName(const String& FileName);

bool FileExists(const String& FileName);
bool DirectoryExists(const String& Directory);
// Creates the folder with all missing parents; True when it exists afterwards.
bool ForceDirectories(const String& Dir);
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
bool DeleteFile(const String& FileName);
bool RenameFile(const String& OldName, const String& NewName);
// Copies through a temporary file renamed into place. With FailIfExists an
// existing target is left alone and the result is False. On failure Why, when
// given, receives the cause.
bool CopyFile(const String& Source, const String& Dest, bool FailIfExists, String* Why = nullptr);
// Gives TempFile, written to replace Target, the mode it is to have: Target's
// permission bits when Target exists (never its set-user-ID, set-group-ID or
// sticky bit), else the mode a plain create gives (0666 less the umask). Call
// it before renaming TempFile over Target. False, with errno telling why, when
// the mode cannot be set (a file system without modes).
bool SetReplacingFileMode(const String& TempFile, const String& Target);

// Replacing a file: the new content is written beside Target under a name of
// its own and takes Target's place by a rename only when every byte of it has
// reached the file (written, flushed, synced and closed without an error). It
// gets the mode SetReplacingFileMode gives where the file system keeps modes.
// Otherwise Target stays as it was, the temporary file is removed and
// EFCreateError names Target and the cause. A Target that is a symbolic link
// has the file it points to replaced. The temporary name is hidden and fits
// the file system's limit of a name, with room for a producer's own suffix.
//
// For a producer that writes a file by its name (a database engine, a zip or
// workbook library): CreateFileBeside makes the empty temporary file, the
// producer writes and closes it, ReplaceFileWith syncs it and puts it in
// Target's place. When either fails, the caller removes the temporary file (or
// keeps it to try again). With MayReplace false an existing Target is never
// replaced (a new file), also where the file system has no rename that refuses
// to replace and no hard links.
String CreateFileBeside(const String& Target);
void ReplaceFileWith(const String& TempFile, const String& Target, bool MayReplace = true);

class QIODevice;
class QFileDevice;

// The same for content written here: Write (or writes to Device) fill the
// temporary file, Commit puts it in place; a write to Device that reached the
// file only in part fails the Commit. Destroyed without a Commit, or after a
// failed one, it leaves Target as it was and no temporary file behind.
class TReplacingFile {
public:
  explicit TReplacingFile(const String& Target, bool MayReplace = true);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  String Target() const { return FTarget; }
  QIODevice* Device();
  void Write(const char* Data, qint64 Size);
  void Write(const QByteArray& Bytes);
  void Commit();
  void Discard();

private:
  class TCheckedFile;
  [[noreturn]] void Fail(const String& Why);
  String FTarget, FTemp;
  bool FMayReplace;
  TCheckedFile* FFile = nullptr;
};

// A program started under a limit of the file size (ulimit -f) would end on
// the signal a write beyond the limit raises, without a word and leaving its
// temporary file. Every program calls this at its start: such a write then
// fails with "File too large", which the file's writer reports naming the file.
void IgnoreFileSizeSignal();

// File attributes of a listing entry.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faDirectory = 0x10;
constexpr int faNormal = 0x80;
constexpr int faAnyFile = 0x1FF;

// Names (not paths) of the entries of Folder that match Mask (MatchesMask rules;
// "*.*" means every entry), sorted without regard to case. Attr selects files
// (faNormal), folders (faDirectory) or both (faAnyFile); "." and ".." never appear.
std::vector<String> ListFolder(const String& Folder, const String& Mask = QStringLiteral("*"),
                               int Attr = faNormal);

// Full path of the running program (ParamStr(0)) and its command-line arguments.
String ParamStr(int Index);
int ParamCount();
// Folders, each with a trailing delimiter.
String GetApplicationFolder();  // the folder of the executable, unless set below
// Makes GetApplicationFolder (and so the files a program keeps beside itself) answer
// Folder; empty goes back to the executable's folder. Each test run sets its own.
void SetApplicationFolder(const String& Folder);
String GetTempFolder();         // $TMPDIR, else /tmp
String GetUserDataFolder();     // $XDG_DATA_HOME, else ~/.local/share
String GetUserConfigFolder();   // $XDG_CONFIG_HOME, else ~/.config
String GetCurrentDir();
bool SetCurrentDir(const String& Dir);

// Raises EOSError with the text of the last system error (errno).
[[noreturn]] void RaiseLastOSError();
String SysErrorMessage(int ErrorCode);
// Why a write, flush or close of F just failed: the system's cause when that
// call set errno (Err), which Qt's message of a failed buffered write loses
// ("Unknown error" for a full disk), else Qt's message.
String FileErrorMessage(const QFileDevice& F, int Err);
