// TNvWindow: starting and stopping playback, and the writers that a
// playing view's thread reads (tempo scale, transposition, metronome).
#include <algorithm>

#include "model/NvPlayHighlight.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "playback/NvPlayClock.h"
#include "playback/NvPlayThread.h"
#include "view/NvWindow.h"

namespace nv {

double TickLengthMs(int Tempo, int TempoScale)
{
  const double Ms = 6000000.0 / std::max(Tempo, 1) / 128.0 / std::max(TempoScale, 1);
  return std::max(Ms, kMinMsPerTick);
}

void TNvWindow::StartPlay()
{
  if (!FScore)
    return;
  // A run that ended by itself is still to be collected; two threads never
  // play one view.
  if (FPlayThread)
    StopPlay();
  FScore->RefreshVstHandles();
  // The start, read here: following the music moves the cursor while the
  // thread plays.
  if (FStyle != wsRealTime) {
    FPlay.Piece = FCursor.Piece;
    FPlay.Tick = std::max(FCursor.Position, 0);
    FPlay.StartColumn = FCursor.Measure;
  } else {
    FPlay.StartColumn = -1;
  }
  FPlay.Tempo = static_cast<uint16_t>(std::clamp(GetTempoAtCursor(), kMinPlayTempo, kMaxPlayTempo));
  FPlay.MsPerTick = TickLengthMs(FPlay.Tempo, FTempoScale);
  FPlayThread =
      std::make_unique<TNvPlayThread>(*this, FPlayClock ? *FPlayClock : SystemPlayClock());
  FPlayThread->SetPriority(tpTimeCritical);
  FPlaying = true;
  FPlay.Repaint = true;
  FPlayThread->Start();
}

void TNvWindow::StopPlay()
{
  if (!FPlayThread)
    return;
  FPlaying = false;
  FPlayThread->Terminate();
  FPlayThread->WaitFor();
  FPlayThread.reset();
  if (!ComponentState().Contains(csDestroying) && FScore) {
    SetPosition(SnapPosition(FCursor.Position));
    // The pages were drawn with the sounding notes in the playback colour.
    InvalidateView();
  }
}

void TNvWindow::DoStopPlay()
{
  FPlay.Repaint = true;
  if (OnStopPlay)
    OnStopPlay(this);
}

void TNvWindow::SetMetronome(bool Value)
{
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  FPlay.Metronome = Value;
}

void TNvWindow::SetMetronomeBytes(const std::array<uint8_t, 6> &Value)
{
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  FPlay.MetronomeBytes = Value;
}

void TNvWindow::SetRepeat(bool Value)
{
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  FPlay.Repeat = Value;
}

void TNvWindow::SetTempoScale(int Value)
{
  // A scale of 0 or below would stretch every tick without end.
  Value = std::max(Value, 1);
  if (Value == FTempoScale)
    return;
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  FTempoScale = Value;
  // From the tempo that the run has reached, not the one at the cursor: a
  // move of the slider keeps the tempo changes already played.
  if (FPlaying)
    FPlay.MsPerTick = TickLengthMs(FPlay.Tempo, FTempoScale);
}

void TNvWindow::SetTone(int Value)
{
  if (Value == FTone)
    return;
  if (!FPlaying) {
    FTone = Value;
    return;
  }
  std::lock_guard<std::recursive_mutex> Guard(FPlayLock);
  FTone = Value;
  if (!FOnPlayShort)
    return;
  // What sounds was struck at the old transposition: each note is released
  // at the key it sounds with, and every channel falls silent.
  for (auto It = FPlay.Sounding.rbegin(); It != FPlay.Sounding.rend(); ++It)
    if (It->Kind == TNvSounding::skNote)
      FOnPlayShort(this, static_cast<uint8_t>(0x80 | It->Channel), It->Key, 0, 0, true);
  std::erase_if(FPlay.Sounding, [this](const TNvSounding &S) {
    if (S.Kind != TNvSounding::skNote)
      return false;
    if (auto *Note = dynamic_cast<TNvNote *>(S.Item))
      SetPlayHighlight(Note->PlayFlags, false);
    FPlay.Repaint = true;
    return true;
  });
  for (int Channel = 0; Channel < 16; ++Channel)
    FOnPlayShort(this, static_cast<uint8_t>(0xB0 | Channel), 120, 0, 0, true);
}

int TNvWindow::StartEntryOf(const TNvPiece &Piece, int Column)
{
  const TNvPlayOrder &Order = Piece.PlayOrder;
  const int Count = std::clamp(Order.InUse, 0, static_cast<int>(Order.Entries.size()));
  int Later = Count;
  for (int E = 0; E < Count; ++E) {
    const int C = Order.Entries[static_cast<size_t>(E)].Column;
    if (C == Column)
      return E;
    if (C > Column && Later == Count)
      Later = E;
  }
  return Later;
}

const TNvPiece *TNvWindow::PlayPieceRecord() const
{
  return FScore ? FScore->GetPiece(FPlay.Piece) : nullptr;
}

} // namespace nv
