// The time drop-down: `TKaTimePanel`, up-downs for hours, minutes and (when
// the long time format shows them) seconds, each going round, and a "="
// button that finishes; `TKaPopupTime`, the drop-down holding it.
#pragma once

#include "components/grids/KaPopupWindow.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/DateTimes.h"

namespace nv {

class TKaTimerSpeedButton : public TSpeedButton
{
public:
  using TSpeedButton::TSpeedButton;
};

class TKaTimePanel : public TPanel
{
public:
  TKaTimePanel(TComponent *AOwner, bool WithSeconds);
  ~TKaTimePanel() override;

  TDateTime Time() const { return FTime; }
  // Stores a different time and moves the up-downs to it.
  void SetTime(TDateTime Value);
  bool WithSeconds() const { return FSeconds != nullptr; }
  TUpDown &Hours() const { return *FHours; }
  TUpDown &Minutes() const { return *FMinutes; }
  TUpDown *Seconds() const { return FSeconds; }
  TKaTimerSpeedButton &EqualButton() const { return *FEqual; }

  // After an up-down changed the time.
  TNotifyEvent OnChange;
  // "=": mrOk.
  TKaResultEvent OnResult;

protected:
  void Resize() override;

private:
  void UpDownClick();
  TDateTime FTime = 0;
  TUpDown *FHours;
  TUpDown *FMinutes;
  TUpDown *FSeconds = nullptr;
  TKaTimerSpeedButton *FEqual;
};

class TKaPopupTime : public TKaPopupWindow
{
public:
  explicit TKaPopupTime(TWinControl *AOwner);
  ~TKaPopupTime() override;

  TKaTimePanel &Panel() const { return *FPanel; }
  TVariant GetValue() override;
  // Null, "" and what is no time give 0:00.
  void SetValue(const TVariant &Value) override;
  void CloseUp(bool) override {}
  std::string GetPopupText() override { return FPanel->Caption(); }

private:
  TKaTimePanel *FPanel;
};

} // namespace nv
