/*
 * Provides text helpers that use 1-based positions and optional case folding, cleans and parses
 * number and date text against the shared FormatSettings, converts text to a code page through
 * iconv with fallbacks, and offers small desktop services: DPI scaling, form references, menu
 * items, cursors, list sorting and moves, printers, program folders, font tokens, shell open and
 * print, and form help. The string functions build on PosCaseOpt and the anonymous Find, so their
 * positions agree. State kept between calls lives in function statics: the registered form
 * references, the program's chosen printer and the program folders, which are worked out on first
 * use.
 */
#include "vtool.h"

#include "SysUtils.h"

#include <QDate>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// Upper-cases one UTF-16 unit at a time, so positions in the copy are the
// positions in the original.
String UpperKeepLength(const String& S) {
  String R(S);
  for (QChar& C : R) C = C.toUpper();
  return R;
}

// Length as int, so position arithmetic here stays in int as the 1-based API uses.
int Len(const String& S) { return int(S.size()); }

// 0-based index of SubStr in S at or after From, -1 when none; SubStr and S
// already prepared (upper-cased when the search ignores case).
int Find(const String& SubStr, const String& S, int From) {
  if (SubStr.isEmpty() || From > Len(S)) return -1;
  return int(S.indexOf(SubStr, From));
}

}  // namespace

// ---- separators --------------------------------------------------------------

QChar GetDecimalSeparator() { return FormatSettings.DecimalSeparator; }
QChar GetThousandSeparator() { return FormatSettings.ThousandSeparator; }
QChar GetDateSeparator() { return FormatSettings.DateSeparator; }
QChar GetTimeSeparator() { return FormatSettings.TimeSeparator; }

// ---- string toolkit ------------------------------------------------------------

int PosCaseOpt(const String& SubStr, const String& S, int Offset, bool CaseSensitive) {
  // An empty SubStr is reported as "not found" (0), never as a match at 1.
  if (SubStr.isEmpty()) return 0;
  if (Offset < 1) Offset = 1;
  // Offset is 1-based and Find is 0-based, so Offset - 1 is passed. The case-folded copies keep
  // their length, so the index found in the copy holds for S; a miss gives -1 + 1 = 0.
  const int I = CaseSensitive ? Find(SubStr, S, Offset - 1)
                              : Find(UpperKeepLength(SubStr), UpperKeepLength(S), Offset - 1);
  return I + 1;
}

// N counts from 1, and any N below 2 gives the first token. Example: S "a;b;c", Sep ";", N 2: the
// loop finds ";" at 2 and sets Start 3, the next ";" is at 4, so mid(2, 1) is "b".
String GetToken(const String& S, const String& Sep, int N, bool CaseSensitive) {
  // A text of only blanks yields an empty token for every N.
  if (S.trimmed().isEmpty()) return String();
  int Start = 1;
  for (int I = 1; I < N; ++I) {
    const int P = PosCaseOpt(Sep, S, Start, CaseSensitive);
    // Fewer than N tokens: an empty result, not the last token.
    if (P == 0) return String();
    Start = P + Len(Sep);
  }
  // No separator after the token means it runs to the end of S.
  const int End = PosCaseOpt(Sep, S, Start, CaseSensitive);
  return End == 0 ? S.mid(Start - 1) : S.mid(Start - 1, End - Start);
}

// Takes the text before the first Sep and cuts it and the Sep from S. Example: S "ab,cd", Sep ",":
// P 3, the result is "ab" and S becomes "cd". With no Sep, or an empty Sep, the whole of S is
// returned and S is cleared.
String CutToken(String& S, const String& Sep, bool CaseSensitive) {
  const int P = PosCaseOpt(Sep, S, 1, CaseSensitive);
  String Result;
  if (P == 0) {
    Result = S;
    S.clear();
  } else {
    Result = S.left(P - 1);
    S = S.mid(P - 1 + Len(Sep));
  }
  return Result;
}

String GetBetween(const String& Start, const String& Stop, const String& S, bool CaseSensitive,
                  bool ExcludeStart) {
  // Gives the text from the first Start up to, but not including, the next Stop found after it;
  // Start stays in front unless ExcludeStart. Example: S "x<ab>y", Start "<", Stop ">": P1 2, P2
  // 5, mid(1, 3) is "<ab", and "ab" once Start is dropped.
  const int P1 = PosCaseOpt(Start, S, 1, CaseSensitive);
  if (P1 == 0) return String();
  // Stop is searched only after the whole of Start, so a Stop that overlaps Start is not taken.
  const int P2 = PosCaseOpt(Stop, S, P1 + Len(Start), CaseSensitive);
  if (P2 == 0) return String();
  String R = S.mid(P1 - 1, P2 - P1);
  if (ExcludeStart) R.remove(0, Len(Start));
  return R;
}

String RemoveAll(const String& SubStr, const String& S, bool CaseSensitive) {
  // Matches are found in the folded copies but the text is copied from S, so what is kept keeps
  // its case.
  if (SubStr.isEmpty() || S.isEmpty()) return S;
  const String Sub = CaseSensitive ? SubStr : UpperKeepLength(SubStr);
  const String Hay = CaseSensitive ? S : UpperKeepLength(S);
  String R;
  R.reserve(S.size());
  int From = 0;
  // Matches do not overlap; each search starts just after the previous match.
  for (int P = Find(Sub, Hay, 0); P >= 0; P = Find(Sub, Hay, From)) {
    R.append(QStringView(S).mid(From, P - From));
    From = P + Len(Sub);
  }
  R.append(QStringView(S).mid(From));
  return R;
}

String StrReplace(const String& Old, const String& New, const String& S, bool ReplaceAll, bool CaseSensitive) {
  // With ReplaceAll false only the first match is replaced; the rest of S is appended as is.
  if (Old.isEmpty() || S.isEmpty()) return S;
  const String Sub = CaseSensitive ? Old : UpperKeepLength(Old);
  const String Hay = CaseSensitive ? S : UpperKeepLength(S);
  String R;
  int From = 0;
  for (int P = Find(Sub, Hay, 0); P >= 0; P = Find(Sub, Hay, From)) {
    R.append(QStringView(S).mid(From, P - From));
    R.append(New);
    From = P + Len(Sub);
    // The break comes after From has moved past the match, so the tail appended below starts after
    // the replaced text.
    if (!ReplaceAll) break;
  }
  R.append(QStringView(S).mid(From));
  return R;
}

