#include "playback/NvMidiOutputHandling.h"

#include <algorithm>

#include "platform/midi/MidiOutput.h"
#include "playback/NvPlayClock.h"

namespace nv {

namespace {

constexpr uint8_t kSchedulerNoteOffVelocity = 64;

uint32_t PendingEntry(uint8_t Channel, uint8_t Key, uint16_t Count)
{
  return uint32_t{Channel} << 24 | uint32_t{Key} << 16 | Count;
}

} // namespace

// ------------------------------------------------------------ TPlayThread

TPlayThread::TPlayThread(TNvMidiOutputHandling &Host) : FHost(Host)
{
}

TPlayThread::~TPlayThread()
{
  FRunning = false;
  Terminate();
  WaitFor();
}

void TPlayThread::TerminatedSet()
{
  FRunning = false;
  FHost.FClock.Wake();
}

void TPlayThread::Execute()
{
  {
    std::lock_guard<std::mutex> Guard(FHost.FPreviewLock);
    if (FHost.FPending.empty()) {
      FHost.FSchedulerRunning = false;
      return;
    }
  }
  if (!FHost.OpenMidiOut()) {
    // The entries stay for a later preview's scheduler.
    FHost.SchedulerEnded();
    return;
  }
  double Next = FHost.FClock.NowMs();
  while (FHost.CountDownPending()) {
    if (Terminated()) {
      // Stopped by the owner, which does not hold the lock meanwhile.
      FHost.SchedulerEnded();
      return;
    }
    Next += TNvMidiOutputHandling::kPeriodMs;
    if (Next > FHost.FClock.NowMs())
      FHost.FClock.SleepUntil(Next, FRunning);
  }
  // Once it has decided to end, the thread never takes the lock again: the
  // next preview may be collecting it.
  if (FHost.OnSchedulerEnding)
    FHost.OnSchedulerEnding();
}

// -------------------------------------------------- TNvMidiOutputHandling

TNvMidiOutputHandling::TNvMidiOutputHandling(TMidiOutput &Output, TMidiInput &Input,
                                             TSettingsStore &Store, INvPlayClock *Clock)
    : FOutput(Output), FInput(Input), FStore(Store), FClock(Clock ? *Clock : SystemPlayClock()),
      FKeyboard(std::make_unique<TTimer>(nullptr))
{
  FKeyboard->SetEnabled(false);
  FKeyboard->SetInterval(kIdleCloseMs);
  FKeyboard->OnTimer = [this](TObject *) { KeyboardTimer(); };
}

TNvMidiOutputHandling::~TNvMidiOutputHandling()
{
  FScheduler.reset();
  FKeyboard.reset();
}

bool TNvMidiOutputHandling::OpenMidiOut()
{
  // The component may have been closed behind our back (a new sink).
  if (!FOutputOpen || !FOutput.IsOpen())
    FOutputOpen = FOutput.Open() && FOutput.Error() == 0;
  return FOutputOpen;
}

void TNvMidiOutputHandling::CloseMidiOut()
{
  if (!FOutputOpen)
    return;
  FOutput.Close();
  FOutputOpen = false;
}

void TNvMidiOutputHandling::CloseMidiIn()
{
  if (!FInputOpen)
    return;
  FInput.Close();
  FInputOpen = false;
}

void TNvMidiOutputHandling::PlayPreviewNote(uint8_t Channel, uint8_t Key, uint8_t Velocity,
                                            uint16_t Duration, bool Arm)
{
  if (!OpenMidiOut())
    return;
  Channel &= 0x0F;
  FOutput.PutShort(static_cast<uint8_t>(0x80 | Channel), Key, Velocity);
  FOutput.PutShort(static_cast<uint8_t>(0x90 | Channel), Key, Velocity);
  // The scheduler of an earlier preview that has decided to end is joined
  // outside the lock: it may still be on its way out.
  std::unique_ptr<TPlayThread> Ended;
  {
    std::lock_guard<std::mutex> Guard(FPreviewLock);
    FPending.push_back(PendingEntry(Channel, Key, Duration));
    if (!FSchedulerRunning) {
      Ended = std::move(FScheduler);
      FSchedulerRunning = true;
      FScheduler = std::make_unique<TPlayThread>(*this);
      FScheduler->Start();
    }
  }
  Ended.reset();
  if (Arm)
    ArmIdleTimer();
}

bool TNvMidiOutputHandling::CountDownPending()
{
  std::lock_guard<std::mutex> Guard(FPreviewLock);
  for (size_t I = FPending.size(); I-- > 0;) {
    const uint32_t Entry = FPending[I];
    // A count of 0 ends at the first period like a count of 1, instead of
    // wrapping to 65535 periods (8.5 minutes).
    if ((Entry & 0xFFFF) <= 1) {
      FOutput.PutShort(static_cast<uint8_t>(0x80 | (Entry >> 24 & 0x0F)),
                       static_cast<uint8_t>(Entry >> 16), kSchedulerNoteOffVelocity);
      FPending.erase(FPending.begin() + static_cast<std::ptrdiff_t>(I));
    } else {
      FPending[I] = Entry - 1;
    }
  }
  if (!FPending.empty())
    return true;
  FSchedulerRunning = false;
  return false;
}

void TNvMidiOutputHandling::SchedulerEnded()
{
  std::lock_guard<std::mutex> Guard(FPreviewLock);
  FSchedulerRunning = false;
}

void TNvMidiOutputHandling::KeyboardTimer()
{
  bool Pending = false;
  {
    std::lock_guard<std::mutex> Guard(FPreviewLock);
    Pending = FSchedulerRunning;
  }
  // A playing view keeps the output: its next message would open it again
  // in the middle of the music.
  if (!Pending && !(IsPlaying && IsPlaying()))
    CloseMidiOut();
  FKeyboard->SetEnabled(false);
}

void TNvMidiOutputHandling::ArmIdleTimer()
{
  if (!FKeyboard->Enabled())
    FKeyboard->SetEnabled(true);
}

void TNvMidiOutputHandling::VolumeChange(int Position)
{
  const auto Level = static_cast<uint16_t>(std::clamp(Position, 0, 65535));
  try {
    FOutput.SetVolume(Level, Level);
  } catch (const std::exception &) {
  }
  WriteRegInteger("Play", "Volume", Position, FStore);
}

std::optional<int> TNvMidiOutputHandling::VolumePressPosition(int X, int Y, int ClientWidth)
{
  if (Y <= 16)
    return std::nullopt;
  // Six steps across the bar; a bar narrower than six pixels has one.
  const int Step = std::max(ClientWidth / 6, 1);
  return std::clamp(30000 + 8800 * (X / Step), 0, 65535);
}

std::vector<uint32_t> TNvMidiOutputHandling::PendingNoteOffs() const
{
  std::lock_guard<std::mutex> Guard(FPreviewLock);
  return FPending;
}

bool TNvMidiOutputHandling::NoteOffThreadRunning() const
{
  std::lock_guard<std::mutex> Guard(FPreviewLock);
  return FSchedulerRunning;
}

} // namespace nv
