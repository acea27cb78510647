/*
 * Plays MIDI messages through FluidSynth, either live or into a WAV file. Both ways load the
 * SoundFont with TFluid and translate wire messages with Apply. In TSynthMidiSink the audio
 * driver's thread owns the synthesizer while a driver runs, so senders only push into
 * TMessageQueue and Render drains it before each block; without a driver the sender's call reaches
 * the synthesizer directly. TFluidSynthRenderer has no thread of its own: each Send first renders
 * up to the message's time, and Finish completes the file's header.
 */
#include "platform/sound/SoundBackEnds.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv::sound {

namespace {

// The synthesizer's gain at full volume: loud enough for a single line,
// with room for a dense piano piece before it clips.
constexpr float kFullGain = 0.7f;

void QuietLog(int, const char *, void *)
{
}

// The log functions are global to FluidSynth, so setting them once is enough for later
// synthesizers.
void SilenceFluidLog()
{
  static std::once_flag Once;
  std::call_once(Once, [] {
    for (int Level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(Level, QuietLog, nullptr);
  });
}

// Settings, synthesizer and SoundFont, freed in reverse order.
struct TFluid
{
  fluid_settings_t *Settings = nullptr;
  fluid_synth_t *Synth = nullptr;

  // Each failure frees by hand what was already made, because the destructor does not run for an
  // object whose constructor throws.
  TFluid(const std::string &SoundFont, bool ThreadSafe)
  {
    SilenceFluidLog();
    if (SoundFont.empty() || !std::filesystem::is_regular_file(SoundFont))
      throw Exception("No General MIDI SoundFont found" +
                      (SoundFont.empty() ? std::string() : " at \"" + SoundFont + "\""));
    Settings = new_fluid_settings();
    if (!Settings)
      throw Exception("The synthesizer's settings cannot be made");
    fluid_settings_setint(Settings, "synth.threadsafe-api", ThreadSafe ? 1 : 0);
    fluid_settings_setnum(Settings, "synth.sample-rate", TFluidSynthRenderer::kSampleRate);
    fluid_settings_setnum(Settings, "synth.gain", kFullGain);
    // The synthesizer reads the settings as it is created, so they are filled in first, and they
    // have to outlive it.
    Synth = new_fluid_synth(Settings);
    if (!Synth) {
      delete_fluid_settings(Settings);
      throw Exception("The synthesizer cannot be started");
    }
    if (fluid_synth_sfload(Synth, SoundFont.c_str(), 1) == FLUID_FAILED) {
      delete_fluid_synth(Synth);
      delete_fluid_settings(Settings);
      throw Exception("The SoundFont \"" + SoundFont + "\" cannot be loaded");
    }
  }
  ~TFluid()
  {
    delete_fluid_synth(Synth);
    delete_fluid_settings(Settings);
  }
  TFluid(const TFluid &) = delete;
  TFluid &operator=(const TFluid &) = delete;
};

// One complete wire message to the synthesizer's calls.
void Apply(fluid_synth_t *Synth, const uint8_t *M, size_t Length)
{
  if (Length == 0)
    return;
  const uint8_t Status = M[0];
  // FluidSynth wants the content without the F0 and F7 around it: an 8-byte message passes on 6
  // bytes from M + 1. The last byte is taken to be F7 without a check.
  if (Status == 0xF0) {
    if (Length > 2)
      fluid_synth_sysex(Synth, reinterpret_cast<const char *>(M + 1), static_cast<int>(Length - 2),
                        nullptr, nullptr, nullptr, 0);
    return;
  }
  // Other system messages have no channel and are ignored, as are lone status bytes. Running
  // status is not supported: a first byte below 0x80 ends in the default case.
  if (Status >= 0xF0 || Length < 2)
    return;
  const int Channel = Status & 0x0F;
  const int D1 = M[1];
  const int D2 = Length > 2 ? M[2] : 0;
  switch (Status & 0xF0) {
  case 0x80:
    fluid_synth_noteoff(Synth, Channel, D1);
    break;
  case 0x90:
    // By the MIDI standard, a note-on with velocity 0 is a note-off.
    if (D2 == 0)
      fluid_synth_noteoff(Synth, Channel, D1);
    else
      fluid_synth_noteon(Synth, Channel, D1, D2);
    break;
  case 0xA0:
    fluid_synth_key_pressure(Synth, Channel, D1, D2);
    break;
  case 0xB0:
    fluid_synth_cc(Synth, Channel, D1, D2);
    break;
  case 0xC0:
    fluid_synth_program_change(Synth, Channel, D1);
    break;
  case 0xD0:
    fluid_synth_channel_pressure(Synth, Channel, D1);
    break;
  case 0xE0:
    // Fourteen bits, low seven first: the data bytes 0 and 64 give 8192, the centre.
    fluid_synth_pitch_bend(Synth, Channel, D1 | D2 << 7);
    break;
  default:
    break;
  }
}

// Messages from the senders (one at a time: the output serialises them) to
// the audio thread, without a lock. A full queue drops the message: the
// audio thread has stopped taking them.
class TMessageQueue
{
public:
  enum TKind : uint8_t
  {
    qkMessage,
    qkGain
  };
  struct TSlot
  {
    TKind Kind = qkMessage;
    float Gain = 0;
    std::vector<uint8_t> Bytes; // keeps its capacity from use to use
  };

  TMessageQueue() : FSlots(kCapacity)
  {
    // Short messages then fit without an allocation in Push.
    for (TSlot &Slot : FSlots)
      Slot.Bytes.reserve(16);
  }

  bool Push(TKind Kind, const uint8_t *Bytes, size_t Length, float Gain)
  {
    const size_t Tail = FTail.load(std::memory_order_relaxed);
    const size_t Next = (Tail + 1) % kCapacity;
    // One slot stays empty to tell a full queue from an empty one, so 4095 messages fit. With Tail
    // at 4095, Next wraps to 0, and the queue is full if Head is still there.
    if (Next == FHead.load(std::memory_order_acquire))
      return false;
    TSlot &Slot = FSlots[Tail];
    Slot.Kind = Kind;
    Slot.Gain = Gain;
    Slot.Bytes.assign(Bytes, Bytes + Length);
    // Published after the slot is filled; the release pairs with the acquire in Drain, so the
    // reader sees the whole slot.
    FTail.store(Next, std::memory_order_release);
    return true;
  }

  template <typename Fn> void Drain(Fn &&Take)
  {
    size_t Head = FHead.load(std::memory_order_relaxed);
    // Read once, so messages pushed during the drain wait for the next one and cannot prolong this
    // one.
    const size_t Tail = FTail.load(std::memory_order_acquire);
    while (Head != Tail) {
      Take(FSlots[Head]);
      Head = (Head + 1) % kCapacity;
    }
    // Hands the slots back only after Take is done with them; until then Push may not reuse them.
    FHead.store(Head, std::memory_order_release);
  }

private:
  static constexpr size_t kCapacity = 4096;
  std::vector<TSlot> FSlots;
  std::atomic<size_t> FHead{0};
  std::atomic<size_t> FTail{0};
};

} // namespace

// ------------------------------------------------------------- the device

struct TSynthMidiSink::TState
{
  std::string SoundFont;
  std::unique_ptr<TFluid> Fluid;
  fluid_audio_driver_t *Driver = nullptr;
  TMessageQueue Queue;
  std::atomic<uint64_t> Dropped{0};

