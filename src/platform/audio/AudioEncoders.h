// Writers of small WAV and Windows Media files for tests and fuzz seeds. The
// program itself never writes sounds; tests cannot call the libraries
// directly. Samples are floats in -1..1, interleaved by channel.
#pragma once

#include <cstdint>
#include <vector>

namespace nv {

// 16-bit PCM in a RIFF WAVE file.
std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate, int Channels);

// Windows Media audio 2 in an ASF container; the last frame is padded with
// silence to the encoder's frame size.
std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate, int Channels,
                                        int BitRate = 128000);

} // namespace nv
