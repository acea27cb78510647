/*
 * Runs a pocket calculator as a small state machine and wraps it in a keypad and a drop-down.
 * Typed characters go through TypeChar, which presses the matching button or calls CalcKey itself;
 * a button's click ends in CalcKey too, so the arithmetic happens there. The display text is the
 * working number: DisplayValue reads it back for a calculation and SetDisplay writes the result.
 * FStatus tells whether the next digit starts a number, FOperator and FOperand hold the pending
 * step, and results leave through OnChange and OnResult.
 */
#include "components/grids/KaCalculator.h"

#include "platform/gui/Application.h"
#include "platform/gui/Clipboard.h"
#include "platform/rtl/DateTimes.h"
#include "platform/rtl/Variants.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace nv {

namespace {

// The characters of the keys 1 to 20, in key order; 21 is Backspace, 22 "C".
constexpr char KeyChars[] = "0123456789_./*-+Q%R=";

char32_t CharOfKey(int Key)
{
  if (Key >= 1 && Key <= 20)
    return char32_t(KeyChars[Key - 1]);
  return Key == 21 ? 8 : U'C';
}

std::string Caption(int Key)
{
  switch (Key) {
  // The sign key sends '_' and shows a minus; key 15, the subtraction, sends the real '-'.
  case 11:
    return "-";
  case 12:
    return std::string(1, FormatSettings().DecimalSeparator);
  case 21:
    return "<-";
  case 22:
    return "C";
  default:
    return std::string(1, char(CharOfKey(Key)));
  }
}

TColor CaptionColor(int Key)
{
  if ((Key >= 13 && Key <= 16) || Key == 20)
    return clPurple;
  if (Key == 21 || Key == 22)
    return clMaroon;
  return clBtnText;
}

// Formats with at most Digits significant digits and shortens the exponent: 1E+20 becomes 1E20 and
// 1E-05 becomes 1E-5. The point is swapped for the local separator last, which DisplayValue undoes
// before parsing.
std::string General(double Value, int Digits)
{
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.*G", Digits, Value);
  std::string S = Buffer;
  if (const auto E = S.find('E'); E != std::string::npos) {
    std::string Exponent = S.substr(E + 1);
    const bool Negative = Exponent[0] == '-';
    Exponent.erase(0, Exponent.find_first_not_of("+-0"));
    S = S.substr(0, E) + "E" + (Negative ? "-" : "") + Exponent;
  }
  if (const auto Dot = S.find('.'); Dot != std::string::npos)
    S[Dot] = FormatSettings().DecimalSeparator;
  return S;
}

bool IsOperator(char32_t Key)
{
  return Key == 13 || Key == '%' || Key == '*' || Key == '+' || Key == '-' || Key == '/' ||
         Key == '=';
}

} // namespace

void SetCalculatorFont(TFont &Font)
{
  Font.SetName("MS Sans Serif");
  Font.SetSize(8);
  Font.SetStyle(TFontStyles{fsBold});
  Font.SetColor(clBtnText);
}

TKaCalcButton::TKaCalcButton(TComponent *AOwner, int Key) : TSpeedButton(AOwner), FKey(Key)
{
  SetCaption(nv::Caption(Key));
}

void TKaCalcButton::PressVisibly()
{
  MouseDown(mbLeft, {}, 1, 1);
  // The sleep holds up the message loop, so the pressed look must be painted by Repaint before it.
  Repaint();
  std::this_thread::sleep_for(std::chrono::milliseconds(PressMs));
  MouseUp(mbLeft, {}, 1, 1);
}

// --- The engine -------------------------------------------------------------------

TKaCalculatorPanel::TKaCalculatorPanel(TComponent *AOwner) : TPanel(AOwner)
{
  SetCaption("");
}

TKaCalculatorPanel::~TKaCalculatorPanel()
{
  Destroying();
}

void TKaCalculatorPanel::AddButton(int Key, int Left, int Top, int Width)
{
  auto *B = new TKaCalcButton(this, Key);
  B->SetParent(this);
  B->SetBounds(Left, Top, Width, 21);
  B->Font().Assign(Font());
  B->Font().SetColor(CaptionColor(Key));
  B->OnClick = [this, Key](TObject *) { CalcKey(CharOfKey(Key)); };
  FButtons.push_back(B);
}

double TKaCalculatorPanel::DisplayValue() const
{
  if (FStatus == TCalcStatus::Error)
    return 0;
  std::string S = FText;
  for (char &C : S)
    if (C == FormatSettings().DecimalSeparator)
      C = '.';
  double D = 0;
  return TryStrToFloat(S, D) ? D : 0;
}

void TKaCalculatorPanel::SetText(const std::string &Value)
{
  if (Value == FText)
    return;
  FText = Value;
  DisplayTextChanged();
  if (OnChange)
    OnChange(this);
}

void TKaCalculatorPanel::SetDisplay(double Value)
{
  SetText(General(Value, std::max(2, FPrecision)));
}