String ReplaceBetween(const String& Start, const String& Stop, const String& New, const String& S,
                      bool IncludeStop, bool ReplaceAll, bool CaseSensitive) {
  // Replaces each Start...Stop span with New. IncludeStop decides whether Stop is replaced too or
  // stays in the text.
  if (Start.isEmpty() || Stop.isEmpty()) return S;
  const String UStart = CaseSensitive ? Start : UpperKeepLength(Start);
  const String UStop = CaseSensitive ? Stop : UpperKeepLength(Stop);
  const String Hay = CaseSensitive ? S : UpperKeepLength(S);
  String R;
  int From = 0;
  for (;;) {
    const int P1 = Find(UStart, Hay, From);
    if (P1 < 0) break;
    // Len(Start) may index Hay because UpperKeepLength does not change lengths.
    const int P2 = Find(UStop, Hay, P1 + Len(Start));
    // A Start with no Stop after it ends the loop, and it stays in the text with everything after
    // it.
    if (P2 < 0) break;
    R.append(QStringView(S).mid(From, P1 - From));
    R.append(New);
    // Without IncludeStop the next search starts at the kept Stop, so a Start directly inside it
    // can still match.
    From = IncludeStop ? P2 + Len(Stop) : P2;
    if (!ReplaceAll) break;
  }
  R.append(QStringView(S).mid(From));
  return R;
}

void AddWithSeparator(String& List, const String& Item, const String& Sep) {
  // Blank items are skipped, and no separator is put before the first item.
  if (Item.trimmed().isEmpty()) return;
  if (!List.isEmpty()) List += Sep;
  List += Item;
}

TCharSet8 CharSet8(const char* Chars) {
  TCharSet8 Set;
  // A null Chars gives an empty set; each byte sets the bit of its unsigned value.
  for (const char* P = Chars; P && *P; ++P) Set.set(static_cast<unsigned char>(*P));
  return Set;
}

// Always case-insensitive. Position 0 accepts any occurrence; a Position above 0 accepts only a
// match that starts exactly there. The ends of S count as boundaries, and no character at or above
// 256 counts as a delimiter. Example: Word "cat", S "a cat.", Delims " .": P 3, End 6, S[1] is ' '
// and S[5] is '.', so true.
bool ContainsWholeWord(const String& Word, const String& S, const TCharSet8& Delims, int Position) {
  auto IsDelim = [&](int Index0) {
    const ushort Code = S.at(Index0).unicode();
    return Code < 256 && Delims.test(Code);
  };
  int P = PosCaseOpt(Word, S, Position == 0 ? 1 : Position, false);
  while (P > 0) {
    // With a fixed Position the first match found from there must start at Position itself.
    if (Position > 0 && P != Position) return false;
    const int End = P + Len(Word);  // 1-based position just after the word
    const bool Before = P == 1 || IsDelim(P - 2);
    const bool After = End > Len(S) || IsDelim(End - 1);
    if (Before && After) return true;
    if (Position > 0) return false;
    // Searches again from just after the rejected match, so a word found only inside longer words
    // gives false.
    P = PosCaseOpt(Word, S, End, false);
  }
  return false;
}

String PadLeftChar(const String& S, QChar Ch, int Len_) {
  // Pads with Ch in front; a text already Len_ long or longer is returned whole, never cut.
  return Len(S) >= Len_ ? S : String(Len_ - Len(S), Ch) + S;
}

String PadRightChar(const String& S, QChar Ch, int Len_) {
  return Len(S) >= Len_ ? S : S + String(Len_ - Len(S), Ch);
}

String IntToStrZeroPad(int Value, int Len_) { return PadLeftChar(String::number(Value), u'0', Len_); }

// Each character is removed without regard to case, so removing "a" also removes "A".
String RemoveChars(const String& S, const String& Chars) {
  String R = S;
  for (QChar C : Chars) R = RemoveAll(String(C), R, false);
  return R;
}

// Matching is case-sensitive, and Replacement may be of any length, empty included.
String ReplaceCharsWith(const String& S, const String& Replacement, const String& Chars) {
  String R;
  R.reserve(S.size());
  for (QChar C : S) {
    if (Chars.contains(C))
      R += Replacement;
    else
      R += C;
  }
  return R;
}

String RemoveTrailingLineBreaks(const String& S) {
  // Only CR and LF are stripped from the end; blanks before them stay.
  int N = Len(S);
  while (N > 0 && (S.at(N - 1) == u'\r' || S.at(N - 1) == u'\n')) --N;
  return S.left(N);
}

// ---- cleaning -------------------------------------------------------------------

namespace {
String RemoveBlanksAndBreaks(const String& S) {
  String R;
  R.reserve(S.size());
  // 160 is the no-break space; tabs, CR and LF go as well.
  for (QChar C : S)
    if (C != u' ' && C != u'\t' && C != u'\n' && C != u'\r' && C.unicode() != 160) R += C;
  return R;
}

String ReplaceEachOf(const String& S, const char* Chars, QChar By) {
  String R = S;
  // Only ASCII characters are tested. Code 0 is excluded because strchr also finds the terminating
  // NUL of Chars.
  for (QChar& C : R)
    if (C.unicode() < 128 && std::strchr(Chars, char(C.unicode())) && C.unicode() != 0) C = By;
  return R;
}
}  // namespace

// Both drop every blank, tab, line break and no-break space, wherever it stands.
String CleanNumberText(const String& S) { return RemoveBlanksAndBreaks(S); }
String CleanDateText(const String& S) { return RemoveBlanksAndBreaks(S); }

// Drops plain spaces as well as the locale's thousand separator, wherever they stand.
String RemoveThousandSeparators(const String& S) {
  const QChar Thousand = GetThousandSeparator();
  String R;
  R.reserve(S.size());
  for (QChar C : S)
    if (C != Thousand && C != u' ') R += C;
  return R;
}

