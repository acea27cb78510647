// Room between staves for what they hold. An imported score has no staff
// distances of its own (or only some): the gaps of the page setup would let
// ledger-line notes, lyrics and dynamics of one staff run into the next
// staff or system. Once the piece's columns are built, each staff's reach
// above its top line and below its bottom line is measured from its layout
// records, and the extra space above each staff line that this needs goes
// into the piece's staff-line spacing. The importers call it through
// model/NvLayoutAccess.h. The verses under a staff are placed per system
// once the pagination has placed it (LevelSystemVerses).
#include <algorithm>
#include <map>
#include <vector>

#include "layout/NvCalcRecords.h"
#include "layout/NvColumnBuild.h"
#include "layout/NvPaginate.h"
#include "layout/NvStaffItems.h"
#include "model/NvLayoutAccess.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvMarkGlyphs.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

// Internal units of a page length in tenths of a millimetre.
int Units(double Tenths)
{
  return static_cast<int>(Round(std::clamp(Tenths, 0.0, 1e6) * 96 / 254)) * 8;
}

struct TReach
{
  int Above = 0; // how far it reaches over the top line
  int Below = 0; // how far under the bottom line
};

int StaffSizeOf(const TNvStaff &Staff)
{
  return Staff.SizePercent() ? Staff.SizePercent() : 100;
}

// A record's top and bottom relative to its staff's top line; a note's
// reach its stem's too, in the direction the notation gives it (the stem
// records of the build may be older than the note's direction).
void Extent(const TNvScore &Score, const TNvCalcItem &R, int &Top, int &Bottom)
{
  Top = R.Bounds.Top;
  Bottom = R.Bounds.Bottom;
  const TNvItem *Item = R.AsItem();
  if (!Item || Item->ItemType() != itNote)
    return;
  const auto &Note = static_cast<const TNvNote &>(*Item);
  if (Note.Flags() & TNvNote::nfNoStem)
    return;
  const int Stem = Note.StemLength() * 8 * Score.Scale() / 100;
  if (Note.Flags() & TNvNote::nfStemDown)
    Bottom += Stem;
  else
    Top -= Stem;
}

// Whether a record draws nothing: hidden in the layout, or a note or rest
// that the file does not print.
bool DrawsNothing(const TNvCalcItem &R)
{
  if (R.Flags & kCalcHidden)
    return true;
  const TNvItem *Item = R.AsItem();
  if (const auto *Note = ItemCast<const TNvNote>(Item))
    return Note->Hidden;
  if (const auto *Rest = ItemCast<const TNvPause>(Item))
    return (Rest->Flags() & TNvPause::pfHidden) != 0;
  return false;
}

constexpr int kWholeValue = 512;

// The columns of the last build: one per measure index.
int BuiltColumnCount(TNvPiece &Piece)
{
  int Measures = Piece.BuiltColumns;
  for (int P = 0; P < Piece.PartCount(); ++P)
    Measures = std::max(Measures, Piece.GetPart(P)->MeasureCount());
  return std::min<int>(Measures, static_cast<int>(Piece.ColumnRecords().size()));
}

// A line that joins two notes stays at their heads.
bool StandsBesideTheStaff(const TNvMark &Mark)
{
  switch (Mark.ItemType()) {
  case itDynamics:
  case itPedal:
  case itOctaveLine:
  case itTrill:
    return true;
  case itWavyLine:
  case itBracketLine:
    return !(Mark.Flags() & kLineBetweenNotes);
  default:
    return false;
  }
}

// The fermatas and articulations drawn at a note, which words keep clear
// of (an ornament's own accidental, a text, stays at its ornament).
bool StandsAtTheNote(const TNvItem &Item)
{
  switch (Item.ItemType()) {
  case itFermata:
  case itStaccato:
  case itPortamento:
  case itNoteGlyphPair: // a bowing
    return true;
  case itAccent:
    return static_cast<const TNvMark &>(Item).Kind() < kFirstPlayingSign;
  default:
    return false;
  }
}

// What a note or rest, or a sign at it, covers at its tick, relative to
// its staff's top line.
struct TNoteReach
{
  int StaffIndex;
  int Tick;
  int Top;
  int Bottom;
  bool Sign;
};

