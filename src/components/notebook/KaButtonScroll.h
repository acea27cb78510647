// The small arrow button that scrolls a notebook's tab strip: a click
// scrolls once, a held button every repeat interval.
#pragma once

#include "platform/gui/Controls.h"

#include <cstdint>
#include <memory>

namespace nv {

class TTimer;

class TKaButtonScroll : public TCustomControl
{
public:
  // 0 left, 1 up, 2 right, 3 down.
  static constexpr std::uint8_t KindLeft = 0;
  static constexpr std::uint8_t KindUp = 1;
  static constexpr std::uint8_t KindRight = 2;
  static constexpr std::uint8_t KindDown = 3;

  // Made 14 x 14 and hidden; the repeat interval in milliseconds.
  TKaButtonScroll(TComponent *AOwner, int RepeatInterval);
  ~TKaButtonScroll() override;

  std::uint8_t Kind() const { return FKind; }
  void SetKind(std::uint8_t Value);
  bool Pressed() const { return FPressed; }

  // Raised by each tick of a held button, or once by a click.
  TNotifyEvent OnScrollClick;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void VisibleChanged() override;

private:
  void Tick();
  void StopRepeating();
  std::uint8_t FKind = KindLeft;
  bool FPressed = false;
  bool FRepeated = false;
  bool FTicking = false;
  int FRepeatInterval;
  std::unique_ptr<TTimer> FTimer;
};

} // namespace nv
