// Where playback starts, places and stops the sound clips embedded in a
// score (item type 221). The audio layer installs its player here; without
// one the clips stay silent and everything else plays.
#pragma once

namespace nv {

class TNvSound;

class INvEmbeddedSounds
{
public:
  virtual ~INvEmbeddedSounds() = default;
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

// The player of every playback; nullptr (the start) for none. Not owned;
// set it while nothing plays.
void SetEmbeddedSounds(INvEmbeddedSounds *Player);
INvEmbeddedSounds *EmbeddedSounds();

} // namespace nv
