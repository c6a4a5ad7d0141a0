/*
 * Tests for vtool's helpers for text, number text and dates: cutting and finding tokens, matching
 * whole words, cleaning number text by locale, removing diacritics, converting to code pages, and
 * parsing and formatting dates and times. Any test that needs particular separators runs inside a
 * LocaleScope. The scope overwrites the global FormatSettings while it lives and writes back the
 * saved copy when it is destroyed, so each case starts from default settings plus the three
 * separators it chose. The test on blank grouping builds a TUserLocale for each row instead.
 * Several tests use a table, where each row pairs the value a call returned with the one expected.
 */
#include "vtool.h"

#include "SysUtils.h"
#include "../UserLocale.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Runs a test body under a chosen locale (English names, whatever the user's) and
// puts the global settings back.
class LocaleScope {
public:
  // The member initialiser copies FormatSettings before the body changes anything, so FSaved holds
  // the state as it was on entry.
  LocaleScope(QChar Decimal, QChar Thousand, QChar DateSep) : FSaved(FormatSettings) {
    // Reset to a default-built TFormatSettings first. Only the three separators and the short date
    // format then come from the arguments, and nothing left by an earlier test carries over.
    FormatSettings = TFormatSettings();
    FormatSettings.DecimalSeparator = Decimal;
    FormatSettings.ThousandSeparator = Thousand;
    FormatSettings.DateSeparator = DateSep;
    // A fixed short date format keeps DateToStr output independent of the machine running the
    // tests.
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  }
  // Restoring the copy taken at construction lets scopes follow one another, as in the loop of
  // NormalizeFloatStrBothConventions followed by a second scope.
  ~LocaleScope() { FormatSettings = FSaved; }

private:
  // Copy of the global settings taken before the constructor body runs.
  TFormatSettings FSaved;
};

// GetToken counts from 1. Index 0 gives the same token as 1, and an index past the last token
// gives an empty string. The fourth argument decides whether 'X' also splits. With false, "aXbxc"
// splits into a, b, c and token 3 is "c". With true, only 'x' splits, giving "aXb" and "c", so
// token 2 is "c".
TEST(StringToolkit, TokensAndMarkers) {
  struct Case { String Got, Want; };
  String KV = QStringLiteral("key=value");
  String NoSep = QStringLiteral("plain");
  // CutToken returns the text before the separator and leaves the rest in its argument. With no
  // separator it returns the whole text and empties the argument. Both calls run before the table
  // is built, so the table's KV and NoSep entries read the shortened strings.
  const String Cut1 = CutToken(KV, QStringLiteral("="));
  const String Cut2 = CutToken(NoSep, QStringLiteral("="));
  // GetBetween by default keeps the opening marker and drops the closing one ("[abc"). With the
  // fifth argument true it drops both. A missing closing marker gives an empty result, and markers
  // match regardless of case. RemoveAll removes non-overlapping hits, so "aaa" leaves "a".
  // StrReplace does not search the replacement again, so "aaa" becomes six a's. With false as the
  // fourth argument only the first hit changes. ReplaceBetween with a false fifth argument stops
  // after the first pair, and with a false fourth argument keeps the closing marker.
  // IntToStrZeroPad pads the text of "-5" as it stands and never shortens.
  const Case Cases[] = {
      {GetToken("a;b;c", ";", 2), "b"},
      {GetToken("a;b;c", ";", 4), ""},
      {GetToken("a;b;c", ";", 0), "a"},
      {GetToken("a;b;c", ";", 3), "c"},
      {GetToken("  ", ";", 1), ""},
      {GetToken(" a;b", ";", 1), " a"},
      {GetToken("aXbxc", "x", 3, false), "c"},
      {GetToken("aXbxc", "x", 2, true), "c"},
      {Cut1, "key"}, {KV, "value"},
      {Cut2, "plain"}, {NoSep, ""},
      {GetBetween("[", "]", "x[abc]y"), "[abc"},
      {GetBetween("[", "]", "x[abc]y", false, true), "abc"},
      {GetBetween("[", "]", "x[abcy"), ""},
      {GetBetween("<B>", "</b>", "a<b>bold</B>", false, true), "bold"},
      {RemoveAll("ab", "xABabyab"), "xy"},
      {RemoveAll("ab", "xABab", true), "xAB"},
      {RemoveAll("aa", "aaa"), "a"},
      {StrReplace("a", "aa", "aaa"), "aaaaaa"},
      {StrReplace("a", "b", "aAa", false), "bAa"},
      {StrReplace("A", "b", "aAa", true, true), "aba"},
      {ReplaceBetween("<", ">", "", "<b>x</b>", true, false), "x</b>"},
      {ReplaceBetween("<", ">", "", "<b>x</b>", true, true), "x"},
      {ReplaceBetween("<", ">", "#", "<b>x</b>", false, true), "#>x#>"},
      {ReplaceBetween("<", ">", "", "a<b", true, true), "a<b"},
      {PadLeftChar("7", u'0', 3), "007"},
      {PadRightChar("abcd", u'.', 3), "abcd"},
      {IntToStrZeroPad(-5, 4), "00-5"},
      {IntToStrZeroPad(42, 1), "42"},
      {RemoveChars("Banana", "a"), "Bnn"},
      {RemoveChars("Banana", "b"), "anana"},
      {ReplaceCharsWith("a/b\\c", "_", "/\\"), "a_b_c"},
      {RemoveTrailingLineBreaks("x\r\n\n\r"), "x"},
      {CleanNumberText(QStringLiteral("1 2\t3\n\r4") + QChar(160) + "5"), "12345"},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Want);
}

