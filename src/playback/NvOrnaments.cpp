// Ornaments realised for playback: arpeggio delays, trill, turn and mordent
// effect notes, fermata and staccato lengths, tremolo repetitions and the
// placement of grace-note groups. A note's effect notes are its attached
// effect items, reused in order from one realisation to the next.
//
// Settings from outside are kept in range: an arpeggio speed that would
// divide by zero or give negative delays, and trill and tremolo settings
// that would overflow a shift or ask for unbounded effect notes, are clamped
// (at most kMaxEffectNotes per mark).
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "layout/NvCalcRecords.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "playback/NvDynamics.h"
#include "playback/NvScoreWalk.h"

namespace nv {

namespace {

constexpr int kTrillAccidentals[3] = {50, 52, 54}; // trill Kind 2, 3, 4
constexpr uint8_t kTwoNoteTremolo = 0x10;          // clear: the mark joins two notes
constexpr int kMaxTrillSpeed = 3;                  // (8 shl 3) - 1 = 63 effect notes
constexpr int kMaxTremoloShift = 6;                // 1 shl 6 = kMaxEffectNotes
constexpr int kMaxArpeggioSpeed = 3;               // the divisor 4 - speed stays positive

uint16_t ClampTicks(int64_t Ticks)
{
  return static_cast<uint16_t>(std::clamp<int64_t>(Ticks, 0, 0xFFFF));
}

// The pitch byte Steps diatonic steps away, over octave bounds.
uint8_t MoveStep(uint8_t Pitch, int Steps)
{
  int Step = (Pitch & 0x0F) + Steps;
  int Octave = Pitch >> 4;
  while (Step > 6)
    Step -= 7, ++Octave;
  while (Step < 0)
    Step += 7, --Octave;
  return static_cast<uint8_t>(std::clamp(Octave, 0, 15) * 16 + Step);
}

bool SameStaff(uint8_t A, uint8_t B)
{
  return StaffOfByte(A) == StaffOfByte(B);
}

std::vector<TNvNote *> NotesOf(const TNvMeasure &Measure)
{
  std::vector<TNvNote *> Notes;
  for (int I = 0; I < Measure.ItemCount(); ++I)
    if (TNvItem *Item = Measure.GetItem(I); Item && Item->ItemType() == itNote)
      if (auto *Note = dynamic_cast<TNvNote *>(Item))
        Notes.push_back(Note);
  return Notes;
}

// Start and length of a note or rest, false for other items.
bool EventOf(const TNvItem &Item, uint8_t StaffVoice, int &Start, int &Length)
{
  if (Item.ItemType() == itNote)
    if (const auto *Note = dynamic_cast<const TNvNote *>(&Item);
        Note && Note->StaffVoice() == StaffVoice) {
      Start = Note->Start(), Length = Note->Length();
      return true;
    }
  if (Item.ItemType() == itRest)
    if (const auto *Rest = dynamic_cast<const TNvPause *>(&Item);
        Rest && Rest->StaffVoice() == StaffVoice) {
      Start = Rest->Start(), Length = Rest->Length();
      return true;
    }
  return false;
}

// What the realisation of a measure's notes looks up, gathered in one pass
// over the measure, so that realising every note costs what the measure
// holds, not its square.
class TMeasureIndex
{
public:
  explicit TMeasureIndex(const TNvMeasure &Measure)
  {
    // Per staff and voice, the starts of its events (notes and rests) in
    // list order, and each event's previous start: that of the last event
    // before it that starts earlier.
    std::map<uint8_t, std::vector<std::pair<const TNvItem *, int>>> Events;
    for (int I = 0; I < Measure.ItemCount(); ++I) {
      TNvItem *Item = Measure.GetItem(I);
      if (!Item)
        continue;
      if (auto *Mark = dynamic_cast<TNvMark *>(Item)) {
        FMarkIndex[Mark] = I;
        (Mark->ItemType() == itTrill ? FTrills : FMarksAt[Mark->Start()]).push_back(Mark);
      }
      int Start = 0, Length = 0;
      if (const int StaffVoice = StaffVoiceOf(*Item);
          StaffVoice >= 0 && EventOf(*Item, static_cast<uint8_t>(StaffVoice), Start, Length))
        Events[static_cast<uint8_t>(StaffVoice)].emplace_back(Item, Start);
      if (Item->ItemType() == itNote)
        if (auto *Note = dynamic_cast<TNvNote *>(Item))
          FAtTick[Note->Start()].push_back(Note);
    }
    for (const auto &[StaffVoice, List] : Events) {
      std::vector<int> Previous(List.size(), -1);
      for (size_t I = 1; I < List.size(); ++I) {
        const int Start = List[I].second;
        if (List[I - 1].second < Start) {
          Previous[I] = List[I - 1].second;
        } else if (List[I - 1].second == Start) {
          Previous[I] = Previous[I - 1];
        } else {
          for (size_t J = I; J-- > 0;)
            if (List[J].second < Start) {
              Previous[I] = List[J].second;
              break;
            }
        }
        FPrevious[List[I].first] = Previous[I];
      }
    }
  }

