// The text of a chord symbol from its structure bytes, for chord symbols
// that an import leaves without text when the host gives none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nv {

// Structure: a count n, a bass flag, n bytes starting with the root (step
// 0-6 = C-B, bit 4 sharp, bit 5 flat) and the kind's bytes (32 minor,
// 48 major, 16 the fifth, 17-21 the sixth, seventh, ninth, 11th and 13th),
// then the bass byte when the flag is set. A root alone is a triad; its
// sharp bit then means augmented, its flat bit diminished. Answers "" for a
// structure too short to hold its root.
std::string ChordSymbolText(const std::vector<uint8_t> &Structure);

// The letter of a root or bass byte (step 0-6 = C-B) with "#" for its sharp
// bit or "b" for its flat bit; "" for a step beyond B.
std::string ChordNoteName(uint8_t Byte);

} // namespace nv
