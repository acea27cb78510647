// Items that cross system ends, on pages laid out by hand
// (PlacementFixture): a first system of measures 0-1 and a second of
// measures 2-4, each column 1000 wide with tick x offsets equal to ticks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <vector>

#include "PlacementFixture.h"
#include "layout/NvPaginate.h"
#include "model/items/NvNotes.h"

namespace nv::test {
namespace {

class SystemEndsTest : public PlacementFixture
{
protected:
  // Two systems on the page: lines at 1000 and 2000.
  void TwoSystems()
  {
    First = &AddSystem(1000, {1000, 1000}, 0);
    Second = &AddSystem(2000, {1000, 1000, 1000}, 2);
    for (int I = 0; I < 5; ++I)
      Col(I).Carried.clear();
  }
  // Lists Record as carried in columns From .. To.
  void Carry(TNvCalcItem &Record, int From, int To)
  {
    for (int I = From; I <= To; ++I)
      Col(I).Carried.push_back(&Record);
  }
  void LayOut(TNvCalcSystem &System)
  {
    Run.System = &System;
    LayoutSpanningItems(Run);
  }
  // The first record of Item in Column's pool.
  static TNvCalcItem *Continuation(TNvCalcColumn &Column, const TNvItem &Item)
  {
    for (TNvCalcItem *R : Column.Records.InUse())
      if (R->Item == &Item)
        return R;
    return nullptr;
  }

