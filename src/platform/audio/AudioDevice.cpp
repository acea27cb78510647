#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "platform/audio/SoundModule.h"

namespace nv {

namespace {

// About 12 ms a block.
constexpr size_t kBlockFrames = 512;
// A device left without voices gets silence this long before it closes, so
// that the next clip does not wait for it to open.
constexpr uint64_t kIdleFrames = 2 * kAudioRate;

// Consumes the frames at the rate a device would play them.
class TNullOutput final : public TPcmOutput
{
public:
  bool Write(const int16_t *, size_t Frames) override
  {
    FFrames += Frames;
    std::this_thread::sleep_until(FStart +
                                  std::chrono::microseconds(FFrames * 1000000 / kAudioRate));
    return true;
  }
  bool IsDevice() const override { return false; }

private:
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  uint64_t FFrames = 0;
};

} // namespace

struct TDeviceAudioSink::TState
{
  TOutput Kind;
  std::mutex Mutex;
  std::condition_variable Wake;
  std::vector<TAudioCommand> Queue;
  std::vector<TAudioVoiceReport> Reports;
  bool Quit = false;
  std::atomic<bool> OnDevice{false};
  std::string Problem; // under Mutex
  std::thread Thread;

  std::unique_ptr<TPcmOutput> OpenOutput();
  void Report(const std::string &Why);
  void Work();
};

std::unique_ptr<TPcmOutput> TDeviceAudioSink::TState::OpenOutput()
{
  if (Kind == aoNull)
    return std::make_unique<TNullOutput>();
  std::string Why;
  try {
    if (std::unique_ptr<TPcmOutput> Device = DeviceModule().OpenPcmOutput(Why))
      return Device;
  } catch (const ESoundModuleError &E) {
    Why = E.Message() + "; the embedded sounds are not heard";
  }
  Report(Why);
  return std::make_unique<TNullOutput>();
}

void TDeviceAudioSink::TState::Report(const std::string &Why)
{
  {
    std::lock_guard<std::mutex> Guard(Mutex);
    if (Problem == Why)
      return;
    Problem = Why;
  }
  // Said once on the console: the music plays on without the sounds.
  static std::once_flag Once;
  std::call_once(Once, [&Why] { std::fprintf(stderr, "%s\n", Why.c_str()); });
}

void TDeviceAudioSink::TState::Work()
{
  TAudioMixer Mixer(false);
  std::unique_ptr<TPcmOutput> Output;
  uint64_t Idle = 0;
  std::vector<float> Mix(2 * kBlockFrames);
  std::vector<int16_t> Pcm(2 * kBlockFrames);
  std::unique_lock<std::mutex> Lock(Mutex);
  for (;;) {
    for (TAudioCommand &C : Queue)
      if (C.Clip)
        Mixer.Play(C.Voice, std::move(C.Clip), C.ClipFrame);
      else
        Mixer.Stop(C.Voice);
    Queue.clear();
    for (const TAudioVoiceReport &R : Mixer.TakeReports())
      Reports.push_back(R);
    if (Quit)
      break;
    Idle = Mixer.Idle() ? Idle + kBlockFrames : 0;
    if (Idle > 0 && (!Output || !Output->IsDevice() || Idle > kIdleFrames)) {
      if (Output) {
        Lock.unlock();
        Output.reset();
        Lock.lock();
        continue;
      }
      Wake.wait(Lock, [this] { return Quit || !Queue.empty(); });
      continue;
    }
    Lock.unlock();
    if (!Output)
      Output = OpenOutput();
    std::fill(Mix.begin(), Mix.end(), 0.0f);
    Mixer.Mix(Mix.data(), kBlockFrames);
    for (size_t I = 0; I < Mix.size(); ++I)
      Pcm[I] = static_cast<int16_t>(std::clamp(std::lrint(Mix[I] * 32768.0f), -32768L, 32767L));
    if (!Output->Write(Pcm.data(), kBlockFrames)) {
      Output = std::make_unique<TNullOutput>();
      Report("The sound device failed; the embedded sounds are not heard");
    }
    OnDevice = Output->IsDevice();
    Lock.lock();
  }
  Lock.unlock();
  Output.reset();
}

TDeviceAudioSink::TDeviceAudioSink(TOutput Output) : F(std::make_unique<TState>())
{
  F->Kind = Output;
  F->Thread = std::thread([this] { F->Work(); });
}

TDeviceAudioSink::~TDeviceAudioSink()
{
  {
    std::lock_guard<std::mutex> Guard(F->Mutex);
    F->Quit = true;
  }
  F->Wake.notify_all();
  F->Thread.join();
}

void TDeviceAudioSink::Play(TAudioVoiceId Voice, std::shared_ptr<const TAudioDecoding> Clip,
                            uint64_t ClipFrame)
{
  {
    std::lock_guard<std::mutex> Guard(F->Mutex);
    F->Queue.push_back({0, Voice, std::move(Clip), ClipFrame});
  }
  F->Wake.notify_one();
}

void TDeviceAudioSink::Stop(TAudioVoiceId Voice) noexcept
{
  try {
    {
      std::lock_guard<std::mutex> Guard(F->Mutex);
      F->Queue.push_back({0, Voice, nullptr, 0});
    }
    F->Wake.notify_one();
  } catch (...) {
    // A stop that cannot be queued leaves the clip to its end.
  }
}

std::vector<TAudioVoiceReport> TDeviceAudioSink::TakeReports()
{
  std::lock_guard<std::mutex> Guard(F->Mutex);
  return std::exchange(F->Reports, {});
}

bool TDeviceAudioSink::OnDevice() const
{
  return F->OnDevice;
}

std::string TDeviceAudioSink::Problem() const
{
  std::lock_guard<std::mutex> Guard(F->Mutex);
  return F->Problem;
}

} // namespace nv
