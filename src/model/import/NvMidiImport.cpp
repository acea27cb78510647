// The frame of the MIDI import and the reading of the file's events into
// the import's records: parts by channel, notes, texts, key signatures,
// tempo marks, raw MIDI data and the time-signature list.
#include "model/import/NvMidiImport.h"

#include <algorithm>

#include "model/import/NvMidiImportState.h"
#include "model/import/NvMidiNotation.h"
#include "model/import/NvMidiPercussion.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvNotes.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Streams.h"

namespace nv {

namespace {

// Settings-block bytes that an imported score sets.
constexpr size_t kAlignByte = 25;
constexpr size_t kJustifyFullByte = 27;
constexpr size_t kSpreadPagesByte = 28;
constexpr uint8_t kImportedAlign = 11;

// Meta event types.
constexpr uint8_t kMetaText = 1;
constexpr uint8_t kMetaCopyright = 2;
constexpr uint8_t kMetaTrackName = 3;
constexpr uint8_t kMetaInstrumentName = 4;
constexpr uint8_t kMetaLyric = 5;
constexpr uint8_t kMetaMarker = 6;
constexpr uint8_t kMetaCuePoint = 7;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaTimeSignature = 0x58;
constexpr uint8_t kMetaKeySignature = 0x59;

constexpr uint8_t kControllerVolume = 7;
constexpr uint8_t kControllerPan = 10;

// Steps of the twelve keys of an octave, black keys as the sharp below.
constexpr uint8_t kKeySteps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
// Indexed by key modulo 12 alongside kKeySteps, since a black key and the white key below it share
// a step: keys 60 and 61 both give step 0, and only this table tells them apart.
constexpr bool kBlackKeys[12] = {false, true,  false, true,  false, false,
                                 true,  false, true,  false, true,  false};

// A pitch byte with its octave held within the notation's tables.
uint8_t PitchByte(int Octave, int Step)
{
  // The octave goes in the high nibble and the step, 0 to 6, in the low one: octave 5, step 0
  // gives 80.
  return static_cast<uint8_t>(std::min<int>(Octave, kMaxPitchOctave) * 16 + Step);
}

// A count and its noun, in the plural unless it is one.
std::string Counted(int64_t Count, const std::string &Noun)
{
  return std::to_string(Count) + " " + Noun + (Count == 1 ? "" : "s");
}

// Trims blanks and control characters at both ends.
std::string TrimText(const std::string &Text)
{
  // The cast matters where char is signed: without it the bytes of a non-ASCII UTF-8 character
  // would be negative and trimmed as blanks.
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  const auto First = std::find_if_not(Text.begin(), Text.end(), Blank);
  // The base of the reverse iterator points just past the last character kept. In an all-blank
  // text First is the end and Last the beginning, so the test below yields an empty string.
  const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), Blank).base();
  return First < Last ? std::string(First, Last) : std::string();
}

} // namespace

void ImportMIDI(TNvScore &Score, TStream &Stream)
{
  TNvMidiImport(Score).Run(Stream);
}

uint8_t MidiSplitKey(int Note, int Octave)
{
  // Note 0 of octave 4 gives 0 + 48 + 12 = 60; results outside the MIDI key range stop at 0 or
  // 127.
  return static_cast<uint8_t>(std::clamp(Note + 12 * Octave + 12, 0, 127));
}

// ------------------------------------------------------------ time signatures

uint16_t SoundTimeSignature(uint8_t Numerator, uint8_t DenominatorExponent)
{
  const int Denominator = 1 << std::min<int>(DenominatorExponent, 7);
  // Keeps numerator x 512 / denominator within 16 bits. Over a denominator of 1 that allows 65535
  // / 512 = 127 whole notes; from 2 upwards the limit of 255 is reached first.
  const int MaxNumerator = 65535 * Denominator / 512;
  return TimeWord(std::clamp<int>(Numerator, 1, std::min(255, MaxNumerator)), Denominator);
}

