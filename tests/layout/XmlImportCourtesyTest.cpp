// Courtesy signatures at system ends of an imported score: the new key
// (its naturals first) and time of the next system after the last barline,
// inside the system's width; the next system starts with the new key alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvMark.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

// A measure of one note of Beats quarters (4 or 3) after Attributes, on a
// new system when NewSystem.
std::string Bar(int Number, int Beats, const std::string &Attributes, bool NewSystem)
{
  const std::string Notes =
      Beats == 4 ? Note("C", 5, 4, "whole") : Note("C", 5, 3, "half", "<dot/>");
  return "<measure number=\"" + std::to_string(Number) + "\">" +
         (NewSystem ? "<print new-system=\"yes\"/>" : "") + "<attributes>" + Attributes +
         "</attributes>" + Notes + "</measure>";
}

class XmlImportCourtesy : public ::testing::Test
{
protected:
  static constexpr int kMeasures = 6;

  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  void SetUp() override
  {
    // A major 4/4; B flat major 3/4 on system 2; C major on system 3, D
    // major inside it.
    ImportText(Score,
               OnePart(Bar(1, 4,
                           "<divisions>1</divisions><key><fifths>3</fifths></key><time><beats>4"
                           "</beats><beat-type>4</beat-type></time>",
                           false) +
                       Bar(2, 4, "", false) +
                       Bar(3, 3,
                           "<key><fifths>-2</fifths></key><time><beats>3</beats><beat-type>4"
                           "</beat-type></time>",
                           true) +
                       Bar(4, 3, "", false) + Bar(5, 3, "<key><fifths>0</fifths></key>", true) +
                       Bar(6, 3, "<key><fifths>2</fifths></key>", false)));
    Score.Recalculate(0);
    for (TNvCalcPage *Page : Score.PageRecords())
      for (int I = 0; I < Page->Systems.Count(); ++I)
        if (Page->Systems.Items(I)->FirstColumn < kMeasures) // not the page's fillers
          Systems.push_back(Page->Systems.Items(I));
    ASSERT_EQ(Systems.size(), 3u);
  }

  TNvCalcColumn &Column(int Index) { return *Score.GetPiece(0)->ColumnRecords()[Index]; }

  // Column's records of Type after its end barline, left to right.
  static std::vector<const TNvCalcItem *> Courtesies(const TNvCalcColumn &Column, uint8_t Type)
  {
    std::vector<const TNvCalcItem *> Out;
    for (const TNvCalcItem *R : Column.Records.InUse())
      if (R->Kind == kCalcSymbol && R->AsItem() && R->AsItem()->ItemType() == Type &&
          R->Bounds.Left >= Column.RightX)
        Out.push_back(R);
    std::sort(Out.begin(), Out.end(), [](const TNvCalcItem *A, const TNvCalcItem *B) {
      return A->Bounds.Left < B->Bounds.Left;
    });
    return Out;
  }

  TNvScore Score;
  std::vector<const TNvCalcSystem *> Systems;
};

TEST_F(XmlImportCourtesy, SystemEndsShowTheNextSystemsNewKeyAndTime)
{
  struct TEnd
  {
    int LastColumn;
    size_t KeyRecords; // naturals, then the key
    bool Time;
  };
  const TEnd Ends[] = {{1, 2, true}, {3, 1, false}};
  for (const TEnd &End : Ends) {
    SCOPED_TRACE(End.LastColumn);
    const TNvCalcColumn &Last = Column(End.LastColumn);
    const TNvCalcSystem &System = *Systems[static_cast<size_t>(End.LastColumn / 2)];
    ASSERT_EQ(System.Columns.back(), &Last);
    ASSERT_GT(Last.CourtesyWidth, 0);
    const int Right = Last.RightX + Last.CourtesyWidth;
    EXPECT_LE(Right, System.RightX) << "inside the system";
    const auto Keys = Courtesies(Last, itKeySignature);
    const auto Times = Courtesies(Last, itTimeSignature);
    ASSERT_EQ(Keys.size(), End.KeyRecords);
    ASSERT_EQ(Times.size(), End.Time ? 1u : 0u);
    EXPECT_FALSE(Keys.front()->Points.empty()) << "the naturals come first";
    int X = Last.RightX;
    for (const auto *R : Keys) {
      EXPECT_GT(R->Bounds.Left, X);
      X = R->Bounds.Right;
    }
    if (End.Time) {
      EXPECT_GT(Times[0]->Bounds.Left, X);
      X = Times[0]->Bounds.Right;
    }
    EXPECT_LE(X, Right);
  }
  // Elsewhere no courtesy: inside a system, and at the piece's end.
  for (int C : {0, 2, 4, 5})
    EXPECT_EQ(Column(C).CourtesyWidth, 0) << C;
}

