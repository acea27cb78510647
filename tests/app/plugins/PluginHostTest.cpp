// The Plugins menu from description files, and the run of a plug-in library
// (a fixture that records its calls) with its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

#include "app/plugins/PluginHost.h"
#include "components/menus/KaMenuItem.h"
#include "platform/rtl/Exceptions.h"
#include "support/TempDir.h"

namespace nv {
namespace {

namespace fs = std::filesystem;

// The menu tests write description files, let ReadPluginEntries turn them into entries and
// BuildPluginMenu turn those into items. The run tests hand RunPlugin a description and judge the
// run by three traces: the text of its exception, the log the fixture library writes, and the
// number of live TNvNotavio objects. The log's path and the mode reach the library through
// environment variables, so both are set before RunPlugin is called, and cases that share a log
// remove it first.
void WriteFile(const std::string &Path, const std::string &Text)
{
  // Binary mode keeps the byte order mark, the line ends and the Windows-1251 bytes as given. The
  // temporary stream closes at the end of the statement, so the file is complete when the caller
  // reads it.
  std::ofstream(Path, std::ios::binary) << Text;
}

std::string ReadFile(const std::string &Path)
{
  std::ifstream In(Path);
  // A missing file gives "", which is how a run that made no calls at all shows up in the log
  // checks.
  return {std::istreambuf_iterator<char>(In), {}};
}

TEST(PluginMenuTest, EntriesAndSubMenusFromTheDescriptions)
{
  test::TempDir Dir;
  const std::string Plugins = Dir / "Plugins/";
  // A folder with a description's extension must not be taken for one.
  fs::create_directories(Plugins + "folder.ini");
  WriteFile(Plugins + "a.ini", "\xEF\xBB\xBF[Name]\r\nENU=Alpha\r\n[Section]\r\nENU=Tools\r\n");
  WriteFile(Plugins + "b.INI", "[name]\nDEU=Beta\nENU=Beta E\n[Section]\nENU=Tools\n");
  WriteFile(Plugins + "c.ini", "[Name]\nENU=Gamma\n");
  WriteFile(Plugins + "d.ini", "[Name]\nRUS=\n[Library]\nName=d.so\n");
  WriteFile(Plugins + ".hidden.ini", "[Name]\nENU=Hidden\n");
  WriteFile(Plugins + "e.txt", "[Name]\nENU=Text\n");
  WriteFile(Plugins + "r.ini", "[Name]\nRUS=\xCF\xF0\xE8\xEC\xE5\xF0\n"); // Windows-1251

  // Alpha and Gamma have no DEU name and fall back to ENU. d.ini and r.ini have neither, so of the
  // five visible .ini files three remain, in the order of their names.
  const auto Entries = ReadPluginEntries(Plugins, "DEU");
  ASSERT_EQ(Entries.size(), 3u);
  EXPECT_EQ(Entries[0].Caption, "Alpha");
  EXPECT_EQ(Entries[1].Caption, "Beta");
  EXPECT_EQ(Entries[1].Section, "Tools");
  EXPECT_EQ(Entries[2].IniName, "c.ini");
  EXPECT_EQ(Entries[2].Section, "");
  // r.ini sorts last, and its single-byte name must come out as UTF-8.
  EXPECT_EQ(ReadPluginEntries(Plugins, "RUS").back().Caption, "Пример");

  TKaMenuItem MIPlugins(nullptr);
  // Hidden first, so that the check below proves that building the menu shows it.
  MIPlugins.SetVisible(false);
  std::vector<std::string> Clicked;
  BuildPluginMenu(MIPlugins, Entries, [&](const std::string &Ini) { Clicked.push_back(Ini); });
  EXPECT_TRUE(MIPlugins.Visible());
  // Three entries make two items: a.ini and b.INI share the Tools submenu, while c.ini has no
  // section and sits directly in the menu.
  ASSERT_EQ(MIPlugins.GetCount(), 2);
  TKaMenuItem *Tools = MIPlugins.GetItem(0);
  EXPECT_EQ(Tools->Caption(), "Tools");
  ASSERT_EQ(Tools->GetCount(), 2);
  EXPECT_EQ(MIPlugins.GetItem(1)->Caption(), "Gamma");
  // The handler gets the file name with its case kept, here b.INI.
  Tools->GetItem(1)->OnClick(nullptr);
  MIPlugins.GetItem(1)->OnClick(nullptr);
  EXPECT_EQ(Clicked, (std::vector<std::string>{"b.INI", "c.ini"}));
}

TEST(PluginMenuTest, NoFolderLeavesTheMenuHidden)
{
  test::TempDir Dir;
  // The folder was never created; reading it gives an empty list and no exception.
  const auto Entries = ReadPluginEntries(Dir / "Plugins/", "ENU");
  EXPECT_TRUE(Entries.empty());
  TKaMenuItem MIPlugins(nullptr);
  BuildPluginMenu(MIPlugins, Entries, [](const std::string &) {});
  EXPECT_FALSE(MIPlugins.Visible());
}

// A Plugins folder of its own with the fixture library in it: each copy is
// a library of its own for the loader, so a kept one does not affect others.
class PluginRunTest : public testing::Test
{
protected:
  void SetUp() override
  {
    fs::create_directories(Plugins);
    fs::copy_file(NV_TEST_PLUGIN_LIBRARY, Plugins + "Recorder.so");
    fs::copy_file(NV_TEST_BARE_LIBRARY, Plugins + "Bare.so");
    setenv("NV_TEST_PLUGIN_LOG", Log.c_str(), 1);
  }
  void TearDown() override
  {
    unsetenv("NV_TEST_PLUGIN_LOG");
    // Run sets the mode for the whole process, so it is cleared here before another test starts.
    unsetenv("NV_TEST_PLUGIN_MODE");
  }
  void Describe(const std::string &Library, const std::string &Ini = "p.ini")
  {
    // Writing replaces an earlier file of the same name, so the cases of a loop can all use p.ini.
    WriteFile(Plugins + Ini, "[Name]\nENU=P\n[Library]\nName=" + Library + "\n");
  }
  // The message of the run's error ("" when it ran without one).
  std::string Run(const std::string &Mode, const std::string &Ini = "p.ini")
  {
    setenv("NV_TEST_PLUGIN_MODE", Mode.c_str(), 1);
    try {
      RunPlugin(Plugins, Ini);
    } catch (const Exception &E) {
      return E.Message();
    }
    return "";
  }

