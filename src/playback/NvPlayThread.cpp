// TNvPlayThread: the start of a run (position, what lies before it, the
// controllers), one tick with its schedule, and the end.
#include "playback/NvPlayThread.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvSoundItems.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/midi/MidiBytes.h"
#include "platform/rtl/Clock.h"
#include "playback/NvEmbeddedSounds.h"
#include "playback/NvPlayClock.h"
#include "playback/NvPlayOrder.h"
#include "playback/NvPlayTime.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

using TGuard = std::lock_guard<std::recursive_mutex>;

// The number of entries of a piece's play order that are in use.
int EntryCount(const TNvPiece &Piece)
{
  const TNvPlayOrder &Order = Piece.PlayOrder;
  return std::clamp(Order.InUse, 0, static_cast<int>(Order.Entries.size()));
}

const TNvPlayEntry *EntryAt(const TNvPiece *Piece, int Index)
{
  if (!Piece || Index < 0 || Index >= EntryCount(*Piece))
    return nullptr;
  return &Piece->PlayOrder.Entries[static_cast<size_t>(Index)];
}

// A beat of the column's time signature in ticks (512 a whole note): 128
// without a signature, and for a signature whose denominator is 0 or
// beyond a tick.
int BeatLengthOf(const TNvCalcColumn &Column)
{
  const int Denominator = Column.Signature & 0xFF;
  if (Column.Signature == 0 || Denominator == 0 || Denominator > 512)
    return 128;
  return 512 / Denominator;
}

} // namespace

TNvPlayThread::TNvPlayThread(TNvWindow &View, INvPlayClock &Clock)
    : FView(View), FPlay(View.FPlay), FClock(Clock)
{
  FLastProgram.fill(kNoProgram);
}

TNvPlayThread::~TNvPlayThread()
{
  FView.FPlaying = false;
  Terminate();
  WaitFor();
}

void TNvPlayThread::TerminatedSet()
{
  FClock.Wake();
}

bool TNvPlayThread::Running() const
{
  return FView.FPlaying && !Terminated();
}

void TNvPlayThread::Execute()
{
  if (!FView.FOnPlayShort || !FView.OnPlayLong) {
    // Nothing can be sent: the view does not stay "playing" for ever.
    FView.FPlaying = false;
    return;
  }
  // A fault inside a tick (a handler of the owner that raises) releases the
  // play lock with its scope and still silences everything below.
  std::exception_ptr Failure;
  try {
    PrepareRun();
    while (Running()) {
      bool Again = false;
      if (!Tick(Again))
        break;
      if (Again)
        continue;
      double Next = 0;
      {
        TGuard Guard(FView.FPlayLock);
        FPlay.NextTickTime += FPlay.MsPerTick;
        Next = FPlay.NextTickTime;
      }
      // Late ticks follow without sleep until the schedule is caught up.
      if (Next > FClock.NowMs())
        FClock.SleepUntil(Next, FView.FPlaying);
    }
  } catch (...) {
    Failure = std::current_exception();
  }
  try {
    Finish();
  } catch (...) {
    if (!Failure)
      Failure = std::current_exception();
  }
  FCpuTimeMs = ThreadCpuTimeMs();
  if (Failure)
    std::rethrow_exception(Failure);
}

// ------------------------------------------------------------------ start

void TNvPlayThread::PrepareRun()
{
  TGuard Guard(FView.FPlayLock);
  const int TargetColumn = FPlay.StartColumn;
  const int TargetEntry = TargetColumn < 0 ? std::max(FPlay.Entry, 0) : -1;
  FPlay.Sounding.clear();
  PreScan(TargetColumn, TargetEntry);
  PrepareSounds();

  FNextSlot = 0;
  const TNvPiece *Piece = FView.PlayPieceRecord();
  if (const TNvPlayEntry *Entry = EntryAt(Piece, FPlay.Entry))
    if (const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry->Column); Column && FPlay.Tick > 0)
      while (FNextSlot < Column->TimeSlots.size() && Column->TimeSlots[FNextSlot].Tick < FPlay.Tick)
        ++FNextSlot;
  FNextBeat = FPlay.Tick;
  FFirstClick = true;
  FHoldActive = false;

  SendStartControllers();
  FPlay.NextTickTime = FClock.NowMs();
  // Single-note tuning of one key: 7F 7F 7F as its frequency means "no
  // change" (three zeros would retune the key to note 0).
  FTuning = {0xF0, 0x7F, 0x7F, 0x08, 0x02, 0, 0x01, 0, 0x7F, 0x7F, 0x7F, 0xF7};
}

