// The calculator drop-down: `TKaCalculatorPanel`, a pocket calculator's
// engine (CalcKey) with its keypad; `TKaLocCalculator`, the compact keypad
// of 19 keys; `TKaPopupCalculator`, the drop-down holding it.
//
// The engine works left to right (no precedence): "2+3*4=" gives 20.
// Division by zero, the square root of a negative number and the
// reciprocal of zero put it in the error state, which shows "Error" and
// takes only "C" (or Esc) until cleared.
#pragma once

#include "components/grids/KaPopupWindow.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"

#include <string>
#include <vector>

namespace nv {

enum class TCalcStatus
{
  First, // the next digit starts a new number
  Valid, // a number is being typed
  Error
};

// A key of the pad: its number (1..22) and, as Tag, its place in the
// lookup of typed characters.
class TKaCalcButton : public TSpeedButton
{
public:
  TKaCalcButton(TComponent *AOwner, int Key);
  int Key() const { return FKey; }
  int Tag() const { return FKey <= 22 ? FKey - 1 : -1; }
  // A typed key's press: held down where the user sees it for about
  // PressMs, then released over the button, which clicks it.
  void PressVisibly();
  static constexpr int PressMs = 20;

private:
  int FKey;
};

class TKaCalculatorPanel : public TPanel
{
public:
  explicit TKaCalculatorPanel(TComponent *AOwner);
  ~TKaCalculatorPanel() override;

  // One key: digits, the decimal separator, "+", "-", "*", "/", "=", "%",
  // Enter (13), "Q" (square root), "R" (reciprocal), "_" (sign), Backspace
  // (8), "C" and Esc (27).
  void CalcKey(char32_t Key);
  const std::string &DisplayText() const { return FText; }
  TCalcStatus Status() const { return FStatus; }
  // The display as a number, 0 in the error state.
  double DisplayValue() const;
  // Shows a number (the status stays).
  void SetDisplay(double Value);
  // Shows a number that the next digit replaces, "=" pending.
  void Reset(double Value);
  int Precision() const { return FPrecision; }
  void SetPrecision(int Value) { FPrecision = Value; }
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  // The display to and from the clipboard.
  void Copy();
  void Paste();

  // The button of a typed character (the lookup "0123456789_./*-+Q%R=",
  // then Backspace and "C"), nullptr when the pad has none.
  TKaCalcButton *ButtonOfChar(char32_t Key) const;
  const std::vector<TKaCalcButton *> &Buttons() const { return FButtons; }

  // Raised by Enter, "%" and "=" (mrOk).
  TKaResultEvent OnResult;
  // After the display text changed by typing or calculation.
  TNotifyEvent OnChange;

protected:
  // A copy of the display goes to an attached display (none here).
  virtual void DisplayTextChanged() {}
  void AddButton(int Key, int Left, int Top, int Width);
  void Error();

private:
  void SetText(const std::string &Value);
  std::string FText = "0";
  TCalcStatus FStatus = TCalcStatus::First;
  char32_t FOperator = 0;
  double FOperand = 0;
  int FPrecision = 15;
  std::vector<TKaCalcButton *> FButtons;
  bool FBeepOnError = true;
};

class TKaLocCalculator : public TKaCalculatorPanel
{
public:
  explicit TKaLocCalculator(TComponent *AOwner);
  // A typed character: its key's button is pressed, or the engine takes it.
  void TypeChar(char32_t Key);
};

class TKaPopupCalculator : public TKaPopupWindow
{
public:
  explicit TKaPopupCalculator(TWinControl *AOwner);
  ~TKaPopupCalculator() override;

  TKaLocCalculator &Calculator() const { return *FCalculator; }
  // The display as a number; 0 (with a beep) in the error state.
  TVariant GetValue() override;
  void SetValue(const TVariant &Value) override;
  void CloseUp(bool Accept) override;
  std::string GetPopupText() override { return FCalculator->DisplayText(); }
  void PopupKeyDown(std::uint16_t &Key, TShiftState Shift) override;
  void PopupKeyPress(char32_t &Key) override;

private:
  TKaLocCalculator *FCalculator;
};

// Sets the calculator's font: the dialog face, bold, 8 points.
void SetCalculatorFont(TFont &Font);

} // namespace nv
