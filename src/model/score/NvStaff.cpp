/*
 * Creates, links, copies and frees the staves and voices of a part, and keeps the list of points
 * where a staff's shown lines change. Create makes the object first and then enters it in its
 * owner's list; entering or leaving a staff renumbers its voices, has the part rebuild its flat
 * voice list and raises the score's event. A cross-staff voice stands in two lists, but its own
 * staff alone numbers and frees it. Staves and voices reach the score through their part, so the
 * part must outlive them.
 */
#include "model/score/NvStaff.h"

#include <algorithm>
#include <optional>

#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

// --------------------------------------------------------------- staff

TNvStaff::TNvStaff(TNvPart *Part) : TComponent(nullptr), FPart(Part)
{
  FBlock.SetU8(1, 5);                                       // line count
  FBlock.SetU8(3, 24);                                      // fret count
  FBlock.SetI16(4, static_cast<int16_t>(Part->GetIndex())); // barline group
  FBlock.SetU8(6, 100);                                     // size
  FBlock.SetU8(7, 1);                                       // show stems
  FBlock.SetU8(8, 255);                                     // rest voice: none
}

TNvStaff *TNvStaff::Create(TNvPart *Part, int Index)
{
  if (!Part)
    throw Exception("Is not owner of the Line");
  auto *Staff = new TNvStaff(Part);
  Part->EnterStaff(Staff, Index);
  return Staff;
}

TNvStaff::~TNvStaff()
{
  // The voices go while the staff still stands in its part, because each one leaving raises an
  // event and rebuilds the part's voice list.
  ClearVoices();
  FPart->LeaveStaff(this);
}

TNvScore *TNvStaff::Score() const
{
  return FPart->Score();
}

void TNvStaff::ValidateBlock()
{
  if (SizePercent() == 0)
    FBlock.SetU8(6, 100);
}

void TNvStaff::Changed()
{
  TNvScore *S = Score();
  S->DoItemChanged(this, nullptr);
  S->DoChanged(this);
}

void TNvStaff::SetMute(bool Value)
{
  if (Value == Mute())
    return;
  {
    // A playing view's thread reads the switch at every tick.
    std::optional<TNvPlaybackGuard> Guard;
    if (Score())
      Guard.emplace(*Score());
    FBlock.SetU8(0, Value ? 1 : 0);
  }
  // The guard has been released by now, so the handlers run without it.
  Changed();
}

TNvVoice *TNvStaff::GetVoice(int Index) const
{
  if (Index < 0 || Index >= VoiceCount())
    return nullptr;
  return FVoices[static_cast<size_t>(Index)];
}

int TNvStaff::IndexOfVoice(const TNvVoice *Voice) const
{
  auto It = std::find(FVoices.begin(), FVoices.end(), Voice);
  return It == FVoices.end() ? -1 : static_cast<int>(It - FVoices.begin());
}

TNvVoice *TNvStaff::AddVoice(int Index)
{
  return TNvVoice::Create(this, Index);
}

// Nil stands for the voice's own staff; for a guest the staff itself is passed, which tells a
// handler which of the two lists changed.
TObject *TNvStaff::EventOwner(const TNvVoice *Voice)
{
  return Voice->FStaff == this ? nullptr : this;
}

void TNvStaff::EnterVoice(TNvVoice *Voice, int Index)
{
  if (FSuspended || IndexOfVoice(Voice) >= 0)
    return;
  // With two voices, an Index of -1 or 5 becomes 2, the end of the list.
  if (Index < 0 || Index > VoiceCount())
    Index = VoiceCount();
  FVoices.insert(FVoices.begin() + Index, Voice);
  RenumberVoices();
  // The indexes and the flat list are brought up to date before the event, so its handlers see the
  // new numbering.
  FPart->RebuildVoiceList(false);
  Score()->DoAddItem(Voice, EventOwner(Voice));
}

void TNvStaff::LeaveVoice(TNvVoice *Voice) noexcept
{
  const int Index = IndexOfVoice(Voice);
  if (Index < 0)
    return;
  // Raised before the erase, while the voice can still be found at its old index.
  Score()->DoDeleteItem(Voice, EventOwner(Voice));
  FVoices.erase(FVoices.begin() + Index);
  RenumberVoices();
  // Destructors come through here and the method is noexcept, so an exception from the rebuild
  // must not get out.
  try {
    FPart->RebuildVoiceList(false);
  } catch (...) {
  }
}

