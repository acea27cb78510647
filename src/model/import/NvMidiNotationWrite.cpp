// Writing the aligned notes of a MIDI import's measure: each staff group's
// notes are cut at the bar line, aligned, given voices as chords, and each
// chord is written as values with dots and ties (or one slot of a triplet);
// then every note of the measure is spelled against the key and the
// accidentals before it in time, and the notes join the measure's items in
// one pass, in time order.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

#include "model/NvRoutins.h"
#include "model/import/NvMidiNotation.h"
#include "model/import/NvMidiPercussion.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

using TAlterations = std::array<int16_t, 7 * 11>;

constexpr int kOctaves = 11;
constexpr int kStepSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr uint8_t kTripletKind = 3;
// Octave lines that sound their notes one and two octaves higher.
constexpr uint8_t kOctaveUpLine = 0;
constexpr uint8_t kFifteenUpLine = 2;
// Accidental marks.
constexpr uint8_t kFlatMark = 0;
constexpr uint8_t kSharpMark = 2;
constexpr uint8_t kNaturalMark = 4;
// Ties: bit 4 tie, bit 0 below the notes.
constexpr uint8_t kTieAbove = TNvLiga::lfTie;
constexpr uint8_t kTieBelow = TNvLiga::lfTie | TNvLiga::lfBelow;

size_t AlterationIndex(int Step, int Octave)
{
  return static_cast<size_t>(std::clamp(Step, 0, 6) * kOctaves +
                             std::clamp(Octave, 0, kOctaves - 1));
}

// What a key alters: +1 or -1 on its sharpened or flattened steps.
int KeyAlteration(int Kind, int Step)
{
  const bool Sharps = Kind >= 1 && Kind <= 7;
  if (!Sharps && !(Kind >= 11 && Kind <= 17))
    return 0;
  return KeyAltersStep(Step, Kind) ? (Sharps ? 1 : -1) : 0;
}

// The key signature's alterations, the same in every octave.
TAlterations KeyAlterations(int Kind)
{
  TAlterations Table{};
  for (int Step = 0; Step < 7; ++Step)
    for (int Octave = 0; Octave < kOctaves; ++Octave)
      Table[AlterationIndex(Step, Octave)] = static_cast<int16_t>(KeyAlteration(Kind, Step));
  return Table;
}

// A key as the key in force spells it: a note of the key as the key's own
// step (E sharp in F sharp major); another black key as a sharp in a key
// of sharps and as a flat in a key of flats, and in C major D sharp and A
// sharp as E flat and B flat, the others as sharps; another white key as
// itself.
struct TSpelling
{
  int Octave = 0;
  int Step = 0;
  int Alteration = 0;
};

