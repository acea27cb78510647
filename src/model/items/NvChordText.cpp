/*
 * Turns a chord's structure bytes into readable text and cuts such text into drawable pieces.
 * ChordSymbolText builds root, quality, degrees and bass in that order, using ChordNoteName for
 * the bass and for a root with kind bytes. ChordTextPieces works on any text and finds the
 * accidentals by their UTF-8 bytes. No state is kept between calls.
 */
#include "model/items/NvChordText.h"

#include <algorithm>

namespace nv {

namespace {

// Values overlap: 16 and 32 are accidental bits in a root or bass byte, but the fifth and minor in
// a kind byte, so position decides the meaning.
constexpr uint8_t kSharpBit = 16;
constexpr uint8_t kFlatBit = 32;
constexpr uint8_t kMinor = 32;
constexpr uint8_t kMajor = 48;
constexpr uint8_t kFirstDegree = 16;                    // the fifth; 17-21 the sixth to the 13th
constexpr std::string_view kSharpSign = "\xE2\x99\xAF"; // U+266F
constexpr std::string_view kFlatSign = "\xE2\x99\xAD";  // U+266D
constexpr uint8_t kSharpGlyph = 0x42;
constexpr uint8_t kFlatGlyph = 0x40;

std::string StepLetter(uint8_t Byte)
{
  static constexpr char kLetters[] = "CDEFGAB";
  const int Step = Byte & 0x0F;
  return Step > 6 ? "" : std::string(1, kLetters[Step]);
}

const char *DegreeText(uint8_t Byte)
{
  static constexpr const char *kDegrees[] = {"", "6", "7", "9", "11", "13"};
  const int Degree = Byte - kFirstDegree;
  return Degree >= 0 && Degree < 6 ? kDegrees[Degree] : "";
}

} // namespace

std::string ChordNoteName(uint8_t Byte)
{
  std::string Text = StepLetter(Byte);
  if (!Text.empty() && (Byte & kSharpBit))
    Text += kSharpSign;
  else if (!Text.empty() && (Byte & kFlatBit))
    Text += kFlatSign;
  return Text;
}

std::string ChordSymbolText(const std::vector<uint8_t> &Structure)
{
  if (Structure.size() < 3)
    return "";
  // Clamping keeps an oversized count inside the vector: 5, 1, 0, 32 gives min(5, 2) = 2, so the
  // symbol is "Cm" and no bass is left to read.
  const size_t Count = std::min<size_t>(Structure[0], Structure.size() - 2);
  if (Count == 0)
    return "";
  const uint8_t Root = Structure[2];
  std::string Text = Count > 1 ? ChordNoteName(Root) : StepLetter(Root);
  if (Text.empty())
    return "";
  if (Count == 1) {
    if (Root & kSharpBit)
      Text += '+';
    else if (Root & kFlatBit)
      Text += "dim";
  }
  // With a lone root both iterators are equal, so the loops below add nothing.
  const auto Kind = Structure.begin() + 3;
  const auto KindEnd = Structure.begin() + 2 + static_cast<long>(Count);
  // Only 18 to 21 count, so 0, 48, 17 gives "C6" while 0, 18, 48 gives "Cmaj7".
  const bool Extended = std::any_of(
      Kind, KindEnd, [](uint8_t B) { return B > kFirstDegree + 1 && B <= kFirstDegree + 5; });
  // The quality comes before the degrees, whichever order the bytes hold
  // (a major seventh may be written 18, 48).
  for (auto It = Kind; It != KindEnd; ++It) {
    if (*It == kMinor)
      Text += 'm';
    else if (*It == kMajor && Extended)
      Text += "maj";
  }
  for (auto It = Kind; It != KindEnd; ++It)
    if (*It != kMinor && *It != kMajor)
      Text += DegreeText(*It);
  const size_t BassAt = 2 + Count;
  if (Structure[1] == 1 && BassAt < Structure.size()) {
    const std::string Bass = ChordNoteName(Structure[BassAt]);
    if (!Bass.empty())
      Text += "/" + Bass;
  }
  return Text;
}

std::vector<TChordTextPiece> ChordTextPieces(std::string_view Text)
{
  std::vector<TChordTextPiece> Pieces;
  size_t From = 0;
  for (size_t I = 0; I < Text.size();) {
    const std::string_view Rest = Text.substr(I);
    const uint8_t Sign = Rest.starts_with(kSharpSign)  ? kSharpGlyph
                         : Rest.starts_with(kFlatSign) ? kFlatGlyph
                                                       : 0;
    if (!Sign) {
      ++I;
      continue;
    }
    // Skips empty runs, as before a leading sign or between two adjacent ones.
    if (I > From)
      Pieces.push_back({std::string(Text.substr(From, I - From)), 0});
    Pieces.push_back({{}, Sign});
    // Both signs take three UTF-8 bytes, so one size serves either.
    I += kSharpSign.size();
    From = I;
  }
  if (From < Text.size())
    Pieces.push_back({std::string(Text.substr(From)), 0});
  return Pieces;
}

} // namespace nv
