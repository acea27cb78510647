// One decoding of an embedded sound's bytes, shared by the reader that asked
// for it and the outputs that play it. Decodings run one after another on
// the decoding thread, in the order they were begun, never on the thread
// that begins them or plays them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace nv {

enum class TAudioFormat
{
  Wave,
  WindowsMedia
};

class TAudioDecoding
{
public:
  using TBytes = std::shared_ptr<const std::vector<uint8_t>>;

  // Queues the decoding of Bytes (held until it has run).
  static std::shared_ptr<TAudioDecoding> Begin(TAudioFormat Format, TBytes Bytes);

  TAudioDecoding(TAudioFormat Format, TBytes Bytes);
  TAudioDecoding(const TAudioDecoding &) = delete;
  TAudioDecoding &operator=(const TAudioDecoding &) = delete;

  bool Done() const noexcept { return FDone.load(std::memory_order_acquire); }
  void Wait() const;
  // Once done: the clip, or nullptr when it cannot be played, and why.
  const TAudioClip *Clip() const noexcept;
  const std::string &Error() const noexcept { return FError; }
  // Nobody needs the clip any more: a queued decoding is skipped, a running
  // one ends at its next block.
  void Cancel() noexcept { FCancelled = true; }

  // Decodes now, on the calling thread (the decoding thread's work).
  void Run() noexcept;

private:
  void Finish();

  const TAudioFormat FFormat;
  TBytes FBytes;
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FDone{false};
  std::optional<TAudioClip> FClip;
  std::string FError;
  mutable std::mutex FLock;
  mutable std::condition_variable FDoneSignal;
};

} // namespace nv
