// Dates and times: encoding, decoding, FormatDateTime and the date/time parsers.
#include "SysUtils.h"
#include "TextOut.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Days from 1899-12-30 for a proleptic Gregorian date.
int DaysFromCivil(int Y, int M, int D) {
  Y -= M <= 2;
  const int Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int Yoe = Y - Era * 400;
  const int Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const int Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  return Era * 146097 + Doe - 719468 + 25569;  // 1970-01-01 is day 25569
}

void CivilFromDays(int Days, int& Y, int& M, int& D) {
  int Z = Days - 25569 + 719468;
  const int Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const int Doe = Z - Era * 146097;
  const int Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  const int Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const int Mp = (5 * Doy + 2) / 153;
  D = Doy - (153 * Mp + 2) / 5 + 1;
  M = Mp < 10 ? Mp + 3 : Mp - 9;
  Y = Yoe + Era * 400 + (M <= 2);
}

// The calendar day and the milliseconds of the day of a TDateTime (the time is
// the fraction's magnitude, also for days before 1899-12-30).
void SplitDateTime(TDateTime DT, int& Days, int& MSecs) {
  // 0001-01-01 .. 9999-12-31; callers check the range, this only keeps the
  // arithmetic defined for values far outside it
  if (!(DT > -700000.0 && DT < 3000000.0)) DT = 0;
  double Whole = std::trunc(DT);
  Days = int(Whole);
  MSecs = int(std::llround(std::fabs(DT - Whole) * MSecsPerDay));
  if (MSecs >= MSecsPerDay) {
    MSecs -= MSecsPerDay;
    ++Days;
  }
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time) {
  return Date < 0 ? Date - Time : Date + Time;
}

TDateTime TimeFraction(TDateTime DT) { return std::fabs(DT - std::trunc(DT)); }

}  // namespace

bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

Word DaysInAMonth(Word Year, Word Month) {
  static const Word Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  Date = DaysFromCivil(Year, Month, Day);
  return true;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  Time = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime D;
  if (!TryEncodeDate(Year, Month, Day, D)) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return D;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime T;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, T)) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return T;
}

bool ValidDateTime(TDateTime DT) { return std::trunc(DT) >= MinDateTime && DT < MaxDateTime + 1; }

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  if (!ValidDateTime(Date)) {
    Year = Month = Day = 0;
    return;
  }
  int Days, MSecs;
  SplitDateTime(Date, Days, MSecs);
  int Y, M, D;
  CivilFromDays(Days, Y, M, D);
  if (Y < 1 || Y > 9999) {
    Year = Month = Day = 0;
    return;
  }
  Year = Word(Y);
  Month = Word(M);
  Day = Word(D);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  int Days, MSecs;
  SplitDateTime(Time, Days, MSecs);
  Hour = Word(MSecs / 3600000);
  Min = Word(MSecs / 60000 % 60);
  Sec = Word(MSecs / 1000 % 60);
  MSec = Word(MSecs % 1000);
}

TDateTime Now() {
  QDateTime N = QDateTime::currentDateTime();
  QDate D = N.date();
  return EncodeDate(Word(D.year()), Word(D.month()), Word(D.day())) +
         double(N.time().msecsSinceStartOfDay()) / MSecsPerDay;
}

TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() { return Frac(Now()); }

int DayOfWeek(TDateTime Date) {
  int Days, MSecs;
  SplitDateTime(Date, Days, MSecs);
  return ((Days - 1) % 7 + 7) % 7 + 1;  // 1899-12-30 was a Saturday
}

TDateTime IncMonth(TDateTime Date, int NumberOfMonths) {
  Word Y, M, D;
  DecodeDate(Date, Y, M, D);
  int Total = Y * 12 + (M - 1) + NumberOfMonths;
  int NY = Total / 12, NM = Total % 12 + 1;
  if (NY < 1 || NY > 9999) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  Word ND = std::min<Word>(D, DaysInAMonth(Word(NY), Word(NM)));
  return ComposeDateTime(EncodeDate(Word(NY), Word(NM), ND), TimeFraction(Date));
}

// ---------------------------------------------------------------------------
// FormatDateTime
// ---------------------------------------------------------------------------

