// The modal "Main settings" dialog of the first start: the MIDI devices with
// a test playback and the volume control, the program's language, the note
// names and the news. Every choice takes effect (and is stored) at once.
#pragma once

#include <array>

#include <functional>
#include <memory>
#include <string>

#include "app/settings/DeviceDialogParts.h"
#include "app/settings/SettingsModule.h"
#include "platform/gui/Forms.h"

namespace nv {

class TButton;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TImage;
class TKaFormLanguage;
class TRadioGroup;
class TTestButtons;
class TTestPlayback;

// The language items in the dialog's order and their codes.
inline constexpr const char *StartLanguageCodes[8] = {"ENU", "DEU", "FRA", "ITA",
                                                      "ESP", "RUS", "UKR", "PLK"};
// The item of a language code (any other code: 0); the code of an item (item
// 1 and any index outside the list: "DEU").
int StartLanguageItem(const std::string &Code);
std::string StartLanguageCode(int Item);

struct TStartDialogHost
{
  TSettingsDialogHost Dialog;
  std::function<std::string()> Language;
  std::function<void(const std::string &Code)> SetLanguage;
  // Where "Flags/<code>.bmp" are ("" shows no flags).
  std::string ProgramFolder;
};

class TFStartModule : public TForm
{
public:
  TFStartModule(TComponent *AOwner, TStartDialogHost Host, bool OfferExamples);
  ~TFStartModule() override;

  TGroupBox *GBDevices = nullptr, *GBNotes = nullptr;
  TComboBox *CBInput = nullptr, *CBOutput = nullptr;
  TButton *BBTest = nullptr, *BBStop = nullptr, *BBVolume = nullptr;
  TRadioGroup *RGLanguage = nullptr;
  // The flags over the blanks that open each language's item.
  std::array<TImage *, 8> PFlags{};
  TCheckBox *CBNews = nullptr, *CBShowExamples = nullptr;
  TButton *BBClose = nullptr, *SBVariant1 = nullptr, *SBVariant2 = nullptr;
  TNoteNameEdits EN{};

  // The note fields as the table takes them: nothing while the dialog fills
  // them itself, nothing while a field is empty, nothing when they equal the
  // table.
  void ApplyNoteNames();
  void BBTestClick();
  void BBStopClick();
  TTestPlayback *TestPlayback() const;

  // Each flag over the blanks of its button (the buttons are made anew when
  // a language relabels the group).
  void PlaceFlags();

protected:
  void Loaded() override;

private:
  void BuildControls();
  void LoadFlag(TImage &Flag, const std::string &Code);

  TStartDialogHost FHost;
  TKaFormLanguage *FLStartModule = nullptr;
  bool FFilling = false;
  std::string FVolumeProgram;
  std::unique_ptr<TTestButtons> FTestButtons;
};

// Shows the dialog modally; true when "Show examples" was offered and left
// checked.
bool RunStartModule(const TStartDialogHost &Host, bool OfferExamples);

} // namespace nv