  test::TempDir Dir;
  std::string Plugins = Dir / "Plugins/";
  std::string Log = Dir / "calls.txt";
};

TEST_F(PluginRunTest, CallsInOrderAndTheLibraryUnloadedAfterItsObjects)
{
  struct Case
  {
    const char *Mode;
    const char *Calls;
    const char *Error;
    // How many more hosts live after the run than before it.
    int HostsLeft;
  };
  const Case Cases[] = {
      {"", "CreatePlugin SetHost Execute Release unload", "", 0},
      {"fail", "CreatePlugin SetHost Execute Release unload", "failed (error 5)", 0},
      // Borrowing the host inside SetHost must not free it under the plug-in.
      {"borrow", "CreatePlugin SetHost Execute Release unload", "", 0},
      // Objects still alive keep their library mapped.
      {"keepself", "CreatePlugin SetHost Execute Release", "", 0},
      {"keephost", "CreatePlugin SetHost Execute Release", "", 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Mode);
    // Two modes leave their library mapped, so each mode gets a copy under its own name, such as
    // lib_keepself.so, and starts with a fresh load.
    const std::string Copy = std::string("lib_") + (*C.Mode ? C.Mode : "plain") + ".so";
    fs::copy_file(Plugins + "Recorder.so", Plugins + Copy);
    Describe(Copy);
    fs::remove(Log);
    const int HostsBefore = TNvNotavio::LiveCount();
    const std::string Error = Run(C.Mode);
    // An empty expected text is found in any message; the next line therefore checks that a
    // message came exactly when one is expected.
    EXPECT_NE(Error.find(C.Error), std::string::npos) << Error;
    EXPECT_EQ(Error.empty(), !*C.Error);
    std::string Calls = ReadFile(Log);
    // The log holds one call per line, the last one ended too, hence the space added to the
    // expected calls.
    std::replace(Calls.begin(), Calls.end(), '\n', ' ');
    EXPECT_EQ(Calls, std::string(C.Calls) + " ");
    EXPECT_EQ(TNvNotavio::LiveCount() - HostsBefore, C.HostsLeft);
    if (C.HostsLeft) {
      // The plug-in gives the host back later: then the host goes.
      void *Kept = dlopen((Plugins + Copy).c_str(), RTLD_NOW | RTLD_NOLOAD);
      // RTLD_NOLOAD gives a handle only for a library that is already mapped, so this proves the
      // kept host holds it in memory.
      ASSERT_NE(Kept, nullptr);
      reinterpret_cast<void (*)()>(dlsym(Kept, "ReleaseKeptHost"))();
      // Gives back only the reference that the dlopen above took.
      dlclose(Kept);
      EXPECT_EQ(TNvNotavio::LiveCount(), HostsBefore);
    }
  }
}

TEST_F(PluginRunTest, BadDescriptionsAndLibrariesAreToldAndNothingRuns)
{
  const std::string Outside = Dir / "Outside/Recorder.so";
  fs::create_directories(Dir / "Outside");
  fs::copy_file(Plugins + "Recorder.so", Outside);
  // The link's name lies in the folder but its target does not, so the check has to follow links.
  fs::create_symlink(Outside, Plugins + "Link.so");
  WriteFile(Plugins + "NotALibrary.so", "not a library");
  WriteFile(Plugins + "nolib.ini", "[Name]\nENU=P\n");
  struct Case
  {
    const char *Library; // nullptr: no description of that name
    const char *Ini;
    const char *Error;
    const char *Calls;
  };
  // The loader could find libc.so.6 by its own search, so a bare name must be looked for in the
  // folder first. Only Bare.so gets as far as being mapped, and its log shows that it is unloaded
  // again when the entry point is not found.
  const Case Cases[] = {
      {nullptr, "gone.ini", "is gone", ""},
      {nullptr, "nolib.ini", "names no library", ""},
      {"..\\Outside\\Recorder.so", "p.ini", "must lie in the Plugins folder", ""},
      {Outside.c_str(), "p.ini", "must lie in the Plugins folder", ""},
      {"Link.so", "p.ini", "must lie in the Plugins folder", ""},
      {"libc.so.6", "p.ini", "is not in the Plugins folder", ""},
      {"NotALibrary.so", "p.ini", "cannot be loaded", ""},
      {"Bare.so", "p.ini", "has no \"CreatePlugin\"", "unload\n"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Error);
    if (C.Library)
      Describe(C.Library, C.Ini);
    fs::remove(Log);
    const std::string Error = Run("", C.Ini);
    EXPECT_NE(Error.find(C.Error), std::string::npos) << Error;
    EXPECT_EQ(ReadFile(Log), C.Calls);
  }
}

TEST_F(PluginRunTest, LibraryNamesMatchWithoutCase)
{
  // The file on disk is Recorder.so, which a case-sensitive file system would not find under this
  // name.
  Describe("recorder.SO");
  EXPECT_EQ(Run(""), "");
  EXPECT_EQ(ReadFile(Log), "CreatePlugin\nSetHost\nExecute\nRelease\nunload\n");
}

} // namespace
} // namespace nv
