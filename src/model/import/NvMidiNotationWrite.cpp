// Writing an aligned note of a MIDI import: cut into written values with
// dots and ties (or one slot of a triplet), each piece given a voice of its
// staff, a place in the measure (or a chord partner), and a spelling against
// the key and the accidentals before it.
#include <algorithm>
#include <cstdlib>

#include "model/NvMark.h"
#include "model/NvMeasure.h"
#include "model/NvNotation.h"
#include "model/NvNotes.h"
#include "model/NvPart.h"
#include "model/NvRoutins.h"
#include "model/NvStaff.h"
#include "model/import/NvMidiNotation.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

using TAlterations = std::array<int16_t, 7 * 11>;

constexpr int kOctaves = 11;
// Accidental marks and the bytes the alteration walk reads.
constexpr uint8_t kFlatMark = 0;
constexpr uint8_t kSharpMark = 2;
constexpr uint8_t kNaturalMark = 4;
constexpr uint8_t kAccidentalReset = 0x80;
constexpr uint8_t kAccidentalDown = 0x40;
// Ties: bit 4 tie, bit 0 below the notes.
constexpr uint8_t kTieAbove = TNvLiga::lfTie;
constexpr uint8_t kTieBelow = TNvLiga::lfTie | TNvLiga::lfBelow;

void SetAlteration(TAlterations &Table, int Step, int Value)
{
  for (int Octave = 0; Octave < kOctaves; ++Octave)
    Table[static_cast<size_t>(Step * kOctaves + Octave)] = static_cast<int16_t>(Value);
}

size_t AlterationIndex(uint8_t Pitch)
{
  const int Step = std::min(Pitch & 15, 6);
  const int Octave = std::min(Pitch >> 4, kOctaves - 1);
  return static_cast<size_t>(Step * kOctaves + Octave);
}

// What the key signature in force alters, the same in every octave. The
// import writes key marks of one to seven sharps or flats only.
TAlterations KeyAlterations(const TNvMark *Key)
{
  TAlterations Table{};
  const int Kind = Key ? Key->Kind() : 0;
  const bool Sharps = Kind >= 1 && Kind <= 7;
  if (!Sharps && !(Kind >= 11 && Kind <= 17))
    return Table;
  for (int Step = 0; Step < 7; ++Step)
    if (KeyAltersStep(Step, Kind))
      SetAlteration(Table, Step, Sharps ? 1 : -1);
  return Table;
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

bool Overlaps(int StartA, int LengthA, int StartB, int LengthB)
{
  return StartA < StartB + LengthB && StartB < StartA + LengthA;
}

// Ties curve away from the stem.
void AddTie(TNvNote &Note)
{
  auto &Tie = dynamic_cast<TNvLiga &>(*CreateItemOfKind(itLiga, &Note));
  Tie.SetFlags((Note.Flags() & TNvNote::nfStemDown) ? kTieAbove : kTieBelow);
  Tie.SetSpan(ClampTo<int16_t>(Note.Length()));
  Tie.SetEndStaffVoice(Note.StaffVoice());
}

} // namespace

// One written piece of a note.
struct TNvMidiPartBuilder::TPiece
{
  TNvMidiRecord &Record;
  int Measure = 0;
  int Start = 0;
  int Value = 0;
  int Length = 0; // sounding
  int Staff = 0;
  int PlayOffset = 0;
  bool First = true;
  int Voice = 0; // of the previous piece, then of this one
};

