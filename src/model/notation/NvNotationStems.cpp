// Stem directions of a chord or a beam group, in a measure or in a grace
// group: a cross-staff voice points its stems towards the other staff, a
// staff of several voices gives voice 0 stems up and the others stems down,
// otherwise the note farthest from the middle line decides.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

using namespace notation;

// The line the stem rule measures from, in diatonic steps relative to the
// clef: one step below the middle line.
constexpr int kStemReference = 40;

// Where the notes of a stem rule live. A rule over many chords of a measure
// looks its chords and tuplets up in indexes made once.
struct TStemScope
{
  TNvMeasure &Measure;
  const TNvItemList &Items;
  TNvVorschlag *Group; // nullptr in the measure itself
  int ClefTick;
  // (part, flat voice, staff, start) -> the notes there, in list order.
  const std::map<std::tuple<int, int, int, int>, std::vector<TNvNote *>> *Chords = nullptr;
  const std::vector<TNvMark *> *Tuplets = nullptr;
  const TNvClefLookup *Clefs = nullptr;
};

int ClefOffsetIn(const TStemScope &Scope, int Staff)
{
  return Scope.Clefs && *Scope.Clefs ? (*Scope.Clefs)(Scope.Measure, Staff, Scope.ClefTick)
                                     : ClefOffsetAt(Scope.Measure, Staff, Scope.ClefTick);
}

// A staff that shows fewer lines than its five-line body, from its bottom
// line, has its middle line that many steps lower.
int ShownLinesShift(const TStemScope &Scope, int Staff)
{
  const TNvPart *Part = Scope.Measure.Part();
  const TNvStaff *Own =
      Part && Staff >= 0 && Staff < Part->StaffCount() ? Part->GetStaff(Staff) : nullptr;
  const TNvStaffLines *Shown =
      Own ? Own->LinesAt(Scope.Measure.GetIndex(), Scope.ClefTick) : nullptr;
  return Shown ? Shown->LinesAbove() : 0;
}

std::tuple<int, int, int, int> ChordKey(const TNvVoiceAddress &Address, int Start)
{
  return {Address.Part, Address.Voice, Address.Staff, Start};
}

std::vector<TNvNote *> ConcernedNotes(const TStemScope &Scope, int BeamGroup,
                                      const TNvVoiceAddress &Address, int Tick, bool AnyStaff)
{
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
    if (Scope.Chords) {
      const auto Chord = Scope.Chords->find(ChordKey(Note->VoiceAddress, Note->Start()));
      if (Chord != Scope.Chords->end())
        SetSecondOffsetsAlong(Chord->second, Upward);
    } else {
      SetSecondOffsetsIn(Scope.Items, Note->VoiceAddress, Note->Start(), Upward);
    }
  }
}

void SetSides(const TStemScope &Scope, const TNvVoiceAddress &Address, bool SameStaff, int Tick,
              bool Below)
{
  if (Scope.Group)
    return;
  if (!Scope.Tuplets) {
    SetTupletSides(Scope.Measure, Address, SameStaff, Tick, Below);
    return;
  }
  for (TNvMark *Tuplet : *Scope.Tuplets)
    SetTupletSide(*Tuplet, Address, SameStaff, Tick, Below);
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

// The rule over the notes it concerns: those of a beam group, or of a chord.
// Answers the side that the tuplets take: below, and whether only those of
// the staff.
struct TSides
{
  bool Below = false;
  bool SameStaff = true;
};

TSides DirectStemsOf(const TStemScope &Scope, const TNvVoice &Voice,
                     const std::vector<TNvNote *> &Notes, const TNvVoiceAddress &Address, int Tick)
{
  if (Notes.empty())
    return {};
  if (const TNvStaff *Second = Voice.SecondStaff()) {
    // Cross-staff: the notes on the lower of the two staves point up to the
    // upper one, the others down.
    const int Lower = std::max(Voice.Staff()->GetIndex(), Second->GetIndex());
    for (TNvNote *Note : Notes)
      SetStemDown(*Note, StaffOfByte(Note->StaffVoice()) != Lower);
    ApplySeconds(Scope, Notes);
    SetSides(Scope, Address, false, Tick, true);
    return {true, false};
  }
  const bool Down = StaffHasVoices(Scope.Measure, Address.Staff)
                        ? Address.StaffVoice != 0
                        : StemsDownByPitch(Notes, ClefOffsetIn(Scope, Address.Staff) -
                                                      ShownLinesShift(Scope, Address.Staff));
  for (TNvNote *Note : Notes)
    SetStemDown(*Note, Down);
  ApplySeconds(Scope, Notes);
  SetSides(Scope, Address, true, Tick, Down);
  return {Down, true};
}

void DirectStems(const TStemScope &Scope, int BeamGroup, const TNvVoiceAddress &Address, int Tick)
{
  const TNvVoice *Voice = VoiceOf(Scope.Measure, Address);
  if (!Voice)
    return;
  DirectStemsOf(Scope, *Voice,
                ConcernedNotes(Scope, BeamGroup, Address, Tick, Voice->SecondStaff() != nullptr),
                Address, Tick);
}

} // namespace

