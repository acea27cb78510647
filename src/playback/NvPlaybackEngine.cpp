// The playback subsystem's side of the score: the hooks through which
// TNvScore's playback steps reach the play order, the dynamics and the
// ornament realisation. They are every score's default (NvPlaybackHooks.h).
#include "model/NvPlaybackHooks.h"
#include "playback/NvDynamics.h"
#include "playback/NvPlayOrder.h"

namespace nv {

namespace {

class TNvPlaybackEngineHooks final : public INvPlaybackHooks
{
public:
  void BuildPlayOrder(TNvScore &Score) override { BuildScorePlayOrder(Score); }
  void BuildDynamics(TNvScore &Score) override { BuildScoreDynamics(Score); }
  void ApplyDynamicsToVelocities(TNvScore &Score) override { ApplyScoreVelocities(Score); }
  void RealizeOrnaments(TNvScore &Score) override { RealizeScoreOrnaments(Score); }
};

} // namespace

INvPlaybackHooks &PlaybackEngineHooks()
{
  static TNvPlaybackEngineHooks Hooks;
  return Hooks;
}

} // namespace nv
