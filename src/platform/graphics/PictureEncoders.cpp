/*
 * Turns pixels into JPEG, GIF and PNG data held in memory, with one independent function for each
 * format. A fatal libjpeg error jumps back into RunEncode, which returns false. giflib hands its
 * output to a callback that appends to a vector, and Qt saves a QImage into a memory buffer. A
 * failed library call or an empty image ends in EInvalidGraphic, so a caller gets a finished
 * picture or none.
 */
#include "platform/graphics/PictureEncoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QImage>
#include <gif_lib.h>
#include <jpeglib.h>

namespace nv {
namespace {

// mgr must stay the first member: libjpeg holds only a pointer to it, which EncodeErrorExit casts
// back to the whole struct to reach jump.
struct TEncodeError
{
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

extern "C" void EncodeErrorExit(j_common_ptr cinfo)
{
  std::longjmp(reinterpret_cast<TEncodeError *>(cinfo->err)->jump, 1);
}

struct TJpegOut
{
  jpeg_compress_struct cinfo;
  TEncodeError error;
  unsigned char *buffer = nullptr;
  unsigned long size = 0;
};

// row must hold three samples per pixel of a line. It and job belong to the caller, so a jump out
// of libjpeg skips no destructor here.
bool RunEncode(TJpegOut &job, const TRgbaBuffer &image, int quality, bool progressive,
               std::vector<JSAMPLE> &row)
{
  jpeg_compress_struct &cinfo = job.cinfo;
  cinfo.err = jpeg_std_error(&job.error.mgr);
  job.error.mgr.error_exit = EncodeErrorExit;
  // Armed before jpeg_create_compress, since any libjpeg call from there on may end in a jump to
  // this point.
  if (setjmp(job.error.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &job.buffer, &job.size);
  cinfo.image_width = JDIMENSION(image.Width());
  cinfo.image_height = JDIMENSION(image.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive)
    jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t *src = image.Row(int(cinfo.next_scanline));
    for (int x = 0; x < image.Width(); ++x) {
      // Each cast keeps the low byte: 0xFF102030 is stored as 0x10, 0x20, 0x30, and the alpha is
      // dropped.
      row[3 * size_t(x)] = JSAMPLE(src[x] >> 16);
      row[3 * size_t(x) + 1] = JSAMPLE(src[x] >> 8);
      row[3 * size_t(x) + 2] = JSAMPLE(src[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

extern "C" int GifWrite(GifFileType *gif, const GifByteType *data, int count)
{
  auto *out = static_cast<std::vector<uint8_t> *>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const TRgbaBuffer &image, int quality, bool progressive)
{
  auto job = std::make_unique<TJpegOut>();
  std::vector<JSAMPLE> row(size_t(image.Width()) * 3);
  std::vector<uint8_t> result;
  if (!image.Empty() && RunEncode(*job, image, quality, progressive, row))
    result.assign(job->buffer, job->buffer + job->size);
  // libjpeg allocated this memory with malloc; for an empty image it is still null, which free
  // ignores.
  std::free(job->buffer);
  if (result.empty())
    throw EInvalidGraphic("JPEG image could not be written");
  return result;
}

std::vector<uint8_t> EncodeGif(int width, int height, const std::vector<uint8_t> &indices,
                               const std::vector<uint32_t> &palette, int transparent,
                               bool interlaced)
{
  if (width <= 0 || height <= 0 || indices.size() != size_t(width) * size_t(height) ||
      palette.empty() || palette.size() > 256)
    throw EInvalidGraphic("GIF image could not be written");
  // GIF colour tables hold a power of two entries, at least 2: a palette of 5 colours goes 2, 4, 8
  // and leaves three entries unused.
  int mapSize = 2;
  while (mapSize < int(palette.size()))
    mapSize *= 2;
  ColorMapObject *map = GifMakeMapObject(mapSize, nullptr);
  for (size_t i = 0; i < palette.size(); ++i)
    map->Colors[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8),
                      GifByteType(palette[i])};

  std::vector<uint8_t> out;
  int error = 0;
  GifFileType *gif = EGifOpen(&out, GifWrite, &error);
  bool ok = gif != nullptr;
  if (ok) {
    // Must come before the screen descriptor, because that call writes the version at the start of
    // the file.
    EGifSetGifVersion(gif, true);
    ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
    if (ok && transparent >= 0) {
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR;
    }
    // With no colour map of its own, the frame uses the one given with the screen.
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) != GIF_ERROR;
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    // Interlaced rows go out in four passes: for height 10 these are 0 8, then 4, then 2 6, then 1
    // 3 5 7 9.
    for (int pass = 0; pass < (interlaced ? 4 : 1) && ok; ++pass)
      for (int y = interlaced ? kStart[pass] : 0; y < height && ok;
           y += interlaced ? kStep[pass] : 1) {
        // EGifPutLine wants a writable line, so the constant indices are copied first.
        std::copy(indices.begin() + ptrdiff_t(y) * width,
                  indices.begin() + ptrdiff_t(y + 1) * width, line.begin());
        ok = EGifPutLine(gif, line.data(), width) != GIF_ERROR;
      }
    // Runs after a failed step too, because it also releases gif; on success it writes the end of
    // the file.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
      ok = false;
  }
  GifFreeMapObject(map);
  if (!ok)
    throw EInvalidGraphic("GIF image could not be written");
  return out;
}

std::vector<uint8_t> EncodePng(const TRgbaBuffer &image)
{
  QImage out(image.Width(), image.Height(), QImage::Format_ARGB32);
  // Copied row by row, as QImage sets its own line stride.
  for (int y = 0; y < image.Height(); ++y)
    std::copy(image.Row(y), image.Row(y) + image.Width(),
              reinterpret_cast<uint32_t *>(out.scanLine(y)));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.Empty() || !out.save(&buffer, "PNG"))
    throw EInvalidGraphic("PNG image could not be written");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace nv
