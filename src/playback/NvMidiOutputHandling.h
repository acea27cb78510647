// The main form's handling of the program's one MIDI output (and of the
// input that it only lists): opening on demand and closing, single notes
// previewed with a note-off scheduler thread (TPlayThread) that ends each
// after its duration, the idle timer that closes the output three seconds
// after a preview, and the master volume.
//
// The pending note-offs and the scheduler's existence are guarded by the
// preview lock; the scheduler decides to end under it, so a preview that
// adds an entry always finds a scheduler that will end it. A scheduler that
// has decided to end never takes the lock again, and the preview that starts
// the next one joins it outside the lock. Lock order: the
// preview lock before the output's own (TMidiOutput serialises every call).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gui/Timer.h"
#include "platform/rtl/Settings.h"
#include "platform/rtl/Threads.h"

namespace nv {

class INvPlayClock;
class TMidiInput;
class TMidiOutput;
class TNvMidiOutputHandling;

// The note-off scheduler: every 7.8125 ms (a tick at tempo 120) it counts
// the pending entries down and ends those whose count runs out.
class TPlayThread final : public TThread
{
public:
  explicit TPlayThread(TNvMidiOutputHandling &Host);
  ~TPlayThread() override;

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  TNvMidiOutputHandling &FHost;
  std::atomic<bool> FRunning{true};
};

class TNvMidiOutputHandling
{
public:
  static constexpr double kPeriodMs = 1000.0 / 128;
  static constexpr int kIdleCloseMs = 3000;

  // Settings go to Store (Play\Volume); the clock times the note-offs (the
  // system's when nullptr).
  TNvMidiOutputHandling(TMidiOutput &Output, TMidiInput &Input,
                        TSettingsStore &Store = DefaultSettings(), INvPlayClock *Clock = nullptr);
  ~TNvMidiOutputHandling();
  TNvMidiOutputHandling(const TNvMidiOutputHandling &) = delete;
  TNvMidiOutputHandling &operator=(const TNvMidiOutputHandling &) = delete;

  // The output counts as open when it opened without an error; nothing is
  // shown when it fails.
  bool OpenMidiOut();
  void CloseMidiOut();
  void CloseMidiIn();
  bool OutputOpen() const { return FOutputOpen.load(); }

  // Note-off then note-on (a key still sounding from an earlier preview is
  // struck again), and a note-off Duration periods later (7.8125 ms each;
  // the note sounds Duration - 1 of them). Arm starts the idle timer.
  void PlayPreviewNote(uint8_t Channel, uint8_t Key, uint8_t Velocity, uint16_t Duration, bool Arm);
  // The idle timer (TKeyboard): closes the output when no note-off is
  // pending and nothing plays; switched off either way.
  void KeyboardTimer();
  // Switches the idle timer on (a running one keeps its count).
  void ArmIdleTimer();
  TTimer &Keyboard() { return *FKeyboard; }
  // Whether a view plays (the output then stays open): the host answers.
  std::function<bool()> IsPlaying;

  // The master volume track bar (TBVolume): the output's level for both
  // channels (a refusal of the device is ignored) and Play\Volume.
  void VolumeChange(int Position);
  // A press more than 16 pixels below the bar's top moves it to one of six
  // steps across its width: the position, or none for a press higher up.
  static std::optional<int> VolumePressPosition(int X, int Y, int ClientWidth);

  // Called on the scheduler's thread once it has decided to end, just
  // before it returns (tests park it there).
  std::function<void()> OnSchedulerEnding;

  // The note-offs still pending (channel << 24 | key << 16 | count).
  std::vector<uint32_t> PendingNoteOffs() const;
  bool NoteOffThreadRunning() const;

private:
  friend class TPlayThread;
  // The scheduler's step under the preview lock: counts down, sends the
  // note-offs due; false when nothing is pending any more (and the
  // scheduler is then no longer running).
  bool CountDownPending();
  void SchedulerEnded();

  TMidiOutput &FOutput;
  TMidiInput &FInput;
  TSettingsStore &FStore;
  INvPlayClock &FClock;
  std::atomic<bool> FOutputOpen{false};
  bool FInputOpen = false;
  mutable std::mutex FPreviewLock;
  std::vector<uint32_t> FPending;
  bool FSchedulerRunning = false;
  std::unique_ptr<TPlayThread> FScheduler;
  std::unique_ptr<TTimer> FKeyboard;
};

} // namespace nv
