/*
 * Plays one file through a hidden view. The first Start builds score, view and route together;
 * later starts reuse them, whatever File they are given. A run ends in Finish, reached from Stop
 * or from Poll once FEnded or the route's stop request is seen. SetPlayClock may come before or
 * after the first Start.
 */
#include "app/settings/TestPlayback.h"

#include "model/NvDocumentHost.h"
#include "model/score/NvScore.h"
#include "playback/NvMidiRoute.h"
#include "view/NvWindow.h"

namespace nv {

TTestPlayback::TTestPlayback(TMidiOutput &Output, std::function<bool()> Open,
                             std::function<void()> Close)
    : FOutput(Output), FOpen(std::move(Open)), FClose(std::move(Close))
{
}

TTestPlayback::~TTestPlayback()
{
  if (FView)
    FView->StopPlay();
  if (FRunning && FClose)
    FClose();
}

void TTestPlayback::Start(const std::string &File)
{
  if (!FScore) {
    static TNvDefaultDocumentHost Host;
    auto Score = std::make_unique<TNvScore>();
    ApplyDocumentDefaults(*Score);
    ConnectDocumentHost(*Score, Host);
    Score->LoadFromFile(File);
    FView = new TNvWindow(&FHost);
    FView->SetParent(&FHost);
    FView->SetStyle(wsRealTime);
    FView->SetPlayClock(FClock);
    FView->SetScore(Score.get());
    FScore = std::move(Score);
    FRoute = std::make_unique<TNvMidiRoute>(FOutput, FOpen);
    FRoute->Attach(*FView);
    FView->OnStopPlay = [this](TObject *) { FEnded = true; };
  }
  FView->StopPlay();
  FRoute->SetStopRequested(false);
  // Cleared after StopPlay, whose event could set it again, and before StartPlay, so that an early
  // end is not lost to Poll.
  FEnded = false;
  FView->GotoBeginning();
  FRunning = true;
  FView->StartPlay();
}

void TTestPlayback::SetPlayClock(INvPlayClock *Clock)
{
  FClock = Clock;
  if (FView)
    FView->SetPlayClock(Clock);
}

void TTestPlayback::Stop()
{
  if (FRunning)
    Finish();
}

bool TTestPlayback::Poll()
{
  if (!FRunning || !(FEnded || FRoute->StopRequested()))
    return false;
  Finish();
  return true;
}

void TTestPlayback::Finish()
{
  FView->StopPlay();
  FRunning = false;
  if (FClose)
    FClose();
}

} // namespace nv
