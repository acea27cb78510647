// Standard MIDI File reading: RIFF unwrapping, chunks, variable-length
// quantities, running status and track events (see NvMidiFile.h).
#include "model/import/NvMidiFile.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace nv {

namespace {

constexpr uint8_t kMetaEvent = 0xFF;
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExContinue = 0xF7;
// A variable-length quantity holds at most 28 bits of value in four bytes.
constexpr uint32_t kMaxVariableLength = 0x0FFFFFFF;

bool HasId(std::span<const uint8_t> Bytes, size_t At, const char *Id)
{
  return At + 4 <= Bytes.size() && std::memcmp(Bytes.data() + At, Id, 4) == 0;
}

uint32_t BigEndian32(std::span<const uint8_t> Bytes, size_t At)
{
  return uint32_t(Bytes[At]) << 24 | uint32_t(Bytes[At + 1]) << 16 | uint32_t(Bytes[At + 2]) << 8 |
         Bytes[At + 3];
}

uint32_t LittleEndian32(std::span<const uint8_t> Bytes, size_t At)
{
  return uint32_t(Bytes[At + 3]) << 24 | uint32_t(Bytes[At + 2]) << 16 |
         uint32_t(Bytes[At + 1]) << 8 | Bytes[At];
}

// The bytes of one chunk, read front to back; nothing is read past its end.
class TChunkReader
{
public:
  explicit TChunkReader(std::span<const uint8_t> Bytes) : FBytes(Bytes) {}

  bool AtEnd() const { return FPosition >= FBytes.size(); }
  size_t Left() const { return FBytes.size() - FPosition; }
  uint8_t Peek() const { return FBytes[FPosition]; }
  // The next byte; false at the end.
  bool Take(uint8_t &Byte)
  {
    if (AtEnd())
      return false;
    Byte = FBytes[FPosition++];
    return true;
  }
  // Bytes while the top bit is set, seven bits each, most significant
  // first; a value beyond 28 bits saturates. A quantity cut off by the end
  // gives what was read.
  uint32_t VariableLength()
  {
    uint32_t Value = 0;
    uint8_t Byte = 0;
    while (Take(Byte)) {
      Value = Value > (kMaxVariableLength >> 7) ? kMaxVariableLength : (Value << 7) | (Byte & 0x7F);
      if ((Byte & 0x80) == 0)
        break;
    }
    return Value;
  }
  // Count bytes, or as many as are left.
  std::span<const uint8_t> Bytes(uint32_t Count)
  {
    const size_t N = std::min<size_t>(Count, Left());
    std::span<const uint8_t> Result = FBytes.subspan(FPosition, N);
    FPosition += N;
    return Result;
  }
  // The bytes of a system-exclusive message whose stated length runs past
  // the chunk: up to its closing 0xF7; without one, its data bytes up to
  // the next status byte, less the last, which is taken as the next delta
  // time.
  std::span<const uint8_t> UnterminatedSysEx()
  {
    const auto Rest = FBytes.subspan(FPosition);
    const auto End = std::find(Rest.begin(), Rest.end(), kSysExContinue);
    if (End != Rest.end())
      return Bytes(static_cast<uint32_t>(End - Rest.begin() + 1));
    const auto Status =
        std::find_if(Rest.begin(), Rest.end(), [](uint8_t Byte) { return Byte >= 0x80; });
    if (Status == Rest.end())
      return Bytes(static_cast<uint32_t>(Rest.size()));
    return Bytes(static_cast<uint32_t>(std::max<std::ptrdiff_t>(Status - Rest.begin() - 1, 0)));
  }
  // Skips up to Count data bytes (bytes below 0x80).
  void SkipData(int Count)
  {
    while (Count-- > 0 && !AtEnd() && Peek() < 0x80)
      ++FPosition;
  }

private:
  std::span<const uint8_t> FBytes;
  size_t FPosition = 0;
};

// How many data bytes a channel message of this status has.
int DataByteCount(uint8_t Status)
{
  const uint8_t Command = Status & 0xF0;
  return Command == 0xC0 || Command == 0xD0 ? 1 : 2;
}

// The data bytes of the system common messages that have any: the time
// code quarter frame (0xF1) and song select (0xF3) one, the song position
// (0xF2) two.
int SystemDataByteCount(uint8_t Status)
{
  return Status == 0xF2 ? 2 : Status == 0xF1 || Status == 0xF3 ? 1 : 0;
}

class TTrackReader
{
public:
  TTrackReader(std::span<const uint8_t> Bytes, uint16_t TicksPerQuarter, INvMidiSink &Sink)
      : FReader(Bytes), FTicksPerQuarter(TicksPerQuarter), FSink(Sink)
  {
  }