void TNvPlayThread::PreScan(int TargetColumn, int TargetEntry)
{
  const TNvPiece *Piece = FView.PlayPieceRecord();
  if (!Piece) {
    FPlay.Entry = 0;
    return;
  }
  const int Count = EntryCount(*Piece);
  int Start = TargetEntry;
  if (Start < 0) {
    Start = TNvWindow::StartEntryOf(*Piece, TargetColumn);
    // A column that the order never plays: play from the start of the next.
    if (const TNvPlayEntry *Entry = EntryAt(Piece, Start); Entry && Entry->Column != TargetColumn)
      FPlay.Tick = 0;
  }
  FPlay.Entry = Start;
  double StartTime = 0;
  if (const TNvPlayEntry *Entry = EntryAt(Piece, Start))
    if (const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry->Column))
      StartTime = Entry->StartTime + ColumnTimeAt(*Column, FPlay.Tick);
  for (int E = 0; E <= Start && E < Count; ++E) {
    const TNvPlayEntry &Entry = Piece->PlayOrder.Entries[static_cast<size_t>(E)];
    const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry.Column);
    if (!Column)
      continue;
    for (const TNvTimeSlot &Slot : Column->TimeSlots) {
      if (E == Start && Slot.Tick >= FPlay.Tick)
        break;
      PreScanSlot(Slot, Entry.StartTime + ColumnTimeAt(*Column, Slot.Tick), StartTime);
    }
  }
}

// What the music before the start leaves in force: raw MIDI data, tempo
// marks and texts (in their order), pedals, and sounds that still run.
void TNvPlayThread::PreScanSlot(const TNvTimeSlot &Slot, double SlotTimeMs, double StartTimeMs)
{
  if (!Slot.Item || RealizeInForce(Slot) || Slot.Item->ItemType() != itSound)
    return;
  if (auto *Sound = dynamic_cast<TNvSound *>(Slot.Item))
    RealizeSound(*Sound, StartTimeMs - SlotTimeMs);
}

// The sounds ahead begin decoding before the schedule starts, so that each
// is ready when its tick comes.
void TNvPlayThread::PrepareSounds()
{
  const TNvPiece *Piece = FView.PlayPieceRecord();
  if (!Piece)
    return;
  const int Count = EntryCount(*Piece);
  for (int E = std::max(FPlay.Entry, 0); E < Count; ++E) {
    const TNvPlayEntry &Entry = Piece->PlayOrder.Entries[static_cast<size_t>(E)];
    if (const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry.Column))
      for (const TNvTimeSlot &Slot : Column->TimeSlots)
        if (Slot.Item && Slot.Item->ItemType() == itSound)
          if (auto *Sound = dynamic_cast<TNvSound *>(Slot.Item))
            EmbeddedSounds()->Prepare(*Sound);
  }
}

void TNvPlayThread::SendStartControllers()
{
  const TNvPiece *Piece = FView.PlayPieceRecord();
  for (int P = 0; Piece && P < Piece->PartCount(); ++P) {
    const TNvPart *Part = Piece->GetPart(P);
    if (!Part)
      continue;
    const int Avst = Part->VstHandle;
    const uint8_t Channel = Part->Channel() & 0x0F;
    if (Part->Volume() != 255)
      Short(static_cast<uint8_t>(0xB0 | Channel), 7, Part->Volume(), Avst);
    if (Part->Pan() != 255)
      Short(static_cast<uint8_t>(0xB0 | Channel), 10, Part->Pan(), Avst);
    // Voices with an instrument of their own (once each, also when a voice
    // stands on a second staff).
    for (int V = 0; V < Part->VoiceCount(); ++V) {
      const TNvVoice *Voice = Part->GetVoice(V);
      if (!Voice || Voice->Program() == 255)
        continue;
      const uint8_t VoiceChannel = Voice->Channel() & 0x0F;
      if (Voice->Volume() != 255)
        Short(static_cast<uint8_t>(0xB0 | VoiceChannel), 7, Voice->Volume(), Avst);
      if (Voice->Pan() != 255)
        Short(static_cast<uint8_t>(0xB0 | VoiceChannel), 10, Voice->Pan(), Avst);
    }
  }
}

