// Menus in real windows (under a virtual X server): the bar's File menu with
// its nested sub-menu opened by resting, and a context menu, each taken from
// the screen while the form under them stays active.
#include "components/menus/MenuTestForms.h"
#include "platform/gui/GuiTestHooks.h"
#include "support/RealWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace nv {
namespace {

using test::TMenuTestForm;

// Runs the message loop for a while: the real timer and clock.
void RunFor(int Ms)
{
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < End) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void SaveShot(const TBitmap &Shot, const char *Name)
{
  if (Shot.Width() > 0)
    Shot.SaveToFile((std::filesystem::path(test::ProgramDir()).parent_path() / Name).string());
}

// Pixels of the colour in the rectangle of the shot.
int CountColour(const TBitmap &Shot, const TRect &R, TColor Colour)
{
  int N = 0;
  for (int Y = std::max(R.Top, 0); Y < std::min(R.Bottom, Shot.Height()); ++Y)
    for (int X = std::max(R.Left, 0); X < std::min(R.Right, Shot.Width()); ++X)
      N += (Shot.Pixel(X, Y) & 0xFFFFFF) == Colour;
  return N;
}

using RealWindow = test::MenuTest;

TEST_F(RealWindow, TheBarsMenusAndAContextMenuShowOverAnActiveForm)
{
  if (const std::string Why = test::NoRealWindow(); !Why.empty())
    GTEST_SKIP() << Why;
  TMenuTestForm Form(nullptr);
  Form.SetBounds(60, 60, 520, 320);
  Form.Show();
  ActivateWindow(Form);
  Form.Edit->SetFocus();
  RunFor(100);

  Form.ClickOn(*Form.MIFile);
  Form.HoverOver(*Form.MIRecent);
  RunFor(600); // more than the 300 ms rest, in ticks of 100 ms
  ASSERT_TRUE(Form.IsOpen(*Form.MIFile));
  ASSERT_TRUE(Form.IsOpen(*Form.MIRecent)) << "the nested menu opened after resting";
  Form.HoverOver(*Form.MISecond);
  RunFor(150);
  EXPECT_TRUE(Form.Active()) << "the pop-ups leave the form active";
  EXPECT_TRUE(Form.Bar->Focused());
  TBitmap Shot;
  GrabFromScreen(Form, Shot);
  SaveShot(Shot, "menus_window.png");
  ASSERT_GT(Shot.Width(), 0);
  // The nested menu's hot row, in the form's pixels.
  const TKaSubMenu &Recent = *Form.SubmenuOf(*Form.MIRecent);
  const TPoint Origin = Form.ClientToScreen(TPoint{0, 0});
  const TRect Second = Form.MISecond->ItemRect();
  const TRect HotRow{
      Recent.Left() - Origin.X + 1 + Second.Left, Recent.Top() - Origin.Y + 1 + Second.Top,
      Recent.Left() - Origin.X + 1 + Second.Right, Recent.Top() - Origin.Y + 1 + Second.Bottom};
  EXPECT_GT(CountColour(Shot, HotRow, 0xD6BEB5), 100) << "the hot row's fill on the screen";

  SendKeyDown(*Form.Bar, VK_ESCAPE);
  SendKeyDown(*Form.Bar, VK_ESCAPE);
  SendKeyDown(*Form.Bar, VK_ESCAPE);
  RunFor(100);
  EXPECT_FALSE(Form.IsOpen(*Form.MIFile));

  TKaContextMenu Menu(&Form);
  Menu.SetImages(Form.Images);
  Menu.Item()->AddItem("&Copy")->SetImage(1);
  TKaMenuItem *More = Menu.Item()->AddItem("&More views");
  More->AddItem("Score");
  More->AddItem("Piano roll");
  Menu.Item()->AddItem("Close");
  const TPoint At = Form.ClientToScreen(TPoint{260, 120});
  Menu.Popup(At.X, At.Y, true, &Form);
  Form.HoverOver(*More);
  RunFor(600);
  ASSERT_TRUE(Form.IsOpen(*More));
  EXPECT_TRUE(Form.Active());
  TBitmap Context;
  GrabFromScreen(Form, Context);
  SaveShot(Context, "menus_context_window.png");
  const TRect MoreRow{261, 121 + More->ItemRect().Top, 261 + More->ItemRect().Right,
                      121 + More->ItemRect().Bottom};
  EXPECT_GT(CountColour(Context, MoreRow, 0xD6BEB5), 100);
  SendKeyDown(*Menu.Submenu(), VK_ESCAPE);
  SendKeyDown(*Menu.Submenu(), VK_ESCAPE);
  RunFor(50);
  EXPECT_EQ(Menu.Submenu(), nullptr);
}

} // namespace
} // namespace nv
