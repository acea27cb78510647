/*
 * Cuts the strip bitmap into one picture per button state and keeps what it has cut, so later
 * paints reuse it. MakeImage fills the plain picture of a state; Draw and DrawShadow each build
 * their own masked list from it and cache that as well. These caches depend on the strip, the
 * image count and the transparent colour, so a change to the strip or the count has to end in
 * Invalidate. CalcButtonLayout stands apart: it is plain arithmetic on sizes and holds no state.
 */
#include "components/controls/ButtonGlyph.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>

namespace nv {

namespace {

// A pixel dark enough to show in the embossed picture of a disabled glyph.
bool Dark(TColor C)
{
  // The weights add up to 100, so a grey keeps its own level: silver (192, 192, 192) gives 192 and
  // does not count as dark, while mid grey (128) does.
  const int Luminance = (GetRValue(C) * 30 + GetGValue(C) * 59 + GetBValue(C) * 11) / 100;
  return Luminance < 192;
}

std::unique_ptr<TImageList> Masked(TBitmap &Image, TColor Transparent)
{
  auto List = std::make_unique<TImageList>(nullptr);
  // An image can be 0 pixels wide when the strip is narrower than its image count, so the list
  // size is kept at 1 or more.
  List->SetSize(std::max(Image.Width(), 1), std::max(Image.Height(), 1));
  List->AddMasked(Image, Transparent);
  return List;
}

} // namespace

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>())
{
}

void TButtonGlyph::SetGlyph(TBitmap &Value)
{
  FGlyph->SetSize(Value.Width(), Value.Height());
  FGlyph->Canvas().Draw(0, 0, Value);
  if (!Empty()) {
    // Read from the new strip before the caches are dropped; an empty bitmap leaves the former
    // colour in place.
    FTransparentColor = FGlyph->Pixel(0, FGlyph->Height() - 1);
    if (FGlyph->Width() % FGlyph->Height() == 0) {
      const int Count = FGlyph->Width() / FGlyph->Height();
      // A 64 by 16 strip gives 4 images. One of 80 by 16 would give 5, so the count set before
      // stays, as it does for a width that is no multiple of the height.
      if (Count > 0 && Count < 5)
        FNumGlyphs = Count;
    }
  }
  Invalidate();
}

void TButtonGlyph::SetNumGlyphs(int Value)
{
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs)
    return;
  FNumGlyphs = Value;
  Invalidate();
}

