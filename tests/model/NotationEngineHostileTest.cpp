// Every rule of the notation engine over measures filled with what a
// damaged document can hold: any pitch byte, staff and voice beyond the
// part, zero and huge values and lengths, tuplets with odd durations, time
// signatures without numerator or denominator. Nothing may crash, hang or
// leave the list out of its items.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/notation/NvNotation.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using namespace nv::test;

// Seeded source of the junk. The same seed gives the same draws, so a failing round can be
// repeated from its number.
class Dice
{
public:
  explicit Dice(unsigned Seed) : FRandom(Seed) {}
  // Gives 0 to N - 1; N must be above zero, as it is the divisor.
  int Below(int N) { return static_cast<int>(FRandom() % static_cast<unsigned>(N)); }
  uint16_t Word()
  {
    // A plain random word hits 0 or 0xFFFF once in 65536 draws. Taking two draws in three from
    // this list brings each edge value up about 6 times in 100.
    static const uint16_t Edges[] = {0, 1, 3, 4, 64, 127, 128, 384, 512, 0x7FFF, 0xFFFF};
    return Below(3) == 0 ? static_cast<uint16_t>(FRandom())
                         : Edges[Below(static_cast<int>(std::size(Edges)))];
  }
  uint8_t Byte() { return static_cast<uint8_t>(FRandom()); }

private:
  std::mt19937 FRandom;
};

// A runtime voice address as a loader may give it: often right, sometimes
// naming a staff or voice the part does not have.
TNvVoiceAddress AnyAddress(Dice &D, MeasureBuilder &B)
{
  TNvVoiceAddress A = B.Address(D.Below(2), 0);
  if (D.Below(4) == 0) {
    // The three fields are drawn apart, so they can contradict each other as well as name
    // something the part lacks.
    A.Staff = static_cast<uint8_t>(D.Below(16));
    A.StaffVoice = static_cast<uint8_t>(D.Below(16));
    A.Voice = static_cast<uint16_t>(D.Below(20));
  }
  return A;
}

void FillWithJunk(Dice &D, MeasureBuilder &B, int MeasureIndex)
{
  const int Count = D.Below(30);
  for (int I = 0; I < Count; ++I) {
    const int Staff = D.Below(2);
    // The upper staff has two voices and the lower one, so the builder is given only places that
    // exist; wrong addresses are put in afterwards.
    const int Voice = Staff == 0 ? D.Below(2) : 0;
    TNvItem *Item = nullptr;
    switch (D.Below(5)) {
    case 0: {
      TNvPause &Rest = B.AddRest(D.Word(), D.Word(), Staff, Voice, MeasureIndex, D.Word());
      Item = &Rest;
      break;
    }
    case 1: {
      TNvMark &Tuplet = B.AddMark(itTuplet, D.Word(), D.Word(), Staff, Voice, MeasureIndex);
      Tuplet.SetKind(D.Byte());
      // May be 0, which leaves a tuplet without any durations.
      const int Words = D.Below(5);
      for (int W = 0; W < Words; ++W)
        Tuplet.Words().push_back(D.Word());
      Item = &Tuplet;
      break;
    }
    case 2:
      Item = &B.AddMark(D.Below(2) ? itSlashRepeat : itClef, D.Word(), D.Word(), Staff, Voice,
                        MeasureIndex);
      break;
    // Two of the five draws land here, so notes are the most frequent kind.
    default: {
      TNvNote &Note = B.AddNote(D.Word(), D.Word(), D.Byte(), Staff, Voice, MeasureIndex, D.Word());
      Note.SetFlags(D.Byte());
      Note.SetBeamFlags(D.Byte());
      Note.SetTabString(D.Byte());
      // A group number left from nowhere, which building the groups must replace before anything
      // relies on it.
      Note.BeamGroup = D.Byte();
      Item = &Note;
    }
    }
    if (auto *Note = dynamic_cast<TNvNote *>(Item); Note && D.Below(5) == 0)
      Note->VoiceAddress = AnyAddress(D, B);
  }
}

TEST(NotationEngineHostile, EveryRuleSurvivesDamagedMeasures)
{
  for (unsigned Round = 0; Round < 60; ++Round) {
    SCOPED_TRACE(Round);
    Dice D(Round);
    MeasureBuilder B({2, 1}, 3);
    for (int M = 0; M < 3; ++M) {
      // One measure in four keeps no column record, so the rules also meet that case.
      if (D.Below(4) != 0) {
        TNvCalcColumn &Record = B.SetTime(D.Word(), M);
        Record.Length = D.Word();
        Record.CarriedSignature = D.Word();
        Record.CarriedLength = D.Word();
        if (D.Below(2)) {
          TNvMark &Time = B.AddMark(itTimeSignature, 0, D.Word(), 0, 0, M);
          for (int W = 0; W < 4; ++W)
            Time.Words().push_back(D.Word());
          Time.SetFlags(D.Byte());
          Record.TimeSignatureMark = &Time;
        }
      }
      // Bytes 0 and 1 are the beaming mode and its override, byte 2 the measure flags.
      B.Measure(M).Block().SetU8(0, D.Byte());
      B.Measure(M).Block().SetU8(1, D.Byte());
      B.Measure(M).Block().SetU8(2, D.Byte());
      FillWithJunk(D, B, M);
    }
    B.Score().SetAutoJoin(D.Byte());
    // The cast turns 0xFFFF into -1, so negative stem lengths occur too.
    B.Score().SetStemLength(static_cast<int16_t>(D.Word()));
    B.Score().AutoFillMeasure = static_cast<TNvAutoFillMeasure>(D.Below(4));

    for (int M = 0; M < 3; ++M) {
      TNvMeasure &Measure = B.Measure(M);
      // The order matters: groups are built from the joins, and stem directions and geometry use
      // the group numbers. The rests come after the groups, so geometry also runs on a list that
      // has grown since.
      SortByTime(Measure);
      UpdateStaffVoices(Measure, -1, true);
      // Going by index and asking for the count each time keeps the loop valid if a call inside
      // reorders the list.
      for (int I = 0; I < Measure.ItemCount(); ++I)
        if (auto *Note = dynamic_cast<TNvNote *>(Measure.GetItem(I))) {
          JoinNoteBeams(Measure, *Note, D.Below(2) != 0);
          SortChordNotes(Measure, Note->VoiceAddress, Note->Start(), D.Below(2) != 0, true);
        }
      BuildBeamGroups(Measure, 0, D.Below(2) != 0);
      for (int I = 0; I < Measure.ItemCount(); ++I)
        if (auto *Note = dynamic_cast<TNvNote *>(Measure.GetItem(I)))
          SetStemDirection(Measure, Note->BeamGroup, Note->VoiceAddress, Note->Start());
      FillRests(Measure, D.Below(2) != 0, D.Below(2) ? 0 : D.Word(), D.Below(2) != 0);
      MarkVoiceSeconds(Measure);
      BeamGeometry(Measure, 0);
      // The start index is any word and often far beyond the list. A result equal to the count is
      // allowed, as it means appending.
      EXPECT_LE(ItemInsertIndex(Measure, AnyAddress(D, B), D.Word(), D.Word(), D.Below(2) != 0),
                Measure.ItemCount());
      for (const TNvBeamGroupRange &Range : BeamGroupRanges(Measure))
        EXPECT_LT(Range.Last, static_cast<int>(Measure.BeamList().size()));
    }
  }
}

} // namespace
} // namespace nv
