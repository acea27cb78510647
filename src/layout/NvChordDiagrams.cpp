// Chord diagrams: a grid of the diagram's strings and frets, upright or on
// its side as the score's frame orientation asks, with room for the Roman
// numeral of the first fret when the diagram does not start at the nut.
// The diagram's record keeps no offsets: it stands at its tick.
#include "layout/NvColumnBuild.h"
#include "layout/NvPartColumn.h"
#include "layout/NvStaffItems.h"
#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

constexpr int kDiagramSlot = 12;
constexpr int kCell = 48;

} // namespace

void LayoutChordDiagram(TNvPartWalk &Walk, TNvFrame &Frame)
{
  TNvColumnBuild &B = Walk.B;
  Frame.VoiceAddress = StaffVoiceAddress(*B.CurrentStaff, Walk.Part, Frame.StaffVoice());
  TNvCalcItem &Record = NewItemRecord(Walk, Frame, Frame.Start());
  // The diagram's text is measured in pixels at its plain size.
  B.SetMeasureFont(Frame.FontName().empty() ? B.Score.TextFont(kDiagramSlot) : Frame.FontName(), 8);
  const int Strings = Frame.StringCount();
  const int Frets = Frame.FretCount();
  const int First = Frame.FirstFret();
  int Width = 0;
  int Height = 0;
  if (B.Score.FrameOrientation() != 0) {
    Width = Frets * kCell + 80 + (First == 0 ? 16 : 0);
    Height = First != 0 ? (B.Canvas.TextHeight("A") + Strings * 6) * 8 : Strings * kCell;
  } else {
    Width = First != 0 ? (B.Canvas.TextWidth(IntToRoman(First)) + 1 + Strings * 6) * 8
                       : Strings * kCell;
    Height = Frets * kCell + (First != 0 ? 80 : 96);
  }
  Record.Bounds = B.ScaleColumnRect(TRect{-Width / 2, -48, Width, Height - 48}, Record.Size);
}

} // namespace nv
