// The HideEmpty option of the MIDI import: the first pagination after the
// import hides the staves that are empty in a system, and only that one
// pagination decides which staves may be hidden.
#include "model/import/MidiImportFixture.h"

#include "layout/NvCalcRecords.h"

namespace nv::test {
namespace {

using MidiImportHideEmpty = MidiImportFixture;

// Two tracks: forty quarter notes, and one note at the start.
MidiBytes TwoTracks()
{
  MidiTrack Busy;
  for (uint32_t I = 0; I < 40; ++I)
    Busy.Note(I * 96, 96, 72);
  return MidiFile(1, 96, {Busy, MidiTrack().Note(0, 96, 60, 100, 1)});
}

// Whether some staff line of the part at PartIndex is hidden on a page.
bool SomeLineHidden(TNvScore &Score, int PartIndex)
{
  for (int P = 0; P < Score.PageCount; ++P)
    for (const TNvCalcLine *Line : Score.PageRecords()[static_cast<size_t>(P)]->Lines.InUse())
      if (Line->SystemPart && Line->SystemPart->Part &&
          Line->SystemPart->Part->GetIndex() == PartIndex && !(Line->Flags & kLineVisible))
        return true;
  return false;
}

TEST_F(MidiImportHideEmpty, TheFirstPaginationHidesEmptyStaves)
{
  Score.MidiImport.HideEmpty = 1;
  Import(TwoTracks());
  ASSERT_EQ(Piece().PartCount(), 2);
  EXPECT_FALSE(Score.HideEmptyOnce) << "consumed by the pagination after the import";
  EXPECT_FALSE(Piece().HideEmpty().empty());
  EXPECT_FALSE(SomeLineHidden(Score, 0));
  EXPECT_TRUE(SomeLineHidden(Score, 1)) << "the second track is empty after its first note";
}

TEST_F(MidiImportHideEmpty, WithoutTheOptionEveryStaffShows)
{
  Score.MidiImport.HideEmpty = 0;
  Import(TwoTracks());
  EXPECT_FALSE(Score.HideEmptyOnce);
  EXPECT_TRUE(Piece().HideEmpty().empty());
  EXPECT_FALSE(SomeLineHidden(Score, 1));
}

} // namespace
} // namespace nv::test
