// Measure items that carry text or a small drawing of their own: lyric
// syllables, text directions and part labels (TNvLyric), chord symbols
// (TNvChord), chord diagrams (TNvFrame) and guitar bends (TNvBend). Each keeps
// its fixed record byte for byte and reads its texts and lists after it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvItem.h"
#include "model/items/NvPlayInstruction.h"
#include "platform/rtl/StringList.h"

namespace nv {

// Types 33 (lyric syllable), 34 (text direction) and 35 (part label).
class TNvLyric : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 24;
  // Flags: a hyphen stands before the syllable; the MIDI import's "/" lyric.
  static constexpr uint8_t kContinuesWord = 0x01;
  // Bits 2-3 of a text direction that an import frames: a rectangle, an
  // oval round the text, or a circle.
  static constexpr int kFrameShift = 2;
  static constexpr uint8_t kRectangleFrame = 1;
  static constexpr uint8_t kOvalFrame = 2;
  static constexpr uint8_t kCircleFrame = 3;
  uint8_t Frame() const { return (Flags() >> kFrameShift) & 3; }
  static constexpr uint8_t kSlashLyric = 0x02;

  explicit TNvLyric(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Start, 0)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 2)
  // Bit 0 continues a word, bit 1 "/" lyric, bits 4-5 alignment (1 centred,
  // 2 right, else left).
  NV_ITEM_FIELD(uint8_t, Flags, 3)
  NV_ITEM_FIELD(int16_t, XOffset, 4)
  NV_ITEM_FIELD(int16_t, YOffset, 6)
  // Points; 0 means 8.
  NV_ITEM_FIELD(uint8_t, FontSize, 8)
  NV_ITEM_FIELD(uint8_t, FontStyle, 9)
  NV_ITEM_FIELD(uint32_t, Color, 12)
  // Degrees; 0 not rotated.
  NV_ITEM_FIELD(uint16_t, Angle, 16)
  // Set by the layout when it measures the unrotated text.
  NV_ITEM_FIELD(uint16_t, CachedWidth, 18)
  NV_ITEM_FIELD(uint16_t, CachedHeight, 20)
  // The verse.
  NV_ITEM_FIELD(uint8_t, LyricLine, 22)

  uint8_t Alignment() const { return (Flags() >> 4) & 3; }

  // The text lines (UTF-8).
  TStringList &Lines() { return FLines; }
  const TStringList &Lines() const { return FLines; }
  // Empty: the layout's default face.
  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }
  const TNvPlayInstruction *PlayInstruction() const { return FPlayInstruction.get(); }
  void SetPlayInstruction(std::unique_ptr<TNvPlayInstruction> V)
  {
    FPlayInstruction = std::move(V);
  }

  // The record, the font name, new copies of the lines and the play
  // instruction (a source without one removes this item's).
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  // Runtime, never stored.
  TNvVoiceAddress VoiceAddress;
  // A lyric syllable sung over a melisma: a line runs from it to the last
  // note of its voice before the next syllable of its verse. Only an import
  // sets it; stored documents have no such kind.
  bool Extender = false;
  // 0x40 highlighted as sounding (NvPlayHighlight.h).
  uint8_t PlayFlags = 0;
  // The MIDI message of a kind-3 play instruction, as the layout decodes it.
  std::vector<uint8_t> MIDIData;

private:
  TStringList FLines;
  std::string FFontName;
  std::unique_ptr<TNvPlayInstruction> FPlayInstruction;
};

// One text run of a chord symbol.
struct TNvChordRun
{
  static constexpr size_t kDataSize = 5;

  // 0 not interpreted, 1 font style, 2 index of the run it follows, 3-4 level.
  std::array<uint8_t, kDataSize> Data{};
  std::string Text;
  // Written by the layout: start x, y and end x.
  int16_t XStart = 0;
  int16_t Y = 0;
  int16_t XEnd = 0;

  uint8_t Style() const { return Data[1]; }
  // The run starts where run Follows() ends when that index is below its own.
  uint8_t Follows() const { return Data[2]; }
  // Steps of 32 internal units, upward negative.
  int16_t Level() const { return static_cast<int16_t>(Data[3] | (Data[4] << 8)); }

  bool operator==(const TNvChordRun &) const = default;
};

