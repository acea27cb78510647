// The measure-column builder: TNvScore.BuildColumn and the services its
// steps share - the column's staves and voices, the start values of the
// column record (carried from the previous column), layout records, time
// slots and events, tempo changes inside the column, the time slots that
// measure repeats copy, the barline connectors and the margins of the first
// and last tick.
#include <algorithm>
#include <utility>

#include "layout/NvCalcPools.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvRecalculate.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Quarter notes per minute as the 16-bit tempo field holds them; a tempo
// below 1 would divide by zero and keeps Fallback.
int SafeTempo(int64_t Tempo, int Fallback)
{
  if (Tempo < 1)
    return Fallback;
  // The upper cut at 32767 lets callers narrow the result to the signed 16-bit Tempo field without
  // a change of sign.
  return static_cast<int>(std::min<int64_t>(Tempo, 32767));
}

// A minute is 60000 ms and a quarter note is 128 ticks, so 120 quarters a minute give 60000 / 120
// / 128 = 3.90625 ms per tick. Tempo must not be 0; the callers pass values that went through
// SafeTempo.
double MsPerTickAt(int Tempo)
{
  return 60000.0 / Tempo / 128.0;
}

// A time signature word that gives a measure its length: a denominator and
// a numerator above 0 (0/4 would make a column without ticks).
bool RealSignature(uint16_t Word)
{
  return SignatureLength(Word) != 0;
}

const TNvPart *PartOfItem(const TNvItem &Item)
{
  const TNvMeasure *Measure = Item.OwnerMeasure();
  // An item without an owner measure has no part, so RepeatCopies finds it equal only to a null
  // Part.
  return Measure ? Measure->Part() : nullptr;
}

// The staff-and-voice byte of the items that carry one; -1 for the others.
int StaffVoiceOf(const TNvItem &Item)
{
  if (const auto *Note = ItemCast<const TNvNote>(&Item))
    return Note->StaffVoice();
  if (const auto *Rest = ItemCast<const TNvPause>(&Item))
    return Rest->StaffVoice();
  if (const auto *Mark = ItemCast<const TNvMark>(&Item))
    return Mark->StaffVoice();
  if (const auto *Lyric = ItemCast<const TNvLyric>(&Item))
    return Lyric->StaffVoice();
  // -1 lies outside the range of a byte, so it can equal no StaffVoice in RepeatCopies.
  return -1;
}

// Whether a measure repeat of Part's StaffVoice copies the slot of Item.
bool RepeatCopies(const TNvItem &Item, const TNvPart *Part, uint8_t StaffVoice)
{
  const int Own = StaffVoiceOf(Item);
  switch (Item.ItemType()) {
  // These kinds are not copied even when they stand in the repeated part.
  case itTempo:
  case itMIDIEvent:
  case itSound:
    return false;
  // Notes and rests must match in staff and voice as well as in part, so a repeat in one voice
  // leaves the other voices of the staff alone.
  case itNote:
  case itRest:
    return Own == StaffVoice && PartOfItem(Item) == Part;
  case itEffect:
    return PartOfItem(Item) == Part;
  // These kinds need only the staff half of the byte to match: the repeat takes them along
  // whichever voice they are attached to. The test for Own >= 0 must come first, because the cast
  // would turn -1 into staff-and-voice byte 255.
  case itLyric:
  case itWords:
  case itFermata:
  case itPedal:
  case itPortamento:
    return Own >= 0 && StaffOfByte(static_cast<uint8_t>(Own)) == StaffOfByte(StaffVoice) &&
           PartOfItem(Item) == Part;
  default:
    return true;
  }
}

} // namespace

// --- Shared helpers ---

int NoteStaffPosition(const TNvNote &Note)
{
  // The signed cast restores positions above the top line: a stored byte of 254 reads as -2, one
  // staff space above it.
  return static_cast<int8_t>(Note.StaffStep);
}

