// `TPopupListbox`: the list of choices that drops down under a grid's cell.
// It never takes the focus: the cell's editor keeps it and hands on the
// keys. Typed characters search the items by their beginning.
#pragma once

#include "platform/gui/StdCtrls.h"

#include <cstdint>
#include <functional>
#include <string>

namespace nv {

class TPopupListbox : public TCustomListBox
{
public:
  explicit TPopupListbox(TComponent *AOwner);
  ~TPopupListbox() override;

  const std::string &SearchText() const { return FSearchText; }
  // The milliseconds of the clock that ends a search (tests set a fake one).
  void SetClock(std::function<std::uint64_t()> Clock) { FClock = std::move(Clock); }

  // A left-button release over the list (client pixels), after the list
  // has taken the item under it.
  TMouseEvent OnListMouseUp;

  // Backspace and Esc forget the search; a character extends it (after a
  // pause of 2 s it starts anew) and selects the first item it begins.
  void KeyPress(char32_t &Key) override;

protected:
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::string FSearchText;
  std::uint64_t FLastKey = 0;
  std::function<std::uint64_t()> FClock;
};

} // namespace nv
