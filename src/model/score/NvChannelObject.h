// The MIDI settings that parts and voices share: program, channel, volume,
// pan and mute bytes in their fixed block (at offsets each class gives), with
// the writers that compare, store, re-lay out where the sound changes the
// layout, notify, and send volume and pan at once to a playing view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/score/NvFixedBlock.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvScore;

// Where the shared bytes stand in a block.
struct TNvChannelOffsets
{
  std::size_t Program;
  std::size_t Channel;
  std::size_t Volume;
  std::size_t Pan;
  std::size_t Mute;
  std::size_t Bank; // a 16-bit word
};

template <std::size_t N> class TNvChannelObject : public TComponent
{
public:
  static constexpr uint16_t BlockSize = N;

  TNvFixedBlock<N> &Block() { return FBlock; }
  const TNvFixedBlock<N> &Block() const { return FBlock; }

  uint8_t Program() const { return FBlock.U8(FOffsets.Program); }
  uint8_t Channel() const { return FBlock.U8(FOffsets.Channel); }
  uint8_t Volume() const { return FBlock.U8(FOffsets.Volume); }
  uint8_t Pan() const { return FBlock.U8(FOffsets.Pan); }
  bool Mute() const { return FBlock.U8(FOffsets.Mute) != 0; }
  uint16_t Bank() const { return FBlock.U16(FOffsets.Bank); }

  // Program and channel re-lay out from page 0 (the sounding keys and
  // channels are layout data); a channel above 15 is stored as 15.
  void SetInstrument(uint8_t Value);
  void SetChannel(uint8_t Value);
  // Volume (controller 7) and pan (controller 10) also reach a playing view.
  void SetVolume(uint8_t Value);
  void SetPan(uint8_t Value);
  void SetMute(bool Value);
  // A channel above 15 from a stored block becomes 15.
  void ValidateChannel();

  // The change notification of the class.
  virtual void Changed() = 0;
  virtual TNvScore *Score() const = 0;

protected:
  explicit TNvChannelObject(const TNvChannelOffsets &Offsets)
      : TComponent(nullptr), FOffsets(Offsets)
  {
  }
  // Stores a byte; false when it was there already.
  bool StoreByte(std::size_t Offset, uint8_t Value);
  void SendController(uint8_t Controller, uint8_t Value);

  TNvFixedBlock<N> FBlock;

private:
  TNvChannelOffsets FOffsets;
};

} // namespace nv
