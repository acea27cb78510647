// TNvWindow: the stored view state of older documents (four bytes per
// field, as stored).
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/rtl/Streams.h"
#include "view/NvWindow.h"

namespace nv {

// ------------------------------------------------------ stored view state

void TNvWindow::ReadField(TStream &Stream, int &Field)
{
  // A short read replaces only the bytes it delivers.
  const auto Old = static_cast<uint32_t>(Field);
  std::array<uint8_t, 4> Bytes{static_cast<uint8_t>(Old), static_cast<uint8_t>(Old >> 8),
                               static_cast<uint8_t>(Old >> 16), static_cast<uint8_t>(Old >> 24)};
  Stream.Read(Bytes.data(), 4);
  Field = static_cast<int32_t>(
      static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
      static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24);
}

void TNvWindow::ReadPage(TStream &Stream)
{
  ReadField(Stream, FCursor.Page);
}

void TNvWindow::ReadPart(TStream &Stream)
{
  ReadField(Stream, FCursor.Part);
}

void TNvWindow::ReadMeasure(TStream &Stream)
{
  ReadField(Stream, FCursor.Measure);
}

void TNvWindow::ReadPosition(TStream &Stream)
{
  ReadField(Stream, FCursor.Position);
}

void TNvWindow::ReadZoom(TStream &Stream)
{
  ReadField(Stream, FZoom);
  // A document's zoom of 0 would divide by zero in every conversion; one
  // out of range is kept within the writer's limits as well.
  FZoom = std::clamp(FZoom, MinZoom, MaxZoom);
}

void TNvWindow::ReadTempoScale(TStream &Stream)
{
  ReadField(Stream, FTempoScale);
}

} // namespace nv