// PosCaseOpt returns a 1-based position, or 0 when nothing is found. A start below 1 acts as 1.
// Starting at 3 in "abcb" finds the second 'b' at 4. A true fourth argument makes case count, so
// "B" is not found. An empty needle, or a start past the end, gives 0.
TEST(StringToolkit, PosCaseOpt) {
  EXPECT_EQ(PosCaseOpt("b", "abcb", 0, true), 2);
  EXPECT_EQ(PosCaseOpt("b", "abcb", -3, true), 2);
  EXPECT_EQ(PosCaseOpt("b", "abcb", 3, true), 4);
  EXPECT_EQ(PosCaseOpt("B", "abcb", 1, true), 0);
  EXPECT_EQ(PosCaseOpt("B", "abcb", 1, false), 2);
  EXPECT_EQ(PosCaseOpt("", "abc", 1, false), 0);
  EXPECT_EQ(PosCaseOpt("b", "abc", 9, false), 0);
  // Non-ASCII letters compare without case and keep their positions.
  EXPECT_EQ(PosCaseOpt(QString::fromUtf8("ČA"), QString::fromUtf8("xčaß"), 1, false), 2);
}

// A first item gets no separator in front of it. An item of blanks only adds nothing. " b" keeps
// its leading blank, so ", " followed by " b" leaves two blanks after the comma.
TEST(StringToolkit, AddWithSeparator) {
  String List;
  AddWithSeparator(List, "a", ", ");
  AddWithSeparator(List, "   ", ", ");
  AddWithSeparator(List, " b", ", ");
  EXPECT_EQ(List, "a,  b");
}

// Position 0 searches the whole text, while a positive Position accepts only a hit starting there,
// counted from 1. Case is ignored. Only characters in the 8-bit delimiter set count as word edges,
// so "cat,dog" matches with Punct but not with Blank.
TEST(StringToolkit, ContainsWholeWord) {
  const TCharSet8 Blank = CharSet8(" ");
  const TCharSet8 Punct = CharSet8(" ,.");
  struct Case { const char* Word; const char* Text; TCharSet8 Delims; int Position; bool Want; };
  const Case Cases[] = {
      {"cat", "the Cat sat", Blank, 0, true},
      {"cat", "concatenate", Blank, 0, false},
      {"cat", "concatenate cat", Blank, 0, true},   // search goes on past a partial hit
      {"cat", "cat,dog", Blank, 0, false},
      {"cat", "cat,dog", Punct, 0, true},
      {"cat", "a cat", Blank, 3, true},
      {"cat", "a cat", Blank, 2, false},           // only a hit at Position counts
      {"cat", "cats cat", Blank, 1, false},        // the first test decides
      {"", "cat", Blank, 0, false},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ContainsWholeWord(C.Word, C.Text, C.Delims, C.Position), C.Want) << C.Word << " in " << C.Text;
  // A character above 255 is never a delimiter.
  EXPECT_FALSE(ContainsWholeWord("cat", QString::fromUtf8("\u2014cat"), CharSet8(" "), 0));
}