  TNvCalcSystem *First = nullptr;
  TNvCalcSystem *Second = nullptr;
};

TEST_F(SystemEndsTest, AVoltaRunsToTheSystemEndAndOnToTheEndOfItsThirdMeasure)
{
  TNvMark &Volta = MeasureMark(1, itVolta, 0);
  TwoSystems();
  // The second system opens with its start space, clef and key: 230 wide.
  Col(2).StartExtra1 = 30;
  Col(2).StartClefWidth = 140;
  Col(2).StartKeyWidth = 60;
  // Three measures from measure 1: it still covers two after its first.
  TNvCalcItem &R = Record(Col(1), &Volta, TRect{10, -60, 0, -20}, 2);
  Carry(R, 1, 3);
  LayOut(*First);
  EXPECT_EQ(std::make_tuple(R.Bounds.Left, R.Bounds.Right), std::make_tuple(1210, 2200));
  EXPECT_EQ(R.Marker, kMarkerSpanning);
  EXPECT_EQ(Col(1).VoltaMark, &Volta);

  LayOut(*Second);
  TNvCalcItem *N = Continuation(Col(3), Volta);
  ASSERT_NE(N, nullptr);
  // It goes on after the signs, not over them.
  EXPECT_EQ(std::make_tuple(N->Bounds.Left, N->Bounds.Right), std::make_tuple(430, 2200));
  EXPECT_EQ(N->Marker, kMarkerSpanning);
  EXPECT_EQ(Continuation(Col(2), Volta), nullptr) << "made only where it ends";
  EXPECT_EQ(FirstCalcItem(Volta), N);

  PlaceSystemItems(Run);
  EXPECT_EQ(std::make_tuple(N->Bounds.Left, N->Bounds.Right), std::make_tuple(430, 2200))
      << "placement keeps the extent of a continued record";
  EXPECT_EQ(N->Line, Page->Lines.Items(1));
}

TEST_F(SystemEndsTest, ASlurAcrossTwoSystemEndsHasARecordInEachSystem)
{
  TNvCalcSystem &S1 = AddSystem(1000, {1000}, 0);
  TNvCalcSystem &S2 = AddSystem(2000, {1000}, 1);
  TNvCalcSystem &S3 = AddSystem(3000, {1000}, 2);
  TNvNote &Note = AddNote(*Part->GetMeasure(0), 256, 128, Pitch(5, 4));
  auto *Slur = new TNvLiga(&Note);
  Slur->SetEndY(-40);
  for (int I = 0; I < 3; ++I)
    Col(I).Carried.clear();
  Col(1).StartClefWidth = 60;
  // From tick 256 of measure 0 to tick 128 of measure 2.
  TNvCalcItem &R = Record(Col(0), Slur, TRect{}, 1024 + 128);
  R.Anchors = TRect{8, -30, 0, -30};
  Carry(R, 0, 2);
  LayOut(S1);
  EXPECT_EQ(std::make_tuple(R.Anchors.Left, R.Anchors.Right), std::make_tuple(464, 1200));
  EXPECT_EQ(R.Anchors.Bottom, R.Anchors.Top);

  LayOut(S2);
  TNvCalcItem *Middle = Continuation(Col(1), *Slur);
  ASSERT_NE(Middle, nullptr);
  // After the first column's start widths to the system's right edge, at
  // one height: a staff space below the staff's last line.
  EXPECT_EQ(std::make_tuple(Middle->Anchors.Left, Middle->Anchors.Right),
            std::make_tuple(260, 1200));
  EXPECT_EQ(std::make_tuple(Middle->Anchors.Top, Middle->Anchors.Bottom),
            std::make_tuple(6 * 48, 6 * 48));

  LayOut(S3);
  TNvCalcItem *Last = Continuation(Col(2), *Slur);
  ASSERT_NE(Last, nullptr);
  EXPECT_EQ(Last->Anchors.Right, 200 + 128);
  EXPECT_EQ(Last->Anchors.Bottom, -40) << "the end's own height under a treble clef";
  EXPECT_EQ(CalcItemCount(*Slur), 3);

  PlaceSystemItems(Run);
  EXPECT_EQ(Middle->Anchors.Top, 2000 + 6 * 48);
  EXPECT_EQ(Last->Line, Page->Lines.Items(2));
}

TEST_F(SystemEndsTest, ATieIntoTheNextSystemEndsAtItsNoteOnThatSystem)
{
  TNvNote &Note = AddNote(*Part->GetMeasure(1), 384, 128, Pitch(5, 0));
  auto *Tie = new TNvLiga(&Note);
  Tie->SetFlags(TNvLiga::lfTie);
  TwoSystems();
  TNvCalcItem &R = Record(Col(1), Tie, TRect{}, 512);
  R.Anchors = TRect{10, 120, -10, 120};
  Carry(R, 1, 2);
  LayOut(*First);
  EXPECT_EQ(std::make_tuple(R.Anchors.Left, R.Anchors.Right), std::make_tuple(1594, 2200));
  LayOut(*Second);
  TNvCalcItem *N = Continuation(Col(2), *Tie);
  ASSERT_NE(N, nullptr);
  // Middle C under no clef: (0 - 35 + 45) x 48 / 2 above the head, 40 up.
  EXPECT_EQ(N->Anchors.Top, 240 - 24 - 16);
  EXPECT_EQ(N->Anchors.Bottom, N->Anchors.Top);
  EXPECT_EQ(std::make_tuple(N->Anchors.Left, N->Anchors.Right), std::make_tuple(200, 200));
}

TEST_F(SystemEndsTest, ATrillContinuesFromTheFirstTickWhateverItsOffset)
{
  TNvMark &Trill = MeasureMark(1, itTrill, 256, 512, 1);
  Trill.SetXOffset(300);
  Trill.SetYOffset(-70);
  TwoSystems();
  TNvCalcItem &R = Record(Col(1), &Trill, TRect{300, -60, 0, -40}, 768);
  Carry(R, 1, 2);
  LayOut(*First);
  EXPECT_EQ(std::make_tuple(R.Bounds.Left, R.Bounds.Right), std::make_tuple(300 + 1456, 2200));
  LayOut(*Second);
  TNvCalcItem *N = Continuation(Col(2), Trill);
  ASSERT_NE(N, nullptr);
  EXPECT_EQ(N->Bounds.Left, 200);
  EXPECT_EQ(N->Bounds.Right, 200 + 256);
  EXPECT_EQ(std::make_tuple(N->Bounds.Top, N->Bounds.Bottom, N->Anchors.Top),
            std::make_tuple(-48 - 70, 48 - 70, -70));
}

// A hairpin's opening is its height byte (in pixels, 4 when 0); its rise
// tilts it and does not widen it.
TEST_F(SystemEndsTest, AContinuedHairpinOpensAsWideAsItsHeight)
{
  struct Case
  {
    int Height, Rise, Half;
  };
  for (const Case &C : {Case{6, 20, 48}, Case{0, 20, 32}, Case{3, 0, 24}}) {
    SCOPED_TRACE(C.Height);
    TNvMark &Hairpin = MeasureMark(1, itDynamics, 256, 512, 50);
    Hairpin.SetFlags(static_cast<uint8_t>(C.Height));
    Hairpin.SetRise(static_cast<int16_t>(C.Rise));
    Hairpin.SetYOffset(-70);
    TwoSystems();
    TNvCalcItem &R = Record(Col(1), &Hairpin, TRect{0, -40, 0, -20}, 768);
    Carry(R, 1, 2);
    LayOut(*First);
    LayOut(*Second);
    TNvCalcItem *N = Continuation(Col(2), Hairpin);
    ASSERT_NE(N, nullptr);
    EXPECT_EQ(std::make_tuple(N->Bounds.Top, N->Bounds.Bottom, N->Anchors.Top),
              std::make_tuple(-C.Half - 70, C.Half - 70, -70));
    delete &Hairpin;
  }
}

TEST_F(SystemEndsTest, AnItemEndingInsideAColumnIsHandledThereOnly)
{
  TNvMark &Hairpin = MeasureMark(0, itDynamics, 256, 512, 50);
  TwoSystems();
  TNvCalcItem &R = Record(Col(0), &Hairpin, TRect{0, -40, 0, -20}, 768);
  Carry(R, 0, 1);
  LayOut(*First);
  // Begins at tick 256 of column 0 and ends at tick 256 of column 1.
  EXPECT_EQ(std::make_tuple(R.Bounds.Left, R.Bounds.Right), std::make_tuple(456, 1456));
  EXPECT_EQ(CalcItemCount(Hairpin), 1);
}

TEST_F(SystemEndsTest, ClefOffsetsAreTheClefInForce)
{
  AddSystem(1000, {1000});
  TNvCalcColumn &C = Col(0);
  EXPECT_EQ(ClefOffsetAt(C, *Staff, 0), 0) << "no clef";
  TNvMark &Bass = MeasureMark(0, itClef, 0, 0, 2);
  TNvMark &Alto = MeasureMark(0, itClef, 256, 0, 3);
  TNvCalcColumnStaff &Own = *C.Parts.Items(0)->Staves.Items(0);
  Own.Clefs = {&Record(C, &Bass, TRect{}), &Record(C, &Alto, TRect{})};
  EXPECT_EQ(ClefOffsetAt(C, *Staff, 100), -12);
  EXPECT_EQ(ClefOffsetAt(C, *Staff, 256), -6);
}

TEST_F(SystemEndsTest, AContinuedSlurCountsTheClefOffsetOnceAtAnyScale)
{
  TNvNote &Note = AddNote(*Part->GetMeasure(1), 384, 128, Pitch(4, 0));
  auto *Slur = new TNvLiga(&Note);
  Slur->SetEndY(-20);
  TNvMark &Bass = MeasureMark(2, itClef, 0, 0, 2);
  Score.SetScale(200);
  Page->Reset();
  TwoSystems();
  Col(2).Parts.Items(0)->Staves.Items(0)->Clefs = {&Record(Col(2), &Bass, TRect{})};
  TNvCalcItem &R = Record(Col(1), Slur, TRect{}, 512 + 128);
  R.Anchors = TRect{0, -30, 0, -30};
  Carry(R, 1, 2);
  LayOut(*First);
  LayOut(*Second);
  TNvCalcItem *N = Continuation(Col(2), *Slur);
  ASSERT_NE(N, nullptr);
  // The staff space at 200 % is 96: the clef's -12 half spaces are -576,
  // the stored end offset doubles to -40.
  EXPECT_EQ(N->Anchors.Top, -12 * 96 / 2 - 40);
  EXPECT_EQ(N->Anchors.Bottom, N->Anchors.Top);
}

using SystemEndsLayoutTest = LayoutFixture;

// An ending that opens a system begins after its clef, as one that goes on
// into it does.
TEST_F(SystemEndsLayoutTest, AnEndingThatOpensASystemBeginsAfterItsClef)
{
  TNvPart &P = AddPart(1, 4);
  SetPieceSignature(0x0404);
  static_cast<TNvMark *>(CreateItemOfKind(itClef, P.GetMeasure(0)))->SetKind(1);
  for (int M = 0; M < 4; ++M)
    AddNote(*P.GetMeasure(M), 0, 512, Pitch(5, 2));
  ModelColumn(3);
  ModelColumn(1).Block().SetU8(12, 1); // the system ends after measure 1
  const TNvMark &Volta = ColumnMark(2, itVolta, 0, 1);
  Layout();

  ASSERT_GE(Score.PageCount, 1);
  const TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, 0);
  ASSERT_GE(Page.Systems.Count(), 2);
  const TNvCalcColumn &Opening = *Page.Systems.Items(1)->Columns.front();
  ASSERT_EQ(Opening.MeasureIndex, 2);
  ASSERT_GT(Opening.StartClefWidth, 0);
  const TNvCalcItem *R = nullptr;
  for (const TNvCalcItem *Record : Opening.Records.InUse())
    if (Record->Item == &Volta)
      R = Record;
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Bounds.Left, Opening.AfterStartSigns());
  EXPECT_GT(R->Bounds.Left, Opening.LeftX + Opening.StartClefWidth);
}

