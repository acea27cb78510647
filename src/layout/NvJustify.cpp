// Tick positions, text room and justification: the measured extents of a
// column's ticks become x offsets from its left edge, lyric syllables of one
// line and chord symbols of one staff get room between them, and a system's
// leftover width is spread over its columns.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/NvDurationSpacing.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Value at the score's scale (in percent).
int ScaledBy(int Scale, int64_t Value)
{
  return static_cast<int>(Scale == 100 ? Value : Value * Scale / 100);
}

int StartWidths(const TNvCalcColumn &Column)
{
  return Column.StartExtra1 + Column.SignsWidth() + Column.StartExtra2;
}

int EndWidths(const TNvCalcColumn &Column)
{
  return Column.EndWidths();
}

// The fixed extra of a gap: the note interval under a fixed number of
// columns per system or in a column with notes, else none.
int FixedExtra(const TNvPaginationRun &Run, const TNvCalcColumn &Column)
{
  return Run.Score.Align() > 100 || Column.ContentKind() >= 2 ? Run.NoteInterval : 0;
}

// A position as the per-tick entries hold it (32 bits, kept clear of
// overflow when columns are laid end to end).
int32_t ToX(int64_t Value)
{
  return static_cast<int32_t>(std::clamp<int64_t>(Value, -(int64_t{1} << 29), int64_t{1} << 29));
}

// The x of the nearest tick at or before Tick whose x is not 0, that of
// tick 0 when none.
int32_t FindTickX(const TNvCalcColumn &Column, int Tick)
{
  for (int T = std::min(Tick, Column.TickCapacity()); T > 0; --T)
    if (const int32_t X = Column.TickX(T); X != 0)
      return X;
  return Column.TickX(0);
}

// --- Lyric and chord-symbol room ---

// A lyric syllable or a chord symbol: texts of one line (a part's lyric
// line, a staff's chord symbols) must not run into each other.
struct TSyllable
{
  TNvCalcColumn *Column = nullptr;
  TNvCalcItem *Record = nullptr;
  const TNvLyric *Lyric = nullptr;
  const TNvChord *Chord = nullptr;
  const TNvPart *Part = nullptr;
};

TSyllable SyllableOf(TNvCalcColumn &Column, TNvCalcItem *Record)
{
  const TNvItem *Item = Record->AsItem();
  TSyllable S{&Column, Record, dynamic_cast<const TNvLyric *>(Item),
              dynamic_cast<const TNvChord *>(Item), nullptr};
  if (S.Lyric || S.Chord)
    if (const TNvMeasure *Measure = Item->OwnerMeasure())
      S.Part = Measure->Part();
  return S;
}

// What decides whether an earlier text is a later one's predecessor: its
// line, its place and its height.
struct TTextPlace
{
  static constexpr int kNoLine = -1;
  static constexpr int kChordLines = 1000; // + the staff of a chord symbol

  const TNvPart *Part = nullptr;
  int Line = kNoLine; // the lyric line
  int Column = 0;
  int Tick = 0;
  int Top = 0;
  int Bottom = 0;

  bool SameLine(const TTextPlace &R) const
  {
    return Line != kNoLine && Line == R.Line && Part == R.Part;
  }
  // Texts whose predecessor tests all end alike.
  bool Alike(const TTextPlace &O) const
  {
    return SameLine(O) && Column == O.Column && Tick == O.Tick && Top == O.Top &&
           Bottom == O.Bottom;
  }
  // An earlier text of R's line whose height overlaps R's.
  bool Precedes(const TTextPlace &R) const
  {
    return SameLine(R) && (Column < R.Column || (Column == R.Column && Tick < R.Tick)) &&
           R.Top < Bottom - 64 && Top + 64 < R.Bottom;
  }
};

TTextPlace PlaceOf(const TSyllable &S)
{
  TTextPlace P;
  if (S.Lyric)
    P.Line = S.Lyric->LyricLine();
  else if (S.Chord)
    P.Line = TTextPlace::kChordLines + (S.Chord->StaffVoice() >> 4);
  else
    return P;
  P.Part = S.Part;
  P.Column = S.Column->MeasureIndex;
  P.Tick = S.Record->Tick;
  P.Top = S.Record->Bounds.Top;
  P.Bottom = S.Record->Bounds.Bottom;
  return P;
}

