/*
 * Folds case one char at a time through LowerAscii, so bytes outside A-Z, such as those of UTF-8
 * sequences, must match exactly.
 */
#include "platform/rtl/TextCase.h"

#include <algorithm>

namespace nv {

namespace {

char LowerAscii(char C)
{
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

bool SameAscii(char X, char Y)
{
  return LowerAscii(X) == LowerAscii(Y);
}

} // namespace

std::string LowerCase(std::string_view Text)
{
  std::string Lower(Text);
  std::transform(Lower.begin(), Lower.end(), Lower.begin(), LowerAscii);
  return Lower;
}

bool StartsText(std::string_view Prefix, std::string_view Text)
{
  // The size test comes first because std::equal reads as many characters from Text as Prefix has.
  return Text.size() >= Prefix.size() &&
         std::equal(Prefix.begin(), Prefix.end(), Text.begin(), SameAscii);
}

bool ContainsText(std::string_view Text, std::string_view Part)
{
  return Part.empty() ||
         std::search(Text.begin(), Text.end(), Part.begin(), Part.end(), SameAscii) != Text.end();
}

} // namespace nv
