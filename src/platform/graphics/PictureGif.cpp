// GIF decoding through giflib's record-level API: the first frame, placed on
// the logical screen, with the transparency of its graphic control block.
// Sizes are checked before giflib allocates anything for the frame.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics/PictureDecoders.h"

namespace nv {
namespace {

// position never exceeds bytes.size(), so the subtraction in GifRead cannot wrap around.
struct TGifSource
{
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

extern "C" int GifRead(GifFileType *gif, GifByteType *buffer, int count)
{
  auto *source = static_cast<TGifSource *>(gif->UserData);
  if (count <= 0)
    return 0;
  // Near the end of the data this gives fewer bytes than asked, finally 0, which giflib reports as
  // a read error.
  size_t n = std::min(size_t(count), source->bytes.size() - source->position);
  std::memcpy(buffer, source->bytes.data() + source->position, n);
  source->position += n;
  return int(n);
}

struct TGifCloser
{
  void operator()(GifFileType *gif) const
  {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

[[noreturn]] void Fail(int error)
{
  // GifErrorString returns null for a code it does not know.
  const char *text = GifErrorString(error);
  throw EInvalidGraphic(std::string("GIF image is not valid: ") + (text ? text : "unknown error"));
}

[[noreturn]] void Fail(const char *why)
{
  throw EInvalidGraphic(std::string("GIF image is not valid: ") + why);
}

} // namespace

TRgbaBuffer DecodeGifFile(std::span<const uint8_t> bytes)
{
  TGifSource source{bytes};
  int error = 0;
  // source is declared first and so outlives gif, which keeps a pointer to it. The closer also
  // runs when a Fail below throws.
  std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&source, GifRead, &error));
  if (!gif)
    Fail(error);

  // -1 matches no index, so nothing is transparent by default. The last control block before the
  // frame decides: bytes 4, 1, 0, 0, 5 make index 5 transparent, while a clear low flag bit sets
  // -1 again.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
      Fail(gif->Error);
    if (record == TERMINATE_RECORD_TYPE)
      Fail("no image");
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType *block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
        Fail(gif->Error);
      // Graphic control: packed flags, delay, transparent index.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
        transparent = (block[1] & 1) ? block[4] : -1;
      // The remaining sub-blocks must be read up to the null block, or the next record would be
      // looked for inside the extension.
      while (block)
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
          Fail(gif->Error);
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE)
      continue;

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
      Fail(gif->Error);
    const GifImageDesc &desc = gif->Image;
    CheckPictureSize(desc.Width, desc.Height, "GIF frame");
    int width = gif->SWidth, height = gif->SHeight;
    // Without a usable screen size the picture reaches to the frame's far edges: Left 10 and Width
    // 50 give 60.
    if (width <= 0 || height <= 0) {
      width = desc.Left + desc.Width;
      height = desc.Top + desc.Height;
    }
    CheckPictureSize(width, height, "GIF");
    // The frame's own colour table goes before the screen's.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map)
      Fail("no colour table");

    TRgbaBuffer out(width, height, 0);
    std::vector<GifPixelType> line(size_t(desc.Width));
    auto putLine = [&](int row) {
      // Every line is decoded, even one that falls off the screen, because giflib delivers lines
      // strictly in file order.
      if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
        Fail(gif->Error);
      int y = desc.Top + row;
      if (y < 0 || y >= height)
        return;
      uint32_t *dst = out.Row(y);
      for (int x = 0; x < desc.Width; ++x) {
        int px = desc.Left + x;
        int index = line[size_t(x)];
        // Skipped pixels keep the 0 that out was made with; the last test keeps an index beyond a
        // short colour table from reading past it.
        if (px < 0 || px >= width || index == transparent || index >= map->ColorCount)
          continue;
        const GifColorType &c = map->Colors[index];
        dst[px] = MakeArgb(c.Red, c.Green, c.Blue);
      }
    };
    // Lines arrive in pass order, so row is where each belongs: for height 5 that is 0, 4, 2, 1,
    // 3.
    if (desc.Interlace) {
      static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int row = kStart[pass]; row < desc.Height; row += kStep[pass])
          putLine(row);
    } else {
      for (int row = 0; row < desc.Height; ++row)
        putLine(row);
    }
    // Leaves the loop after the first frame; later records are not read.
    return out;
  }
}

} // namespace nv
