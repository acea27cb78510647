// A mouse pointer drawn by the program: an arrow in a small window of its
// own above the program's windows, which lets every click through. The
// tutor glides it over the program, since most desktops forbid a program to
// move the real pointer. Main thread only.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

#include <memory>

namespace nv {

class TDrawnPointer
{
public:
  TDrawnPointer();
  ~TDrawnPointer();
  TDrawnPointer(const TDrawnPointer &) = delete;
  TDrawnPointer &operator=(const TDrawnPointer &) = delete;

  // Puts the arrow's tip at a screen point and shows it.
  void MoveTo(TPoint Tip);
  void Hide();
  bool Shown() const;
  // Where the tip is.
  TPoint Tip() const { return FTip; }
  // The window's rectangle on the screen (the tip at its top left corner).
  TRect WindowRect() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
  TPoint FTip{0, 0};
};

} // namespace nv
