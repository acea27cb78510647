// What the context help panel is to show: the topics of the window's state
// (a document open and its tool sheet, or the start page with the tip of the
// day, which advances once a day and runs 1 to 51), kept program-wide for
// the panel.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Settings.h"

namespace nv {

// With a document: "Opened" and the active sheet's keyword ("" for the
// playback sheet or none). Without: "Main", "Title", the tip number, "Tips"
// and 13 empty topics; the tip advances when Today is not its stored day.
std::vector<std::string> HelperContextTopics(bool DocumentActive, const std::string &ActiveSheet,
                                             double Today, TSettingsStore &Store);

// The topics the panel shows (the last ones set while no lesson ran).
std::vector<std::string> &HelperTopics();

} // namespace nv
