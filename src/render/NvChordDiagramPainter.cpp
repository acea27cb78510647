// Chord diagrams: the grid of strings and frets with its nut or the Roman
// numeral of its first fret, the finger dots and barres as rounded bars, and
// the open, muted and numbered marks beside the nut. With the nut at the top
// the strings stand upright, with the nut at the left they lie; the bottom
// and right orientations are those two mirrored inside the record's box, so
// every orientation shows the same diagram, texts upright.
#include "render/NvChordDiagramPainter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "layout/NvCalcRecords.h"
#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolColors.h"
#include "render/NvSymbolFonts.h"

namespace nv {

namespace {

// The canvas in the diagram's own axes: s runs across the strings, f along
// them (down the frets). Upright strings put s on x and f on y, lying
// strings the other way round; a mirror across the middle of the box then
// turns the top into the bottom or the left into the right. Texts keep their
// reading direction.
class TDiagramCanvas
{
public:
  TDiagramCanvas(TCanvas &Canvas, const TRect &Box, bool Lying, bool Mirror)
      : FCanvas(Canvas), FBox(Box), FLying(Lying), FMirror(Mirror)
  {
  }

  TCanvas &Canvas() { return FCanvas; }
  bool Lying() const { return FLying; }
  // The box's edges across and along the strings.
  int BoxS() const { return FLying ? FBox.Top : FBox.Left; }
  int BoxF() const { return FLying ? FBox.Left : FBox.Top; }
  // A text's extent across the strings.
  int Extent(const std::string &Text) const
  {
    return FLying ? FCanvas.TextHeight(Text) : FCanvas.TextWidth(Text);
  }
  void FillRect(int S1, int F1, int S2, int F2) { FCanvas.FillRect(Device(S1, F1, S2, F2)); }
  void RoundRect(int S1, int F1, int S2, int F2, int Corner)
  {
    const TRect R = Device(S1, F1, S2, F2);
    FCanvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, Corner, Corner);
  }
  // Text with its top-left corner at (S, F) before the mirror.
  void TextOut(int S, int F, const std::string &Text)
  {
    int X = FLying ? F : S, Y = FLying ? S : F;
    if (FMirror && FLying)
      X = FBox.Left + FBox.Right - X - FCanvas.TextWidth(Text);
    else if (FMirror)
      Y = FBox.Top + FBox.Bottom - Y - FCanvas.TextHeight(Text);
    FCanvas.TextOut(X, Y, Text);
  }

private:
  // An empty rectangle stays empty (a diagram of fewer than two strings
  // has bars without width); only the mirror swaps the edges.
  TRect Device(int S1, int F1, int S2, int F2) const
  {
    if (S2 <= S1 || F2 <= F1)
      return TRect{};
    int X1 = FLying ? F1 : S1, Y1 = FLying ? S1 : F1;
    int X2 = FLying ? F2 : S2, Y2 = FLying ? S2 : F2;
    if (FMirror && FLying) {
      X1 = FBox.Left + FBox.Right - X1;
      X2 = FBox.Left + FBox.Right - X2;
    } else if (FMirror) {
      Y1 = FBox.Top + FBox.Bottom - Y1;
      Y2 = FBox.Top + FBox.Bottom - Y2;
    }
    return TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  }

