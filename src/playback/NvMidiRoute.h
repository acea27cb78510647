// The way from a playing view to the MIDI output, as the view's owner wires
// it: every message of OnPlayShort and OnPlayLong is one call of the output
// (opened on demand when it is closed; dropped when it stays closed), and an
// end-of-track message (FF 2F as a short message, or a long one that begins
// FF 2F) ends playback instead of reaching the device: it only raises the
// stop request, which the owner's timer acts on, on the main thread.
//
// The handlers run on the playback thread under the view's play lock: they
// never wait for the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace nv {

class TMidiOutput;
class TNvWindow;

class TNvMidiRoute
{
public:
  // Open opens the output when a message finds it closed (nullptr: the
  // output's own Open).
  explicit TNvMidiRoute(TMidiOutput &Output, std::function<bool()> Open = {});

  // Sets the view's OnPlayShort and OnPlayLong to this route.
  void Attach(TNvWindow &View);

  void Short(uint8_t Status, uint8_t Data1, uint8_t Data2);
  void Long(const void *Bytes, uint16_t Length);

  // An end-of-track message has been seen (or the owner asks for a stop).
  bool StopRequested() const { return FStop.load(); }
  void SetStopRequested(bool Value) { FStop = Value; }

private:
  bool Ready();

  TMidiOutput &FOutput;
  std::function<bool()> FOpen;
  std::atomic<bool> FStop{false};
};

} // namespace nv
