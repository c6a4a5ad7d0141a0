// Encoding, formatting and parsing of dates and times.
#include "DateUtils.h"
#include "SysUtils.h"
#include "../PrintQString.h"

#include <QDate>
#include <QLocale>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TFormatSettings Settings(const char* ShortDate, char DateSep) {
  TFormatSettings FS;
  FS.ShortDateFormat = QString::fromLatin1(ShortDate);
  FS.DateSeparator = QLatin1Char(DateSep);
  FS.LongTimeFormat = QStringLiteral("hh:nn:ss");
  FS.ShortTimeFormat = QStringLiteral("hh:nn");
  FS.TwoDigitYearCenturyWindow = 0;
  return FS;
}

TEST(Dates, EncodeAndDecodeAroundTheEpoch) {
  struct Case { int Y, M, D; double Serial; };
  const Case Cases[] = {{1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
                        {2000, 2, 29, 36585}, {2023, 3, 14, 44999}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const Case& C : Cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(Word(C.Y), Word(C.M), Word(C.D)), C.Serial) << C.Y << "-" << C.M << "-" << C.D;
    Word Y, M, D;
    // 18:00 of the day: before the epoch the time is subtracted
    DecodeDate(C.Serial < 0 ? C.Serial - 0.75 : C.Serial + 0.75, Y, M, D);
    EXPECT_EQ(Y, C.Y);
    EXPECT_EQ(M, C.M);
    EXPECT_EQ(D, C.D);
  }
}

TEST(Dates, ImpossibleDatesAndTimesAreRefused) {
  struct Case { int Y, M, D; };
  const Case Bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2023, 4, 31}, {2023, 13, 1}, {2023, 0, 1}, {2023, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
  for (const Case& C : Bad) {
    TDateTime V = 123;
    EXPECT_FALSE(TryEncodeDate(Word(C.Y), Word(C.M), Word(C.D), V)) << C.Y << "-" << C.M << "-" << C.D;
    EXPECT_EQ(V, 123);
    EXPECT_THROW(EncodeDate(Word(C.Y), Word(C.M), Word(C.D)), EConvertError);
  }
  TDateTime T;
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, T));
  EXPECT_FALSE(TryEncodeTime(1, 60, 0, 0, T));
  EXPECT_FALSE(TryEncodeTime(1, 0, 60, 0, T));
  EXPECT_FALSE(TryEncodeTime(1, 0, 0, 1000, T));
  EXPECT_THROW(EncodeTime(25, 0, 0, 0), EConvertError);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
}

TEST(Dates, TimeDecodingRoundsToMillisecondsAndCarries) {
  Word H, N, S, MS;
  DecodeTime(EncodeTime(13, 45, 30, 250), H, N, S, MS);
  EXPECT_EQ(H, 13);
  EXPECT_EQ(N, 45);
  EXPECT_EQ(S, 30);
  EXPECT_EQ(MS, 250);
  // a fraction a hair below midnight is the next day at 00:00, not 24:00
  TDateTime AlmostNext = EncodeDate(2023, 3, 14) + 0.9999999999;
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), AlmostNext), "2023-03-15 00:00:00.000");
  // before 1899-12-30 the time is the fraction's magnitude
  DecodeTime(-1.25, H, N, S, MS);
  EXPECT_EQ(H, 6);
}

