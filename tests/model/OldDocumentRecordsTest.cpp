// The records of the older documents at every version that changes their
// layout: notes, rests, attached records, other measure records, column
// marks and page objects load into the same model; staff splits, ties,
// tuplets and damaged part records.
#include <gtest/gtest.h>

#include "model/OldDocumentFixture.h"
#include "model/items/NvLyricItems.h"
#include "model/items/NvPageObjects.h"
#include "model/notation/NvNotation.h"
#include "model/score/NvPage.h"
#include "support/RecordWriter.h"

namespace nv::test {
namespace {

class OldDocumentRecordsTest : public OldDocumentFixture
{
};

TEST_F(OldDocumentRecordsTest, EveryVersionLoadsTheSameRecords)
{
  for (const TVariant &Variant : kVariants) {
    SCOPED_TRACE(testing::Message() << "version " << Variant.Version);
    const bool Rests = Variant.First == 0xF5;
    ASSERT_EQ(Load(EveryRecordDocument(Variant)), "");
    ASSERT_EQ(Piece()->PartCount(), 1);
    const auto Notes = this->Notes();
    ASSERT_EQ(Notes.size(), 2u);
    const TNvNote &C = *Notes[0];
    EXPECT_EQ(C.Pitch(), 0x40);
    EXPECT_EQ(C.Start(), 0);
    EXPECT_EQ(C.Value(), 128);
    EXPECT_EQ(C.Length(), 128);
    EXPECT_EQ(C.PlayLength(), 96);
    EXPECT_EQ(C.Velocity(), 90);
    EXPECT_EQ(C.StemLength(), 24);
    const TNvNote &E = *Notes[1];
    EXPECT_EQ(E.Pitch(), 0x42);
    EXPECT_EQ(E.Start(), 128);
    EXPECT_EQ(E.Value(), 64);
    EXPECT_EQ(E.Velocity(), 64) << "velocity 0 reads as 64";
    EXPECT_EQ((E.Flags() & TNvNote::nfStemDown) != 0, true);
    // Attached: the dot and the accidental on the note, the staccato placed
    // in the measure at the note's start.
    ASSERT_EQ(C.ItemCount(), Variant.Version >= 816 && Variant.First == 0xF5 ? 3 : 2);
    EXPECT_EQ(C.GetItem(0)->ItemType(), itDots);
    EXPECT_EQ(C.GetItem(1)->ItemType(), itAccidental);
    EXPECT_EQ(static_cast<TNvMark *>(C.GetItem(1))->Kind(), 1);
    const auto Staccato = ItemsOf(*Measure(), itStaccato);
    ASSERT_EQ(Staccato.size(), 1u);
    EXPECT_EQ(Staccato[0]->Start(), 0);
    EXPECT_EQ(Staccato[0]->Flags(), 0x10);
    const auto Dynamics = ItemsOf(*Measure(), itDynamics);
    ASSERT_EQ(Dynamics.size(), 1u);
    EXPECT_EQ(Dynamics[0]->Kind(), 2);
    EXPECT_EQ(Dynamics[0]->Start(), 128);
    const auto Lyrics = ItemsOf<TNvLyric>(*Measure(), itLyric);
    ASSERT_EQ(Lyrics.size(), 1u);
    EXPECT_EQ(Lyrics[0]->Lines().Strings(0), "la");
    EXPECT_EQ(Lyrics[0]->FontName(), "Arial");
    const auto Chords = ItemsOf<TNvChord>(*Measure(), itChord);
    ASSERT_EQ(Chords.size(), 1u);
    EXPECT_EQ(Chords[0]->Start(), 128);
    ASSERT_EQ(Chords[0]->Runs().size(), 1u);
    EXPECT_EQ(Chords[0]->Runs()[0].Text, "C7");
    EXPECT_EQ(Chords[0]->Runs()[0].Style(), 1);
    EXPECT_EQ(Chords[0]->Color(), 0xFFu);
    const auto Bends = ItemsOf<TNvBend>(*Measure(), itBend);
    ASSERT_EQ(Bends.size(), 1u);
    EXPECT_EQ(Bends[0]->FirstWidth(), 80);
    EXPECT_EQ(Bends[0]->SecondWidth(), 160);
    EXPECT_EQ(Bends[0]->ThirdWidth(), 0) << "a point left of the one before";
    EXPECT_EQ(Bends[0]->Height(), 80);
    // The rest of the 0xF5 variant, with its dot; the filler rests elsewhere.
    const auto RestItems = ItemsOf<TNvPause>(*Measure(), itRest);
    const auto Stored = std::find_if(RestItems.begin(), RestItems.end(), [](TNvPause *R) {
      return R->Start() == 256 && R->Value() == 256 && !(R->Flags() & TNvPause::pfHidden);
    });
    ASSERT_EQ(Stored != RestItems.end(), Rests);
    if (Rests) {
      EXPECT_EQ((*Stored)->ItemCount(), Variant.Version >= 640 ? 1 : 0);
    }
    // Column marks: the tempo, one repeat start of two, the measure number.
    TNvColumn &Column = *Piece()->GetColumn(0);
    const auto Tempo = ItemsOf(Column, itTempo);
    ASSERT_EQ(Tempo.size(), 1u);
    EXPECT_EQ(Tempo[0]->Value(), 90);
    EXPECT_EQ(Tempo[0]->Kind(), 2);
    EXPECT_EQ(ItemsOf(Column, itRepeatStart).size(), 1u);
    EXPECT_EQ(ItemsOf(Column, itMeasureNumber).size(), 2u);
    // The line belongs to the score (one part record), origin 1000.
    const auto Lines = ItemsOf<TNvLine>(Score, itLine);
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0]->X1(), 80);
    EXPECT_EQ(Lines[0]->Y1(), -8000);
    EXPECT_EQ(Lines[0]->Page(), 2);
    EXPECT_EQ(Lines[0]->PenWidth(), 2);
  }
}

