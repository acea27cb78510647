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
#include <map>
#include <vector>

#include "model/NvNotationShared.h"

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

// Whether Q replaces the candidate C of a selection round (both have a
// time).
bool Replaces(const TSortKey &Q, const TSortKey &C)
{
  if (Q.Time != C.Time)
    return Q.Time < C.Time;
  if (C.Address.Voice > Q.Address.Voice && (C.IsNote || (C.IsRest && Q.IsNote) || Q.IsRest))
    return true;
  return Q.IsNote && C.IsNote && notation::SameVoiceStaff(Q.Address, C.Address) &&
         Q.Diatonic < C.Diatonic;
}

// The selection rounds over the items of one tick, in their list order.
void SortOneTick(std::vector<const TSortKey *> &Keys)
{
  for (size_t I = 0; I < Keys.size(); ++I) {
    size_t Best = I;
    for (size_t Q = I + 1; Q < Keys.size(); ++Q)
      if (Replaces(*Keys[Q], *Keys[Best]))
        Best = Q;
    std::rotate(Keys.begin() + static_cast<long>(I), Keys.begin() + static_cast<long>(Best),
                Keys.begin() + static_cast<long>(Best) + 1);
  }
}

// Puts the list into Order, moving only what is out of place.
void ApplyOrder(TNvItemList &List, const std::vector<TNvItem *> &Order)
{
  for (int I = 0; I < static_cast<int>(Order.size()); ++I) {
    TNvItem *Item = Order[static_cast<size_t>(I)];
    if (List.Items(I) == Item)
      continue;
    List.Remove(Item);
    List.Insert(I, Item);
  }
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
  ApplyOrder(List, Order);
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
