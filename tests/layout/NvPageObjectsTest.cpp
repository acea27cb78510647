// Page objects and stand-alone pieces: records of the free objects of every
// page, page numbers and dates, text sizes and fitting, and a stand-alone
// piece on every page.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "PlacementFixture.h"
#include "layout/NvPaginate.h"
#include "model/items/NvMark.h"
#include "model/items/NvNotes.h"
#include "model/items/NvPageObjects.h"
#include "model/score/NvPage.h"

namespace nv::test {
namespace {

// Builds free objects on a score, lays them out page by page without a full recalculation, and
// compares the resulting records with positions worked out from text widths, margins and the page
// width. Objects must exist before LayOutPages runs, since it fills the page records from what the
// score then holds. The two text tests call PageMarkText directly on a mark without an owner, and
// the last test goes through Score.Recalculate instead, because it needs systems and columns.
class PageObjectsTest : public PlacementFixture
{
protected:
  // T must be the class CreateItemOfKind makes for Type, or a base of it, as the result of the
  // cast is dereferenced at once. An itEllipse, for example, is fetched as a TNvRectangle below.
  template <typename T> T &Object(uint8_t Type)
  {
    Score.BeginUpdate();
    auto *Item = dynamic_cast<T *>(CreateItemOfKind(Type, &Score));
    Score.EndUpdate();
    return *Item;
  }

  // Lays out the objects of pages 0 .. Count - 1 by hand.
  void LayOutPages(int Count)
  {
    for (int P = 0; P < Count; ++P) {
      TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, P);
      Page.Reset();
      // Set after Reset, so that the index is in place when LayoutPageObjects reads the page
      // through Run. It counts from 0, while the printed page numbers count from 1.
      Page.PageIndex = static_cast<uint16_t>(P);
      Run.Page = &Page;
      LayoutPageObjects(Run);
    }
  }

