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
#include "model/NvLyricItems.h"
#include "model/NvRoutins.h"
#include "model/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "render/NvPagePaint.h"
#include "render/NvPaintTools.h"
#include "render/NvSymbolColors.h"
#include "render/NvSymbolFonts.h"

namespace nv {

namespace {

// The canvas seen through a mirror across the middle of the box (none, left
// to right, or top to bottom); texts keep their reading direction.
class TDiagramCanvas
{
public:
  TDiagramCanvas(TCanvas &Canvas, const TRect &Box, bool MirrorX, bool MirrorY)
      : FCanvas(Canvas), FBox(Box), FMirrorX(MirrorX), FMirrorY(MirrorY)
  {
  }

  TCanvas &Canvas() { return FCanvas; }
  void FillRect(int X1, int Y1, int X2, int Y2) { FCanvas.FillRect(Mirrored(X1, Y1, X2, Y2)); }
  void RoundRect(int X1, int Y1, int X2, int Y2, int Corner)
  {
    const TRect R = Mirrored(X1, Y1, X2, Y2);
    FCanvas.RoundRect(R.Left, R.Top, R.Right, R.Bottom, Corner, Corner);
  }
  // Text with its top-left corner at (X, Y) before the mirror.
  void TextOut(int X, int Y, const std::string &Text)
  {
    if (FMirrorX)
      X = FBox.Left + FBox.Right - X - FCanvas.TextWidth(Text);
    if (FMirrorY)
      Y = FBox.Top + FBox.Bottom - Y - FCanvas.TextHeight(Text);
    FCanvas.TextOut(X, Y, Text);
  }

private:
  TRect Mirrored(int X1, int Y1, int X2, int Y2) const
  {
    if (FMirrorX) {
      X1 = FBox.Left + FBox.Right - X1;
      X2 = FBox.Left + FBox.Right - X2;
    }
    if (FMirrorY) {
      Y1 = FBox.Top + FBox.Bottom - Y1;
      Y2 = FBox.Top + FBox.Bottom - Y2;
    }
    return TRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  }

