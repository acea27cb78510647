// Building one part of a MIDI import: its staves and clefs, its records
// spread over measures and placed (key signatures, texts, aligned notes),
// the measure notation engine over every measure, the column layout, and
// its name label.
#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "model/NvLyricItems.h"
#include "model/NvMark.h"
#include "model/NvMeasure.h"
#include "model/NvNotation.h"
#include "model/NvNotes.h"
#include "model/NvPart.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/NvStaff.h"
#include "model/import/NvMidiNotation.h"

namespace nv {

namespace {

constexpr uint8_t kTrebleClef = 1;
constexpr uint8_t kBassClef = 2;
constexpr uint8_t kPercussionClef = 15;
constexpr uint8_t kTripletKind = 3;
constexpr int16_t kTextYOffset = 256;
constexpr uint8_t kLabelFontSize = 10;
// The highest program of the piano family, which may get a second staff.
constexpr uint8_t kLastPianoProgram = 7;

// A mark made for a measure at a chosen list position: the list is held
// while it is created, then the mark goes in at Index(Mark).
template <class TIndex> TNvItem &InsertNew(TNvMeasure &Measure, uint8_t Type, TIndex Index)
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

} // namespace

TNvMidiPartBuilder::TNvMidiPartBuilder(TNvMidiBuildContext &Context, TNvMidiPartLists &Lists,
                                       TNvPart *First)
    : FContext(Context), FImport(Context.Import), FLists(Lists), FPart(*Lists.Part), FFirst(First)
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

void CompleteMidiPart(TNvMidiImport &Import, TNvPart &Part)
{
  TNvScore &Score = Import.Score();
  for (int I = 0; I < Part.MeasureCount(); ++I)
    BeamGeometry(*Part.GetMeasure(I), 0);
  if (Part.Channel() == kUnassignedChannel)
    Part.Block().SetU8(1, 0);
  try {
    Score.DoItemChanged(&Part, nullptr);
  } catch (...) {
    // The host's answer to a finished part changes nothing of the import.
  }
  if (Import.Options().TrackNames && !Part.Name().empty()) {
    auto &Label = dynamic_cast<TNvLyric &>(
        InsertNew(*Part.GetMeasure(0), itPartLabel, [](TNvItem &) { return 0; }));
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
  const bool Piano = FPart.Program() <= kLastPianoProgram;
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

// Each record goes into the list of its measure, after the records whose
// tick is not greater, with its tick within the measure.
void TNvMidiPartBuilder::Distribute()
{
  for (auto &Record : FLists.Finished) {
    int Measure = 0;
    int Tick = 0;
    FContext.Map.Locate(Record->Start, Measure, Tick);
    if (Measure >= FContext.MeasureLimit)
      continue;
    Record->Measure = Measure;
    Record->Start = static_cast<uint32_t>(Tick);
    Record->AlignedStart = Tick;
    Record->AlignedLength = Record->Duration;
    if (Measure >= static_cast<int>(FMeasures.size()))
      FMeasures.resize(static_cast<size_t>(Measure) + 1);
    TNvMidiRecords &List = FMeasures[static_cast<size_t>(Measure)];
    const auto At = std::upper_bound(
        List.begin(), List.end(), Record->Start,
        [](uint32_t Start, const std::unique_ptr<TNvMidiRecord> &R) { return Start < R->Start; });
    List.insert(At, std::move(Record));
  }
  FLists.Finished.clear();
}

void TNvMidiPartBuilder::PlaceMeasures()
{
  const int FirstCount = FFirst ? std::min(FFirst->MeasureCount(), FContext.MeasureLimit) : 0;
  for (int I = 0; I < std::max(static_cast<int>(FMeasures.size()), FirstCount); ++I)
    PlaceMeasure(I);
}

void TNvMidiPartBuilder::PlaceMeasure(int Index)
{
  if (FFirst)
    CopyFirstPartKeys(Index);
  if (Index >= static_cast<int>(FMeasures.size()))
    return;
  // Taken out, so that notes cut at the bar line can join the next list.
  TNvMidiRecords List = std::move(FMeasures[static_cast<size_t>(Index)]);

  std::vector<TNvMidiRecord *> Groups[2];
  const bool TwoStaves = FPart.StaffCount() == 2;
  for (const auto &Record : List)
    if (Record->IsNote())
      Groups[TwoStaves ? StaffOf(*Record) : 0].push_back(Record.get());
  for (int Staff = 0; Staff < 2; ++Staff)
    if (!Groups[Staff].empty())
      AlignGroup(Index, Groups[Staff], Staff);

  // At one start, notes from the highest.
  for (size_t I = 1; I < List.size(); ++I) {
    if (!List[I]->IsNote())
      continue;
    for (size_t J = 0; J < I; ++J)
      if (List[J]->IsNote() && List[J]->AlignedStart == List[I]->AlignedStart &&
          DiatonicPosition(List[J]->Pitch) < DiatonicPosition(List[I]->Pitch)) {
        std::rotate(List.begin() + static_cast<long>(J), List.begin() + static_cast<long>(I),
                    List.begin() + static_cast<long>(I) + 1);
        break;
      }
  }

  for (const auto &Record : List) {
    switch (Record->Kind) {
    case TNvMidiRecordKind::Note:
      WriteNote(Index, *Record);
      break;
    case TNvMidiRecordKind::Key:
      PlaceKey(MeasureAt(Index), *Record);
      break;
    case TNvMidiRecordKind::Text:
      PlaceText(MeasureAt(Index), *Record);
      break;
    default:
      break;
    }
  }
}

// The first part's key changes hold for every part.
void TNvMidiPartBuilder::CopyFirstPartKeys(int Index)
{
  if (Index >= FFirst->MeasureCount())
    return;
  const TNvMeasure &Source = *FFirst->GetMeasure(Index);
  for (int I = 0; I < Source.ItemCount(); ++I) {
    const auto *Key = dynamic_cast<const TNvMark *>(Source.GetItem(I));
    if (!Key || Key->ItemType() != itKeySignature || (FLastKey && FLastKey->Kind() == Key->Kind()))
      continue;
    TNvMeasure &Measure = MeasureAt(Index);
    const TNvVoiceAddress Address = AddressOf(0);
    auto &Copy = dynamic_cast<TNvMark &>(InsertNew(Measure, itKeySignature, [&](TNvItem &) {
      return ItemInsertIndex(Measure, Address, Key->Start(), 0, true);
    }));
    Copy.Assign(*Key);
    Copy.VoiceAddress = Address;
    FLastKey = &Copy;
  }
}

void TNvMidiPartBuilder::AlignGroup(int Index, std::vector<TNvMidiRecord *> &Group, int Staff)
{
  const int Length = FContext.Map.Length(Index);
  const int Numerator = FContext.Map.Signature(Index) >> 8;
  for (TNvMidiRecord *Note : Group)
    SplitAtBarline(Index, *Note, Length);
  // A grid coarser than the measure would make every note outlast it.
  const int Quantize = std::min<int>(FImport.Quantize(), Length);
  const std::vector<TNvMidiTriplet> Triplets =
      AlignMidiNotes(Group, Length, Numerator, Quantize, FImport.Options().Triplet != 0);
  TNvMeasure &Measure = MeasureAt(Index);
  const uint8_t StaffVoice = MakeStaffVoice(static_cast<uint8_t>(Staff), 0);
  for (const TNvMidiTriplet &Triplet : Triplets) {
    auto &Tuplet = dynamic_cast<TNvMark &>(*CreateItemOfKind(itTuplet, &Measure));
    Tuplet.SetKind(kTripletKind);
    const std::array<int, 3> Slots = TripletSlotLengths(Triplet.Size);
    Tuplet.Words().assign(Slots.begin(), Slots.end());
    Tuplet.SetStaffVoice(StaffVoice);
    Tuplet.SetStart(static_cast<uint16_t>(Triplet.Start));
    Tuplet.SetValue(static_cast<uint16_t>(Triplet.Size / 2));
    Tuplet.VoiceAddress = AddressOf(StaffVoice);
  }
}

// A note that ends beyond the bar line (by more than a little) is cut there;
// the rest continues at the start of the next measure. In the last measure
// that may be made, the note only ends at the bar line.
void TNvMidiPartBuilder::SplitAtBarline(int Index, TNvMidiRecord &Note, int Length)
{
  if (Note.AlignedStart + Note.AlignedLength <= Length + 4)
    return;
  const int Rest = Note.AlignedStart + Note.AlignedLength - Length;
  Note.AlignedLength = Length - Note.AlignedStart;
  if (Index + 1 >= FContext.MeasureLimit)
    return;
  auto Continuation = std::make_unique<TNvMidiRecord>();
  Continuation->Kind = TNvMidiRecordKind::Note;
  Continuation->Key = Note.Key;
  Continuation->Velocity = Note.Velocity;
  Continuation->Pitch = Note.Pitch;
  Continuation->HeadKind = Note.HeadKind;
  Continuation->BlackKey = Note.BlackKey;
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
  if (FLastKey && FLastKey->Kind() == Record.Type)
    return;
  const TNvVoiceAddress Address = AddressOf(0);
  auto &Key = dynamic_cast<TNvMark &>(InsertNew(Measure, itKeySignature, [&](TNvItem &) {
    return ItemInsertIndex(Measure, Address, static_cast<int>(Record.Start), 0, true);
  }));
  Key.SetKind(Record.Type);
  Key.SetFlags(Record.Flags);
  Key.SetStart(static_cast<uint16_t>(Record.Start));
  Key.VoiceAddress = Address;
  FLastKey = &Key;
}

void TNvMidiPartBuilder::PlaceText(TNvMeasure &Measure, const TNvMidiRecord &Record)
{
  const TNvVoiceAddress Address = AddressOf(0);
  auto &Text = dynamic_cast<TNvLyric &>(InsertNew(Measure, Record.Type, [&](TNvItem &) {
    return ItemInsertIndex(Measure, Address, static_cast<int>(Record.Start), 0, false);
  }));
  Text.SetStart(static_cast<uint16_t>(Record.Start));
  Text.SetFlags(Record.Flags);
  Text.SetYOffset(kTextYOffset);
  Text.Lines().Add(Record.Text);
  Text.VoiceAddress = Address;
}

// What the measure notation engine derives for every measure: voices of the
// staves, beams by quarters, stems, rests and seconds between voices; then a
// whole-measure rest on each staff that got no note. The rests are forced,
// so the rest filler gives those staves their rest itself (and need not look
// through the later measures for one that uses the staff); the last step
// only makes sure of it.
void TNvMidiPartBuilder::FinishMeasures()
{
  RefreshVoiceAddresses();
  for (int I = 0; I < FPart.MeasureCount(); ++I) {
    TNvMeasure &Measure = *FPart.GetMeasure(I);
    std::vector<TNvNote *> Notes;
    for (TNvItem *Item : Measure.Items())
      if (TNvNote *Note = NoteOf(Item))
        Notes.push_back(Note);
    UpdateStaffVoices(Measure, -1, true);
    for (TNvNote *Note : Notes)
      JoinNoteBeams(Measure, *Note, true);
    BuildBeamGroups(Measure, 0, false);
    // Once per beam group of a voice, or per chord of unbeamed notes: the
    // same call for the other notes of it would change nothing.
    std::set<std::tuple<int, int, int, int>> Directed;
    for (TNvNote *Note : Notes) {
      const TNvVoiceAddress &Address = Note->VoiceAddress;
      const int Tick = Note->BeamGroup ? -1 : Note->Start();
      if (Directed.insert({Note->BeamGroup, Address.Voice, Address.Staff, Tick}).second)
        SetStemDirection(Measure, Note->BeamGroup, Address, Note->Start());
    }
    FillRests(Measure, true, FContext.Map.Length(I), true);
    MarkVoiceSeconds(Measure);
    for (int Staff = 0; Staff < FPart.StaffCount() && Staff < 2; ++Staff) {
      if (FNoteCounts[static_cast<size_t>(I)][static_cast<size_t>(Staff)] != 0)
        continue;
      const uint8_t StaffVoice = MakeStaffVoice(static_cast<uint8_t>(Staff), 0);
      const bool HasRest = std::any_of(Measure.Items().begin(), Measure.Items().end(),
                                       [StaffVoice](const TNvItem *Item) {
                                         auto *Rest = dynamic_cast<const TNvPause *>(Item);
                                         return Rest && Rest->StaffVoice() == StaffVoice;
                                       });
      if (HasRest)
        continue;
      const TNvVoiceAddress Address = AddressOf(StaffVoice);
      auto &Rest = dynamic_cast<TNvPause &>(InsertNew(Measure, itRest, [&](TNvItem &) {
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
      if (auto *Note = dynamic_cast<TNvNote *>(Item))
        Note->VoiceAddress = Measure.VoiceAddressOf(Note->StaffVoice());
      else if (auto *Rest = dynamic_cast<TNvPause *>(Item))
        Rest->VoiceAddress = Measure.VoiceAddressOf(Rest->StaffVoice());
      else if (auto *Mark = dynamic_cast<TNvMark *>(Item))
        Mark->VoiceAddress = Measure.VoiceAddressOf(Mark->StaffVoice());
      else if (auto *Text = dynamic_cast<TNvLyric *>(Item))
        Text->VoiceAddress = Measure.VoiceAddressOf(Text->StaffVoice());
    }
  }
}

// The lower staff of two takes the notes below the split key.
int TNvMidiPartBuilder::StaffOf(const TNvMidiRecord &Note) const
{
  return FPart.StaffCount() == 2 && NaturalKey(Note.Pitch) < FImport.Options().SplitKey ? 1 : 0;
}

} // namespace nv
