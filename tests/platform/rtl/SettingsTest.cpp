/*
 * Exercises a settings store that keeps typed values under registry-like keys in a text file. The
 * usual path is to write through Store and read back through a second store, so that the values
 * compared have come from the file. Other tests put bytes, leftovers or damage into the folder
 * directly and check what the store makes of them. The fixture gives each test its own folder and
 * removes it afterwards; the last test needs no file and calls the parser itself.
 */
#include "platform/rtl/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace nv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, not as
// an error.
std::string ReadBytes(const fs::path &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces the whole content without going through a store. The folder must exist, since a stream
// creates none.
void WriteBytes(const fs::path &path, std::string_view bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives the representation of a double, so that -0.0 and 0.0 count as different and a value off by
// its last bit is noticed.
std::uint64_t Bits(double value)
{
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A store on a file in a fresh folder whose config folders do not exist yet.
class SettingsStoreTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp replaces the X characters in this very string, which then holds the name of the new
    // folder.
    std::string pattern = testing::TempDir() + "nv-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Folder = Root / "config" / "NotavioWorks";
    File = Folder / "NotavioPressa.settings";
    Store.SetFileName(File.string());
  }
  void TearDown() override { fs::remove_all(Root); }

  // A store that has read nothing yet, so that it sees only the file.
  TSettingsStore &Fresh()
  {
    // Each call sets up and returns the same object, so a reference from an earlier call is not a
    // separate store.
    FreshStore.SetFileName(File.string());
    return FreshStore;
  }

  void PutFile(std::string_view bytes) const
  {
    // A test may call this before a store has written anything, when the folders are still
    // missing.
    fs::create_directories(Folder);
    WriteBytes(File, bytes);
  }

  std::vector<std::string> FolderEntries() const
  {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Folder))
      names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so the names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path Root, Folder, File;
  TSettingsStore Store{""}, FreshStore{""};
};