  // Touches the synthesizer, so it must run on the thread that owns it at that moment: the audio
  // thread while a driver runs, otherwise the caller's.
  void Take(TMessageQueue::TKind Kind, const uint8_t *Bytes, size_t Length, float Gain)
  {
    if (Kind == TMessageQueue::qkGain)
      fluid_synth_set_gain(Fluid->Synth, Gain);
    else
      Apply(Fluid->Synth, Bytes, Length);
  }
  void DrainHere()
  {
    Queue.Drain([this](const TMessageQueue::TSlot &Slot) {
      Take(Slot.Kind, Slot.Bytes.data(), Slot.Bytes.size(), Slot.Gain);
    });
  }
  // The audio thread: the waiting messages first, then one block.
  static int Render(void *Data, int Length, int FxCount, float **Fx, int OutCount, float **Out)
  {
    auto *State = static_cast<TState *>(Data);
    State->DrainHere();
    return fluid_synth_process(State->Fluid->Synth, Length, FxCount, Fx, OutCount, Out);
  }
  void Deliver(TMessageQueue::TKind Kind, const uint8_t *Bytes, size_t Length, float Gain)
  {
    // Before the first Open there is no synthesizer, and messages vanish without counting as
    // dropped. Dropped counts only those a full queue refused.
    if (!Fluid)
      return;
    if (!Driver)
      Take(Kind, Bytes, Length, Gain); // silent: nobody else uses the synthesizer
    else if (!Queue.Push(Kind, Bytes, Length, Gain)) {
      ++Dropped;
    }
  }
};

TSynthMidiSink::TSynthMidiSink(std::string SoundFont) : F(std::make_unique<TState>())
{
  F->SoundFont = std::move(SoundFont);
}

TSynthMidiSink::~TSynthMidiSink()
{
  Close();
}

void TSynthMidiSink::Open()
{
  // Close keeps the synthesizer, so opening again does not load the SoundFont a second time.
  // FluidSynth's own locking stays off, since the queue brings the messages to the audio thread.
  if (!F->Fluid) {
    F->Fluid = std::make_unique<TFluid>(F->SoundFont, false);
  }
  if (F->Driver)
    return;
  SilenceAlsaErrors();
  // The desktop's sound server first, then the sound card itself; without
  // either the synthesizer takes the messages silently.
  for (const char *Name : {"pulseaudio", "pipewire", "alsa"}) {
    // A refused name and a driver that does not start both lead on to the next name.
    if (fluid_settings_setstr(F->Fluid->Settings, "audio.driver", Name) != FLUID_OK)
      continue;
    F->Driver = new_fluid_audio_driver2(F->Fluid->Settings, &TState::Render, F.get());
    if (F->Driver)
      break;
  }
}

void TSynthMidiSink::Close()
{
  if (!F->Fluid)
    return;
  if (F->Driver) {
    // Ends the audio thread first; only then may this thread drain the queue and call the
    // synthesizer.
    delete_fluid_audio_driver(F->Driver);
    F->Driver = nullptr;
  }
  // Empties the queue before the reset, so that no old message is played after the next Open.
  F->DrainHere();
  fluid_synth_all_sounds_off(F->Fluid->Synth, -1);
  fluid_synth_system_reset(F->Fluid->Synth);
}

void TSynthMidiSink::Send(const uint8_t *Message, size_t Length)
{
  F->Deliver(TMessageQueue::qkMessage, Message, Length, 0);
}

void TSynthMidiSink::SetVolume(uint16_t Left, uint16_t Right)
{
  // Averages the two sides into one gain: 65535 on both gives 1.0 and thus kFullGain, 65535 and 0
  // give half of it. The sum is made as int and cannot overflow 16 bits.
  const float Level = static_cast<float>(Left + Right) / (2.0f * 65535.0f);
  F->Deliver(TMessageQueue::qkGain, nullptr, 0, kFullGain * Level);
}

bool TSynthMidiSink::Audible() const
{
  return F->Driver != nullptr;
}

uint64_t TSynthMidiSink::Dropped() const
{
  return F->Dropped.load();
}

// ----------------------------------------------------------- the renderer

namespace {

// Lowest byte first: 44100 in four bytes becomes 44 AC 00 00.
void PutLE(std::vector<uint8_t> &Out, uint32_t Value, int Bytes)
{
  for (int I = 0; I < Bytes; ++I)
    Out.push_back(static_cast<uint8_t>(Value >> (8 * I)));
}

// A 16-bit stereo PCM header for Frames frames.
std::vector<uint8_t> WaveHeader(uint64_t Frames)
{
  const uint32_t DataBytes = static_cast<uint32_t>(std::min<uint64_t>(Frames * 4, 0xFFFFFFF0u));
  std::vector<uint8_t> H;
  const auto Tag = [&H](const char *Text) { H.insert(H.end(), Text, Text + 4); };
  Tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 1000 frames give 4000
  // data bytes and a size of 4036.
  PutLE(H, 36 + DataBytes, 4);
  Tag("WAVE");
  Tag("fmt ");
  PutLE(H, 16, 4);
  PutLE(H, 1, 2); // PCM
  PutLE(H, 2, 2); // channels
  PutLE(H, TFluidSynthRenderer::kSampleRate, 4);
  // Bytes per second, then bytes per frame (two channels of two bytes), then bits per sample.
  PutLE(H, TFluidSynthRenderer::kSampleRate * 4, 4);
  PutLE(H, 4, 2);
  PutLE(H, 16, 2);
  Tag("data");
  PutLE(H, DataBytes, 4);
  return H;
}

} // namespace

struct TFluidSynthRenderer::TState
{
  std::unique_ptr<TFluid> Fluid;
  std::FILE *File = nullptr;
  std::string Path;
  uint64_t Frames = 0;
  int Peak = 0;
  bool Failed = false;
  std::function<void(int16_t *, size_t)> MixIn;
};

TFluidSynthRenderer::TFluidSynthRenderer(const std::string &SoundFont, const std::string &WaveFile)
    : F(std::make_unique<TState>())
{
  // Loaded before the file is created, so a missing SoundFont leaves no file behind.
  F->Fluid = std::make_unique<TFluid>(SoundFont, false);
  F->Path = WaveFile;
  F->File = std::fopen(WaveFile.c_str(), "wb");
  if (!F->File)
    throw Exception("Cannot create \"" + WaveFile + "\"");
  // Holds the place for the real header, which has the same length and is written by Finish. A
  // failed write is only noted here and raised there.
  const std::vector<uint8_t> Header = WaveHeader(0);
  F->Failed = std::fwrite(Header.data(), 1, Header.size(), F->File) != Header.size();
}

// Closes a file that Finish never reached; its header then still states zero frames.
TFluidSynthRenderer::~TFluidSynthRenderer()
{
  if (F->File)
    std::fclose(F->File);
}

void TFluidSynthRenderer::RenderTo(double TimeMs)
{
  // Counted from the start of the piece, so rounding does not add up from call to call. A time at
  // or before the present position renders nothing.
  const auto Target =
      static_cast<uint64_t>(std::max(0.0, std::floor(TimeMs * kSampleRate / 1000.0)));
  std::array<int16_t, 2 * 1024> Block;
  while (F->Frames < Target) {
    // Blocks of at most 1024 frames: 2500 are rendered as 1024, 1024 and 452.
    const int Count = static_cast<int>(std::min<uint64_t>(Target - F->Frames, 1024));
    // Left starts at index 0 and right at 1, both in steps of 2, which interleaves them in one
    // buffer.
    fluid_synth_write_s16(F->Fluid->Synth, Count, Block.data(), 0, 2, Block.data(), 1, 2);
    // Mixed in before the peak is taken and the block written, so both include it.
    if (F->MixIn)
      F->MixIn(Block.data(), static_cast<size_t>(Count));
    // Widened to int so that the magnitude of -32768 fits; Peak can therefore reach 32768.
    for (int I = 0; I < 2 * Count; ++I)
      F->Peak = std::max(F->Peak, std::abs(int{Block[static_cast<size_t>(I)]}));
    if (F->File && std::fwrite(Block.data(), 4, static_cast<size_t>(Count), F->File) !=
                       static_cast<size_t>(Count))
      F->Failed = true;
    F->Frames += static_cast<uint64_t>(Count);
  }
}

// The message sounds from TimeMs on because the frames before it are rendered first. Messages must
// come in order of time: a late one applies at the present position.
void TFluidSynthRenderer::Send(double TimeMs, const uint8_t *Message, size_t Length)
{
  RenderTo(TimeMs);
  Apply(F->Fluid->Synth, Message, Length);
}

// Renders nothing more itself, so call RenderTo first for notes that should ring out. A second
// call does nothing.
void TFluidSynthRenderer::Finish()
{
  if (!F->File)
    return;
  const std::vector<uint8_t> Header = WaveHeader(F->Frames);
  if (std::fseek(F->File, 0, SEEK_SET) != 0 ||
      std::fwrite(Header.data(), 1, Header.size(), F->File) != Header.size())
    F->Failed = true;
  // Buffered data may be written only now, so a failure to close counts as a failed write.
  if (std::fclose(F->File) != 0)
    F->Failed = true;
  // Cleared before the throw, so that the destructor does not close the file again.
  F->File = nullptr;
  if (F->Failed)
    throw Exception("Cannot write \"" + F->Path + "\"");
}

// The function gets each interleaved block and may change it in place; blocks rendered before it
// is set are not mixed.
void TFluidSynthRenderer::SetMixIn(std::function<void(int16_t *Stereo, size_t Frames)> MixIn)
{
  F->MixIn = std::move(MixIn);
}

uint64_t TFluidSynthRenderer::Frames() const
{
  return F->Frames;
}

int TFluidSynthRenderer::Peak() const
{
  return F->Peak;
}

} // namespace nv::sound