  void Read()
  {
    FSink.MidiTrackStart();
    ReadEvents();
    FSink.MidiTrackEnd(FEndTick);
  }

private:
  void ReadEvents()
  {
    while (!FReader.AtEnd()) {
      const uint32_t Delta = FReader.VariableLength();
      if (Delta > kMaxMidiDelta)
        return;
      const uint64_t Tick = MidiTicks(FTime + Delta, FTicksPerQuarter);
      if (Tick > kMaxMidiTick)
        return;
      FTime += Delta;
      FEndTick = static_cast<uint32_t>(Tick);
      if (FReader.AtEnd())
        return;
      FEvent = TNvMidiEvent{};
      FEvent.Tick = FEndTick;
      if (!ReadEvent())
        return;
    }
  }

  // One event after its delta time; false when the chunk ended inside it.
  bool ReadEvent()
  {
    const uint8_t First = FReader.Peek();
    if (First == kMetaEvent) {
      uint8_t Type = 0;
      FReader.Take(Type);
      if (!FReader.Take(Type))
        return false;
      FEvent.Kind = TNvMidiEventKind::Meta;
      FEvent.Status = kMetaEvent;
      FEvent.MetaType = Type;
      FEvent.Data = FReader.Bytes(FReader.VariableLength());
      FSink.MidiEvent(FEvent);
      return true;
    }
    if (First == kSysExStart || First == kSysExContinue) {
      uint8_t Status = 0;
      FReader.Take(Status);
      FEvent.Kind = TNvMidiEventKind::SysEx;
      FEvent.Status = Status;
      const uint32_t Length = FReader.VariableLength();
      FEvent.Data = Length <= FReader.Left() ? FReader.Bytes(Length) : FReader.UnterminatedSysEx();
      FSink.MidiEvent(FEvent);
      return true;
    }
    if (First >= 0x80) {
      uint8_t Status = 0;
      FReader.Take(Status);
      FRunningStatus = Status;
      FReader.SkipData(SystemDataByteCount(Status));
    }
    // No status yet, or a system status without data: the byte stays.
    if (FRunningStatus < 0x80 || FRunningStatus > 0xEF)
      return true;
    FEvent.Kind = TNvMidiEventKind::Channel;
    FEvent.Status = FRunningStatus;
    uint8_t Data = 0;
    if (!FReader.Take(Data))
      return false;
    FEvent.Data1 = Data & 0x7F;
    if (DataByteCount(FRunningStatus) == 2) {
      if (!FReader.Take(Data))
        return false;
      FEvent.Data2 = Data & 0x7F;
    }
    FSink.MidiEvent(FEvent);
    return true;
  }

  TChunkReader FReader;
  uint16_t FTicksPerQuarter;
  INvMidiSink &FSink;
  uint64_t FTime = 0;
  uint32_t FEndTick = 0;
  uint8_t FRunningStatus = 0;
  TNvMidiEvent FEvent;
};

TNvMidiHeader ReadHeader(std::span<const uint8_t> Data)
{
  uint8_t Bytes[6] = {};
  std::copy_n(Data.begin(), std::min<size_t>(Data.size(), 6), Bytes);
  TNvMidiHeader Header;
  Header.Format = Bytes[1] <= 2 ? Bytes[1] : 0;
  Header.TrackCount = static_cast<uint16_t>(Bytes[2] << 8 | Bytes[3]);
  Header.Division = static_cast<uint16_t>(Bytes[4] << 8 | Bytes[5]);
  Header.TicksPerQuarter = MidiTicksPerQuarter(Header.Division);
  return Header;
}

} // namespace

uint16_t MidiTicksPerQuarter(uint16_t Division)
{
  if (Division & 0x8000) {
    // Frames per second (stored negated) times ticks per frame, for half a
    // second.
    const int Frames = -static_cast<int8_t>(Division >> 8);
    const int PerFrame = Division & 0xFF;
    return static_cast<uint16_t>(std::max(1, Frames * PerFrame / 2));
  }
  return std::max<uint16_t>(Division, 1);
}

