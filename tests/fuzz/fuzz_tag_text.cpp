// Tagged text on arbitrary bytes: the tokenizer (tagged text or XML, in one
// of two code pages) at a start level taken from the first byte, then the
// topic builder and the layout. Checks levels
// between the start level and the limit, the maximum level, tokens in
// proportion to the input and texts in UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HelpFuzzChecks.h"
#include "components/help/TopicBuilder.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/CodePages.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Texts are measured: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size == 0)
    return 0;
  const int Start = data[0] % 8;
  const std::string_view Text(reinterpret_cast<const char *>(data + 1), size - 1);
  int Max = 0;
  const unsigned CodePage = data[0] & 0x40 ? 1251 : 1252;
  const nv::TTagTokens Tokens = data[0] & 0x80 ? nv::TokenizeXmlText(Text, Start, Max, CodePage)
                                               : nv::TokenizeTagString(Text, Start, Max, CodePage);
  if (Max > nv::kMaxTagLevel || Tokens.size() > Text.size() + 1)
    std::abort();
  for (const nv::TTagToken &T : Tokens)
    if (T.Level < Start || T.Level > nv::kMaxTagLevel || !nv::IsValidUtf8(T.Text))
      std::abort();
  nv::THelpNodes Nodes;
  nv::TFont Font;
  int Highest = Max;
  nv::THelpBuild Build(Nodes, Font, Highest, nullptr);
  nv::BuildTopicTokens(Tokens, Build);
  if (Nodes.size() > Tokens.size())
    std::abort();
  nv::fuzz::CheckLayout(Nodes, false);
  return 0;
}
