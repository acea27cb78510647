// Items that carry data the music plays but no symbol shows: an embedded
// audio clip (TNvSound, WAV or Windows Media bytes, kept as stored, with the
// sound layer's reader and output that playback drives) and raw MIDI bytes
// sent at a tick
// (TNvMIDIEvent; the MIDI import keeps controllers, pressure and pitch bend
// this way).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "model/items/NvItem.h"
#include "platform/rtl/Streams.h"

namespace nv {

class TAudioReader;
class TDXAudioOut;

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
  ~TNvSound() override;

  // 0 WAV; 1 and 2 Windows Media audio.
  NV_ITEM_FIELD(uint8_t, Format, 0)
  NV_ITEM_FIELD(uint16_t, Start, 2)

  // The audio file's bytes.
  TMemoryStream &Audio() { return FAudio; }
  const TMemoryStream &Audio() const { return FAudio; }

  // The record and a copy of the audio bytes.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  // Makes the output and the reader of the format (made on first use,
  // replaced when the format changed), gives the reader the audio bytes
  // (decoded in the background; the same bytes again are not decoded
  // again) and connects the output to it. A format other than WAV or
  // Windows Media gets no reader.
  void PreparePlayer();
  // The clip's length in whole seconds, 0 when it cannot be played; waits
  // for the decoding, so playback does not call it.
  int LengthSeconds();

  // nullptr until prepared (the reader also for an unknown format).
  TAudioReader *Reader() const { return FReader.get(); }
  TDXAudioOut *Output() const { return FOutput.get(); }

private:
  TMemoryStream FAudio;
  // Playback prepares on its thread, the program may ask for the length.
  std::mutex FPlayerLock;
  std::unique_ptr<TAudioReader> FReader;
  std::unique_ptr<TDXAudioOut> FOutput;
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
