// The program's help: topics of "NotavioPressa.<LANG>.chm" in the program
// folder, shown in a help window of ours. Links between topics stay inside
// the help; web and mail links go to the desktop's opener.
#pragma once

#include <string>

namespace nv {

class TComponent;

// The help file of the language; where it is missing, the Russian one's
// name for Ukrainian and the English one's for every other language (that
// name is not checked).
std::string HelpFileName(const std::string &ProgramFolder, const std::string &Language);

// The help's texts in the program's language: the window's caption and why
// there is nothing to show ("%s" stands for the file or the topic).
struct THelpTexts
{
  std::string Caption = "Help";
  std::string NotInstalled = "No help is installed.";
  std::string Unreadable = "The help file \"%s\" cannot be read.";
  std::string NoTopic = "The help has no topic \"%s\".";
};

// Shows Topic ("Introduction", "References/NewComposition") of File in the
// help window; false with the reason in Error when there is nothing to show.
bool ShowHelpFileTopic(TComponent *Owner, const std::string &File, const std::string &Topic,
                       const THelpTexts &Texts, std::string &Error);

} // namespace nv
