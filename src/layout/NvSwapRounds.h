// The order that rounds of swaps give, found without the rounds' cost: for
// each position in turn, every later item of its class whose key is greater
// than the one standing there then trades places with it. Items of no class
// keep their places; each class keeps the positions it holds.
//
// A round moves the greatest key of the rest forward along the chain of
// ever greater keys; each step of the chain is looked up in a tree (of the
// keys negated: the first greater key is the first lower negation), so a
// round costs its chain (at most the number of distinct keys) times the log
// of the class size, not the whole rest of the list.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "model/NvFirstBelow.h"

namespace nv {

// ClassOf(Item): its class, negative for none; KeyOf(Item): its key, from 0.
template <typename T, typename ClassFn, typename KeyFn>
void OrderBySwapRounds(std::vector<T> &Items, ClassFn ClassOf, KeyFn KeyOf)
{
  // Most lists hold at most one classed item (a tick's accidentals are few):
  // those keep their order without the look-ups.
  size_t Classed = 0;
  for (const T &Item : Items)
    if (ClassOf(Item) >= 0 && ++Classed == 2)
      break;
  if (Classed < 2)
    return;
  std::map<int, std::vector<size_t>> Positions;
  for (size_t I = 0; I < Items.size(); ++I)
    if (const int Class = ClassOf(Items[I]); Class >= 0)
      Positions[Class].push_back(I);
  for (const auto &[Class, At] : Positions) {
    if (At.size() < 2)
      continue; // nothing to trade places with
    std::vector<int> Keys;
    Keys.reserve(At.size());
    for (const size_t I : At)
      Keys.push_back(-KeyOf(Items[I]));
    TFirstBelow Higher(Keys);
    for (size_t K = 0; K < At.size(); ++K)
      for (size_t J = Higher.From(K + 1, Keys[K]); J != TFirstBelow::kNone;
           J = Higher.From(J + 1, Keys[K])) {
        std::swap(Items[At[K]], Items[At[J]]);
        std::swap(Keys[K], Keys[J]);
        Higher.Set(J, Keys[J]);
      }
  }
}

} // namespace nv
