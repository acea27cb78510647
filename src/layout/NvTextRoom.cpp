// Room for the texts of a line while a system is fitted: lyric syllables
// of one part's line and chord symbols of one staff keep apart, syllables
// keep clear of the bare heads beside them, and texts stay inside their
// bar (chord symbols) or their system.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnTicks.h"
#include "layout/NvLayoutMeasure.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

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
  TSyllable S{&Column, Record, ItemCast<const TNvLyric>(Item), ItemCast<const TNvChord>(Item),
              nullptr};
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
  void MakeRoom(const TSyllable &E, const TSyllable &R)
  {
    MakeRoom(EndOf(E), EndOf(R), SpaceWidth(R));
  }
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

// Moves the placed ticks of Column from From on W to the right, and its end
// with them.
void ShiftPlacedTicks(TNvCalcColumn &Column, int From, int W)
{
  for (int T = From; T <= Column.TickCapacity(); ++T)
    if (const int32_t X = Column.TickX(T); X != 0)
      Column.SetTickX(T, X + W);
  Column.Width += W;
}

void TLyricRoom::Widen(const TRoomEnd &E, const TRoomEnd &R, int W, int K, int Margins)
{
  TNvCalcColumn &C = *R.Column;
  const int RTick = R.Tick;
  if (Run.Aligned) {
    ShiftPlacedTicks(C, RTick, W);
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
    if (Record->Staff != Staff || !Record->MainHead())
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

// The head onsets and the syllables' places of the system's columns, each
// gathered once per column (and staff) while a column is fitted.
class TOnsetCache
{
public:
  const std::vector<TRoomEnd> &Onsets(TNvCalcColumn &Column, const TNvStaff *Staff)
  {
    auto [It, New] = OnsetsBy.try_emplace({&Column, Staff});
    if (New)
      It->second = HeadOnsets(Column, Staff);
    return It->second;
  }
  // Whether a syllable of S's part and line stands at the onset.
  bool CarriesSyllable(const TRoomEnd &Onset, const TSyllable &S)
  {
    auto [It, New] = SyllablesBy.try_emplace(Onset.Column);
    if (New)
      for (TNvCalcItem *Record : Onset.Column->Lyrics)
        if (const TSyllable Other = SyllableOf(*Onset.Column, Record); Other.Lyric)
          It->second.emplace(Record->Tick, Other.Part, Other.Lyric->LyricLine());
    return It->second.count({Onset.Tick, S.Part, S.Lyric->LyricLine()}) != 0;
  }

private:
  std::map<std::pair<const TNvCalcColumn *, const TNvStaff *>, std::vector<TRoomEnd>> OnsetsBy;
  std::map<const TNvCalcColumn *, std::set<std::tuple<int, const TNvPart *, int>>> SyllablesBy;
};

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
  TOnsetCache Cache;
  const auto OnsetsOf = [&](const TNvStaff *Staff) -> const std::vector<TRoomEnd> & {
    return Cache.Onsets(Column, Staff);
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
        if (const std::vector<TRoomEnd> &Earlier =
                Cache.Onsets(*Records[static_cast<size_t>(I)], Staff);
            !Earlier.empty())
          Previous = Earlier.back();
      if (Previous && !Cache.CarriesSyllable(*Previous, S))
        Room.MakeRoom(*Previous, Own, Room.SpaceWidth(S, true));
    }
    // The column's first onset after the syllable, when bare; later ones
    // stand further on. A syllable on its bar's last note stays in the bar.
    const std::vector<TRoomEnd> &Later = OnsetsOf(Staff);
    const auto Next = std::find_if(Later.begin(), Later.end(),
                                   [&](const TRoomEnd &Onset) { return Before(Own, Onset); });
    if (Next != Later.end() && !Cache.CarriesSyllable(*Next, S))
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
  int64_t Out = 0; // the furthest any text reaches out
  for (const std::vector<PNvCalcItem> *List : {&Column.Lyrics, &Column.ChordSymbols})
    for (const TNvCalcItem *Record : *List)
      Out = std::max(Out, -(int64_t{FindTickX(Column, Record->Tick)} + Record->Bounds.Left));
  if (Out <= 0)
    return;
  const int W = static_cast<int>(std::min<int64_t>(Out, INT32_MAX / 4));
  Column.SetTickX(0, Column.TickX(0) + W);
  ShiftPlacedTicks(Column, 1, W);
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

} // namespace nv
