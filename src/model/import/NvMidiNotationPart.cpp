// Building one part of a MIDI import: its staves and clefs, its records
// spread over measures and placed (key signatures, texts, aligned notes),
// the measure notation engine over every measure, the column layout, and
// its name label.
#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

#include "model/import/NvMidiNotation.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "platform/rtl/Numeric.h"

namespace nv {

namespace {

constexpr uint8_t kTrebleClef = 1;
constexpr uint8_t kBassClef = 2;
constexpr uint8_t kPercussionClef = 15;
constexpr int16_t kTextYOffset = 256;
// The distance of two text lines of the import's size, in the y offset's
// units.
constexpr int kTextLineStep = 104;
constexpr uint8_t kLabelFontSize = 10;
// The highest program of the piano family, which may get a second staff.
constexpr uint8_t kLastPianoProgram = 7;

} // namespace

TNvItem &InsertMidiItem(TNvMeasure &Measure, uint8_t Type,
                        const std::function<int(TNvItem &)> &Index)
{
  std::unique_ptr<TNvItem> Item;
  {
    TNvListSuspension Hold(Measure.Items());
    Item.reset(CreateItemOfKind(Type, &Measure));
  }
  TNvItem &Result = *Item;
  Measure.InsertItem(Index(Result), Item.release());
  return Result;
}

TNvMidiPartBuilder::TNvMidiPartBuilder(TNvMidiBuildContext &Context, TNvMidiPartLists &Lists,
                                       TNvPart *First)
    : FContext(Context), FImport(Context.Import), FLists(Lists), FPart(*Lists.Part), FFirst(First),
      FDrums(Lists.Part->Channel() == kDrumChannel)
{
}

bool TNvMidiPartBuilder::Build()
{
  TNvScore &Score = FImport.Score();
  FPart.AddMeasure();
  FNoteCounts.assign(1, {});
  if (Score.OnGetInstrument)
    Score.OnGetInstrument(&Score, &FPart);
  if (FPart.StaffCount() == 0)
    MakeStaves();
  if (FLists.Finished.empty())
    return false;
  Distribute();
  PlaceMeasures();
  FinishMeasures();
  if (FImport.Options().AutoClefs && FPart.Channel() != kDrumChannel && FPart.StaffCount() == 1)
    InsertAutoClefs();
  return true;
}

TNvMidiClefs::TNvMidiClefs(const TNvPart &Part)
{
  FStaves.resize(static_cast<size_t>(Part.StaffCount()));
  for (int M = 0; M < Part.MeasureCount(); ++M)
    for (const TNvItem *Item : Part.GetMeasure(M)->Items())
      if (Item->ItemType() == itClef) {
        const auto &Clef = dynamic_cast<const TNvMark &>(*Item);
        const size_t Staff = StaffOfByte(Clef.StaffVoice());
        if (Staff < FStaves.size())
          FStaves[Staff].push_back({M, Clef.Start(), ClefOffset(Clef.Kind())});
      }
  for (std::vector<TClef> &Clefs : FStaves)
    std::stable_sort(Clefs.begin(), Clefs.end(), [](const TClef &A, const TClef &B) {
      return std::tie(A.Measure, A.Start) < std::tie(B.Measure, B.Start);
    });
}

// The last clef at or before the tick; before the first, the first.
int TNvMidiClefs::OffsetAt(int Measure, int Staff, int Tick) const
{
  if (Staff < 0 || Staff >= static_cast<int>(FStaves.size()) ||
      FStaves[static_cast<size_t>(Staff)].empty())
    return 0;
  const std::vector<TClef> &Clefs = FStaves[static_cast<size_t>(Staff)];
  const auto After = std::upper_bound(Clefs.begin(), Clefs.end(), std::make_pair(Measure, Tick),
                                      [](const std::pair<int, int> &At, const TClef &C) {
                                        return At < std::make_pair(C.Measure, C.Start);
                                      });
  return After == Clefs.begin() ? Clefs.front().Offset : std::prev(After)->Offset;
}

namespace {

// Half staff spaces below the top line: where a rest of a value reaches up
// and down before it is moved (whole and half rests hang from and sit on a
// line, the others stand over the middle of the staff).
std::pair<int, int> RestReach(int Value)
{
  switch (Value) {
  case 512:
    return {2, 3};
  case 256:
    return {3, 4};
  case 128:
    return {2, 6};
  case 64:
    return {3, 5};
  case 32:
    return {3, 7};
  default:
    return {1, 9};
  }
}

constexpr int kHalfSpace = kVoiceRestOffset / 4;

// A rest of a staff of several voices stands clear of the heads of the
// other voices that sound while it lasts, a half space from them, moved in
// whole staff spaces as an engraver moves it: the nearest place on its
// voice's side (above for the first voice, below for the others) that
// stays within a space of the staff, else the nearest one on the other
// side that does, else beyond the other voices' heads on its own side.
void KeepRestsClearOfOtherVoices(TNvMeasure &Measure, const TNvMidiClefs &Clefs)
{
  struct THead
  {
    int Staff, Voice, Start, End, Position;
  };
  std::vector<THead> Heads;
  for (TNvItem *Item : Measure.Items())
    if (const TNvNote *Note = NoteOf(Item)) {
      const int Staff = StaffOfByte(Note->StaffVoice());
      const int Position = Clefs.OffsetAt(Measure.GetIndex(), Staff, Note->Start()) + 45 -
                           DiatonicPosition(Note->Pitch());
      Heads.push_back({Staff, VoiceOfByte(Note->StaffVoice()), Note->Start(),
                       Note->Start() + Note->Length(), Position});
    }
  constexpr int kSpace = 2 * kHalfSpace;
  constexpr int kStaffBottom = 8; // half spaces below the top line
  for (TNvItem *Item : Measure.Items()) {
    auto *Rest = ItemCast<TNvPause>(Item);
    if (!Rest || Rest->VerticalOffset() == 0)
      continue;
    const int Staff = StaffOfByte(Rest->StaffVoice());
    const int Voice = VoiceOfByte(Rest->StaffVoice());
    const int Start = Rest->Start();
    const int End = Start + std::max<int>(Rest->Length(), 1);
    int Highest = INT_MAX; // of the other voices' heads, in half spaces
    int Lowest = INT_MIN;
    for (const THead &Head : Heads)
      if (Head.Staff == Staff && Head.Voice != Voice && Head.Start < End && Head.End > Start) {
        Highest = std::min(Highest, Head.Position - 1);
        Lowest = std::max(Lowest, Head.Position + 1);
      }
    if (Highest == INT_MAX)
      continue;
    // Plain names: clang before 16 cannot capture a structured binding.
    const auto Reach = RestReach(Rest->Value());
    const int Top = Reach.first;
    const int Bottom = Reach.second;
    const int Default = Rest->VerticalOffset();
    auto Clear = [&](int Offset) {
      return (Bottom + 1) * kHalfSpace + Offset <= Highest * kHalfSpace ||
             (Top - 1) * kHalfSpace + Offset >= Lowest * kHalfSpace;
    };
    auto Near = [&](int Offset) {
      return Top * kHalfSpace + Offset >= -kSpace &&
             Bottom * kHalfSpace + Offset <= (kStaffBottom + 2) * kHalfSpace;
    };
    const int Side = Voice == 0 ? -1 : 1;
    int Offset = INT_MIN;
    for (int Step = 0; Step <= 6 && Offset == INT_MIN; ++Step)
      for (const int Way : {Side, -Side})
        if (const int Try = Default + Way * Step * kSpace;
            Offset == INT_MIN && Clear(Try) && Near(Try))
          Offset = Try;
    if (Offset == INT_MIN) {
      // Beyond the heads on its own side.
      const int Room =
          Side < 0 ? (Highest - 1 - Bottom) * kHalfSpace : (Lowest + 1 - Top) * kHalfSpace;
      Offset = Side < 0 ? -((-Room + kSpace - 1) / kSpace) * kSpace
                        : (Room + kSpace - 1) / kSpace * kSpace;
      Offset = Side < 0 ? std::min(Offset, Default) : std::max(Offset, Default);
    }
    Rest->SetVerticalOffset(ClampTo<int16_t>(Offset));
  }
}

} // namespace

void CompleteMidiPart(TNvMidiImport &Import, TNvPart &Part)
{
  TNvScore &Score = Import.Score();
  const TNvMidiClefs Clefs(Part);
  const TNvClefLookup Lookup = [&Clefs](const TNvMeasure &Measure, int Staff, int Tick) {
    return Clefs.OffsetAt(Measure.GetIndex(), Staff, Tick);
  };
  for (int I = 0; I < Part.MeasureCount(); ++I) {
    TNvMeasure &Measure = *Part.GetMeasure(I);
    SetStemDirections(Measure, -1, Lookup);
    BeamGeometry(Measure, 0, Lookup);
    KeepRestsClearOfOtherVoices(Measure, Clefs);
  }
  if (Part.Channel() == kUnassignedChannel)
    Part.Block().SetU8(1, 0);
  try {
    Score.DoItemChanged(&Part, nullptr);
  } catch (...) {
    // The host's answer to a finished part changes nothing of the import.
  }
  if (Import.Options().TrackNames && !Part.Name().empty()) {
    auto &Label = dynamic_cast<TNvLyric &>(
        InsertMidiItem(*Part.GetMeasure(0), itPartLabel, [](TNvItem &) { return 0; }));
    Label.Lines().Add(Part.Name());
    Label.SetFontName("Arial");
    Label.SetFontSize(kLabelFontSize);
    Import.Labels().push_back(&Label);
  }
}

// One staff, or two for a piano part that reached low enough; a brace for
// two, and each staff's clef.
void TNvMidiPartBuilder::MakeStaves()
{
  const bool Piano = FPart.Program() <= kLastPianoProgram && !FDrums;
  const int Extra = FLists.SecondStaff && !FImport.Options().OneStaff && Piano ? 1 : 0;
  TNvMeasure &First = *FPart.GetMeasure(0);
  if (Extra)
    CreateItemOfKind(itBrace, &First);
  for (int I = 0; I <= Extra; ++I) {
    auto &Clef = dynamic_cast<TNvMark &>(*CreateItemOfKind(itClef, &First));
    Clef.SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(I), 0));
    Clef.SetKind(FPart.Channel() == kDrumChannel ? kPercussionClef
                 : I == 0 || !Piano              ? kTrebleClef
                                                 : kBassClef);
    FPart.AddStaff()->AddVoice();
  }
  RefreshVoiceAddresses();
}

