// JPEG decoding through the IJG libjpeg API. libjpeg reports fatal errors
// through error_exit, which must not return: ours jumps back to the decoding
// call, which then raises EInvalidGraphic. The jump only crosses libjpeg's own
// C frames; the decoding call keeps its C++ objects outside the jump range.
#include <csetjmp>
#include <cstdio>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/graphics/PictureDecoders.h"

namespace nv {
namespace {

// More scans than any encoder writes: progressive junk would otherwise keep
// the decoder busy for a very long time.
constexpr int kMaxJpegScans = 500;
constexpr long kMaxJpegMemory = 512L << 20;

struct TJpegError
{
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr cinfo)
{
  auto *error = reinterpret_cast<TJpegError *>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr)
{
}

// Warnings are silent, but data that ends early is an error: libjpeg would
// fill the rest of the picture with grey.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level)
{
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
    JpegErrorExit(cinfo);
}

extern "C" void JpegProgress(j_common_ptr cinfo)
{
  auto *dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (dinfo->input_scan_number > kMaxJpegScans) {
    auto *error = reinterpret_cast<TJpegError *>(cinfo->err);
    std::snprintf(error->message, sizeof error->message, "too many scans");
    std::longjmp(error->jump, 1);
  }
}

struct TJpegJob
{
  const uint8_t *data;
  size_t size;
  TRgbaBuffer *out;
  std::vector<JSAMPLE> *row;
  TJpegError error;
  jpeg_decompress_struct cinfo;
  jpeg_progress_mgr progress;
};

uint32_t CmykToArgb(int c, int m, int y, int k, bool inverted)
{
  if (!inverted) {
    c = 255 - c;
    m = 255 - m;
    y = 255 - y;
    k = 255 - k;
  }
  return MakeArgb(uint8_t(c * k / 255), uint8_t(m * k / 255), uint8_t(y * k / 255));
}

// Runs the whole decompression; false after a libjpeg error (message in job).
bool RunJpeg(TJpegJob &job)
{
  jpeg_decompress_struct &cinfo = job.cinfo;
  cinfo.err = jpeg_std_error(&job.error.mgr);
  job.error.mgr.error_exit = JpegErrorExit;
  job.error.mgr.output_message = JpegOutputMessage;
  job.error.mgr.emit_message = JpegEmitMessage;
  job.error.message[0] = 0;
  if (setjmp(job.error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  job.progress.progress_monitor = JpegProgress;
  cinfo.progress = &job.progress;
  jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
  jpeg_read_header(&cinfo, TRUE);

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      cinfo.image_width > unsigned(kMaxPictureSide) ||
      cinfo.image_height > unsigned(kMaxPictureSide) ||
      int64_t(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels) {
    std::snprintf(job.error.message, sizeof job.error.message, "size %u x %u is not supported",
                  cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  // The C++ allocations happen through pointers to objects outside this
  // frame; a jump back leaves them valid and owned by the caller.
  *job.out = TRgbaBuffer(int(cinfo.output_width), int(cinfo.output_height));
  job.row->resize(size_t(cinfo.output_width) * size_t(cinfo.output_components));
  const bool inverted = cinfo.saw_Adobe_marker;
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = int(cinfo.output_scanline);
    JSAMPROW rows[1] = {job.row->data()};
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
      break;
    uint32_t *dst = job.out->Row(y);
    const JSAMPLE *src = job.row->data();
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      if (cmyk)
        dst[x] = CmykToArgb(src[4 * x], src[4 * x + 1], src[4 * x + 2], src[4 * x + 3], inverted);
      else
        dst[x] = MakeArgb(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

} // namespace

TRgbaBuffer DecodeJpegFile(std::span<const uint8_t> bytes)
{
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
    throw EInvalidGraphic("JPEG image is not valid");
  TRgbaBuffer out;
  std::vector<JSAMPLE> row;
  auto job = std::make_unique<TJpegJob>();
  job->data = bytes.data();
  job->size = bytes.size();
  job->out = &out;
  job->row = &row;
  if (!RunJpeg(*job))
    throw EInvalidGraphic(std::string("JPEG image is not valid: ") + job->error.message);
  return out;
}

} // namespace nv
