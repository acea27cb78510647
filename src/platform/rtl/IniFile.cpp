/*
 * The constructor parses the whole file into one flat map, and ReadString answers from that map
 * without touching the file again. Both build their map keys through FullKey, so names match
 * whatever their case. Keys that precede the first section line are stored under an empty section
 * name.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/CodePages.h"

#include <cctype>
#include <fstream>

namespace nv {
namespace {

std::string Trimmed(const std::string &S)
{
  const auto First = S.find_first_not_of(" \t\r");
  if (First == std::string::npos)
    return {};
  return S.substr(First, S.find_last_not_of(" \t\r") - First + 1);
}

std::string Lower(std::string S)
{
  for (char &C : S)
    C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

std::string FullKey(const std::string &Section, const std::string &Key)
{
  // getline strips the newline from file lines, so it cannot occur in a parsed name and keeps
  // section "a", key "bc" apart from "ab", "c".
  return Lower(Section) + '\n' + Lower(Key);
}

} // namespace

TIniFile::TIniFile(const std::string &FileName)
{
  std::ifstream In(FileName, std::ios::binary);
  std::string Line;
  std::string Section;
  bool First = true;
  while (std::getline(In, Line)) {
    if (First && Line.rfind("\xEF\xBB\xBF", 0) == 0)
      Line.erase(0, 3);
    First = false;
    Line = Trimmed(Line);
    if (Line.empty() || Line.front() == ';')
      continue;
    if (Line.front() == '[') {
      const auto End = Line.find(']');
      // End - 1 is the length between the brackets: "[ab]" has End 3 and yields 2 characters.
      // Without a "]" the rest of the line is the name.
      Section = Trimmed(Line.substr(1, End == std::string::npos ? std::string::npos : End - 1));
      continue;
    }
    const auto Eq = Line.find('=');
    if (Eq == std::string::npos)
      continue;
    std::string Value = Trimmed(Line.substr(Eq + 1));
    if (!IsValidUtf8(Value))
      Value = CodePageToUtf8(Value, 1251);
    // The first of repeated keys holds, as the system's reader does.
    FValues.emplace(FullKey(Section, Trimmed(Line.substr(0, Eq))), Value);
  }
}

std::string TIniFile::ReadString(const std::string &Section, const std::string &Key,
                                 const std::string &Default) const
{
  const auto It = FValues.find(FullKey(Section, Key));
  return It == FValues.end() ? Default : It->second;
}

} // namespace nv
