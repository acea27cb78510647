// The readers of embedded sounds: TWaveIn for WAV, TWMIn for Windows Media
// audio. A reader takes its source's bytes, decodes them on the decoding
// thread, and tells the output where in the clip to start.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioDecoding.h"
#include "platform/rtl/Streams.h"

namespace nv {

// Whole seconds of a decoding's clip, 0 when it cannot be played; waits
// for it.
int WholeSeconds(const TAudioDecoding &Decoding);

class TAudioReader
{
public:
  virtual ~TAudioReader();
  TAudioReader(const TAudioReader &) = delete;
  TAudioReader &operator=(const TAudioReader &) = delete;

  TAudioFormat Format() const { return FFormat; }
  // Takes a copy of the stream's bytes and begins decoding them; a
  // decoding of other bytes is dropped. The same bytes again keep the
  // decoding they have.
  void SetSource(const TMemoryStream &Stream);
  // The decoding of the source (nullptr before any); it never waits.
  std::shared_ptr<const TAudioDecoding> Decoding() const { return FDecoding; }

  // Whole seconds of the clip, 0 when it cannot be decoded; waits for the
  // decoding.
  int TotalTime() const;
  // Why the clip cannot be played (empty when it can); waits too.
  std::string Error() const;

  // Where in the clip an output starts, in milliseconds.
  double StartTimeMs() const { return FStartTimeMs; }
  void SetStartTimeMs(double Value);

protected:
  explicit TAudioReader(TAudioFormat Format) : FFormat(Format) {}

private:
  const TAudioFormat FFormat;
  TAudioDecoding::TBytes FSource;
  std::shared_ptr<TAudioDecoding> FDecoding;
  double FStartTimeMs = 0;
};

class TWaveIn final : public TAudioReader
{
public:
  TWaveIn() : TAudioReader(TAudioFormat::Wave) {}
};

class TWMIn final : public TAudioReader
{
public:
  TWMIn() : TAudioReader(TAudioFormat::WindowsMedia) {}
};

} // namespace nv
