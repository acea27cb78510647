// The display texts of links, and where a followed link leads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/documents/DocumentLinks.h"
#include "support/TempDir.h"

namespace nv {
namespace {

TEST(DocumentLinksTest, LinksShowWhatTheyOpen)
{
  // Each word is shown as its number in angle brackets, so the expected texts do not depend on a
  // language.
  auto Word = [](TLinkWord W) { return "<" + std::to_string(int(W)) + ">"; };
  struct Row
  {
    const char *Link, *Shown;
  };
  // Blanks around a link are dropped and a known scheme, in any case, gives way to its word. The
  // parts of a doc link follow, separated by commas. A link of unknown form is shown as it stands.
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

TEST(DocumentLinksTest, FileLinksOpenDocumentsAndOnlyWebAndMailLinksGoToTheDesktop)
{
  test::TempDir Dir;
  std::filesystem::create_directories(Dir / "sub");
  std::ofstream(Dir / "sub/beside.sfd") << "x";
  std::ofstream(Dir / "elsewhere.sfd") << "x";
  // The document itself is never created: only its folder matters, as the place where relative
  // file links start.
  const std::string Document = Dir / "sub/score.sfd";
  const std::string Absolute = Dir / "elsewhere.sfd";
  struct Row
  {
    std::string Link, Opened, External;
  };
  // "beside.sfd" is found in the document's folder sub, and an absolute path is taken as it is.
  // External links are passed on unchanged, with their case. All other rows must reach neither
  // callback.
  const std::vector<Row> Rows = {
      {"FILE://beside.sfd", Dir / "sub/beside.sfd", ""},
      {"file://" + Absolute, Absolute, ""},
      {"File://missing.sfd", "", ""},
      {"file://" + Dir / "sub", "", ""}, // a folder is no document
      {"file://", "", ""},
      {"http://x.org/a", "", "http://x.org/a"},
      {"HTTPS://x.org", "", "HTTPS://x.org"},
      {"mailto:me@x.org", "", "mailto:me@x.org"},
      {"ftp://x.org/f", "", ""},
      {"javascript:alert(1)", "", ""},
      {"rm -rf /tmp/x", "", ""},
      {"beside.sfd", "", ""},
  };
  for (const Row &R : Rows) {
    // Fresh for each row, so a callback that was not called leaves its text empty.
    std::string Opened, External;
    FollowLink(R.Link, Document,
               {[&](const std::string &Path) { Opened = Path; },
                [&](const std::string &Link) {
                  External = Link;
                  return true;
                }});
    EXPECT_EQ(Opened, R.Opened) << R.Link;
    EXPECT_EQ(External, R.External) << R.Link;
  }
  // Only the first 1000 characters after the scheme name the file.
  auto Follows = [&](int Steps) {
    // Each "./" adds two characters without changing the file meant. With the 10 of "beside.sfd",
    // 495 steps make 990 + 10 = 1000; with 496 the last two characters are lost and no such file
    // exists.
    std::string Rest;
    for (int I = 0; I < Steps; ++I)
      Rest += "./";
    bool Opened = false;
    FollowLink("file://" + Rest + "beside.sfd", Document,
               {[&](const std::string &) { Opened = true; }, nullptr});
    return Opened;
  };
  EXPECT_TRUE(Follows(495));  // 1000 characters
  EXPECT_FALSE(Follows(496)); // 1002: cut inside the name
}

// An internal link names a place in its own document; the numbers come from
// the file and only 1..65535 count.
TEST(DocumentLinksTest, InternalLinksLeadToTheirPlace)
{
  struct Row
  {
    const char *Link;
    TDocumentPlace Place;
  };
  // The expected numbers are section, measure and page, with 0 for a part that is absent or
  // refused. In the fourth row "x" is no number, -4 is too small and 70000 is above 65535, so all
  // three are 0.
  const Row Rows[] = {
      {"doc://section:2,measure:5", {2, 5, 0}},
      {" DOC://page:3 ", {0, 0, 3}},
      {"doc://measure:7,", {0, 7, 0}},
      {"doc://section:x,measure:-4,page:70000", {0, 0, 0}},
      {"doc://", {}},
      {"doc://section:", {}},
      {"http://x.org", {}},
  };
  for (const Row &R : Rows) {
    EXPECT_EQ(DocumentLinkPlace(R.Link), R.Place) << R.Link;
    std::vector<TDocumentPlace> Went;
    bool Elsewhere = false;
    FollowLink(R.Link, "/d/score.sfd",
               {[&](const std::string &) { Elsewhere = true; },
                [&](const std::string &) { return Elsewhere = true; },
                [&](const TDocumentPlace &P) { Went.push_back(P); }});
    const bool Internal = std::string(R.Link).find("doc://") != std::string::npos ||
                          std::string(R.Link).find("DOC://") != std::string::npos;
    EXPECT_EQ(Went.size(), Internal ? 1u : 0u) << R.Link;
    if (Internal)
      EXPECT_EQ(Went[0], R.Place) << R.Link;
  }
  // Without a way to a place, an internal link does nothing.
  FollowLink("doc://page:1", "", {nullptr, nullptr, nullptr});
}

} // namespace
} // namespace nv
