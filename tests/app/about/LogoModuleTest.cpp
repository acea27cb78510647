// The splash: shown only with its picture, sized to it and centred, closed
// once released or by the main timer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/about/AboutWindow.h"
#include "app/about/LogoModule.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// Checks the splash from showing to closing: a folder without the picture gives none, and the
// built program's folder gives one whose size, place and outline are tested. Both tests read the
// same splash through Splash() and end by closing it. NV_PROGRAM_DIR must be set, because a
// std::string cannot be built from a null pointer.
std::string BuiltProgramFolder()
{
  return std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
}

TEST(LogoModuleTest, NoPictureNoSplash)
{
  test::TempDir Empty;
  ShowSplash(Empty.Path().string() + "/");
  EXPECT_EQ(Splash(), nullptr);
  ReleaseSplash(); // nothing to release
  CloseSplash();
}

TEST(LogoModuleTest, SizedToThePictureCentredAndClosedWhenReleased)
{
  ShowSplash(BuiltProgramFolder());
  TFLogoModule *Logo = Splash();
  ASSERT_NE(Logo, nullptr);
  EXPECT_TRUE(Logo->Visible());
  EXPECT_EQ(Logo->Width(), 577);
  EXPECT_EQ(Logo->Height(), 484);
  const TPoint Centre =
      CentredOnScreen({Screen().Width(), Screen().Height()}, {Logo->Width(), Logo->Height()});
  EXPECT_EQ(Logo->Left(), Centre.X);
  EXPECT_EQ(Logo->Top(), Centre.Y);
  // Both points lie inside the 577 by 484 bounds, yet only the first belongs to the window, so its
  // outline is not the full rectangle.
  EXPECT_TRUE(WindowOutlineHolds(*Logo, {480, 10}));
  EXPECT_FALSE(WindowOutlineHolds(*Logo, {300, 40}));
  EXPECT_FALSE(Logo->ClickCloses());

  ActivateWindow(*Logo);
  TBitmap Shot;
  GrabFromScreen(*Logo, Shot);
  Shot.SaveToFile("splash.png");

  ReleaseSplash();
  // Releasing leaves the window in place, so Logo can still be read here; it only lets a click
  // close it.
  EXPECT_TRUE(Logo->ClickCloses());
  CloseSplash();
  Application().ProcessMessages();
  EXPECT_EQ(Splash(), nullptr);
}

} // namespace
} // namespace nv
