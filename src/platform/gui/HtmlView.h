// `THtmlView`: a read-only view of an HTML page (help topics). A clicked
// link is only reported (OnClickLink with its target); the view never opens
// anything itself. OpenExternalLink hands "http://", "https://" and
// "mailto:" links to the desktop's opener and refuses every other kind.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/Controls.h"

namespace nv {

using TLinkEvent = TEvent<const std::string &>;

class THtmlView : public TWinControl
{
public:
  explicit THtmlView(TComponent *AOwner);
  ~THtmlView() override;

  void SetHtml(const std::string &Html);
  // The page's text without its markup.
  std::string PlainText() const;

  TLinkEvent OnClickLink;
};

// Whether the link was handed on (false for other schemes or when the
// desktop has no opener).
bool OpenExternalLink(const std::string &Link);
// Whether a link is of a kind that OpenExternalLink hands on.
bool IsExternalLink(const std::string &Link);
// While set, takes the desktop opener's place for the links OpenExternalLink
// hands on (tests record what would have opened).
std::function<bool(const std::string &Link)> &ExternalLinkOpener();

} // namespace nv
