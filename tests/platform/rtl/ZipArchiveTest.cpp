// The ZIP reader takes stored and deflated entries and refuses, with its
// error, every archive whose directory, sizes, checksums or ratios do not
// hold, and names that would climb out of the archive.
#include <gtest/gtest.h>

#include <functional>

#include "platform/rtl/ZipArchive.h"
#include "support/ZipWriter.h"

namespace nv::test {
namespace {

// These 66 characters are tied to the byte block in Deflated: any change here needs that block
// made anew, or the size and checksum no longer match it.
const std::string kText = std::string("<?xml version=\"1.0\"?><score-partwise><part-list/>"
                                      "</score-partwise>");

// kText three times, deflated without a header.
TZipEntry Deflated(const std::string &Name)
{
  // Method 8 is deflate in the ZIP format. Size and Crc describe the unpacked text, 3 * 66 = 198
  // bytes, while Data holds the 55 packed ones.
  TZipEntry E;
  E.Name = Name;
  E.Method = 8;
  E.Data = {0xB3, 0xB1, 0xAF, 0xC8, 0xCD, 0x51, 0x28, 0x4B, 0x2D, 0x2A, 0xCE, 0xCC, 0xCF, 0xB3,
            0x55, 0x32, 0xD4, 0x33, 0x50, 0xB2, 0xB7, 0xB3, 0x29, 0x4E, 0xCE, 0x2F, 0x4A, 0xD5,
            0x2D, 0x48, 0x2C, 0x2A, 0x29, 0xCF, 0x2C, 0x4E, 0xB5, 0xB3, 0x01, 0xB1, 0x74, 0x73,
            0x32, 0x8B, 0x4B, 0xF4, 0xED, 0x6C, 0xF4, 0xD1, 0x25, 0x07, 0x81, 0x09, 0x00};
  const std::vector<uint8_t> Plain = Bytes(kText + kText + kText);
  E.Size = static_cast<uint32_t>(Plain.size());
  E.Crc = Crc32(Plain);
  return E;
}

TEST(ZipArchive, ReadsStoredAndDeflatedEntries)
{
  const std::vector<uint8_t> Zip =
      WriteZip({TZipEntry::Stored("META-INF/container.xml", "<container/>"), Deflated("a.xml")});
  const TZipArchive Archive(Zip);
  // Names come in the order in which the entries were written.
  EXPECT_EQ(Archive.Names(), (std::vector<std::string>{"META-INF/container.xml", "a.xml"}));
  EXPECT_TRUE(Archive.Contains("a.xml"));
  EXPECT_FALSE(Archive.Contains("A.XML")) << "names are exact";
  EXPECT_EQ(Archive.Extract("META-INF/container.xml"), Bytes("<container/>"));
  EXPECT_EQ(Archive.Extract("a.xml"), Bytes(kText + kText + kText));
  EXPECT_THROW(Archive.Extract("b.xml"), EZipError);
}

// Each damage gives an error, at opening or at extracting the entry.
TEST(ZipArchive, DamagedOrHostileArchivesAreRefused)
{
  // Each case spoils a valid archive through Damage, tightens the Limits, or both. An empty Damage
  // leaves the archive intact, so there only the limit can cause the error.
  struct TCase
  {
    const char *What;
    // The layout gives the offsets of the end record and of each entry's directory and local
    // headers, so a patch can hit one field and leave the rest valid.
    std::function<void(std::vector<uint8_t> &, const TZipLayout &)> Damage;
    // In order: entry count, name length, unpacked size and compression ratio. Against the archive
    // below, 1 is less than its 2 entries, 4 less than the 9 letters of "first.txt", 100 less than
    // 198 bytes, and 2 less than the ratio 198 / 55 = 3.6.
    TZipLimits Limits;
  } Cases[] = {
      {"no end record", [](auto &Z, auto &L) { Z.resize(L.End); }, {}},
      {"cut short", [](auto &Z, auto &) { Z.resize(10); }, {}},
      {"directory beyond the file",
       [](auto &Z, auto &L) { Patch(Z, L.End + 16, 0x7FFFFFF0, 4); },
       {}},
      {"more entries than the directory holds",
       [](auto &Z, auto &L) {
         // The end record holds the entry count twice, for this disk and in total. Both are
         // patched alike, so that they agree with each other and contradict only the directory.
         Patch(Z, L.End + 8, 40, 2);
         Patch(Z, L.End + 10, 40, 2);
       },
       {}},
      {"more entries than allowed", [](auto &, auto &) {}, TZipLimits{1, 1024, 1 << 20, 1000}},
      {"a name longer than allowed", [](auto &, auto &) {}, TZipLimits{16, 4, 1 << 20, 1000}},
      {"an entry larger than allowed", [](auto &, auto &) {}, TZipLimits{16, 1024, 100, 1000}},
      {"compressed beyond any document", [](auto &, auto &) {}, TZipLimits{16, 1024, 1 << 20, 2}},
      {"a wrong checksum", [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 16, 1, 4); }, {}},
      {"a size that the data does not fill",
       [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 24, 199, 4); },
       {}},
      {"a size that the data overflows",
       [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 24, 197, 4); },
       {}},
      {"an unknown method", [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 10, 12, 2); }, {}},
      {"encrypted", [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 8, 1, 2); }, {}},
      {"a local header outside the file",
       [](auto &Z, auto &L) { Patch(Z, L.Directory[1] + 42, 0xFFFFFF00, 4); },
       {}},
      {"a local header without its signature",
       [](auto &Z, auto &L) { Patch(Z, L.Local[1], 0, 4); },
       {}},
      {"several disks", [](auto &Z, auto &L) { Patch(Z, L.End + 4, 1, 2); }, {}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TZipLayout Layout;
    // Built anew for each case, because Damage changes the bytes in place. Most patches aim at
    // entry 1, the deflated one.
    std::vector<uint8_t> Zip =
        WriteZip({TZipEntry::Stored("first.txt", "one"), Deflated("second.xml")}, &Layout);
    Case.Damage(Zip, Layout);
    // A wrong checksum or unpacked size can show only once the data is read, so every entry is
    // extracted and not just listed.
    EXPECT_THROW(
        {
          const TZipArchive Archive(Zip, Case.Limits);
          for (const std::string &Name : Archive.Names())
            Archive.Extract(Name);
        },
        EZipError);
  }
}

TEST(ZipArchive, SafePaths)
{
  // A path must be relative and made of plain names. "a/../../b.xml" goes down one level and up
  // two, a backslash separates folders on Windows, and "C:" names a drive there.
  struct TCase
  {
    const char *Path;
    bool Safe;
  } Cases[] = {
      {"score.xml", true},    {"a/b/score.musicxml", true}, {"", false},
      {"/etc/passwd", false}, {"../score.xml", false},      {"a/../../b.xml", false},
      {"a/./b.xml", false},   {"a//b.xml", false},          {"a\\b.xml", false},
      {"C:score.xml", false},
  };
  for (const TCase &Case : Cases)
    EXPECT_EQ(IsSafeZipPath(Case.Path), Case.Safe) << Case.Path;
}

} // namespace
} // namespace nv::test
