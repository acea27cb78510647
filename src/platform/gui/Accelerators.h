// Accelerators: Alt and a letter or digit typed anywhere in a form goes,
// before the form's default and cancel buttons and its own key handlers,
// to the first shown, enabled control of the form that takes it as the
// accelerator of its caption (the character after its first single "&").
// Toolkit controls (TButton, TLabel) handle their own; a drawn control
// takes part by deriving from TAcceleratorTarget.
#pragma once

#include <string>

namespace nv {

class TAcceleratorTarget
{
public:
  // Key is the letter or digit in upper case; true when the control acted.
  virtual bool DialogChar(char32_t Key) = 0;

protected:
  ~TAcceleratorTarget() = default;
};

// Whether Key (a letter or digit, either case) is the caption's
// accelerator: "&&" is an ampersand and marks nothing.
inline bool IsAccelerator(char32_t Key, const std::string &Caption)
{
  const auto Lower = [](char32_t C) { return C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C; };
  for (std::size_t I = 0; I + 1 < Caption.size(); ++I) {
    if (Caption[I] != '&')
      continue;
    if (Caption[I + 1] != '&')
      return Lower(static_cast<unsigned char>(Caption[I + 1])) == Lower(Key);
    ++I;
  }
  return false;
}

} // namespace nv