// Type 31, a chord symbol.
class TNvChord : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 20;

  explicit TNvChord(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Start, 0)
  NV_ITEM_FIELD(int16_t, XOffset, 4)
  NV_ITEM_FIELD(int16_t, YOffset, 6)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 8)
  NV_ITEM_FIELD(uint32_t, Color, 12)
  // Points; 0 the default size.
  NV_ITEM_FIELD(uint8_t, FontSize, 16)
  NV_ITEM_FIELD(uint8_t, FontStyle, 17)
  // How the symbol stands at its tick: centred (0), or starting at the left
  // of the heads there, as imported symbols do.
  NV_ITEM_FIELD(uint8_t, Alignment, 18)
  static constexpr uint8_t kAlignCentred = 0;
  static constexpr uint8_t kAlignHeadsLeft = 1;

  std::vector<TNvChordRun> &Runs() { return FRuns; }
  const std::vector<TNvChordRun> &Runs() const { return FRuns; }
  // The chord structure (the importers' code in its first bytes; the Flags
  // of the score's GetChordText).
  std::vector<uint8_t> &Structure() { return FStructure; }
  const std::vector<uint8_t> &Structure() const { return FStructure; }
  void SetStructureLength(size_t Length) { FStructure.resize(Length); }
  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }

  // The record, the runs, the structure and the font name.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  TNvVoiceAddress VoiceAddress; // runtime

private:
  std::vector<TNvChordRun> FRuns;
  std::vector<uint8_t> FStructure;
  std::string FFontName;
};

// Type 36, a chord diagram.
class TNvFrame : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 16;
  static constexpr uint8_t kDefaultFrets = 5;
  // A string entry's mark: open, muted, else a number above the string.
  static constexpr uint8_t kOpenString = 0;
  static constexpr uint8_t kMutedString = 255;
  using TStringEntry = std::array<uint8_t, 3>;

  explicit TNvFrame(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Start, 0)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 6)
  NV_ITEM_FIELD(uint8_t, StringCount, 8)
  NV_ITEM_FIELD(uint8_t, FretCount, 10)
  // 0: the diagram starts at the nut; otherwise the fret shown is this + 1.
  NV_ITEM_FIELD(uint8_t, FirstFret, 11)
  NV_ITEM_FIELD(uint32_t, Color, 12)

  // Bytes kept for whoever wrote them.
  std::vector<uint8_t> &RawBlock() { return FRawBlock; }
  const std::vector<uint8_t> &RawBlock() const { return FRawBlock; }
  // One byte per fret row shown: non-zero, a barre to the last string.
  std::vector<uint8_t> &FretValues() { return FFretValues; }
  const std::vector<uint8_t> &FretValues() const { return FFretValues; }
  // Per string: 0 not interpreted, 1 the mark, 2 the row of the dot (1-based).
  std::vector<TStringEntry> &StringEntries() { return FStrings; }
  const std::vector<TStringEntry> &StringEntries() const { return FStrings; }
  // Empty: the score's text-font slot 12.
  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }

  // String entry Index; the first one when Index is out of range, all zero
  // when there is none.
  TStringEntry GetEntry(int Index) const;
  // The per-fret byte Index; the first one when Index is out of range, 0
  // when there is none.
  uint8_t GetLineValue(int Index) const;

  // The record, the raw block, the per-fret bytes, the string entries and
  // the font name.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  TNvVoiceAddress VoiceAddress; // runtime

private:
  std::vector<uint8_t> FRawBlock;
  std::vector<uint8_t> FFretValues;
  std::vector<TStringEntry> FStrings;
  std::string FFontName;
};

// Type 119, a guitar bend.
class TNvBend : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 28;

  explicit TNvBend(TNvItemOwner *AOwner);

  // The figure: 0-1 a rise, 2-3 rise and release, 4 and up rise, hold and
  // release; even kinds straight, odd kinds curved.
  NV_ITEM_FIELD(uint8_t, BendKind, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)
  // Internal units: anchor to the top of the rise, the segment after it,
  // the release after a hold, the height of the rise.
  NV_ITEM_FIELD(uint16_t, FirstWidth, 4)
  NV_ITEM_FIELD(uint16_t, SecondWidth, 6)
  NV_ITEM_FIELD(uint16_t, ThirdWidth, 8)
  NV_ITEM_FIELD(uint16_t, Height, 10)
  NV_ITEM_FIELD(int16_t, XOffset, 12)
  NV_ITEM_FIELD(int16_t, YOffset, 14)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 18)
  NV_ITEM_FIELD(uint8_t, Size, 19)
  NV_ITEM_FIELD(uint32_t, Color, 20)
  NV_ITEM_FIELD(uint8_t, FontStyle, 24)

  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }
  const std::string &Text() const { return FText; }
  void SetText(const std::string &V) { FText = V; }

  // The record and both texts.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  TNvVoiceAddress VoiceAddress; // runtime

private:
  std::string FFontName;
  std::string FText;
};

} // namespace nv
