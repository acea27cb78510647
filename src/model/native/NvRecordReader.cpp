// Record framing: bounded record stream, frame reading, counts and item
// entries.
#include "model/native/NvRecordReader.h"

#include <algorithm>
#include <optional>
#include <string>

#include "model/items/NvItem.h"

namespace nv {

// -------------------------------------------------------- TNvRecordStream

TNvRecordStream::TNvRecordStream(TStream &Base, uint16_t DocumentVersion, unsigned CodePage)
    : FBase(Base), FBaseSize(Base.Size()), FDocumentVersion(DocumentVersion), FCodePage(CodePage)
{
}

// The end that reads must respect: that of the innermost open record, or the base stream's size as
// it was at construction if no record is open.
int64_t TNvRecordStream::Limit()
{
  return FLimits.empty() ? FBaseSize : FLimits.back();
}

int64_t TNvRecordStream::BytesLeft()
{
  // Seeking is not bounded, so the position can lie beyond the limit; the result is then 0 and not
  // negative.
  return std::max<int64_t>(0, Limit() - FBase.Position());
}

int64_t TNvRecordStream::Read(void *Buffer, int64_t Count)
{
  if (Count <= 0)
    return 0;
  // A read across the limit is cut short, so a record's end looks like the end of a stream to the
  // code reading it.
  return FBase.Read(Buffer, std::min(Count, BytesLeft()));
}

int64_t TNvRecordStream::Write(const void *, int64_t)
{
  throw EWriteError("A record stream cannot be written");
}

int64_t TNvRecordStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
  // These two origins pass straight to the base stream. An offset from the end is counted from the
  // current limit instead, so inside a record it refers to that record's end.
  if (Origin == soFromBeginning)
    return FBase.Seek(Offset, soFromBeginning);
  if (Origin == soFromCurrent)
    return FBase.Seek(Offset, soFromCurrent);
  return FBase.Seek(SeekTarget(Offset, soFromEnd, FBase.Position(), Limit()), soFromBeginning);
}

void TNvRecordStream::PushLimit(int64_t End)
{
  if (Depth() >= kMaxRecordDepth)
    throw ERecordError("Records nested too deeply");
  // An inner record cannot reach past its enclosing one: with a limit of 100, an end of 150 is
  // stored as 100. Each successful push needs one PopLimit.
  FLimits.push_back(std::min(End, Limit()));
}

void TNvRecordStream::PopLimit()
{
  if (!FLimits.empty())
    FLimits.pop_back();
}

TNvRecordStream *TNvRecordStream::Of(TStream &Stream)
{
  return dynamic_cast<TNvRecordStream *>(&Stream);
}

uint16_t StreamDocumentVersion(TStream &Stream)
{
  TNvRecordStream *Records = TNvRecordStream::Of(Stream);
  // A plain stream carries no version of its own and is read as the current one.
  return Records ? Records->DocumentVersion() : kCurrentDocumentVersion;
}

unsigned StreamCodePage(TStream &Stream)
{
  TNvRecordStream *Records = TNvRecordStream::Of(Stream);
  return Records ? Records->CodePage() : kDefaultCodePage;
}

