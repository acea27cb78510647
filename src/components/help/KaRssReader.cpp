/*
 * Feeds the shared node view from a local news file, with the news layout rules switched on.
 */
#include "components/help/KaRssReader.h"

#include "components/help/RssFeed.h"

namespace nv {

TKaRssReader::TKaRssReader(TComponent *AOwner) : TKaNodeView(AOwner, true)
{
}

void TKaRssReader::SetFileName(const std::string &Value)
{
  if (Value == FileName())
    return;
  StoreFileName(Value);
  LoadFile();
  LayoutNodes();
  RequestPaint();
}

void TKaRssReader::LoadNodes(THelpNodes &Nodes, int &HighestLevel)
{
  HighestLevel = 2;
  LoadRssFile(FileName(), CodePage(), Font(), Nodes);
}

void TKaRssReader::LinkPressed(const THelpNode &Node)
{
  if (Node.LinkKind == lkNews && OnClickRef)
    OnClickRef(this, std::string(Node.LinkTarget));
}

} // namespace nv
