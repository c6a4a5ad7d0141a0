// The numbers of the two print dialogs: column sums kept exactly where the values
// are exact, formatted with the column's display format, and number cells that
// never show a cut number.
#include "MemDataSet.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "vDBPrintSource.h"
#include "vdbtool.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

class PrintNumbersTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormatSettings = TFormatSettings();
    DS = new TMemDataSet(&Owner);
    DS->FieldDefs()->Add("I", ftInteger);
    DS->FieldDefs()->Add("L", ftLargeint);
    DS->FieldDefs()->Add("C", ftCurrency);
    DS->FieldDefs()->Add("B", ftBCD, 2);
    DS->FieldDefs()->Add("F", ftFloat);
    DS->CreateDataSet();
    DS->Append();
  }
  // The sum of the values given to field Name.
  TPrintColumnSum SumOf(const char* Name, std::initializer_list<double> Values, int Times = 1) {
    TPrintColumnSum S;
    TField* F = DS->FieldByName(Name);
    for (int T = 0; T < Times; ++T)
      for (double V : Values) {
        F->SetAsFloat(V);
        S.Add(F);
      }
    return S;
  }
  TComponent Owner{nullptr};
  TMemDataSet* DS = nullptr;
};

// Sums that a double loses: many cents, prices of ten decimal digits, integers
// beyond 2^53; written with the column's display format.
TEST_F(PrintNumbersTest, SumsAreExactForCurrencyBcdAndIntegers) {
  struct TCase {
    const char* Field;
    std::initializer_list<double> Values;
    int Times;
    const char* Format;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"C", {0.01}, 100000, "", "1000"},                      // a double gives 999.999999999236
      {"C", {0.01}, 100000, "#,##0.00", "1,000.00"},
      {"C", {12.34}, 100000, "0.00", "1234000.00"},
      {"C", {12.34, 45.67, 0.05, 99.99, 61.28}, 1, "", "219.33"},
      {"C", {-0.1, 0.3, -0.2}, 1, "0.0000", "0.0000"},
      {"C", {0.1234}, 3, "", "0.3702"},
      {"B", {0.01}, 100000, "", "1000"},
      {"B", {1234567890.12, 0.01}, 1, "#,##0.00", "1,234,567,890.13"},
      {"I", {2147483647}, 3, "#,##0", "6,442,450,941"},
      {"I", {-5, 3}, 1, "", "-2"},
      {"F", {0.1, 0.2}, 1, "", "0.3"},
  };
  for (const TCase& C : Cases) {
    const TPrintColumnSum S = SumOf(C.Field, C.Values, C.Times);
    EXPECT_EQ(S.Text(C.Format), C.Expected) << C.Field << " " << C.Format;
  }
  // Currency amounts a double cannot hold, given as text: summed to the last
  // ten-thousandth, also beyond the range of one amount.
  struct TTextCase {
    std::initializer_list<const char*> Texts;
    const char* Expected;
    const char* Shown;
  };
  const TTextCase TextCases[] = {
      {{"-99999999999999.99", "0.01", "0.02"}, "-99999999999999.96", "($99,999,999,999,999.96)"},
      {{"12345678901234.56", "0.01", "0.02"}, "12345678901234.59", "$12,345,678,901,234.59"},
      {{"922337203685477.5807", "-0.0007"}, "922337203685477.58", "$922,337,203,685,477.58"},
      {{"922337203685477.5807", "922337203685477.5807"}, "1844674407370955.1614", "$1,844,674,407,370,955.16"},
  };
  static_cast<TBCDField*>(DS->FieldByName("B"))->SetCurrency(true);
  for (const char* Name : {"C", "B"}) {
    TField* Amount = DS->FieldByName(Name);
    for (const TTextCase& C : TextCases) {
      TPrintColumnSum S;
      for (const char* T : C.Texts) {
        Amount->SetAsString(QString::fromLatin1(T));
        S.Add(Amount);
      }
      EXPECT_EQ(S.Text(""), C.Expected) << Name;
      EXPECT_EQ(S.Text(Amount), C.Shown) << Name;
    }
  }
  // Whole numbers of 18 digits: each exact, and the sum too.
  TPrintColumnSum L;
  TField* F = DS->FieldByName("L");
  for (Int64 V : {123456789012345678LL, 1LL, 999LL}) {
    F->SetAsLargeInt(V);
    L.Add(F);
  }
  EXPECT_EQ(L.Text(""), "123456789012346678");
  EXPECT_EQ(L.Text("#,##0"), "123,456,789,012,346,678");
  EXPECT_EQ(L.Text("0.00"), "123456789012346678.00");
  // Null values add nothing; numbers of a string grid's integer column add exactly.
  F->Clear();
  L.Add(F);
  EXPECT_EQ(L.Text(""), "123456789012346678");
  TPrintColumnSum G;
  G.Add(9007199254740992.0, true);
  G.Add(1, true);
  EXPECT_EQ(G.Text(""), "9007199254740993");
  // A value that is no whole number turns the sum into a floating-point one.
  G.Clear();
  G.Add(1, true);
  G.Add(0.5, false);
  EXPECT_EQ(G.Text("0.00"), "1.50");
}

