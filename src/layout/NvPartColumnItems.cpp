// The items of a part's measure that the walk hands on, other than notes,
// clefs and keys. Here: grace groups, arpeggio-family marks and tremolos
// between notes, which join the tick group, and the column-level dispatch.
// Rests (NvRests.cpp), ties and slurs (NvTiesSlurs.cpp), tuplets
// (NvTuplets.cpp), beat and measure repeats (NvRepeats.cpp) and tremolos on
// notes (NvTremolos.cpp) have their own units. Octave lines, staff objects
// and the other column-level marks are left without records until the
// units of marks, texts and objects lay them out; the walk has already
// checked their staff, voice and start where it decides by them.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/NvMark.h"
#include "model/NvNotes.h"
#include "model/NvPart.h"
#include "model/NvStaff.h"
#include "model/NvTypes.h"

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
  Item.SetCalcItem(nullptr);
  TNvCalcItem &Record = Walk.NewRecord(&Item, ItemSize);
  Record.Tick = Tick;
  ChainCalcItem(Item, Record);
  Walk.B.AddToTickGroup(Record);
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

void TNvPartWalk::LayoutOctaveLine(TNvMark &)
{
}

void TNvPartWalk::LayoutStaffObject(TNvItem &)
{
}

void TNvPartWalk::LayoutColumnLevelItem(TNvItem &Item)
{
  if (Item.ItemType() == itTremolo)
    if (auto *Mark = dynamic_cast<TNvMark *>(&Item))
      LayoutNoteTremolo(*this, *Mark);
}

} // namespace nv
