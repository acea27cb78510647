// The fixed block of a container record (score settings, page setup, piece,
// part, staff, voice, measure, column): a byte array whose layout is a file
// format. Readers copy stored bytes into it as they are; the classes read and
// write their named fields through these little-endian accessors at fixed
// offsets, never by overlaying a C++ struct.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/rtl/ExtendedFloat.h"

namespace nv {

template <std::size_t N> class TNvFixedBlock
{
public:
  static constexpr std::size_t Size = N;

  std::span<uint8_t, N> Bytes() { return FBytes; }
  std::span<const uint8_t, N> Bytes() const { return FBytes; }

  // Copies min(Source size, N) bytes to the front of the block; the rest keeps
  // its value. Answers the number of bytes copied.
  std::size_t CopyFrom(std::span<const uint8_t> Source)
  {
    const std::size_t Count = std::min(Source.size(), N);
    std::copy_n(Source.begin(), Count, FBytes.begin());
    return Count;
  }

  uint8_t U8(std::size_t Offset) const { return FBytes[Offset]; }
  uint16_t U16(std::size_t Offset) const
  {
    return static_cast<uint16_t>(FBytes[Offset] | (FBytes[Offset + 1] << 8));
  }
  int16_t I16(std::size_t Offset) const { return static_cast<int16_t>(U16(Offset)); }
  uint32_t U32(std::size_t Offset) const
  {
    return static_cast<uint32_t>(U16(Offset)) | (static_cast<uint32_t>(U16(Offset + 2)) << 16);
  }
  int32_t I32(std::size_t Offset) const { return static_cast<int32_t>(U32(Offset)); }
  double Extended(std::size_t Offset) const
  {
    return ExtendedToDouble(std::span<const uint8_t, 10>(FBytes.data() + Offset, 10));
  }

  void SetU8(std::size_t Offset, uint8_t Value) { FBytes[Offset] = Value; }
  void SetU16(std::size_t Offset, uint16_t Value)
  {
    FBytes[Offset] = static_cast<uint8_t>(Value);
    FBytes[Offset + 1] = static_cast<uint8_t>(Value >> 8);
  }
  void SetI16(std::size_t Offset, int16_t Value) { SetU16(Offset, static_cast<uint16_t>(Value)); }
  void SetU32(std::size_t Offset, uint32_t Value)
  {
    SetU16(Offset, static_cast<uint16_t>(Value));
    SetU16(Offset + 2, static_cast<uint16_t>(Value >> 16));
  }
  void SetI32(std::size_t Offset, int32_t Value) { SetU32(Offset, static_cast<uint32_t>(Value)); }
  void SetExtended(std::size_t Offset, double Value)
  {
    const TExtendedBytes Bytes = DoubleToExtended(Value);
    std::copy(Bytes.begin(), Bytes.end(), FBytes.begin() + Offset);
  }

  bool operator==(const TNvFixedBlock &) const = default;

private:
  std::array<uint8_t, N> FBytes{};
};

} // namespace nv