std::vector<TNoteReach> NoteReaches(const TNvScore &Score, const TNvCalcColumn &Column)
{
  std::vector<TNoteReach> Reaches;
  for (const TNvCalcItem *R : Column.Records.InUse()) {
    const TNvItem *Item = R->AsItem();
    if (!Item || R->Kind != kCalcSymbol || DrawsNothing(*R))
      continue;
    const bool Note = Item->ItemType() == itNote;
    if (!Note && Item->ItemType() != itRest && !StandsAtTheNote(*Item))
      continue;
    int Top = R->Bounds.Top, Bottom = R->Bounds.Bottom;
    // Whole notes and longer have no stem to keep clear of.
    if (Item->ItemType() == itRest ||
        (Note && static_cast<const TNvNote *>(Item)->Value() < kWholeValue))
      Extent(Score, *R, Top, Bottom);
    Reaches.push_back({R->StaffIndex, R->Tick, Top, Bottom, !Note && Item->ItemType() != itRest});
  }
  return Reaches;
}

// Moves a text's record down by Move (up when negative), and its offset
// with it unless only the record is measured.
void MoveText(const TNvScore &Score, TNvCalcItem &R, int Move, bool RecordOnly = false)
{
  auto *Text = ItemCast<TNvLyric>(R.AsItem());
  if (!Text)
    return;
  if (!RecordOnly) {
    const int64_t Offset = Text->YOffset() + int64_t{Move} * 100 / std::max(Score.Scale(), 1);
    Text->SetYOffset(static_cast<int16_t>(std::clamp<int64_t>(Offset, -0x8000, 0x7FFF)));
  }
  R.Bounds.Top += Move;
  R.Bounds.Bottom += Move;
  R.Anchors.Top += Move;
  R.Anchors.Bottom += Move;
}

// What a mark under a staff covers once it stands clear of the notes: its
// ticks from the start of the piece and its bottom.
struct TMarkReach
{
  int StaffIndex;
  int64_t From;
  int64_t To;
  int Bottom;
};

// Lyrics under a staff keep clear of what stands under the notes they are
// sung to, up to the verse's next syllable (its melisma line, its hyphen):
// the notes and stems (a second voice's stem down through a syllable), the
// signs at them and the dynamics and lines under the staff. Only their
// records move, all of the staff's together, as far as the one that needs
// most: the staff distances make room for the lowest system's verses, and
// the pagination places each system's (LevelSystemVerses).
void KeepLyricsClearOfNotes(const TNvScore &Score, TNvPiece &Piece,
                            const std::vector<std::vector<TNoteReach>> &Reaches,
                            const std::vector<TMarkReach> &Marks, int Clearance)
{
  const int Built = static_cast<int>(Reaches.size());
  const int Body = 4 * StaffSpaceOf(Score, 100);
  // A syllable keeps half a space from the notes; a dynamic's letters
  // reach below its box, a syllable keeps a space from it.
  const int NoteClearance = StaffSpaceOf(Score, 100) / 2;
  const int MarkClearance = StaffSpaceOf(Score, 100);
  const auto Column = [&Piece](int C) { return Piece.ColumnRecords()[static_cast<size_t>(C)]; };
  const auto Under = [Body](const TNvCalcItem *R) { return R && R->Bounds.Top >= Body; };
  std::map<int, int> Moves; // by staff index
  for (int C = 0; C < Built; ++C) {
    const TNvCalcColumn *Records = Column(C);
    if (!Records)
      continue;
    for (const TNvCalcItem *R : Records->Lyrics) {
      if (!Under(R))
        continue;
      // The syllable's notes: from its own tick to the next syllable on the
      // staff in this measure, or to the measure's end.
      int End = Records->Length > R->Tick ? Records->Length : R->Tick + 1;
      for (const TNvCalcItem *Next : Records->Lyrics)
        if (Next && Next->StaffIndex == R->StaffIndex && Next->Tick > R->Tick)
          End = std::min(End, Next->Tick);
      int Lowest = R->Bounds.Top;
      for (const TNoteReach &N : Reaches[static_cast<size_t>(C)])
        if (N.StaffIndex == R->StaffIndex && N.Tick >= R->Tick && N.Tick < End)
          Lowest = std::max(Lowest, N.Bottom + (N.Sign ? Clearance : NoteClearance));
      const int64_t From = int64_t{Records->StartTick} + R->Tick;
      const int64_t To = int64_t{Records->StartTick} + End;
      for (const TMarkReach &M : Marks)
        if (M.StaffIndex == R->StaffIndex && M.From < To && M.To >= From)
          Lowest = std::max(Lowest, M.Bottom + MarkClearance);
      int &Move = Moves[R->StaffIndex];
      Move = std::max(Move, Lowest - R->Bounds.Top);
    }
  }
  for (int C = 0; C < Built; ++C) {
    if (!Column(C))
      continue;
    for (TNvCalcItem *R : Column(C)->Lyrics) {
      const auto It = Moves.find(R ? R->StaffIndex : -1);
      if (R && It != Moves.end() && It->second > 0 && Under(R))
        MoveText(Score, *R, It->second, true);
    }
  }
}

