// File names and paths. Names that come from documents and settings are
// Windows names, so the Extract... routines take "\" as a delimiter as well
// as "/", and FindFileCaseInsensitive maps such a name onto the real file.
#pragma once

#include <string>
#include <string_view>

namespace nv {

constexpr char PathDelim = '/';

// An existing file that is not a folder.
bool FileExists(const std::string &fileName);

// ".ext" of the last component ("" when it has no dot).
std::string ExtractFileExt(std::string_view fileName);
// The last component.
std::string ExtractFileName(std::string_view fileName);
// Everything up to and including the last delimiter ("" when none).
std::string ExtractFilePath(std::string_view fileName);
// fileName with its extension replaced by ext (which carries its dot; ""
// removes the extension).
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
// path with a delimiter at its end ("" gives "/").
std::string IncludeTrailingPathDelimiter(std::string_view path);

// Equal when compared without ASCII case.
bool SameText(std::string_view a, std::string_view b);

// text with its first what replaced by with ("%s" in a message string).
std::string ReplaceFirst(std::string text, std::string_view what, std::string_view with);

// The existing file or folder that path names when each component is matched
// without ASCII case ("\" and "/" both delimit; an exact match wins over a
// case-folded one, and among case-folded ones the first in byte order),
// with "/" delimiters; "" when there is none. A relative path is resolved
// from the current folder and stays relative.
std::string FindFileCaseInsensitive(const std::string &path);

// The running executable's full path ("" when the system does not tell).
std::string ProgramFileName();
// The folder of the running executable, with a trailing delimiter ("" when
// the system does not tell).
std::string ProgramDir();

} // namespace nv
