// The master volume track bar TBVolume on the Tools toolbar (item
// MIVolume): it sets the output's level and the setting Play\Volume; a press
// on its lower part jumps to one of six steps across it.
#include "app/main/ProgramDocuments.h"

#include "app/panels/TrackPictures.h"
#include "components/controls/KaImageTrack.h"
#include "components/menus/KaMenu.h"
#include "components/menus/KaMenuItem.h"
#include "playback/NvMidiOutputHandling.h"

namespace nv {
namespace {

constexpr int VolumeWidth = 72;
constexpr int VolumeHeight = 24; // presses below 16 pixels step the level
constexpr int VolumeGroove = 16;
constexpr int VolumeThumb = 10;

} // namespace

void TProgramDocuments::BuildVolumeControl()
{
  TBVolume = new TKaImageTrack(this);
  TBVolume->SetName("TBVolume");
  TBVolume->SetOrientation(toHorizontal);
  TBVolume->SetBounds(0, 0, VolumeWidth, VolumeHeight);
  TBVolume->SetColor(MTTools->Item()->Color()); // the bar's own face
  DrawTrackPictures(*TBVolume, VolumeGroove, VolumeThumb);
  TBVolume->SetMin(0);
  TBVolume->SetMax(65535);
  TBVolume->OnChange = [this](TObject *) {
    if (!FShowingVolume)
      MidiOutputHandling().VolumeChange(TBVolume->Position());
  };
  TBVolume->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft)
      return;
    if (const auto Step = TNvMidiOutputHandling::VolumePressPosition(X, Y, TBVolume->ClientWidth()))
      TBVolume->SetPosition(*Step);
  };
  MenuItem("MIVolume")->SetControl(TBVolume);
}

void TProgramDocuments::ShowStoredVolume(int Volume)
{
  FShowingVolume = true;
  TBVolume->SetPosition(Volume);
  FShowingVolume = false;
}

} // namespace nv
