// The measure records of the older native documents: clef, key and time,
// notes with their attached records (dots, accidentals, placed marks, grace
// groups, ties and slurs) and effects, rests, and the other records (chord
// symbols, lyrics, tuplets, bends and marks); each measure then runs the
// measure notation engine.
#include <algorithm>
#include <bit>
#include <cmath>

#include "model/NvRoutins.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/native/NvOldDocumentReader.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {

namespace {

// Turns the stream of one older-format measure into items of a TNvMeasure. A reader method takes a
// blob, picks its fields at offsets that depend on FVersion, and itself reads whatever counts,
// words or texts trail it, so a read left out shifts everything behind it. ReadMeasureRecord sets
// the order: signatures, notes, rests, other records, then FinishMeasure. That order matters
// beyond the stream layout, since a time signature fills FMeasureLengths before notes and the
// final pass use the length, and tuplets re-time notes and rests that are already in the measure.
// Notes and pending ties are also kept in FRecord, apart from the measure's own list.
constexpr uint8_t kMeasureMarker = 0xFD;
constexpr int kMaxVoicesPerStaff = 16;

// Saturates instead of wrapping, so a time out of range stays at the nearest end: -8 becomes 0 and
// 70000 becomes 65535. A plain cast would turn 70000 into 4464 and move the item to an unrelated
// place.
uint16_t Ticks(int64_t V)
{
  return static_cast<uint16_t>(std::clamp<int64_t>(V, 0, UINT16_MAX));
}

int16_t Offset16(int64_t V)
{
  return static_cast<int16_t>(std::clamp<int64_t>(V, INT16_MIN, INT16_MAX));
}

// A pitch byte from an old octave and step.
uint8_t OldPitch(int Octave, int Step)
{
  // The octave goes into the high four bits and the step into the low four, each clamped first so
  // that neither spills into the other. Octave 5 with step 2 gives 5 * 16 + 2 = 82, or 0x52.
  return uint8_t(std::clamp(Octave, 0, int(kMaxPitchOctave)) * 16 +
                 std::clamp(Step, 0, int(kMaxPitchStep)));
}

// Flag levels beyond the first, by note value (ticks: 32 one, 16 two, 8
// three, 4 four), in bits 4-6.
uint8_t FlagLevels(int Value)
{
  // Only powers of two from 4 to 32 count; any other value, zero included, yields no levels. For
  // 16 the trailing zero count is 4, so 6 - 4 = 2 levels are stored as 0x20.
  if (Value < 4 || Value > 32 || !std::has_single_bit(unsigned(Value)))
    return 0;
  return uint8_t((6 - std::countr_zero(unsigned(Value))) << 4);
}

struct TOldMark
{
  uint8_t Type;
  uint8_t Kind;
};

// The mark an old measure-item code stands for.
TOldMark MeasureMarkOf(uint8_t Code)
{
  // In these ranges the kind is the distance from a base code. Dynamics and mordents count from 0,
  // while trills and fingerings count from 1, so 165 is dynamics kind 5 and 184 is trill kind 1.
  if (Code >= 160 && Code <= 172)
    return {itDynamics, uint8_t(Code - 160)};
  if (Code >= 184 && Code <= 187)
    return {itTrill, uint8_t(Code - 183)};
  if (Code >= 188 && Code <= 191)
    return {itMordent, uint8_t(Code - 188)};
  if (Code >= 216 && Code <= 220)
    return {itFingering, uint8_t(Code - 215)};
  switch (Code) {
  case 20:
    return {itClef, 0};
  case 131:
    return {itArpeggio, 0};
  case 132:
    return {itTremolo, 0};
  case 133:
  case 134:
    return {itHalfBracket, 1};
  case 175:
    return {itGlyphLine, 0};
  case 179:
  case 180:
    return {itPedal, uint8_t(Code - 179)};
  case 195:
  case 196:
    return {itFermata, uint8_t(Code - 195)};
  case 198:
    return {itAccent, 0};
  case 199:
    return {itAccent, 3};
  case 221:
    return {itDynamics, 50};
  case 222:
    return {itDynamics, 51};
  case 223:
  case 224:
    return {itOctaveLine, uint8_t(Code - 223)};
  case 225:
    return {itWavyLine, 0};
  case 226:
  case 227:
    return {itBracketLine, uint8_t(Code - 226)};
  case 228:
    return {itNone, 0};
  case 229:
    return {itPalmMute, 0};
  default:
    // A code without an entry still yields a mark, a half bracket of kind 0, which differs from
    // the kind 1 of codes 133 and 134.
    return {itHalfBracket, 0};
  }
}

// Marks placed beside a note by an attached record: type and kind.
bool PlacedMarkOf(uint8_t Code, TOldMark &Mark)
{
  switch (Code) {
  case 108:
    Mark = {itPortamento, 0};
    return true;
  case 109:
    Mark = {itStaccato, 0};
    return true;
  case 114:
    Mark = {itArrowMark, 0};
    return true;
  case 119:
    Mark = {itArrowMark, 1};
    return true;
  case 117:
    Mark = {itNoteGlyphG, 0};
    return true;
  case 118:
    Mark = {itNoteGlyphH, 0};
    return true;
  default:
    return false;
  }
}

// The accidental kind of a grace note's accidental code, -1 for none.
int GraceAccidental(uint8_t Code)
{
  // The kinds match those ReadAttached computes as code minus 103, but 104 and 106 are not taken
  // over here. With -1 for the rest, callers can pass any byte, 0 included, and simply get no
  // accidental.
  switch (Code) {
  case 103:
    return 0;
  case 105:
    return 2;
  case 107:
    return 4;
  default:
    return -1;
  }
}

int StaffSteps(uint8_t Pitch)
{
  // The inverse of the packing in OldPitch: seven steps to an octave, and higher pitches give
  // smaller numbers. Pitch 0x52 gives 45 - 35 - 2 = 8.
  return 45 - (Pitch >> 4) * 7 - (Pitch & 15);
}

} // namespace

