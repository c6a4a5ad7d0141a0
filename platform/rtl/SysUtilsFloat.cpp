// Float conversions, FormatFloat and Format.
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "TextOut.h"

#include <QByteArray>
#include <QVarLengthArray>
#include <charconv>
#include <climits>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>

namespace {

// The digits of a decimal number, kept in place for the lengths numbers have.
using TDigitArray = QVarLengthArray<char, 48>;

// A decimal number: Value = 0.Digits * 10^Exponent; Digits holds no leading or
// trailing zeros and is empty for zero.
struct TDecimal {
  bool Negative = false;
  bool Special = false;  // infinity or not-a-number
  bool NotANumber = false;
  TDigitArray Digits;
  int Exponent = 0;
};

// Significant digits used for every conversion of a double: enough to show what
// was typed (0.1 + 0.2 is 0.3), not the binary noise beyond it.
constexpr int DoublePrecision = 15;

void DropTrailingZeros(TDigitArray& Digits) {
  while (!Digits.isEmpty() && Digits.last() == '0') Digits.removeLast();
}

// Rounds the decimal digits to Keep digits, halves away from zero.
void RoundDigits(TDigitArray& Digits, int& Exponent, int Keep) {
  if (Keep < 0) {
    Digits.clear();
    return;
  }
  if (Keep >= Digits.size()) return;
  bool Up = Digits[Keep] >= '5';
  Digits.resize(Keep);
  if (!Up) return;
  int I = Keep - 1;
  while (I >= 0 && Digits[I] == '9') {
    Digits[I] = '0';
    --I;
  }
  if (I >= 0) {
    Digits[I] = char(Digits[I] + 1);
  } else {
    Digits.insert(Digits.begin(), '1');
    ++Exponent;
  }
}

// D rounded to Decimals digits after the point; zero has no sign.
void RoundDecimals(TDecimal& D, int Decimals) {
  RoundDigits(D.Digits, D.Exponent, D.Exponent + Decimals);
  DropTrailingZeros(D.Digits);
  if (D.Digits.isEmpty()) {
    D.Negative = false;
    D.Exponent = 0;
  }
}

// Infinity or not-a-number as a decimal.
TDecimal SpecialDecimal(double Value) {
  TDecimal D;
  D.Special = true;
  D.NotANumber = std::isnan(Value);
  D.Negative = !D.NotANumber && Value < 0;
  return D;
}

// Decimal form of Value with at most Precision significant digits and at most
// Decimals digits after the point. The value is first taken with 15 significant
// digits (what was typed, not the binary noise), then rounded half away from zero.
TDecimal FloatToDecimal(double Value, int Precision, int Decimals) {
  TDecimal D;
  if (!std::isfinite(Value)) return SpecialDecimal(Value);
  D.Negative = Value < 0;
  if (Value == 0) {
    D.Negative = false;
    return D;
  }
  Precision = std::clamp(Precision, 1, 17);
  // "d.ddde+XX", correctly rounded as printf's "%.*e" gives it.
  char Buf[64];
  char* End = std::to_chars(Buf, Buf + sizeof Buf - 1, std::fabs(Value), std::chars_format::scientific,
                            std::max(Precision, DoublePrecision) - 1).ptr;
  *End = '\0';
  const char* P = Buf;
  for (; *P && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') D.Digits.append(*P);
  D.Exponent = (*P == 'e' ? std::atoi(P + 1) : 0) + 1;
  RoundDigits(D.Digits, D.Exponent, Precision);
  if (Decimals < 9999) RoundDigits(D.Digits, D.Exponent, D.Exponent + Decimals);
  DropTrailingZeros(D.Digits);
  if (D.Digits.isEmpty()) {
    D.Negative = false;
    D.Exponent = 0;
  }
  return D;
}

// The shortest decimal that reads back as Value: what was typed or stored, not
// the binary noise beyond it.
TDecimal ShortestDecimal(double Value) {
  if (!std::isfinite(Value)) return SpecialDecimal(Value);
  TDecimal D;
  if (Value == 0) return D;
  D.Negative = Value < 0;
  char Buf[40];
  const char* End = std::to_chars(Buf, Buf + sizeof Buf, std::fabs(Value), std::chars_format::scientific).ptr;
  const char* P = Buf;
  for (; P < End && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') D.Digits.append(*P);
  int Exp = 0;
  if (P < End) std::from_chars(P + (P[1] == '+' ? 2 : 1), End, Exp);
  D.Exponent = Exp + 1;
  DropTrailingZeros(D.Digits);
  return D;
}

// The decimal a currency or BCD value held in a double stands for: its shortest
// decimal, rounded to Scale decimals, halves away from zero.
TDecimal ScaledDecimal(double Value, int Scale) {
  TDecimal D = ShortestDecimal(Value);
  if (!D.Special) RoundDecimals(D, std::clamp(Scale, 0, 18));
  return D;
}

// The decimal Units x 10^-Scale stands for, exactly.
TDecimal UnitsToDecimal(Int64 Units, int Scale) {
  TDecimal D;
  if (Units == 0) return D;
  D.Negative = Units < 0;
  const UInt64 Magnitude = D.Negative ? UInt64(0) - UInt64(Units) : UInt64(Units);
  char Buf[24];
  const char* End = std::to_chars(Buf, Buf + sizeof Buf, Magnitude).ptr;
  D.Digits.append(Buf, End - Buf);
  D.Exponent = int(End - Buf) - Scale;
  DropTrailingZeros(D.Digits);
  return D;
}

// D with the leading and trailing zeros of its digits dropped; zero has no sign.
void NormalizeDigits(TDecimal& D) {
  qsizetype Lead = 0;
  while (Lead < D.Digits.size() && D.Digits[Lead] == '0') ++Lead;
  D.Digits.remove(0, Lead);
  D.Exponent -= int(Lead);
  DropTrailingZeros(D.Digits);
  if (D.Digits.isEmpty()) D = TDecimal();
}

// The exact decimal a number in the C notation writes: a sign or none, digits
// with at most one point among them ("-123.45", "+.5", "5."), then an exponent
// or none ("1.5e-3", "1E+20"). False for any other text. An exponent is held
// within a range no number of any use reaches.
bool ReadCNotation(QByteArrayView Text, TDecimal& D) {
  D = TDecimal();
  qsizetype I = 0;
  const qsizetype N = Text.size();
  if (I < N && (Text[I] == '-' || Text[I] == '+')) D.Negative = Text[I++] == '-';
  int Point = -1;
  for (; I < N && Text[I] != 'e' && Text[I] != 'E'; ++I) {
    if (Text[I] == '.' && Point < 0) Point = int(D.Digits.size());
    else if (Text[I] >= '0' && Text[I] <= '9') D.Digits.append(Text[I]);
    else return false;
  }
  if (D.Digits.isEmpty()) return false;
  D.Exponent = Point < 0 ? int(D.Digits.size()) : Point;
  if (I < N) {
    ++I;
    const bool ExpNegative = I < N && Text[I] == '-';
    if (I < N && (Text[I] == '-' || Text[I] == '+')) ++I;
    if (I == N) return false;
    long Exp = 0;
    for (; I < N; ++I) {
      if (Text[I] < '0' || Text[I] > '9') return false;
      Exp = std::min(Exp * 10 + (Text[I] - '0'), 100000L);
    }
    D.Exponent += int(ExpNegative ? -Exp : Exp);
  }
  NormalizeDigits(D);
  return true;
}

// The decimal a text in the C notation writes (see ReadCNotation).
TDecimal TextToDecimal(const String& Decimal) {
  TDecimal D;
  if (!ReadCNotation(Decimal.toLatin1(), D))
    throw EConvertError(QStringLiteral("'%1' is not a valid decimal number").arg(Decimal));
  return D;
}

// The double nearest to D, correctly rounded; false when D is beyond the range
// of a double (a value too small for one is zero).
bool DecimalToDouble(const TDecimal& D, double& Value) {
  if (D.Special) return false;
  if (D.Digits.isEmpty()) {
    Value = 0;
    return true;
  }
  // "ddd" followed by the exponent of its last digit, read by the locale-free reader
  QByteArray Text(D.Digits.constData(), D.Digits.size());
  Text += 'e';
  Text += QByteArray::number(D.Exponent - int(D.Digits.size()));
  double X = 0;
  const std::from_chars_result R = std::from_chars(Text.constData(), Text.constData() + Text.size(), X);
  if (R.ec == std::errc::result_out_of_range) {
    if (D.Exponent > 0) return false;
    X = 0;
  } else if (R.ec != std::errc() || R.ptr != Text.constData() + Text.size() || !std::isfinite(X)) {
    return false;
  }
  Value = D.Negative ? -X : X;
  return true;
}

// True when D is a number beyond the largest double, which reads as no number.
bool BeyondDouble(const TDecimal& D) {
  // only a decimal of 1E308 and more can be
  double Back;
  return !D.Special && D.Exponent > 308 && !DecimalToDouble(D, Back);
}

// FloatToDecimal, unless its digits round Value up beyond the largest double
// (1.79769313486232E308 at fifteen digits, 1.80E+308 at three), which reads as
// no number: then the shortest digits that read back as Value, every one of them.
TDecimal ReadableDecimal(double Value, int Precision, int Decimals) {
  TDecimal D = FloatToDecimal(Value, Precision, Decimals);
  if (BeyondDouble(D)) D = ShortestDecimal(Value);
  return D;
}

void AddSpecial(TTextOut& R, const TDecimal& D) {
  R.Add(QStringView(D.NotANumber ? u"NAN" : D.Negative ? u"-INF" : u"INF"));
}

char DigitAt(const TDecimal& D, int I) { return I >= 0 && I < D.Digits.size() ? D.Digits[I] : '0'; }

void AddExponent(TTextOut& R, int Exp, bool AlwaysSign, int MinDigits) {
  if (Exp >= 0 && AlwaysSign) R.Add('+');
  R.AddNumber(Exp, MinDigits);
}

String ExponentText(int Exp, bool AlwaysSign, int MinDigits) {
  TTextOut R;
  AddExponent(R, Exp, AlwaysSign, MinDigits);
  return R.Text();
}

// Integer digits of D (at least "0") with thousand separators when Sep is set.
void AddInteger(TTextOut& R, const TDecimal& D, QChar Sep) {
  const int N = std::max(D.Exponent, 1);
  for (int I = 0; I < N; ++I) {
    R.Add(D.Exponent <= 0 ? '0' : DigitAt(D, I));
    const int Left = N - 1 - I;
    if (!Sep.isNull() && Left > 0 && Left % 3 == 0) R.Add(Sep);
  }
}

void AddFraction(TTextOut& R, const TDecimal& D, int Count) {
  for (int I = 0; I < Count; ++I) R.Add(DigitAt(D, D.Exponent + I));
}

// D rounded to Scale decimals (halves away from zero) as a count of 10^-Scale;
// false when that count does not fit 64 bits, which sets Overflow.
bool DecimalToUnits(TDecimal D, int Scale, Int64& Units, bool* Overflow) {
  if (Overflow) *Overflow = false;
  if (D.Special) return false;
  RoundDecimals(D, Scale);
  // Units = 0.Digits x 10^(Exponent + Scale): at most 19 digits
  const int Places = D.Digits.isEmpty() ? 0 : D.Exponent + Scale;
  const UInt64 Limit = UInt64(INT64_MAX) + (D.Negative ? 1 : 0);
  UInt64 U = 0;
  bool Fits = Places <= 19;
  for (int I = 0; Fits && I < Places; ++I) {
    const unsigned Digit = unsigned(DigitAt(D, I) - '0');
    Fits = U <= (Limit - Digit) / 10;
    U = U * 10 + Digit;
  }
  if (!Fits) {
    if (Overflow) *Overflow = true;
    return false;
  }
  Units = D.Negative ? Int64(UInt64(0) - U) : Int64(U);
  return true;
}

// Every digit of D in the C notation ("-123.45"), never an exponent.
String PlainDecimalText(const TDecimal& D) {
  TTextOut R;
  if (D.Special) {
    AddSpecial(R, D);
    return R.Text();
  }
  if (D.Negative) R.Add('-');
  AddInteger(R, D, QChar());
  if (const int Fraction = int(D.Digits.size()) - D.Exponent; Fraction > 0) {
    R.Add('.');
    AddFraction(R, D, Fraction);
  }
  return R.Text();
}

// ffFixed, ffNumber and ffCurrency of D, already rounded to Digits decimals.
void AddFixed(TTextOut& R, const TDecimal& D, int Digits, QChar ThousandSep, const TFormatSettings& FS) {
  AddInteger(R, D, ThousandSep);
  if (Digits > 0) {
    R.Add(FS.DecimalSeparator);
    AddFraction(R, D, Digits);
  }
}

void AddGeneral(TTextOut& R, const TDecimal& D, int Precision, int ExpDigits, const TFormatSettings& FS) {
  if (D.Special) return AddSpecial(R, D);
  if (D.Digits.isEmpty()) return R.Add('0');
  if (D.Negative) R.Add('-');
  if (D.Exponent > Precision || D.Exponent < -3) {
    R.Add(D.Digits[0]);
    if (D.Digits.size() > 1) {
      R.Add(FS.DecimalSeparator);
      R.AddDigits(D.Digits.constData() + 1, D.Digits.size() - 1);
    }
    R.Add('E');
    AddExponent(R, D.Exponent - 1, false, std::clamp(ExpDigits, 0, 4));
    return;
  }
  AddInteger(R, D, QChar());
  const int FracCount = int(D.Digits.size()) - D.Exponent;
  if (FracCount > 0) {
    R.Add(FS.DecimalSeparator);
    AddFraction(R, D, FracCount);
  }
}

String GeneralText(const TDecimal& D, int Precision, int ExpDigits, const TFormatSettings& FS) {
  TTextOut R;
  AddGeneral(R, D, Precision, ExpDigits, FS);
  return R.Text();
}

String ExponentFormText(double Value, int Precision, int ExpDigits, const TFormatSettings& FS) {
  const TDecimal D = ReadableDecimal(Value, std::clamp(Precision, 1, 17), 9999);
  Precision = std::max(std::clamp(Precision, 1, 17), int(D.Digits.size()));
  TTextOut R;
  if (D.Special) {
    AddSpecial(R, D);
    return R.Text();
  }
  if (D.Negative) R.Add('-');
  R.Add(DigitAt(D, 0));
  if (Precision > 1) {
    R.Add(FS.DecimalSeparator);
    for (int I = 1; I < Precision; ++I) R.Add(DigitAt(D, I));
  }
  R.Add('E');
  AddExponent(R, D.Digits.isEmpty() ? 0 : D.Exponent - 1, true, std::clamp(ExpDigits, 0, 4));
  return R.Text();
}

// The texts of the platform's currency layouts around the number N, with C for
// the currency string and a blank where the layout has one: CurrencyFormat 0..3
// for a positive amount, NegCurrFormat 0..15 for a negative one.
struct TCurrencyLayout {
  const char16_t* Before;
  const char16_t* After;
};
constexpr TCurrencyLayout PositiveLayouts[4] = {{u"C", u""}, {u"", u"C"}, {u"C ", u""}, {u"", u" C"}};
constexpr TCurrencyLayout NegativeLayouts[16] = {
    {u"(C", u")"},  {u"-C", u""},  {u"C-", u""},  {u"C", u"-"},   {u"(", u"C)"},   {u"-", u"C"},
    {u"", u"-C"},   {u"", u"C-"},  {u"-", u" C"}, {u"-C ", u""},  {u"", u" C-"},   {u"C ", u"-"},
    {u"C -", u""},  {u"", u"- C"}, {u"(C ", u")"}, {u"(", u" C)"}};

const TCurrencyLayout& CurrencyLayoutOf(bool Negative, const TFormatSettings& FS) {
  return Negative ? NegativeLayouts[FS.NegCurrFormat < 16 ? FS.NegCurrFormat : 0]
                  : PositiveLayouts[FS.CurrencyFormat < 4 ? FS.CurrencyFormat : 0];
}

void AddAffix(TTextOut& R, const char16_t* Affix, const TFormatSettings& FS) {
  for (; *Affix; ++Affix)
    if (*Affix == u'C') R.Add(QStringView(FS.CurrencyString));
    else R.Add(QChar(*Affix));
}

// D (rounded to Digits decimals) in the currency layout of the settings.
void AddCurrency(TTextOut& R, const TDecimal& D, int Digits, const TFormatSettings& FS) {
  const TCurrencyLayout& L = CurrencyLayoutOf(D.Negative, FS);
  AddAffix(R, L.Before, FS);
  AddFixed(R, D, Digits, FS.ThousandSeparator, FS);
  AddAffix(R, L.After, FS);
}

// FloatToStrF's ffFixed, ffNumber and ffCurrency of a decimal, every digit kept.
String FixedDecimalText(TDecimal D, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  TTextOut R;
  if (D.Special) {
    AddSpecial(R, D);
    return R.Text();
  }
  Digits = std::clamp(Digits, 0, 18);
  RoundDecimals(D, Digits);
  if (Format == ffCurrency) {
    AddCurrency(R, D, Digits, FS);
  } else {
    if (D.Negative) R.Add('-');
    AddFixed(R, D, Digits, Format == ffNumber ? FS.ThousandSeparator : QChar(), FS);
  }
  return R.Text();
}

// FloatToStrF of an exact decimal: the general form shows every digit; the
// exponent form goes through the double, which holds the digits it shows.
String DecimalToText(const TDecimal& D, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  switch (Format) {
    case ffGeneral:
      return GeneralText(D, std::max({int(D.Digits.size()), D.Exponent, DoublePrecision}), 0, FS);
    case ffExponent: {
      double Value = 0;
      if (!DecimalToDouble(D, Value)) Value = D.Negative ? -HUGE_VAL : HUGE_VAL;
      return ExponentFormText(Value, DoublePrecision, Digits, FS);
    }
    default:
      return FixedDecimalText(D, Format, Digits, FS);
  }
}

}  // namespace

void CurrencyAffixes(bool Negative, const TFormatSettings& FS, String& Before, String& After) {
  const TCurrencyLayout& L = CurrencyLayoutOf(Negative, FS);
  TTextOut B, A;
  AddAffix(B, L.Before, FS);
  AddAffix(A, L.After, FS);
  Before = B.Text();
  After = A.Text();
}

bool DecimalUnits(double Value, int Scale, Int64& Units) {
  Scale = std::clamp(Scale, 0, 18);
  return DecimalToUnits(ScaledDecimal(Value, Scale), Scale, Units, nullptr);
}

bool DoubleHoldsWhole(Int64 X) {
  const double D = double(X);
  return D >= -0x1p63 && D < 0x1p63 && Int64(D) == X;
}

String ScaledDecimalText(double Value, int Scale) { return PlainDecimalText(ScaledDecimal(Value, Scale)); }

String UnitsDecimalText(Int64 Units, int Scale) { return PlainDecimalText(UnitsToDecimal(Units, std::clamp(Scale, 0, 18))); }

String DecimalToStrF(const String& Decimal, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  return DecimalToText(TextToDecimal(Decimal), Format, Digits, FS);
}

// ---------------------------------------------------------------------------
// Float to text
// ---------------------------------------------------------------------------

String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS) {
  switch (Format) {
    case ffExponent:
      return ExponentFormText(Value, Precision, Digits, FS);
    case ffFixed:
    case ffNumber:
      if (const TDecimal D = FloatToDecimal(Value, std::clamp(Precision, 1, 17), 9999);
          !D.Special && D.Exponent > Precision)
        return ExponentFormText(Value, Precision, 3, FS);
      [[fallthrough]];
    case ffCurrency:
      return FixedDecimalText(ReadableDecimal(Value, DoublePrecision, std::clamp(Digits, 0, 18)), Format, Digits, FS);
    case ffGeneral:
    default:
      Precision = std::clamp(Precision, 1, 17);
      return GeneralText(ReadableDecimal(Value, Precision, 9999), Precision, Digits, FS);
  }
}

String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(Value, Format, Precision, Digits, FormatSettings);
}

