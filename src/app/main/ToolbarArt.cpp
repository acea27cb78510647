/*
 * Paints the window's pictures and glyphs stroke by stroke on bitmap canvases. Toolbar pictures go
 * through a callback: the bitmap is covered with the ground colour, the callback draws on it, and
 * the image list takes the result with that colour as its mask. The tool panel glyphs and the
 * sheet pictures start from a shared ground painter that leaves brush and pen ready in ink. Pen
 * width, brush style and colours stay on the canvas between calls, so each helper relies on what
 * the one before it left behind.
 */
#include "app/main/ToolbarArt.h"

#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/gui/ImgList.h"

namespace nv {

namespace {

// Colours keep red in the lowest byte: the blue 0xB46E1E is red 0x1E, green 0x6E and blue 0xB4.
// Ground is the mask, so whatever is painted in it becomes a hole in the listed picture.
constexpr TColor Ground = 0xFF00FF;
constexpr TColor Ink = 0x404040; // outlines
constexpr TColor Paper = 0xFFFFFF;
constexpr TColor Blue = 0xB46E1E;  // the transport keys
constexpr TColor Amber = 0x30A8E8; // folders, the news
constexpr TColor Red = 0x2828C8;

// Sets only the two colours for the shapes that follow; pen width stays as the last user left it.
void Fill(TCanvas &C, TColor Brush, TColor Pen)
{
  C.Brush().SetColor(Brush);
  C.Pen().SetColor(Pen);
}

void Poly(TCanvas &C, std::vector<TPoint> Points)
{
  C.Polygon(Points);
}

// The two strokes after the outline form the folded corner. Paper brush and ink pen stay set for
// whatever is drawn on top.
void Page(TCanvas &C)
{
  Fill(C, Paper, Ink);
  Poly(C, {{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
  C.MoveTo(10, 1);
  C.LineTo(10, 4);
  C.LineTo(13, 4);
}

// X and Y are the corner of the lens box. At 5, 5 the handle runs from 13, 13 towards 17, 17, so
// the edge of a 16 pixel picture cuts it off.
void Magnifier(TCanvas &C, int X, int Y)
{
  Fill(C, Paper, Ink);
  C.Ellipse(X, Y, X + 9, Y + 9);
  C.Pen().SetWidth(2);
  C.MoveTo(X + 8, Y + 8);
  C.LineTo(X + 12, Y + 12);
  // Callers go on drawing with this pen, and the zoom signs need thin strokes.
  C.Pen().SetWidth(1);
}

void Draw(TCanvas &C, int Image)
{
  // Later shapes cover earlier ones, so the order within a case matters. An index without a case
  // leaves the bare ground.
  switch (Image) {
  case tiNew:
    Page(C);
    break;
  case tiOpen:
    Fill(C, Amber, Ink);
    Poly(C, {{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
    Poly(C, {{3, 7}, {15, 7}, {13, 13}, {1, 13}});
    break;
  case tiSave:
    Fill(C, Blue, Ink);
    C.Rectangle(2, 2, 14, 14);
    Fill(C, Paper, Ink);
    C.Rectangle(4, 2, 12, 7);
    C.Rectangle(5, 10, 11, 14);
    break;
  case tiPrint:
    Fill(C, Paper, Ink);
    C.Rectangle(4, 1, 12, 7);
    Fill(C, 0xC0C0C0, Ink);
    C.Rectangle(1, 6, 15, 12);
    Fill(C, Paper, Ink);
    C.Rectangle(4, 10, 12, 15);
    break;
  case tiPreview:
    Page(C);
    Magnifier(C, 5, 5);
    break;
  case tiGotoBegin:
    Fill(C, Blue, Blue);
    C.Rectangle(3, 3, 5, 13);
    Poly(C, {{13, 3}, {13, 12}, {6, 8}});
    break;
  case tiPlay:
    Fill(C, Blue, Blue);
    Poly(C, {{4, 2}, {4, 14}, {13, 8}});
    break;
  case tiStop:
    Fill(C, Blue, Blue);
    C.Rectangle(4, 4, 12, 12);
    break;
  case tiGotoEnd:
    Fill(C, Blue, Blue);
    Poly(C, {{3, 3}, {3, 12}, {10, 8}});
    C.Rectangle(11, 3, 13, 13);
    break;
  case tiRecord:
    Fill(C, Red, Red);
    C.Ellipse(3, 3, 13, 13);
    break;
  case tiRepeat:
    // With a clear brush the inside of the loop keeps the ground colour and so turns transparent
    // in the list.
    C.Brush().SetStyle(bsClear);
    C.Pen().SetColor(Blue);
    C.Pen().SetWidth(2);
    C.RoundRect(2, 4, 14, 12, 6, 6);
    C.Pen().SetWidth(1);
    Fill(C, Blue, Blue);
    Poly(C, {{9, 1}, {12, 4}, {9, 7}});
    break;
  case tiZoomIn:
  case tiZoomOut:
    // Both zoom pictures share the lens and the level stroke; zooming in adds the upright one to
    // make a plus. The strokes use the ink pen that Magnifier leaves.
    Magnifier(C, 1, 1);
    C.MoveTo(3, 5);
    C.LineTo(8, 5);
    if (Image == tiZoomIn) {
      C.MoveTo(5, 3);
      C.LineTo(5, 8);
    }
    break;
  case tiTempo:
    Fill(C, Amber, Ink);
    Poly(C, {{6, 1}, {10, 1}, {13, 14}, {3, 14}});
    C.MoveTo(8, 12);
    C.LineTo(12, 3);
    break;
  case tiReferences:
    Fill(C, Blue, Ink);
    C.Rectangle(3, 1, 13, 15);
    Fill(C, Paper, Paper);
    C.Rectangle(5, 3, 11, 6);
    break;
  case tiNews:
    Fill(C, Paper, Ink);
    C.Rectangle(1, 3, 15, 13);
    C.MoveTo(1, 3);
    C.LineTo(8, 9);
    C.LineTo(15, 3);
    Fill(C, Amber, Amber);
    C.Ellipse(10, 0, 16, 6);
    break;
  case tiFirstPage:
    Fill(C, Ink, Ink);
    C.Rectangle(3, 3, 5, 13);
    Poly(C, {{12, 3}, {12, 12}, {6, 8}});
    break;
  case tiPrevPage:
    Fill(C, Ink, Ink);
    Poly(C, {{11, 3}, {11, 12}, {5, 8}});
    break;
  case tiNextPage:
    Fill(C, Ink, Ink);
    Poly(C, {{5, 3}, {5, 12}, {11, 8}});
    break;
  case tiLastPage:
    Fill(C, Ink, Ink);
    Poly(C, {{4, 3}, {4, 12}, {10, 8}});
    C.Rectangle(11, 3, 13, 13);
    break;
  case tiOnePage:
    Fill(C, Paper, Ink);
    C.Rectangle(4, 1, 12, 15);
    Fill(C, 0xA0A0A0, 0xA0A0A0);
    C.Rectangle(6, 4, 10, 5);
    C.Rectangle(6, 7, 10, 8);
    C.Rectangle(6, 10, 10, 11);
    break;
  case tiTwoPages:
    Fill(C, Paper, Ink);
    C.Rectangle(0, 2, 8, 14);
    C.Rectangle(8, 2, 16, 14);
    Fill(C, 0xA0A0A0, 0xA0A0A0);
    // The lines start two pixels inside each sheet: 2 to 6 on the left one (0 to 8), 10 to 14 on
    // the right one (8 to 16).
    for (int X : {2, 10})
      for (int Y : {5, 8, 11})
        C.Rectangle(X, Y, X + 4, Y + 1);
    break;
  case tiExit:
    Fill(C, 0xC0C0C0, Ink);
    C.Rectangle(2, 1, 9, 15);
    Fill(C, Red, Red);
    Poly(C, {{7, 6}, {11, 6}, {11, 3}, {15, 8}, {11, 13}, {11, 10}, {7, 10}});
    break;
  }
}

// The parameter Draw hides the function of the same name above, so the caller's callback is what
// runs here.
void DrawMaskedPicture(TBitmap &Picture, const std::function<void(TCanvas &, int)> &Draw, int Image)
{
  Picture.SetSize(16, 16);
  TCanvas &C = Picture.Canvas();
  C.SetAntialias(false); // a blended edge would keep some of the ground
  C.Brush().SetColor(Ground);
  C.FillRect(TRect{0, 0, 16, 16});
  Draw(C, Image);
}

} // namespace

void DrawMaskedImages(TImageList &Images, int Count,
                      const std::function<void(TCanvas &, int)> &Draw)
{
  Images.SetSize(16, 16);
  // Pictures are appended in index order, so in a list that starts empty the image number equals
  // the index handed to Draw. A Count of 0 only sets the size.
  for (int Image = 0; Image < Count; ++Image) {
    TBitmap Picture(16, 16);
    DrawMaskedPicture(Picture, Draw, Image);
    Images.AddMasked(Picture, Ground);
  }
}

void DrawToolbarPicture(TBitmap &Picture, TToolbarImage Image)
{
  DrawMaskedPicture(Picture, Draw, Image);
}

void DrawToolbarImages(TImageList &Images)
{
  // tiCount stands last in the enumeration and so equals the number of pictures; a new picture
  // needs an enumerator before it and a case in Draw.
  DrawMaskedImages(Images, tiCount, Draw);
}

namespace {

void PaintGround(TBitmap &Picture, int Size)
{
  Picture.SetSize(Size, Size);
  TCanvas &C = Picture.Canvas();
  C.SetAntialias(false);
  C.Brush().SetColor(Ground);
  C.Pen().SetColor(Ground);
  C.FillRect(TRect{0, 0, Size, Size});
  // Ink replaces the ground colour only after the fill, so callers can draw at once without
  // choosing colours.
  C.Brush().SetColor(Ink);
  C.Pen().SetColor(Ink);
}

// A small window: its frame and a caption band.
void Window(TCanvas &C, int Left, int Top, int Right, int Bottom)
{
  // The frame is drawn hollow and leaves what lies inside it untouched. The brush must be solid
  // again for the caption band, and it must already hold the ink colour.
  C.Brush().SetStyle(bsClear);
  C.Rectangle(Left, Top, Right, Bottom);
  C.Brush().SetStyle(bsSolid);
  C.FillRect(TRect{Left, Top, Right, Top + 2});
}

} // namespace

void DrawToolPanelGlyph(TBitmap &Glyph, TToolPanelGlyph Which)
{
  // The shapes below stay clear of the lower-left pixel (0, 11), which has to keep the ground
  // colour because it tells which colour is left out.
  PaintGround(Glyph, 12);
  TCanvas &C = Glyph.Canvas();
  switch (Which) {
  case tgUnattach:
    Window(C, 4, 1, 11, 7);
    Poly(C, {{1, 10}, {1, 6}, {5, 10}});
    C.MoveTo(2, 9);
    C.LineTo(5, 6);
    break;
  case tgClose:
    // The second pass repeats both diagonals one pixel further right, which makes the strokes of
    // the cross two pixels wide.
    for (int D = 0; D < 2; ++D) {
      C.MoveTo(2 + D, 2);
      C.LineTo(10 + D, 10);
      C.MoveTo(9 + D, 2);
      C.LineTo(1 + D, 10);
    }
    break;
  case tgSettings:
    Window(C, 1, 1, 11, 10);
    C.FillRect(TRect{3, 5, 9, 6});
    C.FillRect(TRect{3, 7, 7, 8});
    break;
  case tgRotate:
    C.Brush().SetStyle(bsClear);
    // The last four numbers are two points, not angles: the arc runs between the middle of the
    // right side (11, 6) and the middle of the top (6, 1), where the arrow head sits.
    C.Arc(1, 1, 11, 11, 11, 6, 6, 1);
    C.Brush().SetStyle(bsSolid);
    Poly(C, {{5, 0}, {8, 2}, {5, 4}});
    break;
  case tgHideTools:
    Poly(C, {{1, 8}, {10, 8}, {5, 3}});
    break;
  case tgShowTools:
    Poly(C, {{1, 3}, {10, 3}, {5, 8}});
    break;
  case tgFullScreen:
    C.Brush().SetStyle(bsClear);
    C.Rectangle(1, 1, 11, 11);
    C.Brush().SetStyle(bsSolid);
    C.FillRect(TRect{1, 1, 11, 3});
    break;
  case tgNormalScreen:
    Window(C, 3, 1, 11, 7);
    // Window does not fill its inside, so the area of the front window is wiped with the ground
    // colour first; otherwise the rear frame would show through.
    C.Brush().SetColor(Ground);
    C.FillRect(TRect{1, 4, 8, 11});
    C.Brush().SetColor(Ink);
    Window(C, 1, 4, 8, 11);
    break;
  }
}

void DrawToolSheetImages(TImageList &Images)
{
  Images.SetSize(16, 16);
  for (int Vertical = 0; Vertical < 2; ++Vertical) {
    TBitmap Picture;
    PaintGround(Picture, 16);
    TCanvas &C = Picture.Canvas();
    // A grip of three bars across the direction the sheets follow.
    for (int I = 0; I < 3; ++I) {
      // The bars start at 4, 7 and 10 and are two pixels thick, which leaves gaps of one pixel and
      // centres the grip between 4 and 12.
      const int At = 4 + 3 * I;
      C.FillRect(Vertical ? TRect{At, 3, At + 2, 13} : TRect{3, At, 13, At + 2});
    }
    Images.AddMasked(Picture, Ground);
  }
}

} // namespace nv