void TNvOldDocumentReader::ReadMeasureRecord(TNvPart &Part, TNvStaff &Staff, int Index)
{
  TNvMeasure &Measure = *Part.GetMeasure(Index);
  // The part's length table grows as measures arrive. New entries copy the last known length, so a
  // time signature stays in force until another replaces it; the first measure, or an empty table,
  // starts from FMeasureLength.
  auto &Lengths = FMeasureLengths[size_t(Part.GetIndex())];
  if (Lengths.size() <= size_t(Index))
    Lengths.resize(size_t(Index) + 1,
                   Index > 0 && !Lengths.empty() ? Lengths.back() : FMeasureLength);
  // The entry for this index must exist even if the measure turns out to have no notes, because
  // ReadNotes indexes the table without a check.
  auto &Notes = FRecord.Staves[size_t(FStaffRecord)].Measures;
  if (Notes.size() <= size_t(Index))
    Notes.resize(size_t(Index) + 1);
  // The callback's M matters below version 640, where it tells ReadMeasureSignatures how many
  // signature blobs are present.
  ReadMarked(kMeasureMarker, 2, [&](uint16_t M) {
    if (Measure.ItemCount() >= kOldMaxMeasureItems)
      throw ERecordError("Measure too large");
    TNvListSuspension Suspend(Measure.Items());
    ReadMeasureSignatures(Measure, Staff.GetIndex(), M);
    // Five bytes, one byte and one 32-bit number, are read and dropped so that the note count is
    // found at the right place.
    if (FVersion >= 853) {
      FStream.ReadU8();
      FStream.ReadI32();
    }
    ReadNotes(Measure, Staff, Index);
    // Rests are present only behind this lead byte; without it the stream goes straight on to the
    // other records.
    if (FFirstByte == 0xF5)
      ReadRests(Measure, Staff);
    ReadOtherRecords(Measure, Staff);
    // The length is looked up here and not earlier, so that a time signature read in this same
    // measure already counts.
    FinishMeasure(Measure, Staff, MeasureLength(Part, Index));
  });
}

void TNvOldDocumentReader::ReadMeasureSignatures(TNvMeasure &Measure, int Staff, uint16_t M)
{
  const bool Blobs = FVersion >= 640;
  const int Index = Measure.GetIndex();
  // From version 640 the clef and key blobs are always there; before that, M above 0 announces the
  // clef and M above 1 the key as well. A blob is read even if it is not used, to keep the stream
  // in step.
  if (Blobs || M > 0) {
    const TNvOldBytes Clef = ReadBlob();
    // The first measure gets a clef even when the stored kind is 0, and then kind 1 is used. In
    // later measures 0 means no change of clef.
    if (Clef.U8(0) != 0 || Index == 0) {
      TNvMark *Mark = MakeMark(itClef, Measure);
      Mark->SetKind(Clef.U8(0) ? Clef.U8(0) : 1);
      Mark->SetStart(Clef.U16(1));
      Mark->SetStaffVoice(uint8_t(Staff * 16));
      Mark->VoiceAddress = Mark->LoadedVoiceAddress(Mark->StaffVoice());
      InsertAt(Measure, Mark, Mark->Start(), Mark->StaffVoice(), true);
    }
  }
  if (Blobs || M > 1) {
    const TNvOldBytes Key = ReadBlob();
    // The key is taken from the first staff alone, so a part with several staves gets one
    // signature mark and not one per staff. The stored byte is 30 above the kind: 33 becomes kind
    // 3.
    if (Key.U8(0) != 0 && Staff == 0) {
      TNvMark *Mark = MakeMark(itKeySignature, Measure);
      Mark->SetKind(uint8_t(Key.U8(0) - 30));
      Place(Measure, 0, Mark);
    }
  }
  if (!Blobs)
    return;
  const TNvOldBytes Time = ReadBlob();
  if (Time.U8(0) == 0)
    return;
  const uint16_t Word = Time.U16(2);
  TNvPart &Part = *Measure.Part();
  // The time signature lives in the piece's column, not in the measure, so columns are added until
  // this index exists.
  while (FPiece->ColumnCount() <= Index)
    FPiece->AddColumn();
  TNvColumn &Column = *FPiece->GetColumn(Index);
  TNvMark *Mark = nullptr;
  // Other staves and parts share the column. Reusing a signature found there updates it in place,
  // where making a new one would stack duplicates.
  for (TNvItem *Item : Column.Items())
    if (Item->ItemType() == itTimeSignature)
      Mark = static_cast<TNvMark *>(Item);
  if (!Mark)
    Mark = MakeMark(itTimeSignature, Column);
  Mark->SetValue(Word);
  Mark->SetFontStyle(1);
  // A signature that measures nothing keeps the length in force.
  if ((Word >> 8) != 0 && (Word & 0xFF) != 0) {
    // The high byte of the word is the number of beats and the low byte the note value, in ticks
    // of 512 to a whole note: 0x0304 gives 3 * 512 / 4 = 384. The length is written to all entries
    // from here on, and measures added later copy the last of them.
    auto &Lengths = FMeasureLengths[size_t(Part.GetIndex())];
    for (size_t I = size_t(Index); I < Lengths.size(); ++I)
      Lengths[I] = (Word >> 8) * 512 / (Word & 0xFF);
  }
}

