// Aligning the notes of one staff group of a measure to a grid.
//
// Every note starts at the grid point nearest to where it was played: a
// multiple of the quantize size, or, where triplets are allowed and a beat
// (or a part of one) fits three notes better than two, a slot of that
// triplet block. The triplet blocks come from a tree of blocks: the whole
// measure, its beats, and halves of halves down to the quantize size, each
// beat level but the last two also with triplet blocks of the size of the
// level below. A block's error says how far its notes lie from filling it;
// starting from the whole measure, a block gives way to its children while
// they fit the notes better. Only blocks that hold notes are kept, so the
// cost follows the notes, not the measure's length.
//
// A key struck again before its grid point has passed takes the next free
// grid point, so that no played note falls onto another of its key. Lengths
// go to the grid (at least one step), a slot's length in a triplet, and a
// note much shorter on paper than played is doubled where the room after it
// allows. Errors are summed and compared in full (never wrapped to 16 bits,
// which would make a dense measure's error look small).
#include <algorithm>
#include <cstdlib>

#include "model/import/NvMidiNotation.h"

namespace nv {

namespace {

// The error of a triplet block that cannot be a triplet.
constexpr uint64_t kNoTriplet = 999999;

// Start / Size rounded to the nearest block, halves to the even one.
int NearestBlock(int Start, int Size)
{
  const int Quotient = Start / Size;
  const int Twice = 2 * (Start % Size);
  if (Twice > Size || (Twice == Size && (Quotient & 1)))
    return Quotient + 1;
  return Quotient;
}

int NearestSlot(int Offset, const std::array<int, 3> &Slots)
{
  int Best = 0;
  for (int K = 1; K < 3; ++K)
    if (std::abs(Offset - Slots[static_cast<size_t>(K)]) <
        std::abs(Offset - Slots[static_cast<size_t>(Best)]))
      Best = K;
  return Best;
}

// One level of blocks, only those that hold notes: their indexes in order,
// the notes of each and its error.
struct TLevel
{
  int Size = 0;
  int Count = 0; // blocks of the level, empty ones included
  std::vector<int> Blocks;
  std::vector<std::vector<const TNvMidiRecord *>> Notes;
  std::vector<uint64_t> Errors;

