// Variant: one value of any of the runtime's simple kinds, with Empty
// (unassigned) and Null (no value, as in a database) kept apart.
//
// A Variant is 16 bytes: the payload (integer, double, bool or a pointer to a
// shared, reference-counted block for text, bytes and arrays) and its type tag.
// Copies of text share the block, so a dataset row of Variants costs no heap
// allocation per cell beyond the text itself.
#pragma once

#include "SysExcept.h"
#include "System.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <initializer_list>
#include <vector>

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
// A byte array (the value of a blob field).
constexpr TVarType varByteArray = varArray | varByte;
// An array of Variants (VarArrayOf).
constexpr TVarType varVariantArray = varArray | varVariant;

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

class Variant {
public:
  Variant() noexcept : FInt(0), FType(varEmpty) {}
  Variant(int V) noexcept : FInt(V), FType(varInteger) {}
  Variant(unsigned V) noexcept : FInt(V), FType(varLongWord) {}
  Variant(long V) noexcept : FInt(V), FType(varInt64) {}
  Variant(long long V) noexcept : FInt(V), FType(varInt64) {}
  Variant(unsigned long V) noexcept : FInt(Int64(V)), FType(varUInt64) {}
  Variant(unsigned long long V) noexcept : FInt(Int64(V)), FType(varUInt64) {}
  Variant(short V) noexcept : FInt(V), FType(varSmallint) {}
  Variant(unsigned char V) noexcept : FInt(V), FType(varByte) {}
  Variant(double V) noexcept : FDbl(V), FType(varDouble) {}
  Variant(float V) noexcept : FDbl(V), FType(varSingle) {}
  Variant(bool V) noexcept : FInt(0), FType(varBoolean) { FBool = V; }
  Variant(const String& V);
  Variant(QStringView V);
  Variant(const char* V);  // UTF-8 text
  Variant(const char16_t* V);
  // A byte array (blob value).
  Variant(const QByteArray& V);
  Variant(const Variant& O) noexcept;
  Variant(Variant&& O) noexcept : FInt(O.FInt), FType(O.FType) { O.FType = varEmpty; O.FInt = 0; }
  ~Variant() { Release(); }
  Variant& operator=(const Variant& O) noexcept;
  Variant& operator=(Variant&& O) noexcept;

  static Variant Null() { Variant V; V.FType = varNull; return V; }
  static Variant FromDateTime(TDateTime V) { Variant R(V); R.FType = varDate; return R; }
  // A currency holds four exact decimals: a count of 1/10000 (see
  // SysUtilsDecimal.h). From a double, the shortest decimal that reads back as
  // it, rounded to four decimals; EVariantError when it is beyond the range.
  static Variant FromCurrency(Currency V);
  static Variant FromCurrencyUnits(Int64 Units) { Variant R(Units); R.FType = varCurrency; return R; }
  static Variant FromBytes(const QByteArray& V) { return Variant(V); }
  // An integer of the given integer kind (varSmallint ... varUInt64).
  static Variant FromInt(Int64 V, TVarType Kind);

  TVarType Type() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  // Empty or Null.
  bool IsClear() const { return FType <= varNull; }
  bool IsString() const { return FType == varUString; }
  bool IsOrdinal() const;  // integer kinds and bool
  bool IsFloat() const { return FType == varDouble || FType == varSingle || FType == varCurrency; }
  bool IsNumeric() const { return IsOrdinal() || IsFloat(); }
  bool IsDate() const { return FType == varDate; }
  bool IsBytes() const { return FType == varByteArray; }
  bool IsArray() const { return (FType & varArray) != 0; }

  // Conversions. Empty converts to 0, "" or False; Null and text that is no
  // number raise EVariantError (VarToStr turns Null into ""). Numbers and dates
  // become text with the global FormatSettings (FloatToStr, DateTimeToStr); text
  // is read in the user's format first, then in the invariant forms below.
  String AsString() const;
  int AsInteger() const;
  Int64 AsInt64() const;
  double AsDouble() const;
  Currency AsCurrency() const { return AsDouble(); }
  // The value as a currency's count of 1/10000: exact for a currency, an
  // integer or text (read as AsDouble reads it), rounded to four decimals from
  // a double. EVariantError when it is no number or beyond the currency's range.
  Int64 AsCurrencyUnits() const;
  // The same without raising: false when it is no number, and when it is one
  // beyond the range, which sets Overflow.
  bool TryAsCurrencyUnits(Int64& Units, bool* Overflow = nullptr) const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  QByteArray AsBytes() const;
  // The text without copying it; empty unless the Variant holds text.
  QStringView StringView() const;