// ------------------------------------------------------------------- notes

void TNvOldDocumentReader::ReadNotes(TNvMeasure &Measure, TNvStaff &Staff, int Index)
{
  const uint16_t Count = ReadCount(1);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes B = ReadBlob();
    const uint8_t Code = B.U8(0);
    // These records have no attached list and no effects behind them, so the loop goes on without
    // calling ReadAttached or ReadEffects. They are also left out of the note table in FRecord.
    if (Code == 28 || Code == 29) {
      // Rehearsal letters and the typeless old marks take a note's fields.
      const bool Wide = FVersion >= 850;
      TNvMark *Mark = MakeMark(Code, Measure);
      Mark->SetStart(Ticks(Doubled((Wide ? B.U16(14) : B.U8(11)) * 4)));
      Mark->SetValue(Ticks(Doubled((Wide ? B.U16(2) : B.U8(2)) * 4)));
      Mark->SetStaffVoice(uint8_t(Staff.GetIndex() * 16 + ((Wide ? B.U8(16) : B.U8(12)) & 15)));
      Mark->SetFlags(Wide ? B.U8(7) : B.U8(5));
      Mark->VoiceAddress = Mark->LoadedVoiceAddress(Mark->StaffVoice());
      if (Code == 28)
        InsertAt(Measure, Mark, Mark->Start(), Mark->StaffVoice());
      else
        Place(Measure, Measure.ItemCount(), Mark);
      continue;
    }
    TNvNote *Note = MakeNote(Measure, Staff, B);
    // This table keeps the notes in stream order, whereas the measure places them by start and
    // voice. Marks are not entered, so positions in it count notes alone.
    FRecord.Staves[size_t(FStaffRecord)].Measures[size_t(Index)].push_back(Note);
    ReadAttached(Measure, *Note, Index);
    if (FVersion >= 816)
      ReadEffects(*Note);
  }
}

TNvNote *TNvOldDocumentReader::MakeNote(TNvMeasure &Measure, TNvStaff &Staff, const TNvOldBytes &B)
{
  const bool Wide = FVersion >= 850;
  auto *Note = Make<TNvNote>(itNote, Measure);
  // The record code doubles as the step: codes from 21 upward give steps from 0, and a smaller
  // code is clamped to step 0 by OldPitch.
  Note->SetPitch(OldPitch(B.U8(1), int(B.U8(0)) - 21));
  int PlayOffset;
  if (Wide) {
    Note->SetStart(Ticks(Doubled(B.U16(14) * 4)));
    Note->SetValue(Ticks(Doubled(B.U16(2) * 4)));
    Note->SetLength(Ticks(Doubled(B.U16(12) * 4)));
    // In the wide layout the offset is a sign bit and seven bits of size, not two's complement:
    // 0x83 gives -12 before doubling. The narrow layout below holds a plain byte and so cannot be
    // negative.
    PlayOffset = (B.U8(11) & 127) * 4 * ((B.U8(11) & 128) ? -1 : 1);
    Note->SetPlayLength(Ticks(Doubled(B.U16(9) * 4)));
  } else {
    Note->SetStart(Ticks(Doubled(B.U8(11) * 4)));
    Note->SetValue(Ticks(Doubled(B.U8(2) * 4)));
    Note->SetLength(Ticks(Doubled(B.U8(10) * 4)));
    PlayOffset = B.U8(15) * 4;
    Note->SetPlayLength(Ticks(Doubled(B.U16(8) * 4)));
  }
  Note->SetPlayOffset(Offset16(Doubled(PlayOffset)));
  const uint8_t Velocity = Wide ? B.U8(8) : B.U8(6);
  // A stored velocity of 0 is taken as not set and replaced by 64, so the note does not end up
  // silent.
  Note->SetVelocity(Velocity ? Velocity : 64);
  const uint8_t Voice = (Wide ? B.U8(16) : B.U8(12)) & 15;
  Note->SetStaffVoice(uint8_t(Staff.GetIndex() * 16 + Voice));
  if (B.U8(17) & 0x10)
    Note->SetHeadKind(uint8_t((Wide ? B.U8(20) : B.U8(13)) + 4));
  Note->SetStemLength(uint8_t(std::clamp<int32_t>(FScore.StemLength(), 0, 255)));
  // One byte carries two things: bit 7 is the stem direction and bits 4-6 are the tremolo strokes
  // used further down. 0xA0 means stem down with two strokes.
  const uint8_t StemByte = Wide ? B.U8(7) : B.U8(5);
  uint8_t Flags = 0;
  if (StemByte & 0x80)
    Flags |= TNvNote::nfStemDown;
  if ((Wide ? B.U8(6) : B.U8(4)) != 0)
    Flags |= TNvNote::nfChord;
  Note->SetFlags(Flags);
  Note->SetBeamFlags(FlagLevels(Note->Value()));
  // Voices up to the note's (a staff has at most sixteen).
  while (Staff.VoiceCount() <= Voice && Staff.VoiceCount() < kMaxVoicesPerStaff)
    Staff.AddVoice();
  Note->VoiceAddress = Note->LoadedVoiceAddress(Note->StaffVoice());
  InsertAt(Measure, Note, Note->Start(), Note->StaffVoice());

  const uint8_t Strokes = (StemByte >> 4) & 7;
  // The strokes become a separate mark in the measure with the note's start and voice, held in its
  // value; with 0 strokes no mark is made.
  if (Strokes) {
    TNvMark *Tremolo = MakeMark(itTremolo, Measure);
    Tremolo->SetFlags(0x10);
    Tremolo->SetValue(Strokes);
    Tremolo->SetStart(Note->Start());
    Tremolo->SetStaffVoice(Note->StaffVoice());
    Tremolo->VoiceAddress = Note->VoiceAddress;
    InsertAt(Measure, Tremolo, Note->Start(), Note->StaffVoice());
  }

  // The measure's own beam mode, if it overrides, wins over the score's setting. Mode 0 leaves the
  // flags as they are, 1 sets the join flag directly, and higher modes leave the choice to
  // JoinNoteBeams.
  const uint8_t Mode = Measure.BeamOverride() ? Measure.BeamMode() : FScore.AutoJoin();
  const int Length = MeasureLength(*Measure.Part(), Measure.GetIndex());
  if (Mode > 1)
    JoinNoteBeams(Measure, *Note, true);
  else if (Mode == 1 && (Measure.BeamOverride() || Note->Start() + Note->Length() < Length))
    Note->SetBeamFlags(Note->BeamFlags() | kBeamJoinNext);
  // The flags set above hold just the stem and chord bits, so nfBeamFromPrevious reflects what the
  // calls since then did. The sort therefore has to stay behind the beam step.
  if (Note->Flags() & TNvNote::nfChord)
    SortChordNotes(Measure, Note->VoiceAddress, Note->Start(),
                   (Note->Flags() & TNvNote::nfBeamFromPrevious) == 0, false);
  return Note;
}

