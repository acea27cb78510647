// The play order of every piece: a linear walk over the measure columns
// that acts on repeat ends, repeat counts, D.C., D.S., jumps and stops by
// replaying column ranges, then the tie links between consecutive entries.
//
// The unfolding is bounded: a replay starts one nested pass per repeat start
// at most (a run of repeat ends without starts no longer doubles the passes
// at every end), and a piece stops
// unfolding at MaxPlayEntries entries or after a fixed budget of column
// visits, whichever comes first (TNvPlayOrder::Truncated says so).
#include "playback/NvPlayOrder.h"

#include <algorithm>
#include <cctype>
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

// A multi-measure rest's count word makes its column sound that many times.
constexpr uint8_t itRepeatCount = itMultiRest;

constexpr int kEntriesPerColumn = 64;
constexpr int kMinEntries = 1024;
// Column visits allowed per entry allowed: replays of columns that a volta
// keeps silent still cost their visit.
constexpr int kVisitsPerEntry = 4;

bool SameTextNoCase(const std::string &A, const std::string &B)
{
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// The play instruction of a text direction or a user symbol, nullptr for
// other items and items without one.
const TNvPlayInstruction *InstructionOf(const TNvItem &Item)
{
  if (Item.ItemType() == itWords)
    if (const auto *Words = dynamic_cast<const TNvLyric *>(&Item))
      return Words->PlayInstruction();
  if (Item.ItemType() == itUserSymbol)
    if (const auto *Symbol = dynamic_cast<const TNvMark *>(&Item))
      return Symbol->PlayInstruction();
  return nullptr;
}

// The natural pitch of a note: octave x 12 plus the step's semitone.
int NaturalPitch(const TNvNote &Note)
{
  static constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
  const int Step = std::min(Note.Pitch() & 0x0F, 6);
  return (Note.Pitch() >> 4) * 12 + kSemitones[Step];
}

TNvPart *PartOfNote(const TNvNote &Note)
{
  const TNvMeasure *Measure = Note.OwnerMeasure();
  return Measure ? Measure->Part() : nullptr;
}

// The columns of the piece's own music: its model columns and every part's
// measures (0 for a piece of column records alone). The empty columns that
// pagination adds to fill the last page (AutoMeasure) follow them and are
// not played.
int MusicColumnCount(const TNvPiece &Piece)
{
  int Count = Piece.ColumnCount();
  for (int P = 0; P < Piece.PartCount(); ++P)
    Count = std::max(Count, Piece.GetPart(P)->MeasureCount());
  return Count;
}

class TPlayOrderBuild
{
public:
  TPlayOrderBuild(TNvScore &Score, TNvPiece &Piece, double &ScoreTime)
      : FPiece(Piece), FOrder(Piece.PlayOrder), FScoreTime(ScoreTime),
        FStandAlone(Piece.StandAlone()), FKeepPasses((Score.LayoutFlags() & kKeepPassesFlag) != 0)
  {
    const int Music = MusicColumnCount(Piece);
    FColumns = std::clamp(Music > 0 ? std::min(Piece.BuiltColumns, Music) : Piece.BuiltColumns, 0,
                          static_cast<int>(Piece.ColumnRecords().size()));
    FMaxEntries = MaxPlayEntries(FColumns);
    FVisitsLeft = static_cast<int64_t>(FMaxEntries) * kVisitsPerEntry;
  }

  void Run()
  {
    FOrder.InUse = 0;
    FOrder.Truncated = false;
    FOrder.StartTime = FScoreTime;
    FPieceTime = FScoreTime;
    for (int I = 0; I < FColumns; ++I) {
      FNextColumn = -1;
      if (!PlayColumn(I))
        break;
      if (FNextColumn > I)
        I = FNextColumn - 1;
    }
    FOrder.Truncated = FExhausted;
    for (int K = 1; K < FOrder.InUse; ++K)
      LinkTiesAcrossEntries(FOrder.Entries[static_cast<size_t>(K) - 1],
                            FOrder.Entries[static_cast<size_t>(K)]);
    const int Placed =
        std::min(FPiece.PlacedColumns, static_cast<int>(FPiece.ColumnRecords().size()));
    for (int I = FColumns; I < Placed; ++I)
      if (TNvCalcColumn *Column = FPiece.ColumnRecords()[static_cast<size_t>(I)])
        Column->FirstPlayStart = TimeNow();
    FOrder.EndTime = FPieceTime;
  }

private:
  TNvCalcColumn &Column(int Index) const
  {
    return *FPiece.ColumnRecords()[static_cast<size_t>(Index)];
  }
  double TimeNow() const { return FStandAlone ? FPieceTime : FScoreTime; }
  bool Plays(const TNvCalcColumn &C) const
  {
    return !C.VoltaMark || CompareVoltaPass(*C.VoltaMark, FPass + 1) == 0;
  }

  // False once the piece has used up its entries or visits.
  bool Append(const TNvCalcColumn &C)
  {
    if (FOrder.InUse >= FMaxEntries) {
      FExhausted = true;
      return false;
    }
    if (static_cast<size_t>(FOrder.InUse) >= FOrder.Entries.size())
      FOrder.Entries.emplace_back();
    TNvPlayEntry &Entry = FOrder.Entries[static_cast<size_t>(FOrder.InUse)];
    Entry = TNvPlayEntry{};
    Entry.Column = C.MeasureIndex;
    Entry.Pass = static_cast<uint8_t>(FPass & 0xFF);
    Entry.StartTime = TimeNow();
    if (!FStandAlone)
      FScoreTime += C.Duration;
    FPieceTime += C.Duration;
    ++FOrder.InUse;
    return true;
  }
  // A repeat count of 2 or more: the further entries of the column.
  bool AppendRepeats(const TNvCalcColumn &C, const TNvMark &Count)
  {
    for (int N = 1; N < Count.Value(); ++N)
      if (!Append(C))
        return false;
    return true;
  }
  bool Visit()
  {
    if (--FVisitsLeft < 0)
      FExhausted = true;
    return !FExhausted;
  }
  bool StopFires(const TNvPlayInstruction &P) const { return FJumps >= P.Value - 1; }

  bool PlayColumn(int Index)
  {
    TNvCalcColumn &C = Column(Index);
    C.FirstPlayStart = TimeNow();
    if (!Visit())
      return false;
    if (Plays(C)) {
      if (!Append(C))
        return false;
      C.PlayEntryIndex = static_cast<uint16_t>(std::min(FOrder.InUse - 1, 0xFFFF));
    }
    return ProcessColumnJumps(Index);
  }

  bool ProcessColumnJumps(int Index)
  {
    TNvCalcColumn &C = Column(Index);
    bool Result = true;
    for (TNvItem *Item : C.ColumnMarks) {
      if (!Item)
        continue;
      if (FExhausted)
        return false;
      const uint8_t Type = Item->ItemType();
      const TNvPlayInstruction *P = InstructionOf(*Item);
      if (P && P->Kind == piJump) {
        Result = Jump(Index, *Item, *P) && Result;
      } else if (P && P->Kind == piStop) {
        if (Type == itWords && StopFires(*P))
          return false;
      } else if (Type == itRepeatCount) {
        if (!AppendRepeats(C, static_cast<const TNvMark &>(*Item)))
          return false;
      } else if (Type == itDaCapo || Type == itDalSegno) {
        if (!FKeepPasses)
          FPass = -1;
        FJumps = static_cast<int16_t>(FJumps + 1);
        const int First = Type == itDaCapo ? 0 : FindColumnWithItem(Index, itSegno);
        Result = PlayColumnRange(Item, First, Index) && Result;
      } else if (Type == itRepeatStart) {
        if (FPass > 0)
          --FPass;
      } else if (Type == itRepeatEnd) {
        Result = PlayColumnRange(Item, FindRepeatStart(Index), Index) && Result;
      } else if (Type == itFinalBar) {
        FPass = 0;
      }
    }
    return Result && !FExhausted;
  }

  bool Jump(int Index, const TNvItem &Item, const TNvPlayInstruction &P)
  {
    int First = 0;
    if (P.Target == 1) {
      First = Index;
      for (int I = 0; I < Index; ++I)
        if (Column(I).MeasureNumber >= P.Value) {
          First = I;
          break;
        }
    } else if (P.Target != 0) {
      const int Later = FindLaterColumnWithLabel(Index, P.Label);
      if (Later > Index) {
        // A forward jump: the walk goes on at the label.
        FNextColumn = Later;
        return true;
      }
      First = FindColumnWithLabel(Index, P.Label);
    }
    if (!FKeepPasses)
      FPass = -1;
    return PlayColumnRange(&Item, First, Index);
  }

  bool PlayColumnRange(const TNvItem *Starting, int First, int Last)
  {
    FPass = static_cast<int16_t>(FPass + 1);
    if (Last < First)
      return true;
    bool Skipping = false;
    // A repeat start is replayed by one nested pass of this pass at most:
    // further ends that lead back to it (a run of ends without starts) add
    // nothing, while ends of properly nested repeats each have their own.
    std::vector<int> NestedStarts;
    for (int I = First; I <= Last; ++I) {
      if (!Visit())
        return false;
      TNvCalcColumn &C = Column(I);
      if (C.CodaMark)
        Skipping = !Skipping;
      if (!Skipping && Plays(C) && !Append(C))
        return false;
      for (TNvItem *Item : C.ColumnMarks) {
        if (!Item)
          continue;
        const uint8_t Type = Item->ItemType();
        const TNvPlayInstruction *P = InstructionOf(*Item);
        if (Type == itWords && P && P->Kind == piStop && StopFires(*P))
          return false;
        if (Type == itRepeatCount && !AppendRepeats(C, static_cast<const TNvMark &>(*Item)))
          return false;
        if (Type == itRepeatEnd && Item != Starting && !InColumn(Starting, I)) {
          const int Start = FindRepeatStart(I);
          if (std::find(NestedStarts.begin(), NestedStarts.end(), Start) != NestedStarts.end())
            continue;
          NestedStarts.push_back(Start);
          if (!PlayColumnRange(Item, Start, I))
            return false;
        }
      }
    }
    return !FExhausted;
  }

  bool InColumn(const TNvItem *Item, int Index) const
  {
    const auto &Marks = Column(Index).ColumnMarks;
    return Item && std::find(Marks.begin(), Marks.end(), Item) != Marks.end();
  }

  // Replays ask for the same starts again and again: each is searched once.
  int FindRepeatStart(int Index)
  {
    if (FRepeatStarts.empty())
      FRepeatStarts.assign(static_cast<size_t>(FColumns), -1);
    int &Known = FRepeatStarts[static_cast<size_t>(Index)];
    if (Known < 0)
      Known = SearchRepeatStart(Index);
    return Known;
  }
  int SearchRepeatStart(int Index) const
  {
    int Nesting = 0;
    for (int I = Index; I >= 0; --I)
      for (const TNvItem *Item : Column(I).ColumnMarks) {
        if (!Item)
          continue;
        if (Item->ItemType() == itRepeatStart) {
          if (Nesting == 0)
            return I;
          --Nesting;
        } else if (Item->ItemType() == itRepeatEnd && I < Index) {
          ++Nesting;
        }
      }
    return 0;
  }

  bool HasItem(int Index, uint8_t Type) const
  {
    const auto &Marks = Column(Index).ColumnMarks;
    return std::any_of(Marks.begin(), Marks.end(),
                       [Type](const TNvItem *Item) { return Item && Item->ItemType() == Type; });
  }
  int FindColumnWithItem(int Index, uint8_t Type) const
  {
    for (int I = Index; I >= 0; --I)
      if (HasItem(I, Type))
        return I;
    return 0;
  }

  bool HasLabel(int Index, const std::string &Label) const
  {
    for (const TNvItem *Item : Column(Index).ColumnMarks)
      if (Item && Item->ItemType() == itWords)
        if (const auto *Words = dynamic_cast<const TNvLyric *>(Item))
          if (Words->Lines().Count() > 0 && SameTextNoCase(Words->Lines().Strings(0), Label))
            return true;
    return false;
  }
  int FindColumnWithLabel(int Index, const std::string &Label) const
  {
    for (int I = Index; I >= 0; --I)
      if (HasLabel(I, Label))
        return I;
    return 0;
  }
  // The first column after Index that holds the label, -1 when none does.
  int FindLaterColumnWithLabel(int Index, const std::string &Label) const
  {
    for (int I = Index + 1; I < FColumns; ++I)
      if (HasLabel(I, Label))
        return I;
    return -1;
  }

  void LinkTiesAcrossEntries(const TNvPlayEntry &Earlier, const TNvPlayEntry &Later)
  {
    if (Earlier.Column < 0 || Earlier.Column >= FColumns || Later.Column < 0 ||
        Later.Column >= FColumns)
      return;
    TNvCalcColumn &From = Column(Earlier.Column);
    if (From.PendingTies.empty())
      return;
    TNvCalcColumn &To = Column(Later.Column);
    // The display records are added after the walk over the column's
    // records, which adding may move.
    std::vector<PNvCalcItem> Arrivals;
    for (const PNvCalcItem Record : To.Records.InUse()) {
      TNvItem *Item = Record->Kind == kCalcSymbol ? Record->AsItem() : nullptr;
      if (!Item || Item->ItemType() != itNote)
        continue;
      auto *Note = dynamic_cast<TNvNote *>(Item);
      if (!Note || Note->Start() != 0)
        continue;
      // The tie of the note that sounds this note's own key, else the first
      // that may continue it (the tie carrying an accidental not shown
      // again): of two notes of one natural pitch (B flat and B tied on),
      // each continues its own.
      PNvCalcItem Found = nullptr;
      TNvNote *FoundFrom = nullptr;
      for (const PNvCalcItem Tie : From.PendingTies) {
        TNvItem *TieItem = Tie ? Tie->AsItem() : nullptr;
        TNvItemOwner *Owner = TieItem ? TieItem->Owner() : nullptr;
        auto *TiedFrom = Owner ? dynamic_cast<TNvNote *>(Owner->OwnerAsItem()) : nullptr;
        if (!TiedFrom || !Continues(*TiedFrom, *Note, From))
          continue;
        if (!Found ||
            (TiedFrom->Play.Key == Note->Play.Key && FoundFrom->Play.Key != Note->Play.Key)) {
          Found = Tie;
          FoundFrom = TiedFrom;
        }
      }
      if (Found) {
        Note->Play.Key = FoundFrom->Play.Key;
        Note->PlayFlags |= kTieContinuation;
        if (Later.Column != Earlier.Column + 1)
          Arrivals.push_back(Found);
      }
    }
    for (const PNvCalcItem Tie : Arrivals)
      AddTieContinuation(*Tie, From, To);
  }

  // The tie drawn arriving at its note in a column reached by a jump: a
  // record on the first staff line of the column's system, from the
  // column's left edge to the tie's end, moved by the columns' vertical
  // offset. Once per tie and column (a play order built again over the same
  // layout adds none).
  static void AddTieContinuation(TNvCalcItem &Tie, const TNvCalcColumn &From, TNvCalcColumn &To)
  {
    TNvItem *TieItem = Tie.AsItem();
    if (!TieItem || !To.System || !To.System->Page)
      return;
    for (PNvCalcItem R = FirstCalcItem(*TieItem); R; R = NextCalcItem(*R))
      if (R->OwnerColumn() == &To)
        return;
    TNvCalcLine *Line = To.System->Page->Lines.Items(To.System->FirstLine);
    if (!Line)
      return;
    TNvCalcItem &Record = To.Records.Take(TieItem, Line->Staff, 0, true);
    Record.Line = Line;
    const int DY = To.TopY - From.TopY;
    Record.Anchors =
        TRect{-To.TickX(0), Tie.Anchors.Top + DY, Tie.Anchors.Left, Tie.Anchors.Bottom + DY};
    Record.Bounds = TRect{
        Record.Anchors.Left - (Tie.Anchors.Left - Tie.Bounds.Left), Tie.Bounds.Top + DY,
        Record.Anchors.Right + (Tie.Bounds.Right - Tie.Anchors.Right), Tie.Bounds.Bottom + DY};
    ChainCalcItem(*TieItem, Record);
  }

  static bool Continues(const TNvNote &From, const TNvNote &To, const TNvCalcColumn &FromColumn)
  {
    return (From.PlayFlags & kTremoloEffect) == 0 && From.StaffVoice() == To.StaffVoice() &&
           NaturalPitch(From) == NaturalPitch(To) &&
           (To.DisplayedAccidental == 0 || To.DisplayedAccidental == From.DisplayedAccidental) &&
           From.Start() + From.Length() == FromColumn.Length && PartOfNote(From) == PartOfNote(To);
  }

  TNvPiece &FPiece;
  TNvPlayOrder &FOrder;
  double &FScoreTime;
  double FPieceTime = 0.0;
  const bool FStandAlone;
  const bool FKeepPasses;
  int FColumns = 0;
  int FMaxEntries = 0;
  int64_t FVisitsLeft = 0;
  bool FExhausted = false;
  int16_t FPass = 0;
  int16_t FJumps = 0;
  int FNextColumn = -1;
  std::vector<int> FRepeatStarts;
};

} // namespace

