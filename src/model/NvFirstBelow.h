// A value per position of a list, for the first position from a start whose
// value is below a bound, each answer and each change costing a logarithm
// of the list: what turns rounds of "the next item that beats this one"
// from a walk over the rest of the list into a few steps.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nv {

class TFirstBelow
{
public:
  // The value of a position that answers no bound.
  static constexpr int kNever = INT_MAX;
  static constexpr size_t kNone = SIZE_MAX;

  explicit TFirstBelow(const std::vector<int> &Values)
  {
    while (FLeaves < Values.size())
      FLeaves *= 2;
    FMin.assign(2 * FLeaves, kNever);
    std::copy(Values.begin(), Values.end(), FMin.begin() + static_cast<std::ptrdiff_t>(FLeaves));
    for (size_t Node = FLeaves; Node-- > 1;)
      FMin[Node] = std::min(FMin[2 * Node], FMin[2 * Node + 1]);
  }

  void Set(size_t Position, int Value)
  {
    size_t Node = FLeaves + Position;
    FMin[Node] = Value;
    for (Node /= 2; Node >= 1; Node /= 2)
      FMin[Node] = std::min(FMin[2 * Node], FMin[2 * Node + 1]);
  }
  void TakeOut(size_t Position) { Set(Position, kNever); }

  // The first position at or after First whose value is below Bound; kNone
  // when there is none.
  size_t From(size_t First, int Bound) const { return Find(1, 0, FLeaves, First, Bound); }

private:
  size_t Find(size_t Node, size_t Lo, size_t Hi, size_t First, int Bound) const
  {
    if (Hi <= First || FMin[Node] >= Bound)
      return kNone;
    if (Hi - Lo == 1)
      return Lo;
    const size_t Mid = (Lo + Hi) / 2;
    const size_t Left = Find(2 * Node, Lo, Mid, First, Bound);
    return Left != kNone ? Left : Find(2 * Node + 1, Mid, Hi, First, Bound);
  }

  size_t FLeaves = 1;
  std::vector<int> FMin;
};

} // namespace nv