  int Start(int Block) const { return Block * Size; }
  // The position of a block among those held, -1 when it is empty.
  int Find(int Block) const
  {
    const auto It = std::lower_bound(Blocks.begin(), Blocks.end(), Block);
    return It != Blocks.end() && *It == Block ? static_cast<int>(It - Blocks.begin()) : -1;
  }
  bool Holds(int Block) const { return Find(Block) >= 0; }
  uint64_t Error(int Block, uint64_t Empty) const
  {
    const int At = Find(Block);
    return At < 0 ? Empty : Errors[static_cast<size_t>(At)];
  }
};

// Groups the notes by the block each falls in.
TLevel MakeLevel(const std::vector<TNvMidiRecord *> &Notes, int Size, int Count,
                 int (*BlockOf)(int Start, int Size))
{
  TLevel Level;
  Level.Size = Size;
  Level.Count = Count;
  std::vector<std::pair<int, const TNvMidiRecord *>> ByBlock;
  ByBlock.reserve(Notes.size());
  for (const TNvMidiRecord *Note : Notes)
    ByBlock.emplace_back(std::min(BlockOf(Note->AlignedStart, Size), Count - 1), Note);
  std::stable_sort(ByBlock.begin(), ByBlock.end(),
                   [](const auto &A, const auto &B) { return A.first < B.first; });
  for (const auto &[Block, Note] : ByBlock) {
    if (Level.Blocks.empty() || Level.Blocks.back() != Block) {
      Level.Blocks.push_back(Block);
      Level.Notes.emplace_back();
    }
    Level.Notes.back().push_back(Note);
  }
  return Level;
}

int RegularBlockOf(int Start, int Size)
{
  return NearestBlock(Start, Size);
}

// The block a note's start falls in, or the next one when it lies in the
// last sixth of it.
int TripletBlockOf(int Start, int Size)
{
  return Start / Size + (Start % Size > Size * 5 / 6 ? 1 : 0);
}

uint64_t RegularError(const TLevel &Level, size_t At)
{
  const int Start = Level.Start(Level.Blocks[At]);
  uint64_t Error = 0;
  for (const TNvMidiRecord *Note : Level.Notes[At]) {
    const int S = Note->AlignedStart;
    const int L = Note->AlignedLength;
    Error += static_cast<uint64_t>(std::abs(S - Start) + std::abs(S + L - Start - Level.Size) +
                                   std::abs(L - Level.Size));
  }
  return Error;
}

uint64_t TripletError(const TLevel &Level, size_t At)
{
  const int Start = Level.Start(Level.Blocks[At]);
  const std::array<int, 3> Slots = TripletSlotStarts(Level.Size);
  unsigned Used = 0;
  uint64_t Error = 0;
  for (const TNvMidiRecord *Note : Level.Notes[At]) {
    const int S = Note->AlignedStart;
    const int L = Note->AlignedLength;
    const int K = NearestSlot(S - Start, Slots);
    const int SlotEnd = K < 2 ? Slots[static_cast<size_t>(K) + 1] : Level.Size;
    Used |= 1u << K;
    Error += static_cast<uint64_t>(5 * (std::abs(S - Start - Slots[static_cast<size_t>(K)]) +
                                        std::abs(S + L - Start - SlotEnd)) +
                                   std::abs(L - Level.Size * 2 / 3));
  }
  return Used == 1 || Used == 2 || Used == 4 ? kNoTriplet : Error;
}

// The triplet blocks of a measure, in order.
class TTripletChoice
{
public:
  TTripletChoice(const std::vector<TNvMidiRecord *> &Notes, int Length, int Numerator, int Quantize)
  {
    const int Beat = std::max(Length / Numerator, 1);
    FRegular.push_back(MakeLevel(Notes, Length, 1, RegularBlockOf));
    FRegular.push_back(MakeLevel(Notes, Beat, Numerator, RegularBlockOf));
    for (int Size = Beat; Size / 2 >= Quantize && Size / 2 > 0; Size /= 2)
      FRegular.push_back(MakeLevel(Notes, Size / 2, FRegular.back().Count * 2, RegularBlockOf));
    for (size_t T = 0; T + 2 < FRegular.size(); ++T)
      FTriplets.push_back(
          MakeLevel(Notes, FRegular[T + 1].Size, FRegular[T + 1].Count, TripletBlockOf));
    for (TLevel &Level : FRegular)
      for (size_t At = 0; At < Level.Blocks.size(); ++At)
        Level.Errors.push_back(RegularError(Level, At));
    for (TLevel &Level : FTriplets)
      for (size_t At = 0; At < Level.Blocks.size(); ++At)
        Level.Errors.push_back(TripletError(Level, At));
  }

  std::vector<TNvMidiTriplet> Choose()
  {
    std::vector<TNvMidiTriplet> Chosen;
    Choose(0, 0, false, Chosen);
    return Chosen;
  }

private:
  int LastLevel() const { return static_cast<int>(FRegular.size()) - 1; }
  const TLevel &Regular(int Level) const { return FRegular[static_cast<size_t>(Level)]; }

  // Whether child Child (at level Level + 1) counts as a triplet block.
  bool ChildIsTriplet(int Level, int Child) const
  {
    if (Level >= LastLevel() - 1)
      return false;
    return FTriplets[static_cast<size_t>(Level)].Error(Child, kNoTriplet) <
           Regular(Level + 1).Error(Child, 0);
  }

