// Internal to the graphics layer (includes the toolkit): fonts as the PDF
// writer embeds them. The writer embeds a subset of a font, and writes the
// text drawn in it as text, only when the font comes from the toolkit's font
// database. So a font file of ours is registered there once more under a
// family of its own (an installed font of the same family, in another
// format, could be taken in its place otherwise), and the font taken back
// is checked to be the file's, glyph for glyph. Main thread only.
#pragma once

#include <QByteArray>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <string>

namespace nv {

// The sfnt font File with its family renamed to Family (ASCII), every other
// name, table and glyph kept; empty when File is not one sfnt font.
QByteArray WithFamilyName(const QByteArray &File, const std::string &Family);

// The sfnt font File with a character map that maps U+F000 + code (the
// private use of symbol fonts) to Glyphs[code], and nothing else; empty
// when File is not one sfnt font.
QByteArray WithSymbolCharacterMap(const QByteArray &File,
                                  const std::array<std::uint32_t, 256> &Glyphs);

// The sfnt font File with its Unicode character map of the Basic
// Multilingual Plane as one direct table (format 10), every code mapped to
// the same glyph of the GlyphCount as before; empty when File is not one
// sfnt font or its map has another form (see DocumentFonts.cpp).
QByteArray WithDirectCharacterMap(const QByteArray &File, int GlyphCount);

// The font of File, which Loaded is loaded from, as documents embed it, at
// one pixel per font unit, a TrueType text face without its hinting (see
// DocumentFonts.cpp); an invalid font when it cannot be embedded: File
// is malformed or a collection, its licence allows no embedding of outlines,
// or the toolkit does not take it. A font drawn in byte codes
// (ByteCodeGlyphs: the glyph of each) maps its glyphs to the private use
// area in the document, so that readers take them as symbols, not as the
// letters and digits the codes are.
QRawFont DocumentFont(const QRawFont &Loaded, const QByteArray &File,
                      const std::array<std::uint32_t, 256> *ByteCodeGlyphs = nullptr);

} // namespace nv