  // Arrays (VarArrayOf): the items, 0-based.
  int ArrayCount() const;
  const Variant& ArrayItem(int Index) const;
  const Variant& operator[](int Index) const { return ArrayItem(Index); }

  // Same value: Empty equals Empty, Null equals Null, numbers (and dates and
  // bools) by value across kinds, text exactly, bytes exactly.
  bool operator==(const Variant& O) const;
  bool operator!=(const Variant& O) const { return !(*this == O); }

  // Internal representation, for array construction.
  struct ArrBlock;

private:
  struct StrBlock;
  struct BytesBlock;
  void Release() noexcept;
  void AddRef() const noexcept;
  [[noreturn]] void CastError(const char* To) const;

  union {
    Int64 FInt;
    double FDbl;
    bool FBool;
    StrBlock* FStr;
    BytesBlock* FBytes;
    ArrBlock* FArr;
  };
  TVarType FType;

  friend Variant VarArrayOf(std::initializer_list<Variant> Items);
  friend Variant VarArrayOf(const std::vector<Variant>& Items);
};

static_assert(sizeof(Variant) == 16, "Variant must stay compact");

inline Variant Null() { return Variant::Null(); }
inline Variant Unassigned() { return Variant(); }

Variant VarArrayOf(std::initializer_list<Variant> Items);
Variant VarArrayOf(const std::vector<Variant>& Items);

inline TVarType VarType(const Variant& V) { return V.Type(); }
inline bool VarIsNull(const Variant& V) { return V.IsNull(); }
inline bool VarIsEmpty(const Variant& V) { return V.IsEmpty(); }
inline bool VarIsClear(const Variant& V) { return V.IsClear(); }
inline bool VarIsStr(const Variant& V) { return V.IsString(); }
inline bool VarIsNumeric(const Variant& V) { return V.IsNumeric(); }
inline bool VarIsOrdinal(const Variant& V) { return V.IsOrdinal(); }
inline bool VarIsFloat(const Variant& V) { return V.IsFloat(); }
inline bool VarIsArray(const Variant& V) { return V.IsArray(); }
int VarArrayLowBound(const Variant& V, int Dim);
int VarArrayHighBound(const Variant& V, int Dim);
// The text of V; Null and Empty give "".
String VarToStr(const Variant& V);
String VarToStrDef(const Variant& V, const String& Default);
TDateTime VarToDateTime(const Variant& V);
// V converted to the kind VarType (raises EVariantError when it can't be).
Variant VarAsType(const Variant& V, TVarType AType);
// Name of a variant type ("Integer", "UnicodeString", "Null" ...).
String VarTypeAsText(TVarType AType);
// Compares as the runtime does: Null or Empty against a value gives vrNotEqual
// unless both are the same; text is compared exactly.
TVariantRelationship VarCompareValue(const Variant& A, const Variant& B);
bool VarSameValue(const Variant& A, const Variant& B);

// Total order used by sorting, filtering and locating: Empty and Null first,
// then values; numbers, dates and bools by value; text by letters ignoring case
// when CaseInsensitive (the Access engine's way); text against a number as
// numbers when the text reads as one, else as text. Returns <0, 0, >0.
int VarCompare(const Variant& A, const Variant& B, bool CaseInsensitive = true);
// A signed whole number (no bool, no unsigned 64-bit value, no currency).
bool VarIsWholeNumber(const Variant& V);
// Such a whole number that a double cannot hold (beyond 2^53, with a low bit
// set): the double it would become is another number.
bool VarIsWholeBeyondDouble(const Variant& V);
// A hash consistent with VarCompare(A, B, CaseInsensitive) == 0.
std::size_t VarHash(const Variant& V, bool CaseInsensitive = true);

// Text <-> number and date conversions of the variant layer, with "." as the
// decimal point and ISO dates, independent of the machine's locale.
String VarFloatToStr(double V);
String VarDateTimeToStr(TDateTime V);
// Reads "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]", "hh:nn[:ss]", "m/d/yyyy[ time]" and
// "d.m.yyyy[ time]"; false when Text is none of these.
bool VarTryStrToDateTime(QStringView Text, TDateTime& Value);
bool VarTryStrToFloat(QStringView Text, double& Value);
