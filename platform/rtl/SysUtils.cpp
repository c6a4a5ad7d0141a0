// Strings, integers, format settings and rounding.
#include "SysUtils.h"
#include "LocaleCompare.h"
#include "SysUtilsDecimal.h"

#include <QCollator>
#include <QFileDevice>
#include <QLocale>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Format settings
// ---------------------------------------------------------------------------

TFormatSettings::TFormatSettings() {
  // These English names are the defaults. FromLocale replaces them with a locale's names for every
  // locale except C.
  static const char* const ShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const LongMonths[12] = {"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  static const char* const ShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const LongDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  for (int I = 0; I < 12; ++I) {
    ShortMonthNames[I] = QString::fromLatin1(ShortMonths[I]);
    LongMonthNames[I] = QString::fromLatin1(LongMonths[I]);
  }
  for (int I = 0; I < 7; ++I) {
    ShortDayNames[I] = QString::fromLatin1(ShortDays[I]);
    LongDayNames[I] = QString::fromLatin1(LongDays[I]);
  }
}

bool IsDirectionMark(QChar C) {
  const char16_t U = C.unicode();
  return U == 0x200E || U == 0x200F || U == 0x061C || (U >= 0x202A && U <= 0x202E) || (U >= 0x2066 && U <= 0x2069);
}

