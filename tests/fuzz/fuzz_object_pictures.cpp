// The page-object picture readers on arbitrary bytes: the first byte picks
// an enhanced metafile, a Windows metafile or an embedded object's storage,
// the rest is played or read onto a canvas that only measures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "model/items/NvOleContainer.h"
#include "platform/graphics/Canvas.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "render/NvMetafilePlayer.h"
#include "render/NvObjectPictures.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  // Metafile texts are measured: the toolkit, headless.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nv::platform::EnsureGuiRuntime();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  nv::TMeasureCanvas canvas;
  const nv::TRect dest{10, 20, 310, 220};
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  switch (data[0] % 3) {
  case 0:
    nv::PlayEnhancedMetafile(canvas, dest, bytes);
    break;
  case 1:
    nv::PlayWindowsMetafile(canvas, dest, bytes, nv::TRect{0, 0, 1000, 1000});
    break;
  default: {
    // The container stream around the storage, as documents keep it.
    std::vector<uint8_t> stream{0x42, 0x44, 0x4F, 0x43, 1, 0, 0, 0};
    const uint32_t length = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i)
      stream.push_back(uint8_t(length >> (8 * i)));
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    nv::TMemoryStream memory;
    memory.Write(stream.data(), int64_t(stream.size()));
    memory.Seek(0, nv::soFromBeginning);
    nv::TOleContainer container;
    try {
      container.LoadFromStream(memory);
    } catch (const nv::Exception &) {
      return 0;
    }
    if (const auto picture = nv::OlePresentation(container))
      nv::DrawObjectGraphic(canvas, dest, *picture, false);
    break;
  }
  }
  return 0;
}
