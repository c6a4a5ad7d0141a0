#include "Variants.h"

#include "SysUtils.h"
#include "SysUtilsDecimal.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- Shared blocks -----------------------------------------------------------

// Header of 8 bytes: text longer than 2^31 code units is refused.
struct Variant::StrBlock {
  std::atomic<int> Ref;
  int Len;
  char16_t* Data() { return reinterpret_cast<char16_t*>(this + 1); }
  static StrBlock* Make(const char16_t* Src, qsizetype Len) {
    if (Len > INT32_MAX) throw EVariantError(QStringLiteral("Text too long for a variant"));
    void* Mem = std::malloc(sizeof(StrBlock) + sizeof(char16_t) * size_t(Len));
    if (!Mem) throw std::bad_alloc();
    StrBlock* B = new (Mem) StrBlock;
    B->Ref.store(1, std::memory_order_relaxed);
    B->Len = int(Len);
    if (Len) std::memcpy(B->Data(), Src, sizeof(char16_t) * size_t(Len));
    return B;
  }
  void Free() { this->~StrBlock(); std::free(this); }
};

struct Variant::BytesBlock {
  std::atomic<int> Ref;
  int Len;
  char* Data() { return reinterpret_cast<char*>(this + 1); }
  static BytesBlock* Make(const char* Src, qsizetype Len) {
    if (Len > INT32_MAX) throw EVariantError(QStringLiteral("Byte array too long for a variant"));
    void* Mem = std::malloc(sizeof(BytesBlock) + size_t(Len));
    if (!Mem) throw std::bad_alloc();
    BytesBlock* B = new (Mem) BytesBlock;
    B->Ref.store(1, std::memory_order_relaxed);
    B->Len = int(Len);
    if (Len) std::memcpy(B->Data(), Src, size_t(Len));
    return B;
  }
  void Free() { this->~BytesBlock(); std::free(this); }
};

struct Variant::ArrBlock {
  std::atomic<int> Ref{1};
  std::vector<Variant> Items;
};

// ---- Construction ------------------------------------------------------------

Variant::Variant(const String& V) : FType(varUString) {
  FStr = StrBlock::Make(reinterpret_cast<const char16_t*>(V.constData()), V.size());
}

Variant::Variant(QStringView V) : FType(varUString) {
  FStr = StrBlock::Make(reinterpret_cast<const char16_t*>(V.data()), V.size());
}

Variant::Variant(const char* V) : Variant(String::fromUtf8(V)) {}

Variant::Variant(const char16_t* V) : FType(varUString) {
  qsizetype Len = 0;
  while (V[Len]) ++Len;
  FStr = StrBlock::Make(V, Len);
}

Variant::Variant(const QByteArray& V) : FType(varByteArray) {
  FBytes = BytesBlock::Make(V.constData(), V.size());
}

Variant Variant::FromInt(Int64 V, TVarType Kind) {
  Variant R(V);
  switch (Kind) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      R.FType = Kind;
      break;
    default:
      break;
  }
  return R;
}

Variant Variant::FromCurrency(Currency V) {
  Int64 Units = 0;
  if (!DecimalUnits(V, CurrencyScale, Units))
    throw EVariantError(
        QStringLiteral("Overflow while converting %1 into type (Currency)").arg(ExactFloatToStr(V, FormatSettings)));
  return FromCurrencyUnits(Units);
}

Variant::Variant(const Variant& O) noexcept : FInt(O.FInt), FType(O.FType) { AddRef(); }

Variant& Variant::operator=(const Variant& O) noexcept {
  if (this != &O) {
    O.AddRef();
    Release();
    FInt = O.FInt;
    FType = O.FType;
  }
  return *this;
}

Variant& Variant::operator=(Variant&& O) noexcept {
  if (this != &O) {
    Release();
    FInt = O.FInt;
    FType = O.FType;
    O.FType = varEmpty;
    O.FInt = 0;
  }
  return *this;
}

void Variant::AddRef() const noexcept {
  switch (FType) {
    case varUString: FStr->Ref.fetch_add(1, std::memory_order_relaxed); break;
    case varByteArray: FBytes->Ref.fetch_add(1, std::memory_order_relaxed); break;
    case varVariantArray: FArr->Ref.fetch_add(1, std::memory_order_relaxed); break;
    default: break;
  }
}