String FloatToStr(Extended Value, const TFormatSettings& FS) {
  return FloatToStrF(Value, ffGeneral, DoublePrecision, 0, FS);
}

String FloatToStr(Extended Value) { return FloatToStr(Value, FormatSettings); }

int FloatToShortestText(double Value, char* Buffer) {
  const std::to_chars_result R = std::to_chars(Buffer, Buffer + 32, Value);
  for (char* P = Buffer; P < R.ptr; ++P)
    if (*P >= 'a' && *P <= 'z') *P = char(*P - 'a' + 'A');  // "1E+20", "INF", "NAN"
  return int(R.ptr - Buffer);
}

String FloatToShortestStr(double Value) {
  char Buffer[32];
  return String::fromLatin1(Buffer, FloatToShortestText(Value, Buffer));
}

String CurrToStrF(Currency Value, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  return DecimalToText(ScaledDecimal(Value, 4), Format, Digits, FS);
}

String CurrToStrF(Currency Value, TFloatFormat Format, int Digits) { return CurrToStrF(Value, Format, Digits, FormatSettings); }

String CurrToStr(Currency Value, const TFormatSettings& FS) { return CurrToStrF(Value, ffGeneral, 0, FS); }

String CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings); }

String CurrUnitsToStrF(Int64 Units, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  return DecimalToText(UnitsToDecimal(Units, CurrencyScale), Format, Digits, FS);
}