// Texts in the order a predecessor is searched, with for each the next one
// of its line and the next one of its line that is not alike: a text that
// does not precede R has alike ones after it that do not either.
class TTextSearch
{
public:
  void Add(const TSyllable &S)
  {
    Texts.push_back(S);
    Places.push_back(PlaceOf(S));
  }
  // Links the texts added.
  void Link()
  {
    const size_t N = Places.size();
    NextOfLine.assign(N, kNone);
    NextUnlike.assign(N, kNone);
    std::map<std::pair<const TNvPart *, int>, size_t> Later;
    for (size_t I = N; I-- > 0;) {
      const TTextPlace &P = Places[I];
      if (P.Line == TTextPlace::kNoLine)
        continue;
      auto [It, New] = Later.try_emplace({P.Part, P.Line}, I);
      if (!New) {
        const size_t Next = It->second;
        NextOfLine[I] = Next;
        NextUnlike[I] = Places[Next].Alike(P) ? NextUnlike[Next] : Next;
        It->second = I;
      }
    }
  }
  // The first text that precedes R, from Start (a text of R's line, or
  // kNone) on.
  size_t FirstPreceding(size_t Start, const TTextPlace &R) const
  {
    size_t I = Start;
    while (I != kNone && !Places[I].Precedes(R))
      I = NextUnlike[I];
    return I;
  }
  static constexpr size_t kNone = SIZE_MAX;
  std::vector<TSyllable> Texts;
  std::vector<TTextPlace> Places;
  std::vector<size_t> NextOfLine;
  std::vector<size_t> NextUnlike;
};

// One end of a room: a text's box, or that of the heads at an onset, from
// its tick's x in its column (the box's right holds its width).
struct TRoomEnd
{
  TNvCalcColumn *Column = nullptr;
  int Tick = 0;
  TRect Bounds;
};

TRoomEnd EndOf(const TSyllable &S)
{
  return {S.Column, S.Record->Tick, S.Record->Bounds};
}

class TLyricRoom
{
public:
  explicit TLyricRoom(TNvPaginationRun &ARun) : Run(ARun), Score(ARun.Score) {}

  // Moves R on where it runs into its predecessor E.
  void MakeRoom(const TSyllable &E, const TSyllable &R) { MakeRoom(EndOf(E), EndOf(R), SpaceWidth(R)); }
  // Moves R on where it runs into E, to keep Space between them.
  void MakeRoom(const TRoomEnd &E, const TRoomEnd &R, int Space);
  // Widens the end of S's column where S reaches over its barline.
  void KeepInItsBar(const TSyllable &S);
  // The gap a text keeps from its predecessor; between a syllable and a
  // head a space.
  int SpaceWidth(const TSyllable &S, bool BesideHead = false);

private:
  void Widen(const TRoomEnd &E, const TRoomEnd &R, int W, int Occupied, int Margins);

  TNvPaginationRun &Run;
  TNvScore &Score;
};

// A space in the text's own font, a hyphen with a space on each side before
// a syllable that continues a word, at least a staff space between words.
int TLyricRoom::SpaceWidth(const TSyllable &S, bool BesideHead)
{
  if (S.Chord) {
    const TNvChord &Chord = *S.Chord;
    SetMeasureFont(Run.Canvas, ChordSymbolFace(Score, Chord), MeasuringSize(Chord.FontSize()),
                   Chord.FontStyle());
    return Run.Canvas.TextWidth(" ");
  }
  const TNvLyric &Lyric = *S.Lyric;
  SetMeasureFont(Run.Canvas, Lyric.FontName().empty() ? std::string("Arial") : Lyric.FontName(),
                 MeasuringSize(Lyric.FontSize()), Lyric.FontStyle());
  if (!BesideHead && (Lyric.Flags() & TNvLyric::kContinuesWord))
    return Run.Canvas.TextWidth(" - ");
  // Between two words at least a staff space: a word space alone reads the
  // syllables of two notes as one phrase.
  return std::max(Run.Canvas.TextWidth(" "), Run.StaffSpace);
}

// Whether the ticks of a plain-mode column at W count as occupied between
// the earlier syllable's tick ETick and the later's M.
bool Occupied(const TNvCalcColumn &Column, int W, int M, int ETick)
{
  return (Column.TickLeftExtent(W) != 0 && W < M) ||
         (Column.TickRightExtent(W) != 0 && (W > ETick || W == 0));
}

