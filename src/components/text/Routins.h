// Small string routines of the forms: reading the "Bounds" values and the
// recent-file entries that the settings store keeps ("10,20,300,400",
// "date,path"), and writing play times.
#pragma once

#include <cstdint>
#include <string>

namespace nv {

// Text as a decimal integer (blanks around it and a sign allowed), Default
// when it is none or out of the integer range.
int StrToIntDefault(const std::string &Text, int Default);

// Cuts the part before the first Separator, and the separator, off the front
// of Text and answers it as StrToIntDefault does. Without a separator: Text
// stays and the answer is Default.
int CutIntToken(const std::string &Separator, std::string &Text, int Default);

// Cuts the part before the first Separator, and the separator, off the front
// of Text into Part. Without a separator: Text stays and Part is Default.
void CutToken(const std::string &Separator, std::string &Text, const std::string &Default,
              std::string &Part);

// "H:MM:SS" with at least two digits each ("00:59:59", "100:00:00"): hours
// are not wrapped at 24; a negative time is 0.
std::string MillisecondsToTime(std::int64_t Milliseconds);

} // namespace nv
