// The texts a language file can set on a form, found by walking its
// published properties: the form's own, and those of every component the
// form owns by name, through collections ("Columns[0].Caption") and
// sub-objects, each by the path a language file writes.
#pragma once

#include <string>
#include <vector>

namespace nv {
class TComponent;
}

namespace nv::test {

struct TFormText
{
  std::string Path; // "BBOk.Caption", "RGLanguage.Items"
  std::string Text; // a list's lines joined by "\n"
};

std::vector<TFormText> FormTexts(nv::TComponent &Form);

// Texts on the form's controls that no path reaches: a control that the form
// does not own by a name, or owns under an empty one. "Parent > Class: text".
std::vector<std::string> UnreachableTexts(nv::TComponent &Form);

} // namespace nv::test