TEST_F(SettingsStoreTest, TypedValuesSurviveTheFile)
{
  // Covers quotes and escapes, outer spaces, control characters, UTF-8 and bytes that are not
  // UTF-8. The string with the nul needs its length of 10 given, or it would end at the nul.
  const std::vector<std::string> strings = {
      "",
      "wsMaximized",
      "10,20,800,600",
      " leading and trailing ",
      "quote \" backslash \\ tab \t newline \n cr \r",
      std::string("nul \0 byte", 10),
      "\xD0\x9D\xD0\xBE\xD1\x82\xD1\x8B \xE2\x99\xAF \xF0\x9D\x84\x9E",
      "latin-1 \xE9 and a lone \xFF byte",
      std::string(100000, 'x')};
  const std::vector<std::int32_t> integers = {0, -1, 110, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()};
  // These need an exact text form: a signed zero, a value that differs from a round one in its
  // last digits, the smallest positive double and both infinities.
  const std::vector<double> floats = {0.1,
                                      -0.0,
                                      45321.999999999993,
                                      1e308,
                                      5e-324,
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i < strings.size(); ++i)
    WriteRegString("Strings", "S" + std::to_string(i), strings[i], Store);
  for (std::size_t i = 0; i < integers.size(); ++i)
    WriteRegInteger("Integers", "I" + std::to_string(i), integers[i], Store);
  for (std::size_t i = 0; i < floats.size(); ++i)
    WriteRegFloat("Floats", "F" + std::to_string(i), floats[i], Store);
  // NaN stands apart because only its being NaN has to survive, not its bits.
  WriteRegFloat("Floats", "NaN", std::nan(""), Store);
  WriteRegBool("Bools", "Yes", true, Store);
  WriteRegBool("Bools", "No", false, Store);

  TSettingsStore &reader = Fresh();
  // The defaults here and below differ from the stored values, so a value that was not loaded
  // cannot pass.
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_EQ(ReadRegString("Strings", "S" + std::to_string(i), "default", reader), strings[i])
        << i;
  for (std::size_t i = 0; i < integers.size(); ++i)
    EXPECT_EQ(ReadRegInteger("Integers", "I" + std::to_string(i), 7, reader), integers[i]) << i;
  for (std::size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(Bits(ReadRegFloat("Floats", "F" + std::to_string(i), 7, reader)), Bits(floats[i]))
        << i;
  EXPECT_TRUE(std::isnan(ReadRegFloat("Floats", "NaN", 0, reader)));
  EXPECT_TRUE(ReadRegBool("Bools", "Yes", false, reader));
  EXPECT_FALSE(ReadRegBool("Bools", "No", true, reader));
  EXPECT_FALSE(reader.Damaged());
}

TEST_F(SettingsStoreTest, AwkwardNamesSurviveTheFile)
{
  const std::vector<std::string> sections = {"FFileEditor_1", "Forms\\Sub Part\\Deep",
                                             "[brackets] = \"quotes\"", "Caf\xC3\xA9"};
  // The names use the characters that have a meaning in the file, as well as outer spaces and the
  // empty name. Each value is the index of its name, so two names mixed up would show.
  const std::vector<std::string> names = {"",      " spaced ", "a = b", "]",      "; not a comment",
                                          "# nor", "\"",       "T1-18", "Reopen0"};
  for (const auto &section : sections)
    for (std::size_t i = 0; i < names.size(); ++i)
      WriteRegInteger(section, names[i], static_cast<std::int32_t>(i), Store);

  TSettingsStore &reader = Fresh();
  for (const auto &section : sections) {
    EXPECT_TRUE(reader.KeyExists(section)) << section;
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(ReadRegInteger(section, names[i], -1, reader), static_cast<std::int32_t>(i))
          << section << " / " << names[i];
  }
}

TEST_F(SettingsStoreTest, AnotherTypeCountsAsAbsent)
{
  WriteRegString("T", "String", "12", Store);
  WriteRegInteger("T", "Integer", 5, Store);
  WriteRegInteger("T", "Zero", 0, Store);
  WriteRegFloat("T", "Float", 2.5, Store);
  WriteRegBool("T", "Bool", true, Store);
  WriteRegString("FProgramModule", "TipDate", "45000", Store);

  TSettingsStore &reader = Fresh();
  // Text is not converted even when it looks like a number: "12" gives the default.
  EXPECT_EQ(ReadRegInteger("T", "String", -1, reader), -1);
  EXPECT_FALSE(ReadRegBool("T", "String", false, reader));
  EXPECT_EQ(ReadRegFloat("T", "String", -1, reader), -1);
  EXPECT_EQ(ReadRegString("T", "Integer", "d", reader), "d");
  // An integer does not widen to a float either.
  EXPECT_EQ(ReadRegFloat("T", "Integer", -1, reader), -1);
  EXPECT_EQ(ReadRegString("T", "Float", "d", reader), "d");
  EXPECT_EQ(ReadRegInteger("T", "Float", -1, reader), -1);
  EXPECT_FALSE(ReadRegBool("T", "Float", false, reader));
  EXPECT_EQ(ReadRegString("T", "Bool", "d", reader), "d");
  EXPECT_EQ(ReadRegFloat("T", "Bool", -1, reader), -1);
  EXPECT_EQ(ReadRegFloat("FProgramModule", "TipDate", -1000, reader), -1000);
  // Integers and booleans are one kind, as registry DWORDs: any integer but
  // 0 reads as true, a boolean reads as 1 or 0.
  EXPECT_TRUE(ReadRegBool("T", "Integer", false, reader));
  EXPECT_FALSE(ReadRegBool("T", "Zero", true, reader));
  EXPECT_EQ(ReadRegInteger("T", "Bool", -1, reader), 1);
  // The value still exists, whatever its type.
  EXPECT_TRUE(reader.ValueExists("T", "Float"));
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstCase)
{
  WriteRegInteger("FProgramModule", "ToolsHeight", 110, Store);
  // The same value in other letters: this replaces 110 and adds no second entry.
  WriteRegInteger("FPROGRAMMODULE", "TOOLSHEIGHT", 120, Store);
  WriteRegString("Forms\\Editor", "Bounds", "1,2,3,4", Store);
  WriteRegString("FORMS\\Other", "Bounds", "5,6,7,8", Store);
  // The existing "Forms" and "Other" keep their spelling, and only "deeper" is new.
  WriteRegString("forms\\OTHER\\deeper", "X", "y", Store);

  TSettingsStore &reader = Fresh();
  EXPECT_EQ(ReadRegInteger("fprogrammodule", "toolsheight", 0, reader), 120);
  EXPECT_EQ(reader.GetValueNames("FProgramModule"), std::vector<std::string>{"ToolsHeight"});
  // The order ignores case too: "o" comes before "p", whereas byte order would put "FP" ahead of
  // "Fo".
  EXPECT_EQ(reader.GetKeyNames(""), (std::vector<std::string>{"Forms", "FProgramModule"}));
  EXPECT_EQ(reader.GetKeyNames("FORMS"), (std::vector<std::string>{"Editor", "Other"}));
  EXPECT_EQ(reader.GetKeyNames("Forms\\other"), std::vector<std::string>{"deeper"});
  EXPECT_EQ(ReadRegString("forms\\other", "bounds", "", reader), "5,6,7,8");
  const std::string text = ReadBytes(File);
  EXPECT_NE(text.find("[Forms\\Other\\deeper]"), std::string::npos) << text;
  EXPECT_EQ(text.find("OTHER"), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, ReadingCreatesNothing)
{
  EXPECT_EQ(ReadRegString("FProgramModule", "WindowState", "wsMaximized", Store), "wsMaximized");
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 110, Store), 110);
  EXPECT_TRUE(ReadRegBool("Tools", "StartModule", true, Store));
  EXPECT_EQ(ReadRegFloat("FProgramModule", "TipDate", 1.5, Store), 1.5);
  EXPECT_FALSE(Store.KeyExists("Reopen"));
  // Without a file not even the root key exists.
  EXPECT_FALSE(Store.KeyExists(""));
  EXPECT_FALSE(Store.ValueExists("Reopen", "ReopenCount"));
  EXPECT_TRUE(Store.GetValueNames("Reopen").empty());
  EXPECT_TRUE(Store.GetKeyNames("").empty());
  // Deleting something absent is no error and must not create the file either.
  DeleteRegValue("Reopen", "Reopen0", Store);
  Store.DeleteKey("Reopen");
  EXPECT_FALSE(Store.Damaged());
  EXPECT_FALSE(fs::exists(Root / "config"));

  // With a file: reading a missing section adds no key to it.
  WriteRegInteger("Tools", "AddState", 1, Store);
  // The exact bytes are compared, so even a rewrite that changed only the layout would be noticed.
  const std::string before = ReadBytes(File);
  EXPECT_EQ(ReadRegInteger("Record", "Duration", 1, Store), 1);
  DeleteRegValue("Record", "Duration", Store);
  EXPECT_FALSE(Store.KeyExists("Record"));
  EXPECT_EQ(ReadBytes(File), before);
}