namespace {

// The letter C in upper case when it is a plain ASCII letter, else 0.
char AsciiUpper(QChar C) {
  const char16_t U = C.unicode();
  if (U >= 'a' && U <= 'z') return char(U - 'a' + 'A');
  return U < 128 ? char(U) : 0;
}

int CountRun(const String& F, int I, char Upper) {
  int N = 0;
  while (I + N < F.size() && AsciiUpper(F[I + N]) == Upper) ++N;
  return N;
}

bool StartsAt(const String& F, int I, const char* Token) {
  return QStringView(F).mid(I).startsWith(QLatin1String(Token), Qt::CaseInsensitive);
}

// True when the format holds an am/pm token (outside quoted text), before or
// after the hour: some locales put the marker first ("ampm h:nn").
bool HasAmPm(const String& F) {
  QChar Quote;
  for (int I = 0; I < F.size(); ++I) {
    QChar C = F[I];
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
    } else if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      Quote = C;
    } else if (AsciiUpper(C) == 'A' && (StartsAt(F, I, "am/pm") || StartsAt(F, I, "a/p") || StartsAt(F, I, "ampm"))) {
      return true;
    }
  }
  return false;
}

struct TDateParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, DOW;
  bool HasTime;
};

void AppendDateTime(TTextOut& R, const String& F, const TDateParts& P, const TFormatSettings& FS, int Depth) {
  if (Depth > 3) return;
  char LastToken = 0;
  int AmPm = -1;  // whether F has an am/pm token, found at the first hour
  int N = int(F.size());
  for (int I = 0; I < N;) {
    QChar C = F[I];
    const char U = AsciiUpper(C);
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      int J = int(F.indexOf(C, I + 1));
      if (J < 0) J = N;
      R.Add(QStringView(F).mid(I + 1, J - I - 1));
      I = J + 1;
      continue;
    }
    switch (U) {
      case 'C': {
        AppendDateTime(R, FS.ShortDateFormat, P, FS, Depth + 1);
        if (P.HasTime) {
          R.Add(QLatin1Char(' '));
          AppendDateTime(R, FS.LongTimeFormat, P, FS, Depth + 1);
        }
        ++I;
        LastToken = 'C';
        break;
      }
      case 'D': {
        int K = CountRun(F, I, 'D');
        switch (K) {
          case 1: R.AddNumber(P.Day); break;
          case 2: R.AddNumber(P.Day, 2); break;
          case 3: R.Add(FS.ShortDayNames[P.DOW - 1]); break;
          case 4: R.Add(FS.LongDayNames[P.DOW - 1]); break;
          case 5: AppendDateTime(R, FS.ShortDateFormat, P, FS, Depth + 1); break;
          default: AppendDateTime(R, FS.LongDateFormat, P, FS, Depth + 1); break;
        }
        I += K;
        LastToken = 'D';
        break;
      }
      case 'M': {
        int K = CountRun(F, I, 'M');
        if (LastToken == 'H' && K <= 2) {
          R.AddNumber(P.Min, K);
          LastToken = 'N';
        } else {
          switch (K) {
            case 1: R.AddNumber(P.Month); break;
            case 2: R.AddNumber(P.Month, 2); break;
            case 3: R.Add(FS.ShortMonthNames[P.Month - 1]); break;
            default: R.Add(FS.LongMonthNames[P.Month - 1]); break;
          }
          LastToken = 'M';
        }
        I += K;
        break;
      }
      case 'Y': {
        int K = CountRun(F, I, 'Y');
        if (K <= 2) R.AddNumber(P.Year % 100, 2);
        else R.AddNumber(P.Year, 4);
        I += K;
        LastToken = 'Y';
        break;
      }
      case 'H': {
        int K = CountRun(F, I, 'H');
        int H = P.Hour;
        if (AmPm < 0) AmPm = HasAmPm(F) ? 1 : 0;
        if (AmPm) {
          H %= 12;
          if (H == 0) H = 12;
        }
        R.AddNumber(H, K == 1 ? 1 : 2);
        I += K;
        LastToken = 'H';
        break;
      }
      case 'N': {
        int K = CountRun(F, I, 'N');
        R.AddNumber(P.Min, K == 1 ? 1 : 2);
        I += K;
        LastToken = 'N';
        break;
      }
      case 'S': {
        int K = CountRun(F, I, 'S');
        R.AddNumber(P.Sec, K == 1 ? 1 : 2);
        I += K;
        LastToken = 'S';
        break;
      }
      case 'Z': {
        int K = CountRun(F, I, 'Z');
        R.AddNumber(P.MSec, K < 3 ? 1 : 3);
        I += K;
        LastToken = 'Z';
        break;
      }
      case 'T': {
        int K = CountRun(F, I, 'T');
        AppendDateTime(R, K == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, P, FS, Depth + 1);
        I += K;
        LastToken = 'T';
        break;
      }
      case 'A': {
        bool Am = P.Hour < 12;
        if (StartsAt(F, I, "am/pm")) {
          R.Add(QStringView(F).mid(Am ? I : I + 3, 2));
          I += 5;
        } else if (StartsAt(F, I, "a/p")) {
          R.Add(Am ? F[I] : F[I + 2]);
          I += 3;
        } else if (StartsAt(F, I, "ampm")) {
          R.Add(Am ? FS.TimeAMString : FS.TimePMString);
          I += 4;
        } else {
          R.Add(C);
          ++I;
        }
        break;
      }
      case '/':
        R.Add(FS.DateSeparator);
        ++I;
        break;
      case ':':
        R.Add(FS.TimeSeparator);
        ++I;
        break;
      default:
        R.Add(C);
        ++I;
        break;
    }
  }
}