void TNvOldDocumentReader::ReadAttached(TNvMeasure &Measure, TNvNote &Note, int Index)
{
  const uint16_t Count = ReadCount(1);
  for (uint16_t I = 0; I < Count; ++I) {
    // Codes that match no branch are dropped after their blob. Branches whose records have data
    // outside the blob must read it in full, or the next ReadBlob starts in the wrong place.
    const TNvOldBytes B = ReadBlob();
    const uint8_t Code = B.U8(0);
    TOldMark Placed{};
    if (Code == 101 || Code == 102) {
      auto *Dots = MakeMark(itDots, Note);
      Dots->SetValue(Code == 102 ? 1 : 0);
    } else if ((Code >= 103 && Code <= 107) || Code == 115 || Code == 116) {
      // Kinds run on without a gap across two code ranges: 103 to 107 give 0 to 4, and 115 and 116
      // give 5 and 6.
      MakeMark(itAccidental, Note)->SetKind(uint8_t(Code <= 107 ? Code - 103 : Code - 110));
    } else if (Code >= 124 && Code <= 128) {
      const uint8_t Type = Code <= 125 ? itJazzMark1 : Code <= 127 ? itJazzMark2 : itJazzMark3;
      // The codes pair up, so 124 and 126 are kind 0 and 125 and 127 are kind 1 of their types;
      // 128 stands alone with kind 0.
      MakeMark(Type, Note)->SetKind(Code == 128 ? 0 : uint8_t((Code - 124) % 2));
    } else if (PlacedMarkOf(Code, Placed)) {
      // These marks belong to the measure and not to the note, so start, voice and address are
      // copied from the note to tie them to its position.
      TNvMark *Mark = MakeMark(Placed.Type, Measure);
      Mark->SetKind(Placed.Kind);
      if (Placed.Type != itArrowMark)
        Mark->SetFlags(0x10);
      Mark->SetStart(Note.Start());
      Mark->SetStaffVoice(Note.StaffVoice());
      Mark->VoiceAddress = Note.VoiceAddress;
      double V = 0;
      // For the other types the height is shifted by one line space, with the sign taken from the
      // stem direction; note glyphs and arrows stay at the note's own step.
      if (Placed.Type != itNoteGlyphG && Placed.Type != itNoteGlyphH && Placed.Type != itArrowMark)
        V = (Note.Flags() & TNvNote::nfStemDown) ? -LineSpace() : LineSpace();
      Mark->SetYOffset(Offset16(StepY(StaffSteps(Note.Pitch()), V) + OldSignedOffset(B.U8(1))));
      InsertAt(Measure, Mark, Note.Start(), Note.StaffVoice());
    } else if (Code == 120) {
      ReadGraceGroup(Measure, Note, B);
    } else if (Code == 151 || Code == 152) {
      // The tie is only queued, with the note, its measure index, the blob and the three words
      // that name a staff, measure and note. No link to another note is made at this point.
      TPendingTie Tie{&Note, Index, Code, B, 0, 0, 0};
      Tie.Staff = FStream.ReadU16();
      Tie.Measure = FStream.ReadU16();
      Tie.Note = FStream.ReadU16();
      FRecord.Ties.push_back(std::move(Tie));
    } else if (Code == 153 || Code == 154) {
      // These codes carry the same three words as a tie; they are read and dropped to keep the
      // stream in step.
      FStream.ReadU16();
      FStream.ReadU16();
      FStream.ReadU16();
    }
  }
}