TNvMidiMeasureMap::TNvMidiMeasureMap(const std::vector<uint16_t> &Signatures)
    : FSignatures(Signatures)
{
  // Each start is the sum of the lengths before it, so the first is 0 and the list rises: measures
  // of 512, 512 and 384 ticks start at 0, 512 and 1024.
  uint64_t Start = 0;
  FStarts.reserve(Signatures.size());
  for (uint16_t Word : Signatures) {
    FStarts.push_back(Start);
    Start += static_cast<uint64_t>(MeasureLengthOf(Word));
  }
}

uint16_t TNvMidiMeasureMap::Signature(int Measure) const
{
  // Measures past the list repeat its last signature, and a negative index reads the first.
  if (FSignatures.empty())
    return kCommonTime;
  const size_t Index =
      std::min<size_t>(static_cast<size_t>(std::max(Measure, 0)), FSignatures.size() - 1);
  return FSignatures[Index];
}

void TNvMidiMeasureMap::Locate(uint64_t Tick, int &Measure, int &TickInMeasure) const
{
  // From the last listed measure on, every measure has the same length, so division replaces the
  // search. With starts 0 and 512 and a last length of 384, tick 1400 lies 888 ticks on: two whole
  // measures and 120 ticks, hence measure 3, tick 120. An empty list counts from measure 0.
  if (FStarts.empty() || Tick >= FStarts.back()) {
    const int Last = static_cast<int>(FStarts.size()) - 1;
    const uint64_t From = FStarts.empty() ? 0 : FStarts.back();
    const uint64_t Ticks = static_cast<uint64_t>(Length(std::max(Last, 0)));
    Measure = std::max(Last, 0) + static_cast<int>((Tick - From) / Ticks);
    TickInMeasure = static_cast<int>((Tick - From) % Ticks);
    return;
  }
  // Finds the last start not after Tick, so a tick on a bar line belongs to the measure it opens.
  // The first start is 0, so stepping back one cannot leave the list.
  const auto It = std::upper_bound(FStarts.begin(), FStarts.end(), Tick) - 1;
  Measure = static_cast<int>(It - FStarts.begin());
  TickInMeasure = static_cast<int>(Tick - *It);
}

// --------------------------------------------------------------- the frame

TNvMidiImport::TNvMidiImport(TNvScore &Score) : FScore(Score)
{
}

TNvMidiImport::~TNvMidiImport()
{
  // An exception must not leave a destructor. After a Run that reached its own Finish this call
  // does nothing; it matters when Begin failed after opening the update.
  try {
    Finish();
  } catch (...) {
  }
}

void TNvMidiImport::Run(TStream &Stream)
{
  // File has to outlive Read, because the events carry spans into these bytes rather than copies.
  const int64_t Left = std::max<int64_t>(0, Stream.Size() - Stream.Position());
  const std::vector<uint8_t> File = Stream.ReadAtMost(Left);
  MidiFileData(File); // a file that is not MIDI raises before the score changes
  Begin();
  try {
    Read(File);
    BuildNotation();
  } catch (...) {
    // Closes the score's update before the error goes on, keeping the parts built so far.
    Finish();
    throw;
  }
  // Comes before the message is thrown, so the caller that catches EMidiIncomplete has a finished
  // score with its update closed. The counters behind the message are not cleared by it.
  Finish();
  // What was imported stays; the message says what is missing.
  if (const std::string LeftOut = LeftOutMessage(); !LeftOut.empty())
    throw EMidiIncomplete(LeftOut);
}

void TNvMidiImport::Begin()
{
  FScore.BeginUpdate();
  // Set right after BeginUpdate, as Finish uses it to decide whether there is an update to end.
  FBegun = true;
  FScore.Settings().SetU8(kAlignByte, kImportedAlign);
  // Signatures and starts run in parallel and are never empty from here on; TimeSignatureEvent
  // relies on this when it takes the last entry of each.
  FTimeSignatures.assign(1, kCommonTime);
  FTimeStarts.assign(1, 0);
  FPiece = FScore.AddPiece();
  FCurrentPart = nullptr;
}

void TNvMidiImport::Read(std::span<const uint8_t> File)
{
  // The reader calls back into this object as its sink: the header, then for each track its start,
  // its events in order and its end.
  ReadMidiFile(File, *this);
}