void Variant::Release() noexcept {
  switch (FType) {
    case varUString:
      if (FStr->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) FStr->Free();
      break;
    case varByteArray:
      if (FBytes->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) FBytes->Free();
      break;
    case varVariantArray:
      if (FArr->Ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FArr;
      break;
    default:
      break;
  }
  FType = varEmpty;
  FInt = 0;
}

Variant VarArrayOf(std::initializer_list<Variant> Items) {
  return VarArrayOf(std::vector<Variant>(Items));
}

Variant VarArrayOf(const std::vector<Variant>& Items) {
  Variant R;
  R.FArr = new Variant::ArrBlock;
  R.FArr->Items = Items;
  R.FType = varVariantArray;
  return R;
}

// ---- Kinds ---------------------------------------------------------------------

bool Variant::IsOrdinal() const {
  switch (FType) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64: case varBoolean:
      return true;
    default:
      return false;
  }
}

String VarTypeAsText(TVarType T) {
  switch (T) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varBoolean: return QStringLiteral("Boolean");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("Cardinal");
    case varInt64: return QStringLiteral("Int64");
    case varUInt64: return QStringLiteral("UInt64");
    case varUString: return QStringLiteral("UnicodeString");
    case varByteArray: return QStringLiteral("Array Byte");
    case varVariantArray: return QStringLiteral("Array Variant");
    default: return QStringLiteral("Unknown");
  }
}

void Variant::CastError(const char* To) const {
  throw EVariantError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                          .arg(VarTypeAsText(FType), QString::fromLatin1(To)));
}

// ---- Text conversions ------------------------------------------------------------

String VarFloatToStr(double V) {
  if (std::isnan(V)) return QStringLiteral("NAN");
  if (std::isinf(V)) return V > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  String S = QString::number(V, 'g', 15);
  const int E = S.indexOf(QLatin1Char('e'));
  if (E >= 0) {
    // 1e+20 -> 1E20, 1.5e-07 -> 1.5E-7
    String Mant = S.left(E);
    String Exp = S.mid(E + 1);
    bool Neg = Exp.startsWith(QLatin1Char('-'));
    if (Exp.startsWith(QLatin1Char('+')) || Neg) Exp.remove(0, 1);
    while (Exp.size() > 1 && Exp.startsWith(QLatin1Char('0'))) Exp.remove(0, 1);
    S = Mant + QLatin1Char('E') + (Neg ? QStringLiteral("-") : QString()) + Exp;
  }
  return S;
}

static const QDate& BaseDate() {
  static const QDate D(1899, 12, 30);
  return D;
}

static void SplitDateTime(TDateTime V, QDate& D, QTime& T) {
  double Days = std::floor(V);
  double Frac = std::fabs(V - Days);
  if (V < 0) {
    // the platform counts negative values with the time as a positive fraction
    Days = std::ceil(V);
    Frac = std::fabs(V - Days);
  }
  D = BaseDate().addDays(qint64(Days));
  qint64 Ms = qint64(std::llround(Frac * 86400000.0));
  if (Ms >= 86400000) Ms = 86399999;
  T = QTime::fromMSecsSinceStartOfDay(int(Ms));
}

String VarDateTimeToStr(TDateTime V) {
  QDate D;
  QTime T;
  SplitDateTime(V, D, T);
  String S;
  const bool HasDate = std::trunc(V) != 0;
  const bool HasTime = T.msecsSinceStartOfDay() != 0;
  if (HasDate || !HasTime) S = D.toString(QStringLiteral("yyyy-MM-dd"));
  if (HasTime) {
    if (!S.isEmpty()) S += QLatin1Char(' ');
    S += T.toString(QStringLiteral("HH:mm:ss"));
  }
  return S;
}

static TDateTime EncodeDT(const QDate& D, const QTime& T) {
  double Days = double(BaseDate().daysTo(D));
  double Frac = T.msecsSinceStartOfDay() / 86400000.0;
  return Days >= 0 ? Days + Frac : Days - Frac;
}

static bool ReadTime(QStringView S, QTime& T) {
  const auto Parts = S.split(QLatin1Char(':'));
  if (Parts.size() < 2 || Parts.size() > 3) return false;
  bool Ok = false;
  int H = Parts[0].toInt(&Ok);
  if (!Ok) return false;
  int M = Parts[1].toInt(&Ok);
  if (!Ok) return false;
  int Sec = 0, Ms = 0;
  if (Parts.size() == 3) {
    QStringView SecText = Parts[2];
    const qsizetype Dot = SecText.indexOf(QLatin1Char('.'));
    if (Dot >= 0) {
      QStringView MsText = SecText.mid(Dot + 1);
      SecText = SecText.left(Dot);
      String Digits = MsText.left(3).toString();
      while (Digits.size() < 3) Digits += QLatin1Char('0');
      Ms = Digits.toInt(&Ok);
      if (!Ok) return false;
    }
    Sec = SecText.toInt(&Ok);
    if (!Ok) return false;
  }
  T = QTime(H, M, Sec, Ms);
  return T.isValid();
}

