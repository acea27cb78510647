// Page geometry and vertical layout: the page's usable area, the staff-line
// records of a system, their vertical places, the height estimate, hidden
// lines, and the spreading of a page's systems. The steps run on a
// pagination run set up here by hand, and once through the recalculation.
#include <cmath>
#include <limits>
#include <vector>

#include "LayoutFixture.h"
#include "layout/NvPaginate.h"
#include "model/score/NvPage.h"

namespace nv::test {
namespace {

// Tenths of a millimetre to internal units, as the staff lines store them.
int Units(double Tenths)
{
  return static_cast<int>(std::nearbyint(Tenths * 8 * 96 / 254));
}

class PageGeometryTest : public LayoutFixture
{
protected:
  PageGeometryTest()
  {
    SetTenths(TNvPageLength::Width, 2100);
    SetTenths(TNvPageLength::Height, 2970);
  }

  void SetTenths(TNvPageLength Length, double Value)
  {
    Score.Page().Block().SetExtended(4 + 16 * static_cast<size_t>(Length), Value);
  }
  double Tenths(TNvPageLength Length) const { return Score.Page().Tenths(Length); }

  // A run on a fresh page with the page's spacing, as the driver starts one.
  void StartRun(int PageIndex = 0)
  {
    Score.PageCount = PageIndex;
    Run.Piece = Piece;
    Run.Page = &Page;
    Run.Interval = Tenths(TNvPageLength::Interval);
    Run.LineSpace = Tenths(TNvPageLength::LineSpace);
    Run.StaffSpace = StaffSpaceOf(Score, 100);
    Run.TabStaffSpace = TablatureLineDistanceOf(Score, 100);
    SetPageGeometry(Run);
    Run.Y = Run.TopMargin + Run.Interval;
    Run.FirstSystemPending = true;
  }

  // A system of every part of the piece; Visible by staff in system order
  // (every staff when empty).
  TNvCalcSystem &AddSystem(std::vector<uint8_t> Visible = {})
  {
    int Staves = 0;
    for (int P = 0; P < Piece->PartCount(); ++P)
      Staves += Piece->GetPart(P)->StaffCount();
    if (Visible.empty())
      Visible.assign(static_cast<size_t>(Staves), 1);
    Run.StaffVisible = Visible;
    TNvCalcSystem &System = Page.Systems.Take();
    System.Page = &Page;
    System.Piece = Piece;
    System.Number = Page.RunningSystemNumber;
    System.FirstLine = System.LastLine = static_cast<uint16_t>(Page.Lines.Count());
    System.Parts.Reset(Piece->PartCount());
    Run.System = &System;
    Run.SystemHeight = 0;
    for (int P = 0; P < Piece->PartCount(); ++P)
      MeasureSystemHeight(Run, *Piece->GetPart(P));
    for (int P = 0; P < Piece->PartCount(); ++P)
      AddPartStaffLines(Run, *Piece->GetPart(P));
    return System;
  }

  TNvCalcLine &Line(int Index) { return *Page.Lines.Items(Index); }