// A sum in the display form of its column's values: the display format first,
// else the currency form of a field shown as currency, else the general form.
TEST_F(PrintNumbersTest, SumsTakeTheirColumnsDisplayForm) {
  auto* C = static_cast<TFloatField*>(DS->FieldByName("C"));
  auto* B = static_cast<TBCDField*>(DS->FieldByName("B"));
  auto* F = static_cast<TFloatField*>(DS->FieldByName("F"));
  struct TCase {
    const char* Field;
    std::initializer_list<double> Values;
    std::function<void()> Setup;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"C", {12.34, -0.02, 45.67, 0.05, 99.99, 61.36}, [] {}, "$219.39"},
      {"C", {-0.01, -0.01}, [] {}, "($0.02)"},
      {"C", {12345678901234.56, -0.01}, [] {}, "$12,345,678,901,234.55"},
      {"C", {12.34, -0.02}, [C] { C->SetDisplayFormat(QStringLiteral("0.000")); }, "12.320"},
      {"C", {12.34, -0.02}, [C] { C->SetCurrency(false); }, "12.32"},
      {"B", {1234567890.12, 0.01}, [B] { B->SetCurrency(true); }, "$1,234,567,890.13"},
      {"F", {0.1, 0.2}, [F] { F->SetCurrency(true); }, "$0.30"},
      {"I", {1, 2}, [] {}, "3"},
      {"C", {10.25, -20.5}, [] { FormatSettings = TFormatSettings::Create(QStringLiteral("cs_CZ")); }, "-10,25 Kč"},
  };
  for (const TCase& Case : Cases) {
    Case.Setup();
    const TPrintColumnSum S = SumOf(Case.Field, Case.Values);
    EXPECT_EQ(S.Text(DS->FieldByName(Case.Field)), QString::fromUtf8(Case.Expected)) << Case.Expected;
    C->SetDisplayFormat(String());
    C->SetCurrency(true);
    B->SetCurrency(false);
    F->SetCurrency(false);
    FormatSettings = TFormatSettings();
  }
}

TEST(FormatDecimal, FormatsEveryDigit) {
  FormatSettings = TFormatSettings();
  struct TCase {
    const char* Format;
    const char* Decimal;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"", "123456789012345678901", "123456789012345678901"},
      {"", "-0.000120", "-0.00012"},
      {"", "000", "0"},
      {"#,##0.00", "1234567890123456789.125", "1,234,567,890,123,456,789.13"},
      {"0.00;(0.00)", "-5.5", "(5.50)"},
      {"0.00;(0.00);zero", "-0.001", "zero"},
      {"$#,##0", "999.5", "$1,000"},
      {"0.00E+00", "12345678901234567890", "1.23E+19"},
      {"#", "0.4", ""},
      {"0", "+1E5", "100000"},  // the C notation of every number reader
  };
  for (const TCase& C : Cases) EXPECT_EQ(FormatDecimal(C.Format, C.Decimal), C.Expected) << C.Format << " " << C.Decimal;
  // The same as FormatFloat wherever a double holds the value.
  for (const char* Format : {"", "0.00", "#,##0.###", "0.0E+0", "00000"})
    for (const char* V : {"3.25", "-1234.5678", "0.1", "100"})
      EXPECT_EQ(FormatDecimal(Format, V), FormatFloat(Format, String(V).toDouble())) << Format << " " << V;
  for (const char* Bad : {"1,5", "12x", "1e", "--1", ""}) EXPECT_THROW(FormatDecimal("0", Bad), EConvertError) << Bad;
}

// A number too wide for its room shows fewer digits in the general form, else
// "#" marks; it is never cut.
TEST(FitNumberText, ShorterOrMarksNeverCut) {
  FormatSettings = TFormatSettings();
  auto Chars = [](int N) { return [N](const String& T) { return T.size() <= N; }; };
  struct TCase {
    const char* Text;
    double Value;
    bool General;
    int Room;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"3.14159265358979", 3.141592653589793, true, 20, "3.14159265358979"},
      {"3.14159265358979", 3.141592653589793, true, 8, "3.141593"},
      {"3.14159265358979", 3.141592653589793, true, 1, "3"},
      {"1234567.891", 1234567.891, true, 8, "1234568"},
      {"1234567.891", 1234567.891, true, 6, "1.23E6"},
      {"$922,337,203,685.47", 922337203685.47, false, 10, "##########"},
      {"12,345.00", 12345, false, 3, "###"},
      {"-0.000123456", -0.000123456, true, 7, "-0.0001"},
  };
  for (const TCase& C : Cases) {
    const String Out = FitNumberText(C.Text, C.Value, C.General, Chars(C.Room));
    EXPECT_EQ(Out, C.Expected) << C.Text << " in " << C.Room;
    EXPECT_LE(Out.size(), std::max(C.Room, 1));
  }
}

}  // namespace
