// Stems, flags and beams of a part's measure. Every note shorter than a
// whole gets a stem record (kind 25; its flags are drawn on it from the
// note's value, the head reserved their width); the notes of one chord share
// one stem, which the later notes lengthen; the notes of one beam group
// share one beam record (kind 26) that lists their stems in order. A group
// that runs on from the previous measure adds its stems to the beam record
// of that measure's column.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

const TNvNote *NoteOfRecord(const TNvCalcItem *Record)
{
  const TNvItem *Item = Record ? Record->AsItem() : nullptr;
  return Item && Item->ItemType() == itNote ? ItemCast<const TNvNote>(Item) : nullptr;
}

// The note whose stem opened a beam.
const TNvNote *OpeningNote(const TNvCalcItem &Beam)
{
  return Beam.Points.empty() ? nullptr : NoteOfRecord(Beam.Points.front());
}

} // namespace

// The beam record that the previous measure of the part keeps for group
// Group: the live beam in the previous column whose opening note belongs
// to that measure and to that group.
PNvCalcItem TNvPartWalk::PreviousBeam(int Group) const
{
  const TNvCalcColumn *Previous = PreviousColumnRecord();
  const TNvMeasure *Before = Measure->Previous();
  if (!Previous || !Before)
    return nullptr;
  for (TNvCalcItem *Record : Previous->Records.InUse()) {
    if (Record->Kind != kCalcBeam)
      continue;
    const TNvNote *Opening = NoteOfRecord(Record);
    if (Opening && Opening->BeamGroup == Group && Opening->OwnerMeasure() == Before)
      return Record;
  }
  return nullptr;
}

void TNvPartWalk::LayoutStem(TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  const int Y = B.StaffSpace;
  const uint8_t Kind = Note.HeadKind();
  const bool Spanning = !N.Tablature && (Kind == 2 || Kind == 4);
  // The note's reference y: the head's centre, the middle of the staff for
  // heads across it; on a tablature staff the outer line on the stem's side,
  // so that the stem stands outside the lines instead of crossing the
  // strings and their fret numbers.
  const int TabBottom = (std::max<int>(B.CurrentStaff->LineCount(), 1) - 1) * B.TabLineDistance;
  const int H = N.Tablature ? (N.StemDown ? TabBottom : 0) : Spanning ? 2 * Y : N.TopY + Y / 2;
  const int StaffSize = B.CurrentStaff->SizePercent() ? B.CurrentStaff->SizePercent() : 100;
  const int L = Note.StemLength() * 8 + Score.StemExtra();
  const int Length = static_cast<int>(int64_t{L} * Score.Scale() * StaffSize / 10000);
  const bool InChord = (Note.Flags() & TNvNote::nfChord) != 0;
  const size_t Voice = Note.VoiceAddress.Voice;
  PNvCalcItem *Chord = Voice < ChordStems.size() ? &ChordStems[Voice] : nullptr;

  // A chord goes on while its notes share the tick and the staff and voice.
  if (Chord && *Chord) {
    const TNvNote *Owner = NoteOfRecord(*Chord);
    if (!InChord || !Owner || Owner->Start() != Note.Start() ||
        Owner->StaffVoice() != Note.StaffVoice())
      *Chord = nullptr;
  }
  const int Group = Note.BeamGroup;
  const auto GroupBeam = [&]() -> PNvCalcItem & {
    return B.BeamGroups[static_cast<size_t>(Group)];
  };
  const bool HasGroup = Group != 0 && static_cast<size_t>(Group) < B.BeamGroups.size();

  if (Chord && *Chord) {
    TNvCalcItem &Stem = **Chord;
    if (N.StemDown) {
      Stem.Bounds.Top = H + N.AttachDown;
      Stem.Item = &Note;
    } else {
      Stem.Bounds.Top = H - Length;
      if (HasGroup && GroupBeam()) {
        TNvCalcItem &Beam = *GroupBeam();
        const TNvNote *Opening = OpeningNote(Beam);
        const TNvNote *Owner = NoteOfRecord(&Stem);
        if (Opening && Owner && Opening->Start() == Note.Start() &&
            Opening->StaffVoice() == Owner->StaffVoice())
          Beam.Bounds.Top = Stem.Bounds.Top;
        else
          Beam.Bounds.Bottom = Stem.Bounds.Top;
      }
    }
    return;
  }

  // A new stem, and the beam it joins or opens. A group that continues from
  // the previous measure joins that measure's beam; without one (the first
  // measure, or a beam not laid out) it goes on with this measure's.
  const int Tip = N.StemDown ? H + Length : H - Length;
  PNvCalcItem Beam = nullptr;
  TNvCalcItem *Opened = nullptr;
  if (HasGroup) {
    if ((Note.Flags() & TNvNote::nfBeamFromPrevious) && !Spanning)
      if ((Beam = PreviousBeam(Group)) != nullptr)
        B.WritesInto(*Beam->OwnerColumn());
    if (!Beam)
      Beam = GroupBeam();
    if (!Beam) {
      Opened = &B.NewCalcItem(&Note);
      Opened->Kind = kCalcBeam;
      Opened->Size = N.Head->Size;
      Opened->Tick = Note.Start();
      GroupBeam() = Opened;
    }
  }
  TNvCalcItem &Stem = B.NewCalcItem(&Note);
  Stem.Kind = kCalcStem;
  Stem.Size = N.Head->Size;
  Stem.Tick = Note.Start();
  TRect Box;
  if (N.Tablature)
    Box = N.StemDown ? TRect{0, Y / 2, 8, L} : TRect{0, -L, 8, -Y / 2};
  else if (Spanning)
    Box = N.StemDown ? TRect{8 - (Kind == 2 ? 0 : 40), Y, 8, L} : TRect{-8, -L, 8, -Y};
  else
    Box = N.StemDown ? TRect{N.Collision - N.Width / 2, N.AttachDown, 8, L}
                     : TRect{N.Width - N.Width / 2 + N.Collision - 8, -L, 8, N.AttachUp};
  Stem.Bounds = B.ScaleColumnRect(Box, Stem.Size);
  Stem.Bounds.Top += H;
  Stem.Bounds.Bottom += H;

  if (Opened) {
    Opened->Points.assign(1, &Stem);
    Opened->Bounds.Top = Tip;
  } else if (Beam) {
    Beam->Points.push_back(&Stem);
    Beam->Bounds.Bottom = Tip;
  }
  if (InChord && Chord)
    *Chord = &Stem;
}

} // namespace nv
