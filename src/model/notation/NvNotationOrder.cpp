// The order of a measure's item list: sorting by time and the index at
// which a new item goes.
//
// The sort rule is a selection sort whose "better than" test is not a
// strict order (it looks at voices and kinds only in some combinations), so
// its result depends on the order in which the candidates are met. It is
// kept exactly, but computed without the quadratic walk over the whole list:
// the winner of each selection round is always an item of the lowest time
// left, so the rounds run per tick; an item without a time comes out as soon
// as every item that stood before it has.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "model/NvFirstBelow.h"
#include "model/notation/NvNotationShared.h"

namespace nv {

namespace {

struct TSortKey
{
  TNvItem *Item = nullptr;
  int Time = -1;
  TNvVoiceAddress Address;
  bool IsNote = false;
  bool IsRest = false;
  int Diatonic = 0;
};

TSortKey KeyOf(TNvItem *Item)
{
  TSortKey Key;
  Key.Item = Item;
  Key.Time = ItemTime(*Item);
  Key.Address = ItemVoiceAddress(*Item);
  if (const TNvNote *Note = notation::AsNote(Item)) {
    Key.IsNote = true;
    Key.Diatonic = DiatonicIndex(Note->Pitch());
  }
  Key.IsRest = Item->ItemType() == itRest;
  return Key;
}

// The selection rounds over the items of one tick, in their list order:
// each round starts with the first item left and lets every later one that
// Replaces the candidate take its place. Instead of trying every later item,
// each step asks for the next item that can replace the candidate: a rest
// of a lower voice replaces any item, a note of a lower voice a note or a
// rest, any item of a lower voice a note, and a lower note of the same
// voice and staff a note. A round's steps lower the voice or the pitch, so
// they are few, and each costs a logarithm of the tick's items.
void SortOneTick(std::vector<const TSortKey *> &Keys)
{
  const size_t Count = Keys.size();
  if (Count < 2)
    return;
  constexpr int kNever = TFirstBelow::kNever;
  std::vector<int> RestVoices(Count, kNever);
  std::vector<int> NoteOrRestVoices(Count, kNever);
  std::vector<int> Voices(Count);
  // The notes of each voice and staff: their positions and pitches.
  struct TChordNotes
  {
    std::vector<size_t> Positions;
    std::vector<int> Diatonic;
    std::optional<TFirstBelow> Lower;
  };
  std::map<std::tuple<int, int, int>, TChordNotes> Chords;
  std::vector<std::pair<TChordNotes *, size_t>> ChordOf(Count, {nullptr, 0});
  for (size_t I = 0; I < Count; ++I) {
    const TSortKey &K = *Keys[I];
    Voices[I] = K.Address.Voice;
    if (K.IsRest)
      RestVoices[I] = K.Address.Voice;
    if (K.IsRest || K.IsNote)
      NoteOrRestVoices[I] = K.Address.Voice;
    if (K.IsNote) {
      TChordNotes &Notes = Chords[{K.Address.Part, K.Address.Voice, K.Address.Staff}];
      ChordOf[I] = {&Notes, Notes.Positions.size()};
      Notes.Positions.push_back(I);
      Notes.Diatonic.push_back(K.Diatonic);
    }
  }
  for (auto &[Voice, Notes] : Chords)
    Notes.Lower.emplace(Notes.Diatonic);
  TFirstBelow Rests(RestVoices), NotesOrRests(NoteOrRestVoices), Any(Voices);

  const auto NextReplacing = [&](size_t Best) {
    const TSortKey &C = *Keys[Best];
    if (!C.IsNote)
      return (C.IsRest ? NotesOrRests : Rests).From(Best + 1, C.Address.Voice);
    const size_t ByVoice = Any.From(Best + 1, C.Address.Voice);
    const auto &[Notes, Index] = ChordOf[Best];
    const size_t Lower = Notes->Lower->From(Index + 1, C.Diatonic);
    return Lower == TFirstBelow::kNone ? ByVoice : std::min(ByVoice, Notes->Positions[Lower]);
  };

  std::vector<const TSortKey *> Order;
  Order.reserve(Count);
  std::vector<bool> Taken(Count, false);
  size_t First = 0;
  while (Order.size() < Count) {
    while (Taken[First])
      ++First;
    size_t Best = First;
    for (size_t Next = NextReplacing(Best); Next != TFirstBelow::kNone; Next = NextReplacing(Best))
      Best = Next;
    Order.push_back(Keys[Best]);
    Taken[Best] = true;
    Rests.TakeOut(Best);
    NotesOrRests.TakeOut(Best);
    Any.TakeOut(Best);
    if (const auto &[Notes, Index] = ChordOf[Best]; Notes)
      Notes->Lower->TakeOut(Index);
  }
  Keys = std::move(Order);
}

bool IsStaffSignType(uint8_t Type)
{
  switch (Type) {
  case itClef:
  case itKeySignature:
  case itVorschlag:
  case itArpeggio:
  case itHalfBracket:
  case itTremolo:
  case itChordBracket:
    return true;
  default:
    return false;
  }
}

} // namespace

void SortByTime(TNvMeasure &Measure)
{
  TNvItemList &List = Measure.Items();
  std::vector<TSortKey> Keys;
  Keys.reserve(static_cast<size_t>(List.Count()));
  for (TNvItem *Item : List)
    Keys.push_back(KeyOf(Item));

  // The timed items tick by tick, each tick's in list order.
  std::map<int, std::vector<const TSortKey *>> ByTime;
  for (const TSortKey &Key : Keys)
    if (Key.Time >= 0)
      ByTime[Key.Time].push_back(&Key);
  std::vector<const TSortKey *> Timed;
  Timed.reserve(Keys.size());
  for (auto &[Time, Group] : ByTime) {
    SortOneTick(Group);
    Timed.insert(Timed.end(), Group.begin(), Group.end());
  }

  // Merge: the first item not yet placed, when it has no time, comes next;
  // otherwise the next selection winner does.
  std::vector<bool> Placed(Keys.size(), false);
  std::vector<TNvItem *> Order;
  Order.reserve(Keys.size());
  size_t First = 0;
  size_t NextTimed = 0;
  while (Order.size() < Keys.size()) {
    while (First < Keys.size() && Placed[First])
      ++First;
    if (Keys[First].Time < 0) {
      Placed[First] = true;
      Order.push_back(Keys[First].Item);
      continue;
    }
    const TSortKey *Winner = Timed[NextTimed++];
    Placed[static_cast<size_t>(Winner - Keys.data())] = true;
    Order.push_back(Winner->Item);
  }
  List.Reorder(std::move(Order));
}

int ItemInsertIndex(const TNvMeasure &Measure, const TNvVoiceAddress &Address, int Tick, int First,
                    bool BeforeEquals)
{
  const int Count = Measure.ItemCount();
  for (int I = std::max(First, 0); I < Count; ++I) {
    const TNvItem *Item = Measure.GetItem(I);
    const uint8_t Type = Item->ItemType();
    const int Start = ItemTime(*Item);
    if (Start < 0)
      continue;
    if (Type == itNote || Type == itSlashRepeat || Type == itRest) {
      const int Voice = ItemVoiceAddress(*Item).Voice;
      if (Tick < Start ||
          (Tick == Start && (BeforeEquals ? Voice >= Address.Voice : Voice > Address.Voice)))
        return I;
    } else if (IsStaffSignType(Type)) {
      if (Tick < Start || (BeforeEquals && Tick == Start))
        return I;
    }
  }
  // After everything: the end, with or without BeforeEquals.
  return Count;
}

} // namespace nv
