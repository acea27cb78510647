// The main window's own keys, seen before the focused control (which still
// gets every key): bookmarks, help, the lesson's Esc, document tabs and the
// play keys. The first row that matches wins.
#pragma once

#include <cstdint>

#include "platform/gui/Keys.h"

namespace nv {

enum class TMainShortcut
{
  None,
  SetBookmark,           // Ctrl+Shift+n with a document
  GotoBookmark,          // Ctrl+n with a document
  HelpIntroduction,      // F1
  StopLesson,            // Esc while a lesson runs
  CompositionProperties, // Alt+Enter
  ActivateTab,           // Alt+n, n below the number of tabs
  NextTab,               // Ctrl+Tab with an active tab
  PlayOrStop,            // Ctrl+Space, media play/pause
  Stop,                  // media stop
  GotoBegin,             // media previous track
  GotoEnd                // media next track
};

struct TMainShortcutState
{
  bool DocumentActive = false;
  bool LessonRunning = false;
  int TabCount = 0;
  bool TabActive = false;
};

struct TMainShortcutMatch
{
  TMainShortcut Command = TMainShortcut::None;
  int Number = 0; // the bookmark or the tab
  bool operator==(const TMainShortcutMatch &) const = default;
};

TMainShortcutMatch MainShortcutOf(std::uint16_t Key, TShiftState Shift,
                                  const TMainShortcutState &State);

} // namespace nv