// A voice's index is its place in its own staff; a guest's place in this
// staff is asked with GetIndex(this).
void TNvStaff::RenumberVoices()
{
  for (size_t I = 0; I < FVoices.size(); ++I)
    if (FVoices[I]->FStaff == this)
      FVoices[I]->FIndex = static_cast<int>(I);
}

// From the last voice to the first: a guest only leaves this staff, an own
// voice is freed (and so also leaves its second staff).
void TNvStaff::ClearVoices() noexcept
{
  while (!FVoices.empty()) {
    TNvVoice *Voice = FVoices.back();
    const size_t Before = FVoices.size();
    if (Voice->FStaff == this) {
      delete Voice;
    } else {
      LeaveVoice(Voice);
      // Cleared so that the guest's destructor does not later call into this staff, which may be
      // gone.
      Voice->FSecondStaff = nullptr;
    }
    // Both branches normally shorten the list through LeaveVoice; this makes sure the loop ends
    // even if one did not.
    if (FVoices.size() == Before)
      FVoices.pop_back();
  }
}

void TNvStaff::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvStaff *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying a staff to itself would clear the voices before they were read.
  if (Other == this)
    return;
  ClearVoices();
  FBlock = Other->FBlock;
  FTuning = Other->FTuning;
  FLineChanges = Other->FLineChanges;
  for (const TNvVoice *From : Other->FVoices) {
    // Guests are skipped, since they belong to another staff and are copied with it.
    if (From->FStaff != Other)
      continue;
    TNvVoice *Voice = AddVoice();
    Voice->Assign(*From);
    if (const TNvStaff *Second = From->FSecondStaff) {
      // Written after the voice's Assign, which overwrites the whole block. A second staff at
      // index 2 is stored as 3, as 0 means none.
      Voice->FBlock.SetU16(8, static_cast<uint16_t>(Second->GetIndex() + 1));
      Voice->FBlock.SetU16(10, static_cast<uint16_t>(Second->IndexOfVoice(From)));
    }
  }
  Score()->DoItemChanged(this, nullptr);
}

int TNvStaffLines::TopLine() const
{
  for (int Line = std::min<int>(Lines, kBody); Line >= 1; --Line)
    if (Drawn(Line))
      return Line;
  return 0;
}

namespace {

bool Before(const TNvStaffLines &A, int Measure, int Tick)
{
  return A.Measure < Measure || (A.Measure == Measure && A.Tick < Tick);
}

} // namespace

bool TNvStaff::ChangeLinesFrom(const TNvStaffLines &Change)
{
  if (Tablature() || LineCount() > TNvStaffLines::kBody)
    return false;
  // The old count must be read before the block takes the five-line body. A one-line staff changed
  // at measure 4 ends up with one line from measure 0, tick 0, and the new lines from measure 4.
  if (FLineChanges.empty()) {
    TNvStaffLines First;
    First.Lines = LineCount();
    FLineChanges.push_back(First);
    FBlock.SetU8(1, TNvStaffLines::kBody);
  }
  TNvStaffLines Clamped = Change;
  Clamped.Lines = static_cast<uint8_t>(std::min<int>(Change.Lines, TNvStaffLines::kBody));
  // Finds the first change at or after the point, which keeps the list sorted with one change per
  // point; LinesAt relies on that order.
  const auto At = std::find_if(FLineChanges.begin(), FLineChanges.end(), [&](const auto &C) {
    return !Before(C, Change.Measure, Change.Tick);
  });
  if (At != FLineChanges.end() && At->Measure == Change.Measure && At->Tick == Change.Tick)
    *At = Clamped;
  else
    FLineChanges.insert(At, Clamped);
  return true;
}

