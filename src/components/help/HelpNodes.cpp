/*
 * Appends nodes to a list whose heap-owned elements keep returned references valid as it grows.
 */
#include "components/help/HelpNodes.h"

namespace nv {

THelpNode &AddHelpNode(THelpNodes &Nodes, THelpNodeKind Kind, int Level)
{
  auto Node = std::make_unique<THelpNode>();
  Node->Kind = Kind;
  Node->Level = std::uint16_t(Level);
  Nodes.push_back(std::move(Node));
  return *Nodes.back();
}

} // namespace nv
