// Where pop-up menus open: below a bar's item, beside the sub-menu that
// holds the item, or at a point; each kept on the screen.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

namespace nv {

// Below the item (its rectangle on the screen). At the right edge the menu
// ends at the item's right; at the bottom it opens above the item.
TPoint PlaceBelowItem(const TRect &Item, TSize Menu, TSize Screen);
// Right of the parent window (on the screen), less Offset, level with the
// item's top (ItemTop on the screen); at the right edge it flips to the
// parent's left side, at the bottom it moves up.
TPoint PlaceBesideMenu(const TRect &Parent, int ItemTop, int Offset, TSize Menu, TSize Screen);
// At the point, down and right of it or (DownRight false) up and left; at
// the right edge it moves left by its width, at the bottom up by its height
// when its top stays above 0.
TPoint PlaceAtPoint(TPoint At, bool DownRight, TSize Menu, TSize Screen);

} // namespace nv