void TNvStaff::MeasureLeft(int Index) noexcept
{
  // In place, as the part's measure list leaves it: every change kept or
  // moved lands at or before its own slot.
  size_t Out = 0;
  std::optional<TNvStaffLines> Inside; // the last change in the measure gone
  const auto PlaceInside = [&](bool Replaced) {
    if (Inside && !Replaced)
      FLineChanges[Out++] = *Inside;
    Inside.reset();
  };
  for (size_t In = 0; In < FLineChanges.size(); ++In) {
    TNvStaffLines Change = FLineChanges[In];
    if (Change.Measure < Index) {
      FLineChanges[Out++] = Change;
    } else if (Change.Measure == Index) {
      Change.Tick = 0;
      // A later change in the same measure overwrites this one, so only the lines in force at the
      // measure's end survive.
      Inside = Change;
    } else {
      --Change.Measure;
      // With measure 3 gone, a change at measure 4, tick 0 moves to 3:0 and replaces the one held
      // in Inside. One at 4:240 moves to 3:240, and Inside is written before it at 3:0.
      PlaceInside(Change.Measure == Index && Change.Tick == 0);
      FLineChanges[Out++] = Change;
    }
  }
  PlaceInside(false);
  FLineChanges.resize(Out);
}

const TNvStaffLines *TNvStaff::LinesAt(int Measure, int Tick) const
{
  const TNvStaffLines *InForce = nullptr;
  for (const TNvStaffLines &Change : FLineChanges) {
    // Tick + 1 turns the strict comparison into "at or before", so a change at exactly this tick
    // counts.
    if (Before(Change, Measure, Tick + 1))
      InForce = &Change;
    else
      break;
  }
  // A point before the first change gets that first change. The pointer leads into the list and
  // holds only until the list is next altered.
  return InForce || FLineChanges.empty() ? InForce : &FLineChanges.front();
}

// --------------------------------------------------------------- voice

TNvVoice::TNvVoice(TNvStaff *Staff) : TNvChannelObject({0, 1, 4, 5, 2, 6}), FStaff(Staff)
{
  FBlock.SetU8(0, 255); // program: the part's
  FBlock.SetU8(4, 255); // volume: the part's
  FBlock.SetU8(5, 255); // pan: the part's
  FBlock.SetU8(12, 1);  // visible
}

TNvVoice *TNvVoice::Create(TNvStaff *Staff, int Index)
{
  if (!Staff)
    throw Exception("Is not owner of the Voice");
  auto *Voice = new TNvVoice(Staff);
  Staff->EnterVoice(Voice, Index);
  return Voice;
}

TNvVoice::~TNvVoice()
{
  // LeaveVoice does nothing for a voice that is not listed, so one created while its staff's list
  // was suspended can also be freed.
  if (FSecondStaff)
    FSecondStaff->LeaveVoice(this);
  FStaff->LeaveVoice(this);
}

int TNvVoice::GetIndex(const TNvStaff *Staff) const
{
  return Staff ? Staff->IndexOfVoice(this) : FIndex;
}

bool TNvVoice::SetSecondStaff(TNvStaff *Staff, int Index)
{
  // The current second staff is accepted without applying Index, so the voice keeps its place
  // there.
  if (Staff == FSecondStaff)
    return true;
  // Checked before the old link is undone, so a refused call changes nothing.
  if (Staff && (Staff == FStaff || Staff->Part() != FStaff->Part()))
    return false;
  if (TNvStaff *Old = FSecondStaff) {
    Old->LeaveVoice(this);
    FSecondStaff = nullptr;
  }
  if (Staff) {
    // Set before entering, so the rebuild and the event already find the voice linked.
    FSecondStaff = Staff;
    Staff->EnterVoice(this, Index);
  }
  return true;
}

void TNvVoice::Changed()
{
  TNvScore *S = Score();
  S->DoItemChanged(this, S->Owner());
  S->DoChanged(this);
}

void TNvVoice::SetBank(uint16_t Value)
{
  if (Value == Bank())
    return;
  FBlock.SetU16(6, Value);
  Score()->DoChanged(this);
  Score()->Recalculate(0);
}

void TNvVoice::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvVoice *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // Just the block is copied, with the stored link in it; the voice keeps its staff, its place and
  // its actual second staff.
  FBlock = Other->FBlock;
  Score()->DoItemChanged(this, nullptr);
}

} // namespace nv
