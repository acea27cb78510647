// The recently closed documents behind the Reopen menu and the Open
// button's drop-down: newest first, at most 20, each with the day it was
// closed. Stored in the section "Reopen" as ReopenCount and Reopen0..19,
// each "date,path" with an ISO date (a value without a comma is all path;
// a date that cannot be read is today).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace nv {

class TSettingsStore;

struct TRecentFile
{
  std::string Path;
  int Day = 0; // a day number of DateTimes.h (today: int(Date()))
  friend bool operator==(const TRecentFile &, const TRecentFile &) = default;
};

class TRecentFileList
{
public:
  static constexpr int MaxEntries = 20;
  using TExists = std::function<bool(const std::string &)>;

  const std::vector<TRecentFile> &Entries() const { return FEntries; }

  // Puts Path on top with Day, unless it is "Untitled.sfd", a file that
  // does not exist, or listed already (letter case aside: it keeps its
  // place). The 21st entry drops out. True when the list changed.
  bool Add(const std::string &Path, int Day, const TExists &Exists);
  // Takes every entry of Path (letter case aside) off. True when one was.
  bool Remove(const std::string &Path);

  void Load(TSettingsStore &Store, int Today);
  // The documents still open (existing, not listed, not untitled) come
  // first with Today, then the list; 20 values at most.
  void Save(TSettingsStore &Store, const std::vector<std::string> &OpenDocuments, int Today,
            const TExists &Exists) const;

private:
  std::vector<TRecentFile> FEntries;
};

} // namespace nv
