// The document tab's links: a followed link opens its document in a tab,
// moves the cursor to its place in this one or goes to the desktop's
// program for it, and a link's display text uses the tab's words.
#include "app/documents/FileEditor.h"

#include <algorithm>

#include "app/documents/DocumentLinks.h"
#include "app/main/ProgramModule.h"
#include "components/text/KaLanguage.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "platform/gui/HtmlView.h"
#include "view/NvWindow.h"

namespace nv {

void TFFileEditor::NvWindowGotoLink(const std::string &Link)
{
  FollowLink(Link, FFileName,
             {[this](const std::string &Path) { FMain.OpenDocument(Path, false); },
              OpenExternalLink, [this](const TDocumentPlace &Place) { GoToPlace(Place); }});
}

// The numbers come from the file: a section or measure the score does not
// have gives way to its last one, a page to the last page.
void TFFileEditor::GoToPlace(const TDocumentPlace &Place)
{
  TNvWindow *View = GetActiveView();
  if (!View || NvScore->PieceCount() == 0)
    return;
  if (Place.Section == 0 && Place.Measure == 0) {
    if (Place.Page > 0)
      View->SetActivePage(std::min(Place.Page, View->PageCount()) - 1);
    return;
  }
  const int Piece =
      Place.Section > 0 ? std::min(Place.Section, NvScore->PieceCount()) - 1 : View->Cursor().Piece;
  const TNvPiece *Target = NvScore->GetPiece(Piece);
  const int Last = Target ? std::max(Target->ShownColumns() - 1, 0) : 0;
  View->SetPieceMeasurePosition(Piece, std::min(std::max(Place.Measure, 1) - 1, Last), 0);
}

std::string TFFileEditor::ParceLink(TObject *, const std::string &Link)
{
  return LinkDisplayText(Link, [this](TLinkWord W) { return FLFileEditor->GetString(int(W)); });
}

} // namespace nv
