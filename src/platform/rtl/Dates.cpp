/*
 * Leaves the calendar to Qt: a date is QDate's Julian day less a fixed epoch, and the system
 * locale writes it as text.
 */
#include "platform/rtl/Dates.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace nv {
namespace {

// Julian day of 30 December 1899.
constexpr qint64 kEpochJulianDay = 2415019;

QDate ToQDate(TDateTime Value)
{
  // Floor keeps the time of day from shifting a negative date: -0.25 becomes day -1, 29 December
  // 1899.
  return QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(std::floor(Value)));
}

} // namespace

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Result)
{
  // QDate also accepts years outside 1..9999, so the range needs its own test.
  if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
    return false;
  // 1 January 1900 is Julian day 2415021, which gives 2.
  Result = static_cast<TDateTime>(QDate(Year, Month, Day).toJulianDay() - kEpochJulianDay);
  return true;
}

bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, TDateTime &Result)
{
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 ||
      MilliSecond < 0 || MilliSecond > 999)
    return false;
  Result = ((Hour * 60.0 + Minute) * 60.0 + Second + MilliSecond / 1000.0) / 86400.0;
  return true;
}

void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day)
{
  ToQDate(Value).getDate(&Year, &Month, &Day);
}

TDateTime Date()
{
  return static_cast<TDateTime>(QDate::currentDate().toJulianDay() - kEpochJulianDay);
}

std::string DateToStr(TDateTime Value)
{
  return QLocale::system().toString(ToQDate(Value), QLocale::ShortFormat).toStdString();
}

} // namespace nv
