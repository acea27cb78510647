// Rests of a part's measure: the rest's record with its box by notated
// value (the whole-measure rest hangs from the second line, the half rest
// sits on the middle line, shorter rests are centred on the staff at the
// width of their glyph), its dots, its extents, its time slot and the
// voice's running total.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

constexpr uint8_t kRestShifted = 0x01;  // drawn right of its tick
constexpr uint8_t kRestEnclosed = 0x0C; // bits 2-3
constexpr uint8_t kRecordOnLine = 0x10;
constexpr int kWholeValue = 512;
constexpr int kHalfValue = 256;
// The width of whole and half rests, internal units at 100 %.
constexpr int kLongRestWidth = 48;

struct TNvRestExtents
{
  int Left;
  int Right;
};

// Left and right extents in pixels by notated value; Aligned is bit 0 of
// the score's layout flags.
TNvRestExtents RestExtents(int Value, bool Aligned)
{
  if (Value < 16)
    return {Aligned ? 7 : 5, 8};
  if (Value < 32)
    return {Aligned ? 6 : 4, 7};
  if (Value < 64)
    return {Aligned ? 4 : 5, 6};
  if (Value < 128)
    return {4, 4};
  if (Value < 256)
    return {3, 4};
  return {3, 3};
}

int ScaledBy(int Value, int64_t Factor)
{
  return static_cast<int>(Value * Factor / 10000);
}

bool IsWholeMeasureRest(int Value, int ColumnLength)
{
  // A rest that fills its measure is drawn as a whole rest in every
  // measure, the first one under the piece's initial signature included.
  return Value == kWholeValue || (ColumnLength > 0 && Value == ColumnLength);
}

} // namespace

void TNvPartWalk::LayoutStaffRest(TNvPause &Rest)
{
  TNvStaff &Staff = *B.CurrentStaff;
  TNvVoice *Voice = Staff.GetVoice(VoiceOfByte(Rest.StaffVoice()));
  if (!Voice)
    return;
  Rest.VoiceAddress = TNvVoiceAddress{
      static_cast<uint8_t>(Part.GetIndex()), static_cast<uint16_t>(Voice->FlatIndex()),
      static_cast<uint8_t>(Staff.GetIndex()), VoiceOfByte(Rest.StaffVoice())};
  if (!(Rest.Flags() & TNvPause::pfHidden))
    if (TNvCalcColumnVoice *Record = VoiceRecord(Voice))
      Record->EndTick = std::max<int32_t>(Record->EndTick, Rest.Start() + Rest.Length());
  B.SetContentKind(Column.ContentKind() == 0 ? kContentRests : kContentNotes);
  CountOnStaff(Staff.GetIndex());
  OpenTickGroup(Rest.Start());

  Rest.SetCalcItem(nullptr);
  TNvCalcItem &Record = NewRecord(&Rest, Rest.Size());
  Record.Tick = Rest.Start();
  ChainCalcItem(Rest, Record);

  const int Value = Rest.Value();
  const TNvRestExtents Extents = RestExtents(Value, Score.LayoutFlags() & 0x01);
  int Left = Extents.Left;
  int Right = Extents.Right;
  if (Rest.Flags() & kRestEnclosed) {
    Left += 3;
    Right += 3;
  }

  const int Y = B.StaffSpace;
  const int T = B.TabLineDistance;
  const bool Tab = Staff.Tablature() != 0;
  const int64_t Factor = int64_t{Record.Size} * Score.Scale();
  int Width = kLongRestWidth;
  TRect Box;
  if (IsWholeMeasureRest(Value, Column.Length)) {
    Box = Tab ? TRect{ScaledBy(-24, Factor), 0, ScaledBy(48, Factor), ScaledBy(T / 2, Factor)}
              : TRect{ScaledBy(-24, Factor), 0, Y, Y / 2};
    const int Down = Tab ? 2 * T : Y;
    Box.Top += Down;
    Box.Bottom += Down;
  } else if (Value == kHalfValue) {
    Box = Tab ? TRect{ScaledBy(-24, Factor), ScaledBy(-T / 2, Factor), ScaledBy(48, Factor), 0}
              : TRect{ScaledBy(-24, Factor), -Y / 2, ScaledBy(48, Factor), 0};
    const int Down = Tab ? 3 * T : 2 * Y;
    Box.Top += Down;
    Box.Bottom += Down;
  } else {
    const int Size = Rest.Size() ? Rest.Size() : 100;
    Width = B.MusicGlyphWidth(Rest.FontIndex(), RestGlyph(Value, Rest.HooksBeyond128th()), 144) * Size / 100;
    // Centred on the staff: 2Y either side of the middle line.
    Box = TRect{ScaledBy(-Width / 2, Factor), 0, ScaledBy(Width, Factor), 4 * Y};
  }
  B.OffsetBox(Box, 0, Rest.VerticalOffset());
  if (Rest.Flags() & kRestShifted) {
    Box.Left += Width + 8;
    Right += 3;
  }
  Record.Bounds = Box;

  // Dots: beside a whole or half rest at its height, else around its middle.
  for (int I = 0; I < Rest.ItemCount(); ++I) {
    auto *Dots = ItemCast<TNvMark>(Rest.GetItem(I));
    if (!Dots || Dots->ItemType() != itDots)
      continue;
    Dots->SetCalcItem(nullptr);
    TNvCalcItem &DotRecord = NewRecord(Dots, Dots->Size());
    DotRecord.Flags |= kRecordOnLine;
    DotRecord.Tick = Rest.Start();
    ChainCalcItem(*Dots, DotRecord);
    const int Count = std::min<int>(Dots->Value(), 254) + 1;
    TRect DotBox{Box.Left + Box.Right + Dots->XOffset(), 0, Count * 48, 0};
    if (Value > 127) {
      DotBox.Top = Box.Top + Dots->YOffset() + 32;
      DotBox.Bottom = Box.Bottom + Dots->YOffset() - 32;
    } else {
      const int Middle = (Box.Top + Box.Bottom) / 2;
      DotBox.Top = Middle + Dots->YOffset() - 16;
      DotBox.Bottom = Middle + Dots->YOffset() + 16;
    }
    DotRecord.Bounds = DotBox;
    Right += Count * 6;
  }

  Record.LeftExtent = static_cast<uint16_t>(std::clamp(Left, 0, 0xFFFF));
  Record.RightExtent = static_cast<int16_t>(std::clamp(Right, -0x8000, 0x7FFF));
  TNvHeadExtent &Entry = B.HeadExtents[kRestHeadExtent];
  // What stands before the rest at its tick (a grace, a clef) keeps clear
  // of it as of a head.
  if (Left > Entry.Head)
    Entry.Head = Entry.Outer = static_cast<uint8_t>(std::min(Left, 255));
  B.InsertTimeSlot(&Rest, Rest.Start(), true);
  const int Listed = B.VoiceListIndex(Voice);
  if (Listed >= 0 && static_cast<size_t>(Listed) < B.VoiceTotals.size())
    B.VoiceTotals[static_cast<size_t>(Listed)] += Value;
}

} // namespace nv
