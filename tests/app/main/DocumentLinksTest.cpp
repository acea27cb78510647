// The display texts of links.
#include <gtest/gtest.h>

#include "app/documents/DocumentLinks.h"

namespace nv {
namespace {

TEST(DocumentLinksTest, LinksShowWhatTheyOpen)
{
  auto Word = [](TLinkWord W) { return "<" + std::to_string(int(W)) + ">"; };
  struct Row
  {
    const char *Link, *Shown;
  };
  const Row Rows[] = {
      {"", ""},
      {"   ", ""},
      {"http://x.org", "<88> x.org"},
      {" HTTPS://x.org/a ", "<88> x.org/a"},
      {"mailto:me@x.org", "<90> me@x.org"},
      {"file://score.sfd", "<87> score.sfd"},
      {"doc://section:2,measure:5", "<89> <85> 2, <84> 5"},
      {"DOC://page:3", "<89> <86> 3"},
      {"doc://", "<89>"},
      {"foo", "foo"},
      {"ftp://x", "ftp://x"},
  };
  for (const Row &R : Rows)
    EXPECT_EQ(LinkDisplayText(R.Link, Word), R.Shown) << R.Link;
}

} // namespace
} // namespace nv
