"""Exit and restart: the documents open at Exit are the recent files of the
next start, newest first, and File > Reopen opens one again."""
import os
import e2e
import scores


def run(s):
    first = s.write_file("first.musicxml", scores.musicxml("First"))
    second = s.write_file("second.musicxml", scores.musicxml("Second", notes="GFEDC"))
    p = s.start(first)
    s.open_file(second, p)
    s.activate(s.main_window)
    s.key("ctrl+w")  # Close puts it among the recent files at once
    s.settle()
    s.exit(p)
    stored = open(os.path.join(s.config, *e2e.SETTINGS_FILE), encoding="utf-8").read()
    e2e.need(first in stored and second in stored,
             "the recent files were not stored:\n" + stored[:2000])

    p = s.start()
    e2e.need(s.score_ink(s.shot("restarted")) < 0.0005, "a document opened by itself")
    s.menu(e2e.MENU_FILE, "Down", "Down", "Right")  # Reopen, its newest entry
    s.shot("reopen-menu")
    s.key("Return")
    s.settle()
    e2e.need(s.score_ink(s.shot("reopened")) > 0.002, "File > Reopen opened nothing")
    s.exit(p)


e2e.main(run)
