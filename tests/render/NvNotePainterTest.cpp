// The note painter on the recording canvas: glyph heads by value, kind and
// percussion kit, letter heads, fret numbers, the playback colour, rests,
// accidentals, dots, the signs on a head and enclosures.
#include <gtest/gtest.h>

#include "render/NvColumnPaintFixture.h"

namespace nv::test {
namespace {

constexpr uint8_t Down = TNvNote::nfStemDown;

class NotePainting : public ColumnPainting
{
protected:
  // A note on the middle line (y 112) with its head record at x 100..108,
  // y 109..115.
  TNvNote *HeadNote(int Value, uint8_t Kind = 0, uint8_t Flags = 0)
  {
    TNvNote *Note = AddNote(Value, 4, Flags);
    Note->SetHeadKind(Kind);
    HeadRecord = &AddHead(Note, 100);
    return Note;
  }

  TNvMark *Attached(TNvItemOwner *Owner, uint8_t Type, uint8_t Kind, const TRect &Bounds)
  {
    TNvMark *Mark = new TNvMark(Owner);
    Mark->SetItemType(Type);
    Mark->SetKind(Kind);
    AddRecord(Mark, kCalcSymbol, Bounds);
    return Mark;
  }

  TNvCalcItem *HeadRecord = nullptr;
};

TEST_F(NotePainting, GlyphHeadsByValueKindAndKit)
{
  TNvPercussionKit Kit;
  Kit.Data[6] = 120;
  Kit.Data[8] = 50;
  Score.PercussionKits().assign(2, Kit);
  struct
  {
    int Value;
    uint8_t Kind, Flags;
    uint8_t Glyph;
    int Points;
  } Cases[] = {
      {128, 0, 0, '5', 18},    {256, 0, 0, '4', 18},
      {512, 0, Down, '*', 18}, {1024, 255, 0, ')', 18},
      {64, 1, Down, '5', 18},  {256, 3, 0, 'e', 18},
      {128, 3, 0, 'f', 18},    {128, 0, TNvNote::nfSmall, '5', 14},
      {128, 6, 0, 120, 9},     {128, 7, 0, 211, 18},
      {128, 254, 0, 211, 18},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "value " << C.Value << " kind " << int(C.Kind));
    Column->Records.Reset();
    HeadNote(C.Value, C.Kind, C.Flags);
    const std::vector<TCanvasRecord> Drawn = Texts(Paint());
    ASSERT_EQ(Drawn.size(), 1u);
    const TCanvasRecord &R = Drawn[0];
    EXPECT_EQ(R.Text, std::string(1, static_cast<char>(C.Glyph)));
    EXPECT_EQ(R.Font.Name, MusicFaceName);
    EXPECT_EQ(R.Font.Size(), C.Points);
    EXPECT_EQ(Baseline(R), 112);
    // An up-stem head ends at the record's right, a down-stem head starts
    // at its left.
    const int Width = TextWidth(R.Font, R.Text);
    EXPECT_EQ(R.X1, C.Flags & Down ? 100 : 108 - Width);
  }
}

TEST_F(NotePainting, HiddenHeadsAndHiddenVoicesDrawNothing)
{
  HeadNote(128);
  HeadRecord->Flags = kCalcHidden;
  EXPECT_TRUE(Paint().empty());
  HeadRecord->Flags = 0;
  Staff->GetVoice(0)->Block().SetU8(12, 0);
  EXPECT_TRUE(Paint().empty());
}

TEST_F(NotePainting, EnclosuresStandAroundTheHead)
{
  TNvNote *Note = HeadNote(128);
  Note->SetBeamFlags(2 << 2); // brackets
  const std::vector<TCanvasRecord> Drawn = Texts(Paint());
  ASSERT_EQ(Drawn.size(), 3u);
  EXPECT_EQ(Drawn[1].Text, "[");
  EXPECT_EQ(Drawn[1].X1, 96);
  EXPECT_EQ(Drawn[1].Y1, 105);
  EXPECT_EQ(Drawn[2].Text, "]");
  EXPECT_EQ(Drawn[2].X1, 109);
  EXPECT_EQ(Drawn[1].Font.Name, Score.TextFont(0));
  EXPECT_EQ(Drawn[1].Font.Size(), 8);
}

TEST_F(NotePainting, LetterHeadsShowTheNoteName)
{
  View->SetNoteShow(true);
  TNvNote *Quarter = HeadNote(128);
  Quarter->SetPitch(0x52); // E
  Quarter->SetColor(0x00FF00);
  std::vector<TCanvasRecord> Drawn = Paint();
  std::vector<TCanvasRecord> Ovals = Shapes(Drawn);
  ASSERT_EQ(Ovals.size(), 1u);
  EXPECT_TRUE(Ovals[0].Filled);
  EXPECT_EQ(Ovals[0].Rect(), (TRect{100, 108, 108, 116}));
  EXPECT_EQ(Ovals[0].Color, 0x00FF00);
  ASSERT_EQ(Texts(Drawn).size(), 1u);
  const TCanvasRecord Letter = Texts(Drawn)[0];
  EXPECT_EQ(Letter.Text, "E");
  EXPECT_EQ(Letter.Color, clWhite);
  EXPECT_TRUE(Letter.Font.Style.Contains(fsBold));
  EXPECT_EQ(Letter.Font.Size(), 5);

  // A half note: an outline, its letter in the head's colour.
  Quarter->SetValue(256);
  Drawn = Paint();
  Ovals = Shapes(Drawn);
  ASSERT_EQ(Ovals.size(), 1u);
  EXPECT_FALSE(Ovals[0].Filled);
  EXPECT_TRUE(Ovals[0].Outlined);
  EXPECT_EQ(Ovals[0].Rect(), (TRect{101, 109, 108, 115}));
  EXPECT_EQ(Texts(Drawn)[0].Color, 0x00FF00);

  // Names shorter than the scale fall back to the letters of C major; a
  // step past B has no letter.
  Score.SetNoteNames("Do");
  struct
  {
    uint8_t Pitch;
    const char *Letter;
  } Steps[] = {{0x50, "D"}, {0x51, "o"}, {0x54, "G"}, {0x56, "B"}, {0x59, ""}, {0x5F, ""}};
  for (const auto &S : Steps) {
    Quarter->SetPitch(S.Pitch);
    EXPECT_EQ(Glyphs(Paint()), S.Letter) << int(S.Pitch);
  }
  // Letters beyond ASCII are whole characters; a malformed byte gives way to
  // the built-in letter.
  Score.SetNoteNames("ДРМ\xD0ФСЛ");
  const std::pair<uint8_t, const char *> Cyrillic[] = {{0x50, "Д"}, {0x51, "Р"}, {0x52, "М"},
                                                       {0x53, "F"}, {0x54, "Ф"}, {0x56, "Л"}};
  for (auto [Pitch, Letter] : Cyrillic) {
    Quarter->SetPitch(Pitch);
    EXPECT_EQ(Glyphs(Paint()), Letter) << int(Pitch);
  }
}

TEST_F(NotePainting, ParallelogramAndSlashHeads)
{
  HeadNote(128, 2);
  std::vector<TCanvasRecord> Drawn = Shapes(Paint());
  ASSERT_EQ(Drawn.size(), 1u);
  const std::vector<TPoint> Parallelogram{{100, 115}, {100, 112}, {108, 109}, {108, 112}};
  EXPECT_EQ(Drawn[0].Shape.Points, Parallelogram);
  EXPECT_TRUE(Drawn[0].Filled);
  EXPECT_FALSE(Drawn[0].Outlined);

  Column->Records.Reset();
  HeadNote(256, 4);
  Drawn = Shapes(Paint());
  ASSERT_EQ(Drawn.size(), 1u);
  const std::vector<TPoint> Slash{{100, 115}, {106, 109}, {108, 109}, {102, 115}};
  EXPECT_EQ(Drawn[0].Shape.Points, Slash);
  EXPECT_FALSE(Drawn[0].Filled); // an outline for values above a quarter
  EXPECT_TRUE(Drawn[0].Outlined);
}

TEST_F(NotePainting, FretNumbersOnTablature)
{
  Staff->Block().SetU8(2, 1);
  struct
  {
    uint8_t Fret;
    int Value;
    const char *Text;
    bool Ring;
  } Cases[] = {{1, 128, "0", false}, {0, 128, "N", false}, {13, 256, "12", true}};
  for (const auto &C : Cases) {
    Column->Records.Reset();
    TNvNote *Note = HeadNote(C.Value);
    Note->SetTabFret(C.Fret);
    const std::vector<TCanvasRecord> Drawn = Paint();
    // The head's place is cleared first, on the tablature spacing (8
    // pixels: the head moves 4 down).
    ASSERT_FALSE(Drawn.empty());
    EXPECT_EQ(Drawn[0].Kind, TCanvasRecordKind::FillRect);
    EXPECT_EQ(Drawn[0].Rect(), (TRect{100, 113, 108, 119}));
    EXPECT_EQ(Drawn[0].Color, clWhite);
    const std::vector<TCanvasRecord> Text = Texts(Drawn);
    ASSERT_EQ(Text.size(), 1u);
    EXPECT_EQ(Text[0].Text, C.Text);
    EXPECT_EQ(Text[0].X1, 101);
    EXPECT_EQ(Text[0].Y1, 112);
    EXPECT_EQ(Text[0].Font.Name, Score.TextFont(11));
    EXPECT_EQ(Text[0].Font.Size(), 7);
    const std::vector<TCanvasRecord> Rings = Shapes(Drawn);
    ASSERT_EQ(Rings.size(), C.Ring ? 1u : 0u);
    if (C.Ring) {
      EXPECT_EQ(Rings[0].Rect(), (TRect{100, 112, 109, 121}));
    }
  }
}

TEST_F(NotePainting, SoundingHeadsTakeThePlaybackColourAndStemsKeepTheirs)
{
  TNvNote *Note = HeadNote(64);
  Note->SetStemColor(0x00FF00);
  AddStem(Note, 100);
  Note->PlayFlags = 0x40;
  View->SetPlaybackColor(0x0000FF);
  EXPECT_EQ(Texts(Paint()).back().Color, clBlack); // not playing
  SetPlaying(true);
  std::vector<TCanvasRecord> Drawn = Paint();
  EXPECT_EQ(Texts(Drawn).back().Color, 0x0000FF);
  EXPECT_EQ(Shapes(Drawn)[0].Color, 0x00FF00);
  Note->SetColor(0x0000FF);
  EXPECT_EQ(Texts(Paint()).back().Color, 0x000080);
  View->SetShowPlayback(false);
  EXPECT_EQ(Texts(Paint()).back().Color, 0x0000FF);
  SetPlaying(false);
}

TEST_F(NotePainting, OtherVoicesAreGrey)
{
  View->SetDataStyle(dsActiveVoice);
  TNvNote *Note = AddNote(128, 4, 0, 1);
  Note->SetColor(0x00FF00);
  AddHead(Note, 100);
  TNvMark *Sharp = Attached(Note, itAccidental, 2, Px(80, 100, 86, 112));
  Sharp->SetColor(0x00FF00);
  for (const TCanvasRecord &R : Texts(Paint()))
    EXPECT_EQ(R.Color, kOtherVoiceGrey);
  Note->VoiceAddress.Voice = 0;
  for (const TCanvasRecord &R : Texts(Paint()))
    EXPECT_EQ(R.Color, 0x00FF00);
}

TEST_F(NotePainting, RestsAsGlyphsAndBlocks)
{
  // Past the 128th, its hooks beyond the 128th's tell the 256th to the
  // 1024th rest, each its own glyph; more than three draw the 1024th.
  struct
  {
    int Value;
    const char *Glyph;
    uint8_t Hooks = 0;
  } Glyphs_[] = {{128, "M"},   {64, "N"},   {32, "O"},   {16, "P"},   {8, "Q"},  {4, "R"},
                 {96, "M"},    {4, "S", 1}, {4, "T", 2}, {4, "U", 3}, {4, "U", 200},
                 {8, "Q", 2}};
  for (const auto &G : Glyphs_) {
    Column->Records.Reset();
    TNvPause *Rest = new TNvPause(Measure);
    Rest->SetValue(static_cast<uint16_t>(G.Value));
    Rest->SetHooksBeyond128th(G.Hooks);
    AddRecord(Rest, kCalcSymbol, Px(100, 100, 108, 124));
    const std::vector<TCanvasRecord> Drawn = Texts(Paint());
    ASSERT_EQ(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0].Text, G.Glyph) << G.Value << " " << int{G.Hooks};
    EXPECT_EQ(Drawn[0].X1, 100);
    EXPECT_EQ(Baseline(Drawn[0]), 115); // two and a half spaces down
  }

