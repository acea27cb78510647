// The optional play instruction of a text direction or a placed user
// symbol: what the layout (column events, tempo changes, MIDI messages) or
// playback (jumps, stops) does at the item.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace nv {

class TStream;

enum TNvPlayInstructionKind : uint8_t
{
  piNone = 0,
  piColumnEvent = 1,
  piTempoChange = 2,
  piMIDIMessage = 3,
  piJump = 4,
  piStop = 5,
};

struct TNvPlayInstruction
{
  uint8_t Kind = piNone;
  // Jump: 0 the start, 1 the first column whose measure number is at least
  // Value, other: the column that holds Label. Tempo change: below 1 a
  // relative change. MIDI message: not 0 puts the part's channel into the
  // first byte.
  int16_t Target = 0;
  // A jump's measure number; a tempo or its change.
  uint16_t Value = 0;
  // For a MIDI message the bytes as hexadecimal digits, two per byte.
  std::string Label;

  bool operator==(const TNvPlayInstruction &) const = default;
};

// The stored form: u16 n; when n > 0 an instruction (all zero) takes kind
// (u8), target (i16) and value (u16) from the first min(n, 5) of the n
// stored bytes, the rest are skipped, and its label (a short string)
// follows. n = 0 stores no instruction and no label; Instruction is then
// reset.
void ReadPlayInstruction(TStream &Stream, std::unique_ptr<TNvPlayInstruction> &Instruction);

// A copy of Source (nullptr for none).
std::unique_ptr<TNvPlayInstruction> CopyPlayInstruction(const TNvPlayInstruction *Source);

// The optional play instruction of an item (a mark, a text direction).
class TNvPlayInstructionSlot
{
public:
  // nullptr when none.
  const TNvPlayInstruction *PlayInstruction() const { return FPlayInstruction.get(); }
  void SetPlayInstruction(std::unique_ptr<TNvPlayInstruction> Value)
  {
    FPlayInstruction = std::move(Value);
  }

protected:
  // A copy of Source's instruction; none when Source has none.
  void AssignPlayInstruction(const TNvPlayInstructionSlot &Source)
  {
    FPlayInstruction = CopyPlayInstruction(Source.FPlayInstruction.get());
  }
  // Reads the stored form (ReadPlayInstruction).
  void LoadPlayInstruction(TStream &Stream) { ReadPlayInstruction(Stream, FPlayInstruction); }

private:
  std::unique_ptr<TNvPlayInstruction> FPlayInstruction;
};

} // namespace nv
