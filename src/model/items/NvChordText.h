// The text of a chord symbol from its structure bytes, for chord symbols
// that an import leaves without text when the host gives none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// Structure: a count n, a bass flag, n bytes starting with the root (step
// 0-6 = C-B, bit 4 sharp, bit 5 flat) and the kind's bytes (32 minor,
// 48 major, 16 the fifth, 17-21 the sixth, seventh, ninth, 11th and 13th),
// then the bass byte when the flag is set. A root alone is a triad; its
// sharp bit then means augmented, its flat bit diminished. Answers "" for a
// structure too short to hold its root.
std::string ChordSymbolText(const std::vector<uint8_t> &Structure);

// The letter of a root or bass byte (step 0-6 = C-B) with the sharp sign
// (U+266F) for its sharp bit or the flat sign (U+266D) for its flat bit, as
// engravers print them; "" for a step beyond B.
std::string ChordNoteName(uint8_t Byte);

// A chord symbol's text in the pieces it is drawn in: runs of text, and the
// sharp and flat signs (U+266F, U+266D), which the music font draws (Sign
// its glyph: 0x42 sharp, 0x40 flat; 0 for text).
struct TChordTextPiece
{
  std::string Text;
  uint8_t Sign = 0;
};
std::vector<TChordTextPiece> ChordTextPieces(std::string_view Text);
// The size of the signs against the text's, in percent: a third larger, so
// that their staff space is a third of the text's size.
inline constexpr int kChordSignPercent = 133;

} // namespace nv
