// The "Import MIDI" dialog: how a Standard MIDI File becomes notation (the
// quantize grid, one staff per track or a split at a key, part names from
// track names, tuplets, clefs, empty staves). Every choice is remembered in
// the section "FImportMIDI"; the dialog touches no score, the opener copies
// its choices after OK (CopyImportOptions).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/gui/Forms.h"

namespace nv {

class TBitBtn;
class TCheckBox;
class TComboBox;
class TKaCharButton;
class TKaFormLanguage;
class TLabel;
class TNvScore;
class TSettingsStore;

class TFImportMIDI : public TForm
{
public:
  explicit TFImportMIDI(TComponent *AOwner, TSettingsStore &Store);
  // Writes the choices (the split point's lists are written at each change).
  ~TFImportMIDI() override;

  TKaFormLanguage *FLImportMIDI;
  TCheckBox *CBOneStaff;
  TLabel *LSplitPoint;
  TComboBox *CBSplitPointNote;
  TComboBox *CBSplitPointOctave;
  TCheckBox *CBTrackNames;
  TCheckBox *CBAutoClefs;
  TCheckBox *CBTriplet;
  TCheckBox *CBHideEmptyStaffs;
  TLabel *LQuantize;
  // Quarter down to 64th note: grids 128, 64, 32, 16, 8 ticks.
  std::array<TKaCharButton *, 5> CBNotes{};
  TBitBtn *BBOk;
  TBitBtn *BBCancel;

  // The grid of the first note button down (quarter to 32nd); 8 otherwise.
  int GetQuantize() const;
  // Puts the button of a grid of 128, 64, 32, 16 or 8 down; other values
  // change nothing.
  void SetQuantize(int Ticks);
  // Note index + 12 x octave index + 12 (the defaults give 60).
  std::uint8_t GetSplitKey() const;
  // The split point's lists are enabled while one staff per track is off.
  void UpdateSplitPointState();
  // The choices into the score's MIDI import options.
  void CopyImportOptions(TNvScore &Score) const;

protected:
  void DoCreate() override;

private:
  TSettingsStore &FStore;
};

// Answers the dialog in the user's place (tests): the modal result it
// gives. Empty: the dialog is shown.
using TImportMidiHook = std::function<TModalResult(TFImportMIDI &)>;
void SetImportMidiHook(TImportMidiHook Hook);
// Shows the dialog modally, or hands it to the hook.
TModalResult ShowImportMidi(TFImportMIDI &Dialog);

} // namespace nv