int CompareVoltaText(const std::string &Text, int Pass)
{
  int64_t Last = 0;
  int64_t Number = 0;
  bool Digits = false;
  bool Range = false;
  // Ends the pending number; true at a match.
  auto EndNumber = [&]() {
    const int64_t N = Digits ? Number : 0;
    Digits = false;
    Number = 0;
    if (Range) {
      if (Pass >= Last && Pass <= N)
        return true;
      Range = false;
      Last = N;
      return false;
    }
    Last = N;
    return N == Pass;
  };
  for (const char Ch : Text) {
    if (Ch >= '0' && Ch <= '9') {
      // More digits than any pass can reach keep the number out of range.
      Number = std::min<int64_t>(Number * 10 + (Ch - '0'), 1000000);
      Digits = true;
    } else if (Ch == '-') {
      if (Digits)
        Last = Number;
      Digits = false;
      Number = 0;
      Range = true;
      if (Last == Pass)
        return 0;
    } else if (Digits && EndNumber()) {
      return 0;
    }
  }
  return EndNumber() ? 0 : -1;
}

int CompareVoltaPass(const TNvMark &Volta, int Pass)
{
  if (!Volta.Label().empty())
    return CompareVoltaText(Volta.Label(), Pass);
  const int Number = Volta.Kind();
  return Number == Pass ? 0 : Number < Pass ? -1 : 1;
}

int MaxPlayEntries(int Columns)
{
  return std::max(kMinEntries, std::min(Columns, TNvLayoutPools::MaxIndex + 1) * kEntriesPerColumn);
}

void BuildScorePlayOrder(TNvScore &Score)
{
  double ScoreTime = 0.0;
  for (int P = 0; P < Score.PieceCount(); ++P)
    if (TNvPiece *Piece = Score.GetPiece(P))
      TPlayOrderBuild(Score, *Piece, ScoreTime).Run();
}

double ScorePlayTime(const TNvScore &Score)
{
  double Time = 0.0;
  for (int P = 0; P < Score.PieceCount(); ++P)
    if (const TNvPiece *Piece = Score.GetPiece(P); Piece && !Piece->StandAlone())
      Time = Piece->PlayOrder.EndTime;
  return Time;
}

} // namespace nv
