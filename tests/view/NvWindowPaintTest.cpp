// Painting of the score view: pages through the page painter into an
// off-screen bitmap, the pages each style shows, and the caret laid over
// them by exclusive-or, with its blink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "support/TestPaths.h"
#include "view/ViewFixture.h"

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
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no X server for a real window";
  // Under Xvfb the test run sets QT_QPA_PLATFORM=xcb and DISPLAY.
  const char *Platform = std::getenv("QT_QPA_PLATFORM");
  if (!std::getenv("DISPLAY") || (Platform && std::string(Platform) == "offscreen"))
    GTEST_SKIP() << "not running on an X display (start the tests under xvfb-run)";
  View->SetPagePerHorz(2);
  Attach(3);
  Form.Show();
  Application().ProcessMessages();
  GrabControl(Form, Shot);
  Shot.SaveToFile((BuildFolder() / "score_view_window.png").string());
  EXPECT_EQ(Shot.Pixel(100, 100) & 0xFFFFFF, clWhite);
}

} // namespace
} // namespace nv::test
