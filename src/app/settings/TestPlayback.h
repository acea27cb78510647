// The test playback of the settings and first-run dialogs: the test piece is
// loaded into a private score at the first start and played through a hidden
// real-time view to the main window's MIDI output, which is opened by the
// first message and closed when the test ends. An end-of-track message ends
// the test instead of reaching the device.
//
// The view's events arrive on its playback thread and only record that the
// run is over; Poll, called by the dialog's timer, stops it on the main
// thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Controls.h"

namespace nv {

class INvPlayClock;
class TMidiOutput;
class TNvMidiRoute;
class TNvScore;
class TNvWindow;

class TTestPlayback
{
public:
  // Open opens the output when a message finds it closed; Close closes it.
  TTestPlayback(TMidiOutput &Output, std::function<bool()> Open, std::function<void()> Close);
  ~TTestPlayback();
  TTestPlayback(const TTestPlayback &) = delete;
  TTestPlayback &operator=(const TTestPlayback &) = delete;

  // Plays File from its beginning; the file is read at the first start only.
  // A file that cannot be read raises and leaves nothing behind, so the next
  // start reads it again.
  void Start(const std::string &File);
  // The Stop button: ends the run and closes the output.
  void Stop();
  bool Running() const { return FRunning; }
  // Ends a run that reached its end or an end-of-track message; true once
  // for that run (the dialog then swaps its buttons back).
  bool Poll();

  // The clock the view plays on (not owned; nullptr: the system's).
  void SetPlayClock(INvPlayClock *Clock);

  // The private score and view, from the first start on.
  TNvScore *Score() const { return FScore.get(); }
  TNvWindow *View() const { return FView; }

private:
  void Finish();

  TMidiOutput &FOutput;
  std::function<bool()> FOpen;
  std::function<void()> FClose;
  TWinControl FHost{nullptr}; // the hidden view's parent
  std::unique_ptr<TNvScore> FScore;
  TNvWindow *FView = nullptr; // owned by FHost
  std::unique_ptr<TNvMidiRoute> FRoute;
  INvPlayClock *FClock = nullptr;
  std::atomic<bool> FEnded{false};
  bool FRunning = false;
};

} // namespace nv
