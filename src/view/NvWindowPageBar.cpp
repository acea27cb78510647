// TNvWindow: the page-button bar at the left of the bottom strip - to the
// first page, the previous page, the page counter, choose a page, the next
// page, to the last page - with the insert/overwrite strip laid out after
// it. Items 6 to 8 are never drawn; they only answer hint requests.
#include <array>
#include <string>

#include "model/score/NvScore.h"
#include "platform/graphics/FrameControls.h"
#include "platform/graphics/TextMeasure.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The counter's font, measured on the screen.
void SetCounterFont(TFont &Font, int PixelsPerInch)
{
  Font.SetPixelsPerInch(PixelsPerInch);
  Font.SetName("Arial");
  Font.SetSize(10);
  Font.SetColor(clBlack);
}

} // namespace

std::string TNvWindow::PageCounterText() const
{
  return std::to_string(FCursor.Page + 1) + "-" + std::to_string(FPageCount);
}

void TNvWindow::LayoutPageBar()
{
  if (!FScore || !Parent() || IsLoading())
    return;
  const int H = FHorzBar->Height();
  const int Top = ClientHeight() - H;
  int X = FButtonsOffset;
  auto Next = [&](int Width) {
    const TRect R{X, Top, X + Width, Top + H};
    X += Width;
    return R;
  };
  TFont Font;
  SetCounterFont(Font, FScreenPPI);
  FPageButtons[1] = Next(H);
  FPageButtons[2] = Next(H);
  X += 2;
  // As wide as the widest text the counter shows.
  const std::string Count = std::to_string(FPageCount);
  FPageButtons[0] = Next(TextWidth(Font, Count + "-" + Count));
  X += 2;
  for (int N = 3; N <= 7; ++N)
    FPageButtons[N] = Next(H);
  const std::string &State =
      FScore->AddState() == asInsert ? FScore->InsertName() : FScore->OverwriteName();
  FPageButtons[8] = Next(H + TextWidth(Font, State));
}

void TNvWindow::UpdatePageBar()
{
  if (!FScore || !Parent() || IsLoading())
    return;
  const int Page = FCursor.Page;
  FPageButtonEnabled[1] = FPageButtonEnabled[2] = Page > 0;
  FPageButtonEnabled[3] = FScore->PageCount > 1;
  FPageButtonEnabled[4] = FPageButtonEnabled[5] = Page < FScore->PageCount - 1;
  FPageButtonEnabled[6] = FPageButtonEnabled[7] = FPageButtonEnabled[8] = true;
  const TRect &First = FPageButtons[1];
  InvalidateArea(TRect{First.Left, First.Top, FPageButtons[7].Right + 10, First.Bottom}, true);
}

void TNvWindow::RunPageButton(int N)
{
  switch (N) {
  case 1:
    GotoBeginning();
    break;
  case 2:
    SetActivePage(FCursor.Page - 1);
    break;
  case 3:
    if (OnChoosePage)
      OnChoosePage(this);
    break;
  case 4:
    SetActivePage(FCursor.Page + 1);
    break;
  case 5:
    GotoEnd();
    break;
  default:
    break;
  }
}

void TNvWindow::DrawPageBar(TCanvas &Canvas)
{
  if (!FScore)
    return;
  const int H = FHorzBar->Height();
  const int CW = ClientWidth();
  const int CH = ClientHeight();
  Canvas.Brush().SetStyle(bsSolid);
  if (ScrollVisible() || FScore->Pages()) {
    Canvas.Brush().SetColor(clBtnFace);
    Canvas.FillRect(TRect{0, CH - H - 1, FHorzBar->Left(), CH});
    Canvas.FillRect(TRect{CW - FVertBar->Width(), CH - H - 1, CW, CH});
  }
  if (!FScore->Pages() || FStyle == wsPreview || FStyle == wsSimple)
    return;
  const TFrameControlKind Kinds[6] = {
      TFrameControlKind::PushButton, TFrameControlKind::PushButton,  TFrameControlKind::ScrollLeft,
      TFrameControlKind::ScrollDown, TFrameControlKind::ScrollRight, TFrameControlKind::PushButton};
  for (int N = 1; N <= 5; ++N) {
    const bool Pushed = FArmedPageButton == N;
    const TRect &R = FPageButtons[N];
    DrawFrameControl(Canvas, R, Kinds[N], {!FPageButtonEnabled[N], Pushed, Pushed});
    if (N != 1 && N != 5)
      continue;
    // To the first page: an arrow against a bar at its left; to the last
    // page: one against a bar at its right.
    const int Offset = Pushed ? 4 : 3;
    auto Glyph = [&](int Dx, TColor Color) {
      const int Left = R.Left + Offset + Dx;
      const int Right = R.Right - Offset + Dx;
      const int Middle = (R.Top + R.Bottom) / 2 + (Pushed ? 1 : 0) + Dx;
      const int Half = (Right - Left) / 3;
      Canvas.Pen().SetColor(Color);
      Canvas.Brush().SetColor(Color);
      Canvas.Brush().SetStyle(bsSolid);
      const int Bar = N == 1 ? Left : Right - 1;
      Canvas.FillRect(TRect{Bar, Middle - Half, Bar + 2, Middle + Half + 1});
      const std::array<TPoint, 3> Arrow =
          N == 1 ? std::array<TPoint, 3>{TPoint{Left + 2, Middle}, TPoint{Right - 1, Middle - Half},
                                         TPoint{Right - 1, Middle + Half}}
                 : std::array<TPoint, 3>{TPoint{Right - 3, Middle}, TPoint{Left, Middle - Half},
                                         TPoint{Left, Middle + Half}};
      Canvas.Polygon(Arrow);
    };
    if (FPageButtonEnabled[N])
      Glyph(0, clBlack);
    else {
      Glyph(1, clWhite);
      Glyph(0, clGray);
    }
  }
  SetCounterFont(Canvas.Font(), FScreenPPI);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.TextOut(FPageButtons[0].Left, FPageButtons[0].Top, PageCounterText());
}

} // namespace nv
