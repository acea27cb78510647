// Stems, flags and beams of laid-out notes: one stem per chord, lengthened
// by its later notes; one beam per beam group listing its stems, also
// across a barline; the head extents that leave room for flags.
#include <gtest/gtest.h>

#include "PartColumnFixture.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvStaff.h"
#include "platform/graphics/TextMeasure.h"

namespace nv {
namespace {

using test::MakePitch;

// Builds small measures note by note, runs the layout, then checks the stem and beam records in
// the columns and the extents of the note heads. Ticks, flags and beam groups have to be set
// before Layout(), because Stems(), Beams() and Head() read its results; a later change to a note
// needs another Layout(). Expected heights come from staff positions, which grow downwards from
// the top line, so a higher pitch has a smaller y. Tests without a clef expect the treble
// positions too.
constexpr int E = 2, F = 3, G = 4, A = 5, B = 6;
// Treble clef, staff space 48, stem length 20 pixels: a head's centre
// stands at position x 24, a stem is 160 long.
constexpr int kStem = 160;
int Centre(int Position)
{
  return Position * 24;
}

class StemsBeamsTest : public test::PartColumnFixture
{
protected:
  // Returns the model note itself, so that tests can compare its address with a record's AsItem().
  // With Group left at 0 an eighth stays unbeamed and keeps its flag.
  TNvNote &Note(int Tick, int Value, uint8_t Pitch, uint8_t Flags = 0, uint8_t Group = 0,
                int MeasureIndex = 0)
  {
    TNvNote &N = M->AddNote(Tick, Value, Pitch, 0, 0, MeasureIndex);
    N.SetFlags(Flags);
    N.BeamGroup = Group;
    return N;
  }

