// Stored records of notes, rests, grace groups, ties and effects at every
// version gate, with their attached items, load-time rules and deep copies.
#include <gtest/gtest.h>

#include <memory>

#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/native/NvRecordReader.h"
#include "support/FakeItemOwner.h"
#include "support/ItemRecordWriters.h"

namespace nv {
namespace {

using namespace nv::test;

// A note with something in each part of its record: block, two attached items and font name. Head
// kind is 2 because kind 1 would also make the note small on loading.
TAttachingRecord NoteWithItems()
{
  TAttachingRecord Note;
  Note.Block = NoteBlock(0x52, 128, 64, 0x12);
  Note.Block.U8(14, 2).U32(20, 0x00FF00).U8(27, 80);
  TMarkRecord Accidental;
  Accidental.Block.U8(0, 2);
  Note.Items = {MarkEntry(itAccidental, 1, Accidental), MarkEntry(itStaccato, 1, TMarkRecord())};
  Note.FontName = "Arial";
  return Note;
}

// Reads Bytes into a note owned by Measure; checks that the reader ends at
// the record's end (marked by a trailing 0x77).
TNvNote *ReadNote(TFakeItemOwner &Measure, TRecordWriter &W)
{
  // The marker goes in before the stream is taken. It lies just behind the record, so a reader
  // that stops short or runs over gets some other byte.
  W.U8(0x77);
  TMemoryStream S = W.Stream();
  auto *Note = new TNvNote(&Measure);
  Note->LoadFromStream(S);
  EXPECT_EQ(S.ReadU8(), 0x77) << "the reader stands at the record's end";
  return Note;
}

// Each version adds a part: 1 the block, 2 the attached items, 3 the font name. Version 0 holds
// none of them, and 9 shows that a higher number is read like 3.
TEST(NoteRecord, EveryVersionGate)
{
  struct Case
  {
    uint16_t Version;
    int Items;
    const char *FontName;
  };
  const Case Cases[] = {{0, 0, ""}, {1, 0, ""}, {2, 2, ""}, {3, 2, "Arial"}, {9, 2, "Arial"}};
  for (const Case &C : Cases) {
    SCOPED_TRACE("version " + std::to_string(C.Version));
    TFakeItemOwner Measure;
    TRecordWriter W;
    WriteNoteRecord(W, C.Version, NoteWithItems());
    TNvNote *Note = ReadNote(Measure, W);
    EXPECT_EQ(Note->ItemCount(), C.Items);
    EXPECT_EQ(Note->FontName(), C.FontName);
    // With no block the fields keep the values of a new note, so the checks on stored fields are
    // skipped.
    if (C.Version == 0) {
      EXPECT_EQ(Note->Pitch(), 0) << "no block at version 0";
      EXPECT_EQ(Note->Velocity(), 64);
      continue;
    }
    EXPECT_EQ(Note->Pitch(), 0x52);
    EXPECT_EQ(Note->Start(), 128);
    EXPECT_EQ(Note->Value(), 64);
    EXPECT_EQ(Note->Length(), 64);
    EXPECT_EQ(Note->StaffVoice(), 0x12);
    EXPECT_EQ(Note->HeadKind(), 2);
    EXPECT_EQ(Note->Color(), 0x00FF00u);
    EXPECT_EQ(Note->Size(), 80);
    if (C.Items) {
      EXPECT_EQ(Note->GetItem(0)->ItemType(), itAccidental);
      EXPECT_EQ(static_cast<TNvMark *>(Note->GetItem(0))->Kind(), 2);
      EXPECT_EQ(Note->GetItem(0)->Owner(), Note);
      EXPECT_EQ(Note->GetItem(1)->ItemType(), itStaccato);
    }
  }
}

// The stored block length may differ from the 36 bytes of a note. Bytes beyond the block are
// passed over, missing ones keep their defaults, and either way the next part is found by the
// stored length.
TEST(NoteRecord, BlocksStoredLongerOrShorter)
{
  TAttachingRecord Data = NoteWithItems();
  Data.Block.U8(33, 0x5A);
  {
    TAttachingRecord Long = Data;
    Long.Block = Data.Block.Resized(40);
    // Marks two of the four surplus bytes, so a reader that takes them for the item list goes
    // wrong visibly.
    Long.Block.U8(36, 0xEE).U8(39, 0xEE);
    TFakeItemOwner Measure;
    TRecordWriter W;
    WriteNoteRecord(W, 3, Long);
    TNvNote *Note = ReadNote(Measure, W);
    EXPECT_EQ(Note->GetU8(33), 0x5A);
    EXPECT_EQ(Note->ItemCount(), 2) << "the parts after the 40 bytes still read";
    EXPECT_EQ(Note->FontName(), "Arial");
  }
  {
    TAttachingRecord Short = Data;
    // Only bytes 0 to 11 are stored, so pitch, start and length survive, while the staff voice
    // 0x12 is lost and reads as 0.
    Short.Block = Data.Block.Resized(12);
    TFakeItemOwner Measure;
    TRecordWriter W;
    WriteNoteRecord(W, 3, Short);
    TNvNote *Note = ReadNote(Measure, W);
    EXPECT_EQ(Note->Length(), 64);
    EXPECT_EQ(Note->Velocity(), 64) << "bytes 12-35 keep their defaults";
    EXPECT_EQ(Note->StemLength(), 20);
    EXPECT_EQ(Note->StaffVoice(), 0);
    EXPECT_EQ(Note->ItemCount(), 2);
  }
}

TEST(NoteRecord, UnknownAndDamagedAttachedItems)
{
  TAttachingRecord Data = NoteWithItems();
  TMarkRecord Fermata;
  Fermata.Block.U8(0, 1);
  // An item of unknown type is skipped by its stored length, here 6 bytes, and the one behind it
  // still loads: three entries give two items.
  Data.Items = {MarkEntry(itFermata, 1, Fermata), Written([](TRecordWriter &W) {
                  W.U8(5).I32(6).Zeros(6); // a type of no class, L = 6
                }),
                MarkEntry(itAccidental, 1, TMarkRecord())};
  {
    TFakeItemOwner Measure;
    TRecordWriter W;
    WriteNoteRecord(W, 3, Data);
    TNvNote *Note = ReadNote(Measure, W);
    ASSERT_EQ(Note->ItemCount(), 2);
    EXPECT_EQ(Note->GetItem(0)->ItemType(), itFermata);
    EXPECT_EQ(Note->GetItem(1)->ItemType(), itAccidental);
    EXPECT_EQ(Note->FontName(), "Arial");
  }
  {
    // The attached list claims more items than the record holds bytes for.
    TRecordWriter W;
    // The count of 900 is refused before any item is read, so even the one valid fermata is left
    // out. ReadNote still finds its marker, so the reader goes on to the record's end.
    W.Record(3, Data.Block,
             {{1, [](TRecordWriter &W) { W.U16(900).Bytes(MarkEntry(itFermata, 1, {})); }},
              {2, [](TRecordWriter &W) { W.ShortString("Arial"); }}});
    TFakeItemOwner Measure;
    TNvNote *Note = ReadNote(Measure, W);
    EXPECT_EQ(Note->ItemCount(), 0);
    EXPECT_EQ(Note->FontName(), "") << "the record is abandoned at the count";
    EXPECT_EQ(Note->Pitch(), 0x52) << "what came before stays";
  }
}

// The stream ends in the middle of a record. Loading must not throw: the block and the first item
// stay, and the font name, which was not reached, stays empty.
TEST(NoteRecord, TruncatedRecordKeepsWhatWasRead)
{
  TRecordWriter W;
  WriteNoteRecord(W, 3, NoteWithItems());
  // Cut inside the second attached item.
  const size_t Cut = 4 + 2 + 2 + 36 + 2 + NoteWithItems().Items[0].size() + 10;
  std::vector<uint8_t> Bytes(W.Data().begin(), W.Data().begin() + long(Cut));
  TMemoryStream S(Bytes);
  TFakeItemOwner Measure;
  TNvNote Note(&Measure);
  Note.LoadFromStream(S);
  EXPECT_EQ(Note.Pitch(), 0x52);
  // At least one, because the item that was cut may be kept or dropped; only the complete first
  // one is certain.
  ASSERT_GE(Note.ItemCount(), 1);
  EXPECT_EQ(Note.GetItem(0)->ItemType(), itAccidental);
  EXPECT_EQ(Note.FontName(), "");
  // The reader stops at the end of the data and not at the end that the record's length promises.
  EXPECT_EQ(S.Position(), int64_t(Cut));
}

// The two halves of the pitch byte are clamped separately: 0x93 has octave 9 and step 3 and
// becomes 0x83, while 0xFF exceeds both limits and becomes 0x86.
TEST(NoteRecord, LoadRulesPitchSmallHeadAndVoiceAddress)
{
  struct Case
  {
    uint8_t Pitch;
    uint8_t Loaded;
  };
  // Steps above B and octaves above 8 are clamped into the pitch tables.
  const Case Pitches[] = {{0x52, 0x52}, {0x86, 0x86}, {0x57, 0x56}, {0x5F, 0x56},
                          {0x93, 0x83}, {0xFF, 0x86}, {0x00, 0x00}};
  for (const Case &C : Pitches) {
    TAttachingRecord Data;
    Data.Block = NoteBlock(C.Pitch, 0, 128, 0x21);
    Data.Block.U8(14, 1);
    TFakeItemOwner Measure;
    TRecordWriter W;
    WriteNoteRecord(W, 1, Data);
    TNvNote *Note = ReadNote(Measure, W);
    EXPECT_EQ(Note->Pitch(), C.Loaded) << int(C.Pitch);
    EXPECT_TRUE(Note->Flags() & TNvNote::nfSmall) << "head kind 1 makes a small note";
    EXPECT_EQ(Note->VoiceAddress.Part, 3);
    EXPECT_EQ(Note->VoiceAddress.Staff, 2);
    EXPECT_EQ(Note->VoiceAddress.StaffVoice, 1);
    // The staff voice byte 0x21 splits into staff 2 and voice 1, so the fake measure answers 100 +
    // 8 + 1 = 109.
    EXPECT_EQ(Note->VoiceAddress.Voice, 100 + 2 * 4 + 1) << "as the measure answers it";
  }
  TAttachingRecord Data;
  Data.Block = NoteBlock(0x52, 0, 128, 0x21);
  TRecordWriter W;
  WriteNoteRecord(W, 1, Data);
  TMemoryStream S = W.Stream();
  // Without an owner there is no measure to ask, so part and voice stay 0, while staff and staff
  // voice still come from the byte.
  TNvNote Loose(nullptr);
  Loose.LoadFromStream(S);
  EXPECT_EQ(Loose.VoiceAddress, (TNvVoiceAddress{0, 0, 2, 1})) << "no measure: part 0";
  EXPECT_FALSE(Loose.Flags() & TNvNote::nfSmall);
}

// Rests have the same gates as notes: the block, then items from version 2 and the font name from
// version 3. The offset is signed and must come back as -96.
TEST(RestRecord, EveryVersionGate)
{
  TAttachingRecord Data;
  Data.Block = TFixedBlock(kRestBlock);
  Data.Block.U16(0, 256).U16(2, 128).U16(4, 128).U8(6, 0x10).I16(8, -96).U8(10, 0x80);
  Data.Block.U8(17, 75);
  Data.Items = {MarkEntry(itFermata, 1, TMarkRecord())};
  Data.FontName = "Times New Roman";
  for (uint16_t Version : {1, 2, 3}) {
    TRecordWriter W;
    WriteRestRecord(W, Version, Data);
    W.U8(0x77);
    TMemoryStream S = W.Stream();
    TFakeItemOwner Measure;
    auto *Rest = new TNvPause(&Measure);
    Rest->LoadFromStream(S);
    EXPECT_EQ(S.ReadU8(), 0x77);
    EXPECT_EQ(Rest->Start(), 256);
    EXPECT_EQ(Rest->VerticalOffset(), -96);
    EXPECT_EQ(Rest->Flags(), TNvPause::pfHidden);
    EXPECT_EQ(Rest->Size(), 75);
    EXPECT_EQ(Rest->ItemCount(), Version > 1 ? 1 : 0);
    EXPECT_EQ(Rest->FontName(), Version > 2 ? "Times New Roman" : "");
    EXPECT_EQ(Rest->VoiceAddress.Staff, 1);
  }
}

// A record with a block only, without attached items or font name.
TAttachingRecord OfBlock(const TFixedBlock &Block)
{
  TAttachingRecord Record;
  Record.Block = Block;
  return Record;
}

TAttachingRecord GraceGroup(std::initializer_list<uint16_t> Lengths)
{
  TAttachingRecord Group;
  Group.Block = TFixedBlock(kGraceBlock);
  Group.Block.U16(0, 384).U8(2, 0x01).U8(3, 0x10).U8(7, 1).I16(8, -24);
  // The stored starts 100, 107 and 114 deliberately do not follow from the lengths, so a test can
  // tell starts that were kept from starts that were rebuilt.
  uint16_t Stored = 100;
  for (uint16_t Length : Lengths) {
    TAttachingRecord Note;
    Note.Block = NoteBlock(0x53, Stored, Length);
    Group.Items.push_back(NoteEntry(3, Note));
    Stored += 7;
  }
  return Group;
}

// The document's version decides here, not the record's, which is 2 throughout. Up to 1025 the
// starts are summed from the lengths: 32, 32, 64 gives 0, 32, 64. From 1026 on they are kept as
// stored.
TEST(GraceRecord, OlderDocumentsGetRunningStarts)
{
  for (uint16_t DocumentVersion : {1024, 1025, 1026, 1028}) {
    TRecordWriter W;
    WriteGraceRecord(W, 2, GraceGroup({32, 32, 64}));
    TMemoryStream Bytes = W.Stream();
    TNvRecordStream S(Bytes, DocumentVersion);
    TFakeItemOwner Measure;
    auto *Group = new TNvVorschlag(&Measure);
    Group->LoadFromStream(S);
    EXPECT_EQ(S.Position(), int64_t(W.Size()));
    ASSERT_EQ(Group->NoteCount(), 3);
    EXPECT_EQ(Group->Start(), 384);
    EXPECT_EQ(Group->Flags(), TNvVorschlag::gfSlashed);
    EXPECT_EQ(Group->Spacing(), 1);
    EXPECT_EQ(Group->XShift(), -24);
    const bool Rebuilt = DocumentVersion <= 1025;
    EXPECT_EQ(Group->GetNote(0)->Start(), Rebuilt ? 0 : 100) << DocumentVersion;
    EXPECT_EQ(Group->GetNote(1)->Start(), Rebuilt ? 32 : 107);
    EXPECT_EQ(Group->GetNote(2)->Start(), Rebuilt ? 64 : 114);
    // The note's direct owner is the group, so the measure has to be found through it.
    EXPECT_EQ(Group->GetNote(2)->OwnerMeasure(), Measure.OwnerAsMeasure());
    EXPECT_EQ(Group->GetNote(2)->VoiceAddress.Part, 3) << "grace notes see the measure";
  }
}

// A rest and a clef stand among the entries. Both must be read past without being kept, so that
// the notes behind them load and the reader ends at the marker.
TEST(GraceRecord, OnlyNotesBecomeGraceNotes)
{
  TAttachingRecord Group = GraceGroup({32});
  Group.Items.insert(Group.Items.begin(), RestEntry(3, OfBlock(TFixedBlock(kRestBlock))));
  Group.Items.push_back(MarkEntry(itClef, 1, TMarkRecord()));
  Group.Items.push_back(NoteEntry(3, OfBlock(NoteBlock(0x40, 0, 16)), itNoteHead));
  TRecordWriter W;
  WriteGraceRecord(W, 2, Group);
  W.U8(0x77);
  TMemoryStream S = W.Stream();
  TFakeItemOwner Measure;
  TNvVorschlag Grace(&Measure);
  Grace.LoadFromStream(S);
  EXPECT_EQ(S.ReadU8(), 0x77);
  ASSERT_EQ(Grace.NoteCount(), 2);
  EXPECT_EQ(Grace.GetNote(0)->ItemType(), itNote);
  EXPECT_EQ(Grace.GetNote(1)->ItemType(), itNoteHead);
  // An index past the last note answers null.
  EXPECT_EQ(Grace.GetNote(2), nullptr);

  TRecordWriter Old;
  WriteGraceRecord(Old, 1, Group);
  TMemoryStream T = Old.Stream();
  TNvVorschlag Empty(&Measure);
  Empty.LoadFromStream(T);
  EXPECT_EQ(Empty.NoteCount(), 0) << "version 1 stores no notes";
}

// The control values are 16-bit numbers from byte 12 on, so Control(3) lies at 12 + 3 * 2 = 18.
TEST(LigaRecord, ReadsItsBlockAndNormalizesItsShape)
{
  TFixedBlock Block(kLigaBlock);
  Block.I16(0, 256).U8(2, 0x11).U8(3, TNvLiga::lfTie).I16(4, 10).I16(6, -3).I16(8, -10);
  Block.I16(12, 5).I16(18, -7).U32(20, 0xFF);
  TRecordWriter W;
  W.Record(1, Block);
  TMemoryStream S = W.Stream();
  TNvLiga Tie(nullptr);
  Tie.LoadFromStream(S);
  EXPECT_EQ(Tie.Span(), 256);
  EXPECT_EQ(Tie.EndStaffVoice(), 0x11);
  EXPECT_EQ(Tie.Control(0), 5);
  EXPECT_EQ(Tie.Control(3), -7);
  EXPECT_EQ(Tie.Color(), 0xFFu);

  struct Case
  {
    uint8_t Flags;
    bool StemDown;
    int16_t StartX, EndX;
    int16_t NewStartX, NewEndX;
  };
  // Offsets of up to 16 either way are replaced by fixed ones, which depend on the side of the
  // slur and the stem; 17 is kept. With lfFromStemEnd nothing changes, even at 10.
  const Case Cases[] = {
      {0, false, 10, -10, 32, 0},   {TNvLiga::lfBelow, false, 10, -10, 0, -32},
      {0, true, 10, -10, 0, 0},     {TNvLiga::lfFromStemEnd, false, 10, -10, 10, -10},
      {0, false, 17, -17, 17, -17}, {0, false, -16, 16, 32, 0},
  };
  for (const Case &C : Cases) {
    TNvNote Note(nullptr);
    Note.SetFlags(C.StemDown ? TNvNote::nfStemDown : 0);
    // The slur has to hang on a note, because NormalizeShape takes the stem direction from its
    // owner.
    auto *Slur = new TNvLiga(&Note);
    Slur->SetFlags(C.Flags);
    Slur->SetStartX(C.StartX);
    Slur->SetEndX(C.EndX);
    Slur->NormalizeShape();
    EXPECT_EQ(Slur->StartX(), C.NewStartX) << int(C.Flags) << " " << C.StemDown;
    EXPECT_EQ(Slur->EndX(), C.NewEndX) << int(C.Flags) << " " << C.StemDown;
  }
}

// Effects clamp the pitch as notes do: 0x5C has step 12, which becomes 6 and gives 0x56.
TEST(EffectRecord, ReadsItsBlockAndClampsThePitch)
{
  TFixedBlock Block(kEffectBlock);
  Block.U8(0, 0x5C).U16(2, 64).U16(4, 32).U8(6, 90).U8(7, 52).U8(8, 143);
  TRecordWriter W;
  W.Record(1, Block.Resized(12)).U8(0x77);
  TMemoryStream S = W.Stream();
  TNvEffect Effect(nullptr);
  Effect.LoadFromStream(S);
  EXPECT_EQ(S.ReadU8(), 0x77);
  EXPECT_EQ(Effect.Pitch(), 0x56);
  EXPECT_EQ(Effect.Start(), 64);
  EXPECT_EQ(Effect.Length(), 32);
  EXPECT_EQ(Effect.Velocity(), 90);
  EXPECT_EQ(Effect.Accidental(), 52);
  EXPECT_EQ(Effect.Origin(), 143);
}

// Assign replaces the target's items with new ones in the same order, owned by the copy. The
// source gets a tuplet with words, an accidental and a slur, so that both item classes are copied.
TEST(NoteAssign, DeepCopyMakesNewAttachedItems)
{
  TFakeItemOwner Measure;
  TNvNote Source(&Measure);
  Source.SetPitch(0x43);
  Source.SetFontName("Arial");
  auto *Tuplet = static_cast<TNvMark *>(CreateItemOfKind(itTuplet, &Source));
  Tuplet->SetKind(3);
  Tuplet->Words() = {43, 43, 42};
  auto *Accidental = static_cast<TNvMark *>(CreateItemOfKind(itAccidental, &Source));
  Accidental->SetKind(4);
  auto *Slur = static_cast<TNvLiga *>(CreateItemOfKind(itLiga, &Source));
  Slur->SetSpan(300);
  new TNvItem(&Source); // an item of no known type is left out of the copy

  TNvNote Copy(&Measure);
  CreateItemOfKind(itDots, &Copy); // replaced by the copy
  Copy.Assign(Source);
  EXPECT_EQ(Copy.Pitch(), 0x43);
  EXPECT_EQ(Copy.FontName(), "Arial");
  ASSERT_EQ(Copy.ItemCount(), 3);
  for (int I = 0; I < 3; ++I) {
    EXPECT_NE(Copy.GetItem(I), Source.GetItem(I));
    EXPECT_EQ(Copy.GetItem(I)->Owner(), &Copy);
    EXPECT_EQ(Copy.GetItem(I)->ItemType(), Source.GetItem(I)->ItemType());
    // Compares the raw blocks, so fields without a check of their own are covered too.
    EXPECT_TRUE(std::equal(Copy.GetItem(I)->Record().begin(), Copy.GetItem(I)->Record().end(),
                           Source.GetItem(I)->Record().begin()));
  }
  auto *CopiedTuplet = static_cast<TNvMark *>(Copy.GetItem(0));
  EXPECT_EQ(CopiedTuplet->Words(), (std::vector<uint16_t>{43, 43, 42}));
  // Changes the copy and then looks at the source: shared words or a shared slur would show the
  // new values there.
  CopiedTuplet->Words()[0] = 1;
  static_cast<TNvLiga *>(Copy.GetItem(2))->SetSpan(1);
  EXPECT_EQ(Tuplet->Words()[0], 43) << "the source is untouched";
  EXPECT_EQ(Slur->Span(), 300);

  TNvPause Rest(nullptr);
  EXPECT_THROW(Rest.Assign(Source), EConvertError) << "a note is no rest";

  // The constructor enters each note in its group, so no further call is needed. Copying a group
  // has to copy its notes as well.
  TNvVorschlag Group(nullptr);
  new TNvNote(&Group);
  new TNvNote(&Group);
  TNvVorschlag GroupCopy(nullptr);
  GroupCopy.Assign(Group);
  EXPECT_EQ(GroupCopy.NoteCount(), 2);
  EXPECT_NE(GroupCopy.GetNote(0), Group.GetNote(0));
}

} // namespace
} // namespace nv
