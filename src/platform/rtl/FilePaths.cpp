/*
 * Splits and rebuilds path strings, and asks the file system what really exists. The string
 * routines share NameStart, which finds where the last component begins, and work purely on text.
 * FindFileCaseInsensitive walks a path component by component, trying the exact name first and
 * scanning the folder through MatchInFolder only when that fails. File system queries use error
 * codes, so a missing or unreadable entry becomes false or an empty string.
 */
#include "platform/rtl/FilePaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace nv {

namespace fs = std::filesystem;

namespace {

bool IsDelimiter(char c)
{
  return c == '/' || c == '\\';
}

// Index just behind the last delimiter (0 when there is none).
size_t NameStart(std::string_view fileName)
{
  for (size_t i = fileName.size(); i > 0; --i)
    if (IsDelimiter(fileName[i - 1]))
      return i;
  return 0;
}

// Index of the extension's dot in the last component, or npos.
size_t ExtensionDot(std::string_view fileName)
{
  const size_t dot = fileName.rfind('.');
  // A dot before the last component belongs to a folder: in "a.b/c" the dot is at 1 and the name
  // starts at 4, so there is no extension. A leading dot counts, so ".rc" is all extension.
  return dot != std::string_view::npos && dot >= NameStart(fileName) ? dot : std::string_view::npos;
}

char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool Exists(const std::string &path)
{
  std::error_code error;
  // The link itself is examined, not its target, so a dangling link still counts as an exact match
  // here; FileExists follows links and rejects it.
  return fs::exists(fs::symlink_status(path, error)) && !error;
}

// The entry of folder whose name equals name without case, or "".
std::string MatchInFolder(const std::string &folder, std::string_view name)
{
  std::error_code error;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (SameText(entry, name))
      matches.push_back(std::move(entry));
  }
  if (matches.empty())
    return "";
  // Directory order is unspecified, so the smallest name keeps the answer repeatable: "README"
  // wins over "Readme".
  return *std::min_element(matches.begin(), matches.end());
}

} // namespace

bool FileExists(const std::string &fileName)
{
  std::error_code error;
  const fs::file_status status = fs::status(fileName, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

std::string ExtractFileExt(std::string_view fileName)
{
  const size_t dot = ExtensionDot(fileName);
  return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
}

std::string ExtractFileName(std::string_view fileName)
{
  return std::string(fileName.substr(NameStart(fileName)));
}

std::string ExtractFilePath(std::string_view fileName)
{
  return std::string(fileName.substr(0, NameStart(fileName)));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext)
{
  // Without a dot the length is npos, which copies the whole name, so ext is simply appended.
  std::string result(fileName.substr(0, ExtensionDot(fileName)));
  result += ext;
  return result;
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
  std::string result(path);
  if (result.empty() || !IsDelimiter(result.back()))
    result += PathDelim;
  return result;
}

bool SameText(std::string_view a, std::string_view b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string ReplaceFirst(std::string text, std::string_view what, std::string_view with)
{
  // An empty what is found at 0, so with is then inserted at the front.
  if (auto at = text.find(what); at != std::string::npos)
    text.replace(at, what.size(), with);
  return text;
}

std::string FindFileCaseInsensitive(const std::string &path)
{
  if (path.empty())
    return "";
  std::string result = IsDelimiter(path.front()) ? "/" : "";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsDelimiter(path[end]))
      ++end;
    const std::string_view component(path.data() + start, end - start);
    start = end + 1;
    if (component.empty() || component == ".")
      continue;
    std::string name(component);
    // From here result is empty or ends in a delimiter, so a name can be appended directly. ".."
    // is kept as written, without a lookup.
    if (component != ".." && !Exists(result + name)) {
      name = MatchInFolder(result, component);
      if (name.empty())
        return "";
    }
    result += name;
    result += PathDelim;
  }
  // Drops the delimiter added after the last component but keeps a lone "/". An empty result means
  // the path held only "." components.
  if (result.size() > 1)
    result.pop_back();
  return result.empty() ? "." : result;
}

std::string ProgramFileName()
{
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? "" : exe.string();
}

std::string ProgramDir()
{
  const std::string exe = ProgramFileName();
  return exe.empty() ? "" : IncludeTrailingPathDelimiter(fs::path(exe).parent_path().string());
}

} // namespace nv
