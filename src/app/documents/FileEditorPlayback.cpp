// The document tab's playback: the active view plays with the metronome
// of the program's settings, a timer follows that view's play position
// every 10 ms (whichever view or tab is active meanwhile) and runs Stop
// once the music has ended, and the score's questions on
// dynamics and effects are answered from the settings.
#include "app/documents/FileEditor.h"

#include <algorithm>
#include <array>

#include "app/main/ProgramModule.h"
#include "platform/gui/Timer.h"
#include "playback/NvMidiOutputHandling.h"
#include "view/NvWindow.h"

namespace nv {
namespace {

constexpr TColor PlayingCursorColor = 0xFF71FF; // RGB(255, 113, 255)

std::uint8_t MidiByte(int Value)
{
  return std::uint8_t(std::clamp(Value, 0, 127));
}

} // namespace

void TFFileEditor::BuildFollowTimer()
{
  TFileEditor = new TTimer(this);
  TFileEditor->SetName("TFileEditor");
  TFileEditor->SetInterval(10);
  TFileEditor->SetEnabled(false);
  TFileEditor->OnTimer = [this](TObject *) { TFileEditorTimer(); };
}

void TFFileEditor::StartPlayback()
{
  TNvWindow *View = GetActiveView();
  if (!View)
    return;
  View->SetMetronome(FMain.PlayMetronome());
  View->SetMetronomeBytes({MidiByte(FMain.FirstVelocity()), MidiByte(FMain.OtherVelocity()),
                           MidiByte(FMain.FirstChannel()), MidiByte(FMain.OtherChannel()),
                           MidiByte(FMain.FirstTembr()), MidiByte(FMain.OtherTembr())});
  FRoute.SetStopRequested(false);
  View->StartPlay();
  FPlayingView = View;
  TFileEditor->SetEnabled(true);
  View->SetCursorType(ctPiece);
  View->SetCursorColor(PlayingCursorColor);
}

void TFFileEditor::StopPlayback()
{
  TFileEditor->SetEnabled(false);
  TNvWindow *View = FPlayingView;
  FPlayingView = nullptr;
  if (View) {
    View->SetCursorType(ctStaff);
    View->SetCursorColor(clYellow);
    View->StopPlay();
  }
}

bool TFFileEditor::CloseEditor()
{
  StopPlayback();
  Close();
  return true;
}

void TFFileEditor::TFileEditorTimer()
{
  if (FRoute.StopRequested()) {
    FRoute.SetStopRequested(false);
    // Not through the Stop action: the end of the music stops also when
    // the command states were updated after the view had finished. Only
    // this tab plays, so the stop ends its playback.
    FMain.MusicEnded();
    return;
  }
  TNvWindow *View = FPlayingView;
  if (!View || !View->Playing())
    return;
  try {
    View->FollowPlayback();
  } catch (const std::exception &) {
    // The next tick tries again.
  }
  if (View->Playing())
    FMain.ShowPlayTime();
}

TNvDynamicsSettings TFFileEditor::DynamicsSettings() const
{
  const TProgramDocuments &M = FMain;
  TNvDynamicsSettings S;
  const std::array<int, 13> Levels = {
      M.Piano(),        M.Pianissimo(), M.PianoPianissimo(), M.MezzoPiano(),      M.FortePiano(),
      M.MezzoForte(),   M.Forte(),      M.Fortissimo(),      M.ForteFortissimo(), M.SForzato(),
      M.ExtraForzato(), M.Forzando(),   M.SForzando()};
  std::copy(Levels.begin(), Levels.end(), S.Levels);
  S.Crechendo = M.Crechendo();
  S.Diminuendo = M.Diminuendo();
  S.Accentus = M.Accentus();
  S.Bracket = M.Bracket();
  S.Tremolo = M.Tremolo();
  S.Staccato = M.Staccato();
  S.Arpeggio = M.Arpeggio();
  S.Fermata = M.Fermata();
  S.ETremolo = M.ETremolo();
  S.ETrill = M.ETrill();
  return S;
}

int TFFileEditor::GetDinamics(TObject *, int ItemType, int Kind)
{
  return DynamicsAnswer(DynamicsSettings(), ItemType, Kind);
}

int TFFileEditor::GetEffects(TObject *, int ItemType, int)
{
  return EffectsAnswer(DynamicsSettings(), ItemType);
}

} // namespace nv
