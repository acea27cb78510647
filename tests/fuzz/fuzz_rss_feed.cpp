// The news feed reader on arbitrary bytes: the feed walk (with its item
// dates and description markup) and the news layout; the description
// reader alone on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HelpFuzzChecks.h"
#include "components/help/RssFeed.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/CodePages.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::string_view Text(reinterpret_cast<const char *>(data), size);
  for (const nv::TTagToken &T : nv::TokenizeDescription(Text))
    if (T.Level > nv::kMaxTagLevel || !nv::IsValidUtf8(T.Text))
      std::abort();
  int Max = 0;
  nv::THelpNodes Nodes;
  nv::TFont Font;
  nv::WalkRssTokens(nv::TokenizeRssText(Text, Max), Font, Nodes);
  for (const auto &N : Nodes)
    if (N->Level < 1 || N->Level > 2)
      std::abort();
  nv::fuzz::CheckLayout(Nodes, true);
  return 0;
}