  // Whole, half and breve rests are blocks; a ledger stroke where asked.
  struct
  {
    int Value;
    TRect Block, Stroke;
  } Blocks[] = {{512, {100, 106, 108, 109}, {97, 105, 111, 106}},
                {256, {100, 109, 108, 112}, {97, 112, 111, 113}},
                {1024, {100, 106, 108, 112}, {97, 105, 111, 106}}};
  for (const auto &B : Blocks) {
    Column->Records.Reset();
    TNvPause *Rest = new TNvPause(Measure);
    Rest->SetValue(static_cast<uint16_t>(B.Value));
    const int Top = B.Value == 256 ? 109 : 106;
    TNvCalcItem &R = AddRecord(Rest, kCalcSymbol, Px(100, Top, 108, Top + 3));
    R.Flags = kCalcLedgerStroke;
    const std::vector<TCanvasRecord> Fills = OfKind(Paint(), TCanvasRecordKind::FillRect);
    ASSERT_EQ(Fills.size(), 2u) << B.Value;
    EXPECT_EQ(Fills[0].Rect(), B.Block) << B.Value;
    EXPECT_EQ(Fills[1].Rect(), B.Stroke) << B.Value;
  }
}

// A rest that fills its measure is the whole rest in every metre: a 3/4 or
// 6/8 bar rest is the block a whole rest is, not a quarter's glyph.
TEST_F(NotePainting, ARestThatFillsItsMeasureIsTheWholeRest)
{
  for (const int Length : {384, 192}) {
    SCOPED_TRACE(Length);
    Column->Records.Reset();
    Column->Length = Length;
    TNvPause *Rest = new TNvPause(Measure);
    Rest->SetValue(static_cast<uint16_t>(Length));
    AddRecord(Rest, kCalcSymbol, Px(100, 106, 108, 109));
    const std::vector<TCanvasRecord> Drawn = Paint();
    EXPECT_TRUE(Texts(Drawn).empty()) << "no glyph";
    const std::vector<TCanvasRecord> Fills = OfKind(Drawn, TCanvasRecordKind::FillRect);
    ASSERT_EQ(Fills.size(), 1u);
    EXPECT_EQ(Fills[0].Rect(), (TRect{100, 106, 108, 109}));
  }
}

