// TNvMark: the one item class of every type without a class of its own:
// clefs, key and time signatures, tempo marks, barlines and repeats, measure
// numbers, rehearsal letters, dots, accidentals, tuplets, dynamics,
// articulations, ornaments, lines, jumps, voltas and placed user symbols.
// The type byte says what the mark is; Kind selects the sub-symbol and Value
// carries a number (per type: model/NvTypes.h and the readers of the marks).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/items/NvItem.h"
#include "model/items/NvPlayInstruction.h"

namespace nv {

class TNvVoice;

// Flags of the line marks that imported scores draw: a bracket line (118)
// without the hook of its start or of its end, and a line that joins two
// notes (a glyph line 123 or wavy line 120), which follows its rise and
// stays at its notes' heads.
inline constexpr uint8_t kLineWithoutStartHook = 0x20;
inline constexpr uint8_t kLineWithoutEndHook = 0x40;
inline constexpr uint8_t kLineBetweenNotes = 0x80;
// A tremolo on its note (143) whose strokes run on to a second note of its
// voice, the right-extension word's ticks later: a two-note tremolo. The
// rise is how far the second note's end of the strokes lies lower.
inline constexpr uint8_t kTremoloBetweenNotes = 0x80;
// A pedal mark (121) whose pedal line draws it: it plays, but shows no sign.
inline constexpr uint8_t kPedalDrawnByLine = 0x80;
// A tempo mark (6) that equates its beat note with a second one (a metric
// modulation) instead of giving beats per minute: the right-extension word
// holds the second note's value code (bits 0-3) and dots (bits 4-5).
inline constexpr uint8_t kTempoEquation = 0x80;
// A measure-number mark (27) that numbers the columns from its own on but
// shows no number at its own column: an imported score's first measure,
// which engravers leave unnumbered.
inline constexpr uint8_t kNumberNotAtItsColumn = 0x40;
// A time signature (4) whose components share the first denominator.
inline constexpr uint8_t kTimeSumFlag = 0x10;
// A time signature (4) whose component list stands for it: the components
// are drawn alone ("3+2" over "8", or "3/8 + 2/8" side by side), without
// the total and its parentheses.
inline constexpr uint8_t kTimeComponentsAlone = 0x20;
// A time signature (4) shown by its numerators alone, on the middle line.
inline constexpr uint8_t kTimeNumeratorAlone = 0x40;

class TNvMark : public TNvItem, public TNvPlayInstructionSlot
{
public:
  static constexpr uint16_t kBlockSize = 28;
  // A custom key signature's word list: one word per step.
  static constexpr size_t kKeyWords = 7;
  // Barline kinds beyond the plain forms: a double bar of two heavy bars
  // (type 157); a tick through the top line and a short bar over the middle
  // of each staff (type 7).
  static constexpr uint8_t kHeavyDoubleBar = 1;
  // A multi-measure rest (type 42) of this kind is an H-bar whatever its
  // count; kind 0 draws church-rest blocks for 2 to 9 measures.
  static constexpr uint8_t kMultiRestBar = 1;
  static constexpr uint8_t kTickBarline = 1;
  static constexpr uint8_t kShortBarline = 2;

  explicit TNvMark(TNvItemOwner *AOwner);

  // A key signature (type 3) gets seven zero words.
  void SetItemType(uint8_t Type) override;

  NV_ITEM_FIELD(uint8_t, Kind, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)
  NV_ITEM_FIELD(uint16_t, Value, 4)
  NV_ITEM_FIELD(uint8_t, Flags, 6)
  NV_ITEM_FIELD(int16_t, XOffset, 8)
  NV_ITEM_FIELD(int16_t, YOffset, 10)
  // How far the right end of a line-type mark lies below its left end.
  NV_ITEM_FIELD(int16_t, Rise, 12)
  NV_ITEM_FIELD(uint8_t, StaffVoice, 14)
  NV_ITEM_FIELD(uint8_t, Size, 15)
  NV_ITEM_FIELD(uint32_t, Color, 16)
  // Pen dash style: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
  NV_ITEM_FIELD(uint8_t, LineStyle, 20)
  NV_ITEM_FIELD(uint8_t, FontIndex, 21)
  NV_ITEM_FIELD(int16_t, RightExtension, 22)
  NV_ITEM_FIELD(int16_t, TextOffset, 24)
  NV_ITEM_FIELD(uint8_t, FontStyle, 26)

  const std::string &FontName() const { return FFontName; }
  void SetFontName(const std::string &V) { FFontName = V; }
  // The volta label (type 171).
  const std::string &Label() const { return FLabel; }
  void SetLabel(const std::string &V) { FLabel = V; }
  // The custom key's seven words (type 3), the tuplet's note durations
  // (type 85), the time signature's components (type 4).
  const std::vector<uint16_t> &Words() const { return FWords; }
  std::vector<uint16_t> &Words() { return FWords; }
  // Copies the record, both strings, the whole word list and the play
  // instruction (a source without one removes this mark's).
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  // Runtime fields, never stored.
  TNvVoiceAddress VoiceAddress;
  int16_t Hold = 0;    // fermata hold ticks, portamento countdown
  uint8_t Channel = 0; // pedal, portamento
  TNvVoice *Voice = nullptr;
  // A user symbol's MIDI message, as the layout decodes its play
  // instruction.
  std::vector<uint8_t> MIDIData;

private:
  std::string FFontName;
  std::string FLabel;
  std::vector<uint16_t> FWords;
};

// Whether component I (above 0) of a time signature's list is joined to the
// one before it, its numerator after a "+" over one denominator: with the
// sum flag every one is; standing alone, those of the same denominator,
// as in (3+2)/8 + 3/4.
inline bool TimeComponentJoined(uint8_t Flags, const std::vector<uint16_t> &Words, size_t I)
{
  if (!(Flags & kTimeSumFlag) || I == 0 || I >= Words.size())
    return false;
  return !(Flags & kTimeComponentsAlone) || (Words[I] & 0xFF) == (Words[I - 1] & 0xFF);
}

} // namespace nv