  // Block (Level, Block) stays, or gives way to its children where they fit
  // better. Only the triplet blocks chosen are kept.
  void Choose(int Level, int Block, bool Triplet, std::vector<TNvMidiTriplet> &Chosen)
  {
    const TLevel &Own = Regular(Level);
    auto Keep = [&] {
      if (Triplet)
        Chosen.push_back({Own.Start(Block), Own.Size});
    };
    if (Level == LastLevel()) {
      Keep();
      return;
    }
    const TLevel &Next = Regular(Level + 1);
    const int First = Level == 0 ? 0 : Block * 2;
    const int Last = std::min(Level == 0 ? Next.Count : Block * 2 + 2, Next.Count);
    uint64_t ChildrenError = 0;
    bool ChildrenHold = false;
    for (int Child = First; Child < Last; ++Child) {
      ChildrenError += ChildIsTriplet(Level, Child)
                           ? FTriplets[static_cast<size_t>(Level)].Error(Child, kNoTriplet)
                           : Next.Error(Child, 0);
      ChildrenHold = ChildrenHold || Next.Holds(Child);
    }
    uint64_t OwnError = Own.Error(Block, 0);
    if (Level > 0)
      OwnError =
          std::min(OwnError, FTriplets[static_cast<size_t>(Level) - 1].Error(Block, kNoTriplet));
    if (ChildrenError >= OwnError && (Own.Holds(Block) || !ChildrenHold)) {
      Keep();
      return;
    }
    for (int Child = First; Child < Last; ++Child)
      Choose(Level + 1, Child, ChildIsTriplet(Level, Child), Chosen);
  }

  std::vector<TLevel> FRegular;
  std::vector<TLevel> FTriplets;
};

// The points a note may start at: the quantize grid, and the slots of the
// triplet blocks in place of the grid points inside them.
class TGrid
{
public:
  TGrid(int Length, int Quantize, const std::vector<TNvMidiTriplet> &Triplets)
      : FLength(Length), FQuantize(Quantize), FTriplets(Triplets)
  {
  }

  // The point nearest to Tick, and whether it is a triplet slot; of two as
  // near, a slot before a grid point, and the even multiple of the grid.
  int Nearest(int Tick, bool &InTriplet) const
  {
    int Best = -1;
    InTriplet = false;
    auto Offer = [&](int Point, bool Triplet) {
      if (Point < 0 || Point >= FLength)
        return;
      if (Best < 0 || std::abs(Point - Tick) < std::abs(Best - Tick)) {
        Best = Point;
        InTriplet = Triplet;
      }
    };
    const size_t At = TripletAtOrAfter(Tick);
    for (size_t I = At > 0 ? At - 1 : 0; I < FTriplets.size() && I <= At + 1; ++I)
      for (int Slot : TripletSlotStarts(FTriplets[I].Size))
        Offer(FTriplets[I].Start + Slot, true);
    // Grid points outward from the nearest, past those that triplets hide.
    const int Around =
        std::clamp(NearestBlock(std::max(Tick, 0), FQuantize) * FQuantize, 0, LastGridPoint());
    for (int Step = 0;; ++Step) {
      const int Down = Around - Step * FQuantize;
      const int Up = Around + Step * FQuantize;
      if (Down < 0 && Up >= FLength)
        break;
      if (Best >= 0 && std::min(std::abs(Down - Tick), std::abs(Up - Tick)) > std::abs(Best - Tick))
        break;
      if (!InsideTriplet(Down))
        Offer(Down, false);
      if (!InsideTriplet(Up))
        Offer(Up, false);
    }
    return std::max(Best, 0);
  }

  // The first point after Tick, -1 when none is left in the measure.
  int After(int Tick, bool &InTriplet) const
  {
    int Grid = (Tick / FQuantize + 1) * FQuantize;
    while (const TNvMidiTriplet *Triplet = TripletOf(Grid))
      Grid = (Triplet->Start + Triplet->Size + FQuantize - 1) / FQuantize * FQuantize;
    int Slot = -1;
    const size_t At = TripletAtOrAfter(Tick);
    for (size_t I = At > 0 ? At - 1 : 0; I < FTriplets.size() && Slot < 0; ++I)
      for (int S : TripletSlotStarts(FTriplets[I].Size))
        if (FTriplets[I].Start + S > Tick) {
          Slot = FTriplets[I].Start + S;
          break;
        }
    const bool GridFits = Grid < FLength && !InsideTriplet(Grid);
    InTriplet = Slot >= 0 && (!GridFits || Slot < Grid);
    return InTriplet ? Slot : GridFits ? Grid : -1;
  }

