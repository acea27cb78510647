/*
 * Holds a part's staves, measures and items, and derives from the staves a flat list of voices.
 * Staves and measures report to the Enter and Leave methods as they are created and destroyed, and
 * those keep lists, indexes and staff notifications in step unless FSuspended is set. The index in
 * a child is a copy of its list position, so a change to a list has to renumber.
 */
#include "model/score/NvPart.h"

#include <algorithm>
#include <numeric>

#include "model/score/NvMeasure.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

// The offsets are program 0, channel 1, volume 2, pan 3, mute 4 and the bank word at 26, a place
// SetBank repeats by number.
TNvPart::TNvPart(TNvPiece *Piece) : TNvChannelObject({0, 1, 2, 3, 4, 26}), FPiece(Piece)
{
  FBlock.SetU8(2, 255); // volume: default
  FBlock.SetU8(3, 255); // pan: default
}

TNvPart *TNvPart::Create(TNvPiece *Piece, int Index)
{
  if (!Piece)
    throw Exception("Is not owner of the Piece");
  auto *Part = new TNvPart(Piece);
  Piece->EnterPart(Part, Index);
  return Part;
}

TNvPart::~TNvPart()
{
  // Children go first because their Leave calls still use this part's lists and, for staves, the
  // score.
  FreeChildren();
  FItems.Clear();
  FPiece->LeavePart(this);
}

void TNvPart::FreeChildren() noexcept
{
  // Freeing staves before measures leaves LeaveMeasure no staff to call. FVoices is cleared by
  // hand because a suspended LeaveStaff returns before rebuilding it.
  FStaves.FreeAll();
  FMeasures.FreeAll();
  FVoices.clear();
}

void TNvPart::SetListSuspended(bool Value)
{
  // While this is set, new staves and measures stay unlisted and unnumbered, and Leave does not
  // take deleted ones out.
  FSuspended = Value;
  FItems.SetSuspended(Value);
}

// ------------------------------------------------------------- setters

void TNvPart::Changed()
{
  TNvScore *S = Score();
  S->DoItemChanged(this, nullptr);
  S->DoChanged(this);
}

void TNvPart::SetName(const std::string &Value)
{
  if (Value == FName)
    return;
  FName = Value;
  Changed();
}

void TNvPart::SetBank(uint16_t Value)
{
  if (Value == Bank())
    return;
  FBlock.SetU16(26, Value);
  Score()->Recalculate(0);
  Score()->Changed();
}

// ---------------------------------------------------- staves, measures

TNvStaff *TNvPart::AddStaff(int Index)
{
  TNvStaff *Staff = TNvStaff::Create(this, Index);
  Score()->RecalculatePiece(FPiece->GetIndex());
  Score()->InvalidateWindows();
  return Staff;
}

TNvMeasure *TNvPart::AddMeasure()
{
  return TNvMeasure::Create(this);
}

void TNvPart::EnterStaff(TNvStaff *Staff, int Index)
{
  if (FSuspended)
    return;
  FStaves.Insert(Index, Staff);
  // Numbering comes before DoAddItem, so the staff is announced with its final index.
  RenumberStaves(Staff);
  Score()->DoAddItem(Staff, nullptr);
}

void TNvPart::LeaveStaff(TNvStaff *Staff) noexcept
{
  if (FSuspended || FStaves.IndexOf(Staff) < 0)
    return;
  // Announced while the staff still stands in the list with its index.
  Score()->DoDeleteItem(Staff, nullptr);
  FStaves.Remove(Staff);
  try {
    RenumberStaves(nullptr);
    RebuildVoiceList(false);
  } catch (...) {
  }
}

// A staff whose index changes is reported, but not the one entering now: it
// is announced by OnAddItem right after.
void TNvPart::RenumberStaves(const TNvStaff *Entering)
{
  for (int I = 0; I < FStaves.Count(); ++I) {
    TNvStaff *Staff = FStaves.Items(I);
    if (Staff->FIndex == I)
      continue;
    Staff->FIndex = I;
    if (Staff != Entering)
      Score()->DoItemChanged(Staff, nullptr);
  }
}

