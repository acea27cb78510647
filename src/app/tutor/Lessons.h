// Starting a lesson from outside the main window (a "tich://" link of the
// helper panel): the lesson "Teacher/<Name>.xml" of the program folder is
// played unless one runs already; without a main window nothing happens.
#pragma once

#include <string>

namespace nv {

void StartLesson(const std::string &Name);

} // namespace nv