// Words over a staff (a tempo, an expression) stand clear of the fermatas
// and articulations over the notes at their start; the file's height keeps
// them clear of the notes themselves. Words under a staff stand below the
// notes, stems and signs at their start, and the lyrics keep clear of them
// as of the marks there.
void KeepWordsClearOfNotes(const TNvScore &Score, TNvPiece &Piece,
                           const std::vector<std::vector<TNoteReach>> &Reaches, int Clearance,
                           std::vector<TMarkReach> &Below)
{
  const int Body = 4 * StaffSpaceOf(Score, 100);
  for (size_t C = 0; C < Reaches.size(); ++C) {
    TNvCalcColumn *Column = Piece.ColumnRecords()[C];
    if (!Column)
      continue;
    for (TNvCalcItem *R : Column->Records.InUse()) {
      const TNvItem *Item = R->AsItem();
      if (!Item || Item->ItemType() != itWords || R->Kind != kCalcSymbol)
        continue;
      // Words in the staff (a text at a note) stay where they are.
      const bool Above = R->Bounds.Top + R->Bounds.Bottom < Body;
      if (!Above && R->Bounds.Top < Body)
        continue;
      int Move = 0;
      for (const TNoteReach &N : Reaches[C])
        if (N.StaffIndex == R->StaffIndex && N.Tick == R->Tick) {
          if (Above && N.Sign)
            Move = std::min(Move, N.Top - Clearance - R->Bounds.Bottom);
          else if (!Above)
            Move = std::max(Move, N.Bottom + Clearance - R->Bounds.Top);
        }
      if (Move != 0)
        MoveText(Score, *R, Move);
      if (!Above) {
        const int64_t Start = int64_t{Column->StartTick} + R->Tick;
        Below.push_back({R->StaffIndex, Start, Start, R->Bounds.Bottom});
      }
    }
  }
}

// What a syllable under a staff keeps clear of on its staff line: from
// Left to Right, down to Bottom and a clearance.
struct TUnderReach
{
  int Left;
  int Right;
  int Bottom;
};

// The clearance a syllable keeps under a placed record of its staff line,
// or -1 for one that it may stand under as close as it likes (the staff,
// barlines, other texts).
int ClearanceUnder(const TNvCalcItem &R, int Space)
{
  if (R.Kind == kCalcStem || R.Kind == kCalcBeam)
    return Space / 2;
  const TNvItem *Item = R.AsItem();
  if (R.Kind != kCalcSymbol || !Item || DrawsNothing(R))
    return -1;
  switch (Item->ItemType()) {
  case itNote:
  case itRest:
    return Space / 2;
  case itTuplet:
    return Space / 3;
  case itLiga:
    return Space / 2;
  case itWords:
    return Space;
  default:
    break;
  }
  if (StandsAtTheNote(*Item))
    return Space / 3;
  // A dynamic's letters reach below its box.
  if (const auto *Mark = ItemCast<const TNvMark>(Item); Mark && StandsBesideTheStaff(*Mark))
    return Space;
  return -1;
}

// A placed slur or tie as the stretches of its curve, each as low as the
// curve gets over it.
void AddCurveReaches(const TNvScore &Score, const TNvCalcItem &R, const TNvLiga &Curve,
                     int Clearance, std::vector<TUnderReach> &Reaches)
{
  constexpr int kStretches = 8;
  const auto Control = [&](int Index) {
    return static_cast<int>(int64_t{Curve.Control(Index)} * Score.Scale() / 100);
  };
  const double X[] = {double(R.Anchors.Left), double(R.Anchors.Left + Control(0)),
                      double(R.Anchors.Right + Control(2)), double(R.Anchors.Right)};
  const double Y[] = {double(R.Anchors.Top), double(R.Anchors.Top + Control(1)),
                      double(R.Anchors.Bottom + Control(3)), double(R.Anchors.Bottom)};
  const auto At = [](const double (&P)[4], double T) {
    const double U = 1 - T;
    return U * U * U * P[0] + 3 * U * U * T * P[1] + 3 * U * T * T * P[2] + T * T * T * P[3];
  };
  for (int I = 0; I < kStretches; ++I) {
    const double T0 = double(I) / kStretches, T1 = double(I + 1) / kStretches;
    const double X0 = At(X, T0), X1 = At(X, T1);
    const double Low = std::max({At(Y, T0), At(Y, T1), At(Y, (T0 + T1) / 2)});
    Reaches.push_back({static_cast<int>(std::min(X0, X1)),
                       static_cast<int>(std::max(X0, X1)), static_cast<int>(Low) + Clearance});
  }
}

