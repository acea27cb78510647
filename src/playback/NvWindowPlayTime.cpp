// TNvWindow: play time and score position (milliseconds from the start of
// the score, as the play order times its entries), the tempo at the cursor,
// and following the music while the view plays.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "playback/NvPlayOrder.h"
#include "playback/NvPlayTime.h"
#include "view/NvWindow.h"

namespace nv {

namespace {

// The segments' rates and the column's own rate, never 0 for a division.
double RateOf(double MsPerTick)
{
  return MsPerTick > 0 ? MsPerTick : 0;
}

int EntryCountOf(const TNvPiece &Piece)
{
  return std::clamp(Piece.PlayOrder.InUse, 0, static_cast<int>(Piece.PlayOrder.Entries.size()));
}

// The last tempo mark of the column before Tick (all of them for Tick < 0),
// or nullptr.
const TNvMark *LastTempoMark(const TNvCalcColumn &Column, int Tick)
{
  const TNvMark *Found = nullptr;
  for (const TNvTimeSlot &Slot : Column.TimeSlots) {
    if (Tick >= 0 && Slot.Tick >= Tick)
      break;
    if (Slot.Item && Slot.Item->ItemType() == itTempo && Slot.Kind == 0)
      if (const auto *Mark = dynamic_cast<const TNvMark *>(Slot.Item))
        Found = Mark;
  }
  return Found;
}

} // namespace

int TempoOfMark(const TNvMark &Mark)
{
  constexpr uint8_t kOneDot = 16;
  constexpr uint8_t kTwoDots = 32;
  const int Code = std::min<int>(Mark.Kind(), 9);
  auto Tempo = static_cast<uint16_t>((uint32_t{1} << (9 - Code)) * Mark.Value() >> 7);
  const uint8_t Dots = Mark.Flags() & (kOneDot | kTwoDots);
  if (Dots == kOneDot)
    Tempo = static_cast<uint16_t>(Tempo + Tempo / 2);
  else if (Dots == kTwoDots)
    Tempo = static_cast<uint16_t>(Tempo + Tempo / 2 + Tempo / 4);
  return Tempo;
}

int PieceBaseTempo(const TNvPiece &Piece)
{
  // As the column builder times the piece: a stored 0 plays at 60.
  return Piece.Tempo() >= 1 ? std::min<int>(Piece.Tempo(), kMaxPlayTempo) : 60;
}

TNvCalcColumn *BuiltColumn(const TNvPiece &Piece, int Index)
{
  const std::vector<TNvCalcColumn *> &Records = const_cast<TNvPiece &>(Piece).ColumnRecords();
  if (Index < 0 || Index >= Piece.BuiltColumns || Index >= static_cast<int>(Records.size()))
    return nullptr;
  return Records[static_cast<size_t>(Index)];
}

double ColumnTimeAt(const TNvCalcColumn &Column, int Tick)
{
  double Time = 0;
  int Previous = 0;
  for (const TNvTempoSegment &Segment : Column.TempoSegments) {
    if (Segment.EndTick > Tick)
      return Time + (Tick - Previous) * RateOf(Segment.MsPerTick);
    Time += (Segment.EndTick - Previous + Segment.HoldTicks) * RateOf(Segment.MsPerTick);
    Previous = Segment.EndTick;
  }
  return Time + std::max(Tick - Previous, 0) * RateOf(Column.MsPerTick);
}

int ColumnTickAt(const TNvCalcColumn &Column, double TimeMs)
{
  // A hair over the quotient: the time of a tick, as ColumnTimeAt gives it,
  // reaches that tick despite rounding.
  const auto Ticks = [](double Remaining, double Rate) {
    return Rate > 0 ? static_cast<int>(std::floor(Remaining / Rate + 1e-7)) : 0;
  };
  double Remaining = std::max(TimeMs, 0.0);
  int Previous = 0;
  for (const TNvTempoSegment &Segment : Column.TempoSegments) {
    const double Rate = RateOf(Segment.MsPerTick);
    const double Span = (Segment.EndTick - Previous + Segment.HoldTicks) * Rate;
    if (Remaining < Span)
      return std::min<int>(Previous + std::min(Ticks(Remaining, Rate), Segment.EndTick - Previous),
                           Column.Length);
    Remaining -= Span;
    Previous = Segment.EndTick;
  }
  return std::min<int>(Previous + Ticks(Remaining, RateOf(Column.MsPerTick)), Column.Length);
}

double TNvWindow::PositionToTime(int Piece, int Column, int Tick) const
{
  const TNvPiece *P = FScore ? FScore->GetPiece(Piece) : nullptr;
  const TNvCalcColumn *C = P ? BuiltColumn(*P, Column) : nullptr;
  return C ? C->FirstPlayStart + ColumnTimeAt(*C, Tick) : 0;
}

double TNvWindow::CursorTime()
{
  if (!FScore)
    return 0;
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  if (FPlaying || FStyle == wsRealTime) {
    const TNvPiece *Piece = PlayPieceRecord();
    if (!Piece || FPlay.Entry < 0 || FPlay.Entry >= EntryCountOf(*Piece))
      return 0;
    const TNvPlayEntry &Entry = Piece->PlayOrder.Entries[static_cast<size_t>(FPlay.Entry)];
    const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry.Column);
    return Column ? Entry.StartTime + ColumnTimeAt(*Column, FPlay.Tick) : 0;
  }
  return PositionToTime(FCursor.Piece, FCursor.Measure, FCursor.Position);
}