// A 0xFA document counts 8 ticks per old unit: old start 8 is tick 64.
TEST_F(OldDocumentRecordsTest, FixedVariantTimesAreEightTicksAUnit)
{
  TOldMeasure M;
  TBytes Note = OldNoteRecord(768, {.Start = 0, .Value = 64, .Length = 64});
  Note[11] = 8; // old start
  M.Notes.push_back({Note});
  ASSERT_EQ(Load(OneMeasureDocument({M}, 0xFA)), "");
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0]->Start(), 64);
}

TEST_F(OldDocumentRecordsTest, OnePartRecordSplitsItsStaves)
{
  struct TCase
  {
    int Staves;
    std::vector<uint16_t> Split;
    std::vector<int> Parts; // staves per part
  };
  for (const TCase &C : {TCase{5, {}, {1, 1, 1, 1, 1}}, TCase{2, {}, {2}}, TCase{5, {2, 3}, {2, 3}},
                         TCase{3, {1}, {1, 2}}, TCase{4, {9}, {1, 1, 1, 1}}}) {
    SCOPED_TRACE(C.Staves);
    std::vector<TOldMeasure> Staves(size_t(C.Staves));
    TOldDocument D = OneMeasureDocument(Staves);
    D.Parts[0].Split = C.Split;
    D.Parts[0].BraceKind = 2;
    ASSERT_EQ(Load(D), "");
    ASSERT_EQ(Piece()->PartCount(), int(C.Parts.size()));
    for (size_t P = 0; P < C.Parts.size(); ++P) {
      EXPECT_EQ(Part(int(P))->StaffCount(), C.Parts[P]);
      const auto Braces = ItemsOf(*Measure(int(P)), itBrace);
      EXPECT_EQ(Braces.size(), C.Parts[P] > 1 ? 1u : 0u);
      if (!Braces.empty()) {
        EXPECT_EQ(Braces[0]->Kind(), 2);
      }
    }
  }
}

