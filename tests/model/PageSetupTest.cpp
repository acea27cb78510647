// The page setup: units, paper sizes and orientation, the bounds of its
// writers, what each change does to the score, and the pixel getters.
#include <cmath>
#include <limits>

#include "ScoreFixture.h"
#include "model/NvRoutins.h"

namespace nv::test {
namespace {

// Lengths are converted between units in floating point, so they are compared within this
// tolerance.
constexpr double kEps = 1e-9;

class PageSetupTest : public ScoreFixture
{
protected:
  // A reference to the score's own page, so every setter called here also reaches the score, its
  // host and its view.
  TNvPage &Page = Score.Page();
  // Tenths gives a length in tenths of a millimetre whatever unit is set, which lets the tests
  // check the stored value apart from the conversion.
  double WidthTenths() const { return Page.Tenths(TNvPageLength::Width); }
  double HeightTenths() const { return Page.Tenths(TNvPageLength::Height); }
};

// The defaults are in millimetres. Switching to inches changes only how they read: the width of
// 100 mm is 1000 tenths, and at 254 tenths to the inch that is about 3.94.
TEST_F(PageSetupTest, DefaultsReadInEveryUnit)
{
  EXPECT_NEAR(Page.Width(), 100, kEps);
  EXPECT_NEAR(Page.Height(), 80, kEps);
  EXPECT_NEAR(Page.LineSpace(), 1.5875, kEps);
  EXPECT_EQ(Page.PaperSize(), TNvPaperSize::Custom);
  EXPECT_EQ(Page.Color(), clWhite);
  Page.SetMetrix(rmInches);
  EXPECT_NEAR(Page.Width(), 1000.0 / 254, kEps);
  EXPECT_NEAR(Page.Height(), 800.0 / 254, kEps);
  EXPECT_NEAR(Page.GetValue(2), 100.0 / 254, kEps) << "GetValue 2 is the left margin";
  EXPECT_EQ(Page.GetValue(6), 0);
}

TEST_F(PageSetupTest, PaperSizesAndOrientation)
{
  struct Case
  {
    TPrinterOrientation Orientation;
    TNvPaperSize Paper;
    double Width, Height;
  };
  // Expected sizes are in tenths of a millimetre. Landscape swaps the sides, so A5 gives 2100 by
  // 1480.
  const Case Table[] = {
      {poPortrait, TNvPaperSize::A4, 2100, 2970},     {poLandscape, TNvPaperSize::A4, 2970, 2100},
      {poPortrait, TNvPaperSize::Letter, 2159, 2794}, {poLandscape, TNvPaperSize::A5, 2100, 1480},
      {poPortrait, TNvPaperSize::Env9, 984.3, 2254},
  };
  for (const Case &C : Table) {
    TNvPage Fresh;
    // Orientation comes first here, while the score's page below gets its paper first; the sides
    // must come out swapped in either order.
    Fresh.SetOrientation(C.Orientation);
    Fresh.SetPaperSize(C.Paper);
    EXPECT_NEAR(Fresh.Tenths(TNvPageLength::Width), C.Width, 1e-6) << int(C.Paper);
    EXPECT_NEAR(Fresh.Tenths(TNvPageLength::Height), C.Height, 1e-6) << int(C.Paper);
  }

  Page.SetPaperSize(TNvPaperSize::A4);
  Page.SetOrientation(poLandscape);
  EXPECT_NEAR(WidthTenths(), 2970, kEps);
  EXPECT_NEAR(HeightTenths(), 2100, kEps);
  Page.SetPaperSize(TNvPaperSize::Default);
  EXPECT_NEAR(WidthTenths(), 2970, kEps) << "Default keeps the size";
  Page.SetPaperSize(TNvPaperSize::Custom);
  EXPECT_NEAR(WidthTenths(), 2970, kEps) << "Custom keeps the size";
  Page.SetPaperSize(static_cast<TNvPaperSize>(40));
  EXPECT_EQ(Page.PaperSize(), TNvPaperSize::Custom) << "no such paper";
}

TEST_F(PageSetupTest, WidthAndHeightAreWrittenOnlyUnderCustomPaper)
{
  Page.SetPaperSize(TNvPaperSize::A4);
  // Setting the paper has itself sent notifications. They are cleared so that the checks below see
  // only what the two refused writes cause, which must be nothing.
  Host.Events.clear();
  View.Calls.clear();
  Page.SetWidth(50);
  Page.SetHeight(50);
  EXPECT_NEAR(WidthTenths(), 2100, kEps);
  EXPECT_TRUE(Host.Events.empty());
  EXPECT_TRUE(View.Calls.empty());
  Page.SetPaperSize(TNvPaperSize::Custom);
  Page.SetWidth(50);
  EXPECT_NEAR(WidthTenths(), 500, kEps);
}

// The setters take the current unit and the getters return it: 15 mm is stored as 150 tenths and
// reads as about 56.7 pixels, not rounded, at 96 pixels to the inch. One inch is stored as 254
// tenths.
TEST_F(PageSetupTest, LengthsAreWrittenInTheUnitOfMetrix)
{
  Page.SetLeftMargin(15);
  EXPECT_NEAR(Page.Tenths(TNvPageLength::LeftMargin), 150, kEps);
  Page.SetMetrix(rmPixels);
  EXPECT_NEAR(Page.LeftMargin(), 150 * 96 / 254.0, 1e-9);
  EXPECT_NEAR(TenthsToUnits(rmPixels, 254), ScreenPixelsPerInch(), 1e-9);
  Page.SetMetrix(rmInches);
  Page.SetInterval(1);
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Interval), 254, kEps);
}

