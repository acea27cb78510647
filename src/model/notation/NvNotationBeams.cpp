// Beaming: the beat groups of a measure, the beam joins of notes within a
// group, and the beam groups built from those joins (numbered per measure,
// listed in the measure's beam list, possibly running on into the next
// measure).
#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "model/items/NvMark.h"
#include "model/notation/NvNotationShared.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"

namespace nv {

namespace {

using namespace notation;

constexpr int kQuarter = 128;
// Beaming modes (the score's AutoJoin, or the measure's own): by the time
// signature; from this one on, mode - 1 equal groups.
constexpr uint8_t kJoinBySignature = 2;
constexpr uint8_t kJoinEqualGroups = 3;
// A time signature's component words hold a numerator above 0.
constexpr uint16_t kComponentWord = 0x100;
constexpr size_t kMaxComponents = 3;
// The time mark's flag: one denominator (the first component's) for all.
constexpr uint8_t kOneDenominator = 0x10;
// Beam-group numbers are bytes.
constexpr int kMaxBeamGroup = 255;

std::vector<int> EqualGroups(int Count, int Length)
{
  return std::vector<int>(static_cast<size_t>(Count), Length / Count);
}

// One group per component of a compound time signature (3/8 + 2/8 + 3/8);
// empty when the mark lists none. A component without a denominator is
// left out.
std::vector<int> ComponentGroups(const TNvMark *TimeMark)
{
  std::vector<int> Groups;
  if (!TimeMark || TimeMark->ItemType() != itTimeSignature)
    return Groups;
  const std::vector<uint16_t> &Words = TimeMark->Words();
  if (Words.empty() || Words[0] < kComponentWord)
    return Groups;
  const bool OneDenominator = (TimeMark->Flags() & kOneDenominator) != 0;
  for (size_t I = 0; I < std::min(Words.size(), kMaxComponents) && Words[I] >= kComponentWord;
       ++I) {
    const int Denominator = (OneDenominator ? Words[0] : Words[I]) & 0xFF;
    if (Denominator > 0)
      Groups.push_back((Words[I] >> 8) * kTicksPerWhole / Denominator);
  }
  return Groups;
}

std::vector<int> SignatureGroups(const TNvMeasureTime &Time)
{
  if (std::vector<int> Groups = ComponentGroups(Time.TimeMark); !Groups.empty())
    return Groups;
  const int Numerator = Time.Signature >> 8;
  const int Denominator = Time.Signature & 0xFF;
  if (Time.Signature == 0 || Numerator == 0)
    return EqualGroups(4, 4 * kQuarter);
  if (Denominator == 8 && Numerator % 3 == 0)
    return EqualGroups(Numerator / 3, Time.Length);
  return EqualGroups(Numerator, Time.Length);
}

// Builds the measure's beam list, one voice (or grace group) at a time.
class TBeamBuilder
{
public:
  std::vector<TNvItem *> List;

  // Puts a note into the open group, opens one, or leaves it out; Items is
  // the list that holds it and Index its position there.
  void AddBeamNote(TNvNote &Note, const TNvItemList &Items, int Index, uint8_t Mask)
  {
    Note.SetFlags(Note.Flags() & static_cast<uint8_t>(~TNvNote::nfBeamFromPrevious));
    Note.BeamGroup = 0;
    if (Note.Value() >= kQuarter) {
      CloseBeamGroup();
      return;
    }
    const bool ChordFollows = (Note.Flags() & TNvNote::nfChord) && ChordNoteFollows(Items, Index);
    const bool Joined = (Note.BeamFlags() & kBeamJoinMask) != 0;
    if (FOpen || ChordFollows || Joined) {
      if (!FOpen && FCount < kMaxBeamGroup) {
        ++FCount;
        FGroupFirst = List.size();
        FOpen = true;
      }
      if (FOpen) {
        Note.SetFlags(Note.Flags() | Mask);
        Note.BeamGroup = static_cast<uint8_t>(FCount);
        List.push_back(&Note);
      }
    }
    if (!ChordFollows && !Joined)
      CloseBeamGroup();
  }

  // Ends the open group; a group of a single chord is no group: its notes
  // lose their numbers and the number is given again.
  void CloseBeamGroup()
  {
    if (!FOpen)
      return;
    FOpen = false;
    const auto First = List.begin() + static_cast<long>(FGroupFirst);
    const int Start = static_cast<TNvNote *>(*First)->Start();
    const bool OneStart = std::all_of(First, List.end(), [Start](TNvItem *I) {
      return static_cast<TNvNote *>(I)->Start() == Start;
    });
    if (List.size() >= 2 && !OneStart)
      return;
    for (auto It = First; It != List.end(); ++It) {
      auto *Note = static_cast<TNvNote *>(*It);
      Note->BeamGroup = 0;
      Note->SetFlags(Note->Flags() & static_cast<uint8_t>(~TNvNote::nfBeamFromPrevious));
    }
    List.erase(First, List.end());
    --FCount;
  }

