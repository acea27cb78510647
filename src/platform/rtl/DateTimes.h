// Dates and times as the program's editors hold them: `TDateTime`, days
// since 30 December 1899 with the time of day as the fraction; and the
// program's format settings (separators, names, date and time formats).
#pragma once

#include "platform/rtl/Exceptions.h"

#include <array>
#include <string>

namespace nv {

using TDateTime = double;

struct TFormatSettings
{
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string CurrencyString = "$";
  // "m/d/yyyy": the day, month and year fields in their order.
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongTimeFormat = "h:nn:ss";
  std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 12> LongMonthNames{"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
};

// The settings in use (changeable, main thread).
TFormatSettings &FormatSettings();

bool IsLeapYear(int Year);
// 1..12; 0 outside.
int DaysInMonth(int Year, int Month);
// Raises EConvertError for a day that does not exist.
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Date);
void DecodeDate(TDateTime Date, int &Year, int &Month, int &Day);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
void DecodeTime(TDateTime Time, int &Hour, int &Min, int &Sec, int &MSec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime Date);
// Today, without the time.
TDateTime Date();

// In the short date format and the long time format.
std::string DateToStr(TDateTime Date);
std::string TimeToStr(TDateTime Time);
// Raise EConvertError for a text that is none.
TDateTime StrToDate(const std::string &Text);
TDateTime StrToTime(const std::string &Text);
bool TryStrToDate(const std::string &Text, TDateTime &Date);
bool TryStrToTime(const std::string &Text, TDateTime &Time);

} // namespace nv