  static std::tuple<int, int, int, int> Box(const TRect &R)
  {
    return {R.Left, R.Top, R.Right, R.Bottom};
  }
};

TEST_F(PageObjectsTest, PageNumbersByFormat)
{
  TNvPageMark Mark(nullptr);
  Mark.SetKind(0);
  // The printed number is page index + 1 + offset, so page 0 gives 5. Page 22 gives 27, the first
  // number past "z" and hence "aa"; page 47 gives 52 = 26 + 26, hence "AZ".
  Mark.SetNumberOffset(4);
  struct Case
  {
    int Format;
    int Page;
    const char *Text;
  } Cases[] = {
      {1, 0, "-5-"},
      {2, 0, "e"},
      {3, 0, "E"},
      {4, 0, "V"},
      {0, 0, "5"},
      {0, 2, "7"},
      // Past the alphabet the letters go on in pairs.
      {2, 22, "aa"},
      {3, 47, "AZ"},
  };
  const std::tm Now{};
  for (const Case &K : Cases) {
    // The format sits in the upper four bits of the byte, so the low four stay zero here.
    Mark.SetFormat(static_cast<uint8_t>(K.Format << 4));
    EXPECT_EQ(PageMarkText(Mark, K.Page, Now), K.Text) << K.Format << " on page " << K.Page;
  }
}

TEST_F(PageObjectsTest, DatesUseTheirOwnSeparator)
{
  TNvPageMark Mark(nullptr);
  Mark.SetKind(1);
  std::tm Now{};
  Now.tm_mday = 7;
  // tm_mon counts from 0, so 2 is March. Day 7 and month 3 differ, which tells the day-first
  // formats from the month-first ones, and the single digits show the zero padding.
  Now.tm_mon = 2;
  Now.tm_year = 2026 - 1900;
  Now.tm_hour = 9;
  Now.tm_min = 5;
  Now.tm_sec = 3;
  struct Case
  {
    int Format;
    const char *Text;
  } Cases[] = {
      {0, "07.03.2026"}, {1, "07/03/2026"}, {2, "07.03.2026 09:05"},
      {4, "03/07/2026"}, {5, "03.07.2026"}, {7, "03/07/2026 09:05:03"},
      {8, "09:05"},      {9, "09:05:03"},   {10, ""},
      {15, ""},
  };
  for (const Case &K : Cases) {
    Mark.SetFormat(static_cast<uint8_t>(K.Format << 4));
    EXPECT_EQ(PageMarkText(Mark, 0, Now), K.Text) << K.Format;
  }
  // A dot-separated mark leaves the next mark's separator alone.
  Mark.SetFormat(0 << 4);
  // The text is dropped; the call is made for what it might leave behind for the next one.
  PageMarkText(Mark, 0, Now);
  Mark.SetFormat(1 << 4);
  EXPECT_EQ(PageMarkText(Mark, 0, Now), "07/03/2026");
}

TEST_F(PageObjectsTest, APageNumberMarkShowsItsNumberAndIsPlacedByItsAlignment)
{
  auto &Mark = Object<TNvPageMark>(itPageMark);
  Mark.SetKind(0);
  Mark.SetFormat(1 << 4);
  Mark.SetNumberOffset(4);
  Mark.SetFontSize(10);
  // The low two bits hold the horizontal alignment and the bits above them the vertical one.
  Mark.SetAlignment(3 | (1 << 2)); // centred, at the top margin
  LayOutPages(1);
  ASSERT_EQ(Page->Records.Count(), 1);
  const TNvCalcItem &R = *Page->Records.Items(0);
  EXPECT_EQ(R.Text, "-5-");
  // Layout units are eight to the pixel, and the font is scaled likewise: size 10 is measured at
  // 80.
  const int W = TextWidthAt("Arial", 80, "-5-");
  EXPECT_EQ(Mark.X(), (kPageWidth - W) / 2);
  EXPECT_EQ(Mark.Y(), Score.Page().PixelTopMargin() * 8);
  EXPECT_EQ(Mark.Width(), W);
  // The record's box reaches 24 units beyond the mark, while X and Width describe the bare text.
  EXPECT_EQ(R.Bounds.Left, Mark.X() - 24);
}

TEST_F(PageObjectsTest, ATextTooWideForThePageEndsAtItsRightEdge)
{
  auto &Text = Object<TNvText>(itText);
  Text.SetX(300);
  Text.SetY(-50);
  Text.SetWidth(5000);
  Text.SetHeight(200);
  Text.SetLinkText("link");
  LayOutPages(1);
  const TNvCalcItem &R = *Page->Records.Items(0);
  // Clamped into the page first, then fitted: the fit wins.
  EXPECT_EQ(std::make_tuple(Text.X(), Text.Y()), std::make_tuple(-1000, 0));
  // A width of 5000 ending at the right edge, 4000, starts at 4000 - 5000 = -1000. Y is raised
  // from -50 to 0, so the height of 200 ends at 200.
  EXPECT_EQ(Box(R.Bounds), std::make_tuple(-1000, 0, 4000, 200));
  EXPECT_EQ(R.Text, "link");
}

TEST_F(PageObjectsTest, ATextIsMeasuredByItsLinesAndTurnedWithItsAngle)
{
  auto &Text = Object<TNvText>(itText);
  Text.SetX(1000);
  Text.SetY(1000);
  Text.SetFontSize(12);
  Text.Lines().Add("Allegro");
  Text.Lines().Add("ma non troppo");
  // No link text is set in this test, yet the handler still runs and its result becomes the
  // record's text, "[]".
  Score.OnParceLink = [](TObject *, const std::string &Link) { return "[" + Link + "]"; };
  LayOutPages(1);
  const int A =
      std::max(TextWidthAt("Arial", 96, "Allegro"), TextWidthAt("Arial", 96, "ma non troppo"));
  TFont Font;
  Font.SetPixelsPerInch(96);
  Font.SetName("Arial");
  Font.SetSize(96);
  // The height is the number of lines times the height of one line, and the width is that of the
  // widest line.
  const int B = 2 * TextExtent(Font, "A").cy;
  const TNvCalcItem &R = *Page->Records.Items(0);
  EXPECT_EQ(Box(R.Bounds), std::make_tuple(1000, 1000, 1000 + A, 1000 + B));
  EXPECT_EQ(std::make_tuple(int{Text.Width()}, int{Text.Height()}), std::make_tuple(A, B));
  EXPECT_EQ(R.Text, "[]");

  // Turned by 90 degrees (and measured afresh) the box stands right of
  // and above its corner, as the rotation maps it.
  Text.SetAngle(90);
  // The first layout stored the measured size in the object. A size that is set is kept, as the
  // 5000 by 200 above shows, so it is zeroed to have the lines measured again.
  Text.SetWidth(0);
  Text.SetHeight(0);
  LayOutPages(1);
  const TNvCalcItem &T = *Page->Records.Items(0);
  // The text's width A now runs upwards from the corner and its height B to the right.
  EXPECT_EQ(Box(T.Bounds), std::make_tuple(1000, 1000 - A, 1000 + B, 1000));
}

TEST_F(PageObjectsTest, AnObjectOnEveryPageHasARecordOnEachChainedBackwards)
{
  auto &Frame = Object<TNvRectangle>(itRectangle);
  Frame.SetX(100);
  Frame.SetY(100);
  Frame.SetWidth(50);
  Frame.SetHeight(50);
  auto &Second = Object<TNvRectangle>(itEllipse);
  // An object's page counts from 1, so this one belongs to page index 1. Frame has no page set and
  // therefore appears on all three.
  Second.SetPage(2);
  LayOutPages(3);
  TNvCalcPage &P0 = Score.LayoutPools().PageRecord(Score, 0);
  TNvCalcPage &P1 = Score.LayoutPools().PageRecord(Score, 1);
  TNvCalcPage &P2 = Score.LayoutPools().PageRecord(Score, 2);
  EXPECT_EQ(std::make_tuple(P0.Records.Count(), P1.Records.Count(), P2.Records.Count()),
            std::make_tuple(1, 2, 1));
  // Pages are laid out in ascending order and each new record goes to the head of the chain, so
  // the object points at its record on the last page.
  EXPECT_EQ(Frame.CalcItem(), P2.Records.Items(0));
  EXPECT_EQ(P2.Records.Items(0)->Next, P1.Records.Items(0));
  EXPECT_EQ(P1.Records.Items(0)->Next, P0.Records.Items(0));
  EXPECT_EQ(P0.Records.Items(0)->Next, nullptr);
  EXPECT_EQ(P1.Records.Items(1)->Item, &Second);
  // 100 - 24 = 76 on the near sides and 100 + 50 + 24 = 174 on the far ones.
  EXPECT_EQ(Box(P0.Records.Items(0)->Bounds), std::make_tuple(76, 76, 174, 174));
}

TEST_F(PageObjectsTest, ARightAlignedMarkIsMirroredOnTurnedPages)
{
  auto &Mark = Object<TNvPageMark>(itPageMark);
  Mark.SetFontSize(10);
  Mark.SetAlignment(2); // right margin
  Score.Page().SetTurn(true);
  LayOutPages(2);
  const int W = TextWidthAt("Arial", 80, "2");
  const int X = kPageWidth - Score.Page().PixelRightMargin() * 8 - W;
  // The mark itself keeps the unmirrored position; only the record of the turned page is mirrored.
  // X is computed from the width of "2", the text laid out last.
  EXPECT_EQ(Mark.X(), X);
  const TNvCalcItem &R = *Score.LayoutPools().PageRecord(Score, 1).Records.Items(0);
  EXPECT_EQ(R.Text, "2");
  // Mirroring maps the span X to X + W onto kPageWidth - X - W to kPageWidth - X, and the 24 units
  // are then added outside it.
  EXPECT_EQ(std::make_tuple(R.Bounds.Left, R.Bounds.Right),
            std::make_tuple(kPageWidth - X - W - 24, kPageWidth - X + 24));
  const TNvCalcItem &First = *Score.LayoutPools().PageRecord(Score, 0).Records.Items(0);
  EXPECT_EQ(First.Bounds.Left,
            kPageWidth - Score.Page().PixelRightMargin() * 8 - TextWidthAt("Arial", 80, "1") - 24)
      << "not on the first page";
}

// A stand-alone piece shown on every page: one system on each page, at the
// same coordinates on every page, its records placed once.
TEST_F(PageObjectsTest, AStandAlonePieceOnEveryPageStandsAlikeOnEachPage)
{
  TNvPiece &Lone = *Score.AddPiece();
  Lone.Block().SetU8(12, 1);     // stand-alone
  Lone.Block().SetI16(16, 400);  // x
  Lone.Block().SetI16(18, 3000); // y
  Score.BeginUpdate();
  TNvPart &LonePart = *Lone.AddPart();
  LonePart.AddStaff()->AddVoice();
  LonePart.AddMeasure();
  LonePart.AddMeasure();
  Score.EndUpdate();
  TNvMeasure &M = *LonePart.GetMeasure(0);
  TNvNote &Note = AddNote(M, 0, 128, Pitch(5, 0));
  // The octave line changes the key the note plays, so a second placement of the same records
  // would show up as a second shift.
  auto *Octave = dynamic_cast<TNvMark *>(CreateItemOfKind(itOctaveLine, &M));
  Octave->SetValue(512);
  Score.Settings().SetI32(32, 3); // three pages

  // Holds values that placing the records twice would alter. They are copied, since the next
  // Recalculate works on the same piece and note.
  struct Snapshot
  {
    std::vector<std::tuple<int, int, int, int>> Bounds;
    int Key = 0;
  };
  auto Take = [&] {
    Snapshot S;
    for (int I = 0; I < Lone.BuiltColumns; ++I)
      for (const TNvCalcItem *R : Lone.ColumnRecords()[size_t(I)]->Records.InUse())
        S.Bounds.push_back(Box(R->Bounds));
    S.Key = Note.Play.Key;
    return S;
  };

  auto SystemsOn = [&](int P) {
    int Found = 0;
    for (const TNvCalcSystem *System : Score.LayoutPools().PageRecord(Score, P).Systems.InUse())
      Found += System->Piece == &Lone;
    return Found;
  };
  // Counted from 1 like an object's page, so 2 means page index 1; 0 stands for every page.
  Lone.Block().SetU16(14, 2); // the second page alone
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 3);
  EXPECT_EQ(std::make_tuple(SystemsOn(0), SystemsOn(1), SystemsOn(2)), std::make_tuple(0, 1, 0));
  const Snapshot Single = Take();
  // Without any boxes the comparison with the second snapshot would pass without proving anything.
  ASSERT_FALSE(Single.Bounds.empty());