namespace {

// Turns a Qt date/time format ("dd.MM.yyyy", "HH:mm:ss AP") into the platform's
// ("dd/mm/yyyy", "hh:nn:ss ampm"), with the date and time separators as "/" and
// ":". The time zone, which the platform does not show, goes with the brackets
// or the comma around it; so does the day period "B", which Qt does not know.
String FromQtFormat(const String& Q, QChar DateSep, QChar TimeSep) {
  String R;
  // DropTrailing removes blanks and any of Chars from the end of R. This lets a dropped time zone
  // take with it the bracket, comma or blank written before it.
  auto DropTrailing = [&R](QStringView Chars) {
    while (!R.isEmpty() && (R.back() == QLatin1Char(' ') || Chars.contains(R.back()))) R.chop(1);
  };
  for (int I = 0; I < Q.size(); ++I) {
    QChar C = Q[I];
    // A quoted Qt literal becomes a double-quoted one, and an unclosed quote runs to the end of Q.
    // For example, "'at' HH" becomes "\"at\" hh".
    if (C == QLatin1Char('\'')) {
      int J = Q.indexOf(QLatin1Char('\''), I + 1);
      if (J < 0) J = Q.size();
      R += QLatin1Char('"') + Q.mid(I + 1, J - I - 1) + QLatin1Char('"');
      I = J;
    } else if (C == QLatin1Char('M')) {
      R += QLatin1Char('m');
    } else if (C == QLatin1Char('m')) {
      R += QLatin1Char('n');
    } else if (C == QLatin1Char('H')) {
      R += QLatin1Char('h');
    } else if (C == QLatin1Char('A') || C == QLatin1Char('a')) {
      if (I + 1 < Q.size() && Q[I + 1].toLower() == QLatin1Char('p')) ++I;
      R += QLatin1String("ampm");
    } else if (C == QLatin1Char('t')) {
      // the time zone: not a token of ours
      while (I + 1 < Q.size() && Q[I + 1] == QLatin1Char('t')) ++I;
      // Bracketed must be read before DropTrailing removes the opening bracket, so the closing
      // bracket after the zone letters can be skipped. For "HH:mm (t)": R is "hh:nn (",
      // DropTrailing leaves "hh:nn", and ")" is skipped.
      const bool Bracketed = !R.isEmpty() && (R.back() == QLatin1Char('(') || R.back() == QLatin1Char('['));
      DropTrailing(u"([");
      if (Bracketed && I + 1 < Q.size() && (Q[I + 1] == QLatin1Char(')') || Q[I + 1] == QLatin1Char(']'))) ++I;
      // A comma before the zone, Latin or Arabic, goes too: "HH:mm, t" ends as "hh:nn".
      DropTrailing(u",\u060C");
    } else if (C == QLatin1Char('B')) {
      // the day period ("in the afternoon")
    } else if (!DateSep.isNull() && C == DateSep && !DateSep.isLetter()) {
      // A separator is turned into a token only when one is passed and it is not a letter. A
      // letter separator falls through and is copied as text.
      R += QLatin1Char('/');
    } else if (!TimeSep.isNull() && C == TimeSep && !TimeSep.isLetter()) {
      R += QLatin1Char(':');
    } else if (C == QLatin1Char('/') || C == QLatin1Char(':')) {
      // a literal that would otherwise read as a separator token
      R += QLatin1Char('"') + C + QLatin1Char('"');
    } else {
      R += C;
    }
  }
  // Trimming removes the blanks left at either end where a time zone or day period was dropped.
  return R.trimmed();
}

// The separator between the fields (the letters Fields) of Qt formats: the first
// character standing alone between two fields, blanks and direction marks aside
// ("." in "d.MM.yyyy 'г'.", "/" in "dd/MM yyyy" and in Arabic "d<RLM>/M<RLM>/yyyy");
// a word between fields is no separator. Fallback when the formats have none.
QChar FieldSeparator(const QStringList& Formats, const char* Fields, QChar Fallback) {
  // IsField accepts only ASCII letters listed in Fields. The zero check is needed because strchr
  // would match Fields' terminating zero.
  auto IsField = [Fields](QChar C) { return C.unicode() < 128 && C.unicode() && std::strchr(Fields, char(C.unicode())); };
  for (const String& F : Formats) {
    // Gap collects what stands between the previous field letter and the next one, leaving out
    // blanks and direction marks. Quoted literal text joins it, so a quoted word between fields
    // can never be a separator.
    bool AfterField = false;
    String Gap;
    for (qsizetype I = 0; I < F.size(); ++I) {
      const QChar C = F[I];
      if (IsField(C)) {
        // Only a gap of exactly one character that is neither letter nor digit counts. AfterField
        // stays false until the first field, so text before it is ignored. In "d.MM.yyyy" the '.'
        // is returned on reaching the first M.
        if (AfterField && Gap.size() == 1 && !Gap[0].isLetterOrNumber()) return Gap[0];
        AfterField = true;
        Gap.clear();
      } else if (C == QLatin1Char('\'')) {
        const qsizetype J = F.indexOf(QLatin1Char('\''), I + 1);
        // An unclosed quote ends the scan of this format, and the next format in the list is
        // tried.
        if (J < 0) break;
        Gap += F.mid(I + 1, J - I - 1);
        I = J;
      } else if (C != QLatin1Char(' ') && !IsDirectionMark(C)) {
        Gap += C;
      }
    }
  }
  // Reached when no format has a one-character gap. For example, "dd MM yyyy" has only blanks
  // between its fields, which leave Gap empty.
  return Fallback;
}

// A locale's own currency text of Value in the terms of the platform's currency
// layouts: the currency symbol as "C", the number as "1", every blank as one
// blank and the minus sign as "-" ("-1 C" for "-1 234,50 Kč"); Decimals gets the
// count of decimals the locale shows.
String CurrencyPattern(const QLocale& L, double Value, int* Decimals) {
  // Shapes the locale's own text for Value. The header's example "-1 234,50 Kč" is traced below.
  String S = L.toCurrencyString(Value);
  const String Symbol = L.currencySymbol();
  const qsizetype At = Symbol.isEmpty() ? -1 : S.indexOf(Symbol);
  // The symbol is replaced by code unit 1 so that its characters are neither taken as digits nor
  // changed by the final loop, where it becomes "C".
  if (At >= 0) S.replace(At, Symbol.size(), QChar(1));
  qsizetype First = -1, Last = -1;
  // First and Last bound every digit of the amount, with the group and decimal separators between
  // them.
  for (qsizetype I = 0; I < S.size(); ++I)
    if (S[I].isDigit()) {
      if (First < 0) First = I;
      Last = I;
    }
  // With no digit there is no number to place. The empty result matches no layout, and Decimals is
  // left unchanged.
  if (First < 0) return String();
  if (Decimals) {
    // The decimal point is searched backward from the last digit. In "-1 234,50" the ',' stands
    // two units before Last, so Decimals is 2. A point found at or before First means no decimals.
    const qsizetype Point = L.decimalPoint().isEmpty() ? -1 : S.lastIndexOf(L.decimalPoint(), Last);
    *Decimals = Point > First ? int(Last - Point) : 0;
  }
  S.replace(First, Last - First + 1, QLatin1Char('1'));
  String R;
  for (const QChar C : S) {
    if (C == QChar(1)) R += QLatin1Char('C');
    else if (C.isSpace()) R += QLatin1Char(' ');
    else if (C == QChar(0x2212)) R += QLatin1Char('-');
    else if (C.category() != QChar::Other_Format) R += C;  // not the marks of the writing direction
  }
  return R;
}

// Where the locale puts its currency symbol and how it shows a negative amount,
// as the platform's layouts that write the locale's own texts; a negative layout
// the platform lacks becomes the minus sign before the positive layout. A locale
// whose positive text fits none keeps the settings as they are.
void CurrencyLayoutFromLocale(const QLocale& L, TFormatSettings& FS) {
  // Decimals stays 2 only when Positive has no digit. In that case no layout matches, and the
  // function returns before using it.
  int Decimals = 2;
  const String Positive = CurrencyPattern(L, 1234.5, &Decimals);
  const String Negative = CurrencyPattern(L, -1234.5, nullptr);
  // P is scratch settings whose currency string is "C", so CurrencyAffixes builds candidate texts
  // in the same terms as CurrencyPattern.
  TFormatSettings P;
  P.CurrencyString = QStringLiteral("C");
  auto Layout = [&P](bool Neg) {
    String Before, After;
    CurrencyAffixes(Neg, P, Before, After);
    return Before + QLatin1Char('1') + After;
  };
  // Tries positive layouts 0 to 3 in order and stops at the first whose text equals Positive.
  // Reaching 4 means none fits, and FS keeps all its currency settings.
  for (P.CurrencyFormat = 0; P.CurrencyFormat < 4 && Layout(false) != Positive; ++P.CurrencyFormat) {
  }
  if (P.CurrencyFormat == 4) return;
  FS.CurrencyFormat = P.CurrencyFormat;
  FS.CurrencyDecimals = Byte(Decimals);
  // The default negative layout puts the minus before the positive one. For example, layout 3 "1
  // $" gets 8 "-1 $".
  static const Byte SignBefore[4] = {1, 5, 9, 8};  // "-$1", "-1$", "-$ 1", "-1 $"
  FS.NegCurrFormat = SignBefore[FS.CurrencyFormat];
  // The first of the 16 negative layouts that writes the locale's negative text replaces that
  // default. If none matches, the sign-before layout stays.
  for (P.NegCurrFormat = 0; P.NegCurrFormat < 16; ++P.NegCurrFormat)
    if (Layout(true) == Negative) {
      FS.NegCurrFormat = P.NegCurrFormat;
      break;
    }
}

}  // namespace

