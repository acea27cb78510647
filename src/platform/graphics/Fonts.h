// Logical fonts (`TFont`) and the faces behind them.
//
// A face name resolves through an explicit substitution table to a font file
// of the Debian font packages, so measuring and drawing do not depend on what
// fontconfig would pick: "Arial" is Liberation Sans, "Times New Roman"
// Liberation Serif, "Courier New" Liberation Mono, "Monotype Corsiva" URW
// Z003, "Modern No. 20" URW C059; every other unknown face is Liberation Sans.
// The music faces "Orlenza Symbols" and "Orlenza Jazz Symbols" are the files
// OrlenzaSymbols.ttf and OrlenzaJazzSymbols.ttf of the program folder. A face
// whose file is missing falls back quietly to the default face.
#pragma once

#include "platform/graphics/GraphicsObject.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nv {

enum TFontStyle : std::uint8_t
{
  fsBold,
  fsItalic,
  fsUnderline,
  fsStrikeOut
};

// A set of font styles; Bits() is the set's byte as documents store it
// (bit 0 bold, 1 italic, 2 underline, 3 strike-out).
class TFontStyles
{
public:
  constexpr TFontStyles() = default;
  constexpr TFontStyles(std::initializer_list<TFontStyle> Styles)
  {
    for (TFontStyle S : Styles)
      FBits |= std::uint8_t(1u << S);
  }
  static constexpr TFontStyles FromBits(std::uint8_t Bits)
  {
    TFontStyles S;
    S.FBits = Bits & 0x0F;
    return S;
  }
  constexpr std::uint8_t Bits() const { return FBits; }
  constexpr bool Contains(TFontStyle S) const { return (FBits >> S) & 1u; }
  constexpr TFontStyles &Include(TFontStyle S)
  {
    FBits |= std::uint8_t(1u << S);
    return *this;
  }
  constexpr TFontStyles &Exclude(TFontStyle S)
  {
    FBits &= std::uint8_t(~(1u << S));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
  std::uint8_t FBits = 0;
};

// Character sets of a logical font. A font with SYMBOL_CHARSET, and every
// music face, takes text as byte codes: one byte is the glyph of that code.
constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SYMBOL_CHARSET = 2;

// The music faces and their files in the program folder.
inline constexpr const char *MusicFaceName = "Orlenza Symbols";
inline constexpr const char *JazzMusicFaceName = "Orlenza Jazz Symbols";
inline constexpr const char *MusicFontFile = "OrlenzaSymbols.ttf";
inline constexpr const char *JazzMusicFontFile = "OrlenzaJazzSymbols.ttf";

// The value of a logical font: what measuring and drawing read, and what a
// recording canvas keeps of each call.
struct TFontData
{
  std::string Name = "MS Sans Serif";
  // Pixels: negative = character (em) height, positive = cell height
  // (ascent + descent), 0 = the default size (12 points).
  int Height = -11;
  // Font resolution that converts Size to Height.
  int PixelsPerInch = 96;
  TFontStyles Style;
  TColor Color = clBlack;
  std::uint8_t Charset = DEFAULT_CHARSET;
  // Escapement, tenths of a degree counter-clockwise about the reference point.
  int Orientation = 0;
  // Average character width in pixels (0 = natural); other widths stretch the
  // glyphs horizontally.
  int Width = 0;

  // Points, from Height at PixelsPerInch (-MulDiv(Height, 72, PixelsPerInch)).
  int Size() const;
  friend bool operator==(const TFontData &, const TFontData &) = default;
};

// A logical font with change notification, as canvases and items hold it.
class TFont : public TGraphicsObject<TFont, TFontData>
{
public:
  const std::string &Name() const { return FData.Name; }
  void SetName(const std::string &Value) { Set(&TFontData::Name, Value); }
  // Points; setting it sets Height = -MulDiv(Size, PixelsPerInch, 72).
  int Size() const { return FData.Size(); }
  void SetSize(int Value);
  int Height() const { return FData.Height; }
  void SetHeight(int Value) { Set(&TFontData::Height, Value); }
  // Changing the resolution keeps Height, so Size reads anew.
  int PixelsPerInch() const { return FData.PixelsPerInch; }
  void SetPixelsPerInch(int Value) { Set(&TFontData::PixelsPerInch, Value); }
  TFontStyles Style() const { return FData.Style; }
  void SetStyle(TFontStyles Value) { Set(&TFontData::Style, Value); }
  TColor Color() const { return FData.Color; }
  void SetColor(TColor Value) { Set(&TFontData::Color, Value); }
  std::uint8_t Charset() const { return FData.Charset; }
  void SetCharset(std::uint8_t Value) { Set(&TFontData::Charset, Value); }
  int Orientation() const { return FData.Orientation; }
  void SetOrientation(int Value) { Set(&TFontData::Orientation, Value); }
  int Width() const { return FData.Width; }
  void SetWidth(int Value) { Set(&TFontData::Width, Value); }
};

// The family that the substitution table names for a face ("Arial" ->
// "Liberation Sans"), before any file is read.
std::string SubstituteFace(const std::string &Face);

// The family of the font file that measuring and drawing use for a face: the
// table's choice when its file loads, else the default face's family; the
// toolkit knows the face by that family from then on.
std::string ResolveFontFamily(const std::string &Face, TFontStyles Style = {});

// Whether the face takes text as byte codes (a music face).
bool IsMusicFace(const std::string &Face);

// Loads the two music fonts from Folder (replacing any loaded before) and
// answers whether both loaded. Without a call, the program folder is used
// when a music face is first needed.
bool RegisterMusicFonts(const std::string &Folder);

} // namespace nv