  Lone.Block().SetU16(14, 0); // every page
  Score.Recalculate(0);
  ASSERT_GE(Score.PageCount, 3);
  std::vector<std::tuple<int, int, int, int>> Places;
  for (int P = 0; P < 3; ++P) {
    const TNvCalcPage &Page = Score.LayoutPools().PageRecord(Score, P);
    int Found = 0;
    for (const TNvCalcSystem *System : Page.Systems.InUse()) {
      // The score's other pieces may have systems on these pages too.
      if (System->Piece != &Lone)
        continue;
      ++Found;
      const TNvCalcLine &Line = *Page.Lines.Items(System->FirstLine);
      Places.emplace_back(System->LeftX, Line.TopY, System->RightX, Line.BottomY);
      ASSERT_EQ(System->ColumnCount(), 2);
      // The system refers to the piece's own column record, not to a copy, so the pages share one
      // set of placed records.
      EXPECT_EQ(System->Columns[0], Lone.ColumnRecords()[0]);
    }
    EXPECT_EQ(Found, 1) << "page " << P;
  }
  // Checked before indexing; a page without the system would leave fewer entries.
  ASSERT_EQ(Places.size(), 3u);
  EXPECT_EQ(Places[1], Places[0]);
  EXPECT_EQ(Places[2], Places[0]);
  // The x stored in the piece's block arrives unchanged as the left edge of its system.
  EXPECT_EQ(std::get<0>(Places[0]), 400);
  const Snapshot Every = Take();
  EXPECT_EQ(Every.Bounds, Single.Bounds) << "placed once, as on a single page";
  EXPECT_EQ(Every.Key, Single.Key) << "the octave shift counts once";
}

} // namespace
} // namespace nv::test
