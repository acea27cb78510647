// nvtool render and pdf: a laid-out page as a PNG of the page's size at the
// zoom, every laid-out page as one page of a PDF, and clear errors for
// wrong arguments and pages that are not laid out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "platform/graphics/Fonts.h"
#include "support/DocumentWriter.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv::tool {
namespace {

// Runs RunRender and RunPdf in process through a fixture that captures the exit code and both
// streams, then reads the written files back from disk and checks them with small parsers of its
// own. PDF page counts are mostly compared with a separate load of the same document, so the
// expected number follows the layout. One test starts the built executable through a shell
// instead, and the last one needs a corpus folder. Each test gets its own temporary folder, so
// output files do not carry over between tests.
const std::string kPianoFixture =
    (test::SourceDir() / "model/import/data" / "piano-fixture.xml").string();

// A file that cannot be opened gives an empty string, which the parsers below report as "not a
// PNG" or -1 instead of throwing.
std::string ReadAll(const std::string &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Width and Height stay 0 unless Png is true, so tests assert Png before they compare sizes.
struct TPngSize
{
  bool Png = false;
  uint32_t Width = 0, Height = 0;
};

// PNG stores integers with the highest byte first: 00 00 03 1A becomes 3 * 256 + 26 = 794. The
// cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the higher bits. The
// caller makes sure that four bytes follow At.
uint32_t BigEndian(const std::string &Bytes, size_t At)
{
  uint32_t V = 0;
  for (size_t I = 0; I < 4; ++I)
    V = V << 8 | static_cast<uint8_t>(Bytes[At + I]);
  return V;
}

TPngSize PngSize(const std::string &Path)
{
  const std::string Bytes = ReadAll(Path);
  TPngSize S;
  // Eight signature bytes and a four-byte chunk length come before the name IHDR at 12; the width
  // is at 16 and the height at 20. The size check comes first, so both reads stay inside the
  // string.
  S.Png = Bytes.size() > 24 && Bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
          Bytes.compare(12, 4, "IHDR") == 0;
  if (S.Png) {
    S.Width = BigEndian(Bytes, 16);
    S.Height = BigEndian(Bytes, 20);
  }
  return S;
}

int PdfPageCount(const std::string &Path)
{
  const std::string Pdf = ReadAll(Path);
  if (Pdf.compare(0, 5, "%PDF-") != 0)
    return -1;
  // Accepts "/Type /Page" and "/Type/Page" but not "/Type /Pages", the page tree node, which would
  // raise the count. The search runs over the raw bytes, so it sees only page objects that are
  // written uncompressed.
  const std::regex PageObject("/Type\\s*/Page\\b(?!s)");
  return static_cast<int>(std::distance(std::sregex_iterator(Pdf.begin(), Pdf.end(), PageObject),
                                        std::sregex_iterator()));
}

int LaidOutPages(const std::string &File)
{
  TNvScore Score;
  LoadDocument(Score, File);
  return Score.PageCount;
}

class RenderCommandTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { RegisterMusicFonts(test::ProgramDir()); }

  // Clearing first means Out and Err hold the text of the latest run only.
  int Run(TToolCommand Command, const TToolArgs &Args)
  {
    Out.str("");
    Err.str("");
    return Command(Args, Out, Err);
  }

  std::string WriteGenerated(int Parts, int Measures)
  {
    const std::string Path = Dir / "generated.sfd";
    // The name is fixed, so a second call in one test replaces the first document. The temporary
    // stream closes at the end of its statement, so the bytes are on disk before the path is
    // returned.
    const std::vector<uint8_t> Bytes =
        test::WriteDocument(test::GeneratedDocument(Parts, Measures));
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
    return Path;
  }

  test::TempDir Dir;
  std::ostringstream Out, Err;
};

TEST_F(RenderCommandTest, APageAsPngOfThePagesSizeAtTheZoom)
{
  const std::string At100 = Dir / "page100.png";
  ASSERT_EQ(Run(RunRender, {kPianoFixture, At100}), kExitOk) << Err.str();
  const TPngSize Small = PngSize(At100);
  ASSERT_TRUE(Small.Png);
  // The fixture's paper: 1200 x 1760 tenths of 7 mm / 40 = 210 x 308 mm at
  // 96 pixels per inch.
  EXPECT_NEAR(Small.Width, 794, 2);
  // 210 / 25.4 * 96 = 793.7 and 308 / 25.4 * 96 = 1164.1; the tolerance leaves room for rounding.
  EXPECT_NEAR(Small.Height, 1164, 2);
  EXPECT_NE(Out.str().find("\"width\": " + std::to_string(Small.Width)), std::string::npos)
      << Out.str();

  const std::string At200 = Dir / "page200.png";
  ASSERT_EQ(Run(RunRender, {kPianoFixture, "--zoom", "200", "--page", "1", At200}), kExitOk)
      << Err.str();
  const TPngSize Large = PngSize(At200);
  ASSERT_TRUE(Large.Png);
  // Each size is a whole number of pixels, so doubling a rounded one can be off by one: 2 * 794 =
  // 1588, while 2 * 793.7 rounds to 1587.
  EXPECT_NEAR(Large.Width, 2 * Small.Width, 1);
  EXPECT_NEAR(Large.Height, 2 * Small.Height, 1);
  // The painted page holds more than the blank paper.
  EXPECT_GT(ReadAll(At200).size(), ReadAll(At100).size());
}

// A document that sets no page of its own is laid out as the program's
// document tab lays it out: on A4, also under a name no reader claims.
TEST_F(RenderCommandTest, AFileWithoutPageSettingsRendersOnA4)
{
  const std::string Xml = "<?xml version=\"1.0\"?><score-partwise><part-list><score-part "
                          "id=\"P1\"/></part-list><part id=\"P1\"><measure number=\"1\">"
                          "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4"
                          "</duration><type>whole</type></note></measure></part>"
                          "</score-partwise>";
  for (const char *Name : {"plain.xml", "plain.musicxml", "plain"}) {
    SCOPED_TRACE(Name);
    const std::string File = Dir / Name;
    std::ofstream(File, std::ios::binary) << Xml;
    const std::string Png = Dir / "plain.png";
    // Every pass writes the same PNG, so a failed run has to end the test here, or the size would
    // come from the previous pass.
    ASSERT_EQ(Run(RunRender, {File, Png}), kExitOk) << Err.str();
    const TPngSize Size = PngSize(Png);
    EXPECT_NEAR(Size.Width, 794, 1);
    // 297 mm at 96 pixels per inch is 1122.5.
    EXPECT_NEAR(Size.Height, 1123, 1);
  }
}

TEST_F(RenderCommandTest, WrongArgumentsAndMissingPages)
{
  const std::string Png = Dir / "out.png";
  // Zooms of 10 and 1000 count as usage errors, as does a page that is not a number, whereas a
  // well-formed number of a page that does not exist fails later with kExitFailed.
  const TToolArgs Usage[] = {{},
                             {kPianoFixture},
                             {kPianoFixture, "--zoom", "10", Png},
                             {kPianoFixture, "--zoom", "1000", Png},
                             {kPianoFixture, "--page", "two", Png},
                             {kPianoFixture, Png, "--page"}};
  for (const TToolArgs &Args : Usage)
    EXPECT_EQ(Run(RunRender, Args), kExitUsage) << Args.size();
  // Err holds only the last case here, the one where --page has no value.
  EXPECT_NE(Err.str().find("usage: nvtool render"), std::string::npos);

  EXPECT_EQ(Run(RunRender, {kPianoFixture, "--page", "9", Png}), kExitFailed);
  EXPECT_EQ(Err.str(), "Page 9 is not laid out: the document has 1 pages\n");
  EXPECT_EQ(Run(RunRender, {kPianoFixture, "--page", "0", Png}), kExitFailed);
  // None of the runs so far, rejected or failed, may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(Png));
  EXPECT_EQ(Run(RunRender, {Dir / "missing.xml", Png}), kExitFailed);
  EXPECT_FALSE(Err.str().empty());

  EXPECT_EQ(Run(RunPdf, {kPianoFixture}), kExitUsage);
  EXPECT_EQ(Run(RunPdf, {kPianoFixture, Dir / "no such folder/out.pdf"}), kExitFailed);
  EXPECT_FALSE(Err.str().empty());
}

TEST_F(RenderCommandTest, PdfHoldsOnePagePerLaidOutPage)
{
  const std::string Generated = WriteGenerated(6, 80);
  for (const std::string &File : {kPianoFixture, Generated}) {
    SCOPED_TRACE(File);
    const std::string Pdf = Dir / "score.pdf";
    ASSERT_EQ(Run(RunPdf, {File, Pdf}), kExitOk) << Err.str();
    const int Pages = LaidOutPages(File);
    // Without this, a document with no pages would match a PDF with no pages.
    EXPECT_GE(Pages, 1);
    EXPECT_EQ(PdfPageCount(Pdf), Pages);
    EXPECT_NE(Out.str().find("\"pages\": " + std::to_string(Pages)), std::string::npos);
  }
}

TEST_F(RenderCommandTest, TheExecutableRendersAndPrints)
{
  const std::string Png = Dir / "piano.png";
  const std::string Pdf = Dir / "piano.pdf";
  const std::string Tool = std::string("'") + NV_NVTOOL_PATH + "'";
  const std::string Quiet = " >/dev/null 2>&1";
  int Raw = std::system((Tool + " render '" + kPianoFixture + "' '" + Png + "'" + Quiet).c_str());
  // std::system returns a wait status, not the exit code, and WEXITSTATUS has meaning only when
  // WIFEXITED holds.
  EXPECT_TRUE(WIFEXITED(Raw) && WEXITSTATUS(Raw) == 0);
  EXPECT_TRUE(PngSize(Png).Png);
  Raw = std::system((Tool + " pdf '" + kPianoFixture + "' '" + Pdf + "'" + Quiet).c_str());
  EXPECT_TRUE(WIFEXITED(Raw) && WEXITSTATUS(Raw) == 0);
  EXPECT_EQ(PdfPageCount(Pdf), 1);
}

TEST_F(RenderCommandTest, SuiteFilesRenderAndPrint)
{
  const std::string Corpus = test::CorpusDir();
  if (Corpus.empty())
    GTEST_SKIP() << "NV_CORPUS_DIR names no corpus folder";
  for (const char *Name :
       {"12a-Clefs.xml", "13a-KeySignatures.xml", "11a-TimeSignatures.xml", "43a-PianoStaff.xml"}) {
    const std::string File = Corpus + "/musicxml-suite/" + Name;
    // A corpus that lacks one of the files only loses that case.
    if (!std::filesystem::exists(File))
      continue;
    SCOPED_TRACE(Name);
    const std::string Png = Dir / "suite.png";
    ASSERT_EQ(Run(RunRender, {File, "--zoom", "50", Png}), kExitOk) << Err.str();
    EXPECT_TRUE(PngSize(Png).Png);
    const std::string Pdf = Dir / "suite.pdf";
    ASSERT_EQ(Run(RunPdf, {File, Pdf}), kExitOk) << Err.str();
    EXPECT_EQ(PdfPageCount(Pdf), LaidOutPages(File));
  }
}

} // namespace
} // namespace nv::tool
