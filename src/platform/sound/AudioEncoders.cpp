/*
 * Encodes interleaved float samples into a complete WAV or Windows Media file held in memory. Both
 * encoders give their library callbacks over a TMemoryOutput, whose bytes and position stand in
 * for a file the library can seek back in to complete its header. EncodeWave leaves the conversion
 * to 16 bits to libsndfile. EncodeWindowsMedia splits the samples into one plane per channel,
 * passes them block by block through Encode and then flushes the codec, the container and the I/O
 * buffer in that order. Failures are raised as Exception.
 */
#include "platform/sound/SoundBackEnds.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/rtl/Exceptions.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace nv::sound {

namespace {

// A growing file in memory that both libraries write and seek in.
struct TMemoryOutput
{
  std::vector<uint8_t> Bytes;
  int64_t Position = 0;

  // Overwrites at Position and grows the file only by what reaches past its end: with 100 bytes,
  // Position 90 and Count 20, End is 110 and ten bytes are added. After a seek beyond the end,
  // resize fills the gap with zeros.
  void Write(const void *Data, int64_t Count)
  {
    const auto End = static_cast<size_t>(Position + Count);
    if (End > Bytes.size())
      Bytes.resize(End);
    std::memcpy(Bytes.data() + Position, Data, static_cast<size_t>(Count));
    Position += Count;
  }
  int64_t Seek(int64_t Offset, int Whence)
  {
    const int64_t Base = Whence == SEEK_CUR   ? Position
                         : Whence == SEEK_END ? static_cast<int64_t>(Bytes.size())
                                              : 0;
    // A target before the start is refused and leaves Position as it was; one past the end is
    // accepted.
    if (Base + Offset < 0)
      return -1;
    Position = Base + Offset;
    return Position;
  }
};

TMemoryOutput &OutputOf(void *User)
{
  return *static_cast<TMemoryOutput *>(User);
}

} // namespace

std::vector<uint8_t> EncodeWave(const std::vector<float> &Samples, int Rate, int Channels)
{
  TMemoryOutput Out;
  SF_VIRTUAL_IO Io{
      [](void *U) -> sf_count_t { return static_cast<sf_count_t>(OutputOf(U).Bytes.size()); },
      [](sf_count_t Offset, int Whence, void *U) -> sf_count_t {
        return OutputOf(U).Seek(Offset, Whence);
      },
      [](void *Buffer, sf_count_t Count, void *U) -> sf_count_t {
        TMemoryOutput &O = OutputOf(U);
        const sf_count_t Taken =
            std::clamp<sf_count_t>(Count, 0, static_cast<sf_count_t>(O.Bytes.size()) - O.Position);
        std::memcpy(Buffer, O.Bytes.data() + O.Position, static_cast<size_t>(Taken));
        O.Position += Taken;
        return Taken;
      },
      [](const void *Data, sf_count_t Count, void *U) -> sf_count_t {
        OutputOf(U).Write(Data, Count);
        return Count;
      },
      [](void *U) -> sf_count_t { return OutputOf(U).Position; }};
  SF_INFO Info{};
  Info.samplerate = Rate;
  Info.channels = Channels;
  Info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE *File = sf_open_virtual(&Io, SFM_WRITE, &Info, &Out);
  if (!File)
    throw Exception(std::string("Cannot write a WAV file: ") + sf_strerror(nullptr));
  // Whole frames only: 7 samples in 2 channels make 3 frames, and the odd sample is left out.
  // Channels must not be zero.
  const auto Frames = static_cast<sf_count_t>(Samples.size() / static_cast<size_t>(Channels));
  const bool Written = sf_writef_float(File, Samples.data(), Frames) == Frames;
  // Closing completes the header through the callbacks, so it comes before Out.Bytes is moved
  // away, and before the throw so that the handle is released either way.
  sf_close(File);
  if (!Written)
    throw Exception("Cannot write a WAV file");
  return std::move(Out.Bytes);
}

namespace {

struct TEncoding
{
  TMemoryOutput Output;
  AVIOContext *Io = nullptr;
  AVFormatContext *Format = nullptr;
  AVCodecContext *Codec = nullptr;
  AVFrame *Frame = nullptr;
  AVPacket *Packet = nullptr;

