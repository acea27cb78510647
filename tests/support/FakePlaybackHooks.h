// Playback hooks for tests: they record which whole-score steps ran, in order.
#pragma once

#include <string>
#include <vector>

#include "model/NvPlaybackHooks.h"

namespace nv::test {

class TFakePlaybackHooks : public INvPlaybackHooks
{
public:
  std::vector<std::string> Calls;

  void BuildPlayOrder(TNvScore &) override { Calls.push_back("BuildPlayOrder"); }
  void BuildDynamics(TNvScore &) override { Calls.push_back("BuildDynamics"); }
  void ApplyDynamicsToVelocities(TNvScore &) override
  {
    Calls.push_back("ApplyDynamicsToVelocities");
  }
  void RealizeOrnaments(TNvScore &) override { Calls.push_back("RealizeOrnaments"); }
};

} // namespace nv::test