uint64_t MidiTicks(uint64_t FileTime, uint16_t TicksPerQuarter)
{
  const uint64_t Division = std::max<uint16_t>(TicksPerQuarter, 1);
  return (FileTime * 2 * kMidiTicksPerQuarter + Division) / (2 * Division);
}

std::string MidiText(std::span<const uint8_t> Data)
{
  const auto Zero = std::find(Data.begin(), Data.end(), uint8_t{0});
  const std::string Raw(Data.begin(), Zero);
  // Well-formed UTF-8 survives the round trip through UTF-16 unchanged.
  if (Utf16ToUtf8(Utf8ToUtf16(Raw)) == Raw)
    return Raw;
  return CodePageToUtf8(Raw, kDefaultCodePage);
}

namespace {

// The standard length of the header chunk's data.
constexpr size_t kHeaderLength = 6;

struct TChunk
{
  bool Header = false;
  bool Track = false;
  std::span<const uint8_t> Bytes;
  uint64_t Missing = 0; // what a track states beyond the end of the file
};

// The chunks of a Standard MIDI File in order, each cut to the file. A
// header chunk whose length runs past the file holds its six standard
// bytes, and the chunks after them follow.
std::vector<TChunk> Chunks(std::span<const uint8_t> Data)
{
  std::vector<TChunk> Result;
  size_t At = 0;
  while (At + 8 <= Data.size()) {
    const size_t Left = Data.size() - At - 8;
    const uint32_t Stated = BigEndian32(Data, At + 4);
    TChunk Chunk;
    Chunk.Header = HasId(Data, At, "MThd");
    Chunk.Track = HasId(Data, At, "MTrk");
    const size_t Length = Chunk.Header && Stated > Left ? std::min(kHeaderLength, Left)
                                                        : std::min<size_t>(Stated, Left);
    Chunk.Bytes = Data.subspan(At + 8, Length);
    if (Chunk.Track && Stated > Left)
      Chunk.Missing = Stated - Left;
    Result.push_back(Chunk);
    At += 8 + Length;
  }
  return Result;
}

// The Standard MIDI File in File (itself or RIFF-wrapped), whatever its
// chunks hold.
std::span<const uint8_t> MidiFileBytes(std::span<const uint8_t> File)
{
  if (HasId(File, 0, "MThd"))
    return File;
  if (HasId(File, 0, "RIFF") && HasId(File, 8, "RMID")) {
    // Little-endian sub-chunks, each padded to an even length.
    size_t At = 12;
    while (At + 8 <= File.size()) {
      const size_t Length = std::min<size_t>(LittleEndian32(File, At + 4), File.size() - At - 8);
      if (HasId(File, At, "data") && HasId(File, At + 8, "MThd"))
        return File.subspan(At + 8, Length);
      At += 8 + Length + (Length & 1);
    }
  }
  return {};
}

} // namespace

std::span<const uint8_t> MidiFileData(std::span<const uint8_t> File)
{
  const std::span<const uint8_t> Data = MidiFileBytes(File);
  const std::vector<TChunk> Found = Chunks(Data);
  // A header and at least one track: a header alone, or one that swallows
  // the file, holds no music.
  if (Found.empty() || !Found.front().Header ||
      std::none_of(Found.begin(), Found.end(), [](const TChunk &C) { return C.Track; }))
    throw EMidiError(kNotMidiMessage);
  return Data;
}

void ReadMidiFile(std::span<const uint8_t> File, INvMidiSink &Sink)
{
  uint16_t TicksPerQuarter = 1;
  for (const TChunk &Chunk : Chunks(MidiFileData(File))) {
    if (Chunk.Header) {
      const TNvMidiHeader Header = ReadHeader(Chunk.Bytes);
      TicksPerQuarter = Header.TicksPerQuarter;
      Sink.MidiHeader(Header);
    } else if (Chunk.Track) {
      TTrackReader(Chunk.Bytes, TicksPerQuarter, Sink).Read();
      if (Chunk.Missing > 0)
        Sink.MidiTrackCutShort(Chunk.Missing);
    }
  }
}

void ReadMidiFile(TStream &Stream, INvMidiSink &Sink)
{
  const int64_t Left = std::max<int64_t>(0, Stream.Size() - Stream.Position());
  const std::vector<uint8_t> File = Stream.ReadAtMost(Left);
  ReadMidiFile(File, Sink);
}

} // namespace nv
