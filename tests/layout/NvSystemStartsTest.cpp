// System starts: repeated clefs and keys, braces and brackets, part labels,
// measure numbers by their mode and system dividers. The columns are built
// by the column builder; their systems and pages are laid out here by hand
// through the pagination steps, in the driver's order, so each case chooses
// its own system breaks.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "LayoutFixture.h"
#include "layout/NvPaginate.h"
#include "model/items/NvLyricItems.h"

namespace nv::test {
namespace {

class SystemStartsTest : public LayoutFixture
{
protected:
  SystemStartsTest() { SetPieceSignature(0x0404); }

  // A mark of Type in measure Measure of Part, on Staff.
  static TNvMark &MeasureMark(TNvPart &Part, int Measure, uint8_t Type, int Kind, int Staff = 0)
  {
    auto *Mark = static_cast<TNvMark *>(CreateItemOfKind(Type, Part.GetMeasure(Measure)));
    Mark->SetKind(static_cast<uint8_t>(Kind));
    Mark->SetStaffVoice(MakeStaffVoice(static_cast<uint8_t>(Staff), 0));
    return *Mark;
  }
  static TNvLyric &AddLabel(TNvPart &Part, const std::string &Text, bool Short)
  {
    auto *Label = static_cast<TNvLyric *>(CreateItemOfKind(itPartLabel, Part.GetMeasure(0)));
    Label->Lines().Add(Text);
    Label->SetFlags(Short ? 1 : 0);
    return *Label;
  }

  void Build()
  {
    Columns = 0;
    while (BuildColumn(Score, 0, Columns))
      ++Columns;
  }

  // Lays the built columns out: per page, the first columns of its systems
  // (a system runs to the next one's first column). Run.X after fitting and
  // after placement is kept per system.
  void Place(const std::vector<std::vector<int>> &PageStarts)
  {
    std::vector<int> Starts;
    for (const auto &P : PageStarts)
      Starts.insert(Starts.end(), P.begin(), P.end());
    Starts.push_back(Columns);
    Pages.clear();
    FitX.clear();
    PlacedX.clear();
    size_t S = 0;
    for (size_t P = 0; P < PageStarts.size(); ++P) {
      Pages.push_back(std::make_unique<TNvCalcPage>());
      TNvCalcPage &Page = *Pages.back();
      Score.PageCount = static_cast<int>(P);
      Run.Page = &Page;
      Run.Piece = Piece;
      Run.FirstSystemPending = true;
      for (size_t K = 0; K < PageStarts[P].size(); ++K, ++S) {
        TNvCalcSystem &System = Page.Systems.Take();
        System.Page = &Page;
        System.Piece = Piece;
        System.FirstLine = System.LastLine = static_cast<uint16_t>(Page.Lines.Count());
        System.Parts.Reset(Piece->PartCount());
        System.FirstColumn = Starts[S];
        Run.System = &System;
        int Staves = 0;
        for (int I = 0; I < Piece->PartCount(); ++I)
          Staves += Piece->GetPart(I)->StaffCount();
        Run.StaffVisible.assign(static_cast<size_t>(Staves), 1);
        for (int I = 0; I < Piece->PartCount(); ++I)
          AddPartStaffLines(Run, *Piece->GetPart(I));
        Run.FirstColumn = Starts[S];
        Run.X = 0;
        for (int C = Starts[S]; C < Starts[S + 1]; ++C) {
          Run.ColumnIndex = C;
          Run.Column = &Col(C);
          MeasureSystemStart(Run);
        }
        FitX.push_back(Run.X);
        Run.X = 0;
        for (int C = Starts[S]; C < Starts[S + 1]; ++C) {
          Run.ColumnIndex = C;
          Run.Column = &Col(C);
          if (C > 0)
            CarryStartRecords(Run);
          LayoutSystemStart(Run);
          System.Columns.push_back(&Col(C));
          Col(C).System = &System;
          LayoutMeasureNumber(Run);
        }
        PlacedX.push_back(Run.X);
      }
      LayoutSystemDividers(Run);
    }
  }

