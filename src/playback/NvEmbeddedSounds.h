// Where playback starts, places and stops the sound clips embedded in a
// score (item type 221). The player on the sound layer plays them unless
// another one is set (tests watch the calls this way).
#pragma once

namespace nv {

class TNvSound;

class INvEmbeddedSounds
{
public:
  virtual ~INvEmbeddedSounds() = default;
  // The clip will play in this run: its decoding may begin now, before
  // the music reaches it.
  virtual void Prepare(TNvSound &) {}
  // Starts the clip OffsetMs after its beginning, on the audio layer's own
  // thread, without blocking; answers false when it does not run (no
  // player for its format, or the offset lies past its end).
  virtual bool Start(TNvSound &Sound, double OffsetMs) = 0;
  // Stops a running clip without waiting; never raises.
  virtual void Stop(TNvSound &Sound) noexcept = 0;

protected:
  INvEmbeddedSounds() = default;
  INvEmbeddedSounds(const INvEmbeddedSounds &) = delete;
  INvEmbeddedSounds &operator=(const INvEmbeddedSounds &) = delete;
};

// Plays each sound on its own reader and output (TNvSound::PreparePlayer).
class TNvSoundPlayer final : public INvEmbeddedSounds
{
public:
  void Prepare(TNvSound &Sound) override;
  bool Start(TNvSound &Sound, double OffsetMs) override;
  void Stop(TNvSound &Sound) noexcept override;
};

// The player of every playback: a TNvSoundPlayer unless one is set;
// nullptr sets it back. Not owned; set it while nothing plays.
void SetEmbeddedSounds(INvEmbeddedSounds *Player);
INvEmbeddedSounds *EmbeddedSounds();

} // namespace nv