String CurrUnitsToStr(Int64 Units, const TFormatSettings& FS) { return CurrUnitsToStrF(Units, ffGeneral, 0, FS); }

// ---------------------------------------------------------------------------
// Text to float
// ---------------------------------------------------------------------------

namespace {

// What TryStrToFloat reads, in the C notation ("-1234.5e3") in Plain.
bool ReadFloatText(const String& S, const TFormatSettings& FS, QByteArray& C) {
  String T = Trim(S);
  int I = 0, N = int(T.size());
  if (I < N && (T[I] == QLatin1Char('+') || T[I] == QLatin1Char('-'))) C += char(T[I++].unicode());
  int Mantissa = 0;
  while (I < N && T[I].unicode() >= '0' && T[I].unicode() <= '9') { C += char(T[I++].unicode()); ++Mantissa; }
  if (I < N && T[I] == FS.DecimalSeparator) {
    C += '.';
    ++I;
    while (I < N && T[I].unicode() >= '0' && T[I].unicode() <= '9') { C += char(T[I++].unicode()); ++Mantissa; }
  }
  if (Mantissa == 0) return false;
  if (I < N && (T[I] == QLatin1Char('e') || T[I] == QLatin1Char('E'))) {
    C += 'e';
    ++I;
    if (I < N && (T[I] == QLatin1Char('+') || T[I] == QLatin1Char('-'))) C += char(T[I++].unicode());
    int ExpDigits = 0;
    while (I < N && T[I].unicode() >= '0' && T[I].unicode() <= '9') { C += char(T[I++].unicode()); ++ExpDigits; }
    if (ExpDigits == 0) return false;
  }
  return I == N;
}

// A reader of number texts into the C notation (ReadFloatText, ReadDisplayText).
using TNumberTextReader = bool (*)(const String& S, const TFormatSettings& FS, QByteArray& Plain);

// What Read reads, as its exact decimal.
bool ReadDecimal(TNumberTextReader Read, const String& S, const TFormatSettings& FS, TDecimal& D) {
  QByteArray Plain;
  return Read(S, FS, Plain) && ReadCNotation(Plain, D);
}

// What Read reads, as the nearest double.
bool ReadFloatValue(TNumberTextReader Read, const String& S, const TFormatSettings& FS, Extended& Value) {
  TDecimal D;
  double X = 0;
  if (!ReadDecimal(Read, S, FS, D) || !DecimalToDouble(D, X)) return false;
  Value = X;
  return true;
}

// What Read reads, as a currency's count of 1/10000, from its digits.
bool ReadCurrencyUnits(TNumberTextReader Read, const String& S, const TFormatSettings& FS, Int64& Units,
                       bool* Overflow) {
  if (Overflow) *Overflow = false;
  TDecimal D;
  return ReadDecimal(Read, S, FS, D) && DecimalToUnits(D, CurrencyScale, Units, Overflow);
}

// What Read reads, when it is a whole number, from its digits.
bool ReadWholeNumber(TNumberTextReader Read, const String& S, const TFormatSettings& FS, Int64& Value,
                     bool* Overflow) {
  if (Overflow) *Overflow = false;
  TDecimal D;
  return ReadDecimal(Read, S, FS, D) && int(D.Digits.size()) <= D.Exponent && DecimalToUnits(D, 0, Value, Overflow);
}

}  // namespace

bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& FS) {
  return ReadFloatValue(ReadFloatText, S, FS, Value);
}

bool TryStrToCurrUnits(const String& S, Int64& Units, const TFormatSettings& FS, bool* Overflow) {
  return ReadCurrencyUnits(ReadFloatText, S, FS, Units, Overflow);
}

bool TryStrToWholeNumber(const String& S, Int64& Value, const TFormatSettings& FS, bool* Overflow) {
  return ReadWholeNumber(ReadFloatText, S, FS, Value, Overflow);
}

bool TryStrToFloat(const String& S, Extended& Value) { return TryStrToFloat(S, Value, FormatSettings); }

Extended StrToFloat(const String& S, const TFormatSettings& FS) {
  Extended V;
  if (!TryStrToFloat(S, V, FS))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(S));
  return V;
}

Extended StrToFloat(const String& S) { return StrToFloat(S, FormatSettings); }

Extended StrToFloatDef(const String& S, Extended Default, const TFormatSettings& FS) {
  Extended V;
  return TryStrToFloat(S, V, FS) ? V : Default;
}

Extended StrToFloatDef(const String& S, Extended Default) { return StrToFloatDef(S, Default, FormatSettings); }

Currency StrToCurr(const String& S, const TFormatSettings& FS) {
  Extended V = StrToFloat(S, FS);
  return std::nearbyint(V * 10000.0) / 10000.0;
}

Currency StrToCurr(const String& S) { return StrToCurr(S, FormatSettings); }

