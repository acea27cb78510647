// A read-only INI file as written on Windows: "[Section]" lines and
// "Key=Value" lines, names compared without ASCII case, a UTF-8 byte-order
// mark and CR line ends allowed, ";" comment lines. Values that are not
// UTF-8 are taken as Windows-1251, the code page such files were kept in.
#pragma once

#include <map>
#include <string>

namespace nv {

class TIniFile
{
public:
  // An unreadable file reads as empty.
  explicit TIniFile(const std::string &FileName);

  std::string ReadString(const std::string &Section, const std::string &Key,
                         const std::string &Default) const;

private:
  std::map<std::string, std::string> FValues; // "section\nkey", lower case
};

} // namespace nv
