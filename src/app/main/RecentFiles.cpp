/*
 * Keeps a list of closed documents in memory and carries it to and from the settings store. Add
 * and Remove change only the list in memory, so a change reaches the store with the next Save.
 * Load replaces the list, while Save writes the open documents ahead of it and leaves the list
 * itself as it was.
 */
#include "app/main/RecentFiles.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/DateTimes.h"
#include "platform/rtl/FilePaths.h"
#include "platform/rtl/Settings.h"

namespace nv {
namespace {

constexpr const char *Section = "Reopen";

bool IsUntitled(const std::string &Path)
{
  return SameText(ExtractFileName(Path), "Untitled.sfd");
}

std::string DayText(int Day)
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(Day, Y, M, D);
  char Text[16];
  std::snprintf(Text, sizeof Text, "%04d-%02d-%02d", Y, M, D);
  return Text;
}

// An ISO date "YYYY-MM-DD"; Today for anything else.
int DayOfText(const std::string &Text, int Today)
{
  int Y = 0, M = 0, D = 0;
  char Tail = 0;
  TDateTime Day = 0;
  // The %c catches anything behind the day: "2001-02-03" converts 3 fields, "2001-02-03x" converts
  // 4 and so counts as unreadable.
  if (std::sscanf(Text.c_str(), "%d-%d-%d%c", &Y, &M, &D, &Tail) != 3 ||
      !TryEncodeDate(Y, M, D, Day))
    return Today;
  return int(Day);
}

} // namespace

bool TRecentFileList::Add(const std::string &Path, int Day, const TExists &Exists)
{
  if (Path.empty() || IsUntitled(Path) || !Exists(Path))
    return false;
  for (const TRecentFile &E : FEntries)
    if (SameText(E.Path, Path))
      return false;
  FEntries.insert(FEntries.begin(), {Path, Day});
  if (int(FEntries.size()) > MaxEntries)
    FEntries.resize(MaxEntries);
  return true;
}

bool TRecentFileList::Remove(const std::string &Path)
{
  const auto Before = FEntries.size();
  std::erase_if(FEntries, [&](const TRecentFile &E) { return SameText(E.Path, Path); });
  return FEntries.size() != Before;
}

void TRecentFileList::Load(TSettingsStore &Store, int Today)
{
  FEntries.clear();
  const int Count = ReadRegInteger(Section, "ReopenCount", -1, Store);
  // Without a stored count (-1) the values are read up to the first empty one; with a count, an
  // empty value is skipped and the rest are still read.
  const int Limit = Count >= 0 ? std::min(Count, MaxEntries) : MaxEntries;
  for (int I = 0; I < Limit; ++I) {
    const std::string Value = ReadRegString(Section, "Reopen" + std::to_string(I), "", Store);
    if (Value.empty()) {
      if (Count < 0)
        break;
      continue;
    }
    // Only the first comma splits, so a path may hold commas: "2001-02-03,/a,b.sfd" gives the path
    // "/a,b.sfd".
    const auto Comma = Value.find(',');
    TRecentFile E =
        Comma == std::string::npos
            ? TRecentFile{Value, Today}
            : TRecentFile{Value.substr(Comma + 1), DayOfText(Value.substr(0, Comma), Today)};
    if (!E.Path.empty())
      FEntries.push_back(E);
  }
}

void TRecentFileList::Save(TSettingsStore &Store, const std::vector<std::string> &OpenDocuments,
                           int Today, const TExists &Exists) const
{
  // The old values go first, or a list that got shorter would leave its former tail in the store.
  for (int I = 0; I < MaxEntries; ++I)
    Store.DeleteValue(Section, "Reopen" + std::to_string(I));
  auto Listed = [&](const std::string &Path) {
    return std::any_of(FEntries.begin(), FEntries.end(),
                       [&](const TRecentFile &E) { return SameText(E.Path, Path); });
  };
  std::vector<TRecentFile> Written;
  for (const std::string &Path : OpenDocuments)
    if (!Path.empty() && !IsUntitled(Path) && !Listed(Path) && Exists(Path))
      Written.push_back({Path, Today});
  Written.insert(Written.end(), FEntries.begin(), FEntries.end());
  // The cut falls on the list's oldest entries: 3 open documents and 20 entries keep 17 of the
  // list.
  if (int(Written.size()) > MaxEntries)
    Written.resize(MaxEntries);
  for (std::size_t I = 0; I < Written.size(); ++I)
    WriteRegString(Section, "Reopen" + std::to_string(I),
                   DayText(Written[I].Day) + "," + Written[I].Path, Store);
  WriteRegInteger(Section, "ReopenCount", int(Written.size()), Store);
}

} // namespace nv
