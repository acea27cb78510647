// Tick positions and justification: the measured extents of a column's
// ticks become x offsets from its left edge, and a system's leftover width
// is spread over its columns (the room of texts: NvTextRoom.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnTicks.h"
#include "layout/NvDurationSpacing.h"
#include "layout/NvPaginate.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

// Value at the score's scale (in percent).
int ScaledBy(int Scale, int64_t Value)
{
  return static_cast<int>(Scale == 100 ? Value : Value * Scale / 100);
}

// A position as the per-tick entries hold it (32 bits, kept clear of
// overflow when columns are laid end to end).
int32_t ToX(int64_t Value)
{
  return static_cast<int32_t>(std::clamp<int64_t>(Value, -(int64_t{1} << 29), int64_t{1} << 29));
}

// --- Justification ---

void JustifyByHalving(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns, int A)
{
  int Left = (Run.RightX - Columns.back()->RightX) / 8 * 8;
  // Every step moves the ticks of one column from E to its end 8 units on.
  // The steps are counted per column and first tick and the moves made once
  // at the end, so the cost is the steps plus the ticks, not their product.
  std::vector<std::vector<int32_t>> Moves(Columns.size());
  bool Used = true;
  while (Left > 0 && Used) {
    Used = false;
    for (int D = A; D >= 1 && Left > 0; D /= 2) {
      for (int E = D - 1; E < A && Left > 0; E += D)
        for (size_t I = Columns.size(); I-- > 0 && Left > 0;) {
          TNvCalcColumn &C = *Columns[I];
          if (C.InMultiRest || C.Length < E)
            continue;
          const int Last = std::min<int>(C.Length, C.TickCapacity());
          if (E <= Last) {
            std::vector<int32_t> &Move = Moves[I];
            if (Move.empty())
              Move.assign(static_cast<size_t>(Last) + 1, 0);
            Move[static_cast<size_t>(E)] += 8;
          }
          C.Width += 8;
          Left -= 8;
          Used = true;
        }
      if (D == 1)
        break;
    }
  }
  for (size_t I = 0; I < Columns.size(); ++I) {
    // Moves[I] is no longer than the column's tick entries.
    int32_t *X = Columns[I]->Ticks.data();
    int32_t Shift = 0;
    for (size_t J = 0; J < Moves[I].size(); ++J) {
      Shift += Moves[I][J];
      X[J] += Shift;
    }
  }
}

// The room between two onsets of a column (To may be the column's end) in a
// line stretched by durations.
struct TDurationGap
{
  TNvCalcColumn *Column;
  int From;
  int To;
  int64_t Natural; // as measured, with the room its time reaches past a barline
  int64_t Ideal;   // the room its time asks for
};

std::vector<TDurationGap> DurationGaps(const TNvPaginationRun &Run,
                                       const std::vector<TNvCalcColumn *> &Columns)
{
  std::vector<TDurationGap> Gaps;
  for (TNvCalcColumn *C : Columns) {
    if (C->InMultiRest || C->Onsets.empty())
      continue;
    const int32_t *X = C->Ticks.data();
    const int Last = std::min<int>(C->Length, C->TickCapacity());
    for (size_t I = 0; I < C->Onsets.size(); ++I) {
      const int From = C->Onsets[I];
      const bool AtEnd = I + 1 == C->Onsets.size();
      const int To = AtEnd ? Last : C->Onsets[I + 1];
      if (To <= From)
        continue;
      // The last onset's time runs on over the barline to the next bar's
      // first onset, about two spaces past it.
      const int64_t Carry = AtEnd ? 2 * int64_t{Run.StaffSpace} : 0;
      const int64_t End = AtEnd ? int64_t{C->Width} - EndWidths(*C) : X[To];
      Gaps.push_back({C, From, To, std::max<int64_t>(End - X[From], 0) + Carry,
                      DurationGap(To - From, Run.StaffSpace)});
    }
  }
  return Gaps;
}

