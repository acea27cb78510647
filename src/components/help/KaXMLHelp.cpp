/*
 * Shows a list of topics from a help file and keeps a history of such lists. Opening a topic link
 * replaces the list, records it and drops the entries ahead; Back and Forward only move the
 * position and show the stored list again. Each change of the list reloads the nodes, then lays
 * them out, then paints.
 */
#include "components/help/KaXMLHelp.h"

#include "components/help/HelpFiles.h"

namespace nv {

TKaXMLHelp::TKaXMLHelp(TComponent *AOwner) : TKaNodeView(AOwner, false)
{
}

void TKaXMLHelp::SetFileName(const std::string &Value)
{
  if (Value == FileName())
    return;
  StoreFileName(Value);
  LoadFile();
  PushHistory();
  LayoutNodes();
  RequestPaint();
}

void TKaXMLHelp::OpenTopic(const std::string &Name)
{
  FTopics.push_back(Name);
  LoadFile();
  LayoutNodes();
  ClampScroll();
  RequestPaint();
}

void TKaXMLHelp::ClearTopics()
{
  FTopics.clear();
  LoadFile();
  LayoutNodes();
  ClampScroll();
  RequestPaint();
}

void TKaXMLHelp::LoadNodes(THelpNodes &Nodes, int &HighestLevel)
{
  LoadHelpFile(FileName(), FTopics, CodePage(), Font(), Nodes, HighestLevel, FContainerMode);
}

void TKaXMLHelp::LinkPressed(const THelpNode &Node)
{
  // Copied first, because a reload destroys the node that holds the string.
  const std::string Target = Node.LinkTarget;
  switch (Node.LinkKind) {
  case lkHref:
    if (OnClickRef)
      OnClickRef(this, Target);
    break;
  case lkGref:
    // The nodes are rebuilt: nothing of Node is used below.
    FTopics = {Target};
    PushHistory();
    // Must follow the push, which has already overwritten the next entry. With three entries and
    // position 1, the push fills entry 1 and moves to 2, and this drops entry 2.
    TruncateHistory();
    LoadFile();
    LayoutNodes();
    RequestPaint();
    break;
  default: // a local link leads nowhere
    break;
  }
}

void TKaXMLHelp::HistoryChanged()
{
  if (OnHistory)
    OnHistory(this);
}

void TKaXMLHelp::PushHistory()
{
  // The position counts the entries up to the shown one, so it is also the index of the next slot.
  if (FHistoryPosition < int(FHistory.size()))
    FHistory[size_t(FHistoryPosition)] = FTopics;
  else
    FHistory.push_back(FTopics);
  ++FHistoryPosition;
  HistoryChanged();
}

void TKaXMLHelp::TruncateHistory()
{
  while (int(FHistory.size()) > FHistoryPosition) {
    FHistory.pop_back();
    HistoryChanged();
  }
}

void TKaXMLHelp::ShowTopics(std::vector<std::string> Topics)
{
  FTopics = std::move(Topics);
  LoadFile();
  LayoutNodes();
  ClampScroll();
  RequestPaint();
  HistoryChanged();
}

void TKaXMLHelp::Back()
{
  // Position 1 is the oldest entry, with nothing before it. From position 3 the step back gives 2
  // and shows index 1.
  if (FHistory.empty() || FHistoryPosition < 2)
    return;
  --FHistoryPosition;
  ShowTopics(FHistory[size_t(FHistoryPosition) - 1]);
}

void TKaXMLHelp::Forward()
{
  if (FHistoryPosition >= int(FHistory.size()))
    return;
  ++FHistoryPosition;
  ShowTopics(FHistory[size_t(FHistoryPosition) - 1]);
}

} // namespace nv
