// Helpers shared by the units of the measure notation engine, and the item
// time and voice address that every rule reads.
#include "model/notation/NvNotationShared.h"

#include <algorithm>

#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Types whose start field stands at record offset 2 (the others with a
// time keep it at offset 0).
bool TimeAtOffsetTwo(uint8_t Type)
{
  switch (Type) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 6:
  case 7:
  case 8:
  case 20:
  case 27:
  case 28:
  case 37:
  case 40:
  case 41:
  case 42:
  case 43:
  case 70:
  case 71:
  case 72:
  case 85:
    return true;
  default:
    return (Type >= 110 && Type <= 125) || (Type >= 130 && Type <= 133) ||
           (Type >= 141 && Type <= 143) || (Type >= 149 && Type <= 151) ||
           (Type >= 153 && Type <= 160) || (Type >= 169 && Type <= 173);
  }
}

bool TimeAtOffsetZero(uint8_t Type)
{
  return Type == itRest || (Type >= itChord && Type <= itFrame);
}

} // namespace

int ItemTime(const TNvItem &Item)
{
  const uint8_t Type = Item.ItemType();
  size_t Offset = 0;
  if (TimeAtOffsetTwo(Type))
    Offset = 2;
  else if (!TimeAtOffsetZero(Type))
    return -1;
  // A record too short to hold the field (an item whose type was changed
  // after it was made) has no time.
  if (Item.RecordSize() < Offset + 2)
    return -1;
  return Item.GetU16(Offset);
}

TNvVoiceAddress ItemVoiceAddress(const TNvItem &Item)
{
  if (auto *Note = ItemCast<const TNvNote>(&Item))
    return Note->VoiceAddress;
  if (auto *Rest = ItemCast<const TNvPause>(&Item))
    return Rest->VoiceAddress;
  if (auto *Mark = ItemCast<const TNvMark>(&Item))
    return Mark->VoiceAddress;
  if (auto *Group = ItemCast<const TNvVorschlag>(&Item))
    return Group->VoiceAddress;
  if (auto *Lyric = ItemCast<const TNvLyric>(&Item))
    return Lyric->VoiceAddress;
  if (auto *Chord = ItemCast<const TNvChord>(&Item))
    return Chord->VoiceAddress;
  if (auto *Frame = ItemCast<const TNvFrame>(&Item))
    return Frame->VoiceAddress;
  if (auto *Bend = ItemCast<const TNvBend>(&Item))
    return Bend->VoiceAddress;
  return {};
}

namespace notation {

TNvNote *AsNote(TNvItem *Item)
{
  return Item && Item->ItemType() == itNote ? ItemCast<TNvNote>(Item) : nullptr;
}

const TNvNote *AsNote(const TNvItem *Item)
{
  return AsNote(const_cast<TNvItem *>(Item));
}

uint8_t PartIndexOf(const TNvMeasure &Measure)
{
  const int Index = Measure.Part()->GetIndex();
  return static_cast<uint8_t>(std::clamp(Index, 0, 255));
}

TNvScore *ScoreOf(const TNvMeasure &Measure)
{
  return Measure.Part()->Score();
}

TNvStaff *StaffOf(const TNvMeasure &Measure, int Index)
{
  return Measure.Part()->GetStaff(Index);
}

TNvVoice *VoiceOf(const TNvMeasure &Measure, const TNvVoiceAddress &Address)
{
  TNvStaff *Staff = StaffOf(Measure, Address.Staff);
  return Staff ? Staff->GetVoice(Address.StaffVoice) : nullptr;
}

bool StaffHasVoices(const TNvMeasure &Measure, int Staff)
{
  const auto &Flags = const_cast<TNvMeasure &>(Measure).StaffFlags();
  return Staff >= 0 && Staff < static_cast<int>(Flags.size()) &&
         (Flags[static_cast<size_t>(Staff)] & kStaffSeveralVoices) != 0;
}

uint8_t ClampByte(int Value)
{
  return static_cast<uint8_t>(std::clamp(Value, 0, 255));
}

} // namespace notation
} // namespace nv