// Each record goes into the list of its measure, in the order of their
// ticks (equal ticks in the order of arrival), with its tick within the
// measure. A note played so close before a bar line that the grid puts it
// on the bar line starts the next measure. Texts after the last note of
// the piece stand at that note's start instead of opening measures of
// their own.
void TNvMidiPartBuilder::Distribute()
{
  const int Quantize = FImport.Quantize();
  for (auto &Record : FLists.Finished) {
    int Measure = 0;
    int Tick = 0;
    FContext.Map.Locate(Record->Start, Measure, Tick);
    Record->Played = Tick;
    if (Record->IsNote()) {
      const int Length = FContext.Map.Length(Measure);
      if (Round(static_cast<double>(Tick) / Quantize) * Quantize >= Length) {
        ++Measure;
        Record->Played = Tick - Length;
        Tick = 0;
      }
    } else if (Record->Kind == TNvMidiRecordKind::Text && FContext.LastNoteMeasure >= 0 &&
               Record->Start >= FContext.MusicEnd && Measure > FContext.LastNoteMeasure) {
      Measure = FContext.LastNoteMeasure;
      Tick = FContext.LastNoteTick;
    }
    if (Measure >= FContext.MeasureLimit) {
      FImport.MeasuresLeftOut(FContext.MeasureLimit);
      continue;
    }
    Record->Measure = Measure;
    Record->Start = static_cast<uint32_t>(Tick);
    Record->AlignedLength = Record->Duration;
    if (Measure >= static_cast<int>(FMeasures.size()))
      FMeasures.resize(static_cast<size_t>(Measure) + 1);
    FMeasures[static_cast<size_t>(Measure)].push_back(std::move(Record));
  }
  FLists.Finished.clear();
  for (TNvMidiRecords &List : FMeasures)
    std::stable_sort(List.begin(), List.end(),
                     [](const auto &A, const auto &B) { return A->Start < B->Start; });
  ArrangeTextLines();
}