// Moves one mark beside the staff (its record R in column C) out of the
// notes and signs of its span, as KeepMarksClearOfNotes says; a mark under
// the staff joins Below.
void MoveMarkClearOfNotes(TNvScore &Score, TNvPiece &Piece,
                          const std::vector<std::vector<TNoteReach>> &Reaches, int C,
                          const TNvCalcColumn &Column, TNvCalcItem &R, TNvMark &Mark,
                          int Clearance, std::vector<TMarkReach> &Below)
{
  const int Built = static_cast<int>(Reaches.size());
  const int Scale = std::max(Score.Scale(), 1);
  const bool Spans = IsSpanningMark(Mark) || IsHairpin(Mark);
  const int Body = 4 * StaffSpaceOf(Score, R.Size);
  // An octave line's kind tells its side (the odd kinds are the lines
  // below); any other mark stands on the side of the middle it is on.
  const bool Above = Mark.ItemType() == itOctaveLine
                         ? (Mark.Kind() & 1) == 0
                         : R.Bounds.Top + R.Bounds.Bottom < Body;
  // Over the staff the mark's bottom stays above the top line and the
  // highest note or sign at it; under it its top below the bottom line
  // and the lowest.
  int Limit = Above ? 0 : Body;
  int From = Mark.Start();
  int To = Spans ? From + Mark.Value() : From;
  // A sign between two ticks (a file's offset) stands at the notes
  // sounding there, from the last tick before it.
  int Sounding = -1;
  for (const TNoteReach &N : Reaches[static_cast<size_t>(C)])
    if (N.StaffIndex == R.StaffIndex && N.Tick <= Mark.Start())
      Sounding = std::max(Sounding, N.Tick);
  if (Sounding >= 0)
    From = Sounding;
  for (int K = C; K < Built && To >= From; ++K) {
    for (const TNoteReach &N : Reaches[static_cast<size_t>(K)])
      if (N.StaffIndex == R.StaffIndex && N.Tick >= From && N.Tick <= To)
        Limit = Above ? std::min(Limit, N.Top - Clearance)
                      : std::max(Limit, N.Bottom + Clearance);
    // A span that ends at the barline holds nothing of the next measure.
    const TNvCalcColumn *Span = Piece.ColumnRecords()[static_cast<size_t>(K)];
    const int Length = Span ? Span->Length : 0;
    if (To <= Length || Length <= 0)
      break;
    From = 0;
    To -= Length;
  }
  // A dynamics sign's letters (the f's stem) reach half a space over its
  // box.
  const int Ink =
      Mark.ItemType() == itDynamics && !IsHairpin(Mark) ? StaffSpaceOf(Score, R.Size) / 2 : 0;
  const int Move = Above ? std::min(Limit - R.Bounds.Bottom, 0)
                         : std::max(Limit - (R.Bounds.Top - Ink), 0);
  if (!Above) {
    const int64_t Start = int64_t{Column.StartTick} + Mark.Start();
    Below.push_back({R.StaffIndex, Start, Start + (Spans ? Mark.Value() : 0),
                     R.Bounds.Bottom + Move});
  }
  if (Move == 0)
    return;
  const int Size = std::max<int>(R.Size, 1);
  const int64_t Offset = Mark.YOffset() + int64_t{Move} * 10000 / (int64_t{Scale} * Size);
  Mark.SetYOffset(static_cast<int16_t>(std::clamp<int64_t>(Offset, -0x8000, 0x7FFF)));
  R.Bounds.Top += Move;
  R.Bounds.Bottom += Move;
  R.Anchors.Top += Spans ? Move : 0;
}

