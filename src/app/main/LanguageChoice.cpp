/*
 * Finds the language to start in by matching the stored code, then the desktop's locale names,
 * against fixed tables. DesktopLocales gathers the names from the environment on each call, and
 * both StartLanguage and the layout tests compare names through LocalesHaveLanguage. StartLanguage
 * takes its locales as a parameter, so it doesn't read the environment itself.
 */
#include "app/main/LanguageChoice.h"

#include <cstdlib>

#include "platform/rtl/FilePaths.h"

namespace nv {

const TLanguageCommand LanguageCommands[8] = {
    {"AEnglish", "ENU", "English"}, {"ADeutsch", "DEU", "German"},
    {"AFrench", "FRA", "French"},   {"AItalian", "ITA", "Italian"},
    {"ARussian", "RUS", "Russian"}, {"AUkranian", "UKR", "Ukrainian"},
    {"APolish", "PLK", "Polish"},   {"ASpanish", "ESP", "Spanish"},
};

namespace {

struct TLocaleLanguage
{
  const char *Primary;
  const char *Code;
};
// The program's languages by the primary language of a locale.
constexpr TLocaleLanguage LocaleLanguages[] = {
    {"en", "ENU"}, {"ru", "RUS"}, {"de", "DEU"}, {"fr", "FRA"},
    {"it", "ITA"}, {"uk", "UKR"}, {"pl", "PLK"}, {"es", "ESP"},
};

// An unset variable arrives as null and adds nothing. Empty parts are dropped, so "de::en" gives
// two entries; the end of the text also closes a part.
void SplitInto(const char *Text, char Separator, std::vector<std::string> &Out)
{
  if (!Text)
    return;
  std::string Part;
  for (const char *P = Text;; ++P) {
    if (*P == Separator || *P == 0) {
      if (!Part.empty())
        Out.push_back(Part);
      Part.clear();
      if (*P == 0)
        return;
    } else
      Part += *P;
  }
}

bool DesktopHas(const char *Primary)
{
  return LocalesHaveLanguage(DesktopLocales(), Primary);
}

} // namespace

std::string CanonicalLanguageCode(const std::string &Code)
{
  for (const TLanguageCommand &C : LanguageCommands)
    if (SameText(Code, C.Code))
      return C.Code;
  return "";
}

std::vector<std::string> DesktopLocales()
{
  std::vector<std::string> Locales;
  // LANGUAGE lists preferences only where a locale is chosen at all.
  SplitInto(std::getenv("LANGUAGE"), ':', Locales);
  for (const char *Name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    SplitInto(std::getenv(Name), ':', Locales);
  return Locales;
}

bool LocalesHaveLanguage(const std::vector<std::string> &Locales, const std::string &Primary)
{
  for (const std::string &Locale : Locales) {
    // Cuts at the first separator: "de_DE.UTF-8" becomes "de". With none found, End is npos and
    // substr keeps the whole name.
    std::size_t End = Locale.find_first_of("_.@-");
    if (SameText(Locale.substr(0, End), Primary))
      return true;
  }
  return false;
}

bool HasRussianLayout()
{
  return DesktopHas("ru");
}
bool HasGermanLayout()
{
  return DesktopHas("de");
}
bool HasFrenchLayout()
{
  return DesktopHas("fr");
}
bool HasItalianLayout()
{
  return DesktopHas("it");
}
bool HasUkrainianLayout()
{
  return DesktopHas("uk");
}
bool HasPolishLayout()
{
  return DesktopHas("pl");
}
bool HasSpanishLayout()
{
  return DesktopHas("es");
}

// The locales form the outer loop, so the user's order beats the table's: {"pt_BR", "de_DE",
// "en_US"} gives "DEU", as no table row has "pt".
std::string StartLanguage(const std::string &Stored, const std::vector<std::string> &Locales)
{
  if (!CanonicalLanguageCode(Stored).empty())
    return Stored;
  // The user's first preference that the program speaks.
  for (const std::string &Locale : Locales)
    for (const TLocaleLanguage &L : LocaleLanguages)
      if (LocalesHaveLanguage({Locale}, L.Primary))
        return L.Code;
  return "ENU";
}

} // namespace nv
