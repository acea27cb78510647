// Items that carry data the music plays but no symbol shows: an embedded
// audio clip (TNvSound, WAV or Windows Media bytes, kept as stored; decoding
// and playing belong to playback) and raw MIDI bytes sent at a tick
// (TNvMIDIEvent; the MIDI import keeps controllers, pressure and pitch bend
// this way).
#pragma once

#include <cstdint>
#include <vector>

#include "model/NvItem.h"
#include "platform/rtl/Streams.h"

namespace nv {

// Type 221, an embedded audio clip.
class TNvSound : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 4;
  enum : uint8_t
  {
    sfWave = 0,
    sfWindowsMedia1 = 1,
    sfWindowsMedia2 = 2
  };

  explicit TNvSound(TNvItemOwner *AOwner);

  // 0 WAV; 1 and 2 Windows Media audio.
  NV_ITEM_FIELD(uint8_t, Format, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)

  // The audio file's bytes.
  TMemoryStream &Audio() { return FAudio; }
  const TMemoryStream &Audio() const { return FAudio; }

  // The record and a copy of the audio bytes.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

private:
  TMemoryStream FAudio;
};

// Type 220, raw MIDI data: a complete message beginning with its status byte.
class TNvMIDIEvent : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 4;

  explicit TNvMIDIEvent(TNvItemOwner *AOwner);

  NV_ITEM_FIELD(uint16_t, Tick, 0)
  // Always the size of Data(): a record whose bytes are missing keeps none.
  uint16_t DataLength() const { return GetU16(2); }

  const std::vector<uint8_t> &Data() const { return FData; }
  // Replaces the data by a copy of Count bytes (at most 65535).
  void SetData(const uint8_t *Bytes, size_t Count);

  // The record and the data bytes.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

private:
  std::vector<uint8_t> FData;
};

} // namespace nv
