// Each piece is a thick wire: a black stroke three pixels wide with a grey
// core, along a few points; the wire of one piece meets its partner's at
// the binding line, where the partner is drawn 4 or 7 pixels further along.
#include "components/notebook/BindingArt.h"

#include "platform/graphics/Bitmap.h"

#include <initializer_list>

namespace nv {

namespace {

constexpr TColor Ground = clFuchsia; // the transparent colour
constexpr TColor WireCore = clSilver;

struct TPiece
{
  const char *Name;
  int Width;
  int Height;
  std::initializer_list<TPoint> Wire;
  // The hole's box; empty for none.
  TRect Hole;
};

// The pieces. A vertical pair meets at its binding line on the left
// piece's row 5 ("LEFTHOLE") or 8 ("LEFT") and the right piece's row 1; a
// horizontal pair on the upper piece's column 1 and the lower piece's
// column 5 ("BOTTOMHOLE") or 8 ("BOTTOM").
const TPiece Pieces[] = {
    {"LEFTHOLE", 17, 7, {{4, 3}, {10, 4}, {16, 5}}, {1, 1, 7, 6}},
    {"RIGHT", 14, 11, {{0, 1}, {6, 1}, {9, 2}, {11, 4}, {11, 5}, {9, 7}, {6, 8}, {0, 8}}, {}},
    {"LEFT", 17, 10, {{16, 1}, {9, 1}, {5, 2}, {3, 4}, {3, 5}, {5, 7}, {9, 8}, {16, 8}}, {}},
    {"RIGHTHOLE", 17, 7, {{0, 1}, {6, 2}, {12, 3}}, {10, 1, 16, 6}},
    {"TOPHOLE", 7, 18, {{3, 4}, {2, 11}, {1, 17}}, {1, 1, 6, 7}},
    {"BOTTOM", 10, 14, {{8, 0}, {8, 6}, {7, 9}, {5, 11}, {4, 11}, {2, 9}, {1, 6}, {1, 0}}, {}},
    {"TOP", 10, 18, {{1, 17}, {1, 10}, {2, 6}, {4, 3}, {5, 3}, {7, 6}, {8, 10}, {8, 17}}, {}},
    {"BOTTOMHOLE", 7, 17, {{5, 0}, {4, 6}, {3, 12}}, {1, 10, 6, 16}},
};

void Stroke(TCanvas &Canvas, std::initializer_list<TPoint> Points, TColor Color, int Width)
{
  Canvas.Pen().SetColor(Color);
  Canvas.Pen().SetWidth(Width);
  const std::vector<TPoint> Line(Points);
  Canvas.Polyline(Line);
  // A polyline leaves out its last pixel.
  Canvas.SetPixel(Line.back().X, Line.back().Y, Color);
}

} // namespace

const std::vector<std::string> &BindingPictureNames()
{
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> List;
    for (const TPiece &P : Pieces)
      List.push_back(P.Name);
    return List;
  }();
  return Names;
}

bool DrawBindingPicture(const std::string &Name, TBitmap &Bitmap)
{
  for (const TPiece &P : Pieces) {
    if (Name != P.Name)
      continue;
    Bitmap.SetSize(P.Width, P.Height);
    Bitmap.SetPixelFormat(pf4bit);
    TCanvas &Canvas = Bitmap.Canvas();
    Canvas.SetAntialias(false);
    Canvas.Brush().SetColor(Ground);
    Canvas.FillRect(TRect{0, 0, P.Width, P.Height});
    if (!P.Hole.IsEmpty()) {
      // The hole punched into the page.
      Canvas.Pen().SetColor(clBlack);
      Canvas.Pen().SetWidth(1);
      Canvas.Brush().SetColor(clWhite);
      Canvas.Ellipse(P.Hole);
    }
    Stroke(Canvas, P.Wire, clBlack, 3);
    Stroke(Canvas, P.Wire, WireCore, 1);
    // The ground must stay where the transparent colour is read.
    Bitmap.SetPixel(0, P.Height - 1, Ground);
    return true;
  }
  return false;
}

} // namespace nv
