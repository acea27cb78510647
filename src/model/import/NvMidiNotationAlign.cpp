// Aligning the notes of one staff group of a measure to a grid.
//
// The grid is a tree of blocks: the whole measure, its beats, and halves of
// halves down to the quantize size; with triplets allowed, each beat level
// but the last two also has triplet blocks (three slots) of the size of the
// level below. Each note joins the block of every level whose start is
// nearest to its own; a block's error says how far its notes lie from
// filling it. Starting from the whole measure, a block is replaced by its
// children while they fit the notes better; every note is then matched to
// the nearest chosen block and takes a start and length on the quantize
// grid within it, or a slot of a chosen triplet block.
//
// Errors are summed and compared in full (never wrapped to 16 bits, which
// would make a dense measure's error look small).
#include <algorithm>
#include <cstdlib>
#include <set>

#include "model/import/NvMidiNotation.h"

namespace nv {

namespace {

// The error of a triplet block that cannot be a triplet.
constexpr uint64_t kNoTriplet = 999999;

struct TLevel
{
  int Size = 0;
  std::vector<std::vector<TNvMidiRecord *>> Notes; // per block
  std::vector<uint64_t> Errors;                    // per block

  int Count() const { return static_cast<int>(Notes.size()); }
  int Start(int Block) const { return Block * Size; }
};

// Start / Size rounded to the nearest block, halves to the even one.
int NearestBlock(int Start, int Size)
{
  const int Quotient = Start / Size;
  const int Twice = 2 * (Start % Size);
  if (Twice > Size || (Twice == Size && (Quotient & 1)))
    return Quotient + 1;
  return Quotient;
}

// Value / Step rounded to the nearest multiple, halves to the even one.
int RoundTo(int Value, int Step)
{
  return NearestBlock(Value, Step) * Step;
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

class TAligner
{
public:
  TAligner(const std::vector<TNvMidiRecord *> &Notes, int MeasureLength, int Numerator,
           int Quantize, bool Triplets)
      : FNotes(Notes), FLength(MeasureLength), FNumerator(std::max(Numerator, 1)),
        FQuantize(std::max(Quantize, 1)), FTriplets(Triplets)
  {
  }

  std::vector<TNvMidiTriplet> Align()
  {
    MakeLevels();
    std::vector<TEntry> Chosen;
    Choose(0, 0, false, Chosen);
    std::vector<TNvMidiTriplet> Result;
    for (const TEntry &Entry : Chosen)
      if (Entry.Triplet)
        Result.push_back({Entry.Start, Entry.Size});
    for (TNvMidiRecord *Note : FNotes)
      Place(*Note, Match(*Note, Chosen));
    Lengthen(Result);
    return Result;
  }

private:
  struct TEntry
  {
    int Start = 0;
    int Size = 0;
    bool Triplet = false;
  };

  void MakeLevels()
  {
    const int Beat = std::max(FLength / FNumerator, 1);
    FRegular.push_back(NewLevel(FLength, 1));
    FRegular.push_back(NewLevel(Beat, FNumerator));
    for (int Size = Beat; Size / 2 >= FQuantize && Size / 2 > 0; Size /= 2)
      FRegular.push_back(NewLevel(Size / 2, FRegular.back().Count() * 2));
    const int Levels = static_cast<int>(FRegular.size());
    for (int T = 0; T + 2 < Levels; ++T)
      FTripletLevels.push_back(NewLevel(FRegular[static_cast<size_t>(T) + 1].Size,
                                        FRegular[static_cast<size_t>(T) + 1].Count()));
    for (TNvMidiRecord *Note : FNotes) {
      for (TLevel &Level : FRegular) {
        const int Block = std::min(NearestBlock(Note->AlignedStart, Level.Size), Level.Count() - 1);
        Level.Notes[static_cast<size_t>(Block)].push_back(Note);
      }
      for (TLevel &Level : FTripletLevels) {
        int Block = Note->AlignedStart / Level.Size;
        if (Note->AlignedStart % Level.Size > Level.Size * 5 / 6)
          ++Block;
        Level.Notes[static_cast<size_t>(std::min(Block, Level.Count() - 1))].push_back(Note);
      }
    }
    for (TLevel &Level : FRegular)
      for (int B = 0; B < Level.Count(); ++B)
        Level.Errors[static_cast<size_t>(B)] = RegularError(Level, B);
    for (TLevel &Level : FTripletLevels)
      for (int B = 0; B < Level.Count(); ++B)
        Level.Errors[static_cast<size_t>(B)] = TripletError(Level, B);
  }

  static TLevel NewLevel(int Size, int Count)
  {
    TLevel Level;
    Level.Size = Size;
    Level.Notes.resize(static_cast<size_t>(Count));
    Level.Errors.resize(static_cast<size_t>(Count));
    return Level;
  }

  static uint64_t RegularError(const TLevel &Level, int Block)
  {
    const int Start = Level.Start(Block);
    uint64_t Error = 0;
    for (const TNvMidiRecord *Note : Level.Notes[static_cast<size_t>(Block)]) {
      const int S = Note->AlignedStart;
      const int L = Note->AlignedLength;
      Error += static_cast<uint64_t>(std::abs(S - Start) + std::abs(S + L - Start - Level.Size) +
                                     std::abs(L - Level.Size));
    }
    return Error;
  }

  static uint64_t TripletError(const TLevel &Level, int Block)
  {
    const auto &Notes = Level.Notes[static_cast<size_t>(Block)];
    const int Start = Level.Start(Block);
    const std::array<int, 3> Slots = TripletSlotStarts(Level.Size);
    std::set<int> Used;
    uint64_t Error = 0;
    for (const TNvMidiRecord *Note : Notes) {
      const int S = Note->AlignedStart;
      const int L = Note->AlignedLength;
      const int K = NearestSlot(S - Start, Slots);
      const int SlotEnd = K < 2 ? Slots[static_cast<size_t>(K) + 1] : Level.Size;
      Used.insert(K);
      Error += static_cast<uint64_t>(5 * (std::abs(S - Start - Slots[static_cast<size_t>(K)]) +
                                          std::abs(S + L - Start - SlotEnd)) +
                                     std::abs(L - Level.Size * 2 / 3));
    }
    return Used.size() < 2 ? kNoTriplet : Error;
  }

  int LastLevel() const { return static_cast<int>(FRegular.size()) - 1; }

  // Whether child Child (at level Level + 1) counts as a triplet block.
  bool ChildIsTriplet(int Level, int Child) const
  {
    if (!FTriplets || Level >= LastLevel() - 1)
      return false;
    return FTripletLevels[static_cast<size_t>(Level)].Errors[static_cast<size_t>(Child)] <
           FRegular[static_cast<size_t>(Level) + 1].Errors[static_cast<size_t>(Child)];
  }

  // Entry (Level, Block) stays, or gives way to its children where they
  // fit better.
  void Choose(int Level, int Block, bool Triplet, std::vector<TEntry> &Chosen)
  {
    const TLevel &Own = FRegular[static_cast<size_t>(Level)];
    auto Keep = [&] { Chosen.push_back({Own.Start(Block), Own.Size, Triplet}); };
    if (Level == LastLevel()) {
      Keep();
      return;
    }
    const TLevel &Next = FRegular[static_cast<size_t>(Level) + 1];
    const int First = Level == 0 ? 0 : Block * 2;
    const int Last = std::min(Level == 0 ? Next.Count() : Block * 2 + 2, Next.Count());
    uint64_t ChildrenError = 0;
    bool ChildrenHold = false;
    for (int Child = First; Child < Last; ++Child) {
      ChildrenError +=
          ChildIsTriplet(Level, Child)
              ? FTripletLevels[static_cast<size_t>(Level)].Errors[static_cast<size_t>(Child)]
              : Next.Errors[static_cast<size_t>(Child)];
      ChildrenHold = ChildrenHold || !Next.Notes[static_cast<size_t>(Child)].empty();
    }
    uint64_t OwnError = Own.Errors[static_cast<size_t>(Block)];
    if (Level > 0)
      OwnError = std::min(
          OwnError,
          FTripletLevels[static_cast<size_t>(Level) - 1].Errors[static_cast<size_t>(Block)]);
    const bool Holds = !Own.Notes[static_cast<size_t>(Block)].empty();
    if (ChildrenError >= OwnError && (Holds || !ChildrenHold)) {
      Keep();
      return;
    }
    for (int Child = First; Child < Last; ++Child)
      Choose(Level + 1, Child, ChildIsTriplet(Level, Child), Chosen);
  }

  // The chosen block nearest to the note's start (for a triplet block also
  // its second and third slots); a note cut at the bar line takes the last.
  const TEntry &Match(const TNvMidiRecord &Note, const std::vector<TEntry> &Chosen) const
  {
    if (Note.Split)
      return Chosen.back();
    const TEntry *Best = &Chosen.front();
    int BestDistance = -1;
    for (const TEntry &Entry : Chosen) {
      int Distance = std::abs(Note.AlignedStart - Entry.Start);
      if (Entry.Triplet)
        for (int Slot : TripletSlotStarts(Entry.Size))
          Distance = std::min(Distance, std::abs(Note.AlignedStart - Entry.Start - Slot));
      if (BestDistance < 0 || Distance < BestDistance) {
        BestDistance = Distance;
        Best = &Entry;
      }
    }
    return *Best;
  }

  void Place(TNvMidiRecord &Note, const TEntry &Block) const
  {
    if (Block.Triplet) {
      const std::array<int, 3> Slots = TripletSlotStarts(Block.Size);
      const int K = NearestSlot(Note.AlignedStart - Block.Start, Slots);
      Note.AlignedStart = Block.Start + Slots[static_cast<size_t>(K)];
      Note.AlignedLength = TripletSlotLengths(Block.Size)[static_cast<size_t>(K)];
    } else {
      int Length = std::max(RoundTo(Note.AlignedLength, FQuantize), FQuantize);
      int Start = RoundTo(Note.AlignedStart, FQuantize);
      if (Start + Length > Block.Start + Block.Size)
        Start = Length < Block.Size ? Block.Start + Block.Size - Length : Block.Start;
      if (Start < Block.Start)
        Start = Block.Start;
      Note.AlignedStart = Start;
      Note.AlignedLength = Length;
    }
    if (Note.Split)
      Note.AlignedLength = FLength - Note.AlignedStart;
  }

  // A note written much shorter than it was played is doubled where the
  // room after it allows.
  void Lengthen(const std::vector<TNvMidiTriplet> &Triplets)
  {
    for (TNvMidiRecord *Note : FNotes) {
      const int Start = Note->AlignedStart;
      const int Length = Note->AlignedLength;
      const bool InTriplet = std::any_of(Triplets.begin(), Triplets.end(), [&](const auto &T) {
        return Start >= T.Start && Start < T.Start + T.Size;
      });
      if (InTriplet || Length * 3 / 2 >= Note->Duration)
        continue;
      int Next = -1;
      for (const TNvMidiRecord *Other : FNotes)
        if (Other->AlignedStart > Start && (Next < 0 || Other->AlignedStart < Next))
          Next = Other->AlignedStart;
      if (Next >= 0 ? Next >= Start + 2 * Length : Start + 2 * Length <= FLength)
        Note->AlignedLength = 2 * Length;
    }
  }

  const std::vector<TNvMidiRecord *> &FNotes;
  int FLength;
  int FNumerator;
  int FQuantize;
  bool FTriplets;
  std::vector<TLevel> FRegular;
  std::vector<TLevel> FTripletLevels;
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