void TNvMidiPartBuilder::WriteNote(int Index, TNvMidiRecord &Record)
{
  TPiece Piece{Record};
  Piece.Measure = Index;
  Piece.Start = Record.AlignedStart;
  Piece.Staff =
      Record.ContinuedFrom ? StaffOfByte(Record.ContinuedFrom->StaffVoice()) : StaffOf(Record);
  Piece.PlayOffset = static_cast<int>(Record.Start) - Record.AlignedStart;
  int Extra = Record.Duration - Record.AlignedLength;
  int Remaining = Record.AlignedLength;
  int MeasureLength = FContext.Map.Length(Index);
  TNvNote *Last = nullptr;

  TNvMeasure &Measure = MeasureAt(Index);
  const TNvMark *Tuplet = FindTuplet(
      Measure, AddressOf(MakeStaffVoice(static_cast<uint8_t>(Piece.Staff), 0)), Piece.Start);
  if (Tuplet && Tuplet->Words().size() >= 3) {
    // One slot of the triplet: the one that covers the start.
    int SlotStart = Tuplet->Start();
    int Slot = 0;
    while (Slot < 2 && Piece.Start >= SlotStart + Tuplet->Words()[static_cast<size_t>(Slot)])
      SlotStart += Tuplet->Words()[static_cast<size_t>(Slot++)];
    Piece.Start = SlotStart;
    Piece.Value = Tuplet->Value();
    Piece.Length = Tuplet->Words()[static_cast<size_t>(Slot)];
    Last = PlacePiece(Piece);
  } else {
    while (Remaining > 0) {
      if (Piece.Start >= MeasureLength) {
        if (Piece.Measure + 1 >= FContext.MeasureLimit)
          break;
        ++Piece.Measure;
        Piece.Start = 0;
        MeasureLength = FContext.Map.Length(Piece.Measure);
      }
      int Value = 512;
      while (Value > 1 && (Value > Remaining || Piece.Start + Value > MeasureLength))
        Value /= 2;
      const int Dotted = Value * 3 / 2;
      const bool Dot = Dotted != Value && Piece.Start + Dotted <= MeasureLength &&
                       std::abs(Dotted - Remaining) <= 3;
      Piece.Value = Value;
      Piece.Length = Dot ? Dotted : Value;
      const int Planned = Piece.Length;
      TNvNote *Note = PlacePiece(Piece);
      if (!Note)
        break;
      // A chord partner's length wins; the difference is played.
      Extra += Planned - Note->Length();
      Remaining -= Planned;
      Piece.Start += Note->Length();
      Piece.First = false;
      if (Remaining > 0)
        AddTie(*Note);
      Last = Note;
    }
  }
  if (!Last)
    return;
  if (Extra != 0 && Last->Length() + Extra > 0)
    Last->SetPlayLength(ClampTo<uint16_t>(Last->Length() + Extra));
  if (Record.Split) {
    AddTie(*Last);
    // The next measure plays the rest.
    const int LastLength = FContext.Map.Length(Last->OwnerMeasure()->GetIndex());
    const int Played = Last->PlayLength() ? Last->PlayLength() : Last->Length();
    const int Room = LastLength - Last->Start() - Last->PlayOffset();
    if (Played > Room)
      Last->SetPlayLength(static_cast<uint16_t>(std::max(Room, 1)));
    if (Record.Continuation)
      Record.Continuation->ContinuedFrom = Last;
  }
}

TNvNote *TNvMidiPartBuilder::PlacePiece(TPiece &Piece)
{
  TNvMeasure &Measure = MeasureAt(Piece.Measure);
  const TNvMidiRecord &Record = Piece.Record;
  uint8_t StaffVoice = 0;
  if (Piece.First && Record.ContinuedFrom) {
    StaffVoice = Record.ContinuedFrom->StaffVoice();
    Piece.Voice = VoiceOfByte(StaffVoice);
  } else {
    Piece.Voice = ChooseVoice(Measure, Piece, Piece.Voice);
    StaffVoice =
        MakeStaffVoice(static_cast<uint8_t>(Piece.Staff), static_cast<uint8_t>(Piece.Voice));
  }
  const TNvVoiceAddress Address = Piece.First && Record.ContinuedFrom
                                      ? Record.ContinuedFrom->VoiceAddress
                                      : AddressOf(StaffVoice);

  // The place in the measure, the alterations before it and chord partners.
  TAlterations Table = KeyAlterations(FLastKey);
  int Insert = Measure.ItemCount();
  std::vector<TNvNote *> Partners;
  for (int I = 0; I < Measure.ItemCount(); ++I) {
    TNvNote *Other = NoteOf(Measure.GetItem(I));
    if (!Other)
      continue;
    if (Other->Start() > Piece.Start ||
        (Other->Start() == Piece.Start && Other->StaffVoice() > StaffVoice)) {
      Insert = I;
      break;
    }
    const auto Written = FWritten.find(Other);
    if (StaffOfByte(Other->StaffVoice()) == Piece.Staff && Written != FWritten.end()) {
      const uint8_t Byte = Written->second.Accidental;
      int16_t &Alteration = Table[AlterationIndex(Other->Pitch())];
      if (Byte & kAccidentalReset)
        Alteration = 0;
      const int Amount = Byte & 0x3F;
      Alteration = static_cast<int16_t>(Alteration + ((Byte & kAccidentalDown) ? -Amount : Amount));
    }
    if (Other->Start() == Piece.Start && Other->StaffVoice() == StaffVoice) {
      if (Written != FWritten.end() && Written->second.Key == Record.Key)
        return nullptr; // the same key twice at one tick
      Partners.push_back(Other);
    }
  }

  std::unique_ptr<TNvNote> Owned;
  {
    TNvListSuspension Hold(Measure.Items());
    Owned = std::make_unique<TNvNote>(&Measure);
  }
  TNvNote &Note = *Owned;
  Note.SetPitch(Record.Pitch);
  Note.SetHeadKind(Record.HeadKind);
  Note.SetVelocity(Record.Velocity);
  Note.SetStart(static_cast<uint16_t>(Piece.Start));
  Note.SetPlayOffset(ClampTo<int16_t>(Piece.PlayOffset));
  Note.SetStaffVoice(StaffVoice);
  Note.VoiceAddress = Address;
  uint8_t Flags = 0;
  if (Partners.empty()) {
    Note.SetValue(static_cast<uint16_t>(Piece.Value));
    Note.SetLength(static_cast<uint16_t>(Piece.Length));
  } else {
    Note.SetValue(Partners.back()->Value());
    Note.SetLength(Partners.back()->Length());
    Flags |= TNvNote::nfChord;
  }
  const TNvStaff *Staff = FPart.GetStaff(StaffOfByte(StaffVoice));
  const bool StemDown = Staff && Staff->VoiceCount() > 1 ? VoiceOfByte(StaffVoice) != 0
                                                         : DiatonicPosition(Record.Pitch) > 40;
  if (StemDown)
    Flags |= TNvNote::nfStemDown;
  Note.SetFlags(Flags);
  Note.SetBeamFlags(FlagLevels(Note.Value()));
  Spell(Note, Piece, Table);
  if (Note.Length() * 2 == Note.Value() * 3)
    CreateItemOfKind(itDots, &Note);
  Measure.InsertItem(Insert, Owned.release());

  ++FNoteCounts[static_cast<size_t>(Piece.Measure)][std::min<size_t>(StaffOfByte(StaffVoice), 1)];
  if (!Partners.empty()) {
    for (TNvNote *Partner : Partners)
      Partner->SetFlags(Partner->Flags() | TNvNote::nfChord);
    SortChordNotes(Measure, Address, Piece.Start, (Note.Flags() & TNvNote::nfBeamFromPrevious) == 0,
                   true);
  }
  return &Note;
}

