// The document tab's links: a followed link opens its document in a tab
// or the desktop's program for it, and a link's display text uses the
// tab's words.
#include "app/documents/FileEditor.h"

#include "app/documents/DocumentLinks.h"
#include "app/main/ProgramModule.h"
#include "components/text/KaLanguage.h"
#include "platform/gui/HtmlView.h"

namespace nv {

void TFFileEditor::NvWindowGotoLink(const std::string &Link)
{
  FollowLink(
      Link, FFileName,
      {[this](const std::string &Path) { FMain.OpenDocument(Path, false); }, OpenExternalLink});
}

std::string TFFileEditor::ParceLink(TObject *, const std::string &Link)
{
  return LinkDisplayText(Link, [this](TLinkWord W) { return FLFileEditor->GetString(int(W)); });
}

} // namespace nv
