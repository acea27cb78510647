#include "platform/audio/SoundModule.h"

#include <mutex>
#include <type_traits>

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioEncoders.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

static_assert(std::is_same_v<TDeviceModuleEntry, decltype(&NvDeviceModule)>);
static_assert(std::is_same_v<TSoundModuleEntry, decltype(&NvSoundModule)>);

std::mutex GLock;
std::string GFolder; // empty: the program's folder

// One module: its instance once loaded, or why it cannot be.
template <typename TInterface> struct TModuleSlot
{
  const char *File;
  TInterface *Instance = nullptr;
  std::string Error;
};

TModuleSlot<TDeviceModule> GDevices{kDeviceModuleFile, nullptr, {}};
TModuleSlot<TSoundModule> GSound{kSoundModuleFile, nullptr, {}};

// Loads the slot's module (under GLock) unless tried before; Enter calls
// the entry point.
template <typename TInterface, typename TEnter>
TInterface &Loaded(TModuleSlot<TInterface> &Slot, const char *EntryName, TEnter Enter)
{
  if (!Slot.Instance && Slot.Error.empty()) {
    const std::string Folder =
        GFolder.empty() ? ProgramDir() : IncludeTrailingPathDelimiter(GFolder);
    const std::string Path = Folder + Slot.File;
    TDynamicLibrary Library;
    std::string Why;
    if (!Library.Load(Path))
      Why = Library.ErrorText();
    else if (void *Entry = Library.Symbol(EntryName); !Entry)
      Why = "it has no entry point";
    else if (!(Slot.Instance = Enter(Entry)))
      Why = "it was built for another version of the program";
    if (Slot.Instance)
      Library.Keep(); // its objects live as long as the program's
    else
      Slot.Error = "The sound module \"" + Path + "\" cannot be loaded (" + Why + ")";
  }
  if (!Slot.Instance)
    throw ESoundModuleError(Slot.Error);
  return *Slot.Instance;
}

} // namespace

TDeviceModule &DeviceModule()
{
  std::lock_guard<std::mutex> Guard(GLock);
  return Loaded(GDevices, kDeviceModuleEntry, [](void *Entry) {
    return reinterpret_cast<TDeviceModuleEntry>(Entry)(kSoundModuleVersion);
  });
}

TSoundModule &SoundModule()
{
  std::lock_guard<std::mutex> Guard(GLock);
  return Loaded(GSound, kSoundModuleEntry, [](void *Entry) {
    return reinterpret_cast<TSoundModuleEntry>(Entry)(kSoundModuleVersion, &AudioBudget());
  });
}

void SetSoundModuleFolder(const std::string &Folder)
{
  std::lock_guard<std::mutex> Guard(GLock);
  GFolder = Folder;
}

void SetSoundModule(TSoundModule &Module)
{
  std::lock_guard<std::mutex> Guard(GLock);
  GSound.Instance = &Module;
}

TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                      const std::atomic<bool> *Cancel)
{
  return SoundModule().DecodeWave(Bytes, Size, Limits, Cancel);
}

TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                              const std::atomic<bool> *Cancel)
{
  return SoundModule().DecodeWindowsMedia(Bytes, Size, Limits, Cancel);
}

std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate, int Channels)
{
  return SoundModule().EncodeWave(Samples, Rate, Channels);
}

std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate, int Channels,
                                        int BitRate)
{
  return SoundModule().EncodeWindowsMedia(Samples, Rate, Channels, BitRate);
}

} // namespace nv