  std::vector<PNvCalcItem> Stems(int ColumnIndex = 0) { return OfKind(kCalcStem, ColumnIndex); }
  std::vector<PNvCalcItem> Beams(int ColumnIndex = 0) { return OfKind(kCalcBeam, ColumnIndex); }
};

TEST_F(StemsBeamsTest, AChordSharesOneStemLengthenedByItsHigherNotes)
{
  AddClef(1);
  TNvNote &Low = Note(0, 128, MakePitch(5, E), TNvNote::nfChord); // position 8
  Note(0, 128, MakePitch(5, G), TNvNote::nfChord);                // 6
  Note(0, 128, MakePitch(5, B), TNvNote::nfChord);                // 4
  Layout();
  ASSERT_EQ(Stems().size(), 1u);
  const TNvCalcItem &Stem = *Stems()[0];
  EXPECT_EQ(Stem.AsItem(), &Low);
  EXPECT_EQ(Stem.Bounds.Bottom, Centre(8));
  // The full stem length counts from the highest head: 96 - 160 = -64. With the bottom at 192 the
  // stem is 256 long.
  EXPECT_EQ(Stem.Bounds.Top, Centre(4) - kStem);
  // Eight layout units make a pixel, the same scale that turns the 20 pixel stem into 160.
  EXPECT_EQ(Stem.Bounds.Right, 8); // one pixel wide
}

TEST_F(StemsBeamsTest, ADownStemBelongsToTheChordsLastNote)
{
  const uint8_t Down = TNvNote::nfChord | TNvNote::nfStemDown;
  Note(0, 128, MakePitch(5, E), Down);
  TNvNote &High = Note(0, 128, MakePitch(5, B), Down);
  Layout();
  ASSERT_EQ(Stems().size(), 1u);
  const TNvCalcItem &Stem = *Stems()[0];
  // The notes are added from low to high, so the last one is the highest and the stem hangs from
  // it, from 96 down to 192 + 160 = 352.
  EXPECT_EQ(Stem.AsItem(), &High);
  EXPECT_EQ(Stem.Bounds.Top, Centre(4));
  EXPECT_EQ(Stem.Bounds.Bottom, Centre(8) + kStem);
}

TEST_F(StemsBeamsTest, WholeNotesHaveNoStem)
{
  TNvNote &Whole = Note(0, 512, MakePitch(5, G));
  Layout();
  EXPECT_TRUE(Stems().empty());
  // The same note is laid out again as a half note, so its stem must appear from the new value
  // alone.
  Whole.SetValue(256);
  Layout();
  ASSERT_EQ(Stems().size(), 1u);
  EXPECT_EQ(Stems()[0]->Bounds.Bottom - Stems()[0]->Bounds.Top, kStem);
}

TEST_F(StemsBeamsTest, FourBeamedEighthsShareOneBeam)
{
  TNvNote *Notes[4] = {&Note(0, 64, MakePitch(5, E), 0, 1), &Note(64, 64, MakePitch(5, F), 0, 1),
                       &Note(128, 64, MakePitch(5, G), 0, 1),
                       &Note(192, 64, MakePitch(5, A), 0, 1)};
  Layout();
  ASSERT_EQ(Beams().size(), 1u);
  const TNvCalcItem &Beam = *Beams()[0];
  EXPECT_EQ(Beam.AsItem(), Notes[0]);
  ASSERT_EQ(Beam.Points.size(), 4u);
  for (size_t I = 0; I < 4; ++I)
    EXPECT_EQ(Beam.Points[I]->AsItem(), Notes[I]);
  // Top and Bottom hold the stem tips at the beam's first and last note, not a sorted rectangle.
  // Here Top is 192 - 160 = 32 and Bottom is 120 - 160 = -40, so a rising beam has Top greater
  // than Bottom.
  EXPECT_EQ(Beam.Bounds.Top, Centre(8) - kStem);
  EXPECT_EQ(Beam.Bounds.Bottom, Centre(5) - kStem);
  // Beamed notes leave no room for a flag.
  EXPECT_EQ(Head(*Notes[1])->RightExtent, 4);
  // The beam is made before the first stem.
  const auto &Pool = Column().Records.InUse();
  const auto Place = [&](const TNvCalcItem *R) { return std::find(Pool.begin(), Pool.end(), R); };
  // Pool order matters here, so the test compares places in the list of records in use.
  EXPECT_LT(Place(&Beam), Place(Beam.Points[0]));
}

TEST_F(StemsBeamsTest, AHigherNoteOfTheOpeningChordMovesTheBeamsTop)
{
  Note(0, 64, MakePitch(5, E), TNvNote::nfChord, 1);
  Note(0, 64, MakePitch(5, G), TNvNote::nfChord, 1);
  Note(64, 64, MakePitch(5, A), 0, 1);
  Layout();
  ASSERT_EQ(Beams().size(), 1u);
  EXPECT_EQ(Beams()[0]->Points.size(), 2u);
  // The second chord note lengthens the opening stem, and the beam's start must follow it from 32
  // to 144 - 160 = -16. The chord still adds only one stem to Points.
  EXPECT_EQ(Beams()[0]->Bounds.Top, Centre(6) - kStem);
  EXPECT_EQ(Beams()[0]->Bounds.Bottom, Centre(5) - kStem);
}

TEST_F(StemsBeamsTest, AGroupContinuedFromThePreviousMeasureJoinsItsBeam)
{
  Make({1}, 2);
  TNvNote &First = Note(384, 64, MakePitch(5, E), 0, 1, 0);
  Note(448, 64, MakePitch(5, F), 0, 1, 0);
  // The group number alone does not carry over the barline here; both notes of the second measure
  // also have the flag that continues the beam.
  TNvNote &Next = Note(0, 64, MakePitch(5, G), TNvNote::nfBeamFromPrevious, 1, 1);
  Note(64, 64, MakePitch(5, A), TNvNote::nfBeamFromPrevious, 1, 1);
  Layout();
  ASSERT_EQ(Beams(0).size(), 1u);
  EXPECT_TRUE(Beams(1).empty());
  const TNvCalcItem &Beam = *Beams(0)[0];
  EXPECT_EQ(Beam.AsItem(), &First);
  ASSERT_EQ(Beam.Points.size(), 4u);
  EXPECT_EQ(Beam.Points[2]->AsItem(), &Next);
  // The joined stem stays in its own measure's column, although the beam listing it belongs to
  // column 0.
  EXPECT_EQ(Beam.Points[2]->OwnerColumn(), &Column(1));
  EXPECT_EQ(Beam.Bounds.Bottom, Centre(5) - kStem);
}

TEST_F(StemsBeamsTest, AContinuedGroupWithoutABeamBeforeStartsOne)
{
  // This is the first measure, so the flag finds no beam to join and the two notes must open their
  // own.
  Note(0, 64, MakePitch(5, E), TNvNote::nfBeamFromPrevious, 1);
  Note(64, 64, MakePitch(5, F), TNvNote::nfBeamFromPrevious, 1);
  Layout();
  ASSERT_EQ(Beams().size(), 1u);
  EXPECT_EQ(Beams()[0]->Points.size(), 2u);
}

TEST_F(StemsBeamsTest, HeadExtentsLeaveRoomForFlags)
{
  TFont Font;
  Font.SetName(MusicFaceName);
  Font.SetPixelsPerInch(96);
  Font.SetSize(144);
  // The flag widths are measured rather than written as numbers, so the expected extents follow
  // the font that is installed.
  const int Flag = CharWidth(Font, '6');
  const int Flags = CharWidth(Font, '8');
  TNvNote &Whole = Note(0, 512, MakePitch(5, G));
  TNvNote &Quarter = Note(0, 128, MakePitch(4, G));
  TNvNote &Eighth = Note(128, 64, MakePitch(5, G));
  TNvNote &Sixteenth = Note(192, 32, MakePitch(5, G));
  TNvNote &Down = Note(256, 64, MakePitch(5, G), TNvNote::nfStemDown);
  TNvNote &Small = Note(320, 64, MakePitch(5, G), TNvNote::nfSmall);
  Layout();
  EXPECT_EQ(Head(Whole)->LeftExtent, 5);
  EXPECT_EQ(Head(Whole)->RightExtent, 5);
  EXPECT_EQ(Head(Quarter)->LeftExtent, 4);
  EXPECT_EQ(Head(Quarter)->RightExtent, 4);
  // The measured width is divided by 8, dropping the remainder, before the head's own share is
  // added. A down stem, below, adds no flag room on the right.
  EXPECT_EQ(Head(Eighth)->RightExtent, Flag / 8 + 4);
  EXPECT_EQ(Head(Sixteenth)->RightExtent, Flags / 8 + 5);
  EXPECT_EQ(Head(Down)->RightExtent, 4);
  EXPECT_EQ(Head(Small)->RightExtent, Flag / 8 + 3);
}

} // namespace
} // namespace nv

