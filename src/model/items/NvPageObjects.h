// Free objects placed on pages rather than in the music: text blocks
// (TNvText), pictures (TNvImage), lines (TNvLine), rectangles and ellipses
// (TNvRectangle), arcs, pies and chords (TNvArc) and page numbers or date
// stamps (TNvPageMark). They live in the score's or a part's page-object list
// or in a user symbol. Coordinates are internal units on the page; the page
// number is 1-based, 0 meaning every page; a set layer bit puts the object
// behind the music.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvItem.h"
#include "platform/graphics/Picture.h"
#include "platform/rtl/StringList.h"

namespace nv {

// The box that most page objects keep at the start of their record.
#define NV_PAGE_BOX_FIELDS                                                                         \
  NV_ITEM_FIELD(int16_t, X, 0)                                                                     \
  NV_ITEM_FIELD(int16_t, Y, 2)                                                                     \
  NV_ITEM_FIELD(uint16_t, Width, 4)                                                                \
  NV_ITEM_FIELD(uint16_t, Height, 6)

// The most bytes an embedded picture, sound or object may hold.
inline constexpr int64_t kMaxEmbeddedBytes = int64_t(256) << 20;

class TNvRecord;

// Checks a payload length that a record states (pictures, sounds, embedded
// objects): raises ERecordError with Message when it is negative, beyond
// the bytes left in the record or beyond kMaxEmbeddedBytes, so nothing is
// allocated for it.
void CheckPayloadLength(TNvRecord &Record, int64_t Length, const char *Message);

// One run of a text block's run table, laid out by the layout.
struct TNvTextRun
{
  uint8_t Type = 0; // 0 text
  int StringIndex = 0;
  int First = 0; // characters First .. Last of the string
  int Last = 0;
  uint8_t Style = 0;
  uint8_t Size = 0; // points
  std::string FontName;
  // Written by the layout.
  int32_t X = 0;
  int32_t Y = 0;
  int32_t EndX = 0;
  int32_t Bottom = 0;
  int32_t CharPosition = 0;
};

// Type 200, a text block.
class TNvText : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 28;

  explicit TNvText(TNvItemOwner *AOwner);

  // Width and height are set by the layout.
  NV_PAGE_BOX_FIELDS
  NV_ITEM_FIELD(uint16_t, Page, 8)
  // Bit 0 behind the music; bits 4-5 alignment: 0 left, 1 centred, 2 right.
  NV_ITEM_FIELD(uint8_t, Flags, 10)
  // Points; 0 the painter's default.
  NV_ITEM_FIELD(uint8_t, FontSize, 11)
  NV_ITEM_FIELD(uint8_t, FontStyle, 12)
  NV_ITEM_FIELD(uint32_t, Color, 16)
  NV_ITEM_FIELD(int16_t, Angle, 20)
  // The MusicXML import's credit placement (1-5).
  NV_ITEM_FIELD(uint8_t, Placement, 22)

  bool BehindMusic() const { return (Flags() & 1) != 0; }
  uint8_t Alignment() const { return (Flags() >> 4) & 3; }

  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }
  TStringList &Lines() { return FLines; }
  const TStringList &Lines() const { return FLines; }
  // Turned into the shown text by the score's OnParceLink.
  const std::string &LinkText() const { return FLinkText; }
  void SetLinkText(const std::string &V) { FLinkText = V; }

  // The record, font name, link text and new copies of the lines; width
  // and height 0 until the next layout.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  // Runtime: lines of runs, filled by the layout.
  std::vector<std::vector<TNvTextRun>> Runs;

private:
  std::string FFontName;
  TStringList FLines;
  std::string FLinkText;
};

// The picture header's tag and kinds.
inline constexpr uint16_t kPictureTag = 1;
enum TNvPictureKind : uint16_t
{
  pkBitmap = 256,
  pkGif = 257,
  pkJpeg = 258,
  pkIcon = 259,
  pkMetafile = 260,
};

// Type 201, a picture.
class TNvImage : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 16;
  static constexpr uint8_t kStretch = 0x40; // stretched to the box
  static constexpr uint8_t kCenter = 0x80;  // centred in the box at its own size

  explicit TNvImage(TNvItemOwner *AOwner);

  NV_PAGE_BOX_FIELDS
  NV_ITEM_FIELD(uint16_t, Page, 8)
  // Bit 0 behind the music, bit 6 stretch, bit 7 centre; neither: its own
  // size at the top-left corner.
  NV_ITEM_FIELD(uint8_t, Flags, 10)

  bool BehindMusic() const { return (Flags() & 1) != 0; }

  TPicture &Picture() { return FPicture; }
  const TPicture &Picture() const { return FPicture; }
  const std::string &Text() const { return FText; }
  void SetText(const std::string &V) { FText = V; }

  // The record, a copy of the picture and its text.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

