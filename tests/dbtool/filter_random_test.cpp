// Filter by selection against the values the records hold: for random values
// of every field kind, in several locales, the filter written for a record
// keeps exactly the records whose value equals its own, judged here from the
// held values alone (texts ignoring letter case, as the filter compares them).
#include "vdbtool.h"

#include "DbToolFixture.h"
#include "../DateTimeSamples.h"
#include "../RandomInput.h"
#include "../UserLocale.h"
#include "Dialogs.h"
#include "SysUtilsDecimal.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace {

using Rng = std::mt19937_64;

enum class TValueClass { Whole, Amount, Real, Moment, Truth, Text };

struct TKind {
  const char* Name;
  TFieldType Type;
  int Size;
  TValueClass Class;
  std::function<Variant(Rng&)> Random;
  std::function<Variant(Rng&, const Variant&)> Neighbour;  // a value next to V, or V told another way
};

double Uniform(Rng& R) { return double(R() >> 11) * 0x1p-53; }
// A number in Lo .. Hi, both included.
Int64 Between(Rng& R, Int64 Lo, Int64 Hi) {
  const UInt64 Span = UInt64(Hi) - UInt64(Lo);
  const UInt64 Offset = Span == UINT64_MAX ? R() : R() % (Span + 1);
  return Int64(UInt64(Lo) + Offset);
}
bool OneIn(Rng& R, int N) { return R() % unsigned(N) == 0; }

double RandomFiniteDouble(Rng& R) {
  for (;;) {
    const UInt64 Bits = R();
    double D;
    std::memcpy(&D, &Bits, sizeof D);
    if (std::isfinite(D)) return D;
  }
}

// A time of day as a fraction of a day: whole seconds, milliseconds, any
// double, the time of a date-time (its fraction, as a time field keeps it),
// within a millisecond of either midnight, or far below a millisecond.
double RandomTime(Rng& R) {
  switch (R() % 7) {
    case 0: return double(Between(R, 0, 86399)) / 86400;
    case 1: return double(Between(R, 0, 86399999)) / 86400000;
    case 2: return Uniform(R);
    case 3: {
      const double Day = double(Between(R, 1, 2958465));
      return (Day + Uniform(R)) - Day;
    }
    case 4: return 1 - Uniform(R) / 86400000;
    case 5: return Uniform(R) / 86400000;
    default: return std::ldexp(Uniform(R), -int(Between(R, 30, 1074)));
  }
}

// A date-time of the calendar's years 1 to 9999 (days before 1899-12-30
// count down, their time the fraction's magnitude), its first and last days
// more often than their share.
double RandomMoment(Rng& R) {
  const double Day = OneIn(R, 6) ? (OneIn(R, 2) ? MinDateTime : MaxDateTime) : double(Between(R, -693593, 2958465));
  const double Time = OneIn(R, 5) ? 0 : RandomTime(R);
  // days in (-1, 0) are the same moments as those in (0, 1): the text of one names both
  return Day < 0 ? Day - Time : Day + Time;
}

Variant Whole(Int64 V) { return Variant(V); }

// A text of letters of both cases, blanks, quotes and the characters of
// patterns, a third of them ending in "*" or "%" (which "=" may take for a
// prefix or a pattern), some empty.
Variant RandomText(Rng& R) {
  static const QString Letters = QStringLiteral("aAbBzZ09 '\"%_*?[]()=,.;éÉ");
  String S;
  for (int I = int(Between(R, 0, 12)); I > 0; --I) S += Letters[int(Between(R, 0, Letters.size() - 1))];
  if (OneIn(R, 3)) S += OneIn(R, 3) ? u'%' : u'*';
  return Variant(S);
}

// A text next to V: V in capitals or with a letter more; for a text ending in
// "*", the text before the star, that text with more after it, or with "%"
// in the star's place; for any other, V with a star after it.
Variant TextNeighbour(Rng& R, const Variant& V) {
  const String S = V.AsString();
  if (OneIn(R, 3)) return Variant(OneIn(R, 2) ? S.toUpper() : S + QStringLiteral("x"));
  if (!S.endsWith(u'*')) return Variant(S + u'*');
  const String Before = S.chopped(1);
  switch (R() % 3) {
    case 0: return Variant(Before);
    case 1: return Variant(Before + (OneIn(R, 2) ? QStringLiteral("b") : QStringLiteral("*B")));
    default: return Variant(Before + u'%');
  }
}