int PositionOnStaff(const TNvStaff &Staff, int Position)
{
  // The single line stands two spaces under the top line of five; the notes
  // of such a staff are moved half a space down with its other records.
  constexpr int kOneLinePosition = 3;
  // Position 3 and the later move by one half space add up to 4 half spaces, the two spaces at
  // which the line stands.
  return Staff.LineCount() == 1 ? kOneLinePosition : Position;
}

void SetNoteStaffPosition(TNvNote &Note, int Position)
{
  // Clamping before the narrowing keeps an extreme note at the edge: 130 is stored as 127, where a
  // plain cast would wrap it to -126.
  Note.StaffStep = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(Position, -128, 127)));
}

int StaffSpaceAt(double LineSpace, int Scale, int SizePercent)
{
  const int Size = SizePercent ? SizePercent : 100;
  // An inch is 254 tenths of a millimetre, and the two percentages add a factor of 10000, hence
  // 2540000. Rounding to whole pixels comes before the step to internal units, so the result is a
  // multiple of 8: a LineSpace of 20 at 100 % gives 7.56, rounded to 8, and so 64.
  return static_cast<int>(Round(LineSpace * 96.0 * Scale * Size / 2540000.0)) * 8;
}

int StaffSpaceOf(const TNvScore &Score, int SizePercent)
{
  return StaffSpaceAt(Score.Page().Tenths(TNvPageLength::LineSpace), Score.Scale(), SizePercent);
}

int TablatureLineDistanceOf(const TNvScore &Score, int SizePercent)
{
  const int Size = SizePercent ? SizePercent : 100;
  // The factor 13/10 is applied inside the rounding. With a LineSpace of 20 at 100 % that is 9.83
  // pixels, rounded to 10, and so 80; taking 13/10 of the finished staff space of 64 would give
  // 83, which is no whole number of pixels.
  return static_cast<int>(Round(Score.Page().Tenths(TNvPageLength::LineSpace) * 13.0 * 96.0 *
                                Score.Scale() * Size / 25400000.0) *
                          8);
}

bool BuildColumn(TNvScore &Score, int PieceIndex, int MeasureIndex)
{
  TNvPiece *Piece = Score.GetPiece(PieceIndex);
  if (!Piece || MeasureIndex < 0 || MeasureIndex > TNvLayoutPools::MaxIndex)
    return false;
  Score.ActiveWindow(); // clamps the active view's index into the list
  TNvColumnBuild Build(Score, *Piece, MeasureIndex);
  return Build.Run();
}

// --- The build ---

TNvColumnBuild::TNvColumnBuild(TNvScore &AScore, TNvPiece &APiece, int AMeasureIndex)
    : Score(AScore), Piece(APiece), PieceIndex(APiece.GetIndex()), MeasureIndex(AMeasureIndex)
{
  ModelColumn = Piece.GetColumn(MeasureIndex);
  PartView = Score.ViewStyle() == vsPart;
  // In a part view without an active window ActivePart stays null. Every part is then skipped, the
  // staff list stays empty and Run answers false.
  if (PartView)
    if (INvScoreView *View = Score.ActiveWindow())
      ActivePart = Piece.GetPart(View->Cursor().Part);
  // A stored interval may be any 32-bit value.
  TwoThirdsNoteInterval = static_cast<int>(int64_t{Score.NoteInterval()} * 2 / 3);
  TickGroup.reserve(kTickGroupCapacity);
  SetMeasureFont(Score.CurrentMusicFont(), 144);
}