TDateParts PartsOf(TDateTime DT) {
  TDateParts P{};
  int Days, MSecs;
  SplitDateTime(DT, Days, MSecs);
  CivilFromDays(Days, P.Year, P.Month, P.Day);
  P.Hour = MSecs / 3600000;
  P.Min = MSecs / 60000 % 60;
  P.Sec = MSecs / 1000 % 60;
  P.MSec = MSecs % 1000;
  P.DOW = ((Days - 1) % 7 + 7) % 7 + 1;
  P.HasTime = MSecs != 0;
  return P;
}

}  // namespace

String FormatDateTime(const String& Format, TDateTime DateTime, const TFormatSettings& FS) {
  if (!ValidDateTime(DateTime))
    throw EConvertError(QStringLiteral("%1 is not a valid date and time value").arg(DateTime));
  TTextOut R;
  AppendDateTime(R, Format.isEmpty() ? QStringLiteral("c") : Format, PartsOf(DateTime), FS, 0);
  return R.Text();
}

String FormatDateTime(const String& Format, TDateTime DateTime) { return FormatDateTime(Format, DateTime, FormatSettings); }
String DateToStr(TDateTime Date, const TFormatSettings& FS) { return FormatDateTime(QStringLiteral("ddddd"), Date, FS); }
String DateToStr(TDateTime Date) { return DateToStr(Date, FormatSettings); }
String TimeToStr(TDateTime Time, const TFormatSettings& FS) { return FormatDateTime(QStringLiteral("tt"), Time, FS); }
String TimeToStr(TDateTime Time) { return TimeToStr(Time, FormatSettings); }
String DateTimeToStr(TDateTime DateTime, const TFormatSettings& FS) { return FormatDateTime(QStringLiteral("c"), DateTime, FS); }
String DateTimeToStr(TDateTime DateTime) { return DateTimeToStr(DateTime, FormatSettings); }

// ---------------------------------------------------------------------------
// Parsing dates and times
// ---------------------------------------------------------------------------

namespace {

enum TDateOrder { doMDY, doDMY, doYMD };

TDateOrder DateOrderOf(const String& ShortDateFormat) {
  QChar Quote;
  for (QChar C : ShortDateFormat) {
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
      continue;
    }
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      Quote = C;
      continue;
    }
    switch (C.toUpper().unicode()) {
      case 'D': return doDMY;
      case 'M': return doMDY;
      case 'Y': return doYMD;
      default: break;
    }
  }
  return doMDY;
}

// The separator written literally in the short date format ("-" in "yyyy-mm-dd").
QChar LiteralDateSeparator(const String& ShortDateFormat) {
  for (QChar C : ShortDateFormat)
    if (!C.isLetterOrNumber() && C != QLatin1Char('/') && C != QLatin1Char(' ') && C != QLatin1Char('"') &&
        C != QLatin1Char('\'') && !IsDirectionMark(C))
      return C;
  return QChar();
}