namespace {

// True when C separates thousands as Sep does: Sep itself, or the other of the
// two no-break blanks a locale groups with (U+00A0 and the narrow U+202F: Qt
// writes French numbers with the one, LibreOffice with the other).
bool IsThousandSeparator(QChar C, QChar Sep) {
  auto NoBreakBlank = [](QChar B) { return B.unicode() == 0x00A0 || B.unicode() == 0x202F; };
  return C == Sep || (NoBreakBlank(C) && NoBreakBlank(Sep));
}

// Digits with the thousand separator between every three of the whole part (or
// none at all), then the decimal separator and digits, as the number formats
// write them; Plain gets the number in the C notation ("1234.5").
bool ReadGroupedNumber(QStringView S, const TFormatSettings& FS, QByteArray& Plain) {
  const qsizetype N = S.size();
  const bool CanGroup = !FS.ThousandSeparator.isNull() && FS.ThousandSeparator != FS.DecimalSeparator;
  auto IsDigit = [&](qsizetype K) { return K < N && S[K].unicode() >= '0' && S[K].unicode() <= '9'; };
  qsizetype I = 0;
  int Group = 0;  // digits since the start or the last separator
  bool Grouped = false;
  for (; I < N; ++I) {
    if (IsDigit(I)) {
      Plain += char(S[I].unicode());
      ++Group;
    } else if (CanGroup && IsThousandSeparator(S[I], FS.ThousandSeparator)) {
      // the first group holds one to three digits and no leading zero ("0.025"
      // is no thousands), every later one three digits
      if (Group == 0 || Group > 3 || (Grouped && Group != 3) || (!Grouped && S[0] == QLatin1Char('0')))
        return false;
      Grouped = true;
      Group = 0;
    } else {
      break;
    }
  }
  if (Group == 0 || (Grouped && Group != 3)) return false;
  if (I < N && S[I] == FS.DecimalSeparator) {
    Plain += '.';
    const qsizetype Start = ++I;
    for (; IsDigit(I); ++I) Plain += char(S[I].unicode());
    if (I == Start) return false;
  }
  return I == N;
}

// A number as the locale writes it between the texts shown around it (a
// format's literals, a unit): digits with the decimal separator, plain as
// TryStrToFloat reads them or grouped (ReadGroupedNumber). Plain gets it in
// the C notation after what it holds already (a sign).
bool ReadNumberAmidTexts(const String& Number, const TFormatSettings& FS, QByteArray& Plain) {
  const qsizetype Sign = Plain.size();
  if (ReadFloatText(Number, FS, Plain)) return true;
  Plain.truncate(Sign);
  return ReadGroupedNumber(Number, FS, Plain);
}

// The first and the last digit of T, where the texts around a number in it
// begin and end; false for a text without a digit.
bool FindDigitSpan(QStringView T, qsizetype& First, qsizetype& Last) {
  auto IsDigit = [](QChar C) { return C.unicode() >= '0' && C.unicode() <= '9'; };
  First = 0;
  while (First < T.size() && !IsDigit(T[First])) ++First;
  if (First == T.size()) return false;
  Last = T.size() - 1;
  while (!IsDigit(T[Last])) --Last;
  return true;
}

// A currency symbol as written around an amount, in one form for comparing its
// common variants: without blanks and marks of the writing direction, the
// full-width forms of East Asian texts as their plain ones ("\uFFE5" as
// "\u00A5"), and without a closing point ("\u043B\u0432." as "\u043B\u0432").
String CurrencySymbolKey(QStringView Symbol) {
  String R;
  for (const QChar C : Symbol)
    if (!C.isSpace() && !IsDirectionMark(C)) R += C;
  R = R.normalized(QString::NormalizationForm_KC);
  if (R.size() > 1 && R.endsWith(QLatin1Char('.'))) R.chop(1);
  return R;
}

// What stands around the digits of a currency amount on one side.
struct TCurrencyAffix {
  int Signs = 0, Symbols = 0;
  bool Open = false, Close = false;  // a parenthesis first, last
};

// The text on one side of the digits of a currency amount: blanks, a
// parenthesis outermost, a minus sign and the currency symbol in either order.
// False for anything else.
bool ReadCurrencyAffix(QStringView Text, const String& SymbolKey, TCurrencyAffix& R) {
  String A;
  for (const QChar C : Text)
    if (!C.isSpace() && !IsDirectionMark(C)) A += C;
  if (A.startsWith(QLatin1Char('('))) {
    R.Open = true;
    A.remove(0, 1);
  }
  if (A.endsWith(QLatin1Char(')'))) {
    R.Close = true;
    A.chop(1);
  }
  auto IsMinus = [](QChar C) { return C == QLatin1Char('-') || C.unicode() == 0x2212; };
  if (!A.isEmpty() && IsMinus(A.front())) {
    ++R.Signs;
    A.remove(0, 1);
  }
  if (!A.isEmpty() && IsMinus(A.back())) {
    ++R.Signs;
    A.chop(1);
  }
  if (A.isEmpty()) return true;
  if (SymbolKey.isEmpty() || CurrencySymbolKey(A) != SymbolKey) return false;
  ++R.Symbols;
  return true;
}

// A currency amount as the currency formats of the locale's programs write it:
// the locale's currency symbol (or a common variant of it) before or after the
// number, a minus sign before or after either, or parentheses around it all;
// blanks between them. A second sign, a second symbol, an amount without the
// symbol or anything else is refused. Plain gets the number in the C notation.
bool ReadCurrencyText(const String& T, const TFormatSettings& FS, QByteArray& Plain) {
  qsizetype First = 0, Last = 0;
  if (!FindDigitSpan(T, First, Last)) return false;
  // A separator of the locale's numbers against the first digit belongs to
  // the number, not to the symbol as its closing point ("$.50" is no fifty
  // dollars, and no number as the formats write one), unless it closes the
  // locale's own symbol written there ("Rs.50" where the symbol is "Rs.").
  const QChar Touching = First > 0 ? T[First - 1] : QChar();
  const bool Separator = !Touching.isNull() && (Touching == FS.DecimalSeparator ||
                                                (Touching == FS.ThousandSeparator && !Touching.isSpace()));
  const String& Symbol = FS.CurrencyString;
  if (Separator && (Symbol.isEmpty() || !QStringView(T).left(First).endsWith(Symbol))) --First;
  const String Key = CurrencySymbolKey(Symbol);
  TCurrencyAffix Before, After;
  if (!ReadCurrencyAffix(QStringView(T).left(First), Key, Before) ||
      !ReadCurrencyAffix(QStringView(T).mid(Last + 1), Key, After))
    return false;
  const bool Paren = Before.Open;
  if (Before.Close || After.Open || After.Close != Paren) return false;
  const int Signs = Before.Signs + After.Signs + (Paren ? 1 : 0);
  if (Before.Symbols + After.Symbols != 1 || Signs > 1) return false;
  Plain = Signs ? QByteArray("-") : QByteArray();
  return ReadGroupedNumber(QStringView(T).mid(First, Last - First + 1), FS, Plain);
}

// A number as the runtime's own formats write it (see TryDisplayTextToFloat),
// in the C notation in Plain.
bool ReadDisplayText(const String& S, const TFormatSettings& FS, QByteArray& Plain) {
  if (ReadFloatText(S, FS, Plain)) return true;
  const String T = Trim(S);
  const bool Minus = T.startsWith(QLatin1Char('-'));
  Plain = Minus ? QByteArray("-") : QByteArray();
  if (ReadGroupedNumber(QStringView(T).mid(Minus ? 1 : 0), FS, Plain)) return true;
  Plain.clear();
  return ReadCurrencyText(T, FS, Plain);
}

}  // namespace

bool TryDisplayTextToFloat(const String& S, Extended& Value, const TFormatSettings& FS) {
  return ReadFloatValue(ReadDisplayText, S, FS, Value);
}

bool TryDisplayTextToCurrUnits(const String& S, Int64& Units, const TFormatSettings& FS, bool* Overflow) {
  return ReadCurrencyUnits(ReadDisplayText, S, FS, Units, Overflow);
}

bool TryDisplayTextToInt64(const String& S, Int64& Value, const TFormatSettings& FS, bool* Overflow) {
  return ReadWholeNumber(ReadDisplayText, S, FS, Value, Overflow);
}

bool IsOneNumberText(const String& S, const TFormatSettings& FS) {
  const String T = Trim(S);
  QByteArray Plain;
  if (ReadDisplayText(T, FS, Plain)) return true;
  qsizetype First = 0, Last = 0;
  if (!FindDigitSpan(T, First, Last)) return false;
  // The texts around the number: a decimal separator in them is another
  // number's ("Widget 2,5,blue").
  if (T.left(First).contains(FS.DecimalSeparator) || T.mid(Last + 1).contains(FS.DecimalSeparator)) return false;
  // Against the number before it only signs, brackets and currency signs; a
  // letter or any other character makes a code of it ("a1,2b", "#1,5").
  for (qsizetype I = First; I > 0 && !T[I - 1].isSpace(); --I) {
    const QChar C = T[I - 1];
    if (C != QLatin1Char('-') && C.unicode() != 0x2212 && C != QLatin1Char('+') && C != QLatin1Char('(') &&
        C.category() != QChar::Symbol_Currency)
      return false;
  }
  Plain.clear();
  return ReadNumberAmidTexts(T.mid(First, Last - First + 1), FS, Plain);
}

String BlanksAsThousandSeparators(const String& S, const TFormatSettings& FS) {
  const QChar Sep = FS.ThousandSeparator;
  if (Sep.isNull() || Sep == FS.DecimalSeparator) return S;
  auto IsDigit = [&S](qsizetype K) { return S[K].unicode() >= '0' && S[K].unicode() <= '9'; };
  auto IsBlank = [&S](qsizetype K) {
    return S[K] == QLatin1Char(' ') || S[K].unicode() == 0x00A0 || S[K].unicode() == 0x202F;
  };
  String R = S;
  for (qsizetype I = 1; I + 1 < S.size(); ++I)
    if (IsBlank(I) && IsDigit(I - 1) && IsDigit(I + 1)) R[I] = Sep;
  return R;
}

String ExactFloatToStr(double Value, const TFormatSettings& FS) {
  const TDecimal D = ShortestDecimal(Value);
  return GeneralText(D, std::max(int(D.Digits.size()), DoublePrecision), 0, FS);
}

// ---------------------------------------------------------------------------
// FormatFloat
// ---------------------------------------------------------------------------

