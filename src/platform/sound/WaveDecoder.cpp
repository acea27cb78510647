// WAV payloads through libsndfile's virtual I/O over the bytes in memory.
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoders.h"
#include "platform/sound/SoundBackEnds.h"
#include "platform/sound/ClipBuilder.h"

namespace nv::sound {

namespace {

struct TMemoryFile
{
  const uint8_t *Data;
  sf_count_t Size;
  sf_count_t Position = 0;
};

TMemoryFile &FileOf(void *User)
{
  return *static_cast<TMemoryFile *>(User);
}

sf_count_t Length(void *User)
{
  return FileOf(User).Size;
}

sf_count_t Seek(sf_count_t Offset, int Whence, void *User)
{
  TMemoryFile &F = FileOf(User);
  sf_count_t Base = 0;
  if (Whence == SEEK_CUR)
    Base = F.Position;
  else if (Whence == SEEK_END)
    Base = F.Size;
  const sf_count_t Target = Base + Offset;
  if (Target < 0 || Target > F.Size)
    return -1;
  F.Position = Target;
  return F.Position;
}

sf_count_t Read(void *Buffer, sf_count_t Count, void *User)
{
  TMemoryFile &F = FileOf(User);
  const sf_count_t Taken = std::clamp<sf_count_t>(Count, 0, F.Size - F.Position);
  std::memcpy(Buffer, F.Data + F.Position, static_cast<size_t>(Taken));
  F.Position += Taken;
  return Taken;
}

sf_count_t NoWrite(const void *, sf_count_t, void *)
{
  return 0;
}

sf_count_t Tell(void *User)
{
  return FileOf(User).Position;
}

// Only a RIFF (or RF64) WAVE file reaches the library, none of the other
// formats it would read.
bool HasWaveHeader(const uint8_t *Bytes, size_t Size)
{
  if (Size < 12 || std::memcmp(Bytes + 8, "WAVE", 4) != 0)
    return false;
  return std::memcmp(Bytes, "RIFF", 4) == 0 || std::memcmp(Bytes, "RIFX", 4) == 0 ||
         std::memcmp(Bytes, "RF64", 4) == 0;
}

bool IsWave(int Format)
{
  const int Major = Format & SF_FORMAT_TYPEMASK;
  return Major == SF_FORMAT_WAV || Major == SF_FORMAT_WAVEX || Major == SF_FORMAT_RF64;
}

} // namespace

TAudioClip DecodeWave(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                      const std::atomic<bool> *Cancel)
{
  CheckPayloadSize(Size, Limits);
  if (!HasWaveHeader(Bytes, Size))
    throw EAudioError("The sound is not a WAV file");
  TMemoryFile File{Bytes, static_cast<sf_count_t>(Size)};
  SF_VIRTUAL_IO Io{Length, Seek, Read, NoWrite, Tell};
  SF_INFO Info{};
  std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> Sound(sf_open_virtual(&Io, SFM_READ, &Info, &File),
                                                     sf_close);
  if (!Sound)
    throw EAudioError(std::string("The sound is not a readable WAV file (") + sf_strerror(nullptr) +
                      ")");
  if (!IsWave(Info.format))
    throw EAudioError("The sound is not a WAV file");
  TClipBuilder Builder(Info.samplerate, Info.channels, AV_SAMPLE_FMT_FLT, Limits, Cancel);
  // The header's frame count is not trusted either: the builder stops at
  // the limit whatever it says, and a short data chunk gives what it holds.
  std::vector<float> Block(4096 * static_cast<size_t>(Info.channels));
  for (;;) {
    const sf_count_t Got = sf_readf_float(Sound.get(), Block.data(), 4096);
    if (Got <= 0)
      break;
    const auto *Plane = reinterpret_cast<const uint8_t *>(Block.data());
    Builder.Add(&Plane, static_cast<int>(Got));
  }
  return Builder.Finish();
}

} // namespace nv::sound
