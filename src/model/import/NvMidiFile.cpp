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
  // the chunk: up to its closing 0xF7, else as DataUpToNextStatus.
  std::span<const uint8_t> UnterminatedSysEx()
  {
    const auto Rest = FBytes.subspan(FPosition);
    const auto End = std::find(Rest.begin(), Rest.end(), kSysExContinue);
    if (End != Rest.end())
      return Bytes(static_cast<uint32_t>(End - Rest.begin() + 1));
    return DataUpToNextStatus();
  }
  // The data bytes up to the next status byte, less the last, which is
  // taken as the next delta time.
  std::span<const uint8_t> DataUpToNextStatus()
  {
    const auto Rest = FBytes.subspan(FPosition);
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
  TTrackReader(std::span<const uint8_t> Bytes, uint16_t TicksPerQuarter, int Number,
               INvMidiSink &Sink)
      : FReader(Bytes), FTicksPerQuarter(TicksPerQuarter), FNumber(Number), FSink(Sink)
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
        return Damage("a delta time of " + std::to_string(Delta) + " ends the track early");
      const uint64_t Tick = MidiTicks(FTime + Delta, FTicksPerQuarter);
      if (Tick > kMaxMidiTick)
        return Damage("its events beyond tick " + std::to_string(kMaxMidiTick) + " are left out");
      FTime += Delta;
      FEndTick = static_cast<uint32_t>(Tick);
      if (FReader.AtEnd())
        return Damage("it ends after a delta time, without an event");
      FEvent = TNvMidiEvent{};
      FEvent.Tick = FEndTick;
      if (!ReadEvent())
        return Damage("its last event is cut off");
    }
  }

  // Each kind of damage once a track: a run of bad bytes is one place.
  void Damage(const std::string &What)
  {
    if (What == FLastDamage)
      return;
    FLastDamage = What;
    FSink.MidiDamage("track " + std::to_string(FNumber) + ": " + What);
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
      const uint32_t Length = FReader.VariableLength();
      if (Length <= FReader.Left()) {
        FEvent.Data = FReader.Bytes(Length);
      } else {
        Damage("a meta event's length runs past the end of the track");
        FEvent.Data = FReader.DataUpToNextStatus();
      }
      FSink.MidiEvent(FEvent);
      return true;
    }
    if (First == kSysExStart || First == kSysExContinue) {
      uint8_t Status = 0;
      FReader.Take(Status);
      FEvent.Kind = TNvMidiEventKind::SysEx;
      FEvent.Status = Status;
      const uint32_t Length = FReader.VariableLength();
      if (Length <= FReader.Left()) {
        FEvent.Data = FReader.Bytes(Length);
      } else {
        Damage("a system-exclusive message's length runs past the end of the track");
        FEvent.Data = FReader.UnterminatedSysEx();
      }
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
    if (FRunningStatus < 0x80 || FRunningStatus > 0xEF) {
      if (First < 0x80)
        Damage("data bytes without a status");
      return true;
    }
    FEvent.Kind = TNvMidiEventKind::Channel;
    FEvent.Status = FRunningStatus;
    if (!TakeData(FEvent.Data1))
      return false;
    if (DataByteCount(FRunningStatus) == 2 && !TakeData(FEvent.Data2))
      return false;
    FSink.MidiEvent(FEvent);
    return true;
  }

  // A data byte of seven bits: a stray top bit is damage and is dropped.
  bool TakeData(uint8_t &Data)
  {
    if (!FReader.Take(Data))
      return false;
    if (Data >= 0x80)
      Damage("a status byte stands where a data byte belongs");
    Data &= 0x7F;
    return true;
  }

  TChunkReader FReader;
  uint16_t FTicksPerQuarter;
  int FNumber; // from 1, for the messages
  INvMidiSink &FSink;
  std::string FLastDamage;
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
  // Bytes that are no chunk: an identifier that is not four printable
  // characters.
  bool Junk = false;
  // A track whose stated length ends before its events do: the bytes after
  // it were taken up to the next track chunk.
  bool RunsOn = false;
  uint32_t Stated = 0;
  std::span<const uint8_t> Bytes;
  size_t Size = 0; // the bytes of the file it takes, its own eight included
  uint64_t Missing = 0; // what a track states beyond the end of the file
};

bool PrintableId(std::span<const uint8_t> Data, size_t At)
{
  return std::all_of(Data.begin() + At, Data.begin() + At + 4,
                     [](uint8_t C) { return C >= 0x20 && C < 0x7F; });
}

// Whether a chunk header could stand at At: four printable characters and
// the length after them.
bool ChunkCouldStart(std::span<const uint8_t> Data, size_t At)
{
  return At + 8 <= Data.size() && PrintableId(Data, At);
}

