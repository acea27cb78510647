// The picture decoders on arbitrary bytes: the first byte picks the kind
// (bitmap, GIF, JPEG, icon, metafile), the rest is the file image.
#include <cstddef>
#include <cstdint>

#include "platform/graphics/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  static constexpr nv::TGraphicKind kKinds[] = {nv::TGraphicKind::Bitmap, nv::TGraphicKind::Gif,
                                                nv::TGraphicKind::Jpeg, nv::TGraphicKind::Icon,
                                                nv::TGraphicKind::Metafile};
  nv::TPicture picture;
  try {
    picture.LoadGraphic(kKinds[data[0] % 5], {data + 1, size - 1});
    if (picture.Width() <= 0 || picture.Height() <= 0)
      __builtin_trap();
    nv::TPicture copy;
    copy.Assign(picture);
  } catch (const nv::EInvalidGraphic &) {
  }
  return 0;
}