// ------------------------------------------------------------------- tick

void TNvPlayThread::SetTempo(int Tempo)
{
  FPlay.Tempo = static_cast<uint16_t>(std::clamp(Tempo, kMinPlayTempo, kMaxPlayTempo));
  FPlay.MsPerTick = TickLengthMs(FPlay.Tempo, FView.FTempoScale);
}

bool TNvPlayThread::NextChainPiece()
{
  const TNvScore &Score = *FView.FScore;
  const TNvPiece *Current = Score.GetPiece(FPlay.Piece);
  if (!Current || Current->StandAlone())
    return false;
  for (int P = FPlay.Piece + 1; P < Score.PieceCount(); ++P) {
    const TNvPiece *Piece = Score.GetPiece(P);
    if (!Piece || Piece->StandAlone())
      return false; // a stand-alone piece ends the chain
    if (EntryCount(*Piece) > 0) {
      FPlay.Piece = P;
      return true;
    }
  }
  return false;
}

bool TNvPlayThread::Tick(bool &Again)
{
  TGuard Guard(FView.FPlayLock);
  if (!FView.FScore) {
    FView.FPlaying = false;
    return false;
  }
  const TNvPiece *Piece = FView.PlayPieceRecord();
  const TNvPlayEntry *Entry = EntryAt(Piece, FPlay.Entry);
  const TNvCalcColumn *Column = Entry ? BuiltColumn(*Piece, Entry->Column) : nullptr;
  if (!Column) {
    // The end of the piece (or of a play order that a recalculation made
    // shorter).
    const auto Restart = [this] {
      FPlay.Entry = 0;
      FPlay.Tick = 0;
      FNextSlot = 0;
      FNextBeat = 0;
      FHoldActive = false;
    };
    if (FView.FScore->ViewStyle() != vsPart && NextChainPiece()) {
      Restart();
      Piece = FView.PlayPieceRecord();
      SetTempo(PieceBaseTempo(*Piece));
      Entry = EntryAt(Piece, 0);
      Column = Entry ? BuiltColumn(*Piece, Entry->Column) : nullptr;
    } else if (FPlay.Repeat && FView.FScore->PieceCount() > 0) {
      FPlay.Piece = 0;
      Restart();
      SetTempo(PieceBaseTempo(*FView.FScore->GetPiece(0)));
      Again = true;
      return true;
    }
    if (!Column) {
      FView.FPlaying = false;
      return false;
    }
  }
  FBeatLength = BeatLengthOf(*Column);
  FPlay.Tick = std::max(FPlay.Tick, Entry->FromTick);

  Click(*Column);
  const std::vector<TNvTimeSlot> &Slots = Column->TimeSlots;
  while (FNextSlot < Slots.size() && Slots[FNextSlot].Tick <= FPlay.Tick) {
    const TNvTimeSlot &Slot = Slots[FNextSlot++];
    if (Slot.Tick >= Entry->FromTick)
      Realize(Slot);
  }
  CountDown();
  Advance(*Column, *Entry);
  return true;
}