// NormalizeFloatStr rewrites mixed input into the current locale's marks. Under a point decimal
// and comma thousands, "1.234,56" comes back as "1,234.56" and "1,5" as "1.5". Under a comma
// decimal, "1.5" becomes "1,5", and with a blank as the thousands mark the grouping comes out as a
// blank.
TEST(NumberCleaning, NormalizeFloatStrBothConventions) {
  struct Case { QChar Dec, Thou; const char* In; const char* Want; };
  const Case Cases[] = {
      {u'.', u',', "12", "12"},
      {u'.', u',', "1.234,56", "1,234.56"},
      {u'.', u',', "1,234.56", "1,234.56"},
      {u'.', u',', "1,5", "1.5"},
      {u'.', u',', "1,234,567", "1.234.567"},
      {u',', u'.', "1.5", "1,5"},
      {u',', u' ', "1,234.56", "1 234,56"},
  };
  for (const Case& C : Cases) {
    // A new scope for each row sets that row's separators. It is destroyed at the end of the
    // iteration, before the next row builds its own.
    LocaleScope L(C.Dec, C.Thou, u'.');
    EXPECT_EQ(NormalizeFloatStr(C.In), C.Want) << C.In;
  }
  LocaleScope L(u',', u'.', u'.');
  // With a point as the thousands mark, both the point and the blank are removed and the decimal
  // comma stays. NormalizeDateSeparators turns '-', '/' and '_' into the locale's date separator,
  // '.'.
  EXPECT_EQ(RemoveThousandSeparators("1.234 567,5"), "1234567,5");
  EXPECT_EQ(NormalizeDateSeparators("1-2/3_4"), "1.2.3.4");
}

// A number typed or pasted loses the blanks and line breaks around its
// digits, and the blanks between digits that group its whole part in threes,
// in every locale that groups (with a point, a comma, a blank, either no-break
// blank or an apostrophe); any other run between digits stays, so that the
// text reads as no number rather than as another one. The locale's own
// separator stays in the pasted text and goes for the reader.
TEST(NumberCleaning, BlanksGroupOnlyBetweenThreesOfTheWholePart) {
  // Each text has two expected results: one for pasting, where the locale's own thousands mark
  // stays, and one for reading, where it is removed too.
  struct Case {
    const char* Locale;
    const char* Text;
    const char* Pasted;  // CleanNumberBlanks
    const char* Read;    // CleanTypedNumberText
  };
  const Case Cases[] = {
      // grouping blanks, of every kind, in threes
      {"cs_CZ", "1 234,5", "1234,5", "1234,5"},
      {"cs_CZ", "1\u00a0234,5", "1234,5", "1234,5"},
      {"cs_CZ", "1\u202f234,5", "1234,5", "1234,5"},
      {"cs_CZ", "12 345 678,25", "12345678,25", "12345678,25"},
      {"fr_FR", "1 234,5", "1234,5", "1234,5"},
      {"fr_FR", "1\u202f234\u00a0567", "1234567", "1234567"},
      {"sv_SE", "1 234,5", "1234,5", "1234,5"},
      {"de_DE", "1 234,5", "1234,5", "1234,5"},
      {"de_DE", "1\u202f234,5", "1234,5", "1234,5"},
      {"en_US", "1 234.5", "1234.5", "1234.5"},
      {"de_CH", "1 234.5", "1234.5", "1234.5"},
      // blanks at the ends, beside a sign or a currency symbol, and line breaks there
      {"cs_CZ", " \t-1 234,5\r\n", "-1234,5", "-1234,5"},
      {"cs_CZ", "- 1 234,5", "-1234,5", "-1234,5"},
      {"cs_CZ", "1 234,50 K\u010d", "1234,50K\u010d", "1234,50K\u010d"},
      {"en_US", "$ 1 234.50", "$1234.50", "$1234.50"},
      {"de_DE", "1,5 ", "1,5", "1,5"},
      // the locale's own separator: kept when pasted, gone for the reader
      {"de_DE", "1.234,5", "1.234,5", "1234,5"},
      {"en_US", "1,234.5", "1,234.5", "1234.5"},
      {"de_CH", "1\u2019234.5", "1\u2019234.5", "1234.5"},
      {"de_DE", "1.234 567,5", "1234567,5", "1234567,5"},
      // blanks that group nothing stay: no other amount
      {"cs_CZ", "12 50", "12 50", "12 50"},
      {"cs_CZ", "1 2", "1 2", "1 2"},
      {"cs_CZ", "1 23,5", "1 23,5", "1 23,5"},
      {"cs_CZ", "1\u00a05", "1\u00a05", "1\u00a05"},
      {"cs_CZ", "1 234 56", "1 234 56", "1 234 56"},  // one wrong blank keeps them all
      {"cs_CZ", "1,234 5", "1,234 5", "1,234 5"},     // in the fraction
      {"cs_CZ", "0 025", "0 025", "0 025"},           // a leading zero groups nothing
      {"cs_CZ", "1  234", "1  234", "1  234"},        // two blanks
      {"cs_CZ", " 12\r\n50 ", "12\r\n50", "12\r\n50"},
      {"cs_CZ", "1\t234", "1\t234", "1\t234"},
      {"fr_FR", "1 2345,5", "1 2345,5", "1 2345,5"},
      {"sv_SE", "12 50", "12 50", "12 50"},
      {"de_DE", "12 50", "12 50", "12 50"},
      {"de_DE", "1.5", "1.5", "1.5"},
      {"en_US", "12 5", "12 5", "12 5"},
      {"en_US", "1 234,5", "1 234,5", "1 234,5"},
      {"de_CH", "12 34.5", "12 34.5", "12 34.5"},
  };
  // SCOPED_TRACE labels any failure in this iteration with the locale and the raw text, because
  // the table holds many rows that look alike.
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " [" + C.Text + "]");
    // Every row runs under the locale named in that row, built for this iteration only.
    const TUserLocale User(C.Locale);
    const String Text = QString::fromUtf8(C.Text);
    // The comparison is done on UTF-8 std::string, so a failure prints the no-break and narrow
    // blanks as bytes rather than as invisible characters.
    EXPECT_EQ(CleanNumberBlanks(Text).toStdString(), std::string(C.Pasted));
    EXPECT_EQ(CleanTypedNumberText(Text).toStdString(), std::string(C.Read));
  }
}

