/*
 * Sorts a clicked link by its scheme and calls the matching action from TLinkActions. FollowLink
 * trims the link and tries the schemes in order; the program's own schemes pass on a shortened
 * remainder, while external links are passed on whole. A link that fits no branch is dropped
 * silently.
 */
#include "app/help/LinkDispatch.h"

#include <array>
#include <string_view>

#include "platform/gui/HtmlView.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/TextCase.h"
#include "platform/rtl/Trim.h"

namespace nv {
namespace {

// At most Count characters of UTF-8 Text, never cutting one in two.
std::string FirstCharacters(std::string_view Text, std::size_t Count)
{
  // End counts bytes and Chars counts characters: for "éa" with Count 1, End becomes 2. Should a
  // broken last character push End past the text, substr stops at its end.
  std::size_t End = 0;
  for (std::size_t Chars = 0; End < Text.size() && Chars < Count; ++Chars)
    End += Utf8CharLength(Text, End);
  return std::string(Text.substr(0, End));
}

template <class F, class... A> void Call(const F &Action, A &&...Args)
{
  // Calling an empty std::function throws, so an action that is not set is skipped.
  if (Action)
    Action(std::forward<A>(Args)...);
}

} // namespace

std::optional<TLinkCommand> LinkCommandOfWord(const std::string &Word)
{
  static constexpr std::array<std::pair<const char *, TLinkCommand>, 6> Words{{
      {"New", TLinkCommand::New},
      {"Open", TLinkCommand::Open},
      {"Print", TLinkCommand::Print},
      {"Preview", TLinkCommand::Preview},
      {"Play", TLinkCommand::Play},
      {"Record", TLinkCommand::Record},
  }};
  // The whole word must match: "play" finds Play, but "play/" finds nothing.
  for (const auto &[Name, Command] : Words)
    if (SameText(Word, Name))
      return Command;
  return std::nullopt;
}

void FollowLink(const std::string &Link, TLinkSource Source, const TLinkActions &Actions)
{
  const std::string_view Text = Trim(Link);
  const auto Rest = [&](std::string_view Scheme) {
    return FirstCharacters(Text.substr(Scheme.size()), MaxLinkNameLength);
  };
  if (StartsText("chm://", Text)) {
    Call(Actions.ShowHelpTopic, Rest("chm://"));
  } else if (StartsText("cmd://", Text)) {
    // An unknown word ends here without effect; it is not tried against the later branches.
    if (std::optional<TLinkCommand> Command = LinkCommandOfWord(Rest("cmd://")))
      Call(Actions.RunCommand, *Command);
  } else if (Source == TLinkSource::Helper && StartsText("tich://", Text)) {
    Call(Actions.StartLesson, Rest("tich://"));
  } else if (IsExternalLink(std::string(Text)) &&
             (Source == TLinkSource::News || !StartsText("mailto:", Text))) {
    // The news may also write to someone; the helper's pages only link the web.
    Call(Actions.OpenInShell, std::string(Text));
  }
}

} // namespace nv