// The order of the steps matters: the staff list gives records their staff index, InitCalcColumn
// resets the column record before anything is added to it, and the last line needs the SummedTick
// that the tempo changes have left behind.
bool TNvColumnBuild::Run()
{
  CollectColumnStaves();
  // Leaving here, before InitCalcColumn, keeps the column record as it was.
  if (Staves.empty())
    return false;
  InitCalcColumn();
  for (size_t I = 0; I < Column->Carried.size(); ++I) {
    const TNvItem *Item = Column->Carried[I]->AsItem();
    if (!Item || Item->ItemType() != itMeasureRepeat)
      continue;
    // A carried repeat takes its notes from two columns back: column 5 copies from column 3. For
    // column 1 the index is -1 and CopyRepeatedSlots returns without copying.
    if (const auto *Repeat = ItemCast<const TNvMark>(Item))
      CopyRepeatedSlots(MeasureIndex - 2, PartOfItem(*Repeat), Repeat->StaffVoice());
  }
  LayoutColumnMarks();
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart *Part = Piece.GetPart(P);
    if (PartView && Part != ActivePart)
      continue;
    CurrentPart = Part;
    // This is the part's index in the piece, in a part view too, because the column's part records
    // are laid out for all parts of the piece.
    CurrentPartIndex = P;
    LayoutPartColumn();
  }
  LayoutBarlineConnectors();
  ApplyColumnMargins();
  // ChangeTempo has added the time up to SummedTick; the rest runs at the last tempo. A column of
  // 512 ticks that changes from 120 to 60 at tick 256 gets 256 x 3.90625 = 1000 ms there and 256 x
  // 7.8125 = 2000 ms here. Without a change, the whole length is added here.
  Column->Duration += (Column->Length - SummedTick) * Column->MsPerTick;
  return Result;
}

void TNvColumnBuild::CollectColumnStaves()
{
  Staves.clear();
  Voices.clear();
  VoiceTotals.clear();
  for (int P = 0; P < Piece.PartCount(); ++P) {
    TNvPart *Part = Piece.GetPart(P);
    if (PartView && Part != ActivePart)
      continue;
    for (int S = 0; S < Part->StaffCount(); ++S) {
      TNvStaff *Staff = Part->GetStaff(S);
      Staves.push_back(Staff);
      // A staff can list a voice whose home is another staff; the comparison with the home staff
      // keeps such a voice from entering the list twice.
      for (int V = 0; V < Staff->VoiceCount(); ++V)
        if (TNvVoice *Voice = Staff->GetVoice(V); Voice->Staff() == Staff)
          Voices.push_back(Voice);
    }
  }
  // The totals run parallel to Voices, one index for both, so they are sized only when the voice
  // list is complete.
  VoiceTotals.assign(Voices.size(), 0);
  SetCurrentStaff(nullptr);
}

