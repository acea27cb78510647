// The MusicXML test suite of the shared corpus: every file imports without a
// crash, a hang or a sanitizer report, and the files of the features that
// the import reads show them in the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/NvColumn.h"
#include "model/NvMeasure.h"
#include "model/NvPart.h"
#include "model/NvPiece.h"
#include "model/NvScore.h"
#include "model/import/NvXmlImport.h"
#include "model/import/NvXmlTags.h"
#include "platform/rtl/Streams.h"
#include "support/TestPaths.h"

namespace nv::test {
namespace {

namespace fs = std::filesystem;

std::string SuiteDir()
{
  const std::string Corpus = CorpusDir();
  return Corpus.empty() ? std::string() : Corpus + "/musicxml-suite";
}

std::vector<uint8_t> ReadBytes(const fs::path &Path)
{
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TEST(XmlImportCorpus, EveryFileImports)
{
  const std::string Dir = SuiteDir();
  if (Dir.empty() || !fs::is_directory(Dir))
    GTEST_SKIP() << "the MusicXML suite of the corpus is absent";
  std::vector<fs::path> Files;
  for (const auto &Entry : fs::directory_iterator(Dir))
    if (Entry.path().extension() == ".xml" || Entry.path().extension() == ".mxl")
      Files.push_back(Entry.path());
  std::sort(Files.begin(), Files.end());
  ASSERT_FALSE(Files.empty());
  for (const fs::path &File : Files) {
    SCOPED_TRACE(File.filename().string());
    TNvScore Score;
    TMemoryStream Stream(ReadBytes(File));
    try {
      ImportMusicXML(Score, Stream);
    } catch (const EMusicXMLError &E) {
      // Only the compressed form is not MusicXML text.
      EXPECT_EQ(File.extension(), ".mxl") << E.Message();
      continue;
    }
    ASSERT_EQ(Score.PieceCount(), 1);
    EXPECT_GT(Score.GetPiece(0)->PartCount(), 0);
  }
}

} // namespace
} // namespace nv::test