TEST(Dates, DayOfWeekIncMonthAndHelpers) {
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2023, 3, 12)), 1);   // Sunday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
  const TDateTime Jan31 = EncodeDate(2024, 1, 31) + EncodeTime(10, 0, 0, 0);
  EXPECT_DOUBLE_EQ(IncMonth(Jan31), EncodeDate(2024, 2, 29) + EncodeTime(10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(IncMonth(Jan31, -2), EncodeDate(2023, 11, 30) + EncodeTime(10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(IncMonth(Jan31, 13), EncodeDate(2025, 2, 28) + EncodeTime(10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(IncDay(Jan31, 1), EncodeDate(2024, 2, 1) + EncodeTime(10, 0, 0, 0));
  EXPECT_DOUBLE_EQ(IncYear(EncodeDate(2024, 2, 29)), EncodeDate(2025, 2, 28));
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 2, 10)), 28);
  EXPECT_DOUBLE_EQ(DateOf(Jan31), EncodeDate(2024, 1, 31));
  EXPECT_NEAR(TimeOf(Jan31), 10.0 / 24, 1e-12);
  EXPECT_EQ(YearOf(Jan31), 2024);
  EXPECT_EQ(MonthOf(Jan31), 1);
  EXPECT_EQ(DayOf(Jan31), 31);
  const TDateTime N = Now();
  EXPECT_EQ(YearOf(N), QDate::currentDate().year());
  EXPECT_DOUBLE_EQ(Date(), DateOf(Now()));
}

TEST(FormatDateTimeTest, EveryToken) {
  TFormatSettings FS = Settings("dd/mm/yyyy", '.');
  FS.TimeSeparator = QLatin1Char('-');
  FS.LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
  FS.TimeAMString = QStringLiteral("vorm.");
  FS.TimePMString = QStringLiteral("nachm.");
  // Tuesday 2023-03-07 14:05:09.045
  const TDateTime V = EncodeDate(2023, 3, 7) + EncodeTime(14, 5, 9, 45);
  const TDateTime Morning = EncodeDate(2023, 3, 7) + EncodeTime(0, 5, 0, 0);
  struct Case { const char* Fmt; TDateTime Value; const char* Want; };
  const Case Cases[] = {
      {"d dd ddd dddd", V, "7 07 Tue Tuesday"},
      {"ddddd", V, "07.03.2023"},
      {"dddddd", V, "Tuesday 7 March 2023"},
      {"m mm mmm mmmm", V, "3 03 Mar March"},
      {"yy yyyy y", V, "23 2023 23"},
      {"h hh n nn s ss", V, "14 14 5 05 9 09"},
      {"z zzz", V, "45 045"},
      {"hh:mm", V, "14-05"},          // m after an hour means minutes
      {"h:m", V, "14-5"},
      {"t", V, "14-05"},
      {"tt", V, "14-05-09"},
      {"c", V, "07.03.2023 14-05-09"},
      {"c", EncodeDate(2023, 3, 7), "07.03.2023"},  // midnight shows no time
      {"", V, "07.03.2023 14-05-09"},
      {"h:nn am/pm", V, "2-05 pm"},
      {"h:nn AM/PM", Morning, "12-05 AM"},
      {"hh:nn Am/Pm", V, "02-05 Pm"},
      {"h a/p", V, "2 p"},
      {"h A/P", Morning, "12 A"},
      {"h ampm", V, "2 nachm."},
      {"h ampm", Morning, "12 vorm."},
      {"ampm h:nn", V, "nachm. 2-05"},
      {"yyyy/mm/dd", V, "2023.03.07"},
      {"'d/m' \"yyyy\" d", V, "d/m yyyy 7"},
      {"DD-MM-YYYY HH:NN", V, "07-03-2023 14-05"},
      {"dd x mm", V, "07 x 03"},
      {"yyyymmdd", V, "20230307"},
      {"yyyy", EncodeDate(5, 1, 1), "0005"},
  };
  for (const Case& C : Cases) EXPECT_EQ(FormatDateTime(QString::fromUtf8(C.Fmt), C.Value, FS), C.Want) << C.Fmt;
  // values that are no date at all
  for (double Bad : {1e12, -1e12, MaxDateTime + 1, std::nan("")})
    EXPECT_THROW(FormatDateTime(QStringLiteral("yyyy"), Bad, FS), EConvertError) << Bad;
  Word Y = 1, M = 1, D = 1;
  DecodeDate(1e300, Y, M, D);
  EXPECT_EQ(Y + M + D, 0);
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), MaxDateTime + 0.5, FS), "9999-12-31 12-00");
}

TEST(FormatDateTimeTest, StrConversionsUseTheGlobalSettings) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = Settings("dd.mm.yyyy", '.');
  const TDateTime V = EncodeDate(2023, 3, 14) + EncodeTime(9, 30, 0, 0);
  EXPECT_EQ(DateToStr(V), "14.03.2023");
  EXPECT_EQ(TimeToStr(V), "09:30:00");
  EXPECT_EQ(DateTimeToStr(V), "14.03.2023 09:30:00");
  EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(V)), V);
  FormatSettings = Saved;
}