void TNvPart::EnterMeasure(TNvMeasure *Measure)
{
  if (FSuspended)
    return;
  Measure->FIndex = FMeasures.Insert(-1, Measure);
}

void TNvPart::LeaveMeasure(TNvMeasure *Measure) noexcept
{
  if (FSuspended)
    return;
  // Only the measures after it move up.
  const int At = FMeasures.Take(Measure);
  // With five measures, taking out index 2 turns 3 and 4 into 2 and 3. At is -1 for an unlisted
  // measure, and then nothing happens.
  for (int I = std::max(At, 0); At >= 0 && I < FMeasures.Count(); ++I)
    FMeasures.Items(I)->FIndex = I;
  if (At >= 0)
    for (int I = 0; I < FStaves.Count(); ++I)
      FStaves.Items(I)->MeasureLeft(At);
}

// -------------------------------------------------------------- voices

TNvVoice *TNvPart::GetVoice(int FlatIndex) const
{
  if (FlatIndex < 0 || FlatIndex >= VoiceCount())
    return nullptr;
  return FVoices[static_cast<size_t>(FlatIndex)];
}

// Numbers run through the staves in order: two voices on the first staff get 0 and 1, and the next
// staff starts at 2.
void TNvPart::RebuildVoiceList(bool Notify)
{
  if (FVoiceListSuspended)
    return;
  FVoices.clear();
  int N = 0;
  for (TNvStaff *Staff : FStaves)
    for (TNvVoice *Voice : Staff->FVoices) {
      if (Voice->FStaff != Staff)
        continue; // a guest: listed under its own staff
      bool Tell = Notify;
      if (Voice->FFlatIndex != N) {
        Voice->FFlatIndex = N;
        Tell = true;
      }
      FVoices.push_back(Voice);
      ++N;
      if (!Tell)
        continue;
      TNvScore *S = Score();
      S->DoItemChanged(Voice, nullptr);
      if (Voice->FSecondStaff)
        S->DoItemChanged(Voice, Voice->FSecondStaff);
    }
}

// A stored link that names no staff of the part, or the voice's own staff,
// leaves the voice on one staff: a voice never stands twice in one list.
void TNvPart::ResolveVoiceLinks()
{
  // A copy, so the loop holds even if setting a link rebuilds FVoices.
  const std::vector<TNvVoice *> Voices = FVoices;
  for (TNvVoice *Voice : Voices) {
    // Links are one-based with 0 for none: 2 means the staff at index 1. Both words are read
    // before they are cleared.
    const int Link = Voice->StoredSecondStaff();
    if (Link == 0)
      continue;
    const int Position = Voice->StoredSecondPosition();
    Voice->FBlock.SetU16(8, 0);
    Voice->FBlock.SetU16(10, 0);
    Voice->SetSecondStaff(GetStaff(Link - 1), Position);
  }
}

int TNvPart::TotalTranspose() const
{
  return std::accumulate(FTranspositions.begin(), FTranspositions.end(), 0,
                         [](int Sum, const TNvTransposition &T) { return Sum + T.Semitones; });
}

// --------------------------------------------------------------- copy

void TNvPart::Assign(const TPersistent &Source)
{
  auto *Other = dynamic_cast<const TNvPart *>(&Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this)
    return;
  FreeChildren();
  FBlock = Other->FBlock;
  FName = Other->FName;
  FSpacing = Other->FSpacing;
  FRuntimeBytes = Other->FRuntimeBytes;
  FTranspositions = Other->FTranspositions;
  FExtraBytes = Other->FExtraBytes;
  for (int I = 0; I < Other->StaffCount(); ++I)
    AddStaff()->Assign(*Other->GetStaff(I));
  // Waits until the staves are all there, since a link may name a later one. Measures follow, as
  // their VoiceAddressOf looks up staves and voices.
  ResolveVoiceLinks();
  for (int I = 0; I < Other->MeasureCount(); ++I)
    AddMeasure()->Assign(*Other->GetMeasure(I));
  CopyItems(Other->FItems, FItems, *this);
  Score()->DoItemChanged(this, nullptr);
}

} // namespace nv
