#include "platform/audio/AudioDecoding.h"

#include <deque>
#include <thread>

#include "platform/audio/AudioDecoders.h"

namespace nv {

namespace {

// The decoding thread, started with the first decoding and ended at exit;
// whatever is still queued then is finished as not decoded.
class TDecodingQueue
{
public:
  ~TDecodingQueue()
  {
    {
      std::lock_guard<std::mutex> Guard(FLock);
      FQuit = true;
      for (const auto &Job : FJobs)
        Job->Cancel();
    }
    FWake.notify_all();
    if (FThread.joinable())
      FThread.join();
  }

  void Add(std::shared_ptr<TAudioDecoding> Job)
  {
    {
      std::lock_guard<std::mutex> Guard(FLock);
      FJobs.push_back(std::move(Job));
      if (!FThread.joinable())
        FThread = std::thread([this] { Work(); });
    }
    FWake.notify_one();
  }

private:
  void Work()
  {
    std::unique_lock<std::mutex> Lock(FLock);
    for (;;) {
      FWake.wait(Lock, [this] { return FQuit || !FJobs.empty(); });
      if (FJobs.empty())
        return;
      std::shared_ptr<TAudioDecoding> Job = std::move(FJobs.front());
      FJobs.pop_front();
      Lock.unlock();
      Job->Run();
      Job.reset();
      Lock.lock();
    }
  }

  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<std::shared_ptr<TAudioDecoding>> FJobs;
  bool FQuit = false;
  std::thread FThread;
};

TDecodingQueue &Queue()
{
  static TDecodingQueue Instance;
  return Instance;
}

} // namespace

std::shared_ptr<TAudioDecoding> TAudioDecoding::Begin(TAudioFormat Format, TBytes Bytes)
{
  auto Decoding = std::make_shared<TAudioDecoding>(Format, std::move(Bytes));
  Queue().Add(Decoding);
  return Decoding;
}

TAudioDecoding::TAudioDecoding(TAudioFormat Format, TBytes Bytes)
    : FFormat(Format), FBytes(std::move(Bytes))
{
}

void TAudioDecoding::Wait() const
{
  std::unique_lock<std::mutex> Lock(FLock);
  FDoneSignal.wait(Lock, [this] { return Done(); });
}

const TAudioClip *TAudioDecoding::Clip() const noexcept
{
  return Done() && FClip ? &*FClip : nullptr;
}

void TAudioDecoding::Run() noexcept
{
  if (Done())
    return;
  try {
    if (FCancelled)
      throw EAudioError("The sound's decoding was cancelled");
    static const std::vector<uint8_t> kNone;
    const std::vector<uint8_t> &Bytes = FBytes ? *FBytes : kNone;
    if (Bytes.empty())
      throw EAudioError("The sound holds no data");
    FClip = FFormat == TAudioFormat::Wave
                ? DecodeWave(Bytes.data(), Bytes.size(), {}, &FCancelled)
                : DecodeWindowsMedia(Bytes.data(), Bytes.size(), {}, &FCancelled);
  } catch (const Exception &E) {
    FError = E.Message();
  } catch (const std::bad_alloc &) {
    FError = "Out of memory for the sound";
  } catch (...) {
    FError = "The sound cannot be decoded";
  }
  Finish();
}

void TAudioDecoding::Finish()
{
  FBytes.reset();
  {
    std::lock_guard<std::mutex> Guard(FLock);
    FDone.store(true, std::memory_order_release);
  }
  FDoneSignal.notify_all();
}

} // namespace nv