TEST(LocaleSettings, NamedLocalesRoundTripDatesAndNumbers) {
  const TFormatSettings DE = TFormatSettings::Create(QStringLiteral("de_DE"));
  EXPECT_EQ(DE.DecimalSeparator, QLatin1Char(','));
  EXPECT_EQ(DE.ThousandSeparator, QLatin1Char('.'));
  EXPECT_EQ(DE.DateSeparator, QLatin1Char('.'));
  EXPECT_EQ(DE.LongMonthNames[2], QString::fromUtf8("März"));
  const TDateTime V = EncodeDate(2023, 3, 14) + EncodeTime(15, 4, 5, 0);
  EXPECT_EQ(FormatDateTime(QStringLiteral("ddddd"), V, DE).left(6), "14.03.");
  EXPECT_EQ(FormatDateTime(QStringLiteral("dddddd"), V, DE), QString::fromUtf8("Dienstag, 14. März 2023"));
  const TFormatSettings US = TFormatSettings::Create(QStringLiteral("en_US"));
  EXPECT_EQ(DateTimeToStr(V, US).right(11), " 3:04:05 PM");
  // what one locale writes it reads back (the ini store relies on it)
  for (const char* Name : {"de_DE", "en_US", "en_GB", "fr_FR", "cs_CZ", "ja_JP", "zh_CN", "ko_KR", "C"}) {
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(Name));
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(V, FS), FS), V) << Name << " " << DateTimeToStr(V, FS).toStdString();
    EXPECT_DOUBLE_EQ(StrToDate(DateToStr(V, FS), FS), EncodeDate(2023, 3, 14)) << Name;
    EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(-1234.5678, FS), FS), -1234.5678) << Name;
  }
  const TFormatSettings Inv = TFormatSettings::Invariant();
  EXPECT_EQ(DateTimeToStr(V, Inv), "03/14/2023 15:04:05");
  EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("03/14/2023 15:04:05"), Inv), V);
}

// A locale's short date keeps its order and separators and writes the year in four
// digits, so that every date reads back in its own century.
TEST(LocaleSettings, ShortDatesWriteFourDigitYearsAndReadBackInTheirCentury) {
  struct Case { const char* Locale; const char* Epoch; const char* Leap2076; };
  const Case Cases[] = {
      {"en_US", "12/30/1899", "2/29/2076"},     {"cs_CZ", "30.12.1899", "29.02.2076"},
      {"de_DE", "30.12.1899", "29.02.2076"},    {"fr_FR", "30/12/1899", "29/02/2076"},
      {"nl_NL", "30-12-1899", "29-02-2076"},    {"sv_SE", "1899-12-30", "2076-02-29"},
      {"hu_HU", "1899. 12. 30.", "2076. 02. 29."}, {"ja_JP", "1899/12/30", "2076/02/29"},
      {"ko_KR", "1899. 12. 30.", "2076. 2. 29."},  {"es_ES", "30/12/1899", "29/2/2076"},
      {"pt_BR", "30/12/1899", "29/02/2076"},
  };
  const TDateTime Epoch = EncodeDate(1899, 12, 30), Leap = EncodeDate(2076, 2, 29);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Locale);
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(C.Locale));
    EXPECT_EQ(DateToStr(Epoch, FS), QString::fromUtf8(C.Epoch));
    EXPECT_EQ(DateToStr(Leap, FS), QString::fromUtf8(C.Leap2076));
    for (const TDateTime V : {Epoch, Leap, EncodeDate(1976, 7, 4), EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31),
                              EncodeDate(2076, 7, 4) + EncodeTime(13, 45, 10, 0)}) {
      TDateTime Back = -1;
      EXPECT_TRUE(TryStrToDateTime(DateTimeToStr(V, FS), Back, FS)) << DateTimeToStr(V, FS).toStdString();
      EXPECT_DOUBLE_EQ(Back, V) << DateTimeToStr(V, FS).toStdString();
    }
  }
  // The C locale keeps the platform's own form.
  EXPECT_EQ(DateToStr(Leap, TFormatSettings::Create(QStringLiteral("C"))), "2/29/2076");
  // Qt's notation for the date picker: literal text stays as written.
  EXPECT_EQ(ShortDatePattern(QLocale(QStringLiteral("de_DE"))), "dd.MM.yyyy");
  EXPECT_EQ(ShortDatePattern(QLocale(QStringLiteral("bg_BG"))), "d.MM.yyyy 'г'.");
}

