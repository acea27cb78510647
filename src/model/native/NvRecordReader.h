// The framing of stored object records, shared by every record reader of
// the native document (items, measures, columns, parts, pieces, page).
//
// A record is
//   i32 L      bytes of the record that follow L; the record ends at P + L,
//              P being the position after L
//   u16 V      record version
//   u16 S      present when V >= 1: size of the fixed block that follows
//   S bytes    the fixed block: min(S, own size) bytes are taken, the rest
//              skipped; a shorter block leaves the other fields as they are
//   ...        parts gated by V (read only when V exceeds the gate number)
//
// Reading rules (the same for every class):
//   - Records are read through a TNvRecordStream, which keeps the end of
//     every open record and delivers no byte beyond the innermost one; so
//     no record reads into its neighbours, and a read that runs past the end
//     of its record (or of the file) raises EReadError.
//   - L is checked against the enclosing record and the file: a record whose
//     L points past its enclosing end is cut at that end; a negative L raises
//     ERecordError (the enclosing record is abandoned there).
//   - Everything after L is read inside a guard: an Exception raised there
//     (EReadError for a record cut short, ERecordError for bad counts, ...)
//     ends the record; what was read before stays, the rest keeps its
//     defaults. Either way the reader then stands at the record's end.
//   - Counts are checked against the bytes left in the record (ReadCount).
//   - Records nest at most kMaxRecordDepth deep; a deeper record is skipped.
//
// The record stream also carries what every reader of one document shares:
// the document version and the code page of its 8-bit strings.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace nv {

class TNvItem;
class TNvItemOwner;

// A record whose frame or counts cannot be right.
class ERecordError : public Exception
{
public:
  using Exception::Exception;
};

// The version of documents this program reads natively.
inline constexpr uint16_t kCurrentDocumentVersion = 1028;
// Lists in records hold at most this many entries.
inline constexpr uint16_t kMaxRecordListCount = 10000;
// How deeply records may nest (piece, part, measure, note, attached item...).
inline constexpr int kMaxRecordDepth = 32;

// A read-only view of a stream that keeps the ends of the open records.
// Positions are those of the underlying stream; Size() answers the end of
// the innermost open record (or of the underlying stream, whose size is
// taken once: it must not change while it is read).
class TNvRecordStream : public TStream
{
public:
  explicit TNvRecordStream(TStream &Base, uint16_t DocumentVersion = kCurrentDocumentVersion,
                           unsigned CodePage = kDefaultCodePage);

  int64_t Read(void *Buffer, int64_t Count) override;
  // Raises EWriteError: records are only read.
  int64_t Write(const void *Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return Limit(); }

  // The end of the innermost open record, or of the underlying stream.
  int64_t Limit();
  // Bytes from the position to Limit(), 0 when beyond it.
  int64_t BytesLeft();
  int Depth() const { return static_cast<int>(FLimits.size()); }

  uint16_t DocumentVersion() const { return FDocumentVersion; }
  void SetDocumentVersion(uint16_t Value) { FDocumentVersion = Value; }
  unsigned CodePage() const { return FCodePage; }
  void SetCodePage(unsigned Value) { FCodePage = Value; }

  // Opens a record ending at End (which must not lie beyond Limit()).
  void PushLimit(int64_t End);
  void PopLimit();

  // Set once a record was cut short by its container's end or abandoned
  // for damage: the reader goes on, and the load says so at its end.
  bool Damaged() const { return FDamaged; }
  void SetDamaged() { FDamaged = true; }

  // Entries whose type makes no item in this program (a later version's,
  // or a damaged type byte): each is skipped, and the load says how many.
  int UnknownItems() const { return FUnknownItems; }
  void NoteUnknownItem() { ++FUnknownItems; }

  // Stream itself when it is a record stream, else nullptr.
  static TNvRecordStream *Of(TStream &Stream);

private:
  TStream &FBase;
  int64_t FBaseSize;
  std::vector<int64_t> FLimits;
  uint16_t FDocumentVersion;
  unsigned FCodePage;
  bool FDamaged = false;
  int FUnknownItems = 0;
};

// The document version and code page of Stream (the defaults for a plain
// stream).
uint16_t StreamDocumentVersion(TStream &Stream);
unsigned StreamCodePage(TStream &Stream);

// One open record, handed to the body of ReadRecord.
class TNvRecord
{
public:
  TNvRecord(TNvRecordStream &Stream, int64_t Start, int64_t End, bool Truncated);

  TNvRecordStream &Stream() { return FStream; }
  uint16_t Version() const { return FVersion; }
  // The stored fixed-block size S (0 when V is 0).
  uint16_t BlockSize() const { return FBlockSize; }
  // Whether the version is above a part's gate number.
  bool Has(uint16_t Gate) const { return FVersion > Gate; }
  // P, the position after L, and the record's end.
  int64_t Start() const { return FStart; }
  int64_t End() const { return FEnd; }
  // Whether L pointed past the enclosing record or the file.
  bool Truncated() const { return FTruncated; }
  int64_t BytesLeft() { return FStream.BytesLeft(); }

  // Reads V and, when V >= 1, S and the fixed block into Block.
  void ReadHeader(std::span<uint8_t> Block);

private:
  TNvRecordStream &FStream;
  int64_t FStart;
  int64_t FEnd;
  bool FTruncated;
  uint16_t FVersion = 0;
  uint16_t FBlockSize = 0;
};

using TNvRecordBody = std::function<void(TNvRecord &Record)>;

// Reads one record standing at Stream's position: L, then, inside the
// guard, V, S and the fixed block into Block, then Body (may be empty) for
// the gated parts. Leaves the stream at the record's end and answers true
// when the record was read to its end without an exception, false when it
// was abandoned (the exception is dropped). A missing or negative L raises
// (EReadError, ERecordError): the record cannot even be skipped.
bool ReadRecord(TStream &Stream, std::span<uint8_t> Block, const TNvRecordBody &Body);

// Skips one record standing at Stream's position by its L (checked as in
// ReadRecord).
void SkipRecord(TStream &Stream);

// Reads a u16 list count. A count above Max raises ERecordError with
// Message; one whose entries of at least MinEntryBytes each cannot fit into
// the bytes left raises EReadError (the record or the file ends before
// them).
uint16_t ReadCount(TStream &Stream, int64_t MinEntryBytes, const char *Message,
                   uint16_t Max = kMaxRecordListCount);

// u16 n, then n words: the stored form of a word list. The count is checked
// against the bytes left.
std::vector<uint16_t> ReadWordList(TStream &Stream);
std::vector<int16_t> ReadSmallIntList(TStream &Stream);
// u16 n, then n bytes.
std::vector<uint8_t> ReadByteList(TStream &Stream);

// Which types a container accepts; an empty function accepts every type
// that makes an item.
using TNvAcceptItem = std::function<bool(uint8_t Type)>;

// Reads one item entry (u8 type, then the item's record) into Owner: the
// item is made by CreateItemOfKind(type, Owner), given its type and reads
// its record. An entry of no class, or not accepted, is skipped by its record's
// length (one of no class is counted on a record stream). Answers the item,
// or nullptr.
TNvItem *ReadItemEntry(TStream &Stream, TNvItemOwner &Owner, const TNvAcceptItem &Accept = {});

// u16 count (checked, entries of at least 5 bytes), then that many entries.
void ReadItemEntries(TStream &Stream, TNvItemOwner &Owner, const char *Message,
                     const TNvAcceptItem &Accept = {});

} // namespace nv