// Tracks in the order their texts come, each on the line below the texts of
// the tracks before it (as many text lines as it stacks at one tick).
void TNvMidiPartBuilder::ArrangeTextLines()
{
  std::vector<int> Order;
  std::map<int, int> Depth;
  for (const TNvMidiRecords &List : FMeasures) {
    std::map<std::tuple<uint32_t, uint8_t, int>, int> AtTick;
    for (const auto &Record : List) {
      if (Record->Kind != TNvMidiRecordKind::Text)
        continue;
      if (!Depth.count(Record->Track))
        Order.push_back(Record->Track);
      int &Here = AtTick[{Record->Start, Record->Type, Record->Track}];
      Depth[Record->Track] = std::max(Depth[Record->Track], ++Here);
    }
  }
  int Above = 0;
  for (size_t Line = 0; Line < Order.size(); ++Line) {
    FTextLines[Order[Line]] = {static_cast<uint8_t>(std::min<size_t>(Line, 255)), Above};
    Above += Depth[Order[Line]];
  }
}

void TNvMidiPartBuilder::PlaceMeasures()
{
  const int FirstCount = FFirst ? std::min(FFirst->MeasureCount(), FContext.MeasureLimit) : 0;
  for (int I = 0; I < std::max(static_cast<int>(FMeasures.size()), FirstCount); ++I)
    PlaceMeasure(I);
}