bool VarTryStrToDateTime(QStringView Text, TDateTime& Value) {
  QStringView S = Text.trimmed();
  if (S.isEmpty()) return false;
  QStringView DatePart = S, TimePart;
  qsizetype Sp = S.indexOf(QLatin1Char(' '));
  if (Sp < 0) Sp = S.indexOf(QLatin1Char('T'));
  if (Sp >= 0) {
    DatePart = S.left(Sp);
    TimePart = S.mid(Sp + 1).trimmed();
  }
  QTime T(0, 0);
  if (Sp < 0 && DatePart.contains(QLatin1Char(':'))) {
    if (!ReadTime(DatePart, T)) return false;
    Value = T.msecsSinceStartOfDay() / 86400000.0;
    return true;
  }
  QDate D;
  auto Num = [](QStringView P, int& Out) {
    bool Ok = false;
    Out = P.toInt(&Ok);
    return Ok && !P.isEmpty();
  };
  int A = 0, B = 0, C = 0;
  for (QChar Sep : {QLatin1Char('-'), QLatin1Char('/'), QLatin1Char('.')}) {
    const auto Parts = DatePart.split(Sep);
    if (Parts.size() != 3) continue;
    if (!Num(Parts[0], A) || !Num(Parts[1], B) || !Num(Parts[2], C)) return false;
    if (Sep == QLatin1Char('-') || Parts[0].size() == 4) D = QDate(A, B, C);   // y-m-d
    else if (Sep == QLatin1Char('/')) D = QDate(C < 100 ? C + 2000 : C, A, B);  // m/d/y
    else D = QDate(C < 100 ? C + 2000 : C, B, A);                               // d.m.y
    break;
  }
  if (!D.isValid() || D.year() < 1 || D.year() > 9999) return false;  // the range of TDateTime
  if (!TimePart.isEmpty() && !ReadTime(TimePart, T)) return false;
  Value = EncodeDT(D, T);
  return true;
}

bool VarTryStrToFloat(QStringView Text, double& Value) {
  QStringView S = Text.trimmed();
  if (S.isEmpty()) return false;
  bool Ok = false;
  Value = S.toDouble(&Ok);
  return Ok;
}

// ---- Conversions -------------------------------------------------------------------

QStringView Variant::StringView() const {
  if (FType != varUString) return QStringView();
  return QStringView(FStr->Data(), FStr->Len);
}

String Variant::AsString() const {
  switch (FType) {
    case varEmpty: return String();
    case varNull: CastError("UnicodeString");
    case varUString: return String(reinterpret_cast<const QChar*>(FStr->Data()), FStr->Len);
    case varBoolean: return FBool ? QStringLiteral("True") : QStringLiteral("False");
    case varDouble: case varSingle: return FloatToStr(FDbl);
    case varCurrency: return CurrUnitsToStr(FInt, FormatSettings);
    case varDate: return DateTimeToStr(FDbl);
    case varUInt64: return QString::number(quint64(FInt));
    case varByteArray: return String::fromLatin1(FBytes->Data(), FBytes->Len);
    case varVariantArray: CastError("UnicodeString");
    default: return QString::number(FInt);
  }
}

// The whole number nearest to a currency's count of 1/10000, halves to even.
static Int64 RoundCurrencyUnits(Int64 Units) {
  Int64 Whole = Units / 10000;
  const Int64 Rest = std::abs(Units % 10000);
  if (Rest > 5000 || (Rest == 5000 && Whole % 2 != 0)) Whole += Units < 0 ? -1 : 1;
  return Whole;
}

// The double nearest to a currency's amount.
static double CurrencyUnitsValue(Int64 Units) {
  // below 2^53 both operands are exact and the one division rounds correctly
  constexpr Int64 Exact = Int64(1) << 53;
  if (Units > -Exact && Units < Exact) return double(Units) / 10000.0;
  return double(static_cast<long double>(Units) / 10000.0L);
}