void TNvOldDocumentReader::ReadGraceGroup(TNvMeasure &Measure, TNvNote &Note, const TNvOldBytes &B)
{
  auto *Group = Make<TNvVorschlag>(itVorschlag, Measure);
  Group->SetStart(Note.Start());
  Group->SetStaffVoice(Note.StaffVoice());
  Group->VoiceAddress = Note.VoiceAddress;
  Group->SetFlags(uint8_t(((B.U8(1) & 0x80) ? TNvVorschlag::gfAfter : 0) |
                          ((B.U8(1) & 0x40) ? TNvVorschlag::gfSlashed : 0)));
  // The group enters the measure before its notes are read, so it already has its place and owner
  // if a later read throws.
  InsertAt(Measure, Group, Note.Start(), Note.StaffVoice());
  const bool New = FVersion >= 864;
  const uint16_t Count = ReadCount(1);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes G = ReadBlob();
    auto *Grace = Make<TNvNote>(itNote, *Group);
    Grace->SetPitch(OldPitch(G.U8(2), G.U8(1)));
    // Grace times are scaled by 4 but not passed through Doubled, unlike those of the main notes.
    Grace->SetStart(Ticks((New ? G.U16(4) : G.U8(9)) * 4));
    // The value comes from the group's blob, not the grace note's, so all notes of a group share
    // it. A stored 8 gives 32 ticks and thus one flag level.
    Grace->SetValue(Ticks(B.U8(2) * 4));
    Grace->SetLength(Grace->Value());
    Grace->SetVelocity(New ? G.U8(8) : G.U8(3));
    Grace->SetStaffVoice(Note.StaffVoice());
    Grace->VoiceAddress = Note.VoiceAddress;
    Grace->SetBeamFlags(uint8_t(FlagLevels(Grace->Value()) | kBeamJoinNext));
    const auto Accidental = [this, Grace](uint8_t Code) {
      const int Kind = GraceAccidental(Code);
      if (Kind >= 0)
        MakeMark(itAccidental, *Grace)->SetKind(uint8_t(Kind));
    };
    // One accidental code sits in the grace note's blob and a counted list may add more. Each goes
    // through the same filter, so unknown codes consume their blob and add nothing.
    Accidental(New ? G.U8(3) : G.U8(8));
    const uint16_t More = ReadCount(1);
    for (uint16_t K = 0; K < More; ++K)
      Accidental(ReadBlob().U8(0));
    // The slur hangs on the first grace note alone and ends at the height of the main note, so one
    // slur spans the group.
    if (I == 0 && (B.U8(1) & 0x20)) {
      auto *Slur = Make<TNvLiga>(itLiga, *Grace);
      Slur->SetFlags(TNvLiga::lfBelow);
      Slur->SetEndStaffVoice(Grace->StaffVoice());
      Slur->SetEndY(Offset16(StepY(StaffSteps(Note.Pitch()), LineSpace())));
      Slur->NormalizeShape();
    }
  }
}

void TNvOldDocumentReader::ReadEffects(TNvNote &Note)
{
  const bool New = FVersion >= 864;
  const uint16_t Count = ReadCount(1);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes B = ReadBlob();
    auto *Effect = Make<TNvEffect>(itEffect, Note);
    // The step is stored from 1 here, hence the subtraction; a stored 0 is clamped back to step 0.
    // As with grace notes, the times are not doubled.
    Effect->SetPitch(OldPitch(B.U8(2), int(B.U8(1)) - 1));
    Effect->SetStart(Ticks((New ? B.U16(3) : B.U8(3)) * 4));
    Effect->SetLength(Ticks((New ? B.U16(5) : B.U8(4)) * 4));
    Effect->SetVelocity(New ? B.U8(8) : B.U8(6));
  }
}