TEST_F(OldDocumentRecordsTest, SeveralPartRecordsKeepTheirStavesAndPageObjects)
{
  TOldDocument D = OneMeasureDocument({TOldMeasure(), TOldMeasure()});
  D.Parts.push_back(OldPart({OldStaff({TOldMeasure()})}));
  TBytes Text(17, 0);
  Text[0] = 0x3D;
  Text[2] = 10;
  Text[9] = 0x08; // every page
  TBytes Rect(27, 0);
  Rect[0] = 0x40;
  D.Parts[1].PageObjects = {
      {Text, Written([](TRecordWriter &W) { W.ShortString("Arial").StringList({"Title"}); })},
      {Rect, {}}};
  D.Parts[1].Name = "Second";
  D.Parts[1].Rows = {{.Left = 5, .Right = 2, .StaffOffsets = {0, 3}}};
  ASSERT_EQ(Load(D), "");
  ASSERT_EQ(Piece()->PartCount(), 2);
  EXPECT_EQ(Part(0)->StaffCount(), 2);
  EXPECT_EQ(Part(1)->StaffCount(), 1);
  EXPECT_EQ(Part(1)->Name(), "Second");
  EXPECT_EQ(ItemsOf(*Measure(0), itBrace).size(), 1u);
  // Texts go to the part, rectangles always to the score.
  const auto Texts = ItemsOf<TNvText>(*Part(1), itText);
  ASSERT_EQ(Texts.size(), 1u);
  EXPECT_EQ(Texts[0]->X(), 80);
  EXPECT_EQ(Texts[0]->Page(), 0);
  EXPECT_EQ(Texts[0]->Lines().Strings(0), "Title");
  EXPECT_EQ(ItemsOf<TNvRectangle>(Score, itRectangle).size(), 1u);
  // The rows go into the part's own arrays; right indents x 8 there.
  const TNvSpacingArrays &Spacing = Part(1)->Spacing();
  ASSERT_EQ(Spacing.SystemIndent.size(), 1u);
  EXPECT_EQ(Spacing.SystemIndent[0], 40);
  EXPECT_EQ(Spacing.SystemRightAdjust[0], 16);
  ASSERT_EQ(Spacing.StaffLineSpace.size(), 2u);
  EXPECT_EQ(Spacing.StaffLineSpace[1], 24);
}

TEST_F(OldDocumentRecordsTest, RowsOfOnePartRecordGoToThePiece)
{
  TOldDocument D = OneMeasureDocument({TOldMeasure(), TOldMeasure()});
  D.Parts[0].Rows = {{.Left = 1, .Right = 2, .SpacingSet = 1, .SpacingKind = 2, .PerSystem = 4},
                     {.Left = 3, .SpacingSet = 1, .FixedInterval = 1, .StaffOffsets = {0, 5}}};
  ASSERT_EQ(Load(D), "");
  const TNvSpacingArrays &Spacing = Piece()->Spacing();
  ASSERT_EQ(Spacing.SystemIndent.size(), 2u);
  EXPECT_EQ(Spacing.SystemIndent[1], 24);
  EXPECT_EQ(Spacing.SystemRightAdjust[0], -16);
  EXPECT_EQ(Spacing.SystemAlign[0], 104);
  EXPECT_EQ(Spacing.SystemAlign[1], 10);
  // Staff line (2 staves x row 1 + position 1).
  ASSERT_EQ(Spacing.StaffLineSpace.size(), 4u);
  EXPECT_EQ(Spacing.StaffLineSpace[3], 40);
}