void TLyricRoom::MakeRoom(const TRoomEnd &E, const TRoomEnd &R, int Space)
{
  const int EIndex = E.Column->MeasureIndex;
  const int RIndex = R.Column->MeasureIndex;
  const int ETick = E.Tick;
  const int RTick = R.Tick;
  const TRect &EB = E.Bounds;
  const TRect &RB = R.Bounds;
  TNvPiece &Piece = *Run.Piece;
  int64_t D = 0;
  int Margins = 0;
  int K = 0;
  if (Run.Aligned) {
    if (E.Column == R.Column) {
      D = FindTickX(*R.Column, RTick) - FindTickX(*E.Column, ETick);
    } else {
      D = E.Column->Width - FindTickX(*E.Column, ETick) + FindTickX(*R.Column, RTick);
      for (int I = EIndex + 1; I < RIndex; ++I)
        D += Piece.ColumnRecords()[static_cast<size_t>(I)]->Width;
    }
  } else {
    for (int I = EIndex; I <= RIndex; ++I) {
      const TNvCalcColumn &C = *Piece.ColumnRecords()[static_cast<size_t>(I)];
      const int L = I == EIndex ? ETick : 0;
      const int M = I == RIndex ? RTick : C.Length - 1;
      if (I != EIndex)
        Margins += StartWidths(C);
      if (I != RIndex) {
        Margins += EndWidths(C);
        D += C.TickX(M) - C.TickX(L);
        continue;
      }
      const int T = FixedExtra(Run, C);
      for (int W = L; W <= M; ++W) {
        if (!Occupied(C, W, M, ETick))
          continue;
        if (I == EIndex && W == ETick)
          D += C.TickRightExtent(W) * 8 + T;
        else if (W == M)
          D += C.TickLeftExtent(W) * 8;
        else
          D += (C.TickLeftExtent(W) + C.TickRightExtent(W)) * 8 + T;
        ++K;
      }
    }
    D += Margins;
  }
  const int64_t W = Space + (int64_t{EB.Left} + EB.Right) - D - RB.Left;
  if (W > 0)
    Widen(E, R, static_cast<int>(std::min<int64_t>(W, INT32_MAX / 4)), K, Margins);
}

void TLyricRoom::KeepInItsBar(const TSyllable &S)
{
  TNvCalcColumn &C = *S.Column;
  const int64_t End = int64_t{C.Width} - StartWidths(C) - EndWidths(C);
  const TRect &B = S.Record->Bounds;
  const int64_t W = FindTickX(C, S.Record->Tick) + B.Left + B.Right + SpaceWidth(S, true) - End;
  if (W > 0)
    C.Width += static_cast<int>(std::min<int64_t>(W, INT32_MAX / 4));
}

