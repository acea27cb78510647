// The dynamics tables and the velocities read from them.
//
// The column builder lists the marks that change a part's level as the
// column's events; here they get their start and end levels and spans, in
// column order, and VelocityAt reads them back: a step, a linear ramp over
// a hairpin's span (across columns), or a point entry of an accent.
#include "playback/NvDynamics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

constexpr int kLastLevelKind = 12;
constexpr int kLastHairpinKind = 51;
constexpr int kCrescendoKind = 50;
constexpr int kLastAccentKind = 3;
constexpr int kSlurQuestion = 30;
constexpr int kTermsKind = 1;

// The piece's column records (the model offers the list only to writers).
const std::vector<TNvCalcColumn *> &RecordsOf(const TNvPiece &Piece)
{
  return const_cast<TNvPiece &>(Piece).ColumnRecords();
}

// The columns with current records: those placed by pagination, or the
// built ones where pagination has placed none.
int LaidOutColumns(const TNvPiece &Piece)
{
  const int Count = Piece.PlacedColumns > 0 ? Piece.PlacedColumns : Piece.BuiltColumns;
  return std::clamp(Count, 0, static_cast<int>(RecordsOf(Piece).size()));
}

const TNvCalcColumn *ColumnAt(const TNvPiece &Piece, int Index)
{
  return Index >= 0 && Index < LaidOutColumns(Piece) ? RecordsOf(Piece)[static_cast<size_t>(Index)]
                                                     : nullptr;
}

int Ask(TNvScore &Score, TObject *Sender, int ItemType, int Kind, int Default)
{
  return Score.OnGetDinamics ? Score.OnGetDinamics(Sender, ItemType, Kind) : Default;
}

// A change of the level by Amount from the entry's tick to the column's end.
void Relative(TNvColumnEvent &Event, const TNvCalcColumn &Column, int &Level, int Amount)
{
  Event.Level1 = static_cast<uint8_t>(Level);
  Level = ClampVelocity(Level + Amount);
  Event.Level2 = static_cast<uint8_t>(Level);
  Event.Value = static_cast<uint16_t>(std::max(0, Column.Length - Event.Tick));
}
void Absolute(TNvColumnEvent &Event, int &Level, int Value)
{
  Level = ClampVelocity(Value);
  Event.Level1 = Event.Level2 = static_cast<uint8_t>(Level);
  Event.Value = 0;
}
void Instruction(TNvColumnEvent &Event, const TNvCalcColumn &Column, int &Level,
                 const TNvPlayInstruction &P)
{
  // The value word is a signed change for relative instructions.
  const int Value = static_cast<int16_t>(P.Value);
  if (P.Target != 0)
    Relative(Event, Column, Level, Value);
  else
    Absolute(Event, Level, Value);
}

void BuildEntry(TNvScore &Score, TNvPiece &Piece, const TNvCalcColumn &Column,
                TNvColumnEvent &Event, int &Level)
{
  TNvItem *Item = Event.Item;
  if (!Item)
    return;
  switch (Item->ItemType()) {
  case itWords: {
    auto *Words = dynamic_cast<TNvLyric *>(Item);
    if (!Words)
      return;
    if (const TNvPlayInstruction *P = Words->PlayInstruction()) {
      Instruction(Event, Column, Level, *P);
    } else if (Score.OnGetTerms && Words->Lines().Count() > 0) {
      int Value1 = 0, Value2 = 0;
      std::string Data;
      if (Score.OnGetTerms(&Piece, kTermsKind, &Words->Lines(), Value1, Value2, Data) == 0)
        Event.State = 1;
      else if (Value2 != 0)
        Relative(Event, Column, Level, Value1);
      else
        Absolute(Event, Level, Value1);
    }
    return;
  }
  case itUserSymbol:
    if (auto *Symbol = dynamic_cast<TNvMark *>(Item))
      if (const TNvPlayInstruction *P = Symbol->PlayInstruction())
        Instruction(Event, Column, Level, *P);
    return;
  case itDynamics: {
    auto *Mark = dynamic_cast<TNvMark *>(Item);
    if (!Mark)
      return;
    const int Kind = Mark->Kind();
    if (Kind <= kLastLevelKind) {
      if (Score.OnGetDinamics)
        Absolute(Event, Level, Score.OnGetDinamics(&Piece, itDynamics, Kind));
    } else if (Kind <= kLastHairpinKind) {
      const int Amount = Ask(Score, &Piece, itDynamics, Kind, 0);
      Event.Level1 = static_cast<uint8_t>(Level);
      Level = ClampVelocity(Kind == kCrescendoKind ? Level + Amount : Level - Amount);
      Event.Level2 = static_cast<uint8_t>(Level);
      Event.Value = Mark->Value();
    }
    return;
  }
  case itAccent: {
    auto *Mark = dynamic_cast<TNvMark *>(Item);
    if (!Mark || Mark->Kind() > kLastAccentKind)
      return;
    const int Amount = Ask(Score, &Piece, itAccent, Mark->Kind(), 0);
    Event.Level1 = Event.Level2 = static_cast<uint8_t>(ClampVelocity(Level + Amount));
    Event.Value = 0;
    Event.Flag = 1; // an accent acts at its own tick only
    return;
  }
  default:
    return;
  }
}

