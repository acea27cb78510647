// The forms' small string routines.
#include "components/text/Routins.h"

#include <charconv>
#include <cstdio>

namespace nv {

int StrToIntDefault(const std::string &Text, int Default)
{
  // Only spaces are trimmed; a tab beside the number makes the answer Default.
  const std::size_t First = Text.find_first_not_of(' ');
  if (First == std::string::npos)
    return Default;
  const std::size_t Last = Text.find_last_not_of(' ');
  const char *Begin = Text.data() + First;
  const char *End = Text.data() + Last + 1;
  // from_chars takes a minus sign only.
  if (*Begin == '+' && End - Begin > 1 && Begin[1] != '-')
    ++Begin;
  int Value = 0;
  const auto [Stop, Error] = std::from_chars(Begin, End, Value);
  // The whole text must be consumed: "12px" stops early and gives Default, as does a number too
  // large for int.
  return Error == std::errc() && Stop == End ? Value : Default;
}

int CutIntToken(const std::string &Separator, std::string &Text, int Default)
{
  const std::size_t At = Text.find(Separator);
  if (Separator.empty() || At == std::string::npos)
    return Default;
  // "10,20" answers 10 and leaves "20". A part that is no number answers Default but is cut off
  // all the same.
  const int Value = StrToIntDefault(Text.substr(0, At), Default);
  Text.erase(0, At + Separator.size());
  return Value;
}

void CutToken(const std::string &Separator, std::string &Text, const std::string &Default,
              std::string &Part)
{
  const std::size_t At = Text.find(Separator);
  // An empty separator would be found at 0 and cut nothing, so it counts as absent.
  if (Separator.empty() || At == std::string::npos) {
    Part = Default;
    return;
  }
  Part = Text.substr(0, At);
  Text.erase(0, At + Separator.size());
}

std::string MillisecondsToTime(std::int64_t Milliseconds)
{
  if (Milliseconds < 0)
    Milliseconds = 0;
  // Fractions are dropped, not rounded: 3599999 gives "00:59:59". Even the largest input has 13
  // hour digits, which fit the buffer.
  const long long Hours = Milliseconds / 3600000;
  const int Minutes = int(Milliseconds / 60000 % 60);
  const int Seconds = int(Milliseconds / 1000 % 60);
  char Buffer[32];
  std::snprintf(Buffer, sizeof Buffer, "%02lld:%02d:%02d", Hours, Minutes, Seconds);
  return Buffer;
}

} // namespace nv