class TScanner {
public:
  // The marks of the writing direction around a locale's separators are no part of the value.
  TScanner(const String& S) : FS_(S) { FS_.removeIf(IsDirectionMark); }
  int Pos = 0;
  void SkipBlanks() {
    while (Pos < FS_.size() && FS_[Pos] == QLatin1Char(' ')) ++Pos;
  }
  bool AtEnd() const { return Pos >= FS_.size(); }
  QChar Peek() const { return AtEnd() ? QChar() : FS_[Pos]; }
  // Reads up to 9 digits; Digits receives how many.
  bool Number(int& Value, int& Digits) {
    Value = 0;
    Digits = 0;
    while (Pos < FS_.size() && FS_[Pos].unicode() >= '0' && FS_[Pos].unicode() <= '9') {
      if (Digits == 9) return false;
      Value = Value * 10 + (FS_[Pos].unicode() - '0');
      ++Pos;
      ++Digits;
    }
    return Digits > 0;
  }
  String ReadWord() {
    int Start = Pos;
    while (Pos < FS_.size() && FS_[Pos].isLetter()) ++Pos;
    return FS_.mid(Start, Pos - Start);
  }
  bool Char(QChar C) {
    if (!C.isNull() && Peek() == C) {
      ++Pos;
      return true;
    }
    return false;
  }
  // Matches Text (letter case ignored) at the position.
  bool Text(const String& Text) {
    if (Text.isEmpty()) return false;
    if (QStringView(FS_).mid(Pos).startsWith(Text, Qt::CaseInsensitive)) {
      Pos += int(Text.size());
      return true;
    }
    return false;
  }
  const String& Source() const { return FS_; }

private:
  String FS_;
};

int MonthByName(const String& Name, const TFormatSettings& FS) {
  for (int I = 0; I < 12; ++I)
    if (Name.compare(FS.ShortMonthNames[I], Qt::CaseInsensitive) == 0 ||
        Name.compare(FS.LongMonthNames[I], Qt::CaseInsensitive) == 0)
      return I + 1;
  return 0;
}

// The text the short date format writes around its three fields: before the
// first, between them and after the last, trimmed ("", ".", ".", "г." for
// "d/mm/yyyy "г"/" with the date separator "."; "/" and "" between the fields
// of "dd/mm yyyy").
std::array<String, 4> DateLiterals(const TFormatSettings& FS) {
  std::array<String, 4> R;
  size_t Part = 0;
  const String& F = FS.ShortDateFormat;
  for (int I = 0; I < F.size(); ++I) {
    const QChar C = F[I];
    const char U = AsciiUpper(C);
    if (U == 'D' || U == 'M' || U == 'Y') {
      I += CountRun(F, I, U) - 1;
      Part = std::min<size_t>(Part + 1, 3);
      R[Part].clear();  // after a further field ("ddd"), what follows it
    } else if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      int J = int(F.indexOf(C, I + 1));
      if (J < 0) J = int(F.size());
      R[Part] += QStringView(F).mid(I + 1, J - I - 1);
      I = J;
    } else if (!IsDirectionMark(C)) {
      R[Part] += C == QLatin1Char('/') ? FS.DateSeparator : C;
    }
  }
  for (String& T : R) T = T.trimmed();
  return R;
}

// The literal Text at the scanner's place, after blanks; an empty Text is one
// blank at least. The place is kept when it is not there.
bool ScanLiteral(TScanner& Sc, const String& Text) {
  const int Save = Sc.Pos;
  Sc.SkipBlanks();
  if (Text.isEmpty() ? Sc.Pos > Save : Sc.Text(Text)) return true;
  Sc.Pos = Save;
  return false;
}

