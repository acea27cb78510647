/*
 * Edits one number through a track bar and a check box, where an unchecked box means -1. User
 * changes to either control end in Report, which hands GetValue to OnValueChange; FSetting
 * silences the handlers while the code itself changes a control.
 */
#include "app/documents/VolumeBalance.h"

#include "platform/gui/ComCtrls.h"
#include "platform/gui/Keys.h"
#include "platform/gui/StdCtrls.h"

namespace nv {

TFVolumeBalance::TFVolumeBalance(TComponent *AOwner) : TFPopupForm(AOwner)
{
  SetName("FVolumeBalance");
  SetCaption("Pitch");
  // A pop-up at its cell, without the title bar (with its window buttons)
  // that window managers give a tool window; Esc or a click elsewhere
  // closes it.
  SetBorderStyle(bsNone);
  SetColor(TColor(15653074));
  SetKeyPreview(true);
  SetClientWidth(86);
  SetClientHeight(30);

  CBLock = new TCheckBox(this);
  CBLock->SetName("CBLock");
  CBLock->SetParent(this);
  CBLock->SetBounds(5, 4, 17, 17);
  TBValue = new TTrackBar(this);
  TBValue->SetName("TBValue");
  TBValue->SetParent(this);
  TBValue->SetBounds(23, 3, 58, 25);
  TBValue->SetRange(0, 127);
  TBValue->SetPosition(0);
  TBValue->SetFrequency(64);

  TBValue->OnChange = [this](TObject *) {
    if (FSetting)
      return;
    // Ticking the box from code may fire its OnClick; the flag holds that back, so one move of the
    // bar gives one report.
    FSetting = true;
    CBLock->SetChecked(true);
    FSetting = false;
    Report();
  };
  CBLock->OnClick = [this](TObject *) {
    if (!FSetting)
      Report();
  };
  OnKeyDown = [this](TObject *, std::uint16_t &Key, TShiftState) {
    if (Key == VK_ESCAPE)
      Close();
  };
}

int TFVolumeBalance::GetValue() const
{
  return CBLock->Checked() ? TBValue->Position() : -1;
}

void TFVolumeBalance::SetValue(int Value)
{
  FSetting = true;
  // SetValue(-1) leaves the bar at 63 but GetValue still returns -1, while SetValue(0) checks the
  // box and gives 0.
  TBValue->SetPosition(Value < 0 ? 63 : Value);
  CBLock->SetChecked(Value >= 0);
  FSetting = false;
}

void TFVolumeBalance::Report()
{
  if (OnValueChange)
    OnValueChange(*this, GetValue());
}

} // namespace nv
