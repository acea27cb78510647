// ALSA's own messages kept off standard error, for both modules that use it.
#include <alsa/asoundlib.h>

#include <mutex>

#include "platform/sound/SoundBackEnds.h"

namespace nv::sound {

namespace {

void QuietAlsa(const char *, int, const char *, int, const char *, ...)
{
}

} // namespace

void SilenceAlsaErrors()
{
  static std::once_flag Once;
  std::call_once(Once, [] { snd_lib_error_set_handler(QuietAlsa); });
}

} // namespace nv::sound
