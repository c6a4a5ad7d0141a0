#include "SysUtils.h"
#include "Variants.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Variant, EmptyAndNullAreApart) {
  Variant E;
  const Variant N = Null();
  EXPECT_TRUE(VarIsEmpty(E));
  EXPECT_FALSE(VarIsNull(E));
  EXPECT_TRUE(VarIsNull(N));
  EXPECT_FALSE(VarIsEmpty(N));
  EXPECT_TRUE(VarIsClear(E) && VarIsClear(N));
  EXPECT_EQ(VarType(E), varEmpty);
  EXPECT_EQ(VarType(N), varNull);
  EXPECT_NE(E, N);
  EXPECT_EQ(N, Null());
  EXPECT_EQ(VarCompareValue(N, 1), vrNotEqual);
  EXPECT_EQ(VarCompareValue(N, N), vrEqual);
  // Empty converts to zero values, Null does not
  EXPECT_EQ(E.AsString(), "");
  EXPECT_EQ(E.AsInteger(), 0);
  EXPECT_FALSE(E.AsBoolean());
  EXPECT_THROW(N.AsString(), EVariantError);
  EXPECT_THROW(N.AsInteger(), EVariantError);
  EXPECT_EQ(VarToStr(N), "");
  EXPECT_EQ(VarToStrDef(N, "-"), "-");
  EXPECT_EQ(VarToStrDef(E, "-"), "-");
}