namespace {

// The sections of a float format, split at ";" outside quotes.
QStringList SplitSections(const String& Format) {
  QStringList R;
  String Cur;
  QChar Quote;
  for (QChar C : Format) {
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
    } else if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      Quote = C;
    } else if (C == QLatin1Char(';')) {
      R << Cur;
      Cur.clear();
      continue;
    }
    Cur += C;
  }
  R << Cur;
  return R;
}

// What one section asks for.
struct TSectionInfo {
  int IntPlaces = 0;      // "0" and "#" before the decimal point
  int IntZeros = 0;       // digits always shown before the point
  int FracPlaces = 0;     // placeholders after the point
  int FracZeros = 0;      // decimals always shown
  bool Thousands = false;
  bool Scientific = false;
  int ExpPos = -1;        // index of the "E" in the section
};

bool IsExponentAt(const String& F, int I) {
  return (F[I] == QLatin1Char('E') || F[I] == QLatin1Char('e')) && I + 1 < F.size() &&
         (F[I + 1] == QLatin1Char('+') || F[I + 1] == QLatin1Char('-'));
}

TSectionInfo AnalyzeSection(const String& F) {
  TSectionInfo Info;
  bool AfterPoint = false;
  int FirstIntZero = -1;
  QChar Quote;
  for (int I = 0; I < F.size(); ++I) {
    QChar C = F[I];
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
      continue;
    }
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      Quote = C;
    } else if (C == QLatin1Char('0') || C == QLatin1Char('#')) {
      if (AfterPoint) {
        ++Info.FracPlaces;
        if (C == QLatin1Char('0')) Info.FracZeros = Info.FracPlaces;
      } else {
        if (C == QLatin1Char('0') && FirstIntZero < 0) FirstIntZero = Info.IntPlaces;
        ++Info.IntPlaces;
      }
    } else if (C == QLatin1Char('.')) {
      AfterPoint = true;
    } else if (C == QLatin1Char(',')) {
      Info.Thousands = true;
    } else if (IsExponentAt(F, I)) {
      Info.Scientific = true;
      Info.ExpPos = I;
      break;
    }
  }
  Info.IntZeros = FirstIntZero < 0 ? 0 : Info.IntPlaces - FirstIntZero;
  return Info;
}

// Formats the absolute value of Value by one section; Sign is put before the
// first digit.
String FormatSection(const String& F, const TSectionInfo& Info, const TDecimal& D, bool Sign,
                     const TFormatSettings& FS) {
  // Digits of the integer part (left-padded to IntZeros) and of the fraction.
  String IntDigits, FracDigits;
  int ExpValue = 0;
  // Digits of a mantissa beyond its placeholders (a number that reads back only
  // with every digit) follow its last one.
  int FracCount = Info.FracPlaces;
  if (Info.Scientific) {
    if (!D.Digits.isEmpty()) ExpValue = D.Exponent - Info.IntPlaces;
    FracCount = std::max(FracCount, int(D.Digits.size()) - Info.IntPlaces);
    for (int I = 0; I < Info.IntPlaces; ++I) IntDigits += QLatin1Char(DigitAt(D, I));
    for (int I = 0; I < FracCount; ++I) FracDigits += QLatin1Char(DigitAt(D, Info.IntPlaces + I));
    // leading zeros of the mantissa beyond the forced ones are dropped
    while (IntDigits.size() > Info.IntZeros && IntDigits.startsWith(QLatin1Char('0'))) IntDigits.remove(0, 1);
  } else {
    for (int I = 0; I < D.Exponent; ++I) IntDigits += QLatin1Char(DigitAt(D, I));
    for (int I = 0; I < Info.FracPlaces; ++I) FracDigits += QLatin1Char(DigitAt(D, D.Exponent + I));
  }
  if (IntDigits.size() < Info.IntZeros) IntDigits = String(Info.IntZeros - IntDigits.size(), QLatin1Char('0')) + IntDigits;
  while (FracDigits.size() > Info.FracZeros && FracDigits.endsWith(QLatin1Char('0'))) FracDigits.chop(1);

  String R;
  bool SignDone = !Sign;
  auto PutSign = [&] {
    if (!SignDone) {
      R += QLatin1Char('-');
      SignDone = true;
    }
  };
  // Integer digits: the first placeholder also takes the digits that have no
  // placeholder of their own.
  int IntLen = int(IntDigits.size());
  int Excess = std::max(IntLen - Info.IntPlaces, 0);
  int IntPlace = 0;   // placeholders of the integer part seen so far
  int FracPlace = 0;
  bool AfterPoint = false;
  auto PutIntDigit = [&](int Index) {  // Index into IntDigits
    PutSign();
    R += IntDigits[Index];
    int Left = IntLen - 1 - Index;
    if (Info.Thousands && !Info.Scientific && Left > 0 && Left % 3 == 0) R += FS.ThousandSeparator;
  };
  int End = Info.Scientific ? Info.ExpPos : int(F.size());
  for (int I = 0; I < End; ++I) {
    QChar C = F[I];
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      int J = F.indexOf(C, I + 1);
      if (J < 0) J = int(F.size());
      R += F.mid(I + 1, J - I - 1);
      I = J;
    } else if (C == QLatin1Char('0') || C == QLatin1Char('#')) {
      if (!AfterPoint) {
        if (IntPlace == 0)
          for (int K = 0; K < Excess; ++K) PutIntDigit(K);
        // the placeholder IntPlace stands for digit (IntPlace - (IntPlaces - IntLen))
        int Index = IntPlace - (Info.IntPlaces - IntLen);
        if (Index >= 0 && Index >= Excess) PutIntDigit(Index);
        ++IntPlace;
      } else {
        if (FracPlace < FracDigits.size()) R += FracDigits[FracPlace];
        if (++FracPlace == Info.FracPlaces) R += QStringView(FracDigits).mid(FracPlace);
      }
    } else if (C == QLatin1Char('.')) {
      if (!AfterPoint) {
        if (Info.IntPlaces == 0)
          for (int K = 0; K < IntLen; ++K) PutIntDigit(K);
        AfterPoint = true;
        PutSign();
        if (!FracDigits.isEmpty()) R += FS.DecimalSeparator;
      }
    } else if (C == QLatin1Char(',')) {
      // thousand separators are placed with the digits
    } else {
      R += C;
    }
  }
  if (Info.Scientific) {
    PutSign();
    // a mantissa without placeholders after its point
    if (Info.FracPlaces == 0 && !FracDigits.isEmpty()) {
      if (!AfterPoint) R += FS.DecimalSeparator;
      R += FracDigits;
    }
    int I = Info.ExpPos;
    R += F[I];
    bool AlwaysSign = F[I + 1] == QLatin1Char('+');
    I += 2;
    int ExpDigits = 0;
    while (I < F.size() && F[I] == QLatin1Char('0')) {
      ++ExpDigits;
      ++I;
    }
    R += ExponentText(ExpValue, AlwaysSign, std::min(ExpDigits, 4));
    // what follows the exponent is literal text
    for (; I < F.size(); ++I) {
      QChar C = F[I];
      if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
        int J = F.indexOf(C, I + 1);
        if (J < 0) J = int(F.size());
        R += F.mid(I + 1, J - I - 1);
        I = J;
      } else {
        R += C;
      }
    }
  }
  PutSign();  // a section without any placeholder still shows the sign
  return R;
}