std::vector<TKind> Kinds() {
  auto Int = [](Int64 Lo, Int64 Hi) {
    return std::pair<std::function<Variant(Rng&)>, std::function<Variant(Rng&, const Variant&)>>{
        [=](Rng& R) { return Whole(OneIn(R, 5) ? (OneIn(R, 2) ? Lo : Hi) : Between(R, Lo, Hi)); },
        [=](Rng& R, const Variant& V) {
          const Int64 X = V.AsInt64();
          return Whole(OneIn(R, 2) ? (X > Lo ? X - 1 : X) : (X < Hi ? X + 1 : X));
        }};
  };
  auto Units = [](Rng& R) {
    const Int64 U = OneIn(R, 5)   ? (OneIn(R, 2) ? INT64_MIN : INT64_MAX)
                    : OneIn(R, 2) ? Int64(R())
                                  : Between(R, -10000000, 10000000);
    return Variant::FromCurrencyUnits(U);
  };
  auto NextUnits = [](Rng& R, const Variant& V) {
    const Int64 U = V.AsCurrencyUnits();
    return Variant::FromCurrencyUnits(OneIn(R, 2) ? (U > INT64_MIN ? U - 1 : U) : (U < INT64_MAX ? U + 1 : U));
  };
  auto NextDouble = [](Rng& R, const Variant& V) {
    const double D = V.AsDouble();
    const double N = std::nextafter(D, OneIn(R, 2) ? HUGE_VAL : -HUGE_VAL);
    return Variant(std::isfinite(N) ? N : D);
  };
  auto NextMoment = [](Rng& R, const Variant& V) {
    const double D = V.AsDateTime();
    double N = OneIn(R, 2) ? std::nextafter(D, OneIn(R, 2) ? HUGE_VAL : -HUGE_VAL) : D + 1.0 / 86400000;
    if (!ValidDateTime(N) || (N > -1 && N < 0)) N = D;
    return Variant::FromDateTime(N);
  };
  auto NextTime = [](Rng& R, const Variant& V) {
    const double D = V.AsDateTime();
    const double N = std::nextafter(D, OneIn(R, 2) ? 1.0 : 0.0);
    return Variant::FromDateTime(N < 1 ? N : D);
  };
  auto Text = RandomText;
  auto OtherCase = TextNeighbour;
  auto Guid = [](Rng& R) {
    return Variant(QStringLiteral("{%1-%2-%3-%4-%5}")
                       .arg(UInt64(R() & 0xFFFFFFFF), 8, 16, QLatin1Char('0'))
                       .arg(UInt64(R() & 0xFFFF), 4, 16, QLatin1Char('0'))
                       .arg(UInt64(R() & 0xFFFF), 4, 16, QLatin1Char('0'))
                       .arg(UInt64(R() & 0xFFFF), 4, 16, QLatin1Char('0'))
                       .arg(UInt64(R() & 0xFFFFFFFFFFFF), 12, 16, QLatin1Char('0'))
                       .toUpper());
  };
  auto NextGuid = [](Rng& R, const Variant& V) {
    String S = V.AsString();
    if (OneIn(R, 2)) return Variant(S.toLower());
    S[S.size() - 2] = S[S.size() - 2] == u'0' ? u'1' : u'0';
    return Variant(S);
  };
  const auto Small = Int(-32768, 32767), Word16 = Int(0, 65535), Int32 = Int(INT32_MIN, INT32_MAX),
             Int64s = Int(INT64_MIN, INT64_MAX);
  return {
      {"Smallint", ftSmallint, 0, TValueClass::Whole, Small.first, Small.second},
      {"Shortint", ftShortint, 0, TValueClass::Whole, Small.first, Small.second},
      {"Byte", ftByte, 0, TValueClass::Whole, Small.first, Small.second},
      {"Word", ftWord, 0, TValueClass::Whole, Word16.first, Word16.second},
      {"Integer", ftInteger, 0, TValueClass::Whole, Int32.first, Int32.second},
      {"LongWord", ftLongWord, 0, TValueClass::Whole, Int32.first, Int32.second},
      {"Largeint", ftLargeint, 0, TValueClass::Whole, Int64s.first, Int64s.second},
      {"Currency", ftCurrency, 0, TValueClass::Amount, Units, NextUnits},
      {"BCD", ftBCD, 4, TValueClass::Amount, Units, NextUnits},
      {"FMTBcd", ftFMTBcd, 6, TValueClass::Real,
       [](Rng& R) { return Variant(OneIn(R, 2) ? double(Between(R, -1000000000000, 1000000000000)) / 1e6 : RandomFiniteDouble(R)); },
       NextDouble},
      {"Float", ftFloat, 0, TValueClass::Real, [](Rng& R) { return Variant(RandomFiniteDouble(R)); }, NextDouble},
      {"Extended", ftExtended, 0, TValueClass::Real, [](Rng& R) { return Variant(RandomFiniteDouble(R)); },
       NextDouble},
      {"Single", ftSingle, 0, TValueClass::Real,
       [](Rng& R) {
         for (;;) {
           const std::uint32_t Bits = std::uint32_t(R());
           float F;
           std::memcpy(&F, &Bits, sizeof F);
           if (std::isfinite(F)) return Variant(double(F));
         }
       },
       [](Rng& R, const Variant& V) {
         const float F = float(V.AsDouble()), N = std::nextafter(F, OneIn(R, 2) ? HUGE_VALF : -HUGE_VALF);
         return Variant(double(std::isfinite(N) ? N : F));
       }},
      {"Date", ftDate, 0, TValueClass::Moment,
       [](Rng& R) { return Variant::FromDateTime(std::trunc(RandomMoment(R))); },
       [](Rng&, const Variant& V) {
         const double D = V.AsDateTime();
         return Variant::FromDateTime(D < MaxDateTime ? D + 1 : D - 1);
       }},
      {"Time", ftTime, 0, TValueClass::Moment, [](Rng& R) { return Variant::FromDateTime(RandomTime(R)); }, NextTime},
      {"DateTime", ftDateTime, 0, TValueClass::Moment, [](Rng& R) { return Variant::FromDateTime(RandomMoment(R)); },
       NextMoment},
      {"TimeStamp", ftTimeStamp, 0, TValueClass::Moment,
       [](Rng& R) { return Variant::FromDateTime(RandomMoment(R)); }, NextMoment},
      {"Boolean", ftBoolean, 0, TValueClass::Truth, [](Rng& R) { return Variant(OneIn(R, 2)); },
       [](Rng&, const Variant& V) { return Variant(!V.AsBoolean()); }},
      {"WideString", ftWideString, 20, TValueClass::Text, Text, OtherCase},
      {"String", ftString, 20, TValueClass::Text, Text, OtherCase},
      {"Guid", ftGuid, 38, TValueClass::Text, Guid, NextGuid},
  };
}