namespace {

int64_t BytesLeftIn(TStream &Stream)
{
  TNvRecordStream *Records = TNvRecordStream::Of(Stream);
  if (Records)
    return Records->BytesLeft();
  return std::max<int64_t>(0, Stream.Size() - Stream.Position());
}

struct TFrame
{
  int64_t Start;
  int64_t End;
  bool Truncated;
};

// Reads L and bounds the record by its enclosing end.
TFrame ReadFrame(TNvRecordStream &Stream)
{
  // The length does not count its own four bytes. A length of 20 read at position 10 gives a frame
  // from 14 to 34; if the enclosing limit is 30, the end moves to 30 and the frame is marked
  // truncated. A negative length throws before any frame exists.
  const int32_t Length = Stream.ReadI32();
  if (Length < 0)
    throw ERecordError("Negative record length " + std::to_string(Length));
  TFrame Frame;
  Frame.Start = Stream.Position();
  const int64_t Limit = Stream.Limit();
  Frame.End = Frame.Start + Length;
  Frame.Truncated = Frame.End > Limit;
  if (Frame.Truncated)
    Frame.End = std::max(Frame.Start, Limit);
  return Frame;
}

// The record stream over Stream: Stream itself, or a local view of it.
class TRecordStreamOf
{
public:
  // A plain stream gets a temporary view on the same base, so the position carries over, but
  // limits and the damage mark vanish with the view. Since FStream may point into FLocal, a copy
  // of this object would refer to the old one.
  explicit TRecordStreamOf(TStream &Stream) : FStream(TNvRecordStream::Of(Stream))
  {
    if (!FStream)
      FStream = &FLocal.emplace(Stream);
  }
  TNvRecordStream &operator*() { return *FStream; }

private:
  std::optional<TNvRecordStream> FLocal;
  TNvRecordStream *FStream;
};

class TOpenRecord
{
public:
  // The limit is removed on every way out of the scope, exceptions included. If PushLimit itself
  // throws, the destructor does not run, so no foreign limit is popped.
  TOpenRecord(TNvRecordStream &Stream, int64_t End) : FStream(Stream) { Stream.PushLimit(End); }
  ~TOpenRecord() { FStream.PopLimit(); }
  TOpenRecord(const TOpenRecord &) = delete;
  TOpenRecord &operator=(const TOpenRecord &) = delete;

private:
  TNvRecordStream &FStream;
};

} // namespace

// -------------------------------------------------------------- TNvRecord

TNvRecord::TNvRecord(TNvRecordStream &Stream, int64_t Start, int64_t End, bool Truncated)
    : FStream(Stream), FStart(Start), FEnd(End), FTruncated(Truncated)
{
}

void TNvRecord::ReadHeader(std::span<uint8_t> Block)
{
  FVersion = FStream.ReadU16();
  // Version 0 means that no block follows; Block then keeps the caller's values.
  if (FVersion < 1)
    return;
  FBlockSize = FStream.ReadU16();
  // Block sizes may differ either way. With 12 stored bytes and room for 8, 8 are copied and 4
  // skipped; with room for 16, the last 4 keep their defaults. The detour through Bytes leaves
  // Block untouched if the read falls short.
  const size_t Taken = std::min<size_t>(FBlockSize, Block.size());
  std::vector<uint8_t> Bytes(Taken);
  if (FStream.Read(Bytes.data(), static_cast<int64_t>(Taken)) != static_cast<int64_t>(Taken))
    throw EReadError("Record ends inside its fixed block");
  std::copy(Bytes.begin(), Bytes.end(), Block.begin());
  FStream.Seek(static_cast<int64_t>(FBlockSize - Taken), soFromCurrent);
}

// ------------------------------------------------------------ ReadRecord

bool ReadRecord(TStream &Stream, std::span<uint8_t> Block, const TNvRecordBody &Body)
{
  // Reads one framed record and returns true if header and body ran through. A truncated record is
  // still read as far as it goes and can return true, but marks the stream damaged. A negative
  // length throws to the caller, since it is read outside the try block.
  TRecordStreamOf Records(Stream);
  TNvRecordStream &S = *Records;
  const TFrame Frame = ReadFrame(S);
  if (Frame.Truncated)
    S.SetDamaged();
  bool Complete = false;
  // Checked beforehand because PushLimit would throw outside the try block; a record nested too
  // deeply is skipped instead.
  if (S.Depth() < kMaxRecordDepth) {
    TOpenRecord Open(S, Frame.End);
    try {
      TNvRecord Record(S, Frame.Start, Frame.End, Frame.Truncated);
      Record.ReadHeader(Block);
      if (Body)
        Body(Record);
      Complete = true;
    } catch (const Exception &) {
      // The record is abandoned here; what was read stays.
      S.SetDamaged();
    }
  } else
    S.SetDamaged();
  // The stream continues behind the record whatever the body consumed, so unread fields or a
  // failure do not disturb the next record. The record's own limit is already gone by then.
  S.Seek(Frame.End, soFromBeginning);
  return Complete;
}

