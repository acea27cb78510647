// The notebook paints everything but the pages' own surfaces: the
// background, the frame and edge band of each page area, the spiral
// binding, and the tabs with their outline, fill, picture, image, caption
// and hot, pressed, active and focus looks. The pages are child windows
// and paint themselves.
#include "components/notebook/BindingArt.h"
#include "components/notebook/KaPageControl.h"
#include "components/text/TextFit.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <cstring>

namespace nv {

void TKaPageControl::Paint()
{
  PaintTo(Canvas());
}

// Shown page 0 lies alone on the second side, and after it the pages pair up as 1 with 2, 3 with 4
// and so on, so an odd position is a first page and an even one a second. With the current page at
// 3 the spread is 3 and ShownPage(4), which is nullptr when 3 is the last; with it at 4,
// ShownPage(3) and 4. The side without a page comes back as nullptr, so callers must test both.
void TKaPageControl::Spread(TKaTabSheet *&First, TKaTabSheet *&Second) const
{
  TKaTabSheet *Current = CurrentPage();
  const int A = ShownIndexOf(Current);
  if (A & 1) {
    First = Current;
    Second = ShownPage(A + 1);
  } else {
    First = A > 0 ? ShownPage(A - 1) : nullptr;
    Second = Current;
  }
}

void TKaPageControl::PaintTo(TCanvas &Canvas)
{
  // Both requests are met by this paint, also when it fails.
  struct TDone
  {
    // Clearing in the destructor covers the early return for a notebook without pages and an
    // exception from a drawing call alike. A flag left set would make the next paint skip the
    // background or repeat it needlessly.
    TKaPageControl &Control;
    ~TDone() { Control.FHotRepaint = Control.FFullRepaint = false; }
  } Done{*this};

  const TRect C = ClientRect();
  // A change of the hot tab redraws the tabs over what is there.
  if (!FHotRepaint || FFullRepaint) {
    Canvas.Brush().Assign(FBrush);
    // Only the canvas's brush is recoloured; FBrush keeps its own colour for when ParentColor is
    // switched off again.
    if (FParentColor && Parent())
      Canvas.Brush().SetColor(Parent()->Color());
    Canvas.FillRect(C);
  }
  if (!CurrentPage())
    return;
  const int H = TabHeight();
  const int B = BindingWidth();
  // On a single sheet the page area is the client area less B on the binding's side and H on the
  // tabs' side, and its band lies along the tabs. With poLeft, a client width of 400 and B and H
  // both 20, the area runs from 20 to 380, the band from 360 to 380, and the spiral is placed at
  // 20.
  if (!DoubleSheet()) {
    switch (Orientation()) {
    case poLeft:
      DrawPageFrame(Canvas, TRect{C.Left + B, C.Top, C.Right - H, C.Bottom}, TBandSide::Right);
      DrawSpiral(Canvas, true, "LEFT", "RIGHTHOLE", C.Left + B);
      break;
    case poTop:
      DrawPageFrame(Canvas, TRect{C.Left, C.Top + B, C.Right, C.Bottom - H}, TBandSide::Bottom);
      DrawSpiral(Canvas, false, "TOP", "BOTTOMHOLE", C.Top + B);
      break;
    case poRight:
      DrawPageFrame(Canvas, TRect{C.Left + H, C.Top, C.Right - B, C.Bottom}, TBandSide::Left);
      DrawSpiral(Canvas, true, "LEFTHOLE", "RIGHT", C.Right - B);
      break;
    case poBottom:
      DrawPageFrame(Canvas, TRect{C.Left, C.Top + H, C.Right, C.Bottom - B}, TBandSide::Top);
      DrawSpiral(Canvas, false, "TOPHOLE", "BOTTOM", C.Bottom - B);
      break;
    }
  } else {
    TKaTabSheet *First = nullptr;
    TKaTabSheet *Second = nullptr;
    Spread(First, Second);
    // Only the pages of the spread that exist have an area; the binding
    // shows a hole on each of them.
    const bool Vertical = VerticalStrips();
    // Both areas use this one coordinate as their shared edge, so an odd size leaves neither gap
    // nor overlap: a width of 401 puts it at 200. The bands face each other across it, unlike the
    // single sheet, where the band lies next to the tabs.
    const int Middle = Vertical ? (C.Left + C.Right) / 2 : (C.Top + C.Bottom) / 2;
    if (First)
      DrawPageFrame(Canvas,
                    Vertical ? TRect{C.Left + H, C.Top, Middle, C.Bottom}
                             : TRect{C.Left, C.Top + H, C.Right, Middle},
                    Vertical ? TBandSide::Right : TBandSide::Bottom);
    if (Second)
      DrawPageFrame(Canvas,
                    Vertical ? TRect{Middle, C.Top, C.Right - H, C.Bottom}
                             : TRect{C.Left, Middle, C.Right, C.Bottom - H},
                    Vertical ? TBandSide::Left : TBandSide::Top);
    if (First || Second) {
      const char *Before =
          First ? (Vertical ? "LEFTHOLE" : "TOPHOLE") : (Vertical ? "LEFT" : "TOP");
      const char *After =
          Second ? (Vertical ? "RIGHTHOLE" : "BOTTOMHOLE") : (Vertical ? "RIGHT" : "BOTTOM");
      DrawSpiral(Canvas, Vertical, Before, After, Middle);
    }
  }
  // The tabs come after the frames so that a tab reaching over a page area's border covers it.
  DrawTabs(Canvas);
}

void TKaPageControl::DrawPageFrame(TCanvas &Canvas, const TRect &Area, TBandSide Side)
{
  // The band is as thick as the binding: 20 with the spiral, 2 in a double sheet without it, and 0
  // on a single sheet without it, where the plain fill covers nothing.
  const int B = BindingWidth();
  Canvas.Brush().Assign(FSpiralBrush);
  if (Side == TBandSide::Left || Side == TBandSide::Right) {
    const int X = Side == TBandSide::Left ? Area.Left : Area.Right - B;
    const TGraphic *Texture = FPictureVertical.Graphic();
    // The height test keeps the loop below from running forever, as Y would not advance with a
    // texture of height 0. The last tile is not cut: with an area from 0 to 100 and a texture 30
    // high, tiles start at 0, 30, 60 and 90, and the last ends at 120.
    if (FImaging && !FPictureVertical.Empty() && Texture->Height() > 0) {
      for (int Y = Area.Top; Y < Area.Bottom; Y += Texture->Height())
        Canvas.Draw(X, Y, *Texture);
    } else
      Canvas.FillRect(TRect{X, Area.Top, X + B, Area.Bottom});
  } else {
    // Without a binding the texture still lies along that edge, over the
    // tab strip.
    const int Y = Side == TBandSide::Top ? Area.Top : Area.Bottom - B;
    const TGraphic *Texture = FPicture.Graphic();
    if (FImaging && !FPicture.Empty() && Texture->Width() > 0) {
      for (int X = Area.Left; X < Area.Right; X += Texture->Width())
        Canvas.Draw(X, Y, *Texture);
    } else
      Canvas.FillRect(TRect{Area.Left, Y, Area.Right, Y + B});
  }
  // With a clear brush Rectangle draws only the border; a solid one would paint over the band just
  // drawn.
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Pen().SetColor(clGray);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetWidth(1);
  if (FBeveled)
    DrawBevelFrame(Canvas, TRect{Area.Left, Area.Top, Area.Right + 1, Area.Bottom + 1}, clWhite,
                   clGray);
  else
    Canvas.Rectangle(Area);
  Canvas.Brush().SetStyle(bsSolid);
}

// Pictures are made at first use and kept by name. When DrawBindingPicture fails, the entry stays
// empty and the next call tries again. The reference stays valid while other names are added,
// because a std::map does not move its elements; DrawSpiral relies on this when it holds two at
// once.
const TTransparentImage &TKaPageControl::BindingPicture(const std::string &Name)
{
  TTransparentImage &Image = FBindingPictures[Name];
  if (Image.Empty()) {
    TBitmap Bitmap;
    if (DrawBindingPicture(Name, Bitmap))
      Image.Assign(Bitmap);
  }
  return Image;
}

void TKaPageControl::DrawSpiral(TCanvas &Canvas, bool Vertical, const char *First,
                                const char *Second, int At)
{
  if (!FSpiralVisible)
    return;
  constexpr int Pitch = 13;
  // The wire of these pairs meets 7 pixels further along, of the others 4.
  const bool Far = (std::strcmp(First, "LEFT") == 0 && std::strcmp(Second, "RIGHTHOLE") == 0) ||
                   (std::strcmp(First, "TOPHOLE") == 0 && std::strcmp(Second, "BOTTOM") == 0);
  const int Shift = Far ? 7 : 4;
  const TTransparentImage &One = BindingPicture(First);
  const TTransparentImage &Two = BindingPicture(Second);
  const TRect C = ClientRect();
  if (Vertical) {
    // Half of what 13 does not divide goes before the first ring, which centres the row. A height
    // of 400 leaves 10, so rings start at 5 and the last at 382, its step ending at 395 with 5
    // left over. A side shorter than one step gets no ring.
    for (int Y = C.Top + ((C.Bottom - C.Top) % Pitch) / 2; Y < C.Bottom - Pitch; Y += Pitch) {
      One.Draw(Canvas, At - 17, Y);
      Two.Draw(Canvas, At, Y + Shift);
    }
  } else {
    for (int X = C.Left + ((C.Right - C.Left) % Pitch) / 2; X < C.Right - Pitch; X += Pitch) {
      One.Draw(Canvas, X + Shift, At - 17);
      Two.Draw(Canvas, X, At);
    }
  }
}

void TKaPageControl::DrawTabs(TCanvas &Canvas)
{
  const int Count = ShownPageCount();
  auto Draw = [&](int K) {
    if (TKaTabSheet *Page = ShownPage(K))
      DrawTab(Canvas, *Page, TabEdgeOf(K), TabPaintRect(K));
  };
  if (!DoubleSheet()) {
    // The current tab last, and of two overlapping neighbours the lower
    // index on top.
    const int A = CurrentShownIndex();
    // With five tabs and the third current (A = 2) the order is 1, 0, 4, 3, 2.
    for (int K = A - 1; K >= 0; --K)
      Draw(K);
    for (int K = Count - 1; K >= A; --K)
      Draw(K);
    return;
  }
  const int N = SplitIndex();
  // The two strips are drawn in opposite directions, so on each the tab next to the split ends up
  // on top. With six tabs and N = 3 the order is 0, 1, 2, 5, 4, 3.
  for (int K = 0; K < N; ++K)
    Draw(K);
  for (int K = Count - 1; K >= N; --K)
    Draw(K);
}

// R is a copy that the steps change as they go: the bevel shifts it first, the outline is taken
// from it, and the image then cuts its own space off before the caption and focus frame use what
// remains. Moving a step therefore changes the rectangle the later ones see.
void TKaPageControl::DrawTab(TCanvas &Canvas, TKaTabSheet &Page, TTabEdge Edge, TRect R)
{
  TKaTabSheet *Current = CurrentPage();
  bool Joined = &Page == Current;
  if (DoubleSheet()) {
    TKaTabSheet *First = nullptr;
    TKaTabSheet *Second = nullptr;
    Spread(First, Second);
    Joined = Joined || &Page == First || &Page == Second;
  }
  const TKaTabStyle Style = FTabSetting.Style();
  const bool Horizontal = Edge == TTabEdge::Top || Edge == TTabEdge::Bottom;

  // 1. The outline.
  Canvas.Pen().SetColor(clGray);
  Canvas.Pen().SetWidth(1);
  // With a bevel the polygon must fill without an outline, since step 4 draws the edges in white
  // and gray. The pen has to be solid again before that step.
  Canvas.Pen().SetStyle(FBeveled ? psClear : psSolid);
  if (FBeveled) {
    if (Edge == TTabEdge::Bottom)
      R.Top += 1;
    else if (Edge == TTabEdge::Right)
      R.Left += 1;
  }
  const auto Outline = TabOutline(Edge, R, LeadingBend(), TrailingBend(), Joined ? 2 : 0);
  const bool HasPicture = !Page.Picture().Empty();
  const bool ValidImage = Page.Image() >= 0 && FImages && Page.Image() < FImages->Count();

  // 2. The fill: on a texture, unselected tabs without a picture leave it
  // showing.
  if (!FImaging || (!HasPicture && FBeveled) || &Page == Current) {
    Canvas.Brush().Assign(Page.TabBrush());
    // In the round style the page's own tab brush is kept for the inner face in step 5; the
    // polygon around it takes the button colour.
    if (Style == tsRound)
      Canvas.Brush().SetColor(clBtnFace);
    Canvas.Polygon(Outline);
  } else if (!ValidImage) {
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(R);
  }
  // 3. The current page's tab picture.
  if (&Page == Current && FImaging && HasPicture)
    Canvas.Draw(R.Left, R.Top, *Page.Picture().Graphic());
  Canvas.Pen().SetStyle(psSolid);

  // 4. The bevelled outline: the edges facing up or left white.
  if (FBeveled) {
    // Split is the number of outline points in the first run, and the rest form the second. The
    // outline must have at least that many points, 8 for a top tab, or the unsigned subtraction
    // below wraps around.
    size_t Split = 0;
    bool WhiteFirst = true;
    switch (Edge) {
    case TTabEdge::Bottom:
      Split = 3;
      break;
    case TTabEdge::Top:
      Split = 8;
      break;
    case TTabEdge::Right:
      Split = 6;
      WhiteFirst = false;
      break;
    case TTabEdge::Left:
      Split = 3;
      WhiteFirst = false;
      break;
    }
    Canvas.Pen().SetColor(WhiteFirst ? clWhite : clGray);
    Canvas.Polyline(std::span<const TPoint>(Outline.data(), Split));
    Canvas.Pen().SetColor(WhiteFirst ? clGray : clWhite);
    Canvas.Polyline(std::span<const TPoint>(Outline.data() + Split, Outline.size() - Split));
  } else if (Edge == TTabEdge::Top) {
    Canvas.Brush().SetColor(Color());
    Canvas.FillRect(R);
  }

  // 5. The round style's inner face.
  int Margin = 12;
  if (Style == tsRound) {
    Canvas.Brush().Assign(Page.TabBrush());
    Canvas.FillRect(TRect{R.Left + 5, R.Top + 5, R.Right - 5, R.Bottom - 5});
    DrawRoundTabFrame(Canvas, R.Left + 4, R.Top + 4, R.Right - 4, R.Bottom - 4);
    Margin = 20;
  }

  // 6. The caption's font.
  const bool Hot = FHotTrack && &Page == FHotPage;
  // Assigning the font afresh for each tab stops the bold, underline and colour of the tab drawn
  // before from carrying over. The XP style is left out of the bold look because it shows the hot
  // tab by a shadow and a lifted caption.
  Canvas.Font().Assign(Page.TabFont());
  if (Hot && Style != tsXP)
    Canvas.Font().SetStyle(
        TFontStyles(Page.TabFont().Style()).Include(fsBold).Include(fsUnderline));
  Canvas.Brush().SetStyle(bsClear);

  // 7. The image, before the caption along the tab.
  const int TopBeforeImage = R.Top;
  if (ValidImage) {
    const int W = FImages->Width();
    const int H = FImages->Height();
    if (Horizontal) {
      if (!Page.Caption().empty())
        FImages->Draw(Canvas, R.Left + 2, (R.Top + R.Bottom - H) / 2, Page.Image());
      else
        FImages->Draw(Canvas, (R.Left + R.Right - W) / 2, (R.Top + R.Bottom - H) / 2, Page.Image());
      // The image starts 2 pixels in and 2 more follow it: with R.Left at 10 and an image 16 wide
      // it covers 12 to 28 and the rest begins at 30. The focus frame of step 11 starts from this
      // new edge too.
      R.Left += W + 4;
    } else {
      FImages->Draw(Canvas, (R.Left + R.Right - W) / 2, R.Top + 2, Page.Image());
      R.Top += H + 4;
    }
  }

  // 8-10. The caption, cut to fit, across horizontal tabs and reading upward
  // on vertical ones; the active page's in red-brown.
  if (!Page.Caption().empty()) {
    // Measuring uses the canvas's current font, so the hot tab's bold must already be set; its
    // wider caption may be cut earlier than the normal one.
    const TTextMeasure Measure = [&Canvas](const std::string &Text) {
      return Canvas.TextWidth(Text);
    };
    // A horizontal tab 100 wide with a 16 pixel image has 100 - 20 - 12 = 68 left for text. On a
    // vertical tab the room counts from the top before the image was placed.
    const int Room = Horizontal ? R.Right - R.Left - Margin : R.Bottom - TopBeforeImage - Margin;
    const std::string Text = CutWithDots(Page.Caption(), Room, Measure);
    const int Angle = Horizontal ? 0 : 90;
    TRect Place = R;
    // The gray copy goes down first, one pixel right and down, and the caption over it one pixel
    // left and up. While the tab is pressed both are skipped, so the caption drops back to its
    // normal place.
    if (Style == tsXP && Hot && !FTabPressed) {
      Canvas.Font().SetColor(clGray);
      const TRect Shadow{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
      DrawRotatedText(Canvas, Text, Angle, TextAlignCentre, TextAlignCentre, Shadow);
      Place = TRect{R.Left - 1, R.Top - 1, R.Right - 1, R.Bottom - 1};
    }
    // This tests FActivePage, not CurrentPage: a first shown page standing in for a missing active
    // one is filled as current but gets neither this colour nor the focus frame.
    Canvas.Font().SetColor(&Page == FActivePage ? clMaroon : Page.TabFont().Color());
    DrawRotatedText(Canvas, Text, Angle, TextAlignCentre, TextAlignCentre, Place);
  }
  Canvas.Brush().SetStyle(bsSolid);

  // 11. The focus frame, on tabs along the top.
  if (Edge == TTabEdge::Top && Focused() && &Page == FActivePage) {
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Pen().SetColor(clGray);
    Canvas.Rectangle(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    Canvas.Brush().SetStyle(bsSolid);
  }
}

} // namespace nv
