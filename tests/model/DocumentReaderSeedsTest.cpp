// The seed documents of the native reader's fuzz target: each must load
// whole. With NV_WRITE_FUZZ_SEEDS set to a folder (the target's seed folder,
// tests/fuzz/seeds/fuzz_native_reader), the test also writes them there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "model/DocumentReaderSample.h"
#include "model/ScoreFixture.h"
#include "model/native/NvDocumentReader.h"

namespace nv::test {
namespace {

struct TSeed
{
  const char *Name;
  TDocumentRecord Document;
};

std::vector<TSeed> Seeds()
{
  TDocumentRecord Old = GeneratedDocument(1, 2);
  Old.Version = 1024;
  TDocumentRecord Short = SampleDocument();
  Short.Sections = 4;
  return {
      {"sample", SampleDocument()},
      {"generated", GeneratedDocument(3, 4)},
      {"old_version", Old},
      {"four_sections", Short},
  };
}

class DocumentSeedsTest : public ScoreFixture
{
};

TEST_F(DocumentSeedsTest, SeedsLoadWhole)
{
  const char *Folder = std::getenv("NV_WRITE_FUZZ_SEEDS");
  for (const TSeed &Seed : Seeds()) {
    SCOPED_TRACE(Seed.Name);
    const std::vector<uint8_t> Bytes = WriteDocument(Seed.Document);
    TMemoryStream Stream(Bytes);
    EXPECT_NO_THROW(LoadNativeDocument(Score, Stream));
    EXPECT_GE(Score.PieceCount(), 1);
    if (Folder && *Folder)
      std::ofstream(std::string(Folder) + "/" + Seed.Name, std::ios::binary)
          .write(reinterpret_cast<const char *>(Bytes.data()), std::streamsize(Bytes.size()));
  }
}

} // namespace
} // namespace nv::test