  // The notes of the measure at Tick, in list order.
  const std::vector<TNvNote *> &NotesAt(int Tick) const
  {
    static const std::vector<TNvNote *> kNone;
    const auto It = FAtTick.find(Tick);
    return It == FAtTick.end() ? kNone : It->second;
  }
  // The marks that may act on a note starting at Tick after an event of its
  // voice starting at Previous: those at either tick and every trill, in
  // the measure's order.
  std::vector<TNvMark *> MarksFor(int Tick, int Previous) const
  {
    std::vector<TNvMark *> Marks = FTrills;
    for (const int At : {Tick, Previous})
      if (const auto It = FMarksAt.find(At); It != FMarksAt.end())
        Marks.insert(Marks.end(), It->second.begin(), It->second.end());
    std::sort(Marks.begin(), Marks.end(), [this](const TNvMark *A, const TNvMark *B) {
      return FMarkIndex.at(A) < FMarkIndex.at(B);
    });
    Marks.erase(std::unique(Marks.begin(), Marks.end()), Marks.end());
    return Marks;
  }
  // The start of the last event of the item's voice before it that starts
  // earlier; -1 when none.
  int PreviousStart(const TNvItem &Item) const
  {
    const auto It = FPrevious.find(&Item);
    return It == FPrevious.end() ? -1 : It->second;
  }

private:
  static int StaffVoiceOf(const TNvItem &Item)
  {
    if (Item.ItemType() == itNote)
      if (const auto *Note = dynamic_cast<const TNvNote *>(&Item))
        return Note->StaffVoice();
    if (Item.ItemType() == itRest)
      if (const auto *Rest = dynamic_cast<const TNvPause *>(&Item))
        return Rest->StaffVoice();
    return -1;
  }

  std::map<int, std::vector<TNvNote *>> FAtTick;
  std::map<int, std::vector<TNvMark *>> FMarksAt;
  std::vector<TNvMark *> FTrills;
  std::unordered_map<const TNvMark *, int> FMarkIndex;
  std::unordered_map<const TNvItem *, int> FPrevious;
};

// Writes a note's effect notes, reusing its attached effect items in order.
class TEffectWriter
{
public:
  explicit TEffectWriter(TNvNote &Note) : FNote(Note)
  {
    for (int I = 0; I < Note.ItemCount(); ++I)
      if (auto *Effect = dynamic_cast<TNvEffect *>(Note.GetItem(I)))
        FEffects.push_back(Effect);
  }
  TEffectWriter(const TEffectWriter &) = delete;
  TEffectWriter &operator=(const TEffectWriter &) = delete;
  // Frees the effect items beyond those used.
  ~TEffectWriter()
  {
    for (size_t I = FUsed; I < FEffects.size(); ++I)
      delete FEffects[I];
  }

