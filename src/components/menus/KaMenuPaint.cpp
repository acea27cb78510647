// Painting of an item's children: backgrounds, the hot frame, images by
// state, captions with their underlined hot character, shortcut texts,
// separators, arrows and check marks, and the margin frame.
#include "components/menus/KaMenuItem.h"

#include "components/menus/KaMenuCaption.h"
#include "components/menus/KaMenuOwner.h"
#include "platform/graphics/FrameControls.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/gui/ImgList.h"

#include <array>

namespace nv {

namespace {

constexpr TColor HighlightPen = 0xC56743;
constexpr TColor PressedBrush = 0xB59284;
constexpr TColor HoverBrush = 0xD6BEB5;
constexpr TColor LineColor = 0xAAB2B8;
constexpr TColor ShadowColor = 0x808080;
constexpr TColor DisabledText = clSilver;

void Fill(TCanvas &Canvas, const TRect &R, TColor Color)
{
  Canvas.Brush().SetColor(Color);
  Canvas.FillRect(R);
}

void Framed(TCanvas &Canvas, const TRect &R, bool Pressed)
{
  Canvas.Pen().SetColor(HighlightPen);
  // Rectangle draws its border with the pen and its inside with the brush, so one call gives both
  // frame and fill.
  Canvas.Brush().SetColor(Pressed ? PressedBrush : HoverBrush);
  Canvas.Rectangle(R);
}

void Triangle(TCanvas &Canvas, std::array<TPoint, 3> Points, TColor Color)
{
  // The pen takes the fill colour too, so the outline becomes part of these small shapes.
  Canvas.Pen().SetColor(Color);
  Canvas.Brush().SetColor(Color);
  Canvas.Polygon(Points);
}

// A triangle, with a grey copy under it moved down-right while hovered.
void Mark(TCanvas &Canvas, std::array<TPoint, 3> Points, TColor Color, bool Raised)
{
  // The shadow is drawn at the given points and the triangle then one pixel up and left, over it.
  // Points is passed by value, so the shift does not reach the caller.
  if (Raised) {
    Triangle(Canvas, Points, ShadowColor);
    for (TPoint &P : Points)
      P = TPoint{P.X - 1, P.Y - 1};
  }
  Triangle(Canvas, Points, Color);
}

void Line(TCanvas &Canvas, int X1, int Y1, int X2, int Y2)
{
  Canvas.Pen().SetColor(LineColor);
  Canvas.MoveTo(X1, Y1);
  Canvas.LineTo(X2, Y2);
}

int TextTop(const TRect &R, const TFont &Font)
{
  // Centred by the height of one letter, not of the caption, so all texts in a font line up. In a
  // row from 0 to 22 with letters 13 high the text starts at 4.
  return (R.Top + R.Bottom - TextExtent(Font, "A").cy) / 2;
}

} // namespace

// Paints from back to front: the area outside the content, the items, then the margin frame, which
// would be covered if it came before them. Coordinates are content pixels, so the visible part
// starts at the scroll position.
void TKaMenuItem::DrawItems(TCanvas &Canvas, TSize ClientSize)
{
  const int Top = FWindow ? FWindow->ScrollPos() : 0;
  // Scrolled by 40 in a client area 100 high, the visible part ends at 140.
  const int Bottom = Top + ClientSize.cy;
  const bool Pictured = !FPicture.Empty() && (!FMenu || FMenu->Imaging());
  const TRect &C = FContentRect;
  // Only the space beyond the content is filled here; each item fills its own rectangle in
  // DrawItem.
  if (!Pictured) {
    if (Bottom > C.Bottom) {
      Fill(Canvas, TRect{0, C.Bottom, FImageColumn, Bottom}, FPanelColor);
      Fill(Canvas, TRect{FImageColumn, C.Bottom, ClientSize.cx, Bottom}, FColor);
    }
    if (ClientSize.cx > C.Right)
      Fill(Canvas, TRect{C.Right, Top, ClientSize.cx, C.Bottom}, FColor);
  } else if (FOrientation == ioHorizontal && FPicture.Width() > 0) {
    // The step is the picture's width, which is why the branch requires it to be above 0;
    // otherwise the loop would not end.
    for (int X = 0; X < ClientSize.cx; X += FPicture.Width())
      Canvas.Draw(X, 0, *FPicture.Graphic());
  }
  for (TKaMenuItem *Child : FItems)
    DrawItem(Canvas, *Child);
  // The frame lies inside FContentRect. Left, top and bottom are FMargin thick, while the right
  // line is one pixel whatever the margin.
  if (FMargin > 0) {
    Fill(Canvas, TRect{0, 0, FMargin, C.Bottom}, LineColor);
    Fill(Canvas, TRect{0, 0, C.Right, FMargin}, LineColor);
    Fill(Canvas, TRect{C.Right - 1, 0, C.Right, C.Bottom}, LineColor);
    Fill(Canvas, TRect{0, C.Bottom - FMargin, C.Right, C.Bottom}, LineColor);
  }
}

// The order of the steps matters: background, button face and highlight are filled areas, so
// image, text and marks have to follow them.
void TKaMenuItem::DrawItem(TCanvas &Canvas, TKaMenuItem &Child)
{
  const TRect &R = Child.FItemRect;
  // Rows of height 0 end here, as do items whose rectangle has not been laid out yet.
  if (!Child.ItemShown() || R.Right <= R.Left || R.Bottom <= R.Top)
    return;
  // The same inset goes to DrawHighlight and DrawMarks, which keeps the arrow inside its framed
  // part.
  const int Inner = FMenuStyle == msToolbar ? 3 : Child.FOffset;
  // A transparent item goes unfilled only in a context menu or where the menu paints a picture
  // behind it; elsewhere it gets the normal background.
  if (!(Child.FTransparent && (InContextMenu() || (FMenu && FMenu->Imaging())))) {
    Fill(Canvas, R, FColor);
    // The column is cut at the item's right edge, since in a toolbar FImageColumn is as wide as
    // the whole content.
    if (FImageColumn > 0)
      Fill(Canvas, TRect{R.Left, R.Top, std::min(R.Left + FImageColumn, R.Right), R.Bottom},
           FPanelColor);
  }
  if (!Child.FFlat)
    DrawFrameControl(Canvas, TRect{R.Left + FImageColumn, R.Top, R.Right, R.Bottom},
                     TFrameControlKind::PushButton,
                     TFrameControlState{false, Child.FState == stPressed, false});
  DrawHighlight(Canvas, Child, Inner);
  DrawImage(Canvas, Child);
  if (FMenuStyle == msToolbar)
    DrawToolbarText(Canvas, Child);
  else
    DrawMenuText(Canvas, Child);
  DrawMarks(Canvas, Child, Inner);
  // The handler runs last, so what it draws lies over the standard painting.
  if (Child.OnDrawItem)
    Child.OnDrawItem(&Child, Canvas, R);
}

// Frames the hot item, split into main and arrow parts where its kind has them. Items of style
// isHotKey get no frame; DrawMenuText underlines them instead.
void TKaMenuItem::DrawHighlight(TCanvas &Canvas, TKaMenuItem &Child, int Inner)
{
  const TRect &R = Child.FItemRect;
  if (&Child == FHotItem && Child.FKind != ikSeparator && Child.FStyle == isMenuItem) {
    // With R.Right 100 and Inner 3 the main part ends at 86 and the arrow part starts at 87, one
    // pixel apart.
    const TRect Main{R.Left, R.Top, R.Right - Inner - 11, R.Bottom};
    const int ArrowLeft = R.Right - Inner - 10;
    if (Child.FKind == ikDropDown) {
      Framed(Canvas, Main, Child.FState == stPressed);
      Framed(Canvas, TRect{ArrowLeft, R.Top, R.Right, R.Bottom}, Child.FState == stArrowPressed);
    } else if (Child.FKind == ikUpDown) {
      // Without an image or a control the main part has nothing to show, so only the arrow half is
      // framed.
      if (Child.CurrentImage() >= 0 || Child.FControl)
        Framed(Canvas, Main, Child.FState == stPressed);
      // In an item from 0 to 22 the upper half is 0 to 11 and the lower one 11 to 22; FUpDownHalf
      // picks the half under the mouse.
      const int Mid = (R.Top + R.Bottom) / 2;
      Framed(Canvas,
             Child.FUpDownHalf == 0 ? TRect{ArrowLeft, R.Top, R.Right, Mid}
                                    : TRect{ArrowLeft, Mid, R.Right, R.Bottom},
             Child.FState == stArrowPressed);
    } else {
      Framed(Canvas, R, Child.FState == stPressed);
    }
  } else if (FMenuStyle == msToolbar && Child.FKind == ikCheckBox && Child.FChecked &&
             Child.CurrentImage() < 0 && &Child != FHotItem) {
    // DrawMarks gives toolbar items no check mark, so a pressed frame shows the checked state
    // here.
    Framed(Canvas, R, true);
  }
}

void TKaMenuItem::DrawImage(TCanvas &Canvas, TKaMenuItem &Child)
{
  const int Index = Child.CurrentImage();
  // Leaving the image out in the other blink phases is what makes it blink.
  if (Index < 0 || Child.FBlinkPhase != 0)
    return;
  // An index of 0 or more is taken to mean that the item belongs to a menu with images; neither
  // pointer is tested here.
  const TCustomImageList &Images = *FMenu->Images();
  const TRect &R = Child.FItemRect;
  const int Y = (R.Top + R.Bottom - Images.Height()) / 2;
  int X = R.Left + Child.FOffset;
  if (FMenuStyle == msToolbar) {
    // In an item from 0 to 40 with FOffset 2, a Span of 16 puts a right-aligned image at 18 and a
    // centred one at 11.
    const int Span = SplitKind(Child.FKind) ? 28 : 16;
    if (Child.FAlignment == taRightJustify)
      X = R.Right - Child.FOffset - 4 - Span;
    else if (Child.FAlignment == taCenter)
      X = (R.Right + R.Left - Span - Child.FOffset) / 2;
  }
  // An item with a disabled image of its own already looks disabled, so that image is drawn as
  // enabled.
  const bool Enabled = Child.FEnabled || Child.FDisableImage >= 0;
  // Without an over image the hover effect is made here: a silhouette one pixel down-right, drawn
  // first, and the image one pixel up-left over it.
  if (&Child == FHotItem && Child.FState == stHover && Child.FOverImage < 0) {
    Images.DrawSilhouette(Canvas, X + 1, Y + 1, Index, ShadowColor);
    Images.Draw(Canvas, X - 1, Y - 1, Index, Enabled);
  } else {
    Images.Draw(Canvas, X, Y, Index, Enabled);
  }
}

void TKaMenuItem::DrawToolbarText(TCanvas &Canvas, TKaMenuItem &Child)
{
  const TRect &R = Child.FItemRect;
  if (Child.FKind == ikSeparator) {
    if (FOrientation == ioHorizontal) {
      const int X = (R.Left + R.Right) / 2;
      Line(Canvas, X, R.Top, X, R.Bottom);
    } else {
      const int Y = (R.Top + R.Bottom) / 2;
      Line(Canvas, R.Left + Child.FOffset, Y, R.Right - Child.FOffset, Y);
    }
    return;
  }
  // In a toolbar an image replaces the caption.
  if (Child.CurrentImage() >= 0 || Child.FCaption.empty())
    return;
  Canvas.Font().Assign(Child.FFont);
  if (!Child.FEnabled)
    Canvas.Font().SetColor(DisabledText);
  // A clear brush keeps the text output from painting a box over the highlight.
  Canvas.Brush().SetStyle(bsClear);
  const int Width = Canvas.TextWidth(Child.FCaption);
  int X = R.Left + FImageColumn + Child.FOffset + Child.FTextOffset;
  if (Child.FAlignment == taRightJustify)
    X = R.Right - Child.FOffset - 4 - Width - Child.FTextOffset;
  else if (Child.FAlignment == taCenter)
    X = (R.Left + R.Right - Width) / 2;
  Canvas.TextOut(X, TextTop(R, Child.FFont), Child.FCaption);
}

void TKaMenuItem::DrawMenuText(TCanvas &Canvas, TKaMenuItem &Child)
{
  const TRect &R = Child.FItemRect;
  Canvas.Font().Assign(Child.FFont);
  if (&Child == FHotItem && Child.FStyle == isHotKey)
    Canvas.Font().SetStyle(Canvas.Font().Style().Include(fsUnderline));
  if (!Child.FEnabled)
    Canvas.Font().SetColor(DisabledText);
  // No return here: a separator may also carry a caption. In a row from 0 to 30 with text 13 high
  // the line moves from 15 to 21, just under the text.
  if (Child.FKind == ikSeparator) {
    const int TextH = Child.FCaption.empty() ? 0 : Canvas.TextHeight("A");
    const int Y = (R.Top + R.Bottom + TextH) / 2;
    Line(Canvas, R.Left + FImageColumn + Child.FOffset, Y, R.Right - Child.FOffset, Y);
  }
  Canvas.Brush().SetStyle(bsClear);
  const int Width = Canvas.TextWidth(Child.FCaption);
  int X = R.Left + FImageColumn + Child.FOffset + Child.FTextOffset;
  // Alignment counts only without a shortcut text, which would otherwise compete for the right
  // side.
  if (Child.FShortCutText.empty()) {
    if (Child.FAlignment == taRightJustify)
      X = R.Right - Child.FOffset - 4 - Width - Child.FTextOffset;
    else if (Child.FAlignment == taCenter)
      X = (R.Right + R.Left + FImageColumn - Width - 2 * Child.FOffset) / 2;
  }
  const int Y = TextTop(R, Child.FFont);
  // The three pieces are drawn one after another, X moving on by the width of each, so that only
  // the marked one is underlined.
  const TCaptionPieces Pieces = SplitCaption(Child.FCaption);
  Canvas.TextOut(X, Y, Pieces.Before);
  X += Canvas.TextWidth(Pieces.Before);
  if (!Pieces.Marked.empty()) {
    const TFontStyles Plain = Canvas.Font().Style();
    // Include works on a copy, so Plain still holds the earlier style, and an underline set for a
    // hot isHotKey item survives in the last piece.
    Canvas.Font().SetStyle(TFontStyles(Plain).Include(fsUnderline));
    Canvas.TextOut(X, Y, Pieces.Marked);
    X += Canvas.TextWidth(Pieces.Marked);
    Canvas.Font().SetStyle(Plain);
  }
  Canvas.TextOut(X, Y, Pieces.After);
  if (!Child.FShortCutText.empty()) {
    Canvas.Font().Assign(Child.FShortCutFont);
    if (!Child.FEnabled)
      Canvas.Font().SetColor(DisabledText);
    // The scroll bar covers the right end of the row: with R.Right 200, FOffset 4 and a bar of 16,
    // the shortcut ends at 180.
    const int Right = R.Right - Child.FOffset - (FWindow ? FWindow->ScrollBarWidth() : 0);
    Canvas.TextOut(Right - Canvas.TextWidth(Child.FShortCutText), TextTop(R, Child.FShortCutFont),
                   Child.FShortCutText);
  }
}

void TKaMenuItem::DrawMarks(TCanvas &Canvas, TKaMenuItem &Child, int Inner)
{
  const TRect &R = Child.FItemRect;
  const TColor Ink = Child.FEnabled ? clBlack : ShadowColor;
  const int Mid = (R.Top + R.Bottom) / 2;
  // With R.Right 100 and Inner 3 this is 93, inside the arrow part that DrawHighlight starts at
  // 87.
  const int X = R.Right - 4 - Inner;
  if (Child.FKind == ikButton && Child.HasVisibleChildren() && Child.FMenuArrow) {
    Mark(Canvas, {TPoint{X, Mid}, TPoint{X - 4, Mid - 4}, TPoint{X - 4, Mid + 4}}, Ink, false);
  } else if (Child.FKind == ikDropDown) {
    const bool Raised = Child.FState == stArrowHover;
    if (FOrientation == ioHorizontal)
      Mark(Canvas, {TPoint{X + 2, Mid - 1}, TPoint{X - 2, Mid - 1}, TPoint{X, Mid + 1}}, Ink,
           Raised);
    else
      Mark(Canvas, {TPoint{X + 2, Mid - 2}, TPoint{X - 6, Mid - 2}, TPoint{X - 2, Mid + 2}}, Ink,
           Raised);
  } else if (Child.FKind == ikUpDown) {
    // A quarter and three quarters down the item, wherever it lies.
    const int Up = R.Top + (R.Bottom - R.Top) / 4;
    // Multiplying before dividing loses less to rounding: a height of 22 gives 16, where three
    // times 22 / 4 would give 15.
    const int Down = R.Top + 3 * (R.Bottom - R.Top) / 4;
    const bool Hovered = Child.FState == stArrowHover;
    Mark(Canvas, {TPoint{X - 2, Up + 1}, TPoint{X + 2, Up + 1}, TPoint{X, Up - 1}}, Ink,
         Hovered && Child.FUpDownHalf == 0);
    Mark(Canvas, {TPoint{X + 2, Down - 1}, TPoint{X - 2, Down - 1}, TPoint{X, Down + 1}}, Ink,
         Hovered && Child.FUpDownHalf == 1);
  } else if (Child.FKind == ikCheckBox && Child.FChecked && FMenuStyle != msToolbar &&
             Child.CurrentImage() < 0) {
    // The tick is a closed six-point shape, 7 pixels wide and reaching from Mid - 3 to Mid + 3. An
    // item with an image gets none, since both would share the same column.
    const int Cx = R.Left + Child.FOffset + 2;
    const std::array<TPoint, 6> Check{TPoint{Cx, Mid},         TPoint{Cx, Mid + 1},
                                      TPoint{Cx + 2, Mid + 3}, TPoint{Cx + 7, Mid - 2},
                                      TPoint{Cx + 7, Mid - 3}, TPoint{Cx + 2, Mid + 2}};
    Canvas.Pen().SetColor(Ink);
    Canvas.Brush().SetColor(Ink);
    Canvas.Polygon(Check);
  }
}

} // namespace nv