TDecimal DecimalForSection(double Value, const TSectionInfo& Info) {
  if (Info.Scientific) return ReadableDecimal(Value, std::max(Info.IntPlaces + Info.FracPlaces, 1), 9999);
  return ReadableDecimal(Value, DoublePrecision, Info.FracPlaces);
}

// FormatFloat's choice of section and its formatting, once the decimal form of the
// absolute value for a section is known (Decimal).
String FormatBySections(const String& Format, bool Negative,
                        const std::function<TDecimal(const TSectionInfo&)>& Decimal, const TFormatSettings& FS) {
  QStringList Sections = SplitSections(Format);
  if (Sections.size() > 3) Sections = Sections.mid(0, 3);
  String F = Sections[0];
  bool Sign = Negative;
  if (Negative && Sections.size() >= 2 && !Sections[1].isEmpty()) {
    F = Sections[1];
    Sign = false;  // the negative section shows the sign itself, if it wants one
  }
  TSectionInfo Info = AnalyzeSection(F);
  TDecimal D = Decimal(Info);
  if (D.Digits.isEmpty()) {
    // zero after rounding: the zero section, else the first one without a sign
    if (Sections.size() >= 3 && !Sections[2].isEmpty()) {
      F = Sections[2];
    } else {
      F = Sections[0];
    }
    Info = AnalyzeSection(F);
    D = TDecimal();
    Sign = false;
  }
  return FormatSection(F, Info, D, Sign, FS);
}

}  // namespace

String FormatFloat(const String& Format, Extended Value, const TFormatSettings& FS) {
  if (Format.isEmpty() || std::isnan(Value) || std::isinf(Value)) return FloatToStr(Value, FS);
  return FormatBySections(
      Format, Value < 0, [&](const TSectionInfo& Info) { return DecimalForSection(std::fabs(Value), Info); }, FS);
}

namespace {

// The literal text a part of a format section writes: quoted texts without
// their quotes, any other character as it is.
String SectionLiterals(QStringView F) {
  String R;
  for (qsizetype I = 0; I < F.size(); ++I) {
    const QChar C = F[I];
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      qsizetype J = F.indexOf(C, I + 1);
      if (J < 0) J = F.size();
      R += F.mid(I + 1, J - I - 1);
      I = J;
    } else {
      R += C;
    }
  }
  return R;
}

// The number S writes as one section F of a format writes a value: the
// section's literal texts before and after its digits, and between them a
// number the locale reads, with any decimals, grouped or not
// (ReadNumberAmidTexts), after a leading minus where Signed. Plain gets it in
// the C notation. A section with literal text between its placeholders is not
// read, nor one of literal text alone unless it is the zero section
// (ZeroSection): the first or the negative section writes such a text for
// every value of its sign alike, the zero section for 0 only.
bool ReadFormatSection(const String& S, const String& F, bool Signed, bool ZeroSection, const TFormatSettings& FS,
                       QByteArray& Plain) {
  int First = -1, End = -1;  // the placeholders and the exponent: [First, End)
  bool Inner = false;        // literal text after the first placeholder
  bool Zero = false;         // a "0" placeholder: a digit is always written
  for (int I = 0; I < F.size(); ++I) {
    const QChar C = F[I];
    if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      int J = int(F.indexOf(C, I + 1));
      if (J < 0) J = int(F.size());
      I = J;
    } else if (IsExponentAt(F, I)) {
      if (First < 0) First = I;
      else if (End < I) Inner = true;
      I += 2;
      while (I < F.size() && F[I] == QLatin1Char('0')) ++I;
      End = I;
      break;
    } else if (C == QLatin1Char('0') || C == QLatin1Char('#') || C == QLatin1Char('.') || C == QLatin1Char(',')) {
      if (First < 0) First = I;
      else if (End < I) Inner = true;  // a literal between placeholders
      Zero = Zero || C == QLatin1Char('0');
      End = I + 1;
    }
  }
  const String T = Trim(S);
  if (First < 0) {
    // no digits: the section writes only its literals (a zero section's "none")
    if (!ZeroSection || T != Trim(SectionLiterals(F)) || T.isEmpty()) return false;
    Plain = "0";
    return true;
  }
  if (Inner) return false;
  const String Before = SectionLiterals(QStringView(F).left(First)).trimmed();
  const String After = SectionLiterals(QStringView(F).mid(End)).trimmed();
  if (T.size() < Before.size() + After.size() || !T.startsWith(Before) || !T.endsWith(After)) return false;
  String Middle = T.mid(Before.size(), T.size() - Before.size() - After.size()).trimmed();
  Plain.clear();
  if (Signed && Middle.startsWith(QLatin1Char('-'))) {
    Plain = "-";
    Middle.remove(0, 1);
  }
  if (Middle.isEmpty()) {
    // "#" placeholders write nothing for a zero
    if (Zero || !Plain.isEmpty()) return false;
    Plain = "0";
    return true;
  }
  if (Middle.startsWith(QLatin1Char('-')) || Middle.startsWith(QLatin1Char('+'))) return false;
  // A number without a digit before its separator is no number of a section
  // that always writes one ("$.50" under "'$'0.00", as no amount is).
  if (!(Middle[0].unicode() >= '0' && Middle[0].unicode() <= '9') && AnalyzeSection(F).IntZeros > 0) return false;
  return ReadNumberAmidTexts(Middle, FS, Plain);
}

// The number S writes in one section of Format (ReadFormatSection), in the C
// notation in Plain: the first section, which writes a negative value with a
// minus when there is no negative section of its own, the negative section,
// the zero section.
bool ReadFormatSections(const String& S, const String& Format, const TFormatSettings& FS, QByteArray& Plain) {
  QStringList Sections = SplitSections(Format);
  if (Sections.size() > 3) Sections = Sections.mid(0, 3);
  const bool NegativeSection = Sections.size() >= 2 && !Sections[1].isEmpty();
  if (ReadFormatSection(S, Sections[0], !NegativeSection, false, FS, Plain)) return true;
  if (NegativeSection && ReadFormatSection(S, Sections[1], false, false, FS, Plain)) {
    Plain.prepend('-');
    return true;
  }
  return Sections.size() >= 3 && !Sections[2].isEmpty() && ReadFormatSection(S, Sections[2], false, true, FS, Plain);
}

}  // namespace

bool TryFormattedTextToNumberText(const String& S, const String& Format, const TFormatSettings& FS, String& Plain) {
  if (Format.isEmpty()) return false;
  QByteArray C;
  if (!ReadFormatSections(S, Format, FS, C)) return false;
  Plain = QString::fromLatin1(C);
  return true;
}

namespace {

// FormatFloat of an exact decimal.
String FormatExactDecimal(const String& Format, TDecimal D, const TFormatSettings& FS) {
  if (Format.isEmpty()) return GeneralText(D, std::max({int(D.Digits.size()), D.Exponent, DoublePrecision}), 0, FS);
  const bool Negative = D.Negative;
  D.Negative = false;
  return FormatBySections(
      Format, Negative,
      [&](const TSectionInfo& Info) {
        TDecimal R = D;
        RoundDigits(R.Digits, R.Exponent, Info.Scientific ? std::max(Info.IntPlaces + Info.FracPlaces, 1)
                                                          : R.Exponent + Info.FracPlaces);
        DropTrailingZeros(R.Digits);
        if (R.Digits.isEmpty()) R = TDecimal();
        // digits rounded beyond the largest double, from a number within it: every digit
        if (BeyondDouble(R) && !BeyondDouble(D)) R = D;
        return R;
      },
      FS);
}

}  // namespace

