// LayoutPartColumn: one part's measure of the column being built, walked
// into layout records. First a staff marker per staff, then the pre-pass
// (braces, and the clef and key records at the measure start), then staff
// by staff every item of the measure in list order through the dispatch by
// item type, with the tick group laid out whenever the tick changes and once
// after the staff's last item, then the column-level marks, and last the
// heads that two voices share. The families of items are laid out by the
// units that NvPartColumn.h lists.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Beam-group numbers are bytes, so the measure's beam array holds them all.
constexpr size_t kBeamGroupCount = 256;
// A tremolo mark's flag: it belongs to a note (laid out with the column
// marks, not in the staff walk).
constexpr uint8_t kTremoloOnNote = 0x10;

// The staff-and-voice byte of the column-level items that carry one.
template <typename T> T *As(TNvItem &Item)
{
  return ItemCast<T>(&Item);
}

bool ReadStaffVoice(TNvItem &Item, uint8_t &StaffVoice)
{
  if (auto *Mark = As<TNvMark>(Item))
    StaffVoice = Mark->StaffVoice();
  else if (auto *Lyric = As<TNvLyric>(Item))
    StaffVoice = Lyric->StaffVoice();
  else if (auto *Chord = As<TNvChord>(Item))
    StaffVoice = Chord->StaffVoice();
  else if (auto *Frame = As<TNvFrame>(Item))
    StaffVoice = Frame->StaffVoice();
  else if (auto *Bend = As<TNvBend>(Item))
    StaffVoice = Bend->StaffVoice();
  else
    return false;
  return true;
}

void WriteStaffVoice(TNvItem &Item, uint8_t StaffVoice)
{
  if (auto *Mark = As<TNvMark>(Item))
    Mark->SetStaffVoice(StaffVoice);
  else if (auto *Lyric = As<TNvLyric>(Item))
    Lyric->SetStaffVoice(StaffVoice);
  else if (auto *Chord = As<TNvChord>(Item))
    Chord->SetStaffVoice(StaffVoice);
  else if (auto *Frame = As<TNvFrame>(Item))
    Frame->SetStaffVoice(StaffVoice);
  else if (auto *Bend = As<TNvBend>(Item))
    Bend->SetStaffVoice(StaffVoice);
}

bool IsColumnLevel(const TNvItem &Item)
{
  const uint8_t Type = Item.ItemType();
  switch (Type) {
  case itChord:
  case itLyric:
  case itWords:
  case itPartLabel:
  case itFrame:
  case itDynamics:
  case itStaccato:
  case itPortamento:
  case itArrowMark:
  case itBarre:
  case itFlageolet:
  case itUserSymbol:
    return true;
  case itTremolo: {
    const auto *Mark = ItemCast<const TNvMark>(&Item);
    return Mark && (Mark->Flags() & kTremoloOnNote);
  }
  default:
    return (Type >= itTrill && Type <= itGlyphMark) ||
           (Type >= itPalmMute && Type <= itNoteGlyphPair);
  }
}

bool IsStaffObject(uint8_t Type)
{
  return Type == itOleObject || (Type >= itText && Type <= itChordArc);
}

} // namespace

void TNvColumnBuild::LayoutPartColumn()
{
  TNvPartWalk Walk(*this);
  Walk.Run();
}

TNvPartWalk::TNvPartWalk(TNvColumnBuild &Build)
    : B(Build), Score(Build.Score), Part(*Build.CurrentPart), Column(*Build.Column)
{
}

void TNvPartWalk::Run()
{
  if (B.MeasureIndex >= Part.MeasureCount())
    return;
  Measure = Part.GetMeasure(B.MeasureIndex);
  PartRecord = Column.Parts.Items(Part.GetIndex());
  if (!Measure || !PartRecord)
    return;
  Enter();
  PrePass();
  for (int S = 0; S < Part.StaffCount(); ++S)
    WalkStaff(S);
  ColumnLevelPass();
  MarkSharedHeads();
}

// --- Shared steps ---

void TNvPartWalk::SelectStaff(int StaffNumber)
{
  TNvStaff *Staff = Part.GetStaff(StaffNumber);
  B.SetCurrentStaff(Staff);
  const int Size = Staff ? Staff->SizePercent() : 100;
  B.StaffSpace = StaffSpaceOf(Score, Size);
  B.TabLineDistance = TablatureLineDistanceOf(Score, Size);
}