namespace {
// A blank or line break in a number text: those CleanNumberText removes, and
// the narrow no-break blank a locale groups with.
bool IsNumberBlank(QChar C) {
  return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C.unicode() == 0x00A0 || C.unicode() == 0x202F;
}

// S without the locale's thousand separator where S reads with it as the
// locale writes numbers (between groups of three digits of the whole part);
// else S as it is.
String WithoutThousandSeparators(const String& S) {
  const QChar Thousand = GetThousandSeparator();
  Extended Grouped = 0;
  // The value parsed into Grouped is not used; only whether parsing succeeds matters. Without a
  // separator character, or with none in S, S comes back unchanged.
  if (Thousand.isNull() || !S.contains(Thousand) || !TryDisplayTextToFloat(S, Grouped, FormatSettings)) return S;
  return String(S).remove(Thousand);
}
}  // namespace

String CleanNumberBlanks(const String& S) {
  // A run of blanks and line breaks goes unless it stands between two digits.
  String R;
  R.reserve(S.size());
  // Whether any blank between digits was kept decides if grouping by blanks is tried below.
  bool Inner = false;  // blanks left in R
  auto IsDigit = [&S](qsizetype K) { return S[K].unicode() >= '0' && S[K].unicode() <= '9'; };
  for (qsizetype I = 0; I < S.size();) {
    if (!IsNumberBlank(S[I])) {
      R += S[I++];
      continue;
    }
    // The whole run of blanks is measured so it is kept or dropped as one piece. Example: "1 234 "
    // keeps the blank between "1" and "2" and drops the trailing one.
    qsizetype End = I;
    while (End < S.size() && IsNumberBlank(S[End])) ++End;
    if (I > 0 && End < S.size() && IsDigit(I - 1) && IsDigit(End)) {
      R += QStringView(S).mid(I, End - I);
      Inner = true;
    }
    I = End;
  }
  // Without kept inner blanks R has no blanks at all and is the result.
  if (!Inner) return R;
  // Those between digits group the number where, as the locale's separator,
  // they make one the locale reads; then the number goes without its grouping.
  const String Grouped = BlanksAsThousandSeparators(R, FormatSettings);
  const String Plain = WithoutThousandSeparators(Grouped);
  // When removing separators changes nothing, the blanks did not make a grouping the locale reads,
  // and R comes back with its blanks.
  return Plain != Grouped ? Plain : R;
}

// Blanks are handled first, so separators left between groups are removed only after the text is
// otherwise clean.
String CleanTypedNumberText(const String& S) { return WithoutThousandSeparators(CleanNumberBlanks(S)); }

// When both '.' and ',' occur, the one that comes first is taken as the text's thousand separator
// and the other as its decimal separator; each becomes the locale's matching separator. With only
// one kind, every one becomes the decimal separator. Example: "1.234,5": Dot 1, Comma 5, so '.' is
// the thousand mark.
String NormalizeFloatStr(const String& S) {
  const int Dot = int(S.indexOf(u'.'));
  const int Comma = int(S.indexOf(u','));
  QChar TextThousand;  // null: the text has none
  if (Dot >= 0 && Comma >= 0) TextThousand = Dot < Comma ? QChar(u'.') : QChar(u',');
  String R = S;
  for (QChar& C : R) {
    if (C != u'.' && C != u',') continue;
    C = (!TextThousand.isNull() && C == TextThousand) ? GetThousandSeparator() : GetDecimalSeparator();
  }
  return R;
}

// Any of these ASCII marks becomes the locale's date separator; the time variant does the same for
// the time separator.
String NormalizeDateSeparators(const String& S) { return ReplaceEachOf(S, ".,;+-*/:_", GetDateSeparator()); }
String NormalizeTimeSeparators(const String& S) { return ReplaceEachOf(S, ".,;+-*/:_", GetTimeSeparator()); }

namespace {

// Letters that have no decomposition but a plain base letter.
QChar BestFitBase(QChar C) {
  // Returns a null QChar for any character not listed, which UnicodeToAnsi reads as no fit.
  switch (C.unicode()) {
    case 0x00D8: return u'O';  case 0x00F8: return u'o';  // O with stroke
    case 0x0141: return u'L';  case 0x0142: return u'l';  // L with stroke
    case 0x0110: return u'D';  case 0x0111: return u'd';  // D with stroke
    case 0x0126: return u'H';  case 0x0127: return u'h';
    case 0x0131: return u'i';
    case 0x00C6: return u'A';  case 0x00E6: return u'a';
    case 0x0152: return u'O';  case 0x0153: return u'o';
    case 0x00DF: return u's';
    case 0x2018: case 0x2019: case 0x201A: return u'\'';
    case 0x201C: case 0x201D: case 0x201E: return u'"';
    case 0x2013: case 0x2014: return u'-';
    case 0x00A0: return u' ';
    default: return QChar();
  }
}

// Encodes one character (one or two UTF-16 units) into Codec; false when the
// code page has no such character.
bool EncodeExact(iconv_t Codec, const String& Ch, QByteArray& Out) {
  // The character's UTF-16 code units are passed as raw bytes to the converter opened from
  // "UTF-16LE".
  QByteArray In(reinterpret_cast<const char*>(Ch.utf16()), Ch.size() * 2);
  char Buf[16];
  char* InP = In.data();
  size_t InLeft = size_t(In.size());
  char* OutP = Buf;
  size_t OutLeft = sizeof(Buf);
  // The call with null buffers resets the converter's state, so one character's conversion does
  // not depend on the one before.
  iconv(Codec, nullptr, nullptr, nullptr, nullptr);
  // On any failure nothing is appended to Out; the 16-byte buffer holds the output of one
  // character.
  if (iconv(Codec, &InP, &InLeft, &OutP, &OutLeft) == size_t(-1)) return false;
  Out.append(Buf, int(OutP - Buf));
  return true;
}

// Maps the code page numbers used here to iconv names; any other number becomes "CP" and the
// number, as 1252 becomes "CP1252".
QByteArray IconvCodePageName(Word CodePage) {
  switch (CodePage) {
    case 20127: return "ASCII";
    case 65001: return "UTF-8";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    default: return "CP" + QByteArray::number(CodePage);
  }
}

}  // namespace