private:
  TPicture FPicture;
  std::string FText;
};

// Type 202, a line from (X1, Y1) to (X2, Y2).
class TNvLine : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 20;

  explicit TNvLine(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(int16_t, X1, 0)
  NV_ITEM_FIELD(int16_t, Y1, 2)
  NV_ITEM_FIELD(int16_t, X2, 4)
  NV_ITEM_FIELD(int16_t, Y2, 6)
  NV_ITEM_FIELD(uint16_t, Page, 8)
  // High nibble the start's arrowhead, low nibble the end's (0 none, 1-3).
  NV_ITEM_FIELD(uint8_t, LineEnds, 10)
  NV_ITEM_FIELD(uint8_t, PenWidth, 11)
  NV_ITEM_FIELD(uint32_t, Color, 12)
  NV_ITEM_FIELD(uint8_t, PenStyle, 16)

  uint8_t StartArrow() const { return LineEnds() >> 4; }
  uint8_t EndArrow() const { return LineEnds() & 15; }
  // A line has no layer bit of its own: bit 0 of the line-ends byte is
  // part of the end arrowhead's style, and taking it for the layer would
  // drop every line ending in arrowhead 1 or 3 behind the music. Lines
  // stand in front.
  bool BehindMusic() const { return false; }
};

// Types 203 (rectangle) and 204 (ellipse); the type comes from the creator.
class TNvRectangle : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 26;

  explicit TNvRectangle(TNvItemOwner *AOwner);

  NV_PAGE_BOX_FIELDS
  NV_ITEM_FIELD(uint16_t, Page, 8)
  NV_ITEM_FIELD(uint8_t, Flags, 10)
  NV_ITEM_FIELD(uint8_t, PenWidth, 11)
  NV_ITEM_FIELD(uint32_t, PenColor, 12)
  NV_ITEM_FIELD(uint8_t, PenStyle, 16)
  NV_ITEM_FIELD(uint32_t, BrushColor, 20)
  // 0 solid fill, 1 no fill, other values a hatch.
  NV_ITEM_FIELD(uint8_t, BrushStyle, 24)

  bool BehindMusic() const { return (Flags() & 1) != 0; }
};

// Types 205 (arc), 206 (pie) and 207 (chord); the type comes from the creator.
class TNvArc : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 34;

  explicit TNvArc(TNvItemOwner *AOwner);

  // The bounding box, then the two radial points that end the figure.
  NV_PAGE_BOX_FIELDS
  NV_ITEM_FIELD(int16_t, X3, 8)
  NV_ITEM_FIELD(int16_t, Y3, 10)
  NV_ITEM_FIELD(int16_t, X4, 12)
  NV_ITEM_FIELD(int16_t, Y4, 14)
  NV_ITEM_FIELD(uint16_t, Page, 16)
  NV_ITEM_FIELD(uint8_t, Flags, 18)
  NV_ITEM_FIELD(uint8_t, PenWidth, 19)
  NV_ITEM_FIELD(uint32_t, PenColor, 20)
  NV_ITEM_FIELD(uint8_t, PenStyle, 24)
  NV_ITEM_FIELD(uint32_t, BrushColor, 28)
  NV_ITEM_FIELD(uint8_t, BrushStyle, 32)

  bool BehindMusic() const { return (Flags() & 1) != 0; }
};

// Type 215, a page number or a date and time stamp.
class TNvPageMark : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 28;
  // Documents before this version kept the format in the low nibble.
  static constexpr uint16_t kHighNibbleFormatVersion = 1027;

  explicit TNvPageMark(TNvItemOwner *AOwner);

  // Width and height are set by the layout.
  NV_PAGE_BOX_FIELDS
  // 0 page number; otherwise date and time.
  NV_ITEM_FIELD(uint8_t, Kind, 8)
  NV_ITEM_FIELD(uint16_t, Page, 10)
  // Bit 0 behind the music; high nibble the number or date format.
  NV_ITEM_FIELD(uint8_t, Format, 12)
  NV_ITEM_FIELD(uint8_t, FontSize, 13)
  NV_ITEM_FIELD(uint8_t, FontStyle, 14)
  NV_ITEM_FIELD(uint32_t, Color, 16)
  NV_ITEM_FIELD(int16_t, Angle, 20)
  // Added to the page index.
  NV_ITEM_FIELD(uint16_t, NumberOffset, 22)
  // Bits 0-1 horizontal, bits 2 and up vertical.
  NV_ITEM_FIELD(uint8_t, Alignment, 24)

  bool BehindMusic() const { return (Format() & 1) != 0; }

  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }

  // The record and the font name; width and height 0 until the next layout.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

private:
  std::string FFontName;
};

} // namespace nv
