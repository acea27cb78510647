// The text of a chord symbol's structure bytes, its accidentals in signs,
// and the pieces it is drawn in.
#include <gtest/gtest.h>

#include "model/items/NvChordText.h"

namespace nv {
namespace {

TEST(ChordSymbolText, FromTheStructureBytes)
{
  const struct
  {
    std::vector<uint8_t> Structure;
    const char *Text;
  } Cases[] = {
      {{3, 0, 0, 48, 16}, "C"}, // major
      {{3, 0, 5 | 32, 32, 16},
       "A\xE2\x99\xAD"
       "m"},                 // minor on A flat
      {{2, 0, 4, 18}, "G7"}, // dominant
      {{3, 0, 3 | 16, 48, 18},
       "F\xE2\x99\xAF"
       "maj7"}, // major seventh
      {{3, 0, 1 | 16, 18, 48},
       "D\xE2\x99\xAF"
       "maj7"},                      // major seventh as the MusicXML import writes it
      {{3, 0, 1, 32, 18}, "Dm7"},    // minor seventh
      {{3, 0, 2, 48, 17}, "E6"},     // major sixth
      {{3, 0, 6, 32, 19}, "Bm9"},    // minor ninth
      {{2, 0, 0, 21}, "C13"},        // dominant 13th
      {{1, 0, 0 | 16}, "C+"},        // augmented: the root's sharp bit
      {{1, 0, 6 | 32}, "Bdim"},      // diminished: its flat bit
      {{1, 0, 2}, "E"},              // kinds without bytes
      {{3, 1, 0, 48, 16, 4}, "C/G"}, // with a bass
      {{3, 1, 0, 48, 16, 6 | 32}, "C/B\xE2\x99\xAD"}, // a flat bass
      {{3, 1, 0, 48, 16}, "C"},                       // a bass flag without its byte
      {{9, 0, 0, 48}, "C"},                           // a count beyond the bytes
      {{3, 0, 9, 48, 16}, ""},                        // no step
      {{3, 0}, ""},                                   // no root
      {{}, ""},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(ChordSymbolText(C.Structure), C.Text) << C.Text;
}

TEST(ChordSymbolText, SignsArePiecesOfTheirOwn)
{
  const auto Pieces = ChordTextPieces("B\xE2\x99\xAD"
                                      "7\xE2\x99\xAF"
                                      "11/E\xE2\x99\xAD");
  ASSERT_EQ(Pieces.size(), 6u);
  const std::pair<std::string, uint8_t> Expected[] = {{"B", 0},   {"", 0x40},  {"7", 0},
                                                      {"", 0x42}, {"11/E", 0}, {"", 0x40}};
  for (size_t I = 0; I < Pieces.size(); ++I) {
    EXPECT_EQ(Pieces[I].Text, Expected[I].first) << I;
    EXPECT_EQ(Pieces[I].Sign, Expected[I].second) << I;
  }
  EXPECT_TRUE(ChordTextPieces("").empty());
  ASSERT_EQ(ChordTextPieces("C#m").size(), 1u) << "an ASCII sign stays text";
}

} // namespace
} // namespace nv