  TCanvas &FCanvas;
  TRect FBox;
  bool FMirrorX;
  bool FMirrorY;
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

// Strings upright, the nut at the top.
void DrawNutTop(TDiagramCanvas &D, const TRect &R, const TNvFrame &Frame, const TDiagramUnits &U)
{
  const int N = Frame.StringCount(), F = Frame.FretCount(), First = Frame.FirstFret();
  const std::string Roman = First ? IntToRoman(First + 1) : std::string();
  const int X0 = R.Left + U.D / 2 + (First ? D.Canvas().TextWidth(Roman) : 0);
  int Y0 = R.Top + U.D + U.A2;
  const int X1 = X0 + (N - 1) * U.D;
  if (First == 0) {
    D.FillRect(X0, Y0, X1 + U.A1, Y0 + U.A1);
    Y0 += U.A2;
  }
  const int Y1 = Y0 + F * U.D;
  D.Canvas().Pen().SetWidth(1);
  D.FillRect(X0, Y0, X1, Y0 + U.A1);
  D.FillRect(X0, Y0, X0 + U.A1, Y1 + U.A1);
  D.FillRect(X0, Y1, X1, Y1 + U.A1);
  D.FillRect(X1, Y0, X1 + U.A1, Y1 + U.A1);
  for (int K = 0; K <= N - 2; ++K)
    D.FillRect(X0 + K * U.D, Y0, X0 + K * U.D + U.A1, Y1 + U.A1);
  for (int K = 1; K <= F - 1; ++K)
    D.FillRect(X0, Y0 + K * U.D, X1 + U.A1, Y0 + K * U.D + U.A1);
  D.Canvas().Brush().SetStyle(bsSolid);
  D.Canvas().Pen().SetWidth(U.A1);
  for (int I = 0; I < N; ++I) {
    const TNvFrame::TStringEntry Entry = Frame.GetEntry(I);
    if (!Fingered(Entry[1]))
      continue;
    const int X = X0 + U.Hu + I * U.D;
    const int Y = Y0 + (Entry[2] - 1) * U.D;
    const int Xe = Frame.GetLineValue(Entry[2] - 1) ? X0 + (N - 1) * U.D
                                                    : X0 + U.Hu + LastSameDot(Frame, N, I) * U.D;
    D.RoundRect(X - U.A2, Y + U.A2, Xe + U.A2, Y + U.A5, U.A4);
  }
  D.Canvas().Brush().SetStyle(bsClear);
  const int MarkY = First == 0 ? Y0 - 2 * U.D : Y0 - U.D - U.A4;
  for (int I = 0; I < N; ++I) {
    const std::string Mark = StringMark(Frame.GetEntry(I)[1]);
    D.TextOut(X0 + U.Hu + I * U.D - D.Canvas().TextWidth(Mark) / 2, MarkY, Mark);
  }
  if (First)
    D.TextOut(R.Left, Y0, Roman);
}

// Strings lying, the nut at the left.
void DrawNutLeft(TDiagramCanvas &D, const TRect &R, const TNvFrame &Frame, const TDiagramUnits &U)
{
  const int N = Frame.StringCount(), F = Frame.FretCount(), First = Frame.FirstFret();
  const std::string Roman = First ? IntToRoman(First + 1) : std::string();
  const int Y0 = R.Top + U.D / 2 + (First ? D.Canvas().TextHeight("A") : 0);
  int X0 = R.Left + U.D + U.A2;
  const int Y1 = Y0 + (N - 1) * U.D;
  if (First == 0) {
    D.FillRect(X0, Y0, X0 + U.A1, Y1 + U.A1);
    X0 += U.A2;
  }
  const int X1 = X0 + F * U.D;
  D.Canvas().Pen().SetWidth(1);
  D.FillRect(X0, Y0, X0 + U.A1, Y1);
  D.FillRect(X0, Y0, X1 + U.A1, Y0 + U.A1);
  D.FillRect(X1, Y0, X1 + U.A1, Y1);
  D.FillRect(X0, Y1, X1 + U.A1, Y1 + U.A1);
  for (int K = 0; K <= N - 2; ++K)
    D.FillRect(X0, Y0 + K * U.D, X1 + U.A1, Y0 + K * U.D + U.A1);
  for (int K = 1; K <= F - 1; ++K)
    D.FillRect(X0 + K * U.D, Y0, X0 + K * U.D + U.A1, Y1 + U.A1);
  D.Canvas().Brush().SetStyle(bsSolid);
  D.Canvas().Pen().SetWidth(U.A1);
  for (int I = 0; I < N; ++I) {
    const TNvFrame::TStringEntry Entry = Frame.GetEntry(I);
    if (!Fingered(Entry[1]))
      continue;
    const int X = X0 + (Entry[2] - 1) * U.D;
    const int Y = Y0 + U.Hu + I * U.D;
    const int Ye = Frame.GetLineValue(Entry[2] - 1) ? Y0 + (N - 1) * U.D
                                                    : Y0 + U.Hu + LastSameDot(Frame, N, I) * U.D;
    D.RoundRect(X + U.A2, Y - U.A2, X + U.A5, Ye + U.A2, U.A4);
  }
  D.Canvas().Brush().SetStyle(bsClear);
  const int MarkX = First == 0 ? X0 - U.D - U.A2 : X0 - U.D;
  for (int I = 0; I < N; ++I) {
    const std::string Mark = StringMark(Frame.GetEntry(I)[1]);
    D.TextOut(MarkX, Y0 + U.Hu + I * U.D - D.Canvas().TextHeight(Mark) / 2, Mark);
  }
  if (First)
    D.TextOut(X0, R.Top, Roman);
}

} // namespace

void PaintChordDiagram(PagePaintContext &Context, const TNvCalcItem &Record, const TNvFrame &Frame)
{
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
  TDiagramCanvas D(Canvas, R, Orientation == foRight, Orientation == foBottom);
  if (Orientation == foLeft || Orientation == foRight)
    DrawNutLeft(D, R, Frame, U);
  else
    DrawNutTop(D, R, Frame, U);
}

} // namespace nv
