// A MusicXML score laid out on its pages: the header's texts stand above the
// first system, and a system distance of a print element separates that
// system from the one before it instead of opening a gap inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "layout/NvCalcRecords.h"
#include "model/NvPageObjects.h"
#include "model/NvScore.h"
#include "model/import/NvXmlImport.h"
#include "platform/graphics/Fonts.h"
#include "platform/rtl/Numeric.h"
#include "platform/rtl/Streams.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

// The piano fixture of the import tests: a flute and a piano on two staves,
// a title, a composer, rights and a new system with a system distance.
std::string FixtureText()
{
  const auto Path = std::filesystem::path(__FILE__).parent_path().parent_path() /
                    "model/import/data/piano-fixture.xml";
  std::ifstream In(Path, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

class XmlImportPageLayout : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  void SetUp() override
  {
    const std::string Xml = FixtureText();
    ASSERT_FALSE(Xml.empty());
    TMemoryStream Stream(std::vector<uint8_t>(Xml.begin(), Xml.end()));
    ImportMusicXML(Score, Stream);
    Score.Recalculate(0);
    ASSERT_GE(Score.PageRecords().size(), 1u);
    Page = Score.PageRecords()[0];
    ASSERT_GE(Page->Systems.Count(), 2);
  }

  // The page-object record of the page text whose first line is Text.
  const TNvCalcItem *TextRecord(const std::string &Text) const
  {
    for (const TNvCalcItem *R : Page->Records.InUse()) {
      const TNvItem *Item = R->AsItem();
      if (Item && Item->ItemType() == itText &&
          static_cast<const TNvText *>(Item)->Lines().Strings(0) == Text)
        return R;
    }
    return nullptr;
  }

  TNvScore Score;
  TNvCalcPage *Page = nullptr;
};

TEST_F(XmlImportPageLayout, HeaderTextsStandAboveTheFirstSystem)
{
  const TNvCalcLine &First = *Page->Lines.Items(0);
  const int Room =
      static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::Interval) * 96 / 254)) * 8;
  for (const char *Text : {"Fixture", "A. Composer"}) {
    const TNvCalcItem *R = TextRecord(Text);
    ASSERT_NE(R, nullptr) << Text;
    // The page's interval above the first staff stays free for the marks
    // above it (words, tempo, measure numbers).
    EXPECT_LE(R->Bounds.Bottom + Room, First.TopY + 8) << Text;
  }
  // The rights at the foot of the page stay below the last system.
  const TNvCalcItem *Rights = TextRecord("Public domain");
  ASSERT_NE(Rights, nullptr);
  const TNvCalcSystem &Last = *Page->Systems.Last();
  EXPECT_GT(Rights->Bounds.Top, Page->Lines.Items(Last.LastLine)->BottomY);
}

TEST_F(XmlImportPageLayout, SystemDistanceSeparatesTheSystems)
{
  // Three staves a system: the flute, the piano's two. The second system
  // keeps the gaps of the first inside it; its distance of 100 tenths of
  // 7/40 mm (17.5 mm, 66 pixels) comes above its first staff.
  ASSERT_GE(Page->Lines.Count(), 6);
  const auto Gap = [this](int Upper) {
    return Page->Lines.Items(Upper + 1)->TopY - Page->Lines.Items(Upper)->BottomY;
  };
  // Lengths are summed in tenths of a millimetre and rounded line by line.
  EXPECT_NEAR(Gap(3), Gap(0), 8);
  EXPECT_NEAR(Gap(4), Gap(1), 8);
  EXPECT_NEAR(Gap(2), Gap(0) + 66 * 8, 8);
}

} // namespace
} // namespace nv::test
