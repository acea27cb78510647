/*
 * Picks the help topics for the current state and keeps the stored tip of the day moving.
 */
#include "app/main/HelperContext.h"

#include <cmath>

namespace nv {

std::vector<std::string> HelperContextTopics(bool DocumentActive, const std::string &ActiveSheet,
                                             double Today, TSettingsStore &Store)
{
  if (DocumentActive) {
    // Drops the two-letter prefix, so a sheet "TSAbc" gives "Abc".
    std::string Keyword =
        ActiveSheet.size() > 2 && ActiveSheet != "TSPlaying" ? ActiveSheet.substr(2) : "";
    return {"Opened", Keyword};
  }
  const char *Section = "FProgramModule";
  int Tip = ReadRegInteger(Section, "Tip", 0, Store);
  const double TipDate = ReadRegFloat(Section, "TipDate", Today - 1000, Store);
  // Only whole days count. With nothing stored the date defaults to 1000 days back, so the first
  // run moves tip 0 to 1; 50 goes to 51, and 51 to 1.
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
