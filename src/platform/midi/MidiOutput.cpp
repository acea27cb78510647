/*
 * Sends MIDI messages to one chosen device: the synthesizer at index 0 or a sequencer port from
 * index 1 up, unless an injected sink replaces both. Opening keeps the device's sink in FOpen;
 * short and raw messages then pass through SendLocked, which notes the channels used so that
 * closing can silence them. One mutex guards the output's state, and the methods ending in Locked
 * expect the caller to hold it. The input class lists ports and records a choice, without a lock.
 */
#include "platform/midi/MidiOutput.h"

#include "platform/midi/MidiBytes.h"
#include "platform/midi/MidiSynth.h"

namespace nv {

namespace {

constexpr int kOpenFailed = 1;

void CheckDeviceIndex(int Value, int Count)
{
  if (Value < 0 || Value >= Count)
    throw Exception("MIDI device " + std::to_string(Value) + " does not exist");
}

} // namespace

const char *const TMidiOutput::SynthesizerName = "Built-in General MIDI synthesizer";

TMidiOutput::TMidiOutput(TComponent *AOwner) : TComponent(AOwner), FProductName(SynthesizerName)
{
}

TMidiOutput::~TMidiOutput()
{
  std::lock_guard<std::mutex> Guard(FLock);
  CloseLocked();
}

int TMidiOutput::NumDevs()
{
  // Listed before the lock is taken, so other calls don't wait on the port query.
  std::vector<TSequencerPort> Ports = SequencerPorts(true);
  std::lock_guard<std::mutex> Guard(FLock);
  FPorts = std::move(Ports);
  FPortsListed = true;
  return 1 + static_cast<int>(FPorts.size());
}

int TMidiOutput::DeviceID() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FDeviceID;
}

void TMidiOutput::SetDeviceID(int Value)
{
  bool Listed = false;
  {
    std::lock_guard<std::mutex> Guard(FLock);
    Listed = FPortsListed;
  }
  // NumDevs takes FLock itself, and the mutex isn't recursive, so the block above has to release
  // it first. Device 0 needs no port list.
  if (!Listed && Value != 0)
    NumDevs();
  std::lock_guard<std::mutex> Guard(FLock);
  // Checked before anything changes: a bad index throws and leaves the present device open.
  CheckDeviceIndex(Value, 1 + static_cast<int>(FPorts.size()));
  if (Value != FDeviceID)
    CloseLocked();
  FDeviceID = Value;
  // Ports start at device 1, so device 2 is FPorts[1].
  FProductName = Value == 0 ? SynthesizerName : FPorts[static_cast<size_t>(Value - 1)].Name;
}

std::string TMidiOutput::ProductName() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FProductName;
}

std::shared_ptr<TMidiSink> TMidiOutput::SinkForDevice()
{
  if (FInjected)
    return FInjected;
  if (FDeviceID == 0) {
    // The synthesizer's sink is kept and reused by later opens, while a port gets a new sink each
    // time.
    if (!FSynth)
      FSynth = NewSynthMidiSink();
    return FSynth;
  }
  return NewSequencerMidiSink(FPorts[static_cast<size_t>(FDeviceID - 1)]);
}

bool TMidiOutput::Open()
{
  std::lock_guard<std::mutex> Guard(FLock);
  if (FOpen)
    return true;
  FError = 0;
  FErrorText.clear();
  try {
    std::shared_ptr<TMidiSink> Sink = SinkForDevice();
    Sink->Open();
    // Set only once the sink has opened, so after a failure FOpen stays null and the reason is
    // left in FError and FErrorText.
    FOpen = std::move(Sink);
  } catch (const std::exception &E) {
    FError = kOpenFailed;
    FErrorText = E.what();
    return false;
  }
  // The level chosen while closed; a device without one keeps its own.
  try {
    FOpen->SetVolume(FVolumeLeft, FVolumeRight);
  } catch (const std::exception &) {
  }
  return true;
}