void TNvMidiImport::BuildNotation()
{
  BuildMidiNotation(*this);
}

void TNvMidiImport::Finish()
{
  if (!FBegun || FFinished)
    return;
  // Set before the work, so that if a step below throws, a second call from the destructor cannot
  // end the same update twice.
  FFinished = true;
  // A part that an error left unassigned plays on the first channel.
  if (FPiece)
    for (int I = 0; I < FPiece->PartCount(); ++I)
      if (TNvPart *Part = FPiece->GetPart(I); Part->Channel() == kUnassignedChannel) {
        Part->Block().SetU8(1, 0);
        // The columns built for the notation play on the old channel.
        FPiece->BuiltColumnsCurrent = false;
      }
  FScore.Settings().SetU8(kJustifyFullByte, 1);
  FScore.Settings().SetU8(kSpreadPagesByte, 1);
  FScore.HideEmptyOnce = FScore.MidiImport.HideEmpty != 0;
  // Only the import's working lists go here; the parts themselves were added to the piece and stay
  // there.
  FParts.clear();
  FTempos.clear();
  FRawEvents.clear();
  FLabels.clear();
  try {
    FScore.Recalculate(0);
    FScore.InvalidateWindows();
  } catch (...) {
    // EndUpdate has to run on this path too, to balance the BeginUpdate in Begin.
    FScore.EndUpdate();
    throw;
  }
  FScore.EndUpdate();
}

TNvMidiPartLists *TNvMidiImport::ListsOf(const TNvPart *Part)
{
  // Gives nullptr for a part not made by NewPart. Callers that use the result unchecked pass parts
  // from PartOfChannel, which come from this same list.
  for (auto &Lists : FParts)
    if (Lists->Part == Part)
      return Lists.get();
  return nullptr;
}

const TNvMidiImportOptions &TNvMidiImport::Options() const
{
  return FScore.MidiImport;
}

uint16_t TNvMidiImport::Quantize() const
{
  // In ticks: 128 is a quarter note and 8 a sixty-fourth. A stored option outside that range is
  // held to the nearer end.
  return std::clamp<uint16_t>(FScore.MidiImport.Quantize, 8, 128);
}

uint8_t TNvMidiImport::MaxVoices() const
{
  return std::clamp<uint8_t>(FScore.MidiImport.VoiceCount, 1, 16);
}

// ------------------------------------------------------------------ parts

TNvPart *TNvMidiImport::NewPart(uint8_t Channel)
{
  // At the limit nothing is created, and callers must expect nullptr and drop what they wanted to
  // store.
  if (static_cast<int>(FParts.size()) >= kMaxMidiParts)
    return nullptr;
  auto Lists = std::make_unique<TNvMidiPartLists>();
  Lists->Part = FPiece->AddPart();
  // Byte 1 of the part's block holds the channel and byte 0 the program, which ProgramChange
  // writes.
  Lists->Part->Block().SetU8(1, Channel);
  FParts.push_back(std::move(Lists));
  return FParts.back()->Part;
}

TNvPart *TNvMidiImport::CurrentOrNewPart()
{
  // A name often comes before a track has shown its channel. The part waits as unassigned until
  // PartOfChannel or ProgramChange gives it one.
  if (!FCurrentPart)
    FCurrentPart = NewPart(kUnassignedChannel);
  return FCurrentPart;
}

TNvPart *TNvMidiImport::FindPart(uint8_t Channel) const
{
  // Several parts can share a channel, since each named track opens its own; the first one made
  // wins here.
  for (const auto &Lists : FParts)
    if (Lists->Part->Channel() == Channel)
      return Lists->Part;
  return nullptr;
}

TNvPart *TNvMidiImport::PartOfChannel(uint8_t Channel, bool Create)
{
  // The current part is tried first so that a track stays with its own part even when an earlier
  // one has the same channel. An unassigned part is claimed for the channel, even when Create is
  // false.
  if (FCurrentPart &&
      (FCurrentPart->Channel() == Channel || FCurrentPart->Channel() == kUnassignedChannel)) {
    FCurrentPart->Block().SetU8(1, Channel);
    return FCurrentPart;
  }
  TNvPart *Part = FindPart(Channel);
  if (!Part && Create)
    Part = NewPart(Channel);
  // Without a match and without Create this becomes nullptr, so a name event that follows would
  // open a new part.
  FCurrentPart = Part;
  return Part;
}

