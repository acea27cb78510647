// Reading and copying play instructions.
#include "model/items/NvPlayInstruction.h"

#include <algorithm>

#include "model/NvRoutins.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace nv {

void ReadPlayInstruction(TStream &Stream, std::unique_ptr<TNvPlayInstruction> &Instruction)
{
  const uint16_t Count = Stream.ReadU16();
  if (Count == 0) {
    Instruction.reset();
    return;
  }
  // Zero-filled so that a short block leaves the remaining fields 0: with Count 3, Kind and Target
  // are read and Value stays 0.
  uint8_t Bytes[5] = {};
  const int64_t Taken = std::min<int64_t>(Count, 5);
  Stream.ReadBuffer(Bytes, Taken);
  // Moves to the label: with Count 8, five bytes are taken and three skipped.
  Stream.Seek(Count - Taken, soFromCurrent);
  auto Result = std::make_unique<TNvPlayInstruction>();
  Result->Kind = Bytes[0];
  // Low byte first; the cast restores the sign, so FF FF gives -1.
  Result->Target = static_cast<int16_t>(Bytes[1] | (Bytes[2] << 8));
  Result->Value = static_cast<uint16_t>(Bytes[3] | (Bytes[4] << 8));
  // The instruction stands even when its label is missing.
  Instruction = std::move(Result);
  ReadShortString(Stream, Instruction->Label);
}

std::unique_ptr<TNvPlayInstruction> CopyPlayInstruction(const TNvPlayInstruction *Source)
{
  return Source ? std::make_unique<TNvPlayInstruction>(*Source) : nullptr;
}

} // namespace nv
