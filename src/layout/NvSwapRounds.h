// The order that rounds of swaps give, found without the rounds' cost: for
// each position in turn, every later item of its class whose key is greater
// than the one standing there then trades places with it. Items of no class
// keep their places; each class keeps the positions it holds.
//
// A round moves the greatest key of the rest forward along the chain of
// ever greater keys; each step of the chain is looked up in a tree of
// maxima, so a round costs its chain (at most the number of distinct keys)
// times the log of the class size, not the whole rest of the list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace nv {

namespace swap_rounds {

// Maxima over a list of keys, for the first position from a start whose key
// is greater than a bound.
class TMaxTree
{
public:
  explicit TMaxTree(const std::vector<int> &Keys)
  {
    while (FLeaves < Keys.size())
      FLeaves *= 2;
    FMax.assign(2 * FLeaves, kNone);
    std::copy(Keys.begin(), Keys.end(), FMax.begin() + static_cast<std::ptrdiff_t>(FLeaves));
    for (size_t I = FLeaves - 1; I > 0; --I)
      FMax[I] = std::max(FMax[2 * I], FMax[2 * I + 1]);
  }

  void Set(size_t Position, int Key)
  {
    size_t I = FLeaves + Position;
    FMax[I] = Key;
    for (I /= 2; I > 0; I /= 2)
      FMax[I] = std::max(FMax[2 * I], FMax[2 * I + 1]);
  }

  // The first position at or after From whose key is greater than Bound;
  // the list's size when there is none.
  size_t FirstAbove(size_t From, int Bound, size_t Size) const
  {
    const size_t Found = Find(1, 0, FLeaves, From, Bound);
    return std::min(Found, Size);
  }

private:
  static constexpr int kNone = -1;

  size_t Find(size_t Node, size_t Low, size_t High, size_t From, int Bound) const
  {
    if (High <= From || FMax[Node] <= Bound)
      return SIZE_MAX;
    if (High - Low == 1)
      return Low;
    const size_t Middle = (Low + High) / 2;
    const size_t Left = Find(2 * Node, Low, Middle, From, Bound);
    return Left != SIZE_MAX ? Left : Find(2 * Node + 1, Middle, High, From, Bound);
  }

  size_t FLeaves = 1;
  std::vector<int> FMax;
};

} // namespace swap_rounds

// ClassOf(Item): its class, negative for none; KeyOf(Item): its key, from 0.
template <typename T, typename ClassFn, typename KeyFn>
void OrderBySwapRounds(std::vector<T> &Items, ClassFn ClassOf, KeyFn KeyOf)
{
  std::map<int, std::vector<size_t>> Positions;
  for (size_t I = 0; I < Items.size(); ++I)
    if (const int Class = ClassOf(Items[I]); Class >= 0)
      Positions[Class].push_back(I);
  for (const auto &[Class, At] : Positions) {
    std::vector<int> Keys;
    Keys.reserve(At.size());
    for (const size_t I : At)
      Keys.push_back(KeyOf(Items[I]));
    swap_rounds::TMaxTree Tree(Keys);
    for (size_t K = 0; K < At.size(); ++K)
      for (size_t J = Tree.FirstAbove(K + 1, Keys[K], At.size()); J < At.size();
           J = Tree.FirstAbove(J + 1, Keys[K], At.size())) {
        std::swap(Items[At[K]], Items[At[J]]);
        std::swap(Keys[K], Keys[J]);
        Tree.Set(J, Keys[J]);
      }
  }
}

} // namespace nv
