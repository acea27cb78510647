// Beat and measure repeat marks: the mark's record and box, and the time
// slots of the repeated music copied into this column so that it plays. A
// beat repeat repeats the notes of its voice just before it, reaching back
// into the previous measure of the music when it stands near the measure's
// start; a measure repeat repeats the previous measure, or the one before
// that for a repeat of two measures.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

constexpr uint8_t kRepeatOfTwoMeasures = 0x01;

// The box of a repeat mark of Kind: Y and 3Y below the staff's top line,
// the horizontal parts and the offsets at the score's scale and the staff's
// size.
TRect RepeatBox(const TNvColumnBuild &B, const TNvMark &Mark, int &Width)
{
  Width = Mark.Kind() * 32 + 112;
  int Left = -Width / 2;
  int W = Width;
  int X = Mark.XOffset();
  int Y = Mark.YOffset();
  const int64_t Factor = int64_t{B.Score.Scale()} * (B.CurrentStaff->SizePercent());
  if (Factor != 10000) {
    const auto S = [Factor](int V) { return static_cast<int>(V * Factor / 10000); };
    Left = S(Left);
    W = S(W);
    X = S(X);
    Y = S(Y);
  }
  return TRect{X + Left, Y + B.StaffSpace, W, Y + 3 * B.StaffSpace};
}

// Ticks a beat repeat of Kind repeats.
int RepeatedSpan(int Kind)
{
  return Kind == 1 ? 128 : Kind == 2 ? 64 : 256;
}

} // namespace

void TNvPartWalk::LayoutBeatRepeat(TNvMark &Mark)
{
  TNvStaff &Staff = *B.CurrentStaff;
  TNvVoice *Voice = AddressMarkVoice(Mark, Staff, Part);
  const int Start = Mark.Start();
  if (TNvCalcColumnVoice *Record = VoiceRecord(Voice))
    Record->EndTick = std::max<int32_t>(Record->EndTick, Start + Mark.Value());
  if (TNvCalcColumnStaff *StaffRecord = PartRecord->Staves.Items(Staff.GetIndex()))
    StaffRecord->Content |= 1;
  CountOnStaff(Staff.GetIndex());

  Mark.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Mark, Mark.Size());
  Record.Tick = Start;
  ChainCalcItem(Mark, Record);
  int Width = 0;
  Record.Bounds = RepeatBox(B, Mark, Width);
  Record.LeftExtent = static_cast<uint16_t>(Width / 16);
  Record.RightExtent = static_cast<int16_t>(Width / 8 - Width / 16);

  // The repeated music [Start - Span, Start) lands at [Start, Start + Span).
  // Only the slots already in the list are read: the copies are not copied
  // again.
  const int Span = RepeatedSpan(Mark.Kind());
  const uint8_t StaffVoice = Mark.StaffVoice();
  const int Count = static_cast<int>(Column.TimeSlots.size());
  if (Start < Span) {
    // The part before the measure comes from the previous measure of the
    // music, which every recalculation builds the same.
    const std::vector<TNvCalcColumn *> &Records = B.Piece.ColumnRecords();
    const int Previous = B.MeasureIndex - 1;
    if (Previous >= 0 && Previous < static_cast<int>(Records.size()) && Records[size_t(Previous)]) {
      const TNvCalcColumn &Source = *Records[static_cast<size_t>(Previous)];
      B.CopyRepeatedNoteSlots(Source, static_cast<int>(Source.TimeSlots.size()), StaffVoice, Start,
                              Source.Length, Source.Length + Start - Span);
    }
    B.CopyRepeatedNoteSlots(Column, Count, StaffVoice, Span, Start, 0);
  } else {
    B.CopyRepeatedNoteSlots(Column, Count, StaffVoice, Start, Start, Start - Span);
  }

  const int Listed = B.VoiceListIndex(Voice);
  if (Listed >= 0 && static_cast<size_t>(Listed) < B.VoiceTotals.size())
    B.VoiceTotals[static_cast<size_t>(Listed)] += Mark.Value();
}

void TNvPartWalk::LayoutMeasureRepeat(TNvMark &Mark)
{
  CountOnStaff(B.CurrentStaff->GetIndex());
  Mark.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Mark, Mark.Size());
  Record.Tick = Mark.Start();
  ChainCalcItem(Mark, Record);
  int Width = 0;
  Record.Bounds = RepeatBox(B, Mark, Width);
  int Back = 1;
  if (Mark.Flags() & kRepeatOfTwoMeasures) {
    Column.Carried.push_back(&Record);
    Record.Tick = 1;
    Back = 2;
  }
  B.CopyRepeatedSlots(B.MeasureIndex - Back, &Part, Mark.StaffVoice());
}

} // namespace nv
