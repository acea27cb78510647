// The sound module's entry point and its one instance.
#include "platform/sound/SoundBackEnds.h"

namespace nv::sound {

namespace {

class TModule final : public TSoundModule
{
public:
  std::unique_ptr<TMidiSink> NewSynthMidiSink(const std::string &SoundFont) override
  {
    return std::make_unique<TSynthMidiSink>(SoundFont);
  }
  std::unique_ptr<TSynthRenderer> NewSynthRenderer(const std::string &SoundFont,
                                                   const std::string &WaveFile) override
  {
    return std::make_unique<TFluidSynthRenderer>(SoundFont, WaveFile);
  }
  TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                        const std::atomic<bool> *Cancel) override
  {
    return sound::DecodeWave(Bytes, Size, Limits, Cancel);
  }
  TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                                const std::atomic<bool> *Cancel) override
  {
    return sound::DecodeWindowsMedia(Bytes, Size, Limits, Cancel);
  }
  std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate,
                                  int Channels) override
  {
    return sound::EncodeWave(Samples, Rate, Channels);
  }
  std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate,
                                          int Channels, int BitRate) override
  {
    return sound::EncodeWindowsMedia(Samples, Rate, Channels, BitRate);
  }
};

} // namespace

} // namespace nv::sound

extern "C" __attribute__((visibility("default"))) nv::TSoundModule *
NvSoundModule(int Version, nv::TAudioBudget *Budget)
{
  if (Version != nv::kSoundModuleVersion || !Budget)
    return nullptr;
  nv::UseAudioBudget(*Budget);
  static nv::sound::TModule Module;
  return &Module;
}
