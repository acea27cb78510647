// A tremolo attached to a note: its strokes stand on the stem of the note's
// chord, below the chord when the stem is down, above it when it is up, and
// centred on the tick when no chord is found.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"

namespace nv {

namespace {

constexpr uint8_t kStemDownBit = 4;
constexpr int kStrokeHeight = 24;
constexpr int kStrokeWidth = 48;
constexpr int kStemClearance = 32;

} // namespace

void LayoutNoteTremolo(TNvPartWalk &Walk, TNvMark &Mark)
{
  TNvColumnBuild &B = Walk.B;
  Mark.SetCalcItem(nullptr);
  TNvCalcItem &Record = Walk.NewRecord(&Mark, Mark.Size());
  Record.Tick = Mark.Start();
  ChainCalcItem(Mark, Record);
  const int H = Mark.Value() * kStrokeHeight + 16;
  const int Dy = B.Scaled(Mark.YOffset());
  const PNvCalcItem Chord =
      B.FindChordRecord(Walk.Part.GetIndex(), Mark.StaffVoice(), Mark.Start(), false, kStemDownBit);
  const auto *Note = Chord ? dynamic_cast<const TNvNote *>(Chord->AsItem()) : nullptr;
  TRect Box;
  if (Note && (Note->Flags() & TNvNote::nfStemDown)) {
    Box = TRect{-kStrokeWidth, 0, kStrokeWidth, H};
    const int Down = Dy + Chord->Bounds.Bottom + kStemClearance;
    Box.Top += Down;
    Box.Bottom += Down;
  } else if (Note) {
    Box = TRect{0, -H, kStrokeWidth, 0};
    const int Down = Dy + Chord->Bounds.Top - kStemClearance;
    Box.Top += Down;
    Box.Bottom += Down;
  } else {
    Box = TRect{-kStrokeWidth / 2, -H / 2, kStrokeWidth, H / 2};
    Box.Top += Mark.YOffset();
    Box.Bottom += Mark.YOffset();
  }
  Record.Anchors.Top = Box.Top + kStrokeHeight;
  Box.Left += B.Scaled(Mark.XOffset());
  Record.Bounds = Box;
}

} // namespace nv
