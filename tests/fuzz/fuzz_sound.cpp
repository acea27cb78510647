// The embedded-sound decoders on arbitrary bytes: the first byte picks the
// format (even: WAV, odd: Windows Media), the rest is the payload. A clip
// that decodes stays within its limits.
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/SoundModule.h"

// The sound code is linked in here, not loaded: coverage must see it.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  nv::SetSoundModule(*NvSoundModule(nv::kSoundModuleVersion, &nv::AudioBudget()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  nv::TAudioLimits limits;
  limits.MaxSeconds = 20; // keeps each run short; the bound is what is tested
  try {
    const nv::TAudioClip clip = data[0] % 2 == 0
                                    ? nv::DecodeWave(data + 1, size - 1, limits)
                                    : nv::DecodeWindowsMedia(data + 1, size - 1, limits);
    if (clip.SourceChannels < 1 || clip.SourceChannels > limits.MaxChannels ||
        clip.SourceRate < limits.MinRate || clip.SourceRate > limits.MaxRate ||
        clip.Seconds() > limits.MaxSeconds || clip.Samples.size() % 2 != 0)
      __builtin_trap();
  } catch (const nv::EAudioError &) {
  }
  return 0;
}
