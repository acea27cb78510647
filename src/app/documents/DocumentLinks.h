// The text a score shows for a link of a text object: "doc://" links name
// the section, measure and page they lead to, "file://", "http(s)://" and
// "mailto:" links say what they open; any other text is shown as it is.
// FollowLink is what a followed link does.
#pragma once

#include <functional>
#include <string>

namespace nv {

// The words of the display texts, by the document tab's message numbers.
enum TLinkWord
{
  lwMeasure = 84,
  lwSection = 85,
  lwPage = 86,
  lwFile = 87,
  lwWeb = 88,
  lwDocument = 89,
  lwMail = 90
};

std::string LinkDisplayText(const std::string &Link,
                            const std::function<std::string(TLinkWord)> &Word);

// The place a "doc://" link names, as its text numbers it from 1; 0 where
// it names none (or no number).
struct TDocumentPlace
{
  int Section = 0;
  int Measure = 0;
  int Page = 0;
  bool operator==(const TDocumentPlace &) const = default;
};
TDocumentPlace DocumentLinkPlace(const std::string &Link);

// Where a followed link leads: a "FILE://" link (any case) to the document
// it names, as given or else beside DocumentPath, when that file exists;
// a "doc://" link to its place in this document; "http://", "https://" and
// "mailto:" links to the desktop's opener. Any other link does nothing: a
// link comes from the file, and is never run.
struct TLinkOpeners
{
  std::function<void(const std::string &Path)> OpenDocument;
  std::function<bool(const std::string &Link)> OpenExternal;
  std::function<void(const TDocumentPlace &Place)> GoToPlace;
};
void FollowLink(const std::string &Link, const std::string &DocumentPath, const TLinkOpeners &Open);

} // namespace nv
