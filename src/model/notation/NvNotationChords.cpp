// Chords: the order of a chord's notes in the measure's list and the heads
// that go to the other side of the stem where two notes lie a second apart.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/notation/NvNotationShared.h"

namespace nv {

namespace notation {

void SetSecondOffsetsAlong(std::span<TNvNote *const> Chord, bool Upward)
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
  struct TChordNote
  {
    int Position;
    int Diatonic;
    TNvNote *Note;
  };
  std::vector<TChordNote> Notes;
  for (int I = 0; I < List.Count(); ++I) {
    TNvNote *Note = AsNote(List.Items(I));
    if (Note && Note->Start() == Tick && SameVoiceStaff(Note->VoiceAddress, Address))
      Notes.push_back({I, DiatonicIndex(Note->Pitch()), Note});
  }

  const auto Lower = [](const TChordNote &A, const TChordNote &B) {
    return A.Diatonic < B.Diatonic;
  };
  // Callers sort a chord once per note: after the first, it is in order.
  const bool Moved = !std::is_sorted(Notes.begin(), Notes.end(), Lower);
  if (Notes.size() == 1 && ClearSingle)
    Notes.front().Note->SetFlags(Notes.front().Note->Flags() &
                                 static_cast<uint8_t>(~(TNvNote::nfChord | TNvNote::nfSecond)));
  if (Moved) {
    std::vector<TChordNote> Sorted = Notes;
    std::stable_sort(Sorted.begin(), Sorted.end(), Lower);
    // The chord's notes take its positions in ascending order; every other
    // item stays where it was.
    std::vector<TNvItem *> Order(List.begin(), List.end());
    for (size_t I = 0; I < Sorted.size(); ++I)
      Order[static_cast<size_t>(Notes[I].Position)] = Sorted[I].Note;
    List.Reorder(std::move(Order));
  }
  SetSecondOffsets(Measure, Address, Tick, Upward);
  return Moved;
}

} // namespace nv
