// Stem directions of a chord or a beam group, in a measure or in a grace
// group: a cross-staff voice points its stems towards the other staff, a
// staff of several voices gives voice 0 stems up and the others stems down,
// otherwise the note farthest from the middle line decides.
#include <algorithm>
#include <functional>
#include <span>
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
using TChordKey = std::tuple<int, int, int, int>; // part, flat voice, staff, start

// The notes of a measure by chord, sorted by key, each chord's notes side
// by side in list order (a sorted list: a measure holds few notes, and a
// map's node per chord cost more than the look-ups).
struct TChordIndex
{
  std::vector<TChordKey> Keys;
  std::vector<TNvNote *> Notes; // parallel to Keys

  std::span<TNvNote *const> Find(const TChordKey &Key) const
  {
    const auto [From, To] = std::equal_range(Keys.begin(), Keys.end(), Key);
    return {Notes.data() + (From - Keys.begin()), static_cast<size_t>(To - From)};
  }
};

struct TStemScope
{
  TNvMeasure &Measure;
  const TNvItemList &Items;
  TNvVorschlag *Group; // nullptr in the measure itself
  int ClefTick;
  const TChordIndex *Chords = nullptr;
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

TChordKey ChordKey(const TNvVoiceAddress &Address, int Start)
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
  const auto ChordOf = [](const TNvNote *Note) {
    return std::pair<int, int>(Note->VoiceAddress.Staff, Note->Start());
  };
  const auto Walk = [&Scope](const TNvNote *Note) {
    const bool Upward = Scope.Group || !(Note->Flags() & TNvNote::nfBeamFromPrevious);
    if (Scope.Chords) {
      if (const auto Along = Scope.Chords->Find(ChordKey(Note->VoiceAddress, Note->Start()));
          !Along.empty())
        SetSecondOffsetsAlong(Along, Upward);
    } else {
      SetSecondOffsetsIn(Scope.Items, Note->VoiceAddress, Note->Start(), Upward);
    }
  };
  // One walk per chord (staff and start), by its first note in the list;
  // the chords touch only their own notes, so their order does not matter.
  std::vector<TNvNote *> ByChord = Notes;
  std::stable_sort(ByChord.begin(), ByChord.end(),
                   [&](const TNvNote *A, const TNvNote *B) { return ChordOf(A) < ChordOf(B); });
  for (size_t I = 0; I < ByChord.size(); ++I)
    if (I == 0 || ChordOf(ByChord[I]) != ChordOf(ByChord[I - 1]))
      Walk(ByChord[I]);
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
  // starts of its notes that Directs picks: the first sets the stems, and
  // every one the tuplets that cover it. Groups, picks and chords are found
  // by sorting the measure's notes (stable: list order within each).
  struct TEntry
  {
    // part, flat voice, staff (-1 across two staves), beam group, start
    // (-1 in a beam group)
    std::tuple<int, int, int, int, int> Group;
    std::tuple<int, int, int, int> Pick; // beam group, flat voice, staff, start
    TNvNote *Note = nullptr;
    const TNvVoice *Voice = nullptr;
    bool Picked = false; // the first note of its pick that Directs accepts
  };
  std::vector<TEntry> Entries;
  std::vector<std::pair<TChordKey, TNvNote *>> ByChord;
  std::vector<TNvMark *> Tuplets;
  Entries.reserve(static_cast<size_t>(Measure.Items().Count()));
  ByChord.reserve(static_cast<size_t>(Measure.Items().Count()));
  for (TNvItem *Item : Measure.Items()) {
    if (Item->ItemType() == itTuplet) {
      if (auto *Tuplet = ItemCast<TNvMark>(Item))
        Tuplets.push_back(Tuplet);
      continue;
    }
    TNvNote *Note = AsNote(Item);
    if (!Note)
      continue;
    const TNvVoiceAddress &Address = Note->VoiceAddress;
    ByChord.emplace_back(ChordKey(Address, Note->Start()), Note);
    const TNvVoice *Voice = VoiceOf(Measure, Address);
    if (!Voice)
      continue;
    const bool Cross = Voice->SecondStaff() != nullptr;
    Entries.push_back({{int{Address.Part}, int{Address.Voice}, Cross ? -1 : int{Address.Staff},
                        Note->BeamGroup, Note->BeamGroup ? -1 : Note->Start()},
                       {Note->BeamGroup, Address.Voice, Address.Staff, Note->Start()},
                       Note,
                       Voice,
                       Directs(*Note)});
  }
  // Entries by a key, list order kept among equal keys.
  const auto SortedBy = [&Entries](auto Key) {
    std::vector<std::pair<decltype(Key(Entries.front())), size_t>> Keyed;
    Keyed.reserve(Entries.size());
    for (size_t I = 0; I < Entries.size(); ++I)
      Keyed.emplace_back(Key(Entries[I]), I);
    std::sort(Keyed.begin(), Keyed.end()); // by key, then by list position
    std::vector<size_t> Order;
    Order.reserve(Keyed.size());
    for (const auto &Entry : Keyed)
      Order.push_back(Entry.second);
    return Order;
  };
  // Only the first accepted note of a pick counts.
  const std::vector<size_t> ByPick =
      SortedBy([](const TEntry &E) { return std::pair(!E.Picked, E.Pick); });
  for (size_t K = 1; K < ByPick.size(); ++K) {
    TEntry &E = Entries[ByPick[K]];
    if (E.Picked && E.Pick == Entries[ByPick[K - 1]].Pick)
      E.Picked = false;
  }
  // Each group that holds a pick, in the order of its first pick.
  const std::vector<size_t> ByGroup = SortedBy([](const TEntry &E) { return E.Group; });
  struct TSpan
  {
    size_t FirstPick, From, To; // entry index; range of ByGroup
  };
  std::vector<TSpan> Spans;
  for (size_t From = 0; From < ByGroup.size();) {
    size_t To = From + 1;
    while (To < ByGroup.size() && Entries[ByGroup[To]].Group == Entries[ByGroup[From]].Group)
      ++To;
    for (size_t K = From; K < To; ++K)
      if (Entries[ByGroup[K]].Picked) {
        Spans.push_back({ByGroup[K], From, To});
        break;
      }
    From = To;
  }
  std::sort(Spans.begin(), Spans.end(),
            [](const TSpan &A, const TSpan &B) { return A.FirstPick < B.FirstPick; });
  TChordIndex Chords;
  std::stable_sort(ByChord.begin(), ByChord.end(),
                   [](const auto &A, const auto &B) { return A.first < B.first; });
  Chords.Keys.reserve(ByChord.size());
  Chords.Notes.reserve(ByChord.size());
  for (const auto &[Key, Note] : ByChord) {
    Chords.Keys.push_back(Key);
    Chords.Notes.push_back(Note);
  }
  TStemScope Scope{Measure, Measure.Items(), nullptr, 0, &Chords, &Tuplets, &Clefs};
  std::vector<TNvNote *> Notes;
  for (const TSpan &Span : Spans) {
    Notes.clear();
    for (size_t K = Span.From; K < Span.To; ++K)
      Notes.push_back(Entries[ByGroup[K]].Note);
    const TNvNote &First = *Entries[Span.FirstPick].Note;
    Scope.ClefTick = First.Start();
    const TSides Sides = DirectStemsOf(Scope, *Entries[ByGroup[Span.From]].Voice, Notes,
                                       First.VoiceAddress, First.Start());
    for (size_t K = Span.From; K < Span.To; ++K)
      if (const TEntry &E = Entries[ByGroup[K]]; E.Picked && ByGroup[K] != Span.FirstPick)
        SetSides(Scope, E.Note->VoiceAddress, Sides.SameStaff, E.Note->Start(), Sides.Below);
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