void TNvPartWalk::OpenTickGroup(int Tick)
{
  if (Tick != B.TickGroupTick) {
    B.LayoutChordMarks();
    B.TickGroupTick = Tick;
  }
}

bool TNvPartWalk::Overflows(int Tick) const
{
  return Tick >= Column.Length;
}

TNvCalcItem &TNvPartWalk::NewRecord(TObject *Item, uint8_t ItemSize, bool ClearLine)
{
  TNvCalcItem &Record = B.NewCalcItem(Item, ClearLine);
  TNvColumnBuild::ApplyItemSize(Record, ItemSize);
  return Record;
}

TNvCalcColumnVoice *TNvPartWalk::VoiceRecord(const TNvVoice *Voice) const
{
  return Voice ? PartRecord->Voices.Items(Voice->FlatIndex()) : nullptr;
}

void TNvPartWalk::CountOnStaff(int Staff)
{
  if (Staff >= 0 && static_cast<size_t>(Staff) < StaffCounters.size() &&
      StaffCounters[static_cast<size_t>(Staff)] < 0xFFFF)
    ++StaffCounters[static_cast<size_t>(Staff)];
}

// --- Stages ---

void TNvPartWalk::Enter()
{
  B.Result = true;
  B.Measure = Measure;
  const size_t Staves = static_cast<size_t>(Part.StaffCount());
  // The measure's staff flags are the notation engine's; they are only read
  // here (a measure that has fewer reads as single-voiced).
  StaffCounters.assign(Staves, 0);
  for (int S = 0; S < Part.StaffCount(); ++S) {
    SelectStaff(S);
    B.NewCalcItem(Measure).Kind = kCalcStaffMarker;
  }
  B.BeamGroups.assign(kBeamGroupCount, nullptr);
  Measure->CalcColumn = &Column;
  B.HeadExtents = {};
  B.HeadOffset = 0;
  ChordStems.assign(static_cast<size_t>(Part.VoiceCount()), nullptr);
}

void TNvPartWalk::PrePass()
{
  bool BraceSeen = false;
  for (int I = 0; I < Measure->ItemCount(); ++I) {
    auto *Mark = ItemCast<TNvMark>(Measure->GetItem(I));
    if (!Mark)
      continue;
    switch (Mark->ItemType()) {
    case itBrace:
      if (!BraceSeen) {
        PartRecord->Braces.clear();
        PartRecord->BraceChanged = 1;
        BraceSeen = true;
      }
      PartRecord->Braces.push_back(Mark);
      break;
    case itClef:
      LayoutClef(*Mark);
      break;
    case itKeySignature:
      LayoutKey(*Mark);
      break;
    default:
      break;
    }
  }
}

void TNvPartWalk::WalkStaff(int StaffNumber)
{
  SelectStaff(StaffNumber);
  B.TickGroup.clear();
  B.TickGroupTick = -1;
  StaffCounters[static_cast<size_t>(StaffNumber)] = 0;
  B.InitStaffKeyTable();
  const TNvStaff &Staff = *B.CurrentStaff;
  for (int V = 0; V < Staff.VoiceCount(); ++V) {
    const size_t Flat = static_cast<size_t>(Staff.GetVoice(V)->FlatIndex());
    if (Flat < ChordStems.size())
      ChordStems[Flat] = nullptr;
  }
  for (int I = 0; I < Measure->ItemCount(); ++I)
    DispatchOnStaff(*Measure->GetItem(I), StaffNumber);
  B.LayoutChordMarks();
}

