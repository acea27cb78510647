// The "Playback" panel: the metronome switch, the tempo scale (25 % to
// 200 %) and the transposition (-12 to +12 semitones) of the active
// document's view, and the music's total and elapsed time. Its controls
// stand on the client panel PClient, which the main window either leaves on
// this form (floating) or puts on its tool sheet (docked). Without an open
// document the controls change nothing. Section "FPlaying": Bounds and
// ButtonAlign.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/main/ToolPanels.h"
#include "platform/gui/Forms.h"

namespace nv {

class TFProgramModule;
class TKaCharButton;
class TKaFormLanguage;
class TKaImageTrack;
class TLabel;
class TPanel;
class TSettingsStore;
class TShape;
class TNvWindow;

// The tempo track's hint: "<word> = 50% * 120 = 60".
std::string TempoHintText(const std::string &Word, int TempoScale, int PieceTempo);

class TFPlaying : public TForm, public IToolPanelForm
{
public:
  TFPlaying(TFProgramModule &Main, TSettingsStore &Store);
  // Writes the bounds.
  ~TFPlaying() override;

  TKaFormLanguage *FLPlaying;
  TPanel *PClient;
  TKaCharButton *CBMetronome;
  TShape *SFullTime;
  TShape *SFullTime1;
  TLabel *LFullTime;
  TShape *SPlayTime;
  TShape *SPlayTime1;
  TLabel *LPlayTime;
  TKaImageTrack *TBTempo; // position = -tempo scale
  TLabel *LTempo200;
  TLabel *LTempo100;
  TLabel *LTempo25;
  TKaImageTrack *TBTone; // position = -transposition
  TLabel *LTone12;
  TLabel *LTone0;
  TLabel *LTone_12;
  TPanel *PEqualizer; // never shown
  std::array<TKaImageTrack *, 10> TBEqualizer{};

  // The tracks' values, which Play gives the view.
  int TempoScale() const;
  int Tone() const;

  void ShowTotalTime(double Milliseconds);
  void ShowPlayTime(double Milliseconds);
  // The hints from the active view, and the tracks moved to its values
  // without acting on it again.
  void UpdateTempoHint();
  void UpdateToneHint();

  void TBTempoChange();
  // The view's scale (the track and the labels 200%, 100%, 25%).
  void SetTempoScale(int Scale);
  void TBToneChange();
  // The view's transposition (the track and the labels +12, 0, -12).
  void SetTone(int Tone);
  void CBMetronomeClick();
  void FormKeyDown(std::uint16_t &Key, TShiftState Shift);

  // 0: a row, 1: a column (floating only; docked panels are a row).
  int ButtonAlign() const { return FButtonAlign; }
  void ToggleButtonAlign();
  void ArrangeControls();
  // Docked, floated or the tool panel turned.
  void ApplyToolPanelLayout() override { ArrangeControls(); }
  // The client size the arrangement wants: a row is the time boxes and
  // 100 pixels wide and 64 pixels and the frame high, a column 64 pixels
  // and the frame wide and the tracks and 25 pixels below the time boxes;
  // never so small that it cuts a control.
  TSize PreferredClientSize() const;
  // Whether PClient stands on a tool sheet; the arrangement is a row then.
  bool Docked() const;

  // The skin's first caption button: back into the tool sheet (the main
  // window's docking sets it).
  std::function<void()> OnAttach;

protected:
  void DoCreate() override;
  void DoShow() override;
  // A window left out of reach off the screen's left or top comes back.
  void Resize() override;
  // With the focus the panel is the active tool (its sheet decides the
  // context help); without it, or closed, it is not.
  void Activate() override;
  void Deactivate() override;
  void DoClose(TCloseAction &Action) override;

private:
  TNvWindow *ActiveView() const;
  void ShowTrackHint(TKaImageTrack &Track);

  TFProgramModule &FMain;
  TSettingsStore &FStore;
  int FButtonAlign = 0;
  bool FUpdating = false;
  // No stored place yet: the first show puts the panel beside the score.
  bool FPlaceOnShow = false;
};

} // namespace nv
