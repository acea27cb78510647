/*
 * Builds the time drop-down: TKaPopupTime holds one TKaTimePanel, whose up-downs each carry one
 * part of the time. A click on an up-down makes UpDownClick encode all positions into FTime and
 * raise OnChange, which the popup answers with InvalidateOwner. In the other direction SetValue
 * reduces a variant to a time of day, and SetTime decodes it onto the up-downs. The "=" button
 * only raises OnResult.
 */
#include "components/grids/KaTime.h"

#include <cmath>

namespace nv {

TKaTimePanel::TKaTimePanel(TComponent *AOwner, bool WithSeconds) : TPanel(AOwner)
{
  SetBevelOuter(bvRaised);
  SetCaption("");
  auto Make = [this](int Max) {
    auto *U = new TUpDown(this);
    U->SetParent(this);
    U->SetMin(0);
    U->SetMax(Max);
    U->SetWrap(true);
    U->OnClick = [this](TObject *, TUDBtnType) { UpDownClick(); };
    return U;
  };
  FHours = Make(23);
  FMinutes = Make(59);
  if (WithSeconds)
    FSeconds = Make(59);
  FEqual = new TKaTimerSpeedButton(this);
  FEqual->SetParent(this);
  FEqual->SetCaption("=");
  FEqual->Font().SetStyle(TFontStyles{fsBold});
  FEqual->OnClick = [this](TObject *) {
    if (OnResult)
      OnResult(this, mrOk);
  };
}

TKaTimePanel::~TKaTimePanel()
{
  Destroying();
}

void TKaTimePanel::Resize()
{
  TPanel::Resize();
  const int Parts = FSeconds ? 3 : 2;
  // The up-downs share the width less a margin of 4 on either side: a panel 68 wide with three of
  // them gives each 20, at 4, 24 and 44.
  const int W = (Width() - 8) / Parts;
  TUpDown *Downs[3] = {FHours, FMinutes, FSeconds};
  for (int I = 0; I < Parts; ++I)
    Downs[I]->SetBounds(4 + I * W, 4, W, Height() - 28);
  FEqual->SetBounds(7, Height() - 22, Width() - 14, 17);
}

void TKaTimePanel::UpDownClick()
{
  const TDateTime T =
      EncodeTime(FHours->Position(), FMinutes->Position(), FSeconds ? FSeconds->Position() : 0, 0);
  if (T == FTime)
    return;
  FTime = T;
  if (OnChange)
    OnChange(this);
}

void TKaTimePanel::SetTime(TDateTime Value)
{
  if (Value == FTime)
    return;
  // FTime is set before the up-downs move, and OnChange is not raised from here; it reports clicks
  // only.
  FTime = Value;
  int H = 0, M = 0, S = 0, Ms = 0;
  DecodeTime(Value, H, M, S, Ms);
  FHours->SetPosition(H);
  FMinutes->SetPosition(M);
  if (FSeconds)
    FSeconds->SetPosition(S);
}

// --- The drop-down --------------------------------------------------------------

TKaPopupTime::TKaPopupTime(TWinControl *AOwner) : TKaPopupWindow(AOwner)
{
  const std::string &Format = FormatSettings().LongTimeFormat;
  const bool Seconds = Format.find_first_of("sS") != std::string::npos;
  SetBounds(0, 0, Seconds ? 68 : 48, 54);
  SetColor(clBtnFace);
  FPanel = new TKaTimePanel(this, Seconds);
  FPanel->SetParent(this);
  FPanel->SetAlign(alClient);
  FPanel->OnChange = [this](TObject *) { InvalidateOwner(); };
}

TKaPopupTime::~TKaPopupTime()
{
  Destroying();
}

TVariant TKaPopupTime::GetValue()
{
  return TVariant::Date(FPanel->Time());
}

void TKaPopupTime::SetValue(const TVariant &Value)
{
  TDateTime T = 0;
  switch (Value.VarType()) {
  case varDate:
  case varDouble:
  case varInteger:
    // Only the fraction of the day is kept: 45000.75 becomes 0.75, which is 18:00.
    T = Value.AsDouble() - std::floor(Value.AsDouble());
    break;
  case varString:
    if (!TryStrToTime(Value.AsString(), T))
      T = 0;
    break;
  default:
    break;
  }
  FPanel->SetTime(T);
}

} // namespace nv