void TNvPlayThread::Click(const TNvCalcColumn &)
{
  if (FPlay.Tick < FNextBeat)
    return;
  if (FPlay.Metronome) {
    // The first click of a run is a first-beat click wherever it starts.
    const bool First = FNextBeat == 0 || FFirstClick;
    const std::array<uint8_t, 6> &B = FPlay.MetronomeBytes;
    const uint8_t Channel = (First ? B[2] : B[3]) & 0x0F;
    const uint8_t Key = MidiDataByte(First ? B[4] : B[5]);
    // A click still sounding on the same key ends before the next one.
    for (size_t I = FPlay.Sounding.size(); I-- > 0;)
      if (FPlay.Sounding[I].Kind == TNvSounding::skClick && FPlay.Sounding[I].Channel == Channel &&
          FPlay.Sounding[I].Key == Key)
        Release(I);
    TNvSounding Click;
    Click.Kind = TNvSounding::skClick;
    Click.Channel = Channel;
    Click.Key = Key;
    Click.Countdown = std::max(FBeatLength / 2, 1);
    FPlay.Sounding.push_back(Click);
    Short(static_cast<uint8_t>(0x90 | Channel), Key, First ? B[0] : B[1], 0, false);
  }
  FFirstClick = false;
  // Past the play tick: a run that starts between beats clicks once at its
  // start, then on the next beat.
  FNextBeat = (FPlay.Tick / FBeatLength + 1) * FBeatLength;
}

void TNvPlayThread::Advance(const TNvCalcColumn &Column, const TNvPlayEntry &Entry)
{
  if (FHoldActive && FHoldCount > 0) {
    --FHoldCount;
    return;
  }
  FHoldActive = false;
  const int Last = Entry.ToTick > 0 ? Entry.ToTick - 1 : Column.Length - 1;
  if (FPlay.Tick >= Last) {
    FPlay.Tick = 0;
    FNextSlot = 0;
    ++FPlay.Entry;
    FNextBeat = 0;
  } else {
    ++FPlay.Tick;
  }
}

bool TNvPlayThread::TieContinuationAhead(uint8_t StaffVoice, uint8_t Channel, uint8_t Key,
                                         int &Entry, int &Tick) const
{
  const TNvPiece *Piece = FView.PlayPieceRecord();
  for (int E = FPlay.Entry; E <= FPlay.Entry + 1; ++E) {
    const TNvPlayEntry *At = EntryAt(Piece, E);
    const TNvCalcColumn *Column = At ? BuiltColumn(*Piece, At->Column) : nullptr;
    if (!Column)
      return false;
    const int Last = At->ToTick > 0 ? At->ToTick - 1 : Column->Length - 1;
    // The slots of the current tick have been realised already.
    const int From = E == FPlay.Entry ? FPlay.Tick + 1 : At->FromTick;
    for (const TNvTimeSlot &Slot : Column->TimeSlots) {
      if (Slot.Tick > Last)
        break;
      const TNvItem *Item = Slot.Tick >= From ? Slot.Item : nullptr;
      const auto *Note =
          Item && Item->ItemType() == itNote ? dynamic_cast<const TNvNote *>(Item) : nullptr;
      if (Note && (Note->PlayFlags & kTieContinuation) && Note->StaffVoice() == StaffVoice &&
          (Note->Play.Channel & 0x0F) == Channel &&
          MidiDataByte(Note->Play.Key + FView.FTone) == Key) {
        Entry = E;
        Tick = Slot.Tick;
        return true;
      }
    }
  }
  return false;
}

// -------------------------------------------------------------------- end

void TNvPlayThread::Finish()
{
  TGuard Guard(FView.FPlayLock);
  FView.FPlaying = false;
  std::exception_ptr Failure;
  try {
    AllSoundsOff();
  } catch (...) {
    Failure = std::current_exception();
    FPlay.Sounding.clear();
  }
  FView.DoStopPlay();
  if (Failure)
    std::rethrow_exception(Failure);
}

// ---------------------------------------------------------------- sending

void TNvPlayThread::Short(uint8_t Status, int Data1, int Data2, int Avst, bool Show)
{
  FView.FOnPlayShort(this, Status, MidiDataByte(Data1), MidiDataByte(Data2), Avst, Show);
}

void TNvPlayThread::Long(const uint8_t *Bytes, size_t Length, int Avst)
{
  if (Length > 0)
    FView.OnPlayLong(this, Bytes, static_cast<uint16_t>(std::min<size_t>(Length, 0xFFFF)), Avst);
}

} // namespace nv