// Carries the state at the end of the previous column into this one: signature, tempo, numbering,
// keys, clefs and the lines still running. It reads the previous record as it stands, so columns
// have to be built in ascending order for the carried values to be current.
void TNvColumnBuild::InitCalcColumn()
{
  TNvLayoutPools &Pools = LayoutPools(Score);
  Column = &Pools.ColumnRecord(Piece, MeasureIndex);
  const TNvCalcColumn *Previous =
      MeasureIndex > 0 ? &Pools.ColumnRecord(Piece, MeasureIndex - 1) : nullptr;
  TNvCalcColumn &C = *Column;
  C.Reset();
  C.MeasureIndex = static_cast<uint16_t>(MeasureIndex);
  // Records are made for all parts, in a part view too, so that a part's index in the piece finds
  // its record.
  C.StartParts(Piece.PartCount());
  const TNvPart *First = Piece.GetPart(0);
  // The flag needs more than one staff to join: several parts, or one part with several staves. In
  // a part view only the active part's staves count.
  if (PartView ? ActivePart && ActivePart->StaffCount() > 1
               : Piece.PartCount() > 1 || (First && First->StaffCount() > 1))
    C.Flags = kColumnBarlineAcross;

  const uint16_t OwnWord = ModelColumn ? ModelColumn->TimeSignature() : 0;
  if (!Previous) {
    const uint16_t Initial = Piece.TimeSignature();
    // The piece's initial signature goes before the first column's own; when neither gives a
    // length, the word stays 0 and GetColumnLength has to settle the length.
    uint16_t Word = 0;
    if (RealSignature(Initial))
      Word = Initial;
    else if (RealSignature(OwnWord))
      Word = OwnWord;
    C.Signature = Word;
    C.Length = SignatureLength(Word);
    // The column's own signature is what the next column carries on.
    C.CarriedSignature = Word;
    C.CarriedLength = C.Length;
    C.MeasureNumber = 1;
    C.Tempo = static_cast<int16_t>(SafeTempo(Piece.Tempo(), 60));
  } else {
    const TNvCalcColumn &P = *Previous;
    // StartTick counts from the start of the piece, so the tests below can compare ends of lines
    // across columns.
    C.StartTick = P.StartTick + P.Length;
    if (RealSignature(OwnWord)) {
      C.Signature = OwnWord;
      C.Length = SignatureLength(OwnWord);
    } else {
      C.Signature = P.CarriedSignature;
      C.Length = P.CarriedLength;
    }
    // OwnWord does not enter the carried pair: a column with a signature of its own passes on the
    // one it received, and the next column returns to that.
    C.CarriedSignature = P.CarriedSignature;
    C.CarriedLength = P.CarriedLength;
    // Counts down by one per column and stops at 0: 3, 2, 1, 0. InMultiRest below is set while it
    // is above 0.
    C.MultiRestCountdown = static_cast<int16_t>(std::max(P.MultiRestCountdown - 1, 0));
    C.MeasureNumberRecord = P.MeasureNumberRecord;
    // A previous column numbered 8 that skips 3 numbers is followed by 8 + 3 + 1 = 12.
    C.MeasureNumber = WrapU16(int64_t{P.MeasureNumber} + P.SkippedCount + 1);
    // Only the last swing mark of the previous column is still in force, and one of kind 0 ends
    // the swing, so it is not carried.
    if (!P.Swing.empty() && P.Swing.back()->Kind() != 0)
      C.Swing.push_back(P.Swing.back());
    C.RehearsalNumber = P.RehearsalNumber;
    C.SystemDivider = P.SystemDivider;
    // A previous record that was never built has no tempo yet.
    C.Tempo = static_cast<int16_t>(SafeTempo(P.Tempo, SafeTempo(Piece.Tempo(), 60)));
    for (PNvCalcItem R : P.OctaveLines) {
      // The line's end is worked out in ticks of the piece. A line at tick 256 of a column
      // starting at 512, with a Value of 512, ends at 1280: it is carried into a column that
      // starts at 1024 but not into one that starts at 1280.
      const TNvCalcColumn *Start = R->OwnerColumn();
      const auto *Line = ItemCast<const TNvMark>(R->AsItem());
      if (Start && Line && Start->StartTick + Line->Start() + Line->Value() > C.StartTick)
        C.OctaveLines.push_back(R);
    }
  }
  if (C.Length == 0)
    C.Signature = 0;
  // This must come before the carried records are filtered and before PrepareTicks, since both use
  // the final length.
  GetColumnLength(Score, Piece, C);
  // A column without a signature has its length only now, and a tie, slur
  // or line runs on into it by that length.
  if (Previous)
    for (PNvCalcItem R : Previous->Carried) {
      const TNvCalcColumn *Start = R->OwnerColumn();
      const TNvItem *Item = R->AsItem();
      if (!Start)
        continue;
      const uint8_t Type = Item ? Item->ItemType() : uint8_t{itNone};
      // For voltas and measure repeats the record's Tick counts measures: one that starts in
      // measure 4 with a Tick of 2 is kept up to measure 6. For the others it counts ticks from
      // the start column, and an end exactly on this column's first tick still counts as reaching
      // it.
      const bool Keep = Type == itVolta || Type == itMeasureRepeat
                            ? Start->MeasureIndex + R->Tick >= MeasureIndex
                            : Start->StartTick + R->Tick >= C.StartTick && C.Length > 1;
      if (Keep)
        C.Carried.push_back(R);
    }
  C.MsPerTick = MsPerTickAt(C.Tempo);

  for (int Index = 0; Index < Piece.PartCount(); ++Index) {
    const TNvPart *Part = Piece.GetPart(Index);
    TNvCalcColumnPart &Record = *C.Parts.Items(Index);
    Record.Staves.Reset(Part->StaffCount());
    Record.Voices.Reset(Part->VoiceCount());
    const TNvCalcColumnPart *From = Previous ? Previous->Parts.Items(Index) : nullptr;
    if (!From)
      continue;
    Record.Braces = From->Braces;
    Record.CurrentKey = From->CurrentKey;
    // The carried key becomes the first entry of Keys, where LayoutKey looks for the key that a
    // new one cancels.
    if (Record.CurrentKey)
      Record.Keys.push_back(Record.CurrentKey);
    for (int S = 0; S < Record.Staves.Count(); ++S) {
      // A staff without a record in the previous column starts with no clef. A carried clef
      // becomes the first entry of Clefs, so a search backwards from any tick ends on it when no
      // clef of this column comes earlier.
      const TNvCalcColumnStaff *FromStaff = From->Staves.Items(S);
      TNvCalcColumnStaff &Staff = *Record.Staves.Items(S);
      Staff.CurrentClef = FromStaff ? FromStaff->CurrentClef : nullptr;
      if (Staff.CurrentClef)
        Staff.Clefs.push_back(Staff.CurrentClef);
    }
  }

  C.PrepareTicks(C.Length);
  C.InMultiRest = C.MultiRestCountdown != 0 ? 1 : 0;
  SummedTick = 0;
}