// A value that is not a number is refused, as are zero and negative paper
// sizes and line spacings; negative margins become 0; a length above 100000
// in the unit written becomes 100000.
TEST_F(PageSetupTest, WritersBoundWhatTheyStore)
{
  // A refused value leaves the old one in place, here the default margin of 10 mm.
  Page.SetLeftMargin(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NEAR(Page.LeftMargin(), 10, kEps);
  Page.SetWidth(0);
  Page.SetLineSpace(-1);
  EXPECT_NEAR(Page.Width(), 100, kEps);
  EXPECT_NEAR(Page.LineSpace(), 1.5875, kEps);
  Page.SetTopMargin(-5);
  EXPECT_EQ(Page.TopMargin(), 0);
  Page.SetHeight(1e9);
  EXPECT_NEAR(Page.Height(), TNvPage::MaxLength, kEps);
  // Just under the limit a length is stored unchanged, so the bound does not cut early.
  Page.SetHeight(TNvPage::MaxLength - 1);
  EXPECT_NEAR(Page.Height(), TNvPage::MaxLength - 1, kEps);
}

TEST_F(PageSetupTest, EveryChangeTellsTheScoreWhatItNeeds)
{
  struct Case
  {
    const char *Name;
    void (*Change)(TNvPage &);
    // Each flag stands for exactly one notification or none: a new layout, redrawn rulers, a
    // repainted page and OnChanged. A change of unit touches the rulers alone, because the stored
    // lengths stay the same.
    bool Recalculates, Rules, Repaints, Changed;
  };
  const Case Table[] = {
      {"Color", [](TNvPage &P) { P.SetColor(clGray); }, false, false, true, true},
      {"Brush", [](TNvPage &P) { P.Brush().SetStyle(bsCross); }, false, false, true, true},
      {"Margin", [](TNvPage &P) { P.SetRightMargin(20); }, true, false, true, true},
      {"Orientation", [](TNvPage &P) { P.SetOrientation(poLandscape); }, true, true, true, true},
      {"Paper", [](TNvPage &P) { P.SetPaperSize(TNvPaperSize::B5); }, true, true, true, true},
      {"Metrix", [](TNvPage &P) { P.SetMetrix(rmInches); }, false, true, false, false},
      {"Book", [](TNvPage &P) { P.SetBook(true); }, true, false, true, true},
      {"Unchanged", [](TNvPage &P) { P.SetTurn(false); }, false, false, false, false},
      {"TempMetrix",
       [](TNvPage &P) {
         // Switching the unit for a moment and restoring it must tell nobody and must leave the
         // unit as it was.
         P.SetTempMetrix(rmPixels);
         P.RestoreMetrix();
       },
       false, false, false, false},
  };
  for (const Case &C : Table) {
    // Each case gets a new score and view, so no count carries over. The view is declared first
    // and is therefore destroyed after the score that is attached to it.
    TFakeScoreView Own;
    TNvScore Local;
    Local.AttachWindow(&Own);
    int Changed = 0;
    Local.OnChanged = [&](TObject *) { ++Changed; };
    // Taken after the window is attached, so layouts made during the setup are not counted as the
    // change's own.
    const int Before = Local.RecalculationCount();
    const TNvMetrix Unit = Local.Page().Metrix();
    C.Change(Local.Page());
    EXPECT_EQ(Local.RecalculationCount() - Before, C.Recalculates ? 1 : 0) << C.Name;
    EXPECT_EQ(Own.RulesInvalidations, C.Rules ? 1 : 0) << C.Name;
    EXPECT_EQ(Own.PageInvalidations, C.Repaints ? 1 : 0) << C.Name;
    EXPECT_EQ(Changed, C.Changed ? 1 : 0) << C.Name;
    EXPECT_EQ(Local.Page().Metrix(), std::string(C.Name) == "Metrix" ? rmInches : Unit) << C.Name;
  }
}

// The setters also have to work with no score to notify; the new size is stored all the same.
TEST(PageSetup, APageWithoutAScoreTellsNobody)
{
  TNvPage Page;
  Page.SetPaperSize(TNvPaperSize::A3);
  Page.SetColor(clRed);
  EXPECT_NEAR(Page.Tenths(TNvPageLength::Width), 2970, kEps);
}

TEST(PageSetup, PixelGettersRoundHalfToEven)
{
  // The resolution is shared by the whole process, so it is put back at the end. The checks are
  // EXPECT and not ASSERT, because an ASSERT that failed would return before that line and leave
  // 127 for later tests.
  const int Saved = ScreenPixelsPerInch();
  SetScreenPixelsPerInch(127); // two tenths of a millimetre to the pixel
  TNvPage Page;
  Page.SetWidth(20.2); // 202 tenths: 101 pixels
  EXPECT_EQ(Page.PixelWidth(), 101);
  // Book layout halves the pixel width but neither the margin nor the height: 800 tenths still
  // give 400 pixels.
  Page.SetBook(true);
  EXPECT_EQ(Page.PixelWidth(), 50) << "50.5 rounds to even";
  Page.SetWidth(20.6); // 103 pixels, 51.5 in book layout
  EXPECT_EQ(Page.PixelWidth(), 52);
  Page.SetLeftMargin(0.5); // 2.5 pixels
  EXPECT_EQ(Page.PixelLeftMargin(), 2);
  EXPECT_EQ(Page.PixelHeight(), 400);
  SetScreenPixelsPerInch(Saved);
}

// Writes to the block directly, past the bounds of the setters, as a damaged file would. Unknown
// orientation, paper and unit fall back to portrait, custom and millimetres. An infinite width, a
// zero height and a line space that is not a number return to their defaults, and a negative
// margin becomes 0. The finite but huge interval is cut to 1000000 tenths, which is 100000 mm.
TEST(PageSetup, ValidateBlockMendsADamagedStoredBlock)
{
  TNvPage Page;
  auto &Block = Page.Block();
  Block.SetU8(126, 7);
  Block.SetU8(127, 99);
  Block.SetU8(128, 5);
  Block.SetExtended(4, std::numeric_limits<double>::infinity());
  Block.SetExtended(20, 0);
  Block.SetExtended(36, -3);
  Block.SetExtended(116, std::numeric_limits<double>::quiet_NaN());
  Block.SetExtended(100, 1e300);
  Page.ValidateBlock();
  EXPECT_EQ(Page.Orientation(), poPortrait);
  EXPECT_EQ(Page.PaperSize(), TNvPaperSize::Custom);
  EXPECT_EQ(Page.Metrix(), rmMM);
  EXPECT_EQ(Page.Tenths(TNvPageLength::Width), 1000);
  EXPECT_EQ(Page.Tenths(TNvPageLength::Height), 800);
  EXPECT_EQ(Page.Tenths(TNvPageLength::TopMargin), 0);
  EXPECT_EQ(Page.Tenths(TNvPageLength::LineSpace), 15.875);
  EXPECT_EQ(Page.Tenths(TNvPageLength::Interval), 1000000);
}

// The page takes over the values but stays tied to its own score, although the source has none.
// Paper, book and brush all differ, yet the score is laid out once and the rulers are redrawn
// once, not once for each setting.
TEST_F(PageSetupTest, AssignCopiesTheSetupAndRelaysOut)
{
  TNvPage Source;
  Source.SetPaperSize(TNvPaperSize::Tabloid);
  Source.SetBook(true);
  Source.Brush().SetColor(clBlue);
  const int Before = Score.RecalculationCount();
  Score.SetPage(Source);
  EXPECT_EQ(Page.PaperSize(), TNvPaperSize::Tabloid);
  EXPECT_TRUE(Page.Book());
  EXPECT_EQ(Page.Brush().Color(), clBlue);
  EXPECT_EQ(Page.Score(), &Score);
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
  EXPECT_EQ(View.RulesInvalidations, 1);
}

} // namespace
} // namespace nv::test