void TKaCalculatorPanel::Reset(double Value)
{
  FStatus = TCalcStatus::First;
  // With '=' pending, the next operator takes the shown value as it is, so an old operand cannot
  // leak into the new calculation.
  FOperator = '=';
  SetDisplay(Value);
}

void TKaCalculatorPanel::Error()
{
  FStatus = TCalcStatus::Error;
  FText = "Error";
  DisplayTextChanged();
  if (FBeepOnError)
    MessageBeep();
}

void TKaCalculatorPanel::CalcKey(char32_t Key)
{
  // Folding the case comes before the error check so that a small 'c' clears an error as well.
  if (Key >= 'a' && Key <= 'z')
    Key -= 'a' - 'A';
  if (FStatus == TCalcStatus::Error && Key != 'C' && Key != 27)
    return;
  const char Separator = FormatSettings().DecimalSeparator;
  if (Key == '.' || Key == ',' || Key == char32_t(Separator)) {
    // A separator typed first gives "0." and not a bare point; a second one in the same number is
    // ignored.
    if (FStatus == TCalcStatus::First) {
      SetText("0");
      FStatus = TCalcStatus::Valid;
    }
    if (FText.find(Separator) == std::string::npos)
      SetText(FText + Separator);
  } else if (Key >= '0' && Key <= '9') {
    if (FStatus == TCalcStatus::First) {
      SetText("0");
      FStatus = TCalcStatus::Valid;
    }
    std::string S = FText == "0" ? "" : FText;
    // Digits cannot be added to an exponent. Such a display can arise while typing when the sign
    // key reformats it: 0.00001 becomes -1E-5.
    if (S.find('E') != std::string::npos)
      return;
    // The minus sign gets a place of its own: at precision 2, "-1" still takes a digit and "-12"
    // does not. A separator does use up a place.
    const std::size_t Limit =
        std::size_t(std::max(2, FPrecision)) + (S.find('-') != std::string::npos ? 1 : 0);
    if (S.size() < Limit)
      SetText(S + char(Key));
    else
      MessageBeep();
  } else if (Key == 8) {
    if (FStatus == TCalcStatus::First) {
      SetText("0");
      FStatus = TCalcStatus::Valid;
    } else if (FText.size() == 1 || (FText.size() == 2 && FText[0] == '-')) {
      SetText("0");
    } else {
      SetText(FText.substr(0, FText.size() - 1));
    }
  } else if (IsOperator(Key)) {
    // The pending step runs only when a number was typed. After an operator the status is First,
    // so a second one merely replaces it: 5+*3= gives 15.
    if (FStatus == TCalcStatus::Valid) {
      FStatus = TCalcStatus::First;
      double X = DisplayValue();
      if (Key == '%') {
        // For a sum the percentage is taken of the left operand: 200+10% turns 10 into 20 and
        // shows 220. For a product it is a plain fraction: 200*10% shows 20.
        if (FOperator == '*' || FOperator == '/')
          X /= 100;
        else if (FOperator == '+' || FOperator == '-')
          X = FOperand * X / 100;
      }
      switch (FOperator) {
      case '*':
        X = FOperand * X;
        break;
      case '+':
        X = FOperand + X;
        break;
      case '-':
        X = FOperand - X;
        break;
      case '/':
        if (X == 0) {
          Error();
          return;
        }
        X = FOperand / X;
        break;
      default:
        break;
      }
      SetDisplay(X);
    }
    FOperator = Key == 13 ? U'=' : Key;
    // The operand is read back from the display, so it carries the displayed rounding: at
    // precision 2, 10/3= leaves 3.3 to go on with.
    FOperand = DisplayValue();
    if ((Key == 13 || Key == '%' || Key == '=') && OnResult)
      OnResult(this, mrOk);
  } else if (Key == 'Q' || Key == 'R') {
    const double X = DisplayValue();
    if ((Key == 'Q' && X < 0) || (Key == 'R' && X == 0)) {
      Error();
      return;
    }
    FStatus = TCalcStatus::First;
    SetDisplay(Key == 'Q' ? std::sqrt(X) : 1 / X);
  } else if (Key == '_') {
    SetDisplay(-DisplayValue());
  } else if (Key == 'C' || Key == 27) {
    FStatus = TCalcStatus::First;
    FOperator = '=';
    // Emptying the text first makes SetText see a change, so OnChange fires even if "0" was
    // already shown.
    FText.clear();
    SetText("0");
  }
}

void TKaCalculatorPanel::Copy()
{
  SetClipboardText(FText);
}

void TKaCalculatorPanel::Paste()
{
  std::string S = ClipboardText();
  const std::string &Currency = FormatSettings().CurrencyString;
  // An empty currency string must be skipped: find would match it at once every time and the loop
  // would not end.
  if (!Currency.empty())
    for (auto At = S.find(Currency); At != std::string::npos; At = S.find(Currency))
      S.erase(At, Currency.size());
  double D = 0;
  if (!TryStrToFloat(S, D))
    D = 0;
  SetDisplay(D);
}