  TNvPaginationRun Run{Score};
  TNvCalcPage Page;
};

TEST_F(PageGeometryTest, PageAreaByBookAndTurnLayout)
{
  SetTenths(TNvPageLength::LeftMargin, 100);
  SetTenths(TNvPageLength::RightMargin, 250);
  SetTenths(TNvPageLength::TopMargin, 150);
  SetTenths(TNvPageLength::BottomMargin, 200);
  struct Case
  {
    bool Book, Turn;
    int PageIndex;
    double Left, Right;
    int WidthUnits;
  };
  const Case Cases[] = {
      {false, false, 0, 100, 1850, 6352}, {false, false, 1, 100, 1850, 6352},
      {false, true, 0, 100, 1850, 6352},  {false, true, 1, 250, 2000, 6352},
      {true, false, 0, 100, 800, 3176},   {true, true, 3, 250, 950, 3176},
  };
  for (const Case &C : Cases) {
    Score.Page().SetBook(C.Book);
    Score.Page().SetTurn(C.Turn);
    StartRun(C.PageIndex);
    SCOPED_TRACE(testing::Message() << C.Book << C.Turn << C.PageIndex);
    EXPECT_DOUBLE_EQ(Run.LeftX, C.Left);
    EXPECT_DOUBLE_EQ(Run.RightLimit, C.Right);
    EXPECT_DOUBLE_EQ(Run.TopMargin, 150);
    EXPECT_DOUBLE_EQ(Run.BottomLimit, 2770);
    EXPECT_EQ(Run.PageWidthUnits, C.WidthUnits);
    EXPECT_EQ(Run.PageHeightUnits, 8984);
  }
}

TEST_F(PageGeometryTest, StaffLinesStandBelowEachOtherWithTheirGapsAndExtraSpace)
{
  TNvPart &Piano = AddPart(2);
  AddPart(1);
  Piano.Block().SetExtended(16, 100); // 10 mm between the piano's staves
  Piece->Spacing().StaffLineSpace = {0, 48};
  Piece->Spacing().SystemIndent = {96};
  Piece->Spacing().SystemRightAdjust = {-40};
  StartRun();
  const double Y0 = Run.Y; // 100 + 120
  TNvCalcSystem &System = AddSystem();
  ASSERT_EQ(Page.Lines.Count(), 3);
  EXPECT_EQ(System.FirstLine, 0);
  EXPECT_EQ(System.LastLine, 2);
  EXPECT_EQ(System.LeftX, Units(100) + 96);
  EXPECT_EQ(System.RightX, Units(2000) - 40);
  PlaceSystemStaves(Run);

  // 4 line spaces of 15.875 tenths each; 10 mm, then 6 px of extra space;
  // the interval below the piano's last staff and below the system.
  const double Body = 4 * 15.875;
  const double Tops[] = {Y0, Y0 + Body + 100 + 15.875, Y0 + 2 * Body + 220 + 15.875};
  EXPECT_EQ(Line(0).TopY, 665);
  EXPECT_EQ(Line(0).BottomY, 857);
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Line(I).TopY, Units(Tops[I]));
    EXPECT_EQ(Line(I).BottomY, Units(Tops[I] + Body));
    EXPECT_EQ(Line(I).InnerTop, Line(I).TopY);
    EXPECT_EQ(Line(I).InnerBottom, Line(I).BottomY);
    EXPECT_EQ(Line(I).NominalSpacing, 48);
    EXPECT_EQ(Line(I).Flags & kLineVisible, kLineVisible);
    EXPECT_EQ(Line(I).LowerBoundary - Line(I).BottomY == Units(120), I == 2);
  }
  EXPECT_EQ(Line(0).UpperBoundary, Line(0).TopY - Units(120));
  EXPECT_EQ(Line(1).UpperBoundary, (Line(0).BottomY + Line(1).TopY) / 2);
  EXPECT_EQ(Line(0).LowerBoundary, Line(1).UpperBoundary);
  EXPECT_DOUBLE_EQ(Line(0).Place, Body + 100);
  EXPECT_DOUBLE_EQ(Line(2).Place, Body + 120);
  EXPECT_EQ(System.Parts.Items(0)->FirstLine, 0);
  EXPECT_EQ(System.Parts.Items(0)->LastLine, 1);
  EXPECT_EQ(System.Parts.Items(1)->FirstLine, 2);
  EXPECT_EQ(System.Parts.Items(1)->Flags & kSystemPartHidden, 0);
  // The estimate of the page-full rule is the height the system takes.
  EXPECT_DOUBLE_EQ(Run.SystemHeight, Run.Y - Y0);
}

TEST_F(PageGeometryTest, TheEstimateIsTheHeightTakenWithASystemDistance)
{
  // A system distance stands below the system's last staff only, in the
  // estimate as in the placement, so the page-full rule does not reserve
  // it below every part.
  AddPart(1);
  AddPart(2).Block().SetExtended(16, 80);
  AddPart(1);
  Score.Settings().SetExtended(72, 200);
  for (int Scale : {100, 150}) {
    Score.Settings().SetI32(0, Scale);
    Page.Reset();
    StartRun();
    const double Y0 = Run.Y;
    AddSystem();
    PlaceSystemStaves(Run);
    EXPECT_DOUBLE_EQ(Run.SystemHeight, Run.Y - Y0) << Scale;
    EXPECT_DOUBLE_EQ(Line(3).Place, (4 * 15.875 + 200) * Scale / 100) << Scale;
    EXPECT_DOUBLE_EQ(Line(1).Place, (4 * 15.875 + 80) * Scale / 100) << Scale;
  }
}

