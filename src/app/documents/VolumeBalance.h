// The volume and pan pop-up of the project tree: a track bar 0..127 and a
// lock box that says whether a value is set at all. Every move and every
// click on the box reports at once (-1: not set); the pop-up frees itself
// when it closes (Esc, losing the focus).
#pragma once

#include <functional>

#include "app/documents/PopupForm.h"

namespace nv {

class TCheckBox;
class TTrackBar;

class TFVolumeBalance : public TFPopupForm
{
public:
  explicit TFVolumeBalance(TComponent *AOwner);

  // The bar's position while the box is checked, else -1.
  int GetValue() const;
  // Negative: the bar in the middle (63), the box clear.
  void SetValue(int Value);

  TCheckBox *CBLock;
  TTrackBar *TBValue;
  std::function<void(TFVolumeBalance &, int Value)> OnValueChange;

private:
  void Report();
  bool FSetting = false; // SetValue moves the bar without a report
};

} // namespace nv