TEST_F(NotePainting, AHiddenRestAndItsDotsDrawNothing)
{
  TNvPause *Rest = new TNvPause(Measure);
  Rest->SetValue(64);
  AddRecord(Rest, kCalcSymbol, Px(100, 100, 108, 124));
  Attached(Rest, itDots, 0, Px(110, 109, 120, 115));
  EXPECT_EQ(Paint().size(), 2u);
  Rest->SetFlags(TNvPause::pfHidden);
  EXPECT_TRUE(Paint().empty());
}

TEST_F(NotePainting, AccidentalsByKind)
{
  struct
  {
    uint8_t Kind;
    uint8_t Code;
    int Drop;
  } Cases[] = {{0, 64, 12},    {1, 'A', 12},  {2, 'B', 9},    {3, 'C', 3},   {4, 'D', 9},
               {5, 'E', 10},   {6, 'F', 9},   {101, 230, 12}, {102, 231, 9}, {104, 233, 9},
               {133, 234, 12}, {138, 239, 9}, {50, 0, 0},     {7, 0, 0}};
  for (const auto &C : Cases) {
    Column->Records.Reset();
    TNvNote *Note = HeadNote(128);
    Attached(Note, itAccidental, C.Kind, Px(80, 100, 86, 112));
    const std::vector<TCanvasRecord> Drawn = Texts(Paint());
    // The head and, for a known kind, the accidental before it.
    ASSERT_EQ(Drawn.size(), C.Code ? 2u : 1u) << int(C.Kind);
    if (!C.Code)
      continue;
    EXPECT_EQ(Drawn[1].Text, std::string(1, static_cast<char>(C.Code)));
    EXPECT_EQ(Drawn[1].X1, 80);
    EXPECT_EQ(Baseline(Drawn[1]), 100 + C.Drop) << int(C.Kind);
  }
  // Measured in staff spaces from the line's top, on the painted spacing.
  Column->Records.Reset();
  TNvNote *Note = HeadNote(128);
  Attached(Note, itAccidental, 0, TRect{640, 96, 688, 192});
  Column->Records.Items(1)->Flags = kCalcNominalSpacing;
  Line->NominalSpacing = 24; // two painted pixels a layout space
  EXPECT_EQ(Baseline(Texts(Paint())[1]), 100 + 24 + 12);
}