// ---------------------------------------------------------------- records

bool TNvMidiImport::TakeRecord()
{
  // One limit covers records of all kinds in the whole file; those refused are only counted, for
  // LeftOutMessage.
  if (FRecords >= kMaxMidiRecords) {
    ++FRecordsLost;
    return false;
  }
  ++FRecords;
  return true;
}

int MidiWrittenNoteBudget(int64_t StruckNotes)
{
  // Computed in 64 bits so that the product cannot overflow before it is clamped to the int range.
  const int64_t Proportional = std::max<int64_t>(StruckNotes, 0) * kMidiPiecesPerStruckNote;
  return static_cast<int>(
      std::clamp<int64_t>(Proportional, kMinMidiNoteBudget, int64_t{kMaxMidiNotes}));
}

bool TNvMidiImport::TakeNote()
{
  // The budget grows with FStruckNotes while events are read, so it is final only once Read is
  // done.
  if (FNotes >= MidiWrittenNoteBudget(FStruckNotes)) {
    ++FNotesLost;
    return false;
  }
  ++FNotes;
  return true;
}

void TNvMidiImport::MeasuresLeftOut(int First)
{
  // Keeps the earliest measure reported, counted from 0; a negative value means none was left out.
  if (FFirstMeasureLeftOut < 0 || First < FFirstMeasureLeftOut)
    FFirstMeasureLeftOut = First;
}

std::string TNvMidiImport::LeftOutMessage() const
{
  // Gathers one clause for each kind of loss, so that they can be joined by semicolons into one
  // sentence. An empty result means that nothing was lost, and Run then raises nothing.
  std::vector<std::string> Lost;
  if (FFirstMeasureLeftOut >= 0)
    Lost.push_back("the measures from measure " + std::to_string(FFirstMeasureLeftOut + 1) +
                   " on are left out");
  if (FRecordsLost > 0)
    Lost.push_back(std::to_string(FRecordsLost) + " events beyond the first " +
                   std::to_string(kMaxMidiRecords) + " are left out");
  if (FNotesLost > 0)
    Lost.push_back(std::to_string(FNotesLost) + " notes beyond the first " +
                   std::to_string(MidiWrittenNoteBudget(FStruckNotes)) + " written are left out");
  if (FShortSignatures > 0)
    Lost.push_back(Counted(FShortSignatures, "time signature") +
                   " whose measure is shorter than the quantize grid " +
                   (FShortSignatures == 1 ? "is" : "are") + " left out");
  if (FNotesCut > 0)
    Lost.push_back("the ends of " + Counted(FNotesCut, "note") + " held longer than " +
                   std::to_string(kMaxMidiDuration) + " ticks are left out");
  std::string Message;
  if (!Lost.empty()) {
    Message = kMidiLeftOutMessage;
    for (size_t I = 0; I < Lost.size(); ++I) {
      Message += I ? "; " : " ";
      Message += Lost[I];
    }
    Message += ".";
  }
  if (FCutShort) {
    if (!Message.empty())
      Message += ' ';
    Message += kMidiCutShortMessage;
  }
  if (FDamageCount > 0) {
    if (!Message.empty())
      Message += ' ';
    Message += "The MIDI file is damaged (" + FFirstDamage;
    // Only the first damage is quoted and the rest are counted: three reports read as the first
    // "and in 2 more places".
    if (FDamageCount > 1)
      Message += ", and in " + std::to_string(FDamageCount - 1) +
                 (FDamageCount == 2 ? " more place" : " more places");
    Message += "); the music that could be read is imported.";
  }
  return Message;
}

void TNvMidiImport::MidiDamage(const std::string &What)
{
  if (FDamageCount++ == 0)
    FFirstDamage = What;
}