String ShortDatePattern(const QLocale& L) {
  const String Q = L.dateFormat(QLocale::ShortFormat);
  String R;
  // Copies Q, widening each run of y's shorter than four to "yyyy": "dd.MM.yy" becomes
  // "dd.MM.yyyy". Runs of four or more, and quoted text with its quotes, are copied as they are.
  for (qsizetype I = 0; I < Q.size();) {
    qsizetype J = I + 1;
    if (Q[I] == QLatin1Char('\'')) {
      // literal text, kept as it is
      J = Q.indexOf(QLatin1Char('\''), I + 1);
      // An unclosed quote takes the rest of Q as literal text.
      J = J < 0 ? Q.size() : J + 1;
      R += QStringView(Q).mid(I, J - I);
    } else if (Q[I] == QLatin1Char('y')) {
      while (J < Q.size() && Q[J] == QLatin1Char('y')) ++J;
      R += J - I < 4 ? QStringLiteral("yyyy") : Q.mid(I, J - I);
    } else {
      R += Q[I];
    }
    I = J;
  }
  return R;
}

namespace {

TFormatSettings FromLocale(const QLocale& L) {
  TFormatSettings FS;
  // The C locale gets the defaults unchanged: English names and the US layout.
  if (L.language() == QLocale::C) return FS;
  // Only the first code unit of Qt's separator strings is kept, since the settings hold one QChar
  // each. An empty group separator becomes a null QChar.
  if (!L.decimalPoint().isEmpty()) FS.DecimalSeparator = L.decimalPoint().at(0);
  FS.ThousandSeparator = L.groupSeparator().isEmpty() ? QChar() : L.groupSeparator().at(0);
  const String QShort = ShortDatePattern(L);
  // The date separator is taken from the widened short pattern. The time separator is taken from
  // the short time format first, then the long one.
  FS.DateSeparator = FieldSeparator({QShort}, "dMy", QLatin1Char('/'));
  FS.TimeSeparator =
      FieldSeparator({L.timeFormat(QLocale::ShortFormat), L.timeFormat(QLocale::LongFormat)}, "hHms", QLatin1Char(':'));
  FS.ShortDateFormat = FromQtFormat(QShort, FS.DateSeparator, FS.TimeSeparator);
  // punctuation of the long date format is literal text, not the date separator
  FS.LongDateFormat = FromQtFormat(L.dateFormat(QLocale::LongFormat), QChar(), QChar());
  // Time formats get a null date separator, so a '/' in them is quoted as literal text rather than
  // read as the date separator.
  FS.ShortTimeFormat = FromQtFormat(L.timeFormat(QLocale::ShortFormat), QChar(), FS.TimeSeparator);
  FS.LongTimeFormat = FromQtFormat(L.timeFormat(QLocale::LongFormat), QChar(), FS.TimeSeparator);
  FS.TimeAMString = L.amText();
  FS.TimePMString = L.pmText();
  for (int I = 0; I < 12; ++I) {
    FS.ShortMonthNames[I] = L.monthName(I + 1, QLocale::ShortFormat);
    FS.LongMonthNames[I] = L.monthName(I + 1, QLocale::LongFormat);
  }
  for (int I = 0; I < 7; ++I) {
    int QtDay = I == 0 ? 7 : I;  // Qt: Monday 1 .. Sunday 7
    FS.ShortDayNames[I] = L.dayName(QtDay, QLocale::ShortFormat);
    FS.LongDayNames[I] = L.dayName(QtDay, QLocale::LongFormat);
  }
  FS.CurrencyString = L.currencySymbol();
  // The currency symbol must be set before this call, because a locale whose layout fits none
  // keeps every other currency setting as it was.
  CurrencyLayoutFromLocale(L, FS);
  return FS;
}

}  // namespace

