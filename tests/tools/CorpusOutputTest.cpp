// What every corpus file becomes, as checksums: its first page rendered to a
// PNG, and all its pages printed to a PDF and read back as grey pictures
// (the PDF's bytes differ from run to run: the order of its font objects
// follows the toolkit's font caches). A change to reading, layout or painting that alters any byte of them fails
// here, which is what work on speed must never do. After a deliberate
// change of the output, NV_UPDATE_EXPECTED=1 records the tables again
// (tests/tools/expected/corpus_*.txt; look at the pictures of what changed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "nvtool/Commands.h"
#include "platform/graphics/Fonts.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "tools/ExpectedFile.h"

namespace nv::tool {
namespace {

std::string ReadAll(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

std::string Fnv64(const std::string &Bytes)
{
  uint64_t Hash = 0xcbf29ce484222325ull;
  for (const char C : Bytes) {
    Hash ^= static_cast<uint8_t>(C);
    Hash *= 0x100000001b3ull;
  }
  char Text[17];
  std::snprintf(Text, sizeof Text, "%016llx", static_cast<unsigned long long>(Hash));
  return Text;
}

// The pages of a PDF, as pdftoppm paints them, one checksum for all.
std::string PdfPagesChecksum(const std::string &Pdf)
{
  const std::filesystem::path Folder = std::filesystem::path(Pdf).parent_path() / "pages";
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directory(Folder);
  const std::string Command = "pdftoppm -gray -r 72 '" + Pdf + "' '" + (Folder / "p").string() + "'";
  if (std::system(Command.c_str()) != 0)
    return "unreadable";
  std::vector<std::filesystem::path> Pages;
  for (const auto &Entry : std::filesystem::directory_iterator(Folder))
    Pages.push_back(Entry.path());
  // p-1, p-2, ... p-10: by number, not by name.
  std::sort(Pages.begin(), Pages.end(), [](const auto &A, const auto &B) {
    const std::string X = A.stem().string(), Y = B.stem().string();
    return X.size() != Y.size() ? X.size() < Y.size() : X < Y;
  });
  std::string All;
  for (const std::filesystem::path &Page : Pages)
    All += ReadAll(Page.string());
  return std::to_string(Pages.size()) + "p:" + Fnv64(All);
}

// One command's output as a checksum, or how it failed.
std::string OutputChecksum(TToolCommand Command, const TToolArgs &Args, const std::string &Out,
                           bool IsPdf)
{
  std::ostringstream Json, Err;
  const int Status = Command(Args, Json, Err);
  if (Status != kExitOk)
    return "exit" + std::to_string(Status);
  return IsPdf ? PdfPagesChecksum(Out) : Fnv64(ReadAll(Out));
}

// "name png-checksum pdf-checksum", one line per file of the folder.
std::string ChecksumTable(const std::string &Folder, const std::vector<std::string> &Extensions)
{
  std::vector<std::filesystem::path> Files;
  for (const auto &Entry : std::filesystem::directory_iterator(Folder)) {
    const std::string Extension = Entry.path().extension().string();
    if (std::find(Extensions.begin(), Extensions.end(), Extension) != Extensions.end())
      Files.push_back(Entry.path());
  }
  std::sort(Files.begin(), Files.end());
  // The music fonts of the program folder, as nvtool finds them beside it.
  EXPECT_TRUE(RegisterMusicFonts(test::ProgramDir()));
  test::TempDir Dir;
  const std::string Png = Dir / "page.png";
  const std::string Pdf = Dir / "pages.pdf";
  std::string Table;
  for (const std::filesystem::path &File : Files) {
    std::filesystem::remove(Png);
    std::filesystem::remove(Pdf);
    Table += File.filename().string() + ' ' +
             OutputChecksum(RunRender, {File.string(), Png}, Png, false) + ' ' +
             OutputChecksum(RunPdf, {File.string(), Pdf}, Pdf, true) + '\n';
  }
  return Table;
}

TEST(CorpusOutput, MusicXmlPagesStayAsTheyWere)
{
  const std::string Corpus = test::CorpusDir();
  if (Corpus.empty())
    GTEST_SKIP() << "the shared corpus is absent";
  ASSERT_TRUE(test::PdfToolsInstalled()) << "pdftoppm is missing: run scripts/setup";
  ExpectMatchesFile(ChecksumTable(Corpus + "/musicxml-suite", {".xml"}), "corpus_musicxml.txt");
}

TEST(CorpusOutput, MidiPagesStayAsTheyWere)
{
  const std::string Corpus = test::CorpusDir();
  if (Corpus.empty())
    GTEST_SKIP() << "the shared corpus is absent";
  ASSERT_TRUE(test::PdfToolsInstalled()) << "pdftoppm is missing: run scripts/setup";
  ExpectMatchesFile(ChecksumTable(Corpus + "/midi", {".mid", ".midi", ".kar", ".rmi"}),
                    "corpus_midi.txt");
}

} // namespace
} // namespace nv::tool
