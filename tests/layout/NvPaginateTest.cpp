// Pagination through TNvScore::Recalculate: systems and pages, the number of
// columns per system under each spacing mode, page breaks, leading and
// minimum pages, filler columns, justification to the right limit, hidden
// empty staves, continuity of a recalculation that starts on a later page,
// and the faults it reports.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"
#include "platform/gui/Application.h"
#include "support/FakeScoreView.h"

namespace nv::test {
namespace {

class PaginateTest : public LayoutFixture
{
protected:
  PaginateTest()
  {
    SetPieceSignature(0x0404);
    Score.Page().SetPaperSize(TNvPaperSize::A4);
  }

  // A single-staff part of Measures measures of four quarter notes.
  TNvPart &Music(int Measures, int Staves = 1)
  {
    TNvPart &Part = AddPart(Staves, Measures);
    Score.BeginUpdate();
    for (int M = 0; M < Measures; ++M)
      for (int Q = 0; Q < 4; ++Q)
        AddNote(*Part.GetMeasure(M), Q * 128, 128, Pitch(5, Q));
    Score.EndUpdate();
    return Part;
  }

  // The last system of a piece, when it holds one to three measures that fill
  // less than a third of the line, is not stretched across it. Spaced by
  // durations (Align 12) its measures stand as wide as the same measures of
  // the system before; under a proportional align (50) each takes a quarter
  // of the room the line leaves free, the music at least twice its width.
  // Four are justified with the empty columns that follow them, and so is a
  // short one whose document asks for it.
  void CheckShortLastSystem(uint8_t Align)
  {
    Score.SetAlign(Align);
    // How many of the measures fill a system.
    TNvPart &Part = Music(40);
    Layout();
    const int PerSystem = PageAt(0).Systems.Items(0)->ColumnCount();
    ASSERT_GE(PerSystem, 4);
    struct TCase
    {
      int Extra; // measures on the third system, fewer case by case
      uint16_t LastAlign;
    } Cases[] = {{4, 0}, {3, 0}, {2, 0x8C}, {1, 0}};
    for (const TCase &C : Cases) {
      SCOPED_TRACE(C.Extra);
      const bool Short = C.Extra <= 3 && 3 * C.Extra < PerSystem && C.LastAlign == 0;
      while (Part.MeasureCount() > 2 * PerSystem + C.Extra)
        delete Part.GetMeasure(Part.MeasureCount() - 1);
      // Where the music of the last system ends, laid out unjustified or as
      // the case asks.
      const auto MusicEnd = [&](bool JustifyFull) {
        Score.Settings().SetU8(27, JustifyFull ? 1 : 0);
        Piece->Spacing().SystemAlign = {0, 0, static_cast<int16_t>(JustifyFull ? C.LastAlign : 0)};
        Layout();
        const TNvCalcSystem &Last = *PageAt(0).Systems.Items(2);
        EXPECT_EQ(Last.FirstColumn, 2 * PerSystem);
        return Last.Columns.at(static_cast<size_t>(C.Extra - 1))->RightX;
      };
      const int Natural = MusicEnd(false);
      const int End = MusicEnd(true);
      const TNvCalcSystem &Full = *PageAt(0).Systems.Items(1);
      EXPECT_GE(Full.Columns.back()->RightX, RightLimit() - 8);
      if (!Short) {
        EXPECT_GT(End, Natural);
        continue;
      }
      const TNvCalcSystem &Last = *PageAt(0).Systems.Items(2);
      // The empty columns after the music share what is left of the line.
      ASSERT_GT(Last.Columns.size(), static_cast<size_t>(C.Extra)) << "filler columns";
      EXPECT_LE(Last.Columns.back()->RightX, RightLimit());
      EXPECT_GE(Last.Columns.back()->RightX, RightLimit() - 8);
      if (Align <= 49) {
        for (int M = 0; M < C.Extra; ++M)
          EXPECT_NEAR(Last.Columns.at(static_cast<size_t>(M))->Width,
                      Full.Columns.at(static_cast<size_t>(M))->Width, 8);
        continue;
      }
      const int Left = Last.Columns.front()->LeftX;
      const int Shared = Natural + (Full.Columns.back()->RightX - Natural) * C.Extra / 4;
      EXPECT_NEAR(End, std::max(Shared, Left + 2 * (Natural - Left)), 8);
    }
  }