std::unique_ptr<TNvMidiRecord> TNvMidiImport::NewRecord(TNvMidiRecordKind Kind, uint32_t Tick)
{
  // A nullptr tells the caller to skip the event, as the record limit is reached.
  if (!TakeRecord())
    return nullptr;
  auto Record = std::make_unique<TNvMidiRecord>();
  Record->Kind = Kind;
  Record->Start = Tick;
  Record->Track = std::max(FTrack, 0);
  return Record;
}

void TNvMidiImport::EndNote(TNvMidiPartLists &Lists, uint8_t Key, uint32_t Tick)
{
  // Each part has one slot for each key, so a key can sound only once at a time in it.
  std::unique_ptr<TNvMidiRecord> &Pending = Lists.Pending[Key & 0x7F];
  if (!Pending)
    return;
  // A note held longer than a duration can say keeps the longest.
  const uint32_t Held = Tick - Pending->Start;
  FNotesCut += Held > kMaxMidiDuration;
  Pending->Duration = static_cast<uint16_t>(std::min<uint32_t>(Held, kMaxMidiDuration));
  // Moving the record out empties the slot for the next stroke. Finished is therefore ordered by
  // where notes end, not by where they start.
  Lists.Finished.push_back(std::move(Pending));
}

void TNvMidiImport::SpellKey(TNvMidiRecord &Record, uint8_t Channel)
{
  // Drums of a score without a map of its own go where drum notation puts
  // the General MIDI keys.
  if (Channel == kDrumChannel && !FPercussionChecked) {
    // The map is added once, at the first drum key, so a file without drums leaves the score's
    // percussion alone.
    FPercussionChecked = true;
    FUnmappedDrumHead = AddGeneralMidiPercussion(FScore);
  }
  const TNvPercussionEntry *Drum =
      Channel == kDrumChannel ? FScore.PercussionEntryForSound(Record.Key) : nullptr;
  if (Drum && Drum->InUse() && Drum->NotatedStep() >= 23) {
    // The notated step counts diatonic steps from 23: step 58 gives position 35, which is octave
    // 5, step 0. Smaller steps would make it negative and fall through to the plain spelling.
    const int Position = Drum->NotatedStep() - 23;
    Record.Pitch = PitchByte(Position / 7, Position % 7);
    // From 250 on, adding 5 would reach 255 or wrap past a byte, so all of these share 255.
    Record.HeadKind = Drum->Kit() >= 250 ? 255 : static_cast<uint8_t>(Drum->Kit() + 5);
    Record.BlackKey = false;
    Record.Mapped = true;
    return;
  }
  // Key 61 gives octave 5, step 0, the same pitch byte as key 60; BlackKey below records the
  // difference.
  Record.Pitch = PitchByte(Record.Key / 12, kKeySteps[Record.Key % 12]);
  // A drum key the import's own map does not hold stands at its pitch, in
  // a kit of its own that sounds it as written.
  Record.HeadKind = Channel == kDrumChannel && FUnmappedDrumHead >= 0
                        ? static_cast<uint8_t>(FUnmappedDrumHead)
                        : 0;
  Record.BlackKey = kBlackKeys[Record.Key % 12];
  Record.Mapped = false;
}

// ----------------------------------------------------------------- events

void TNvMidiImport::MidiTrackStart()
{
  ++FTrack;
  // Forgetting the part keeps a name in the new track from renaming the previous track's part.
  FCurrentPart = nullptr;
  FCurrentChannel = 0;
  FHyphen = false;
}

// A note the track began and never ended was played to the track's end.
void TNvMidiImport::MidiTrackEnd(uint32_t Tick)
{
  // Goes through all parts, because one track may play on several channels. As every track ends
  // its own notes here, no pending note reaches into the next track, where time starts again from
  // 0.
  for (auto &Lists : FParts)
    for (size_t Key = 0; Key < Lists->Pending.size(); ++Key)
      if (Lists->Pending[Key] && Lists->PendingTrack[Key] == FTrack)
        EndNote(*Lists, static_cast<uint8_t>(Key), Tick);
}

void TNvMidiImport::MidiEvent(const TNvMidiEvent &Event)
{
  if (Event.Kind == TNvMidiEventKind::Meta)
    MetaEvent(Event);
  else if (Event.Kind == TNvMidiEventKind::Channel)
    ChannelEvent(Event);
}