void SetStemDirection(TNvMeasure &Measure, int Group, const TNvVoiceAddress &Address, int Tick)
{
  DirectStems({Measure, Measure.Items(), nullptr, Tick}, Group, Address, Tick);
}

void SetStemDirections(TNvMeasure &Measure, int Staff, const TNvClefLookup &Clefs)
{
  SetStemDirections(
      Measure,
      [Staff](const TNvNote &Note) { return Staff < 0 || Note.VoiceAddress.Staff == Staff; },
      Clefs);
}

void SetStemDirections(TNvMeasure &Measure, const std::function<bool(const TNvNote &)> &Directs,
                       const TNvClefLookup &Clefs)
{
  // The notes of each beam group and of each chord of unbeamed notes (of a
  // voice on two staves, over both), in list order, and the addresses and
  // starts of its notes on Staff: the first sets the stems, and every one
  // the tuplets that cover it.
  struct TGroup
  {
    std::vector<TNvNote *> Notes;
    const TNvVoice *Voice = nullptr;
    std::vector<std::pair<TNvVoiceAddress, int>> Calls;
  };
  std::map<std::tuple<int, int, int, int, int>, size_t> Keys;
  std::set<std::tuple<int, int, int, int>> Called;
  std::vector<TGroup> Groups;
  std::vector<size_t> Order;
  std::map<std::tuple<int, int, int, int>, std::vector<TNvNote *>> Chords;
  std::vector<TNvMark *> Tuplets;
  for (TNvItem *Item : Measure.Items()) {
    if (Item->ItemType() == itTuplet) {
      if (auto *Tuplet = dynamic_cast<TNvMark *>(Item))
        Tuplets.push_back(Tuplet);
      continue;
    }
    TNvNote *Note = AsNote(Item);
    if (!Note)
      continue;
    const TNvVoiceAddress &Address = Note->VoiceAddress;
    Chords[ChordKey(Address, Note->Start())].push_back(Note);
    const TNvVoice *Voice = VoiceOf(Measure, Address);
    if (!Voice)
      continue;
    const bool Cross = Voice->SecondStaff() != nullptr;
    const auto Key =
        std::make_tuple(int{Address.Part}, int{Address.Voice}, Cross ? -1 : int{Address.Staff},
                        Note->BeamGroup, Note->BeamGroup ? -1 : Note->Start());
    const auto [It, Made] = Keys.try_emplace(Key, Groups.size());
    if (Made)
      Groups.emplace_back().Voice = Voice;
    TGroup &Group = Groups[It->second];
    Group.Notes.push_back(Note);
    if (!Directs(*Note) ||
        !Called.insert({Note->BeamGroup, Address.Voice, Address.Staff, Note->Start()}).second)
      continue;
    if (Group.Calls.empty())
      Order.push_back(It->second);
    Group.Calls.emplace_back(Address, Note->Start());
  }
  TStemScope Scope{Measure, Measure.Items(), nullptr, 0, &Chords, &Tuplets, &Clefs};
  for (size_t Index : Order) {
    const TGroup &Group = Groups[Index];
    const auto &[Address, Tick] = Group.Calls.front();
    Scope.ClefTick = Tick;
    const TSides Sides = DirectStemsOf(Scope, *Group.Voice, Group.Notes, Address, Tick);
    for (size_t C = 1; C < Group.Calls.size(); ++C)
      SetSides(Scope, Group.Calls[C].first, Sides.SameStaff, Group.Calls[C].second, Sides.Below);
  }
}

void SetStemDirection(TNvVorschlag &Group, int BeamGroup, const TNvVoiceAddress &Address, int Tick)
{
  TNvMeasure *Measure = Group.OwnerMeasure();
  if (!Measure)
    return;
  DirectStems({*Measure, Group.Items(), &Group, Group.Start()}, BeamGroup, Address, Tick);
}

} // namespace nv