  // "" when the two dumps agree, else their first differing lines.
  static std::string FirstDifference(const std::string &A, const std::string &B)
  {
    std::istringstream SA(A), SB(B);
    std::string LA, LB;
    for (int Line = 1;; ++Line) {
      const bool MoreA = static_cast<bool>(std::getline(SA, LA));
      const bool MoreB = static_cast<bool>(std::getline(SB, LB));
      if (!MoreA && !MoreB)
        return "";
      if (MoreA != MoreB || LA != LB)
        return "line " + std::to_string(Line) + ":\n" + LA.substr(0, 400) + "\n" +
               LB.substr(0, 400);
    }
  }

  TNvCalcPage &PageAt(int Index) { return *Score.PageRecords().at(static_cast<size_t>(Index)); }

  // The column counts of every system, page by page.
  std::vector<std::vector<int>> SystemSizes()
  {
    std::vector<std::vector<int>> Result;
    for (int P = 0; P < Score.PageCount; ++P) {
      Result.emplace_back();
      for (const TNvCalcSystem *System : PageAt(P).Systems.InUse())
        Result.back().push_back(System->ColumnCount());
    }
    return Result;
  }

  // The right limit of a system in internal units (no indent, no book).
  int RightLimit() const
  {
    const TNvPage &Setup = Score.Page();
    return TenthsToUnits(Setup.Tenths(TNvPageLength::Width) -
                         Setup.Tenths(TNvPageLength::RightMargin));
  }

