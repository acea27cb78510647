// The sample document of the reader tests, written to a file and loaded as the
// program loads documents, dumps to the checked-in expected text.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "model/DocumentReaderSample.h"
#include "model/score/NvScore.h"
#include "nvtool/Commands.h"
#include "nvtool/ModelDump.h"
#include "support/DocumentWriter.h"
#include "support/TempDir.h"
#include "tools/ExpectedFile.h"

namespace nv::tool {
namespace {

TEST(SampleDocumentDumpTest, LoadsIntoTheExpectedModel)
{
  test::TempDir Dir;
  const std::string FileName = Dir / "sample.sfd";
  const std::vector<uint8_t> Bytes = test::WriteDocument(test::SampleDocument());
  std::ofstream(FileName, std::ios::binary)
      .write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));

  TNvScore Score(nullptr);
  LoadDocument(Score, FileName);
  ExpectMatchesFile(ScoreJson(Score), "sample_document.json");
}

} // namespace
} // namespace nv::tool