double TNvWindow::GetTotalTime()
{
  if (!FScore)
    return 0;
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  const TNvPiece *Piece =
      FPlaying || FStyle == wsRealTime ? PlayPieceRecord() : FScore->GetPiece(FCursor.Piece);
  if (!Piece)
    return 0;
  return Piece->StandAlone() ? Piece->PlayOrder.EndTime : ScorePlayTime(*FScore);
}

void TNvWindow::SetPlayPositionFromTime(double Time)
{
  if (!FScore)
    return;
  std::unique_lock<std::recursive_mutex> Guard(FPlayLock, std::defer_lock);
  if (FPlaying)
    Guard.lock();
  for (int P = FScore->PieceCount() - 1; P >= 0; --P) {
    const TNvPiece *Piece = FScore->GetPiece(P);
    if (!Piece)
      continue;
    for (int E = EntryCountOf(*Piece) - 1; E >= 0; --E) {
      const TNvPlayEntry &Entry = Piece->PlayOrder.Entries[static_cast<size_t>(E)];
      if (Entry.StartTime > Time)
        continue;
      FPlay.Piece = P;
      FPlay.Entry = E;
      const TNvCalcColumn *Column = BuiltColumn(*Piece, Entry.Column);
      FPlay.Tick = Column ? ColumnTickAt(*Column, Time - Entry.StartTime) : 0;
      return;
    }
  }
}

int TNvWindow::GetPieceTempo() const
{
  const TNvPiece *Piece = FScore ? FScore->GetPiece(FCursor.Piece) : nullptr;
  return Piece ? PieceBaseTempo(*Piece) : 60;
}

int TNvWindow::GetTempoAtCursor() const
{
  const TNvPiece *Piece = FScore ? FScore->GetPiece(FCursor.Piece) : nullptr;
  if (!Piece)
    return 60;
  // Back from the entry that starts the cursor's column (the play order's
  // entries and columns part after the first repeat): in that column the
  // tempo marks before the cursor, before it the last mark of each column.
  const int Count = EntryCountOf(*Piece);
  int Start = StartEntryOf(*Piece, FCursor.Measure);
  bool Own = Start < Count &&
             Piece->PlayOrder.Entries[static_cast<size_t>(Start)].Column == FCursor.Measure;
  if (!Own)
    --Start;
  for (int E = std::min(Start, Count - 1); E >= 0; --E) {
    const TNvCalcColumn *Column =
        BuiltColumn(*Piece, Piece->PlayOrder.Entries[static_cast<size_t>(E)].Column);
    if (!Column)
      continue;
    const TNvMark *Mark = LastTempoMark(*Column, Own ? std::max(FCursor.Position, 0) + 1 : -1);
    Own = false;
    if (Mark && TempoOfMark(*Mark) >= 1)
      return TempoOfMark(*Mark);
  }
  return PieceBaseTempo(*Piece);
}

void TNvWindow::FollowPlayback()
{
  if (!FPlaying || !FScore)
    return;
  // The play position is copied under the lock; scrolling and painting run
  // outside it, so the playback thread never waits for the screen.
  int Piece = 0;
  int Column = 0;
  int Tick = 0;
  bool Repaint = false;
  {
    std::lock_guard<std::recursive_mutex> Guard(FPlayLock);
    const TNvPiece *Record = PlayPieceRecord();
    if (!Record || FPlay.Entry < 0 || FPlay.Entry >= EntryCountOf(*Record))
      return;
    Piece = FPlay.Piece;
    Column = Record->PlayOrder.Entries[static_cast<size_t>(FPlay.Entry)].Column;
    Tick = FPlay.Tick;
    if (FPlay.Repaint && FShowPlayback) {
      Repaint = true;
      FPlay.Repaint = false;
    }
  }
  if (Piece != FCursor.Piece || Column != FCursor.Measure || Tick != FCursor.Position) {
    ShowCursor(0);
    if (Piece != FCursor.Piece) {
      FCursor.Piece = Piece;
      DoActiveChanged(GetCursorVoice());
    }
    FCursor.Measure = Column;
    FCursor.Position = Tick;
    const int Page = FollowPage();
    if (Page >= 0 && Page != FCursor.Page) {
      FCursor.Page = Page;
      UpdatePageBar();
      InvalidateRules();
    }
    ScrollCursorIntoView(-1, 0);
    UpdateRuleMarks();
    ShowCursor(1);
  }
  if (Repaint)
    InvalidateView();
}

int TNvWindow::FollowPage() const
{
  const TNvPiece *Piece = GetCursorPiece();
  return Piece ? PageShowingMeasure(*Piece, FCursor.Piece, FCursor.Measure) : -1;
}

} // namespace nv
