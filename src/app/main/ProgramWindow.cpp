/*
 * Builds the window's frame from its start data, finds its components by name and passes messages
 * on to the user.
 */
#include "app/main/ProgramWindow.h"

#include <utility>

#include "components/controls/MessageBlock.h"
#include "components/menus/KaMenu.h"
#include "components/notebook/KaPageControl.h"
#include "platform/gui/ActnList.h"

namespace nv {

// The bases are built before FStart, so Start is still whole when its store and folder are read;
// only then is it moved.
TProgramWindow::TProgramWindow(TComponent *AOwner, TProgramStart Start)
    : TForm(AOwner),
      TProgramSettings(Start.Store ? *Start.Store : DefaultSettings(), Start.ProgramFolder),
      FStart(std::move(Start))
{
}

// Answers nullptr both for an unknown name and for a component of another class.
TAction *TProgramWindow::Action(const std::string &Name) const
{
  return dynamic_cast<TAction *>(FindComponent(Name));
}

TKaMenuItem *TProgramWindow::MenuItem(const std::string &Name) const
{
  return dynamic_cast<TKaMenuItem *>(FindComponent(Name));
}

TKaTabSheet *TProgramWindow::ToolSheet(const std::string &Name) const
{
  return dynamic_cast<TKaTabSheet *>(FindComponent(Name));
}

void TProgramWindow::Notice(const std::string &Caption, const std::string &Text)
{
  if (FStart.Notice)
    FStart.Notice(Caption, Text);
  else
    ShowMessageBlock(Caption, Text, miWarning, mbOk);
}

} // namespace nv
