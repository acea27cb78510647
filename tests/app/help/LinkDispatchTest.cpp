// Which links the news and helper panels follow, and where they lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help/LinkDispatch.h"

namespace nv {
namespace {

// Every action a link can take, as "kind:argument".
struct TRecordedLinks
{
  // Entries stay in call order. The lambdas made by Actions() hold this object's address, so it
  // must outlive them.
  std::vector<std::string> Log;
  TLinkActions Actions()
  {
    TLinkActions A;
    A.OpenInShell = [this](const std::string &L) { Log.push_back("shell:" + L); };
    A.ShowHelpTopic = [this](const std::string &T) { Log.push_back("topic:" + T); };
    A.StartLesson = [this](const std::string &L) { Log.push_back("lesson:" + L); };
    A.RunCommand = [this](TLinkCommand C) {
      // Indexed by the command's number, so the names must keep the order of TLinkCommand.
      static const char *const Names[] = {"New", "Open", "Print", "Preview", "Play", "Record"};
      Log.push_back(std::string("cmd:") + Names[int(C)]);
    };
    return A;
  }
};

std::vector<std::string> Follow(const std::string &Link, TLinkSource Source)
{
  // A fresh recorder for each link keeps the logs apart; an empty result means that the link was
  // refused.
  TRecordedLinks R;
  FollowLink(Link, Source, R.Actions());
  return R.Log;
}

using Log = std::vector<std::string>;

TEST(LinkDispatch, EachSchemeFromEachPanel)
{
  const std::string Long(150, 'x');
  // Each letter takes two bytes in UTF-8. A topic is cut to 100 characters, here 200 bytes; a cut
  // at 100 bytes would keep only 50 letters.
  std::string Umlauts;
  for (int I = 0; I < 120; ++I)
    Umlauts += "ü";
  std::string First100Umlauts;
  for (int I = 0; I < 100; ++I)
    First100Umlauts += "ü";
  struct TCase
  {
    std::string Link;
    // The same link can differ by panel: mailto works only from the news, and tich only from the
    // helper.
    Log News, Helper;
  };
  // Schemes match in any case, but the shell gets the link as spelt, less the blanks around it. A
  // command must be the whole word, so "Play now" does nothing, and a web link needs both slashes
  // and something after them.
  const TCase Cases[] = {
      {"CMD://play", {"cmd:Play"}, {"cmd:Play"}},
      {"cmd://Record", {"cmd:Record"}, {"cmd:Record"}},
      {"cmd://new", {"cmd:New"}, {"cmd:New"}},
      {"cmd://Stop", {}, {}},
      {"cmd://Play now", {}, {}},
      {"tich://First steps", {}, {"lesson:First steps"}},
      {"TICH://x", {}, {"lesson:x"}},
      {"mailto:a@b", {"shell:mailto:a@b"}, {}},
      {"https://x", {"shell:https://x"}, {"shell:https://x"}},
      {"HTTP://Example.org/a", {"shell:HTTP://Example.org/a"}, {"shell:HTTP://Example.org/a"}},
      {" \thttp://x \r\n", {"shell:http://x"}, {"shell:http://x"}},
      {"chm://Basics/Open", {"topic:Basics/Open"}, {"topic:Basics/Open"}},
      {"chm://" + Long, {"topic:" + Long.substr(0, 100)}, {"topic:" + Long.substr(0, 100)}},
      {"chm://" + Umlauts, {"topic:" + First100Umlauts}, {"topic:" + First100Umlauts}},
      // Nothing else reaches the desktop, from a feed least of all.
      {"file:///usr/bin/xterm", {}, {}},
      {"/usr/bin/xterm", {}, {}},
      {"xterm -e sh", {}, {}},
      {"javascript:alert(1)", {}, {}},
      {"http:/x", {}, {}},
      {"http://", {}, {}},
      {"", {}, {}},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(Follow(C.Link, TLinkSource::News), C.News) << "news: " << C.Link;
    EXPECT_EQ(Follow(C.Link, TLinkSource::Helper), C.Helper) << "helper: " << C.Link;
  }
}

TEST(LinkDispatch, CommandWordsAreTheSixNamesInAnyCase)
{
  EXPECT_EQ(LinkCommandOfWord("preview"), TLinkCommand::Preview);
  EXPECT_EQ(LinkCommandOfWord("PRINT"), TLinkCommand::Print);
  EXPECT_EQ(LinkCommandOfWord("oPeN"), TLinkCommand::Open);
  // Begins with a command's name, yet only a full match counts.
  EXPECT_EQ(LinkCommandOfWord("Opened"), std::nullopt);
  EXPECT_EQ(LinkCommandOfWord(""), std::nullopt);
  // A link whose action is not there does nothing.
  FollowLink("cmd://Play", TLinkSource::Helper, TLinkActions{});
  FollowLink("https://x", TLinkSource::News, TLinkActions{});
}

} // namespace
} // namespace nv