void SkipRecord(TStream &Stream)
{
  TRecordStreamOf Records(Stream);
  // Unlike ReadRecord, a truncated frame is skipped without marking the stream damaged.
  const TFrame Frame = ReadFrame(*Records);
  (*Records).Seek(Frame.End, soFromBeginning);
}

uint16_t ReadCount(TStream &Stream, int64_t MinEntryBytes, const char *Message, uint16_t Max)
{
  const uint16_t Count = Stream.ReadU16();
  if (Count > Max)
    throw ERecordError(Message);
  // Rejects a count before anything is allocated or looped over: 1000 entries of at least 5 bytes
  // need 5000, so 4000 bytes left is an error. The product is formed in 64 bits and cannot
  // overflow.
  if (static_cast<int64_t>(Count) * MinEntryBytes > BytesLeftIn(Stream))
    throw EReadError(std::string(Message) + ": " + std::to_string(Count) +
                     " entries cannot fit into what is left");
  return Count;
}

namespace {

template <typename T> std::vector<T> ReadList(TStream &Stream, const char *Message)
{
  const uint16_t Count = ReadCount(Stream, sizeof(T), Message, UINT16_MAX);
  const std::vector<uint8_t> Bytes = Stream.ReadBytes(static_cast<int64_t>(Count) * sizeof(T));
  std::vector<T> Result(Count);
  for (size_t I = 0; I < Count; ++I) {
    uint32_t Value = 0;
    // Bytes are joined with the lowest first, whatever the machine's own order: 0x34 0x12 gives
    // 0x1234. The 32-bit accumulator limits T to four bytes, and the final cast restores the sign,
    // so 0xFFFF becomes -1 for int16_t.
    for (size_t B = 0; B < sizeof(T); ++B)
      Value |= static_cast<uint32_t>(Bytes[I * sizeof(T) + B]) << (8 * B);
    Result[I] = static_cast<T>(Value);
  }
  return Result;
}

} // namespace

std::vector<uint16_t> ReadWordList(TStream &Stream)
{
  return ReadList<uint16_t>(Stream, "Word list longer than its record");
}

std::vector<int16_t> ReadSmallIntList(TStream &Stream)
{
  return ReadList<int16_t>(Stream, "Number list longer than its record");
}

std::vector<uint8_t> ReadByteList(TStream &Stream)
{
  return ReadList<uint8_t>(Stream, "Byte list longer than its record");
}

// ----------------------------------------------------------- item entries

TNvItem *ReadItemEntry(TStream &Stream, TNvItemOwner &Owner, const TNvAcceptItem &Accept)
{
  const uint8_t Type = Stream.ReadU8();
  const bool Known = ItemClassOfKind(Type) != TNvItemClass::None;
  // Both unknown types and those Accept refuses are skipped by their frame, so the next entry is
  // found; unknown ones are also noted on a record stream. The caller gets a null pointer.
  if (!Known || (Accept && !Accept(Type))) {
    if (TNvRecordStream *Records = TNvRecordStream::Of(Stream); Records && !Known)
      Records->NoteUnknownItem();
    SkipRecord(Stream);
    return nullptr;
  }
  TNvItem *Item = CreateItemOfKind(Type, &Owner);
  // The type is set before loading, so it is in place while the item reads its own data.
  Item->SetItemType(Type);
  Item->LoadFromStream(Stream);
  return Item;
}

void ReadItemEntries(TStream &Stream, TNvItemOwner &Owner, const char *Message,
                     const TNvAcceptItem &Accept)
{
  // An entry is at least its type byte and a record length.
  const uint16_t Count = ReadCount(Stream, 5, Message);
  // Skipped entries use up the count as well, so Owner may gain fewer items than Count.
  for (uint16_t I = 0; I < Count; ++I)
    ReadItemEntry(Stream, Owner, Accept);
}

} // namespace nv