void TMidiOutput::CloseLocked()
{
  if (!FOpen)
    return;
  constexpr uint8_t kAllNotesOff = 123;
  constexpr uint8_t kSustain = 64;
  // Only channels that were sent something are reset. With channel 9 in use, the sink gets B9 7B
  // 00 and then B9 40 00.
  for (uint8_t Channel = 0; Channel < 16; ++Channel)
    if (FUsedChannels & (1u << Channel))
      for (const uint8_t Controller : {kAllNotesOff, kSustain}) {
        const uint8_t Reset[3] = {static_cast<uint8_t>(0xB0 | Channel), Controller, 0};
        FOpen->Send(Reset, sizeof Reset);
      }
  FUsedChannels = 0;
  // Taken out of FOpen first, so the output already counts as closed if the sink's Close throws.
  std::shared_ptr<TMidiSink> Sink = std::move(FOpen);
  FOpen = nullptr;
  Sink->Close();
}

void TMidiOutput::Close()
{
  std::lock_guard<std::mutex> Guard(FLock);
  CloseLocked();
}

bool TMidiOutput::IsOpen() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FOpen != nullptr;
}

bool TMidiOutput::Audible() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  // A closed output reports true; only an open sink can say otherwise.
  return !FOpen || FOpen->Audible();
}

int TMidiOutput::Error() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FError;
}

std::string TMidiOutput::ErrorText() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FErrorText;
}

void TMidiOutput::PutShort(uint8_t Status, uint8_t Data1, uint8_t Data2)
{
  const TMidiShortMessage Message = MakeShortMessage(Status, Data1, Data2);
  if (Message.Length == 0)
    return;
  std::lock_guard<std::mutex> Guard(FLock);
  if (FOpen)
    SendLocked(Message.Bytes.data(), Message.Length);
}

void TMidiOutput::SendLocked(const uint8_t *Message, size_t Length)
{
  // System messages carry no channel and are not noted. A status of 93 sets bit 3.
  if (Message[0] >= 0x80 && Message[0] < 0xF0)
    FUsedChannels |= static_cast<uint16_t>(1u << (Message[0] & 0x0F));
  FOpen->Send(Message, Length);
}

void TMidiOutput::PutLong(const void *Bytes, uint16_t Length)
{
  if (!Bytes || Length == 0)
    return;
  std::lock_guard<std::mutex> Guard(FLock);
  if (!FOpen)
    return;
  ForEachMidiMessage(static_cast<const uint8_t *>(Bytes), Length,
                     [this](const uint8_t *Message, size_t Count) { SendLocked(Message, Count); });
}

void TMidiOutput::SetVolume(uint16_t Left, uint16_t Right)
{
  std::lock_guard<std::mutex> Guard(FLock);
  // Kept even while closed, because Open passes these levels to the next sink.
  FVolumeLeft = Left;
  FVolumeRight = Right;
  if (FOpen)
    FOpen->SetVolume(Left, Right);
}

void TMidiOutput::SetSink(std::shared_ptr<TMidiSink> Sink)
{
  std::lock_guard<std::mutex> Guard(FLock);
  // The old sink gets its resets and is closed before the new one is stored. The new one is used
  // from the next Open; null goes back to the chosen device.
  CloseLocked();
  FInjected = std::move(Sink);
}

// ------------------------------------------------------------------ input

TMidiInput::TMidiInput(TComponent *AOwner) : TComponent(AOwner)
{
}

int TMidiInput::NumDevs()
{
  FPorts = SequencerPorts(false);
  FPortsListed = true;
  return static_cast<int>(FPorts.size());
}

void TMidiInput::SetDeviceID(int Value)
{
  if (!FPortsListed)
    NumDevs();
  // Inputs have no built-in device, so index 0 is the first port, and without ports every index
  // throws.
  CheckDeviceIndex(Value, static_cast<int>(FPorts.size()));
  FDeviceID = Value;
  FProductName = FPorts[static_cast<size_t>(Value)].Name;
}

} // namespace nv
