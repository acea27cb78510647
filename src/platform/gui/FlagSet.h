// A small set of enumeration members, as the platform's set types are
// (shift states, control styles): members are bit numbers below 32.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace nv {

template <class TEnum> class TFlagSet
{
public:
  constexpr TFlagSet() = default;
  constexpr TFlagSet(std::initializer_list<TEnum> Members)
  {
    for (TEnum M : Members)
      FBits |= Bit(M);
  }
  constexpr bool Contains(TEnum M) const { return (FBits & Bit(M)) != 0; }
  constexpr TFlagSet &Include(TEnum M)
  {
    FBits |= Bit(M);
    return *this;
  }
  constexpr TFlagSet &Exclude(TEnum M)
  {
    FBits &= ~Bit(M);
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr std::uint32_t Bits() const { return FBits; }
  friend constexpr bool operator==(TFlagSet, TFlagSet) = default;

private:
  static constexpr std::uint32_t Bit(TEnum M) { return std::uint32_t(1) << unsigned(M); }
  std::uint32_t FBits = 0;
};

} // namespace nv