// The multiple of their ideal room to which the gaps widen for the line to
// take Left more: the gaps with the smallest natural-to-ideal ratios widen
// to it; it stops rising below the next gap's ratio.
double CommonMultiple(const std::vector<TDurationGap> &Gaps, int64_t Left)
{
  std::vector<const TDurationGap *> ByRatio;
  for (const TDurationGap &G : Gaps)
    ByRatio.push_back(&G);
  std::sort(ByRatio.begin(), ByRatio.end(), [](const TDurationGap *A, const TDurationGap *B) {
    return A->Natural * B->Ideal < B->Natural * A->Ideal;
  });
  double Multiple = 0;
  double NaturalSum = 0;
  double IdealSum = 0;
  for (size_t I = 0; I < ByRatio.size(); ++I) {
    NaturalSum += static_cast<double>(ByRatio[I]->Natural);
    IdealSum += static_cast<double>(ByRatio[I]->Ideal);
    Multiple = (static_cast<double>(Left) + NaturalSum) / IdealSum;
    if (I + 1 == ByRatio.size() ||
        Multiple * static_cast<double>(ByRatio[I + 1]->Ideal) <=
            static_cast<double>(ByRatio[I + 1]->Natural))
      break;
  }
  return Multiple;
}

// The leftover width spread as engravers stretch a line: every gap between
// onsets widens toward the same multiple of the room its time asks for, so
// a long value's gap grows more than a short one's, and a gap already wider
// (a chord symbol or a syllable widened it) takes nothing until the others
// catch up; the ticks between two onsets move with them. Given a Multiple,
// the gaps widen to it as far as the line's room allows. Answers the
// multiple reached, 0 when the line has no such gap.
double JustifyByDurations(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns,
                          double Multiple = 0)
{
  int64_t Left = int64_t{Run.RightX} - Columns.back()->RightX;
  std::vector<TDurationGap> Gaps = DurationGaps(Run, Columns);
  if (Gaps.empty())
    return 0;
  if (Left <= 0) // full already: the multiple its gaps stand at
    return CommonMultiple(Gaps, 0);
  if (Multiple <= 0)
    Multiple = CommonMultiple(Gaps, Left);
  std::vector<double> Extra(Gaps.size());
  double ExtraSum = 0;
  for (size_t I = 0; I < Gaps.size(); ++I) {
    const double Wanted = Multiple * static_cast<double>(Gaps[I].Ideal);
    Extra[I] = std::max(0.0, Wanted - static_cast<double>(Gaps[I].Natural));
    ExtraSum += Extra[I];
  }
  if (ExtraSum <= 0)
    return Multiple;
  Left = std::min<int64_t>(Left, std::llround(ExtraSum));
  // Shifts as running sums scaled to the leftover, so the line ends exactly
  // at its right limit whatever the rounding.
  double Running = 0;
  const auto ShiftAfter = [&](size_t I) {
    Running += Extra[I];
    return static_cast<int64_t>(std::llround(static_cast<double>(Left) * Running / ExtraSum));
  };
  int64_t Before = 0; // the shift at the start of the gap at hand
  size_t I = 0;
  for (TNvCalcColumn *C : Columns) {
    const int64_t ColumnShift = Before;
    int32_t *X = C->Ticks.data();
    for (; I < Gaps.size() && Gaps[I].Column == C; ++I) {
      const TDurationGap &G = Gaps[I];
      const int64_t S0 = Before - ColumnShift;
      Before = ShiftAfter(I);
      const int64_t S1 = Before - ColumnShift;
      // Each tick of the gap moves by S0 and its share of S1 - S0, rounded
      // toward zero: the share is stepped on tick by tick (a gap spans
      // hundreds of ticks) rather than divided out for each.
      const int64_t Span = G.To - G.From;
      if (Span <= 0) // DurationGaps makes none; the division below needs it
        continue;
      const int64_t Sign = S1 < S0 ? -1 : 1;
      const int64_t Whole = Sign * (S1 - S0) / Span;
      const int64_t Part = Sign * (S1 - S0) % Span;
      int64_t Share = 0;
      int64_t Rest = 0;
      for (int T = G.From + 1; T <= G.To; ++T) {
        Share += Whole;
        Rest += Part;
        if (Rest >= Span) {
          ++Share;
          Rest -= Span;
        }
        X[T] = ToX(X[T] + S0 + Sign * Share);
      }
    }
    C->Width = ToX(C->Width + Before - ColumnShift);
  }
  return Multiple;
}

