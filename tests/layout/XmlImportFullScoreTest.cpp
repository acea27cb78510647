// A full score of 25 staves (tests/support/FullScoreXml.h) keeps the page of
// its defaults: the notation shrinks until the first system fits, each of
// the file's pages holds its own bars, the copyright line stays below the
// music, every system names every part, the groups' barlines run through
// their gaps, and the harp's bar rests hang inside their staves.
#include <gtest/gtest.h>

#include "layout/NvCalcRecords.h"
#include "layout/PageTextRecords.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPageObjects.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "support/FullScoreXml.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

class XmlImportFullScore : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }
  void SetUp() override
  {
    Score.BeginUpdate();
    ImportText(Score, FullScoreXml());
    Score.EndUpdate();
    ASSERT_EQ(Score.PieceCount(), 1);
    Piece = Score.GetPiece(0);
  }

  TNvScore Score;
  TNvPiece *Piece = nullptr;
};

TEST_F(XmlImportFullScore, PrintsOnItsOwnPageWithEveryPageOfTheFile)
{
  const TNvPage &Page = Score.Page();
  const double Tenth = kFullScoreMillimeters / kFullScoreTenths * 10; // tenths of a mm
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Width), kFullScorePageWidth * Tenth, 1);
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Height), kFullScorePageHeight * Tenth, 1);
  // The file's staff space would make the first system half again as tall
  // as the page: the notation is smaller instead.
  EXPECT_LT(Score.Scale(), 100 * 100 / 150);
  EXPECT_GE(Score.Scale(), 40);
  // Three pages of four bars each, as the file breaks them.
  ASSERT_EQ(Score.PageCount, 3);
  const int Bottom = (Page.PixelHeight() - Page.PixelBottomMargin()) * 8;
  for (int P = 0; P < 3; ++P) {
    SCOPED_TRACE(P);
    const TNvCalcPage &Calc = *Score.PageRecords()[static_cast<size_t>(P)];
    ASSERT_EQ(Calc.Systems.Count(), 1);
    const TNvCalcSystem &System = *Calc.Systems.Items(0);
    EXPECT_EQ(System.Columns.size(), 4u);
    EXPECT_EQ(System.LastLine - System.FirstLine + 1, 25);
    EXPECT_LE(System.BottomY, Bottom);
  }
  // The copyright stands under the last staff of page 1.
  const TNvCalcPage &First = *Score.PageRecords()[0];
  const TNvCalcItem *Rights = PageTextRecord(First, "Copyright the composer");
  ASSERT_NE(Rights, nullptr);
  EXPECT_GT(Rights->Bounds.Top, First.Systems.Items(0)->BottomY);
}

// Every system names every part: the first with the names, the later ones
// (each on a page of its own) with the abbreviations, each left of the
// system beside its part's staves.
TEST_F(XmlImportFullScore, EverySystemNamesEveryPart)
{
  ASSERT_EQ(Score.PageCount, 3);
  for (int P = 0; P < 3; ++P) {
    SCOPED_TRACE(P);
    const TNvCalcPage &Page = *Score.PageRecords()[static_cast<size_t>(P)];
    const TNvCalcSystem &System = *Page.Systems.Items(0);
    std::vector<std::string> Names;
    for (const TNvCalcItem *R : System.Columns.front()->Records.InUse()) {
      const auto *Label = dynamic_cast<const TNvLyric *>(R->AsItem());
      if (!Label || Label->ItemType() != itPartLabel || (R->Flags & kCalcHidden))
        continue;
      Names.push_back(Label->Lines().Strings(0));
      EXPECT_LE(R->Bounds.Right, System.Columns.front()->LeftX - System.BraceWidth) << Names.back();
      const TNvCalcSystemPart *Part = System.Parts.Items(R->Staff->Part()->GetIndex());
      ASSERT_NE(Part, nullptr);
      EXPECT_LT(R->Bounds.Top, Part->BottomY) << Names.back();
      EXPECT_GT(R->Bounds.Bottom, Part->TopY) << Names.back();
    }
    std::vector<std::string> Expected;
    for (const TFullScorePart &Part : FullScoreParts())
      Expected.push_back(P == 0 ? Part.Name : Part.Abbreviation);
    EXPECT_EQ(Names, Expected);
  }
}

TEST_F(XmlImportFullScore, GroupsJoinTheirBarlinesAndHarpRestsHangInTheirStaves)
{
  // Woodwinds, brass and strings each share one barline word; timpani,
  // percussion and harp keep their own.
  std::vector<int> Words;
  for (int P = 0; P < Piece->PartCount(); ++P)
    for (int S = 0; S < Piece->GetPart(P)->StaffCount(); ++S)
      Words.push_back(Piece->GetPart(P)->GetStaff(S)->BarlineGroup());
  std::vector<int> Expected;
  for (int I = 0; I < 10; ++I)
    Expected.push_back(0);
  for (int I = 0; I < 6; ++I)
    Expected.push_back(10);
  Expected.insert(Expected.end(), {16, 17, 18, 18});
  for (int I = 0; I < 5; ++I)
    Expected.push_back(19);
  EXPECT_EQ(Words, Expected);
  const int Harp = 18;
  for (int M = 0; M < kFullScoreMeasures; ++M) {
    for (const TNvPause *Rest : ItemsOf<TNvPause>(MeasureOf(Score, Harp, M), itRest)) {
      EXPECT_EQ(Rest->VerticalOffset(), 0) << "measure " << M + 1;
      EXPECT_EQ(Rest->Value(), 512);
    }
  }
}

} // namespace
} // namespace nv::test