void TNvMidiImport::MetaEvent(const TNvMidiEvent &Event)
{
  switch (Event.MetaType) {
  case kMetaText:
  case kMetaLyric:
  case kMetaMarker:
  case kMetaCuePoint:
    TextEvent(Event);
    break;
  case kMetaCopyright:
    FScore.Rights += MidiText(Event.Data);
    break;
  case kMetaTrackName:
  case kMetaInstrumentName:
    NameEvent(Event);
    break;
  case kMetaTempo:
    TempoEvent(Event);
    break;
  case kMetaTimeSignature:
    TimeSignatureEvent(Event);
    break;
  case kMetaKeySignature:
    KeySignatureEvent(Event);
    break;
  default:
    break;
  }
}

void TNvMidiImport::TextEvent(const TNvMidiEvent &Event)
{
  const std::string Raw = MidiText(Event.Data);
  // Karaoke files put their information tags in texts that begin with "@"; these are not sung.
  if (Raw.empty() || Raw[0] == '@')
    return;
  std::unique_ptr<TNvMidiRecord> Record = NewRecord(TNvMidiRecordKind::Text, Event.Tick);
  if (!Record)
    return;
  Record->Type = Event.MetaType == kMetaText || Event.MetaType == kMetaLyric ? itLyric : itWords;
  // Lets TakeMidiCredits tell a general text from a lyric event, as both get the lyric type.
  Record->Plain = Event.MetaType == kMetaText;
  std::string Text = TrimText(Raw);
  // "/" starts a new line of a karaoke text, "\\" a new paragraph.
  if (!Text.empty() && (Text[0] == '/' || Text[0] == '\\')) {
    Text.erase(0, 1);
    Record->Flags |= TNvLyric::kSlashLyric;
  }
  // The hyphen is remembered from the text before: "Glo-", "ri-", "a" are stored as "Glo", "ri",
  // "a", the last two marked as continuing a word. An empty text leaves the state as it was.
  if (FHyphen)
    Record->Flags |= TNvLyric::kContinuesWord;
  if (!Text.empty()) {
    FHyphen = Text.back() == '-';
    if (FHyphen)
      Text.pop_back();
  }
  Record->Text = std::move(Text);
  // Texts of all tracks go to the part of channel 0, which also becomes the current part for the
  // events that follow.
  FCurrentChannel = 0;
  if (TNvPart *Part = PartOfChannel(0, true))
    ListsOf(Part)->Finished.push_back(std::move(Record));
}

void TNvMidiImport::NameEvent(const TNvMidiEvent &Event)
{
  if (TNvPart *Part = CurrentOrNewPart())
    Part->SetName(MidiText(Event.Data));
}

void TNvMidiImport::TempoEvent(const TNvMidiEvent &Event)
{
  if (Event.Data.size() < 3)
    return;
  // Three bytes, highest first, give the microseconds of a quarter note: 07 A1 20 is 500,000,
  // which makes 120 beats a minute.
  const uint32_t Microseconds =
      uint32_t(Event.Data[0]) << 16 | uint32_t(Event.Data[1]) << 8 | Event.Data[2];
  std::unique_ptr<TNvMidiRecord> Record = NewRecord(TNvMidiRecordKind::Tempo, Event.Tick);
  if (!Record)
    return;
  // To the nearest beat a minute; a tempo of 0 microseconds is the fastest
  // sound one.
  const uint32_t PerMinute =
      Microseconds ? (60'000'000 + Microseconds / 2) / Microseconds : kMaxMidiTempo;
  // The upper bound is needed for the 16-bit value: one microsecond would give 60,000,000.
  Record->Value = static_cast<uint16_t>(std::clamp<uint32_t>(PerMinute, 1, kMaxMidiTempo));
  FTempos.push_back(std::move(Record));
}

