/*
 * Loads a user symbol's block and then its drawing objects, handing AcceptsObject to
 * ReadItemEntries as the filter for entry types.
 */
#include "model/items/NvUserSymbols.h"

#include "model/native/NvRecordReader.h"

namespace nv {

TNvUserSymbol::~TNvUserSymbol()
{
  // Cleared while this object is still whole, so an ItemDestroyed call would find FObjects alive.
  FObjects.Clear();
}

bool TNvUserSymbol::AcceptsObject(uint8_t Type)
{
  switch (ItemClassOfKind(Type)) {
  case TNvItemClass::Text:
  case TNvItemClass::Image:
  case TNvItemClass::Line:
  case TNvItemClass::Rectangle:
  case TNvItemClass::Arc:
  case TNvItemClass::PageMark:
    return true;
  default:
    return false;
  }
}

void TNvUserSymbol::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, FBlock.Bytes(), [this](TNvRecord &R) {
    if (R.Has(1))
      ReadItemEntries(R.Stream(), *this, "Error reading user symbol", AcceptsObject);
  });
}

} // namespace nv