TSpelling SpellKey(int Key, int KeyKind)
{
  const int Class = Key % 12;
  for (int Step = 0; Step < 7; ++Step) {
    const int Alteration = KeyAlteration(KeyKind, Step);
    if ((kStepSemitones[Step] + Alteration + 12) % 12 != Class)
      continue;
    const int Octave = (Key - kStepSemitones[Step] - Alteration) / 12;
    if (Octave >= 0 && Octave <= int{kMaxPitchOctave})
      return {Octave, Step, Alteration};
  }
  static constexpr int kBelow[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  const bool Black = Class == 1 || Class == 3 || Class == 6 || Class == 8 || Class == 10;
  const int Octave = std::min<int>(Key / 12, kMaxPitchOctave);
  if (!Black)
    return {Octave, kBelow[Class], 0};
  const bool Flats = KeyKind >= 11 && KeyKind <= 17;
  const bool Sharps = KeyKind >= 1 && KeyKind <= 7;
  if (Flats || (!Sharps && (Class == 3 || Class == 10)))
    return {Octave, kBelow[Class] + 1, -1};
  return {Octave, kBelow[Class], 1};
}

// The Kind of a note's accidental mark; -1 when it shows none.
int AccidentalMarkOf(const TNvNote &Note)
{
  for (const TNvItem *Item : Note.Items())
    if (Item->ItemType() == itAccidental)
      return dynamic_cast<const TNvMark &>(*Item).Kind();
  return -1;
}

// The extra flag or beam levels of a written value.
uint8_t FlagLevels(int Value)
{
  switch (Value) {
  case 32:
    return 1 << 4;
  case 16:
    return 2 << 4;
  case 8:
    return 3 << 4;
  case 4:
    return 4 << 4;
  default:
    return 0;
  }
}

// Octaves by which a key lies above the notation's tables (keys 108-127).
int OctavesAboveTables(int Key)
{
  constexpr int kFirstKeyAbove = (kMaxPitchOctave + 1) * 12;
  return Key >= kFirstKeyAbove ? (Key - kFirstKeyAbove) / 12 + 1 : 0;
}

// A play length that differs from the written one is kept (0 plays as
// written).
void SetPlayLength(TNvNote &Note, int Length)
{
  Note.SetPlayLength(Length == Note.Length() ? 0 : ClampTo<uint16_t>(Length));
}

// Ties curve away from the stem.
void AddTie(TNvNote &Note)
{
  auto &Tie = dynamic_cast<TNvLiga &>(*CreateItemOfKind(itLiga, &Note));
  Tie.SetFlags((Note.Flags() & TNvNote::nfStemDown) ? kTieAbove : kTieBelow);
  Tie.SetSpan(ClampTo<int16_t>(Note.Length()));
  Tie.SetEndStaffVoice(Note.StaffVoice());
}

// One written value of a chord.
struct TPiece
{
  int Start = 0;
  int Value = 0;
  int Length = 0; // sounding
};

// The values a chord is written in: in a triplet of its voice the slot, else
// the largest power of two that fits the rest of the length, the measure
// and the room before the voice's next triplet, dotted where that is what
// the rest asks for.
std::vector<TPiece> CutChord(int Start, int Length, int MeasureLength,
                             const std::vector<TNvMidiTriplet> &VoiceTriplets)
{
  std::vector<TPiece> Pieces;
  int Cursor = Start;
  int Remaining = Length;
  while (Remaining > 0 && Cursor < MeasureLength) {
    int Limit = MeasureLength;
    const TNvMidiTriplet *In = nullptr;
    for (const TNvMidiTriplet &Triplet : VoiceTriplets) {
      if (Cursor >= Triplet.Start && Cursor < Triplet.Start + Triplet.Size)
        In = &Triplet;
      else if (Triplet.Start > Cursor)
        Limit = std::min(Limit, Triplet.Start);
    }
    TPiece Piece;
    Piece.Start = Cursor;
    if (In) {
      // The slot that holds the cursor.
      const std::array<int, 3> Starts = TripletSlotStarts(In->Size);
      const std::array<int, 3> Lengths = TripletSlotLengths(In->Size);
      size_t K = 2;
      while (K > 0 && Cursor < In->Start + Starts[K])
        --K;
      Piece.Value = In->Size / 2;
      Piece.Length = In->Start + Starts[K] + Lengths[K] - Cursor;
    } else {
      int Value = kTicksPerWhole;
      while (Value > 1 && (Value > Remaining || Cursor + Value > Limit))
        Value /= 2;
      const int Dotted = Value * 3 / 2;
      const bool Dot =
          Dotted != Value && Cursor + Dotted <= Limit && std::abs(Dotted - Remaining) <= 3;
      Piece.Value = Value;
      Piece.Length = Dot ? Dotted : Value;
    }
    Pieces.push_back(Piece);
    Cursor += Piece.Length;
    Remaining -= Piece.Length;
  }
  return Pieces;
}

// The longest value, plain or dotted, that Length holds.
int LongestValueWithin(int Length)
{
  int Value = kTicksPerWhole;
  while (Value > 1 && Value > Length)
    Value /= 2;
  return Value * 3 / 2 <= Length && Value > 1 ? Value * 3 / 2 : Value;
}

// Drum notation: hands in the first voice, feet in the second, each stroke
// one value, as long as it fits before the next of its voice (a drum does
// not sound on, so nothing is tied), strokes of one start one chord.
void ShapeDrumStrokes(const std::vector<TNvMidiRecord *> &Group, int MeasureLength)
{
  // Per voice, each start and the longest stroke there.
  std::map<int, int> Starts[2];
  for (TNvMidiRecord *Note : Group) {
    Note->Voice = IsPedalPercussion(Note->Key) ? 1 : 0;
    int &Longest = Starts[Note->Voice][Note->AlignedStart];
    Longest = std::max(Longest, Note->AlignedLength);
  }
  for (TNvMidiRecord *Note : Group) {
    if (Note->Triplet)
      continue;
    const std::map<int, int> &List = Starts[Note->Voice];
    const auto Here = List.find(Note->AlignedStart);
    const auto Next = std::next(Here);
    const int Room = Next != List.end() ? Next->first - Note->AlignedStart : Here->second;
    Note->AlignedLength = LongestValueWithin(std::min(Room, MeasureLength - Note->AlignedStart));
  }
}

} // namespace