// Create reads the system locale anew on each call. The global FormatSettings below takes one
// snapshot of it.
TFormatSettings TFormatSettings::Create() { return FromLocale(QLocale::system()); }
TFormatSettings TFormatSettings::Create(const String& LocaleName) { return FromLocale(QLocale(LocaleName)); }

// Invariant starts from the defaults ('.' decimal, ',' thousands, English names), then sets the
// generic currency sign U+00A4 and fixed 24-hour formats.
TFormatSettings TFormatSettings::Invariant() {
  TFormatSettings FS;
  FS.CurrencyString = QString(QChar(0x00A4));
  FS.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  FS.LongDateFormat = QStringLiteral("dddd, dd MMMMM yyyy HH:mm:ss");
  FS.ShortTimeFormat = QStringLiteral("HH:mm");
  FS.LongTimeFormat = QStringLiteral("HH:mm:ss");
  FS.TwoDigitYearCenturyWindow = 50;
  return FS;
}

// Built once, during static initialisation, from the system locale.
TFormatSettings FormatSettings = TFormatSettings::Create();

// ---------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------

String Copy(const String& S, int Index, int Count) {
  // A low Index is raised to 1, but Count is not shortened, so Copy("abc", 0, 2) gives "ab".
  // QString::mid clips a Count that runs past the end.
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > S.size()) return String();
  return S.mid(Index - 1, Count);
}

