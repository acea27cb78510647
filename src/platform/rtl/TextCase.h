// Comparing texts without ASCII case: names of files, commands, forms,
// link schemes and lesson words, which are ASCII wherever case matters.
// SameText (FilePaths.h) tells equal texts; AnsiCompareText (StringList.h)
// folds Unicode case.
#pragma once

#include <string>
#include <string_view>

namespace nv {

// Text with A-Z as a-z; every other byte as it is.
std::string LowerCase(std::string_view Text);

// Text begins with Prefix, without ASCII case.
bool StartsText(std::string_view Prefix, std::string_view Text);
// Part occurs in Text, without ASCII case ("" occurs in every text).
bool ContainsText(std::string_view Text, std::string_view Part);

} // namespace nv
