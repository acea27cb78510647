// The music-font glyphs of the marks drawn as one glyph, and of clefs. The
// layout measures a mark's box from the same glyph that the painter draws,
// so one table serves both. Codes are single bytes of the music fonts; 0
// means the mark has no glyph of its own and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nv {

// Accent kinds from here on are playing signs (thumb position, tonguings,
// stopped, heel and toe, ...) and ornaments in glyphs of their own, placed
// apart from the articulations.
inline constexpr int kFirstPlayingSign = 30;

// The glyph of a mark of item type ItemType and kind Kind:
// - dynamics (110): kinds 0-12, "i" (p) to "u" (sforzando); hairpins and
//   every other kind 0;
// - trill (113): the trill sign 0x9D for every kind but 0, a wavy line
//   without the sign (its accidental is a glyph of its own,
//   TrillAccidentalGlyph);
// - turn (114): 0x7C, 0x7D, 0x7E, 0x7F for kinds 0-3, 0xB7 (the inverted
//   vertical turn) for 4;
// - mordent (115): 0x86-0x89 for kinds 0-3;
// - fermata (116): kinds 0, 1, 5, 6, 7, 8 to 0x8C, 0x8D, 0x8E-0x91;
// - accent (117): kinds 0, 1, 3 to 0xA4, 0xA6, 0xA5; 9 to 0xDF; 10-23 to
//   0xA8-0xB5; the signs that the notation has no kind of its own for:
//   24/25 soft accent above/below (0x62, 0x63), 26/27 unstress (0x64,
//   0x76), 28 breath mark 0x60, 29 caesura 0x61, 30 thumb position 0x77,
//   31 double and 32 triple tongue (0x84, 0x85), 33 stopped 0x8A, 34 snap
//   pizzicato 0x8B, 35 heel 0x92, 36 toe 0x93, 37 open 0xA1, 38 half-muted
//   0xA2, 39 fingernails 0x9C, 40 schleifer 0xA3, 41 haydn 0xA7, 42 shake
//   0xB6, 43 left-hand pizzicato 0x81;
// - pedal (121): kind 0 (down) 0x7A "z", kind 1 (up) 0x7B "{";
// - glyph with a line (123): kinds 1-8 to 0x94-0x9B;
// - glyph mark (125): 0x80; note glyphs 131 "g" and 132 "h"; the glyph pair
//   (133): kinds 0 and 1 to 0x82 and 0x83;
// - segno (150) 0x78 "x", coda (151) 0x79 "y".
// Any other type or kind answers 0.
uint8_t MarkGlyph(uint8_t ItemType, uint8_t Kind);

// Dynamics the music fonts have no single glyph for are composed of their
// dynamics letters: kinds 60-79 are pppp, ppppp, pppppp, ffff, fffff,
// ffffff, sfp, sfpp, rf, rfz, n, pf, sfzp, and the texts files give as
// other dynamics ffz, fffz, sfff, sfffz, sffp, mfz and mfp, in that order.
inline constexpr uint8_t kFirstComposedDynamics = 60;
// The kind of a composed dynamics by its letters; 0 when it is none.
uint8_t ComposedDynamicsKind(std::string_view Letters);
// The music font's glyphs of a text of dynamics letters (p, m, f, r, s, z,
// n), such as "ffz"; empty when the text holds any other character.
std::string DynamicsLetterGlyphs(std::string_view Letters);
// The glyphs of a dynamics mark as it is drawn, left to right: the one
// glyph of kinds 0-12, the letters of the composed kinds; empty for every
// other kind (hairpins).
std::string DynamicsGlyphs(uint8_t Kind);

// The head glyph of a notated value: 0xF1 for a maxima (4096 and longer),
// 0xF0 for a long (2048), ")" a breve, "*" a whole, "4" a half, "5" the
// black head of every shorter value.
uint8_t HeadGlyphOfValue(int Value);

// The music-font glyph of an accidental kind, for notes and custom keys
// alike (a custom key's word stores the kind + 1): 64-70 for kinds 0-6,
// 230-233 for 101-104, 234-239 for 133-138; 0 for a kind without one.
uint8_t AccidentalGlyph(int Kind);

// The small accidental after a trill sign: kind 2 a flat (0x40), 3 a sharp
// (0x42), 4 a natural (0x44); 0 for every other kind.
uint8_t TrillAccidentalGlyph(uint8_t Kind);

// Symbol sizes and places of the mark glyphs, in symbol-size units (the
// layout measures at eight times them): every glyph at 18 from the mark's
// left; a trill's accidental at 11, twelve units right of the sign's left.
inline constexpr int kMarkGlyphSize = 18;
inline constexpr int kTrillAccidentalSize = 11;
inline constexpr int kTrillAccidentalShift = 12;

// The glyph of a clef code: 34 (G clef) for 1, 4, 5, 12, 16 and 17; 35 (F
// clef) for 2, 6, 7 and 18; 36 (C clef) for 3 and 8-11; 0 for the
// tablature and percussion clefs 13-15 and for codes outside 1-18, which
// have none.
uint8_t ClefGlyph(int ClefCode);
// The staff spaces from a staff's top line down to a clef glyph's baseline
// (0 for a clef without a glyph).
int ClefBaselineSpaces(int ClefCode);

// The text of a mark drawn as letters in a text font: a fingering (122)
// "0"-"5" for kinds 0-5 and the right hand's "p", "i", "m", "a", "e" for
// kinds 11-15; a technique letter (124) "H", "P", "T", "S" for kinds 0-3.
// Empty for other kinds and types.
std::string MarkLetters(uint8_t ItemType, uint8_t Kind);

// Fingering kinds that carry a number in the mark's value: the fret to stop
// (16) and the string to play on (17, drawn in a circle), as a file gives
// them for a note on a staff of notes.
inline constexpr uint8_t kFretFingering = 16;
inline constexpr uint8_t kStringFingering = 17;
// A fingering's text: its letters by kind, or the number of a fret or
// string kind.
std::string FingeringText(uint8_t Kind, int Value);
// Whether a fingering is one of the right hand's letters, which are written
// larger than the digits.
inline bool IsHandLetterFingering(uint8_t Kind)
{
  return Kind > 9 && Kind < kFretFingering;
}

} // namespace nv