TEST_F(PageGeometryTest, InnerLinesByLineCountAndTablatureGrowth)
{
  TNvPart &Part = AddPart(8);
  struct Case
  {
    int Lines;
    bool Tab;
    int Size;
    int Above, Below; // growth of the body
    int Inner;        // inner offset
  };
  const Case Cases[] = {
      {1, false, 100, 0, 0, 96},
      {2, false, 100, 0, 0, 72},
      {3, false, 100, 0, 0, 48},
      {4, false, 100, 0, 0, 24},
      {5, false, 100, 0, 0, 0},
      {6, true, 100, 64, 64, 0},  // five gaps of 64 need 320 of a 192 body
      {4, true, 100, 32, 32, 32}, // three gaps and two offsets of 32: 256
      {1, false, 50, 0, 0, 48},   // half size: the line in the middle of a 96 body
  };
  for (int S = 0; S < 8; ++S) {
    Part.GetStaff(S)->Block().SetU8(1, static_cast<uint8_t>(Cases[S].Lines));
    Part.GetStaff(S)->Block().SetU8(2, Cases[S].Tab ? 1 : 0);
    Part.GetStaff(S)->Block().SetU8(6, static_cast<uint8_t>(Cases[S].Size));
  }
  StartRun();
  AddSystem();
  PlaceSystemStaves(Run);
  double Y = Tenths(TNvPageLength::TopMargin) + 120;
  for (int S = 0; S < 8; ++S) {
    const Case &C = Cases[S];
    SCOPED_TRACE(S);
    const double Body = 4 * 15.875 * C.Size / 100;
    const TNvCalcLine &L = Line(S);
    EXPECT_EQ(L.TopY, Units(Y) - C.Above);
    EXPECT_EQ(L.BottomY, Units(Y + Body) + C.Below);
    EXPECT_EQ(L.InnerTop, L.TopY + C.Inner);
    EXPECT_EQ(L.InnerBottom, L.BottomY - C.Inner);
    EXPECT_EQ(L.NominalSpacing, C.Tab ? 64 : 48);
    Y += Body + 120;
  }
}

TEST_F(PageGeometryTest, HiddenLinesTakeTheNearestVisibleLineOfTheirPartFirst)
{
  AddPart(3);
  AddPart(1);
  AddPart(2);
  // Part 0: shown, hidden, shown; part 1 hidden; part 2: hidden, shown.
  StartRun();
  TNvCalcSystem &System = AddSystem({1, 0, 1, 0, 0, 1});
  PlaceSystemStaves(Run);
  EXPECT_EQ(Line(1).Substitute, &Line(0)); // the earlier staff of its part
  EXPECT_EQ(Line(3).Substitute, &Line(2)); // its part has none: the nearest before
  EXPECT_EQ(Line(4).Substitute, &Line(5)); // the later staff of its part
  for (int I : {0, 2, 5})
    EXPECT_EQ(Line(I).Substitute, nullptr);
  EXPECT_EQ(Line(2).UpperBoundary, (Line(0).BottomY + Line(2).TopY) / 2)
      << "boundaries join visible lines";
  EXPECT_EQ(System.Parts.Items(1)->Flags & kSystemPartHidden, kSystemPartHidden);
  EXPECT_EQ(System.Parts.Items(2)->Flags & kSystemPartHidden, 0);
  EXPECT_EQ(System.Flags & kSystemVisible, kSystemVisible);

  FollowSubstituteLines(Run);
  for (auto [Hidden, Shown] : {std::pair{1, 0}, {3, 2}, {4, 5}}) {
    EXPECT_EQ(Line(Hidden).TopY, Line(Shown).TopY);
    EXPECT_EQ(Line(Hidden).BottomY, Line(Shown).BottomY);
    EXPECT_EQ(Line(Hidden).InnerTop, Line(Shown).InnerTop);
    EXPECT_EQ(Line(Hidden).LowerBoundary, Line(Shown).LowerBoundary);
  }
}

