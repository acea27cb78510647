// The settings store's content: a tree of keys (sections) holding typed
// values, and its text form. Key paths use "\" between their parts, like
// registry keys; keys and value names compare without ASCII case and keep
// the case they were first written with. The text form is UTF-8:
//
//   [FProgramModule]
//   Bounds = string "10,20,800,600"
//   ToolsHeight = integer 110
//   NavigatorAttached = boolean true
//   TipDate = float 45321.5
//
// A name or key path with characters outside letters, digits, "_.-()",
// inner spaces and non-ASCII is written in quotes; strings are quoted with
// the escapes \\ \" \n \r \t \xHH (bytes that are no valid UTF-8 are kept
// as \xHH). Lines starting with ";" or "#" are comments; values before the
// first section belong to the root key. ParseSettings rejects a text that
// breaks any rule (or is cut inside its last line) as a whole; the store
// reads its file through SalvageSettings, which keeps every sound line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace nv {

// The settings text is malformed; the message names the line.
class ESettingsError : public Exception
{
public:
  using Exception::Exception;
};

// Integers and booleans share one kind, as registry DWORDs do: a boolean
// is stored as 1 or 0 and any other integer reads as true.
enum class TSettingType
{
  stString,
  stInteger,
  stBoolean,
  stFloat
};

struct TSettingValue
{
  std::string Name;
  TSettingType Type = TSettingType::stString;
  std::string Text;
  std::int32_t Integer = 0; // also a boolean's 0 or 1
  double Float = 0;

  static TSettingValue MakeString(std::string_view name, std::string_view value);
  static TSettingValue MakeInteger(std::string_view name, std::int32_t value);
  static TSettingValue MakeBool(std::string_view name, bool value);
  static TSettingValue MakeFloat(std::string_view name, double value);

  bool IsDword() const
  {
    return Type == TSettingType::stInteger || Type == TSettingType::stBoolean;
  }
  // Same name, type and value (floats compared bit for bit).
  bool operator==(const TSettingValue &other) const;
};

// Limits that keep a damaged or hostile file from costing unbounded memory;
// a write that would break them is dropped.
constexpr std::size_t MaxSettingsFileBytes = 16u << 20;
constexpr std::size_t MaxSettingsLineBytes = 1u << 20;
constexpr std::size_t MaxKeyPartBytes = 255;
constexpr std::size_t MaxKeyPathBytes = 1024;
constexpr std::size_t MaxValueNameBytes = 16383;

// The key path with empty parts dropped ("\A\\B\" gives "A\B", "" is the
// root key); false when it breaks the length limits.
bool NormalizeKeyPath(std::string_view section, std::string &path);

class TSettingsData
{
public:
  // section is a key path as the callers give it (normalised here); a path
  // that breaks the limits names no key.
  const TSettingValue *Find(std::string_view section, std::string_view name) const;
  // The key exists, or a key below it does.
  bool KeyExists(std::string_view section) const;
  // Creates the key (and keeps the case of its existing parents) and stores
  // the value, keeping the name's first case; true when anything changed.
  bool Put(std::string_view section, const TSettingValue &value);
  bool CreateKey(std::string_view section);
  bool DeleteValue(std::string_view section, std::string_view name);
  // Deletes the key with everything below it.
  bool DeleteKey(std::string_view section);
  std::vector<std::string> ValueNames(std::string_view section) const;
  // The names of the keys directly below section.
  std::vector<std::string> KeyNames(std::string_view section) const;

  bool Empty() const { return FKeys.empty(); }
  bool operator==(const TSettingsData &other) const;

  friend std::string FormatSettings(const TSettingsData &data);

private:
  struct TKey
  {
    std::string Path;                            // in its first case
    std::map<std::string, TSettingValue> Values; // by folded name
    bool operator==(const TKey &other) const = default;
  };
  using TKeyMap = std::map<std::string, TKey>; // by folded path

  TKeyMap::const_iterator FindKey(std::string_view section) const;
  // path in the case of the keys that exist already.
  std::string ShownCase(const std::string &path, const std::string &folded) const;
  TKey &Ensure(const std::string &path);

  TKeyMap FKeys;
};

// Throws ESettingsError when bytes is no well-formed settings text.
TSettingsData ParseSettings(std::string_view bytes);
// What can be read of a damaged text: every well-formed line, leaving out
// the malformed ones, the values below a heading that cannot be read, and a
// last line that is cut; nothing of a text over the size limit. damaged
// tells whether anything was left out.
TSettingsData SalvageSettings(std::string_view bytes, bool &damaged);
std::string FormatSettings(const TSettingsData &data);

} // namespace nv