  // The records of Item in column C.
  std::vector<PNvCalcItem> RecordsIn(const TNvItem &Item, int C)
  {
    std::vector<PNvCalcItem> Result;
    for (TNvCalcItem *R : Col(C).Records.InUse())
      if (R->Item == &Item)
        Result.push_back(R);
    return Result;
  }
  // The columns from 1 on that hold a record of Item.
  std::vector<int> ColumnsWith(const TNvItem &Item)
  {
    std::vector<int> Result;
    for (int C = 1; C < Columns; ++C)
      if (!RecordsIn(Item, C).empty())
        Result.push_back(C);
    return Result;
  }

  int ClefWidthOf(int Glyph, int Extra) const { return (GlyphWidthAt(Glyph, 18) + Extra) * 8; }

  int Columns = 0;
  TNvPaginationRun Run{Score};
  std::vector<std::unique_ptr<TNvCalcPage>> Pages;
  std::vector<int> FitX;
  std::vector<int> PlacedX;
};

TEST_F(SystemStartsTest, ClefsAndKeysInForceOpenEverySystem)
{
  TNvPart &Piano = AddPart(2, 6);
  TNvMark &Treble = MeasureMark(Piano, 0, itClef, 1, 0);
  TNvMark &Bass = MeasureMark(Piano, 0, itClef, 2, 1);
  TNvMark &Flats = MeasureMark(Piano, 0, itKeySignature, 13);
  TNvMark &Alto = MeasureMark(Piano, 4, itClef, 3, 0); // the third system's own clef
  Build();
  const int TrebleWidth = ClefWidthOf(34, 0);
  const int BassWidth = ClefWidthOf(35, 1);
  const uint16_t OwnClefWidth = Col(0).StartClefWidth;
  Place({{0, 2, 4}});

  EXPECT_EQ(Col(0).StartClefWidth, OwnClefWidth) << "the first column's own clefs stand";
  EXPECT_EQ(ColumnsWith(Treble), (std::vector<int>{2}));
  EXPECT_EQ(ColumnsWith(Bass), (std::vector<int>{2, 4}));
  EXPECT_EQ(ColumnsWith(Flats), (std::vector<int>{2, 4}));
  EXPECT_EQ(RecordsIn(Alto, 4).size(), 1u) << "only the builder's record";
  // Both staves repeat their own clef; the wider one sets the width.
  EXPECT_EQ(Col(2).StartClefWidth, std::max(TrebleWidth, BassWidth) + Score.ClefSpace());
  EXPECT_EQ(Col(4).StartClefWidth, std::max(ClefWidthOf(36, 3), BassWidth) + Score.ClefSpace());
  // Three flats: 3 x 40 + 8, and the key space.
  EXPECT_EQ(Col(2).StartKeyWidth, 128 + 16);
  EXPECT_EQ(Col(1).StartClefWidth, 0);
  EXPECT_EQ(Col(1).StartKeyWidth, 0);

  const PNvCalcItem T = RecordsIn(Treble, 2).front();
  EXPECT_EQ(T->Tick, 0);
  EXPECT_EQ(T->Staff, Piano.GetStaff(0));
  EXPECT_EQ(T->StaffIndex, 0);
  EXPECT_EQ(T->Bounds, (TRect{0, -96, TrebleWidth, 96}));
  EXPECT_EQ(FirstCalcItem(Treble), T) << "the newest record heads the clef's chain";
  EXPECT_EQ(CalcItemCount(Treble), 2);
  const PNvCalcItem B = RecordsIn(Bass, 2).front();
  EXPECT_EQ(B->StaffIndex, 1);
  EXPECT_EQ(Col(2).Parts.Items(0)->Staves.Items(1)->Clefs.front(), B);
  EXPECT_EQ(Col(3).Parts.Items(0)->Staves.Items(1)->Clefs.front(), B)
      << "the next column carries the system's clef on";
  for (const PNvCalcItem K : RecordsIn(Flats, 2)) {
    EXPECT_EQ(K->Bounds, (TRect{0, -120, 128, 192}));
    EXPECT_TRUE(K->Points.empty()) << "no cancellation";
  }
  EXPECT_EQ(RecordsIn(Flats, 2).size(), 2u);
}

TEST_F(SystemStartsTest, KeysWithoutAccidentalsOrOnTablatureAreNotRepeated)
{
  TNvPart &Plain = AddPart(1, 3);
  TNvPart &Tab = AddPart(1, 3);
  Tab.GetStaff(0)->Block().SetU8(2, 1);
  TNvMark &C = MeasureMark(Plain, 0, itKeySignature, 0);
  TNvMark &Sharps = MeasureMark(Tab, 0, itKeySignature, 2);
  TNvMark &Hidden = MeasureMark(Plain, 0, itClef, 1);
  Hidden.SetFlags(0x10);
  Build();
  Place({{0, 1, 2}});
  EXPECT_TRUE(ColumnsWith(C).empty());
  EXPECT_TRUE(ColumnsWith(Sharps).empty());
  EXPECT_TRUE(ColumnsWith(Hidden).empty()) << "an invisible clef is not repeated";
  EXPECT_EQ(Col(1).StartKeyWidth, 0);
  EXPECT_EQ(Col(1).StartClefWidth, 0);
}

TEST_F(SystemStartsTest, ACustomKeyReservesTheWidthOfItsGlyphs)
{
  TNvPart &Part = AddPart(1, 3);
  TNvMark &Key = MeasureMark(Part, 0, itKeySignature, 20);
  Key.Words() = {0x0601, 0x0201, 0x0503, 0, 0, 0, 0}; // B flat, E flat, A sharp
  Build();
  Place({{0, 2}});
  // Glyphs measured at 144 points are internal units, as every key width.
  const int Glyphs = 2 * (GlyphWidthAt(64, 144) + 8) + GlyphWidthAt(66, 144) + 8;
  EXPECT_EQ(Col(2).StartKeyWidth, Glyphs + Score.KeySpace());
  EXPECT_GT(Glyphs, 3 * 24) << "room for three accidentals, not an eighth of it";
  ASSERT_EQ(RecordsIn(Key, 2).size(), 1u);
  EXPECT_EQ(RecordsIn(Key, 2).front()->Bounds.Right, Glyphs);
}

// Every accidental a custom key's word can hold takes the room of the glyph
// the painter draws for it, the double accidentals (bytes 6 and 7) too.
TEST_F(SystemStartsTest, ACustomKeyMeasuresEveryAccidentalItDraws)
{
  TNvPart &Part = AddPart(1, 3);
  TNvMark &Key = MeasureMark(Part, 0, itKeySignature, 20);
  Key.Words() = {0x0306, 0x0007, 0, 0, 0, 0, 0};
  Build();
  Place({{0, 2}});
  const int Glyphs = GlyphWidthAt(69, 144) + 8 + GlyphWidthAt(70, 144) + 8;
  ASSERT_GT(GlyphWidthAt(69, 144), 0);
  EXPECT_EQ(Col(2).StartKeyWidth, Glyphs + Score.KeySpace());
}

TEST_F(SystemStartsTest, PlacingAColumnAgainTakesUpItsRecords)
{
  TNvPart &Part = AddPart(2, 12);
  MeasureMark(Part, 0, itClef, 1, 0);
  MeasureMark(Part, 0, itClef, 2, 1);
  MeasureMark(Part, 0, itKeySignature, 3);
  MeasureMark(Part, 0, itBrace, 0);
  ColumnMark(0, itMeasureNumber, 0).SetFlags(0);
  ColumnMark(0, itSystemDivider, 0);
  Build();
  Place({{0, 4}, {8}});
  std::vector<int> Counts;
  std::vector<TRect> Boxes;
  for (int C = 0; C < Columns; ++C) {
    Counts.push_back(Col(C).RecordCount());
    for (const TNvCalcItem *R : Col(C).Records.InUse())
      Boxes.push_back(R->Bounds);
  }
  Place({{0, 4}, {8}});
  for (int C = 0; C < Columns; ++C)
    EXPECT_EQ(Col(C).RecordCount(), Counts[static_cast<size_t>(C)]) << C;
  size_t I = 0;
  for (int C = 0; C < Columns; ++C)
    for (const TNvCalcItem *R : Col(C).Records.InUse())
      EXPECT_EQ(R->Bounds, Boxes[I++]) << C;
  for (int C = 1; C < Columns; ++C)
    for (const TNvCalcItem *R : Col(C).Records.InUse()) {
      if (const TNvItem *Item = R->AsItem()) {
        EXPECT_LE(CalcItemCount(*Item), Columns) << "each record once in its item's chain";
      }
    }
}

TEST_F(SystemStartsTest, BracesAndBracketsStandLeftOfTheirGroups)
{
  TNvPart &Upper = AddPart(2, 4);
  TNvPart &Lower = AddPart(2, 4);
  // A bracket over both parts, a brace over each part's staves.
  TNvMark &Bracket = MeasureMark(Upper, 0, itBrace, 1);
  Bracket.SetValue(1);
  TNvMark &UpperBrace = MeasureMark(Upper, 0, itBrace, 0);
  TNvMark &LowerBrace = MeasureMark(Lower, 0, itBrace, 0);
  TNvMark &Late = MeasureMark(Lower, 3, itBrace, 0); // replaces the lower brace mid-system
  Build();
  for (int C = 0; C < Columns; ++C)
    Col(C).Flags &= static_cast<uint8_t>(~kColumnBarlineAcross);
  Place({{0, 2}});

  EXPECT_EQ(ColumnsWith(Bracket), (std::vector<int>{2}));
  EXPECT_EQ(ColumnsWith(LowerBrace), (std::vector<int>{2}));
  EXPECT_EQ(ColumnsWith(Late), (std::vector<int>{3})) << "a new brace inside a system";
  EXPECT_EQ(RecordsIn(Bracket, 2).front()->Bounds, (TRect{-48, 0, 48, 0}));
  EXPECT_EQ(RecordsIn(UpperBrace, 2).front()->Bounds, (TRect{-128, 0, 80, 0}));
  // The lower part lies under the bracket: its brace stands left of it.
  EXPECT_EQ(RecordsIn(LowerBrace, 2).front()->Bounds, (TRect{-128, 0, 80, 0}));
  EXPECT_EQ(RecordsIn(LowerBrace, 2).front()->Staff, Lower.GetStaff(0));
  EXPECT_EQ(RecordsIn(LowerBrace, 2).front()->StaffIndex, 2);
  for (int C : {0, 2, 3})
    EXPECT_EQ(Col(C).Flags & kColumnBarlineAcross, kColumnBarlineAcross) << C;
  EXPECT_EQ(Col(1).Flags & kColumnBarlineAcross, 0);
}

TEST_F(SystemStartsTest, FullLabelsOnTheFirstSystemShortOnesAfter)
{
  TNvPart &Flute = AddPart(1, 6);
  TNvPart &Horn = AddPart(1, 6);
  TNvLyric &FluteFull = AddLabel(Flute, "Flute and a long name", false);
  TNvLyric &FluteShort = AddLabel(Flute, "Fl.", true);
  TNvLyric &HornFull = AddLabel(Horn, "Horn", false);
  TNvLyric &HornShort = AddLabel(Horn, "Hn.", true);
  Build();
  ASSERT_EQ(Col(0).PartLabels.size(), 4u);
  const auto Right = [&](const TNvLyric &Label) {
    return RecordsIn(Label, 0).front()->Bounds.Right;
  };
  Place({{0, 3}});

  // Labels of the piece's first column stand as they are.
  // The first system shows the labels of the piece's first column as they
  // stand; the second a copy of each short one.
  EXPECT_TRUE(ColumnsWith(FluteFull).empty());
  EXPECT_TRUE(ColumnsWith(HornFull).empty());
  EXPECT_EQ(ColumnsWith(FluteShort), (std::vector<int>{3}));
  EXPECT_EQ(ColumnsWith(HornShort), (std::vector<int>{3}));
  const int Full = std::max(Right(FluteFull), Right(HornFull));
  const int Short = std::max(Right(FluteShort), Right(HornShort));
  EXPECT_EQ(FitX[0], Full);
  EXPECT_EQ(PlacedX[0], Full);
  EXPECT_EQ(FitX[1], Short);
  EXPECT_EQ(PlacedX[1], Short);
  const PNvCalcItem Copy = RecordsIn(HornShort, 3).front();
  EXPECT_EQ(Copy->Bounds, RecordsIn(HornShort, 0).front()->Bounds);
  EXPECT_EQ(Copy->Staff, Horn.GetStaff(0));
  EXPECT_EQ(Copy->Flags & kCalcHidden, 0) << "drawn in the later system";
  EXPECT_EQ(FirstCalcItem(HornShort), Copy);
}

TEST_F(SystemStartsTest, MeasureNumbersByMode)
{
  AddPart(1, 35);
  TNvMark &Numbers = ColumnMark(0, itMeasureNumber, 0);
  // Pages of three systems of four measures.
  const std::vector<std::vector<int>> Layout{{0, 4, 8}, {12, 16, 20}, {24, 28, 32}};
  struct Case
  {
    uint8_t Mode;
    std::vector<int> Shown;
  };
  std::vector<int> Every;
  for (int C = 1; C < 35; ++C)
    Every.push_back(C);
  const Case Cases[] = {
      {0, Every},    {1, {4, 8, 12, 16, 20, 24, 28, 32}},
      {2, {12, 24}}, {3, {9, 19, 29}}, // measures 10, 20, 30
      {4, {}},       {15, {}},
  };
  for (const Case &C : Cases) {
    Numbers.SetFlags(C.Mode);
    Build();
    Place(Layout);
    EXPECT_EQ(ColumnsWith(Numbers), C.Shown) << int{C.Mode};
  }

  Numbers.SetFlags(0x13); // boxed, multiples of ten
  Build();
  Place(Layout);
  const PNvCalcItem R = RecordsIn(Numbers, 19).front();
  const int Width = TextWidthAt(Score.TextFont(1), 48, "20") + 48;
  EXPECT_EQ(R->Bounds, (TRect{0, -160, Width, -48}));
  EXPECT_TRUE(R->Text.empty());
  EXPECT_EQ(Col(19).MeasureNumberRecord, R);
  EXPECT_EQ(Col(20).MeasureNumberRecord, R) << "carried to the next column";
}

TEST_F(SystemStartsTest, DividersBelowEverySystemButThePagesLast)
{
  AddPart(2, 8);
  TNvMark &Divider = ColumnMark(0, itSystemDivider, 0);
  Divider.SetXOffset(16);
  Divider.SetYOffset(-8);
  Build();
  Place({{0, 2, 4}, {6}});
  EXPECT_EQ(ColumnsWith(Divider), (std::vector<int>{2}));
  ASSERT_EQ(RecordsIn(Divider, 0).size(), 1u);
  const TNvCalcLine &Last = *Pages[0]->Lines.Items(1);
  const PNvCalcItem R = RecordsIn(Divider, 0).front();
  EXPECT_EQ(R->Staff, Last.Staff);
  EXPECT_EQ(R->StaffIndex, 1);
  EXPECT_EQ(R->Bounds, (TRect{Last.LeftX + 16, -64, Last.LeftX + 144, 48}));
  EXPECT_TRUE(RecordsIn(Divider, 6).empty()) << "a page with one system has none";
}

TEST_F(SystemStartsTest, NoDividerAboveFillerSystemsThatAreNotDrawn)
{
  // The music ends with column 4: the systems from column 6 on fill the page
  // without staves, so the system before them is the page's last one drawn.
  AddPart(2, 8);
  const TNvMark &Divider = ColumnMark(0, itSystemDivider, 0);
  Build();
  Piece->BuiltColumns2 = 6;
  Place({{0, 2, 4, 6}});
  EXPECT_EQ(ColumnsWith(Divider), (std::vector<int>{2}));
  Score.Settings().SetU8(30, 1); // filler systems printed
  Place({{0, 2, 4, 6}});
  EXPECT_EQ(ColumnsWith(Divider), (std::vector<int>{2, 4})) << "filler systems drawn";
}

} // namespace
} // namespace nv::test

