#include "app/documents/DocumentLinks.h"

#include <vector>

#include "model/NvRoutins.h"
#include "platform/rtl/FilePaths.h"

namespace nv {
namespace {

std::string Trimmed(const std::string &Text)
{
  const auto First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos)
    return "";
  return Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
}

// "Document section 2, measure 5": the fields after "section:" (the next
// one only), "measure:" and "page:" (every later one) with their words.
std::string DocumentLinkText(const std::vector<std::string> &Parts,
                             const std::function<std::string(TLinkWord)> &Word)
{
  std::string Text = Word(lwDocument);
  enum
  {
    None,
    Section,
    Measure,
    Page
  } Mode = None;
  for (std::size_t I = 1; I < Parts.size(); ++I) {
    const std::string &Field = Parts[I];
    if (SameText(Field, "section:"))
      Mode = Section;
    else if (SameText(Field, "measure:"))
      Mode = Measure;
    else if (SameText(Field, "page:"))
      Mode = Page;
    else if (Mode != None) {
      const TLinkWord W = Mode == Section ? lwSection : Mode == Measure ? lwMeasure : lwPage;
      Text += " " + Word(W) + " " + Field;
      if (Mode == Section)
        Mode = None;
    }
  }
  return Text;
}

} // namespace

std::string LinkDisplayText(const std::string &Link,
                            const std::function<std::string(TLinkWord)> &Word)
{
  const std::string Text = Trimmed(Link);
  if (Text.empty())
    return "";
  std::vector<std::string> Parts;
  SplitLink(Text, Parts);
  if (Parts.empty())
    return Text;
  const std::string &Scheme = Parts[0];
  if (SameText(Scheme, "doc://"))
    return DocumentLinkText(Parts, Word);
  TLinkWord W;
  if (SameText(Scheme, "file://"))
    W = lwFile;
  else if (SameText(Scheme, "mailto:"))
    W = lwMail;
  else if (SameText(Scheme, "http://") || SameText(Scheme, "https://"))
    W = lwWeb;
  else
    return Text;
  return Parts.size() > 1 ? Word(W) + " " + Parts[1] : Word(W);
}

} // namespace nv
