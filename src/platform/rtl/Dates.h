// Calendar dates as the program keeps them: a `TDateTime` counts days from
// 30 December 1899 (0), the time of day being the fraction. Dates before
// that day are negative; the fraction of such a day still counts forward.
#pragma once

#include <string>

namespace nv {

using TDateTime = double;

// False (and Result untouched) for a day that does not exist; years 1..9999.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Result);
// False for hours outside 0..23, minutes and seconds outside 0..59 or
// milliseconds outside 0..999; the result is the fraction of a day.
bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, TDateTime &Result);
void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day);

// Today at midnight, local time.
TDateTime Date();

// The date part in the system's short date format.
std::string DateToStr(TDateTime Value);

} // namespace nv
