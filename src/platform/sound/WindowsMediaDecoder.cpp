// Windows Media audio payloads: FFmpeg's ASF demuxer over the bytes in
// memory, and only the Windows Media audio decoders.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/audio/AudioDecoders.h"
#include "platform/sound/SoundBackEnds.h"
#include "platform/sound/ClipBuilder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace nv::sound {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

struct TMemoryInput
{
  const uint8_t *Data;
  int64_t Size;
  int64_t Position = 0;
};

int ReadInput(void *Opaque, uint8_t *Buffer, int Size)
{
  auto &In = *static_cast<TMemoryInput *>(Opaque);
  const int64_t Taken = std::clamp<int64_t>(Size, 0, In.Size - In.Position);
  if (Taken == 0)
    return AVERROR_EOF;
  std::memcpy(Buffer, In.Data + In.Position, static_cast<size_t>(Taken));
  In.Position += Taken;
  return static_cast<int>(Taken);
}

int64_t SeekInput(void *Opaque, int64_t Offset, int Whence)
{
  auto &In = *static_cast<TMemoryInput *>(Opaque);
  if (Whence & AVSEEK_SIZE)
    return In.Size;
  Whence &= ~AVSEEK_FORCE;
  int64_t Base = 0;
  if (Whence == SEEK_CUR)
    Base = In.Position;
  else if (Whence == SEEK_END)
    Base = In.Size;
  else if (Whence != SEEK_SET)
    return AVERROR(EINVAL);
  if (Offset > In.Size - Base || Base + Offset < 0)
    return AVERROR(EINVAL);
  In.Position = Base + Offset;
  return In.Position;
}

// The demuxer, the decoder and their buffers, freed in order.
struct TWindowsMediaDecoding
{
  TMemoryInput Input;
  AVIOContext *Io = nullptr;
  AVFormatContext *Format = nullptr;
  AVCodecContext *Codec = nullptr;
  AVPacket *Packet = nullptr;
  AVFrame *Frame = nullptr;

  ~TWindowsMediaDecoding()
  {
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Codec);
    avformat_close_input(&Format);
    if (Io)
      av_freep(&Io->buffer);
    avio_context_free(&Io);
  }
};

bool IsWindowsMediaAudio(AVCodecID Id)
{
  return Id == AV_CODEC_ID_WMAV1 || Id == AV_CODEC_ID_WMAV2 || Id == AV_CODEC_ID_WMAPRO ||
         Id == AV_CODEC_ID_WMALOSSLESS || Id == AV_CODEC_ID_WMAVOICE;
}

void QuietLibraries()
{
  // Damaged payloads are ours to report; the library would print each
  // complaint on the console.
  static std::once_flag Once;
  std::call_once(Once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Opens the container and the decoder of its first audio stream; answers
// the stream's index.
int Open(TWindowsMediaDecoding &D)
{
  auto *Buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
  if (!Buffer)
    throw EAudioError("Out of memory for the sound");
  D.Io = avio_alloc_context(Buffer, kIoBufferSize, 0, &D.Input, ReadInput, nullptr, SeekInput);
  if (!D.Io) {
    av_free(Buffer);
    throw EAudioError("Out of memory for the sound");
  }
  D.Format = avformat_alloc_context();
  if (!D.Format)
    throw EAudioError("Out of memory for the sound");
  D.Format->pb = D.Io;
  D.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&D.Format, nullptr, av_find_input_format("asf"), nullptr) < 0)
    throw EAudioError("The sound is not a readable Windows Media file");
  const int Index = av_find_best_stream(D.Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (Index < 0)
    throw EAudioError("The sound holds no audio stream");
  const AVCodecParameters *Params = D.Format->streams[Index]->codecpar;
  if (!IsWindowsMediaAudio(Params->codec_id))
    throw EAudioError("The sound's audio is not Windows Media audio");
  const AVCodec *Decoder = avcodec_find_decoder(Params->codec_id);
  D.Codec = Decoder ? avcodec_alloc_context3(Decoder) : nullptr;
  if (!D.Codec || avcodec_parameters_to_context(D.Codec, Params) < 0)
    throw EAudioError("The sound's Windows Media audio cannot be decoded");
  D.Codec->thread_count = 1;
  if (avcodec_open2(D.Codec, Decoder, nullptr) < 0)
    throw EAudioError("The sound's Windows Media audio cannot be decoded");
  D.Packet = av_packet_alloc();
  D.Frame = av_frame_alloc();
  if (!D.Packet || !D.Frame)
    throw EAudioError("Out of memory for the sound");
  return Index;
}

} // namespace

TAudioClip DecodeWindowsMedia(const uint8_t *Bytes, size_t Size, const TAudioLimits &Limits,
                              const std::atomic<bool> *Cancel)
{
  CheckPayloadSize(Size, Limits);
  if (AsfContentIsProtected(Bytes, Size))
    throw EAudioError("The sound is protected by digital rights management (DRM) and cannot be "
                      "played");
  QuietLibraries();
  TWindowsMediaDecoding D{{Bytes, static_cast<int64_t>(Size)}};
  const int Index = Open(D);
  TClipBuilder Builder(D.Codec->sample_rate, D.Codec->ch_layout.nb_channels, D.Codec->sample_fmt,
                       Limits, Cancel);
  // A damaged packet, or a frame whose form changed, is skipped: the rest
  // of the clip still plays.
  int Damaged = 0;
  const auto Drain = [&] {
    while (avcodec_receive_frame(D.Codec, D.Frame) == 0) {
      if (Builder.Takes(D.Frame->sample_rate, D.Frame->ch_layout.nb_channels, D.Frame->format))
        Builder.Add(D.Frame->extended_data, D.Frame->nb_samples);
      else
        ++Damaged;
      av_frame_unref(D.Frame);
    }
  };
  while (av_read_frame(D.Format, D.Packet) >= 0) {
    if (D.Packet->stream_index == Index) {
      if (avcodec_send_packet(D.Codec, D.Packet) < 0)
        ++Damaged;
      Drain();
    }
    av_packet_unref(D.Packet);
  }
  avcodec_send_packet(D.Codec, nullptr);
  Drain();
  if (Builder.SourceFrames() == 0)
    throw EAudioError(Damaged ? "The sound's Windows Media audio is damaged"
                              : "The sound holds no audio");
  return Builder.Finish();
}

} // namespace nv::sound
