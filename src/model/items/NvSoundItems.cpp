#include "model/items/NvSoundItems.h"

#include <algorithm>

#include "model/items/NvPageObjects.h"
#include "model/native/NvRecordReader.h"
#include "platform/audio/AudioOut.h"
#include "platform/audio/AudioReader.h"

namespace nv {

// ---------------------------------------------------------------- TNvSound

TNvSound::TNvSound(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itSound);
  SetRecordSize(kBlockSize);
}

// The output stops before the reader it plays goes.
TNvSound::~TNvSound()
{
  FOutput.reset();
  FReader.reset();
}

void TNvSound::PreparePlayer()
{
  std::lock_guard<std::mutex> Guard(FPlayerLock);
  if (!FOutput)
    FOutput = std::make_unique<TDXAudioOut>();
  const uint8_t Kind = Format();
  if (Kind == sfWave || Kind == sfWindowsMedia1 || Kind == sfWindowsMedia2) {
    const bool Wave = Kind == sfWave;
    if (FReader && (dynamic_cast<TWaveIn *>(FReader.get()) != nullptr) != Wave) {
      if (FOutput->Input() == FReader.get())
        FOutput->SetInput(nullptr);
      FReader.reset();
    }
    if (!FReader) {
      if (Wave)
        FReader = std::make_unique<TWaveIn>();
      else
        FReader = std::make_unique<TWMIn>();
    }
  } else if (!FReader) {
    return;
  }
  FReader->SetSource(FAudio);
  if (FOutput->Input() != FReader.get())
    FOutput->SetInput(FReader.get());
}

int TNvSound::LengthSeconds()
{
  PreparePlayer();
  std::shared_ptr<const TAudioDecoding> Decoding;
  {
    std::lock_guard<std::mutex> Guard(FPlayerLock);
    if (FReader)
      Decoding = FReader->Decoding();
  }
  // Waited for without the lock: playback may prepare meanwhile.
  return Decoding ? WholeSeconds(*Decoding) : 0;
}

void TNvSound::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source); // raises unless Source is a sound
  const auto &Sound = dynamic_cast<const TNvSound &>(Source);
  if (&Sound == this)
    return;
  FAudio.Clear();
  FAudio.WriteBytes(Sound.FAudio.Bytes());
  FAudio.SetPosition(0);
}

void TNvSound::LoadFromStream(TStream &Stream)
{
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    if (!R.Has(1))
      return;
    TStream &S = R.Stream();
    const uint32_t Low = S.ReadU32();
    const uint32_t High = S.ReadU32();
    // A count beyond 63 bits cannot be right; it fails the check as negative.
    const int64_t Count = static_cast<int64_t>((uint64_t(High) << 32) | Low);
    CheckPayloadLength(R, Count, "Sound data larger than its record");
    FAudio.Clear();
    FAudio.WriteBytes(S.ReadBytes(Count));
    FAudio.SetPosition(0);
  });
}

// ------------------------------------------------------------ TNvMIDIEvent

TNvMIDIEvent::TNvMIDIEvent(TNvItemOwner *AOwner) : TNvItem(AOwner)
{
  SetItemType(itMIDIEvent);
  SetRecordSize(kBlockSize);
}

void TNvMIDIEvent::SetData(const uint8_t *Bytes, size_t Count)
{
  Count = std::min<size_t>(Count, UINT16_MAX);
  FData.assign(Bytes, Bytes + Count);
  SetU16(2, static_cast<uint16_t>(Count));
}

void TNvMIDIEvent::Assign(const TPersistent &Source)
{
  TNvItem::Assign(Source);
  FData = dynamic_cast<const TNvMIDIEvent &>(Source).FData;
}

void TNvMIDIEvent::LoadFromStream(TStream &Stream)
{
  FData.clear();
  ReadRecord(Stream, Record(), [this](TNvRecord &R) {
    if (R.Has(1))
      FData = R.Stream().ReadBytes(DataLength());
  });
  // Old records state a length but keep no bytes; a cut record loses them.
  // Playback sends DataLength() bytes of Data(), so the two must agree.
  SetU16(2, static_cast<uint16_t>(FData.size()));
}

} // namespace nv