void TNvOldDocumentReader::ReadRests(TNvMeasure &Measure, TNvStaff &Staff)
{
  const bool Wide = FVersion >= 850;
  const uint16_t Count = ReadCount(1);
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes B = ReadBlob();
    auto *Rest = Make<TNvPause>(itRest, Measure);
    Rest->SetStart(Ticks(Doubled((Wide ? B.U16(3) : B.U8(2)) * 4)));
    Rest->SetValue(Ticks(Doubled((Wide ? B.U16(1) : B.U8(1)) * 4)));
    Rest->SetLength(Ticks(Doubled((Wide ? B.U16(7) : B.U8(5)) * 4)));
    const uint8_t Voice = (Wide ? B.U8(12) : B.U8(8)) & 15;
    Rest->SetStaffVoice(uint8_t(Staff.GetIndex() * 16 + Voice));
    while (Staff.VoiceCount() <= Voice && Staff.VoiceCount() < kMaxVoicesPerStaff)
      Staff.AddVoice();
    Rest->VoiceAddress = Rest->LoadedVoiceAddress(Rest->StaffVoice());
    InsertAt(Measure, Rest, Rest->Start(), Rest->StaffVoice());
    if (FVersion >= 640) {
      // The attached list exists from version 640 on. Dots are the one kind taken from it; other
      // codes are read and ignored.
      const uint16_t Attached = ReadCount(1);
      for (uint16_t K = 0; K < Attached; ++K) {
        const uint8_t Code = ReadBlob().U8(0);
        if (Code == 101 || Code == 102)
          MakeMark(itDots, *Rest)->SetValue(Code == 102 ? 1 : 0);
      }
    }
    // Notes were read before, so the count already includes the voices they added. With more than
    // one voice, rests of voice 0 and of the others move in opposite directions to stay apart.
    if (Staff.VoiceCount() > 1)
      Rest->SetVerticalOffset(Voice != 0 ? kVoiceRestOffset : int16_t(-kVoiceRestOffset));
  }
}

// ----------------------------------------------------------- other records

void TNvOldDocumentReader::ReadOtherRecords(TNvMeasure &Measure, TNvStaff &Staff)
{
  const uint16_t Count = ReadCount(1);
  const int StaffIndex = Staff.GetIndex();
  for (uint16_t I = 0; I < Count; ++I) {
    const TNvOldBytes B = ReadBlob();
    // Chord symbols, lyrics and tuplets go on reading from the stream behind this blob, so their
    // method must run before the next one is fetched. A code without a case becomes a measure
    // mark.
    switch (B.U8(0)) {
    case 51:
      ReadChordSymbol(Measure, StaffIndex, B);
      break;
    case 240:
      ReadLyric(Measure, StaffIndex, B);
      break;
    case 140:
      ReadTuplet(Measure, Staff, B);
      break;
    case 200:
      break; // an old text object: dropped
    case 230:
      ReadBend(Measure, B);
      break;
    default:
      ReadMeasureMark(Measure, StaffIndex, B);
      break;
    }
  }
}

void TNvOldDocumentReader::ReadChordSymbol(TNvMeasure &Measure, int Staff, const TNvOldBytes &B)
{
  auto *Chord = Make<TNvChord>(itChord, Measure);
  Chord->SetStaffVoice(uint8_t(Staff * 16));
  // In the list before anything more is read, so that the measure owns it.
  Chord->SetStart(Ticks(Doubled((FVersion >= 880 ? B.U16(5) : B.U16(6)) * 4)));
  InsertAt(Measure, Chord, Chord->Start(), Chord->StaffVoice());
  if (FVersion >= 880) {
    Chord->SetYOffset(Offset16(OldSignedOffset(B.U8(7), 127)));
    Chord->SetXOffset(Offset16(OldSignedOffset(B.U8(12), 127)));
    Chord->SetColor(B.U32(8));
    const uint16_t Runs = ReadCount(3);
    for (uint16_t I = 0; I < Runs; ++I) {
      const TNvOldBytes Data = ReadBlob();
      TNvChordRun Run;
      // Data longer than the run's fixed array is cut, and shorter data leaves the remaining bytes
      // as the run was built.
      for (size_t K = 0; K < std::min<size_t>(Data.Size(), TNvChordRun::kDataSize); ++K)
        Run.Data[K] = Data.U8(K);
      Run.Text = ReadText();
      Chord->Runs().push_back(std::move(Run));
    }
    const TNvOldBytes Structure = ReadBlob();
    Chord->SetStructureLength(Structure.Size());
    for (size_t K = 0; K < Structure.Size(); ++K)
      Chord->Structure()[K] = Structure.U8(K);
  } else {
    Chord->SetXOffset(Offset16(OldSignedOffset(B.U8(15), 127)));
    Chord->SetColor(B.U32(9));
    // The older layout has no run list: two bytes of the blob and one text make up a single run.
    TNvChordRun Run;
    Run.Data[0] = B.U8(13);
    Run.Data[1] = B.U8(14);
    Run.Text = ReadText();
    Chord->Runs().push_back(std::move(Run));
    Chord->SetStructureLength(3);
    // The older offset is raised by an amount that depends on the line space, rounded before the
    // last factor so that it stays a multiple of 8: a line space of 20 gives 60 * 8 = 480.
    Chord->SetYOffset(
        Offset16(OldSignedOffset(B.U8(8), 127) + std::lround(LineSpace() * 8 * 96 / 254) * 8));
  }
  if (FVersion >= 816)
    Chord->SetFontName(ReadText());
}