// The ornaments over the staff at their notes (trills with their waves,
// turns, mordents) as reaches of the notes they stand at, for the octave
// lines to stand over them.
std::vector<std::vector<TNoteReach>> WithOrnaments(TNvPiece &Piece,
                                                   std::vector<std::vector<TNoteReach>> Reaches)
{
  for (size_t C = 0; C < Reaches.size(); ++C) {
    const TNvCalcColumn *Column = Piece.ColumnRecords()[C];
    if (!Column)
      continue;
    for (const TNvCalcItem *R : Column->Records.InUse()) {
      const auto *Mark = ItemCast<const TNvMark>(R->AsItem());
      if (!Mark || R->Kind != kCalcSymbol || DrawsNothing(*R))
        continue;
      const uint8_t Type = Mark->ItemType();
      if (Type != itTrill && Type != itTurn && Type != itMordent)
        continue;
      const int End = Type == itTrill ? std::min(Mark->Start() + Mark->Value(), int{Column->Length})
                                      : Mark->Start();
      for (const int Tick : {int{Mark->Start()}, End})
        Reaches[C].push_back({R->StaffIndex, Tick, R->Bounds.Top, R->Bounds.Bottom, true});
    }
  }
  return Reaches;
}

} // namespace

void LevelSystemVerses(const TNvScore &Score, TNvCalcSystem &System)
{
  const int Space = StaffSpaceOf(Score, 100);
  // Per staff line: what its syllables keep clear of, and how far they all
  // move.
  struct TLineVerses
  {
    std::vector<TUnderReach> Reaches;
    int Move = 0;
  };
  std::map<const TNvCalcLine *, TLineVerses> Lines;
  std::vector<TNvCalcItem *> Syllables;
  for (TNvCalcColumn *Column : System.Columns) {
    if (!Column)
      continue;
    for (TNvCalcItem *R : Column->Lyrics)
      if (R && R->IsLive() && R->Line && ItemCast<TNvLyric>(R->AsItem()) &&
          R->Bounds.Top >= R->Line->BottomY)
        Syllables.push_back(R);
    for (const TNvCalcItem *R : Column->Records.InUse()) {
      const int Clearance = R->Line ? ClearanceUnder(*R, Space) : -1;
      if (Clearance < 0)
        continue;
      std::vector<TUnderReach> &Reaches = Lines[R->Line].Reaches;
      if (const auto *Curve = ItemCast<const TNvLiga>(R->AsItem()))
        AddCurveReaches(Score, *R, *Curve, Clearance, Reaches);
      else
        Reaches.push_back({R->Bounds.Left, R->Bounds.Right, R->Bounds.Bottom + Clearance});
    }
  }
  for (const TNvCalcItem *R : Syllables) {
    TLineVerses &Line = Lines[R->Line];
    int Lowest = R->Bounds.Top;
    for (const TUnderReach &Under : Line.Reaches)
      if (Under.Left < R->Bounds.Right && Under.Right > R->Bounds.Left)
        Lowest = std::max(Lowest, Under.Bottom);
    Line.Move = std::max(Line.Move, Lowest - R->Bounds.Top);
  }
  for (TNvCalcItem *R : Syllables)
    if (const int Move = Lines[R->Line].Move; Move > 0)
      MoveText(Score, *R, Move);
}

void KeepMarksClearOfNotes(TNvScore &Score, TNvPiece &Piece)
{
  const int Built = BuiltColumnCount(Piece);
  std::vector<std::vector<TNoteReach>> Reaches(static_cast<size_t>(Built));
  for (int C = 0; C < Built; ++C)
    if (const TNvCalcColumn *Column = Piece.ColumnRecords()[static_cast<size_t>(C)])
      Reaches[static_cast<size_t>(C)] = NoteReaches(Score, *Column);
  // From the notes a third of a space; the staff's outer lines need only
  // be kept clear of.
  const int Clearance = StaffSpaceOf(Score, 100) / 3;
  std::vector<TMarkReach> Below; // the marks under the staves, for the lyrics
  // The octave lines last: over the ornaments the others leave in place
  // (an 8va line over a trill, as engravers stack them).
  struct TOctaveLine
  {
    int C;
    TNvCalcItem *R;
    TNvMark *Mark;
  };
  std::vector<TOctaveLine> OctaveLines;
  for (int C = 0; C < Built; ++C) {
    TNvCalcColumn *Column = Piece.ColumnRecords()[static_cast<size_t>(C)];
    if (!Column)
      continue;
    for (TNvCalcItem *R : Column->Records.InUse()) {
      auto *Mark = ItemCast<TNvMark>(R->AsItem());
      if (!Mark || R->Kind != kCalcSymbol || !StandsBesideTheStaff(*Mark))
        continue;
      if (Mark->ItemType() == itOctaveLine)
        OctaveLines.push_back({C, R, Mark});
      else
        MoveMarkClearOfNotes(Score, Piece, Reaches, C, *Column, *R, *Mark, Clearance, Below);
    }
  }
  if (!OctaveLines.empty()) {
    const std::vector<std::vector<TNoteReach>> Ornamented = WithOrnaments(Piece, Reaches);
    for (const TOctaveLine &Line : OctaveLines)
      MoveMarkClearOfNotes(Score, Piece, Ornamented, Line.C,
                           *Piece.ColumnRecords()[static_cast<size_t>(Line.C)], *Line.R,
                           *Line.Mark, Clearance, Below);
  }
  KeepWordsClearOfNotes(Score, Piece, Reaches, Clearance, Below);
  KeepLyricsClearOfNotes(Score, Piece, Reaches, Below, Clearance);
}

