/*
 * Creates controls for the document tab with their owner and parent already set: panels without a
 * bevel and menu entries, each a separator or tied to a command.
 */
#include "app/documents/FileEditorControls.h"

#include "components/menus/KaMenuItem.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"

namespace nv {

TPanel *NewPanel(TComponent *Owner, const char *Name, TWinControl *Parent)
{
  auto *P = new TPanel(Owner);
  P->SetName(Name);
  P->SetParent(Parent);
  P->SetBevelOuter(bvNone);
  return P;
}

TKaMenuItem *AddMenuEntry(TComponent *Owner, TKaMenuItem &Parent, const std::string &Caption,
                          TAction *Command)
{
  auto *Item = new TKaMenuItem(Owner);
  Parent.Add(Item);
  // Returns before the action is set, so a command passed with "-" is ignored.
  if (Caption == "-") {
    Item->SetKind(ikSeparator);
    Item->SetHeight(6);
    return Item;
  }
  Item->SetAction(Command);
  if (!Command || Command->Caption().empty())
    Item->SetCaption(Caption);
  return Item;
}

} // namespace nv