bool EndsWithEndOfTrack(std::span<const uint8_t> Bytes)
{
  static constexpr uint8_t kEndOfTrack[] = {0xFF, 0x2F, 0x00};
  return Bytes.size() >= 3 && std::equal(Bytes.end() - 3, Bytes.end(), kEndOfTrack);
}

// Where the next track chunk's identifier stands from At on; the end when
// there is none.
size_t NextTrackId(std::span<const uint8_t> Data, size_t At)
{
  static constexpr uint8_t kTrackId[] = {'M', 'T', 'r', 'k'};
  const auto Found = std::search(Data.begin() + At, Data.end(), kTrackId, kTrackId + 4);
  return static_cast<size_t>(Found - Data.begin());
}

// Zeros after the last chunk pad the file; they are no damage.
bool IsPadding(std::span<const uint8_t> Bytes)
{
  return std::all_of(Bytes.begin(), Bytes.end(), [](uint8_t C) { return C == 0; });
}

std::string StrayBytes(size_t Count)
{
  return std::to_string(Count) + (Count == 1 ? " stray byte" : " stray bytes");
}

// The chunks of a Standard MIDI File in order, each cut to the file. A
// header chunk whose length runs past the file holds its six standard
// bytes, and the chunks after them follow. Zeros after the last chunk are
// padding.
std::vector<TChunk> Chunks(std::span<const uint8_t> Data)
{
  std::vector<TChunk> Result;
  size_t At = 0;
  while (At + 8 <= Data.size()) {
    if (IsPadding(Data.subspan(At)))
      break;
    const size_t Left = Data.size() - At - 8;
    TChunk Chunk;
    Chunk.Stated = BigEndian32(Data, At + 4);
    Chunk.Header = HasId(Data, At, "MThd");
    Chunk.Track = HasId(Data, At, "MTrk");
    Chunk.Junk = !PrintableId(Data, At);
    size_t Length = Chunk.Header && Chunk.Stated > Left ? std::min(kHeaderLength, Left)
                                                        : std::min<size_t>(Chunk.Stated, Left);
    if (Chunk.Track && Chunk.Stated > Left)
      Chunk.Missing = Chunk.Stated - Left;
    const size_t Next = At + 8 + Length;
    if (Chunk.Track && Next < Data.size() && !ChunkCouldStart(Data, Next) &&
        !EndsWithEndOfTrack(Data.subspan(At + 8, Length))) {
      Chunk.RunsOn = true;
      Length = NextTrackId(Data, Next) - (At + 8);
    }
    // Junk has no length to trust: it ends where a track chunk begins.
    Chunk.Size = Chunk.Junk ? NextTrackId(Data, At + 1) - At : 8 + Length;
    Chunk.Bytes = Data.subspan(At + 8, Chunk.Junk ? 0 : Length);
    Result.push_back(Chunk);
    At += Chunk.Size;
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
  int Tracks = 0;
  int StatedTracks = -1;
  const std::span<const uint8_t> Data = MidiFileData(File);
  const std::vector<TChunk> Found = Chunks(Data);
  size_t Taken = 0;
  for (const TChunk &Chunk : Found) {
    Taken += Chunk.Size;
    if (Chunk.Header) {
      const TNvMidiHeader Header = ReadHeader(Chunk.Bytes);
      TicksPerQuarter = Header.TicksPerQuarter;
      StatedTracks = StatedTracks < 0 ? Header.TrackCount : StatedTracks;
      Sink.MidiHeader(Header);
    } else if (Chunk.Track) {
      ++Tracks;
      if (Chunk.RunsOn)
        Sink.MidiDamage("track " + std::to_string(Tracks) + ": its chunk states " +
                        std::to_string(Chunk.Stated) + " bytes, but its events run on after them");
      TTrackReader(Chunk.Bytes, TicksPerQuarter, Tracks, Sink).Read();
      if (Chunk.Missing > 0)
        Sink.MidiTrackCutShort(Chunk.Missing);
    } else if (Chunk.Junk) {
      Sink.MidiDamage(StrayBytes(Chunk.Size) + " after track " + std::to_string(Tracks));
    }
  }
  if (Taken < Data.size() &&
      !IsPadding(Data.subspan(Taken)))
    Sink.MidiDamage(StrayBytes(Data.size() - Taken) + " after the last chunk");
  if (StatedTracks >= 0 && StatedTracks != Tracks)
    Sink.MidiDamage("the header states " + std::to_string(StatedTracks) +
                    " tracks, but the file holds " + std::to_string(Tracks));
}

void ReadMidiFile(TStream &Stream, INvMidiSink &Sink)
{
  const int64_t Left = std::max<int64_t>(0, Stream.Size() - Stream.Position());
  const std::vector<uint8_t> File = Stream.ReadAtMost(Left);
  ReadMidiFile(File, Sink);
}

} // namespace nv