// The level that Event gives D ticks after its own.
int LevelOf(const TNvColumnEvent &Event, int64_t D)
{
  if (Event.Value == 0 || D >= Event.Value)
    return Event.Value == 0 ? Event.Level1 : Event.Level2;
  if (D < 0)
    return Event.Level1;
  return static_cast<int>(Event.Level1 + (Event.Level2 - Event.Level1) * D / Event.Value);
}

// A piece's levels arranged for many look-ups: the columns' start ticks,
// and for each part the columns holding one of its level entries (accents
// act at their own tick only), with the last such entry of each. A look-up
// is then a search, not a walk back over every measure before the note,
// which made the pass over a long part grow with notes times measures.
class TLevelIndex
{
public:
  explicit TLevelIndex(const TNvPiece &Piece) : FPiece(Piece), FColumns(LaidOutColumns(Piece))
  {
    FStarts.assign(static_cast<size_t>(FColumns) + 1, 0);
    for (int C = 0; C < FColumns; ++C) {
      const TNvCalcColumn *Column = ColumnAt(Piece, C);
      FStarts[C + 1] = FStarts[C] + (Column ? Column->Length : 0);
      if (!Column)
        continue;
      // From the end, so that the first entry kept is the column's last.
      for (auto It = Column->Events.rbegin(); It != Column->Events.rend(); ++It) {
        if (It->State != 0 || It->Flag != 0)
          continue;
        if (FEntries.size() <= It->PartIndex)
          FEntries.resize(static_cast<size_t>(It->PartIndex) + 1);
        std::vector<TEntry> &Entries = FEntries[It->PartIndex];
        if (Entries.empty() || Entries.back().Column != C)
          Entries.push_back({C, &*It});
      }
    }
    const TNvCalcColumn *Last = ColumnAt(Piece, FColumns - 1);
    FLastLength = Last ? Last->Length : 0;
  }

  const TNvPiece &Piece() const { return FPiece; }

  // The summed lengths of the columns First..Last; a column beyond the laid
  // out ones counts as long as the last one.
  int64_t Ticks(int First, int Last) const
  {
    First = std::max(First, 0);
    if (FColumns == 0 || Last < First)
      return 0;
    return StartOf(Last + 1) - StartOf(First);
  }

  // The level in force at Tick of Measure: the latest entry of its part
  // before it (in its own column, an entry at a later tick does not count,
  // and an accent only at its own tick).
  int LevelAt(const TNvMeasure &Measure, int Tick) const
  {
    const TNvPart *Part = Measure.Part();
    if (!Part)
      return kStartLevel;
    const int PartIndex = Part->GetIndex();
    const int Index = Measure.GetIndex();
    int Before = std::min(Index, FColumns - 1);
    if (Before < 0)
      return kStartLevel;
    if (Before == Index) {
      if (const TNvCalcColumn *Own = ColumnAt(FPiece, Index))
        for (auto It = Own->Events.rbegin(); It != Own->Events.rend(); ++It) {
          const TNvColumnEvent &Event = *It;
          if (Event.State != 0 || Event.PartIndex != PartIndex)
            continue;
          if (Event.Flag != 0 ? Event.Tick != Tick : Event.Tick > Tick)
            continue;
          return LevelOf(Event, Tick - Event.Tick);
        }
      --Before;
    }
    if (PartIndex < 0 || static_cast<size_t>(PartIndex) >= FEntries.size())
      return kStartLevel;
    const std::vector<TEntry> &Entries = FEntries[static_cast<size_t>(PartIndex)];
    const auto After = std::upper_bound(Entries.begin(), Entries.end(), Before,
                                        [](int C, const TEntry &E) { return C < E.Column; });
    if (After == Entries.begin())
      return kStartLevel;
    const TEntry &Entry = *std::prev(After);
    return LevelOf(*Entry.Event, Ticks(Entry.Column, Index - 1) + Tick - Entry.Event->Tick);
  }

private:
  struct TEntry
  {
    int Column;
    const TNvColumnEvent *Event;
  };

  int64_t StartOf(int Column) const
  {
    if (Column <= FColumns)
      return FStarts[static_cast<size_t>(Column)];
    return FStarts.back() + int64_t{Column - FColumns} * FLastLength;
  }

  const TNvPiece &FPiece;
  int FColumns;
  int FLastLength = 0;
  std::vector<int64_t> FStarts;
  std::vector<std::vector<TEntry>> FEntries;
};

} // namespace

int ClampVelocity(int Value)
{
  return std::clamp(Value, 0, 127);
}

