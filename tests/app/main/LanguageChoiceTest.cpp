// The language at start: stored choice, desktop locales, English.
#include <gtest/gtest.h>

#include "app/main/LanguageChoice.h"

namespace nv {
namespace {

TEST(LanguageChoice, StartLanguage)
{
  struct TCase
  {
    std::string Stored;
    std::vector<std::string> Locales;
    std::string Expected;
  };
  const TCase Cases[] = {
      {"", {}, "ENU"},
      {"", {"C.UTF-8", "POSIX"}, "ENU"},
      {"", {"de_DE.UTF-8", "ru_RU.UTF-8"}, "DEU"}, // the user's first preference
      {"", {"C.UTF-8", "ru_RU.UTF-8", "de"}, "RUS"},
      {"", {"uk_UA"}, "UKR"},
      {"", {"pl"}, "PLK"},
      {"", {"es_ES@euro"}, "ESP"},
      {"", {"en_GB.UTF-8", "fr_CA"}, "ENU"},
      {"", {"nl_NL", "fr_CA", "en"}, "FRA"}, // a language the program lacks is passed over
      {"deu", {"ru_RU"}, "deu"},             // kept as stored: loads, checks no command
      {"ITA", {"ru_RU"}, "ITA"},
      {"XYZ", {}, "ENU"},
      {"XYZ", {"it_IT.UTF-8"}, "ITA"},
      {"", {"rus"}, "ENU"}, // a three-letter name is no locale of Russian
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(StartLanguage(C.Stored, C.Locales), C.Expected) << C.Stored;
}

TEST(LanguageChoice, CodesAndTheDesktopsLocales)
{
  EXPECT_EQ(CanonicalLanguageCode("plk"), "PLK");
  EXPECT_EQ(CanonicalLanguageCode("PL"), "");
  setenv("LANGUAGE", "it:de", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(DesktopLocales(), (std::vector<std::string>{"it", "de", "en_US.UTF-8"}));
  EXPECT_TRUE(HasGermanLayout());
  EXPECT_FALSE(HasRussianLayout());
  unsetenv("LANGUAGE");
}

} // namespace
} // namespace nv
