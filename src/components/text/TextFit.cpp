#include "components/text/TextFit.h"

#include "platform/rtl/CodePages.h"

namespace nv {

std::string CutWithDots(const std::string &Text, int Width, const TTextMeasure &Measure)
{
  if (Measure(Text) <= Width)
    return Text;
  int Used = Measure("..");
  for (std::size_t I = 0; I < Text.size();) {
    const std::size_t Length = Utf8CharLength(Text, I);
    Used += Measure(Text.substr(I, Length));
    if (Used > Width)
      return Text.substr(0, I) + "..";
    I += Length;
  }
  // Each character fits, only the whole measured wider (kerning): as it is.
  return Text;
}

} // namespace nv