QByteArray UnicodeToAnsi(const String& S, Word CodePage) {
  QByteArray Out;
  // Empty input returns before any converter is opened.
  if (S.isEmpty()) return Out;
  iconv_t Codec = iconv_open(IconvCodePageName(CodePage).constData(), "UTF-16LE");
  // An unknown code page throws EConvertError; nothing is converted.
  if (Codec == iconv_t(-1)) throw EConvertError(QStringLiteral("Code page %1 is not available").arg(CodePage));
  // Composed form first, so a letter with an accent is tried as one precomposed character where
  // the page has it.
  const String Composed = S.normalized(String::NormalizationForm_C);
  for (int I = 0; I < Len(Composed); ++I) {
    String Ch(Composed.at(I));
    // A surrogate pair is kept together and encoded as one character.
    if (Composed.at(I).isHighSurrogate() && I + 1 < Len(Composed)) Ch += Composed.at(++I);
    if (EncodeExact(Codec, Ch, Out)) continue;
    // Composite check: the base letter without its marks, when the page has it.
    const String Decomposed = Ch.normalized(String::NormalizationForm_D);
    String Base;
    for (QChar C : Decomposed)
      if (C.category() != QChar::Mark_NonSpacing) Base += C;
    // Base != Ch skips a second try of the same text when the character has no marks to strip.
    if (!Base.isEmpty() && Base != Ch && EncodeExact(Codec, Base, Out)) continue;
    const QChar Fit = BestFitBase(Ch.at(0));
    if (!Fit.isNull() && EncodeExact(Codec, String(Fit), Out)) continue;
    // A character left with no exact, base or best-fit form becomes '?'.
    Out.append('?');
  }
  iconv_close(Codec);
  return Out;
}

// The ASCII page gives only ASCII bytes, so reading them as Latin-1 is exact; characters with no
// ASCII form come back as '?'.
String RemoveDiacritics(const String& S) { return String::fromLatin1(UnicodeToAnsi(S, 20127)); }

// Only a to z are upper-cased; accented and other letters stay as they are.
String UpperAsciiLetters(const String& S) {
  String U = S;
  for (QChar& C : U)
    if (C >= u'a' && C <= u'z') C = QChar(C.unicode() - 32);
  return U;
}

// ---- dates and times -------------------------------------------------------------

namespace {

// Characters that end a format token; the text is cut with the same character the format used.
const String kDateSeparators = QStringLiteral(" .-/:*_[]{}()");

struct TFormatToken {
  String Text;
  // The separator that ended this token in the format.
  QChar Sep;  // null for the last token
};

// Returns the month 1 to 12 whose short or long name matches without regard to case, or 0.
int MonthByName(const String& Part) {
  for (int M = 1; M <= 12; ++M)
    if (Part.compare(FormatSettings.ShortMonthNames[M - 1], Qt::CaseInsensitive) == 0 ||
        Part.compare(FormatSettings.LongMonthNames[M - 1], Qt::CaseInsensitive) == 0)
      return M;
  return 0;
}

int CurrentYear() { return QDate::currentDate().year(); }

}  // namespace

bool TryParseDateTime(const String& Text, const String& Format, TDateTime& Value) {
  // A format with more tokens is cut off after the tenth; the rest of it is ignored.
  constexpr int MaxTokens = 10;
  // 1-2. The format's tokens and the separator that ends each.
  std::vector<TFormatToken> Tokens;
  // Quote marks are removed, so quoted literal text is read as ordinary tokens.
  String Rest = String(Format).remove(u'"');
  while (!Rest.isEmpty() && int(Tokens.size()) < MaxTokens) {
    // Finds the first separator; without one the rest of the format is the last token.
    int I = 0;
    while (I < Len(Rest) && !kDateSeparators.contains(Rest.at(I))) ++I;
    if (I >= Len(Rest)) {
      Tokens.push_back({Rest, QChar()});
      Rest.clear();
    } else {
      Tokens.push_back({Rest.left(I), Rest.at(I)});
      // What follows the separator is capped at 255 characters before the next token is cut.
      Rest = Rest.mid(I + 1).left(255);
    }
  }
  // 3. The text's parts, cut by the same separators in order.
  std::vector<String> Parts;
  String TextRest = Text;
  for (const TFormatToken& T : Tokens) {
    // The last token has no separator and takes the rest of the text. A separator missing in the
    // text makes the current part take the rest, and later tokens get empty parts.
    int P = T.Sep.isNull() ? -1 : int(TextRest.indexOf(T.Sep));
    // A '/' in the format also matches the locale's date separator in the text.
    if (P < 0 && T.Sep == u'/') P = int(TextRest.indexOf(GetDateSeparator()));
    if (P < 0) {
      Parts.push_back(TextRest);
      TextRest.clear();
    } else {
      Parts.push_back(TextRest.left(P));
      TextRest = TextRest.mid(P + 1).left(255);
    }
  }
  // 4. A field's value, by its letter and occurrence.
  auto Field = [&](QChar Letter, int Occurrence) -> int {
    int Seen = 0;
    for (size_t J = 0; J < Tokens.size(); ++J) {
      const String& Tok = Tokens[J].Text;
      // A "ddd" day-name token is not the day field.
      if (Tok.compare(QLatin1String("ddd"), Qt::CaseInsensitive) == 0) continue;
      if (!Tok.contains(Letter, Qt::CaseInsensitive)) continue;
      if (++Seen < Occurrence) continue;
      const String Part = J < Parts.size() ? Parts[J] : String();
      String Digits;
      // A one-letter token takes its whole part. A longer token takes the characters at the
      // positions where it holds the letter: token "yyyymmdd" on part "12345678" gives "78" for d,
      // "56" for m and "1234" for y.
      if (Tok.size() == 1) {
        Digits = Part;
      } else {
        const int N = std::min(Len(Tok), Len(Part));
        for (int K = 0; K < N; ++K)
          if (Tok.at(K).toLower() == Letter.toLower()) Digits += Part.at(K);
      }
      bool Ok = false;
      int V = Digits.trimmed().toInt(&Ok);
      if (!Ok) V = 0;
      // A month part that is not a number is tried as a month name.
      if (V == 0 && Letter == u'm') V = MonthByName(Part.trimmed());
      return V;
    }
    return -1;
  };
  // 5-6. Parts out of their range fail here, before any arithmetic: a number
  // typed into a part may be anything an int holds.
  const int Day = Field(u'd', 1);
  const int Month = Field(u'm', 1);
  int Year = Field(u'y', 1);
  auto InRange = [](int V, int Max) { return V >= -1 && V <= Max; };
  if (Day != -1 && (!InRange(Day, 31) || !InRange(Month, 12) || !InRange(Year, 9999))) return false;
  if (Day != -1) {
    // Year 0, from an empty or unreadable part, becomes the current year; a year below 100 gets
    // the current year's century added.
    if (Year == 0)
      Year = CurrentYear();
    else if (Year < 100)
      Year += CurrentYear() / 100 * 100;
  }
  // Without an "n" token the minutes come from the second "m" token, or, when the format has
  // neither day nor year, from the first, as in "hh:mm".
  int Hour = Field(u'h', 1);
  int Minute = Field(u'n', 1);
  if (Minute == -1) Minute = (Day == -1 && Field(u'y', 1) == -1) ? Month : Field(u'm', 2);
  int Second = Field(u's', 1);
  // Hour -1 means the format has no time, and the time checks below are skipped.
  int MSec = Field(u'z', 1);
  // Negative minutes, seconds and milliseconds count as 0.
  if (Hour != -1 && (!InRange(Hour, 23) || Minute > 59 || Second > 59 || MSec > 999)) return false;
  // 7-8.
  TDateTime Result = 0;
  bool Encoded = false;
  // A time-only format encodes on top of 0, so the result has a zero date part.
  if (Day != -1) {
    TDateTime D;
    if (!TryEncodeDate(Year, Month, Day, D)) return false;
    Result = D;
    Encoded = true;
  }
  if (Hour != -1) {
    // Any part equal to "pm", or to the locale's PM text, adds 12 hours; other parts are not
    // looked at here.
    for (const String& P : Parts)
      if (P.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0 ||
          (!FormatSettings.TimePMString.isEmpty() &&
           P.compare(FormatSettings.TimePMString, Qt::CaseInsensitive) == 0)) {
        Hour += 12;
        break;
      }
    TDateTime T;
    if (!TryEncodeTime(Hour, std::max(Minute, 0), std::max(Second, 0), std::max(MSec, 0), T)) return false;
    Result += T;
    Encoded = true;
  }
  // Value is only written on success; a format with neither day nor hour fields returns false.
  if (Encoded) Value = Result;
  return Encoded;
}