int Pos(const String& SubStr, const String& S, int Offset) {
  // An Offset past the end gives 0, and one below 1 counts as 1. indexOf's -1 for "not found"
  // becomes 0 after adding 1.
  if (SubStr.isEmpty() || Offset > S.size()) return 0;
  if (Offset < 1) Offset = 1;
  return int(S.indexOf(SubStr, Offset - 1)) + 1;
}

int PosEx(const String& SubStr, const String& S, int Offset) { return Pos(SubStr, S, Offset); }

void Delete(String& S, int Index, int Count) {
  // An Index outside the string does nothing. A Count past the end removes everything from Index
  // on.
  if (Index < 1 || Index > S.size() || Count <= 0) return;
  S.remove(Index - 1, Count);
}

void Insert(const String& Source, String& S, int Index) {
  // Index is clamped into 1..size+1, so Source is always inserted: at the front, inside, or
  // appended.
  if (Index < 1) Index = 1;
  if (Index > S.size() + 1) Index = S.size() + 1;
  S.insert(Index - 1, Source);
}

String Trim(const String& S) {
  // Every code unit up to 32 counts as blank, control characters included. Unicode blanks such as
  // the no-break space (0xA0) are kept.
  int L = 0, R = int(S.size());
  while (L < R && S[L].unicode() <= 32) ++L;
  while (R > L && S[R - 1].unicode() <= 32) --R;
  return S.mid(L, R - L);
}

String TrimLeft(const String& S) {
  int L = 0;
  while (L < S.size() && S[L].unicode() <= 32) ++L;
  return S.mid(L);
}

String TrimRight(const String& S) {
  int R = int(S.size());
  while (R > 0 && S[R - 1].unicode() <= 32) --R;
  return S.left(R);
}

String UpperCase(const String& S) {
  String R = S;
  // Only a to z shift by 32; accented and other non-ASCII letters keep their case.
  for (QChar& C : R)
    if (C.unicode() >= 'a' && C.unicode() <= 'z') C = QChar(C.unicode() - 32);
  return R;
}

String LowerCase(const String& S) {
  String R = S;
  for (QChar& C : R)
    if (C.unicode() >= 'A' && C.unicode() <= 'Z') C = QChar(C.unicode() + 32);
  return R;
}

String AnsiUpperCase(const String& S) { return S.toUpper(); }
String AnsiLowerCase(const String& S) { return S.toLower(); }

int CompareText(const String& S1, const String& S2) {
  // Code units are compared after folding a to z up, and the first difference decides.
  // CompareText("abc", "ABD") returns 'C' - 'D' = -1. When one string is a prefix of the other,
  // the shorter sorts first.
  int N = int(std::min(S1.size(), S2.size()));
  for (int I = 0; I < N; ++I) {
    char16_t A = S1[I].unicode(), B = S2[I].unicode();
    if (A >= 'a' && A <= 'z') A -= 32;
    if (B >= 'a' && B <= 'z') B -= 32;
    if (A != B) return int(A) - int(B);
  }
  return int(S1.size()) - int(S2.size());
}

bool SameText(const String& S1, const String& S2) {
  // Strings of unequal length are answered without scanning.
  return S1.size() == S2.size() && CompareText(S1, S2) == 0;
}

int CompareStr(const String& S1, const String& S2) {
  // QString::compare may return any magnitude, so the result is reduced to -1, 0 or 1.
  int C = S1.compare(S2, Qt::CaseSensitive);
  return C < 0 ? -1 : C > 0 ? 1 : 0;
}

