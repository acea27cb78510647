// The recent-file list: adding, removing, and its stored form.
#include <gtest/gtest.h>

#include <set>

#include "app/main/RecentFiles.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"

namespace nv {
namespace {

class RecentFilesTest : public testing::Test
{
protected:
  std::set<std::string> Existing;
  TRecentFileList::TExists Exists = [this](const std::string &P) { return Existing.count(P) > 0; };
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};

  std::string Name(int I) { return "/music/f" + std::to_string(I) + ".sfd"; }
  std::vector<std::string> Paths(const TRecentFileList &L)
  {
    std::vector<std::string> P;
    for (const TRecentFile &E : L.Entries())
      P.push_back(E.Path);
    return P;
  }
};

TEST_F(RecentFilesTest, AddsExistingFilesOnTopOnceAndKeepsTwenty)
{
  for (int I = 0; I < 22; ++I)
    Existing.insert(Name(I));
  Existing.insert("/music/Untitled.sfd");
  TRecentFileList L;
  EXPECT_FALSE(L.Add("Untitled.sfd", 1, [](const std::string &) { return true; }));
  EXPECT_FALSE(L.Add("/music/untitled.SFD", 1, [](const std::string &) { return true; }));
  EXPECT_FALSE(L.Add("/music/missing.sfd", 1, Exists));
  EXPECT_TRUE(L.Entries().empty());
  for (int I = 0; I < 21; ++I)
    EXPECT_TRUE(L.Add(Name(I), I, Exists));
  ASSERT_EQ(L.Entries().size(), 20u);
  EXPECT_EQ(L.Entries().front(), (TRecentFile{Name(20), 20}));
  EXPECT_EQ(L.Entries().back().Path, Name(1)); // the oldest dropped out
  // Listed already, in another letter case: it keeps its place.
  EXPECT_FALSE(L.Add("/MUSIC/F5.SFD", 99, [](const std::string &) { return true; }));
  EXPECT_EQ(L.Entries().size(), 20u);
  EXPECT_TRUE(L.Remove("/music/F5.sfd"));
  EXPECT_FALSE(L.Remove("/music/F5.sfd"));
  EXPECT_EQ(L.Entries().size(), 19u);
}

TEST_F(RecentFilesTest, TwentyEntriesSurviveARestartInOrderWithTheirDays)
{
  for (int I = 0; I < 20; ++I)
    Existing.insert(Name(I));
  TRecentFileList L;
  for (int I = 0; I < 20; ++I)
    L.Add(Name(I), 45569 + I, Exists); // days since 1899-12-30
  L.Save(Store, {}, 46000, Exists);
  EXPECT_EQ(ReadRegInteger("Reopen", "ReopenCount", 0, Store), 20);
  EXPECT_EQ(ReadRegString("Reopen", "Reopen0", "", Store), "2024-10-23," + Name(19));
  TRecentFileList Again;
  Again.Load(Store, 46000);
  EXPECT_EQ(Again.Entries(), L.Entries());
}

TEST_F(RecentFilesTest, OpenDocumentsAreSavedFirst)
{
  for (int I = 0; I < 22; ++I)
    Existing.insert(Name(I));
  TRecentFileList L;
  for (int I = 2; I < 20; ++I)
    L.Add(Name(I), 100, Exists);
  // Open: two new ones, one listed already, an untitled and a missing one.
  L.Save(Store, {Name(0), Name(1), Name(5), "Untitled.sfd", "/gone.sfd"}, 200, Exists);
  TRecentFileList Again;
  Again.Load(Store, 300);
  ASSERT_EQ(Again.Entries().size(), 20u);
  EXPECT_EQ(Again.Entries()[0], (TRecentFile{Name(0), 200}));
  EXPECT_EQ(Again.Entries()[1], (TRecentFile{Name(1), 200}));
  EXPECT_EQ(Again.Entries()[2], (TRecentFile{Name(19), 100}));
  EXPECT_EQ(Again.Entries()[19].Path, Name(2));
}

TEST_F(RecentFilesTest, StoredValuesOfEveryFormAreRead)
{
  // No count: read until the first empty value.
  WriteRegString("Reopen", "Reopen0", "2026-12-01,/a,b.sfd", Store);
  WriteRegString("Reopen", "Reopen1", "/plain.sfd", Store);
  WriteRegString("Reopen", "Reopen2", "01.02.2020,/old.sfd", Store);
  WriteRegString("Reopen", "Reopen4", "2026-02-30,/after-gap.sfd", Store);
  TRecentFileList L;
  L.Load(Store, 777);
  EXPECT_EQ(Paths(L), (std::vector<std::string>{"/a,b.sfd", "/plain.sfd", "/old.sfd"}));
  EXPECT_EQ(L.Entries()[0].Day, int(EncodeDate(2026, 12, 1)));
  EXPECT_EQ(L.Entries()[1].Day, 777);
  EXPECT_EQ(L.Entries()[2].Day, 777); // not an ISO date
  // With a count, gaps are skipped; an impossible date is today.
  WriteRegInteger("Reopen", "ReopenCount", 5, Store);
  L.Load(Store, 777);
  EXPECT_EQ(Paths(L).back(), "/after-gap.sfd");
  EXPECT_EQ(L.Entries().back().Day, 777);
  // A count beyond the list reads at most twenty values.
  WriteRegInteger("Reopen", "ReopenCount", 100000, Store);
  L.Load(Store, 777);
  EXPECT_LE(L.Entries().size(), 20u);
}

} // namespace
} // namespace nv
