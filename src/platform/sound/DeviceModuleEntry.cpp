// The device module's entry point and its one instance.
#include "platform/sound/SoundBackEnds.h"

namespace nv::sound {

namespace {

class TDevices final : public TDeviceModule
{
public:
  std::vector<TSequencerPort> SequencerPorts(bool Writable) override
  {
    // The qualifier is needed: the plain name would find this method and call itself without end.
    return sound::SequencerPorts(Writable);
  }
  std::unique_ptr<TMidiSink> NewSequencerMidiSink(const TSequencerPort &Port) override
  {
    return std::make_unique<TSequencerMidiSink>(Port);
  }
  std::unique_ptr<TPcmOutput> OpenPcmOutput(std::string &Why) override
  {
    return OpenAlsaOutput(Why);
  }
};

} // namespace

} // namespace nv::sound

// Exported under its unmangled name. A caller built for another version gets nullptr; others share
// one static instance, which they must not delete.
extern "C" __attribute__((visibility("default"))) nv::TDeviceModule *NvDeviceModule(int Version)
{
  if (Version != nv::kSoundModuleVersion)
    return nullptr;
  static nv::sound::TDevices Module;
  return &Module;
}