Int64 Variant::AsInt64() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varCurrency: return RoundCurrencyUnits(FInt);
    case varDouble: case varSingle: case varDate: {
      if (!std::isfinite(FDbl) || std::fabs(FDbl) > 9.2e18) CastError("Int64");
      return Int64(std::nearbyint(FDbl));  // rounds halves to even
    }
    case varUString: {
      QStringView S = StringView().trimmed();
      bool Ok = false;
      Int64 V = S.toLongLong(&Ok);
      if (Ok) return V;
      double D = 0;
      if (VarTryStrToFloat(S, D) && std::isfinite(D) && std::fabs(D) < 9.2e18)
        return Int64(std::nearbyint(D));
      CastError("Int64");
    }
    case varNull: case varByteArray: case varVariantArray: CastError("Int64");
    case varUInt64:
      if (FInt < 0)
        throw EVariantError(QStringLiteral("Overflow while converting variant of type (UInt64) into type (Int64)"));
      return FInt;
    default: return FInt;
  }
}

int Variant::AsInteger() const {
  Int64 V = AsInt64();
  if (V < INT32_MIN || V > INT32_MAX) {
    throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (Integer)")
                            .arg(VarTypeAsText(FType)));
  }
  return int(V);
}

double Variant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FBool ? -1 : 0;
    case varDouble: case varSingle: case varDate: return FDbl;
    case varCurrency: return CurrencyUnitsValue(FInt);
    case varUInt64: return double(quint64(FInt));
    case varUString: {
      Extended D = 0;
      if (TryStrToFloat(AsString(), D)) return D;  // the user's format first
      double V = 0;
      if (VarTryStrToFloat(StringView(), V)) return V;
      CastError("Double");
    }
    case varNull: case varByteArray: case varVariantArray: CastError("Double");
    default: return double(FInt);
  }
}

bool Variant::TryAsCurrencyUnits(Int64& Units, bool* Overflow) const {
  if (Overflow) *Overflow = false;
  switch (FType) {
    case varCurrency: Units = FInt; return true;
    case varEmpty: Units = 0; return true;
    case varBoolean: Units = FBool ? -10000 : 0; return true;
    case varDouble: case varSingle: case varDate: {
      if (DecimalUnits(FDbl, CurrencyScale, Units)) return true;
      if (Overflow) *Overflow = std::isfinite(FDbl);
      return false;
    }
    case varUString: {
      // the user's format first, then the C notation, as AsDouble reads text
      static const TFormatSettings Invariant = TFormatSettings::Invariant();
      const String S = AsString();
      bool Over = false;
      if (TryStrToCurrUnits(S, Units, FormatSettings, &Over) || (!Over && TryStrToCurrUnits(S, Units, Invariant, &Over)))
        return true;
      if (Overflow) *Overflow = Over;
      return false;
    }
    case varNull: case varByteArray: case varVariantArray: return false;
    default: {
      const bool Big = FType == varUInt64 && FInt < 0;
      if (Big || __builtin_mul_overflow(FInt, Int64(10000), &Units)) {
        if (Overflow) *Overflow = true;
        return false;
      }
      return true;
    }
  }
}