bool ScanDate(TScanner& Sc, TDateTime& Value, const TFormatSettings& FS) {
  const TDateOrder Order = DateOrderOf(FS.ShortDateFormat);
  const QChar Alt = LiteralDateSeparator(FS.ShortDateFormat);
  const std::array<String, 4> Literals = DateLiterals(FS);
  int Vals[3] = {0, 0, 0}, Digits[3] = {0, 0, 0};
  bool IsName[3] = {false, false, false};
  int Count = 0;
  Sc.SkipBlanks();
  if (!Literals[0].isEmpty()) ScanLiteral(Sc, Literals[0]);
  while (Count < 3) {
    if (Count > 0) {
      // the date separator, or what the short date format writes between the two fields
      if (!Sc.Char(FS.DateSeparator) && !Sc.Char(Alt) && !ScanLiteral(Sc, Literals[size_t(Count)])) break;
      // a trailing separator ends the date ("15.03.")
      int Save = Sc.Pos;
      Sc.SkipBlanks();
      if (!Sc.Peek().isLetterOrNumber()) {
        Sc.Pos = Save;
        break;
      }
    }
    if (Sc.Peek().isLetter()) {
      int M = MonthByName(Sc.ReadWord(), FS);
      if (M == 0) return false;
      Vals[Count] = M;
      IsName[Count] = true;
    } else if (!Sc.Number(Vals[Count], Digits[Count])) {
      return false;
    }
    ++Count;
  }
  if (Count < 2) return false;
  // a separator may close the date ("23. 3. 14." in Korean)
  if (Count == 3 && !Sc.Char(FS.DateSeparator)) Sc.Char(Alt);
  // and so may the text the format writes after the date ("14.12.2026 г.")
  if (Count == 3 && !Literals[3].isEmpty()) ScanLiteral(Sc, Literals[3]);
  int Y = -1, M, D, YDigits = 0;
  int MonthSlot;
  if (Count == 2) {
    if (Order == doDMY) { D = Vals[0]; M = Vals[1]; MonthSlot = 1; }
    else { M = Vals[0]; D = Vals[1]; MonthSlot = 0; }
  } else {
    switch (Order) {
      case doDMY: D = Vals[0]; M = Vals[1]; Y = Vals[2]; YDigits = Digits[2]; MonthSlot = 1; break;
      case doYMD: Y = Vals[0]; YDigits = Digits[0]; M = Vals[1]; D = Vals[2]; MonthSlot = 1; break;
      default: M = Vals[0]; D = Vals[1]; Y = Vals[2]; YDigits = Digits[2]; MonthSlot = 0; break;
    }
  }
  for (int I = 0; I < Count; ++I)
    if (IsName[I] && I != MonthSlot) return false;
  // today's year only where the text leaves it open: asking for today reads the time zone
  if (Y < 0) {
    Y = QDate::currentDate().year();
  } else if (Y < 100 && YDigits <= 2) {
    // The century that puts the year at most the window before the current year
    // (1999 for "99" in 2026 with a window of 50, 2075 for "75").
    const int CenturyBase = QDate::currentDate().year() - FS.TwoDigitYearCenturyWindow;
    Y += CenturyBase / 100 * 100;
    if (FS.TwoDigitYearCenturyWindow > 0 && Y < CenturyBase) Y += 100;
  }
  if (Y > 9999 || M > 12 || D > 31) return false;
  return TryEncodeDate(Word(Y), Word(M), Word(D), Value);
}

// 0: none, 1: AM, 2: PM.
int ScanAmPm(TScanner& Sc, const TFormatSettings& FS) {
  int Save = Sc.Pos;
  Sc.SkipBlanks();
  if (Sc.Text(FS.TimeAMString) || Sc.Text(QStringLiteral("AM"))) return 1;
  if (Sc.Text(FS.TimePMString) || Sc.Text(QStringLiteral("PM"))) return 2;
  Sc.Pos = Save;
  return 0;
}

// Literal text between the tokens of the time formats ("時", "分" and "秒" in
// "h時nn分ss秒"): it separates the numbers as the time separator does.
QStringList TimeLiterals(const TFormatSettings& FS) {
  QStringList R;
  for (const String& F : {FS.LongTimeFormat, FS.ShortTimeFormat}) {
    String Cur;
    auto Flush = [&] {
      String T = Cur.trimmed();
      if (!T.isEmpty() && !R.contains(T)) R << T;
      Cur.clear();
    };
    for (int I = 0; I < F.size(); ++I) {
      QChar C = F[I];
      if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
        int J = int(F.indexOf(C, I + 1));
        if (J < 0) J = int(F.size());
        Cur += F.mid(I + 1, J - I - 1);
        I = J;
      } else if (QStringLiteral("hHnNsSzZmM:").contains(C) || StartsAt(F, I, "am/pm") || StartsAt(F, I, "a/p") ||
                 StartsAt(F, I, "ampm")) {
        Flush();
        if (C.toLower() == QLatin1Char('a')) I += StartsAt(F, I, "am/pm") ? 4 : StartsAt(F, I, "a/p") ? 2 : 3;
      } else {
        Cur += C;
      }
    }
    Flush();
  }
  return R;
}

enum TTimeSep { tsNone, tsSeparator, tsLiteral };

TTimeSep ScanTimeSeparator(TScanner& Sc, const TFormatSettings& FS, const QStringList& Literals) {
  const int Save = Sc.Pos;
  Sc.SkipBlanks();
  TTimeSep Found = Sc.Char(FS.TimeSeparator) ? tsSeparator : tsNone;
  for (int I = 0; Found == tsNone && I < Literals.size(); ++I)
    if (!Literals[I][0].isDigit() && Sc.Text(Literals[I])) Found = tsLiteral;
  if (Found == tsNone) {
    Sc.Pos = Save;
    return tsNone;
  }
  Sc.SkipBlanks();
  return Found;
}