void TNvOldDocumentReader::ReadLyric(TNvMeasure &Measure, int Staff, const TNvOldBytes &B)
{
  auto *Lyric = Make<TNvLyric>(itLyric, Measure);
  Lyric->SetStaffVoice(uint8_t(Staff * 16));
  const bool New = FVersion >= 852;
  Lyric->SetStart(Ticks(Doubled((New ? B.U16(1) : B.U8(1)) * 4)));
  Lyric->SetFontSize(New ? B.U8(3) : B.U8(2));
  Lyric->SetFontStyle(New ? B.U8(4) : B.U8(3));
  const int Octave = New ? B.U8(6) : B.U8(5);
  const int Step = New ? B.U8(5) : B.U8(4);
  // With 46 in place of the 45 in StaffSteps, the result is one step further on: octave 5 and step
  // 3 give 8 here, as octave 5 and step 2 do there. The step byte precedes the octave byte.
  Lyric->SetYOffset(Offset16(StepY(46 - Octave * 7 - Step, FRunningY)));
  if (New)
    Lyric->SetXOffset(Offset16(OldSignedOffset(B.U8(14))));
  Lyric->SetFlags(New ? B.U8(7) : B.U8(6));
  Lyric->SetColor(B.U32(8));
  Lyric->SetAngle(B.U16(12));
  InsertAt(Measure, Lyric, Lyric->Start(), Lyric->StaffVoice());
  Lyric->SetFontName(ReadText());
  const uint16_t Lines = ReadCount(2);
  for (uint16_t I = 0; I < Lines; ++I)
    Lyric->Lines().Add(ReadText());
}

// Record layout: code, start (u16 from version 852, else a byte), note
// count, note value, voice, y offset; then a u16 count of byte durations.
// The durations are laid out anew over the tuplet's span, one slot per
// note: the slots always add up to the span (also below version 851, whose
// old rule doubled them), and a tuplet without notes gets no slots.
void TNvOldDocumentReader::ReadTuplet(TNvMeasure &Measure, TNvStaff &Staff, const TNvOldBytes &B)
{
  // The start takes two bytes from version 852 and one before, which shifts the fields behind it
  // by one.
  const size_t F = FVersion >= 852 ? 3 : 2;
  TNvMark *Tuplet = MakeMark(itTuplet, Measure);
  Tuplet->SetStart(Ticks(OldTime(B, 1, 1, 852)));
  Tuplet->SetKind(B.U8(F));
  Tuplet->SetValue(Ticks(Doubled(B.U8(F + 1) * 4)));
  const uint8_t Voice = B.U8(F + 2) & 15;
  Tuplet->SetStaffVoice(uint8_t(Staff.GetIndex() * 16 + Voice));
  Tuplet->SetYOffset(int16_t(int8_t(B.U8(F + 3))));
  Tuplet->VoiceAddress = Tuplet->LoadedVoiceAddress(Tuplet->StaffVoice());
  InsertAt(Measure, Tuplet, Tuplet->Start(), Tuplet->StaffVoice());
  const uint16_t Stored = ReadCount(1);
  // The stored durations are read just to get past them; the slots below replace them.
  FStream.ReadBytes(Stored);

  const int N = Tuplet->Kind();
  const int Span = TupletSpanOf(*Tuplet);
  std::vector<uint16_t> &Slots = Tuplet->Words();
  Slots.clear();
  int Used = 0;
  for (int I = 0; I < N; ++I) {
    // The last slot takes what is left, so rounding errors do not add up. A span of 256 over 3
    // notes gives 85, then 171 / 2 = 85, then 256 - 170 = 86.
    const int Slot =
        I + 1 < N ? int(std::lround(double(Span) * (I + 1) / N)) / (I + 1) : Span - Used;
    Slots.push_back(Ticks(std::max(Slot, 0)));
    Used += Slots.back();
  }
  const bool SeveralVoices = Staff.VoiceCount() > 1;
  // With several voices the side follows the voice. With one voice it is decided in the loop
  // below, where a single stem-down note within the span is enough.
  if (SeveralVoices && Voice != 0)
    Tuplet->SetFlags(Tuplet->Flags() | kTupletBelow);
  if (Slots.empty())
    return;
  const int Start = Tuplet->Start();
  for (TNvItem *Item : Measure.Items()) {
    const uint8_t T = Item->ItemType();
    if ((T != itNote && T != itRest) || ItemStaffVoiceOf(*Item) != Tuplet->StaffVoice())
      continue;
    const int Time = ItemTime(*Item);
    if (Time < Start || Time >= Start + Span)
      continue;
    // The slot whose start lies nearest.
    size_t Best = 0;
    int BestStart = Start;
    // The comparison is strict, so on a tie the earlier slot wins. With slots starting at 0, 85
    // and 170, a note at 64 moves to 85. Notes of a chord have the same start and so land in the
    // same slot.
    for (size_t I = 0, At = size_t(Start); I < Slots.size(); At += Slots[I], ++I)
      if (std::abs(int(At) - Time) < std::abs(BestStart - Time)) {
        Best = I;
        BestStart = int(At);
      }
    if (auto *Note = dynamic_cast<TNvNote *>(Item)) {
      Note->SetStart(Ticks(BestStart));
      Note->SetLength(Slots[Best]);
      // Clearing the join bits on the last slot keeps the beam from running on past the tuplet.
      if (Best + 1 == Slots.size())
        Note->SetBeamFlags(Note->BeamFlags() & ~kBeamJoinMask);
      if (!SeveralVoices && (Note->Flags() & TNvNote::nfStemDown))
        Tuplet->SetFlags(Tuplet->Flags() | kTupletBelow);
    } else if (auto *Rest = dynamic_cast<TNvPause *>(Item)) {
      Rest->SetStart(Ticks(BestStart));
      Rest->SetLength(Slots[Best]);
    }
  }
}