namespace nv::test {
namespace {

TEST_F(SystemStartsTest, TheRecalculationRepeatsClefsKeysAndNumbersAtEverySystem)
{
  Score.Page().Block().SetExtended(4, 2100);
  Score.Page().Block().SetExtended(20, 2970);
  Score.SetAutoMeasure(false);
  TNvPart &Piano = AddPart(2, 90);
  TNvMark &Treble = MeasureMark(Piano, 0, itClef, 1, 0);
  TNvMark &Bass = MeasureMark(Piano, 0, itClef, 2, 1);
  TNvMark &Sharps = MeasureMark(Piano, 0, itKeySignature, 2);
  TNvMark &Brace = MeasureMark(Piano, 0, itBrace, 0);
  TNvMark &Numbers = ColumnMark(0, itMeasureNumber, 0);
  Numbers.SetFlags(1);
  Layout();
  ASSERT_GE(Score.PageCount, 2);
  int Systems = 0;
  for (int P = 0; P < Score.PageCount; ++P) {
    const TNvCalcPage &Page = *Score.PageRecords()[static_cast<size_t>(P)];
    for (const TNvCalcSystem *System : Page.Systems.InUse()) {
      ASSERT_FALSE(System->Columns.empty());
      for (const TNvCalcColumn *C : System->Columns) {
        const bool Opens = C == System->Columns.front() && C->MeasureIndex > 0;
        const int Index = C->MeasureIndex;
        SCOPED_TRACE(testing::Message() << "page " << P << " column " << Index);
        EXPECT_EQ(RecordsIn(Brace, Index).size(), C == System->Columns.front() ? 1u : 0u);
        if (Index == 0)
          continue; // the first column's own clefs, key and number
        EXPECT_EQ(RecordsIn(Treble, Index).size(), Opens ? 1u : 0u);
        EXPECT_EQ(RecordsIn(Bass, Index).size(), Opens ? 1u : 0u);
        EXPECT_EQ(RecordsIn(Sharps, Index).size(), Opens ? 2u : 0u);
        EXPECT_EQ(RecordsIn(Numbers, Index).size(), Opens ? 1u : 0u);
        if (Opens) {
          // The number stands over the clef at the system's start, clear of
          // an ending or rehearsal mark that starts after the signs.
          const PNvCalcItem Number = RecordsIn(Numbers, Index).front();
          EXPECT_EQ(Number->Bounds.Left, C->LeftX);
          EXPECT_LT(Number->Bounds.Left, RecordsIn(Treble, Index).front()->Bounds.Right);
        }
      }
      ++Systems;
    }
    // The first staff of a page stands below its top margin by an interval.
    EXPECT_EQ(Page.Lines.Items(0)->TopY, 665) << P;
    for (int L = 1; L < Page.Lines.Count(); ++L)
      EXPECT_GT(Page.Lines.Items(L)->TopY, Page.Lines.Items(L - 1)->BottomY) << P << " " << L;
  }
  EXPECT_GT(Systems, 2);
}

} // namespace
} // namespace nv::test
