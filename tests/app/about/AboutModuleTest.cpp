// The about box: its outline, picture, version text, credits and closing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/about/AboutModule.h"
#include "app/about/AboutWindow.h"
#include "components/controls/KaScrollText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/gui/Application.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Timer.h"
#include "support/TempDir.h"

namespace nv {
namespace {

// Exercises the about box through its real window: each test builds a form with MakeBox, or runs
// the modal command, and then checks what the controls hold. The picture comes from the folder
// named by NV_PROGRAM_DIR, except where a test passes a folder of its own. Clicks are made by
// calling the handlers directly, so no real mouse input is needed.
std::string BuiltProgramFolder()
{
  // The variable must be set, since a std::string cannot be built from a null pointer.
  return std::string(std::getenv("NV_PROGRAM_DIR")) + "/";
}

std::unique_ptr<TFAboutModule> MakeBox(const std::string &Language,
                                       const std::string &Folder = BuiltProgramFolder())
{
  return std::unique_ptr<TFAboutModule>(CreateForm<TFAboutModule>(nullptr, Folder, Language));
}

TEST(AboutWindowTest, OutlineHoldsTheBodyAndTheFigure)
{
  auto Box = MakeBox("ENU");
  Box->Show();
  Application().ProcessMessages();
  // The probe points below are pixels of a box of exactly this size, so a mismatch ends the test
  // before they are tried.
  ASSERT_EQ(Box->Width(), 577);
  ASSERT_EQ(Box->Height(), 484);
  struct Case
  {
    TPoint P;
    bool Inside;
  };
  const Case Cases[] = {
      {{0, 0}, false},    {{288, 300}, true},  {{480, 10}, true}, // the figure's head
      {{300, 40}, false}, {{1, 80}, false},                       // a rounded corner
      {{20, 100}, true},  {{576, 483}, false}, {{288, 483}, true},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(WindowOutlineHolds(*Box, C.P), C.Inside) << C.P.X << "," << C.P.Y;
}

TEST(AboutWindowTest, CentredAndVersionByLanguage)
{
  // (1024 - 600) / 2 = 212 and (768 - 400) / 2 = 184.
  EXPECT_EQ(CentredOnScreen({1024, 768}, {600, 400}), (TPoint{212, 184}));
  EXPECT_EQ(AboutVersionText("UKR"), "Версiя 6.115");
  // The offset counts bytes: four Cyrillic letters of two UTF-8 bytes each precede it.
  EXPECT_EQ(AboutVersionText("UKR").find("i"), 8u); // Latin i
  EXPECT_EQ(AboutVersionText("RUS"), "Версия 6.115");
  EXPECT_EQ(AboutVersionText("DEU"), "Version 6.115");
  auto Box = MakeBox("UKR");
  Box->Show();
  EXPECT_EQ(Box->LVersion->Caption(), "Версiя 6.115");
}

TEST(AboutWindowTest, PictureFromTheProgramFolderOrNone)
{
  auto Box = MakeBox("ENU");
  Box->Show();
  EXPECT_EQ(Box->Image->Picture().Width(), 577);
  test::TempDir Empty;
  // The temporary stream closes at the end of the statement, so the text is on disk before the box
  // looks for a picture.
  std::ofstream(Empty / "About.bmp") << "not a picture";
  auto Plain = MakeBox("ENU", Empty.Path().string() + "/");
  Plain->Show();
  EXPECT_TRUE(Plain->Image->Picture().Empty());
  EXPECT_EQ(Plain->LVersion->Caption(), "Version 6.115");
  // A damaged file leaves a picture as it was.
  TPicture Kept;
  // A good picture is loaded first, so that the failed load has something it could have destroyed.
  ASSERT_TRUE(LoadAboutPicture(Kept, BuiltProgramFolder()));
  EXPECT_FALSE(LoadAboutPicture(Kept, Empty.Path().string() + "/"));
  EXPECT_EQ(Kept.Width(), 577);
}

TEST(AboutWindowTest, CreditArrowsStepBySixteenWithinTheText)
{
  auto Box = MakeBox("ENU");
  Box->Show();
  TKaScrollText &Credits = *Box->STDevelopers;
  // An offset smaller than one step is left alone instead of being cut to 0; exactly 16 reaches
  // the top.
  Credits.SetOffsetY(10);
  Box->CBDevelopersUpButtonClick();
  EXPECT_EQ(Credits.OffsetY(), 10);
  Credits.SetOffsetY(16);
  Box->CBDevelopersUpButtonClick();
  EXPECT_EQ(Credits.OffsetY(), 0);
  // Down stops once the text's end is in view.
  for (int I = 0; I < 100; ++I)
    Box->CBDevelopersDownButtonClick();
  // The outer max covers credits shorter than their control, where the difference is negative and
  // no scrolling is possible.
  EXPECT_LE(Credits.OffsetY(), std::max(0, Credits.TotalHeight() - Credits.Height()));
}

TEST(AboutWindowTest, AClickOrKeyClosesOnceAllowed)
{
  auto Box = MakeBox("ENU");
  Box->Show();
  Application().ProcessMessages();
  // Until closing is allowed, the same click has to leave the box open.
  Box->Image->OnClick(nullptr);
  EXPECT_TRUE(Box->Visible());
  Box->SetClickCloses(true);
  Box->Image->OnClick(nullptr);
  EXPECT_FALSE(Box->Visible());
}

TEST(AboutWindowTest, TheCommandShowsItModallyUntilAClick)
{
  std::string SeenVersion;
  bool SeenModal = false;
  TTimer Clicker(nullptr);
  Clicker.SetInterval(20);
  // ShowAboutBox returns only after the box closes, so the click must come from a timer running
  // meanwhile. A tick that finds no visible box waits for the next one; what it sees is recorded
  // and checked after the return.
  Clicker.OnTimer = [&](TObject *) {
    auto *Box = dynamic_cast<TFAboutModule *>(Screen().FindForm("FAboutModule"));
    if (!Box || !Box->Visible())
      return;
    SeenModal = Box->Modal();
    SeenVersion = Box->LVersion->Caption();
    Box->Image->OnClick(nullptr);
  };
  Clicker.SetEnabled(true);
  ShowAboutBox(BuiltProgramFolder(), "RUS");
  Clicker.SetEnabled(false);
  EXPECT_TRUE(SeenModal);
  EXPECT_EQ(SeenVersion, "Версия 6.115");
  EXPECT_EQ(Screen().FindForm("FAboutModule"), nullptr); // freed
}

TEST(AboutWindowTest, Screenshot)
{
  auto Box = MakeBox("ENU");
  Box->Show();
  Application().ProcessMessages();
  TBitmap Shot;
  // The picture is taken from the screen, so the box has to be in front of other windows. Nothing
  // is compared here; the image is only saved.
  ActivateWindow(*Box);
  GrabFromScreen(*Box, Shot);
  Shot.SaveToFile("about_box.png");
}

} // namespace
} // namespace nv