// Text with a date separator goes to TryStrToDate, and when that fails Default is used and the
// call still succeeds. Text without one must be ASCII digits read as day, month, year: "0503" is
// day 5, month 3 of the current year, and "050399" is year 99, which becomes 2099.
bool TryDigitsDate(const String& Text, TDateTime& Value, TDateTime Default, TDateTime MinDate, TDateTime MaxDate) {
  if (Text.isEmpty()) return false;
  String T = Text;
  // One trailing separator is dropped first, so "05/" counts as digits only.
  if (T.endsWith(GetDateSeparator())) T.chop(1);
  TDateTime D;
  if (T.contains(GetDateSeparator())) {
    T.remove(u' ');
    if (!TryStrToDate(T, D)) D = Default;
  } else {
    for (QChar C : T)
      if (!C.isDigit() || C.unicode() > 127) return false;
    Word Y, M, Dd;
    // Month and year not typed come from today's date.
    DecodeDate(Date(), Y, M, Dd);
    int Day = T.left(2).toInt();
    int Month = Len(T) > 2 ? T.mid(2, 2).toInt() : M;
    int Year = Len(T) > 4 ? T.mid(4, 4).toInt() : Y;
    if (Year < 100) Year += 2000;
    if (!TryEncodeDate(Year, Month, Day, D)) return false;
  }
  // A bound of 0 or below means no bound; a date outside the bounds is moved onto the bound, not
  // rejected.
  if (MaxDate > 0 && D > MaxDate) D = MaxDate;
  if (MinDate > 0 && D < MinDate) D = MinDate;
  Value = D;
  return true;
}

// A given format is the only one tried. Without one the typed-digits reading comes first when
// DigitsOnly is set, then the general reading; any failure yields Default.
TDateTime TextToDateTime(const String& Text, const String& Format, bool DigitsOnly, TDateTime Default) {
  const String Fmt = Format.trimmed();
  TDateTime V = Default;
  if (!Fmt.isEmpty()) return TryParseDateTime(Text, Fmt, V) ? V : Default;
  if (DigitsOnly && TryDigitsDate(Text, V, Default)) return V;
  return TryStrToDateTime(Text, V) ? V : Default;
}

String DateTimeToText(TDateTime Value, const String& Format, bool TimeOnly) {
  const String Fmt = Format.trimmed();
  if (!Fmt.isEmpty()) return FormatDateTime(Fmt, Value);
  if (TimeOnly) return TimeToStr(Value);
  // A value with no fractional part is written as a date alone.
  if (Frac(Value) == 0) return DateToStr(Value);
  return DateTimeToStr(Value);
}

// ==== desktop services ==========================================================

#include "ActnList.h"
#include "Classes.h"
#include "Keyboard.h"
#include "Printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

// ---- visual style ----------------------------------------------------------------

bool StyleServicesEnabled() { return true; }
// No custom style is active, so every styled colour returns the colour it is given.
bool IsCustomStyleActive() { return false; }
TColor StyledSysColor(TColor Color) { return Color; }
TColor StyledLabelTextColor(TColor Default) { return Default; }
TColor StyledButtonTextColor(TColor Default, bool) { return Default; }
TColor StyledComboItemTextColor(TColor Default) { return Default; }
TColor StyledListItemTextColor(TColor Default, bool) { return Default; }
TColor StyledGridItemTextColor(TColor Default, bool, bool, bool) { return Default; }
TColor StyledGradientBaseColor(TColor Default) { return Default; }
TColor StyledComboBoxColor(TColor Default) { return Default; }
TColor StyledListBoxColor(TColor Default) { return Default; }
TColor StyledGridColor(TColor Default) { return Default; }
TColor StyledGridLineColor(TColor Default) { return Default; }

// ---- scaling -----------------------------------------------------------------------

int ScaleToDPI(int Value, int PixelsPerInch) { return int(Round(double(Value) * PixelsPerInch / 96.0)); }
// 96 pixels per inch is the unscaled size; example: 10 at 144 becomes 15. With no Screen the value
// comes back unchanged.
int ScaleToDPI(int Value) { return ScaleToDPI(Value, Screen ? Screen->PixelsPerInch() : 96); }

void SetDefaultFontHeight(TFont* Font) {
  const int Ppi = Screen ? Screen->PixelsPerInch() : 96;
  // Negative height at 11 pixels per 96 dpi; at 120 dpi, -13.75 rounds to -14.
  Font->SetHeight(int(Round(-11.0 * Ppi / 96.0)));
}

