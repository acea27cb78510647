// The header of the older documents: every gate of the header version, the
// view state it carries (cursor, zoom, tempo scale, ruler) and the score
// settings it maps, and a score without a view.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/OldDocumentFixture.h"
#include "model/score/NvPage.h"

namespace nv::test {
namespace {

class OldDocumentHeaderTest : public OldDocumentFixture
{
protected:
  static TOldDocument Document(uint16_t H)
  {
    TOldDocument D = OneMeasureDocument({TOldMeasure()});
    D.Header.Version = H;
    return D;
  }
  bool Called(const std::string &Name)
  {
    return std::find(View.Calls.begin(), View.Calls.end(), Name) != View.Calls.end();
  }
};

TEST_F(OldDocumentHeaderTest, FullHeaderMapsEveryField)
{
  TOldDocument D = Document(33);
  TOldHeader &H = D.Header;
  H.CursorPage = 3;
  H.Tempo = 96;
  H.Zoom = 150;
  H.TimeWord = 0x0308;
  H.PieceSignature = 0x0203;
  H.Skipped = {TBytes(2 * (192 / 8), 0xEE)};
  H.Spread = 1;
  H.Justify = 0;
  H.Composer = "Composer";
  H.Strings = {"one", "two"};
  H.FillerBarlines = 1;
  H.MeasureNumbers = 0;
  H.Scale = 80;
  H.FillerSystems = 1;
  H.Join = 3;
  H.FirstMeasure = 4;
  H.NoteHeads = {{"Cross", {1, 2, 3}, {"x"}}};
  H.AlignA = 2;
  H.AlignM = 4;
  H.Percussion = {{{35, 1, 2, 3, 4, 5, 6, 7, 8}, "Kick"}};
  H.TimeStyle = 2;
  H.Rights = "Rights";
  H.TempoScale = 120;
  H.JoinK = 2;
  H.Width = 200;
  H.Interval = 7;
  H.Ruler = false;
  ASSERT_EQ(Load(D), "");

  EXPECT_EQ(Score.StemLength(), 24);
  EXPECT_EQ(Piece()->Tempo(), 96);
  EXPECT_EQ(Piece()->TimeSignature(), 0x0203);
  EXPECT_TRUE(Score.SpreadPages());
  EXPECT_FALSE(Score.JustifyFull());
  EXPECT_EQ(Score.Composer, "Composer");
  EXPECT_EQ(Score.Rights, "Rights");
  ASSERT_EQ(Score.StringList().Count(), 2);
  EXPECT_EQ(Score.StringList().Strings(1), "two");
  EXPECT_TRUE(Score.PrintFillerBarlines());
  EXPECT_FALSE(Score.PrintMeasureNumbers());
  EXPECT_TRUE(Score.PrintFillerSystems());
  EXPECT_EQ(Score.Scale(), 80);
  EXPECT_EQ(Score.AutoJoin(), 0); // j = 3, k = 2 keeps it
  EXPECT_EQ(Score.Align(), 104);
  ASSERT_EQ(Score.PercussionMap().size(), 1u);
  EXPECT_EQ(Score.PercussionMap()[0].Name, "Kick");
  EXPECT_EQ(Score.PercussionMap()[0].Bytes[0], 35);
  EXPECT_DOUBLE_EQ(Score.Page().Tenths(TNvPageLength::Width), 2000);
  EXPECT_DOUBLE_EQ(Score.Page().Tenths(TNvPageLength::Interval), 70);
  EXPECT_FALSE(View.RuleVisibleValue);
  EXPECT_EQ(View.ZoomValue, 150);
  EXPECT_EQ(View.TempoScaleValue, 120);

  // Column 0: the time signature with its style and the measure number.
  TNvColumn &Column = *Piece()->GetColumn(0);
  const auto Times = ItemsOf(Column, itTimeSignature);
  ASSERT_EQ(Times.size(), 1u);
  EXPECT_EQ(Times[0]->Value(), 0x0308);
  EXPECT_EQ(Times[0]->Flags(), 2);
  EXPECT_EQ(Times[0]->FontStyle(), 1);
  const auto Numbers = ItemsOf(Column, itMeasureNumber);
  ASSERT_EQ(Numbers.size(), 1u);
  EXPECT_EQ(Numbers[0]->Value(), 5) << "the header holds the first number - 1";
  // The view read the stored cursor, then went to the start.
  const std::vector<std::string> Start = {"ReadPage", "ReadPart", "ReadMeasure", "ReadPosition"};
  EXPECT_NE(std::search(View.Calls.begin(), View.Calls.end(), Start.begin(), Start.end()),
            View.Calls.end());
  EXPECT_EQ(View.CursorState.Page, 0);
  EXPECT_EQ(View.CursorState.Part, 0);
}

// Each field is read only above its gate: a header that stops early leaves
// the later settings at their defaults and still reads the parts.
TEST_F(OldDocumentHeaderTest, FieldsAboveTheHeaderVersionKeepTheirDefaults)
{
  struct TCase
  {
    uint16_t H;
    bool Tempo, Zoom, Scale, Align, TempoScale;
  };
  for (const TCase &C :
       {TCase{0, false, false, false, false, false}, TCase{6, true, false, false, false, false},
        TCase{8, true, true, false, false, false}, TCase{20, true, true, true, false, false},
        TCase{26, true, true, true, true, false}, TCase{32, true, true, true, true, true}}) {
    SCOPED_TRACE(C.H);
    View.Calls.clear();
    View.ZoomValue = 100;
    View.TempoScaleValue = 100;
    TOldDocument D = Document(C.H);
    D.Header.Tempo = 77;
    D.Header.Zoom = 300;
    D.Header.Scale = 90;
    D.Header.AlignA = 2;
    D.Header.TempoScale = 200;
    const int Scale = TNvScore().Scale();
    ASSERT_EQ(Load(D), "");
    EXPECT_EQ(Piece()->Tempo() == 77, C.Tempo);
    EXPECT_EQ(View.ZoomValue == 300, C.Zoom);
    EXPECT_EQ(Score.Scale(), C.Scale ? 90 : Scale);
    EXPECT_EQ(Score.Align() == 101, C.Align);
    EXPECT_EQ(View.TempoScaleValue == 200, C.TempoScale);
    EXPECT_EQ(Called("ReadPage"), C.H > 0);
    ASSERT_EQ(Piece()->PartCount(), 1);
    EXPECT_EQ(Part()->StaffCount(), 1);
  }
}

// The header holds the first measure number less one; without the field
// the numbers start at 1. The mark's value is a 16-bit word (0: numbered
// from 1).
TEST_F(OldDocumentHeaderTest, TheFirstMeasureNumberIsTheStoredValuePlusOne)
{
  struct TCase
  {
    uint16_t H;
    int32_t Stored;
    uint16_t Value;
  };
  for (const TCase &C : {TCase{22, 9, 1}, TCase{23, 0, 1}, TCase{23, 4, 5}, TCase{23, -7, 0},
                         TCase{23, 70000, 0xFFFF}}) {
    SCOPED_TRACE(C.Stored);
    TOldDocument D = Document(C.H);
    D.Header.FirstMeasure = C.Stored;
    ASSERT_EQ(Load(D), "");
    const auto Numbers = ItemsOf(*Piece()->GetColumn(0), itMeasureNumber);
    ASSERT_EQ(Numbers.size(), 1u);
    EXPECT_EQ(Numbers[0]->Value(), C.Value);
  }
}

// Note-head definitions join the score's note-head list, which notes of head
// kind 5 and up draw from: the three values, the glyph (the first byte of
// the last string of the '=' sub-record), 100 percent and the music font.
TEST_F(OldDocumentHeaderTest, NoteHeadDefinitionsJoinTheNoteHeadList)
{
  TOldDocument D = Document(33);
  D.Header.NoteHeads = {{"Cross", {1, 2, 0x0103}, {"ab", "x"}},
                        {"Diamond", {0, 0, 0}, {"\u00D2"}}}; // code 0xD2
  ASSERT_EQ(Load(D), "");
  const std::vector<TNvPercussionKit> &Heads = Score.PercussionKits();
  ASSERT_EQ(Heads.size(), 2u);
  EXPECT_EQ(Heads[0].Name, "Cross");
  EXPECT_EQ(Heads[0].Data[0], 1);
  EXPECT_EQ(Heads[0].Data[2], 2);
  EXPECT_EQ(Heads[0].Data[4], 3);
  EXPECT_EQ(Heads[0].Data[5], 1);
  EXPECT_EQ(Heads[0].HeadGlyph(), 'x');
  EXPECT_EQ(Heads[0].Data[7], 0);
  EXPECT_EQ(Heads[0].HeadSize(), 100);
  EXPECT_EQ(Heads[0].FontFace, Score.CurrentMusicFont());
  EXPECT_EQ(Heads[1].Name, "Diamond");
  EXPECT_EQ(Heads[1].HeadGlyph(), 0xD2) << "a glyph code, not a decoded character";
}

TEST_F(OldDocumentHeaderTest, OldSignatureWordsBecomeCommonAndCutTime)
{
  struct TCase
  {
    uint16_t H, Stored, Word;
    uint8_t Style;
  };
  for (const TCase &C : {TCase{9, 0x0101, 0x0404, 1}, TCase{9, 0x0102, 0x0204, 2},
                         TCase{30, 0x0101, 0x0101, 0}, TCase{9, 0x0608, 0x0608, 0},
                         // No beats or no note value: four quarters.
                         TCase{9, 0x0400, 0x0404, 0}, TCase{9, 0x0004, 0x0404, 0}}) {
    SCOPED_TRACE(C.Stored);
    TOldDocument D = Document(C.H);
    D.Header.TimeWord = C.Stored;
    TOldMeasure M;
    M.Notes.push_back({OldNoteRecord(880, {.Start = 0, .Value = 128, .Length = 128})});
    D.Parts[0].Staves[0].Measures = {M};
    ASSERT_EQ(Load(D), "");
    const auto Times = ItemsOf(*Piece()->GetColumn(0), itTimeSignature);
    ASSERT_EQ(Times.size(), 1u);
    EXPECT_EQ(Times[0]->Value(), C.Word);
    EXPECT_EQ(Times[0]->Flags(), C.Style);
  }
}

TEST_F(OldDocumentHeaderTest, AlignAndBeamingMaps)
{
  struct TCase
  {
    uint8_t A, B;
    int32_t M;
    uint8_t Join;
    int32_t K;
    uint8_t Align, AutoJoin;
  };
  for (const TCase &C :
       {TCase{0, 1, 1, 0, 0, 10, 1}, TCase{0, 0, 1, 1, 0, 12, 2}, TCase{1, 0, 1, 3, 0, 50, 0},
        TCase{2, 0, 4, 2, 5, 104, 6}, TCase{2, 0, -400, 0, 3, 101, 4}}) {
    SCOPED_TRACE(int(C.Align));
    TOldDocument D = Document(33);
    D.Header.AlignA = C.A;
    D.Header.AlignB = C.B;
    D.Header.AlignM = C.M;
    D.Header.Join = C.Join;
    D.Header.JoinK = C.K;
    ASSERT_EQ(Load(D), "");
    EXPECT_EQ(Score.Align(), C.Align);
    EXPECT_EQ(Score.AutoJoin(), C.AutoJoin);
  }
}

// Zoom and tempo scale are stored as read, then brought into the view's
// ranges; values inside them cause no second write.
TEST_F(OldDocumentHeaderTest, ZoomAndTempoScaleAreClampedToTheViewsRanges)
{
  struct TCase
  {
    int32_t Zoom, TempoScale;
    int ZoomAfter, TempoScaleAfter;
    bool ZoomSet, TempoSet;
  };
  for (const TCase &C :
       {TCase{100, 100, 100, 100, false, false}, TCase{0, 3, 25, 10, true, true},
        TCase{-50, -7, 25, 10, true, true}, TCase{5000, 100000, 975, 1000, true, true},
        TCase{25, 10, 25, 10, false, false}, TCase{975, 1000, 975, 1000, false, false}}) {
    SCOPED_TRACE(C.Zoom);
    View.Calls.clear();
    TOldDocument D = Document(33);
    D.Header.Zoom = C.Zoom;
    D.Header.TempoScale = C.TempoScale;
    ASSERT_EQ(Load(D), "");
    EXPECT_EQ(View.ZoomValue, C.ZoomAfter);
    EXPECT_EQ(View.TempoScaleValue, C.TempoScaleAfter);
    EXPECT_EQ(Called("SetZoom(" + std::to_string(C.ZoomAfter) + ")"), C.ZoomSet);
    EXPECT_EQ(Called("SetTempoScale(" + std::to_string(C.TempoScaleAfter) + ")"), C.TempoSet);
  }
}

TEST_F(OldDocumentHeaderTest, TempoBelowTenBecomesTen)
{
  TOldDocument D = Document(33);
  D.Header.Tempo = 3;
  ASSERT_EQ(Load(D), "");
  EXPECT_EQ(Piece()->Tempo(), 10);
}

// Without a view the view's fields are read past.
TEST(OldDocumentWithoutView, ReadsPastTheViewFields)
{
  TNvScore Score;
  TOldDocument D = OneMeasureDocument({TOldMeasure(), TOldMeasure()});
  D.Header.Zoom = 0;
  D.Header.TempoScale = 1;
  D.Header.Composer = "after the view fields";
  TMemoryStream Stream(WriteOldDocumentBytes(D));
  LoadNativeDocument(Score, Stream);
  ASSERT_EQ(Score.PieceCount(), 1);
  EXPECT_EQ(Score.Composer, "after the view fields");
  ASSERT_EQ(Score.GetPiece(0)->PartCount(), 1);
  EXPECT_EQ(Score.GetPiece(0)->GetPart(0)->StaffCount(), 2);
}

TEST_F(OldDocumentHeaderTest, FixedVariantHasNoSignature)
{
  TOldDocument D = Document(33);
  D.First = 0xFA;
  D.Header.Composer = "fixed";
  ASSERT_EQ(Load(D), "");
  EXPECT_EQ(Score.Composer, "fixed");
}

TEST_F(OldDocumentHeaderTest, NoPartsGetsOnePart)
{
  TOldDocument D = Document(33);
  D.Parts.clear();
  ASSERT_EQ(Load(D), "");
  ASSERT_EQ(Piece()->PartCount(), 1);
  EXPECT_GE(Part()->StaffCount(), 1);
  EXPECT_GE(Part()->MeasureCount(), 1);
}

// A header version lowered by damage reads too few header fields, so the
// rest is read out of step and most of the document is never reached: that
// is damage, not an empty score. Bytes after a whole document are damage too.
TEST_F(OldDocumentHeaderTest, BytesLeftUnreadAreDamage)
{
  TOldDocument Rich = Document(33);
  Rich.Parts[0].Staves[0].Measures[0].Notes.push_back(
      {OldNoteRecord(Rich.EffectiveVersion(), {.Start = 0, .Value = 128, .Length = 128})});
  const TBytes Whole = WriteOldDocumentBytes(Rich);
  ASSERT_EQ(Load(Whole), "");

  // The version field is where the two headers' bytes first differ.
  TOldDocument Lower = Rich;
  Lower.Header.Version = 32;
  const TBytes Other = WriteOldDocumentBytes(Lower);
  const size_t Field = static_cast<size_t>(
      std::mismatch(Whole.begin(), Whole.end(), Other.begin(), Other.end()).first - Whole.begin());
  ASSERT_LT(Field, Whole.size());
  TBytes Lowered = Whole;
  Lowered[Field] = 1;
  EXPECT_EQ(Load(Lowered), kDamagedDocumentMessage);

  TBytes Trailing = Whole;
  Trailing.insert(Trailing.end(), {0x12, 0x34, 0x56});
  EXPECT_EQ(Load(Trailing), kDamagedDocumentMessage);
}

} // namespace
} // namespace nv::test
