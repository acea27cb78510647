// nvtool play: the play order of a laid-out score as JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/LayoutFixture.h"
#include "model/NvPlaybackHooks.h"
#include "nvtool/PlayDump.h"

namespace nv::tool {
namespace {

class PlayCommandTest : public test::LayoutFixture
{
};

// The columns named by the entries, in the order the JSON lists them.
std::vector<int> ColumnsOf(const std::string &Json)
{
  std::vector<int> Columns;
  const std::string Key = "\"column\": ";
  for (size_t At = Json.find(Key); At != std::string::npos; At = Json.find(Key, At + 1))
    Columns.push_back(std::stoi(Json.substr(At + Key.size())));
  return Columns;
}

TEST_F(PlayCommandTest, ListsTheUnfoldedRepeatWithItsTimes)
{
  AddPart(1, 3);
  ColumnMark(1, itRepeatEnd, 0);
  Score.SetAutoMeasure(false); // no filler columns after the music
  Score.Recalculate(0);

  const std::string Json = PlayOrderJson(Score);
  EXPECT_EQ(ColumnsOf(Json), (std::vector<int>{0, 1, 0, 1, 2}));
  const TNvPlayOrder &Order = Piece->PlayOrder;
  ASSERT_EQ(Order.InUse, 5);
  const std::string SecondPass =
      "\"startTimeMs\": " + std::to_string(static_cast<int>(Order.Entries[2].StartTime));
  EXPECT_NE(Json.find(SecondPass), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"truncated\": false"), std::string::npos);
}

} // namespace
} // namespace nv::tool