TEST(Variant, KindsOfValues) {
  struct Case {
    Variant V;
    TVarType Type;
    const char* Text;
  };
  FormatSettings = TFormatSettings();
  const Case Cases[] = {
      {Variant(5), varInteger, "5"},
      {Variant(short(-3)), varSmallint, "-3"},
      {Variant(Int64(1) << 40), varInt64, "1099511627776"},
      {Variant(std::size_t(18446744073709551615ull)), varUInt64, "18446744073709551615"},
      {Variant(2.5), varDouble, "2.5"},
      {Variant::FromCurrency(12.3), varCurrency, "12.3"},
      {Variant::FromCurrencyUnits(INT64_MIN), varCurrency, "-922337203685477.5808"},
      {Variant(true), varBoolean, "True"},
      {Variant("Žluťoučký"), varUString, "Žluťoučký"},
      {Variant::FromDateTime(36526.5), varDate, "1/1/2000 12:00:00 PM"},
      {Variant(QByteArray("ab")), varByteArray, "ab"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(VarType(C.V), C.Type) << C.Text;
    EXPECT_EQ(VarToStr(C.V), QString::fromUtf8(C.Text));
  }
  EXPECT_EQ(sizeof(Variant), 16u);
}

TEST(Variant, Conversions) {
  FormatSettings = TFormatSettings();
  EXPECT_EQ(Variant(" 42 ").AsInteger(), 42);
  EXPECT_EQ(Variant("2.5").AsDouble(), 2.5);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // halves to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(7).AsBoolean());
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
  EXPECT_THROW(Variant("abc").AsBoolean(), EVariantError);
  EXPECT_THROW(Variant(Int64(1) << 40).AsInteger(), EVariantError);
  EXPECT_THROW(Variant(18446744073709551615ull).AsInt64(), EVariantError);
  EXPECT_EQ(Variant("2000-01-01 12:00").AsDateTime(), 36526.5);
  EXPECT_EQ(Variant("1/1/2000").AsDateTime(), 36526.0);
  EXPECT_EQ(Variant("31.12.1899").AsDateTime(), 1.0);
  EXPECT_THROW(Variant("yesterday").AsDateTime(), EVariantError);
  EXPECT_EQ(VarAsType(Variant("12"), varInteger), Variant(12));
  EXPECT_EQ(VarType(VarAsType(Variant(1), varDouble)), varDouble);
  EXPECT_EQ(VarAsType(Variant(1.0), varUString).AsString(), "1");
  EXPECT_EQ(Variant("x").AsBytes(), QByteArray("x"));
}

// A currency holds four exact decimals as a count of 1/10000: text goes in by
// its digits, and every conversion starts from that count.
TEST(Variant, CurrencyHoldsFourExactDecimals) {
  FormatSettings = TFormatSettings();
  struct Case { const char* Text; Int64 Units; Int64 Whole; double Value; };
  const Case Cases[] = {
      {"12345678901234.56", 123456789012345600, 12345678901235, 12345678901234.56},
      {"-99999999999999.99", -999999999999999900, -100000000000000, -99999999999999.99},
      {"922337203685477.5807", INT64_MAX, 922337203685478, 922337203685477.5807},
      {"-922337203685477.5808", INT64_MIN, -922337203685478, -922337203685477.5808},
      {"0.0001", 1, 0, 0.0001},
      {"-0.02", -200, 0, -0.02},
      {"2.5", 25000, 2, 2.5},  // whole numbers round halves to even
      {"3.5", 35000, 4, 3.5},
      {"-2.5", -25000, -2, -2.5},
  };
  for (const Case& C : Cases) {
    const Variant V = VarAsType(Variant(C.Text), varCurrency);
    EXPECT_EQ(VarType(V), varCurrency);
    EXPECT_EQ(V.AsCurrencyUnits(), C.Units) << C.Text;
    EXPECT_EQ(V.AsString(), C.Text);
    EXPECT_EQ(V.AsInt64(), C.Whole) << C.Text;
    EXPECT_EQ(V.AsDouble(), C.Value) << C.Text;
    EXPECT_EQ(V.AsBoolean(), C.Units != 0);
    EXPECT_EQ(V, Variant::FromCurrencyUnits(C.Units));
    EXPECT_EQ(VarAsType(V, varUString).AsString(), C.Text);
  }
  // From a double: the decimal it was typed as, rounded to four places; a double
  // cannot hold -99999999999999.99 and reads as ...98.
  EXPECT_EQ(Variant::FromCurrency(1.00005).AsCurrencyUnits(), 10001);
  EXPECT_EQ(Variant::FromCurrency(-99999999999999.99).AsString(), "-99999999999999.98");
  EXPECT_EQ(VarAsType(Variant(5), varCurrency).AsCurrencyUnits(), 50000);
  EXPECT_EQ(VarAsType(Variant(true), varCurrency).AsCurrencyUnits(), -10000);
  // Beyond the range or no number: an error, never a wrapped amount.
  const Variant Refused[] = {Variant(1e15), Variant(Int64(922337203685478)), Variant("922337203685477.5808"),
                             Variant("12x"), Null(), Variant(std::numeric_limits<double>::quiet_NaN())};
  for (const Variant& V : Refused) EXPECT_THROW(VarAsType(V, varCurrency), EVariantError) << VarToStr(V).toStdString();
  EXPECT_THROW(Variant::FromCurrency(-1e15), EVariantError);
  EXPECT_THROW(Variant::FromCurrencyUnits(INT64_MAX).AsInteger(), EVariantError);
}

TEST(Variant, CopiesShareTextAndStayIndependent) {
  Variant A("text");
  Variant B = A;
  A = 5;
  EXPECT_EQ(B.AsString(), "text");
  Variant C = std::move(B);
  EXPECT_TRUE(B.IsEmpty());
  EXPECT_EQ(C.StringView(), u"text");
  C = C;
  EXPECT_EQ(C.AsString(), "text");
}

TEST(Variant, Arrays) {
  const Variant A = VarArrayOf({1, "two", Null()});
  EXPECT_TRUE(VarIsArray(A));
  EXPECT_EQ(VarArrayLowBound(A, 1), 0);
  EXPECT_EQ(VarArrayHighBound(A, 1), 2);
  EXPECT_EQ(A[1].AsString(), "two");
  EXPECT_TRUE(A[2].IsNull());
  EXPECT_THROW(A[3], EVariantError);
  EXPECT_EQ(A, VarArrayOf({1, "two", Null()}));
  EXPECT_NE(A, VarArrayOf({1, "TWO", Null()}));
}

TEST(Variant, CompareOrdersForSortFilterAndLocate) {
  struct Case {
    Variant A, B;
    bool CaseInsensitive;
    int Sign;
  };
  const Case Cases[] = {
      {Null(), 1, true, -1},             // Null first
      {Variant(), Null(), true, -1},     // Empty before Null
      {Null(), Null(), true, 0},
      {1, 2.5, true, -1},                // numbers across kinds
      {Variant(3), Variant(3.0), true, 0},
      {Variant(Int64(9007199254740993)), Variant(Int64(9007199254740992)), true, 1},  // exact integers
      // a whole number against a double, exactly, not as the double it would become
      {Variant(Int64(9007199254740993)), Variant(9007199254740992.0), true, 1},
      {Variant(9007199254740992.0), Variant(Int64(9007199254740993)), true, -1},
      {Variant(Int64(9007199254740992)), Variant(9007199254740992.0), true, 0},
      {Variant(Int64(INT64_MAX)), Variant(0x1p63), true, -1},
      {Variant(Int64(INT64_MIN)), Variant(-0x1p63), true, 0},
      {Variant(Int64(-3)), Variant(-3.5), true, 1},
      {Variant(3), Variant(2.999), true, 1},
      {Variant(Int64(-1)), Variant(-0.0), true, -1},
      {"abc", "ABC", true, 0},           // the Access engine ignores case
      {"abc", "ABC", false, 1},
      {"éclair", "ÉCLAIR", true, 0},
      {"a", "B", true, -1},
      {"10", 9, true, 1},                // text that reads as a number
      {"x", 9, true, 1},                 // else as text
      {true, false, true, 1},
      {Variant::FromDateTime(2), "1900-01-01", true, 0},
      // currency by its exact count of 1/10000, where doubles would be equal
      {Variant::FromCurrencyUnits(INT64_MAX), Variant::FromCurrencyUnits(INT64_MAX - 1), true, 1},
      {Variant::FromCurrencyUnits(9223372036854770000), Variant(Int64(922337203685477)), true, 0},
      {Variant::FromCurrencyUnits(9223372036854770001), Variant(Int64(922337203685477)), true, 1},
      {Variant::FromCurrency(0.1 + 0.2), Variant(0.3), true, 0},
  };
  for (const Case& C : Cases) {
    const int R = VarCompare(C.A, C.B, C.CaseInsensitive);
    EXPECT_EQ((R > 0) - (R < 0), C.Sign) << VarToStr(C.A).toStdString() << " vs " << VarToStr(C.B).toStdString();
    const int Back = VarCompare(C.B, C.A, C.CaseInsensitive);
    EXPECT_EQ((Back > 0) - (Back < 0), -C.Sign);
    if (C.Sign == 0) {
      EXPECT_EQ(VarHash(C.A, C.CaseInsensitive), VarHash(C.B, C.CaseInsensitive));
    }
  }
  EXPECT_EQ(VarHash(Variant("5"), true), VarHash(Variant(5), true));
}

}  // namespace