// Height scaled by M / D through MulDiv, so no precision is lost in the integer product.
void ScaleFontHeight(TFont* Font, int M, int D) { Font->SetHeight(MulDiv(Font->Height(), M, D)); }

// ---- forms -----------------------------------------------------------------------------

namespace {
// Addresses registered by the form-ref helpers; they are only stored and compared here, never
// followed.
std::vector<void*>& FormRefs() {
  static std::vector<void*> Refs;
  return Refs;
}
}  // namespace

namespace vtool_detail {
void RegisterFormRef(void* RefAddress) {
  // Each address is kept once; registering it again does nothing.
  if (!IsFormRefRegistered(RefAddress)) FormRefs().push_back(RefAddress);
}
// Returns false when the address was not registered.
bool UnregisterFormRef(void* RefAddress) {
  auto& L = FormRefs();
  auto It = std::find(L.begin(), L.end(), RefAddress);
  if (It == L.end()) return false;
  L.erase(It);
  return true;
}
bool IsFormRefRegistered(void* RefAddress) {
  const auto& L = FormRefs();
  return std::find(L.begin(), L.end(), RefAddress) != L.end();
}
}  // namespace vtool_detail

TComponent* GetOwnerForm() {
  TCustomForm* Active = Screen ? Screen->ActiveForm() : nullptr;
  // Only a normal or stay-on-top active form becomes the owner; otherwise, and with no Screen,
  // Application is.
  if (Active && (Active->FormStyle() == fsNormal || Active->FormStyle() == fsStayOnTop)) return Active;
  return Application;
}

// ---- menu items ------------------------------------------------------------------------

TMenuItem* NewMenuItemEx(TComponent* Owner, const String& Caption, const String& Hint, TShortCut ShortCut,
                         int Tag, int ImageIndex, TNotifyEvent OnClick, TBasicAction* Action) {
  auto* Item = new TMenuItem(Owner);
  // maManual keeps the caption's hotkey as given instead of assigning one.
  Item->SetAutoHotkeys(maManual);
  Item->SetCaption(Caption);
  Item->SetHint(Hint);
  Item->SetShortCut(ShortCut);
  Item->SetTag(Tag);
  Item->SetImageIndex(ImageIndex);
  Item->OnClick = std::move(OnClick);
  // The action is set after all other properties.
  if (Action) Item->SetAction(Action);
  return Item;
}

TMenuItem* NewMenuItem(TComponent* Owner, const String& Caption, int Tag, TNotifyEvent OnClick) {
  // The caption also serves as the hint; there is no image (-1) and no shortcut.
  return NewMenuItemEx(Owner, Caption, Caption, 0, Tag, -1, std::move(OnClick), nullptr);
}

TMenuItem* NewMenuItemShortCut(TComponent* Owner, const String& Caption, TShortCut ShortCut, TNotifyEvent OnClick,
                               int Tag) {
  return NewMenuItemEx(Owner, Caption, Caption, ShortCut, Tag, -1, std::move(OnClick), nullptr);
}

void AddEditPopupItems(TPopupMenu* Menu, TNotifyEvent OnClick) {
  // A Tag of 0 with caption "-" marks a separator. The other tags tell the shared handler which
  // edit command was picked.
  struct TItemDef { int Tag; const char* Caption; const char* ShortCut; };
  static const TItemDef Items[] = {
      {1, "Undo", ""},         {0, "-", ""},          {2, "Cut", ""},
      {3, "Copy", ""},         {4, "Paste", ""},      {5, "Delete", ""},
      {0, "-", ""},            {10, "Select all", "Ctrl+A"}, {0, "-", ""},
      {11, "Find", "Ctrl+F"},  {12, "Find next", "Ctrl+Shift+R"},
      {13, "Change font", ""}, {20, "Word wrap", ""}, {0, "-", ""},
      {21, "Load from file...", ""}, {22, "Save to file...", ""},
  };
  for (const TItemDef& D : Items) {
    // An empty shortcut text means no shortcut; otherwise the text is parsed with TextToShortCut.
    const TShortCut Key = *D.ShortCut ? TextToShortCut(String::fromLatin1(D.ShortCut)) : TShortCut(0);
    TMenuItem* Item = NewMenuItemShortCut(Menu, String::fromLatin1(D.Caption), Key, OnClick, D.Tag);
    if (D.Tag == 20) {
      // The word-wrap item checks and unchecks itself before the shared handler runs.
      Item->OnClick = [Item, OnClick](TObject* Sender) {
        Item->SetChecked(!Item->Checked());
        if (OnClick) OnClick(Sender);
      };
    }
    Menu->Items()->Add(Item);
  }
}

// ---- cursors ----------------------------------------------------------------------------

TCursor SetScreenCursor(TCursor Cursor) {
  // With no Screen nothing changes and crDefault is returned as the old cursor.
  if (!Screen) return crDefault;
  // The previous cursor is returned, so a caller can restore it after the wait.
  const TCursor Old = Screen->Cursor();
  Screen->SetCursor(Cursor);
  return Old;
}
TCursor CursorHourGlass() { return SetScreenCursor(crHourGlass); }
TCursor CursorDefault() { return SetScreenCursor(crDefault); }
TCursor CursorSQLWait() { return SetScreenCursor(crSQLWait); }

// ---- lists and input ----------------------------------------------------------------------

