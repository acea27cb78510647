// Items loaded into a measure take their voice address from the measure:
// the part's index and the flat index of the staff's voice.
#include <gtest/gtest.h>

#include "model/score/NvMeasure.h"
#include "model/score/NvPart.h"
#include "model/score/NvPiece.h"
#include "model/score/NvScore.h"
#include "model/score/NvStaff.h"

namespace nv {
namespace {

TEST(MeasureVoiceAddressTest, PartAndFlatVoiceComeFromTheMeasure)
{
  TNvScore Score;
  Score.BeginUpdate();
  TNvPiece *Piece = Score.AddPiece();
  Piece->AddPart();
  TNvPart *Part = Piece->AddPart();
  TNvStaff *Lower = Part->AddStaff();
  while (Lower->VoiceCount() < 2)
    Lower->AddVoice();
  TNvMeasure *Measure = Part->GetMeasure(0) ? Part->GetMeasure(0) : TNvMeasure::Create(Part);

  const TNvVoice *Voice = Lower->GetVoice(1);
  ASSERT_NE(Voice, nullptr);
  const TNvVoiceAddress A =
      Measure->VoiceAddressOf(MakeStaffVoice(static_cast<uint8_t>(Lower->GetIndex()), 1));
  EXPECT_EQ(A.Part, Part->GetIndex());
  EXPECT_EQ(A.Staff, Lower->GetIndex());
  EXPECT_EQ(A.StaffVoice, 1);
  EXPECT_EQ(A.Voice, Voice->FlatIndex());

  // A byte naming no staff of the part keeps the part and voice 0.
  const TNvVoiceAddress None = Measure->VoiceAddressOf(MakeStaffVoice(9, 3));
  EXPECT_EQ(None.Part, Part->GetIndex());
  EXPECT_EQ(None.Voice, 0);
  Score.EndUpdate();
}

} // namespace
} // namespace nv