  TNvEffect &Add(uint8_t Pitch, int64_t Start, int64_t Length, uint8_t Origin)
  {
    if (FUsed == FEffects.size())
      FEffects.push_back(new TNvEffect(&FNote));
    TNvEffect &Effect = *FEffects[FUsed++];
    Effect.SetPitch(Pitch);
    Effect.SetStart(ClampTicks(Start));
    Effect.SetLength(ClampTicks(Length));
    Effect.SetOrigin(Origin);
    Effect.SetAccidental(0);
    Effect.SetVelocity(0);
    return Effect;
  }

private:
  TNvNote &FNote;
  std::vector<TNvEffect *> FEffects;
  size_t FUsed = 0;
};

class TNoteRealisation
{
public:
  TNoteRealisation(TNvScore &Score, TNvNote &Note, TNvMeasure &Measure, const TMeasureIndex &Index)
      : FScore(Score), FNote(Note), FMeasure(Measure), FIndex(Index), FEffects(Note)
  {
  }

  bool Run()
  {
    if (FScore.OnGetDinamics)
      FTremoloLevel = FScore.OnGetDinamics(&FScore, itTremolo, 0);
    FPreviousStart = FIndex.PreviousStart(FNote);
    const bool Changed = FNote.PlayOffset() != 0 || FNote.PlayLength() != 0;
    FNote.SetPlayOffset(0);
    FNote.SetPlayLength(0);
    for (TNvMark *Mark : FIndex.MarksFor(Start(), FPreviousStart))
      Apply(*Mark);
    return Changed || FNote.PlayOffset() != 0 || FNote.PlayLength() != 0;
  }

private:
  int Start() const { return FNote.Start(); }
  int Length() const { return FNote.Length(); }
  bool AtNote(const TNvMark &Mark) const { return Mark.Start() == FNote.Start(); }

  void Apply(const TNvMark &Mark)
  {
    const uint8_t StaffVoice = FNote.StaffVoice();
    switch (Mark.ItemType()) {
    case itArpeggio:
      if (AtNote(Mark) && Mark.StaffVoice() == StaffVoice)
        Arpeggio(Mark);
      break;
    case itTrill:
      if (SameStaff(Mark.StaffVoice(), StaffVoice) && Start() >= Mark.Start() &&
          Start() <= Mark.Start() + Mark.Value())
        Trill(Mark);
      break;
    case itTurn:
      if (AtNote(Mark) && SameStaff(Mark.StaffVoice(), StaffVoice))
        Turn();
      break;
    case itMordent:
      if (AtNote(Mark) && SameStaff(Mark.StaffVoice(), StaffVoice))
        Mordent(Mark);
      break;
    case itFermata:
      if (AtNote(Mark) && SameStaff(Mark.StaffVoice(), StaffVoice))
        Fermata(Mark);
      break;
    case itStaccato:
      if (AtNote(Mark) && Mark.StaffVoice() == StaffVoice)
        for (TNvNote *Other : FIndex.NotesAt(Start()))
          if (Other->StaffVoice() == StaffVoice)
            Other->SetPlayLength(static_cast<uint16_t>(Other->Length() >> 1));
      break;
    case itTremolo:
      if (Mark.StaffVoice() == StaffVoice) {
        const bool TwoNote = (Mark.Flags() & kTwoNoteTremolo) == 0;
        if (AtNote(Mark))
          Tremolo(Mark, TwoNote ? NextEvent() : nullptr);
        else if (TwoNote && FPreviousStart == Mark.Start())
          SecondTremoloNote(Mark);
      }
      break;
    default:
      break;
    }
  }

