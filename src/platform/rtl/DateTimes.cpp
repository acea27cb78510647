/*
 * Converts between day counts, calendar fields and text using integer calendar arithmetic. The
 * encoders and decoders know nothing of formats; the text functions build on them and take
 * separators and field order from the shared FormatSettings. Each StrTo function wraps its Try
 * counterpart and turns false into EConvertError.
 */
#include "platform/rtl/DateTimes.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <vector>

namespace nv {

namespace {

// Days from 1 January of year 1 to 30 December 1899.
constexpr int DateDelta = 693594;

// Splits Text at Separator into unsigned numbers. Spaces are skipped even inside a field, so "1 2"
// reads as 12; any other character clears Ok while the scan goes on, so callers must test Ok
// before using the result.
std::vector<int> NumbersOf(const std::string &Text, char Separator, bool &Ok)
{
  std::vector<int> Numbers;
  std::string Field;
  Ok = true;
  auto Flush = [&] {
    // The limit of four digits keeps std::stoi within int range.
    if (Field.empty() || Field.size() > 4) {
      Ok = false;
      return;
    }
    Numbers.push_back(std::stoi(Field));
    Field.clear();
  };
  for (char C : Text) {
    if (C >= '0' && C <= '9')
      Field += C;
    else if (C == Separator)
      Flush();
    else if (C != ' ')
      Ok = false;
  }
  // The last field has no separator after it. An empty text or a trailing separator therefore ends
  // in an empty field and clears Ok.
  Flush();
  return Numbers;
}

} // namespace

TFormatSettings &FormatSettings()
{
  // Created at the first call; every caller gets a reference to the same object, so a change
  // affects all later conversions.
  static TFormatSettings Settings;
  return Settings;
}

bool IsLeapYear(int Year)
{
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int DaysInMonth(int Year, int Month)
{
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Month < 1 || Month > 12)
    return 0;
  return Days[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Date)
{
  // DaysInMonth gives 0 for a month outside 1..12, so the day test rejects a bad month too.
  if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  int Days = Day;
  for (int M = 1; M < Month; ++M)
    Days += DaysInMonth(Year, M);
  const int Y = Year - 1;
  // Adds the days of the whole years before, with their leap days. For 1 January 1900, Y is 1899:
  // 693135 + 474 - 18 + 4 + 1 = 693596, less DateDelta gives 2.
  Days += Y * 365 + Y / 4 - Y / 100 + Y / 400;
  Date = Days - DateDelta;
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
  TDateTime D = 0;
  if (!TryEncodeDate(Year, Month, Day, D))
    throw EConvertError("Invalid argument to date encode");
  return D;
}

void DecodeDate(TDateTime Date, int &Year, int &Month, int &Day)
{
  // Rounding down, not towards zero, keeps times before the epoch on their own day: -0.25 belongs
  // to day -1, 29 December 1899.
  int Days = int(std::floor(Date)) + DateDelta; // days since 1 January of year 1, from 1
  Year = 1;
  // 400-year cycles, then centuries, 4-year cycles and years.
  Days -= 1;
  Year += (Days / 146097) * 400;
  Days %= 146097;
  int C = Days / 36524;
  // A 400-year cycle has 146097 days, one more than four centuries of 36524. Its last day would
  // count as a fifth century without this limit.
  if (C == 4)
    C = 3;
  Year += C * 100;
  Days -= C * 36524;
  Year += (Days / 1461) * 4;
  Days %= 1461;
  int Y = Days / 365;
  // The same for the leap day of a 4-year cycle: day 1460 divided by 365 gives 4, yet it is 31
  // December of the fourth year.
  if (Y == 4)
    Y = 3;
  Year += Y;
  Days -= Y * 365;
  Month = 1;
  // Days counts from 0 here, so a value equal to the month's length already belongs to the next
  // month.
  while (Days >= DaysInMonth(Year, Month)) {
    Days -= DaysInMonth(Year, Month);
    ++Month;
  }
  Day = Days + 1;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    throw EConvertError("Invalid argument to time encode");
  // 18:00 gives 64800000 / 86400000 = 0.75.
  return (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / 86400000.0;
}

void DecodeTime(TDateTime Time, int &Hour, int &Min, int &Sec, int &MSec)
{
  const double Fraction = Time - std::floor(Time);
  // A fraction that rounds up to a full day wraps to 0:00 instead of giving hour 24.
  long long Ms = std::llround(Fraction * 86400000.0) % 86400000;
  MSec = int(Ms % 1000);
  Ms /= 1000;
  Sec = int(Ms % 60);
  Ms /= 60;
  Min = int(Ms % 60);
  Hour = int(Ms / 60);
}

int DayOfWeek(TDateTime Date)
{
  // 30 December 1899 was a Saturday.
  const long long Days = (long long)std::floor(Date);
  // Day 0 gives 6 + 1 = 7, Saturday. The second remainder is for negative days, whose first
  // remainder can be negative: day -7 gives -1, then 6, and again 7.
  return int(((Days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Date()
{
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  return EncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday);
}

std::string DateToStr(TDateTime Date)
{
  int Y = 0, M = 0, D = 0;
  DecodeDate(Date, Y, M, D);
  std::string Out;
  const std::string &Format = FormatSettings().ShortDateFormat;
  for (std::size_t I = 0; I < Format.size();) {
    const char C = char(std::tolower((unsigned char)Format[I]));
    // A run of one letter, in either case, forms one field, and its length is the minimum width:
    // day 5 is "5" for "d" and "05" for "dd".
    std::size_t Run = 1;
    while (I + Run < Format.size() && std::tolower((unsigned char)Format[I + Run]) == C)
      ++Run;
    auto Field = [&](int Value, std::size_t Width) {
      std::string S = std::to_string(Value);
      while (S.size() < Width)
        S = "0" + S;
      Out += S;
    };
    // One or two "y" write the last two digits of the year, more write at least four. A run of "/"
    // becomes a single DateSeparator.
    if (C == 'd')
      Field(D, Run);
    else if (C == 'm')
      Field(M, Run);
    else if (C == 'y')
      Field(Run <= 2 ? Y % 100 : Y, Run <= 2 ? 2 : 4);
    else if (Format[I] == '/')
      Out += FormatSettings().DateSeparator;
    else
      Out.append(Run, Format[I]);
    I += Run;
  }
  return Out;
}

std::string TimeToStr(TDateTime Time)
{
  int H = 0, M = 0, S = 0, Ms = 0;
  DecodeTime(Time, H, M, S, Ms);
  const char Sep = FormatSettings().TimeSeparator;
  auto Two = [](int V) { return (V < 10 ? "0" : "") + std::to_string(V); };
  std::string Out = std::to_string(H) + Sep + Two(M);
  const std::string &Format = FormatSettings().LongTimeFormat;
  // The format only decides whether seconds appear; the layout is fixed, as in 9:05:07.
  if (Format.find_first_of("sS") != std::string::npos)
    Out += Sep + Two(S);
  return Out;
}

bool TryStrToDate(const std::string &Text, TDateTime &Date)
{
  bool Ok = false;
  const std::vector<int> N = NumbersOf(Text, FormatSettings().DateSeparator, Ok);
  if (!Ok || N.size() != 3)
    return false;
  // The fields in the order of the short date format.
  int Day = 0, Month = 0, Year = 0;
  int Field = 0;
  // The first letter of each field takes the next number, and once that is non-zero the repeated
  // letters are passed over. With "m/d/yyyy", "3/5/2024" gives month 3, day 5, year 2024.
  for (char C : FormatSettings().ShortDateFormat) {
    const char L = char(std::tolower((unsigned char)C));
    if ((L != 'd' && L != 'm' && L != 'y') || Field >= 3)
      continue;
    int &Target = L == 'd' ? Day : L == 'm' ? Month : Year;
    if (Target == 0)
      Target = N[std::size_t(Field++)];
  }
  // Short years fall in the 2000s: 24 becomes 2024 and 99 becomes 2099.
  if (Year < 100)
    Year += 2000;
  return TryEncodeDate(Year, Month, Day, Date);
}

bool TryStrToTime(const std::string &Text, TDateTime &Time)
{
  bool Ok = false;
  const std::vector<int> N = NumbersOf(Text, FormatSettings().TimeSeparator, Ok);
  if (!Ok || N.size() < 2 || N.size() > 3)
    return false;
  const int S = N.size() == 3 ? N[2] : 0;
  // NumbersOf yields no negative numbers, so upper limits suffice and EncodeTime below cannot
  // throw.
  if (N[0] > 23 || N[1] > 59 || S > 59)
    return false;
  Time = EncodeTime(N[0], N[1], S, 0);
  return true;
}

TDateTime StrToDate(const std::string &Text)
{
  TDateTime D = 0;
  if (!TryStrToDate(Text, D))
    throw EConvertError("'" + Text + "' is not a valid date");
  return D;
}

TDateTime StrToTime(const std::string &Text)
{
  TDateTime T = 0;
  if (!TryStrToTime(Text, T))
    throw EConvertError("'" + Text + "' is not a valid time");
  return T;
}

} // namespace nv
