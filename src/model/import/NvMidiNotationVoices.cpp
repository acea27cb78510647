// The voices of one staff group of a measure: the aligned notes become
// chords, each in a voice where nothing else sounds at the time.
//
// Notes are taken in time order, higher first at one start. A note joins a
// chord of its start and (within 4 ticks) its length; else it takes the
// first voice that is free at its start, or a new voice while the staff may
// have more. When every voice still sounds, the one that ends first is cut
// short where the note starts (a note tied across the bar line and a
// triplet slot keep their lengths); failing that the note joins a chord of
// its start and takes its length (a note tied over the bar line keeps its
// own: written with the chord up to the shorter end and tied on); failing
// that a chord held over the bar
// line ends where the note starts, untied (it sounds as played all the
// same); and only where nothing else helps does the staff get a voice
// beyond the import's maximum. So a voice never holds two notes at once,
// and no note is lost: the one exception, a key already sounding at that
// start in every voice of a full staff, joins a voice that still sounds.
#include <algorithm>
#include <cstdlib>

#include "model/import/NvMidiNotation.h"

namespace nv {

namespace {

// How much two lengths may differ and still make one chord.
constexpr int kChordTolerance = 4;

class TVoiceAllocation
{
public:
  // Notes: how many will be placed (no more chords than notes).
  TVoiceAllocation(int MaxVoices, size_t Notes)
      : FMaxVoices(std::clamp(MaxVoices, 1, kMaxMidiStaffVoices))
  {
    FChords.reserve(Notes);
  }

  void Place(TNvMidiRecord &Note)
  {
    if (Note.Voice >= 0) {
      // The rest of a note cut at the bar line stays in the cut note's voice
      // (where its tie ends); the rests of one chord stay one chord, each
      // as long as it was held.
      const int Voice = std::min(Note.Voice, kMaxMidiStaffVoices - 1);
      TNvMidiChord *Last = LastChord(Voice);
      if (Last && Last->Start == Note.AlignedStart && !HasKey(*Last, Note.Key)) {
        Join(*Last, Note, true);
      } else {
        Open(Voice, Note);
      }
      return;
    }
    for (int Voice = 0; Voice < VoiceCount(); ++Voice)
      if (TNvMidiChord *Last = LastChord(Voice); Last && Fits(*Last, Note, true)) {
        Join(*Last, Note, false);
        return;
      }
    for (int Voice = 0; Voice < VoiceCount(); ++Voice)
      if (FEnds[static_cast<size_t>(Voice)] <= Note.AlignedStart) {
        Open(Voice, Note);
        return;
      }
    if (VoiceCount() < FMaxVoices) {
      Open(VoiceCount(), Note);
      return;
    }
    if (const int Voice = EarliestCuttable(Note.AlignedStart); Voice >= 0) {
      TNvMidiChord &Last = *LastChord(Voice);
      Last.Length = Note.AlignedStart - Last.Start;
      FEnds[static_cast<size_t>(Voice)] = Note.AlignedStart;
      Open(Voice, Note);
      return;
    }
    for (int Voice = 0; Voice < VoiceCount(); ++Voice)
      if (TNvMidiChord *Last = LastChord(Voice); Last && Fits(*Last, Note, false)) {
        // (A note tied over the bar line keeps its length up to it.)
        Join(*Last, Note, Note.Split);
        return;
      }
    if (const int Voice = EarliestHeld(Note.AlignedStart); Voice >= 0) {
      EndHeld(*LastChord(Voice), Note.AlignedStart);
      FEnds[static_cast<size_t>(Voice)] = Note.AlignedStart;
      Open(Voice, Note);
      return;
    }
    if (VoiceCount() < kMaxMidiStaffVoices) {
      Open(VoiceCount(), Note);
      return;
    }
    Open(EarliestEnding(), Note);
  }

  std::vector<TNvMidiChord> Chords() { return std::move(FChords); }

private:
  int VoiceCount() const { return static_cast<int>(FEnds.size()); }

  TNvMidiChord *LastChord(int Voice)
  {
    if (Voice >= VoiceCount())
      return nullptr;
    const int At = FLast[static_cast<size_t>(Voice)];
    return At < 0 ? nullptr : &FChords[static_cast<size_t>(At)];
  }

  static bool HasKey(const TNvMidiChord &Chord, uint8_t Key)
  {
    return std::any_of(Chord.Notes.begin(), Chord.Notes.end(),
                       [Key](const TNvMidiRecord *N) { return N->Key == Key; });
  }

  // Whether the note may join the chord: one start, both in a triplet slot
  // or neither, and (when asked) nearly one length, both cut at the bar
  // line or neither.
  static bool Fits(const TNvMidiChord &Chord, const TNvMidiRecord &Note, bool SameLength)
  {
    return Chord.Start == Note.AlignedStart && Chord.Triplet == Note.Triplet &&
           !HasKey(Chord, Note.Key) &&
           (!SameLength || (Chord.Split == Note.Split &&
                            std::abs(Chord.Length - Note.AlignedLength) <= kChordTolerance));
  }

