// Stem directions of a chord or a beam group, in a measure or in a grace
// group: a cross-staff voice points its stems towards the other staff, a
// staff of several voices gives voice 0 stems up and the others stems down,
// otherwise the note farthest from the middle line decides.
#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "model/NvNotationShared.h"
#include "model/NvStaff.h"

namespace nv {

namespace {

using namespace notation;

// The line the stem rule measures from, in diatonic steps relative to the
// clef: one step below the middle line.
constexpr int kStemReference = 40;

// The notes and tuplets of a measure found once for many stem rules in a
// row, each list in list order. The rules change stems, second offsets and
// tuplet sides, never what the lookups go by (list order, voices, starts,
// beam groups, chord bits).
class TStemLookups
{
public:
  explicit TStemLookups(const TNvItemList &Items)
  {
    for (TNvItem *Item : Items) {
      if (Item->ItemType() == itTuplet) {
        Tuplets.push_back(Item);
        continue;
      }
      TNvNote *Note = AsNote(Item);
      if (!Note)
        continue;
      const TNvVoiceAddress &A = Note->VoiceAddress;
      for (const int Staff : {int{A.Staff}, kAnyStaff}) {
        FNotes[{A.Part, A.Voice, Staff, kByStart, Note->Start()}].push_back(Note);
        if (Note->BeamGroup != 0)
          FNotes[{A.Part, A.Voice, Staff, kByGroup, Note->BeamGroup}].push_back(Note);
      }
    }
  }

  // The notes of Address's voice (on its staff, or on any) in beam group
  // BeamGroup, or, when that is 0, at Tick.
  const std::vector<TNvNote *> &Notes(const TNvVoiceAddress &Address, bool AnyStaff, int BeamGroup,
                                      int Tick) const
  {
    static const std::vector<TNvNote *> kNone;
    const auto It =
        FNotes.find({Address.Part, Address.Voice, AnyStaff ? kAnyStaff : int{Address.Staff},
                     BeamGroup != 0 ? kByGroup : kByStart, BeamGroup != 0 ? BeamGroup : Tick});
    return It == FNotes.end() ? kNone : It->second;
  }