// Through the recalculation: a slur, a tie, a volta and a trill line from
// the last measure of a system into the first of the next.
TEST_F(SystemEndsLayoutTest, ItemsGoOnIntoTheNextSystem)
{
  TNvPart &P = AddPart(1, 4);
  SetPieceSignature(0x0404);
  std::vector<TNvNote *> Notes;
  for (int M = 0; M < 4; ++M)
    Notes.push_back(&AddNote(*P.GetMeasure(M), 0, 512, Pitch(5, 2)));
  ModelColumn(3);
  ModelColumn(1).Block().SetU8(12, 1); // the system ends after measure 1
  auto *Slur = new TNvLiga(Notes[1]);
  Slur->SetSpan(512);
  auto *Tie = new TNvLiga(Notes[1]);
  Tie->SetFlags(TNvLiga::lfTie);
  TNvMark &Volta = ColumnMark(1, itVolta, 0, 2);
  auto *Trill = dynamic_cast<TNvMark *>(CreateItemOfKind(itTrill, P.GetMeasure(1)));
  Trill->SetValue(768);
  Trill->SetKind(1);
  Layout();

  ASSERT_GE(Score.PageCount, 1);
  const TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, 0);
  ASSERT_GE(Page.Systems.Count(), 2);
  const TNvCalcSystem &Second = *Page.Systems.Items(1);
  ASSERT_EQ(Second.FirstColumn, 2);
  for (const TNvItem *Item : std::initializer_list<const TNvItem *>{Slur, Tie, &Volta, Trill}) {
    SCOPED_TRACE(Item->ItemType());
    ASSERT_EQ(CalcItemCount(*Item), 2);
    const TNvCalcItem &Later = *FirstCalcItem(*Item);
    const TNvCalcItem &Earlier = *NextCalcItem(Later);
    ASSERT_NE(Later.Line, nullptr);
    ASSERT_NE(Earlier.Line, nullptr);
    EXPECT_EQ(Later.Line->System, &Second);
    EXPECT_EQ(Earlier.Line->System, Page.Systems.Items(0));
    // The earlier piece runs to its system's right edge, the later one
    // starts at the second system's left.
    const bool Curve = Item->ItemType() == itLiga;
    const TRect &A = Curve ? Earlier.Anchors : Earlier.Bounds;
    const TRect &B = Curve ? Later.Anchors : Later.Bounds;
    EXPECT_EQ(A.Right, Page.Systems.Items(0)->Columns.back()->RightX);
    EXPECT_LT(B.Left, Second.Columns.front()->LeftX + Second.Columns.front()->Width / 2);
    EXPECT_GE(B.Left, Second.LeftX);
    EXPECT_GT(B.Top, Earlier.Line->BottomY) << "on the second system";
  }
  // Every record of every placed column stands on a line of the page.
  for (const TNvCalcSystem *System : Page.Systems.InUse())
    for (const TNvCalcColumn *C : System->Columns)
      for (const TNvCalcItem *R : C->Records.InUse()) {
        ASSERT_NE(R->Line, nullptr);
        EXPECT_EQ(R->Line->Page, &Page);
        EXPECT_GE(R->Bounds.Left, 0);
        EXPECT_LE(R->Bounds.Left, R->Bounds.Right);
      }
}

} // namespace
} // namespace nv::test
