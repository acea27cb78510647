/*
 * Turns the links of text objects into readable words and carries out a followed link through the
 * openers it is given. Display text and document places both come from the fields SplitLink
 * yields, the first being the scheme. Following tests the kinds in turn, file, then document
 * place, then external, and at most one opener is called. Schemes and keywords are compared
 * without regard to letter case.
 */
#include "app/documents/DocumentLinks.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "components/text/Routins.h"
#include "model/NvRoutins.h"
#include "platform/gui/HtmlView.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Trim.h"

namespace nv {
namespace {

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
      // The field is added as it stands, so a comma in "2," is what separates the section from the
      // measure in the text.
      Text += " " + Word(W) + " " + Field;
      if (Mode == Section)
        Mode = None;
    }
  }
  return Text;
}

// The number of a link's field ("5," gives 5): 1..65535, else 0.
int PlaceNumber(std::string Field)
{
  if (!Field.empty() && Field.back() == ',')
    Field.pop_back();
  // Text that is no number becomes 0, the same value as a number out of range, so callers see one
  // "names none" value.
  const int N = StrToIntDefault(std::string(Trim(Field)), 0);
  return N >= 1 && N <= 0xFFFF ? N : 0;
}

} // namespace

TDocumentPlace DocumentLinkPlace(const std::string &Link)
{
  TDocumentPlace Place;
  std::vector<std::string> Parts;
  SplitLink(std::string(Trim(Link)), Parts);
  if (Parts.empty() || !SameText(Parts[0], "doc://"))
    return Place;
  // Stops one short of the end because a keyword reads the field after it; a keyword in last place
  // leaves its number at 0. When a keyword is repeated, the later number wins.
  for (std::size_t I = 1; I + 1 < Parts.size(); ++I) {
    int *Number = SameText(Parts[I], "section:")   ? &Place.Section
                  : SameText(Parts[I], "measure:") ? &Place.Measure
                  : SameText(Parts[I], "page:")    ? &Place.Page
                                                   : nullptr;
    if (Number)
      *Number = PlaceNumber(Parts[++I]);
  }
  return Place;
}

std::string LinkDisplayText(const std::string &Link,
                            const std::function<std::string(TLinkWord)> &Word)
{
  const std::string Text(Trim(Link));
  if (Text.empty())
    return "";
  std::vector<std::string> Parts;
  SplitLink(Text, Parts);
  if (Parts.empty())
    return Text;
  const std::string &Scheme = Parts[0];
  if (SameText(Scheme, "doc://"))
    return DocumentLinkText(Parts, Word);
  // Needs no starting value: each branch below either sets it or returns.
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

void FollowLink(const std::string &Link, const std::string &DocumentPath, const TLinkOpeners &Open)
{
  constexpr std::size_t PathLimit = 1000;
  if (Link.size() > 7 && SameText(Link.substr(0, 7), "FILE://")) {
    // Takes at most 1000 characters after the seven of the scheme; a longer path is cut there.
    const std::filesystem::path Named(Link.substr(7, PathLimit));
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code Error;
    if (std::filesystem::is_regular_file(Named, Error)) {
      Open.OpenDocument(Named.string());
      return;
    }
    if (Named.is_relative()) {
      const std::filesystem::path Beside =
          std::filesystem::path(DocumentPath).parent_path() / Named;
      if (std::filesystem::is_regular_file(Beside, Error))
        Open.OpenDocument(Beside.string());
    }
    // A file link ends here even when nothing was found, so it never reaches the external opener.
    return;
  }
  if (Link.size() >= 6 && StartsText("doc://", Trim(Link))) {
    // Only this opener may be left empty; the other two are called untested and must be set.
    if (Open.GoToPlace)
      Open.GoToPlace(DocumentLinkPlace(Link));
    return;
  }
  if (IsExternalLink(Link))
    Open.OpenExternal(Link);
}

} // namespace nv
