// What a click on a link in the news or helper panel does, by the link's
// scheme: web links go to the desktop's opener, "chm://" opens a help
// topic, "cmd://" runs one of six main-window commands and "tich://" (from
// the helper panel only) starts a lesson. Nothing else is followed: a feed
// is outside input, so no other link reaches the desktop.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nv {

enum class TLinkSource
{
  News,
  Helper
};

// The commands a "cmd://" link may run.
enum class TLinkCommand
{
  New,
  Open,
  Print,
  Preview,
  Play,
  Record
};
// The command of a word (compared without case); none for any other word.
std::optional<TLinkCommand> LinkCommandOfWord(const std::string &Word);

// Where the links lead; an empty function leaves its links without effect.
struct TLinkActions
{
  std::function<void(const std::string &Link)> OpenInShell;
  std::function<void(const std::string &Topic)> ShowHelpTopic;
  std::function<void(const std::string &Lesson)> StartLesson;
  std::function<void(TLinkCommand Command)> RunCommand;
};

// The longest name a link carries after its scheme, in characters.
inline constexpr std::size_t MaxLinkNameLength = 100;

// Acts on a clicked link (blanks around it ignored, schemes compared
// without case).
void FollowLink(const std::string &Link, TLinkSource Source, const TLinkActions &Actions);

} // namespace nv