String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& FS) {
  return FormatExactDecimal(Format, TextToDecimal(Decimal), FS);
}

String FormatDecimal(const String& Format, const String& Decimal) { return FormatDecimal(Format, Decimal, FormatSettings); }

String FormatFloat(const String& Format, Extended Value) { return FormatFloat(Format, Value, FormatSettings); }

String FormatCurr(const String& Format, Currency Value, const TFormatSettings& FS) {
  if (!std::isfinite(Value)) return FormatFloat(Format, Value, FS);
  return FormatExactDecimal(Format, ScaledDecimal(Value, 4), FS);
}

String FormatCurr(const String& Format, Currency Value) { return FormatCurr(Format, Value, FormatSettings); }

String FormatCurrUnits(const String& Format, Int64 Units, const TFormatSettings& FS) {
  return FormatExactDecimal(Format, UnitsToDecimal(Units, CurrencyScale), FS);
}

// ---------------------------------------------------------------------------
// Format
// ---------------------------------------------------------------------------

namespace {

[[noreturn]] void RaiseInvalidFormat(const String& Fmt) {
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(Fmt));
}

[[noreturn]] void RaiseMissingArgument(const String& Fmt) {
  throw EConvertError(QStringLiteral("No argument for format '%1'").arg(Fmt));
}

bool IsIntegerKind(const TVarRec& A) {
  return A.Kind == TVarRec::vtInteger || A.Kind == TVarRec::vtInt64 || A.Kind == TVarRec::vtCardinal ||
         A.Kind == TVarRec::vtUInt64;
}

String FormatImpl(const String& Fmt, const TVarRec* Args, int Count, const TFormatSettings& FS) {
  String R;
  int ArgIndex = 0;
  int N = int(Fmt.size());
  int I = 0;
  auto NextArg = [&]() -> const TVarRec& {
    if (ArgIndex >= Count) RaiseMissingArgument(Fmt);
    return Args[ArgIndex++];
  };
  // A number, or "*" taken from the next argument; -1 when absent.
  auto ReadNumber = [&]() -> int {
    if (I < N && Fmt[I] == QLatin1Char('*')) {
      ++I;
      const TVarRec& A = NextArg();
      if (A.Kind != TVarRec::vtInteger) RaiseInvalidFormat(Fmt);
      return int(A.IntValue);
    }
    if (I >= N || !Fmt[I].isDigit()) return -1;
    long long V = 0;
    while (I < N && Fmt[I].unicode() >= '0' && Fmt[I].unicode() <= '9') {
      V = std::min<long long>(V * 10 + (Fmt[I].unicode() - '0'), INT_MAX);
      ++I;
    }
    return int(V);
  };
  while (I < N) {
    QChar C = Fmt[I];
    if (C != QLatin1Char('%')) {
      int J = int(Fmt.indexOf(QLatin1Char('%'), I));
      if (J < 0) J = N;
      R += QStringView(Fmt).mid(I, J - I);
      I = J;
      continue;
    }
    ++I;
    if (I < N && Fmt[I] == QLatin1Char('%')) {
      R += QLatin1Char('%');
      ++I;
      continue;
    }
    int First = ReadNumber();
    if (I < N && Fmt[I] == QLatin1Char(':')) {
      ++I;
      if (First < 0) First = 0;
      ArgIndex = First;
      First = -1;
    }
    bool LeftAlign = false;
    if (First < 0 && I < N && Fmt[I] == QLatin1Char('-')) {
      LeftAlign = true;
      ++I;
    }
    int Width = First >= 0 ? First : ReadNumber();
    int Prec = -1;
    if (I < N && Fmt[I] == QLatin1Char('.')) {
      ++I;
      Prec = ReadNumber();
      if (Prec < 0) Prec = 0;
    }
    if (I >= N) RaiseInvalidFormat(Fmt);
    char Type = char(Fmt[I].toLower().unicode());
    ++I;
    if (!QByteArray("defgmnpsux").contains(Type)) RaiseInvalidFormat(Fmt);
    const TVarRec& A = NextArg();
    String T;
    switch (Type) {
      case 'd':
      case 'u':
      case 'x': {
        if (!IsIntegerKind(A)) RaiseInvalidFormat(Fmt);
        bool Neg = false;
        UInt64 Mag;
        bool Wide = A.Kind == TVarRec::vtInt64 || A.Kind == TVarRec::vtUInt64;
        if (A.Kind == TVarRec::vtCardinal || A.Kind == TVarRec::vtUInt64) {
          Mag = A.UIntValue;
        } else if (Type == 'd') {
          Neg = A.IntValue < 0;
          Mag = Neg ? UInt64(0) - UInt64(A.IntValue) : UInt64(A.IntValue);
        } else {
          Mag = Wide ? UInt64(A.IntValue) : UInt64(uint32_t(int32_t(A.IntValue)));
        }
        T = Type == 'x' ? QString::number(Mag, 16).toUpper() : QString::number(Mag);
        if (Prec >= 0 && T.size() < Prec) T = String(Prec - T.size(), QLatin1Char('0')) + T;
        if (Neg) T.prepend(QLatin1Char('-'));
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (A.Kind != TVarRec::vtExtended) RaiseInvalidFormat(Fmt);
        double V = A.FloatValue;
        switch (Type) {
          case 'e': T = FloatToStrF(V, ffExponent, Prec < 0 ? 15 : Prec, 3, FS); break;
          case 'f': T = FloatToStrF(V, ffFixed, DoublePrecision, Prec < 0 ? 2 : Prec, FS); break;
          case 'g': T = FloatToStrF(V, ffGeneral, Prec < 0 ? 15 : Prec, 3, FS); break;
          case 'n': T = FloatToStrF(V, ffNumber, DoublePrecision, Prec < 0 ? 2 : Prec, FS); break;
          default: T = FloatToStrF(V, ffCurrency, DoublePrecision, Prec < 0 ? FS.CurrencyDecimals : Prec, FS); break;
        }
        break;
      }
      case 's':
        if (A.Kind != TVarRec::vtString && A.Kind != TVarRec::vtChar) RaiseInvalidFormat(Fmt);
        T = A.StrValue;
        if (Prec >= 0 && T.size() > Prec) T.truncate(Prec);
        break;
      case 'p':
        if (A.Kind != TVarRec::vtPointer) RaiseInvalidFormat(Fmt);
        T = IntToHex(Int64(reinterpret_cast<std::uintptr_t>(A.PtrValue)), int(sizeof(void*) * 2));
        break;
    }
    if (Width > T.size()) {
      String Pad(Width - T.size(), QLatin1Char(' '));
      T = LeftAlign ? T + Pad : Pad + T;
    }
    R += T;
  }
  return R;
}

}  // namespace

String Format(const String& Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& FS) {
  return FormatImpl(Fmt, Args.begin(), int(Args.size()), FS);
}

String Format(const String& Fmt, std::initializer_list<TVarRec> Args) {
  return FormatImpl(Fmt, Args.begin(), int(Args.size()), FormatSettings);
}

String Format(const String& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& FS) {
  return FormatImpl(Fmt, Args.data(), int(Args.size()), FS);
}

String Format(const String& Fmt, const std::vector<TVarRec>& Args) {
  return FormatImpl(Fmt, Args.data(), int(Args.size()), FormatSettings);
}
