// The player of embedded sounds on the sound layer: each sound's own reader
// and output, prepared from its bytes and run from the offset asked for.
#include <cmath>

#include "model/items/NvSoundItems.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioReader.h"
#include "playback/NvEmbeddedSounds.h"

namespace nv {

void TNvSoundPlayer::Prepare(TNvSound &Sound)
{
  Sound.PreparePlayer();
}

bool TNvSoundPlayer::Start(TNvSound &Sound, double OffsetMs)
{
  Sound.PreparePlayer();
  TAudioReader *Reader = Sound.Reader();
  TDXAudioOut *Output = Sound.Output();
  if (!Reader || !Output || !Reader->Decoding())
    return false;
  // The decoding runs in the background and is not waited for here: a clip
  // still being decoded is started and joins the mix when it is ready; one
  // known to be damaged or too short for the offset does not run.
  if (Reader->Decoding()->Done()) {
    const TAudioClip *Clip = Reader->Decoding()->Clip();
    if (!Clip || !(OffsetMs < Clip->Seconds() * 1000.0))
      return false;
  }
  Reader->SetStartTimeMs(OffsetMs);
  Output->Run();
  return true;
}

void TNvSoundPlayer::Stop(TNvSound &Sound) noexcept
{
  if (TDXAudioOut *Output = Sound.Output())
    Output->Stop();
}

} // namespace nv