TEST_F(SettingsStoreTest, KeysValuesAndTheirDeletion)
{
  WriteRegInteger("Reopen", "ReopenCount", 3, Store);
  // Outer backslashes are ignored, so these values join ReopenCount under the same key.
  for (int i = 0; i < 3; ++i)
    WriteRegString("\\Reopen\\", "Reopen" + std::to_string(i), "01.02.2024,/a/" + std::to_string(i),
                   Store);
  WriteRegBool("Forms\\Editor\\Panel", "Visible", true, Store);

  // The names come sorted and not in the order of writing, in which ReopenCount was first.
  EXPECT_EQ(Store.GetValueNames("reopen"),
            (std::vector<std::string>{"Reopen0", "Reopen1", "Reopen2", "ReopenCount"}));
  // Writing the value in the panel key made its parents exist as well. A mere part of a name, such
  // as "Form", is no key.
  EXPECT_TRUE(Store.KeyExists("Forms"));
  EXPECT_TRUE(Store.KeyExists("Forms\\Editor"));
  EXPECT_FALSE(Store.KeyExists("Form"));
  EXPECT_TRUE(Store.GetValueNames("Forms").empty());

  DeleteRegValue("Reopen", "REOPEN1", Store);
  DeleteRegValue("Reopen", "ReopenCount", Store);
  DeleteRegValue("Reopen", "Reopen0", Store);
  DeleteRegValue("Reopen", "Reopen2", Store);
  // A key emptied of its values stays, as a registry key does.
  TSettingsStore &reader = Fresh();
  EXPECT_TRUE(reader.KeyExists("Reopen"));
  EXPECT_TRUE(reader.GetValueNames("Reopen").empty());

  // The two deletions go through different stores on the same file, so the checks below also show
  // that Store notices what reader removed.
  Store.DeleteKey("FORMS\\editor");
  reader.DeleteKey("Reopen");
  // Deleting a key takes its subkeys along but leaves the parent, even with nothing left in it.
  EXPECT_TRUE(Store.KeyExists("Forms"));
  EXPECT_FALSE(Store.KeyExists("Forms\\Editor\\Panel"));
  EXPECT_FALSE(Store.KeyExists("Reopen"));
  EXPECT_EQ(Fresh().GetKeyNames(""), std::vector<std::string>{"Forms"});

  // The root key holds values too; emptied, it does not block later writes.
  WriteRegInteger("", "Version", 1, Store);
  // A lone backslash is another way to write the root key.
  EXPECT_EQ(ReadRegInteger("\\", "Version", 0, Fresh()), 1);
  DeleteRegValue("", "Version", Store);
  WriteRegInteger("Tools", "AddState", 3, Store);
  EXPECT_EQ(ReadRegInteger("Tools", "AddState", 0, Fresh()), 3);
  EXPECT_FALSE(Fresh().ValueExists("", "Version"));
}