TEST_F(NotePainting, DotsAndSigns)
{
  TNvNote *Note = HeadNote(192);
  TNvMark *Dots = Attached(Note, itDots, 0, Px(110, 109, 130, 115));
  Dots->SetValue(1);
  std::vector<TCanvasRecord> Drawn = Shapes(Paint());
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_EQ(Drawn[0].Rect(), (TRect{111, 110, 114, 113}));
  EXPECT_EQ(Drawn[1].Rect(), (TRect{116, 110, 119, 113}));
  EXPECT_TRUE(Drawn[0].Filled);
  // A damaged count is bounded.
  Dots->SetValue(60000);
  EXPECT_EQ(Shapes(Paint()).size(), 255u);

  struct
  {
    uint8_t Type, Kind, Flags;
    const char *Glyph;
  } Signs[] = {{itJazzMark1, 0, 0, "Z"}, {itJazzMark1, 1, 0, "["},  {itJazzMark1, 0, 1, "["},
               {itJazzMark1, 2, 1, "Z"}, {itJazzMark2, 0, 0, "\\"}, {itJazzMark2, 3, 0, "]"},
               {itJazzMark3, 0, 0, "^"}};
  for (const auto &S : Signs) {
    Column->Records.Reset();
    TNvNote *Owner = HeadNote(128);
    TNvMark *Sign = Attached(Owner, S.Type, S.Kind, Px(112, 100, 120, 106));
    Sign->SetFlags(S.Flags);
    const std::vector<TCanvasRecord> Texts_ = Texts(Paint());
    ASSERT_EQ(Texts_.size(), 2u);
    EXPECT_EQ(Texts_[1].Text, S.Glyph);
    EXPECT_EQ(Baseline(Texts_[1]), 106);
    EXPECT_EQ(Texts_[1].Font.Size(), 18);
  }
}

TEST_F(NotePainting, SecondaryHeadsHaveTheirHeadAlone)
{
  TNvNote *Head = HeadNote(256, 0, Down);
  Head->SetItemType(itNoteHead);
  Head->PlayFlags = 0x40;
  SetPlaying(true);
  Head->SetColor(0x00FF00);
  const std::vector<TCanvasRecord> Drawn = Paint();
  SetPlaying(false);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].Text, "4");
  EXPECT_EQ(Drawn[0].X1, 100);
  EXPECT_EQ(Drawn[0].Color, 0x00FF00); // never the playback colour
}

} // namespace
} // namespace nv::test