TNvCalcItem &TNvColumnBuild::NewCalcItem(TObject *Item, bool ClearLine)
{
  // The record takes the staff that is current now, so SetCurrentStaff has to be called before
  // this.
  return Column->Records.Take(Item, CurrentStaff, CurrentStaffIndex, ClearLine);
}

TNvTimeSlot &TNvColumnBuild::InsertTimeSlot(TNvItem *Item, int Tick, bool After)
{
  TNvCalcColumn *Target = Column;
  const std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
  // Each step back adds the length of the column reached: tick -100 becomes tick 412 of a previous
  // column of 512 ticks. If the tick is still negative at the piece's first column, the clamp
  // below puts it at 0.
  for (int Index = MeasureIndex;
       Tick < 0 && Index > 0 && Index - 1 < static_cast<int>(Records.size());) {
    Target = Records[static_cast<size_t>(--Index)];
    Tick += Target->Length;
  }
  Tick = std::clamp(Tick, 0, int{kMaxColumnLength});
  if (Target != Column)
    WritesInto(*Target);
  std::vector<TNvTimeSlot> &Slots = Target->TimeSlots;
  size_t Position = 0;
  // Searching from the end finds the place quickly for slots that arrive in tick order. With ticks
  // 0, 64, 64, 128, a new slot at 64 with After set goes to position 3. If every slot is later,
  // Position stays 0.
  for (size_t I = Slots.size(); I-- > 0;) {
    if (Slots[I].Tick < Tick || (Slots[I].Tick == Tick && After)) {
      Position = I + 1;
      break;
    }
    if (Slots[I].Tick == Tick) {
      Position = I;
      break;
    }
  }
  TNvTimeSlot Slot;
  Slot.Item = Item;
  Slot.Tick = static_cast<uint16_t>(Tick);
  // The reference points into the vector and holds only until the next insertion, so callers set
  // Value at once.
  return *Slots.insert(Slots.begin() + static_cast<std::ptrdiff_t>(Position), Slot);
}

void TNvColumnBuild::WritesInto(TNvCalcColumn &Earlier) const
{
  // The index is stored plus one, and the highest writer wins: after column 7 has left 8 here, a
  // write from column 6 changes nothing.
  Earlier.LaterWriter = std::max(Earlier.LaterWriter, MeasureIndex + 1);
}