TEST_F(SettingsStoreTest, TwoInstancesKeepEachOthersValues)
{
  TSettingsStore other(File.string());
  WriteRegInteger("Tools", "AddState", 1, Store);
  // Makes the second store read the file now, so that it has an older state to refresh later.
  EXPECT_EQ(ReadRegInteger("Tools", "AddState", 0, other), 1);
  WriteRegString("Tools", "Language", "DEU", other);
  // Store last wrote before Language was added. Writing back only what it knew then would drop
  // that value.
  WriteRegBool("Tools", "Reverce", true, Store);
  // Each sees the other's write at once, and neither lost a value.
  EXPECT_EQ(ReadRegString("Tools", "Language", "", Store), "DEU");
  EXPECT_TRUE(ReadRegBool("Tools", "Reverce", false, other));
  TSettingsStore &reader = Fresh();
  EXPECT_EQ(ReadRegInteger("Tools", "AddState", 0, reader), 1);
  EXPECT_EQ(ReadRegString("Tools", "Language", "", reader), "DEU");
  EXPECT_TRUE(ReadRegBool("Tools", "Reverce", false, reader));
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing)
{
  // Threads 0 and 2 share one store, 1 and 3 the other, so this covers threads within a store as
  // well as two stores on one file.
  TSettingsStore other(File.string());
  constexpr int Threads = 4, Values = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      TSettingsStore &store = t % 2 == 0 ? Store : other;
      for (int i = 0; i < Values; ++i) {
        WriteRegInteger("Thread" + std::to_string(t), "V" + std::to_string(i), i, store);
        // Mixes reads in with the writes. The value may not exist yet, so the result is ignored.
        ReadRegInteger("Thread0", "V0", 0, store);
      }
    });
  for (auto &thread : threads)
    thread.join();
  TSettingsStore &reader = Fresh();
  // Each thread wrote to its own key, so a lost update shows as a count below 15.
  for (int t = 0; t < Threads; ++t)
    EXPECT_EQ(reader.GetValueNames("Thread" + std::to_string(t)).size(), std::size_t(Values)) << t;
  // No temporary file is left behind.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"NotavioPressa.settings"});
}

TEST_F(SettingsStoreTest, ACrashedWriterLeavesThePreviousContent)
{
  WriteRegString("FProgramModule", "WindowState", "wsNormal", Store);
  WriteRegInteger("FProgramModule", "ToolsHeight", 90, Store);
  const std::string before = ReadBytes(File);

  // Writers killed before their rename: one after a complete temporary
  // file, one in the middle of it.
  TSettingsStore crashed((Folder / "scratch.settings").string());
  WriteRegString("FProgramModule", "WindowState", "wsMinimized", crashed);
  fs::rename(Folder / "scratch.settings", Folder / "NotavioPressa.settings.tmp-AAAAAA");
  const std::string complete = ReadBytes(Folder / "NotavioPressa.settings.tmp-AAAAAA");
  // Half of a valid file, as left by a writer stopped partway. Its time stays current, unlike that
  // of the other leftover below.
  WriteBytes(Folder / "NotavioPressa.settings.tmp-BBBBBB", complete.substr(0, complete.size() / 2));

  TSettingsStore &reader = Fresh();
  // The complete leftover holds wsMinimized, so getting wsNormal shows that leftovers are not
  // read.
  EXPECT_EQ(ReadRegString("FProgramModule", "WindowState", "", reader), "wsNormal");
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 0, reader), 90);
  EXPECT_FALSE(reader.Damaged());
  EXPECT_EQ(ReadBytes(File), before);

  // The next write works; it clears leftovers old enough to be a dead
  // writer's and keeps one that may be another writer's in progress.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  // Only the age is changed here; the next write may delete this one and must spare the recent
  // one.
  fs::last_write_time(Folder / "NotavioPressa.settings.tmp-AAAAAA", old);
  WriteRegInteger("FProgramModule", "ToolsHeight", 95, reader);
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 0, Fresh()), 95);
  EXPECT_EQ(ReadRegString("FProgramModule", "WindowState", "", Fresh()), "wsNormal");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"NotavioPressa.settings",
                                                       "NotavioPressa.settings.tmp-BBBBBB"}));
}