  void Arpeggio(const TNvMark &Mark)
  {
    int Speed = 2;
    if (FScore.OnGetDinamics)
      Speed = FScore.OnGetDinamics(&FScore, itArpeggio, Mark.Kind());
    Speed = std::clamp(Speed, 0, kMaxArpeggioSpeed);
    const std::vector<TNvNote *> &Notes = FIndex.NotesAt(Start());
    const auto Own = std::find(Notes.begin(), Notes.end(), &FNote);
    int Chord = 0, Place = 0;
    for (auto It = Notes.begin(); It != Notes.end(); ++It) {
      const TNvNote &Other = **It;
      if (Other.Start() != Start())
        continue;
      if (Other.StaffVoice() == FNote.StaffVoice()) {
        ++Chord;
        if ((Mark.Flags() & 3) != 2 && It < Own)
          ++Place;
      }
      if ((Mark.Flags() & 3) == 2 && It > Own && SameStaff(Other.StaffVoice(), FNote.StaffVoice()))
        ++Place;
    }
    if (Place > 0 && Chord > 0)
      FNote.SetPlayOffset(static_cast<int16_t>(
          std::clamp<int64_t>(int64_t{FNote.Value()} * Place / Chord / (4 - Speed), 0, 0x7FFF)));
  }

  void Trill(const TNvMark &Mark)
  {
    int Speed = 1;
    if (FScore.OnGetEffects)
      Speed = FScore.OnGetEffects(&FScore, itTrill, 0);
    Speed = std::clamp(Speed, 0, kMaxTrillSpeed);
    // A note too short for the speed trills slower, never in empty notes.
    while (Speed > 0 && ((Length() / 8) >> Speed) == 0)
      --Speed;
    const int G = (Length() / 8) >> Speed;
    if (G == 0)
      return;
    const int Count = (8 << Speed) - 1;
    for (int K = 0; K < Count; ++K) {
      const bool Upper = K % 2 == 0;
      TNvEffect &Effect = FEffects.Add(Upper ? MoveStep(FNote.Pitch(), 1) : FNote.Pitch(),
                                       Start() + int64_t{G} * (K + 1), G, itTrill);
      if (K == 0 && Mark.Kind() >= 2 && Mark.Kind() <= 4)
        Effect.SetAccidental(static_cast<uint8_t>(kTrillAccidentals[Mark.Kind() - 2]));
    }
    FNote.SetPlayLength(static_cast<uint16_t>(G));
  }

  void Turn()
  {
    const int G = Length() / 4;
    const int Steps[3] = {-1, -2, 0};
    for (int K = 0; K < 3; ++K)
      FEffects.Add(MoveStep(FNote.Pitch(), Steps[K]), Start() + int64_t{G} * (K + 1), G, itTurn);
    FNote.SetPlayLength(ClampTicks(Length() - 3 * G));
  }

  void Mordent(const TNvMark &Mark)
  {
    const int G = Length() / 8;
    const int Count = Mark.Kind() <= 1 ? 2 : 4;
    const int Neighbour = Mark.Kind() == 0 || Mark.Kind() == 2 ? 1 : -1;
    for (int K = 0; K < Count; ++K) {
      const int64_t At = Start() + int64_t{G} * (K + 1);
      const int64_t Len = K + 1 == Count ? Start() + Length() - At : G;
      FEffects.Add(K % 2 == 0 ? MoveStep(FNote.Pitch(), Neighbour) : FNote.Pitch(), At, Len,
                   itMordent);
    }
    FNote.SetPlayLength(static_cast<uint16_t>(G));
  }

  void Fermata(const TNvMark &Mark)
  {
    int Amount = 1;
    if (FScore.OnGetDinamics)
      Amount = FScore.OnGetDinamics(&FScore, itFermata, Mark.Kind());
    const int Kind = Mark.Kind();
    const int Divisor = Kind == 5 || Kind == 6 ? 5 : Kind == 7 || Kind == 8 ? 3 : 4;
    const int64_t Played = int64_t{Length()} * (int64_t{Amount} + 5) / Divisor;
    FNote.SetPlayLength(static_cast<uint16_t>(std::clamp<int64_t>(Played, 1, 0xFFFF)));
  }