// The decimals of a second at the scanner's place, as many as are written:
// the first three as milliseconds (".5" is half a second), and all of them as
// the digits Fine.
bool ScanSecondDecimals(TScanner& Sc, int& MS, QByteArray& Fine) {
  MS = 0;
  Fine.clear();
  for (QChar C = Sc.Peek(); C.unicode() >= '0' && C.unicode() <= '9'; C = Sc.Peek()) {
    const int D = C.unicode() - '0';
    if (Fine.size() < 3) MS = MS * 10 + D;
    Fine += char('0' + D);
    ++Sc.Pos;
  }
  for (qsizetype Dg = Fine.size(); Dg < 3; ++Dg) MS *= 10;
  return !Fine.isEmpty();
}

// A time of day; Exact (with Fine set) when its seconds have decimals beyond
// the thousandth: the time with all of them, which the caller composes with a
// date before rounding to a double.
bool ScanTime(TScanner& Sc, TDateTime& Value, const TFormatSettings& FS, long double& Exact, bool& Fine) {
  Fine = false;
  const QStringList Literals = TimeLiterals(FS);
  // before the hour, in the locale's order: the am/pm marker and words ("kl.", "ga")
  int AmPm = 0;
  for (bool More = true; More;) {
    Sc.SkipBlanks();
    More = AmPm == 0 && (AmPm = ScanAmPm(Sc, FS)) != 0;
    for (int I = 0; !More && I < Literals.size(); ++I) More = !Literals[I][0].isDigit() && Sc.Text(Literals[I]);
  }
  int H, N = 0, S = 0, MS = 0, Dg;
  QByteArray Decimals;
  if (!Sc.Number(H, Dg)) return false;
  bool HasMin = false;
  if (ScanTimeSeparator(Sc, FS, Literals) != tsNone) {
    if (!Sc.Number(N, Dg)) return false;
    HasMin = true;
    if (TTimeSep Sep = ScanTimeSeparator(Sc, FS, Literals); Sep != tsNone) {
      if (Sc.Number(S, Dg)) {
        if (Sc.Char(FS.DecimalSeparator) && !ScanSecondDecimals(Sc, MS, Decimals)) return false;
        ScanTimeSeparator(Sc, FS, Literals);  // a closing literal ("秒")
      } else if (Sep == tsSeparator) {
        return false;  // "10:30:" lacks its seconds; a literal may close the minutes ("4분")
      }
    }
  }
  if (AmPm == 0) AmPm = ScanAmPm(Sc, FS);
  if (!HasMin && AmPm == 0) return false;
  if (AmPm != 0) {
    if (H < 1 || H > 12) return false;
    if (H == 12) H = 0;
    if (AmPm == 2) H += 12;
  }
  if (H > 23 || N > 59 || S > 59) return false;
  if (!TryEncodeTime(Word(H), Word(N), Word(S), Word(MS), Value)) return false;
  if (Decimals.size() > 3) {
    // The seconds of the day with all their decimals, rounded once to the
    // nearest long double: a time written with every decimal it holds reads
    // as itself.
    const QByteArray Secs = QByteArray::number((H * 60 + N) * 60 + S) + '.' + Decimals;
    long double X = 0;
    std::from_chars(Secs.constData(), Secs.constData() + Secs.size(), X);
    Exact = X / SecsPerDay;
    Fine = true;
  }
  return true;
}

bool AtBlankEnd(TScanner& Sc) {
  Sc.SkipBlanks();
  return Sc.AtEnd();
}

}  // namespace

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& FS) {
  TScanner Sc(S);
  TDateTime D;
  if (!ScanDate(Sc, D, FS) || !AtBlankEnd(Sc)) return false;
  Value = D;
  return true;
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& FS) {
  TScanner Sc(S);
  TDateTime T;
  long double Exact = 0;
  bool Fine = false;
  if (!ScanTime(Sc, T, FS, Exact, Fine) || !AtBlankEnd(Sc)) return false;
  Value = Fine ? TDateTime(Exact) : T;
  return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& FS) {
  TScanner Sc(S);
  TDateTime D = 0, T = 0;
  if (ScanDate(Sc, D, FS)) {
    if (AtBlankEnd(Sc)) {
      Value = D;
      return true;
    }
    long double Exact = 0;
    bool Fine = false;
    if (!ScanTime(Sc, T, FS, Exact, Fine) || !AtBlankEnd(Sc)) return false;
    // Decimals beyond the millisecond are added to the day before rounding
    // once, so that every double of a day has a text that reads as it.
    Value = Fine ? TDateTime(D < 0 ? D - Exact : D + Exact) : ComposeDateTime(D, T);
    return true;
  }
  return TryStrToTime(S, Value, FS);
}

