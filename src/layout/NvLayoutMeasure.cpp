// Measuring shared by the column builder and pagination.
#include "layout/NvLayoutMeasure.h"

#include <algorithm>

#include "layout/NvCalcRecords.h"
#include "model/NvTypes.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Canvas.h"

namespace nv {

namespace {

// Measures texts, music glyphs, clefs and key signatures by setting the font of the caller's
// canvas and asking it for widths. That font is shared state: the measuring functions leave the
// last font they set selected, except that ClefWidth puts the caller's font back after the
// tablature letter. ClefWidth otherwise depends on the font being set beforehand, while
// MarkGlyphWidth and CustomKeyWidth go through MusicGlyphWidth, which sets face, style and size
// itself. Clef extents and accidental counts follow from the code alone.
constexpr int kClefLetterSlot = 3; // text-font slot of the tablature clef's letter
constexpr int kKeyWords = 7;

int GlyphWidth(const TCanvas &Canvas, int Glyph)
{
  return Canvas.TextWidth(std::string(1, static_cast<char>(Glyph)));
}

} // namespace

int MeasuringSize(uint8_t FontSize)
{
  return FontSize ? FontSize * 8 : 64;
}

std::string ChordSymbolFace(const TNvScore &Score, const TNvChord &Chord)
{
  // The score's text font list holds the chord symbols' font at this slot.
  constexpr int kChordSymbolSlot = 10;
  return Chord.FontName().empty() ? Score.TextFont(kChordSymbolSlot) : Chord.FontName();
}

void SetMeasureFont(TCanvas &Canvas, const std::string &Face, int Size, uint8_t StyleBits)
{
  TFont &Font = Canvas.Font();
  Font.SetPixelsPerInch(96);
  Font.SetName(Face);
  Font.SetStyle(TFontStyles::FromBits(StyleBits));
  Font.SetSize(std::max(Size, 1));
}

void SelectLayoutSymbolFont(TCanvas &Canvas, const TNvScore &Score, int FontIndex)
{
  // No user symbol set is ever made, so every index beyond the list
  // selects the first music font.
  const TStringList &Fonts = Score.MusicFonts();
  // An empty list has no first entry to fall back on, so the score's current music font stands in.
  if (Fonts.Count() == 0) {
    Canvas.Font().SetName(Score.CurrentMusicFont());
    return;
  }
  Canvas.Font().SetName(Fonts.Strings(FontIndex >= 0 && FontIndex < Fonts.Count() ? FontIndex : 0));
}

int MeasureText(TCanvas &Canvas, const std::string &Face, int Size, uint8_t StyleBits,
                const std::string &Text)
{
  SetMeasureFont(Canvas, Face, Size, StyleBits);
  return Canvas.TextWidth(Text);
}

int MusicGlyphWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex, int Glyph, int Size)
{
  // Returns before the canvas is touched, so a rejected code leaves the font as it was.
  if (Glyph < 0 || Glyph > 255)
    return 0;
  SelectLayoutSymbolFont(Canvas, Score, FontIndex);
  Canvas.Font().SetPixelsPerInch(96);
  // Clears a bold or italic left by an earlier text measurement, which would carry over into the
  // glyph's width.
  Canvas.Font().SetStyle({});
  Canvas.Font().SetSize(std::max(Size, 1));
  return GlyphWidth(Canvas, Glyph);
}

int MarkGlyphWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex, uint8_t ItemType,
                   uint8_t Kind)
{
  const auto Width = [&](uint8_t Glyph, int Size) {
    return Glyph ? MusicGlyphWidth(Canvas, Score, FontIndex, Glyph, Size * 8) : 0;
  };
  int U = Width(MarkGlyph(ItemType, Kind), kMarkGlyphSize);
  // Dynamics without a single glyph of their own are spelled from several, whose widths add up.
  if (ItemType == itDynamics && U == 0)
    for (const char Glyph : DynamicsGlyphs(Kind))
      U += Width(static_cast<uint8_t>(Glyph), kMarkGlyphSize);
  // The accidental starts at a fixed shift from the sign's left and may end inside it, so the
  // wider reach counts, not the sum.
  if (ItemType == itTrill)
    if (const uint8_t Accidental = TrillAccidentalGlyph(Kind))
      U = std::max(U, kTrillAccidentalShift * 8 + Width(Accidental, kTrillAccidentalSize));
  return U;
}

