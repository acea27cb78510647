/*
 * Maps a key press and the window's state to at most one command, by a chain of tests without side
 * effects.
 */
#include "app/main/MainShortcuts.h"

namespace nv {

TMainShortcutMatch MainShortcutOf(std::uint16_t Key, TShiftState Shift,
                                  const TMainShortcutState &State)
{
  const bool Digit = Key >= '0' && Key <= '9';
  const int N = Digit ? Key - '0' : 0;
  const bool Ctrl = Shift.Contains(ssCtrl);
  const bool Alt = Shift.Contains(ssAlt);
  using enum TMainShortcut;
  // Must precede the plain Ctrl test, which would also match with Shift held.
  if (Digit && Ctrl && Shift.Contains(ssShift) && State.DocumentActive)
    return {SetBookmark, N};
  if (Digit && Ctrl && State.DocumentActive)
    return {GotoBookmark, N};
  if (Key == VK_F1)
    return {HelpIntroduction};
  if (Key == VK_ESCAPE && State.LessonRunning)
    return {StopLesson};
  if (Key == VK_RETURN && Alt)
    return {CompositionProperties};
  // Tabs count from 0. With a document active, Ctrl+Alt+digit has already returned as a bookmark.
  if (Digit && Alt && N < State.TabCount)
    return {ActivateTab, N};
  if (Key == VK_TAB && Ctrl && State.TabActive)
    return {NextTab};
  if ((Key == VK_SPACE && Ctrl) || Key == VK_MEDIA_PLAY_PAUSE)
    return {PlayOrStop};
  if (Key == VK_MEDIA_STOP)
    return {Stop};
  if (Key == VK_MEDIA_PREV_TRACK)
    return {GotoBegin};
  if (Key == VK_MEDIA_NEXT_TRACK)
    return {GotoEnd};
  return {};
}

} // namespace nv