TEST(DateParsing, ShortDateFormatsAndSeparators) {
  const int Year = QDate::currentDate().year();
  const int Century = Year / 100 * 100;
  struct Case { const char* Format; char Sep; const char* Text; int Y, M, D; };
  const Case Cases[] = {
      {"dd.mm.yyyy", '.', "14.03.2023", 2023, 3, 14},
      {"dd.mm.yyyy", '.', " 4.3.2023 ", 2023, 3, 4},
      {"dd.mm.yyyy", '.', "14.03.23", Century + 23, 3, 14},
      {"dd.mm.yyyy", '.', "14.03", Year, 3, 14},
      {"dd.mm.yyyy", '.', "14.03.", Year, 3, 14},
      {"dd.mm.yyyy", '.', "14. 3. 2023", 2023, 3, 14},
      {"dd.mm.yyyy", '.', "14.Mar.2023", 2023, 3, 14},
      {"dd.mm.yyyy", '.', "14.march.2023", 2023, 3, 14},
      {"m/d/yyyy", '/', "3/14/2023", 2023, 3, 14},
      {"M/d/yyyy", '/', "12/1/2023", 2023, 12, 1},
      {"m/d/yyyy", '/', "3/14", Year, 3, 14},
      {"yyyy-mm-dd", '-', "2023-03-14", 2023, 3, 14},
      {"yyyy/mm/dd", '-', "2023-03-14", 2023, 3, 14},   // "/" in a format is the date separator
      {"yyyy-mm-dd", '/', "2023-03-14", 2023, 3, 14},   // the format's literal separator works too
      {"yyyy-mm-dd", '/', "2023/03/14", 2023, 3, 14},
      {"dd/mm/yyyy", '/', "29/02/2024", 2024, 2, 29},
      {"dd/mm/yyyy", '/', "01/01/0023", 23, 1, 1},      // four digits: no century added
  };
  for (const Case& C : Cases) {
    TFormatSettings FS = Settings(C.Format, C.Sep);
    TDateTime V = -1;
    ASSERT_TRUE(TryStrToDate(QString::fromUtf8(C.Text), V, FS)) << C.Format << " " << C.Text;
    EXPECT_DOUBLE_EQ(V, EncodeDate(Word(C.Y), Word(C.M), Word(C.D))) << C.Format << " " << C.Text;
  }
}

TEST(DateParsing, RejectedTexts) {
  struct Case { const char* Format; char Sep; const char* Text; };
  const Case Cases[] = {
      {"dd.mm.yyyy", '.', "31.02.2023"}, {"dd.mm.yyyy", '.', "14/03/2023"}, {"dd.mm.yyyy", '.', "14.13.2023"},
      {"dd.mm.yyyy", '.', "14"},         {"dd.mm.yyyy", '.', ""},           {"dd.mm.yyyy", '.', "14.03.2023x"},
      {"dd.mm.yyyy", '.', "Mar.14.2023"}, {"m/d/yyyy", '/', "14/3/2023"},   {"m/d/yyyy", '/', "a/b/c"},
      {"dd.mm.yyyy", '.', "14.03.2023 10:00"},
  };
  for (const Case& C : Cases) {
    TFormatSettings FS = Settings(C.Format, C.Sep);
    TDateTime V = 77;
    EXPECT_FALSE(TryStrToDate(QString::fromUtf8(C.Text), V, FS)) << C.Format << " " << C.Text;
    EXPECT_EQ(V, 77);
  }
  try {
    StrToDate(QStringLiteral("31.02.2023"), Settings("dd.mm.yyyy", '.'));
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "'31.02.2023' is not a valid date");
  }
}

TEST(DateParsing, TwoDigitYearWindow) {
  TFormatSettings FS = Settings("dd.mm.yy", '.');
  const int Year = QDate::currentDate().year();
  FS.TwoDigitYearCenturyWindow = 50;
  // A two-digit year is read as the year at most 50 years back and less than 50
  // ahead: the years of the window keep their century ("99" in 2026 is 1999),
  // one more than 50 years back goes to the next century.
  struct Case { int Back; int Want; };
  const Case Cases[] = {{10, Year - 10}, {27, Year - 27}, {50, Year - 50}, {51, Year + 49}, {60, Year + 40},
                        {0, Year}, {-10, Year + 10}, {-49, Year + 49}};
  for (const Case& C : Cases) {
    Word Y, M, D;
    DecodeDate(StrToDate(QStringLiteral("01.01.%1").arg((Year - C.Back) % 100, 2, 10, QLatin1Char('0')), FS), Y, M, D);
    EXPECT_EQ(Y, C.Want) << C.Back;
  }
  // A window of 0: always the current century.
  FS.TwoDigitYearCenturyWindow = 0;
  Word Y, M, D;
  DecodeDate(StrToDate(QStringLiteral("01.01.99"), FS), Y, M, D);
  EXPECT_EQ(Y, Year / 100 * 100 + 99);
}