  // The repetitions of one tremolo note: Q and the step s.
  struct TTremoloSteps
  {
    int Q = 2;
    int Step = 0;
  };
  TTremoloSteps TremoloSteps(const TNvMark &Mark, const TNvNote &Note) const
  {
    int Effects = 0;
    if (FScore.OnGetEffects)
      Effects = FScore.OnGetEffects(&FScore, itTremolo, 0);
    const int Value = std::clamp<int>(Mark.Value(), 0, kMaxTremoloShift);
    const int Shift = std::clamp(Value + std::max(Effects, 0), 0, kMaxTremoloShift);
    TTremoloSteps T;
    T.Q = 1 << Shift;
    if (T.Q == 0)
      T.Q = 2;
    const int V = Note.Value(), L = Note.Length();
    const bool InTuplet = FindTuplet(FMeasure, Note.VoiceAddress, Note.Start()) != nullptr;
    if (!InTuplet && V >= 16 && 2 * L == 3 * V) {
      T.Q += Value;
      T.Step = V / T.Q;
    } else if (!InTuplet && V >= 32 && L == V + V / 2 + V / 4) {
      T.Q += Value + Value / 2;
      T.Step = V / T.Q;
    } else {
      T.Step = L / T.Q;
    }
    T.Q = std::min(T.Q, kMaxEffectNotes);
    return T;
  }

  // The note or rest of the staff and voice after this note, nullptr when none.
  const TNvNote *NextEvent() const
  {
    const int Own = FMeasure.Items().IndexOf(&FNote);
    for (int I = Own + 1; Own >= 0 && I < FMeasure.ItemCount(); ++I) {
      int S = 0, L = 0;
      if (const TNvItem *Item = FMeasure.GetItem(I);
          Item && EventOf(*Item, FNote.StaffVoice(), S, L) && S > Start())
        return dynamic_cast<const TNvNote *>(Item);
    }
    return nullptr;
  }

  // Q - 1 repetitions of the note, Spacing apart; with a second note of a
  // two-note tremolo they leave it one of its steps each and stop at the
  // note's end.
  void Tremolo(const TNvMark &Mark, const TNvNote *Second)
  {
    const TTremoloSteps T = TremoloSteps(Mark, FNote);
    if (T.Step == 0)
      return;
    const int Gap = Second ? TremoloSteps(Mark, *Second).Step : 0;
    const int64_t Spacing = int64_t{T.Step} + Gap;
    FNote.SetPlayLength(ClampTicks(Length() - int64_t{T.Q - 1} * T.Step));
    for (int K = 1; K < T.Q; ++K) {
      const int64_t At = Start() + Spacing * K;
      if (Second && At >= Start() + Length())
        break;
      TNvEffect &Effect = FEffects.Add(FNote.Pitch(), At, T.Step, itTremolo);
      if (FTremoloLevel)
        Effect.SetVelocity(static_cast<uint8_t>(ClampVelocity(FNote.Velocity() + *FTremoloLevel)));
    }
    if (Second)
      FNote.SetPlayLength(static_cast<uint16_t>(T.Step));
  }

  // The second note of a two-note tremolo starts one of its steps late and
  // repeats like the first.
  void SecondTremoloNote(const TNvMark &Mark)
  {
    const TTremoloSteps T = TremoloSteps(Mark, FNote);
    if (T.Step == 0)
      return;
    FNote.SetPlayOffset(static_cast<int16_t>(std::min(T.Step, 0x7FFF)));
    FNote.SetPlayLength(static_cast<uint16_t>(T.Step));
    for (int K = 1; K < T.Q; ++K) {
      const int64_t At = Start() + int64_t{T.Step} * (2 * K + 1);
      if (At >= Start() + Length())
        break;
      TNvEffect &Effect = FEffects.Add(FNote.Pitch(), At, T.Step, itTremolo);
      if (FTremoloLevel)
        Effect.SetVelocity(static_cast<uint8_t>(ClampVelocity(FNote.Velocity() + *FTremoloLevel)));
    }
  }