// A damaged line (a hand edit, a cut write) costs only itself: the sound
// lines read as before, and the next write keeps them and the old bytes
// beside the file.
TEST_F(SettingsStoreTest, ADamagedFileKeepsItsSoundLines)
{
  // Sound lines to place around the damage: where the second group follows it, reading must have
  // gone on past the bad line.
  const std::string good = "[FProgramModule]\nToolsHeight = integer 5\n";
  const std::string more = "[Sound]\nVolume = integer 90\n";
  // The garbage contains a nul, hence its explicit length of 12. The integer is 2^32, which would
  // turn into 0 if it were cut to 32 bits.
  const std::vector<std::pair<const char *, std::string>> damages = {
      {"garbage bytes", good + std::string("\x00\x01\x89PNG\r\n\x1A\n\xFF\xFE", 12) + "\n" + more},
      {"a line cut off at the end", good + more + "Bounds = string \"10,20"},
      {"a cut value", good + "WindowState = string \"wsMax\n" + more},
      {"a huge line", good + "Bounds = string \"" + std::string(2u << 20, 'x') + "\"\n" + more},
      {"invalid UTF-8", good + "Caption = string \"\xC3\x28\"\n" + more},
      {"an integer beyond 32 bits", good + "Zoom = integer 4294967296\n" + more},
      {"an unknown type", good + "Zoom = dword 7\n" + more},
      {"an unclosed section", good + more + "[Tools\nAddState = integer 9\n"},
  };
  for (const auto &[what, bytes] : damages) {
    SCOPED_TRACE(what);
    // The passes share one folder, so the copy kept by the previous pass must go before the folder
    // listing below is compared.
    fs::remove(Folder / "NotavioPressa.settings.damaged");
    PutFile(bytes);
    // Store wrote this file in the previous pass and must notice that its content was replaced
    // from outside.
    EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 110, Store), 5);
    EXPECT_EQ(ReadRegInteger("Sound", "Volume", 0, Store), 90);
    EXPECT_FALSE(Store.ValueExists("FProgramModule", "Zoom"));
    EXPECT_FALSE(Store.KeyExists("Tools")) << "nothing below a heading that cannot be read";
    EXPECT_TRUE(Store.Damaged());
    EXPECT_EQ(ReadBytes(File), bytes) << "reads change nothing";
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"NotavioPressa.settings"});

    // The first write saves the lines that could be read plus the new value, which leaves a file
    // without damage.
    WriteRegInteger("Tools", "AddState", 2, Store);
    EXPECT_FALSE(Store.Damaged());
    TSettingsStore &reader = Fresh();
    EXPECT_EQ(ReadRegInteger("Tools", "AddState", 0, reader), 2);
    EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 110, reader), 5);
    EXPECT_EQ(ReadRegInteger("Sound", "Volume", 0, reader), 90);
    EXPECT_FALSE(reader.Damaged());
    // The replaced bytes are kept beside the file.
    EXPECT_EQ(ReadBytes(Folder / "NotavioPressa.settings.damaged"), bytes);
  }
  // A file over the size limit cannot be read at all.
  PutFile(good + "; " + std::string(MaxSettingsFileBytes, 'x') + "\n");
  // ToolsHeight is still a sound line in this file, but the default comes back instead of 5: the
  // size rules out the whole file, not just the long line.
  EXPECT_EQ(ReadRegInteger("FProgramModule", "ToolsHeight", 110, Store), 110);
  EXPECT_TRUE(Store.Damaged());
}

// ParseSettings throws for a bad line, whereas the store in the tests above passes over it and
// keeps the rest.
TEST(SettingsFile, RejectsMalformedLinesNamingThem)
{
  // Numbers are strict: no plus sign, no decimal comma and nothing after the digits. Text needs
  // both quotes, known escapes and no raw control characters.
  const std::vector<std::string> bad = {
      "Name = string \"unterminated\n",
      "Name = string unquoted\n",
      "Name = string \"x\" trailing\n",
      "Name = string \"bad \\q escape\"\n",
      "Name = string \"short \\x4\"\n",
      "Name = integer 12abc\n",
      "Name = integer +5\n",
      "Name = integer\n",
      "Name = boolean yes\n",
      "Name = float 1,5\n",
      "= integer 1\n",
      "Name integer 1\n",
      "[Section\n",
      "[Section] tail\n",
      "Name = string \"raw\x01control\"\n",
  };
  for (const auto &line : bad) {
    SCOPED_TRACE(line);
    try {
      // Two sound lines come first, so the error must name the third; the comment counts as a
      // line.
      ParseSettings("; first\n[Ok]\n" + line);
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ESettingsError &error) {
      EXPECT_NE(std::string(error.what()).find("line 3"), std::string::npos) << error.what();
    }
  }
}

} // namespace
} // namespace nv
