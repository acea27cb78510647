// The help container reader on arbitrary bytes, read from a memory stream:
// both indexes, every topic with its embeds and pictures, then the layout.
// Checks that every entry the indexes keep came from the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "HelpFuzzChecks.h"
#include "components/help/HelpFiles.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  nv::TMemoryStream Stream(data, size);
  nv::THelpContainer Container(Stream);
  // Each entry takes at least six bytes of the file.
  if ((Container.Topics().size() + Container.Pictures().size()) * 6 > size)
    std::abort();
  nv::THelpNodes Nodes;
  nv::TFont Font;
  int Highest = 0;
  nv::THelpBuild Build(Nodes, Font, Highest, &Container);
  for (int I = 0; I < int(Container.Topics().size()); ++I)
    Container.LoadIndexedTopic(I, Build);
  if (!Build.OpenTopics.empty())
    std::abort();
  nv::fuzz::CheckLayout(Nodes, false);
  return 0;
}
