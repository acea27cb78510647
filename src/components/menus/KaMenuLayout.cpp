// Layout of an item's children: menu bars, drop-down menus and toolbars,
// horizontal or vertical, with embedded controls; a pop-up window takes the
// size of what it shows, scrolling beyond the item's MenuHeight.
#include "components/menus/KaMenuItem.h"

#include "components/menus/KaMenuOwner.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/Controls.h"

#include <algorithm>

namespace nv {

namespace {

int TextHeightOf(const TFont &Font)
{
  // The height of one capital letter stands for the line height, so an item with an empty caption
  // still gets a full row.
  return TextExtent(Font, "A").cy;
}

} // namespace

// Works in two passes. The first walks the shown items, advancing X or Y and measuring; the second
// sets the edge that depends on the largest item, Bottom in a horizontal layout and Right in a
// vertical one. Until then that edge holds a provisional value.
void TKaMenuItem::LayoutMenuItems()
{
  if (MenuLoading())
    return;
  // While updates are counted, only the request is recorded, and the old rectangles stay in force.
  if (FUpdateCount > 0) {
    FLayoutPending = true;
    return;
  }
  const bool Horizontal = FOrientation == ioHorizontal;
  const bool Toolbar = FMenuStyle == msToolbar;
  int X = FMargin;
  int Y = FMargin;
  int H = Toolbar ? FButtonHeight : 0;
  int W = 0;
  // Rebuilt on each layout and kept in a field, because the painting code offsets captions by the
  // same column.
  FImageColumn = 0;
  for (TKaMenuItem *C : FItems) {
    if (!C->ItemShown())
      continue;
    if (TControl *Ctl = C->FControl) {
      // The control moves to the window that now shows the items, since SetBounds below uses that
      // window's coordinates.
      if (FWindow && Ctl->Parent() != &FWindow->WindowControl())
        Ctl->SetParent(&FWindow->WindowControl());
      if (Horizontal) {
        int Width = Ctl->Width() + 2 * C->FTextOffset;
        Ctl->SetBounds(X + C->FTextOffset, FMargin, Ctl->Width(), Ctl->Height());
        if (SplitKind(C->FKind))
          Width += ArrowWidth;
        C->FItemRect = TRect{X, FMargin, X + Width, FMargin};
        X += Width;
      } else {
        C->FItemRect = TRect{FMargin, Y, FMargin + C->FTextOffset, Y + Ctl->Height()};
        Ctl->SetBounds(FMargin + C->FTextOffset, Y, Ctl->Width(), Ctl->Height());
        Y += Ctl->Height();
      }
      continue;
    }
    const bool Imaged = C->CurrentImage() >= 0;
    if (!Toolbar) {
      if (C->FKind == ikCheckBox || Imaged)
        FImageColumn = 24;
      if (Horizontal) {
        // A caption 40 wide with FTextOffset 0 and FOffset 4 gives 40 + 0 + 8 + 4 = 52, or 76 with
        // an image or check box.
        int Width = TextWidth(C->FFont, C->FCaption) + FTextOffset + 2 * FOffset + 4;
        if (C->FKind == ikCheckBox || Imaged)
          Width += 24;
        H = std::max(H, C->FButtonHeight);
        C->FItemRect = TRect{X, FMargin, X + Width, FMargin};
        X += Width;
      } else {
        int Width = TextWidth(C->FFont, C->FCaption) + FTextOffset + 4 * C->FOffset + 4;
        int Row = TextHeightOf(C->FFont);
        if (!C->FShortCutText.empty()) {
          Width += TextWidth(C->FShortCutFont, C->FShortCutText) + C->FOffset;
          Row = std::max(Row, TextHeightOf(C->FShortCutFont));
        }
        W = std::max(W, Width);
        // The item's own height wins, then the parent's FButtonHeight, then the text height.
        // Negative means unset; 0 counts as set and gives an empty row that DrawItem skips.
        if (C->FHeight >= 0)
          Row = C->FHeight;
        else if (FButtonHeight >= 0)
          Row = FButtonHeight;
        C->FItemRect = TRect{FMargin, Y, FMargin, Y + Row};
        Y += Row;
      }
    } else if (Horizontal) {
      int Width = C->FButtonWidth;
      // In a horizontal toolbar FHeight serves as the item's width, from 1 upward.
      if (C->FHeight >= 1)
        Width = C->FHeight;
      else if (SplitKind(C->FKind) || (C->FKind == ikButton && C->HasVisibleChildren()))
        Width = Imaged ? C->FButtonWidth + ArrowWidth : ArrowWidth;
      C->FItemRect = TRect{X, FMargin, X + Width, FMargin};
      X += Width;
    } else {
      const int Row = C->FHeight >= 0 ? C->FHeight : FButtonHeight;
      if ((C->FKind == ikButton || SplitKind(C->FKind)) && C->HasVisibleChildren())
        FImageColumn = 36;
      else
        FImageColumn = std::max(FImageColumn, 24);
      W = FImageColumn;
      C->FItemRect = TRect{FMargin, Y, FMargin, Y + Row};
      Y += Row;
    }
  }

  if (Horizontal) {
    H = std::max(H, 10);
    // X started at FMargin, so adding FMargin once more leaves room for the right margin.
    FContentRect = TRect{0, 0, FMargin + X, FMargin + H};
    for (TKaMenuItem *C : FItems)
      if (C->ItemShown()) {
        C->FItemRect.Bottom = H - FMargin;
        if (TControl *Ctl = C->FControl)
          Ctl->SetTop((H - Ctl->Height()) / 2);
      }
  } else {
    if (!Toolbar)
      W += FImageColumn;
    // The root of a bar fills the bar; a pop-up takes the content's size.
    if (!FParent && FWindow && !FWindow->IsPopup() && FWindow->ContentClientSize().cx > 0) {
      const int Client = FWindow->ContentClientSize().cx;
      // With W 150 and FMargin 2, a client width of 200 gives 200, while one of 120 gives 151.
      W = FMargin / 2 + W < Client ? Client : W + FMargin / 2;
    } else {
      W += FMargin / 2;
    }
    FContentRect = TRect{0, 0, W, FMargin + Y};
    if (Toolbar)
      FImageColumn = W;
    for (TKaMenuItem *C : FItems)
      if (C->ItemShown())
        C->FItemRect.Right = W - FMargin;
  }

  if (FWindow && FWindow->IsPopup() && (FParent || InContextMenu())) {
    const TRect &R = FContentRect;
    // With FMenuHeight 200 and content 500 high, the window gets height 202, ScrollMax 504 and
    // page size 202; without a limit it gets 502 and no scrolling.
    if (FMenuHeight >= 0 && FMenuHeight + R.Top < R.Height())
      FWindow->FitContent(R.Width() + 2, FMenuHeight + R.Top + 2, R.Height() - R.Top + 4,
                          FMenuHeight + R.Top + 2);
    else
      FWindow->FitContent(R.Width() + 2, R.Height() + 2, 0, 0);
  }
}

} // namespace nv
