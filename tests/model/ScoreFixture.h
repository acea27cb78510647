// A score with one attached fake view and a recording host, for the score
// tests of this folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "model/NvDocumentHost.h"
#include "model/score/NvColumn.h"
#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"
#include "support/FakeDocumentHost.h"
#include "support/FakeScoreView.h"

namespace nv::test {

class ScoreFixture : public ::testing::Test
{
protected:
  ScoreFixture()
  {
    Score.AttachWindow(&View);
    ConnectDocumentHost(Score, Host);
  }
  ~ScoreFixture() override { DisconnectDocumentHost(Score); }

  // A piece with a part holding Staves staves of one voice each and one measure.
  TNvPart *MakePart(int Staves = 1)
  {
    TNvPiece *Piece = Score.PieceCount() ? Score.GetPiece(0) : Score.AddPiece();
    TNvPart *Part = Piece->AddPart();
    for (int I = 0; I < Staves; ++I)
      Part->AddStaff()->AddVoice();
    Part->AddMeasure();
    return Part;
  }

  TFakeScoreView View;
  TNvScore Score;
  TFakeDocumentHost Host;
};

} // namespace nv::test