Int64 Variant::AsCurrencyUnits() const {
  Int64 Units = 0;
  bool Overflow = false;
  if (TryAsCurrencyUnits(Units, &Overflow)) return Units;
  if (Overflow)
    throw EVariantError(QStringLiteral("Overflow while converting variant of type (%1) into type (Currency)")
                            .arg(VarTypeAsText(FType)));
  CastError("Currency");
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FBool;
    case varDouble: case varSingle: case varDate: return FDbl != 0;
    case varCurrency: return FInt != 0;
    case varUString: {
      QStringView S = StringView().trimmed();
      if (S.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
      if (S.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
      double D = 0;
      if (VarTryStrToFloat(S, D)) return D != 0;
      CastError("Boolean");
    }
    case varNull: case varByteArray: case varVariantArray: CastError("Boolean");
    default: return FInt != 0;
  }
}

TDateTime Variant::AsDateTime() const {
  switch (FType) {
    case varUString: {
      TDateTime D = 0;
      if (VarTryStrToDateTime(StringView(), D)) return D;  // ISO and invariant forms
      if (TryStrToDateTime(AsString().trimmed(), D)) return D;  // the user's format
      CastError("Date");
    }
    case varBoolean: CastError("Date");
    default: return AsDouble();
  }
}

QByteArray Variant::AsBytes() const {
  switch (FType) {
    case varEmpty: return QByteArray();
    case varByteArray: return QByteArray(FBytes->Data(), FBytes->Len);
    case varUString: return AsString().toUtf8();
    default: CastError("Array Byte");
  }
}

int Variant::ArrayCount() const { return FType == varVariantArray ? int(FArr->Items.size()) : 0; }

const Variant& Variant::ArrayItem(int Index) const {
  if (FType != varVariantArray || Index < 0 || Index >= int(FArr->Items.size()))
    throw EVariantError(QStringLiteral("Variant array index %1 out of bounds").arg(Index));
  return FArr->Items[size_t(Index)];
}

int VarArrayLowBound(const Variant& V, int Dim) {
  if (!V.IsArray() || Dim != 1) throw EVariantError(QStringLiteral("Invalid variant array bound"));
  return 0;
}

int VarArrayHighBound(const Variant& V, int Dim) {
  if (!V.IsArray() || Dim != 1) throw EVariantError(QStringLiteral("Invalid variant array bound"));
  return V.IsBytes() ? V.AsBytes().size() - 1 : V.ArrayCount() - 1;
}

String VarToStr(const Variant& V) { return V.IsClear() ? String() : V.AsString(); }

String VarToStrDef(const Variant& V, const String& Default) {
  return V.IsClear() ? Default : V.AsString();
}

TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }

Variant VarAsType(const Variant& V, TVarType T) {
  if (V.Type() == T) return V;
  switch (T) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return Variant::FromInt(V.AsInt64(), T);
    case varSingle: return Variant(float(V.AsDouble()));
    case varDouble: return Variant(V.AsDouble());
    case varCurrency: return Variant::FromCurrencyUnits(V.AsCurrencyUnits());
    case varDate: return Variant::FromDateTime(V.AsDateTime());
    case varBoolean: return Variant(V.AsBoolean());
    case varString: case varUString: case varOleStr: return Variant(V.AsString());
    case varByteArray: return Variant(V.AsBytes());
    default:
      throw EVariantError(QStringLiteral("Invalid variant type conversion to %1").arg(VarTypeAsText(T)));
  }
}

// ---- Comparison ----------------------------------------------------------------------

static bool IsNumberKind(const Variant& V) { return V.IsNumeric() || V.IsDate(); }

static double NumberOf(const Variant& V) {
  return V.Type() == varBoolean ? (V.AsBoolean() ? 1.0 : 0.0) : V.AsDouble();
}

static int Cmp(double A, double B) { return A < B ? -1 : (A > B ? 1 : 0); }

bool VarIsWholeNumber(const Variant& V) { return V.IsOrdinal() && V.Type() != varBoolean && V.Type() != varUInt64; }

bool VarIsWholeBeyondDouble(const Variant& V) { return VarIsWholeNumber(V) && !DoubleHoldsWhole(V.AsInt64()); }

// A currency, or an integer against a currency, as an exact count of 1/10000.
static bool ExactCurrencyUnits(const Variant& V, __int128& Units) {
  if (V.Type() == varCurrency) Units = V.AsCurrencyUnits();
  else if (VarIsWholeNumber(V)) Units = __int128(V.AsInt64()) * 10000;
  else return false;
  return true;
}

// A whole number against a double, exactly: 9007199254740993 is above the
// double 9007199254740992, which it would become. A NaN equals everything, as
// Cmp has it.
static int CmpWholeReal(Int64 X, double D) {
  if (std::isnan(D)) return 0;
  if (D >= 0x1p63) return -1;
  if (D < -0x1p63) return 1;
  const double T = std::trunc(D);
  const Int64 W = Int64(T);  // exact: |T| < 2^63
  if (X != W) return X < W ? -1 : 1;
  return D > T ? -1 : (D < T ? 1 : 0);
}

