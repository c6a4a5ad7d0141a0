// Sets of enumerators, as the platform's "set of" types.
#pragma once

#include <cstdint>
#include <initializer_list>

// Holds a set as a 64-bit mask with one bit per enumerator value, so E's values must lie from 0 to
// 63. For example, {value 0, value 2} has Bits() equal to 5.
template <class E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Items) {
    for (E Item : Items) FBits |= Bit(Item);
  }
  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  constexpr TSet& Include(E Item) { FBits |= Bit(Item); return *this; }
  constexpr TSet& Exclude(E Item) { FBits &= ~Bit(Item); return *this; }
  constexpr TSet& Set(E Item, bool On) { return On ? Include(Item) : Exclude(Item); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint64_t Bits() const { return FBits; }
  // Takes the raw mask as it is, for example to restore a value saved with Bits().
  static constexpr TSet FromBits(std::uint64_t Bits) { TSet S; S.FBits = Bits; return S; }

  constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
  // "-" is set difference and "*" is intersection; "+" is union.
  constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
  constexpr TSet operator+(E Item) const { return FromBits(FBits | Bit(Item)); }
  constexpr TSet operator-(E Item) const { return FromBits(FBits & ~Bit(Item)); }
  constexpr TSet& operator+=(TSet O) { FBits |= O.FBits; return *this; }
  constexpr TSet& operator-=(TSet O) { FBits &= ~O.FBits; return *this; }
  constexpr TSet& operator+=(E Item) { return Include(Item); }
  constexpr TSet& operator-=(E Item) { return Exclude(Item); }
  // Two sets are equal when their masks are equal.
  constexpr bool operator==(const TSet&) const = default;
  // True when every member of O is in this set.
  constexpr bool ContainsAll(TSet O) const { return (FBits & O.FBits) == O.FBits; }

private:
  // Shifting by 64 or more is undefined in C++, which is why enumerator values must stay below 64.
  static constexpr std::uint64_t Bit(E Item) { return std::uint64_t(1) << static_cast<unsigned>(Item); }
  std::uint64_t FBits = 0;
};
