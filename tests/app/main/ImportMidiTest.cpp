// The MIDI import options dialog: first use, stored choices, split key,
// what it copies into a score, the note pictures of the grid buttons.
#include <gtest/gtest.h>

#include "app/dialogs/ImportMidi.h"
#include "app/main/NameTables.h"
#include "components/controls/KaCharButton.h"
#include "model/score/NvScore.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Settings.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

namespace nv {
namespace {

class ImportMidiTest : public testing::Test
{
protected:
  void TearDown() override { ResetNameTables(); }
  std::unique_ptr<TFImportMIDI> Make()
  {
    return std::unique_ptr<TFImportMIDI>(CreateForm<TFImportMIDI>(nullptr, Store));
  }
  test::TempDir Dir;
  TSettingsStore Store{Dir / "settings"};
};

TEST_F(ImportMidiTest, FirstUseShowsTheDesignedChoices)
{
  auto D = Make();
  EXPECT_EQ(D->Caption(), "Import MIDI");
  EXPECT_TRUE(D->CBNotes[2]->Down());
  EXPECT_EQ(D->GetQuantize(), 32);
  EXPECT_FALSE(D->CBOneStaff->Checked());
  EXPECT_FALSE(D->CBTrackNames->Checked());
  EXPECT_TRUE(D->CBTriplet->Checked());
  EXPECT_TRUE(D->CBAutoClefs->Checked());
  EXPECT_TRUE(D->CBHideEmptyStaffs->Checked());
  EXPECT_EQ(D->CBSplitPointNote->Items().Count(), 12);
  EXPECT_EQ(D->CBSplitPointNote->Items().Strings(0), NoteNames[0]);
  EXPECT_EQ(D->CBSplitPointOctave->Items().Strings(D->CBSplitPointOctave->ItemIndex()), "5");
  EXPECT_EQ(D->GetSplitKey(), 60);
  EXPECT_TRUE(D->CBSplitPointNote->Enabled());
  // Nothing is written before the dialog goes.
  EXPECT_FALSE(Store.ValueExists("FImportMIDI", "Quantize"));
}

TEST_F(ImportMidiTest, ChoicesAreStoredWhenTheDialogGoesAndReadNextTime)
{
  {
    auto D = Make();
    D->SetQuantize(128);
    D->CBOneStaff->SetChecked(true);
    EXPECT_FALSE(D->CBSplitPointNote->Enabled());
    EXPECT_FALSE(D->CBSplitPointOctave->Enabled());
    D->CBTriplet->SetChecked(false);
    // The user's choices of the lists are written at once.
    D->CBSplitPointNote->SetItemIndex(11);
    D->CBSplitPointNote->OnChange(D->CBSplitPointNote);
    D->CBSplitPointOctave->SetItemIndex(8);
    D->CBSplitPointOctave->OnChange(D->CBSplitPointOctave);
    EXPECT_EQ(ReadRegInteger("FImportMIDI", "SplitPointOctave", 0, Store), 8);
    D->SetModalResult(mrCancel); // a cancel keeps the choices too
  }
  EXPECT_EQ(ReadRegInteger("FImportMIDI", "Quantize", 0, Store), 128);
  auto D = Make();
  EXPECT_TRUE(D->CBNotes[0]->Down());
  EXPECT_TRUE(D->CBOneStaff->Checked());
  EXPECT_FALSE(D->CBSplitPointNote->Enabled()); // opens disabled
  EXPECT_FALSE(D->CBTriplet->Checked());
  EXPECT_EQ(D->GetSplitKey(), 11 + 96 + 12);
  D->CBSplitPointNote->SetItemIndex(0);
  D->CBSplitPointOctave->SetItemIndex(0);
  EXPECT_EQ(D->GetSplitKey(), 12);

  TNvScore Score;
  D->CopyImportOptions(Score);
  EXPECT_EQ(Score.MidiImport.Quantize, 128);
  EXPECT_EQ(Score.MidiImport.OneStaff, 1);
  EXPECT_EQ(Score.MidiImport.Triplet, 0);
  EXPECT_EQ(Score.MidiImport.AutoClefs, 1);
  EXPECT_EQ(Score.MidiImport.HideEmpty, 1);
  EXPECT_EQ(Score.MidiImport.SplitKey, 12); // copied also while the lists are off
  EXPECT_EQ(Score.MidiImport.VoiceCount, 2);
}

// A stored index outside its list gives that list's default, so the split
// key stays a key of the lists.
TEST_F(ImportMidiTest, StaleSplitIndexesGiveTheDefaults)
{
  struct
  {
    int Note, Octave, Key;
  } Cases[] = {{15, 2, 0 + 24 + 12}, {3, 9, 3 + 48 + 12}, {-1, -7, 60}, {11, 8, 11 + 96 + 12}};
  for (const auto &C : Cases) {
    WriteRegInteger("FImportMIDI", "SplitPointNote", C.Note, Store);
    WriteRegInteger("FImportMIDI", "SplitPointOctave", C.Octave, Store);
    auto D = Make();
    EXPECT_EQ(D->GetSplitKey(), C.Key) << C.Note << " " << C.Octave;
  }
}

TEST_F(ImportMidiTest, GridsOutsideTheButtonsChangeNothing)
{
  WriteRegInteger("FImportMIDI", "Quantize", 48, Store);
  auto D = Make();
  EXPECT_EQ(D->GetQuantize(), 32);
  for (int Grid : {128, 64, 32, 16, 8}) {
    D->SetQuantize(Grid);
    EXPECT_EQ(D->GetQuantize(), Grid);
  }
  D->SetQuantize(7);
  EXPECT_EQ(D->GetQuantize(), 8);
}

TEST_F(ImportMidiTest, EachGridButtonShowsItsWholeNote)
{
  ASSERT_TRUE(RegisterMusicFonts(test::ProgramDir()));
  auto D = Make();
  for (TKaCharButton *B : D->CBNotes) {
    TBitmap Shot(B->Width(), B->Height());
    Shot.Canvas().Brush().SetColor(clWhite);
    Shot.Canvas().FillRect(TRect{0, 0, B->Width(), B->Height()});
    B->PaintTo(Shot.Canvas());
    // The ink inside the frame: head and stem, not a stem's top cut off by
    // the button's foot.
    int Top = B->Height(), Bottom = -1, Ink = 0;
    for (int Y = 3; Y < B->Height() - 3; ++Y)
      for (int X = 3; X < B->Width() - 3; ++X)
        if (const TColor C = Shot.Pixel(X, Y);
            GetRValue(C) < 90 && GetGValue(C) < 90 && GetBValue(C) < 90) {
          Top = std::min(Top, Y);
          Bottom = std::max(Bottom, Y);
          ++Ink;
        }
    EXPECT_GE(Bottom - Top, 15) << B->Name();
    EXPECT_GE(Ink, 40) << B->Name();
  }
}

} // namespace
} // namespace nv
