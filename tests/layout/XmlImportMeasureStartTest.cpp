// What stands at a measure's start in an imported score keeps clear of
// the signs and the barline before it: a key or time change, the first
// note after it, a multi-measure rest's H-bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "layout/NvCalcRecords.h"
#include "model/import/XmlImportTestSupport.h"
#include "model/items/NvMark.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Fonts.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

const std::string kRest = "<note><rest/><duration>4</duration></note>";

// A measure of a whole-bar rest after Attributes (none when empty).
std::string RestBar(int Number, const std::string &Attributes)
{
  return "<measure number=\"" + std::to_string(Number) + "\">" +
         (Attributes.empty() ? "" : "<attributes>" + Attributes + "</attributes>") + kRest +
         "</measure>";
}

std::string MultipleRest(int Count)
{
  return "<measure-style><multiple-rest>" + std::to_string(Count) +
         "</multiple-rest></measure-style>";
}

class XmlImportMeasureStart : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterMusicFonts(ProgramDir())); }

  void Import(const std::string &Measures)
  {
    ImportText(Score, OnePart(Measures));
    Score.Recalculate(0);
  }

  TNvCalcColumn &Column(int Index) { return *Score.GetPiece(0)->ColumnRecords()[Index]; }

  // The shown record of Type in Column, the last one found.
  static const TNvCalcItem *Shown(const TNvCalcColumn &Column, uint8_t Type)
  {
    const TNvCalcItem *Found = nullptr;
    for (const TNvCalcItem *R : Column.Records.InUse())
      if (R->AsItem() && R->AsItem()->ItemType() == Type && !(R->Flags & kCalcHidden))
        Found = R;
    return Found;
  }

  // The leftmost shown record of Type in Column.
  static const TNvCalcItem *Leftmost(const TNvCalcColumn &Column, uint8_t Type)
  {
    const TNvCalcItem *Found = nullptr;
    for (const TNvCalcItem *R : Column.Records.InUse())
      if (R->AsItem() && R->AsItem()->ItemType() == Type && !(R->Flags & kCalcHidden) &&
          (!Found || R->Bounds.Left < Found->Bounds.Left))
        Found = R;
    return Found;
  }

  // Where the clef, key and time at the column's start end; its left edge
  // without them.
  static int SignsEnd(const TNvCalcColumn &Column)
  {
    int End = Column.LeftX;
    for (uint8_t Type : {itClef, itKeySignature, itTimeSignature})
      if (const TNvCalcItem *R = Shown(Column, Type); R && R->Bounds.Right <= Column.RightX)
        End = std::max(End, R->Bounds.Right);
    return End;
  }

  TNvScore Score;
};

// Engravers keep the H-bar about a space clear of the signs before it (at
// a system's start and after a key change) and of the barline at its end.
TEST_F(XmlImportMeasureStart, TheHBarKeepsASpaceFromTheSignsAndTheBarline)
{
  Import(RestBar(1,
                 "<divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>" +
                     MultipleRest(2)) +
         RestBar(2, "") + RestBar(3, "<key><fifths>3</fifths></key>" + MultipleRest(2)) +
         RestBar(4, "") + RestBar(5, MultipleRest(3)) + RestBar(6, "") + RestBar(7, "") +
         RestBar(8, ""));
  struct TCase
  {
    int Column;
    const char *After;
  };
  const TCase Cases[] = {{0, "clef and time"}, {1, "a key change"}, {2, "a bare barline"}};
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.After);
    const TNvCalcColumn &C = Column(Case.Column);
    const TNvCalcItem *Rest = Shown(C, itMultiRest);
    ASSERT_TRUE(Rest && Rest->Line);
    const int Space = (Rest->Line->BottomY - Rest->Line->TopY) / 4;
    const int Before = Rest->Anchors.Left - SignsEnd(C);
    EXPECT_GE(Before, Space);
    EXPECT_LE(Before, Space * 3 / 2);
    EXPECT_GE(C.RightX - Rest->Anchors.Right, Space * 3 / 4);
  }
}

// A key or time change after a barline stands a staff space from it, as
// the key stands from the clef at a system's start, and the first note
// keeps its distance from the change.
TEST_F(XmlImportMeasureStart, ChangesAfterABarlineStandASpaceFromIt)
{
  const auto NoteBar = [](int Number, const std::string &Attributes) {
    return "<measure number=\"" + std::to_string(Number) + "\"><attributes>" + Attributes +
           "</attributes>" + Note("C", 5, 4, "whole") + "</measure>";
  };
  struct TCase
  {
    const char *Change;
    uint8_t First, Last; // its signs
  };
  const TCase Cases[] = {
      {"<key><fifths>3</fifths></key>", itKeySignature, itKeySignature},
      {"<time><beats>2</beats><beat-type>2</beat-type></time>", itTimeSignature, itTimeSignature},
      {"<key><fifths>-2</fifths></key><time><beats>2</beats><beat-type>2</beat-type></time>",
       itKeySignature, itTimeSignature}};
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Change);
    TNvScore Fresh;
    ImportText(Fresh, OnePart(NoteBar(1, "<divisions>1</divisions><time><beats>4</beats>"
                                         "<beat-type>4</beat-type></time>") +
                              NoteBar(2, Case.Change)));
    Fresh.Recalculate(0);
    const TNvCalcColumn &C = *Fresh.GetPiece(0)->ColumnRecords()[1];
    const TNvCalcItem *First = Leftmost(C, Case.First);
    const TNvCalcItem *Last = Leftmost(C, Case.Last);
    const TNvCalcItem *Head = Leftmost(C, itNote);
    ASSERT_TRUE(First && Last && Head && First->Line);
    ASSERT_EQ(C.StartClefWidth, 0) << "inside the system";
    const int Space = (First->Line->BottomY - First->Line->TopY) / 4;
    EXPECT_GE(First->Bounds.Left - C.LeftX, Space);
    EXPECT_LE(First->Bounds.Left - C.LeftX, Space * 3 / 2);
    EXPECT_GE(Head->Bounds.Left - Last->Bounds.Right, Space);
  }
}

} // namespace
} // namespace nv::test
