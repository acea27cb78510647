// The desktop's sound output: the mix played on ALSA's default PCM (which
// reaches PulseAudio or PipeWire where they run, through the sound module,
// SoundModule.h) from a thread of its own. Where there is no sound device or
// no module, or the device fails, the mix goes to a null output that
// consumes it in time, as a device would. Play and Stop only queue the call;
// the thread takes it before its next block of about 12 ms.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSink.h"

namespace nv {

class TDeviceAudioSink final : public TAudioSink
{
public:
  enum TOutput
  {
    aoDefault, // the sound device, else the null output
    aoNull
  };
  explicit TDeviceAudioSink(TOutput Output = aoDefault);
  ~TDeviceAudioSink() override;

  void Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
            uint64_t ClipFrame) override;
  void Stop(TAudioVoiceId Voice) noexcept override;

  // The voices that have left the mix since the last call, with what they
  // played.
  std::vector<TAudioVoiceReport> TakeReports();
  // Whether the latest block went to a sound device.
  bool OnDevice() const;
  // Why the sounds are not heard (no device, or it failed); empty while
  // they are. The first such message is also written to the console.
  std::string Problem() const;

private:
  struct TState;
  std::unique_ptr<TState> F;
};

} // namespace nv