void TNvMidiPartBuilder::WriteGroup(int Index, std::vector<TNvMidiRecord *> &Group, int Staff)
{
  const int Length = FContext.Map.Length(Index);
  const int Numerator = FContext.Map.Signature(Index) >> 8;
  for (TNvMidiRecord *Note : Group) {
    if (FDrums)
      Note->AlignedLength = std::min(Note->AlignedLength, Length - std::max(Note->Played, 0));
    else
      SplitAtBarline(Index, *Note, Length);
    Note->Voice = Note->ContinuedFrom ? VoiceOfByte(Note->ContinuedFrom->StaffVoice()) : -1;
  }
  const std::vector<TNvMidiTriplet> Triplets =
      AlignMidiNotes(Group, Length, Numerator, FImport.Quantize(), FImport.Options().Triplet != 0);
  if (FDrums)
    ShapeDrumStrokes(Group, Length);
  const std::vector<TNvMidiChord> Chords = AllocateMidiVoices(Group, FImport.MaxVoices());

  TNvStaff &OwnStaff = *FPart.GetStaff(Staff);
  int Voices = OwnStaff.VoiceCount();
  for (const TNvMidiChord &Chord : Chords)
    Voices = std::max(Voices, Chord.Voice + 1);
  if (Voices > OwnStaff.VoiceCount()) {
    while (OwnStaff.VoiceCount() < Voices)
      OwnStaff.AddVoice();
    RefreshVoiceAddresses();
  }

  // A triplet mark for every voice with notes in the triplet.
  TNvMeasure &Measure = MeasureAt(Index);
  std::vector<std::vector<TNvMidiTriplet>> VoiceTriplets(static_cast<size_t>(Voices));
  for (const TNvMidiTriplet &Triplet : Triplets)
    for (int Voice = 0; Voice < Voices; ++Voice) {
      const bool Used = std::any_of(Chords.begin(), Chords.end(), [&](const TNvMidiChord &C) {
        return C.Voice == Voice && C.Triplet && C.Start >= Triplet.Start &&
               C.Start < Triplet.Start + Triplet.Size;
      });
      if (!Used)
        continue;
      VoiceTriplets[static_cast<size_t>(Voice)].push_back(Triplet);
      const uint8_t StaffVoice =
          MakeStaffVoice(static_cast<uint8_t>(Staff), static_cast<uint8_t>(Voice));
      auto &Tuplet = dynamic_cast<TNvMark &>(*CreateItemOfKind(itTuplet, &Measure));
      Tuplet.SetKind(kTripletKind);
      const std::array<int, 3> Slots = TripletSlotLengths(Triplet.Size);
      Tuplet.Words().assign(Slots.begin(), Slots.end());
      Tuplet.SetStaffVoice(StaffVoice);
      Tuplet.SetStart(static_cast<uint16_t>(Triplet.Start));
      Tuplet.SetValue(static_cast<uint16_t>(Triplet.Size / 2));
      Tuplet.VoiceAddress = AddressOf(StaffVoice);
    }

  for (const TNvMidiChord &Chord : Chords)
    WriteChord(Index, Chord, Staff, VoiceTriplets[static_cast<size_t>(Chord.Voice)]);
}

