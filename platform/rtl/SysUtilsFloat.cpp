// Float conversions, FormatFloat and Format.
#include "SysUtils.h"
#include "SysUtilsDecimal.h"

#include <QByteArray>
#include <charconv>
#include <climits>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>

namespace {

// A decimal number: Value = 0.Digits * 10^Exponent; Digits holds no leading or
// trailing zeros and is empty for zero.
struct TDecimal {
  bool Negative = false;
  bool Special = false;  // infinity or not-a-number
  QByteArray Digits;
  int Exponent = 0;
};

// Significant digits used for every conversion of a double: enough to show what
// was typed (0.1 + 0.2 is 0.3), not the binary noise beyond it.
constexpr int DoublePrecision = 15;

// Rounds the decimal digits to Keep digits, halves away from zero.
void RoundDigits(QByteArray& Digits, int& Exponent, int Keep) {
  if (Keep < 0) {
    Digits.clear();
    return;
  }
  if (Keep >= Digits.size()) return;
  bool Up = Digits[Keep] >= '5';
  Digits.truncate(Keep);
  if (!Up) return;
  int I = Keep - 1;
  while (I >= 0 && Digits[I] == '9') {
    Digits[I] = '0';
    --I;
  }
  if (I >= 0) {
    Digits[I] = char(Digits[I] + 1);
  } else {
    Digits.prepend('1');
    ++Exponent;
  }
}

// Decimal form of Value with at most Precision significant digits and at most
// Decimals digits after the point. The value is first taken with 15 significant
// digits (what was typed, not the binary noise), then rounded half away from zero.
TDecimal FloatToDecimal(double Value, int Precision, int Decimals) {
  TDecimal D;
  if (std::isnan(Value) || std::isinf(Value)) {
    D.Special = true;
    D.Negative = std::signbit(Value) && !std::isnan(Value);
    return D;
  }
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
  char Digit[32];
  int N = 0;
  const char* P = Buf;
  for (; *P && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9' && N < int(sizeof Digit)) Digit[N++] = *P;
  QByteArray Digits(Digit, N);
  D.Exponent = (*P == 'e' ? std::atoi(P + 1) : 0) + 1;
  RoundDigits(Digits, D.Exponent, Precision);
  if (Decimals < 9999) RoundDigits(Digits, D.Exponent, D.Exponent + Decimals);
  while (!Digits.isEmpty() && Digits.endsWith('0')) Digits.chop(1);
  D.Digits = Digits;
  if (Digits.isEmpty()) {
    D.Negative = false;
    D.Exponent = 0;
  }
  return D;
}

String SpecialText(const TDecimal& D) {
  return D.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

char DigitAt(const TDecimal& D, int I) { return I >= 0 && I < D.Digits.size() ? D.Digits[I] : '0'; }

String ExponentText(int Exp, bool AlwaysSign, int MinDigits) {
  String R;
  if (Exp < 0) R += QLatin1Char('-');
  else if (AlwaysSign) R += QLatin1Char('+');
  String N = QString::number(std::abs(Exp));
  if (N.size() < MinDigits) N = String(MinDigits - N.size(), QLatin1Char('0')) + N;
  return R + N;
}

// Integer digits of D (at least "0") with thousand separators when Sep is set.
String IntegerText(const TDecimal& D, QChar Sep) {
  String R;
  int N = std::max(D.Exponent, 1);
  for (int I = 0; I < N; ++I) {
    R += QLatin1Char(D.Exponent <= 0 ? '0' : DigitAt(D, I));
    int Left = N - 1 - I;
    if (!Sep.isNull() && Left > 0 && Left % 3 == 0) R += Sep;
  }
  return R;
}

String FractionText(const TDecimal& D, int Count) {
  String R;
  for (int I = 0; I < Count; ++I) R += QLatin1Char(DigitAt(D, D.Exponent + I));
  return R;
}

String FixedText(double Value, int Digits, QChar ThousandSep, const TFormatSettings& FS) {
  Digits = std::clamp(Digits, 0, 18);
  TDecimal D = FloatToDecimal(Value, DoublePrecision, Digits);
  if (D.Special) return SpecialText(D);
  String R = IntegerText(D, ThousandSep);
  if (Digits > 0) R += FS.DecimalSeparator + FractionText(D, Digits);
  return D.Negative ? QLatin1Char('-') + R : R;
}

String ExponentFormText(double Value, int Precision, int ExpDigits, const TFormatSettings& FS) {
  Precision = std::clamp(Precision, 1, 17);
  TDecimal D = FloatToDecimal(Value, Precision, 9999);
  if (D.Special) return SpecialText(D);
  String R;
  if (D.Negative) R += QLatin1Char('-');
  R += QLatin1Char(DigitAt(D, 0));
  if (Precision > 1) {
    R += FS.DecimalSeparator;
    for (int I = 1; I < Precision; ++I) R += QLatin1Char(DigitAt(D, I));
  }
  R += QLatin1Char('E') + ExponentText(D.Digits.isEmpty() ? 0 : D.Exponent - 1, true, std::clamp(ExpDigits, 0, 4));
  return R;
}

String GeneralText(const TDecimal& D, int Precision, int ExpDigits, const TFormatSettings& FS) {
  if (D.Special) return SpecialText(D);
  if (D.Digits.isEmpty()) return QStringLiteral("0");
  String R;
  if (D.Negative) R += QLatin1Char('-');
  if (D.Exponent > Precision || D.Exponent < -3) {
    R += QLatin1Char(D.Digits[0]);
    if (D.Digits.size() > 1) R += FS.DecimalSeparator + QString::fromLatin1(D.Digits.mid(1));
    R += QLatin1Char('E') + ExponentText(D.Exponent - 1, false, std::clamp(ExpDigits, 0, 4));
    return R;
  }
  R += IntegerText(D, QChar());
  int FracCount = int(D.Digits.size()) - D.Exponent;
  if (FracCount > 0) R += FS.DecimalSeparator + FractionText(D, FracCount);
  return R;
}

String CurrencyText(double Value, int Digits, const TFormatSettings& FS) {
  String Num = FixedText(std::fabs(Value), Digits, FS.ThousandSeparator, FS);
  bool Neg = FloatToDecimal(Value, DoublePrecision, std::clamp(Digits, 0, 18)).Negative;
  const String& C = FS.CurrencyString;
  if (!Neg) {
    switch (FS.CurrencyFormat) {
      case 1: return Num + C;
      case 2: return C + QLatin1Char(' ') + Num;
      case 3: return Num + QLatin1Char(' ') + C;
      default: return C + Num;
    }
  }
  const String M = QStringLiteral("-");
  const String Sp = QStringLiteral(" ");
  switch (FS.NegCurrFormat) {
    case 1: return M + C + Num;
    case 2: return C + M + Num;
    case 3: return C + Num + M;
    case 4: return QLatin1Char('(') + Num + C + QLatin1Char(')');
    case 5: return M + Num + C;
    case 6: return Num + M + C;
    case 7: return Num + C + M;
    case 8: return M + Num + Sp + C;
    case 9: return M + C + Sp + Num;
    case 10: return Num + Sp + C + M;
    case 11: return C + Sp + Num + M;
    case 12: return C + Sp + M + Num;
    case 13: return Num + M + Sp + C;
    case 14: return QLatin1Char('(') + C + Sp + Num + QLatin1Char(')');
    case 15: return QLatin1Char('(') + Num + Sp + C + QLatin1Char(')');
    default: return QLatin1Char('(') + C + Num + QLatin1Char(')');
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Float to text
// ---------------------------------------------------------------------------

String FloatToStrF(Extended Value, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS) {
  switch (Format) {
    case ffExponent:
      return ExponentFormText(Value, Precision, Digits, FS);
    case ffFixed:
    case ffNumber: {
      TDecimal D = FloatToDecimal(Value, std::clamp(Precision, 1, 17), 9999);
      if (!D.Special && D.Exponent > Precision) return ExponentFormText(Value, Precision, 3, FS);
      return FixedText(Value, Digits, Format == ffNumber ? FS.ThousandSeparator : QChar(), FS);
    }
    case ffCurrency:
      return CurrencyText(Value, Digits, FS);
    case ffGeneral:
    default:
      Precision = std::clamp(Precision, 1, 17);
      return GeneralText(FloatToDecimal(Value, Precision, 9999), Precision, Digits, FS);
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

String CurrToStr(Currency Value, const TFormatSettings& FS) {
  return GeneralText(FloatToDecimal(Value, DoublePrecision, 4), 19, 0, FS);
}

String CurrToStr(Currency Value) { return CurrToStr(Value, FormatSettings); }

// ---------------------------------------------------------------------------
// Text to float
// ---------------------------------------------------------------------------

bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& FS) {
  String T = Trim(S);
  QByteArray C;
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
  if (I != N) return false;
  char* End = nullptr;
  double V = std::strtod(C.constData(), &End);
  if (std::isinf(V)) return false;
  Value = V;
  return true;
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
  if (Info.Scientific) {
    if (!D.Digits.isEmpty()) ExpValue = D.Exponent - Info.IntPlaces;
    for (int I = 0; I < Info.IntPlaces; ++I) IntDigits += QLatin1Char(DigitAt(D, I));
    for (int I = 0; I < Info.FracPlaces; ++I) FracDigits += QLatin1Char(DigitAt(D, Info.IntPlaces + I));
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
        ++FracPlace;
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
  if (Info.Scientific) return FloatToDecimal(Value, std::max(Info.IntPlaces + Info.FracPlaces, 1), 9999);
  return FloatToDecimal(Value, DoublePrecision, Info.FracPlaces);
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

String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& FS) {
  // The digits as written, without leading and trailing zeros; Exponent places the point.
  TDecimal D;
  int Point = -1;
  for (qsizetype I = 0; I < Decimal.size(); ++I) {
    const QChar C = Decimal[I];
    if (C == QLatin1Char('-') && I == 0) D.Negative = true;
    else if (C == QLatin1Char('.') && Point < 0) Point = int(D.Digits.size());
    else if (C >= QLatin1Char('0') && C <= QLatin1Char('9')) D.Digits += char(C.unicode());
    else throw EConvertError(QStringLiteral("'%1' is not a valid decimal number").arg(Decimal));
  }
  D.Exponent = Point < 0 ? int(D.Digits.size()) : Point;
  while (!D.Digits.isEmpty() && D.Digits.startsWith('0')) {
    D.Digits.remove(0, 1);
    --D.Exponent;
  }
  while (!D.Digits.isEmpty() && D.Digits.endsWith('0')) D.Digits.chop(1);
  if (D.Digits.isEmpty()) D = TDecimal();
  if (Format.isEmpty()) return GeneralText(D, std::max({int(D.Digits.size()), D.Exponent, DoublePrecision}), 0, FS);
  const bool Negative = D.Negative;
  D.Negative = false;
  return FormatBySections(
      Format, Negative,
      [&](const TSectionInfo& Info) {
        TDecimal R = D;
        RoundDigits(R.Digits, R.Exponent, Info.Scientific ? std::max(Info.IntPlaces + Info.FracPlaces, 1)
                                                          : R.Exponent + Info.FracPlaces);
        while (!R.Digits.isEmpty() && R.Digits.endsWith('0')) R.Digits.chop(1);
        if (R.Digits.isEmpty()) R = TDecimal();
        return R;
      },
      FS);
}

String FormatDecimal(const String& Format, const String& Decimal) { return FormatDecimal(Format, Decimal, FormatSettings); }

String FormatFloat(const String& Format, Extended Value) { return FormatFloat(Format, Value, FormatSettings); }
String FormatCurr(const String& Format, Currency Value, const TFormatSettings& FS) { return FormatFloat(Format, Value, FS); }
String FormatCurr(const String& Format, Currency Value) { return FormatFloat(Format, Value, FormatSettings); }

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