int StartClefPoints(int Scale, int StaffSize)
{
  if (Scale == 100 && StaffSize == 100)
    return 18;
  // The product is formed in 64 bits and truncated: scale 50 with staff size 80 gives 7, scale 5
  // with size 100 gives 0 and is raised to 1.
  return static_cast<int>(std::clamp<int64_t>(int64_t{StaffSize} * Scale * 18 / 10000, 1, 0xFFFF));
}

int ClefWidth(TCanvas &Canvas, const TNvScore &Score, int ClefCode, int Glyph)
{
  switch (ClefCode) {
  case 1:
  case 19:
    return GlyphWidth(Canvas, Glyph);
  case 2:
    return GlyphWidth(Canvas, Glyph) + 1;
  case 3:
  case 7:
  case 8:
  case 9:
  case 10:
  case 11:
    return GlyphWidth(Canvas, Glyph) + 3;
  case 4:
  case 5:
    return GlyphWidth(Canvas, Glyph) + 4;
  case 6:
  case 20:
    return GlyphWidth(Canvas, Glyph) + 5;
  case 12:
    return GlyphWidth(Canvas, Glyph) + 6;
  case 13: {
    // MeasureText replaces the whole font, and the caller may go on measuring with its own.
    const TFontData Kept = Canvas.Font().Data();
    const int Width = MeasureText(Canvas, Score.TextFont(kClefLetterSlot), 9, 0, "B") + 3;
    Canvas.Font().SetData(Kept);
    return Width;
  }
  case 14:
    return 8;
  case 15:
    return 6;
  case 16:
  case 17:
    return GlyphWidth(Canvas, Glyph) + 5;
  case 18:
  case 21:
    return GlyphWidth(Canvas, Glyph) + 6;
  default:
    return 0;
  }
}

void SetClefExtent(int ClefCode, TNvCalcItem &Record)
{
  int Top = 0;
  int Bottom = 0;
  switch (ClefCode) {
  case 1:
  case 4:
  case 5:
  case 12:
  case 16:
  case 17:
    Top = -96;
    Bottom = 96;
    break;
  case 7:
  case 10:
    // Equal top and bottom give a shifted position without height.
    Top = Bottom = 48;
    break;
  case 8:
    Top = Bottom = -48;
    break;
  case 9:
    Top = Bottom = 96;
    break;
  case 11:
    Top = Bottom = -96;
    break;
  case 13:
    Top = -24;
    Bottom = 24;
    break;
  case 19: // a line lower than the treble clef
    Top = -48;
    Bottom = 144;
    break;
  case 20: // room for the number above
  case 21:
    Top = -96;
    break;
  // The remaining codes write zeros, so a record keeps no earlier extent.
  default:
    break;
  }
  Record.Bounds.Top = Top;
  Record.Bounds.Bottom = Bottom;
}

int KeyAccidentalCount(int KeyCode)
{
  // Code 13 gives 3 and 21 gives 6; 9 and 20 are cut to 7, negative codes to 0.
  const int Count = KeyCode > 20 ? 6 : KeyCode >= 11 ? KeyCode - 10 : KeyCode;
  return std::clamp(Count, 0, kKeyWords);
}

int CustomKeyGlyph(int Code)
{
  // Codes count from 1, the glyph lookup from 0.
  return Code >= 1 ? AccidentalGlyph(Code - 1) : 0;
}

int CustomKeyWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex,
                   std::span<const uint16_t> Words, int Size)
{
  int Width = 0;
  // The count is capped by the span's size because first() must not ask for more words than there
  // are.
  for (uint16_t Word : Words.first(std::min<size_t>(Words.size(), kKeyWords)))
    if (const int Glyph = CustomKeyGlyph(Word & 0xFF); Glyph != 0)
      Width += MusicGlyphWidth(Canvas, Score, FontIndex, Glyph, Size) + 8;
  return Width;
}

} // namespace nv
