// The items of a part's measure that the walk hands on, other than notes,
// clefs and keys. Here: grace groups, arpeggio-family marks and tremolos
// between notes, which join the tick group, and the column-level dispatch
// to the units of each family. Rests (NvRests.cpp), ties and slurs
// (NvTiesSlurs.cpp), tuplets (NvTuplets.cpp), beat and measure repeats
// (NvRepeats.cpp), tremolos on notes (NvTremolos.cpp), marks above and
// below the staff and octave lines (NvStaffMarks.cpp), texts
// (NvMeasureTexts.cpp), chord diagrams (NvChordDiagrams.cpp) and user
// symbols (NvMeasureObjects.cpp) have their own units; the walk has
// already checked the staff, voice and start of the items where it decides
// by them.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/NvTypes.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/score/NvStaff.h"

namespace nv {

TNvVoice *AddressMarkVoice(TNvMark &Mark, TNvStaff &Staff, const TNvPart &Part)
{
  uint8_t Number = VoiceOfByte(Mark.StaffVoice());
  TNvVoice *Voice = Staff.GetVoice(Number);
  if (!Voice) {
    Number = 0;
    Voice = Staff.GetVoice(0);
  }
  Mark.Voice = Voice;
  if (Voice)
    Mark.VoiceAddress = TNvVoiceAddress{static_cast<uint8_t>(Part.GetIndex()),
                                        static_cast<uint16_t>(Voice->FlatIndex()),
                                        static_cast<uint8_t>(Staff.GetIndex()), Number};
  return Voice;
}

TNvVoiceAddress StaffVoiceAddress(const TNvStaff &Staff, const TNvPart &Part, uint8_t StaffVoice)
{
  const TNvVoice *Voice = Staff.GetVoice(VoiceOfByte(StaffVoice));
  if (!Voice)
    Voice = Staff.GetVoice(0);
  return TNvVoiceAddress{static_cast<uint8_t>(Part.GetIndex()),
                         static_cast<uint16_t>(Voice ? Voice->FlatIndex() : 0),
                         static_cast<uint8_t>(Staff.GetIndex()), VoiceOfByte(StaffVoice)};
}

TNvCalcItem &NewItemRecord(TNvPartWalk &Walk, TNvItem &Item, int Tick, uint8_t ItemSize)
{
  Item.SetCalcItem(nullptr);
  TNvCalcItem &Record = Walk.NewRecord(&Item, ItemSize);
  Record.Tick = Tick;
  ChainCalcItem(Item, Record);
  return Record;
}

namespace {

// The voice address of an item that stands with the staff's first voice and
// keeps its own voice number.
TNvVoiceAddress FirstVoiceAddress(const TNvStaff &Staff, const TNvPart &Part, uint8_t StaffVoice)
{
  const TNvVoice *First = Staff.GetVoice(0);
  return TNvVoiceAddress{static_cast<uint8_t>(Part.GetIndex()),
                         static_cast<uint16_t>(First ? First->FlatIndex() : 0),
                         static_cast<uint8_t>(Staff.GetIndex()), VoiceOfByte(StaffVoice)};
}

// Grace groups, arpeggios and tremolos between notes stand left of the heads
// of their tick: their records join the tick group, which places them.
void JoinTickGroup(TNvPartWalk &Walk, TNvItem &Item, int Tick, uint8_t ItemSize)
{
  Walk.B.SetContentKind(kContentNotes);
  Walk.OpenTickGroup(Tick);
  Walk.B.AddToTickGroup(NewItemRecord(Walk, Item, Tick, ItemSize));
}

} // namespace

void TNvPartWalk::LayoutGraceGroupItem(TNvVorschlag &Group)
{
  Group.VoiceAddress = FirstVoiceAddress(*B.CurrentStaff, Part, Group.StaffVoice());
  JoinTickGroup(*this, Group, Group.Start(), 0);
}

void TNvPartWalk::LayoutArpeggio(TNvMark &Mark)
{
  TNvStaff &Staff = *B.CurrentStaff;
  Mark.VoiceAddress = FirstVoiceAddress(Staff, Part, Mark.StaffVoice());
  Mark.Voice = Staff.GetVoice(VoiceOfByte(Mark.StaffVoice()));
  if (!Mark.Voice)
    Mark.Voice = Staff.GetVoice(0);
  JoinTickGroup(*this, Mark, Mark.Start(), Mark.Size());
}

void TNvPartWalk::LayoutStaffTremolo(TNvMark &Mark)
{
  Mark.VoiceAddress = FirstVoiceAddress(*B.CurrentStaff, Part, Mark.StaffVoice());
  JoinTickGroup(*this, Mark, Mark.Start(), Mark.Size());
  B.AddColumnEvent(&Mark, Mark.Start(), 0, 0);
}

// Free objects carry no staff or start in a measure (NvMeasureObjects.cpp).
void TNvPartWalk::LayoutStaffObject(TNvItem &)
{
}

void TNvPartWalk::LayoutColumnLevelItem(TNvItem &Item)
{
  switch (Item.ItemType()) {
  case itChord:
    if (auto *Chord = ItemCast<TNvChord>(&Item))
      LayoutChordSymbol(*this, *Chord);
    return;
  case itLyric:
  case itWords:
  case itPartLabel:
    if (auto *Text = ItemCast<TNvLyric>(&Item))
      LayoutTextItem(*this, *Text);
    return;
  case itFrame:
    if (auto *Frame = ItemCast<TNvFrame>(&Item))
      LayoutChordDiagram(*this, *Frame);
    return;
  case itBend:
    if (auto *Bend = ItemCast<TNvBend>(&Item))
      LayoutBend(*this, *Bend);
    return;
  default:
    break;
  }
  auto *Mark = ItemCast<TNvMark>(&Item);
  if (!Mark)
    return;
  if (Item.ItemType() == itTremolo)
    LayoutNoteTremolo(*this, *Mark);
  else if (Item.ItemType() == itUserSymbol)
    LayoutUserSymbol(*this, *Mark);
  else
    LayoutStaffMark(*this, *Mark);
}

} // namespace nv
