// What the dialog tests share: a settings store of their own, the MIDI
// components, the host the dialogs are given, and pictures of a shown dialog.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/main/NameTables.h"
#include "app/settings/SettingsModule.h"
#include "platform/graphics/Bitmap.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiTestHooks.h"
#include "platform/gui/ProgramFonts.h"
#include "platform/midi/MidiOutput.h"
#include "support/RealWindow.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv::test {

class DialogFixture : public testing::Test
{
protected:
  TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
  TProgramSettings Settings{Store, ProgramDir()};
  TMidiOutput Output{nullptr};
  TMidiInput Input{nullptr};
  int MusicChanges = 0;
  std::vector<std::string> HelperTopics; // asked for when a dialog shows
  TRect HelperArea;
  int Closings = 0;

  void SetUp() override
  {
    Application();
    ResetNameTables();
    Settings.ReadSettings();
  }
  void TearDown() override { ResetNameTables(); }

  TSettingsDialogHost Host()
  {
    return {Settings,
            Output,
            Input,
            [this] { return Output.Open(); },
            [this] { Output.Close(); },
            [this] { ++MusicChanges; },
            nullptr,
            [this](const std::vector<std::string> &Topics, const TRect &Area) {
              HelperTopics = Topics;
              HelperArea = Area;
            },
            [this] { ++Closings; }};
  }

  std::string FileText()
  {
    std::ifstream In(Store.FileName());
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

  // Shows the form on the screen and saves what it shows as a PNG file.
  static void SavePicture(TForm &Form, const std::string &File)
  {
    Form.Show();
    ActivateWindow(Form);
    Application().ProcessMessages();
    TBitmap Shot;
    GrabFromScreen(Form, Shot);
    Shot.SaveToFile(File);
  }
};

// The pictures need a real window and the music fonts.
class DialogPictures : public DialogFixture
{
protected:
  void SetUp() override
  {
    if (std::string Why = NoRealWindow(); !Why.empty())
      GTEST_SKIP() << Why;
    DialogFixture::SetUp();
    RegisterProgramFonts(ProgramDir());
  }
};

} // namespace nv::test
