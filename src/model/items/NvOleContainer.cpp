/*
 * Reads, holds and copies the bytes of an embedded object and tells the owning score when they
 * change. The page object wires its container's OnChanged to ContainerChanged, which finds the
 * score through the owner and refreshes it. Loading replaces the bytes without that notification,
 * while assigning and destroying send it.
 */
#include "model/items/NvOleContainer.h"

#include <algorithm>
#include <array>

#include "model/native/NvRecordReader.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvScore.h"
#include "platform/rtl/Streams.h"

namespace nv {

// ----------------------------------------------------------- TOleContainer

namespace {

// The first bytes of every compound file.
constexpr std::array<uint8_t, 8> kCompoundFileSignature = {0xD0, 0xCF, 0x11, 0xE0,
                                                           0xA1, 0xB1, 0x1A, 0xE1};
// A compound file is at least its header sector.
constexpr uint32_t kMinCompoundFile = 512;

} // namespace

void TOleContainer::LoadFromStream(TStream &Stream)
{
  // Cleared first, so a raise at any check below leaves no object.
  FStorage.clear();
  if (Stream.ReadU32() != kStreamSignature)
    throw Exception("Invalid stream format");
  const uint32_t Aspect = Stream.ReadU32();
  const uint32_t Size = Stream.ReadU32();
  const int64_t Left = Stream.Size() - Stream.Position();
  // Checked before ReadBytes, so a false size never leads to a huge allocation.
  if (Size > Left || Size > kMaxEmbeddedBytes)
    throw ERecordError("Embedded object larger than its record");
  std::vector<uint8_t> Storage = Stream.ReadBytes(Size);
  // The length test must come first, as the comparison reads eight bytes.
  if (Storage.size() < kMinCompoundFile ||
      !std::equal(kCompoundFileSignature.begin(), kCompoundFileSignature.end(), Storage.begin()))
    throw Exception("The embedded object is not an OLE storage");
  FDrawAspect = Aspect;
  FStorage = std::move(Storage);
}

void TOleContainer::DestroyObject()
{
  FStorage.clear();
  Changed();
}

void TOleContainer::Assign(const TPersistent &Source)
{
  if (const auto *Other = dynamic_cast<const TOleContainer *>(&Source)) {
    // Assigning to itself changes nothing and sends no notification.
    if (Other != this) {
      FDrawAspect = Other->FDrawAspect;
      FStorage = Other->FStorage;
      Changed();
    }
    return;
  }
  TPersistent::Assign(Source);
}

void TOleContainer::Changed()
{
  if (OnChanged)
    OnChanged(this);
}

// ------------------------------------------------------------ TNvOleObject

TNvOleObject::TNvOleObject(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itOleObject);
  SetRecordSize(kBlockSize);
  FContainer.OnChanged = [this](TObject *) { ContainerChanged(); };
}

TNvOleObject::~TNvOleObject()
{
  // Left set for good, so nothing reaches for the score while the members are destroyed.
  FNotifying = true;
}

void TNvOleObject::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is an embedded object
  // Copied after the record, so the notification it sends finds the new box in place.
  FContainer.Assign(dynamic_cast<const TNvOleObject &>(Source).FContainer);
}

void TNvOleObject::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    if (R.Has(1))
      FContainer.LoadFromStream(R.Stream());
  });
}

TNvScore *TNvOleObject::OwningScore() const
{
  TNvItemOwner *Holder = Owner();
  if (!Holder)
    return nullptr;
  if (auto *Score = dynamic_cast<TNvScore *>(Holder))
    return Score;
  if (auto *Part = dynamic_cast<TNvPart *>(Holder))
    return Part->Score();
  // Reached only when the owner is neither score nor part; a measure without a part gives nullptr.
  if (TNvMeasure *Measure = Holder->OwnerAsMeasure())
    return Measure->Part() ? Measure->Part()->Score() : nullptr;
  return nullptr;
}

void TNvOleObject::ContainerChanged()
{
  if (FNotifying)
    return;
  FNotifying = true;
  // Resets the guard on every way out, even when a call into the score raises.
  struct TClear
  {
    bool &Flag;
    ~TClear() { Flag = false; }
  } Clear{FNotifying};
  if (TNvScore *Score = OwningScore()) {
    Score->InvalidateWindows();
    Score->Changed();
  }
}

} // namespace nv