  // Every page, system, staff-line and column value pagination writes, and
  // the placed boxes of every layout record, as text.
  std::string Dump()
  {
    std::ostringstream O;
    O << "pages " << Score.PageCount << " totals " << Score.ColumnCounter1 << ' '
      << Score.ColumnCounter2 << '\n';
    for (int P = 0; P < Score.PageCount; ++P) {
      const TNvCalcPage &Page = PageAt(P);
      O << "page " << Page.PageIndex << ' ' << Page.FirstPiece << ' ' << Page.LastPiece << ' '
        << Page.FirstColumn << ' ' << Page.LastColumn << ' ' << Page.ColumnsOnPage << ' '
        << Page.FirstLineNumber << ' ' << Page.RunningLineNumber << ' ' << Page.FirstSystemNumber
        << ' ' << Page.RunningSystemNumber << ' ' << int{Page.NoMusic} << ' '
        << Page.PageBreakCountdown << ' ' << Page.ColumnCounter1 << ' ' << Page.ColumnCounter2
        << '\n';
      for (const TNvCalcLine *Line : Page.Lines.InUse())
        O << " line " << Line->Number << ' ' << Line->LeftX << ' ' << Line->TopY << ' '
          << Line->RightX << ' ' << Line->BottomY << ' ' << int{Line->Flags} << '\n';
      for (const TNvCalcSystem *System : Page.Systems.InUse()) {
        O << " system " << System->Number << ' ' << System->FirstColumn << ' ' << System->LeftX
          << ' ' << System->TopY << ' ' << System->RightX << ' ' << System->BottomY << ' '
          << System->FirstLine << ' ' << System->LastLine << '\n';
        for (const TNvCalcColumn *C : System->Columns) {
          O << "  column " << C->MeasureIndex << ' ' << C->LeftX << ' ' << C->RightX << ' '
            << C->Width << ' ' << C->TopY << ' ' << C->BottomY << " ticks";
          for (int T = 0; T <= C->Length; ++T)
            O << ' ' << C->TickX(T);
          O << "\n   end key " << C->EndKeyWidth << " slots";
          for (const TNvTimeSlot &Slot : C->TimeSlots)
            O << ' ' << int{Slot.Item ? Slot.Item->ItemType() : 0} << '@' << Slot.Tick << '/'
              << Slot.Value;
          O << '\n';
          for (const TNvCalcItem *R : C->Records.InUse()) {
            const TNvItem *Item = R->AsItem();
            O << "   " << int{R->Kind} << ' ' << int{Item ? Item->ItemType() : 0} << ' ' << R->Tick
              << ' ' << R->Bounds.Left << ' ' << R->Bounds.Top << ' ' << R->Bounds.Right << ' '
              << R->Bounds.Bottom << ' ' << int{R->Marker} << " points";
            for (const TNvCalcItem *Point : R->Points)
              O << ' ' << (Point ? Point->Bounds.Left : -1);
            O << '\n';
          }
        }
      }
    }
    return O.str();
  }
};

TEST_F(PaginateTest, AlignAbove100PutsThatManyColumnsIntoEverySystem)
{
  Music(64);
  Score.SetAutoMeasure(false);
  Score.SetAlign(112);
  Layout();
  ASSERT_EQ(Score.PageCount, 1);
  const std::vector<std::vector<int>> Sizes = SystemSizes();
  EXPECT_EQ(Sizes[0], (std::vector<int>{12, 12, 12, 12, 12, 4}));
  EXPECT_EQ(Piece->PlacedColumns, 64);
  EXPECT_EQ(Score.ColumnCounter1, 64);
  EXPECT_EQ(Score.ColumnCounter2, 64);
  int Measure = 0;
  for (const TNvCalcSystem *System : PageAt(0).Systems.InUse()) {
    EXPECT_EQ(System->FirstColumn, Measure);
    const TNvCalcColumn *Previous = nullptr;
    for (const TNvCalcColumn *C : System->Columns) {
      EXPECT_EQ(C->MeasureIndex, Measure++);
      EXPECT_EQ(C->System, System);
      EXPECT_EQ(C->RightX - C->LeftX, C->Width);
      if (Previous) {
        EXPECT_EQ(C->LeftX, Previous->RightX) << "columns end to end";
      }
      for (int T = 1; T <= C->Length; ++T)
        ASSERT_GE(C->TickX(T), C->TickX(T - 1)) << "ticks in order";
      EXPECT_GT(C->TickX(128), C->TickX(0));
      Previous = C;
    }
    // The leftover width is spread over the ticks of the system.
    EXPECT_LE(Previous->RightX, RightLimit());
    EXPECT_GE(Previous->RightX, RightLimit() - 16);
  }
}

TEST_F(PaginateTest, SystemsThatDoNotFitStartTheNextPage)
{
  Music(64);
  Score.SetAutoMeasure(false);
  Score.SetAlign(104);
  Layout();
  const std::vector<std::vector<int>> Sizes = SystemSizes();
  ASSERT_EQ(Score.PageCount, 2);
  const size_t OnFirst = Sizes[0].size();
  ASSERT_GT(OnFirst, 1u);
  EXPECT_EQ(OnFirst + Sizes[1].size(), 16u) << "four columns in each of 16 systems";
  EXPECT_EQ(PageAt(1).FirstColumn, 4 * OnFirst);
  EXPECT_EQ(PageAt(1).FirstSystemNumber, OnFirst);
  EXPECT_EQ(PageAt(1).Systems.Items(0)->Number, OnFirst) << "system numbers run on";
  EXPECT_EQ(PageAt(0).LastColumn, 4 * static_cast<int>(OnFirst) - 1);
  // The first system of a page is placed, however tall.
  const TNvCalcLine &Last = *PageAt(0).Lines.Last();
  const TNvPage &Setup = Score.Page();
  EXPECT_LE(Last.BottomY, TenthsToUnits(Setup.Tenths(TNvPageLength::Height) -
                                        Setup.Tenths(TNvPageLength::BottomMargin)));
}

TEST_F(PaginateTest, FrontPagesComeWithoutMusic)
{
  Music(4);
  Score.Settings().SetU16(38, 2);
  Layout();
  ASSERT_EQ(Score.PageCount, 3);
  for (int P = 0; P < 2; ++P) {
    EXPECT_EQ(PageAt(P).NoMusic, 1);
    EXPECT_EQ(PageAt(P).Systems.Count(), 0);
  }
  EXPECT_EQ(PageAt(2).NoMusic, 0);
  EXPECT_EQ(PageAt(2).Systems.Items(0)->FirstColumn, 0);
  EXPECT_EQ(PageAt(2).Systems.Items(0)->Number, 0);
}

TEST_F(PaginateTest, PageBreaksEndThePageOrOnlyTheSystem)
{
  Music(8);
  Score.SetAutoMeasure(false);
  struct Case
  {
    bool Pages;
    int Breaks;
    std::vector<std::vector<int>> Sizes;
  };
  const Case Cases[] = {
      {true, 1, {{3}, {5}}},
      {true, 3, {{3}, {}, {}, {5}}},
      {false, 1, {{3, 5}}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Pages) + " " + std::to_string(C.Breaks));
    Score.SetPages(C.Pages);
    ModelColumn(7);
    ModelColumn(2).Block().SetU16(10, static_cast<uint16_t>(C.Breaks));
    Layout();
    EXPECT_EQ(SystemSizes(), C.Sizes);
  }
}

TEST_F(PaginateTest, MinimumPagesAddPagesFilledOnlyUnderAutoMeasure)
{
  Music(4);
  Score.Settings().SetI32(32, 3);
  Score.SetAutoMeasure(false);
  Layout();
  ASSERT_EQ(Score.PageCount, 3);
  EXPECT_EQ(PageAt(0).NoMusic, 0);
  EXPECT_EQ(PageAt(1).Systems.Count(), 0);
  EXPECT_EQ(PageAt(2).Systems.Count(), 0);
  EXPECT_EQ(Score.ColumnCounter1, 4);
  EXPECT_EQ(Score.ColumnCounter2, 4);

  Score.SetAutoMeasure(true);
  Layout();
  ASSERT_EQ(Score.PageCount, 3);
  for (int P = 0; P < 3; ++P)
    EXPECT_GT(PageAt(P).Systems.Count(), 1) << "filled with empty columns";
  EXPECT_EQ(Score.ColumnCounter1, 4) << "the columns of the music";
  EXPECT_GT(Score.ColumnCounter2, Score.ColumnCounter1);
  EXPECT_EQ(Piece->BuiltColumns, Score.ColumnCounter2) << "filler columns count as built";
}

TEST_F(PaginateTest, JustifiedSystemsEndAtTheRightLimit)
{
  Music(24); // no short last system in either mode
  for (const bool AlignedMode : {true, false}) {
    SCOPED_TRACE(AlignedMode);
    Score.Settings().SetU8(68, AlignedMode ? 3 : 2);
    Layout();
    ASSERT_GE(Score.PageCount, 1);
    int Systems = 0;
    for (int P = 0; P < Score.PageCount; ++P)
      for (const TNvCalcSystem *System : PageAt(P).Systems.InUse()) {
        ++Systems;
        const TNvCalcColumn &Last = *System->Columns.back();
        EXPECT_LE(Last.RightX, RightLimit());
        EXPECT_GE(Last.RightX, RightLimit() - 8) << "system " << System->Number;
        for (const TNvCalcColumn *C : System->Columns)
          EXPECT_GE(C->Width, Score.MinColumnWidth());
      }
    EXPECT_GT(Systems, 2);
  }
  // Without AutoMeasure only systems asked to be justified are.
  Score.SetAutoMeasure(false);
  Layout();
  const TNvCalcColumn &Last = *PageAt(0).Systems.Items(0)->Columns.back();
  EXPECT_LT(Last.RightX, RightLimit() - 8);
  Piece->Spacing().SystemAlign = {0x8C};
  Layout();
  const TNvCalcColumn &Justified = *PageAt(0).Systems.Items(0)->Columns.back();
  EXPECT_GE(Justified.RightX, RightLimit() - 8) << "the system's own align, justified";
  EXPECT_LT(PageAt(0).Systems.Items(1)->Columns.back()->RightX, RightLimit() - 8);
}

TEST_F(PaginateTest, AShortLastSystemSpacedByDurationsIsSpacedAsTheOneBefore)
{
  CheckShortLastSystem(12);
}

TEST_F(PaginateTest, AShortLastSystemUnderAProportionalAlignTakesAQuarterPerMeasure)
{
  CheckShortLastSystem(50);
}

TEST_F(PaginateTest, PerSystemAlignIsReadWordByWord)
{
  Music(30);
  Score.SetAutoMeasure(false);
  Score.SetAlign(12);
  // System 0 takes 3 columns, system 1 takes 5 (word 1, not byte 1).
  Piece->Spacing().SystemAlign = {103, 105};
  Layout();
  const std::vector<std::vector<int>> Sizes = SystemSizes();
  ASSERT_GE(Sizes[0].size(), 3u);
  EXPECT_EQ(Sizes[0][0], 3);
  EXPECT_EQ(Sizes[0][1], 5);
}

TEST_F(PaginateTest, AColumnWiderThanTheSystemStandsAlone)
{
  Music(6);
  Score.SetAutoMeasure(false);
  ModelColumn(5);
  ModelColumn(2).TickSpacing() = {static_cast<int16_t>(RightLimit())};
  Layout();
  const std::vector<std::vector<int>> Sizes = SystemSizes();
  ASSERT_EQ(Sizes.size(), 1u);
  ASSERT_EQ(Sizes[0].size(), 3u);
  EXPECT_EQ(Sizes[0][0], 2);
  EXPECT_EQ(Sizes[0][1], 1) << "the wide column alone";
  EXPECT_EQ(PageAt(0).Systems.Items(1)->FirstColumn, 2);
  // Compressed to its system, not drawn past the right margin.
  EXPECT_LE(Col(2).RightX, PageAt(0).Systems.Items(1)->RightX);
  EXPECT_GT(Col(2).Width, RightLimit() / 2);
}

TEST_F(PaginateTest, DurationsWidenTheirTicksUnderAProportionalAlign)
{
  TNvPart &Part = AddPart(1, 1);
  AddNote(*Part.GetMeasure(0), 0, 256, Pitch(5, 0));
  AddNote(*Part.GetMeasure(0), 256, 256, Pitch(5, 1));
  Score.SetAutoMeasure(false);
  Score.Settings().SetU8(68, 2); // plain spacing
  Score.SetAlign(12);
  Layout();
  const int Fixed = Col(0).TickX(256) - Col(0).TickX(0);
  Score.SetAlign(60);
  Layout();
  const int Proportional = Col(0).TickX(256) - Col(0).TickX(0);
  EXPECT_GE(Proportional, 170 * 8) << "a half note keeps at least 11 x 16 pixels";
  EXPECT_GT(Proportional, Fixed);
  for (int T = 1; T <= Col(0).Length; ++T)
    ASSERT_GE(Col(0).TickX(T), Col(0).TickX(T - 1));
}

TEST_F(PaginateTest, AlignedSpacingKeepsTheEventsOfEveryVoiceApart)
{
  TNvPart &Part = AddPart(1, 1);
  Part.GetStaff(0)->AddVoice();
  Part.RebuildVoiceList(false);
  TNvMeasure &M = *Part.GetMeasure(0);
  for (int Q = 0; Q < 4; ++Q)
    AddNote(M, Q * 128, 128, Pitch(5, 4));
  for (int E = 0; E < 8; ++E)
    AddNote(M, E * 64, 64, Pitch(4, 4)).SetStaffVoice(MakeStaffVoice(0, 1));
  Score.SetAutoMeasure(false);
  Layout();
  const TNvCalcColumn &C = Col(0);
  for (int E = 1; E < 8; ++E)
    EXPECT_GT(C.TickX(E * 64), C.TickX((E - 1) * 64)) << "eighth " << E;
  for (int T = 1; T <= C.Length; ++T)
    ASSERT_GE(C.TickX(T), C.TickX(T - 1));
}

TEST_F(PaginateTest, LyricSyllablesOfOneLineGetRoomBetweenThem)
{
  for (const bool AlignedMode : {true, false}) {
    SCOPED_TRACE(AlignedMode);
    TNvScore Fresh;
    TNvPiece &P = *Fresh.AddPiece();
    P.Block().SetU16(6, 0x0404);
    Fresh.SetAutoMeasure(false);
    Fresh.Settings().SetU8(68, AlignedMode ? 3 : 2);
    Fresh.BeginUpdate();
    TNvPart &Part = *P.AddPart();
    Part.AddStaff()->AddVoice();
    TNvMeasure &M = *Part.AddMeasure();
    std::vector<TNvLyric *> Syllables;
    for (int Q = 0; Q < 4; ++Q) {
      AddNote(M, Q * 128, 128, Pitch(5, Q));
      auto *Lyric = new TNvLyric(&M);
      Lyric->SetStart(static_cast<uint16_t>(Q * 128));
      Lyric->Lines().Add(Q == 1 ? "Wonderfully" : "Extraordinary");
      Lyric->SetFlags(Q == 1 ? TNvLyric::kContinuesWord : 0);
      Syllables.push_back(Lyric);
    }
    Fresh.EndUpdate();
    const TNvCalcColumn &C = *P.ColumnRecords()[0];
    ASSERT_EQ(C.Lyrics.size(), 4u);
    for (size_t I = 1; I < 4; ++I) {
      // Syllables stand centred on their ticks, as wide as measured.
      const int EarlierWidth = Syllables[I - 1]->CachedWidth();
      const int LaterWidth = Syllables[I]->CachedWidth();
      ASSERT_GT(LaterWidth, 0);
      const int Space = TextWidthAt("Arial", 64, I == 1 ? " - " : " ");
      const int EarlierEnd =
          C.TickX(static_cast<int>(I - 1) * 128) + EarlierWidth - EarlierWidth / 2;
      const int LaterStart = C.TickX(static_cast<int>(I) * 128) - LaterWidth / 2;
      EXPECT_GE(LaterStart - EarlierEnd, Space - 8) << "syllable " << I;
    }
  }
}

TEST_F(PaginateTest, PiecesThatFitShareAPageAndNumberTheirSystemsAfresh)
{
  Music(3);
  Score.SetAutoMeasure(false);
  TNvPiece &Second = *Score.AddPiece();
  Second.Block().SetU16(6, 0x0404);
  TNvPiece &Lone = *Score.AddPiece(); // stand-alone: never in the flow
  Lone.Block().SetU8(12, 1);
  Score.BeginUpdate();
  TNvPart &Part = *Second.AddPart();
  Part.AddStaff()->AddVoice();
  for (int M = 0; M < 2; ++M)
    AddNote(*Part.AddMeasure(), 0, 512, Pitch(5, 0));
  Lone.AddPart()->AddStaff()->AddVoice();
  Lone.GetPart(0)->AddMeasure();
  Score.EndUpdate();
  Layout();
  ASSERT_EQ(Score.PageCount, 1);
  const TNvCalcPage &Page = PageAt(0);
  ASSERT_GE(Page.Systems.Count(), 2);
  const TNvCalcSystem &First = *Page.Systems.Items(0);
  const TNvCalcSystem &Next = *Page.Systems.Items(1);
  EXPECT_EQ(First.Piece, Piece);
  EXPECT_EQ(Next.Piece, &Second);
  EXPECT_EQ(Next.Number, 0);
  EXPECT_EQ(Page.Lines.Items(Next.FirstLine)->Number, 0);
  EXPECT_GT(Page.Lines.Items(Next.FirstLine)->TopY, Page.Lines.Items(First.LastLine)->BottomY)
      << "directly below the first piece";
  EXPECT_EQ(Page.LastPiece, 1);
  EXPECT_EQ(Second.ColumnBase, 3) << "columns numbered on through the pieces";
  EXPECT_EQ(Score.ColumnCounter2, 5);
}

TEST_F(PaginateTest, AutoSizeGrowsThePageToHoldEverySystem)
{
  Music(64);
  Score.SetAutoMeasure(false);
  Score.SetAlign(104);
  Score.Page().SetAutoSize(true);
  Layout();
  ASSERT_EQ(Score.PageCount, 1);
  EXPECT_EQ(PageAt(0).Systems.Count(), 16);
  const TNvPage &Setup = Score.Page();
  const int Bottom = TenthsToUnits(Setup.Tenths(TNvPageLength::Height) -
                                   Setup.Tenths(TNvPageLength::BottomMargin));
  EXPECT_GT(Setup.Tenths(TNvPageLength::Height), 2970.0);
  EXPECT_LE(PageAt(0).Lines.Last()->BottomY, Bottom);
}

TEST_F(PaginateTest, PartViewLaysOutTheActivePartAlone)
{
  Music(8);
  TNvPart &Second = AddPart(2, 8);
  Score.SetAutoMeasure(false);
  TFakeScoreView View;
  Score.AttachWindow(&View);
  View.CursorState.Part = 1;
  Score.Settings().SetU8(24, vsPart);
  Second.Block().SetI32(8, 2); // its own minimum page count
  Layout();
  ASSERT_EQ(Score.PageCount, 2);
  const TNvCalcPage &Page = PageAt(0);
  ASSERT_GT(Page.Lines.Count(), 0);
  for (const TNvCalcLine *Line : Page.Lines.InUse())
    EXPECT_EQ(Line->Staff->Part(), &Second);
  EXPECT_EQ(Page.Lines.Count() % 2, 0) << "two staves per system";
  EXPECT_EQ(PageAt(1).NoMusic, 1);
  Score.DetachWindow(&View);
}

TEST_F(PaginateTest, ARecalculationFromALaterPageGivesTheSameLayout)
{
  Music(200);
  Score.SetAlign(106);
  Layout();
  ASSERT_GE(Score.PageCount, 3);
  const std::string Full = Dump();
  for (const int From : {1, Score.PageCount - 1, 2}) {
    SCOPED_TRACE(From);
    Layout(From);
    EXPECT_EQ(Score.LastRecalculationPage(), From);
    EXPECT_EQ(Dump(), Full);
  }
  // Also in plain spacing with the default align.
  Score.Settings().SetU8(68, 2);
  Score.SetAlign(12);
  Layout();
  ASSERT_GE(Score.PageCount, 2);
  const std::string Plain = Dump();
  Layout(Score.PageCount - 1);
  EXPECT_EQ(Dump(), Plain);
}

// What the first column of a page lends the last column of the page before
// (the stems of a beam across the barline, the time slots of grace notes
// played before the beat) is rebuilt with it:
// a recalculation from that page leaves the earlier pages as a full layout
// makes them, however often it runs, and after the key change is deleted.
TEST_F(PaginateTest, ARecalculationFromAPageLeavesTheEarlierPagesAsTheyWere)
{
  TNvPart &Part = Music(200);
  Score.SetAlign(106);
  Layout();
  ASSERT_GE(Score.PageCount, 3);
  const int First = PageAt(1).FirstColumn;
  ASSERT_GT(First, 1);
  auto Clear = [](TNvMeasure &Measure) {
    while (Measure.ItemCount() > 0)
      delete Measure.GetItem(0);
  };
  auto Eighth = [&](TNvMeasure &Measure, int Tick, uint8_t Flags) {
    TNvNote &Note = AddNote(Measure, Tick, 64, Pitch(5, 4));
    Note.SetFlags(Flags);
    Note.SetBeamFlags(1 << 4);
    Note.BeamGroup = 1;
  };
  Score.BeginUpdate();
  auto *Sharps = static_cast<TNvMark *>(CreateItemOfKind(itKeySignature, Part.GetMeasure(0)));
  Sharps->SetKind(2);
  TNvMeasure &Before = *Part.GetMeasure(First - 1);
  Clear(Before);
  for (int Q = 0; Q < 3; ++Q)
    AddNote(Before, Q * 128, 128, Pitch(5, Q));
  Eighth(Before, 384, 0);
  Eighth(Before, 448, 0);
  TNvMeasure &Start = *Part.GetMeasure(First);
  Clear(Start);
  auto *Flats = static_cast<TNvMark *>(CreateItemOfKind(itKeySignature, &Start));
  Flats->SetKind(12);
  auto *Grace = new TNvVorschlag(&Start);
  AddNote(*Grace, 0, 64, Pitch(5, 1)).SetPlayOffset(-32);
  Eighth(Start, 0, TNvNote::nfBeamFromPrevious);
  Eighth(Start, 64, TNvNote::nfBeamFromPrevious);
  for (int Q = 1; Q < 4; ++Q)
    AddNote(Start, Q * 128, 128, Pitch(5, Q));
  Score.EndUpdate();
  Layout();
  ASSERT_EQ(PageAt(1).FirstColumn, First);
  const TNvCalcColumn &Last = Col(First - 1);
  EXPECT_EQ(Last.EndKeyWidth, 0) << "the naturals stand after the barline, on page 1";
  ASSERT_TRUE(std::any_of(Last.TimeSlots.begin(), Last.TimeSlots.end(), [&](const TNvTimeSlot &S) {
    return S.Item == Grace->GetNote(0);
  })) << "the grace note sounds in the measure before";

  const std::string Full = Dump();
  for (const int From : {1, 1, 1, 2}) {
    SCOPED_TRACE(From);
    Layout(From);
    EXPECT_EQ(FirstDifference(Dump(), Full), "");
  }
  delete Flats;
  Layout(1);
  const std::string Deleted = Dump();
  Layout();
  EXPECT_EQ(FirstDifference(Dump(), Deleted), "");
  EXPECT_EQ(Col(First - 1).EndKeyWidth, 0);
}

// A stand-alone piece makes one system of its own: only its first column
// starts a system, whichever column starts the page's last system.
TEST_F(PaginateTest, AStandAlonePieceReservesStartRoomInItsFirstColumnOnly)
{
  Music(12);
  Score.SetAutoMeasure(false);
  Score.SetAlign(106); // the page's systems start at columns 0 and 6
  TNvPiece &Lone = *Score.AddPiece();
  Lone.Block().SetU8(12, 1); // stand-alone, on every page
  Score.BeginUpdate();
  TNvPart &Part = *Lone.AddPart();
  Part.AddStaff()->AddVoice();
  for (int M = 0; M < 8; ++M)
    AddNote(*Part.AddMeasure(), 0, 512, Pitch(5, 0));
  auto *Clef = static_cast<TNvMark *>(CreateItemOfKind(itClef, Part.GetMeasure(0)));
  Clef->SetKind(1);
  Score.EndUpdate();
  Layout();
  ASSERT_EQ(SystemSizes().at(0).at(0), 6);
  ASSERT_EQ(Lone.BuiltColumns, 8);
  for (int M = 1; M < 8; ++M) {
    SCOPED_TRACE(M);
    EXPECT_EQ(Lone.ColumnRecords()[static_cast<size_t>(M)]->StartClefWidth, 0);
  }
}

TEST_F(PaginateTest, EmptyStavesAreHiddenOnceAfterAMidiImport)
{
  TNvPart &Part = Music(6, 2); // the notes on the first staff only
  Score.SetAutoMeasure(false);
  Score.HideEmptyOnce = true;
  Layout();
  EXPECT_FALSE(Score.HideEmptyOnce) << "consumed by the first pagination";
  ASSERT_GE(Piece->HideEmpty().size(), 2u);
  const TNvCalcPage &Page = PageAt(0);
  for (const TNvCalcLine *Line : Page.Lines.InUse())
    EXPECT_EQ(Line->Flags & kLineVisible, Line->Number % 2 == 0 ? kLineVisible : 0)
        << "line " << Line->Number;
  // The flags stay with the piece: the next layout hides them as well.
  Layout();
  EXPECT_EQ(PageAt(0).Lines.Items(1)->Flags & kLineVisible, 0);

  // A system whose staves are all empty shows the first one.
  Piece->HideEmpty().assign(2, 1);
  for (int M = 0; M < 6; ++M)
    Part.GetMeasure(M)->Items().Clear();
  Layout();
  EXPECT_EQ(PageAt(0).Lines.Items(0)->Flags & kLineVisible, kLineVisible);
  EXPECT_EQ(PageAt(0).Lines.Items(1)->Flags & kLineVisible, 0);
}

TEST_F(PaginateTest, TheLastSystemDroppedFromAFullPageIsNotLost)
{
  Music(64);
  Score.SetAutoMeasure(false);
  Score.SetAlign(104);
  Layout();
  const size_t OnFirst = SystemSizes()[0].size();
  // Exactly one system more than the first page holds.
  while (Piece->GetPart(0)->MeasureCount() > static_cast<int>(OnFirst + 1) * 4)
    delete Piece->GetPart(0)->GetMeasure(Piece->GetPart(0)->MeasureCount() - 1);
  Layout();
  ASSERT_EQ(Score.PageCount, 2);
  EXPECT_EQ(SystemSizes()[1], (std::vector<int>{4}));
  EXPECT_EQ(Piece->PlacedColumns, static_cast<int>(OnFirst + 1) * 4);
}

TEST_F(PaginateTest, MusicBeyondThePageLimitIsReported)
{
  Music(2);
  Score.SetAutoMeasure(false);
  ModelColumn(1);
  ModelColumn(0).Block().SetU16(10, 2000);
  TFakeScoreView View;
  Score.AttachWindow(&View);
  std::vector<std::string> Reported;
  Application().OnException = [&](TObject *Sender, const std::exception &E) {
    EXPECT_EQ(Sender, &Score);
    Reported.push_back(E.what());
  };
  View.PageListRebuilds = 0;
  Layout();
  Application().OnException = nullptr;
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_NE(Reported[0].find("1001 pages"), std::string::npos) << Reported[0];
  EXPECT_EQ(Score.PageCount, 1001);
  EXPECT_EQ(View.PageListRebuilds, 1) << "the views still show what was laid out";
  EXPECT_EQ(Col(1).System, nullptr) << "the column that was not placed";
  EXPECT_EQ(Piece->ColumnRecord(1), &Col(0));
  EXPECT_TRUE(Score.LaidOut);
  Score.DetachWindow(&View);
}

} // namespace
} // namespace nv::test
