// A full score as notation programs export it (tests/support/OrchestraXml.h)
// imports whole: every measure adds up to its 3/4, bar rests are
// whole-measure rests, the staff size and page are the file's, hidden notes
// are hidden but sound, the drum part stands where it is displayed, groups
// bracket their parts, and the page holds the score without growing.
#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPageObjects.h"
#include "platform/graphics/Fonts.h"
#include "support/OrchestraXml.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class XmlImportOrchestra : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }
  void SetUp() override
  {
    ImportText(Score, OrchestralScoreXml());
    ASSERT_EQ(Score.PieceCount(), 1);
    Piece = Score.GetPiece(0);
  }

  TNvScore Score;
  TNvPiece *Piece = nullptr;
};

TEST_F(XmlImportOrchestra, EveryMeasureAddsUpToItsMetre)
{
  ASSERT_EQ(Piece->PartCount(), static_cast<int>(OrchestraParts().size()));
  for (int P = 0; P < Piece->PartCount(); ++P) {
    const TNvPart &Part = *Piece->GetPart(P);
    SCOPED_TRACE(Part.Name());
    ASSERT_EQ(Part.MeasureCount(), kOrchestraMeasures);
    for (int M = 0; M < Part.MeasureCount(); ++M) {
      int End = 0;
      for (const TNvItem *Item : Part.GetMeasure(M)->Items()) {
        if (const auto *Note = dynamic_cast<const TNvNote *>(Item))
          End = std::max(End, Note->Start() + Note->Length());
        else if (const auto *Rest = dynamic_cast<const TNvPause *>(Item))
          End = std::max(End, Rest->Start() + Rest->Length());
      }
      EXPECT_EQ(End, 384) << "measure " << M + 1;
    }
  }
}

TEST_F(XmlImportOrchestra, BarRestsHiddenNotesAndDrums)
{
  // The clarinet's first bars: 3/4 bar rests without type.
  const auto Rests = ItemsOf<TNvPause>(MeasureOf(Score, 2, 0), itRest);
  ASSERT_EQ(Rests.size(), 1u);
  EXPECT_EQ(Rests[0]->Value(), 384);
  // The flute's cue note is hidden and sounds.
  const auto Cue = NotesOf(MeasureOf(Score, 0, 7));
  ASSERT_EQ(Cue.size(), 2u);
  EXPECT_TRUE(Cue[0]->Hidden);
  EXPECT_FALSE(Cue[1]->Hidden);
  // The viola's second voice of hidden rests.
  int Hidden = 0;
  for (const TNvPause *Rest : ItemsOf<TNvPause>(MeasureOf(Score, 11, 0), itRest))
    Hidden += (Rest->Flags() & TNvPause::pfHidden) != 0;
  EXPECT_EQ(Hidden, 1);
  // Snare on the third space, hi-hat crosses on the top line.
  const auto Drums = NotesOf(MeasureOf(Score, 8, 2));
  ASSERT_EQ(Drums.size(), 4u);
  EXPECT_EQ(Drums[0]->Pitch(), PitchOf(0, 5));
  EXPECT_EQ(Drums[1]->Pitch(), PitchOf(3, 5));
  EXPECT_EQ(Drums[1]->HeadKind(), 5);
  // The contrabass sounds an octave under its written notes: its clef.
  const auto Clefs = ItemsOf<TNvMark>(MeasureOf(Score, 13, 0), itClef);
  ASSERT_EQ(Clefs.size(), 1u);
  EXPECT_EQ(Clefs[0]->Kind(), 6);
}

TEST_F(XmlImportOrchestra, DirectionsStandAtTheirNotes)
{
  // Two f a beat apart in the horn.
  std::vector<int> Starts;
  for (const TNvMark *Mark : ItemsOf<TNvMark>(MeasureOf(Score, 4, 4), itDynamics))
    if (Mark->Kind() == 6)
      Starts.push_back(Mark->Start());
  EXPECT_EQ(Starts, (std::vector<int>{0, 128}));
  for (const TNvMark *Mark : ItemsOf<TNvMark>(MeasureOf(Score, 4, 4), itDynamics))
    EXPECT_EQ(Mark->XOffset(), 0);
  // pizz. in the second violins.
  const auto Words = ItemsOf<TNvLyric>(MeasureOf(Score, 10, 4), itWords);
  ASSERT_EQ(Words.size(), 1u);
  EXPECT_EQ(Words[0]->Lines().Strings(0), "pizz.");
  // The cello's crescendo after the backup starts on the second beat.
  const auto Wedges = ItemsOf<TNvMark>(MeasureOf(Score, 12, 6), itDynamics);
  ASSERT_EQ(Wedges.size(), 1u);
  EXPECT_EQ(Wedges[0]->Start(), 128);
}

TEST_F(XmlImportOrchestra, TheFilesPageHoldsTheScore)
{
  // 5.5 mm for 40 tenths: the page is A4, the staff space 1.375 mm (87 %),
  // a little smaller where the words that clear the accents of its first
  // system make that system taller than the page holds.
  const TNvPage &Page = Score.Page();
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Width), 2100, 1);
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Height), 2970, 1);
  EXPECT_LE(Score.Scale(), 87);
  EXPECT_GE(Score.Scale(), 80);
  ASSERT_GE(Score.PageRecords().size(), 1u);
  const TNvCalcPage &First = *Score.PageRecords()[0];
  ASSERT_GE(First.Systems.Count(), 1);
  const TNvCalcSystem &System = *First.Systems.Items(0);
  const int Right = (Page.PixelWidth() - Page.PixelRightMargin()) * 8;
  EXPECT_GT(System.RightX, Right * 9 / 10) << "the system takes the page's width";
  EXPECT_LE(System.BottomY, (Page.PixelHeight() - Page.PixelBottomMargin()) * 8);
  // Brackets over the woodwinds, brass and strings, a brace over the
  // violins.
  const auto Braces = ItemsOf<TNvMark>(MeasureOf(Score, 9, 0), itBrace);
  ASSERT_EQ(Braces.size(), 2u);
  EXPECT_EQ(Braces[0]->Value() + Braces[1]->Value(), 4 + 1);
}

} // namespace
} // namespace nv::test