// The change takes effect at the first bar line at or after its tick (at
// tick 0 it replaces measure 0's signature): the first measure after measure
// 0 that starts there or later, the last signature repeating beyond the list.
void TNvMidiImport::TimeSignatureEvent(const TNvMidiEvent &Event)
{
  if (Event.Data.size() < 2)
    return;
  const uint16_t Word = SoundTimeSignature(Event.Data[0], Event.Data[1] & 31);
  // A measure shorter than the grid holds no grid point but its first: its
  // notes would be cut into a piece a bar.
  if (MeasureLengthOf(Word) < Quantize()) {
    ++FShortSignatures;
    return;
  }
  const uint64_t Tick = Event.Tick;
  size_t Index = 0;
  if (Tick != 0) {
    // Measure 0 is skipped, as only tick 0 may change it. With starts 0 and 512, a change at tick
    // 300 finds measure 1.
    const auto Listed = std::lower_bound(FTimeStarts.begin() + 1, FTimeStarts.end(), Tick);
    if (Listed != FTimeStarts.end()) {
      Index = static_cast<size_t>(Listed - FTimeStarts.begin());
    } else {
      const uint64_t LastStart = FTimeStarts.back();
      const uint64_t LastLength = static_cast<uint64_t>(MeasureLengthOf(FTimeSignatures.back()));
      // Rounds up to the next bar line. With a single measure of 512 ticks, tick 1300 gives (1300
      // + 511) / 512 = 3, so the change falls on measure 3 at tick 1536.
      const uint64_t Beyond = (Tick - LastStart + LastLength - 1) / LastLength;
      Index = FTimeSignatures.size() - 1 +
              static_cast<size_t>(std::min<uint64_t>(Beyond, kMaxMidiMeasures));
    }
  }
  if (Index >= static_cast<size_t>(kMaxMidiMeasures))
    return;
  // The first entry whose start may be out of date: the changed measure, or the first one the
  // resize adds.
  const size_t Known = std::min(Index, FTimeSignatures.size());
  if (Index >= FTimeSignatures.size())
    FTimeSignatures.resize(Index + 1, FTimeSignatures.back());
  FTimeSignatures[Index] = Word;
  FTimeStarts.resize(FTimeSignatures.size());
  // Each start depends on the one before, so they are rebuilt in rising order. Signatures already
  // listed further on keep their measure number, and their ticks shift.
  for (size_t I = std::max<size_t>(Known, 1); I < FTimeStarts.size(); ++I)
    FTimeStarts[I] =
        FTimeStarts[I - 1] + static_cast<uint64_t>(MeasureLengthOf(FTimeSignatures[I - 1]));
}

void TNvMidiImport::KeySignatureEvent(const TNvMidiEvent &Event)
{
  if (Event.Data.empty())
    return;
  // Beyond seven sharps or flats, the nearest key that can be written. No
  // sharps or flats is a key too: a change back to C major or A minor.
  const int Sharps = std::clamp<int>(static_cast<int8_t>(Event.Data[0]), -7, 7);
  std::unique_ptr<TNvMidiRecord> Record = NewRecord(TNvMidiRecordKind::Key, Event.Tick);
  if (!Record)
    return;
  // Sharps are stored as 0 to 7 and flats as 11 to 17: three flats, -3, become 13.
  Record->Type = static_cast<uint8_t>(Sharps >= 0 ? Sharps : 10 - Sharps);
  // The second byte is the mode, where nonzero means minor; without it the key counts as major.
  Record->Flags = Event.Data.size() > 1 && Event.Data[1] != 0 ? 1 : 0;
  if (TNvPart *Part = PartOfChannel(FCurrentChannel, true))
    ListsOf(Part)->Finished.push_back(std::move(Record));
}

void TNvMidiImport::ChannelEvent(const TNvMidiEvent &Event)
{
  switch (Event.Command()) {
  case 0x80:
    NoteOff(Event);
    break;
  case 0x90:
    NoteOn(Event);
    break;
  case 0xA0:
  case 0xE0:
    RawEvent(Event, 3);
    break;
  case 0xB0:
    ControlChange(Event);
    break;
  case 0xC0:
    ProgramChange(Event);
    break;
  case 0xD0:
    RawEvent(Event, 2);
    break;
  default:
    break;
  }
}

