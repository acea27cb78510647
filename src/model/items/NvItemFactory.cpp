// The one place that turns an item type code into an object.
#include <array>

#include "model/items/NvItem.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvOleContainer.h"
#include "model/items/NvPageObjects.h"
#include "model/items/NvSoundItems.h"

namespace nv {

namespace {

using C = TNvItemClass;

// Both ends are inclusive, so a single code is written with First equal to Last, as in {20, 20}.
struct TKindRange
{
  uint8_t First;
  uint8_t Last;
  TNvItemClass Class;
};

// Every code that makes an item; all others make none.
constexpr TKindRange kKinds[] = {
    {1, 4, C::Mark},          {6, 8, C::Mark},          {20, 20, C::Note},
    {21, 21, C::Pause},       {22, 22, C::Effect},      {27, 28, C::Mark},
    {30, 30, C::Liga},        {31, 31, C::Chord},       {32, 32, C::Vorschlag},
    {33, 35, C::Lyric},       {36, 36, C::Frame},       {37, 37, C::Mark},
    {40, 42, C::Mark},        {43, 43, C::Note},        {45, 45, C::Mark},
    {50, 50, C::Mark},        {70, 72, C::Mark},        {85, 85, C::Mark},
    {110, 118, C::Mark},      {119, 119, C::Bend},      {120, 125, C::Mark},
    {130, 133, C::Mark},      {141, 143, C::Mark},      {149, 151, C::Mark},
    {153, 160, C::Mark},      {161, 161, C::OleObject}, {169, 173, C::Mark},
    {200, 200, C::Text},      {201, 201, C::Image},     {202, 202, C::Line},
    {203, 204, C::Rectangle}, {205, 207, C::Arc},       {215, 215, C::PageMark},
    {220, 220, C::MIDIEvent}, {221, 221, C::Sound},
};

// Expands the ranges into one slot per possible code, so a lookup needs no search. Slots that no
// range covers keep the enum's zero value from the initialiser, so the table relies on C::None
// being that value. If two ranges overlapped, the later one would win.
constexpr std::array<TNvItemClass, 256> BuildKindTable()
{
  std::array<TNvItemClass, 256> Table{};
  for (const TKindRange &Range : kKinds)
    for (int Code = Range.First; Code <= Range.Last; ++Code)
      Table[static_cast<size_t>(Code)] = Range.Class;
  return Table;
}

// Built at compile time from kKinds, so a new code needs only a new range there.
constexpr std::array<TNvItemClass, 256> kKindTable = BuildKindTable();

} // namespace

// A uint8_t cannot exceed 255 and the table has 256 slots, so no bounds check is needed. Code 34
// lies in {33, 35} and gives Lyric; code 5 falls between {1, 4} and {6, 8} and keeps the initial
// value.
TNvItemClass ItemClassOfKind(uint8_t Type)
{
  return kKindTable[Type];
}

// The names are string literals, so callers may keep the pointer and must not free it.
const char *ItemClassName(TNvItemClass Class)
{
  switch (Class) {
  case C::None:
    return "";
  case C::Mark:
    return "TNvMark";
  case C::Note:
    return "TNvNote";
  case C::Pause:
    return "TNvPause";
  case C::Effect:
    return "TNvEffect";
  case C::Liga:
    return "TNvLiga";
  case C::Chord:
    return "TNvChord";
  case C::Vorschlag:
    return "TNvVorschlag";
  case C::Lyric:
    return "TNvLyric";
  case C::Frame:
    return "TNvFrame";
  case C::Bend:
    return "TNvBend";
  case C::OleObject:
    return "TNvOleObject";
  case C::Text:
    return "TNvText";
  case C::Image:
    return "TNvImage";
  case C::Line:
    return "TNvLine";
  case C::Rectangle:
    return "TNvRectangle";
  case C::Arc:
    return "TNvArc";
  case C::PageMark:
    return "TNvPageMark";
  case C::MIDIEvent:
    return "TNvMIDIEvent";
  case C::Sound:
    return "TNvSound";
  }
  // Reached only by a value that matches no case. Leaving out a default label lets compilers that
  // check enum switches report an enumerator added without a name.
  return "";
}

namespace {

// Knows the class but not the type code, so the object still carries whatever type its constructor
// gave it until CreateItemOfKind sets the real one.
TNvItem *NewItemOfClass(TNvItemClass Class, TNvItemOwner *Owner)
{
  switch (Class) {
  case C::None:
    return nullptr;
  case C::Mark:
    return new TNvMark(Owner);
  case C::Note:
    return new TNvNote(Owner);
  case C::Pause:
    return new TNvPause(Owner);
  case C::Effect:
    return new TNvEffect(Owner);
  case C::Liga:
    return new TNvLiga(Owner);
  case C::Vorschlag:
    return new TNvVorschlag(Owner);
  case C::Chord:
    return new TNvChord(Owner);
  case C::Lyric:
    return new TNvLyric(Owner);
  case C::Frame:
    return new TNvFrame(Owner);
  case C::Bend:
    return new TNvBend(Owner);
  case C::OleObject:
    return new TNvOleObject(Owner);
  case C::Text:
    return new TNvText(Owner);
  case C::Image:
    return new TNvImage(Owner);
  case C::Line:
    return new TNvLine(Owner);
  case C::Rectangle:
    return new TNvRectangle(Owner);
  case C::Arc:
    return new TNvArc(Owner);
  case C::PageMark:
    return new TNvPageMark(Owner);
  case C::MIDIEvent:
    return new TNvMIDIEvent(Owner);
  case C::Sound:
    return new TNvSound(Owner);
  default:
    // Classes still to come start as the base with the right type code.
    return new TNvItem(Owner);
  }
}

} // namespace

// Returns null for a code without a class, so callers must test the result before using it.
TNvItem *CreateItemOfKind(uint8_t Type, TNvItemOwner *Owner)
{
  TNvItem *Item = NewItemOfClass(ItemClassOfKind(Type), Owner);
  // The code is set after construction because one class can serve several codes: 33 to 35 all
  // make a TNvLyric, whose constructor picks itLyric itself. The call is virtual, so a mark of the
  // key signature type also gets its word list here.
  if (Item)
    Item->SetItemType(Type);
  return Item;
}

} // namespace nv