void TNvMidiPartBuilder::PlaceMeasure(int Index)
{
  FKeyBefore = LastKeyKind();
  if (FFirst && !FDrums)
    CopyFirstPartKeys(Index);
  if (Index >= static_cast<int>(FMeasures.size()))
    return;
  // Taken out, so that notes cut at the bar line can join the next list.
  TNvMidiRecords List = std::move(FMeasures[static_cast<size_t>(Index)]);
  if (List.empty())
    return;
  TNvMeasure &Measure = MeasureAt(Index);
  for (const auto &Record : List)
    if (Record->Kind == TNvMidiRecordKind::Key && !FDrums)
      PlaceKey(Measure, *Record);
  PlaceTexts(Measure, List);

  std::vector<TNvMidiRecord *> Groups[2];
  const bool TwoStaves = FPart.StaffCount() == 2;
  for (const auto &Record : List)
    if (Record->IsNote() && !Record->Cancelled)
      Groups[TwoStaves ? StaffOf(*Record) : 0].push_back(Record.get());
  for (int Staff = 0; Staff < 2; ++Staff)
    if (!Groups[Staff].empty())
      WriteGroup(Index, Groups[Staff], Staff);
  SpellMeasure(Index);
  InsertMeasureNotes(Index);
}

// The first part's key changes hold for every part.
void TNvMidiPartBuilder::CopyFirstPartKeys(int Index)
{
  if (Index >= FFirst->MeasureCount())
    return;
  const TNvMeasure &Source = *FFirst->GetMeasure(Index);
  for (int I = 0; I < Source.ItemCount(); ++I) {
    const auto *Key = ItemCast<const TNvMark>(Source.GetItem(I));
    if (!Key || Key->ItemType() != itKeySignature || LastKeyKind() == Key->Kind())
      continue;
    TNvMeasure &Measure = MeasureAt(Index);
    const TNvVoiceAddress Address = AddressOf(0);
    auto &Copy = dynamic_cast<TNvMark &>(InsertMidiItem(Measure, itKeySignature, [&](TNvItem &) {
      return ItemInsertIndex(Measure, Address, Key->Start(), 0, true);
    }));
    Copy.Assign(*Key);
    Copy.VoiceAddress = Address;
    FLastKey = &Copy;
  }
}

