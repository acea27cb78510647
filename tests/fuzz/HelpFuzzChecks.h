// What the help fuzz targets check of built nodes: every node lays out, in
// both rule sets and with wrapping on a narrow page, without a box that
// turns inside out.
#pragma once

#include "components/help/NodeLayout.h"
#include "components/help/TagText.h"

#include <cstdlib>
#include <vector>

namespace nv::fuzz {

inline void CheckLayout(const THelpNodes &Nodes, bool News)
{
  for (const auto &N : Nodes)
    if (N->Level > kMaxTagLevel + 1)
      std::abort();
  std::vector<THelpBox> Boxes;
  for (const int Width : {40, 400}) {
    TNodeLayoutRules Rules;
    Rules.ClientWidth = Width;
    Rules.ClientHeight = 100;
    Rules.News = News;
    const TNodeLayoutResult R = LayoutNodes(Nodes, Rules, Boxes);
    if (R.DocumentHeight < 0 || R.DocumentWidth < 0)
      std::abort();
    for (const THelpBox &B : Boxes)
      if (B.Rect.Right < B.Rect.Left || B.Rect.Bottom < B.Rect.Top || !B.Node)
        std::abort();
  }
}

} // namespace nv::fuzz
