// Chords: the order of a chord's notes in the measure's list and the heads
// that go to the other side of the stem where two notes lie a second apart.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/NvNotationShared.h"

namespace nv {

namespace notation {

void SetSecondOffsetsAlong(const std::vector<TNvNote *> &Chord, bool Upward)
{
  TNvNote *Previous = nullptr;
  int PreviousIndex = 0;
  bool PairOpen = false;
  const size_t Count = Chord.size();
  for (size_t Step = 0; Step < Count; ++Step) {
    TNvNote *Note = Chord[Upward ? Step : Count - 1 - Step];
    if (!(Note->Flags() & TNvNote::nfChord))
      continue;
    const int Index = DiatonicIndex(Note->Pitch());
    const bool Down = (Note->Flags() & TNvNote::nfStemDown) != 0;
    auto SetSecond = [](TNvNote *N, bool Set) {
      N->SetFlags(WithBits(N->Flags(), TNvNote::nfSecond, Set));
    };
    // The first note has no neighbour below it: whatever its pitch (even
    // the lowest, index 0), it starts a new run.
    if (!Previous || std::abs(PreviousIndex - Index) > 1) {
      SetSecond(Note, false);
      PairOpen = false;
    } else if (PairOpen) {
      SetSecond(Previous, !Down);
      SetSecond(Note, Down);
      PairOpen = false;
    } else {
      SetSecond(Previous, Down);
      SetSecond(Note, !Down);
      PairOpen = true;
    }
    PreviousIndex = Index;
    Previous = Note;
  }
}

void SetSecondOffsetsIn(const TNvItemList &Items, const TNvVoiceAddress &Address, int Tick,
                        bool Upward)
{
  std::vector<TNvNote *> Chord;
  for (TNvItem *Item : Items)
    if (TNvNote *Note = AsNote(Item);
        Note && Note->Start() == Tick && SameVoiceStaff(Note->VoiceAddress, Address))
      Chord.push_back(Note);
  SetSecondOffsetsAlong(Chord, Upward);
}

} // namespace notation

using namespace notation;

void SetSecondOffsets(TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, bool Upward)
{
  SetSecondOffsetsIn(Measure.Items(), Address, Tick, Upward);
}

void SetSecondOffsets(TNvVorschlag &Group, const TNvVoiceAddress &Address, int Tick)
{
  SetSecondOffsetsIn(Group.Items(), Address, Tick, true);
}

bool SortChordNotes(TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, bool Upward,
                    bool ClearSingle)
{
  TNvItemList &List = Measure.Items();
  std::vector<int> Positions;
  std::vector<TNvNote *> Notes;
  for (int I = 0; I < List.Count(); ++I) {
    TNvNote *Note = AsNote(List.Items(I));
    if (Note && Note->Start() == Tick && SameVoiceStaff(Note->VoiceAddress, Address)) {
      Positions.push_back(I);
      Notes.push_back(Note);
    }
  }

  bool Moved = false;
  if (Notes.size() <= 1) {
    if (ClearSingle && !Notes.empty())
      Notes.front()->SetFlags(Notes.front()->Flags() &
                              static_cast<uint8_t>(~(TNvNote::nfChord | TNvNote::nfSecond)));
  } else {
    std::vector<TNvNote *> Sorted = Notes;
    std::stable_sort(Sorted.begin(), Sorted.end(), [](const TNvNote *A, const TNvNote *B) {
      return DiatonicIndex(A->Pitch()) < DiatonicIndex(B->Pitch());
    });
    Moved = Sorted != Notes;
    if (Moved) {
      // Taking the chord's notes out and putting them back in ascending
      // positions leaves every other item where it was.
      for (TNvNote *Note : Notes)
        List.Remove(Note);
      for (size_t I = 0; I < Sorted.size(); ++I)
        List.Insert(Positions[I], Sorted[I]);
    }
  }
  SetSecondOffsets(Measure, Address, Tick, Upward);
  return Moved;
}

} // namespace nv