void TNvPartWalk::DispatchOnStaff(TNvItem &Item, int StaffNumber)
{
  const uint8_t Type = Item.ItemType();
  const int Voices = B.CurrentStaff->VoiceCount();
  // Notes and rests stand in a voice of the staff; the rest on the staff.
  const auto InVoice = [&](uint8_t StaffVoice) {
    return StaffOfByte(StaffVoice) == StaffNumber && VoiceOfByte(StaffVoice) < Voices;
  };
  const auto OnStaff = [&](uint8_t StaffVoice) { return StaffOfByte(StaffVoice) == StaffNumber; };
  if (Type == itNote || Type == itNoteHead) {
    auto *Note = ItemCast<TNvNote>(&Item);
    if (!Note || !InVoice(Note->StaffVoice()))
      return;
    if (Type == itNoteHead)
      LayoutSecondaryHead(*Note);
    else if (!Overflows(Note->Start()))
      LayoutNote(*Note);
    return;
  }
  if (Type == itRest) {
    auto *Rest = ItemCast<TNvPause>(&Item);
    if (Rest && InVoice(Rest->StaffVoice()) && !Overflows(Rest->Start()))
      LayoutStaffRest(*Rest);
    return;
  }
  if (Type == itVorschlag) {
    auto *Group = ItemCast<TNvVorschlag>(&Item);
    if (Group && OnStaff(Group->StaffVoice()) && !Overflows(Group->Start()))
      LayoutGraceGroupItem(*Group);
    return;
  }
  if (IsStaffObject(Type)) {
    LayoutStaffObject(Item);
    return;
  }
  auto *Mark = ItemCast<TNvMark>(&Item);
  if (!Mark)
    return;
  const int Start = Mark->Start();
  switch (Type) {
  case itClef:
    if (Start != 0)
      ClefInMeasure(*Mark);
    break;
  case itKeySignature:
    if (Start != 0)
      KeyInMeasure(*Mark);
    break;
  case itSlashRepeat:
    if (OnStaff(Mark->StaffVoice()) && !Overflows(Start))
      LayoutBeatRepeat(*Mark);
    break;
  case itMeasureRepeat:
    if (OnStaff(Mark->StaffVoice()))
      LayoutMeasureRepeat(*Mark);
    break;
  case itTuplet:
    if (OnStaff(Mark->StaffVoice()))
      LayoutTuplet(*Mark);
    break;
  case itArpeggio:
  case itHalfBracket:
  case itChordBracket:
    if (OnStaff(Mark->StaffVoice()) && !Overflows(Start))
      LayoutArpeggio(*Mark);
    break;
  case itTremolo:
    if (!(Mark->Flags() & kTremoloOnNote) && OnStaff(Mark->StaffVoice()) && !Overflows(Start))
      LayoutStaffTremolo(*Mark);
    break;
  case itOctaveLine:
    if (OnStaff(Mark->StaffVoice()) && !Overflows(Start))
      LayoutOctaveLine(*Mark);
    break;
  default:
    break;
  }
}

void TNvPartWalk::ColumnLevelPass()
{
  for (int I = 0; I < Measure->ItemCount(); ++I) {
    TNvItem &Item = *Measure->GetItem(I);
    uint8_t StaffVoice = 0;
    if (!IsColumnLevel(Item) || !ReadStaffVoice(Item, StaffVoice))
      continue;
    if (StaffOfByte(StaffVoice) >= Part.StaffCount()) {
      StaffVoice = MakeStaffVoice(0, VoiceOfByte(StaffVoice));
      WriteStaffVoice(Item, StaffVoice);
    }
    SelectStaff(StaffOfByte(StaffVoice));
    const uint8_t Type = Item.ItemType();
    const bool Texts = Type == itLyric || Type == itWords || Type == itPartLabel;
    if (!Texts && Overflows(ItemTime(Item)))
      continue;
    LayoutColumnLevelItem(Item);
  }
}

// A long note of a polyphonic staff draws the head that another voice has
// at the same pitch and tick; of two long notes the later one is drawn.
void TNvPartWalk::MarkSharedHeads()
{
  for (TNvCalcItem *Long : LongNotes) {
    const TNvNote *Own = Long->HeadNote();
    if (!Own)
      continue;
    const bool OwnShifted = Own->Flags() & TNvNote::nfShifted;
    for (TNvCalcItem *Record : Column.Records.InUse()) {
      const TNvNote *Other = Record == Long ? nullptr : Record->HeadNote();
      if (!Other || Other == Own || OwnShifted || (Other->Flags() & TNvNote::nfShifted) ||
          Other->Owner() != Own->Owner() || Other->Pitch() != Own->Pitch() ||
          Other->Start() != Own->Start() ||
          StaffOfByte(Other->StaffVoice()) != StaffOfByte(Own->StaffVoice()) ||
          VoiceOfByte(Other->StaffVoice()) == VoiceOfByte(Own->StaffVoice()) ||
          Other->InGraceGroup())
        continue;
      Record->Flags |= kCalcHidden;
    }
    Long->Flags &= 0xF0;
  }
}

} // namespace nv