bool SameStr(const String& S1, const String& S2) { return S1 == S2; }

int AnsiCompareText(const String& S1, const String& S2) {
  int C = S1.compare(S2, Qt::CaseInsensitive);
  return C < 0 ? -1 : C > 0 ? 1 : 0;
}

bool AnsiSameText(const String& S1, const String& S2) { return S1.compare(S2, Qt::CaseInsensitive) == 0; }
int AnsiCompareStr(const String& S1, const String& S2) { return CompareStr(S1, S2); }

namespace {
// One collator is built on first use with the default locale. LocaleCompareStr and
// SetCompareLocale share it.
QCollator& CompareCollator() {
  static QCollator C{QLocale()};
  return C;
}
}  // namespace

int LocaleCompareStr(const String& S1, const String& S2) {
  const int R = CompareCollator().compare(S1, S2);
  return R < 0 ? -1 : R > 0 ? 1 : 0;
}

void SetCompareLocale(const String& LocaleName) {
  QCollator& C = CompareCollator();
  // An empty name goes back to the default locale. Case sensitivity is set again on every call.
  C.setLocale(LocaleName.isEmpty() ? QLocale() : QLocale(LocaleName));
  C.setCaseSensitivity(Qt::CaseSensitive);
}
bool AnsiSameStr(const String& S1, const String& S2) { return S1 == S2; }
int AnsiPos(const String& SubStr, const String& S) { return Pos(SubStr, S); }

