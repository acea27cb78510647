// A score laid out by the layout itself and a score view that plays it on
// its real playback thread against a virtual clock: a whole piece plays at
// once, every message logged with the time of the ideal schedule, as
// "TIME BYTES" text ("500 90 3C 64", times in milliseconds, bytes in hex).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

#include "layout/LayoutFixture.h"
#include "model/items/NvMark.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/Sync.h"
#include "playback/NvPlayClock.h"
#include "view/NvWindow.h"

namespace nv::test {

// "90 3C 64"
inline std::string HexBytes(const uint8_t *Bytes, size_t Count)
{
  std::string Text;
  char Digits[4];
  for (size_t I = 0; I < Count; ++I) {
    std::snprintf(Digits, sizeof Digits, I ? " %02X" : "%02X", Bytes[I]);
    Text += Digits;
  }
  return Text;
}

// A time in milliseconds as the logs write it: whole when it is, else with
// up to three decimals.
inline std::string TimeText(double Ms)
{
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.3f", Ms);
  std::string S = Text;
  while (S.back() == '0')
    S.pop_back();
  if (S.back() == '.')
    S.pop_back();
  return S;
}

// A view that counts its whole-view repaints.
class TCountingView : public TNvWindow
{
public:
  using TNvWindow::TNvWindow;
  void InvalidateView() override
  {
    ++ViewRepaints;
    TNvWindow::InvalidateView();
  }
  int ViewRepaints = 0;
};

class PlaybackFixture : public LayoutFixture
{
protected:
  // Tempo 120 (a tick is 3.90625 ms), 4/4, no filler columns.
  static constexpr double kTickMs = 60000.0 / 120 / 128;

  PlaybackFixture()
  {
    Application();
    View = new TCountingView(&Form);
    View->SetParent(&Form);
    View->SetPlayClock(&Clock);
    View->SetOnPlayShort(
        [this](TObject *, uint8_t Status, uint8_t Data1, uint8_t Data2, int Avst, bool Show) {
          const uint8_t Bytes[] = {Status, Data1, Data2};
          const size_t Count = (Status & 0xF0) == 0xC0 || (Status & 0xF0) == 0xD0 ? 2 : 3;
          Log(HexBytes(Bytes, Count), Avst, Show);
        });
    View->OnPlayLong = [this](TObject *, const void *Bytes, uint16_t Length, int Avst) {
      Log(HexBytes(static_cast<const uint8_t *>(Bytes), Length), Avst, true);
    };
    View->OnStopPlay = [this](TObject *) {
      ++StopCount;
      Stopped.SetEvent();
    };
    Clock.OnLimit = [this] { Paused.SetEvent(); };
    Score.SetAutoMeasure(false);
    SetPieceTempo(120);
    SetPieceSignature(0x0404);
  }
  ~PlaybackFixture() override { View->StopPlay(); }

  // A part of one staff with Measures measures: channel, program, volume
  // and pan as given (255: not set).
  TNvPart &MakePart(int Measures, uint8_t Channel = 0, uint8_t Program = 0, uint8_t Volume = 255,
                    uint8_t Pan = 255)
  {
    TNvPart &Part = AddPart(1, Measures);
    Score.BeginUpdate();
    Part.SetChannel(Channel);
    Part.SetInstrument(Program);
    Part.SetVolume(Volume);
    Part.SetPan(Pan);
    Score.EndUpdate();
    return Part;
  }

  // A note of staff 0 with a velocity.
  static TNvNote &Note(TNvItemOwner &Measure, int Tick, int Value, uint8_t APitch,
                       uint8_t Velocity = 100)
  {
    TNvNote &N = AddNote(Measure, Tick, Value, APitch);
    N.SetVelocity(Velocity);
    return N;
  }

  // Lays the score out, attaches the view and starts at the cursor.
  void Start(int Measure = 0, int Tick = 0)
  {
    Layout();
    View->SetScore(&Score);
    View->SetMeasure(Measure);
    View->SetPosition(Tick);
    Stopped.ResetEvent();
    View->StartPlay();
  }
  // Plays from the cursor until the music ends (or the clock's limit),
  // then stops the view.
  void PlayToEnd(int Measure = 0, int Tick = 0)
  {
    Start(Measure, Tick);
    WaitAndStop();
  }
  void WaitAndStop()
  {
    ASSERT_EQ(Stopped.WaitFor(20000), wrSignaled) << "the music did not end";
    View->StopPlay();
  }

  // The thread waits when its schedule reaches TimeMs, until Resume (or a
  // stop); WaitPaused returns once it waits there.
  void PauseAt(double TimeMs)
  {
    Paused.ResetEvent();
    Clock.SetLimit(TimeMs);
  }
  void WaitPaused() { ASSERT_EQ(Paused.WaitFor(20000), wrSignaled) << "never reached the pause"; }
  void Resume() { Clock.SetLimit(std::numeric_limits<double>::infinity()); }

  // A mark of Type in a part's measure, on staff 0.
  static TNvMark &StaffMark(TNvMeasure &Measure, uint8_t Type, int Tick, int Value = 0,
                            int Kind = 0)
  {
    auto *Mark = static_cast<TNvMark *>(CreateItemOfKind(Type, &Measure));
    Mark->SetStart(static_cast<uint16_t>(Tick));
    Mark->SetValue(static_cast<uint16_t>(Value));
    Mark->SetKind(static_cast<uint8_t>(Kind));
    Mark->SetStaffVoice(MakeStaffVoice(0, 0));
    return *Mark;
  }

  void Log(const std::string &Bytes, int Avst, bool Show)
  {
    std::lock_guard<std::mutex> Guard(LogLock);
    Messages.push_back(TimeText(Clock.NowMs()) + " " + Bytes);
    Avsts.push_back(Avst);
    Shows.push_back(Show);
  }
  std::vector<std::string> Logged()
  {
    std::lock_guard<std::mutex> Guard(LogLock);
    return Messages;
  }

  TWinControl Form{nullptr};
  TCountingView *View = nullptr; // owned by the form
  TNvVirtualPlayClock Clock;
  TSyncEvent Stopped;
  TSyncEvent Paused;
  int StopCount = 0;
  std::mutex LogLock;
  std::vector<std::string> Messages;
  std::vector<int> Avsts;
  std::vector<bool> Shows;
};

} // namespace nv::test
