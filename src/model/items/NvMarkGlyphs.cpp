// The one glyph table of the single-glyph marks and the clefs, for the
// layout and the painter.
#include "model/items/NvMarkGlyphs.h"

#include <cstddef>
#include <iterator>

#include "model/NvTypes.h"

namespace nv {

namespace {

// The glyph at Kind of a short table, 0 beyond it.
template <std::size_t N> uint8_t Pick(const uint8_t (&Table)[N], uint8_t Kind)
{
  // The table's length is deduced from the array, so a table can grow with no second number to
  // keep in step. A 0 stored as a hole inside a table answers the same as a kind past its end.
  return Kind < N ? Table[Kind] : 0;
}

constexpr uint8_t kTrillSign = 0x9D;

// The position in this list is the kind less kFirstComposedDynamics: "ffz" at index 13 is kind 73.
// Inserting or reordering entries would renumber kinds, so new ones belong at the end. Each text
// may use only the letters that DynamicsLetterGlyphs accepts, or it would draw nothing.
constexpr std::string_view kComposedDynamics[] = {
    "pppp", "ppppp", "pppppp", "ffff", "fffff", "ffffff", "sfp",  "sfpp", "rf",  "rfz",
    "n",    "pf",    "sfzp",   "ffz",  "fffz",  "sfff",   "sfffz", "sffp", "mfz", "mfp",
};

// The music font's dynamics letters.
uint8_t DynamicsLetterGlyph(char Letter)
{
  switch (Letter) {
  case 'p':
    return 0x69;
  case 'f':
    return 0x6F;
  case 'm':
    return 0x47;
  case 'r':
    return 0x48;
  case 's':
    return 0x49;
  case 'z':
    return 0x4A;
  default:
    // DynamicsLetterGlyphs lets only its seven letters through, so just 'n' arrives here.
    return 0x4B; // n
  }
}

} // namespace

uint8_t ComposedDynamicsKind(std::string_view Letters)
{
  for (size_t I = 0; I < std::size(kComposedDynamics); ++I)
    if (kComposedDynamics[I] == Letters)
      return static_cast<uint8_t>(kFirstComposedDynamics + I);
  // Composed kinds start at 60, so 0 can mean "none" here; but 0 is also the kind of a
  // single-glyph dynamics, so a caller must test for it before using the result as a kind.
  return 0;
}

std::string DynamicsLetterGlyphs(std::string_view Letters)
{
  std::string Glyphs;
  for (const char Letter : Letters) {
    // One foreign character drops the glyphs gathered so far, so a text is never drawn in part.
    if (std::string_view("pmfrszn").find(Letter) == std::string_view::npos)
      return {};
    Glyphs += static_cast<char>(DynamicsLetterGlyph(Letter));
  }
  return Glyphs;
}

std::string DynamicsGlyphs(uint8_t Kind)
{
  if (const uint8_t Glyph = MarkGlyph(itDynamics, Kind))
    return std::string(1, static_cast<char>(Glyph));
  // The subtraction is unsigned and wraps for kinds below 60, hence the separate lower-bound test
  // next to the index test. Kind 73 gives index 13, "ffz", and so the bytes 0x6F 0x6F 0x4A.
  const size_t Index = Kind - size_t{kFirstComposedDynamics};
  if (Kind < kFirstComposedDynamics || Index >= std::size(kComposedDynamics))
    return {};
  return DynamicsLetterGlyphs(kComposedDynamics[Index]);
}

uint8_t HeadGlyphOfValue(int Value)
{
  // From 2048 up the tests are ranges, so 3000 still gives 0xF0; below that only the exact values
  // match, and 768 falls through to '5'.
  return Value >= 4096   ? 0xF1
         : Value >= 2048 ? 0xF0
         : Value == 1024 ? ')'
         : Value == 512  ? '*'
         : Value == 256  ? '4'
                         : '5';
}

uint8_t MarkGlyph(uint8_t ItemType, uint8_t Kind)
{
  static constexpr uint8_t Turns[] = {0x7C, 0x7D, 0x7E, 0x7F, 0xB7};
  static constexpr uint8_t Mordents[] = {0x86, 0x87, 0x88, 0x89};
  // Kinds 2 to 4 are holes that keep 5 to 8 at their own index.
  static constexpr uint8_t Fermatas[] = {0x8C, 0x8D, 0, 0, 0, 0x8E, 0x8F, 0x90, 0x91};
  // Kinds 24-27 pair above and below like 10-23; 28 on are single forms.
  static constexpr uint8_t Accents[] = {
      0xA4, 0xA6, 0,    0xA5, 0,    0,    0,    0,    0,    0xDF, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC,
      0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0x62, 0x63, 0x64, 0x76, 0x60, 0x61,
      0x77, 0x84, 0x85, 0x8A, 0x8B, 0x92, 0x93, 0xA1, 0xA2, 0x9C, 0xA3, 0xA7, 0xB6, 0x81};
  static constexpr uint8_t Pedals[] = {0x7A, 0x7B};
  static constexpr uint8_t GlyphLines[] = {0, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B};
  static constexpr uint8_t Pairs[] = {0x82, 0x83};
  switch (ItemType) {
  case itDynamics:
    // The glyphs run on from 'i' without a gap, so kind 12 gives 'u'; the limit keeps hairpins and
    // composed kinds out.
    return Kind <= 12 ? static_cast<uint8_t>('i' + Kind) : 0;
  case itTrill:
    return Kind != 0 ? kTrillSign : 0;
  case itTurn:
    return Pick(Turns, Kind);
  case itMordent:
    return Pick(Mordents, Kind);
  case itFermata:
    return Pick(Fermatas, Kind);
  case itAccent:
    return Pick(Accents, Kind);
  case itPedal:
    return Pick(Pedals, Kind);
  case itGlyphLine:
    return Pick(GlyphLines, Kind);
  case itGlyphMark:
    return 0x80;
  case itNoteGlyphG:
    return 'g';
  case itNoteGlyphH:
    return 'h';
  case itNoteGlyphPair:
    return Pick(Pairs, Kind);
  case itSegno:
    return 'x';
  case itCoda:
    return 'y';
  default:
    return 0;
  }
}

uint8_t AccidentalGlyph(int Kind)
{
  if (Kind >= 0 && Kind <= 6)
    return static_cast<uint8_t>(64 + Kind);
  // Kind 103 gives 232. This run ends at 233 and the next begins at 234, so the codes are
  // continuous although the kinds are not.
  if (Kind >= 101 && Kind <= 104)
    return static_cast<uint8_t>(230 + Kind - 101);
  if (Kind >= 133 && Kind <= 138)
    return static_cast<uint8_t>(234 + Kind - 133);
  return 0;
}

uint8_t TrillAccidentalGlyph(uint8_t Kind)
{
  // These are the codes that AccidentalGlyph gives for its kinds 0, 2 and 4, but trills number
  // them 2, 3 and 4, so the two sets of kinds cannot be interchanged.
  static constexpr uint8_t Accidentals[] = {0, 0, 0x40, 0x42, 0x44};
  return Pick(Accidentals, Kind);
}

uint8_t ClefGlyph(int ClefCode)
{
  static constexpr uint8_t G = 34, F = 35, C = 36;
  static constexpr uint8_t Clefs[] = {0, G, F, C, G, G, F, F, C, C, C,
                                      C, G, 0, 0, 0, G, G, F, G, F, F};
  return ClefCode >= 0 && ClefCode < static_cast<int>(std::size(Clefs)) ? Clefs[ClefCode] : 0;
}

int ClefBaselineSpaces(int ClefCode)
{
  // Indexed by clef code in parallel with the table in ClefGlyph; a change to one needs the other
  // checked. Code 11 is a C clef whose true distance is 0, so a 0 here does not tell that a clef
  // has no glyph; ask ClefGlyph for that.
  static constexpr uint8_t Spaces[] = {0, 4, 1, 2, 4, 4, 1, 2, 1, 4, 3,
                                       0, 4, 0, 0, 0, 4, 4, 1, 5, 1, 1};
  return ClefCode >= 0 && ClefCode < static_cast<int>(std::size(Spaces)) ? Spaces[ClefCode] : 0;
}

std::string MarkLetters(uint8_t ItemType, uint8_t Kind)
{
  // The empty texts at 6 to 10 keep the right hand's letters at 11 to 15.
  static constexpr const char *Fingers[] = {"0", "1", "2", "3", "4", "5", "",  "",
                                            "",  "",  "",  "p", "i", "m", "a", "e"};
  static constexpr const char *Techniques[] = {"H", "P", "T", "S"};
  if (ItemType == itFingering)
    return Kind < std::size(Fingers) ? Fingers[Kind] : "";
  if (ItemType == itTechniqueLetter)
    return Kind < std::size(Techniques) ? Techniques[Kind] : "";
  return "";
}

std::string FingeringText(uint8_t Kind, int Value)
{
  // Kinds 16 and 17 lie just past the letters table, where MarkLetters would answer an empty text,
  // so they are handled first.
  if (Kind == kFretFingering || Kind == kStringFingering)
    return std::to_string(Value);
  return MarkLetters(itFingering, Kind);
}

} // namespace nv
