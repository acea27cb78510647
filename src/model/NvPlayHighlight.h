// The highlight of a sounding note or lyric syllable: bit 0x40 of its
// runtime play flags. A view's playback thread sets and clears it while the
// main thread paints, so both sides go through these atomic accessors.
#pragma once

#include <atomic>
#include <cstdint>

namespace nv {

inline constexpr uint8_t kPlayHighlight = 0x40;

inline void SetPlayHighlight(uint8_t &Flags, bool On)
{
  std::atomic_ref<uint8_t> Bits(Flags);
  if (On)
    Bits.fetch_or(kPlayHighlight, std::memory_order_relaxed);
  else
    Bits.fetch_and(static_cast<uint8_t>(~kPlayHighlight), std::memory_order_relaxed);
}

inline bool PlayHighlighted(const uint8_t &Flags)
{
  return (std::atomic_ref<uint8_t>(const_cast<uint8_t &>(Flags)).load(std::memory_order_relaxed) &
          kPlayHighlight) != 0;
}

} // namespace nv
