// The modal "Settings" dialog: the MIDI devices with a test playback and the
// volume control, the metronome, the note and key names, the flageolet label,
// the chord-diagram orientation, the tablature view and the news. It edits a
// copy of the main window's settings; OK hands back what the user changed,
// Cancel nothing (a device chosen in the Output list is in use at once).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/DeviceDialogParts.h"
#include "app/settings/SettingsValues.h"
#include "platform/gui/Forms.h"

namespace nv {

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TKaCharButton;
class TKaFormLanguage;
class TKaPageControl;
class TKaTabSheet;
class TMidiInput;
class TMidiOutput;
class TRadioGroup;
class TTestButtons;
class TTestPlayback;
class TUpDown;

// What the dialog uses of the main window.
struct TSettingsDialogHost
{
  TProgramSettings &Settings;
  TMidiOutput &Output;
  TMidiInput &Input;
  std::function<bool()> OpenOutput;
  std::function<void()> CloseOutput;
  // The open scores take the new note names and music settings.
  std::function<void()> MusicSettingsChanged;
  std::function<void(const std::string &Topic)> ShowHelp;
  // The context help: the dialog's topics and rectangle when it shows (the
  // helper panel to be shown), and the window's own topics after it closed.
  std::function<void(const std::vector<std::string> &Topics, const TRect &Area)> HelperTopics;
  std::function<void()> Closed;
};

class TFSettingsModule : public TForm
{
public:
  TFSettingsModule(TComponent *AOwner, TSettingsDialogHost Host);
  ~TFSettingsModule() override;

  TKaPageControl *PCSettings = nullptr;
  TKaTabSheet *TSGeneral = nullptr, *TSDevices = nullptr, *TSRecord = nullptr, *TSMusic = nullptr,
              *TSSound = nullptr;
  TCheckBox *CBNews = nullptr;
  TComboBox *CBInput = nullptr, *CBOutput = nullptr;
  TButton *BBTest = nullptr, *BBStop = nullptr, *BBVolume = nullptr;
  std::array<TKaCharButton *, 5> CBDur{}; // CBDur4 .. CBDur64
  TEdit *EVelFirst = nullptr, *EVelOther = nullptr;
  TUpDown *UDVelFirst = nullptr, *UDVelOther = nullptr;
  TEdit *EFirstTembr = nullptr, *EOtherTembr = nullptr;
  TButton *SBFirstTembr = nullptr, *SBOtherTembr = nullptr; // the instrument chooser
  TComboBox *CBFirstChannel = nullptr, *CBOtherChannel = nullptr;
  TCheckBox *CBPlayMetronome = nullptr;
  TNoteNameEdits EN{};
  TButton *SBNVariant1 = nullptr, *SBNVariant2 = nullptr;
  TEdit *EFlazholetName = nullptr;
  TRadioGroup *RGFrameOrientation = nullptr, *RGTabulatureStyle = nullptr;
  std::array<TEdit *, kKeyNameFieldCount> ETKeys{}; // ETJ, ETDJ1..7, ETBJ1..7, ETI, ...
  TButton *SBTVariant1 = nullptr, *SBTVariant2 = nullptr;
  TButton *BBHelp = nullptr, *BBDefault = nullptr, *BBOk = nullptr, *BBCancel = nullptr;

  // The values the controls show now (hidden ones as they were read).
  TSettingsValues EditedValues() const;
  // The buttons' actions, as a click does them.
  void BBOkClick();
  void BBDefaultClick();
  void BBTestClick();
  void BBStopClick();
  // Why OK did not close the dialog ("" when it did).
  const std::string &Refusal() const { return FRefusal; }
  TTestPlayback *TestPlayback() const;

protected:
  void DoShow() override;
  void Activate() override;
  void DoClose(TCloseAction &Action) override;

private:
  // Asks the helper to explain this dialog beside it.
  void ExplainInHelper();
  void BuildControls();
  void BuildDevicesPage();
  void BuildRecordPage();
  void BuildMusicPage();
  void ShowValues(const TSettingsValues &Values);
  TSettingsValues ControlValues() const;
  TSettingsPage ActivePage() const;
  void PageChanged();
  // The instrument chooser over a timbre field (its number, 33 when none).
  void ChooseTimbre(TEdit &Field);

  TSettingsDialogHost FHost;
  TKaFormLanguage *FLSettingsModule = nullptr;
  // The values read when the dialog opened, and what the controls showed
  // of them.
  TSettingsValues FOriginal;
  TSettingsValues FBase;
  TSettingsValues FShown;
  std::string FVolumeProgram;
  std::string FRefusal;
  std::unique_ptr<TTestButtons> FTestButtons;
};

} // namespace nv