TSize TButtonGlyph::Size() const
{
  if (FGlyph->Width() == 0 || FGlyph->Height() == 0)
    return TSize{};
  // Whole division drops the remainder: a strip 50 wide with 4 images gives 12 each, and its last
  // 2 columns are not shown.
  return TSize{FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

// Drawing straight on the bitmap that Glyph() hands out does not come through here, so whoever
// does that has to call this too.
void TButtonGlyph::Invalidate()
{
  for (auto &I : FImages)
    I.reset();
  for (auto &M : FMasked)
    M.reset();
  for (auto &S : FShadows)
    S.reset();
}

TBitmap &TButtonGlyph::MakeImage(TButtonState State)
{
  // A reference to the cache slot, so filling Made fills the cache. The picture returned belongs
  // to the cache and lives until Invalidate.
  std::unique_ptr<TBitmap> &Made = FImages[State];
  if (Made)
    return *Made;
  const TSize S = Size();
  Made = std::make_unique<TBitmap>(S.cx, S.cy);
  // The piece of the strip for the state, when it has one.
  int Piece = 0;
  // A strip too short for the state falls back to piece 0: with 3 images bsExclusive shows the up
  // picture, not the down one.
  if (State == bsDisabled && FNumGlyphs > 1)
    Piece = 1;
  else if (State == bsDown && FNumGlyphs > 2)
    Piece = 2;
  else if (State == bsExclusive && FNumGlyphs > 3)
    Piece = 3;
  TCanvas &C = Made->Canvas();
  // With four images of 16 by 16, bsDown copies the columns from 32 up to 48.
  C.CopyRect(TRect{0, 0, S.cx, S.cy}, *FGlyph, TRect{Piece * S.cx, 0, (Piece + 1) * S.cx, S.cy});
  if (State != bsDisabled)
    return *Made;
  const TColor Highlight = ColorToRGB(clBtnHighlight);
  const TColor Shadow = ColorToRGB(clBtnShadow);
  if (Piece == 1) {
    // Its own disabled image in the system's colours.
    for (int Y = 0; Y < S.cy; ++Y)
      for (int X = 0; X < S.cx; ++X) {
        const TColor P = Made->Pixel(X, Y);
        if (P == clWhite)
          Made->SetPixel(X, Y, Highlight);
        else if (P == clGray)
          Made->SetPixel(X, Y, Shadow);
      }
    return *Made;
  }
  // Embossed from the first image: a highlight copy one pixel down and
  // right under a shadow copy, on the transparent ground.
  TBitmap First(S.cx, S.cy);
  // The embossing reads from this copy, because the picture itself is cleared and overwritten
  // below.
  First.Canvas().Draw(0, 0, *Made);
  C.Brush().SetColor(FTransparentColor);
  C.FillRect(TRect{0, 0, S.cx, S.cy});
  auto Ink = [&](int X, int Y) {
    const TColor P = First.Pixel(X, Y);
    return P != FTransparentColor && Dark(P);
  };
  // The highlight goes first so that the shadow pass wins where the two overlap. Ink in the last
  // row or column gets no highlight, as it would fall outside the picture.
  for (int Y = 0; Y < S.cy; ++Y)
    for (int X = 0; X < S.cx; ++X)
      if (Ink(X, Y) && X + 1 < S.cx && Y + 1 < S.cy)
        Made->SetPixel(X + 1, Y + 1, Highlight);
  for (int Y = 0; Y < S.cy; ++Y)
    for (int X = 0; X < S.cx; ++X)
      if (Ink(X, Y))
        Made->SetPixel(X, Y, Shadow);
  return *Made;
}

const TBitmap *TButtonGlyph::Image(TButtonState State)
{
  if (Empty())
    return nullptr;
  return &MakeImage(State);
}

void TButtonGlyph::Draw(TCanvas &Canvas, int X, int Y, TButtonState State)
{
  if (Empty())
    return;
  if (!FMasked[State])
    FMasked[State] = Masked(MakeImage(State), FTransparentColor);
  FMasked[State]->Draw(Canvas, X, Y, 0);
}

void TButtonGlyph::DrawShadow(TCanvas &Canvas, int X, int Y, TButtonState State)
{
  if (Empty())
    return;
  if (!FShadows[State]) {
    TBitmap &Image = MakeImage(State);
    // Works on a copy, since the cached picture also serves Draw and Image. Just the pure black
    // pixels change; other colours stay as they are.
    TBitmap Grey(Image.Width(), Image.Height());
    Grey.Canvas().Draw(0, 0, Image);
    for (int PY = 0; PY < Grey.Height(); ++PY)
      for (int PX = 0; PX < Grey.Width(); ++PX)
        if (Grey.Pixel(PX, PY) == clBlack)
          Grey.SetPixel(PX, PY, clGray);
    FShadows[State] = Masked(Grey, FTransparentColor);
  }
  FShadows[State]->Draw(Canvas, X, Y, 0);
}

TButtonLayoutResult CalcButtonLayout(const TRect &Client, TSize GlyphSize, TSize TextSize,
                                     TButtonLayout Layout, int Margin, int Spacing)
{
  const TSize ClientSize{Client.Width(), Client.Height()};
  const bool Across = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint GlyphPos;
  TPoint TextPos;
  if (Across) {
    // The added 1 rounds an odd remainder up: a glyph 16 high in 23 gives (23 - 16 + 1) / 2 = 4.
    GlyphPos.Y = (ClientSize.cy - GlyphSize.cy + 1) / 2;
    TextPos.Y = (ClientSize.cy - TextSize.cy + 1) / 2;
  } else {
    GlyphPos.X = (ClientSize.cx - GlyphSize.cx + 1) / 2;
    TextPos.X = (ClientSize.cx - TextSize.cx + 1) / 2;
  }
  // With one part missing there is nothing to keep apart. This also turns a Spacing of -1 into 0,
  // so the single part is centred when Margin is -1.
  if (TextSize.cx == 0 || GlyphSize.cx == 0)
    Spacing = 0;
  const int Room = Across ? ClientSize.cx : ClientSize.cy;
  const int Glyph = Across ? GlyphSize.cx : GlyphSize.cy;
  const int Text = Across ? TextSize.cx : TextSize.cy;
  // For Room 100, Glyph 16 and Text 40: Margin -1 with Spacing 4 gives a margin of 41 / 2 = 20;
  // both at -1 give 44 / 3 = 14 for each; Margin 10 with Spacing -1 gives a spacing of (100 - 26 -
  // 40) / 2 = 17.
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (Room - (Glyph + Text)) / 3;
      Spacing = Margin;
    } else
      Margin = (Room - (Glyph + Spacing + Text) + 1) / 2;
  } else if (Spacing == -1)
    Spacing = (Room - (Margin + Glyph) - Text) / 2;
  switch (Layout) {
  case blGlyphLeft:
    GlyphPos.X = Margin;
    TextPos.X = GlyphPos.X + GlyphSize.cx + Spacing;
    break;
  case blGlyphRight:
    // Counted from the far edge: in a width of 100 with margin 20, glyph 16, spacing 4 and text
    // 40, the glyph starts at 64 and the text at 20.
    GlyphPos.X = ClientSize.cx - Margin - GlyphSize.cx;
    TextPos.X = GlyphPos.X - Spacing - TextSize.cx;
    break;
  case blGlyphTop:
    GlyphPos.Y = Margin;
    TextPos.Y = GlyphPos.Y + GlyphSize.cy + Spacing;
    break;
  case blGlyphBottom:
    GlyphPos.Y = ClientSize.cy - Margin - GlyphSize.cy;
    TextPos.Y = GlyphPos.Y - Spacing - TextSize.cy;
    break;
  }
  TButtonLayoutResult Result;
  // Up to here the positions count from the client's own corner; its offset is added once, at the
  // end.
  Result.GlyphPos = TPoint{GlyphPos.X + Client.Left, GlyphPos.Y + Client.Top};
  Result.TextBounds =
      TRect{TextPos.X + Client.Left, TextPos.Y + Client.Top, TextPos.X + Client.Left + TextSize.cx,
            TextPos.Y + Client.Top + TextSize.cy};
  return Result;
}

} // namespace nv
