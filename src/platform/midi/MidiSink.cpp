/*
 * Keeps a log in memory of the messages, opens, closes and last volume a MIDI output hands over,
 * with one mutex guarding both the writing methods and the reading ones, so each reader gets a
 * consistent copy.
 */
#include "platform/midi/MidiSink.h"

namespace nv {

void TRecordingMidiSink::Open()
{
  std::lock_guard<std::mutex> Guard(FLock);
  ++FOpens;
}

void TRecordingMidiSink::Close()
{
  std::lock_guard<std::mutex> Guard(FLock);
  ++FCloses;
}

void TRecordingMidiSink::Send(const uint8_t *Message, size_t Length)
{
  // The clock runs before the lock is taken, so a slow clock holds nobody up.
  const double Time = FClock ? FClock() : 0.0;
  std::lock_guard<std::mutex> Guard(FLock);
  FMessages.push_back({Time, std::vector<uint8_t>(Message, Message + Length)});
}

void TRecordingMidiSink::SetVolume(uint16_t Left, uint16_t Right)
{
  std::lock_guard<std::mutex> Guard(FLock);
  // Left 0x1234 and Right 0x5678 are kept as 0x12345678.
  FVolume = uint32_t{Left} << 16 | Right;
}

std::vector<TRecordedMidiMessage> TRecordingMidiSink::Messages() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FMessages;
}

int TRecordingMidiSink::OpenCount() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FOpens;
}

int TRecordingMidiSink::CloseCount() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FCloses;
}

uint32_t TRecordingMidiSink::Volume() const
{
  std::lock_guard<std::mutex> Guard(FLock);
  return FVolume;
}

void TRecordingMidiSink::Clear()
{
  std::lock_guard<std::mutex> Guard(FLock);
  FMessages.clear();
}

} // namespace nv
