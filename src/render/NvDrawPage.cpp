// TNvWindow::DrawPage: paints one laid-out page of the view. For now it
// paints the page's background and border; the notation painters take
// their place here.
#include "model/NvPage.h"
#include "model/NvScore.h"
#include "view/NvWindow.h"

namespace nv {

void TNvWindow::DrawPage(int PageIndex, TCanvas &Canvas, int ScaleX, int ScaleY, int OriginX,
                         int OriginY)
{
  (void)PageIndex;
  (void)ScaleX;
  (void)ScaleY;
  (void)OriginX;
  (void)OriginY;
  DrawPageBackground(Canvas);
}

void TNvWindow::DrawPageBackground(TCanvas &Canvas)
{
  if (!FScore)
    return;
  if (FScore->UpdateLock() > 0) {
    SetBackgroundPending(true);
    return;
  }
  const TRect Page = GetPageSize();
  Canvas.Brush().Assign(FScore->Page().Brush());
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetColor(FScore->Pages() ? clBlack : Canvas.Brush().Color());
  Canvas.Rectangle(Page);
}

} // namespace nv
