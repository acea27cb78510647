// Byte streams: an abstract TStream with little-endian field readers and
// writers, a growing memory stream and a 64-bit file stream.
//
// Read never throws for the end of the data: it answers how many bytes it
// delivered (0 at or beyond the end). ReadBuffer, WriteBuffer and the typed
// readers throw EReadError / EWriteError when the transfer comes up short.
// The TryRead... forms leave their target untouched and answer false instead,
// for readers that keep a field's previous value when a file ends early.
// Positions may lie beyond the end; reading there delivers nothing, writing
// there fills the gap with zeros (memory) or a hole (file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nv {

enum TSeekOrigin
{
  soFromBeginning,
  soFromCurrent,
  soFromEnd
};

class TStream
{
public:
  TStream() = default;
  TStream(const TStream &) = delete;
  TStream &operator=(const TStream &) = delete;
  virtual ~TStream() = default;

  // Bytes actually transferred; a negative count transfers nothing.
  virtual int64_t Read(void *buffer, int64_t count) = 0;
  virtual int64_t Write(const void *buffer, int64_t count) = 0;
  // Answers the new position; a target before the start or beyond the
  // 64-bit range raises EReadError and leaves the position unchanged.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t position) { Seek(position, soFromBeginning); }
  virtual int64_t Size();
  // Raises EWriteError where the stream cannot change its size.
  virtual void SetSize(int64_t size);

  void ReadBuffer(void *buffer, int64_t count);
  void WriteBuffer(const void *buffer, int64_t count);
  // Copies count bytes from source's position; count 0 copies the whole of
  // source from its start. Answers the bytes copied.
  int64_t CopyFrom(TStream &source, int64_t count);

  // Little-endian fields; each throws EReadError when the stream ends first.
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();
  int8_t ReadI8();
  int16_t ReadI16();
  int32_t ReadI32();
  // The same fields; false (and value untouched) when the stream ends first.
  bool TryReadU8(uint8_t &value);
  bool TryReadU16(uint16_t &value);
  bool TryReadU32(uint32_t &value);
  bool TryReadI8(int8_t &value);
  bool TryReadI16(int16_t &value);
  bool TryReadI32(int32_t &value);

  // count bytes, or EReadError when fewer are left. Memory grows with the
  // bytes actually delivered, so a damaged count cannot reserve gigabytes.
  std::vector<uint8_t> ReadBytes(int64_t count);
  // Up to count bytes: fewer at the end of the stream, never an error.
  std::vector<uint8_t> ReadAtMost(int64_t count);

  void WriteU8(uint8_t value);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  void WriteI8(int8_t value);
  void WriteI16(int16_t value);
  void WriteI32(int32_t value);
  void WriteBytes(std::span<const uint8_t> bytes);

protected:
  // The position that offset from origin designates, checked.
  static int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t current, int64_t size);

private:
  template <typename T> T ReadLE();
  template <typename T> bool TryReadLE(T &value);
  template <typename T> void WriteLE(T value);
  std::vector<uint8_t> ReadChunked(int64_t count);
};

// A stream held in memory. It grows as it is written; Memory() stays valid
// until the next write or size change.
class TMemoryStream : public TStream
{
public:
  TMemoryStream() = default;
  // A stream over a copy of bytes, positioned at the start.
  explicit TMemoryStream(std::vector<uint8_t> bytes);
  TMemoryStream(const uint8_t *bytes, size_t count);

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override { return static_cast<int64_t>(FData.size()); }
  void SetSize(int64_t size) override;

  uint8_t *Memory() { return FData.data(); }
  const uint8_t *Memory() const { return FData.data(); }
  const std::vector<uint8_t> &Bytes() const { return FData; }
  void Clear();

  // Replaces the content by the whole of stream (read from its start) and
  // moves to the start.
  void LoadFromStream(TStream &stream);
  void LoadFromFile(const std::string &fileName);
  void SaveToStream(TStream &stream);
  void SaveToFile(const std::string &fileName);

private:
  std::vector<uint8_t> FData;
  int64_t FPosition = 0;
};

enum TFileMode : uint16_t
{
  fmOpenRead = 0x0000, // an existing file, read-only
  fmCreate = 0xFF00,   // a new or emptied file, read and write
};

// A file on disk with 64-bit positions. Opening raises EFOpenError with a
// message that names the file.
class TFileStream : public TStream
{
public:
  TFileStream(const std::string &fileName, TFileMode mode);
  ~TFileStream() override;

  int64_t Read(void *buffer, int64_t count) override;
  int64_t Write(const void *buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;

  const std::string &FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
  int64_t FPosition = 0;
};

} // namespace nv
