// Printing the laid-out pages of a view's score (TNvWindow::Print): the
// order in which score pages go onto printer pages, one score page to a
// printer page, or in book layout two to a side in booklet order.
#pragma once

#include <functional>
#include <vector>

namespace nv {

class TCanvas;
class TNvWindow;

// One score page on the printer.
struct TNvPrintedPage
{
  int PageIndex = 0;      // 0-based
  bool RightHalf = false; // book layout: at half the sheet's width
  bool NewSide = false;   // starts a printer page (the job's first needs no break)
  friend bool operator==(const TNvPrintedPage &, const TNvPrintedPage &) = default;
};

// The score pages of the 1-based range FirstPage..LastPage in print order.
// The range is cut to the PageCount laid-out pages. In book layout every
// sheet of four pages that the range touches is printed whole: the front
// side holds page g + 4 left and g + 1 right, the back side g + 2 left and
// g + 3 right (1-based, g a multiple of 4); missing pages leave their half
// empty, and a side without pages is left out.
std::vector<TNvPrintedPage> PrintOrder(bool Book, int FirstPage, int LastPage, int PageCount);

// What the pages are printed on: the canvas of the printer's page (its font
// at the printer's resolution), the device's resolution and sheet, and the
// page break.
struct TNvPrintTarget
{
  TCanvas *Canvas = nullptr;
  int PixelsPerInchX = 96;
  int PixelsPerInchY = 96;
  int PhysicalWidth = 0;   // the whole sheet, device pixels
  int PhysicalOffsetX = 0; // where the canvas's origin lies on the sheet
  int PhysicalOffsetY = 0;
  std::function<void()> NewPage;
};

// Paints the pages of Order on the target in the print style (the window's
// style is given back after, also on an exception): each at the printer's
// scale with its coordinates counted from the paper's edge, a page break
// before every page that starts a side but the first.
void PrintPages(TNvWindow &Window, const std::vector<TNvPrintedPage> &Order,
                const TNvPrintTarget &Target);

} // namespace nv
