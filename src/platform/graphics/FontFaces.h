// Internal to the graphics layer (includes the toolkit): loaded font files,
// the numbers of their own tables, and a logical font resolved to a face and
// a scale. Measuring and drawing both go through here, so they agree glyph
// for glyph. Like the toolkit's fonts, for the main thread.
#pragma once

#include "platform/graphics/Fonts.h"

#include <QFile>
#include <QFont>
#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv {

// The values of a face's 'head', 'hhea', 'OS/2', 'post' and 'hmtx' tables that
// the text metrics are made of, in font units.
struct TFaceTables
{
  int UnitsPerEm = 2048;
  int WinAscent = 0;
  int WinDescent = 0;
  int HheaAscender = 0;
  int HheaDescender = 0;
  int HheaLineGap = 0;
  int AvgCharWidth = 0;
  int MaxAdvance = 0;
  int WeightClass = 400;
  bool Italic = false;
  int UnderlinePosition = 0;
  int UnderlineThickness = 0;
  int StrikeoutPosition = 0;
  int StrikeoutSize = 0;
  std::vector<std::uint16_t> Advances; // by glyph index

  int Advance(std::uint32_t Glyph) const;
};

// One font file, loaded once.
class TFontFace
{
public:
  // nullptr when the file is missing or is not a usable font. With MapFile
  // the file is mapped, not read (see LoadFile): only for files that stay as
  // they are while the program runs, since its faces live as long.
  static std::unique_ptr<TFontFace> LoadFile(const std::string &Path, bool MapFile = false);
  // The toolkit's default face: the last resort when no file of ours loads.
  static std::unique_ptr<TFontFace> SystemDefault();

  const std::string &Family() const { return FFamily; }
  const TFaceTables &Tables() const { return FTables; }
  // Glyph index of a code point by the face's character map (0 = none).
  std::uint32_t GlyphFor(char32_t Code);
  // The outline of a glyph in font units, y downwards from the baseline.
  // Text is drawn from these outlines, so the picture does not depend on the
  // glyph rasteriser's settings (hinting, sub-pixel order) of the machine.
  const QPainterPath &GlyphPath(std::uint32_t Glyph);
  // The face as documents (PDF files, printers) embed it, at PixelSize
  // pixels to the em, with the glyph numbers of GlyphFor; nullptr when it
  // cannot be embedded (text in it is then drawn as outlines). Valid until
  // the next call.
  const QRawFont *DocumentFont(double PixelSize);
  // The face is drawn in byte codes (a music font): documents then take
  // its glyphs as symbols of the private use area.
  void SetByteCodes() { FByteCodes = true; }
  // Makes the face known to the toolkit's font database by its family, for
  // widgets that show it; once, on first need (pages and documents draw
  // without it, and each registration costs a scan of the whole file).
  void RegisterWithToolkit();

private:
  // File: the font file's bytes; empty when Raw comes from the toolkit's
  // font database (which documents embed as it is).
  TFontFace(const QRawFont &Raw, const QByteArray &File);
  // The glyphs of the first 256 codes, as GlyphFor gives them.
  void LoadLowGlyphs();
  // Holds FFile's bytes when they are the file's mapping; first, so that it
  // goes last, after every font made of them.
  std::unique_ptr<QFile> FMappedFile;
  QRawFont FRaw; // at one pixel per font unit
  QByteArray FFile;
  bool FByteCodes = false;
  bool FRegistered = false;
  std::optional<QRawFont> FDocument; // made on first use
  std::map<double, QRawFont> FDocumentSizes;
  // The size asked for last and its font (nullptr: none).
  std::optional<std::pair<double, const QRawFont *>> FLastDocumentSize;
  std::string FFamily;
  TFaceTables FTables;
  static constexpr std::uint32_t NoGlyphYet = ~std::uint32_t(0);
  std::array<std::uint32_t, 256> FLowGlyphs;           // by code
  std::unordered_map<char32_t, std::uint32_t> FGlyphs; // the codes above
  std::unordered_map<std::uint32_t, QPainterPath> FPaths;
};

// A logical font bound to its face: a length of v font units is
// MulDiv(v, ScaleNum, ScaleDen) pixels vertically and MulDiv(v, WidthNum,
// WidthDen) horizontally (these differ when the font has an explicit Width).
struct TResolvedFont
{
  TFontFace *Face = nullptr;
  bool ByteCodes = false;
  int ScaleNum = 1;
  int ScaleDen = 1;
  int WidthNum = 1;
  int WidthDen = 1;

  int Vertical(int Units) const;
  int Horizontal(int Units) const;
  // The face's ascent and descent (its Windows metrics), 0 without a face.
  int Ascent() const;
  int Descent() const;
  double PixelSize() const; // the em, in pixels
  double HorizontalStretch() const;
};

TResolvedFont ResolveFont(const TFontData &Font);

// The face of a name and style through the substitution table; never null
// (the default face, or the toolkit's default as the last resort).
struct TFaceChoice
{
  TFontFace *Face = nullptr;
  bool Music = false;
};
TFaceChoice FindFace(const std::string &Name, TFontStyles Style);

// The glyphs of a text and the pen position before each (integer advances,
// no kerning); Width is the pen position after the last.
struct TGlyphLayout
{
  std::vector<std::uint32_t> Glyphs;
  std::vector<int> X;
  int Width = 0;
};

TGlyphLayout LayoutText(const TResolvedFont &Font, const std::string &Text);
// The same into Layout, whose storage is kept (a canvas lays out thousands
// of texts a page).
void LayoutText(const TResolvedFont &Font, const std::string &Text, TGlyphLayout &Layout);
// Its Width alone (measuring asks for it thousands of times a page).
int LayoutWidth(const TResolvedFont &Font, const std::string &Text);

// The folders of the text faces' files, those files (each folder's, in
// order), and the file of the default face, which every face without a file
// of its own falls back to.
std::vector<std::string> TextFaceFolders();
std::vector<std::string> TextFaceFiles();
std::string DefaultFaceFile();

// A toolkit font for widgets that show a logical font: the resolved family at
// the font's pixel size, unhinted.
QFont ToQFont(const TFontData &Font);

} // namespace nv