void TNvColumnBuild::AddColumnEvent(TNvItem *Item, int Tick, int Value, uint8_t Flag)
{
  TNvColumnEvent Event;
  Event.Item = Item;
  Event.PartIndex = static_cast<uint16_t>(CurrentPartIndex);
  // The tick is clamped before the comparison below, so two events beyond the limit count as being
  // at the same tick.
  Event.Tick = static_cast<uint16_t>(std::clamp(Tick, 0, int{kMaxColumnLength}));
  Event.Value = WrapU16(Value);
  Event.Flag = Flag;
  std::vector<TNvColumnEvent> &Events = Column->Events;
  // When the last event has the same part and tick, the new one takes its place and the old one
  // follows it with its levels and state set back. Only the last event is compared. It is copied
  // first, because its place is overwritten and push_back may move the list.
  if (!Events.empty() && Events.back().PartIndex == Event.PartIndex &&
      Events.back().Tick == Event.Tick) {
    TNvColumnEvent Moved = Events.back();
    Moved.Level1 = Moved.Level2 = kEventLevel;
    Moved.State = 0;
    Events.back() = Event;
    Events.push_back(Moved);
  } else {
    Events.push_back(Event);
  }
}

TRect TNvColumnBuild::ScaleColumnRect(const TRect &Rect, int SizePercent) const
{
  const int64_t Factor = int64_t{SizePercent} * Score.Scale();
  // The product is tested, not the two percentages, so 50 % at a scale of 200 also returns here,
  // with the same result as the calculation. Otherwise 70 % at 150 gives 10500, and -48 becomes
  // -50, cut toward zero.
  if (Factor == 10000)
    return Rect;
  const auto Scale = [Factor](int V) { return static_cast<int>(V * Factor / 10000); };
  return TRect{Scale(Rect.Left), Scale(Rect.Top), Scale(Rect.Right), Scale(Rect.Bottom)};
}

void TNvColumnBuild::CopyRepeatedSlots(int SourceIndex, const TNvPart *Part, uint8_t StaffVoice)
{
  // Only columns before this one are built; earlier pieces' records are not
  // this piece's.
  const std::vector<TNvCalcColumn *> &Records = Piece.ColumnRecords();
  if (SourceIndex < 0 || SourceIndex >= MeasureIndex ||
      SourceIndex >= static_cast<int>(Records.size()))
    return;
  const TNvCalcColumn &Source = *Records[static_cast<size_t>(SourceIndex)];
  // The loop can run over Source directly: slot ticks are not negative, so InsertTimeSlot adds to
  // this column, and the test above makes Source an earlier one.
  for (const TNvTimeSlot &Slot : Source.TimeSlots)
    if (Slot.Item && RepeatCopies(*Slot.Item, Part, StaffVoice))
      InsertTimeSlot(Slot.Item, Slot.Tick, true).Value = Slot.Value;
}

void TNvColumnBuild::CopyRepeatedNoteSlots(const TNvCalcColumn &Source, int Count,
                                           uint8_t StaffVoice, int Target, int WindowEnd,
                                           int WindowStart)
{
  // Collected first: the source may be this column, whose list grows.
  std::vector<TNvTimeSlot> Copies;
  // A negative Count is raised to 0 before the cast, which would otherwise turn it into a huge
  // limit.
  const size_t Limit = std::min(static_cast<size_t>(std::max(Count, 0)), Source.TimeSlots.size());
  for (size_t I = 0; I < Limit; ++I) {
    TNvTimeSlot Slot = Source.TimeSlots[I];
    const auto *Note = ItemCast<const TNvNote>(Slot.Item);
    if (!Note || Note->ItemType() != itNote || Note->StaffVoice() != StaffVoice)
      continue;
    // A note must lie wholly inside the window. With a window from 0 to 128 and Target 256, a note
    // of 64 ticks at tick 64 ends at 128 and is copied to tick 320; one of 96 ticks at the same
    // place is left out.
    if (Slot.Tick >= WindowStart && Slot.Tick + Note->Length() <= WindowEnd) {
      Slot.Tick = static_cast<uint16_t>(
          std::clamp(Slot.Tick + Target - WindowStart, 0, int{kMaxColumnLength}));
      Copies.push_back(Slot);
    }
  }
  for (const TNvTimeSlot &Copy : Copies)
    InsertTimeSlot(Copy.Item, Copy.Tick, true).Value = Copy.Value;
}

