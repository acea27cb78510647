// Painting of the score view: pages through the page painter, the pages
// each style shows, and the caret laid over them by exclusive-or, with its
// blink.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/items/NvPageObjects.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/GuiTestHooks.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"
#include "view/LaidOutScoreFixture.h"

namespace nv::test {
namespace {

std::filesystem::path BuildFolder()
{
  return std::filesystem::path(ProgramDir()).parent_path();
}

class Painting : public ViewFixture
{
protected:
  Painting()
  {
    View->SetColor(clGray);
    View->SetZoom(50); // pages of 200 x 250
  }

  TColor PixelAt(int X, int Y)
  {
    GrabControl(*View, Shot);
    return Shot.Pixel(X, Y) & 0xFFFFFF;
  }

  TBitmap Shot;
};

TEST_F(Painting, PagesArePaintedThroughThePagePainter)
{
  View->SetPagePerHorz(2);
  Attach(3);
  GrabControl(*View, Shot);
  Shot.SaveToFile((BuildFolder() / "score_view_pages.png").string());
  // Page area from (24, 24); pages of 200 x 250 in rows of two.
  struct
  {
    int X, Y;
    TColor Color;
    const char *What;
  } Probes[] = {{24, 24, clBlack, "page 1 border"},
                {100, 100, clWhite, "page 1"},
                {223, 100, clBlack, "page 1 right edge"},
                {300, 100, clWhite, "page 2"},
                {100, 400, clWhite, "page 3"},
                {300, 400, clGray, "no page 4"},
                {500, 100, clGray, "right of the pages"},
                {10, 10, ColorToRGB(clBtnFace), "ruler corner"}};
  for (const auto &P : Probes)
    EXPECT_EQ(Shot.Pixel(P.X, P.Y) & 0xFFFFFF, P.Color) << P.What;
  // Scrolled down by 100: page 3 moves up and is clipped at the page area.
  View->VertBar().SetPosition(100);
  EXPECT_EQ(PixelAt(100, 174), clBlack);              // its top border, 274 - 100
  EXPECT_EQ(PixelAt(100, 20), ColorToRGB(clBtnFace)); // the page stays out of the ruler
}

TEST_F(Painting, APreviewShowsOnlyTheRowOfTheActivePage)
{
  View->SetStyle(wsPreview);
  View->SetPagePerHorz(2);
  Attach(5);
  View->SetActivePage(2);
  EXPECT_EQ(PixelAt(300, 100), clWhite); // page 4 beside page 3
  View->SetActivePage(4);
  EXPECT_EQ(PixelAt(100, 100), clWhite); // page 5 alone in its row
  EXPECT_EQ(PixelAt(300, 100), clGray);
}

// A filled square of Grey on page Index, 50 x 50 pixels at zoom 100 from
// (X, Y) of the page (internal units are eighths of those pixels).
void MarkPage(TNvScore &Score, int Index, TColor Grey, int X = 50, int Y = 50, int Side = 50)
{
  auto *Shape = static_cast<TNvRectangle *>(CreateItemOfKind(itRectangle, &Score));
  Shape->SetX(static_cast<int16_t>(X * 8));
  Shape->SetY(static_cast<int16_t>(Y * 8));
  Shape->SetWidth(static_cast<uint16_t>(Side * 8));
  Shape->SetHeight(static_cast<uint16_t>(Side * 8));
  Shape->SetBrushColor(Grey);
  Shape->SetBrushStyle(0); // solid
  Shape->SetPenColor(Grey);
  Score.LayoutPools().PageRecord(Score, Index).Records.Take(Shape, nullptr, 0, true);
}

// Page I carries grey I x 0x101010.
TColor GreyOf(int Page)
{
  return static_cast<TColor>((Page + 1) * 0x101010);
}

// In a booklet preview the sheets of a group lie on one another: the one
// of the active page is shown, 4k+4 | 4k+1 for page 4k, else 4k+2 | 4k+3.
TEST_F(Painting, ABookletPreviewShowsTheSheetOfTheActivePage)
{
  Score.Page().SetBook(true);
  View->SetStyle(wsPreview);
  Attach(8);
  for (int I = 0; I < 8; ++I)
    MarkPage(Score, I, GreyOf(I));
  View->InvalidateView();
  // Half-sheet pages of 100 x 250 at zoom 50: squares from 25 to 50.
  struct
  {
    int Active, Left, Right;
  } Cases[] = {{0, 3, 0}, {1, 1, 2}, {3, 1, 2}, {4, 7, 4}, {6, 5, 6}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Active);
    View->SetActivePage(C.Active);
    EXPECT_EQ(PixelAt(24 + 40, 24 + 40), GreyOf(C.Left));
    EXPECT_EQ(PixelAt(24 + 140, 24 + 40), GreyOf(C.Right));
  }
}

// A page is painted within its own edges: what stands past them reaches
// neither the neighbouring page nor the ground beside the pages.
TEST_F(Painting, APageIsClippedToItself)
{
  View->SetPagePerHorz(2);
  Attach(2);
  MarkPage(Score, 1, GreyOf(1), -60, 50, 520); // from left of page 2 to past its right
  View->InvalidateView();
  EXPECT_EQ(PixelAt(24 + 200 + 100, 24 + 60), GreyOf(1)) << "on its own page";
  EXPECT_EQ(PixelAt(24 + 200 - 10, 24 + 60), clWhite) << "page 1";
  EXPECT_EQ(PixelAt(24 + 400 + 10, 24 + 60), clGray) << "beside the pages";
}

// Without the Optimization setting the view paints no page, only its
// rulers and page bar.
TEST_F(Painting, WithoutTheOptimizationSettingNoPageIsPainted)
{
  Attach(1);
  EXPECT_EQ(PixelAt(100, 100), clWhite);
  Score.SetOptimization(false);
  View->InvalidateView();
  EXPECT_EQ(PixelAt(100, 100), clGray);
  EXPECT_EQ(PixelAt(10, 10), ColorToRGB(clBtnFace)) << "the ruler corner";
}

// A booklet sheet has one ground and one frame for its two half pages.
TEST_F(Painting, ABookletSheetIsFramedAsOne)
{
  Score.Page().SetBook(true);
  View->SetStyle(wsView);
  Attach(4);
  View->SetActivePage(0); // the outer sheet: pages 4 | 1
  EXPECT_EQ(PixelAt(24, 24 + 100), clBlack) << "the sheet's left edge";
  EXPECT_EQ(PixelAt(24 + 199, 24 + 100), clBlack) << "its right edge";
  EXPECT_EQ(PixelAt(24 + 99, 24 + 100), clWhite) << "no frame between the halves";
  EXPECT_EQ(PixelAt(24 + 100, 24 + 100), clWhite);
}

// The view keeps its picture of the pages: a blink of the caret repaints
// none of them, a scroll step only the pages in the strip that comes into
// sight, and the picture is the one a fresh paint makes.
TEST_F(Painting, ThePicturedPagesAreKeptUntilWhatTheyShowChanges)
{
  View->SetPagePerHorz(2);
  Attach(6);
  for (int I = 0; I < 6; ++I)
    MarkPage(Score, I, GreyOf(I), 20, 20 + 60 * I);
  GrabControl(*View, Shot);
  const int First = View->PagesPainted();
  EXPECT_GT(First, 0);
  View->ShowCursor(0);
  View->ShowCursor(1);
  GrabControl(*View, Shot);
  EXPECT_EQ(View->PagesPainted(), First) << "the caret's blink";

  int Position = 30;
  View->ScrollBarScroll(View->VertBar(), scPosition, Position);
  GrabControl(*View, Shot);
  EXPECT_EQ(View->PagesPainted(), First + 2) << "the strip below: pages 5 and 6";
  TBitmap Scrolled;
  GrabControl(*View, Scrolled);
  View->InvalidateView();
  TBitmap Fresh;
  GrabControl(*View, Fresh);
  int Differences = 0;
  for (int Y = 0; Y < Fresh.Height(); Y += 3)
    for (int X = 0; X < Fresh.Width(); X += 3)
      Differences += (Fresh.Pixel(X, Y) & 0xFFFFFF) != (Scrolled.Pixel(X, Y) & 0xFFFFFF);
  EXPECT_EQ(Differences, 0) << "the moved picture is the painted one";

  const int Before = View->PagesPainted();
  View->SetZoom(60);
  GrabControl(*View, Shot);
  EXPECT_GT(View->PagesPainted(), Before) << "a new zoom paints again";
}

TEST_F(Painting, AViewWithoutAScoreFillsItsColour)
{
  EXPECT_EQ(PixelAt(400, 300), clGray);
}

TEST_F(Painting, TheCaretIsAnExclusiveOrOverlayThatBlinks)
{
  View->SetZoom(100);
  MakeCursorColumn();
  Attach(1);
  std::vector<bool> Changes;
  View->OnCursorChanged = [&](TObject *, bool Visible) { Changes.push_back(Visible); };
  // Unfocused: $808000 over the white page; 2 pixels wide at x = 100.
  const TColor Dark = 0xFFFFFF ^ TNvWindow::UnfocusedCursorColor;
  const int X = 24 + 100;
  const int Y = 24 + 210; // above the pitch tick
  EXPECT_EQ(PixelAt(X - 1, Y), Dark);
  EXPECT_EQ(PixelAt(X, Y), Dark);
  EXPECT_EQ(PixelAt(X + 1, Y), clWhite);
  EXPECT_EQ(PixelAt(X, 24 + 260), clWhite); // below the staff
  Shot.SaveToFile((BuildFolder() / "score_view_caret.png").string());
  EXPECT_TRUE(View->CaretShown());
  // Where the pitch tick crosses the line its pixels are turned twice, as
  // under an XOR pen: the page shows through.
  const std::vector<TRect> Strips = View->CaretStrips();
  ASSERT_EQ(Strips.size(), 2u);
  const TRect &Line = Strips[0], &Tick = Strips[1];
  ASSERT_TRUE(Tick.Left < Line.Left && Line.Right < Tick.Right && Line.Top < Tick.Top &&
              Tick.Bottom < Line.Bottom);
  EXPECT_EQ(PixelAt(Line.Left, Tick.Top), clWhite);
  EXPECT_EQ(PixelAt(Tick.Left, Tick.Top), Dark);

  // A blink hides it: only the caret's strips are invalidated.
  View->Invalidations.clear();
  Changes.clear();
  View->CaretTimerTick();
  EXPECT_FALSE(View->CaretShown());
  EXPECT_EQ(Changes, std::vector<bool>{false});
  ASSERT_FALSE(View->Invalidations.empty());
  for (const auto &I : View->Invalidations) {
    EXPECT_FALSE(I.Erase);
    EXPECT_LE(I.Rect.Width(), 10);
  }
  EXPECT_EQ(PixelAt(X, Y), clWhite);
  View->CaretTimerTick(); // within the blink interval: nothing
  EXPECT_FALSE(View->CaretShown());
  View->ResetCaretBlink();
  EXPECT_TRUE(View->CaretShown());
  EXPECT_EQ(PixelAt(X, Y), Dark);

  // A colour change redraws it in place; while hidden it stays hidden.
  View->SetFocus();
  View->ShowCursor(0);
  View->SetCursorColor(0x0000FF);
  EXPECT_FALSE(View->CaretShown());
  View->ShowCursor(1);
  EXPECT_TRUE(View->CaretShown());
}

TEST_F(Painting, NoCaretInThePreview)
{
  View->SetStyle(wsPreview);
  MakeCursorColumn();
  Attach(1);
  GrabControl(*View, Shot);
  EXPECT_FALSE(View->CaretShown());
  EXPECT_TRUE(View->CaretStrips().empty());
}

TEST_F(Painting, ShownInARealWindow)
{
  if (const std::string Why = NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  View->SetPagePerHorz(2);
  Attach(3);
  Form.Show();
  Application().ProcessMessages();
  GrabControl(Form, Shot);
  Shot.SaveToFile((BuildFolder() / "score_view_window.png").string());
  EXPECT_EQ(Shot.Pixel(100, 100) & 0xFFFFFF, clWhite);
}

// The document's view as its tab sets it up, the caret on a note, two
// bookmarks, on the screen of a real window.
using RealWindow = LaidOutScoreFixture;

TEST_F(RealWindow, TheCaretOnANoteTheRulersAndThePageBar)
{
  if (const std::string Why = NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  View->SetColor(clGray);
  View->SetVertOffset(24);
  View->SetButtonsOffset(90);
  View->SetCursorColor(clYellow);
  Form.Show();
  ActivateWindow(Form);
  Application().ProcessMessages();
  PutCursor({0, 0, 0, 1, 0, 0, 0});
  View->SetBookmark(1);
  PutCursor({0, 0, 0, 0, 0, 2, 0});
  View->SetBookmark(2);
  PutCursor({0, 0, 0, 0, 0, 1, 128}); // A's second quarter
  View->SetFocus();
  View->ResetCaretBlink();
  Application().ProcessMessages();
  ASSERT_TRUE(View->CaretShown());
  TBitmap Shown;
  GrabFromScreen(Form, Shown);
  ASSERT_EQ(Shown.Width(), Form.Width()) << "the screen shows the window";
  Shown.SaveToFile((BuildFolder() / "score_view_cursor_window.png").string());

  // Where the caret stands the screen shows the page's pixels exclusive-or
  // the caret's colour.
  const std::vector<TRect> Strips = View->CaretStrips();
  ASSERT_FALSE(Strips.empty());
  View->ShowCursor(0);
  Application().ProcessMessages();
  TBitmap Hidden;
  GrabFromScreen(Form, Hidden);
  const TRect &Caret = Strips.front();
  const int CaretX = Caret.Left, CaretY = (Caret.Top + Caret.Bottom) / 2;
  EXPECT_EQ((Shown.Pixel(CaretX, CaretY) ^ Hidden.Pixel(CaretX, CaretY)) & 0xFFFFFF, clYellow);
  EXPECT_EQ(Shown.Pixel(2, 300) & 0xFFFFFF, ColorToRGB(clBtnFace)) << "the left ruler's edge";
  EXPECT_EQ(Shown.Pixel(10, 300) & 0xFFFFFF, clWhite) << "the left ruler's printable band";
  EXPECT_EQ(Shown.Pixel(300, 10) & 0xFFFFFF, clWhite) << "the top ruler's printable band";
  // The counter's digits are written dark on the button face.
  const TRect Counter = View->PageButton(0);
  int Dark = 0;
  for (int Y = Counter.Top; Y < Counter.Bottom; ++Y)
    for (int X = Counter.Left; X < Counter.Right; ++X)
      Dark += (Shown.Pixel(X, Y) & 0xFF) < 0x60;
  EXPECT_GT(Dark, 10) << "the page counter";
}

} // namespace
} // namespace nv::test