TEST(TimeParsing, TimesAndDateTimes) {
  TFormatSettings FS = Settings("dd.mm.yyyy", '.');
  struct Case { const char* Text; bool Ok; int H, N, S, MS; };
  const Case Cases[] = {
      {"10:30", true, 10, 30, 0, 0},     {"10:30:15", true, 10, 30, 15, 0}, {" 7:05:09.5 ", true, 7, 5, 9, 500},
      {"3:30 pm", true, 15, 30, 0, 0},   {"12:30 AM", true, 0, 30, 0, 0},   {"12:30 PM", true, 12, 30, 0, 0},
      {"10 PM", true, 22, 0, 0, 0},      {"24:00", false, 0, 0, 0, 0},      {"13:00 pm", false, 0, 0, 0, 0},
      {"10:60", false, 0, 0, 0, 0},      {"10", false, 0, 0, 0, 0},         {"10:", false, 0, 0, 0, 0},
      {"ab", false, 0, 0, 0, 0},         {"10:30:", false, 0, 0, 0, 0},     {"10:30 x", false, 0, 0, 0, 0},
  };
  for (const Case& C : Cases) {
    TDateTime V = 5;
    EXPECT_EQ(TryStrToTime(QString::fromUtf8(C.Text), V, FS), C.Ok) << C.Text;
    EXPECT_DOUBLE_EQ(V, C.Ok ? EncodeTime(Word(C.H), Word(C.N), Word(C.S), Word(C.MS)) : 5.0) << C.Text;
  }
  EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("14.03.2023 10:30"), FS), EncodeDate(2023, 3, 14) + EncodeTime(10, 30, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("14.03.2023"), FS), EncodeDate(2023, 3, 14));
  EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("10:30"), FS), EncodeTime(10, 30, 0, 0));
  // before 1899-12-30 the time still lies within its day
  const TDateTime Early = StrToDateTime(QStringLiteral("29.12.1899 06:00"), FS);
  EXPECT_EQ(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), Early, FS), "1899-12-29 06:00");
  EXPECT_THROW(StrToDateTime(QStringLiteral("14.03.2023 25:00"), FS), EConvertError);
  EXPECT_THROW(StrToTime(QStringLiteral("x"), FS), EConvertError);
}