void BuildPartDynamics(TNvScore &Score, TNvPiece &Piece)
{
  std::vector<int> Levels(static_cast<size_t>(std::max(Piece.PartCount(), 0)), kStartLevel);
  const int Columns = LaidOutColumns(Piece);
  for (int C = 0; C < Columns; ++C) {
    TNvCalcColumn *Column = Piece.ColumnRecords()[static_cast<size_t>(C)];
    if (!Column)
      continue;
    for (TNvColumnEvent &Event : Column->Events) {
      // An entry of a part the piece no longer has keeps its levels.
      if (Event.PartIndex >= Levels.size())
        continue;
      BuildEntry(Score, Piece, *Column, Event, Levels[Event.PartIndex]);
    }
  }
}

void BuildScoreDynamics(TNvScore &Score)
{
  for (int P = 0; P < Score.PieceCount(); ++P)
    if (TNvPiece *Piece = Score.GetPiece(P))
      BuildPartDynamics(Score, *Piece);
}

int64_t TotalTicks(const TNvPiece &Piece, int First, int Last)
{
  return TLevelIndex(Piece).Ticks(First, Last);
}

int VelocityAt(const TNvPiece &Piece, const TNvMeasure &Measure, int Tick)
{
  return TLevelIndex(Piece).LevelAt(Measure, Tick);
}

int AccentVelocity(TNvScore &Score, bool UnderSlur, int Velocity)
{
  if (!UnderSlur || !Score.OnGetDinamics)
    return Velocity;
  const int Result = Velocity + Score.OnGetDinamics(&Score, kSlurQuestion, 0);
  return Result <= 0 ? 0 : std::min(Result, 127);
}

namespace {

// The stretches of a part's staff-and-voice bytes that slurs span, in ticks
// from the piece's start, merged and in order.
class TSlurSpans
{
public:
  TSlurSpans(const TNvPart &Part, const TLevelIndex &Levels)
  {
    ForEachNote(Part, Levels, [this](const TNvNote &Note, int64_t At) {
      for (int I = 0; I < Note.ItemCount(); ++I) {
        const auto *Curve = dynamic_cast<const TNvLiga *>(Note.GetItem(I));
        if (!Curve || (Curve->Flags() & TNvLiga::lfTie))
          continue;
        const int Span = Curve->Span() > 0 ? Curve->Span() : Note.Length();
        FSpans[Note.StaffVoice()].push_back({At, At + Span});
      }
    });
    for (auto &Spans : FSpans) {
      std::sort(Spans.begin(), Spans.end());
      std::vector<TSpan> Merged;
      for (const TSpan &S : Spans)
        if (!Merged.empty() && S.first <= Merged.back().second)
          Merged.back().second = std::max(Merged.back().second, S.second);
        else
          Merged.push_back(S);
      Spans = std::move(Merged);
    }
  }

  bool Covers(uint8_t StaffVoice, int64_t At) const
  {
    const std::vector<TSpan> &Spans = FSpans[StaffVoice];
    auto It = std::upper_bound(Spans.begin(), Spans.end(), TSpan{At, INT64_MAX});
    return It != Spans.begin() && At <= std::prev(It)->second;
  }

  // Visits every note of the part with its start in ticks from the piece's
  // start (the measures' lengths from the piece's index: one walk over the
  // columns, not one per measure).
  template <typename Fn>
  static void ForEachNote(const TNvPart &Part, const TLevelIndex &Levels, Fn Visit)
  {
    const TNvPiece *Piece = Part.Piece();
    int64_t MeasureStart = 0;
    for (int M = 0; Piece && M < Part.MeasureCount(); ++M) {
      if (const TNvMeasure *Measure = Part.GetMeasure(M))
        for (int I = 0; I < Measure->ItemCount(); ++I)
          if (auto *Note = dynamic_cast<TNvNote *>(Measure->GetItem(I)))
            if (Note->ItemType() == itNote)
              Visit(*Note, MeasureStart + Note->Start());
      MeasureStart += Levels.Ticks(M, M);
    }
  }

private:
  using TSpan = std::pair<int64_t, int64_t>;
  std::array<std::vector<TSpan>, 256> FSpans;
};

} // namespace

void ApplyScoreVelocities(TNvScore &Score)
{
  for (int P = 0; P < Score.PieceCount(); ++P) {
    TNvPiece *Piece = Score.GetPiece(P);
    if (!Piece)
      continue;
    const TLevelIndex Levels(*Piece);
    for (int A = 0; A < Piece->PartCount(); ++A) {
      const TNvPart *Part = Piece->GetPart(A);
      if (!Part)
        continue;
      const TSlurSpans Slurs(*Part, Levels);
      TSlurSpans::ForEachNote(*Part, Levels, [&](TNvNote &Note, int64_t At) {
        const int Level = Levels.LevelAt(*Note.OwnerMeasure(), Note.Start());
        Note.SetVelocity(static_cast<uint8_t>(
            AccentVelocity(Score, Slurs.Covers(Note.StaffVoice(), At), Level)));
      });
    }
  }
}

} // namespace nv