bool TryStrToDate(const String& S, TDateTime& Value) { return TryStrToDate(S, Value, FormatSettings); }
bool TryStrToTime(const String& S, TDateTime& Value) { return TryStrToTime(S, Value, FormatSettings); }
bool TryStrToDateTime(const String& S, TDateTime& Value) { return TryStrToDateTime(S, Value, FormatSettings); }

TDateTime StrToDate(const String& S, const TFormatSettings& FS) {
  TDateTime V;
  if (!TryStrToDate(S, V, FS)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(S));
  return V;
}

TDateTime StrToTime(const String& S, const TFormatSettings& FS) {
  TDateTime V;
  if (!TryStrToTime(S, V, FS)) throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(S));
  return V;
}

TDateTime StrToDateTime(const String& S, const TFormatSettings& FS) {
  TDateTime V;
  if (!TryStrToDateTime(S, V, FS)) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(S));
  return V;
}

TDateTime StrToDate(const String& S) { return StrToDate(S, FormatSettings); }
TDateTime StrToTime(const String& S) { return StrToTime(S, FormatSettings); }
TDateTime StrToDateTime(const String& S) { return StrToDateTime(S, FormatSettings); }

// ---------------------------------------------------------------------------
// Reading back what FormatDateTime wrote
// ---------------------------------------------------------------------------

namespace {

// Reads a text token by token of a FormatDateTime format, as AppendDateTime
// writes them.
class TFormattedDateReader {
public:
  TFormattedDateReader(const String& Text, const TFormatSettings& FS) : FText(Text), FS(FS) {}

  struct TParts {
    int Year = -1, Month = -1, Day = -1, Hour = -1, Min = -1, Sec = -1, MSec = -1;
    bool Hour12 = false;
    int AmPm = 0;  // 1 AM, 2 PM
  } P;

  bool AtEnd() const { return FPos == FText.size(); }

  bool Read(const String& F, int Depth) {
    if (Depth > 3) return false;
    char LastToken = 0;
    const int N = int(F.size());
    for (int I = 0; I < N;) {
      const QChar C = F[I];
      const char U = AsciiUpper(C);
      if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
        int J = int(F.indexOf(C, I + 1));
        if (J < 0) J = N;
        if (!Exact(QStringView(F).mid(I + 1, J - I - 1))) return false;
        I = J + 1;
        continue;
      }
      bool Ok = true;
      int K = 1;
      switch (U) {
        case 'C': {
          Ok = Read(FS.ShortDateFormat, Depth + 1);
          // the time follows only when the value has one
          const int Save = FPos;
          const TParts Before = P;
          if (Ok && Exact(u" ") && !Read(FS.LongTimeFormat, Depth + 1)) {
            P = Before;
            FPos = Save;
          }
          LastToken = 'C';
          break;
        }
        case 'D':
          K = CountRun(F, I, 'D');
          switch (K) {
            case 1: Ok = Digits(1, 2, P.Day); break;
            case 2: Ok = Digits(2, 2, P.Day); break;
            case 3: Ok = Name(FS.ShortDayNames.data(), 7) > 0; break;
            case 4: Ok = Name(FS.LongDayNames.data(), 7) > 0; break;
            case 5: Ok = Read(FS.ShortDateFormat, Depth + 1); break;
            default: Ok = Read(FS.LongDateFormat, Depth + 1); break;
          }
          LastToken = 'D';
          break;
        case 'M':
          K = CountRun(F, I, 'M');
          if (LastToken == 'H' && K <= 2) {
            Ok = Digits(K, 2, P.Min);
            LastToken = 'N';
          } else {
            if (K <= 2) Ok = Digits(K, 2, P.Month);
            else Ok = (P.Month = Name(K == 3 ? FS.ShortMonthNames.data() : FS.LongMonthNames.data(), 12)) > 0;
            LastToken = 'M';
          }
          break;
        case 'Y':
          K = CountRun(F, I, 'Y');
          // a year of two digits does not say its century: not read back
          Ok = K > 2 && Digits(4, 4, P.Year);
          LastToken = 'Y';
          break;
        case 'H':
          K = CountRun(F, I, 'H');
          P.Hour12 = HasAmPm(F);
          Ok = Digits(K == 1 ? 1 : 2, 2, P.Hour);
          LastToken = 'H';
          break;
        case 'N':
          K = CountRun(F, I, 'N');
          Ok = Digits(K == 1 ? 1 : 2, 2, P.Min);
          LastToken = 'N';
          break;
        case 'S':
          K = CountRun(F, I, 'S');
          Ok = Digits(K == 1 ? 1 : 2, 2, P.Sec);
          LastToken = 'S';
          break;
        case 'Z':
          K = CountRun(F, I, 'Z');
          Ok = Digits(K < 3 ? 1 : 3, 3, P.MSec);
          LastToken = 'Z';
          break;
        case 'T':
          K = CountRun(F, I, 'T');
          Ok = Read(K == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, Depth + 1);
          LastToken = 'T';
          break;
        case 'A':
          if (StartsAt(F, I, "am/pm")) {
            K = 5;
            Ok = Marker(u"am", u"pm");
          } else if (StartsAt(F, I, "a/p")) {
            K = 3;
            Ok = Marker(u"a", u"p");
          } else if (StartsAt(F, I, "ampm")) {
            K = 4;
            Ok = Marker(FS.TimeAMString, FS.TimePMString);
          } else {
            Ok = Exact(QStringView(&F.constData()[I], 1));
          }
          break;
        case '/': Ok = Exact(QStringView(&FS.DateSeparator, 1)); break;
        case ':': Ok = Exact(QStringView(&FS.TimeSeparator, 1)); break;
        default: Ok = Exact(QStringView(&F.constData()[I], 1)); break;
      }
      if (!Ok) return false;
      I += K;
    }
    return true;
  }

private:
  String FText;
  const TFormatSettings& FS;
  int FPos = 0;