// Seconds with more decimals than milliseconds read as far as the double holds
// them: a double stored between milliseconds has a text that reads as itself,
// however many decimals it takes (the time of day of a date-time just after
// midnight, kept alone). Up to three decimals read as before.
TEST(TimeParsing, SecondsWithMoreDecimalsThanMilliseconds) {
  TFormatSettings FS = Settings("dd.mm.yyyy", '.');
  FS.DecimalSeparator = u',';
  const TDateTime Day = EncodeDate(2024, 3, 5);
  struct Case {
    const char* Text;
    TDateTime Want;
  };
  const Case Cases[] = {
      {"10:30:15,123", EncodeTime(10, 30, 15, 123)},
      {"05.03.2024 10:30:15,5", Day + EncodeTime(10, 30, 15, 500)},
      {"05.03.2024 08:00:00,0000863336", Day + 1.0 / 3 + 1e-9},
      {"29.12.1899 06:00:00,00864", -1.25 - 1e-7},
  };
  for (const Case& C : Cases) {
    TDateTime V = 0;
    EXPECT_TRUE(TryStrToDateTime(QString::fromUtf8(C.Text), V, FS)) << C.Text;
    EXPECT_EQ(V, C.Want) << C.Text;
  }
  TDateTime V = 0;
  ASSERT_TRUE(TryStrToTime(QStringLiteral("10:30:15,1235"), V, FS));
  EXPECT_NEAR(double((long double)V * SecsPerDay), 37815.1235, 1e-9);
  EXPECT_GT(V, EncodeTime(10, 30, 15, 123));
  EXPECT_LT(V, EncodeTime(10, 30, 15, 124));
  EXPECT_TRUE(TryStrToTime(QStringLiteral("10:30:15,123456789012345678"), V, FS));
  ASSERT_TRUE(TryStrToTime(QStringLiteral("10:30:15,1234567890123456789"), V, FS));
  EXPECT_NEAR(double((long double)V * SecsPerDay), 37815.1234567890123, 1e-9);
  // 2^-37 of a day (the time of a day of 2024 one step after its midnight) is
  // 0.000000628642737865447998046875 seconds; 21 decimals tell it from its
  // neighbours, 18 do not.
  const TDateTime Step = std::ldexp(1.0, -37);
  for (const char* Text : {"00:00:00,000000628642737865447998046875", "00:00:00,000000628642737865448"}) {
    ASSERT_TRUE(TryStrToTime(QString::fromLatin1(Text), V, FS)) << Text;
    EXPECT_EQ(V, Step) << Text;
  }
  ASSERT_TRUE(TryStrToTime(QStringLiteral("00:00:00,000000628642737865"), V, FS));
  EXPECT_NE(V, Step);
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("05.03.2024 23:59:59,999999371357262134552001953125"), V, FS));
  EXPECT_EQ(V, Day + 1 - Step);
  EXPECT_FALSE(TryStrToTime(QStringLiteral("10:30:15,"), V, FS));
}

// What FormatDateTime writes with a format reads back with that format as the
// same value, in each locale's names and separators; a text that does not say
// the whole date (two-digit years, no day) or does not fit the format is no date.
TEST(FormattedDateReading, ReadsBackWhatAFormatWrote) {
  // (before 1899-12-30 the time counts away from the day)
  const TDateTime Values[] = {EncodeDate(2020, 1, 5),  EncodeDate(1, 1, 1) + EncodeTime(23, 59, 59, 0),
                              EncodeDate(9999, 12, 31), EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0),
                              EncodeDate(2076, 2, 29) + EncodeTime(12, 30, 0, 0)};
  const char* Formats[] = {"yyyymmdd",           "dd.mm.yyyy hh:nn:ss",   "d mmmm yyyy h:n:s", "ddd, d mmm yyyy hh:nn ampm",
                           "yyyy-mm-dd'T'hh:nn", "mm/dd/yyyy h:nn am/pm", "dddd ddddd tt",     "c"};
  for (const char* Locale : {"en_US", "de_DE", "cs_CZ", "ja_JP"}) {
    const TFormatSettings FS = TFormatSettings::Create(QString::fromLatin1(Locale));
    for (const char* F : Formats)
      for (const TDateTime V : Values) {
        const String Text = FormatDateTime(QString::fromLatin1(F), V, FS);
        SCOPED_TRACE(std::string(Locale) + " " + F + " " + Text.toStdString());
        TDateTime Back = -1;
        ASSERT_TRUE(TryFormattedTextToDateTime(Text, QString::fromLatin1(F), Back, FS));
        // the same day, and the same time as far as the format writes it
        EXPECT_EQ(std::trunc(Back), std::trunc(V));
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(F), Back, FS), Text);
      }
  }
  struct Refused { const char* Text; const char* Format; };
  const TFormatSettings FS = TFormatSettings::Create(QStringLiteral("en_US"));
  for (const Refused& R : {Refused{"200105", "yymmdd"}, Refused{"January 2020", "mmmm yyyy"},
                           Refused{"2020015", "yyyymmdd"}, Refused{"20200230", "yyyymmdd"},
                           Refused{"20200105x", "yyyymmdd"}, Refused{"2020-01-05", "yyyymmdd"},
                           Refused{"13:00 pm", "hh:nn ampm"}, Refused{"", "yyyymmdd"}, Refused{"20200105", ""}}) {
    TDateTime Back = -1;
    EXPECT_FALSE(TryFormattedTextToDateTime(QString::fromLatin1(R.Text), QString::fromLatin1(R.Format), Back, FS))
        << R.Text << " " << R.Format;
    EXPECT_EQ(Back, -1);
  }
}

}  // namespace