  // Runs on a throw from Check as well, so members may still be null. The buffer is freed through
  // Io because the library may have replaced the one first allocated; Format goes before the Io it
  // points to.
  ~TEncoding()
  {
    av_packet_free(&Packet);
    av_frame_free(&Frame);
    avcodec_free_context(&Codec);
    avformat_free_context(Format);
    if (Io)
      av_freep(&Io->buffer);
    avio_context_free(&Io);
  }
};

void Check(bool Ok)
{
  if (!Ok)
    throw Exception("Cannot write a Windows Media file");
}

// Sends Frame (nullptr: the end) and writes every packet that comes out.
void Encode(TEncoding &E, AVFrame *Frame)
{
  Check(avcodec_send_frame(E.Codec, Frame) >= 0);
  while (avcodec_receive_packet(E.Codec, E.Packet) == 0) {
    // The codec counts in 1/Rate, but the muxer may have chosen another time base for the stream
    // while writing the header.
    av_packet_rescale_ts(E.Packet, E.Codec->time_base, E.Format->streams[0]->time_base);
    E.Packet->stream_index = 0;
    Check(av_interleaved_write_frame(E.Format, E.Packet) >= 0);
  }
}

} // namespace

std::vector<uint8_t> EncodeWindowsMedia(const std::vector<float> &Samples, int Rate, int Channels,
                                        int BitRate)
{
  constexpr int kBufferSize = 64 * 1024;
  TEncoding E;
  auto *Buffer = static_cast<uint8_t *>(av_malloc(kBufferSize));
  Check(Buffer != nullptr);
  E.Io = avio_alloc_context(
      Buffer, kBufferSize, 1, &E.Output, nullptr,
      [](void *U, uint8_t *Data, int Count) {
        OutputOf(U).Write(Data, Count);
        return Count;
      },
      [](void *U, int64_t Offset, int Whence) -> int64_t {
        // A question about the size, which must not move the position.
        if (Whence & AVSEEK_SIZE)
          return static_cast<int64_t>(OutputOf(U).Bytes.size());
        return OutputOf(U).Seek(Offset, Whence & ~AVSEEK_FORCE);
      });
  // Without a context, nothing else owns Buffer yet.
  if (!E.Io)
    av_free(Buffer);
  Check(E.Io != nullptr);
  Check(avformat_alloc_output_context2(&E.Format, nullptr, "asf", nullptr) >= 0);
  E.Format->pb = E.Io;
  E.Format->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVCodec *Encoder = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  Check(Encoder != nullptr);
  E.Codec = avcodec_alloc_context3(Encoder);
  Check(E.Codec != nullptr);
  E.Codec->sample_rate = Rate;
  E.Codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  E.Codec->bit_rate = BitRate;
  E.Codec->time_base = {1, Rate};
  av_channel_layout_default(&E.Codec->ch_layout, Channels);
  // Has to be set before avcodec_open2, which then puts the codec's header data where the
  // container's header can take it.
  if (E.Format->oformat->flags & AVFMT_GLOBALHEADER)
    E.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(E.Codec, Encoder, nullptr) >= 0);
  AVStream *Stream = avformat_new_stream(E.Format, nullptr);
  Check(Stream != nullptr);
  Check(avcodec_parameters_from_context(Stream->codecpar, E.Codec) >= 0);
  Stream->time_base = {1, Rate};
  Check(avformat_write_header(E.Format, nullptr) >= 0);

  E.Frame = av_frame_alloc();
  E.Packet = av_packet_alloc();
  Check(E.Frame && E.Packet);
  const size_t Frames = Samples.size() / static_cast<size_t>(Channels);
  const auto Size = static_cast<size_t>(E.Codec->frame_size);
  // The encoder takes blocks of frame_size, so the last is filled up with silence: 5000 frames in
  // blocks of 2048 start at 0, 2048 and 4096, the last with 904 real frames and 1144 zeros.
  for (size_t First = 0; First < Frames; First += Size) {
    E.Frame->nb_samples = static_cast<int>(Size);
    E.Frame->format = AV_SAMPLE_FMT_FLTP;
    E.Frame->sample_rate = Rate;
    Check(av_channel_layout_copy(&E.Frame->ch_layout, &E.Codec->ch_layout) >= 0);
    // A new buffer for each block, as the encoder may still hold a reference to the previous one.
    // The unref below also clears the fields, which is why they are set again each time.
    Check(av_frame_get_buffer(E.Frame, 0) >= 0);
    for (int C = 0; C < Channels; ++C) {
      auto *Plane = reinterpret_cast<float *>(E.Frame->extended_data[C]);
      for (size_t I = 0; I < Size; ++I) {
        const size_t Frame = First + I;
        Plane[I] = Frame < Frames
                       ? Samples[Frame * static_cast<size_t>(Channels) + static_cast<size_t>(C)]
                       : 0.0f;
      }
    }
    E.Frame->pts = static_cast<int64_t>(First);
    Encode(E, E.Frame);
    av_frame_unref(E.Frame);
  }
  Encode(E, nullptr);
  Check(av_write_trailer(E.Format) >= 0);
  // Moves what still waits in the I/O buffer into Output before its bytes are handed over.
  avio_flush(E.Io);
  return std::move(E.Output.Bytes);
}

} // namespace nv::sound