void TNvMidiPartBuilder::WriteChord(int Index, const TNvMidiChord &Chord, int Staff,
                                    const std::vector<TNvMidiTriplet> &VoiceTriplets)
{
  TNvMeasure &Measure = MeasureAt(Index);
  const int MeasureLength = FContext.Map.Length(Index);
  // Notes of one start that end apart (a note held on beside a shorter
  // one) are written together up to the end of the shorter, the longer tied
  // on from there: one segment to each end, cut into values.
  auto OwnEnd = [&Chord](const TNvMidiRecord &Record) {
    const int Length = Chord.Triplet ? Chord.Length : std::min(Record.AlignedLength, Chord.Length);
    return Chord.Start + std::max(Length, 1);
  };
  std::vector<int> Ends;
  for (const TNvMidiRecord *Record : Chord.Notes)
    Ends.push_back(OwnEnd(*Record));
  std::sort(Ends.begin(), Ends.end());
  Ends.erase(std::unique(Ends.begin(), Ends.end()), Ends.end());
  struct TSegment
  {
    int End = 0;
    std::vector<TPiece> Pieces;
    bool Chorded = false;
  };
  std::vector<TSegment> Segments;
  for (int From = Chord.Start; const int End : Ends) {
    TSegment Segment{End, CutChord(From, End - From, MeasureLength, VoiceTriplets)};
    Segment.Chorded = std::count_if(Chord.Notes.begin(), Chord.Notes.end(),
                                    [&](const TNvMidiRecord *R) { return OwnEnd(*R) >= End; }) > 1;
    Segments.push_back(std::move(Segment));
    From = End;
  }
  const uint8_t StaffVoice =
      MakeStaffVoice(static_cast<uint8_t>(Staff), static_cast<uint8_t>(Chord.Voice));
  const TNvVoiceAddress Address = AddressOf(StaffVoice);
  const TNvStaff &OwnStaff = *FPart.GetStaff(Staff);

  std::vector<std::pair<const TPiece *, bool>> Pieces; // with whether in a chord
  for (TNvMidiRecord *Record : Chord.Notes) {
    Pieces.clear();
    for (const TSegment &Segment : Segments)
      if (Segment.End <= OwnEnd(*Record))
        for (const TPiece &Piece : Segment.Pieces)
          Pieces.emplace_back(&Piece, Segment.Chorded);
    TNvNote *First = nullptr;
    TNvNote *Last = nullptr;
    for (size_t P = 0; P < Pieces.size(); ++P) {
      if (!FImport.TakeNote())
        break;
      const TPiece &Piece = *Pieces[P].first;
      const bool Chorded = Pieces[P].second;
      std::unique_ptr<TNvNote> Owned;
      {
        TNvListSuspension Hold(Measure.Items());
        Owned = std::make_unique<TNvNote>(&Measure);
      }
      TNvNote &Note = *Owned;
      Note.SetPitch(Record->Pitch);
      Note.SetHeadKind(Record->HeadKind);
      Note.SetVelocity(Record->Velocity);
      Note.SetStart(static_cast<uint16_t>(Piece.Start));
      if (P == 0)
        Note.SetPlayOffset(ClampTo<int16_t>(Record->Played - Chord.Start));
      Note.SetStaffVoice(StaffVoice);
      Note.VoiceAddress = Address;
      Note.SetValue(static_cast<uint16_t>(Piece.Value));
      Note.SetLength(static_cast<uint16_t>(Piece.Length));
      uint8_t Flags = Chorded ? TNvNote::nfChord : 0;
      const bool StemDown =
          OwnStaff.VoiceCount() > 1 ? Chord.Voice != 0 : DiatonicPosition(Record->Pitch) > 40;
      if (StemDown)
        Flags |= TNvNote::nfStemDown;
      Note.SetFlags(Flags);
      Note.SetBeamFlags(FlagLevels(Piece.Value));
      if (Piece.Length * 2 == Piece.Value * 3)
        CreateItemOfKind(itDots, &Note);
      if (Last)
        AddTie(*Last);
      if (!First)
        First = &Note;
      Last = &Note;
      FMeasureNotes.push_back({std::move(Owned), Record, P == 0 ? Record->ContinuedFrom : nullptr});
      ++FNoteCounts[static_cast<size_t>(Index)][static_cast<size_t>(std::min(Staff, 1))];
    }
    if (!Last)
      continue;
    // Played as recorded, from its played start for its own length: a piece
    // that a tie continues sounds up to the next piece (played early or
    // late, the key is held, not struck again), the last one to where the
    // key was released; a note tied across the bar line only to the bar
    // line, where its continuation takes over.
    if (First != Last && First->Length() - First->PlayOffset() > 0)
      SetPlayLength(*First, First->Length() - First->PlayOffset());
    const int PlayedEnd = Record->Played + Record->Duration;
    const int LastPlay = PlayedEnd - Last->Start() - Last->PlayOffset();
    if (LastPlay > 0)
      SetPlayLength(*Last, LastPlay);
    if (Record->Split) {
      AddTie(*Last);
      const int Played = Last->PlayLength() ? Last->PlayLength() : Last->Length();
      const int Room = MeasureLength - Last->Start() - Last->PlayOffset();
      if (Played > Room)
        Last->SetPlayLength(static_cast<uint16_t>(std::max(Room, 1)));
      if (Record->Continuation)
        Record->Continuation->ContinuedFrom = Last;
    }
  }
}

