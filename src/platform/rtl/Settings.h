// The settings store: the program's stand-in for its registry key
// "\Software\Notavio Works\Notavio Pressa\<Section>", kept in one UTF-8 file
// ($XDG_CONFIG_HOME/NotavioWorks/NotavioPressa.settings; see SettingsData.h
// for its form).
//
// Reads never create anything and give the caller's default when the file,
// the key or the value is missing, when the value has another type, or when
// the file cannot be read or parsed (a damaged file is left as it is until
// the next write replaces it; its bytes are kept beside it as
// "<file>.damaged"). Writes create the key, re-read the file first so that
// values written by another instance survive, replace the file atomically
// (temporary file, fsync, rename) and drop errors silently; a write that
// changes nothing touches nothing. The store holds a lock, so any thread may
// use it. The program's routines (ReadRegString ... DeleteRegValue, at the
// end) work on DefaultSettings() unless they are given a store.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/rtl/SettingsData.h"

struct stat;

namespace nv {

class TSettingsStore
{
public:
  // fileName "" gives a store without a file: reads give their defaults
  // and writes are dropped.
  explicit TSettingsStore(std::string fileName);
  TSettingsStore(const TSettingsStore &) = delete;
  TSettingsStore &operator=(const TSettingsStore &) = delete;

  std::string FileName() const;
  // Moves the store to another file (what was read is forgotten).
  void SetFileName(std::string fileName);

  // The stored value (any type), if there is one.
  std::optional<TSettingValue> Read(std::string_view Section, std::string_view Name);
  // Stores the value under its name, creating the key.
  void Write(std::string_view Section, const TSettingValue &Value);
  void DeleteValue(std::string_view Section, std::string_view Name);
  // Deletes the key with its values and every key below it.
  void DeleteKey(std::string_view Section);
  bool KeyExists(std::string_view Section);
  bool ValueExists(std::string_view Section, std::string_view Name);
  std::vector<std::string> GetValueNames(std::string_view Section);
  // The keys directly below Section ("" lists the sections).
  std::vector<std::string> GetKeyNames(std::string_view Section);

  // The file exists but could not be read, or some of its lines were
  // malformed (they read as absent).
  bool Damaged();

private:
  // Identifies one version of the file, to see when another writer has
  // replaced it.
  struct TFileStamp
  {
    bool Known = false; // false: read again on the next access
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool operator==(const TFileStamp &other) const = default;
  };

  static TFileStamp StampOf(const struct stat &info);
  // Brings FData up to date with the file; FLock held.
  void Refresh();
  void Load();
  // Reads, applies change to a copy and writes the file when change
  // reports a difference; false when that write failed.
  template <class TChange> bool Modify(TChange change);
  bool Commit(const TSettingsData &data, int folder);
  template <class TResult, class TRead> TResult Inspect(TRead read);

  mutable std::mutex FLock;
  std::string FFileName;
  TSettingsData FData;
  TFileStamp FStamp;
  bool FDamaged = false;
};

// "$XDG_CONFIG_HOME/NotavioWorks/NotavioPressa.settings" (the config folder
// falling back to ~/.config); "" when no home folder is known.
std::string DefaultSettingsFileName();
// The store that the program's settings routines use, opened on
// DefaultSettingsFileName() at its first use.
TSettingsStore &DefaultSettings();

// The program's settings routines. A read gives Default when the value is
// missing or has another type (integers and booleans are one type).
std::string ReadRegString(std::string_view Section, std::string_view Name, std::string_view Default,
                          TSettingsStore &Store = DefaultSettings());
std::int32_t ReadRegInteger(std::string_view Section, std::string_view Name, std::int32_t Default,
                            TSettingsStore &Store = DefaultSettings());
bool ReadRegBool(std::string_view Section, std::string_view Name, bool Default,
                 TSettingsStore &Store = DefaultSettings());
double ReadRegFloat(std::string_view Section, std::string_view Name, double Default,
                    TSettingsStore &Store = DefaultSettings());
void WriteRegString(std::string_view Section, std::string_view Name, std::string_view Value,
                    TSettingsStore &Store = DefaultSettings());
void WriteRegInteger(std::string_view Section, std::string_view Name, std::int32_t Value,
                     TSettingsStore &Store = DefaultSettings());
void WriteRegBool(std::string_view Section, std::string_view Name, bool Value,
                  TSettingsStore &Store = DefaultSettings());
void WriteRegFloat(std::string_view Section, std::string_view Name, double Value,
                   TSettingsStore &Store = DefaultSettings());
void DeleteRegValue(std::string_view Section, std::string_view Name,
                    TSettingsStore &Store = DefaultSettings());

} // namespace nv
