// Play time and score position: the time mapping of a column with tempo
// segments and holds, positions to times and back, the tempo at the cursor,
// the total time, and the view following the music.
#include <cmath>

#include "model/score/NvStaff.h"
#include "platform/graphics/Bitmap.h"
#include "playback/NvPlayTime.h"
#include "playback/PlaybackFixture.h"

namespace nv {
namespace {

constexpr uint8_t C5 = test::Pitch(5, 0);

// The segment lasts (256 + 4) * 4 = 1040 ms, since its hold runs at its own rate. The other 256
// ticks take 2 ms each, so the whole column is 1552 ms long.
void MakeSegmented(TNvCalcColumn &Column)
{
  Column.Length = 512;
  Column.MsPerTick = 2.0;
  TNvTempoSegment Segment;
  Segment.EndTick = 256;
  Segment.HoldTicks = 4;
  Segment.MsPerTick = 4.0;
  Column.TempoSegments.push_back(Segment);
}

TEST(ColumnTime, SegmentsTheirHoldsAndTheColumnsOwnRate)
{
  TNvCalcColumn Plain;
  Plain.Length = 512;
  Plain.MsPerTick = 3.0;
  EXPECT_DOUBLE_EQ(ColumnTimeAt(Plain, 100), 300.0);
  TNvCalcColumn Column;
  MakeSegmented(Column);
  EXPECT_DOUBLE_EQ(ColumnTimeAt(Column, 100), 400.0);
  // Tick 300 lies behind the hold: 1040 ms for the segment and 44 ticks at the column's own rate
  // make 1128.
  EXPECT_DOUBLE_EQ(ColumnTimeAt(Column, 300), 260 * 4.0 + 44 * 2.0);
  EXPECT_EQ(ColumnTickAt(Column, 400.0), 100);
  // Tick 256 is reached at 1024 ms and its hold lasts until 1040, so 1030 lies in between.
  EXPECT_EQ(ColumnTickAt(Column, 1030.0), 256) << "a time inside the hold stays at its tick";
  EXPECT_EQ(ColumnTickAt(Column, 1e9), 512) << "never past the column";
  // Both rates are cleared, the segment's and the column's, because the search for a tick may
  // divide by either one.
  Column.MsPerTick = 0;
  Column.TempoSegments[0].MsPerTick = 0;
  EXPECT_LE(ColumnTickAt(Column, 50.0), 512) << "a rate of 0 divides nothing";
}

TEST(ColumnTime, EveryTickComesBackFromItsTime)
{
  TNvCalcColumn Column;
  MakeSegmented(Column);
  // With such rates a computed time can fall a hair below the exact one. A plain truncating
  // division would then return the tick before, which is what the loop looks for.
  Column.MsPerTick = 60000.0 / 97 / 128; // a rate that is no binary fraction
  Column.TempoSegments[0].MsPerTick = 60000.0 / 133 / 128;
  for (int Tick = 0; Tick < 512; ++Tick) {
    if (Tick == 256)
      continue; // the hold's ticks share the time of tick 256's end
    EXPECT_EQ(ColumnTickAt(Column, ColumnTimeAt(Column, Tick)), Tick);
  }
}

class PlayTimeTest : public test::PlaybackFixture
{
};

// A column that is played twice has two times. From a column, the position gives the first pass,
// 2500 and not 6500 for column 1; from a time, the entry tells the passes apart.
TEST_F(PlayTimeTest, PositionsAndTimesMeetThroughRepeatsAndTempoChanges)
{
  TNvPart &Part = MakePart(3);
  ColumnMark(1, itRepeatEnd, 0);
  ColumnMark(2, itTempo, 128, 60, 2);
  Note(*Part.GetMeasure(0), 0, 512, C5);
  Layout();
  View->SetScore(&Score);
  // Entries 0 1 0 1 2 at 0, 2000, 4000, 6000, 8000; column 2 runs 128 ticks
  // at tempo 120, then at 60.
  EXPECT_DOUBLE_EQ(View->PositionToTime(0, 1, 128), 2500);
  EXPECT_DOUBLE_EQ(View->PositionToTime(0, 2, 256), 8000 + 500 + 1000);
  EXPECT_DOUBLE_EQ(View->PositionToTime(0, 1000, 0), 0) << "no such column";
  EXPECT_DOUBLE_EQ(View->PositionToTime(3, 0, 0), 0) << "no such piece";
  // The last 384 ticks of column 2 run at tempo 60, 7.8125 ms each, which makes the total 11500
  // ms.
  EXPECT_DOUBLE_EQ(View->GetTotalTime(), 8000 + 500 + 384 * 7.8125);
  View->SetStyle(wsRealTime);
  View->SetPlayPositionFromTime(6100);
  EXPECT_EQ(View->PlayEntry(), 3) << "the second time through column 1";
  // 100 ms into the entry are 25.6 ticks, and the position takes the tick already reached. The
  // cursor time is then that tick's own, 6097.65625, not the 6100 asked for.
  EXPECT_EQ(View->PlayTick(), 25);
  EXPECT_DOUBLE_EQ(View->CursorTime(), 6000 + 25 * kTickMs);
  View->SetPlayPositionFromTime(8000 + 500 + 1000);
  EXPECT_EQ(View->PlayEntry(), 4);
  EXPECT_EQ(View->PlayTick(), 256);
}

TEST_F(PlayTimeTest, ATestPlayerStartsAtThePlayPositionItWasGiven)
{
  TNvPart &Part = MakePart(2);
  Note(*Part.GetMeasure(0), 0, 128, C5);
  Note(*Part.GetMeasure(1), 256, 128, C5);
  Layout();
  View->SetScore(&Score);
  View->SetStyle(wsRealTime);
  // 3000 ms is tick 256 of measure 1, exactly where the second note stands, so it sounds at 0 and
  // the note in measure 0 is not played.
  View->SetPlayPositionFromTime(3000);
  View->StartPlay();
  WaitAndStop();
  EXPECT_EQ(Logged(), (std::vector<std::string>{"0 C0 00", "0 90 3C 64", "500 80 3C 00"}));
}

TEST_F(PlayTimeTest, ATestPlayerGoesToTheBeginningAndTheEndByTime)
{
  MakePart(2);
  ColumnMark(1, itRepeatEnd, 0);
  Layout();
  View->SetScore(&Score);
  View->SetStyle(wsRealTime);
  View->GotoEnd();
  // Two columns played twice give the entries 0 to 3. The end is tick 512 of the last one, a full
  // column length and not the start of a further entry.
  EXPECT_EQ(View->PlayEntry(), 3);
  EXPECT_EQ(View->PlayTick(), 512) << "the end of the last entry";
  EXPECT_DOUBLE_EQ(View->CursorTime(), View->GetTotalTime());
  View->GotoBeginning();
  EXPECT_EQ(View->PlayEntry(), 0);
  EXPECT_EQ(View->PlayTick(), 0);
  EXPECT_EQ(View->Cursor().Measure, 0) << "the cursor stays";
}

TEST_F(PlayTimeTest, TheTempoAtTheCursorIsTheLastMarkBeforeItInPlayOrder)
{
  // Columns A B(repeat end) C(tempo 80 at tick 0, 150 at tick 300) D: the
  // order A B A B C D parts entry and column indexes after the repeat.
  MakePart(4);
  SetPieceTempo(100);
  ColumnMark(1, itRepeatEnd, 0);
  ColumnMark(2, itTempo, 0, 80, 2);
  ColumnMark(2, itTempo, 300, 150, 2);
  Layout();
  View->SetScore(&Score);
  // Tick 299 is the last one before the second mark, and measure 3 has no mark, so it takes over
  // the 150 in force at the end of measure 2.
  struct
  {
    int Measure, Tick, Tempo;
  } const Cases[] = {{0, 0, 100},  {1, 100, 100}, {2, 0, 80},
                     {2, 299, 80}, {2, 400, 150}, {3, 0, 150}};
  for (const auto &C : Cases) {
    View->SetMeasure(C.Measure);
    View->SetPosition(C.Tick);
    EXPECT_EQ(View->GetTempoAtCursor(), C.Tempo) << C.Measure << ":" << C.Tick;
  }
  // Tempo marks leave the tempo of the piece itself as it was set.
  EXPECT_EQ(View->GetPieceTempo(), 100);
}

TEST_F(PlayTimeTest, FollowingMovesTheCursorAndRepaintsOnlyWithShowPlayback)
{
  TNvPart &Part = MakePart(2);
  Note(*Part.GetMeasure(1), 0, 512, C5);
  // The cursor has to move in both passes; the repaint is the one thing that depends on the
  // setting.
  for (const bool Show : {true, false}) {
    SCOPED_TRACE(Show);
    View->StopPlay();
    View->SetShowPlayback(Show);
    const double Base = Clock.NowMs(); // the clock goes on from run to run
    PauseAt(Base + 2100);
    Start();
    WaitPaused();
    // Starting may repaint too, so the count is cleared to leave just what FollowPlayback does.
    View->ViewRepaints = 0;
    View->FollowPlayback();
    EXPECT_EQ(View->ViewRepaints, Show ? 1 : 0) << "the sounding note in the playback colour";
    EXPECT_EQ(View->Cursor().Measure, 1);
    // The pause is 100 ms into measure 1, between tick 25 at 97.66 ms and tick 26 at 101.56, and
    // the cursor stands on the later one.
    EXPECT_EQ(View->Cursor().Position, 26);
    EXPECT_EQ(View->Cursor().Page, 0);
    EXPECT_DOUBLE_EQ(View->CursorTime(), 2000 + 26 * kTickMs) << "in the score's own times";
    Resume();
    WaitAndStop();
  }
}

TEST_F(PlayTimeTest, FollowingTurnsToThePageThatShowsThePlayedMeasure)
{
  TNvPart &Part = MakePart(60);
  for (int M = 0; M < 60; ++M)
    Note(*Part.GetMeasure(M), 0, 512, C5);
  Layout();
  int Turn = -1; // the first measure of the second page
  const auto &Pages = Score.PageRecords();
  // Page records can be null or hold no music, so the search skips those and stops at the first
  // page that begins with a column of piece 0.
  for (size_t P = 1; P < Pages.size() && Turn < 0; ++P)
    if (Pages[P] && !Pages[P]->NoMusic && Pages[P]->FirstPiece == 0)
      Turn = Pages[P]->FirstColumn;
  ASSERT_GT(Turn, 0) << "the fixture needs a second page";
  // Each measure lasts 2000 ms, so this pauses 100 ms into the first measure of the new page.
  PauseAt(Clock.NowMs() + Turn * 2000.0 + 100);
  Start();
  WaitPaused();
  View->FollowPlayback();
  EXPECT_EQ(View->Cursor().Measure, Turn);
  EXPECT_EQ(View->Cursor().Page, 1);
  Resume();
  View->StopPlay();
}

// The pixels of the view in the playback colour.
int PlaybackColoured(TControl &View)
{
  TBitmap Shot;
  GrabControl(View, Shot);
  // Just pixels of exactly the playback colour count. The mask drops the top byte, so it plays no
  // part in the comparison.
  int Count = 0;
  for (int Y = 0; Y < Shot.Height(); ++Y)
    for (int X = 0; X < Shot.Width(); ++X)
      Count += (Shot.Pixel(X, Y) & 0xFFFFFF) == clRed;
  return Count;
}

TEST_F(PlayTimeTest, PlayedNotesLoseThePlaybackColourWhenPlayingStopsOrEnds)
{
  Form.SetBounds(0, 0, 900, 700);
  View->SetBounds(0, 0, 900, 700);
  TNvPart &Part = MakePart(2);
  Note(*Part.GetMeasure(0), 0, 512, C5);
  Note(*Part.GetMeasure(1), 0, 512, C5);
  View->SetShowPlayback(true);
  View->SetPlaybackColor(clRed);
  // The first pass stops while the note sounds, the second lets the piece run out; both must leave
  // no coloured pixel.
  for (const bool ToTheEnd : {false, true}) {
    SCOPED_TRACE(ToTheEnd ? "the end" : "a stop");
    View->StopPlay();
    PauseAt(Clock.NowMs() + 100);
    Start();
    WaitPaused();
    View->FollowPlayback();
    // Without this the zero at the end would prove nothing, as the note might not have been
    // coloured at all.
    ASSERT_GT(PlaybackColoured(*View), 0) << "the sounding note";
    if (ToTheEnd) {
      Resume();
      ASSERT_EQ(Stopped.WaitFor(20000), wrSignaled);
    }
    View->StopPlay();
    EXPECT_EQ(PlaybackColoured(*View), 0);
  }
}

// A stand-alone piece names its page from 1; 0 stands on every page.
class StandAloneFollowTest : public PlayTimeTest
{
protected:
  // A piece on the page numbered Own after a chained one, three pages in
  // all; the view shows the last page, plays the piece and follows it into
  // its second measure.
  void PlayAndFollow(int Own)
  {
    TNvPart &Part = MakePart(1);
    Note(*Part.GetMeasure(0), 0, 512, C5);
    TNvPiece &Lone = *Score.AddPiece();
    Lone.Block().SetU8(12, 1); // stand-alone
    // The page number is counted from 1 here, while the cursor's page counts from 0, so 2 is
    // expected back as page 1.
    Lone.Block().SetU16(14, static_cast<uint16_t>(Own));
    Lone.Block().SetU16(4, 120);
    Lone.Block().SetU16(6, 0x0404);
    Score.BeginUpdate();
    TNvPart &LonePart = *Lone.AddPart();
    LonePart.AddStaff()->AddVoice();
    LonePart.AddMeasure();
    LonePart.AddMeasure();
    Score.EndUpdate();
    Note(*LonePart.GetMeasure(0), 0, 512, C5);
    Note(*LonePart.GetMeasure(1), 0, 512, C5);
    Score.Settings().SetI32(32, 3);
    Layout();
    View->SetScore(&Score);
    View->SetPieceMeasurePosition(1, 0, 0);
    // The last page is neither the first nor the piece's own, so staying on it and turning to
    // another page can be told apart.
    View->SetActivePage(2);
    Shown = View->Cursor().Page;
    // At tempo 120 in 4/4 this is 100 ms into the second measure of the piece, as playing starts
    // at its beginning and not at that of the score.
    PauseAt(Clock.NowMs() + 2100);
    Stopped.ResetEvent();
    View->StartPlay();
    WaitPaused();
    View->FollowPlayback();
    EXPECT_EQ(View->Cursor().Piece, 1);
    EXPECT_EQ(View->Cursor().Measure, 1);
    Resume();
    View->StopPlay();
  }
  int Shown = -1;
};

TEST_F(StandAloneFollowTest, APieceOnTheSecondPageIsFollowedThere)
{
  PlayAndFollow(2);
  EXPECT_EQ(View->Cursor().Page, 1);
}

TEST_F(StandAloneFollowTest, APieceOnEveryPageKeepsThePageShown)
{
  PlayAndFollow(0);
  // This confirms that the last page was really showing before playing, so that the next check
  // means the page was kept.
  EXPECT_EQ(Shown, 2);
  EXPECT_EQ(View->Cursor().Page, 2);
}

} // namespace
} // namespace nv