// In time order, staff by staff: each note's spelling in the key in force
// and the accidental that the key and the accidentals before it ask for. A
// note tied over the bar line that shows its sign again shows the sign the
// note it continues shows (that note gets it when its alteration came from
// earlier in its bar), so that the tie is read as one note. A note struck
// beside it on its step with another alteration shows its own sign
// whatever came before.
void TNvMidiPartBuilder::SpellMeasure(int Index)
{
  std::stable_sort(FMeasureNotes.begin(), FMeasureNotes.end(), [](const auto &A, const auto &B) {
    if (A.Note->Start() != B.Note->Start())
      return A.Note->Start() < B.Note->Start();
    if (A.Note->StaffVoice() != B.Note->StaffVoice())
      return A.Note->StaffVoice() < B.Note->StaffVoice();
    return DiatonicPosition(A.Note->Pitch()) < DiatonicPosition(B.Note->Pitch());
  });
  // Key changes in the measure, in time order, and the key before them.
  TNvMeasure &Measure = *FPart.GetMeasure(Index);
  std::vector<const TNvMark *> Keys;
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itKeySignature)
      Keys.push_back(ItemCast<const TNvMark>(Item));
  std::stable_sort(Keys.begin(), Keys.end(),
                   [](const TNvMark *A, const TNvMark *B) { return A->Start() < B->Start(); });
  for (int Staff = 0; Staff < FPart.StaffCount(); ++Staff) {
    // The staff's notes, each with its spelling in the key in force.
    std::vector<TMeasureNote *> Own;
    for (TMeasureNote &Written : FMeasureNotes)
      if (StaffOfByte(Written.Note->StaffVoice()) == Staff)
        Own.push_back(&Written);
    const std::vector<int> Shifts = OctaveLineShifts(Measure, Staff);
    std::vector<TSpelling> Spellings(Own.size());
    std::vector<int> KeyKinds(Own.size());
    int Kind = FKeyBefore;
    size_t NextKey = 0;
    for (size_t I = 0; I < Own.size(); ++I) {
      while (NextKey < Keys.size() && Keys[NextKey]->Start() <= Own[I]->Note->Start())
        Kind = Keys[NextKey++]->Kind();
      KeyKinds[I] = Kind;
      // (A key too low to be written lower stays in the lowest octave.)
      const int Key = Own[I]->Record->Key;
      Spellings[I] = SpellKey(std::max(Key - 12 * Shifts[I], Key % 12), Kind);
    }
    TAlterations Table = KeyAlterations(FKeyBefore);
    int TableKind = FKeyBefore;
    // The alterations of the notes tied over the bar line at the tick being
    // spelled, by step and octave.
    std::map<size_t, int> Held;
    for (size_t I = 0; I < Own.size(); ++I) {
      TMeasureNote &Written = *Own[I];
      TNvNote &Note = *Written.Note;
      if (KeyKinds[I] != TableKind) {
        TableKind = KeyKinds[I];
        Table = KeyAlterations(TableKind);
      }
      if (I == 0 || Own[I - 1]->Note->Start() != Note.Start()) {
        Held.clear();
        for (size_t J = I; J < Own.size() && Own[J]->Note->Start() == Note.Start(); ++J)
          if (Own[J]->TiedFrom && !Own[J]->Record->Mapped)
            Held[AlterationIndex(Spellings[J].Step, Spellings[J].Octave)] = Spellings[J].Alteration;
      }
      // Notes placed by the percussion map stand where the map puts them.
      if (Written.Record->Mapped)
        continue;
      const TSpelling &Spelling = Spellings[I];
      Note.SetPitch(static_cast<uint8_t>(Spelling.Octave * 16 + Spelling.Step));
      const size_t At = AlterationIndex(Spelling.Step, Spelling.Octave);
      int16_t &Alteration = Table[At];
      const auto Beside = Held.find(At);
      const bool Clash =
          !Written.TiedFrom && Beside != Held.end() && Beside->second != Spelling.Alteration;
      if (Alteration == Spelling.Alteration && !Clash)
        continue;
      const uint8_t Mark = Spelling.Alteration < 0   ? kFlatMark
                           : Spelling.Alteration > 0 ? kSharpMark
                                                     : kNaturalMark;
      dynamic_cast<TNvMark &>(*CreateItemOfKind(itAccidental, &Note)).SetKind(Mark);
      Alteration = static_cast<int16_t>(Spelling.Alteration);
      if (Written.TiedFrom && AccidentalMarkOf(*Written.TiedFrom) < 0)
        dynamic_cast<TNvMark &>(*CreateItemOfKind(itAccidental, Written.TiedFrom)).SetKind(Mark);
    }
  }
}

