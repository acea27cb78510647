// Text without the blanks and control characters (bytes up to the space) at
// either end.
#pragma once

#include <string_view>

namespace nv {

constexpr std::string_view Trim(std::string_view Text)
{
  size_t First = 0;
  size_t Last = Text.size();
  while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ')
    ++First;
  while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ')
    --Last;
  return Text.substr(First, Last - First);
}

} // namespace nv
