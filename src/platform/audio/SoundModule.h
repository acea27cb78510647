// The sound libraries live in two modules of their own beside the program:
// the device module (ALSA alone: the sequencer's ports and the PCM output),
// loaded the first time a device is listed or a sound output opened, and the
// sound module (FluidSynth, libsndfile, FFmpeg and the many libraries they
// pull in), loaded the first time the synthesizer plays or a sound is
// decoded. A run that never sounds maps none of them, and the program's
// start, which lists the MIDI devices, maps only ALSA. The modules are built
// with the program from the same sources, so the interfaces are plain C++;
// each exports its entry point alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/midi/MidiSequencer.h"
#include "platform/midi/MidiSink.h"
#include "platform/midi/MidiSynth.h"
#include "platform/rtl/Exceptions.h"

namespace nv {

// A sound output that blocks until the frames are queued in time.
class TPcmOutput
{
public:
  virtual ~TPcmOutput() = default;
  // Plays the 16-bit stereo frames at kAudioRate; false: the output failed.
  virtual bool Write(const int16_t *Stereo, size_t Frames) = 0;
  virtual bool IsDevice() const = 0;
};

class TDeviceModule
{
public:
  virtual ~TDeviceModule() = default;

  virtual std::vector<TSequencerPort> SequencerPorts(bool Writable) = 0;
  virtual std::unique_ptr<TMidiSink> NewSequencerMidiSink(const TSequencerPort &Port) = 0;
  // The desktop's default PCM; nullptr with Why when there is none.
  virtual std::unique_ptr<TPcmOutput> OpenPcmOutput(std::string &Why) = 0;
};

class TSoundModule
{
public:
  virtual ~TSoundModule() = default;

  virtual std::unique_ptr<TMidiSink> NewSynthMidiSink(const std::string &SoundFont) = 0;
  virtual std::unique_ptr<TSynthRenderer> NewSynthRenderer(const std::string &SoundFont,
                                                           const std::string &WaveFile) = 0;

  virtual TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                                const std::atomic<bool> *Cancel) = 0;
  virtual TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size,
                                        const TAudioLimits &Limits,
                                        const std::atomic<bool> *Cancel) = 0;
  virtual std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate,
                                          int Channels) = 0;
  virtual std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate,
                                                  int Channels, int BitRate) = 0;
};

// The modules' file names, in the program folder, and their entry points:
// each answers the module's one instance, or nullptr when Version is not the
// one it was built as. The clips the sound module decodes draw on the
// program's budget (AudioClip.h), handed over to it.
inline constexpr const char *kDeviceModuleFile = "NvDevices.so";
inline constexpr const char *kDeviceModuleEntry = "NvDeviceModule";
inline constexpr const char *kSoundModuleFile = "NvSound.so";
inline constexpr const char *kSoundModuleEntry = "NvSoundModule";
inline constexpr int kSoundModuleVersion = 2;
using TDeviceModuleEntry = TDeviceModule *(*)(int Version);
using TSoundModuleEntry = TSoundModule *(*)(int Version, TAudioBudget *Budget);

// A module could not be loaded; the message names the file and the reason.
class ESoundModuleError : public Exception
{
public:
  using Exception::Exception;
};

// Each loads its module on the first call (later calls answer at once);
// raises ESoundModuleError, on every call, when it cannot be loaded.
TDeviceModule &DeviceModule();
TSoundModule &SoundModule();

// The folder the modules are loaded from, instead of the program's own (the
// test executables live elsewhere); only before the first load.
void SetSoundModuleFolder(const std::string &Folder);

// A program that links the sound code in (the fuzz targets, whose coverage
// must see it) hands over its instance instead of loading the module.
void SetSoundModule(TSoundModule &Module);

} // namespace nv

// The entry points, defined in the modules (and wherever their code is
// linked in).
extern "C" nv::TDeviceModule *NvDeviceModule(int Version);
extern "C" nv::TSoundModule *NvSoundModule(int Version, nv::TAudioBudget *Budget);
