// Older documents in the developer tool's dump: versions whose record
// layouts differ, written from the same content, read into the same model;
// and the dump of a document of each variant names what it was read from.
#include <gtest/gtest.h>

#include "model/OldDocumentFixture.h"
#include "nvtool/ModelDump.h"

namespace nv::test {
namespace {

class OldDocumentDumpTest : public OldDocumentFixture
{
protected:
  std::string Dump(uint16_t Version)
  {
    EXPECT_EQ(Load(EveryRecordDocument({0xF5, Version})), "");
    return tool::ScoreJson(Score);
  }
};

// Each pair differs only in how the records are laid out or in their time
// unit (8 ticks below 848; note and rest fields from 850; tempo codes from
// 851; lyric, mark and bend fields from 852; a measure field from 853).
TEST_F(OldDocumentDumpTest, LayoutsOfOneContentDumpAlike)
{
  for (const auto &[Old, New] : {std::pair<uint16_t, uint16_t>{847, 848},
                                 {849, 850},
                                 {850, 851},
                                 {851, 852},
                                 {852, 853},
                                 {864, 879}}) {
    SCOPED_TRACE(testing::Message() << Old << " and " << New);
    EXPECT_EQ(Dump(Old), Dump(New));
  }
}

TEST_F(OldDocumentDumpTest, DumpShowsTheConvertedRecords)
{
  const std::string Json = Dump(880);
  for (const char *Text : {"\"C7\"", "\"la\"", "\"Arial\""})
    EXPECT_NE(Json.find(Text), std::string::npos) << Text;
}

} // namespace
} // namespace nv::test