  const TNvMidiTriplet *TripletOf(int Tick) const
  {
    const size_t At = TripletAtOrAfter(Tick);
    for (size_t I = At > 0 ? At - 1 : 0; I < FTriplets.size() && I <= At; ++I)
      if (Tick >= FTriplets[I].Start && Tick < FTriplets[I].Start + FTriplets[I].Size)
        return &FTriplets[I];
    return nullptr;
  }

private:
  int LastGridPoint() const { return (FLength - 1) / FQuantize * FQuantize; }
  bool InsideTriplet(int Tick) const { return TripletOf(Tick) != nullptr; }
  // The first triplet block that starts at or after Tick.
  size_t TripletAtOrAfter(int Tick) const
  {
    return static_cast<size_t>(
        std::lower_bound(FTriplets.begin(), FTriplets.end(), Tick,
                         [](const TNvMidiTriplet &T, int At) { return T.Start < At; }) -
        FTriplets.begin());
  }

  int FLength;
  int FQuantize;
  const std::vector<TNvMidiTriplet> &FTriplets;
};

// Value / Step rounded to the nearest multiple, halves to the even one.
int RoundTo(int Value, int Step)
{
  return NearestBlock(Value, Step) * Step;
}

class TAligner
{
public:
  TAligner(const std::vector<TNvMidiRecord *> &Notes, int MeasureLength, int Numerator,
           int Quantize, bool Triplets)
      : FNotes(Notes), FLength(MeasureLength), FNumerator(std::max(Numerator, 1)),
        FQuantize(std::clamp(Quantize, 1, MeasureLength)), FTripletsAllowed(Triplets)
  {
  }

  std::vector<TNvMidiTriplet> Align()
  {
    for (TNvMidiRecord *Note : FNotes)
      Note->AlignedStart = std::clamp(Note->Played, 0, FLength - 1);
    std::vector<TNvMidiTriplet> Triplets;
    if (FTripletsAllowed)
      Triplets = TTripletChoice(FNotes, FLength, FNumerator, FQuantize).Choose();
    const TGrid Grid(FLength, FQuantize, Triplets);
    for (TNvMidiRecord *Note : FNotes)
      Note->AlignedStart = Grid.Nearest(Note->AlignedStart, Note->Triplet);
    // Key and played time stay as they are while the notes move: one order
    // serves both passes.
    const std::vector<TNvMidiRecord *> Keyed = ByKey();
    SpreadRepeatedKeys(Keyed, Grid);
    const std::vector<int> Starts = SortedStarts();
    for (TNvMidiRecord *Note : FNotes)
      SetLength(*Note, Grid, Starts);
    EndBeforeRepeats(Keyed);
    Lengthen();
    // Only the triplet blocks that notes use.
    std::vector<TNvMidiTriplet> Used;
    for (const TNvMidiTriplet &Triplet : Triplets)
      if (std::any_of(FNotes.begin(), FNotes.end(), [&](const TNvMidiRecord *Note) {
            return Note->Triplet && Grid.TripletOf(Note->AlignedStart) == &Triplet;
          }))
        Used.push_back(Triplet);
    return Used;
  }

private:
  // The notes by key, and of each key in the order they were played (of
  // two played at once, the first in the list first): one sorted list, a
  // key's notes side by side.
  std::vector<TNvMidiRecord *> ByKey() const
  {
    std::vector<TNvMidiRecord *> Notes = FNotes;
    std::stable_sort(Notes.begin(), Notes.end(), [](const auto *A, const auto *B) {
      return A->Key != B->Key ? A->Key < B->Key : A->Played < B->Played;
    });
    return Notes;
  }

  // A key struck again at or before the grid point of its previous note
  // moves to the next point; where none is left it stays (and the voices
  // give it a place of its own).
  void SpreadRepeatedKeys(const std::vector<TNvMidiRecord *> &Notes, const TGrid &Grid)
  {
    for (size_t I = 1; I < Notes.size(); ++I) {
      if (Notes[I]->Key != Notes[I - 1]->Key)
        continue;
      TNvMidiRecord &Note = *Notes[I];
      const int Previous = Notes[I - 1]->AlignedStart;
      if (Note.AlignedStart > Previous)
        continue;
      bool InTriplet = false;
      const int Next = Grid.After(Previous, InTriplet);
      if (Next < 0)
        continue;
      Note.AlignedStart = Next;
      Note.Triplet = InTriplet;
    }
  }

