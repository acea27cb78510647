// Generated hostile files, each a small version of a file that once hung the
// program, blew up its memory or loaded as an empty score without a word:
// every one loads, or fails with its message, and stays within its bounds
// (items kept, layout records made). Their full-size versions are timed in
// the "hostile" benchmark.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layout/NvCalcPools.h"
#include "model/DocumentReaderSample.h"
#include "model/NvDocumentReader.h"
#include "model/NvNotes.h"
#include "model/NvOldDocumentReader.h"
#include "model/ScoreFixture.h"
#include "support/HostileFiles.h"
#include "support/MeasureBuilder.h"
#include "support/TempDir.h"

namespace nv::test {
namespace {

struct THostileCase
{
  const char *Name;
  std::function<THostileFile()> Make;
  std::string Message; // "" when the file loads whole
  std::function<void(TNvScore &)> Check = [](TNvScore &) {};
};

class HostileFilesTest : public ScoreFixture, public testing::WithParamInterface<THostileCase>
{
protected:
  std::string Load(const THostileFile &File)
  {
    const std::string Path = Dir / ("hostile" + File.Extension);
    std::ofstream(Path, std::ios::binary)
        .write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    try {
      LoadDocumentFile(Score, Path);
    } catch (const Exception &E) {
      return E.Message();
    }
    return "";
  }

  TempDir Dir;
};

TNvMeasure &FirstMeasure(TNvScore &S)
{
  return *S.GetPiece(0)->GetPart(0)->GetMeasure(0);
}

int CountOf(TNvMeasure &Measure, uint8_t Type)
{
  int Count = 0;
  for (const TNvItem *Item : Measure.Items())
    Count += Item->ItemType() == Type;
  return Count;
}

TEST_P(HostileFilesTest, LoadsOrFailsWithItsMessage)
{
  const THostileCase &Case = GetParam();
  EXPECT_EQ(Load(Case.Make()), Case.Message);
  EXPECT_EQ(Score.UpdateLock(), 0);
  Case.Check(Score);
}

const THostileCase kCases[] = {
    {"OldMeasureRecordOfManyNotes", [] { return OldMeasureOfNotes(5000); }, kDamagedDocumentMessage,
     [](TNvScore &S) {
       EXPECT_LE(FirstMeasure(S).ItemCount(), kOldMaxMeasureItems + 16)
           << "the record stops at the cap, rests filled after it";
     }},
    {"SignsAtOneTick", [] { return NativeSignsAtOneTick(40); }, "",
     [](TNvScore &S) {
       EXPECT_EQ(CountOf(FirstMeasure(S), itClef), 40);
       EXPECT_EQ(CountOf(FirstMeasure(S), itArpeggio), 40);
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesTest, testing::ValuesIn(kCases), CaseName());

} // namespace
} // namespace nv::test