std::vector<std::pair<int, int>> TNvColumnBuild::BarlineGroups() const
{
  std::vector<std::pair<int, int>> Groups;
  int First = 0;
  const int Count = static_cast<int>(Staves.size());
  for (int I = 1; I <= Count; ++I) {
    if (I < Count && Staves[static_cast<size_t>(I)]->BarlineGroup() ==
                         Staves[static_cast<size_t>(I) - 1]->BarlineGroup())
      continue;
    Groups.emplace_back(First, I - 1);
    First = I;
  }
  return Groups;
}

void TNvColumnBuild::LayoutBarlineConnectors()
{
  bool SkipConnectors = false;
  if (ModelColumn)
    for (TNvItem *Item : ModelColumn->Items()) {
      LayoutColumnItem(*Item);
      // Each barline item overwrites the flag, so the last one in the list decides whether the
      // connectors are left out.
      if (IsBarlineType(Item->ItemType()))
        SkipConnectors = IsEndBarline(*Item, Column->Length);
    }
  if (SkipConnectors)
    return;
  const int EndSpacing = ModelColumn ? ModelColumn->EndSpacing() : 0;
  for (const auto &[First, Last] : BarlineGroups()) {
    TNvStaff *Staff = Staves[static_cast<size_t>(First)];
    // Set before NewCalcItem, which ties the record to the current staff; the record then spans
    // from this first staff to LastStaffIndex.
    SetCurrentStaff(Staff);
    TNvCalcItem &Record = NewCalcItem(Staff);
    Record.Kind = kCalcConnector;
    Record.LastStaffIndex = Last;
    Record.Bounds = TRect{-20, 0, 16, 0};
    // Only a negative spacing changes the box: -30 moves its left edge from -20 to -50.
    if (EndSpacing < 0)
      Record.Bounds.Left += EndSpacing;
  }
}

void TNvColumnBuild::ApplyColumnMargins()
{
  const int Space = StaffSpaceOf(Score, 100);
  // The lead is what the score's own space leaves of one full-size staff space: 64 - 40 = 24, and
  // 0 once the setting reaches the staff space. The two lines below work the same way.
  Column->LeadAfterClef = static_cast<uint16_t>(std::clamp(Space - Score.ClefSpace(), 0, 0xFFFF));
  Column->LeadAfterKey = static_cast<uint16_t>(std::clamp(Space - Score.KeySpace(), 0, 0xFFFF));
  Column->LeadAfterBarline =
      static_cast<uint16_t>(std::clamp(Space - Score.StartSpace(), 0, 0xFFFF));
  // Without ticks there is no first or last tick to widen.
  if (Column->Length < 1)
    return;
  // The score's spaces are internal units and the tick extents whole pixels, hence the division by
  // 8.
  WidenTickLeft(0, Score.FirstTickSpace() / 8);
  WidenTickRight(Column->Length - 1, Score.LastTickSpace() / 8);
  Column->StartExtra1 = WrapI16(int64_t{Column->StartExtra1} + Score.StartSpace());
}