// A tie or slur record stands on the note where the curve ends and points
// back at the note it starts from, which owns it: across a barline as
// inside a measure.
TEST_F(OldDocumentRecordsTest, TiesAndSlursEndAtTheNoteThatCarriesThem)
{
  TOldMeasure First, Second;
  First.Notes.push_back({OldNoteRecord(880, {.Start = 384, .Value = 128, .Length = 128})});
  TOldMeasure::TNote Tied{OldNoteRecord(880, {.Start = 0, .Value = 128, .Length = 128})};
  // Beyond the staff's note list: skipped, and the next records are read.
  Tied.Attached = {OldTieRecord(151, 0, 0, 7), OldTieRecord(151, 0, 0, 0, 1, 2)};
  TOldMeasure::TNote Slurred{
      OldNoteRecord(880, {.Step = 4, .Start = 128, .Value = 128, .Length = 128})};
  Slurred.Attached = {OldTieRecord(152, 0, 0, 0), OldTieRecord(151, 0, 1, 0),
                      OldTieRecord(151, 0, 1, 1)}; // from itself: nothing
  Second.Notes.push_back(Tied);
  Second.Notes.push_back(Slurred);
  TOldDocument D;
  D.Parts.push_back(OldPart({OldStaff({First, Second})}));
  ASSERT_EQ(Load(D), "");

  const auto FromFirst = ItemsOf<TNvLiga>(*Notes(0, 0)[0], itLiga);
  ASSERT_EQ(FromFirst.size(), 2u);
  EXPECT_EQ(FromFirst[0]->Flags() & (TNvLiga::lfTie | TNvLiga::lfBelow), TNvLiga::lfTie)
      << "a tie across the barline";
  EXPECT_EQ(FromFirst[0]->Span(), 128);
  EXPECT_EQ(FromFirst[1]->Flags() & (TNvLiga::lfTie | TNvLiga::lfBelow), TNvLiga::lfBelow);
  EXPECT_EQ(FromFirst[1]->Span(), 256);
  const auto Second0 = Notes(0, 1);
  ASSERT_EQ(Second0.size(), 2u);
  const auto Inside = ItemsOf<TNvLiga>(*Second0[0], itLiga);
  ASSERT_EQ(Inside.size(), 1u);
  EXPECT_EQ(Inside[0]->Flags() & TNvLiga::lfTie, 0) << "another pitch: a slur";
  EXPECT_EQ(Inside[0]->Span(), 128);
  EXPECT_TRUE(ItemsOf<TNvLiga>(*Second0[1], itLiga).empty());
}

// Slots: round(span (i + 1) / n) div (i + 1), the last the rest of the span;
// the notes inside snap to them.
TEST_F(OldDocumentRecordsTest, TupletSlotsCoverTheSpan)
{
  struct TCase
  {
    uint16_t Version;
    uint8_t N;
    std::vector<uint16_t> Slots;
  };
  for (const TCase &C :
       {TCase{880, 3, {43, 42, 43}}, TCase{851, 3, {43, 42, 43}},
        // Below 851 the slots still add up to the span.
        TCase{850, 3, {43, 42, 43}}, TCase{880, 0, {}}, TCase{880, 5, {77, 77, 76, 76, 78}}}) {
    SCOPED_TRACE(testing::Message() << C.Version << " " << int(C.N));
    TOldMeasure M;
    for (int Start : {0, 40, 84})
      M.Notes.push_back({OldNoteRecord(C.Version, {.Start = Start, .Value = 64, .Length = 40})});
    const int Value = C.N == 5 ? 96 : 64;
    M.Others.push_back(OldTupletRecord(C.Version, 0, C.N, Value, 0, -4, {10, 10, 10}));
    ASSERT_EQ(Load(OneMeasureDocument({M}, 0xF5, C.Version)), "");
    const auto Tuplets = ItemsOf(*Measure(), itTuplet);
    ASSERT_EQ(Tuplets.size(), 1u);
    EXPECT_EQ(Tuplets[0]->Words(), C.Slots);
    EXPECT_EQ(Tuplets[0]->YOffset(), -4);
    int Sum = 0;
    for (uint16_t Slot : C.Slots)
      Sum += Slot;
    if (!C.Slots.empty()) {
      EXPECT_EQ(Sum, TupletSpanOf(*Tuplets[0]));
    }
    if (C.N == 3) {
      const auto Notes = this->Notes();
      ASSERT_EQ(Notes.size(), 3u);
      EXPECT_EQ(Notes[1]->Start(), 43);
      EXPECT_EQ(Notes[1]->Length(), 42);
      EXPECT_EQ(Notes[2]->Start(), 85);
      EXPECT_EQ(Notes[2]->BeamFlags() & kBeamJoinMask, 0);
    }
  }
}