  std::vector<int> SortedStarts() const
  {
    std::vector<int> Starts;
    Starts.reserve(FNotes.size());
    for (const TNvMidiRecord *Note : FNotes)
      Starts.push_back(Note->AlignedStart);
    std::sort(Starts.begin(), Starts.end());
    return Starts;
  }

  // The length on the grid. A note played legato (released a little before
  // the next onset or the bar line: within a grid step, or after nine
  // tenths of the way) is written up to it, not short with a rest after it.
  void SetLength(TNvMidiRecord &Note, const TGrid &Grid, const std::vector<int> &Starts) const
  {
    if (Note.Split) {
      Note.AlignedLength = FLength - Note.AlignedStart;
      return;
    }
    if (Note.Triplet) {
      const TNvMidiTriplet &Triplet = *Grid.TripletOf(Note.AlignedStart);
      const std::array<int, 3> Slots = TripletSlotStarts(Triplet.Size);
      const int K = NearestSlot(Note.AlignedStart - Triplet.Start, Slots);
      Note.AlignedLength = TripletSlotLengths(Triplet.Size)[static_cast<size_t>(K)];
      return;
    }
    const int Held = Note.AlignedLength;
    int Length = std::max(RoundTo(Held, FQuantize), FQuantize);
    const int Start = Note.AlignedStart;
    const auto Next = std::lower_bound(Starts.begin(), Starts.end(), Start + Length);
    const int Reach = Next != Starts.end() ? std::min(*Next, FLength) : FLength;
    const int Short = Reach - (Start + Held);
    if (Reach > Start + Length && (Short < FQuantize || int64_t{Held} * 10 >= (Reach - Start) * 9))
      Length = Reach - Start;
    Note.AlignedLength = std::min(Length, FLength - Start);
  }

  // A note ends where its key is struck again.
  void EndBeforeRepeats(const std::vector<TNvMidiRecord *> &Notes)
  {
    for (size_t I = 0; I + 1 < Notes.size(); ++I) {
      if (Notes[I]->Key != Notes[I + 1]->Key)
        continue;
      TNvMidiRecord &Note = *Notes[I];
      const int Next = Notes[I + 1]->AlignedStart;
      if (!Note.Split && !Note.Triplet && Next > Note.AlignedStart &&
          Note.AlignedStart + Note.AlignedLength > Next)
        Note.AlignedLength = Next - Note.AlignedStart;
    }
  }

  // A note written much shorter than it was played is doubled where the
  // room after it allows.
  void Lengthen()
  {
    const std::vector<int> Starts = SortedStarts();
    for (TNvMidiRecord *Note : FNotes) {
      const int Start = Note->AlignedStart;
      const int Length = Note->AlignedLength;
      if (Note->Triplet || Note->Split || Length * 3 / 2 >= Note->Duration)
        continue;
      const auto Later = std::upper_bound(Starts.begin(), Starts.end(), Start);
      if (Later != Starts.end() ? *Later >= Start + 2 * Length : Start + 2 * Length <= FLength)
        Note->AlignedLength = 2 * Length;
    }
  }

  const std::vector<TNvMidiRecord *> &FNotes;
  int FLength;
  int FNumerator;
  int FQuantize;
  bool FTripletsAllowed;
};

} // namespace

std::array<int, 3> TripletSlotStarts(int Size)
{
  return {0, Size / 3, 2 * Size / 3};
}

std::array<int, 3> TripletSlotLengths(int Size)
{
  const int First = Size / 3;
  const int Second = (Size - First) / 2;
  return {First, Second, Size - First - Second};
}

std::vector<TNvMidiTriplet> AlignMidiNotes(const std::vector<TNvMidiRecord *> &Notes,
                                           int MeasureLength, int Numerator, int Quantize,
                                           bool Triplets)
{
  if (Notes.empty())
    return {};
  return TAligner(Notes, std::max(MeasureLength, 1), Numerator, Quantize, Triplets).Align();
}

} // namespace nv
