// Embedded OLE objects. TOleContainer keeps an object as the container
// stream stores it: the drawing aspect and the bytes of the compound-file
// storage that holds the object. Nothing here activates, runs or converts the
// object: a document never starts a program. TNvOleObject (type 161) is the
// page object that holds one container.
#pragma once

#include <cstdint>
#include <vector>

#include "model/items/NvItem.h"
#include "model/items/NvPageObjects.h"
#include "platform/rtl/Classes.h"

namespace nv {

class TNvScore;

class TOleContainer : public TPersistent
{
public:
  // "BDOC", the container stream's signature.
  static constexpr uint32_t kStreamSignature = 0x434F4442;
  static constexpr uint32_t kContentAspect = 1;

  TOleContainer() = default;

  bool HasObject() const { return !FStorage.empty(); }
  uint32_t DrawAspect() const { return FDrawAspect; }
  // The compound-file storage that holds the object.
  const std::vector<uint8_t> &Storage() const { return FStorage; }

  // Reads the container stream format at the stream's position: "BDOC",
  // u32 drawing aspect, u32 size N, N bytes of storage. A wrong signature
  // raises "Invalid stream format"; a size beyond the stream or the embedded
  // limit, or bytes that are no compound file, raise as well; the container
  // then holds no object.
  void LoadFromStream(TStream &Stream);
  void DestroyObject();

  // From another container: a copy of its object.
  void Assign(const TPersistent &Source) override;

  // Raised after each change of the object, except while it is read.
  TNotifyEvent OnChanged;

private:
  void Changed();

  uint32_t FDrawAspect = kContentAspect;
  std::vector<uint8_t> FStorage;
};

// Type 161, an embedded object on a page.
class TNvOleObject : public TNvItem
{
public:
  static constexpr uint16_t kBlockSize = 16;

  explicit TNvOleObject(TNvItemOwner *AOwner);
  ~TNvOleObject() override;

  NV_PAGE_BOX_FIELDS
  NV_ITEM_FIELD(uint16_t, Page, 8)
  NV_ITEM_FIELD(uint8_t, Flags, 10)

  bool BehindMusic() const { return (Flags() & 1) != 0; }

  TOleContainer &Container() { return FContainer; }
  const TOleContainer &Container() const { return FContainer; }

  // The record and a copy of the source's object.
  void Assign(const TPersistent &Source) override;
  void LoadFromStream(TStream &Stream) override;

  // The score the object belongs to: its owner, or the score of the part or
  // measure that holds it; nullptr for none.
  TNvScore *OwningScore() const;

private:
  // The container's OnChanged: repaint the score's views and tell the score.
  void ContainerChanged();

  TOleContainer FContainer;
  bool FNotifying = false; // re-entry guard, also set while destroyed
};

} // namespace nv
