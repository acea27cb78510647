// Imported long values and composed dynamics laid out: the dots of a breve,
// a long and a maxima stand after their heads, measured as they are drawn;
// a dynamics composed of letters takes the width of its letters; an enclosed
// accidental keeps clear of its head.
#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvMeasure.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class XmlImportValuesLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  TNvMeasure &Import(const std::string &Body, int Beats)
  {
    ImportText(Score, OnePart("<measure number=\"1\"><attributes><divisions>1</divisions><time>"
                              "<beats>" +
                              std::to_string(Beats) +
                              "</beats><beat-type>4</beat-type></time></attributes>" + Body +
                              "</measure>"));
    Score.Recalculate(0);
    return MeasureOf(Score, 0, 0);
  }

  TNvScore Score;
};

TEST_F(XmlImportValuesLayout, DotsStandAfterTheHeadsOfLongValues)
{
  TNvMeasure &M =
      Import(Note("C", 5, 12, "breve", "<dot/>") + Note("C", 5, 24, "long", "<dot/>") +
                 Note("C", 5, 48, "maxima", "<dot/>") + Note("C", 5, 6, "whole", "<dot/>"),
             90);
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  int Previous = 0;
  for (size_t I = 0; I < 3; ++I) {
    SCOPED_TRACE(Notes[I]->Value());
    const TNvCalcItem *Head = Notes[I]->CalcItem();
    const auto Dots = AttachedOf(*Notes[I], itDots);
    ASSERT_TRUE(Head);
    ASSERT_EQ(Dots.size(), 1u);
    ASSERT_TRUE(Dots[0]->CalcItem());
    EXPECT_GE(Dots[0]->CalcItem()->Bounds.Left, Head->Bounds.Right) << "the dot after the head";
    const int Width = Head->Bounds.Right - Head->Bounds.Left;
    if (I == 2) {
      EXPECT_GT(Width, Previous) << "the maxima twice a long";
    }
    Previous = Width;
  }
}

TEST_F(XmlImportValuesLayout, ComposedDynamicsTakeTheWidthOfTheirLetters)
{
  const auto Dynamics = [&](const std::string &Child) {
    return "<direction placement=\"below\"><direction-type><dynamics><" + Child +
           "/></dynamics></direction-type></direction>";
  };
  TNvMeasure &M =
      Import(Dynamics("p") + Note("C", 5, 1, "quarter") + Dynamics("pppp") +
                 Note("C", 5, 1, "quarter") + Dynamics("pppppp") + Note("C", 5, 2, "half"),
             4);
  const auto Marks = ItemsOf<TNvMark>(M, itDynamics);
  ASSERT_EQ(Marks.size(), 3u);
  std::vector<int> Widths;
  for (const TNvMark *Mark : Marks) {
    ASSERT_TRUE(Mark->CalcItem());
    Widths.push_back(Mark->CalcItem()->Bounds.Right - Mark->CalcItem()->Bounds.Left);
  }
  EXPECT_GT(Widths[1], 3 * Widths[0]);
  EXPECT_GT(Widths[2], Widths[1]);
}

// A sign in parentheses or brackets stands clear of its head, as a plain one
// does.
TEST_F(XmlImportValuesLayout, EnclosedAccidentalsStandClearOfTheirHeads)
{
  const auto Sharp = [](const std::string &Accidental) {
    return "<note><pitch><step>C</step><alter>1</alter><octave>5</octave></pitch><duration>1"
           "</duration><type>quarter</type>" +
           Accidental + "</note>";
  };
  TNvMeasure &M = Import(Sharp("<accidental>sharp</accidental>") +
                             Sharp("<accidental cautionary=\"yes\">sharp</accidental>") +
                             Sharp("<accidental editorial=\"yes\">sharp</accidental>") +
                             Note("C", 5, 1, "quarter"),
                         4);
  const auto Notes = NotesOf(M);
  ASSERT_EQ(Notes.size(), 4u);
  // How far each sign's right edge stands from its head's left.
  std::vector<int> Gaps;
  for (int I = 0; I < 3; ++I) {
    const auto Signs = AttachedOf(*Notes[I], itAccidental);
    ASSERT_EQ(Signs.size(), 1u);
    ASSERT_TRUE(Signs[0]->CalcItem() && Notes[I]->CalcItem());
    Gaps.push_back(Notes[I]->CalcItem()->Bounds.Left - Signs[0]->CalcItem()->Bounds.Right);
  }
  // The closing bracket (three units) stands in the gap.
  EXPECT_GE(Gaps[1], Gaps[0] + 16) << "parentheses";
  EXPECT_GE(Gaps[2], Gaps[0] + 16) << "brackets";
}

} // namespace
} // namespace nv::test
