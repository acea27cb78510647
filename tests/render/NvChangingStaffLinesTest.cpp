// An imported staff that changes the lines it shows inside its part: each
// stretch of a measure draws the lines in force there, from the body's
// bottom line, with its barline from the top line shown, ledger lines for
// notes over the lines shown and stems by the middle of the lines shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/import/XmlImportTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

namespace nv::test {
namespace {

std::string Lines(int Count, const std::string &Extra = "")
{
  return "<attributes><staff-details><staff-lines>" + std::to_string(Count) + "</staff-lines>" +
         Extra + "</staff-details></attributes>";
}

std::string Bar(int Number, const std::string &Body)
{
  return "<measure number=\"" + std::to_string(Number) + "\">" + Body + "</measure>";
}

class ChangingStaffLines : public ViewFixture
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(ProgramDir()); }

  void SetUp() override
  {
    Attach(1);
    const std::string G = Note("G", 4, 2, "half");
    const std::string Rest = "<note><rest/><duration>2</duration><type>half</type></note>";
    // Five lines; four; four, then three in the middle; five without the
    // second and fourth; three under a D5 and an F5.
    ImportText(Score,
               OnePart(Bar(1, "<attributes><divisions>1</divisions></attributes>" + G + Rest) +
                       Bar(2, Lines(4) + G + Rest) + Bar(3, G + Lines(3) + G) +
                       Bar(4, Lines(5, "<line-detail line=\"2\" print-object=\"no\"/>"
                                       "<line-detail line=\"4\" print-object=\"no\"/>") +
                                  G + G) +
                       Bar(5, Lines(3) + Note("D", 5, 2, "half") + Note("F", 5, 2, "half"))));
    Score.Recalculate(0);
    ASSERT_GE(Score.PageCount, 1);
    TNvPiece &Piece = *Score.GetPiece(0);
    for (int I = 0; I < 5; ++I) {
      ASSERT_NE(Piece.ColumnRecord(I), nullptr);
      Columns.push_back(Piece.ColumnRecord(I));
    }
    ASSERT_EQ(Columns[0]->System, Columns[4]->System) << "one system";
    TRecordingCanvas Canvas(PageW, PageH);
    View->SetStyle(wsPrint);
    View->DrawPage(0, Canvas, 100, 100, 0, 0);
    Drawn = Canvas.Records();
    const TNvCalcLine &Line = *Score.LayoutPools().PageRecord(Score, 0).Lines.Items(0);
    Top = static_cast<int>(int64_t{Line.TopY} / 8);
    Space = Line.PaintedSpacing;
  }

  int X(int Column, int Tick) const
  {
    return (Columns[static_cast<size_t>(Column)]->LeftX +
            Columns[static_cast<size_t>(Column)]->TickX(Tick)) /
           8;
  }
  // The staff lines (from the body's top, 0-4) drawn through x.
  std::set<int> LinesThrough(int At) const
  {
    std::set<int> Found;
    for (const TCanvasRecord &R : Drawn)
      if (R.Kind == TCanvasRecordKind::Line && R.Y1 == R.Y2 && std::min(R.X1, R.X2) < At &&
          std::max(R.X1, R.X2) > At && R.X2 - R.X1 > 4 * Space && (R.Y1 - Top) % Space == 0)
        Found.insert((R.Y1 - Top) / Space);
    return Found;
  }
  // The short horizontal strokes (ledger lines) about x, by line.
  std::set<int> LedgersAt(int At) const
  {
    std::set<int> Found;
    for (const TCanvasRecord &R : Drawn)
      if (R.Kind == TCanvasRecordKind::Line && R.Y1 == R.Y2 && std::abs(R.X2 - R.X1) < 3 * Space &&
          std::abs((R.X1 + R.X2) / 2 - At) < 2 * Space && (R.Y1 - Top) % Space == 0)
        Found.insert((R.Y1 - Top) / Space);
    return Found;
  }
  // The top of the vertical line nearest to x (a barline).
  int BarlineTopNear(int At) const
  {
    int Best = INT32_MAX, TopY = 0;
    for (const TCanvasRecord &R : Drawn)
      if (R.Kind == TCanvasRecordKind::Line && R.X1 == R.X2 && std::abs(R.X1 - At) < Best) {
        Best = std::abs(R.X1 - At);
        TopY = std::min(R.Y1, R.Y2);
      }
    return TopY;
  }

  std::vector<TNvCalcColumn *> Columns;
  std::vector<TCanvasRecord> Drawn;
  int Top = 0;
  int Space = 0;
};

TEST_F(ChangingStaffLines, EachStretchDrawsTheLinesInForceFromTheBottom)
{
  const std::set<int> Five = {0, 1, 2, 3, 4}, Four = {1, 2, 3, 4}, Three = {2, 3, 4};
  EXPECT_EQ(LinesThrough(X(0, 128)), Five);
  EXPECT_EQ(LinesThrough(X(1, 128)), Four);
  EXPECT_EQ(LinesThrough(X(2, 64)), Four);   // before the change halfway
  EXPECT_EQ(LinesThrough(X(2, 384)), Three); // after it
  EXPECT_EQ(LinesThrough(X(3, 128)), (std::set<int>{0, 2, 4}));
  EXPECT_EQ(LinesThrough(X(4, 128)), Three);
}

TEST_F(ChangingStaffLines, BarlinesStartAtTheTopLineShown)
{
  EXPECT_EQ(BarlineTopNear(Columns[1]->RightX / 8), Top + Space);     // four lines
  EXPECT_EQ(BarlineTopNear(Columns[2]->RightX / 8), Top + 2 * Space); // three
  EXPECT_EQ(BarlineTopNear(Columns[3]->RightX / 8), Top);             // five, two hidden
}

// A G4 stands on the second line from the bottom whatever the count: on
// four lines under the middle (stem up), on three on it (stem down). A D5
// over three lines takes the fourth line as a ledger line, an F5 both.
TEST_F(ChangingStaffLines, NotesKeepToTheLinesShown)
{
  const auto Notes = [this](int Measure) {
    return NotesOf(*Score.GetPiece(0)->GetPart(0)->GetMeasure(Measure));
  };
  const auto Down = [](const TNvNote *Note) { return (Note->Flags() & TNvNote::nfStemDown) != 0; };
  ASSERT_EQ(Notes(2).size(), 2u);
  EXPECT_FALSE(Down(Notes(2)[0]));
  EXPECT_TRUE(Down(Notes(2)[1]));
  ASSERT_EQ(Notes(4).size(), 2u);
  EXPECT_EQ(LedgersAt(X(4, 0)), (std::set<int>{1}));
  EXPECT_EQ(LedgersAt(X(4, 256)), (std::set<int>{0, 1}));
  // Over five lines a note there takes none.
  EXPECT_TRUE(LedgersAt(X(0, 0)).empty());
}

// A half rest sits on the middle line of five, on the third line from the
// top of four: a space lower.
TEST_F(ChangingStaffLines, RestsKeepToTheLinesShown)
{
  const auto RestTop = [](const TNvCalcColumn &Column) {
    for (const TNvCalcItem *R : Column.Records.InUse())
      if (R->Kind == kCalcSymbol && R->AsItem() && R->AsItem()->ItemType() == itRest)
        return R->Bounds.Top;
    return INT32_MIN;
  };
  ASSERT_NE(RestTop(*Columns[0]), INT32_MIN);
  EXPECT_EQ((RestTop(*Columns[1]) - RestTop(*Columns[0])) / 8, Space);
}

} // namespace
} // namespace nv::test