namespace nv {
namespace {

// On a tablature staff a stem stands outside the lines, half a space off
// the outer line on its side, whichever string the fret number is on.
TEST_F(StemsBeamsTest, TablatureStemsStandOutsideTheLines)
{
  TNvStaff &Staff = *Part().GetStaff(0);
  Staff.Block().SetU8(1, 6); // lines
  Staff.Block().SetU8(2, 1); // tablature
  const uint8_t Guitar[] = {40, 45, 50, 55, 59, 64};
  std::copy(std::begin(Guitar), std::end(Guitar), Staff.Tuning().begin());
  TNvNote &Up = Note(0, 128, MakePitch(4, E));                        // a middle string
  // This pitch is key 40, equal to the lowest tuning entry, so it lies on the bottom string. The
  // other note is key 52, between the entries 50 and 55.
  TNvNote &Down = Note(128, 128, MakePitch(3, E), TNvNote::nfStemDown); // the lowest
  Layout();
  const int T = 64; // the tablature line distance at 100 %
  const int Bottom = 5 * T;
  for (const TNvCalcItem *Stem : Stems()) {
    if (Stem->AsItem() == &Up) {
      // The test allows some slack: a quarter of the line distance, 16, is enough, so the up stem
      // ends at -16 or above and the down stem starts at 320 + 16 = 336 or below.
      EXPECT_LE(Stem->Bounds.Bottom, -T / 4);
      EXPECT_LT(Stem->Bounds.Top, Stem->Bounds.Bottom);
    } else {
      EXPECT_EQ(Stem->AsItem(), &Down);
      EXPECT_GE(Stem->Bounds.Top, Bottom + T / 4);
      EXPECT_GT(Stem->Bounds.Bottom, Stem->Bounds.Top);
    }
  }
  // Without this count the loop would pass even if no stems were made.
  EXPECT_EQ(Stems().size(), 2u);
}

} // namespace
} // namespace nv
