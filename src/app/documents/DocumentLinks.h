// The text a score shows for a link of a text object: "doc://" links name
// the section, measure and page they lead to, "file://", "http(s)://" and
// "mailto:" links say what they open; any other text is shown as it is.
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

} // namespace nv