  // The note takes the chord's length, or with KeepLength (and a length
  // more than nearly the chord's) keeps its own: the chord is then written
  // up to the shorter end and the longer notes tied on.
  void Join(TNvMidiChord &Chord, TNvMidiRecord &Note, bool KeepLength)
  {
    if (!KeepLength || Chord.Triplet ||
        std::abs(Chord.Length - Note.AlignedLength) <= kChordTolerance)
      Note.AlignedLength = Chord.Length;
    Chord.Length = std::max(Chord.Length, Note.AlignedLength);
    Chord.Split = Chord.Split || Note.Split;
    Note.Voice = Chord.Voice;
    int &End = FEnds[static_cast<size_t>(Chord.Voice)];
    End = std::max(End, Chord.Start + Chord.Length);
    Chord.Notes.push_back(&Note);
  }

  void Open(int Voice, TNvMidiRecord &Note)
  {
    if (Voice >= VoiceCount()) {
      FEnds.resize(static_cast<size_t>(Voice) + 1, 0);
      FLast.resize(static_cast<size_t>(Voice) + 1, -1);
    }
    TNvMidiChord Chord;
    Chord.Voice = Voice;
    Chord.Start = Note.AlignedStart;
    Chord.Length = Note.AlignedLength;
    Chord.Triplet = Note.Triplet;
    Chord.Split = Note.Split;
    Chord.Notes.push_back(&Note);
    Note.Voice = Voice;
    FLast[static_cast<size_t>(Voice)] = static_cast<int>(FChords.size());
    int &End = FEnds[static_cast<size_t>(Voice)];
    End = std::max(End, Chord.Start + Chord.Length);
    FChords.push_back(std::move(Chord));
  }

  // The voice whose last chord ends first among those that may be cut short
  // at Start; -1 when none may.
  int EarliestCuttable(int Start)
  {
    int Best = -1;
    for (int Voice = 0; Voice < VoiceCount(); ++Voice) {
      const TNvMidiChord *Last = LastChord(Voice);
      if (!Last || Last->Start >= Start || Last->Split || Last->Triplet)
        continue;
      if (Best < 0 || FEnds[static_cast<size_t>(Voice)] < FEnds[static_cast<size_t>(Best)])
        Best = Voice;
    }
    return Best;
  }

  // The voice whose last chord, held over the bar line, started first
  // before Start; -1 when none.
  int EarliestHeld(int Start)
  {
    int Best = -1;
    for (int Voice = 0; Voice < VoiceCount(); ++Voice) {
      const TNvMidiChord *Last = LastChord(Voice);
      if (Last && Last->Split && !Last->Triplet && Last->Start < Start &&
          (Best < 0 || Last->Start < LastChord(Best)->Start))
        Best = Voice;
    }
    return Best;
  }

  // A chord held over the bar line ends on paper where the next note of its
  // voice starts; it is not tied on (its notes still sound as long as they
  // were played).
  static void EndHeld(TNvMidiChord &Chord, int Start)
  {
    Chord.Length = Start - Chord.Start;
    Chord.Split = false;
    for (TNvMidiRecord *Note : Chord.Notes) {
      Note->AlignedLength = Chord.Length;
      if (Note->Split && Note->Continuation)
        Note->Continuation->Cancelled = true;
      Note->Split = false;
    }
  }

  int EarliestEnding() const
  {
    return static_cast<int>(std::min_element(FEnds.begin(), FEnds.end()) - FEnds.begin());
  }

  int FMaxVoices;
  std::vector<TNvMidiChord> FChords;
  std::vector<int> FEnds; // per voice: where its last note ends
  std::vector<int> FLast; // per voice: its last chord, -1 when none
};

} // namespace

std::vector<TNvMidiChord> AllocateMidiVoices(const std::vector<TNvMidiRecord *> &Notes,
                                             int MaxVoices)
{
  std::vector<TNvMidiRecord *> Order = Notes;
  std::stable_sort(Order.begin(), Order.end(), [](const TNvMidiRecord *A, const TNvMidiRecord *B) {
    if (A->AlignedStart != B->AlignedStart)
      return A->AlignedStart < B->AlignedStart;
    if ((A->Voice >= 0) != (B->Voice >= 0))
      return A->Voice >= 0;
    return DiatonicPosition(A->Pitch) > DiatonicPosition(B->Pitch);
  });
  TVoiceAllocation Allocation(MaxVoices, Order.size());
  for (TNvMidiRecord *Note : Order)
    Allocation.Place(*Note);
  return Allocation.Chords();
}

} // namespace nv