// Whether two held values are one value, told from the values alone.
bool SameValue(const Variant& A, const Variant& B, TValueClass Class) {
  if (A.IsClear() || B.IsClear()) return A.IsClear() && B.IsClear();
  switch (Class) {
    case TValueClass::Whole: return A.AsInt64() == B.AsInt64();
    case TValueClass::Amount: return A.AsCurrencyUnits() == B.AsCurrencyUnits();
    case TValueClass::Real:
    case TValueClass::Moment: return A.AsDouble() == B.AsDouble();
    case TValueClass::Truth: return A.AsBoolean() == B.AsBoolean();
    case TValueClass::Text: return A.AsString().toCaseFolded() == B.AsString().toCaseFolded();
  }
  return false;
}

String Shown(const Variant& V, TValueClass Class) {
  if (V.IsClear()) return QStringLiteral("null");
  if (Class == TValueClass::Amount) return UnitsDecimalText(V.AsCurrencyUnits(), CurrencyScale);
  if (Class == TValueClass::Real || Class == TValueClass::Moment) return QString::number(V.AsDouble(), 'g', 17);
  return V.AsString();
}

// Filters DS by the value of Field in each of its records (numbered 1, 2...
// in the field Id) and expects exactly the records whose held value equals it.
void ExpectEachValueKeepsItsEquals(TDataSet& DS, TField* Field, TField* Id, TValueClass Class) {
  std::vector<Variant> Held;
  ASSERT_TRUE(ClearDataSetFilter(&DS));
  for (DS.First(); !DS.Eof(); DS.Next()) Held.push_back(Field->AsVariant());
  const int Count = int(Held.size());
  for (int Me = 1; Me <= Count; ++Me) {
    const Variant& Mine = Held[size_t(Me - 1)];
    SCOPED_TRACE(Shown(Mine, Class).toStdString());
    ASSERT_TRUE(ClearDataSetFilter(&DS));
    ASSERT_TRUE(DS.Locate(Id->FieldName(), Me));
    std::vector<int> Kept, Equal;
    EXPECT_TRUE(FilterByFieldValue(Field, 0)) << FieldValueFilterText(Field).toStdString();
    if (DS.Filtered())
      for (DS.First(); !DS.Eof(); DS.Next()) Kept.push_back(Id->AsInteger());
    for (int J = 1; J <= Count; ++J)
      if (SameValue(Held[size_t(J - 1)], Mine, Class)) Equal.push_back(J);
    EXPECT_EQ(Kept, Equal) << DS.Filter().toStdString();
  }
}