  bool Open() const { return FOpen; }

private:
  // Whether a later note of the list has the note's voice, start and length
  // (the note is not its chord's last).
  bool ChordNoteFollows(const TNvItemList &Items, int Index)
  {
    if (&Items != FIndexed) {
      FIndexed = &Items;
      FLastOfChord.clear();
      for (int I = 0; I < Items.Count(); ++I)
        if (const TNvNote *N = AsNote(Items.Items(I)))
          FLastOfChord[{N->VoiceAddress.Voice, N->Start(), N->Length()}] = I;
    }
    const TNvNote *Note = AsNote(Items.Items(Index));
    const auto It = FLastOfChord.find({Note->VoiceAddress.Voice, Note->Start(), Note->Length()});
    return It != FLastOfChord.end() && It->second > Index;
  }

  bool FOpen = false;
  int FCount = 0;
  size_t FGroupFirst = 0;
  const TNvItemList *FIndexed = nullptr;
  std::map<std::tuple<int, int, int>, int> FLastOfChord;
};

bool Contains(const std::vector<TNvItem *> &List, const TNvItem *Item)
{
  return std::find(List.begin(), List.end(), Item) != List.end();
}

} // namespace

std::vector<int> MakeBeatGroups(const TNvMeasure &Measure, bool QuarterGroups)
{
  if (QuarterGroups)
    return EqualGroups(4, 4 * kQuarter);
  const TNvMeasureTime Time = MeasureTimeInForce(Measure);
  if (!Time.HasRecord)
    return {};
  const TNvScore *Score = ScoreOf(Measure);
  const uint8_t AutoJoin = Score ? Score->AutoJoin() : 0;
  const bool Override = Measure.BeamOverride();
  const uint8_t Mode = Measure.BeamMode();
  if (Override ? Mode == kJoinBySignature : AutoJoin == kJoinBySignature)
    return SignatureGroups(Time);
  const int Length = Time.Signature == 0 ? kTicksPerWhole : Time.Length;
  if (Override && Mode >= kJoinEqualGroups)
    return EqualGroups(Mode - 1, Length);
  if (AutoJoin >= kJoinEqualGroups)
    return EqualGroups(AutoJoin - 1, Length);
  return {};
}

int BeatGroupIndex(const std::vector<int> &Groups, int Tick)
{
  for (size_t I = 0; I < Groups.size(); ++I) {
    Tick -= Groups[I];
    if (Tick < 0)
      return static_cast<int>(I);
  }
  return static_cast<int>(Groups.size());
}

void JoinNoteBeams(TNvMeasure &Measure, TNvNote &Note, bool QuarterGroups)
{
  const std::vector<int> Groups = MakeBeatGroups(Measure, QuarterGroups);
  if (Groups.empty())
    return;
  const int Group = BeatGroupIndex(Groups, Note.Start());
  auto SetJoin = [](TNvNote &N, bool Join) {
    N.SetBeamFlags(Join ? static_cast<uint8_t>(N.BeamFlags() | kBeamJoinNext)
                        : static_cast<uint8_t>(N.BeamFlags() & ~kBeamJoinMask));
  };
  bool Pending = false;
  for (int I = Measure.ItemCount() - 1; I >= 0; --I) {
    TNvNote *Other = AsNote(Measure.GetItem(I));
    if (!Other || !SameVoice(Other->VoiceAddress, Note.VoiceAddress))
      continue;
    if (Other->Start() == Note.Start() && Other->Length() == Note.Length()) {
      if (Pending)
        SetJoin(*Other, true);
      else
        SetJoin(*Other, false);
    } else if (Other->Start() > Note.Start()) {
      Pending = BeatGroupIndex(Groups, Other->Start()) == Group;
    } else {
      // The note before: joined to this one when in the same group, with
      // the rest of its chord.
      if (BeatGroupIndex(Groups, Other->Start()) != Group) {
        SetJoin(*Other, false);
        return;
      }
      SetJoin(*Other, true);
      for (int J = I - 1; J >= 0; --J) {
        TNvNote *Chord = AsNote(Measure.GetItem(J));
        if (!Chord || !SameVoice(Chord->VoiceAddress, Note.VoiceAddress))
          continue;
        if (Chord->Start() != Other->Start())
          break;
        SetJoin(*Chord, true);
      }
      return;
    }
  }
}

void JoinMeasureBeams(TNvMeasure &Measure, bool QuarterGroups)
{
  const std::vector<int> Groups = MakeBeatGroups(Measure, QuarterGroups);
  if (Groups.empty())
    return;
  // Per voice, the chord last seen: its notes join the next chord of the
  // voice when that starts in the same beat group.
  struct TChord
  {
    std::vector<TNvNote *> Notes;
    int Start = -1;
    int Length = -1;
  };
  std::map<int, TChord> Open;
  auto Close = [&](TChord &Chord, bool Join) {
    for (TNvNote *N : Chord.Notes)
      N->SetBeamFlags(Join ? static_cast<uint8_t>(N->BeamFlags() | kBeamJoinNext)
                           : static_cast<uint8_t>(N->BeamFlags() & ~kBeamJoinMask));
    Chord.Notes.clear();
  };
  for (TNvItem *Item : Measure.Items()) {
    TNvNote *Note = AsNote(Item);
    if (!Note)
      continue;
    TChord &Chord = Open[Note->VoiceAddress.Voice];
    if (!Chord.Notes.empty() && (Chord.Start != Note->Start() || Chord.Length != Note->Length()))
      Close(Chord, BeatGroupIndex(Groups, Chord.Start) == BeatGroupIndex(Groups, Note->Start()));
    Chord.Notes.push_back(Note);
    Chord.Start = Note->Start();
    Chord.Length = Note->Length();
  }
  for (auto &[Voice, Chord] : Open)
    Close(Chord, false);
}

void BuildBeamGroups(TNvMeasure &Measure, int Group, bool Shape, TNvNote *Note)
{
  const TNvMeasure *Previous = Measure.Previous();
  const bool CarriedIn = Previous && (Previous->Flags() & kMeasureBeamsOn);
  auto IsCarriedIn = [&](const TNvItem *Item) {
    return CarriedIn && Contains(Previous->BeamList(), Item);
  };

  // Notes of the next measure that the last build drew into a group of
  // this one start over (they join again if the group still runs on).
  for (TNvItem *Item : Measure.BeamList())
    if (TNvNote *Listed = AsNote(Item); Listed && Listed->OwnerMeasure() != &Measure) {
      Listed->BeamGroup = 0;
      Listed->SetFlags(Listed->Flags() & static_cast<uint8_t>(~TNvNote::nfBeamFromPrevious));
    }
  // Every note of this measure not carried in from the previous one starts
  // without a group; notes of no voice of the part keep none.
  for (TNvItem *Item : Measure.Items())
    if (TNvNote *Own = AsNote(Item); Own && !IsCarriedIn(Own)) {
      Own->BeamGroup = 0;
      Own->SetFlags(Own->Flags() & static_cast<uint8_t>(~TNvNote::nfBeamFromPrevious));
    }

  TBeamBuilder Builder;
  std::vector<TNvVorschlag *> GraceGroups;
  const TNvPart *Part = Measure.Part();
  TNvMeasure *Next = Measure.Next();
  for (int V = 0; V < Part->VoiceCount(); ++V) {
    const TNvItemList &Items = Measure.Items();
    for (int I = 0; I < Items.Count(); ++I) {
      TNvItem *Item = Items.Items(I);
      if (TNvNote *Own = AsNote(Item)) {
        if (Own->VoiceAddress.Voice == V && !IsCarriedIn(Own))
          Builder.AddBeamNote(*Own, Items, I, 0);
      } else if (auto *Grace = ItemCast<TNvVorschlag>(Item)) {
        if (Grace->VoiceAddress.Voice == V)
          GraceGroups.push_back(Grace);
      }
    }
    if (Builder.Open() && (Measure.Flags() & kMeasureBeamsOn) && Next) {
      const TNvItemList &NextItems = Next->Items();
      for (int I = 0; I < NextItems.Count() && Builder.Open(); ++I)
        if (TNvNote *Later = AsNote(NextItems.Items(I)); Later && Later->VoiceAddress.Voice == V)
          Builder.AddBeamNote(*Later, NextItems, I, TNvNote::nfBeamFromPrevious);
    }
    Builder.CloseBeamGroup();
  }
  for (TNvVorschlag *Grace : GraceGroups) {
    const TNvItemList &Items = Grace->Items();
    for (int I = 0; I < Items.Count(); ++I)
      if (TNvNote *GraceNote = AsNote(Items.Items(I)))
        Builder.AddBeamNote(*GraceNote, Items, I, 0);
    Builder.CloseBeamGroup();
  }
  Measure.BeamList() = std::move(Builder.List);

  if (!Shape)
    return;
  if (Note) {
    Group = Note->BeamGroup;
    if (Group == 0)
      return;
  }
  BeamGeometry(Measure, Group);
}

std::vector<TNvBeamGroupRange> BeamGroupRanges(const TNvMeasure &Measure)
{
  const std::vector<TNvItem *> &List = Measure.BeamList();
  int Highest = 0;
  for (const TNvItem *Item : List)
    if (const TNvNote *Note = ItemCast<const TNvNote>(Item))
      Highest = std::max<int>(Highest, Note->BeamGroup);
  std::vector<TNvBeamGroupRange> Ranges(static_cast<size_t>(Highest) + 1);
  int Previous = 0;
  for (int I = 0; I < static_cast<int>(List.size()); ++I) {
    const TNvNote *Note = ItemCast<const TNvNote>(List[static_cast<size_t>(I)]);
    const int Number = Note ? Note->BeamGroup : 0;
    if (Number != 0) {
      TNvBeamGroupRange &Range = Ranges[static_cast<size_t>(Number)];
      if (Number != Previous)
        Range.First = I;
      Range.Last = I;
    }
    Previous = Number;
  }
  return Ranges;
}

} // namespace nv
