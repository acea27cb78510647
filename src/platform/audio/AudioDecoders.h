// The decoders of the sounds that documents embed: WAV through libsndfile
// and Windows Media audio in its ASF container through FFmpeg, both from the
// bytes in memory. The bytes come from a file and are trusted in nothing:
// size, channels, rate and length are checked against the limits, only the
// WAV and ASF formats and the Windows Media codecs are opened, and protected
// (DRM) content is refused. Each raises EAudioError with a message for the
// user (ESoundModuleError without the sound module, SoundModule.h). They
// take their time: call them off any time-critical thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace nv {

TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits = {},
                      const std::atomic<bool> *Cancel = nullptr);
TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits = {},
                              const std::atomic<bool> *Cancel = nullptr);

// Whether an ASF header declares its content encrypted: a content
// encryption object (plain, extended or in the header extension), or a
// stream marked as encrypted.
bool AsfContentIsProtected(const uint8_t *Bytes, size_t Size);

} // namespace nv
