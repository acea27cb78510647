"""File > Open (by the menu bar and by Ctrl+O): the path typed into the open
dialog opens the score; the command line opens one too."""
import e2e
import scores


def run(s):
    first = s.write_file("first.musicxml", scores.musicxml("First"))
    second = s.write_file("second.musicxml", scores.musicxml("Second", notes="GFEDC"))
    p = s.start()
    e2e.need(s.score_ink(s.shot("empty")) < 0.0005, "the window is not empty at start")
    s.menu(e2e.MENU_FILE)
    s.shot("file-menu")
    s.key("Down", "Return")
    s.answer("^Open", program=p, typed=first, shot="open-dialog")
    e2e.need(s.score_ink(s.shot("first-open")) > 0.002, "no score after File > Open")
    s.open_file(second, p)
    s.shot("second-open")
    s.exit(p)

    p = s.start(first)
    e2e.need(s.score_ink(s.shot("command-line")) > 0.002, "no score after a command-line open")
    s.exit(p)


e2e.main(run)
