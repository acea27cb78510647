// File names and the case-insensitive lookup of Windows names.
#include <gtest/gtest.h>

#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Streams.h"
#include "support/TempDir.h"

#include <filesystem>
#include <unistd.h>

namespace nv {
namespace {

namespace fs = std::filesystem;

TEST(FilePaths, NameParts)
{
  struct Case
  {
    std::string name, ext, file, path;
  };
  // Both kinds of slash separate folders, and the path keeps its last separator, so path plus file
  // name gives back the input. An extension starts at the last dot of the last part, hence none
  // for "dir.d/readme".
  const Case cases[] = {
      {"/home/u/Score.SFD", ".SFD", "Score.SFD", "/home/u/"},
      {"C:\\Music\\song.mid", ".mid", "song.mid", "C:\\Music\\"},
      {"dir.d/readme", "", "readme", "dir.d/"},
      {"a.tar.gz", ".gz", "a.tar.gz", ""},
      {"folder/", "", "", "folder/"},
      {"", "", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("x/song.mid", ".sfd"), "x/song.sfd");
  // The last part has no extension, so the new one is appended and the dot in the folder name is
  // left alone.
  EXPECT_EQ(ChangeFileExt("dir.d/song", ".sfd"), "dir.d/song.sfd");
  EXPECT_EQ(ChangeFileExt("a.b.c", ""), "a.b");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

TEST(FilePaths, SameTextIgnoresAsciiCaseOnly)
{
  EXPECT_TRUE(SameText(".MID", ".mid"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText(".mid", ".midi"));
  EXPECT_FALSE(SameText("[", "{")); // differ by the case bit, but not letters
  EXPECT_FALSE(SameText("É", "é"));
}

TEST(FilePaths, FindsWindowsNamesCaseInsensitively)
{
  test::TempDir dir;
  fs::create_directories(dir.Path() / "Teacher" / "Lessons");
  TFileStream(dir / "Teacher/Lessons/Intro.en.XCF", fmCreate);
  // The next two names differ only in case, so this test needs a file system that tells them
  // apart.
  TFileStream(dir / "Teacher/lesson.xml", fmCreate);
  TFileStream(dir / "Teacher/LESSON.xml", fmCreate);

  const std::string root = dir.Path().string();
  // The result carries the case found on disk and forward slashes, whatever the query used.
  EXPECT_EQ(FindFileCaseInsensitive(root + "\\teacher\\LESSONS\\intro.EN.xcf"),
            root + "/Teacher/Lessons/Intro.en.XCF");
  // Doubled separators, "." and the trailing separator disappear from the result.
  EXPECT_EQ(FindFileCaseInsensitive(root + "/TEACHER//./lessons/"), root + "/Teacher/Lessons");
  // An exact name wins; otherwise the first in byte order.
  EXPECT_EQ(FindFileCaseInsensitive(root + "/Teacher/lesson.xml"), root + "/Teacher/lesson.xml");
  // Neither file matches exactly; "E" (0x45) sorts before "e" (0x65), so LESSON.xml is chosen.
  EXPECT_EQ(FindFileCaseInsensitive(root + "/Teacher/Lesson.XML"), root + "/Teacher/LESSON.xml");
  EXPECT_EQ(FindFileCaseInsensitive(root + "/Teacher/missing.xml"), "");
  // A file in the middle of a path cannot be entered, so nothing is found.
  EXPECT_EQ(FindFileCaseInsensitive(root + "/Teacher/lesson.xml/x"), "");
  EXPECT_EQ(FindFileCaseInsensitive(""), "");

  EXPECT_TRUE(FileExists(root + "/Teacher/lesson.xml"));
  EXPECT_FALSE(FileExists(root + "/Teacher"));
  EXPECT_FALSE(FileExists(root + "/teacher/lesson.xml"));

  // A relative name stays relative.
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process, so it must be put back below for the tests
  // that follow.
  fs::current_path(dir.Path());
  // The ".." is kept as written instead of being resolved.
  EXPECT_EQ(FindFileCaseInsensitive("teacher\\lessons\\..\\Lesson.xml"),
            "Teacher/Lessons/../LESSON.xml");
  fs::current_path(before);
}

TEST(FilePaths, ProgramDirHoldsTheRunningExecutable)
{
  const std::string dir = ProgramDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  // Holds only while the test binary is built under this name.
  EXPECT_TRUE(FileExists(dir + "test_platform_rtl"));
  EXPECT_EQ(ProgramFileName(), dir + "test_platform_rtl");
}

} // namespace
} // namespace nv
