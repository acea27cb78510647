// TNvPlayThread: the thread on which a score view plays. It walks the play
// order of the view's score one tick at a time (1/128 of a quarter note) to
// absolute deadlines of its clock, realises every time slot whose tick has
// come and hands each MIDI message to the view's OnPlayShort or OnPlayLong.
//
// The view creates it in StartPlay (asking for real-time priority; a refused
// request plays at normal priority) and frees it in StopPlay. Each tick runs
// under the view's play lock, released before the sleep; the main thread
// takes the same lock to follow the music, to change the tempo scale, the
// transposition or the metronome, and for a recalculation of the score, so
// every tick finds its play position in the current play order.
//
// The members are split by concern: NvPlayThread.cpp (start, the tick and
// its schedule, the end), NvPlayRealize.cpp (what each time slot does, the
// sounding list's countdowns and releases).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/Threads.h"

namespace nv {

class INvPlayClock;
struct TNvCalcColumn;
class TNvEffect;
class TNvItem;
class TNvLyric;
class TNvMark;
class TNvNote;
class TNvPart;
class TNvPause;
class TNvPiece;
class TNvSound;
class TNvWindow;
struct TNvPlayEntry;
struct TNvTimeSlot;
struct TNvViewPlayback;

class TNvPlayThread final : public TThread
{
public:
  TNvPlayThread(TNvWindow &View, INvPlayClock &Clock);
  ~TNvPlayThread() override;

  TNvWindow &View() const { return FView; }
  // The processor time the thread has used, in milliseconds (read after it
  // ended).
  double CpuTimeMs() const { return FCpuTimeMs.load(); }

protected:
  void Execute() override;
  void TerminatedSet() override;

private:
  // --- NvPlayThread.cpp ---
  bool Running() const;
  void PrepareRun();
  void PreScan(int TargetColumn, int TargetEntry);
  void PreScanSlot(const TNvTimeSlot &Slot, double SlotTimeMs, double StartTimeMs);
  void SendStartControllers();
  // One tick; false when the music has ended. Again: the next tick follows
  // without waiting.
  bool Tick(bool &Again);
  bool NextChainPiece();
  void SetTempo(int Tempo);
  void Click(const TNvCalcColumn &Column);
  void Advance(const TNvCalcColumn &Column, const TNvPlayEntry &Entry);
  // Where a tie continuation of a note of this voice, channel and key still
  // comes, in the rest of the current play entry or in the next one.
  bool TieContinuationAhead(uint8_t StaffVoice, uint8_t Channel, uint8_t Key, int &Entry,
                            int &Tick) const;
  void Finish();

  // --- NvPlayRealize.cpp ---
  void Realize(const TNvTimeSlot &Slot);
  // The slots whose effect lasts (raw data, tempo marks and texts, pedals),
  // also acted on for what lies before the start; false for other slots.
  bool RealizeInForce(const TNvTimeSlot &Slot);
  void RealizeNote(TNvNote &Note, int Length);
  void RealizeEffect(TNvEffect &Effect);
  void RealizeRest(const TNvPause &Rest);
  void RealizeLyric(TNvLyric &Lyric);
  void RealizeTempoText(const TNvTimeSlot &Slot);
  void RealizeTempoMark(const TNvMark &Mark);
  void RealizeRawBytes(const TNvItem &Item);
  void RealizePedal(const TNvMark &Mark);
  void RealizePortamento(TNvMark &Mark, const TNvTimeSlot &Slot);
  void RealizeSound(TNvSound &Sound, double OffsetMs);
  void PrepareSounds();
  void SendProgram(uint8_t Channel, uint32_t Program, int Avst);
  // Lyric highlights of a staff-and-voice byte and part that began before a
  // place (a measure index and tick) end.
  // (AtOrBefore: also those of that tick), from entry From of the list on.
  void EndLyricsBefore(uint8_t StaffVoice, const TNvPart *Part, int Measure, int Tick,
                       bool AtOrBefore, size_t From);
  void CountDown();
  void AllSoundsOff();
  // Releases entry Index (its note-off or controller) and drops it.
  void Release(size_t Index);
  void SetHighlight(TNvItem &Item, bool On);

  void Short(uint8_t Status, int Data1, int Data2, int Avst, bool Show = true);
  void Long(const uint8_t *Bytes, size_t Length, int Avst);

  TNvWindow &FView;
  TNvViewPlayback &FPlay;
  INvPlayClock &FClock;
  std::atomic<double> FCpuTimeMs{0};

  // The run's working state.
  static constexpr uint32_t kNoProgram = 0xFFFFFFFF;
  std::array<uint32_t, 16> FLastProgram{};
  std::array<bool, 16> FRawProgram{};
  std::array<uint8_t, 12> FTuning{};
  int FNextBeat = 0;
  int FBeatLength = 128;
  bool FFirstClick = true;
  bool FHoldActive = false;
  int FHoldCount = 0;
  size_t FNextSlot = 0;
};

} // namespace nv
