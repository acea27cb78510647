// The main window's key table.
#include <gtest/gtest.h>

#include "app/main/MainShortcuts.h"

namespace nv {
namespace {

// Runs a table of key, shift state and window state through MainShortcutOf and compares the match
// it returns with the expected one. The call takes all it needs as arguments, so no window is
// built. Rows repeat a key under other states or shift keys to show where a command stops
// applying.
TEST(MainShortcuts, KeysMapToCommands)
{
  using enum TMainShortcut;
  const TMainShortcutState Doc{.DocumentActive = true, .TabCount = 2, .TabActive = true};
  // Nothing is set here, yet F1, Alt+Enter, Ctrl+Space and the media keys must still match; the
  // bookmark and tab keys must not.
  const TMainShortcutState Empty{};
  const TMainShortcutState Lesson{.LessonRunning = true};
  struct TCase
  {
    std::uint16_t Key;
    TShiftState Shift;
    TMainShortcutState State;
    // Empty braces expect no command.
    TMainShortcutMatch Expected;
  };
  const TCase Cases[] = {
      {'3', {ssCtrl, ssShift}, Doc, {SetBookmark, 3}},
      {'3', {ssCtrl}, Doc, {GotoBookmark, 3}},
      {'0', {ssCtrl}, Doc, {GotoBookmark, 0}},
      {'3', {ssCtrl, ssShift}, Empty, {}}, // without a document the keys pass on
      {'3', {ssCtrl}, Empty, {}},
      {VK_F1, {}, Empty, {HelpIntroduction}},
      {VK_ESCAPE, {}, Lesson, {StopLesson}},
      {VK_ESCAPE, {}, Doc, {}},
      {VK_RETURN, {ssAlt}, Empty, {CompositionProperties}},
      {VK_RETURN, {}, Empty, {}},
      {'1', {ssAlt}, Doc, {ActivateTab, 1}},
      {'2', {ssAlt}, Doc, {}}, // two tabs: 0 and 1
      {'0', {ssAlt}, Empty, {}},
      {VK_TAB, {ssCtrl}, Doc, {NextTab}},
      {VK_TAB, {ssCtrl}, Empty, {}},
      {VK_TAB, {}, Doc, {}},
      {VK_SPACE, {ssCtrl}, Empty, {PlayOrStop}},
      {VK_SPACE, {}, Doc, {}},
      {VK_MEDIA_PLAY_PAUSE, {}, Empty, {PlayOrStop}},
      {VK_MEDIA_STOP, {}, Empty, {Stop}},
      {VK_MEDIA_PREV_TRACK, {}, Empty, {GotoBegin}},
      {VK_MEDIA_NEXT_TRACK, {}, Empty, {GotoEnd}},
      {'A', {ssCtrl}, Doc, {}},
  };
  for (const TCase &C : Cases) {
    TMainShortcutMatch M = MainShortcutOf(C.Key, C.Shift, C.State);
    EXPECT_EQ(M, C.Expected) << "key " << C.Key;
  }
}

} // namespace
} // namespace nv