TKaCalcButton *TKaCalculatorPanel::ButtonOfChar(char32_t Key) const
{
  int Place = -1;
  if (Key == 8)
    Place = 21;
  else if (Key == 'C' || Key == 'c')
    Place = 22;
  else
    for (int I = 0; KeyChars[I]; ++I)
      if (char32_t(KeyChars[I]) == Key)
        Place = I + 1;
  // Tag is one below the key number, so Place is compared less one; it stays -1 for an unknown
  // character.
  for (TKaCalcButton *B : FButtons)
    if (Place > 0 && B->Tag() == Place - 1)
      return B;
  return nullptr;
}

// --- The compact pad and its drop-down ------------------------------------------

TKaLocCalculator::TKaLocCalculator(TComponent *AOwner) : TKaCalculatorPanel(AOwner)
{
  SetBounds(0, 0, 98, 124);
  SetBevelOuter(bvRaised);
  SetBevelInner(bvNone);
  SetCalculatorFont(Font());
  struct TPlace
  {
    int Key, Left, Top;
  };
  // Keys 17 to 19 (Q, % and R) have no button here, so TypeChar hands them straight to CalcKey.
  // Key 20 is 44 wide to span two columns, from 52 to 96.
  static constexpr TPlace Places[] = {{1, 6, 75},   {2, 6, 52},   {3, 29, 52},  {4, 52, 52},
                                      {5, 6, 29},   {6, 29, 29},  {7, 52, 29},  {8, 6, 6},
                                      {9, 29, 6},   {10, 52, 6},  {11, 52, 75}, {12, 29, 75},
                                      {13, 75, 6},  {14, 75, 29}, {15, 75, 52}, {16, 75, 75},
                                      {20, 52, 98}, {21, 29, 98}, {22, 6, 98}};
  for (const TPlace &P : Places)
    AddButton(P.Key, P.Left, P.Top, P.Key == 20 ? 44 : 21);
}

void TKaLocCalculator::TypeChar(char32_t Key)
{
  const char Separator = FormatSettings().DecimalSeparator;
  if (Key == ',' || Key == char32_t(Separator))
    Key = '.';
  else if (Key == 13)
    Key = '=';
  else if (Key == 27)
    Key = 'C';
  if (Key >= 'a' && Key <= 'z')
    Key -= 'a' - 'A';
  if (TKaCalcButton *B = ButtonOfChar(Key))
    B->PressVisibly();
  else
    CalcKey(Key);
}

TKaPopupCalculator::TKaPopupCalculator(TWinControl *AOwner) : TKaPopupWindow(AOwner)
{
  SetBounds(0, 0, 104, 127);
  SetColor(clBtnFace);
  SetCalculatorFont(Font());
  FCalculator = new TKaLocCalculator(this);
  FCalculator->SetParent(this);
  FCalculator->SetAlign(alClient);
  FCalculator->OnChange = [this](TObject *) { InvalidateOwner(); };
}

TKaPopupCalculator::~TKaPopupCalculator()
{
  Destroying();
}

TVariant TKaPopupCalculator::GetValue()
{
  if (FCalculator->Status() == TCalcStatus::Error) {
    if (FCalculator->BeepOnError())
      MessageBeep();
    return TVariant(0.0);
  }
  return TVariant(FCalculator->DisplayValue());
}

void TKaPopupCalculator::SetValue(const TVariant &Value)
{
  double D = 0;
  // A value that cannot become a number raises EVariantError and is shown as 0, like Null and
  // empty ones.
  try {
    if (Value.VarType() == varString) {
      if (!TryStrToFloat(Value.AsString(), D))
        D = 0;
    } else if (!Value.IsNull() && !Value.AsString().empty()) {
      D = Value.AsDouble();
    }
  } catch (const EVariantError &) {
    D = 0;
  }
  FCalculator->Reset(D);
}

// Closes nothing itself and only passes the outcome on. The sender is the popup here but the panel
// when CalcKey raises OnResult, so a handler must not rely on its type.
void TKaPopupCalculator::CloseUp(bool Accept)
{
  if (FCalculator->OnResult)
    FCalculator->OnResult(this, Accept ? mrOk : mrCancel);
}

void TKaPopupCalculator::PopupKeyDown(std::uint16_t &Key, TShiftState Shift)
{
  // Zeroing Key marks it as handled. Enter is not dealt with here; it is taken in PopupKeyPress,
  // where TypeChar makes it '=' and the result is accepted.
  if (Shift.Contains(ssCtrl) && (Key == 'C' || Key == 'V')) {
    Key == 'C' ? FCalculator->Copy() : FCalculator->Paste();
    Key = 0;
    return;
  }
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || Shift.Contains(ssAlt))
    return;
  if (Key == VK_BACK) {
    FCalculator->CalcKey(8);
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    if (FCalculator->OnResult)
      FCalculator->OnResult(this, mrCancel);
    Key = 0;
  }
}

void TKaPopupCalculator::PopupKeyPress(char32_t &Key)
{
  // Backspace came as a key already.
  if (Key != 8)
    FCalculator->TypeChar(Key);
  Key = 0;
}

} // namespace nv
