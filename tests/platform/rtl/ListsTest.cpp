#include "platform/rtl/Lists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nv {
namespace {

std::vector<int> Values(const TList<int> &L)
{
  return std::vector<int>(L.begin(), L.end());
}

TEST(List, InsertOutsideTheListAppends)
{
  struct Case
  {
    int Position;
    std::vector<int> Expected;
  };
  for (const Case &C : {Case{0, {9, 1, 2}}, Case{1, {1, 9, 2}}, Case{2, {1, 2, 9}},
                        Case{3, {1, 2, 9}}, Case{-1, {1, 2, 9}}, Case{1000, {1, 2, 9}}}) {
    SCOPED_TRACE(C.Position);
    TList<int> L;
    L.Add(1);
    L.Add(2);
    const int At = L.Insert(C.Position, 9);
    EXPECT_EQ(Values(L), C.Expected);
    EXPECT_EQ(L.Items(At), 9);
  }
}

TEST(List, ReadsAndChangesOutOfRangeAnswerNothing)
{
  int A = 1, B = 2;
  TList<int *> L;
  EXPECT_EQ(L.First(), nullptr);
  EXPECT_EQ(L.Last(), nullptr);
  L.Add(&A);
  L.Add(&B);
  L.Add(&A);
  for (int Index : {-1, 3, 1 << 30})
    EXPECT_EQ(L.Items(Index), nullptr) << Index;
  EXPECT_FALSE(L.Delete(3));
  EXPECT_FALSE(L.Exchange(0, 3));
  EXPECT_FALSE(L.Move(-1, 0));
  EXPECT_FALSE(L.SetItem(3, &B));
  EXPECT_EQ(L.Count(), 3);

  EXPECT_EQ(L.Remove(&A), 0); // the first occurrence only
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Items(1), &A);
  int Absent = 0;
  EXPECT_EQ(L.Remove(&Absent), -1);
  EXPECT_EQ(L.IndexOf(&Absent), -1);
  EXPECT_EQ(L.Count(), 2);
}

TEST(List, MoveExchangeAndStableSort)
{
  TList<int> L;
  for (int V : {10, 11, 12, 13})
    L.Add(V);
  EXPECT_TRUE(L.Move(0, 2));
  EXPECT_EQ(Values(L), (std::vector<int>{11, 12, 10, 13}));
  EXPECT_TRUE(L.Move(3, 0));
  EXPECT_EQ(Values(L), (std::vector<int>{13, 11, 12, 10}));
  EXPECT_TRUE(L.Exchange(0, 3));
  EXPECT_EQ(Values(L), (std::vector<int>{10, 11, 12, 13}));

  // Sorted by tens only: equal keys keep their order.
  TList<int> S;
  for (int V : {31, 12, 33, 14, 35})
    S.Add(V);
  S.Sort([](int X, int Y) { return X / 10 - Y / 10; });
  EXPECT_EQ(Values(S), (std::vector<int>{12, 14, 31, 33, 35}));
}

// A child that enters its owner's list and leaves it when it is freed, the way
// the model's objects do. Live counts every child that has not been freed.
struct TChild
{
  TChild(TOwnedList<TChild> *AOwner, std::vector<std::string> &ALog, std::string AName)
      : Owner(AOwner), Log(ALog), Name(std::move(AName))
  {
    ++Live;
    if (Owner)
      Owner->Add(this);
  }
  ~TChild()
  {
    Log.push_back(Name);
    if (Victim)
      Owner->Delete(Owner->IndexOf(Victim));
    if (Owner)
      Owner->Detach(this);
    --Live;
  }
  TOwnedList<TChild> *Owner;
  std::vector<std::string> &Log;
  std::string Name;
  TChild *Victim = nullptr; // a sibling this child frees while it dies
  static inline int Live = 0;
};

TEST(OwnedList, FreesItsObjectsOnceWhetherTheyLeaveThemselvesOrNot)
{
  std::vector<std::string> Log;
  {
    TOwnedList<TChild> Items;
    new TChild(&Items, Log, "a");
    auto *B = new TChild(&Items, Log, "b");
    new TChild(&Items, Log, "c");
    auto *D = new TChild(&Items, Log, "d");
    EXPECT_EQ(Items.Add(B), 1); // already held: not a second time

    delete B; // freed on its own: leaves the list
    EXPECT_EQ(Items.Count(), 3);
    EXPECT_EQ(Items.IndexOf(B), -1);

    EXPECT_TRUE(Items.Delete(0)); // a
    EXPECT_FALSE(Items.Delete(5));
    EXPECT_EQ(Items.Items(5), nullptr);

    std::unique_ptr<TChild> Taken = Items.Extract(D);
    ASSERT_EQ(Taken.get(), D);
    EXPECT_EQ(Items.Extract(D), nullptr);
    Taken->Owner = nullptr;
    Taken.reset();

    // A child without self-removal (Owner cleared) is still freed by the list.
    auto Loose = std::make_unique<TChild>(nullptr, Log, "e");
    Items.Add(std::move(Loose));
    EXPECT_EQ(Items.Count(), 2);
  } // c and e, last first
  EXPECT_EQ(Log, (std::vector<std::string>{"b", "a", "d", "e", "c"}));
  EXPECT_EQ(TChild::Live, 0);
}

TEST(OwnedList, AChildMayFreeASiblingWhileTheListIsCleared)
{
  std::vector<std::string> Log;
  TOwnedList<TChild> Items;
  auto *First = new TChild(&Items, Log, "first");
  auto *Second = new TChild(&Items, Log, "second");
  new TChild(&Items, Log, "third");
  Second->Victim = First; // like a voice that also leaves another list
  Items.Clear();
  EXPECT_EQ(Log, (std::vector<std::string>{"third", "second", "first"}));
  EXPECT_EQ(Items.Count(), 0);
  EXPECT_EQ(TChild::Live, 0);
}

} // namespace
} // namespace nv
