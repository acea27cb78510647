#include "platform/audio/SoundModule.h"

#include <mutex>
#include <type_traits>

#include "platform/audio/AudioDecoders.h"
#include "platform/audio/AudioEncoders.h"
#include "platform/rtl/DynamicLibrary.h"
#include "platform/rtl/FilePaths.h"

namespace nv {

namespace {

static_assert(std::is_same_v<TSoundModuleEntry, decltype(&NvSoundModule)>);

std::mutex GLock;
std::string GFolder; // empty: the program's folder
TSoundModule *GModule = nullptr;
std::string GError;  // why it cannot be loaded, once tried

void Load()
{
  const std::string Folder = GFolder.empty() ? ProgramDir() : IncludeTrailingPathDelimiter(GFolder);
  const std::string Path = Folder + kSoundModuleFile;
  TDynamicLibrary Library;
  std::string Why;
  if (!Library.Load(Path))
    Why = Library.ErrorText();
  else if (auto Entry = reinterpret_cast<TSoundModuleEntry>(Library.Symbol(kSoundModuleEntry)); !Entry)
    Why = "it has no entry point";
  else if (!(GModule = Entry(kSoundModuleVersion, &AudioBudget())))
    Why = "it was built for another version of the program";
  if (GModule) {
    // Its objects live as long as the program's.
    Library.Keep();
    return;
  }
  GError = "The sound module \"" + Path + "\" cannot be loaded (" + Why + ")";
}

} // namespace

TSoundModule &SoundModule()
{
  std::lock_guard<std::mutex> Guard(GLock);
  if (!GModule && GError.empty())
    Load();
  if (!GModule)
    throw ESoundModuleError(GError);
  return *GModule;
}

void SetSoundModuleFolder(const std::string &Folder)
{
  std::lock_guard<std::mutex> Guard(GLock);
  GFolder = Folder;
}

void SetSoundModule(TSoundModule &Module)
{
  std::lock_guard<std::mutex> Guard(GLock);
  GModule = &Module;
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
