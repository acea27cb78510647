#include "platform/rtl/Settings.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace nv {

namespace {

constexpr const char *TempInfix = ".tmp-";
// A temporary file this old is a crashed writer's leftover.
constexpr auto LeftoverAge = std::chrono::minutes(1);
// How long a write waits for another instance's write to finish: a write
// syncs twice, which on a busy disk can take a good part of a second, and
// giving up early loses the other's values.
constexpr auto FolderLockWait = std::chrono::seconds(10);

std::string FolderOf(const std::string &fileName)
{
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

// Creates the missing folders of path, private to the user as the XDG
// rules ask; what fails shows when the folder is opened.
void MakeFolders(const std::string &path)
{
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  ::mkdir(path.c_str(), 0700);
}

// An open folder; closing it also drops its lock.
struct TFolder
{
  explicit TFolder(int fd) : Fd(fd) {}
  TFolder(const TFolder &) = delete;
  TFolder &operator=(const TFolder &) = delete;
  ~TFolder()
  {
    if (Fd >= 0)
      ::close(Fd);
  }
  const int Fd;
};

// Serialises writers of all instances on the folder; gives up waiting for
// a writer that hangs and writes anyway, as the rename stays atomic.
void LockFolder(int folder)
{
  const auto deadline = std::chrono::steady_clock::now() + FolderLockWait;
  while (::flock(folder, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
      return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool WriteAll(int fd, std::string_view bytes)
{
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Reads at most limit + 1 bytes, so that a caller sees a file over limit.
bool ReadAll(int fd, std::size_t limit, std::string &bytes)
{
  char buffer[65536];
  while (bytes.size() <= limit) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return false;
    if (got == 0)
      return true;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Removes the temporary files of writers that died before their rename.
void RemoveLeftovers(const std::string &folder, const std::string &prefix)
{
  namespace fs = std::filesystem;
  std::error_code error;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().rfind(prefix, 0) != 0)
      continue;
    std::error_code ignored;
    const auto modified = fs::last_write_time(entry->path(), ignored);
    if (!ignored && now - modified > LeftoverAge)
      fs::remove(entry->path(), ignored);
  }
}

} // namespace

TSettingsStore::TSettingsStore(std::string fileName) : FFileName(std::move(fileName))
{
}

std::string TSettingsStore::FileName() const
{
  std::lock_guard lock(FLock);
  return FFileName;
}

void TSettingsStore::SetFileName(std::string fileName)
{
  std::lock_guard lock(FLock);
  FFileName = std::move(fileName);
  FData = TSettingsData();
  FStamp = TFileStamp();
  FDamaged = false;
}

TSettingsStore::TFileStamp TSettingsStore::StampOf(const struct stat &info)
{
  TFileStamp stamp;
  stamp.Known = true;
  stamp.Exists = true;
  stamp.Device = info.st_dev;
  stamp.Inode = info.st_ino;
  stamp.Size = info.st_size;
  stamp.ModifiedNs =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return stamp;
}

namespace {

bool IsMissing(int error)
{
  return error == ENOENT || error == ENOTDIR;
}

} // namespace

void TSettingsStore::Refresh()
{
  TFileStamp now;
  struct stat info;
  if (FFileName.empty())
    now.Known = true;
  else if (::stat(FFileName.c_str(), &info) == 0)
    now = StampOf(info);
  else
    now.Known = IsMissing(errno);
  if (now.Known && now == FStamp)
    return;
  FData = TSettingsData();
  FDamaged = false;
  FStamp = now;
  if (now.Exists)
    Load();
  else
    FDamaged = !now.Known;
}

void TSettingsStore::Load()
{
  // Non-blocking, so that a FIFO put in the file's place cannot hang us.
  const int fd = ::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat info;
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    FStamp = TFileStamp();
    FStamp.Known = fd < 0 && IsMissing(errno);
    FDamaged = !FStamp.Known;
    if (fd >= 0)
      ::close(fd);
    return;
  }
  FStamp = StampOf(info);
  std::string bytes;
  FDamaged = true;
  if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > MaxSettingsFileBytes) {
    ::close(fd);
    return;
  }
  const bool read = ReadAll(fd, MaxSettingsFileBytes, bytes);
  ::close(fd);
  if (!read) {
    FStamp.Known = false; // try again on the next access
    return;
  }
  // One bad line (a hand edit) loses only itself; the next write keeps the
  // old bytes beside the file.
  FData = SalvageSettings(bytes, FDamaged);
}

template <class TChange> bool TSettingsStore::Modify(TChange change)
{
  std::lock_guard lock(FLock);
  if (FFileName.empty())
    return true;
  // Writes fail silently, whatever the reason (even memory running out).
  try {
    // Nothing to do against what the file holds now: touch nothing on disk.
    Refresh();
    TSettingsData next = FData;
    if (!change(next))
      return true;

    const std::string folderName = FolderOf(FFileName);
    MakeFolders(folderName);
    const TFolder folder(::open(folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd < 0)
      return false;
    LockFolder(folder.Fd);
    // Another instance may have written since: start from its file, read
    // again whatever its stamp says (a rename can give a new file the inode,
    // size and coarse time of the one this instance last saw).
    FStamp.Known = false;
    Refresh();
    next = FData;
    return !change(next) || Commit(next, folder.Fd);
  } catch (const std::exception &) {
    return false;
  }
}

bool TSettingsStore::Commit(const TSettingsData &data, int folder)
{
  const std::string text = FormatSettings(data);
  // Never leave a file behind that would read back otherwise: a value too
  // long for a line or a file over the size limit throws here.
  if (!(ParseSettings(text) == data))
    return false;

  const std::string folderName = FolderOf(FFileName);
  const std::string baseName = FFileName.substr(FFileName.rfind('/') + 1);
  RemoveLeftovers(folderName, baseName + TempInfix);
  if (FDamaged && FStamp.Exists) {
    std::error_code ignored;
    std::filesystem::copy_file(FFileName, FFileName + ".damaged",
                               std::filesystem::copy_options::overwrite_existing, ignored);
  }

  std::string tempName = folderName + "/" + baseName + TempInfix + "XXXXXX";
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info;
  bool written = WriteAll(fd, text) && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || ::rename(tempName.c_str(), FFileName.c_str()) != 0) {
    ::unlink(tempName.c_str());
    return false;
  }
  ::fsync(folder); // makes the rename itself durable
  FData = data;
  FStamp = StampOf(info);
  FDamaged = false;
  return true;
}

template <class TResult, class TRead> TResult TSettingsStore::Inspect(TRead read)
{
  std::lock_guard lock(FLock);
  Refresh();
  return read(FData);
}

std::optional<TSettingValue> TSettingsStore::Read(std::string_view Section, std::string_view Name)
{
  return Inspect<std::optional<TSettingValue>>(
      [&](const TSettingsData &data) -> std::optional<TSettingValue> {
        if (const TSettingValue *value = data.Find(Section, Name))
          return *value;
        return std::nullopt;
      });
}

void TSettingsStore::Write(std::string_view Section, const TSettingValue &Value)
{
  Modify([&](TSettingsData &data) { return data.Put(Section, Value); });
}

void TSettingsStore::DeleteValue(std::string_view Section, std::string_view Name)
{
  const auto change = [&](TSettingsData &data) { return data.DeleteValue(Section, Name); };
  if (!Modify(change))
    Modify(change); // a failed delete is tried once more
}

void TSettingsStore::DeleteKey(std::string_view Section)
{
  Modify([&](TSettingsData &data) { return data.DeleteKey(Section); });
}

bool TSettingsStore::KeyExists(std::string_view Section)
{
  return Inspect<bool>([&](const TSettingsData &data) { return data.KeyExists(Section); });
}

bool TSettingsStore::ValueExists(std::string_view Section, std::string_view Name)
{
  return Inspect<bool>(
      [&](const TSettingsData &data) { return data.Find(Section, Name) != nullptr; });
}

std::vector<std::string> TSettingsStore::GetValueNames(std::string_view Section)
{
  return Inspect<std::vector<std::string>>(
      [&](const TSettingsData &data) { return data.ValueNames(Section); });
}

std::vector<std::string> TSettingsStore::GetKeyNames(std::string_view Section)
{
  return Inspect<std::vector<std::string>>(
      [&](const TSettingsData &data) { return data.KeyNames(Section); });
}

bool TSettingsStore::Damaged()
{
  return Inspect<bool>([&](const TSettingsData &) { return FDamaged; });
}

std::string DefaultSettingsFileName()
{
  std::string config;
  // A relative XDG_CONFIG_HOME is to be ignored.
  if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    config = xdg;
  else {
    std::string home;
    if (const char *env = std::getenv("HOME"); env && env[0] == '/')
      home = env;
    else {
      struct passwd entry, *found = nullptr;
      char buffer[4096];
      if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found &&
          found->pw_dir && found->pw_dir[0] == '/')
        home = found->pw_dir;
    }
    if (home.empty())
      return {};
    config = home + "/.config";
  }
  return config + "/NotavioWorks/NotavioPressa.settings";
}

TSettingsStore &DefaultSettings()
{
  static TSettingsStore store(DefaultSettingsFileName());
  return store;
}

std::string ReadRegString(std::string_view Section, std::string_view Name, std::string_view Default,
                          TSettingsStore &Store)
{
  const auto value = Store.Read(Section, Name);
  return value && value->Type == TSettingType::stString ? value->Text : std::string(Default);
}

std::int32_t ReadRegInteger(std::string_view Section, std::string_view Name, std::int32_t Default,
                            TSettingsStore &Store)
{
  const auto value = Store.Read(Section, Name);
  return value && value->IsDword() ? value->Integer : Default;
}

bool ReadRegBool(std::string_view Section, std::string_view Name, bool Default,
                 TSettingsStore &Store)
{
  const auto value = Store.Read(Section, Name);
  return value && value->IsDword() ? value->Integer != 0 : Default;
}

double ReadRegFloat(std::string_view Section, std::string_view Name, double Default,
                    TSettingsStore &Store)
{
  const auto value = Store.Read(Section, Name);
  return value && value->Type == TSettingType::stFloat ? value->Float : Default;
}

void WriteRegString(std::string_view Section, std::string_view Name, std::string_view Value,
                    TSettingsStore &Store)
{
  Store.Write(Section, TSettingValue::MakeString(Name, Value));
}

void WriteRegInteger(std::string_view Section, std::string_view Name, std::int32_t Value,
                     TSettingsStore &Store)
{
  Store.Write(Section, TSettingValue::MakeInteger(Name, Value));
}

void WriteRegBool(std::string_view Section, std::string_view Name, bool Value,
                  TSettingsStore &Store)
{
  Store.Write(Section, TSettingValue::MakeBool(Name, Value));
}

void WriteRegFloat(std::string_view Section, std::string_view Name, double Value,
                   TSettingsStore &Store)
{
  Store.Write(Section, TSettingValue::MakeFloat(Name, Value));
}

void DeleteRegValue(std::string_view Section, std::string_view Name, TSettingsStore &Store)
{
  Store.DeleteValue(Section, Name);
}

} // namespace nv