TEST_F(PageGeometryTest, SpreadingMovesEachSystemDownByEqualShares)
{
  AddPart(2);
  StartRun();
  for (int S = 0; S < 3; ++S) {
    AddSystem({1, S == 1 ? uint8_t{0} : uint8_t{1}});
    PlaceSystemStaves(Run);
  }
  FollowSubstituteLines(Run);
  std::vector<TNvCalcLine> Before;
  for (int I = 0; I < Page.Lines.Count(); ++I)
    Before.push_back(Line(I));
  ASSERT_TRUE(Score.AutoMeasure() && Score.SpreadPages());
  SpreadPageSystems(Run);
  FollowSubstituteLines(Run);

  // Five visible lines; the last ends one share above the bottom reserve.
  const double Reserve = (Run.BottomLimit - 120) * 8 * 96 / 254;
  const double Share = (Reserve - Before[5].BottomY) / 5;
  const int Visible[] = {0, 1, 2, 4, 5};
  for (int K = 0; K < 5; ++K) {
    const int I = Visible[K];
    const int Dy = static_cast<int>(std::nearbyint(K * Share));
    SCOPED_TRACE(I);
    EXPECT_EQ(Line(I).TopY, Before[I].TopY + Dy);
    EXPECT_EQ(Line(I).BottomY, Before[I].BottomY + Dy);
    EXPECT_EQ(Line(I).UpperBoundary, Before[I].UpperBoundary + Dy);
    EXPECT_EQ(Line(I).InnerBottom, Before[I].InnerBottom + Dy);
  }
  EXPECT_NEAR(Line(5).BottomY, Reserve - Share, 1);
  EXPECT_EQ(Line(3).TopY, Line(2).TopY) << "a hidden line follows its substitute";

  // Without a spread flag nothing moves.
  Score.Settings().SetU8(28, 0);
  const int Top = Line(5).TopY;
  SpreadPageSystems(Run);
  EXPECT_EQ(Line(5).TopY, Top);
  // In part view the active part's byte for the page spreads it.
  Run.PartView = true;
  Run.ActivePart = Piece->GetPart(0);
  Run.ActivePart->RuntimeBytes() = {0, 1};
  SpreadPageSystems(Run);
  EXPECT_EQ(Line(5).TopY, Top) << "page 0 has its bit clear";
  Score.PageCount = 1;
  SpreadPageSystems(Run);
  EXPECT_GT(Line(5).TopY, Top);
}

TEST_F(PageGeometryTest, MusicTallerThanThePageIsNotPulledUp)
{
  AddPart(1);
  SetTenths(TNvPageLength::Height, 600);
  StartRun();
  for (int S = 0; S < 5; ++S) {
    AddSystem();
    PlaceSystemStaves(Run);
  }
  ASSERT_GT(Line(4).BottomY, Units(Run.BottomLimit));
  std::vector<int> Tops;
  for (int I = 0; I < 5; ++I)
    Tops.push_back(Line(I).TopY);
  SpreadPageSystems(Run);
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(Line(I).TopY, Tops[static_cast<size_t>(I)]);
}

TEST_F(PageGeometryTest, DamagedPageAndStaffValuesGiveBoundedGeometry)
{
  TNvPart &Part = AddPart(3);
  Part.GetStaff(0)->Block().SetU8(6, 0); // size 0: 100 %
  Part.GetStaff(1)->Block().SetU8(1, 0); // no lines
  Part.GetStaff(2)->Block().SetU8(1, 255);
  Part.GetStaff(2)->Block().SetU8(2, 1);
  Part.Block().SetExtended(16, std::numeric_limits<double>::infinity());
  SetTenths(TNvPageLength::Width, 0);
  SetTenths(TNvPageLength::Height, -5);
  SetTenths(TNvPageLength::Interval, std::numeric_limits<double>::quiet_NaN());
  SetTenths(TNvPageLength::LineSpace, 0);
  Score.Settings().SetExtended(72, -std::numeric_limits<double>::infinity());
  Piece->Spacing().StaffLineSpace = {-32768, 32767, -1};
  for (int Scale : {0, -100, 100000}) {
    Score.Settings().SetI32(0, Scale);
    Page.Reset();
    StartRun();
    EXPECT_EQ(Run.PageWidthUnits, 8) << "a page never measures 0";
    EXPECT_EQ(Run.PageHeightUnits, 8);
    AddSystem();
    PlaceSystemStaves(Run);
    SpreadPageSystems(Run);
    FollowSubstituteLines(Run);
    EXPECT_TRUE(std::isfinite(Run.Y));
    EXPECT_TRUE(std::isfinite(Run.SystemHeight));
    for (int I = 0; I < 3; ++I) {
      EXPECT_LE(std::abs(int64_t{Line(I).TopY}), int64_t{1} << 30);
      EXPECT_LE(std::abs(int64_t{Line(I).InnerBottom}), int64_t{1} << 30);
    }
  }
}

} // namespace
} // namespace nv::test
