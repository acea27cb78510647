// A tremolo attached to a note: its strokes stand on the stem of the note's
// chord, below the chord when the stem is down, above it when it is up, and
// centred on the tick when no chord is found.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr uint8_t kStemDownBit = 4;
constexpr int kStrokeHeight = 24;
constexpr int kStrokeWidth = 48;
constexpr int kStemClearance = 32;

// The room a note's dots take after its head.
int DotsRoom(const TNvNote &Note, int Space)
{
  for (int I = 0; I < Note.ItemCount(); ++I)
    if (const auto *Dots = ItemCast<const TNvMark>(Note.GetItem(I));
        Dots && Dots->ItemType() == itDots)
      return (Dots->Value() + 1) * Space * 3 / 4;
  return 0;
}

// The strokes of a two-note tremolo lie between the two stems, clear of
// them by half a space, ending half a space short of the stem ends (but at
// least half a space beyond the heads). Between notes without stems or with
// stems on opposite sides they run from head to head through the first
// head's middle. The box's right edge is measured from the second note's
// tick; the placement takes it there.
void LayoutTremoloBetweenNotes(TNvColumnBuild &B, TNvCalcItem &Record, const TNvCalcItem &Chord,
                               const TNvNote &Note, const TNvNote *Second, int Strokes)
{
  const int Space = B.StaffSpace;
  const int Thickness = Space / 2, Pitch = Space * 3 / 4;
  const int Height = (Strokes - 1) * Pitch + Thickness;
  const int Inset = Space / 2;
  // The head's box holds its width in place of its right edge.
  const TRect Head = Chord.Bounds;
  const int HeadRight = Head.Left + Head.Right;
  const auto Stem = [](const TNvNote &N) {
    return (N.Flags() & TNvNote::nfNoStem) ? 0 : (N.Flags() & TNvNote::nfStemDown) ? 1 : 2;
  };
  const int Side = Stem(Note);
  TRect Box;
  if (Side == 0 || (Second && Stem(*Second) != Side)) {
    const int Top = (Head.Top + Head.Bottom - Height) / 2;
    Box = TRect{HeadRight + Inset + DotsRoom(Note, Space), Top, Head.Left - Inset, Top + Height};
  } else if (Side == 1) {
    const int Top = Head.Bottom + std::max(Space / 2, 5 * Space / 2 - Height);
    Box = TRect{Head.Left + Inset, Top, Head.Left - Inset, Top + Height};
  } else {
    const int Top = Head.Top - std::max(Space / 2, 5 * Space / 2 - Height) - Height;
    Box = TRect{HeadRight + Inset, Top, HeadRight - Inset, Top + Height};
  }
  Record.Bounds = Box;
  Record.Anchors.Top = Box.Top + Thickness / 2;
  // The second note stands far enough on for strokes two spaces long.
  Record.RightExtent = ClampTo<int16_t>((Head.Right + 3 * Space) / 8);
}

} // namespace

bool IsTwoNoteTremolo(const TNvMark &Mark)
{
  return Mark.ItemType() == itTremolo && (Mark.Flags() & kTremoloBetweenNotes) &&
         Mark.RightExtension() > 0;
}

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
  const auto *Note = Chord ? ItemCast<const TNvNote>(Chord->AsItem()) : nullptr;
  if (Note && IsTwoNoteTremolo(Mark)) {
    const int End = Mark.Start() + Mark.RightExtension();
    const PNvCalcItem SecondChord =
        B.FindChordRecord(Walk.Part.GetIndex(), Mark.StaffVoice(), End, false, kStemDownBit);
    LayoutTremoloBetweenNotes(B, Record, *Chord, *Note,
                              SecondChord ? ItemCast<const TNvNote>(SecondChord->AsItem())
                                          : nullptr,
                              std::max<int>(Mark.Value(), 1));
    Record.Tick = Mark.Start() + Mark.RightExtension();
    return;
  }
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
