/*
 * Draws the skin's default-style pictures in code: caption pieces, border pieces, button strips
 * and the program's icon. Each is painted on a local bitmap and then assigned to a TSkinPicture.
 * Caption pieces and the buttons' backgrounds take their rows from the same shading function, so a
 * strip drawn for its place in the band blends into it. Both kinds of button strip go through one
 * routine that lays out the four frames. The palettes and the icon are built on first use and
 * kept.
 */
#include "components/skins/SkinArt.h"

#include "components/skins/SkinPicture.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <array>
#include <functional>

namespace nv {

namespace {

constexpr TColor KeyColour = RGBColor(255, 0, 255);

// Blends each colour channel on its own: T 0 gives A, T 1 gives B. The 0.5 rounds to the nearest
// value, as the conversion to int cuts off: 96 towards 58 at 0.25 is 86.5, plus 0.5 gives 87. The
// clamp keeps a T outside 0 to 1 from spilling into the next channel.
TColor Mix(TColor A, TColor B, double T)
{
  const auto Part = [&](int Shift) {
    const int From = int((A >> Shift) & 0xFF), To = int((B >> Shift) & 0xFF);
    return TColor(std::clamp(int(From + (To - From) * T + 0.5), 0, 255)) << Shift;
  };
  return Part(0) | Part(8) | Part(16);
}

TColor Lighter(TColor C, double T)
{
  return Mix(C, clWhite, T);
}

TColor Darker(TColor C, double T)
{
  return Mix(C, clBlack, T);
}

// The right and bottom of R are exclusive, so a single row is Y to Y + 1.
void Fill(TBitmap &B, const TRect &R, TColor C)
{
  B.Canvas().Brush().SetStyle(bsSolid);
  B.Canvas().Brush().SetColor(C);
  B.Canvas().FillRect(R);
}

// The end point itself is not drawn, so callers pass one pixel beyond the last they want. The pen
// keeps the colour and width set here after the call.
void Line(TBitmap &B, int X1, int Y1, int X2, int Y2, TColor C, int Width = 1)
{
  TCanvas &Cv = B.Canvas();
  Cv.Pen().SetColor(C);
  Cv.Pen().SetWidth(Width);
  Cv.Pen().SetStyle(psSolid);
  Cv.MoveTo(X1, Y1);
  Cv.LineTo(X2, Y2);
}

// The caption's shade at row Y of a band Height high.
TColor CaptionShade(const TSkinPalette &P, bool Active, int Y, int Height)
{
  const TColor Top = Active ? P.CaptionTop : P.InactiveTop;
  const TColor Bottom = Active ? P.CaptionBottom : P.InactiveBottom;
  // Dividing by Height - 1 lets the last row reach the bottom colour exactly: row 23 of 24 gives
  // 1. A band of one row would divide by zero and takes the top colour.
  const double T = Height > 1 ? double(Y) / (Height - 1) : 0;
  // A soft gloss over the upper third.
  const TColor Base = Mix(Top, Bottom, T);
  // The gloss fades from 0.12 at the top row to nothing at 0.35, so no step shows where it ends.
  return T < 0.35 ? Lighter(Base, 0.12 * (1 - T / 0.35)) : Base;
}

void ShadeRows(TBitmap &B, int Width, int Height, int Top, int BandHeight, const TSkinPalette &P,
               bool Active)
{
  for (int Y = 0; Y < Height; ++Y)
    Fill(B, TRect{0, Y, Width, Y + 1}, CaptionShade(P, Active, Top + Y, BandHeight));
}

void Keep(TSkinPicture &Picture, TBitmap &Bitmap)
{
  Picture.Assign(Bitmap);
}

} // namespace

const TSkinPalette &WindowPalette()
{
  static const TSkinPalette P{RGBColor(96, 121, 172),  RGBColor(58, 82, 134),
                              RGBColor(160, 168, 184), RGBColor(128, 136, 154),
                              RGBColor(34, 48, 84),    RGBColor(196, 206, 230)};
  return P;
}

const TSkinPalette &ToolsPalette()
{
  static const TSkinPalette P{RGBColor(84, 88, 98),    RGBColor(46, 49, 56),
                              RGBColor(138, 140, 146), RGBColor(112, 114, 120),
                              RGBColor(24, 26, 30),    RGBColor(200, 202, 208)};
  return P;
}

// The shade spans the full Height, so pieces of equal height line up side by side. A piece that is
// neither end gets horizontal lines only and can be tiled without seams.
void DrawCaptionPiece(TSkinPicture &Picture, int Width, int Height, TCaptionEnd End,
                      const TSkinPalette &Palette, bool Active)
{
  TBitmap B(Width, Height);
  ShadeRows(B, Width, Height, 0, Height, Palette, Active);
  const TColor Edge = Active ? Palette.Outline : Darker(Palette.InactiveBottom, 0.35);
  // The outer line along the top, a light line under it, a dark one at the bottom.
  Line(B, 0, 0, Width, 0, Edge);
  Line(B, 0, 1, Width, 1, Lighter(CaptionShade(Palette, Active, 1, Height), 0.25));
  Line(B, 0, Height - 1, Width, Height - 1,
       Darker(CaptionShade(Palette, Active, Height - 1, Height), 0.3));
  if (End == TCaptionEnd::Left) {
    // Drawn after the horizontal lines, so the outer line also covers their ends. The light line
    // beside it stops above the dark bottom row.
    Line(B, 0, 0, 0, Height, Edge);
    Line(B, 1, 1, 1, Height - 1, Lighter(CaptionShade(Palette, Active, 2, Height), 0.2));
  } else if (End == TCaptionEnd::Right)
    Line(B, Width - 1, 0, Width - 1, Height, Edge);
  Keep(Picture, B);
}

void DrawBorderPiece(TSkinPicture &Picture, int Width, int Height, TBorderPiece Piece,
                     const TSkinPalette &Palette)
{
  // The border looks the same in both states: where a look has no inactive
  // piece the active one is drawn beside inactive ones, and the two must
  // not differ.
  TBitmap B(Width, Height);
  // Halfway between the active and inactive shades, since one picture has to suit both looks.
  const TColor Body = Mix(Palette.CaptionBottom, Palette.InactiveBottom, 0.5);
  const TColor Edge = Palette.Outline;
  const TColor Inner = Palette.Light;
  Fill(B, TRect{0, 0, Width, Height}, Body);
  // A bottom corner sets two of these flags and so gets the outer line on both of its sides.
  const bool Left = Piece == TBorderPiece::Left || Piece == TBorderPiece::LeftTop ||
                    Piece == TBorderPiece::LeftBottom;
  const bool Right = Piece == TBorderPiece::Right || Piece == TBorderPiece::RightTop ||
                     Piece == TBorderPiece::RightBottom;
  const bool Bottom = Piece == TBorderPiece::Bottom || Piece == TBorderPiece::LeftBottom ||
                      Piece == TBorderPiece::RightBottom;
  // Outer line at the window's edge, inner light line at the client area's.
  if (Left) {
    Line(B, 0, 0, 0, Height, Edge);
    if (Piece == TBorderPiece::Left || Piece == TBorderPiece::LeftTop)
      Line(B, Width - 1, 0, Width - 1, Height, Inner);
  }
  if (Right) {
    Line(B, Width - 1, 0, Width - 1, Height, Edge);
    if (Piece == TBorderPiece::Right || Piece == TBorderPiece::RightTop)
      Line(B, 0, 0, 0, Height, Inner);
  }
  if (Bottom) {
    Line(B, 0, Height - 1, Width, Height - 1, Edge);
    if (Piece == TBorderPiece::Bottom)
      Line(B, 0, 0, Width, 0, Inner);
    else if (Height > 1) {
      // The corner turns the inner line round the client area's corner.
      const int InnerX = Left ? Width - 1 : 0;
      // Marks the one pixel where the side's inner column meets the bottom's inner row: (5, 0) in
      // a left corner 6 wide, (0, 0) in a right one. A corner one row high is left alone, because
      // that row holds the outer line.
      Line(B, InnerX, 0, InnerX, 1, Inner);
      Line(B, Left ? InnerX : 0, 0, Left ? Width : 1, 0, Inner);
    }
  }
  Keep(Picture, B);
}

namespace {

void DrawGlyph(TBitmap &B, int X0, int Y0, int W, int H, TButtonGlyph Glyph, TColor Ink)
{
  const int Pad = std::max(3, W / 4);
  // These bounds are inclusive, hence the + 1 in the fills below. A frame 16 by 14 has a pad of 4,
  // so the glyph covers columns 4 to 11 and rows 4 to 9 of it.
  const int L = X0 + Pad, T = Y0 + Pad, R = X0 + W - Pad - 1, Bt = Y0 + H - Pad - 1;
  const int Thick = W >= 18 ? 2 : 1;
  switch (Glyph) {
  case TButtonGlyph::Close:
    Line(B, L, T, R + 1, Bt + 1, Ink, Thick);
    Line(B, L, Bt, R + 1, T - 1, Ink, Thick);
    break;
  case TButtonGlyph::Minimize:
    // The bar grows upwards from the bottom row, so a thicker one keeps its base.
    Fill(B, TRect{L, Bt - Thick + 1, R + 1, Bt + 1}, Ink);
    break;
  case TButtonGlyph::Maximize:
    // The top side is one pixel thicker than Thick, like a window's title bar.
    Fill(B, TRect{L, T, R + 1, T + Thick + 1}, Ink);
    Fill(B, TRect{L, T, L + 1, Bt + 1}, Ink);
    Fill(B, TRect{R, T, R + 1, Bt + 1}, Ink);
    Fill(B, TRect{L, Bt, R + 1, Bt + 1}, Ink);
    break;
  case TButtonGlyph::Restore: {
    // The offset between the two windows, at least 2 so that their lines stay apart. The rear
    // window gets only its top and right sides; the rest would lie behind the front one.
    const int S = std::max(2, (R - L) / 3);
    // The window behind, then the one in front.
    Fill(B, TRect{L + S, T, R + 1, T + Thick}, Ink);
    Fill(B, TRect{R, T, R + 1, Bt - S + 1}, Ink);
    Fill(B, TRect{L, T + S, R - S + 1, T + S + Thick}, Ink);
    Fill(B, TRect{L, T + S, L + 1, Bt + 1}, Ink);
    Fill(B, TRect{R - S, T + S, R - S + 1, Bt + 1}, Ink);
    Fill(B, TRect{L, Bt, R - S + 1, Bt + 1}, Ink);
    break;
  }
  case TButtonGlyph::DockBack: {
    // A window with its pane on the left: the panel goes back to its place.
    Fill(B, TRect{L, T, R + 1, T + 1}, Ink);
    Fill(B, TRect{L, Bt, R + 1, Bt + 1}, Ink);
    Fill(B, TRect{L, T, L + 1, Bt + 1}, Ink);
    Fill(B, TRect{R, T, R + 1, Bt + 1}, Ink);
    // Fills the left half over the outline: with L 4 and R 11, columns 4 to 7.
    Fill(B, TRect{L, T, L + (R - L) / 2 + 1, Bt + 1}, Ink);
    break;
  }
  case TButtonGlyph::Layout: {
    // Four small buttons: the panel's buttons laid out anew.
    const int Mx = (L + R) / 2, My = (T + Bt) / 2;
    // Column Mx and row My stay free as the gap between the four blocks.
    Fill(B, TRect{L, T, Mx, My}, Ink);
    Fill(B, TRect{Mx + 1, T, R + 1, My}, Ink);
    Fill(B, TRect{L, My + 1, Mx, Bt + 1}, Ink);
    Fill(B, TRect{Mx + 1, My + 1, R + 1, Bt + 1}, Ink);
    break;
  }
  case TButtonGlyph::Back:
  case TButtonGlyph::Forward: {
    // A solid triangle pointing the way the history goes.
    const int My = (T + Bt) / 2, Half = std::max(1, (Bt - T) / 2);
    const bool Left = Glyph == TButtonGlyph::Back;
    // Centres the triangle: L 4, R 11 and Half 2 put the tip of Back in column 6 and that of
    // Forward in column 9. Each further column grows by one pixel above and below.
    const int Tip = Left ? L + (R - L - Half) / 2 : R - (R - L - Half) / 2;
    for (int I = 0; I <= Half; ++I) {
      const int X = Left ? Tip + I : Tip - I;
      Fill(B, TRect{X, My - I, X + 1, My + I + 1}, Ink);
    }
    break;
  }
  }
}

// The four frames (normal, hover, pressed, inactive window): Background
// gives each row's colour under a frame, Faces the chip of each frame.
void DrawStrip(TSkinPicture &Picture, int Width, int Height, TButtonGlyph Glyph,
               const std::function<TColor(bool Active, int Row)> &Background,
               const std::array<TColor, 4> &Faces, TColor Outline, TColor InactiveOutline,
               TColor InactiveInk)
{
  TBitmap B(4 * Width, Height);
  const std::array<bool, 4> ActiveFrame{true, true, true, false};
  for (int F = 0; F < 4; ++F) {
    const int X0 = F * Width;
    // The background goes in first, since it has to show at the corners the rounded chip leaves
    // open.
    for (int Y = 0; Y < Height; ++Y)
      Fill(B, TRect{X0, Y, X0 + Width, Y + 1}, Background(ActiveFrame[size_t(F)], Y));
    TCanvas &Cv = B.Canvas();
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(Faces[size_t(F)]);
    // Has to be set for each frame: the Close glyph may have left the pen 2 wide.
    Cv.Pen().SetWidth(1);
    Cv.Pen().SetColor(ActiveFrame[size_t(F)] ? Outline : InactiveOutline);
    // Leaves the corners (and so the bottom-left key pixel) free.
    Cv.RoundRect(X0, 0, X0 + Width, Height, 5, 5);
    // The pressed frame's glyph moves one pixel right and down while its chip stays in place.
    const int Shift = F == 2 ? 1 : 0;
    DrawGlyph(B, X0 + Shift, Shift, Width, Height, Glyph,
              ActiveFrame[size_t(F)] ? clWhite : InactiveInk);
  }
  Picture.Assign(B);
}

} // namespace

// Top is the button's row in the band: with Top 4 its first row takes the shade of band row 4. The
// faces are listed in frame order, and only the hover and pressed ones of a closing button turn
// red.
void DrawButtonStrip(TSkinPicture &Picture, int Width, int Height, TButtonGlyph Glyph,
                     const TSkinPalette &Palette, int Top, int BandHeight)
{
  const bool Closing = Glyph == TButtonGlyph::Close;
  // On the caption's shade also when transparent: the chip's soft edge then
  // blends into what the band shows around it.
  DrawStrip(
      Picture, Width, Height, Glyph,
      [&](bool Active, int Y) {
        // A BandHeight below the button's own height is raised to it, so the shade still has rows
        // to run over.
        return CaptionShade(Palette, Active, Top + Y, std::max(BandHeight, Height));
      },
      {Lighter(Palette.CaptionTop, 0.18),
       Closing ? RGBColor(200, 64, 56) : Lighter(Palette.CaptionTop, 0.38),
       Closing ? RGBColor(150, 40, 36) : Darker(Palette.CaptionBottom, 0.25), Palette.InactiveTop},
      Palette.Outline, Darker(Palette.InactiveBottom, 0.3), Lighter(Palette.InactiveBottom, 0.7));
}

void DrawFlatButtonStrip(TSkinPicture &Picture, int Width, int Height, TButtonGlyph Glyph,
                         TColor Band, TColor Chip)
{
  // Lies 60 per cent of the way from the chip to the band, so the button of an inactive window
  // fades into its surroundings.
  const TColor Grey = Mix(Chip, Band, 0.6);
  DrawStrip(
      Picture, Width, Height, Glyph, [&](bool, int) { return Band; },
      {Chip, Lighter(Chip, 0.3), Darker(Chip, 0.3), Grey}, Darker(Chip, 0.35), Darker(Grey, 0.2),
      Lighter(Grey, 0.6));
}

const TSkinPicture &ProgramIcon()
{
  // The picture is drawn once, on the first call. The lambda returns a reference to its own
  // static, which outlives the call, so callers may keep the result.
  static const TSkinPicture &Icon = []() -> TSkinPicture & {
    static TSkinPicture P;
    TBitmap B(16, 16);
    // The key colour goes under everything; the rectangle starts one pixel in, so a margin of it
    // remains around the icon.
    Fill(B, TRect{0, 0, 16, 16}, KeyColour);
    TCanvas &Cv = B.Canvas();
    Cv.Pen().SetColor(RGBColor(34, 48, 84));
    Cv.Brush().SetStyle(bsSolid);
    Cv.Brush().SetColor(RGBColor(250, 246, 232));
    Cv.Rectangle(1, 1, 15, 15);
    // A quaver: head, stem and flag.
    Cv.Brush().SetColor(RGBColor(20, 24, 36));
    Cv.Pen().SetColor(RGBColor(20, 24, 36));
    Cv.Ellipse(4, 9, 9, 13);
    Fill(B, TRect{8, 3, 9, 11}, RGBColor(20, 24, 36));
    Line(B, 9, 3, 12, 6, RGBColor(20, 24, 36));
    Line(B, 12, 6, 12, 8, RGBColor(20, 24, 36));
    // Set last, so the bottom-left key pixel holds the key colour whatever was drawn before.
    B.SetPixel(0, 15, KeyColour);
    P.Assign(B);
    return P;
  }();
  return Icon;
}

} // namespace nv