  std::vector<TNvItem *> Tuplets;

private:
  static constexpr int kAnyStaff = -1;
  static constexpr int kByStart = 0;
  static constexpr int kByGroup = 1;
  std::map<std::tuple<int, int, int, int, int>, std::vector<TNvNote *>> FNotes;
};

// Where the notes of a stem rule live.
struct TStemScope
{
  TNvMeasure &Measure;
  const TNvItemList &Items;
  TNvVorschlag *Group; // nullptr in the measure itself
  int ClefTick;
  const TStemLookups *Lookups = nullptr;
};

std::vector<TNvNote *> ConcernedNotes(const TStemScope &Scope, int BeamGroup,
                                      const TNvVoiceAddress &Address, int Tick, bool AnyStaff)
{
  if (Scope.Lookups)
    return Scope.Lookups->Notes(Address, AnyStaff, BeamGroup, Tick);
  std::vector<TNvNote *> Notes;
  for (TNvItem *Item : Scope.Items) {
    TNvNote *Note = AsNote(Item);
    if (!Note)
      continue;
    const TNvVoiceAddress &Own = Note->VoiceAddress;
    if (AnyStaff ? !(Own.Part == Address.Part && SameVoice(Own, Address))
                 : !SameVoiceStaff(Own, Address))
      continue;
    if (BeamGroup != 0 ? Note->BeamGroup == BeamGroup : Note->Start() == Tick)
      Notes.push_back(Note);
  }
  return Notes;
}

void SetStemDown(TNvNote &Note, bool Down)
{
  Note.SetFlags(WithBits(Note.Flags(), TNvNote::nfStemDown, Down));
}

// The second offsets of every chord the notes belong to, each walked by
// its own continued-beam bit.
void ApplySeconds(const TStemScope &Scope, const std::vector<TNvNote *> &Notes)
{
  std::set<std::pair<int, int>> Done; // (staff, start): one walk per chord
  for (TNvNote *Note : Notes) {
    if (!Done.insert({Note->VoiceAddress.Staff, Note->Start()}).second)
      continue;
    const bool Upward = Scope.Group || !(Note->Flags() & TNvNote::nfBeamFromPrevious);
    if (Scope.Lookups)
      PairSeconds(Scope.Lookups->Notes(Note->VoiceAddress, false, 0, Note->Start()), Upward);
    else
      SetSecondOffsetsIn(Scope.Items, Note->VoiceAddress, Note->Start(), Upward);
  }
}

void SetTuplets(const TStemScope &Scope, const TNvVoiceAddress &Address, bool SameStaff, int Tick,
                bool Below)
{
  if (Scope.Lookups)
    SetTupletSidesIn(Scope.Lookups->Tuplets, Address, SameStaff, Tick, Below);
  else
    SetTupletSides(Scope.Measure, Address, SameStaff, Tick, Below);
}

// Stems down when the notes reach farther above the reference line than
// below it (a tie points them up).
bool StemsDownByPitch(const std::vector<TNvNote *> &Notes, int ClefOffset)
{
  int Below = 0;
  int Above = 0;
  for (const TNvNote *Note : Notes) {
    const int R = DiatonicIndex(Note->Pitch()) - ClefOffset;
    if (R < kStemReference)
      Below = std::max(Below, kStemReference - R);
    else
      Above = std::max(Above, R - kStemReference);
  }
  return Below < Above;
}

void DirectStems(const TStemScope &Scope, int BeamGroup, const TNvVoiceAddress &Address, int Tick)
{
  const TNvVoice *Voice = VoiceOf(Scope.Measure, Address);
  if (!Voice)
    return;

  if (const TNvStaff *Second = Voice->SecondStaff()) {
    // Cross-staff: the notes on the lower of the two staves point up to the
    // upper one, the others down.
    const int Lower = std::max(Voice->Staff()->GetIndex(), Second->GetIndex());
    const std::vector<TNvNote *> Notes = ConcernedNotes(Scope, BeamGroup, Address, Tick, true);
    if (Notes.empty())
      return;
    for (TNvNote *Note : Notes)
      SetStemDown(*Note, StaffOfByte(Note->StaffVoice()) != Lower);
    ApplySeconds(Scope, Notes);
    if (!Scope.Group)
      SetTuplets(Scope, Address, false, Tick, true);
    return;
  }

  const std::vector<TNvNote *> Notes = ConcernedNotes(Scope, BeamGroup, Address, Tick, false);
  if (Notes.empty())
    return;
  const bool Down =
      StaffHasVoices(Scope.Measure, Address.Staff)
          ? Address.StaffVoice != 0
          : StemsDownByPitch(Notes, ClefOffsetAt(Scope.Measure, Address.Staff, Scope.ClefTick));
  for (TNvNote *Note : Notes)
    SetStemDown(*Note, Down);
  ApplySeconds(Scope, Notes);
  if (!Scope.Group)
    SetTuplets(Scope, Address, true, Tick, Down);
}

} // namespace

void SetStemDirection(TNvMeasure &Measure, int Group, const TNvVoiceAddress &Address, int Tick)
{
  DirectStems({Measure, Measure.Items(), nullptr, Tick}, Group, Address, Tick);
}

void SetStemDirections(TNvMeasure &Measure, std::span<const TNvStemRequest> Requests)
{
  const TStemLookups Lookups(Measure.Items());
  for (const TNvStemRequest &R : Requests)
    DirectStems({Measure, Measure.Items(), nullptr, R.Tick, &Lookups}, R.Group, R.Address, R.Tick);
}

void SetStemDirection(TNvVorschlag &Group, int BeamGroup, const TNvVoiceAddress &Address, int Tick)
{
  TNvMeasure *Measure = Group.OwnerMeasure();
  if (!Measure)
    return;
  DirectStems({*Measure, Group.Items(), &Group, Group.Start()}, BeamGroup, Address, Tick);
}

} // namespace nv
