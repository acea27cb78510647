// The playback thread on laid-out fixtures with a virtual clock: exactly the
// messages a piece gives at the times of the ideal schedule.
#include "model/NvColumn.h"
#include "model/NvLyricItems.h"
#include "model/NvStaff.h"
#include "playback/PlaybackFixture.h"

namespace nv {
namespace {

using Lines = std::vector<std::string>;

class PlayThreadTest : public test::PlaybackFixture
{
};

constexpr uint8_t C5 = test::Pitch(5, 0); // MIDI 60
constexpr uint8_t D5 = test::Pitch(5, 1); // 62
constexpr uint8_t E5 = test::Pitch(5, 2); // 64

TEST_F(PlayThreadTest, ControllersProgramAndNotesAtTheirTicks)
{
  TNvPart &Part = MakePart(1, 2, 24, 100, 64);
  Note(*Part.GetMeasure(0), 0, 128, C5, 90);
  Note(*Part.GetMeasure(0), 128, 128, D5, 80);
  PlayToEnd();
  EXPECT_EQ(Logged(), (Lines{"0 B2 07 64", "0 B2 0A 40", "0 C2 18", "0 92 3C 5A", "500 92 3E 50",
                             "500 82 3C 00", "1000 82 3E 00"}));
  EXPECT_EQ(StopCount, 1);
  EXPECT_FALSE(View->Playing());
  EXPECT_EQ(View->PlayThread(), nullptr) << "StopPlay collects the ended thread";
}

} // namespace
} // namespace nv
