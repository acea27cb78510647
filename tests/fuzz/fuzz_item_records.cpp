// Reads arbitrary bytes as a list of item entries (notes, rests, grace
// groups, marks and whatever else the factory makes) into a container, then
// deep-copies every item that was read. The first byte picks the document
// version (older documents rebuild grace-note starts).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/items/NvItem.h"
#include "model/native/NvRecordReader.h"
#include "platform/rtl/Streams.h"
#include "support/FakeItemOwner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  if (size < 1)
    return 0;
  nv::TMemoryStream bytes(data + 1, size - 1);
  nv::TNvRecordStream stream(bytes, data[0] & 1 ? 1025 : 1028);
  nv::test::TFakeItemOwner column(nv::itNone, false);
  try {
    nv::ReadItemEntries(stream, column, "Error reading column items");
  } catch (const nv::Exception &) {
    // A damaged list ends the container's record; what was read stays.
  }
  nv::test::TFakeItemOwner copies;
  for (const nv::TNvItem *item : column.Items)
    if (nv::TNvItem *copy = nv::CreateItemOfKind(item->ItemType(), &copies))
      copy->Assign(*item);
  return 0;
}