void TNvMidiImport::NoteOff(const TNvMidiEvent &Event)
{
  FCurrentChannel = Event.Channel();
  // Create is false, so that the end of a note that never began does not open a part.
  if (TNvPart *Part = PartOfChannel(FCurrentChannel, false))
    EndNote(*ListsOf(Part), Event.Data1, Event.Tick);
}

void TNvMidiImport::NoteOn(const TNvMidiEvent &Event)
{
  FCurrentChannel = Event.Channel();
  TNvPart *Part = PartOfChannel(FCurrentChannel, true);
  if (!Part)
    return;
  TNvMidiPartLists &Lists = *ListsOf(Part);
  TNvMidiRecord Spelling;
  Spelling.Key = Event.Data1;
  SpellKey(Spelling, FCurrentChannel);
  // Counts diatonic steps from key 0. Key 60 gives 5 x 7 + 0 = 35 and asks for the second staff;
  // key 62 gives 36 and does not.
  if ((Spelling.Pitch >> 4) * 7 + (Spelling.Pitch & 15) < 36)
    Lists.SecondStaff = true;
  // Must come before the slot is filled below: a key struck again while held ends its earlier
  // note, which would otherwise be overwritten and lost.
  EndNote(Lists, Event.Data1, Event.Tick);
  // A note-on with velocity 0 is a note-off, and the note has just been ended.
  if (Event.Data2 == 0)
    return;
  std::unique_ptr<TNvMidiRecord> Record = NewRecord(TNvMidiRecordKind::Note, Event.Tick);
  if (!Record)
    return;
  Record->Key = Event.Data1;
  Record->Velocity = Event.Data2;
  Record->Pitch = Spelling.Pitch;
  Record->HeadKind = Spelling.HeadKind;
  Record->BlackKey = Spelling.BlackKey;
  Record->Mapped = Spelling.Mapped;
  // Counts only notes that got a record; the budget for written notes is taken from this number.
  ++FStruckNotes;
  Lists.Pending[Event.Data1] = std::move(Record);
  // MidiTrackEnd uses this to end the notes that the track left sounding.
  Lists.PendingTrack[Event.Data1] = FTrack;
}

// Volume and pan go to the part of the message's channel.
void TNvMidiImport::ControlChange(const TNvMidiEvent &Event)
{
  if (Event.Data1 != kControllerVolume && Event.Data1 != kControllerPan) {
    RawEvent(Event, 3);
    return;
  }
  FCurrentChannel = Event.Channel();
  TNvPart *Part = PartOfChannel(FCurrentChannel, true);
  if (!Part)
    return;
  // These set the part as a whole, without a tick, so the last message of the file decides.
  if (Event.Data1 == kControllerVolume)
    Part->SetVolume(Event.Data2);
  else
    Part->SetPan(Event.Data2);
}

void TNvMidiImport::ProgramChange(const TNvMidiEvent &Event)
{
  const uint8_t Channel = Event.Channel();
  FCurrentChannel = Channel;
  if (FCurrentPart && FCurrentPart->Channel() == kUnassignedChannel)
    FCurrentPart->Block().SetU8(1, Channel);
  else if (!FCurrentPart || FCurrentPart->Channel() != Channel)
    FCurrentPart = FindPart(Channel);
  if (!FCurrentPart)
    FCurrentPart = NewPart(Channel);
  // A part has one program, so a later change on the same channel replaces the earlier one.
  if (FCurrentPart)
    FCurrentPart->Block().SetU8(0, Event.Data1);
}

void TNvMidiImport::RawEvent(const TNvMidiEvent &Event, uint8_t ByteCount)
{
  std::unique_ptr<TNvMidiRecord> Record = NewRecord(TNvMidiRecordKind::Raw, Event.Tick);
  if (!Record)
    return;
  // The status keeps the channel in its low nibble, which is needed because raw events are stored
  // for the whole piece and not by part.
  Record->Bytes[0] = Event.Status;
  Record->Bytes[1] = Event.Data1;
  Record->Bytes[2] = Event.Data2;
  // Counts the status byte too, and tells whether the third byte belongs to the message.
  Record->ByteCount = ByteCount;
  FRawEvents.push_back(std::move(Record));
}

} // namespace nv