void JustifyByDiffusion(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns)
{
  const int Diff = Run.RightX - Columns.back()->RightX;
  if (Diff <= 0)
    return;
  int64_t S = 0;
  for (const TNvCalcColumn *C : Columns)
    if (!C->InMultiRest)
      S += C->Length + 1;
  if (S == 0)
    return;
  const double Share = static_cast<double>(Diff) / static_cast<double>(S);
  const int64_t Rounded = Round(Share);
  double Q = 0.0;
  for (TNvCalcColumn *C : Columns) {
    if (C->InMultiRest)
      continue;
    int T = 0;
    // Every tick of every column: the entries are moved in place.
    std::vector<int32_t> &X = C->Ticks;
    for (int I = 0; I < C->Length; ++I) {
      Q += Share;
      if (static_cast<double>(Rounded) < Q) {
        const int G = static_cast<int>(Round(Q));
        T += G;
        C->Width += G;
        Q -= G;
      }
      if (static_cast<size_t>(I) < X.size())
        X[static_cast<size_t>(I)] += T;
      else
        C->SetTickX(I, T); // raises: no entry for the tick
    }
    // The column's end moves with its last tick.
    if (C->Length <= C->TickCapacity())
      C->SetTickX(C->Length, C->TickX(C->Length) + T);
  }
}

} // namespace

void DistributeColumnTicks(TNvPaginationRun &Run)
{
  TNvCalcColumn *Column = Run.Column;
  if (!Column || Column->TicksPlaced)
    return;
  TNvCalcColumn &C = *Column;
  const TNvScore &Score = Run.Score;
  const int Length = std::min<int>(C.Length, C.TickCapacity());
  if (Length < 0)
    return;
  C.TicksPlaced = 1;
  // Entries 0 .. Length exist; read and written directly (a long column
  // has 65536 of them).
  int32_t *X = C.Ticks.data();
  const auto Left = [X](int T) { return static_cast<int>(static_cast<uint32_t>(X[T]) & 0xFFFF); };
  const auto Right = [X](int T) { return static_cast<int>(static_cast<uint32_t>(X[T]) >> 16); };
  if (Run.Aligned) {
    const int A = StartWidths(C);
    int J = 0;
    const int32_t X0 = X[0];
    int32_t XJ = X0;
    X[0] = A + X0;
    C.Onsets.assign(1, 0);
    for (int T = 1; T <= Length; ++T) {
      const int32_t XT = X[T];
      if (XT == 0)
        continue;
      C.Onsets.push_back(T);
      // The entries stay below 2^30, so the products below 2^47.
      for (int K = J + 1; K < T; ++K)
        X[K] = A + XJ + static_cast<int32_t>(RoundedDiv(int64_t{K - J} * (XT - XJ), T - J));
      X[T] = A + XT;
      J = T;
      XJ = XT;
    }
    for (int K = J + 1; K <= Length; ++K)
      X[K] = A + XJ;
    return;
  }
  const int Scale = Score.Scale();
  int64_t A = ScaledBy(Scale, int64_t{Left(0)} * 8) + StartWidths(C);
  int B = FixedExtra(Run, C);
  if (B == 0) {
    const int64_t Room = C.Width - A;
    const int Step = Room <= 256 ? 32 : Room <= 512 ? 16 : 8;
    for (int T = Step; T < C.Length && T <= Length; T += Step)
      if (X[T] == 0)
        X[T] = 1; // left extent 1, right 0
  }
  const std::vector<int16_t> *Stored = Run.StoredSpacing;
  const int StoredCount = Stored ? static_cast<int>(Stored->size()) : 0;
  const bool Anchored = Score.Align() <= 100;
  bool PreviousGap = false;
  int AnchorTick = -1;
  int64_t AnchorX = 0;
  for (int T = 0; T <= Length; ++T) {
    const int NextLeft = T < Length ? Left(T + 1) : 0;
    int64_t E = (int64_t{Right(T)} + NextLeft) * 8;
    if (Anchored && E != 0 && B > 0)
      E += B;
    E = ScaledBy(Scale, E);
    if (T < StoredCount && (E != 0 || Run.Align >= 100)) {
      const int S = (*Stored)[static_cast<size_t>(T)];
      if (E + S < 0)
        E = 0;
      else
        A += S;
      A = std::max<int64_t>(A, 0);
    }
    if (Anchored && PreviousGap) {
      if (AnchorTick >= 0)
        for (int K = AnchorTick + 1; K < T; ++K)
          X[K] = ToX(AnchorX + Round(static_cast<double>(K - AnchorTick) *
                                     static_cast<double>(A - AnchorX) / (T - AnchorTick)));
      AnchorTick = T;
      AnchorX = A;
    }
    X[T] = ToX(A);
    PreviousGap = E != 0;
    A += E;
  }
  // The column's end stands after its last tick (the entry at its length);
  // the last tick keeps its own place.
  X[Length] = ToX(A);
}

