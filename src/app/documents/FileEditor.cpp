#include "app/documents/FileEditor.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "app/documents/DocumentLinks.h"
#include "app/main/NameTables.h"
#include "app/main/ProgramModule.h"
#include "components/skins/SkinTemplates.h"
#include "components/text/KaLanguage.h"
#include "model/NvScore.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Timer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FilePaths.h"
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

TFFileEditor::TFFileEditor(TFProgramModule *Main)
    : TForm(Main), FMain(*Main),
      FRoute(*Main->MOScore, [Main] { return Main->MidiOutputHandling().OpenMidiOut(); })
{
  ApplyFormSkin(this, 0);
  FLFileEditor = new TKaFormLanguage(this);
  FLFileEditor->SetName("FLFileEditor");
  // Every tab reads the one record, whatever its numbered form name.
  FLFileEditor->SetFormName("FFileEditor");

  PClient = new TPanel(this);
  PClient->SetName("PClient");
  PClient->SetParent(this);
  PClient->SetAlign(alClient);
  PClient->SetBevelOuter(bvNone);
  PEditor = new TPanel(this);
  PEditor->SetName("PEditor");
  PEditor->SetParent(PClient);
  PEditor->SetAlign(alClient);
  PEditor->SetBevelOuter(bvNone);

  NvScore = new TNvScore(this);
  NvScore->SetName("NvScore");
  ApplyDocumentDefaults(*NvScore);
  NvScore->SetNoteNames(std::string(NoteLetters.begin(), NoteLetters.end()));
  NvScore->SetFlazholetName(Main->FlazholetName());
  NvScore->SetFrameOrientation(TNvFrameOrientation(Main->FrameOrientation()));
  NvScore->SetTabulatureStyle(TNvTabulatureStyle(Main->TabulatureStyle()));
  NvScore->SetAddState(TNvAddState(Main->AddState()));
  ConnectDocumentHost(*NvScore, *this);

  // The view is attached before the score loads: the readers lay the
  // document out through it.
  NvWindow = new TNvWindow(this);
  NvWindow->SetName("NvWindow");
  NvWindow->SetParent(PEditor);
  NvWindow->SetAlign(alClient);
  NvWindow->SetCursorColor(clYellow);
  NvWindow->SetScore(NvScore);
  FRoute.Attach(*NvWindow);
  NvWindow->OnStopPlay = [this](TObject *) { FRoute.SetStopRequested(true); };
  NvWindow->OnZoomChanged = [this](TObject *) { FMain.UpdateCommandStates(); };
  NvWindow->OnActiveChanged = [this](TObject *) {
    FMain.ShowPlayTimes();
    FMain.UpdateNavigator();
  };

  TFileEditor = new TTimer(this);
  TFileEditor->SetName("TFileEditor");
  TFileEditor->SetInterval(10);
  TFileEditor->SetEnabled(false);
  TFileEditor->OnTimer = [this](TObject *) { TFileEditorTimer(); };
}

TFFileEditor::~TFFileEditor()
{
  TFileEditor->SetEnabled(false);
  if (NvWindow->Playing() || NvWindow->PlayThread())
    NvWindow->StopPlay();
  DisconnectDocumentHost(*NvScore);
}

void TFFileEditor::SetFileName(const std::string &Path)
{
  if (SameText(Path, FFileName))
    return;
  FFileName = Path;
  FOpenedFileName = Path;
  SetCaption(std::filesystem::path(Path).stem().string());
  LoadFile();
}

void TFFileEditor::LoadFile()
{
  NvScore->LoadFromFile(FFileName);
  // From now on an imported file is a document of that name.
  FFileName = std::filesystem::path(FFileName).replace_extension(".sfd").string();
  FModified = false;
  FLoadTick = std::uint32_t(GetTickCountMs());
}

TNvWindow *TFFileEditor::GetActiveView()
{
  return dynamic_cast<TNvWindow *>(NvScore->ActiveWindow());
}

int TFFileEditor::GetZoom()
{
  TNvWindow *View = GetActiveView();
  return View ? View->Zoom() : 100;
}

void TFFileEditor::SetZoom(int Value)
{
  if (TNvWindow *View = GetActiveView())
    View->SetZoom(Value);
}

void TFFileEditor::SetNoteNames(const std::string &Letters)
{
  NvScore->SetNoteNames(Letters);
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
  TFileEditor->SetEnabled(true);
  View->SetCursorType(ctPiece);
  View->SetCursorColor(PlayingCursorColor);
}

void TFFileEditor::StopPlayback()
{
  TFileEditor->SetEnabled(false);
  if (TNvWindow *View = GetActiveView()) {
    View->SetCursorType(ctStaff);
    View->SetCursorColor(clYellow);
    View->StopPlay();
    View->Invalidate();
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
    // The command itself, not its action: the end of the music stops also
    // when the command states were updated after the view had finished.
    FMain.AStopExecute();
    return;
  }
  TNvWindow *View = GetActiveView();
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

void TFFileEditor::ScoreChanged(TObject *)
{
  FModified = true;
  FMain.UpdateCommandStates();
  FMain.ShowTotalTime();
}

TNvDynamicsSettings TFFileEditor::DynamicsSettings() const
{
  const TFProgramModule &M = FMain;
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

void TFFileEditor::Recalculated(TObject *)
{
  FMain.RepaintNavigator();
}

void TFFileEditor::ActiveWindowChanged(TObject *)
{
  FMain.UpdateCommandStates();
}

std::string TFFileEditor::ParceLink(TObject *, const std::string &Link)
{
  return LinkDisplayText(Link, [this](TLinkWord W) { return FLFileEditor->GetString(int(W)); });
}

} // namespace nv