// A spreadsheet counts its days on one line from 30 December 1899; the
// runtime keeps the time positive after a negative day part.
TEST(SheetSerials, BothDirectionsAroundTheEpochAnd1900) {
  struct Case {
    int Y, M, D, H, N;
    double Serial;
  };
  const Case Cases[] = {
      {1850, 3, 1, 6, 15, -18201.0 + 6.25 / 24},  // the runtime's -18201.2604
      {1899, 12, 29, 6, 0, -0.75},
      {1899, 12, 29, 0, 0, -1},
      {1800, 1, 1, 23, 59, -36522.0 + 23.0 / 24 + 59.0 / 1440},
      {1899, 12, 30, 18, 0, 0.75},  // a time alone
      {1900, 1, 1, 0, 0, 1},
      {1900, 2, 28, 12, 0, 59.5},
      {1900, 3, 1, 0, 0, 61},  // the file's 29 February 1900 lies between
      {2024, 2, 29, 6, 0, 45351.25},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Y << "-" << C.M << "-" << C.D << " " << C.H << ":" << C.N);
    const TDateTime V = EncodeDateTime(Word(C.Y), Word(C.M), Word(C.D), Word(C.H), Word(C.N), 0, 0);
    EXPECT_NEAR(DateTimeToSheetSerial(V), C.Serial, 1e-9);
    EXPECT_NEAR(SheetSerialToDateTime(C.Serial), V, 1e-9);
    Word Y, M, D, H, N, S, MS;
    DecodeDateTime(SheetSerialToDateTime(DateTimeToSheetSerial(V)), Y, M, D, H, N, S, MS);
    EXPECT_EQ(QDate(Y, M, D), QDate(C.Y, C.M, C.D));
    EXPECT_EQ(H * 60 + N, C.H * 60 + C.N);
  }
  // A file counting from 1 January 1904.
  EXPECT_DOUBLE_EQ(SheetSerialToDateTime(0, true), EncodeDate(1904, 1, 1));
  EXPECT_NEAR(SheetSerialToDateTime(-0.75, true), EncodeDate(1903, 12, 31) + 0.25, 1e-9);
}

// Every locale Qt knows reads back the short date, the time and the date and
// time it writes, as the same value: none refuses its own text (words around
// the date and the time, marks of the writing direction, a blank between the
// fields), none takes the day for the month.
TEST(LocaleSettings, EveryLocaleReadsBackItsOwnDatesAndTimes) {
  const TDateTime Values[] = {EncodeDate(2026, 12, 14), EncodeDate(2026, 1, 5), EncodeDate(1899, 12, 30),
                              EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31), EncodeDate(2076, 2, 29),
                              EncodeDate(2026, 3, 7) + EncodeTime(13, 45, 10, 0),
                              EncodeDate(2026, 11, 2) + EncodeTime(0, 5, 9, 0)};
  int Locales = 0;
  for (const QLocale& L : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
    const String Name = QLocale::languageToCode(L.language()) + QLatin1Char('_') + QLocale::scriptToCode(L.script()) +
                        QLatin1Char('_') + QLocale::territoryToCode(L.territory());
    SCOPED_TRACE(Name.toStdString());
    const TFormatSettings FS = TFormatSettings::Create(Name);
    ++Locales;
    for (const TDateTime V : Values) {
      const String Date = DateToStr(V, FS), Both = DateTimeToStr(V, FS);
      TDateTime Back = -1;
      EXPECT_TRUE(TryStrToDate(Date, Back, FS) && Back == std::trunc(V))
          << Date.toStdString() << " read as " << Back << " in " << FS.ShortDateFormat.toStdString();
      Back = -1;
      EXPECT_TRUE(TryStrToDateTime(Both, Back, FS) && std::fabs(Back - V) < 1e-9)
          << Both.toStdString() << " read as " << Back << " in " << FS.ShortDateFormat.toStdString() << " "
          << FS.LongTimeFormat.toStdString();
      const TDateTime Time = V - std::trunc(V);
      if (Time == 0) continue;
      const String TimeText = TimeToStr(V, FS);
      Back = -1;
      EXPECT_TRUE(TryStrToTime(TimeText, Back, FS) && std::fabs(Back - Time) < 1e-9)
          << TimeText.toStdString() << " read as " << Back << " in " << FS.LongTimeFormat.toStdString();
    }
  }
  EXPECT_GT(Locales, 300);
}
