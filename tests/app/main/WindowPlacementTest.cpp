// Stored window bounds and device choice.
#include <gtest/gtest.h>

#include "app/main/WindowPlacement.h"
#include "support/TempDir.h"

namespace nv {
namespace {

TEST(WindowPlacement, StoredBounds)
{
  const TStoredBounds Current{100, 50, 1000, 700};
  struct TCase
  {
    std::string Text;
    TStoredBounds Expected;
  };
  const TCase Cases[] = {
      {"10,20,800,600", {10, 20, 800, 600}},
      {"-5000,10,1000,700", {0, 10, 1000, 700}}, // off the left by more than its width
      {"-999,-699,1000,700", {-999, -699, 1000, 700}},
      {"10,-800,1000,700", {10, 0, 1000, 700}},
      {"abc,20", {100, 50, 1000, 20}}, // no comma after "20": it is the height
      {"abc,20,", {100, 20, 1000, 700}},
      {"1,2,3", {1, 2, 1000, 3}},
      {"", {100, 50, 1000, 700}},
      {" 7 , 8 ,300,x", {7, 8, 300, 700}},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(ParseStoredBounds(C.Text, Current), C.Expected) << C.Text;
  EXPECT_EQ(FormatStoredBounds({-3, 4, 500, 400}), "-3,4,500,400");
}

TEST(WindowPlacement, StoredDevice)
{
  const std::vector<std::string> Now = {"Synthesizer", "USB Keys: 0", "Piano: 0"};
  EXPECT_EQ(ChooseStoredDevice(2, "Piano: 0", Now), 2);
  EXPECT_EQ(ChooseStoredDevice(1, "Piano: 0", Now), 2); // the list changed: the name decides
  EXPECT_EQ(ChooseStoredDevice(2, "Organ: 0", Now), 0); // gone: the synthesizer
  EXPECT_EQ(ChooseStoredDevice(1, "", Now), 1);
  EXPECT_EQ(ChooseStoredDevice(5, "", Now), 0);
  EXPECT_EQ(ChooseStoredDevice(-1, "", Now), 0);

  test::TempDir Dir;
  TSettingsStore Store(Dir / "settings");
  WriteDeviceSetting("OutputDevice", 1, "Piano: 0", Store);
  EXPECT_EQ(ChooseStoredDevice(ReadRegInteger("Devices", "OutputDevice", 0, Store),
                               ReadRegString("Devices", "OutputDeviceName", "", Store), Now),
            2);
}

} // namespace
} // namespace nv