int FitStaffDistancesToContent(TNvScore &Score, TNvPiece &Piece)
{
  // The staves in system order, with the gap the page setup leaves below
  // each.
  std::vector<const TNvStaff *> Staves;
  for (int P = 0; P < Piece.PartCount(); ++P)
    for (int S = 0; S < Piece.GetPart(P)->StaffCount(); ++S)
      Staves.push_back(Piece.GetPart(P)->GetStaff(S));
  const int Count = static_cast<int>(Staves.size());
  if (Count == 0)
    return 0;
  std::vector<TReach> Reach(static_cast<size_t>(Count));
  const int Built = BuiltColumnCount(Piece);
  // The page's line space is read once, not per record.
  const double LineSpace = Score.Page().Tenths(TNvPageLength::LineSpace);
  for (int C = 0; C < Built; ++C) {
    const TNvCalcColumn *Column = Piece.ColumnRecords()[static_cast<size_t>(C)];
    if (!Column)
      continue;
    for (const TNvCalcItem *R : Column->Records.InUse()) {
      if (!R->Staff || R->Kind != kCalcSymbol || DrawsNothing(*R) || R->StaffIndex < 0 ||
          R->StaffIndex >= Count)
        continue;
      int Top = 0, Bottom = 0;
      Extent(Score, *R, Top, Bottom);
      const int Body = 4 * StaffSpaceAt(LineSpace, Score.Scale(), StaffSizeOf(*R->Staff));
      TReach &Own = Reach[static_cast<size_t>(R->StaffIndex)];
      Own.Above = std::max(Own.Above, -Top);
      Own.Below = std::max(Own.Below, Bottom - Body);
    }
  }
  const TNvPage &Page = Score.Page();
  const double Scale = Score.Scale() / 100.0;
  const int Interval = Units(Page.Tenths(TNvPageLength::Interval) * Scale);
  const int SystemGap =
      Score.SystemDistance() > 0 ? Units(Score.SystemDistance() * Scale) : Interval;
  const int Clearance = StaffSpaceOf(Score, 100);
  // The extra room above staff K of a system.
  std::vector<int> Extra(static_cast<size_t>(Count), 0);
  for (int K = 0; K < Count; ++K) {
    const int Previous = K > 0 ? K - 1 : Count - 1;
    const TNvStaff &Upper = *Staves[static_cast<size_t>(Previous)];
    int Gap = SystemGap;
    if (K > 0) {
      const bool SamePart = Upper.Part() == Staves[static_cast<size_t>(K)]->Part();
      const double StaffDistance = Upper.Part()->StaffDistance();
      Gap = SamePart && StaffDistance > 0 ? Units(StaffDistance * Scale) : Interval;
    }
    const int Need = Reach[static_cast<size_t>(Previous)].Below +
                     Reach[static_cast<size_t>(K)].Above + Clearance;
    Extra[static_cast<size_t>(K)] = std::max(Need - Gap, 0);
  }
  // Every system the piece can have: at most one per column. The first
  // staff of the first system has the page's top above it.
  std::vector<int16_t> &Above = Piece.Spacing().StaffLineSpace;
  const int64_t Lines = int64_t{Count} * std::max(Built, 1);
  const int FirstRoom = Reach[0].Above + Clearance;
  if (Lines > 0xFFFF)
    return FirstRoom;
  if (Above.size() < static_cast<size_t>(Lines))
    Above.resize(static_cast<size_t>(Lines), 0);
  for (int64_t Line = 1; Line < Lines; ++Line) {
    int16_t &Word = Above[static_cast<size_t>(Line)];
    Word = static_cast<int16_t>(std::clamp<int>(
        std::max<int>(Word, Extra[static_cast<size_t>(Line % Count)]), -0x8000, 0x7FFF));
  }
  return FirstRoom;
}

} // namespace nv