void TNvOldDocumentReader::ReadBend(TNvMeasure &Measure, const TNvOldBytes &B)
{
  auto *Bend = Make<TNvBend>(itBend, Measure);
  const bool New = FVersion >= 852;
  Bend->SetStart(Ticks(OldTime(B, 1, 1, 852)));
  const int Octave = New ? B.U8(5) : B.U8(4);
  const int Step = New ? B.U8(4) : B.U8(3);
  Bend->SetYOffset(Offset16(StepY(46 - Octave * 7 - Step, FRunningY)));
  const int X1 = New ? B.U16(6) : B.U16(5);
  const int X2 = New ? B.U16(10) : B.U16(9);
  const int X3 = New ? B.U16(14) : B.U16(13);
  const int Y1 = New ? B.U16(8) : B.U16(7);
  // A width is the distance between two neighbouring points times 8, or 0 if the points do not
  // increase. The first point is measured from 1000, so X1 = 1030 gives 240.
  const auto Width = [](int From, int To) { return Ticks(To > From ? (To - From) * 8 : 0); };
  Bend->SetFirstWidth(Width(1000, X1));
  Bend->SetSecondWidth(Width(X1, X2));
  Bend->SetThirdWidth(Width(X2, X3));
  // The height is counted down from 1000: Y1 = 980 gives 160, and a value above 1000 is clamped to
  // 0 by Ticks.
  Bend->SetHeight(Ticks((1000 - Y1) * 8));
  InsertAt(Measure, Bend, Bend->Start(), 0);
}

void TNvOldDocumentReader::ReadMeasureMark(TNvMeasure &Measure, int Staff, const TNvOldBytes &B)
{
  const TOldMark Which = MeasureMarkOf(B.U8(0));
  const bool New = FVersion >= 852;
  TNvMark *Mark = MakeMark(Which.Type, Measure);
  Mark->SetStart(Ticks(OldTime(B, 1, 1, 852)));
  // A clef takes its kind from the record and belongs to the staff. It leaves early because the
  // value and height fields below are read for the other marks.
  if (Which.Type == itClef) {
    Mark->SetKind(New ? B.U8(3) : B.U8(2));
    Mark->SetStaffVoice(uint8_t(Staff * 16));
    Mark->VoiceAddress = Mark->LoadedVoiceAddress(Mark->StaffVoice());
    InsertAt(Measure, Mark, Mark->Start(), Mark->StaffVoice(), true);
    return;
  }
  Mark->SetKind(Which.Kind);
  const int Stored = New ? B.U16(3) : B.U16(2);
  // For an arpeggio the stored number is kept as it is; for the others it is a length and is
  // scaled like a start time.
  Mark->SetValue(Which.Type == itArpeggio ? uint16_t(Stored) : Ticks(Doubled(Stored * 4)));
  const int Octave = New ? B.U8(6) : B.U8(5);
  const int Step = New ? B.U8(5) : B.U8(4);
  Mark->SetYOffset(Offset16(StepY(46 - Octave * 7 - Step, FRunningY)));
  Mark->VoiceAddress = Mark->LoadedVoiceAddress(0);
  InsertAt(Measure, Mark, Mark->Start(), 0);
}

// ------------------------------------------------------------- the engine

void TNvOldDocumentReader::FinishMeasure(TNvMeasure &Measure, TNvStaff &Staff, int Length)
{
  // The steps build on each other: rests fill the measure up to Length, the first beam pass sets
  // the BeamGroup numbers the stem rules need, and the second pass runs once the stems are final.
  FillRests(Measure, true, Length, true);
  BuildBeamGroups(Measure, 0, false);
  const int StaffIndex = Staff.GetIndex();
  const bool SeveralVoices = Staff.VoiceCount() > 1;
  std::vector<TNvNote *> Notes;
  for (TNvItem *Item : Measure.Items())
    if (Item->ItemType() == itNote)
      if (auto *Note = dynamic_cast<TNvNote *>(Item);
          Note && StaffOfByte(Note->StaffVoice()) == StaffIndex)
        Notes.push_back(Note);
  const auto SetDown = [](TNvNote &Note, bool Down) {
    Note.SetFlags(
        uint8_t(Down ? Note.Flags() | TNvNote::nfStemDown : Note.Flags() & ~TNvNote::nfStemDown));
  };
  for (TNvNote *Note : Notes) {
    // With several voices the stored stem direction is overruled: voice 0 points up and the others
    // down.
    if (SeveralVoices) {
      SetDown(*Note, VoiceOfByte(Note->StaffVoice()) != 0);
      continue;
    }
    // The chord's first note, then the beam group's first note, lead.
    for (TNvNote *First : Notes)
      if (First->Start() == Note->Start() && First->StaffVoice() == Note->StaffVoice()) {
        SetDown(*Note, (First->Flags() & TNvNote::nfStemDown) != 0);
        break;
      }
  }
  if (!SeveralVoices)
    for (TNvNote *Note : Notes) {
      if (Note->BeamGroup == 0)
        continue;
      for (TNvNote *First : Notes)
        if (First->BeamGroup == Note->BeamGroup) {
          SetDown(*Note, (First->Flags() & TNvNote::nfStemDown) != 0);
          break;
        }
    }
  BuildBeamGroups(Measure, 0, true);
}

} // namespace nv
