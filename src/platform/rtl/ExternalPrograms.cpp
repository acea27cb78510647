/*
 * Looks up executables by name and launches them through Qt, converting names and arguments
 * between std::string and QString on the way.
 */
#include "platform/rtl/ExternalPrograms.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace nv {

std::string FindProgramOnPath(const std::vector<std::string> &Names)
{
  for (const std::string &Name : Names) {
    const QString Found = QStandardPaths::findExecutable(QString::fromStdString(Name));
    if (!Found.isEmpty())
      return Found.toStdString();
  }
  return "";
}

bool StartProgram(const std::string &Program, const std::vector<std::string> &Arguments)
{
  QStringList List;
  for (const std::string &Argument : Arguments)
    List << QString::fromStdString(Argument);
  // Each list element reaches the program as one argument, so spaces inside it need no quoting.
  return QProcess::startDetached(QString::fromStdString(Program), List);
}

} // namespace nv