int LastDelimiter(const String& Delimiters, const String& S) {
  // The scan runs from the end, so the last matching character wins. Its position is returned
  // 1-based.
  for (int I = int(S.size()) - 1; I >= 0; --I)
    if (Delimiters.contains(S[I])) return I + 1;
  return 0;
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern, TReplaceFlags Flags) {
  // An empty pattern returns S unchanged instead of matching at every position.
  if (OldPattern.isEmpty()) return S;
  Qt::CaseSensitivity CS = Flags.Contains(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  String R;
  qsizetype From = 0;
  while (true) {
    qsizetype P = S.indexOf(OldPattern, From, CS);
    if (P < 0) break;
    R += QStringView(S).mid(From, P - From);
    R += NewPattern;
    // The search resumes after the replaced text. Replacing every "aa" in "aaa" with "a" gives
    // "aa", not "a".
    From = P + OldPattern.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  R += QStringView(S).mid(From);
  return R;
}

String QuotedStr(const String& S) { return AnsiQuotedStr(S, QLatin1Char('\'')); }

String AnsiQuotedStr(const String& S, QChar Quote) {
  String R;
  // The reserve covers the two quotes; doubled quotes grow the string beyond it.
  R.reserve(S.size() + 2);
  R += Quote;
  for (QChar C : S) {
    R += C;
    if (C == Quote) R += C;
  }
  R += Quote;
  return R;
}

String AnsiDequotedStr(const String& S, QChar Quote) {
  // "'it''s'x" gives "it's": the doubled quote becomes one and the "x" after the closing quote is
  // dropped.
  if (S.isEmpty() || S[0] != Quote) return S;
  String R;
  int I = 1;
  for (; I < S.size(); ++I) {
    if (S[I] == Quote) {
      if (I + 1 < S.size() && S[I + 1] == Quote) {
        R += Quote;
        ++I;
      } else {
        return R;  // closing quote; anything after it is dropped
      }
    } else {
      R += S[I];
    }
  }
  return S;  // no closing quote: the text is not a quoted string
}

String StringOfChar(QChar Ch, int Count) { return Count > 0 ? String(Count, Ch) : String(); }

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

String IntToStr(int Value) { return QString::number(Value); }
String IntToStr(Int64 Value) { return QString::number(Value); }

String IntToHex(Int64 Value, int Digits) {
  // The unsigned cast writes negatives as two's complement, so -1 gives sixteen Fs here and eight
  // in the int overload. Digits only pads with zeros; it never cuts digits.
  String R = QString::number(static_cast<UInt64>(Value), 16).toUpper();
  if (R.size() < Digits) R = String(Digits - R.size(), QLatin1Char('0')) + R;
  return R;
}

String IntToHex(int Value, int Digits) {
  String R = QString::number(static_cast<unsigned>(Value), 16).toUpper();
  if (R.size() < Digits) R = String(Digits - R.size(), QLatin1Char('0')) + R;
  return R;
}

namespace {

// Reads the platform's integer text into a 64-bit value within [Min, Max].
bool ParseInteger(const String& S, Int64 Min, Int64 Max, Int64& Value) {
  // Only plain blanks before the sign are skipped. Nothing may follow the digits, so "12 " fails.
  int I = 0, N = int(S.size());
  while (I < N && S[I] == QLatin1Char(' ')) ++I;
  bool Neg = false;
  if (I < N && (S[I] == QLatin1Char('-') || S[I] == QLatin1Char('+'))) {
    Neg = S[I] == QLatin1Char('-');
    ++I;
  }
  int Base = 10;
  if (I < N && S[I] == QLatin1Char('$')) {
    Base = 16;
    ++I;
  } else if (I + 1 < N && S[I] == QLatin1Char('0') && (S[I + 1] == QLatin1Char('x') || S[I + 1] == QLatin1Char('X'))) {
    // "0x" with nothing after it, like a lone "$" or "-", fails the check below for no digits.
    Base = 16;
    I += 2;
  }
  if (I >= N) return false;
  // Limit is the largest magnitude allowed. A negative decimal bound is computed as -(Min+1)+1
  // because -Min itself would overflow: for the int range it is 2147483648.
  UInt64 Acc = 0;
  // Hexadecimal text may spell the full unsigned range (two's complement, "$FFFFFFFF").
  const UInt64 Limit = Base == 16 ? (Max > INT32_MAX ? UINT64_MAX : UINT32_MAX)
                                  : (Neg ? UInt64(-(Min + 1)) + 1 : UInt64(Max));
  for (; I < N; ++I) {
    char16_t C = S[I].unicode();
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (Base == 16 && C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else if (Base == 16 && C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else return false;
    // This test keeps Acc*Base+D within Limit without overflowing. For "2147483648" in the int
    // range: Acc 214748364 exceeds (2147483647-8)/10 = 214748363, so the text fails.
    if (Acc > (Limit - D) / Base) return false;
    Acc = Acc * Base + D;
  }
  Int64 V;
  if (Base == 16) {
    // In the 32-bit range the hex bits are read as an int32, so "$FFFFFFFF" is -1.
    V = Max > INT32_MAX ? Int64(Acc) : Int64(int32_t(uint32_t(Acc)));
    if (Neg) {
      // Negating Min cannot be represented, so "-$80000000" fails in the int range.
      if (V == Min) return false;
      V = -V;
    }
  } else {
    // Negation is done in unsigned arithmetic: an Acc of 2147483648 with a minus sign gives
    // INT32_MIN without overflowing.
    V = Neg ? Int64(0 - Acc) : Int64(Acc);
  }
  if (V < Min || V > Max) return false;
  Value = V;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const String& S) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
}

}  // namespace

bool TryStrToInt(const String& S, int& Value) {
  Int64 V;
  if (!ParseInteger(S, INT32_MIN, INT32_MAX, V)) return false;
  Value = int(V);
  return true;
}

int StrToInt(const String& S) {
  int V;
  if (!TryStrToInt(S, V)) RaiseInvalidInteger(S);
  return V;
}

int StrToIntDef(const String& S, int Default) {
  int V;
  return TryStrToInt(S, V) ? V : Default;
}

bool TryStrToInt64(const String& S, Int64& Value) { return ParseInteger(S, INT64_MIN, INT64_MAX, Value); }

bool TryDigitsToInt64(QStringView S, Int64& Value, bool* Overflow) {
  if (Overflow) *Overflow = false;
  const bool Negative = S.startsWith(u'-');
  const QStringView Digits = S.mid(Negative ? 1 : 0);
  if (Digits.isEmpty()) return false;
  UInt64 U = 0;
  bool Over = false;
  for (const QChar C : Digits) {
    if (C.unicode() < '0' || C.unicode() > '9') return false;
    // Once U would pass 2^63 its digits stop being added, but every later character is still
    // checked. A non-digit anywhere gives plain false, with Overflow left false.
    const unsigned D = C.unicode() - '0';
    if (U > (UInt64(INT64_MAX) + 1 - D) / 10) Over = true;
    else U = U * 10 + D;
  }
  // 2^63 is allowed only with a minus sign, so "-9223372036854775808" reads as INT64_MIN.
  if (Over || U > UInt64(INT64_MAX) + (Negative ? 1 : 0)) {
    if (Overflow) *Overflow = true;
    return false;
  }
  // Negation is done in unsigned arithmetic so that 2^63 becomes INT64_MIN without overflowing.
  Value = Negative ? Int64(UInt64(0) - U) : Int64(U);
  return true;
}

Int64 StrToInt64(const String& S) {
  Int64 V;
  if (!TryStrToInt64(S, V)) RaiseInvalidInteger(S);
  return V;
}

Int64 StrToInt64Def(const String& S, Int64 Default) {
  Int64 V;
  return TryStrToInt64(S, V) ? V : Default;
}

// ---------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------

Int64 Round(Extended Value) { return static_cast<Int64>(std::nearbyint(Value)); }
Int64 Trunc(Extended Value) { return static_cast<Int64>(std::trunc(Value)); }
Extended Frac(Extended Value) { return Value - std::trunc(Value); }
Extended Int(Extended Value) { return std::trunc(Value); }

int MulDiv(int Number, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  Int64 P = Int64(Number) * Numerator;
  // Division truncates toward zero and the remainder takes P's sign. When twice the remainder
  // reaches the divisor, Q steps away from zero. MulDiv(5, 1, 2): Q 2, Rm 1, so 3. MulDiv(-5, 1,
  // 2): Q -2, Rm -1, so -3.
  Int64 Q = P / Denominator, Rm = P % Denominator;
  // halves away from zero
  if (2 * std::llabs(Rm) >= std::llabs(Int64(Denominator))) Q += ((P < 0) != (Denominator < 0)) ? -1 : 1;
  if (Q < INT32_MIN || Q > INT32_MAX) return -1;
  return int(Q);
}

bool SameValue(Extended A, Extended B, Extended Epsilon) {
  const Extended Resolution = 1e-12;
  // With Epsilon 0, the tolerance is 1e-12 times the smaller magnitude, never less than 1e-12. For
  // 1e6 against 1e6+1e-7 the tolerance is 1e-6, so the result is true.
  if (Epsilon == 0) Epsilon = std::max(std::min(std::fabs(A), std::fabs(B)) * Resolution, Resolution);
  // The larger value is subtracted from, so the difference is never negative. A NaN on either side
  // makes the comparison false.
  if (A > B) return A - B <= Epsilon;
  return B - A <= Epsilon;
}

// ---------------------------------------------------------------------------
// System errors
// ---------------------------------------------------------------------------

String SysErrorMessage(int ErrorCode) { return QString::fromLocal8Bit(std::strerror(ErrorCode)); }

// A nonzero Err means the failing call set errno, so the system's text is used. Zero falls back to
// Qt's own message.
String FileErrorMessage(const QFileDevice& F, int Err) { return Err ? SysErrorMessage(Err) : F.errorString(); }

void RaiseLastOSError() {
  // errno is saved first, because building the message may change it.
  int Code = errno;
  throw EOSError(QStringLiteral("System Error.  Code: %1.\n%2").arg(Code).arg(SysErrorMessage(Code)));
}