// A measure record that fails inside is skipped by its length: the next
// measure is read from its own place, and the load says the document is
// damaged. A part record without its marker reads nothing, and the next
// part record is read.
TEST_F(OldDocumentRecordsTest, DamagedRecordsAreSkippedByTheirLength)
{
  TOldMeasure Damaged, Next;
  TOldMeasure::TNote Note{OldNoteRecord(880, {.Start = 0})};
  Note.Attached = {{{153}, {0xFF, 0xFF}}}; // three words announced, one there
  Damaged.Notes.push_back(Note);
  Next.Notes.push_back({OldNoteRecord(880, {.Step = 3, .Start = 128})});
  TOldDocument D;
  D.Parts.push_back(OldPart({OldStaff({Damaged, Next})}));
  D.Parts.insert(D.Parts.begin(), OldPart({}));
  D.Parts[0].Present = false;
  D.Parts[1].Name = "Intact";
  ASSERT_EQ(Load(D), kDamagedDocumentMessage);
  ASSERT_EQ(Piece()->PartCount(), 2);
  EXPECT_GE(Part(0)->StaffCount(), 1) << "an empty part still gets a staff";
  EXPECT_EQ(Part(1)->Name(), "Intact");
  ASSERT_EQ(Part(1)->MeasureCount(), 2);
  const auto Notes = this->Notes(1, 1);
  ASSERT_EQ(Notes.size(), 1u);
  EXPECT_EQ(Notes[0]->Pitch(), 0x43);
  EXPECT_EQ(Notes[0]->Start(), 128);
}

TEST_F(OldDocumentRecordsTest, GraceGroupsWithTheirSlur)
{
  for (uint16_t Version : {uint16_t(863), uint16_t(864)}) {
    SCOPED_TRACE(Version);
    TOldMeasure M;
    TOldMeasure::TNote Note{OldNoteRecord(Version, {.Start = 128})};
    Note.Attached = {OldGraceRecord(Version, 0x80 | 0x40 | 0x20, 32, {{5, 1, 0}, {5, 2, 32}})};
    M.Notes.push_back(Note);
    ASSERT_EQ(Load(OneMeasureDocument({M}, 0xF5, Version)), "");
    const auto Groups = ItemsOf<TNvVorschlag>(*Measure(), itVorschlag);
    ASSERT_EQ(Groups.size(), 1u);
    const TNvVorschlag &Group = *Groups[0];
    EXPECT_EQ(Group.Start(), 128);
    EXPECT_EQ(Group.Flags(), TNvVorschlag::gfAfter | TNvVorschlag::gfSlashed);
    ASSERT_EQ(Group.NoteCount(), 2);
    EXPECT_EQ(Group.GetNote(0)->Pitch(), 0x51);
    EXPECT_EQ(Group.GetNote(1)->Start(), 32);
    EXPECT_EQ(Group.GetNote(0)->Value(), 32);
    EXPECT_EQ(Group.GetNote(0)->Velocity(), 80);
    EXPECT_EQ(ItemsOf<TNvLiga>(*Group.GetNote(0), itLiga).size(), 1u);
  }
}

// Measure records: clef, key and time records, and a staff without
// measures gets a treble clef.
TEST_F(OldDocumentRecordsTest, ClefKeyAndTimeRecords)
{
  TOldMeasure M;
  M.Clef = {4, 0, 0};
  M.Key = {33};
  M.Time = {1, 0, 8, 6}; // 6/8
  M.Notes.push_back({OldNoteRecord(880, {.Start = 0, .Value = 128, .Length = 128})});
  TOldDocument D = OneMeasureDocument({M});
  D.Parts[0].Staves.push_back(OldStaff({}));
  ASSERT_EQ(Load(D), "");
  const auto Clefs = ItemsOf(*Measure(), itClef);
  ASSERT_EQ(Clefs.size(), 2u);
  EXPECT_EQ(Measure()->GetItem(0)->ItemType(), itKeySignature);
  EXPECT_EQ(static_cast<TNvMark *>(Measure()->GetItem(0))->Kind(), 3);
  const auto Times = ItemsOf(*Piece()->GetColumn(0), itTimeSignature);
  ASSERT_EQ(Times.size(), 1u);
  EXPECT_EQ(Times[0]->Value(), 0x0608);
}

} // namespace
} // namespace nv::test
