// `TKaRssReader`: shows a local news feed, one line per item (date, title
// and a ">>" fold); the fold opens the item's description and link. A click
// on a link raises OnClickRef with its address; nothing is opened here.
#pragma once

#include "components/help/KaNodeView.h"

namespace nv {

class TKaRssReader : public TKaNodeView
{
public:
  explicit TKaRssReader(TComponent *AOwner);

  void SetFileName(const std::string &Value) override;

protected:
  void LoadNodes(THelpNodes &Nodes, int &HighestLevel) override;
  void LinkPressed(const THelpNode &Node) override;
};

} // namespace nv