// A note that ends beyond the bar line (by more than a little) is cut there;
// the rest continues at the start of the next measure. In the last measure
// that may be made, or when the records are spent, the note only ends at
// the bar line.
void TNvMidiPartBuilder::SplitAtBarline(int Index, TNvMidiRecord &Note, int Length)
{
  // (A note played just before its measure and written at its start ends
  // where it was released, not that much later.)
  const int Rest = Note.Played + Note.AlignedLength - Length;
  if (Rest <= 4)
    return;
  Note.AlignedLength = Length - std::max(Note.Played, 0);
  if (Index + 1 >= FContext.MeasureLimit) {
    FImport.MeasuresLeftOut(FContext.MeasureLimit);
    return;
  }
  if (!FImport.TakeRecord())
    return;
  auto Continuation = std::make_unique<TNvMidiRecord>();
  Continuation->Kind = TNvMidiRecordKind::Note;
  Continuation->Key = Note.Key;
  Continuation->Velocity = Note.Velocity;
  Continuation->Pitch = Note.Pitch;
  Continuation->HeadKind = Note.HeadKind;
  Continuation->BlackKey = Note.BlackKey;
  Continuation->Mapped = Note.Mapped;
  Continuation->Measure = Index + 1;
  Continuation->Duration = static_cast<uint16_t>(std::min(Rest, 65535));
  Continuation->AlignedLength = Continuation->Duration;
  Note.Split = true;
  Note.Continuation = Continuation.get();
  if (static_cast<int>(FMeasures.size()) <= Index + 1)
    FMeasures.resize(static_cast<size_t>(Index) + 2);
  TNvMidiRecords &Next = FMeasures[static_cast<size_t>(Index) + 1];
  Next.insert(Next.begin(), std::move(Continuation));
}

void TNvMidiPartBuilder::PlaceKey(TNvMeasure &Measure, const TNvMidiRecord &Record)
{
  if (LastKeyKind() == Record.Type)
    return;
  const TNvVoiceAddress Address = AddressOf(0);
  auto &Key = dynamic_cast<TNvMark &>(InsertMidiItem(Measure, itKeySignature, [&](TNvItem &) {
    return ItemInsertIndex(Measure, Address, static_cast<int>(Record.Start), 0, true);
  }));
  Key.SetKind(Record.Type);
  Key.SetFlags(Record.Flags);
  Key.SetStart(static_cast<uint16_t>(Record.Start));
  Key.VoiceAddress = Address;
  FLastKey = &Key;
}

// One text item per tick, kind and track: the texts of a track that stand
// together are the lines of one item, drawn one under the other (a text
// repeated there once); the texts of other tracks stand on lines of their
// own below.
void TNvMidiPartBuilder::PlaceTexts(TNvMeasure &Measure, const TNvMidiRecords &List)
{
  const TNvVoiceAddress Address = AddressOf(0);
  std::map<std::tuple<uint32_t, uint8_t, int>, TNvLyric *> Placed;
  for (const auto &Record : List) {
    if (Record->Kind != TNvMidiRecordKind::Text)
      continue;
    TNvLyric *&Same = Placed[{Record->Start, Record->Type, Record->Track}];
    if (Same) {
      bool Known = false;
      for (int I = 0; I < Same->Lines().Count(); ++I)
        Known = Known || Same->Lines().Strings(I) == Record->Text;
      if (!Known)
        Same->Lines().Add(Record->Text);
      continue;
    }
    auto &Text = dynamic_cast<TNvLyric &>(InsertMidiItem(Measure, Record->Type, [&](TNvItem &) {
      return ItemInsertIndex(Measure, Address, static_cast<int>(Record->Start), 0, false);
    }));
    const auto [Line, Above] = FTextLines[Record->Track];
    Text.SetStart(static_cast<uint16_t>(Record->Start));
    Text.SetFlags(Record->Flags);
    Text.SetLyricLine(Line);
    Text.SetYOffset(ClampTo<int16_t>(kTextYOffset + Above * kTextLineStep));
    Text.Lines().Add(Record->Text);
    Text.VoiceAddress = Address;
    Same = &Text;
  }
}

