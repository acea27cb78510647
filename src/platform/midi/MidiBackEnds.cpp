// The MIDI back ends of the sound modules, and where the SoundFont is.
#include <filesystem>

#include "platform/audio/SoundModule.h"
#include "platform/midi/MidiSequencer.h"
#include "platform/midi/MidiSynth.h"

namespace nv {

std::vector<TSequencerPort> SequencerPorts(bool Writable)
{
  try {
    return DeviceModule().SequencerPorts(Writable);
  } catch (const ESoundModuleError &) {
    // The list goes without the ports; opening the synthesizer says why.
    return {};
  }
}

std::unique_ptr<TMidiSink> NewSequencerMidiSink(const TSequencerPort &Port)
{
  return DeviceModule().NewSequencerMidiSink(Port);
}

std::string DefaultSoundFontPath()
{
  static const char *const Candidates[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};
  std::error_code Error;
  for (const char *Path : Candidates)
    if (std::filesystem::is_regular_file(Path, Error))
      return Path;
  return {};
}

std::unique_ptr<TMidiSink> NewSynthMidiSink(const std::string &SoundFont)
{
  return SoundModule().NewSynthMidiSink(SoundFont.empty() ? DefaultSoundFontPath() : SoundFont);
}

std::unique_ptr<TSynthRenderer> NewSynthRenderer(const std::string &SoundFont,
                                                 const std::string &WaveFile)
{
  return SoundModule().NewSynthRenderer(SoundFont, WaveFile);
}

} // namespace nv
