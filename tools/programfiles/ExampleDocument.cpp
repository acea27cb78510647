/*
 * Builds a small score document in memory from note tables and returns it as file bytes. Each
 * piece function lists its notes as specs; Part turns every list into a measure through Measure
 * and adds the clef, and Piece gathers the parts and adds one column per measure. The support
 * library's writer then serialises the finished record. Start ticks are not in the tables: they
 * follow from the order and values of the notes, so changing one value moves everything after it
 * in that measure.
 */
#include "programfiles/ExampleDocument.h"

#include <string>

#include "support/DocumentWriter.h"

namespace nv::programfiles {

using namespace nv::test;

namespace {

// Note values in ticks. The pieces are in 4/4, so the values in a measure, chord notes left out,
// have to add up to 512; nothing here checks that.
constexpr uint16_t kEighth = 64;
constexpr uint16_t kQuarter = 128;
constexpr uint16_t kHalf = 256;
constexpr uint16_t kWhole = 512;

constexpr uint8_t kTrebleClef = 1;
constexpr uint8_t kBassClef = 2;
constexpr uint8_t kMezzoPiano = 3;

constexpr uint8_t kClefMark = 2;
constexpr uint8_t kDynamicMark = 110;
constexpr uint16_t kMarkVersion = 5;
constexpr uint16_t kNoteVersion = 3;
// Seven line spaces (48 units each) down from the staff's top line.
constexpr int16_t kDynamicBelowChord = 7 * 48;

// A pitch byte: octave x 16 + step (C = 0 .. B = 6); octave 5 holds middle C.
constexpr uint8_t P(int Octave, int Step)
{
  // For example P(5, 0) is 80 and P(4, 6) is 70. Octave 0 with step 0 would give 0, which marks a
  // rest in a note list.
  return static_cast<uint8_t>(Octave * 16 + Step);
}

// One note of a measure; Pitch 0 writes a rest, Chord a note sounding with
// the one before it.
struct TNoteSpec
{
  // With pitch 0 the Chord flag still applies: such a rest would take the previous note's tick and
  // not move the time on.
  uint8_t Pitch;
  uint16_t Value;
  bool Chord = false;
};

// A mark at a tick, YOffset units down from the staff's top line.
TEntryBytes MarkAt(uint8_t Type, uint8_t Kind, uint16_t Start, int16_t YOffset = 0)
{
  TMarkRecord Mark;
  // The cast keeps the bit pattern of a negative offset, which would place the mark above the
  // staff's top line.
  Mark.Block.U8(0, Kind).U16(2, Start).U8(15, 100).U16(10, static_cast<uint16_t>(YOffset));
  return MarkEntry(Type, kMarkVersion, Mark);
}

TMeasureRecord Measure(const std::vector<TNoteSpec> &Notes)
{
  // Start is the tick where the next free-standing item goes, Previous the tick of the last one. A
  // chord note takes Previous and leaves both alone. In the first measure of Chords, three notes
  // land on tick 0 while Start becomes 256, and the next three land on 256.
  TMeasureRecord Result;
  uint16_t Start = 0;
  uint16_t Previous = 0;
  for (const TNoteSpec &Spec : Notes) {
    const uint16_t At = Spec.Chord ? Previous : Start;
    if (Spec.Pitch == 0) {
      Result.Items.push_back(RestEntryAt(At, Spec.Value));
    } else {
      TAttachingRecord Note;
      Note.Block = NoteBlock(Spec.Pitch, At, Spec.Value);
      if (Spec.Chord)
        Note.Block.U8(16, 1);
      Result.Items.push_back(NoteEntry(kNoteVersion, Note));
    }
    if (!Spec.Chord) {
      Previous = Start;
      Start = static_cast<uint16_t>(Start + Spec.Value);
    }
  }
  return Result;
}

// Makes a part with one staff and one voice. Measures must not be empty, because the clef goes
// into the first one.
TPartRecord Part(const std::string &Name, uint8_t Program, uint8_t Channel, uint8_t Clef,
                 const std::vector<std::vector<TNoteSpec>> &Measures)
{
  TPartRecord Result;
  Result.Name = Name;
  Result.Block.U8(0, Program).U8(1, Channel);
  Result.Staves.emplace_back().Voices.emplace_back();
  for (const auto &Notes : Measures)
    Result.Measures.push_back(Measure(Notes));
  // The clef shares tick 0 with the first note and is put in front of it, so it comes first in the
  // list.
  auto &First = Result.Measures.front().Items;
  First.insert(First.begin(), MarkAt(kClefMark, Clef, 0));
  return Result;
}

// Takes over the parts. There must be at least one, and all should have as many measures as the
// first, since only that one is counted for the columns.
TPieceRecord Piece(const std::string &Title, uint16_t Tempo, std::vector<TPartRecord> Parts)
{
  TPieceRecord Result;
  Result.Title = Title;
  Result.Block.U16(4, Tempo).U16(6, 0x0404); // 4/4
  Result.Parts = std::move(Parts);
  for (size_t M = 0; M < Result.Parts.front().Measures.size(); ++M)
    Result.Columns.emplace_back();
  return Result;
}

// A melody in crotchets, quavers and minims.
TPieceRecord Melody()
{
  // The fourth measure ends in a rest: three quarters at 0, 128 and 256 leave it at tick 384.
  return Piece(
      "Melody", 100,
      {Part("Piano", 0, 0, kTrebleClef,
            {{{P(5, 0), kQuarter}, {P(5, 1), kQuarter}, {P(5, 2), kQuarter}, {P(5, 3), kQuarter}},
             {{P(5, 4), kHalf}, {P(5, 4), kHalf}},
             {{P(5, 5), kEighth},
              {P(5, 5), kEighth},
              {P(5, 5), kEighth},
              {P(5, 5), kEighth},
              {P(5, 4), kHalf}},
             {{P(5, 3), kQuarter}, {P(5, 3), kQuarter}, {P(5, 2), kQuarter}, {0, kQuarter}},
             {{P(5, 1), kQuarter}, {P(5, 1), kQuarter}, {P(5, 0), kHalf}},
             {{P(5, 0), kWhole}}})});
}

// Two instruments, the lower one in the bass clef.
TPieceRecord Duet()
{
  // Programs count from 0 as in MIDI messages, so 73 is the General MIDI flute and 42 the cello.
  // Each part has its own channel because a channel plays one program at a time.
  return Piece(
      "Duet", 84,
      {Part("Flute", 73, 0, kTrebleClef,
            {{{P(5, 4), kQuarter}, {P(5, 5), kQuarter}, {P(5, 6), kQuarter}, {P(6, 0), kQuarter}},
             {{P(6, 1), kHalf}, {P(6, 0), kHalf}},
             {{P(5, 6), kQuarter}, {P(5, 5), kQuarter}, {P(5, 4), kQuarter}, {P(5, 3), kQuarter}},
             {{P(5, 2), kWhole}}}),
       Part("Cello", 42, 1, kBassClef,
            {{{P(4, 0), kHalf}, {P(3, 4), kHalf}},
             {{P(3, 5), kHalf}, {P(3, 2), kHalf}},
             {{P(3, 3), kHalf}, {P(3, 4), kHalf}},
             {{P(3, 0), kWhole}}})});
}

// Chords with a dynamic mark.
TPieceRecord Chords()
{
  TPieceRecord Result = Piece("Chords", 72,
                              {Part("Piano", 0, 0, kTrebleClef,
                                    {{{P(5, 0), kHalf},
                                      {P(5, 2), kHalf, true},
                                      {P(5, 4), kHalf, true},
                                      {P(4, 6), kHalf},
                                      {P(5, 1), kHalf, true},
                                      {P(5, 4), kHalf, true}},
                                     {{P(4, 5), kHalf},
                                      {P(5, 0), kHalf, true},
                                      {P(5, 3), kHalf, true},
                                      {P(4, 6), kHalf},
                                      {P(5, 1), kHalf, true},
                                      {P(5, 3), kHalf, true}},
                                     {{P(5, 0), kWhole},
                                      {P(5, 2), kWhole, true},
                                      {P(5, 4), kWhole, true},
                                      {P(6, 0), kWhole, true}}})});
  // The third measure holds a single chord at tick 0, so a mark appended for tick 0 keeps the
  // items in time order. Marking a later measure this way would need the same care.
  auto &Items = Result.Parts.front().Measures[2].Items;
  // Under the staff, below the chord's middle C and its ledger line.
  Items.push_back(MarkAt(kDynamicMark, kMezzoPiano, 0, kDynamicBelowChord));
  return Result;
}

} // namespace

// The pieces appear in the document in the order of this list.
std::vector<uint8_t> ExampleDocumentFile()
{
  TDocumentRecord Document;
  Document.Composer = "Notavio Pressa";
  Document.Pieces = {Melody(), Duet(), Chords()};
  return WriteDocument(Document);
}

} // namespace nv::programfiles
