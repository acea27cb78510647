// What the column builder and pagination measure alike on their measuring
// canvas: fonts, music glyphs and texts, the glyphs of marks, the clefs at
// the start of a column or system (width and vertical extent by clef code)
// and the glyphs of custom key signatures. One table serves both, so a clef or key takes
// the same room at a system start as at a column start.
//
// The canvas measures at 96 pixels per inch: a font set at eight times its
// point size measures internal units, one set at its point size pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace nv {

class TCanvas;
class TNvChord;
class TNvScore;
struct TNvCalcItem;

// The canvas's font: Face at Size points (at least 1), 96 pixels per inch,
// with a font style byte.
void SetMeasureFont(TCanvas &Canvas, const std::string &Face, int Size, uint8_t StyleBits = 0);
// The canvas takes the music font at FontIndex of the score's list, the
// first one for an index beyond it.
void SelectLayoutSymbolFont(TCanvas &Canvas, const TNvScore &Score, int FontIndex);
// The measuring size of a text font size byte: eight times its points, 64
// (8 points) for 0.
int MeasuringSize(uint8_t FontSize);
// The face a chord symbol is set in: its own font, else the score's chord
// symbol text font.
std::string ChordSymbolFace(const TNvScore &Score, const TNvChord &Chord);
// The width of Text in Face at Size with a font style byte.
int MeasureText(TCanvas &Canvas, const std::string &Face, int Size, uint8_t StyleBits,
                const std::string &Text);
// The width of one glyph code in the music font of FontIndex at Size
// (0 for a code outside 0..255).
int MusicGlyphWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex, int Glyph, int Size);
// The width of a mark's glyphs (MarkGlyph) in the music font of FontIndex,
// internal units at 100 %: the glyph at the size it is drawn at, and for a
// trill with an accidental the sign and the accidental where they are drawn.
// 0 for a mark without a glyph.
int MarkGlyphWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex, uint8_t ItemType,
                   uint8_t Kind);

// The font size in points of a clef at a column or system start: 18 at
// Scale and staff size 100, else Scale x size x 18 / 10000 (at least 1).
int StartClefPoints(int Scale, int StaffSize);
// Pixels: Glyph (the clef's ClefGlyph, model/items/NvMarkGlyphs.h, which the
// painter draws) measured in the canvas's font as the caller set it, plus
// the extra space of the clef code; the tablature clef measures its letter
// in text-font slot 3 at 9 points (the caller's font is kept). 0 for codes
// without a clef.
int ClefWidth(TCanvas &Canvas, const TNvScore &Score, int ClefCode, int Glyph);
// The record's top and bottom by clef code, internal units at 100 %.
void SetClefExtent(int ClefCode, TNvCalcItem &Record);

// The number of accidentals of a key code: 1-7 sharps, 11-17 flats (code
// - 10), 6 for codes above 20; damaged codes count at most 7.
int KeyAccidentalCount(int KeyCode);
// The glyph of an accidental code in the low byte of a custom key's word,
// 0 for none.
int CustomKeyGlyph(int Code);
// A custom key signature's width: each word with an accidental, its glyph in
// the music font of FontIndex at Size, plus 8 (at most seven words count).
int CustomKeyWidth(TCanvas &Canvas, const TNvScore &Score, int FontIndex,
                   std::span<const uint16_t> Words, int Size);

} // namespace nv