TEST_F(XmlImportCourtesy, TheNextSystemStartsWithTheNewKeyAlone)
{
  struct TStart
  {
    int Column;
    bool KeyShown; // a change to C shows nothing
  };
  for (const TStart &Start : {TStart{2, true}, TStart{4, false}}) {
    SCOPED_TRACE(Start.Column);
    const TNvCalcColumn &First = Column(Start.Column);
    EXPECT_EQ(First.StartKeyWidth, First.StartKeyOnlyWidth);
    int Shown = 0;
    for (const TNvCalcItem *R : First.Records.InUse())
      if (R->Kind == kCalcSymbol && R->AsItem() && R->AsItem()->ItemType() == itKeySignature &&
          !(R->Flags & kCalcHidden)) {
        EXPECT_TRUE(R->Points.empty()) << "no naturals";
        ++Shown;
      }
    EXPECT_EQ(Shown, Start.KeyShown ? 1 : 0);
  }
}

// Engravers set clef, key and time a staff space apart: at a system's
// start (the clef, then the key, then the time) and after its end (the new
// key, then the new time).
TEST_F(XmlImportCourtesy, SignsStandAStaffSpaceApart)
{
  const auto Shown = [](const TNvCalcColumn &Column, uint8_t Type, bool AfterBarline) {
    const TNvCalcItem *Found = nullptr;
    for (const TNvCalcItem *R : Column.Records.InUse())
      if (R->Kind == kCalcSymbol && R->AsItem() && R->AsItem()->ItemType() == Type &&
          !(R->Flags & kCalcHidden) && R->Points.empty() &&
          (R->Bounds.Left >= Column.RightX) == AfterBarline)
        Found = R;
    return Found;
  };
  struct TPair
  {
    int Column;
    uint8_t Before, After;
    bool AfterBarline;
  };
  const TPair Pairs[] = {{0, itClef, itKeySignature, false},
                         {0, itKeySignature, itTimeSignature, false},
                         {2, itClef, itKeySignature, false},
                         {1, itKeySignature, itTimeSignature, true}};
  for (const TPair &Pair : Pairs) {
    SCOPED_TRACE(testing::Message() << Pair.Column << " " << int{Pair.Before} << " "
                                    << int{Pair.After});
    const TNvCalcItem *Before = Shown(Column(Pair.Column), Pair.Before, Pair.AfterBarline);
    const TNvCalcItem *After = Shown(Column(Pair.Column), Pair.After, Pair.AfterBarline);
    ASSERT_TRUE(Before && After && Before->Line);
    const int Space = (Before->Line->BottomY - Before->Line->TopY) / 4;
    const int Gap = After->Bounds.Left - Before->Bounds.Right;
    EXPECT_GE(Gap, Space);
    EXPECT_LE(Gap, Space * 3 / 2);
  }
}

// The first head after the start signs keeps about a space and a quarter
// from the drawn time (its record's box is narrower than the digits' ink):
// in a lone bar, which nothing stretches, it never crowds the signature.
TEST(XmlImportStartSigns, TheFirstNoteKeepsItsDistanceFromTheTime)
{
  ASSERT_TRUE(RegisterMusicFonts(ProgramDir()));
  TNvScore Alone;
  ImportText(Alone, OnePart(Bar(1, 4,
                                "<divisions>1</divisions><time><beats>4</beats><beat-type>4"
                                "</beat-type></time>",
                                false)));
  Alone.Recalculate(0);
  const TNvCalcColumn &First = *Alone.GetPiece(0)->ColumnRecords()[0];
  const TNvCalcItem *Time = nullptr;
  const TNvCalcItem *Head = nullptr;
  for (const TNvCalcItem *R : First.Records.InUse()) {
    if (R->Kind != kCalcSymbol || !R->AsItem() || (R->Flags & kCalcHidden))
      continue;
    if (R->AsItem()->ItemType() == itTimeSignature)
      Time = R;
    if (R->AsItem()->ItemType() == itNote)
      Head = R;
  }
  ASSERT_TRUE(Time && Head && Time->Line);
  const int Space = (Time->Line->BottomY - Time->Line->TopY) / 4;
  const int Gap = Head->Bounds.Left - Time->Bounds.Right;
  EXPECT_GE(Gap, Space * 7 / 4) << Gap << " against a space of " << Space;
  EXPECT_LE(Gap, Space * 5 / 2) << Gap << " against a space of " << Space;
}

} // namespace
} // namespace nv::test