  TCanvas &FCanvas;
  TRect FBox;
  bool FLying;
  bool FMirror;
};

struct TDiagramUnits
{
  int Hu, A1, A2, A4, A5, D;
};

std::string StringMark(uint8_t Mark)
{
  if (Mark == TNvFrame::kOpenString)
    return "0";
  if (Mark == TNvFrame::kMutedString)
    return "X";
  return std::to_string(Mark);
}

bool Fingered(uint8_t Mark)
{
  return Mark != TNvFrame::kOpenString && Mark != TNvFrame::kMutedString;
}

// The farthest later string with the same dot row and mark as string I, or
// I itself.
int LastSameDot(const TNvFrame &Frame, int Strings, int I)
{
  const TNvFrame::TStringEntry Entry = Frame.GetEntry(I);
  int Last = I;
  for (int J = I + 1; J < Strings; ++J) {
    const TNvFrame::TStringEntry Other = Frame.GetEntry(J);
    if (Other[1] == Entry[1] && Other[2] == Entry[2])
      Last = J;
  }
  return Last;
}

void DrawDiagram(TDiagramCanvas &D, const TNvFrame &Frame, const TDiagramUnits &U)
{
  const int N = Frame.StringCount(), F = Frame.FretCount(), First = Frame.FirstFret();
  const std::string Roman = First ? IntToRoman(First + 1) : std::string();
  const int S0 = D.BoxS() + U.D / 2 + (First ? D.Extent(Roman) : 0);
  int F0 = D.BoxF() + U.D + U.A2;
  const int S1 = S0 + (N - 1) * U.D;
  if (First == 0) {
    D.FillRect(S0, F0, S1 + U.A1, F0 + U.A1);
    F0 += U.A2;
  }
  const int F1 = F0 + F * U.D;
  D.Canvas().Pen().SetWidth(1);
  D.FillRect(S0, F0, S1, F0 + U.A1);
  D.FillRect(S0, F0, S0 + U.A1, F1 + U.A1);
  D.FillRect(S0, F1, S1, F1 + U.A1);
  D.FillRect(S1, F0, S1 + U.A1, F1 + U.A1);
  for (int K = 0; K <= N - 2; ++K)
    D.FillRect(S0 + K * U.D, F0, S0 + K * U.D + U.A1, F1 + U.A1);
  for (int K = 1; K <= F - 1; ++K)
    D.FillRect(S0, F0 + K * U.D, S1 + U.A1, F0 + K * U.D + U.A1);
  D.Canvas().Brush().SetStyle(bsSolid);
  D.Canvas().Pen().SetWidth(U.A1);
  for (int I = 0; I < N; ++I) {
    const TNvFrame::TStringEntry Entry = Frame.GetEntry(I);
    if (!Fingered(Entry[1]))
      continue;
    const int S = S0 + U.Hu + I * U.D;
    const int Fr = F0 + (Entry[2] - 1) * U.D;
    // A barre row runs to the last string, else the dot joins the farthest
    // later string with the same row and mark.
    const int Se =
        Frame.GetLineValue(Entry[2] - 1) ? S1 : S0 + U.Hu + LastSameDot(Frame, N, I) * U.D;
    D.RoundRect(S - U.A2, Fr + U.A2, Se + U.A2, Fr + U.A5, U.A4);
  }
  D.Canvas().Brush().SetStyle(bsClear);
  const int MarkF = D.Lying() ? (First == 0 ? F0 - U.D - U.A2 : F0 - U.D)
                              : (First == 0 ? F0 - 2 * U.D : F0 - U.D - U.A4);
  for (int I = 0; I < N; ++I) {
    const std::string Mark = StringMark(Frame.GetEntry(I)[1]);
    D.TextOut(S0 + U.Hu + I * U.D - D.Extent(Mark) / 2, MarkF, Mark);
  }
  if (First)
    D.TextOut(D.BoxS(), F0, Roman);
}

} // namespace

void PaintChordDiagram(PagePaintContext &Context, const TNvCalcItem &Record, const TNvFrame &Frame)
{
  // Without strings there is no grid: its far edge would stand left of its
  // near one.
  if (Frame.StringCount() == 0)
    return;
  TCanvas &Canvas = *Context.Canvas;
  const int Size = RecordSize(Record);
  const TDiagramUnits U{SizedUnit(Context, 1, Size),  std::max(1, SizedUnit(Context, 2, Size)),
                        SizedUnit(Context, 4, Size),  SizedUnit(Context, 8, Size),
                        SizedUnit(Context, 10, Size), SizedUnit(Context, 12, Size)};
  SelectItemTextFont(Context, Frame.FontName(), 12, 0);
  SetSymbolFontSize(Context, 6, Size);
  const TColor Color = GreyedStaffVoice(Context, Frame, Frame.VoiceAddress, false)
                           ? kOtherVoiceGrey
                           : static_cast<TColor>(Frame.Color());
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetColor(Color);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Font().SetColor(Color);
  const TRect R = ScaleRect(Context, Record.Bounds);
  const TNvFrameOrientation Orientation = Context.Score ? Context.Score->FrameOrientation() : foTop;
  TDiagramCanvas D(Canvas, R, Orientation == foLeft || Orientation == foRight,
                   Orientation == foBottom || Orientation == foRight);
  DrawDiagram(D, Frame, U);
}

} // namespace nv
