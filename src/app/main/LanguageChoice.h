// Which of the program's eight languages to speak at start: the stored
// choice when it is one of the codes, else the first of the desktop's
// locales, in the user's order of preference, whose language the program
// speaks, else English. The desktop has no keyboard-layout list to ask, so
// its locale settings (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) stand for it.
#pragma once

#include <string>
#include <vector>

namespace nv {

struct TLanguageCommand
{
  const char *Action; // the language command's name
  const char *Code;
  const char *Caption;
};
// In the order of the Service menu.
extern const TLanguageCommand LanguageCommands[8];

// The code in its stored form ("DEU") when Code names one without regard
// to case, "" otherwise.
std::string CanonicalLanguageCode(const std::string &Code);

// The desktop's locale names, most preferred first ("de_DE.UTF-8", "ru").
std::vector<std::string> DesktopLocales();
// Whether one of Locales has the primary language ("ru", "de", ...).
bool LocalesHaveLanguage(const std::vector<std::string> &Locales, const std::string &Primary);

// The language tests, on the desktop's locales.
bool HasRussianLayout();
bool HasGermanLayout();
bool HasFrenchLayout();
bool HasItalianLayout();
bool HasUkrainianLayout();
bool HasPolishLayout();
bool HasSpanishLayout();

// The code to load at start. A stored code keeps its letter case (a stored
// "deu" loads German); none or an unknown one falls back by the locales.
std::string StartLanguage(const std::string &Stored, const std::vector<std::string> &Locales);

} // namespace nv