// Keys above the notation's tables are written one or two octaves lower
// under an octave line that makes them sound where they were played. As an
// engraver writes a passage under 8va, the line covers every note of the
// staff that sounds with them, and those notes are written lower too. The
// octaves of each note of the staff (time order), 0 outside a line.
std::vector<int> TNvMidiPartBuilder::OctaveLineShifts(TNvMeasure &Measure, int Staff)
{
  std::vector<const TNvNote *> Own;
  std::vector<int> Above;
  Own.reserve(FMeasureNotes.size());
  Above.reserve(FMeasureNotes.size());
  for (const TMeasureNote &Written : FMeasureNotes)
    if (StaffOfByte(Written.Note->StaffVoice()) == Staff) {
      Own.push_back(Written.Note.get());
      Above.push_back(Written.Record->Mapped ? 0 : OctavesAboveTables(Written.Record->Key));
    }
  // Runs of notes that sound together, each joined to the next it overlaps;
  // runs under lines that follow on without a gap share one line.
  struct TRun
  {
    size_t First, Last;
    int Start, End, Shift;
  };
  std::vector<TRun> Lines;
  for (size_t First = 0; First < Own.size();) {
    TRun Run{First, First + 1, Own[First]->Start(), Own[First]->Start() + Own[First]->Length(),
             Above[First]};
    for (; Run.Last < Own.size() && Own[Run.Last]->Start() < Run.End; ++Run.Last) {
      Run.End = std::max(Run.End, Own[Run.Last]->Start() + Own[Run.Last]->Length());
      Run.Shift = std::max(Run.Shift, Above[Run.Last]);
    }
    First = Run.Last;
    if (Run.Shift == 0)
      continue;
    if (!Lines.empty() && Lines.back().Last == Run.First && Run.Start <= Lines.back().End) {
      TRun &Line = Lines.back();
      Line.Last = Run.Last;
      Line.End = std::max(Line.End, Run.End);
      Line.Shift = std::max(Line.Shift, Run.Shift);
    } else {
      Lines.push_back(Run);
    }
  }
  std::vector<int> Shifts(Own.size(), 0);
  for (const TRun &Run : Lines) {
    const uint8_t StaffVoice = MakeStaffVoice(static_cast<uint8_t>(Staff), 0);
    auto &Line = dynamic_cast<TNvMark &>(*CreateItemOfKind(itOctaveLine, &Measure));
    Line.SetKind(Run.Shift > 1 ? kFifteenUpLine : kOctaveUpLine);
    Line.SetStaffVoice(StaffVoice);
    Line.SetStart(static_cast<uint16_t>(Run.Start));
    Line.SetValue(static_cast<uint16_t>(Run.End - Run.Start));
    Line.VoiceAddress = AddressOf(StaffVoice);
    std::fill(Shifts.begin() + static_cast<std::ptrdiff_t>(Run.First),
              Shifts.begin() + static_cast<std::ptrdiff_t>(Run.Last), Run.Shift);
  }
  return Shifts;
}

// The measure's new notes join its items: each after the items of its time
// and the notes before it, chords from their lowest note.
void TNvMidiPartBuilder::InsertMeasureNotes(int Index)
{
  TNvMeasure &Measure = *FPart.GetMeasure(Index);
  std::stable_sort(FMeasureNotes.begin(), FMeasureNotes.end(), [](const auto &A, const auto &B) {
    if (A.Note->Start() != B.Note->Start())
      return A.Note->Start() < B.Note->Start();
    if (A.Note->StaffVoice() != B.Note->StaffVoice())
      return A.Note->StaffVoice() < B.Note->StaffVoice();
    return DiatonicPosition(A.Note->Pitch()) < DiatonicPosition(B.Note->Pitch());
  });
  std::vector<TNvItem *> Items(Measure.Items().begin(), Measure.Items().end());
  std::vector<TNvItem *> Merged;
  Merged.reserve(Items.size() + FMeasureNotes.size());
  size_t Next = 0;
  for (TNvItem *Item : Items) {
    const int Time = ItemTime(*Item);
    while (Next < FMeasureNotes.size() && Time >= 0 && FMeasureNotes[Next].Note->Start() < Time)
      Merged.push_back(FMeasureNotes[Next++].Note.release());
    Merged.push_back(Item);
  }
  while (Next < FMeasureNotes.size())
    Merged.push_back(FMeasureNotes[Next++].Note.release());
  Measure.Items().Assign(std::move(Merged));
  FMeasureNotes.clear();
}

} // namespace nv
