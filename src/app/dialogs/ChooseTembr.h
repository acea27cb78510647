// The modal dialog "MIDI instruments": a General MIDI program under its
// family, optionally the two bank-select bytes, and a test note with the
// choice. Made with no owner by the project tree and the settings dialog,
// primed (SetProgram, then SetBank / SetNoneEntry), shown and read after OK.
#pragma once

#include <cstdint>

#include "platform/gui/Forms.h"

namespace nv {

class TButton;
class TCheckBox;
class TEdit;
class TKaFormLanguage;
class TKaPropertyView;
class TMidiOutput;
class TNvMidiOutputHandling;
class TSettingsStore;
class TUpDown;

// Bank word: bit 15 sends the MSB (bits 8..14), bit 7 the LSB (bits 0..6).
constexpr std::uint16_t kBankMsbOn = 0x8000;
constexpr std::uint16_t kBankLsbOn = 0x80;

// The key of the test note: low for the basses and the low strings and brass.
std::uint8_t TestNoteKey(int Program);

class TFChooseTembr : public TForm
{
public:
  // The value of family rows and of the "none" row.
  static constexpr int kFamilyValue = 255;
  static constexpr int kNoneValue = -1;

  // Store keeps "Bounds" (the program's settings when nullptr).
  explicit TFChooseTembr(TComponent *AOwner, TSettingsStore *Store = nullptr);
  ~TFChooseTembr() override;

  // 0..254 selects the program row of that value (nothing when none has it);
  // anything else the first row.
  void SetProgram(int Program);
  // Shows the bank controls with the word's two bytes.
  void SetBank(std::uint16_t Bank);
  void SetNoneEntry(bool Offer);
  // The selected row's value; a family gives its first program, no selection 0.
  int GetProgram() const;
  std::uint16_t GetBank() const;
  bool BankShown() const { return FBankShown; }

  // Where Test sounds: the main window's output when not set.
  void SetMidi(TMidiOutput *Output, TNvMidiOutputHandling *Handling);
  void BBTestClick();

  TKaPropertyView *CVInstruments;
  TCheckBox *CBBankMSB;
  TEdit *EBankMSB;
  TUpDown *UDBankMSB;
  TCheckBox *CBBankLSB;
  TEdit *EBankLSB;
  TUpDown *UDBankLSB;
  TButton *BBTest;
  TButton *BBOk;
  TButton *BBCancel;
  TKaFormLanguage *FLChooseTimbr;

protected:
  void DoCreate() override;

private:
  void ShowBankControls(bool Show);
  void BankFieldChanged(TEdit &Field, TCheckBox &Box);

  TSettingsStore &FStore;
  TMidiOutput *FOutput = nullptr;
  TNvMidiOutputHandling *FHandling = nullptr;
  bool FBankShown = true;
};

} // namespace nv