// RemoveDiacritics also reduces letters like 'Ł' to a plain base letter. In the second
// UnicodeToAnsi case, 'č' has no place in that code page and comes out as plain 'c'. Empty input
// gives an empty byte array.
TEST(NumberCleaning, DiacriticsAndCodePages) {
  EXPECT_EQ(RemoveDiacritics(QString::fromUtf8("Příliš žluťoučký kůň")), "Prilis zlutoucky kun");
  EXPECT_EQ(RemoveDiacritics(QString::fromUtf8("Łódź")), "Lodz");
  EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("čá"), 1250), QByteArray("\xE8\xE1"));
  EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("č€"), 1252), QByteArray("c\x80"));
  EXPECT_TRUE(UnicodeToAnsi(String(), 1252).isEmpty());
}

// D gives a date and T gives a time with zero seconds and milliseconds. The cases add the two to
// get a date with a time.
TDateTime D(int Y, int M, int Dd) { return EncodeDate(Y, M, Dd); }
TDateTime T(int H, int N) { return EncodeTime(H, N, 0, 0); }

// Two-digit years fall into the current century. '/' in a format matches the locale's date
// separator. With "ampm", an hour of 12 or more together with "pm" is rejected, while 3 pm reads
// as 15. An impossible day such as 31 February fails, and so does a full weekday name under
// "dddd", where "ddd" accepts the short name.
TEST(Dates, TryParseDateTimeFormats) {
  LocaleScope L(u'.', u',', u'.');
  // Rounds the current year down to its century. In 2024 this is 2000, so "23" is expected to read
  // as 2023.
  const int Century = QDate::currentDate().year() / 100 * 100;
  struct Case { const char* Text; const char* Format; bool Ok; TDateTime Want; };
  const Case Cases[] = {
      {"14.03.2023", "dd.mm.yyyy", true, D(2023, 3, 14)},
      {"14/03/23", "dd/mm/yy", true, D(Century + 23, 3, 14)},
      {"14.03.23", "dd/mm/yy", true, D(Century + 23, 3, 14)},  // '/' falls back to the locale's separator
      {"03:30 pm", "hh:nn ampm", true, T(15, 30)},
      {"12:30 pm", "hh:nn ampm", false, 0},
      {"14 March 2023", "dd mmmm yyyy", true, D(2023, 3, 14)},
      {"14 mar 2023", "dd mmm yyyy", true, D(2023, 3, 14)},
      {"31.02.2023", "dd.mm.yyyy", false, 0},
      {"20230314", "yyyymmdd", true, D(2023, 3, 14)},
      {"Tuesday 14.03.2023", "dddd dd.mm.yyyy", false, 0},
      {"Tue 14.03.2023", "ddd dd.mm.yyyy", true, D(2023, 3, 14)},
      {"14.03.2023 10:05", "dd.mm.yyyy hh:mm", true, D(2023, 3, 14) + T(10, 5)},
      {"10:05", "hh:mm", true, T(10, 5)},
      {"", "", false, 0},
      // parts out of range fail before any arithmetic (no overflow, no wrap to 16 bits)
      {"2147483647 pm", "h nn", false, 0},
      {"-2147483648 pm", "h nn", false, 0},
      {"65546:00", "h:n", false, 0},
      {"10:65536", "h:n", false, 0},
      {"10:00:65536", "h:n:s", false, 0},
      {"14.65539.2023", "d.m.y", false, 0},
      {"65550.3.2023", "d.m.y", false, 0},
      {"14.3.67559", "d.m.y", false, 0},
      {"14.3.-1950", "d.m.y", false, 0},
      {"14.3.2023", "d.m.y", true, D(2023, 3, 14)},
      {"10:-5", "h:n", true, T(10, 0)},  // a negative minute counts as 0
  };
  for (const Case& C : Cases) {
    // Presetting V to -1 shows whether a failed parse left the output untouched.
    TDateTime V = -1;
    EXPECT_EQ(TryParseDateTime(C.Text, C.Format, V), C.Ok) << C.Text << " / " << C.Format;
    if (C.Ok)
      EXPECT_NEAR(V, C.Want, 1e-9) << C.Text;
    else
      EXPECT_EQ(V, -1) << "value left alone for " << C.Text;
  }
}

