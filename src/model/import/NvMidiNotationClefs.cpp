// Automatic clefs of a one-staff part of a MIDI import: the clef follows the
// average height of the notes, group by group (notes of one start), with
// some hysteresis, and never changes inside a beam group or under a tie.
#include <algorithm>
#include <memory>
#include <set>

#include "model/import/NvMidiNotation.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"

namespace nv {

namespace {

constexpr uint8_t kTreble = 1;
constexpr uint8_t kBass = 2;
constexpr uint8_t kTrebleOctave = 4;

// The clef for an average diatonic position, from the clef in force.
uint8_t ClefFor(uint8_t Clef, int Average)
{
  switch (Clef) {
  case kTreble:
    return Average > 48 ? kTrebleOctave : Average <= 35 ? kBass : kTreble;
  case kBass:
    return Average >= 54 ? kTrebleOctave : Average >= 42 ? kTreble : kBass;
  default:
    return Average <= 30 ? kBass : Average <= 42 ? kTreble : kTrebleOctave;
  }
}

bool Tied(const TNvNote &Note)
{
  return std::any_of(Note.Items().begin(), Note.Items().end(), [](const TNvItem *Item) {
    auto *Tie = ItemCast<const TNvLiga>(Item);
    return Tie && (Tie->Flags() & TNvLiga::lfTie);
  });
}

// Whether a tied note sounds up to Tick of a measure, or, for tick 0, to the
// end of the measure before.
bool TieReaches(TNvPart &Part, int Measure, int Tick, const TNvMidiMeasureMap &Map)
{
  int End = Tick;
  if (Tick == 0) {
    if (Measure == 0)
      return false;
    --Measure;
    End = Map.Length(Measure);
  }
  for (TNvItem *Item : Part.GetMeasure(Measure)->Items())
    if (const TNvNote *Note = NoteOf(Item);
        Note && Note->Start() < End && Note->Start() + Note->Length() >= End && Tied(*Note))
      return true;
  return false;
}

std::vector<TNvNote *> NotesOf(TNvMeasure &Measure)
{
  std::vector<TNvNote *> Notes;
  for (TNvItem *Item : Measure.Items())
    if (TNvNote *Note = NoteOf(Item))
      Notes.push_back(Note);
  return Notes;
}

// A group of notes waiting for its clef: where it starts and its positions.
struct TPending
{
  int Measure = -1;
  int Start = 0;
  int Sum = 0;
  int Count = 0;
};

} // namespace

void TNvMidiPartBuilder::InsertAutoClefs()
{
  TNvMeasure &First = *FPart.GetMeasure(0);
  TNvMark *FirstClef = nullptr;
  for (TNvItem *Item : First.Items())
    if (auto *Mark = ItemCast<TNvMark>(Item); Mark && Mark->ItemType() == itClef) {
      FirstClef = Mark;
      break;
    }
  uint8_t Clef = FirstClef && FirstClef->Kind() == kBass ? kBass : kTreble;
  std::set<int> Previous;
  TPending Pending;

  auto Decide = [&](const TPending &Group) {
    const uint8_t New = ClefFor(Clef, Group.Sum / Group.Count);
    if (New == Clef || TieReaches(FPart, Group.Measure, Group.Start, FContext.Map))
      return;
    Clef = New;
    if (Group.Measure == 0 && Group.Start == 0 && FirstClef) {
      FirstClef->SetKind(New);
      return;
    }
    TNvMeasure &Measure = *FPart.GetMeasure(Group.Measure);
    int Index = Measure.ItemCount();
    for (int I = 0; I < Measure.ItemCount(); ++I) {
      const TNvItem *Item = Measure.GetItem(I);
      const auto *Note = ItemCast<const TNvNote>(Item);
      const auto *Rest = ItemCast<const TNvPause>(Item);
      if ((Note && Note->Start() >= Group.Start) || (Rest && Rest->Start() >= Group.Start)) {
        Index = I;
        break;
      }
    }
    std::unique_ptr<TNvMark> Mark;
    {
      TNvListSuspension Hold(Measure.Items());
      Mark = std::make_unique<TNvMark>(&Measure);
    }
    Mark->SetItemType(itClef);
    Mark->SetKind(New);
    Mark->SetStart(static_cast<uint16_t>(Group.Start));
    Mark->VoiceAddress = AddressOf(0);
    Measure.InsertItem(Index, Mark.release());
  };

  for (int M = 0; M < FPart.MeasureCount(); ++M) {
    const std::vector<TNvNote *> Notes = NotesOf(*FPart.GetMeasure(M));
    size_t I = 0;
    while (I < Notes.size()) {
      // One group: the notes of one start, in list order.
      const int Start = Notes[I]->Start();
      if (Pending.Count == 0) {
        Pending.Measure = M;
        Pending.Start = Start;
      }
      for (; I < Notes.size() && Notes[I]->Start() == Start; ++I) {
        Pending.Sum += DiatonicPosition(Notes[I]->Pitch());
        ++Pending.Count;
      }
      // A decision point: the beam groups up to the group's start.
      std::set<int> Collected;
      for (const TNvNote *Note : Notes)
        if (Note->Start() <= Start && Note->BeamGroup != 0)
          Collected.insert(Note->BeamGroup);
      const bool InBeam = std::any_of(Collected.begin(), Collected.end(),
                                      [&](int Group) { return Previous.count(Group) != 0; });
      Previous = std::move(Collected);
      if (InBeam)
        continue;
      Decide(Pending);
      Pending = TPending{};
    }
  }
}

} // namespace nv