// The first voice of the staff whose notes around the piece have its
// length, else a new voice while the staff may have more, else the voice of
// the note's previous piece.
int TNvMidiPartBuilder::ChooseVoice(TNvMeasure &Measure, const TPiece &Piece, int Previous)
{
  TNvStaff &Staff = *FPart.GetStaff(Piece.Staff);
  for (int Voice = 0; Voice < Staff.VoiceCount(); ++Voice) {
    const uint8_t StaffVoice =
        MakeStaffVoice(static_cast<uint8_t>(Piece.Staff), static_cast<uint8_t>(Voice));
    const bool Taken =
        std::any_of(Measure.Items().begin(), Measure.Items().end(), [&](TNvItem *Item) {
          const TNvNote *Other = NoteOf(Item);
          return Other && Other->StaffVoice() == StaffVoice &&
                 Overlaps(Other->Start(), Other->Length(), Piece.Start, Piece.Length) &&
                 std::abs(Other->Length() - Piece.Length) > 4;
        });
    if (!Taken)
      return Voice;
  }
  if (Staff.VoiceCount() < FImport.MaxVoices()) {
    AddVoice(Staff);
    return Staff.VoiceCount() - 1;
  }
  return Previous;
}

void TNvMidiPartBuilder::AddVoice(TNvStaff &Staff)
{
  Staff.AddVoice();
  RefreshVoiceAddresses();
}

// Black keys come as the sharp of the step below; D sharp and A sharp are
// written as the flat of the step above. An accidental is written where the
// key and the accidentals before the note do not already say it.
void TNvMidiPartBuilder::Spell(TNvNote &Note, const TPiece &Piece, const TAlterations &Table)
{
  uint8_t Pitch = Note.Pitch();
  uint8_t Mark = 0xFF;
  uint8_t Byte = 0;
  if (Piece.Record.BlackKey) {
    const int Step = Pitch & 15;
    if (Step == 1 || Step == 5) {
      Pitch = static_cast<uint8_t>(Pitch + 1);
      const int Alteration = Table[AlterationIndex(Pitch)];
      if (Alteration == 0) {
        Mark = kFlatMark;
        Byte = kAccidentalDown | 1;
      } else if (Alteration != -1) {
        Mark = kFlatMark;
        Byte = kAccidentalReset | kAccidentalDown | 1;
      }
    } else {
      const int Alteration = Table[AlterationIndex(Pitch)];
      if (Alteration == 0) {
        Mark = kSharpMark;
        Byte = 1;
      } else if (Alteration != 1) {
        Mark = kSharpMark;
        Byte = kAccidentalReset | 1;
      }
    }
  } else if (Table[AlterationIndex(Pitch)] != 0) {
    Mark = kNaturalMark;
    Byte = kAccidentalReset;
  }
  Note.SetPitch(Pitch);
  if (Mark != 0xFF)
    dynamic_cast<TNvMark &>(*CreateItemOfKind(itAccidental, &Note)).SetKind(Mark);
  FWritten[&Note] = {Piece.Record.Key, Byte};
}

} // namespace nv
