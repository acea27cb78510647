// The desktop's sound output: ALSA's default PCM, which reaches PulseAudio
// or PipeWire where they run.
#include <alsa/asoundlib.h>

#include <string>

#include "platform/sound/SoundBackEnds.h"

namespace nv::sound {

namespace {

// A device keeps up to this much queued.
constexpr unsigned kDeviceLatencyUs = 80000;

class TAlsaOutput final : public TPcmOutput
{
public:
  // nullptr when there is no device to play on; Why says what failed.
  static std::unique_ptr<TAlsaOutput> Open(std::string &Why)
  {
    SilenceAlsaErrors();
    snd_pcm_t *Pcm = nullptr;
    // Opened without blocking: a busy device must not hold the thread.
    int Error = snd_pcm_open(&Pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (Error >= 0) {
      Error = snd_pcm_nonblock(Pcm, 0);
      if (Error >= 0)
        Error = snd_pcm_set_params(Pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                                   kAudioRate, 1, kDeviceLatencyUs);
      if (Error < 0)
        snd_pcm_close(Pcm);
    }
    if (Error < 0) {
      Why = std::string("No sound device can play the embedded sounds (") + snd_strerror(Error) +
            "); they are not heard";
      return nullptr;
    }
    return std::unique_ptr<TAlsaOutput>(new TAlsaOutput(Pcm));
  }
  ~TAlsaOutput() override
  {
    snd_pcm_drain(FPcm);
    snd_pcm_close(FPcm);
  }
  bool Write(const int16_t *Stereo, size_t Frames) override
  {
    while (Frames > 0) {
      snd_pcm_sframes_t Done = snd_pcm_writei(FPcm, Stereo, Frames);
      if (Done == -EAGAIN)
        continue;
      if (Done < 0) {
        // An underrun or a suspend is recovered from; anything else ends
        // the device.
        if (snd_pcm_recover(FPcm, static_cast<int>(Done), 1) < 0)
          return false;
        continue;
      }
      Stereo += 2 * Done;
      Frames -= static_cast<size_t>(Done);
    }
    return true;
  }
  bool IsDevice() const override { return true; }

private:
  explicit TAlsaOutput(snd_pcm_t *Pcm) : FPcm(Pcm) {}
  snd_pcm_t *FPcm;
};

} // namespace

std::unique_ptr<TPcmOutput> OpenAlsaOutput(std::string &Why)
{
  return TAlsaOutput::Open(Why);
}

} // namespace nv::sound
