/*
 * Drives a logging control on a shown form with sent and posted keys and clicks, and checks when
 * each kind arrives. Sent input has reached the log by the time the call returns, while posted
 * input waits for ProcessMessages. The remaining tests read and move the pointer, then load the
 * program's fonts and look them up by face name.
 */
#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ProgramFonts.h"
#include "platform/gui/StdCtrls.h"
#include "support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

// A control that logs its keys and clicks.
class TTarget : public TCustomControl
{
public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> Log;

protected:
  void KeyDown(std::uint16_t &Key, TShiftState) override
  {
    Log.push_back("down " + std::to_string(Key));
  }
  void KeyPress(char32_t &Key) override { Log.push_back("char " + std::to_string(Key)); }
  void MouseDown(TMouseButton B, TShiftState, int X, int Y) override
  {
    Log.push_back("press " + std::to_string(B) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void Click() override { Log.push_back("click"); }
};

TEST(Input, SentInputIsHandledAtOncePostedInputByTheMessageLoop)
{
  std::unique_ptr<TForm> Form(CreateForm<TForm>(nullptr));
  auto *Target = new TTarget(Form.get());
  Target->SetParent(Form.get());
  Target->SetBounds(10, 10, 100, 50);
  Form->Show();
  SendChar(*Target, U'é'); // a character without a key
  // A right press logs as button 1 and brings no "click" line; the posted left press below logs as
  // button 0 and does.
  SendClick(*Target, 5, 6, mbRight);
  EXPECT_EQ(Target->Log, std::vector<std::string>({"char 233", "press 1 5,6"}));
  Target->Log.clear();
  PostClick(*Target, 7, 8);
  PostChar(*Target, U'x');
  PostKeyDown(*Target, VK_ESCAPE);
  EXPECT_TRUE(Target->Log.empty());
  Application().ProcessMessages();
  EXPECT_EQ(Target->Log, std::vector<std::string>({"press 0 7,8", "click", "char 120", "down 27"}));
  // Posted input for a control that goes first is dropped.
  PostClick(*Target, 7, 8);
  // No expectation follows: the test passes if the message loop gets through the queued click
  // without reaching the deleted control.
  delete Target;
  Application().ProcessMessages();
}

TEST(Input, ThePointerIsReadAndMovedWhereThePlatformAllows)
{
  const TPoint Before = CursorPos();
  const TPoint Target{Before.X + 3, Before.Y + 4};
  // A false return means the pointer could not be moved here, so the position is compared only
  // after a move that succeeded.
  if (SetCursorPos(Target)) {
    EXPECT_EQ(CursorPos(), Target);
  }
  SetCursorPos(Before);
}

TEST(ProgramFonts, TheProgramFoldersFacesAreKnownToThisProcessOnly)
{
  const std::vector<std::string> Loaded = RegisterProgramFonts(test::ProgramDir());
  EXPECT_EQ(Loaded, std::vector<std::string>({"Orlenza Symbols", "Orlenza Jazz Symbols"}));
  EXPECT_TRUE(FontFaceAvailable("Orlenza Symbols"));
  EXPECT_FALSE(FontFaceAvailable("No Such Face 1234"));
  // Nothing went into the user's font folders.
  if (const char *Home = std::getenv("HOME"))
    for (const char *Folder : {"/.local/share/fonts/", "/.fonts/"}) {
      EXPECT_FALSE(std::filesystem::exists(std::string(Home) + Folder + "OrlenzaSymbols.ttf"));
    }
  // A folder that does not exist gives an empty list, not an exception.
  EXPECT_TRUE(RegisterProgramFonts("/nonexistent/folder").empty());
  RegisterProgramFonts(test::ProgramDir()); // for the tests after this one
}

} // namespace
} // namespace nv