// Four digits read as day and month in the current year, six digits as ddmmyy (the test expects
// "99" to be 2099), and eight digits as ddmmyyyy. Dots, including a trailing one, are ignored. The
// last two arguments clamp the result: 2000 is raised to 2001-01-01 and 2030 lowered to
// 2002-01-01. Failures leave V alone.
TEST(Dates, TryDigitsDate) {
  LocaleScope L(u'.', u',', u'.');
  const int Year = QDate::currentDate().year();
  TDateTime V = -1;
  EXPECT_TRUE(TryDigitsDate("1503", V));
  EXPECT_EQ(V, D(Year, 3, 15));
  EXPECT_TRUE(TryDigitsDate("150399", V));
  EXPECT_EQ(V, D(2099, 3, 15));
  EXPECT_TRUE(TryDigitsDate("15032023", V));
  EXPECT_EQ(V, D(2023, 3, 15));
  EXPECT_TRUE(TryDigitsDate("15.03.2023.", V));
  EXPECT_EQ(V, D(2023, 3, 15));
  EXPECT_TRUE(TryDigitsDate("01012000", V, 0, D(2001, 1, 1), D(2002, 1, 1)));
  EXPECT_EQ(V, D(2001, 1, 1));
  EXPECT_TRUE(TryDigitsDate("01012030", V, 0, D(2001, 1, 1), D(2002, 1, 1)));
  EXPECT_EQ(V, D(2002, 1, 1));
  // Reset, because the successful calls above changed V.
  V = -1;
  for (const char* Bad : {"", "3102", "15a3", "99"}) {
    EXPECT_FALSE(TryDigitsDate(Bad, V)) << Bad;
    EXPECT_EQ(V, -1);
  }
}

// TextToDateTime returns the given default, 7, whenever the text does not parse. Huge numbers fail
// this way with a blank format and with an explicit one. With a blank format and true, "150320"
// reads as ddmmyy. DateTimeToText trims the format it is given, falls back to DateToStr when the
// format is empty, and falls back to TimeToStr when the last argument is true.
TEST(Dates, TextToDateTimeAndBack) {
  LocaleScope L(u'.', u',', u'.');
  EXPECT_EQ(TextToDateTime("garbage", "dd.mm.yyyy", false, 7), 7);
  EXPECT_EQ(TextToDateTime("150320", "  ", true, 7), D(2020, 3, 15));
  for (const char* Huge : {"2147483647.2147483647.2147483647", "99999999999999", "2147483647:2147483647 pm"}) {
    EXPECT_EQ(TextToDateTime(Huge, "", true, 7), 7) << Huge;
    EXPECT_EQ(TextToDateTime(Huge, "dd.mm.yyyy hh:nn", false, 7), 7) << Huge;
  }
  EXPECT_EQ(DateTimeToText(D(2023, 3, 14), " yyyy-mm-dd ", false), "2023-03-14");
  EXPECT_EQ(DateTimeToText(D(2023, 3, 14), "", false), DateToStr(D(2023, 3, 14)));
  EXPECT_EQ(DateTimeToText(D(2023, 3, 14) + T(10, 5), "", true), TimeToStr(T(10, 5)));
}

}  // namespace
