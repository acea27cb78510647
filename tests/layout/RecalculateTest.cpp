// The recalculation driver: the update lock, the pieces and columns it
// rebuilds (stand-alone pieces, part view), what follows the build
// (pagination's views, the play order, OnRecalculate, the document version)
// and the spacing adjustments that pagination reads.
#include "LayoutFixture.h"
#include "support/FakePlaybackHooks.h"
#include "support/FakeScoreView.h"

namespace nv::test {
namespace {

// Each test builds a small score, starts recalculations through Layout() or the score's own calls
// and watches the effects from outside. What it reads are the event counter, the score's
// recalculation count and last page, and the column counts that each piece reports. Tests set
// Events to 0 after their setup, so that only the steps under test are counted. Views and hooks
// are locals of a test and are detached from the score before they go out of scope.
class RecalculateTest : public LayoutFixture
{
protected:
  RecalculateTest()
  {
    // Filler columns would change the column counts these tests check.
    Score.SetAutoMeasure(false);
    // The sender is checked on every event, so a wrong one fails whichever test raised it.
    Score.OnRecalculate = [this](TObject *Sender) {
      EXPECT_EQ(Sender, &Score);
      ++Events;
    };
  }
  int Events = 0;
};

TEST_F(RecalculateTest, TheUpdateLockGivesExactlyOneRecalculation)
{
  AddPart(1, 2);
  const int Before = Score.RecalculationCount();
  Events = 0;
  Score.BeginUpdate();
  // While the lock is held a request only lowers the pending page: 7, then 3, and the later 5
  // leaves it at 3.
  Score.Recalculate(7);
  Score.Recalculate(3);
  Score.Recalculate(5);
  EXPECT_EQ(Score.PendingPage(), 3);
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Score.RecalculationCount(), Before);
  Score.EndUpdate();
  EXPECT_EQ(Events, 1);
  EXPECT_EQ(Score.RecalculationCount(), Before + 1);
  EXPECT_EQ(Score.LastRecalculationPage(), 3);
  // -1 stands for no pending request, so EndUpdate has used it up.
  EXPECT_EQ(Score.PendingPage(), -1);
  EXPECT_EQ(Piece->BuiltColumns, 2) << "a page beyond the layout rebuilds every piece";
}

TEST_F(RecalculateTest, NegativePagesStartAtZeroAndLoadingDefersNothing)
{
  AddPart(1, 1);
  Score.Recalculate(-5);
  EXPECT_EQ(Score.LastRecalculationPage(), 0);
  // A completed recalculation stamps the document with the current version.
  EXPECT_EQ(Score.DocumentVersion, 1028);
  const int Before = Score.RecalculationCount();
  // A marker value: a recalculation that ran after all would replace it with 1028.
  Score.DocumentVersion = 7;
  Score.BeginLoading();
  Score.Recalculate(0);
  // The request made during loading is dropped, not kept: the end of loading does not run it
  // later.
  Score.Loaded();
  EXPECT_EQ(Score.RecalculationCount(), Before) << "nothing while the score loads";
  EXPECT_EQ(Score.DocumentVersion, 7);
}

TEST_F(RecalculateTest, EveryMeasureIndexOfAnyPartOrColumnGetsARecord)
{
  TNvPart &Short = AddPart(1, 3);
  TNvPart &Long = AddPart(2, 5);
  // The only note is in measure 4, which the shorter part lacks, and its 128 ticks alone give that
  // column its length.
  AddNote(*Long.GetMeasure(4), 0, 128, Pitch(5, 0));
  Layout();
  EXPECT_EQ(Piece->BuiltColumns, 5);
  EXPECT_EQ(Piece->BuiltColumns2, 5);
  EXPECT_EQ(Piece->PlacedColumns, 5);
  EXPECT_EQ(Col(4).Length, 128) << "from the part that has the measure";
  // The record has an entry for both parts even though only one of them reaches this measure.
  EXPECT_EQ(Col(4).Parts.Count(), 2);
  EXPECT_EQ(Col(4).Parts.Items(1)->Staves.Count(), 2);
  EXPECT_EQ(Col(4).Parts.Items(0)->Staves.Count(), 1);
  // The layout also sets the link from the measure back to its column.
  EXPECT_EQ(Short.GetMeasure(2)->CalcColumn, &Col(2));
  // Makes index 6 exist, so the count becomes 7 although the longest part still has 5 measures.
  ModelColumn(6);
  Layout();
  EXPECT_EQ(Piece->BuiltColumns, 7) << "model columns count as well";

  TNvPiece &Empty = *Score.AddPiece();
  Empty.AddPart(); // a part without staves
  Empty.AddColumn();
  Layout();
  EXPECT_EQ(Empty.BuiltColumns, 0) << "a piece without staves has no columns";
  EXPECT_FALSE(BuildColumn(Score, 5, 0)) << "no such piece";
  EXPECT_FALSE(BuildColumn(Score, 0, -1));
  // Larger than any 16-bit measure index, whose limit is 65535; such a column is refused like a
  // negative one.
  EXPECT_FALSE(BuildColumn(Score, 0, 70000));
}

TEST_F(RecalculateTest, StandAlonePiecesOnEarlierPagesAreKept)
{
  AddPart(1, 2);
  TNvPiece &Lone = *Score.AddPiece();
  Lone.Block().SetU8(12, 1);  // stand-alone
  Lone.Block().SetU16(14, 2); // on page 2
  TNvPart *Part = Lone.AddPart();
  Part->AddStaff()->AddVoice();
  Part->AddMeasure();
  TNvPiece &Everywhere = *Score.AddPiece();
  Everywhere.Block().SetU8(12, 1);
  Everywhere.Block().SetU16(14, 0); // on every page
  Part = Everywhere.AddPart();
  Part->AddStaff()->AddVoice();
  Part->AddMeasure();
  Score.Settings().SetI32(32, 6); // six pages, the music on the first
  struct Case
  {
    int From;
    bool LoneRebuilt;
  };
  // From counts pages from 0, while the piece's own page number counts from 1. Its page 2 is
  // therefore index 1: starting at 0 or 1 rebuilds the piece, starting at 2 or 5 leaves it alone.
  for (const Case &C : {Case{0, true}, Case{2, false}, Case{5, false}, Case{1, true}}) {
    SCOPED_TRACE(C.From);
    // No piece here has 99 columns, so a count that is still 99 afterwards means the piece was not
    // rebuilt.
    Lone.BuiltColumns = Everywhere.BuiltColumns = 99;
    Layout(C.From);
    EXPECT_EQ(Score.PageCount, 6);
    EXPECT_EQ(Lone.BuiltColumns, C.LoneRebuilt ? 1 : 99);
    EXPECT_EQ(Everywhere.BuiltColumns, 1) << "a stand-alone piece of every page";
    // The piece that is not stand-alone is rebuilt in full from every starting page.
    EXPECT_EQ(Piece->BuiltColumns, 2);
  }
  Lone.BuiltColumns = 99;
  // The layout has six pages, so index 9 lies past its end and no piece may be skipped.
  Layout(9);
  EXPECT_EQ(Lone.BuiltColumns, 1) << "a page beyond the layout lays out every page";
}

TEST_F(RecalculateTest, PartViewLaysOutTheActivePartOfTheActivePieceOnly)
{
  TNvPart &First = AddPart(1, 1);
  TNvPart &Second = AddPart(2, 1);
  AddNote(*First.GetMeasure(0), 0, 128, Pitch(5, 0));
  AddNote(*Second.GetMeasure(0), 0, 128, Pitch(5, 0));
  Score.Settings().SetU8(24, vsPart);
  const int Before = Score.RecalculationCount();
  Events = 0;
  Layout();
  EXPECT_EQ(Events, 0) << "no view: no active piece";
  EXPECT_EQ(Score.RecalculationCount(), Before);

  TFakeScoreView View;
  Score.AttachWindow(&View);
  // There is no piece with this index, so the attached view alone does not lead to a
  // recalculation.
  View.CursorState.Piece = 3;
  Layout();
  EXPECT_EQ(Events, 0) << "the cursor on no piece";

  View.CursorState.Piece = 0;
  View.CursorState.Part = 1;
  Layout();
  EXPECT_EQ(Events, 1);
  EXPECT_EQ(Col(0).Flags & kColumnBarlineAcross, kColumnBarlineAcross) << "two staves";
  // Both parts have a note at tick 0; a single slot shows that the other part was left out.
  ASSERT_EQ(Col(0).TimeSlots.size(), 1u);
  EXPECT_EQ(Col(0).TimeSlots[0].Item, Second.GetMeasure(0)->GetItem(0));
  View.CursorState.Part = 0;
  Layout();
  EXPECT_EQ(Col(0).Flags & kColumnBarlineAcross, 0);
  EXPECT_EQ(Col(0).TimeSlots[0].Item, First.GetMeasure(0)->GetItem(0));

  // A stand-alone active piece gives way to the nearest earlier one.
  TNvPiece &Lone = *Score.AddPiece();
  Lone.Block().SetU8(12, 1);
  Lone.AddPart()->AddStaff()->AddVoice();
  Lone.GetPart(0)->AddMeasure();
  // The cursor is on the stand-alone piece at index 1, so piece 0 is laid out and the 99 of the
  // other one stays.
  View.CursorState.Piece = 1;
  Piece->BuiltColumns = Lone.BuiltColumns = 99;
  Layout();
  EXPECT_EQ(Piece->BuiltColumns, 1);
  EXPECT_EQ(Lone.BuiltColumns, 99);
  // The view is destroyed at the end of the test while the score, a member of the fixture, lives
  // on.
  Score.DetachWindow(&View);
}

TEST_F(RecalculateTest, ViewsPlayOrderAndEventFollowEveryRecalculation)
{
  AddPart(1, 1);
  TFakeScoreView View;
  TFakePlaybackHooks Hooks;
  Score.AttachWindow(&View);
  Score.SetPlaybackHooks(&Hooks);
  View.PageListRebuilds = 0;
  Events = 0;
  Layout();
  EXPECT_EQ(View.PageListRebuilds, 1);
  // Comparing the whole list checks the order too: the dynamics come before the play order, and
  // each is built once.
  EXPECT_EQ(Hooks.Calls, (std::vector<std::string>{"BuildDynamics", "BuildPlayOrder"}))
      << "pagination builds the dynamics (AutoVelocity)";
  EXPECT_EQ(Events, 1);
  // Holds back the event only for as long as it is set; the next recalculation after clearing it
  // raises Events to 2.
  Score.SuppressRecalculateEvent = true;
  Layout();
  EXPECT_EQ(Events, 1);
  Score.SuppressRecalculateEvent = false;
  // Without laid-out pages a piece's recalculation starts at page 0.
  Score.RecalculatePiece(0);
  EXPECT_EQ(Events, 2);
  EXPECT_EQ(Score.LastRecalculationPage(), 0);
  Score.SetPlaybackHooks(nullptr);
  Score.DetachWindow(&View);
}

// Documents of version 1026 and older kept the offsets of marks from the
// first staff of their part: the first layout after loading moves them to
// their own staff, once.
TEST_F(RecalculateTest, TheFirstLayoutOfAnOldDocumentConvertsItsMarkOffsetsOnce)
{
  TNvPart &Part = AddPart(2, 1);
  auto *Accent = static_cast<TNvMark *>(CreateItemOfKind(itAccent, Part.GetMeasure(0)));
  // On the second staff, because only there do the part's first staff and the mark's own staff
  // differ.
  Accent->SetStaffVoice(MakeStaffVoice(1, 0));
  Accent->SetYOffset(500);
  Score.DocumentVersion = 1026;
  Score.LaidOut = false; // as a load leaves it
  Layout();
  const TNvCalcPage &Page = *Score.PageRecords().at(0);
  ASSERT_GE(Page.Lines.Count(), 2);
  const int Distance = Page.Lines.Items(1)->TopY - Page.Lines.Items(0)->TopY;
  // With a distance of 0 the check below would also pass without any conversion.
  ASSERT_GT(Distance, 0);
  // Line positions are scaled but the mark's offset is not, so the distance is brought back to 100
  // first. A distance of 300 at scale 200 counts as 150 and would leave 500 - 150 = 350.
  EXPECT_EQ(Accent->YOffset(), 500 - Distance * 100 / Score.Scale());
  EXPECT_TRUE(Score.LaidOut);
  EXPECT_EQ(Score.DocumentVersion, 1028);
  const int Converted = Accent->YOffset();
  // The old version number alone must not start a second conversion, since LaidOut is now true;
  // converting again would subtract the distance twice.
  Score.DocumentVersion = 1026;
  Layout();
  EXPECT_EQ(Accent->YOffset(), Converted) << "a later layout leaves it";
}

TEST_F(RecalculateTest, SpacingAdjustmentsGrowTheirArraysAndWrap)
{
  AddPart(1, 1);
  SetStaffLineOffset(Score, 5, 2, true);
  EXPECT_TRUE(Piece->Spacing().StaffLineSpace.empty()) << "no active view";

  TFakeScoreView View;
  Score.AttachWindow(&View);
  Events = 0;
  SetStaffLineOffset(Score, 5, 2, true);
  // Writing index 2 of an empty array fills the entries before it with 0.
  EXPECT_EQ(Piece->Spacing().StaffLineSpace, (std::vector<int16_t>{0, 0, 5}));
  SetStaffLineOffset(Score, 32767, 2, false);
  // The value is added to the stored 5: 32767 + 5 = 32772, which becomes 32772 - 65536 = -32764 in
  // 16 bits.
  EXPECT_EQ(Piece->Spacing().StaffLineSpace[2], -32764) << "16-bit, wrapping";
  // An index of -1 is replaced by the system the cursor is on.
  SetSystemIndent(Score, 40, -1, true); // the cursor's system: 0 in the fake
  EXPECT_EQ(Piece->Spacing().SystemIndent, (std::vector<int16_t>{40}));
  SetSystemRightAdjust(Score, -3, 1, false);
  EXPECT_EQ(Piece->Spacing().SystemRightAdjust, (std::vector<int16_t>{0, -3}));
  // Counts the four adjustments made with the view attached.
  EXPECT_EQ(Events, 4) << "each recalculates";
  SetSystemIndent(Score, 1, 70000, true);
  EXPECT_EQ(Piece->Spacing().SystemIndent.size(), 1u) << "no 16-bit index";

  Score.Settings().SetU8(24, vsPart);
  View.CursorState.Part = 0;
  SetSystemIndent(Score, 9, 0, true);
  // In part view the adjustment goes to the active part's own spacing, where the array starts out
  // empty, and not to that of the piece.
  EXPECT_EQ(Piece->GetPart(0)->Spacing().SystemIndent, (std::vector<int16_t>{9}));
  Score.DetachWindow(&View);
}

} // namespace
} // namespace nv::test