namespace {

// A system whose columns reach past its right end (a single bar wider than
// the system) is compressed to fit: every tick's distance from its column's
// start and every column's width shrink by the same factor.
bool CompressOverflow(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns)
{
  const int64_t Natural = int64_t{Columns.back()->RightX} - Columns.front()->LeftX;
  const int64_t Room = int64_t{Run.RightX} - Columns.front()->LeftX;
  if (Natural <= 0 || Room <= 0 || Columns.back()->RightX <= Run.RightX)
    return false;
  const auto Shrunk = [Natural, Room](int64_t V) {
    return static_cast<int32_t>(V * Room / Natural);
  };
  for (TNvCalcColumn *C : Columns) {
    int32_t *X = C->Ticks.data();
    const int Last = std::min<int>(C->Length, C->TickCapacity());
    for (int J = 0; J <= Last; ++J)
      X[J] = Shrunk(X[J]);
    C->Width = Shrunk(C->Width);
  }
  return true;
}

// Each column starts where the one before it ends, with its extra width.
void ChainColumns(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns)
{
  const std::vector<int16_t> &Extra = RunSpacing(Run).ColumnExtraWidth;
  TNvCalcColumn *Previous = nullptr;
  for (TNvCalcColumn *C : Columns) {
    if (Previous)
      C->LeftX = Previous->RightX + SpacingEntry(Extra, Previous->MeasureIndex);
    C->RightX = C->LeftX + C->Width;
    Previous = C;
  }
}

constexpr int kRaggedMeasures = 3;

// The music columns of the piece's last system, when it holds one to three
// of its measures that fill less than a third of the line at their
// tightest; none otherwise (empty columns that fill the page may follow
// them).
std::vector<TNvCalcColumn *> ShortLastSystem(const TNvPaginationRun &Run,
                                             const std::vector<TNvCalcColumn *> &Columns)
{
  if (!Run.Piece || !IsPiecePlaced(Run))
    return {};
  int Measures = Run.Piece->ColumnCount();
  for (int P = 0; P < Run.Piece->PartCount(); ++P)
    Measures = std::max(Measures, Run.Piece->GetPart(P)->MeasureCount());
  std::vector<TNvCalcColumn *> Music;
  for (TNvCalcColumn *C : Columns)
    if (C->MeasureIndex < Measures)
      Music.push_back(C);
  if (Music.empty() || Music.size() > static_cast<size_t>(kRaggedMeasures))
    return {};
  const int64_t Natural = int64_t{Music.back()->RightX} - Columns.front()->LeftX;
  const int64_t Room = int64_t{Run.RightX} - Columns.front()->LeftX;
  if (Natural * 3 >= Room)
    return {};
  return Music;
}

// The empty columns after the music of a short last system share what its
// stretched music leaves of the line, so the line ends at its right limit.
void FillLineAfter(TNvPaginationRun &Run, const std::vector<TNvCalcColumn *> &Columns,
                   size_t Music)
{
  if (Music == 0 || Music >= Columns.size())
    return;
  const int Fillers = static_cast<int>(Columns.size() - Music);
  const int64_t Room = std::max<int64_t>(int64_t{Run.RightX} - Columns[Music - 1]->RightX, 0);
  int64_t Given = 0;
  for (int I = 0; I < Fillers; ++I) {
    const int64_t Share = Room * (I + 1) / Fillers - Given;
    Columns[Music + static_cast<size_t>(I)]->Width = static_cast<int>(Share);
    Given += Share;
  }
  ChainColumns(Run, Columns);
}

void JustifyColumns(TNvPaginationRun &Run)
{
  const TNvScore &Score = Run.Score;
  TNvCalcSystem *System = Run.System;
  if (CompressOverflow(Run, System->Columns))
    ChainColumns(Run, System->Columns);
  const bool StandAlone = Run.Piece && Run.Piece->StandAlone();
  if (!(Run.Align > 100 || Run.Justify ||
        (Score.JustifyFull() && !StandAlone && Score.AutoMeasure())))
    return;
  const std::vector<TNvCalcColumn *> &Columns = System->Columns;
  // A short last system is not stretched across the page: each of its
  // measures takes a quarter of the room the line leaves free, and the
  // music at least twice its tightest width. A system the document asks to
  // justify, or to hold a number of columns, is justified whatever it
  // holds.
  const std::vector<TNvCalcColumn *> Short =
      !Run.Justify && Run.Align <= 100 ? ShortLastSystem(Run, Columns)
                                       : std::vector<TNvCalcColumn *>{};
  const std::vector<TNvCalcColumn *> &Stretched = Short.empty() ? Columns : Short;
  int Longest = 0;
  for (const TNvCalcColumn *C : Stretched)
    Longest = std::max<int>(Longest, C->Length);
  const int RightX = Run.RightX;
  if (!Short.empty()) {
    const int64_t Left = Columns.front()->LeftX;
    const int64_t End = Short.back()->RightX;
    const int64_t Shared = End + (RightX - End) * static_cast<int64_t>(Short.size()) / 4;
    Run.RightX = static_cast<int>(std::min<int64_t>(std::max(Shared, Left + 2 * (End - Left)), RightX));
  }
  // Under a fixed note interval the line stretches by durations, a short
  // last system as far as the system before it; a line without onsets to
  // stretch (multi-measure rests only) by the columns.
  double Reached = 0;
  if (Run.Aligned && Run.Align <= 49)
    Reached = JustifyByDurations(Run, Stretched, Short.empty() ? 0 : Run.LineStretch);
  if (Reached > 0 && Short.empty())
    Run.LineStretch = Reached;
  if (Reached <= 0) {
    if (Run.Align <= 100)
      JustifyByHalving(Run, Stretched, Longest);
    else
      JustifyByDiffusion(Run, Stretched);
  }
  Run.RightX = RightX;
  ChainColumns(Run, Columns);
  if (!Short.empty())
    FillLineAfter(Run, Columns, Short.size());
}

} // namespace

void JustifySystem(TNvPaginationRun &Run)
{
  TNvCalcSystem *System = Run.System;
  if (!System || System->Columns.empty() || !System->Columns.back())
    return;
  // The courtesy signatures after the last barline stand inside the system.
  const int RightX = Run.RightX;
  Run.RightX -= System->Columns.back()->CourtesyWidth;
  JustifyColumns(Run);
  Run.RightX = RightX;
}

} // namespace nv
