/*
 * Collects the texts of a form and its components through their published properties, split by
 * whether a path from the form can name them. FormTexts gives path and text for the form and the
 * named components it owns, sorted by path. UnreachableTexts gives readable lines for what such a
 * path cannot name: components without a findable name and controls without an owner. Both rest on
 * the same recursive walk and leave out nested forms and the buttons of radio groups.
 */
#include "app/main/FormTexts.h"

#include "components/menus/KaMenuItem.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/PropertyRegistry.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace nv::test {

namespace {

// A menu item shows its action's caption and hint: the action's entry
// translates them.
bool MirrorsAction(TObject &Object, const TPublishedProperty &P, const std::string &Text)
{
  // For anything but a menu item with an action, A is null and the text counts as the object's
  // own. So does a menu item's text that differs from its action's.
  const auto *Item = dynamic_cast<TKaMenuItem *>(&Object);
  const auto *A = Item ? dynamic_cast<const TCustomAction *>(Item->Action()) : nullptr;
  return A && ((SameText(P.Name, "Caption") && Text == A->Caption()) ||
               (SameText(P.Name, "Hint") && Text == A->Hint()));
}

// Appends to Out and keeps empty texts too; AddTexts drops those later. Prefix already ends in a
// dot, so an entry reads like "Name.Items[0].Caption".
void Walk(TObject &Object, const std::string &Prefix, std::vector<TFormText> &Out, int Depth)
{
  // The limit ends the walk when objects refer to each other in a circle. The starting object is
  // at depth 0, so four levels below it are still read.
  if (Depth > 4)
    return;
  for (const TPublishedProperty *P : PublishedProperties(Object)) {
    const std::string Path = Prefix + P->Name;
    switch (P->Kind) {
    case TPropertyKind::String:
      if (const std::string Text = P->GetText(Object); !MirrorsAction(Object, *P, Text))
        Out.push_back({Path, Text});
      break;
    case TPropertyKind::Strings: {
      std::string Lines;
      const TStringList &L = *P->Strings(Object);
      for (int I = 0; I < L.Count(); ++I)
        Lines += (I ? "\n" : "") + L.Strings(I);
      Out.push_back({Path, Lines});
      break;
    }
    case TPropertyKind::Font:
      break;
    case TPropertyKind::Collection: {
      TCollection &C = *P->Collection(Object);
      for (int I = 0; I < C.Count(); ++I)
        Walk(*C.Items(I), Path + "[" + std::to_string(I) + "].", Out, Depth + 1);
      break;
    }
    case TPropertyKind::Object:
      if (TObject *Sub = P->Object(Object))
        Walk(*Sub, Path + ".", Out, Depth + 1);
      break;
    }
  }
}

// A form the walked form owns or holds is translated by its own record; the
// buttons of a radio group show its Items.
bool WalkedOnItsOwn(const TComponent &C)
{
  if (dynamic_cast<const TCustomForm *>(&C))
    return true;
  const auto *Control = dynamic_cast<const TControl *>(&C);
  return Control && dynamic_cast<const TRadioButton *>(Control) &&
         dynamic_cast<const TRadioGroup *>(Control->Parent());
}

bool Reachable(const TComponent &Form, const TComponent &C)
{
  // Asking the form for the name must give back this very component; having a name is not enough
  // if the form finds another one by it.
  return &C == &Form || (C.Owner() == &Form && !C.Name().empty() && Form.FindComponent(C.Name()) == &C);
}

void AddTexts(TComponent &C, const std::string &Where, std::vector<std::string> &Out)
{
  std::vector<TFormText> Texts;
  Walk(C, "", Texts, 0);
  for (const TFormText &T : Texts)
    if (!T.Text.empty())
      Out.push_back(Where + " > " + C.ClassName() + "." + T.Path + ": " + T.Text);
}

void CollectUnreachable(TControl &Control, std::vector<std::string> &Out)
{
  if (WalkedOnItsOwn(Control))
    return;
  // A control another form owns is that form's to translate, one the form
  // owns is listed with its components: here those that nobody owns.
  if (!Control.Owner())
    AddTexts(Control, Control.Parent() ? Control.Parent()->Name() : std::string("?"), Out);
  // The children are visited even when the control itself has an owner, since an ownerless control
  // may sit inside an owned one.
  if (auto *W = dynamic_cast<TWinControl *>(&Control))
    for (int I = 0; I < W->ControlCount(); ++I)
      CollectUnreachable(*W->Controls(I), Out);
}

} // namespace

std::vector<TFormText> FormTexts(TComponent &Form)
{
  std::vector<TFormText> Out;
  Walk(Form, "", Out, 0);
  for (int I = 0; I < Form.ComponentCount(); ++I) {
    TComponent &C = *Form.Components(I);
    if (Reachable(Form, C) && !WalkedOnItsOwn(C))
      Walk(C, C.Name() + ".", Out, 0);
  }
  // Sorting makes the result independent of the order in which components were created.
  std::sort(Out.begin(), Out.end(),
            [](const TFormText &A, const TFormText &B) { return A.Path < B.Path; });
  return Out;
}

std::vector<std::string> UnreachableTexts(TComponent &Form)
{
  std::vector<std::string> Out;
  for (int I = 0; I < Form.ComponentCount(); ++I) {
    TComponent &C = *Form.Components(I);
    if (!Reachable(Form, C) && !WalkedOnItsOwn(C))
      AddTexts(C, "(owned, unnamed)", Out);
  }
  // This second pass adds only controls without an owner, so nothing the loop above listed appears
  // twice.
  if (auto *W = dynamic_cast<TWinControl *>(&Form))
    for (int I = 0; I < W->ControlCount(); ++I)
      CollectUnreachable(*W->Controls(I), Out);
  return Out;
}

} // namespace nv::test
