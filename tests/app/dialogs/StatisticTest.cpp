// The statistics dialog: what it counts over a score and the rows it shows.
#include <gtest/gtest.h>

#include <memory>

#include "app/dialogs/Statistic.h"
#include "components/grids/KaPropertyView.h"
#include "model/NvTypes.h"
#include "model/items/NvItem.h"
#include "platform/gui/Application.h"
#include "support/MeasureBuilder.h"

namespace nv {
namespace {

using test::MakePitch;
using test::MeasureBuilder;

// One piece of 12 measures and one part: 40 notes (one with an accidental),
// 5 rests and a grace group of 3 notes.
struct TwelveMeasures
{
  // N / 4 puts four notes, at 0, 128, 256 and 384, into each of measures 0 to 9. The rests
  // alternate between measures 10 and 11, three and two, so several share one position and must
  // still be counted singly.
  TwelveMeasures()
  {
    B.Piece().BuiltColumns = 12;
    for (int N = 0; N < 40; ++N)
      B.AddNote((N % 4) * 128, 128, MakePitch(5, N % 7), 0, 0, N / 4);
    // The cast relies on the notes having been added first, which makes item 0 of measure 0 a
    // note.
    CreateItemOfKind(itAccidental, static_cast<TNvNote *>(B.Measure(0).GetItem(0))); // not visited
    for (int R = 0; R < 5; ++R)
      B.AddRest(0, 512, 0, 0, 10 + R % 2);
    TNvItem *Group = CreateItemOfKind(itVorschlag, &B.Measure(3));
    // These notes are children of the group and not of the measure, so they count as grace notes
    // and the note total stays at 40.
    for (int G = 0; G < 3; ++G)
      CreateItemOfKind(itNote, static_cast<TNvVorschlag *>(Group));
  }
  MeasureBuilder B{{1}, 12};
};

TEST(ScoreStatistics, TheFixtureCountsMeasuresNotesGraceNotesAndRests)
{
  TwelveMeasures F;
  // The braces set every row to zero, so the comparison also fails if something is counted in a
  // row not named below.
  TScoreStatistics Expected{};
  Expected[srMeasures] = 12;
  Expected[srNotes] = 40;
  Expected[srGraceNotes] = 3;
  Expected[srRests] = 5;
  EXPECT_EQ(CountScoreStatistics(F.B.Score()), Expected);
}

TEST(ScoreStatistics, EachKindOfItemGoesToItsRow)
{
  const struct
  {
    uint8_t Type;
    bool OnPage;
    TScoreStatisticRow Row;
  } Cases[] = {
      {itMultiRest, false, srRests},   {itTuplet, false, srTuplets},
      {itLyric, false, srLyrics},      {itChord, false, srChordSymbols},
      {itDynamics, false, srDynamics}, {itWords, false, srTexts},
      {itPartLabel, false, srTexts},   {itText, false, srTexts},
      {itText, true, srTexts},         {itImage, false, srGraphics},
      {itRectangle, true, srGraphics}, {itChordArc, true, srGraphics},
      {itLine, false, srGraphics},
  };
  // A fresh score for each case keeps counts from adding up; the page flag decides whether the
  // item hangs on the score or on a measure.
  for (const auto &C : Cases) {
    MeasureBuilder B;
    if (C.OnPage)
      CreateItemOfKind(C.Type, &B.Score());
    else
      CreateItemOfKind(C.Type, &B.Measure());
    TScoreStatistics Expected{};
    Expected[C.Row] = 1;
    EXPECT_EQ(CountScoreStatistics(B.Score()), Expected) << int(C.Type) << " page " << C.OnPage;
  }
  MeasureBuilder B;
  CreateItemOfKind(itClef, &B.Measure());
  CreateItemOfKind(itPageMark, &B.Score());
  // Neither a clef nor a page mark may reach a row, so the whole result stays zero.
  EXPECT_EQ(CountScoreStatistics(B.Score()), TScoreStatistics{}) << "not counted";
}

TEST(StatisticDialog, ShowsTenRowsOfTheScoreHeld)
{
  Application();
  // Declared before the form, so the score is still there when the form is destroyed.
  TwelveMeasures F;
  std::unique_ptr<TFStatistic> Form(CreateForm<TFStatistic>(nullptr));
  EXPECT_EQ(Form->Caption(), "Statistic");
  EXPECT_EQ(Form->Width(), 482);
  Form->SetScore(&F.B.Score());
  TKaPropertyView &View = *Form->PVStatictic;
  ASSERT_EQ(View.GetCount(), srRowCount);
  // The row constants serve as node indexes too, so the order of the rows shown must match them.
  EXPECT_EQ(View.GetNode(srMeasures)->GetValue(0).AsInteger(), 12);
  EXPECT_EQ(View.GetNode(srRests)->GetValue(0).AsInteger(), 5);
  EXPECT_EQ(View.GetNode(srGraphics)->GetValue(0).AsInteger(), 0);
  EXPECT_EQ(View.ColumnOf(0)->Caption(), "Item");
  EXPECT_EQ(View.ColumnOf(1)->Caption(), "Amount");

  Form->SetScore(&F.B.Score());
  EXPECT_EQ(View.GetCount(), srRowCount) << "the same score again changes nothing";
  MeasureBuilder Other;
  Form->SetScore(&Other.Score());
  ASSERT_EQ(View.GetCount(), srRowCount) << "another score replaces the rows";
  // The new score has no notes, so a zero here proves the old 40 was replaced.
  EXPECT_EQ(View.GetNode(srNotes)->GetValue(0).AsInteger(), 0);
  // A null score empties the view. It also makes the form let go of Other, which is declared after
  // the form and so destroyed before it.
  Form->SetScore(nullptr);
  EXPECT_EQ(View.GetCount(), 0);
}

} // namespace
} // namespace nv