void TNvColumnBuild::ChangeTempo(int Tick, int ValueCode, int Value)
{
  // Marks out of tick order or past the column's end add no time backwards
  // or beyond the column.
  const int At = std::clamp(Tick, SummedTick, static_cast<int>(Column->Length));
  // The stretch up to the mark is added at the old speed, so this must come before MsPerTick
  // changes.
  Column->Duration += (At - SummedTick) * Column->MsPerTick;
  // A segment records the speed in force up to its end tick. The stretch after the last change
  // gets no segment; its speed is the column's MsPerTick.
  TNvTempoSegment Segment;
  Segment.EndTick = static_cast<uint16_t>(At);
  Segment.MsPerTick = Column->MsPerTick;
  Column->TempoSegments.push_back(Segment);
  // Codes beyond 9 would shift by a negative count.
  const int Code = std::clamp(ValueCode, 0, 9);
  // Converts the beat to quarters: code 2 gives 128 x 120 >> 7 = 120, code 1 doubles a value of 60
  // to 120, and code 3 halves 120 to 60. A result of 0, as from code 9 with 100, keeps the tempo
  // in force.
  const int Tempo = SafeTempo((int64_t{1} << (9 - Code)) * Value >> 7, Column->Tempo);
  Column->Tempo = static_cast<int16_t>(Tempo);
  Column->MsPerTick = MsPerTickAt(Tempo);
  SummedTick = At;
}

void TNvColumnBuild::WidenTickLeft(int Tick, int Pixels)
{
  // The tick equal to Length, one past the last, is accepted as well.
  if (Tick < 0 || Tick > Column->Length || Pixels <= Column->TickLeftExtent(Tick))
    return;
  // SetTickExtents writes both sides, so the other extent is read and passed back unchanged.
  Column->SetTickExtents(Tick, static_cast<uint16_t>(std::min(Pixels, 0xFFFF)),
                         Column->TickRightExtent(Tick));
}

void TNvColumnBuild::WidenTickRight(int Tick, int Pixels)
{
  if (Tick < 0 || Tick > Column->Length || Pixels <= Column->TickRightExtent(Tick))
    return;
  Column->SetTickExtents(Tick, Column->TickLeftExtent(Tick),
                         static_cast<uint16_t>(std::min(Pixels, 0xFFFF)));
}

// --- Context helpers ---

int TNvColumnBuild::ColumnStaffIndex(const TNvStaff *Staff) const
{
  const auto Found = std::find(Staves.begin(), Staves.end(), Staff);
  return Found == Staves.end() ? -1 : static_cast<int>(Found - Staves.begin());
}

void TNvColumnBuild::SetCurrentStaff(TNvStaff *Staff)
{
  if (!Staff)
    Staff = Staves.empty() ? nullptr : Staves.front();
  CurrentStaff = Staff;
  // A staff that is not in the list gets index 0, as does a null staff when the list is empty, so
  // the index is never negative.
  CurrentStaffIndex = std::max(ColumnStaffIndex(Staff), 0);
}

int TNvColumnBuild::VoiceListIndex(const TNvVoice *Voice) const
{
  const auto Found = std::find(Voices.begin(), Voices.end(), Voice);
  return Found == Voices.end() ? -1 : static_cast<int>(Found - Voices.begin());
}

void TNvColumnBuild::ApplyItemSize(TNvCalcItem &Record, uint8_t ItemSize)
{
  // The sizes multiply, so the staff's size must already be in the record: 80 on a record of 70
  // gives 56. The cap at 255 keeps the result within the byte.
  if (ItemSize != 0)
    Record.Size = static_cast<uint8_t>(std::min(ItemSize * Record.Size / 100, 255));
}

void TNvColumnBuild::OffsetBox(TRect &Box, int XOffset, int YOffset) const
{
  const int Dy = Scaled(YOffset);
  Box.Top += Dy;
  Box.Bottom += Dy;
  // Right stays where it is, so a horizontal offset also changes the width of the box.
  Box.Left += Scaled(XOffset);
}

int TNvColumnBuild::Scaled(int Value) const
{
  // The product is taken in 64 bits so that a large offset cannot overflow; -15 at a scale of 150
  // gives -22.
  return static_cast<int>(int64_t{Value} * Score.Scale() / 100);
}

void TNvColumnBuild::SetContentKind(uint8_t Kind)
{
  // The old content bits are cleared first, so the kind set last holds; flag bits outside the mask
  // are kept.
  Column->Flags =
      static_cast<uint8_t>((Column->Flags & ~kColumnContentMask) | (Kind << kColumnContentShift));
}

} // namespace nv
