#include "platform/audio/AudioReader.h"

#include <algorithm>
#include <cmath>

namespace nv {

TAudioReader::~TAudioReader()
{
  if (FDecoding)
    FDecoding->Cancel();
}

void TAudioReader::SetSource(const TMemoryStream &Stream)
{
  if (FSource && *FSource == Stream.Bytes())
    return;
  if (FDecoding)
    FDecoding->Cancel();
  FSource = std::make_shared<const std::vector<uint8_t>>(Stream.Bytes());
  FDecoding = TAudioDecoding::Begin(FFormat, FSource);
}

int WholeSeconds(const TAudioDecoding &Decoding)
{
  Decoding.Wait();
  const TAudioClip *Clip = Decoding.Clip();
  return Clip ? static_cast<int>(std::floor(Clip->Seconds())) : 0;
}

int TAudioReader::TotalTime() const
{
  return FDecoding ? WholeSeconds(*FDecoding) : 0;
}

std::string TAudioReader::Error() const
{
  if (!FDecoding)
    return {};
  FDecoding->Wait();
  return FDecoding->Error();
}

void TAudioReader::SetStartTimeMs(double Value)
{
  FStartTimeMs = std::isfinite(Value) ? std::max(Value, 0.0) : 0.0;
}

} // namespace nv