namespace {
int Sign(double V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

int CompareConverted(const String& A, const String& B, const std::function<double(const String&)>& Convert) {
  // An empty A is checked first and sorts before any B; an empty B sorts after a non-empty A.
  if (A.isEmpty()) return -1;
  if (B.isEmpty()) return 1;
  // Only the sign of the difference is used, so fractional gaps still order items.
  return Sign(Convert(A) - Convert(B));
}
}  // namespace

int CompareItemsAsNumbers(TStringList* List, int Index1, int Index2) {
  // Spaces are removed before converting; text that is not a number counts as 0.
  return CompareConverted(String(List->Strings(Index1)).remove(u' '), String(List->Strings(Index2)).remove(u' '),
                          [](const String& S) { return StrToFloatDef(S, 0); });
}

int CompareItemsAsDates(TStringList* List, int Index1, int Index2) {
  return CompareConverted(List->Strings(Index1), List->Strings(Index2), [](const String& S) {
    TDateTime V = 0;
    // Text that is not a date counts as 0.
    return TryStrToDateTime(S, V) ? V : 0.0;
  });
}

// Each call uses up one notch of 120 and gives one arrow key; the caller repeats until it returns
// false. Example: 240 gives VK_UP twice and then false; -60 gives VK_DOWN once and goes to 0.
bool WheelDeltaToArrowKey(int& WheelDelta, Word& Key) {
  if (WheelDelta == 0) return false;
  if (WheelDelta > 0) {
    Key = VK_UP;
    WheelDelta = std::max(0, WheelDelta - 120);
  } else {
    Key = VK_DOWN;
    WheelDelta = std::min(0, WheelDelta + 120);
  }
  return true;
}

// ---- printers -------------------------------------------------------------------------------

namespace {
// The printer chosen in this program; while it is empty the system default is reported.
String& ProgramDefaultPrinter() {
  static String Name;
  return Name;
}
}  // namespace

void GetPrinterList(TStrings* Strings) {
  Strings->Clear();
  for (const String& Name : Printer()->Printers()) Strings->Add(Name);
}

String GetDefaultPrinterName() {
  if (!ProgramDefaultPrinter().isEmpty()) return ProgramDefaultPrinter();
  return TPrinter::DefaultPrinterName();
}

// The name must match an entry in the printer list exactly; the second argument is ignored.
bool SetDefaultPrinterName(const String& Name, bool) {
  const QStringList& List = Printer()->Printers();
  const int Index = int(List.indexOf(Name));
  if (Name.trimmed().isEmpty() || Index < 0) return false;
  ProgramDefaultPrinter() = Name;
  Printer()->SetPrinterIndex(Index);
  return true;
}

// ---- folders ----------------------------------------------------------------------------------

String AddBackslash(const String& Path) {
  // Appends '/', and a path already ending in either slash, or an empty path, is returned as it
  // is.
  if (Path.isEmpty() || Path.endsWith(u'/') || Path.endsWith(u'\\')) return Path;
  return Path + u'/';
}

String GetAppDir() { return GetApplicationFolder(); }

namespace {

struct TAppFilesDirs {
  bool Decided = false;
  String Config, Data;
};

// Decided once: when the program's folder is writable, config and data both live there. Otherwise
// per-user config and data folders named after the program file without its extension are used,
// and both are created.
TAppFilesDirs& AppFilesDirs() {
  static TAppFilesDirs Dirs;
  if (!Dirs.Decided) {
    const String Exe = GetAppDir();
    if (::access(QFile::encodeName(Exe).constData(), W_OK) == 0) {
      Dirs.Config = Dirs.Data = Exe;
    } else {
      const String Name = ChangeFileExt(ExtractFileName(QCoreApplication::applicationFilePath()), String());
      Dirs.Config = AddBackslash(GetUserConfigFolder() + Name);
      Dirs.Data = AddBackslash(GetUserDataFolder() + Name);
      ForceDirectories(Dirs.Config);
      ForceDirectories(Dirs.Data);
    }
    Dirs.Decided = true;
  }
  return Dirs;
}

}  // namespace

String GetAppConfigDir() { return AppFilesDirs().Config; }
String GetAppDataDir() { return AppFilesDirs().Data; }

// An empty Folder makes the next call decide again from the program's folder. Any other folder is
// used for both config and data.
void SetAppFilesDir(const String& Folder) {
  TAppFilesDirs& Dirs = AppFilesDirs();
  if (Folder.isEmpty()) {
    Dirs.Decided = false;
    return;
  }
  Dirs.Config = Dirs.Data = AddBackslash(Folder);
  Dirs.Decided = true;
}

// Maps the given folder number to a standard location or a fixed path. An unknown number, or a
// location that comes back empty, throws; the result is cleaned and ends in '/'.
String GetSpecialFolderPath(int CSIDL) {
  String Path;
  switch (CSIDL) {
    case CSIDL_PERSONAL: Path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case CSIDL_DESKTOPDIRECTORY: Path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case CSIDL_APPDATA: Path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break;
    case CSIDL_LOCAL_APPDATA: Path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case CSIDL_COMMON_APPDATA: Path = QStringLiteral("/usr/local/share"); break;
    case CSIDL_WINDOWS: Path = QStringLiteral("/usr"); break;
    case CSIDL_SYSTEM: Path = QStringLiteral("/usr/lib"); break;
    default: break;
  }
  if (Path.isEmpty())
    throw Exception(QStringLiteral("No folder is known for the special folder number %1").arg(CSIDL));
  return AddBackslash(QDir::cleanPath(Path));
}

// ---- fonts --------------------------------------------------------------------------------------

void ApplyFontTokenEx(TFont* Font, const String& Token, bool& WasReset) {
  // "N" clears all styles and sets WasReset; nothing here sets it back to false.
  if (Token == u"N") {
    Font->SetStyle(TFontStyles());
    WasReset = true;
    return;
  }
  if (Token == u"B" || Token == u"I" || Token == u"U") {
    TFontStyles Style = Font->Style();
    Style.Include(Token == u"B" ? fsBold : (Token == u"I" ? fsItalic : fsUnderline));
    Font->SetStyle(Style);
    return;
  }
  TColor Color;
  // A colour name is tried with "cl" put in front, so "Red" is read as "clRed".
  if (IdentToColor(QStringLiteral("cl") + Token, Color)) {
    Font->SetColor(Color);
    return;
  }
  int Number = 0;
  // A positive number sets the size, or the colour when written with a leading '$'; any other
  // token is ignored.
  if (TryStrToInt(Token, Number) && Number > 0) {
    if (Token.startsWith(u'$'))
      Font->SetColor(TColor(Number));
    else
      Font->SetSize(Number);
  }
}

void ApplyFontToken(TFont* Font, const String& Token) {
  bool WasReset = false;
  ApplyFontTokenEx(Font, Token, WasReset);
}

// ---- shell ------------------------------------------------------------------------

#include "ShellSvc.h"
#include "vdlg.h"

namespace {
// Results above 32 count as success, which ShowFormHelp checks.
constexpr int ShellOk = 33;
constexpr int ShellFailed = 2;  // "file not found"
}  // namespace

// ShowCmd is not used. Without parameters the file is opened with its associated program; with
// them it is started with those parameters in Dir.
int ShellExec(const String& FileName, const QStringList& Params, const String& Dir, int ShowCmd,
              bool ShowErrorDialog) {
  (void)ShowCmd;
  try {
    if (Params.isEmpty())
      ShellOpen(FileName);
    else
      ShellStart(FileName, Params, Dir);
    return ShellOk;
  } catch (const EShellError&) {
    // Without the dialog the failure is thrown again as a new EShellError that names the file;
    // with it, the file name is escaped for the HTML label and ShellFailed is returned.
    if (!ShowErrorDialog) throw EShellError(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    DlgError(QStringLiteral("Cannot open file \"%1\".").arg(HTMLLabelEscape(FileName)));
    return ShellFailed;
  }
}

int ShellOpenFile(const String& FileName) { return ShellExec(FileName, QStringList(), String(), SW_SHOW, true); }

int ShellPrintFile(const String& FileName, const QStringList& Params, const String& Dir, int ShowCmd) {
  // The print spooler takes the file alone; Params, Dir and ShowCmd have no meaning for it.
  (void)Params;
  (void)Dir;
  (void)ShowCmd;
  try {
    ShellPrint(FileName);
    return ShellOk;
  } catch (const EShellError&) {
    const String Name = HTMLLabelEscape(FileName);
    // When printing fails the user may choose to open the file instead; ShellFailed is returned
    // either way.
    if (DlgMessage(dkError, dbYesNo,
                   {QStringLiteral("^CError"), QStringLiteral("^BCannot print file \"%1\".").arg(Name),
                    QStringLiteral("Open file \"%1\"?").arg(Name)}) == mrYes)
      ShellExec(FileName, QStringList(), String(), SW_SHOW, true);
    return ShellFailed;
  }
}

int ShellPrintFileDefault(const String& FileName) { return ShellPrintFile(FileName, QStringList(), String(), SW_SHOW); }

// ==== alignment defaults and the grid's hot-tracked cell =======================

void ApplyAlignmentDefault(TAlignment& Alignment, TAlignmentDefault Value) {
  // tadDefault leaves Alignment as it was.
  switch (Value) {
    case tadLeft: Alignment = taLeftJustify; break;
    case tadCenter: Alignment = taCenter; break;
    case tadRight: Alignment = taRightJustify; break;
    case tadDefault: break;
  }
}

void GetHotTrackCoord(const THotTrackCellInfo& Info, TGridCoord& Coord) { Coord = Info.Coord; }

void SetHotTrackCoord(THotTrackCellInfo& Info, int Col, int Row) { Info.Coord = TGridCoord{Col, Row}; }

void AssignHotTrackCoord(THotTrackCellInfo& Info, const TGridCoord& Coord) { Info.Coord = Coord; }

// Compares the stored hot-track cell with the given column and row.
bool IsHotTrackCell(const THotTrackCellInfo& Info, int Col, int Row) {
  return Info.Coord.X == Col && Info.Coord.Y == Row;
}

bool IsHotTrackCoord(const THotTrackCellInfo& Info, const TGridCoord& Coord) { return Info.Coord == Coord; }

// ---- list moves and progress ------------------------------------------------------------

#include "CheckLst.h"
#include "ComCtrls.h"
#include "StdCtrls.h"

namespace {
// False for a null list, an unchanged index, or either index outside the items.
bool CanMoveItem(TCustomListBox* L, int FromIndex, int ToIndex) {
  return L && FromIndex != ToIndex && FromIndex >= 0 && ToIndex >= 0 && FromIndex < L->Count() &&
         ToIndex < L->Count();
}

// Scrolls the list so the item at ToIndex stays visible.
void KeepMovedItemInView(TCustomListBox* L, int ToIndex) {
  // Scrolls by at most one row each way: up when the item reaches the top row, down when it
  // reaches the last whole visible row.
  if (ToIndex <= L->TopIndex() && L->TopIndex() > 0) L->SetTopIndex(L->TopIndex() - 1);
  // Visible rows come from the height and item height; a zero item height counts as no visible
  // rows.
  const int Visible = L->ItemHeight() > 0 ? L->Height() / L->ItemHeight() : 0;
  if (ToIndex >= L->TopIndex() + Visible - 1) L->SetTopIndex(L->TopIndex() + 1);
}
}  // namespace

bool MoveListBoxItem(TCustomListBox* ListBox, int FromIndex, int ToIndex) {
  if (!CanMoveItem(ListBox, FromIndex, ToIndex)) return false;
  ListBox->Items()->Move(FromIndex, ToIndex);
  KeepMovedItemInView(ListBox, ToIndex);
  // In multi-select the moved item is added to the selection and other selections stay.
  if (ListBox->MultiSelect())
    ListBox->SetSelected(ToIndex, true);
  else
    ListBox->SetItemIndex(ToIndex);
  return true;
}

bool MoveCheckListBoxItem(TCheckListBox* CheckListBox, int FromIndex, int ToIndex) {
  if (!CanMoveItem(CheckListBox, FromIndex, ToIndex)) return false;
  // The state is read before the move and set on the new index, so the item keeps its check state.
  const TCheckBoxState State = CheckListBox->State(FromIndex);
  CheckListBox->Items()->Move(FromIndex, ToIndex);
  CheckListBox->SetState(ToIndex, State);
  KeepMovedItemInView(CheckListBox, ToIndex);
  CheckListBox->SetItemIndex(ToIndex);
  return true;
}

void SetProgress(TProgressBar* Bar, int Position, int Max) {
  // Max is set first, so the new position is taken within the new range.
  if (Bar->Max() != Max) Bar->SetMax(Max);
  if (Bar->Position() != Position) {
    // Position and Position + 1 are set only when the position actually changes, and the bar ends
    // at Position.
    Bar->SetPosition(Position + 1);
    Bar->SetPosition(Position);
  }
}

// ---- form help -----------------------------------------------------------------------------

#include "VelmCompGlobalCfg.h"

bool ShowFormHelp(TCustomForm* Form, Word Command, NativeInt, bool& CallHelp) {
  // CallHelp is set false on every path.
  CallHelp = false;
  // Only the context popup command is handled; any other returns true and opens nothing.
  if (Command != HELP_CONTEXTPOPUP) return true;
  // The form's help file is joined to the configured help folder; with no form only the folder is
  // opened.
  const String File = VelmCompConfig().Global_HelpDirectory + (Form ? Form->HelpFile() : String());
  return ShellExec(File, QStringList(), String(), 1, true) > 32;
}