int VarCompare(const Variant& A, const Variant& B, bool CaseInsensitive) {
  const bool AClear = A.IsClear(), BClear = B.IsClear();
  if (AClear || BClear) {
    if (AClear && BClear) return int(A.Type()) - int(B.Type());
    return AClear ? -1 : 1;
  }
  const bool ANum = IsNumberKind(A), BNum = IsNumberKind(B);
  if (ANum && BNum) {
    if (VarIsWholeNumber(A) && VarIsWholeNumber(B)) {
      const Int64 X = A.AsInt64(), Y = B.AsInt64();
      return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    __int128 X = 0, Y = 0;
    if ((A.Type() == varCurrency || B.Type() == varCurrency) && ExactCurrencyUnits(A, X) && ExactCurrencyUnits(B, Y))
      return X < Y ? -1 : (X > Y ? 1 : 0);
    const bool AReal = A.Type() == varDouble || A.Type() == varSingle;
    const bool BReal = B.Type() == varDouble || B.Type() == varSingle;
    if (VarIsWholeNumber(A) && BReal) return CmpWholeReal(A.AsInt64(), B.AsDouble());
    if (AReal && VarIsWholeNumber(B)) return -CmpWholeReal(B.AsInt64(), A.AsDouble());
    return Cmp(NumberOf(A), NumberOf(B));
  }
  const Qt::CaseSensitivity CS = CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (A.IsString() && B.IsString()) {
    int R = A.StringView().compare(B.StringView(), CS);
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
  }
  if (A.IsBytes() && B.IsBytes()) {
    const QByteArray X = A.AsBytes(), Y = B.AsBytes();
    return X < Y ? -1 : (X == Y ? 0 : 1);
  }
  if (A.IsArray() || B.IsArray()) {
    if (A.IsArray() && B.IsArray()) {
      const int N = std::min(A.ArrayCount(), B.ArrayCount());
      for (int I = 0; I < N; ++I)
        if (int R = VarCompare(A[I], B[I], CaseInsensitive)) return R;
      return A.ArrayCount() - B.ArrayCount();
    }
    return A.IsArray() ? 1 : -1;
  }
  // text against a number, a date or a bool
  const Variant& Txt = A.IsString() ? A : B;
  const Variant& Oth = A.IsString() ? B : A;
  const int Sign = A.IsString() ? 1 : -1;
  double D = 0;
  bool Read = false;
  if (Oth.IsDate()) Read = VarTryStrToDateTime(Txt.StringView(), D) || VarTryStrToFloat(Txt.StringView(), D);
  else if (Oth.Type() == varBoolean) {
    QStringView S = Txt.StringView().trimmed();
    if (S.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { D = 1; Read = true; }
    else if (S.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { D = 0; Read = true; }
    else if (VarTryStrToFloat(S, D)) { D = D != 0; Read = true; }
  } else Read = VarTryStrToFloat(Txt.StringView(), D);
  if (Read) return Sign * Cmp(D, NumberOf(Oth));
  const String O = Oth.AsString();
  int R = Txt.StringView().compare(QStringView(O), CS);
  return Sign * (R < 0 ? -1 : (R > 0 ? 1 : 0));
}

std::size_t VarHash(const Variant& V, bool CaseInsensitive) {
  if (V.IsClear()) return std::size_t(V.Type()) * 0x9E3779B97F4A7C15ull;
  if (IsNumberKind(V)) {
    double D = NumberOf(V);
    if (D == 0) D = 0;  // -0 and 0 alike
    return qHash(D);
  }
  if (V.IsString()) {
    QStringView S = V.StringView();
    // Text that reads as a number equals that number, so it hashes as one.
    double D = 0;
    if (!S.isEmpty() && (S.front().isDigit() || S.front() == QLatin1Char('-') ||
                         S.front() == QLatin1Char(' ') || S.front() == QLatin1Char('.') ||
                         S.front() == QLatin1Char('+')) &&
        (VarTryStrToFloat(S, D) || (S.front().isDigit() && VarTryStrToDateTime(S, D)))) {
      // text that reads as a number or a date equals that value
      if (D == 0) D = 0;
      return qHash(D);
    }
    if (CaseInsensitive) return qHash(S.toString().toCaseFolded());
    return qHash(S);
  }
  if (V.IsBytes()) return qHash(V.AsBytes());
  return 0;
}

bool Variant::operator==(const Variant& O) const {
  if (IsClear() || O.IsClear()) return FType == O.FType;
  if (IsString() != O.IsString()) return false;
  if (IsBytes() != O.IsBytes()) return false;
  if (IsArray() != O.IsArray()) return false;
  return VarCompare(*this, O, false) == 0;
}

TVariantRelationship VarCompareValue(const Variant& A, const Variant& B) {
  if (A.IsClear() || B.IsClear()) return A.Type() == B.Type() ? vrEqual : vrNotEqual;
  const int R = VarCompare(A, B, false);
  return R == 0 ? vrEqual : (R < 0 ? vrLessThan : vrGreaterThan);
}

bool VarSameValue(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrEqual; }
