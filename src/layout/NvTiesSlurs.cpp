// Ties and slurs attached to a note: the end's staff and voice kept inside
// the note's staff, the end tick (a curve that reaches the column's end is
// carried into the next columns), the anchors of both ends from the head's
// box, and the record that the next note of the voice reads as tied into.
// A curve drawn in two pieces has a second record for its end when that
// lies in the column.
#include <algorithm>

#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "model/NvTypes.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

constexpr uint8_t kHeadParallelogram = 2;
constexpr uint8_t kHeadSlash = 4;
constexpr uint8_t kShapeMask = 0x0C;
constexpr uint8_t kShapeFromHeadTop = 0x08; // offsets measured from the head's top
constexpr int kWholeValue = 512;

} // namespace

void TNvPartWalk::LayoutNoteTie(TNvLiga &Tie, TNvNoteLayout &N)
{
  TNvNote &Note = *N.Note;
  const TNvCalcItem &Head = *N.Head;
  const uint8_t Own = Note.StaffVoice();
  const uint8_t End = Tie.EndStaffVoice();
  const int EndStaff = std::min<int>(StaffOfByte(End), StaffOfByte(Own));
  const int EndVoice = std::min<int>(VoiceOfByte(End), VoiceOfByte(Own));
  if (EndStaff != StaffOfByte(End) || EndVoice != VoiceOfByte(End))
    Tie.SetEndStaffVoice(
        MakeStaffVoice(static_cast<uint8_t>(EndStaff), static_cast<uint8_t>(EndVoice)));

  Tie.SetCalcItem(nullptr);
  TNvCalcItem &First = NewRecord(&Tie);
  ChainCalcItem(Tie, First);
  // The span counts from the note's start; 0 is the note's own length. A
  // curve is inside the column when its end note starts inside it.
  const int Span = Tie.Span() > 0 ? Tie.Span() : Note.Length();
  const int EndTick = Note.Start() + Span;
  const bool Inside = EndTick < Column.Length;
  // The clef offset is in half staff spaces of this staff: Y already holds
  // the score's scale and the staff's size.
  int ClefShift = 0;
  if (Inside)
    ClefShift = B.GetClefOffsetAt(Tie.EndStaffVoice(), EndTick) * B.StaffSpace / 2;
  else
    Column.Carried.push_back(&First);
  First.Tick = EndTick;

  const int64_t Factor = int64_t{Score.Scale()} * Head.Size;
  const auto K = [Factor](int Value) { return static_cast<int>(Value * Factor / 10000); };
  const uint8_t Flags = Tie.Flags();
  const bool FromHeadTop = (Flags & kShapeMask) == kShapeFromHeadTop;
  const bool Below = Flags & TNvLiga::lfBelow;
  const bool Stemmed = (Flags & TNvLiga::lfFromStemEnd) && Note.Value() < kWholeValue;
  const int Stem8 = Note.StemLength() * 8;
  const int Top = Head.Bounds.Top;
  const int Bottom = Head.Bounds.Bottom;

  int StartY;
  if (FromHeadTop)
    StartY = Top + K(Tie.StartY());
  else if (Below)
    StartY = Bottom + K(Tie.StartY() + (Stemmed ? Stem8 : 16));
  else if (Stemmed)
    StartY = Top + K(Tie.StartY() - Stem8);
  else
    StartY = Top + K(Tie.StartY() - 16);

  if (Flags & TNvLiga::lfTwoPieces) {
    First.Marker = kMarkerSplitFirst;
    First.Anchors = TRect{B.Scaled(Tie.StartX()), StartY, B.Scaled(Tie.EndX()), StartY};
    if (Inside) {
      TNvCalcItem &Second = NewRecord(&Tie);
      Second.Tick = Span;
      Second.Marker = kMarkerSplitSecond;
      Second.Anchors = TRect{B.Scaled(Tie.EndX()), StartY, B.Scaled(Tie.StartX()), StartY};
      // The item leads to its first piece, the first piece to the second.
      Tie.SetCalcItem(&First);
      First.Next = &Second;
      Second.Next = nullptr;
    }
    return;
  }

  const int Margin = FromHeadTop ? static_cast<int>(Factor * 64 / 10000) : 0;
  int EndY;
  if (Flags & TNvLiga::lfTie) {
    if (FromHeadTop)
      EndY = Top + K(Tie.EndY());
    else if (Below)
      EndY = Stemmed ? Bottom + K(Tie.EndY() + Stem8) : Bottom + K(Tie.EndY()) + 16;
    else
      EndY = Stemmed ? Top + K(Tie.EndY() - Stem8) : Top + K(Tie.EndY()) - 16;
    N.CarriedTie = &First;
  } else {
    EndY = K(Tie.EndY()) + ClefShift;
    if (Span == Note.Length())
      N.CarriedTie = &First;
  }
  int X1 = B.Scaled(Tie.StartX()) + Margin + N.XOffset;
  const uint8_t Kind = Note.HeadKind();
  if ((Kind == kHeadParallelogram || Kind == kHeadSlash) && !N.StemDown)
    X1 -= B.Scaled(N.Width);
  First.Anchors = TRect{X1, StartY, B.Scaled(Tie.EndX()) - Margin, EndY};
}

} // namespace nv
