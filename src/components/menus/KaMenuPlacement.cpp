/*
 * Computes the top-left corner of a pop-up from the sizes passed in: each function starts at its
 * preferred position, then corrects the right and bottom edges independently.
 */
#include "components/menus/KaMenuPlacement.h"

namespace nv {

TPoint PlaceBelowItem(const TRect &Item, TSize Menu, TSize Screen)
{
  TPoint P{Item.Left, Item.Bottom};
  if (P.X + Menu.cx >= Screen.cx)
    P.X = Item.Right - Menu.cx;
  if (P.Y + Menu.cy >= Screen.cy)
    P.Y = Item.Top - Menu.cy;
  return P;
}

TPoint PlaceBesideMenu(const TRect &Parent, int ItemTop, int Offset, TSize Menu, TSize Screen)
{
  TPoint P{Parent.Left + Parent.Width() - Offset, ItemTop};
  if (P.X + Menu.cx >= Screen.cx)
    P.X = P.X + 2 * Offset - Menu.cx - Parent.Width();
  if (P.Y + Menu.cy >= Screen.cy)
    P.Y = P.Y + Offset - Menu.cy;
  return P;
}

TPoint PlaceAtPoint(TPoint At, bool DownRight, TSize Menu, TSize Screen)
{
  TPoint P = At;
  if (!DownRight)
    P = TPoint{P.X - Menu.cx, P.Y - Menu.cy};
  if (P.X + Menu.cx >= Screen.cx)
    P.X -= Menu.cx;
  // On a screen 400 high, a menu 300 high at Y 200 stays there, because 200 - 300 is not above 0.
  if (P.Y + Menu.cy >= Screen.cy && P.Y - Menu.cy > 0)
    P.Y -= Menu.cy;
  return P;
}

} // namespace nv