  bool Exact(QStringView L) {
    if (!QStringView(FText).mid(FPos).startsWith(L)) return false;
    FPos += int(L.size());
    return true;
  }
  // Least to Most digits, as many as there are.
  bool Digits(int Least, int Most, int& Value) {
    int V = 0, Count = 0;
    while (Count < Most && FPos < FText.size() && FText[FPos].unicode() >= '0' && FText[FPos].unicode() <= '9') {
      V = V * 10 + (FText[FPos++].unicode() - '0');
      ++Count;
    }
    Value = V;
    return Count >= Least;
  }
  // The 1-based number of the longest of the Count names found here (letter
  // case ignored), 0 when none is.
  int Name(const String* Names, int Count) {
    int Found = 0;
    qsizetype Longest = 0;
    for (int I = 0; I < Count; ++I)
      if (!Names[I].isEmpty() && Names[I].size() > Longest &&
          QStringView(FText).mid(FPos).startsWith(Names[I], Qt::CaseInsensitive)) {
        Found = I + 1;
        Longest = Names[I].size();
      }
    FPos += int(Longest);
    return Found;
  }
  bool Marker(QStringView Am, QStringView Pm) {
    const QStringView Rest = QStringView(FText).mid(FPos);
    // the longer first, so that "a" does not take the start of "am"
    const bool AmFirst = Am.size() >= Pm.size();
    for (int Pass = 0; Pass < 2; ++Pass) {
      const bool IsAm = (Pass == 0) == AmFirst;
      const QStringView M = IsAm ? Am : Pm;
      if (!M.isEmpty() && Rest.startsWith(M, Qt::CaseInsensitive)) {
        FPos += int(M.size());
        P.AmPm = IsAm ? 1 : 2;
        return true;
      }
    }
    return false;
  }
};

}  // namespace

bool TryFormattedTextToDateTime(const String& S, const String& Format, TDateTime& Value, const TFormatSettings& FS) {
  if (Format.isEmpty()) return false;
  TFormattedDateReader R(S, FS);
  if (!R.Read(Format, 0) || !R.AtEnd()) return false;
  const auto& P = R.P;
  const bool HasDate = P.Year >= 0 || P.Month >= 0 || P.Day >= 0;
  // a date only when all of it is written: a text without its day is no day
  if (HasDate && (P.Year < 0 || P.Month < 0 || P.Day < 0)) return false;
  if (!HasDate && P.Hour < 0) return false;
  TDateTime D = 0, T = 0;
  if (HasDate && !TryEncodeDate(Word(P.Year), Word(P.Month), Word(P.Day), D)) return false;
  if (P.Hour >= 0 || P.Min >= 0) {
    int H = std::max(P.Hour, 0);
    if (P.Hour12 && P.AmPm != 0) {
      if (H < 1 || H > 12) return false;
      H = H % 12 + (P.AmPm == 2 ? 12 : 0);
    }
    if (!TryEncodeTime(Word(H), Word(std::max(P.Min, 0)), Word(std::max(P.Sec, 0)), Word(std::max(P.MSec, 0)), T))
      return false;
  }
  Value = ComposeDateTime(D, T);
  return true;
}