void TLyricRoom::Widen(const TRoomEnd &E, const TRoomEnd &R, int W, int K, int Margins)
{
  TNvCalcColumn &C = *R.Column;
  const int RTick = R.Tick;
  if (Run.Aligned) {
    for (int T = RTick; T <= C.TickCapacity(); ++T)
      if (const int32_t X = C.TickX(T); X != 0)
        C.SetTickX(T, X + W);
    C.Width += W;
    return;
  }
  if (K <= 0 || int64_t{Run.X} + Margins >= Run.RightX)
    return;
  // The room is taken in the later syllable's column, at its occupied ticks
  // before it: it moves at least W to the right.
  const int Scale = std::max(Score.Scale(), 1);
  const int P = static_cast<int>(Round(static_cast<double>(W) / K));
  const int A = std::max((P / 8) * 100 / Scale, 1);
  const int B = static_cast<int>(int64_t{Scale} * A * 8 / 100);
  const bool SameColumn = E.Column == R.Column;
  const int ETick = E.Tick;
  const int L = SameColumn ? ETick : 0;
  for (int T = L; T <= RTick && W > 0; ++T) {
    if (!Occupied(C, T, RTick, SameColumn ? ETick : -1))
      continue;
    int Left = C.TickLeftExtent(T);
    int Right = C.TickRightExtent(T);
    if (SameColumn && T == ETick)
      Right += A;
    else if (T == RTick)
      Left += A;
    else {
      Left += A / 2;
      Right += A - A / 2;
    }
    C.SetTickExtents(T, static_cast<uint16_t>(std::min(Left, 0xFFFF)),
                     static_cast<uint16_t>(std::min(Right, 0xFFFF)));
    C.Width += B;
    W -= std::max(B, 1);
  }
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
      for (int T = G.From + 1; T <= G.To; ++T)
        X[T] = ToX(X[T] + S0 + (S1 - S0) * (T - G.From) / (G.To - G.From));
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

namespace {

// Room for each text of List (a column's lyric or chord-symbol records)
// after its predecessor: the nearest earlier text of its line, searched
// from it back through the column and then through the system's earlier
// columns. Whether a text is a predecessor does not depend on the room
// made, so every search runs over the places alone.
void FitTextRoom(TNvPaginationRun &Run, std::vector<PNvCalcItem> TNvCalcColumn::*List)
{
  TNvCalcColumn &Column = *Run.Column;
  const std::vector<PNvCalcItem> &Texts = Column.*List;
  if (Texts.empty())
    return;
  TTextSearch Search;
  for (size_t I = Texts.size(); I-- > 0;)
    Search.Add(SyllableOf(Column, Texts[I]));
  std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  for (int I = Run.ColumnIndex - 1; I >= Run.FirstColumn; --I) {
    TNvCalcColumn &Earlier = *Records[static_cast<size_t>(I)];
    const std::vector<PNvCalcItem> &EarlierTexts = Earlier.*List;
    for (size_t EI = EarlierTexts.size(); EI-- > 0;)
      Search.Add(SyllableOf(Earlier, EarlierTexts[EI]));
  }
  Search.Link();
  TLyricRoom Room(Run);
  for (size_t R = 0; R < Texts.size(); ++R) {
    const size_t E = Search.FirstPreceding(Search.NextOfLine[R], Search.Places[R]);
    if (E != TTextSearch::kNone)
      Room.MakeRoom(Search.Texts[E], Search.Texts[R]);
  }
}

// The heads of Staff's notes in Column, one box per onset in tick order.
std::vector<TRoomEnd> HeadOnsets(TNvCalcColumn &Column, const TNvStaff *Staff)
{
  std::map<int, TRect> ByTick; // left and right edges
  for (const TNvCalcItem *Record : Column.Records.InUse()) {
    if (Record->Kind != kCalcSymbol || Record->Staff != Staff)
      continue;
    const TNvItem *Item = Record->AsItem();
    if (!Item || Item->ItemType() != itNote || !Item->Owner() ||
        Item->Owner()->OwnerType() == itVorschlag)
      continue;
    const int Left = Record->Bounds.Left;
    const int Right = Left + Record->Bounds.Right;
    auto [It, New] = ByTick.try_emplace(Record->Tick, TRect{Left, 0, Right, 0});
    if (!New) {
      It->second.Left = std::min(It->second.Left, Left);
      It->second.Right = std::max(It->second.Right, Right);
    }
  }
  std::vector<TRoomEnd> Onsets;
  for (const auto &[Tick, Edges] : ByTick)
    Onsets.push_back({&Column, Tick, TRect{Edges.Left, 0, Edges.Right - Edges.Left, 0}});
  return Onsets;
}

// Whether a syllable of S's part and line stands at the onset.
bool CarriesSyllable(const TRoomEnd &Onset, const TSyllable &S)
{
  for (TNvCalcItem *Record : Onset.Column->Lyrics) {
    const TSyllable Other = SyllableOf(*Onset.Column, Record);
    if (Other.Lyric && Record->Tick == Onset.Tick && Other.Part == S.Part &&
        Other.Lyric->LyricLine() == S.Lyric->LyricLine())
      return true;
  }
  return false;
}

// Syllables keep clear of the heads beside them that carry no syllable of
// their line, as they keep clear of a neighbouring syllable: a long one
// between bare notes widens its gaps instead of running under their heads.
// The column's syllables keep from the heads before them, and its heads
// from the syllables of the system before them; a syllable on the bar's
// last note ends before the barline, so none reaches past a system's end.
void FitSyllablesBesideBareHeads(TNvPaginationRun &Run)
{
  TNvCalcColumn &Column = *Run.Column;
  std::vector<TNvCalcColumn *> &Records = Run.Piece->ColumnRecords();
  std::vector<TSyllable> Syllables; // the system's, latest column first
  for (int I = Run.ColumnIndex; I >= Run.FirstColumn; --I) {
    TNvCalcColumn &C = *Records[static_cast<size_t>(I)];
    for (TNvCalcItem *Record : C.Lyrics)
      if (const TSyllable S = SyllableOf(C, Record); S.Lyric && S.Part && Record->Staff)
        Syllables.push_back(S);
  }
  if (Syllables.empty())
    return;
  TLyricRoom Room(Run);
  std::map<const TNvStaff *, std::vector<TRoomEnd>> Onsets; // of the column
  const auto OnsetsOf = [&](const TNvStaff *Staff) -> const std::vector<TRoomEnd> & {
    auto [It, New] = Onsets.try_emplace(Staff);
    if (New)
      It->second = HeadOnsets(Column, Staff);
    return It->second;
  };
  const auto Before = [](const TRoomEnd &A, const TRoomEnd &B) {
    return A.Column->MeasureIndex < B.Column->MeasureIndex ||
           (A.Column == B.Column && A.Tick < B.Tick);
  };
  for (const TSyllable &S : Syllables) {
    const TNvStaff *Staff = S.Record->Staff;
    const TRoomEnd Own = EndOf(S);
    if (S.Column == &Column) {
      // The onset before the syllable, in its column or an earlier one.
      std::optional<TRoomEnd> Previous;
      for (const TRoomEnd &Onset : OnsetsOf(Staff))
        if (Onset.Tick < Own.Tick)
          Previous = Onset;
      for (int I = Run.ColumnIndex - 1; !Previous && I >= Run.FirstColumn; --I)
        if (const std::vector<TRoomEnd> Earlier =
                HeadOnsets(*Records[static_cast<size_t>(I)], Staff);
            !Earlier.empty())
          Previous = Earlier.back();
      if (Previous && !CarriesSyllable(*Previous, S))
        Room.MakeRoom(*Previous, Own, Room.SpaceWidth(S, true));
    }
    // The column's first onset after the syllable, when bare; later ones
    // stand further on. A syllable on its bar's last note stays in the bar.
    const std::vector<TRoomEnd> &Later = OnsetsOf(Staff);
    const auto Next = std::find_if(Later.begin(), Later.end(),
                                   [&](const TRoomEnd &Onset) { return Before(Own, Onset); });
    if (Next != Later.end() && !CarriesSyllable(*Next, S))
      Room.MakeRoom(Own, *Next, Room.SpaceWidth(S, true));
    else if (Next == Later.end() && S.Column == &Column)
      Room.KeepInItsBar(S);
  }
}

// In a system's first column no syllable or chord symbol starts left of the
// music, under the clef or before the staff: the ticks from its own on move
// right as far as it reaches out.
void KeepTextsInsideTheSystem(TNvCalcColumn &Column)
{
  for (const std::vector<PNvCalcItem> *List : {&Column.Lyrics, &Column.ChordSymbols})
    for (const TNvCalcItem *Record : *List) {
      const int64_t Out = -(int64_t{FindTickX(Column, Record->Tick)} + Record->Bounds.Left);
      if (Out <= 0)
        continue;
      const int W = static_cast<int>(std::min<int64_t>(Out, INT32_MAX / 4));
      for (int T = 0; T <= Column.TickCapacity(); ++T)
        if (const int32_t X = Column.TickX(T); X != 0 || T == 0)
          Column.SetTickX(T, X + W);
      Column.Width += W;
    }
}

} // namespace

void FitLyricSpacing(TNvPaginationRun &Run)
{
  TNvCalcColumn *Column = Run.Column;
  if (!Column || Column->TicksPlaced || Run.Align > 100)
    return;
  FitTextRoom(Run, &TNvCalcColumn::Lyrics);
  if (Run.Aligned) {
    FitSyllablesBesideBareHeads(Run);
    if (Run.ColumnIndex == Run.FirstColumn)
      KeepTextsInsideTheSystem(*Column);
  }
  FitTextRoom(Run, &TNvCalcColumn::ChordSymbols);
  // A chord symbol stays in its bar: it ends a space before the barline,
  // never over the next bar's symbols or past the system's end.
  if (Run.Aligned) {
    TLyricRoom Room(Run);
    for (TNvCalcItem *Record : Column->ChordSymbols)
      Room.KeepInItsBar(SyllableOf(*Column, Record));
  }
}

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
      for (int K = J + 1; K < T; ++K)
        X[K] =
            A + XJ + static_cast<int32_t>(Round(static_cast<double>(K - J) * (XT - XJ) / (T - J)));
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
