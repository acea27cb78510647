#include "app/main/HelperContext.h"

#include <cmath>
#include <ctime>

namespace nv {

double TodayDayNumber()
{
  std::time_t Now = std::time(nullptr);
  std::tm Local{};
  localtime_r(&Now, &Local);
  // Days from the civil date (proleptic Gregorian), then from 1899-12-30.
  int Y = Local.tm_year + 1900;
  const int M = Local.tm_mon + 1;
  Y -= M <= 2;
  const int Era = (Y >= 0 ? Y : Y - 399) / 400;
  const int YearOfEra = Y - Era * 400;
  const int DayOfYear = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + Local.tm_mday - 1;
  const int DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
  const long DaysFrom1970 = long(Era) * 146097 + DayOfEra - 719468;
  return double(DaysFrom1970 + 25569);
}

std::vector<std::string> HelperContextTopics(bool DocumentActive, const std::string &ActiveSheet,
                                             double Today, TSettingsStore &Store)
{
  if (DocumentActive) {
    std::string Keyword =
        ActiveSheet.size() > 2 && ActiveSheet != "TSPlaying" ? ActiveSheet.substr(2) : "";
    return {"Opened", Keyword};
  }
  const char *Section = "FProgramModule";
  int Tip = ReadRegInteger(Section, "Tip", 0, Store);
  const double TipDate = ReadRegFloat(Section, "TipDate", Today - 1000, Store);
  if (std::floor(Today) != std::floor(TipDate)) {
    WriteRegFloat(Section, "TipDate", Today, Store);
    Tip = Tip > 50 ? 1 : Tip + 1;
    WriteRegInteger(Section, "Tip", Tip, Store);
  }
  std::vector<std::string> Topics = {"Main", "Title", std::to_string(Tip), "Tips"};
  Topics.resize(17);
  return Topics;
}

std::vector<std::string> &HelperTopics()
{
  static std::vector<std::string> Topics;
  return Topics;
}

} // namespace nv