// What the measure notation engine derives for every measure: voices of the
// staves, beams by quarters, rests and seconds between voices (each step in
// one pass over the measure); then a whole-measure rest on each staff that
// got no note. The rests are forced,
// so the rest filler gives those staves their rest itself (and need not look
// through the later measures for one that uses the staff); the last step
// only makes sure of it.
void TNvMidiPartBuilder::FinishMeasures()
{
  RefreshVoiceAddresses();
  for (int I = 0; I < FPart.MeasureCount(); ++I) {
    TNvMeasure &Measure = *FPart.GetMeasure(I);
    // The staves' voices without restyling their stems: the stems follow
    // once the columns know the clefs (CompleteMidiPart), and no rest
    // stands here yet.
    UpdateStaffVoices(Measure, -1, false);
    JoinMeasureBeams(Measure, true);
    BuildBeamGroups(Measure, 0, false);
    FillRests(Measure, true, FContext.Map.Length(I), true);
    MarkVoiceSeconds(Measure);
    for (int Staff = 0; Staff < FPart.StaffCount() && Staff < 2; ++Staff) {
      if (FNoteCounts[static_cast<size_t>(I)][static_cast<size_t>(Staff)] != 0)
        continue;
      const uint8_t StaffVoice = MakeStaffVoice(static_cast<uint8_t>(Staff), 0);
      const bool HasRest = std::any_of(Measure.Items().begin(), Measure.Items().end(),
                                       [StaffVoice](const TNvItem *Item) {
                                         auto *Rest = ItemCast<const TNvPause>(Item);
                                         return Rest && Rest->StaffVoice() == StaffVoice;
                                       });
      if (HasRest)
        continue;
      const TNvVoiceAddress Address = AddressOf(StaffVoice);
      auto &Rest = dynamic_cast<TNvPause &>(InsertMidiItem(Measure, itRest, [&](TNvItem &) {
        return ItemInsertIndex(Measure, Address, 0, 0, false);
      }));
      Rest.SetValue(kTicksPerWhole);
      Rest.SetLength(kTicksPerWhole);
      Rest.SetStaffVoice(StaffVoice);
      Rest.VoiceAddress = Address;
    }
  }
}

TNvMeasure &TNvMidiPartBuilder::MeasureAt(int Index)
{
  while (FPart.MeasureCount() <= Index)
    FPart.AddMeasure();
  if (static_cast<int>(FNoteCounts.size()) < FPart.MeasureCount())
    FNoteCounts.resize(static_cast<size_t>(FPart.MeasureCount()));
  return *FPart.GetMeasure(Index);
}

TNvVoiceAddress TNvMidiPartBuilder::AddressOf(uint8_t StaffVoice)
{
  return MeasureAt(0).VoiceAddressOf(StaffVoice);
}

void TNvMidiPartBuilder::RefreshVoiceAddresses()
{
  for (int I = 0; I < FPart.MeasureCount(); ++I) {
    TNvMeasure &Measure = *FPart.GetMeasure(I);
    for (TNvItem *Item : Measure.Items()) {
      if (auto *Note = ItemCast<TNvNote>(Item))
        Note->VoiceAddress = Measure.VoiceAddressOf(Note->StaffVoice());
      else if (auto *Rest = ItemCast<TNvPause>(Item))
        Rest->VoiceAddress = Measure.VoiceAddressOf(Rest->StaffVoice());
      else if (auto *Mark = ItemCast<TNvMark>(Item))
        Mark->VoiceAddress = Measure.VoiceAddressOf(Mark->StaffVoice());
      else if (auto *Text = ItemCast<TNvLyric>(Item))
        Text->VoiceAddress = Measure.VoiceAddressOf(Text->StaffVoice());
    }
  }
}

int TNvMidiPartBuilder::LastKeyKind() const
{
  return FLastKey ? FLastKey->Kind() : 0;
}

// The lower staff of two takes the notes below the split key.
int TNvMidiPartBuilder::StaffOf(const TNvMidiRecord &Note) const
{
  return FPart.StaffCount() == 2 && NaturalKey(Note.Pitch) < FImport.Options().SplitKey ? 1 : 0;
}

} // namespace nv
