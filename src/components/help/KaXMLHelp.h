// `TKaXMLHelp`: shows help topics from a ".xcf" container or a single-topic
// ".xml" file. The topics of the topic list show one after another on one
// page (a container with no topic named shows its first topic). A click on
// an href link raises OnClickRef with its target; a topic link (gref) shows
// that topic and is kept in a back-and-forward history; a local link (lref)
// does nothing.
#pragma once

#include "components/help/KaNodeView.h"

#include <string>
#include <vector>

namespace nv {

class TKaXMLHelp : public TKaNodeView
{
public:
  explicit TKaXMLHelp(TComponent *AOwner);

  // Loads the file when the name differs and starts a history entry.
  void SetFileName(const std::string &Value) override;

  using TKaNodeView::BeginUpdate;
  using TKaNodeView::EndUpdate;

  const std::vector<std::string> &Topics() const { return FTopics; }
  void OpenTopic(const std::string &Name);
  void ClearTopics();

  void Back();
  void Forward();
  // History entries and the position: the number of entries up to and
  // including the one shown.
  int HistoryCount() const { return int(FHistory.size()); }
  int HistoryPosition() const { return FHistoryPosition; }
  bool ContainerMode() const { return FContainerMode; }

protected:
  void LoadNodes(THelpNodes &Nodes, int &HighestLevel) override;
  void LinkPressed(const THelpNode &Node) override;

private:
  void PushHistory();
  void TruncateHistory();
  void ShowTopics(std::vector<std::string> Topics);
  void HistoryChanged();

  std::vector<std::string> FTopics;
  std::vector<std::vector<std::string>> FHistory;
  int FHistoryPosition = 0;
  bool FContainerMode = false;
};

} // namespace nv