// Values of a kind: new ones, ones again (equal records) and their
// neighbours, and nulls.
std::vector<Variant> RandomValues(Rng& R, const TKind& K, int Count) {
  std::vector<Variant> Values;
  while (int(Values.size()) < Count) {
    const int Pick = int(R() % 8);
    const Variant Earlier = Values.empty() ? Variant::Null() : Values[size_t(Between(R, 0, Int64(Values.size()) - 1))];
    if (Pick < 4 || (Pick < 6 && Earlier.IsClear())) Values.push_back(K.Random(R));
    else if (Pick < 6) Values.push_back(K.Neighbour(R, Earlier));
    else if (Pick < 7) Values.push_back(Earlier);
    else Values.push_back(Variant::Null());
  }
  return Values;
}

// The options a filter may run under: whether "=" takes a text ending in "*"
// for a prefix, and letter case (which the filter ignores either way).
const TFilterOptions OptionSets[] = {{}, {foNoPartialCompare}, {foCaseInsensitive}, {foCaseInsensitive, foNoPartialCompare}};

String OptionsShown(TFilterOptions O) {
  return QStringLiteral("options%1%2")
      .arg(O.Contains(foCaseInsensitive) ? QStringLiteral(" case-insensitive") : String(),
           O.Contains(foNoPartialCompare) ? QStringLiteral(" no-partial-compare") : String());
}

class FilterBySelectionOfRandomValues : public ToolTest {
protected:
  // A filter refused would show its error: the strict script makes it fail instead.
  void SetUp() override {
    ToolTest::SetUp();
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    ToolTest::TearDown();
  }
};

// In-memory datasets, each kind under the filter options in turn.
TEST_F(FilterBySelectionOfRandomValues, KeepsExactlyTheRecordsHoldingTheSelectedValue) {
  const unsigned Seed = randominput::Seed(20261215);
  const int Count = randominput::Iterations(60);
  int Turn = 0;
  for (const char* Locale : DateTimeSampleLocales) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    Rng R(Seed);
    for (const TKind& K : Kinds()) {
      const std::vector<Variant> Values = RandomValues(R, K, Count);
      const TFilterOptions Options = OptionSets[Turn++ % std::size(OptionSets)];
      SCOPED_TRACE(QStringLiteral("seed %1, %2, %3, %4")
                       .arg(Seed)
                       .arg(QLatin1String(Locale), QLatin1String(K.Name), OptionsShown(Options))
                       .toStdString());
      TMemDataSet DS(nullptr);
      DS.FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
      DS.FieldDefs()->Add(QStringLiteral("V"), K.Type, K.Size);
      DS.CreateDataSet();
      DS.SetFilterOptions(Options);
      for (int I = 0; I < Count; ++I) DS.AppendRecord({I + 1, Values[size_t(I)]});
      ExpectEachValueKeepsItsEquals(DS, DS.FieldByName(QStringLiteral("V")), DS.FieldByName(QStringLiteral("Id")),
                                    K.Class);
    }
  }
}

// The application's datasets: texts and memos of a database file, read by a
// query whose filter the filter language evaluates.
TEST_F(FilterBySelectionOfRandomValues, KeepsExactlyTheTextsHeldInADatabase) {
  const unsigned Seed = randominput::Seed(20261216);
  const int Count = randominput::Iterations(60);
  const TKind Texts{"Text", ftWideString, 0, TValueClass::Text, RandomText, TextNeighbour};
  Rng R(Seed);
  for (const TFilterOptions Options : OptionSets) {
    SqliteDb Db;
    Db.Con->Execute(QStringLiteral("CREATE TABLE Words(Id INTEGER PRIMARY KEY, Short TEXT(40), Long LONGTEXT)"));
    const std::vector<Variant> Shorts = RandomValues(R, Texts, Count), Longs = RandomValues(R, Texts, Count);
    for (int I = 0; I < Count; ++I)
      Db.Con->Execute(QStringLiteral("INSERT INTO Words VALUES (?, ?, ?)"), {I + 1, Shorts[size_t(I)], Longs[size_t(I)]});
    TADOQuery* Q = Db.Query({QStringLiteral("SELECT * FROM Words ORDER BY Id")});
    Q->Open();
    Q->SetFilterOptions(Options);
    for (const char* Name : {"Short", "Long"}) {
      SCOPED_TRACE(QStringLiteral("seed %1, %2, %3").arg(Seed).arg(QLatin1String(Name), OptionsShown(Options)).toStdString());
      ExpectEachValueKeepsItsEquals(*Q, Q->FieldByName(QString::fromLatin1(Name)), Q->FieldByName(QStringLiteral("Id")),
                                    TValueClass::Text);
    }
  }
}

}  // namespace
