// TNvWindow::Print: the laid-out pages of the view's score on the printer,
// each painted by TNvWindow::DrawPage in the print style at the printer's
// resolution. The layout is the screen's; only the scales change, and the
// fonts keep the printer's pixels per inch, so glyphs come out at their
// point size on paper.
//
// A job that fails is aborted, not finished, so no partial document is
// printed; the page break is decided once, by the print order.
#include "render/NvPrint.h"

#include <algorithm>

#include "model/score/NvPage.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Printer.h"
#include "platform/gui/Dialogs.h"
#include "view/NvWindow.h"

namespace nv {

std::vector<TNvPrintedPage> PrintOrder(bool Book, int FirstPage, int LastPage, int PageCount)
{
  std::vector<TNvPrintedPage> Order;
  const int First = std::max(FirstPage, 1);
  const int Last = std::min(LastPage, PageCount);
  if (First > Last)
    return Order;
  if (!Book) {
    for (int Page = First; Page <= Last; ++Page)
      Order.push_back({Page - 1, false, true});
    return Order;
  }
  // Each side: its left page, then its right page, where they exist.
  auto Side = [&](int Left, int Right) {
    bool New = true;
    for (const auto &[Index, RightHalf] : {std::pair{Left, false}, std::pair{Right, true}})
      if (Index < PageCount) {
        Order.push_back({Index, RightHalf, New});
        New = false;
      }
  };
  for (int G = (First - 1) / 4 * 4; G < Last; G += 4) {
    Side(G + 3, G);
    Side(G + 1, G + 2);
  }
  return Order;
}

namespace {

// Gives the view its style back on every exit.
class TStyleKeeper
{
public:
  TStyleKeeper(TNvWindow &Window, TNvWindowStyle During) : FWindow(Window), FStyle(Window.Style())
  {
    Window.SetStyle(During);
  }
  TStyleKeeper(const TStyleKeeper &) = delete;
  TStyleKeeper &operator=(const TStyleKeeper &) = delete;
  ~TStyleKeeper() { FWindow.SetStyle(FStyle); }

private:
  TNvWindow &FWindow;
  TNvWindowStyle FStyle;
};

int PaperTenths(double Tenths)
{
  return static_cast<int>(std::clamp(Tenths, 10.0, 100000.0));
}

} // namespace

void PrintPages(TNvWindow &Window, const std::vector<TNvPrintedPage> &Order,
                const TNvPrintTarget &Target)
{
  const TStyleKeeper Keeper(Window, wsPrint);
  // The device reports its resolution in the orientation it prints in.
  const int ScaleX = Target.PixelsPerInchX * 100 / 96;
  const int ScaleY = Target.PixelsPerInchY * 100 / 96;
  TCanvas &Canvas = *Target.Canvas;
  bool FirstSide = true;
  for (const TNvPrintedPage &Page : Order) {
    if (Page.NewSide && !FirstSide && Target.NewPage)
      Target.NewPage();
    FirstSide = false;
    // Page coordinates count from the paper's edge.
    const int OriginX = (Page.RightHalf ? Target.PhysicalWidth / 2 : 0) - Target.PhysicalOffsetX;
    const int OriginY = -Target.PhysicalOffsetY;
    const int Level = Canvas.SaveDC();
    try {
      Canvas.SetViewportOrgEx(OriginX, OriginY);
      Window.DrawPage(Page.PageIndex, Canvas, ScaleX, ScaleY, OriginX, OriginY);
    } catch (...) {
      Canvas.RestoreDC(Level);
      throw;
    }
    Canvas.RestoreDC(Level);
  }
}

void TNvWindow::Print(TPrintDialog &Dialog)
{
  Print(Dialog, nv::Printer());
}

void TNvWindow::Print(TPrintDialog &Dialog, TPrinter &Printer)
{
  if (!FScore)
    return;
  if (Dialog.PrintRange() != prPageNums) {
    Dialog.SetFromPage(1);
    Dialog.SetToPage(FScore->PageCount);
  }
  const TNvPage &Setup = FScore->Page();
  Printer.SetOrientation(Setup.Orientation());
  if (!Printer.FileName().empty()) {
    // A file takes the score's own paper (portrait sides).
    int Width = PaperTenths(Setup.Tenths(TNvPageLength::Width));
    int Height = PaperTenths(Setup.Tenths(TNvPageLength::Height));
    if (Setup.Orientation() == poLandscape)
      std::swap(Width, Height);
    Printer.SetPaperSize(Width, Height);
  } else {
    Printer.SetCopies(Dialog.Copies(), Dialog.Collate());
  }
  const std::vector<TNvPrintedPage> Order =
      PrintOrder(Setup.Book(), Dialog.FromPage(), Dialog.ToPage(), FScore->PageCount);

  Printer.BeginDoc();
  try {
    TNvPrintTarget Target;
    Target.Canvas = &Printer.Canvas();
    Target.PixelsPerInchX = Printer.PixelsPerInchX();
    Target.PixelsPerInchY = Printer.PixelsPerInchY();
    Target.PhysicalWidth = Printer.PhysicalWidth();
    Target.PhysicalOffsetX = Printer.PhysicalOffsetX();
    Target.PhysicalOffsetY = Printer.PhysicalOffsetY();
    Target.NewPage = [&Printer] { Printer.NewPage(); };
    PrintPages(*this, Order, Target);
  } catch (...) {
    Printer.Abort();
    throw;
  }
  Printer.EndDoc();
}

} // namespace nv
