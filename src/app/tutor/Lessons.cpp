/*
 * Passes a lesson's name to the program module if one exists.
 */
#include "app/tutor/Lessons.h"

#include "app/main/ProgramModule.h"

namespace nv {

void StartLesson(const std::string &Name)
{
  if (TFProgramModule *Main = TFProgramModule::Instance())
    Main->StartLesson(Name);
}

} // namespace nv