  TNvScore &FScore;
  TNvNote &FNote;
  TNvMeasure &FMeasure;
  const TMeasureIndex &FIndex;
  TEffectWriter FEffects;
  std::optional<int> FTremoloLevel;
  int FPreviousStart = -1;
};

// --- Grace-note groups ---

void Delay(TNvNote &Note, int64_t A)
{
  Note.SetPlayOffset(static_cast<int16_t>(std::clamp<int64_t>(A, -0x8000, 0x7FFF)));
  Note.SetPlayLength(A > Note.Length() ? 1 : ClampTicks(Note.Length() - A));
}
void CutTo(TNvNote &Note, int64_t Length)
{
  Note.SetPlayLength(ClampTicks(std::max<int64_t>(Length, 1)));
}

// Start delays of the grace notes one after the other (chords sharing
// theirs); the total time they take.
int64_t PlaceGraceNotes(const std::vector<TNvNote *> &Grace, const TNvVorschlag &Group,
                        bool Backward)
{
  auto Duration = [&](const TNvNote &N) {
    return Group.GraceLength() != 0 ? Group.GraceLength() : N.Length();
  };
  int64_t Offset = 0;
  if (!Backward) {
    for (size_t I = 0; I < Grace.size(); ++I) {
      const bool Chord = I > 0 && Grace[I]->Start() == Grace[I - 1]->Start();
      if (Chord) {
        Grace[I]->SetPlayOffset(Grace[I - 1]->PlayOffset());
        continue;
      }
      Grace[I]->SetPlayOffset(static_cast<int16_t>(std::clamp<int64_t>(Offset, -0x8000, 0x7FFF)));
      Offset += Duration(*Grace[I]);
    }
    return Offset;
  }
  for (size_t I = Grace.size(); I-- > 0;) {
    const bool ChordWithNext = I + 1 < Grace.size() && Grace[I + 1]->Start() == Grace[I]->Start();
    if (!ChordWithNext)
      Offset -= Duration(*Grace[I]);
    Grace[I]->SetPlayOffset(static_cast<int16_t>(std::clamp<int64_t>(Offset, -0x8000, 0x7FFF)));
  }
  return -Offset;
}

void ShiftGraceNotes(const std::vector<TNvNote *> &Grace, int64_t By)
{
  for (TNvNote *N : Grace)
    N->SetPlayOffset(
        static_cast<int16_t>(std::clamp<int64_t>(N->PlayOffset() + By, -0x8000, 0x7FFF)));
}

std::vector<TNvNote *> GroupNotes(const TNvMeasure *Measure, uint8_t StaffVoice)
{
  std::vector<TNvNote *> Notes;
  if (Measure)
    for (TNvNote *N : NotesOf(*Measure))
      if (N->StaffVoice() == StaffVoice)
        Notes.push_back(N);
  return Notes;
}

TNvMeasure *Neighbour(const TNvMeasure &Measure, int By)
{
  const TNvPart *Part = Measure.Part();
  return Part ? Part->GetMeasure(Measure.GetIndex() + By) : nullptr;
}

// The length of the measure's column; the piece's time signature where the
// column has no record yet.
int64_t ColumnLength(const TNvMeasure &Measure)
{
  const TNvPart *Part = Measure.Part();
  TNvPiece *Piece = Part ? Part->Piece() : nullptr;
  if (!Piece)
    return 0;
  const int Index = Measure.GetIndex();
  if (Index >= 0 && Index < Piece->BuiltColumns &&
      Index < static_cast<int>(Piece->ColumnRecords().size()))
    return Piece->ColumnRecords()[static_cast<size_t>(Index)]->Length;
  return SignatureLength(Piece->TimeSignature());
}

} // namespace

bool RealizeNoteOrnaments(TNvScore &Score, TNvNote &Note)
{
  TNvMeasure *Measure = Note.OwnerMeasure();
  if (!Measure || Note.ItemType() != itNote)
    return false;
  return TNoteRealisation(Score, Note, *Measure, TMeasureIndex(*Measure)).Run();
}

bool RealizeGraceOrnaments(TNvScore &Score, TNvVorschlag &Group)
{
  (void)Score;
  TNvMeasure *Measure = Group.OwnerMeasure();
  if (!Measure)
    return false;
  std::vector<TNvNote *> Grace;
  for (int I = 0; I < Group.NoteCount(); ++I)
    if (TNvNote *N = Group.GetNote(I)) {
      N->SetPlayLength(0);
      Grace.push_back(N);
    }
  const int64_t T0 = Group.Start();
  const std::vector<TNvNote *> Notes = GroupNotes(Measure, Group.StaffVoice());
  TNvNote *Principal = nullptr;
  for (TNvNote *N : Notes)
    if (N->Start() == T0) {
      Principal = N;
      break;
    }
  const bool After = (Group.Flags() & 0x01) != 0;
  const bool Slashed = (Group.Flags() & 0x10) != 0;
  const bool Backward = After != Slashed;
  const int64_t T = PlaceGraceNotes(Grace, Group, Backward);
  if (!After && !Slashed) {
    for (TNvNote *N : Notes)
      if (N->Start() == T0)
        Delay(*N, T + N->PlayOffset());
  } else if (After && !Slashed) {
    if (Principal)
      ShiftGraceNotes(Grace, Principal->Length());
    for (TNvNote *N : Notes)
      if (N->Start() == T0)
        CutTo(*N, N->Length() - T);
  } else if (!After && Slashed) {
    const int64_t Cut = T0 - T;
    for (TNvNote *N : Notes)
      if (N->Start() < T0 && N->Start() + N->Length() > Cut)
        CutTo(*N, Cut - N->Start());
    if (Cut < 0)
      if (TNvMeasure *Previous = Neighbour(*Measure, -1)) {
        const int64_t L = ColumnLength(*Previous);
        for (TNvNote *N : GroupNotes(Previous, Group.StaffVoice()))
          if (N->Start() + N->Length() > L + Cut)
            CutTo(*N, L + Cut - N->Start());
      }
  } else {
    const int64_t E = Principal ? Principal->Start() + Principal->Length() : T0;
    if (Principal)
      ShiftGraceNotes(Grace, Principal->Length());
    for (TNvNote *N : Notes)
      if (N->Start() >= E && N->Start() < E + T)
        Delay(*N, E + T - N->Start());
    const int64_t L = ColumnLength(*Measure);
    if (E + T > L)
      if (TNvMeasure *Next = Neighbour(*Measure, 1)) {
        const int64_t O = E + T - L;
        for (TNvNote *N : GroupNotes(Next, Group.StaffVoice()))
          if (N->Start() < O)
            Delay(*N, O - N->Start());
      }
  }
  return !Grace.empty();
}

// Measure by measure, each looked up once for all its notes.
void RealizeScoreOrnaments(TNvScore &Score)
{
  ForEachMeasure(Score, [&Score](TNvMeasure &Measure) {
    const TMeasureIndex Index(Measure);
    for (int I = 0; I < Measure.ItemCount(); ++I) {
      TNvItem *Item = Measure.GetItem(I);
      if (auto *Note = dynamic_cast<TNvNote *>(Item); Note && Note->ItemType() == itNote)
        TNoteRealisation(Score, *Note, Measure, Index).Run();
      else if (auto *Group = dynamic_cast<TNvVorschlag *>(Item))
        RealizeGraceOrnaments(Score, *Group);
    }
  });
}

} // namespace nv
